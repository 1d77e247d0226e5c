// PTEXT: text at a data point of the current panel (height >= 0) or at a page point
// given as fractions (height < 0), in the current pen colour.
#include <algorithm>
#include <cmath>

#include "plot/kit/kit.hpp"
#include "plot/plot.hpp"

namespace plot {

void PTEXT(std::string_view text, float height, float x, float y) {
  const PltCom& c = PLTCOM;
  float xin, yin;
  if (height >= 0) {
    xin = ((x - c.xmin) * (c.XR - c.XL) / std::max(1e-10f, c.xmax - c.xmin) + c.XL) * 6.5f + 0.5f;
    yin = ((y - c.ymin) * (c.YT - c.YB) / std::max(1e-10f, c.ymax - c.ymin) + c.YB) * 6.5f + 0.5f;
  } else {
    xin = x * 6.5f + 0.5f;
    yin = y * 6.5f + 0.5f;
  }
  current_kit().text(text, std::fabs(height), 0.0f, xin, yin);
}

}  // namespace plot
