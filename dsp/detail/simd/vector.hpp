// The vector vocabulary of the library's kernels: lane types (GCC/clang vector extensions),
// the two register sets, lane traits, unaligned loads and stores, the always-inline macro
// and the target attribute of the 32-byte kernels.
//
// The kernels are written once on these types. The 16-byte set needs nothing of the
// processor: on x86 the compiler lowers it to SSE2, elsewhere to the target's own vectors
// or to scalar code. The 32-byte set is used only in functions marked QV_TARGET_WIDE, which
// exist only on x86 (QV_SIMD_WIDE) and run only when dispatch.hpp says so.
#pragma once

#include <cstring>

#define QV_AI inline __attribute__((always_inline))
// The same for a lambda in a kernel, written after its parameter list: a lambda does not
// take the target of the function it is written in, so one left out of line in a
// QV_TARGET_WIDE function (as at -O0) would be compiled without AVX and take and return
// 32-byte vectors by another calling convention than its caller's.
#define QV_AI_LAMBDA __attribute__((always_inline))

#if defined(__x86_64__) || defined(__i386__)
#define QV_SIMD_WIDE 1
#define QV_TARGET_WIDE __attribute__((target("avx2")))
#endif

namespace qv::detail::simd::inline QV_DETAIL_COPY {

using v2f = float __attribute__((vector_size(8)));
using v4f = float __attribute__((vector_size(16)));
using v8f = float __attribute__((vector_size(32)));
using v2d = double __attribute__((vector_size(16)));
using v4d = double __attribute__((vector_size(32)));
using v4i = int __attribute__((vector_size(16)));
using v8i = int __attribute__((vector_size(32)));
using v2l = long long __attribute__((vector_size(16)));
using v4l = long long __attribute__((vector_size(32)));

// Register sets: 16-byte vectors (every target) and 32-byte vectors (AVX2 functions).
// D: the doubles of the sine/cosine kernels, F a vector of float complex values
// (interleaved), FH as many floats as D has doubles.
struct Narrow {
  using D = v2d;
  using F = v4f;
  using FH = v2f;
  static constexpr int nd = 2;
};
struct Wide {
  using D = v4d;
  using F = v8f;
  using FH = v4f;
  static constexpr int nd = 4;
};

// The vector of element type T (float or double) in register set Set.
template <class T, class Set> struct VecOf;
template <class Set> struct VecOf<float, Set> { using type = typename Set::F; };
template <class Set> struct VecOf<double, Set> { using type = typename Set::D; };
template <class T, class Set> using Vec = typename VecOf<T, Set>::type;

// Traits of a vector type: element type, lane count, complex values held (interleaved),
// and the vectors of as many floats and of as many ints (float vectors only).
template <class V> struct Lanes;
template <> struct Lanes<v4f> {
  using elem = float;
  using floats = v4f;
  using ints = v4i;
  static constexpr int n = 4;
};
template <> struct Lanes<v8f> {
  using elem = float;
  using floats = v8f;
  using ints = v8i;
  static constexpr int n = 8;
};
template <> struct Lanes<v2d> {
  using elem = double;
  using floats = v2f;
  static constexpr int n = 2;
};
template <> struct Lanes<v4d> {
  using elem = double;
  using floats = v4f;
  static constexpr int n = 4;
};
template <class V> using ElemOf = typename Lanes<V>::elem;

// The vector of complex values of element type T in set Set, and how many it holds.
template <class T, class Set> struct ComplexVec {
  using V = Vec<T, Set>;
  static constexpr int cw = Lanes<V>::n / 2;
};

template <class V> QV_AI V loadu(const void* p) noexcept {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V> QV_AI void storeu(void* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }

// 0, 1, 2, ... in the lanes of a vector of doubles.
template <class V> QV_AI V iota(V) noexcept {
  if constexpr (Lanes<V>::n == 2)
    return V{0.0, 1.0};
  else
    return V{0.0, 1.0, 2.0, 3.0};
}

}  // namespace qv::detail::simd
