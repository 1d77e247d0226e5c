// Fuzz target: interpolation, least squares, recursions, statistics, curve fits, the
// orthogonal-polynomial fit and the special functions. Arrays have exactly the documented
// extent; the argument checks' codes are worked out here; a success from finite arguments
// must give finite results.
#include <qvdsp/qv.hpp>

#include "fuzz_support.hpp"

namespace {

using fuzz::check;
using fuzz::Guarded;
using fuzz::Input;
using fuzz::Values;

// True for kModerate and kWide, since Input::real clears an exponent bit in kWide so that no
// infinity or NaN comes out. Only under kAny may a routine pass a non-finite value on, so the
// checks on finite results are skipped there.
bool finite_args(Values m) { return m != Values::kAny; }

void interp(Input& in) {
  const Values m = in.mode();
  const bool linear = in.byte() & 1;
  const int N = in.size(-2, 400), K = in.size(-2, 200);
  // Half the draws are exact powers of two from 1 down to 1/16. The value 1 lies outside the open
  // interval qvlint takes, so it leads to code 1 below.
  const float ratio = in.byte() & 1 ? std::ldexp(1.0f, -in.range(0, 4)) : in.param(0.0f, 1.0f, m);
  int want = -1;  // -1: not decided by the checks
  if (linear) {
    if (!(ratio > 0.0f && ratio < 1.0f)) want = 1;
    else {
      const float q = static_cast<float>(K) / ratio;
      // K / ratio is truncated before it is compared with N: K = 50 and ratio = 0.25 give 200, so
      // want is 2 for N below 200. The bounds at 2^31 come first because a tiny ratio can make q
      // huge or infinite, and casting such a value to an integer is undefined.
      if (q >= 2147483648.0f || (q > -2147483648.0f && static_cast<long long>(q) > N)) want = 2;
    }
  }
  const long long ext = fuzz::extent(N);
  // N is the highest index, so the array has N + 1 elements. When that is too many to allocate,
  // the call goes ahead on an empty array only if qvlint must refuse with 1 or 2; touching the
  // array would then hit a guard zone.
  if (ext < 0 && want <= 0) return;  // qvzint's size test needs the array it guards
  Guarded<float> x(ext < 0 ? 0 : ext);
  x.fill(in, m);
  const auto x0 = x.snapshot();
  int Ni = -7, e = -1;
  if (linear) {
    qvlint(x.data(), N, K, ratio, Ni, e);
    // For qvlint the two tests above decide everything, so an undecided -1 means success is
    // required, not merely allowed.
    check(e == (want < 0 ? 0 : want), "qvlint", "error code differs from the checks");
    if (e != 0) check(x.unchanged(x0), "qvlint", "array changed on an error");
    if (e == 0 && finite_args(m)) check(x.finite(), "qvlint", "non-finite output reported as success");
  } else {
    qvzint(x.data(), N, K, ratio, Ni, e);
    check(e >= 0 && e <= 2, "qvzint", "undocumented error code");
    if (e != 0) check(x.unchanged(x0) && Ni == -7, "qvzint", "state changed on an error");
    if (e == 0 && m == Values::kModerate) check(x.finite(), "qvzint", "non-finite output reported as success");
  }
}

void decimate(Input& in) {
  const Values m = in.mode();
  const int N = in.size(-2, 400);
  const float ratio = in.param(1.0f, 8.0f, m);
  const long long ext = fuzz::extent(N);
  if (ext < 0) return;
  Guarded<float> x(ext);
  x.fill(in, m);
  int Ni = -7, e = -1;
  qvdecm(x.data(), N, ratio, Ni, e);
  check(e == 0 || e == 1, "qvdecm", "undocumented error code");
  // With N negative no Ni can satisfy both bounds, so this also demands that such a record be
  // refused with code 1.
  if (e == 0) check(Ni >= 0 && Ni <= N, "qvdecm", "output count outside the array");
  // Every output lies between two finite samples, so it is finite too.
  if (e == 0 && finite_args(m)) check(x.finite(), "qvdecm", "non-finite output reported as success");
}

void line_fits(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 3);
  const int N = in.size(-2, 200);
  // N is a count here, so the last index is N - 1. The LL keeps the subtraction from overflowing
  // when Input::size returns INT_MIN.
  const long long ext = fuzz::extent(N - 1LL);
  if (ext < 0) return;
  Guarded<float> x(ext), y(ext);
  x.fill(in, m);
  y.fill(in, m);
  if (in.byte() & 1)  // positive data, so the logarithmic fits get past their own test
    for (std::size_t i = 0; i < x.size(); ++i) {
      x[i] = std::fabs(x[i]) + 1e-3f;
      y[i] = std::fabs(y[i]) + 1e-3f;
    }
  // The start values are neither zero nor plausible results, so the test for zeros after an error
  // shows that the routine really wrote both outputs.
  float p1 = -9, p2 = -9;
  int e = -1;
  int want = N <= 0 ? 1 : -1;
  const char* name = "qvline";
  if (which == 0) {
    qvline(x.data(), y.data(), N, p1, p2, e);
    if (want < 0) check(e == 0 || e == 2, name, "undocumented error code");
  } else {
    if (want < 0) {
      // The expected code comes from the data before the call. The y samples matter to all three
      // logarithmic fits, the x samples only to qvpwrf and qvxexp (which 2 and 3). N is positive
      // here and the arrays hold N elements, so the scan stays inside them.
      for (int k = 0; k < N && want < 0; ++k) {
        // The test is "<= 0": a NaN passes it and reaches qvline, which refuses it (2).
        if (which >= 2 && x[k] <= 0.0f) want = 3;
        if (y[k] <= 0.0f) want = 3;
      }
    }
    if (which == 1) { name = "qvexpf"; qvexpf(x.data(), y.data(), N, p1, p2, e); }
    else if (which == 2) { name = "qvpwrf"; qvpwrf(x.data(), y.data(), N, p1, p2, e); }
    else { name = "qvxexp"; qvxexp(x.data(), y.data(), N, p1, p2, e); }
    if (want < 0) check(e == 0 || e == 2, name, "undocumented error code");
  }
  if (want >= 0) check(e == want, name, "error code differs from the checks");
  if (e != 0) {
    check(p1 == 0.0f && p2 == 0.0f, name, "outputs not zero on an error");
    return;
  }
  // A parameter beyond the float range is reported (2), for the line and for the
  // exponentials of a finite line alike.
  if (!finite_args(m)) return;
  check(std::isfinite(p1) && std::isfinite(p2), name, "non-finite parameter reported as success");
}

