// Option 53: power gain and unit-step response of the lowpass of option 52.
#include "demo/tour1/common.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option53() {
  State& s = state();
  design_lowpass();
  plot_lowpass_gain(0.42f);

  // One sample of 1.0, held by qvresp for ever after, is a unit step. Each section's
  // response is the next one's input: y -> w -> y -> w.
  s.y[0] = 1.0f;
  qvresp(s.y, s.w, 0, 127, s.b, s.a, 2, 2);
  qvresp(s.w, s.y, 127, 127, s.b + 3, s.a + 2, 2, 2);
  qvresp(s.y, s.w, 127, 127, s.b + 6, s.a + 4, 2, 2);
  plot::PY(0.0f, 1.0f, s.w, 128, 1, 0, 11, 0, 3, 0.58f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Sample number (k)", "Step response y(k)", 0.13f);

  plot::TXTBOX(lines(168), 13, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
