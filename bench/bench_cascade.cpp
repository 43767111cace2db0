// Deleting a meet of the competition database through the cascade: 2,000 starts with their split
// and reaction times, athletes, clubs, relay teams, heats, events and sessions; against the bare
// engine deleting the same rows with one set-based DELETE per table in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"

namespace {

using bench::Fixture;

// One meet: 4 sessions of 10 events, 20 clubs of 50 athletes with 2 starts each (2,000 starts, each
// with two split times and a reaction time), 40 relay teams with a start and 4 legs each.
void fillMeet(int starts) {
  // All rows go in as one transaction, which spares a commit per insert. A failed insert or commit
  // aborts the program, so a partly filled meet is never measured.
  rt::DbConnection& db = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbTransaction tx(db);
  auto run = [&](const std::string& sql, const rt::DbParams& p = {}) {
    if (!rt::dbExec(db, sql, p)) std::abort();
  };
  run("INSERT INTO veranstaltung (id, name) VALUES (0, 'Pokal')");
  for (int s = 0; s < 4; ++s)
    run("INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (?, 0, ?, 20240601)", {s, s + 1});
  for (int e = 0; e < 40; ++e) {
    // Event e belongs to session e / 10. The last event of each session (9, 19, 29, 39) has anz 4
    // and takes the relay teams.
    run("INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens, anz) VALUES (?, ?, ?, 100, 0, "
        "2, ?)",
        {e, e / 10, e + 1, e % 10 == 9 ? 4 : 1});
    // Heat ids follow from the event, so the starts below can compute them: event 7 has the heats
    // 35 to 39.
    for (int h = 0; h < 5; ++h)
      run("INSERT INTO lauf (id, wettkampf, nr) VALUES (?, ?, ?)", {e * 5 + h, e, h + 1});
  }
  // Two starts per athlete: 2,000 starts give 1,000 athletes, which a % 20 deals out evenly to the
  // clubs.
  const int athletes = starts / 2;
  for (int c = 0; c < 20; ++c) run("INSERT INTO verein (id, veranstaltung, name) VALUES (?, 0, 'SV')", {c});
  for (int a = 0; a < athletes; ++a)
    run("INSERT INTO sportler (id, name, gens, datum, verein) VALUES (?, 'A', 0, 20100101, ?)", {a, a % 20});
  int split = 0;
  for (int i = 0; i < starts; ++i) {
    // Maps 0 to 35 onto the events while stepping over each tenth one: 8 stays 8, 9 becomes 10 and
    // 35 becomes 38.
    int event = (i % 36) + (i % 36) / 9;  // individual events only
    // The -1 stands in the relay column, as these starts belong to an athlete. Start 9 gets event
    // 10, heat 54 (10 * 5 + 4) and lane 2.
    run("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn) VALUES (?, ?, -1, ?, ?, ?)",
        {i, i % athletes, event, event * 5 + i % 5, i % 8 + 1});
    // The counter runs on across the starts, so start i owns the split ids 2i and 2i + 1.
    run("INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (?, ?, 50, 3000)", {split++, i});
    run("INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (?, ?, 100, 6200)", {split++, i});
    run("INSERT INTO reaktionszeit (id, start, zeit) VALUES (?, ?, 70)", {i, i});
  }
  for (int r = 0; r < 40; ++r) {
    run("INSERT INTO staffel (id, gens, verein) VALUES (?, 2, ?)", {r, r % 20});
    // Relay starts are numbered after the individual ones, from 2000 on at full size, so the ids
    // in the shared table don't collide. Team 5 swims in event 19.
    int id = starts + r;
    run("INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (?, -1, ?, ?)",
        {id, r, 9 + (r % 4) * 10});
    // Each team has its own four ids, used for the leg and the athlete alike: team 5 has 20 to 23
    // at the positions 1 to 4.
    for (int p = 0; p < 4; ++p)
      run("INSERT INTO staffelsportler (id, sportler, start, position) VALUES (?, ?, ?, ?)",
          {r * 4 + p, r * 4 + p, id, p + 1});
  }
  if (!tx.commit()) std::abort();
}

// The same rows as the cascade takes, one statement per table, children first.
const char* const kBareDeletes[] = {
    "CREATE TEMP TABLE e AS SELECT id FROM wettkampf WHERE abschnitt IN (SELECT id FROM abschnitt WHERE "
    "veranstaltung = 0)",
    "CREATE TEMP TABLE s AS SELECT id FROM start WHERE wettkampf IN (SELECT id FROM e) OR sportler IN (SELECT id "
    "FROM sportler WHERE verein IN (SELECT id FROM verein WHERE veranstaltung = 0)) OR staffel IN (SELECT id FROM "
    "staffel WHERE verein IN (SELECT id FROM verein WHERE veranstaltung = 0))",
    "DELETE FROM zwischenzeit WHERE start IN (SELECT id FROM s)",
    "DELETE FROM reaktionszeit WHERE start IN (SELECT id FROM s)",
    "DELETE FROM staffelsportler WHERE start IN (SELECT id FROM s)",
    "DELETE FROM start WHERE id IN (SELECT id FROM s)",
    "DELETE FROM lauf WHERE wettkampf IN (SELECT id FROM e)",
    "DELETE FROM wettkampf WHERE id IN (SELECT id FROM e)",
    "DELETE FROM abschnitt WHERE veranstaltung = 0",
    "DELETE FROM sportler WHERE verein IN (SELECT id FROM verein WHERE veranstaltung = 0)",
    "DELETE FROM staffel WHERE verein IN (SELECT id FROM verein WHERE veranstaltung = 0)",
    "DELETE FROM verein WHERE veranstaltung = 0",
    "DELETE FROM veranstaltung WHERE id = 0",
};

// Both ways delete from a freshly filled database of their own in each iteration, since a deletion
// leaves nothing to repeat. Filling lies within the benchmark's own timing, so the deletions are
// clocked separately and the counters, not the reported time, carry the result.
void deleteMeet(benchmark::State& state) {
  const int starts = static_cast<int>(bench::sized(state.range(0), 200));
  std::vector<double> layer, bare;
  for (auto _ : state) {
    {
      Fixture f;
      fillMeet(starts);
      // The path is copied before dbFree(), so the bare connection needs nothing more from the
      // program's layer. Declared after the fixture, that connection is also closed before it.
      std::string path = dbDatabaseWk().zPath;
      dbFree();
      bench::Bare b(path);
      // Warm as the program's connection is: schema read, the tables' pages in its cache.
      for (const char* t : {"zwischenzeit", "reaktionszeit", "staffelsportler", "start", "lauf", "wettkampf",
                            "abschnitt", "sportler", "staffel", "verein", "veranstaltung"}) {
        sqlite3_stmt* st = b.prepare(std::string("SELECT * FROM ") + t);
        // The values are not needed; stepping to the end is what reads the rows.
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
      }
      // The clock covers everything from BEGIN to COMMIT, including the two temporary id tables.
      // These are built first because they select through rows that later statements delete.
      auto start = bench::Clock::now();
      b.exec("BEGIN IMMEDIATE");
      for (const char* sql : kBareDeletes) b.exec(sql);
      b.exec("COMMIT");
      bare.push_back(bench::microsSince(start) / 1000);
    }
    {
      Fixture f;
      fillMeet(starts);
      auto start = bench::Clock::now();
      // Deletes the meet with id 0, the one fillMeet() created; a result other than 1 is a
      // failure.
      if (wkcoreWriteVeranstaltung(DB_WRITE_DELETE, 0, "", "", "", "", "", -1, -1, "", "", "", "", -1, -1, -1, "", "") != 1)
        state.SkipWithError("delete failed");
      layer.push_back(bench::microsSince(start) / 1000);
      // Checked after the clock has stopped: individual and relay starts share this table, so a
      // count of 0 shows that the cascade reached both kinds.
      dbSelect(DB_COMPETITION);
      dbExecute("SELECT COUNT(*) FROM start", "", 0, -1);
      if (!dbNextRow(0) || dbGetLong(0) != 0) state.SkipWithError("starts left behind");
      dbFinishQuery();
    }
  }
  state.counters["starts"] = starts;
  // Medians keep a single slow run from moving the ratio; 50 ms against 25 ms gives 2.0.
  state.counters["cascade_ms"] = bench::median(layer);
  state.counters["bare_ms"] = bench::median(bare);
  state.counters["ratio"] = bench::median(layer) / bench::median(bare);
}

}  // namespace

BENCHMARK(deleteMeet)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(bench::reps(5));

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // A missing counter, for example when a filter left the benchmark out, becomes -1. The test for
  // r >= 0 below then reports the goal as missed, although -1 is less than 2.5.
  auto it = reporter.counter.find("deleteMeet/2000 ratio");
  const double r = it == reporter.counter.end() ? -1 : it->second;
  std::printf("\nVeranstaltung löschen (Kaskade) / ein DELETE je Tabelle auf der Engine: ratio %.2f goal <= 2.50 %s%s\n", r,
              r >= 0 && r <= 2.5 ? "erreicht" : "VERFEHLT", bench::tiny() ? " [Kleinstlauf, ohne Aussage]" : "");
  return reporter.exitCode();
}
