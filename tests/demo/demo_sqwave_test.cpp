// The square-wave test signal against its worked values and its period.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "demo/sqwave.hpp"
#include "support/reference.hpp"

namespace {

TEST(Sqwave, WorkedValues) {
  std::vector<float> x(500);
  demo::SQWAVE(x.data(), 500);
  struct Row {
    int k;
    double value;
  };
  const Row rows[] = {{0, 0.0}, {1, 0.483431}, {8, 0.891742}, {16, 0.921583}, {32, 0.0}, {48, -0.921583}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    EXPECT_NEAR(x[r.k], r.value, 1e-6);
  }
  // Period 64: the sum of four harmonics of 1/64 repeats exactly up to float rounding.
  for (int k = 0; k + 64 < 500; ++k) EXPECT_NEAR(x[k + 64], x[k], 2e-6f) << k;
}

TEST(Sqwave, MatchesTheFourTermSeriesInLongDouble) {
  std::vector<float> x(128);
  demo::SQWAVE(x.data(), 128);
  for (int k = 0; k < 128; ++k) EXPECT_NEAR(x[k], static_cast<double>(ref::square_wave(k)), 1.2e-7) << k;
}

TEST(Sqwave, WritesOnlyNSamples) {
  std::vector<float> x(40, 99.0f);
  demo::SQWAVE(x.data(), 32);
  for (int k = 32; k < 40; ++k) EXPECT_EQ(x[k], 99.0f);
  demo::SQWAVE(x.data(), 0);
  demo::SQWAVE(x.data(), -5);
  EXPECT_EQ(x[0], 0.0f);
}

}  // namespace
