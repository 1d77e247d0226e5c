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
#include <type_traits>

#include "detail/fft_kernel.hpp"
#include "detail/fft_sincos.hpp"
#include "simd/dispatch.hpp"
#include "simd/shuffles.hpp"
#include "detail/trig.hpp"

namespace qv::detail::simd {

// t = w*b as tr = wr*br - wi*bi, ti = wr*bi + wi*br; b = a - t; a = a + t. The sign goes
// on the twiddle (bi*(-wi) is -(bi*wi) exactly), so a fixed w costs no negation per use.
template <class V> QV_AI void butterfly(V& a, V& b, V w) noexcept {
  const V t = b * dup_re(w) + swap_ri(b) * neg_re(dup_im(w));
  b = a - t;
  a = a + t;
}

template <class T> QV_AI void butterfly1(T* a, T* b, const T* w) noexcept {
  qv::detail::butterfly(a, b, w[0], w[1]);
}

// Values per block of the first passes (16 KiB of data) and k per twiddle block of the
// later ones. The stack holds the block's twiddles (packed: twice the block's size; plain:
// half of it) and, for transforms of one block, a copy of the input: 56 KiB, and in double
// 17 KiB more for two octants of double-double values (Octant).
template <class T> constexpr int kBlock = 16384 / (2 * static_cast<int>(sizeof(T)));
template <class T> constexpr int kTwBlock = kBlock<T> / 4;

QV_AI unsigned reverse_bits(unsigned v, int bits) noexcept {
  unsigned r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1u) << (bits - 1 - i);
  return r;
}

// The bit-reversal reordering (the permutation the straightforward order's reversed
// counter makes) by tiles, for N >= 64: with a = (a1, a0) (a1 its top 3 bits) and
// b = (b1, b0) (b0 its low 3 bits), the 64 indices of fixed (a0, c, b1) form a tile of 8
// rows (a1, stride N/8) of 8 consecutive values (b0), and rev maps it onto the tile
// (rev(b1), c, rev(a0)), element (a1, b0) to (rev3(b0), rev3(a1)). Each pair of tiles is
// read into registers/stack and written back exchanged, so memory is touched a row at a
// time instead of one scattered value at a time.
// One tile in registers, transposed: with the rows loaded in the order rev3, row c of the
// transpose is what row rev3(c) of the partner tile receives.
template <class T>
QV_AI void tile_load_transposed(const T* t, std::ptrdiff_t S, v4d* out) noexcept {
  constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr std::ptrdiff_t e = 2;  // T per complex value
  if constexpr (sizeof(T) == sizeof(float)) {
    // Rows of 8 values = 2 vectors of 4; four 4x4 transposes.
    v4d lo[8], hi[8];
    #pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
      const T* row = t + e * rev3[r] * S;
      lo[r] = loadu<v4d>(row);
      hi[r] = loadu<v4d>(row + 8);
    }
    const auto tr4 = [](const v4d* r, v4d* c, int stride) {
      const v4d a = __builtin_shufflevector(r[0], r[1], 0, 4, 2, 6);
      const v4d b = __builtin_shufflevector(r[0], r[1], 1, 5, 3, 7);
      const v4d d = __builtin_shufflevector(r[2], r[3], 0, 4, 2, 6);
      const v4d f = __builtin_shufflevector(r[2], r[3], 1, 5, 3, 7);
      c[0] = __builtin_shufflevector(a, d, 0, 1, 4, 5);
      c[stride] = __builtin_shufflevector(b, f, 0, 1, 4, 5);
      c[2 * stride] = __builtin_shufflevector(a, d, 2, 3, 6, 7);
      c[3 * stride] = __builtin_shufflevector(b, f, 2, 3, 6, 7);
    };
    // Row c of the transpose: out[2c] (from rows 0..3), out[2c+1] (rows 4..7).
    tr4(lo, out, 2);
    tr4(lo + 4, out + 1, 2);
    tr4(hi, out + 8, 2);
    tr4(hi + 4, out + 9, 2);
  } else {
    // Rows of 8 values = 4 vectors of 2; 2x2 transposes of 16-byte values.
    v4d v[8][4];
    #pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
      const T* row = t + e * rev3[r] * S;
      #pragma GCC unroll 4
      for (int q = 0; q < 4; ++q) v[r][q] = loadu<v4d>(row + 4 * q);
    }
    // Row c = 2q + h of the transpose as out[4c + p], p = 0..3 (rows 2p, 2p+1).
    #pragma GCC unroll 4
    for (int q = 0; q < 4; ++q)
      #pragma GCC unroll 4
      for (int pp = 0; pp < 4; ++pp) {
        out[4 * (2 * q) + pp] = __builtin_shufflevector(v[2 * pp][q], v[2 * pp + 1][q], 0, 1, 4, 5);
        out[4 * (2 * q + 1) + pp] =
            __builtin_shufflevector(v[2 * pp][q], v[2 * pp + 1][q], 2, 3, 6, 7);
      }
  }
}

// Row c of the transposed tile into row rev3(c) of the tile at t, each row (8 consecutive
// values) first given to op, which may transform it in place.
template <class T, class RowOp>
QV_AI void tile_store(T* t, std::ptrdiff_t S, v4d* in, RowOp op) noexcept {
  constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr std::ptrdiff_t e = 2;
  constexpr int per = sizeof(T) == sizeof(float) ? 2 : 4;  // vectors per row
  #pragma GCC unroll 8
  for (int c = 0; c < 8; ++c) {
    op(in + per * c);
    T* row = t + e * rev3[c] * S;
    #pragma GCC unroll 4
    for (int q = 0; q < per; ++q)
      storeu(row + 4 * q * (sizeof(double) / sizeof(T)), in[per * c + q]);
  }
}

struct NoRowOp {
  QV_AI void operator()(v4d*) const noexcept {}
};

template <class T, class RowOp = NoRowOp>
QV_AI void bit_reverse_tiles(T* x, int N, RowOp op = RowOp()) noexcept {
  const int lg = __builtin_ctz(static_cast<unsigned>(N));
  const int h = lg / 2, o = lg & 1, hb = h - 3;
  const std::ptrdiff_t S = N / 8;
  const unsigned nt = 1u << hb;
  constexpr int nv = sizeof(T) == sizeof(float) ? 16 : 32;  // vectors per tile
  for (unsigned a0 = 0; a0 < nt; ++a0) {
    const unsigned ra0 = reverse_bits(a0, hb);
    for (unsigned b1 = 0; b1 < nt; ++b1) {
      const unsigned rb1 = reverse_bits(b1, hb);
      if (a0 > rb1) continue;  // exchanged from the partner tile
      for (int c = 0; c <= o; ++c) {
        const unsigned mid = static_cast<unsigned>(c) << h;
        T* ti = x + 2 * static_cast<std::ptrdiff_t>((a0 << (h + o)) | mid | (b1 << 3));
        T* tj = x + 2 * static_cast<std::ptrdiff_t>((rb1 << (h + o)) | mid | (ra0 << 3));
        v4d A[nv], B[nv];
        tile_load_transposed(ti, S, A);
        if (ti == tj) {
          tile_store(ti, S, A, op);
        } else {
          tile_load_transposed(tj, S, B);
          tile_store(tj, S, A, op);
          tile_store(ti, S, B, op);
        }
      }
    }
  }
}

