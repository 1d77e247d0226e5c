// qvpowr: averaged power spectrum of a 32-bit real record (segments of 2M samples).
#include <qvdsp/qv.hpp>

#include "detail/fft/real_power.hpp"
#include "detail/spectrum.hpp"

void qvpowr(const float* x, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  namespace d = qv::detail;
  // qvrfft's split angle (2*pi rounded to float, over the segment length), then the bins.
  const double a = static_cast<double>(d::twopi_t<float>());
  d::power(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, qvmask, d::SegmentPower<float>{a});
}
