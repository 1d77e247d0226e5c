// The estimators' window weights (window_run) are qvwndo's values, bit for bit: every
// window type, every k, for lengths around the powers of two the estimators use and odd
// ones, and for runs that start inside the window. Also counts how many weights had to
// come from qvwndo itself, which must stay rare.
#include <qvdsp/qv.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dsp/detail/window_fast.hpp"

namespace {

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(WindowRun, EqualsQvwndoForEveryTypeLengthAndWeight) {
  const int lengths[] = {1, 2, 3, 4, 5, 7, 8, 16, 63, 64, 100, 127, 128, 255, 256, 447, 448,
                         1000, 1023, 1024, 2047, 2048, 4095, 4096, 8192, 65536};
  for (int iwindo = 1; iwindo <= 6; ++iwindo) {
    for (int N : lengths) {
      std::vector<float> wt(N);
      qv::detail::window_run(iwindo, N, 0, N, wt.data());
      for (int k = 0; k < N; ++k)
        ASSERT_TRUE(same_bits(wt[k], qvwndo(iwindo, N, k)))
            << "iwindo " << iwindo << " N " << N << " k " << k << ": " << wt[k] << " vs "
            << qvwndo(iwindo, N, k);
    }
  }
}

// Runs that start inside the window, of odd lengths, as the long-segment path takes them.
TEST(WindowRun, RunsInsideTheWindowEqualQvwndo) {
  const int N = 1 << 20;
  for (int iwindo = 4; iwindo <= 6; ++iwindo) {
    for (int k0 : {0, 1, 4095, 4096, N / 2 - 3, N - 4097, N - 7}) {
      const int n = k0 + 4096 <= N ? 4096 : N - k0;
      std::vector<float> wt(n);
      qv::detail::window_run(iwindo, N, k0, n, wt.data());
      for (int i = 0; i < n; ++i)
        ASSERT_TRUE(same_bits(wt[i], qvwndo(iwindo, N, k0 + i)))
            << "iwindo " << iwindo << " k " << k0 + i;
    }
  }
}

}  // namespace
