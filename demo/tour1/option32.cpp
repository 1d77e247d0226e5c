// Option 32: amplitude gain of the cascade H1(z)·H2(z).
#include <complex>

#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option32() {
  State& s = state();
  // H1(z) = (z^2 - z + 1)/(z^2 - 1.34z + 0.9) and H2(z) = 1 - z^-2, in direct form.
  static const float b1[3] = {1.0f, -1.0f, 1.0f};
  static const float a1[2] = {-1.34f, 0.9f};
  static const float b2[3] = {1.0f, 0.0f, -1.0f};
  static const float a2[1] = {0.0f};
  for (int m = 0; m <= 200; ++m) {
    const float f = static_cast<float>(m) * 0.5f / 200.0f;
    const std::complex<float> g1 = qvgain(b1, a1, 2, 2, f);
    const std::complex<float> g2 = qvgain(b2, a2, 2, 1, f);
    s.y[m] = std::abs(g1 * g2);
  }
  plot::PY(0.0f, 0.0025f, s.y, 201, 1, 0, 1, 0, 3, 0.2f, 0.05f, 0.8f, 0.4f);
  plot::PLABEL("Frequency (Hz-s)", "Amplitude gain (y)", 0.13f);
  plot::TXTBOX(lines(105), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
