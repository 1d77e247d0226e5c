// qvxexp: least-squares fit of y = scale*x*e^(rate*x), as a line of ln(y/x) against x.
// y is replaced by ln y - ln x; x is not changed.
#include <qvdsp/qv.hpp>

#include <cmath>

void qvxexp(const float* x, float* y, int N, float& rate, float& scale,
            int& ierror) noexcept {
  rate = 0.0f;
  scale = 0.0f;
  ierror = 1;
  if (N <= 0) return;

  ierror = 3;
  for (int k = 0; k < N; ++k) {
    if (x[k] <= 0.0f || y[k] <= 0.0f) return;
    y[k] = std::log(y[k]) - std::log(x[k]);
  }

  float r = 0.0f, c1 = 0.0f;
  qvline(x, y, N, r, c1, ierror);
  if (ierror != 0) return;
  // A finite line can still give a scale beyond the float range: no fit then, as for a
  // line that is not finite.
  const float s = std::exp(c1);
  if (!std::isfinite(s)) {
    ierror = 2;
    return;
  }
  rate = r;
  scale = s;
}
