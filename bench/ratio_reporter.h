// A console reporter that keeps the median of each repeated benchmark and the counters of each
// single run, so a program can print ratios between benchmarks of the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> median;   // benchmark name with its arguments -> CPU time
  std::map<std::string, double> counter;  // benchmark name, " ", counter name -> value

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median[name.substr(0, name.find("/repeats:"))] = run.GetAdjustedCPUTime();
      else if (run.run_type == Run::RT_Iteration)
        for (const auto& [key, value] : run.counters) counter[name + " " + key] = value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Median of a over median of b; -1 when either is missing.
  double ratio(const std::string& a, const std::string& b) const {
    auto x = median.find(a), y = median.find(b);
    return x == median.end() || y == median.end() || y->second <= 0 ? -1.0 : x->second / y->second;
  }
};
