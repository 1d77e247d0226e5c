// The text rendering of the screen, read back through a small terminal model: the
// picture fills the terminal, curves win their cells, numbers and titles stay whole and
// apart, the box keeps its cells or goes apart from the picture, and the colours follow
// what the terminal has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screen/presenters/presenters.hpp"
#include "screen/presenters/terminal.hpp"
#include "screen/test_support.hpp"

namespace {

using screen::Framebuffer;
using screen::PixelRole;
using screen::terminal::Colours;
using screen::presenters::render_text;

struct Shown {
  char32_t ch = U' ';
  screen::Rgb fg{0, 0, 0}, bg{0, 0, 0};
  bool written = false;
};

// A terminal that knows cursor positioning, 24-bit SGR colours and printed characters.
struct Term {
  int cols, rows;
  std::vector<std::vector<Shown>> cells;
  bool wrote_outside = false;

  Term(const std::string& ansi, int c, int r) : cols(c), rows(r), cells(r, std::vector<Shown>(c)) {
    int y = 0, x = 0;
    screen::Rgb fg{}, bg{};
    for (std::size_t i = 0; i < ansi.size();) {
      const unsigned char b = static_cast<unsigned char>(ansi[i]);
      if (b == 0x1b && i + 1 < ansi.size() && ansi[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < ansi.size() && !(ansi[j] >= '@' && ansi[j] <= '~')) ++j;
        std::vector<int> p;
        for (std::size_t k = i + 2; k < j;) {
          std::size_t e = ansi.find_first_of(";", k);
          if (e == std::string::npos || e > j) e = j;
          p.push_back(e > k ? std::stoi(ansi.substr(k, e - k)) : 0);
          k = e + 1;
        }
        if (ansi[j] == 'H') {
          y = p.size() > 0 ? p[0] - 1 : 0;
          x = p.size() > 1 ? p[1] - 1 : 0;
        } else if (ansi[j] == 'm') {
          for (std::size_t k = 0; k < p.size(); ++k) {
            if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() + 0 && p[k + 1] == 2) {
              const screen::Rgb c{static_cast<std::uint8_t>(p[k + 2]), static_cast<std::uint8_t>(p[k + 3]),
                                  static_cast<std::uint8_t>(p[k + 4])};
              (p[k] == 38 ? fg : bg) = c;
              k += 4;
            } else if (p[k] == 0) {
              fg = bg = {0, 0, 0};
            }
          }
        }
        i = j + 1;
        continue;
      }
      int len = 1;
      const char32_t ch = screen_test::utf8_at(ansi, i, len);
      i += static_cast<std::size_t>(len);
      if (y >= 0 && y < rows && x >= 0 && x < cols) cells[y][x] = {ch, fg, bg, true};
      else wrote_outside = true;
      ++x;
    }
  }

