// qvrfft: forward FFT of N real 32-bit samples into the packed half spectrum.
//
// The samples as N/2 complex values z(n) = x(2n) + j*x(2n+1) go through the half-length
// complex transform; with Z(N/2) = Z(0) the split step then forms the half spectrum for
// k = 0 .. N/4 at theta = k*(2*pi/N), 2*pi/N rounded to float (2*pi rounded to float,
// divided by the power of two N exactly).
#include <qvdsp/qv.hpp>

#include "detail/fft_fast.hpp"

void qvrfft(float* x, int N) noexcept {
  namespace d = qv::detail;
  d::rfft_fast(x, N, static_cast<double>(d::twopi_t<float>()), 1.0 / N);
}
