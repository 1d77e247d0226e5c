// qvpflt: parallel bank of direct-form sections; the output is the sum of the section outputs.
#include <cmath>

#include <qvdsp/qv.hpp>

void qvpflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept {
  constexpr float kLimit = 1.0e10f;
  ierror = 0;
  for (int n = 0; n < N; ++n) y[n] = 0.0f;
  if (Ls < 0) return;  // no valid section layout: an empty bank
  const int rb = Ls + 1;  // rows of b and px
  const int ra = Ls;      // rows of a and py
  for (int s = 0; s < Ns; ++s) {
    ierror = s + 1;
    const float* bs = b + rb * s;
    const float* as = a + ra * s;
    float* pxs = px + rb * s;
    float* pys = py + ra * s;
    for (int n = 0; n < N; ++n) {
      pxs[0] = x[n];
      float v = bs[0] * x[n];
      for (int j = 1; j <= Ls; ++j) v = v + (bs[j] * pxs[j] - as[j - 1] * pys[j - 1]);
      if (std::fabs(v) > kLimit) return;
      if (Ls >= 1) {
        for (int j = Ls; j >= 2; --j) {
          pxs[j] = pxs[j - 1];
          pys[j - 1] = pys[j - 2];
        }
        pxs[1] = pxs[0];
        pys[0] = v;
      }
      y[n] = y[n] + v;
    }
  }
  ierror = 0;
}
