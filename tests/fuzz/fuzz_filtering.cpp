// Fuzz target: filtering (direct, cascade, parallel, lattice), step responses and the
// adaptive filter, with state arrays of exactly the documented extent. Codes are checked
// against the documented sets, qvnlms's argument tests exactly; a success from finite
// arguments must leave finite outputs (the filters stop with an error beyond 1e10).
#include <qvdsp/qv.hpp>

#include "fuzz_support.hpp"

namespace {

using fuzz::check;
using fuzz::Guarded;
using fuzz::Input;
using fuzz::Values;

bool finite_args(Values m) { return m != Values::kAny; }

// Every output of a success is finite and at most limit: 1e10 (the parallel bank: one 1e10 per
// section in the sum).
bool outputs_ok(const Guarded<float>& y, double limit = 1.0e10) {
  for (std::size_t i = 0; i < y.size(); ++i)
    if (!(std::fabs(y[i]) <= limit)) return false;
  return true;
}

void direct(Input& in) {
  const Values m = in.mode();
  const bool separate = in.byte() & 1;
  const int nb = in.size(-2, 10), na = in.size(-2, 10), N = in.size(-2, 300);
  const long long eb = fuzz::extent(nb), ea = na >= 1 ? fuzz::extent(na - 1LL) : 0;
  const long long ex = fuzz::extent(N - 1LL);
  if (eb < 0 || ea < 0 || ex < 0) return;
  Guarded<float> b(eb), a(ea), x(ex), y(ex), px(eb), py(ea);
  b.fill(in, m);
  a.fill(in, m);
  x.fill(in, m);
  int e = -1;
  if (separate) qvfltr(b.data(), a.data(), nb, na, x.data(), N, y.data(), px.data(), py.data(), e);
  else qvfilt(b.data(), a.data(), nb, na, x.data(), N, px.data(), py.data(), e);
  check(e == 0 || e == 1, "qvfilt/qvfltr", "undocumented error code");
  if (e == 0 && finite_args(m)) check(outputs_ok(separate ? y : x), "qvfilt/qvfltr", "non-finite output reported as success");
}

void sections(Input& in) {
  const Values m = in.mode();
  const bool parallel = in.byte() & 1;
  const int Ls = in.size(-2, 6), Ns = in.size(-2, 6), N = in.size(-2, 200);
  const long long ex = fuzz::extent(N - 1LL);
  const long long eb = Ls >= 0 && Ns >= 1 ? (static_cast<long long>(Ls) + 1) * Ns : 0;
  const long long ea = Ls >= 0 && Ns >= 1 ? static_cast<long long>(Ls) * Ns : 0;
  if (ex < 0 || eb > fuzz::kMaxExtent || ea > fuzz::kMaxExtent) return;
  Guarded<float> b(eb), a(ea), x(ex), y(ex), px(eb), py(ea);
  b.fill(in, m);
  a.fill(in, m);
  x.fill(in, m);
  int e = -1;
  if (parallel) qvpflt(b.data(), a.data(), Ls, Ns, x.data(), N, y.data(), px.data(), py.data(), e);
  else qvcflt(b.data(), a.data(), Ls, Ns, x.data(), N, px.data(), py.data(), e);
  check(e >= 0 && e <= (Ns > 0 ? Ns : 0), "qvcflt/qvpflt", "error code is not a section number");
  // The cascade with no sections (Ls < 0 or Ns <= 0) leaves the record as it was.
  const bool ran = parallel || (Ls >= 0 && Ns >= 1);
  if (e == 0 && finite_args(m) && ran) check(parallel ? outputs_ok(y, 1.0e10 * (Ns > 1 ? Ns : 1) * 1.0001) : outputs_ok(x), "qvcflt/qvpflt", "non-finite output reported as success");
}

void response(Input& in) {
  const Values m = in.mode();
  const int Lx = in.size(-2, 20), N = in.size(-2, 300), nb = in.size(-2, 8), na = in.size(-2, 8);
  const long long exx = fuzz::extent(Lx), ey = fuzz::extent(N), eb = fuzz::extent(nb);
  const long long ea = na >= 1 ? fuzz::extent(na - 1LL) : 0;
  if (exx < 0 || ey < 0 || eb < 0 || ea < 0) return;
  Guarded<float> x(exx), y(ey), b(eb), a(ea);
  x.fill(in, m);
  b.fill(in, m);
  a.fill(in, m);
  qvresp(x.data(), y.data(), Lx, N, b.data(), a.data(), nb, na);
}

void lattice(Input& in) {
  const Values m = in.mode();
  const int L = in.size(-2, 12);
  const long long e1 = fuzz::extent(L), ek = L >= 1 ? fuzz::extent(L - 1LL) : 0;
  if (e1 < 0 || ek < 0) return;
  int e = -1;
  if (in.byte() & 1) {
    const int N = in.size(-2, 300);
    const long long ex = fuzz::extent(N - 1LL);
    if (ex < 0) return;
    Guarded<float> k(ek), c(e1), x(ex), bs(e1);
    k.fill(in, m);
    c.fill(in, m);
    x.fill(in, m);
    qvlatf(k.data(), c.data(), L, x.data(), N, bs.data(), e);
    check(e == 0 || e == 1, "qvlatf", "undocumented error code");
    if (e == 0 && finite_args(m) && L >= 0) check(outputs_ok(x), "qvlatf", "non-finite output reported as success");
  } else {
    const long long ew = L >= 0 ? 3 * (static_cast<long long>(L) + 1) : 0;
    Guarded<float> b(e1), a(ek), k(ek), c(e1), W(ew);
    b.fill(in, m);
    a.fill(in, m);
    qvlatc(b.data(), a.data(), L, k.data(), c.data(), W.data(), e);
    check(e == 0 || e == 1, "qvlatc", "undocumented error code");
    if (e == 0 && m == Values::kModerate) check(k.finite(), "qvlatc", "non-finite coefficient reported as success");
  }
}

void nlms(Input& in) {
  const Values m = in.mode();
  const int N = in.size(-2, 400), L = in.size(-2, 8);
  const float mu = in.param(0.0f, 1.0f, m), alfa = in.param(0.0f, 1.0f, m);
  float sig = in.param(0.0f, 4.0f, m);
  int want = 0;
  if (L < 0) want = 1;
  if (!(mu > 0.0f && mu < 1.0f)) want = 2;
  if (!(sig > 0.0f)) want = 3;
  if (!(alfa >= 0.0f && alfa < 1.0f)) want = 4;
  const long long ex = fuzz::extent(N - 1LL), ew = fuzz::extent(L);
  if (ex < 0 || (ew < 0 && want == 0)) return;
  Guarded<float> x(ex), d(ex), b(ew < 0 ? 0 : ew), px(ew < 0 ? 0 : ew);
  x.fill(in, m);
  d.fill(in, m);
  b.fill(in, Values::kModerate);
  px.fill(in, Values::kModerate);
  if (in.byte() & 1)  // a silent stretch: zero input
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.0f;
  const auto x0 = x.snapshot();
  int e = -1;
  qvnlms(x.data(), N, d.data(), b.data(), L, mu, sig, alfa, px.data(), e);
  if (want != 0) {
    check(e == want, "qvnlms", "error code differs from the checks");
    check(x.unchanged(x0), "qvnlms", "record changed on an argument error");
    return;
  }
  check(e == 0 || e == 5, "qvnlms", "undocumented error code");
  if (e == 0 && finite_args(m)) {
    check(x.finite() && b.finite(), "qvnlms", "non-finite output or weight reported as success");
    check(sig > 0.0f && std::isfinite(sig), "qvnlms", "power estimate not a positive float");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static void (*const checks[])(Input&) = {direct, sections, response, lattice, nlms};
  return fuzz::run_one(data, size, checks);
}
