// qvvari: unbiased variance of a record of floats (divisor N-1), mean from qvmean.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

float qvvari(const float* x, int N) noexcept {
  return qv::detail::variance<float>(x, N, qvmean);
}
