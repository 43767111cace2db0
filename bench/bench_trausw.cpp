// Training evaluation of a group with 300 units of 12 tasks in one year: collecting the units (one
// read of the units, one per unit for its tasks and one per task for its shares) and folding them
// by month, set against one joined SELECT of the same task and share rows.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "club/trausw.h"
#include "rt/date.h"
#include "rt/db.h"

namespace {

bench::Fixture* gFixture = nullptr;
const int kUnits = static_cast<int>(bench::sized(300, 10));
constexpr int kTasks = 12;
constexpr std::int64_t kGroup = 5;

void setUp() {
  if (gFixture) return;
  gFixture = new bench::Fixture;
  rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
  rt::DbTransaction tx(db);
  auto exec = [&](const std::string& sql, const rt::DbParams& p) {
    std::string error;
    if (!rt::dbExec(db, sql, p, &error)) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), error.c_str());
      std::abort();
    }
  };
  exec("INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (?, 'Leistung', 2008, 2012)", {kGroup});
  std::int64_t task = 0, presence = 0;
  for (int u = 0; u < kUnits; ++u) {
    const int date = rt::dateAddDays(20240101, u);
    exec("INSERT INTO einheit (id, datum, zeit, dauer, anm, typ) VALUES (?, ?, 0, 90, '', 0)", {u, date});
    exec("INSERT INTO anwesenheit (id, einheit, gruppe, stunden) VALUES (?, ?, ?, 90)", {presence++, u, kGroup});
    // Twenty athletes of the group: rows the group evaluation must not count.
    for (int a = 0; a < 20; ++a)
      exec("INSERT INTO anwesenheit (id, einheit, adresse, stunden) VALUES (?, ?, ?, 90)", {presence++, u, 100 + a});
    for (int t = 0; t < kTasks; ++t, ++task) {
      exec("INSERT INTO wasseraufgabe (id, einheit, nr, bz, dauer, wiederholung, gesamt, anm)"
           " VALUES (?, ?, ?, ?, 2, 4, 100, '')",
           {task, u, t, 1 + (t % 8)});
      exec("INSERT INTO wasserteilarbeit (id, wasseraufgabe, be, ar, str, ges, de, ru, br, fr, sko, hs, ns)"
           " VALUES (?, ?, 25, 0, 0, 75, 0, 0, 50, 50, 0, 0, 0)",
           {task, task});
    }
  }
  if (!tx.commit()) std::abort();
}

void BM_CollectAndFold(benchmark::State& state) {
  setUp();
  std::size_t periods = 0;
  for (auto _ : state) {
    TRAUSW_MAP units, folded;
    trauswCollectUnits(true, kGroup, 20240101, 20241231, units);
    trauswFoldPeriods(units, TRAUSW_MONAT, folded);
    if (units.size() != static_cast<std::size_t>(kUnits)) state.SkipWithError("Einheiten fehlen");
    periods = folded.size();
    benchmark::DoNotOptimize(folded);
  }
  state.counters["periods"] = static_cast<double>(periods);
}

// The same task and share rows in one statement, summed per unit as the collecting does.
void BM_OneJoinedSelect(benchmark::State& state) {
  setUp();
  bench::Bare bare(dbDatabaseVe().zPath);
  sqlite3_stmt* st = bare.prepare(
      "SELECT einheit.id, einheit.datum, wasseraufgabe.bz, wasseraufgabe.wiederholung, wasseraufgabe.gesamt,"
      " t.be, t.ar, t.str, t.ges, t.de, t.ru, t.br, t.fr, t.sko, t.hs, t.ns"
      " FROM einheit JOIN anwesenheit ON anwesenheit.einheit = einheit.id"
      " JOIN wasseraufgabe ON wasseraufgabe.einheit = einheit.id"
      " LEFT JOIN wasserteilarbeit t ON t.wasseraufgabe = wasseraufgabe.id"
      " WHERE anwesenheit.gruppe = ? AND einheit.datum >= ? AND einheit.datum <= ?");
  std::int64_t rows = 0;
  for (auto _ : state) {
    sqlite3_bind_int64(st, 1, kGroup);
    sqlite3_bind_int64(st, 2, 20240101);
    sqlite3_bind_int64(st, 3, 20241231);
    double sum = 0, shares = 0;
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      const double metres = sqlite3_column_double(st, 4) * sqlite3_column_int64(st, 3);
      sum += metres;
      for (int c = 5; c < 16; ++c) shares += metres * sqlite3_column_int64(st, c) / 100.0;
      ++rows;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(shares);
  }
  sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_CollectAndFold)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_OneJoinedSelect)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printGoal("Sammeln und Falten gegen eine verbundene Abfrage", "BM_CollectAndFold", "BM_OneJoinedSelect", 2);
  benchmark::Shutdown();
  delete gFixture;
  return reporter.exitCode();
}
