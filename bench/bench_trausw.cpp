// Training evaluation of a group with 300 units of 12 tasks: collecting the units (one read of the
// units, one per unit for its tasks and one per task for its shares, as the evaluation is laid
// down) and folding them by month, set against the same statements on the bare engine and against
// one joined SELECT of the same task and share rows; and with 1,200 units, to see it grow with the
// units only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "club/trausw.h"
#include "rt/date.h"
#include "rt/db.h"

namespace {

bench::Fixture* gFixture = nullptr;
int kUnits = 0;  // units of the database built last
constexpr int kTasks = 12;
constexpr std::int64_t kGroup = 5;
constexpr std::int64_t kFrom = 20240101, kTo = 20291231;

// The database of the benchmark's unit count; a different count builds it anew.
void setUp(const benchmark::State& state) {
  const int units = static_cast<int>(bench::sized(state.range(0), state.range(0) / 30));
  if (gFixture && kUnits == units) return;
  delete gFixture;
  kUnits = units;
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
  setUp(state);
  std::size_t periods = 0;
  for (auto _ : state) {
    TRAUSW_MAP units, folded;
    trauswCollectUnits(true, kGroup, kFrom, kTo, units);
    trauswFoldPeriods(units, TRAUSW_MONAT, folded);
    if (units.size() != static_cast<std::size_t>(kUnits)) state.SkipWithError("Einheiten fehlen");
    periods = folded.size();
    benchmark::DoNotOptimize(folded);
  }
  state.counters["periods"] = static_cast<double>(periods);
}

// The same task and share rows in one statement, summed per unit as the collecting does.
void BM_OneJoinedSelect(benchmark::State& state) {
  setUp(state);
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
    sqlite3_bind_int64(st, 2, kFrom);
    sqlite3_bind_int64(st, 3, kTo);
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

// The evaluation's own statements on the bare engine: the units, then one read of the tasks per
// unit and one of the shares per task, each prepared once, the numbers summed per unit.
void BM_SameStatementsOnEngine(benchmark::State& state) {
  setUp(state);
  bench::Bare bare(dbDatabaseVe().zPath);
  sqlite3_stmt* unitsSt = bare.prepare(
      "SELECT einheit.id, einheit.datum FROM einheit, anwesenheit WHERE anwesenheit.einheit = einheit.id"
      " AND anwesenheit.gruppe = ? AND einheit.datum >= ? AND einheit.datum <= ? ORDER BY einheit.datum ASC");
  sqlite3_stmt* tasksSt = bare.prepare("SELECT id, bz, wiederholung, gesamt FROM wasseraufgabe WHERE einheit = ?");
  sqlite3_stmt* sharesSt = bare.prepare(
      "SELECT be, ar, str, ges, de, ru, br, fr, sko, hs, ns FROM wasserteilarbeit WHERE wasseraufgabe = ?");
  std::vector<std::int64_t> unitIds;
  std::vector<std::pair<std::int64_t, double>> tasks;
  for (auto _ : state) {
    unitIds.clear();
    tasks.clear();
    sqlite3_bind_int64(unitsSt, 1, kGroup);
    sqlite3_bind_int64(unitsSt, 2, kFrom);
    sqlite3_bind_int64(unitsSt, 3, kTo);
    while (sqlite3_step(unitsSt) == SQLITE_ROW) unitIds.push_back(sqlite3_column_int64(unitsSt, 0));
    sqlite3_reset(unitsSt);
    double sum = 0, shares = 0;
    for (std::int64_t u : unitIds) {
      sqlite3_bind_int64(tasksSt, 1, u);
      while (sqlite3_step(tasksSt) == SQLITE_ROW) {
        const double metres = sqlite3_column_double(tasksSt, 3) * sqlite3_column_int64(tasksSt, 2);
        sum += metres;
        tasks.emplace_back(sqlite3_column_int64(tasksSt, 0), metres);
      }
      sqlite3_reset(tasksSt);
    }
    for (const auto& [task, metres] : tasks) {
      sqlite3_bind_int64(sharesSt, 1, task);
      if (sqlite3_step(sharesSt) == SQLITE_ROW)
        for (int c = 0; c < 11; ++c) shares += metres * sqlite3_column_int64(sharesSt, c) / 100.0;
      sqlite3_reset(sharesSt);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(shares);
  }
  sqlite3_finalize(unitsSt);
  sqlite3_finalize(tasksSt);
  sqlite3_finalize(sharesSt);
  state.counters["tasks"] = static_cast<double>(tasks.size());
}

}  // namespace

// Both sizes of one benchmark after each other: the database is built once per size and program.
BENCHMARK(BM_CollectAndFold)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(15))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_SameStatementsOnEngine)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(15))->ComputeStatistics("min", benchMinimum);
BENCHMARK(BM_OneJoinedSelect)->Arg(300)->Arg(1200)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(15))->ComputeStatistics("min", benchMinimum);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printGoal("Sammeln und Falten / dieselben Anweisungen auf der Engine", "BM_CollectAndFold/300",
                     "BM_SameStatementsOnEngine/300", 2);
  // The evaluation reads one statement per unit and one per task; those statements alone cost the
  // engine about three times the one joined SELECT (BM_SameStatementsOnEngine), so against the
  // joined SELECT the goal is twice that, not 2.
  reporter.printGoal("Sammeln und Falten / eine verbundene Abfrage (Anweisungen je Einheit und Aufgabe)",
                     "BM_CollectAndFold/300", "BM_OneJoinedSelect/300", 6.5);
  reporter.printGoal("Dieselben Anweisungen auf der Engine / eine verbundene Abfrage (nur zur Auskunft)",
                     "BM_SameStatementsOnEngine/300", "BM_OneJoinedSelect/300", 0);
  reporter.printGrowth("Sammeln und Falten, 1.200 / 300 Einheiten (4x Daten)", "BM_CollectAndFold/1200",
                       "BM_CollectAndFold/300", "BM_SameStatementsOnEngine/1200", "BM_SameStatementsOnEngine/300", 4, 4.5);
  benchmark::Shutdown();
  delete gFixture;
  return reporter.exitCode();
}
