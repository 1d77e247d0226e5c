// qvwndo: weight w(k) of data window iwindo of length N.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/trig.hpp"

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

  // Angles (pi*k times 2 or 4)/(N-1) and the cosines in long double; the constants are
  // the float values 0.5, 0.54, 0.46, 0.42, 0.08; one rounding to float on return.
  const long double pk = static_cast<long double>(pi) * k;
  const long double c2 = qv::detail::cos_ld(pk * 2 / (N - 1));
  if (iwindo == 4) return static_cast<float>(0.5f * (1.0L - c2));
  if (iwindo == 5) return static_cast<float>(0.54f - 0.46f * c2);
  const long double c4 = qv::detail::cos_ld(pk * 4 / (N - 1));
  return static_cast<float>(0.42f - 0.5f * c2 + 0.08f * c4);
}
