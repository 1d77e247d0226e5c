// qvlatf: all-pole lattice filter with a ladder (tapped) output, in place. The defined
// order itself (reference/filters.cpp): the stages' recursion leaves nothing to reorder.
#include <qvdsp/qv.hpp>

#include "reference/reference.hpp"

void qvlatf(const float* k, const float* c, int L, float* x, int N, float* bs, int& ierror) noexcept {
  qv::reference::qvlatf(k, c, L, x, N, bs, ierror);
}
