// qvrftm: rise time before the record's peak (isign = +1) or fall time after it
// (isign = -1): the foot, 10 %, 90 % and peak positions in samples from x(0).
#include <qvdsp/qv.hpp>

namespace {

// Position where the edge crosses level h: walk from the peak p toward the foot s and
// stop at the first sample below h (or at s), then interpolate linearly toward the
// peak. Every sample the walk passes lies at or above h and, on the run from s to p,
// x(s) < x(s + isign), so the denominator is positive. A level that rounding lifts
// above the peak is crossed at the peak, so x(p + isign) is never read; a level equal to
// the peak value is walked like any other.
float crossing(const float* x, int isign, int s, int p, float h) noexcept {
  if (x[p] < h) return static_cast<float>(p);
  int j = p;
  while (j != s && !(x[j] < h)) j -= isign;
  const float below = x[j];
  const float above = x[j + isign];
  return static_cast<float>(j) + static_cast<float>(isign) * ((h - below) / (above - below));
}

}  // namespace

void qvrftm(int isign, const float* x, int N, float& t0, float& t10, float& t90,
            float& t100, int& ierror) noexcept {
  // All-tests checks: the last failing test decides.
  ierror = 0;
  if (N <= 0) ierror = 1;
  if (isign != 1 && isign != -1) ierror = 2;
  if (ierror != 0) return;

  // Peak: first maximum.
  int p = 0;
  for (int k = 1; k < N; ++k)
    if (x[p] < x[k]) p = k;

  // Foot: end of the monotone run leading into the peak, or the record's end.
  int s = (isign == 1) ? 0 : N - 1;
  for (int i = p - isign; isign == 1 ? i >= s : i <= s; i -= isign) {
    if (x[i + isign] <= x[i] && x[i] < x[p]) {
      s = i + isign;
      break;
    }
  }

  ierror = 3;
  if (!(x[s] < x[p])) return;  // no edge: foot level equals the peak level

  const float foot = x[s];
  const float rise = x[p] - foot;
  t0 = static_cast<float>(s);
  t100 = static_cast<float>(p);
  t90 = crossing(x, isign, s, p, foot + 0.9f * rise);
  t10 = crossing(x, isign, s, p, foot + 0.1f * rise);
  ierror = 0;
}
