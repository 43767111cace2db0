// The relay line-up search on a generated club database: 30 candidates with best times over 100 m in
// two to four strokes, five different legs, against a direct depth-first search on the same data
// (and, for information, the plain exhaustive loop that visits every index vector and copies its
// athletes); and 40 candidates on six legs with the peak heap of the search.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "bench/peak_heap.h"
#include "bench/ratio_reporter.h"
#include "club/vestaffel.h"
#include "rt/date.h"

namespace {

constexpr int kAthletes = 40;

struct Data {
  bench::Fixture db;
  Data() {
    rt::dateSetToday(20240615);
    rt::DbConnection& c = *dbConnection(dbDatabaseVe().iHandle);
    rt::DbTransaction tx(c);
    auto run = [&](const std::string& sql, const rt::DbParams& p) {
      if (!rt::dbExec(c, sql, p)) std::abort();
    };
    int timeId = 0;
    for (int i = 0; i < kAthletes; ++i) {
      run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (?, ?, 'V', ?, ?)",
          {100 + i, "Name" + std::to_string((i * 17) % kAthletes), 20060101 + (i % 6) * 10000, i % 2});
      run("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (?, ?, -1, -1, -1, "
          "0, 0, 1)",
          {i, 100 + i});
      // Two to four of the five strokes 0 to 4.
      const int strokes = 2 + i % 3;
      for (int s = 0; s < strokes; ++s)
        run("INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) "
            "VALUES (?, ?, 100, ?, 25, ?, -1)",
            {timeId++, i, (i + s * 2) % 5, 6000 + (i * 37 + s * 113) % 1500});
    }
    if (!tx.commit()) std::abort();
  }
};

Data* gData = nullptr;
Data& data() {
  if (!gData) gData = new Data;
  return *gData;
}

VESTAFFEL_STARTER leg(int stroke, int gender) {
  VESTAFFEL_STARTER l;
  l.iDistanz = 100;
  l.iNrSa = stroke;
  l.iGens = gender;
  return l;
}

// Five different legs: backstroke women, breaststroke men, butterfly women, freestyle men, medley
// either; the sixth leg of the larger relay is backstroke men.
VESTAFFEL_INPUT input(int athletes, int legs) {
  VESTAFFEL_INPUT in;
  in.iSource = VESTAFFEL_SOURCE_OWN;
  for (int i = 0; i < athletes; ++i) in.athletes.push_back(i);
  in.legs = {leg(2, 0), leg(1, 1), leg(3, 0), leg(0, 1), leg(4, 2), leg(2, 1)};
  in.legs.resize(legs);
  in.iCourse = 25;
  return in;
}

// The plain loop: every index vector, a kept line-up copies its legs with their athletes.
struct PlainStarter {
  VESTAFFEL_STARTER leg;
  VESTAFFEL_SPORTLER spo;
};
struct PlainStaffel {
  std::vector<PlainStarter> starter;
  std::int64_t zeit = 0, alter = 0;
};

// The athlete's best time for the leg when the athlete may swim it, else 0.
std::int64_t legTime(const VESTAFFEL_STARTER& l, const VESTAFFEL_SPORTLER& s) {
  const auto it = s.mBZ.find(vestaffelTimeKey(l.iNrSa, l.iDistanz));
  const bool fits = (l.iGens == 2 || l.iGens == s.iGens) && l.iJGmin <= s.iJG && (l.iJGmax == 0 || l.iJGmax >= s.iJG);
  return fits && it != s.mBZ.end() && it->second > 0 ? it->second : 0;
}

std::size_t plainSearch(const VESTAFFEL_INPUT& in) {
  std::vector<VESTAFFEL_SPORTLER> cands;
  if (!vestaffelQueryCandidates(in, cands)) std::abort();
  vestaffelNarrow(in.legs, cands);
  if (!vestaffelQueryBestTimes(in.legs, in.iCourse, cands)) std::abort();
  const int n = static_cast<int>(cands.size()), k = static_cast<int>(in.legs.size());
  std::vector<int> a(k);
  for (int i = 0; i < k; ++i) a[i] = i;
  std::vector<PlainStaffel> found;
  const std::int64_t year = rt::dateToday() / 10000;
  for (;;) {
    bool repeated = false;
    for (int i = 0; i < k; ++i)
      for (int j = i + 1; j < k; ++j) repeated |= a[i] == a[j];
    if (!repeated) {
      bool all = true;
      std::vector<PlainStarter> legs;
      for (int i = 0; i < k; ++i) {
        const VESTAFFEL_SPORTLER& s = cands[a[i]];
        const VESTAFFEL_STARTER& l = in.legs[i];
        if (const std::int64_t zeit = legTime(l, s)) {
          legs.push_back({l, s});
          legs.back().leg.iZeit = zeit;
        } else {
          all = false;
        }
      }
      if (all) {
        PlainStaffel st;
        st.starter = legs;
        for (const PlainStarter& p : legs) {
          st.zeit += p.leg.iZeit;
          st.alter += year - p.spo.iJG;
        }
        found.push_back(std::move(st));
      }
    }
    ++a[k - 1];
    if (a[k - 1] > n - 1) {
      int p = k - 1;
      while (p >= 0 && !(a[p] < n - 1)) --p;
      if (p < 0) break;
      ++a[p];
      for (int q = p + 1; q < k; ++q) a[q] = q == p + 1 ? 0 : a[q - 1] + 1;
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const PlainStaffel& x, const PlainStaffel& y) { return x.zeit < y.zeit; });
  return found.size();
}