// Twiddles in packed form: a group of cw twiddles (one vector's worth) as two vectors,
// WR = (wr, wr) and WI = (-wi, wi) per complex value, so that a butterfly needs no shuffle
// of its twiddle: t = b*WR + swap(b)*WI gives tr = wr*br + (-wi)*bi = wr*br - wi*bi and
// ti = wr*bi + wi*br, the very operations of the straightforward order. Group g of a
// packed table sits at 4*cw*g, i.e. twiddle k (a multiple of cw) at 4k.
template <class V> QV_AI void butterfly_p(V& a, V& b, V wr, V wi) noexcept {
  const V t = b * wr + swap_ri(b) * wi;
  b = a - t;
  a = a + t;
}

// Plain twiddles w[0 .. n-1] (n a multiple of cw) into packed form.
template <class T, class I> QV_AI void pack(T* out, const T* w, int n) noexcept {
  using C = ComplexVec<T, I>;
  using V = typename C::V;
  for (int k = 0; k < n; k += C::cw) {
    const V v = loadu<V>(w + 2 * k);
    storeu(out + 4 * k, dup_re(v));
    storeu(out + 4 * k + 2 * C::cw, neg_re(dup_im(v)));
  }
}

// Packed twiddles of pass m from those of pass 2m: pass m's twiddle k is pass 2m's 2k,
// so each group is the even values of two groups.
template <class T, class I> QV_AI void subsample_packed(T* dst, const T* src, int m) noexcept {
  using C = ComplexVec<T, I>;
  using V = typename C::V;
  constexpr int cw = C::cw;
  for (int k = 0; k < m; k += cw) {
    for (int part = 0; part < 2; ++part) {  // WR, then WI
      const V a = loadu<V>(src + 8 * k + 2 * cw * part);
      const V b = loadu<V>(src + 8 * k + 4 * cw + 2 * cw * part);
      V e;
      if constexpr (sizeof(T) == sizeof(float) && cw == 4) {
        e = reinterpret_cast<V>(
            __builtin_shufflevector(reinterpret_cast<v4d>(a), reinterpret_cast<v4d>(b), 0, 2, 4, 6));
      } else if constexpr (sizeof(T) == sizeof(float)) {
        e = reinterpret_cast<V>(
            __builtin_shufflevector(reinterpret_cast<v2d>(a), reinterpret_cast<v2d>(b), 0, 2));
      } else if constexpr (cw == 2) {
        e = __builtin_shufflevector(a, b, 0, 1, 4, 5);
      } else {
        e = a;
      }
      storeu(dst + 4 * k + 2 * cw * part, e);
    }
  }
}

// Plain twiddle k of a packed table.
template <class T, class I> QV_AI void unpack1(T* w, const T* packed, int k) noexcept {
  constexpr int cw = ComplexVec<T, I>::cw;
  const int j = k % cw;
  const T* g = packed + 4 * (k - j);
  w[0] = g[2 * j];
  w[1] = g[2 * cw + 2 * j + 1];
}

// Double twiddles by the symmetries of the angles. Pass m's twiddle k has the angle
// t(k) = k*pi_d/m = k*pi/m + e(k), e(k) = k*(pi_d - pi)/m (below 1.3e-16). The exact
// angles k*pi/m follow from those of the first octant, j*pi/m with 0 <= j <= m/4, by
// exact maps:
//   Same  k = j        (cos, sin) = ( c, s)
//   Comp  k = m/2 - j               ( s, c)
//   Rot   k = m/2 + j               (-s, c)
//   Refl  k = m - j                 (-c, s)
// and the twiddle is then cos t = C - e*S, sin t = S + e*C (the terms in e^2 are below
// 1e-32), formed from the octant values as double-doubles and rounded once: within 1 ulp,
// next to the zeros of the cosine as well. One kernel evaluation serves up to four
// twiddles of a pass, and the octant of pass 2m holds those of passes 2m and m alike.
enum class Map { Same, Comp, Rot, Refl };

// Double-double cos and sin of j*pi/m for j = j0 .. j0+n (n+1 values, j <= m/4).
template <int Cap> struct Octant {
  alignas(32) double c[Cap], cl[Cap], s[Cap], sl[Cap];
  int j0;
};
template <class I, int Cap>
QV_AI void octant_fill(Octant<Cap>& o, int j0, int n, int m) noexcept {
  using D = typename I::D;
  constexpr int nd = I::nd;
  double ahi, alo;
  split26(pi_t<double>(), ahi, alo);
  const double scale = 1.0 / m;
  o.j0 = j0;
  // The last value is that of pi/4 when the block ends the octant (n a multiple of nd then
  // leaves it alone in a vector): cos = sin = sqrt(1/2).
  const bool quarter = 4 * (j0 + n) == m && n % nd == 0;
  for (int i = 0; quarter ? i < n : i <= n; i += nd) {
    D c, cl, s, sl;
    cis_octant_dd(iota(D{}) + static_cast<double>(j0 + i), ahi, alo, scale, c, cl, s, sl);
    storeu(o.c + i, c);
    storeu(o.cl + i, cl);
    storeu(o.s + i, s);
    storeu(o.sl + i, sl);
  }
  if (quarter) {
    o.c[n] = o.s[n] = 0x1.6a09e667f3bcdp-1;
    o.cl[n] = o.sl[n] = -0x1.bdd3413b26456p-55;
  }
}

