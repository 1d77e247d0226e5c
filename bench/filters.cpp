// Throughput of the filtering routines over 10^6 samples (items per second = samples per
// second), side by side with plain loops in the same binary, and the time of one
// window-method FIR design.
//
// Anchors, written the way a textbook writes them:
// - plain_fir100: y(n) = sum_k h(k) x(n-k) over 100 taps, one output at a time.
// - plain_cascade3: three direct-form biquads, y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, the
//   record through the first section, then the second, then the third.
// - floor: the latency floor of a recursion, the dependent chain each output waits for,
//   written as the same operations in the same order with nothing else in the loop: for a
//   cascade section of order L, a(1)*py(1), its subtraction from b(1)*px(1) and the L
//   additions of the section sum; for the direct form of order na, a(1)*y(k-1) and the na
//   subtractions. A cascade whose sections run sample by sample overlaps the sections'
//   chains, so one section's chain over the record is the floor of the whole cascade.
// The *_vs_plain benchmarks time the routine and its anchor on the same data in every
// iteration and report speedup = anchor time / routine time (the throughput ratio); the
// *_vs_floor ones report vs_floor = routine time / floor time (1.0 is the floor itself).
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

// Six stable biquads, multiplied in pairs into three fourth-order sections (b(0..4), a(1..4)
// by columns) for the cascade of order-4 sections.
void order4_sections(float* b, float* a) {
  const double bq[6][3] = {{0.02, 0.04, 0.02}, {0.03, 0.06, 0.03}, {0.05, 0.1, 0.05},
                           {0.04, 0.0, -0.04}, {0.1, 0.05, 0.1}, {0.2, 0.1, 0.2}};
  const double aq[6][2] = {{-1.6, 0.7}, {-1.5, 0.8}, {-1.4, 0.9}, {-1.3, 0.6}, {-1.2, 0.75}, {-1.0, 0.5}};
  for (int s = 0; s < 3; ++s) {
    const double* b1 = bq[2 * s];
    const double* b2 = bq[2 * s + 1];
    const double a1[3] = {1.0, aq[2 * s][0], aq[2 * s][1]}, a2[3] = {1.0, aq[2 * s + 1][0], aq[2 * s + 1][1]};
    for (int k = 0; k <= 4; ++k) {
      double nb = 0.0, na = 0.0;
      for (int i = 0; i <= 2; ++i) {
        if (k - i < 0 || k - i > 2) continue;
        nb += b1[i] * b2[k - i];
        na += a1[i] * a2[k - i];
      }
      b[5 * s + k] = static_cast<float>(nb);
      if (k >= 1) a[4 * s + k - 1] = static_cast<float>(na);
    }
  }
}

// The cascade section's chain, L = 2 or 4: v = w + (c - a1*q); then v = v + t for the other
// L-1 terms; q = v. The terms off the chain (w = b(0)x, c = b(1)px(1), t) are taken from the
// record so the loop does the chain and its loads only; a1 = 0.5 keeps the values bounded
// (the timing of the operations does not depend on them while they stay normal).
template <int L>
float section_floor(float a1, const float* x, float* y, int n) {
  float q = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float u = x[i];
    float v = u + (u - a1 * q);
    for (int j = 2; j <= L; ++j) v = v + u;
    q = v;
    y[i] = v;
  }
  return q;
}

