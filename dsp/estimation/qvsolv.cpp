// qvsolv: Gaussian elimination without row exchanges.
#include <qvdsp/qv.hpp>

#include <cmath>

void qvsolv(float* A, float* c, int L, float* b, int& ierror) noexcept {
  ierror = 1;
  if (L <= 0) return;

  // L is the highest index, so A holds (L+1)^2 entries by columns: with L = 2, at(1, 2) is A[7].
  const long long ld = static_cast<long long>(L) + 1;
  auto at = [&](int i, int j) -> float& { return A[i + ld * j]; };

  for (int i = 0; i <= L; ++i) b[i] = 0.0f;

  ierror = 2;
  for (int i = 0; i <= L; ++i) {
    const float p = at(i, i);
    // On this return b is still all zero, but A and c keep the steps already done.
    if (std::fabs(p) < 1.0e-10f) return;
    c[i] = c[i] / p;
    for (int j = i; j <= L; ++j) at(i, j) = at(i, j) / p;
    for (int k = i + 1; k <= L; ++k) {
      // Copied first because the j = i pass overwrites at(k, i).
      const float f = at(k, i);
      c[k] = c[k] - f * c[i];
      for (int j = i; j <= L; ++j) at(k, j) = at(k, j) - f * at(i, j);
    }
  }

  // Row i now has a unit diagonal, so no division is needed.
  for (int i = L; i >= 0; --i) {
    float s = c[i];
    for (int j = i + 1; j <= L; ++j) s -= at(i, j) * b[j];
    b[i] = s;
  }
  ierror = 0;
}