void orth(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 2);
  const int N = in.size(-2, 300), L = in.size(-2, 40);
  if (which == 2) {  // the tables alone
    const long long side = fuzz::extent(L);
    // A is square with L + 1 rows, so the limit applies to the product: L = 255 needs 65536
    // elements and is allowed, L = 256 is not. Both factors are long long and side is at most
    // 65536, so the product cannot overflow.
    if (side < 0 || side * side > fuzz::kMaxExtent) return;
    Guarded<float> A(side * side);
    if (in.byte() & 1) qvstir(L, A.data());
    else qvgram(N, L, A.data());
    return;
  }
  int want = 0;
  if (N <= 0 || L <= 0) want = 1;
  // This runs second so that 2 wins over 1: N = 0, L = 3 expects 2, while N = 0, L = 0 stays at 1.
  // Swapping the two tests would change the expected code.
  if (N < L || (N == L && L >= 1)) want = 2;
  const long long side = fuzz::extent(L), ext = fuzz::extent(N - 1LL);
  const bool small = side >= 0 && ext >= 0 && side * side <= fuzz::kMaxExtent;
  // Oversized arguments are still worth a call when the routine must refuse them; it then gets
  // empty arrays, whose guard zones show any access made before the refusal.
  if (!small && want == 0) return;
  Guarded<float> x(small ? ext : 0), c(small ? side : 0), b(small ? side : 0),
      A(small ? side * side : 0);
  x.fill(in, m);
  const auto c0 = c.snapshot(), A0 = A.snapshot(), b0 = b.snapshot();
  int e = -1;
  if (which == 0) {
    qvorth(x.data(), N, L, c.data(), A.data(), e);
    if (want != 0) check(e == want, "qvorth", "error code differs from the checks");
    else check(e == 0 || e == 4, "qvorth", "undocumented error code");
  } else {
    const float T = in.param(0.0f, 4.0f, m);
    qvpoly(T, x.data(), N, L, b.data(), c.data(), A.data(), e);
    if (!(T > 0.0f) && !std::isnan(T)) want = 3;
    // T is judged before N and L, so 3 wins over 1 and 2. A NaN fails this comparison and falls
    // through to the cases below, where it may end in 0 or 4 but not 3.
    if (T <= 0.0f) check(e == 3, "qvpoly", "T <= 0 is not 3");
    else if (want != 0) check(e == want, "qvpoly", "error code differs from the checks");
    else check(e == 0 || e == 4, "qvpoly", "undocumented error code");
    // Code 4 is the one error after which b may hold partial work; the others must leave its bytes
    // as they were.
    if (e != 0) check(b.unchanged(b0) || e == 4, "qvpoly", "b changed on an error");
  }
  if (e == 1 || e == 2) check(c.unchanged(c0) && A.unchanged(A0), "qvorth", "arrays changed on 1 or 2");
  if (e == 0 && finite_args(m)) {
    check(c.finite(), "qvorth", "non-finite coefficient reported as success");
    if (which == 1) check(b.finite(), "qvpoly", "non-finite coefficient reported as success");
  }
}

