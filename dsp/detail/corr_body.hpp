// Shared steps of the fast correlation and convolution routines (qvcorr, qvdcor,
// qvconv): the length checks, the nonzero scans of the wrap-around check and the spectral
// product.
//
// The nonzero scans and the per-bin product run in vector lanes (16-byte vectors, or
// 32-byte ones where simd/dispatch.hpp chooses them), each lane doing the
// operations of the scalar loop in the same order. The transform length n is a power of
// two, so dividing by n is multiplying by the exact 1/n: the same rounding. Results are
// bit-identical to the defined order.
#pragma once

#include <qvdsp/qv.hpp>

#include <cstring>

#include "simd/dispatch.hpp"
#include "simd/shuffles.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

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

// Whether v(i .. i+B-1), B = 32 bytes of elements, are all zero (+0 or -0): every bit
// but the sign bits clear. A NaN has exponent bits set and counts as nonzero.
template <class T> constexpr int kScanBlock = 32 / static_cast<int>(sizeof(T));
template <class T>
inline bool block_is_zero(const T* v) noexcept {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  constexpr unsigned long long magnitude =
      sizeof(T) == 4 ? 0x7fffffff7fffffffULL : 0x7fffffffffffffffULL;
  unsigned long long w[4];
  std::memcpy(w, v, sizeof w);
  return ((w[0] | w[1] | w[2] | w[3]) & magnitude) == 0;
}

// Index of the first nonzero element of v(0..n-1), n if all are zero.
template <class T>
int first_nonzero(const T* v, int n) noexcept {
  constexpr int B = kScanBlock<T>;
  int k = 0;
  while (k <= n - B && block_is_zero(v + k)) k += B;
  while (k < n && v[k] == T(0)) ++k;
  return k;
}

// Index of the last nonzero element of v(0..n-1), -1 if all are zero.
template <class T>
int last_nonzero(const T* v, int n) noexcept {
  constexpr int B = kScanBlock<T>;
  int j = n - 1;
  while (j >= B - 1 && block_is_zero(v + j - (B - 1))) j -= B;
  while (j >= 0 && v[j] == T(0)) --j;
  return j;
}

// Spectral products over bins from .. bins-1 of two packed half spectra:
// correlation a(k) <- conj(A(k))*B(k)/n, convolution a(k) <- A(k)*B(k)/n.
template <class T>
inline void corr_product_tail(T* a, const T* b, int from, int bins, T scale) noexcept {
  for (int k = from; k < bins; ++k) {
    const T xr = a[2 * k], xi = a[2 * k + 1];
    const T yr = b[2 * k], yi = b[2 * k + 1];
    a[2 * k] = (xr * yr + xi * yi) / scale;
    a[2 * k + 1] = (xr * yi - xi * yr) / scale;
  }
}
template <class T>
inline void conv_product_tail(T* a, const T* b, int from, int bins, T scale) noexcept {
  for (int k = from; k < bins; ++k) {
    const T xr = a[2 * k], xi = a[2 * k + 1];
    const T hr = b[2 * k], hi = b[2 * k + 1];
    a[2 * k] = (xr * hr - xi * hi) / scale;
    a[2 * k + 1] = (xr * hi + xi * hr) / scale;
  }
}

namespace corrv {

using simd::loadu;
using simd::storeu;

// With P = re(A)*B = (ar*br, ar*bi) and Q = im(A)*swap(B) = (ai*bi, ai*br):
// conj(A)*B = (P + Q in re, P - Q in im), A*B = (P - Q in re, P + Q in im).
// Both bins of a block are read before the block of a is written.
template <class V, bool Conj, class T>
QV_AI void product_v(T* a, const T* b, int bins, T scale) noexcept {
  constexpr int L = sizeof(V) / sizeof(T);  // L/2 bins per vector
  const T inv = T(1) / scale;
  int k = 0;
  for (; 2 * k + L <= 2 * bins; k += L / 2) {
    const V x = loadu<V>(a + 2 * k), y = loadu<V>(b + 2 * k);
    const V p = simd::dup_re(x) * y, q = simd::dup_im(x) * simd::swap_ri(y);
    const V r = Conj ? simd::re_im(p + q, p - q) : simd::re_im(p - q, p + q);
    storeu(a + 2 * k, r * inv);
  }
  if constexpr (Conj)
    corr_product_tail(a, b, k, bins, scale);
  else
    conv_product_tail(a, b, k, bins, scale);
}

#if defined(QV_SIMD_WIDE)
template <bool Conj, class T>
QV_TARGET_WIDE void product_wide(T* a, const T* b, int bins, T scale) noexcept {
  product_v<simd::Vec<T, simd::Wide>, Conj>(a, b, bins, scale);
}
#endif

}  // namespace corrv

// a(k) <- conj(A(k))*B(k)/scale (Conj) or A(k)*B(k)/scale for bins 0 .. bins-1; scale is
// the transform length, a power of two.
template <bool Conj, class T>
inline void spectral_product(T* a, const T* b, int bins, T scale) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return corrv::product_wide<Conj>(a, b, bins, scale);
#endif
  corrv::product_v<simd::Vec<T, simd::Narrow>, Conj>(a, b, bins, scale);
}

inline void real_forward(float* x, int n) noexcept { qvrfft(x, n); }
inline void real_forward(double* x, int n) noexcept { qvdrft(x, n); }
inline void real_inverse(float* x, int n) noexcept { qvifft(x, n); }
inline void real_inverse(double* x, int n) noexcept { qvdift(x, n); }

// The checks the correlation and the convolution share, in their order: 1 when N-1 is not
// a power of two of at least 4, 2 when M is outside 0 .. N-2. Returns the transform length
// n = N-1, or 0 when a check fails (ierror then holds its code).
inline int checked_length(int N, int M, int& ierror) noexcept {
  ierror = 1;
  if (N < 5) return 0;  // n = N-1 < 4; also keeps N-1 from overflowing
  const int n = N - 1;
  if (!corr_length_ok(n)) return 0;

  ierror = 2;
  if (M < 0 || M >= n) return 0;
  return n;
}

// qvcorr / qvdcor. The autocorrelation is chosen by x == y, so one array is transformed
// once however icross is set.
template <class T>
void correlate(T* x, T* y, int N, int M, int& ierror) noexcept {
  const int n = checked_length(N, M, ierror);
  if (n == 0) return;

  ierror = 3;
  const int k0 = first_nonzero(y, n);
  const int j1 = last_nonzero(x, n);
  // n-1-j1+k0 lies in [-1, 2n-1]: no overflow.
  if (M > n - 1 - j1 + k0) return;

  real_forward(x, n);
  if (y != x) real_forward(y, n);

  // x(k) <- conj(X(k)) * Y(k) / n, both bins read before x is written.
  spectral_product<true>(x, y, n / 2 + 1, static_cast<T>(n));

  real_inverse(x, n);
  ierror = 0;
}

}  // namespace qv::detail

