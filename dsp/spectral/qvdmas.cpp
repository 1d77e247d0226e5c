// qvdmas: 64-bit twin of qvmask.
#include <qvdsp/qv.hpp>

#include "detail/spectrum.hpp"

void qvdmas(double* x, int Lx, int iwindo, double& tsv, int& ierror) noexcept {
  qv::detail::mask(x, Lx, iwindo, tsv, ierror);
}
