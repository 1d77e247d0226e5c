// Kernels shared by the section filters qvcflt (cascade) and qvpflt (parallel bank).
//
// Every section computes v = b(0)x; v = v + (b(j)px(j) - a(j)py(j)) for j = 1..Ls, each step
// a 32-bit real, with its own state columns. A section's recursion is latency-bound, so the
// fast kernels run up to four sections together with their coefficients and state in
// registers (the cascade as a wavefront over vector lanes, the bank sample by sample): the
// same arithmetic per section and sample, so the same bits, with the sections' dependency
// chains overlapping.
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

// Up to four consecutive sections of a cascade (G of them), in place, as a wavefront: vector
// lane G-1-g holds section g's coefficients and state (the last section in lane 0, whose
// output is stored as it stands), and at step t section g works on sample t-2g, its input
// being section g-1's output of step t-2 (section 0 reads x(t)). Each lane does its
// section's arithmetic in the defined order, so the bits are those of running the sections
// one after another. The sections' recursions overlap, and with the input taken two steps
// back the move between lanes is off the critical path: a step costs one section's
// recursion (a(1)*py(1), the subtraction and the Ls additions). Lanes G and up have zero
// coefficients and state and compute zeros. The caller has ruled out any output beyond 1e10,
// so there is no stop to honour; N >= 2(G-1).
template <int L, int G>
struct WaveState {
  fv4 B[L + 1], A[L], P[L], Q[L];  // P[j-1] = px(j), Q[j-1] = py(j), by lane

  // Section inputs of a step from the outputs v of two steps back: lane l takes lane l+1's
  // output, lane G-1 (section 0) the record's sample.
  static QV_AI fv4 inputs(fv4 v, float xt) noexcept {
    const fv4 in = {xt, 0.0f, 0.0f, 0.0f};
    if constexpr (G == 4) return __builtin_shufflevector(v, in, 1, 2, 3, 4);
    else if constexpr (G == 3) return __builtin_shufflevector(v, in, 1, 2, 4, 4);
    else if constexpr (G == 2) return __builtin_shufflevector(v, in, 1, 4, 4, 4);
    else return in;
  }

  // One step: each lane's section output for its input u, its state advanced (only in the
  // lanes set in on when Masked).
  template <bool Masked>
  QV_AI fv4 step(fv4 u, simd::v4i on) noexcept {
    fv4 w = B[0] * u;
    #pragma GCC unroll 16
    for (int j = 1; j <= L; ++j) w = w + (B[j] * P[j - 1] - A[j - 1] * Q[j - 1]);
    #pragma GCC unroll 16
    for (int j = L - 1; j >= 1; --j) {
      P[j] = Masked ? (on ? P[j - 1] : P[j]) : P[j - 1];
      Q[j] = Masked ? (on ? Q[j - 1] : Q[j]) : Q[j - 1];
    }
    P[0] = Masked ? (on ? u : P[0]) : u;
    Q[0] = Masked ? (on ? w : Q[0]) : w;
    return w;
  }

  static constexpr int lane(int g) noexcept { return G - 1 - g; }
};

