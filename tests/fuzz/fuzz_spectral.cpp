// Fuzz target: transforms, direct DFTs, the chirp z-transform, windows, the spectrum
// estimators, correlation and convolution, with arrays of exactly the documented extent
// (a transform given a length it does not take must leave its array alone). Codes are
// checked against the documented sets; a success from moderate inputs must be finite.
#include <qvdsp/qv.hpp>

#include "fuzz_support.hpp"

namespace {

using fuzz::check;
using fuzz::Guarded;
using fuzz::Input;
using fuzz::Values;
using cf = std::complex<float>;
using cd = std::complex<double>;

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is 8.
// Zero would pass that test too, hence n >= 1.
bool pow2(long long n) { return n >= 1 && (n & (n - 1)) == 0; }

int length(Input& in) {
  // Mostly a power of two (or one off it), sometimes anything.
  if (in.byte() & 1) {
    const int n = 1 << in.range(0, 12);
    // The base runs from 1 to 4096. A byte below 40, about one in six, lets the offset through, so
    // 4096 can become 4095 or 4097 and 1 can become 0, the near misses a length test must refuse.
    return n + in.range(-1, 1) * (in.byte() < 40 ? 1 : 0);
  }
  return in.size(-2, 5000);
}

void fft(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 5);
  const int N = length(in);
  if (which == 0 || which == 3) {
    const long long ext = fuzz::extent(N - 1LL);
    if (ext < 0) return;
    const int isign = in.range(-2, 2);
    if (which == 0) {
      Guarded<cf> x(ext);
      x.fill(in, m);
      // The snapshot is compared byte by byte, so NaN samples count as unchanged when their bits
      // are the same, which a floating-point comparison would deny.
      const auto x0 = x.snapshot();
      qvfft(x.data(), N, isign);
      if (!pow2(N)) check(x.unchanged(x0), "qvfft", "array changed for a length it does not take");
      else if (m == Values::kModerate) check(x.finite(), "qvfft", "non-finite result");
    } else {
      Guarded<cd> x(ext);
      x.fill(in, m);
      const auto x0 = x.snapshot();
      qvdfft(x.data(), N, isign);
      if (!pow2(N)) check(x.unchanged(x0), "qvdfft", "array changed for a length it does not take");
    }
    return;
  }
  // The real transforms work in place on N + 2 elements: N = 8 gives 10, room for the 5 complex
  // values of a half spectrum. The LL keeps N + 1 from overflowing at INT_MAX.
  const long long ext = fuzz::extent(N + 1LL);
  if (ext < 0) return;
  if (which <= 2) {
    Guarded<float> x(ext);
    x.fill(in, m);
    const auto x0 = x.snapshot();
    if (which == 1) qvrfft(x.data(), N);
    else qvifft(x.data(), N);
    // Length 1 is a power of two, and the complex transforms are held to taking it, but the real
    // ones must leave the array alone for it, hence the extra N < 2.
    if (!pow2(N) || N < 2) check(x.unchanged(x0), "qvrfft/qvifft", "array changed for a length it does not take");
    else if (m == Values::kModerate) check(x.finite(), "qvrfft/qvifft", "non-finite result");
  } else {
    Guarded<double> x(ext);
    x.fill(in, m);
    const auto x0 = x.snapshot();
    if (which == 4) qvdrft(x.data(), N);
    else qvdift(x.data(), N);
    if (!pow2(N) || N < 2) check(x.unchanged(x0), "qvdrft/qvdift", "array changed for a length it does not take");
  }
}

