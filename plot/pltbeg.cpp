// PLTBEG: open the kit and the plot screen.
#include <cstdio>
#include <string>

#include "plot/plot.hpp"
#include "plot/state.hpp"
#include "plot/stop.hpp"

namespace plot {
namespace {

// A name in a blank-padded field of the given width.
std::string field(const char* name, std::size_t width) {
  std::string f(name);
  f.resize(width, ' ');
  return f;
}

}  // namespace

void PLTBEG() {
  kit::Kit& k = current_kit();
  static const std::string chrset = field("CHRSET03.GRF", 64);
  static const std::string vector = field("VECTOR.GRF", 64);
  int ierr = 0;
  k.open(chrset, 2, vector, 4, "lpt1", 0, ierr);
  if (ierr != 0) {
    // The console shows the record without its carriage-control blank, then the
    // run-time's stop line.
    char code[32];
    std::snprintf(code, sizeof code, "%4d", ierr);
    stop(std::string("PLTBEG error") + code + "\nStop - Program terminated.");
  }
  detail::state().device = k.device_kind();
  k.page(0.0f, 1.0f, 0.92f, 1.4f, 0.0f);
  k.background(1);
}

}  // namespace plot
