// The competition database on a PostgreSQL server (QUV_TEST_PG names it, as for the tests): seeding
// a generated meet of 2,000 starts, storing 100 heats' end times one start after the other as a
// desk types them, and "Ergebnisse exportieren" (the DSV7 result list of a meet of 2,000 starts
// with four splits each), each against bare libpq doing the same reads and writes with prepared
// statements (the seeding in one transaction, each time a statement of its own, the export's rows
// read by three statements and written one line each). Goal: each within 3x by real time (the
// server's work is no CPU time of this program). Without a server the program says so and ends.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sys.h"
#include "bench/bench_common.h"
#include "bench/host_meet.h"
#include "bench/ratio_reporter.h"
#include "db/db.h"
#include "exchange/dsv.h"
#include "exchange/model/results.h"
#include "exchange/model/results_dsv.h"
#include "meet/wkergexp.h"
#include "meet/wkprot.h"
#include "meet/wksetzen.h"
#include "rt/db.h"
#include "tests/db/db_server_conninfo.h"

namespace {

// The server of QUV_TEST_PG (as the tests read it) with a schema of the benchmark's own; false
// when none is named.
bool serverOf(rt::DbServer& s) {
  std::string why;
  if (!testdb::parseServer(testdb::serverText(), s, why)) return false;
  s.zSchema = "bench_pgdesk_" + std::to_string(::getpid());
  return true;
}

rt::DbServer gServer;

// A fresh data folder with the club file and the competition database in a schema of its own on the
// server, dropped at the end.
std::unique_ptr<bench::Fixture> serverFixture() {
  return std::make_unique<bench::Fixture>(
      [] { dbUseServer(dbDatabaseWk(), gServer); },
      [] {
        rt::DbServer plain = gServer;
        plain.zSchema.clear();
        if (rt::DbHandle db = rt::dbOpenServer(plain))
          rt::dbExec(*db, "DROP SCHEMA IF EXISTS " + gServer.zSchema + " CASCADE");
      });
}

// libpq alone on the same schema.
struct BarePg {
  PGconn* c = nullptr;
  BarePg() {
    const std::string port = std::to_string(gServer.iPort);
    const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {gServer.zHost.c_str(), port.c_str(), gServer.zDatabase.c_str(), gServer.zUser.c_str(),
                            gServer.zPassword.c_str(), nullptr};
    c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK) std::abort();
    exec("SET search_path = " + gServer.zSchema + ", quv_sql, pg_catalog");
  }
  ~BarePg() { PQfinish(c); }
  void exec(const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), PQerrorMessage(c));
      std::abort();
    }
    PQclear(r);
  }
  void prepare(const char* name, const char* sql) {
    PGresult* r = PQprepare(c, name, sql, 0, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      std::fprintf(stderr, "%s: %s\n", sql, PQerrorMessage(c));
      std::abort();
    }
    PQclear(r);
  }
  // Runs a prepared statement with its values as text; the rows read, summed into *sum.
  void run(const char* name, const std::vector<std::string>& args, std::int64_t* sum = nullptr) {
    std::vector<const char*> v;
    for (const std::string& a : args) v.push_back(a.c_str());
    PGresult* r = PQexecPrepared(c, name, static_cast<int>(v.size()), v.data(), nullptr, nullptr, 0);
    const ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      std::fprintf(stderr, "%s: %s\n", name, PQerrorMessage(c));
      std::abort();
    }
    if (sum)
      for (int i = 0; i < PQntuples(r); ++i) *sum += std::atoll(PQgetvalue(r, i, 0));
    PQclear(r);
  }
};

std::unique_ptr<bench::Fixture> gFixture;
std::int64_t gMeet = -1, gResults = -1;

void setUp() {
  if (gFixture) return;
  gFixture = serverFixture();
  MeetGenSizes z = bench::hostMeet(bench::sized(2000, 200));
  z.mixModes = false;
  gMeet = meetGenerate(127, z).meet;
  if (gMeet < 0) std::abort();
  wksetzenRandom().seed(127);
  if (wksetzenSeed(bench::seedOrder(gMeet)) != 1) std::abort();
  // The meet of the export: results, a responsible person and two rankings per event.
  gResults = bench::exportMeet(111, bench::sized(2000, 200), "Ergebnismeeting");
}

