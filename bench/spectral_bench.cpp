// Speed of the transforms and spectra, N = 2^6 .. 2^20, and, when they are installed,
// the same complex and real transforms through FFTW's plans and the float complex
// transform through KissFFT in this binary. After the runs a table gives each size's
// ratios qv/FFTW and qvfft/KissFFT.
//
// The transforms work in place, so every iteration first copies the input from a
// pristine buffer (repeated transforms of their own output would overflow). The copy is
// timed on its own (copy_c64, copy_c128) and taken out of both sides of the ratio.
// FFTW's plans are made with FFTW_MEASURE on the very buffer they then transform.
// KissFFT runs out of place from the pristine input (in place it allocates a temporary
// on every call), so it needs no copy; its configuration is made once, outside the loop.
//
// Timings on a shared machine drift by several per cent within seconds, so each
// transform size runs in kReps repetitions, the repetitions of all benchmarks interleaved
// at random (--benchmark_enable_random_interleaving is on unless given), and the table
// takes each benchmark's fastest repetition, the same way for qvdsp and the anchors.
#include <qvdsp/qv.hpp>

#include <benchmark/benchmark.h>

#include "run_with_reporter.hpp"

#include <algorithm>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#if defined(QV_BENCH_FFTW3F) || defined(QV_BENCH_FFTW3)
#include <fftw3.h>
#endif
#if defined(QV_BENCH_KISSFFT)
#include <kiss_fft.h>
#endif

namespace {

constexpr int kMinLog = 6;
constexpr int kMaxLog = 20;

template <class T>
std::vector<T> noise(std::size_t n, unsigned seed = 1) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<T> v(n);
  for (auto& e : v) e = static_cast<T>(u(g));
  return v;
}

// A work buffer and a pristine source in one 64-byte aligned block, the source 2 KiB
// past a 4 KiB boundary from the work buffer: copies between buffers whose distance is
// a small multiple of 4 KiB run several times slower on x86 (4K aliasing), which would
// swamp the smaller transforms.
template <class T>
class Buffers {
 public:
  explicit Buffers(std::size_t n, unsigned seed = 1) : n_(n) {
    const std::size_t bytes = n * sizeof(T);
    const std::size_t gap = (bytes + 4095) / 4096 * 4096 + 2048;
    base_ = static_cast<unsigned char*>(std::aligned_alloc(64, (gap + bytes + 63) / 64 * 64));
    src_ = reinterpret_cast<T*>(base_ + gap);
    const auto v = noise<T>(n, seed);
    std::copy(v.begin(), v.end(), src_);
    std::copy(v.begin(), v.end(), work());
  }
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;
  ~Buffers() { std::free(base_); }
  T* work() { return reinterpret_cast<T*>(base_); }
  const T* source() const { return src_; }
  void reset(std::size_t count) { std::memcpy(base_, src_, count * sizeof(T)); }
  std::size_t size() const { return n_; }

 private:
  std::size_t n_;
  unsigned char* base_;
  T* src_;
};

constexpr int kReps = 10;

