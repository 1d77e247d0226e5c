// The butterflies of the fast transforms and the sizes of their stack blocks.
#pragma once

#include "../simd/shuffles.hpp"
#include "../../reference/reference.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// t = w*b as tr = wr*br - wi*bi, ti = wr*bi + wi*br; b = a - t; a = a + t. The sign goes
// on the twiddle (bi*(-wi) is -(bi*wi) exactly), so a fixed w costs no negation per use.
template <class Vector> QV_AI void butterfly(Vector& a, Vector& b, Vector w) noexcept {
  const Vector t = b * dup_re(w) + swap_ri(b) * neg_re(dup_im(w));
  b = a - t;
  a = a + t;
}

template <class Real> QV_AI void butterfly1(Real* a, Real* b, const Real* w) noexcept {
  reference::butterfly(a, b, w[0], w[1]);
}

// Values per block of the first passes (16 KiB of data) and k per twiddle block of the
// later ones. Only the passes beyond the tables hold twiddle blocks on the stack (packed,
// three blocks of kTwBlock values: 24 KiB, and in double 17 KiB more for two octants of
// double-double values); a one-block transform that gathers its first pass copies its
// input into a block sized to it.
template <class Real> constexpr int kBlock = 16384 / (2 * static_cast<int>(sizeof(Real)));
template <class Real> constexpr int kTwBlock = kBlock<Real> / 4;

// Twiddles in packed form: a group of cw twiddles (one vector's worth) as two vectors,
// WR = (wr, wr) and WI = (-wi, wi) per complex value, so that a butterfly needs no shuffle
// of its twiddle: t = b*WR + swap(b)*WI gives tr = wr*br + (-wi)*bi = wr*br - wi*bi and
// ti = wr*bi + wi*br, the very operations of the defined order. Group g of a
// packed table sits at 4*cw*g, i.e. twiddle k (a multiple of cw) at 4k.
template <class Vector>
QV_AI void butterfly_p(Vector& a, Vector& b, Vector wr, Vector wi) noexcept {
  const Vector t = b * wr + swap_ri(b) * wi;
  b = a - t;
  a = a + t;
}

}  // namespace qv::detail::simd