// The direct search: for each leg the candidates that may swim it with their time, looked up once;
// then a depth-first walk over the legs with distinct athletes, each complete line-up kept as its
// athletes and totals, all sorted by time. What the search must do at least, written plainly.
struct DirectStaffel {
  std::vector<int> who;
  std::int64_t zeit = 0, alter = 0;
};

std::size_t directSearch(const VESTAFFEL_INPUT& in) {
  std::vector<VESTAFFEL_SPORTLER> cands;
  if (!vestaffelQueryCandidates(in, cands)) std::abort();
  vestaffelNarrow(in.legs, cands);
  if (!vestaffelQueryBestTimes(in.legs, in.iCourse, cands)) std::abort();
  const std::int64_t year = rt::dateToday() / 10000;
  struct Option {
    int who;
    std::int64_t zeit, alter;
  };
  std::vector<std::vector<Option>> options(in.legs.size());
  for (std::size_t i = 0; i < in.legs.size(); ++i) {
    const VESTAFFEL_STARTER& l = in.legs[i];
    for (std::size_t c = 0; c < cands.size(); ++c) {
      if (const std::int64_t zeit = legTime(l, cands[c]))
        options[i].push_back({static_cast<int>(c), zeit, year - cands[c].iJG});
    }
  }
  std::vector<DirectStaffel> found;
  std::vector<int> who(in.legs.size());
  std::vector<char> taken(cands.size(), 0);
  auto walk = [&](auto&& self, std::size_t leg, std::int64_t zeit, std::int64_t alter) -> void {
    if (leg == in.legs.size()) {
      found.push_back({who, zeit, alter});
      return;
    }
    for (const Option& o : options[leg]) {
      if (taken[static_cast<std::size_t>(o.who)]) continue;
      taken[static_cast<std::size_t>(o.who)] = 1;
      who[leg] = o.who;
      self(self, leg + 1, zeit + o.zeit, alter + o.alter);
      taken[static_cast<std::size_t>(o.who)] = 0;
    }
  };
  walk(walk, 0, 0, 0);
  std::stable_sort(found.begin(), found.end(), [](const DirectStaffel& x, const DirectStaffel& y) { return x.zeit < y.zeit; });
  return found.size();
}

void BM_Direct30On5Legs(benchmark::State& state) {
  data();
  const VESTAFFEL_INPUT in = input(static_cast<int>(bench::sized(30, 8)), 5);
  std::size_t found = 0;
  for (auto _ : state) found = directSearch(in);
  state.counters["Aufstellungen"] = static_cast<double>(found);
}

void BM_Search30On5Legs(benchmark::State& state) {
  data();
  const VESTAFFEL_INPUT in = input(static_cast<int>(bench::sized(30, 8)), 5);
  VESTAFFEL_LINEUPS lineUps;
  for (auto _ : state)
    if (!vestaffelSearchLineUps(in, lineUps, {})) std::abort();
  state.counters["Aufstellungen"] = static_cast<double>(lineUps.items.size());
}

void BM_PlainLoop30On5Legs(benchmark::State& state) {
  data();
  const VESTAFFEL_INPUT in = input(static_cast<int>(bench::sized(30, 8)), 5);
  std::size_t found = 0;
  for (auto _ : state) found = plainSearch(in);
  state.counters["Aufstellungen"] = static_cast<double>(found);
}

void BM_Search40On6Legs(benchmark::State& state) {
  data();
  const VESTAFFEL_INPUT in = input(static_cast<int>(bench::sized(40, 8)), 6);
  double peak = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const long long before = peakheap::start();
    {
      VESTAFFEL_LINEUPS lineUps;
      if (!vestaffelSearchLineUps(in, lineUps, {})) std::abort();
      found = lineUps.items.size();
    }
    peak = static_cast<double>(peakheap::stop() - before) / (1024.0 * 1024.0);
  }
  state.counters["Aufstellungen"] = static_cast<double>(found);
  state.counters["Spitze_MiB"] = peak;
}

BENCHMARK(BM_Search30On5Legs)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_PlainLoop30On5Legs)
    ->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::reps(3))
    ->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_Direct30On5Legs)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_Search40On6Legs)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::reps(3))->ComputeStatistics("min", benchMinimum);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Staffelsuche / direkte Tiefensuche, 30 Kandidaten, 5 Strecken", "BM_Search30On5Legs",
                     "BM_Direct30On5Legs", 2);
  reporter.printGoal("Wörtliche Schleife / Staffelsuche, 30 Kandidaten, 5 Strecken (nur zur Auskunft)",
                     "BM_PlainLoop30On5Legs", "BM_Search30On5Legs", 0);
  delete gData;
  return reporter.exitCode();
}
