// The screen kit on pixels: page geometry, limits and clamping, curve colours, markers,
// the grid, legible text and the text box cells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plot/kit/screen_kit.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "screen/framebuffer.hpp"
#include "screen/presenter.hpp"

namespace {

class FakePresenter : public screen::Presenter {
 public:
  void open(const screen::Framebuffer&) override { ++opens; }
  bool show_and_wait(const screen::Framebuffer&, std::istream&, std::ostream&) override {
    ++shows;
    return answer;
  }
  int opens = 0, shows = 0;
  bool answer = true;
};

struct Rect {
  int left, top, right, bottom;  // pixels, inclusive
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

class ScreenKitTest : public ::testing::Test {
 protected:
  ScreenKitTest() : kit(fb, presenter, in, out) {}
  void SetUp() override {
    plot::use_kit(kit);
    plot::reset_state();
  }
  // The pixel rectangle of a panel given as page fractions.
  Rect panel(float XL, float YB, float XR, float YT) const {
    double l, b, r, t;
    kit.to_pixels(XL * 6.5 + 0.5, YB * 6.5 + 0.5, l, b);
    kit.to_pixels(XR * 6.5 + 0.5, YT * 6.5 + 0.5, r, t);
    return {static_cast<int>(std::floor(l)), static_cast<int>(std::floor(t)),
            static_cast<int>(std::floor(r)), static_cast<int>(std::floor(b))};
  }
  struct Count {
    int inside = 0, outside = 0;
  };
  Count pixels_of(std::uint8_t colour, const Rect& r) const {
    Count c;
    for (int y = 0; y < screen::kHeight; ++y) {
      for (int x = 0; x < screen::kWidth; ++x) {
        if (fb.pixel(x, y) != colour) continue;
        (r.contains(x, y) ? c.inside : c.outside)++;
      }
    }
    return c;
  }
  const screen::TextRun* run(const std::string& text) const {
    for (const auto& r : fb.text_runs()) {
      if (r.text == text) return &r;
    }
    return nullptr;
  }

