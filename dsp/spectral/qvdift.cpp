// qvdift: inverse of qvdrft, packed half spectrum back to N times the real samples.
//
// As qvifft in 64 bits: theta = (2*pi*k)/N with 2*pi rounded to double.
#include <qvdsp/qv.hpp>

#include "detail/fft_fast.hpp"

void qvdift(double* x, int N) noexcept {
  namespace d = qv::detail;
  d::ifft_fast(x, N, d::twopi_t<double>(), 1.0 / N);
}
