// The densest screens of both tours rendered as text at 80x24, 120x40 and 200x60 and read
// back through a small terminal model: no title inside another panel's picture, no axis
// number on an axis line, and every curve's colour shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo/screen_checks.hpp"
#include "demo/tour1/tour1.hpp"
#include "demo/tour2/tour2.hpp"
#include "screen/presenters/presenters.hpp"
#include "screen/presenters/terminal.hpp"

namespace {

struct Shown {
  char32_t ch = U' ';
  int fg = -1;  // 0xRRGGBB
};

// A terminal that knows absolute cursor moves, 24-bit SGR colours and UTF-8 characters.
std::vector<std::vector<Shown>> shown(const std::string& out, int cols, int rows) {
  std::vector<std::vector<Shown>> g(static_cast<std::size_t>(rows), std::vector<Shown>(static_cast<std::size_t>(cols)));
  int y = 0, x = 0, fg = -1;
  for (std::size_t i = 0; i < out.size();) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    if (b == 0x1b) {
      std::size_t j = i + 2;
      while (j < out.size() && !(out[j] >= '@' && out[j] <= '~')) ++j;
      std::vector<int> p;
      for (std::size_t k = i + 2; k < j;) {
        std::size_t e = std::min(out.find(';', k), j);
        p.push_back(e > k ? std::stoi(out.substr(k, e - k)) : 0);
        k = e + 1;
      }
      if (out[j] == 'H' && p.size() == 2) y = p[0] - 1, x = p[1] - 1;
      if (out[j] == 'm' && p.size() >= 5 && p[0] == 38 && p[1] == 2) fg = p[2] << 16 | p[3] << 8 | p[4];
      i = j + 1;
      continue;
    }
    int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) c = c << 6 | (static_cast<unsigned char>(out[i + static_cast<std::size_t>(k)]) & 0x3F);
    if (y >= 0 && y < rows && x >= 0 && x < cols) g[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = {c, fg};
    ++x;
    i += static_cast<std::size_t>(len);
  }
  return g;
}

bool braille(char32_t c) { return c > 0x2800 && c <= 0x28FF; }
int rgb(std::uint8_t vga) {
  const screen::Rgb c = screen::vga_palette()[vga & 15];
  return c.r << 16 | c.g << 8 | c.b;
}

