// qvdurb: Durbin's recursion for the one-step linear predictor.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/corr_stop.hpp"

void qvdurb(const float* r, int L, float* b, int& ierror) noexcept {
  for (int i = 0; i <= L; ++i) b[i] = 0.0f;

  ierror = 0;
  if (L < 0) ierror = 1;
  if (std::fabs(r[0]) < 1.0e-10f) ierror = 2;
  if (ierror != 0) return;

  // The recursion runs on b itself in prediction-error-filter form (a = -b) and is
  // negated at the end, also after an early stop.
  float* a = b;
  a[0] = -r[1] / r[0];
  float e_old = -r[1] * a[0];

  if (L > 0) {
    ierror = 3;
    bool stopped = false;
    for (int m = 1; m <= L && !stopped; ++m) {
      float alpha = r[0];
      for (int i = 1; i <= m; ++i) alpha += a[i - 1] * r[i];
      if (std::fabs(alpha / r[0]) < 1.0e-5f) {
        stopped = true;
        break;
      }
      float s = r[m + 1];
      for (int i = 1; i <= m; ++i) s += a[m - i] * r[i];
      const float k = -s / alpha;

      // a(j) <- a(j) + k*a(m-1-j) on the old values, pairwise; then a(m) = k.
      for (int j = 0, h = m - 1; j <= h; ++j, --h) {
        const float lo = a[j], hi = a[h];
        a[j] = lo + k * hi;
        if (h != j) a[h] = hi + k * lo;
      }
      a[m] = k;

      float e_new = 0.0f;
      for (int i = 0; i <= m; ++i) e_new -= r[i + 1] * a[i];
      if (qv::detail::explained_power_stalled(e_old, e_new)) stopped = true;
      e_old = e_new;
    }
    if (!stopped) ierror = 0;
  }

  for (int i = 0; i <= L; ++i) b[i] = -a[i];
}
