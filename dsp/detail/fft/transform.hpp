// The complex transform of the fast path: the twiddle tables, the reordering, the first
// passes block by block and the later passes over the whole array.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "bit_reversal.hpp"
#include "passes.hpp"
#include "twiddles.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// The later passes of a double transform (m from L = kBlock on, L >= 4*TB), two at a
// time while two remain. Pass pair (m, 2m): for each block of TB octant values j of pass
// 2m, the k-blocks [j, j+TB) and m - [j, j+TB] take all three of their tables (pass m's
// twiddle k, pass 2m's k and k+m) from that octant and one octant block of pass m. A
// single last pass: one octant block serves four k-blocks.
constexpr int kOctCap = kTwBlock<double> + 8;
template <class Regs>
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
        pass_pair<double, Regs>(x + 2 * static_cast<std::ptrdiff_t>(k0), m, TB, 4 * m,
                                N / (4 * m), q1, q2, q3);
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
      const auto single = [&](int k0) { pass_kblock<double, Regs>(x, N, m, k0, TB, q1); };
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

template <class Real, class Regs>
QV_AI void fft_impl(Real* x, int N, int isign) noexcept {
  using C = ComplexVec<Real, Regs>;
  constexpr int cw = C::cw;
  constexpr int LB = kBlock<Real>;
  constexpr int TB = kTwBlock<Real>;
  if (!reference::is_pow2(N) || N == 1) return;
  // Transforms of 2 and 4 values, and other isign, take the defined order itself.
  if (N < 8 || (isign != 1 && isign != -1)) {
    reference::fft(x, N, isign);
    return;
  }
  // One-block transforms gather their operands in the first pass. Longer ones are
  // reordered by tiles: with 32-byte vectors the tiles' rows also go through the passes
  // m = 1, 2 and 4 on the way (after the twiddles are made), saving those passes a sweep.
  constexpr bool wide = sizeof(typename Regs::D) == 32;
  const bool fused = wide && N > LB;
  const bool gather = !fused && N >= 8 && N <= LB;
  if (!fused && !gather) bit_reverse_tiles(x, N);

  const double api = static_cast<double>(pi_t<Real>());  // |isign*pi| rounded to Real
  const double sign = isign;
  alignas(64) Real tab[LB];
  alignas(64) Real ptab[4 * LB];

  // First passes, m = 1 .. L/2, block by block. Pass m's twiddles at tab[2(m-1)]:
  // the largest pass's computed, the others every (L/2)/m-th of those.
  const int L = N < LB ? N : LB;
  const int top = L / 2;
  // The largest pass's twiddles computed, packed at ptab[4(top - cw)]; every smaller pass's
  // taken from the next larger one; the passes below the vector width also plain, at
  // tab[2(m-1)].
  struct NoOctant {};
  using Oct = std::conditional_t<sizeof(Real) == sizeof(double), Octant<kOctCap>, NoOctant>;
  [[maybe_unused]] Oct o1, o2;
  if constexpr (sizeof(Real) == sizeof(double)) {
    if (top >= 4 * Regs::nd)
      cis_pass_double<Regs>(ptab + 4 * (top - cw), top, sign, o1);
    else
      cis_packed<Real, Regs>(ptab + 4 * (top - cw), tab, 0, top, api, 1.0 / top, sign);
  } else {
    cis_packed<Real, Regs>(ptab + 4 * (top - cw), tab, 0, top, api, 1.0 / top, sign);
  }
  for (int m = top / 2; m >= cw; m /= 2)
    subsample_packed<Real, Regs>(ptab + 4 * (m - cw), ptab + 4 * (2 * m - cw), m);
  for (int m = 1; m < cw; m *= 2)
    for (int k = 0; k < m; ++k)
      unpack1<Real, Regs>(tab + 2 * (m - 1) + 2 * k, ptab + 4 * (top - cw), k * (top / m));
  if (gather) {
    alignas(64) Real src[2 * LB];
    std::memcpy(src, x, 2 * sizeof(Real) * static_cast<std::size_t>(N));
    block_passes<Real, Regs>(x, N, tab, ptab, src);
    return;
  }
  if (fused) {
    // Pass 2's packed table exists when it reaches the vector width (double); float takes
    // its plain twiddles.
    const Real* p2 = cw <= 2 ? ptab + 4 * (2 - (cw <= 2 ? cw : 2)) : nullptr;
    bit_reverse_tiles(x, N, First3<Real>{tab, tab + 2, p2, ptab + 4 * (4 - cw)});
  }
  for (int b = 0; b < N; b += L)
    block_passes<Real, Regs>(x + 2 * static_cast<std::ptrdiff_t>(b), L, tab, ptab, nullptr, fused);

  // Later passes, m >= L (a multiple of TB): two at a time while two remain, their
  // twiddles computed per block of TB values of k into tab and packed into ptab (double:
  // from the octants of the passes, per group of blocks that share them).
  if constexpr (sizeof(Real) == sizeof(double)) {
    later_passes_double<Regs>(x, N, L, sign, ptab, o1, o2);
    return;
  }
  Real* q1 = ptab;
  Real* q2 = ptab + 4 * TB;
  Real* q3 = ptab + 8 * TB;
  int m = L;
  while (m < N) {
    if (2 * m < N) {
      for (int k0 = 0; k0 < m; k0 += TB) {
        cis_packed<Real, Regs>(q1, tab, k0, TB, api, 1.0 / m, sign);
        cis_packed<Real, Regs>(q2, tab, k0, TB, api, 0.5 / m, sign);
        cis_packed<Real, Regs>(q3, tab, k0 + m, TB, api, 0.5 / m, sign);
        pass_pair<Real, Regs>(x + 2 * static_cast<std::ptrdiff_t>(k0), m, TB, 4 * m,
                              N / (4 * m), q1, q2, q3);
      }
      m *= 4;
    } else {
      for (int k0 = 0; k0 < m; k0 += TB) {
        cis_packed<Real, Regs>(q1, tab, k0, TB, api, 1.0 / m, sign);
        pass_kblock<Real, Regs>(x, N, m, k0, TB, q1);
      }
      m *= 2;
    }
  }
}

}  // namespace qv::detail::simd
