// The defined order of the fast correlation and convolution: the checks, the forward
// transforms, the bin-by-bin product divided by n, the inverse transform.
#include "reference/reference.hpp"

#include <qvdsp/qv.hpp>

#include "detail/corr_body.hpp"

namespace qv::reference {

namespace {

void forward(float* a, int n) noexcept { ::qvrfft(a, n); }
void forward(double* a, int n) noexcept { ::qvdrft(a, n); }
void inverse(float* a, int n) noexcept { ::qvifft(a, n); }
void inverse(double* a, int n) noexcept { ::qvdift(a, n); }

// x(k) <- conj(X(k))*Y(k)/n (Conj) or X(k)*Y(k)/n for bins k = 0 .. n/2, both bins read
// before x is written.
template <bool Conj, class T>
void product(T* x, const T* y, int n) noexcept {
  const T scale = static_cast<T>(n);
  for (int k = 0; k <= n / 2; ++k) {
    const T xr = x[2 * k], xi = x[2 * k + 1], yr = y[2 * k], yi = y[2 * k + 1];
    if (Conj) {
      x[2 * k] = (xr * yr + xi * yi) / scale;
      x[2 * k + 1] = (xr * yi - xi * yr) / scale;
    } else {
      x[2 * k] = (xr * yr - xi * yi) / scale;
      x[2 * k + 1] = (xr * yi + xi * yr) / scale;
    }
  }
}

// qvcorr / qvdcor: the checks, then x <- conj(X)*Y/n; x == y is the autocorrelation, its
// one array transformed once.
template <class T>
void correlate(T* x, T* y, int N, int M, int& ierror) noexcept {
  const int n = detail::checked_length(N, M, ierror);
  if (n == 0) return;
  ierror = 3;
  int k0 = 0;  // first nonzero y(k), element by element
  while (k0 < n && y[k0] == T(0)) ++k0;
  int j1 = n - 1;  // last nonzero x(j)
  while (j1 >= 0 && x[j1] == T(0)) --j1;
  if (M > n - 1 - j1 + k0) return;  // lags 0..M would see the wrap-around
  forward(x, n);
  if (y != x) forward(y, n);
  product<true>(x, y, n);
  inverse(x, n);
  ierror = 0;
}

}  // namespace

void qvcorr(float* x, float* y, int N, int /*icross*/, int M, int& ierror) noexcept {
  correlate(x, y, N, M, ierror);
}
void qvdcor(double* x, double* y, int N, int /*icross*/, int M, int& ierror) noexcept {
  correlate(x, y, N, M, ierror);
}

// The checks, then x <- X*H/n; the linear convolution ends at jh+jx, so the wrap-around
// reaches outputs 0 .. jh+jx-n only.
void qvconv(float* x, float* h, int N, int M, int& ierror) noexcept {
  const int n = detail::checked_length(N, M, ierror);
  if (n == 0) return;
  ierror = 3;
  int jh = n - 1;
  while (jh >= 0 && h[jh] == 0.0f) --jh;
  int jx = n - 1;
  while (jx >= 0 && x[jx] == 0.0f) --jx;
  if (jh + jx >= n + M) return;
  forward(h, n);
  if (x != h) forward(x, n);
  product<false>(x, h, n);
  inverse(x, n);
  ierror = 0;
}

}  // namespace qv::reference
