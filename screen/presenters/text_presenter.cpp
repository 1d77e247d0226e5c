// --screen=text: the screen drawn in any terminal with Unicode braille, on the alternate
// screen, fitted to the whole terminal. The text on it (character cells and stroke-text
// runs) appears as real characters: the box keeps one terminal cell per screen cell,
// titles and numbers are placed where they stay readable. ENTER gives the terminal back.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "screen/fonts/fonts.hpp"
#include "screen/presenters/presenters.hpp"
#include "screen/presenters/terminal.hpp"

namespace screen::presenters {

namespace {

using terminal::Colours;

struct Cell {
  enum Kind : std::uint8_t { blank, dots, text, box };
  Kind kind = blank;
  bool curve = false;    // dots of a curve
  bool upright = false;  // a character of upright text
  bool number = false;   // a character of an axis number
  char32_t ch = U' ';
  std::uint8_t fg = 15, bg = 0;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// One group of consecutive rows holding character cells (the text box), in screen cells.
struct Box {
  int top = 0, left = 0, rows = 0, cols = 0;
};

// Where things go: the part of the screen shown (pixels) onto a rectangle of terminal
// cells, each box's top-left terminal cell (none when the box is left out), and a note.
struct Layout {
  Rect source, picture;
  std::vector<std::array<int, 2>> box_at;
  std::string note;
};

char32_t printable(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 32 && u <= 126) ? static_cast<char32_t>(u) : U'?';
}

std::vector<Box> boxes_of(const Framebuffer& fb) {
  std::vector<Box> boxes;
  for (int r = 0; r < kRows; ++r) {
    int left = kCols, right = -1;
    for (int c = 0; c < kCols; ++c)
      if (fb.cell_char(r, c) != 0) left = std::min(left, c), right = c;
    if (right < 0) continue;
    if (!boxes.empty() && boxes.back().top + boxes.back().rows == r) {
      Box& b = boxes.back();
      const int end = std::max(b.left + b.cols, right + 1);
      b.left = std::min(b.left, left);
      b.cols = end - b.left;
      ++b.rows;
    } else {
      boxes.push_back({r, left, 1, right + 1 - left});
    }
  }
  return boxes;
}

// The rectangle of what is drawn besides the character cells; the whole screen if nothing is.
Rect content_of(const Framebuffer& fb, std::uint8_t background) {
  int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (fb.pixel(x, y) != background && fb.role(x, y) != PixelRole::cell) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return {0, 0, kWidth, kHeight};
  return {x0, y0, x1 + 1 - x0, y1 + 1 - y0};
}

bool has_content(const Framebuffer& fb, std::uint8_t background, int x0, int y0, int x1, int y1) {
  for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x)
      if (fb.pixel(x, y) != background && fb.role(x, y) != PixelRole::cell) return true;
  return false;
}

// The panels of the screen: each a rectangle whose left edge (a vertical axis) and bottom
// edge (a horizontal axis) are long lines of drawn pixels meeting at its lower left
// corner. Grid lines inside it are lines as long, but do not start at the corner (ticks
// reach only a few pixels beyond it); a curve lying on an axis does not break it.
std::vector<Rect> panels_of(const Framebuffer& fb, std::uint8_t background) {
  constexpr int kLong = 24, kBeyond = 8;
  const auto line_at = [&](int x, int y) {
    return fb.pixel(x, y) != background && fb.role(x, y) != PixelRole::text && fb.role(x, y) != PixelRole::cell;
  };
  const auto plain_at = [&](int x, int y) { return line_at(x, y) && fb.role(x, y) == PixelRole::plain; };
  // A run of line pixels from (x, y) in direction (dx, dy) that starts and ends on plain
  // pixels, half of them plain at least: its last plain pixel, or (x, y) when it is short.
  const auto run_end = [&](int x, int y, int dx, int dy) {
    int plain = 0, n = 0, last = 0;
    for (int i = 0;; ++i) {
      const int px = x + i * dx, py = y + i * dy;
      if (px < 0 || py < 0 || px >= kWidth || py >= kHeight || !line_at(px, py)) break;
      ++n;
      if (plain_at(px, py)) ++plain, last = i;
    }
    return 2 * plain >= n ? last : 0;
  };
  std::vector<Rect> panels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!plain_at(x, y)) continue;
      // The corner: a long line to the right and one upward, neither going on far beyond.
      const int right = run_end(x, y, 1, 0), up = run_end(x, y, 0, -1);
      if (right < kLong || up < kLong) continue;
      if (run_end(x, y, -1, 0) > kBeyond || run_end(x, y, 0, 1) > kBeyond) continue;
      // The lowest row of the line upward that still has the long line to the right.
      if (y + 1 < kHeight && run_end(x, y + 1, 1, 0) >= kLong) continue;
      if (x > 0 && run_end(x - 1, y, 0, -1) >= kLong) continue;
      panels.push_back({x, y - up, right + 1, up + 1});
    }
  return panels;
}

