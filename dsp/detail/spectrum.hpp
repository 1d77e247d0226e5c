// Bodies shared by the 32-bit window and spectrum routines and their 64-bit twins
// (qvmask/qvdmas, qvpowr/qvpowi/qvdpow, qvcros/qvdcro). T is the element type of the
// arrays and sums; the window weights always come from the float function qvwndo.
//
// The estimators evaluate the window once per call into a stack block (segments up to
// kWindowBlock samples) instead of once per segment; longer segments evaluate it a block
// at a time for every segment. The block is sized to the segment (kSmallBlock samples for
// segments up to that length), so short segments keep a small frame. The weights are
// qvwndo's (window_fast.hpp). Each segment's transform is the routine's own, with the
// windowing and the power add fused into it where that pays (fft/real_power.hpp). The
// per-sample and per-bin loops run in vector lanes, each lane doing the operations of the
// scalar loop in the same order, so results are bit-identical to the defined order.
#pragma once

#include <qvdsp/qv.hpp>

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>

#include "simd/dispatch.hpp"
#include "simd/shuffles.hpp"
#include "window_fast.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

// Longest segment whose window weights are held on the stack (16 KB of floats), and the
// block of the segments up to 1024 samples (4 KB).
constexpr int kWindowBlock = 4096;
constexpr int kSmallBlock = 1024;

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
// block of Block at a time, w(i) = T(seg(i)) * T(weight(i)); returns tsv summed in sample
// order.
template <int Block, class In, class T>
T window_long(const In* seg, T* w, int iwindo, int len, float* wt) noexcept {
  T tsv = T(0);
  for (int c0 = 0; c0 < len; c0 += Block) {
    const int n = len - c0 < Block ? len - c0 : Block;
    window_run(iwindo, len, c0, n, wt);
    for (int i = 0; i < n; ++i) {
      const T v = static_cast<T>(wt[i]);
      w[c0 + i] = static_cast<T>(seg[c0 + i]) * v;
      tsv = tsv + v * v;
    }
  }
  return tsv;
}

