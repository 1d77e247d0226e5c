// Vector types of the library's SIMD kernels (GCC vector extensions) and unaligned
// loads and stores. 32-byte vectors are used only in functions compiled for AVX2.
#pragma once

#include <cstring>

#define QV_AI inline __attribute__((always_inline))

namespace qv::detail::simd {

using v2f = float __attribute__((vector_size(8)));
using v4f = float __attribute__((vector_size(16)));
using v8f = float __attribute__((vector_size(32)));
using v2d = double __attribute__((vector_size(16)));
using v4d = double __attribute__((vector_size(32)));
using v4i = int __attribute__((vector_size(16)));
using v8i = int __attribute__((vector_size(32)));
using v2l = long long __attribute__((vector_size(16)));
using v4l = long long __attribute__((vector_size(32)));

template <class V> QV_AI V loadu(const void* p) noexcept {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V> QV_AI void storeu(void* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }

}  // namespace qv::detail::simd
