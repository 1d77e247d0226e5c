// The framebuffer on its pixels: clipping, lines, rectangles, character cells,
// stroke text and the records of what was drawn.
#include "screen/framebuffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "screen/fonts/fonts.hpp"

namespace {

using screen::Framebuffer;
using screen::kHeight;
using screen::kWidth;

struct Box {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  bool empty() const { return x0 > x1; }
};

// Bounding box of every pixel that is not the background colour.
Box lit_box(const Framebuffer& fb, std::uint8_t background) {
  Box b;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (fb.pixel(x, y) != background) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

int count_colour(const Framebuffer& fb, std::uint8_t colour) {
  return static_cast<int>(std::count(fb.data(), fb.data() + kWidth * kHeight, colour));
}

// ------------------------------------------------------------------ palette

TEST(Palette, IsTheVgaPalette) {
  const auto& p = screen::vga_palette();
  const std::vector<std::array<int, 4>> want = {
      {0, 0, 0, 0},       {1, 0, 0, 170},     {7, 170, 170, 170}, {8, 85, 85, 85},
      {12, 255, 85, 85},  {13, 255, 85, 255}, {14, 255, 255, 85}, {15, 255, 255, 255}};
  for (const auto& w : want) {
    SCOPED_TRACE(w[0]);
    EXPECT_EQ(p[w[0]].r, w[1]);
    EXPECT_EQ(p[w[0]].g, w[2]);
    EXPECT_EQ(p[w[0]].b, w[3]);
  }
  std::set<int> distinct;
  for (const auto& c : p) distinct.insert(c.r << 16 | c.g << 8 | c.b);
  EXPECT_EQ(distinct.size(), 16u);
}

// ------------------------------------------------------------------ clipping

// Every drawing call with arguments far outside the screen: nothing is written
// outside the pixel array (AddressSanitizer watches) and nothing wraps around onto it.
TEST(Clipping, WildArgumentsWriteNothingOutside) {
  Framebuffer fb;
  fb.clear(0);
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  fb.set_pixel(-1, 0, 9);
  fb.set_pixel(kWidth, 0, 9);
  fb.set_pixel(0, -1, 9);
  fb.set_pixel(0, kHeight, 9);
  fb.set_pixel(big, big, 9);
  fb.set_pixel(small, small, 9);
  fb.line(-5000, -10, 5000, -10, 9);              // entirely above
  fb.line(kWidth, 0, kWidth + 100, kHeight, 9);   // entirely to the right
  fb.line(small, small, small, big, 9);           // far left, full height
  fb.fill_rect(kWidth, 0, big, big, 9);
  fb.fill_rect(small, small, 10, 10, 9);
  fb.fill_rect(-big, 0, big, kHeight, 9);         // ends just left of column 0
  fb.put_cell(-1, 0, 'A', 9, 9);
  fb.put_cell(screen::kRows, 0, 'A', 9, 9);
  fb.put_cell(0, screen::kCols, 'A', 9, 9);
  fb.put_cell(small, big, 'A', 9, 9);
  fb.stroke_text(-1e6, 100, 20, 0, "far left", 9);
  fb.stroke_text(100, 1e9, 20, 90, "far below", 9);
  EXPECT_EQ(count_colour(fb, 9), 0);
  EXPECT_EQ(fb.pixel(-1, 0), 0);
  EXPECT_EQ(fb.pixel(kWidth, kHeight), 0);
  EXPECT_EQ(fb.cell_char(-1, 0), 0);
}

TEST(Clipping, PartlyVisibleShapesKeepTheirVisiblePart) {
  Framebuffer fb;
  fb.clear(0);
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  fb.line(small, 240, big, 240, 3);  // across the whole screen
  for (int x = 0; x < kWidth; ++x) ASSERT_EQ(fb.pixel(x, 240), 3) << x;
  EXPECT_EQ(count_colour(fb, 3), kWidth);

  fb.clear(0);
  fb.line(-100, -100, 1000, 1000, 4);  // the main diagonal, cut at both ends
  for (int i = 0; i < kHeight; ++i) ASSERT_EQ(fb.pixel(i, i), 4) << i;
  EXPECT_EQ(count_colour(fb, 4), kHeight);

  fb.clear(0);
  fb.fill_rect(-5, -5, 10, 10, 5);  // a 5x5 corner is visible
  fb.fill_rect(kWidth - 3, kHeight - 2, big, big, 6);
  EXPECT_EQ(count_colour(fb, 5), 25);
  EXPECT_EQ(fb.pixel(4, 4), 5);
  EXPECT_EQ(count_colour(fb, 6), 6);
  fb.fill_rect(10, 10, 0, 5, 7);
  fb.fill_rect(10, 10, 5, -5, 7);
  EXPECT_EQ(count_colour(fb, 7), 0);
}

TEST(Clipping, ColourIndicesAreFourBits) {
  Framebuffer fb;
  fb.clear(17);
  EXPECT_EQ(fb.pixel(0, 0), 1);
  fb.set_pixel(3, 3, 0xFE);
  EXPECT_EQ(fb.pixel(3, 3), 14);
}

// ------------------------------------------------------------------ lines

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
};

// Both end points are drawn, the line is 8-connected, takes one pixel per step of
// its longer extent and never strays more than half a pixel from the true line.
TEST(Line, EndPointsAndShape) {
  const LineCase cases[] = {
      {"point", 10, 10, 10, 10},      {"horizontal", 5, 7, 300, 7},
      {"vertical", 9, 470, 9, 3},     {"diagonal", 0, 0, 479, 479},
      {"shallow", 20, 30, 619, 97},   {"steep", 600, 2, 587, 477},
      {"reversed", 400, 300, 13, 250}, {"corner to corner", 639, 0, 0, 479},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Framebuffer fb;
    fb.clear(0);
    fb.line(c.x0, c.y0, c.x1, c.y1, 15);
    EXPECT_EQ(fb.pixel(c.x0, c.y0), 15);
    EXPECT_EQ(fb.pixel(c.x1, c.y1), 15);
    const int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    EXPECT_EQ(count_colour(fb, 15), steps + 1);
    const double dx = c.x1 - c.x0, dy = c.y1 - c.y0, len = std::hypot(dx, dy);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (fb.pixel(x, y) != 15) continue;
        if (len > 0) {
          // Distance along the minor axis to the true line.
          const double t = std::abs(dx) >= std::abs(dy) ? (x - c.x0) / dx : (y - c.y0) / dy;
          const double off = std::abs(dx) >= std::abs(dy) ? y - (c.y0 + t * dy) : x - (c.x0 + t * dx);
          ASSERT_LE(std::abs(off), 0.5 + 1e-9) << x << "," << y;
        }
        bool neighbour = steps == 0 || (x == c.x1 && y == c.y1);
        for (int ny = -1; ny <= 1 && !neighbour; ++ny)
          for (int nx = -1; nx <= 1 && !neighbour; ++nx)
            neighbour = (nx || ny) && fb.pixel(x + nx, y + ny) == 15;
        ASSERT_TRUE(neighbour) << x << "," << y;
      }
  }
}

