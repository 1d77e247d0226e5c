/*
 * Gain and design helpers around the shared state: design_lowpass must fill b and a before
 * plot_lowpass_gain reads them, and the latter overwrites y[0..200].
 */
#include "demo/tour1/common.hpp"

#include <algorithm>
#include <cmath>
#include <complex>

#include "demo/tour1/state.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {
namespace {

// The floor keeps log10 away from zero where a filter blocks a frequency completely.
float to_db(float gain) { return 20.0f * std::log10(std::max(1.0e-4f, gain)); }

}  // namespace

float cascade_db(const float* b, const float* a, int Ls, int Ns, float f) {
  float gain = 1.0f;
  // A section has Ls + 1 values in b but Ls in a: with Ls = 2, section i = 1 starts at b + 3 and a
  // + 2.
  for (int i = 0; i < Ns; ++i) gain *= std::abs(qvgain(b + (Ls + 1) * i, a + Ls * i, Ls, Ls, f));
  return to_db(gain);
}

float fir_db(const float* b, int L, float f) {
  return to_db(std::abs(qvgain(b, state().a0, L, 1, f)));
}

void design_lowpass() {
  State& s = state();
  qviird(2, 1, 3, 2, 0.03f, 0.04f, 0.0f, 0.0f, 40.0f, s.b, s.a, s.ierror);
  if (s.ierror != 0) plot::stop("qviird error.");
}

void plot_lowpass_gain(float xr) {
  State& s = state();
  for (int m = 0; m <= 200; ++m) {
    const float f = static_cast<float>(m) * 0.2f / 200.0f;
    s.y[m] = cascade_db(s.b, s.a, 2, 3, f);
  }
  plot::PY(0.0f, 0.001f, s.y, 201, 1, 0, 1, 0, 3, 0.05f, 0.05f, xr, 0.4f);
  plot::PLABEL("Frequency (Hz-s)", "Power gain (dB)", 0.13f);
}

}  // namespace tour1
