// qvdrft: forward FFT of N real 64-bit samples into the packed half spectrum.
//
// As qvrfft in 64 bits: theta = (2*pi*k)/N with 2*pi rounded to double.
#include <qvdsp/qv.hpp>

#include "detail/fft_fast.hpp"

void qvdrft(double* x, int N) noexcept {
  namespace d = qv::detail;
  d::rfft_fast(x, N, d::twopi_t<double>(), 1.0 / N);
}
