// The FFT family: closed forms, the reordering, round trips, real against complex,
// 64-bit twins against the 32-bit routines, and lengths that are not powers of two.
#include <qvdsp/qv.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "spectral/ld_fft.hpp"
#include "support/reference.hpp"

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;
using spectral_test::cld;

// The long-double FFT used as the fast reference agrees with the direct DFT, within 100
// units of long double's epsilon: 1.1e-17 where long double has a 64-bit significand
// (x86), 2.2e-14 where it is double (armhf), 1.9e-32 for 128-bit long double.
TEST(LdFftReference, MatchesDirectDft) {
  constexpr long double bound = 100 * std::numeric_limits<long double>::epsilon();
  ref::Rng rng(7);
  for (int N : {1, 2, 8, 64, 512}) {
    SCOPED_TRACE(N);
    const auto x = rng.complexes(N);
    for (int sign : {-1, 1}) {
      auto a = spectral_test::to_ld(x);
      spectral_test::ld_fft(a, sign);
      EXPECT_LT(ref::rel_rms(a, ref::dft(x, sign)), bound);
    }
  }
}

TEST(Qvfft, LengthOneIsIdentityAndLengthTwoIsSumAndDifference) {
  std::vector<cf> one{{1.5f, -2.25f}};
  qvfft(one.data(), 1, -1);
  EXPECT_EQ(one[0], cf(1.5f, -2.25f));
  for (int isign : {-1, 1}) {
    SCOPED_TRACE(isign);
    std::vector<cf> x{{3.0f, 1.0f}, {0.5f, -2.0f}};
    qvfft(x.data(), 2, isign);
    EXPECT_EQ(x[0], cf(3.5f, -1.0f));
    EXPECT_EQ(x[1], cf(2.5f, 3.0f));
  }
}

// With isign = 0 every twiddle is 1 and the passes compute the Walsh-Hadamard
// transform of the reordered input: an impulse at p gives (-1)^popcount(rev(p) & k).
// This exposes the reordering 0,4,2,6,1,5,3,7 at N = 8.
TEST(Qvfft, ReordersBitReversedBeforeThePasses) {
  const int rev[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int p = 0; p < 8; ++p) {
    SCOPED_TRACE(p);
    std::vector<cf> x(8);
    x[p] = 1.0f;
    qvfft(x.data(), 8, 0);
    for (int k = 0; k < 8; ++k) {
      const float want = (std::popcount(static_cast<unsigned>(rev[p] & k)) % 2) ? -1.0f : 1.0f;
      EXPECT_EQ(x[k], cf(want, 0.0f)) << "k=" << k;
    }
  }
}

TEST(Qvfft, ForwardThenInverseGivesNTimesTheData) {
  ref::Rng rng(11);
  for (int N : {4, 64, 1024}) {
    SCOPED_TRACE(N);
    const auto x = rng.complexes(N);
    auto y = x;
    qvfft(y.data(), N, -1);
    qvfft(y.data(), N, +1);
    std::vector<cld> want(N);
    for (int i = 0; i < N; ++i) want[i] = cld(x[i].real(), x[i].imag()) * static_cast<long double>(N);
    EXPECT_LT(ref::rel_rms(y, want), 1e-6L);
  }
}

// isign multiplies the twiddle angle: isign = 3 is the DFT with kernel exp(j*3*2*pi*n*k/N).
TEST(Qvfft, IsignScalesTheKernel) {
  const int N = 16;
  ref::Rng rng(3);
  const auto x = rng.complexes(N);
  auto y = x;
  qvfft(y.data(), N, 3);
  std::vector<cld> want(N);
  for (int k = 0; k < N; ++k)
    for (int n = 0; n < N; ++n) {
      const long double a = 3 * 2 * ref::pi_l() * ((n * k) % N) / N;
      want[k] += cld(x[n].real(), x[n].imag()) * cld(std::cos(a), std::sin(a));
    }
  EXPECT_LT(ref::rel_rms(y, want), 1e-6L);
}

TEST(Qvrfft, LengthTwo) {
  std::vector<float> x{3.0f, -1.25f, 99.0f, 99.0f};
  qvrfft(x.data(), 2);
  EXPECT_EQ(x[0], 1.75f);
  EXPECT_EQ(x[1], 0.0f);
  EXPECT_EQ(x[2], 4.25f);
  EXPECT_EQ(x[3], 0.0f);
}

// A cosine of amplitude A on bin k0 gives |X(k0)| = A*N/2 and (near) zero elsewhere;
// X(0) and X(N/2) have exactly zero imaginary parts.
TEST(Qvrfft, CosineOnABin) {
  const int N = 256;
  const float A = 2.5f;
  for (int k0 : {1, 17, 127}) {
    SCOPED_TRACE(k0);
    std::vector<float> x(N + 2);
    for (int n = 0; n < N; ++n)
      x[n] = static_cast<float>(A * std::cos(2.0L * ref::pi_l() * k0 * n / N + 0.3L));
    qvrfft(x.data(), N);
    EXPECT_EQ(x[1], 0.0f);
    EXPECT_EQ(x[N + 1], 0.0f);
    for (int k = 0; k <= N / 2; ++k) {
      const float mag = std::hypot(x[2 * k], x[2 * k + 1]);
      if (k == k0)
        EXPECT_NEAR(mag, A * N / 2, 2e-4f);
      else
        EXPECT_NEAR(mag, 0.0f, 2e-4f) << "k=" << k;
    }
  }
}

