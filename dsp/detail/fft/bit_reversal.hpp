// The bit-reversal reordering of the fast transforms: in place by tiles, or as a counter
// that runs through rev(i) for the first passes that gather their operands.
#pragma once

#include <cstddef>
#include <cstring>

#include "../simd/shuffles.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

QV_AI unsigned reverse_bits(unsigned v, int bits) noexcept {
  unsigned r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1u) << (bits - 1 - i);
  return r;
}

// The tiles of the reordering by tiles of N values (N >= 64, described below): visit(ti,
// tj, S) for every tile, with ti the complex offset of the tile, tj that of its partner
// (the tile it maps onto; ti == tj for a tile that maps onto itself) and S the row step.
// In place, the pairs are exchanged once, from the tile with ti <= tj.
template <class Visit> QV_AI void for_each_tile(int N, Visit visit) noexcept {
  const int lg = __builtin_ctz(static_cast<unsigned>(N));
  const int h = lg / 2, o = lg & 1, hb = h - 3;
  const std::ptrdiff_t S = N / 8;
  const unsigned nt = 1u << hb;
  for (unsigned a0 = 0; a0 < nt; ++a0) {
    const unsigned ra0 = reverse_bits(a0, hb);
    for (unsigned b1 = 0; b1 < nt; ++b1) {
      const unsigned rb1 = reverse_bits(b1, hb);
      for (int c = 0; c <= o; ++c) {
        const unsigned mid = static_cast<unsigned>(c) << h;
        visit(static_cast<std::ptrdiff_t>((a0 << (h + o)) | mid | (b1 << 3)),
              static_cast<std::ptrdiff_t>((rb1 << (h + o)) | mid | (ra0 << 3)), S);
      }
    }
  }
}

// The transpose of a tile's loaded rows v (row r's vectors at v[per*r ..]): row c of the
// transpose into out[per*c ..].
template <class Real> QV_AI void tile_transpose(const v4d* v, v4d* out) noexcept {
  if constexpr (sizeof(Real) == sizeof(float)) {
    // Rows of 8 values = 2 vectors of 4; four 4x4 transposes. Row c of the transpose:
    // out[2c] (from rows 0..3), out[2c+1] (rows 4..7).
    transpose_4x4(v[0], v[2], v[4], v[6], out, 2);
    transpose_4x4(v[8], v[10], v[12], v[14], out + 1, 2);
    transpose_4x4(v[1], v[3], v[5], v[7], out + 8, 2);
    transpose_4x4(v[9], v[11], v[13], v[15], out + 9, 2);
  } else {
    // Rows of 8 values = 4 vectors of 2; 2x2 transposes of 16-byte values. Row c = 2q + h
    // of the transpose as out[4c + p], p = 0..3 (rows 2p, 2p+1).
    #pragma GCC unroll 4
    for (int q = 0; q < 4; ++q)
      #pragma GCC unroll 4
      for (int pp = 0; pp < 4; ++pp) {
        out[4 * (2 * q) + pp] =
            __builtin_shufflevector(v[4 * (2 * pp) + q], v[4 * (2 * pp + 1) + q], 0, 1, 4, 5);
        out[4 * (2 * q + 1) + pp] =
            __builtin_shufflevector(v[4 * (2 * pp) + q], v[4 * (2 * pp + 1) + q], 2, 3, 6, 7);
      }
  }
}

// The bit-reversal reordering (the permutation the defined order's reversed
// counter makes) by tiles, for N >= 64: with a = (a1, a0) (a1 its top 3 bits) and
// b = (b1, b0) (b0 its low 3 bits), the 64 indices of fixed (a0, c, b1) form a tile of 8
// rows (a1, stride N/8) of 8 consecutive values (b0), and rev maps it onto the tile
// (rev(b1), c, rev(a0)), element (a1, b0) to (rev3(b0), rev3(a1)). Each pair of tiles is
// read into registers/stack and written back exchanged, so memory is touched a row at a
// time instead of one scattered value at a time.
// One tile in registers, transposed: with the rows loaded in the order rev3, row c of the
// transpose is what row rev3(c) of the partner tile receives, and loaded row r holds, in
// its lane for column c, the value that lands at position r of that group of 8 consecutive
// outputs. op is given the loaded rows (row r's vectors at rows[per*r .. per*r+per-1])
// before the transpose, so passes within the groups of 8 pair whole rows lane by lane.
template <class Real, class RowOp>
QV_AI void tile_load_transposed(const Real* t, std::ptrdiff_t S, v4d* out, RowOp op) noexcept {
  constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr std::ptrdiff_t e = 2;  // Real per complex value
  constexpr int per = sizeof(Real) == sizeof(float) ? 2 : 4;  // vectors per row
  v4d v[8 * per];
  #pragma GCC unroll 8
  for (int r = 0; r < 8; ++r) {
    const Real* row = t + e * rev3[r] * S;
    #pragma GCC unroll 4
    for (int q = 0; q < per; ++q) v[per * r + q] = loadu<v4d>(row + 4 * q * (sizeof(double) / sizeof(Real)));
  }
  op(v);
  tile_transpose<Real>(v, out);
}

