// Block kernels shared by the direct-form filters qvfilt and qvfltr.
//
// The direct-form output is y(k) = ((0 + b(0)x(k)) + b(1)x(k-1) + ... + b(nb)x(k-nb))
// - a(1)y(k-1) - ... - a(na)y(k-na), every partial sum a 32-bit real. The numerator part of
// each output does not depend on earlier outputs, so it is formed for a block of outputs at
// once, one vector lane per output, each lane adding the same terms in the same order as the
// one-output-at-a-time loop. The denominator part is then applied output by output. Results
// are therefore bit-identical to the sample-by-sample order.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simd/dispatch.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

constexpr float kFilterLimit = 1.0e10f;  // an output beyond this magnitude stops the filter
constexpr int kFilterBlock = 1024;       // outputs formed per block (a stack buffer of floats)
constexpr int kFilterWindow = 3072;      // qvfilt's stack window: past and block inputs

// An output stops the filter when its magnitude is beyond the limit or it is not a number
// (products that overflow with opposite signs sum to NaN, which no comparison finds large).
inline bool beyond_limit(float v) noexcept { return !(std::fabs(v) <= kFilterLimit); }

using fv4 = simd::v4f;
#if defined(QV_SIMD_WIDE)
using fv8 = simd::v8f;
#endif

// The input sequence seen by a block: in(m) = cur[m] for m >= 0 and hist[nb + m] for
// -nb <= m < 0, hist holding the nb inputs before cur[0] in time order.
template <class V, int Lanes>
QV_AI void fir_fetch(const float* cur, const float* hist, int nb, int m0, V& v) noexcept {
  if (m0 >= 0) {
    std::memcpy(&v, cur + m0, sizeof v);
  } else if (m0 + Lanes <= 0) {
    std::memcpy(&v, hist + nb + m0, sizeof v);
  } else {
    float t[Lanes];
    #pragma GCC unroll 16
    for (int l = 0; l < Lanes; ++l) t[l] = m0 + l >= 0 ? cur[m0 + l] : hist[nb + m0 + l];
    std::memcpy(&v, t, sizeof v);
  }
}

// Numerator sums of the G*Lanes outputs at offsets i .. i+G*Lanes-1 into out[0..).
template <class V, int Lanes, int G>
QV_AI void fir_tile(const float* b, int nb, const float* cur, const float* hist, int i,
                    float* out) noexcept {
  V acc[G];
  #pragma GCC unroll 16
  for (int g = 0; g < G; ++g) acc[g] = V{};  // +0 in every lane, as the scalar sum starts
  constexpr int W = G * Lanes;
  int j = 0;
  // Taps with every lane inside cur, then taps straddling the two pieces, then taps with
  // every lane inside hist: consecutive ranges of j, so each lane keeps the order j = 0..nb.
  const int endA = std::min(nb, i);
  for (; j <= endA; ++j) {
    const float bj = b[j];
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
      V v;
      std::memcpy(&v, cur + i + g * Lanes - j, sizeof v);
      acc[g] = acc[g] + bj * v;
    }
  }
  const int endM = std::min(nb, i + W - 1);
  for (; j <= endM; ++j) {
    const float bj = b[j];
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
      V v;
      fir_fetch<V, Lanes>(cur, hist, nb, i + g * Lanes - j, v);
      acc[g] = acc[g] + bj * v;
    }
  }
  for (; j <= nb; ++j) {
    const float bj = b[j];
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
      V v;
      std::memcpy(&v, hist + nb + i + g * Lanes - j, sizeof v);
      acc[g] = acc[g] + bj * v;
    }
  }
  #pragma GCC unroll 16
  for (int g = 0; g < G; ++g) std::memcpy(out + g * Lanes, &acc[g], sizeof acc[g]);
}

// Numerator sums of the n outputs at offsets i0 .. i0+n-1 into out[0..n).
template <class V, int Lanes, int G>
QV_AI void fir_range(const float* b, int nb, const float* cur, const float* hist, int i0,
                     int n, float* out) noexcept {
  const int end = i0 + n;
  int i = i0;
  for (; i + G * Lanes <= end; i += G * Lanes) fir_tile<V, Lanes, G>(b, nb, cur, hist, i, out + (i - i0));
  for (; i + Lanes <= end; i += Lanes) fir_tile<V, Lanes, 1>(b, nb, cur, hist, i, out + (i - i0));
  for (; i < end; ++i) {
    float s = 0.0f;
    for (int j = 0; j <= nb; ++j) s = s + b[j] * (i - j >= 0 ? cur[i - j] : hist[nb + i - j]);
    out[i - i0] = s;
  }
}

inline void fir_block_base(const float* b, int nb, const float* cur, const float* hist, int i0,
                           int n, float* out) noexcept {
  fir_range<fv4, 4, 8>(b, nb, cur, hist, i0, n, out);
}