// Packed twiddles of pass m for k = k0 .. k0+n-1 (n a multiple of the vector width) from
// the octant values the map takes them from.
template <class I, Map map, int Cap>
QV_AI void derive_packed(double* out, const Octant<Cap>& o, int k0, int n, int m,
                         double sign) noexcept {
  using D = typename I::D;
  constexpr int nd = I::nd;
  constexpr bool rev = map == Map::Comp || map == Map::Refl;
  const double dm = -0x1.1a62633145c07p-53 / m;  // (pi_d - pi)/m
  for (int i = 0; i < n; i += nd) {
    const int k = k0 + i;
    // Octant index of lane 0 (or, reversed, of the last lane).
    int j = k;
    if constexpr (map == Map::Comp) j = m / 2 - k - (nd - 1);
    if constexpr (map == Map::Rot) j = k - m / 2;
    if constexpr (map == Map::Refl) j = m - k - (nd - 1);
    const int at = j - o.j0;
    D c = loadu<D>(o.c + at), cl = loadu<D>(o.cl + at), s = loadu<D>(o.s + at),
      sl = loadu<D>(o.sl + at);
    if constexpr (rev) {
      c = reverse(c), cl = reverse(cl), s = reverse(s), sl = reverse(sl);
    }
    D C = c, CL = cl, S = s, SL = sl;
    if constexpr (map == Map::Comp) C = s, CL = sl, S = c, SL = cl;
    if constexpr (map == Map::Rot) C = -s, CL = -sl, S = c, SL = cl;
    if constexpr (map == Map::Refl) C = -c, CL = -cl;
    const D e = (iota(D{}) + static_cast<double>(k)) * dm;
    const D co = C + (CL - e * S);
    const D si = (S + (SL + e * C)) * sign + 0.0;
    // Packed form (pack()): per group of cw values (c c ...) then (-s s ...).
    double* p = out + 4 * i;
    if constexpr (nd == 4) {
      storeu(p, __builtin_shufflevector(co, co, 0, 0, 1, 1));
      storeu(p + 4, neg_re(__builtin_shufflevector(si, si, 0, 0, 1, 1)));
      storeu(p + 8, __builtin_shufflevector(co, co, 2, 2, 3, 3));
      storeu(p + 12, neg_re(__builtin_shufflevector(si, si, 2, 2, 3, 3)));
    } else {
      storeu(p, __builtin_shufflevector(co, co, 0, 0));
      storeu(p + 2, neg_re(__builtin_shufflevector(si, si, 0, 0)));
      storeu(p + 4, __builtin_shufflevector(co, co, 1, 1));
      storeu(p + 6, neg_re(__builtin_shufflevector(si, si, 1, 1)));
    }
  }
}

// The whole packed table of pass m (m/4 a multiple of the vector width, m/4 < Cap - nd):
// the octant k <= m/4, then its four maps.
template <class I, int Cap>
QV_AI void cis_pass_double(double* out, int m, double sign, Octant<Cap>& o) noexcept {
  const int q = m / 4;
  octant_fill<I>(o, 0, q, m);
  derive_packed<I, Map::Same>(out, o, 0, q, m, sign);
  derive_packed<I, Map::Comp>(out + 4 * q, o, q, q, m, sign);
  derive_packed<I, Map::Rot>(out + 8 * q, o, 2 * q, q, m, sign);
  derive_packed<I, Map::Refl>(out + 12 * q, o, 3 * q, q, m, sign);
}

// Packed twiddles of k = k0 .. k0+n-1 at angles k*a*scale (n a multiple of cw); tmp has
// room for n plain values.
template <class T, class I>
QV_AI void cis_packed(T* out, T* tmp, int k0, int n, double a, double scale, double sign) noexcept {
  if constexpr (sizeof(T) == sizeof(float)) {
    (void)tmp;
    cis_block_packed<I>(out, k0, n, a, scale, sign);
  } else {
    cis_block<T, I>(tmp, k0, n, a, scale, sign);
    pack<T, I>(out, tmp, n);
  }
}

// Pass m over n consecutive complex values (n a multiple of 2m): for m below the vector
// width with plain twiddles w, otherwise with packed twiddles pw.
template <class T, class I>
QV_AI void pass(T* x, int n, int m, const T* w, const T* pw) noexcept {
  using C = ComplexVec<T, I>;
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
      butterfly_p(a, b, loadu<V>(pw + 4 * k), loadu<V>(pw + 4 * k + 2 * C::cw));
      storeu(xa + 2 * k, a);
      storeu(xb + 2 * k, b);
    }
  }
}

// Pass m over the whole array (N values) for k = k0 .. k0+nk-1 only (nk a multiple of the
// vector width), with the packed twiddles q of those k.
template <class T, class I>
QV_AI void pass_kblock(T* x, int N, int m, int k0, int nk, const T* q) noexcept {
  using C = ComplexVec<T, I>;
  using V = typename C::V;
  const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
  for (int g = 0; g < N; g += 2 * m) {
    T* x0 = x + 2 * (static_cast<std::ptrdiff_t>(g) + k0);
    for (int k = 0; k < nk; k += C::cw) {
      T* p = x0 + 2 * k;
      V a = loadu<V>(p), b = loadu<V>(p + sm);
      butterfly_p(a, b, loadu<V>(q + 4 * k), loadu<V>(q + 4 * k + 2 * C::cw));
      storeu(p, a);
      storeu(p + sm, b);
    }
  }
}

// Passes m and 2m together on the groups x(i), x(i+m), x(i+2m), x(i+3m), k = i mod m:
// pass m with twiddle k on both pairs, then pass 2m with its twiddles k and k+m (packed
// tables p1, p2, p3). The same butterflies on the same values as the two passes one
// after the other. Groups of 4m values start at x and every `gs` values, `ng` of them;
// k runs over 0 .. nk-1 (a multiple of the vector width, nk <= m).
template <class T, class I>
QV_AI void pass_pair(T* x, int m, int nk, int gs, int ng, const T* p1, const T* p2,
                     const T* p3) noexcept {
  using C = ComplexVec<T, I>;
  using V = typename C::V;
  constexpr int h = 2 * C::cw;  // offset of WI in a packed group
  const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
  for (int g = 0; g < ng; ++g) {
    T* x0 = x + 2 * static_cast<std::ptrdiff_t>(g) * gs;
    for (int k = 0; k < nk; k += C::cw) {
      T* p = x0 + 2 * k;
      V a0 = loadu<V>(p), a1 = loadu<V>(p + sm), a2 = loadu<V>(p + 2 * sm),
        a3 = loadu<V>(p + 3 * sm);
      const V ur = loadu<V>(p1 + 4 * k), ui = loadu<V>(p1 + 4 * k + h);
      butterfly_p(a0, a1, ur, ui);
      butterfly_p(a2, a3, ur, ui);
      butterfly_p(a0, a2, loadu<V>(p2 + 4 * k), loadu<V>(p2 + 4 * k + h));
      butterfly_p(a1, a3, loadu<V>(p3 + 4 * k), loadu<V>(p3 + 4 * k + h));
      storeu(p, a0);
      storeu(p + sm, a1);
      storeu(p + 2 * sm, a2);
      storeu(p + 3 * sm, a3);
    }
  }
}

