// qvcorr, qvdcor, qvconv against direct sums, their staged checks and wrap-around limits.
#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include <cmath>
#include <limits>
#include <vector>

#include "support/reference.hpp"

namespace {

void corr(std::vector<float>& x, std::vector<float>& y, int N, int icross, int M, int& e) {
  qvcorr(x.data(), y.data(), N, icross, M, e);
}
void corr(std::vector<double>& x, std::vector<double>& y, int N, int icross, int M, int& e) {
  qvdcor(x.data(), y.data(), N, icross, M, e);
}

// Circular correlation sum_i x(i)*y((i+m) mod n) in long double.
template <class T>
std::vector<long double> direct_corr(const std::vector<T>& x, const std::vector<T>& y, int n) {
  std::vector<long double> r(n, 0.0L);
  for (int m = 0; m < n; ++m)
    for (int i = 0; i < n; ++i) r[m] += static_cast<long double>(x[i]) * y[(i + m) % n];
  return r;
}

// A record of N+1 elements with random values on [lo, hi] and zeros elsewhere.
template <class T>
std::vector<T> record(int N, int lo, int hi, ref::Rng& g) {
  std::vector<T> v(N + 1, T(0));
  for (int i = lo; i <= hi; ++i) v[i] = static_cast<T>(g.uniform_d(0.1, 1.0));
  return v;
}

template <class T>
class CorrTwins : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(CorrTwins, Precisions);

// Lengths: n = N-1 must be a power of two >= 4; lags: 0 <= M < n. Codes are staged and
// nothing is touched on failure.
TYPED_TEST(CorrTwins, LengthAndLagChecksLeaveArraysUntouched) {
  using T = TypeParam;
  struct Case { const char* name; int N, M, code; };
  const Case cases[] = {
      {"n=4 smallest accepted", 5, 3, 0},  {"n=2", 3, 0, 1},       {"N=2", 2, 0, 1},
      {"n=9 not a power", 10, 0, 1},       {"n=0", 1, 0, 1},       {"N negative", -7, 0, 1},
      {"N = INT_MIN", std::numeric_limits<int>::min(), 0, 1},
      {"n = 2^24+1 (float rounds it to 2^24)", (1 << 24) + 2, 0, 1},
      {"n=8, M=-1", 9, -1, 2},             {"n=8, M=n", 9, 8, 2},  {"n=8, M=n-1", 9, 7, 0},
      {"bad length wins over bad lag", 10, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Impulses at 0 in both: no wrap-around limit below n-1. The arrays are sized for the
    // accepted cases; failing cases must not read them beyond the first element.
    std::vector<T> x(10, T(0)), y(10, T(0));
    x[0] = T(2);
    y[0] = T(3);
    const auto x0 = x, y0 = y;
    int e = -1;
    corr(x, y, c.N, 1, c.M, e);
    EXPECT_EQ(e, c.code);
    if (c.code != 0) {
      EXPECT_EQ(x, x0);
      EXPECT_EQ(y, y0);
    } else {
      EXPECT_NEAR(x[0], 6.0, 1e-5);
    }
  }
}

// Error 3 exactly at its boundary: M = n-1-j1+k0 passes, M+1 does not, for records whose
// last nonzero x is at j1 and first nonzero y at k0.
TYPED_TEST(CorrTwins, WrapAroundLimitIsExact) {
  using T = TypeParam;
  const int N = 33, n = 32;
  struct Case { int j1, k0; };
  const Case cases[] = {{15, 0}, {20, 3}, {31, 0}, {0, 0}, {10, 31}, {31, 31}};
  ref::Rng g(7);
  for (const auto& c : cases) {
    SCOPED_TRACE("j1=" + std::to_string(c.j1) + " k0=" + std::to_string(c.k0));
    const int limit = n - 1 - c.j1 + c.k0;
    const auto xs = record<T>(N, 0, c.j1, g);
    const auto ys = record<T>(N, c.k0, n - 1, g);
    if (limit + 1 < n) {
      auto x = xs, y = ys;
      int e = -1;
      corr(x, y, N, 1, limit + 1, e);
      EXPECT_EQ(e, 3);
      EXPECT_EQ(x, xs);
      EXPECT_EQ(y, ys);
    }
    if (limit < n) {
      auto x = xs, y = ys;
      int e = -1;
      corr(x, y, N, 1, limit, e);
      EXPECT_EQ(e, 0);
      // Lags 0..limit equal the linear correlation sum_i x(i)*y(i+m), no wrapped terms.
      for (int m = 0; m <= limit; ++m) {
        long double s = 0;
        for (int i = 0; i + m < n; ++i) s += static_cast<long double>(xs[i]) * ys[i + m];
        EXPECT_NEAR(x[m], s, 1e-4 * (1 + std::fabs(s))) << "lag " << m;
      }
    }
  }
}

// All-zero records never trip the wrap-around check (k0 = n, j1 = -1).
TYPED_TEST(CorrTwins, AllZeroRecordGivesZeroCorrelation) {
  using T = TypeParam;
  ref::Rng g(3);
  auto x = record<T>(17, 0, 15, g);
  std::vector<T> y(18, T(0));
  int e = -1;
  corr(x, y, 17, 1, 15, e);
  EXPECT_EQ(e, 0);
  for (int m = 0; m < 16; ++m) EXPECT_NEAR(x[m], 0.0, 1e-6);
  std::vector<T> z(18, T(0));
  corr(z, z, 17, 0, 15, e);
  EXPECT_EQ(e, 0);
  for (int m = 0; m < 16; ++m) EXPECT_EQ(z[m], T(0));
}

// The whole circular correlation against a long-double direct sum, both lag signs:
// lag -m sits at r(n-m). Transform rounding grows like log2(n) roundings of |x|*|y|.
TYPED_TEST(CorrTwins, MatchesDirectSumAtPositiveAndNegativeLags) {
  using T = TypeParam;
  const long double eps = std::numeric_limits<T>::epsilon();
  ref::Rng g(11);
  for (int n : {4, 16, 256, 1024}) {
    SCOPED_TRACE("n=" + std::to_string(n));
    const int N = n + 1;
    std::vector<T> x(N + 1), y(N + 1);
    long double xx = 0, yy = 0;
    for (int i = 0; i < n; ++i) {
      x[i] = static_cast<T>(g.uniform_d());
      y[i] = static_cast<T>(g.uniform_d());
      xx += static_cast<long double>(x[i]) * x[i];
      yy += static_cast<long double>(y[i]) * y[i];
    }
    const auto want = direct_corr(x, y, n);
    int e = -1;
    // Dense records: only lag 0 is wrap-free (j1 = n-1, k0 = 0).
    corr(x, y, N, 1, 0, e);
    ASSERT_EQ(e, 0);
    const long double bound = 8 * eps * std::log2(static_cast<long double>(n)) * std::sqrt(xx * yy);
    for (int m = 0; m < n; ++m) EXPECT_NEAR(x[m], want[m], bound) << "m=" << m;
  }
}

// TOUR2 option 2: pulse of height 2 on 0..99 in n = 256, M = 150.
TEST(Qvcorr, RectangularPulseAutocorrelation) {
  std::vector<float> x(258, 0.0f);
  for (int k = 0; k < 100; ++k) x[k] = 2.0f;
  int e = -1;
  qvcorr(x.data(), x.data(), 257, 0, 150, e);
  ASSERT_EQ(e, 0);
  for (int m = 0; m <= 150; ++m) {
    const float want = m <= 100 ? 4.0f * (100 - m) : 0.0f;
    EXPECT_NEAR(x[m], want, 2e-3f) << "m=" << m;
  }
}

// Impulses: no normalisation, and the lag order (which argument leads).
TEST(Qvcorr, ImpulsesShowScalingAndLagOrder) {
  {
    std::vector<float> x(18, 0.0f);
    x[6] = 3.0f;
    int e = -1;
    qvcorr(x.data(), x.data(), 17, 0, 4, e);
    ASSERT_EQ(e, 0);
    for (int m = 0; m < 16; ++m) EXPECT_NEAR(x[m], m == 0 ? 9.0f : 0.0f, 1e-5f) << m;
  }
  {
    // x impulse at 0, y impulse at 5: y leads x by five samples, r(5) = 1.
    std::vector<float> x(18, 0.0f), y(18, 0.0f);
    x[0] = 1.0f;
    y[5] = 1.0f;
    int e = -1;
    qvcorr(x.data(), y.data(), 17, 1, 10, e);
    ASSERT_EQ(e, 0);
    for (int m = 0; m < 16; ++m) EXPECT_NEAR(x[m], m == 5 ? 1.0f : 0.0f, 1e-6f) << m;
  }
  {
    // Swapped roles: the peak moves to lag -5, stored at r(n-5).
    std::vector<float> x(18, 0.0f), y(18, 0.0f);
    x[5] = 1.0f;
    y[0] = 1.0f;
    int e = -1;
    qvcorr(x.data(), y.data(), 17, 1, 10, e);
    ASSERT_EQ(e, 0);
    for (int m = 0; m < 16; ++m) EXPECT_NEAR(x[m], m == 11 ? 1.0f : 0.0f, 1e-6f) << m;
  }
}

// One array is the autocorrelation and two arrays the cross-correlation, whatever icross
// says; a distinct y comes back as its own packed spectrum.
TEST(Qvcorr, SameArrayDecidesAutoOrCross) {
  ref::Rng g(5);
  const int N = 33, n = 32;
  std::vector<float> a(N + 1, 0.0f), b(N + 1, 0.0f);
  for (int i = 0; i < 12; ++i) {
    a[i] = g.uniform();
    b[i] = g.uniform();
  }
  const auto want_auto = direct_corr(a, a, n);
  const auto want_cross = direct_corr(a, b, n);

  for (int icross : {0, 1, -4}) {
    SCOPED_TRACE("icross=" + std::to_string(icross));
    auto x = a;
    int e = -1;
    qvcorr(x.data(), x.data(), N, icross, 20, e);
    ASSERT_EQ(e, 0);
    for (int m = 0; m < n; ++m) EXPECT_NEAR(x[m], want_auto[m], 1e-5) << m;

    auto x2 = a, y2 = b;
    qvcorr(x2.data(), y2.data(), N, icross, 20, e);
    ASSERT_EQ(e, 0);
    for (int m = 0; m < n; ++m) EXPECT_NEAR(x2[m], want_cross[m], 1e-5) << m;
    // y holds its spectrum: bin 0 is the sum, bin n/2 the alternating sum, both real.
    long double sum = 0, alt = 0;
    for (int i = 0; i < n; ++i) {
      sum += b[i];
      alt += (i % 2 ? -1 : 1) * static_cast<long double>(b[i]);
    }
    EXPECT_NEAR(y2[0], sum, 1e-5);
    EXPECT_NEAR(y2[1], 0.0, 1e-6);
    EXPECT_NEAR(y2[n], alt, 1e-5);
    EXPECT_NEAR(y2[n + 1], 0.0, 1e-6);
  }
}

// Double twin agrees with the single-precision routine to single-precision rounding.
TEST(Qvdcor, AgreesWithQvcorr) {
  ref::Rng g(9);
  const int N = 129, n = 128;
  std::vector<float> xf(N + 1, 0.0f), yf(N + 1, 0.0f);
  for (int i = 0; i < 60; ++i) {
    xf[i] = g.uniform();
    yf[i] = g.uniform();
  }
  std::vector<double> xd(xf.begin(), xf.end()), yd(yf.begin(), yf.end());
  int ef = -1, ed = -1;
  qvcorr(xf.data(), yf.data(), N, 1, 60, ef);
  qvdcor(xd.data(), yd.data(), N, 1, 60, ed);
  ASSERT_EQ(ef, 0);
  ASSERT_EQ(ed, 0);
  for (int m = 0; m < n; ++m) EXPECT_NEAR(xf[m], xd[m], 2e-5) << m;
}

// Circular convolution sum_i x(i)*h((m-i) mod n) in long double.
std::vector<long double> direct_conv(const std::vector<float>& x, const std::vector<float>& h, int n) {
  std::vector<long double> c(n, 0.0L);
  for (int m = 0; m < n; ++m)
    for (int i = 0; i < n; ++i) c[m] += static_cast<long double>(x[i]) * h[((m - i) % n + n) % n];
  return c;
}

TEST(Qvconv, ChecksAreStagedAndLeaveArraysUntouched) {
  struct Case { const char* name; int N, M, jx, jh, code; };
  // n = 16: error 3 when jh + jx >= n + M.
  const Case cases[] = {
      {"n=9", 10, 0, 3, 3, 1},          {"n=2", 3, 0, 0, 0, 1},
      {"M=-1", 17, -1, 3, 3, 2},        {"M=n", 17, 16, 3, 3, 2},
      {"jh+jx = n+M-1 passes", 17, 2, 9, 8, 0},
      {"jh+jx = n+M fails", 17, 2, 9, 9, 3},
      {"linear fits, M=0", 17, 0, 7, 8, 0},
      {"M=n-1, jh+jx=2n-2 passes", 17, 15, 15, 15, 0},
  };
  ref::Rng g(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x(18, 0.0f), h(18, 0.0f);
    for (int i = 0; i <= c.jx; ++i) x[i] = g.uniform(0.1f, 1.0f);
    for (int i = 0; i <= c.jh; ++i) h[i] = g.uniform(0.1f, 1.0f);
    const auto x0 = x, h0 = h;
    int e = -1;
    qvconv(x.data(), h.data(), c.N, c.M, e);
    EXPECT_EQ(e, c.code);
    if (c.code != 0) {
      EXPECT_EQ(x, x0);
      EXPECT_EQ(h, h0);
      continue;
    }
    const int n = c.N - 1;
    const auto want = direct_conv(x0, h0, n);
    for (int m = 0; m < n; ++m) EXPECT_NEAR(x[m], want[m], 1e-5) << m;
    // c(M..n-1) are the linear convolution: no wrapped term there.
    for (int m = c.M; m < n; ++m) {
      long double s = 0;
      for (int i = 0; i <= m; ++i) s += static_cast<long double>(x0[i]) * h0[m - i];
      EXPECT_NEAR(x[m], s, 1e-5) << "linear " << m;
    }
  }
}

TEST(Qvconv, ImpulsesAddTheirDelays) {
  std::vector<float> x(18, 0.0f), h(18, 0.0f);
  x[3] = 1.5f;
  h[4] = -2.0f;
  int e = -1;
  qvconv(x.data(), h.data(), 17, 0, e);
  ASSERT_EQ(e, 0);
  for (int m = 0; m < 16; ++m) EXPECT_NEAR(x[m], m == 7 ? -3.0f : 0.0f, 1e-6f) << m;
  EXPECT_NEAR(h[0], -2.0f, 1e-6f);  // h holds its spectrum: bin 0 is its sum
}

// The same array passed as x and h gives the self-convolution.
TEST(Qvconv, SameArrayGivesSelfConvolution) {
  std::vector<float> x(18, 0.0f);
  x[0] = 1.0f;
  x[1] = 2.0f;
  x[2] = 3.0f;
  int e = -1;
  qvconv(x.data(), x.data(), 17, 0, e);
  ASSERT_EQ(e, 0);
  const float want[] = {1, 4, 10, 12, 9};
  for (int m = 0; m < 16; ++m) EXPECT_NEAR(x[m], m < 5 ? want[m] : 0.0f, 1e-5f) << m;
}

}  // namespace
