#include "demo/sqwave.hpp"
#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {

void option8() {
  State& s = state();
  // Predict d(k) = x(k+1) from x(k) and x(k-1): two weights and two past inputs, from zero.
  demo::SQWAVE(s.x, 500);
  for (int k = 0; k < 499; ++k) s.a4[k] = s.x[k + 1];
  s.a0[0] = s.a0[1] = 0.0f;
  s.a2[0] = s.a2[1] = 0.0f;

  float sig = 0.5f;  // the initial power estimate, adapted by the call
  qvnlms(s.x, 499, s.a4, s.a0, 1, 0.1f, sig, 0.1f, s.a2, s.ierror);
  if (s.ierror != 0) plot::stop("Stop - Program terminated.");
  for (int k = 0; k < 499; ++k) s.a2[k] = s.a4[k] - s.x[k];  // e = d - y

  plot::PY(0.0f, 1.0f, s.a4, 499, 1, 0, 1, 0, 0, 0.1f, 0.25f, 0.9f, 0.4f);
  plot::PY(0.0f, 1.0f, s.x, 499, 1, 0, 2, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f);
  plot::PLABEL(" ", "x(k), y(k)", 0.13f);
  plot::PY(0.0f, 1.0f, s.a2, 499, 1, 0, 11, 0, 0, 0.1f, 0.05f, 0.9f, 0.2f);
  plot::PLABEL("Sample no. (k)", "e(k)", 0.13f);

  plot::TXTBOX(lines(136), 13, 1, 1);
  plot::PLTEND();
}

}  // namespace tour2
