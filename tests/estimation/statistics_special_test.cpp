// Error function, Walsh functions and in-place decimation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include <qvdsp/qv.hpp>

#include "support/reference.hpp"

namespace {

using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

// ---- Error function -----------------------------------------------------------------

// Against erf in long double over -5..5 in steps of 1/1024 (exact float arguments).
// The series is summed in double, so away from the origin only the final rounding
// shows: within one float ulp. Below |x| = 0.25 the term count max(2, nint(...)) is
// 2 or 3, and the first omitted term, up to x^6/42 relative at |x| = 0.19, dominates:
// up to about 10 ulp (1.2e-6 relative) there.
TEST(Erf, AgainstLongDoubleAcrossRange) {
  for (int i = -5 * 1024; i <= 5 * 1024; ++i) {
    const float x = static_cast<float>(i) / 1024.0f;
    const long double want = std::erf(static_cast<long double>(x));
    const float got = qverf(x);
    const double ulp = std::max(std::fabs(static_cast<double>(want)) * FLT_EPSILON,
                                static_cast<double>(FLT_MIN));
    const double tol = std::fabs(x) < 0.25f ? std::max(ulp, 1.2e-6 * std::fabs(static_cast<double>(want))) : ulp;
    ASSERT_LE(static_cast<double>(std::fabs(got - want)), tol)
        << "x = " << x << " got " << got << " want " << static_cast<double>(want);
  }
}

TEST(Erf, ValuesSymmetryAndClamp) {
  EXPECT_EQ(qverf(0.0f), 0.0f);
  EXPECT_NEAR(qverf(1.0f), 0.8427008f, 1e-7f);
  EXPECT_NEAR(qverf(1e-20f), static_cast<float>(2e-20L / std::sqrt(ref::pi_l())), 1e-27f);
  for (float x : {0.001f, 0.3f, 1.0f, 1.7f, 2.5f, 3.9f, 4.0f, 7.0f}) EXPECT_EQ(qverf(-x), -qverf(x)) << x;
  EXPECT_EQ(qverf(10.0f), qverf(4.0f));
  EXPECT_EQ(qverf(4.0f), 1.0f);
  EXPECT_EQ(qverf(-1e30f), -1.0f);
  EXPECT_EQ(qverf(std::numeric_limits<float>::infinity()), 1.0f);
  EXPECT_EQ(qverf(-std::numeric_limits<float>::infinity()), -1.0f);
  EXPECT_TRUE(std::isnan(qverf(std::numeric_limits<float>::quiet_NaN())));
}

// ---- Walsh functions ----------------------------------------------------------------

TEST(Walsh, FourPointTableAndTwoPoints) {
  const float want[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(qvwlsh(2, i, j), want[i][j]) << i << "," << j;
  EXPECT_EQ(qvwlsh(1, 0, 0), 1.0f);
  EXPECT_EQ(qvwlsh(1, 0, 1), 1.0f);
  EXPECT_EQ(qvwlsh(1, 1, 0), 1.0f);
  EXPECT_EQ(qvwlsh(1, 1, 1), -1.0f);
}

// Sequency order: function i changes sign exactly i times over its 2^m points; the
// functions are mutually orthogonal (and so all distinct).
TEST(Walsh, SignChangesAndOrthogonality) {
  for (int m = 1; m <= 8; ++m) {
    const int n = 1 << m;
    std::vector<std::vector<float>> w(n, std::vector<float>(n));
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) w[i][j] = qvwlsh(m, i, j);
    for (int i = 0; i < n; ++i) {
      int changes = 0;
      for (int j = 1; j < n; ++j) changes += (w[i][j] != w[i][j - 1]);
      ASSERT_EQ(changes, i) << "m " << m << " i " << i;
      ASSERT_EQ(w[i][0], 1.0f);
      for (int l = 0; l <= i; ++l) {
        int dot = 0;
        for (int j = 0; j < n; ++j) dot += static_cast<int>(w[i][j] * w[l][j]);
        ASSERT_EQ(dot, i == l ? n : 0) << "m " << m << " i " << i << " l " << l;
      }
    }
  }
}

TEST(Walsh, LargestOrderAndOutsideTheRange) {
  // m = 31: function 1 is +1 on the first half of the points and -1 on the second.
  EXPECT_EQ(qvwlsh(31, 1, (1 << 30) - 1), 1.0f);
  EXPECT_EQ(qvwlsh(31, 1, 1 << 30), -1.0f);
  EXPECT_EQ(qvwlsh(31, 0x7fffffff, 0x7fffffff), qvwlsh(31, 0x7fffffff, 0x7fffffff));
  // Outside 1 <= m <= 31, 0 <= i, j < 2^m: 0, which is no Walsh value.
  struct Case {
    int m, i, j;
  };
  for (const Case c : {Case{0, 0, 0}, Case{-1, 0, 0}, Case{32, 0, 0}, Case{2, 4, 0},
                       Case{2, 0, 4}, Case{2, -1, 0}, Case{3, 0, -1}}) {
    EXPECT_EQ(qvwlsh(c.m, c.i, c.j), 0.0f) << c.m << " " << c.i << " " << c.j;
  }
}

// ---- Decimation ---------------------------------------------------------------------

TEST(Decimate, WorkedCases) {
  struct Case {
    const char* name;
    float ratio;
    std::vector<float> x;
    int Ni;
    std::vector<float> want;
  };
  // N = 4; most rows take x = (a, b, c, d, e) = (3, -1, 4, 1.5, -9).
  const std::vector<float> x0{3, -1, 4, 1.5f, -9};
  const Case cases[] = {
      {"ratio 2", 2.0f, x0, 2, {3, 4, -9, 0, 0}},
      {"ratio 1.5", 1.5f, x0, 2, {3, -1 + 0.5f * (4 - -1), 1.5f, 0, 0}},
      {"ratio 1", 1.0f, x0, 4, {3, -1, 4, 1.5f, -9}},
      {"ratio 4 = N", 4.0f, x0, 1, {3, -9, 0, 0, 0}},
      {"ratio 3", 3.0f, x0, 1, {3, 1.5f, 0, 0, 0}},
      // Neighbours of opposite sign near the float maximum: their difference overflows a
      // float, the value halfway between them is 0 (was inf).
      {"ratio 1.5 between -3e38 and 3e38", 1.5f, {3e38f, -3e38f, 3e38f, -3e38f, 3e38f}, 2,
       {3e38f, 0, -3e38f, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly N + 1 elements, so a read of x(N+1) is caught by the address sanitizer.
    std::vector<float> x = c.x;
    int Ni = -9, ierror = -9;
    qvdecm(x.data(), 4, c.ratio, Ni, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_EQ(Ni, c.Ni);
    EXPECT_THAT(x, ElementsAreArray(c.want));
  }
}

TEST(Decimate, ErrorsLeaveDataAndCountUnchanged) {
  struct Case {
    const char* name;
    int N;
    float ratio;
  };
  for (const Case c : {Case{"ratio below 1", 4, 0.5f}, Case{"ratio above N", 2, 3.0f},
                       Case{"ratio just below 1", 4, 0.99999994f},
                       Case{"NaN ratio", 4, std::numeric_limits<float>::quiet_NaN()},
                       Case{"infinite ratio", 4, std::numeric_limits<float>::infinity()},
                       Case{"N = 0", 0, 1.0f}, Case{"N < 0", -3, 1.0f}}) {
    SCOPED_TRACE(c.name);
    std::vector<float> x{1, 2, 3, 4, 5};
    int Ni = -9, ierror = -9;
    qvdecm(x.data(), c.N, c.ratio, Ni, ierror);
    EXPECT_EQ(ierror, 1);
    EXPECT_EQ(Ni, -9);
    EXPECT_THAT(x, ElementsAreArray({1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
  }
}

// Against linear interpolation of the original record at k*ratio, computed directly in
// long double. For ratio 2.5 the running sum of positions is exact; for the others it
// drifts by about k*ratio*FLT_EPSILON per sample, which bounds the position error.
TEST(Decimate, AgainstDirectInterpolation) {
  ref::Rng rng(21);
  const int N = 200;
  const auto orig = rng.reals(N + 1);
  for (float ratio : {2.5f, 1.1f, 2.7f, 7.3f, 199.5f}) {
    SCOPED_TRACE(ratio);
    std::vector<float> x = orig;
    int Ni = -9, ierror = -9;
    qvdecm(x.data(), N, ratio, Ni, ierror);
    ASSERT_EQ(ierror, 0);
    EXPECT_EQ(Ni, static_cast<int>(static_cast<float>(N) / ratio));
    EXPECT_EQ(x[0], orig[0]);
    for (int k = 1; k <= Ni; ++k) {
      const long double pos = k * static_cast<long double>(ratio);
      const int j = static_cast<int>(pos);
      const long double want =
          j >= N ? orig[N] : orig[j] + (pos - j) * (static_cast<long double>(orig[j + 1]) - orig[j]);
      // Samples lie in [-1, 1], so the slope between samples is at most 2.
      const double tol = 4 * FLT_EPSILON + 2.0 * k * static_cast<double>(pos) * FLT_EPSILON;
      ASSERT_NEAR(x[k], static_cast<double>(want), tol) << "k " << k;
    }
    for (int k = Ni + 1; k <= N; ++k) ASSERT_EQ(x[k], 0.0f) << "k " << k;
  }
}

// Long records with step sizes whose running sum rounds: every position read stays in
// x(0..N) (the address sanitizer watches the exact-size array) and the output is finite.
TEST(Decimate, RunningSumStaysInsideTheRecord) {
  for (int N : {1000, 20000, 100000})
    for (float ratio : {1.0000001f, 1.1f, 1.3f, 1.7f, 3.3f}) {
      SCOPED_TRACE(testing::Message() << "N " << N << " ratio " << ratio);
      std::vector<float> x(N + 1);
      for (int k = 0; k <= N; ++k) x[k] = static_cast<float>(k % 17) - 8.0f;
      int Ni = -9, ierror = -9;
      qvdecm(x.data(), N, ratio, Ni, ierror);
      ASSERT_EQ(ierror, 0);
      ASSERT_LE(Ni, N);
      for (int k = 0; k <= Ni; ++k) ASSERT_TRUE(std::isfinite(x[k]) && std::fabs(x[k]) <= 8.0f);
    }
}

}  // namespace
