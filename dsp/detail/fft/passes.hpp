// The butterfly passes of the fast transforms: one pass, two or three passes together
// while their values are in registers, and the first passes of a block, which may gather
// their operands in bit-reversed order.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "bit_reversal.hpp"
#include "butterflies.hpp"
#include "twiddles.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// Pass m over n consecutive complex values (n a multiple of 2m), twiddles from tw
// (TableTw: below the vector width as plain values).
template <class Real, class Regs, class Tw>
QV_AI void pass(Real* x, int n, int m, const Tw& tw) noexcept {
  using C = ComplexVec<Real, Regs>;
  using Vector = typename C::V;
  if (m < C::cw) {
    for (int g = 0; g < n; g += 2 * m)
      for (int k = 0; k < m; ++k) {
        Real* a = x + 2 * static_cast<std::ptrdiff_t>(g + k);
        Real w[2];
        tw.plain(k, w);
        butterfly1(a, a + 2 * m, w);
      }
    return;
  }
  for (int g = 0; g < n; g += 2 * m) {
    Real* xa = x + 2 * static_cast<std::ptrdiff_t>(g);
    Real* xb = xa + 2 * static_cast<std::ptrdiff_t>(m);
    for (int k = 0; k < m; k += C::cw) {
      Vector a = loadu<Vector>(xa + 2 * k), b = loadu<Vector>(xb + 2 * k), wr, wi;
      tw.at(k, wr, wi);
      butterfly_p(a, b, wr, wi);
      storeu(xa + 2 * k, a);
      storeu(xb + 2 * k, b);
    }
  }
}

// Pass m over the whole array (N values) for k = k0 .. k0+nk-1 only (nk a multiple of the
// vector width), twiddles from tw.
template <class Real, class Regs, class Tw>
QV_AI void pass_kblock(Real* x, int N, int m, int k0, int nk, const Tw& tw) noexcept {
  using C = ComplexVec<Real, Regs>;
  using Vector = typename C::V;
  const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
  for (int g = 0; g < N; g += 2 * m) {
    Real* x0 = x + 2 * (static_cast<std::ptrdiff_t>(g) + k0);
    for (int k = 0; k < nk; k += C::cw) {
      Real* p = x0 + 2 * k;
      Vector a = loadu<Vector>(p), b = loadu<Vector>(p + sm), wr, wi;
      tw.at(k0 + k, wr, wi);
      butterfly_p(a, b, wr, wi);
      storeu(p, a);
      storeu(p + sm, b);
    }
  }
}

// Passes m and 2m together on the groups x(i), x(i+m), x(i+2m), x(i+3m), k = i mod m:
// pass m with twiddle k on both pairs, then pass 2m with its twiddles k and k+m (T1 of
// pass m; T2 gives pass 2m's twiddle k, T3 its k+m). The same butterflies on the same
// values as the two passes one after the other. Groups of 4m values start at x and every
// `gs` values, `ng` of them; k runs over k0 .. k0+nk-1 (nk a multiple of the vector width,
// k0 + nk <= m). Within a block (InBlock) k is outermost, so each k's twiddles are formed
// once for all the groups; over the whole array the groups are outermost, so memory is
// walked in order rather than at strides that share cache sets.
template <class Real, class Regs, bool InBlock, class T1, class T2, class T3>
QV_AI void pass_pair(Real* x, int m, int k0, int nk, int gs, int ng, const T1& t1, const T2& t2,
                     const T3& t3) noexcept {
  using C = ComplexVec<Real, Regs>;
  using Vector = typename C::V;
  const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
  const auto quad = [&](Real* p, Vector ur, Vector ui, Vector vr, Vector vi, Vector zr,
                        Vector zi) QV_AI_LAMBDA {
    Vector a0 = loadu<Vector>(p), a1 = loadu<Vector>(p + sm);
    Vector a2 = loadu<Vector>(p + 2 * sm), a3 = loadu<Vector>(p + 3 * sm);
    butterfly_p(a0, a1, ur, ui);
    butterfly_p(a2, a3, ur, ui);
    butterfly_p(a0, a2, vr, vi);
    butterfly_p(a1, a3, zr, zi);
    storeu(p, a0);
    storeu(p + sm, a1);
    storeu(p + 2 * sm, a2);
    storeu(p + 3 * sm, a3);
  };
  if constexpr (InBlock) {
    for (int k = 0; k < nk; k += C::cw) {
      Vector ur, ui, vr, vi, zr, zi;
      t1.at(k0 + k, ur, ui);
      t2.at(k0 + k, vr, vi);
      t3.at(k0 + k + m, zr, zi);
      for (int g = 0; g < ng; ++g)
        quad(x + 2 * (static_cast<std::ptrdiff_t>(g) * gs + k0 + k), ur, ui, vr, vi, zr, zi);
    }
  } else {
    for (int g = 0; g < ng; ++g)
      for (int k = 0; k < nk; k += C::cw) {
        Vector ur, ui, vr, vi, zr, zi;
        t1.at(k0 + k, ur, ui);
        t2.at(k0 + k, vr, vi);
        t3.at(k0 + k + m, zr, zi);
        quad(x + 2 * (static_cast<std::ptrdiff_t>(g) * gs + k0 + k), ur, ui, vr, vi, zr, zi);
      }
  }
}