std::vector<std::vector<std::string>> rowsOf(const std::string& sql) {
  std::vector<std::vector<std::string>> out;
  rt::DbConnection& db = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbQuery q = rt::dbQuery(db, sql, {});
  while (rt::dbNext(q)) {
    std::vector<std::string> row;
    for (int i = 0; i < rt::dbColumnCount(q); ++i) row.push_back(rt::dbGetText(q, i));
    out.push_back(std::move(row));
  }
  return out;
}

void BM_SeedOnServer(benchmark::State& state) {
  setUp();
  for (auto _ : state)
    if (wksetzenSeed(bench::seedOrder(gMeet)) != 1) state.SkipWithError("seeding failed");
}

void BM_BareSeedOnServer(benchmark::State& state) {
  setUp();
  // The heats seeding made last, written again as they are.
  const auto heats = rowsOf("SELECT lauf.wettkampf, lauf.id, lauf.nr, lauf.doppel FROM lauf WHERE lauf.wettkampf" +
                            bench::competitionsOf(gMeet) + " ORDER BY lauf.wettkampf, lauf.id");
  const auto lanes = rowsOf("SELECT lauf, id, bahn FROM start WHERE lauf >= 0 ORDER BY lauf, id");
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> byHeat;
  for (const auto& r : lanes) byHeat[r[0]].push_back({r[1], r[2]});
  std::map<std::string, std::vector<const std::vector<std::string>*>> byEvent;
  for (const auto& h : heats) byEvent[h[0]].push_back(&h);
  BarePg b;
  b.prepare("read", "SELECT start.id, start.meldezeit, sportler.datum FROM start LEFT JOIN sportler"
                    " ON start.sportler = sportler.id WHERE start.status <> -3 AND start.wettkampf = $1"
                    " ORDER BY start.id");
  b.prepare("clear", "UPDATE start SET lauf = -1, bahn = -1 WHERE wettkampf = $1");
  b.prepare("drop", "DELETE FROM lauf WHERE wettkampf = $1");
  b.prepare("lauf", "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext)"
                    " VALUES ($1, $2, $3, 0, $4, 0, '')");
  b.prepare("start", "UPDATE start SET lauf = $1, bahn = $2 WHERE id = $3");
  b.prepare("done", "UPDATE wettkampf SET status = status | 1, setzdatum = $1, setzzeit = $2, setztext = $3"
                    " WHERE id = $4");
  for (auto _ : state) {
    b.exec("BEGIN");
    std::int64_t sum = 0;
    for (const auto& [wk, list] : byEvent) {
      b.run("read", {wk}, &sum);
      b.run("clear", {wk});
      b.run("drop", {wk});
      for (const auto* h : list) {
        b.run("lauf", {(*h)[1], wk, (*h)[2], (*h)[3]});
        for (const auto& [id, lane] : byHeat[(*h)[1]]) b.run("start", {(*h)[1], lane, id});
      }
      b.run("done", {"20250614", "93000", "Benchmark", wk});
    }
    b.exec("COMMIT");
    benchmark::DoNotOptimize(sum);
  }
}

// The starts of the first 100 heats, in heat and lane order.
std::vector<std::int64_t> hundredHeats() {
  std::vector<std::int64_t> out;
  for (const auto& r : rowsOf("SELECT start.id FROM start JOIN lauf ON lauf.id = start.lauf WHERE lauf.id IN"
                              " (SELECT id FROM lauf ORDER BY id LIMIT 100) ORDER BY lauf.id, start.bahn, start.id"))
    out.push_back(std::stoll(r[0]));
  return out;
}

void BM_TimesOnServer(benchmark::State& state) {
  setUp();
  const std::vector<std::int64_t> starts = hundredHeats();
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    for (std::int64_t s : starts)
      if (wkprotWriteEndTime(s, 3000 + s % 500 + round % 2) != 1) state.SkipWithError("time not stored");
  }
  state.counters["starts"] = static_cast<double>(starts.size());
}