// The direct form's chain of order na: v = w - a(1)*y1, then v = v - a(j)*y(j) for the
// older outputs (their products are off the chain).
template <int NA>
float direct_floor(float a1, const float* x, float* y, int n) {
  float q = 0.0f;
  for (int i = 0; i < n; ++i) {
    const float u = x[i];
    float v = u - a1 * q;
    for (int j = 2; j <= NA; ++j) v = v - u;
    q = v;
    y[i] = v;
  }
  return q;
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

// Times the routine and the floor on the same data in every iteration and reports the
// fastest iteration of each, qv_ms and floor_ms, and vs_floor = routine time / floor time (the
// fastest iterations are the ones least disturbed by other work on a shared machine; the
// mean ratio is vs_floor_mean).
template <class Reset, class Qv, class Floor>
void against_floor(benchmark::State& state, const char* name, Reset reset, Qv qv, Floor fl) {
  double tq = 0.0, tf = 0.0, bq = 1e30, bf = 1e30;
  int e = 0;
  for (auto _ : state) {
    reset();
    auto t0 = std::chrono::steady_clock::now();
    e = qv();
    benchmark::ClobberMemory();
    const double q = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    fl();
    benchmark::ClobberMemory();
    const double f = seconds_since(t0);
    tq += q;
    tf += f;
    bq = std::min(bq, q);
    bf = std::min(bf, f);
  }
  if (e != 0) state.SkipWithError((std::string(name) + " error").c_str());
  state.counters["qv_ms"] = 1e3 * bq;
  state.counters["floor_ms"] = 1e3 * bf;
  state.counters["vs_floor"] = bq / bf;
  state.counters["vs_floor_mean"] = tq / tf;
}

// qvcflt, three sections of order Ls (2: the biquads above; 4: order4_sections), in place,
// against the chain of one such section over the same record.
void BM_qvcflt_vs_floor(benchmark::State& state) {
  const int Ls = static_cast<int>(state.range(0));
  constexpr int Ns = 3;
  std::vector<float> b(15), a(12);
  if (Ls == 2) {
    std::copy(kB3, kB3 + 9, b.begin());
    std::copy(kA3, kA3 + 6, a.begin());
  } else {
    order4_sections(b.data(), a.data());
  }
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0, y(kSamples);
  std::vector<float> px((Ls + 1) * Ns), py(Ls * Ns);
  against_floor(
      state, "qvcflt",
      [&] {
        x = x0;
        std::fill(px.begin(), px.end(), 0.0f);
        std::fill(py.begin(), py.end(), 0.0f);
      },
      [&] {
        int e = 0;
        qvcflt(b.data(), a.data(), Ls, Ns, x.data(), kSamples, px.data(), py.data(), e);
        benchmark::DoNotOptimize(x.data());
        return e;
      },
      [&] {
        float a1 = 0.5f;
        benchmark::DoNotOptimize(a1);
        benchmark::DoNotOptimize(Ls == 2 ? section_floor<2>(a1, x0.data(), y.data(), kSamples)
                                         : section_floor<4>(a1, x0.data(), y.data(), kSamples));
      });
}
BENCHMARK(BM_qvcflt_vs_floor)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// qvfilt as an IIR of order na (nb = na, a Butterworth-like lowpass) against its chain.
void BM_qvfilt_iir_vs_floor(benchmark::State& state) {
  const int na = static_cast<int>(state.range(0));
  // Denominators of Butterworth lowpass filters at 0.2 of the sample rate, orders 4 and 8.
  const std::vector<float> a4 = {-1.5704f, 1.2756f, -0.4844f, 0.0762f};
  const std::vector<float> a8 = {-3.1167f, 4.8081f, -4.5806f, 2.8994f, -1.2214f, 0.3314f, -0.0530f, 0.0038f};
  const std::vector<float>& a = na == 4 ? a4 : a8;
  const std::vector<float> b(na + 1, na == 4 ? 0.0186f : 0.0005f);
  const std::vector<float> x0 = signal(kSamples);
  std::vector<float> x = x0, y(kSamples), px(na + 1), py(na);
  against_floor(
      state, "qvfilt",
      [&] {
        x = x0;
        std::fill(px.begin(), px.end(), 0.0f);
        std::fill(py.begin(), py.end(), 0.0f);
      },
      [&] {
        int e = 0;
        qvfilt(b.data(), a.data(), na, na, x.data(), kSamples, px.data(), py.data(), e);
        benchmark::DoNotOptimize(x.data());
        return e;
      },
      [&] {
        float a1 = 0.1f;
        benchmark::DoNotOptimize(a1);
        benchmark::DoNotOptimize(na == 4 ? direct_floor<4>(a1, x0.data(), y.data(), kSamples)
                                         : direct_floor<8>(a1, x0.data(), y.data(), kSamples));
      });
}
BENCHMARK(BM_qvfilt_iir_vs_floor)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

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
