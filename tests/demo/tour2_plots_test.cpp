// TOUR2's demonstrations through the recording kit: what each screen asks of the plot
// layer (panels, curves, titles, labels, boxes, one open and one close) and the values it
// plots, checked against sums and closed forms worked out independently in long double.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "support/recording_kit.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"
#include "support/reference.hpp"

namespace {

using ld = long double;
using cld = std::complex<long double>;
const ld kPi = 4.0L * std::atan(1.0L);

using ref::square_wave;

// Solves the 3x3 system M*b = r by Cramer's rule in long double.
std::vector<ld> solve3(const ld M[3][3], const ld r[3]) {
  auto det = [](const ld m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const ld d = det(M);
  std::vector<ld> b(3);
  for (int j = 0; j < 3; ++j) {
    ld Mj[3][3];
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) Mj[i][k] = k == j ? r[i] : M[i][k];
    b[j] = det(Mj) / d;
  }
  return b;
}

std::string trimmed(std::string_view s) {
  const auto end = s.find_last_not_of(' ');
  return std::string(s.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Every demonstration starts from a fresh recording kit and fresh layer state; the
// program's arrays carry over between demonstrations, as in a run.
class Tour2Plots : public ::testing::Test {
 protected:
  void SetUp() override {
    plot::use_kit(kit);
    plot::reset_state();
  }
  void run(void (*option)()) {
    kit.clear();
    plot::reset_state();
    option();
  }
  // The text of the n lines of the box whose frame starts at (row, col): the cells
  // between the margins, as wide as the frame.
  std::vector<std::string> box_text(int row, int col, int n) const {
    int right = col + 1;
    while (right < kit::RecordingKit::kCols && kit.cell(row, right) != 187) ++right;
    std::vector<std::string> v;
    for (int l = 1; l <= n; ++l) v.push_back(trimmed(kit.cells(row + l, col + 2, right - col - 3)));
    return v;
  }
  std::vector<std::string> page_lines(int first, int n) const {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(trimmed(tour2::lines(first)[i]));
    return v;
  }
  // The texts drawn, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> v;
    for (const auto& t : kit.texts) v.push_back(t.text);
    return v;
  }

  kit::RecordingKit kit;
};

// What every screen shares: opened once, closed once by PLTEND, its box (or boxes) at
// column 1 holding its page lines.
TEST_F(Tour2Plots, EveryScreenOpensOnceShowsItsPagesAndCloses) {
  const struct {
    const char* name;
    void (*option)();
    int panels;
    std::vector<std::array<int, 3>> boxes;  // first line, count, row
  } kScreens[] = {
      {"1", tour2::option1, 1, {{18, 11, 1}}},   {"2", tour2::option2, 2, {{29, 9, 1}}},
      {"3", tour2::option3, 2, {{38, 13, 1}}},   {"41", tour2::option41, 1, {{58, 12, 1}}},
      {"42", tour2::option42, 3, {{70, 12, 1}}}, {"43", tour2::option43, 2, {{82, 13, 1}}},
      {"5", tour2::option5, 1, {{95, 8, 1}, {103, 9, 15}}},
      {"6", tour2::option6, 6, {{112, 12, 1}}},  {"7", tour2::option7, 3, {{124, 12, 1}}},
      {"8", tour2::option8, 2, {{136, 13, 1}}},
  };
  tour2::reset_state();
  for (const auto& s : kScreens) {
    SCOPED_TRACE(std::string("option ") + s.name);
    run(s.option);
    EXPECT_EQ(kit.opens.size(), 1u);
    EXPECT_EQ(kit.closes, 1);
    EXPECT_EQ(kit.axes.size(), 2u * s.panels) << "two axes per panel";
    for (const auto& [first, count, row] : s.boxes) {
      EXPECT_EQ(kit.cell(row, 1), 201) << "top-left frame corner";
      EXPECT_EQ(kit.cell(row + count + 1, 1), 200) << "bottom-left frame corner";
      EXPECT_EQ(box_text(row, 1, count), page_lines(first, count));
    }
    EXPECT_EQ(kit.log.back(), "close");
  }
}

// Every curve of every screen (option 6 has its own test below) against the arguments of
// its PY or PXY call: first abscissa and step, count, line/marker mode, and the panel it
// is drawn in (an overlay in the panel before it); and the number of gridded panels.
TEST_F(Tour2Plots, EveryCurveHasItsCallsArguments) {
  struct Call {
    float X0, DX;
    int n, ISYM;
    float XL, YB, XR, YT;  // of the panel the curve lands in
  };
  const struct {
    const char* name;
    void (*option)();
    std::vector<Call> calls;
    std::size_t grids;
  } kScreens[] = {
      {"1", tour2::option1, {{0, 1, 500, 0, 0.1f, 0.05f, 0.9f, 0.45f}}, 1},
      {"2", tour2::option2, {{0, 1, 150, 0, 0.05f, 0.05f, 0.42f, 0.4f}, {0, 1, 150, 0, 0.58f, 0.05f, 0.95f, 0.4f}}, 1},
      {"3", tour2::option3, {{0, 1, 21, 3, 0.05f, 0.05f, 0.42f, 0.4f}, {0, 1, 81, 3, 0.58f, 0.05f, 0.95f, 0.4f}}, 2},
      {"41", tour2::option41, {{0, 1 / 64.0f, 256, 0, 0.2f, 0.05f, 0.8f, 0.4f}, {1, 1, 4, 4, 0.2f, 0.05f, 0.8f, 0.4f}}, 0},
      {"42",
       tour2::option42,
       {{0, 1, 128, 0, 0.1f, 0.35f, 0.9f, 0.45f},
        {0, 1, 128, 0, 0.1f, 0.2f, 0.9f, 0.3f},
        {2, 1, 126, 0, 0.1f, 0.05f, 0.9f, 0.15f},
        {0, 1, 128, 0, 0.1f, 0.05f, 0.9f, 0.15f}},
       0},
      {"43", tour2::option43, {{0, 1, 500, 0, 0.1f, 0.25f, 0.9f, 0.4f}, {0, 1, 497, 0, 0.1f, 0.05f, 0.9f, 0.2f}}, 0},
      {"5", tour2::option5, {{1, 1, 100, 0, 0.55f, 0.05f, 0.95f, 0.4f}}, 1},
      {"7",
       tour2::option7,
       {{0, 0.04f / 99, 100, 0, 0.05f, 0.05f, 0.2f, 0.4f},
        {50, 1, 436, 0, 0.4f, 0.25f, 0.9f, 0.4f},
        {0, 0, 3, 5, 0.4f, 0.05f, 0.9f, 0.2f},  // (0, 1), (0, -1), (500, -1)
        {0, 1, 500, 0, 0.4f, 0.05f, 0.9f, 0.2f}},
       3},
      {"8",
       tour2::option8,
       {{0, 1, 499, 0, 0.1f, 0.25f, 0.9f, 0.4f},
        {0, 1, 499, 0, 0.1f, 0.25f, 0.9f, 0.4f},
        {0, 1, 499, 0, 0.1f, 0.05f, 0.9f, 0.2f}},
       0},
  };
  tour2::reset_state();
  for (const auto& s : kScreens) {
    SCOPED_TRACE(std::string("option ") + s.name);
    run(s.option);
    ASSERT_EQ(kit.curves.size(), s.calls.size());
    EXPECT_EQ(kit.grids.size(), s.grids);
    for (std::size_t i = 0; i < s.calls.size(); ++i) {
      SCOPED_TRACE("curve " + std::to_string(i + 1));
      const Call& w = s.calls[i];
      const auto& c = kit.curves[i];
      ASSERT_EQ(c.n, w.n);
      EXPECT_EQ(c.x[0], w.X0);
      EXPECT_NEAR(c.x[1] - c.x[0], w.DX, 1e-6);
      EXPECT_EQ(c.mode, std::min(5, w.ISYM + 1));
      EXPECT_EQ(c.type, 0) << "linear axes";
      EXPECT_NEAR(c.x0, w.XL * 6.5 + 0.5, 1e-5);
      EXPECT_NEAR(c.y0, w.YB * 6.5 + 0.5, 1e-5);
      EXPECT_NEAR(c.xlength, (w.XR - w.XL) * 6.5, 1e-5);
      EXPECT_NEAR(c.ylength, (w.YT - w.YB) * 6.5, 1e-5);
    }
  }
}

TEST_F(Tour2Plots, Option1DrawsTheSquareWaveWithGrid) {
  run(tour2::option1);
  ASSERT_EQ(kit.curves.size(), 1u);
  const auto& c = kit.curves[0];
  ASSERT_EQ(c.n, 500);
  for (int k = 0; k < 500; k += 7) EXPECT_NEAR(c.y[k], square_wave(k), 2e-6) << k;
  EXPECT_EQ(c.x[499], 499.0f);
  EXPECT_EQ(kit.grids.size(), 1u);
  EXPECT_THAT(texts(), ::testing::ElementsAre("Sample number (k)", "Amplitude x(k)"));
}

// The pulse of amplitude 2 and duration 100; its autocorrelation sum x(k)*x(k+m) is
// 4*(100 - m) up to m = 100 and 0 for the rest of the 150 delays shown.
TEST_F(Tour2Plots, Option2AutocorrelationOfThePulse) {
  run(tour2::option2);
  ASSERT_EQ(kit.curves.size(), 2u);
  const auto& pulse = kit.curves[0];
  ASSERT_EQ(pulse.n, 150);
  for (int k = 0; k < 150; ++k) EXPECT_EQ(pulse.y[k], k < 100 ? 2.0f : 0.0f) << k;
  const auto& r = kit.curves[1];
  ASSERT_EQ(r.n, 150);
  for (int m = 0; m < 150; ++m) {
    const double want = m <= 100 ? 4.0 * (100 - m) : 0.0;
    EXPECT_NEAR(r.y[m], want, 2e-3) << "delay " << m;  // FFT rounding at 400 * 2^-24 * log2(256)
  }
  EXPECT_EQ(kit.grids.size(), 1u) << "only the correlation panel has a grid";
  EXPECT_THAT(texts(), ::testing::ElementsAre("Sample no. (k)", "Amplitude x(k)", "Correlation delay (n)",
                                              "Autocorrelation rxx(n)"));
}

// The band-limited interpolation worked out directly: the 21 samples padded to 32, their
// DFT scaled by 1/32, the bin at 16 halved between itself and its mirror, and the inverse
// DFT of length 128 evaluated at each output point.
TEST_F(Tour2Plots, Option3InterpolatesThroughTheInputsAtEveryFourthPoint) {
  run(tour2::option3);
  ASSERT_EQ(kit.curves.size(), 2u);
  const auto& in = kit.curves[0];
  ASSERT_EQ(in.n, 21);
  EXPECT_EQ(in.y[0], 1.01f);
  EXPECT_NEAR(in.y[1], 0.55023, 1e-5);
  EXPECT_NEAR(in.y[2], -0.17330, 1e-5);
  EXPECT_EQ(in.mode, 4) << "line and markers";

  std::vector<cld> X(17);
  for (int m = 0; m <= 16; ++m)
    for (int k = 0; k <= 20; ++k) X[m] += static_cast<ld>(in.y[k]) * std::polar(1.0L / 32, -2 * kPi * k * m / 32);
  const auto& out = kit.curves[1];
  ASSERT_EQ(out.n, 81);
  EXPECT_EQ(tour2::state().Ni, 80);
  for (int i = 0; i <= 80; ++i) {
    cld y = X[0] + X[16] * std::cos(kPi * i / 4);
    for (int m = 1; m < 16; ++m) y += 2.0L * (X[m] * std::polar(1.0L, 2 * kPi * m * i / 128)).real();
    EXPECT_NEAR(out.y[i], y.real(), 2e-6) << "output " << i;
  }
  for (int k = 0; k <= 20; ++k) EXPECT_NEAR(out.y[4 * k], in.y[k], 2e-6) << "input " << k;
  EXPECT_EQ(out.x[80], 80.0f);
}

// The parabola (u - 2)^2 through the three points, over u = 0 .. 255/64, and the four
// markers: the fourth, (0, -1), below the panel's lower limit, so on its lower edge. A
// second run gives the same screen.
TEST_F(Tour2Plots, Option41ParabolaThroughThePointsTwice) {
  tour2::reset_state();
  run(tour2::option41);
  const std::string first = kit.transcript();
  ASSERT_EQ(kit.curves.size(), 2u);
  const auto& p = kit.curves[0];
  ASSERT_EQ(p.n, 256);
  EXPECT_EQ(p.x[0], 0.0f);
  EXPECT_EQ(p.x[255], 255.0f / 64.0f);
  for (int k = 0; k < 256; ++k) EXPECT_NEAR(p.y[k], std::pow(k / 64.0 - 2.0, 2), 2e-4) << k;
  const auto& b = tour2::state().b;
  EXPECT_NEAR(b[0], 4.0, 2e-4);
  EXPECT_NEAR(b[1], -4.0, 2e-4);
  EXPECT_NEAR(b[2], 1.0, 5e-5);

  const auto& pts = kit.curves[1];
  EXPECT_THAT(pts.x, ::testing::ElementsAre(1.0f, 2.0f, 3.0f, 0.0f));
  EXPECT_THAT(pts.y, ::testing::ElementsAre(1.0f, 0.0f, 1.0f, -1.0f));
  EXPECT_EQ(pts.mode, 5) << "markers only";
  EXPECT_EQ(pts.marker, 17) << "the second curve of the panel";
  EXPECT_EQ(pts.colour, 10) << "the first overlay's colour";
  EXPECT_LE(pts.ymin, 0.0f) << "the three points lie inside the panel";
  EXPECT_GT(pts.ymin, -1.0f) << "the fourth is clamped onto the lower edge";
  EXPECT_THAT(texts(), ::testing::ElementsAre("x", "y"));

  run(tour2::option41);
  EXPECT_EQ(kit.transcript(), first);
}

// The canceller's weights against the normal equations solved directly from the
// correlations of the 128 samples, its output against x(k) - sum b(j) y(k-j), and the
// overlay against the harmonics 3, 5 and 7 of x(k).
TEST_F(Tour2Plots, Option42CancellerOutputAndWeights) {
  run(tour2::option42);
  ASSERT_EQ(kit.curves.size(), 4u);
  std::vector<ld> x(128), y(128);
  for (int k = 0; k < 128; ++k) {
    x[k] = square_wave(k);
    y[k] = -0.6L * std::sin(kPi * (k - 2) / 32);
  }
  ld r[3] = {}, c[3] = {};
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i + m < 128; ++i) {
      r[m] += y[i] * y[i + m];
      c[m] += y[i] * x[i + m];
    }
  const ld R[3][3] = {{r[0], r[1], r[2]}, {r[1], r[0], r[1]}, {r[2], r[1], r[0]}};
  const std::vector<ld> b = solve3(R, c);
  const auto& got = tour2::state().b;
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], b[j], 2e-3 * std::fabs(b[j]) + 1e-4) << j;
  EXPECT_NEAR(got[0], -4.71, 0.01);
  EXPECT_NEAR(got[1], 1.74, 0.01);
  EXPECT_NEAR(got[2], 0.91, 0.01);

  EXPECT_EQ(kit.curves[0].n, 128);
  EXPECT_NEAR(kit.curves[1].y[2], 0.0, 1e-6) << "y(2) = 0";
  EXPECT_NEAR(kit.curves[1].y[18], -0.6, 1e-6) << "y(18) = -0.6";
  const auto& e = kit.curves[2];
  ASSERT_EQ(e.n, 126);
  EXPECT_EQ(e.x[0], 2.0f) << "the third panel starts at abscissa 2";
  EXPECT_EQ(e.x[125], 127.0f);
  for (int k = 2; k < 128; ++k) {
    const ld want = x[k] - b[0] * y[k] - b[1] * y[k - 1] - b[2] * y[k - 2];
    EXPECT_NEAR(e.y[k - 2], want, 2e-3) << k;
  }
  const auto& z = kit.curves[3];
  ASSERT_EQ(z.n, 128);
  EXPECT_EQ(z.colour, 10) << "overlaid on the third panel";
  EXPECT_EQ(z.x0, e.x0);
  EXPECT_EQ(z.y0, e.y0);
  ld worst = 0;
  for (int k = 0; k < 128; ++k) {
    const ld want = x[k] - 4.0L / kPi * std::sin(kPi * k / 32);
    EXPECT_NEAR(z.y[k], want, 2e-6) << k;
    if (k >= 2) worst = std::max(worst, std::fabs(e.y[k - 2] - want));
  }
  EXPECT_LT(worst, 0.05) << "the canceller removes the fundamental";
  EXPECT_THAT(texts(), ::testing::ElementsAre(" ", "x(k)", " ", "y(k)", "Sample no. (k)", "e(k)"));
}

