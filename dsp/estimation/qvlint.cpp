// qvlint: linear interpolation in place at a step below one input sample.
#include <qvdsp/qv.hpp>

#include <cfloat>
#include <climits>

// Ni truncates the float quotient K/ratio: kept in a wider register it can fall just below
// an integer it equals in float (10/0.2f is 50 in float, 49.99999925 wider).
static_assert(FLT_EVAL_METHOD == 0, "float expressions must be evaluated in float");

void qvlint(float* x, int N, int K, float ratio, int& Ni, int& ierror) noexcept {
  ierror = 1;
  if (!(ratio > 0.0f && ratio < 1.0f)) return;  // NaN refused as well

  ierror = 2;
  // Ni = trunc(K/ratio), saturated where the quotient leaves the int range. A quotient
  // of 2^31 or more is more output samples than any array of N+1 can hold, N = INT_MAX
  // included, where the saturated Ni alone would pass the test.
  const float q = static_cast<float>(K) / ratio;
  if (q >= 2147483648.0f) {
    Ni = INT_MAX;
    return;
  }
  if (q <= -2147483648.0f)
    Ni = INT_MIN;
  else
    Ni = static_cast<int>(q);
  if (Ni > N) return;

  // Downward, so every sample read is still an input sample. t steps down from N*ratio.
  // j is kept inside x(0..N-1) so that rounding in t can never read outside the array.
  float t = static_cast<float>(N) * ratio;
  for (int i = N; i >= 1; --i) {
    if (i <= Ni) {
      int j = static_cast<int>(t);
      if (j < 0) j = 0;
      if (j > N - 1) j = N - 1;
      const float f = t - static_cast<float>(j);
      // At a node (f = 0) the sample beyond it, possibly past the input, is not read.
      // In double: between samples of opposite sign near the float maximum the difference
      // x(j+1) - x(j) overflows a float while the interpolated value does not.
      x[i] = (f == 0.0f) ? x[j]
                         : static_cast<float>(x[j] + f * (static_cast<double>(x[j + 1]) - x[j]));
    } else {
      x[i] = 0.0f;
    }
    t = t - ratio;
  }
  ierror = 0;
}