// Dashed lines: 6 pixels on, 4 off, the count carried from one line to the next and
// taken only over the pixels on the screen; a line from far outside is cut first.
TEST(Line, DashesCarryOnFromLineToLine) {
  Framebuffer fb;
  fb.clear(0);
  screen::Dash dash{6, 4, 0};
  fb.line(10.0, 20.0, 24.0, 20.0, 15, dash);  // 15 pixels: 6 on, 4 off, 5 on
  EXPECT_EQ(dash.phase, 5);
  fb.line(25.0, 20.0, 34.0, 20.0, 15, dash);  // 10 more: 1 on, 4 off, 5 on
  std::string row;
  for (int x = 10; x <= 34; ++x) row += fb.pixel(x, 20) == 15 ? '#' : '.';
  EXPECT_EQ(row, "######....######....#####");
  fb.clear(0);
  screen::Dash from_far{6, 4, 0};
  fb.line(-1e12, 100.0, 639.0, 100.0, 15, from_far);
  EXPECT_EQ(count_colour(fb, 15), 64 * 6);  // 640 pixels, from phase 0 at the left edge
  EXPECT_EQ(fb.pixel(0, 100), 15);
  screen::Dash solid;
  fb.line(0.0, std::nan(""), 10.0, 10.0, 15, solid);  // not finite: nothing
  EXPECT_EQ(count_colour(fb, 15), 64 * 6);
}

