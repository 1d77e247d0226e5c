// The transforms of the spectrum estimators' segments, fused with what comes before and
// after them. The power spectra's real transform runs the half-length complex transform,
// then the split step with the operations of reference::real_step, each step's two bins
// added to the spectrum while they are still in registers, y(k) = y(k) + (re*re + im*im)/d.
// The bins are written back to the segment only when the caller wants them (the last
// segment, whose spectrum the estimators leave in their work array); the packed half
// spectrum is otherwise not stored and read again. Both the power and the cross spectra
// window their segments as the transform first reads them, where the transform is
// reordered by tiles.
#pragma once

#include <concepts>
#include <cstddef>

#include "../../reference/reference.hpp"
#include "../simd/dispatch.hpp"
#include "../fft_fast.hpp"
#include "../spectrum.hpp"
#include "real_split_merge.hpp"
#include "table.hpp"
#include "transform.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// y(k) = y(k) + (re*re + im*im)/d for the bin held at slot k of x.
template <class Real> QV_AI void power_bin(Real* y, const Real* x, int k, Real d) noexcept {
  const Real re = x[2 * k], im = x[2 * k + 1];
  y[k] = y[k] + (re * re + im * im) / d;
}

// Split steps k .. k+LN-1 (all between 1 and N/4) with the operations of
// reference::real_step, their bins k .. k+LN-1 and M-k-LN+1 .. M-k added to y. With Mid the
// last step is k+LN-1 = N/4, its own mirror: like the scalar step it leaves the mirror's
// value in slot N/4 (stored last) and adds that bin's power once, the mirror's (the sum
// y(N/4) + 0 of the first store is y(N/4) itself, y holding sums of powers from +0).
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
template <class Real, class Regs, bool Keep, bool Mid = false>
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
  Vector addk = from_half_order(pk);
  if constexpr (Mid) addk[LN - 1] = Real(0);
  storeu(yk, loadu<Vector>(yk) + addk);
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
// (the angles from pass N/2's table, as split_merge_table). k = 0 (bins 0 and N/2) goes
// through the scalar step; k = 1 .. N/4 fill whole vectors when N/4 is a multiple of the
// lane count, the last one holding bin N/4; shorter segments end with scalar steps.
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
  if (k + LN == last + 1) {
    split_power_lanes<Real, Regs, Keep, true>(x, y, M, k, t, d);
    return;
  }
  for (; k <= last; ++k) {
    reference::real_step<false>(x, M, k, t[2 * k], t[2 * k + 1]);
    power_bin(y, x, k, d);
    if (M - k != k) power_bin(y, x, M - k, d);
  }
}

