// The defined order of the FFT family.
#include "reference/reference.hpp"

#include <cstddef>

#include "detail/pi.hpp"
#include "detail/trig.hpp"
#include "reference/twiddle.hpp"

namespace qv::reference {

namespace {

// In-place radix-2 decimation-in-time FFT of N complex values stored as interleaved
// (re, im) pairs in x[0 .. 2N-1], kernel exp(j*isign*2*pi*n*k/N), no scaling.
// Does nothing unless N is a power of two (N = 1 is the identity).
template <class T>
void transform(T* x, int N, int isign) noexcept {
  if (!is_pow2(N) || N == 1) return;

  // Bit-reversal reordering by a reversed counter j.
  int j = 0;
  for (int i = 1; i < N; ++i) {
    int m = N / 2;
    while (j + m >= N) m /= 2;
    j = j % m + m;
    if (j > i) {
      T* a = x + 2 * static_cast<std::ptrdiff_t>(i);
      T* b = x + 2 * static_cast<std::ptrdiff_t>(j);
      const T re = a[0], im = a[1];
      a[0] = b[0];
      a[1] = b[1];
      b[0] = re;
      b[1] = im;
    }
  }

  // Butterfly passes, the twiddles of each pass in increasing k (twiddle.hpp).
  for (int m = 1; m < N; m *= 2) {
    const std::ptrdiff_t step = 2 * static_cast<std::ptrdiff_t>(m);
    pass_twiddles<T>(m, isign, [&](int k, T wr, T wi) {
      for (std::ptrdiff_t i = k; i < N; i += step) butterfly(x + 2 * i, x + 2 * (i + m), wr, wi);
    });
  }
}

// The forward real transform: the samples as N/2 complex values through the half-length
// transform; with Z(N/2) = Z(0), the split step for k = 0 .. N/4 at the angle theta(k),
// taken in increasing k.
template <class T, class Angle>
void real_forward(T* x, int N, Angle theta) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  const int M = N / 2;
  transform(x, M, -1);
  x[N] = x[0];
  x[N + 1] = x[1];
  for (int k = 0; k <= N / 4; ++k) {
    T c, s;
    detail::cis(theta(k), c, s);
    real_step<false>(x, M, k, c, s);
  }
}

// The inverse: the merge step for k = 0 .. N/4, then the half-length inverse transform.
template <class T, class Angle>
void real_inverse(T* x, int N, Angle theta) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  const int M = N / 2;
  for (int k = 0; k <= N / 4; ++k) {
    T c, s;
    detail::cis(theta(k), c, s);
    real_step<true>(x, M, k, c, s);
  }
  transform(x, M, +1);
}

}  // namespace

void fft(float* x, int N, int isign) noexcept { transform(x, N, isign); }
void fft(double* x, int N, int isign) noexcept { transform(x, N, isign); }

void qvfft(std::complex<float>* x, int N, int isign) noexcept {
  transform(reinterpret_cast<float*>(x), N, isign);
}
void qvdfft(std::complex<double>* x, int N, int isign) noexcept {
  transform(reinterpret_cast<double*>(x), N, isign);
}

// 32 bits: theta = k*(2*pi/N), 2*pi/N rounded to float, the product exact in double.
void qvrfft(float* x, int N) noexcept {
  real_forward(x, N, [N](int k) {
    const float step = detail::twopi_t<float>() / static_cast<float>(N);
    return static_cast<double>(k) * step;
  });
}
void qvifft(float* x, int N) noexcept {
  real_inverse(x, N, [N](int k) {
    const float step = detail::twopi_t<float>() / static_cast<float>(N);
    return static_cast<double>(k) * step;
  });
}

// 64 bits: theta = (2*pi*k)/N with 2*pi rounded to double, the product rounded once.
void qvdrft(double* x, int N) noexcept {
  real_forward(x, N, [N](int k) { return static_cast<double>(k) * detail::twopi_t<double>() / N; });
}
void qvdift(double* x, int N) noexcept {
  real_inverse(x, N, [N](int k) { return static_cast<double>(k) * detail::twopi_t<double>() / N; });
}

}  // namespace qv::reference