void normal_solve(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 3);
  const int L = in.size(-2, 24);
  const long long side = fuzz::extent(L);
  if (side < 0 || side * side > fuzz::kMaxExtent) return;
  int e = -1;
  if (which == 0) {
    const int N = in.size(-2, 100);
    const long long ext = fuzz::extent(N - 1LL);
    if (ext < 0) return;
    Guarded<float> x(ext), y(ext), A(side * side), c(side);
    x.fill(in, m);
    y.fill(in, m);
    qvnorm(x.data(), y.data(), N, L, A.data(), c.data(), e);
    check(e >= 0 && e <= 2, "qvnorm", "undocumented error code");
  } else if (which == 1) {
    Guarded<float> A(side * side), c(side), b(side);
    A.fill(in, m);
    c.fill(in, m);
    qvsolv(A.data(), c.data(), L, b.data(), e);
    check(e >= 0 && e <= 2, "qvsolv", "undocumented error code");
  } else if (which == 2) {
    // |r(0)| is tested even when L < 0 (its code wins over 1): r has at least r(0).
    Guarded<float> r(side > 0 ? side : 1), c(side), b(side), a(side);
    r.fill(in, m);
    c.fill(in, m);
    qvlevs(r.data(), c.data(), L, b.data(), a.data(), e);
    check(e >= 0 && e <= 3, "qvlevs", "undocumented error code");
    if (e == 0 && m == Values::kModerate) check(b.finite(), "qvlevs", "non-finite result reported as success");
  } else {
    // r runs to index L + 1, one past the end of b, so L = 10 gives r 12 elements and b 11. At
    // least r(0) is kept even for a negative L, as for qvlevs.
    const long long er = fuzz::extent(L + 1LL);
    if (er < 0) return;
    Guarded<float> r(er > 0 ? er : 1), b(side);
    r.fill(in, m);
    qvdurb(r.data(), L, b.data(), e);
    check(e >= 0 && e <= 3, "qvdurb", "undocumented error code");
    if (e == 0 && m == Values::kModerate) check(b.finite(), "qvdurb", "non-finite result reported as success");
  }
}