#if defined(QV_SIMD_WIDE)
QV_TARGET_WIDE inline void fir_block_wide(const float* b, int nb, const float* cur,
                                          const float* hist, int i0, int n,
                                          float* out) noexcept {
  fir_range<fv8, 8, 8>(b, nb, cur, hist, i0, n, out);
}
#endif

// Numerator sums for outputs i0 .. i0+n-1 (nb >= 0), in 32-byte vectors where chosen.
inline void fir_block(const float* b, int nb, const float* cur, const float* hist, int i0, int n,
                      float* out) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) {
    fir_block_wide(b, nb, cur, hist, i0, n, out);
    return;
  }
#endif
  fir_block_base(b, nb, cur, hist, i0, n, out);
}

// Denominator part of order NA with the coefficients and the last NA outputs in registers:
// each output waits only for a(1)*y(i-1) and the NA subtractions after it.
template <int NA>
QV_AI void recurse_fixed(const float* a, float* out, int n, const float* yh) noexcept {
  float c[NA], y[NA];  // y[j-1] = y(i-j)
  #pragma GCC unroll 16
  for (int j = 0; j < NA; ++j) {
    c[j] = a[j];
    y[j] = yh[NA - 1 - j];
  }
  for (int i = 0; i < n; ++i) {
    float v = out[i];
    #pragma GCC unroll 16
    for (int j = 0; j < NA; ++j) v = v - c[j] * y[j];
    #pragma GCC unroll 16
    for (int j = NA - 1; j >= 1; --j) y[j] = y[j - 1];
    y[0] = v;
    out[i] = v;
  }
}

// Denominator part, output by output: out[i] = out[i] - a(1)y(i-1) - ... - a(na)y(i-na),
// where y(m) for m < 0 is yh[na + m] (the past outputs in time order).
inline void recurse_block(const float* a, int na, float* out, int n, const float* yh) noexcept {
  switch (na) {
    case 1: recurse_fixed<1>(a, out, n, yh); return;
    case 2: recurse_fixed<2>(a, out, n, yh); return;
    case 3: recurse_fixed<3>(a, out, n, yh); return;
    case 4: recurse_fixed<4>(a, out, n, yh); return;
    case 5: recurse_fixed<5>(a, out, n, yh); return;
    case 6: recurse_fixed<6>(a, out, n, yh); return;
    case 7: recurse_fixed<7>(a, out, n, yh); return;
    case 8: recurse_fixed<8>(a, out, n, yh); return;
    default: break;
  }
  if (na <= 0) return;
  for (int i = 0; i < n; ++i) {
    float y = out[i];
    const int inblock = std::min(i, na);  // taps j <= inblock read this block's outputs
    int j = 1;
    for (; j <= inblock; ++j) y = y - a[j - 1] * out[i - j];
    for (; j <= na; ++j) y = y - a[j - 1] * yh[na + i - j];
    out[i] = y;
  }
}

// Index of the first |out[i]| > 1e10 (or NaN) in out[0..n), or -1. Sixteen outputs are
// tested at a time in vectors; the chunk that holds a stop is searched one by one.
inline int first_over_limit(const float* out, int n) noexcept {
  constexpr int C = 16;
  const simd::v4i mask = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  const fv4 lim = {kFilterLimit, kFilterLimit, kFilterLimit, kFilterLimit};
  int i = 0;
  for (; i + C <= n; i += C) {
    simd::v4i any = {0, 0, 0, 0};
    #pragma GCC unroll 4
    for (int l = 0; l < C; l += 4) {
      fv4 v;
      std::memcpy(&v, out + i + l, sizeof v);
      v = (fv4)((simd::v4i)v & mask);
      any |= ~(v <= lim);  // NaN fails the test too
    }
    if ((any[0] | any[1] | any[2] | any[3]) != 0) break;
  }
  for (; i < n; ++i)
    if (beyond_limit(out[i])) return i;
  return -1;
}

// Appends src[0..E) to the time-ordered history h[0..L), dropping its oldest entries.
inline void push_history(float* h, int L, const float* src, int E) noexcept {
  if (L <= 0 || E <= 0) return;
  if (E >= L) {
    std::memcpy(h, src + (E - L), sizeof(float) * static_cast<unsigned>(L));
  } else {
    std::memmove(h, h + E, sizeof(float) * static_cast<unsigned>(L - E));
    std::memcpy(h + (L - E), src, sizeof(float) * static_cast<unsigned>(E));
  }
}

// The state arrays hold the most recent value first (px(1), py(1)); the blocks read them in
// time order. Reversing in place converts between the two and back.
inline void reverse_in_place(float* p, int n) noexcept {
  if (n > 1) std::reverse(p, p + n);
}

}  // namespace qv::detail
