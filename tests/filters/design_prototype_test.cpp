// Analog prototype sections (qvbutt, qvchb1, qvchb2) and the Bessel prototype (qvbesl):
// the product of a prototype's sections against the closed-form magnitude of its family,
// literal coefficient rows, and every error code with the arrays left untouched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <complex>
#include <vector>

#include <qvdsp/qv.hpp>

namespace {

using cld = std::complex<long double>;
constexpr float kSentinel = -77.0f;

// Chebyshev polynomial T_n(x) for any real x.
long double cheb_t(int n, long double x) {
  if (std::fabs(x) <= 1) return std::cos(n * std::acos(x));
  const long double v = std::cosh(n * std::acosh(std::fabs(x)));
  return (x < 0 && n % 2) ? -v : v;
}

// |H(j*Omega)| of one analog section c(0..L)/d(0..L), in long double.
long double section_mag(const std::array<float, 5>& c, const std::array<float, 5>& d,
                        long double W) {
  cld num = 0, den = 0, s(0, W), p = 1;
  for (int i = 0; i < 5; ++i, p *= s) {
    num += (long double)c[i] * p;
    den += (long double)d[i] * p;
  }
  return std::abs(num / den);
}

enum Family { kButt, kCheb1, kCheb2 };

struct Proto {
  Family fam;
  float eps, ws, A;  // eps for type I; ws and A for type II
};

int build(const Proto& p, int n, int k, int L, float* c, float* d) {
  int e = -1;
  if (p.fam == kButt) qvbutt(n, k, L, c, d, e);
  else if (p.fam == kCheb1) qvchb1(n, k, L, p.eps, c, d, e);
  else qvchb2(n, k, L, p.ws, p.A, c, d, e);
  return e;
}

// Closed-form magnitude of the whole order-n prototype.
long double family_mag(const Proto& p, int n, long double W) {
  switch (p.fam) {
    case kButt: return 1 / std::sqrt(1 + std::pow(W, 2.0L * n));
    case kCheb1: {
      const long double t = cheb_t(n, W);
      return 1 / std::sqrt(1 + (long double)p.eps * p.eps * t * t);
    }
    case kCheb2: {
      if (W == 0) return 1;
      const long double t = cheb_t(n, p.ws / W);
      return 1 / std::sqrt(1 + ((long double)p.A * p.A - 1) / (t * t));
    }
  }
  return 0;
}

// Product of sections k = 1..(n+1)/2 against the closed form, over 0 <= Omega <= 4*edge, for
// orders 1 to 9: poles, zeros, ripple and gain normalisation all at once.
TEST(Prototypes, ProductOfSectionsMatchesTheClosedForm) {
  const Proto protos[] = {{kButt, 0, 0, 0},      {kCheb1, 0.5f, 0, 0},   {kCheb1, 1.2f, 0, 0},
                          {kCheb1, 0.1f, 0, 0},  {kCheb2, 0, 1.3f, 100}, {kCheb2, 0, 2.0f, 10},
                          {kCheb2, 0, 1.05f, 1000}};
  for (const Proto& p : protos) {
    for (int n = 1; n <= 9; ++n) {
      std::vector<std::array<float, 5>> cs, ds;
      for (int k = 1; k <= (n + 1) / 2; ++k) {
        std::array<float, 5> c, d;
        c.fill(kSentinel);
        d.fill(kSentinel);
        ASSERT_EQ(build(p, n, k, 4, c.data(), d.data()), 0);
        // Every entry is written: nothing of the sentinel survives, rows above 2 are zero.
        for (int i = 3; i <= 4; ++i) {
          EXPECT_EQ(c[i], 0.0f);
          EXPECT_EQ(d[i], 0.0f);
        }
        EXPECT_EQ(c[1], 0.0f);
        cs.push_back(c);
        ds.push_back(d);
      }
      const float top = p.fam == kCheb2 ? 4 * p.ws : 4;
      for (int m = 0; m <= 400; ++m) {
        const long double W = top * m / 400.0L;
        long double got = 1;
        for (std::size_t k = 0; k < cs.size(); ++k) got *= section_mag(cs[k], ds[k], W);
        SCOPED_TRACE(testing::Message() << "family " << p.fam << " eps " << p.eps << " ws "
                                        << p.ws << " A " << p.A << " n " << n << " W " << W);
        // Magnitudes at most 1; 32-bit coefficients move the product by a few 1e-6,
        // more near the sharp zeros of type II.
        EXPECT_NEAR(got, family_mag(p, n, W), 2e-5L);
      }
    }
  }
}

// Type II: exactly 1/A at ws and never above it beyond, on a dense grid to 50*ws.
TEST(Prototypes, ChebyshevTwoStopbandAtOrBelowOneOverA) {
  for (float ws : {1.05f, 1.3364f, 2.0f}) {
    for (float A : {10.0f, 100.0f, 1000.0f}) {
      for (int n = 2; n <= 8; n += 2) {
        std::vector<std::array<float, 5>> cs(n / 2), ds(n / 2);
        for (int k = 1; k <= n / 2; ++k)
          ASSERT_EQ(build({kCheb2, 0, ws, A}, n, k, 4, cs[k - 1].data(), ds[k - 1].data()), 0);
        auto mag = [&](long double W) {
          long double g = 1;
          for (int k = 0; k < n / 2; ++k) g *= section_mag(cs[k], ds[k], W);
          return g;
        };
        SCOPED_TRACE(testing::Message() << "ws " << ws << " A " << A << " n " << n);
        EXPECT_NEAR(mag(ws) * A, 1.0L, 1e-4L);
        for (int m = 1; m <= 4000; ++m) {
          const long double W = ws * (1 + 49.0L * m / 4000);
          EXPECT_LE(mag(W) * A, 1.0L + 1e-4L) << "W " << W;
        }
      }
    }
  }
}

TEST(Prototypes, LiteralSections) {
  struct Row {
    const char* name;
    Proto p;
    int n, k;
    std::array<float, 3> c, d;
  } rows[] = {
      {"butterworth 2/1", {kButt, 0, 0, 0}, 2, 1, {1, 0, 0}, {1, 1.41421356f, 1}},
      {"butterworth 3/2 real pole", {kButt, 0, 0, 0}, 3, 2, {1, 0, 0}, {1, 1, 0}},
      {"butterworth 3/1", {kButt, 0, 0, 0}, 3, 1, {1, 0, 0}, {1, 1, 1}},
      {"butterworth 4/1", {kButt, 0, 0, 0}, 4, 1, {1, 0, 0}, {1, 0.76536686f, 1}},
      {"butterworth 4/2", {kButt, 0, 0, 0}, 4, 2, {1, 0, 0}, {1, 1.84775907f, 1}},
      // eps = 1, n = 2: poles -0.32180 +- 0.77689j, |p|^2 = 0.70711; c(0) = |p|^2/sqrt(2).
      {"chebyshev I 2/1", {kCheb1, 1, 0, 0}, 2, 1, {0.5f, 0, 0}, {0.70710678f, 0.64359425f, 1}},
      // eps = 1, n = 1: pole at -1/eps = -1.
      {"chebyshev I 1/1 real pole", {kCheb1, 1, 0, 0}, 1, 1, {1, 0, 0}, {1, 1, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::array<float, 3> c, d;
    ASSERT_EQ(build(r.p, r.n, r.k, 2, c.data(), d.data()), 0);
    EXPECT_THAT(c, testing::Pointwise(testing::FloatNear(2e-6f), r.c));
    EXPECT_THAT(d, testing::Pointwise(testing::FloatNear(2e-6f), r.d));
  }
  // Type I: the first section of an even order carries 1/sqrt(1 + eps^2), of an odd order not.
  for (float eps : {0.3f, 0.9f}) {
    std::array<float, 5> c, d;
    ASSERT_EQ(build({kCheb1, eps, 0, 0}, 2, 1, 4, c.data(), d.data()), 0);
    EXPECT_FLOAT_EQ(c[0], d[0] / std::sqrt(1 + eps * eps));
    ASSERT_EQ(build({kCheb1, eps, 0, 0}, 3, 1, 4, c.data(), d.data()), 0);
    EXPECT_EQ(c[0], d[0]);
  }
}

// Errors: the code, and c and d untouched. The checks are all-tests: L, then k, then the
// routine's own parameters, the last failing one deciding.
TEST(Prototypes, ErrorCodesLeaveTheArraysUntouched) {
  const float tiny = 1e-40f;  // positive, but (1 + sqrt(1 + eps^2))/eps overflows
  struct Row {
    const char* name;
    Proto p;
    int n, k, L, want;
  } rows[] = {
      {"butt k = 0", {kButt, 0, 0, 0}, 4, 0, 4, 2},
      {"butt k above (n+1)/2", {kButt, 0, 0, 0}, 4, 3, 4, 2},
      {"butt n = 0", {kButt, 0, 0, 0}, 0, 1, 4, 2},
      {"butt n negative", {kButt, 0, 0, 0}, -3, 1, 4, 2},
      {"butt L = 1 for a pole pair", {kButt, 0, 0, 0}, 4, 1, 1, 1},
      {"butt L = 0 for the real pole", {kButt, 0, 0, 0}, 3, 2, 0, 1},
      {"butt L and k both bad: k decides", {kButt, 0, 0, 0}, 4, 5, 1, 2},
      {"cheb1 eps = 0", {kCheb1, 0, 0, 0}, 4, 1, 4, 3},
      {"cheb1 eps < 0", {kCheb1, -1, 0, 0}, 4, 1, 4, 3},
      {"cheb1 eps NaN", {kCheb1, NAN, 0, 0}, 4, 1, 4, 3},
      {"cheb1 eps too small for a float section", {kCheb1, tiny, 0, 0}, 4, 1, 4, 3},
      {"cheb1 bad k and eps: eps decides", {kCheb1, 0, 0, 0}, 4, 9, 4, 3},
      {"cheb1 n = 0", {kCheb1, 0.5f, 0, 0}, 0, 1, 4, 2},
      {"cheb2 ws = 1", {kCheb2, 0, 1, 10}, 4, 1, 4, 3},
      {"cheb2 ws < 1 and bad k: ws decides", {kCheb2, 0, 0.5f, 10}, 4, 0, 4, 3},
      {"cheb2 A = 0", {kCheb2, 0, 2, 0}, 4, 1, 4, 4},
      {"cheb2 A < 0", {kCheb2, 0, 2, -5}, 4, 1, 4, 4},
      {"cheb2 0 < A < 1", {kCheb2, 0, 2, 0.5f}, 4, 1, 4, 4},
      {"cheb2 A so large that A^2 overflows", {kCheb2, 0, 2, 1e20f}, 4, 1, 4, 4},
      {"cheb2 ws so large the section overflows", {kCheb2, 0, 1e30f, 10}, 4, 1, 4, 3},
      {"cheb2 ws and A bad: A decides", {kCheb2, 0, 0.5f, 0}, 4, 1, 4, 4},
      {"cheb2 k bad", {kCheb2, 0, 2, 10}, 4, 3, 4, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::array<float, 5> c, d;
    c.fill(kSentinel);
    d.fill(kSentinel);
    EXPECT_EQ(build(r.p, r.n, r.k, r.L, c.data(), d.data()), r.want);
    EXPECT_THAT(c, testing::Each(kSentinel));
    EXPECT_THAT(d, testing::Each(kSentinel));
  }
  // A = 1 (no attenuation) is accepted: the poles sit on the imaginary axis but are finite.
  std::array<float, 5> c, d;
  EXPECT_EQ(build({kCheb2, 0, 2, 1}, 4, 1, 4, c.data(), d.data()), 0);
}

// Reverse Bessel polynomial by its recurrence, theta_n = (2n - 1) theta_(n-1) + s^2 theta_(n-2),
// theta_0 = 1, theta_1 = 1 + s: independent of the factorial closed form qvbesl uses.
std::vector<long double> bessel_poly(int n) {
  std::vector<long double> t0 = {1}, t1 = {1, 1};
  if (n == 0) return t0;
  for (int m = 2; m <= n; ++m) {
    std::vector<long double> t2(m + 1, 0);
    for (int i = 0; i < m; ++i) t2[i] += (2 * m - 1) * t1[i];
    for (int i = 0; i < m - 1; ++i) t2[i + 2] += t0[i];
    t0 = t1;
    t1 = t2;
  }
  return t1;
}

TEST(Qvbesl, CoefficientsAgainstTheRecurrence) {
  constexpr int L = 30;
  for (float tau : {1.0f, 0.5f, 2.0f}) {
    for (int n = 1; n <= 28; ++n) {
      SCOPED_TRACE(testing::Message() << "n " << n << " tau " << tau);
      std::vector<float> c(L + 1, kSentinel), d(L + 1, kSentinel);
      int e = -1;
      qvbesl(n, tau, L, c.data(), d.data(), e);
      ASSERT_EQ(e, 0);
      const std::vector<long double> want = bessel_poly(n);
      for (int i = 0; i <= L; ++i) {
        if (i <= n) {
          const long double w = want[i] * std::pow((long double)tau, i);
          // Float factorials carry up to ~2n roundings.
          EXPECT_NEAR(d[i] / w, 1.0L, 1e-5L) << "d(" << i << ")";
        } else {
          EXPECT_EQ(d[i], 0.0f) << "d(" << i << ")";
        }
        EXPECT_EQ(c[i], i == 0 ? d[0] : 0.0f) << "c(" << i << ")";
      }
      // Group delay at s = 0 of 1/d(s) is d(1)/d(0) = tau.
      EXPECT_NEAR(d[1] / d[0], tau, 1e-6 * tau);
    }
  }
  // Small orders exactly.
  std::vector<float> c(4), d(4);
  int e = -1;
  qvbesl(1, 1.0f, 3, c.data(), d.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_THAT(d, testing::ElementsAre(1, 1, 0, 0));
  EXPECT_EQ(c[0], 1.0f);
  qvbesl(2, 1.0f, 3, c.data(), d.data(), e);
  EXPECT_THAT(d, testing::ElementsAre(3, 3, 1, 0));
  EXPECT_EQ(c[0], 3.0f);
  qvbesl(3, 1.0f, 3, c.data(), d.data(), e);  // n = L passes
  EXPECT_EQ(e, 0);
  EXPECT_THAT(d, testing::ElementsAre(15, 15, 6, 1));
}

TEST(Qvbesl, ErrorCodesLeaveTheArraysUntouched) {
  struct Row {
    const char* name;
    int n;
    float tau;
    int L, want;
  } rows[] = {
      {"n = L + 1", 4, 1, 3, 1},
      {"n = 0", 0, 1, 3, 1},
      {"n negative", -2, 1, 3, 1},
      {"n = 29: d(0) = 57!! exceeds a float", 29, 1, 40, 1},
      {"tau = 0", 2, 0, 3, 2},
      {"tau negative", 2, -1, 3, 2},
      {"tau NaN", 2, NAN, 3, 2},
      {"n and tau bad: tau decides", 0, 0, 3, 2},
      // 2n and the factorial loops would overflow an int; the order is refused outright.
      {"n beyond 2^30, L claiming room for it", (1 << 30) + 5, 1, INT_MAX, 1},
      // d(4) = tau^4 = 1e40 is not a float: no coefficient may come out infinite.
      {"tau so large that tau^n overflows", 4, 1e10f, 4, 2},
      {"tau infinite", 2, INFINITY, 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<float> c(41, kSentinel), d(41, kSentinel);
    int e = -1;
    qvbesl(r.n, r.tau, r.L, c.data(), d.data(), e);
    EXPECT_EQ(e, r.want);
    EXPECT_THAT(c, testing::Each(kSentinel));
    EXPECT_THAT(d, testing::Each(kSentinel));
  }
  // Just below the overflow: d(4) = tau^4 = 1e36, d(0) = 7!! = 105, all finite.
  std::vector<float> c(5), d(5);
  int e = -1;
  qvbesl(4, 1e9f, 4, c.data(), d.data(), e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(d[0], 105.0f);
  EXPECT_NEAR(d[4] / 1e36, 1.0, 1e-6);
}

// Orders at the ends of the int range: (n+1)/2, 2n and 2k+n-1 would overflow. The real
// pole is told apart on the integers, so the last pair of an even order beyond 2^24 stays
// a pair, and the sections come out finite.
TEST(Prototypes, OrdersAtTheEndsOfTheIntRange) {
  const int half = 1 << 30;  // (INT_MAX + 1)/2, the real pole of n = INT_MAX
  struct Row {
    const char* name;
    Proto p;
    int n, k;
    bool real_pole;
  } rows[] = {
      {"butt INT_MAX, real pole", {kButt, 0, 0, 0}, INT_MAX, half, true},
      {"butt INT_MAX, first pair", {kButt, 0, 0, 0}, INT_MAX, 1, false},
      {"butt 2^25, last pair", {kButt, 0, 0, 0}, 1 << 25, 1 << 24, false},
      {"butt 2^25 + 1, real pole", {kButt, 0, 0, 0}, (1 << 25) + 1, (1 << 24) + 1, true},
      {"cheb1 INT_MAX, real pole", {kCheb1, 0.5f, 0, 0}, INT_MAX, half, true},
      {"cheb1 INT_MAX - 1, last pair", {kCheb1, 0.5f, 0, 0}, INT_MAX - 1, half - 1, false},
      {"cheb2 INT_MAX, real pole", {kCheb2, 0, 2, 10}, INT_MAX, half, true},
      {"cheb2 2^25, last pair", {kCheb2, 0, 2, 10}, 1 << 25, 1 << 24, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::array<float, 5> c, d;
    c.fill(kSentinel);
    d.fill(kSentinel);
    ASSERT_EQ(build(r.p, r.n, r.k, 4, c.data(), d.data()), 0);
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(std::isfinite(c[i]));
      EXPECT_TRUE(std::isfinite(d[i]));
    }
    if (r.real_pole) {
      EXPECT_EQ(d[1], 1.0f);  // s + pole
      EXPECT_EQ(d[2], 0.0f);
    } else {
      EXPECT_NE(d[2], 0.0f);  // a second-order section
    }
  }
  // One past the last section, and the first index no order has.
  std::array<float, 5> c, d;
  EXPECT_EQ(build({kButt, 0, 0, 0}, INT_MAX, half + 1, 4, c.data(), d.data()), 2);
  EXPECT_EQ(build({kButt, 0, 0, 0}, INT_MIN, 1, 4, c.data(), d.data()), 2);
}

}  // namespace