// The source scaled into w x h terminal cells, filling them: a screen cell of 8 x 16
// pixels is the shape of a terminal cell, and the two directions are scaled alike to
// within a factor of 1.5, so that a wide terminal does not flatten the picture.
Rect fitted(const Rect& source, int w, int h) {
  double sx = w * double(kCellWidth) / source.w, sy = h * double(kCellHeight) / source.h;
  sx = std::min(sx, 1.5 * sy);
  sy = std::min(sy, 1.5 * sx);
  const int C = std::clamp(static_cast<int>(std::floor(source.w * sx / kCellWidth + 1e-9)), 1, std::max(1, w));
  const int R = std::clamp(static_cast<int>(std::floor(source.h * sy / kCellHeight + 1e-9)), 1, std::max(1, h));
  return {(w - C) / 2, (h - R) / 2, C, R};
}

// The whole screen on the whole terminal, each box at the cell its corner scales to
// (rounded into its own scaled area). Empty when a box would leave the terminal or lie
// over anything drawn.
Layout overlay(const Framebuffer& fb, const std::vector<Box>& boxes, std::uint8_t background,
               int cols, int rows) {
  Layout L;
  L.source = {0, 0, kWidth, kHeight};
  L.picture = fitted(L.source, cols, rows);
  const Rect& p = L.picture;
  for (const Box& b : boxes) {
    const int r = p.y + static_cast<int>(std::ceil(b.top * double(p.h) / kRows - 1e-9));
    const int c = p.x + static_cast<int>(std::ceil(b.left * double(p.w) / kCols - 1e-9));
    if (r < 0 || c < 0 || r + b.rows > rows || c + b.cols > cols) return {};
    // The screen pixels under the terminal cells the box takes.
    const int x0 = static_cast<int>(std::floor((c - p.x) * double(kWidth) / p.w));
    const int x1 = static_cast<int>(std::ceil((c + b.cols - p.x) * double(kWidth) / p.w));
    const int y0 = static_cast<int>(std::floor((r - p.y) * double(kHeight) / p.h));
    const int y1 = static_cast<int>(std::ceil((r + b.rows - p.y) * double(kHeight) / p.h));
    if (has_content(fb, background, x0, y0, x1, y1)) return {};
    L.box_at.push_back({r, c});
  }
  return L;
}

// The boxes stacked at the top (or at the left) and what is drawn besides them, cropped,
// in the rest of the terminal; or, where that leaves too little, the drawing alone and a
// note of the size that shows both.
Layout apart(const Framebuffer& fb, const std::vector<Box>& boxes, std::uint8_t background,
             int cols, int rows) {
  constexpr int kMinCols = 20, kMinRows = 5;
  const Rect content = content_of(fb, background);
  int left = kCols, right = 0, height = 0;
  for (const Box& b : boxes) {
    left = std::min(left, b.left);
    right = std::max(right, b.left + b.cols);
    height += b.rows;
  }
  const int width = right - left;
  Layout best;
  if (width <= cols && height <= rows) {
    Rect below = fitted(content, cols, rows - height);
    below.y += height;
    Rect beside = fitted(content, cols - width - 1, rows);
    beside.x += width + 1;
    const bool below_ok = rows - height >= kMinRows && below.w >= kMinCols;
    const bool beside_ok = cols - width - 1 >= kMinCols && beside.h >= kMinRows;
    if (below_ok || beside_ok) {
      const bool use_below = below_ok && (!beside_ok || below.w * below.h >= beside.w * beside.h);
      best.source = content;
      best.picture = use_below ? below : beside;
      int r = use_below ? 0 : (rows - height) / 2;
      const int c0 = use_below ? (cols - width) / 2 : 0;
      for (const Box& b : boxes) {
        best.box_at.push_back({r, c0 + b.left - left});
        r += b.rows;
      }
      return best;
    }
  }
  best.source = content;
  best.picture = fitted(content, cols, std::max(1, rows - 1));
  best.note = "The text box needs a terminal of " + std::to_string(kCols) + "x" + std::to_string(kRows) +
              " or more (this one is " + std::to_string(cols) + "x" + std::to_string(rows) + ").";
  return best;
}

// A panel in terminal cells (inclusive): rows r0 (top) .. r1 (its horizontal axis),
// columns c0 (its vertical axis) .. c1.
struct CellPanel {
  int r0, c0, r1, c1;
};

// What the text must keep clear of: for each cell, the panel whose picture it is in
// (-1: none), and whether it carries an axis line.
struct Panels {
  std::vector<Rect> pixels;
  std::vector<CellPanel> cells;
  std::vector<int> owner;
  std::vector<std::uint8_t> axis;
};

