// The real-data transforms of the fast path: the split step after, or the merge step
// before, the half-length complex transform.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

#include "../../reference/reference.hpp"
#include "../sincos.hpp"
#include "double_transform.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// Split (Inverse = false) or merge (Inverse = true) steps k .. k+LN-1 (all between 1 and
// N/4), the operations of reference::real_step in every lane (halving as the exact
// multiplication by 1/2), with the cosines c and sines s of their angles. Step k reads and
// writes only slots k and M-k, so these steps are independent. Step N/4 is its own mirror:
// it reads slot N/4 once for both, and like the scalar step it writes that slot twice, the
// mirror's value last (the slots k .. are stored before the slots M-k ..).
//
// With 32-byte float vectors and Half (the angles' cosines and sines given in the order
// P below), the lanes hold the steps in the order P = 0 1 4 5 2 3 6 7, which shuffles
// within 16-byte halves give: about a third fewer lane moves than the natural order.
template <class Real, class Regs, bool Inverse, bool Half = false>
QV_AI void split_merge_lanes(Real* x, int M, int k, Vec<Real, Regs> c, Vec<Real, Regs> s) noexcept {
  using Vector = Vec<Real, Regs>;
  constexpr int LN = Lanes<Vector>::n;
  constexpr bool half = Half && std::is_same_v<Vector, v8f>;
  Real* zk = x + 2 * static_cast<std::ptrdiff_t>(k);
  Real* zm = x + 2 * static_cast<std::ptrdiff_t>(M - k - LN + 1);  // slots M-k-LN+1 .. M-k
  const Vector d0 = loadu<Vector>(zk), d1 = loadu<Vector>(zk + LN);
  const Vector m0 = loadu<Vector>(zm), m1 = loadu<Vector>(zm + LN);
  Vector dr, di, ar, ai;
  if constexpr (half) {
    // Step k+P[l] in lane l, and its mirror slot M-k-P[l]: position 7-P[l] of m0, m1,
    // i.e. 7 6 3 2 | 5 4 1 0, one in-half shuffle once the halves are exchanged.
    dr = even_lanes_by_half(d0, d1), di = odd_lanes_by_half(d0, d1);
    const Vector s0 = swap_halves(m0), s1 = swap_halves(m1);
    ar = __builtin_shufflevector(s1, s0, 2, 0, 10, 8, 6, 4, 14, 12);
    ai = -__builtin_shufflevector(s1, s0, 3, 1, 11, 9, 7, 5, 15, 13);
  } else {
    dr = even_lanes(d0, d1), di = odd_lanes(d0, d1);
    ar = reverse(even_lanes(m0, m1)), ai = -reverse(odd_lanes(m0, m1));
  }
  const Vector one = Vector{} + Real(1);
  Vector br, bi, cr, ci;
  if constexpr (Inverse) {
    br = one - s, bi = c, cr = one + s, ci = -c;
  } else {
    br = one - s, bi = -c, cr = one + s, ci = c;
  }
  const Vector pr = (dr * br - di * bi) + (ar * cr - ai * ci);
  const Vector pi = (dr * bi + di * br) + (ar * ci + ai * cr);
  const Vector qr = (ar * br - ai * bi) + (dr * cr - di * ci);
  const Vector qi = (ar * bi + ai * br) + (dr * ci + di * cr);
  Vector kr = pr, ki = pi, mr = qr, mi = -qi;
  if constexpr (!Inverse) {
    const Vector half = Vector{} + Real(0.5);
    kr = pr * half, ki = pi * half, mr = qr * half, mi = -(qi * half);
  }
  if constexpr (half) {
    storeu(zk, interleave_by_half_lo(kr, ki));
    storeu(zk + LN, interleave_by_half_hi(kr, ki));
    // Back from 7 6 3 2 | 5 4 1 0: (6 7 | 4 5) and (2 3 | 0 1), halves exchanged.
    const Vector lo = __builtin_shufflevector(mr, mi, 1, 9, 0, 8, 5, 13, 4, 12);
    const Vector hi = __builtin_shufflevector(mr, mi, 3, 11, 2, 10, 7, 15, 6, 14);
    storeu(zm, swap_halves(hi));
    storeu(zm + LN, swap_halves(lo));
  } else {
    storeu(zk, interleave_lo(kr, ki));
    storeu(zk + LN, interleave_hi(kr, ki));
    const Vector rmr = reverse(mr), rmi = reverse(mi);
    storeu(zm, interleave_lo(rmr, rmi));
    storeu(zm + LN, interleave_hi(rmr, rmi));
  }
}

