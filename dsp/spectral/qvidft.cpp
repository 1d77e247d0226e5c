// qvidft: N real samples from the half spectrum X(0..N/2), direct sum, any N.
#include <qvdsp/qv.hpp>

#include "detail/trig.hpp"

void qvidft(const std::complex<float>* X, float* x, int N) noexcept {
  namespace d = qv::detail;
  if (N <= 0) return;

  // c = +2*pi/N rounded to float; the angle c*n*k, the double nearest its exact value.
  const float c = d::twopi_t<float>() / static_cast<float>(N);
  const float* in = reinterpret_cast<const float*>(X);
  const int half = N / 2;
  for (int n = 0; n < N; ++n) {
    const float sgn = (n % 2 == 0) ? 1.0f : -1.0f;  // (-1)^n
    float v = in[0] + sgn * in[2 * half];
    for (int k = 1; k <= half - 1; ++k) {
      float wr, wi;
      d::cis(d::angle_product(c, static_cast<long long>(n) * k), wr, wi);
      v = v + 2.0f * (in[2 * k] * wr - in[2 * k + 1] * wi);
    }
    x[n] = v;
  }
}
