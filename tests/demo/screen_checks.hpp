// What the tours' screen tests share: a demonstration drawn through the real screen kit
// into a framebuffer, the pixel rectangles of its panels, boxes and texts, and the checks
// every screen must pass (all of it on 640x480, no box over a panel or a text, no two
// texts on top of each other, each panel showing its curve).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/kit/screen_kit.hpp"
#include "plot/plot.hpp"
#include "screen/framebuffer.hpp"
#include "screen/png.hpp"
#include "screen/presenter.hpp"

namespace screen_checks {

// A rectangle of pixels, [x0, x1) by [y0, y1).
struct Box {
  double x0, y0, x1, y1;
  bool on_screen() const { return x0 >= 0 && y0 >= 0 && x1 <= screen::kWidth && y1 <= screen::kHeight; }
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  Box widened(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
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

// The screen kit, with the pixel rectangle of every panel a curve is drawn in (each once)
// and every curve noted on the way.
class PanelKit : public kit::Kit {
 public:
  explicit PanelKit(kit::ScreenKit& inner) : k(inner) {}
  struct Curve {
    std::vector<float> x, y;
    int mode, marker;
    float marker_height;
    kit::ScreenKit::CurvePanel panel;
  };
  std::vector<Box> panels;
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
    curves.push_back({std::vector<float>(x, x + std::max(n, 0)), std::vector<float>(y, y + std::max(n, 0)),
                      mode, marker, mh, {type, x0, y0, xl, yl, xmin, xmax, ymin, ymax}});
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
  void scale(const float* d, int n, float len, int lg, float& s, float& e, kit::AxisScale& a, bool v) override {
    k.scale(d, n, len, lg, s, e, a, v);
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

// One demonstration drawn through the screen kit (the plot layer's state reset first).
struct DrawnScreen {
  screen::Framebuffer fb;
  Snapshot presenter;
  std::istringstream in;
  std::ostringstream out;
  kit::ScreenKit screen_kit{fb, presenter, in, out};
  PanelKit kit{screen_kit};

  explicit DrawnScreen(void (*option)()) {
    plot::use_kit(kit);
    plot::reset_state();
    option();
  }
};

// The pixels a visible run of stroke text covers (trailing blanks draw nothing),
// ascenders and descenders included, at 0 or 90 degrees.
inline Box text_box(const screen::TextRun& t) {
  const std::string_view s = std::string_view(t.text).substr(0, t.text.find_last_not_of(' ') + 1);
  const double w = screen::Framebuffer::stroke_text_width(s, t.height);
  const double up = 1.1 * t.height, down = 0.4 * t.height;
  if (t.angle > 45) return {t.x - up, t.y - w, t.x + down, t.y};
  return {t.x, t.y - up, t.x + w, t.y + down};
}

// The framed boxes on the cell grid: from each top-left corner to its bottom-right one.
inline std::vector<Box> text_boxes(const screen::Framebuffer& fb) {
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

// Writes the screen as a PNG for a person to look at (where PNG files can be written).
inline void keep_png(const screen::Framebuffer& shot, const std::filesystem::path& path) {
  if (!screen::png_available()) return;
  std::filesystem::create_directories(path.parent_path());
  std::string error;
  EXPECT_TRUE(screen::write_png(shot, path.string(), error)) << error;
}

// The checks every plot screen passes; min_curve_pixels: the least curve pixels per panel.
inline void expect_laid_out_legibly(const screen::Framebuffer& shot, const std::vector<Box>& panels,
                                    int min_curve_pixels) {
  // Boxes: on the screen, showing only the background, the yellow frame and the red text.
  const std::vector<Box> boxes = text_boxes(shot);
  EXPECT_FALSE(boxes.empty());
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
  EXPECT_FALSE(panels.empty());
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const Box& p = panels[i];
    EXPECT_TRUE(p.widened(6).on_screen()) << p;
    for (const Box& b : boxes) EXPECT_FALSE(p.widened(6).overlaps(b)) << "panel " << p << " box " << b;
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(p.overlaps(panels[j])) << p << " " << panels[j];
    int curve = 0;
    for (int y = int(p.y0); y <= p.y1; ++y)
      for (int x = int(p.x0); x <= p.x1; ++x) curve += shot.pixel(x, y) >= 10 && shot.pixel(x, y) <= 14;
    EXPECT_GT(curve, min_curve_pixels) << "panel " << p;
  }

  // Every text (axis numbers, titles, labels): on the screen, at least 7 pixels tall,
  // clear of the boxes and of the other texts.
  const auto& runs = shot.text_runs();
  EXPECT_FALSE(runs.empty());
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

}  // namespace screen_checks
