// qvconv: fast convolution of two 32-bit records.
#include <qvdsp/qv.hpp>

#include "detail/corr_body.hpp"

void qvconv(float* x, float* h, int N, int M, int& ierror) noexcept {
  using namespace qv::detail;
  ierror = 1;
  if (N < 5) return;  // n = N-1 < 4; also keeps N-1 from overflowing
  const int n = N - 1;
  if (!corr_length_ok(n)) return;

  ierror = 2;
  if (M < 0 || M >= n) return;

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
