// The plot screen as plain memory: pixels, character cells, stroke text.
#include "screen/framebuffer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "screen/fonts/fonts.hpp"

namespace screen {

namespace {

constexpr std::uint8_t index_of(std::uint8_t colour) { return colour & 0x0F; }

// Runs a Bresenham line from (x0, y0) to (x1, y1), both ends included, calling plot
// for every pixel. The caller keeps the coordinates small enough not to overflow.
template <class Plot>
void bresenham(int x0, int y0, int x1, int y1, Plot plot) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Liang-Barsky: cuts the segment to the rectangle through the centres of the edge
// pixels. Returns false when nothing of it is on the screen.
bool clip_segment(double& x0, double& y0, double& x1, double& y1) {
  const double lo_x = 0, hi_x = kWidth - 1;
  const double lo_y = 0, hi_y = kHeight - 1;
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  const double bx = x0 + t1 * dx, by = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  x1 = bx;
  y1 = by;
  return true;
}

int to_pixel(double v, int size) {
  // The clipped coordinate lies on the screen; the pin only guards rounding.
  return std::clamp(static_cast<int>(std::lround(v)), 0, size - 1);
}

// A segment with real end points, cut to the screen and then rasterised.
template <class Plot>
void clipped_line(double ax, double ay, double bx, double by, Plot plot) {
  if (!std::isfinite(ax + ay + bx + by) || !clip_segment(ax, ay, bx, by)) return;
  bresenham(to_pixel(ax, kWidth), to_pixel(ay, kHeight), to_pixel(bx, kWidth), to_pixel(by, kHeight),
            plot);
}

const fonts::StrokeGlyph& glyph_for(char c) {
  const auto& font = fonts::stroke_font();
  const unsigned char u = static_cast<unsigned char>(c);
  const unsigned char code = (u >= 32 && u <= 126) ? u : static_cast<unsigned char>('?');
  return font.glyphs[code - 32];
}

double font_scale(double cap_height) {
  const auto& font = fonts::stroke_font();
  return cap_height / (font.baseline - font.cap_top);
}

}  // namespace

const std::array<Rgb, 16>& vga_palette() {
  static constexpr std::array<Rgb, 16> palette{{
      {0, 0, 0},        // 0 black
      {0, 0, 170},      // 1 blue
      {0, 170, 0},      // 2 green
      {0, 170, 170},    // 3 cyan
      {170, 0, 0},      // 4 red
      {170, 0, 170},    // 5 magenta
      {170, 85, 0},     // 6 brown
      {170, 170, 170},  // 7 light grey
      {85, 85, 85},     // 8 dark grey
      {85, 85, 255},    // 9 light blue
      {85, 255, 85},    // 10 light green
      {85, 255, 255},   // 11 light cyan
      {255, 85, 85},    // 12 light red
      {255, 85, 255},   // 13 light magenta
      {255, 255, 85},   // 14 yellow
      {255, 255, 255},  // 15 white
  }};
  return palette;
}

Framebuffer::Framebuffer()
    : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0),
      roles_(static_cast<std::size_t>(kWidth) * kHeight, PixelRole::plain) {}

void Framebuffer::clear(std::uint8_t colour) {
  std::fill(pixels_.begin(), pixels_.end(), index_of(colour));
  std::fill(roles_.begin(), roles_.end(), PixelRole::plain);
  cells_.fill(0);
  cell_colours_.fill(0);
  cell_backgrounds_.fill(0);
  runs_.clear();
}

// The one place where pixels are written.
void Framebuffer::set_pixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
  pixels_[static_cast<std::size_t>(y) * kWidth + x] = index_of(colour);
  roles_[static_cast<std::size_t>(y) * kWidth + x] = role_;
}

std::uint8_t Framebuffer::pixel(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
  return pixels_[static_cast<std::size_t>(y) * kWidth + x];
}

PixelRole Framebuffer::role(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return PixelRole::plain;
  return roles_[static_cast<std::size_t>(y) * kWidth + x];
}

void Framebuffer::line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const auto inside = [](int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; };
  if (inside(x0, y0) && inside(x1, y1)) {
    bresenham(x0, y0, x1, y1, [&](int x, int y) { set_pixel(x, y, colour); });
    return;
  }
  clipped_line(x0, y0, x1, y1, [&](int x, int y) { set_pixel(x, y, colour); });
}

