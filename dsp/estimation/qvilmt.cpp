// qvilmt: smallest and largest sample of a record of integers and their first indices.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

void qvilmt(const int* x, int N, int& xmin, int& i1, int& xmax, int& i2) noexcept {
  qv::detail::limits(x, N, xmin, i1, xmax, i2);
}
