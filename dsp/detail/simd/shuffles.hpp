// Lane shuffles shared by the kernels, by what they do to the lanes. All are
// __builtin_shufflevector (GCC 12 and clang alike) with constant lane lists.
#pragma once

#include <cstdint>

#include "vector.hpp"

namespace qv::detail::simd::inline QV_DETAIL_COPY {

// Complex values as interleaved (re, im) pairs: re duplicated, im duplicated, re and im
// swapped, the re lanes negated (by the sign bit, which is what subtraction does), and
// (the re lanes of p, the im lanes of q).
QV_AI v4f dup_re(v4f v) noexcept { return __builtin_shufflevector(v, v, 0, 0, 2, 2); }
QV_AI v4f dup_im(v4f v) noexcept { return __builtin_shufflevector(v, v, 1, 1, 3, 3); }
QV_AI v4f swap_ri(v4f v) noexcept { return __builtin_shufflevector(v, v, 1, 0, 3, 2); }
QV_AI v4f neg_re(v4f v) noexcept {
  return reinterpret_cast<v4f>(reinterpret_cast<v4i>(v) ^ v4i{INT32_MIN, 0, INT32_MIN, 0});
}
QV_AI v4f re_im(v4f p, v4f q) noexcept { return __builtin_shufflevector(p, q, 0, 5, 2, 7); }

QV_AI v8f dup_re(v8f v) noexcept { return __builtin_shufflevector(v, v, 0, 0, 2, 2, 4, 4, 6, 6); }
QV_AI v8f dup_im(v8f v) noexcept { return __builtin_shufflevector(v, v, 1, 1, 3, 3, 5, 5, 7, 7); }
QV_AI v8f swap_ri(v8f v) noexcept { return __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6); }
QV_AI v8f neg_re(v8f v) noexcept {
  return reinterpret_cast<v8f>(reinterpret_cast<v8i>(v) ^
                               v8i{INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0});
}
QV_AI v8f re_im(v8f p, v8f q) noexcept {
  return __builtin_shufflevector(p, q, 0, 9, 2, 11, 4, 13, 6, 15);
}

QV_AI v2d dup_re(v2d v) noexcept { return __builtin_shufflevector(v, v, 0, 0); }
QV_AI v2d dup_im(v2d v) noexcept { return __builtin_shufflevector(v, v, 1, 1); }
QV_AI v2d swap_ri(v2d v) noexcept { return __builtin_shufflevector(v, v, 1, 0); }
QV_AI v2d neg_re(v2d v) noexcept {
  return reinterpret_cast<v2d>(reinterpret_cast<v2l>(v) ^ v2l{INT64_MIN, 0});
}
QV_AI v2d re_im(v2d p, v2d q) noexcept { return __builtin_shufflevector(p, q, 0, 3); }

QV_AI v4d dup_re(v4d v) noexcept { return __builtin_shufflevector(v, v, 0, 0, 2, 2); }
QV_AI v4d dup_im(v4d v) noexcept { return __builtin_shufflevector(v, v, 1, 1, 3, 3); }
QV_AI v4d swap_ri(v4d v) noexcept { return __builtin_shufflevector(v, v, 1, 0, 3, 2); }
QV_AI v4d neg_re(v4d v) noexcept {
  return reinterpret_cast<v4d>(reinterpret_cast<v4l>(v) ^ v4l{INT64_MIN, 0, INT64_MIN, 0});
}
QV_AI v4d re_im(v4d p, v4d q) noexcept { return __builtin_shufflevector(p, q, 0, 5, 2, 7); }

