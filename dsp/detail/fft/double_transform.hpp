// The complex double transform of the fast path: radix-4 stages on a split layout.
//
// The tiled bit reversal does the passes m = 1, 2 and 4 on its rows as one radix-8
// butterfly (twiddles 1, i*isign and (+-1 + i*isign)/sqrt(2) in their exact forms). Then
// comes a radix-2 stage at m = 8 when the number of passes left is odd, then radix-4
// stages: stage m turns four transforms of m values, x0 .. x3 at g+k, g+k+m, g+k+2m,
// g+k+3m, into one of 4m with three complex products (w1 = pass 2m's twiddle k, w2 =
// pass m's, w3 at three times w1's angle):
//   b1 = w2*x1, b2 = w1*x2, b3 = w3*x3, s0 = x0+b1, d0 = x0-b1, s1 = b2+b3, d1 = b2-b3,
//   y0 = s0+s1, y2 = s0-s1, y1 = d0 + i*isign*d1, y3 = d0 - i*isign*d1
// (the radix-2 passes m and 2m with one product fewer). Between the first stage and the
// last the values are held split: per group of four complex values, the four real parts
// then the four imaginary parts, so that no butterfly shuffles lanes; the first stage
// reads the interleaved values and the last writes them back. Both register sets hold
// such a group as four doubles (one 32-byte vector, or two 16-byte ones), so every value
// goes through the same operations; with no fused multiply-add, the results are the same
// bits on every processor. The stages run block by block while their groups fit the
// first-level cache, then over the whole array, with twiddles from the build-time table
// (table.hpp) up to stage kMaxRadix4, i.e. transforms of 4*kMaxRadix4 values. Longer
// transforms run that transform on each block of 4*kMaxRadix4 values, then the remaining
// radix-2 passes with twiddles from the generator (transform.hpp).
#pragma once

#include <cstddef>
#include <type_traits>

#include "transform.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