// pass_triple on one group (32-byte float vectors): each twiddle is formed where it is
// used and dies there, so the eight values and the twiddle in hand stay in registers
// (hoisted for all the groups, the seven twiddles would spill). The results go to out
// (at the same offsets) when it is given, otherwise back to x.
template <class Real, class Regs, class Tw>
QV_AI void pass_triple_one_group(Real* x, int m, const Tw& P1, const Tw& P2,
                                 const Tw& P4, Real* out = nullptr) noexcept {
  if (out == nullptr) out = x;
  using C = ComplexVec<Real, Regs>;
  using Vector = typename C::V;
  const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
  for (int k = 0; k < m; k += C::cw) {
    Real* p = x + 2 * static_cast<std::ptrdiff_t>(k);
    Vector a[8], wr, wi;
    #pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) a[j] = loadu<Vector>(p + j * sm);
    P1.at(k, wr, wi);
    #pragma GCC unroll 4
    for (int j = 0; j < 8; j += 2) butterfly_p(a[j], a[j + 1], wr, wi);
    #pragma GCC unroll 2
    for (int t = 0; t < 2; ++t) {
      P2.at(k + t * m, wr, wi);
      butterfly_p(a[t], a[t + 2], wr, wi);
      butterfly_p(a[t + 4], a[t + 6], wr, wi);
    }
    #pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
      P4.at(k + j * m, wr, wi);
      butterfly_p(a[j], a[j + 4], wr, wi);
    }
    Real* q = out + 2 * static_cast<std::ptrdiff_t>(k);
    #pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) storeu(q + j * sm, a[j]);
  }
}

