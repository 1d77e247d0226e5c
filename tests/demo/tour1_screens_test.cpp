// Every TOUR_1 demonstration drawn through the real screen kit into a framebuffer and
// written as a PNG in the build tree (tour1_screens/), for a person to look at; the
// drawn rectangles checked: box, panels and every text inside 640x480, the box over
// no panel and no text, the curves drawn inside their panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo/tour1/tour1.hpp"
#include "plot/kit/screen_kit.hpp"
#include "plot/plot.hpp"
#include "screen/framebuffer.hpp"
#include "screen/png.hpp"
#include "screen/presenter.hpp"

namespace {

struct Rect {
  double x0, y0, x1, y1;  // pixels, x0 < x1, y0 < y1
  bool inside_screen() const { return x0 >= 0 && y0 >= 0 && x1 <= screen::kWidth && y1 <= screen::kHeight; }
  bool meets(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  Rect grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "[" << r.x0 << ", " << r.y0 << " .. " << r.x1 << ", " << r.y1 << "]";
}

// Keeps a copy of the screen as it stands when the plot waits for ENTER.
class CapturePresenter : public screen::Presenter {
 public:
  bool show_and_wait(const screen::Framebuffer& fb, std::istream&, std::ostream&) override {
    shots.push_back(fb);
    return true;
  }
  std::vector<screen::Framebuffer> shots;
};

// Passes every operation on to the screen kit and notes each curve's panel in pixels.
class PanelNotingKit : public kit::Kit {
 public:
  explicit PanelNotingKit(kit::ScreenKit& k) : k_(k) {}
  std::vector<Rect> panels;

  void open(std::string_view a, int b, std::string_view c, int d, std::string_view e, int f,
            int& ierr) override {
    k_.open(a, b, c, d, e, f, ierr);
  }
  int device_kind() const override { return k_.device_kind(); }
  void page(float r, float xs, float ys, float xo, float yo) override { k_.page(r, xs, ys, xo, yo); }
  void background(int c) override { k_.background(c); }
  void pen(int c) override { k_.pen(c); }
  void scale(const float* d, int n, float len, int log, float& s, float& e, kit::AxisScale& a) override {
    k_.scale(d, n, len, log, s, e, a);
  }
  void axis(float x, float y, std::string_view t, int nt, float len, float ang, float th, float nh,
            int log, float s, float e, const kit::AxisScale& a) override {
    k_.axis(x, y, t, nt, len, ang, th, nh, log, s, e, a);
  }
  void grid(float x, float y, float xl, float xd, int nx, int xm, float yl, float yd, int ny, int ym,
            float r, int type, int style) override {
    k_.grid(x, y, xl, xd, nx, xm, yl, yd, ny, ym, r, type, style);
  }
  void curve(const float* x, const float* y, int n, int type, int mode, int marker, float mh,
             float x0, float y0, float xl, float yl, float xmin, float xmax, float ymin,
             float ymax) override {
    double ax, ay, bx, by;
    k_.to_pixels(x0, y0, ax, ay);
    k_.to_pixels(x0 + xl, y0 + yl, bx, by);
    panels.push_back({std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)});
    k_.curve(x, y, n, type, mode, marker, mh, x0, y0, xl, yl, xmin, xmax, ymin, ymax);
  }
  float measure(std::string_view t, float h, int j) override { return k_.measure(t, h, j); }
  void text(std::string_view t, float h, float a, float x, float y) override { k_.text(t, h, a, x, y); }
  void put_char(int row, int col, unsigned char code) override { k_.put_char(row, col, code); }
  void close(int& s1, int& s2) override { k_.close(s1, s2); }