// ------------------------------------------------------------------ cells

TEST(Cells, GlyphPixelsInForegroundRestInBackground) {
  Framebuffer fb;
  fb.clear(2);
  fb.put_cell(3, 5, 'A', 12, 1);
  int fg = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= 40 && x < 48 && y >= 48 && y < 64;
      const auto p = fb.pixel(x, y);
      if (!inside) {
        ASSERT_EQ(p, 2) << x << "," << y;
        continue;
      }
      ASSERT_TRUE(p == 12 || p == 1);
      const bool bit = screen::fonts::kCellGlyphs[static_cast<int>('A')][y - 48] & (0x80 >> (x - 40));
      ASSERT_EQ(p == 12, bit) << x << "," << y;
      fg += p == 12;
    }
  EXPECT_GT(fg, 15);  // a real letter, not an empty cell
  EXPECT_EQ(fb.cell_char(3, 5), 'A');
  EXPECT_EQ(fb.cell_colour(3, 5), 12);
  EXPECT_EQ(fb.cell_background(3, 5), 1);
  EXPECT_EQ(fb.cell_char(3, 6), 0);  // never written

  fb.put_cell(3, 5, ' ', 14, 1);  // a blank shows only the background
  for (int y = 48; y < 64; ++y)
    for (int x = 40; x < 48; ++x) ASSERT_EQ(fb.pixel(x, y), 1);
  EXPECT_EQ(fb.cell_char(3, 5), ' ');

  fb.put_cell(29, 79, 'Z', 15, 0);  // the last cell of the grid
  EXPECT_EQ(fb.cell_char(29, 79), 'Z');
  fb.clear(1);
  EXPECT_EQ(fb.cell_char(29, 79), 0);
}

// The printable characters are real, distinct glyphs, drawn where a reader expects them.
TEST(Cells, PrintableAsciiGlyphsAreDistinct) {
  using screen::fonts::kCellGlyphs;
  std::set<std::string> shapes;  // each glyph's 16 rows as a key
  for (int c = 33; c <= 126; ++c) {
    const std::string rows(kCellGlyphs[c], kCellGlyphs[c] + 16);
    EXPECT_NE(rows, std::string(16, '\0')) << "glyph " << c << " is empty";
    shapes.insert(rows);
  }
  EXPECT_EQ(shapes.size(), 94u);
  for (int r = 0; r < 16; ++r) EXPECT_EQ(kCellGlyphs[static_cast<int>(' ')][r], 0) << r;
  for (int r = 0; r < 11; ++r) EXPECT_EQ(kCellGlyphs[static_cast<int>('_')][r], 0) << "underscore sits low, row " << r;
  int bar_rows = 0;
  for (int r = 0; r < 16; ++r) bar_rows += kCellGlyphs[static_cast<int>('|')][r] != 0;
  EXPECT_GE(bar_rows, 10);
}

