// qvresp: response from rest to a short record whose last sample is held for ever.
#include <algorithm>

#include <qvdsp/qv.hpp>

void qvresp(const float* x, float* y, int Lx, int N, const float* b, const float* a, int nb,
            int na) noexcept {
  for (int k = 0; k <= N; ++k) {
    float s = 0.0f;
    // An empty record (Lx < 0) is an all-zero input.
    if (Lx >= 0) {
      for (int j = 0; j <= nb; ++j) {
        if (k - j < 0) break;  // inputs before time 0 are zero, and so are all later j
        s = s + b[j] * x[std::min(k - j, Lx)];
      }
    }
    for (int j = 1; j <= na; ++j) {
      if (k - j < 0) break;
      s = s - a[j - 1] * y[k - j];
    }
    y[k] = s;
  }
}
