#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {

void option2() {
  State& s = state();
  // The rectangular pulse: amplitude 2 for 100 samples, zero-padded to 256.
  for (int k = 0; k < 256; ++k) s.x[k] = k < 100 ? 2.0f : 0.0f;
  plot::PY(0.0f, 1.0f, s.x, 150, 1, 0, 1, 0, 0, 0.05f, 0.05f, 0.42f, 0.4f);
  plot::PLABEL("Sample no. (k)", "Amplitude x(k)", 0.13f);

  // Autocorrelation in place (one array as both records), lags 0..150 free of wrap-around.
  qvcorr(s.x, s.x, 257, 0, 150, s.ierror);
  if (s.ierror != 0) plot::stop("qvcorr error.");
  plot::PY(0.0f, 1.0f, s.x, 150, 1, 0, 11, 0, 3, 0.58f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Correlation delay (n)", "Autocorrelation rxx(n)", 0.13f);

  plot::TXTBOX(lines(29), 9, 1, 1);
  plot::PLTEND();
}

}  // namespace tour2