// The predictor against the Yule-Walker equations of the first 129 samples, and the
// prediction error x(k) - sum b(j) x(k-1-j) for k = 3..499 drawn from abscissa 0.
TEST_F(Tour2Plots, Option43PredictionError) {
  run(tour2::option43);
  ASSERT_EQ(kit.curves.size(), 2u);
  std::vector<ld> x(500);
  for (int k = 0; k < 500; ++k) x[k] = square_wave(k);
  ld r[4] = {};
  for (int m = 0; m < 4; ++m)
    for (int i = 0; i + m < 129; ++i) r[m] += x[i] * x[i + m];
  const ld R[3][3] = {{r[0], r[1], r[2]}, {r[1], r[0], r[1]}, {r[2], r[1], r[0]}};
  const ld rhs[3] = {r[1], r[2], r[3]};
  const std::vector<ld> b = solve3(R, rhs);
  const auto& got = tour2::state().b;
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[j], b[j], 2e-3 * std::fabs(b[j])) << j;
  EXPECT_NEAR(got[0], 2.27, 0.01);
  EXPECT_NEAR(got[1], -1.81, 0.01);
  EXPECT_NEAR(got[2], 0.52, 0.01);

  EXPECT_EQ(kit.curves[0].n, 500);
  EXPECT_NEAR(kit.curves[0].y[200], square_wave(200), 2e-6) << "x(k) rebuilt whole after the correlation";
  const auto& e = kit.curves[1];
  ASSERT_EQ(e.n, 497);
  EXPECT_EQ(e.x[0], 0.0f);
  ld peak = 0;
  for (int k = 3; k < 500; ++k) {
    const ld want = x[k] - b[0] * x[k - 1] - b[1] * x[k - 2] - b[2] * x[k - 3];
    EXPECT_NEAR(e.y[k - 3], want, 2e-3) << k;
    peak = std::max(peak, std::fabs(want));
  }
  EXPECT_LT(peak, 0.2) << "small next to x(k), whose peak is about 1.2";
  EXPECT_GT(peak, 0.05) << "but not zero";
  EXPECT_THAT(texts(), ::testing::ElementsAre(" ", "x(k)", "Sample no. (k)", "e(k)"));
}

