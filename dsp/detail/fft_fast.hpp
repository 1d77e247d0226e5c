// Fast forms of the FFT family, with the same butterflies as the straightforward order
// of fft() in fft_kernel.hpp.
//
// Every twiddle of pass m is exp(j*isign*pi*k/m) with pi rounded to the element type;
// the angle k*pi/m is formed exactly (fft_sincos.hpp), so twiddle k of pass m is the
// same value wherever it is evaluated and each pass's twiddles can be computed once,
// in blocks, rather than once per butterfly group. Each butterfly then does exactly the
// operations of the straightforward order on exactly the same operands; only the order
// of independent butterflies changes:
//   - the first passes (m < L) run block by block on L consecutive values, which stay
//     in the first-level cache; their twiddles (1 + 2 + ... + L/2 values) sit in a
//     stack block, the smaller passes' taken from the largest one;
//   - the later passes go two at a time over the whole array (each group of four values
//     goes through both passes while in registers), their twiddles computed per block
//     of k into the same stack block.
// The inner loops run over k with vectors of complex values: 16-byte vectors always,
// 32-byte vectors in the AVX2 forms chosen at run time on x86 processors that have it.
// Nothing is allocated and nothing is kept between calls.
#pragma once

#include <cstddef>
#include <cstring>

#include "detail/fft_kernel.hpp"
#include "detail/fft_sincos.hpp"
#include "detail/trig.hpp"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define QV_FFT_X86_DISPATCH 1
#define QV_TARGET_AVX2 __attribute__((target("avx2")))
#endif

