// The layer's shared state: PLTCOM, the kit in use and what the routines keep.
#include "plot/plot.hpp"
#include "plot/state.hpp"
#include "plot/stop.hpp"

namespace plot {

PltCom PLTCOM;

namespace detail {

LayerState& state() {
  static LayerState s;
  return s;
}

void layer_pen(int colour) {
  if (state().device != 3) current_kit().pen(colour);
}

}  // namespace detail

void use_kit(kit::Kit& k) { detail::state().kit = &k; }

kit::Kit& current_kit() {
  kit::Kit* k = detail::state().kit;
  if (k == nullptr) stop("No plotting kit in use.");
  return *k;
}

void reset_state() {
  PLTCOM = PltCom{};
  kit::Kit* k = detail::state().kit;
  detail::state() = detail::LayerState{};
  detail::state().kit = k;
}

}  // namespace plot
