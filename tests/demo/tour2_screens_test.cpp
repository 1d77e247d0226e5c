// Every TOUR2 screen drawn by the real screen kit and written as a PNG into the build tree
// (tour2_screens/) for a person to look at, then measured: boxes, panels and every text
// inside 640x480, no box over a panel or a text, no two texts on top of each other, and
// each panel showing its curve; and option 3's markers kept apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "demo/screen_checks.hpp"
#include "demo/tour2/tour2.hpp"

namespace {

using screen_checks::PanelKit;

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
  tour2::reset_state();
  for (const auto& s : kScreens) {
    SCOPED_TRACE(s.name);
    screen_checks::DrawnScreen d(s.option);
    ASSERT_EQ(d.presenter.shots.size(), 1u);
    const screen::Framebuffer& shot = d.presenter.shots[0];
    screen_checks::keep_png(shot, std::string(TOUR2_PNG_DIR) + "/tour2_" + s.name + ".png");
    ASSERT_EQ(screen_checks::text_boxes(shot).size(), s.boxes);
    ASSERT_EQ(d.kit.panels.size(), s.panels);
    screen_checks::expect_laid_out_legibly(shot, d.kit.panels, 40);
  }
}

// TOUR2 option 3: 21 samples on the left, the 81 interpolated ones on the right, line and
// markers. Wherever two neighbouring points lie 4 pixels apart or more (room for two
// 3-pixel markers and a pixel between), their markers on the screen do not touch: no
// pixel of one is next to a pixel of the other.
TEST(Tour2Screens, Option3MarkersDoNotTouch) {
  tour2::reset_state();
  screen_checks::DrawnScreen d(tour2::option3);
  ASSERT_EQ(d.presenter.shots.size(), 1u);
  const screen::Framebuffer& shot = d.presenter.shots[0];
  const PanelKit& kit = d.kit;
  const kit::ScreenKit& screen_kit = d.screen_kit;
  ASSERT_EQ(kit.curves.size(), 2u);

  // One marker alone, drawn by the same kit on a blank screen: its pixels.
  screen::Framebuffer scratch;
  kit::ScreenKit marker_kit(scratch, d.presenter, d.in, d.out);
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
