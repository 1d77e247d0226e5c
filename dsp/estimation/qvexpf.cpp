// qvexpf: least-squares exponential y = scale*base^x, fitted as a line to log10 y.
// y is replaced by log10 y.
#include <qvdsp/qv.hpp>

#include <cmath>

void qvexpf(const float* x, float* y, int N, float& base, float& scale,
            int& ierror) noexcept {
  base = 0.0f;
  scale = 0.0f;
  ierror = 1;
  if (N <= 0) return;

  ierror = 3;
  for (int k = 0; k < N; ++k) {
    if (y[k] <= 0.0f) return;
    y[k] = std::log10(y[k]);
  }

  float s1 = 0.0f, c1 = 0.0f;
  qvline(x, y, N, s1, c1, ierror);
  if (ierror != 0) return;
  // A finite line can still give a base or scale beyond the float range: no fit then, as
  // for a line that is not finite.
  const float b = std::pow(10.0f, s1), s = std::pow(10.0f, c1);
  if (!std::isfinite(b) || !std::isfinite(s)) {
    ierror = 2;
    return;
  }
  base = b;
  scale = s;
}
