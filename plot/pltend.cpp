// PLTEND: white pen, then close the plot screen (waits for ENTER).
#include "plot/kit/kit.hpp"
#include "plot/plot.hpp"
#include "plot/state.hpp"
#include "plot/stop.hpp"

namespace plot {

void PLTEND() {
  detail::layer_pen(15);
  int status1 = 0, status2 = 0;
  current_kit().close(status1, status2);
  // The status words say nothing else the layer needs; an input that ended while the
  // screen waited for ENTER ends the program.
  if (status1 == kit::kInputEnded) stop(kEndOfInput);
}

}  // namespace plot
