// qvmask: multiply x(0..Lx) by data window iwindo; tsv = sum of the squared weights.
#include <qvdsp/qv.hpp>

#include "detail/spectrum.hpp"

void qvmask(float* x, int Lx, int iwindo, float& tsv, int& ierror) noexcept {
  qv::detail::mask(x, Lx, iwindo, tsv, ierror);
}
