// Shared steps of the fast correlation and convolution routines (qvcorr, qvdcor,
// qvconv): the length and wrap-around checks and the spectral product.
//
// The nonzero scans and the per-bin product run in vector lanes (with GCC: 16-byte
// vectors, or AVX2's 32-byte ones when the processor has them), each lane doing the
// operations of the scalar loop in the same order. The transform length n is a power of
// two, so dividing by n is multiplying by the exact 1/n: the same rounding. Results are
// bit-identical to the straightforward order.
#pragma once

#include <qvdsp/qv.hpp>

#include <cstring>

#include "simd.hpp"

#if defined(__GNUC__) && !defined(__clang__)
#define QV_CORR_VEC 1
#define QV_CORR_AI inline __attribute__((always_inline))
#if defined(__x86_64__) || defined(__i386__)
#define QV_CORR_X86 1
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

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

#if defined(QV_CORR_VEC)
namespace corrv {

using simd::v2d;
using simd::v2l;
using simd::v4d;
using simd::v4f;
using simd::v4i;
using simd::v4l;
using simd::v8f;
using simd::v8i;

// On interleaved (re, im) lanes: re duplicated, im duplicated, pairs swapped, and
// (re lanes of p, im lanes of q).
QV_CORR_AI v4f dup_re(v4f v) noexcept { return __builtin_shuffle(v, v4i{0, 0, 2, 2}); }
QV_CORR_AI v4f dup_im(v4f v) noexcept { return __builtin_shuffle(v, v4i{1, 1, 3, 3}); }
QV_CORR_AI v4f swap_ri(v4f v) noexcept { return __builtin_shuffle(v, v4i{1, 0, 3, 2}); }
QV_CORR_AI v4f re_im(v4f p, v4f q) noexcept { return __builtin_shuffle(p, q, v4i{0, 5, 2, 7}); }
QV_CORR_AI v8f dup_re(v8f v) noexcept { return __builtin_shuffle(v, v8i{0, 0, 2, 2, 4, 4, 6, 6}); }
QV_CORR_AI v8f dup_im(v8f v) noexcept { return __builtin_shuffle(v, v8i{1, 1, 3, 3, 5, 5, 7, 7}); }
QV_CORR_AI v8f swap_ri(v8f v) noexcept { return __builtin_shuffle(v, v8i{1, 0, 3, 2, 5, 4, 7, 6}); }
QV_CORR_AI v8f re_im(v8f p, v8f q) noexcept {
  return __builtin_shuffle(p, q, v8i{0, 9, 2, 11, 4, 13, 6, 15});
}
QV_CORR_AI v2d dup_re(v2d v) noexcept { return __builtin_shuffle(v, v2l{0, 0}); }
QV_CORR_AI v2d dup_im(v2d v) noexcept { return __builtin_shuffle(v, v2l{1, 1}); }
QV_CORR_AI v2d swap_ri(v2d v) noexcept { return __builtin_shuffle(v, v2l{1, 0}); }
QV_CORR_AI v2d re_im(v2d p, v2d q) noexcept { return __builtin_shuffle(p, q, v2l{0, 3}); }
QV_CORR_AI v4d dup_re(v4d v) noexcept { return __builtin_shuffle(v, v4l{0, 0, 2, 2}); }
QV_CORR_AI v4d dup_im(v4d v) noexcept { return __builtin_shuffle(v, v4l{1, 1, 3, 3}); }
QV_CORR_AI v4d swap_ri(v4d v) noexcept { return __builtin_shuffle(v, v4l{1, 0, 3, 2}); }
QV_CORR_AI v4d re_im(v4d p, v4d q) noexcept { return __builtin_shuffle(p, q, v4l{0, 5, 2, 7}); }

template <class V, class T> QV_CORR_AI V load(const T* p) noexcept {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T> QV_CORR_AI void store(T* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }

// With P = re(A)*B = (ar*br, ar*bi) and Q = im(A)*swap(B) = (ai*bi, ai*br):
// conj(A)*B = (P + Q in re, P - Q in im), A*B = (P - Q in re, P + Q in im).
// Both bins of a block are read before the block of a is written.
template <class V, bool Conj, class T>
QV_CORR_AI void product_v(T* a, const T* b, int bins, T scale) noexcept {
  constexpr int L = sizeof(V) / sizeof(T);  // L/2 bins per vector
  const T inv = T(1) / scale;
  int k = 0;
  for (; 2 * k + L <= 2 * bins; k += L / 2) {
    const V x = load<V>(a + 2 * k), y = load<V>(b + 2 * k);
    const V p = dup_re(x) * y, q = dup_im(x) * swap_ri(y);
    const V r = Conj ? re_im(p + q, p - q) : re_im(p - q, p + q);
    store(a + 2 * k, r * inv);
  }
  if constexpr (Conj)
    corr_product_tail(a, b, k, bins, scale);
  else
    conv_product_tail(a, b, k, bins, scale);
}

template <class T> struct wide;
template <> struct wide<float> { typedef v4f base; typedef v8f avx; };
template <> struct wide<double> { typedef v2d base; typedef v4d avx; };

#if defined(QV_CORR_X86)
template <bool Conj, class T>
__attribute__((target("avx2"))) void product_avx2(T* a, const T* b, int bins, T scale) noexcept {
  product_v<typename wide<T>::avx, Conj>(a, b, bins, scale);
}
#endif

}  // namespace corrv
#endif  // QV_CORR_VEC

// a(k) <- conj(A(k))*B(k)/scale (Conj) or A(k)*B(k)/scale for bins 0 .. bins-1; scale is
// the transform length, a power of two.
template <bool Conj, class T>
inline void spectral_product(T* a, const T* b, int bins, T scale) noexcept {
#if defined(QV_CORR_VEC)
#if defined(QV_CORR_X86)
  if (__builtin_cpu_supports("avx2")) return corrv::product_avx2<Conj>(a, b, bins, scale);
#endif
  corrv::product_v<typename corrv::wide<T>::base, Conj>(a, b, bins, scale);
#else
  if constexpr (Conj)
    corr_product_tail(a, b, 0, bins, scale);
  else
    conv_product_tail(a, b, 0, bins, scale);
#endif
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
  spectral_product<true>(x, y, n / 2 + 1, static_cast<T>(n));

  real_inverse(x, n);
  ierror = 0;
}

}  // namespace qv::detail

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
