#include <cmath>

#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"

namespace tour2 {

void option5() {
  State& s = state();
  // The voltage record x(k) = 25*sin(2*pi*k/100)*exp(-k/20), k = 0..99.
  const double pi = s.pi;
  for (int k = 0; k < 100; ++k)
    s.x[k] = static_cast<float>(25.0 * std::sin(2.0 * pi * k / 100.0) * std::exp(-k / 20.0));
  // Samples k = 0..99 drawn at abscissae 1..100.
  plot::PY(1.0f, 1.0f, s.x, 100, 1, 0, 1, 0, 3, 0.55f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Time (ms)", "x (Volts)", 0.13f);
  // The code, above; the results it gives (fixed text), left of the panel.
  plot::TXTBOX(lines(95), 8, 1, 1);
  plot::TXTBOX(lines(103), 9, 15, 1);
  plot::PLTEND();
}

}  // namespace tour2
