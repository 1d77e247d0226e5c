// qvcdft: full complex DFT of N complex samples by the direct sum, any N.
#include <qvdsp/qv.hpp>

#include "detail/trig.hpp"

void qvcdft(const std::complex<float>* x, std::complex<float>* X, int N, int isign) noexcept {
  namespace d = qv::detail;
  if (N <= 0) return;

  // c = isign*2*pi/N rounded to float; the angle c*n*k, the double nearest its exact value.
  const float c = static_cast<float>(isign) * d::twopi_t<float>() / static_cast<float>(N);
  const float* in = reinterpret_cast<const float*>(x);
  float* out = reinterpret_cast<float*>(X);
  for (int k = 0; k < N; ++k) {
    float sr = in[0], si = in[1];
    for (int n = 1; n < N; ++n) {
      float wr, wi;
      d::cis(d::angle_product(c, static_cast<long long>(n) * k), wr, wi);
      const float xr = in[2 * n], xi = in[2 * n + 1];
      sr = sr + (xr * wr - xi * wi);
      si = si + (xr * wi + xi * wr);
    }
    out[2 * k] = sr;
    out[2 * k + 1] = si;
  }
}