// After the half-length transform of x(0..N-1): the split step and the power add of the
// N/2 + 1 bins into y (as rfft_impl: angle k*a*scale). With keep the bins are left in x as
// rfft_impl leaves them.
template <class Real, class Regs>
QV_AI void split_power_all(Real* x, int N, double a, double scale, Real* y, Real d,
                           bool keep) noexcept {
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

// The windowed segment as the transform's first reading. The 32-byte float transforms that are
// reordered by tiles in one block (fft_run: more values than the gathering first pass
// takes, at most two blocks) read each tile's rows straight from
// the record, windowed on the way, and store the tile in its reversed place in x: the
// reordering out of place, with the passes 1, 2 and 4 on the rows as bit_reverse_tiles
// does them, then the block's remaining passes. The values and the butterflies are those
// of the windowing followed by the transform; the segment is not written to x and read
// back first. (Measured at 1024-sample segments: 20 % less time per segment than the
// windowing into x followed by the in-place transform.)
// Float only: the double transform has a reordering of its own (double_transform.hpp), so
// double segments are windowed into x and transformed there.
template <class Real> QV_AI bool windowed_tiles_fit(int n) noexcept {
  if constexpr (sizeof(Real) != sizeof(float)) return false;
  return n > kGatherMax<Real, Wide> && n <= 2 * kBlock<Real>;
}

// Row sources: row(c, v) gives the complex values c .. c+7 of the windowed segment,
// interleaved, in the vectors v[0 ..] (two of floats, four of doubles).
// A real segment as complex values, w(i) = Real(seg(i)) * Real(wt(i)) (bins::window_copy).
template <class Real, class In> struct RealRows {
  using V = Vec<Real, Wide>;
  static constexpr int L = Lanes<V>::n;
  const In* seg;
  const float* wt;
  QV_AI void row(int c, v4d* v) const noexcept {
    namespace b = qv::detail::bins;
    #pragma GCC unroll 4
    for (int q = 0; q < 16 / L; ++q) {
      const int i = 2 * c + L * q;
      v[q] = reinterpret_cast<v4d>(b::samples<V>(seg, i) * b::weights<V>(wt, i));
    }
  }
};
// Two real segments as one complex one, z(i) = (x(i)*v, y(i)*v), v = Real(wt(i))
// (bins::cross_pack).
template <class Real> struct PairRows {
  using V = Vec<Real, Wide>;
  static constexpr int L = Lanes<V>::n;
  const Real* xs;
  const Real* ys;
  const float* wt;
  QV_AI void row(int c, v4d* v) const noexcept {
    #pragma GCC unroll 2
    for (int h = 0; h < 8 / L; ++h) {
      const int i = c + L * h;
      const V w = qv::detail::bins::weights<V>(wt, i);
      const V xv = loadu<V>(xs + i) * w, yv = loadu<V>(ys + i) * w;
      v[2 * h] = reinterpret_cast<v4d>(interleave_lo(xv, yv));
      v[2 * h + 1] = reinterpret_cast<v4d>(interleave_hi(xv, yv));
    }
  }
};

// Tile rows r (8 complex values each from c0, S apart, in the order rev3) through op, then
// transposed into out as tile_load_transposed leaves them.
template <class Real, class Rows, class RowOp>
QV_AI void tile_load_rows(const Rows& src, int c0, int S, v4d* out, const RowOp& op) noexcept {
  constexpr int rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  constexpr int per = sizeof(Real) == sizeof(float) ? 2 : 4;  // vectors per row
  v4d v[8 * per];
  #pragma GCC unroll 8
  for (int r = 0; r < 8; ++r) src.row(c0 + rev3[r] * S, v + per * r);
  op(v);
  tile_transpose<Real>(v, out);
}

// The forward transform of the n complex values of the windowed segment into x
// (windowed_tiles_fit<Real>(n)).
template <class Real, class Rows>
QV_AI void windowed_fft_tiles(const Rows& src, Real* x, int n) noexcept {
  constexpr int nv = sizeof(Real) == sizeof(float) ? 16 : 32;  // vectors per tile
  const FirstTwiddles<Real, Wide, true> ft;
  const First3<Real> op(ft.w);
  for_each_tile(n, [&](std::ptrdiff_t i, std::ptrdiff_t j, std::ptrdiff_t S) QV_AI_LAMBDA {
    v4d A[nv];
    tile_load_rows<Real>(src, static_cast<int>(i), static_cast<int>(S), A, op);
    tile_store(x + 2 * j, S, A);
  });
  block_passes<Real, Wide, true>(x, n, ft.w, nullptr, true);
}

// The real transform of x(0..N-1) and the power add of its bins.
template <class Real, class Regs>
QV_AI void rfft_power_impl(Real* x, int N, double a, double scale, Real* y, Real d,
                           bool keep) noexcept {
  if (N < 2 || !reference::is_pow2(N)) return;
  complex_impl<Real, Regs>(x, N / 2, -1);
  split_power_all<Real, Regs>(x, N, a, scale, y, d, keep);
}

// The same for the segment seg(0..N-1) windowed by wt(0..N-1), x the work array.
template <class In, class Real, class Regs>
QV_AI void window_rfft_power_impl(const In* seg, const float* wt, Real* x, int N, double a,
                                  double scale, Real* y, Real d, bool keep) noexcept {
  if (N < 2 || !reference::is_pow2(N)) return;
  if constexpr (std::same_as<Regs, Wide>) {
    if (windowed_tiles_fit<Real>(N / 2)) {
      windowed_fft_tiles(RealRows<Real, In>{seg, wt}, x, N / 2);
      split_power_all<Real, Regs>(x, N, a, scale, y, d, keep);
      return;
    }
  }
  qv::detail::bins::window_copy_v<Vec<Real, Regs>>(seg, wt, x, N);
  rfft_power_impl<Real, Regs>(x, N, a, scale, y, d, keep);
}

// The forward complex transform of z(i) = (x(i)*wt(i), y(i)*wt(i)), i = 0 .. n-1, into z.
template <class Real, class Regs>
QV_AI void window_fft_pair_impl(const Real* xs, const Real* ys, const float* wt, Real* z,
                                int n) noexcept {
  if constexpr (std::same_as<Regs, Wide>) {
    if (reference::is_pow2(n) && windowed_tiles_fit<Real>(n)) {
      windowed_fft_tiles(PairRows<Real>{xs, ys, wt}, z, n);
      return;
    }
  }
  qv::detail::bins::cross_pack_v<Vec<Real, Regs>>(xs, ys, wt, z, n);
  complex_impl<Real, Regs>(z, n, -1);
}

template <class Real>
inline void window_fft_pair_narrow(const Real* xs, const Real* ys, const float* wt, Real* z,
                                   int n) noexcept {
  window_fft_pair_impl<Real, Narrow>(xs, ys, wt, z, n);
}
#if defined(QV_SIMD_WIDE)
template <class Real>
QV_TARGET_WIDE inline void window_fft_pair_wide(const Real* xs, const Real* ys, const float* wt,
                                                Real* z, int n) noexcept {
  window_fft_pair_impl<Real, Wide>(xs, ys, wt, z, n);
}
#endif

template <class Real>
inline void rfft_power_narrow(Real* x, int N, double a, double scale, Real* y, Real d,
                              bool keep) noexcept {
  rfft_power_impl<Real, Narrow>(x, N, a, scale, y, d, keep);
}
template <class In, class Real>
inline void window_rfft_power_narrow(const In* seg, const float* wt, Real* x, int N, double a,
                                     double scale, Real* y, Real d, bool keep) noexcept {
  window_rfft_power_impl<In, Real, Narrow>(seg, wt, x, N, a, scale, y, d, keep);
}
#if defined(QV_SIMD_WIDE)
template <class Real>
QV_TARGET_WIDE inline void rfft_power_wide(Real* x, int N, double a, double scale, Real* y,
                                           Real d, bool keep) noexcept {
  rfft_power_impl<Real, Wide>(x, N, a, scale, y, d, keep);
}
template <class In, class Real>
QV_TARGET_WIDE inline void window_rfft_power_wide(const In* seg, const float* wt, Real* x,
                                                  int N, double a, double scale, Real* y,
                                                  Real d, bool keep) noexcept {
  window_rfft_power_impl<In, Real, Wide>(seg, wt, x, N, a, scale, y, d, keep);
}
#endif

}  // namespace qv::detail::simd

