// pi formed at run time as 4*atan(1) in the precision of the routine's data.
#pragma once

#include <cmath>

namespace qv::detail {

inline float pi_f() { return 4.0f * std::atan(1.0f); }
inline double pi_d() { return 4.0 * std::atan(1.0); }

}  // namespace qv::detail
