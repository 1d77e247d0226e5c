// qviird, qvxfrm and qvbiln: the worked values, every prototype x band type at several orders
// against the closed-form magnitude of its family and at its band edges, stability of every
// section, and every error code with the state of the section arrays on return.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <qvdsp/qv.hpp>

#include "support/reference.hpp"

namespace {

using cld = std::complex<long double>;
constexpr float kSentinel = -77.0f;

long double tanpi(long double f) { return std::tan(ref::pi_l() * f); }

long double cheb_t(int n, long double x) {
  x = std::fabs(x);
  return x <= 1 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
}

// One design request and its section arrays.
struct Design {
  int ifilt, iband, Ns, Ls;
  float f1, f2, f3, f4, dB;
  std::vector<float> b, a;
  int ierror = -1;

  Design(int ifilt_, int iband_, int Ns_, int Ls_, float f1_, float f2_, float f3_, float f4_,
         float dB_)
      : ifilt(ifilt_), iband(iband_), Ns(Ns_), Ls(Ls_), f1(f1_), f2(f2_), f3(f3_), f4(f4_),
        dB(dB_), b((Ls_ + 1) * std::max(Ns_, 1), kSentinel), a(Ls_ * std::max(Ns_, 1), kSentinel) {}

  int run() {
    qviird(ifilt, iband, Ns, Ls, f1, f2, f3, f4, dB, b.data(), a.data(), ierror);
    return ierror;
  }
  const float* bk(int k) const { return b.data() + (Ls + 1) * (k - 1); }
  const float* ak(int k) const { return a.data() + Ls * (k - 1); }
  // |H| of the cascade, each section through qvgain.
  long double mag(float f) const {
    long double g = 1;
    for (int k = 1; k <= Ns; ++k) g *= std::abs(qvgain(bk(k), ak(k), Ls, Ls, f));
    return g;
  }
  std::string name() const {
    static const char* fam[] = {"", "chebyshev I", "chebyshev II", "butterworth"};
    static const char* band[] = {"", "lowpass", "highpass", "bandpass", "bandstop"};
    return std::string(fam[ifilt]) + " " + band[iband] + " Ns=" + std::to_string(Ns);
  }
};

// The same design worked out in long double from the edges: the prototype frequency Omega
// that f maps to, the selectivity ratio, eps, and the family's closed-form magnitude.
struct Reference {
  const Design& d;
  long double fa() const { return (d.iband == 1 || d.iband == 4) ? d.f1 : d.f2; }
  long double fb() const { return d.iband == 4 ? d.f4 : d.f3; }
  long double omega(long double f) const {
    const long double t = tanpi(f), wa = tanpi(fa());
    if (d.iband == 1) return t / wa;
    if (d.iband == 2) return wa / t;
    const long double wb = tanpi(fb()), B = wb - wa, w02 = wa * wb;
    if (d.iband == 3) return std::fabs((t * t - w02) / (t * B));
    return std::fabs(t * B / (t * t - w02));
  }
  // Stopband edges and their ratios; the binding one is the smaller ratio.
  std::vector<float> stop_edges() const {
    switch (d.iband) {
      case 1: return {d.f2};
      case 2: return {d.f1};
      case 3: return {d.f1, d.f4};
      default: return {d.f2, d.f3};
    }
  }
  float binding_edge() const {
    const auto e = stop_edges();
    return (e.size() == 1 || omega(e[0]) <= omega(e[1])) ? e[0] : e[1];
  }
  long double ws() const { return omega(binding_edge()); }
  long double A() const { return std::pow(10.0L, d.dB / 20.0L); }
  long double eps() const { return A() / std::cosh(2 * d.Ns * std::acosh(ws())); }
  long double mag(long double f) const {
    const int n = 2 * d.Ns;
    const long double W = omega(f);
    if (d.ifilt == 3) return 1 / std::sqrt(1 + std::pow(W, 2.0L * n));
    if (d.ifilt == 1) {
      const long double t = cheb_t(n, W), e = eps();
      return 1 / std::sqrt(1 + e * e * t * t);
    }
    if (W == 0) return 1;
    const long double t = cheb_t(n, ws() / W);
    return 1 / std::sqrt(1 + (A() * A() - 1) / (t * t));
  }
  bool in_stopband(float f) const {
    switch (d.iband) {
      case 1: return f >= d.f2;
      case 2: return f <= d.f1;
      case 3: return f <= d.f1 || f >= d.f4;
      default: return f >= d.f2 && f <= d.f3;
    }
  }
  bool in_passband(float f) const {
    switch (d.iband) {
      case 1: return f <= d.f1;
      case 2: return f >= d.f2;
      case 3: return f >= d.f2 && f <= d.f3;
      default: return f <= d.f1 || f >= d.f4;
    }
  }
  // Frequencies where the design has its nominal gain (1, or 1/sqrt(1 + eps^2) for type I).
  std::vector<float> unit_gain_points() const {
    switch (d.iband) {
      case 1: return {0.0f};
      case 2: return {0.5f};
      case 3: return {static_cast<float>(std::atan(std::sqrt(tanpi(fa()) * tanpi(fb()))) / ref::pi_l())};
      default: return {0.0f, 0.5f};
    }
  }
};

// All roots of 1 + a(1) z^-1 + ... + a(L) z^-L strictly inside the unit circle, by the
// Schur-Cohn step-down recursion in long double.
bool stable(const float* a, int L) {
  std::vector<long double> p(a, a + L);
  while (!p.empty() && p.back() == 0) p.pop_back();
  for (int m = static_cast<int>(p.size()); m >= 1; --m) {
    const long double k = p[m - 1];
    if (std::fabs(k) >= 1) return false;
    std::vector<long double> q(m - 1);
    for (int i = 0; i < m - 1; ++i) q[i] = (p[i] - k * p[m - 2 - i]) / (1 - k * k);
    p = q;
  }
  return true;
}

// Filters x through the cascade in 32-bit direct form; returns the largest output magnitude.
float run_cascade(const Design& d, std::vector<float> x) {
  for (int k = 1; k <= d.Ns; ++k) {
    const float* b = d.bk(k);
    const float* a = d.ak(k);
    std::vector<float> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
      float s = 0;
      for (int j = 0; j <= d.Ls && j <= (int)n; ++j) s += b[j] * x[n - j];
      for (int j = 1; j <= d.Ls && j <= (int)n; ++j) s -= a[j - 1] * y[n - j];
      y[n] = s;
    }
    x = y;
  }
  float peak = 0;
  for (float v : x) peak = std::isfinite(v) ? std::max(peak, std::fabs(v)) : INFINITY;
  return peak;
}

