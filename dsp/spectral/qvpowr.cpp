// qvpowr: averaged power spectrum of a 32-bit real record (segments of 2M samples).
#include <qvdsp/qv.hpp>

#include "detail/spectrum.hpp"

void qvpowr(const float* x, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  qv::detail::power(x, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, qvmask, qvrfft);
}