// The double-line frame of the text box: where two frame cells meet, the strokes of
// one run on into the other without a gap or a jog.
TEST(Cells, FrameGlyphsConnectAtCellEdges) {
  Framebuffer fb;
  fb.clear(1);
  // ╔══╗ / ║  ║ / ╚══╝ at rows 2..4, columns 10..13
  const unsigned char frame[3][4] = {{201, 205, 205, 187}, {186, 32, 32, 186}, {200, 205, 205, 188}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) fb.put_cell(2 + r, 10 + c, frame[r][c], 14, 1);

  const auto lit_rows_at_column = [&](int row, int col, int x) {
    std::vector<int> rows;
    for (int y = 0; y < 16; ++y)
      if (fb.pixel(col * 8 + x, row * 16 + y) == 14) rows.push_back(y);
    return rows;
  };
  const auto lit_cols_at_row = [&](int row, int col, int y) {
    std::vector<int> cols;
    for (int x = 0; x < 8; ++x)
      if (fb.pixel(col * 8 + x, row * 16 + y) == 14) cols.push_back(x);
    return cols;
  };
  for (int r : {2, 4}) {  // top and bottom edges, left to right
    SCOPED_TRACE(r);
    for (int c = 10; c < 13; ++c) {
      const auto left = lit_rows_at_column(r, c, 7), right = lit_rows_at_column(r, c + 1, 0);
      EXPECT_EQ(left.size(), 2u) << "double line at column " << c;
      EXPECT_EQ(left, right) << "between columns " << c << " and " << c + 1;
    }
  }
  for (int c : {10, 13}) {  // left and right edges, top to bottom
    SCOPED_TRACE(c);
    for (int r = 2; r < 4; ++r) {
      const auto upper = lit_cols_at_row(r, c, 15), lower = lit_cols_at_row(r + 1, c, 0);
      EXPECT_EQ(upper.size(), 2u) << "double line at row " << r;
      EXPECT_EQ(upper, lower) << "between rows " << r << " and " << r + 1;
    }
  }
  // The corners close the frame: nothing of it pokes out of the box.
  EXPECT_EQ(lit_rows_at_column(2, 10, 0).size(), 0u);
  EXPECT_EQ(lit_cols_at_row(2, 10, 0).size(), 0u);
  EXPECT_EQ(lit_rows_at_column(4, 13, 7).size(), 0u);
  EXPECT_EQ(lit_cols_at_row(4, 13, 15).size(), 0u);
}

// ------------------------------------------------------------------ stroke text

TEST(StrokeText, WidthScalesWithHeightAndCountsEveryCharacter) {
  const double w10 = Framebuffer::stroke_text_width("Frequency (MHz)", 10);
  EXPECT_GT(w10, 0);
  EXPECT_NEAR(Framebuffer::stroke_text_width("Frequency (MHz)", 20), 2 * w10, 1e-9);
  EXPECT_EQ(Framebuffer::stroke_text_width("", 10), 0);
  // Trailing blanks are characters too; an unknown character measures as '?'.
  EXPECT_GT(Framebuffer::stroke_text_width("ab  ", 10), Framebuffer::stroke_text_width("ab", 10));
  EXPECT_EQ(Framebuffer::stroke_text_width("\x80", 10), Framebuffer::stroke_text_width("?", 10));
  // Asked below the legible minimum, the measure follows the text that is drawn.
  EXPECT_EQ(Framebuffer::stroke_height(2.0), screen::kMinStrokeHeight);
  EXPECT_EQ(Framebuffer::stroke_height(std::nan("")), screen::kMinStrokeHeight);
  EXPECT_EQ(Framebuffer::stroke_height(9.5), 9.5);
  EXPECT_EQ(Framebuffer::stroke_text_width("0.5", 2.0), Framebuffer::stroke_text_width("0.5", 7.0));
}

struct TextCase {
  const char* text;
  double height;
  double angle;
};

