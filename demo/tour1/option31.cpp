// Option 31: 448 samples of x(k) and their averaged power spectrum.
#include "demo/sqwave.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option31() {
  State& s = state();
  demo::SQWAVE(s.x, 500);
  plot::PY(0.0f, 1.0f, s.x, 448, 1, 0, 1, 0, 0, 0.05f, 0.05f, 0.42f, 0.4f);
  plot::PLABEL("Sample number (k)", "Amplitude x(k)", 0.13f);

  // Segments of 128 samples, rectangular window, half overlap: a jump of 64, 6 segments.
  // The built-in arguments are valid, so the error code is not tested.
  static_assert(sizeof(State::w) / sizeof(float) >= 2 * 64 + 2, "qvpowr's work space");
  int nseg = 0;
  qvpowr(s.x, s.y, s.w, 447, 64, 1, 0.5f, nseg, s.ierror);
  plot::PY(0.0f, 1.0f / 128.0f, s.y, 33, 1, 3, 11, 0, 0, 0.58f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Frequency (Hz-s)", "Power (y)", 0.13f);

  plot::TXTBOX(lines(93), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