template <int L, int G>
inline void cascade_wave(const float* b, const float* a, float* x, int N, float* px,
                         float* py) noexcept {
  using W = WaveState<L, G>;
  constexpr int D = 2 * (G - 1);  // the last section finishes sample k-D at step k
  // Lanes whose section g has 0 <= k-2g < N.
  auto active = [N](int k) {
    simd::v4i m = {0, 0, 0, 0};
    for (int g = 0; g < G; ++g) m[W::lane(g)] = k - 2 * g >= 0 && k - 2 * g < N ? -1 : 0;
    return m;
  };
  W st;
  float t[4];
  auto lanes = [&t](auto f) {
    for (int l = 0; l < 4; ++l) t[l] = 0.0f;
    for (int g = 0; g < G; ++g) t[W::lane(g)] = f(g);
    fv4 r;
    std::memcpy(&r, t, sizeof r);
    return r;
  };
  for (int j = 0; j <= L; ++j) st.B[j] = lanes([&](int g) { return b[(L + 1) * g + j]; });
  for (int j = 0; j < L; ++j) {
    st.A[j] = lanes([&](int g) { return a[L * g + j]; });
    st.P[j] = lanes([&](int g) { return px[(L + 1) * g + j + 1]; });
    st.Q[j] = lanes([&](int g) { return py[L * g + j]; });
  }
  fv4 v1 = {0.0f, 0.0f, 0.0f, 0.0f}, v2 = v1;  // outputs of the last step and the one before
  // Steps 0 .. D-1: sections that have not started keep their state.
  for (int k = 0; k < D; ++k) {
    const fv4 w = st.template step<true>(W::inputs(v2, x[k]), active(k));
    v2 = v1;
    v1 = w;
  }
  // Steps D .. N-1: every section busy.
  #pragma GCC unroll 2
  for (int k = D; k < N; ++k) {
    const fv4 w = st.template step<false>(W::inputs(v2, x[k]), simd::v4i{});
    x[k - D] = w[0];
    v2 = v1;
    v1 = w;
  }
  // Steps N .. N+D-1: sections that are done keep their state.
  for (int k = N; k < N + D; ++k) {
    const fv4 w = st.template step<true>(W::inputs(v2, 0.0f), active(k));
    x[k - D] = w[0];
    v2 = v1;
    v1 = w;
  }
  for (int g = 0; g < G; ++g) {
    const int l = W::lane(g);
    px[(L + 1) * g] = st.P[0][l];  // px(0): the last input, as px(1)
    for (int j = 0; j < L; ++j) {
      px[(L + 1) * g + j + 1] = st.P[j][l];
      py[L * g + j] = st.Q[j][l];
    }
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

// The larger of two magnitudes, NaN when either is NaN (std::fmax would return the other one,
// and a NaN state entry would then pass for a small one).
inline double max_or_nan(double m, double v) noexcept { return v > m || v != v ? v : m; }

// Largest |x(k)|, or +infinity when the record holds an infinity or a NaN. Four running
// maxima and four NaN flags of Lanes floats each, so that no step waits for the one before
// (one running maximum made the pass cost a tenth of the cascade it clears).
template <class V, class IV, int Lanes>
QV_AI float max_abs_kernel(const float* x, int N) noexcept {
  V m[4] = {}, bad[4] = {};
  IV mask;
  for (int l = 0; l < Lanes; ++l) mask[l] = 0x7fffffff;
  constexpr int W = 4 * Lanes;
  int k = 0;
  for (; k + W <= N; k += W) {
    #pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      V v;
      std::memcpy(&v, x + k + i * Lanes, sizeof v);
      v = (V)((IV)v & mask);
      m[i] = v > m[i] ? v : m[i];          // an infinity raises the maximum
      bad[i] = (V)((IV)bad[i] | (v != v));  // a NaN would pass the maximum by
    }
  }
  float r = 0.0f;
  bool nan = false;
  for (int i = 0; i < 4; ++i) {
    for (int l = 0; l < Lanes; ++l) {
      r = m[i][l] > r ? m[i][l] : r;
      nan = nan || ((IV)bad[i])[l] != 0;
    }
  }
  if (nan) return INFINITY;
  for (; k < N; ++k) {
    const float t = std::fabs(x[k]);
    if (!(t <= FLT_MAX)) return INFINITY;
    if (t > r) r = t;
  }
  return r;
}

inline float record_max_abs_base(const float* x, int N) noexcept {
  return max_abs_kernel<fv4, simd::v4i, 4>(x, N);
}

#if defined(QV_SIMD_WIDE)
QV_TARGET_WIDE inline float record_max_abs_wide(const float* x, int N) noexcept {
  return max_abs_kernel<fv8, simd::v8i, 8>(x, N);
}
#endif

inline float record_max_abs(const float* x, int N) noexcept {
#if defined(QV_SIMD_WIDE)
  if (simd::use_wide()) return record_max_abs_wide(x, N);
#endif
  return record_max_abs_base(x, N);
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
      for (int j = 0; j < L; ++j) sigma = max_or_nan(sigma, std::fabs(g[j]));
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
      X = max_or_nan(X, std::fabs(static_cast<double>(pxs[j])));
      P = max_or_nan(P, std::fabs(static_cast<double>(pys[j - 1])));
    }
    // A NaN or an infinity in the state (or the coefficients) makes the first output NaN or
    // infinite, which is a stop: the check must fail, and NaN fails it.
    if (!(std::isfinite(X) && std::isfinite(bsum) && std::isfinite(P))) return false;
    const double H = impulse_l1_bound(as, L, mmax);
    const double rho = H * gam * asum;
    if (!(rho <= 0.5)) return false;
    const double V = max_or_nan(H * (1.0 + asum) * P, H * ((1.0 + gam) * bsum * X + e0) / (1.0 - rho));
    if (!(V <= 1.0e9)) return false;
    X = V * (1.0 + 1e-6);
  }
  return true;
}

}  // namespace qv::detail