TEST(Qviird, WorkedValuesOfTheDemonstrationLowpass) {
  Design d(2, 1, 3, 2, 0.03f, 0.04f, 0, 0, 40);
  ASSERT_EQ(d.run(), 0);
  EXPECT_THAT(std::vector<float>(d.bk(1), d.bk(1) + 3),
              testing::Pointwise(testing::FloatNear(1e-4f), {0.4700f, -0.9083f, 0.4700f}));
  EXPECT_THAT(std::vector<float>(d.ak(1), d.ak(1) + 2),
              testing::Pointwise(testing::FloatNear(1e-4f), {-1.9035f, 0.9351f}));
  EXPECT_NEAR(d.mag(0.0f), 1.0, 1e-5);
  EXPECT_NEAR(20 * std::log10(d.mag(0.04f)), -40.0, 0.005);  // -40.00 dB
  // The type I design with the same parameters starts at the bottom of its ripple.
  Design c1(1, 1, 3, 2, 0.03f, 0.04f, 0, 0, 40);
  ASSERT_EQ(c1.run(), 0);
  EXPECT_NEAR(c1.mag(0.0f), 0.5167, 1e-4);
}

TEST(Qviird, WorkedValuesOfTheDemonstrationBandpass) {
  Design d(2, 3, 3, 4, 0.07f, 0.10f, 0.20f, 0.25f, 60);
  ASSERT_EQ(d.run(), 0);
  // The binding edge is f4: its ratio 1.9021 is below f1's 2.0730.
  const Reference r{d};
  EXPECT_NEAR(r.omega(0.07L), 2.0730L, 1e-4L);
  EXPECT_NEAR(r.omega(0.25L), 1.9021L, 1e-4L);
  EXPECT_NEAR(20 * std::log10(d.mag(0.25f)), -60.0, 0.01);
  EXPECT_NEAR(20 * std::log10(d.mag(0.07f)), -62.2, 0.05);
}

