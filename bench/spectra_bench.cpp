// Speed of the spectrum estimators on a record of 10^6 samples, 1024-point segments
// (M = 512), 50% overlap, Hanning window, and, when FFTW 3 is installed, of a Welch loop
// doing the same work through an FFTW r2c plan: window each segment with weights
// computed once, transform, accumulate |X|^2, and divide by nseg*tsv. The table printed
// after the runs gives the ratios qv/FFTW of the fastest times, then those measured in
// pairs (BM_PairedWithFftw: each estimator beside the FFTW loop in every iteration).
// BM_QvmaskSegments times the windowing the straightforward order repeats for every
// segment (one qvmask call per segment).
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
// The anchor plans eight times, the wisdom forgotten in between, and keeps the plan that
// runs the transform fastest (best of ten batches): FFTW at its best. Planned once per
// process, the plan is reused by every repetition.
fftwf_plan fastest_r2c_plan(int len, float* in, fftwf_complex* out) {
  fftwf_plan best = nullptr;
  double best_ns = 0.0;
  for (int attempt = 0; attempt < 8; ++attempt) {
    fftwf_forget_wisdom();
    fftwf_plan p = fftwf_plan_dft_r2c_1d(len, in, out, FFTW_MEASURE);
    double ns = 1e300;
    for (int batch = 0; batch < 10; ++batch) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < 100; ++i) fftwf_execute(p);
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

// The Welch loop through FFTW for segments of 2M samples: window each segment with weights
// computed once, transform, accumulate |X|^2, divide by nseg*tsv. One plan (and its
// buffers) per M for the whole process.
class FftwWelch {
 public:
  explicit FftwWelch(int M) : M_(M), len_(2 * M), win_(2 * M), y_(M + 1) {
    for (int i = 0; i < len_; ++i) {
      win_[i] = qvwndo(kHanning, len_, i);
      tsv_ += win_[i] * win_[i];
    }
    static std::map<int, Plan> plans;
    if (plans.count(len_) == 0) {
      float* in = fftwf_alloc_real(len_);
      fftwf_complex* out = fftwf_alloc_complex(M + 1);
      plans[len_] = {in, out, fastest_r2c_plan(len_, in, out)};
    }
    plan_ = plans[len_];
  }
  const float* run(const float* x, int nseg) {
    float* in = plan_.in;
    const fftwf_complex* out = plan_.out;
    for (auto& v : y_) v = 0.0f;
    for (int s = 0; s < nseg; ++s) {
      const float* seg = x + static_cast<std::ptrdiff_t>(s) * M_;
      for (int i = 0; i < len_; ++i) in[i] = seg[i] * win_[i];
      fftwf_execute(plan_.p);
      for (int k = 0; k <= M_; ++k) y_[k] += out[k][0] * out[k][0] + out[k][1] * out[k][1];
    }
    const float d = static_cast<float>(nseg) * tsv_;
    for (auto& v : y_) v /= d;
    return y_.data();
  }

 private:
  struct Plan {
    float* in;
    fftwf_complex* out;
    fftwf_plan p;
  };
  int M_, len_;
  std::vector<float> win_, y_;
  float tsv_ = 0.0f;
  Plan plan_;
};

void BM_FftwWelch(benchmark::State& st) {
  const int M = static_cast<int>(st.range(0));
  const auto x = noise(kSamples, 1);
  FftwWelch welch(M);
  const int nseg = segments(M);
  for (auto _ : st) benchmark::DoNotOptimize(welch.run(x.data(), nseg));
  st.SetItemsProcessed(st.iterations() * nseg * 2 * M);
}
BENCHMARK(BM_FftwWelch)->Arg(512)->Unit(benchmark::kMillisecond);

// qvpowr, the FFTW loop and qvcros one after the other in every iteration, each timed on
// its own: counters "powr" and "cros" are the medians over the iterations of each one's
// time over the FFTW loop's right beside it. On a shared machine either time moves by tens
// of percent from one second to the next; neighbouring runs share the moment, so their
// ratio holds still where the ratio of separately measured times does not.
void BM_PairedWithFftw(benchmark::State& st) {
  using Clock = std::chrono::steady_clock;
  const int M = static_cast<int>(st.range(0));
  const auto x = noise(kSamples, 1), x2 = noise(kSamples, 2);
  std::vector<float> y(M + 1), w(2 * M + 2);
  std::vector<std::complex<float>> S(M + 1), wc(2 * M);
  FftwWelch welch(M);
  const int nseg = segments(M);
  int n = 0, e = 0;
  std::vector<double> powr, cros;
  for (auto _ : st) {
    const auto t0 = Clock::now();
    qvpowr(x.data(), y.data(), w.data(), kSamples - 1, M, kHanning, kOverlap, n, e);
    benchmark::DoNotOptimize(y.data());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(welch.run(x.data(), nseg));
    const auto t2 = Clock::now();
    qvcros(x.data(), x2.data(), S.data(), wc.data(), kSamples - 1, M, kHanning, kOverlap, n, e);
    benchmark::DoNotOptimize(S.data());
    const auto t3 = Clock::now();
    const double f = std::chrono::duration<double>(t2 - t1).count();
    powr.push_back(std::chrono::duration<double>(t1 - t0).count() / f);
    cros.push_back(std::chrono::duration<double>(t3 - t2).count() / f);
  }
  const auto median = [](std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  st.counters["powr"] = median(powr);
  st.counters["cros"] = median(cros);
}
BENCHMARK(BM_PairedWithFftw)->Arg(512)->Unit(benchmark::kMillisecond);
#endif

// Console output as usual, then the ratios qv/FFTW from this run's times, and the paired
// medians (the smallest over the repetitions).
class RatioReporter : public TimesReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    TimesReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.error_occurred || r.run_type == Run::RT_Aggregate) continue;
      if (r.run_name.function_name != "BM_PairedWithFftw") continue;
      for (const char* c : {"powr", "cros"}) {
        const auto it = r.counters.find(c);
        if (it == r.counters.end()) continue;
        paired_[c].push_back(it->second.value);
      }
    }
  }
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
    if (!paired_.empty()) {
      std::printf("Paired with the FFTW loop (median of neighbouring runs; over %zu repetitions,"
                  " smallest .. largest):\n", paired_["powr"].size());
      for (const char* c : {"powr", "cros"}) {
        auto& v = paired_[c];
        if (v.empty()) continue;
        std::sort(v.begin(), v.end());
        std::printf("  %-24s %6.2f .. %.2f\n", c[0] == 'p' ? "qvpowr" : "qvcros", v.front(),
                    v.back());
      }
    }
  }

 private:
  std::map<std::string, std::vector<double>> paired_;
};

}  // namespace

int main(int argc, char** argv) { return run_with_reporter<RatioReporter>(argc, argv); }