// Drawn text lies inside the box its measure gives: along the baseline from the start
// to the measured width, across it from the descenders to the tallest glyph (about
// 1.2 capital heights above the baseline, 0.35 below).
TEST(StrokeText, LiesInsideItsMeasuredBox) {
  const TextCase cases[] = {
      {"Frequency (MHz)", 8.32, 0}, {"Power gain (dBgain)", 8.32, 90}, {"-0.25", 6.4, 0},
      {"1000", 6.4, 90},            {"Wy|g_(j)", 30, 0},              {"Wy|g_(j)", 30, 90},
  };
  const double x = 200, y = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.angle));
    Framebuffer fb;
    fb.clear(1);
    fb.stroke_text(x, y, c.height, c.angle, c.text, 15);
    const double h = Framebuffer::stroke_height(c.height);
    const double w = Framebuffer::stroke_text_width(c.text, c.height);
    const Box b = lit_box(fb, 1);
    ASSERT_FALSE(b.empty());
    // along: distance from the start along the baseline; up: height above the baseline
    double along_lo, along_hi, up_lo, up_hi;
    if (c.angle == 0) {
      along_lo = b.x0 - x, along_hi = b.x1 - x, up_lo = y - b.y1, up_hi = y - b.y0;
    } else {
      // At 90 degrees the text runs up the screen and its "up" points to -x.
      along_lo = y - b.y1, along_hi = y - b.y0, up_lo = x - b.x1, up_hi = x - b.x0;
    }
    EXPECT_GE(along_lo, -1);
    EXPECT_LE(along_hi, w + 1);
    EXPECT_GE(along_hi, 0.8 * w) << "the text fills its measured width";
    EXPECT_LE(along_lo, 0.15 * w);
    EXPECT_LE(up_hi, 1.25 * h + 1);
    EXPECT_GE(up_hi, 0.95 * h - 1);
    EXPECT_GE(up_lo, -0.4 * h - 1);
  }
}

// Capital letters are as tall as asked, and never shorter than the legible minimum.
TEST(StrokeText, CapitalHeightIsTheAskedHeightOrTheMinimum) {
  const struct {
    double asked, drawn;
  } cases[] = {{1.0, 7.0}, {6.4, 7.0}, {8.32, 8.32}, {16.0, 16.0}, {40.0, 40.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    Framebuffer fb;
    fb.clear(0);
    fb.stroke_text(100, 200, c.asked, 0, "HEIL", 15);
    const Box b = lit_box(fb, 0);
    EXPECT_EQ(b.y1, 200);  // sits on its baseline
    EXPECT_NEAR(b.y1 - b.y0, c.drawn, 1.0);
  }
}

// At the smallest size the digits and capitals a plot writes stay distinguishable.
TEST(StrokeText, SmallestTextKeepsCharactersDistinct) {
  const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.-";
  std::set<std::string> shapes;  // each character's pixels as a key
  for (char ch : chars) {
    Framebuffer fb;
    fb.clear(0);
    fb.stroke_text(10, 20, 1.0, 0, std::string(1, ch), 15);
    std::string bitmap;
    for (int yy = 0; yy < 30; ++yy)
      for (int xx = 0; xx < 30; ++xx) bitmap.push_back(static_cast<char>(fb.pixel(xx, yy)));
    shapes.insert(bitmap);
  }
  EXPECT_EQ(shapes.size(), chars.size());
}

TEST(StrokeText, RunsAreRecorded) {
  Framebuffer fb;
  fb.clear(1);
  fb.stroke_text(10.5, 20.25, 8.32, 0, "Time (sec)", 15);
  fb.stroke_text(30, 400, 3.0, 90, "Amplitude ", 14);
  fb.stroke_text(std::nan(""), 20, 8, 0, "lost", 15);
  fb.stroke_text(10, 20, 8, std::numeric_limits<double>::infinity(), "lost", 15);
  const auto& runs = fb.text_runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "Time (sec)");
  EXPECT_EQ(runs[0].x, 10.5);
  EXPECT_EQ(runs[0].y, 20.25);
  EXPECT_EQ(runs[0].height, 8.32);
  EXPECT_EQ(runs[0].angle, 0);
  EXPECT_EQ(runs[0].colour, 15);
  EXPECT_EQ(runs[1].text, "Amplitude ");  // trailing blank kept
  EXPECT_EQ(runs[1].height, screen::kMinStrokeHeight);
  EXPECT_EQ(runs[1].angle, 90);
  EXPECT_EQ(runs[1].colour, 14);
  fb.clear(1);
  EXPECT_TRUE(fb.text_runs().empty());
}

}  // namespace
