/*
 * Fills the caller's x, which must hold at least 500 floats, draws it as one panel and finishes
 * the screen.
 */
#include "demo/square_wave_screen.hpp"

#include "demo/sqwave.hpp"
#include "plot/plot.hpp"

namespace demo {

void square_wave_screen(float* x, const std::string_view* box, int n) {
  SQWAVE(x, 500);
  plot::PY(0.0f, 1.0f, x, 500, 1, 0, 1, 0, 3, 0.1f, 0.05f, 0.9f, 0.45f);
  plot::PLABEL("Sample number (k)", "Amplitude x(k)", 0.13f);
  plot::TXTBOX(box, n, 1, 1);
  plot::PLTEND();
}

}  // namespace demo