void BM_BareTimesOnServer(benchmark::State& state) {
  setUp();
  const std::vector<std::int64_t> starts = hundredHeats();
  BarePg b;
  b.prepare("time", "UPDATE start SET endzeit = $1 WHERE id = $2");
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    for (std::int64_t s : starts) b.run("time", {std::to_string(3000 + s % 500 + round % 2), std::to_string(s)});
  }
}

// "Ergebnisse exportieren": the results collected from the places, the DSV7 list built and written.
void BM_ExportOnServer(benchmark::State& state) {
  setUp();
  const std::string path = gFixture->dir + "/erg.dsv7";
  for (auto _ : state) {
    XM_RESULTS results;
    if (wkergexpCollect(gResults, results) != 1) state.SkipWithError("Ergebnisse nicht gesammelt");
    DSV_DATA data;
    xmWriteResultsDsv(results, data);
    if (dsvWriteFile(data, path, "Wettkampfergebnisliste", 7) != 1) state.SkipWithError("Datei nicht geschrieben");
  }
  std::remove(path.c_str());
}

// The same rows read by prepared statements (each start once per ranking of its event it belongs to
// by its year of birth, its splits, the relay swimmers) and written as one line each.
void BM_BareExportOnServer(benchmark::State& state) {
  setUp();
  BarePg b;
  b.prepare("results",
            "SELECT w.nr, w.art, s.id, st.endzeit, st.status, sp.name, sp.vorname, sp.dsvid, sp.id, sp.gens, sp.datum,"
            " v.name, v.dsv, stf.nr, stf.id FROM standardwertung s JOIN wettkampf w ON s.wettkampf = w.id"
            " JOIN abschnitt a ON w.abschnitt = a.id JOIN start st ON st.wettkampf = w.id"
            " LEFT JOIN sportler sp ON st.sportler = sp.id LEFT JOIN staffel stf ON st.staffel = stf.id"
            " LEFT JOIN verein v ON v.id = COALESCE(sp.verein, stf.verein)"
            " WHERE a.veranstaltung = $1 AND (s.wertmin = 0 OR sp.datum BETWEEN s.wertmin AND s.wertmax + 9999)"
            " ORDER BY a.nr, w.sortpos, s.sortpos, st.endzeit");
  b.prepare("splits",
            "SELECT st.sportler, w.nr, w.art, z.distanz, z.zeit FROM zwischenzeit z JOIN start st ON z.start = st.id"
            " JOIN wettkampf w ON st.wettkampf = w.id JOIN abschnitt a ON w.abschnitt = a.id WHERE a.veranstaltung = $1");
  b.prepare("swimmers",
            "SELECT st.staffel, w.nr, w.art, sp.name, sp.vorname, sp.dsvid, x.position, sp.gens, sp.datum"
            " FROM staffelsportler x JOIN start st ON x.start = st.id JOIN sportler sp ON x.sportler = sp.id"
            " JOIN wettkampf w ON st.wettkampf = w.id JOIN abschnitt a ON w.abschnitt = a.id WHERE a.veranstaltung = $1");
  const std::string path = gFixture->dir + "/bare.dsv7";
  const std::string meet = std::to_string(gResults);
  const char* args[] = {meet.c_str()};
  auto query = [&](const char* name) {
    PGresult* r = PQexecPrepared(b.c, name, 1, args, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) std::abort();
    return r;
  };
  auto num = [](PGresult* r, int i, int c) { return std::atoll(PQgetvalue(r, i, c)); };
  auto time = [](long long t, char* out) {
    std::snprintf(out, 32, "%02d:%02d:%02d,%02d", static_cast<int>(t / 360000), static_cast<int>(t / 6000 % 60),
                  static_cast<int>(t / 100 % 60), static_cast<int>(t % 100));
  };
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fputs("FORMAT:Wettkampfergebnisliste;7;\r\n", f);
    char t[32];
    PGresult* r = query("results");
    for (int i = 0; i < PQntuples(r); ++i) {
      time(num(r, i, 3), t);
      if (!PQgetisnull(r, i, 8))
        std::fprintf(f, "PNERGEBNIS:%lld;%lld;%lld;0;%s;%s, %s;%lld;%lld;%s;%lld;;%s;%lld;%s;;;;;;\r\n", num(r, i, 0),
                     num(r, i, 1), num(r, i, 2), num(r, i, 4) ? "DS" : "", PQgetvalue(r, i, 5), PQgetvalue(r, i, 6),
                     num(r, i, 7), num(r, i, 8), num(r, i, 9) ? "M" : "W", num(r, i, 10) / 10000, PQgetvalue(r, i, 11),
                     num(r, i, 12), t);
      else
        std::fprintf(f, "STERGEBNIS:%lld;%lld;%lld;0;%s;%lld;%lld;%s;%lld;%s;;;;\r\n", num(r, i, 0), num(r, i, 1),
                     num(r, i, 2), num(r, i, 4) ? "DS" : "", num(r, i, 13), num(r, i, 14), PQgetvalue(r, i, 11),
                     num(r, i, 12), t);
    }
    PQclear(r);
    r = query("splits");
    for (int i = 0; i < PQntuples(r); ++i) {
      time(num(r, i, 4), t);
      std::fprintf(f, "PNZWISCHENZEIT:%lld;%lld;%lld;%lld;%s;\r\n", num(r, i, 0), num(r, i, 1), num(r, i, 2),
                   num(r, i, 3), t);
    }
    PQclear(r);
    r = query("swimmers");
    for (int i = 0; i < PQntuples(r); ++i)
      std::fprintf(f, "STAFFELPERSON:%lld;%lld;%lld;%s, %s;%lld;%lld;%s;%lld;;;;;\r\n", num(r, i, 0), num(r, i, 1),
                   num(r, i, 2), PQgetvalue(r, i, 3), PQgetvalue(r, i, 4), num(r, i, 5), num(r, i, 6),
                   num(r, i, 7) ? "M" : "W", num(r, i, 8) / 10000);
    PQclear(r);
    std::fputs("DATEIENDE\r\n", f);
    std::fclose(f);
  }
  std::remove(path.c_str());
}

}  // namespace

