// Inserts as the record writers make them: a new id from dbNewId, then one INSERT with bound values.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_common.h"
#include "db/db.h"

namespace {

using bench::Fixture;

void insertAthletes(benchmark::State& state, bool withGaps) {
  const int rows = static_cast<int>(state.range(0));
  const int inserts = rows - (withGaps ? rows / 10 : 0);
  double totalUs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Fixture f;
    dbSelect(DB_CLUB);
    if (withGaps) {
      // Every tenth id of the range is taken already, so the writer fills the gaps between them.
      for (int id = 9; id < rows; id += 10)
        dbExecute("INSERT INTO adresse (id, name, geburtstag, geschlecht) VALUES (?, 'vorher', 0, 0)", "", 1,
                  -1, {id});
    }
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < inserts; ++i) {
      std::int64_t id = dbNewId("adresse");
      if (id < 0 || !dbExecute("INSERT INTO adresse (id, vorname, name, geburtstag, geschlecht, land, "
                               "nation1) VALUES (?, ?, ?, ?, "
                               "?, ?, ?)",
                               "", 1, -1, {id, "Siobhán", "O'Brien", 20050317, i % 2, "IRL", "IRL"}))
        state.SkipWithError("insert failed");
    }
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetItemsProcessed(state.iterations() * inserts);
  state.counters["us_per_insert"] = totalUs / static_cast<double>(state.iterations() * inserts);
}

void BM_InsertWithNewId(benchmark::State& state) {
  insertAthletes(state, false);
}
void BM_InsertWithNewIdIntoGaps(benchmark::State& state) {
  insertAthletes(state, true);
}

}  // namespace

BENCHMARK(BM_InsertWithNewId)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertWithNewIdIntoGaps)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