// The voltage record at abscissae 1..100, and the fixed results of the second box
// against the library on the record of the listing (k = 1..100, counted from 1).
TEST_F(Tour2Plots, Option5RecordAndItsFixedResults) {
  run(tour2::option5);
  ASSERT_EQ(kit.curves.size(), 1u);
  const auto& c = kit.curves[0];
  ASSERT_EQ(c.n, 100);
  EXPECT_EQ(c.x[0], 1.0f);
  EXPECT_EQ(c.x[99], 100.0f);
  EXPECT_EQ(c.y[0], 0.0f);
  EXPECT_NEAR(c.y[14], 9.5656, 1e-4);
  EXPECT_NEAR(c.y[64], -0.7852, 1e-4);
  EXPECT_EQ(std::max_element(c.y.begin(), c.y.end()) - c.y.begin(), 14);
  EXPECT_EQ(std::min_element(c.y.begin(), c.y.end()) - c.y.begin(), 64);

  float x[100];
  for (int i = 0; i < 100; ++i) {
    const int k = i + 1;
    x[i] = static_cast<float>(25.0L * std::sin(2 * kPi * k / 100) * std::exp(-k / 20.0L));
  }
  float xmin, xmax, t0 = 0, t10 = 0, t90 = 0, t100 = 0;
  int i1, i2, ierror = -1;
  qvlmts(x, 100, xmin, i1, xmax, i2);
  qvrftm(1, x, 100, t0, t10, t90, t100, ierror);
  ASSERT_EQ(ierror, 0);
  char want[9][40];
  std::snprintf(want[0], 40, "The results are as follows:");
  std::snprintf(want[1], 40, "  Avg   = %5.2f", qvmean(x, 100));
  std::snprintf(want[2], 40, "  Sigma = %5.2f", std::sqrt(qvvari(x, 100)));
  std::snprintf(want[3], 40, "  xmin  = %5.2f at i1 = %d", xmin, i1 + 1);
  std::snprintf(want[4], 40, "  xmax  = %5.2f at i2 = %d", xmax, i2 + 1);
  std::snprintf(want[5], 40, "  t0    = %5.2f", t0 + 1);
  std::snprintf(want[6], 40, "  t10   = %5.2f", t10 + 1);
  std::snprintf(want[7], 40, "  t90   = %5.2f", t90 + 1);
  std::snprintf(want[8], 40, "  t100  = %5.2f", t100 + 1);
  EXPECT_EQ(box_text(15, 1, 9), std::vector<std::string>(std::begin(want), std::end(want)));
  EXPECT_EQ(box_text(15, 1, 9)[2], "  Sigma =  3.66");
  EXPECT_THAT(texts(), ::testing::ElementsAre("Time (ms)", "x (Volts)"));
}

