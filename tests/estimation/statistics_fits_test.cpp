// Least-squares line and the three linearised curve fits: results on exact data, error
// codes and the state of the transformed data on return.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <qvdsp/qv.hpp>

#include "support/reference.hpp"

namespace {

using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

std::vector<float> log10s(std::vector<float> v) {
  for (auto& e : v) e = static_cast<float>(std::log10(static_cast<long double>(e)));
  return v;
}

TEST(Line, ExactAndRegressionData) {
  const std::vector<float> x{0, 1, 2}, y{1, 3, 5};
  float slope = -9, icept = -9;
  int ierror = -9;
  qvline(x.data(), y.data(), 3, slope, icept, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_EQ(slope, 2.0f);
  EXPECT_EQ(icept, 1.0f);

  // Noisy points against the closed-form regression in long double.
  ref::Rng rng(3);
  const int N = 50;
  std::vector<float> u(N), v(N);
  long double sx = 0, sy = 0;
  for (int k = 0; k < N; ++k) {
    u[k] = rng.uniform(-2.0f, 4.0f);
    v[k] = 0.75f * u[k] - 1.5f + 0.1f * rng.uniform();
    sx += u[k];
    sy += v[k];
  }
  const long double mx = sx / N, my = sy / N;
  long double sxy = 0, sxx = 0;
  for (int k = 0; k < N; ++k) {
    sxy += (u[k] - mx) * (v[k] - my);
    sxx += (u[k] - mx) * (u[k] - mx);
  }
  const long double want_slope = sxy / sxx;
  qvline(u.data(), v.data(), N, slope, icept, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_NEAR(slope, static_cast<float>(want_slope), 1e-5f);
  EXPECT_NEAR(icept, static_cast<float>(my - want_slope * mx), 1e-5f);

  // Abscissas far from 0 but spread well above the rounding of the sums still fit.
  std::vector<float> xf(10), yf(10);
  for (int k = 0; k < 10; ++k) {
    xf[k] = 1000.0f + static_cast<float>(k);
    yf[k] = 2.0f * xf[k] + 1.0f;
  }
  qvline(xf.data(), yf.data(), 10, slope, icept, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_NEAR(slope, 2.0f, 0.05f);
}

TEST(Line, ErrorCodesZeroTheOutputs) {
  struct Case {
    const char* name;
    std::vector<float> x, y;
    int N, code;
  };
  const Case cases[] = {
      {"N = 0", {1, 2}, {1, 2}, 0, 1},
      {"N < 0", {1, 2}, {1, 2}, -2, 1},
      {"one point", {3}, {4}, 1, 2},
      {"equal abscissas", {2, 2, 2}, {1, 5, 9}, 3, 2},
      // The threshold is absolute: distinct points this close still fail.
      {"abscissas 1e-6 apart", {0, 1e-6f, 2e-6f}, {1, 2, 3}, 3, 2},
      // D relative to N*Sxx: x^2 overflows (D not finite; was NaN with code 0) ...
      {"x near 1e20", {1e20f, 2e20f, 3e20f}, {1, 2, 3}, 3, 2},
      // ... equal x whose rounded sums leave D = 128 (was slope 0 with code 0) ...
      {"three equal x of 12345.6", {12345.6f, 12345.6f, 12345.6f}, {1, 2, 3}, 3, 2},
      // ... and D = 6 against N*Sxx = 9e8, below the last place of either product.
      {"x spread over a few units of the last place", {10000, 10001, 10002}, {1, 2, 3}, 3, 2},
      // Sums of y that overflow give no line.
      {"y sums overflow", {0, 1, 2}, {3e38f, 3e38f, 3e38f}, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float slope = -9, icept = -9;
    int ierror = -9;
    qvline(c.x.data(), c.y.data(), c.N, slope, icept, ierror);
    EXPECT_EQ(ierror, c.code);
    EXPECT_EQ(slope, 0.0f);
    EXPECT_EQ(icept, 0.0f);
  }
  // The fits built on qvline pass its code on.
  std::vector<float> x{12345.6f, 12345.6f, 12345.6f}, y{1, 2, 3};
  float base = -9, scale = -9;
  int ierror = -9;
  qvexpf(x.data(), y.data(), 3, base, scale, ierror);
  EXPECT_EQ(ierror, 2);
  EXPECT_EQ(base, 0.0f);
  EXPECT_EQ(scale, 0.0f);
}

TEST(CurveFits, ExactDataAndTransformedArrays) {
  {
    SCOPED_TRACE("qvexpf: y = 10^x");
    const std::vector<float> x{0, 1, 2};
    std::vector<float> y{1, 10, 100};
    float base = -9, scale = -9;
    int ierror = -9;
    qvexpf(x.data(), y.data(), 3, base, scale, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_NEAR(base, 10.0f, 1e-5f);
    EXPECT_NEAR(scale, 1.0f, 1e-6f);
    EXPECT_THAT(y, Pointwise(FloatNear(1e-7f), {0.0f, 1.0f, 2.0f}));
  }
  {
    SCOPED_TRACE("qvexpf: y = 2.5 * 0.8^x");
    const std::vector<float> x{-1, 0.5f, 2, 3.5f, 7};
    std::vector<float> y(5);
    for (int k = 0; k < 5; ++k) y[k] = static_cast<float>(2.5 * std::pow(0.8, x[k]));
    float base, scale;
    int ierror = -9;
    qvexpf(x.data(), y.data(), 5, base, scale, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_NEAR(base, 0.8f, 2e-6f);
    EXPECT_NEAR(scale, 2.5f, 5e-6f);
  }
  {
    SCOPED_TRACE("qvpwrf: y = 2x");
    std::vector<float> x{1, 10, 100}, y{2, 20, 200};
    float scale = -9, power = -9;
    int ierror = -9;
    qvpwrf(x.data(), y.data(), 3, scale, power, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_NEAR(scale, 2.0f, 5e-6f);
    EXPECT_NEAR(power, 1.0f, 1e-6f);
    EXPECT_THAT(x, Pointwise(FloatNear(1e-7f), {0.0f, 1.0f, 2.0f}));
    EXPECT_THAT(y, Pointwise(FloatNear(1e-6f), log10s({2, 20, 200})));
  }
  {
    SCOPED_TRACE("qvpwrf: y = 0.3 x^-1.7");
    std::vector<float> x{0.2f, 0.9f, 3, 11, 40}, y(5);
    for (int k = 0; k < 5; ++k) y[k] = static_cast<float>(0.3 * std::pow(x[k], -1.7));
    float scale, power;
    int ierror = -9;
    qvpwrf(x.data(), y.data(), 5, scale, power, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_NEAR(scale, 0.3f, 2e-6f);
    EXPECT_NEAR(power, -1.7f, 2e-6f);
  }
  {
    SCOPED_TRACE("qvxexp: y = 3 x e^(-x/2)");
    const std::vector<float> x{1, 2, 3};
    std::vector<float> y(3);
    for (int k = 0; k < 3; ++k) y[k] = static_cast<float>(3.0 * x[k] * std::exp(-0.5 * x[k]));
    float rate = -9, scale = -9;
    int ierror = -9;
    qvxexp(x.data(), y.data(), 3, rate, scale, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_NEAR(rate, -0.5f, 1e-6f);
    EXPECT_NEAR(scale, 3.0f, 5e-6f);
    // y now holds ln(y/x) = ln 3 - x/2; x is untouched.
    const float ln3 = static_cast<float>(std::log(3.0L));
    EXPECT_THAT(y, Pointwise(FloatNear(1e-6f), {ln3 - 0.5f, ln3 - 1.0f, ln3 - 1.5f}));
    EXPECT_THAT(x, ElementsAreArray({1.0f, 2.0f, 3.0f}));
  }
}

// Code 1 leaves the data unchanged; code 3 stops at the offending point with the
// points before it transformed; code 2 (from qvline) leaves every point transformed.
// The fitted parameters are 0 on every failure.
TEST(CurveFits, ErrorCodesAndDataState) {
  enum Fit { Exp, Pwr, Xexp };
  struct Case {
    const char* name;
    Fit fit;
    std::vector<float> x, y;
    int N, code;
    int transformed;  // number of leading points transformed on return
  };
  const Case cases[] = {
      {"expf N = 0", Exp, {1, 2}, {1, 2}, 0, 1, 0},
      {"pwrf N = 0", Pwr, {1, 2}, {1, 2}, 0, 1, 0},
      {"xexp N < 0", Xexp, {1, 2}, {1, 2}, -1, 1, 0},
      {"expf y(1) < 0", Exp, {0, 1, 2}, {1, -10, 100}, 3, 3, 1},
      {"expf y(0) = 0", Exp, {0, 1, 2}, {0, 10, 100}, 3, 3, 0},
      {"pwrf x(2) = 0", Pwr, {1, 10, 0, 4}, {2, 20, 5, 7}, 4, 3, 2},
      {"pwrf y(1) < 0, x valid", Pwr, {1, 10, 3}, {2, -20, 5}, 3, 3, 1},
      {"xexp x(1) < 0", Xexp, {1, -2, 3}, {2, 2, 2}, 3, 3, 1},
      {"xexp y(2) = 0", Xexp, {1, 2, 3}, {2, 2, 0}, 3, 3, 2},
      {"expf one point", Exp, {1}, {100}, 1, 2, 1},
      {"pwrf equal abscissas", Pwr, {10, 10, 10}, {1, 10, 100}, 3, 2, 3},
      {"xexp equal abscissas", Xexp, {2, 2}, {3, 4}, 2, 2, 2},
      // Finite lines whose parameter overflows the float range: code 2 as for a line that
      // is not finite (were base or scale = inf with code 0).
      {"expf base overflows", Exp, {0, 0.1f}, {1, 1e38f}, 2, 2, 2},
      {"pwrf scale overflows", Pwr, {10, 20}, {1e30f, 1e20f}, 2, 2, 2},
      {"xexp scale overflows", Xexp, {1, 2}, {5.54e34f, 2.28e26f}, 2, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x = c.x, y = c.y;
    float p1 = -9, p2 = -9;
    int ierror = -9;
    switch (c.fit) {
      case Exp: qvexpf(x.data(), y.data(), c.N, p1, p2, ierror); break;
      case Pwr: qvpwrf(x.data(), y.data(), c.N, p1, p2, ierror); break;
      case Xexp: qvxexp(x.data(), y.data(), c.N, p1, p2, ierror); break;
    }
    EXPECT_EQ(ierror, c.code);
    EXPECT_EQ(p1, 0.0f);
    EXPECT_EQ(p2, 0.0f);
    for (std::size_t k = 0; k < c.x.size(); ++k) {
      SCOPED_TRACE(k);
      const bool done = static_cast<int>(k) < c.transformed;
      float wx = c.x[k], wy = c.y[k];
      if (done) {
        if (c.fit == Pwr) wx = std::log10(c.x[k]);
        wy = (c.fit == Xexp) ? std::log(c.y[k]) - std::log(c.x[k]) : std::log10(c.y[k]);
      }
      EXPECT_EQ(x[k], wx);
      EXPECT_EQ(y[k], wy);
    }
  }
}

}  // namespace
