// --screen=text: the screen drawn in any terminal with Unicode braille in ANSI colours,
// on the alternate screen, fitted to the terminal; the text on it (character cells and
// stroke-text runs) appears as real characters at its place. ENTER gives the terminal back.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "screen/fonts/fonts.hpp"
#include "screen/presenters/presenters.hpp"
#include "screen/presenters/terminal.hpp"

namespace screen::presenters {

namespace {

struct Cell {
  char32_t ch = U' ';
  std::uint8_t fg = 15, bg = 0;
  bool set = false;   // part of the output
  bool text = false;  // holds a character of a text run
};

void put_utf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t printable(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 32 && u <= 126) ? static_cast<char32_t>(u) : U'?';
}

class TextPresenter final : public Presenter {
 public:
  const char* name() const override { return "text"; }

  bool show_and_wait(const Framebuffer& fb, std::istream& in, std::ostream& out) override {
    out.flush();
    terminal::Size size;
    if (!terminal::size_of(STDOUT_FILENO, size)) {
      size.cols = kCols;
      size.rows = kRows;
    }
    terminal::take_over(STDIN_FILENO, STDOUT_FILENO, "\033[0m\033[?25h\033[?1049l");
    terminal::show("\033[?1049h\033[?25l\033[0m\033[2J" + render_text(fb, size.cols, size.rows));
    const bool entered = read_enter(in);
    terminal::give_back();
    return entered;
  }

  void restore() override { terminal::give_back(); }
};

}  // namespace