#define QUV_PG_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum)
QUV_PG_BENCH(BM_SeedOnServer);
QUV_PG_BENCH(BM_BareSeedOnServer);
QUV_PG_BENCH(BM_TimesOnServer);
QUV_PG_BENCH(BM_BareTimesOnServer);
QUV_PG_BENCH(BM_ExportOnServer);
QUV_PG_BENCH(BM_BareExportOnServer);

int main(int argc, char** argv) {
  if (!serverOf(gServer)) {
    std::printf("Kein PostgreSQL-Server angegeben (QUV_TEST_PG): die Benchmarks auf dem Server werden übersprungen.\n");
    return 0;
  }
  {
    // Reached at all? Else the same message, with the reason.
    std::string error;
    rt::DbHandle probe = rt::dbOpenServer(gServer, &error);
    if (!probe) {
      std::printf("PostgreSQL-Server nicht erreichbar, Benchmarks übersprungen: %s\n", error.c_str());
      return 0;
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto goal = [&](const char* what, const std::string& a, const std::string& b) {
    const RatioReporter::Wall x = reporter.wallOf(a), y = reporter.wallOf(b);
    const double r = y.fastest > 0 ? x.fastest / y.fastest : -1;
    const bool met = r >= 0 && r <= 3.0;
    if (!met && !bench::tiny()) reporter.missedGoal = true;
    std::printf("\n%s (Wandzeit): ratio %.2f goal <= 3.00 %s (schnellste Läufe; %.1f / %.1f ms)%s\n", what, r,
                met ? "erreicht" : "VERFEHLT", x.fastest, y.fastest, bench::tiny() ? " [Kleinstlauf, ohne Aussage]" : "");
  };
  goal("Läufe setzen auf dem Server / libpq allein, 2.000 Starts", "BM_SeedOnServer/real_time", "BM_BareSeedOnServer/real_time");
  goal("Endzeiten von 100 Läufen auf dem Server / libpq allein", "BM_TimesOnServer/real_time", "BM_BareTimesOnServer/real_time");
  goal("Ergebnisse exportieren (DSV7) auf dem Server / libpq allein, 2.000 Starts", "BM_ExportOnServer/real_time",
       "BM_BareExportOnServer/real_time");
  gFixture.reset();
  return reporter.exitCode();
}