 private:
  kit::ScreenKit& k_;
};

// The rectangle a run of stroke text covers, descenders included, at 0 or 90 degrees.
Rect text_rect(const screen::TextRun& t) {
  const double w = screen::Framebuffer::stroke_text_width(t.text, t.height);
  const double up = t.height * 1.1, down = t.height * 0.4;
  if (t.angle > 45) return {t.x - up, t.y - w, t.x + down, t.y};
  return {t.x, t.y - up, t.x + w, t.y + down};
}

const struct {
  const char* name;
  void (*option)();
} kOptions[] = {
    {"option1", tour1::option1},   {"option21", tour1::option21}, {"option22", tour1::option22},
    {"option23", tour1::option23}, {"option31", tour1::option31}, {"option32", tour1::option32},
    {"option41", tour1::option41}, {"option42", tour1::option42}, {"option51", tour1::option51},
    {"option52", tour1::option52}, {"option53", tour1::option53},
};

TEST(Tour1Screens, EveryScreenFitsAndTheBoxCoversNothing) {
  const std::filesystem::path dir = TOUR1_PNG_DIR;
  std::filesystem::create_directories(dir);
  tour1::reset_state();
  for (const auto& opt : kOptions) {
    SCOPED_TRACE(opt.name);
    screen::Framebuffer fb;
    CapturePresenter presenter;
    std::istringstream in;
    std::ostringstream out;
    kit::ScreenKit screen_kit(fb, presenter, in, out);
    PanelNotingKit kit(screen_kit);
    plot::reset_state();
    plot::use_kit(kit);
    opt.option();
    ASSERT_EQ(presenter.shots.size(), 1u) << "one screen, shown once";
    const screen::Framebuffer& shot = presenter.shots[0];

    if (screen::png_available()) {
      std::string error;
      const std::string path = (dir / ("tour1_" + std::string(opt.name) + ".png")).string();
      EXPECT_TRUE(screen::write_png(shot, path, error)) << error;
    }

    // The box: its frame from the top-left corner glyph at (1, 1) to the bottom-right one.
    ASSERT_EQ(shot.cell_char(1, 1), 201);
    int right = 2, bottom = 2;
    while (right < screen::kCols && shot.cell_char(1, right) != 187) ++right;
    while (bottom < screen::kRows && shot.cell_char(bottom, 1) != 200) ++bottom;
    ASSERT_LT(right, screen::kCols);
    ASSERT_LT(bottom, screen::kRows);
    EXPECT_EQ(shot.cell_char(bottom, right), 188);
    const Rect box{1.0 * screen::kCellWidth, 1.0 * screen::kCellHeight,
                   (right + 1.0) * screen::kCellWidth, (bottom + 1.0) * screen::kCellHeight};
    EXPECT_TRUE(box.inside_screen()) << box;
    // Inside the box only the background, the yellow frame and the light-red text show.
    for (int y = static_cast<int>(box.y0); y < box.y1; ++y)
      for (int x = static_cast<int>(box.x0); x < box.x1; ++x) {
        const int c = shot.pixel(x, y);
        ASSERT_TRUE(c == 1 || c == 14 || c == 12) << "pixel " << x << "," << y << " colour " << c;
      }

    // Panels: inside the screen, clear of the box (markers and ticks reach a few pixels
    // beyond the panel), each with its curve's pixels in colour 14.
    ASSERT_FALSE(kit.panels.empty());
    for (const Rect& p : kit.panels) {
      EXPECT_TRUE(p.grown(6).inside_screen()) << p;
      EXPECT_FALSE(p.grown(6).meets(box)) << "panel " << p << " box " << box;
      int curve_pixels = 0;
      for (int y = static_cast<int>(p.y0); y <= p.y1; ++y)
        for (int x = static_cast<int>(p.x0); x <= p.x1; ++x) curve_pixels += shot.pixel(x, y) == 14;
      EXPECT_GT(curve_pixels, 50) << "panel " << p;
    }

    // Every text on the plot (axis numbers, titles, labels): inside, legible, uncovered.
    ASSERT_FALSE(shot.text_runs().empty());
    for (const screen::TextRun& t : shot.text_runs()) {
      const Rect r = text_rect(t);
      EXPECT_TRUE(r.inside_screen()) << '"' << t.text << "\" " << r;
      EXPECT_FALSE(r.meets(box)) << '"' << t.text << "\" " << r << " box " << box;
      EXPECT_GE(t.height, 7.0) << '"' << t.text << '"';
    }
  }
}

}  // namespace
