// Fuzz target: filter analysis and design. qvperm, qvgain, the analog prototypes, qvbesl,
// qvxfrm, qvbiln, qviird, qvfird, qvfirl and qvhilb, each with arrays of exactly the
// documented extent, the error codes of the argument checks worked out here beforehand,
// and finite results from finite arguments where the routine reports success.
#include <qvdsp/qv.hpp>

#include "fuzz_support.hpp"

namespace {

using fuzz::check;
using fuzz::Guarded;
using fuzz::Input;
using fuzz::Values;

// Turns fuzz bytes into arguments for one group of design routines at a time and checks what comes
// back. Each check function draws its arguments, predicts the error code, allocates guarded arrays
// of the exact extent, calls the routine, then compares code and contents. Predictions run as
// successive assignments where a later failed test overrides an earlier one, so their order
// matters. Range tests are written as negated comparisons, so NaN fails them. For the transforms
// and qviird, finite results are demanded only when this function accepts the value mode.
bool finite_args(Values m) { return m != Values::kAny; }

// Expects n(n-1)...(n-k+1), so n = 5, k = 2 gives 5 * 4 = 20, and k = 0 gives the empty product 1.
// Outside 0 <= k <= n the result must be 0.
void perm(Input& in) {
  const int n = in.size(0, 40), k = in.size(-2, 40);
  const float p = qvperm(n, k);
  if (n < 0 || k < 0 || k > n) {
    check(p == 0.0f, "qvperm", "nonzero out of range");
    return;
  }
  check(p >= 1.0f, "qvperm", "product below 1");
  if (n <= 40) {
    long double want = 1;
    for (int i = n; i > n - k; --i) want *= i;
    // Compared only when the exact product fits comfortably in a float: 40! is about 8e47, beyond
    // FLT_MAX.
    if (want < FLT_MAX / 2)
      check(std::fabs(p - want) <= 1e-5L * want, "qvperm", "product differs from the exact value");
  }
}

void gain(Input& in) {
  const Values m = in.mode();
  // The gain has no error code: its callers pass nb >= 0 (b(0) is always read).
  const int nb = in.range(0, 12), na = in.size(-2, 12);
  // a holds na values with no leading one, hence the extent for na - 1. A negative extent means
  // the case is skipped.
  const long long eb = fuzz::extent(nb), ea = na >= 1 ? fuzz::extent(na - 1LL) : 0;
  if (eb < 0 || ea < 0) return;
  Guarded<float> b(eb), a(ea);
  b.fill(in, m);
  a.fill(in, m);
  const float f = in.param(0.0f, 0.5f, m);
  (void)qvgain(b.data(), a.data(), nb, na, f);
}

// Prototype section checks, all-tests: 1 L too short, 2 k out of range, then the
// routine's own.
int section_code(int n, int k, int L) {
  // An order n has n/2 sections rounded up: n = 5 allows k = 1 to 3.
  const bool index_ok = n >= 1 && k >= 1 && k <= n / 2 + n % 2;
  // The last section of an odd order is first order and needs only L >= 1. For n = 5 that is k =
  // 3.
  const bool real = n % 2 != 0 && k == n / 2 + 1;
  int e = 0;
  if (L < (real ? 1 : 2)) e = 1;
  // Overrides code 1, so n = 4, k = 3, L = 1 gives 2. It also settles negative odd n, where the
  // real flag has no meaning.
  if (!index_ok) e = 2;
  return e;
}

void prototype(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 3);
  const int n = in.size(-3, 40), k = in.size(-1, 22), L = in.range(-1, 6);
  const long long ext = fuzz::extent(L);
  Guarded<float> c(ext), d(ext);
  c.fill(in, m);
  d.fill(in, m);
  // Snapshots of the random prefill let the error path prove that neither array was written.
  const auto c0 = c.snapshot(), d0 = d.snapshot();
  int e = -1, want = section_code(n, k, L);
  const char* name = "";
  if (which == 0) {
    name = "qvbutt";
    qvbutt(n, k, L, c.data(), d.data(), e);
  } else if (which == 1) {
    name = "qvchb1";
    const float eps = in.param(0.0f, 2.0f, m);
    if (!(eps > 0.0f)) want = 3;
    qvchb1(n, k, L, eps, c.data(), d.data(), e);
    // Overflow cannot be predicted from the arguments, so this code is accepted too, but only when
    // the argument checks passed.
    if (want == 0 && e == 3) want = 3;  // poles beyond the floats
  } else if (which == 2) {
    name = "qvchb2";
    const float ws = in.param(1.0f, 5.0f, m), A = in.param(0.0f, 1000.0f, m);
    if (!(ws > 1.0f)) want = 3;
    if (!(A >= 1.0f)) want = 4;
    qvchb2(n, k, L, ws, A, c.data(), d.data(), e);
    if (want == 0 && (e == 3 || e == 4)) want = e;  // a section beyond the floats
  } else {
    name = "qvbesl";
    const float tau = in.param(0.0f, 4.0f, m);
    // qvbesl takes a whole order n and no section index, so the section prediction is discarded.
    want = 0;
    if (n <= 0 || n > L || n > 28) want = 1;
    if (!(tau > 0.0f)) want = 2;
    qvbesl(n, tau, L, c.data(), d.data(), e);
    if (want == 0 && e == 2) want = 2;  // tau^i d(i) beyond the floats
  }
  check(e == want, name, "error code differs from the checks");
  if (e != 0) {
    check(c.unchanged(c0) && d.unchanged(d0), name, "arrays changed on an error");
    return;
  }
  // c and d are pure outputs here, so this is demanded in every value mode.
  check(c.finite() && d.finite(), name, "non-finite section reported as success");
}

