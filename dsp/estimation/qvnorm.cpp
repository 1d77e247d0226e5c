// qvnorm: normal equations of the least-squares polynomial fit.
#include <qvdsp/qv.hpp>

namespace {

// u^p for p >= 1 by repeated squaring, in float.
float ipow(float u, int p) noexcept {
  float r = 1.0f;
  float s = u;
  while (p > 0) {
    if (p & 1) r *= s;
    p >>= 1;
    if (p > 0) s *= s;
  }
  return r;
}

}  // namespace

void qvnorm(const float* x, const float* y, int N, int L, float* A, float* c, int& ierror) noexcept {
  ierror = 0;
  if (N <= 0) ierror = 1;
  if (L <= 0 || L > N) ierror = 2;
  if (ierror != 0) return;

  const long long ld = static_cast<long long>(L) + 1;  // leading dimension of A
  auto at = [&](int i, int j) -> float& { return A[i + ld * j]; };

  // The Hankel matrix has only 2L distinct power sums besides N: the first row (orders
  // 1..L) and the last column (orders L+1..2L), formed with c(1..L) in one pass per j.
  for (int j = 1; j <= L; ++j) {
    float s_lo = 0.0f, s_hi = 0.0f, s_c = 0.0f;
    for (int k = 0; k < N; ++k) {
      const float pj = ipow(x[k], j);
      s_lo += pj;
      s_hi += ipow(x[k], L + j);
      s_c += y[k] * pj;
    }
    at(0, j) = s_lo;
    at(j, L) = s_hi;
    c[j] = s_c;
  }
  at(0, 0) = static_cast<float>(N);
  float s0 = 0.0f;
  for (int k = 0; k < N; ++k) s0 += y[k];
  c[0] = s0;

  // Fill the rest by shifting along the anti-diagonals, row by row.
  for (int i = 1; i <= L; ++i)
    for (int j = 0; j <= L - 1; ++j) at(i, j) = at(i - 1, j + 1);
}