// The im lanes negated, and the two lanes of the first complex value negated (by the sign
// bit).
QV_AI v4f neg_im(v4f v) noexcept {
  return reinterpret_cast<v4f>(reinterpret_cast<v4i>(v) ^ v4i{0, INT32_MIN, 0, INT32_MIN});
}
QV_AI v8f neg_im(v8f v) noexcept {
  return reinterpret_cast<v8f>(reinterpret_cast<v8i>(v) ^
                               v8i{0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN});
}
QV_AI v2d neg_im(v2d v) noexcept {
  return reinterpret_cast<v2d>(reinterpret_cast<v2l>(v) ^ v2l{0, INT64_MIN});
}
QV_AI v4d neg_im(v4d v) noexcept {
  return reinterpret_cast<v4d>(reinterpret_cast<v4l>(v) ^ v4l{0, INT64_MIN, 0, INT64_MIN});
}
QV_AI v4f neg_first(v4f v) noexcept {
  return reinterpret_cast<v4f>(reinterpret_cast<v4i>(v) ^ v4i{INT32_MIN, INT32_MIN, 0, 0});
}
QV_AI v8f neg_first(v8f v) noexcept {
  return reinterpret_cast<v8f>(reinterpret_cast<v8i>(v) ^
                               v8i{INT32_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0});
}
QV_AI v2d neg_first(v2d v) noexcept { return -v; }
QV_AI v4d neg_first(v4d v) noexcept {
  return reinterpret_cast<v4d>(reinterpret_cast<v4l>(v) ^ v4l{INT64_MIN, INT64_MIN, 0, 0});
}

// The lanes in reverse order.
QV_AI v4f reverse(v4f v) noexcept { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }
QV_AI v8f reverse(v8f v) noexcept { return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0); }
QV_AI v2d reverse(v2d v) noexcept { return __builtin_shufflevector(v, v, 1, 0); }
QV_AI v4d reverse(v4d v) noexcept { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }

// The even and the odd lanes of a then b, in order (the re and the im parts of the
// complex values held in a then b).
QV_AI v4f even_lanes(v4f a, v4f b) noexcept { return __builtin_shufflevector(a, b, 0, 2, 4, 6); }
QV_AI v4f odd_lanes(v4f a, v4f b) noexcept { return __builtin_shufflevector(a, b, 1, 3, 5, 7); }
QV_AI v8f even_lanes(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
}
QV_AI v8f odd_lanes(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
}
QV_AI v2d even_lanes(v2d a, v2d b) noexcept { return __builtin_shufflevector(a, b, 0, 2); }
QV_AI v2d odd_lanes(v2d a, v2d b) noexcept { return __builtin_shufflevector(a, b, 1, 3); }
QV_AI v4d even_lanes(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 0, 2, 4, 6); }
QV_AI v4d odd_lanes(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 1, 3, 5, 7); }

// The lanes of a and b interleaved (a0 b0 a1 b1 ...): the low and the high half of it.
QV_AI v4f interleave_lo(v4f a, v4f b) noexcept { return __builtin_shufflevector(a, b, 0, 4, 1, 5); }
QV_AI v4f interleave_hi(v4f a, v4f b) noexcept { return __builtin_shufflevector(a, b, 2, 6, 3, 7); }
QV_AI v8f interleave_lo(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
}
QV_AI v8f interleave_hi(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}
QV_AI v2d interleave_lo(v2d a, v2d b) noexcept { return __builtin_shufflevector(a, b, 0, 2); }
QV_AI v2d interleave_hi(v2d a, v2d b) noexcept { return __builtin_shufflevector(a, b, 1, 3); }
QV_AI v4d interleave_lo(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 0, 4, 1, 5); }
QV_AI v4d interleave_hi(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 2, 6, 3, 7); }