// The samples p(0..n-1) on their way into the cache. The estimators ask for the next
// segment while they transform this one: the windowing fused into the transform reads a
// segment by tile rows, an order the processor's own prefetching does not follow.
template <class In> inline void prefetch_samples(const In* p, int n) noexcept {
  const char* b = reinterpret_cast<const char*>(p);
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(In);
  for (std::size_t o = 0; o < bytes; o += 64) __builtin_prefetch(b + o, 0, 3);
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

// Checks 2 (the record holds no segment) and 3 (bad M), in that order; false when one
// fails, ierror then holding its code.
inline bool segments_ok(int Lx, int M, int& ierror) noexcept {
  ierror = 2;
  if (!record_ok(Lx, M)) return false;
  ierror = 3;
  return segment_half_ok(M);
}

// Segments of len samples, jump apart, that fit in x(0..Lx).
inline int segment_count(int Lx, int len, int jump) noexcept {
  return static_cast<int>((static_cast<long long>(Lx) + 1 - len) / jump + 1);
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
// Per-sample and per-bin loops. Each exists as a scalar loop (the defined order and the
// tail of the vector loops) and as a vector loop over V, 16-byte or 32-byte vectors as
// simd/dispatch.hpp chooses.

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

using simd::from_half_order;
using simd::ElemOf;
using simd::Lanes;
using simd::loadu;
using simd::storeu;
using simd::Vec;

using simd::even_lanes_by_half;
using simd::odd_lanes_by_half;

// The bins' shuffles: for 32-byte vectors the split of interleaved pairs into parts stays
// within each 16-byte half (even_lanes_by_half, odd_lanes_by_half), leaving the bins in
// the order from_half_order undoes; reversing a split of the L pairs that mirror a block
// (bins loaded in ascending order) gives, in every lane, the mirror of that lane's bin of
// the split block, in either order.

// (re*re + im*im) of the L bins held as pairs in a then b, in ascending bin order: the
// squares of both parts, then the two parts added.
template <class V> QV_AI V norms(V a, V b) noexcept {
  const V a2 = a * a, b2 = b * b;
  return from_half_order(even_lanes_by_half(a2, b2) + odd_lanes_by_half(a2, b2));
}

// Weights wt(i .. i+L-1) widened to the element type.
template <class V> QV_AI V weights(const float* wt, int i) noexcept {
  return __builtin_convertvector((loadu<typename Lanes<V>::floats>(wt + i)), V);
}

// Samples seg(i .. i+L-1) converted to the element type (ints rounded as a cast does).
template <class V> QV_AI V samples(const ElemOf<V>* seg, int i) noexcept {
  return loadu<V>(seg + i);
}
template <class V> QV_AI V samples(const int* seg, int i) noexcept {
  return __builtin_convertvector((loadu<typename Lanes<V>::ints>(seg + i)), V);
}

template <class V, class In>
QV_AI void window_copy_v(const In* seg, const float* wt, ElemOf<V>* w, int n) noexcept {
  constexpr int L = Lanes<V>::n;
  int i = 0;
  for (; i + L <= n; i += L) storeu(w + i, samples<V>(seg, i) * weights<V>(wt, i));
  window_copy_tail(seg, wt, w, i, n);
}

template <class V>
QV_AI void power_add_v(ElemOf<V>* y, const ElemOf<V>* w, int bins, ElemOf<V> d) noexcept {
  constexpr int L = Lanes<V>::n;
  int k = 0;
  for (; k + L <= bins; k += L) {
    const V a = loadu<V>(w + 2 * k), b = loadu<V>(w + 2 * k + L);
    storeu(y + k, loadu<V>(y + k) + norms(a, b) / d);
  }
  power_add_tail(y, w, k, bins, d);
}

template <class V>
QV_AI void cross_pack_v(const ElemOf<V>* x, const ElemOf<V>* y, const float* wt, ElemOf<V>* z,
                        int n) noexcept {
  constexpr int L = Lanes<V>::n;
  int i = 0;
  for (; i + L <= n; i += L) {
    const V v = weights<V>(wt, i);
    const V xv = loadu<V>(x + i) * v, yv = loadu<V>(y + i) * v;
    storeu(z + 2 * i, simd::interleave_lo(xv, yv));
    storeu(z + 2 * i + L, simd::interleave_hi(xv, yv));
  }
  cross_pack_tail(x, y, wt, z, i, n);
}

// Bins k .. k+L-1 against the mirrored bins len-k-L+1 .. len-k, the latter loaded in
// ascending order, split and reversed; every lane then pairs a bin with its mirror.
// Halving is multiplying by 0.5: the same rounding.
template <class V>
QV_AI void cross_add_v(ElemOf<V>* s, const ElemOf<V>* z, int len, int M, ElemOf<V> d) noexcept {
  typedef ElemOf<V> T;
  constexpr int L = Lanes<V>::n;
  const T half = T(0.5);
  int k = 1;
  for (; k + L - 1 <= M; k += L) {
    const V a0 = loadu<V>(z + 2 * k), a1 = loadu<V>(z + 2 * k + L);
    const T* m = z + 2 * (len - k - L + 1);
    const V b0 = loadu<V>(m), b1 = loadu<V>(m + L);
    const V ar = even_lanes_by_half(a0, a1), ai = odd_lanes_by_half(a0, a1);
    const V br = simd::reverse(even_lanes_by_half(b0, b1));
    const V bi = simd::reverse(odd_lanes_by_half(b0, b1));
    const V pr = ar + br, pi = ai + bi;
    const V qr = ar - br, qi = ai - bi;
    const V xr = pr * half, xi = qi * half;
    const V yr = pi * half, yi = -(qr * half);
    const V cr = xr * yr + xi * yi;
    const V ci = xr * yi - xi * yr;
    const V er = cr / d, ei = ci / d;
    storeu(s + 2 * k, loadu<V>(s + 2 * k) + simd::interleave_by_half_lo(er, ei));
    storeu(s + 2 * k + L, loadu<V>(s + 2 * k + L) + simd::interleave_by_half_hi(er, ei));
  }
  cross_add_tail(s, z, len, k, M, d);
}

#if defined(QV_SIMD_WIDE)
template <class In, class T>
QV_TARGET_WIDE void window_copy_wide(const In* seg, const float* wt, T* w, int n) noexcept {
  window_copy_v<Vec<T, simd::Wide>>(seg, wt, w, n);
}
template <class T>
QV_TARGET_WIDE void power_add_wide(T* y, const T* w, int bins, T d) noexcept {
  power_add_v<Vec<T, simd::Wide>>(y, w, bins, d);
}
template <class T>
QV_TARGET_WIDE void cross_pack_wide(const T* x, const T* y, const float* wt, T* z,
                                    int n) noexcept {
  cross_pack_v<Vec<T, simd::Wide>>(x, y, wt, z, n);
}
template <class T>
QV_TARGET_WIDE void cross_add_wide(T* s, const T* z, int len, int M, T d) noexcept {
  cross_add_v<Vec<T, simd::Wide>>(s, z, len, M, d);
}
#endif

template <class In, class T>
inline void window_copy(const In* seg, const float* wt, T* w, int n) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return window_copy_wide(seg, wt, w, n);
#endif
  window_copy_v<Vec<T, simd::Narrow>>(seg, wt, w, n);
}

template <class T> inline void power_add(T* y, const T* w, int bins, T d) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return power_add_wide(y, w, bins, d);
#endif
  power_add_v<Vec<T, simd::Narrow>>(y, w, bins, d);
}

