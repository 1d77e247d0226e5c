// qvpowi: averaged power spectrum of a record of 32-bit integer samples.
#include <qvdsp/qv.hpp>

#include "detail/spectrum.hpp"

void qvpowi(const int* ix, float* y, float* w, int Lx, int M, int iwindo, float ovrlap,
            int& nseg, int& ierror) noexcept {
  qv::detail::power(ix, y, w, Lx, M, iwindo, ovrlap, nseg, ierror, qvmask, qvrfft);
}
