// Accuracy of the chirp z-transform along its whole output range, its last points
// included, against long-double direct sums up to 4096 points. The measured errors are
// printed as a table.
#include <qvdsp/qv.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <vector>

#include "spectral/chirp_reference.hpp"
#include "support/reference.hpp"

namespace {

using cf = std::complex<float>;
using spectral_test::cld;
using spectral_test::constant_frequencies;
using spectral_test::direct;
using spectral_test::direct_at;

long double tail_rms(const std::vector<cf>& got, const std::vector<cld>& want) {
  const std::size_t from = want.size() - want.size() / 10 - 1;
  return ref::rel_rms(std::vector<cf>(got.begin() + from, got.end()),
                      std::vector<cld>(want.begin() + from, want.end()));
}

// Accuracy along the output range against long-double direct sums, M+1 = 4 .. 4096,
// rms relative error over all K+1 outputs and over the last tenth of them (where the
// chirp angles k^2*arg W are largest), each at most 1e-5:
//  - against the nominal frequencies f1 + k*(f2-f1)/K for the tour's record length of
//    32 samples;
//  - for longer records (N+1 = (M+1)/8) against the frequencies of the 32-bit
//    constants P and W: their rounding (about 1e-7 of the spacing) shifts the phase of
//    sample n by up to 2*pi*n*(f2-f1)*1e-7, which the routine cannot undo. The nominal
//    error of these cases is printed beside.
TEST(QvchrpAccuracy, AlongTheWholeOutputRange) {
  ref::Rng rng(33);
  const float f1 = 0.05f, f2 = 0.45f;
  std::printf("%6s %5s %5s %12s %12s %12s %12s\n", "M+1", "N", "K", "rms nominal",
              "last nominal", "rms const", "last const");
  for (int L = 4; L <= 4096; L *= 2) {
    std::vector<int> lengths{31};
    if (L / 8 - 1 != 31) lengths.push_back(L / 8 - 1);
    for (int N : lengths) {
      if (N < 0 || N >= L - 1) continue;
      const int M = L - 1, K = M - N;
      SCOPED_TRACE(::testing::Message() << "M+1=" << L << " N=" << N);
      std::vector<cf> x(L), w(L);
      const auto data = rng.complexes(N + 1);
      std::copy(data.begin(), data.end(), x.begin());
      const auto nominal = direct(x, N, K, f1, f2);
      const auto exact = direct_at(x, N, constant_frequencies(K, f1, f2));
      int Kout = 0, ierror = -1;
      qvchrp(x.data(), M, N, f1, f2, w.data(), Kout, ierror);
      ASSERT_EQ(ierror, 0);
      const std::vector<cf> got(x.begin(), x.begin() + K + 1);
      const long double en = ref::rel_rms(got, nominal), etn = tail_rms(got, nominal);
      const long double ec = ref::rel_rms(got, exact), etc = tail_rms(got, exact);
      std::printf("%6d %5d %5d %12.3Le %12.3Le %12.3Le %12.3Le\n", L, N, K, en, etn, ec, etc);
      EXPECT_LT(ec, 1e-5L);
      EXPECT_LT(etc, 1e-5L);
      if (N == 31) {
        EXPECT_LT(en, 1e-5L);
        EXPECT_LT(etn, 1e-5L);
      }
    }
  }
}

}  // namespace
