#include <cmath>

#include "demo/sqwave.hpp"
#include "demo/tour2/state.hpp"
#include "demo/tour2/tour2.hpp"
#include "plot/plot.hpp"
#include "plot/stop.hpp"
#include "qvdsp/qv.hpp"

namespace tour2 {
namespace {

constexpr int kPast = 2;  // s: past reference samples; the canceller has s + 1 weights

// The reference y(k) = -0.6*sin(pi*(k-2)/32) for k = 0..n-1 into y.
void reference(float* y, int n, float pi) {
  for (int k = 0; k < n; ++k) y[k] = static_cast<float>(-0.6 * std::sin(double(pi) * (k - 2) / 32.0));
}

}  // namespace

void option42() {
  State& s = state();
  // The first 128 samples of x and of the reference, zero-padded to 258 for the correlations.
  demo::SQWAVE(s.a0, 128);
  reference(s.a1, 258, s.pi);
  for (int k = 128; k < 258; ++k) s.a1[k] = s.a0[k] = 0.0f;
  for (int k = 0; k < 258; ++k) s.a2[k] = s.a1[k];

  // r(m) = sum y(i)*y(i+m) into a1, c(m) = sum y(i)*x(i+m) into a2 (a0 is used up).
  qvcorr(s.a1, s.a1, 257, 0, kPast, s.ierror);
  qvcorr(s.a2, s.a0, 257, 1, kPast, s.ierror2);
  if (s.ierror + s.ierror2 != 0) plot::stop("qvcorr error.");
  qvlevs(s.a1, s.a2, kPast, s.b, s.work, s.ierror);
  if (s.ierror != 0) plot::stop("qvlevs error.");

  // The canceller's output e(k) = x(k) - sum b(j)*y(k-j), for k = s..127.
  demo::SQWAVE(s.a0, 128);
  reference(s.a1, 128, s.pi);
  for (int k = kPast; k < 128; ++k) {
    float sum = 0.0f;
    for (int j = 0; j <= kPast; ++j) sum += s.b[j] * s.a1[k - j];
    s.a2[k] = s.a0[k] - sum;
  }

  plot::PY(0.0f, 1.0f, s.a0, 128, 1, 0, 1, 0, 0, 0.1f, 0.35f, 0.9f, 0.45f);
  plot::PLABEL(" ", "x(k)", 0.13f);
  plot::PY(0.0f, 1.0f, s.a1, 128, 1, 0, 11, 0, 0, 0.1f, 0.2f, 0.9f, 0.3f);
  plot::PLABEL(" ", "y(k)", 0.13f);
  plot::PY(2.0f, 1.0f, s.a2 + kPast, 126, 1, 0, 11, 0, 0, 0.1f, 0.05f, 0.9f, 0.15f);
  plot::PLABEL("Sample no. (k)", "e(k)", 0.13f);

  // x less its fundamental (4/pi)*sin(pi*k/32), overlaid on e.
  for (int k = 0; k < 128; ++k)
    s.a2[k] = s.a0[k] - static_cast<float>(4.0 / s.pi * std::sin(double(s.pi) * k / 32.0));
  plot::TXTBOX(lines(70), 12, 1, 1);
  plot::PY(0.0f, 1.0f, s.a2, 128, 1, 0, 2, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f);
  plot::PLTEND();
}

}  // namespace tour2
