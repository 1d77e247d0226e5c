#include <cmath>
#include <complex>

#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {
namespace {

constexpr int kOrder = 100;  // L: 101 coefficients, delay L/2 = 50 samples

}  // namespace

void option7() {
  State& s = state();
  qvhilb(s.a0, kOrder);
  // The initial part of the amplitude gain, 100 points from 0 to 0.04 Hz-s.
  for (int m = 0; m < 100; ++m) {
    const float f = static_cast<float>(m) * 0.04f / 99.0f;
    s.a4[m] = std::abs(qvgain(s.a0, s.den, kOrder, 1, f));
  }
  plot::PY(0.0f, 0.04f / 99.0f, s.a4, 100, 1, 0, 1, 0, 3, 0.05f, 0.05f, 0.2f, 0.4f);
  plot::PLABEL("Freq. (Hz-s)", "Ampl. gain", 0.13f);

  // A sine of period 50 samples through the transformer, from rest. a2 serves as the
  // one-value past-output state; with the denominator 0.0 its value does not matter.
  const double pi = s.pi;
  for (int k = 0; k < 500; ++k) {
    s.x[k] = static_cast<float>(std::sin(2.0 * pi * k / 50.0));
    s.a4[k] = s.x[k];
  }
  for (int k = 0; k <= kOrder; ++k) s.a1[k] = 0.0f;
  qvfilt(s.a0, s.den, kOrder, 1, s.x, 500, s.a1, s.a2, s.ierror);
  if (s.ierror != 0) plot::stop("qvfilt error.");

  // Above: the input, shifted right by the delay of 50 samples.
  plot::PY(50.0f, 1.0f, s.a4, 436, 1, 0, 11, 0, 3, 0.4f, 0.25f, 0.9f, 0.4f);
  plot::PLABEL(" ", "Input", 0.13f);
  // Below: invisible points fix the axes to 0..500 by -1..1; then the output.
  plot::PXY(s.ox, s.oy, 3, 1, 5, 11, 0, 3, 0.4f, 0.05f, 0.9f, 0.2f);
  plot::PLABEL("Sample no.", "Output", 0.13f);
  plot::PY(0.0f, 1.0f, s.x, 500, 1, 0, 2, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f);

  plot::TXTBOX(lines(124), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour2
