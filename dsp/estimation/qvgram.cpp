// qvgram: coefficient table of the Gram (discrete orthogonal) polynomials on N points.
#include <qvdsp/qv.hpp>

void qvgram(int N, int L, float* A) noexcept {
  if (L < 0) return;
  const int ld = L + 1;
  for (int i = 0; i <= L; ++i) {
    A[i] = 1.0f;
    for (int j = i + 1; j <= L; ++j) A[i + ld * j] = 0.0f;
  }
  for (int i = 1; i <= L; ++i) {
    for (int j = 1; j <= i; ++j) {
      // g(i, j) = (-1)^j * i^(j) * (i+j)^(j) / ((j!)^2 * (N-1)^(j)).
      const float jfact = qvperm(j, j);
      const float den = jfact * jfact * qvperm(N - 1, j);
      const float num = qvperm(i, j) * qvperm(i + j, j);
      // (N-1)^(j) vanishes for j >= N: no polynomial of that degree exists on N
      // points, and the entry is set to 0 rather than to an infinity.
      const float g = (den != 0.0f) ? num / den : 0.0f;
      A[i + ld * j] = (j % 2 == 0) ? g : -g;
    }
  }
}
