// qvperm: number of k-permutations of n, n!/(n-k)!, as a product of 32-bit reals.
#include <qvdsp/qv.hpp>

#include <cmath>

float qvperm(int n, int k) noexcept {
  if (n < 0 || k < 0 || k > n) return 0.0f;
  float p = 1.0f;
  // n*(n-1)*...*(n-k+1), multiplied in this order in float. Every factor is at least 1,
  // so once the product has overflowed to infinity it stays there: stop at once rather
  // than run on through up to 2^31 more factors.
  for (int i = n; i > n - k; --i) {
    p *= static_cast<float>(i);
    if (std::isinf(p)) break;
  }
  return p;
}