void dft(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 3);
  const int N = in.size(-2, 600);
  // The half spectrum has N / 2 + 1 values: 5 for N = 8, 4 for N = 7. The test on N is needed
  // because 0 / 2 and -1 / 2 are both 0 and would give one element to a call that has no samples.
  const long long ext = fuzz::extent(N - 1LL), half = N >= 1 ? fuzz::extent(N / 2) : 0;
  if (ext < 0 || half < 0) return;
  if (which == 0) {
    Guarded<float> x(ext);
    x.fill(in, m);
    (void)qvcomp(x.data(), N, in.param(0.0f, 0.5f, m));
  } else if (which == 1) {
    Guarded<float> x(ext);
    Guarded<cf> X(half);
    x.fill(in, m);
    qvdft(x.data(), X.data(), N);
    if (m == Values::kModerate) check(X.finite(), "qvdft", "non-finite result");
  } else if (which == 2) {
    Guarded<cf> X(half);
    Guarded<float> x(ext);
    X.fill(in, m);
    qvidft(X.data(), x.data(), N);
    if (m == Values::kModerate) check(x.finite(), "qvidft", "non-finite result");
  } else {
    Guarded<cf> x(ext), X(ext);
    x.fill(in, m);
    qvcdft(x.data(), X.data(), N, in.range(-2, 2));
  }
}

void chirp(Input& in) {
  const Values m = in.mode();
  const int len = length(in);
  // M is a highest index, so M + 1 elements are allocated and the count, not M, is what length()
  // makes a power of two most often. INT_MIN is passed through because subtracting 1 from it
  // overflows.
  const int M = len == INT_MIN ? len : len - 1, N = in.size(-2, 4096);
  const float f1 = in.param(0.0f, 0.5f, m), f2 = in.param(0.0f, 0.5f, m);
  const long long ext = fuzz::extent(M + 0LL);
  if (ext < 0) return;
  Guarded<cf> x(ext), w(ext);
  x.fill(in, m);
  int K = -7, e = -1;
  qvchrp(x.data(), M, N, f1, f2, w.data(), K, e);
  check(e >= 0 && e <= 3, "qvchrp", "undocumented error code");
  if (e == 0 && m == Values::kModerate) check(x.finite(), "qvchrp", "non-finite result reported as success");
}

void windows(Input& in) {
  const Values m = in.mode();
  const int iwindo = in.range(-1, 8);
  const int N = in.size(-2, 5000), k = in.size(-2, 5000);
  const float w = qvwndo(iwindo, N, k);
  // This holds for any window number, including those outside 1 to 6, and for any N and k,
  // including k beyond N. The small margins allow for float rounding at 0 and 1.
  check(std::isfinite(w) && w >= -1e-6f && w <= 1.000001f, "qvwndo", "weight outside [0, 1]");
  const int Lx = in.size(-2, 2000);
  const long long ext = fuzz::extent(Lx);
  if (ext < 0) return;
  int e = -1;
  if (in.byte() & 1) {
    Guarded<float> x(ext);
    x.fill(in, m);
    float tsv = -1;
    qvmask(x.data(), Lx, iwindo, tsv, e);
    // The code depends on the window number alone: 1 outside 1 to 6, else 0, whatever Lx is. A
    // negative Lx with a valid window must therefore succeed on an empty array.
    check(e == ((iwindo < 1 || iwindo > 6) ? 1 : 0), "qvmask", "error code differs from the checks");
  } else {
    Guarded<double> x(ext);
    x.fill(in, m);
    double tsv = -1;
    qvdmas(x.data(), Lx, iwindo, tsv, e);
    check(e == ((iwindo < 1 || iwindo > 6) ? 1 : 0), "qvdmas", "error code differs from the checks");
  }
}

