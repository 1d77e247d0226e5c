// qvlevs and qvdurb: Toeplitz solutions, the stopping rule, the TOUR2 figures.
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

const long double kPi = ref::pi_l();

// Solves R*b = rhs for the symmetric Toeplitz R(i, j) = r(|i-j|), i, j < n, in long
// double by pivoted elimination.
std::vector<long double> toeplitz_solve(const std::vector<float>& r, const std::vector<float>& rhs, int n) {
  std::vector<long double> A(n * n), c(rhs.begin(), rhs.begin() + n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) A[i * n + j] = r[std::abs(i - j)];
  for (int i = 0; i < n; ++i) {
    int p = i;
    for (int k = i + 1; k < n; ++k)
      if (std::fabs(A[k * n + i]) > std::fabs(A[p * n + i])) p = k;
    for (int j = 0; j < n; ++j) std::swap(A[i * n + j], A[p * n + j]);
    std::swap(c[i], c[p]);
    for (int k = i + 1; k < n; ++k) {
      const long double f = A[k * n + i] / A[i * n + i];
      for (int j = i; j < n; ++j) A[k * n + j] -= f * A[i * n + j];
      c[k] -= f * c[i];
    }
  }
  std::vector<long double> b(n);
  for (int i = n - 1; i >= 0; --i) {
    long double s = c[i];
    for (int j = i + 1; j < n; ++j) s -= A[i * n + j] * b[j];
    b[i] = s / A[i * n + i];
  }
  return b;
}

// Autocorrelation lags 0..lags-1 of a random record: a positive definite Toeplitz row.
std::vector<float> random_autocorrelation(ref::Rng& g, int lags) {
  const auto s = g.reals(64);
  std::vector<float> r(lags);
  for (int m = 0; m < lags; ++m) {
    long double acc = 0;
    for (int i = 0; i + m < 64; ++i) acc += static_cast<long double>(s[i]) * s[i + m];
    r[m] = static_cast<float>(acc / 64);
  }
  return r;
}

bool all_finite(const std::vector<float>& v) {
  for (float e : v)
    if (!std::isfinite(e)) return false;
  return true;
}

TEST(Qvlevs, MatchesDirectToeplitzSolve) {
  ref::Rng g(31);
  for (int L = 1; L <= 6; ++L) {
    SCOPED_TRACE("L=" + std::to_string(L));
    const auto r = random_autocorrelation(g, L + 1);
    const auto c = g.reals(L + 1);
    std::vector<float> b(L + 1, 9.0f), a(L + 1, 9.0f);
    int e = -1;
    qvlevs(r.data(), c.data(), L, b.data(), a.data(), e);
    ASSERT_EQ(e, 0);
    const auto want = toeplitz_solve(r, c, L + 1);
    for (int i = 0; i <= L; ++i) EXPECT_NEAR(b[i], want[i], 1e-4 * (1 + std::fabs(want[i]))) << i;
    // a is the order-L forward predictor: R(0..L-1) a = r(1..L), and a(L) = 0.
    const std::vector<float> rhs(r.begin() + 1, r.end());
    const auto pred = toeplitz_solve(r, rhs, L);
    for (int i = 0; i < L; ++i) EXPECT_NEAR(a[i], pred[i], 1e-4 * (1 + std::fabs(pred[i]))) << i;
    EXPECT_EQ(a[L], 0.0f);
  }
}

TEST(Qvdurb, MatchesDirectToeplitzSolve) {
  ref::Rng g(32);
  for (int L = 0; L <= 6; ++L) {
    SCOPED_TRACE("L=" + std::to_string(L));
    const auto r = random_autocorrelation(g, L + 2);
    std::vector<float> b(L + 1, 9.0f);
    int e = -1;
    qvdurb(r.data(), L, b.data(), e);
    ASSERT_EQ(e, 0);
    // Predictor x(k) ~ sum b(i) x(k-1-i): R(0..L) b = r(1..L+1).
    const std::vector<float> rhs(r.begin() + 1, r.end());
    const auto want = toeplitz_solve(r, rhs, L + 1);
    for (int i = 0; i <= L; ++i) EXPECT_NEAR(b[i], want[i], 1e-4 * (1 + std::fabs(want[i]))) << i;
  }
}

TEST(LevinsonDurbin, OrderZero) {
  const float r[] = {2, 0.5f}, c[] = {3};
  float b = 0, a = 9;
  int e = -1;
  qvlevs(r, c, 0, &b, &a, e);
  EXPECT_EQ(e, 0);
  EXPECT_FLOAT_EQ(b, 1.5f);
  EXPECT_EQ(a, 0.0f);
  qvdurb(r, 0, &b, e);
  EXPECT_EQ(e, 0);
  EXPECT_FLOAT_EQ(b, 0.25f);
}

