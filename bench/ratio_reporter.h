// A console reporter that keeps the median and the minimum of each repeated benchmark and the
// counters of each single run, so a program can print ratios between benchmarks of the same run.
// On a busy machine the minima are the runs least disturbed by others.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A run on tiny sizes (QUV_BENCH_TINY set, as the test suite does): every benchmark once, to see
// that it still runs to the end; its figures mean nothing.
inline bool tiny() {
  const char* v = std::getenv("QUV_BENCH_TINY");
  return v && *v && *v != '0';
}
// Repetitions, one on tiny sizes.
inline int reps(int n) {
  return tiny() ? 1 : n;
}
// A size, or the small one on tiny sizes.
inline long long sized(long long full, long long small) {
  return tiny() ? small : full;
}

// benchmark::Initialize with the repetitions of all benchmarks taking turns in random order, so
// a machine that gets busier or quieter during the run weighs on a benchmark and its baseline
// alike. Only for programs whose benchmarks share one fixture (a fixture rebuilt per size would
// be rebuilt at every turn) and leave the heap as they found it (the turns change what the
// allocator holds, and so what a baseline that allocates costs).
inline void initializeInterleaved(int* argc, char** argv) {
  static std::vector<char*> args;
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.assign(argv, argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), interleave);
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(argc, args.data());
}

}  // namespace bench

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // benchmark name with its arguments -> CPU time of the median run, of the fastest run
  std::map<std::string, double> median, minimum;
  std::map<std::string, double> counter;  // benchmark name, " ", counter name -> value
  std::map<std::string, std::vector<double>> times;  // CPU time of each repetition
  std::map<std::string, std::vector<double>> wall;   // real (or manual) time of each repetition
  bool failed = false;                                // a benchmark reported an error
  bool missedGoal = false;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      // The name with its arguments, without the run settings.
      std::string base = name;
      for (const char* setting : {"/iterations:", "/repeats:", "/min_time:"}) {
        std::size_t at = base.find(setting);
        if (at == std::string::npos) continue;
        std::size_t end = base.find('/', at + 1);
        base.erase(at, end == std::string::npos ? std::string::npos : end - at);
      }
      if (run.error_occurred) failed = true;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median[base] = run.GetAdjustedCPUTime();
      else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min")
        minimum[base] = run.GetAdjustedCPUTime();
      else if (run.run_type == Run::RT_Iteration) {
        for (const auto& [key, value] : run.counters) counter[base + " " + key] = value;
        if (!run.error_occurred) times[base].push_back(run.GetAdjustedCPUTime());
        if (!run.error_occurred) wall[base].push_back(run.GetAdjustedRealTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
    // A single run has no aggregates: it is its own median and minimum.
    for (const auto& [base, v] : times) {
      std::vector<double> sorted = v;
      std::sort(sorted.begin(), sorted.end());
      if (!median.count(base) && !sorted.empty())
        median[base] = sorted.size() % 2 ? sorted[sorted.size() / 2]
                                         : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
      if (!minimum.count(base) && !sorted.empty()) minimum[base] = sorted.front();
    }
  }

  // Spread of a benchmark's repetitions: (slowest - fastest) / median; 0 with one run.
  double spread(const std::string& a) const {
    auto t = times.find(a);
    auto m = median.find(a);
    if (t == times.end() || t->second.size() < 2 || m == median.end() || m->second <= 0) return 0;
    auto [lo, hi] = std::minmax_element(t->second.begin(), t->second.end());
    return (*hi - *lo) / m->second;
  }

  // "ratio" and "goal" of a over b by the fastest runs of each, with the ratio of the medians and the
  // spread of both sides; a goal of 0 or less is none (the line only informs). On a machine shared
  // with others a disturbance only ever adds time, and it may fall on one side's runs and not the
  // other's: the fastest runs are what the work itself costs.
  void printGoal(const char* what, const std::string& a, const std::string& b, double goal) {
    const double r = ratio(a, b, true);
    const bool met = goal <= 0 || (r >= 0 && r <= goal);
    if (!met) missedGoal = true;
    std::printf("\n%s (CPU): ratio %.2f", what, r);
    if (goal > 0) std::printf(" goal <= %.2f %s", goal, met ? "erreicht" : "VERFEHLT");
    std::printf(" (schnellste Läufe; Mediane %.2f; Streuung %.0f %% / %.0f %%)%s\n", ratio(a, b), spread(a) * 100,
                spread(b) * 100, bench::tiny() ? " [Kleinstlauf, ohne Aussage]" : "");
  }

  // Growth of a benchmark from the small to the large data ("ratio", fastest runs), against linear growth with
  // `goal` as its allowance (4.5 for 4x the data). The engine's own work on the same data, measured
  // in the same run, sets how far from linear the machine lets anything grow: when its baseline
  // grows by more than the data, the allowance grows by as much. A cache outgrown by the large
  // data, or a machine slower while the large data is measured, weighs on both alike.
  void printGrowth(const char* what, const std::string& large, const std::string& small, const std::string& baseLarge,
                   const std::string& baseSmall, double dataFactor, double goal) {
    const double r = ratio(large, small, true), engine = ratio(baseLarge, baseSmall, true);
    const double widen = std::max(1.0, engine / dataFactor), bound = goal * widen;
    const bool met = r >= 0 && engine > 0 && r <= bound;
    if (!met) missedGoal = true;
    std::printf("\n%s (CPU): ratio %.2f goal <= %.2f %s (schnellste Läufe; Engine auf denselben Daten %.2f, Ziel"
                " %.2f x %.2f; Mediane %.2f / %.2f; Streuung %.0f %% / %.0f %%)%s\n",
                what, r, bound, met ? "erreicht" : "VERFEHLT", engine, goal, widen,
                ratio(large, small), ratio(baseLarge, baseSmall), spread(large) * 100, spread(small) * 100,
                bench::tiny() ? " [Kleinstlauf, ohne Aussage]" : "");
  }

  // Median, fastest and slowest real time of a benchmark's repetitions (-1 when it has none).
  struct Wall {
    double median = -1, fastest = -1, slowest = -1;
  };
  Wall wallOf(const std::string& a) const {
    Wall w;
    auto t = wall.find(a);
    if (t == wall.end() || t->second.empty()) return w;
    std::vector<double> v = t->second;
    std::sort(v.begin(), v.end());
    w.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    w.fastest = v.front();
    w.slowest = v.back();
    return w;
  }

  // Real time of a (in the benchmark's unit) against the bound factor x b + extra, by medians, for
  // whole programs whose waits count (a start-up with its fade); also the ratio (a - extra) / b.
  void printWallBound(const char* what, const std::string& a, const std::string& b, double factor, double extra) {
    const Wall x = wallOf(a), y = wallOf(b);
    const double bound = factor * y.median + extra;
    const bool met = x.median >= 0 && y.median > 0 && x.median <= bound;
    if (!met) missedGoal = true;
    std::printf("\n%s (Wandzeit): %.0f gegen Grenze %.2f x %.0f + %.0f = %.0f %s; ratio %.2f goal <= %.2f"
                " (Spanne %.0f-%.0f / %.0f-%.0f)%s\n",
                what, x.median, factor, y.median, extra, bound, met ? "erreicht" : "VERFEHLT",
                y.median > 0 ? std::max(0.0, x.median - extra) / y.median : -1.0, factor, x.fastest, x.slowest, y.fastest, y.slowest,
                bench::tiny() ? " [Kleinstlauf, ohne Aussage]" : "");
  }

  // Exit status of a benchmark program: 1 when a benchmark failed (goals do not count).
  int exitCode() const { return failed ? 1 : 0; }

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
