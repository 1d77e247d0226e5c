// Fast correlation and its neighbours. The routines work in place, so each iteration
// first restores the input with a copy; BM_Copy measures that copy alone at the same
// sizes so it can be subtracted. The copy moves 32-byte blocks rather than calling
// memcpy: on some virtual machines glibc's memcpy of 16 KB .. 256 KB (rep movsb) runs at
// under 2 GB/s and would dominate the timings. When FFTW 3 is installed, BM_FftwCorr* is a correlation
// doing the same work through in-place FFTW plans made once (restore the inputs, two
// r2c transforms, or one for the autocorrelation, the product conj(X)*Y/n, one c2r), and
// the table printed after the runs gives the ratios qv/FFTW.
#include <benchmark/benchmark.h>

#include "run_with_reporter.hpp"

#include <qvdsp/qv.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(QV_BENCH_FFTW3F)
#include <fftw3.h>
#endif

namespace {

// dst(0..n-1) = src(0..n-1) through 32-byte moves.
template <class T>
void restore(T* dst, const T* src, std::size_t n) {
  constexpr std::size_t B = 32 / sizeof(T);
  const std::size_t whole = n - n % B;
  for (std::size_t i = 0; i < whole; i += B) std::memcpy(dst + i, src + i, 32);
  if (whole < n) std::memcpy(dst + whole, src + whole, (n - whole) * sizeof(T));
}

template <class T>
std::vector<T> record(int n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<T> v(n + 2, T(0));
  // Half the transform carries data, the other half is padding: lags 0..n/2 are exact.
  for (int i = 0; i < n / 2; ++i) v[i] = static_cast<T>(u(g));
  return v;
}

void BM_Copy(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const auto src = record<float>(n, 1);
  auto x = src;
  for (auto _ : st) {
    restore(x.data(), src.data(), src.size());
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Copy)->RangeMultiplier(4)->Range(1 << 10, 1 << 18);

void BM_QvcorrAuto(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const auto src = record<float>(n, 1);
  auto x = src;
  int e = 0;
  for (auto _ : st) {
    restore(x.data(), src.data(), src.size());
    qvcorr(x.data(), x.data(), n + 1, 0, n / 2, e);
    benchmark::DoNotOptimize(x.data());
  }
  if (e != 0) st.SkipWithError("qvcorr failed");
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_QvcorrAuto)->RangeMultiplier(4)->Range(1 << 10, 1 << 18);

void BM_QvcorrCross(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const auto xs = record<float>(n, 1), ys = record<float>(n, 2);
  auto x = xs, y = ys;
  int e = 0;
  for (auto _ : st) {
    restore(x.data(), xs.data(), xs.size());
    restore(y.data(), ys.data(), ys.size());
    qvcorr(x.data(), y.data(), n + 1, 1, n / 2, e);
    benchmark::DoNotOptimize(x.data());
  }
  if (e != 0) st.SkipWithError("qvcorr failed");
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_QvcorrCross)->Arg(1 << 12)->Arg(1 << 16);

void BM_QvdcorCross(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const auto xs = record<double>(n, 1), ys = record<double>(n, 2);
  auto x = xs, y = ys;
  int e = 0;
  for (auto _ : st) {
    restore(x.data(), xs.data(), xs.size());
    restore(y.data(), ys.data(), ys.size());
    qvdcor(x.data(), y.data(), n + 1, 1, n / 2, e);
    benchmark::DoNotOptimize(x.data());
  }
  if (e != 0) st.SkipWithError("qvdcor failed");
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_QvdcorCross)->Arg(1 << 12)->Arg(1 << 16);

void BM_Qvconv(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const auto xs = record<float>(n, 1), hs = record<float>(n, 2);
  auto x = xs, h = hs;
  int e = 0;
  for (auto _ : st) {
    restore(x.data(), xs.data(), xs.size());
    restore(h.data(), hs.data(), hs.size());
    qvconv(x.data(), h.data(), n + 1, 0, e);
    benchmark::DoNotOptimize(x.data());
  }
  if (e != 0) st.SkipWithError("qvconv failed");
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_Qvconv)->Arg(1 << 16);

#if defined(QV_BENCH_FFTW3F)
// Correlation through FFTW: the anchor of BM_QvcorrCross (Cross) and BM_QvcorrAuto.
template <bool Cross>
void fftw_corr(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const auto xs = record<float>(n, 1), ys = record<float>(n, 2);
  float* x = fftwf_alloc_real(n + 2);
  float* y = fftwf_alloc_real(n + 2);
  auto* X = reinterpret_cast<fftwf_complex*>(x);
  auto* Y = reinterpret_cast<fftwf_complex*>(y);
  fftwf_plan fx = fftwf_plan_dft_r2c_1d(n, x, X, FFTW_MEASURE);
  fftwf_plan fy = fftwf_plan_dft_r2c_1d(n, y, Y, FFTW_MEASURE);
  fftwf_plan bx = fftwf_plan_dft_c2r_1d(n, X, x, FFTW_MEASURE);
  const float inv = 1.0f / static_cast<float>(n);
  for (auto _ : st) {
    restore(x, xs.data(), xs.size());
    fftwf_execute(fx);
    const fftwf_complex* B = X;
    if (Cross) {
      restore(y, ys.data(), ys.size());
      fftwf_execute(fy);
      B = Y;
    }
    for (int k = 0; k <= n / 2; ++k) {
      const float xr = X[k][0], xi = X[k][1], yr = B[k][0], yi = B[k][1];
      X[k][0] = (xr * yr + xi * yi) * inv;
      X[k][1] = (xr * yi - xi * yr) * inv;
    }
    fftwf_execute(bx);
    benchmark::DoNotOptimize(x);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(bx);
  fftwf_destroy_plan(fy);
  fftwf_destroy_plan(fx);
  fftwf_free(y);
  fftwf_free(x);
  st.SetItemsProcessed(st.iterations() * n);
}
void BM_FftwCorrCross(benchmark::State& st) { fftw_corr<true>(st); }
void BM_FftwCorrAuto(benchmark::State& st) { fftw_corr<false>(st); }
BENCHMARK(BM_FftwCorrCross)->Arg(1 << 12)->Arg(1 << 16);
BENCHMARK(BM_FftwCorrAuto)->Arg(1 << 16);
#endif

// The direct sum the fast routine replaces, for lags 0..n/2 of the same records.
void BM_DirectCorrelation(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const auto x = record<float>(n, 1), y = record<float>(n, 2);
  std::vector<float> r(n / 2 + 1);
  for (auto _ : st) {
    for (int m = 0; m <= n / 2; ++m) {
      float s = 0.0f;
      for (int i = 0; i + m < n; ++i) s += x[i] * y[i + m];
      r[m] = s;
    }
    benchmark::DoNotOptimize(r.data());
  }
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_DirectCorrelation)->Arg(1 << 10)->Arg(1 << 12)->Arg(1 << 14);

// Interpolation by 4 and by 16 of a record of n samples.
void BM_Qvzint(benchmark::State& st) {
  const int K = static_cast<int>(st.range(0)) - 1;
  const float ratio = 1.0f / static_cast<float>(st.range(1));
  int n = 2;
  while (n <= K) n *= 2;
  const int Ntot = static_cast<int>(n / ratio);
  std::vector<float> src(Ntot + 2, 0.0f);
  for (int k = 0; k <= K; ++k) src[k] = std::sin(0.1f * k);
  auto x = src;
  int Ni = 0, e = 0;
  for (auto _ : st) {
    restore(x.data(), src.data(), src.size());
    qvzint(x.data(), Ntot + 1, K, ratio, Ni, e);
    benchmark::DoNotOptimize(x.data());
  }
  if (e != 0) st.SkipWithError("qvzint failed");
}
BENCHMARK(BM_Qvzint)->Args({21, 4})->Args({4096, 4})->Args({4096, 16});

void BM_Qvlevs(benchmark::State& st) {
  const int L = static_cast<int>(st.range(0));
  std::vector<float> r(L + 1), c(L + 1), b(L + 1), a(L + 1);
  // r: first-order autoregressive row; c: its product with a slowly decaying filter, so
  // every order adds explained power and the recursion runs to order L.
  for (int m = 0; m <= L; ++m) r[m] = std::pow(0.5f, static_cast<float>(m));
  for (int i = 0; i <= L; ++i) {
    float s = 0.0f;
    for (int j = 0; j <= L; ++j) s += r[i > j ? i - j : j - i] * std::pow(0.999f, static_cast<float>(j));
    c[i] = s;
  }
  int e = 0;
  for (auto _ : st) {
    qvlevs(r.data(), c.data(), L, b.data(), a.data(), e);
    benchmark::DoNotOptimize(b.data());
  }
  st.counters["ierror"] = e;
}
BENCHMARK(BM_Qvlevs)->Arg(16)->Arg(256);

void BM_Qvnlms(benchmark::State& st) {
  const int N = 1 << 16, L = static_cast<int>(st.range(0));
  std::vector<float> src(N), d(N);
  for (int k = 0; k < N; ++k) {
    src[k] = std::sin(0.05f * k);
    d[k] = std::sin(0.05f * (k + 1));
  }
  auto x = src;
  std::vector<float> b(L + 1), px(L + 1);
  int e = 0;
  for (auto _ : st) {
    restore(x.data(), src.data(), N);
    std::fill(b.begin(), b.end(), 0.0f);
    std::fill(px.begin(), px.end(), 0.0f);
    float sig = 0.5f;
    qvnlms(x.data(), N, d.data(), b.data(), L, 0.1f, sig, 0.1f, px.data(), e);
    benchmark::DoNotOptimize(x.data());
  }
  st.SetItemsProcessed(st.iterations() * N);
}
BENCHMARK(BM_Qvnlms)->Arg(1)->Arg(31);

// Console output as usual, then the ratios qv/FFTW from this run's times.
class RatioReporter : public TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    struct Pair { const char* qv; const char* anchor; };
    const Pair pairs[] = {
        {"BM_QvcorrCross/4096", "BM_FftwCorrCross/4096"},
        {"BM_QvcorrCross/65536", "BM_FftwCorrCross/65536"},
        {"BM_QvcorrAuto/65536", "BM_FftwCorrAuto/65536"},
        {"BM_Qvconv/65536", "BM_FftwCorrCross/65536"},  // same work but for the conjugate
    };
    bool header = false;
    for (const auto& p : pairs) {
      if (!has(p.qv) || !has(p.anchor)) continue;
      if (!header) std::printf("\nRatio to the FFTW correlation doing the same work:\n");
      header = true;
      std::printf("  %-22s / %-24s %6.2f\n", p.qv, p.anchor, ns(p.qv) / ns(p.anchor));
    }
    if (!header) std::printf("\nFFTW not measured in this run: no ratios.\n");
  }
};

}  // namespace

int main(int argc, char** argv) { return run_with_reporter<RatioReporter>(argc, argv); }