void Framebuffer::line(double x0, double y0, double x1, double y1, std::uint8_t colour, Dash& dash) {
  if (dash.off <= 0) {
    clipped_line(x0, y0, x1, y1, [&](int x, int y) { set_pixel(x, y, colour); });
    return;
  }
  // Patterns longer than any line on the screen are cut, so that the period cannot overflow.
  const int on = std::clamp(dash.on, 1, 4096);
  const int period = on + std::min(dash.off, 4096);
  dash.phase = ((dash.phase % period) + period) % period;
  clipped_line(x0, y0, x1, y1, [&](int x, int y) {
    if (dash.phase < on) set_pixel(x, y, colour);
    dash.phase = (dash.phase + 1) % period;
  });
}

void Framebuffer::fill_rect(int x, int y, int w, int h, std::uint8_t colour) {
  if (w <= 0 || h <= 0) return;
  const long long x0 = std::max<long long>(x, 0);
  const long long y0 = std::max<long long>(y, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(x) + w, kWidth);
  const long long y1 = std::min<long long>(static_cast<long long>(y) + h, kHeight);
  for (long long yy = y0; yy < y1; ++yy)
    for (long long xx = x0; xx < x1; ++xx) set_pixel(static_cast<int>(xx), static_cast<int>(yy), colour);
}

void Framebuffer::put_cell(int row, int col, unsigned char cp437, std::uint8_t fg, std::uint8_t bg) {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
  const std::uint8_t* glyph = fonts::kCellGlyphs[cp437];
  const int top = row * kCellHeight, left = col * kCellWidth;
  const PixelRole drawing = role_;
  role_ = PixelRole::cell;
  for (int r = 0; r < kCellHeight; ++r)
    for (int c = 0; c < kCellWidth; ++c)
      set_pixel(left + c, top + r, (glyph[r] & (0x80 >> c)) ? fg : bg);
  role_ = drawing;
  const std::size_t i = static_cast<std::size_t>(row) * kCols + col;
  cells_[i] = cp437;
  cell_colours_[i] = index_of(fg);
  cell_backgrounds_[i] = index_of(bg);
}

unsigned char Framebuffer::cell_char(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
  return cells_[static_cast<std::size_t>(row) * kCols + col];
}

std::uint8_t Framebuffer::cell_colour(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
  return cell_colours_[static_cast<std::size_t>(row) * kCols + col];
}

std::uint8_t Framebuffer::cell_background(int row, int col) const {
  if (row < 0 || row >= kRows || col < 0 || col >= kCols) return 0;
  return cell_backgrounds_[static_cast<std::size_t>(row) * kCols + col];
}

double Framebuffer::stroke_height(double height) {
  // NaN compares false, so it is raised to the minimum as well.
  return height >= kMinStrokeHeight ? height : kMinStrokeHeight;
}

double Framebuffer::stroke_text_width(std::string_view text, double height) {
  const double s = font_scale(stroke_height(height));
  double units = 0;
  for (char c : text) {
    const auto& g = glyph_for(c);
    units += g.right - g.left;
  }
  return units * s;
}

void Framebuffer::stroke_text(double x, double y, double height, double angle, std::string_view text,
                              std::uint8_t colour) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(angle)) return;
  const double h = stroke_height(height);
  runs_.push_back(TextRun{std::string(text), x, y, h, angle, index_of(colour)});

  const auto& font = fonts::stroke_font();
  const double s = font_scale(h);
  const double rad = angle * std::numbers::pi / 180.0;
  const double ca = std::cos(rad), sa = std::sin(rad);
  // Glyph point (u along the baseline, v up from it) to screen pixels, y down.
  const auto to_screen = [&](double u, double v, double& px, double& py) {
    px = x + u * ca - v * sa;
    py = y - (u * sa + v * ca);
  };

  const PixelRole drawing = role_;
  role_ = PixelRole::text;
  double pen = 0;  // advance along the baseline, in font units
  for (char c : text) {
    const auto& g = glyph_for(c);
    bool down = false;
    double lx = 0, ly = 0;
    for (int i = 0; i < g.count; ++i) {
      const auto& p = font.points[g.start + i];
      if (p.x == fonts::kPenUp) {
        down = false;
        continue;
      }
      double px, py;
      to_screen((pen + p.x - g.left) * s, (font.baseline - p.y) * s, px, py);
      if (down) clipped_line(lx, ly, px, py, [&](int xx, int yy) { set_pixel(xx, yy, colour); });
      lx = px;
      ly = py;
      down = true;
    }
    pen += g.right - g.left;
  }
  role_ = drawing;
}

}  // namespace screen