// Passes m, 2m and 4m together on the groups x(i + j*m), j = 0..7, k = i mod m: pass m
// on the pairs (0,1) (2,3) (4,5) (6,7) with its twiddle k, pass 2m on (0,2) (1,3) (4,6)
// (5,7) with its twiddles k, k+m, pass 4m on (0,4) (1,5) (2,6) (3,7) with its twiddles
// k, k+m, k+2m, k+3m (P1, P2, P4: the passes' twiddles). Groups of 8m values start at x
// and every `gs` values, `ng` of them.
template <class Real, class Regs, class Tw>
QV_AI void pass_triple(Real* x, int m, int gs, int ng, const Tw& P1, const Tw& P2,
                       const Tw& P4) noexcept {
  using C = ComplexVec<Real, Regs>;
  using Vector = typename C::V;
  const std::ptrdiff_t sm = 2 * static_cast<std::ptrdiff_t>(m);
  if constexpr (sizeof(Real) == sizeof(float) && C::cw == 4) {
    if (ng == 1) {
      pass_triple_one_group<Real, Regs>(x, m, P1, P2, P4);
      return;
    }
  }
  // k outermost: each k's seven twiddles are formed once for all the groups.
  for (int k = 0; k < m; k += C::cw) {
    Vector ur, ui, vr, vi, zr, zi, wr[4], wi[4];
    P1.at(k, ur, ui);
    P2.at(k, vr, vi);
    P2.at(k + m, zr, zi);
    #pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) P4.at(k + j * m, wr[j], wi[j]);
    for (int g = 0; g < ng; ++g) {
      Real* p = x + 2 * (static_cast<std::ptrdiff_t>(g) * gs + k);
      Vector a[8];
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) a[j] = loadu<Vector>(p + j * sm);
      butterfly_p(a[0], a[1], ur, ui);
      butterfly_p(a[2], a[3], ur, ui);
      butterfly_p(a[4], a[5], ur, ui);
      butterfly_p(a[6], a[7], ur, ui);
      butterfly_p(a[0], a[2], vr, vi);
      butterfly_p(a[1], a[3], zr, zi);
      butterfly_p(a[4], a[6], vr, vi);
      butterfly_p(a[5], a[7], zr, zi);
      #pragma GCC unroll 4
      for (int j = 0; j < 4; ++j) butterfly_p(a[j], a[j + 4], wr[j], wi[j]);
      #pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) storeu(p + j * sm, a[j]);
    }
  }
}

// The pass m = 1 on vectors of two complex values (16-byte float or 32-byte double).
template <class Real, class Vector>
QV_AI void first_pass_2(Real* x, int n, const Real* w1) noexcept {
  static_assert(sizeof(Vector) == 4 * sizeof(Real), "two complex values per vector");
  Real t1[4] = {w1[0], w1[1], w1[0], w1[1]};
  const Vector W1 = loadu<Vector>(t1);
  for (int i = 0; i < n; i += 4) {
    Real* p = x + 2 * static_cast<std::ptrdiff_t>(i);
    const Vector v0 = loadu<Vector>(p), v1 = loadu<Vector>(p + 4);
    Vector a = first_halves(v0, v1), b = second_halves(v0, v1);
    butterfly(a, b, W1);
    storeu(p, first_halves(a, b));
    storeu(p + 4, second_halves(a, b));
  }
}

// Short transforms skip the in-place swaps: the input is copied to a stack block sized to
// it, and the first pass reads its operands straight from their bit-reversed places there,
// src(rev(i)), writing the pass's results in order. The values and the butterflies are
// those of the reordering followed by the pass.
// Pass 1's twiddle and pass 2's two as the 32-byte vectors of four float complex values
// that the passes below multiply by.
QV_AI void twiddles_1_2_f4(const float* w1, const float* w2, v8f& W1, v8f& W2) noexcept {
  const float t1[8] = {w1[0], w1[1], w1[0], w1[1], w1[0], w1[1], w1[0], w1[1]};
  const float t2[8] = {w2[0], w2[1], w2[2], w2[3], w2[0], w2[1], w2[2], w2[3]};
  W1 = loadu<v8f>(t1);
  W2 = loadu<v8f>(t2);
}

// The passes m = 1 and m = 2 on a group of eight float complex values, given as the first
// operands a and the second operands b of pass 1; the lanes are regrouped between the
// passes so that each butterfly has its operands in the same lane of two vectors. The
// group's results in order: lo (values 0..3), hi (4..7).
QV_AI void passes_1_2_f4(v8f a, v8f b, v8f W1, v8f W2, v8f& lo, v8f& hi) noexcept {
  butterfly(a, b, W1);
  const v4d ua = reinterpret_cast<v4d>(a), ub = reinterpret_cast<v4d>(b);
  v8f c = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 0, 4, 2, 6));
  v8f d = reinterpret_cast<v8f>(__builtin_shufflevector(ua, ub, 1, 5, 3, 7));
  butterfly(c, d, W2);
  const v4d uc = reinterpret_cast<v4d>(c), ud = reinterpret_cast<v4d>(d);
  lo = reinterpret_cast<v8f>(first_halves(uc, ud));
  hi = reinterpret_cast<v8f>(second_halves(uc, ud));
}

