// qvfft: in-place radix-2 complex FFT of N 32-bit complex values.
#include <qvdsp/qv.hpp>

#include "detail/fft_fast.hpp"

void qvfft(std::complex<float>* x, int N, int isign) noexcept {
  qv::detail::fft_fast(reinterpret_cast<float*>(x), N, isign);
}