// Repetitions with their fastest as an extra statistic ("min"), which the table uses.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int l = kMinLog; l <= kMaxLog; ++l) b->Arg(1 << l);
  b->MinTime(0.05)->Repetitions(kReps)->DisplayAggregatesOnly(true)->ComputeStatistics(
      "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
void SparseSizes(benchmark::internal::Benchmark* b) {
  for (int l = kMinLog; l <= kMaxLog; l += 2) b->Arg(1 << l);
}

template <class T>
void copy_bytes(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  Buffers<T> b(2 * n + 2);
  for (auto _ : state) {
    b.reset(2 * n);
    benchmark::DoNotOptimize(b.work());
    benchmark::ClobberMemory();
  }
}
void copy_c64(benchmark::State& s) { copy_bytes<float>(s); }
void copy_c128(benchmark::State& s) { copy_bytes<double>(s); }
BENCHMARK(copy_c64)->Apply(Sizes);
BENCHMARK(copy_c128)->Apply(Sizes);

void qvfft_fwd(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  Buffers<float> b(2 * N);
  auto* x = reinterpret_cast<std::complex<float>*>(b.work());
  for (auto _ : state) {
    b.reset(2 * N);
    qvfft(x, N, -1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(qvfft_fwd)->Apply(Sizes);

void qvrfft_fwd(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  Buffers<float> b(N + 2);
  for (auto _ : state) {
    b.reset(N);
    qvrfft(b.work(), N);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(qvrfft_fwd)->Apply(Sizes);

void qvdfft_fwd(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  Buffers<double> b(2 * N);
  auto* x = reinterpret_cast<std::complex<double>*>(b.work());
  for (auto _ : state) {
    b.reset(2 * N);
    qvdfft(x, N, -1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(qvdfft_fwd)->Apply(Sizes);

// Chirp z-transform of length N = M+1: N/8 samples, 7N/8 output points on 0.05..0.45.
void qvchrp_len(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const int M = L - 1, N = L / 8 - 1;
  Buffers<float> b(2 * L);
  auto* x = reinterpret_cast<std::complex<float>*>(b.work());
  std::vector<std::complex<float>> w(L);
  int K = 0, ierror = 0;
  for (auto _ : state) {
    b.reset(2 * (N + 1));
    qvchrp(x, M, N, 0.05f, 0.45f, w.data(), K, ierror);
    benchmark::ClobberMemory();
  }
  if (ierror != 0) state.SkipWithError("qvchrp error");
  state.SetItemsProcessed(state.iterations() * L);
}
BENCHMARK(qvchrp_len)->Apply(SparseSizes);

// Power spectrum with DFT size N = 2M, Hanning window, half overlap, 4N samples
// (7 segments).
void qvpowr_len(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const int M = L / 2, Lx = 4 * L - 1;
  const auto x = noise<float>(Lx + 1);
  std::vector<float> y(M + 1), w(L + 2);
  int nseg = 0, ierror = 0;
  for (auto _ : state) {
    qvpowr(x.data(), y.data(), w.data(), Lx, M, 4, 0.5f, nseg, ierror);
    benchmark::ClobberMemory();
  }
  if (ierror != 0) state.SkipWithError("qvpowr error");
  state.SetItemsProcessed(state.iterations() * (Lx + 1));
}
BENCHMARK(qvpowr_len)->Apply(SparseSizes);

void qvcros_len(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const int M = L / 2, Lx = 4 * L - 1;
  const auto x = noise<float>(Lx + 1, 1), y = noise<float>(Lx + 1, 2);
  std::vector<std::complex<float>> S(M + 1), w(L);
  int nseg = 0, ierror = 0;
  for (auto _ : state) {
    qvcros(x.data(), y.data(), S.data(), w.data(), Lx, M, 4, 0.5f, nseg, ierror);
    benchmark::ClobberMemory();
  }
  if (ierror != 0) state.SkipWithError("qvcros error");
  state.SetItemsProcessed(state.iterations() * (Lx + 1));
}
BENCHMARK(qvcros_len)->Apply(SparseSizes);

#if defined(QV_BENCH_FFTW3F)
void fftwf_c2c(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  Buffers<float> b(2 * N);
  auto* x = reinterpret_cast<fftwf_complex*>(b.work());
  fftwf_plan p = fftwf_plan_dft_1d(N, x, x, FFTW_FORWARD, FFTW_MEASURE);
  for (auto _ : state) {
    b.reset(2 * N);
    fftwf_execute(p);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(p);
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(fftwf_c2c)->Apply(Sizes);

void fftwf_r2c(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  Buffers<float> b(N + 2);
  float* x = b.work();
  fftwf_plan p = fftwf_plan_dft_r2c_1d(N, x, reinterpret_cast<fftwf_complex*>(x), FFTW_MEASURE);
  for (auto _ : state) {
    b.reset(N);
    fftwf_execute(p);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(p);
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(fftwf_r2c)->Apply(Sizes);
#endif

#if defined(QV_BENCH_FFTW3)
void fftw_c2c(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  Buffers<double> b(2 * N);
  auto* x = reinterpret_cast<fftw_complex*>(b.work());
  fftw_plan p = fftw_plan_dft_1d(N, x, x, FFTW_FORWARD, FFTW_MEASURE);
  for (auto _ : state) {
    b.reset(2 * N);
    fftw_execute(p);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(p);
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(fftw_c2c)->Apply(Sizes);
#endif

#if defined(QV_BENCH_KISSFFT)
void kissfft_c2c(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  Buffers<float> b(2 * N);
  kiss_fft_cfg cfg = kiss_fft_alloc(N, 0, nullptr, nullptr);
  if (cfg == nullptr) {
    state.SkipWithError("kiss_fft_alloc failed");
    return;
  }
  // From the pristine source into the work buffer.
  const auto* x = reinterpret_cast<const kiss_fft_cpx*>(b.source());
  auto* y = reinterpret_cast<kiss_fft_cpx*>(b.work());
  for (auto _ : state) {
    kiss_fft(cfg, x, y);
    benchmark::ClobberMemory();
  }
  kiss_fft_free(cfg);
  state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(kissfft_c2c)->Apply(Sizes);
#endif

// The ratio table after the runs.
class RatioReporter : public TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    // copy: the input copy in the anchor's loop too (in place), or nullptr (out of place).
    const struct Pair {
      const char *label, *qv, *ref, *copy, *ref_copy;
    } pairs[] = {{"qvfft/fftwf c2c", "qvfft_fwd", "fftwf_c2c", "copy_c64", "copy_c64"},
                 {"qvrfft/fftwf r2c", "qvrfft_fwd", "fftwf_r2c", "copy_c64", "copy_c64"},
                 {"qvdfft/fftw c2c", "qvdfft_fwd", "fftw_c2c", "copy_c128", "copy_c128"},
                 {"qvfft/kissfft", "qvfft_fwd", "kissfft_c2c", "copy_c64", nullptr}};
    bool any = false;
    for (const auto& p : pairs) any = any || has(p.ref, 1 << kMinLog);
    if (!any) {
      std::printf("\nNeither FFTW nor KissFFT measured in this binary: no ratio table.\n");
      return;
    }
    std::printf("\nRatio qv/anchor, time per transform, the input copy taken out of each side"
                " that makes it:\n");
    std::printf("%8s", "N");
    for (const auto& p : pairs) std::printf(" %18s", p.label);
    std::printf("\n");
    for (int l = kMinLog; l <= kMaxLog; ++l) {
      const int n = 1 << l;
      std::printf("%8d", n);
      for (const auto& p : pairs) {
        if (!has(p.qv, n) || !has(p.ref, n) || !has(p.copy, n) ||
            (p.ref_copy != nullptr && !has(p.ref_copy, n))) {
          std::printf(" %18s", "-");
          continue;
        }
        const double c = get(p.copy, n);
        const double rc = p.ref_copy != nullptr ? get(p.ref_copy, n) : 0.0;
        const double q = std::max(get(p.qv, n) - c, 1e-3);
        const double f = std::max(get(p.ref, n) - rc, 1e-3);
        std::printf(" %18.2f", q / f);
      }
      std::printf("\n");
    }
  }

 private:
  static std::string key(const char* name, int n) { return std::string(name) + "/" + std::to_string(n); }
  bool has(const char* name, int n) const { return TimesReporter::has(key(name, n)); }
  double get(const char* name, int n) const { return ns(key(name, n)); }
};

}  // namespace

int main(int argc, char** argv) {
  // Random interleaving of the repetitions, unless the command line sets it.
  std::vector<char*> args(argv, argv + argc);
  bool given = false;
  for (int i = 1; i < argc; ++i)
    given = given || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!given) args.insert(args.begin() + 1, interleave);
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  return run_with_reporter<RatioReporter>(n, args.data());
}
