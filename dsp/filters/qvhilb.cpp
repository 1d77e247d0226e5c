// qvhilb: Hamming-windowed FIR Hilbert transformer.
#include <qvdsp/qv.hpp>

#include "detail/pi.hpp"

void qvhilb(float* b, int L) noexcept {
  if (L < 0) return;
  const float pi = qv::detail::pi_f();
  const int M = L / 2;
  b[M] = 0.0f;
  b[L] = 0.0f;
  for (int k = 1; k <= M; ++k) {
    b[M + k] = (k % 2 == 1) ? 2.0f / (static_cast<float>(k) * pi) : 0.0f;
    b[M - k] = -b[M + k];
  }
  // With M = 0 every tap is 0 and a one-point window is undefined: nothing to window.
  if (M == 0) return;
  float tsv = 0.0f;
  int e = 0;
  qvmask(b, 2 * M, 5, tsv, e);
}