// Six panels in two rows of three, each 0.25 of the page wide and 0.12 high, all with the
// axes 0..200 by 0..1 from two invisible points; the window overlaid; the labels.
TEST_F(Tour2Plots, Option6SixWindowPanels) {
  run(tour2::option6);
  ASSERT_EQ(kit.curves.size(), 12u);
  EXPECT_EQ(kit.opens.size(), 1u) << "only the first window opens the screen";
  EXPECT_EQ(kit.grids.size(), 6u);
  ASSERT_EQ(kit.texts.size(), 6u);
  for (int w = 1; w <= 6; ++w) {
    SCOPED_TRACE("iwndo=" + std::to_string(w));
    const int col = (w - 1) % 3, row = (w - 1) / 3;
    const float XL = 0.05f + 0.35f * col, YB = 0.28f - 0.23f * row;
    const auto& axes = kit.curves[2 * (w - 1)];
    EXPECT_EQ(axes.mode, 5);
    EXPECT_EQ(axes.marker, kit::kBlankMarker);
    EXPECT_THAT(axes.x, ::testing::ElementsAre(0.0f, 200.0f));
    EXPECT_THAT(axes.y, ::testing::ElementsAre(0.0f, 1.0f));
    EXPECT_NEAR(axes.x0, XL * 6.5 + 0.5, 1e-5);
    EXPECT_NEAR(axes.y0, YB * 6.5 + 0.5, 1e-5);
    EXPECT_NEAR(axes.xlength, 0.25 * 6.5, 1e-5);
    EXPECT_NEAR(axes.ylength, 0.12 * 6.5, 1e-5);
    EXPECT_EQ(axes.xmin, 0.0f);
    EXPECT_EQ(axes.xmax, 200.0f);
    EXPECT_EQ(axes.ymin, 0.0f);
    EXPECT_EQ(axes.ymax, 1.0f);

    const auto& win = kit.curves[2 * w - 1];
    ASSERT_EQ(win.n, 200);
    EXPECT_EQ(win.x0, axes.x0) << "overlaid on its own panel";
    EXPECT_EQ(win.colour, 10);
    for (int k = 0; k < 200; ++k) {
      const ld a = 2 * kPi * k / 199;
      const int m = 19;  // (200 - 2) / 10
      const ld want[] = {1,
                         k <= m ? 0.5L * (1 - std::cos(kPi * k / (m + 1)))
                         : k > 200 - m - 2 ? 0.5L * (1 - std::cos(kPi * (199 - k) / (m + 1)))
                                           : 1.0L,
                         1 - std::fabs(1 - 2.0L * k / 199), 0.5L * (1 - std::cos(a)),
                         0.54L - 0.46L * std::cos(a), 0.42L - 0.5L * std::cos(a) + 0.08L * std::cos(2 * a)};
      EXPECT_NEAR(win.y[k], want[w - 1], 2e-6) << k;
    }

    const auto& label = kit.texts[w - 1];
    EXPECT_EQ(label.text.size(), 80u) << "the whole text variable";
    EXPECT_EQ(trimmed(label.text), "iwndo=" + std::to_string(w));
    EXPECT_NEAR(label.height, 0.13, 1e-6);
    EXPECT_NEAR(label.x, (XL + 0.02f) * 6.5 + 0.5, 1e-5);
    EXPECT_NEAR(label.y, (YB + 0.13f) * 6.5 + 0.5, 1e-5);
  }
  // Windows 1-3 share the upper row, 4-6 the lower one.
  EXPECT_EQ(kit.curves[0].y0, kit.curves[4].y0);
  EXPECT_EQ(kit.curves[6].y0, kit.curves[10].y0);
  EXPECT_GT(kit.curves[0].y0, kit.curves[6].y0);
}