// Passes m, 2m and 4m together on the groups x(i + j*m), j = 0..7, k = i mod m: pass m
// on the pairs (0,1) (2,3) (4,5) (6,7) with its twiddle k, pass 2m on (0,2) (1,3) (4,6)
// (5,7) with its twiddles k, k+m, pass 4m on (0,4) (1,5) (2,6) (3,7) with its twiddles
// k, k+m, k+2m, k+3m. Packed tables: P1 of pass m, P2 of pass 2m, P4 of pass 4m, each
// indexed by k from 0. Groups of 8m values start at x and every `gs` values, `ng` of them.
template <class T, class I>
QV_AI void pass_triple(T* x, int m, int gs, int ng, const T* P1, const T* P2,
                       const T* P4) noexcept {
  using C = ComplexVec<T, I>;
  using V = typename C::V;
  constexpr int h = 2 * C::cw;
  const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
  const std::ptrdiff_t tm = 4 * static_cast<std::ptrdiff_t>(m);  // m twiddles, packed
  for (int g = 0; g < ng; ++g) {
    T* x0 = x + 2 * static_cast<std::ptrdiff_t>(g) * gs;
    for (int k = 0; k < m; k += C::cw) {
      T* p = x0 + 2 * k;
      V a[8];
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) a[j] = loadu<V>(p + j * sm);
      const T* t1 = P1 + 4 * k;
      const V ur = loadu<V>(t1), ui = loadu<V>(t1 + h);
      butterfly_p(a[0], a[1], ur, ui);
      butterfly_p(a[2], a[3], ur, ui);
      butterfly_p(a[4], a[5], ur, ui);
      butterfly_p(a[6], a[7], ur, ui);
      const T* t2 = P2 + 4 * k;
      const V vr = loadu<V>(t2), vi = loadu<V>(t2 + h);
      const V zr = loadu<V>(t2 + tm), zi = loadu<V>(t2 + tm + h);
      butterfly_p(a[0], a[2], vr, vi);
      butterfly_p(a[1], a[3], zr, zi);
      butterfly_p(a[4], a[6], vr, vi);
      butterfly_p(a[5], a[7], zr, zi);
      const T* t4 = P4 + 4 * k;
      #pragma GCC unroll 4
      for (int j = 0; j < 4; ++j)
        butterfly_p(a[j], a[j + 4], loadu<V>(t4 + j * tm), loadu<V>(t4 + j * tm + h));
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) storeu(p + j * sm, a[j]);
    }
  }
}

// The pass m = 1 on vectors of two complex values (16-byte float or 32-byte double).
template <class T, class V>
QV_AI void first_pass_2(T* x, int n, const T* w1) noexcept {
  static_assert(sizeof(V) == 4 * sizeof(T), "two complex values per vector");
  T t1[4] = {w1[0], w1[1], w1[0], w1[1]};
  const V W1 = loadu<V>(t1);
  for (int i = 0; i < n; i += 4) {
    T* p = x + 2 * static_cast<std::ptrdiff_t>(i);
    const V v0 = loadu<V>(p), v1 = loadu<V>(p + 4);
    V a, b;
    if constexpr (sizeof(T) == sizeof(float)) {
      using U = v2d;
      const U u0 = reinterpret_cast<U>(v0), u1 = reinterpret_cast<U>(v1);
      a = reinterpret_cast<V>(__builtin_shufflevector(u0, u1, 0, 2));
      b = reinterpret_cast<V>(__builtin_shufflevector(u0, u1, 1, 3));
    } else {
      a = __builtin_shufflevector(v0, v1, 0, 1, 4, 5);
      b = __builtin_shufflevector(v0, v1, 2, 3, 6, 7);
    }
    butterfly(a, b, W1);
    if constexpr (sizeof(T) == sizeof(float)) {
      using U = v2d;
      storeu(p, __builtin_shufflevector(reinterpret_cast<U>(a), reinterpret_cast<U>(b), 0, 2));
      storeu(p + 4, __builtin_shufflevector(reinterpret_cast<U>(a), reinterpret_cast<U>(b), 1, 3));
    } else {
      storeu(p, __builtin_shufflevector(a, b, 0, 1, 4, 5));
      storeu(p + 4, __builtin_shufflevector(a, b, 2, 3, 6, 7));
    }
  }
}

// Transforms of one block skip the in-place swaps: the input is copied to a stack block
// and the first pass reads its operands straight from their bit-reversed places there,
// src(rev(i)), writing the pass's results in order. The values and the butterflies are
// those of the reordering followed by the pass.
// rev(i) in `bits` bits, i advanced by one from the previous call's value.
struct RevCounter {
  unsigned r = 0;
  int bits;
  explicit RevCounter(int b) noexcept : bits(b) {}
  QV_AI void next(unsigned i) noexcept {  // i: the new index, >= 1
    const int t = __builtin_ctz(i) + 1;
    r ^= ((1u << t) - 1u) << (bits - t);
  }
};

template <class P> QV_AI P load1(const void* p, unsigned i) noexcept {
  P v;
  std::memcpy(&v, static_cast<const char*>(p) + static_cast<std::size_t>(i) * sizeof(P), sizeof v);
  return v;
}

// The passes m = 1 and m = 2 on 32-byte vectors of four float complex values, eight
// values at a time, the operands read from src in bit-reversed order (N >= 8); the lanes
// are regrouped so that each butterfly has its two operands in the same lane of two
// vectors. w1 is pass 1's twiddle, w2 pass 2's two.
QV_AI void first_passes_f4_scattered(float* x, const float* src, int N, const float* w1,
                                     const float* w2) noexcept {
  using U = v4d;
  using UL = v4l;
  using P = long long;
  float t1[8] = {w1[0], w1[1], w1[0], w1[1], w1[0], w1[1], w1[0], w1[1]};
  float t2[8] = {w2[0], w2[1], w2[2], w2[3], w2[0], w2[1], w2[2], w2[3]};
  const v8f W1 = loadu<v8f>(t1), W2 = loadu<v8f>(t2);
  const unsigned st = static_cast<unsigned>(N) / 8;
  RevCounter rc(__builtin_ctz(st));
  for (unsigned q = 0; q < st; ++q) {
    if (q != 0) rc.next(q);
    const unsigned r = rc.r;
    // Outputs 8q+t come from src(r + rev3(t)*st): rev3 = 0 4 2 6 1 5 3 7.
    v8f a = reinterpret_cast<v8f>(UL{load1<P>(src, r), load1<P>(src, r + 2 * st),
                                     load1<P>(src, r + st), load1<P>(src, r + 3 * st)});
    v8f b = reinterpret_cast<v8f>(UL{load1<P>(src, r + 4 * st), load1<P>(src, r + 6 * st),
                                     load1<P>(src, r + 5 * st), load1<P>(src, r + 7 * st)});
    butterfly(a, b, W1);
    const U ua = reinterpret_cast<U>(a), ub = reinterpret_cast<U>(b);
    v8f c = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 0, 4, 2, 6));
    v8f d = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 1, 5, 3, 7));
    butterfly(c, d, W2);
    const U uc = reinterpret_cast<U>(c), ud = reinterpret_cast<U>(d);
    float* p = x + 16 * static_cast<std::ptrdiff_t>(q);
    storeu(p, __builtin_shufflevector(uc, ud, 0, 1, 4, 5));
    storeu(p + 8, __builtin_shufflevector(uc, ud, 2, 3, 6, 7));
  }
}

