// The plotting kit that draws into the 640x480 screen and shows it through a presenter.
//
// Page geometry: the page transformation maps page inches (x, y) to device inches
// (x', y'); the screen shows device inches kDeviceLeft .. kDeviceLeft + 640/kPixelsPerInchX
// across and, with y' measured upward, kDeviceBottom .. kDeviceBottom + 480/kPixelsPerInchY.
// With the plot layer's transformation (scales 1.0 and 0.92, x offset 1.4) a page inch is
// 90 pixels across and 66 down: the layer's page (fractions 0 .. 1) spans the
// screen's width with room for the y titles left of fraction 0.05 and the last number
// right of fraction 1; panels up to fraction 0.4 stay below a box of 14 lines in the top
// rows (pixel 283 against 272), up to 0.45 below one of 12 (262 against 240).
// Text is drawn at 66 pixels per inch of its height whatever its angle, so glyphs keep
// their proportions; measure() gives lengths in inches of the page's x axis.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "plot/kit/kit.hpp"
#include "screen/framebuffer.hpp"
#include "screen/presenter.hpp"

namespace kit {

class ScreenKit : public Kit {
 public:
  static constexpr double kPixelsPerInchX = 90.0;
  static constexpr double kPixelsPerInchY = 66.0 / 0.92;
  static constexpr double kDeviceLeft = 1.48;                // device inches at pixel column 0
  static constexpr double kDeviceBottom = 8.0 / kPixelsPerInchY;    // at pixel row 480
  // Smallest capital height of any text, in pixels, so that it stays legible.
  static constexpr double kMinTextPixels = 7.0;
  // Tick lengths and the gap before the numbers, in pixels.
  static constexpr int kTick = 4, kMinorTick = 2, kGap = 2;

  ScreenKit(screen::Framebuffer& fb, screen::Presenter& presenter, std::istream& in,
            std::ostream& out);

  // Page inches to continuous pixel coordinates (x to the right, y downward).
  void to_pixels(double x, double y, double& px, double& py) const;
  // Pixels per page inch used for text heights and marker sizes (the vertical scale).
  double text_scale() const;
  // Pixels per page inch along the page's x axis (measure() answers in its inches).
  double x_scale() const;
  // The pixels of one marker shape (codes 16..31) centred on a pixel, in the pen colour:
  // the square of 2·half + 1 pixels around it.
  void draw_marker(int code, int cx, int cy, int half);
  // Half-size of the markers of a curve whose neighbouring points are the given pixels
  // apart at the least (Chebyshev distance, counting only points at least 4 apart):
  // as large as the marker height asks (at_most) while neighbouring markers keep a
  // pixel between them, and never below 1 (3 pixels across).
  static int marker_half(int at_most, int least_spacing);

  // A curve's panel as curve() takes it: type, origin and lengths (inches), limits.
  struct CurvePanel {
    int type;
    float x0, y0, xlength, ylength, xmin, xmax, ymin, ymax;
  };
  // The pixel curve() puts the point (xv, yv) on.
  void curve_pixel(const CurvePanel& p, float xv, float yv, double& px, double& py) const;
  // Half-size of the markers curve() draws at these n points.
  int curve_marker_half(const CurvePanel& p, const float* x, const float* y, int n,
                        float marker_height) const;

  void open(std::string_view chrset, int chrset_option, std::string_view vector,
            int vector_option, std::string_view port, int port_option, int& ierr) override;
  int device_kind() const override { return 1; }
  void page(float rotation, float xscale, float yscale, float xoffset, float yoffset) override;
  void background(int colour) override;
  void pen(int colour) override;
  void scale(const float* data, int n, float length, int log, float& start, float& end,
             AxisScale& s, bool vertical) override;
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
  // The text measured last, so that text() can justify it in pixels at any angle.
  std::string measured_;
  float measured_height_ = 0, measured_offset_ = 0;
  double measured_fraction_ = 0;
  bool have_measured_ = false;
};

}  // namespace kit