Panels panels_on(const std::vector<Rect>& panels, const Layout& L, int cols, int rows) {
  const Rect& s = L.source;
  const Rect& p = L.picture;
  // The cell whose dots a pixel falls in, as draw_picture divides the source.
  const auto cell_of = [](int v, int origin, int length, int n, int dots) {
    int i = 0;
    while (i + 1 < dots * n && origin + static_cast<int>(static_cast<long>(i + 1) * length / (dots * n)) <= v) ++i;
    return i / dots;
  };
  const auto col = [&](int x) { return p.x + cell_of(x, s.x, s.w, p.w, 2); };
  const auto row = [&](int y) { return p.y + cell_of(y, s.y, s.h, p.h, 4); };
  Panels out;
  out.owner.assign(static_cast<std::size_t>(cols) * rows, -1);
  out.axis.assign(static_cast<std::size_t>(cols) * rows, 0);
  for (const Rect& r : panels) {
    CellPanel c{std::max(0, row(r.y)), std::max(0, col(r.x)), std::min(rows - 1, row(r.y + r.h - 1)),
                std::min(cols - 1, col(r.x + r.w - 1))};
    if (c.r0 > c.r1 || c.c0 > c.c1) continue;
    const int id = static_cast<int>(out.cells.size());
    out.cells.push_back(c);
    out.pixels.push_back(r);
    for (int rr = c.r0; rr <= c.r1; ++rr)
      for (int cc = c.c0; cc <= c.c1; ++cc) {
        const std::size_t i = static_cast<std::size_t>(rr) * cols + cc;
        if (out.owner[i] < 0) out.owner[i] = id;
        if (rr == c.r1 || cc == c.c0) out.axis[i] = 1;
      }
  }
  return out;
}

// How many terminal cells the drawing (what is drawn besides the boxes) takes in a layout.
double drawing_cells(const Layout& L, const Framebuffer& fb, std::uint8_t background) {
  if (L.picture.w == 0) return 0;
  const Rect c = content_of(fb, background);
  return double(c.w) * L.picture.w / L.source.w * double(c.h) * L.picture.h / L.source.h;
}

// The picture as braille, 2 x 4 dots a cell. A dot takes the commonest colour of its
// footprint among the curve pixels, else among the other drawn pixels; text and cell
// pixels are left out, since they are written as characters. A cell with curve dots
// shows those alone, in the curve's colour, so that a curve on a grid line stays
// visible; on an axis it shows the axis dots too, so that the axis line stays whole.
// Where curves of several colours share a cell (each with a quarter of its curve pixels
// at least), the cells take their colours in turn, by column and row, so that a curve
// drawn over another along a stretch leaves the one under it visible.
void draw_picture(const Framebuffer& fb, const Layout& L, std::uint8_t background, int cols,
                  const Panels& panels, std::vector<Cell>& cells) {
  const Rect& s = L.source;
  const Rect& p = L.picture;
  static constexpr int bit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  const auto edge = [](int origin, int length, int i, int n) {
    return origin + static_cast<int>(static_cast<long>(i) * length / n);
  };
  for (int r = 0; r < p.h; ++r)
    for (int c = 0; c < p.w; ++c) {
      std::array<int, 16> curve{}, plain{}, curve_pixels{};
      int curve_pattern = 0, plain_pattern = 0;
      for (int dy = 0; dy < 4; ++dy) {
        const int y0 = edge(s.y, s.h, 4 * r + dy, 4 * p.h);
        const int y1 = std::max(y0 + 1, edge(s.y, s.h, 4 * r + dy + 1, 4 * p.h));
        for (int dx = 0; dx < 2; ++dx) {
          const int x0 = edge(s.x, s.w, 2 * c + dx, 2 * p.w);
          const int x1 = std::max(x0 + 1, edge(s.x, s.w, 2 * c + dx + 1, 2 * p.w));
          std::array<int, 16> nc{}, np{};
          for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
              const std::uint8_t v = fb.pixel(x, y);
              const PixelRole role = fb.role(x, y);
              if (v == background || role == PixelRole::text || role == PixelRole::cell) continue;
              ++(role == PixelRole::curve ? nc : np)[v];
            }
          for (int v = 0; v < 16; ++v) curve_pixels[static_cast<std::size_t>(v)] += nc[static_cast<std::size_t>(v)];
          const auto commonest = [](const std::array<int, 16>& n) {
            return static_cast<int>(std::max_element(n.begin(), n.end()) - n.begin());
          };
          const int vc = commonest(nc), vp = commonest(np);
          if (nc[vc] > 0) {
            ++curve[vc];
            curve_pattern |= bit[dy][dx];
          }
          if (np[vp] > 0) {
            ++plain[vp];
            plain_pattern |= bit[dy][dx];
          }
        }
      }
      const std::size_t at = static_cast<std::size_t>(p.y + r) * cols + p.x + c;
      Cell& cell = cells[at];
      const bool on_curve = curve_pattern != 0;
      const auto& n = on_curve ? curve : plain;
      const int pattern = on_curve ? curve_pattern | (panels.axis[at] ? plain_pattern : 0) : plain_pattern;
      cell.bg = background;
      cell.fg = static_cast<std::uint8_t>(std::max_element(n.begin(), n.end()) - n.begin());
      if (on_curve) {
        int total = 0;
        for (int v : curve_pixels) total += v;
        std::array<std::uint8_t, 16> shared{};
        int k = 0;
        for (int v = 0; v < 16; ++v)
          if (4 * curve_pixels[static_cast<std::size_t>(v)] >= total) shared[static_cast<std::size_t>(k++)] = static_cast<std::uint8_t>(v);
        if (k > 1) cell.fg = shared[static_cast<std::size_t>((p.x + c + p.y + r) % k)];
      }
      cell.kind = pattern ? Cell::dots : Cell::blank;
      cell.curve = on_curve;
      cell.ch = pattern ? static_cast<char32_t>(0x2800 + pattern) : U' ';
    }
}

