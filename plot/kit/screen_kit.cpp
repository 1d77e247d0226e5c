#include "plot/kit/screen_kit.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "plot/kit/scaling.hpp"

namespace kit {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

std::uint8_t colour_index(int colour) { return static_cast<std::uint8_t>(((colour % 16) + 16) % 16); }

// Pixel of a continuous coordinate (a marker centre); far-off values are pinned well
// outside the screen, without integer overflow.
int pixel_of(double v) {
  if (!std::isfinite(v)) return -100000;
  return static_cast<int>(std::floor(std::clamp(v, -100000.0, 100000.0)));
}

// The magnitude of a count of divisions or grid lines, at most 1000 (no overflow for any
// int a caller passes).
int bounded_count(int n) { return n < -1000 || n > 1000 ? 1000 : std::abs(n); }

// Marker shapes as strokes in a square of half-size 1 (x right, y up); each stroke is a
// polyline ended by a point with x = kEnd.
constexpr float kEnd = 9;
struct Shape {
  float p[24][2];
};
// clang-format off
constexpr Shape kShapes[16] = {
  {{{-1,-1},{1,-1},{1,1},{-1,1},{-1,-1},{kEnd,0}}},                                   // 16 square
  {{{-0.4f,-1},{0.4f,-1},{1,-0.4f},{1,0.4f},{0.4f,1},{-0.4f,1},{-1,0.4f},{-1,-0.4f},
    {-0.4f,-1},{kEnd,0}}},                                                           // 17 circle
  {{{-1,-1},{1,-1},{0,1},{-1,-1},{kEnd,0}}},                                          // 18 triangle up
  {{{-1,0},{1,0},{kEnd,0},{0,-1},{0,1},{kEnd,0}}},                                    // 19 plus
  {{{-1,-1},{1,1},{kEnd,0},{-1,1},{1,-1},{kEnd,0}}},                                  // 20 cross
  {{{0,-1},{1,0},{0,1},{-1,0},{0,-1},{kEnd,0}}},                                      // 21 diamond
  {{{-1,1},{1,1},{0,-1},{-1,1},{kEnd,0}}},                                            // 22 triangle down
  {{{-1,0},{1,0},{kEnd,0},{0,-1},{0,1},{kEnd,0},{-1,-1},{1,1},{kEnd,0},{-1,1},{1,-1},
    {kEnd,0}}},                                                                      // 23 asterisk
  {{{-1,1},{1,1},{-1,-1},{1,-1},{-1,1},{kEnd,0}}},                                    // 24 hourglass
  {{{-1,-1},{-1,1},{1,-1},{1,1},{-1,-1},{kEnd,0}}},                                   // 25 bow tie
  {{{-1,-1},{1,-1},{1,1},{-1,1},{-1,-1},{1,1},{kEnd,0},{-1,1},{1,-1},{kEnd,0}}},      // 26 boxed cross
  {{{0,-1},{1,0},{0,1},{-1,0},{0,-1},{0,1},{kEnd,0},{-1,0},{1,0},{kEnd,0}}},          // 27 diamond plus
  {{{-1,1},{0,0},{1,1},{kEnd,0},{0,0},{0,-1},{kEnd,0}}},                              // 28 Y
  {{{0,-1},{0,1},{kEnd,0},{-1,0},{0,1},{1,0},{kEnd,0}}},                              // 29 arrow up
  {{{-1,-0.5f},{1,-0.5f},{0,1},{-1,-0.5f},{kEnd,0},{-1,0.5f},{1,0.5f},{0,-1},
    {-1,0.5f},{kEnd,0}}},                                                            // 30 star
  {{{-1,-1},{1,-1},{1,1},{-1,1},{-1,-1},{kEnd,0},{-1,0},{1,0},{kEnd,0},{0,-1},{0,1},
    {kEnd,0}}},                                                                      // 31 boxed plus
};
// At 3 pixels across the strokes round onto each other; sixteen distinct 3x3 patterns
// stand for the shapes there (rows from the top).
constexpr const char* kSmallShapes[16][3] = {
  {"###", "#.#", "###"},  // 16 square
  {".#.", "#.#", ".#."},  // 17 circle
  {".#.", "#.#", "###"},  // 18 triangle up
  {".#.", "###", ".#."},  // 19 plus
  {"#.#", ".#.", "#.#"},  // 20 cross
  {"###", "###", "###"},  // 21 diamond
  {"###", "#.#", ".#."},  // 22 triangle down
  {"#.#", "###", "#.#"},  // 23 asterisk
  {"###", ".#.", "###"},  // 24 hourglass
  {"#.#", "#.#", "#.#"},  // 25 bow tie
  {"#.#", "###", "###"},  // 26 boxed cross
  {".#.", "###", "#.#"},  // 27 diamond plus
  {"#.#", ".#.", ".#."},  // 28 Y
  {"###", ".#.", ".#."},  // 29 arrow up
  {"#.#", ".#.", "###"},  // 30 star
  {"###", "###", "#.#"},  // 31 boxed plus
};
// clang-format on

}  // namespace

