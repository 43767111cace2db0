// Record writers against the bare engine in the same run: each benchmark times the writer and a
// prepared INSERT of the same rows into a file with the same tables and indexes, and reports both
// per row with their ratio (medians of the iterations).
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

#include "app/res.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/vecore.h"
#include "db/wkcore.h"

namespace {

using bench::Bare;
using bench::Clock;
using bench::Fixture;

const int kRows = static_cast<int>(bench::sized(10000, 200));

// One writer and the bare engine's INSERT of the same row i.
struct Shape {
  const char* insert;
  DB_CONNECTION database;
  std::function<void(sqlite3_stmt*, int)> bind;
  std::function<int(int)> write;
};

// Rows every start refers to: 100 events of both genders' athletes, one club.
void eventsAndAthletes(int athletes) {
  rt::DbConnection& db = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbTransaction tx(db);
  for (int e = 0; e < 100; ++e)
    rt::dbExec(db, "INSERT INTO wettkampf (id, nr, distanz, schwimmart, gens, anz) VALUES (?, ?, 100, 0, 2, 1)",
               {e, e + 1});
  for (int a = 0; a < athletes; ++a)
    rt::dbExec(db, "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (?, 'A', ?, 20100101, 0)",
               {a, a % 2});
  if (!tx.commit()) std::abort();
}

// `existing` starts already in the table: athlete a starts in events a % 100 and (a + 50) % 100.
void existingStarts(int existing) {
  rt::DbConnection& db = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbTransaction tx(db);
  for (int i = 0; i < existing; ++i)
    rt::dbExec(db,
               "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, "
               "lenpunkte, status, disqbem, disqzeit) VALUES (?, ?, -1, ?, -1, -1, 6000, -1, 0, -1, 0, '', -1)",
               {i, i / 2, (i / 2 + (i % 2) * 50) % 100});
  if (!tx.commit()) std::abort();
}

// Times `rows` writer calls in one transaction (or each on its own) and the bare INSERT of the same
// rows; both start from a fresh file with `setup` done.
void compare(benchmark::State& state, const Shape& shape, int rows, bool oneTransaction,
             const std::function<void()>& setup) {
  std::vector<double> layer, bare;
  for (auto _ : state) {
    {
      Fixture f;
      resInit();
      if (setup) setup();
      std::string path = dbDatabase(shape.database)->zPath;
      dbFree();
      Bare b(path);
      sqlite3_stmt* st = b.prepare(shape.insert);
      auto start = Clock::now();
      if (oneTransaction) b.exec("BEGIN IMMEDIATE");
      for (int i = 0; i < rows; ++i) {
        shape.bind(st, i);
        Bare::step(st);
      }
      if (oneTransaction) b.exec("COMMIT");
      bare.push_back(bench::microsSince(start) / rows);
      sqlite3_finalize(st);
    }
    {
      Fixture f;
      resInit();
      if (setup) setup();
      rt::DbConnection& db = *dbConnection(dbDatabase(shape.database)->iHandle);
      auto start = Clock::now();
      {
        std::optional<rt::DbTransaction> tx;
        if (oneTransaction) tx.emplace(db);
        for (int i = 0; i < rows; ++i)
          if (shape.write(i) != 1) state.SkipWithError("writer failed");
        if (tx && !tx->commit()) state.SkipWithError("commit failed");
      }
      layer.push_back(bench::microsSince(start) / rows);
    }
  }
  double l = bench::median(layer), b = bench::median(bare);
  state.counters["writer_us_row"] = l;
  state.counters["bare_us_row"] = b;
  state.counters["ratio"] = l / b;
}

Shape clubAthlete() {
  return {
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      DB_CLUB,
      [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_int64(st, 2, i);
        sqlite3_bind_int64(st, 3, -1);
        sqlite3_bind_int64(st, 4, -1);
        sqlite3_bind_int64(st, 5, -1);
        sqlite3_bind_int64(st, 6, 0);
        sqlite3_bind_int64(st, 7, 0);
        sqlite3_bind_int64(st, 8, 1);
      },
      [](int i) { return vecoreWriteSportler(DB_WRITE_INSERT, -1, i, -1, -1, -1, 0, 0, 1); }};
}

Shape competitionAthlete() {
  return {
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3) VALUES (?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?)",
      DB_COMPETITION,
      [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int64(st, 1, i);
        sqlite3_bind_text(st, 2, "O'Brien", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "Siobhán", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 4, i % 2);
        sqlite3_bind_int64(st, 5, 20050317);
        sqlite3_bind_int64(st, 6, 100000 + i);
        sqlite3_bind_int64(st, 7, i % 20);
        sqlite3_bind_text(st, 8, "IRL", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 9, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 10, "", -1, SQLITE_STATIC);
      },
      [](int i) {
        return wkcoreWriteSportler(DB_WRITE_INSERT, -1, i % 20, "O'Brien", "Siobhán", i % 2, 20050317, 100000 + i,
                                   "IRL", "", "");
      }};
}

