// Cross-power spectra: y = x, y = -x and a one-sample delay against qvpowr, the error
// ladder (window code first) with nothing written, segment counts, and the 64-bit twin.
#include <qvdsp/qv.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "support/reference.hpp"

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;
using ::testing::Each;

// Both counters start at -1, which is neither the success code 0 nor a possible segment count, so
// a call that writes nothing shows up.
struct Cross {
  std::vector<cf> S;
  int nseg = -1, ierror = -1;
};

// The error code is returned unchecked, so callers must test ierror before trusting S.
Cross cross(const std::vector<float>& x, const std::vector<float>& y, int Lx, int M, int iwindo,
            float ovrlap) {
  Cross r;
  // Bins 0..M are prefilled with -1, so bins the routine skips don't pass for zero power.
  r.S.assign(M + 1, cf(-1.0f, -1.0f));
  std::vector<cf> w(2 * M);
  qvcros(x.data(), y.data(), r.S.data(), w.data(), Lx, M, iwindo, ovrlap, r.nseg, r.ierror);
  return r;
}

// Failure is reported with EXPECT because a function returning a value can't use ASSERT; the
// caller still gets the vector back.
std::vector<float> power(const std::vector<float>& x, int Lx, int M, int iwindo, float ovrlap,
                         int& nseg) {
  std::vector<float> y(M + 1), w(2 * M + 2);
  int ierror = -1;
  qvpowr(x.data(), y.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, ierror);
  EXPECT_EQ(ierror, 0);
  return y;
}

// Scales the absolute tolerances below. The maximum starts at 0, so an empty spectrum gives 0.
float peak(const std::vector<float>& p) {
  float m = 0;
  for (float v : p) m = std::max(m, v);
  return m;
}

// y = x: S real and equal to qvpowr's spectrum; y = -x: its negative. Every window.
TEST(Qvcros, SameAndNegatedRecordGiveThePowerSpectrum) {
  // Lx is the last index, not the count: 300 samples, or 64 + 7*32 + 12, so half-overlapped
  // segments of 2M = 64 don't end flush with the record.
  const int Lx = 299, M = 32;
  ref::Rng rng(41);
  const auto x = rng.reals(Lx + 1);
  std::vector<float> neg(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    SCOPED_TRACE(iwindo);
    int nseg = 0;
    const auto P = power(x, Lx, M, iwindo, 0.5f, nseg);
    // One bound for all bins, taken from the largest, since rounding in a weak bin scales with the
    // strong ones.
    const float tol = 2e-6f * peak(P);
    const Cross same = cross(x, x, Lx, M, iwindo, 0.5f);
    const Cross opp = cross(x, neg, Lx, M, iwindo, 0.5f);
    ASSERT_EQ(same.ierror, 0);
    ASSERT_EQ(opp.ierror, 0);
    EXPECT_EQ(same.nseg, nseg);
    for (int k = 0; k <= M; ++k) {
      EXPECT_NEAR(same.S[k].real(), P[k], tol) << k;
      EXPECT_NEAR(same.S[k].imag(), 0.0f, tol) << k;
      EXPECT_NEAR(opp.S[k].real(), -P[k], tol) << k;
      EXPECT_NEAR(opp.S[k].imag(), 0.0f, tol) << k;
    }
  }
}

// x periodic in 2M, y(n) = x(n-1), rectangular window: S(k) = P(k)*exp(-j*2*pi*k/(2M)).
TEST(Qvcros, OneSampleDelayTurnsThePhase) {
  // Lx = 95 gives 96 samples, exactly three segments of 32 without overlap, hence the nseg of 3
  // expected below.
  const int M = 16, L = 2 * M, Lx = 3 * L - 1;
  ref::Rng rng(42);
  const auto period = rng.reals(L);
  std::vector<float> x(Lx + 1), y(Lx + 1);
  for (int n = 0; n <= Lx; ++n) {
    x[n] = period[n % L];
    // Adding L - 1 instead of subtracting 1 keeps the index non-negative: y[0] takes period[31].
    y[n] = period[(n + L - 1) % L];
  }
  int nseg = 0;
  // Each segment spans one whole period, so under the rectangular window the delay is a pure
  // circular shift and the phase relation holds exactly; a tapering window would break it.
  const auto P = power(x, Lx, M, 1, 0.0f, nseg);
  const Cross r = cross(x, y, Lx, M, 1, 0.0f);
  ASSERT_EQ(r.ierror, 0);
  EXPECT_EQ(r.nseg, 3);
  const float tol = 4e-6f * peak(P);
  for (int k = 0; k <= M; ++k) {
    // With L = 32, k = 8 gives a = -pi/2 and S = -jP. The negative sign also pins the convention:
    // the spectrum of x is the conjugated one.
    const long double a = -2 * ref::pi_l() * k / L;
    EXPECT_NEAR(r.S[k].real(), P[k] * std::cos(a), tol) << k;
    EXPECT_NEAR(r.S[k].imag(), P[k] * std::sin(a), tol) << k;
  }
}