// first_pass_2 reading from src in bit-reversed order; N >= 4.
template <class T, class V>
QV_AI void first_pass_2_scattered(T* x, const T* src, int N, const T* w1) noexcept {
  T t1[4] = {w1[0], w1[1], w1[0], w1[1]};
  const V W1 = loadu<V>(t1);
  constexpr std::size_t half = sizeof(V) / 2;  // one complex value
  const unsigned st = static_cast<unsigned>(N) / 4;
  RevCounter rc(__builtin_ctz(st));
  for (unsigned q = 0; q < st; ++q) {
    if (q != 0) rc.next(q);
    const unsigned r = rc.r;
    // Outputs 4q+t come from src(r + rev2(t)*st): rev2 = 0 2 1 3.
    unsigned char ba[sizeof(V)], bb[sizeof(V)];
    const unsigned char* s0 = reinterpret_cast<const unsigned char*>(src);
    std::memcpy(ba, s0 + half * r, half);
    std::memcpy(ba + half, s0 + half * (r + st), half);
    std::memcpy(bb, s0 + half * (r + 2 * st), half);
    std::memcpy(bb + half, s0 + half * (r + 3 * st), half);
    V a = loadu<V>(ba), b = loadu<V>(bb);
    butterfly(a, b, W1);
    T* p = x + 8 * static_cast<std::ptrdiff_t>(q);
    if constexpr (sizeof(T) == sizeof(float)) {
      using U = v2d;
      storeu(p, __builtin_shufflevector(reinterpret_cast<U>(a), reinterpret_cast<U>(b), 0, 2));
      storeu(p + 4, __builtin_shufflevector(reinterpret_cast<U>(a), reinterpret_cast<U>(b), 1, 3));
    } else {
      storeu(p, __builtin_shufflevector(a, b, 0, 1, 4, 5));
      storeu(p + 4, __builtin_shufflevector(a, b, 2, 3, 6, 7));
    }
  }
}

// The same, reading src by whole rows: viewed as 8 rows of S = N/8 values, output group q
// (outputs 8q .. 8q+7) is column rev(q) of the rows in the order rev3 = 0 4 2 6 1 5 3 7.
// Four columns are loaded as one vector per row and transposed in registers, so each
// group's operands arrive without scattered loads. N >= 32; smaller N read scattered.
QV_AI void first_passes_f4_gather(float* x, const float* src, int N, const float* w1,
                                  const float* w2) noexcept {
  if (N < 32) return first_passes_f4_scattered(x, src, N, w1, w2);
  using U = v4d;
  float t1[8] = {w1[0], w1[1], w1[0], w1[1], w1[0], w1[1], w1[0], w1[1]};
  float t2[8] = {w2[0], w2[1], w2[2], w2[3], w2[0], w2[1], w2[2], w2[3]};
  const v8f W1 = loadu<v8f>(t1), W2 = loadu<v8f>(t2);
  const int S = N / 8;
  const int Q = S / 4;  // groups q = rev(u) + rev2(j)*Q for the column block c = 4u
  constexpr int rev2[4] = {0, 2, 1, 3};
  // Columns of four rows r0..r3 (each four values): (r0[j], r1[j], r2[j], r3[j]).
  const auto transpose = [](U r0, U r1, U r2, U r3, U* col) {
    const U a = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
    const U b = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
    const U c = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
    const U d = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
    col[0] = __builtin_shufflevector(a, c, 0, 1, 4, 5);
    col[1] = __builtin_shufflevector(b, d, 0, 1, 4, 5);
    col[2] = __builtin_shufflevector(a, c, 2, 3, 6, 7);
    col[3] = __builtin_shufflevector(b, d, 2, 3, 6, 7);
  };
  RevCounter rc(__builtin_ctz(static_cast<unsigned>(Q)));
  for (int u = 0; u < Q; ++u) {
    if (u != 0) rc.next(static_cast<unsigned>(u));
    const float* base = src + 2 * 4 * static_cast<std::ptrdiff_t>(u);
    U R[8];
    #pragma GCC unroll 8
    for (int t = 0; t < 8; ++t) R[t] = loadu<U>(base + 2 * static_cast<std::ptrdiff_t>(t) * S);
    // Group operands: x_t = row rev3(t); the m = 1 pass pairs (x0,x1) (x2,x3) ...: its
    // first operands (x0, x2, x4, x6) are rows 0 2 1 3, its second rows 4 6 5 7.
    U A[4], B[4];
    transpose(R[0], R[2], R[1], R[3], A);
    transpose(R[4], R[6], R[5], R[7], B);
    #pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      v8f a = reinterpret_cast<v8f>(A[j]), b = reinterpret_cast<v8f>(B[j]);
      butterfly(a, b, W1);
      const U ua = reinterpret_cast<U>(a), ub = reinterpret_cast<U>(b);
      v8f c = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 0, 4, 2, 6));
      v8f d = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 1, 5, 3, 7));
      butterfly(c, d, W2);
      const U uc = reinterpret_cast<U>(c), ud = reinterpret_cast<U>(d);
      const int q = static_cast<int>(rc.r) + rev2[j] * Q;
      float* p = x + 16 * static_cast<std::ptrdiff_t>(q);
      storeu(p, __builtin_shufflevector(uc, ud, 0, 1, 4, 5));
      storeu(p + 8, __builtin_shufflevector(uc, ud, 2, 3, 6, 7));
    }
  }
}

