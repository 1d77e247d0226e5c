// Bodies shared by the mean, variance and extremes routines and their 64-bit and
// integer twins. The sums are always held in a 64-bit real accumulator; only the
// element type, the result type and the way a square is formed differ.
#pragma once

#include <cstdint>

namespace qv::detail::inline QV_DETAIL_COPY {

// A sample's square as it enters the 64-bit accumulator. A float squared in double
// is exact; an integer is squared in 64-bit integers so that no sample can overflow.
inline double square_for_sum(float v) noexcept {
  const double d = v;
  return d * d;
}
inline double square_for_sum(double v) noexcept { return v * v; }
inline double square_for_sum(int v) noexcept {
  const std::int64_t w = v;
  return static_cast<double>(w * w);
}

// Mean: sum in double, divided by N, rounded to R. N <= 0 gives 0.
template <class R, class T>
R mean(const T* x, int N) noexcept {
  if (N <= 0) return R(0);
  double s = 0.0;
  for (int k = 0; k < N; ++k) s += static_cast<double>(x[k]);
  return static_cast<R>(s / N);
}

// Unbiased variance from one pass of squares and the mean of the matching routine
// (passed in as m): max(0, (sum x^2 - N*m^2) / (N-1)). N <= 1 gives 0. The clamp
// removes the small negative values rounding leaves for nearly constant records;
// a NaN is passed through rather than clamped away.
template <class R, class T, class MeanFn>
R variance(const T* x, int N, MeanFn mean_of) noexcept {
  if (N <= 1) return R(0);
  double s2 = 0.0;
  for (int k = 0; k < N; ++k) s2 += square_for_sum(x[k]);
  const double m = static_cast<double>(mean_of(x, N));
  const double v = (s2 - static_cast<double>(N) * m * m) / static_cast<double>(N - 1);
  return v < 0.0 ? R(0) : static_cast<R>(v);
}

// Smallest and largest sample with the index of their first occurrence.
// N <= 0 reads nothing and returns both indices 0 and both values 0.
template <class T>
void limits(const T* x, int N, T& xmin, int& i1, T& xmax, int& i2) noexcept {
  i1 = 0;
  i2 = 0;
  if (N <= 0) {
    xmin = T(0);
    xmax = T(0);
    return;
  }
  for (int k = 1; k < N; ++k) {
    if (x[i2] < x[k]) i2 = k;
    if (x[i1] > x[k]) i1 = k;
  }
  xmin = x[i1];
  xmax = x[i2];
}

}  // namespace qv::detail
