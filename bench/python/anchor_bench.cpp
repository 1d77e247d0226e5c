// The C++ calls that the Python benchmarks (bench_python.py) are measured against: qvfft
// in place on one buffer, called again and again as the Python in-place form is, and
// qvpowr on 10^6 samples in one thread and in eight.
#include <benchmark/benchmark.h>

#include <complex>
#include <random>
#include <vector>

#include <qvdsp/qv.hpp>

namespace {

void qvfft_inplace(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  std::mt19937 gen(1);
  std::normal_distribution<float> nd;
  std::vector<std::complex<float>> x(N);
  for (auto& v : x) v = {nd(gen), nd(gen)};
  for (auto _ : state) {
    qvfft(x.data(), N, -1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(qvfft_inplace)->Arg(64)->Arg(1 << 16);

void qvpowr_1e6(benchmark::State& state) {
  const int n = 1000000, M = 512;
  std::mt19937 gen(1);
  std::normal_distribution<float> nd;
  std::vector<float> x(n), y(M + 1), w(2 * M + 2);
  for (auto& v : x) v = nd(gen);
  int nseg = 0, ierror = 0;
  for (auto _ : state) {
    qvpowr(x.data(), y.data(), w.data(), n - 1, M, 4, 0.5f, nseg, ierror);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
// One thread, and eight threads on records of their own: the throughput the machine
// gives the C++ calls, beside which the Python threads are measured.
BENCHMARK(qvpowr_1e6)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
