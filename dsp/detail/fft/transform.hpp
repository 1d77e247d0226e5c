// The complex transform of the fast path: the reordering, the first passes block by block
// and the later passes over the whole array, the twiddles from the build-time tables; the
// passes beyond the tables' largest take theirs from the generator, out of line.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstring>

#include "bit_reversal.hpp"
#include "passes.hpp"
#include "twiddles.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// The plain twiddles of passes 1, 2 and 4 for the first-pass kernels, pass m's at
// w[2(m-1)].
template <class Real, class Regs, bool Conj> struct FirstTwiddles {
  alignas(32) Real w[14];
  QV_AI FirstTwiddles() noexcept {
    for (int m = 1; m <= 4; m *= 2)
      for (int k = 0; k < m; ++k) table_tw<Real, Regs, Conj>(m).plain(k, w + 2 * (m - 1) + 2 * k);
  }
};

// Transforms of one block that gather their first pass's operands from a copy of the
// input, the copy's block sized to the transform (Cap values).
template <class Real, class Regs, bool Conj, int Cap>
QV_AI void gather_body(Real* x, int N, const Real* w12) noexcept {
  alignas(64) Real src[2 * Cap];
  std::memcpy(src, x, 2 * sizeof(Real) * static_cast<std::size_t>(N));
  block_passes<Real, Regs, Conj>(x, N, w12, src);
}

// The later passes of a double transform beyond the tables (m from L on, L >= 4*TB), two
// at a time while two remain. Pass pair (m, 2m): for each block of TB octant values j of
// pass 2m, the k-blocks [j, j+TB) and m - [j, j+TB] take all three of their tables (pass
// m's twiddle k, pass 2m's k and k+m) from that octant and one octant block of pass m. A
// single last pass: one octant block serves four k-blocks.
constexpr int kOctCap = kTwBlock<double> + 8;
template <class Regs>
QV_AI void later_passes_double(double* x, int N, int L, double sign) noexcept {
  constexpr int TB = kTwBlock<double>;
  alignas(64) double ptab[12 * TB];
  Octant<kOctCap> o1, o2;
  double* q1 = ptab;
  double* q2 = ptab + 4 * TB;
  double* q3 = ptab + 8 * TB;
  using P = PackedTw<double, Regs>;
  int m = L;
  while (m < N) {
    if (2 * m < N) {
      const int m2 = 2 * m;
      const auto pair = [&](int k0) QV_AI_LAMBDA {
        pass_pair<double, Regs, false>(x, m, k0, TB, 4 * m, N / (4 * m), P{q1, k0}, P{q2, k0},
                                P{q3, k0 + m});
      };
      for (int j0 = 0; j0 < m / 2; j0 += TB) {
        const bool low = j0 < m / 4;
        octant_fill<Regs>(o2, j0, TB, m2);
        octant_fill<Regs>(o1, low ? j0 : m / 2 - j0 - TB, TB, m);
        // k = j0 .. j0+TB-1.
        if (low)
          derive_packed<Regs, Map::Same>(q1, o1, j0, TB, m, sign);
        else
          derive_packed<Regs, Map::Comp>(q1, o1, j0, TB, m, sign);
        derive_packed<Regs, Map::Same>(q2, o2, j0, TB, m2, sign);
        derive_packed<Regs, Map::Rot>(q3, o2, j0 + m, TB, m2, sign);
        pair(j0);
        // k = m-j0-TB .. m-j0-1.
        const int kq = m - j0 - TB;
        if (low)
          derive_packed<Regs, Map::Refl>(q1, o1, kq, TB, m, sign);
        else
          derive_packed<Regs, Map::Rot>(q1, o1, kq, TB, m, sign);
        derive_packed<Regs, Map::Comp>(q2, o2, kq, TB, m2, sign);
        derive_packed<Regs, Map::Refl>(q3, o2, kq + m, TB, m2, sign);
        pair(kq);
      }
      m *= 4;
    } else {
      const auto single = [&](int k0) QV_AI_LAMBDA {
        pass_kblock<double, Regs>(x, N, m, k0, TB, P{q1, k0});
      };
      for (int j0 = 0; j0 < m / 4; j0 += TB) {
        octant_fill<Regs>(o1, j0, TB, m);
        derive_packed<Regs, Map::Same>(q1, o1, j0, TB, m, sign);
        single(j0);
        derive_packed<Regs, Map::Comp>(q1, o1, m / 2 - j0 - TB, TB, m, sign);
        single(m / 2 - j0 - TB);
        derive_packed<Regs, Map::Rot>(q1, o1, m / 2 + j0, TB, m, sign);
        single(m / 2 + j0);
        derive_packed<Regs, Map::Refl>(q1, o1, m - j0 - TB, TB, m, sign);
        single(m - j0 - TB);
      }
      m *= 2;
    }
  }
}