  std::string row(int r) const {  // ASCII, '#' for braille, '=' for frame characters
    std::string s;
    for (const Shown& c : cells[r]) s += c.ch < 128 ? static_cast<char>(c.ch) : (c.ch >= 0x2800 && c.ch <= 0x28FF) ? '#' : '=';
    return s;
  }
  std::string column(int c) const {
    std::string s;
    for (int r = 0; r < rows; ++r) s += cells[r][c].ch < 128 ? static_cast<char>(cells[r][c].ch) : '#';
    return s;
  }
  bool braille(int r, int c) const { return cells[r][c].ch > 0x2800 && cells[r][c].ch <= 0x28FF; }
  // Where text reads, across in a row or down a column; false if nowhere.
  bool reads(const std::string& text) const {
    for (int r = 0; r < rows; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    for (int c = 0; c < cols; ++c)
      if (column(c).find(text) != std::string::npos) return true;
    return false;
  }
};

bool same(screen::Rgb a, screen::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
const screen::Rgb kYellow = screen::vga_palette()[14], kWhite = screen::vga_palette()[15];

// The frame of a box drawn with put_cell, rows r0..r1 and columns c0..c1 of the screen,
// with a line of text in each inner row.
void draw_box(Framebuffer& fb, int r0, int c0, int r1, int c1) {
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const bool top = r == r0, bottom = r == r1, left = c == c0, right = c == c1;
      unsigned char code = ' ';
      if (top || bottom) code = 205;
      if (left || right) code = 186;
      if (top && left) code = 201;
      if (top && right) code = 187;
      if (bottom && left) code = 200;
      if (bottom && right) code = 188;
      fb.put_cell(r, c, code, 14, 1);
    }
  for (int r = r0 + 1; r < r1; ++r) {
    const std::string line = "Line " + std::to_string(r - r0) + " of the box";
    for (std::size_t i = 0; i < line.size(); ++i) fb.put_cell(r, c0 + 2 + static_cast<int>(i), line[i], 12, 1);
  }
}

// A panel below a box, as the tours draw it: axes, a grid, numbers, titles, a curve.
void draw_panel(Framebuffer& fb, int x0, int y0, int x1, int y1) {
  for (int i = 0; i <= 5; ++i) {
    const int x = x0 + (x1 - x0) * i / 5, y = y0 + (y1 - y0) * i / 5;
    fb.line(x, y0, x, y1, 15);
    fb.line(x0, y, x1, y, 15);
    const std::string xs = std::to_string(i), ys = std::to_string(-20 * i);
    fb.stroke_text(x - Framebuffer::stroke_text_width(xs, 7) / 2, y0 + 18, 7, 0, xs, 15);
    fb.stroke_text(x0 - 8 - Framebuffer::stroke_text_width(ys, 7), y + 3.5, 7, 0, ys, 15);
  }
  fb.set_role(PixelRole::curve);
  fb.line(x0, y0 - 40, x0 + 100, y1, 14);
  fb.line(x0 + 100, y1, x1, y1, 14);  // on the top grid line
  fb.set_role(PixelRole::plain);
  fb.stroke_text((x0 + x1) / 2.0 - 40, y0 + 40, 8.32, 0, "Frequency (MHz)", 15);
  fb.stroke_text(x0 - 45, (y0 + y1) / 2.0 + 70, 8.32, 90, "Power gain (dBgain)", 15);
}

TEST(TextRender, ThePictureFillsLargeTerminals) {
  Framebuffer fb;
  screen_test::draw_scene(fb);  // its outermost pixels carry a magenta frame
  for (const auto& size : {std::array<int, 2>{120, 40}, {200, 60}, {80, 30}}) {
    const int cols = size[0], rows = size[1];
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    const Term t(render_text(fb, cols, rows, Colours::direct), cols, rows);
    EXPECT_FALSE(t.wrote_outside);
    const auto magenta = screen::vga_palette()[13];
    int edge = 0;
    for (int r = 0; r < rows; ++r) edge += same(t.cells[r][0].fg, magenta) + same(t.cells[r][cols - 1].fg, magenta);
    for (int c = 0; c < cols; ++c) edge += same(t.cells[rows - 1][c].fg, magenta);
    EXPECT_GT(edge, (2 * rows + cols) * 8 / 10) << "the screen's edges on the terminal's edges";
    EXPECT_TRUE(t.reads("Time (sec)"));
    EXPECT_TRUE(t.reads("Amplitude"));
    // The box keeps its cells, at the place its corner scales to.
    const std::string top = t.row(rows * 1 / 30 + (rows % 30 ? 1 : 0));
    EXPECT_NE(top.find("============="), std::string::npos) << top;
    EXPECT_TRUE(t.reads("Box text"));
  }
}

// A wide, flat terminal does not flatten the picture more than 1.5 : 1.
TEST(TextRender, AspectKeptWithinOneAndAHalf) {
  Framebuffer fb;
  screen_test::draw_scene(fb);
  const Term t(render_text(fb, 300, 30, Colours::direct), 300, 30);
  // The magenta edge of the screen along the bottom row.
  int first = 300, last = -1;
  for (int c = 0; c < 300; ++c)
    if (t.braille(29, c) && same(t.cells[29][c].fg, screen::vga_palette()[13])) first = std::min(first, c), last = std::max(last, c);
  EXPECT_EQ(last - first + 1, 120);
  EXPECT_EQ(first, 90) << "centred";
  // The rest of the terminal in the screen's background.
  EXPECT_TRUE(same(t.cells[10][5].bg, screen::vga_palette()[1]));
  EXPECT_TRUE(same(t.cells[10][295].bg, screen::vga_palette()[1]));
}

// A curve on a grid line, or in a cell shared with one, shows in its own colour, with
// only its own dots there; elsewhere the grid keeps its colour.
TEST(TextRender, CurvesWinSharedCells) {
  for (const int offset : {0, 1, 2}) {
    SCOPED_TRACE("curve " + std::to_string(offset) + " pixels below the grid line");
    Framebuffer fb;
    fb.clear(1);
    fb.line(40, 200, 600, 200, 15);  // a grid line
    fb.line(320, 40, 320, 440, 15);  // and a grid line across it
    fb.set_role(PixelRole::curve);
    fb.line(100, 200 + offset, 300, 200 + offset, 14);
    fb.set_role(PixelRole::plain);
    const Term t(render_text(fb, 120, 40, Colours::direct), 120, 40);
    const int r = 200 * 40 / 480;
    for (int c = 100 * 120 / 640 + 1; c < 300 * 120 / 640; ++c) {
      ASSERT_TRUE(t.braille(r, c)) << c;
      EXPECT_TRUE(same(t.cells[r][c].fg, kYellow)) << "column " << c;
    }
    EXPECT_TRUE(same(t.cells[r][500 * 120 / 640].fg, kWhite));
    EXPECT_TRUE(same(t.cells[r][20 * 120 / 640].bg, screen::vga_palette()[1]));
  }
}

// The sixel presenter's resampling lets curves win in the same way.
TEST(TextRender, FitKeepsACurveOnAGridLine) {
  Framebuffer fb;
  fb.clear(1);
  fb.line(0, 201, 639, 201, 15);
  fb.line(0, 203, 639, 203, 15);
  fb.set_role(PixelRole::curve);
  fb.line(100, 202, 300, 202, 14);
  const auto px = screen::presenters::fit(fb, 160, 120);  // 4 x 4 pixels each
  EXPECT_EQ(px[50 * 160 + 50], 14);
  EXPECT_EQ(px[50 * 160 + 120], 15);
}

// Numbers packed tighter than the terminal's cells are thinned to every k-th, never run
// together; upright numbers never share a row.
TEST(TextRender, AxisNumbersThinnedNotMerged) {
  Framebuffer fb;
  fb.clear(1);
  std::vector<std::string> xs, ys;
  for (int i = 0; i <= 10; ++i) {
    char v[16];
    std::snprintf(v, sizeof v, "%.2f", 0.02 * i);
    xs.push_back(v);
    const double x = 100 + 45 * i;
    fb.stroke_text(x - Framebuffer::stroke_text_width(v, 7) / 2, 420, 7, 0, v, 15);
    const std::string y = std::to_string(-10 * i);
    ys.push_back(y);
    fb.stroke_text(90 - Framebuffer::stroke_text_width(y, 7), 100 + 25 * i + 3.5, 7, 0, y, 15);
  }
  for (const auto& size : {std::array<int, 2>{80, 24}, {60, 20}, {120, 40}}) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    const Term t(render_text(fb, size[0], size[1], Colours::direct), size[0], size[1]);
    int numbers = 0, rows_with_y = 0;
    for (int r = 0; r < t.rows; ++r) {
      const std::string row = t.row(r);
      // Every word of the row is one whole number of the axis.
      std::size_t i = 0;
      int ys_here = 0;
      while ((i = row.find_first_not_of(' ', i)) != std::string::npos) {
        const std::size_t e = row.find(' ', i);
        const std::string word = row.substr(i, e == std::string::npos ? std::string::npos : e - i);
        const bool x = std::find(xs.begin(), xs.end(), word) != xs.end();
        const bool y = std::find(ys.begin(), ys.end(), word) != ys.end();
        EXPECT_TRUE(x || y) << "'" << word << "' in row " << r << ": " << row;
        numbers += x || y;
        ys_here += y;
        if (e == std::string::npos) break;
        i = e;
      }
      EXPECT_LE(ys_here, 1) << row;
      rows_with_y += ys_here;
    }
    EXPECT_GE(numbers, 6) << "enough of them are kept";
    EXPECT_GE(rows_with_y, 3);
  }
}

