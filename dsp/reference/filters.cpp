// The defined order of the direct-form, cascade, parallel and lattice filters: 32-bit
// arithmetic one operation at a time, sample by sample, with the 1e10 stop and the output
// and state it leaves.
#include "reference/reference.hpp"

#include <cmath>

namespace qv::reference {

namespace {

constexpr float kLimit = 1.0e10f;  // an output beyond this magnitude stops the filter

// An output stops the filter when its magnitude is beyond the limit or it is not a number
// (products that overflow with opposite signs sum to NaN, which no comparison finds large).
bool beyond_limit(float v) noexcept { return !(std::fabs(v) <= kLimit); }

// Section (bs, as) of order Ls over in(0..N-1), sample by sample: px(0) = in(k), the
// output v = b(0)*in(k) + sum over j of (b(j)px(j) - a(j)py(j)), each step a 32-bit real,
// then the state advanced and out(k, v) called. Returns the index of the first output
// beyond 1e10 (its value in v, px(0) holding its input, the rest of the state and out
// untouched for it), or -1.
template <class Out>
int section_pass(const float* bs, const float* as, int Ls, const float* in, int N, float* pxs,
                 float* pys, float& v, Out out) noexcept {
  for (int k = 0; k < N; ++k) {
    pxs[0] = in[k];
    v = bs[0] * in[k];
    for (int j = 1; j <= Ls; ++j) v = v + (bs[j] * pxs[j] - as[j - 1] * pys[j - 1]);
    if (beyond_limit(v)) return k;
    if (Ls >= 1) {
      for (int j = Ls; j >= 2; --j) {
        pxs[j] = pxs[j - 1];
        pys[j - 1] = pys[j - 2];
      }
      pxs[1] = pxs[0];
      pys[0] = v;
    }
    out(k, v);
  }
  return -1;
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
    if (beyond_limit(x[k])) return;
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
    if (beyond_limit(s)) return;
    if (nb >= 0) px[0] = x[k];
    for (int j = nb; j >= 1; --j) px[j] = px[j - 1];
    for (int j = na; j >= 2; --j) py[j - 1] = py[j - 2];
    if (na >= 1) py[0] = s;
    y[k] = s;
  }
  ierror = 0;
}

// Section s over the whole record, then section s+1; a stop in section s reports s+1,
// its output left in x.
void qvcflt(const float* b, const float* a, int Ls, int Ns, float* x, int N, float* px, float* py,
            int& ierror) noexcept {
  ierror = 0;
  if (Ls < 0) return;
  for (int s = 0; s < Ns; ++s) {
    float v = 0.0f;
    const int k = section_pass(b + (Ls + 1) * s, a + Ls * s, Ls, x, N, px + (Ls + 1) * s,
                               py + Ls * s, v, [x](int i, float vi) { x[i] = vi; });
    if (k >= 0) {
      x[k] = v;
      ierror = s + 1;
      return;
    }
  }
}

// y zeroed, then section s over the whole record added into y, then section s+1; a stop
// in section s reports s+1 and adds nothing for its sample.
void qvpflt(const float* b, const float* a, int Ls, int Ns, const float* x, int N, float* y,
            float* px, float* py, int& ierror) noexcept {
  ierror = 0;
  for (int n = 0; n < N; ++n) y[n] = 0.0f;
  if (Ls < 0) return;
  for (int s = 0; s < Ns; ++s) {
    float v = 0.0f;
    if (section_pass(b + (Ls + 1) * s, a + Ls * s, Ls, x, N, px + (Ls + 1) * s, py + Ls * s, v,
                     [y](int i, float vi) { y[i] = y[i] + vi; }) >= 0) {
      ierror = s + 1;
      return;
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
    if (beyond_limit(y)) return;
  }
  ierror = 0;
}

}  // namespace qv::reference
