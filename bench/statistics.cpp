// Throughput of the record statistics, the Gram-polynomial fit, the error function and
// in-place decimation.
#include <benchmark/benchmark.h>

#include <vector>

#include <qvdsp/qv.hpp>

namespace {

// Each call starts from the same fixed seed, so the benchmarks work on repeatable data from run to
// run.
std::vector<float> record(int n) {
  std::vector<float> x(n);
  int seed = 12345;
  for (auto& v : x) v = qvrand(seed) - 0.5f;
  return x;
}

void BM_qvmean(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto x = record(n);
  // DoNotOptimize keeps the result in use, so the compiler cannot drop the call whose value nobody
  // reads.
  for (auto _ : state) benchmark::DoNotOptimize(qvmean(x.data(), n));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_qvmean)->Arg(1 << 10)->Arg(1 << 16);

void BM_qvvari(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto x = record(n);
  for (auto _ : state) benchmark::DoNotOptimize(qvvari(x.data(), n));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_qvvari)->Arg(1 << 10)->Arg(1 << 16);

void BM_qvrftm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto x = record(n);
  // Adds a triangle to the noise, rising by 0.01 per sample up to the middle and falling again:
  // with n = 4096 it peaks at 20.48 for k = 2048 and ends at 0.01 for k = 4095.
  for (int k = 0; k < n; ++k) x[k] += (k < n / 2) ? 0.01f * k : 0.01f * (n - k);
  float t0, t10, t90, t100;
  int ierror;
  for (auto _ : state) {
    qvrftm(1, x.data(), n, t0, t10, t90, t100, ierror);
    benchmark::DoNotOptimize(t90);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_qvrftm)->Arg(1 << 12);

void BM_qvrand(benchmark::State& state) {
  int seed = 0;
  // One iteration is one draw, so the time per iteration is already the cost per number and no
  // item count is set.
  for (auto _ : state) benchmark::DoNotOptimize(qvrand(seed));
}
BENCHMARK(BM_qvrand);

// Cost of qvorth grows as N*L^2: the polynomials are re-evaluated for every degree.
void BM_qvpoly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int L = static_cast<int>(state.range(1));
  const auto x = record(n);
  // Sized for degrees 0 to L: L = 8 gives 9 elements in b and c and 81 in A.
  std::vector<float> b(L + 1), c(L + 1), A((L + 1) * (L + 1));
  int ierror;
  for (auto _ : state) {
    qvpoly(0.01f, x.data(), n, L, b.data(), c.data(), A.data(), ierror);
    benchmark::DoNotOptimize(b.data());
  }
  // Counts samples only, so a higher L shows up as a lower item rate for the same n.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_qvpoly)->Args({1000, 3})->Args({1000, 8});

// The term count grows with |x| up to 66 at |x| >= 4.
void BM_qverf(benchmark::State& state) {
  // Benchmark arguments are integers, so they are given in quarters: 0, 4 and 16 become x = 0, 1
  // and 4, the last reaching the 66-term case.
  const float x = static_cast<float>(state.range(0)) / 4.0f;
  for (auto _ : state) benchmark::DoNotOptimize(qverf(x));
}
BENCHMARK(BM_qverf)->Arg(0)->Arg(4)->Arg(16);

void BM_qvdecm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto orig = record(n + 1);
  std::vector<float> x(n + 1);
  int Ni, ierror;
  for (auto _ : state) {
    // The decimation overwrites x, so every iteration must restore the full record first; the
    // pause keeps that copy out of the measured time. Both vectors hold n + 1 elements, so the
    // assignment does not reallocate.
    state.PauseTiming();
    x = orig;
    state.ResumeTiming();
    qvdecm(x.data(), n, 2.7f, Ni, ierror);
    benchmark::DoNotOptimize(x.data());
  }
  // The rate is per input sample, not per decimated output sample.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_qvdecm)->Arg(1 << 14);

}  // namespace
