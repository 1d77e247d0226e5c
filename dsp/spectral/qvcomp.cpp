// qvcomp: one DFT component of a real record at normalised frequency f.
#include <qvdsp/qv.hpp>

#include "detail/trig.hpp"

std::complex<float> qvcomp(const float* x, int N, float f) noexcept {
  namespace d = qv::detail;
  // An empty record has the empty sum; x is not read.
  if (N <= 0) return {0.0f, 0.0f};

  // Angle step 2*pi*f rounded to float; the angle n*a is the double nearest its exact
  // value, formed afresh for each n so that it does not drift over N samples.
  const float a = d::twopi_t<float>() * f;
  float sr = x[0], si = 0.0f;
  for (int n = 1; n < N; ++n) {
    float c, s;
    d::cis(d::angle_product(a, n), c, s);
    sr = sr + x[n] * c;
    si = si - x[n] * s;
  }
  return {sr, si};
}