// The Hilbert transformer's taps worked out from their formula, its gain, and the output
// of the sine: the direct convolution, which from k = 100 on is the sine shifted by 90
// degrees (a negative cosine scaled by the gain at 0.02 Hz-s).
TEST_F(Tour2Plots, Option7HilbertTransformer) {
  run(tour2::option7);
  ASSERT_EQ(kit.curves.size(), 4u);
  std::vector<ld> h(101, 0.0L);
  for (int k = 1; k <= 50; k += 2) {
    h[50 + k] = 2.0L / (k * kPi) * (0.54L - 0.46L * std::cos(2 * kPi * (50 + k) / 100));
    h[50 - k] = -h[50 + k];
  }
  auto response = [&](ld f) {
    cld s = 0;
    for (int n = 0; n <= 100; ++n) s += h[n] * std::polar(1.0L, -2 * kPi * f * n);
    return s;
  };
  const auto& gain = kit.curves[0];
  ASSERT_EQ(gain.n, 100);
  EXPECT_NEAR(gain.x[99], 0.04, 1e-6);
  for (int m = 0; m < 100; ++m) EXPECT_NEAR(gain.y[m], std::abs(response(m * 0.04L / 99)), 1e-5) << m;

  const auto& input = kit.curves[1];
  ASSERT_EQ(input.n, 436);
  EXPECT_EQ(input.x[0], 50.0f) << "the upper panel starts at abscissa 50";
  for (int k = 0; k < 436; ++k) EXPECT_NEAR(input.y[k], std::sin(2 * kPi * k / 50), 5e-6) << k;  // pi rounded to float

  const auto& frame = kit.curves[2];
  EXPECT_EQ(frame.mode, 5);
  EXPECT_EQ(frame.xmin, 0.0f);
  EXPECT_EQ(frame.xmax, 500.0f);
  EXPECT_EQ(frame.ymin, -1.0f);
  EXPECT_EQ(frame.ymax, 1.0f);
  const auto& out = kit.curves[3];
  ASSERT_EQ(out.n, 500);
  EXPECT_EQ(out.x0, frame.x0);
  EXPECT_EQ(out.y0, frame.y0);
  const ld g = std::abs(response(0.02L));
  EXPECT_NEAR(g, 1.0, 0.01);
  for (int k = 0; k < 500; ++k) {
    ld want = 0;
    for (int n = 0; n <= std::min(k, 100); ++n) want += h[n] * std::sin(2 * kPi * (k - n) / 50);
    EXPECT_NEAR(out.y[k], want, 2e-5) << k;
    if (k >= 100) {
      EXPECT_NEAR(out.y[k], -g * std::cos(2 * kPi * k / 50), 2e-5) << k;
    }
  }
  EXPECT_THAT(texts(), ::testing::ElementsAre("Freq. (Hz-s)", "Ampl. gain", " ", "Input", "Sample no.", "Output"));
}

