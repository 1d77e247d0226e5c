// qvline: least-squares straight line y = icept + slope*x through N points.
#include <qvdsp/qv.hpp>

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
  // Absolute threshold: fewer than two distinct abscissas, or abscissas too close.
  const float d = n * sxx - sx * sx;
  if (d < 1.0e-10f) return;

  slope = (n * sxy - sx * sy) / d;
  icept = qvmean(y, N) - qvmean(x, N) * slope;
  ierror = 0;
}
