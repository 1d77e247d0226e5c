// Speed of the spectrum estimators on a record of 10^6 samples, 1024-point segments
// (M = 512), 50% overlap, Hanning window, and, when FFTW 3 is installed, of a Welch loop
// doing the same work through an FFTW r2c plan: window each segment with weights
// computed once, transform, accumulate |X|^2, and divide by nseg*tsv. The table printed
// after the runs gives the ratios qv/FFTW. BM_QvmaskSegments times the windowing the
// straightforward order repeats for every segment (one qvmask call per segment).
#include <qvdsp/qv.hpp>

#include <benchmark/benchmark.h>

#include "run_with_reporter.hpp"

#include <algorithm>
#include <chrono>
#include <complex>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(QV_BENCH_FFTW3F)
#include <fftw3.h>
#endif

namespace {

constexpr int kSamples = 1000000;
constexpr int kHanning = 4;
constexpr float kOverlap = 0.5f;

std::vector<float> noise(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<float> v(n);
  for (auto& e : v) e = static_cast<float>(u(g));
  return v;
}

int segments(int M) { return (kSamples - 2 * M) / M + 1; }

void BM_Qvpowr(benchmark::State& st) {
  const int M = static_cast<int>(st.range(0));
  const auto x = noise(kSamples, 1);
  std::vector<float> y(M + 1), w(2 * M + 2);
  int nseg = 0, e = 0;
  for (auto _ : st) {
    qvpowr(x.data(), y.data(), w.data(), kSamples - 1, M, kHanning, kOverlap, nseg, e);
    benchmark::DoNotOptimize(y.data());
  }
  if (e != 0) st.SkipWithError("qvpowr failed");
  st.SetItemsProcessed(st.iterations() * nseg * 2 * M);
}
BENCHMARK(BM_Qvpowr)->Arg(512)->Unit(benchmark::kMillisecond);

void BM_Qvcros(benchmark::State& st) {
  const int M = static_cast<int>(st.range(0));
  const auto x = noise(kSamples, 1), y = noise(kSamples, 2);
  std::vector<std::complex<float>> S(M + 1), w(2 * M);
  int nseg = 0, e = 0;
  for (auto _ : st) {
    qvcros(x.data(), y.data(), S.data(), w.data(), kSamples - 1, M, kHanning, kOverlap, nseg, e);
    benchmark::DoNotOptimize(S.data());
  }
  if (e != 0) st.SkipWithError("qvcros failed");
  st.SetItemsProcessed(st.iterations() * nseg * 2 * M);
}
BENCHMARK(BM_Qvcros)->Arg(512)->Unit(benchmark::kMillisecond);

// The windowing of every segment as one qvmask call each: what weights computed once
// per call save.
void BM_QvmaskSegments(benchmark::State& st) {
  const int M = static_cast<int>(st.range(0));
  const int nseg = segments(M);
  std::vector<float> w(2 * M, 1.0f);
  for (auto _ : st) {
    float tsv = 0.0f;
    int e = 0;
    for (int s = 0; s < nseg; ++s) qvmask(w.data(), 2 * M - 1, kHanning, tsv, e);
    benchmark::DoNotOptimize(w.data());
    benchmark::DoNotOptimize(tsv);
    // Restore the ones so the data do not decay towards subnormal values.
    std::fill(w.begin(), w.end(), 1.0f);
  }
}
BENCHMARK(BM_QvmaskSegments)->Arg(512)->Unit(benchmark::kMillisecond);

// The transforms alone: nseg calls of qvrfft on one segment buffer refilled each time.
void BM_QvrfftSegments(benchmark::State& st) {
  const int M = static_cast<int>(st.range(0));
  const int nseg = segments(M);
  const auto x = noise(kSamples, 1);
  std::vector<float> w(2 * M + 2);
  for (auto _ : st) {
    for (int s = 0; s < nseg; ++s) {
      std::copy(x.begin() + static_cast<std::ptrdiff_t>(s) * M,
                x.begin() + static_cast<std::ptrdiff_t>(s) * M + 2 * M, w.begin());
      qvrfft(w.data(), 2 * M);
    }
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_QvrfftSegments)->Arg(512)->Unit(benchmark::kMillisecond);

#if defined(QV_BENCH_FFTW3F)
// FFTW_MEASURE times candidate plans while it plans; a disturbance on a shared machine
// during that can leave a slower plan, which the wisdom then keeps for the whole process.
// The anchor plans a few times, the wisdom forgotten in between, and keeps the plan that
// runs the transform fastest (best of five batches): FFTW at its best, the same in every
// run. Planned once per process, the plan is reused by every repetition.
fftwf_plan fastest_r2c_plan(int len, float* in, fftwf_complex* out) {
  fftwf_plan best = nullptr;
  double best_ns = 0.0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    fftwf_forget_wisdom();
    fftwf_plan p = fftwf_plan_dft_r2c_1d(len, in, out, FFTW_MEASURE);
    double ns = 1e300;
    for (int batch = 0; batch < 5; ++batch) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 200; ++i) fftwf_execute(p);
      const auto t1 = std::chrono::steady_clock::now();
      ns = std::min(ns, std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    if (best == nullptr || ns < best_ns) {
      if (best != nullptr) fftwf_destroy_plan(best);
      best = p;
      best_ns = ns;
    } else {
      fftwf_destroy_plan(p);
    }
  }
  return best;
}

void BM_FftwWelch(benchmark::State& st) {
  const int M = static_cast<int>(st.range(0));
  const int len = 2 * M;
  const auto x = noise(kSamples, 1);
  std::vector<float> win(len), y(M + 1);
  float tsv = 0.0f;
  for (int i = 0; i < len; ++i) {
    win[i] = qvwndo(kHanning, len, i);
    tsv += win[i] * win[i];
  }
  // One plan (and its buffers) per segment length for the whole process.
  struct Plan {
    float* in;
    fftwf_complex* out;
    fftwf_plan p;
  };
  static std::map<int, Plan> plans;
  if (plans.count(len) == 0) {
    float* in = fftwf_alloc_real(len);
    fftwf_complex* out = fftwf_alloc_complex(M + 1);
    plans[len] = {in, out, fastest_r2c_plan(len, in, out)};
  }
  float* in = plans[len].in;
  fftwf_complex* out = plans[len].out;
  fftwf_plan p = plans[len].p;
  const int nseg = segments(M);
  for (auto _ : st) {
    for (auto& v : y) v = 0.0f;
    for (int s = 0; s < nseg; ++s) {
      const float* seg = x.data() + static_cast<std::ptrdiff_t>(s) * M;
      for (int i = 0; i < len; ++i) in[i] = seg[i] * win[i];
      fftwf_execute(p);
      for (int k = 0; k <= M; ++k) y[k] += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    }
    const float d = static_cast<float>(nseg) * tsv;
    for (auto& v : y) v /= d;
    benchmark::DoNotOptimize(y.data());
  }
  st.SetItemsProcessed(st.iterations() * nseg * len);
}
BENCHMARK(BM_FftwWelch)->Arg(512)->Unit(benchmark::kMillisecond);
#endif

// Console output as usual, then the ratios qv/FFTW from this run's times.
class RatioReporter : public TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    const char* ref = "BM_FftwWelch/512";
    if (!has(ref)) {
      std::printf("\nFFTW not measured in this binary: no ratios.\n");
      return;
    }
    std::printf("\nRatio to the FFTW Welch loop (10^6 samples, M = 512, 50%% overlap, Hanning):\n");
    for (const char* name : {"BM_Qvpowr/512", "BM_Qvcros/512", "BM_QvmaskSegments/512",
                             "BM_QvrfftSegments/512"}) {
      if (has(name)) std::printf("  %-24s %6.2f\n", name, ns(name) / ns(ref));
    }
  }
};

}  // namespace

int main(int argc, char** argv) { return run_with_reporter<RatioReporter>(argc, argv); }
