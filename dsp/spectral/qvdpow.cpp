// qvdpow: 64-bit twin of qvpowr.
#include <qvdsp/qv.hpp>

#include "detail/fft/real_power.hpp"
#include "detail/spectrum.hpp"

void qvdpow(const double* x, double* y, double* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  namespace d = qv::detail;
  // qvdrft's split angle (2*pi rounded to double, over the segment length), then the bins.
  const double a = d::twopi_t<double>();
  d::power(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, qvdmas, d::SegmentPower<double>{a});
}
