// qvdvar: unbiased variance of a record of doubles (divisor N-1), mean from qvdmea.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

double qvdvar(const double* x, int N) noexcept {
  return qv::detail::variance<double>(x, N, qvdmea);
}