  screen::Framebuffer fb;
  FakePresenter presenter;
  std::istringstream in;
  std::ostringstream out;
  kit::ScreenKit kit;
};

// The page's width across the screen at 90 pixels per inch, 66 down.
TEST_F(ScreenKitTest, PageSpansTheScreensWidth) {
  plot::PLTBEG();
  EXPECT_EQ(presenter.opens, 1);
  double x, y;
  kit.to_pixels(0.5, 0.5, x, y);
  EXPECT_NEAR(x, (1.9 - 1.48) * 90, 1e-3);
  EXPECT_NEAR(y, 480 + 8 - 0.5 * 66, 1e-3);
  kit.to_pixels(7.0, 7.0, x, y);
  EXPECT_NEAR(x, (8.4 - 1.48) * 90, 1e-3);
  EXPECT_NEAR(y, 480 + 8 - 7.0 * 66, 1e-3);
  EXPECT_NEAR(kit.text_scale(), 66.0, 1e-3);
  EXPECT_NEAR(kit.x_scale(), 90.0, 1e-3);
  // Opened on the blue background.
  EXPECT_EQ(fb.pixel(0, 0), 1);
  EXPECT_EQ(fb.pixel(639, 479), 1);
}

// Every panel of the tours with the text boxes drawn with it: the boxes (rows 1 .. n + 2
// from row 1, columns 1 .. w + 4) end above the panel and its top number, and every title
// stays on the screen.
TEST_F(ScreenKitTest, TourLayoutsLeaveThePanelsUncovered) {
  plot::PLTBEG();
  struct Layout {
    const char* name;
    float XL, YB, XR, YT;
    int box_lines;
  };
  const Layout layouts[] = {
      {"tour1 1", 0.1f, 0.05f, 0.9f, 0.45f, 11},  {"tour1 21", 0.05f, 0.05f, 0.42f, 0.4f, 12},
      {"tour1 21 right", 0.58f, 0.05f, 0.95f, 0.4f, 12},
      {"tour1 22", 0.15f, 0.05f, 0.75f, 0.4f, 11}, {"tour1 32", 0.2f, 0.05f, 0.8f, 0.4f, 13},
      {"tour1 52", 0.05f, 0.05f, 0.35f, 0.4f, 14}, {"tour1 52 right", 0.55f, 0.05f, 0.95f, 0.4f, 14},
      {"tour2 1", 0.1f, 0.05f, 0.9f, 0.45f, 11},  {"tour2 3", 0.58f, 0.05f, 0.95f, 0.4f, 13},
      {"tour2 42 top", 0.1f, 0.35f, 0.9f, 0.45f, 12}, {"tour2 43", 0.1f, 0.25f, 0.9f, 0.4f, 13},
      {"tour2 5", 0.55f, 0.05f, 0.95f, 0.4f, 8},  {"tour2 6 top", 0.05f, 0.28f, 0.3f, 0.4f, 12},
      {"tour2 7", 0.05f, 0.05f, 0.2f, 0.4f, 12},  {"tour2 7 right", 0.4f, 0.25f, 0.9f, 0.4f, 12},
      {"tour2 8", 0.1f, 0.25f, 0.9f, 0.4f, 13},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    const Rect p = panel(l.XL, l.YB, l.XR, l.YT);
    const int box_bottom_pixel = (1 + l.box_lines + 1) * screen::kCellHeight + screen::kCellHeight - 1;
    // The top number of the y axis reaches half a number height above the panel.
    EXPECT_GT(p.top - 4, box_bottom_pixel);
    // The x title (0.45 inch plus half its height below) and the y title (0.55 inch plus
    // half its height to the left, rotated) stay on the screen.
    double tx, ty;
    kit.to_pixels(l.XL * 6.5 + 0.5 - 0.065 - 0.55, (l.YT - l.YB) * 3.25 + l.YB * 6.5 + 0.5, tx, ty);
    EXPECT_GT(tx - 8.5, 0);
    kit.to_pixels(l.XL * 6.5 + 0.5, l.YB * 6.5 + 0.5 - 0.065 - 0.45, tx, ty);
    EXPECT_LT(ty + 3, screen::kHeight);
  }
  // Tour 2 option 5: the second box at row 15 with up to 32 text columns (its widest
  // line has 27) ends left of the panel's y title.
  const Rect p5 = panel(0.55f, 0.05f, 0.95f, 0.4f);
  double title_x, unused;
  kit.to_pixels(0.55 * 6.5 + 0.5 - 0.065 - 0.55, 2.0, title_x, unused);
  const int box_right_pixel = (1 + 32 + 3) * screen::kCellWidth + screen::kCellWidth - 1;
  EXPECT_LT(box_right_pixel, title_x - 7.0 * 1.1);  // left of the rotated title's glyphs
  EXPECT_GT(p5.top, 16 * 11);                        // below the first box (8 lines)
}

TEST_F(ScreenKitTest, CurveStaysInItsPanelInItsColour) {
  float y[300];
  for (int i = 0; i < 300; ++i) y[i] = 37.0f * std::sin(0.05f * static_cast<float>(i)) + 12.0f;
  plot::PY(-20.0f, 0.7f, y, 300, 1, 0, 1, 0, 3, 0.1f, 0.05f, 0.9f, 0.45f);
  // Limits enclose the data.
  EXPECT_LE(plot::PLTCOM.xmin, -20.0f);
  EXPECT_GE(plot::PLTCOM.xmax, -20.0f + 299 * 0.7f);
  EXPECT_LE(plot::PLTCOM.ymin, -25.0f);
  EXPECT_GE(plot::PLTCOM.ymax, 49.0f);
  const Rect p = panel(0.1f, 0.05f, 0.9f, 0.45f);
  const Count c = pixels_of(14, p);
  EXPECT_EQ(c.outside, 0);
  EXPECT_GT(c.inside, 300);
  // An overlay far outside the limits is clamped onto the panel's edges, in colour 10.
  const float wild[4] = {-1e6f, 1e6f, -1e6f, 1e6f};
  plot::PY(-1000.0f, 1000.0f, wild, 4, 1, 0, 2, 0, 0, 0, 0, 0, 0);
  const Count w = pixels_of(10, p);
  EXPECT_EQ(w.outside, 0);
  EXPECT_GT(w.inside, 0);
  int bottom = 0, top = 0;
  for (int x = p.left; x <= p.right; ++x) {
    bottom += fb.pixel(x, p.bottom) == 10;
    top += fb.pixel(x, p.top) == 10;
  }
  EXPECT_GT(bottom, 0);
  EXPECT_GT(top, 0);
}

TEST_F(ScreenKitTest, PointBelowTheLimitsSitsOnTheBottomEdge) {
  const float x[3] = {0, 1, 2}, y[3] = {0, 1, 2};
  plot::PXY(x, y, 3, 1, 5, 1, 0, 0, 0.2f, 0.05f, 0.8f, 0.4f);  // invisible: sets the axes
  const float px[1] = {1}, py[1] = {-1};
  plot::PXY(px, py, 1, 1, 4, 2, 0, 0, 0, 0, 0, 0);  // one marker, overlaid
  const Rect p = panel(0.2f, 0.05f, 0.8f, 0.4f);
  int lo = screen::kHeight, hi = -1, left = screen::kWidth, right = -1;
  for (int yy = 0; yy < screen::kHeight; ++yy) {
    for (int xx = 0; xx < screen::kWidth; ++xx) {
      if (fb.pixel(xx, yy) != 10) continue;
      lo = std::min(lo, yy);
      hi = std::max(hi, yy);
      left = std::min(left, xx);
      right = std::max(right, xx);
    }
  }
  ASSERT_GE(hi, 0);
  EXPECT_EQ((lo + hi) / 2, p.bottom);  // the marker is centred on the bottom edge
  EXPECT_NEAR((left + right) / 2.0, (p.left + p.right) / 2.0, 1.0);
}

// At each size from 3 to 7 pixels across, sixteen shapes that differ, inside their square.
TEST_F(ScreenKitTest, SixteenDistinctMarkers) {
  for (int half = 1; half <= 3; ++half) {
    SCOPED_TRACE(half);
    std::set<std::string> shapes;
    for (int code = 16; code <= 31; ++code) {
      fb.clear(0);
      kit.pen(15);
      kit.draw_marker(code, 100, 100, half);
      std::string pattern;
      int lit = 0;
      for (int y = 90; y <= 110; ++y) {
        for (int x = 90; x <= 110; ++x) {
          const bool on = fb.pixel(x, y) == 15;
          pattern += on ? '#' : '.';
          lit += on;
          if (on) {
            EXPECT_TRUE(std::abs(x - 100) <= half && std::abs(y - 100) <= half) << code;
          }
        }
      }
      EXPECT_GE(lit, 4) << code;
      shapes.insert(pattern);
    }
    EXPECT_EQ(shapes.size(), 16u);
  }
  fb.clear(0);
  kit.draw_marker(kit::kBlankMarker, 100, 100, 3);
  EXPECT_EQ(pixels_of(15, {0, 0, 639, 479}).inside, 0);
}

TEST_F(ScreenKitTest, DrawingModes) {
  plot::PLTBEG();
  const float x[2] = {0, 10}, y[2] = {0, 10};
  auto lit = [&](int mode, int n) {
    fb.clear(1);
    kit.pen(14);
    kit.curve(x, y, n, 0, mode, 20, 0.09f, 1.0f, 1.0f, 5.0f, 0.0f, 0, 10, 0, 10);
    return pixels_of(14, {0, 0, 639, 479}).inside;
  };
  const int solid = lit(1, 2), dashed = lit(2, 2), dotted = lit(3, 2);
  const int with_markers = lit(4, 2), markers = lit(5, 2);
  EXPECT_EQ(solid, 451);  // 5 inches at 90 pixels, both ends
  EXPECT_LT(dashed, solid);
  EXPECT_GT(dashed, solid / 2);
  EXPECT_LT(dotted, dashed);
  EXPECT_GT(with_markers, solid);
  EXPECT_GT(markers, 0);
  EXPECT_LT(markers, with_markers);
  // A single point shows only as a marker.
  EXPECT_EQ(lit(1, 1), 0);
  EXPECT_EQ(lit(4, 1), 0);
  EXPECT_GT(lit(5, 1), 0);
}

TEST_F(ScreenKitTest, AxesCarryLegibleNumbersOutsideThePanel) {
  float y[500];
  for (int i = 0; i < 500; ++i) y[i] = static_cast<float>(i % 64 < 32 ? 1 : -1);
  plot::PY(0.0f, 1.0f, y, 500, 1, 0, 1, 0, 3, 0.1f, 0.05f, 0.9f, 0.45f);
  const Rect p = panel(0.1f, 0.05f, 0.9f, 0.45f);
  for (const char* label : {"0", "100", "500"}) {
    const screen::TextRun* r = run(label);
    ASSERT_NE(r, nullptr) << label;
    EXPECT_GE(r->height, 7.0);
    EXPECT_GT(r->y - r->height, p.bottom) << label;  // below the x axis
  }
  const screen::TextRun* r500 = run("500");
  const double w = screen::Framebuffer::stroke_text_width("500", r500->height);
  EXPECT_NEAR(r500->x + w / 2, p.right, 1.5);  // centred on the last tick
  // The y numbers sit left of the panel, the lowest one at the limit.
  const screen::TextRun* low = nullptr;
  for (const auto& r : fb.text_runs()) {
    if (r.text.size() > 1 && std::stod(r.text) == plot::PLTCOM.ymin) low = &r;
  }
  ASSERT_NE(low, nullptr);
  EXPECT_LT(low->x + screen::Framebuffer::stroke_text_width(low->text, low->height), p.left);
  EXPECT_NEAR(low->y - low->height / 2, p.bottom, 1.5);
  for (const auto& r : fb.text_runs()) {
    EXPECT_GE(r.height, 7.0) << r.text;
    EXPECT_GE(r.x, 0) << r.text;
    EXPECT_LE(r.y, screen::kHeight) << r.text;
  }
  // The grid: dotted white lines across the panel at the x divisions.
  double gx, gy;
  kit.to_pixels(0.1 * 6.5 + 0.5 + 5.2 / 2, 2.0, gx, gy);  // 250, a division
  int white = 0;
  for (int yy = p.top + 2; yy < p.bottom - 2; ++yy) white += fb.pixel(static_cast<int>(gx), yy) == 15;
  EXPECT_GT(white, (p.bottom - p.top) / 5);
  EXPECT_LT(white, (p.bottom - p.top) * 3 / 4);
}

TEST_F(ScreenKitTest, TitlesAreCentredByMeasuring) {
  float y[50];
  for (int i = 0; i < 50; ++i) y[i] = static_cast<float>(i * i);
  plot::PY(0.0f, 1.0f, y, 50, 1, 0, 1, 0, 0, 0.2f, 0.05f, 0.8f, 0.4f);
  plot::PLABEL("Frequency (Hz-s)", "Amplitude gain (y)", 0.13f);
  const Rect p = panel(0.2f, 0.05f, 0.8f, 0.4f);
  const screen::TextRun* xt = run("Frequency (Hz-s)");
  const screen::TextRun* yt = run("Amplitude gain (y)");
  ASSERT_NE(xt, nullptr);
  ASSERT_NE(yt, nullptr);
  EXPECT_GE(xt->height, 7.0);
  EXPECT_NEAR(xt->height, 0.13 * 66, 0.01);
  EXPECT_DOUBLE_EQ(xt->angle, 0);
  EXPECT_DOUBLE_EQ(yt->angle, 90);
  const double xw = screen::Framebuffer::stroke_text_width(xt->text, xt->height);
  const double yw = screen::Framebuffer::stroke_text_width(yt->text, yt->height);
  EXPECT_NEAR(xt->x + xw / 2, (p.left + p.right + 1) / 2.0, 1.0);
  EXPECT_NEAR(yt->y - yw / 2, (p.top + p.bottom + 1) / 2.0, 1.0);
  EXPECT_GT(xt->y - xt->height, p.bottom + 12);  // below the numbers
  EXPECT_LT(yt->x, p.left - 30);                  // left of the numbers
  // White title pixels are where the runs say.
  int title_pixels = 0;
  for (int yy = static_cast<int>(xt->y - xt->height) - 1; yy <= xt->y + 3; ++yy) {
    for (int xx = static_cast<int>(xt->x); xx <= xt->x + xw; ++xx) title_pixels += fb.pixel(xx, yy) == 15;
  }
  EXPECT_GT(title_pixels, 60);
}

TEST_F(ScreenKitTest, LogarithmicAxes) {
  float x[40], y[40];
  for (int i = 0; i < 40; ++i) {
    x[i] = std::pow(10.0f, static_cast<float>(i) / 39);
    y[i] = 3.0f * x[i] * x[i];
  }
  plot::PXY(x, y, 40, 4, 0, 1, 0, 3, 0.2f, 0.05f, 0.8f, 0.4f);
  EXPECT_FLOAT_EQ(plot::PLTCOM.xmin, 1);
  EXPECT_FLOAT_EQ(plot::PLTCOM.xmax, 10);
  EXPECT_FLOAT_EQ(plot::PLTCOM.ymin, 1);
  EXPECT_FLOAT_EQ(plot::PLTCOM.ymax, 1000);
  for (const char* label : {"1", "10", "100", "1000"}) EXPECT_NE(run(label), nullptr) << label;
  // On log-log axes the power law is a straight line: its pixels fall on the chord.
  const Rect p = panel(0.2f, 0.05f, 0.8f, 0.4f);
  EXPECT_EQ(pixels_of(14, p).outside, 0);
  double x0, y0, x1, y1;
  kit.to_pixels(0.2 * 6.5 + 0.5, (0.05 * 6.5 + 0.5) + std::log10(3.0) / 3 * 2.275, x0, y0);
  kit.to_pixels(0.2 * 6.5 + 0.5 + 3.9, (0.05 * 6.5 + 0.5) + (std::log10(3.0) + 2) / 3 * 2.275, x1, y1);
  for (int xx = static_cast<int>(x0) + 1; xx < static_cast<int>(x1); xx += 7) {
    const double expect = y0 + (y1 - y0) * (xx - x0) / (x1 - x0);
    bool found = false;
    for (int yy = static_cast<int>(expect) - 2; yy <= static_cast<int>(expect) + 2; ++yy) {
      found = found || fb.pixel(xx, yy) == 14;
    }
    EXPECT_TRUE(found) << xx;
  }
}

TEST_F(ScreenKitTest, TextBoxCells) {
  plot::PLTBEG();
  std::string l1 = "Frame and text";
  l1.resize(70, ' ');
  const std::string_view lines[2] = {l1, std::string_view(l1).substr(0, 5)};
  plot::TXTBOX(lines, 2, 1, 1);
  // Frame glyphs in their cells, yellow on blue.
  struct Cell {
    int row, col;
    unsigned char code;
  };
  const Cell frame[] = {{1, 1, 201}, {1, 18, 187}, {4, 1, 200}, {4, 18, 188},
                        {1, 2, 205}, {4, 17, 205}, {2, 1, 186}, {3, 18, 186}};
  for (const Cell& c : frame) {
    SCOPED_TRACE(c.row * 100 + c.col);
    EXPECT_EQ(fb.cell_char(c.row, c.col), c.code);
    EXPECT_EQ(fb.cell_colour(c.row, c.col), 14);
    EXPECT_EQ(fb.cell_background(c.row, c.col), 1);
    int yellow = 0, other = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const auto v = fb.pixel(c.col * 8 + x, c.row * 16 + y);
        (v == 14 ? yellow : v == 1 ? other : other += 1000)++;
      }
    }
    EXPECT_GT(yellow, 0);
    EXPECT_LT(other, 1000);  // only yellow and blue
  }
  // Text in light red; blank cells of the box show only the blue background.
  EXPECT_EQ(fb.cell_char(2, 3), 'F');
  EXPECT_EQ(fb.cell_colour(2, 3), 12);
  for (const Cell& c : {Cell{2, 2, ' '}, Cell{3, 9, ' '}, Cell{3, 16, ' '}, Cell{2, 17, ' '}}) {
    EXPECT_EQ(fb.cell_char(c.row, c.col), ' ');
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) ASSERT_EQ(fb.pixel(c.col * 8 + x, c.row * 16 + y), 1);
    }
  }
  int red = 0;
  for (int y = 32; y < 48; ++y) {
    for (int x = 24; x < 32; ++x) red += fb.pixel(x, y) == 12;
  }
  EXPECT_GT(red, 5);
}