// A box that leaves the shrunk panel no room goes above it, whole, and nothing is drawn
// over it; too small for that, the picture alone and a note of the size needed.
TEST(TextRender, BoxApartFromThePictureInSmallTerminals) {
  Framebuffer fb;
  fb.clear(1);
  draw_box(fb, 1, 1, 16, 72);
  draw_panel(fb, 150, 440, 600, 300);
  {
    const Term t(render_text(fb, 80, 24), 80, 24);
    EXPECT_FALSE(t.wrote_outside);
    // The frame: one corner pair on top, one at the bottom, sides between.
    int top = -1, left = -1;
    for (int r = 0; r < 24 && top < 0; ++r)
      if ((left = static_cast<int>(t.row(r).find("=============="))) >= 0) top = r;
    ASSERT_GE(top, 0);
    const int width = 72, height = 16;
    ASSERT_LE(top + height, 24);
    ASSERT_LE(left + width, 80);
    EXPECT_EQ(t.cells[top][left].ch, U'╔');
    EXPECT_EQ(t.cells[top][left + width - 1].ch, U'╗');
    EXPECT_EQ(t.cells[top + height - 1][left].ch, U'╚');
    EXPECT_EQ(t.cells[top + height - 1][left + width - 1].ch, U'╝');
    for (int r = top + 1; r < top + height - 1; ++r) {
      EXPECT_EQ(t.cells[r][left].ch, U'║') << r;
      const std::string line = "Line " + std::to_string(r - top) + " of the box";
      EXPECT_EQ(t.row(r).substr(static_cast<std::size_t>(left) + 2, line.size()), line);
      for (int c = 0; c < 80; ++c) EXPECT_FALSE(t.braille(r, c)) << "nothing over the box: " << t.row(r);
    }
    // The panel below it, with its titles and numbers.
    int dots = 0;
    for (int r = top + height; r < 24; ++r)
      for (int c = 0; c < 80; ++c) dots += t.braille(r, c);
    EXPECT_GT(dots, 100);
    EXPECT_TRUE(t.reads("Power gain (dBgain)"));
    // The numbers take the last row: no room for the x title, which is left out rather
    // than written among them.
    EXPECT_FALSE(t.reads("Frequency"));
  }
  {
    const Term t(render_text(fb, 60, 20), 60, 20);
    EXPECT_FALSE(t.wrote_outside);
    EXPECT_EQ(t.row(19).substr(0, 38), "The text box needs a terminal of 80x30");
    for (int r = 0; r < 19; ++r) EXPECT_EQ(t.row(r).find('='), std::string::npos) << "no part of the box";
    EXPECT_TRUE(t.reads("Frequency (MHz)"));
  }
}