// ---- text ----

struct Label {
  std::string text;
  bool upright = false;
  int row = 0, col = 0;  // where its first character would go
  double along = 0;      // its position along its axis (to order the numbers of one axis)
  std::uint8_t colour = 15;
  int own = -1;   // the panel it was written inside (it may stay there), or -1
  int home = -1;  // the panel it belongs to (the nearest), or -1
  bool number = false;  // a number of an axis
};

std::string trimmed(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return t.substr(a, t.find_last_not_of(' ') + 1 - a);
}

// Shorter forms of a title, longest first: its last word left out (a unit in
// parentheses, a symbol), then more, keeping half of its words at least.
std::vector<std::string> shortened(const std::string& t) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t a = t.find_first_not_of(' ', i);
    if (a == std::string::npos) break;
    const std::size_t b = std::min(t.find(' ', a), t.size());
    words.push_back(t.substr(a, b - a));
    i = b;
  }
  std::vector<std::string> out;
  for (std::size_t keep = words.size() - (words.empty() ? 0 : 1); 2 * keep >= words.size() && keep > 0; --keep) {
    std::string s = words[0];
    for (std::size_t w = 1; w < keep; ++w) s += ' ' + words[w];
    out.push_back(s);
  }
  return out;
}

bool is_number(const std::string& t) {
  bool digit = false;
  for (char ch : t) {
    if (ch >= '0' && ch <= '9') digit = true;
    else if (!std::strchr("+-.eE ", ch)) return false;
  }
  return digit;
}

class Placer {
 public:
  Placer(std::vector<Cell>& cells, int cols, int rows, std::uint8_t background, const Panels& panels)
      : cells_(cells), cols_(cols), rows_(rows), background_(background), panels_(panels) {}

  // Whether the label fits with its first character at (r, c): inside the terminal, off
  // the box, off every axis line and out of every panel but its own, off other text with
  // a blank cell between them (upright text two columns from other text, so that two
  // upright titles side by side do not read as one), and over no dots, or over no
  // curve's dots, or over any, as over allows.
  enum Over { no_dots, grid_dots, any_dots };
  bool fits(const Label& l, int r, int c, bool upright, Over over) const {
    const int n = static_cast<int>(l.text.size());
    const int dr = upright ? 1 : 0, dc = upright ? 0 : 1;
    if (n == 0) return false;
    if (r < 0 || c < 0 || r + dr * (n - 1) >= rows_ || c + dc * (n - 1) >= cols_) return false;
    if (is_text(r - dr, c - dc) || is_text(r + dr * n, c + dc * n)) return false;
    for (int i = 0; i < n; ++i) {
      const int rr = r + dr * i, cc = c + dc * i;
      const Cell& cell = at(rr, cc);
      const std::size_t k = static_cast<std::size_t>(rr) * cols_ + cc;
      if (cell.kind == Cell::text || cell.kind == Cell::box) return false;
      if (panels_.axis[k] || (panels_.owner[k] >= 0 && panels_.owner[k] != l.own)) return false;
      if (cell.kind == Cell::dots && (over == no_dots || (over == grid_dots && cell.curve))) return false;
      if (upright && (is_text(rr, cc - 1) || is_text(rr, cc + 1) || is_text(rr, cc - 2) || is_text(rr, cc + 2) ||
                      is_box(rr, cc - 1) || is_box(rr, cc + 1)))
        return false;
      if (!upright && (is_upright_text(rr, cc - 1) || is_upright_text(rr, cc + 1))) return false;
    }
    // A title written flat keeps three cells from the numbers of an axis (between two of
    // them it would read as one of them).
    if (!l.number && !upright)
      for (int cc = c - 3; cc < c + n + 3; ++cc)
        if (cc >= 0 && cc < cols_ && at(r, cc).number) return false;
    return true;
  }

  void put(const Label& l, int r, int c, bool upright) {
    for (std::size_t i = 0; i < l.text.size(); ++i) {
      Cell& cell = at(upright ? r + static_cast<int>(i) : r, upright ? c : c + static_cast<int>(i));
      cell.ch = printable(l.text[i]);
      cell.fg = l.colour;
      cell.bg = background_;
      cell.kind = Cell::text;
      cell.upright = upright && l.text.size() > 1;
      cell.number = l.number;
    }
  }