// first_pass_2 by rows: 4 rows of S = N/4 values, group q (outputs 4q .. 4q+3) is column
// rev(q) of rows 0 2 1 3; two columns per vector, transposed in registers. N >= 8.
template <class T, class V>
QV_AI void first_pass_2_gather(T* x, const T* src, int N, const T* w1) noexcept {
  if (N < 8) return first_pass_2_scattered<T, V>(x, src, N, w1);
  T t1[4] = {w1[0], w1[1], w1[0], w1[1]};
  const V W1 = loadu<V>(t1);
  const int S = N / 4;
  const int Q = S / 2;  // groups q = rev(u) + j*Q for the column block c = 2u
  // (r0[j], r1[j]) from two rows of two complex values each.
  const auto cols = [](V r0, V r1, V& c0, V& c1) {
    if constexpr (sizeof(T) == sizeof(float)) {
      const v2d u0 = reinterpret_cast<v2d>(r0), u1 = reinterpret_cast<v2d>(r1);
      c0 = reinterpret_cast<V>(__builtin_shufflevector(u0, u1, 0, 2));
      c1 = reinterpret_cast<V>(__builtin_shufflevector(u0, u1, 1, 3));
    } else {
      c0 = __builtin_shufflevector(r0, r1, 0, 1, 4, 5);
      c1 = __builtin_shufflevector(r0, r1, 2, 3, 6, 7);
    }
  };
  RevCounter rc(__builtin_ctz(static_cast<unsigned>(Q)));
  for (int u = 0; u < Q; ++u) {
    if (u != 0) rc.next(static_cast<unsigned>(u));
    const T* base = src + 2 * 2 * static_cast<std::ptrdiff_t>(u);
    const V R0 = loadu<V>(base), R1 = loadu<V>(base + 2 * static_cast<std::ptrdiff_t>(S)),
            R2 = loadu<V>(base + 4 * static_cast<std::ptrdiff_t>(S)),
            R3 = loadu<V>(base + 6 * static_cast<std::ptrdiff_t>(S));
    // x_t = row rev2(t): the pass pairs (x0, x1) and (x2, x3), first operands (x0, x2) =
    // rows 0 1, second (x1, x3) = rows 2 3.
    V A[2], B[2];
    cols(R0, R1, A[0], A[1]);
    cols(R2, R3, B[0], B[1]);
    for (int j = 0; j < 2; ++j) {
      V a = A[j], b = B[j];
      butterfly(a, b, W1);
      T* p = x + 8 * (static_cast<std::ptrdiff_t>(rc.r) + j * Q);
      if constexpr (sizeof(T) == sizeof(float)) {
        const v2d ua = reinterpret_cast<v2d>(a), ub = reinterpret_cast<v2d>(b);
        storeu(p, __builtin_shufflevector(ua, ub, 0, 2));
        storeu(p + 4, __builtin_shufflevector(ua, ub, 1, 3));
      } else {
        storeu(p, __builtin_shufflevector(a, b, 0, 1, 4, 5));
        storeu(p + 4, __builtin_shufflevector(a, b, 2, 3, 6, 7));
      }
    }
  }
}

// The passes m = 1, 2 and 4 on one group of 8 consecutive values held in 32-byte vectors
// (float: 2 vectors of 4 values; double: 4 of 2), the butterflies of the passes one after
// the other. Used on each row the tiled bit reversal writes, so those passes need no sweep
// of their own. w1: pass 1's twiddle, w2: pass 2's two (plain); p2 and p4 the packed
// tables of passes 2 (double only) and 4.
template <class T> struct First3 {
  const T* w1;
  const T* w2;
  const T* p2;
  const T* p4;
  QV_AI void operator()(v4d* r) const noexcept {
    if constexpr (sizeof(T) == sizeof(float)) {
      float t1[8] = {w1[0], w1[1], w1[0], w1[1], w1[0], w1[1], w1[0], w1[1]};
      float t2[8] = {w2[0], w2[1], w2[2], w2[3], w2[0], w2[1], w2[2], w2[3]};
      const v8f W1 = loadu<v8f>(t1), W2 = loadu<v8f>(t2);
      v8f a = reinterpret_cast<v8f>(__builtin_shufflevector(r[0], r[1], 0, 2, 4, 6));
      v8f b = reinterpret_cast<v8f>(__builtin_shufflevector(r[0], r[1], 1, 3, 5, 7));
      butterfly(a, b, W1);
      const v4d ua = reinterpret_cast<v4d>(a), ub = reinterpret_cast<v4d>(b);
      v8f c = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 0, 4, 2, 6));
      v8f d = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 1, 5, 3, 7));
      butterfly(c, d, W2);
      const v4d uc = reinterpret_cast<v4d>(c), ud = reinterpret_cast<v4d>(d);
      v8f lo = reinterpret_cast<v8f>(__builtin_shufflevector(uc, ud, 0, 1, 4, 5));
      v8f hi = reinterpret_cast<v8f>(__builtin_shufflevector(uc, ud, 2, 3, 6, 7));
      butterfly_p(lo, hi, loadu<v8f>(p4), loadu<v8f>(p4 + 8));
      r[0] = reinterpret_cast<v4d>(lo);
      r[1] = reinterpret_cast<v4d>(hi);
    } else {
      double t1[4] = {w1[0], w1[1], w1[0], w1[1]};
      const v4d W1 = loadu<v4d>(t1);
      for (int h = 0; h < 4; h += 2) {
        // Values 4h' .. 4h'+3 in r[h], r[h+1]: pass 1 on (0,1) (2,3), pass 2 on (0,2) (1,3).
        v4d a = __builtin_shufflevector(r[h], r[h + 1], 0, 1, 4, 5);
        v4d b = __builtin_shufflevector(r[h], r[h + 1], 2, 3, 6, 7);
        butterfly(a, b, W1);
        v4d lo = __builtin_shufflevector(a, b, 0, 1, 4, 5);
        v4d hi = __builtin_shufflevector(a, b, 2, 3, 6, 7);
        butterfly_p(lo, hi, loadu<v4d>(p2), loadu<v4d>(p2 + 4));
        r[h] = lo;
        r[h + 1] = hi;
      }
      butterfly_p(r[0], r[2], loadu<v4d>(p4), loadu<v4d>(p4 + 4));
      butterfly_p(r[1], r[3], loadu<v4d>(p4 + 8), loadu<v4d>(p4 + 12));
    }
  }
};

// The passes m = 1 .. L/2 over one block of L values (L >= 8): plain twiddles of pass m
// at tab[2(m-1)], packed ones (m >= cw) at ptab[4(m - cw)]. The passes below the vector
// width fused, then pairs of passes. With src, the first pass reads its operands from
// src in bit-reversed order.
template <class T, class I>
QV_AI void block_passes(T* xb, int L, const T* tab, const T* ptab, const T* src,
                        bool first3_done = false) noexcept {
  using C = ComplexVec<T, I>;
  using V = typename C::V;
  constexpr int cw = C::cw;
  int m = 1;
  if (first3_done) {
    m = 8;
  } else if constexpr (cw == 4) {
    // 32-byte float vectors come here only for one-block transforms (longer ones arrive
    // with the passes 1, 2 and 4 done by the tiled reversal).
    first_passes_f4_gather(xb, src, L, tab, tab + 2);
    m = 4;
  } else if constexpr (cw == 2) {
    if (src)
      first_pass_2_gather<T, V>(xb, src, L, tab);
    else
      first_pass_2<T, V>(xb, L, tab);
    m = 2;
  } else {
    if (src) {
      RevCounter rc(__builtin_ctz(static_cast<unsigned>(L)));
      for (unsigned i = 0; i < static_cast<unsigned>(L); ++i) {
        if (i != 0) rc.next(i);
        std::memcpy(xb + 2 * static_cast<std::ptrdiff_t>(i),
                    src + 2 * static_cast<std::ptrdiff_t>(rc.r), 2 * sizeof(T));
      }
    }
  }
  for (; 4 * m < L; m *= 8)
    pass_triple<T, I>(xb, m, 8 * m, L / (8 * m), ptab + 4 * (m - cw), ptab + 4 * (2 * m - cw),
                      ptab + 4 * (4 * m - cw));
  for (; 2 * m < L; m *= 4) {
    const T* p2 = ptab + 4 * (2 * m - cw);
    pass_pair<T, I>(xb, m, m, 4 * m, L / (4 * m), ptab + 4 * (m - cw), p2, p2 + 4 * m);
  }
  if (m < L) pass<T, I>(xb, L, m, tab + 2 * (m - 1), ptab + 4 * (m - cw));
}

