// qvcros: averaged cross-power spectrum of two 32-bit real records.
#include <qvdsp/qv.hpp>

#include "detail/fft/real_power.hpp"
#include "detail/spectrum.hpp"

void qvcros(const float* x, const float* y, std::complex<float>* S, std::complex<float>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept {
  namespace d = qv::detail;
  // qvfft's forward transform of each windowed segment pair.
  d::cross(x, y, S, w, Lx, M, iwindo, ovrlap, nseg, ierror, d::SegmentPairFft<float>{});
}
