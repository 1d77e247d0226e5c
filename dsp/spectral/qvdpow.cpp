// qvdpow: 64-bit twin of qvpowr.
#include <qvdsp/qv.hpp>

#include "detail/spectrum.hpp"

void qvdpow(const double* x, double* y, double* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  qv::detail::power(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, qvdmas, qvdrft);
}
