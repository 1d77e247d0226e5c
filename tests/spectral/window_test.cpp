// Data windows: qvwndo's values at ends, centres and tapers, out-of-range arguments,
// symmetry, and qvmask/qvdmas windowing with the sum of squared weights.
#include <qvdsp/qv.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/reference.hpp"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

// Collects the weights one qvwndo call at a time, k = 0..N-1, so the tests below can compare a
// whole window at once. N must not be negative, as it sizes the vector.
std::vector<float> window(int iwindo, int N) {
  std::vector<float> w(N);
  for (int k = 0; k < N; ++k) w[k] = qvwndo(iwindo, N, k);
  return w;
}

// Valid k runs from 0 to N-1, so -1 and 16 fall just outside a 16-point window; with N of 0 or
// less even k = 0 is outside.
TEST(Qvwndo, OutOfRangeArgumentsGiveZero) {
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    SCOPED_TRACE(iwindo);
    EXPECT_EQ(qvwndo(iwindo, 16, -1), 0.0f);
    EXPECT_EQ(qvwndo(iwindo, 16, 16), 0.0f);
    EXPECT_EQ(qvwndo(iwindo, 0, 0), 0.0f);
    EXPECT_EQ(qvwndo(iwindo, -5, 0), 0.0f);
  }
  for (int iwindo : {-1, 0, 7, 100})
    for (int k = 0; k < 16; ++k) EXPECT_EQ(qvwndo(iwindo, 16, k), 0.0f) << iwindo << " " << k;
  EXPECT_THAT(window(1, 37), Each(1.0f));
}

// w must hold exactly N weights, because the Pointwise comparison fails on a size mismatch too.
struct Exact {
  const char* name;
  int iwindo, N;
  std::vector<float> w;
};

