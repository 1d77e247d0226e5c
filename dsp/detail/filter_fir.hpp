// Window-method taps shared by qvfird and qvfirl.
#pragma once

#include <cmath>

#include <qvdsp/qv.hpp>

#include "detail/pi.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

// Fills the taps of a linear-phase design of order 1 <= L < INT_MAX for band type iband (1 lowpass,
// 2 highpass, 3 bandpass, 4 bandstop), band edges f1 and f2 in cycles per sample, window
// iwindo. Taps k and L-k get the same value, so the result is exactly symmetric. For even L
// the centre tap is the limit of the ideal response at t = 0 and is not windowed.
inline void fir_window_taps(int L, int iband, float f1, float f2, int iwindo, float* b) noexcept {
  const float pi = pi_f();
  const bool even = (L % 2) == 0;
  const int last = even ? L / 2 - 1 : L / 2;
  const float w1 = 2.0f * pi * f1;
  const float w2 = iband >= 3 ? 2.0f * pi * f2 : 0.0f;

  if (even) {
    float centre = 0.0f;
    switch (iband) {
      case 1: centre = w1 / pi; break;
      case 2: centre = 1.0f - w1 / pi; break;
      case 3: centre = (w2 - w1) / pi; break;
      default: centre = (w1 + pi - w2) / pi; break;
    }
    b[L / 2] = centre;
  }

  for (int k = 0; k <= last; ++k) {
    // t = k - L/2 formed exactly as the integer 2k - L (64 bits), then halved: float(k)
    // minus float(L)/2 rounds to 0 next to the centre once L passes 2^24.
    const float t = static_cast<float>(2 * static_cast<long long>(k) - L) * 0.5f;  // never 0
    const float pit = pi * t;
    float h = 0.0f;
    switch (iband) {
      case 1: h = std::sin(w1 * t) / pit; break;
      case 2: h = (std::sin(pit) - std::sin(w1 * t)) / pit; break;
      case 3: h = (std::sin(w2 * t) - std::sin(w1 * t)) / pit; break;
      default: h = (std::sin(w1 * t) + std::sin(pit) - std::sin(w2 * t)) / pit; break;
    }
    const float v = h * qvwndo(iwindo, L + 1, k);
    b[k] = v;
    b[L - k] = v;
  }
}

}  // namespace qv::detail
