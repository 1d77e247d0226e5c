// Option 41: power gain of a 3-section Chebyshev type II bandpass IIR design.
#include "demo/tour1/common.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option41() {
  State& s = state();
  // Stopband edges 0.07 and 0.25, passband 0.10 - 0.20 Hz-s, 60 dB; sections of order 4.
  qviird(2, 3, 3, 4, 0.07f, 0.10f, 0.20f, 0.25f, 60.0f, s.b, s.a, s.ierror);
  if (s.ierror != 0) plot::stop("qviird error.");
  for (int m = 0; m <= 200; ++m) {
    const float f = static_cast<float>(m) * 0.5f / 200.0f;
    s.y[m] = cascade_db(s.b, s.a, 4, 3, f);
  }
  // At the 0.1-microsecond time step, 0.5 Hz-s is 5 MHz.
  plot::PY(0.0f, 0.025f, s.y, 201, 1, 0, 1, 0, 3, 0.2f, 0.05f, 0.8f, 0.4f);
  plot::PLABEL("Frequency (MHz)", "Power gain (dBgain)", 0.13f);
  plot::TXTBOX(lines(117), 13, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
