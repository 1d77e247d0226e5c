// qvdift: inverse of qvdrft, packed half spectrum back to N times the real samples.
#include <qvdsp/qv.hpp>

#include "detail/fft_kernel.hpp"

void qvdift(double* x, int N) noexcept {
  namespace d = qv::detail;
  if (N < 2 || !d::is_pow2(N)) return;
  const int M = N / 2;

  // theta = (2*pi*k)/N as in qvdrft.
  const double twopi = d::twopi_t<double>();
  long double arc = 0.0L;
  for (int k = 0; k <= N / 4; ++k) {
    double c, s;
    d::cis(arc / N, c, s);
    d::ifft_merge(x, M, k, c, s);
    arc += twopi;
  }

  d::fft(x, M, +1);
}
