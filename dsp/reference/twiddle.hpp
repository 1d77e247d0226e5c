// The twiddles of the defined order's butterfly passes, shared by the complex transform in
// transforms.cpp and by the build-time generator of the fast path's tables
// (tools/twiddle_gen.cpp), so both hold the same values by construction. Header-only and
// free of the library's other parts so that the generator can be built on its own.
#pragma once

#include "detail/pi.hpp"
#include "detail/trig.hpp"

namespace qv::reference {

// The twiddles of pass m, k = 0 .. m-1 in increasing k, each handed to emit(k, wr, wi):
// exp(j*theta), theta = (k*isign*pi)/m, isign*pi rounded to T once, the numerator a
// running sum in long double.
template <class T, class Emit>
inline void pass_twiddles(int m, int isign, Emit&& emit) noexcept {
  const T ip = static_cast<T>(isign) * detail::pi_t<T>();
  long double num = 0.0L;
  for (int k = 0; k < m; ++k) {
    T wr, wi;
    detail::cis(num / m, wr, wi);
    emit(k, wr, wi);
    num += ip;
  }
}

}  // namespace qv::reference
