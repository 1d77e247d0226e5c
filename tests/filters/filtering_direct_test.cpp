// Direct-form and cascade filtering (qvfilt, qvfltr, qvcflt) and the held-input response
// (qvresp): closed-form responses, the 1e10 overflow stop and the state it leaves, block
// splitting with carried state, and 32-bit cascade accuracy against a 64-bit run.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include "support/defined_order.hpp"
#include "support/reference.hpp"

namespace {

using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

constexpr float kSentinel = -777.0f;

// Direct-form filter from rest in T arithmetic, the slow obvious way.
template <class T>
std::vector<T> direct(const std::vector<float>& b, const std::vector<float>& a,
                      const std::vector<float>& x) {
  std::vector<T> y(x.size());
  for (std::size_t n = 0; n < x.size(); ++n) {
    T s = 0;
    for (std::size_t j = 0; j < b.size() && j <= n; ++j) s += T(b[j]) * T(x[n - j]);
    for (std::size_t j = 1; j <= a.size() && j <= n; ++j) s -= T(a[j - 1]) * y[n - j];
    y[n] = s;
  }
  return y;
}

std::vector<float> impulse(std::size_t n) {
  std::vector<float> x(n, 0.0f);
  x[0] = 1.0f;
  return x;
}

// A random stable biquad: poles r*e^(+-j*theta), r < 0.9, and random zeros.
void random_biquad(ref::Rng& rng, float* b, float* a) {
  const double r = 0.3 + 0.6 * std::fabs(rng.uniform_d());
  const double th = 3.0 * std::fabs(rng.uniform_d());
  a[0] = static_cast<float>(-2.0 * r * std::cos(th));
  a[1] = static_cast<float>(r * r);
  for (int j = 0; j < 3; ++j) b[j] = rng.uniform();
}

// ---------------------------------------------------------------- qvfilt / qvfltr

// The filters in the defined order (dsp/reference), which the
// library must match bit for bit, and the held-input response of qvresp.
namespace f32 {

using qvtest::straight::cflt;
using qvtest::straight::filt;
using qvtest::straight::fltr;

// Held-input response: every term is added, the ones before time 0 as coefficient times 0.
void resp(const float* x, float* y, int Lx, int N, const float* b, const float* a, int nb, int na) {
  for (int k = 0; k <= N; ++k) {
    float s = 0.0f;
    for (int j = 0; j <= nb; ++j) s = s + b[j] * (k - j < 0 ? 0.0f : x[std::min(k - j, Lx)]);
    for (int j = 1; j <= na; ++j) s = s - a[j - 1] * (k - j < 0 ? 0.0f : y[k - j]);
    y[k] = s;
  }
}

}  // namespace f32

struct DirectCase {
  const char* name;
  std::vector<float> b, a;
  int code;  // expected code: 1 when the record must hit the 1e10 stop
};

std::vector<DirectCase> direct_cases() {
  ref::Rng rng(31);
  return {
      {"FIR, 8 taps, na = 0", rng.reals(8), {}, 0},
      {"IIR nb = 4, na = 3", rng.reals(5), {-0.6f, 0.2f, 0.05f}, 0},
      {"IIR nb = 1, na = 4", rng.reals(2), {0.3f, -0.2f, 0.1f, 0.05f}, 0},
      {"FIR with a(1) = 0", rng.reals(4), {0.0f}, 0},
      {"unstable biquad", rng.reals(3), {-2.2f, 1.3f}, 1},
      {"b = (1), a = (-2)", {1.0f}, {-2.0f}, 1},
  };
}

TEST(QvfiltQvfltr, OutputAndStateAreTheSpecified32BitValuesAlsoOnTheStop) {
  ref::Rng rng(32);
  constexpr int N = 400;
  for (const auto& c : direct_cases()) {
    SCOPED_TRACE(c.name);
    const int nb = static_cast<int>(c.b.size()) - 1, na = static_cast<int>(c.a.size());
    const std::vector<float> x = rng.reals(N), px0 = rng.reals(nb + 1), py0 = rng.reals(na + 1);

    std::vector<float> want = x, wpx = px0, wpy = py0;
    const int code = f32::filt(c.b.data(), c.a.data(), nb, na, want.data(), N, wpx.data(), wpy.data());
    ASSERT_EQ(code, c.code);
    std::vector<float> got = x, px = px0, py = py0;
    int e = -1;
    qvfilt(c.b.data(), c.a.data(), nb, na, got.data(), N, px.data(), py.data(), e);
    EXPECT_EQ(e, code);
    EXPECT_EQ(got, want);
    EXPECT_EQ(px, wpx);
    EXPECT_EQ(py, wpy);

    std::vector<float> wy(N, kSentinel), y(N, kSentinel);
    wpx = px0, wpy = py0, px = px0, py = py0;
    ASSERT_EQ(f32::fltr(c.b.data(), c.a.data(), nb, na, x.data(), N, wy.data(), wpx.data(), wpy.data()),
              code);
    qvfltr(c.b.data(), c.a.data(), nb, na, x.data(), N, y.data(), px.data(), py.data(), e);
    EXPECT_EQ(e, code);
    EXPECT_EQ(y, wy);
    EXPECT_EQ(px, wpx);
    EXPECT_EQ(py, wpy);
  }
}

// The stop in detail, for qvfilt with two past inputs and outputs: x(k) keeps the large sum,
// px(0) the failing input, the rest of the state what it was after sample k-1.
TEST(Qvfilt, StopLeavesPx0TheFailingInputAndTheRestOfTheStateUnshifted) {
  const float b[3] = {1.0f, 0.5f, 0.25f}, a[2] = {-2.0f, 0.0f};
  std::vector<float> x(60);
  for (int k = 0; k < 60; ++k) x[k] = 1.0f + 0.125f * k;
  const std::vector<float> in = x;
  float px[3] = {}, py[2] = {};
  int e = -1;
  qvfilt(b, a, 2, 2, x.data(), 60, px, py, e);
  ASSERT_EQ(e, 1);
  int k = 0;
  while (std::fabs(x[k]) <= 1.0e10f) ++k;  // the failing sample
  ASSERT_GT(k, 2);
  for (int j = k + 1; j < 60; ++j) EXPECT_EQ(x[j], in[j]) << "j = " << j;
  EXPECT_EQ(px[0], in[k]);
  EXPECT_EQ(px[1], in[k - 1]);
  EXPECT_EQ(px[2], in[k - 2]);
  EXPECT_EQ(py[0], x[k - 1]);
  EXPECT_EQ(py[1], x[k - 2]);
}

struct ClosedForm {
  const char* name;
  std::vector<float> b, a;
  double (*h)(int k);  // impulse response
};

TEST(Qvfilt, ImpulseResponsesMatchClosedForms) {
  const ClosedForm cases[] = {
      {"one pole 1/(1-0.5z^-1)", {1.0f}, {-0.5f}, [](int k) { return std::pow(0.5, k); }},
      {"one pole 1/(1+0.8z^-1)", {1.0f}, {0.8f}, [](int k) { return std::pow(-0.8, k); }},
      {"FIR 3 taps, na = 0", {0.25f, 0.5f, -0.125f}, {},
       [](int k) { return k == 0 ? 0.25 : k == 1 ? 0.5 : k == 2 ? -0.125 : 0.0; }},
      {"FIR with a(1) = 0", {2.0f, -1.0f}, {0.0f},
       [](int k) { return k == 0 ? 2.0 : k == 1 ? -1.0 : 0.0; }},
      // Poles 0.9 e^(+-j pi/3): h(k) = 0.9^k sin((k+1) pi/3) / sin(pi/3).
      {"resonator", {1.0f}, {static_cast<float>(-2 * 0.9 * 0.5), 0.81f},
       [](int k) {
         const double th = ref::pi_l() / 3;
         return std::pow(0.9, k) * std::sin((k + 1) * th) / std::sin(th);
       }},
      // (1 + z^-1)/(1 - 0.5 z^-1): h(0) = 1, h(k) = 3 * 0.5^k for k >= 1.
      {"pole and zero", {1.0f, 1.0f}, {-0.5f},
       [](int k) { return k == 0 ? 1.0 : 3.0 * std::pow(0.5, k); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int nb = static_cast<int>(c.b.size()) - 1, na = static_cast<int>(c.a.size());
    std::vector<float> x = impulse(40), px(nb + 1, 0.0f), py(na + 1, 0.0f);
    int ierror = -1;
    qvfilt(c.b.data(), c.a.data(), nb, na, x.data(), 40, px.data(), py.data(), ierror);
    EXPECT_EQ(ierror, 0);
    for (int k = 0; k < 40; ++k) EXPECT_NEAR(x[k], c.h(k), 1e-6) << "k = " << k;
  }
}

TEST(Qvfilt, OverflowStopsAtTheSampleBeyond1e10) {
  // y(k) = 2^k: 2^33 ~ 8.6e9 passes, 2^34 ~ 1.7e10 stops the call at k = 34.
  const float b[] = {1.0f}, a[] = {-2.0f};
  std::vector<float> x = impulse(50);
  for (int k = 35; k < 50; ++k) x[k] = 100.0f + k;  // inputs never reached
  float px[1] = {0.0f}, py[1] = {0.0f};
  int ierror = -1;
  qvfilt(b, a, 0, 1, x.data(), 50, px, py, ierror);
  EXPECT_EQ(ierror, 1);
  for (int k = 0; k <= 34; ++k) EXPECT_EQ(x[k], std::ldexp(1.0f, k)) << "k = " << k;
  for (int k = 35; k < 50; ++k) EXPECT_EQ(x[k], 100.0f + k) << "k = " << k;
  EXPECT_EQ(py[0], std::ldexp(1.0f, 33));  // the output state was not advanced
}

TEST(Qvfilt, ExactlyTheLimitPassesAndTheNextFloatStops) {
  const float b[] = {1.0e10f};
  float px[1] = {0.0f};
  int ierror = -1;
  float x[2] = {1.0f, -1.0f};
  qvfilt(b, nullptr, 0, 0, x, 2, px, nullptr, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_EQ(x[0], 1.0e10f);
  EXPECT_EQ(x[1], -1.0e10f);

  float y[2] = {std::nextafter(1.0f, 2.0f), 3.0f};
  qvfilt(b, nullptr, 0, 0, y, 2, px, nullptr, ierror);
  EXPECT_EQ(ierror, 1);
  EXPECT_EQ(y[1], 3.0f);
}

TEST(Qvfilt, GainOnlyFilterUsesPx0AndNoPy) {
  const float b[] = {-1.5f};
  float x[4] = {1.0f, 2.0f, -4.0f, 0.5f};
  float px[2] = {0.0f, kSentinel};  // px(1) must stay untouched with nb = 0
  int ierror = -1;
  qvfilt(b, nullptr, 0, 0, x, 4, px, nullptr, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_THAT(x, ElementsAreArray({-1.5f, -3.0f, 6.0f, -0.75f}));
  EXPECT_EQ(px[0], 0.5f);
  EXPECT_EQ(px[1], kSentinel);
}

TEST(Qvfilt, NoSamplesReturnsZeroAndLeavesState) {
  const float b[] = {1.0f, 2.0f}, a[] = {0.5f};
  float px[2] = {3.0f, 4.0f}, py[1] = {5.0f};
  float x[1] = {kSentinel};
  int ierror = -1;
  qvfilt(b, a, 1, 1, x, 0, px, py, ierror);
  EXPECT_EQ(ierror, 0);
  EXPECT_THAT(px, ElementsAreArray({3.0f, 4.0f}));
  EXPECT_EQ(py[0], 5.0f);
  EXPECT_EQ(x[0], kSentinel);
}

// qvfilt and qvfltr over one record and over the same record cut in two with the state
// carried: the same 32-bit operations, so the outputs must agree bit for bit.
TEST(QvfiltQvfltr, TwoCallsWithCarriedStateEqualOneCall) {
  ref::Rng rng(7);
  const std::vector<float> b = rng.reals(5), x = rng.reals(300);
  const std::vector<float> a = {-0.6f, 0.2f, 0.05f};
  const int nb = 4, na = 3, N = 300;

  std::vector<float> one = x, pxo(nb + 1, 0.0f), pyo(na, 0.0f);
  int e1 = -1;
  qvfilt(b.data(), a.data(), nb, na, one.data(), N, pxo.data(), pyo.data(), e1);
  ASSERT_EQ(e1, 0);
  const auto want = direct<long double>(b, a, x);
  for (int k = 0; k < N; ++k) EXPECT_NEAR(one[k], static_cast<double>(want[k]), 1e-5);

  for (int cut : {0, 1, 2, 117, 299, 300}) {
    SCOPED_TRACE(cut);
    std::vector<float> two = x, px(nb + 1, 0.0f), py(na, 0.0f);
    int e = -1;
    qvfilt(b.data(), a.data(), nb, na, two.data(), cut, px.data(), py.data(), e);
    EXPECT_EQ(e, 0);
    qvfilt(b.data(), a.data(), nb, na, two.data() + cut, N - cut, px.data(), py.data(), e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(two, one);
    EXPECT_EQ(px, pxo);
    EXPECT_EQ(py, pyo);

    std::vector<float> y(N, kSentinel), rx(nb + 1, 0.0f), ry(na, 0.0f);
    qvfltr(b.data(), a.data(), nb, na, x.data(), cut, y.data(), rx.data(), ry.data(), e);
    EXPECT_EQ(e, 0);
    qvfltr(b.data(), a.data(), nb, na, x.data() + cut, N - cut, y.data() + cut, rx.data(),
           ry.data(), e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(y, one);
    EXPECT_EQ(rx, pxo);  // px(0) and px(1) both hold the last input
    EXPECT_EQ(ry, pyo);
  }
  EXPECT_EQ(pxo[0], x[N - 1]);
  EXPECT_EQ(pxo[1], x[N - 1]);
}

TEST(Qvfltr, OverflowWritesNeitherOutputNorStateForTheFailingSample) {
  const float b[] = {1.0f, 0.0f}, a[] = {-2.0f};
  const std::vector<float> x = impulse(40);
  std::vector<float> y(40, kSentinel);
  float px[2] = {0.0f, 0.0f}, py[1] = {0.0f};
  int ierror = -1;
  qvfltr(b, a, 1, 1, x.data(), 40, y.data(), px, py, ierror);
  EXPECT_EQ(ierror, 1);
  for (int k = 0; k <= 33; ++k) EXPECT_EQ(y[k], std::ldexp(1.0f, k)) << "k = " << k;
  for (int k = 34; k < 40; ++k) EXPECT_EQ(y[k], kSentinel) << "k = " << k;
  EXPECT_EQ(py[0], std::ldexp(1.0f, 33));
  EXPECT_EQ(px[0], 0.0f);  // last accepted input, x(33)
  EXPECT_EQ(x[0], 1.0f);   // x is never written
}

// ---------------------------------------------------------------- qvcflt

TEST(Qvcflt, OutputAndStateAreTheSpecified32BitValuesAlsoOnTheStop) {
  ref::Rng rng(41);
  struct Case {
    const char* name;
    int Ls, Ns;
    int unstable;  // section made unstable (1-based), 0 for none
  } cases[] = {{"3 biquads", 2, 3, 0}, {"2 fourth-order sections", 4, 2, 0},
               {"4 first-order sections", 1, 4, 0}, {"section 2 of 3 unstable", 2, 3, 2}};
  constexpr int N = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int rb = c.Ls + 1, ra = c.Ls;
    std::vector<float> b = rng.reals(rb * c.Ns), a = rng.reals(ra * c.Ns, -0.2f, 0.2f);
    if (c.unstable > 0) {
      a[ra * (c.unstable - 1)] = -2.2f;
      a[ra * (c.unstable - 1) + 1] = 1.3f;
    }
    const std::vector<float> x = rng.reals(N), px0 = rng.reals(rb * c.Ns), py0 = rng.reals(ra * c.Ns);
    std::vector<float> want = x, wpx = px0, wpy = py0;
    const int code = f32::cflt(b.data(), a.data(), c.Ls, c.Ns, want.data(), N, wpx.data(), wpy.data());
    ASSERT_EQ(code, c.unstable);
    std::vector<float> got = x, px = px0, py = py0;
    int e = -1;
    qvcflt(b.data(), a.data(), c.Ls, c.Ns, got.data(), N, px.data(), py.data(), e);
    EXPECT_EQ(e, code);
    EXPECT_EQ(got, want);
    EXPECT_EQ(px, wpx);
    EXPECT_EQ(py, wpy);
  }
}

TEST(Qvcflt, OneSectionMatchesQvfilt) {
  ref::Rng rng(11);
  float b[3], a[2];
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE(trial);
    random_biquad(rng, b, a);
    const std::vector<float> x = rng.reals(200);
    std::vector<float> yc = x, yf = x;
    float pxc[3] = {}, pyc[2] = {}, pxf[3] = {}, pyf[2] = {};
    int ec = -1, ef = -1;
    qvcflt(b, a, 2, 1, yc.data(), 200, pxc, pyc, ec);
    qvfilt(b, a, 2, 2, yf.data(), 200, pxf, pyf, ef);
    EXPECT_EQ(ec, 0);
    EXPECT_EQ(ef, 0);
    // The two sum their terms in a different order: 32-bit rounding differences only.
    EXPECT_THAT(yc, Pointwise(FloatNear(2e-5f), yf));
  }
}

TEST(Qvcflt, CascadeEqualsSectionsRunOneAfterAnotherAndSplitsCleanly) {
  ref::Rng rng(21);
  constexpr int Ns = 3, N = 257;
  float b[3 * Ns], a[2 * Ns];
  for (int s = 0; s < Ns; ++s) random_biquad(rng, b + 3 * s, a + 2 * s);
  const std::vector<float> x = rng.reals(N);

  std::vector<float> one = x;
  float px[3 * Ns] = {}, py[2 * Ns] = {};
  int e = -1;
  qvcflt(b, a, 2, Ns, one.data(), N, px, py, e);
  ASSERT_EQ(e, 0);

  // Reference: the product filter in long double.
  std::vector<long double> ref_y(x.begin(), x.end());
  for (int s = 0; s < Ns; ++s) {
    std::vector<float> in(ref_y.begin(), ref_y.end());
    std::vector<long double> out(N);
    for (int n = 0; n < N; ++n) {
      long double v = 0;
      for (int j = 0; j <= 2 && j <= n; ++j) v += b[3 * s + j] * ref_y[n - j];
      for (int j = 1; j <= 2 && j <= n; ++j) v -= a[2 * s + j - 1] * out[n - j];
      out[n] = v;
    }
    ref_y = out;
  }
  for (int n = 0; n < N; ++n) EXPECT_NEAR(one[n], static_cast<double>(ref_y[n]), 1e-4);

  for (int cut : {0, 1, 100, N}) {
    SCOPED_TRACE(cut);
    std::vector<float> two = x;
    float qx[3 * Ns] = {}, qy[2 * Ns] = {};
    qvcflt(b, a, 2, Ns, two.data(), cut, qx, qy, e);
    EXPECT_EQ(e, 0);
    qvcflt(b, a, 2, Ns, two.data() + cut, N - cut, qx, qy, e);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(two, one);
    EXPECT_THAT(qx, ElementsAreArray(px));
    EXPECT_THAT(qy, ElementsAreArray(py));
  }
}

TEST(Qvcflt, NothingToDoReturnsZeroAndLeavesState) {
  const float b[6] = {1, 2, 3, 4, 5, 6}, a[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  struct Case {
    const char* name;
    int Ls, Ns, N;
  } cases[] = {{"N = 0", 2, 2, 0}, {"N < 0", 2, 2, -3}, {"Ns = 0", 2, 0, 4}, {"Ls < 0", -1, 2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    float x[4] = {1, 2, 3, 4};
    float px[6] = {9, 9, 9, 9, 9, 9}, py[4] = {8, 8, 8, 8};
    int e = -1;
    qvcflt(b, a, c.Ls, c.Ns, x, c.N, px, py, e);
    EXPECT_EQ(e, 0);
    EXPECT_THAT(x, ElementsAreArray({1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_THAT(px, ::testing::Each(9.0f));
    EXPECT_THAT(py, ::testing::Each(8.0f));
  }
}

TEST(Qvcflt, OverflowReportsTheSectionAndLeavesLaterSectionsUntouched) {
  // Section 1 halves, section 2 is 1/(1 - 2z^-1) (doubles each step), section 3 is never run.
  const float b[9] = {0.5f, 0, 0, 1, 0, 0, 1, 0, 0};
  const float a[6] = {0, 0, -2.0f, 0, 0.3f, 0.3f};
  std::vector<float> x = impulse(60);
  for (int k = 40; k < 60; ++k) x[k] = 0.0f;
  float px[9] = {}, py[6] = {};
  px[6] = px[7] = px[8] = kSentinel;
  py[4] = py[5] = kSentinel;
  int e = -1;
  qvcflt(b, a, 2, 3, x.data(), 60, px, py, e);
  EXPECT_EQ(e, 2);
  // Section 2 sees 0.5 * impulse: output 2^(k-1); 2^34 > 1e10 stops it at k = 35.
  for (int k = 0; k <= 35; ++k) EXPECT_EQ(x[k], std::ldexp(1.0f, k - 1)) << "k = " << k;
  for (int k = 36; k < 60; ++k) EXPECT_EQ(x[k], 0.0f) << "k = " << k;  // section 1's output
  EXPECT_EQ(py[0], 0.0f);                                                // section 1 complete
  EXPECT_EQ(py[2], std::ldexp(1.0f, 33));                                // not advanced at k = 35
  EXPECT_EQ(px[6], kSentinel);
  EXPECT_EQ(px[8], kSentinel);
  EXPECT_EQ(py[4], kSentinel);
  EXPECT_EQ(py[5], kSentinel);
}

TEST(Qvcflt, GainOnlySectionsWithLsZero) {
  const float b[2] = {2.0f, -0.5f};
  float x[3] = {1.0f, 2.0f, 3.0f};
  float px[2] = {}, py[1] = {kSentinel};
  int e = -1;
  qvcflt(b, nullptr, 0, 2, x, 3, px, py, e);
  EXPECT_EQ(e, 0);
  EXPECT_THAT(x, ElementsAreArray({-1.0f, -2.0f, -3.0f}));
  EXPECT_EQ(py[0], kSentinel);  // no past-output store exists with Ls = 0
}

// A narrow-band cascade: three resonant sections with poles at radius 0.998 to 0.999 at 0.05
// cycles/sample. The coefficients are rounded to float once; the same float coefficients are
// then run in float (qvcflt) and in double. The 32-bit error must stay small relative to the
// signal over a long record.
TEST(Qvcflt, NarrowBandCascadeStaysCloseToA64BitRun) {
  const double pi = 4.0 * std::atan(1.0);
  constexpr int Ns = 3, N = 20000;
  float b[3 * Ns], a[2 * Ns];
  const double f0[Ns] = {0.05, 0.05, 0.05}, r[Ns] = {0.998, 0.999, 0.998};
  for (int s = 0; s < Ns; ++s) {
    const double g = (1 - r[s]);  // keeps each section's peak gain near 1
    b[3 * s] = static_cast<float>(g);
    b[3 * s + 1] = 0.0f;
    b[3 * s + 2] = static_cast<float>(-g);
    a[2 * s] = static_cast<float>(-2 * r[s] * std::cos(2 * pi * f0[s]));
    a[2 * s + 1] = static_cast<float>(r[s] * r[s]);
  }
  ref::Rng rng(5);
  // Noise plus a tone at the centre of the band, so that the output is not just rounding.
  std::vector<float> x = rng.reals(N);
  for (int n = 0; n < N; ++n) x[n] += static_cast<float>(std::sin(2 * pi * 0.05 * n));
  std::vector<float> y = x;
  float px[3 * Ns] = {}, py[2 * Ns] = {};
  int e = -1;
  qvcflt(b, a, 2, Ns, y.data(), N, px, py, e);
  ASSERT_EQ(e, 0);

  std::vector<double> d(x.begin(), x.end());
  for (int s = 0; s < Ns; ++s) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int n = 0; n < N; ++n) {
      const double in = d[n];
      const double v = b[3 * s] * in + b[3 * s + 1] * x1 + b[3 * s + 2] * x2 - a[2 * s] * y1 -
                       a[2 * s + 1] * y2;
      x2 = x1, x1 = in, y2 = y1, y1 = v;
      d[n] = v;
    }
  }
  double num = 0, den = 0, worst = 0;
  for (int n = 0; n < N; ++n) {
    num += (y[n] - d[n]) * (y[n] - d[n]);
    den += d[n] * d[n];
    worst = std::max(worst, std::fabs(y[n] - d[n]));
  }
  const double rel = std::sqrt(num / den);
  RecordProperty("relative_rms_error", std::to_string(rel));
  RecordProperty("worst_abs_error", std::to_string(worst));
  // Rounding in a section with poles at radius r is amplified by up to about 1/(1-r) ~ 1e3;
  // three sections at float epsilon 6e-8 bound the error near 2e-4 of the signal.
  EXPECT_LT(rel, 2e-4);
  EXPECT_GT(den, 0.25 * N);  // the tone (energy N/2) really passes
}

// The same comparison on a designed narrow-band filter: a Chebyshev type II bandpass of four
// fourth-order sections, passband 0.10..0.11 cycles/sample, 60 dB stopband. A long record
// must pass without reaching the 1e10 stop, and the 32-bit run must track the 64-bit one.
TEST(Qvcflt, DesignedNarrowBandpassStaysCloseToA64BitRun) {
  constexpr int Ls = 4, Ns = 4, N = 100000;
  float b[(Ls + 1) * Ns], a[Ls * Ns];
  int e = -1;
  qviird(2, 3, Ns, Ls, 0.09f, 0.10f, 0.11f, 0.12f, 60.0f, b, a, e);
  ASSERT_EQ(e, 0);

  const double pi = 4.0 * std::atan(1.0);
  ref::Rng rng(8);
  std::vector<float> x = rng.reals(N);
  for (int n = 0; n < N; ++n) x[n] += static_cast<float>(std::sin(2 * pi * 0.105 * n));
  std::vector<float> y = x;
  float px[(Ls + 1) * Ns] = {}, py[Ls * Ns] = {};
  qvcflt(b, a, Ls, Ns, y.data(), N, px, py, e);
  ASSERT_EQ(e, 0);

  std::vector<double> d(x.begin(), x.end());
  for (int s = 0; s < Ns; ++s) {
    const float* bs = b + (Ls + 1) * s;
    const float* as = a + Ls * s;
    double xs[Ls + 1] = {}, ys[Ls + 1] = {};  // xs[j], ys[j]: j samples back
    for (int n = 0; n < N; ++n) {
      for (int j = Ls; j >= 1; --j) xs[j] = xs[j - 1];
      xs[0] = d[n];
      double v = 0;
      for (int j = 0; j <= Ls; ++j) v += bs[j] * xs[j];
      for (int j = 1; j <= Ls; ++j) v -= as[j - 1] * ys[j];
      for (int j = Ls; j >= 2; --j) ys[j] = ys[j - 1];
      ys[1] = v;
      d[n] = v;
    }
  }
  double num = 0, den = 0;
  for (int n = 0; n < N; ++n) {
    num += (y[n] - d[n]) * (y[n] - d[n]);
    den += d[n] * d[n];
  }
  const double rel = std::sqrt(num / den);
  RecordProperty("relative_rms_error", std::to_string(rel));
  // Fourth-order sections with poles near the unit circle; measured about 1.4e-5.
  EXPECT_LT(rel, 2e-4);
  EXPECT_GT(den, 0.25 * N);  // the mid-band tone (energy N/2) passes
}

// ---------------------------------------------------------------- qvresp

TEST(Qvresp, HeldInputResponsesMatchClosedForms) {
  struct Case {
    const char* name;
    std::vector<float> b, a, x;
    double (*y)(int k);
  } cases[] = {
      {"step of 1/(1-0.5z^-1)", {1.0f}, {-0.5f}, {1.0f}, [](int k) { return 2.0 - std::pow(2.0, -k); }},
      {"impulse of 1/(1-0.5z^-1)", {1.0f}, {-0.5f}, {1.0f, 0.0f}, [](int k) { return std::pow(0.5, k); }},
      {"step of the two-point average", {0.5f, 0.5f}, {}, {1.0f}, [](int k) { return k == 0 ? 0.5 : 1.0; }},
      // Held ramp end: x = (0, 1, 2) then 2 for ever, through the difference 1 - z^-1.
      {"difference of a held ramp", {1.0f, -1.0f}, {}, {0.0f, 1.0f, 2.0f},
       [](int k) { return (k == 1 || k == 2) ? 1.0 : 0.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> y(31, kSentinel);
    qvresp(c.x.data(), y.data(), static_cast<int>(c.x.size()) - 1, 30, c.b.data(), c.a.data(),
           static_cast<int>(c.b.size()) - 1, static_cast<int>(c.a.size()));
    for (int k = 0; k <= 30; ++k) EXPECT_NEAR(y[k], c.y(k), 1e-6) << "k = " << k;
  }
}

TEST(Qvresp, ResponseIsTheSpecified32BitSumBitForBit) {
  ref::Rng rng(51);
  struct Case {
    const char* name;
    int nb, na, Lx, N;
  } cases[] = {{"step, biquad", 2, 2, 0, 60},       {"impulse, nb = 4, na = 3", 4, 3, 1, 60},
               {"short record held", 3, 2, 5, 60},  {"record longer than the output", 2, 4, 80, 60},
               {"FIR, na = 0", 6, 0, 3, 40},        {"all-pole, nb = 0", 0, 3, 2, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> b = rng.reals(c.nb + 1), a = rng.reals(c.na + 1, -0.25f, 0.25f);
    const std::vector<float> x = rng.reals(c.Lx + 1);
    std::vector<float> y(c.N + 1, kSentinel), want(c.N + 1, kSentinel);
    qvresp(x.data(), y.data(), c.Lx, c.N, b.data(), a.data(), c.nb, c.na);
    f32::resp(x.data(), want.data(), c.Lx, c.N, b.data(), a.data(), c.nb, c.na);
    EXPECT_EQ(y, want);
  }
}

TEST(Qvresp, FullRecordEqualsQvfiltFromRest) {
  ref::Rng rng(3);
  float b[3], a[2];
  random_biquad(rng, b, a);
  const std::vector<float> x = rng.reals(64);
  std::vector<float> y(51, kSentinel), f(x.begin(), x.begin() + 51);
  qvresp(x.data(), y.data(), 63, 50, b, a, 2, 2);  // Lx >= N: the hold never applies
  float px[3] = {}, py[2] = {};
  int e = -1;
  qvfilt(b, a, 2, 2, f.data(), 51, px, py, e);
  EXPECT_EQ(y, f);  // same terms in the same order
}

TEST(Qvresp, CascadedCallsGiveTheProductFilter) {
  ref::Rng rng(4);
  float b1[3], a1[2], b2[3], a2[2];
  random_biquad(rng, b1, a1);
  random_biquad(rng, b2, a2);
  const float one[1] = {1.0f};
  std::vector<float> w(128), y(128);
  qvresp(one, w.data(), 0, 127, b1, a1, 2, 2);
  qvresp(w.data(), y.data(), 127, 127, b2, a2, 2, 2);

  // Product filter: b = b1*b2, a = a1*a2 (with the leading ones), step response in long double.
  std::vector<float> bp(5, 0.0f), ap(4, 0.0f);
  const float A1[3] = {1, a1[0], a1[1]}, A2[3] = {1, a2[0], a2[1]};
  double apd[5] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      bp[i + j] += b1[i] * b2[j];
      apd[i + j] += double(A1[i]) * A2[j];
    }
  for (int j = 1; j <= 4; ++j) ap[j - 1] = static_cast<float>(apd[j]);
  const auto want = direct<long double>(bp, ap, std::vector<float>(128, 1.0f));
  for (int k = 0; k < 128; ++k) EXPECT_NEAR(y[k], static_cast<double>(want[k]), 1e-4) << k;
}

TEST(Qvresp, DegenerateArguments) {
  const float b[2] = {1.0f, 1.0f}, a[1] = {-0.5f}, x[1] = {1.0f};
  float y[4] = {kSentinel, kSentinel, kSentinel, kSentinel};
  qvresp(x, y, 0, -1, b, a, 1, 1);  // N < 0: nothing computed
  EXPECT_THAT(y, ::testing::Each(kSentinel));
  qvresp(x, y, 0, 3, b, a, -1, 1);  // no numerator: zero response
  EXPECT_THAT(y, ::testing::Each(0.0f));
  qvresp(x, y, 0, 3, b, a, 1, -1);  // no denominator: FIR step response of 1 + z^-1
  EXPECT_THAT(y, ElementsAreArray({1.0f, 2.0f, 2.0f, 2.0f}));
  qvresp(x, y, -1, 3, b, a, 1, 1);  // empty record: zero input
  EXPECT_THAT(y, ::testing::Each(0.0f));
}

// Finite coefficients, inputs and state whose products overflow with opposite signs sum to
// NaN, which |y| > 1e10 alone would let through as a success: every filter stops there with
// its overflow code, at the first sample.
TEST(FilterStop, NotANumberFromFiniteArgumentsStopsEveryFilter) {
  const float big = std::numeric_limits<float>::max();
  const float b[2] = {big, big}, a[1] = {0.0f};
  const float input[1] = {2.0f};
  struct Case {
    const char* name;
    int (*run)(const float* b, const float* a, const float* input, float& out);
    int code;
  };
  const Case cases[] = {
      {"qvfilt", [](const float* b, const float* a, const float* input, float& out) {
         float x[1] = {input[0]}, px[2] = {0.0f, -2.0f}, py[1] = {0.0f};
         int ierror = -1;
         qvfilt(b, a, 1, 1, x, 1, px, py, ierror);
         out = x[0];
         return ierror;
       }, 1},
      {"qvfltr", [](const float* b, const float* a, const float* input, float& out) {
         float y[1] = {0.0f}, px[2] = {0.0f, -2.0f}, py[1] = {0.0f};
         int ierror = -1;
         qvfltr(b, a, 1, 1, input, 1, y, px, py, ierror);
         out = std::numeric_limits<float>::quiet_NaN();  // y(k) is not written on the stop
         return ierror;
       }, 1},
      {"qvcflt", [](const float* b, const float* a, const float* input, float& out) {
         float x[1] = {input[0]}, px[2] = {0.0f, -2.0f}, py[1] = {0.0f};
         int ierror = -1;
         qvcflt(b, a, 1, 1, x, 1, px, py, ierror);
         out = x[0];
         return ierror;
       }, 1},
      {"qvpflt", [](const float* b, const float* a, const float* input, float& out) {
         float y[1] = {0.0f}, px[2] = {0.0f, -2.0f}, py[1] = {0.0f};
         int ierror = -1;
         qvpflt(b, a, 1, 1, input, 1, y, px, py, ierror);
         out = std::numeric_limits<float>::quiet_NaN();  // y(n) is not added on the stop
         return ierror;
       }, 1},
      {"qvlatf", [](const float* c, const float*, const float* input, float& out) {
         const float k[1] = {0.0f};
         float x[1] = {input[0]}, bs[2] = {-2.0f, 0.0f};  // ladder sum: big*2 + big*(-2)
         int ierror = -1;
         qvlatf(k, c, 1, x, 1, bs, ierror);
         out = x[0];
         return ierror;
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float out = 0.0f;
    EXPECT_EQ(c.run(b, a, input, out), c.code);
    EXPECT_TRUE(std::isnan(out));
  }
}

}  // namespace
