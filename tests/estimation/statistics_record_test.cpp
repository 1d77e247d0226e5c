// Mean, variance, extremes, rise/fall timing and the random-number generator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <qvdsp/qv.hpp>

#include "support/reference.hpp"

namespace {

// The voltage record x(k) = 25 sin(2 pi k/100) e^(-k/20), 100 samples, with sample k
// taken at k + first (first = 0: k = 0..99; first = 1: k = 1..100), formed in double.
std::vector<float> voltage_record(int first = 0) {
  const double pi = 4.0 * std::atan(1.0);
  std::vector<float> x(100);
  for (int i = 0; i < 100; ++i) {
    const double k = i + first;
    x[i] = static_cast<float>(25.0 * std::sin(2.0 * pi * k / 100.0) * std::exp(-k / 20.0));
  }
  return x;
}

long double direct_mean(const auto& x) {
  long double s = 0;
  for (auto v : x) s += v;
  return s / x.size();
}

// Two-pass unbiased variance in long double: independent of the one-pass formula.
long double direct_variance(const auto& x) {
  const long double m = direct_mean(x);
  long double s = 0;
  for (auto v : x) s += (v - m) * (v - m);
  return s / (x.size() - 1);
}

// ---- The voltage record: the figures of the statistics demonstration -----------------

TEST(VoltageRecord, MeanVarianceAndExtremes) {
  const auto x = voltage_record();
  EXPECT_NEAR(qvmean(x.data(), 100), 2.41844f, 5e-6f);
  const float var = qvvari(x.data(), 100);
  EXPECT_NEAR(var, 13.41796f, 2e-5f);
  EXPECT_NEAR(std::sqrt(var), 3.66305f, 5e-6f);
  EXPECT_NEAR(var, static_cast<float>(direct_variance(x)), 1e-5f);

  float xmin = 0, xmax = 0;
  int i1 = -1, i2 = -1;
  qvlmts(x.data(), 100, xmin, i1, xmax, i2);
  EXPECT_EQ(i1, 64);
  EXPECT_EQ(i2, 14);
  EXPECT_EQ(xmin, x[64]);
  EXPECT_EQ(xmax, x[14]);
  EXPECT_NEAR(xmin, -0.78520f, 5e-6f);
  EXPECT_NEAR(xmax, 9.56564f, 5e-6f);
}

TEST(VoltageRecord, RiseAndFallTimes) {
  const auto x = voltage_record();
  struct Case {
    int isign;
    float t0, t10, t90, t100;
  };
  for (const Case c : {Case{+1, 0.0f, 0.6406f, 9.1821f, 14.0f},
                       Case{-1, 64.0f, 48.2309f, 20.7916f, 14.0f}}) {
    SCOPED_TRACE(c.isign);
    float t0 = -9, t10 = -9, t90 = -9, t100 = -9;
    int ierror = -9;
    qvrftm(c.isign, x.data(), 100, t0, t10, t90, t100, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_EQ(t0, c.t0);
    EXPECT_NEAR(t10, c.t10, 1e-4f);
    EXPECT_NEAR(t90, c.t90, 1e-4f);
    EXPECT_EQ(t100, c.t100);
  }
}

// The figures printed on the demonstration page come from k = 1..100, counted from 1.
TEST(VoltageRecord, PageFiguresCountedFromOne) {
  const auto x = voltage_record(1);
  float t0, t10, t90, t100;
  int ierror = -9;
  qvrftm(+1, x.data(), 100, t0, t10, t90, t100, ierror);
  ASSERT_EQ(ierror, 0);
  EXPECT_NEAR(t0 + 1, 1.00f, 5e-3f);
  EXPECT_NEAR(t10 + 1, 1.60f, 5e-3f);
  EXPECT_NEAR(t90 + 1, 9.58f, 5e-3f);
  EXPECT_NEAR(t100 + 1, 14.00f, 5e-3f);
  float xmin, xmax;
  int i1, i2;
  qvlmts(x.data(), 100, xmin, i1, xmax, i2);
  EXPECT_EQ(i1 + 1, 64);
  EXPECT_EQ(i2 + 1, 14);
}

// ---- Means and variances ------------------------------------------------------------

TEST(Moments, TwinsAgainstLongDouble) {
  ref::Rng rng(7);
  std::vector<double> xd(1000);
  for (auto& v : xd) v = rng.uniform_d(-3.0, 5.0);
  EXPECT_NEAR(qvdmea(xd.data(), 1000), static_cast<double>(direct_mean(xd)), 1e-14);
  EXPECT_NEAR(qvdvar(xd.data(), 1000), static_cast<double>(direct_variance(xd)), 1e-12);

  std::vector<int> xi(1000);
  for (auto& v : xi) v = static_cast<int>(rng.uniform(-30000.0f, 30000.0f));
  const float mi = static_cast<float>(direct_mean(xi));
  const float vi = static_cast<float>(direct_variance(xi));
  EXPECT_NEAR(qvimea(xi.data(), 1000), mi, 1e-6f * std::fabs(mi) + 1e-6f);
  EXPECT_NEAR(qvivar(xi.data(), 1000), vi, 1e-6f * vi);

  const auto xf = rng.reals(1000, -3.0f, 5.0f);
  EXPECT_NEAR(qvmean(xf.data(), 1000), static_cast<float>(direct_mean(xf)), 1e-6f);
  const float vf = static_cast<float>(direct_variance(xf));
  EXPECT_NEAR(qvvari(xf.data(), 1000), vf, 1e-6f * vf);
}

// A float accumulator drifts by far more than one ulp over a million samples of 0.1.
TEST(Moments, SumsHeldInDouble) {
  const std::vector<float> x(1000000, 0.1f);
  EXPECT_EQ(qvmean(x.data(), 1000000), 0.1f);
  const std::vector<int> xi(1000000, 7);
  EXPECT_EQ(qvimea(xi.data(), 1000000), 7.0f);
}

// Squares of samples above 46340 overflow 32 bits; they are formed in 64 bits.
TEST(Moments, IntegerVarianceBeyondThirtyTwoBitSquares) {
  const std::vector<int> x{100000, -100000, 3000000, 0, INT_MAX, INT_MIN};
  const long double want = direct_variance(x);
  const float got = qvivar(x.data(), static_cast<int>(x.size()));
  EXPECT_GT(got, 0.0f);
  EXPECT_NEAR(got, static_cast<float>(want), 1e-6 * want);
}

TEST(Moments, VarianceNeverNegativeAndZeroForConstants) {
  const std::vector<float> twos(100, 2.0f);
  EXPECT_EQ(qvvari(twos.data(), 100), 0.0f);
  const std::vector<double> twos_d(100, 2.0);
  EXPECT_EQ(qvdvar(twos_d.data(), 100), 0.0);
  const std::vector<int> fives(100, -5);
  EXPECT_EQ(qvivar(fives.data(), 100), 0.0f);
  // Constants that are not exactly representable leave a rounding residue of either
  // sign in the one-pass formula; the result must stay at or just above zero.
  for (float v : {0.1f, 0.3f, 1.0f / 3.0f, 123.456f, -7.77f, 1e-3f, 9876.54f}) {
    for (int n : {2, 3, 10, 99, 1000, 12345}) {
      SCOPED_TRACE(testing::Message() << v << " x " << n);
      const std::vector<float> x(n, v);
      const float var = qvvari(x.data(), n);
      EXPECT_GE(var, 0.0f);
      EXPECT_LE(var, 1e-6f * v * v);
    }
  }
}

// Means of N <= 0 and variances of N <= 1 return 0 without reading the array.
TEST(Moments, TooShortRecordsGiveZeroWithoutReading) {
  EXPECT_EQ(qvmean(nullptr, 0), 0.0f);
  EXPECT_EQ(qvdmea(nullptr, -3), 0.0);
  EXPECT_EQ(qvimea(nullptr, 0), 0.0f);
  EXPECT_EQ(qvvari(nullptr, 1), 0.0f);
  EXPECT_EQ(qvdvar(nullptr, 0), 0.0);
  EXPECT_EQ(qvivar(nullptr, -1), 0.0f);
  const float one = 4.5f;
  EXPECT_EQ(qvvari(&one, 1), 0.0f);
  EXPECT_EQ(qvmean(&one, 1), 4.5f);
  const float nan_rec[2] = {1.0f, std::nanf("")};
  EXPECT_TRUE(std::isnan(qvvari(nan_rec, 2)));
}

// ---- Extremes -----------------------------------------------------------------------

TEST(Extremes, TiesKeepTheFirstIndex) {
  const std::vector<float> x{1, -2, 0, 9, -2, 3, 0, 9, 1};
  float xmin, xmax;
  int i1, i2;
  qvlmts(x.data(), 9, xmin, i1, xmax, i2);
  EXPECT_EQ(i2, 3);
  EXPECT_EQ(xmax, 9.0f);
  EXPECT_EQ(i1, 1);
  EXPECT_EQ(xmin, -2.0f);

  const std::vector<int> xi{INT_MAX, 5, INT_MIN, INT_MAX, INT_MIN};
  int imin, imax;
  qvilmt(xi.data(), 5, imin, i1, imax, i2);
  EXPECT_EQ(i1, 2);
  EXPECT_EQ(imin, INT_MIN);
  EXPECT_EQ(i2, 0);
  EXPECT_EQ(imax, INT_MAX);
}

TEST(Extremes, OneSampleAndEmptyRecord) {
  const float one = -3.5f;
  float xmin = 0, xmax = 0;
  int i1 = -1, i2 = -1;
  qvlmts(&one, 1, xmin, i1, xmax, i2);
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(i2, 0);
  EXPECT_EQ(xmin, -3.5f);
  EXPECT_EQ(xmax, -3.5f);
  // N <= 0: nothing is read (a null array would fault), indices and values 0.
  xmin = xmax = 8;
  i1 = i2 = 8;
  qvlmts(nullptr, 0, xmin, i1, xmax, i2);
  EXPECT_EQ(i1, 0);
  EXPECT_EQ(i2, 0);
  EXPECT_EQ(xmin, 0.0f);
  EXPECT_EQ(xmax, 0.0f);
  int jmin = 8, jmax = 8;
  qvilmt(nullptr, -1, jmin, i1, jmax, i2);
  EXPECT_EQ(jmin, 0);
  EXPECT_EQ(jmax, 0);
}

// ---- Rise and fall timing -----------------------------------------------------------

// Small records whose walks can be followed by hand.
TEST(RiseFall, FootInsideTheRecordAndPeakPlateau) {
  struct Case {
    const char* name;
    std::vector<float> x;
    int isign;
    float t0, t10, t90, t100;
  };
  const Case cases[] = {
      // Rise: the run into the peak at 5 starts at the dip at 2 (foot 1, levels 1.9, 9.1).
      {"foot at dip", {5, 4, 1, 2, 6, 10, 3}, +1, 2.0f, 2.9f, 4.775f, 5.0f},
      // Fall: runs to the record's end (foot 3, levels 3.7, 9.3).
      {"fall to end", {5, 4, 1, 2, 6, 10, 3}, -1, 6.0f, 5.9f, 5.1f, 5.0f},
      // A second sample at the peak value does not end the fall's run (levels 0.8, 7.2).
      {"peak plateau", {0, 8, 8, 4, 0}, -1, 4.0f, 3.8f, 2.2f, 1.0f},
      // The rise sees the plateau's first sample as the peak.
      {"plateau rise", {0, 8, 8, 4, 0}, +1, 0.0f, 0.1f, 0.9f, 1.0f},
      // Float rounding lifts the 90 % level 1e8 + 7.2 to the peak value 1e8 + 8 and the
      // 10 % level 1e8 + 0.8 to the foot: the walk passes both samples at the level and
      // crosses it between samples 3 and 2, at 2.
      {"90 % level rounded to the peak", {1e8f, 1e8f + 8, 1e8f + 8, 1e8f}, -1, 3.0f, 3.0f, 2.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float t0, t10, t90, t100;
    int ierror = -9;
    qvrftm(c.isign, c.x.data(), static_cast<int>(c.x.size()), t0, t10, t90, t100, ierror);
    ASSERT_EQ(ierror, 0);
    EXPECT_EQ(t0, c.t0);
    EXPECT_NEAR(t10, c.t10, 2e-6f);
    EXPECT_NEAR(t90, c.t90, 2e-6f);
    EXPECT_EQ(t100, c.t100);
  }
}

TEST(RiseFall, ErrorCodesLeaveTimesUnchanged) {
  struct Case {
    const char* name;
    std::vector<float> x;
    int N;
    int isign;
    int code;
  };
  const Case cases[] = {
      {"N = 0", {1, 2}, 0, +1, 1},
      {"N < 0", {1, 2}, -4, -1, 1},
      {"isign 0", {1, 2, 1}, 3, 0, 2},
      {"isign 2 and N = 0: 2 wins", {1}, 0, 2, 2},
      {"constant record", {3, 3, 3, 3}, 4, +1, 3},
      {"constant record, fall", {3, 3, 3, 3}, 4, -1, 3},
      {"peak at start, rise", {9, 1, 2, 3}, 4, +1, 3},
      {"peak at end, fall", {1, 2, 3, 9}, 4, -1, 3},
      {"single sample", {5}, 1, +1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float t0 = -7, t10 = -7, t90 = -7, t100 = -7;
    int ierror = -9;
    qvrftm(c.isign, c.x.data(), c.N, t0, t10, t90, t100, ierror);
    EXPECT_EQ(ierror, c.code);
    EXPECT_EQ(t0, -7.0f);
    EXPECT_EQ(t10, -7.0f);
    EXPECT_EQ(t90, -7.0f);
    EXPECT_EQ(t100, -7.0f);
  }
}

// The 10 % and 90 % points lie in order between foot and peak on random records.
TEST(RiseFall, TimesOrderedOnRandomRecords) {
  ref::Rng rng(11);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 2 + trial % 40;
    const auto x = rng.reals(n);
    for (int isign : {+1, -1}) {
      float t0, t10, t90, t100;
      int ierror = -9;
      qvrftm(isign, x.data(), n, t0, t10, t90, t100, ierror);
      if (ierror == 3) continue;
      ASSERT_EQ(ierror, 0);
      const float s = static_cast<float>(isign);
      EXPECT_LE(s * t0, s * t10);
      EXPECT_LE(s * t10, s * t90);
      EXPECT_LE(s * t90, s * t100);
      EXPECT_GE(std::min(t0, t100), 0.0f);
      EXPECT_LE(std::max(t0, t100), static_cast<float>(n - 1));
    }
  }
}

// ---- Random numbers -----------------------------------------------------------------

// Reference state update in 64-bit arithmetic: the product reduced modulo 2^32 to a
// two's-complement value, then the remainder by 2^20 truncated toward zero.
std::int32_t next_state(std::int32_t s) {
  std::int64_t w = (2045LL * s + 1) % 4294967296LL;
  if (w < 0) w += 4294967296LL;
  if (w >= 2147483648LL) w -= 4294967296LL;
  return static_cast<std::int32_t>(w - 1048576LL * (w / 1048576LL));
}

TEST(Random, SequenceFromSeedZero) {
  int iseed = 0;
  const int states[] = {1, 2046, 1038343, 45036};
  for (int want : states) {
    const float v = qvrand(iseed);
    EXPECT_EQ(iseed, want);
    EXPECT_EQ(v, static_cast<float>(want + 1) / 1048577.0f);
  }
  iseed = 0;
  EXPECT_EQ(qvrand(iseed), 2.0f / 1048577.0f);
}

// Seeds whose product leaves 32 bits: the wrapped state keeps its sign, so the value
// can be negative. 1050200*2045 + 1 = 2147659001 wraps to -2147308295, remainder -873223.
TEST(Random, WrappingProduct) {
  int iseed = 1050200;
  const float v = qvrand(iseed);
  EXPECT_EQ(iseed, -873223);
  EXPECT_EQ(v, -873222.0f / 1048577.0f);
  for (int seed : {INT_MAX, INT_MIN, -1, 1048576, 1 << 30, -123456789, 987654321}) {
    SCOPED_TRACE(seed);
    int s = seed;
    std::int32_t want = seed;
    for (int i = 0; i < 5; ++i) {
      want = next_state(want);
      const float got = qvrand(s);
      EXPECT_EQ(s, want);
      EXPECT_EQ(got, static_cast<float>(want + 1) / 1048577.0f);
    }
  }
}

// From any seed in 0..2^20-1 the generator stays in range and has the full period 2^20.
TEST(Random, FullPeriodInRange) {
  int iseed = 0;
  bool in_range = true;
  int period = 0;
  for (int i = 1; i <= (1 << 20); ++i) {
    const float v = qvrand(iseed);
    in_range = in_range && iseed >= 0 && iseed < 1048576 && v > 0.0f && v < 1.0f;
    if (iseed == 0) {
      period = i;
      break;
    }
  }
  EXPECT_TRUE(in_range);
  EXPECT_EQ(period, 1 << 20);
}

}  // namespace
