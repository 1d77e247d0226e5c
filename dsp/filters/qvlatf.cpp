// qvlatf: all-pole lattice filter with a ladder (tapped) output, in place.
#include <cmath>

#include <qvdsp/qv.hpp>

void qvlatf(const float* k, const float* c, int L, float* x, int N, float* bs, int& ierror) noexcept {
  constexpr float kLimit = 1.0e10f;
  ierror = 0;
  if (L < 0) return;  // bs(0..L) would be empty: no filter
  ierror = 1;
  for (int n = 0; n < N; ++n) {
    float f = x[n];
    // Stage i reads bs(i-1) from the previous sample before stage i-1 overwrites it.
    for (int i = L; i >= 1; --i) {
      f = f - k[i - 1] * bs[i - 1];
      bs[i] = bs[i - 1] + k[i - 1] * f;
    }
    bs[0] = f;
    float y = 0.0f;
    for (int j = 0; j <= L; ++j) y = y + c[j] * bs[j];
    x[n] = y;
    if (std::fabs(y) > kLimit) return;
  }
  ierror = 0;
}
