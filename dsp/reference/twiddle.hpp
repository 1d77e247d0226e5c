// The twiddles of the defined order's butterfly passes, shared by the complex transform in
// transforms.cpp and by the build-time generator of the fast path's tables
// (tools/twiddle_gen.cpp), so both hold the same values by construction. Header-only and
// free of the library's other parts so that the generator can be built on its own.
#pragma once

#include "detail/pi.hpp"
#include "detail/trig.hpp"

namespace qv::reference {

// The twiddles of pass m, k = 0 .. m-1 in increasing k, each handed to emit(k, wr, wi):
// exp(j*theta), theta = (k*isign*pi)/m: pi rounded to T, the integer k*isign times it in
// double with one rounding (none for float pi while |k*isign| < 2^29), the division by m
// exact. The same double on every target, whatever its long double.
template <class T, class Emit>
inline void pass_twiddles(int m, int isign, Emit&& emit) noexcept {
  const double p = static_cast<double>(detail::pi_t<T>());
  for (int k = 0; k < m; ++k) {
    T wr, wi;
    detail::cis(static_cast<double>(static_cast<long long>(k) * isign) * p / m, wr, wi);
    emit(k, wr, wi);
  }
}

}  // namespace qv::reference
