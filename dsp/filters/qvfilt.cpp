// qvfilt: direct-form IIR/FIR filtering in place, with caller-owned state.
#include <cmath>

#include <qvdsp/qv.hpp>

void qvfilt(const float* b, const float* a, int nb, int na, float* x, int N, float* px, float* py,
            int& ierror) noexcept {
  constexpr float kLimit = 1.0e10f;
  ierror = 1;
  for (int k = 0; k < N; ++k) {
    // px has nb+1 entries: with nb < 0 there is no past-input store and no numerator.
    if (nb >= 0) px[0] = x[k];
    // The running sum lives in x(k) as a 32-bit real, numerator first.
    x[k] = 0.0f;
    for (int j = 0; j <= nb; ++j) x[k] = x[k] + b[j] * px[j];
    for (int j = 1; j <= na; ++j) x[k] = x[k] - a[j - 1] * py[j - 1];
    if (std::fabs(x[k]) > kLimit) return;  // state not advanced for this sample
    for (int j = nb; j >= 1; --j) px[j] = px[j - 1];
    if (na >= 1) {
      for (int j = na; j >= 2; --j) py[j - 1] = py[j - 2];
      py[0] = x[k];
    }
  }
  ierror = 0;
}
