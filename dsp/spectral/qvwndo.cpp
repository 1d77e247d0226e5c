// qvwndo: weight w(k) of data window iwindo of length N.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/pi.hpp"

float qvwndo(int iwindo, int N, int k) noexcept {
  if (iwindo < 1 || iwindo > 6) return 0.0f;
  if (k < 0 || k >= N) return 0.0f;

  const float pi = qv::detail::pi_f();
  switch (iwindo) {
    case 1:
      return 1.0f;
    case 2: {
      // Cosine tapers of m+1 points at both ends, each starting from 0.
      const int m = (N - 2) / 10;
      float r = 1.0f;
      if (k <= m) r = 0.5f * (1.0f - std::cos(pi * static_cast<float>(k) / static_cast<float>(m + 1)));
      if (k > N - m - 2)
        r = 0.5f * (1.0f - std::cos(pi * static_cast<float>(N - k - 1) / static_cast<float>(m + 1)));
      return r;
    }
    default:
      break;
  }

  // Types 3 to 6 divide by N-1; a one-point window is the centre of the shape, 1.
  if (N == 1) return 1.0f;
  if (iwindo == 3)
    return 1.0f - std::fabs(1.0f - 2.0f * static_cast<float>(k) / static_cast<float>(N - 1));

  // The cosine windows from the half angle x = (pi*k)/(N-1), the double nearest its exact
  // value, in double: the terms 1 - cos(2x) = 2 sin^2(x) and 1 - cos(4x) = 2 sin^2(2x) are
  // formed from sines, so the weights near the ends, where the sums cancel, keep their
  // relative accuracy without a wider format; the constants are the float values 0.5,
  // 0.54, 0.46, 0.42, 0.08; one rounding to float on return.
  const double x = static_cast<double>(k) * pi / (N - 1);
  const double s1 = std::sin(x);
  if (iwindo == 4) return static_cast<float>(s1 * s1);  // 0.5*(1 - cos(2x))
  if (iwindo == 5) return static_cast<float>(0.54f - 0.46f * std::cos(2.0 * x));
  // 0.42 - 0.5*cos(2x) + 0.08*cos(4x) = (0.42 - 0.5 + 0.08) + sin^2(x) - 0.16*sin^2(2x),
  // the first sum exact in double.
  const double s2 = std::sin(2.0 * x);
  constexpr double e0 = (static_cast<double>(0.42f) + static_cast<double>(0.08f)) - 0.5;
  return static_cast<float>((e0 + s1 * s1) - 2.0 * static_cast<double>(0.08f) * (s2 * s2));
}