ScreenKit::ScreenKit(screen::Framebuffer& fb, screen::Presenter& presenter, std::istream& in,
                     std::ostream& out)
    : fb_(fb), presenter_(presenter), in_(in), out_(out) {}

void ScreenKit::to_pixels(double x, double y, double& px, double& py) const {
  const double xd = xoffset_ + xscale_ * (x * cos_ - y * sin_);
  const double yd = yoffset_ + yscale_ * (x * sin_ + y * cos_);
  px = (xd - kDeviceLeft) * kPixelsPerInchX;
  py = screen::kHeight - (yd - kDeviceBottom) * kPixelsPerInchY;
}

double ScreenKit::text_scale() const { return std::fabs(yscale_ * kPixelsPerInchY); }

double ScreenKit::x_scale() const { return std::fabs(xscale_ * kPixelsPerInchX); }

double ScreenKit::text_pixels(float height) const {
  const double h = std::fabs(static_cast<double>(height)) * text_scale();
  return std::isfinite(h) ? std::max(kMinTextPixels, h) : kMinTextPixels;
}

// ---- Set-up ----

void ScreenKit::open(std::string_view, int, std::string_view, int, std::string_view, int,
                     int& ierr) {
  rotation_ = 0;
  cos_ = 1;
  sin_ = 0;
  xscale_ = yscale_ = 1;
  xoffset_ = yoffset_ = 0;
  pen_ = 15;
  background_ = 0;
  fb_.clear(background_);
  presenter_.open(fb_);
  ierr = 0;
}

void ScreenKit::page(float rotation, float xscale, float yscale, float xoffset, float yoffset) {
  rotation_ = rotation;
  cos_ = std::cos(rotation * kDegree);
  sin_ = std::sin(rotation * kDegree);
  xscale_ = xscale;
  yscale_ = yscale;
  xoffset_ = xoffset;
  yoffset_ = yoffset;
}

void ScreenKit::background(int colour) {
  background_ = colour_index(colour);
  fb_.clear(background_);
}

void ScreenKit::pen(int colour) { pen_ = colour_index(colour); }

void ScreenKit::scale(const float* data, int n, float length, int log, float& start, float& end,
                      AxisScale& s, bool vertical) {
  // The numbers must fit their divisions: across a horizontal axis measured at the smaller
  // scale; up a vertical one only their height counts, at the vertical scale.
  nice_scale(data, n, length, log, start, end, s, vertical ? text_scale() : std::min(text_scale(), x_scale()),
             vertical);
}

// ---- Lines ----

void ScreenKit::pixel_line(double ax, double ay, double bx, double by, int on, int off,
                           int& phase) {
  // The framebuffer cuts the segment to the screen (it may reach far outside).
  screen::Dash dash{on, off, phase};
  fb_.line(ax, ay, bx, by, pen_, dash);
  phase = dash.phase;
}

void ScreenKit::page_line(double x0, double y0, double x1, double y1, int on, int off,
                          int& phase) {
  double ax, ay, bx, by;
  to_pixels(x0, y0, ax, ay);
  to_pixels(x1, y1, bx, by);
  pixel_line(ax, ay, bx, by, on, off, phase);
}

void ScreenKit::draw_marker(int code, int cx, int cy, int half) {
  if (code < 16 || code > 31) return;  // the blank marker and other codes draw nothing
  if (half <= 1) {
    const auto& rows = kSmallShapes[code - 16];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (rows[r][c] == '#') fb_.set_pixel(cx + c - 1, cy + r - 1, pen_);
    return;
  }
  const Shape& shape = kShapes[code - 16];
  bool have = false;
  int px = 0, py = 0;
  for (const auto& p : shape.p) {
    if (p[0] == kEnd) {
      if (!have) break;  // two ends in a row: the shape is complete
      have = false;
      continue;
    }
    const int x = cx + static_cast<int>(std::lround(p[0] * half));
    const int y = cy - static_cast<int>(std::lround(p[1] * half));
    if (have) fb_.line(px, py, x, y, pen_);
    px = x;
    py = y;
    have = true;
  }
}

