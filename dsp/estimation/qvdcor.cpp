// qvdcor: fast auto- or cross-correlation of 64-bit records.
#include <qvdsp/qv.hpp>

#include "detail/corr_body.hpp"

void qvdcor(double* x, double* y, int N, int /*icross*/, int M, int& ierror) noexcept {
  qv::detail::correlate(x, y, N, M, ierror);
}
