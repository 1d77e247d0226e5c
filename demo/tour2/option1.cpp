#include "demo/sqwave.hpp"
#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"

namespace tour2 {

void option1() {
  State& s = state();
  demo::SQWAVE(s.x, 500);
  plot::PY(0.0f, 1.0f, s.x, 500, 1, 0, 1, 0, 3, 0.1f, 0.05f, 0.9f, 0.45f);
  plot::PLABEL("Sample number (k)", "Amplitude x(k)", 0.13f);
  plot::TXTBOX(lines(18), 11, 1, 1);
  plot::PLTEND();
}

}  // namespace tour2
