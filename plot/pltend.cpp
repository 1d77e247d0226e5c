// PLTEND: white pen, then close the plot screen (waits for ENTER).
#include "plot/plot.hpp"
#include "plot/state.hpp"

namespace plot {

void PLTEND() {
  detail::layer_pen(15);
  int status1 = 0, status2 = 0;  // the kit's status words are not used
  current_kit().close(status1, status2);
}

}  // namespace plot
