// Option 42: power gain of a 50-tap Hamming-windowed bandpass FIR design.
#include "demo/tour1/common.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option42() {
  State& s = state();
  // 49 is the last coefficient index, so the 50 taps take bf[0..49].
  qvfird(49, 3, 0.10f, 0.20f, 5, s.bf, s.ierror);
  if (s.ierror != 0) plot::stop("qvfird error.");
  for (int m = 0; m <= 200; ++m) {
    const float f = static_cast<float>(m) * 0.5f / 200.0f;
    s.y[m] = fir_db(s.bf, 49, f);
  }
  // The abscissa is in MHz for a 0.1-microsecond time step: 200 steps of 0.025 end at 5 MHz, where
  // f is 0.5.
  plot::PY(0.0f, 0.025f, s.y, 201, 1, 0, 1, 0, 3, 0.2f, 0.05f, 0.8f, 0.4f);
  plot::PLABEL("Frequency (MHz)", "Power gain(dB)", 0.13f);
  plot::TXTBOX(lines(130), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