TEST(Qvrfft, EndBinsAreTheSumAndTheAlternatingSum) {
  const std::vector<float> s{1, 2, 3, 4, 5, 6, 7, -8};
  std::vector<float> x = s;
  x.resize(10);
  qvrfft(x.data(), 8);
  EXPECT_FLOAT_EQ(x[0], 20.0f);   // 1+2+...+7-8
  EXPECT_FLOAT_EQ(x[8], 12.0f);   // 1-2+3-4+5-6+7+8
  EXPECT_EQ(x[1], 0.0f);
  EXPECT_EQ(x[9], 0.0f);
}

// qvrfft and qvdrft against the complex transform of the same samples, and the twins
// within single-precision rounding of each other.
TEST(RealTransforms, AgreeWithTheComplexTransform) {
  ref::Rng rng(5);
  for (int N : {2, 4, 8, 32, 256, 2048}) {
    SCOPED_TRACE(N);
    const auto s = rng.reals(N);
    std::vector<cf> z(N);
    for (int i = 0; i < N; ++i) z[i] = s[i];
    qvfft(z.data(), N, -1);
    std::vector<float> x = s;
    x.resize(N + 2);
    qvrfft(x.data(), N);
    const auto X = spectral_test::unpack(x, N);
    std::vector<cld> want(N / 2 + 1);
    for (int k = 0; k <= N / 2; ++k) want[k] = cld(z[k].real(), z[k].imag());
    EXPECT_LT(ref::rel_rms(X, want), 1e-6L);

    std::vector<double> xd(s.begin(), s.end());
    xd.resize(N + 2);
    qvdrft(xd.data(), N);
    EXPECT_LT(ref::rel_rms(spectral_test::unpack(xd, N), want), 1e-6L);
  }
}

// qvifft after qvrfft returns N*x; reals N, N+1 keep X(0)+X(N/2) and X(0)-X(N/2).
TEST(Qvifft, InvertsQvrfftTimesNAndKeepsTheWorkingValue) {
  ref::Rng rng(9);
  for (int N : {2, 4, 16, 512}) {
    SCOPED_TRACE(N);
    const auto s = rng.reals(N);
    std::vector<float> x = s;
    x.resize(N + 2);
    qvrfft(x.data(), N);
    const float x0 = x[0], xm = x[N];
    qvifft(x.data(), N);
    std::vector<cf> got(N);
    std::vector<cld> want(N);
    for (int n = 0; n < N; ++n) {
      got[n] = x[n];
      want[n] = static_cast<long double>(s[n]) * N;
    }
    EXPECT_LT(ref::rel_rms(got, want), 1e-6L);
    EXPECT_FLOAT_EQ(x[N], x0 + xm);
    EXPECT_FLOAT_EQ(x[N + 1], x0 - xm);
  }
}

TEST(DoubleTwins, RoundTripsAndAgreeWithTheFloatRoutines) {
  ref::Rng rng(13);
  const int N = 1024;
  const auto z = rng.complexes(N);
  std::vector<cf> zf = z;
  std::vector<cd> zd(z.begin(), z.end());
  qvfft(zf.data(), N, -1);
  qvdfft(zd.data(), N, -1);
  EXPECT_LT(ref::rel_rms(zf, spectral_test::to_ld(zd)), 1e-6L);
  qvdfft(zd.data(), N, +1);
  std::vector<cld> want(N);
  for (int i = 0; i < N; ++i) want[i] = cld(z[i].real(), z[i].imag()) * static_cast<long double>(N);
  EXPECT_LT(ref::rel_rms(zd, want), 1e-15L);

  const auto s = rng.reals(N);
  std::vector<double> xd(s.begin(), s.end());
  xd.resize(N + 2);
  std::vector<float> xf = s;
  xf.resize(N + 2);
  qvdrft(xd.data(), N);
  qvrfft(xf.data(), N);
  EXPECT_LT(ref::rel_rms(spectral_test::unpack(xf, N),
                         spectral_test::to_ld(spectral_test::unpack(xd, N))), 1e-6L);
  qvdift(xd.data(), N);
  for (int n = 0; n < N; ++n) EXPECT_NEAR(xd[n], static_cast<double>(s[n]) * N, 1e-11) << n;
}

// Lengths that are not powers of two (or below the minimum) leave the array exactly
// as it was. Each array has exactly the elements the length names, so a read or write
// beyond it shows under AddressSanitizer.
TEST(FftFamily, BadLengthsLeaveTheArrayUnchanged) {
  for (int N : {-8, -1, 0, 3, 6, 12, 100}) {
    SCOPED_TRACE(N);
    const int n = N > 0 ? N : 1;
    std::vector<cf> z(n, cf(0.25f, -0.5f));
    std::vector<cd> zd(n, cd(0.25, -0.5));
    qvfft(z.data(), N, -1);
    qvdfft(zd.data(), N, +1);
    EXPECT_THAT(z, ::testing::Each(cf(0.25f, -0.5f)));
    EXPECT_THAT(zd, ::testing::Each(cd(0.25, -0.5)));
  }
  for (int N : {-4, 0, 1, 3, 6, 24}) {
    SCOPED_TRACE(N);
    const int n = N > 0 ? N + 2 : 1;
    std::vector<float> x(n, 0.75f);
    std::vector<double> xd(n, 0.75);
    qvrfft(x.data(), N);
    qvifft(x.data(), N);
    qvdrft(xd.data(), N);
    qvdift(xd.data(), N);
    EXPECT_THAT(x, ::testing::Each(0.75f));
    EXPECT_THAT(xd, ::testing::Each(0.75));
  }
}

}  // namespace
