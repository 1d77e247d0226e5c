#include "plot/kit/scaling.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kit {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

int max_divisions(float length) {
  if (!(length > 0) || !std::isfinite(length)) return 2;
  const double d = std::floor(static_cast<double>(length) / kMinDivision);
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

}  // namespace

void nice_scale(const float* data, int n, float length, int log, float& start, float& end,
                AxisScale& s) {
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
  double dlo = lo, dhi = hi;
  if (dhi == dlo) {
    const double d = dlo == 0 ? 1.0 : std::fabs(dlo) * 0.1;
    dlo -= d;
    dhi += d;
  }
  const int maxdiv = max_divisions(length);
  const double raw = (dhi - dlo) / maxdiv;
  int e = static_cast<int>(std::floor(std::log10(raw))) - 1;
  static constexpr double kMantissa[] = {1, 2, 5};
  for (;; ++e) {
    for (double m : kMantissa) {
      const double step = m * std::pow(10.0, e);
      double k0 = std::floor(dlo / step + 1e-6);
      double k1 = std::ceil(dhi / step - 1e-6);
      // The limits as 32-bit reals must still enclose the data.
      while (static_cast<float>(k0 * step) > lo) k0 -= 1;
      while (static_cast<float>(k1 * step) < hi) k1 += 1;
      const double nd = k1 - k0;
      if (nd > maxdiv) continue;
      start = static_cast<float>(k0 * step);
      end = static_cast<float>(k1 * step);
      if (start == 0) start = 0;  // no negative zero
      if (end == 0) end = 0;
      s.step = static_cast<float>(step);
      s.ndiv = static_cast<int>(nd);
      s.div_length = length / static_cast<float>(s.ndiv);
      s.nsub = m == 2 ? 2 : 5;
      s.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
      s.digits = widest_number(start, s);
      return;
    }
  }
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
