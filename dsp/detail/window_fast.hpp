// The weights qvwndo(iwindo, N, k) for a run of k, fast and with the same values.
//
// qvwndo forms the cosine windows (types 4 to 6) in long double and rounds once to float.
// Here the same expression is formed in double with a vectorised cosine: the double value
// is within 2^-48 of the long-double one (the angle, rounded twice, is within 2^-52
// relative; the cosine kernel within 1 ulp; the constants are the same float values).
// Rounded to float it therefore gives qvwndo's weight unless it lies within 2^-48 of a
// point halfway between two floats; such rare weights (and the other window types, which
// are cheap) come from qvwndo itself.
#pragma once

#include <qvdsp/qv.hpp>

#include <cmath>

#include "fft_sincos.hpp"
#include "pi.hpp"

namespace qv::detail {

namespace wnd {

using simd::v2d;
using simd::v2l;

// cos(t) for 0 <= t < 16 in double, within about 1 ulp: t = n*pi/2 + r with |r| <= pi/4,
// then the sine or cosine kernel of r by the quadrant n mod 4.
QV_AI v2d cos_lanes(v2d t) noexcept {
  using namespace simd;
  const v2d magic = v2d{} + 0x1.8p52;
  const v2d tm = t * 0x1.45f306dc9c883p-1 + magic;  // n = t*2/pi rounded, in the low bits
  const v2d fn = tm - magic;
  constexpr double p1 = 1.57079632673412561417e+00;  // first 33 bits of pi/2
  constexpr double p2 = 6.07710050650619224932e-11;  // pi/2 - p1
  const v2d r = (t - fn * p1) - fn * p2;
  const v2d zz = r * r;
  const v2d v = zz * r;
  const v2d sn = r + v * (S1 + zz * (S2 + zz * (S3 + zz * (S4 + zz * (S5 + zz * S6)))));
  const v2d w4 = zz * zz;
  const v2d rc = zz * (C1 + zz * (C2 + zz * C3)) + w4 * w4 * (C4 + zz * (C5 + zz * C6));
  const v2d hz = 0.5 * zz;
  const v2d w1 = 1.0 - hz;
  const v2d cs = w1 + (((1.0 - w1) - hz) + zz * rc);
  const v2l q = reinterpret_cast<v2l>(tm) & 3;
  return q == 0 ? cs : (q == 1 ? -sn : (q == 2 ? -cs : sn));
}

// Whether v rounds to float as every value within d of it does.
inline bool rounds_clear(double v, float f, double d) noexcept {
  const double lo = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, -INFINITY))) / 2;
  const double hi = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, INFINITY))) / 2;
  return v - lo > d && hi - v > d;
}

}  // namespace wnd

// wt(i) = qvwndo(iwindo, N, k0 + i) for i = 0 .. n-1 (0 <= k0, k0 + n <= N).
inline void window_run(int iwindo, int N, int k0, int n, float* wt) noexcept {
  if (iwindo < 4 || iwindo > 6 || N < 2) {
    for (int i = 0; i < n; ++i) wt[i] = qvwndo(iwindo, N, k0 + i);
    return;
  }
  constexpr double kSlack = 0x1p-48;
  const double pi = static_cast<double>(pi_f());
  const double a5 = 0.54f, b5 = 0.46f, a6 = 0.42f, c6 = 0.08f;
  const double den = N - 1;
  for (int i = 0; i < n; i += 2) {
    const int k = k0 + i;
    const wnd::v2d kk = wnd::v2d{static_cast<double>(k), static_cast<double>(k + 1)};
    const wnd::v2d t2 = (kk * pi * 2.0) / den;
    const wnd::v2d c2 = wnd::cos_lanes(t2);
    wnd::v2d v;
    if (iwindo == 4) {
      v = 0.5 * (1.0 - c2);
    } else if (iwindo == 5) {
      v = a5 - b5 * c2;
    } else {
      const wnd::v2d c4 = wnd::cos_lanes(t2 * 2.0);
      v = (a6 - 0.5 * c2) + c6 * c4;
    }
    for (int l = 0; l < 2 && i + l < n; ++l) {
      const float f = static_cast<float>(v[l]);
      wt[i + l] = wnd::rounds_clear(v[l], f, kSlack) ? f : qvwndo(iwindo, N, k + l);
    }
  }
}

}  // namespace qv::detail
