// The one sine/cosine generator of the fast paths: the twiddles of the transforms (below)
// and the cosine of the windows (cos_lanes, at the end).
//
// The twiddle angles are t(k) = k*a*scale for consecutive integers k, with a a float or double
// constant (pi, 2*pi) and scale a power of two (1/m, 1/N).
//
// For double results, t is formed exactly as a double-double (k*a split into two exact
// products), reduced by whole quadrants against a three-part pi/2, and the reduced
// argument r + y (|r| <= pi/4) goes through the classic minimax kernels for sine and
// cosine: within 1 ulp of the correctly rounded double values.
//
// For float results, t is the double nearest k*a*scale (the very angle the defined
// order passes to the double cosine and sine), reduced against a two-part pi/2 and put
// through the same kernels without the tail term: the double values are within about
// 1 ulp (double) of the true ones, so rounded to float they are the correctly rounded
// values except in the rare cases within that distance of a rounding midpoint, and never
// more than 1 ulp (float) away.
//
// Every lane does the same operations, so a value does not depend on the vector width nor
// on its position in the block. Valid for 0 <= t <= 3.2 and k < 2^21, which covers every
// angle of the FFT family.
//
// The windows' cosine takes any angle 0 <= t < 16, reduced by its quadrant n mod 4 against
// a two-part pi/2, through the same plain-double kernels.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "simd/shuffles.hpp"

// The exact products of the double-double angles and the rounding to an integer by adding
// and subtracting 1.5*2^52 hold only where each double operation rounds to double (on
// 32-bit x86 the build selects SSE2 arithmetic for that).
static_assert(FLT_EVAL_METHOD == 0, "double expressions must be evaluated in double");


