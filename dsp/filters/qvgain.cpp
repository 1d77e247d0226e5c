// qvgain: frequency response H(e^(j*2*pi*f)) of a direct-form filter b(0..nb) / (1 + a(1..na)).
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/pi.hpp"

std::complex<float> qvgain(const float* b, const float* a, int nb, int na, float f) noexcept {
  // z^-1 = exp(-j*2*pi*f).
  const float w = -2.0f * qv::detail::pi_f() * f;
  const float zr = std::cos(w);
  const float zi = std::sin(w);

  // Horner's rule from the highest coefficient down; the running sums are floats.
  float sr = 0.0f, si = 0.0f;
  for (int k = nb; k >= 1; --k) {
    const float ur = sr + b[k];
    const float ui = si;
    sr = ur * zr - ui * zi;
    si = ur * zi + ui * zr;
  }
  const std::complex<float> num(sr + b[0], si);

  float tr = 0.0f, ti = 0.0f;
  for (int k = na; k >= 1; --k) {
    const float ur = tr + a[k - 1];
    const float ui = ti;
    tr = ur * zr - ui * zi;
    ti = ur * zi + ui * zr;
  }
  const std::complex<float> den(tr + 1.0f, ti);

  // A pole on (or within 1e-10 of) the unit circle at f: report a large real gain.
  if (std::abs(den) < 1.0e-10f) return {1.0e10f, 0.0f};
  return num / den;
}
