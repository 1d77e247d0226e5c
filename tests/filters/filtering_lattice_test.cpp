// Lattice-ladder filtering (qvlatf), the direct-to-lattice conversion (qvlatc) and the
// parallel bank (qvpflt): worked cases, conversion then lattice filtering against direct-form
// filtering of the same B(z)/A(z), refusal of unstable denominators, block splitting with
// carried state, and the state left by the 1e10 stop.
#include <cmath>
#include <complex>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include "support/defined_order.hpp"
#include "support/reference.hpp"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::FloatEq;
using ::testing::FloatNear;
using ::testing::Pointwise;

// Runs qvlatf, qvlatc and qvpflt as a caller would and compares outputs, carried state and error
// codes. Expected values come from hand-worked cases, a long double direct form, and the plain
// 32-bit routines in f32, which must match exactly. Random cases use fixed seeds, so the order of
// the draws is part of each case. Error variables start at -1, so a first call that never sets its
// code fails. Buffers prefilled with this sentinel show what was left unwritten, and its magnitude
// is too large to pass for an accepted reflection coefficient.
constexpr float kSentinel = -777.0f;

// ---------------------------------------------------------------- qvlatf

// The lattice filter and the parallel bank in the defined order (dsp/reference), and the
// step-down written out in 32-bit arithmetic in the order the routine defines, with the 1e10
// stop and the state it leaves. The library must agree bit for bit, so that a faster version that
// reorders a sum or a state update fails here.
namespace f32 {


using qvtest::straight::latf;

// Steps down from order L to 1: each stage takes its coefficient from the end of the current
// denominator, then removes one order from denominator and numerator. W needs 3(L + 1) floats, for
// the denominator, its reversal and the rest of the numerator. For b = (0.5, 1), a = (0.5): k(1) =
// 0.5, c(1) = 1 and c(0) = 0.5 - 1 * 0.5 = 0.
int latc(const float* b, const float* a, int L, float* k, float* c, float* W) {
  float* w1 = W;
  float* w2 = W + (L + 1);
  float* w3 = W + 2 * (L + 1);
  // a omits the leading 1, but the reversal needs it in place. Each stage preserves it, since (1 -
  // k * k) / (1 - k * k) = 1.
  w1[0] = 1.0f;
  for (int j = 1; j <= L; ++j) w1[j] = a[j - 1];
  for (int j = 0; j <= L; ++j) w3[j] = b[j];
  for (int i = L; i >= 1; --i) {
    // The reversal is taken before w1 is overwritten, because the updates of both w1 and w3 need
    // the order-i denominator.
    for (int j = 0; j <= i; ++j) w2[j] = w1[i - j];
    // Stored before the test, so a refusal leaves the refused value in k(i), while c(i) and all
    // lower entries stay unwritten.
    k[i - 1] = w1[i];
    if (std::fabs(k[i - 1]) >= 1.0f) return 1;
    // One quotient per element, as written: a stored reciprocal, for example, could round
    // differently and break the bit comparison.
    for (int j = 0; j <= i; ++j) w1[j] = (w1[j] - k[i - 1] * w2[j]) / (1.0f - k[i - 1] * k[i - 1]);
    c[i] = w3[i];
    // w2[i] is the leading 1, so this cancels w3[i] and leaves a numerator of order i - 1 for the
    // next stage.
    for (int j = 0; j <= i; ++j) w3[j] = w3[j] - c[i] * w2[j];
  }
  c[0] = w3[0];
  return 0;
}

using qvtest::straight::pflt;

}  // namespace f32

