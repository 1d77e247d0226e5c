// pi formed at run time as 4*atan(1) in the precision of the routine's data, and 2*pi as
// 8*atan(1), each rounded to the element type.
#pragma once

#include <cmath>

namespace qv::detail::inline QV_DETAIL_COPY {

inline float pi_f() { return 4.0f * std::atan(1.0f); }
inline double pi_d() { return 4.0 * std::atan(1.0); }

template <class T> inline T pi_t() noexcept;
template <> inline float pi_t<float>() noexcept { return pi_f(); }
template <> inline double pi_t<double>() noexcept { return pi_d(); }
template <class T> inline T twopi_t() noexcept { return T(8) * std::atan(T(1)); }

}  // namespace qv::detail
