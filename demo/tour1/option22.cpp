// Option 22: 225 DFT components of the 32-sample transient, one QVCOMP call each.
#include <complex>

#include "demo/sqwave.hpp"
#include "demo/tour1/common.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option22() {
  State& s = state();
  demo::SQWAVE(s.x, 32);
  for (int m = 0; m <= 224; ++m) {
    const float f = static_cast<float>(m) * 0.2f / 224.0f;
    s.y[m] = std::abs(qvcomp(s.x, 32, f));
  }
  plot::PY(0.0f, kTransientStep, s.y, 225, 1, 0, 1, 0, 0, 0.15f, 0.05f, 0.75f, 0.4f);
  plot::PLABEL("Frequency (Hz-s)", "Amplitude, y", 0.13f);
  plot::TXTBOX(lines(72), 11, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