// A title longer than the rows beside its panel is moved or turned, never cut (but for
// whole words), never runs into the numbers beside it and is left out where it finds
// no room: at 80x24 the numbers take the last row.
TEST(TextRender, TitlesWholeAndApartFromNumbers) {
  Framebuffer fb;
  fb.clear(1);
  draw_box(fb, 1, 1, 16, 72);
  draw_panel(fb, 150, 440, 600, 300);
  for (const auto& size : {std::array<int, 2>{80, 30}, {80, 24}, {120, 40}, {200, 60}}) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    const Term t(render_text(fb, size[0], size[1]), size[0], size[1]);
    EXPECT_TRUE(t.reads("Power gain (dBgain)"));
    EXPECT_EQ(t.reads("Frequency (MHz)"), size[1] != 24);
    EXPECT_EQ(t.reads("Frequency"), size[1] != 24);
    for (int r = 0; r < t.rows; ++r) {
      const std::string row = t.row(r);
      for (const char* merged : {")-", "n-", "B-", "B0", "(-", "e-"})
        EXPECT_EQ(row.find(merged), std::string::npos) << row;
    }
  }
}

TEST(TextRender, ColoursAsTheTerminalHasThem) {
  Framebuffer fb;
  fb.clear(1);
  draw_box(fb, 1, 1, 4, 30);
  fb.set_role(PixelRole::curve);
  fb.line(10, 300, 600, 300, 14);
  const std::string direct = render_text(fb, 80, 30, Colours::direct);
  EXPECT_NE(direct.find("38;2;255;255;85;48;2;0;0;170m"), std::string::npos) << "yellow on blue";
  EXPECT_NE(direct.find("38;2;255;85;85;48;2;0;0;170m"), std::string::npos) << "light red box text";
  const std::string indexed = render_text(fb, 80, 30, Colours::indexed256);
  EXPECT_NE(indexed.find("38;5;227;48;5;19m"), std::string::npos);
  EXPECT_NE(indexed.find("38;5;203;48;5;19m"), std::string::npos);
  EXPECT_EQ(indexed.find("38;2;"), std::string::npos);
  // In the 16 colours, light red on blue (2.35 : 1 in the common default palette) is
  // shown on black; the yellow frame and the curve keep the blue.
  const std::string ansi = render_text(fb, 80, 30, Colours::ansi16);
  EXPECT_NE(ansi.find("\033[91;40mLine"), std::string::npos);
  EXPECT_NE(ansi.find("\033[93;44m"), std::string::npos);
  EXPECT_EQ(screen::presenters::readable_background(12, 1), 0);
  EXPECT_EQ(screen::presenters::readable_background(14, 1), 1);
  EXPECT_EQ(screen::presenters::readable_background(15, 1), 1);
  EXPECT_EQ(screen::presenters::readable_background(1, 1), 15);
}