std::string render_text(const Framebuffer& fb, int cols, int rows) {
  if (cols <= 0 || rows <= 0) return {};
  cols = std::min(cols, 1000);  // the screen never needs more; a wild size costs nothing
  rows = std::min(rows, 1000);
  // The 80 x 30 cell grid of the screen maps one to one onto terminal cells; a smaller
  // terminal gets the screen shrunk (aspect kept, cells are about twice as tall as wide).
  const double s = std::min({1.0, cols / double(kCols), rows / double(kRows)});
  const int C = std::max(1, static_cast<int>(std::floor(kCols * s + 1e-9)));
  const int R = std::max(1, static_cast<int>(std::floor(kRows * s + 1e-9)));
  const int left = std::max(0, (cols - C) / 2);
  const double px_per_col = double(kWidth) / C, px_per_row = double(kHeight) / R;

  // Braille: 2 x 4 dots per cell. The dots of the stroke text are left out (found by
  // drawing the text runs again on their own), since the text is written as characters.
  const auto dots = fit(fb, 2 * C, 4 * R);
  Framebuffer strokes;
  for (const auto& run : fb.text_runs()) strokes.stroke_text(run.x, run.y, run.height, run.angle, run.text, 15);
  const auto text_dots = fit(strokes, 2 * C, 4 * R);
  const std::uint8_t background = background_of(fb);
  std::vector<Cell> grid(static_cast<std::size_t>(C) * R);         // the picture
  std::vector<Cell> cells(static_cast<std::size_t>(cols) * rows);  // the terminal
  static constexpr int bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  for (int r = 0; r < R; ++r)
    for (int c = 0; c < C; ++c) {
      std::array<int, 16> n{};
      int pattern = 0;
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const std::size_t i = static_cast<std::size_t>(4 * r + dy) * (2 * C) + 2 * c + dx;
          const auto v = dots[i];
          if (v != background && text_dots[i] == 0) {
            ++n[v];
            pattern |= bit[dy][dx];
          }
        }
      Cell& cell = grid[static_cast<std::size_t>(r) * C + c];
      cell.bg = background;
      cell.fg = static_cast<std::uint8_t>(std::max_element(n.begin(), n.end()) - n.begin());
      cell.ch = pattern ? static_cast<char32_t>(0x2800 + pattern) : U' ';
    }
  const auto at = [&](int r, int c) -> Cell* {
    if (r < 0 || r >= R || c < 0 || c >= C) return nullptr;
    return &grid[static_cast<std::size_t>(r) * C + c];
  };

  // A blank of a run clears the dots under it but never another run's character
  // (the axes carry blank one-character titles right where numbers may stand).
  const auto put_char = [](Cell* cell, char ch, std::uint8_t colour) {
    if (!cell) return;
    if (ch == ' ') {
      if (!cell->text) cell->ch = U' ';
      return;
    }
    cell->ch = printable(ch);
    cell->fg = colour;
    cell->text = true;
  };

  // Stroke text as characters, one per cell, along the run (top to bottom for upright
  // runs), centred where the run is centred.
  for (const auto& run : fb.text_runs()) {
    const double w = Framebuffer::stroke_text_width(run.text, run.height);
    const double a = std::fmod(std::fmod(run.angle, 360.0) + 360.0, 360.0);
    const bool upright = (a > 45 && a < 135) || (a > 225 && a < 315);
    const int n = static_cast<int>(run.text.size());
    if (!upright) {
      // Terminal cells are wider than most stroke characters: the characters go into
      // consecutive cells rather than under their own strokes.
      const int row = static_cast<int>(std::floor((run.y - run.height / 2) / px_per_row));
      const int c0 = static_cast<int>(std::floor((run.x + w / 2) / px_per_col - n / 2.0 + 0.5));
      for (int i = 0; i < n; ++i)
        put_char(at(row, c0 + i), run.text[static_cast<std::size_t>(i)], run.colour);
    } else {
      const int col = static_cast<int>(std::floor((run.x - run.height / 2) / px_per_col));
      const double mid = (run.y - w / 2) / px_per_row;
      const int r0 = static_cast<int>(std::floor(mid - n / 2.0 + 0.5));
      for (int i = 0; i < n; ++i)
        put_char(at(r0 + i, col), run.text[static_cast<std::size_t>(i)], run.colour);
    }
  }

  // Character cells (the text box) as themselves, in their own colours. They keep one
  // terminal cell per screen cell even when the picture is shrunk, so that every line
  // of the box stays readable; what falls outside the terminal is cut.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const unsigned char code = fb.cell_char(r, c);
      if (code == 0 || r >= rows || left + c >= cols) continue;
      Cell& cell = cells[static_cast<std::size_t>(r) * cols + left + c];
      cell.ch = code == ' ' ? U' ' : fonts::kCp437ToUnicode[code];
      cell.fg = fb.cell_colour(r, c);
      cell.bg = fb.cell_background(r, c);
      cell.set = true;
    }

  // The picture fills C x R cells from column `left`; the box cells may reach beyond it.
  for (int r = 0; r < std::min(R, rows); ++r)
    for (int c = 0; c < C && left + c < cols; ++c) {
      Cell& cell = cells[static_cast<std::size_t>(r) * cols + left + c];
      if (!cell.set) cell = grid[static_cast<std::size_t>(r) * C + c], cell.set = true;
    }

  std::string out;
  out.reserve(static_cast<std::size_t>(cols) * rows * 8);
  for (int r = 0; r < rows; ++r) {
    int c = 0;
    while (c < cols && !cells[static_cast<std::size_t>(r) * cols + c].set) ++c;
    if (c == cols) continue;
    out += "\033[";
    out += std::to_string(r + 1);
    out += ';';
    out += std::to_string(c + 1);
    out += 'H';
    int fg = -1, bg = -1;
    int end = cols;
    while (end > c && !cells[static_cast<std::size_t>(r) * cols + end - 1].set) --end;
    for (; c < end; ++c) {
      const Cell& cell = cells[static_cast<std::size_t>(r) * cols + c];
      if (!cell.set) {
        out += "\033[0m ";
        fg = bg = -1;
        continue;
      }
      const int f = ansi_colour(cell.fg), b = ansi_colour(cell.bg);
      if (f != fg || b != bg) {
        out += "\033[";
        out += std::to_string(f < 8 ? 30 + f : 90 + f - 8);
        out += ';';
        out += std::to_string(b < 8 ? 40 + b : 100 + b - 8);
        out += 'm';
        fg = f;
        bg = b;
      }
      put_utf8(out, cell.ch);
    }
    out += "\033[0m";
  }
  return out;
}

std::unique_ptr<Presenter> make_text() { return std::make_unique<TextPresenter>(); }

}  // namespace screen::presenters