Shape address() {
  return {
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, land, plz, ort, strassenr, tel, fax, email, web, "
      "nation1, nation2, nation3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      DB_CLUB,
      [](sqlite3_stmt* st, int i) {
        const char* texts[] = {"O'Brien", "Siobhán", nullptr, nullptr, "IRL",   "24103", "Kiel",
                               "Weg 1",   "0431 1",  "",      "a@b.de", "",     "IRL",   "",     ""};
        sqlite3_bind_int64(st, 1, i);
        for (int k = 0; k < 15; ++k) {
          if (k == 2) sqlite3_bind_int64(st, k + 2, 20050317);
          else if (k == 3) sqlite3_bind_int64(st, k + 2, i % 2);
          else sqlite3_bind_text(st, k + 2, texts[k], -1, SQLITE_STATIC);
        }
      },
      [](int i) {
        return vecoreWriteAdresse(DB_WRITE_INSERT, -1, "O'Brien", "Siobhán", 20050317, i % 2, "IRL", "24103", "Kiel",
                                  "Weg 1", "0431 1", "", "a@b.de", "", "IRL", "", "");
      }};
}

// New starts go to athletes that have none yet, so every check passes and every row is written.
Shape startShape(int existing) {
  auto event = [](int n) { return (n / 2 + (n % 2) * 50) % 100; };
  return {"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, lenpunkte, "
          "status, disqbem, disqzeit) VALUES (?, ?, -1, ?, -1, -1, 6000, -1, 0, -1, 0, '', -1)",
          DB_COMPETITION,
          [=](sqlite3_stmt* st, int i) {
            int n = existing + i;
            sqlite3_bind_int64(st, 1, n);
            sqlite3_bind_int64(st, 2, n / 2);
            sqlite3_bind_int64(st, 3, event(n));
          },
          [=](int i) {
            int n = existing + i;
            return wkcoreWriteStart(DB_WRITE_INSERT, event(n), -1, n / 2, -1, -1, -1, 6000, -1, 0, -1, 0, "", -1);
          }};
}

void BM_ClubAthleteWriter(benchmark::State& state) {
  compare(state, clubAthlete(), kRows, true, {});
}
void BM_CompetitionAthleteWriter(benchmark::State& state) {
  compare(state, competitionAthlete(), kRows, true, {});
}
void BM_AddressWriter(benchmark::State& state) {
  compare(state, address(), kRows, true, {});
}
// The start writer with its checks; the argument is the number of starts already in the table.
void BM_StartWriter(benchmark::State& state) {
  const int existing = static_cast<int>(state.range(0));
  compare(state, startShape(existing), kRows, true, [existing] {
    eventsAndAthletes((existing + kRows) / 2 + 1);
    existingStarts(existing);
  });
}
// Each call its own transaction, against an INSERT in autocommit mode.
void BM_WriterOneCallAtATime(benchmark::State& state) {
  compare(state, clubAthlete(), static_cast<int>(bench::sized(2000, 50)), false, {});
}
void BM_AddressWriterOneCallAtATime(benchmark::State& state) {
  compare(state, address(), static_cast<int>(bench::sized(2000, 50)), false, {});
}

}  // namespace

BENCHMARK(BM_ClubAthleteWriter)->Unit(benchmark::kMillisecond)->Iterations(bench::reps(5));
BENCHMARK(BM_CompetitionAthleteWriter)->Unit(benchmark::kMillisecond)->Iterations(bench::reps(5));
BENCHMARK(BM_AddressWriter)->Unit(benchmark::kMillisecond)->Iterations(bench::reps(5));
BENCHMARK(BM_StartWriter)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(bench::reps(5));
BENCHMARK(BM_WriterOneCallAtATime)->Unit(benchmark::kMillisecond)->Iterations(bench::reps(5));
BENCHMARK(BM_AddressWriterOneCallAtATime)->Unit(benchmark::kMillisecond)->Iterations(bench::reps(5));

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Per row against a prepared INSERT of the same row (medians of the iterations). A writer checks
  // its references and keeps its row cache; one call at a time each pays its own commit.
  const std::pair<const char*, double> goals[] = {
      {"BM_ClubAthleteWriter", 3},        {"BM_CompetitionAthleteWriter", 3}, {"BM_AddressWriter", 3},
      {"BM_StartWriter/2000", 12},        {"BM_StartWriter/20000", 12},       {"BM_WriterOneCallAtATime", 2},
      {"BM_AddressWriterOneCallAtATime", 2}};
  for (const auto& [name, goal] : goals) {
    auto it = reporter.counter.find(std::string(name) + " ratio");
    const double r = it == reporter.counter.end() ? -1 : it->second;
    std::printf("%s / vorbereitetes INSERT je Zeile: ratio %.2f goal <= %.0f %s%s\n", name, r, goal,
                r >= 0 && r <= goal ? "erreicht" : "VERFEHLT", bench::tiny() ? " [Kleinstlauf, ohne Aussage]" : "");
  }
  return reporter.exitCode();
}
