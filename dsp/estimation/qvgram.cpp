// qvgram: coefficient table of the Gram (discrete orthogonal) polynomials on N points.
#include <qvdsp/qv.hpp>

#include <cfloat>

void qvgram(int N, int L, float* A) noexcept {
  if (L < 0) return;
  // Sizes and indices in 64 bits: (L+1)^2 entries exceed the int range for L > 46339.
  const long long ld = static_cast<long long>(L) + 1;
  for (long long i = 0; i <= L; ++i) {
    A[i] = 1.0f;
    for (long long j = i + 1; j <= L; ++j) A[i + ld * j] = 0.0f;
  }
  for (long long i = 1; i <= L; ++i) {
    // g(i, j) = (-1)^j * i^(j) * (i+j)^(j) / ((j!)^2 * (N-1)^(j)), built in double as the
    // running ratio g(i, j) = -g(i, j-1) * (i-j+1)(i+j) / (j^2 (N-j)). The factorials
    // themselves overflow a float from degree 18 at 100 points; their ratio does not.
    double g = 1.0;
    for (long long j = 1; j <= i; ++j) {
      // (N-1)^(j) vanishes for j >= N: no polynomial of that degree exists on N points,
      // and the entry is set to 0 rather than to an infinity.
      if (j >= N) {
        A[i + ld * j] = 0.0f;
        continue;
      }
      const double num = static_cast<double>(i - j + 1) * static_cast<double>(i + j);
      const double den = static_cast<double>(j) * static_cast<double>(j) *
                         (static_cast<double>(N) - static_cast<double>(j));
      g = -g * (num / den);
      // Beyond the float range the entry is an infinity of the right sign (qvorth
      // reports it); g itself stays finite in double.
      A[i + ld * j] = g > FLT_MAX ? HUGE_VALF : g < -FLT_MAX ? -HUGE_VALF : static_cast<float>(g);
    }
  }
}
