// Option 51: x(k) through a 100-tap lowpass FIR filter, and that filter's power gain.
#include <algorithm>

#include "demo/sqwave.hpp"
#include "demo/tour1/common.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option51() {
  State& s = state();
  demo::SQWAVE(s.x, 500);
  qvfirl(99, 0.03f, 5, s.bf, s.ierror);
  if (s.ierror != 0) plot::stop("qvfirl error.");

  // From rest: the past inputs are cleared. The one past output is not, since the
  // denominator coefficient 0.0 keeps it out of every output.
  std::fill(s.px, s.px + 100, 0.0f);
  qvfilt(s.bf, s.a0, 99, 1, s.x, 500, s.px, s.py, s.ierror);
  if (s.ierror != 0) plot::stop("qvfilt error.");

  for (int m = 0; m <= 200; ++m) {
    const float f = static_cast<float>(m) * 0.2f / 200.0f;
    s.y[m] = fir_db(s.bf, 99, f);
  }
  plot::PY(0.0f, 0.001f, s.y, 201, 1, 0, 1, 0, 3, 0.05f, 0.05f, 0.35f, 0.4f);
  plot::PLABEL("Frequency (Hz-s)", "Power gain (dB)", 0.13f);
  plot::PY(0.0f, 1.0f, s.x, 500, 1, 0, 11, 0, 3, 0.55f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Sample number (k)", "Filtered x(k)", 0.13f);

  plot::TXTBOX(lines(142), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
