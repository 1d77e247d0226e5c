// The fast path of the FFT family (qvfft, qvdfft, qvrfft, qvifft, qvdrft, qvdift): the
// entry points of both register sets and the choice between them.
//
// The butterflies are those of the defined order (reference/transforms.cpp); only the order of
// independent butterflies changes. The twiddles of every pass up to m = 8192, and the
// real transforms' split/merge angles up to N = 16384, are read from tables made at build
// time by the defined order's own twiddle function (fft/table.hpp, tools/twiddle_gen.cpp):
// the very values it uses. Larger passes compute theirs once per call, in blocks, by the
// sine/cosine generator (sincos.hpp), within 1 ulp of the correctly rounded values of the
// exact angle k*pi_T/m.
//   - the reordering is done by tiles, the passes 1, 2 and 4 on the loaded rows with
//     32-byte vectors, or (short transforms) folded into the first pass, which gathers its
//     operands from a copy (fft/bit_reversal.hpp, fft/passes.hpp);
//   - the first passes (m < L) run block by block on L consecutive values, which stay in
//     the first-level cache, three or two passes at a time in registers;
//   - the later passes go two at a time over the whole array (fft/transform.hpp).
// Float: the generator's twiddles (a double cosine and sine of the same exact angle, rounded
// to float) are the defined order's values too, so each butterfly gets the same operands
// and the results are the defined order's bits. Double: a kernel of its own
// (fft/double_transform.hpp), radix-4 stages on values held split (real parts, then
// imaginary parts, per vector), within the bound of the contract rather than the defined
// order's bits; beyond N = 16384 its blocks are followed by the radix-2 passes above.
// The contract of each routine, with its bounds, is in qv.hpp.
// Nothing is allocated and nothing is kept between calls; the frames are sized to N (large
// blocks only in out-of-line functions reached for large N).
#pragma once

#include "fft/double_transform.hpp"
#include "fft/real_split_merge.hpp"
#include "fft/transform.hpp"
#include "simd/dispatch.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// Entry points, one per register set.
template <class Real> inline void fft_narrow(Real* x, int N, int isign) noexcept {
  complex_impl<Real, Narrow>(x, N, isign);
}
template <class Real> inline void rfft_narrow(Real* x, int N, double a, double scale) noexcept {
  rfft_impl<Real, Narrow>(x, N, a, scale);
}
template <class Real> inline void ifft_narrow(Real* x, int N, double a, double scale) noexcept {
  ifft_impl<Real, Narrow>(x, N, a, scale);
}
#if defined(QV_SIMD_WIDE)
template <class Real> QV_TARGET_WIDE inline void fft_wide(Real* x, int N, int isign) noexcept {
  complex_impl<Real, Wide>(x, N, isign);
}
template <class Real>
QV_TARGET_WIDE inline void rfft_wide(Real* x, int N, double a, double scale) noexcept {
  rfft_impl<Real, Wide>(x, N, a, scale);
}
template <class Real>
QV_TARGET_WIDE inline void ifft_wide(Real* x, int N, double a, double scale) noexcept {
  ifft_impl<Real, Wide>(x, N, a, scale);
}
#endif

}  // namespace qv::detail::simd

namespace qv::detail::inline QV_DETAIL_COPY {

// qvfft/qvdfft.
template <class Real> inline void fft_fast(Real* x, int N, int isign) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::fft_wide(x, N, isign);
#endif
  simd::fft_narrow(x, N, isign);
}

// qvrfft/qvdrft and qvifft/qvdift, the split/merge angle being k*a*scale.
template <class Real> inline void rfft_fast(Real* x, int N, double a, double scale) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::rfft_wide(x, N, a, scale);
#endif
  simd::rfft_narrow(x, N, a, scale);
}
template <class Real> inline void ifft_fast(Real* x, int N, double a, double scale) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return simd::ifft_wide(x, N, a, scale);
#endif
  simd::ifft_narrow(x, N, a, scale);
}

}  // namespace qv::detail


