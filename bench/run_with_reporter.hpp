// main() of the benchmark binaries that print a table of ratios after the runs: the usual
// Google Benchmark start-up with Reporter collecting the times.
#pragma once

#include <benchmark/benchmark.h>

template <class Reporter>
int run_with_reporter(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
