// Design time of qviird for each prototype and band type, at the demonstration orders.
#include <benchmark/benchmark.h>

#include <vector>

#include <qvdsp/qv.hpp>

namespace {

// Arguments: ifilt, iband, Ns.
void BM_qviird(benchmark::State& state) {
  const int ifilt = static_cast<int>(state.range(0));
  const int iband = static_cast<int>(state.range(1));
  const int Ns = static_cast<int>(state.range(2));
  const int Ls = iband <= 2 ? 2 : 4;
  std::vector<float> b((Ls + 1) * Ns), a(Ls * Ns);
  int ierror = 0;
  for (auto _ : state) {
    qviird(ifilt, iband, Ns, Ls, 0.07f, 0.10f, 0.20f, 0.25f, 60.0f, b.data(), a.data(), ierror);
    benchmark::DoNotOptimize(b.data());
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  if (ierror != 0) state.SkipWithError("qviird failed");
  state.counters["sections/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * Ns, benchmark::Counter::kIsRate);
}

// The demonstration designs (option 41: Chebyshev II bandpass, 3 sections; options 52/53:
// Chebyshev II lowpass, 3 sections), every prototype x band type at 3 sections, and a
// longer cascade.
BENCHMARK(BM_qviird)
    ->ArgNames({"ifilt", "iband", "Ns"})
    ->ArgsProduct({{1, 2, 3}, {1, 2, 3, 4}, {3}})
    ->Args({2, 3, 10})
    ->Args({2, 1, 10});

}  // namespace