// The passes m = 1 and m = 2 on 32-byte vectors of four float complex values, eight
// values at a time, the operands read from src in bit-reversed order (N >= 8); the lanes
// are regrouped so that each butterfly has its two operands in the same lane of two
// vectors. w1 is pass 1's twiddle, w2 pass 2's two.
QV_AI void first_passes_f4_scattered(float* x, const float* src, int N, const float* w1,
                                     const float* w2) noexcept {
  using UL = v4l;
  using Piece = long long;
  v8f W1, W2;
  twiddles_1_2_f4(w1, w2, W1, W2);
  const unsigned st = static_cast<unsigned>(N) / 8;
  RevCounter rc(__builtin_ctz(st));
  for (unsigned q = 0; q < st; ++q) {
    if (q != 0) rc.next(q);
    const unsigned r = rc.r;
    // Outputs 8q+t come from src(r + rev3(t)*st): rev3 = 0 4 2 6 1 5 3 7.
    v8f a = reinterpret_cast<v8f>(UL{load1<Piece>(src, r), load1<Piece>(src, r + 2 * st),
                                     load1<Piece>(src, r + st), load1<Piece>(src, r + 3 * st)});
    v8f b = reinterpret_cast<v8f>(UL{load1<Piece>(src, r + 4 * st), load1<Piece>(src, r + 6 * st),
                                     load1<Piece>(src, r + 5 * st), load1<Piece>(src, r + 7 * st)});
    v8f lo, hi;
    passes_1_2_f4(a, b, W1, W2, lo, hi);
    float* p = x + 16 * static_cast<std::ptrdiff_t>(q);
    storeu(p, lo);
    storeu(p + 8, hi);
  }
}

// first_pass_2 reading from src in bit-reversed order; N >= 4.
template <class Real, class Vector>
QV_AI void first_pass_2_scattered(Real* x, const Real* src, int N, const Real* w1) noexcept {
  Real t1[4] = {w1[0], w1[1], w1[0], w1[1]};
  const Vector W1 = loadu<Vector>(t1);
  constexpr std::size_t half = sizeof(Vector) / 2;  // one complex value
  const unsigned st = static_cast<unsigned>(N) / 4;
  RevCounter rc(__builtin_ctz(st));
  for (unsigned q = 0; q < st; ++q) {
    if (q != 0) rc.next(q);
    const unsigned r = rc.r;
    // Outputs 4q+t come from src(r + rev2(t)*st): rev2 = 0 2 1 3.
    unsigned char ba[sizeof(Vector)], bb[sizeof(Vector)];
    const unsigned char* s0 = reinterpret_cast<const unsigned char*>(src);
    std::memcpy(ba, s0 + half * r, half);
    std::memcpy(ba + half, s0 + half * (r + st), half);
    std::memcpy(bb, s0 + half * (r + 2 * st), half);
    std::memcpy(bb + half, s0 + half * (r + 3 * st), half);
    Vector a = loadu<Vector>(ba), b = loadu<Vector>(bb);
    butterfly(a, b, W1);
    Real* p = x + 8 * static_cast<std::ptrdiff_t>(q);
    storeu(p, first_halves(a, b));
    storeu(p + 4, second_halves(a, b));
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
  v8f W1, W2;
  twiddles_1_2_f4(w1, w2, W1, W2);
  const int S = N / 8;
  const int Q = S / 4;  // groups q = rev(u) + rev2(j)*Q for the column block c = 4u
  constexpr int rev2[4] = {0, 2, 1, 3};
  // Columns of four rows r0..r3 (each four values): (r0[j], r1[j], r2[j], r3[j]).
  const auto transpose = [](U r0, U r1, U r2, U r3, U* col) QV_AI_LAMBDA {
    transpose_4x4(r0, r1, r2, r3, col, 1);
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
      v8f lo, hi;
      passes_1_2_f4(reinterpret_cast<v8f>(A[j]), reinterpret_cast<v8f>(B[j]), W1, W2, lo, hi);
      const int q = static_cast<int>(rc.r) + rev2[j] * Q;
      float* p = x + 16 * static_cast<std::ptrdiff_t>(q);
      storeu(p, lo);
      storeu(p + 8, hi);
    }
  }
}