// The same within each 16-byte half (no lane crosses a half, which the 32-byte set does
// cheaply). even_lanes_by_half(a, b) leaves the values of a then b in the order
// P = 0 1 4 5 2 3 6 7 (floats) or 0 2 1 3 (doubles); from_half_order undoes P, and
// interleave_by_half_lo/hi interleave two vectors held in order P back into ascending
// pairs. The 16-byte vectors have one half: these are the plain forms.
QV_AI v4f even_lanes_by_half(v4f a, v4f b) noexcept { return even_lanes(a, b); }
QV_AI v4f odd_lanes_by_half(v4f a, v4f b) noexcept { return odd_lanes(a, b); }
QV_AI v4f from_half_order(v4f a) noexcept { return a; }
QV_AI v4f interleave_by_half_lo(v4f a, v4f b) noexcept { return interleave_lo(a, b); }
QV_AI v4f interleave_by_half_hi(v4f a, v4f b) noexcept { return interleave_hi(a, b); }
QV_AI v2d even_lanes_by_half(v2d a, v2d b) noexcept { return even_lanes(a, b); }
QV_AI v2d odd_lanes_by_half(v2d a, v2d b) noexcept { return odd_lanes(a, b); }
QV_AI v2d from_half_order(v2d a) noexcept { return a; }
QV_AI v2d interleave_by_half_lo(v2d a, v2d b) noexcept { return interleave_lo(a, b); }
QV_AI v2d interleave_by_half_hi(v2d a, v2d b) noexcept { return interleave_hi(a, b); }

QV_AI v8f even_lanes_by_half(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
}
QV_AI v8f odd_lanes_by_half(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}
QV_AI v8f from_half_order(v8f a) noexcept {
  return __builtin_shufflevector(a, a, 0, 1, 4, 5, 2, 3, 6, 7);
}
QV_AI v8f interleave_by_half_lo(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 0, 8, 1, 9, 4, 12, 5, 13);
}
QV_AI v8f interleave_by_half_hi(v8f a, v8f b) noexcept {
  return __builtin_shufflevector(a, b, 2, 10, 3, 11, 6, 14, 7, 15);
}
QV_AI v4d even_lanes_by_half(v4d a, v4d b) noexcept {
  return __builtin_shufflevector(a, b, 0, 4, 2, 6);
}
QV_AI v4d odd_lanes_by_half(v4d a, v4d b) noexcept {
  return __builtin_shufflevector(a, b, 1, 5, 3, 7);
}
QV_AI v4d from_half_order(v4d a) noexcept { return __builtin_shufflevector(a, a, 0, 2, 1, 3); }
QV_AI v4d interleave_by_half_lo(v4d a, v4d b) noexcept {
  return __builtin_shufflevector(a, b, 0, 4, 2, 6);
}
QV_AI v4d interleave_by_half_hi(v4d a, v4d b) noexcept {
  return __builtin_shufflevector(a, b, 1, 5, 3, 7);
}

// The two 16-byte halves exchanged.
QV_AI v8f swap_halves(v8f v) noexcept {
  return __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
}

// For vectors of two complex values (16-byte float, 32-byte double): the first halves of a
// and b side by side (a0 b0), and the second halves (a1 b1).
QV_AI v4f first_halves(v4f a, v4f b) noexcept {
  return reinterpret_cast<v4f>(
      __builtin_shufflevector(reinterpret_cast<v2d>(a), reinterpret_cast<v2d>(b), 0, 2));
}
QV_AI v4f second_halves(v4f a, v4f b) noexcept {
  return reinterpret_cast<v4f>(
      __builtin_shufflevector(reinterpret_cast<v2d>(a), reinterpret_cast<v2d>(b), 1, 3));
}
QV_AI v4d first_halves(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 0, 1, 4, 5); }
QV_AI v4d second_halves(v4d a, v4d b) noexcept { return __builtin_shufflevector(a, b, 2, 3, 6, 7); }

// The 4x4 transpose of the 64-bit lanes of rows r0 .. r3: column j into out[j*stride].
QV_AI void transpose_4x4(v4d r0, v4d r1, v4d r2, v4d r3, v4d* out, int stride) noexcept {
  const v4d a = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
  const v4d b = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
  const v4d c = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
  const v4d d = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
  out[0] = first_halves(a, c);
  out[stride] = first_halves(b, d);
  out[2 * stride] = second_halves(a, c);
  out[3 * stride] = second_halves(b, d);
}

}  // namespace qv::detail::simd