TEST(Qviird, OneSectionButterworthAtAQuarterOfTheSamplingRate) {
  const double s2 = std::sqrt(2.0);
  const double k = 1 / (2 + s2);
  Design lp(3, 1, 1, 2, 0.25f, 0, 0, 0, 0);
  ASSERT_EQ(lp.run(), 0);
  EXPECT_THAT(lp.b, testing::Pointwise(testing::FloatNear(1e-6f), {k, 2 * k, k}));
  EXPECT_THAT(lp.a, testing::Pointwise(testing::FloatNear(1e-6f), {0.0, (2 - s2) * k}));
  Design hp(3, 2, 1, 2, 0, 0.25f, 0, 0, 0);
  ASSERT_EQ(hp.run(), 0);
  EXPECT_THAT(hp.b, testing::Pointwise(testing::FloatNear(1e-6f), {k, -2 * k, k}));
  EXPECT_THAT(hp.a, testing::Pointwise(testing::FloatNear(1e-6f), {0.0, (2 - s2) * k}));
}

// Every prototype x band type at orders 2, 4, 6 and 8, with dB 40 and 60 for the Chebyshev
// designs: the whole response against the closed form, the band-edge values, the passband
// ripple, the stopband bound and the nominal gain, stable sections that filter a long noise
// record in 32 bits without blowing up.
TEST(Qviird, EveryPrototypeAndBandAgainstTheClosedForm) {
  struct Edges { int iband; float f1, f2, f3, f4; } edges[] = {
      {1, 0.10f, 0.15f, 0, 0},         {1, 0.03f, 0.04f, 0, 0},
      {2, 0.20f, 0.25f, 0, 0},         {2, 0.35f, 0.40f, 0, 0},
      {3, 0.10f, 0.15f, 0.25f, 0.32f}, {3, 0.07f, 0.10f, 0.20f, 0.25f},
      {4, 0.08f, 0.15f, 0.25f, 0.35f}, {4, 0.05f, 0.12f, 0.15f, 0.30f}};
  ref::Rng rng(4242);
  const std::vector<float> noise = rng.reals(20000);
  for (int ifilt = 1; ifilt <= 3; ++ifilt) {
    for (const Edges& e : edges) {
      for (int Ns = 1; Ns <= 4; ++Ns) {
        for (float dB : {40.0f, 60.0f}) {
          if (ifilt == 3 && dB != 40.0f) continue;  // Butterworth ignores dB
          const int Ls = e.iband <= 2 ? 2 : 4;
          Design d(ifilt, e.iband, Ns, Ls, e.f1, e.f2, e.f3, e.f4, dB);
          SCOPED_TRACE(d.name() + " edges " + std::to_string(e.f1) + " " + std::to_string(e.f2) +
                       " " + std::to_string(e.f3) + " " + std::to_string(e.f4) + " dB " +
                       std::to_string(dB));
          ASSERT_EQ(d.run(), 0);
          const Reference r{d};

          // Whole response on a grid. The sections' 32-bit coefficients shift narrow-band
          // designs most (measured up to 2.4e-4 in |H|).
          long double worst = 0;
          for (int m = 1; m < 500; ++m) {
            const float f = m * 0.5f / 500;
            worst = std::max(worst, std::fabs(d.mag(f) - r.mag(f)));
          }
          EXPECT_LT(worst, 1e-3L);

          // Band edges.
          if (ifilt == 3) {
            for (float fe : {static_cast<float>(r.fa()), static_cast<float>(r.fb())}) {
              if (e.iband <= 2 && fe == static_cast<float>(r.fb())) continue;
              EXPECT_NEAR(d.mag(fe), 1 / std::sqrt(2.0L), 1e-5L) << "passband edge " << fe;
            }
          } else {
            const float fs = r.binding_edge();
            const long double want = ifilt == 2 ? 1 / r.A() : 1 / std::sqrt(1 + r.A() * r.A());
            // Relative: 1/A is 0.01 or 0.001 here.
            EXPECT_NEAR(d.mag(fs) / want, 1.0L, 1e-3L) << "binding stopband edge " << fs;
          }
          if (ifilt == 2) {
            // At or below 1/A over the whole stopband, on a fine grid.
            for (int m = 0; m <= 2000; ++m) {
              const float f = m * 0.5f / 2000;
              if (!r.in_stopband(f)) continue;
              EXPECT_LE(d.mag(f) * r.A(), 1.0L + 1e-3L) << "stopband f " << f;
            }
          }
          if (ifilt == 1) {
            const long double lo = 1 / std::sqrt(1 + r.eps() * r.eps());
            for (int m = 0; m <= 2000; ++m) {
              const float f = m * 0.5f / 2000;
              if (!r.in_passband(f)) continue;
              const long double g = d.mag(f);
              EXPECT_GE(g, lo - 1e-3L) << "passband f " << f;
              EXPECT_LE(g, 1 + 1e-3L) << "passband f " << f;
            }
          }
          const long double nominal = ifilt == 1 ? 1 / std::sqrt(1 + r.eps() * r.eps()) : 1;
          for (float f0 : r.unit_gain_points())
            EXPECT_NEAR(d.mag(f0), nominal, 4e-4L) << "nominal gain at " << f0;

          // Each section stable on its own, and the cascade filters a long record.
          for (int k = 1; k <= Ns; ++k) EXPECT_TRUE(stable(d.ak(k), Ls)) << "section " << k;
          EXPECT_LT(run_cascade(d, noise), 1e3f);
        }
      }
    }
  }
}