void xfrm_biln(Input& in) {
  const Values m = in.mode();
  // Mostly the orders a design makes; sometimes long sections, whose binomial and
  // band-transformation sums reach the float range from small coefficients.
  const int Ls = in.byte() < 224 ? in.range(-1, 6) : in.range(7, 48);
  const bool biln = in.byte() & 1;
  const long long ext = fuzz::extent(Ls), ext1 = Ls >= 1 ? Ls : 0;
  // The workspace is a square of side Ls + 1, computed in 64 bits; Ls = -1 gets none.
  const long long w_ext = Ls >= 0 ? (Ls + 1LL) * (Ls + 1LL) : 0;
  Guarded<float> c(ext), d(ext), bk(ext), ak(ext1), w(w_ext);
  c.fill(in, m);
  d.fill(in, m);
  int e = -1;
  if (biln) {
    qvbiln(c.data(), d.data(), Ls, bk.data(), ak.data(), w.data(), e);
    check(e >= 0 && e <= 2, "qvbiln", "undocumented error code");
    if (e == 0 && finite_args(m))
      check(bk.finite() && ak.finite(), "qvbiln", "non-finite section reported as success");
  } else {
    const int iband = in.range(0, 5);
    const float fa = in.param(0.0f, 0.5f, m), fb = in.param(0.0f, 0.5f, m);
    int want = 0;
    if (iband < 1 || iband > 4) want = 4;
    if (!(fa > 0.0f && fa <= 0.5f)) want = 5;
    // Only bands 3 and 4 use fb, so its value must not cause a refusal in the others.
    if (iband >= 3 && !(fa < fb)) want = 5;
    if (iband >= 3 && !(fb <= 0.5f)) want = 5;
    qvxfrm(c.data(), d.data(), Ls, iband, fa, fb, bk.data(), ak.data(), w.data(), e);
    // A predicted refusal must match exactly. Otherwise codes 0 to 3 are all accepted, since the
    // outcome then also depends on Ls and the random coefficients.
    if (want != 0) check(e == want, "qvxfrm", "error code differs from the checks");
    else check(e >= 0 && e <= 3, "qvxfrm", "undocumented error code");
    if (e == 0 && finite_args(m))
      check(bk.finite() && ak.finite(), "qvxfrm", "non-finite section reported as success");
  }
}

