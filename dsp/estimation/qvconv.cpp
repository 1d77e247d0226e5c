// qvconv: fast convolution of two 32-bit records.
#include <qvdsp/qv.hpp>

#include "detail/corr_body.hpp"

void qvconv(float* x, float* h, int N, int M, int& ierror) noexcept {
  using namespace qv::detail;
  const int n = checked_length(N, M, ierror);
  if (n == 0) return;

  ierror = 3;
  const int jh = last_nonzero(h, n);
  const int jx = last_nonzero(x, n);
  // The linear convolution ends at jh+jx; wrap-around reaches outputs 0..jh+jx-n only.
  if (jh + jx >= n + M) return;

  // One array passed twice is transformed once: the self-convolution.
  qvrfft(h, n);
  if (x != h) qvrfft(x, n);

  // x(k) <- X(k) * H(k) / n, both bins read before x is written.
  spectral_product<false>(x, h, n / 2 + 1, static_cast<float>(n));

  qvifft(x, n);
  ierror = 0;
}
