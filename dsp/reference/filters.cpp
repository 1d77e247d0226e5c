// The defined order of the direct-form, cascade, parallel and lattice filters: 32-bit
// arithmetic one operation at a time, sample by sample, with the 1e10 stop and the output
// and state it leaves.
#include "reference/reference.hpp"

#include <cmath>

namespace qv::reference {

namespace {

constexpr float kLimit = 1.0e10f;  // an output beyond this magnitude stops the filter

// One section's output for input u with its state, not yet advanced.
float section_out(const float* bs, const float* as, int Ls, float u, const float* pxs,
                  const float* pys) noexcept {
  float v = bs[0] * u;
  for (int j = 1; j <= Ls; ++j) v = v + (bs[j] * pxs[j] - as[j - 1] * pys[j - 1]);
  return v;
}

// The section's state advanced past output v (px(0) already holds the input).
void section_shift(int Ls, float* pxs, float* pys, float v) noexcept {
  if (Ls < 1) return;
  for (int j = Ls; j >= 2; --j) {
    pxs[j] = pxs[j - 1];
    pys[j - 1] = pys[j - 2];
  }
  pxs[1] = pxs[0];
  pys[0] = v;
}

}  // namespace

void qvfilt(const float* b, const float* a, int nb, int na, float* x, int N, float* px, float* py,
            int& ierror) noexcept {
  ierror = 1;
  for (int k = 0; k < N; ++k) {
    if (nb >= 0) px[0] = x[k];
    x[k] = 0.0f;
    for (int j = 0; j <= nb; ++j) x[k] = x[k] + b[j] * px[j];
    for (int j = 1; j <= na; ++j) x[k] = x[k] - a[j - 1] * py[j - 1];
    if (std::fabs(x[k]) > kLimit) return;
    for (int j = nb; j >= 1; --j) px[j] = px[j - 1];
    for (int j = na; j >= 2; --j) py[j - 1] = py[j - 2];
    if (na >= 1) py[0] = x[k];
  }
  ierror = 0;
}

void qvfltr(const float* b, const float* a, int nb, int na, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept {
  ierror = 1;
  for (int k = 0; k < N; ++k) {
    float s = 0.0f;
    if (nb >= 0) s = s + b[0] * x[k];
    for (int j = 1; j <= nb; ++j) s = s + b[j] * px[j];
    for (int j = 1; j <= na; ++j) s = s - a[j - 1] * py[j - 1];
    if (std::fabs(s) > kLimit) return;
    if (nb >= 0) px[0] = x[k];
    for (int j = nb; j >= 1; --j) px[j] = px[j - 1];
    for (int j = na; j >= 2; --j) py[j - 1] = py[j - 2];
    if (na >= 1) py[0] = s;
    y[k] = s;
  }
  ierror = 0;
}

// Section s over the whole record, then section s+1; a stop in section s reports s+1.
void qvcflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px, float* py,
            int& ierror) noexcept {
  ierror = 0;
  if (Ls < 0) return;
  for (int s = 0; s < Ns; ++s) {
    const float* bs = b + (Ls + 1) * s;
    const float* as = a + Ls * s;
    float* pxs = px + (Ls + 1) * s;
    float* pys = py + Ls * s;
    for (int k = 0; k < N; ++k) {
      pxs[0] = x[k];
      x[k] = section_out(bs, as, Ls, x[k], pxs, pys);
      if (std::fabs(x[k]) > kLimit) {
        ierror = s + 1;
        return;
      }
      section_shift(Ls, pxs, pys, x[k]);
    }
  }
}

// y zeroed, then section s over the whole record added into y, then section s+1.
void qvpflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept {
  ierror = 0;
  for (int n = 0; n < N; ++n) y[n] = 0.0f;
  if (Ls < 0) return;
  for (int s = 0; s < Ns; ++s) {
    const float* bs = b + (Ls + 1) * s;
    const float* as = a + Ls * s;
    float* pxs = px + (Ls + 1) * s;
    float* pys = py + Ls * s;
    for (int n = 0; n < N; ++n) {
      pxs[0] = x[n];
      const float v = section_out(bs, as, Ls, x[n], pxs, pys);
      if (std::fabs(v) > kLimit) {
        ierror = s + 1;
        return;
      }
      section_shift(Ls, pxs, pys, v);
      y[n] = y[n] + v;
    }
  }
}

void qvlatf(const float* k, const float* c, int L, float* x, int N, float* bs,
            int& ierror) noexcept {
  ierror = 0;
  if (L < 0) return;  // bs(0..L) would be empty: no filter
  ierror = 1;
  for (int n = 0; n < N; ++n) {
    float f = x[n];
    // Stage i reads bs(i-1) from the previous sample before stage i-1 overwrites it.
    for (int i = L; i >= 1; --i) {
      f = f - k[i - 1] * bs[i - 1];
      bs[i] = bs[i - 1] + k[i - 1] * f;
    }
    bs[0] = f;
    float y = 0.0f;
    for (int j = 0; j <= L; ++j) y = y + c[j] * bs[j];
    x[n] = y;
    if (std::fabs(y) > kLimit) return;
  }
  ierror = 0;
}

}  // namespace qv::reference
