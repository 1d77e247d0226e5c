// The filters' defined order (dsp/reference) with the error code as the return value, for
// tables that compare a routine's code, output and state with it.
#pragma once

#include "dsp/reference/reference.hpp"

namespace qvtest::straight {

// routine(args..., ierror), returning ierror.
template <class Routine, class... Args>
int code_of(Routine routine, Args... args) {
  int e = -1;
  routine(args..., e);
  return e;
}

inline int filt(const float* b, const float* a, int nb, int na, float* x, int N, float* px,
                float* py) {
  return code_of(qv::reference::qvfilt, b, a, nb, na, x, N, px, py);
}
inline int fltr(const float* b, const float* a, int nb, int na, const float* x, int N, float* y,
                float* px, float* py) {
  return code_of(qv::reference::qvfltr, b, a, nb, na, x, N, y, px, py);
}
inline int cflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px,
                float* py) {
  return code_of(qv::reference::qvcflt, b, a, Ls, Ns, x, N, px, py);
}
inline int pflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
                float* px, float* py) {
  return code_of(qv::reference::qvpflt, b, a, Ls, Ns, x, N, y, px, py);
}
inline int latf(const float* k, const float* c, int L, float* x, int N, float* bs) {
  return code_of(qv::reference::qvlatf, k, c, L, x, N, bs);
}

}  // namespace qvtest::straight