namespace qv::detail::simd::inline QV_DETAIL_COPY {

// The top 26 significant bits of a (so that k*hi is exact for k < 2^21) and the rest.
QV_AI void split26(double a, double& hi, double& lo) noexcept {
  std::uint64_t u;
  std::memcpy(&u, &a, sizeof u);
  u &= ~((std::uint64_t(1) << 27) - 1);
  std::memcpy(&hi, &u, sizeof hi);
  lo = a - hi;
}

// Minimax coefficients of sin(r) = r + S1 r^3 + ... and cos(r) = 1 - r^2/2 + C1 r^4 + ...
// on |r| <= pi/4.
constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                 S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                 S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                 C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                 C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;

// sin(r + y) = sn + snl and cos(r + y) = cs + csl for |r| <= pi/4 and y below half an ulp
// of r; the last additions' errors kept (|r| and |w1| are the larger terms, so the exact
// errors come from the fast two-sum).
template <class Doubles>
QV_AI void sincos_dd(Doubles r, Doubles y, Doubles& sn, Doubles& snl, Doubles& cs,
                     Doubles& csl) noexcept {
  const Doubles zz = r * r;
  const Doubles v = zz * r;
  const Doubles rs = S2 + zz * (S3 + zz * (S4 + zz * (S5 + zz * S6)));
  const Doubles X = (zz * (0.5 * y - v * rs) - y) - v * S1;
  sn = r - X;
  snl = -X - (sn - r);
  const Doubles w4 = zz * zz;
  const Doubles rc = zz * (C1 + zz * (C2 + zz * C3)) + w4 * w4 * (C4 + zz * (C5 + zz * C6));
  const Doubles hz = 0.5 * zz;
  const Doubles w1 = 1.0 - hz;
  const Doubles Y = ((1.0 - w1) - hz) + (zz * rc - r * y);
  cs = w1 + Y;
  csl = Y - (cs - w1);
}

// sin(r) and cos(r) for |r| <= pi/4 in plain double, within about 1 ulp.
template <class Doubles>
QV_AI void sincos_plain(Doubles r, Doubles& sn, Doubles& cs) noexcept {
  const Doubles zz = r * r;
  const Doubles v = zz * r;
  sn = r + v * (S1 + zz * (S2 + zz * (S3 + zz * (S4 + zz * (S5 + zz * S6)))));
  const Doubles w4 = zz * zz;
  const Doubles rc = zz * (C1 + zz * (C2 + zz * C3)) + w4 * w4 * (C4 + zz * (C5 + zz * C6));
  const Doubles hz = 0.5 * zz;
  const Doubles w1 = 1.0 - hz;
  cs = w1 + (((1.0 - w1) - hz) + zz * rc);
}

// Quadrant of an angle 0 <= th < pi + 2^-20: 0 up to pi/4, 1 up to 3*pi/4, 2 beyond.
template <class Doubles> QV_AI Doubles quadrant(Doubles th) noexcept {
  const Doubles zero = Doubles{} + 0.0, one = zero + 1.0;
  return (th > 0x1.921fb54442d18p-1 ? one : zero) + (th > 0x1.2d97c7f3321d2p+1 ? one : zero);
}

// cos and sin of t = (k0 + lane)*a*scale for one vector of lanes, each as a rounded value
// and the error of its last addition (c + cl and s + sl are then within about 2^-56
// relative of the true values).
template <class Doubles>
QV_AI void cis_lanes_dd(Doubles kv, double ahi, double alo, double scale, Doubles& c,
                        Doubles& cl, Doubles& s, Doubles& sl) noexcept {
  // Angle as th + tl: k*ahi and k*alo are exact, their sum split exactly.
  const Doubles ph = kv * ahi, pl = kv * alo;
  const Doubles sh = ph + pl;
  const Doubles sl0 = pl - (sh - ph);
  const Doubles th = sh * scale, tl = sl0 * scale;

  const Doubles q = quadrant(th);
  constexpr double p1 = 1.57079632673412561417e+00;   // first 33 bits of pi/2
  constexpr double p2 = 6.07710050630396597660e-11;   // next 33 bits
  constexpr double p2t = 2.02226624879595063154e-21;  // pi/2 - p1 - p2
  // th - q*p1 is exact (q*p1 exact, and th within a factor two of it when q > 0);
  // z - q*p2 is split exactly into r0 + e0 (exact outright when z is as small as q*p2),
  // so that angles next to pi/2 keep their full relative accuracy.
  const Doubles z = th - q * p1;
  const Doubles qp2 = q * p2;
  const Doubles r0 = z - qp2;
  const Doubles e0 = (z - r0) - qp2;
  const Doubles w = (tl + e0) - q * p2t;
  const Doubles r = r0 + w;
  const Doubles bb = r - r0;
  const Doubles y = (r0 - (r - bb)) + (w - bb);

  Doubles sn, snl, cs, csl;
  sincos_dd(r, y, sn, snl, cs, csl);

  // Back to the quadrant: q = 0 (cs, sn), q = 1 (-sn, cs), q = 2 (-cs, -sn).
  const auto q1 = q == 1.0, q2 = q == 2.0;
  c = q1 ? -sn : (q2 ? -cs : cs);
  cl = q1 ? -snl : (q2 ? -csl : csl);
  s = q1 ? cs : (q2 ? -sn : sn);
  sl = q1 ? csl : (q2 ? -snl : snl);
}

// cos and sin of the angle t = j*pi*scale of the exact pi, for 0 <= t <= pi/4 (j < 2^21,
// scale a power of two), as double-doubles c + cl and s + sl within about 2^-56 relative.
// The first octant needs no reduction: t is formed as r + y from j*pi_d, split into two
// exact products (ahi, alo: pi_d's top 26 bits and the rest), plus j*(pi - pi_d), and goes
// straight into sincos_dd.
template <class Doubles>
QV_AI void cis_octant_dd(Doubles jv, double ahi, double alo, double scale, Doubles& c,
                         Doubles& cl, Doubles& s, Doubles& sl) noexcept {
  constexpr double pi_lo = 0x1.1a62633145c07p-53;  // pi - pi_d
  const Doubles ph = jv * ahi, pl = jv * alo;
  const Doubles sh = ph + pl;
  const Doubles tl0 = (pl - (sh - ph)) + jv * pi_lo;
  const Doubles th = sh * scale, tl = tl0 * scale;
  const Doubles r = th + tl;
  const Doubles y = tl - (r - th);

  sincos_dd(r, y, s, sl, c, cl);
}

// cos and sin of t = (k0 + lane)*a*scale for one vector of lanes; sign (+1 or -1)
// multiplies the sine, and a zero angle gives +0 for the sine whatever the sign.
template <class Doubles>
QV_AI void cis_lanes(Doubles kv, double ahi, double alo, double scale, double sign, Doubles& c,
                     Doubles& s) noexcept {
  Doubles cl, s0, sl;
  cis_lanes_dd(kv, ahi, alo, scale, c, cl, s0, sl);
  s = s0 * sign + 0.0;
}

// The float-target kernel: cos and sin of t = (k0 + lane)*(a*scale) in double.
template <class Doubles>
QV_AI void cis_lanes_f(Doubles kv, double step, double sign, Doubles& c, Doubles& s) noexcept {
  const Doubles th = kv * step;
  const Doubles q = quadrant(th);
  constexpr double p1 = 1.57079632673412561417e+00;  // first 33 bits of pi/2
  constexpr double p2 = 6.07710050650619224932e-11;  // pi/2 - p1
  const Doubles r = (th - q * p1) - q * p2;
  Doubles sn, cs;
  sincos_plain(r, sn, cs);
  const auto q1 = q == 1.0, q2 = q == 2.0;
  c = q1 ? -sn : (q2 ? -cs : cs);
  const Doubles s0 = q1 ? cs : (q2 ? -sn : sn);
  s = s0 * sign + 0.0;
}

template <class Real, class Regs>
QV_AI void store_pairs(Real* out, typename Regs::D c, typename Regs::D s) noexcept {
  using Doubles = typename Regs::D;
  const Doubles lo = interleave_lo(c, s), hi = interleave_hi(c, s);
  if constexpr (sizeof(Real) == sizeof(double)) {
    storeu(out, lo);
    storeu(out + Regs::nd, hi);
  } else {
    using FH = typename Regs::FH;
    storeu(out, __builtin_convertvector(lo, FH));
    storeu(out + Regs::nd, __builtin_convertvector(hi, FH));
  }
}

// One group of nd float values in packed form: (c0 c0 c1 c1 ...), (-s0 s0 -s1 s1 ...).
template <class Regs>
QV_AI void store_packed(float* out, typename Regs::D c, typename Regs::D s) noexcept {
  using FH = typename Regs::FH;
  using F = typename Regs::F;
  const FH cf = __builtin_convertvector(c, FH), sf = __builtin_convertvector(s, FH);
  F wr, wi;
  if constexpr (Regs::nd == 4) {
    wr = __builtin_shufflevector(cf, cf, 0, 0, 1, 1, 2, 2, 3, 3);
    wi = __builtin_shufflevector(sf, sf, 0, 0, 1, 1, 2, 2, 3, 3);
    wi = reinterpret_cast<F>(reinterpret_cast<v8i>(wi) ^
                             v8i{INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0});
  } else {
    wr = __builtin_shufflevector(cf, cf, 0, 0, 1, 1);
    wi = __builtin_shufflevector(sf, sf, 0, 0, 1, 1);
    wi = reinterpret_cast<F>(reinterpret_cast<v4i>(wi) ^ v4i{INT32_MIN, 0, INT32_MIN, 0});
  }
  storeu(out, wr);
  storeu(out + 2 * Regs::nd, wi);
}

// Float results by angle addition: with t(k) = k*step, cis(t(j*16 + i)) is the complex
// product of the kernel's values at t(j*16) and t(i), formed in double (blocks of fewer
// than 32 values take the kernel's value directly). The factors' sines carry the sign
// already: negating both sines negates the sum exactly. The kernel gives +0 for the sine
// of angle 0, so the one zero sine (k = 0) comes out +0, as sign*sin(0) + 0 does; every
// other sine of these angles is far from zero. Each factor is within about 1 ulp (double)
// of the true value, so the product is within a few ulp (double): far below half an ulp
// of float, so the rounded results are as described above. This takes one kernel
// evaluation per 16 values instead of one per value.
template <class Regs, class Emit>
QV_AI void cis_gen_f(int k0, int n, double step, double sign, Emit emit) noexcept {
  using Doubles = typename Regs::D;
  constexpr int nd = Regs::nd;
  constexpr int B = 16;
  constexpr int nb = B / nd;  // vectors per run of B values
  if (n < 2 * B) {
    // Short blocks: the kernel for every value costs less than the table of 16 factors.
    for (int i = 0; i < n; i += nd) {
      Doubles c, s;
      cis_lanes_f(iota(Doubles{}) + static_cast<double>(k0 + i), step, sign, c, s);
      emit(i, c, s, false);
    }
    return;
  }
  Doubles fc[nb], fs[nb];
  #pragma GCC unroll 4
  for (int v = 0; v < nb; ++v)
    cis_lanes_f(iota(Doubles{}) + static_cast<double>(v * nd), step, sign, fc[v], fs[v]);
  // The coarse values at k0 + r*B, run r, for a chunk of runs first, the same kernel as
  // every value; then each run from its coarse value, with only the factors and that value
  // in registers.
  constexpr int CH = 64;  // runs per chunk, a multiple of nd
  double cc[CH], cs[CH];
  const int runs = (n + B - 1) / B;
  for (int r0 = 0; r0 < runs; r0 += CH) {
    const int nr = runs - r0 < CH ? runs - r0 : CH;
    for (int r = 0; r < nr; r += nd) {
      Doubles c, s;
      cis_lanes_f(iota(Doubles{}) * static_cast<double>(B) + static_cast<double>(k0 + (r0 + r) * B),
                  step, sign, c, s);
      storeu(cc + r, c);
      storeu(cs + r, s);
    }
    for (int r = 0; r < nr; ++r) {
      const int i = (r0 + r) * B;
      const Doubles c0 = Doubles{} + cc[r], s0 = Doubles{} + cs[r];
      if (i + B <= n) {
        #pragma GCC unroll 8
        for (int v = 0; v < nb; ++v)
          emit(i + v * nd, c0 * fc[v] - s0 * fs[v], s0 * fc[v] + c0 * fs[v], true);
      } else {
        for (int v = 0; i + v * nd < n; ++v)
          emit(i + v * nd, c0 * fc[v] - s0 * fs[v], s0 * fc[v] + c0 * fs[v], false);
      }
    }
  }
}

// Stores values i .. i+nd-1 of a block of n through `put` (which writes nd values at a
// destination), the last, partial vector through a temporary of `room` floats; `whole`
// when the caller knows the vector is whole.
template <int room, class Put>
QV_AI void store_part(float* out, int per, int i, int n, int nd, bool whole, Put put) noexcept {
  if (whole || i + nd <= n) {
    put(out + per * i);
  } else {
    float tmp[room];
    put(tmp);
    std::memcpy(out + per * i, tmp, sizeof(float) * per * static_cast<std::size_t>(n - i));
  }
}

template <class Regs, bool Packed>
QV_AI void cis_block_f(float* out, int k0, int n, double step, double sign) noexcept {
  using Doubles = typename Regs::D;
  constexpr int nd = Regs::nd;
  constexpr int per = Packed ? 4 : 2;  // floats per value in the output
  const auto emit = [&](int i, Doubles c, Doubles s, bool whole) QV_AI_LAMBDA {
    store_part<per * nd>(out, per, i, n, nd, whole, [&](float* dst) QV_AI_LAMBDA {
      if constexpr (Packed)
        store_packed<Regs>(dst, c, s);
      else
        store_pairs<float, Regs>(dst, c, s);
    });
  };
  cis_gen_f<Regs>(k0, n, step, sign, emit);
}

// The same values in the packed form of the butterflies: per group of nd values,
// (c c ...) then (-s s ...). n a multiple of nd.
template <class Regs>
QV_AI void cis_block_packed(float* out, int k0, int n, double a, double scale,
                            double sign) noexcept {
  cis_block_f<Regs, true>(out, k0, n, a * scale, sign);
}

// Cosines and sines apart: co[i], si[i] for i = 0 .. n-1.
template <class Real, class Regs>
QV_AI void cis_block_split(Real* co, Real* si, int k0, int n, double a, double scale,
                           double sign) noexcept {
  using Doubles = typename Regs::D;
  constexpr int nd = Regs::nd;
  if constexpr (sizeof(Real) == sizeof(float)) {
    using FH = typename Regs::FH;
    const auto emit = [&](int i, Doubles c, Doubles s, bool whole) QV_AI_LAMBDA {
      const FH cf = __builtin_convertvector(c, FH), sf = __builtin_convertvector(s, FH);
      store_part<nd>(co, 1, i, n, nd, whole, [&](float* dst) QV_AI_LAMBDA { storeu(dst, cf); });
      store_part<nd>(si, 1, i, n, nd, whole, [&](float* dst) QV_AI_LAMBDA { storeu(dst, sf); });
    };
    cis_gen_f<Regs>(k0, n, a * scale, sign, emit);
  } else {
    double ahi, alo;
    split26(a, ahi, alo);
    Doubles kv = iota(Doubles{}) + static_cast<double>(k0);
    for (int i = 0; i < n; i += nd) {
      Doubles c, s;
      cis_lanes(kv, ahi, alo, scale, sign, c, s);
      if (i + nd <= n) {
        storeu(co + i, c);
        storeu(si + i, s);
      } else {
        for (int l = 0; l < n - i; ++l) {
          co[i + l] = c[l];
          si[i + l] = s[l];
        }
      }
      kv += static_cast<double>(nd);
    }
  }
}

// out[2i], out[2i+1] = cos, sign*sin of (k0 + i)*a*scale for i = 0 .. n-1.
template <class Real, class Regs>
QV_AI void cis_block(Real* out, int k0, int n, double a, double scale, double sign) noexcept {
  if constexpr (sizeof(Real) == sizeof(float)) {
    cis_block_f<Regs, false>(out, k0, n, a * scale, sign);
  } else {
    using Doubles = typename Regs::D;
    constexpr int nd = Regs::nd;
    double ahi, alo;
    split26(a, ahi, alo);
    Doubles kv = iota(Doubles{}) + static_cast<double>(k0);
    int i = 0;
    // Two vectors per step: the kernel is one long dependency chain, and two independent
    // ones keep the pipelines busy.
    for (; i + 2 * nd <= n; i += 2 * nd) {
      Doubles c0, s0, c1, s1;
      cis_lanes(kv, ahi, alo, scale, sign, c0, s0);
      cis_lanes(kv + static_cast<double>(nd), ahi, alo, scale, sign, c1, s1);
      store_pairs<Real, Regs>(out + 2 * i, c0, s0);
      store_pairs<Real, Regs>(out + 2 * i + 2 * nd, c1, s1);
      kv += static_cast<double>(2 * nd);
    }
    for (; i + nd <= n; i += nd) {
      Doubles c, s;
      cis_lanes(kv, ahi, alo, scale, sign, c, s);
      store_pairs<Real, Regs>(out + 2 * i, c, s);
      kv += static_cast<double>(nd);
    }
    if (i < n) {
      Doubles c, s;
      cis_lanes(kv, ahi, alo, scale, sign, c, s);
      Real tmp[2 * nd];
      store_pairs<Real, Regs>(tmp, c, s);
      std::memcpy(out + 2 * i, tmp, sizeof(Real) * 2 * static_cast<std::size_t>(n - i));
    }
  }
}

// cos(t) for 0 <= t < 16 in double, within about 1 ulp: t = n*pi/2 + r with |r| <= pi/4,
// then the sine or cosine kernel of r by the quadrant n mod 4.
QV_AI v2d cos_lanes(v2d t) noexcept {
  const v2d magic = v2d{} + 0x1.8p52;
  const v2d tm = t * 0x1.45f306dc9c883p-1 + magic;  // n = t*2/pi rounded, in the low bits
  const v2d fn = tm - magic;
  constexpr double p1 = 1.57079632673412561417e+00;  // first 33 bits of pi/2
  constexpr double p2 = 6.07710050650619224932e-11;  // pi/2 - p1
  const v2d r = (t - fn * p1) - fn * p2;
  v2d sn, cs;
  sincos_plain(r, sn, cs);
  const v2l q = reinterpret_cast<v2l>(tm) & 3;
  return q == 0 ? cs : (q == 1 ? -sn : (q == 2 ? -cs : sn));
}

}  // namespace qv::detail::simd
