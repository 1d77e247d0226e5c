// qvdfft: in-place radix-2 complex FFT of N 64-bit complex values.
#include <qvdsp/qv.hpp>

#include "detail/fft_fast.hpp"

void qvdfft(std::complex<double>* x, int N, int isign) noexcept {
  qv::detail::fft_fast(reinterpret_cast<double*>(x), N, isign);
}
