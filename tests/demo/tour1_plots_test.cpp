// TOUR_1's demonstrations through the recording kit: what each screen asks of the plot
// layer (panels, curves, titles, texts, the box, the close), and the values it plots,
// checked against sums worked out independently in long double.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "demo/tour1/tour1.hpp"
#include "support/recording_kit.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"
#include "support/reference.hpp"

namespace {

using ld = long double;
using cld = std::complex<long double>;
const ld kPi = 4.0L * std::atan(1.0L);

using ref::square_wave;

// Amplitude 4/(m·pi) of harmonic m of the square wave.
ld harmonic(int m) { return 4.0L / (m * kPi); }

// Response at f of the FIR filter b(0..L), in long double.
ld fir_gain(const std::vector<ld>& b, ld f) {
  cld s = 0;
  for (std::size_t k = 0; k < b.size(); ++k) s += b[k] * std::exp(cld(0, -2.0L * kPi * f * k));
  return std::abs(s);
}

// Window-method taps of order L, ideal response h(t), t = k - L/2, Hamming window.
template <class H>
std::vector<ld> hamming_taps(int L, H h) {
  std::vector<ld> b(L + 1);
  for (int k = 0; k <= L; ++k) {
    b[k] = h(k - L / 2.0L) * (0.54L - 0.46L * std::cos(2.0L * kPi * k / L));
  }
  return b;
}

// Magnitude of the analog Chebyshev type II prototype of order n at Omega: gain 1 at 0,
// 1/A at the stopband edge ws and beyond, |H|^2 = e·T^2 / (1 + e·T^2) with T = T_n(ws/Omega)
// and e = 1/(A^2 - 1).
ld cheby2(ld omega, ld ws, ld A, int n) {
  omega = std::fabs(omega);
  if (omega == 0) return 1;
  const ld r = ws / omega;
  const ld T = r <= 1 ? std::cos(n * std::acos(r)) : std::cosh(n * std::acosh(r));
  const ld e = 1 / (A * A - 1);
  return std::sqrt(e * T * T / (1 + e * T * T));
}

// Compares a dB curve with the 1e-4-floored gain of the closed form, point by point.
template <class Gain>
void expect_db_curve(const std::vector<float>& y, ld df, Gain gain) {
  for (std::size_t m = 0; m < y.size(); ++m) {
    const ld want = std::max(1e-4L, gain(m * df));
    EXPECT_NEAR(std::pow(10.0L, y[m] / 20.0L), want, 1e-5L + 1e-4L * want) << "point " << m;
  }
}

// The three lowpass sections of options 52 and 53, designed by the library, filtering
// an input record from rest in long double, section after section.
std::vector<ld> lowpass_cascade(std::vector<ld> x) {
  float b[9], a[6];
  int ierror = -1;
  qviird(2, 1, 3, 2, 0.03f, 0.04f, 0.0f, 0.0f, 40.0f, b, a, ierror);
  EXPECT_EQ(ierror, 0);
  for (int s = 0; s < 3; ++s) {
    std::vector<ld> y(x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
      ld v = 0;
      for (int j = 0; j <= 2; ++j) {
        if (k >= static_cast<std::size_t>(j)) v += b[3 * s + j] * x[k - j];
      }
      for (int j = 1; j <= 2; ++j) {
        if (k >= static_cast<std::size_t>(j)) v -= a[2 * s + j - 1] * y[k - j];
      }
      y[k] = v;
    }
    x = y;
  }
  return x;
}

class Tour1Plots : public ::testing::Test {
 protected:
  void SetUp() override {
    tour1::reset_state();
    plot::reset_state();
    plot::use_kit(kit);
  }
  // Runs one demonstration on a fresh transcript.
  void run(void (*option)()) {
    kit.clear();
    option();
  }
  const std::vector<float>& ys(std::size_t curve) const { return kit.curves.at(curve).y; }

