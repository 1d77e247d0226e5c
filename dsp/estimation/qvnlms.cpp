// qvnlms: normalised-LMS adaptive FIR filter, sample by sample, in place.
#include <qvdsp/qv.hpp>

#include <cmath>

void qvnlms(float* x, int N, const float* d, float* b, int L, float mu, float& sig, float alfa,
            float* px, int& ierror) noexcept {
  // All tests run; the last failing one decides. NaN arguments fail their range test.
  ierror = 0;
  if (L < 0) ierror = 1;
  if (!(mu > 0.0f && mu < 1.0f)) ierror = 2;
  if (!(sig > 0.0f)) ierror = 3;
  if (!(alfa >= 0.0f && alfa < 1.0f)) ierror = 4;
  if (ierror != 0) return;

  ierror = 5;
  const float weights = static_cast<float>(L) + 1.0f;  // L+1 without integer overflow
  for (int k = 0; k < N; ++k) {
    px[0] = x[k];
    x[k] = 0.0f;
    for (int i = 0; i <= L; ++i) x[k] += b[i] * px[i];
    const float y = x[k];
    if (std::fabs(y) > 1.0e10f) return;

    const float e = d[k] - y;
    sig = (1.0f - alfa) * sig + alfa * (px[0] * px[0]);
    const float g = 2.0f * mu / (weights * sig);
    // Over a long silent stretch sig decays until (L+1)*sig underflows and g becomes
    // infinite; the inputs in the filter are then all zero and the update carries no
    // information, so the weights are kept rather than turned into NaN.
    if (std::isfinite(g)) {
      const float ge = g * e;
      for (int i = 0; i <= L; ++i) b[i] = b[i] + ge * px[i];
    }
    for (int i = L; i >= 1; --i) px[i] = px[i - 1];
  }
  ierror = 0;
}
