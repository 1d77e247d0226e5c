// The real transform of one segment followed by the power add of its bins, in one step:
// the half-length complex transform, then the split step with the operations of
// reference::real_step, each step's two bins added to the spectrum while they are still in
// registers, y(k) = y(k) + (re*re + im*im)/d. The bins are written back to the segment
// only when the caller wants them (the last segment, whose spectrum the estimators leave
// in their work array); the packed half spectrum is otherwise not stored and read again.
#pragma once

#include <concepts>
#include <cstddef>

#include "../../reference/reference.hpp"
#include "../simd/dispatch.hpp"
#include "real_split_merge.hpp"
#include "table.hpp"
#include "transform.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// y(k) = y(k) + (re*re + im*im)/d for the bin held at slot k of x.
template <class Real> QV_AI void power_bin(Real* y, const Real* x, int k, Real d) noexcept {
  const Real re = x[2 * k], im = x[2 * k + 1];
  y[k] = y[k] + (re * re + im * im) / d;
}

// Split steps k .. k+LN-1 (all between 1 and N/4 - 1) with the operations of
// reference::real_step, their bins k .. k+LN-1 and M-k-LN+1 .. M-k added to y.
//
// The step's twiddles are B = (1-s, -c) and C = (1+s, c), so each of its sixteen products
// with bi = -c is the negation of one with ci = c (x*(-c) is -(x*c) exactly), and
// subtracting that negation is adding the product (x - (-p) is x + p by definition, signed
// zeros included): twelve products give the step's very sums, e.g.
// pr = (dr*br - di*bi) + (ar*cr - ai*ci) = (dr*br + di*c) + (ar*cr - ai*c).
//
// The parts are split within each 16-byte half (the cheap shuffles of the 32-byte set):
// every lane still holds one step, its twiddle split the same way, and the mirrored slots,
// loaded in ascending order, split and reversed, meet their step's lane (see spectrum.hpp's
// bins). from_half_order puts the powers of bins k .. back in ascending order, and of the
// mirrored bins after a reverse.
template <class Real, class Regs, bool Keep>
QV_AI void split_power_lanes(Real* x, Real* y, int M, int k, const Real* t, Real d) noexcept {
  using Vector = Vec<Real, Regs>;
  constexpr int LN = Lanes<Vector>::n;
  Real* zk = x + 2 * static_cast<std::ptrdiff_t>(k);
  Real* zm = x + 2 * static_cast<std::ptrdiff_t>(M - k - LN + 1);  // slots M-k-LN+1 .. M-k
  const Vector d0 = loadu<Vector>(zk), d1 = loadu<Vector>(zk + LN);
  const Vector m0 = loadu<Vector>(zm), m1 = loadu<Vector>(zm + LN);
  const Vector t0 = loadu<Vector>(t + 2 * k), t1 = loadu<Vector>(t + 2 * k + LN);
  const Vector dr = even_lanes_by_half(d0, d1), di = odd_lanes_by_half(d0, d1);
  const Vector ar = reverse(even_lanes_by_half(m0, m1));
  const Vector ai = -reverse(odd_lanes_by_half(m0, m1));
  const Vector c = even_lanes_by_half(t0, t1), s = odd_lanes_by_half(t0, t1);
  const Vector one = Vector{} + Real(1);
  const Vector br = one - s, cr = one + s;
  const Vector drc = dr * c, dic = di * c, arc = ar * c, aic = ai * c;
  const Vector pr = (dr * br + dic) + (ar * cr - aic);
  const Vector pi = (di * br - drc) + (arc + ai * cr);
  const Vector qr = (ar * br + aic) + (dr * cr - dic);
  const Vector qi = (ai * br - arc) + (drc + di * cr);
  const Vector half = Vector{} + Real(0.5);
  const Vector kr = pr * half, ki = pi * half, mr = qr * half, mi = -(qi * half);
  const Vector pk = (kr * kr + ki * ki) / d;
  const Vector pm = (mr * mr + mi * mi) / d;
  Real* yk = y + k;
  Real* ym = y + (M - k - LN + 1);
  storeu(yk, loadu<Vector>(yk) + from_half_order(pk));
  storeu(ym, loadu<Vector>(ym) + from_half_order(reverse(pm)));
  if constexpr (Keep) {
    storeu(zk, interleave_by_half_lo(kr, ki));
    storeu(zk + LN, interleave_by_half_hi(kr, ki));
    const Vector rmr = reverse(mr), rmi = reverse(mi);
    storeu(zm, interleave_by_half_lo(rmr, rmi));
    storeu(zm + LN, interleave_by_half_hi(rmr, rmi));
  }
}