// first_pass_2 by rows: 4 rows of S = N/4 values, group q (outputs 4q .. 4q+3) is column
// rev(q) of rows 0 2 1 3; two columns per vector, transposed in registers. N >= 8.
template <class Real, class Vector>
QV_AI void first_pass_2_gather(Real* x, const Real* src, int N, const Real* w1) noexcept {
  if (N < 8) return first_pass_2_scattered<Real, Vector>(x, src, N, w1);
  Real t1[4] = {w1[0], w1[1], w1[0], w1[1]};
  const Vector W1 = loadu<Vector>(t1);
  const int S = N / 4;
  const int Q = S / 2;  // groups q = rev(u) + j*Q for the column block c = 2u
  RevCounter rc(__builtin_ctz(static_cast<unsigned>(Q)));
  for (int u = 0; u < Q; ++u) {
    if (u != 0) rc.next(static_cast<unsigned>(u));
    const Real* base = src + 2 * 2 * static_cast<std::ptrdiff_t>(u);
    const std::ptrdiff_t row = 2 * static_cast<std::ptrdiff_t>(S);
    const Vector R0 = loadu<Vector>(base), R1 = loadu<Vector>(base + row),
                 R2 = loadu<Vector>(base + 2 * row), R3 = loadu<Vector>(base + 3 * row);
    // x_t = row rev2(t): the pass pairs (x0, x1) and (x2, x3), first operands (x0, x2) =
    // rows 0 1, second (x1, x3) = rows 2 3.
    // (r0[j], r1[j]) from two rows of two complex values each.
    const Vector A[2] = {first_halves(R0, R1), second_halves(R0, R1)};
    const Vector B[2] = {first_halves(R2, R3), second_halves(R2, R3)};
    for (int j = 0; j < 2; ++j) {
      Vector a = A[j], b = B[j];
      butterfly(a, b, W1);
      Real* p = x + 8 * (static_cast<std::ptrdiff_t>(rc.r) + j * Q);
      storeu(p, first_halves(a, b));
      storeu(p + 4, second_halves(a, b));
    }
  }
}

// The passes m = 1, 2 and 4 on the rows of a tile of the tiled bit reversal, before its
// transpose (tile_load_transposed): row r holds position r of a group of 8 consecutive
// outputs in each lane, so each butterfly pairs two rows lane by lane, with one twiddle in
// every lane, and the passes need no shuffle of their own and no sweep. w: the plain
// twiddles of passes 1, 2 and 4 (pass m's k at w[2(m-1+k)]).
template <class Real> struct First3 {
  using V = std::conditional_t<sizeof(Real) == sizeof(float), v8f, v4d>;
  static constexpr int per = sizeof(Real) == sizeof(float) ? 2 : 4;  // vectors per row
  V wr[7], wi[7];
  QV_AI explicit First3(const Real* w) noexcept {
    for (int j = 0; j < 7; ++j) {
      wr[j] = V{} + w[2 * j];
      // (-wi, wi) in every complex lane.
      wi[j] = neg_re(V{} + w[2 * j + 1]);
    }
  }
  // The passes on one column of vectors: v[r] from loaded row r.
  QV_AI void column(v4d* v) const noexcept {
    V a[8];
    #pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) a[r] = reinterpret_cast<V>(v[r]);
    // Twiddle k = 0 of every pass has the cosine 1 exactly (wr[0], wr[1], wr[3]), and b*1 is
    // b bit for bit: in float those products are left out.
    const auto bf = [&](V& x, V& y, int j) QV_AI_LAMBDA {
      if (sizeof(Real) == sizeof(float) && (j == 0 || j == 1 || j == 3)) {
        const V t = y + swap_ri(y) * wi[j];
        y = x - t;
        x = x + t;
      } else {
        butterfly_p(x, y, wr[j], wi[j]);
      }
    };
    #pragma GCC unroll 4
    for (int j = 0; j < 8; j += 2) bf(a[j], a[j + 1], 0);
    #pragma GCC unroll 2
    for (int b = 0; b < 8; b += 4) {
      bf(a[b], a[b + 2], 1);
      bf(a[b + 1], a[b + 3], 2);
    }
    #pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) bf(a[k], a[k + 4], 3 + k);
    #pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) v[r] = reinterpret_cast<v4d>(a[r]);
  }
  QV_AI void operator()(v4d* rows) const noexcept {
    #pragma GCC unroll 4
    for (int q = 0; q < per; ++q) {
      v4d v[8];
      #pragma GCC unroll 8
      for (int r = 0; r < 8; ++r) v[r] = rows[per * r + q];
      column(v);
      #pragma GCC unroll 8
      for (int r = 0; r < 8; ++r) rows[per * r + q] = v[r];
    }
  }
};

