// Fuzz target: filtering (direct, cascade, parallel, lattice), step responses and the
// adaptive filter, with state arrays of exactly the documented extent. The state is drawn
// apart from the arguments: mostly zero or moderate, but also NaN, infinities and values at
// the float maximum, so that the fast paths' bounds meet what a caller may carry in. Codes
// are checked against the documented sets, qvnlms's argument tests exactly. Whatever the
// arguments, a success over N >= 1 samples must leave finite outputs and a finite state (a
// non-finite state entry the first sample reads stops the filter there); a call with nothing
// to do leaves the state as it was.
#include <limits>

#include <qvdsp/qv.hpp>

#include "fuzz_support.hpp"

namespace {

using fuzz::check;
using fuzz::Guarded;
using fuzz::Input;
using fuzz::Values;

// Every output of a success is finite and at most limit: 1e10 (the parallel bank: one 1e10 per
// section in the sum).
bool outputs_ok(const Guarded<float>& y, double limit = 1.0e10) {
  for (std::size_t i = 0; i < y.size(); ++i)
    if (!(std::fabs(y[i]) <= limit)) return false;
  return true;
}

// One carried-state entry. Input that has run out gives 0, a filter at rest.
float state_value(Input& in) {
  const std::uint8_t sel = in.byte();
  const float inf = std::numeric_limits<float>::infinity();
  const float sign = sel & 0x80 ? -1.0f : 1.0f;
  switch (sel & 15) {
    case 0: case 1: case 2: case 3: case 4: return 0.0f;
    case 5: case 6: case 7: return in.real(Values::kModerate);
    case 8: return std::numeric_limits<float>::quiet_NaN() * sign;
    case 9: return sign * inf;
    case 10: return sign * FLT_MAX;
    case 11: {  // within a factor of two below the float maximum
      std::uint32_t bits = 0x7f000000u | (in.u32() & 0x007fffffu);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return sign * f;
    }
    case 12: return sign * 1.0e10f;
    case 13: return sign * FLT_TRUE_MIN;
    case 14: return in.real(Values::kWide);
    default: return in.real(Values::kAny);
  }
}

void fill_state(Guarded<float>& s, Input& in) {
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = state_value(in);
}

// After a call: a success over samples leaves every state entry finite; a call that did
// nothing leaves the state bits as they came in.
void check_state(const char* routine, int e, bool ran, const Guarded<float>& s,
                 const std::vector<unsigned char>& before) {
  if (!ran) check(s.unchanged(before), routine, "state changed by a call with nothing to do");
  else if (e == 0) check(s.finite(), routine, "non-finite state reported as success");
}

void direct(Input& in) {
  const Values m = in.mode();
  const std::uint8_t form = in.byte();
  const bool separate = form & 1;
  // Bit 1: a record of up to three blocks; bit 2: numerators past the stack window.
  const int nb = in.size(-2, form & 4 ? 2300 : 10), na = in.size(-2, 10);
  const int N = in.size(-2, form & 2 ? 2200 : 300);
  const long long eb = fuzz::extent(nb), ea = na >= 1 ? fuzz::extent(na - 1LL) : 0;
  const long long ex = fuzz::extent(N - 1LL);
  if (eb < 0 || ea < 0 || ex < 0) return;
  Guarded<float> b(eb), a(ea), x(ex), y(ex), px(eb), py(ea);
  b.fill(in, m);
  a.fill(in, m);
  x.fill(in, m);
  fill_state(px, in);
  fill_state(py, in);
  const auto px0 = px.snapshot(), py0 = py.snapshot();
  int e = -1;
  if (separate) qvfltr(b.data(), a.data(), nb, na, x.data(), N, y.data(), px.data(), py.data(), e);
  else qvfilt(b.data(), a.data(), nb, na, x.data(), N, px.data(), py.data(), e);
  check(e == 0 || e == 1, "qvfilt/qvfltr", "undocumented error code");
  if (e == 0) check(outputs_ok(separate ? y : x), "qvfilt/qvfltr", "non-finite output reported as success");
  check_state("qvfilt/qvfltr px", e, N >= 1, px, px0);
  check_state("qvfilt/qvfltr py", e, N >= 1, py, py0);
}

void sections(Input& in) {
  const Values m = in.mode();
  const std::uint8_t form = in.byte();
  const bool parallel = form & 1;
  const int Ls = in.size(-2, 6), Ns = in.size(-2, 6), N = in.size(-2, form & 2 ? 1200 : 200);
  const long long ex = fuzz::extent(N - 1LL);
  const long long eb = Ls >= 0 && Ns >= 1 ? (static_cast<long long>(Ls) + 1) * Ns : 0;
  const long long ea = Ls >= 0 && Ns >= 1 ? static_cast<long long>(Ls) * Ns : 0;
  if (ex < 0 || eb > fuzz::kMaxExtent || ea > fuzz::kMaxExtent) return;
  Guarded<float> b(eb), a(ea), x(ex), y(ex), px(eb), py(ea);
  b.fill(in, m);
  a.fill(in, m);
  x.fill(in, m);
  fill_state(px, in);
  fill_state(py, in);
  const auto px0 = px.snapshot(), py0 = py.snapshot();
  int e = -1;
  if (parallel) qvpflt(b.data(), a.data(), Ls, Ns, x.data(), N, y.data(), px.data(), py.data(), e);
  else qvcflt(b.data(), a.data(), Ls, Ns, x.data(), N, px.data(), py.data(), e);
  check(e >= 0 && e <= (Ns > 0 ? Ns : 0), "qvcflt/qvpflt", "error code is not a section number");
  // With no sections (Ls < 0 or Ns <= 0) the cascade leaves the record as it was and the
  // bank gives zeros; with no samples nothing runs either.
  const bool ran = Ls >= 0 && Ns >= 1 && N >= 1;
  if (e == 0 && (parallel || ran)) check(parallel ? outputs_ok(y, 1.0e10 * (Ns > 1 ? Ns : 1) * 1.0001) : outputs_ok(x), "qvcflt/qvpflt", "non-finite output reported as success");
  check_state("qvcflt/qvpflt px", e, ran, px, px0);
  check_state("qvcflt/qvpflt py", e, ran, py, py0);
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
    fill_state(bs, in);
    const auto bs0 = bs.snapshot();
    qvlatf(k.data(), c.data(), L, x.data(), N, bs.data(), e);
    check(e == 0 || e == 1, "qvlatf", "undocumented error code");
    if (e == 0 && L >= 0) check(outputs_ok(x), "qvlatf", "non-finite output reported as success");
    check_state("qvlatf bs", e, L >= 0 && N >= 1, bs, bs0);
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
  fill_state(b, in);
  fill_state(px, in);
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
  if (e == 0 && N >= 1) {
    check(x.finite() && b.finite() && px.finite(), "qvnlms", "non-finite output, weight or past input reported as success");
    check(sig > 0.0f && std::isfinite(sig), "qvnlms", "power estimate not a positive float");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static void (*const checks[])(Input&) = {direct, sections, response, lattice, nlms};
  return fuzz::run_one(data, size, checks);
}
