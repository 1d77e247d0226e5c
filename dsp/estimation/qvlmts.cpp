// qvlmts: smallest and largest sample of a record of floats and their first indices.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

void qvlmts(const float* x, int N, float& xmin, int& i1, float& xmax, int& i2) noexcept {
  qv::detail::limits(x, N, xmin, i1, xmax, i2);
}
