// PY: PXY with equally spaced abscissae X0 + (i - 1)·DX, built in a fixed buffer.
#include <array>

#include "plot/plot.hpp"
#include "plot/stop.hpp"

namespace plot {

void PY(float X0, float DX, const float* Y, int N, int ITYPE, int ISYM, int ISEQ, int IAXIS,
        int IGRID, float XL, float YB, float XR, float YT) {
  static std::array<float, 4096> x;
  if (N > static_cast<int>(x.size())) stop("N too large in PY.");
  for (int i = 1; i <= static_cast<int>(x.size()); ++i) {
    x[i - 1] = X0 + static_cast<float>(i - 1) * DX;
  }
  PXY(x.data(), Y, N, ITYPE, ISYM, ISEQ, IAXIS, IGRID, XL, YB, XR, YT);
}

}  // namespace plot
