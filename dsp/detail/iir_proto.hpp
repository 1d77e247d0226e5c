// Checks and pole geometry shared by the analog prototype section routines.
#pragma once

#include <cmath>

#include "detail/pi.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

// Section index k of an order-n prototype: 1 <= k <= (n+1)/2 (no k passes for n <= 0).
// (n+1)/2 is formed as n/2 + n%2, which does not overflow at n = INT_MAX.
inline bool section_index_ok(int n, int k) { return n >= 1 && k >= 1 && k <= n / 2 + n % 2; }

// The first-order section of the real pole: n odd and k = (n+1)/2, tested on the integers
// (in floats, k - (n+1)/2 rounds to 0 for the last pair of an even order beyond 2^24).
inline bool is_real_pole(int n, int k) { return n % 2 != 0 && k == n / 2 + 1; }

// The section's arrays c(0..L), d(0..L) must hold its order: 1 for the real pole, else 2.
inline bool section_fits(int n, int k, int L) { return L >= (is_real_pole(n, k) ? 1 : 2); }

// Chebyshev pole pair sigma +- j*omega of section k (sigma < 0), with g = exp(asinh(1/eps)/n)
// already formed by the caller; theta = (2k - 1)*pi/(2n) from the imaginary axis.
struct PolePair {
  float sigma;
  float omega;
  float theta;
};

inline PolePair chebyshev_pole(int n, int k, float g) {
  // 2k - 1 and 2n in 64 bits: 2n overflows an int beyond n = 2^30.
  const float theta = static_cast<float>(2 * static_cast<long long>(k) - 1) * pi_f() /
                      static_cast<float>(2 * static_cast<long long>(n));
  PolePair p;
  p.sigma = 0.5f * (1.0f / g - g) * std::sin(theta);
  p.omega = 0.5f * (1.0f / g + g) * std::cos(theta);
  p.theta = theta;
  return p;
}

}  // namespace qv::detail
