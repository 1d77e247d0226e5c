// Kernels shared by the section filters qvcflt (cascade) and qvpflt (parallel bank).
//
// Every section computes v = b(0)x; v = v + (b(j)px(j) - a(j)py(j)) for j = 1..Ls, each step
// a 32-bit real, with its own state columns. A section's recursion is latency-bound, so the
// fast kernels run up to four sections sample by sample with their coefficients and state in
// registers: the same arithmetic per section and sample, so the same bits, with the
// sections' dependency chains overlapping.
#pragma once

#include <cfloat>
#include <cmath>

#include "filter_fast.hpp"

namespace qv::detail::inline QV_DETAIL_COPY {

constexpr int kMaxFastOrder = 4;  // section orders Ls with register kernels
constexpr int kMaxGroup = 4;      // sections run sample by sample together

// One section's coefficients and state (px(1..L), py(1..L)) held in locals.
template <int L>
struct SectionRegs {
  float b[L + 1];
  float a[L];
  float p[L];  // p[j-1] = px(j)
  float q[L];  // q[j-1] = py(j)

  QV_AI void load(const float* bs, const float* as, const float* pxs,
                                   const float* pys) noexcept {
    #pragma GCC unroll 16
    for (int j = 0; j <= L; ++j) b[j] = bs[j];
    #pragma GCC unroll 16
    for (int j = 0; j < L; ++j) {
      a[j] = as[j];
      p[j] = pxs[j + 1];
      q[j] = pys[j];
    }
  }
  QV_AI void store(float* pxs, float* pys) const noexcept {
    #pragma GCC unroll 16
    for (int j = 0; j < L; ++j) {
      pxs[j + 1] = p[j];
      pys[j] = q[j];
    }
  }
  // The section's output for input u, state not yet advanced.
  QV_AI float output(float u) const noexcept {
    float v = b[0] * u;
    #pragma GCC unroll 16
    for (int j = 1; j <= L; ++j) v = v + (b[j] * p[j - 1] - a[j - 1] * q[j - 1]);
    return v;
  }
  QV_AI void advance(float u, float v) noexcept {
    #pragma GCC unroll 16
    for (int j = L - 1; j >= 1; --j) {
      p[j] = p[j - 1];
      q[j] = q[j - 1];
    }
    p[0] = u;
    q[0] = v;
  }
};

// One section of order L over the whole record, in place (the defined order).
// Returns the index of the first output beyond 1e10, or -1; on a stop x(k) holds that output,
// px(0) its input and the rest of the state is as it stood after sample k-1.
template <int L>
inline int section_in_place(const float* bs, const float* as, float* x, int N, float* pxs,
                            float* pys) noexcept {
  SectionRegs<L> r;
  r.load(bs, as, pxs, pys);
  for (int k = 0; k < N; ++k) {
    const float u = x[k];
    const float v = r.output(u);
    if (beyond_limit(v)) {
      pxs[0] = u;
      x[k] = v;
      r.store(pxs, pys);
      return k;
    }
    r.advance(u, v);
    x[k] = v;
  }
  if (N > 0) pxs[0] = r.p[0];
  r.store(pxs, pys);
  return -1;
}

// One section of order L over the whole record, adding its outputs to y (the defined
// order of the parallel bank). Returns the index of the first output beyond 1e10, or -1; on a
// stop y(k) is not updated, px(0) holds the stopping input and the rest of the state is as it
// stood after sample k-1.
template <int L>
inline int section_add(const float* bs, const float* as, const float* x, float* y, int N,
                       float* pxs, float* pys) noexcept {
  SectionRegs<L> r;
  r.load(bs, as, pxs, pys);
  for (int k = 0; k < N; ++k) {
    const float u = x[k];
    const float v = r.output(u);
    if (beyond_limit(v)) {
      pxs[0] = u;
      r.store(pxs, pys);
      return k;
    }
    r.advance(u, v);
    y[k] = y[k] + v;
  }
  if (N > 0) pxs[0] = r.p[0];
  r.store(pxs, pys);
  return -1;
}

// G consecutive sections of a cascade, sample by sample, in place. The caller has ruled out
// any output beyond 1e10, so there is no stop to honour.
template <int L, int G>
inline void cascade_group(const float* b, const float* a, float* x, int N, float* px,
                          float* py) noexcept {
  constexpr int rb = L + 1;
  SectionRegs<L> r[G];
  #pragma GCC unroll 16
  for (int g = 0; g < G; ++g) r[g].load(b + rb * g, a + L * g, px + rb * g, py + L * g);
  for (int k = 0; k < N; ++k) {
    float u = x[k];
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
      const float v = r[g].output(u);
      r[g].advance(u, v);
      u = v;
    }
    x[k] = u;
  }
  #pragma GCC unroll 16
  for (int g = 0; g < G; ++g) {
    if (N > 0) px[rb * g] = r[g].p[0];
    r[g].store(px + rb * g, py + L * g);
  }
}

