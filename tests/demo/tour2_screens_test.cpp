// Every TOUR2 screen drawn by the real screen kit and written as a PNG into the build tree
// (tour2_screens/) for a person to look at, then measured: boxes, panels and every text
// inside 640x480, no box over a panel or a text, no two texts on top of each other, and
// each panel showing its curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "demo/tour2/tour2.hpp"
#include "plot/kit/screen_kit.hpp"
#include "plot/plot.hpp"
#include "screen/framebuffer.hpp"
#include "screen/png.hpp"
#include "screen/presenter.hpp"

namespace {

// A rectangle of pixels, [x0, x1) by [y0, y1).
struct Box {
  double x0, y0, x1, y1;
  bool on_screen() const { return x0 >= 0 && y0 >= 0 && x1 <= screen::kWidth && y1 <= screen::kHeight; }
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  Box widened(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.x0 << "," << b.y0 << ")-(" << b.x1 << "," << b.y1 << ")";
}

// Keeps the screen as it stands when PLTEND waits for ENTER.
class Snapshot : public screen::Presenter {
 public:
  bool show_and_wait(const screen::Framebuffer& fb, std::istream&, std::ostream&) override {
    shots.push_back(fb);
    return true;
  }
  std::vector<screen::Framebuffer> shots;
};

// The screen kit, with the pixel rectangle of every curve's panel noted on the way.
class PanelKit : public kit::Kit {
 public:
  explicit PanelKit(kit::ScreenKit& inner) : k(inner) {}
  std::vector<Box> panels;
  struct Curve {
    std::vector<float> x, y;
    int mode, marker;
    float marker_height;
    kit::ScreenKit::CurvePanel panel;
  };
  std::vector<Curve> curves;