TEST(TextScreens, TitlesNumbersAndCurvesStayReadable) {
  const struct {
    const char* name;
    void (*option)();
  } screens[] = {{"TOUR_1 41", tour1::option41},
                 {"TOUR_1 53", tour1::option53},
                 {"TOUR2 42", tour2::option42},
                 {"TOUR2 7", tour2::option7}};
  for (const auto& s : screens)
    for (const auto& size : {std::array<int, 2>{80, 24}, {120, 40}, {200, 60}}) {
      const int cols = size[0], rows = size[1];
      SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(cols) + "x" + std::to_string(rows));
      tour1::reset_state();
      tour2::reset_state();
      screen_checks::DrawnScreen d(s.option);
      ASSERT_FALSE(d.presenter.shots.empty());
      const screen::Framebuffer& fb = d.presenter.shots.back();
      const auto out = screen::presenters::render_text(fb, cols, rows, screen::terminal::Colours::direct);
      const auto g = shown(out, cols, rows);
      std::string picture;
      for (const auto& row : g) {
        for (const Shown& c : row) picture += braille(c.ch) ? '#' : c.ch < 128 ? static_cast<char>(c.ch) : '=';
        picture += '\n';
      }
      SCOPED_TRACE(picture);

      // Each panel in terminal cells, from its pixels, as the drawing is laid out.
      const auto at = screen::presenters::text_picture(fb, cols, rows);
      const auto col = [&](double x) { return at.x + static_cast<int>(std::floor((x - at.source_x) * at.w / at.source_w)); };
      const auto row = [&](double y) { return at.y + static_cast<int>(std::floor((y - at.source_y) * at.h / at.source_h)); };
      for (std::size_t p = 0; p < d.kit.panels.size(); ++p) {
        const auto& box = d.kit.panels[p];
        int r0 = row(box.y0), r1 = row(box.y1), c0 = col(box.x0), c1 = col(box.x1);
        // The axis lines: of the rows (columns) next to where the panel's edge falls, the
        // one with the most dots.
        const auto dots = [&](int r0_, int r1_, int c0_, int c1_) {
          int n = 0;
          for (int r = std::max(0, r0_); r <= std::min(rows - 1, r1_); ++r)
            for (int c = std::max(0, c0_); c <= std::min(cols - 1, c1_); ++c) n += braille(g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].ch);
          return n;
        };
        const int rb = r1, cl = c0;
        for (int r : {rb - 1, rb + 1})
          if (r >= 0 && r < rows && dots(r, r, c0, c1) > dots(r1, r1, c0, c1)) r1 = r;
        for (int c : {cl - 1, cl + 1})
          if (c >= 0 && c < cols && dots(r0, r1, c, c) > dots(r0, r1, c0, c0)) c0 = c;
        r0 = std::max(r0, 0);
        c1 = std::min(c1, cols - 1);
        // Letters inside the picture (off its edges) only from text written inside it.
        std::set<char> own;
        for (const auto& t : fb.text_runs()) {
          const auto b = screen_checks::text_box(t);
          if ((b.x0 + b.x1) / 2 > box.x0 && (b.x0 + b.x1) / 2 < box.x1 && (b.y0 + b.y1) / 2 > box.y0 && (b.y0 + b.y1) / 2 < box.y1)
            own.insert(t.text.begin(), t.text.end());
        }
        std::string strays, breaks;
        const auto note = [](std::string& s, int r, int c) { s.append(" ").append(std::to_string(r)).append(",").append(std::to_string(c)); };
        for (int r = r0 + 1; r < r1; ++r)
          for (int c = c0 + 1; c < c1; ++c) {
            const char32_t ch = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].ch;
            if (ch < 128 && std::isalpha(static_cast<int>(ch)) && !own.count(static_cast<char>(ch)))
              note(strays, r, c);
          }
        EXPECT_EQ(strays, "") << "letters inside panel " << p;
        // The axis lines: no number on them, and unbroken.
        for (int c = c0 + 1; c < c1; ++c)
          if (!braille(g[static_cast<std::size_t>(r1)][static_cast<std::size_t>(c)].ch)) note(breaks, r1, c);
        for (int r = r0 + 1; r < r1; ++r)
          if (!braille(g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c0)].ch)) note(breaks, r, c0);
        EXPECT_EQ(breaks, "") << "the axes of panel " << p << " (rows " << r0 << ".." << r1 << ", columns " << c0 << ".." << c1 << ")";
        // Curves drawn over each other: each keeps a share of the panel's curve cells.
        std::map<int, int> cells_of;
        std::set<int> drawn;
        for (int y = static_cast<int>(box.y0); y < box.y1; ++y)
          for (int x = static_cast<int>(box.x0); x < box.x1; ++x)
            if (fb.role(x, y) == screen::PixelRole::curve) drawn.insert(rgb(fb.pixel(x, y)));
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) {
            const Shown& sh = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (braille(sh.ch) && drawn.count(sh.fg)) ++cells_of[sh.fg];
          }
        int most = 0;
        for (const auto& [colour, n] : cells_of) most = std::max(most, n);
        for (int colour : drawn) EXPECT_GE(4 * cells_of[colour], most) << std::hex << "colour " << colour << " in panel " << p;
      }

      // The drawing takes the rows the box leaves: no band of empty rows between them.
      int box_bottom = -1, first_dots = rows;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
          const char32_t ch = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].ch;
          if (ch == U'╝') box_bottom = r;
          if (braille(ch) && box_bottom >= 0 && r > box_bottom) first_dots = std::min(first_dots, r);
        }
      EXPECT_LE(first_dots - box_bottom, 3) << "rows between the box and the drawing";

      // Every colour a curve is drawn in shows in some cell.
      std::set<int> curve_colours, cell_colours;
      for (int y = 0; y < screen::kHeight; ++y)
        for (int x = 0; x < screen::kWidth; ++x)
          if (fb.role(x, y) == screen::PixelRole::curve) curve_colours.insert(rgb(fb.pixel(x, y)));
      for (const auto& r : g)
        for (const Shown& c : r)
          if (braille(c.ch)) cell_colours.insert(c.fg);
      for (int c : curve_colours) EXPECT_TRUE(cell_colours.count(c)) << std::hex << "colour " << c;
    }
}

}  // namespace