template <class T>
inline void cross_pack(const T* x, const T* y, const float* wt, T* z, int n) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return cross_pack_wide(x, y, wt, z, n);
#endif
  cross_pack_v<Vec<T, simd::Narrow>>(x, y, wt, z, n);
}

template <class T> inline void cross_add(T* s, const T* z, int len, int M, T d) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return cross_add_wide(s, z, len, M, d);
#endif
  cross_add_v<Vec<T, simd::Narrow>>(s, z, len, M, d);
}

}  // namespace bins

// Welch power spectrum. In is the record's element type (float, int or double), T that
// of the spectrum and work array. Checks staged: 2 short record, 3 bad M, then the
// window code through the mask on the first segment. seg_fn(w, len, y, d, keep) is the
// real transform of the windowed segment in w followed by y(k) = y(k) + (re*re + im*im)/d
// for its bins, seg_fn(seg, wt, w, len, y, d, keep) the same for seg windowed by the
// weights wt on the way in (fft/real_power.hpp's SegmentPower); either leaves the packed
// half spectrum in w when keep (the last segment's, as the transform alone would).
// The segments of the checked call, the weights in a block of Block samples.
template <int Block, class In, class T, class Mask, class SegPower>
[[gnu::noinline]] void power_segments(const In* x, T* y, T* w, int Lx, int M, int iwindo,
                                      float ovrlap, int& nseg, int& ierror, Mask mask_fn,
                                      SegPower seg_fn) noexcept {
  const int len = 2 * M;
  const int jump = segment_jump(M, ovrlap);
  const int count = segment_count(Lx, len, jump);
  nseg = count;

  // Weights once per call when they fit the block and the code is valid, a block at a
  // time for every segment when they are longer; with a bad code, qvmask reports it after
  // copying segment 0.
  float wt[Block];
  const bool valid = iwindo >= 1 && iwindo <= 6;
  const bool once = len <= Block && valid;
  T tsv = T(0);
  if (once) {
    tsv = window_weights<T>(iwindo, len, wt);
    ierror = 0;
  }

  for (int s = 0; s < count; ++s) {
    const In* seg = x + static_cast<std::ptrdiff_t>(s) * jump;
    const T d = static_cast<T>(count) * tsv;
    if (once) {
      if (s + 1 < count) prefetch_samples(seg + jump, len);
      seg_fn(seg, static_cast<const float*>(wt), w, len, y, d, s == count - 1);
      continue;
    }
    if (valid) {
      tsv = window_long<Block>(seg, w, iwindo, len, wt);
      ierror = 0;
    } else {
      for (int i = 0; i < len; ++i) w[i] = static_cast<T>(seg[i]);
      mask_fn(w, len - 1, iwindo, tsv, ierror);
      if (ierror != 0) return;
    }
    seg_fn(w, len, y, static_cast<T>(count) * tsv, s == count - 1);
  }
}

