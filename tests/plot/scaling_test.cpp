// The nice-number scaling shared by the kits: limits enclose the data, divisions are
// 1, 2 or 5 times a power of ten, and the numbers written at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plot/kit/scaling.hpp"

namespace {

// True when v is 1, 2 or 5 times a power of ten (to 32-bit precision).
bool is_nice(double v) {
  const double e = std::floor(std::log10(v) + 1e-9);
  const double m = v / std::pow(10.0, e);
  for (double n : {1.0, 2.0, 5.0}) {
    if (std::fabs(m - n) < 1e-5) return true;
  }
  return false;
}

TEST(Scaling, LimitsEncloseTheDataOnRoundDivisions) {
  struct Row {
    const char* name;
    std::vector<float> data;
    float length;
  };
  const Row rows[] = {
      {"samples", {0, 499}, 5.2f},
      {"amplitude", {-1.27f, 1.27f}, 2.6f},
      {"small", {0.0f, 0.2f}, 3.9f},
      {"tiny range", {1000.0f, 1000.001f}, 3.0f},
      {"negative", {-81.2f, -3.3f}, 2.3f},
      {"decibels", {-80.0f, 0.3f}, 2.3f},
      {"huge", {-3e30f, 7e30f}, 5.0f},
      {"one value", {4.0f, 4.0f}, 2.0f},
      {"zero only", {0.0f, 0.0f}, 2.0f},
      {"short axis", {0.0f, 0.04f}, 0.97f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    float start = 0, end = 0;
    kit::AxisScale s;
    kit::nice_scale(r.data.data(), static_cast<int>(r.data.size()), r.length, 0, start, end, s);
    for (float v : r.data) {
      EXPECT_LE(start, v);
      EXPECT_GE(end, v);
    }
    EXPECT_LT(start, end);
    EXPECT_TRUE(is_nice(s.step)) << s.step;
    EXPECT_GE(s.ndiv, 1);
    EXPECT_LE(s.ndiv, std::max(2, static_cast<int>(r.length / kit::kMinDivision)));
    // Whole divisions, up to the rounding of the limits to 32-bit reals.
    const float big = std::max(std::fabs(start), std::fabs(end));
    const double ulp = std::nextafter(big, std::numeric_limits<float>::infinity()) - big;
    EXPECT_NEAR((end - start) / s.step, s.ndiv, 1e-3 * s.ndiv + 2 * ulp / s.step);
    EXPECT_NEAR(s.div_length * s.ndiv, r.length, 1e-5);
    // Limits on whole divisions.
    const double k = start / s.step;
    EXPECT_NEAR(k, std::round(k), 1e-3 + ulp / s.step);
  }
}

// Chosen limits and steps, without the screen's measure (pixels_per_inch 0) and with the
// 66 pixels per inch the screen kit measures the numbers at.
TEST(Scaling, ChosenLimitsAndSteps) {
  struct Row {
    const char* name;
    float lo, hi, length;
    double pixels_per_inch;
    float start, end, step;
  };
  const Row rows[] = {
      {"500 samples, a wide panel", 0, 499, 5.2f, 66, 0, 500, 50},
      {"a window panel: 0 to 1", 0, 1, 0.78f, 66, 0, 1, 0.5f},
      {"a window panel: 0 to 200", 0, 200, 1.625f, 66, 0, 200, 50},
      {"a low panel: -1 to 1", -1, 1, 0.975f, 66, -1, 1, 1},
      {"0 to 500 in 100s", 0, 500, 3.25f, 66, 0, 500, 100},
      // Roundoff above a round limit: float gain of an exact 0 dB, FFT roundoff below 0.
      {"6.2e-6 dB above 0", -80, 6.2e-6f, 2.275f, 0, -80, 0, 20},
      {"6.2e-6 dB above 0, screen", -80, 6.2e-6f, 2.275f, 66, -80, 0, 20},
      {"-7.6e-5 below 0", -7.6e-5f, 400, 2.275f, 66, 0, 400, 100},
      // 0.037 dB is 1/540 of a 20-dB division: data off the screen measure, but under
      // half a pixel of the screen's 37-pixel division.
      {"0.037 dB ripple", -80, 0.037f, 2.275f, 0, -80, 20, 20},
      {"0.037 dB ripple, screen", -80, 0.037f, 2.275f, 66, -80, 0, 20},
      {"0.3 dB is data", -80, 0.3f, 2.275f, 66, -80, 20, 20},
      // Data filling less than half of the coarser candidates' ranges.
      {"448 samples", 0, 447, 2.405f, 66, 0, 500, 100},
      {"-0.65 to 1.07", -0.65f, 1.07f, 2.275f, 66, -1, 1.5f, 0.5f},
      // Numbers wider than a division take the next step.
      {"128 samples, screen", 0, 127, 5.2f, 66, 0, 130, 10},
      {"128 samples, short axis, screen", 0, 127, 2.405f, 66, 0, 150, 50},
      {"six-digit numbers", 0, 100000, 2.0f, 0, 0, 100000, 20000},
      {"six-digit numbers, screen", 0, 100000, 2.0f, 66, 0, 100000, 50000},
      {"eight-digit numbers", 1000.001f, 1000.009f, 3.0f, 0, 1000, 1000.01f, 0.002f},
      {"eight-digit numbers, screen", 1000.001f, 1000.009f, 3.0f, 66, 1000, 1000.01f, 0.005f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const float data[] = {r.lo, r.hi};
    float start = 0, end = 0;
    kit::AxisScale s;
    kit::nice_scale(data, 2, r.length, 0, start, end, s, r.pixels_per_inch);
    EXPECT_FLOAT_EQ(start, r.start);
    EXPECT_FLOAT_EQ(end, r.end);
    EXPECT_FLOAT_EQ(s.step, r.step);
    if (r.pixels_per_inch > 0) {
      // Every number fits its division with the gap to spare.
      for (int i = 0; i <= s.ndiv; ++i) {
        const std::string number = kit::axis_number(kit::division_value(start, s, i), s);
        EXPECT_LE(kit::number_pixels(number, r.pixels_per_inch) + kit::kNumberGap,
                  s.div_length * r.pixels_per_inch)
            << number;
      }
    }
  }
}

// A vertical axis on the screen: its numbers sit beside it, so only their height must fit
// a division; a thin panel gets as many divisions as its numbers' height allows.
TEST(Scaling, VerticalAxesCountTheNumbersHeight) {
  struct Row {
    const char* name;
    float lo, hi, pixels;
    float start, end, step;
    int least_divisions;
  };
  const Row rows[] = {
      // "-1.5" is wider than a 25-pixel division but only 6.6 pixels high.
      {"square wave on a 150-pixel panel", -1.184f, 1.184f, 150, -1.5f, 1.5f, 0.5f, 6},
      {"square wave on a 172-pixel panel", -1.184f, 1.184f, 172, -1.5f, 1.5f, 0.5f, 6},
      {"square wave on a 44-pixel panel", -1.184f, 1.184f, 44, -2, 2, 1, 3},
      {"canceller output on a 44-pixel panel", -0.78f, 0.78f, 44, -1, 1, 0.5f, 3},
      {"prediction error on a 64-pixel panel", -0.62f, 1.025f, 64, -1, 1.5f, 0.5f, 3},
      {"decibels on a 150-pixel panel", -80, 0, 150, -80, 0, 20, 4},
  };
  constexpr double kPpi = 66;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const float data[] = {r.lo, r.hi};
    float start = 0, end = 0;
    kit::AxisScale s;
    const float length = static_cast<float>(r.pixels / kPpi);
    kit::nice_scale(data, 2, length, 0, start, end, s, kPpi, true);
    EXPECT_FLOAT_EQ(start, r.start);
    EXPECT_FLOAT_EQ(end, r.end);
    EXPECT_FLOAT_EQ(s.step, r.step);
    EXPECT_GE(s.ndiv, r.least_divisions);
    EXPECT_LE(kit::kNumberHeight * kPpi + kit::kNumberGap, s.div_length * kPpi);
  }
}

TEST(Scaling, IgnoresValuesThatAreNotNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float data[] = {nan, 2.0f, inf, 7.0f, -inf};
  float start = 0, end = 0;
  kit::AxisScale s;
  kit::nice_scale(data, 5, 3.0f, 0, start, end, s);
  EXPECT_LE(start, 2.0f);
  EXPECT_GE(end, 7.0f);
  EXPECT_TRUE(std::isfinite(start) && std::isfinite(end));
  kit::nice_scale(data, 0, 3.0f, 0, start, end, s);  // no data: 0 to 1
  EXPECT_FLOAT_EQ(start, 0);
  EXPECT_FLOAT_EQ(end, 1);
}

TEST(Scaling, LogarithmicAxesSpanWholeDecades) {
  const float data[] = {0.03f, 5.0f, 420.0f, -1.0f, 0.0f};
  float start = 0, end = 0;
  kit::AxisScale s;
  kit::nice_scale(data, 5, 4.0f, 1, start, end, s);
  EXPECT_FLOAT_EQ(start, 0.01f);
  EXPECT_FLOAT_EQ(end, 1000.0f);
  EXPECT_EQ(s.ndiv, 5);
  EXPECT_FLOAT_EQ(s.div_length, 0.8f);
  EXPECT_EQ(s.decimals, -1);
  EXPECT_NEAR(kit::division_value(start, s, 3), 10.0, 1e-6);
  const float exact[] = {10.0f, 100.0f};
  kit::nice_scale(exact, 2, 4.0f, 1, start, end, s);
  EXPECT_FLOAT_EQ(start, 10.0f);
  EXPECT_FLOAT_EQ(end, 100.0f);
}

TEST(Scaling, AxisNumbers) {
  kit::AxisScale lin;
  lin.step = 0.05f;
  lin.decimals = 2;
  EXPECT_EQ(kit::axis_number(0.15, lin), "0.15");
  EXPECT_EQ(kit::axis_number(-1e-9, lin), "0.00");
  lin.step = 0.5f;
  lin.decimals = 1;
  EXPECT_EQ(kit::axis_number(-0.5, lin), "-0.5");
  EXPECT_EQ(kit::axis_number(0.0 - 1e-12, lin), "0.0");
  lin.step = 100;
  lin.decimals = 0;
  EXPECT_EQ(kit::axis_number(500, lin), "500");
  EXPECT_EQ(kit::axis_number(-0.0, lin), "0");
  kit::AxisScale lg;
  lg.decimals = -1;
  EXPECT_EQ(kit::axis_number(0.01, lg), "0.01");
  EXPECT_EQ(kit::axis_number(1, lg), "1");
  EXPECT_EQ(kit::axis_number(1000, lg), "1000");
  EXPECT_EQ(kit::axis_number(1e5, lg), "1E5");
  EXPECT_EQ(kit::axis_number(1e-4, lg), "1E-4");
}

}  // namespace
