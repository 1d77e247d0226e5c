// qvpwrf: least-squares power law y = scale*x^power, fitted as a line of log10 y
// against log10 x. Both x and y are replaced by their base-10 logarithms.
#include <qvdsp/qv.hpp>

#include <cmath>

void qvpwrf(float* x, float* y, int N, float& scale, float& power, int& ierror) noexcept {
  scale = 0.0f;
  power = 0.0f;
  ierror = 1;
  if (N <= 0) return;

  ierror = 3;
  for (int k = 0; k < N; ++k) {
    if (x[k] <= 0.0f || y[k] <= 0.0f) return;
    x[k] = std::log10(x[k]);
    y[k] = std::log10(y[k]);
  }

  float p = 0.0f, c1 = 0.0f;
  qvline(x, y, N, p, c1, ierror);
  if (ierror != 0) return;
  // A finite line can still give a scale beyond the float range: no fit then, as for a
  // line that is not finite.
  const float s = std::pow(10.0f, c1);
  if (!std::isfinite(s)) {
    ierror = 2;
    return;
  }
  power = p;
  scale = s;
}
