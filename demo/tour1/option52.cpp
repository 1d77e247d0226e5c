// Option 52: x(k) through a 3-section Chebyshev type II lowpass, and its power gain.
#include <algorithm>

#include "demo/sqwave.hpp"
#include "demo/tour1/common.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option52() {
  State& s = state();
  demo::SQWAVE(s.x, 500);
  design_lowpass();

  // From rest: per section three past inputs and two past outputs.
  std::fill(s.px, s.px + 3 * 3, 0.0f);
  std::fill(s.py, s.py + 2 * 3, 0.0f);
  qvcflt(s.b, s.a, 2, 3, s.x, 500, s.px, s.py, s.ierror);
  if (s.ierror != 0) plot::stop("qvcflt error.");

  plot_lowpass_gain(0.35f);
  plot::PY(0.0f, 1.0f, s.x, 500, 1, 0, 11, 0, 3, 0.55f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Sample number (k)", "Filtered x(k)", 0.13f);

  plot::TXTBOX(lines(154), 14, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
