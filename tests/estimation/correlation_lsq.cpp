// qvnorm (normal equations of a polynomial fit) and qvsolv (elimination without pivoting).
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <qvdsp/qv.hpp>

#include <cmath>
#include <utility>
#include <vector>

#include "support/reference.hpp"

namespace {

using ::testing::FloatNear;
using ::testing::Pointwise;

// Long-double Gaussian elimination with partial pivoting; A by columns, order n.
std::vector<long double> solve_ld(const std::vector<float>& Af, const std::vector<float>& cf, int n) {
  std::vector<long double> A(Af.begin(), Af.end()), c(cf.begin(), cf.end());
  auto at = [&](int i, int j) -> long double& { return A[i + n * j]; };
  for (int i = 0; i < n; ++i) {
    int p = i;
    for (int k = i + 1; k < n; ++k)
      if (std::fabs(at(k, i)) > std::fabs(at(p, i))) p = k;
    for (int j = 0; j < n; ++j) std::swap(at(i, j), at(p, j));
    std::swap(c[i], c[p]);
    for (int k = i + 1; k < n; ++k) {
      const long double f = at(k, i) / at(i, i);
      for (int j = i; j < n; ++j) at(k, j) -= f * at(i, j);
      c[k] -= f * c[i];
    }
  }
  std::vector<long double> b(n);
  for (int i = n - 1; i >= 0; --i) {
    long double s = c[i];
    for (int j = i + 1; j < n; ++j) s -= at(i, j) * b[j];
    b[i] = s / at(i, i);
  }
  return b;
}

// TOUR2 option 41: the parabola (u-2)^2 through (1,1), (2,0), (3,1).
TEST(Qvnorm, ParabolaThroughThreePoints) {
  const float x[] = {1, 2, 3}, y[] = {1, 0, 1};
  std::vector<float> A(9, -1.0f), c(3, -1.0f), b(3, -1.0f);
  int e = -1;
  qvnorm(x, y, 3, 2, A.data(), c.data(), e);
  ASSERT_EQ(e, 0);
  // Column-stored Hankel matrix [[3, 6, 14], [6, 14, 36], [14, 36, 98]].
  EXPECT_EQ(A, (std::vector<float>{3, 6, 14, 6, 14, 36, 14, 36, 98}));
  EXPECT_EQ(c, (std::vector<float>{2, 4, 10}));
  qvsolv(A.data(), c.data(), 2, b.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_THAT(b, Pointwise(FloatNear(1e-4f), std::vector<float>{4, -4, 1}));
  // A is left unit upper-triangular.
  EXPECT_FLOAT_EQ(A[0], 1.0f);
  EXPECT_FLOAT_EQ(A[4], 1.0f);
  EXPECT_FLOAT_EQ(A[8], 1.0f);
  EXPECT_NEAR(A[1], 0.0f, 1e-5f);
  EXPECT_NEAR(A[2], 0.0f, 1e-5f);
  EXPECT_NEAR(A[5], 0.0f, 1e-5f);
}

// Power sums against long-double sums, negative abscissae included (odd powers keep sign).
TEST(Qvnorm, PowerSumsMatchDirectSums) {
  ref::Rng g(4);
  const int N = 12, L = 4;
  const auto x = g.reals(N, -1.5f, 1.5f), y = g.reals(N);
  std::vector<float> A((L + 1) * (L + 1)), c(L + 1);
  int e = -1;
  qvnorm(x.data(), y.data(), N, L, A.data(), c.data(), e);
  ASSERT_EQ(e, 0);
  for (int i = 0; i <= L; ++i) {
    long double ci = 0;
    for (int k = 0; k < N; ++k) ci += y[k] * std::pow(static_cast<long double>(x[k]), i);
    EXPECT_NEAR(c[i], ci, 1e-5 * (1 + std::fabs(ci))) << "c " << i;
    for (int j = 0; j <= L; ++j) {
      long double s = 0;
      for (int k = 0; k < N; ++k) s += std::pow(static_cast<long double>(x[k]), i + j);
      EXPECT_NEAR(A[i + (L + 1) * j], s, 1e-5 * (1 + std::fabs(s))) << i << "," << j;
    }
  }
}

// All-tests order: the degree test runs second, so it wins; A and c untouched.
TEST(Qvnorm, ErrorCodes) {
  struct Case { int N, L, code; };
  const Case cases[] = {{0, 1, 2}, {0, 0, 2}, {-2, 1, 2}, {3, 0, 2}, {3, 4, 2},
                        {3, 3, 0}, {1, 1, 0}};
  const float x[] = {1, 2, 3, 4}, y[] = {1, 1, 1, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE("N=" + std::to_string(c.N) + " L=" + std::to_string(c.L));
    std::vector<float> A(25, 42.0f), cv(5, 42.0f);
    int e = -1;
    qvnorm(x, y, c.N, c.L, A.data(), cv.data(), e);
    EXPECT_EQ(e, c.code);
    if (c.code != 0) {
      EXPECT_EQ(A, std::vector<float>(25, 42.0f));
      EXPECT_EQ(cv, std::vector<float>(5, 42.0f));
    }
  }
  // N <= 0 with a valid degree cannot occur (L <= N), so code 1 is always overwritten:
  // the smallest N with a valid L is 1.
}

// Random well-conditioned (diagonally dominant) systems against a pivoted long-double solve.
TEST(Qvsolv, RandomSystemsMatchLongDoubleSolve) {
  ref::Rng g(8);
  for (int L = 1; L <= 8; ++L) {
    SCOPED_TRACE("L=" + std::to_string(L));
    const int n = L + 1;
    std::vector<float> A(n * n), c(n), b(n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) A[i + n * j] = g.uniform() + (i == j ? (g.uniform() > 0 ? n : -n) : 0);
    c = g.reals(n);
    const auto want = solve_ld(A, c, n);
    int e = -1;
    qvsolv(A.data(), c.data(), L, b.data(), e);
    ASSERT_EQ(e, 0);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], want[i], 1e-5 * (1 + std::fabs(want[i]))) << i;
  }
}

TEST(Qvsolv, RefusesOneUnknownAndZeroPivots) {
  {
    std::vector<float> A = {5}, c = {1}, b = {7};
    int e = -1;
    qvsolv(A.data(), c.data(), 0, b.data(), e);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(A[0], 5.0f);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(b[0], 7.0f);
  }
  {
    // Regular, but no row exchanges: the leading zero pivot is refused.
    std::vector<float> A = {0, 1, 1, 0}, c = {1, 2}, b = {7, 7};
    int e = -1;
    qvsolv(A.data(), c.data(), 1, b.data(), e);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(b, (std::vector<float>{0, 0}));
  }
  {
    // Singular: the second pivot vanishes after row 0 was reduced.
    std::vector<float> A = {2, 4, 4, 8}, c = {2, 3}, b = {7, 7};
    int e = -1;
    qvsolv(A.data(), c.data(), 1, b.data(), e);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(b, (std::vector<float>{0, 0}));
    EXPECT_EQ(A[0], 1.0f);  // row 0 divided by its pivot
    EXPECT_EQ(A[2], 2.0f);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[1], -1.0f);  // 3 - 4*1
  }
}

}  // namespace