// The later passes of a double transform (m from L = kBlock on, L >= 4*TB), two at a
// time while two remain. Pass pair (m, 2m): for each block of TB octant values j of pass
// 2m, the k-blocks [j, j+TB) and m - [j, j+TB] take all three of their tables (pass m's
// twiddle k, pass 2m's k and k+m) from that octant and one octant block of pass m. A
// single last pass: one octant block serves four k-blocks.
constexpr int kOctCap = kTwBlock<double> + 8;
template <class I>
QV_AI void later_passes_double(double* x, int N, int L, double sign, double* ptab,
                               Octant<kOctCap>& o1, Octant<kOctCap>& o2) noexcept {
  constexpr int TB = kTwBlock<double>;
  double* q1 = ptab;
  double* q2 = ptab + 4 * TB;
  double* q3 = ptab + 8 * TB;
  int m = L;
  while (m < N) {
    if (2 * m < N) {
      const int m2 = 2 * m;
      const auto pair = [&](int k0) {
        pass_pair<double, I>(x + 2 * static_cast<std::ptrdiff_t>(k0), m, TB, 4 * m, N / (4 * m),
                             q1, q2, q3);
      };
      for (int j0 = 0; j0 < m / 2; j0 += TB) {
        const bool low = j0 < m / 4;
        octant_fill<I>(o2, j0, TB, m2);
        octant_fill<I>(o1, low ? j0 : m / 2 - j0 - TB, TB, m);
        // k = j0 .. j0+TB-1.
        if (low)
          derive_packed<I, Map::Same>(q1, o1, j0, TB, m, sign);
        else
          derive_packed<I, Map::Comp>(q1, o1, j0, TB, m, sign);
        derive_packed<I, Map::Same>(q2, o2, j0, TB, m2, sign);
        derive_packed<I, Map::Rot>(q3, o2, j0 + m, TB, m2, sign);
        pair(j0);
        // k = m-j0-TB .. m-j0-1.
        const int kq = m - j0 - TB;
        if (low)
          derive_packed<I, Map::Refl>(q1, o1, kq, TB, m, sign);
        else
          derive_packed<I, Map::Rot>(q1, o1, kq, TB, m, sign);
        derive_packed<I, Map::Comp>(q2, o2, kq, TB, m2, sign);
        derive_packed<I, Map::Refl>(q3, o2, kq + m, TB, m2, sign);
        pair(kq);
      }
      m *= 4;
    } else {
      const auto single = [&](int k0) { pass_kblock<double, I>(x, N, m, k0, TB, q1); };
      for (int j0 = 0; j0 < m / 4; j0 += TB) {
        octant_fill<I>(o1, j0, TB, m);
        derive_packed<I, Map::Same>(q1, o1, j0, TB, m, sign);
        single(j0);
        derive_packed<I, Map::Comp>(q1, o1, m / 2 - j0 - TB, TB, m, sign);
        single(m / 2 - j0 - TB);
        derive_packed<I, Map::Rot>(q1, o1, m / 2 + j0, TB, m, sign);
        single(m / 2 + j0);
        derive_packed<I, Map::Refl>(q1, o1, m - j0 - TB, TB, m, sign);
        single(m - j0 - TB);
      }
      m *= 2;
    }
  }
}

template <class T, class I>
QV_AI void fft_impl(T* x, int N, int isign) noexcept {
  using C = ComplexVec<T, I>;
  constexpr int cw = C::cw;
  constexpr int LB = kBlock<T>;
  constexpr int TB = kTwBlock<T>;
  if (!is_pow2(N) || N == 1) return;
  // Transforms of 2 and 4 values, and other isign, take the straightforward order itself.
  if (N < 8 || (isign != 1 && isign != -1)) {
    fft(x, N, isign);
    return;
  }
  // One-block transforms gather their operands in the first pass. Longer ones are
  // reordered by tiles: with 32-byte vectors the tiles' rows also go through the passes
  // m = 1, 2 and 4 on the way (after the twiddles are made), saving those passes a sweep.
  constexpr bool wide = sizeof(typename I::D) == 32;
  const bool fused = wide && N > LB;
  const bool gather = !fused && N >= 8 && N <= LB;
  if (!fused && !gather) bit_reverse_tiles(x, N);

  const double api = static_cast<double>(pi_t<T>());  // |isign*pi| rounded to T
  const double sign = isign;
  alignas(64) T tab[LB];
  alignas(64) T ptab[4 * LB];

  // First passes, m = 1 .. L/2, block by block. Pass m's twiddles at tab[2(m-1)]:
  // the largest pass's computed, the others every (L/2)/m-th of those.
  const int L = N < LB ? N : LB;
  const int top = L / 2;
  // The largest pass's twiddles computed, packed at ptab[4(top - cw)]; every smaller pass's
  // taken from the next larger one; the passes below the vector width also plain, at
  // tab[2(m-1)].
  struct NoOctant {};
  using Oct = std::conditional_t<sizeof(T) == sizeof(double), Octant<kOctCap>, NoOctant>;
  [[maybe_unused]] Oct o1, o2;
  if constexpr (sizeof(T) == sizeof(double)) {
    if (top >= 4 * I::nd)
      cis_pass_double<I>(ptab + 4 * (top - cw), top, sign, o1);
    else
      cis_packed<T, I>(ptab + 4 * (top - cw), tab, 0, top, api, 1.0 / top, sign);
  } else {
    cis_packed<T, I>(ptab + 4 * (top - cw), tab, 0, top, api, 1.0 / top, sign);
  }
  for (int m = top / 2; m >= cw; m /= 2)
    subsample_packed<T, I>(ptab + 4 * (m - cw), ptab + 4 * (2 * m - cw), m);
  for (int m = 1; m < cw; m *= 2)
    for (int k = 0; k < m; ++k)
      unpack1<T, I>(tab + 2 * (m - 1) + 2 * k, ptab + 4 * (top - cw), k * (top / m));
  if (gather) {
    alignas(64) T src[2 * LB];
    std::memcpy(src, x, 2 * sizeof(T) * static_cast<std::size_t>(N));
    block_passes<T, I>(x, N, tab, ptab, src);
    return;
  }
  if (fused) {
    // Pass 2's packed table exists when it reaches the vector width (double); float takes
    // its plain twiddles.
    const T* p2 = cw <= 2 ? ptab + 4 * (2 - (cw <= 2 ? cw : 2)) : nullptr;
    bit_reverse_tiles(x, N, First3<T>{tab, tab + 2, p2, ptab + 4 * (4 - cw)});
  }
  for (int b = 0; b < N; b += L)
    block_passes<T, I>(x + 2 * static_cast<std::ptrdiff_t>(b), L, tab, ptab, nullptr, fused);

  // Later passes, m >= L (a multiple of TB): two at a time while two remain, their
  // twiddles computed per block of TB values of k into tab and packed into ptab (double:
  // from the octants of the passes, per group of blocks that share them).
  if constexpr (sizeof(T) == sizeof(double)) {
    later_passes_double<I>(x, N, L, sign, ptab, o1, o2);
    return;
  }
  T* q1 = ptab;
  T* q2 = ptab + 4 * TB;
  T* q3 = ptab + 8 * TB;
  int m = L;
  while (m < N) {
    if (2 * m < N) {
      for (int k0 = 0; k0 < m; k0 += TB) {
        cis_packed<T, I>(q1, tab, k0, TB, api, 1.0 / m, sign);
        cis_packed<T, I>(q2, tab, k0, TB, api, 0.5 / m, sign);
        cis_packed<T, I>(q3, tab, k0 + m, TB, api, 0.5 / m, sign);
        pass_pair<T, I>(x + 2 * static_cast<std::ptrdiff_t>(k0), m, TB, 4 * m, N / (4 * m),
                        q1, q2, q3);
      }
      m *= 4;
    } else {
      for (int k0 = 0; k0 < m; k0 += TB) {
        cis_packed<T, I>(q1, tab, k0, TB, api, 1.0 / m, sign);
        pass_kblock<T, I>(x, N, m, k0, TB, q1);
      }
      m *= 2;
    }
  }
}