// Section 1 carries the highest-Q pole pair: its poles are the nearest to the unit circle.
TEST(Qviird, SectionsOrderedByPoleRadius) {
  Design d(3, 1, 4, 2, 0.1f, 0, 0, 0, 0);
  ASSERT_EQ(d.run(), 0);
  // For a second-order section 1 + a1 z^-1 + a2 z^-2 with complex poles, a2 = radius^2.
  for (int k = 1; k < 4; ++k) EXPECT_GT(d.ak(k)[1], d.ak(k + 1)[1]) << "section " << k;
}

TEST(Qviird, RowsAboveTheSectionOrder) {
  // Ls = 4 for a lowpass or highpass: rows 3 and 4 are zero, rows 0..2 as with Ls = 2.
  for (int iband : {1, 2}) {
    Design d2(2, iband, 3, 2, 0.1f, 0.2f, 0, 0, 50);
    Design d4(2, iband, 3, 4, 0.1f, 0.2f, 0, 0, 50);
    Design d6(2, iband, 3, 6, 0.1f, 0.2f, 0, 0, 50);  // taller than the working section
    ASSERT_EQ(d2.run(), 0);
    ASSERT_EQ(d4.run(), 0);
    ASSERT_EQ(d6.run(), 0);
    for (int k = 1; k <= 3; ++k) {
      SCOPED_TRACE(testing::Message() << "iband " << iband << " section " << k);
      for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(d4.bk(k)[i], d2.bk(k)[i]);
        EXPECT_EQ(d6.bk(k)[i], d2.bk(k)[i]);
      }
      for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(d4.ak(k)[i - 1], d2.ak(k)[i - 1]);
        EXPECT_EQ(d6.ak(k)[i - 1], d2.ak(k)[i - 1]);
      }
      for (int i = 3; i <= 4; ++i) {
        EXPECT_EQ(d4.bk(k)[i], 0.0f);
        EXPECT_EQ(d4.ak(k)[i - 1], 0.0f);
      }
      for (int i = 3; i <= 6; ++i) {
        EXPECT_EQ(d6.bk(k)[i], 0.0f);
        EXPECT_EQ(d6.ak(k)[i - 1], 0.0f);
      }
    }
  }
}

