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
#if defined(__x86_64__) || defined(__i386__)
// The float passes m = 4 .. kMaxPass again, in the packed form the 32-byte kernels multiply
// by (butterfly_p), for the forward transforms (isign = -1): per group of four k, the
// cosines each twice (wr, wr), then the sines as (-wi, wi), wi the defined order's sine of
// isign = -1 (+0 at k = 0). The group of k (a multiple of 4) starts at 4*(m + k), so every
// group is 64 bytes and 64-byte aligned. The forward transforms read them as they stand,
// the inverse ones with the sines' signs flipped (the interleaved table needs two shuffles
// and a sign flip per twiddle vector).
extern const float kTwiddlesFPacked[8 * kMaxPass];
inline const float* packed_pass_table(int m) noexcept { return kTwiddlesFPacked + 4 * m; }
#endif
// std::numeric_limits<long double>::digits of the compiler that made the tables (the
// running angle of the double twiddles is summed in long double).
extern const int kTwiddleLdDigits;

// The radix-4 stages of the double transform, sub-size m = 8, 16, ... kMaxRadix4 (each
// combining four transforms of m values into one of 4m): for isign = +1, six rows of m
// values, k = 0 .. m-1: cos and sin of w1 = pass 2m's twiddle k, of w2 = pass m's twiddle
// k, and of w3 at the angle (3k*pi)/(2m), formed like the others (the double nearest the
// integer 3k times pi, divided by 2m). Within each group of four the values are in the
// order k, k+2, k+1, k+3 (the kernel's lanes). Stage m's rows start at 6*(m-8).
constexpr int kMaxRadix4 = 4096;
extern const double kTwiddlesR4[6 * (2 * kMaxRadix4 - 8)];
inline const double* radix4_table(int m) noexcept { return kTwiddlesR4 + 6 * (m - 8); }

template <class Real> inline const Real* pass_table(int m) noexcept;
template <> inline const float* pass_table<float>(int m) noexcept { return kTwiddlesF + 2 * m; }
template <> inline const double* pass_table<double>(int m) noexcept { return kTwiddlesD + 2 * m; }

}  // namespace qv::detail::fft
