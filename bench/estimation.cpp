// Fast correlation and its neighbours. The routines work in place, so each iteration
// first restores the input with a copy; BM_Copy measures that copy alone at the same
// sizes so it can be subtracted.
#include <benchmark/benchmark.h>

#include <qvdsp/qv.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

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
    std::memcpy(x.data(), src.data(), src.size() * sizeof(float));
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
    std::memcpy(x.data(), src.data(), src.size() * sizeof(float));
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
    std::memcpy(x.data(), xs.data(), xs.size() * sizeof(float));
    std::memcpy(y.data(), ys.data(), ys.size() * sizeof(float));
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
    std::memcpy(x.data(), xs.data(), xs.size() * sizeof(double));
    std::memcpy(y.data(), ys.data(), ys.size() * sizeof(double));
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
    std::memcpy(x.data(), xs.data(), xs.size() * sizeof(float));
    std::memcpy(h.data(), hs.data(), hs.size() * sizeof(float));
    qvconv(x.data(), h.data(), n + 1, 0, e);
    benchmark::DoNotOptimize(x.data());
  }
  if (e != 0) st.SkipWithError("qvconv failed");
  st.SetItemsProcessed(st.iterations() * n);
}
BENCHMARK(BM_Qvconv)->Arg(1 << 16);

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
    std::memcpy(x.data(), src.data(), src.size() * sizeof(float));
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
    std::memcpy(x.data(), src.data(), N * sizeof(float));
    std::fill(b.begin(), b.end(), 0.0f);
    std::fill(px.begin(), px.end(), 0.0f);
    float sig = 0.5f;
    qvnlms(x.data(), N, d.data(), b.data(), L, 0.1f, sig, 0.1f, px.data(), e);
    benchmark::DoNotOptimize(x.data());
  }
  st.SetItemsProcessed(st.iterations() * N);
}
BENCHMARK(BM_Qvnlms)->Arg(1)->Arg(31);

}  // namespace
