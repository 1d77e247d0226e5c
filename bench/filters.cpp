// Throughput of the filtering routines over 10^6 samples (items per second = samples per
// second) and the time of one window-method FIR design.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include <qvdsp/qv.hpp>

namespace {

constexpr int kSamples = 1000000;

std::vector<float> signal(int n) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = std::sin(0.01f * static_cast<float>(i)) + 0.25f * std::sin(1.3f * i);
  return x;
}

// qvfilt with the 100-tap Hamming lowpass of the FIR filtering demonstration (a(1) = 0).
void BM_qvfilt_fir100(benchmark::State& state) {
  float b[100];
  int e = 0;
  qvfirl(99, 0.03f, 5, b, e);
  const float a[1] = {0.0f};
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0;
  for (auto _ : state) {
    state.PauseTiming();
    x = x0;
    float px[100] = {}, py[1] = {};
    state.ResumeTiming();
    qvfilt(b, a, 99, 1, x.data(), kSamples, px, py, e);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  if (e != 0) state.SkipWithError("qvfilt error");
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_qvfilt_fir100)->Unit(benchmark::kMillisecond);

// qvcflt with three stable second-order sections (a 6th-order lowpass-like cascade).
void BM_qvcflt_3sections(benchmark::State& state) {
  const float b[9] = {0.02f, 0.04f, 0.02f, 0.03f, 0.06f, 0.03f, 0.05f, 0.1f, 0.05f};
  const float a[6] = {-1.6f, 0.7f, -1.5f, 0.8f, -1.4f, 0.9f};
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0;
  int e = 0;
  for (auto _ : state) {
    state.PauseTiming();
    x = x0;
    float px[9] = {}, py[6] = {};
    state.ResumeTiming();
    qvcflt(b, a, 2, 3, x.data(), kSamples, px, py, e);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  if (e != 0) state.SkipWithError("qvcflt error");
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_qvcflt_3sections)->Unit(benchmark::kMillisecond);

// One qvfird design: the Hamming bandpass of option 42 (L = 49) and a longer one.
void BM_qvfird_design(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  std::vector<float> b(L + 1);
  int e = 0;
  for (auto _ : state) {
    qvfird(L, 3, 0.1f, 0.2f, 5, b.data(), e);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  if (e != 0) state.SkipWithError("qvfird error");
}
BENCHMARK(BM_qvfird_design)->Arg(49)->Arg(255)->Unit(benchmark::kMicrosecond);

}  // namespace