namespace dfft {

// Four doubles: one 32-byte vector in the 32-byte set, two 16-byte halves in the 16-byte
// set (the same operations on each value either way).
struct P2 {
  v2d lo, hi;
};
using simd::neg_im;
using simd::neg_re;
using simd::swap_ri;
QV_AI P2 operator+(P2 a, P2 b) noexcept { return {a.lo + b.lo, a.hi + b.hi}; }
QV_AI P2 operator-(P2 a, P2 b) noexcept { return {a.lo - b.lo, a.hi - b.hi}; }
QV_AI P2 operator*(P2 a, P2 b) noexcept { return {a.lo * b.lo, a.hi * b.hi}; }
QV_AI P2 swap_ri(P2 v) noexcept { return {swap_ri(v.lo), swap_ri(v.hi)}; }
QV_AI P2 neg_re(P2 v) noexcept { return {neg_re(v.lo), neg_re(v.hi)}; }
QV_AI P2 neg_im(P2 v) noexcept { return {neg_im(v.lo), neg_im(v.hi)}; }

template <class Regs> using Quad = std::conditional_t<Regs::nd == 4, v4d, P2>;

template <class V> QV_AI V splat(double c) noexcept {
  if constexpr (std::is_same_v<V, P2>)
    return {v2d{c, c}, v2d{c, c}};
  else
    return V{} + c;
}
template <class V> QV_AI V ld(const double* p) noexcept {
  if constexpr (std::is_same_v<V, P2>)
    return {loadu<v2d>(p), loadu<v2d>(p + 2)};
  else
    return loadu<V>(p);
}
QV_AI void st(double* p, v4d v) noexcept { storeu(p, v); }
QV_AI void st(double* p, P2 v) noexcept {
  storeu(p, v.lo);
  storeu(p + 2, v.hi);
}

// Four interleaved complex values a, b (a = values 0, 1; b = 2, 3) as their real parts
// and imaginary parts in the order 0, 2, 1, 3 (the order that unpacking within 16-byte
// halves gives), and back.
QV_AI void unzip(v4d a, v4d b, v4d& re, v4d& im) noexcept {
  re = __builtin_shufflevector(a, b, 0, 4, 2, 6);
  im = __builtin_shufflevector(a, b, 1, 5, 3, 7);
}
QV_AI void zip(v4d re, v4d im, v4d& a, v4d& b) noexcept {
  a = __builtin_shufflevector(re, im, 0, 4, 2, 6);
  b = __builtin_shufflevector(re, im, 1, 5, 3, 7);
}
QV_AI void unzip(P2 a, P2 b, P2& re, P2& im) noexcept {
  re = {interleave_lo(a.lo, b.lo), interleave_lo(a.hi, b.hi)};
  im = {interleave_hi(a.lo, b.lo), interleave_hi(a.hi, b.hi)};
}
QV_AI void zip(P2 re, P2 im, P2& a, P2& b) noexcept {
  a = {interleave_lo(re.lo, im.lo), interleave_lo(re.hi, im.hi)};
  b = {interleave_hi(re.lo, im.lo), interleave_hi(re.hi, im.hi)};
}

// The complex values i .. i+3 (i a multiple of 4) at p = x + 2i, interleaved (Inter) or
// split: the real parts of values i, i+2, i+1, i+3, then their imaginary parts in the same
// order.
template <bool Inter, class V> QV_AI void load(const double* p, V& re, V& im) noexcept {
  if constexpr (Inter) {
    unzip(ld<V>(p), ld<V>(p + 4), re, im);
  } else {
    re = ld<V>(p);
    im = ld<V>(p + 4);
  }
}
template <bool Inter, class V> QV_AI void store(double* p, V re, V im) noexcept {
  if constexpr (Inter) {
    V a, b;
    zip(re, im, a, b);
    st(p, a);
    st(p + 4, b);
  } else {
    st(p, re);
    st(p + 4, im);
  }
}

// (br, bi) = w*x, or conj(w)*x for isign = -1 (Conj).
template <bool Conj, class V>
QV_AI void cmul(V xr, V xi, V wr, V wi, V& br, V& bi) noexcept {
  if constexpr (Conj) {
    br = xr * wr + xi * wi;
    bi = xi * wr - xr * wi;
  } else {
    br = xr * wr - xi * wi;
    bi = xr * wi + xi * wr;
  }
}

// Radix-4 stage m over n consecutive values (n a multiple of 4m, m >= 8), the stage's
// table rows at t.
template <class V, bool Conj, bool InI, bool OutI>
QV_AI void radix4(double* x, int n, int m, const double* t) noexcept {
  const std::ptrdiff_t s = 2 * static_cast<std::ptrdiff_t>(m);
  for (int g = 0; g < n; g += 4 * m) {
    double* xg = x + 2 * static_cast<std::ptrdiff_t>(g);
    for (int k = 0; k < m; k += 4) {
      double* p = xg + 2 * k;
      V x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
      load<InI>(p, x0r, x0i);
      load<InI>(p + s, x1r, x1i);
      load<InI>(p + 2 * s, x2r, x2i);
      load<InI>(p + 3 * s, x3r, x3i);
      const double* w = t + k;
      V b1r, b1i, b2r, b2i, b3r, b3i;
      cmul<Conj>(x1r, x1i, ld<V>(w + 2 * m), ld<V>(w + 3 * m), b1r, b1i);
      cmul<Conj>(x2r, x2i, ld<V>(w), ld<V>(w + m), b2r, b2i);
      cmul<Conj>(x3r, x3i, ld<V>(w + 4 * m), ld<V>(w + 5 * m), b3r, b3i);
      const V s0r = x0r + b1r, s0i = x0i + b1i, d0r = x0r - b1r, d0i = x0i - b1i;
      const V s1r = b2r + b3r, s1i = b2i + b3i, d1r = b2r - b3r, d1i = b2i - b3i;
      store<OutI>(p, s0r + s1r, s0i + s1i);
      store<OutI>(p + 2 * s, s0r - s1r, s0i - s1i);
      if constexpr (Conj) {
        store<OutI>(p + s, d0r + d1i, d0i - d1r);
        store<OutI>(p + 3 * s, d0r - d1i, d0i + d1r);
      } else {
        store<OutI>(p + s, d0r - d1i, d0i + d1r);
        store<OutI>(p + 3 * s, d0r + d1i, d0i - d1r);
      }
    }
  }
}

// The radix-2 pass m = 8 over n values (a multiple of 16), read interleaved and written
// split, twiddles from stage 8's w2 rows (pass 8's).
template <class V, bool Conj> QV_AI void radix2_8(double* x, int n) noexcept {
  const double* t = fft::radix4_table(8);
  for (int g = 0; g < n; g += 16) {
    double* xg = x + 2 * static_cast<std::ptrdiff_t>(g);
    #pragma GCC unroll 2
    for (int k = 0; k < 8; k += 4) {
      double* p = xg + 2 * k;
      V ar, ai, br, bi, tr, ti;
      load<true>(p, ar, ai);
      load<true>(p + 16, br, bi);
      cmul<Conj>(br, bi, ld<V>(t + 16 + k), ld<V>(t + 24 + k), tr, ti);
      store<false>(p, ar + tr, ai + ti);
      store<false>(p + 16, ar - tr, ai - ti);
    }
  }
}

template <class V, bool Conj>
QV_AI void radix4_any(double* x, int n, int m, bool in_i, bool out_i) noexcept {
  const double* t = fft::radix4_table(m);
  if (in_i && out_i)
    radix4<V, Conj, true, true>(x, n, m, t);
  else if (in_i)
    radix4<V, Conj, true, false>(x, n, m, t);
  else if (out_i)
    radix4<V, Conj, false, true>(x, n, m, t);
  else
    radix4<V, Conj, false, false>(x, n, m, t);
}

// The passes m = 1, 2 and 4 as one radix-8 butterfly on groups of 8 values, a[r] holding
// value r of two groups (one per complex lane), the twiddles 1, i*isign and
// (+-1 + i*isign)/sqrt(2) applied by their exact forms.
template <class V, bool Conj> struct Radix8 {
  // i*isign*v.
  static QV_AI V rot(V v) noexcept {
    return Conj ? neg_im(swap_ri(v)) : neg_re(swap_ri(v));
  }
  QV_AI void operator()(V* a) const noexcept {
    const V h = splat<V>(0x1.6a09e667f3bcdp-1);  // sqrt(1/2)
    {
      // Pass 1.
      #pragma GCC unroll 4
      for (int j = 0; j < 8; j += 2) {
        const V u = a[j], v = a[j + 1];
        a[j] = u + v;
        a[j + 1] = u - v;
      }
      // Pass 2: twiddles 1, i*isign.
      #pragma GCC unroll 2
      for (int b = 0; b < 8; b += 4) {
        const V u0 = a[b], v0 = a[b + 2], u1 = a[b + 1], v1 = rot(a[b + 3]);
        a[b] = u0 + v0;
        a[b + 2] = u0 - v0;
        a[b + 1] = u1 + v1;
        a[b + 3] = u1 - v1;
      }
      // Pass 4: twiddles 1, (1 + i*isign)/sqrt(2), i*isign, (-1 + i*isign)/sqrt(2).
      const V t5 = (a[5] + rot(a[5])) * h;
      const V t7 = rot((a[7] + rot(a[7])) * h);
      const V t[4] = {a[4], t5, rot(a[6]), t7};
      #pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) {
        const V u = a[k];
        a[k] = u + t[k];
        a[k + 4] = u - t[k];
      }
    }
  }
};