// G consecutive sections of a parallel bank, sample by sample: y(k) = y(k) + v1 + v2 + ...
// in section order (first = true: y(k) starts from 0). Returns true when some output
// exceeded 1e10; the caller then discards the results and redoes the bank in order.
template <int L, int G>
inline bool parallel_group(const float* b, const float* a, const float* x, float* y, int N,
                           float* px, float* py, bool first) noexcept {
  constexpr int rb = L + 1;
  SectionRegs<L> r[G];
  #pragma GCC unroll 16
  for (int g = 0; g < G; ++g) r[g].load(b + rb * g, a + L * g, px + rb * g, py + L * g);
  bool over = false;
  for (int k = 0; k < N; ++k) {
    const float u = x[k];
    float s = first ? 0.0f : y[k];
    #pragma GCC unroll 16
    for (int g = 0; g < G; ++g) {
      const float v = r[g].output(u);
      over |= beyond_limit(v);
      r[g].advance(u, v);
      s = s + v;
    }
    y[k] = s;
  }
  #pragma GCC unroll 16
  for (int g = 0; g < G; ++g) {
    if (N > 0) px[rb * g] = r[g].p[0];
    r[g].store(px + rb * g, py + L * g);
  }
  return over;
}

// ---------------------------------------------------------------------------------------------
// Proof that a cascade cannot reach the 1e10 stop, so that its sections may run interleaved.
//
// For one section with float coefficients, the computed outputs v satisfy exactly
//   v(k) + sum_j a(j) v(k-j) = sum_j b(j) x(k-j) + e(k),
//   |e(k)| <= g (sum_j |b(j)||x(k-j)| + sum_j |a(j)||v(k-j)|) + E0,
// with g = (L+2)u/(1-(L+2)u), u = 2^-24 (each term passes through at most L+2 roundings) and
// E0 covering underflow in the 2L+1 products. Treating the initial past outputs as L extra
// inputs, v = h * w with h the impulse response of 1/A(z), so with H >= ||h||_1,
// X >= |inputs| (record and px), P = max|py|:
//   sup|v| <= max(H (1 + |a|_1) P, H ((1+g)|b|_1 X + E0) / (1 - H g |a|_1)).
// That bound is the next section's X. The cascade is cleared when every section's bound stays
// below 1e9 (a tenfold margin over the limit for the double arithmetic of the bound itself).

// Largest |x(k)|, or +infinity when the record holds an infinity or a NaN.
inline float record_max_abs(const float* x, int N) noexcept {
  fv4 m = {0.0f, 0.0f, 0.0f, 0.0f};
  const fv4 big = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
  const fv4 inf = {INFINITY, INFINITY, INFINITY, INFINITY};
  int k = 0;
  for (; k + 4 <= N; k += 4) {
    fv4 v;
    std::memcpy(&v, x + k, sizeof v);
    v = v < 0.0f ? -v : v;
    v = v <= big ? v : inf;  // a NaN fails the test and counts as infinite
    m = v > m ? v : m;
  }
  float r = std::fmax(std::fmax(m[0], m[1]), std::fmax(m[2], m[3]));
  for (; k < N; ++k) {
    const float t = std::fabs(x[k]);
    if (!(t <= FLT_MAX)) return INFINITY;
    if (t > r) r = t;
  }
  return r;
}

