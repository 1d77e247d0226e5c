// Option 21: amplitude spectra of x(k) from DFTs of 100 and 128 samples, side by side.
#include <complex>

#include "demo/sqwave.hpp"
#include "demo/tour1/state.hpp"
#include "demo/tour1/tour1.hpp"
#include "plot/plot.hpp"
#include "qvdsp/qv.hpp"

namespace tour1 {

void option21() {
  State& s = state();
  demo::SQWAVE(s.x, 500);

  // N = 100 is not a whole number of periods: the components leak.
  qvdft(s.x, s.c, 100);
  for (int m = 0; m <= 50; ++m) s.y[m] = std::abs(s.c[m]);
  plot::PY(0.0f, 1.0f, s.y, 21, 1, 3, 1, 0, 0, 0.05f, 0.05f, 0.42f, 0.4f);
  plot::PLABEL("Freq. index, m", "Amplitude, y(m)", 0.13f);
  plot::PTEXT("N=100", 0.16f, 10.0f, 45.0f);

  // N = 128 holds exactly two periods: only bins 2, 6, 10 and 14 are non-zero.
  qvdft(s.x, s.c, 128);
  for (int m = 0; m <= 64; ++m) s.y[m] = std::abs(s.c[m]);
  plot::PY(0.0f, 1.0f, s.y, 21, 1, 3, 11, 0, 0, 0.58f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Freq. index, m", "Amplitude, y(m)", 0.13f);
  plot::PTEXT("N=128", 0.16f, 10.0f, 80.0f);

  plot::TXTBOX(lines(60), 12, 1, 1);
  plot::PLTEND();
}

}  // namespace tour1