// Reference and library get identical copies of input and state. In the stopped case the whole
// buffers are still compared, so samples after the stop and a partly updated state count as well.
TEST(Qvlatf, OutputAndStateAreTheSpecified32BitValuesAlsoOnTheStop) {
  ref::Rng rng(61);
  struct Case {
    const char* name;
    std::vector<float> k;
    int code;
  } cases[] = {{"one stage", {0.5f}, 0},
               {"four stages", {0.6f, -0.3f, 0.45f, -0.7f}, 0},
               {"eight stages", rng.reals(8, -0.8f, 0.8f), 0},
               {"unstable three stages", {0.2f, -1.9f, 0.3f}, 1}};
  constexpr int N = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int L = static_cast<int>(c.k.size());
    // The state starts random, not zero, so an update that is right only from rest shows up.
    const std::vector<float> taps = rng.reals(L + 1), x = rng.reals(N), bs0 = rng.reals(L + 1);
    std::vector<float> want = x, wbs = bs0;
    ASSERT_EQ(f32::latf(c.k.data(), taps.data(), L, want.data(), N, wbs.data()), c.code);
    std::vector<float> got = x, bs = bs0;
    int e = -1;
    qvlatf(c.k.data(), taps.data(), L, got.data(), N, bs.data(), e);
    EXPECT_EQ(e, c.code);
    EXPECT_EQ(got, want);
    EXPECT_EQ(bs, wbs);
  }
}


// A unit impulse goes through one stage with k = 0.5, and the taps select the numerator. For c =
// (0, 1), y(n) = 0.5x(n) + x(n-1) - 0.5y(n-1) gives 0.5, then 1 - 0.25 = 0.75, then -0.375 and
// 0.1875.
TEST(Qvlatf, WorkedOneStageFilters) {
  struct Case {
    const char* name;
    float c[2];
    float want[4];
  } cases[] = {
      {"all-pole 1/(1+0.5z^-1)", {1.0f, 0.0f}, {1.0f, -0.5f, 0.25f, -0.125f}},
      {"all-pass (0.5+z^-1)/(1+0.5z^-1)", {0.0f, 1.0f}, {0.5f, 0.75f, -0.375f, 0.1875f}},
  };
  const float k[1] = {0.5f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float x[4] = {1.0f, 0.0f, 0.0f, 0.0f}, bs[2] = {0.0f, 0.0f};
    int e = -1;
    qvlatf(k, c.c, 1, x, 4, bs, e);
    EXPECT_EQ(e, 0);
    EXPECT_THAT(x, Pointwise(FloatEq(), c.want));
  }
}

TEST(Qvlatf, ZeroStagesScaleByC0) {
  const float c[1] = {-2.5f};
  float x[3] = {1.0f, -2.0f, 0.5f}, bs[1] = {0.0f};
  int e = -1;
  qvlatf(nullptr, c, 0, x, 3, bs, e);
  EXPECT_EQ(e, 0);
  EXPECT_THAT(x, ElementsAreArray({-2.5f, 5.0f, -1.25f}));
  // The single state slot holds the last input, 0.5, not the scaled output -1.25.
  EXPECT_EQ(bs[0], 0.5f);
}

TEST(Qvlatf, OverflowKeepsOutputsThroughTheFailingSample) {
  // k(1) = -2 with c = (1, 0) is 1/(1 - 2z^-1): the impulse response 2^n first exceeds 1e10
  // at n = 34. qvlatf does not check stability, so it must stop there.
  const float k[1] = {-2.0f}, c[2] = {1.0f, 0.0f};
  std::vector<float> x(40, 0.0f);
  x[0] = 1.0f;
  // Nonzero filler, 85 to 89, distinguishes samples left alone from samples filtered or cleared
  // after the stop.
  for (int n = 35; n < 40; ++n) x[n] = 50.0f + n;
  float bs[2] = {0.0f, 0.0f};
  int e = -1;
  qvlatf(k, c, 1, x.data(), 40, bs, e);
  EXPECT_EQ(e, 1);
  // Powers of two are exact in 32-bit floats, so equality is the right test. 2^33 is about 8.6e9
  // and 2^34 about 1.7e10, and the sample that crosses the limit is still stored.
  for (int n = 0; n <= 34; ++n) EXPECT_EQ(x[n], std::ldexp(1.0f, n)) << "n = " << n;
  for (int n = 35; n < 40; ++n) EXPECT_EQ(x[n], 50.0f + n) << "n = " << n;
  EXPECT_EQ(bs[0], std::ldexp(1.0f, 34));  // bs updated through the failing sample
}

