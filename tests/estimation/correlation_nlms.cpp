// qvnlms: the normalised-LMS update, its argument tests, overflow stop and resumption.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <qvdsp/qv.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/reference.hpp"

namespace {

using ::testing::FloatNear;
using ::testing::Pointwise;

const long double kPi = ref::pi_l();

// L = 0, mu = 0.5, sig = 1, alfa = 0, x = d = 1: g = 1, so the weight jumps to 1 after
// the first sample and the outputs are (0, 1, 1); sig never moves with alfa = 0.
TEST(Qvnlms, SingleWeightWorkedExample) {
  std::vector<float> x = {1, 1, 1}, d = {1, 1, 1};
  float b = 0, px = 0, sig = 1;
  int e = -1;
  qvnlms(x.data(), 3, d.data(), &b, 0, 0.5f, sig, 0.0f, &px, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(x, (std::vector<float>{0, 1, 1}));
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(sig, 1.0f);
  EXPECT_EQ(px, 1.0f);
}

// All tests run and the last failing one decides; nothing changes on failure.
TEST(Qvnlms, ArgumentTestsLastFailureWins) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { const char* name; int L; float mu, sig, alfa; int code; };
  const Case cases[] = {
      {"L < 0", -1, 0.1f, 1, 0.1f, 1},     {"mu = 0", 1, 0.0f, 1, 0.1f, 2},
      {"mu = 1", 1, 1.0f, 1, 0.1f, 2},     {"mu NaN", 1, nan, 1, 0.1f, 2},
      {"sig = 0", 1, 0.1f, 0, 0.1f, 3},    {"sig < 0", 1, 0.1f, -1, 0.1f, 3},
      {"alfa = 1", 1, 0.1f, 1, 1.0f, 4},   {"alfa < 0", 1, 0.1f, 1, -0.1f, 4},
      {"mu = 0 and alfa = 2", 1, 0.0f, 1, 2.0f, 4},
      {"L < 0 and mu = 0", -1, 0.0f, 1, 0.5f, 2},
      {"alfa = 0 accepted", 1, 0.1f, 1, 0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x = {1, 2, 3}, d = {3, 2, 1}, b = {0.5f, 0.25f}, px = {0.1f, 0.2f};
    const auto x0 = x, b0 = b, px0 = px;
    float sig = c.sig;
    int e = -1;
    qvnlms(x.data(), 3, d.data(), b.data(), c.L, c.mu, sig, c.alfa, px.data(), e);
    EXPECT_EQ(e, c.code);
    if (c.code != 0) {
      EXPECT_EQ(x, x0);
      EXPECT_EQ(b, b0);
      EXPECT_EQ(px, px0);
      EXPECT_EQ(sig, c.sig);
    }
  }
}

// TOUR2 option 8's predictor, run once over 499 samples and in two pieces with the
// weights, past inputs and power estimate passed on: identical results.
TEST(Qvnlms, TwoCallsEqualOneCall) {
  const auto sq = ref::square_wave_samples(500);
  std::vector<float> d(sq.begin() + 1, sq.end());
  const std::vector<float> in(sq.begin(), sq.begin() + 499);

  auto x1 = in;
  std::vector<float> b1(2, 0.0f), p1(2, 0.0f);
  float s1 = 0.5f;
  int e = -1;
  qvnlms(x1.data(), 499, d.data(), b1.data(), 1, 0.1f, s1, 0.1f, p1.data(), e);
  ASSERT_EQ(e, 0);

  for (int split : {1, 200, 498}) {
    SCOPED_TRACE(split);
    auto x2 = in;
    std::vector<float> b2(2, 0.0f), p2(2, 0.0f);
    float s2 = 0.5f;
    qvnlms(x2.data(), split, d.data(), b2.data(), 1, 0.1f, s2, 0.1f, p2.data(), e);
    ASSERT_EQ(e, 0);
    qvnlms(x2.data() + split, 499 - split, d.data() + split, b2.data(), 1, 0.1f, s2, 0.1f, p2.data(), e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(x2, x1);
    EXPECT_EQ(b2, b1);
    EXPECT_EQ(p2, p1);
    EXPECT_EQ(s2, s1);
  }
}

// For a pure sinusoid x(k+1) = 2cos(w) x(k) - x(k-1) exactly, so two weights converge to
// (2cos(w), -1).
TEST(Qvnlms, ConvergesToExactSinusoidPredictor) {
  const int n = 20000;
  const long double w = 2 * kPi / 23;
  std::vector<float> x(n), d(n);
  for (int k = 0; k < n; ++k) {
    x[k] = static_cast<float>(std::sin(w * k));
    d[k] = static_cast<float>(std::sin(w * (k + 1)));
  }
  std::vector<float> b(2, 0.0f), px(2, 0.0f);
  float sig = 0.5f;
  int e = -1;
  qvnlms(x.data(), n, d.data(), b.data(), 1, 0.5f, sig, 0.05f, px.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_THAT(b, Pointwise(FloatNear(2e-3f), std::vector<float>{static_cast<float>(2 * std::cos(w)), -1.0f}));
  EXPECT_NEAR(sig, 0.5f, 0.1f);  // mean square of a unit sine
}

// The power estimate adds alfa times the squared input: (1 - alfa)*sig + alfa*(x*x). With
// alfa = 0.1, sig = 1 and x = 8.51 that is 8.14201069, the float nearest the exact
// 8.1420105; multiplying alfa*x first would round to 8.14200974. d = 0 and b = 0 keep
// the error and the weights at 0, so only sig moves.
TEST(Qvnlms, PowerEstimateWeighsTheSquaredInput) {
  const float alfa = 0.1f, x0 = 8.51f;
  std::vector<float> x = {x0}, d = {0};
  float b = 0, px = 0, sig = 1;
  int e = -1;
  qvnlms(x.data(), 1, d.data(), &b, 0, 0.5f, sig, alfa, &px, e);
  ASSERT_EQ(e, 0);
  const long double exact = (1.0L - alfa) + static_cast<long double>(alfa) * x0 * x0;
  EXPECT_EQ(sig, static_cast<float>(exact));
  EXPECT_EQ(sig, 8.14201069f);
  EXPECT_EQ(b, 0.0f);
}

// An output above 1e10 stops at that sample: earlier outputs written, later inputs kept,
// px(0) holds the input and the shift is not done; sig was not updated for it.
TEST(Qvnlms, OverflowStopsAtTheSample) {
  std::vector<float> x = {1, 2, 3e10f, 4}, d = {1, 2, 3e10f, 4};
  std::vector<float> b = {1, 0}, px = {0, 0};
  float sig = 1;
  int e = -1;
  // d = x and b = (1, 0) give zero error, so the weights stay and the output is the input.
  qvnlms(x.data(), 4, d.data(), b.data(), 1, 0.5f, sig, 0.5f, px.data(), e);
  EXPECT_EQ(e, 5);
  EXPECT_EQ(x, (std::vector<float>{1, 2, 3e10f, 4}));
  EXPECT_EQ(b, (std::vector<float>{1, 0}));
  EXPECT_EQ(px, (std::vector<float>{3e10f, 2}));
  // sig after samples 0 and 1 only: 0.5*(0.5*1 + 0.5*1) + 0.5*4.
  EXPECT_FLOAT_EQ(sig, 2.5f);
}

// A long silent stretch drives sig down to a few denormal units, where 2*mu/((L+1)*sig)
// overflows to infinity; those samples keep their weights, so no NaN enters and the filter resumes when the signal returns.
TEST(Qvnlms, SilentStretchKeepsWeightsFinite) {
  std::vector<float> x(2100, 0.0f), d(2100, 0.0f);
  for (int k = 0; k < 50; ++k) {
    x[k] = static_cast<float>(std::sin(0.3L * k));
    d[k] = static_cast<float>(std::sin(0.3L * (k + 1)));
  }
  for (int k = 2050; k < 2100; ++k) {
    x[k] = static_cast<float>(std::sin(0.3L * k));
    d[k] = static_cast<float>(std::sin(0.3L * (k + 1)));
  }
  std::vector<float> b(3, 0.0f), px(3, 0.0f);
  float sig = 0.5f;
  int e = -1;
  // The weights after the signal has left the filter (50 samples and L more) are the
  // ones the silence must keep.
  auto xa = x;
  std::vector<float> ba(3, 0.0f), pa(3, 0.0f);
  float sa = 0.5f;
  qvnlms(xa.data(), 52, d.data(), ba.data(), 2, 0.1f, sa, 0.1f, pa.data(), e);
  ASSERT_EQ(e, 0);

  auto xs = x;
  qvnlms(xs.data(), 2050, d.data(), b.data(), 2, 0.1f, sig, 0.1f, px.data(), e);
  ASSERT_EQ(e, 0);
  EXPECT_LT(sig, 1e-40f);  // the power estimate has decayed into the denormals
  EXPECT_FALSE(std::isfinite(0.2f / (3.0f * sig)));  // so the step is infinite
  EXPECT_EQ(b, ba);

  // The whole record in one call: finite throughout, adapting again after the silence.
  std::fill(b.begin(), b.end(), 0.0f);
  std::fill(px.begin(), px.end(), 0.0f);
  sig = 0.5f;
  qvnlms(x.data(), 2100, d.data(), b.data(), 2, 0.1f, sig, 0.1f, px.data(), e);
  ASSERT_EQ(e, 0);
  for (float v : b) EXPECT_TRUE(std::isfinite(v));
  for (float v : x) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NE(b, ba);
  EXPECT_GT(sig, 0.0f);
}


// Streams of finite samples at the edges of the float range: every success leaves finite
// outputs and weights and a power estimate that is still a positive float, so the next
// call on the stream is accepted.
TEST(Qvnlms, ExtremeFiniteStreamsStayUsable) {
  struct Case {
    const char* what;
    int L;
    float mu, sig, alfa;
    std::vector<float> x, d, b, px;
    int code;
  };
  const float big = 3.0e38f;
  const Case cases[] = {
      // sig halves to 0 over the silence; g just below the float maximum times e = 3
      // overflows. Before the mend: code 0 with b = NaN and sig = 0, then code 3.
      {"silent input, large desired", 0, 0.5f, 1.0f, 0.5f, std::vector<float>(300, 0.0f),
       std::vector<float>(300, 3.0f), {0.0f}, {0.0f}, 0},
      // g*e is finite but the step g*e*px(0) = 6e38 is not.
      {"step beyond the floats", 0, 0.5f, 1.0f, 0.0f, {2.0f, 0.0f}, {big, 0.0f}, {0.0f},
       {0.0f}, 0},
      // 1e20 squared overflows: sig stays the largest float and decays again.
      {"input beyond 1.8e19", 1, 0.1f, 0.5f, 0.5f, {1.0e20f, 0.0f, 1.0f, -1.0f, 1.0f},
       {0.0f, 0.0f, 1.0f, -1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 0},
      // ... and with alfa = 0 the squared input must not make sig = sig + 0*inf = NaN.
      {"input beyond 1.8e19, alfa = 0", 0, 0.1f, 0.5f, 0.0f, {1.0e20f, 1.0f}, {0.0f, 0.0f},
       {0.0f}, {0.0f}, 0},
      // b(0)*px(0) = +inf and b(1)*px(1) = -inf sum to NaN: an output out of range (5).
      {"overflowing products", 1, 0.1f, 1.0f, 0.1f, {10.0f}, {0.0f}, {big, big},
       {0.0f, -10.0f}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto x = c.x, b = c.b, px = c.px;
    float sig = c.sig;
    int e = -1;
    const int n = static_cast<int>(x.size());
    qvnlms(x.data(), n, c.d.data(), b.data(), c.L, c.mu, sig, c.alfa, px.data(), e);
    EXPECT_EQ(e, c.code);
    if (c.code != 0) continue;
    for (float v : x) EXPECT_TRUE(std::isfinite(v));
    for (float v : b) EXPECT_TRUE(std::isfinite(v));
    EXPECT_GT(sig, 0.0f);
    EXPECT_TRUE(std::isfinite(sig));
    // The stream continues: the same record again is accepted and stays finite.
    x = c.x;
    qvnlms(x.data(), n, c.d.data(), b.data(), c.L, c.mu, sig, c.alfa, px.data(), e);
    EXPECT_EQ(e, 0);
    for (float v : b) EXPECT_TRUE(std::isfinite(v));
  }
}

}  // namespace
