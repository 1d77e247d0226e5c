// PLABEL: x title centred under the current panel, y title centred along its left edge.
#include "plot/plot.hpp"
#include "plot/state.hpp"

namespace plot {

void PLABEL(std::string_view xtitle, std::string_view ytitle, float height) {
  kit::Kit& k = current_kit();
  const PltCom& c = PLTCOM;
  detail::layer_pen(15);

  float offset = k.measure(xtitle, height, 2);
  const float xx = (c.XR - c.XL) * 6.5f / 2 + c.XL * 6.5f + 0.5f - offset;
  const float xy = c.YB * 6.5f + 0.5f - height / 2 - 0.45f;
  k.text(xtitle, height, 0.0f, xx, xy);

  offset = k.measure(ytitle, height, 2);
  const float yx = c.XL * 6.5f + 0.5f - height / 2 - 0.55f;
  const float yy = (c.YT - c.YB) * 6.5f / 2 + c.YB * 6.5f + 0.5f - offset;
  k.text(ytitle, height, 90.0f, yx, yy);
}

}  // namespace plot
