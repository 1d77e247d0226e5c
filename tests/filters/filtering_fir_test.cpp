// FIR design by the window method (qvfird, qvfirl) and the Hilbert transformer (qvhilb):
// taps against an independent long-double formula, exact symmetry, unwindowed centre taps,
// band masks of the designed responses, and every error code with the state of b it leaves.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include "support/reference.hpp"

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;

constexpr float kSentinel = -777.0f;
const long double kPi = ref::pi_l();

// Window weight in long double, written from the window definitions (types 1, 3, 4, 5, 6).
long double window_ld(int iwindo, int N, int k) {
  const long double x = 2 * kPi * k / (N - 1);
  switch (iwindo) {
    case 1: return 1;
    case 3: return 1 - std::fabs(1 - 2.0L * k / (N - 1));
    case 4: return 0.5L * (1 - std::cos(x));
    case 5: return 0.54L - 0.46L * std::cos(x);
    case 6: return 0.42L - 0.5L * std::cos(x) + 0.08L * std::cos(2 * x);
  }
  return NAN;
}

// Ideal band response at t = k - L/2 (t != 0).
long double ideal_ld(int iband, long double f1, long double f2, long double t) {
  const long double w1 = 2 * kPi * f1, w2 = 2 * kPi * f2, pt = kPi * t;
  switch (iband) {
    case 1: return std::sin(w1 * t) / pt;
    case 2: return (std::sin(pt) - std::sin(w1 * t)) / pt;
    case 3: return (std::sin(w2 * t) - std::sin(w1 * t)) / pt;
    case 4: return (std::sin(w1 * t) + std::sin(pt) - std::sin(w2 * t)) / pt;
  }
  return NAN;
}

long double centre_ld(int iband, long double f1, long double f2) {
  switch (iband) {
    case 1: return 2 * f1;
    case 2: return 1 - 2 * f1;
    case 3: return 2 * (f2 - f1);
    case 4: return 1 - 2 * (f2 - f1);
  }
  return NAN;
}

long double gain_ld(const std::vector<float>& b, long double f) {
  long double re = 0, im = 0;
  for (std::size_t k = 0; k < b.size(); ++k) {
    re += b[k] * std::cos(2 * kPi * f * k);
    im -= b[k] * std::sin(2 * kPi * f * k);
  }
  return std::sqrt(re * re + im * im);
}

// ---------------------------------------------------------------- qvfirl

TEST(Qvfirl, WorkedThreeTapLowpass) {
  float b[3];
  int e = -1;
  qvfirl(2, 0.25f, 1, b, e);
  EXPECT_EQ(e, 0);
  const float inv_pi = static_cast<float>(1 / kPi);
  EXPECT_NEAR(b[0], inv_pi, 1e-7);
  EXPECT_EQ(b[1], 0.5f);
  EXPECT_EQ(b[2], b[0]);

  qvfirl(2, 0.25f, 5, b, e);  // Hamming: end weights 0.08, centre unwindowed
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(b[0], 0.08f * inv_pi, 1e-7);
  EXPECT_EQ(b[1], 0.5f);
  EXPECT_EQ(b[2], b[0]);
}

// qvfirl and the qvfird lowpass share every windowed tap; only the centre tap of an even
// order is formed differently: 2*fcn in qvfirl, (2*pi*f1)/pi in qvfird. At 0.0017 the two
// differ in the last bit, at 0.13 they happen to agree.
TEST(Qvfirl, MatchesQvfirdLowpassExceptTheCentreTap) {
  for (float fc : {0.13f, 0.0017f}) {
    for (int L : {1, 2, 7, 50, 99}) {
      for (int w = 1; w <= 6; ++w) {
        SCOPED_TRACE(::testing::Message() << "fc = " << fc << ", L = " << L << ", iwindo " << w);
        std::vector<float> bl(L + 1), bd(L + 1);
        int el = -1, ed = -1;
        qvfirl(L, fc, w, bl.data(), el);
        qvfird(L, 1, fc, 0.0f, w, bd.data(), ed);
        EXPECT_EQ(el, 0);
        EXPECT_EQ(ed, 0);
        if (L % 2 == 0) {
          EXPECT_EQ(bl[L / 2], 2.0f * fc);
          bl[L / 2] = bd[L / 2];
        }
        EXPECT_EQ(bl, bd);
      }
    }
  }
  float b[3];
  int e = -1;
  qvfird(2, 1, 0.0017f, 0.0f, 1, b, e);
  const float pi = 4.0f * std::atan(1.0f);
  const volatile float w1 = 2.0f * pi * 0.0017f;
  EXPECT_EQ(b[1], w1 / pi);
  EXPECT_NE(b[1], 2.0f * 0.0017f);
}