TEST_F(ScreenKitTest, CloseWaitsForEnterAndStopsAtEndOfInput) {
  plot::PLTBEG();
  plot::PLTEND();
  EXPECT_EQ(presenter.shows, 1);
  presenter.answer = false;
  // The kit reports the end of the input; the layer stops on it.
  int status1 = -1, status2 = -1;
  kit.close(status1, status2);
  EXPECT_EQ(status1, kit::kInputEnded);
  EXPECT_EQ(status2, 0);
  try {
    plot::PLTEND();
    FAIL() << "no stop";
  } catch (const plot::ProgramStop& s) {
    EXPECT_EQ(s.line, plot::kEndOfInput);
  }
}

TEST_F(ScreenKitTest, PatternedLinesFromFarOutsideAreCutToTheScreen) {
  plot::PLTBEG();
  kit.pen(14);
  const float x[2] = {0, 1}, y[2] = {0, 1};
  // A dashed diagonal whose panel reaches thousands of inches off the page.
  kit.curve(x, y, 2, 0, 2, 16, 0.09f, -5000.0f, -5000.0f, 10000.0f, 10000.0f, 0, 1, 0, 1);
  const Count c = pixels_of(14, {0, 0, 639, 479});
  EXPECT_GT(c.inside, 100);
  EXPECT_LT(c.inside, 480);  // dashes: fewer pixels than the solid diagonal
}