// The adaptive predictor: desired d(k) = x(k+1) with the output overlaid, and the error
// e = d - y shrinking as the two weights adapt.
TEST_F(Tour2Plots, Option8ErrorShrinksAsTheWeightsAdapt) {
  run(tour2::option8);
  ASSERT_EQ(kit.curves.size(), 3u);
  const auto& d = kit.curves[0];
  const auto& y = kit.curves[1];
  const auto& e = kit.curves[2];
  ASSERT_EQ(d.n, 499);
  ASSERT_EQ(y.n, 499);
  ASSERT_EQ(e.n, 499);
  EXPECT_EQ(y.colour, 10) << "the output overlaid on the desired signal";
  for (int k = 0; k < 499; ++k) {
    EXPECT_NEAR(d.y[k], square_wave(k + 1), 2e-6) << k;
    EXPECT_EQ(e.y[k], d.y[k] - y.y[k]) << k;
  }
  auto rms = [&](int from, int to) {
    ld s = 0;
    for (int k = from; k < to; ++k) s += static_cast<ld>(e.y[k]) * e.y[k];
    return std::sqrt(s / (to - from));
  };
  EXPECT_EQ(e.y[0], d.y[0]) << "the weights start at zero";
  EXPECT_LT(rms(100, 200), rms(0, 100));
  EXPECT_LT(rms(399, 499), 0.5L * rms(0, 50));
  EXPECT_THAT(texts(), ::testing::ElementsAre(" ", "x(k), y(k)", "Sample no. (k)", "e(k)"));
}

}  // namespace