// Split (Inverse = false) or merge (Inverse = true) step for k = 0 .. N/4 in increasing k,
// angle k*a*scale. Step k reads and writes only slots k and M-k, so the steps for
// 1 <= k < N/4 are independent and run LN at a time, the operations of rfft_split or
// ifft_merge in every lane (halving as the exact multiplication by 1/2); k = 0 and
// k = N/4 (which writes one slot twice) go through the scalar step.
template <class T, class I, bool Inverse>
QV_AI void split_merge_all(T* x, int N, double a, double scale) noexcept {
  using V = Vec<T, I>;
  constexpr int LN = Lanes<V>::n;
  const int M = N / 2, last = N / 4;
  constexpr int TB = kTwBlock<T>;
  alignas(64) T co[TB], si[TB];
  const auto scalar = [&](int k, T c, T s) {
    if constexpr (Inverse)
      ifft_merge(x, M, k, c, s);
    else
      rfft_split(x, M, k, c, s);
  };
  for (int k0 = 0; k0 <= last; k0 += TB) {
    const int n = last - k0 + 1 < TB ? last - k0 + 1 : TB;
    cis_block_split<T, I>(co, si, k0, n, a, scale, 1.0);
    int i = 0;
    if (k0 == 0) {
      scalar(0, co[0], si[0]);
      i = 1;
    }
    for (; i + LN <= n && k0 + i + LN <= last; i += LN) {
      const int k = k0 + i;
      T* zk = x + 2 * static_cast<std::ptrdiff_t>(k);
      T* zm = x + 2 * static_cast<std::ptrdiff_t>(M - k - LN + 1);  // slots M-k-LN+1 .. M-k
      const V d0 = loadu<V>(zk), d1 = loadu<V>(zk + LN);
      const V m0 = loadu<V>(zm), m1 = loadu<V>(zm + LN);
      const V dr = even_lanes(d0, d1), di = odd_lanes(d0, d1);
      const V ar = reverse(even_lanes(m0, m1)), ai = -reverse(odd_lanes(m0, m1));
      const V c = loadu<V>(co + i), s = loadu<V>(si + i);
      const V one = V{} + T(1);
      V br, bi, cr, ci;
      if constexpr (Inverse) {
        br = one - s, bi = c, cr = one + s, ci = -c;
      } else {
        br = one - s, bi = -c, cr = one + s, ci = c;
      }
      const V pr = (dr * br - di * bi) + (ar * cr - ai * ci);
      const V pi = (dr * bi + di * br) + (ar * ci + ai * cr);
      const V qr = (ar * br - ai * bi) + (dr * cr - di * ci);
      const V qi = (ar * bi + ai * br) + (dr * ci + di * cr);
      V kr = pr, ki = pi, mr = qr, mi = -qi;
      if constexpr (!Inverse) {
        const V half = V{} + T(0.5);
        kr = pr * half, ki = pi * half, mr = qr * half, mi = -(qi * half);
      }
      storeu(zk, interleave_lo(kr, ki));
      storeu(zk + LN, interleave_hi(kr, ki));
      const V rmr = reverse(mr), rmi = reverse(mi);
      storeu(zm, interleave_lo(rmr, rmi));
      storeu(zm + LN, interleave_hi(rmr, rmi));
    }
    for (; i < n; ++i) scalar(k0 + i, co[i], si[i]);
  }
}

// The real transforms: the split after, or the merge before, the half-length one.
template <class T, class I>
QV_AI void rfft_impl(T* x, int N, double a, double scale) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  fft_impl<T, I>(x, N / 2, -1);
  x[N] = x[0];
  x[N + 1] = x[1];
  split_merge_all<T, I, false>(x, N, a, scale);
}
template <class T, class I>
QV_AI void ifft_impl(T* x, int N, double a, double scale) noexcept {
  if (N < 2 || !is_pow2(N)) return;
  split_merge_all<T, I, true>(x, N, a, scale);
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
#if defined(QV_SIMD_WIDE)
template <class T> QV_TARGET_WIDE inline void fft_wide(T* x, int N, int isign) noexcept {
  fft_impl<T, Wide>(x, N, isign);
}
template <class T>
QV_TARGET_WIDE inline void rfft_wide(T* x, int N, double a, double scale) noexcept {
  rfft_impl<T, Wide>(x, N, a, scale);
}
template <class T>
QV_TARGET_WIDE inline void ifft_wide(T* x, int N, double a, double scale) noexcept {
  ifft_impl<T, Wide>(x, N, a, scale);
}
#endif

}  // namespace qv::detail::simd

namespace qv::detail {

// qvfft/qvdfft: the straightforward order's results, fast.
template <class T> inline void fft_fast(T* x, int N, int isign) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::fft_wide(x, N, isign);
#endif
  simd::fft_narrow(x, N, isign);
}

// qvrfft/qvdrft and qvifft/qvdift, the split/merge angle being k*a*scale.
template <class T> inline void rfft_fast(T* x, int N, double a, double scale) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::rfft_wide(x, N, a, scale);
#endif
  simd::rfft_narrow(x, N, a, scale);
}
template <class T> inline void ifft_fast(T* x, int N, double a, double scale) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::ifft_wide(x, N, a, scale);
#endif
  simd::ifft_narrow(x, N, a, scale);
}

}  // namespace qv::detail