  void curve(const float* x, const float* y, int n, int type, int mode, int marker, float mh, float x0,
             float y0, float xl, float yl, float xmin, float xmax, float ymin, float ymax) override {
    double ax, ay, bx, by;
    k.to_pixels(x0, y0, ax, ay);
    k.to_pixels(x0 + xl, y0 + yl, bx, by);
    const Box p{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    const bool known = std::any_of(panels.begin(), panels.end(), [&](const Box& q) {
      return q.x0 == p.x0 && q.y0 == p.y0 && q.x1 == p.x1 && q.y1 == p.y1;
    });
    if (!known) panels.push_back(p);
    curves.push_back({std::vector<float>(x, x + n), std::vector<float>(y, y + n), mode, marker, mh,
                      {type, x0, y0, xl, yl, xmin, xmax, ymin, ymax}});
    k.curve(x, y, n, type, mode, marker, mh, x0, y0, xl, yl, xmin, xmax, ymin, ymax);
  }
  void open(std::string_view a, int ao, std::string_view b, int bo, std::string_view c, int co,
            int& ierr) override {
    k.open(a, ao, b, bo, c, co, ierr);
  }
  int device_kind() const override { return k.device_kind(); }
  void page(float r, float xs, float ys, float xo, float yo) override { k.page(r, xs, ys, xo, yo); }
  void background(int c) override { k.background(c); }
  void pen(int c) override { k.pen(c); }
  void scale(const float* d, int n, float len, int lg, float& s, float& e, kit::AxisScale& a) override {
    k.scale(d, n, len, lg, s, e, a);
  }
  void axis(float x, float y, std::string_view t, int nt, float len, float ang, float th, float nh, int lg,
            float s, float e, const kit::AxisScale& a) override {
    k.axis(x, y, t, nt, len, ang, th, nh, lg, s, e, a);
  }
  void grid(float x, float y, float xl, float xd, int nx, int xm, float yl, float yd, int ny, int ym, float r,
            int type, int style) override {
    k.grid(x, y, xl, xd, nx, xm, yl, yd, ny, ym, r, type, style);
  }
  float measure(std::string_view t, float h, int j) override { return k.measure(t, h, j); }
  void text(std::string_view t, float h, float a, float x, float y) override { k.text(t, h, a, x, y); }
  void put_char(int row, int col, unsigned char code) override { k.put_char(row, col, code); }
  void close(int& s1, int& s2) override { k.close(s1, s2); }

 private:
  kit::ScreenKit& k;
};

// The pixels a visible run of stroke text covers (trailing blanks draw nothing),
// ascenders and descenders included, at 0 or 90 degrees.
Box text_box(const screen::TextRun& t) {
  const std::string_view s = std::string_view(t.text).substr(0, t.text.find_last_not_of(' ') + 1);
  const double w = screen::Framebuffer::stroke_text_width(s, t.height);
  const double up = 1.1 * t.height, down = 0.4 * t.height;
  if (t.angle > 45) return {t.x - up, t.y - w, t.x + down, t.y};
  return {t.x, t.y - up, t.x + w, t.y + down};
}

// The framed boxes on the cell grid: from each top-left corner to its bottom-right one.
std::vector<Box> text_boxes(const screen::Framebuffer& fb) {
  std::vector<Box> v;
  for (int row = 0; row < screen::kRows; ++row)
    for (int col = 0; col < screen::kCols; ++col) {
      if (fb.cell_char(row, col) != 201) continue;
      int right = col + 1, bottom = row + 1;
      while (right < screen::kCols && fb.cell_char(row, right) != 187) ++right;
      while (bottom < screen::kRows && fb.cell_char(bottom, col) != 200) ++bottom;
      EXPECT_EQ(fb.cell_char(bottom, right), 188) << "frame from (" << row << ", " << col << ")";
      v.push_back({col * 8.0, row * 16.0, (right + 1) * 8.0, (bottom + 1) * 16.0});
    }
  return v;
}

const struct {
  const char* name;
  void (*option)();
  std::size_t panels, boxes;
} kScreens[] = {
    {"option1", tour2::option1, 1, 1},   {"option2", tour2::option2, 2, 1},
    {"option3", tour2::option3, 2, 1},   {"option41", tour2::option41, 1, 1},
    {"option42", tour2::option42, 3, 1}, {"option43", tour2::option43, 2, 1},
    {"option5", tour2::option5, 1, 2},   {"option6", tour2::option6, 6, 1},
    {"option7", tour2::option7, 3, 1},   {"option8", tour2::option8, 2, 1},
};

TEST(Tour2Screens, EveryScreenIsLaidOutLegibly) {
  const std::filesystem::path dir = TOUR2_PNG_DIR;
  std::filesystem::create_directories(dir);
  tour2::reset_state();
  for (const auto& s : kScreens) {
    SCOPED_TRACE(s.name);
    screen::Framebuffer fb;
    Snapshot presenter;
    std::istringstream in;
    std::ostringstream out;
    kit::ScreenKit screen_kit(fb, presenter, in, out);
    PanelKit kit(screen_kit);
    plot::use_kit(kit);
    plot::reset_state();
    s.option();
    ASSERT_EQ(presenter.shots.size(), 1u);
    const screen::Framebuffer& shot = presenter.shots[0];
    if (screen::png_available()) {
      std::string error;
      EXPECT_TRUE(screen::write_png(shot, (dir / ("tour2_" + std::string(s.name) + ".png")).string(), error))
          << error;
    }

    // Boxes: on the screen, showing only the background, the yellow frame and the red text.
    const std::vector<Box> boxes = text_boxes(shot);
    ASSERT_EQ(boxes.size(), s.boxes);
    for (const Box& b : boxes) {
      EXPECT_TRUE(b.on_screen()) << b;
      int stray = 0;
      for (int y = int(b.y0); y < b.y1; ++y)
        for (int x = int(b.x0); x < b.x1; ++x) {
          const int c = shot.pixel(x, y);
          stray += c != 1 && c != 12 && c != 14;
        }
      EXPECT_EQ(stray, 0) << "box " << b;
    }

    // Panels (ticks and markers reach a few pixels out): on the screen, clear of the
    // boxes and of each other, each with its curve drawn in one of the curve colours.
    ASSERT_EQ(kit.panels.size(), s.panels);
    for (std::size_t i = 0; i < kit.panels.size(); ++i) {
      const Box& p = kit.panels[i];
      EXPECT_TRUE(p.widened(6).on_screen()) << p;
      for (const Box& b : boxes) EXPECT_FALSE(p.widened(6).overlaps(b)) << "panel " << p << " box " << b;
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(p.overlaps(kit.panels[j])) << p << " " << kit.panels[j];
      int curve = 0;
      for (int y = int(p.y0); y <= p.y1; ++y)
        for (int x = int(p.x0); x <= p.x1; ++x) curve += shot.pixel(x, y) >= 10 && shot.pixel(x, y) <= 14;
      EXPECT_GT(curve, 40) << "panel " << p;
    }

    // Every text (axis numbers, titles, labels): on the screen, at least 7 pixels tall,
    // clear of the boxes and of the other texts.
    const auto& runs = shot.text_runs();
    ASSERT_FALSE(runs.empty());
    std::vector<std::pair<Box, std::string>> seen;
    for (const screen::TextRun& t : runs) {
      if (t.text.find_first_not_of(' ') == std::string::npos) continue;  // a blank title
      const Box r = text_box(t);
      EXPECT_TRUE(r.on_screen()) << '"' << t.text << "\" " << r;
      EXPECT_GE(t.height, 7.0) << '"' << t.text << '"';
      for (const Box& b : boxes) EXPECT_FALSE(r.overlaps(b)) << '"' << t.text << "\" " << r << " box " << b;
      for (const auto& [q, text] : seen)
        EXPECT_FALSE(r.widened(-1).overlaps(q.widened(-1))) << '"' << t.text << "\" over \"" << text << '"';
      seen.emplace_back(r, t.text);
    }
  }
}

// TOUR2 option 3: 21 samples on the left, the 81 interpolated ones on the right, line and
// markers. Wherever two neighbouring points lie 4 pixels apart or more (room for two
// 3-pixel markers and a pixel between), their markers on the screen do not touch: no
// pixel of one is next to a pixel of the other.
TEST(Tour2Screens, Option3MarkersDoNotTouch) {
  tour2::reset_state();
  screen::Framebuffer fb;
  Snapshot presenter;
  std::istringstream in;
  std::ostringstream out;
  kit::ScreenKit screen_kit(fb, presenter, in, out);
  PanelKit kit(screen_kit);
  plot::use_kit(kit);
  plot::reset_state();
  tour2::option3();
  ASSERT_EQ(presenter.shots.size(), 1u);
  const screen::Framebuffer& shot = presenter.shots[0];
  ASSERT_EQ(kit.curves.size(), 2u);

  // One marker alone, drawn by the same kit on a blank screen: its pixels.
  screen::Framebuffer scratch;
  kit::ScreenKit marker_kit(scratch, presenter, in, out);
  const auto marker_pixels = [&](int code, int cx, int cy, int half) {
    scratch.clear(0);
    marker_kit.pen(14);
    marker_kit.draw_marker(code, cx, cy, half);
    std::vector<std::pair<int, int>> v;
    for (int y = cy - 8; y <= cy + 8; ++y)
      for (int x = cx - 8; x <= cx + 8; ++x)
        if (scratch.pixel(x, y) == 14) v.emplace_back(x, y);
    return v;
  };
  // Pairs of points at least 4 pixels apart: all 20 on the left; on the right (2.7 pixels
  // between samples) those on the slopes, 27 of the 80.
  const int expected_pairs[] = {20, 25};
  for (std::size_t c = 0; c < kit.curves.size(); ++c) {
    SCOPED_TRACE(c == 0 ? "left: 21 samples" : "right: 81 interpolated samples");
    const PanelKit::Curve& cv = kit.curves[c];
    ASSERT_EQ(cv.mode, 4);
    const int n = static_cast<int>(cv.x.size());
    const int half = screen_kit.curve_marker_half(cv.panel, cv.x.data(), cv.y.data(), n, cv.marker_height);
    EXPECT_GE(half, 1);
    EXPECT_LE(half, 3);
    if (c == 0) {
      EXPECT_EQ(half, 3) << "11 pixels apart: the full 7-pixel markers";
    }
    int pairs = 0;
    std::vector<std::pair<int, int>> previous;
    double px = 0, py = 0;
    for (int i = 0; i < n; ++i) {
      double qx, qy;
      screen_kit.curve_pixel(cv.panel, cv.x[i], cv.y[i], qx, qy);
      const auto pixels = marker_pixels(cv.marker, static_cast<int>(qx), static_cast<int>(qy), half);
      ASSERT_GE(pixels.size(), 4u);
      for (const auto& [x, y] : pixels) ASSERT_EQ(shot.pixel(x, y), 14) << "marker " << i << " on the screen";
      if (i > 0 && std::max(std::fabs(qx - px), std::fabs(qy - py)) >= 4) {
        ++pairs;
        for (const auto& a : pixels)
          for (const auto& b : previous)
            ASSERT_GT(std::max(std::abs(a.first - b.first), std::abs(a.second - b.second)), 1)
                << "markers " << i - 1 << " and " << i << " touch";
      }
      previous = pixels;
      px = qx;
      py = qy;
    }
    EXPECT_GE(pairs, expected_pairs[c]);
  }
}

}  // namespace