template <class In, class T, class Mask, class SegPower>
void power(const In* x, T* y, T* w, int Lx, int M, int iwindo, float ovrlap, int& nseg,
           int& ierror, Mask mask_fn, SegPower seg_fn) noexcept {
  if (!segments_ok(Lx, M, ierror)) return;

  for (int k = 0; k <= M; ++k) y[k] = T(0);
  if (2 * M <= kSmallBlock)
    power_segments<kSmallBlock>(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, mask_fn, seg_fn);
  else
    power_segments<kWindowBlock>(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, mask_fn, seg_fn);
}

// Cross-power spectrum S(k) = (1/d) * sum conj(X(k))*Y(k), both records transformed by
// one complex FFT per segment. Checks staged: 1 window code, 2 short record, 3 bad M.
// fft_fn(z, n) is the routine's forward complex transform of the n values in z,
// fft_fn(x, y, wt, z, n) the same of z(i) = (x(i)*v, y(i)*v), v = T(wt(i)), windowed on
// the way in (fft/real_power.hpp's SegmentPairFft).
template <int Block, class T, class Fft>
[[gnu::noinline]] void cross_segments(const T* x, const T* y, std::complex<T>* S,
                                      std::complex<T>* w, int Lx, int M, int iwindo,
                                      float ovrlap, int& nseg, Fft fft_fn) noexcept {
  T* s_ri = reinterpret_cast<T*>(S);
  T* z = reinterpret_cast<T*>(w);
  for (int k = 0; k <= 2 * M + 1; ++k) s_ri[k] = T(0);

  const int len = 2 * M;
  const int jump = segment_jump(M, ovrlap);
  const int count = segment_count(Lx, len, jump);
  nseg = count;

  // The weights are the same for every segment: evaluated once when they fit the block,
  // tsv summed over them in the order the first segment would.
  float wt[Block];
  const bool once = len <= Block;
  T tsv = once ? window_weights<T>(iwindo, len, wt) : T(0);

  for (int s = 0; s < count; ++s) {
    const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(s) * jump;
    if (once) {
      if (s + 1 < count) {
        prefetch_samples(x + off + jump, len);
        prefetch_samples(y + off + jump, len);
      }
      fft_fn(x + off, y + off, static_cast<const float*>(wt), z, len);
    } else {
      for (int c0 = 0; c0 < len; c0 += Block) {
        const int n = len - c0 < Block ? len - c0 : Block;
        window_run(iwindo, len, c0, n, wt);
        for (int j = 0; j < n; ++j) {
          const int i = c0 + j;
          const T v = static_cast<T>(wt[j]);
          if (s == 0) tsv = tsv + v * v;
          z[2 * i] = x[off + i] * v;
          z[2 * i + 1] = y[off + i] * v;
        }
      }
      fft_fn(z, len);
    }
    const T d = static_cast<T>(count) * tsv;

    // Bin 0: X(0) = Re Z(0) and Y(0) = Im Z(0) are real.
    s_ri[0] = s_ri[0] + (z[0] * z[1]) / d;
    bins::cross_add(s_ri, z, len, M, d);
  }
}

template <class T, class Fft>
void cross(const T* x, const T* y, std::complex<T>* S, std::complex<T>* w, int Lx, int M,
           int iwindo, float ovrlap, int& nseg, int& ierror, Fft fft_fn) noexcept {
  ierror = 1;
  if (iwindo < 1 || iwindo > 6) return;
  if (!segments_ok(Lx, M, ierror)) return;
  if (2 * M <= kSmallBlock)
    cross_segments<kSmallBlock>(x, y, S, w, Lx, M, iwindo, ovrlap, nseg, fft_fn);
  else
    cross_segments<kWindowBlock>(x, y, S, w, Lx, M, iwindo, ovrlap, nseg, fft_fn);
  ierror = 0;
}

}  // namespace qv::detail