// Upper bound of sum_n |h(n)| for 1/(1 + a(1)z^-1 + ... + a(L)z^-L), or +infinity when A(z)
// is not shown stable or the sum does not settle within mmax terms.
inline double impulse_l1_bound(const float* a, int L, int mmax) noexcept {
  double c[kMaxFastOrder + 1];
  c[0] = 1.0;
  double asum = 0.0;
  for (int j = 1; j <= L; ++j) {
    c[j] = a[j - 1];
    asum += std::fabs(c[j]);
  }
  if (!std::isfinite(asum)) return INFINITY;
  // Step-down (Schur-Cohn) test: all reflection coefficients inside the unit circle.
  for (int i = L; i >= 1; --i) {
    const double k = c[i];
    if (!(std::fabs(k) < 1.0 - 1e-9)) return INFINITY;
    const double d = 1.0 - k * k;
    double t[kMaxFastOrder + 1];
    for (int j = 1; j < i; ++j) t[j] = (c[j] - k * c[i - j]) / d;
    for (int j = 1; j < i; ++j) c[j] = t[j];
  }
  // Sum |h(n)| until the remaining tail is provably small: the tail from n = M on is the free
  // response to the state (h(M-1) .. h(M-L)), at most ||h||_1 * L (1 + |a|_1) * max|state|.
  const double cf = L * (1.0 + asum);
  double g[kMaxFastOrder] = {1.0, 0.0, 0.0, 0.0};  // g[j] = h(n-1-j)
  double S = 1.0;
  for (int n = 1; n <= mmax; ++n) {
    double h = 0.0;
    for (int j = 0; j < L; ++j) h -= static_cast<double>(a[j]) * g[j];
    for (int j = L - 1; j >= 1; --j) g[j] = g[j - 1];
    g[0] = h;
    S += std::fabs(h);
    if ((n & 15) == 0) {
      double sigma = 0.0;
      for (int j = 0; j < L; ++j) sigma = std::fmax(sigma, std::fabs(g[j]));
      if (cf * sigma <= 0.25) return S / (1.0 - cf * sigma) * (1.0 + 1e-6);
    }
  }
  return INFINITY;
}

// True when no section of the cascade (1 <= Ls <= kMaxFastOrder) can produce an output
// beyond 1e10 on this record and state.
inline bool cascade_within_limit(const float* b, const float* a, int Ls, int Ns, const float* x,
                                 int N, const float* px, const float* py, int mmax) noexcept {
  const int L = Ls;
  const double u = std::ldexp(1.0, -24);
  const double gam = (L + 2) * u / (1.0 - (L + 2) * u);
  const double e0 = (2 * L + 1) * 1e-45;
  double X = record_max_abs(x, N);
  for (int s = 0; s < Ns; ++s) {
    const float* bs = b + (L + 1) * s;
    const float* as = a + L * s;
    const float* pxs = px + (L + 1) * s;
    const float* pys = py + L * s;
    double bsum = 0.0, asum = 0.0, P = 0.0;
    for (int j = 0; j <= L; ++j) bsum += std::fabs(static_cast<double>(bs[j]));
    for (int j = 1; j <= L; ++j) {
      asum += std::fabs(static_cast<double>(as[j - 1]));
      X = std::fmax(X, std::fabs(static_cast<double>(pxs[j])));
      P = std::fmax(P, std::fabs(static_cast<double>(pys[j - 1])));
    }
    if (!(std::isfinite(X) && std::isfinite(bsum) && std::isfinite(P))) return false;
    const double H = impulse_l1_bound(as, L, mmax);
    const double rho = H * gam * asum;
    if (!(rho <= 0.5)) return false;
    const double V = std::fmax(H * (1.0 + asum) * P, H * ((1.0 + gam) * bsum * X + e0) / (1.0 - rho));
    if (!(V <= 1.0e9)) return false;
    X = V * (1.0 + 1e-6);
  }
  return true;
}

}  // namespace qv::detail
