// The twiddles of the fast transforms as the kernels read them: from the build-time tables
// (table.hpp) for the passes they hold, and for the larger passes packed from the
// sine/cosine generator block by block (for double derived from a pass's first octant by
// the angles' exact symmetries).
#pragma once

#include "../sincos.hpp"
#include "../simd/shuffles.hpp"
#include "../pi.hpp"
#include "table.hpp"

#include <type_traits>

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// A pass's twiddles from the build-time table (w: the pass's (cos, sin) pairs of
// isign = +1): twiddles k .. k+cw-1 in packed form (see butterfly_p), for isign = -1
// (Conj) with the sines negated except the zero sine of k = 0, which the defined order
// keeps +0.
// The 32-byte float kernels read the packed copy of the table (p), which holds the sines
// of isign = -1.
template <class Real, class Regs, bool Conj> struct TableTw {
  using V = typename ComplexVec<Real, Regs>::V;
  const Real* w;
  const Real* p = nullptr;
  QV_AI void at(int k, V& wr, V& wi) const noexcept {
#if defined(QV_SIMD_WIDE)
    if constexpr (std::is_same_v<V, v8f>) {
      const float* g = p + 4 * k;
      wr = loadu<V>(g);
      wi = loadu<V>(g + 8);
      if constexpr (!Conj) {
        wi = -wi;
        if (k == 0) wi = neg_first(wi);
      }
      return;
    }
#endif
    const V v = loadu<V>(w + 2 * k);
    wr = dup_re(v);
    if constexpr (Conj) {
      wi = neg_im(dup_im(v));
      if (k == 0) wi = neg_first(wi);
    } else {
      wi = neg_re(dup_im(v));
    }
  }
  // Twiddle k as plain values.
  QV_AI void plain(int k, Real* out) const noexcept {
    out[0] = w[2 * k];
    out[1] = Conj ? Real(-w[2 * k + 1] + Real(0)) : w[2 * k + 1];
  }
};
template <class Real, class Regs, bool Conj>
QV_AI TableTw<Real, Regs, Conj> table_tw(int m) noexcept {
#if defined(QV_SIMD_WIDE)
  if constexpr (std::is_same_v<typename ComplexVec<Real, Regs>::V, v8f>)
    return {fft::pass_table<Real>(m), m >= 4 ? fft::packed_pass_table(m) : nullptr};
#endif
  return {fft::pass_table<Real>(m)};
}

// Packed twiddles made at run time for k = k0, k0+1, ... (4 values each, from p).
template <class Real, class Regs> struct PackedTw {
  using V = typename ComplexVec<Real, Regs>::V;
  const Real* p;
  int k0;
  QV_AI void at(int k, V& wr, V& wi) const noexcept {
    const Real* g = p + 4 * (k - k0);
    wr = loadu<V>(g);
    wi = loadu<V>(g + 2 * ComplexVec<Real, Regs>::cw);
  }
};

// Plain twiddles w[0 .. n-1] (n a multiple of cw) into packed form.
template <class Real, class Regs> QV_AI void pack(Real* out, const Real* w, int n) noexcept {
  using C = ComplexVec<Real, Regs>;
  using Vector = typename C::V;
  for (int k = 0; k < n; k += C::cw) {
    const Vector v = loadu<Vector>(w + 2 * k);
    storeu(out + 4 * k, dup_re(v));
    storeu(out + 4 * k + 2 * C::cw, neg_re(dup_im(v)));
  }
}

// Plain twiddle k of a packed table.
template <class Real, class Regs> QV_AI void unpack1(Real* w, const Real* packed, int k) noexcept {
  constexpr int cw = ComplexVec<Real, Regs>::cw;
  const int j = k % cw;
  const Real* g = packed + 4 * (k - j);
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
template <class Regs, int Cap>
QV_AI void octant_fill(Octant<Cap>& o, int j0, int n, int m) noexcept {
  using Doubles = typename Regs::D;
  constexpr int nd = Regs::nd;
  double ahi, alo;
  split26(pi_t<double>(), ahi, alo);
  const double scale = 1.0 / m;
  o.j0 = j0;
  // The last value is that of pi/4 when the block ends the octant (n a multiple of nd then
  // leaves it alone in a vector): cos = sin = sqrt(1/2).
  const bool quarter = 4 * (j0 + n) == m && n % nd == 0;
  for (int i = 0; quarter ? i < n : i <= n; i += nd) {
    Doubles c, cl, s, sl;
    cis_octant_dd(iota(Doubles{}) + static_cast<double>(j0 + i), ahi, alo, scale, c, cl, s, sl);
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
template <class Regs, Map map, int Cap>
QV_AI void derive_packed(double* out, const Octant<Cap>& o, int k0, int n, int m,
                         double sign) noexcept {
  using Doubles = typename Regs::D;
  constexpr int nd = Regs::nd;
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
    Doubles c = loadu<Doubles>(o.c + at), cl = loadu<Doubles>(o.cl + at), s = loadu<Doubles>(o.s + at),
      sl = loadu<Doubles>(o.sl + at);
    if constexpr (rev) {
      c = reverse(c), cl = reverse(cl), s = reverse(s), sl = reverse(sl);
    }
    Doubles C = c, CL = cl, S = s, SL = sl;
    if constexpr (map == Map::Comp) C = s, CL = sl, S = c, SL = cl;
    if constexpr (map == Map::Rot) C = -s, CL = -sl, S = c, SL = cl;
    if constexpr (map == Map::Refl) C = -c, CL = -cl;
    const Doubles e = (iota(Doubles{}) + static_cast<double>(k)) * dm;
    const Doubles co = C + (CL - e * S);
    const Doubles si = (S + (SL + e * C)) * sign + 0.0;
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
template <class Regs, int Cap>
QV_AI void cis_pass_double(double* out, int m, double sign, Octant<Cap>& o) noexcept {
  const int q = m / 4;
  octant_fill<Regs>(o, 0, q, m);
  derive_packed<Regs, Map::Same>(out, o, 0, q, m, sign);
  derive_packed<Regs, Map::Comp>(out + 4 * q, o, q, q, m, sign);
  derive_packed<Regs, Map::Rot>(out + 8 * q, o, 2 * q, q, m, sign);
  derive_packed<Regs, Map::Refl>(out + 12 * q, o, 3 * q, q, m, sign);
}

// Packed twiddles of k = k0 .. k0+n-1 at angles k*a*scale (n a multiple of cw); tmp has
// room for n plain values.
template <class Real, class Regs>
QV_AI void cis_packed(Real* out, Real* tmp, int k0, int n, double a, double scale, double sign) noexcept {
  if constexpr (sizeof(Real) == sizeof(float)) {
    (void)tmp;
    cis_block_packed<Regs>(out, k0, n, a, scale, sign);
  } else {
    cis_block<Real, Regs>(tmp, k0, n, a, scale, sign);
    pack<Real, Regs>(out, tmp, n);
  }
}

}  // namespace qv::detail::simd
