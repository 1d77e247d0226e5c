// PXY: one curve, starting a new panel (axes, grid) or overlaying the current one.
#include <algorithm>

#include "plot/kit/kit.hpp"
#include "plot/plot.hpp"
#include "plot/state.hpp"
#include "plot/stop.hpp"

namespace plot {
namespace {

// True when some neighbouring values differ (false for fewer than two values).
bool has_range(const float* v, int n) {
  for (int i = 1; i < n; ++i) {
    // Exact comparison of neighbours, so one differing pair anywhere is enough, however small the
    // step.
    if (v[i - 1] != v[i]) return true;
  }
  return false;
}

// Steps 2 to 10: the panel, its checks, axes and grid.
void start_panel(detail::LayerState& st, const float* X, const float* Y, int N, int ITYPE,
                 int ISEQ, int IAXIS, int IGRID, float XL, float YB, float XR, float YT) {
  PLTCOM.XL = XL;
  PLTCOM.YB = YB;
  PLTCOM.XR = XR;
  PLTCOM.YT = YT;
  // Tests the full ISEQ, not its remainder: 10 or 11 starts another panel on the screen already
  // open.
  if (ISEQ <= 1) PLTBEG();
  st.marker_counter = 0;
  st.title_count = IGRID == 1 ? 0 : 1;
  // One step before the cycle's start: PXY turns 13 into (13 - 9) % 5 + 10 = 14 for the first
  // curve, then 14 into 10.
  st.colour = 13;
  st.xorg = XL * 6.5f + 0.5f;
  st.yorg = YB * 6.5f + 0.5f;
  st.xlen = (XR - XL) * 6.5f;
  st.ylen = (YT - YB) * 6.5f;

  if (ITYPE >= 5) stop("PXY: Nonvalid value for ITYPE.");
  if (!has_range(X, N)) stop("X data has zero range.");
  if (!has_range(Y, N)) stop("Y data has zero range.");

  // ITYPE 1, 2, 3, 4 gives xlog 0, 1, 0, 1 and, by integer division, ylog 0, 0, 1, 1.
  const int xlog = (ITYPE + 1) % 2;
  const int ylog = (ITYPE - 1) / 2;
  kit::Kit& k = current_kit();
  detail::layer_pen(15);

  k.scale(X, N, st.xlen, xlog, PLTCOM.xmin, PLTCOM.xmax, st.xscale, false);
  // Must follow scale(), which is handed st.xscale to fill; the zero stays in the state, so the
  // grid below gets it too.
  if (IAXIS == 1) st.xscale.ndiv = 0;
  k.axis(st.xorg, st.yorg, " ", st.title_count, st.xlen, 0.0f, 0.1f, 0.1f, xlog, PLTCOM.xmin,
         PLTCOM.xmax, st.xscale);

  k.scale(Y, N, st.ylen, ylog, PLTCOM.ymin, PLTCOM.ymax, st.yscale, true);
  if (IAXIS == 1) st.yscale.ndiv = 0;
  // The sign is flipped on a copy because grid() still reads the unflipped count from st.yscale.
  kit::AxisScale yaxis = st.yscale;
  yaxis.ndiv = -yaxis.ndiv;
  k.axis(st.xorg, st.yorg, " ", -st.title_count, st.ylen, 90.0f, 0.1f, 0.1f, ylog, PLTCOM.ymin,
         PLTCOM.ymax, yaxis);

  if (IGRID == 3) {
    k.grid(st.xorg, st.yorg, st.xlen, st.xscale.div_length, st.xscale.ndiv, 0, st.ylen,
           st.yscale.div_length, st.yscale.ndiv, 0, 0.0f, ITYPE - 1, 1010);
  }
}

}  // namespace

void PXY(const float* X, const float* Y, int N, int ITYPE, int ISYM, int ISEQ, int IAXIS,
         int IGRID, float XL, float YB, float XR, float YT) {
  detail::LayerState& st = detail::state();
  const int r = ISEQ % 10;  // remainder with the sign of ISEQ
  if (r <= 1) start_panel(st, X, Y, N, ITYPE, ISEQ, IAXIS, IGRID, XL, YB, XR, YT);

  kit::Kit& k = current_kit();
  st.colour = ((st.colour - 9) % 5) + 10;
  detail::layer_pen(st.colour);

  // ISYM 4 and 5 both give mode 5; only the blank marker chosen below sets them apart.
  const int mode = std::min(5, ISYM + 1);
  // An overlay with ITYPE of 5 or more keeps the previous curve's type.
  if (ITYPE < 5) st.curve_type = ITYPE - 1;
  if (ISYM < 5) {
    st.marker = 16 + st.marker_counter;
  } else if (ISYM == 5) {
    st.marker = kit::kBlankMarker;
  }

  k.curve(X, Y, N, st.curve_type, mode, st.marker, 0.09f, st.xorg, st.yorg, st.xlen, st.ylen,
          PLTCOM.xmin, PLTCOM.xmax, PLTCOM.ymin, PLTCOM.ymax);

  // Advances for plain lines too, so a curve's marker depends on its place in the panel; after
  // code 31 comes 16 again.
  if (ISYM < 5) st.marker_counter = (st.marker_counter + 1) % 16;
  if (ISEQ == 0 || ISEQ == 3) PLTEND();
}

}  // namespace plot
