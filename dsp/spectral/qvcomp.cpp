// qvcomp: one DFT component of a real record at normalised frequency f.
#include <qvdsp/qv.hpp>

#include "detail/trig.hpp"

std::complex<float> qvcomp(const float* x, int N, float f) noexcept {
  namespace d = qv::detail;
  // An empty record has the empty sum; x is not read.
  if (N <= 0) return {0.0f, 0.0f};

  // Angle step 2*pi*f rounded to float; the running angle phi = n*a is accumulated in
  // long double so that it does not drift over N additions.
  const float a = d::twopi_t<float>() * f;
  float sr = x[0], si = 0.0f;
  long double phi = 0.0L;
  for (int n = 1; n < N; ++n) {
    phi += a;
    float c, s;
    d::cis(phi, c, s);
    sr = sr + x[n] * c;
    si = si - x[n] * s;
  }
  return {sr, si};
}