// Row c of the transposed tile into row rev3(c) of the tile at t.
template <class Real>
QV_AI void tile_store(Real* t, std::ptrdiff_t S, const v4d* in) noexcept {
  constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr std::ptrdiff_t e = 2;
  constexpr int per = sizeof(Real) == sizeof(float) ? 2 : 4;  // vectors per row
  #pragma GCC unroll 8
  for (int c = 0; c < 8; ++c) {
    Real* row = t + e * rev3[c] * S;
    #pragma GCC unroll 4
    for (int q = 0; q < per; ++q)
      storeu(row + 4 * q * (sizeof(double) / sizeof(Real)), in[per * c + q]);
  }
}

struct NoRowOp {
  QV_AI void operator()(v4d*) const noexcept {}
  QV_AI void column(v4d*) const noexcept {}
};

template <class Real, class RowOp = NoRowOp>
QV_AI void bit_reverse_tiles(Real* x, int N, RowOp op = RowOp()) noexcept {
  constexpr int nv = sizeof(Real) == sizeof(float) ? 16 : 32;  // vectors per tile
  for_each_tile(N, [&](std::ptrdiff_t i, std::ptrdiff_t j, std::ptrdiff_t S) QV_AI_LAMBDA {
    if (i > j) return;  // exchanged from the partner tile
    Real* ti = x + 2 * i;
    Real* tj = x + 2 * j;
    v4d A[nv], B[nv];
    tile_load_transposed(ti, S, A, op);
    if (ti == tj) {
      tile_store(ti, S, A);
    } else {
      tile_load_transposed(tj, S, B, op);
      tile_store(tj, S, A);
      tile_store(ti, S, B);
    }
  });
}

// Float tiles by column halves. Loaded row r's column half q (values 4q .. 4q+3 of row
// rev3(r) of the tile at src, rows `ss` values apart) feeds only the rows 4q .. 4q+3 of the
// transposed tile, complete: the eight vectors are loaded, given to op.column (the same
// passes that op applies to each column half of the loaded rows), transposed and stored
// as rows rev3(4q .. 4q+3) of the tile at dst. Eight vectors live at a time, so nothing
// spills; the partner tile goes to a 512-byte copy first, so that the exchange in place
// reads each tile before it is written.
template <class RowOp>
QV_AI void tile_column_f(const float* src, std::ptrdiff_t ss, float* dst, std::ptrdiff_t ds,
                         int q, const RowOp& op) noexcept {
  constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  v4d a[8];
  #pragma GCC unroll 8
  for (int r = 0; r < 8; ++r) a[r] = loadu<v4d>(src + 2 * rev3[r] * ss + 8 * q);
  op.column(a);
  v4d lo[4], hi[4];
  transpose_4x4(a[0], a[1], a[2], a[3], lo, 1);
  transpose_4x4(a[4], a[5], a[6], a[7], hi, 1);
  #pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    float* row = dst + 2 * rev3[4 * q + j] * ds;
    storeu(row, lo[j]);
    storeu(row + 8, hi[j]);
  }
}

template <class RowOp>
QV_AI void bit_reverse_tiles_f(float* x, int N, const RowOp& op) noexcept {
  alignas(32) float copy[128];  // one tile, its rows 8 values apart
  for_each_tile(N, [&](std::ptrdiff_t i, std::ptrdiff_t j, std::ptrdiff_t S) QV_AI_LAMBDA {
    if (i > j) return;  // exchanged from the partner tile
    float* ti = x + 2 * i;
    float* tj = x + 2 * j;
    #pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
      storeu(copy + 16 * r, loadu<v4d>(tj + 2 * r * S));
      storeu(copy + 16 * r + 8, loadu<v4d>(tj + 2 * r * S + 8));
    }
    if (ti != tj) {
      tile_column_f(ti, S, tj, S, 0, op);
      tile_column_f(ti, S, tj, S, 1, op);
    }
    tile_column_f(copy, 8, ti, S, 0, op);
    tile_column_f(copy, 8, ti, S, 1, op);
  });
}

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

template <class Piece> QV_AI Piece load1(const void* p, unsigned i) noexcept {
  Piece v;
  const char* at = static_cast<const char*>(p) + static_cast<std::size_t>(i) * sizeof(Piece);
  std::memcpy(&v, at, sizeof v);
  return v;
}

}  // namespace qv::detail::simd
