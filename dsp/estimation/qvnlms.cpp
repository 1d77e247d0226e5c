// qvnlms: normalised-LMS adaptive FIR filter, sample by sample, in place.
#include <qvdsp/qv.hpp>

#include <cfloat>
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
    // The largest weight and input magnitudes ride along: they show most steps to be far
    // from the float range without a second pass over the weights.
    float bmax = 0.0f, pmax = 0.0f;
    for (int i = 0; i <= L; ++i) {
      x[k] += b[i] * px[i];
      const float bi = std::fabs(b[i]), pi = std::fabs(px[i]);
      bmax = bi > bmax ? bi : bmax;
      pmax = pi > pmax ? pi : pmax;
    }
    const float y = x[k];
    // Products that overflow with opposite signs sum to NaN: that output is out of range too.
    if (!(std::fabs(y) <= 1.0e10f)) return;

    const float e = d[k] - y;
    // The estimate stays a positive float: over a long silent stretch the decay would
    // round it to 0 (and the next call would refuse it), and an input beyond 1.8e19
    // would square to infinity, stop the adaptation for good, or with alfa = 0 turn sig
    // into 0*inf = NaN.
    float p2 = px[0] * px[0];
    if (p2 > FLT_MAX) p2 = FLT_MAX;
    sig = (1.0f - alfa) * sig + alfa * p2;
    if (sig == 0.0f) sig = FLT_TRUE_MIN;
    if (sig > FLT_MAX) sig = FLT_MAX;
    const float g = 2.0f * mu / (weights * sig);
    // Over a long silent stretch (L+1)*sig underflows and g becomes infinite, or g stays
    // just finite and g*e overflows; the inputs in the filter are then all but zero and
    // the update carries no information. A step that would take any weight out of the
    // floats is likewise no update. Such a sample keeps its weights rather than turn
    // them into infinities and NaN.
    const float ge = g * e;
    bool finite = std::isfinite(ge);
    // |b(i) + ge*px(i)| <= bmax + |ge|*pmax: only near the float maximum is each sum
    // tested. (A NaN weight or input would have made y NaN, which stopped above.)
    const bool safe = finite && bmax <= 0.25f * FLT_MAX && std::fabs(ge) * pmax <= 0.25f * FLT_MAX;
    for (int i = 0; !safe && finite && i <= L; ++i) finite = std::isfinite(b[i] + ge * px[i]);
    if (finite) {
      for (int i = 0; i <= L; ++i) b[i] = b[i] + ge * px[i];
    }
    for (int i = L; i >= 1; --i) px[i] = px[i - 1];
  }
  ierror = 0;
}
