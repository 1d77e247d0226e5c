// qvbiln: bilinear transform s = (1 - z^-1)/(1 + z^-1) of one analog section c(s)/d(s).
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/iir_section.hpp"

void qvbiln(const float* c, const float* d, int Ls, float* bk, float* ak, float* w,
            int& ierror) noexcept {
  ierror = 1;
  const int M = qv::detail::analog_order(c, d, Ls);
  if (M < 0) return;

  // W(r,k) = coefficient of z^-r in (1 - z^-1)^k (1 + z^-1)^(M-k); column stride Ls+1.
  const int ld = Ls + 1;
  auto W = [w, ld](int r, int k) -> float& { return w[r + ld * k]; };
  for (int k = 0; k <= M; ++k) W(0, k) = 1.0f;
  float t = 1.0f;  // binomial coefficients of (1 + z^-1)^M
  for (int r = 1; r <= M; ++r) {
    t = t * static_cast<float>(M - r + 1) / static_cast<float>(r);
    W(r, 0) = t;
  }
  for (int r = 1; r <= M; ++r)
    for (int k = 1; k <= M; ++k) W(r, k) = W(r, k - 1) - W(r - 1, k - 1) - W(r - 1, k);

  float a0 = 0.0f;
  bool finite = true;
  for (int r = M; r >= 0; --r) {
    float sb = 0.0f, sa = 0.0f;
    for (int k = 0; k <= M; ++k) {
      sb += c[k] * W(r, k);
      sa += d[k] * W(r, k);
    }
    finite = finite && std::isfinite(sb) && std::isfinite(sa);
    bk[r] = sb;
    if (r >= 1) ak[r - 1] = sa;
    else a0 = sa;
  }

  // A zero constant term cannot be normalised, and sums that overflowed (an edge so close to 0
  // that tan(pi*f)^order underflows, say) give no usable section; nor do finite sums whose
  // quotient by a tiny constant term overflows. The sums then stay as they are.
  ierror = 2;
  if (a0 == 0.0f || !finite) return;
  for (int r = 0; r <= M; ++r)
    if (!std::isfinite(bk[r] / a0) || (r >= 1 && !std::isfinite(ak[r - 1] / a0))) return;
  for (int r = 0; r <= M; ++r) bk[r] = bk[r] / a0;
  for (int r = 1; r <= M; ++r) ak[r - 1] = ak[r - 1] / a0;
  ierror = 0;
  for (int r = M + 1; r <= Ls; ++r) {
    bk[r] = 0.0f;
    ak[r - 1] = 0.0f;
  }
}