// The split or merge step for k = 0 .. N/4 in increasing k, N <= 2*kMaxPass: the angle
// k*(2*pi/N) is that of pass N/2's twiddle k, so cosines and sines come from its table.
// k = 0 goes through the scalar step; k = 1 .. N/4 fill whole vectors when N/4 is a
// multiple of the lane count, shorter transforms end with scalar steps.
template <class Real, class Regs, bool Inverse>
QV_AI void split_merge_table(Real* x, int N) noexcept {
  using Vector = Vec<Real, Regs>;
  constexpr int LN = Lanes<Vector>::n;
  const int M = N / 2, last = N / 4;
  const Real* t = fft::pass_table<Real>(M);
  reference::real_step<Inverse>(x, M, 0, t[0], t[1]);
  int k = 1;
  for (; k + LN <= last + 1; k += LN) {
    const Vector v0 = loadu<Vector>(t + 2 * k), v1 = loadu<Vector>(t + 2 * k + LN);
    if constexpr (std::is_same_v<Vector, v8f>)
      split_merge_lanes<Real, Regs, Inverse, true>(x, M, k, even_lanes_by_half(v0, v1),
                                                   odd_lanes_by_half(v0, v1));
    else
      split_merge_lanes<Real, Regs, Inverse>(x, M, k, even_lanes(v0, v1), odd_lanes(v0, v1));
  }
  for (; k <= last; ++k) reference::real_step<Inverse>(x, M, k, t[2 * k], t[2 * k + 1]);
}

// The same for longer transforms, angle k*a*scale from the generator a block at a time.
template <class Real, class Regs, bool Inverse>
QV_AI void split_merge_generated(Real* x, int N, double a, double scale) noexcept {
  using Vector = Vec<Real, Regs>;
  constexpr int LN = Lanes<Vector>::n;
  const int M = N / 2, last = N / 4;
  constexpr int TB = kTwBlock<Real>;
  alignas(64) Real co[TB], si[TB];
  const auto scalar = [&](int k, Real c, Real s) QV_AI_LAMBDA {
    reference::real_step<Inverse>(x, M, k, c, s);
  };
  for (int k0 = 0; k0 <= last; k0 += TB) {
    const int n = last - k0 + 1 < TB ? last - k0 + 1 : TB;
    cis_block_split<Real, Regs>(co, si, k0, n, a, scale, 1.0);
    int i = 0;
    if (k0 == 0) {
      scalar(0, co[0], si[0]);
      i = 1;
    }
    for (; i + LN <= n && k0 + i + LN <= last; i += LN) {
      const Vector c = loadu<Vector>(co + i), sn = loadu<Vector>(si + i);
      // The order P is its own inverse: the same lane move puts natural order into it.
      if constexpr (std::is_same_v<Vector, v8f>)
        split_merge_lanes<Real, Regs, Inverse, true>(x, M, k0 + i, from_half_order(c),
                                                     from_half_order(sn));
      else
        split_merge_lanes<Real, Regs, Inverse>(x, M, k0 + i, c, sn);
    }
    for (; i < n; ++i) scalar(k0 + i, co[i], si[i]);
  }
}

template <class Real, class Regs, bool Inverse>
  requires std::same_as<Regs, Narrow>
[[gnu::noinline]] void split_merge_large(Real* x, int N, double a, double scale) noexcept {
  split_merge_generated<Real, Regs, Inverse>(x, N, a, scale);
}
#if defined(QV_SIMD_WIDE)
template <class Real, class Regs, bool Inverse>
  requires std::same_as<Regs, Wide>
[[gnu::noinline]] QV_TARGET_WIDE void split_merge_large(Real* x, int N, double a,
                                                        double scale) noexcept {
  split_merge_generated<Real, Regs, Inverse>(x, N, a, scale);
}
#endif

template <class Real, class Regs, bool Inverse>
QV_AI void split_merge_all(Real* x, int N, double a, double scale) noexcept {
  if (N <= 2 * fft::kMaxPass)
    split_merge_table<Real, Regs, Inverse>(x, N);
  else
    split_merge_large<Real, Regs, Inverse>(x, N, a, scale);
}

// The real transforms: the split after, or the merge before, the half-length one.
template <class Real, class Regs>
QV_AI void rfft_impl(Real* x, int N, double a, double scale) noexcept {
  if (N < 2 || !reference::is_pow2(N)) return;
  complex_impl<Real, Regs>(x, N / 2, -1);
  x[N] = x[0];
  x[N + 1] = x[1];
  split_merge_all<Real, Regs, false>(x, N, a, scale);
}
template <class Real, class Regs>
QV_AI void ifft_impl(Real* x, int N, double a, double scale) noexcept {
  if (N < 2 || !reference::is_pow2(N)) return;
  split_merge_all<Real, Regs, true>(x, N, a, scale);
  complex_impl<Real, Regs>(x, N / 2, +1);
}

}  // namespace qv::detail::simd
