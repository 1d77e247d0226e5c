// The one choice between the 16-byte and the 32-byte kernels.
//
// The 32-byte (AVX2) kernels run when the processor has AVX2, unless the environment
// variable QVDSP_SIMD says otherwise: "sse2" or "portable" selects the 16-byte kernels
// (what a processor without AVX2, or a target other than x86, runs), "avx2" the default.
// It is read once, at the first call of a routine with a fast path; the tests use it to
// drive the 16-byte kernels through the public routines. Both sets give the results each
// routine's contract in qv.hpp states.
#pragma once

#include "vector.hpp"

namespace qv::detail::simd {

// True when the 32-byte kernels are to run (never on targets without them).
bool use_wide() noexcept;

// True when the processor can run the 32-byte kernels, whatever QVDSP_SIMD says (for the
// tests that compare the two sets of kernels directly).
bool wide_supported() noexcept;

}  // namespace qv::detail::simd