namespace qv::detail::simd {

// Complex vectors: interleaved (re, im) pairs; re-duplicated, im-duplicated, swapped,
// and the real lanes negated (by the sign bit, which is what subtraction does).
QV_AI v4f dup_re(v4f v) noexcept { return __builtin_shuffle(v, v4i{0, 0, 2, 2}); }
QV_AI v4f dup_im(v4f v) noexcept { return __builtin_shuffle(v, v4i{1, 1, 3, 3}); }
QV_AI v4f swap_ri(v4f v) noexcept { return __builtin_shuffle(v, v4i{1, 0, 3, 2}); }
QV_AI v4f neg_re(v4f v) noexcept {
  return reinterpret_cast<v4f>(reinterpret_cast<v4i>(v) ^ v4i{INT32_MIN, 0, INT32_MIN, 0});
}
QV_AI v8f dup_re(v8f v) noexcept { return __builtin_shuffle(v, v8i{0, 0, 2, 2, 4, 4, 6, 6}); }
QV_AI v8f dup_im(v8f v) noexcept { return __builtin_shuffle(v, v8i{1, 1, 3, 3, 5, 5, 7, 7}); }
QV_AI v8f swap_ri(v8f v) noexcept { return __builtin_shuffle(v, v8i{1, 0, 3, 2, 5, 4, 7, 6}); }
QV_AI v8f neg_re(v8f v) noexcept {
  return reinterpret_cast<v8f>(reinterpret_cast<v8i>(v) ^
                               v8i{INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0});
}
QV_AI v2d dup_re(v2d v) noexcept { return __builtin_shuffle(v, v2l{0, 0}); }
QV_AI v2d dup_im(v2d v) noexcept { return __builtin_shuffle(v, v2l{1, 1}); }
QV_AI v2d swap_ri(v2d v) noexcept { return __builtin_shuffle(v, v2l{1, 0}); }
QV_AI v2d neg_re(v2d v) noexcept {
  return reinterpret_cast<v2d>(reinterpret_cast<v2l>(v) ^ v2l{INT64_MIN, 0});
}
QV_AI v4d dup_re(v4d v) noexcept { return __builtin_shuffle(v, v4l{0, 0, 2, 2}); }
QV_AI v4d dup_im(v4d v) noexcept { return __builtin_shuffle(v, v4l{1, 1, 3, 3}); }
QV_AI v4d swap_ri(v4d v) noexcept { return __builtin_shuffle(v, v4l{1, 0, 3, 2}); }
QV_AI v4d neg_re(v4d v) noexcept {
  return reinterpret_cast<v4d>(reinterpret_cast<v4l>(v) ^ v4l{INT64_MIN, 0, INT64_MIN, 0});
}

// The vector of complex values for element type T in register set I.
template <class T, class I> struct CVec;
template <class I> struct CVec<float, I> {
  using V = typename I::F;
  static constexpr int cw = I::nd;  // complex values per vector
};
template <class I> struct CVec<double, I> {
  using V = typename I::D;
  static constexpr int cw = I::nd / 2;
};

// t = w*b as tr = wr*br - wi*bi, ti = wr*bi + wi*br; b = a - t; a = a + t.
template <class V> QV_AI void butterfly(V& a, V& b, V w) noexcept {
  const V t = b * dup_re(w) + neg_re(swap_ri(b) * dup_im(w));
  b = a - t;
  a = a + t;
}

template <class T> QV_AI void butterfly1(T* a, T* b, const T* w) noexcept {
  const T wr = w[0], wi = w[1];
  const T tr = wr * b[0] - wi * b[1];
  const T ti = wr * b[1] + wi * b[0];
  b[0] = a[0] - tr;
  b[1] = a[1] - ti;
  a[0] = a[0] + tr;
  a[1] = a[1] + ti;
}

// Values per block of the first passes, and k per twiddle block of the later ones.
constexpr int kBlock = 2048;
constexpr int kTwBlock = 512;
static_assert(3 * kTwBlock <= kBlock - 1, "later passes' twiddles share the stack block");

// Bit-reversal reordering by the reversed counter of the straightforward order.
template <class T> QV_AI void bit_reverse(T* x, int N) noexcept {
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
}

// Pass m over n consecutive complex values (n a multiple of 2m), twiddles w[0 .. m-1].
template <class T, class I> QV_AI void pass(T* x, int n, int m, const T* w) noexcept {
  using C = CVec<T, I>;
  using V = typename C::V;
  if (m < C::cw) {
    for (int g = 0; g < n; g += 2 * m)
      for (int k = 0; k < m; ++k) {
        T* a = x + 2 * static_cast<std::ptrdiff_t>(g + k);
        butterfly1(a, a + 2 * m, w + 2 * k);
      }
    return;
  }
  for (int g = 0; g < n; g += 2 * m) {
    T* xa = x + 2 * static_cast<std::ptrdiff_t>(g);
    T* xb = xa + 2 * static_cast<std::ptrdiff_t>(m);
    for (int k = 0; k < m; k += C::cw) {
      V a = loadu<V>(xa + 2 * k), b = loadu<V>(xb + 2 * k);
      butterfly(a, b, loadu<V>(w + 2 * k));
      storeu(xa + 2 * k, a);
      storeu(xb + 2 * k, b);
    }
  }
}

template <class T, class I>
QV_AI void fft_impl(T* x, int N, int isign) noexcept {
  using C = CVec<T, I>;
  using V = typename C::V;
  if (!is_pow2(N) || N == 1) return;
  if (isign != 1 && isign != -1) {
    fft(x, N, isign);
    return;
  }
  bit_reverse(x, N);

  const double api = static_cast<double>(pi_t<T>());  // |isign*pi| rounded to T
  const double sign = isign;
  alignas(64) T tab[2 * (kBlock - 1)];

  // First passes, m = 1 .. L/2, block by block. Pass m's twiddles at tab[2(m-1)]:
  // the largest pass's computed, the others every (L/2)/m-th of those.
  const int L = N < kBlock ? N : kBlock;
  const int top = L / 2;
  T* wt = tab + 2 * (top - 1);
  cis_block<T, I>(wt, 0, top, api, 1.0 / top, sign);
  for (int m = top / 2; m >= 1; m /= 2) {
    T* w = tab + 2 * (m - 1);
    const int r = top / m;
    for (int k = 0; k < m; ++k) {
      w[2 * k] = wt[2 * k * r];
      w[2 * k + 1] = wt[2 * k * r + 1];
    }
  }
  for (int b = 0; b < N; b += L) {
    T* xb = x + 2 * static_cast<std::ptrdiff_t>(b);
    for (int m = 1; m < L; m *= 2) pass<T, I>(xb, L, m, tab + 2 * (m - 1));
  }

  // Later passes, m >= L (a multiple of kTwBlock): two at a time while two remain.
  T* w1 = tab;
  T* w2 = tab + 2 * kTwBlock;
  T* w3 = tab + 4 * kTwBlock;
  int m = L;
  while (m < N) {
    const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
    if (2 * m < N) {
      // Passes m and 2m on the groups x(i), x(i+m), x(i+2m), x(i+3m), k = i mod m:
      // pass m with twiddle k on both pairs, then pass 2m with twiddles k and k + m.
      for (int k0 = 0; k0 < m; k0 += kTwBlock) {
        cis_block<T, I>(w1, k0, kTwBlock, api, 1.0 / m, sign);
        cis_block<T, I>(w2, k0, kTwBlock, api, 0.5 / m, sign);
        cis_block<T, I>(w3, k0 + m, kTwBlock, api, 0.5 / m, sign);
        for (int g = 0; g < N; g += 4 * m) {
          T* x0 = x + 2 * (static_cast<std::ptrdiff_t>(g) + k0);
          for (int k = 0; k < kTwBlock; k += C::cw) {
            T* p = x0 + 2 * k;
            V a0 = loadu<V>(p), a1 = loadu<V>(p + sm), a2 = loadu<V>(p + 2 * sm),
              a3 = loadu<V>(p + 3 * sm);
            const V u = loadu<V>(w1 + 2 * k);
            butterfly(a0, a1, u);
            butterfly(a2, a3, u);
            butterfly(a0, a2, loadu<V>(w2 + 2 * k));
            butterfly(a1, a3, loadu<V>(w3 + 2 * k));
            storeu(p, a0);
            storeu(p + sm, a1);
            storeu(p + 2 * sm, a2);
            storeu(p + 3 * sm, a3);
          }
        }
      }
      m *= 4;
    } else {
      for (int k0 = 0; k0 < m; k0 += kTwBlock) {
        cis_block<T, I>(w1, k0, kTwBlock, api, 1.0 / m, sign);
        for (int g = 0; g < N; g += 2 * m) {
          T* x0 = x + 2 * (static_cast<std::ptrdiff_t>(g) + k0);
          for (int k = 0; k < kTwBlock; k += C::cw) {
            T* p = x0 + 2 * k;
            V a = loadu<V>(p), b = loadu<V>(p + sm);
            butterfly(a, b, loadu<V>(w1 + 2 * k));
            storeu(p, a);
            storeu(p + sm, b);
          }
        }
      }
      m *= 2;
    }
  }
}

// Split step of the forward real transform (after the half-length complex transform
// and Z(M) = Z(0)): for k = 0 .. N/4 in increasing k, angle k*a*scale.
template <class T, class I>
QV_AI void rfft_split_all(T* x, int N, double a, double scale) noexcept {
  const int M = N / 2, last = N / 4;
  alignas(64) T cs[2 * kTwBlock];
  for (int k0 = 0; k0 <= last; k0 += kTwBlock) {
    const int n = last - k0 + 1 < kTwBlock ? last - k0 + 1 : kTwBlock;
    cis_block<T, I>(cs, k0, n, a, scale, 1.0);
    for (int i = 0; i < n; ++i) rfft_split(x, M, k0 + i, cs[2 * i], cs[2 * i + 1]);
  }
}

// Merge step of the inverse real transform, k = 0 .. N/4 in increasing k.
template <class T, class I>
QV_AI void ifft_merge_all(T* x, int N, double a, double scale) noexcept {
  const int M = N / 2, last = N / 4;
  alignas(64) T cs[2 * kTwBlock];
  for (int k0 = 0; k0 <= last; k0 += kTwBlock) {
    const int n = last - k0 + 1 < kTwBlock ? last - k0 + 1 : kTwBlock;
    cis_block<T, I>(cs, k0, n, a, scale, 1.0);
    for (int i = 0; i < n; ++i) ifft_merge(x, M, k0 + i, cs[2 * i], cs[2 * i + 1]);
  }
}

// The real transforms: the split after, or the merge before, the half-length one.
template <class T, class I>
QV_AI void rfft_impl(T* x, int N, double a, double scale) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  fft_impl<T, I>(x, N / 2, -1);
  x[N] = x[0];
  x[N + 1] = x[1];
  rfft_split_all<T, I>(x, N, a, scale);
}
template <class T, class I>
QV_AI void ifft_impl(T* x, int N, double a, double scale) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  ifft_merge_all<T, I>(x, N, a, scale);
  fft_impl<T, I>(x, N / 2, +1);
}

