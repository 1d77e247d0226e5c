// Option 23: the transient's 225 components again, from one chirp z-transform.
#include <complex>

#include "demo/sqwave.hpp"
#include "demo/tour1/common.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option23() {
  State& s = state();
  demo::SQWAVE(s.x, 500);
  // 32 samples and 225 frequencies fill the 256-point transform exactly (32 + 225 - 1).
  for (int k = 0; k < 256; ++k) s.c[k] = k < 32 ? std::complex<float>(s.x[k], 0.0f) : 0.0f;
  int K = 0;
  // The built-in arguments are valid, so the error code is not tested.
  qvchrp(s.c, 255, 31, 0.0f, 0.2f, s.z, K, s.ierror);
  for (int m = 0; m <= 224; ++m) s.y[m] = std::abs(s.c[m]);
  plot::PY(0.0f, kTransientStep, s.y, 225, 1, 0, 1, 0, 0, 0.15f, 0.05f, 0.75f, 0.4f);
  plot::PLABEL("Frequency (Hz-s)", "Amplitude, y", 0.13f);
  plot::TXTBOX(lines(83), 10, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