// Errors and the state of b and a on return.
TEST(Qviird, ErrorCodesAndUntouchedArrays) {
  struct Row {
    const char* name;
    int ifilt, iband, Ns, Ls;
    float f1, f2, f3, f4, dB;
    int want;
  } rows[] = {
      {"Ns = 0", 2, 1, 0, 2, 0.1f, 0.2f, 0, 0, 40, 6},
      {"ifilt = 0", 0, 1, 2, 2, 0.1f, 0.2f, 0, 0, 40, 6},
      {"ifilt = 4", 4, 1, 2, 2, 0.1f, 0.2f, 0, 0, 40, 6},
      {"iband = 0", 2, 0, 2, 2, 0.1f, 0.2f, 0, 0, 40, 6},
      {"iband = 5", 2, 5, 2, 2, 0.1f, 0.2f, 0, 0, 40, 6},
      {"Ns = 0 and edges bad: 6 first", 2, 1, 0, 2, 0, 0, 0, 0, 0, 6},
      {"lowpass f1 = f2", 2, 1, 2, 2, 0.2f, 0.2f, 0, 0, 40, 7},
      {"lowpass f1 = 0", 1, 1, 2, 2, 0, 0.2f, 0, 0, 40, 7},
      {"lowpass f2 = 0.5", 2, 1, 2, 2, 0.1f, 0.5f, 0, 0, 40, 7},
      {"highpass f2 < f1", 2, 2, 2, 2, 0.3f, 0.2f, 0, 0, 40, 7},
      {"dB = 3", 2, 1, 2, 2, 0.1f, 0.2f, 0, 0, 3, 7},
      {"dB negative", 1, 1, 2, 2, 0.1f, 0.2f, 0, 0, -10, 7},
      {"bandpass f2 = f3", 2, 3, 2, 4, 0.1f, 0.2f, 0.2f, 0.3f, 40, 7},
      {"bandstop f4 = 0.5", 1, 4, 2, 4, 0.1f, 0.2f, 0.3f, 0.5f, 40, 7},
      {"butterworth lowpass fa = 0.5", 3, 1, 2, 2, 0.5f, 0, 0, 0, 0, 7},
      {"butterworth highpass fa = 0", 3, 2, 2, 2, 0.3f, 0, 0, 0, 0, 7},
      {"butterworth bandpass fa = fb", 3, 3, 2, 4, 0, 0.2f, 0.2f, 0, 0, 7},
      {"butterworth bandstop fb = 0.5", 3, 4, 2, 4, 0.1f, 0, 0, 0.5f, 0, 7},
      {"edge NaN", 2, 1, 2, 2, NAN, 0.2f, 0, 0, 40, 7},
      // eps = A / cosh(n acosh ws) underflows to zero at this order.
      {"chebyshev I eps underflows", 1, 1, 60, 2, 0.1f, 0.2f, 0, 0, 40, 13},
      // A = 10^20: A^2 overflows a float.
      {"chebyshev II dB = 400", 2, 1, 2, 2, 0.1f, 0.2f, 0, 0, 400, 24},
      {"chebyshev I dB = 800: A overflows", 1, 1, 2, 2, 0.1f, 0.2f, 0, 0, 800, 13},
      {"bandpass Ls = 2", 2, 3, 2, 2, 0.1f, 0.15f, 0.25f, 0.3f, 40, 3},
      {"bandstop Ls = 3", 3, 4, 2, 3, 0.1f, 0, 0, 0.3f, 0, 3},
      {"lowpass Ls = 1", 3, 1, 2, 1, 0.1f, 0, 0, 0, 0, 3},
      {"highpass Ls = 0", 2, 2, 2, 0, 0.1f, 0.2f, 0, 0, 40, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Design d(r.ifilt, r.iband, r.Ns, r.Ls, r.f1, r.f2, r.f3, r.f4, r.dB);
    EXPECT_EQ(d.run(), r.want);
    EXPECT_THAT(d.b, testing::Each(kSentinel));
    EXPECT_THAT(d.a, testing::Each(kSentinel));
  }
  // Ns beyond INT_MAX/2 has no int order n = 2*Ns: a section-count error (6), where the
  // wrapped order used to surface as the prototype code 32 that cannot arise. The call
  // stops before writing, so short arrays stand in for the section arrays.
  for (const int Ns : {(1 << 30), INT_MAX}) {
    SCOPED_TRACE(Ns);
    std::vector<float> b(6, kSentinel), a(4, kSentinel);
    int e = -1;
    qviird(3, 1, Ns, 2, 0.1f, 0, 0, 0, 0, b.data(), a.data(), e);
    EXPECT_EQ(e, 6);
    EXPECT_THAT(b, testing::Each(kSentinel));
    EXPECT_THAT(a, testing::Each(kSentinel));
  }
}

TEST(Qviird, ButterworthAcceptsAnyDbAndIgnoresUnusedEdges) {
  Design ref3(3, 3, 2, 4, 0, 0.1f, 0.2f, 0, 40);
  ASSERT_EQ(ref3.run(), 0);
  for (float dB : {0.0f, -20.0f, 3.0f}) {
    // Bandpass uses f2, f3 only: f1 and f4 may be anything.
    Design d(3, 3, 2, 4, 0.7f, 0.1f, 0.2f, -1.0f, dB);
    ASSERT_EQ(d.run(), 0) << dB;
    EXPECT_EQ(d.b, ref3.b);
    EXPECT_EQ(d.a, ref3.a);
  }
}

// Tangents that round to the same float give ws = 1, which the type II prototype refuses:
// 23, with every column untouched.
TEST(Qviird, ChebyshevTwoWithUnitSelectivityRatio) {
  const float pi = 4.0f * std::atan(1.0f);
  float f1 = 0.1f, f2 = std::nextafter(f1, 1.0f);
  while (std::tan(pi * f1) != std::tan(pi * f2)) {  // find neighbours with equal tangents
    f1 = f2;
    f2 = std::nextafter(f1, 1.0f);
    ASSERT_LT(f1, 0.2f);
  }
  Design d(2, 1, 2, 2, f1, f2, 0, 0, 40);
  EXPECT_EQ(d.run(), 23);
  EXPECT_THAT(d.b, testing::Each(kSentinel));
  EXPECT_THAT(d.a, testing::Each(kSentinel));
}

// An edge so close to 0 that tan(pi*f)^2 underflows: the transformed sums overflow and the
// section cannot be normalised (2). Section 1 holds the unnormalised sums, section 2 is
// untouched.
TEST(Qviird, OverflowingSectionStopsWithTwo) {
  Design d(3, 1, 2, 2, 1e-30f, 0, 0, 0, 0);
  EXPECT_EQ(d.run(), 2);
  EXPECT_FALSE(std::all_of(d.b.begin(), d.b.begin() + 3, [](float v) { return v == kSentinel; }));
  EXPECT_THAT(std::vector<float>(d.b.begin() + 3, d.b.end()), testing::Each(kSentinel));
  EXPECT_THAT(std::vector<float>(d.a.begin() + 2, d.a.end()), testing::Each(kSentinel));
}

// qvbiln against H_d(z) = H_a(s) at s = (1 - z^-1)/(1 + z^-1) = j*tan(pi*f).
cld analog_at(const std::vector<float>& c, const std::vector<float>& d, cld s) {
  cld num = 0, den = 0, p = 1;
  for (std::size_t i = 0; i < c.size(); ++i, p *= s) {
    num += (long double)c[i] * p;
    den += (long double)d[i] * p;
  }
  return num / den;
}

TEST(Qvbiln, OneOverOnePlusS) {
  const float c[] = {1, 0}, d[] = {1, 1};
  float bk[2], ak[1], w[4];
  int e = -1;
  qvbiln(c, d, 1, bk, ak, w, e);
  EXPECT_EQ(e, 0);
  EXPECT_THAT(bk, testing::ElementsAre(0.5f, 0.5f));
  EXPECT_EQ(ak[0], 0.0f);
}

TEST(Qvbiln, MatchesTheAnalogSectionOnTheWarpedAxis) {
  ref::Rng rng(9);
  for (int M = 0; M <= 4; ++M) {
    for (int trial = 0; trial < 4; ++trial) {
      const int Ls = 4;
      std::vector<float> c(Ls + 1, 0), d(Ls + 1, 0);
      for (int i = 0; i <= M; ++i) {
        c[i] = rng.uniform();
        d[i] = rng.uniform(0.5f, 2.0f);
      }
      std::vector<float> bk(Ls + 1, kSentinel), ak(Ls, kSentinel), w((Ls + 1) * (Ls + 1));
      int e = -1;
      qvbiln(c.data(), d.data(), Ls, bk.data(), ak.data(), w.data(), e);
      ASSERT_EQ(e, 0);
      for (int i = M + 1; i <= Ls; ++i) {
        EXPECT_EQ(bk[i], 0.0f);
        EXPECT_EQ(ak[i - 1], 0.0f);
      }
      for (float f : {0.0f, 0.05f, 0.17f, 0.31f, 0.45f}) {
        SCOPED_TRACE(testing::Message() << "M " << M << " trial " << trial << " f " << f);
        const cld want = analog_at(c, d, cld(0, tanpi(f)));
        const std::complex<float> got = qvgain(bk.data(), ak.data(), Ls, Ls, f);
        EXPECT_LT(std::abs(cld(got.real(), got.imag()) - want), 1e-4L * (1 + std::abs(want)));
      }
    }
  }
}

TEST(Qvbiln, ErrorsAndStateOnReturn) {
  float bk[3] = {kSentinel, kSentinel, kSentinel}, ak[2] = {kSentinel, kSentinel}, w[9];
  int e = -1;
  const float zero[3] = {0, 0, 0};
  qvbiln(zero, zero, 2, bk, ak, w, e);
  EXPECT_EQ(e, 1);
  EXPECT_THAT(bk, testing::Each(kSentinel));
  EXPECT_THAT(ak, testing::Each(kSentinel));
  qvbiln(zero, zero, -1, bk, ak, w, e);
  EXPECT_EQ(e, 1);
  // A pole at s = 1 puts z = 0 ... the transformed denominator has constant term d(1) = 0:
  // 1/(s - 1) gives the unnormalised sums bk = (1, 1), ak(1) = -2, and row 2 untouched.
  const float c[3] = {1, 0, 0}, d[3] = {-1, 1, 0};
  qvbiln(c, d, 2, bk, ak, w, e);
  EXPECT_EQ(e, 2);
  EXPECT_THAT(bk, testing::ElementsAre(1.0f, 1.0f, kSentinel));
  EXPECT_THAT(ak, testing::ElementsAre(-2.0f, kSentinel));
  // Finite sums whose quotient by a tiny constant term overflows (was bk(0) = inf with
  // code 0): 2, with the unnormalised sums kept, bk = 1e32*(1, 2, 1), ak = (0, d0-d1+d2).
  const float cb[3] = {1e32f, 0, 0}, db[3] = {1, -1.9999999f, 1};
  qvbiln(cb, db, 2, bk, ak, w, e);
  EXPECT_EQ(e, 2);
  EXPECT_THAT(bk, testing::ElementsAre(1e32f, 2e32f, 1e32f));
  EXPECT_THAT(ak, testing::ElementsAre(0.0f, 1.0f - -1.9999999f + 1.0f));
}

// qvxfrm: H_d(f) = H_proto(s_proto) at s = j*tan(pi*f), with s_proto = s/wa (lowpass), wa/s
// (highpass), (s^2 + W0^2)/(B s) (bandpass) and B s/(s^2 + W0^2) (bandstop).
TEST(Qvxfrm, MatchesThePrototypeThroughEachBandMapping) {
  ref::Rng rng(31);
  const float fa = 0.12f, fb = 0.27f;
  const long double wa = tanpi(fa), wb = tanpi(fb), B = wb - wa, w02 = wa * wb;
  for (int iband = 1; iband <= 4; ++iband) {
    for (int m = 1; m <= 2; ++m) {
      const int Ls = 4;
      std::vector<float> c(Ls + 1, 0), d(Ls + 1, 0);
      for (int i = 0; i <= m; ++i) {
        c[i] = rng.uniform();
        d[i] = rng.uniform(0.5f, 2.0f);
      }
      const std::vector<float> c0 = c, d0 = d;
      std::vector<float> bk(Ls + 1), ak(Ls), w((Ls + 1) * (Ls + 1));
      int e = -1;
      qvxfrm(c.data(), d.data(), Ls, iband, fa, fb, bk.data(), ak.data(), w.data(), e);
      ASSERT_EQ(e, 0);
      for (int k = 1; k < 50; ++k) {
        const float f = k * 0.01f;
        SCOPED_TRACE(testing::Message() << "iband " << iband << " m " << m << " f " << f);
        const cld s(0, tanpi(f));
        cld sp;
        switch (iband) {
          case 1: sp = s / wa; break;
          case 2: sp = wa / s; break;
          case 3: sp = (s * s + w02) / (B * s); break;
          default: sp = B * s / (s * s + w02); break;
        }
        const cld want = analog_at(c0, d0, sp);
        const std::complex<float> got = qvgain(bk.data(), ak.data(), Ls, Ls, f);
        EXPECT_LT(std::abs(cld(got.real(), got.imag()) - want), 2e-4L * (1 + std::abs(want)));
      }
    }
  }
}

TEST(Qvxfrm, ErrorCodesLeaveTheOutputsUntouched) {
  struct Row {
    const char* name;
    int Ls, iband;
    float fa, fb;
    bool zero_section;
    int want;
  } rows[] = {
      {"iband 0", 4, 0, 0.1f, 0.2f, false, 4},
      {"iband 5", 4, 5, 0.1f, 0.2f, false, 4},
      {"fa = 0", 4, 1, 0, 0.2f, false, 5},
      {"fa above 0.5", 4, 2, 0.6f, 0.2f, false, 5},
      {"iband bad and fa bad: fa decides", 4, 7, 0, 0.2f, false, 5},
      {"bandpass fa = fb", 4, 3, 0.2f, 0.2f, false, 5},
      {"bandstop fb above 0.5", 4, 4, 0.2f, 0.6f, false, 5},
      {"fa NaN", 4, 1, NAN, 0.2f, false, 5},
      {"all-zero section", 4, 1, 0.1f, 0.2f, true, 1},
      {"bandpass Ls = 3", 3, 3, 0.1f, 0.2f, false, 3},
      {"lowpass Ls = 1 with a first-order section passes", 1, 1, 0.1f, 0.2f, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<float> c(5, 0), d(5, 0);
    if (!r.zero_section) {
      c[0] = 1;
      d[0] = 1;
      d[1] = 1.4f;
      d[2] = r.Ls >= 2 ? 1.0f : 0.0f;
    }
    const std::vector<float> c0 = c, d0 = d;
    std::vector<float> bk(5, kSentinel), ak(4, kSentinel), w(25);
    int e = -1;
    qvxfrm(c.data(), d.data(), r.Ls, r.iband, r.fa, r.fb, bk.data(), ak.data(), w.data(), e);
    EXPECT_EQ(e, r.want);
    if (r.want != 0) {
      EXPECT_THAT(bk, testing::Each(kSentinel));
      EXPECT_THAT(ak, testing::Each(kSentinel));
      EXPECT_EQ(c, c0);
      EXPECT_EQ(d, d0);
    }
  }
  // A constant section with Ls = 0: the band transformation leaves it as it is, and the
  // one-element work matrix w(0..0, 0..0) is all qvxfrm may touch.
  for (int iband : {3, 4}) {
    SCOPED_TRACE(testing::Message() << "Ls = 0, iband " << iband);
    float c0[1] = {2}, d0[1] = {4}, bk0[1] = {kSentinel}, ak0[1] = {kSentinel};
    float w0[2] = {0, kSentinel};
    int e0 = -1;
    qvxfrm(c0, d0, 0, iband, 0.1f, 0.2f, bk0, ak0, w0, e0);
    EXPECT_EQ(e0, 0);
    EXPECT_EQ(bk0[0], 0.5f);
    EXPECT_EQ(ak0[0], kSentinel);  // ak(1..0) is empty
    EXPECT_EQ(w0[1], kSentinel);
  }
  // fa = 0.5 passes qvxfrm's own check (tan(pi/2) is large but finite in float).
  std::vector<float> c = {1, 1.4f, 1, 0, 0}, d = {1, 1.4f, 1, 0, 0}, bk(5), ak(4), w(25);
  int e = -1;
  qvxfrm(c.data(), d.data(), 4, 1, 0.5f, 0, bk.data(), ak.data(), w.data(), e);
  EXPECT_EQ(e, 0);
}

}  // namespace