int ScreenKit::marker_half(int at_most, int least_spacing) {
  if (least_spacing <= 0) return std::max(1, at_most);  // no two points apart
  return std::clamp((least_spacing - 2) / 2, 1, std::max(1, at_most));
}

// ---- Axes and grid ----

void ScreenKit::axis(float x, float y, std::string_view title, int ntitle, float length,
                     float angle, float title_height, float number_height, int log, float start,
                     float end, const AxisScale& s) {
  const double a = angle * kDegree;
  const double ux = std::cos(a), uy = std::sin(a);  // along the axis, page
  const bool ccw = ntitle < 0 || s.ndiv < 0;
  // Normal towards the ticks and numbers, in pixel space (y down).
  double ox, oy, nx, ny;
  to_pixels(x, y, ox, oy);
  {
    const double sx = ccw ? -uy : uy, sy = ccw ? ux : -ux;  // page normal
    double tx, ty;
    to_pixels(x + sx, y + sy, tx, ty);
    const double d = std::hypot(tx - ox, ty - oy);
    nx = d > 0 ? (tx - ox) / d : 0;
    ny = d > 0 ? (ty - oy) / d : 1;
  }
  int phase = 0;
  page_line(x, y, x + length * ux, y + length * uy, 1, 0, phase);

  // Positions along the axis (inches from the origin) and their values.
  const int ndiv = bounded_count(s.ndiv);
  const auto at = [&](double d, double& px, double& py) {
    to_pixels(x + d * ux, y + d * uy, px, py);
  };
  const auto tick = [&](double d, int len) {
    double px, py;
    at(d, px, py);
    pixel_line(std::floor(px), std::floor(py), std::floor(px) + nx * len, std::floor(py) + ny * len,
               1, 0, phase);
  };
  struct Mark {
    double d, value;
  };
  Mark marks[1001];
  int nmarks = 0;
  if (ndiv == 0) {
    marks[nmarks++] = {0.0, start};
    marks[nmarks++] = {static_cast<double>(length), end};
  } else {
    for (int i = 0; i <= ndiv; ++i) {
      const double d = i * static_cast<double>(s.div_length);
      if (std::fabs(d) > std::fabs(length) * 1.0001 + 1e-6) break;
      marks[nmarks++] = {d, division_value(start, s, i)};
    }
  }
  for (int i = 0; i < nmarks; ++i) tick(marks[i].d, kTick);
  if (ndiv > 0 && s.nsub > 1) {
    const int nsub = std::min(s.nsub, 100);
    for (int i = 0; i + 1 < nmarks; ++i) {
      for (int k = 1; k < nsub; ++k) {
        const double f = log != 0 ? std::log10(k + 1.0) : static_cast<double>(k) / nsub;
        if (log != 0 && k + 1 > 9) break;
        tick(marks[i].d + f * s.div_length, kMinorTick);
      }
    }
  }

  // Numbers: centred on their tick beside a horizontal axis, beside a vertical one
  // centred on it and flush towards the axis.
  const double hn = text_pixels(number_height);
  double widest = 0;
  for (int i = 0; i < nmarks; ++i) {
    widest = std::max(widest, screen::Framebuffer::stroke_text_width(axis_number(marks[i].value, s), hn));
  }
  const bool beside_horizontal = std::fabs(ny) >= std::fabs(nx);
  // Label every k-th division when the numbers would touch.
  int every = 1;
  if (nmarks > 1) {
    double p0x, p0y, p1x, p1y;
    at(marks[0].d, p0x, p0y);
    at(marks[1].d, p1x, p1y);
    const double pitch = std::hypot(p1x - p0x, p1y - p0y);
    const double need = (beside_horizontal ? widest : hn) + 4;
    // At most every nmarks-th: on a panel of almost no width the ratio overflows an int.
    if (pitch > 0 && need > pitch) {
      every = static_cast<int>(std::ceil(std::min(need / pitch, static_cast<double>(nmarks))));
    }
  }
  const double reach = kTick + kGap;
  for (int i = 0; i < nmarks; i += every) {
    const std::string label = axis_number(marks[i].value, s);
    const double w = screen::Framebuffer::stroke_text_width(label, hn);
    double px, py;
    at(marks[i].d, px, py);
    const double ax = px + nx * reach, ay = py + ny * reach;
    double bx, by;  // start of the baseline
    if (beside_horizontal) {
      bx = ax - w / 2;
      by = ny > 0 ? ay + hn : ay;
    } else {
      bx = nx < 0 ? ax - w : ax;
      by = ay + hn / 2;
    }
    fb_.stroke_text(bx, by, hn, 0.0, label, pen_);
  }

  // The title, centred along the axis beyond the numbers, at the axis angle.
  const long long want = ntitle < 0 ? -static_cast<long long>(ntitle) : ntitle;
  const int nt = static_cast<int>(std::min(want, static_cast<long long>(title.size())));
  if (nt > 0) {
    const std::string_view t = title.substr(0, static_cast<std::size_t>(nt));
    const double ht = text_pixels(title_height);
    const double across = std::fabs(nx) * widest + std::fabs(ny) * hn;
    const double dist = reach + across + kGap + (ccw ? 0.0 : ht);
    double mx, my;
    at(length / 2.0, mx, my);
    const double wt = screen::Framebuffer::stroke_text_width(t, ht);
    const double screen_angle = angle + rotation_;
    const double dx = std::cos(screen_angle * kDegree), dy = -std::sin(screen_angle * kDegree);
    fb_.stroke_text(mx + nx * dist - dx * wt / 2, my + ny * dist - dy * wt / 2, ht, screen_angle,
                    t, pen_);
  }
}

