// qvmean: arithmetic mean of a record of floats, summed in double.
#include <qvdsp/qv.hpp>

#include "detail/stats_moments.hpp"

float qvmean(const float* x, int N) noexcept { return qv::detail::mean<float>(x, N); }
