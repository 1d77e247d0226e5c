// qvchrp: chirp z-transform on the unit circle, K+1 DFT values from f1 to f2.
#include <qvdsp/qv.hpp>

#include <climits>
#include <cmath>

#include "detail/trig.hpp"

void qvchrp(std::complex<float>* x, int M, int N, float f1, float f2, std::complex<float>* w,
            int& K, int& ierror) noexcept {
  namespace d = qv::detail;

  ierror = 1;
  const long long diff = static_cast<long long>(M) - N;
  K = diff > INT_MAX ? INT_MAX : (diff < INT_MIN ? INT_MIN : static_cast<int>(diff));
  // N < 0 would ask for more outputs than the array holds.
  if (diff < 1 || N < 0) return;

  ierror = 2;
  if (!(f1 < f2)) return;

  ierror = 3;
  long long p = 3;
  while (p < M) p = 2 * p + 1;
  if (p != M || M == INT_MAX) return;

  // P = exp(-j*2*pi*f1) and W = exp(-j*pi*(f2-f1)/K), parts stored as floats.
  const float twopi = d::twopi_t<float>();
  const float pi = twopi / 2.0f;
  float pr, pim, wr, wim;
  d::cis(-static_cast<long double>(twopi * f1), pr, pim);
  d::cis(-static_cast<long double>(pi * (f2 - f1) / static_cast<float>(K)), wr, wim);
  // Powers of the unit-modulus constants, W^e = exp(j*e*arg W) and P^k likewise, from
  // the arguments of the stored 32-bit constants: the angle e*arg W is formed in long
  // double and only the resulting parts are rounded, so the large chirp angles k^2*arg W
  // at the far end of the range keep their accuracy.
  const long double argP = std::atan2(static_cast<long double>(pim), static_cast<long double>(pr));
  const long double argW = std::atan2(static_cast<long double>(wim), static_cast<long double>(wr));

  float* xs = reinterpret_cast<float*>(x);
  float* ws = reinterpret_cast<float*>(w);
  for (int k = 0; k <= M; ++k) {
    const long double kk = static_cast<long double>(k);
    // Weighted data x(k)*W^(k^2)*P^k.
    if (k <= N) {
      float cr, ci;
      d::cis(kk * kk * argW + kk * argP, cr, ci);
      const float ar = xs[2 * k], ai = xs[2 * k + 1];
      ws[2 * k] = ar * cr - ai * ci;
      ws[2 * k + 1] = ar * ci + ai * cr;
    } else {
      ws[2 * k] = 0.0f;
      ws[2 * k + 1] = 0.0f;
    }
    // Chirp W^(-k^2), wrapped to W^(-(M+1-k)^2) for the negative lags.
    const long double lag = k <= K ? kk : static_cast<long double>(M + 1 - k);
    d::cis(-(lag * lag) * argW, xs[2 * k], xs[2 * k + 1]);
  }

  const int L = M + 1;
  qvfft(w, L, -1);
  qvfft(x, L, -1);
  for (int k = 0; k <= M; ++k) {
    const float ar = xs[2 * k], ai = xs[2 * k + 1];
    const float br = ws[2 * k], bi = ws[2 * k + 1];
    xs[2 * k] = ar * br - ai * bi;
    xs[2 * k + 1] = ar * bi + ai * br;
  }
  qvfft(x, L, +1);

  const float scale = static_cast<float>(L);
  for (int k = 0; k <= K; ++k) {
    const long double kk = static_cast<long double>(k);
    float cr, ci;
    d::cis(kk * kk * argW, cr, ci);
    const float ar = xs[2 * k], ai = xs[2 * k + 1];
    xs[2 * k] = (cr * ar - ci * ai) / scale;
    xs[2 * k + 1] = (cr * ai + ci * ar) / scale;
  }
  ierror = 0;
}
