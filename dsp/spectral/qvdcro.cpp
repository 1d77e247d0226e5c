// qvdcro: 64-bit twin of qvcros.
#include <qvdsp/qv.hpp>

#include "detail/fft/real_power.hpp"
#include "detail/spectrum.hpp"

void qvdcro(const double* x, const double* y, std::complex<double>* S, std::complex<double>* w,
            int Lx, int M, int iwindo, float ovrlap, int& nseg, int& ierror) noexcept {
  namespace d = qv::detail;
  // qvdfft's forward transform of each windowed segment pair.
  d::cross(x, y, S, w, Lx, M, iwindo, ovrlap, nseg, ierror, d::SegmentPairFft<double>{});
}
