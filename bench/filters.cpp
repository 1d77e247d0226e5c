// Throughput of the filtering routines over 10^6 samples (items per second = samples per
// second), side by side with plain loops in the same binary, and the time of one
// window-method FIR design.
//
// Anchors, written the way a textbook writes them:
// - plain_fir100: y(n) = sum_k h(k) x(n-k) over 100 taps, one output at a time.
// - plain_cascade3: three direct-form biquads, y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, the
//   record through the first section, then the second, then the third.
// The *_vs_plain benchmarks time the routine and its anchor on the same data in every
// iteration and report speedup = anchor time / routine time (the throughput ratio).
// Inputs are sines of amplitude about 1, and the filters are stable and far from denormal
// values, so no subnormal arithmetic is timed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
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

// The 100-tap Hamming lowpass of the FIR filtering demonstration.
std::vector<float> fir100() {
  std::vector<float> b(100);
  int e = 0;
  qvfirl(99, 0.03f, 5, b.data(), e);
  return b;
}

// Three stable second-order sections (a 6th-order lowpass-like cascade).
const float kB3[9] = {0.02f, 0.04f, 0.02f, 0.03f, 0.06f, 0.03f, 0.05f, 0.1f, 0.05f};
const float kA3[6] = {-1.6f, 0.7f, -1.5f, 0.8f, -1.4f, 0.9f};

// y(n) = sum_{k=0}^{L-1} h(k) x(n-k) from rest, into a separate output.
void plain_fir(const float* h, int L, const float* x, float* y, int n) {
  for (int i = 0; i < n; ++i) {
    float acc = 0.0f;
    for (int k = 0; k < L && k <= i; ++k) acc += h[k] * x[i - k];
    y[i] = acc;
  }
}