TEST(Qvwndo, ShortWindowsInFull) {
  // For Blackman with N = 5, k = 1 the angle is 2*pi/4 = pi/2, giving 0.42 - 0.5*0 + 0.08*(-1) =
  // 0.34. For the taper with m = 1, k = 1 it gives 0.5*(1 - cos(pi/2)) = 0.5.
  const Exact cases[] = {
      {"taper N=12, m=1", 2, 12, {0, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0}},
      {"triangle N=5", 3, 5, {0, 0.5f, 1, 0.5f, 0}},
      {"hanning N=5", 4, 5, {0, 0.5f, 1, 0.5f, 0}},
      {"hamming N=3", 5, 3, {0.08f, 1, 0.08f}},
      {"blackman N=5", 6, 5, {0, 0.34f, 1, 0.34f, 0}},
      {"taper N=2, m=0", 2, 2, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(window(c.iwindo, c.N), Pointwise(FloatNear(2e-7f), c.w));
  }
}

// N = 200: m = 19, tapers of 20 points; w(19) = 0.5*(1 - cos(19*pi/20)).
TEST(Qvwndo, CosineTaperOfTwoHundredPoints) {
  const auto w = window(2, 200);
  const float w19 = static_cast<float>(0.5L * (1 - std::cos(19 * ref::pi_l() / 20)));
  // Checks the computed reference against a literal first, so a slip in the formula above cannot
  // pass unnoticed.
  EXPECT_NEAR(w19, 0.9938f, 1e-4f);
  EXPECT_EQ(w[0], 0.0f);
  EXPECT_NEAR(w[19], w19, 1e-6f);
  for (int k = 20; k <= 179; ++k) EXPECT_EQ(w[k], 1.0f) << k;
  // Index 180 mirrors 199 - 180 = 19, the last point of the rising taper; the two halves must
  // match exactly, not just closely.
  EXPECT_EQ(w[180], w[19]);
  EXPECT_EQ(w[199], 0.0f);
  for (int k = 0; k <= 19; ++k) EXPECT_EQ(w[k], w[199 - k]) << k;
}

// Types 3 to 6 against their formulas in long double, the ends and centres, symmetry.
TEST(Qvwndo, ShapesMatchTheirFormulas) {
  const long double pi = ref::pi_l();
  for (int N : {2, 9, 64, 201, 1000}) {
    SCOPED_TRACE(N);
    for (int k = 0; k < N; ++k) {
      // The angle runs from 0 at k = 0 to 2*pi at k = N-1, which is why N starts at 2 here.
      const long double a = 2 * pi * k / (N - 1);
      EXPECT_NEAR(qvwndo(3, N, k), 1 - std::fabs(1 - 2.0L * k / (N - 1)), 2e-7);
      EXPECT_NEAR(qvwndo(4, N, k), 0.5L * (1 - std::cos(a)), 2e-7);
      EXPECT_NEAR(qvwndo(5, N, k), 0.54L - 0.46L * std::cos(a), 2e-7);
      EXPECT_NEAR(qvwndo(6, N, k), 0.42L - 0.5L * std::cos(a) + 0.08L * std::cos(2 * a), 2e-7);
      for (int t = 2; t <= 6; ++t)
        EXPECT_NEAR(qvwndo(t, N, k), qvwndo(t, N, N - 1 - k), 2e-7) << t << " " << k;
    }
    EXPECT_NEAR(qvwndo(5, N, 0), 0.08f, 1e-7f);
    // 0.42 - 0.5 + 0.08 need not cancel exactly in floating point, hence a tolerance where type 4
    // is held to exact zero.
    EXPECT_NEAR(qvwndo(6, N, 0), 0.0f, 6e-8f);
    EXPECT_EQ(qvwndo(4, N, 0), 0.0f);
    EXPECT_EQ(qvwndo(3, N, N - 1), 0.0f);
    // Only an odd N has a sample at the centre: N = 9 gives k = 4 = (N-1)/2. With an even N the
    // peak lies between two samples.
    if (N % 2 == 1) {
      for (int t = 3; t <= 6; ++t) EXPECT_NEAR(qvwndo(t, N, N / 2), 1.0f, 1e-7f) << t;
    }
  }
}

// A one-point window: types 3 to 6 would divide by N-1 = 0; the weight is that of the
// shape's centre, 1. The taper has both ends at the one point, 0.
TEST(Qvwndo, OnePointWindow) {
  EXPECT_EQ(qvwndo(1, 1, 0), 1.0f);
  EXPECT_EQ(qvwndo(2, 1, 0), 0.0f);
  for (int t = 3; t <= 6; ++t) EXPECT_EQ(qvwndo(t, 1, 0), 1.0f) << t;
}

TEST(Qvmask, WindowsOnesIntoTheWindowAndSumsTheSquares) {
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    SCOPED_TRACE(iwindo);
    const int Lx = 99;
    // Lx is the last index, so the record has Lx+1 = 100 samples. Being all ones, it becomes the
    // window itself after the in-place scaling.
    std::vector<float> x(Lx + 1, 1.0f);
    float tsv = -1;
    int ierror = -1;
    qvmask(x.data(), Lx, iwindo, tsv, ierror);
    EXPECT_EQ(ierror, 0);
    const auto w = window(iwindo, Lx + 1);
    EXPECT_THAT(x, ElementsAreArray(w));
    long double sum = 0;
    for (float v : w) sum += static_cast<long double>(v) * v;
    EXPECT_NEAR(tsv, sum, 1e-5 * sum);

    std::vector<double> xd(Lx + 1, 1.0);
    double tsvd = -1;
    // Reset so that the 0 left by qvmask cannot pass for qvdmas's own result.
    ierror = -1;
    qvdmas(xd.data(), Lx, iwindo, tsvd, ierror);
    EXPECT_EQ(ierror, 0);
    // The double routine is expected to apply the float weights widened, not weights recomputed in
    // double; that also lets its sum be held to 1e-12.
    for (int k = 0; k <= Lx; ++k) EXPECT_EQ(xd[k], static_cast<double>(w[k])) << k;
    EXPECT_NEAR(tsvd, sum, 1e-12 * sum);
  }
}

TEST(Qvmask, RectangularScalesNothingAndTsvIsTheLength) {
  ref::Rng rng(1);
  const auto data = rng.reals(50);
  auto x = data;
  float tsv = 0;
  int ierror = -1;
  qvmask(x.data(), 49, 1, tsv, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_EQ(tsv, 50.0f);
  EXPECT_EQ(x, data);
}

// A bad window code: ierror = 1 and neither x nor tsv changes. Lx < 0 is no error.
TEST(Qvmask, ErrorsAndTheirUntouchedState) {
  for (int iwindo : {0, 7, -3}) {
    SCOPED_TRACE(iwindo);
    std::vector<float> x(8, 2.0f);
    float tsv = 123.0f;
    int ierror = -1;
    qvmask(x.data(), 7, iwindo, tsv, ierror);
    EXPECT_EQ(ierror, 1);
    EXPECT_EQ(tsv, 123.0f);
    EXPECT_THAT(x, Each(2.0f));
    std::vector<double> xd(8, 2.0);
    double tsvd = 123.0;
    ierror = -1;
    qvdmas(xd.data(), 7, iwindo, tsvd, ierror);
    EXPECT_EQ(ierror, 1);
    EXPECT_EQ(tsvd, 123.0);
    EXPECT_THAT(xd, Each(2.0));
  }
  float tsv = 5.0f;
  int ierror = -1;
  float dummy = 3.0f;
  // Lx = -1 means a record of zero samples: tsv is overwritten with the empty sum 0, and the
  // sample is left alone.
  qvmask(&dummy, -1, 4, tsv, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_EQ(tsv, 0.0f);
  EXPECT_EQ(dummy, 3.0f);
}

}  // namespace
