// Bodies shared by the 32-bit window and spectrum routines and their 64-bit twins
// (qvmask/qvdmas, qvpowr/qvpowi/qvdpow, qvcros/qvdcro). T is the element type of the
// arrays and sums; the window weights always come from the float function qvwndo.
//
// The estimators evaluate the window once per call into a stack block (segments up to
// kWindowBlock samples) instead of once per segment; longer segments evaluate it a block
// at a time for every segment. The weights are qvwndo's (window_fast.hpp). The per-sample and per-bin loops run in vector lanes, each lane
// doing the operations of the scalar loop in the same order, so results are bit-identical
// to the straightforward order.
#pragma once

#include <qvdsp/qv.hpp>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>

#include "simd.hpp"
#include "window_fast.hpp"

#if defined(__GNUC__) && !defined(__clang__)
#define QV_BINS_VEC 1
#define QV_BINS_AI inline __attribute__((always_inline))
#if defined(__x86_64__) || defined(__i386__)
#define QV_BINS_X86 1
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace qv::detail {

// Longest segment whose window weights are held on the stack (16 KB of floats).
constexpr int kWindowBlock = 4096;

// Window x(0..Lx) in place; tsv = sum of the squared weights, accumulated in T.
template <class T>
void mask(T* x, int Lx, int iwindo, T& tsv, int& ierror) noexcept {
  ierror = 1;
  if (iwindo < 1 || iwindo > 6) return;
  tsv = T(0);
  for (int k = 0; k <= Lx; ++k) {
    const T w = static_cast<T>(qvwndo(iwindo, Lx + 1, k));
    x[k] = x[k] * w;
    tsv = tsv + w * w;
  }
  ierror = 0;
}

// The weights of window iwindo of length N into wt(0..N-1); returns the sum of their
// squares accumulated in T, as mask() forms it.
template <class T>
T window_weights(int iwindo, int N, float* wt) noexcept {
  window_run(iwindo, N, 0, N, wt);
  T tsv = T(0);
  for (int k = 0; k < N; ++k) {
    const T w = static_cast<T>(wt[k]);
    tsv = tsv + w * w;
  }
  return tsv;
}

// Segments longer than the block: weights of window iwindo (valid) for len samples a
// block at a time, w(i) = T(seg(i)) * T(weight(i)); returns tsv summed in sample order.
template <class In, class T>
T window_long(const In* seg, T* w, int iwindo, int len, float* wt) noexcept {
  T tsv = T(0);
  for (int c0 = 0; c0 < len; c0 += kWindowBlock) {
    const int n = len - c0 < kWindowBlock ? len - c0 : kWindowBlock;
    window_run(iwindo, len, c0, n, wt);
    for (int i = 0; i < n; ++i) {
      const T v = static_cast<T>(wt[i]);
      w[c0 + i] = static_cast<T>(seg[c0 + i]) * v;
      tsv = tsv + v * v;
    }
  }
  return tsv;
}

// M a power of two, at least 4, and small enough that the segment length 2M is an int.
// (Exact integer form of "halve M until it is 2; below 2 fails".)
inline bool segment_half_ok(int M) noexcept {
  return M >= 4 && M <= (1 << 29) && (M & (M - 1)) == 0;
}

// The record x(0..Lx) holds at least one segment of 2M samples.
inline bool record_ok(int Lx, int M) noexcept {
  return static_cast<long long>(Lx) + 1 >= 2 * static_cast<long long>(M);
}

// Segment step: trunc(M*(1 - ovrlap)*2 + 0.5) in float, clamped to 1 .. 2M.
// The clamp is applied before the conversion, so huge or NaN overlaps are safe;
// a NaN overlap gives adjacent segments.
inline int segment_jump(int M, float ovrlap) noexcept {
  const float v = static_cast<float>(M) * (1.0f - ovrlap) * 2.0f + 0.5f;
  const int full = 2 * M;
  if (std::isnan(v) || v >= static_cast<float>(full)) return full;
  if (v < 1.0f) return 1;
  return static_cast<int>(v);
}

// ---------------------------------------------------------------------------------------
// Per-sample and per-bin loops. Each exists as a scalar loop (the reference order and the
// tail of the vector loops) and, with GCC, as a vector loop over V, chosen at run time
// between 16-byte vectors and AVX2's 32-byte ones.

namespace bins {

// w(i) = T(seg(i)) * T(wt(i)), i = from .. n-1.
template <class In, class T>
inline void window_copy_tail(const In* seg, const float* wt, T* w, int from, int n) noexcept {
  for (int i = from; i < n; ++i) w[i] = static_cast<T>(seg[i]) * static_cast<T>(wt[i]);
}

// y(k) = y(k) + (re*re + im*im)/d for bins k = from .. bins-1 of the packed spectrum w.
template <class T>
inline void power_add_tail(T* y, const T* w, int from, int bins, T d) noexcept {
  for (int k = from; k < bins; ++k) {
    const T re = w[2 * k], im = w[2 * k + 1];
    y[k] = y[k] + (re * re + im * im) / d;
  }
}

// z(i) = (x(i)*v, y(i)*v) with v = T(wt(i)), i = from .. n-1.
template <class T>
inline void cross_pack_tail(const T* x, const T* y, const float* wt, T* z, int from,
                            int n) noexcept {
  for (int i = from; i < n; ++i) {
    const T v = static_cast<T>(wt[i]);
    z[2 * i] = x[i] * v;
    z[2 * i + 1] = y[i] * v;
  }
}

// Bins k = from .. M of the cross spectrum from Z of length len = 2M: X and Y separated
// from Z(k) and Z(len-k), S(k) = S(k) + conj(X(k))*Y(k)/d.
template <class T>
inline void cross_add_tail(T* s, const T* z, int len, int from, int M, T d) noexcept {
  for (int k = from; k <= M; ++k) {
    const T* a = z + 2 * k;
    const T* b = z + 2 * (len - k);
    const T pr = a[0] + b[0], pi = a[1] + b[1];
    const T qr = a[0] - b[0], qi = a[1] - b[1];
    const T xr = pr / T(2), xi = qi / T(2);
    const T yr = pi / T(2), yi = -(qr / T(2));
    // conj(X)*Y
    const T cr = xr * yr + xi * yi;
    const T ci = xr * yi - xi * yr;
    s[2 * k] = s[2 * k] + cr / d;
    s[2 * k + 1] = s[2 * k + 1] + ci / d;
  }
}

#if defined(QV_BINS_VEC)
using simd::v2d;
using simd::v2f;
using simd::v2l;
using simd::v4d;
using simd::v4f;
using simd::v4i;
using simd::v4l;
using simd::v8f;
using simd::v8i;

// Lane shuffles on interleaved (re, im) pairs. split_re(a, b) and split_im(a, b) take
// the parts of the L pairs held in a then b. For 16-byte vectors the parts come in bin
// order; for 32-byte ones the split stays within each 16-byte half (no lane crossing),
// which leaves the bins in the order P = 0 1 4 5 2 3 6 7 (floats) or 0 2 1 3 (doubles).
// in_order undoes P, merge_lo/merge_hi interleave two part vectors held in order P back
// into ascending pairs, zip_lo/zip_hi interleave two vectors held in ascending order, and
// rev reverses the lanes. Reversing a split of the L pairs that mirror a block (bins
// loaded in ascending order) gives, in every lane, the mirror of that lane's bin of the
// split block, in either order.
QV_BINS_AI v4f split_re(v4f a, v4f b) noexcept { return __builtin_shuffle(a, b, v4i{0, 2, 4, 6}); }
QV_BINS_AI v4f split_im(v4f a, v4f b) noexcept { return __builtin_shuffle(a, b, v4i{1, 3, 5, 7}); }
QV_BINS_AI v4f in_order(v4f a) noexcept { return a; }
QV_BINS_AI v4f zip_lo(v4f a, v4f b) noexcept { return __builtin_shuffle(a, b, v4i{0, 4, 1, 5}); }
QV_BINS_AI v4f zip_hi(v4f a, v4f b) noexcept { return __builtin_shuffle(a, b, v4i{2, 6, 3, 7}); }
QV_BINS_AI v4f merge_lo(v4f a, v4f b) noexcept { return zip_lo(a, b); }
QV_BINS_AI v4f merge_hi(v4f a, v4f b) noexcept { return zip_hi(a, b); }
QV_BINS_AI v4f rev(v4f a) noexcept { return __builtin_shuffle(a, v4i{3, 2, 1, 0}); }

QV_BINS_AI v2d split_re(v2d a, v2d b) noexcept { return __builtin_shuffle(a, b, v2l{0, 2}); }
QV_BINS_AI v2d split_im(v2d a, v2d b) noexcept { return __builtin_shuffle(a, b, v2l{1, 3}); }
QV_BINS_AI v2d in_order(v2d a) noexcept { return a; }
QV_BINS_AI v2d zip_lo(v2d a, v2d b) noexcept { return __builtin_shuffle(a, b, v2l{0, 2}); }
QV_BINS_AI v2d zip_hi(v2d a, v2d b) noexcept { return __builtin_shuffle(a, b, v2l{1, 3}); }
QV_BINS_AI v2d merge_lo(v2d a, v2d b) noexcept { return zip_lo(a, b); }
QV_BINS_AI v2d merge_hi(v2d a, v2d b) noexcept { return zip_hi(a, b); }
QV_BINS_AI v2d rev(v2d a) noexcept { return __builtin_shuffle(a, v2l{1, 0}); }

QV_BINS_AI v8f split_re(v8f a, v8f b) noexcept {
  return __builtin_shuffle(a, b, v8i{0, 2, 8, 10, 4, 6, 12, 14});
}
QV_BINS_AI v8f split_im(v8f a, v8f b) noexcept {
  return __builtin_shuffle(a, b, v8i{1, 3, 9, 11, 5, 7, 13, 15});
}
QV_BINS_AI v8f in_order(v8f a) noexcept { return __builtin_shuffle(a, v8i{0, 1, 4, 5, 2, 3, 6, 7}); }
QV_BINS_AI v8f merge_lo(v8f a, v8f b) noexcept {
  return __builtin_shuffle(a, b, v8i{0, 8, 1, 9, 4, 12, 5, 13});
}
QV_BINS_AI v8f merge_hi(v8f a, v8f b) noexcept {
  return __builtin_shuffle(a, b, v8i{2, 10, 3, 11, 6, 14, 7, 15});
}
QV_BINS_AI v8f zip_lo(v8f a, v8f b) noexcept {
  return __builtin_shuffle(merge_lo(a, b), merge_hi(a, b), v8i{0, 1, 2, 3, 8, 9, 10, 11});
}
QV_BINS_AI v8f zip_hi(v8f a, v8f b) noexcept {
  return __builtin_shuffle(merge_lo(a, b), merge_hi(a, b), v8i{4, 5, 6, 7, 12, 13, 14, 15});
}
QV_BINS_AI v8f rev(v8f a) noexcept { return __builtin_shuffle(a, v8i{7, 6, 5, 4, 3, 2, 1, 0}); }

QV_BINS_AI v4d split_re(v4d a, v4d b) noexcept { return __builtin_shuffle(a, b, v4l{0, 4, 2, 6}); }
QV_BINS_AI v4d split_im(v4d a, v4d b) noexcept { return __builtin_shuffle(a, b, v4l{1, 5, 3, 7}); }
QV_BINS_AI v4d in_order(v4d a) noexcept { return __builtin_shuffle(a, v4l{0, 2, 1, 3}); }
QV_BINS_AI v4d merge_lo(v4d a, v4d b) noexcept { return __builtin_shuffle(a, b, v4l{0, 4, 2, 6}); }
QV_BINS_AI v4d merge_hi(v4d a, v4d b) noexcept { return __builtin_shuffle(a, b, v4l{1, 5, 3, 7}); }
QV_BINS_AI v4d zip_lo(v4d a, v4d b) noexcept { return __builtin_shuffle(a, b, v4l{0, 4, 1, 5}); }
QV_BINS_AI v4d zip_hi(v4d a, v4d b) noexcept { return __builtin_shuffle(a, b, v4l{2, 6, 3, 7}); }
QV_BINS_AI v4d rev(v4d a) noexcept { return __builtin_shuffle(a, v4l{3, 2, 1, 0}); }

// (re*re + im*im) of the L bins held as pairs in a then b, in ascending bin order: the
// squares of both parts, then the two parts added.
template <class V> QV_BINS_AI V norms(V a, V b) noexcept {
  const V a2 = a * a, b2 = b * b;
  return in_order(split_re(a2, b2) + split_im(a2, b2));
}

// Element type, lane count and the matching vectors of floats (weights) and ints.
template <class V> struct lanes;
template <> struct lanes<v4f> { typedef float T; typedef v4f F; typedef v4i I; enum { L = 4 }; };
template <> struct lanes<v8f> { typedef float T; typedef v8f F; typedef v8i I; enum { L = 8 }; };
template <> struct lanes<v2d> { typedef double T; typedef v2f F; enum { L = 2 }; };
template <> struct lanes<v4d> { typedef double T; typedef v4f F; enum { L = 4 }; };

template <class V, class E> QV_BINS_AI V load(const E* p) noexcept {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class E> QV_BINS_AI void store(E* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }

// Weights wt(i .. i+L-1) widened to the element type.
template <class V> QV_BINS_AI V weights(const float* wt, int i) noexcept {
  return __builtin_convertvector((load<typename lanes<V>::F>(wt + i)), V);
}

// Samples seg(i .. i+L-1) converted to the element type (ints rounded as a cast does).
template <class V> QV_BINS_AI V samples(const typename lanes<V>::T* seg, int i) noexcept {
  return load<V>(seg + i);
}
template <class V> QV_BINS_AI V samples(const int* seg, int i) noexcept {
  return __builtin_convertvector((load<typename lanes<V>::I>(seg + i)), V);
}

template <class V, class In>
QV_BINS_AI void window_copy_v(const In* seg, const float* wt, typename lanes<V>::T* w,
                              int n) noexcept {
  constexpr int L = lanes<V>::L;
  int i = 0;
  for (; i + L <= n; i += L) store(w + i, samples<V>(seg, i) * weights<V>(wt, i));
  window_copy_tail(seg, wt, w, i, n);
}

template <class V>
QV_BINS_AI void power_add_v(typename lanes<V>::T* y, const typename lanes<V>::T* w, int bins,
                            typename lanes<V>::T d) noexcept {
  constexpr int L = lanes<V>::L;
  int k = 0;
  for (; k + L <= bins; k += L) {
    const V a = load<V>(w + 2 * k), b = load<V>(w + 2 * k + L);
    store(y + k, load<V>(y + k) + norms(a, b) / d);
  }
  power_add_tail(y, w, k, bins, d);
}

template <class V>
QV_BINS_AI void cross_pack_v(const typename lanes<V>::T* x, const typename lanes<V>::T* y,
                             const float* wt, typename lanes<V>::T* z, int n) noexcept {
  constexpr int L = lanes<V>::L;
  int i = 0;
  for (; i + L <= n; i += L) {
    const V v = weights<V>(wt, i);
    const V xv = load<V>(x + i) * v, yv = load<V>(y + i) * v;
    store(z + 2 * i, zip_lo(xv, yv));
    store(z + 2 * i + L, zip_hi(xv, yv));
  }
  cross_pack_tail(x, y, wt, z, i, n);
}

// Bins k .. k+L-1 against the mirrored bins len-k-L+1 .. len-k, the latter loaded in
// ascending order, split and reversed; every lane then pairs a bin with its mirror.
// Halving is multiplying by 0.5: the same rounding.
template <class V>
QV_BINS_AI void cross_add_v(typename lanes<V>::T* s, const typename lanes<V>::T* z, int len,
                            int M, typename lanes<V>::T d) noexcept {
  typedef typename lanes<V>::T T;
  constexpr int L = lanes<V>::L;
  const T half = T(0.5);
  int k = 1;
  for (; k + L - 1 <= M; k += L) {
    const V a0 = load<V>(z + 2 * k), a1 = load<V>(z + 2 * k + L);
    const T* m = z + 2 * (len - k - L + 1);
    const V b0 = load<V>(m), b1 = load<V>(m + L);
    const V ar = split_re(a0, a1), ai = split_im(a0, a1);
    const V br = rev(split_re(b0, b1)), bi = rev(split_im(b0, b1));
    const V pr = ar + br, pi = ai + bi;
    const V qr = ar - br, qi = ai - bi;
    const V xr = pr * half, xi = qi * half;
    const V yr = pi * half, yi = -(qr * half);
    const V cr = xr * yr + xi * yi;
    const V ci = xr * yi - xi * yr;
    const V er = cr / d, ei = ci / d;
    store(s + 2 * k, load<V>(s + 2 * k) + merge_lo(er, ei));
    store(s + 2 * k + L, load<V>(s + 2 * k + L) + merge_hi(er, ei));
  }
  cross_add_tail(s, z, len, k, M, d);
}

template <class T> struct wide;
template <> struct wide<float> { typedef v4f base; typedef v8f avx; };
template <> struct wide<double> { typedef v2d base; typedef v4d avx; };

#if defined(QV_BINS_X86)
inline bool have_avx2() noexcept { return __builtin_cpu_supports("avx2"); }

template <class In, class T>
__attribute__((target("avx2"))) void window_copy_avx2(const In* seg, const float* wt, T* w,
                                                      int n) noexcept {
  window_copy_v<typename wide<T>::avx>(seg, wt, w, n);
}
template <class T>
__attribute__((target("avx2"))) void power_add_avx2(T* y, const T* w, int bins, T d) noexcept {
  power_add_v<typename wide<T>::avx>(y, w, bins, d);
}
template <class T>
__attribute__((target("avx2"))) void cross_pack_avx2(const T* x, const T* y, const float* wt,
                                                     T* z, int n) noexcept {
  cross_pack_v<typename wide<T>::avx>(x, y, wt, z, n);
}
template <class T>
__attribute__((target("avx2"))) void cross_add_avx2(T* s, const T* z, int len, int M,
                                                    T d) noexcept {
  cross_add_v<typename wide<T>::avx>(s, z, len, M, d);
}
#endif
#endif  // QV_BINS_VEC

template <class In, class T>
inline void window_copy(const In* seg, const float* wt, T* w, int n) noexcept {
#if defined(QV_BINS_VEC)
#if defined(QV_BINS_X86)
  if (have_avx2()) return window_copy_avx2(seg, wt, w, n);
#endif
  window_copy_v<typename wide<T>::base>(seg, wt, w, n);
#else
  window_copy_tail(seg, wt, w, 0, n);
#endif
}

template <class T> inline void power_add(T* y, const T* w, int bins, T d) noexcept {
#if defined(QV_BINS_VEC)
#if defined(QV_BINS_X86)
  if (have_avx2()) return power_add_avx2(y, w, bins, d);
#endif
  power_add_v<typename wide<T>::base>(y, w, bins, d);
#else
  power_add_tail(y, w, 0, bins, d);
#endif
}

template <class T>
inline void cross_pack(const T* x, const T* y, const float* wt, T* z, int n) noexcept {
#if defined(QV_BINS_VEC)
#if defined(QV_BINS_X86)
  if (have_avx2()) return cross_pack_avx2(x, y, wt, z, n);
#endif
  cross_pack_v<typename wide<T>::base>(x, y, wt, z, n);
#else
  cross_pack_tail(x, y, wt, z, 0, n);
#endif
}

template <class T> inline void cross_add(T* s, const T* z, int len, int M, T d) noexcept {
#if defined(QV_BINS_VEC)
#if defined(QV_BINS_X86)
  if (have_avx2()) return cross_add_avx2(s, z, len, M, d);
#endif
  cross_add_v<typename wide<T>::base>(s, z, len, M, d);
#else
  cross_add_tail(s, z, len, 1, M, d);
#endif
}

}  // namespace bins

// Welch power spectrum. In is the record's element type (float, int or double), T that
// of the spectrum and work array. Checks staged: 2 short record, 3 bad M, then the
// window code through the mask on the first segment.
template <class In, class T, class Mask, class Rfft>
void power(const In* x, T* y, T* w, int Lx, int M, int iwindo, float ovrlap, int& nseg,
           int& ierror, Mask mask_fn, Rfft rfft_fn) noexcept {
  ierror = 2;
  if (!record_ok(Lx, M)) return;
  ierror = 3;
  if (!segment_half_ok(M)) return;

  for (int k = 0; k <= M; ++k) y[k] = T(0);

  const int len = 2 * M;
  const int jump = segment_jump(M, ovrlap);
  const int count = static_cast<int>((static_cast<long long>(Lx) + 1 - len) / jump + 1);
  nseg = count;

  // Weights once per call when they fit the block and the code is valid, a block at a
  // time for every segment when they are longer; with a bad code, qvmask reports it after
  // copying segment 0.
  float wt[kWindowBlock];
  const bool valid = iwindo >= 1 && iwindo <= 6;
  const bool once = len <= kWindowBlock && valid;
  T tsv = T(0);
  if (once) {
    tsv = window_weights<T>(iwindo, len, wt);
    ierror = 0;
  }

  for (int s = 0; s < count; ++s) {
    const In* seg = x + static_cast<std::ptrdiff_t>(s) * jump;
    if (once) {
      bins::window_copy(seg, wt, w, len);
    } else if (valid) {
      tsv = window_long(seg, w, iwindo, len, wt);
      ierror = 0;
    } else {
      for (int i = 0; i < len; ++i) w[i] = static_cast<T>(seg[i]);
      mask_fn(w, len - 1, iwindo, tsv, ierror);
      if (ierror != 0) return;
    }
    rfft_fn(w, len);
    const T d = static_cast<T>(count) * tsv;
    bins::power_add(y, w, M + 1, d);
  }
}

// Cross-power spectrum S(k) = (1/d) * sum conj(X(k))*Y(k), both records transformed by
// one complex FFT per segment. Checks staged: 1 window code, 2 short record, 3 bad M.
template <class T, class Fft>
void cross(const T* x, const T* y, std::complex<T>* S, std::complex<T>* w, int Lx, int M,
           int iwindo, float ovrlap, int& nseg, int& ierror, Fft fft_fn) noexcept {
  ierror = 1;
  if (iwindo < 1 || iwindo > 6) return;
  ierror = 2;
  if (!record_ok(Lx, M)) return;
  ierror = 3;
  if (!segment_half_ok(M)) return;

  T* s_ri = reinterpret_cast<T*>(S);
  T* z = reinterpret_cast<T*>(w);
  for (int k = 0; k <= 2 * M + 1; ++k) s_ri[k] = T(0);

  const int len = 2 * M;
  const int jump = segment_jump(M, ovrlap);
  const int count = static_cast<int>((static_cast<long long>(Lx) + 1 - len) / jump + 1);
  nseg = count;

  // The weights are the same for every segment: evaluated once when they fit the block,
  // tsv summed over them in the order the first segment would.
  float wt[kWindowBlock];
  const bool once = len <= kWindowBlock;
  T tsv = once ? window_weights<T>(iwindo, len, wt) : T(0);

  for (int s = 0; s < count; ++s) {
    const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(s) * jump;
    if (once) {
      bins::cross_pack(x + off, y + off, wt, z, len);
    } else {
      for (int c0 = 0; c0 < len; c0 += kWindowBlock) {
        const int n = len - c0 < kWindowBlock ? len - c0 : kWindowBlock;
        window_run(iwindo, len, c0, n, wt);
        for (int j = 0; j < n; ++j) {
          const int i = c0 + j;
          const T v = static_cast<T>(wt[j]);
          if (s == 0) tsv = tsv + v * v;
          z[2 * i] = x[off + i] * v;
          z[2 * i + 1] = y[off + i] * v;
        }
      }
    }
    fft_fn(w, len, -1);
    const T d = static_cast<T>(count) * tsv;

    // Bin 0: X(0) = Re Z(0) and Y(0) = Im Z(0) are real.
    s_ri[0] = s_ri[0] + (z[0] * z[1]) / d;
    bins::cross_add(s_ri, z, len, M, d);
  }
  ierror = 0;
}

}  // namespace qv::detail

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
