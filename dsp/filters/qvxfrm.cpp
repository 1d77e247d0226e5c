// qvxfrm: one analog prototype section (passband edge 1 rad/s) to one digital section of the
// requested band type: frequency transformation with prewarped edges, then qvbiln.
#include <qvdsp/qv.hpp>

#include <cmath>

#include "detail/iir_section.hpp"
#include "detail/pi.hpp"

void qvxfrm(float* c, float* d, int Ls, int iband, float fa, float fb, float* bk, float* ak,
            float* w, int& ierror) noexcept {
  using qv::detail::int_power;

  ierror = 0;
  if (iband < 1 || iband > 4) ierror = 4;
  // Written as negated acceptances so that a NaN edge is refused too.
  if (!(fa > 0.0f && fa <= 0.5f)) ierror = 5;
  if (iband >= 3 && !(fa < fb)) ierror = 5;
  if (iband >= 3 && !(fb <= 0.5f)) ierror = 5;
  if (ierror != 0) return;

  const int m = qv::detail::analog_order(c, d, Ls);
  if (m < 0) {
    ierror = 1;
    return;
  }

  // Prewarped edges, matched to the bilinear transform without a 2/T factor.
  const float pi = qv::detail::pi_f();
  const float wa = std::tan(pi * fa);
  const bool bandform = iband >= 3;
  const int M = bandform ? 2 * m : m;
  float B = 0.0f, w02 = 0.0f;
  if (bandform) {
    const float wb = std::tan(pi * fb);
    B = wb - wa;
    w02 = wa * wb;
  }
  if (Ls < M) {
    ierror = 3;
    return;
  }

  // Highpass and bandstop: s -> 1/s, i.e. reverse both polynomials over 0..m.
  if (iband == 2 || iband == 4) {
    for (int i = 0; i < m - i; ++i) {
      const float tc = c[i];
      c[i] = c[m - i];
      c[m - i] = tc;
      const float td = d[i];
      d[i] = d[m - i];
      d[m - i] = td;
    }
  }

  if (!bandform) {
    // s -> s/wa moves the edge from 1 to wa.
    for (int i = 0; i <= m; ++i) {
      const float p = int_power(wa, i);
      c[i] = c[i] / p;
      d[i] = d[i] / p;
    }
  } else if (m > 0) {
    // s -> (s^2 + W0^2)/(B s), multiplied through by (B s)^m; two work columns, rows 0..M.
    // A constant section (m = 0) is left as it is: with Ls = 0 the work matrix has one
    // element and no room for a second column.
    const int ld = Ls + 1;
    float* wc = w;
    float* wd = w + ld;
    for (int r = 0; r <= M; ++r) wc[r] = wd[r] = 0.0f;
    for (int i = 0; i <= m; ++i) {
      const float bp = int_power(B, m - i);
      for (int j = 0; j <= i; ++j) {
        const float binom = qvperm(i, i) / (qvperm(j, j) * qvperm(i - j, i - j));
        const float wp = int_power(w02, j);
        const int row = m + i - 2 * j;
        wc[row] += c[i] * bp * binom * wp;
        wd[row] += d[i] * bp * binom * wp;
      }
    }
    for (int r = 0; r <= M; ++r) {
      c[r] = wc[r];
      d[r] = wd[r];
    }
  }

  qvbiln(c, d, Ls, bk, ak, w, ierror);
}