// Complex value 0 of a and of b, and complex value 1 of each (the 2x2 transpose of 16-byte
// values).
QV_AI v4d pair_lo(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 0, 1, 4, 5); }
QV_AI v4d pair_hi(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 2, 3, 6, 7); }
QV_AI P2 pair_lo(P2 a, P2 b) noexcept { return {a.lo, b.lo}; }
QV_AI P2 pair_hi(P2 a, P2 b) noexcept { return {a.hi, b.hi}; }

// The bit-reversal reordering by the tiles of bit_reverse_tiles (bit_reversal.hpp), with
// the passes m = 1, 2 and 4 (Radix8) on the way and each value stored to its place once,
// not through a transposed copy: a tile is taken a quarter at a time (columns 2q and 2q+1
// of its 8 rows, in the order rev3), which becomes rows 2q and 2q+1 of its partner; the
// partner is first copied aside, so that neither is overwritten before it is read.
template <class V, bool Conj> QV_AI void reverse_radix8(double* x, int N) noexcept {
  constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const std::ptrdiff_t S = 2 * static_cast<std::ptrdiff_t>(N / 8);  // doubles per row step
  const Radix8<V, Conj> op;
  alignas(32) double copy[128];
  // Quarter q of the tile at src (row step ss) into rows 2q, 2q+1 of the tile at dst.
  const auto quarter = [&](const double* src, std::ptrdiff_t ss, double* dst, int q) QV_AI_LAMBDA {
    V a[8];
    #pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) a[r] = ld<V>(src + rev3[r] * ss + 4 * q);
    op(a);
    double* d0 = dst + rev3[2 * q] * S;
    double* d1 = dst + rev3[2 * q + 1] * S;
    #pragma GCC unroll 4
    for (int p = 0; p < 4; ++p) {
      st(d0 + 4 * p, pair_lo(a[2 * p], a[2 * p + 1]));
      st(d1 + 4 * p, pair_hi(a[2 * p], a[2 * p + 1]));
    }
  };
  for_each_tile(N, [&](std::ptrdiff_t i, std::ptrdiff_t j, std::ptrdiff_t) QV_AI_LAMBDA {
    if (i > j) return;  // exchanged from the partner tile
    double* ti = x + 2 * i;
    double* tj = x + 2 * j;
    #pragma GCC unroll 8
    for (int r = 0; r < 8; ++r)
      #pragma GCC unroll 4
      for (int v = 0; v < 4; ++v) st(copy + 16 * r + 4 * v, ld<V>(tj + r * S + 4 * v));
    if (ti != tj)
      for (int q = 0; q < 4; ++q) quarter(ti, S, tj, q);
    for (int q = 0; q < 4; ++q) quarter(copy, 16, ti, q);
  });
}

