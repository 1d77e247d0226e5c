// qvfft: in-place radix-2 complex FFT of N 32-bit complex values.
#include <qvdsp/qv.hpp>

#include "detail/fft_kernel.hpp"

void qvfft(std::complex<float>* x, int N, int isign) noexcept {
  qv::detail::fft(reinterpret_cast<float*>(x), N, isign);
}
