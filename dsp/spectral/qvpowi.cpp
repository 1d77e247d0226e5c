// qvpowi: averaged power spectrum of a record of 32-bit integer samples.
#include <qvdsp/qv.hpp>

#include "detail/fft/real_power.hpp"
#include "detail/spectrum.hpp"

void qvpowi(const int* ix, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  namespace d = qv::detail;
  // As qvpowr: qvrfft's split angle, then the bins.
  const double a = static_cast<double>(d::twopi_t<float>());
  d::power(ix, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, qvmask, d::SegmentPower<float>{a});
}
