#include "demo/sqwave.hpp"

#include <cmath>

namespace demo {

void SQWAVE(float* x, int N) {
  // Computed in double precision and rounded to 32 bits, with pi formed afresh each call.
  const double pi = 4.0 * std::atan(1.0);
  for (int k = 0; k < N; ++k) {
    double s = 0.0;
    for (int m = 1; m <= 7; m += 2) s += 4.0 * std::sin(pi * m * k / 32.0) / (m * pi);
    x[k] = static_cast<float>(s);
  }
}

}  // namespace demo