// The split step for k = 0 .. N/4 with the power add of bins 0 .. N/2, N <= 2*kMaxPass
// (the angles from pass N/2's table, as split_merge_table). k = 0 (bins 0 and N/2) and
// k = N/4 (one bin, its slot written twice) go through the scalar step.
template <class Real, class Regs, bool Keep>
QV_AI void split_power_table(Real* x, Real* y, int N, Real d) noexcept {
  constexpr int LN = Lanes<Vec<Real, Regs>>::n;
  const int M = N / 2, last = N / 4;
  const Real* t = fft::pass_table<Real>(M);
  reference::real_step<false>(x, M, 0, t[0], t[1]);
  power_bin(y, x, 0, d);
  power_bin(y, x, M, d);
  int k = 1;
  for (; k + LN <= last; k += LN) split_power_lanes<Real, Regs, Keep>(x, y, M, k, t, d);
  for (; k <= last; ++k) {
    reference::real_step<false>(x, M, k, t[2 * k], t[2 * k + 1]);
    power_bin(y, x, k, d);
    if (M - k != k) power_bin(y, x, M - k, d);
  }
}

// The real transform of x(0..N-1) (as rfft_impl: angle k*a*scale) and the power add of its
// N/2 + 1 bins into y. With keep the bins are left in x as rfft_impl leaves them.
template <class Real, class Regs>
QV_AI void rfft_power_impl(Real* x, int N, double a, double scale, Real* y, Real d,
                           bool keep) noexcept {
  if (N < 2 || !reference::is_pow2(N)) return;
  fft_impl<Real, Regs>(x, N / 2, -1);
  x[N] = x[0];
  x[N + 1] = x[1];
  if (N <= 2 * fft::kMaxPass) {
    if (keep)
      split_power_table<Real, Regs, true>(x, y, N, d);
    else
      split_power_table<Real, Regs, false>(x, y, N, d);
    return;
  }
  // Longer segments: the transform's own split step, then the bins from x.
  split_merge_large<Real, Regs, false>(x, N, a, scale);
  for (int k = 0; k <= N / 2; ++k) power_bin(y, x, k, d);
}

template <class Real>
inline void rfft_power_narrow(Real* x, int N, double a, double scale, Real* y, Real d,
                              bool keep) noexcept {
  rfft_power_impl<Real, Narrow>(x, N, a, scale, y, d, keep);
}
#if defined(QV_SIMD_WIDE)
template <class Real>
QV_TARGET_WIDE inline void rfft_power_wide(Real* x, int N, double a, double scale, Real* y,
                                           Real d, bool keep) noexcept {
  rfft_power_impl<Real, Wide>(x, N, a, scale, y, d, keep);
}
#endif

}  // namespace qv::detail::simd

namespace qv::detail::inline QV_DETAIL_COPY {

// The real transform of a segment of N samples (a power of two) in x(0..N+1) and its power add,
// y(k) = y(k) + (re*re + im*im)/d for k = 0 .. N/2, the split angle k*a*scale: the bits of
// the real transform followed by that loop. With keep x holds the packed half spectrum
// afterwards; without, what it holds is unspecified.
template <class Real>
inline void rfft_power_fast(Real* x, int N, double a, double scale, Real* y, Real d,
                            bool keep) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::rfft_power_wide(x, N, a, scale, y, d, keep);
#endif
  simd::rfft_power_narrow(x, N, a, scale, y, d, keep);
}

}  // namespace qv::detail