  // A title: at or near its place (place_near), else a shorter form of it there, else
  // laid flat on the row above its panel, else left out.
  void place_title(const Label& l) {
    if (place_near(l)) return;
    for (const std::string& t : shortened(l.text)) {
      Label s = l;
      s.text = t;
      if (l.upright) s.row = l.row + (static_cast<int>(l.text.size()) - static_cast<int>(t.size())) / 2;
      else s.col = l.col + (static_cast<int>(l.text.size()) - static_cast<int>(t.size())) / 2;
      if (place_near(s)) return;
    }
    if (l.home < 0) return;
    const CellPanel& p = panels_.cells[static_cast<std::size_t>(l.home)];
    std::vector<std::string> forms{l.text};
    for (const std::string& t : shortened(l.text)) forms.push_back(t);
    for (const std::string& t : forms) {
      Label s = l;
      s.text = t;
      s.upright = false;
      const int n = static_cast<int>(t.size());
      const int mid = (p.c0 + p.c1 + 1) / 2 - n / 2;
      for (const Over over : {no_dots, grid_dots})
        for (int dc = 0; dc <= (p.c1 - p.c0) / 2; ++dc)
          for (const int c : {mid - dc, mid + dc})
            if (c >= p.c0 - 2 && c + n <= p.c1 + 3 && fits(s, p.r0 - 1, c, false, over)) return put(s, p.r0 - 1, c, false);
    }
  }

