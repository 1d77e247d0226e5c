// qvifft: inverse of qvrfft, packed half spectrum back to N times the real samples.
//
// The merge step for k = 0 .. N/4 at theta = k*(2*pi/N) (2*pi/N rounded to float, the
// running angle exact), then the half-length inverse complex transform.
#include <qvdsp/qv.hpp>

#include "detail/fft_fast.hpp"

void qvifft(float* x, int N) noexcept {
  namespace d = qv::detail;
  d::ifft_fast(x, N, static_cast<double>(d::twopi_t<float>()), 1.0 / N);
}
