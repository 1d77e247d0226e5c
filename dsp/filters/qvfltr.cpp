// qvfltr: direct-form filtering from x into a separate output y, with caller-owned state.
//
// The same block scheme as qvfilt: numerator sums for a block of outputs, then the
// denominator recursion, each sum in the order of the sample-by-sample definition (the sum in
// its own 32-bit accumulator), so the results are bit-identical to it. x is never written, so
// the blocks read past inputs straight from x and, before its start, from px(1..nb) held in
// time order during the call. Nothing is written for the sample that exceeds 1e10: y and the
// state end as they stood after the sample before it.
#include <qvdsp/qv.hpp>

#include "detail/filter_fast.hpp"

void qvfltr(const float* b, const float* a, int nb, int na, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept {
  using namespace qv::detail;
  ierror = 1;
  if (N <= 0) {
    ierror = 0;
    return;
  }
  float* h = px + 1;  // px(1..nb): the nb inputs before x(0), in time order during the call
  const int nh = nb > 0 ? nb : 0;
  const int ny = na > 0 ? na : 0;
  reverse_in_place(h, nh);
  reverse_in_place(py, ny);

  float out[kFilterBlock];
  int done = 0;  // samples filtered
  bool failed = false;
  while (done < N) {
    const int n = std::min(kFilterBlock, N - done);
    if (nb >= 0) {
      fir_block(b, nb, x, h, done, n, out);
    } else {
      for (int i = 0; i < n; ++i) out[i] = 0.0f;
    }
    recurse_block(a, ny, out, n, py);
    const int f = first_over_limit(out, n);
    const int m = f < 0 ? n : f;
    for (int i = 0; i < m; ++i) y[done + i] = out[i];
    push_history(py, ny, out, m);
    done += m;
    if (f >= 0) {
      failed = true;
      break;
    }
  }
  push_history(h, nh, x, done);
  if (nb >= 0 && done >= 1) px[0] = x[done - 1];
  reverse_in_place(h, nh);
  reverse_in_place(py, ny);
  if (!failed) ierror = 0;
}
