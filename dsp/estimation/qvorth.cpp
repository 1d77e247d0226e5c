// qvorth: least-squares coefficients of a uniformly sampled record in the Gram
// polynomials of the sample index.
#include <qvdsp/qv.hpp>

#include <cfloat>
#include <cmath>

void qvorth(const float* x, int N, int L, float* c, float* A, int& ierror) noexcept {
  // All-tests checks: the last failing test decides.
  ierror = 0;
  if (N <= 0 || L <= 0) ierror = 1;
  if (N < L || (N == L && L >= 1)) ierror = 2;
  if (ierror != 0) return;

  qvgram(N, L, A);
  const long long ld = static_cast<long long>(L) + 1;
  // Every entry g(i, j), j <= i < N, is nonzero. One that overflowed to infinity or fell
  // below the normal floats (rounded to 0 or to a few bits) gives no usable polynomial.
  ierror = 4;
  for (long long i = 1; i <= L; ++i)
    for (long long j = 1; j <= i; ++j)
      if (!(std::fabs(A[i + ld * j]) >= FLT_MIN && std::fabs(A[i + ld * j]) <= FLT_MAX)) return;

  // g(i, j)/g(i, j-1) = -(i-j+1)(i+j) / (j^2 (N-j)), in double.
  auto ratio = [N](long long i, long long j) {
    const double num = static_cast<double>(i - j + 1) * static_cast<double>(i + j);
    const double den = static_cast<double>(j) * static_cast<double>(j) *
                       (static_cast<double>(N) - static_cast<double>(j));
    return -(num / den);
  };
  // The ratios of one degree are formed once, not for every k, in a buffer for degrees
  // up to 64. No higher degree gets here: g(i, i) = C(2i, i)/(N-1)^(i) with N > i is at
  // most C(2i, i)/i!, below the normal floats from degree 53 on, and was refused above.
  constexpr long long kMaxDegree = 64;
  if (L > kMaxDegree) return;
  double q[kMaxDegree + 1];

  for (long long i = 0; i <= L; ++i) {
    for (long long j = 1; j <= i; ++j) q[j] = ratio(i, j);
    float sxg = 0.0f;
    float sgg = 0.0f;
    for (int k = 0; k < N; ++k) {
      // G_i(k) = sum_j g(i, j) * k^(j), k^(j) the falling factorial, 0 for j > k. Each
      // term is formed in double from the one before, t_j = t_(j-1) * (k-j+1) times the
      // ratio g(i, j)/g(i, j-1) that qvgram uses: the table's entries rounded to floats
      // would cost the terms (up to 1e12 at degree 18) all their accuracy in the sum,
      // and k^(j) alone passes the float maximum from degree 13 at 1000 points.
      double g = 1.0;
      double t = 1.0;
      for (long long j = 1; j <= i && j <= k; ++j) {
        t = t * q[j] * static_cast<double>(k - j + 1);
        g += t;
      }
      const float gk = static_cast<float>(g);
      sxg += x[k] * gk;
      sgg += gk * gk;
    }
    // G_i(0) = 1, so sgg >= 1; sums that overflowed leave no coefficient.
    c[i] = sxg / sgg;
    if (!std::isfinite(c[i]) || !std::isfinite(sgg)) return;
  }
  ierror = 0;
}
