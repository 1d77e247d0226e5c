// qvchb2: section k of the order-n Chebyshev type II (inverse Chebyshev) analog lowpass
// prototype with stopband edge ws and stopband amplitude ratio A.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/iir_proto.hpp"

void qvchb2(int n, int k, int L, float ws, float A, float* c, float* d, int& ierror) noexcept {
  ierror = 0;
  if (!qv::detail::section_fits(n, k, L)) ierror = 1;
  if (!qv::detail::section_index_ok(n, k)) ierror = 2;
  if (!(ws > 1.0f)) ierror = 3;  // also refuses NaN
  if (!(A >= 1.0f)) ierror = 4;  // A <= 0, and 0 < A < 1 whose sqrt(A^2 - 1) is not real
  if (ierror != 0) return;

  // Chebyshev type I poles p for ripple 1/sqrt(A^2 - 1), inverted and scaled: q = ws/p.
  const float g = std::pow(A + std::sqrt(A * A - 1.0f), 1.0f / static_cast<float>(n));
  if (!std::isfinite(g)) {  // A so large that A^2 overflows a float
    ierror = 4;
    return;
  }
  const qv::detail::PolePair p = qv::detail::chebyshev_pole(n, k, g);
  const float p2 = p.sigma * p.sigma + p.omega * p.omega;
  const float qr = ws * p.sigma / p2;
  const float qi = -ws * p.omega / p2;
  const bool real = qv::detail::is_real_pole(n, k);

  float c0, c2 = 0.0f, d0, d1, d2 = 0.0f;
  if (real) {
    c0 = -qr;
    d0 = -qr;
    d1 = 1.0f;
  } else {
    // |q|^2 (s^2 + z^2) / (z^2 (s^2 - 2 qr s + |q|^2)): zeros at +-j*ws/cos(theta), gain 1 at 0.
    const float q2 = qr * qr + qi * qi;
    const float zc = ws / std::cos(p.theta);
    const float z2 = zc * zc;
    c0 = q2 * z2;
    c2 = q2;
    d0 = q2 * z2;
    d1 = -2.0f * qr * z2;
    d2 = z2;
  }
  // A ws so large that the section overflows a float leaves no usable section.
  if (!std::isfinite(c0) || !std::isfinite(d0) || !std::isfinite(d1) || !std::isfinite(d2)) {
    ierror = 3;
    return;
  }

  for (int i = 0; i <= L; ++i) c[i] = d[i] = 0.0f;
  c[0] = c0;
  d[0] = d0;
  d[1] = d1;
  if (!real) {
    c[2] = c2;
    d[2] = d2;
  }
}