// The later passes beyond the tables (m from L on, a multiple of TB): two at a time while
// two remain, their twiddles computed per block of TB values of k and packed.
template <class Real, class Regs>
QV_AI void later_passes_generated(Real* x, int N, int L, double sign) noexcept {
  if constexpr (sizeof(Real) == sizeof(double)) {
    later_passes_double<Regs>(x, N, L, sign);
  } else {
    constexpr int TB = kTwBlock<Real>;
    const double api = static_cast<double>(pi_t<Real>());
    alignas(64) Real ptab[12 * TB];
    Real* q1 = ptab;
    Real* q2 = ptab + 4 * TB;
    Real* q3 = ptab + 8 * TB;
    using P = PackedTw<Real, Regs>;
    int m = L;
    while (m < N) {
      if (2 * m < N) {
        for (int k0 = 0; k0 < m; k0 += TB) {
          cis_packed<Real, Regs>(q1, nullptr, k0, TB, api, 1.0 / m, sign);
          cis_packed<Real, Regs>(q2, nullptr, k0, TB, api, 0.5 / m, sign);
          cis_packed<Real, Regs>(q3, nullptr, k0 + m, TB, api, 0.5 / m, sign);
          pass_pair<Real, Regs, false>(x, m, k0, TB, 4 * m, N / (4 * m), P{q1, k0}, P{q2, k0},
                                P{q3, k0 + m});
        }
        m *= 4;
      } else {
        for (int k0 = 0; k0 < m; k0 += TB) {
          cis_packed<Real, Regs>(q1, nullptr, k0, TB, api, 1.0 / m, sign);
          pass_kblock<Real, Regs>(x, N, m, k0, TB, P{q1, k0});
        }
        m *= 2;
      }
    }
  }
}

// The pieces with large stack blocks, out of line so that only the transforms that need
// them have them in their frame; the 32-byte set's compiled for AVX2 like its entry points.
template <class Real, class Regs, bool Conj, int Cap>
  requires std::same_as<Regs, Narrow>
[[gnu::noinline]] void gather_block(Real* x, int N, const Real* w12) noexcept {
  gather_body<Real, Regs, Conj, Cap>(x, N, w12);
}
#if defined(QV_SIMD_WIDE)
// Float transforms of 2048 values with 32-byte vectors: the tiles are reordered out of
// place into a 16 KiB block of the frame, so no pair of tiles is exchanged in place and no
// partner tile is copied aside first (measured 3-4 % faster); the passes then run on the
// block in the order block_passes gives one block of 2048 values (a pair, two triples),
// the last triple writing its results back to x. (At 4096 values the block and x together
// overflow the first-level cache, and the copy is the cheaper.)
template <bool Conj>
[[gnu::noinline]] QV_TARGET_WIDE void fft_2048_out_of_place(float* x, const float* w) noexcept {
  constexpr int N = 2048;
  alignas(64) float b[2 * N];
  const First3<float> op(w);
  for_each_tile(N, [&](std::ptrdiff_t i, std::ptrdiff_t j, std::ptrdiff_t S) QV_AI_LAMBDA {
    tile_column_f(x + 2 * i, S, b + 2 * j, S, 0, op);
    tile_column_f(x + 2 * i, S, b + 2 * j, S, 1, op);
  });
  const auto tw = [](int m) QV_AI_LAMBDA { return table_tw<float, Wide, Conj>(m); };
  pass_pair<float, Wide, true>(b, 8, 0, 8, 32, N / 32, tw(8), tw(16), tw(16));
  pass_triple<float, Wide>(b, 32, 256, N / 256, tw(32), tw(64), tw(128));
  pass_triple_one_group<float, Wide>(b, 256, tw(256), tw(512), tw(1024), x);
}
#endif

template <class Real, class Regs>
  requires std::same_as<Regs, Narrow>
[[gnu::noinline]] void later_passes_large(Real* x, int N, int L, double sign) noexcept {
  later_passes_generated<Real, Regs>(x, N, L, sign);
}
#if defined(QV_SIMD_WIDE)
template <class Real, class Regs, bool Conj, int Cap>
  requires std::same_as<Regs, Wide>
[[gnu::noinline]] QV_TARGET_WIDE void gather_block(Real* x, int N, const Real* w12) noexcept {
  gather_body<Real, Regs, Conj, Cap>(x, N, w12);
}
template <class Real, class Regs>
  requires std::same_as<Regs, Wide>
[[gnu::noinline]] QV_TARGET_WIDE void later_passes_large(Real* x, int N, int L,
                                                         double sign) noexcept {
  later_passes_generated<Real, Regs>(x, N, L, sign);
}
#endif