// Entry points, one per register set.
template <class T> inline void fft_narrow(T* x, int N, int isign) noexcept {
  fft_impl<T, Narrow>(x, N, isign);
}
template <class T> inline void rfft_narrow(T* x, int N, double a, double scale) noexcept {
  rfft_impl<T, Narrow>(x, N, a, scale);
}
template <class T> inline void ifft_narrow(T* x, int N, double a, double scale) noexcept {
  ifft_impl<T, Narrow>(x, N, a, scale);
}
#if defined(QV_FFT_X86_DISPATCH)
QV_TARGET_AVX2 inline void fft_wide(float* x, int N, int isign) noexcept {
  fft_impl<float, Wide>(x, N, isign);
}
QV_TARGET_AVX2 inline void fft_wide(double* x, int N, int isign) noexcept {
  fft_impl<double, Wide>(x, N, isign);
}
QV_TARGET_AVX2 inline void rfft_wide(float* x, int N, double a, double scale) noexcept {
  rfft_impl<float, Wide>(x, N, a, scale);
}
QV_TARGET_AVX2 inline void rfft_wide(double* x, int N, double a, double scale) noexcept {
  rfft_impl<double, Wide>(x, N, a, scale);
}
QV_TARGET_AVX2 inline void ifft_wide(float* x, int N, double a, double scale) noexcept {
  ifft_impl<float, Wide>(x, N, a, scale);
}
QV_TARGET_AVX2 inline void ifft_wide(double* x, int N, double a, double scale) noexcept {
  ifft_impl<double, Wide>(x, N, a, scale);
}
inline bool have_avx2() noexcept { return __builtin_cpu_supports("avx2"); }
#endif

}  // namespace qv::detail::simd

namespace qv::detail {

// qvfft/qvdfft: the straightforward order's results, fast.
template <class T> inline void fft_fast(T* x, int N, int isign) noexcept {
#if defined(QV_FFT_X86_DISPATCH)
  if (simd::have_avx2()) return simd::fft_wide(x, N, isign);
#endif
  simd::fft_narrow(x, N, isign);
}

// qvrfft/qvdrft and qvifft/qvdift, the split/merge angle being k*a*scale.
template <class T> inline void rfft_fast(T* x, int N, double a, double scale) noexcept {
#if defined(QV_FFT_X86_DISPATCH)
  if (simd::have_avx2()) return simd::rfft_wide(x, N, a, scale);
#endif
  simd::rfft_narrow(x, N, a, scale);
}
template <class T> inline void ifft_fast(T* x, int N, double a, double scale) noexcept {
#if defined(QV_FFT_X86_DISPATCH)
  if (simd::have_avx2()) return simd::ifft_wide(x, N, a, scale);
#endif
  simd::ifft_narrow(x, N, a, scale);
}

}  // namespace qv::detail

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
