// The defined order of the FFT family.
#include "reference/reference.hpp"

#include <cstddef>

#include "detail/pi.hpp"
#include "detail/trig.hpp"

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

  // Butterfly passes. The twiddle of each k is exp(j*theta), theta = (k*isign*pi)/m:
  // isign*pi rounded to T once, the numerator a running sum in long double.
  const T ip = static_cast<T>(isign) * detail::pi_t<T>();
  for (int m = 1; m < N; m *= 2) {
    const std::ptrdiff_t step = 2 * static_cast<std::ptrdiff_t>(m);
    long double num = 0.0L;
    for (int k = 0; k < m; ++k) {
      T wr, wi;
      detail::cis(num / m, wr, wi);
      for (std::ptrdiff_t i = k; i < N; i += step) butterfly(x + 2 * i, x + 2 * (i + m), wr, wi);
      num += ip;
    }
  }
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

// The samples as N/2 complex values through the half-length transform; with Z(N/2) = Z(0)
// the split step for k = 0 .. N/4 at theta = k*(2*pi/N), 2*pi/N rounded to float.
void qvrfft(float* x, int N) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  const int M = N / 2;
  transform(x, M, -1);
  x[N] = x[0];
  x[N + 1] = x[1];
  const float step = detail::twopi_t<float>() / static_cast<float>(N);
  for (int k = 0; k <= N / 4; ++k) {
    float c, s;
    detail::cis(static_cast<long double>(k) * step, c, s);
    real_split(x, M, k, c, s);
  }
}

// The merge step for k = 0 .. N/4 at theta = k*(2*pi/N) (the running angle exact), then
// the half-length inverse transform.
void qvifft(float* x, int N) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  const int M = N / 2;
  const float step = detail::twopi_t<float>() / static_cast<float>(N);
  long double theta = 0.0L;
  for (int k = 0; k <= N / 4; ++k) {
    float c, s;
    detail::cis(theta, c, s);
    real_merge(x, M, k, c, s);
    theta += step;
  }
  transform(x, M, +1);
}

// As qvrfft in 64 bits: theta = (2*pi*k)/N with 2*pi rounded to double.
void qvdrft(double* x, int N) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  const int M = N / 2;
  transform(x, M, -1);
  x[N] = x[0];
  x[N + 1] = x[1];
  const double twopi = detail::twopi_t<double>();
  long double arc = 0.0L;
  for (int k = 0; k <= N / 4; ++k) {
    double c, s;
    detail::cis(arc / N, c, s);
    real_split(x, M, k, c, s);
    arc += twopi;
  }
}

// As qvifft in 64 bits.
void qvdift(double* x, int N) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  const int M = N / 2;
  const double twopi = detail::twopi_t<double>();
  long double arc = 0.0L;
  for (int k = 0; k <= N / 4; ++k) {
    double c, s;
    detail::cis(arc / N, c, s);
    real_merge(x, M, k, c, s);
    arc += twopi;
  }
  transform(x, M, +1);
}

}  // namespace qv::reference
