// Every routine with a fast path against its defined order (dsp/reference), in one table:
// the routine, the sizes it runs on, and its contract from qv.hpp: the defined order's
// bits (outputs, state and code), or for the double transforms a bound in units of
// eps*log2(N). The suite also runs as simd16.* with QVDSP_SIMD=sse2, for the 16-byte
// kernels.
#include <gtest/gtest.h>

#include <qvdsp/qv.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "dsp/reference/reference.hpp"
#include "support/reference.hpp"

namespace {

namespace dref = qv::reference;

// What one run leaves: every output array, state array and code, widened to double
// (exact, and distinct floats stay distinct), the fast routine's and the reference's.
struct Runs {
  std::vector<double> fast, want;
};

template <class T>
void append(std::vector<double>& out, const std::vector<T>& v) {
  out.insert(out.end(), v.begin(), v.end());
}
template <class T>
void append(std::vector<double>& out, const std::vector<std::complex<T>>& v) {
  for (const auto& z : v) out.insert(out.end(), {double(z.real()), double(z.imag())});
}

enum class Contract { Bits, Bound };

struct Row {
  const char* routine;
  Contract contract;
  std::vector<int> sizes;
  std::function<Runs(int size, ref::Rng& rng)> run;
};

// The complex transforms for isign -1 then +1 on the same record, N complex values.
template <class T, auto fast, auto want>
Runs complex_transform(int N, ref::Rng& rng) {
  Runs r;
  for (int isign : {-1, 1}) {
    std::vector<std::complex<T>> x(N);
    for (auto& z : x) z = {T(rng.uniform_d()), T(rng.uniform_d())};
    auto y = x;
    fast(x.data(), N, isign);
    want(y.data(), N, isign);
    append(r.fast, x);
    append(r.want, y);
  }
  return r;
}

// The real transforms on N+2 reals.
template <class T, auto fast, auto want>
Runs real_transform(int N, ref::Rng& rng) {
  std::vector<T> x(N + 2);
  for (auto& e : x) e = T(rng.uniform_d());
  auto y = x;
  fast(x.data(), N);
  want(y.data(), N);
  Runs r;
  append(r.fast, x);
  append(r.want, y);
  return r;
}

// A record of N samples with, for odd N, a spike that drives the filters past the 1e10
// stop two thirds of the way through.
std::vector<float> filter_record(int N, ref::Rng& rng) {
  auto x = rng.reals(N);
  if (N % 2 == 1) x[2 * N / 3] = 3.0e12f;
  return x;
}

// Stable biquad sections b(0..2, s), a(1..2, s) by columns, Ns of them.
void biquads(ref::Rng& rng, int Ns, std::vector<float>& b, std::vector<float>& a) {
  b.clear();
  a.clear();
  for (int s = 0; s < Ns; ++s) {
    const double r = rng.uniform_d(0.3, 0.95), th = rng.uniform_d(0.1, 3.0);
    for (int j = 0; j < 3; ++j) b.push_back(rng.uniform());
    a.push_back(static_cast<float>(-2.0 * r * std::cos(th)));
    a.push_back(static_cast<float>(r * r));
  }
}

// The fast routine, or with want its defined order.
template <class Routine>
Routine* pick(bool want, Routine* fast, Routine* defined) {
  return want ? defined : fast;
}

// call(want, record, y, px, py, ierror) run for the fast routine and for the defined
// order on copies of the same record and state; each run leaves its output (y for the
// routines with a separate output, else the record), its state and its code.
template <class Call>
Runs filter_runs(const std::vector<float>& x, const std::vector<float>& px0,
                 const std::vector<float>& py0, bool separate, Call call) {
  Runs r;
  for (int which = 0; which < 2; ++which) {
    auto io = x, y = std::vector<float>(x.size(), -1.0f), px = px0, py = py0;
    int e = -1;
    call(which == 1, io.data(), y.data(), px.data(), py.data(), e);
    auto& out = which ? r.want : r.fast;
    append(out, separate ? y : io);
    append(out, px);
    append(out, py);
    out.push_back(e);
  }
  return r;
}

// Sections of order Ls (Ls > 2: the defined order's fallback) with small coefficients.
template <int Ls, bool bank>
Runs sections(int N, ref::Rng& rng) {
  const int Ns = 3;
  std::vector<float> b, a;
  if (Ls == 2) {
    biquads(rng, Ns, b, a);
  } else {
    b = rng.reals((Ls + 1) * Ns);
    a = rng.reals(Ls * Ns, -0.1f, 0.1f);
  }
  const float *B = b.data(), *A = a.data();
  const auto x = filter_record(N, rng);
  const auto run = [&](bool want, float* io, float* y, float* px, float* py, int& e) {
    if (bank) return pick(want, qvpflt, dref::qvpflt)(B, A, Ls, Ns, io, N, y, px, py, e);
    pick(want, qvcflt, dref::qvcflt)(B, A, Ls, Ns, io, N, px, py, e);
  };
  return filter_runs(x, rng.reals((Ls + 1) * Ns), rng.reals(Ls * Ns), bank, run);
}

// Direct form with nb = 12, na = 2, into place (qvfilt) or into y (qvfltr).
template <bool separate>
Runs direct(int N, ref::Rng& rng) {
  const int nb = 12, na = 2;
  const auto b = rng.reals(nb + 1);
  const std::vector<float> a = {-1.2f, 0.5f};
  const float *B = b.data(), *A = a.data();
  const auto x = filter_record(N, rng);
  const auto run = [&](bool want, float* io, float* y, float* px, float* py, int& e) {
    if (separate) return pick(want, qvfltr, dref::qvfltr)(B, A, nb, na, io, N, y, px, py, e);
    pick(want, qvfilt, dref::qvfilt)(B, A, nb, na, io, N, px, py, e);
  };
  return filter_runs(x, rng.reals(nb + 1), rng.reals(na), separate, run);
}

// Four stages; the backward errors bs are the state (py unused).
Runs lattice(int N, ref::Rng& rng) {
  const int L = 4;
  const auto k = rng.reals(L, -0.8f, 0.8f), c = rng.reals(L + 1);
  const auto x = filter_record(N, rng);
  return filter_runs(x, rng.reals(L + 1), {}, false,
                     [&](bool want, float* io, float*, float* bs, float*, int& e) {
                       pick(want, qvlatf, dref::qvlatf)(k.data(), c.data(), L, io, N, bs, e);
                     });
}

// call(c, routine, out) for the cases c = 0 .. cases-1, with the fast routine and with its
// defined order in turn, out collecting what each run leaves.
template <auto fast, auto want, class Call>
Runs both_ways(int cases, Call call) {
  Runs r;
  for (int c = 0; c < cases; ++c) {
    call(c, fast, r.fast);
    call(c, want, r.want);
  }
  return r;
}

// Power spectra of a record of three segments' length, every window, half overlap; In the
// record's element type, T the spectrum's.
template <class In, class T, auto fast, auto want>
Runs power(int M, ref::Rng& rng) {
  std::vector<In> x(6 * M);
  for (auto& v : x) v = static_cast<In>(rng.uniform_d(-1000.0, 1000.0));
  return both_ways<fast, want>(6, [&](int c, auto routine, std::vector<double>& out) {
    std::vector<T> y(M + 1, T(-1)), w(2 * M + 2);
    int nseg = -1, e = -1;
    routine(x.data(), y.data(), w.data(), 6 * M - 1, M, c + 1, 0.5f, nseg, e);
    append(out, y);
    out.insert(out.end(), {double(nseg), double(e)});
  });
}

// Cross spectra of two records, windows 2, 4 and 6, overlap 0.3.
template <class T, auto fast, auto want>
Runs cross(int M, ref::Rng& rng) {
  std::vector<T> x(5 * M), y(5 * M);
  for (auto& v : x) v = T(rng.uniform_d());
  for (auto& v : y) v = T(rng.uniform_d());
  return both_ways<fast, want>(3, [&](int c, auto routine, std::vector<double>& out) {
    std::vector<std::complex<T>> S(M + 1), w(2 * M);
    int nseg = -1, e = -1;
    routine(x.data(), y.data(), S.data(), w.data(), 5 * M - 1, M, 2 + 2 * c, 0.3f, nseg, e);
    append(out, S);
    out.insert(out.end(), {double(nseg), double(e)});
  });
}

// Correlation or convolution of two records of n/2 samples zero-padded to n (N = n+1),
// then of one array with itself.
template <class T, auto fast, auto want>
Runs correlation(int n, ref::Rng& rng) {
  std::vector<T> x0(n + 2, T(0)), y0(n + 2, T(0));
  for (int i = 0; i < n / 2; ++i) {
    x0[i] = T(rng.uniform_d(-4.0, 4.0));
    y0[i] = T(rng.uniform_d(-4.0, 4.0));
  }
  return both_ways<fast, want>(2, [&](int c, auto routine, std::vector<double>& out) {
    auto x = x0, y = y0;
    int e = -1;
    routine(x.data(), c == 1 ? x.data() : y.data(), n + 1, n / 2 - 1, e);
    append(out, x);
    if (c == 0) append(out, y);
    out.push_back(e);
  });
}

void corr_f(float* x, float* y, int N, int M, int& e) { qvcorr(x, y, N, 1, M, e); }
void corr_f_ref(float* x, float* y, int N, int M, int& e) { dref::qvcorr(x, y, N, 1, M, e); }
void corr_d(double* x, double* y, int N, int M, int& e) { qvdcor(x, y, N, 1, M, e); }
void corr_d_ref(double* x, double* y, int N, int M, int& e) { dref::qvdcor(x, y, N, 1, M, e); }

const std::vector<int> kComplexSizes = {1, 2, 4, 8, 16, 64, 1024, 4096, 1 << 16};
const std::vector<int> kRealSizes = {2, 4, 8, 16, 64, 1024, 4096, 1 << 16};
const std::vector<int> kFilterSizes = {1, 7, 1000, 4099};
const std::vector<int> kSegmentHalves = {4, 64, 512, 4096};
const std::vector<int> kCorrSizes = {4, 64, 4096};

const Row kTable[] = {
    {"qvfft", Contract::Bits, kComplexSizes, complex_transform<float, qvfft, dref::qvfft>},
    {"qvdfft", Contract::Bound, kComplexSizes, complex_transform<double, qvdfft, dref::qvdfft>},
    {"qvrfft", Contract::Bits, kRealSizes, real_transform<float, qvrfft, dref::qvrfft>},
    {"qvifft", Contract::Bits, kRealSizes, real_transform<float, qvifft, dref::qvifft>},
    {"qvdrft", Contract::Bound, kRealSizes, real_transform<double, qvdrft, dref::qvdrft>},
    {"qvdift", Contract::Bound, kRealSizes, real_transform<double, qvdift, dref::qvdift>},
    {"qvfilt", Contract::Bits, kFilterSizes, direct<false>},
    {"qvfltr", Contract::Bits, kFilterSizes, direct<true>},
    {"qvcflt biquads", Contract::Bits, kFilterSizes, sections<2, false>},
    {"qvcflt order 5", Contract::Bits, kFilterSizes, sections<5, false>},
    {"qvpflt biquads", Contract::Bits, kFilterSizes, sections<2, true>},
    {"qvpflt order 5", Contract::Bits, kFilterSizes, sections<5, true>},
    {"qvlatf", Contract::Bits, kFilterSizes, lattice},
    {"qvpowr", Contract::Bits, kSegmentHalves, power<float, float, qvpowr, dref::qvpowr>},
    {"qvpowi", Contract::Bits, kSegmentHalves, power<int, float, qvpowi, dref::qvpowi>},
    {"qvdpow", Contract::Bits, kSegmentHalves, power<double, double, qvdpow, dref::qvdpow>},
    {"qvcros", Contract::Bits, kSegmentHalves, cross<float, qvcros, dref::qvcros>},
    {"qvdcro", Contract::Bits, kSegmentHalves, cross<double, qvdcro, dref::qvdcro>},
    {"qvcorr", Contract::Bits, kCorrSizes, correlation<float, corr_f, corr_f_ref>},
    {"qvdcor", Contract::Bits, kCorrSizes, correlation<double, corr_d, corr_d_ref>},
    {"qvconv", Contract::Bits, kCorrSizes, correlation<float, qvconv, dref::qvconv>},
};

// The double transforms' bound: rms and largest difference relative to the rms of the
// defined order's result, in units of eps*log2(N).
void expect_within_bound(const Runs& r, int N) {
  long double num = 0, den = 0, mx = 0;
  for (std::size_t i = 0; i < r.want.size(); ++i) {
    const long double e = static_cast<long double>(r.fast[i]) - r.want[i];
    num += e * e;
    den += static_cast<long double>(r.want[i]) * r.want[i];
    mx = std::max(mx, std::fabs(e));
  }
  const long double n = static_cast<long double>(r.want.size());
  const long double rms = std::sqrt(den / n);
  const long double unit = std::numeric_limits<double>::epsilon() * std::max(1.0, std::log2(N));
  EXPECT_LE(std::sqrt(num / n) / rms / unit, 2.0L) << "rms";
  EXPECT_LE(mx / rms / unit, 16.0L) << "largest difference";
}

TEST(FastPaths, EveryRoutineMeetsItsContractAgainstTheDefinedOrder) {
  for (const Row& row : kTable) {
    for (int size : row.sizes) {
      SCOPED_TRACE(testing::Message() << row.routine << ", size " << size);
      ref::Rng rng(static_cast<unsigned>(size) * 31u + 7u);
      const Runs r = row.run(size, rng);
      ASSERT_EQ(r.fast.size(), r.want.size());
      if (row.contract == Contract::Bits)
        EXPECT_EQ(std::memcmp(r.fast.data(), r.want.data(), r.fast.size() * sizeof(double)), 0)
            << "not the defined order's bits";
      else
        expect_within_bound(r, size);
    }
  }
}

}  // namespace
