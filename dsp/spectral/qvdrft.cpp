// qvdrft: forward FFT of N real 64-bit samples into the packed half spectrum.
#include <qvdsp/qv.hpp>

#include "detail/fft_kernel.hpp"

void qvdrft(double* x, int N) noexcept {
  namespace d = qv::detail;
  if (N < 2 || !d::is_pow2(N)) return;
  const int M = N / 2;

  d::fft(x, M, -1);

  x[N] = x[0];
  x[N + 1] = x[1];

  // theta = (2*pi*k)/N, 2*pi rounded to double and 2*pi*k a running sum in long double.
  const double twopi = d::twopi_t<double>();
  long double arc = 0.0L;
  for (int k = 0; k <= N / 4; ++k) {
    double c, s;
    d::cis(arc / N, c, s);
    d::rfft_split(x, M, k, c, s);
    arc += twopi;
  }
}
