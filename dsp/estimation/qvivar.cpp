// qvivar: unbiased variance of a record of integers (divisor N-1), mean from qvimea.
// Each square is formed in 64-bit integers, so every int sample is allowed.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

float qvivar(const int* x, int N) noexcept {
  return qv::detail::variance<float>(x, N, qvimea);
}