// Codes 1 and 2 (2 wins) and the state on return: qvlevs touches nothing, qvdurb has
// already zeroed b when L >= 0.
TEST(LevinsonDurbin, ArgumentErrors) {
  struct Case { const char* name; float r0; int L, code; };
  const Case cases[] = {{"L < 0", 1.0f, -1, 1}, {"r(0) = 0", 0.0f, 2, 2},
                        {"|r(0)| just below 1e-10", 9.9e-11f, 2, 2},
                        {"both: 2 wins", 0.0f, -1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float r[] = {c.r0, 0.5f, 0.2f, 0.1f}, cv[] = {1, 1, 1};
    std::vector<float> b(3, 9.0f), a(3, 9.0f);
    int e = -1;
    qvlevs(r, cv, c.L, b.data(), a.data(), e);
    EXPECT_EQ(e, c.code);
    EXPECT_EQ(b, std::vector<float>(3, 9.0f));
    EXPECT_EQ(a, std::vector<float>(3, 9.0f));
    qvdurb(r, c.L, b.data(), e);
    EXPECT_EQ(e, c.code);
    EXPECT_EQ(b, c.L >= 0 ? std::vector<float>(3, 0.0f) : std::vector<float>(3, 9.0f));
  }
}

// The explained-power stopping rule: an exact fit at a lower order returns code 3 with
// that order's coefficients and zeros above.
TEST(LevinsonDurbin, StopWhenExplainedPowerStopsGrowing) {
  {
    // First-order autoregressive data: order 2 adds nothing.
    const float r[] = {1, 0.5f, 0.25f, 0.125f};
    std::vector<float> b(3, 9.0f);
    int e = -1;
    qvdurb(r, 2, b.data(), e);
    EXPECT_EQ(e, 3);
    EXPECT_THAT(b, Pointwise(FloatNear(1e-6f), std::vector<float>{0.5f, 0, 0}));
  }
  {
    // c = r: b = (1, 0, ...) already at order 0.
    const float r[] = {2, 0.7f, -0.3f, 0.1f};
    std::vector<float> b(4, 9.0f), a(4, 9.0f);
    int e = -1;
    qvlevs(r, r, 3, b.data(), a.data(), e);
    EXPECT_EQ(e, 3);
    EXPECT_THAT(b, Pointwise(FloatNear(1e-6f), std::vector<float>{1, 0, 0, 0}));
  }
}

// The vanishing-error-power tolerance is the 32-bit real 1.0e-5 (9.99999975e-6). These r
// give alpha = 1 - k*q = 9.9999999e-6 after order 1: not below that tolerance, so the
// nearly singular system is solved (code 0), not cut off at order 0 as comparing with
// the 64-bit 1e-5 would do.
TEST(Qvlevs, ErrorPowerToleranceIsTheSinglePrecisionConstant) {
  const std::vector<float> r = {0x1.00b1eap+0f, 0x1.00b196p+0f}, c = {1, -1};
  std::vector<float> b(2), a(2);
  int e = -1;
  qvlevs(r.data(), c.data(), 1, b.data(), a.data(), e);
  EXPECT_EQ(e, 0);
  // cond(R) is about 2e5, and k is rounded to float before alpha = 1 - k*q is formed:
  // agreement with the exact solution (about 2e5 in magnitude) to 1 %.
  const auto want = toeplitz_solve(r, c, 2);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(b[i], want[i], 0.01 * std::fabs(want[i])) << i;
}

// Apart from q, p and alpha, qvlevs works in single precision: the products summed into
// p are 32-bit. With r = (1, x), c = (x, x*x rounded to float), c(1) is exactly the order-0
// prediction r(1)*b(0) as formed in float, so order 1 adds nothing: b(1) = 0 exactly and
// code 3 (a product formed in double would leave the rounding residue of x*x in b(1)).
TEST(Qvlevs, ProductsAreSinglePrecision) {
  const float x = 1.0f / 3.0f;
  const float xx = x * x;
  ASSERT_NE(static_cast<double>(xx), static_cast<double>(x) * x);  // x*x is inexact in float
  const std::vector<float> r = {1, x}, c = {x, xx};
  std::vector<float> b(2, 9.0f), a(2, 9.0f);
  int e = -1;
  qvlevs(r.data(), c.data(), 1, b.data(), a.data(), e);
  EXPECT_EQ(e, 3);
  EXPECT_EQ(b, (std::vector<float>{x, 0.0f}));
}

// Singular data (the error power vanishes) and indefinite data (|r(1)| > r(0)) stop with
// code 3 and finite coefficients that still solve the system they completed.
TEST(LevinsonDurbin, SingularAndIndefiniteDataStopWithoutNaN) {
  {
    const float r[] = {1, 1, 1, 1}, c[] = {1, 2, 3};
    std::vector<float> b(3), a(3);
    int e = -1;
    qvlevs(r, c, 2, b.data(), a.data(), e);
    EXPECT_EQ(e, 3);
    EXPECT_THAT(b, Pointwise(FloatNear(1e-6f), std::vector<float>{1, 0, 0}));
    qvdurb(r, 2, b.data(), e);
    EXPECT_EQ(e, 3);
    EXPECT_THAT(b, Pointwise(FloatNear(1e-6f), std::vector<float>{1, 0, 0}));
  }
  {
    // [[1, 2], [2, 1]] b = (1, 0): b = (-1/3, 2/3); the explained power falls, code 3.
    const float r[] = {1, 2, 1}, c[] = {1, 0};
    std::vector<float> b(2), a(2);
    int e = -1;
    qvlevs(r, c, 1, b.data(), a.data(), e);
    EXPECT_EQ(e, 3);
    EXPECT_THAT(b, Pointwise(FloatNear(1e-6f), std::vector<float>{-1.0f / 3, 2.0f / 3}));
    // [[1, 2], [2, 1]] b = (2, 1): b = (0, 1).
    qvdurb(r, 1, b.data(), e);
    EXPECT_EQ(e, 3);
    EXPECT_THAT(b, Pointwise(FloatNear(1e-6f), std::vector<float>{0, 1}));
  }
  // Random rows that are not autocorrelations: never a NaN, only codes 0 and 3.
  ref::Rng g(77);
  for (int t = 0; t < 300; ++t) {
    SCOPED_TRACE(t);
    const int L = 1 + t % 6;
    auto r = g.reals(L + 2);
    if (t % 3 == 0) r[1] = r[0];  // singular 2x2 leading block
    if (std::fabs(r[0]) < 1e-3f) r[0] = 0.5f;
    const auto c = g.reals(L + 1);
    std::vector<float> b(L + 1), a(L + 1);
    int e = -1;
    qvlevs(r.data(), c.data(), L, b.data(), a.data(), e);
    EXPECT_TRUE(e == 0 || e == 3) << e;
    EXPECT_TRUE(all_finite(b));
    EXPECT_TRUE(all_finite(a));
    qvdurb(r.data(), L, b.data(), e);
    EXPECT_TRUE(e == 0 || e == 3) << e;
    EXPECT_TRUE(all_finite(b));
  }
}

float reference_signal(int k) { return static_cast<float>(-0.6L * std::sin(kPi * (k - 2) / 32)); }

// TOUR2 options 42 and 43 with the correlations of the full 500-sample records: the
// figures printed on the option pages.
TEST(LevinsonDurbin, Tour2FiguresFromFullRecords) {
  const auto x = ref::square_wave_samples(500);
  std::vector<float> y(500);
  for (int k = 0; k < 500; ++k) y[k] = reference_signal(k);
  std::vector<float> ryy(3), ryx(3), rxx(4);
  for (int m = 0; m < 4; ++m) {
    long double syy = 0, syx = 0, sxx = 0;
    for (int i = 0; i + m < 500; ++i) {
      syy += static_cast<long double>(y[i]) * y[i + m];
      syx += static_cast<long double>(y[i]) * x[i + m];
      sxx += static_cast<long double>(x[i]) * x[i + m];
    }
    if (m < 3) {
      ryy[m] = static_cast<float>(syy);
      ryx[m] = static_cast<float>(syx);
    }
    rxx[m] = static_cast<float>(sxx);
  }
  std::vector<float> b(3), a(3);
  int e = -1;
  qvlevs(ryy.data(), ryx.data(), 2, b.data(), a.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_THAT(b, Pointwise(FloatNear(0.006f), std::vector<float>{-3.94f, 0.21f, 1.70f}));
  qvdurb(rxx.data(), 2, b.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_THAT(b, Pointwise(FloatNear(0.006f), std::vector<float>{2.04f, -1.33f, 0.26f}));
}

// The same options as TOUR2 runs them: 128 (129) samples zero-padded to 256 and
// correlated through qvcorr.
TEST(LevinsonDurbin, Tour2FiguresFromProgramCorrelations) {
  {
    std::vector<float> a0(258, 0.0f), a1(258, 0.0f);
    const auto sq = ref::square_wave_samples(128);
    std::copy(sq.begin(), sq.end(), a0.begin());
    for (int k = 0; k < 128; ++k) a1[k] = reference_signal(k);
    auto a2 = a1;
    int e1 = -1, e2 = -1;
    qvcorr(a1.data(), a1.data(), 257, 0, 2, e1);
    qvcorr(a2.data(), a0.data(), 257, 1, 2, e2);
    ASSERT_EQ(e1 + e2, 0);
    std::vector<float> b(3), work(3);
    int e = -1;
    qvlevs(a1.data(), a2.data(), 2, b.data(), work.data(), e);
    EXPECT_EQ(e, 0);
    EXPECT_THAT(b, Pointwise(FloatNear(0.01f), std::vector<float>{-4.71f, 1.74f, 0.91f}));
  }
  {
    auto x = ref::square_wave_samples(500);
    for (int k = 129; k <= 255; ++k) x[k] = 0.0f;
    int e1 = -1, e2 = -1;
    std::vector<float> b(3);
    qvcorr(x.data(), x.data(), 257, 0, 3, e1);
    qvdurb(x.data(), 2, b.data(), e2);
    ASSERT_EQ(e1 + e2, 0);
    EXPECT_THAT(b, Pointwise(FloatNear(0.01f), std::vector<float>{2.27f, -1.81f, 0.52f}));
  }
}

}  // namespace
