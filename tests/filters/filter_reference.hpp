// The direct-form, cascade and parallel filters written out in 32-bit arithmetic, one
// operation at a time in the order the routines define, including where the 1e10 stop
// leaves the output and the state. The library must agree with these bit for bit: a faster
// version that reorders a sum or advances the state differently on the stop fails.
#pragma once

#include <cmath>

namespace qvtest::straight {

constexpr float kLimit = 1.0e10f;


int filt(const float* b, const float* a, int nb, int na, float* x, int N, float* px, float* py) {
  for (int k = 0; k < N; ++k) {
    if (nb >= 0) px[0] = x[k];
    x[k] = 0.0f;
    for (int j = 0; j <= nb; ++j) x[k] = x[k] + b[j] * px[j];
    for (int j = 1; j <= na; ++j) x[k] = x[k] - a[j - 1] * py[j - 1];
    if (std::fabs(x[k]) > kLimit) return 1;
    for (int j = nb; j >= 1; --j) px[j] = px[j - 1];
    for (int j = na; j >= 2; --j) py[j - 1] = py[j - 2];
    if (na >= 1) py[0] = x[k];
  }
  return 0;
}

int fltr(const float* b, const float* a, int nb, int na, const float* x, int N, float* y,
         float* px, float* py) {
  for (int k = 0; k < N; ++k) {
    float s = 0.0f;
    if (nb >= 0) s = s + b[0] * x[k];
    for (int j = 1; j <= nb; ++j) s = s + b[j] * px[j];
    for (int j = 1; j <= na; ++j) s = s - a[j - 1] * py[j - 1];
    if (std::fabs(s) > kLimit) return 1;
    if (nb >= 0) px[0] = x[k];
    for (int j = nb; j >= 1; --j) px[j] = px[j - 1];
    for (int j = na; j >= 2; --j) py[j - 1] = py[j - 2];
    if (na >= 1) py[0] = s;
    y[k] = s;
  }
  return 0;
}

// One section's output for input u with its state, not yet advanced.
float section_out(const float* bs, const float* as, int Ls, float u, const float* pxs,
                  const float* pys) {
  float v = bs[0] * u;
  for (int j = 1; j <= Ls; ++j) v = v + (bs[j] * pxs[j] - as[j - 1] * pys[j - 1]);
  return v;
}

void section_shift(int Ls, float* pxs, float* pys, float v) {
  if (Ls < 1) return;
  for (int j = Ls; j >= 2; --j) {
    pxs[j] = pxs[j - 1];
    pys[j - 1] = pys[j - 2];
  }
  pxs[1] = pxs[0];
  pys[0] = v;
}

int cflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px, float* py) {
  if (Ls < 0) return 0;
  for (int s = 0; s < Ns; ++s) {
    const float* bs = b + (Ls + 1) * s;
    const float* as = a + Ls * s;
    float* pxs = px + (Ls + 1) * s;
    float* pys = py + Ls * s;
    for (int k = 0; k < N; ++k) {
      pxs[0] = x[k];
      x[k] = section_out(bs, as, Ls, x[k], pxs, pys);
      if (std::fabs(x[k]) > kLimit) return s + 1;
      section_shift(Ls, pxs, pys, x[k]);
    }
  }
  return 0;
}

int pflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
         float* px, float* py) {
  for (int n = 0; n < N; ++n) y[n] = 0.0f;
  if (Ls < 0) return 0;
  for (int s = 0; s < Ns; ++s) {
    const float* bs = b + (Ls + 1) * s;
    const float* as = a + Ls * s;
    float* pxs = px + (Ls + 1) * s;
    float* pys = py + Ls * s;
    for (int n = 0; n < N; ++n) {
      pxs[0] = x[n];
      const float v = section_out(bs, as, Ls, x[n], pxs, pys);
      if (std::fabs(v) > kLimit) return s + 1;
      section_shift(Ls, pxs, pys, v);
      y[n] = y[n] + v;
    }
  }
  return 0;
}

}  // namespace qvtest::straight
