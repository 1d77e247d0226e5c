#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {

void option41() {
  State& s = state();
  // The three points (1, 1), (2, 0), (3, 1); u(4), v(4) keep their (0, -1).
  for (int i = 0; i < 3; ++i) {
    s.u[i] = static_cast<float>(i + 1);
    s.v[i] = (s.u[i] - 2.0f) * (s.u[i] - 2.0f);
  }
  qvnorm(s.u, s.v, 3, 2, s.A, s.c, s.ierror);
  if (s.ierror != 0) plot::stop("qvnorm error.");
  qvsolv(s.A, s.c, 2, s.b, s.ierror);
  if (s.ierror != 0) plot::stop("qvsolv error.");

  // The fitted parabola over u = 0 .. 255/64, by Horner's rule.
  for (int k = 0; k < 256; ++k) {
    s.a0[k] = static_cast<float>(k) / 64.0f;
    s.a1[k] = (s.b[2] * s.a0[k] + s.b[1]) * s.a0[k] + s.b[0];
  }
  plot::PXY(s.a0, s.a1, 256, 1, 0, 1, 0, 0, 0.2f, 0.05f, 0.8f, 0.4f);
  // The four points as markers only, overlaid; (0, -1) is clamped to the lower edge.
  plot::PXY(s.u, s.v, 4, 1, 4, 2, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f);
  plot::PLABEL("x", "y", 0.13f);

  plot::TXTBOX(lines(58), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour2