void statistics(Input& in) {
  const Values m = in.mode();
  const int N = in.size(-2, 300);
  const long long ext = fuzz::extent(N - 1LL);
  if (ext < 0) return;
  Guarded<float> x(ext);
  Guarded<double> xd(ext);
  Guarded<int> xi(ext);
  x.fill(in, m);
  xi.fill(in, m);
  // The double record repeats the float samples, so both precisions see the same data, NaN and
  // infinities included.
  for (std::size_t i = 0; i < x.size(); ++i) xd[i] = x[i];
  const float mean = qvmean(x.data(), N), var = qvvari(x.data(), N);
  (void)qvdmea(xd.data(), N);
  (void)qvdvar(xd.data(), N);
  const float imean = qvimea(xi.data(), N), ivar = qvivar(xi.data(), N);
  // Integer samples are finite in every mode, so this holds without a test of m, even for samples
  // at the ends of the int range.
  check(std::isfinite(imean) && std::isfinite(ivar) && ivar >= 0.0f, "qvimea/qvivar", "not finite");
  if (finite_args(m)) check(std::isfinite(mean), "qvmean", "mean of finite samples not finite");
  // Only moderate samples are held to a finite variance. Wide ones can overflow it honestly: a
  // deviation of 1e20 squares to 1e40, beyond the float maximum of about 3.4e38.
  if (m == Values::kModerate) check(std::isfinite(var) && var >= 0.0f, "qvvari", "bad variance");
  float lo, hi;
  int i1 = -5, i2 = -5, jlo, jhi;
  qvlmts(x.data(), N, lo, i1, hi, i2);
  // For an empty record there is no valid position, but the indices must still be set to something
  // non-negative; the start value -5 exposes a routine that leaves them alone.
  check(i1 >= 0 && i2 >= 0 && (N <= 0 || (i1 < N && i2 < N)), "qvlmts", "index outside the record");
  qvilmt(xi.data(), N, jlo, i1, jhi, i2);
  check(i1 >= 0 && i2 >= 0 && (N <= 0 || (i1 < N && i2 < N)), "qvilmt", "index outside the record");
  float t0 = -1, t10 = -1, t90 = -1, t100 = -1;
  int e = -1;
  const int isign = in.range(-2, 2);
  qvrftm(isign, x.data(), N, t0, t10, t90, t100, e);
  check(e >= 0 && e <= 3, "qvrftm", "undocumented error code");
  if (e == 0 && finite_args(m))
    check(std::isfinite(t10) && std::isfinite(t90) && t0 >= 0 && t0 < N && t100 >= 0 && t100 < N,
          "qvrftm", "timing outside the record");
}

void special(Input& in) {
  const Values m = in.mode();
  const float v = in.real(m);
  const float erf = qverf(v);
  // Infinities are included: under kAny they must still map into the closed interval. Only NaN has
  // no bound to keep.
  if (!std::isnan(v)) check(erf >= -1.0f && erf <= 1.0f, "qverf", "outside [-1, 1]");
  // The limits bound only the usual draws. Input::size can also return negative values or INT_MAX,
  // so qvwlsh must cope with any order and index.
  const int mm = in.size(0, 12), i = in.size(0, 4096), j = in.size(0, 4096);
  const float w = qvwlsh(mm, i, j);
  check(w == 1.0f || w == -1.0f || w == 0.0f, "qvwlsh", "not +1, -1 or 0");
  int seed = static_cast<int>(in.u32());
  const float r = qvrand(seed);
  check(std::isfinite(r) && r <= 1.0f, "qvrand", "value above 1");
}

}  // namespace

// The order of this table is part of the input format: the first byte modulo 7 picks the entry, so
// 9 runs line_fits. Inserting or reordering entries makes saved inputs exercise other routines; so
// does changing the order in which a check draws its values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static void (*const checks[])(Input&) = {interp, decimate, line_fits, orth, normal_solve, statistics, special};
  return fuzz::run_one(data, size, checks);
}
