#include "demo/sqwave.hpp"
#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {
namespace {

constexpr int kOrder = 2;  // L: the predictor has L + 1 coefficients

}  // namespace

void option43() {
  State& s = state();
  // Autocorrelation r(0..L+1) of the first 129 samples, zero-padded to 256.
  demo::SQWAVE(s.x, 500);
  for (int k = 129; k < 256; ++k) s.x[k] = 0.0f;
  qvcorr(s.x, s.x, 257, 0, kOrder + 1, s.ierror);
  qvdurb(s.x, kOrder, s.b, s.ierror2);
  if (s.ierror + s.ierror2 != 0) plot::stop("durb or corr error.");

  // Prediction error: sample k less its prediction from samples k-1 .. k-1-L.
  demo::SQWAVE(s.x, 500);
  for (int k = kOrder + 1; k < 500; ++k) {
    float sum = 0.0f;
    for (int j = 0; j <= kOrder; ++j) sum += s.b[j] * s.x[k - 1 - j];
    s.a4[k] = s.x[k] - sum;
  }

  plot::PY(0.0f, 1.0f, s.x, 500, 1, 0, 1, 0, 0, 0.1f, 0.25f, 0.9f, 0.4f);
  plot::PLABEL(" ", "x(k)", 0.13f);
  // The errors for k = L+1 .. 499, drawn from abscissa 0.
  plot::PY(0.0f, 1.0f, s.a4 + kOrder + 1, 499 - kOrder, 1, 0, 11, 0, 0, 0.1f, 0.05f, 0.9f, 0.2f);
  plot::TXTBOX(lines(82), 13, 1, 1);
  plot::PLABEL("Sample no. (k)", "e(k)", 0.13f);
  plot::PLTEND();
}

}  // namespace tour2
