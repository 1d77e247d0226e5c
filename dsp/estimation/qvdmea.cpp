// qvdmea: arithmetic mean of a record of doubles.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

double qvdmea(const double* x, int N) noexcept { return qv::detail::mean<double>(x, N); }