// Cascade of biquads from rest, in place, one section over the whole record at a time.
void plain_cascade(const float* b, const float* a, int ns, float* x, int n) {
  for (int s = 0; s < ns; ++s) {
    const float b0 = b[3 * s], b1 = b[3 * s + 1], b2 = b[3 * s + 2];
    const float a1 = a[2 * s], a2 = a[2 * s + 1];
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    for (int i = 0; i < n; ++i) {
      const float xi = x[i];
      const float y = b0 * xi + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = xi;
      y2 = y1;
      y1 = y;
      x[i] = y;
    }
  }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times the routine and its anchor on the same data in every iteration (reset() restores
// the inputs untimed) and reports qv_ms, plain_ms and speedup = anchor time / routine time.
// qv() returns the routine's error code.
template <class Reset, class Qv, class Plain>
void side_by_side(benchmark::State& state, const char* name, Reset reset, Qv qv, Plain plain) {
  double tq = 0.0, tp = 0.0;
  int e = 0;
  for (auto _ : state) {
    reset();
    auto t0 = std::chrono::steady_clock::now();
    e = qv();
    benchmark::ClobberMemory();
    tq += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    plain();
    benchmark::ClobberMemory();
    tp += seconds_since(t0);
  }
  if (e != 0) state.SkipWithError((std::string(name) + " error").c_str());
  state.counters["qv_ms"] = 1e3 * tq / static_cast<double>(state.iterations());
  state.counters["plain_ms"] = 1e3 * tp / static_cast<double>(state.iterations());
  state.counters["speedup"] = tp / tq;
}

void BM_qvfilt_fir100(benchmark::State& state) {
  const std::vector<float> b = fir100();
  const float a[1] = {0.0f};
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0;
  int e = 0;
  for (auto _ : state) {
    state.PauseTiming();
    x = x0;
    float px[100] = {}, py[1] = {};
    state.ResumeTiming();
    qvfilt(b.data(), a, 99, 1, x.data(), kSamples, px, py, e);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  if (e != 0) state.SkipWithError("qvfilt error");
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_qvfilt_fir100)->Unit(benchmark::kMillisecond);

void BM_qvfltr_fir100(benchmark::State& state) {
  const std::vector<float> b = fir100();
  const float a[1] = {0.0f};
  const std::vector<float> x = signal(kSamples);
  std::vector<float> y(kSamples);
  int e = 0;
  for (auto _ : state) {
    float px[100] = {}, py[1] = {};
    qvfltr(b.data(), a, 99, 1, x.data(), kSamples, y.data(), px, py, e);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  if (e != 0) state.SkipWithError("qvfltr error");
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_qvfltr_fir100)->Unit(benchmark::kMillisecond);

void BM_plain_fir100(benchmark::State& state) {
  const std::vector<float> b = fir100();
  const std::vector<float> x = signal(kSamples);
  std::vector<float> y(kSamples);
  for (auto _ : state) {
    plain_fir(b.data(), 100, x.data(), y.data(), kSamples);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_plain_fir100)->Unit(benchmark::kMillisecond);

// qvfilt (100 taps, in place) against plain_fir100 on the same record.
void BM_qvfilt_fir100_vs_plain(benchmark::State& state) {
  const std::vector<float> b = fir100();
  const float a[1] = {0.0f};
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0, y(kSamples);
  float px[100], py[1];
  side_by_side(
      state, "qvfilt",
      [&] {
        x = x0;
        std::fill(px, px + 100, 0.0f);
        py[0] = 0.0f;
      },
      [&] {
        int e = 0;
        qvfilt(b.data(), a, 99, 1, x.data(), kSamples, px, py, e);
        benchmark::DoNotOptimize(x.data());
        return e;
      },
      [&] {
        plain_fir(b.data(), 100, x0.data(), y.data(), kSamples);
        benchmark::DoNotOptimize(y.data());
      });
}
BENCHMARK(BM_qvfilt_fir100_vs_plain)->Unit(benchmark::kMillisecond);

void BM_qvcflt_3sections(benchmark::State& state) {
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0;
  int e = 0;
  for (auto _ : state) {
    state.PauseTiming();
    x = x0;
    float px[9] = {}, py[6] = {};
    state.ResumeTiming();
    qvcflt(kB3, kA3, 2, 3, x.data(), kSamples, px, py, e);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  if (e != 0) state.SkipWithError("qvcflt error");
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_qvcflt_3sections)->Unit(benchmark::kMillisecond);

void BM_plain_cascade3(benchmark::State& state) {
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0;
  for (auto _ : state) {
    state.PauseTiming();
    x = x0;
    state.ResumeTiming();
    plain_cascade(kB3, kA3, 3, x.data(), kSamples);
    benchmark::DoNotOptimize(x.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_plain_cascade3)->Unit(benchmark::kMillisecond);

// qvcflt (3 biquads, in place) against plain_cascade3 on the same record.
void BM_qvcflt_3sections_vs_plain(benchmark::State& state) {
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0, z = x0;
  float px[9], py[6];
  side_by_side(
      state, "qvcflt",
      [&] {
        x = x0;
        z = x0;
        std::fill(px, px + 9, 0.0f);
        std::fill(py, py + 6, 0.0f);
      },
      [&] {
        int e = 0;
        qvcflt(kB3, kA3, 2, 3, x.data(), kSamples, px, py, e);
        benchmark::DoNotOptimize(x.data());
        return e;
      },
      [&] {
        plain_cascade(kB3, kA3, 3, z.data(), kSamples);
        benchmark::DoNotOptimize(z.data());
      });
}
BENCHMARK(BM_qvcflt_3sections_vs_plain)->Unit(benchmark::kMillisecond);

// qvpflt with the same three sections as a parallel bank.
void BM_qvpflt_3sections(benchmark::State& state) {
  const std::vector<float> x = signal(kSamples);
  std::vector<float> y(kSamples);
  int e = 0;
  for (auto _ : state) {
    float px[9] = {}, py[6] = {};
    qvpflt(kB3, kA3, 2, 3, x.data(), kSamples, y.data(), px, py, e);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  if (e != 0) state.SkipWithError("qvpflt error");
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_qvpflt_3sections)->Unit(benchmark::kMillisecond);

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
