// qvperm, qvgain and qvunwp against long-double references and the worked values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include <qvdsp/qv.hpp>

#include "support/reference.hpp"

namespace {

using cld = std::complex<long double>;

// H(e^(j*2*pi*f)) summed directly in long double.
cld direct_gain(const std::vector<float>& b, const std::vector<float>& a, long double f) {
  const long double w = -2.0L * ref::pi_l() * f;
  cld num = 0, den = 1;
  for (std::size_t k = 0; k < b.size(); ++k) num += (long double)b[k] * std::polar(1.0L, w * k);
  for (std::size_t k = 0; k < a.size(); ++k)
    den += (long double)a[k] * std::polar(1.0L, w * (k + 1));
  return num / den;
}

TEST(Qvperm, ProductsAndOutOfRangeArguments) {
  struct Row { int n, k; long double want; } rows[] = {
      {5, 0, 1}, {0, 0, 1}, {5, 2, 20}, {5, 5, 120}, {7, 3, 210},
      {12, 12, 479001600}, {-1, 0, 0}, {-3, -1, 0}, {3, -1, 0}, {3, 4, 0}, {0, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "qvperm(" << r.n << ", " << r.k << ")");
    EXPECT_EQ(qvperm(r.n, r.k), static_cast<float>(r.want));
  }
  // 34! is the largest factorial a float holds; the float product is within a few roundings
  // of the exact value. 35! overflows.
  long double f34 = 1;
  for (int i = 2; i <= 34; ++i) f34 *= i;
  EXPECT_NEAR(qvperm(34, 34) / f34, 1.0L, 40 * FLT_EPSILON);
  EXPECT_TRUE(std::isinf(qvperm(35, 35)));
  // The extreme sizes: the product stops at infinity instead of running on through
  // 2^31 factors, and a first factor of 2^31 - 1 rounds to 2^31.
  EXPECT_EQ(qvperm(INT_MAX, 1), 2147483648.0f);
  EXPECT_EQ(qvperm(INT_MAX, 0), 1.0f);
  EXPECT_TRUE(std::isinf(qvperm(INT_MAX, INT_MAX)));
  EXPECT_TRUE(std::isinf(qvperm(INT_MAX, 5)));
}

TEST(Qvgain, WorkedValuesOfTheCascadeH1) {
  const float b[] = {1, -1, 1}, a[] = {-1.34f, 0.9f};
  const std::complex<float> g0 = qvgain(b, a, 2, 2, 0.0f);
  EXPECT_NEAR(g0.real(), 1.0 / 0.56, 1e-5);
  EXPECT_NEAR(g0.imag(), 0.0, 1e-6);
  const std::complex<float> gh = qvgain(b, a, 2, 2, 0.5f);
  EXPECT_NEAR(gh.real(), 3.0 / 3.24, 1e-5);
  EXPECT_NEAR(gh.imag(), 0.0, 1e-6);
}

// Random stable and unstable filters of several orders, including pure FIR (na = 0) and a
// constant numerator (nb = 0), against the direct long-double sum.
TEST(Qvgain, MatchesDirectSumOnRandomFilters) {
  ref::Rng rng(4101);
  struct Shape { int nb, na; } shapes[] = {{0, 0}, {0, 2}, {3, 0}, {2, 2}, {4, 4}, {8, 3}, {1, 6}};
  for (const Shape& s : shapes) {
    for (int trial = 0; trial < 5; ++trial) {
      const std::vector<float> b = rng.reals(s.nb + 1);
      const std::vector<float> a = rng.reals(s.na, -0.4f, 0.4f);
      for (int m = 0; m <= 40; ++m) {
        const float f = -0.5f + m * 0.05f;  // both signs and beyond 0.5
        SCOPED_TRACE(testing::Message() << "nb " << s.nb << " na " << s.na << " f " << f);
        const cld want = direct_gain(b, a, f);
        const std::complex<float> got = qvgain(b.data(), a.data(), s.nb, s.na, f);
        // A handful of 32-bit roundings per coefficient, relative to the size of the terms.
        EXPECT_LT(std::abs(cld(got.real(), got.imag()) - want), 2e-6L * (1 + std::abs(want)) * (s.nb + s.na + 1));
      }
    }
  }
}

TEST(Qvgain, SymmetriesAndFirForms) {
  const float b[] = {0.3f, -0.7f, 0.2f, 0.9f};
  const float a[] = {-0.5f, 0.25f};
  const float zero[] = {0.0f};
  for (float f : {0.05f, 0.13f, 0.31f, 0.47f}) {
    SCOPED_TRACE(f);
    const std::complex<float> g = qvgain(b, a, 3, 2, f);
    // f + 1 is the same point on the unit circle; -f its mirror image.
    const std::complex<float> g1 = qvgain(b, a, 3, 2, f + 1.0f);
    EXPECT_NEAR(g1.real(), g.real(), 1e-5);
    EXPECT_NEAR(g1.imag(), g.imag(), 1e-5);
    const std::complex<float> gm = qvgain(b, a, 3, 2, -f);
    EXPECT_NEAR(gm.real(), g.real(), 1e-6);
    EXPECT_NEAR(gm.imag(), -g.imag(), 1e-6);
    // na = 0 and na = 1 with a(1) = 0 both give the plain numerator polynomial; a negative
    // count acts as 0 and a is not read.
    const std::complex<float> fir0 = qvgain(b, nullptr, 3, 0, f);
    const std::complex<float> fir1 = qvgain(b, zero, 3, 1, f);
    const std::complex<float> firn = qvgain(b, nullptr, 3, -2, f);
    EXPECT_EQ(fir0, fir1);
    EXPECT_EQ(fir0, firn);
    const cld want = direct_gain({b, b + 4}, {}, f);
    EXPECT_NEAR(fir0.real(), (double)want.real(), 1e-6);
    EXPECT_NEAR(fir0.imag(), (double)want.imag(), 1e-6);
    // nb < 1 reads b(0) only: the gain is b(0)/A whatever nb says.
    EXPECT_EQ(qvgain(b, a, -1, 2, f), qvgain(b, a, 0, 2, f));
  }
  // At f = 0 the gain is the ratio of the coefficient sums.
  const std::complex<float> g0 = qvgain(b, a, 3, 2, 0.0f);
  EXPECT_NEAR(g0.real(), (0.3 - 0.7 + 0.2 + 0.9) / (1 - 0.5 + 0.25), 1e-6);
  EXPECT_EQ(g0.imag(), 0.0f);
}

// A denominator of magnitude exactly 1e-10 is divided; the next smaller one gives 1e10.
// With a(1) = -1 and a tiny f, A = 1 - z^-1 is purely imaginary with |A| = |sin(2*pi*f)|.
TEST(Qvgain, PoleOnTheUnitCircleThreshold) {
  const float pi = 4.0f * std::atan(1.0f);
  const float a[] = {-1.0f};
  const float b[] = {1.0e-3f};
  // Find the f whose |A|, formed as qvgain forms it, is exactly 1e-10.
  float f = 1.0e-10f / (2.0f * pi);
  auto den_mag = [&](float x) { return std::fabs(std::sin(-2.0f * pi * x)); };
  for (int i = 0; i < 64 && den_mag(f) != 1.0e-10f; ++i)
    f = den_mag(f) < 1.0e-10f ? std::nextafter(f, 1.0f) : std::nextafter(f, 0.0f);
  ASSERT_EQ(den_mag(f), 1.0e-10f);
  ASSERT_EQ(std::cos(-2.0f * pi * f), 1.0f);  // so that the real part of A cancels exactly

  const std::complex<float> at = qvgain(b, a, 0, 1, f);
  EXPECT_NEAR(std::abs(at), 1.0e7f, 1.0f);  // 1e-3 / 1e-10, a division
  EXPECT_NEAR(std::fabs(at.imag()), 1.0e7f, 1.0f);

  const float below = std::nextafter(f, 0.0f);
  ASSERT_LT(den_mag(below), 1.0e-10f);
  EXPECT_EQ(qvgain(b, a, 0, 1, below), std::complex<float>(1.0e10f, 0.0f));
  // A pole exactly on the circle: A = 0.
  EXPECT_EQ(qvgain(b, a, 0, 1, 0.0f), std::complex<float>(1.0e10f, 0.0f));
}

TEST(Qvunwp, TableOfJumps) {
  const float pi = 4.0f * std::atan(1.0f);
  struct Row {
    const char* name;
    int iunit;
    std::vector<float> in, want;
  } rows[] = {
      {"degrees across -180", 2, {170, -170, -150}, {170, 190, 210}},
      {"degrees upward wrap", 0, {-170, 170, 160}, {-170, -190, -200}},
      {"exactly half a period stays", 2, {0, 180, 0}, {0, 180, 0}},
      {"radians, exactly pi stays", 1, {0, pi, 0}, {0, pi, 0}},
      // 3.5 pi loses one period only; the correction carries to every later sample.
      {"radians, 3.5 pi jump", 1, {0, 3.5f * pi, 3.5f * pi + 0.1f, 3.5f * pi + 0.2f},
       {0, 1.5f * pi, 1.5f * pi + 0.1f, 1.5f * pi + 0.2f}},
      {"two wraps", 1, {3.0f, -3.0f, 3.0f, -3.0f},
       {3.0f, -3.0f + 2 * pi, 3.0f, -3.0f + 2 * pi}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<float> p = r.in;
    qvunwp(p.data(), static_cast<int>(p.size()) - 1, r.iunit);
    EXPECT_THAT(p, testing::Pointwise(testing::FloatNear(2e-5f), r.want));
    EXPECT_EQ(p[0], r.in[0]);
  }
}

TEST(Qvunwp, NBelowOneChangesNothing) {
  for (int N : {0, -1, -5}) {
    std::vector<float> p = {100.0f, -100.0f, 300.0f};
    const std::vector<float> before = p;
    qvunwp(p.data(), N, 2);
    EXPECT_EQ(p, before) << "N = " << N;
  }
}

// A continuous phase with steps below half a period, wrapped into (-pi, pi], comes back as
// the original less the whole periods removed from its first sample.
TEST(Qvunwp, RecoversAWrappedContinuousPhase) {
  ref::Rng rng(77);
  const long double pi = ref::pi_l();
  std::vector<long double> phase(400);
  long double x = 0.3L;
  for (auto& v : phase) {
    v = x;
    x += rng.uniform_d(-2.5, 2.5);  // |step| < pi
  }
  std::vector<float> p(phase.size());
  for (std::size_t i = 0; i < p.size(); ++i)
    p[i] = static_cast<float>(std::remainder(phase[i], 2 * pi));
  qvunwp(p.data(), static_cast<int>(p.size()) - 1, 1);
  const long double shift = phase[0] - p[0];
  long double worst = 0;
  for (std::size_t i = 0; i < p.size(); ++i)
    worst = std::fmax(worst, std::fabs(p[i] + shift - phase[i]));
  // Each sample adds at most a rounding of the correction (a few hundred radians here).
  EXPECT_LT(worst, 1e-4L);
}

}  // namespace
