// A console reporter that keeps the median and the minimum of each repeated benchmark and the
// counters of each single run, so a program can print ratios between benchmarks of the same run.
// On a busy machine the minima are the runs least disturbed by others.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // benchmark name with its arguments -> CPU time of the median run, of the fastest run
  std::map<std::string, double> median, minimum;
  std::map<std::string, double> counter;  // benchmark name, " ", counter name -> value

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      std::string base = name.substr(0, name.find("/repeats:"));
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median[base] = run.GetAdjustedCPUTime();
      else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
        minimum[base] = run.GetAdjustedCPUTime();
      else if (run.run_type == Run::RT_Iteration)
        for (const auto& [key, value] : run.counters) counter[name + " " + key] = value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // a over b, by medians or by minima; -1 when either is missing.
  double ratio(const std::string& a, const std::string& b, bool byMinimum = false) const {
    const auto& m = byMinimum ? minimum : median;
    auto x = m.find(a), y = m.find(b);
    return x == m.end() || y == m.end() || y->second <= 0 ? -1.0 : x->second / y->second;
  }
  // One line: "<what> (CPU): Nx nach Medianen, Mx nach schnellsten Läufen".
  void printRatio(const char* what, const std::string& a, const std::string& b) const {
    std::printf("\n%s (CPU): %.2fx nach Medianen, %.2fx nach schnellsten Läufen\n", what, ratio(a, b),
                ratio(a, b, true));
  }
};

// The fastest of a benchmark's repetitions, as an extra statistic.
inline double benchMinimum(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