void ScreenKit::grid(float x, float y, float xlength, float xdiv_length, int nxdiv, int xminor,
                     float ylength, float ydiv_length, int nydiv, int yminor, float rotation,
                     int type, int style) {
  const bool xlog = type == 1 || type == 3;
  const bool ylog = type == 2 || type == 3;
  const bool x_major = style / 1000 % 10 != 0, x_minor = style / 100 % 10 != 0;
  const bool y_major = style / 10 % 10 != 0, y_minor = style % 10 != 0;
  const double c = std::cos(rotation * kDegree), sn = std::sin(rotation * kDegree);
  // A grid line from (u0, v0) to (u1, v1) in the grid's own frame.
  const auto line = [&](double u0, double v0, double u1, double v1, int off) {
    int phase = 0;
    page_line(x + u0 * c - v0 * sn, y + u0 * sn + v0 * c, x + u1 * c - v1 * sn,
              y + u1 * sn + v1 * c, 1, off, phase);
  };
  // Offsets of the minor lines inside one division (fractions of it).
  const auto minor_fraction = [](bool log, int count, int k) {
    return log ? std::log10(k + 1.0) : static_cast<double>(k) / (count + 1);
  };
  const auto lines = [&](bool vertical, double div, int n, int minor, bool log, bool major_on,
                         bool minor_on) {
    n = bounded_count(n);
    const double span = vertical ? ylength : xlength;
    for (int i = 0; i <= n; ++i) {
      const double d = i * div;
      if (major_on) {
        vertical ? line(d, 0, d, span, 2) : line(0, d, span, d, 2);
      }
      if (minor_on && i < n) {
        const int count = log ? (minor > 0 ? 8 : 0) : std::min(std::max(minor, 0), 100);
        for (int k = 1; k <= count; ++k) {
          const double e = d + minor_fraction(log, count, k) * div;
          vertical ? line(e, 0, e, span, 4) : line(0, e, span, e, 4);
        }
      }
    }
  };
  lines(true, xdiv_length, nxdiv, xminor, xlog, x_major, x_minor);
  lines(false, ydiv_length, nydiv, yminor, ylog, y_major, y_minor);
}

// ---- Curves ----

void ScreenKit::curve_pixel(const CurvePanel& p, float xv, float yv, double& px,
                            double& py) const {
  const bool xlog = (p.type == 1 || p.type == 3) && p.xmin > 0 && p.xmax > 0;
  const bool ylog = (p.type == 2 || p.type == 3) && p.ymin > 0 && p.ymax > 0;
  // Fraction of the axis for a value, clamped to the panel.
  const auto fraction = [](double v, double lo, double hi, bool log) {
    if (log) {
      v = v > 0 ? std::log10(v) : -HUGE_VAL;
      lo = std::log10(lo);
      hi = std::log10(hi);
    }
    const double f = hi != lo ? (v - lo) / (hi - lo) : 0.0;
    if (!(f >= 0)) return 0.0;  // below, or not a number
    return std::min(f, 1.0);
  };
  const double u = p.x0 + fraction(xv, p.xmin, p.xmax, xlog) * p.xlength;
  const double v = p.y0 + fraction(yv, p.ymin, p.ymax, ylog) * p.ylength;
  double fx, fy;
  to_pixels(u, v, fx, fy);
  px = std::floor(fx);
  py = std::floor(fy);
}

