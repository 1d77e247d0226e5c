// The weights qvwndo(iwindo, N, k) for a run of k, fast and with the same values.
//
// qvwndo forms the cosine windows (types 4 to 6) in double from sines of the half angle
// and rounds once to float. Here the same weights are formed in double with a vectorised
// cosine: both double values are within 2^-48 of the exact weight of the same float
// constants (the angles within 2^-52 relative, the kernels within 1 ulp).
// Rounded to float it therefore gives qvwndo's weight unless it lies within 2^-48 of a
// point halfway between two floats; such rare weights (and the other window types, which
// are cheap) come from qvwndo itself.
#pragma once

#include <qvdsp/qv.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "pi.hpp"
#include "sincos.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

namespace wnd {

using simd::v2d;

// Whether v rounds to float as every value within d of it does: f = float(v) is normal
// and v lies closer to f than the midpoint to the neighbouring float on its side, by
// more than d. With s the spacing of the floats in f's binade, the midpoint away from
// zero is s/2 from f, the one towards zero s/2 as well, or s/4 when |f| is a power of two.
inline bool rounds_clear(double v, float f, double d) noexcept {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  const int ex = static_cast<int>((b >> 23) & 0xffu);
  if (ex <= 1 || ex == 0xff) return false;  // zero, tiny or not finite: take qvwndo's
  const std::uint64_t hb = static_cast<std::uint64_t>(ex - 127 - 24 + 1023) << 52;  // s/2
  double half;
  std::memcpy(&half, &hb, sizeof half);
  const double e = std::fabs(v) - std::fabs(static_cast<double>(f));  // exact: v near f
  // Selections rather than branches: the side of f that v is on is as good as random.
  const double below = (b & 0x7fffffu) == 0 ? half / 2 : half;
  const double room = e >= 0 ? half : below;
  return std::fabs(e) < room - d;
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
    const wnd::v2d c2 = simd::cos_lanes(t2);
    wnd::v2d v;
    if (iwindo == 4) {
      v = 0.5 * (1.0 - c2);
    } else if (iwindo == 5) {
      v = a5 - b5 * c2;
    } else {
      const wnd::v2d c4 = simd::cos_lanes(t2 * 2.0);
      v = (a6 - 0.5 * c2) + c6 * c4;
    }
    for (int l = 0; l < 2 && i + l < n; ++l) {
      const float f = static_cast<float>(v[l]);
      wt[i + l] = wnd::rounds_clear(v[l], f, kSlack) ? f : qvwndo(iwindo, N, k + l);
    }
  }
}

}  // namespace qv::detail
