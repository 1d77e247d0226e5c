// qvifft: inverse of qvrfft, packed half spectrum back to N times the real samples.
#include <qvdsp/qv.hpp>

#include "detail/fft_kernel.hpp"

void qvifft(float* x, int N) noexcept {
  namespace d = qv::detail;
  if (N < 2 || !d::is_pow2(N)) return;
  const int M = N / 2;

  // theta advanced by 2*pi/N (rounded to float) after each k; the running angle is
  // kept in long double so that it does not drift over N/4 additions.
  const float step = d::twopi_t<float>() / static_cast<float>(N);
  long double theta = 0.0L;
  for (int k = 0; k <= N / 4; ++k) {
    float c, s;
    d::cis(theta, c, s);
    d::ifft_merge(x, M, k, c, s);
    theta += step;
  }

  d::fft(x, M, +1);
}
