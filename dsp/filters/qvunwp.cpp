// qvunwp: unwraps a phase sequence p(0..N) in place by removing whole periods at jumps.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/pi.hpp"

void qvunwp(float* p, int N, int iunit) noexcept {
  const float h = (iunit == 1) ? qv::detail::pi_f() : 180.0f;  // half period
  const float period = 2.0f * h;
  float c = 0.0f;  // correction added so far
  for (int k = 1; k <= N; ++k) {
    // Jump between the raw inputs: p(k-1) has already been corrected by c.
    const float d = p[k] - (p[k - 1] - c);
    // Strictly greater: a jump of exactly half a period stays. One period per step.
    if (std::fabs(d) > h) c = (d > 0.0f) ? c - period : c + period;
    p[k] = p[k] + c;
  }
}
