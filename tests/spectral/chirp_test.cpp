// Chirp z-transform: the tour case against qvcomp, both ends of the range, the smallest
// case, and errors with their untouched state.
#include <qvdsp/qv.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "spectral/chirp_reference.hpp"
#include "spectral/ld_fft.hpp"
#include "support/reference.hpp"

namespace {

using cf = std::complex<float>;
using spectral_test::cld;
using spectral_test::direct;

// The tour: 32 samples of the square wave zero-padded to 256, 225 points on 0..0.2 Hz-s,
// each equal to qvcomp at f = 0.2*k/224 within single-precision rounding.
TEST(Qvchrp, TourCaseAgreesWithQvcomp) {
  const auto s = ref::square_wave_samples(32);
  std::vector<cf> x(256), w(256);
  for (int n = 0; n < 32; ++n) x[n] = s[n];
  int K = -1, ierror = -1;
  qvchrp(x.data(), 255, 31, 0.0f, 0.2f, w.data(), K, ierror);
  ASSERT_EQ(ierror, 0);
  ASSERT_EQ(K, 224);
  float peak = 0;
  for (int k = 0; k <= K; ++k) peak = std::max(peak, std::abs(x[k]));
  for (int k = 0; k <= K; ++k) {
    const cf c = qvcomp(s.data(), 32, 0.2f * static_cast<float>(k) / 224.0f);
    EXPECT_LT(std::abs(x[k] - c), 2e-6f * peak) << k;
  }
}

// x(0) belongs to f1 and x(K) to f2; M = 3, N = 1 gives three points from two samples;
// frequencies above 0.5 are accepted.
TEST(Qvchrp, EndsOfTheRangeAndTheSmallestCase) {
  struct Case {
    int M, N;
    float f1, f2;
  } cases[] = {{3, 1, 0.1f, 0.3f}, {15, 4, 0.2f, 0.45f}, {63, 20, 0.3f, 1.7f}, {31, 0, 0.0f, 0.5f}};
  ref::Rng rng(31);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "M=" << c.M << " N=" << c.N);
    std::vector<cf> x = rng.complexes(c.M + 1), w(c.M + 1);
    const auto want = direct(x, c.N, c.M - c.N, c.f1, c.f2);
    int K = 0, ierror = -1;
    qvchrp(x.data(), c.M, c.N, c.f1, c.f2, w.data(), K, ierror);
    ASSERT_EQ(ierror, 0);
    ASSERT_EQ(K, c.M - c.N);
    std::vector<cf> got(x.begin(), x.begin() + K + 1);
    EXPECT_LT(ref::rel_rms(got, want), 1e-5L);
    EXPECT_LT(std::abs(cld(x[0].real(), x[0].imag()) - want[0]), 1e-5L * std::abs(want[0]) + 1e-6L);
    EXPECT_LT(std::abs(cld(x[K].real(), x[K].imag()) - want[K]), 1e-5L * std::abs(want[K]) + 1e-6L);
  }
}

// Failure table: K is written first; x and w stay untouched for every code.
TEST(Qvchrp, ErrorsLeaveTheArraysUntouched) {
  struct Case {
    const char* name;
    int M, N;
    float f1, f2;
    int code, K;
  } cases[] = {
      {"N = M", 15, 15, 0.0f, 0.2f, 1, 0},
      {"N > M", 15, 20, 0.0f, 0.2f, 1, -5},
      {"N < 0 (more outputs than room)", 15, -1, 0.0f, 0.2f, 1, 16},
      {"f1 = f2", 15, 3, 0.2f, 0.2f, 2, 12},
      {"f1 > f2", 15, 3, 0.3f, 0.2f, 2, 12},
      {"f1 NaN", 15, 3, std::nanf(""), 0.2f, 2, 12},
      {"M+1 = 255", 254, 31, 0.0f, 0.2f, 3, 223},
      {"M = 2", 2, 1, 0.0f, 0.2f, 3, 1},
      {"M = 1", 1, 0, 0.0f, 0.2f, 3, 1},
      {"M+1 = 12", 11, 3, 0.0f, 0.2f, 3, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = c.M + 1 > 0 ? c.M + 1 : 1;
    std::vector<cf> x(n, cf(1.0f, 2.0f)), w(n, cf(3.0f, 4.0f));
    int K = 999, ierror = -1;
    qvchrp(x.data(), c.M, c.N, c.f1, c.f2, w.data(), K, ierror);
    EXPECT_EQ(ierror, c.code);
    EXPECT_EQ(K, c.K);
    EXPECT_THAT(x, ::testing::Each(cf(1.0f, 2.0f)));
    EXPECT_THAT(w, ::testing::Each(cf(3.0f, 4.0f)));
  }
}

}  // namespace
