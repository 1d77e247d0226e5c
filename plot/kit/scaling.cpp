#include "plot/kit/scaling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "screen/framebuffer.hpp"

namespace kit {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

int max_divisions(float length, double pixels_per_inch, bool vertical) {
  if (!(length > 0) || !std::isfinite(length)) return 2;
  // (The small allowance keeps a length of whole divisions, 2.0 / 0.4f, at 5.)
  double d = std::floor(static_cast<double>(length) / (vertical ? kMinDivisionDown : kMinDivision) + 1e-6);
  if (vertical && pixels_per_inch > 0) {
    // As many divisions as hold a number's height and the gap, up to kShortAxisDivisions.
    const double fit = std::floor(length * pixels_per_inch / (kNumberHeight * pixels_per_inch + kNumberGap));
    d = std::max(d, std::min(fit, static_cast<double>(kShortAxisDivisions)));
  }
  return static_cast<int>(std::clamp(d, 2.0, 50.0));
}

// Powers of ten written out in full within this range of exponents, as 1E<k> outside.
constexpr int kPlainPowerLow = -3;
constexpr int kPlainPowerHigh = 4;

int widest_number(float start, const AxisScale& s) {
  std::size_t w = 0;
  const int n = std::max(1, std::abs(s.ndiv));
  for (int i = 0; i <= n; ++i) w = std::max(w, axis_number(division_value(start, s, i), s).size());
  return static_cast<int>(w);
}

void log_scale(const float* data, int n, float length, float& start, float& end, AxisScale& s) {
  float lo = kInf, hi = -kInf;
  for (int i = 0; i < n; ++i) {
    const float v = data[i];
    if (std::isfinite(v) && v > 0) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (lo == kInf) {
    lo = 1;
    hi = 10;
  }
  int e0 = static_cast<int>(std::floor(std::log10(static_cast<double>(lo)) + 1e-9));
  int e1 = static_cast<int>(std::ceil(std::log10(static_cast<double>(hi)) - 1e-9));
  while (static_cast<float>(std::pow(10.0, e0)) > lo) --e0;
  while (static_cast<float>(std::pow(10.0, e1)) < hi) ++e1;
  if (e1 <= e0) e1 = e0 + 1;
  start = static_cast<float>(std::pow(10.0, e0));
  end = static_cast<float>(std::pow(10.0, e1));
  s.step = 1;
  s.ndiv = e1 - e0;
  s.div_length = length / static_cast<float>(s.ndiv);
  s.nsub = 9;
  s.decimals = -1;
  s.digits = widest_number(start, s);
}

// One candidate step for linear data lo..hi: limits k0·step and k1·step.
struct Candidate {
  double step = 0, k0 = 0, k1 = 0;
  int ndiv() const { return static_cast<int>(k1 - k0); }
};

// Limits on whole multiples of step around dlo..dhi that enclose the data lo..hi as 32-bit
// reals, except a value beyond a limit by no more than the tolerance (a fraction of a
// division).
Candidate candidate(double step, double dlo, double dhi, float lo, float hi, double tolerance) {
  Candidate c;
  c.step = step;
  const double slack = tolerance * step;
  c.k0 = std::floor(dlo / step + tolerance);
  c.k1 = std::ceil(dhi / step - tolerance);
  while (static_cast<float>(c.k0 * step) > lo + slack) c.k0 -= 1;
  while (static_cast<float>(c.k1 * step) < hi - slack) c.k1 += 1;
  if (c.k1 <= c.k0) c.k1 = c.k0 + 1;
  return c;
}

// The scale of a candidate on an axis of the given length.
void set_linear(const Candidate& c, float length, float& start, float& end, AxisScale& s) {
  start = static_cast<float>(c.k0 * c.step);
  end = static_cast<float>(c.k1 * c.step);
  if (start == 0) start = 0;  // no negative zero
  if (end == 0) end = 0;
  s = AxisScale{};
  s.step = static_cast<float>(c.step);
  s.ndiv = c.ndiv();
  s.div_length = length / static_cast<float>(s.ndiv);
  const double mantissa = c.step / std::pow(10.0, std::floor(std::log10(c.step) + 1e-9));
  s.nsub = std::fabs(mantissa - 2) < 1e-6 ? 2 : 5;
  s.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(c.step) + 1e-9)));
  s.digits = widest_number(start, s);
}

// The widest number of the scale, in pixels at that many pixels per inch.
double widest_pixels(float start, const AxisScale& s, double pixels_per_inch) {
  double w = 0;
  for (int i = 0; i <= s.ndiv; ++i) {
    w = std::max(w, number_pixels(axis_number(division_value(start, s, i), s), pixels_per_inch));
  }
  return w;
}

}  // namespace

double number_pixels(const std::string& number, double pixels_per_inch) {
  return screen::Framebuffer::stroke_text_width(number, kNumberHeight * pixels_per_inch);
}

