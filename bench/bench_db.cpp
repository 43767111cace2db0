// Inserts as the record writers make them: a new id from dbNewId, then one INSERT with bound values,
// in one transaction; against the bare engine inserting the same rows with one prepared statement
// in one transaction. Into an empty table, and into one where every tenth id is taken already; with
// 10,000 and with 40,000 rows, to see the cost of a new id stay the same as the table grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "rt/db.h"

namespace {

using bench::Fixture;

// Every tenth id of the range taken already, so new ids fill the gaps between them.
void takeEveryTenth(int rows) {
  dbSelect(DB_CLUB);
  for (int id = 9; id < rows; id += 10)
    dbExecute("INSERT INTO adresse (id, name, geburtstag, geschlecht) VALUES (?, 'vorher', 0, 0)", "", 1, -1, {id});
}

void insertAthletes(benchmark::State& state, bool withGaps) {
  const int rows = static_cast<int>(bench::sized(state.range(0), state.range(0) / 50));
  const int inserts = rows - (withGaps ? rows / 10 : 0);
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Fixture>();
    dbSelect(DB_CLUB);
    if (withGaps) takeEveryTenth(rows);
    state.ResumeTiming();
    {
      rt::DbTransaction tx(*dbConnection(dbDatabaseVe().iHandle));
      for (int i = 0; i < inserts; ++i) {
        std::int64_t id = dbNewId("adresse");
        if (id < 0 || !dbExecute("INSERT INTO adresse (id, vorname, name, geburtstag, geschlecht, land, "
                                 "nation1) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                 "", 1, -1, {id, "Siobhán", "O'Brien", 20050317, i % 2, "IRL", "IRL"}))
          state.SkipWithError("insert failed");
      }
      if (!tx.commit()) state.SkipWithError("commit failed");
    }
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * inserts);
}

// The same rows with ids known beforehand: the free ones in order.
void bareInserts(benchmark::State& state, bool withGaps) {
  const int rows = static_cast<int>(bench::sized(state.range(0), state.range(0) / 50));
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<Fixture>();
    if (withGaps) takeEveryTenth(rows);
    std::string path = dbDatabaseVe().zPath;
    dbFree();
    {
      auto b = std::make_unique<bench::Bare>(path);
      sqlite3_stmt* st = b->prepare(
          "INSERT INTO adresse (id, vorname, name, geburtstag, geschlecht, land, nation1) VALUES (?, ?, ?, ?, ?, ?, ?)");
      state.ResumeTiming();
      b->exec("BEGIN");
      for (int id = 0, i = 0; id < rows; ++id) {
        if (withGaps && id % 10 == 9) continue;
        sqlite3_bind_int64(st, 1, id);
        sqlite3_bind_text(st, 2, "Siobhán", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "O'Brien", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 4, 20050317);
        sqlite3_bind_int64(st, 5, i++ % 2);
        sqlite3_bind_text(st, 6, "IRL", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "IRL", -1, SQLITE_STATIC);
        bench::Bare::step(st);
      }
      b->exec("COMMIT");
      state.PauseTiming();
      sqlite3_finalize(st);
      b.reset();
    }
    f.reset();
    state.ResumeTiming();
  }
}

void BM_InsertWithNewId(benchmark::State& state) {
  insertAthletes(state, false);
}
void BM_InsertWithNewIdIntoGaps(benchmark::State& state) {
  insertAthletes(state, true);
}
void BM_BareInsert(benchmark::State& state) {
  bareInserts(state, false);
}
void BM_BareInsertIntoGaps(benchmark::State& state) {
  bareInserts(state, true);
}

}  // namespace

BENCHMARK(BM_InsertWithNewId)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::reps(9));
BENCHMARK(BM_InsertWithNewIdIntoGaps)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::reps(9));
BENCHMARK(BM_BareInsert)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::reps(9));
BENCHMARK(BM_BareInsertIntoGaps)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(bench::reps(9));

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.printGoal("Einfügen mit neuer Id / vorbereitetes INSERT", "BM_InsertWithNewId/10000", "BM_BareInsert/10000", 3);
  reporter.printGoal("Einfügen mit neuer Id in Lücken / vorbereitetes INSERT", "BM_InsertWithNewIdIntoGaps/10000",
                     "BM_BareInsertIntoGaps/10000", 3);
  reporter.printGrowth("Einfügen mit neuer Id, 40.000 / 10.000 Zeilen (4x Daten)", "BM_InsertWithNewId/40000",
                       "BM_InsertWithNewId/10000", "BM_BareInsert/40000", "BM_BareInsert/10000", 4, 4.5);
  reporter.printGrowth("Einfügen mit neuer Id in Lücken, 40.000 / 10.000 Zeilen (4x Daten)",
                       "BM_InsertWithNewIdIntoGaps/40000", "BM_InsertWithNewIdIntoGaps/10000",
                       "BM_BareInsertIntoGaps/40000", "BM_BareInsertIntoGaps/10000", 4, 4.5);
  return reporter.exitCode();
}
