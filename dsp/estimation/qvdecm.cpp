// qvdecm: in-place resampling of x(0..N) at a step of ratio >= 1 input samples per
// output sample, by linear interpolation.
#include <qvdsp/qv.hpp>

#include <cmath>

void qvdecm(float* x, int N, float ratio, int& Ni, int& ierror) noexcept {
  ierror = 1;
  // Written so that a NaN ratio fails too.
  if (!(ratio >= 1.0f) || static_cast<float>(N) < ratio) return;

  const float fn = static_cast<float>(N);
  const float q = fn / ratio;
  Ni = (q >= fn) ? N : static_cast<int>(q);

  // t is a running sum of ratio. Output k is never behind input k (ratio >= 1), so
  // only samples not yet overwritten are read; j is kept within x(0..N) and x(j+1) is
  // read only when the position lies strictly between two samples.
  float t = ratio;
  for (int k = 1; k <= N; ++k) {
    if (k <= Ni) {
      int j = (t >= fn) ? N : static_cast<int>(t);
      const float frac = t - static_cast<float>(j);
      if (frac > 0.0f && j < N) {
        float v = x[j] + frac * (x[j + 1] - x[j]);
        // Between samples of opposite sign near the float maximum the difference overflows
        // a float while the interpolated value does not: formed again in double then.
        if (!std::isfinite(v)) v = static_cast<float>(x[j] + frac * (static_cast<double>(x[j + 1]) - x[j]));
        x[k] = v;
      } else {
        x[k] = x[j];
      }
    } else {
      x[k] = 0.0f;
    }
    t = t + ratio;
  }
  ierror = 0;
}
