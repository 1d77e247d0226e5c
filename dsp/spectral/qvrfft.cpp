// qvrfft: forward FFT of N real 32-bit samples into the packed half spectrum.
#include <qvdsp/qv.hpp>

#include "detail/fft_kernel.hpp"

void qvrfft(float* x, int N) noexcept {
  namespace d = qv::detail;
  if (N < 2 || !d::is_pow2(N)) return;
  const int M = N / 2;

  // The samples as M complex values z(n) = x(2n) + j*x(2n+1).
  d::fft(x, M, -1);

  // Z(M) = Z(0), so the split reads a valid value at k = 0.
  x[N] = x[0];
  x[N + 1] = x[1];

  // theta = k*(2*pi/N) with 2*pi/N rounded to float; the product is exact in long double.
  const float step = d::twopi_t<float>() / static_cast<float>(N);
  for (int k = 0; k <= N / 4; ++k) {
    float c, s;
    d::cis(static_cast<long double>(k) * step, c, s);
    d::rfft_split(x, M, k, c, s);
  }
}
