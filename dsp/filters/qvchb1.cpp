// qvchb1: section k of the order-n Chebyshev type I analog lowpass prototype, ripple eps.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/iir_proto.hpp"

void qvchb1(int n, int k, int L, float eps, float* c, float* d, int& ierror) noexcept {
  ierror = 0;
  if (!qv::detail::section_fits(n, k, L)) ierror = 1;
  if (!qv::detail::section_index_ok(n, k)) ierror = 2;
  if (!(eps > 0.0f)) ierror = 3;  // also refuses NaN
  if (ierror != 0) return;

  const float root = std::sqrt(eps * eps + 1.0f);
  const float g = std::pow((1.0f + root) / eps, 1.0f / static_cast<float>(n));
  const qv::detail::PolePair p = qv::detail::chebyshev_pole(n, k, g);
  const bool real = qv::detail::is_real_pole(n, k);

  float c0, d0, d1;
  if (real) {
    c0 = -p.sigma;
    d0 = -p.sigma;
    d1 = 1.0f;
  } else {
    d0 = p.sigma * p.sigma + p.omega * p.omega;
    d1 = -2.0f * p.sigma;
    c0 = d0;
    // An even-order prototype starts at the bottom of its ripple: 1/sqrt(1 + eps^2) at s = 0.
    if (n % 2 == 0 && k == 1) c0 = c0 / root;
  }
  // An eps so small (or large) that the poles overflow a float leaves no usable section.
  if (!std::isfinite(c0) || !std::isfinite(d0) || !std::isfinite(d1)) {
    ierror = 3;
    return;
  }

  for (int i = 0; i <= L; ++i) c[i] = d[i] = 0.0f;
  c[0] = c0;
  d[0] = d0;
  d[1] = d1;
  if (!real) d[2] = 1.0f;
}
