#include <algorithm>
#include <string_view>

#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {

void option6() {
  State& s = state();
  for (int iwndo = 1; iwndo <= 6; ++iwndo) {
    // The window itself: 200 ones multiplied by its weights (the code is not needed:
    // iwndo is always valid here).
    std::fill_n(s.x, 200, 1.0f);
    qvmask(s.x, 199, iwndo, s.tsv, s.ierror);

    // Two rows of three panels; the first opens the screen, the others add to it.
    const int col = (iwndo - 1) % 3, row = iwndo / 4;
    const float XL = 0.05f + 0.35f * static_cast<float>(col);
    const float YB = 0.28f - 0.23f * static_cast<float>(row);
    const float XR = XL + 0.25f, YT = YB + 0.12f;
    const int ISEQ = 11 - 10 * (1 / iwndo);
    // Invisible points (0, 0) and (200, 1) give every panel the same axes and a grid.
    plot::PY(0.0f, 200.0f, s.wy, 2, 1, 5, ISEQ, 0, 3, XL, YB, XR, YT);
    plot::PY(0.0f, 1.0f, s.x, 200, 1, 0, 2, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f);

    // "iwndo=" and the window's digit, in the blank-filled 80-character label, just
    // above the panel's top-left corner (page coordinates).
    std::fill_n(s.label, sizeof s.label, ' ');
    constexpr std::string_view kPrefix = "iwndo=";
    std::copy(kPrefix.begin(), kPrefix.end(), s.label);
    s.label[kPrefix.size()] = static_cast<char>('0' + iwndo);
    plot::PTEXT(std::string_view(s.label, sizeof s.label), -0.13f, XL + 0.02f, YB + 0.13f);
  }
  plot::TXTBOX(lines(112), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour2
