// qvlevs: Levinson's recursion for a symmetric Toeplitz system R*b = c.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/corr_stop.hpp"

void qvlevs(const float* r, const float* c, int L, float* b, float* a, int& ierror) noexcept {
  ierror = 0;
  if (L < 0) ierror = 1;
  if (std::fabs(r[0]) < 1.0e-10f) ierror = 2;
  if (ierror != 0) return;

  for (int i = 0; i <= L; ++i) {
    a[i] = 0.0f;
    b[i] = 0.0f;
  }
  b[0] = c[0] / r[0];
  float e_old = c[0] * b[0];
  if (L == 0) return;

  const double r0 = r[0];
  double alpha = 1.0;  // prediction error power / r(0)
  ierror = 3;
  for (int m = 0; m < L; ++m) {
    // q and p accumulate in double; their terms are products of 32-bit reals.
    double q = r[m + 1];
    for (int i = 1; i <= m; ++i) q -= a[m - i] * r[i];
    q /= r0;
    double p = c[m + 1];
    for (int i = 0; i <= m; ++i) p -= r[m + 1 - i] * b[i];
    p /= r0;

    // New reflection coefficient; a(j) <- a(j) - k*a(m-1-j) on the old values, pairwise.
    const float k = static_cast<float>(q / alpha);
    a[m] = k;
    for (int j = 0, h = m - 1; j <= h; ++j, --h) {
      const float lo = a[j], hi = a[h];
      a[j] = lo - k * hi;
      if (h != j) a[h] = hi - k * lo;
    }

    alpha -= static_cast<double>(k) * q;
    // The tolerance is the 32-bit real 1.0e-5, compared in double.
    if (std::fabs(alpha) < static_cast<double>(1.0e-5f)) return;

    const float bn = static_cast<float>(p / alpha);
    b[m + 1] = bn;
    for (int i = 0; i <= m; ++i) b[i] = b[i] - a[m - i] * bn;

    float e_new = 0.0f;
    for (int i = 0; i <= m + 1; ++i) e_new += c[i] * b[i];
    if (qv::detail::explained_power_stalled(e_old, e_new)) return;
    e_old = e_new;
  }
  ierror = 0;
}