namespace qv::detail::inline QV_DETAIL_COPY {

// The real transform of a segment of N samples (a power of two) in x(0..N+1) and its power
// add, y(k) = y(k) + (re*re + im*im)/d for k = 0 .. N/2, the split angle k*a*scale: the
// bits of the real transform followed by that loop. With keep x holds the packed half
// spectrum afterwards; without, what it holds is unspecified.
template <class Real>
inline void rfft_power_fast(Real* x, int N, double a, double scale, Real* y, Real d,
                            bool keep) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::rfft_power_wide(x, N, a, scale, y, d, keep);
#endif
  simd::rfft_power_narrow(x, N, a, scale, y, d, keep);
}

// The same for the segment seg(0..N-1) windowed by wt(0..N-1) (each sample converted to
// Real and multiplied by its weight widened to Real, as bins::window_copy does), x the
// work array x(0..N+1).
template <class In, class Real>
inline void window_rfft_power_fast(const In* seg, const float* wt, Real* x, int N, double a,
                                   double scale, Real* y, Real d, bool keep) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide())
    return simd::window_rfft_power_wide(seg, wt, x, N, a, scale, y, d, keep);
#endif
  simd::window_rfft_power_narrow(seg, wt, x, N, a, scale, y, d, keep);
}

// The forward complex transform (qvfft's, qvdfft's) of the n values
// z(i) = (x(i)*v, y(i)*v), v = Real(wt(i)), formed as bins::cross_pack forms them.
template <class Real>
inline void window_fft_pair_fast(const Real* x, const Real* y, const float* wt, Real* z,
                                 int n) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::window_fft_pair_wide(x, y, wt, z, n);
#endif
  simd::window_fft_pair_narrow(x, y, wt, z, n);
}

// The estimators' step per segment (spectrum.hpp's power): a the split angle's factor of
// the routine's real transform (2*pi in its precision), the segment either windowed in w
// already or windowed on the way in.
template <class Real> struct SegmentPower {
  double a;
  void operator()(Real* w, int len, Real* y, Real d, bool keep) const noexcept {
    rfft_power_fast(w, len, a, 1.0 / len, y, d, keep);
  }
  template <class In>
  void operator()(const In* seg, const float* wt, Real* w, int len, Real* y, Real d,
                  bool keep) const noexcept {
    window_rfft_power_fast(seg, wt, w, len, a, 1.0 / len, y, d, keep);
  }
};

// The cross spectra's step per segment (spectrum.hpp's cross): the forward complex
// transform of a segment packed in z already, or of the pair windowed on the way in.
template <class Real> struct SegmentPairFft {
  void operator()(Real* z, int n) const noexcept { fft_fast(z, n, -1); }
  void operator()(const Real* x, const Real* y, const float* wt, Real* z, int n) const noexcept {
    window_fft_pair_fast(x, y, wt, z, n);
  }
};

}  // namespace qv::detail
