// qvcflt: cascade of direct-form sections, in place, one section over the whole record at a time.
#include <cmath>

#include <qvdsp/qv.hpp>

void qvcflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px, float* py,
            int& ierror) noexcept {
  constexpr float kLimit = 1.0e10f;
  ierror = 0;
  if (Ls < 0) return;  // no valid section layout: nothing to do
  const int rb = Ls + 1;  // rows of b and px
  const int ra = Ls;      // rows of a and py
  for (int s = 0; s < Ns; ++s) {
    ierror = s + 1;
    const float* bs = b + rb * s;
    const float* as = a + ra * s;
    float* pxs = px + rb * s;
    float* pys = py + ra * s;
    for (int k = 0; k < N; ++k) {
      pxs[0] = x[k];
      // 32-bit running sum in x(k); each tap pair is added as one term.
      x[k] = bs[0] * x[k];
      for (int j = 1; j <= Ls; ++j) x[k] = x[k] + (bs[j] * pxs[j] - as[j - 1] * pys[j - 1]);
      if (std::fabs(x[k]) > kLimit) return;
      if (Ls >= 1) {
        for (int j = Ls; j >= 2; --j) {
          pxs[j] = pxs[j - 1];
          pys[j - 1] = pys[j - 2];
        }
        pxs[1] = pxs[0];
        pys[0] = x[k];
      }
    }
  }
  ierror = 0;
}
