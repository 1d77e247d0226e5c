// qvdft: half spectrum X(0..N/2) of N real samples by the direct sum, any N.
#include <qvdsp/qv.hpp>

#include "detail/trig.hpp"

void qvdft(const float* x, std::complex<float>* X, int N) noexcept {
  namespace d = qv::detail;
  // No samples: nothing to read and no bin to write.
  if (N <= 0) return;

  // c = -2*pi/N rounded to float; the angle c*n*k, the double nearest its exact value.
  const float c = -d::twopi_t<float>() / static_cast<float>(N);
  float* out = reinterpret_cast<float*>(X);
  for (int k = 0; k <= N / 2; ++k) {
    float sr = x[0], si = 0.0f;
    for (int n = 1; n < N; ++n) {
      float wr, wi;
      d::cis(d::angle_product(c, static_cast<long long>(n) * k), wr, wi);
      sr = sr + x[n] * wr;
      si = si + x[n] * wi;
    }
    out[2 * k] = sr;
    out[2 * k + 1] = si;
  }
}