int ScreenKit::curve_marker_half(const CurvePanel& p, const float* x, const float* y, int n,
                                 float marker_height) const {
  // The marker height gives markers of at least 7 pixels; where neighbouring points lie
  // closer, the markers shrink (down to 3 pixels) so that they stay apart.
  const double size = std::fabs(static_cast<double>(marker_height)) * text_scale();
  const int half =
      std::isfinite(size) ? std::clamp(static_cast<int>(std::lround(size / 2)), 3, 40) : 3;
  int least = 0;
  double px = 0, py = 0;
  for (int i = 0; i < n; ++i) {
    double qx, qy;
    curve_pixel(p, x[i], y[i], qx, qy);
    const double d = std::max(std::fabs(qx - px), std::fabs(qy - py));
    if (i > 0 && d >= 4 && (least == 0 || d < least)) least = static_cast<int>(std::min(d, 1000.0));
    px = qx;
    py = qy;
  }
  return marker_half(half, least);
}

void ScreenKit::curve(const float* x, const float* y, int n, int type, int mode, int marker,
                      float marker_height, float x0, float y0, float xlength, float ylength,
                      float xmin, float xmax, float ymin, float ymax) {
  if (x == nullptr || y == nullptr || n <= 0) return;
  if (n == 1 && mode != 5) return;
  const CurvePanel panel{type, x0, y0, xlength, ylength, xmin, xmax, ymin, ymax};
  const bool draw_line = mode != 5;
  const int on = mode == 2 ? 6 : mode == 3 ? 2 : 1;
  const int off = mode == 2 ? 4 : mode == 3 ? 3 : 0;
  const bool markers = mode == 4 || mode == 5;
  const int half = markers ? curve_marker_half(panel, x, y, n, marker_height) : 0;
  // Curve pixels are marked, so that a coarse presenter can let them win over the grid.
  fb_.set_role(screen::PixelRole::curve);
  int phase = 0;
  double px = 0, py = 0;
  curve_pixel(panel, x[0], y[0], px, py);
  if (markers) draw_marker(marker, pixel_of(px), pixel_of(py), half);
  for (int i = 1; i < n; ++i) {
    double qx, qy;
    curve_pixel(panel, x[i], y[i], qx, qy);
    if (draw_line) pixel_line(px, py, qx, qy, on, off, phase);
    if (markers) draw_marker(marker, pixel_of(qx), pixel_of(qy), half);
    px = qx;
    py = qy;
  }
  fb_.set_role(screen::PixelRole::plain);
}

// ---- Text ----

float ScreenKit::measure(std::string_view text, float height, int justify) {
  const double w = screen::Framebuffer::stroke_text_width(text, text_pixels(height)) / x_scale();
  const double f = justify == 2 ? 0.5 : justify == 3 ? 1.0 : 0.0;
  const float offset = std::isfinite(w) ? static_cast<float>(w * f) : 0.0f;
  measured_.assign(text);
  measured_height_ = height;
  measured_offset_ = offset;
  measured_fraction_ = f;
  have_measured_ = true;
  return offset;
}

void ScreenKit::text(std::string_view text, float height, float angle, float x, float y) {
  double px, py;
  to_pixels(x, y, px, py);
  const double h = text_pixels(height);
  const double screen_angle = angle + rotation_;
  // The offset of the text just measured was taken back along the text's direction in
  // inches of the page's x axis; at an angle an inch has other pixels, so the text is
  // placed from the point the caller justified it at, by its width in pixels.
  if (have_measured_ && angle != 0 && measured_height_ == height && measured_ == text) {
    const double a = angle * kDegree;
    double ax, ay;
    to_pixels(x + measured_offset_ * std::cos(a), y + measured_offset_ * std::sin(a), ax, ay);
    const double back = measured_fraction_ * screen::Framebuffer::stroke_text_width(text, h);
    px = ax - back * std::cos(screen_angle * kDegree);
    py = ay + back * std::sin(screen_angle * kDegree);
  }
  have_measured_ = false;
  fb_.stroke_text(px, py, h, screen_angle, text, pen_);
}

void ScreenKit::put_char(int row, int col, unsigned char code) {
  fb_.put_cell(row, col, code, pen_, background_);
}

void ScreenKit::close(int& status1, int& status2) {
  status1 = presenter_.show_and_wait(fb_, in_, out_) ? 0 : kInputEnded;
  status2 = 0;
}

}  // namespace kit