  // A title or other text: at its place, else the nearest free place that still
  // overlaps where it was (upright text may also run across, ending or starting at its
  // column, beside it or just beyond its ends), over no dots if that can be helped.
  // Text that finds no place is left out rather than cut or put far away.
  bool place_near(const Label& l) {
    const int n = static_cast<int>(l.text.size());
    struct Try {
      int cost, r, c;
      bool upright;
    };
    // Its own place first, even over the grid (a label the program put inside a panel).
    std::vector<Try> tries{{-1, l.row, l.col, l.upright}};
    if (l.upright) {
      // (Further away from its panel, to the left, an upright title still reads as its own.)
      for (int dc = -6; dc <= 2; ++dc)
        for (int dr = -n / 2; dr <= n / 2; ++dr)
          tries.push_back({4 * std::abs(dc) + 3 * std::abs(dr), l.row + dr, l.col + dc, true});
      const int mid = l.row + n / 2;
      for (int r = l.row - 2; r <= l.row + n + 1; ++r)
        for (int dc = 0; dc <= 2; ++dc) {
          tries.push_back({6 + 3 * std::abs(r - mid) + dc, r, l.col - n + 1 - dc, false});
          tries.push_back({7 + 3 * std::abs(r - mid) + dc, r, l.col + dc, false});
        }
    } else {
      for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -(n / 2 + 1); dc <= n / 2 + 1; ++dc)
          tries.push_back({4 * std::abs(dr) + std::abs(dc), l.row + dr, l.col + dc, false});
    }
    std::stable_sort(tries.begin(), tries.end(), [](const Try& a, const Try& b) { return a.cost < b.cost; });
    for (const Over over : {no_dots, grid_dots, any_dots})
      for (const Try& t : tries)
        if (fits(l, t.r, t.c, t.upright, t.cost < 0 ? std::max(over, grid_dots) : over)) {
          put(l, t.r, t.c, t.upright);
          return true;
        }
    return false;
  }

  // The numbers of one axis, in order along it: every k-th of them, with the smallest k
  // for which no two chosen ones touch; a number with no room at its own place is left
  // out (a number moved away from its tick would mislead).
  // away: the step (rows, columns) from the axis outwards.
  void place_numbers(std::vector<Label> group, std::array<int, 2> away) {
    std::sort(group.begin(), group.end(), [](const Label& a, const Label& b) { return a.along < b.along; });
    const int n = static_cast<int>(group.size());
    const auto touch = [](const Label& a, const Label& b) {
      return a.row == b.row && a.col <= b.col + static_cast<int>(b.text.size()) &&
             b.col <= a.col + static_cast<int>(a.text.size());
    };
    int k = 1;
    for (; k < n; ++k) {
      bool ok = true;
      for (int i = 0; ok && i < n; i += k)
        for (int j = i + k; ok && j < n; j += k) ok = !touch(group[static_cast<std::size_t>(i)], group[static_cast<std::size_t>(j)]);
      if (ok) break;
    }
    // Numbers may cover grid and tick dots but neither a curve nor an axis line (a coarse
    // row may hold both the axis and its numbers). The chosen numbers move together one
    // step away from the axis when that row is clear of dots for all of them, or one or
    // two steps when that takes more of them off curves and axes (a number with no room
    // at all counts worse than one over a curve).
    const auto cost = [&](int dr, int dc, Over over) {
      int count = 0;
      for (int i = 0; i < n; i += k) {
        const Label& l = group[static_cast<std::size_t>(i)];
        if (!fits(l, l.row + dr, l.col + dc, false, over))
          count += fits(l, l.row + dr, l.col + dc, false, any_dots) ? 1 : 3;
      }
      return count;
    };
    int step = cost(0, 0, no_dots) > 0 && cost(away[0], away[1], no_dots) == 0 ? 1 : 0;
    for (int s = 1; s <= 2; ++s)
      if (cost(s * away[0], s * away[1], grid_dots) < cost(step * away[0], step * away[1], grid_dots)) step = s;
    // A number with no room where the others go may stand up to two steps nearer to or
    // further from its axis, still beside its tick.
    for (int i = 0; i < n; i += k) {
      const Label& l = group[static_cast<std::size_t>(i)];
      for (const int s : {step, 0, 1, 2}) {
        const int r = l.row + s * away[0], c = l.col + s * away[1];
        if (fits(l, r, c, false, any_dots)) {
          put(l, r, c, false);
          break;
        }
      }
    }
  }

 private:
  Cell& at(int r, int c) { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
  const Cell& at(int r, int c) const { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
  bool is_text(int r, int c) const {
    return r >= 0 && r < rows_ && c >= 0 && c < cols_ && at(r, c).kind == Cell::text;
  }
  bool is_upright_text(int r, int c) const { return is_text(r, c) && at(r, c).upright; }
  bool is_box(int r, int c) const {
    return r >= 0 && r < rows_ && c >= 0 && c < cols_ && at(r, c).kind == Cell::box;
  }

  std::vector<Cell>& cells_;
  int cols_, rows_;
  std::uint8_t background_;
  const Panels& panels_;
};

// The stroke-text runs as labels at the terminal cells their pixels fall in: numbers of
// an axis (runs of digits sharing a baseline, or a right or a left end) as groups, the
// rest one by one. Runs under the box, and blank ones, are left out.
void draw_text(const Framebuffer& fb, const Layout& L, std::uint8_t background, int cols, int rows,
               const Panels& panels, std::vector<Cell>& cells) {
  const Rect& s = L.source;
  const Rect& p = L.picture;
  const auto tx = [&](double x) { return p.x + (x - s.x) * p.w / s.w; };
  const auto ty = [&](double y) { return p.y + (y - s.y) * p.h / s.h; };

  struct Run {
    const TextRun* run;
    std::string text;  // without the blanks around it
    double x, y, w;    // where that starts on the baseline, its width
    double cx, cy;     // its middle
    bool upright, number;
    int group = -1;
  };
  std::vector<Run> runs;
  for (const auto& run : fb.text_runs()) {
    std::string t = trimmed(run.text);
    if (t.empty()) continue;
    const double a = std::fmod(std::fmod(run.angle, 360.0) + 360.0, 360.0);
    const bool upright = (a > 45 && a < 135) || (a > 225 && a < 315);
    // Blanks around the text take room when it is drawn: only what is between counts.
    const double lead = Framebuffer::stroke_text_width(
        std::string_view(run.text).substr(0, run.text.find_first_not_of(' ')), run.height);
    const double w = Framebuffer::stroke_text_width(t, run.height);
    const double rad = run.angle * 3.14159265358979323846 / 180.0;
    const double x = run.x + std::cos(rad) * lead, y = run.y - std::sin(rad) * lead;
    const double cx = x + std::cos(rad) * w / 2 - std::sin(rad) * run.height / 2;
    const double cy = y - std::sin(rad) * w / 2 - std::cos(rad) * run.height / 2;
    if (fb.role(static_cast<int>(cx), static_cast<int>(cy)) == PixelRole::cell) continue;
    runs.push_back({&run, t, x, y, w, cx, cy, upright, !upright && a == 0 && is_number(t)});
  }

  // Numbers of one axis: a shared baseline (beside a horizontal axis, centred on their
  // ticks), a shared right end (left of a vertical axis) or left end (right of one).
  std::vector<std::vector<Label>> groups;
  std::vector<std::array<int, 2>> aways;
  const auto group_by = [&](auto key, int anchor) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (!runs[i].number || runs[i].group >= 0) continue;
      std::vector<std::size_t> members{i};
      for (std::size_t j = i + 1; j < runs.size(); ++j)
        if (runs[j].number && runs[j].group < 0 && std::fabs(key(runs[j]) - key(runs[i])) < 0.5) members.push_back(j);
      if (members.size() < 2) continue;
      std::vector<Label> labels;
      for (std::size_t m : members) {
        Run& r = runs[m];
        r.group = static_cast<int>(groups.size());
        const int n = static_cast<int>(r.text.size());
        Label l{r.text, false, 0, 0, 0, r.run->colour};
        l.number = true;
        l.row = static_cast<int>(std::floor(ty(r.cy)));
        if (anchor == 0) l.col = static_cast<int>(std::floor(tx(r.cx) - n / 2.0 + 0.5));
        if (anchor > 0) l.col = static_cast<int>(std::ceil(tx(r.x + r.w) - 1e-6)) - n;
        if (anchor < 0) l.col = static_cast<int>(std::floor(tx(r.x) + 1e-6));
        l.along = anchor == 0 ? r.x : -r.y;
        labels.push_back(l);
      }
      groups.push_back(std::move(labels));
      aways.push_back(anchor == 0 ? std::array<int, 2>{1, 0} : std::array<int, 2>{0, -anchor});
    }
  };
  group_by([](const Run& r) { return r.y; }, 0);
  group_by([](const Run& r) { return r.x + r.w; }, 1);
  group_by([](const Run& r) { return r.x; }, -1);

  Placer placer(cells, cols, rows, background, panels);
  for (std::size_t i = 0; i < groups.size(); ++i) placer.place_numbers(std::move(groups[i]), aways[i]);
  for (const Run& r : runs) {
    if (r.group >= 0) continue;
    const int n = static_cast<int>(r.text.size());
    const double cx = r.cx, cy = r.cy;
    Label l{r.text, r.upright, 0, 0, 0, r.run->colour};
    // Its panel: the one it is written inside, else the nearest one.
    double nearest = 1e30;
    for (std::size_t i = 0; i < panels.pixels.size(); ++i) {
      const Rect& q = panels.pixels[i];
      const double dx = std::max({0.0, q.x - cx, cx - (q.x + q.w)}), dy = std::max({0.0, q.y - cy, cy - (q.y + q.h)});
      const double d = std::hypot(dx, dy);
      if (d == 0 && l.own < 0) l.own = static_cast<int>(i);
      if (d < nearest) nearest = d, l.home = static_cast<int>(i);
    }
    if (r.upright) {
      l.col = static_cast<int>(std::floor(tx(cx)));
      l.row = static_cast<int>(std::floor(ty(cy) - n / 2.0 + 0.5));
    } else {
      // Terminal cells are wider than most stroke characters: the characters go into
      // consecutive cells, centred where the run is centred.
      l.row = static_cast<int>(std::floor(ty(cy)));
      l.col = static_cast<int>(std::floor(tx(cx) - n / 2.0 + 0.5));
    }
    placer.place_title(l);
  }
}

