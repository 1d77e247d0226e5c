// Shared steps of the fast correlation and convolution routines (qvcorr, qvdcor,
// qvconv): the length and wrap-around checks and the spectral product.
#pragma once

#include <qvdsp/qv.hpp>

namespace qv::detail {

// Power-of-two test on the transform length n, by halving in floating point: n must be
// 4, 8, 16, ... Halving in double is exact for every int, so no length that only rounds
// to a power of two can pass.
inline bool corr_length_ok(int n) noexcept {
  if (n < 4) return false;
  double t = n;
  do {
    t = t / 2.0;
  } while (t - 2.0 > 0.0);
  return t - 2.0 == 0.0;
}

// Index of the first nonzero element of v(0..n-1), n if all are zero.
template <class T>
int first_nonzero(const T* v, int n) noexcept {
  int k = 0;
  while (k < n && v[k] == T(0)) ++k;
  return k;
}

// Index of the last nonzero element of v(0..n-1), -1 if all are zero.
template <class T>
int last_nonzero(const T* v, int n) noexcept {
  int j = n - 1;
  while (j >= 0 && v[j] == T(0)) --j;
  return j;
}

inline void real_forward(float* x, int n) noexcept { qvrfft(x, n); }
inline void real_forward(double* x, int n) noexcept { qvdrft(x, n); }
inline void real_inverse(float* x, int n) noexcept { qvifft(x, n); }
inline void real_inverse(double* x, int n) noexcept { qvdift(x, n); }

// qvcorr / qvdcor. The autocorrelation is chosen by x == y, so one array is transformed
// once however icross is set.
template <class T>
void correlate(T* x, T* y, int N, int M, int& ierror) noexcept {
  ierror = 1;
  if (N < 5) return;  // n = N-1 < 4; also keeps N-1 from overflowing
  const int n = N - 1;
  if (!corr_length_ok(n)) return;

  ierror = 2;
  if (M < 0 || M >= n) return;

  ierror = 3;
  const int k0 = first_nonzero(y, n);
  const int j1 = last_nonzero(x, n);
  // n-1-j1+k0 lies in [-1, 2n-1]: no overflow.
  if (M > n - 1 - j1 + k0) return;

  real_forward(x, n);
  if (y != x) real_forward(y, n);

  // x(k) <- conj(X(k)) * Y(k) / n, both bins read before x is written.
  const T scale = static_cast<T>(n);
  for (int k = 0; k <= n / 2; ++k) {
    const T xr = x[2 * k], xi = x[2 * k + 1];
    const T yr = y[2 * k], yi = y[2 * k + 1];
    x[2 * k] = (xr * yr + xi * yi) / scale;
    x[2 * k + 1] = (xr * yi - xi * yr) / scale;
  }

  real_inverse(x, n);
  ierror = 0;
}

}  // namespace qv::detail
