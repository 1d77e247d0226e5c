// qvstir: table of the signed Stirling numbers of the first kind, s(i, j), i, j = 0..L.
#include <qvdsp/qv.hpp>

void qvstir(int L, float* A) noexcept {
  if (L < 0) return;
  // Indices in 64 bits: (L+1)^2 entries exceed the int range for L > 46339.
  const long long ld = static_cast<long long>(L) + 1;
  // Row frame: s(i, 0) = 0, s(i, i) = 1 (so s(0, 0) ends as 1), zero above the diagonal.
  for (long long i = 0; i <= L; ++i) {
    A[i] = 0.0f;
    A[i + ld * i] = 1.0f;
    for (long long j = i + 1; j <= L; ++j) A[i + ld * j] = 0.0f;
  }
  // Column 1: s(i, 1) = -(i-1) * s(i-1, 1).
  for (long long i = 2; i <= L; ++i)
    A[i + ld] = -static_cast<float>(i - 1) * A[(i - 1) + ld];
  // Inner columns: s(i, j) = s(i-1, j-1) - (i-1) * s(i-1, j).
  for (long long i = 3; i <= L; ++i)
    for (long long j = 2; j <= i - 1; ++j)
      A[i + ld * j] =
          A[(i - 1) + ld * (j - 1)] - static_cast<float>(i - 1) * A[(i - 1) + ld * j];
}