// The passes m = 1 .. L/2 over one block of L values (L >= 8), twiddles from the tables
// (w12: the plain twiddles of passes 1 and 2, pass 1's at 0, pass 2's at 2). The passes
// below the vector width fused, then triples and pairs of passes. With src, the first
// pass reads its operands from src in bit-reversed order; with first3_done the passes
// 1, 2 and 4 are done already.
template <class Real, class Regs, bool Conj>
QV_AI void block_passes(Real* xb, int L, const Real* w12, const Real* src,
                        bool first3_done = false) noexcept {
  using C = ComplexVec<Real, Regs>;
  using Vector = typename C::V;
  constexpr int cw = C::cw;
  const auto tw = [](int m) QV_AI_LAMBDA { return table_tw<Real, Regs, Conj>(m); };
  int m = 1;
  if (first3_done) {
    m = 8;
  } else if constexpr (cw == 4) {
    // 32-byte float vectors come here only for one-block transforms (longer ones arrive
    // with the passes 1, 2 and 4 done by the tiled reversal).
    first_passes_f4_gather(xb, src, L, w12, w12 + 2);
    m = 4;
  } else if constexpr (cw == 2) {
    if (src)
      first_pass_2_gather<Real, Vector>(xb, src, L, w12);
    else
      first_pass_2<Real, Vector>(xb, L, w12);
    m = 2;
  } else {
    if (src) {
      RevCounter rc(__builtin_ctz(static_cast<unsigned>(L)));
      for (unsigned i = 0; i < static_cast<unsigned>(L); ++i) {
        if (i != 0) rc.next(i);
        std::memcpy(xb + 2 * static_cast<std::ptrdiff_t>(i),
                    src + 2 * static_cast<std::ptrdiff_t>(rc.r), 2 * sizeof(Real));
      }
    }
  }
  // With 32-byte float vectors the pairs come first (one for 3t+2 passes left, two for
  // 3t+1), so that the last triple runs on one group and keeps its twiddles in registers
  // (1-3 % faster than the pairs last at 256 .. 2048 and the blocks of longer transforms).
  if constexpr (sizeof(Real) == sizeof(float) && cw == 4) {
    const int left = __builtin_ctz(static_cast<unsigned>(L / m));
    const int pairs = left % 3 == 2 ? 1 : left % 3 == 1 && left > 1 ? 2 : 0;
    for (int t = 0; t < pairs; ++t, m *= 4)
      pass_pair<Real, Regs, true>(xb, m, 0, m, 4 * m, L / (4 * m), tw(m), tw(2 * m), tw(2 * m));
  }
  // Triples while they leave no single pass at the end: a count of 3t+1 passes runs as
  // triples and two pairs (a lone last pass costs nearly a pair's sweep for half the work).
  for (; 4 * m < L && L / m != 16; m *= 8)
    pass_triple<Real, Regs>(xb, m, 8 * m, L / (8 * m), tw(m), tw(2 * m), tw(4 * m));
  for (; 2 * m < L; m *= 4)
    pass_pair<Real, Regs, true>(xb, m, 0, m, 4 * m, L / (4 * m), tw(m), tw(2 * m), tw(2 * m));
  if (m < L) pass<Real, Regs>(xb, L, m, tw(m));
}

}  // namespace qv::detail::simd