  kit::RecordingKit kit;
};

// ---- What every screen asks for ----

struct Panel {
  float XL, YB, XR, YT;  // page fractions
  int n, mode;           // points, drawing mode (ISYM + 1)
  float X0, DX;          // abscissa of point 1, step
  bool grid;             // IGRID = 3
};

struct Screen {
  const char* name;
  void (*option)();
  std::vector<Panel> panels;
  std::vector<std::string> texts;  // PLABEL and PTEXT texts, in order
  int first, count;                // the box's page lines
};

const std::vector<Screen>& screens() {
  static const std::vector<Screen> all = {
      {"option1", tour1::option1, {{0.1f, 0.05f, 0.9f, 0.45f, 500, 1, 0.0f, 1.0f, true}},
       {"Sample number (k)", "Amplitude x(k)"}, 15, 11},
      {"option21", tour1::option21,
       {{0.05f, 0.05f, 0.42f, 0.4f, 21, 4, 0.0f, 1.0f, false},
        {0.58f, 0.05f, 0.95f, 0.4f, 21, 4, 0.0f, 1.0f, false}},
       {"Freq. index, m", "Amplitude, y(m)", "N=100", "Freq. index, m", "Amplitude, y(m)", "N=128"},
       60, 12},
      {"option22", tour1::option22,
       {{0.15f, 0.05f, 0.75f, 0.4f, 225, 1, 0.0f, 0.000892857f, false}},
       {"Frequency (Hz-s)", "Amplitude, y"}, 72, 11},
      {"option23", tour1::option23,
       {{0.15f, 0.05f, 0.75f, 0.4f, 225, 1, 0.0f, 0.000892857f, false}},
       {"Frequency (Hz-s)", "Amplitude, y"}, 83, 10},
      {"option31", tour1::option31,
       {{0.05f, 0.05f, 0.42f, 0.4f, 448, 1, 0.0f, 1.0f, false},
        {0.58f, 0.05f, 0.95f, 0.4f, 33, 4, 0.0f, 1.0f / 128, false}},
       {"Sample number (k)", "Amplitude x(k)", "Frequency (Hz-s)", "Power (y)"}, 93, 12},
      {"option32", tour1::option32, {{0.2f, 0.05f, 0.8f, 0.4f, 201, 1, 0.0f, 0.0025f, true}},
       {"Frequency (Hz-s)", "Amplitude gain (y)"}, 105, 12},
      {"option41", tour1::option41, {{0.2f, 0.05f, 0.8f, 0.4f, 201, 1, 0.0f, 0.025f, true}},
       {"Frequency (MHz)", "Power gain (dBgain)"}, 117, 13},
      {"option42", tour1::option42, {{0.2f, 0.05f, 0.8f, 0.4f, 201, 1, 0.0f, 0.025f, true}},
       {"Frequency (MHz)", "Power gain(dB)"}, 130, 12},
      {"option51", tour1::option51,
       {{0.05f, 0.05f, 0.35f, 0.4f, 201, 1, 0.0f, 0.001f, true},
        {0.55f, 0.05f, 0.95f, 0.4f, 500, 1, 0.0f, 1.0f, true}},
       {"Frequency (Hz-s)", "Power gain (dB)", "Sample number (k)", "Filtered x(k)"}, 142, 12},
      {"option52", tour1::option52,
       {{0.05f, 0.05f, 0.35f, 0.4f, 201, 1, 0.0f, 0.001f, true},
        {0.55f, 0.05f, 0.95f, 0.4f, 500, 1, 0.0f, 1.0f, true}},
       {"Frequency (Hz-s)", "Power gain (dB)", "Sample number (k)", "Filtered x(k)"}, 154, 14},
      {"option53", tour1::option53,
       {{0.05f, 0.05f, 0.42f, 0.4f, 201, 1, 0.0f, 0.001f, true},
        {0.58f, 0.05f, 0.95f, 0.4f, 128, 1, 0.0f, 1.0f, true}},
       {"Frequency (Hz-s)", "Power gain (dB)", "Sample number (k)", "Step response y(k)"}, 168, 13},
  };
  return all;
}

// Width of a box: the last non-blank column over its lines, at least 2.
int box_width(int first, int count) {
  int w = 2;
  for (int i = 0; i < count; ++i) {
    const std::string_view l = tour1::lines(first)[i];
    const auto j = l.find_last_not_of(' ');
    if (j != std::string_view::npos) w = std::max(w, static_cast<int>(j) + 1);
  }
  return w;
}

TEST_F(Tour1Plots, EveryScreenIsLaidOutAsItsStepsSay) {
  for (const Screen& sc : screens()) {
    SCOPED_TRACE(sc.name);
    plot::reset_state();
    run(sc.option);

    EXPECT_EQ(kit.opens.size(), 1u) << "one plot screen";
    ASSERT_EQ(kit.curves.size(), sc.panels.size());
    int grids = 0;
    for (std::size_t p = 0; p < sc.panels.size(); ++p) {
      SCOPED_TRACE("panel " + std::to_string(p + 1));
      const Panel& want = sc.panels[p];
      const auto& c = kit.curves[p];
      EXPECT_EQ(c.n, want.n);
      EXPECT_EQ(c.mode, want.mode);
      EXPECT_EQ(c.type, 0) << "linear axes";
      EXPECT_EQ(c.marker, 16) << "the first marker of a new panel";
      EXPECT_EQ(c.colour, 14) << "each curve is the first of its panel";
      EXPECT_NEAR(c.x0, want.XL * 6.5f + 0.5f, 1e-5f);
      EXPECT_NEAR(c.y0, want.YB * 6.5f + 0.5f, 1e-5f);
      EXPECT_NEAR(c.xlength, (want.XR - want.XL) * 6.5f, 1e-5f);
      EXPECT_NEAR(c.ylength, (want.YT - want.YB) * 6.5f, 1e-5f);
      ASSERT_EQ(c.x.size(), static_cast<std::size_t>(want.n));
      for (int i = 0; i < want.n; i += 7) {
        EXPECT_NEAR(c.x[i], want.X0 + i * want.DX, 1e-6f * (1 + i * want.DX)) << "point " << i;
      }
      EXPECT_EQ(c.x[1] - c.x[0], want.DX) << "DX exactly as the step gives it";
      grids += want.grid;
    }
    EXPECT_EQ(static_cast<int>(kit.grids.size()), grids);

    std::vector<std::string> texts;
    for (const auto& t : kit.texts) texts.push_back(t.text);
    EXPECT_EQ(texts, sc.texts);
    for (const auto& t : kit.texts) {
      EXPECT_FLOAT_EQ(t.height, t.text.rfind("N=", 0) == 0 ? 0.16f : 0.13f) << t.text;
    }

    // The box: frame at row 1, column 1, the page's lines inside, cut to their width.
    const int w = box_width(sc.first, sc.count), bottom = sc.count + 2, right = w + 4;
    EXPECT_EQ(kit.cell(1, 1), 201);
    EXPECT_EQ(kit.cell(1, right), 187);
    EXPECT_EQ(kit.cell(bottom, 1), 200);
    EXPECT_EQ(kit.cell(bottom, right), 188);
    EXPECT_EQ(kit.cell_colour(1, 1), 14);
    for (int l = 0; l < sc.count; ++l) {
      EXPECT_EQ(kit.cells(2 + l, 3, w), std::string(tour1::lines(sc.first)[l].substr(0, w)))
          << "box line " << l + 1;
      EXPECT_EQ(kit.cell(2 + l, 1), 186);
      EXPECT_EQ(kit.cell(2 + l, right), 186);
    }
    EXPECT_EQ(kit.cell(2, right + 1), 0) << "nothing written beyond the box's width";
    EXPECT_EQ(kit.cell(bottom + 1, 1), 0) << "the box has exactly the page's lines";

    // Order: panels and titles, then the box, then the close that waits for ENTER.
    const auto& log = kit.log;
    auto last_of = [&](const char* prefix) {
      int at = -1;
      for (int i = 0; i < static_cast<int>(log.size()); ++i)
        if (log[i].rfind(prefix, 0) == 0) at = i;
      return at;
    };
    int first_char = -1;
    for (int i = 0; i < static_cast<int>(log.size()) && first_char < 0; ++i)
      if (log[i].rfind("char ", 0) == 0) first_char = i;
    EXPECT_GT(first_char, last_of("curve "));
    EXPECT_GT(first_char, last_of("text "));
    EXPECT_EQ(kit.closes, 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "close");
  }
}

// ---- What each screen plots ----

TEST_F(Tour1Plots, Option21RightPanelHasNoLeakageAndLeftPanelLeaks) {
  run(tour1::option21);
  ASSERT_EQ(kit.curves.size(), 2u);
  const auto &left = ys(0), &right = ys(1);
  ASSERT_EQ(right.size(), 21u);

  // 128 samples are two whole periods: harmonic h lands on bin 2h with value A·128/2.
  EXPECT_NEAR(right[2], 81.5f, 0.05f);
  for (int m = 0; m <= 20; ++m) {
    const bool line = m == 2 || m == 6 || m == 10 || m == 14;
    const ld want = line ? harmonic(m / 2) * 64.0L : 0.0L;
    EXPECT_NEAR(right[m], static_cast<float>(want), 2e-3f) << "bin " << m;
  }

  // 100 samples are not: every bin carries energy. Compared with a long-double DFT.
  for (int m = 0; m <= 20; ++m) {
    cld s = 0;
    for (int n = 0; n < 100; ++n) s += square_wave(n) * std::exp(cld(0, -2.0L * kPi * n * m / 100));
    EXPECT_NEAR(left[m], static_cast<float>(std::abs(s)), 2e-3f) << "bin " << m;
    if (m != 2 && m != 6 && m != 10 && m != 14) {
      EXPECT_GT(left[m], 0.5f) << "bin " << m;
    }
  }

  // "N=100" and "N=128" sit at the data points (10, 45) and (10, 80) of their panels.
  const float at[2][2] = {{10.0f, 45.0f}, {10.0f, 80.0f}};
  const std::size_t label[2] = {2, 5};
  for (int p = 0; p < 2; ++p) {
    const auto& c = kit.curves[p];
    const auto& t = kit.texts[label[p]];
    EXPECT_NEAR(t.x, c.x0 + (at[p][0] - c.xmin) / (c.xmax - c.xmin) * c.xlength, 1e-4f);
    EXPECT_NEAR(t.y, c.y0 + (at[p][1] - c.ymin) / (c.ymax - c.ymin) * c.ylength, 1e-4f);
    EXPECT_FLOAT_EQ(t.height, 0.16f);
    EXPECT_FLOAT_EQ(t.angle, 0.0f);
  }
}

TEST_F(Tour1Plots, Options22And23AgreePointByPointWithTheDirectSum) {
  run(tour1::option22);
  const std::vector<float> direct = ys(0);
  run(tour1::option23);
  const std::vector<float> chirp = ys(0);
  ASSERT_EQ(direct.size(), 225u);
  ASSERT_EQ(chirp.size(), 225u);
  const float peak = *std::max_element(direct.begin(), direct.end());
  EXPECT_GT(peak, 10.0f);
  for (int m = 0; m < 225; ++m) {
    cld s = 0;
    const ld f = m * 0.2L / 224;
    for (int n = 0; n < 32; ++n) s += square_wave(n) * std::exp(cld(0, -2.0L * kPi * f * n));
    const float want = static_cast<float>(std::abs(s));
    EXPECT_NEAR(direct[m], want, 1e-4f * peak) << "point " << m;
    EXPECT_NEAR(chirp[m], direct[m], 2e-4f * peak) << "point " << m;
  }
}

TEST_F(Tour1Plots, Option31PeaksAtTheFundamentalWithYOver64EqualToHalfASquared) {
  run(tour1::option31);
  ASSERT_EQ(kit.curves.size(), 2u);
  const auto &x = ys(0), &y = ys(1);
  for (int k = 0; k < 448; k += 13) EXPECT_NEAR(x[k], static_cast<float>(square_wave(k)), 1e-5f);

  ASSERT_EQ(y.size(), 33u);
  EXPECT_EQ(std::max_element(y.begin(), y.end()) - y.begin(), 2) << "1/64 Hz-s is point 2";
  EXPECT_NEAR(y[2], 51.88f, 0.01f);
  // Each segment holds two whole periods: harmonic h on point 2h with y = 64·A²/2.
  for (int k = 0; k <= 32; ++k) {
    const bool line = k == 2 || k == 6 || k == 10 || k == 14;
    const ld want = line ? 32.0L * harmonic(k / 2) * harmonic(k / 2) : 0.0L;
    EXPECT_NEAR(y[k], static_cast<float>(want), 1e-3f) << "point " << k;
  }
}

TEST_F(Tour1Plots, Option32IsTheCascadeGain) {
  run(tour1::option32);
  const auto& y = ys(0);
  ASSERT_EQ(y.size(), 201u);
  for (int m = 0; m <= 200; ++m) {
    const cld z = std::exp(cld(0, 2.0L * kPi * m * 0.5L / 200));
    const cld h1 = (z * z - z + 1.0L) / (z * z - 1.34L * z + 0.9L), h2 = 1.0L - 1.0L / (z * z);
    EXPECT_NEAR(y[m], static_cast<float>(std::abs(h1 * h2)), 2e-5f + 1e-5f * y[m]) << "point " << m;
  }
  // H2 = 1 - z^-2 vanishes at f = 0 and 0.5; next to them the cascade over |H2| =
  // 2|sin(2·pi·f)| is H1's worked value 1/0.56 (f = 0) and 3/3.24 (f = 0.5).
  EXPECT_NEAR(y[0], 0.0f, 1e-6f);
  EXPECT_NEAR(y[200], 0.0f, 1e-6f);
  const ld h2_edge = 2.0L * std::sin(2.0L * kPi * 0.0025L);
  EXPECT_NEAR(y[1] / h2_edge, 1.0L / 0.56L, 1e-3L);
  EXPECT_NEAR(y[199] / h2_edge, 3.0L / 3.24L, 1e-3L);
}

TEST_F(Tour1Plots, Option41BandpassMeetsItsMask) {
  run(tour1::option41);
  const auto &x = kit.curves.at(0).x, &y = ys(0);
  ASSERT_EQ(y.size(), 201u);
  EXPECT_NEAR(x[100], 2.5f, 1e-5f) << "the axis is in MHz";
  EXPECT_NEAR(y[100], -60.0f, 0.05f) << "the binding stopband edge, 2.5 MHz";
  EXPECT_NEAR(y[28], -62.2f, 0.1f) << "the other stopband edge, 0.7 MHz";
  for (int m = 0; m <= 200; ++m) {
    SCOPED_TRACE("point " + std::to_string(m));
    EXPECT_GE(y[m], -80.0f) << "the 1e-4 floor";
    if (m <= 28 || m >= 100) {
      EXPECT_LE(y[m], -60.0f + 0.05f) << "stopband";
    }
    if (m >= 40 && m <= 80) {
      EXPECT_LE(y[m], 0.01f);
      EXPECT_GE(y[m], -3.3f) << "passband 1.0 - 2.0 MHz";
    }
  }
  EXPECT_NEAR(*std::max_element(y.begin(), y.end()), 0.0f, 0.05f);

  // The whole curve: the order-6 prototype through the bandpass transformation
  // Omega = (t^2 - t2·t3)/(t·(t3 - t2)), t = tan(pi·f), t2, t3 at the passband edges.
  auto t = [](ld f) { return std::tan(kPi * f); };
  const ld ta = t(0.10L), tb = t(0.20L), B = tb - ta, W2 = ta * tb;
  auto omega = [&](ld f) { return (t(f) * t(f) - W2) / (t(f) * B); };
  const ld ws = std::min(std::fabs(omega(0.07L)), std::fabs(omega(0.25L)));
  expect_db_curve(y, 0.5L / 200, [&](ld f) {
    return f == 0 || f == 0.5L ? cheby2(1e30L, ws, 1000.0L, 6) : cheby2(omega(f), ws, 1000.0L, 6);
  });
}

TEST_F(Tour1Plots, Option42IsTheHammingBandpassAndStaysAboveTheFloor) {
  run(tour1::option42);
  const auto& y = ys(0);
  ASSERT_EQ(y.size(), 201u);
  const ld w1 = 2.0L * kPi * 0.10L, w2 = 2.0L * kPi * 0.20L;
  const auto b = hamming_taps(49, [&](ld t) { return (std::sin(w2 * t) - std::sin(w1 * t)) / (kPi * t); });
  for (int m = 0; m <= 200; ++m) {
    EXPECT_GE(y[m], -80.0f) << "point " << m;
    const ld want = std::max(1e-4L, fir_gain(b, m * 0.5L / 200));
    EXPECT_NEAR(std::pow(10.0L, y[m] / 20.0L), want, 1e-5L + 1e-4L * want) << "point " << m;
  }
  EXPECT_NEAR(y[60], 0.0f, 0.1f) << "mid-band, 1.5 MHz";
}

TEST_F(Tour1Plots, Option51FiltersDownToTheFundamentalAndRepeatsExactly) {
  run(tour1::option51);
  const std::vector<float> gain = ys(0), filtered = ys(1);
  ASSERT_EQ(gain.size(), 201u);
  ASSERT_EQ(filtered.size(), 500u);

  const auto b = hamming_taps(99, [](ld t) { return std::sin(2.0L * kPi * 0.03L * t) / (kPi * t); });
  for (int m = 0; m <= 200; ++m) {
    const ld want = std::max(1e-4L, fir_gain(b, m * 0.2L / 200));
    EXPECT_NEAR(std::pow(10.0L, gain[m] / 20.0L), want, 1e-5L + 1e-4L * want) << "point " << m;
  }
  const ld g1 = fir_gain(b, 1.0L / 64);
  for (int k = 0; k < 500; ++k) {
    ld s = 0;
    for (int j = 0; j <= std::min(k, 99); ++j) s += b[j] * square_wave(k - j);
    EXPECT_NEAR(filtered[k], static_cast<float>(s), 1e-4f) << "sample " << k;
    // Once all 100 taps hold samples, what is left is the fundamental, delayed 49.5.
    if (k >= 99) {
      const ld fundamental = g1 * harmonic(1) * std::sin(2.0L * kPi * (k - 49.5L) / 64);
      EXPECT_NEAR(filtered[k], static_cast<float>(fundamental), 5e-3f) << "sample " << k;
    }
  }

  // x is rebuilt and px cleared each time; option 52 in between leaves py dirty.
  run(tour1::option52);
  run(tour1::option51);
  EXPECT_EQ(ys(0), gain);
  EXPECT_EQ(ys(1), filtered);
}

TEST_F(Tour1Plots, Option52LowpassIsDown40DbAtItsStopbandEdge) {
  run(tour1::option52);
  const auto &gain = ys(0), &filtered = ys(1);
  ASSERT_EQ(gain.size(), 201u);
  EXPECT_NEAR(gain[0], 0.0f, 0.01f) << "gain 1 at f = 0";
  EXPECT_NEAR(gain[40], -40.0f, 0.05f) << "f = 0.04";
  for (int m = 40; m <= 200; ++m) EXPECT_LE(gain[m], -40.0f + 0.05f) << "point " << m;
  // The whole curve: the order-6 prototype at Omega = tan(pi·f)/tan(0.03·pi).
  const ld tp = std::tan(0.03L * kPi), ws = std::tan(0.04L * kPi) / tp;
  expect_db_curve(gain, 0.2L / 200, [&](ld f) { return cheby2(std::tan(kPi * f) / tp, ws, 100.0L, 6); });

  std::vector<ld> x(500);
  for (int k = 0; k < 500; ++k) x[k] = square_wave(k);
  const std::vector<ld> want = lowpass_cascade(x);
  ASSERT_EQ(filtered.size(), 500u);
  for (int k = 0; k < 500; ++k) EXPECT_NEAR(filtered[k], static_cast<float>(want[k]), 1e-4f) << k;

  // Run again: the same screen (x rebuilt, the state cleared).
  const std::vector<float> first = filtered;
  run(tour1::option52);
  EXPECT_EQ(ys(1), first);
}

TEST_F(Tour1Plots, Option53StepResponseSettlesAtOne) {
  run(tour1::option52);
  const std::vector<float> gain52 = ys(0);
  run(tour1::option53);
  EXPECT_EQ(ys(0), gain52) << "the gain curve of option 52";

  const auto& step = ys(1);
  ASSERT_EQ(step.size(), 128u);
  const std::vector<ld> want = lowpass_cascade(std::vector<ld>(128, 1.0L));
  for (int k = 0; k < 128; ++k) EXPECT_NEAR(step[k], static_cast<float>(want[k]), 1e-4f) << k;
  for (int k = 112; k < 128; ++k) EXPECT_NEAR(step[k], 1.0f, 0.03f) << "sample " << k;
  // What the box says of it: an overshoot of about 17 percent near k = 34.
  const auto peak = std::max_element(step.begin(), step.end());
  EXPECT_NEAR(*peak, 1.17f, 0.01f);
  EXPECT_NEAR(peak - step.begin(), 34, 2);
}

}  // namespace