void spectra(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 4);
  const int Lx = in.size(-2, 3000), M = in.byte() & 1 ? (1 << in.range(0, 9)) : in.size(-2, 600);
  // The range reaches one step past each end of the valid window numbers 1 to 6, so refusals are
  // drawn along with working calls.
  const int iwindo = in.range(0, 7);
  const float ovrlap = in.param(0.0f, 1.0f, m);
  const long long ex = fuzz::extent(Lx), ey = fuzz::extent(M + 0LL);
  // The real estimators get 2M + 2 work elements, 514 for M = 256, while the spectrum has M + 1. A
  // negative M gives empty arrays, and the routine has to refuse it without touching them.
  const long long ew = M >= 0 ? fuzz::extent(2LL * M + 1) : 0;
  if (ex < 0 || ey < 0 || ew < 0) return;
  int nseg = -1, e = -1;
  if (which == 0 || which == 1) {
    Guarded<float> y(ey), w(ew);
    if (which == 0) {
      Guarded<float> x(ex);
      x.fill(in, m);
      qvpowr(x.data(), y.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
    } else {
      Guarded<int> x(ex);
      x.fill(in, m);
      qvpowi(x.data(), y.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
    }
    check(e >= 0 && e <= 3, "qvpowr/qvpowi", "undocumented error code");
    if (e == 0 && m == Values::kModerate) check(y.finite(), "qvpowr/qvpowi", "non-finite spectrum reported as success");
  } else if (which == 2) {
    Guarded<double> x(ex), y(ey), w(ew);
    x.fill(in, m);
    qvdpow(x.data(), y.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
    check(e >= 0 && e <= 3, "qvdpow", "undocumented error code");
  } else {
    // The cross-spectrum work array is complex and has 2M elements, 512 for M = 256. M = 0 makes
    // the last index -1, which extent() turns into an empty array.
    const long long ec = M >= 0 ? fuzz::extent(2LL * M - 1) : 0;
    if (ec < 0) return;
    // Passing one array as both inputs tests that the routine copes with aliased arguments. y is
    // still filled in that case, so the input bytes are used up in the same way.
    const bool same = in.byte() & 1;
    if (which == 3) {
      Guarded<float> x(ex), y(ex);
      Guarded<cf> S(ey), w(ec);
      x.fill(in, m);
      y.fill(in, m);
      qvcros(x.data(), same ? x.data() : y.data(), S.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
      check(e >= 0 && e <= 3, "qvcros", "undocumented error code");
      if (e == 0 && m == Values::kModerate) check(S.finite(), "qvcros", "non-finite spectrum reported as success");
    } else {
      Guarded<double> x(ex), y(ex);
      Guarded<cd> S(ey), w(ec);
      x.fill(in, m);
      y.fill(in, m);
      qvdcro(x.data(), same ? x.data() : y.data(), S.data(), w.data(), Lx, M, iwindo, ovrlap, nseg, e);
      check(e >= 0 && e <= 3, "qvdcro", "undocumented error code");
    }
  }
}

void correlation(Input& in) {
  const Values m = in.mode();
  const int which = in.range(0, 2);
  const int len = length(in);
  // N is the highest index, so the array has N + 1 elements; the extra 0 or 1 varies it around the
  // powers of two from length(). INT_MAX is left alone because adding 1 would overflow.
  const int N = len == INT_MAX ? len : len + (in.byte() & 1), M = in.size(-2, 4100);
  const long long ext = fuzz::extent(N);
  if (ext < 0) return;
  const bool same = in.byte() & 1;
  int e = -1;
  if (which == 0) {
    Guarded<float> x(ext), y(ext);
    x.fill(in, m);
    y.fill(in, m);
    // The 0 or 1 argument is drawn apart from same, so each of its values meets both shared and
    // separate arrays.
    qvcorr(x.data(), same ? x.data() : y.data(), N, in.range(0, 1), M, e);
    check(e >= 0 && e <= 3, "qvcorr", "undocumented error code");
  } else if (which == 1) {
    Guarded<double> x(ext), y(ext);
    x.fill(in, m);
    y.fill(in, m);
    qvdcor(x.data(), same ? x.data() : y.data(), N, in.range(0, 1), M, e);
    check(e >= 0 && e <= 3, "qvdcor", "undocumented error code");
  } else {
    Guarded<float> x(ext), h(ext);
    x.fill(in, m);
    h.fill(in, m);
    qvconv(x.data(), same ? x.data() : h.data(), N, M, e);
    check(e >= 0 && e <= 3, "qvconv", "undocumented error code");
  }
}

}  // namespace

// The first byte modulo 6 picks the entry, so the order of the table gives saved inputs their
// meaning. Empty input is valid as well: reads past the end give 0, which selects fft, then qvfft
// with N = INT_MIN on an empty array.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static void (*const checks[])(Input&) = {fft, dft, chirp, windows, spectra, correlation};
  return fuzz::run_one(data, size, checks);
}
