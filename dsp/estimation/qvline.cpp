// qvline: least-squares straight line y = icept + slope*x through N points.
#include <qvdsp/qv.hpp>

#include <cfloat>
#include <cmath>

void qvline(const float* x, const float* y, int N, float& slope, float& icept,
            int& ierror) noexcept {
  slope = 0.0f;
  icept = 0.0f;
  ierror = 1;
  if (N <= 0) return;

  float sxy = 0.0f, sx = 0.0f, sy = 0.0f, sxx = 0.0f;
  for (int k = 0; k < N; ++k) {
    sxy += x[k] * y[k];
    sx += x[k];
    sy += y[k];
    sxx += x[k] * x[k];
  }
  const float n = static_cast<float>(N);

  ierror = 2;
  // Absolute threshold: fewer than two distinct abscissas, or abscissas too close. D is
  // also refused when it is not finite (x^2 overflowed) or when it is no larger than the
  // rounding of the two products it is the difference of (x spread over only a few units
  // of the float's last place, e.g. three equal x whose sums round to D = 128).
  const float d = n * sxx - sx * sx;
  if (!std::isfinite(d) || d < 1.0e-10f || d <= 8.0f * FLT_EPSILON * (n * sxx)) return;

  const float s = (n * sxy - sx * sy) / d;
  const float c = qvmean(y, N) - qvmean(x, N) * s;
  // Sums of y that overflowed leave no line either.
  if (!std::isfinite(s) || !std::isfinite(c)) return;
  slope = s;
  icept = c;
  ierror = 0;
}
