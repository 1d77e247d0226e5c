// The square-wave test signal of the tour programs, built here from its formula so the
// spectral tests need nothing outside the library: the first four terms of the Fourier
// series of a square wave of amplitude 1 and period 64 samples, in float.
#pragma once

#include <cmath>
#include <vector>

namespace spectral_test {

inline std::vector<float> square_wave(int N) {
  const float pi = 4.0f * std::atan(1.0f);
  std::vector<float> x(N > 0 ? N : 0);
  for (int k = 0; k < N; ++k) {
    float s = 0.0f;
    for (int m = 1; m <= 7; m += 2)
      s += 4.0f * std::sin(pi * static_cast<float>(m * k) / 32.0f) / (static_cast<float>(m) * pi);
    x[k] = s;
  }
  return x;
}

}  // namespace spectral_test
