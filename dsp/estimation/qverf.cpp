// qverf: error function of a real argument, from its Maclaurin series summed in double.
#include <qvdsp/qv.hpp>

#include <algorithm>
#include <cmath>

#include "detail/pi.hpp"

float qverf(float x) noexcept {
  if (std::isnan(x)) return x;
  const double pi = qv::detail::pi_d();
  // Beyond |x| = 4 the result is erf(+-4), which is +-1 in float.
  const double xc = std::max(-4.0, std::min(4.0, static_cast<double>(x)));
  // Terms: 2 at x = 0, 16 at |x| = 1, 66 at |x| = 4. The count follows the clamped
  // argument, so it stays at 66 for every |x| >= 4.
  const int n = std::max(2, static_cast<int>(std::lround((std::fabs(xc) - 1.0) * 50.0 / 3.0 + 16.0)));
  const double x2 = xc * xc;
  double s = 1.0, p = 1.0, sigma = -1.0;
  for (int i = 1; i <= n; ++i) {
    p = p * x2 / i;
    s = s + sigma * p / (2 * i + 1);
    sigma = -sigma;
  }
  return static_cast<float>(2.0 * xc * s / std::sqrt(pi));
}
