// qvfltr: direct-form filtering from x into a separate output y, with caller-owned state.
#include <cmath>

#include <qvdsp/qv.hpp>

void qvfltr(const float* b, const float* a, int nb, int na, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept {
  constexpr float kLimit = 1.0e10f;
  ierror = 1;
  for (int k = 0; k < N; ++k) {
    // Same sum and order as qvfilt, with the current input read from x(k) so that no state
    // entry is written before the sample has passed the overflow test.
    const float xk = x[k];
    float s = 0.0f;
    if (nb >= 0) s = s + b[0] * xk;
    for (int j = 1; j <= nb; ++j) s = s + b[j] * px[j];
    for (int j = 1; j <= na; ++j) s = s - a[j - 1] * py[j - 1];
    if (std::fabs(s) > kLimit) return;
    if (nb >= 0) {
      for (int j = nb; j >= 2; --j) px[j] = px[j - 1];
      if (nb >= 1) px[1] = xk;
      px[0] = xk;
    }
    if (na >= 1) {
      for (int j = na; j >= 2; --j) py[j - 1] = py[j - 2];
      py[0] = s;
    }
    y[k] = s;
  }
  ierror = 0;
}
