#include <cmath>

#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {

void option3() {
  State& s = state();
  // The decaying cosine, its first sample 1.01 rather than 1.
  const double pi = s.pi;
  s.x[0] = 1.01f;
  for (int k = 1; k <= 20; ++k)
    s.x[k] = static_cast<float>(std::exp(-k / 8.0) * std::cos(2.0 * pi * k / 7.0));
  plot::PY(0.0f, 1.0f, s.x, 21, 1, 3, 1, 0, 3, 0.05f, 0.05f, 0.42f, 0.4f);
  plot::PLABEL("Sample no. (k)", "Amplitude x(k)", 0.13f);

  // 1:4 interpolation in place: x(0..128) holds the inverse transform of length 128.
  qvzint(s.x, 129, 20, 0.25f, s.Ni, s.ierror);
  if (s.ierror != 0) plot::stop("qvzint error.");
  plot::PY(0.0f, 1.0f, s.x, 81, 1, 3, 11, 0, 3, 0.58f, 0.05f, 0.95f, 0.4f);
  plot::PLABEL("Sample no. (k)", "Amplitude x(k)", 0.13f);

  plot::TXTBOX(lines(38), 13, 1, 1);
  plot::PLTEND();
}

}  // namespace tour2
