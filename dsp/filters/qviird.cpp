// qviird: IIR digital filter as a cascade of Ns sections from a Chebyshev I, Chebyshev II or
// Butterworth analog prototype of order 2*Ns, in lowpass, highpass, bandpass or bandstop form.
#include <qvdsp/qv.hpp>

#include <climits>
#include <cmath>

#include "detail/pi.hpp"

namespace {

// Prototype frequency of the critical stopband edge when the passband edge is 1.
float selectivity(int iband, float f1, float f2, float f3, float f4) {
  const float pi = qv::detail::pi_f();
  auto t = [pi](float f) { return std::tan(pi * f); };
  if (iband <= 2) return t(f2) / t(f1);
  if (iband == 3) {
    const float ta = t(f2), tb = t(f3);
    const float B = tb - ta, w02 = ta * tb;
    auto ratio = [B, w02](float x) { return std::fabs((x * x - w02) / (x * B)); };
    return std::fmin(ratio(t(f1)), ratio(t(f4)));
  }
  const float ta = t(f1), tb = t(f4);
  const float B = tb - ta, w02 = ta * tb;
  auto ratio = [B, w02](float x) { return std::fabs(x * B / (x * x - w02)); };
  return std::fmin(ratio(t(f2)), ratio(t(f3)));
}

}  // namespace

void qviird(int ifilt, int iband, int Ns, int Ls, float f1, float f2, float f3, float f4, float dB,
            float* b, float* a, int& ierror) noexcept {
  ierror = 6;
  // The prototype order n = 2*Ns must be an int as well.
  if (Ns < 1 || Ns > INT_MAX / 2 || ifilt < 1 || ifilt > 3 || iband < 1 || iband > 4) return;

  ierror = 7;
  const float fa = (iband == 1 || iband == 4) ? f1 : f2;
  const float fb = (iband == 4) ? f4 : f3;
  const bool cheby = ifilt != 3;
  if (iband <= 2) {
    if (cheby) {
      if (!(0.0f < f1 && f1 < f2 && f2 < 0.5f)) return;
    } else {
      if (!(0.0f < fa && fa < 0.5f)) return;
    }
  } else {
    if (cheby) {
      if (!(0.0f < f1 && f1 < f2 && f2 < f3 && f3 < f4 && f4 < 0.5f)) return;
    } else {
      if (!(0.0f < fa && fa < fb && fb < 0.5f)) return;
    }
  }
  if (cheby && !(dB > 3.0f)) return;

  const int n = 2 * Ns;
  float ws = 0.0f, A = 0.0f, eps = 0.0f;
  if (cheby) {
    ws = selectivity(iband, f1, f2, f3, f4);
    A = std::pow(10.0f, dB / 20.0f);
    if (ifilt == 1) {
      // eps places the prototype at exactly 1/sqrt(1 + A^2) at ws.
      const float x = static_cast<float>(n) * std::log(ws + std::sqrt(ws * ws - 1.0f));
      eps = A / ((std::exp(x) + std::exp(-x)) / 2.0f);
    }
  }

  // Working analog section and work matrix: sections of order up to 4.
  constexpr int Lw = 4;
  float c[Lw + 1], d[Lw + 1], w[(Lw + 1) * (Lw + 1)];
  // Section arrays taller than the working section get their extra rows zeroed.
  const int Lx = Ls < Lw ? Ls : Lw;
  const int order = iband <= 2 ? 2 : 4;

  for (int k = 1; k <= Ns; ++k) {
    int e = 0;
    if (ifilt == 1) qvchb1(n, k, Lw, eps, c, d, e);
    else if (ifilt == 2) qvchb2(n, k, Lw, ws, A, c, d, e);
    else qvbutt(n, k, Lw, c, d, e);
    if (e != 0) {
      ierror = e + 10 * ifilt;
      return;
    }

    // Columns too short for the section would hold a truncated section: refuse them.
    if (Ls < order) {
      ierror = 3;
      return;
    }
    float* bk = b + static_cast<long>(Ls + 1) * (k - 1);
    float* ak = a + static_cast<long>(Ls) * (k - 1);
    qvxfrm(c, d, Lx, iband, fa, fb, bk, ak, w, ierror);
    if (ierror != 0) return;
    for (int r = Lx + 1; r <= Ls; ++r) {
      bk[r] = 0.0f;
      ak[r - 1] = 0.0f;
    }
  }
}