// Any size, however small or odd, writes only inside the terminal.
TEST(TextRender, TinyAndOddSizesStayInside) {
  Framebuffer fb;
  screen_test::draw_scene(fb);
  draw_box(fb, 5, 1, 20, 72);
  for (const auto& size : {std::array<int, 2>{1, 1}, {2, 40}, {10, 3}, {79, 29}, {81, 31}, {300, 7}, {20, 200}}) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    const Term t(render_text(fb, size[0], size[1]), size[0], size[1]);
    EXPECT_FALSE(t.wrote_outside);
  }
  EXPECT_EQ(render_text(fb, 0, 30), "");
  EXPECT_EQ(render_text(fb, 80, -1), "");
}

TEST(TerminalColours, FromColortermAndTerminfo) {
  using screen::terminal::colours_of;
  EXPECT_EQ(colours_of("truecolor", "xterm"), Colours::direct);
  EXPECT_EQ(colours_of("24bit", nullptr), Colours::direct);
  EXPECT_EQ(colours_of(nullptr, nullptr), Colours::ansi16);
  EXPECT_EQ(colours_of("", "dumb"), Colours::ansi16);
  EXPECT_EQ(colours_of(nullptr, "qvdsp-no-such-256color"), Colours::indexed256);
  EXPECT_EQ(colours_of(nullptr, "qvdsp-no-such-term"), Colours::ansi16);
  // Names that would leave the terminfo directories are not looked up.
  EXPECT_EQ(screen::terminal::terminfo_colours("../x/xterm-256color"), -1);
  EXPECT_EQ(screen::terminal::terminfo_colours(".hidden"), -1);
  EXPECT_EQ(screen::terminal::terminfo_colours(""), -1);
  // Debian's ncurses-base entries.
  if (screen::terminal::terminfo_colours("xterm-256color") < 0) GTEST_SKIP() << "no terminfo entries here";
  EXPECT_EQ(screen::terminal::terminfo_colours("xterm-256color"), 256);
  EXPECT_EQ(screen::terminal::terminfo_colours("xterm"), 8);
  EXPECT_EQ(colours_of(nullptr, "xterm-256color"), Colours::indexed256);
  EXPECT_EQ(colours_of(nullptr, "xterm"), Colours::ansi16);
}

}  // namespace
