// Power spectra: the tour figures, segment counts, the error ladder with its state on
// return, closed forms (constant record, sinusoid on a bin), Parseval's relation for
// every window, the integer twin and the 64-bit twin.
#include <qvdsp/qv.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "support/reference.hpp"

namespace {

using ::testing::Each;

struct Result {
  std::vector<float> y;
  int nseg = -1, ierror = -1;
};

Result power(const std::vector<float>& x, int Lx, int M, int iwindo, float ovrlap) {
  Result r;
  r.y.assign(M + 1, -1.0f);
  std::vector<float> w(2 * M + 2);
  qvpowr(x.data(), r.y.data(), w.data(), Lx, M, iwindo, ovrlap, r.nseg, r.ierror);
  return r;
}

// TOUR_1 option 31: 448 samples of the square wave, M = 64, rectangular, half overlap:
// jump 64, nseg 6; two periods per segment put each component on a bin, and
// y(k)/64 = A^2/2 for the four amplitudes 4/(m*pi).
TEST(Qvpowr, TourSquareWave) {
  const auto x = ref::square_wave_samples(500);
  const Result r = power(x, 447, 64, 1, 0.5f);
  ASSERT_EQ(r.ierror, 0);
  EXPECT_EQ(r.nseg, 6);
  EXPECT_NEAR(r.y[2], 51.88f, 0.01f);
  const int bins[] = {2, 6, 10, 14};
  for (int i = 0; i < 4; ++i) {
    const long double A = 4 / ((2 * i + 1) * ref::pi_l());
    EXPECT_NEAR(r.y[bins[i]] / 64, A * A / 2, 1e-5) << bins[i];
  }
  EXPECT_LT(r.y[4], 1e-6f);
}

TEST(Qvpowr, SegmentCounts) {
  struct Case {
    const char* name;
    int Lx, M;
    float ovrlap;
    int nseg;
  } cases[] = {
      {"one segment, no overlap", 15, 8, 0.0f, 1},
      {"one segment, half overlap", 15, 8, 0.5f, 1},
      {"one segment, full overlap", 15, 8, 1.0f, 1},
      {"five adjacent segments", 79, 8, 0.0f, 5},
      {"half overlap", 79, 8, 0.5f, 9},
      {"three quarters: jump trunc(4.5) = 4", 79, 8, 0.75f, 17},
      {"ovrlap 1: jump 1", 79, 8, 1.0f, 80 + 1 - 16},
      {"ovrlap above 1: jump 1", 79, 8, 2.5f, 80 + 1 - 16},
      {"negative ovrlap: jump 2M", 79, 8, -0.7f, 5},
      {"huge negative ovrlap: jump 2M", 79, 8, -1e30f, 5},
      {"NaN ovrlap: adjacent segments", 79, 8, std::nanf(""), 5},
      {"trailing samples unused", 90, 8, 0.0f, 5},
      {"smallest M = 4", 31, 4, 0.5f, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ref::Rng rng(4);
    const auto x = rng.reals(c.Lx + 1);
    const Result r = power(x, c.Lx, c.M, 4, c.ovrlap);
    EXPECT_EQ(r.ierror, 0);
    EXPECT_EQ(r.nseg, c.nseg);
  }
}

// Codes 2 and 3 leave y and nseg untouched; code 1 (from the window on the first
// segment) leaves y zeroed, nseg set and the first segment unwindowed in w.
TEST(Qvpowr, ErrorsAndTheirStateOnReturn) {
  struct Case {
    const char* name;
    int Lx, M, iwindo, code;
  } cases[] = {
      {"record shorter than a segment", 14, 8, 1, 2},
      {"short record reported before a bad M", 4, 3, 1, 2},
      {"M = 2", 63, 2, 1, 3},
      {"M = 48", 127, 48, 1, 3},
      {"M = 0", 63, 0, 1, 3},
      {"M = -4", 63, -4, 1, 3},
      {"M = 12", 63, 12, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ref::Rng rng(5);
    const auto x = rng.reals(c.Lx + 1);
    std::vector<float> y(8, -1.0f), w(20, -2.0f);
    int nseg = -3, ierror = -1;
    qvpowr(x.data(), y.data(), w.data(), c.Lx, c.M, c.iwindo, 0.5f, nseg, ierror);
    EXPECT_EQ(ierror, c.code);
    EXPECT_EQ(nseg, -3);
    EXPECT_THAT(y, Each(-1.0f));
    EXPECT_THAT(w, Each(-2.0f));
  }

  // M whose float value is a power of two (2^24 + 1 rounds to 2^24) and M = 2^30
  // (segment length beyond int) fail the power-of-two test; nothing is read.
  for (int M : {(1 << 24) + 1, 1 << 30}) {
    SCOPED_TRACE(M);
    float y = -1.0f, w = -2.0f, x = 0.0f;
    int nseg = -3, ierror = -1;
    qvpowr(&x, &y, &w, INT_MAX, M, 1, 0.5f, nseg, ierror);
    EXPECT_EQ(ierror, 3);
    EXPECT_EQ(nseg, -3);
  }

  ref::Rng rng(6);
  const auto x = rng.reals(40);
  for (int iwindo : {0, 7}) {
    SCOPED_TRACE(iwindo);
    std::vector<float> y(9, -1.0f), w(18, -2.0f);
    int nseg = -3, ierror = -1;
    qvpowr(x.data(), y.data(), w.data(), 39, 8, iwindo, 0.0f, nseg, ierror);
    EXPECT_EQ(ierror, 1);
    EXPECT_EQ(nseg, 2);
    EXPECT_THAT(y, Each(0.0f));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(w[i], x[i]) << i;
  }
}

TEST(Qvpowr, ConstantRecordWithTheRectangularWindow) {
  const float c = 1.5f;
  const std::vector<float> x(96, c);
  const Result r = power(x, 95, 16, 1, 0.5f);
  ASSERT_EQ(r.ierror, 0);
  EXPECT_FLOAT_EQ(r.y[0], c * c * 32);
  for (int k = 1; k <= 16; ++k) EXPECT_NEAR(r.y[k], 0.0f, 1e-9f) << k;
}

// A sinusoid of amplitude A centred on bin k0 gives y(k0) = A^2*M/2 with the
// rectangular window (not folded: the negative frequency is not added).
TEST(Qvpowr, SinusoidOnABin) {
  const int M = 32;
  const float A = 3.0f;
  for (int k0 : {1, 5, 31}) {
    SCOPED_TRACE(k0);
    std::vector<float> x(4 * M);
    for (int n = 0; n < 4 * M; ++n)
      x[n] = static_cast<float>(A * std::sin(ref::pi_l() * k0 * n / M + 0.2L));
    const Result r = power(x, 4 * M - 1, M, 1, 0.0f);
    ASSERT_EQ(r.ierror, 0);
    EXPECT_NEAR(r.y[k0], A * A * M / 2, 1e-4f * A * A * M);
    for (int k = 0; k <= M; ++k) {
      if (k == k0) continue;
      EXPECT_NEAR(r.y[k], 0.0f, 1e-3f) << k;
    }
  }
}

// Parseval for every window: y(0) + 2*sum_{k=1..M-1} y(k) + y(M) is the mean over the
// segments of 2M*sum_i (w(i)*x(i))^2 / tsv, here computed in long double.
TEST(Qvpowr, ParsevalForEachWindow) {
  const int M = 64, Lx = 4 * M - 1;
  ref::Rng rng(8);
  const auto x = rng.reals(Lx + 1);
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    SCOPED_TRACE(iwindo);
    const Result r = power(x, Lx, M, iwindo, 0.5f);
    ASSERT_EQ(r.ierror, 0);
    ASSERT_EQ(r.nseg, 3);
    long double tsv = 0;
    for (int i = 0; i < 2 * M; ++i) tsv += std::pow(static_cast<long double>(qvwndo(iwindo, 2 * M, i)), 2);
    long double energy = 0;
    for (int s = 0; s < r.nseg; ++s)
      for (int i = 0; i < 2 * M; ++i)
        energy += std::pow(static_cast<long double>(qvwndo(iwindo, 2 * M, i)) * x[s * M + i], 2);
    const long double want = 2 * M * energy / (r.nseg * tsv);
    long double got = static_cast<long double>(r.y[0]) + r.y[M];
    for (int k = 1; k < M; ++k) got += 2.0L * r.y[k];
    EXPECT_NEAR(got, want, 1e-5L * want);
  }
}

TEST(Qvpowi, EqualsQvpowrOnTheSameValues) {
  ref::Rng rng(9);
  const int Lx = 299, M = 32;
  std::vector<int> ix(Lx + 1);
  std::vector<float> x(Lx + 1);
  for (int i = 0; i <= Lx; ++i) {
    ix[i] = static_cast<int>(rng.uniform(-3000.0f, 3000.0f));
    x[i] = static_cast<float>(ix[i]);
  }
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    SCOPED_TRACE(iwindo);
    const Result r = power(x, Lx, M, iwindo, 0.3f);
    std::vector<float> y(M + 1), w(2 * M + 2);
    int nseg = 0, ierror = -1;
    qvpowi(ix.data(), y.data(), w.data(), Lx, M, iwindo, 0.3f, nseg, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_EQ(nseg, r.nseg);
    EXPECT_EQ(y, r.y);
  }
  std::vector<float> y(5, -1.0f), w(10);
  int nseg = -3, ierror = -1;
  qvpowi(ix.data(), y.data(), w.data(), 5, 4, 1, 0.0f, nseg, ierror);
  EXPECT_EQ(ierror, 2);
  qvpowi(ix.data(), y.data(), w.data(), 50, 5, 1, 0.0f, nseg, ierror);
  EXPECT_EQ(ierror, 3);
  qvpowi(ix.data(), y.data(), w.data(), 50, 4, 9, 0.0f, nseg, ierror);
  EXPECT_EQ(ierror, 1);
}

// qvdpow on float-representable data agrees with qvpowr within the latter's rounding,
// and reports the same codes.
TEST(Qvdpow, AgreesWithQvpowr) {
  ref::Rng rng(10);
  const int Lx = 511, M = 64;
  const auto x = rng.reals(Lx + 1);
  const std::vector<double> xd(x.begin(), x.end());
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    SCOPED_TRACE(iwindo);
    const Result r = power(x, Lx, M, iwindo, 0.5f);
    std::vector<double> y(M + 1), w(2 * M + 2);
    int nseg = 0, ierror = -1;
    qvdpow(xd.data(), y.data(), w.data(), Lx, M, iwindo, 0.5f, nseg, ierror);
    EXPECT_EQ(ierror, 0);
    EXPECT_EQ(nseg, r.nseg);
    double peak = 0;
    for (double v : y) peak = std::max(peak, v);
    for (int k = 0; k <= M; ++k) EXPECT_NEAR(r.y[k], y[k], 2e-6 * peak) << k;
  }
  struct Case {
    int Lx, M, iwindo, code;
  } errors[] = {{14, 8, 1, 2}, {63, 2, 1, 3}, {127, 48, 1, 3}, {63, 8, 0, 1}, {63, 8, 7, 1}};
  for (const auto& c : errors) {
    SCOPED_TRACE(::testing::Message() << c.Lx << " " << c.M << " " << c.iwindo);
    std::vector<double> y(65, -1.0), w(130, -2.0);
    int nseg = -3, ierror = -1;
    qvdpow(xd.data(), y.data(), w.data(), c.Lx, c.M, c.iwindo, 0.5f, nseg, ierror);
    EXPECT_EQ(ierror, c.code);
    if (c.code != 1) {
      EXPECT_EQ(nseg, -3);
      EXPECT_THAT(y, Each(-1.0));
    }
  }
}

}  // namespace