TEST_F(ScreenKitTest, PanelOfAlmostNoWidthLabelsItsAxisOnce) {
  // 6.5e-14 inch between the x divisions: far too close for numbers, so only the first
  // is written. The spacing ratio, about 1e15, must not overflow the label step (which
  // would read outside the axis's marks).
  const float x[3] = {0, 1, 2};
  plot::PXY(x, x, 3, 1, 0, 1, 0, 0, 0.0f, 0.1f, 1e-14f, 0.4f);
  std::vector<std::string> numbers;
  for (const auto& r : fb.text_runs()) {
    if (r.text != " ") numbers.push_back(r.text);
  }
  // x: "0" only; y: 0 to 2 by 0.5.
  EXPECT_THAT(numbers, ::testing::UnorderedElementsAre("0", "0.0", "0.5", "1.0", "1.5", "2.0"));
}

TEST_F(ScreenKitTest, CountsOfAnyMagnitudeAreBounded) {
  // Division, subdivision and grid-line counts at the ends of the int range: no overflow
  // in taking their size, no endless tick loop, every pixel on the screen.
  plot::PLTBEG();
  kit::AxisScale s;
  s.step = 1;
  s.div_length = 0.5f;
  s.ndiv = 2;
  s.nsub = std::numeric_limits<int>::max();
  kit.axis(1, 1, "T", std::numeric_limits<int>::min(), 1, 0, 0.1f, 0.1f, 0, 0, 2, s);
  s.ndiv = std::numeric_limits<int>::min();
  kit.axis(1, 3, "T", 1, 1, 0, 0.1f, 0.1f, 0, 0, 2, s);
  kit.grid(1, 4, 2, 0.5f, std::numeric_limits<int>::min(), 3, 1, 0.5f,
           std::numeric_limits<int>::min(), 3, 0, 0, 1111);
  EXPECT_GT(pixels_of(15, {0, 0, 639, 479}).inside, 0);
}

TEST_F(ScreenKitTest, AxisWithoutDivisionsShowsItsEnds) {
  float y[20];
  for (int i = 0; i < 20; ++i) y[i] = static_cast<float>(i);
  plot::PY(0.0f, 1.0f, y, 20, 1, 0, 1, 1, 0, 0.2f, 0.05f, 0.8f, 0.4f);  // IAXIS 1
  int numbers = 0;
  for (const auto& r : fb.text_runs()) numbers += r.text != " ";
  EXPECT_EQ(numbers, 4);  // two per axis: the start and the end value
  EXPECT_NE(run("0"), nullptr);
  EXPECT_NE(run("20"), nullptr);
}

}  // namespace
