// qvcorr: fast auto- or cross-correlation of 32-bit records.
#include <qvdsp/qv.hpp>

#include "detail/corr_body.hpp"

void qvcorr(float* x, float* y, int N, int /*icross*/, int M, int& ierror) noexcept {
  qv::detail::correlate(x, y, N, M, ierror);
}
