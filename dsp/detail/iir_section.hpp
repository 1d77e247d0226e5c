// Helpers shared by the analog-to-digital section transforms.
#pragma once

namespace qv::detail::inline QV_DETAIL_COPY {

// Order of the analog section c(s)/d(s) held in c(0..L), d(0..L): the highest index with
// c(i) or d(i) nonzero, searched downward from L; -1 when every coefficient is zero.
inline int analog_order(const float* c, const float* d, int L) {
  for (int i = L; i >= 0; --i)
    if (c[i] != 0.0f || d[i] != 0.0f) return i;
  return -1;
}

// x^i for a small non-negative integer i, as a product of floats.
inline float int_power(float x, int i) {
  float p = 1.0f;
  for (int j = 0; j < i; ++j) p *= x;
  return p;
}

}  // namespace qv::detail