// Largest transform that gathers its first pass's operands from a copy. With 32-byte
// vectors, transforms of up to 128 values (longer ones are reordered in place, the passes
// 1, 2 and 4 on the way); with 16-byte vectors, float one-block transforms and double ones
// up to 256 values.
template <class Real, class Regs>
constexpr int kGatherMax = sizeof(typename Regs::D) == 32 ? 128
                           : sizeof(Real) == sizeof(float) ? kBlock<Real>
                                                           : 256;

template <class Real, class Regs, bool Conj>
QV_AI void fft_run(Real* x, int N) noexcept {
  constexpr int LB = kBlock<Real>;
  constexpr int TB = kTwBlock<Real>;
  const FirstTwiddles<Real, Regs, Conj> ft;
  if (N <= kGatherMax<Real, Regs>) {
    if (N <= 64)
      gather_block<Real, Regs, Conj, 64>(x, N, ft.w);
    else if (N <= 256)
      gather_block<Real, Regs, Conj, 256>(x, N, ft.w);
    else if (N <= 1024)
      gather_block<Real, Regs, Conj, 1024>(x, N, ft.w);
    else
      gather_block<Real, Regs, Conj, kBlock<Real>>(x, N, ft.w);
    return;
  }
  constexpr bool fused = sizeof(typename Regs::D) == 32;
#if defined(QV_SIMD_WIDE)
  if constexpr (fused && sizeof(Real) == sizeof(float)) {
    if (N == 2048) return fft_2048_out_of_place<Conj>(x, ft.w);
  }
#endif
  // Longer transforms are reordered by tiles: with 32-byte vectors the tiles' rows also go
  // through the passes m = 1, 2 and 4 on the way, saving those passes a sweep.
  if constexpr (fused && sizeof(Real) == sizeof(float))
    bit_reverse_tiles_f(x, N, First3<Real>(ft.w));
  else if constexpr (fused)
    bit_reverse_tiles(x, N, First3<Real>(ft.w));
  else
    bit_reverse_tiles(x, N);
  // Float transforms of up to two blocks (32 KiB, the first-level cache) run as one block:
  // one pass fewer over the array (measured 5 % faster at 4096). From 32768 values on,
  // float blocks are of that size too: the later passes then pair up without a lone pass
  // from the tables (1-5 % faster up to 2^20).
  const bool f = sizeof(Real) == sizeof(float);
  const int L = N <= (f ? 2 * LB : LB) ? N : f && N >= 16 * LB ? 2 * LB : LB;
  for (int b = 0; b < N; b += L)
    block_passes<Real, Regs, Conj>(x + 2 * static_cast<std::ptrdiff_t>(b), L, ft.w, nullptr, fused);

  // Later passes, m >= L, from the tables while they hold them: two at a time while two
  // remain, per block of TB values of k so that the block's twiddles stay in cache.
  const auto tw = [](int mm) QV_AI_LAMBDA { return table_tw<Real, Regs, Conj>(mm); };
  int m = L;
  while (m < N && m <= fft::kMaxPass) {
    if (sizeof(Real) == sizeof(float) && fused && N / m == 8 && 4 * m <= fft::kMaxPass) {
      // The last three passes on one group, in one sweep rather than a pair and a lone
      // pass. (Over several groups a triple's eight rows, 8m values apart, would share
      // cache sets.)
      pass_triple<Real, Regs>(x, m, 8 * m, 1, tw(m), tw(2 * m), tw(4 * m));
      m *= 8;
    } else if (2 * m < N && 2 * m <= fft::kMaxPass) {
      const auto t1 = tw(m), t2 = tw(2 * m);
      for (int k0 = 0; k0 < m; k0 += TB)
        pass_pair<Real, Regs, false>(x, m, k0, TB, 4 * m, N / (4 * m), t1, t2, t2);
      m *= 4;
    } else {
      const auto t1 = tw(m);
      for (int k0 = 0; k0 < m; k0 += TB) pass_kblock<Real, Regs>(x, N, m, k0, TB, t1);
      m *= 2;
    }
  }
  if (m < N) later_passes_large<Real, Regs>(x, N, m, Conj ? -1.0 : 1.0);
}

template <class Real, class Regs>
QV_AI void fft_impl(Real* x, int N, int isign) noexcept {
  if (!reference::is_pow2(N) || N == 1) return;
  // Transforms of 2 and 4 values, and other isign, take the defined order itself.
  if (N < 8 || (isign != 1 && isign != -1)) {
    reference::fft(x, N, isign);
    return;
  }
  if (isign == 1)
    fft_run<Real, Regs, false>(x, N);
  else
    fft_run<Real, Regs, true>(x, N);
}

}  // namespace qv::detail::simd