// ---------------------------------------------------------------- qvlatc

TEST(Qvlatc, WorkedOneStageConversions) {
  // Both cases share this denominator, so k(1) is 0.5 in each and only the taps differ. A
  // numerator equal to the reversed denominator goes entirely into c(1).
  const float a[1] = {0.5f};
  struct Case {
    const char* name;
    float b[2], k, c[2];
  } cases[] = {
      {"all-pole", {1.0f, 0.0f}, 0.5f, {1.0f, 0.0f}},
      {"all-pass", {0.5f, 1.0f}, 0.5f, {0.0f, 1.0f}},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    // W has 3(L + 1) = 6 floats and is left uninitialised, so the result must not depend on its
    // earlier contents.
    float k[1] = {kSentinel}, c[2] = {kSentinel, kSentinel}, W[6];
    int e = -1;
    qvlatc(cs.b, a, 1, k, c, W, e);
    EXPECT_EQ(e, 0);
    EXPECT_FLOAT_EQ(k[0], cs.k);
    EXPECT_THAT(c, Pointwise(FloatEq(), cs.c));
  }
}

// Order zero has no stages and no denominator coefficients, so a and k are null and must not be
// accessed.
TEST(Qvlatc, ZeroOrderCopiesB0) {
  const float b[1] = {3.0f};
  float c[1] = {kSentinel}, W[3];
  int e = -1;
  qvlatc(b, nullptr, 0, nullptr, c, W, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(c[0], 3.0f);
}

// Direct form in long double from rest.
std::vector<long double> direct(const std::vector<float>& b, const std::vector<float>& a,
                                const std::vector<float>& x) {
  // Past outputs stay in long double, so the feedback is not rounded to 32 bits at every sample.
  std::vector<long double> y(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    long double s = 0;
    // The bound j <= n treats everything before the first sample as zero.
    for (std::size_t j = 0; j < b.size() && j <= n; ++j) s += (long double)b[j] * x[n - j];
    for (std::size_t j = 1; j <= a.size() && j <= n; ++j) s -= (long double)a[j - 1] * y[n - j];
    y[n] = s;
  }
  return y;
}

// A(z) of order L with roots of radius below 0.85 (conjugate pairs, one real root for odd L).
std::vector<float> random_stable_denominator(ref::Rng& rng, int L) {
  std::vector<std::complex<double>> poly{1.0};
  // Multiplies poly by (1 - root z^-1): each coefficient stays at its power and, times -root, is
  // added one power later. From {1}, root 0.5 gives {1, -0.5}.
  auto mul = [&](std::complex<double> root) {
    std::vector<std::complex<double>> next(poly.size() + 1, 0.0);
    for (std::size_t i = 0; i < poly.size(); ++i) {
      next[i] += poly[i];
      next[i + 1] -= root * poly[i];
    }
    poly = next;
  };
  // The bound leaves the last root of an odd order to the real case: L = 3 makes one pair and one
  // real root. L = 0 makes none and yields an empty vector, which the refused case of order 1
  // further down relies on.
  for (int i = 0; i + 1 < L; i += 2) {
    const double r = 0.1 + 0.75 * std::fabs(rng.uniform_d());
    const double th = 3.1 * std::fabs(rng.uniform_d());
    mul(std::polar(r, th));
    mul(std::polar(r, -th));
  }
  if (L % 2 == 1) mul(0.85 * rng.uniform_d());
  std::vector<float> a(L);
  // Conjugate roots cancel the imaginary parts up to rounding, so the real part suffices. poly[0]
  // is 1 and is dropped, as the routines take a without it.
  for (int j = 1; j <= L; ++j) a[j - 1] = static_cast<float>(poly[j].real());
  return a;
}

// Chains the two routines, which also catches a disagreement between them about the order or sign
// of k and c that separate tests could miss.
TEST(QvlatcQvlatf, LatticeOfRandomStableFiltersMatchesDirectForm) {
  ref::Rng rng(2024);
  for (int L = 1; L <= 8; ++L) {
    for (int trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE(::testing::Message() << "L = " << L << ", trial " << trial);
      const std::vector<float> a = random_stable_denominator(rng, L);
      const std::vector<float> b = rng.reals(L + 1);
      std::vector<float> k(L, kSentinel), c(L + 1, kSentinel), W(3 * (L + 1));
      int e = -1;
      qvlatc(b.data(), a.data(), L, k.data(), c.data(), W.data(), e);
      ASSERT_EQ(e, 0);
      // All roots inside the unit circle means every reflection coefficient is below 1 in
      // magnitude, which is the property the refusal tests for.
      for (float ki : k) EXPECT_LT(std::fabs(ki), 1.0f);

      const std::vector<float> x = rng.reals(400);
      // qvlatf overwrites its input, so y is a copy and x is kept for the direct form.
      std::vector<float> y = x, bs(L + 1, 0.0f);
      qvlatf(k.data(), c.data(), L, y.data(), 400, bs.data(), e);
      ASSERT_EQ(e, 0);
      const auto want = direct(b, a, x);
      long double num = 0, den = 0;
      for (int n = 0; n < 400; ++n) {
        // Error energy is later divided by output energy, so the bound is relative and does not
        // depend on the scale of b.
        num += (y[n] - want[n]) * (y[n] - want[n]);
        den += want[n] * want[n];
      }
      // 32-bit conversion and filtering; the step-down divides by 1 - k^2 up to L times.
      EXPECT_LT(std::sqrt(num / den), 1e-4L);
    }
  }
}

// Reflection coefficients and ladder taps bit for bit, on stable denominators of order 1 to 8
// and on refused ones (what is written before the refusal is pinned too).
TEST(Qvlatc, CoefficientsAreTheSpecified32BitValuesBitForBit) {
  ref::Rng rng(71);
  for (int L = 1; L <= 8; ++L) {
    for (int trial = 0; trial < 3; ++trial) {
      SCOPED_TRACE(::testing::Message() << "L = " << L << ", trial " << trial);
      std::vector<float> a = random_stable_denominator(rng, L);
      if (trial == 2) {
        // A stable A(z) of order L-1 times (1 - 1.5 z^-1): a root outside the unit circle.
        std::vector<float> s = random_stable_denominator(rng, L - 1);
        // The leading 1 and trailing 0 give s indices 0 to L, so one formula covers every product
        // coefficient. For L = 1, s = {1, 0} and a(1) = 0 - 1.5 = -1.5.
        s.insert(s.begin(), 1.0f);
        s.push_back(0.0f);
        for (int j = 1; j <= L; ++j) a[j - 1] = s[j] - 1.5f * s[j - 1];
      }
      const std::vector<float> b = rng.reals(L + 1);
      std::vector<float> k(L, kSentinel), c(L + 1, kSentinel), W(3 * (L + 1), kSentinel);
      // Both sides start from the same sentinels, so entries a refusal skips compare equal and a
      // stray write does not. W is scratch space and is not compared.
      std::vector<float> wk = k, wc = c, wW = W;
      const int code = f32::latc(b.data(), a.data(), L, wk.data(), wc.data(), wW.data());
      ASSERT_EQ(code, trial < 2 ? 0 : 1);
      int e = -1;
      qvlatc(b.data(), a.data(), L, k.data(), c.data(), W.data(), e);
      EXPECT_EQ(e, code);
      EXPECT_EQ(k, wk);
      EXPECT_EQ(c, wc);
    }
  }
}

TEST(Qvlatc, RefusesADenominatorWithAPoleOnOrOutsideTheUnitCircle) {
  {
    SCOPED_TRACE("a = (1): pole at z = -1");
    const float b[2] = {1.0f, 0.0f}, a[1] = {1.0f};
    float k[1] = {kSentinel}, c[2] = {kSentinel, kSentinel}, W[6];
    int e = -1;
    qvlatc(b, a, 1, k, c, W, e);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(k[0], 1.0f);
    EXPECT_THAT(c, Each(kSentinel));
  }
  {
    // (1 - 0.5 z^-1)(1 - 1.25 z^-1)(1 + 0.2 z^-1): k(3) = a(3) is small, a later stage fails.
    SCOPED_TRACE("order 3, root at 1.25");
    const double r[3] = {0.5, 1.25, -0.2};
    // The product expands to a = (-1.55, 0.275, 0.125). Stepping down gives k(3) = 0.125, k(2)
    // about 0.476 and k(1) about -1.09, so stage 1 is the refused one.
    const double a1 = -(r[0] + r[1] + r[2]);
    const double a2 = r[0] * r[1] + r[0] * r[2] + r[1] * r[2];
    const double a3 = -r[0] * r[1] * r[2];
    const float a[3] = {float(a1), float(a2), float(a3)};
    const float b[4] = {1.0f, 0.5f, 0.25f, 0.125f};
    float k[3] = {kSentinel, kSentinel, kSentinel}, c[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
    float W[12];
    int e = -1;
    qvlatc(b, a, 3, k, c, W, e);
    EXPECT_EQ(e, 1);
    // Stages are converted from L down: the first with |k| >= 1 stops, the rest stay untouched.
    int i = 3;
    // Finds the refused stage from the results. An untouched k(i) of -777 would end the walk too,
    // and i >= 1 keeps the index inside k.
    while (i >= 1 && std::fabs(k[i - 1]) < 1.0f) {
      EXPECT_NE(k[i - 1], kSentinel);
      EXPECT_NE(c[i], kSentinel);
      --i;
    }
    ASSERT_GE(i, 1) << "no refused stage";
    EXPECT_LT(i, 3) << "the refusal should come after a valid top stage here";
    // Strictly below i for k but up to i for c: the refused stage writes its coefficient, not its
    // tap.
    for (int j = 1; j < i; ++j) EXPECT_EQ(k[j - 1], kSentinel);
    for (int j = 0; j <= i; ++j) EXPECT_EQ(c[j], kSentinel);
  }
  {
    SCOPED_TRACE("NaN coefficient");
    // NaN makes |k| >= 1 false, so only a check written to fail on NaN yields code 1 here.
    const float b[2] = {1.0f, 0.0f}, a[1] = {std::nanf("")};
    float k[1], c[2] = {kSentinel, kSentinel}, W[6];
    int e = -1;
    qvlatc(b, a, 1, k, c, W, e);
    EXPECT_EQ(e, 1);
  }
}

// The order must be refused before the first write to W, since 3(L + 1) is 0 for L = -1.
TEST(Qvlatc, NegativeOrderIsRefusedWithoutWriting) {
  float k[1] = {kSentinel}, c[1] = {kSentinel}, W[3] = {kSentinel, kSentinel, kSentinel};
  const float b[1] = {1.0f}, a[1] = {0.0f};
  int e = -1;
  qvlatc(b, a, -1, k, c, W, e);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(k[0], kSentinel);
  EXPECT_EQ(c[0], kSentinel);
  EXPECT_THAT(W, Each(kSentinel));
}

// ---------------------------------------------------------------- qvpflt

TEST(Qvpflt, TwoEqualSectionsDoubleTheResponse) {
  // Sections lie one after another, Ls + 1 = 2 values each in b and px, Ls = 1 each in a and py.
  // Each section gives 1, 0.5, 0.25, and the bank returns the sum.
  const float b[4] = {1.0f, 0.0f, 1.0f, 0.0f}, a[2] = {-0.5f, -0.5f}, x[3] = {1.0f, 0.0f, 0.0f};
  float y[3] = {kSentinel, kSentinel, kSentinel}, px[4] = {}, py[2] = {};
  int e = -1;
  qvpflt(b, a, 1, 2, x, 3, y, px, py, e);
  EXPECT_EQ(e, 0);
  EXPECT_THAT(y, ElementsAreArray({2.0f, 1.0f, 0.5f}));
}

// An empty sum is zero, not an error, so y must be cleared and the code is 0. Coefficients and
// states are null and must not be accessed in either layout.
TEST(Qvpflt, NoSectionsGiveZeroOutput) {
  const float x[3] = {1.0f, 2.0f, 3.0f};
  for (int Ls : {1, -1}) {  // Ns = 0, or no valid section layout
    SCOPED_TRACE(Ls);
    float y[3] = {kSentinel, kSentinel, kSentinel};
    int e = -1;
    qvpflt(nullptr, nullptr, Ls, Ls > 0 ? 0 : 2, x, 3, y, nullptr, nullptr, e);
    EXPECT_EQ(e, 0);
    EXPECT_THAT(y, Each(0.0f));
  }
}

TEST(Qvpflt, SumOfSectionsAndSplitWithCarriedState) {
  ref::Rng rng(9);
  constexpr int Ls = 2, Ns = 3, N = 200;
  std::vector<float> b(3 * Ns), a(2 * Ns);
  for (int s = 0; s < Ns; ++s) {
    const float r = 0.5f + 0.1f * s;
    // Together with r * r this places a pole pair at radius r and angle 0.7(s + 1). The radii 0.5,
    // 0.6 and 0.7 keep each section stable.
    a[2 * s] = -2.0f * r * std::cos(0.7f * (s + 1));
    a[2 * s + 1] = r * r;
    for (int j = 0; j < 3; ++j) b[3 * s + j] = rng.uniform();
  }
  const std::vector<float> x = rng.reals(N);
  std::vector<float> one(N), px(3 * Ns, 0.0f), py(2 * Ns, 0.0f);
  int e = -1;
  qvpflt(b.data(), a.data(), Ls, Ns, x.data(), N, one.data(), px.data(), py.data(), e);
  ASSERT_EQ(e, 0);

  // Each section alone through qvfltr, summed in long double.
  std::vector<long double> sum(N, 0.0L);
  for (int s = 0; s < Ns; ++s) {
    std::vector<float> ys(N), qx(3, 0.0f), qy(2, 0.0f);
    qvfltr(&b[3 * s], &a[2 * s], 2, 2, x.data(), N, ys.data(), qx.data(), qy.data(), e);
    ASSERT_EQ(e, 0);
    for (int n = 0; n < N; ++n) sum[n] += ys[n];
  }
  for (int n = 0; n < N; ++n) EXPECT_NEAR(one[n], static_cast<double>(sum[n]), 2e-5);

  // Cuts 0 and N make one call empty, which must change neither output nor state. Cut 1 is shorter
  // than a section's two-sample history, so older state has to survive the first call.
  for (int cut : {0, 1, 150, N}) {
    SCOPED_TRACE(cut);
    std::vector<float> two(N, kSentinel), qx(3 * Ns, 0.0f), qy(2 * Ns, 0.0f);
    qvpflt(b.data(), a.data(), Ls, Ns, x.data(), cut, two.data(), qx.data(), qy.data(), e);
    EXPECT_EQ(e, 0);
    qvpflt(b.data(), a.data(), Ls, Ns, x.data() + cut, N - cut, two.data() + cut, qx.data(),
           qy.data(), e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(two, one);
    EXPECT_EQ(qx, px);
    EXPECT_EQ(qy, py);
  }
}

TEST(Qvpflt, OutputAndStateAreTheSpecified32BitValuesAlsoOnTheStop) {
  ref::Rng rng(81);
  struct Case {
    const char* name;
    int Ls, Ns;
    int unstable;  // section made unstable (1-based), 0 for none
  } cases[] = {{"3 biquads", 2, 3, 0}, {"2 fourth-order sections", 4, 2, 0},
               {"4 first-order sections", 1, 4, 0}, {"section 3 of 4 unstable", 2, 4, 3}};
  constexpr int N = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int rb = c.Ls + 1, ra = c.Ls;
    // At most four coefficients of magnitude up to 0.2 sum to at most 0.8. Being below 1, that
    // keeps these sections stable.
    std::vector<float> b = rng.reals(rb * c.Ns), a = rng.reals(ra * c.Ns, -0.2f, 0.2f);
    if (c.unstable > 0) {
      // Together with 1.3 this gives complex poles of radius sqrt(1.3), about 1.14, so the output
      // grows past the limit within N samples. Writing the second coefficient needs Ls of at least
      // 2.
      a[ra * (c.unstable - 1)] = -2.2f;
      a[ra * (c.unstable - 1) + 1] = 1.3f;
    }
    const std::vector<float> x = rng.reals(N), px0 = rng.reals(rb * c.Ns), py0 = rng.reals(ra * c.Ns);
    std::vector<float> want(N, kSentinel), wpx = px0, wpy = py0;
    const int code = f32::pflt(b.data(), a.data(), c.Ls, c.Ns, x.data(), N, want.data(), wpx.data(),
                               wpy.data());
    // The code is the 1-based number of the section that stopped, so it equals the table entry,
    // with 0 for a full run.
    ASSERT_EQ(code, c.unstable);
    std::vector<float> got(N, kSentinel), px = px0, py = py0;
    int e = -1;
    qvpflt(b.data(), a.data(), c.Ls, c.Ns, x.data(), N, got.data(), px.data(), py.data(), e);
    EXPECT_EQ(e, code);
    EXPECT_EQ(got, want);
    EXPECT_EQ(px, wpx);
    EXPECT_EQ(py, wpy);
  }
}

TEST(Qvpflt, OverflowLeavesEarlierSectionsSummedAndLaterStatesUntouched) {
  // Section 1: pass-through; section 2: 1/(1 - 2z^-1), output 2^n, stops at n = 34;
  // section 3 never runs.
  constexpr int N = 40;
  const float b[6] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}, a[3] = {0.0f, -2.0f, 0.5f};
  std::vector<float> x(N, 0.0f), y(N, kSentinel);
  x[0] = 1.0f;
  float px[6] = {0, 0, 0, 0, kSentinel, kSentinel}, py[3] = {0, 0, kSentinel};
  int e = -1;
  qvpflt(b, a, 1, 3, x.data(), N, y.data(), px, py, e);
  EXPECT_EQ(e, 2);
  // Section 1 gives the impulse; section 2 added 2^n for n = 0..33 only.
  EXPECT_EQ(y[0], 2.0f);
  for (int n = 1; n <= 33; ++n) EXPECT_EQ(y[n], std::ldexp(1.0f, n)) << "n = " << n;
  // The failing sample is not added to y, and the impulse from section 1 is zero here.
  for (int n = 34; n < N; ++n) EXPECT_EQ(y[n], 0.0f) << "n = " << n;
  // The stopped section's output history ends at the last accepted sample, 2^33, whereas qvlatf
  // keeps the failing one in bs.
  EXPECT_EQ(py[1], std::ldexp(1.0f, 33));
  EXPECT_EQ(px[4], kSentinel);
  EXPECT_EQ(px[5], kSentinel);
  EXPECT_EQ(py[2], kSentinel);
}

// Uses nonzero state at the cut: the second call must continue from the bs left by the first, bit
// for bit, and the empty calls at cuts 0 and 300 must leave bs alone.
TEST(QvlatfQvpflt, LatticeSplitWithCarriedStateEqualsOneCall) {
  ref::Rng rng(77);
  const float k[3] = {0.6f, -0.3f, 0.45f};
  const float c[4] = {0.5f, -1.0f, 0.25f, 0.8f};
  const std::vector<float> x = rng.reals(300);
  std::vector<float> one = x, bs1(4, 0.0f);
  int e = -1;
  qvlatf(k, c, 3, one.data(), 300, bs1.data(), e);
  ASSERT_EQ(e, 0);
  for (int cut : {0, 1, 123, 300}) {
    SCOPED_TRACE(cut);
    std::vector<float> two = x, bs(4, 0.0f);
    qvlatf(k, c, 3, two.data(), cut, bs.data(), e);
    EXPECT_EQ(e, 0);
    qvlatf(k, c, 3, two.data() + cut, 300 - cut, bs.data(), e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(two, one);
    EXPECT_EQ(bs, bs1);
  }
}

}  // namespace