namespace {

// The overlaid panels (option 42 bottom, option 8 top) have no room for a legend beside
// their curves: the box names each curve's colour, and the curves are drawn in them.
TEST_F(Tour2Plots, OverlaysKeyedInTheBoxByColour) {
  const struct {
    void (*option)();
    std::size_t first, second;  // the overlaid curves, in drawing order
    int box_lines;
    const char *first_words, *second_words;
  } cases[] = {{tour2::option42, 2, 3, 12, "e(k)", "x(k) minus its fundamental"},
               {tour2::option8, 0, 1, 13, "d(k)=x(k+1)", "output y(k)"}};
  const std::map<int, std::string> name = {{14, "yellow"}, {10, "green"}};
  for (const auto& c : cases) {
    run(c.option);
    ASSERT_GT(kit.curves.size(), c.second);
    std::string box;
    for (const auto& line : box_text(1, 1, c.box_lines)) box += line + " ";
    const int a = kit.curves[c.first].colour, b = kit.curves[c.second].colour;
    ASSERT_TRUE(name.count(a) && name.count(b)) << a << " " << b;
    // The first curve's words, its colour, the second curve's words, its colour.
    const std::size_t w1 = box.find(c.first_words), w2 = box.find(c.second_words, w1);
    ASSERT_NE(w2, std::string::npos) << box;
    const std::size_t c1 = box.find(name.at(a), w1), c2 = box.find(name.at(b), w2);
    EXPECT_LT(c1, w2) << box;
    EXPECT_NE(c2, std::string::npos) << box;
  }
}

}  // namespace
