// The twiddle tables of the fast transforms, made at build time by tools/twiddle_gen.cpp
// from the defined order's own twiddles (reference/twiddle.hpp) and compiled into the
// library read-only: nothing is computed, allocated or written for them at run time.
#pragma once

namespace qv::detail::fft {

// Largest pass held: transforms up to 2*kMaxPass values take every twiddle from the table.
constexpr int kMaxPass = 8192;

// Pass m's twiddles for isign = +1, k = 0 .. m-1, as (cos, sin) pairs starting at complex
// value m (m = 1, 2, 4, ... kMaxPass; value 0 is unused), so every pass of at least four
// values starts on a 32-byte boundary. The real transforms' split and merge angles at
// length N are those of pass N/2.
extern const float kTwiddlesF[4 * kMaxPass];
extern const double kTwiddlesD[4 * kMaxPass];
// std::numeric_limits<long double>::digits of the compiler that made the tables (the
// running angle of the double twiddles is summed in long double).
extern const int kTwiddleLdDigits;

template <class Real> inline const Real* pass_table(int m) noexcept;
template <> inline const float* pass_table<float>(int m) noexcept { return kTwiddlesF + 2 * m; }
template <> inline const double* pass_table<double>(int m) noexcept { return kTwiddlesD + 2 * m; }

}  // namespace qv::detail::fft