void nice_scale(const float* data, int n, float length, int log, float& start, float& end,
                AxisScale& s, double pixels_per_inch, bool vertical) {
  s = AxisScale{};
  if (data == nullptr) n = 0;
  if (log != 0) {
    log_scale(data, n, length, start, end, s);
    return;
  }
  float lo = kInf, hi = -kInf;
  for (int i = 0; i < n; ++i) {
    const float v = data[i];
    if (std::isfinite(v)) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  if (lo == kInf) {
    lo = 0;
    hi = 1;
  }
  // One value: an axis a tenth of it wide on either side (or -1 to 1 around zero).
  double dlo = lo, dhi = hi;
  if (dhi == dlo) {
    const double d = dlo == 0 ? 1.0 : std::fabs(dlo) * 0.1;
    dlo -= d;
    dhi += d;
  }
  const double range = dhi - dlo;
  const int maxdiv = max_divisions(length, pixels_per_inch, vertical);
  // From a tenth of the finest step the division count allows up to steps longer than
  // the whole range: every candidate that can fit.
  const int e0 = static_cast<int>(std::floor(std::log10(range / maxdiv))) - 1;
  static constexpr double kMantissa[] = {1, 2, 5};
  Candidate best, best_unlabelled;
  double best_fill = -1, best_unlabelled_fill = -1;
  // The better of two candidates: the range filled best (one division only when no step
  // gives two or more), more divisions on a tie.
  const auto better = [](const Candidate& c, double fill, const Candidate& than, double than_fill) {
    return fill > than_fill + 1e-9 || (fill > than_fill - 1e-9 && c.ndiv() > than.ndiv());
  };
  for (int e = e0; e <= e0 + 4; ++e) {
    for (double m : kMantissa) {
      const double step = e >= 0 ? m * std::pow(10.0, e) : m / std::pow(10.0, -e);
      Candidate c = candidate(step, dlo, dhi, lo, hi, kRoundoff);
      if (pixels_per_inch > 0) {
        // On the screen, less than half a pixel beyond a limit is roundoff as well (up to
        // kMaxRoundoff of a division), the pixels of a division counted for the fewest
        // divisions the step can give.
        const Candidate fewest = candidate(step, dlo, dhi, lo, hi, kMaxRoundoff);
        const double division_pixels = length / fewest.ndiv() * pixels_per_inch;
        const double tolerance = std::min(kMaxRoundoff, 0.5 / division_pixels);
        if (division_pixels > 0 && tolerance > kRoundoff) {
          c = candidate(step, dlo, dhi, lo, hi, tolerance);
        }
      }
      if (c.ndiv() > maxdiv) continue;
      const double fill = range / (c.ndiv() * step) + (c.ndiv() >= 2 ? 1.0 : 0.0);
      if (better(c, fill, best_unlabelled, best_unlabelled_fill)) {
        best_unlabelled = c;
        best_unlabelled_fill = fill;
      }
      if (pixels_per_inch > 0) {
        set_linear(c, length, start, end, s);
        const double room = static_cast<double>(s.div_length) * pixels_per_inch;
        const double need = vertical ? kNumberHeight * pixels_per_inch : widest_pixels(start, s, pixels_per_inch);
        if (need + kNumberGap > room) continue;
      }
      if (better(c, fill, best, best_fill)) {
        best = c;
        best_fill = fill;
      }
    }
  }
  // Numbers too wide for every step: the best step all the same (the axis then writes the
  // numbers of every few divisions).
  set_linear(best_fill >= 0 ? best : best_unlabelled, length, start, end, s);
}

double division_value(float start, const AxisScale& s, int i) {
  if (s.decimals < 0) return static_cast<double>(start) * std::pow(10.0, i);
  return static_cast<double>(start) + static_cast<double>(i) * s.step;
}

std::string axis_number(double value, const AxisScale& s) {
  char buf[48];
  if (!std::isfinite(value)) return "?";
  if (s.decimals < 0) {
    if (!(value > 0)) return "0";
    const int k = static_cast<int>(std::lround(std::log10(value)));
    if (k >= kPlainPowerLow && k <= kPlainPowerHigh) {
      std::snprintf(buf, sizeof buf, "%.*f", std::max(0, -k), std::pow(10.0, k));
    } else {
      std::snprintf(buf, sizeof buf, "1E%d", k);
    }
    return buf;
  }
  const double scale = std::fabs(s.step) > 0 ? std::fabs(s.step) : 1.0;
  if (std::fabs(value) < scale * 1e-6) value = 0;  // a division at zero shows "0"
  if (std::fabs(value) >= 1e7 || s.decimals > 6) {
    std::snprintf(buf, sizeof buf, "%.3G", value);
  } else {
    std::snprintf(buf, sizeof buf, "%.*f", s.decimals, value);
  }
  return buf;
}

}  // namespace kit
