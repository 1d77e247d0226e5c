// qvorth: least-squares coefficients of a uniformly sampled record in the Gram
// polynomials of the sample index.
#include <qvdsp/qv.hpp>

void qvorth(const float* x, int N, int L, float* c, float* A, int& ierror) noexcept {
  // All-tests checks: the last failing test decides.
  ierror = 0;
  if (N <= 0 || L <= 0) ierror = 1;
  if (N < L || (N == L && L >= 1)) ierror = 2;
  if (ierror != 0) return;

  qvgram(N, L, A);
  const int ld = L + 1;
  for (int i = 0; i <= L; ++i) {
    float sxg = 0.0f;
    float sgg = 0.0f;
    for (int k = 0; k < N; ++k) {
      // G_i(k) = sum_j g(i, j) * k^(j); the falling factorial k^(j) is built by the
      // same products, in the same order, as qvperm(k, j), and is 0 for j > k.
      float g = 0.0f;
      float ff = 1.0f;
      for (int j = 0; j <= i; ++j) {
        g += A[i + ld * j] * ff;
        ff *= static_cast<float>(k - j);
      }
      sxg += x[k] * g;
      sgg += g * g;
    }
    // G_i(0) = 1, so sgg >= 1.
    c[i] = sxg / sgg;
  }
}
