// qvimea: arithmetic mean of a record of integers, summed in double, returned as a float.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

float qvimea(const int* x, int N) noexcept { return qv::detail::mean<float>(x, N); }
