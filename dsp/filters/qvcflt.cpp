// qvcflt: cascade of direct-form sections, in place, one section over the whole record at a time.
//
// Running the record through one section after another is latency-bound: each output waits for
// the previous one. When the record and state provably keep every section below the 1e10 stop
// (a bound from the sections' impulse-response norms, see filter_fast_sections.hpp), up to
// four sections run together instead, one per vector lane, each a couple of samples behind
// the one before: every section still does the same arithmetic on the same values, so the
// results are bit-identical, and with no stop possible the order of the sections cannot
// show. A step then costs one section's recursion, the latency floor of the cascade. Otherwise the sections run in the defined order, so a
// stop leaves the sections before it applied to the whole record, the stopping section applied
// up to and including its sample, and the later sections untouched.

#include <qvdsp/qv.hpp>

#include "detail/filter_fast_sections.hpp"
#include "reference/reference.hpp"

namespace {

using namespace qv::detail;

// The defined order with each section's state in registers.
template <int L>
int cascade_ordered(const float* b, const float* a, int Ns, float* x, int N, float* px,
                    float* py) noexcept {
  for (int s = 0; s < Ns; ++s) {
    if (section_in_place<L>(b + (L + 1) * s, a + L * s, x, N, px + (L + 1) * s, py + L * s) >= 0)
      return s + 1;
  }
  return 0;
}

// Sections in groups of up to four, each group a wavefront over the whole record.
template <int L>
void cascade_interleaved(const float* b, const float* a, int Ns, float* x, int N, float* px,
                         float* py) noexcept {
  for (int s = 0; s < Ns; s += kMaxGroup) {
    const int g = Ns - s >= kMaxGroup ? kMaxGroup : Ns - s;
    const float* bs = b + (L + 1) * s;
    const float* as = a + L * s;
    float* pxs = px + (L + 1) * s;
    float* pys = py + L * s;
    switch (g) {
      case 4: cascade_wave<L, 4>(bs, as, x, N, pxs, pys); break;
      case 3: cascade_wave<L, 3>(bs, as, x, N, pxs, pys); break;
      case 2: cascade_wave<L, 2>(bs, as, x, N, pxs, pys); break;
      default: cascade_wave<L, 1>(bs, as, x, N, pxs, pys); break;
    }
  }
}

template <int L>
int cascade_fast(const float* b, const float* a, int Ns, float* x, int N, float* px,
                 float* py) noexcept {
  // The bound costs a few operations per impulse-response term; spend at most about a
  // quarter of what the record itself costs on it.
  const int mmax = N / 4 < 64 ? 64 : (N / 4 > (1 << 16) ? (1 << 16) : N / 4);
  if (Ns >= 2 && N >= 64 && cascade_within_limit(b, a, L, Ns, x, N, px, py, mmax)) {
    cascade_interleaved<L>(b, a, Ns, x, N, px, py);
    return 0;
  }
  return cascade_ordered<L>(b, a, Ns, x, N, px, py);
}

}  // namespace

void qvcflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px, float* py,
            int& ierror) noexcept {
  ierror = 0;
  if (Ls < 0 || Ns <= 0 || N <= 0) return;  // nothing to do
  switch (Ls) {
    case 1: ierror = cascade_fast<1>(b, a, Ns, x, N, px, py); break;
    case 2: ierror = cascade_fast<2>(b, a, Ns, x, N, px, py); break;
    case 3: ierror = cascade_fast<3>(b, a, Ns, x, N, px, py); break;
    case 4: ierror = cascade_fast<4>(b, a, Ns, x, N, px, py); break;
    default: qv::reference::qvcflt(b, a, Ls, Ns, x, N, px, py, ierror); break;
  }
}
