// main() of the benchmark binaries that print a table of ratios after the runs: the usual
// Google Benchmark start-up with Reporter collecting the times.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Console output as usual, plus each benchmark's time per iteration in nanoseconds, kept
// by name ("BM_x/512") for the table a reporter prints after the runs: the "min"
// statistic of its repetitions where there is one, else the fastest of its runs.
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.error_occurred || r.iterations == 0) continue;
      const bool agg = r.run_type == Run::RT_Aggregate;
      if (agg && r.aggregate_name != "min") continue;
      const double t = r.GetAdjustedRealTime() *
                       benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                       benchmark::GetTimeUnitMultiplier(r.time_unit);
      const std::string& args = r.run_name.args;
      const std::string name = r.run_name.function_name + (args.empty() ? "" : "/" + args);
      if (agg) {
        from_min_[name] = true;
        times_[name] = t;
      } else if (!from_min_[name]) {
        const auto it = times_.find(name);
        times_[name] = it == times_.end() ? t : std::min(it->second, t);
      }
    }
  }

 protected:
  bool has(const std::string& name) const { return times_.count(name) != 0; }
  double ns(const std::string& name) const { return times_.at(name); }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> from_min_;
};

template <class Reporter>
int run_with_reporter(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
