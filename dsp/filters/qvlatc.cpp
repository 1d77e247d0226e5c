// qvlatc: direct form B(z)/A(z) to reflection coefficients and ladder taps (step-down recursion).
#include <cmath>

#include <qvdsp/qv.hpp>

void qvlatc(const float* b, const float* a, int L, float* k, float* c, float* W, int& ierror) noexcept {
  ierror = 1;
  if (L < 0) return;  // no polynomial to convert
  const int rows = L + 1;
  float* A = W;              // column 1: current denominator A_i, z^0..z^-i
  float* R = W + rows;       // column 2: A_i reversed
  float* B = W + 2 * rows;   // column 3: numerator still to be expanded
  A[0] = 1.0f;
  for (int j = 1; j <= L; ++j) A[j] = a[j - 1];
  for (int j = 0; j <= L; ++j) B[j] = b[j];

  for (int i = L; i >= 1; --i) {
    for (int j = 0; j <= i; ++j) R[j] = A[i - j];
    const float ki = A[i];
    k[i - 1] = ki;
    // |k| >= 1 means a root of A(z) on or outside the unit circle; a NaN is refused too.
    if (!(std::fabs(ki) < 1.0f)) return;
    const float d = 1.0f - ki * ki;
    for (int j = 0; j <= i; ++j) A[j] = (A[j] - ki * R[j]) / d;
    const float ci = B[i];
    c[i] = ci;
    for (int j = 0; j <= i; ++j) B[j] = B[j] - ci * R[j];
  }
  c[0] = B[0];
  ierror = 0;
}
