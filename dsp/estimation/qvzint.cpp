// qvzint: band-limited interpolation by a power of two, by zero-extending the spectrum.
#include <qvdsp/qv.hpp>

#include <climits>

void qvzint(float* x, int N, int K, float ratio, int& Ni, int& ierror) noexcept {
  // ratio must be exactly 0.5, 0.25, 0.125, ... Zero, negative and NaN values are refused
  // here, before the halving loop (which would otherwise reach 0 and accept ratio = 0).
  ierror = 1;
  if (!(ratio > 0.0f)) return;
  float t = 0.5f;
  while (ratio < t) t = t / 2.0f;
  if (ratio != t) return;

  ierror = 2;
  // n: smallest power of two, at least 2, exceeding K (at most 2^31, held in 64 bits).
  long long n = 2;
  while (n <= K) n *= 2;
  // Ntot = n/ratio is an exact power of two; compared before any narrowing so that a
  // tiny ratio cannot overflow it.
  const double ntot = static_cast<double>(n) / static_cast<double>(ratio);
  if (static_cast<double>(N) <= ntot) return;
  const int Ntot = static_cast<int>(ntot + 0.5);
  const int nn = static_cast<int>(n);  // n < Ntot < N

  // round(K/ratio); only a negative K (no input samples) can leave the int range.
  const double ni = static_cast<double>(K) / static_cast<double>(ratio) + 0.5;
  Ni = ni <= static_cast<double>(INT_MIN) ? INT_MIN : static_cast<int>(ni);

  // Zero-pad to the end of the array and scale by 1/n, so that the unscaled forward and
  // inverse transforms give back the input samples at the output positions i*2^j.
  const float fn = static_cast<float>(nn);
  for (int i = 0; i <= N; ++i) {
    if (i > K) x[i] = 0.0f;
    x[i] = x[i] / fn;
  }

  qvrfft(x, nn);
  // The input's folding-frequency bin n/2 becomes an interior bin of the longer transform:
  // half of it stays here, its mirror at Ntot-n/2 carries the other half.
  x[nn] = x[nn] / 2.0f;
  qvifft(x, Ntot);
  ierror = 0;
}