TEST(Qvfirl, ErrorCodesAndBUntouched) {
  struct Case {
    const char* name;
    int L;
    float fcn;
    int iwindo, code;
  } cases[] = {
      {"L = 0", 0, 0.2f, 1, 1},         {"L < 0", -3, 0.2f, 1, 1},
      {"iwindo 0", 4, 0.2f, 0, 2},      {"iwindo 7", 4, 0.2f, 7, 2},
      {"fcn = 0", 4, 0.0f, 1, 3},       {"fcn = 0.5 rejected", 4, 0.5f, 1, 3},
      {"fcn < 0", 4, -0.1f, 1, 3},      {"fcn NaN", 4, std::nanf(""), 1, 3},
      {"bad L and window", 0, 0.2f, 9, 2}, {"all bad: frequency last", 0, 0.7f, 9, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float b[8];
    std::fill(b, b + 8, kSentinel);
    int e = -1;
    qvfirl(c.L, c.fcn, c.iwindo, b, e);
    EXPECT_EQ(e, c.code);
    EXPECT_THAT(b, Each(kSentinel));
  }
}

// ---------------------------------------------------------------- qvfird

TEST(Qvfird, TapsMatchIndependentFormulaAndAreExactlySymmetric) {
  struct Band {
    int iband;
    float f1, f2;
  } bands[] = {{1, 0.2f, 0.0f}, {2, 0.3f, 0.0f}, {3, 0.1f, 0.2f}, {4, 0.15f, 0.35f}, {1, 0.5f, 0.0f}};
  for (const auto& bd : bands) {
    for (int L = 1; L <= 41; L += 4) {
      for (int w : {1, 3, 4, 5, 6}) {
        SCOPED_TRACE(::testing::Message()
                     << "iband " << bd.iband << " L = " << L << " iwindo " << w);
        std::vector<float> b(L + 1, kSentinel);
        int e = -1;
        qvfird(L, bd.iband, bd.f1, bd.f2, w, b.data(), e);
        ASSERT_EQ(e, 0);
        for (int k = 0; k <= L; ++k) {
          ASSERT_EQ(b[k], b[L - k]) << "k = " << k;
          const long double t = k - L / 2.0L;
          const long double want = (t == 0) ? centre_ld(bd.iband, bd.f1, bd.f2)
                                            : ideal_ld(bd.iband, bd.f1, bd.f2, t) * window_ld(w, L + 1, k);
          // 32-bit sines of arguments up to about pi*L/2: a few ulps of the argument.
          EXPECT_NEAR(b[k], static_cast<double>(want), 3e-6) << "k = " << k;
        }
      }
    }
  }
}

TEST(Qvfird, EvenOrderCentreTapIsNeverWindowed) {
  struct Case {
    int iband;
    float f1, f2;
    double centre;
  } cases[] = {{1, 0.2f, 0, 0.4}, {2, 0.2f, 0, 0.6}, {3, 0.1f, 0.3f, 0.4}, {4, 0.1f, 0.3f, 0.6}};
  for (const auto& c : cases) {
    for (int w = 1; w <= 6; ++w) {
      SCOPED_TRACE(::testing::Message() << "iband " << c.iband << " iwindo " << w);
      float b[11];
      int e = -1;
      qvfird(10, c.iband, c.f1, c.f2, w, b, e);
      ASSERT_EQ(e, 0);
      EXPECT_NEAR(b[5], c.centre, 2e-7);
    }
  }
}

TEST(Qvfird, CutoffAtHalfTheSamplingRateIsAcceptedForLowpass) {
  float b[9];
  int e = -1;
  qvfird(8, 1, 0.5f, 0.0f, 5, b, e);
  EXPECT_EQ(e, 0);
  EXPECT_FLOAT_EQ(b[4], 1.0f);
  for (int k = 0; k < 9; ++k) {
    if (k != 4) {
      EXPECT_NEAR(b[k], 0.0f, 1e-7) << "k = " << k;
    }
  }
}

// The designs do what their band type says: Hamming window, gain near 1 in the passbands and
// below the Hamming sidelobe level in the stopbands, away from the transition bands.
TEST(Qvfird, HammingDesignsMeetTheirBandMasks) {
  struct Case {
    const char* name;
    int L, iband;
    float f1, f2;
    std::vector<float> pass, stop;
  } cases[] = {
      {"lowpass L = 60", 60, 1, 0.2f, 0, {0.0f, 0.1f, 0.14f}, {0.26f, 0.35f, 0.5f}},
      {"lowpass L = 61", 61, 1, 0.2f, 0, {0.0f, 0.1f, 0.14f}, {0.26f, 0.35f, 0.5f}},
      {"highpass L = 60", 60, 2, 0.2f, 0, {0.26f, 0.4f, 0.5f}, {0.0f, 0.1f, 0.14f}},
      {"bandpass L = 49 (option 42)", 49, 3, 0.1f, 0.2f, {0.15f}, {0.0f, 0.02f, 0.28f, 0.4f, 0.5f}},
      {"bandpass L = 80", 80, 3, 0.15f, 0.3f, {0.2f, 0.225f, 0.25f}, {0.0f, 0.1f, 0.35f, 0.5f}},
      {"bandstop L = 80", 80, 4, 0.15f, 0.3f, {0.0f, 0.1f, 0.35f, 0.5f}, {0.2f, 0.225f, 0.25f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> b(c.L + 1);
    int e = -1;
    qvfird(c.L, c.iband, c.f1, c.f2, 5, b.data(), e);
    ASSERT_EQ(e, 0);
    for (float f : c.pass) EXPECT_NEAR(static_cast<double>(gain_ld(b, f)), 1.0, 0.01) << "f = " << f;
    for (float f : c.stop) EXPECT_LT(static_cast<double>(gain_ld(b, f)), 0.01) << "f = " << f;
  }
}

TEST(Qvfird, ErrorCodesLastFailingCheckDecidesAndBIsCleared) {
  struct Case {
    const char* name;
    int L, iband;
    float f1, f2;
    int iwindo, code;
  } cases[] = {
      {"L = 0", 0, 1, 0.2f, 0, 1, 1},
      {"iwindo 0", 6, 1, 0.2f, 0, 0, 2},
      {"iwindo 7", 6, 1, 0.2f, 0, 7, 2},
      {"iband 0", 6, 0, 0.2f, 0, 1, 3},
      {"iband 5", 6, 5, 0.2f, 0.3f, 1, 3},
      {"f1 = 0", 6, 1, 0.0f, 0, 1, 4},
      {"f1 > 0.5", 6, 2, 0.51f, 0, 1, 4},
      {"f1 NaN", 6, 1, std::nanf(""), 0, 1, 4},
      {"bandpass f1 = f2", 6, 3, 0.2f, 0.2f, 1, 4},
      {"bandstop f1 > f2", 6, 4, 0.3f, 0.2f, 1, 4},
      {"bandpass f2 = 0.5", 6, 3, 0.2f, 0.5f, 1, 4},
      {"bad window, then bad band", 6, 9, 0.2f, 0.3f, 8, 3},
      {"band type 5 also gets the band-edge checks", 6, 5, 0.2f, 0.0f, 1, 4},
      {"bad window, then bad frequency", 6, 1, 0.7f, 0, 8, 4},
      {"bad order, then bad window", 0, 1, 0.2f, 0, 8, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float b[8];
    std::fill(b, b + 8, kSentinel);
    int e = -1;
    qvfird(c.L, c.iband, c.f1, c.f2, c.iwindo, b, e);
    EXPECT_EQ(e, c.code);
    for (int k = 0; k <= c.L; ++k) EXPECT_EQ(b[k], 0.0f) << "k = " << k;  // cleared first
    for (int k = c.L + 1; k < 8; ++k) EXPECT_EQ(b[k], kSentinel) << "k = " << k;
  }
}

// The taps in 32-bit arithmetic, written out step by step from the design rules: t = k - L/2,
// the ideal response from 32-bit sines of omega*t over pi*t, times the qvwndo weight; the
// centre tap of an even order unwindowed, from the omega values divided by pi (qvfird) or as
// 2*fcn (qvfirl). A faster design that changes any rounding fails here.
std::vector<float> taps_f32(int L, int iband, float f1, float f2, int iwindo, bool lowpass_only) {
  const float pi = 4.0f * std::atan(1.0f);
  const float c = static_cast<float>(L) / 2.0f;
  const float w1 = 2.0f * pi * f1;
  const float w2 = 2.0f * pi * f2;
  std::vector<float> b(L + 1, kSentinel);
  int K = L / 2;
  if (L % 2 == 0) {
    --K;
    float centre = 0.0f;
    if (lowpass_only) centre = 2.0f * f1;
    else if (iband == 1) centre = w1 / pi;
    else if (iband == 2) centre = 1.0f - w1 / pi;
    else if (iband == 3) centre = (w2 - w1) / pi;
    else centre = (w1 + pi - w2) / pi;
    b[L / 2] = centre;
  }
  for (int k = 0; k <= K; ++k) {
    const float t = static_cast<float>(k) - c;
    float h = 0.0f;
    if (iband == 1) h = std::sin(w1 * t) / (pi * t);
    else if (iband == 2) h = (std::sin(pi * t) - std::sin(w1 * t)) / (pi * t);
    else if (iband == 3) h = (std::sin(w2 * t) - std::sin(w1 * t)) / (pi * t);
    else h = (std::sin(w1 * t) + std::sin(pi * t) - std::sin(w2 * t)) / (pi * t);
    b[k] = b[L - k] = h * qvwndo(iwindo, L + 1, k);
  }
  return b;
}

TEST(QvfirdQvfirl, TapsAreTheSpecified32BitValuesBitForBit) {
  struct Band {
    int iband;
    float f1, f2;
  } bands[] = {{1, 0.2f, 0.0f},   {1, 0.0017f, 0.0f}, {2, 0.3f, 0.0f},   {2, 0.0029f, 0.0f},
               {3, 0.1f, 0.2f},   {3, 0.0017f, 0.0058f}, {4, 0.15f, 0.35f}, {4, 0.0034f, 0.0053f},
               {1, 0.5f, 0.0f}};
  for (const auto& bd : bands) {
    for (int L : {1, 2, 5, 8, 13, 40, 49, 50, 99, 100}) {
      for (int w = 1; w <= 6; ++w) {
        SCOPED_TRACE(::testing::Message() << "iband " << bd.iband << " f1 " << bd.f1 << " L = " << L
                                          << " iwindo " << w);
        std::vector<float> b(L + 1, kSentinel);
        int e = -1;
        qvfird(L, bd.iband, bd.f1, bd.f2, w, b.data(), e);
        ASSERT_EQ(e, 0);
        EXPECT_EQ(b, taps_f32(L, bd.iband, bd.f1, bd.f2, w, false));
        if (bd.iband == 1 && bd.f1 < 0.5f) {
          std::fill(b.begin(), b.end(), kSentinel);
          qvfirl(L, bd.f1, w, b.data(), e);
          ASSERT_EQ(e, 0);
          EXPECT_EQ(b, taps_f32(L, 1, bd.f1, 0.0f, w, true));
        }
      }
    }
  }
}

// ---------------------------------------------------------------- qvhilb

// Bit for bit: tap M+k is 2/(k*pi) in 32 bits for odd k, 0 for even k, tap M-k its negation,
// each then multiplied by its own weight of the 2M+1-point Hamming window.
TEST(Qvhilb, TapsAreTheSpecified32BitValuesBitForBit) {
  const float pi = 4.0f * std::atan(1.0f);
  for (int L : {2, 3, 4, 5, 20, 21, 100, 101}) {
    SCOPED_TRACE(L);
    std::vector<float> b(L + 1, kSentinel);
    qvhilb(b.data(), L);
    const int M = L / 2;
    std::vector<float> want(L + 1, 0.0f);
    for (int k = 1; k <= M; ++k) {
      const float ideal = (k % 2 == 1) ? 2.0f / (static_cast<float>(k) * pi) : 0.0f;
      want[M + k] = ideal * qvwndo(5, 2 * M + 1, M + k);
      want[M - k] = -ideal * qvwndo(5, 2 * M + 1, M - k);
    }
    EXPECT_EQ(b, want);
  }
}

TEST(Qvhilb, WorkedFiveTapTransformer) {
  const float t = 0.54f * 2.0f / static_cast<float>(kPi);  // about 0.3438
  for (int L : {4, 5}) {
    SCOPED_TRACE(L);
    float b[6];
    std::fill(b, b + 6, kSentinel);
    qvhilb(b, L);
    EXPECT_EQ(b[0], 0.0f);
    EXPECT_NEAR(b[1], -t, 1e-6);
    EXPECT_EQ(b[2], 0.0f);
    EXPECT_NEAR(b[3], t, 1e-6);
    EXPECT_EQ(b[4], 0.0f);
    EXPECT_EQ(b[5], L == 5 ? 0.0f : kSentinel);
  }
}

TEST(Qvhilb, TapsAreTheWindowedIdealAndAntisymmetric) {
  for (int L : {100, 101, 2, 3}) {
    SCOPED_TRACE(L);
    std::vector<float> b(L + 1, kSentinel);
    qvhilb(b.data(), L);
    const int M = L / 2;
    EXPECT_EQ(b[M], 0.0f);
    if (L % 2 == 1) {
      EXPECT_EQ(b[L], 0.0f);  // outside the 2M+1-tap transformer
    }
    for (int k = 1; k <= M; ++k) {
      // The window weights at M-k and M+k are computed separately, so antisymmetry holds
      // to the rounding of one weight.
      EXPECT_NEAR(b[M - k], -b[M + k], 2e-8) << "k = " << k;
      const long double ideal = (k % 2) ? 2 / (k * kPi) : 0;
      EXPECT_NEAR(b[M + k], static_cast<double>(ideal * window_ld(5, 2 * M + 1, M + k)), 1e-6)
          << "k = " << k;
    }
  }
  // The option-7 transformer shifts by 90 degrees with unit gain mid-band.
  std::vector<float> b(101);
  qvhilb(b.data(), 100);
  EXPECT_NEAR(static_cast<double>(gain_ld(b, 0.25L)), 1.0, 0.01);
}

TEST(Qvhilb, ShortOrdersGiveZeroTapsAndNegativeOrderWritesNothing) {
  float b[2] = {kSentinel, kSentinel};
  qvhilb(b, 0);
  EXPECT_EQ(b[0], 0.0f);
  EXPECT_EQ(b[1], kSentinel);
  qvhilb(b, 1);
  EXPECT_THAT(b, ElementsAreArray({0.0f, 0.0f}));
  float c[1] = {kSentinel};
  qvhilb(c, -1);
  EXPECT_EQ(c[0], kSentinel);
}

// Orders beyond 2^24, where k - L/2 in floats rounds to 0 next to the centre (the taps
// there were 0/0 = NaN): t is formed from the integer 2k - L, so the two middle taps of an
// odd order are those of t = -1/2 and +1/2. L = INT_MAX has no (L+1)-point window: 1.
TEST(QvfirdQvfirl, OrdersBeyondTwoToTheTwentyFour) {
  const int L = (1 << 24) + 1;
  std::vector<float> b(static_cast<std::size_t>(L) + 1);
  const float f = 0.125f;
  // sin(2*pi*f*t)/(pi*t) at t = 1/2, with the rectangular window.
  const long double mid = std::sin(kPi * f) / (kPi * 0.5L);
  for (int routine = 0; routine < 2; ++routine) {
    SCOPED_TRACE(routine == 0 ? "qvfird" : "qvfirl");
    std::fill(b.begin(), b.end(), kSentinel);
    int ierror = -1;
    if (routine == 0) qvfird(L, 1, f, 0.0f, 1, b.data(), ierror);
    else qvfirl(L, f, 1, b.data(), ierror);
    ASSERT_EQ(ierror, 0);
    int bad = 0;
    for (float v : b) bad += !std::isfinite(v);
    EXPECT_EQ(bad, 0);
    EXPECT_NEAR(b[L / 2], mid, 1e-6L);
    EXPECT_EQ(b[L / 2 + 1], b[L / 2]);
    EXPECT_EQ(b[0], b[L]);
  }
  std::vector<float> small(4, kSentinel);
  int ierror = -1;
  qvfirl(INT_MAX, f, 1, small.data(), ierror);
  EXPECT_EQ(ierror, 1);
  EXPECT_THAT(small, Each(kSentinel));
}

}  // namespace
