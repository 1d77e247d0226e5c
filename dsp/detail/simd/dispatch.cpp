// The choice of kernels, made once per process (see dispatch.hpp).
#include "detail/simd/dispatch.hpp"

#include <cstdlib>
#include <cstring>

namespace qv::detail::simd {

namespace {

#if defined(QV_SIMD_WIDE)
bool choose_wide() noexcept {
  // Tested before the variable is read, so "avx2" cannot force 32-byte kernels onto a processor
  // without AVX2.
  if (!wide_supported()) return false;
  const char* asked = std::getenv("QVDSP_SIMD");
  if (asked == nullptr) return true;
  // The match is exact and case-sensitive: "SSE2" or a misspelling keeps the 32-byte kernels.
  return !(std::strcmp(asked, "sse2") == 0 || std::strcmp(asked, "portable") == 0);
}
#endif

}  // namespace

bool wide_supported() noexcept {
#if defined(QV_SIMD_WIDE)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool use_wide() noexcept {
#if defined(QV_SIMD_WIDE)
  // Initialising a local static is thread-safe, so concurrent first callers share one answer.
  static const bool wide = choose_wide();
  return wide;
#else
  return false;
#endif
}

}  // namespace qv::detail::simd