void iird(Input& in) {
  const Values m = in.mode();
  const int ifilt = in.range(0, 4), iband = in.range(0, 5);
  const int Ns = in.size(-1, 12), Ls = in.range(-1, 6);
  float f[4];
  for (float& v : f) v = in.param(0.0f, 0.5f, m);
  const float dB = in.param(0.0f, 120.0f, m);
  // Staged: 6, then 7 on the used edges, then the sections.
  int want = -1;
  // Code 6 is decided first and suppresses the edge checks. want stays -1 while no refusal is
  // predicted.
  if (Ns < 1 || Ns > INT_MAX / 2 || ifilt < 1 || ifilt > 3 || iband < 1 || iband > 4) want = 6;
  if (want < 0) {
    // When ifilt is 3 only some edges count: f[0] for band 1, f[1] for band 2, f[1] and f[2] for
    // band 3, f[0] and f[3] for band 4. The other filters need every edge of the band in rising
    // order.
    const float fa = (iband == 1 || iband == 4) ? f[0] : f[1];
    const float fb = (iband == 4) ? f[3] : f[2];
    const bool cheby = ifilt != 3;
    bool ok;
    if (iband <= 2) ok = cheby ? (0 < f[0] && f[0] < f[1] && f[1] < 0.5f) : (0 < fa && fa < 0.5f);
    else ok = cheby ? (0 < f[0] && f[0] < f[1] && f[1] < f[2] && f[2] < f[3] && f[3] < 0.5f)
                    : (0 < fa && fa < fb && fb < 0.5f);
    if (cheby && !(dB > 3.0f)) ok = false;
    if (!ok) want = 7;
  }
  // A predicted refusal gets empty arrays, so the routine has no element it may write. The product
  // is formed in 64 bits because Ns can be large.
  const long long eb = want < 0 && Ls >= 0 ? (Ls + 1LL) * Ns : 0;
  const long long ea = want < 0 && Ls >= 0 ? static_cast<long long>(Ls) * Ns : 0;
  if (eb > fuzz::kMaxExtent) return;
  Guarded<float> b(eb), a(ea);
  int e = -1;
  qviird(ifilt, iband, Ns, Ls, f[0], f[1], f[2], f[3], dB, b.data(), a.data(), e);
  if (want >= 0) {
    check(e == want, "qviird", "error code differs from the checks");
    return;
  }
  const bool documented = e == 0 || e == 1 || e == 2 || e == 3 || e == 13 || e == 23 || e == 24;
  check(documented, "qviird", "undocumented error code");
  if (e == 0 && finite_args(m)) check(b.finite() && a.finite(), "qviird", "non-finite section reported as success");
}

void fir(Input& in) {
  const Values m = in.mode();
  const bool lowpass_only = in.byte() & 1;
  const int L = in.size(-2, 300);
  const int iband = in.range(0, 5), iwindo = in.range(0, 7);
  const float f1 = in.param(0.0f, 0.5f, m), f2 = in.param(0.0f, 0.5f, m);
  int want = 0;
  // INT_MAX is refused because the tap count L + 1 would overflow an int.
  if (L <= 0 || L == INT_MAX) want = 1;
  if (iwindo < 1 || iwindo > 6) want = 2;
  const char* name = lowpass_only ? "qvfirl" : "qvfird";
  if (lowpass_only) {
    // qvfirl excludes 0.5, while qvfird below accepts f1 = 0.5 and excludes it only for f2.
    if (!(f1 > 0.0f && f1 < 0.5f)) want = 3;
  } else {
    if (iband < 1 || iband > 4) want = 3;
    if (!(f1 > 0.0f && f1 <= 0.5f)) want = 4;
    if (iband >= 3 && !(f1 < f2)) want = 4;
    if (iband >= 3 && !(f2 < 0.5f)) want = 4;
  }
  const long long ext = fuzz::extent(L);
  // qvfird clears b(0..L) even when it then fails; qvfirl touches b only on success.
  if (ext < 0 && (!lowpass_only || want == 0)) return;
  // A negative extent gets here only for a qvfirl call that must fail, so an empty array is
  // enough.
  Guarded<float> b(ext < 0 ? 0 : ext);
  b.fill(in, m);
  const auto b0 = b.snapshot();
  int e = -1;
  if (lowpass_only) qvfirl(L, f1, iwindo, b.data(), e);
  else qvfird(L, iband, f1, f2, iwindo, b.data(), e);
  check(e == want, name, "error code differs from the checks");
  if (e != 0) {
    if (lowpass_only) check(b.unchanged(b0), name, "b changed on an error");
    else for (std::size_t i = 0; i < b.size(); ++i) check(b[i] == 0.0f, name, "b not cleared on an error");
    return;
  }
  check(b.finite(), name, "non-finite tap reported as success");
  // Exact equality: mirrored taps must be the same float, not merely close.
  for (int k = 0; k <= L; ++k) check(b[k] == b[L - k], name, "taps not symmetric");
}

// qvhilb reports no error code, so the checks are finite taps and staying within the guarded
// array, for orders of zero or less too.
void hilb(Input& in) {
  const int L = in.size(-3, 300);
  const long long ext = fuzz::extent(L);
  if (ext < 0) return;
  Guarded<float> b(ext);
  qvhilb(b.data(), L);
  check(b.finite(), "qvhilb", "non-finite tap");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A new check function runs only if it is listed here. Reordering the table can change what a
  // saved input exercises.
  static void (*const checks[])(Input&) = {perm, gain, prototype, xfrm_biln, iird, fir, hilb};
  return fuzz::run_one(data, size, checks);
}
