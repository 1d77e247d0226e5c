// qvpoly: least-squares polynomial of degree L through a record sampled at t = k*T,
// by the Gram-polynomial expansion of qvorth converted to powers of t.
#include <qvdsp/qv.hpp>

#include <cmath>

void qvpoly(float T, const float* x, int N, int L, float* b, float* c, float* A,
            int& ierror) noexcept {
  qvorth(x, N, L, c, A, ierror);
  if (T <= 0.0f) ierror = 3;
  if (ierror != 0) return;

  const long long ld = static_cast<long long>(L) + 1;
  // Coefficients of the falling factorials k^(i): b(i) = sum_{j>=i} g(j, i) * c(j).
  for (long long i = 0; i <= L; ++i) {
    float s = 0.0f;
    for (long long j = i; j <= L; ++j) s += A[j + ld * i] * c[j];
    b[i] = s;
  }
  // k^(j) = sum_i s(j, i) * k^i, and k = t/T. In place and upward: b(j) for j >= i
  // still hold falling-factorial coefficients when row i reads them.
  qvstir(L, A);
  float Ti = 1.0f;
  for (long long i = 0; i <= L; ++i) {
    float s = 0.0f;
    for (long long j = i; j <= L; ++j) s += A[j + ld * i] * b[j];
    b[i] = s / Ti;
    Ti *= T;
  }
  // The Stirling numbers pass the float maximum from degree 34, and T^i can overflow or
  // vanish: a coefficient that is not a float is reported, not returned as success.
  ierror = 4;
  for (long long i = 0; i <= L; ++i)
    if (!std::isfinite(b[i])) return;
  ierror = 0;
}