// ---- colours ----

// xterm's default 16 colours: what the 16 ANSI colours look like in most terminals.
constexpr Rgb kAnsi[16] = {{0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
                           {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
                           {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                           {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

double luminance(Rgb c) {
  const auto lin = [](std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The entry of the 256-colour palette (its colour cube and grey ramp, which do not
// depend on the terminal's own 16 colours) nearest to the colour.
int nearest_256(Rgb c) {
  static constexpr int level[6] = {0, 95, 135, 175, 215, 255};
  const auto d2 = [](int r, int g, int b, Rgb c) {
    return (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
  };
  int best = 16, best_d = 1 << 30;
  for (int i = 0; i < 216; ++i) {
    const int d = d2(level[i / 36], level[i / 6 % 6], level[i % 6], c);
    if (d < best_d) best = 16 + i, best_d = d;
  }
  for (int i = 0; i < 24; ++i) {
    const int v = 8 + 10 * i;
    const int d = d2(v, v, v, c);
    if (d < best_d) best = 232 + i, best_d = d;
  }
  return best;
}

void append_colour(std::string& out, std::uint8_t vga, bool foreground, Colours colours) {
  const Rgb rgb = vga_palette()[vga & 15];
  switch (colours) {
    case Colours::direct:
      out += foreground ? "38;2;" : "48;2;";
      out += std::to_string(rgb.r) + ';' + std::to_string(rgb.g) + ';' + std::to_string(rgb.b);
      return;
    case Colours::indexed256:
      out += foreground ? "38;5;" : "48;5;";
      out += std::to_string(nearest_256(rgb));
      return;
    case Colours::ansi16: {
      const int a = ansi_colour(vga);
      out += std::to_string((foreground ? 30 : 40) + (a < 8 ? a : 60 + a - 8));
      return;
    }
  }
}

}  // namespace

// The background a character in colour fg is shown on, in the 16 ANSI colours: bg, unless
// the pair reads poorly in xterm's default colours (below 4.5:1; VGA light red on blue
// becomes pure red on blue there, 2.35:1), then black or white, whichever reads better.
std::uint8_t readable_background(std::uint8_t fg, std::uint8_t bg) {
  const Rgb f = kAnsi[ansi_colour(fg)];
  if (contrast(f, kAnsi[ansi_colour(bg)]) >= 4.5) return bg;
  return contrast(f, kAnsi[0]) >= contrast(f, kAnsi[15]) ? 0 : 15;
}

namespace {

// The whole screen as it is, unless the boxes stacked apart leave the drawing more cells
// (the screen's own rows between box and panels would stay an empty band).
Layout layout_of(const Framebuffer& fb, const std::vector<Box>& boxes, std::uint8_t background, int cols, int rows) {
  Layout L = overlay(fb, boxes, background, cols, rows);
  if (L.picture.w == 0) return apart(fb, boxes, background, cols, rows);
  if (!boxes.empty()) {
    Layout A = apart(fb, boxes, background, cols, rows);
    if (A.note.empty() && drawing_cells(A, fb, background) > 1.1 * drawing_cells(L, fb, background)) return A;
  }
  return L;
}

}  // namespace

TextPicture text_picture(const Framebuffer& fb, int cols, int rows) {
  if (cols <= 0 || rows <= 0) return {};
  const Layout L = layout_of(fb, boxes_of(fb), background_of(fb), std::min(cols, 1000), std::min(rows, 1000));
  return {L.source.x, L.source.y, L.source.w, L.source.h, L.picture.x, L.picture.y, L.picture.w, L.picture.h};
}

std::string render_text(const Framebuffer& fb, int cols, int rows, Colours colours) {
  if (cols <= 0 || rows <= 0) return {};
  cols = std::min(cols, 1000);  // the screen never needs more; a wild size costs nothing
  rows = std::min(rows, 1000);
  const std::uint8_t background = background_of(fb);
  const auto boxes = boxes_of(fb);
  const Layout L = layout_of(fb, boxes, background, cols, rows);

  // The whole terminal in the screen's background, as the whole screen is.
  Cell blank;
  blank.bg = background;
  std::vector<Cell> cells(static_cast<std::size_t>(cols) * rows, blank);
  const Panels panels = panels_on(panels_of(fb, background), L, cols, rows);

  draw_picture(fb, L, background, cols, panels, cells);
  // The box cells as themselves, in their own colours, one terminal cell each.
  for (std::size_t i = 0; i < L.box_at.size(); ++i) {
    const Box& b = boxes[i];
    for (int r = 0; r < b.rows; ++r)
      for (int c = 0; c < b.cols; ++c) {
        const unsigned char code = fb.cell_char(b.top + r, b.left + c);
        if (code == 0) continue;
        Cell& cell = cells[static_cast<std::size_t>(L.box_at[i][0] + r) * cols + L.box_at[i][1] + c];
        cell.ch = code == ' ' ? U' ' : fonts::kCp437ToUnicode[code];
        cell.fg = fb.cell_colour(b.top + r, b.left + c);
        cell.bg = fb.cell_background(b.top + r, b.left + c);
        cell.kind = Cell::box;
      }
  }
  const int text_rows = L.note.empty() ? rows : rows - 1;
  draw_text(fb, L, background, cols, text_rows, panels, cells);

  std::string out;
  out.reserve(static_cast<std::size_t>(cols) * rows * 8);
  for (int r = 0; r < rows; ++r) {
    const Cell* row = &cells[static_cast<std::size_t>(r) * cols];
    out += "\033[" + std::to_string(r + 1) + ";1H";
    int fg = -1, bg = -1;
    for (int c = 0; c < cols; ++c) {
      const Cell& cell = row[c];
      std::uint8_t b = cell.bg;
      if (colours == Colours::ansi16 && (cell.kind == Cell::text || cell.kind == Cell::box))
        b = readable_background(cell.fg, cell.bg);
      // A blank shows only its background.
      if ((cell.fg != fg && cell.ch != U' ') || b != bg) {
        out += "\033[";
        append_colour(out, cell.fg, true, colours);
        out += ';';
        append_colour(out, b, false, colours);
        out += 'm';
        fg = cell.fg;
        bg = b;
      }
      append_utf8(out, cell.ch);
    }
    out += "\033[0m";
  }
  if (!L.note.empty()) {
    out += "\033[" + std::to_string(rows) + ";1H\033[";
    append_colour(out, 15, true, colours);
    out += ';';
    append_colour(out, colours == Colours::ansi16 ? readable_background(15, background) : background, false, colours);
    out += 'm' + L.note.substr(0, static_cast<std::size_t>(cols)) + "\033[0m";
  }
  return out;
}

namespace {

class TextPresenter final : public Presenter {
 public:
  const char* name() const override { return "text"; }

  bool show_and_wait(const Framebuffer& fb, std::istream& in, std::ostream& out) override {
    out.flush();
    const Colours colours = terminal::colours_of(std::getenv("COLORTERM"), std::getenv("TERM"));
    terminal::take_over(STDIN_FILENO, STDOUT_FILENO, "\033[0m\033[?25h\033[?1049l");
    // Drawn to the terminal's size, and again whenever that size has changed.
    terminal::Size drawn{-1, -1};
    const auto draw = [&] {
      terminal::Size size;
      if (!terminal::size_of(STDOUT_FILENO, size)) {
        size.cols = kCols;
        size.rows = kRows;
      }
      if (size.cols == drawn.cols && size.rows == drawn.rows) return;
      drawn = size;
      terminal::show("\033[?1049h\033[?25l\033[0m\033[2J" + render_text(fb, size.cols, size.rows, colours));
    };
    draw();
    const bool entered = read_enter_redrawing(in, draw);
    terminal::give_back();
    return entered;
  }

  void restore() override { terminal::give_back(); }
};

}  // namespace

std::unique_ptr<Presenter> make_text() { return std::make_unique<TextPresenter>(); }

}  // namespace screen::presenters
