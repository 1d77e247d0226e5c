// Direct DFTs: qvcomp, qvdft, qvidft, qvcdft against long-double sums, against each
// other and the FFT, the square-wave figures of the tour, and lengths below 1.
#include <qvdsp/qv.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "spectral/ld_fft.hpp"
#include "support/reference.hpp"

namespace {

using cf = std::complex<float>;
using spectral_test::cld;

// sum x(n)*exp(-j*2*pi*f*n) in long double (f as given, exact 2*pi).
cld component(const std::vector<float>& x, long double f) {
  cld s = 0;
  for (std::size_t n = 0; n < x.size(); ++n) {
    const long double a = -2 * ref::pi_l() * f * n;
    s += static_cast<long double>(x[n]) * cld(std::cos(a), std::sin(a));
  }
  return s;
}

TEST(Qvcomp, ZeroFrequencyIsTheSum) {
  const std::vector<float> x{1.5f, -2.0f, 4.25f, 0.5f, 3.0f};
  const cf X = qvcomp(x.data(), 5, 0.0f);
  EXPECT_FLOAT_EQ(X.real(), 7.25f);
  EXPECT_EQ(X.imag(), 0.0f);
}

// Against long-double sums at arbitrary frequencies, above 0.5 included. The routine's
// own step a = 2*pi*f is a float by design: against the sum with that step the error is
// the float summation's alone; against the exact frequency it grows with the phase
// error n*a*2e-7 of the late samples.
TEST(Qvcomp, MatchesTheLongDoubleSum) {
  ref::Rng rng(21);
  const auto x = rng.reals(200);
  for (float f : {0.013f, 0.25f, 0.4375f, 0.5f, 0.77f, 1.3f}) {
    SCOPED_TRACE(f);
    const cf got = qvcomp(x.data(), 200, f);
    const cld g(got.real(), got.imag());
    const float a = 8.0f * std::atan(1.0f) * f;
    cld same = 0;
    for (int n = 0; n < 200; ++n) {
      const long double t = -static_cast<long double>(a) * n;
      same += static_cast<long double>(x[n]) * cld(std::cos(t), std::sin(t));
    }
    EXPECT_LT(std::abs(g - same), 1e-5L);
    EXPECT_LT(std::abs(g - component(x, f)), 2e-7L * 200 * a * std::sqrt(200.0L));
  }
}

TEST(Qvcomp, OnABinEqualsQvdft) {
  ref::Rng rng(22);
  const int N = 100;
  const auto x = rng.reals(N);
  std::vector<cf> X(N / 2 + 1);
  qvdft(x.data(), X.data(), N);
  for (int k : {0, 1, 7, 33, 50}) {
    SCOPED_TRACE(k);
    // The two routines round their angle constants differently (2*pi*f against
    // -2*pi/N, each a float): about 1e-7 of an angle of up to 2*pi*k.
    const cf c = qvcomp(x.data(), N, static_cast<float>(k) / N);
    EXPECT_LT(std::abs(c - X[k]), 2e-4f);
  }
}

// Fewer than one sample: the empty sum, x never read.
TEST(Qvcomp, EmptyRecordIsZeroAndReadsNothing) {
  EXPECT_EQ(qvcomp(nullptr, 0, 0.1f), cf(0.0f, 0.0f));
  EXPECT_EQ(qvcomp(nullptr, -3, 0.1f), cf(0.0f, 0.0f));
  const float one = 2.5f;
  EXPECT_EQ(qvcomp(&one, 1, 0.3f), cf(2.5f, 0.0f));
}

// qvdft against long-double sums, even and odd N; odd N gives (N+1)/2 bins and writes
// nothing beyond them. Tight against the sum with the routine's float constant
// c = -2*pi/N; within 2e-5 of the exact DFT, the effect of rounding c.
TEST(Qvdft, MatchesTheLongDoubleDftForEvenAndOddN) {
  ref::Rng rng(23);
  for (int N : {1, 2, 3, 7, 16, 100, 128, 257}) {
    SCOPED_TRACE(N);
    const auto x = rng.reals(N);
    std::vector<std::complex<float>> z(x.begin(), x.end());
    auto exact = ref::dft(z, -1);
    exact.resize(N / 2 + 1);
    const float c = -8.0f * std::atan(1.0f) / static_cast<float>(N);
    std::vector<cld> same(N / 2 + 1);
    for (int k = 0; k <= N / 2; ++k)
      for (int n = 0; n < N; ++n) {
        const long double a = static_cast<long double>(c) * n * k;
        same[k] += static_cast<long double>(x[n]) * cld(std::cos(a), std::sin(a));
      }
    std::vector<cf> X(N / 2 + 2, cf(-7.0f, -7.0f));
    qvdft(x.data(), X.data(), N);
    EXPECT_EQ(X[N / 2 + 1], cf(-7.0f, -7.0f));
    X.resize(N / 2 + 1);
    EXPECT_LT(ref::rel_rms(X, same), 1e-6L);
    EXPECT_LT(ref::rel_rms(X, exact), 2e-5L);
  }
}

// The tour's "MATLAB FFT" figures: N = 128 of the square wave has only bins 2, 6, 10, 14
// (two periods, no leakage), |X(2)| = 1.2732*128/2; N = 100 leaks into its neighbours.
TEST(Qvdft, SquareWaveOf128And100Samples) {
  const auto x = ref::square_wave_samples(128);
  std::vector<cf> X(65);
  qvdft(x.data(), X.data(), 128);
  for (int k = 0; k <= 64; ++k) {
    const float mag = std::abs(X[k]);
    if (k == 2 || k == 6 || k == 10 || k == 14)
      EXPECT_GT(mag, 10.0f) << k;
    else
      EXPECT_LT(mag, 1e-3f) << k;
  }
  EXPECT_NEAR(std::abs(X[2]), 81.5f, 0.05f);
  EXPECT_NEAR(std::abs(X[2]), 4.0 / ref::pi_l() * 64, 1e-3);

  const auto y = ref::square_wave_samples(100);
  std::vector<cf> Y(51);
  qvdft(y.data(), Y.data(), 100);
  int leaking = 0;
  for (int k = 0; k <= 50; ++k) leaking += std::abs(Y[k]) > 1.0f;
  EXPECT_GT(leaking, 8);
}

TEST(Qvdft, NothingWrittenBelowOneSample) {
  cf X[2] = {cf(9.0f, 9.0f), cf(9.0f, 9.0f)};
  qvdft(nullptr, X, 0);
  qvdft(nullptr, X, -1);
  qvdft(nullptr, X, -2);
  EXPECT_EQ(X[0], cf(9.0f, 9.0f));
}

// qvidft after qvdft returns N*x for even N; for odd N the highest bin is still used
// with the factor (-1)^n, so the round trip is not the inverse (here N = 1: 2*x(0)).
TEST(Qvidft, InvertsQvdftTimesNForEvenN) {
  ref::Rng rng(24);
  for (int N : {2, 4, 10, 64, 100}) {
    SCOPED_TRACE(N);
    const auto x = rng.reals(N);
    std::vector<cf> X(N / 2 + 1);
    qvdft(x.data(), X.data(), N);
    std::vector<float> y(N + 1, -5.0f);
    qvidft(X.data(), y.data(), N);
    EXPECT_EQ(y[N], -5.0f);
    for (int n = 0; n < N; ++n) EXPECT_NEAR(y[n], N * x[n], 2e-6f * N * 4) << n;
  }
  const cf X1 = 1.25f;
  float y1 = 0;
  qvidft(&X1, &y1, 1);
  EXPECT_EQ(y1, 2.5f);
  float untouched = 3.0f;
  qvidft(&X1, &untouched, 0);
  EXPECT_EQ(untouched, 3.0f);
}

// qvcdft: both signs against the long-double DFT and, for powers of two, against qvfft.
// The constant 2*pi/N is rounded to float by design; 1e-5 relative covers its effect.
TEST(Qvcdft, MatchesTheLongDoubleDftAndQvfft) {
  ref::Rng rng(25);
  for (int N : {1, 2, 5, 16, 60, 128}) {
    for (int isign : {-1, 1}) {
      SCOPED_TRACE(::testing::Message() << "N=" << N << " isign=" << isign);
      const auto x = rng.complexes(N);
      std::vector<cf> X(N);
      qvcdft(x.data(), X.data(), N, isign);
      EXPECT_LT(ref::rel_rms(X, ref::dft(x, isign)), 1e-5L);
      if ((N & (N - 1)) == 0) {
        auto f = x;
        qvfft(f.data(), N, isign);
        EXPECT_LT(ref::rel_rms(X, spectral_test::to_ld(f)), 1e-5L);
      }
    }
  }
  cf X[1] = {cf(4.0f, 4.0f)};
  qvcdft(nullptr, X, 0, -1);
  EXPECT_EQ(X[0], cf(4.0f, 4.0f));
}

}  // namespace
