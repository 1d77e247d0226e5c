// qvbutt: section k of the order-n Butterworth analog lowpass prototype (edge at 1 rad/s).
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/iir_proto.hpp"
#include "detail/pi.hpp"

void qvbutt(int n, int k, int L, float* c, float* d, int& ierror) noexcept {
  ierror = 0;
  if (!qv::detail::section_fits(n, k, L)) ierror = 1;
  if (!qv::detail::section_index_ok(n, k)) ierror = 2;
  if (ierror != 0) return;

  for (int i = 0; i <= L; ++i) c[i] = d[i] = 0.0f;
  c[0] = 1.0f;
  d[0] = 1.0f;
  if (qv::detail::is_real_pole(n, k)) {
    d[1] = 1.0f;  // 1/(1 + s)
    return;
  }
  // Poles exp(+-j*pi*(2k + n - 1)/(2n)): 1/(s^2 - 2cos(angle) s + 1).
  // 2k + n - 1 and 2n in 64 bits: both overflow an int for orders beyond 2^30.
  const long long kk = k, nn = n;
  const float angle =
      qv::detail::pi_f() * static_cast<float>(2 * kk + nn - 1) / static_cast<float>(2 * nn);
  d[1] = -2.0f * std::cos(angle);
  d[2] = 1.0f;
}
