// The plotting kit that draws into the 640x480 screen and shows it through a presenter.
//
// Page geometry: the page transformation maps page inches (x, y) to device inches
// (x', y'); the screen is 10 inches across at 64 pixels per inch and 6.9 inches down at
// 64/0.92 pixels per inch, y' measured from the bottom. With the plot layer's
// transformation (scales 1.0 and 0.92, x offset 1.4) one page inch is 64 pixels both
// ways, so text, markers and the measured text lengths are the same at 0 and 90 degrees;
// the layer's page (0.5 .. 7.0 inches) covers pixel columns 121..537 and rows 32..447,
// leaving the top rows for the text box.
#pragma once

#include <iosfwd>
#include <string_view>

#include "plot/kit/kit.hpp"
#include "screen/framebuffer.hpp"
#include "screen/presenter.hpp"

namespace kit {

class ScreenKit : public Kit {
 public:
  static constexpr double kPixelsPerInchX = 64.0;
  static constexpr double kPixelsPerInchY = 64.0 / 0.92;
  // Smallest capital height of any text, in pixels, so that it stays legible.
  static constexpr double kMinTextPixels = 7.0;
  // Tick lengths and the gap before the numbers, in pixels.
  static constexpr int kTick = 4, kMinorTick = 2, kGap = 2;

  ScreenKit(screen::Framebuffer& fb, screen::Presenter& presenter, std::istream& in,
            std::ostream& out);

  // Page inches to continuous pixel coordinates (x to the right, y downward).
  void to_pixels(double x, double y, double& px, double& py) const;
  // Pixels per page inch used for text heights and marker sizes.
  double text_scale() const;
  // The pixels of one marker shape (codes 16..31) centred on a pixel, in the pen colour.
  void draw_marker(int code, int cx, int cy, int half);

  void open(std::string_view chrset, int chrset_option, std::string_view vector,
            int vector_option, std::string_view port, int port_option, int& ierr) override;
  int device_kind() const override { return 1; }
  void page(float rotation, float xscale, float yscale, float xoffset, float yoffset) override;
  void background(int colour) override;
  void pen(int colour) override;
  void scale(const float* data, int n, float length, int log, float& start, float& end,
             AxisScale& s) override;
  void axis(float x, float y, std::string_view title, int ntitle, float length, float angle,
            float title_height, float number_height, int log, float start, float end,
            const AxisScale& s) override;
  void grid(float x, float y, float xlength, float xdiv_length, int nxdiv, int xminor,
            float ylength, float ydiv_length, int nydiv, int yminor, float rotation, int type,
            int style) override;
  void curve(const float* x, const float* y, int n, int type, int mode, int marker,
             float marker_height, float x0, float y0, float xlength, float ylength, float xmin,
             float xmax, float ymin, float ymax) override;
  float measure(std::string_view text, float height, int justify) override;
  void text(std::string_view text, float height, float angle, float x, float y) override;
  void put_char(int row, int col, unsigned char code) override;
  void close(int& status1, int& status2) override;

 private:
  double text_pixels(float height) const;
  // A line between page points in the given pattern (on, off pixels; off 0: solid).
  void page_line(double x0, double y0, double x1, double y1, int on, int off, int& phase);
  void pixel_line(double x0, double y0, double x1, double y1, int on, int off, int& phase);

  screen::Framebuffer& fb_;
  screen::Presenter& presenter_;
  std::istream& in_;
  std::ostream& out_;
  double rotation_ = 0, cos_ = 1, sin_ = 0;
  double xscale_ = 1, yscale_ = 1, xoffset_ = 0, yoffset_ = 0;
  std::uint8_t pen_ = 15;
  std::uint8_t background_ = 0;
};

}  // namespace kit
