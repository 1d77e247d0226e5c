// cos/sin for the defined orders of the transforms and the direct DFTs: angles in
// extended precision or products formed exactly in double (pi itself is in pi.hpp).
#pragma once

#include <cmath>

#include "detail/pi.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

// cos and sin in long double. The angle is first brought to |r| <= pi/4 by whole
// quadrants, th = q*pi/2 + r, with pi/2 rounded to long double (its error, below 1e-19
// per quadrant, is far under any rounding to double or float); the long double sin and
// cos then skip their slow general argument reduction.
inline void cis_ld(long double th, long double& c, long double& s) noexcept {
  constexpr long double pio2 = 1.570796326794896619231321691639751442L;
  const long double t = th / pio2;
  if (!(std::fabs(t) < 0x1p62L)) {
    c = std::cos(th);
    s = std::sin(th);
    return;
  }
  const long long q = static_cast<long long>(t + (t >= 0 ? 0.5L : -0.5L));
  const long double r = th - static_cast<long double>(q) * pio2;
  const long double cr = std::cos(r), sr = std::sin(r);
  switch (q & 3) {
    case 0: c = cr; s = sr; break;
    case 1: c = -sr; s = cr; break;
    case 2: c = -cr; s = -sr; break;
    default: c = sr; s = -cr; break;
  }
}

// The double nearest c*m, for c a float value (24 significant bits) and 0 <= m < 2^58,
// in double arithmetic alone: with m = mh*2^29 + ml, both c*mh*2^29 and c*ml are exact
// doubles and their sum is rounded once. (Beyond 2^58, c*mh is rounded as well.) This is
// the angle a long double product forms exactly and then rounds to double, without the
// software long double of some targets.
inline double angle_product(float c, long long m) noexcept {
  const long long mh = m >> 29, ml = m & ((1LL << 29) - 1);
  const double cd = c;
  return cd * static_cast<double>(mh) * 0x1p29 + cd * static_cast<double>(ml);
}

// exp(j*th), parts rounded to float from the double cosine and sine (correctly rounded
// to float in all but rare ties).
inline void cis(double th, float& c, float& s) noexcept {
  c = static_cast<float>(std::cos(th));
  s = static_cast<float>(std::sin(th));
}

// exp(j*th) for an angle held in extended precision, parts rounded to the element type.
// Float parts come from a double evaluation (the angle is rounded to double first),
// double parts from the long double evaluation above.
inline void cis(long double th, float& c, float& s) noexcept { cis(static_cast<double>(th), c, s); }
inline void cis(long double th, double& c, double& s) noexcept {
  long double cl, sl;
  cis_ld(th, cl, sl);
  c = static_cast<double>(cl);
  s = static_cast<double>(sl);
}

}  // namespace qv::detail