// A bad window code is reported before the length checks; on every failure only
// ierror is written (S, w and nseg keep their values).
TEST(Qvcros, ErrorsWriteOnlyTheCode) {
  // Rows failing two checks fix their order: Lx = 4, M = 3 is both short (5 samples against 6) and
  // a bad M, and must give 2. Lx = 14 is one sample short of 2M = 16.
  struct Case {
    const char* name;
    int Lx, M, iwindo, code;
  } cases[] = {
      {"bad window before short record", 5, 8, 0, 1},
      {"bad window before bad M", 63, 3, 7, 1},
      {"record shorter than a segment", 14, 8, 1, 2},
      {"short record before bad M", 4, 3, 1, 2},
      {"M = 2", 63, 2, 1, 3},
      {"M = 48", 127, 48, 1, 3},
      {"M = -8", 63, -8, 1, 3},
  };
  ref::Rng rng(43);
  const auto x = rng.reals(128);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sized for M = 8, not for M = 48, so each row must be one that is rejected before any output
    // is written.
    std::vector<cf> S(10, cf(-1.0f, -1.0f)), w(20, cf(-2.0f, -2.0f));
    int nseg = -3, ierror = -1;
    qvcros(x.data(), x.data(), S.data(), w.data(), c.Lx, c.M, c.iwindo, 0.5f, nseg, ierror);
    EXPECT_EQ(ierror, c.code);
    EXPECT_EQ(nseg, -3);
    EXPECT_THAT(S, Each(cf(-1.0f, -1.0f)));
    EXPECT_THAT(w, Each(cf(-2.0f, -2.0f)));

    std::vector<double> xd(x.begin(), x.end());
    std::vector<cd> Sd(10, cd(-1.0, -1.0)), wd(20, cd(-2.0, -2.0));
    nseg = -3;
    // Reset because qvcros has just stored the same expected code here; otherwise a qvdcro that
    // never set ierror would pass.
    ierror = -1;
    qvdcro(xd.data(), xd.data(), Sd.data(), wd.data(), c.Lx, c.M, c.iwindo, 0.5f, nseg, ierror);
    EXPECT_EQ(ierror, c.code);
    EXPECT_EQ(nseg, -3);
    EXPECT_THAT(Sd, Each(cd(-1.0, -1.0)));
    EXPECT_THAT(wd, Each(cd(-2.0, -2.0)));
  }
}

TEST(Qvcros, SegmentCountsMatchQvpowr) {
  ref::Rng rng(44);
  const auto x = rng.reals(200);
  // The last three values lie outside the usual 0 to below 1; the test demands only success and
  // the same count as qvpowr, not a particular number.
  for (float ovrlap : {0.0f, 0.5f, 0.75f, 1.0f, -2.0f, 3.0f}) {
    SCOPED_TRACE(ovrlap);
    int nseg = 0;
    power(x, 199, 16, 3, ovrlap, nseg);
    const Cross r = cross(x, x, 199, 16, 3, ovrlap);
    EXPECT_EQ(r.ierror, 0);
    EXPECT_EQ(r.nseg, nseg);
  }
}

// qvdcro on float-representable data agrees with qvcros within the latter's rounding.
TEST(Qvdcro, AgreesWithQvcros) {
  const int Lx = 255, M = 32;
  ref::Rng rng(45);
  // Two independent records give S a real imaginary part, which the y = x case can't exercise.
  const auto x = rng.reals(Lx + 1), y = rng.reals(Lx + 1);
  // Widening float to double is exact, so both routines see identical input and differ only by
  // their own rounding.
  const std::vector<double> xd(x.begin(), x.end()), yd(y.begin(), y.end());
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    SCOPED_TRACE(iwindo);
    const Cross r = cross(x, y, Lx, M, iwindo, 0.5f);
    std::vector<cd> S(M + 1), w(2 * M);
    int nseg = 0, ierror = -1;
    qvdcro(xd.data(), yd.data(), S.data(), w.data(), Lx, M, iwindo, 0.5f, nseg, ierror);
    ASSERT_EQ(ierror, 0);
    EXPECT_EQ(nseg, r.nseg);
    double scale = 0;
    for (const auto& v : S) scale = std::max(scale, std::abs(v));
    for (int k = 0; k <= M; ++k) EXPECT_LT(std::abs(cd(r.S[k]) - S[k]), 2e-6 * scale) << k;
  }
}

}  // namespace