// Values per block of the stages that run block by block (16 KiB of data: the first-level
// cache holds a block with its stages' twiddles).
constexpr int kL1Values = 1024;

// The stages after the first three passes on n values (64 <= n <= 4*kMaxRadix4), in
// interleaved order before and after.
template <class V, bool Conj>
QV_AI void stages(double* x, int n) noexcept {
  const int lg = __builtin_ctz(static_cast<unsigned>(n));
  const bool odd = (lg - 3) % 2 != 0;
  const int m0 = odd ? 16 : 8;
  // Stages m0, 4*m0, ... up to the one whose groups are the block.
  int mb = m0;
  while (16 * mb <= n && 16 * mb <= kL1Values) mb *= 4;
  const int B = 4 * mb;
  const bool one = B == n;
  for (int b = 0; b < n; b += B) {
    double* xb = x + 2 * static_cast<std::ptrdiff_t>(b);
    bool in_i = true;
    if (odd) {
      radix2_8<V, Conj>(xb, B);
      in_i = false;
    }
    for (int m = m0; m <= mb; m *= 4) {
      radix4_any<V, Conj>(xb, B, m, in_i, one && m == mb);
      in_i = false;
    }
  }
  for (int m = 4 * mb; m < n; m *= 4) radix4_any<V, Conj>(x, n, m, false, 4 * m == n);
}

template <class Regs, bool Conj>
QV_AI void run(double* x, int N) noexcept {
  if (N < 64) {
    // Too short for the tiles: one block gathered from a copy (the defined order's
    // butterflies).
    const FirstTwiddles<double, Regs, Conj> ft;
    gather_block<double, Regs, Conj, 64>(x, N, ft.w);
    return;
  }
  reverse_radix8<Quad<Regs>, Conj>(x, N);
  constexpr int NB = 4 * fft::kMaxRadix4;
  if (N <= NB) {
    stages<Quad<Regs>, Conj>(x, N);
    return;
  }
  for (int b = 0; b < N; b += NB) stages<Quad<Regs>, Conj>(x + 2 * static_cast<std::ptrdiff_t>(b), NB);
  later_passes_large<double, Regs>(x, N, NB, Conj ? -1.0 : 1.0);
}

}  // namespace dfft

// qvdfft's transform (and the half-length transform of qvdrft and qvdift).
template <class Regs>
QV_AI void dfft_impl(double* x, int N, int isign) noexcept {
  if (!reference::is_pow2(N) || N == 1) return;
  // Transforms of 2 and 4 values, and other isign, take the defined order itself.
  if (N < 8 || (isign != 1 && isign != -1)) {
    reference::fft(x, N, isign);
    return;
  }
  if (isign == 1)
    dfft::run<Regs, false>(x, N);
  else
    dfft::run<Regs, true>(x, N);
}

// The complex transform of either precision: float on the radix-2 kernel, double here.
template <class Real, class Regs>
QV_AI void complex_impl(Real* x, int N, int isign) noexcept {
  if constexpr (sizeof(Real) == sizeof(double))
    dfft_impl<Regs>(x, N, isign);
  else
    fft_impl<Real, Regs>(x, N, isign);
}

}  // namespace qv::detail::simd
