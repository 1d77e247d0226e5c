// qvzint (band-limited) and qvlint (linear) interpolation.
#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include <cmath>
#include <limits>
#include <vector>

#include "support/reference.hpp"

namespace {

const long double kPi = ref::pi_l();

// ratio must be exactly 2^-j, j >= 1; a failure leaves the array and Ni alone.
TEST(Qvzint, RatioCheck) {
  struct Case { const char* name; float ratio; int code; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"1.0", 1.0f, 1},     {"0.75", 0.75f, 1},    {"0.3", 0.3f, 1},   {"0", 0.0f, 1},
      {"-0.25", -0.25f, 1}, {"NaN", nan, 1},       {"above 0.5", std::nextafter(0.5f, 1.0f), 1},
      {"0.5", 0.5f, 0},     {"0.125", 0.125f, 0},  {"2^-10", 1.0f / 1024, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x(40, 7.0f);
    const auto x0 = x;
    int Ni = -99, e = -1;
    qvzint(x.data(), 39, 3, c.ratio, Ni, e);  // K = 3: n = 4, fits for ratio >= 1/8
    EXPECT_EQ(e, c.code);
    if (c.code != 0) {
      EXPECT_EQ(Ni, -99);
      EXPECT_EQ(x, x0);
    }
  }
}

// n is the smallest power of two >= 2 above K, Ntot = n/ratio, and N must exceed Ntot.
TEST(Qvzint, ArraySizeLimitIsExact) {
  struct Case { int K; float ratio; int Ntot, Ni; };
  const Case cases[] = {
      {0, 0.5f, 4, 0}, {1, 0.5f, 4, 2}, {3, 0.5f, 8, 6}, {4, 0.5f, 16, 8}, {20, 0.25f, 128, 80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("K=" + std::to_string(c.K));
    std::vector<float> x(c.Ntot + 2, 1.0f);
    const auto x0 = x;
    int Ni = -99, e = -1;
    qvzint(x.data(), c.Ntot, c.K, c.ratio, Ni, e);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(Ni, -99);
    EXPECT_EQ(x, x0);
    qvzint(x.data(), c.Ntot + 1, c.K, c.ratio, Ni, e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(Ni, c.Ni);
  }
}

// Four ones, ratio 0.5: eight ones (the record fills its transform, so it is a constant).
TEST(Qvzint, ConstantRecordStaysConstant) {
  std::vector<float> x(10, 0.0f);
  for (int i = 0; i < 4; ++i) x[i] = 1.0f;
  int Ni = 0, e = -1;
  qvzint(x.data(), 9, 3, 0.5f, Ni, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(Ni, 6);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(x[i], 1.0f, 1e-6f) << i;
}

// TOUR2 option 3: output 4i reproduces input i with no rescaling by the caller.
TEST(Qvzint, ReproducesInputSamples) {
  std::vector<float> x(130, 0.0f), in(21);
  in[0] = 1.01f;
  for (int k = 1; k <= 20; ++k)
    in[k] = static_cast<float>(std::exp(-k / 8.0L) * std::cos(2 * kPi * k / 7));
  std::copy(in.begin(), in.end(), x.begin());
  int Ni = 0, e = -1;
  qvzint(x.data(), 129, 20, 0.25f, Ni, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(Ni, 80);
  for (int i = 0; i <= 20; ++i) EXPECT_NEAR(x[4 * i], in[i], 2e-6f) << i;
}

// A sinusoid below the folding frequency, sampled over whole periods, is reproduced at
// every output position i*ratio, not only at the nodes.
TEST(Qvzint, BandLimitedSinusoidBetweenSamples) {
  const int K = 31;  // n = 32 samples, three whole periods
  const long double f = 3.0L / 32;
  for (float ratio : {0.5f, 0.125f}) {
    SCOPED_TRACE(ratio);
    const int Ntot = static_cast<int>(32 / ratio);
    std::vector<float> x(Ntot + 2, 0.0f);
    for (int k = 0; k <= K; ++k) x[k] = static_cast<float>(std::cos(2 * kPi * f * k + 0.4L));
    int Ni = 0, e = -1;
    qvzint(x.data(), Ntot + 1, K, ratio, Ni, e);
    ASSERT_EQ(e, 0);
    for (int i = 0; i < Ntot; ++i)
      EXPECT_NEAR(x[i], std::cos(2 * kPi * f * i * ratio + 0.4L), 3e-6) << i;
  }
}

// The folding-frequency bin of the input is split between itself and its mirror in the
// longer transform. (-1)^k must come back as cos(pi*i/2): +-1 at the nodes, not +-2.
TEST(Qvzint, FoldingFrequencyBinIsHalved) {
  std::vector<float> x = {1, -1, 1, -1, 0, 0, 0, 0, 0, 0};
  int Ni = 0, e = -1;
  qvzint(x.data(), 9, 3, 0.5f, Ni, e);
  ASSERT_EQ(e, 0);
  const float want[] = {1, 0, -1, 0, 1, 0, -1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(x[i], want[i], 1e-6f) << i;
}

TEST(Qvlint, RatioCheckLeavesNiUnset) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float ratio : {0.0f, -0.5f, 1.0f, 1.5f, nan}) {
    SCOPED_TRACE(ratio);
    std::vector<float> x(10, 3.0f);
    const auto x0 = x;
    int Ni = -99, e = -1;
    qvlint(x.data(), 9, 2, ratio, Ni, e);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(Ni, -99);
    EXPECT_EQ(x, x0);
  }
}

// Ni = trunc(K/ratio), stored before the size test.
TEST(Qvlint, NiIsTruncatedAndSetOnSizeError) {
  std::vector<float> x = {1, 2, 3, 0, 0, 0};
  const auto x0 = x;
  int Ni = -99, e = -1;
  qvlint(x.data(), 5, 2, 0.3f, Ni, e);  // 2/0.3 = 6.67
  EXPECT_EQ(e, 2);
  EXPECT_EQ(Ni, 6);
  EXPECT_EQ(x, x0);
  x.resize(7, 0.0f);
  qvlint(x.data(), 6, 2, 0.3f, Ni, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(Ni, 6);
  // A quotient beyond the int range saturates instead of overflowing.
  qvlint(x.data(), 6, 1000000, 1e-30f, Ni, e);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(Ni, std::numeric_limits<int>::max());
  // Even at N = INT_MAX: the saturated Ni equals N, but the true count is larger, so the
  // array (here far shorter than N, as nothing may be written) is left alone.
  const auto x6 = x;
  for (const int K : {std::numeric_limits<int>::max(), 1 << 30}) {
    SCOPED_TRACE(K);
    Ni = -99;
    qvlint(x.data(), std::numeric_limits<int>::max(), K, 0.5f, Ni, e);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(Ni, std::numeric_limits<int>::max());
    EXPECT_EQ(x, x6);
  }
}

// [a, b, c] at ratio 0.5 -> [a, (a+b)/2, b, (b+c)/2, c], zeros to the end of the array.
// The element past the input is never read at a node, so a NaN there does no harm.
TEST(Qvlint, HalfStepMidpoints) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> x = {2, 4, -1, nan, 5, 5, 5, 5};
  int Ni = 0, e = -1;
  qvlint(x.data(), 7, 2, 0.5f, Ni, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(Ni, 4);
  const std::vector<float> want = {2, 3, 4, 1.5f, -1, 0, 0, 0};
  EXPECT_EQ(x, want);
  // Neighbours of opposite sign near the float maximum: their difference overflows a
  // float, the values between them do not (was -inf, +inf with code 0).
  const float big = 3.0e38f;
  std::vector<float> y = {-big, big, -big, 0, 0};
  qvlint(y.data(), 4, 2, 0.5f, Ni, e);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(y, (std::vector<float>{-big, 0, big, 0, -big}));
}

// Against direct interpolation at the exact positions i*ratio. The routine steps its
// position down from N*ratio by repeated subtraction, so the position drifts by up to
// about N roundings of N*ratio (3e-4 samples at N = 303); slopes here are below 2.
TEST(Qvlint, MatchesDirectInterpolation) {
  ref::Rng g(21);
  const int K = 30;
  for (float ratio : {0.3f, 0.1f, 0.77f}) {
    SCOPED_TRACE(ratio);
    const auto in = g.reals(K + 1);
    int Ni = 0, e = -1;
    const int N = static_cast<int>(K / ratio) + 3;
    std::vector<float> x(N + 1, 0.0f);
    std::copy(in.begin(), in.end(), x.begin());
    qvlint(x.data(), N, K, ratio, Ni, e);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(Ni, static_cast<int>(static_cast<float>(K) / ratio));
    for (int i = 0; i <= N; ++i) {
      if (i > Ni) {
        EXPECT_EQ(x[i], 0.0f) << i;
        continue;
      }
      const long double t = static_cast<long double>(i) * ratio;
      int j = static_cast<int>(t);
      if (j >= K) j = K - 1;
      const long double want = in[j] + (t - j) * (static_cast<long double>(in[j + 1]) - in[j]);
      EXPECT_NEAR(x[i], want, 1e-3) << i;
    }
  }
}

}  // namespace
