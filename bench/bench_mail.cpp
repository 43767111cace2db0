// Resolving a mail to "Vereinsmitglieder" with 5,000 members (the category's statement and the
// five look-ups of the person placeholders, each once for all members), against the same
// statements on the bare engine and against one plain SELECT of the same address rows; and at
// 20,000 members, to see it grow with the members only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/res.h"
#include "bench/bench_common.h"
#include "bench/ratio_reporter.h"
#include "online/mail.h"
#include "rt/db.h"

namespace {

struct Fixture : bench::Fixture {
  const int kMembers;
  explicit Fixture(int members) : kMembers(members) {
    resInit();
    rt::DbConnection& db = *dbConnection(dbDatabaseVe().iHandle);
    rt::DbTransaction tx(db);
    auto run = [&](const std::string& sql, const rt::DbParams& p = {}) {
      if (!rt::dbExec(db, sql, p)) std::abort();
    };
    run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'SV Musterstadt', '', 0, 0)");
    run("INSERT INTO verein (id, adresse, home, kontakt) VALUES (0, 0, 1, -1)");
    run("INSERT INTO gruppe (id, name) VALUES (0, 'Leistung')");
    for (int i = 0; i < kMembers; ++i) {
      const int id = i + 1;
      run("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, plz, ort, strassenr, tel, email) "
          "VALUES (?, ?, ?, 20000101, ?, '10115', 'Berlin', ?, '030 123456', ?)",
          {id, "Name" + std::to_string((i * 7919) % kMembers), "Vorname" + std::to_string(i % 97), i % 2,
           "Weg " + std::to_string(i), "p" + std::to_string(i) + "@verein.de"});
      run("INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (?, ?, ?, 9900, 0)", {i, id, i});
      if (i % 2 == 0) {
        run("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
            "VALUES (?, ?, 0, -1, -1, -1, -1, 1)",
            {i, id});
        run("INSERT INTO startrecht (sportler, verein, datumvon, datumbis) VALUES (?, 0, 0, 0)", {i});
      }
    }
    if (!tx.commit()) std::abort();
  }
};

// The statements a resolution to "Vereinsmitglieder" runs, in its order.
const char* const kStatements[] = {
    "SELECT adresse FROM mitglied",
    "SELECT id, name, vorname, geburtstag, geschlecht, land, plz, ort, strassenr, tel, fax, email FROM adresse",
    "SELECT sportler.adresse, gruppe.name, sportler.aktiv, lizenz.code, adresse.name"
    " FROM ((((sportler INNER JOIN gruppe ON sportler.gruppe = gruppe.id)"
    " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0))"
    " INNER JOIN verein ON startrecht.verein = verein.id)"
    " INNER JOIN adresse ON verein.adresse = adresse.id)"
    " LEFT JOIN lizenz ON sportler.jahreslizenz = lizenz.id ORDER BY startrecht.sportler, startrecht.verein",
    "SELECT trainer.adresse, trainer.gehalt, trainer.aktiv, adresse.name, lizenz.ablauf, lizenz.stufe, lizenz.code"
    " FROM trainer, lizenz, verein, adresse WHERE trainer.lizenz = lizenz.id AND trainer.verein = verein.id"
    " AND verein.adresse = adresse.id ORDER BY trainer.id",
    "SELECT kampfrichter.adresse, adresse.name, kampfrichter.aktiv, lizenz.ablauf, lizenz.stufe, lizenz.code"
    " FROM kampfrichter, lizenz, verein, adresse WHERE kampfrichter.lizenz = lizenz.id"
    " AND kampfrichter.verein = verein.id AND verein.adresse = adresse.id ORDER BY kampfrichter.id",
    "SELECT mitglied.adresse, mitglied.nummer, mitglied.beitrag, adresse.name FROM mitglied, verein, adresse"
    " WHERE mitglied.verein = verein.id AND verein.adresse = adresse.id ORDER BY mitglied.id",
};

// The members of the benchmark's argument; a different count builds the database anew.
Fixture* gFixture = nullptr;
Fixture& fixture(const benchmark::State& state) {
  const int members = static_cast<int>(bench::sized(state.range(0), state.range(0) / 50));
  if (gFixture && gFixture->kMembers != members) {
    delete gFixture;
    gFixture = nullptr;
  }
  if (!gFixture) gFixture = new Fixture(members);
  return *gFixture;
}

void BM_ResolveMembers(benchmark::State& state) {
  fixture(state);
  MAIL_MESSAGE mail;
  MAIL_RECIPIENT members;
  members.iArt = MAIL_MEMBERS;
  members.zAdressat = "Vereinsmitglieder";
  mail.mEmpfaenger = {members};
  std::size_t resolved = 0;
  for (auto _ : state) {
    MAIL_MESSAGE copy = mail;
    if (!mailResolve(copy)) std::abort();
    resolved = copy.mEmpfaenger.size();
    benchmark::DoNotOptimize(copy.mEmpfaenger.data());
  }
  state.counters["recipients"] = static_cast<double>(resolved);
}
BENCHMARK(BM_ResolveMembers)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9));

// The engine alone: one prepared statement of the same address rows, each row's texts copied out.
void BM_BareSelectOfTheSameRows(benchmark::State& state) {
  fixture(state);
  bench::Bare b(dbDatabaseVe().zPath);
  sqlite3_stmt* st = b.prepare(
      "SELECT adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht, adresse.plz, adresse.ort,"
      " adresse.strassenr, adresse.tel, adresse.email FROM adresse, mitglied WHERE mitglied.adresse = adresse.id");
  auto text = [st](int c) { return bench::columnText(st, c); };
  std::vector<std::string> rows;
  for (auto _ : state) {
    rows.clear();
    while (sqlite3_step(st) == SQLITE_ROW)
      rows.push_back(text(0) + text(1) + std::to_string(sqlite3_column_int64(st, 2)) + text(4) + text(5) + text(6) +
                     text(7) + text(8));
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows.data());
  }
  sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_BareSelectOfTheSameRows)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9));


// The resolution's own statements on the bare engine: the category's address ids, then the five
// look-ups of the person placeholders, each over its whole table as the resolution reads them,
// every row's texts copied out.
void BM_SameStatementsOnEngine(benchmark::State& state) {
  fixture(state);
  bench::Bare b(dbDatabaseVe().zPath);
  std::vector<sqlite3_stmt*> statements;
  for (const char* sql : kStatements) statements.push_back(b.prepare(sql));
  std::vector<std::string> rows;
  for (auto _ : state) {
    rows.clear();
    for (sqlite3_stmt* st : statements) {
      const int n = sqlite3_column_count(st);
      while (sqlite3_step(st) == SQLITE_ROW) {
        std::string row = std::to_string(sqlite3_column_int64(st, 0));
        for (int c = 1; c < n; ++c) {
          const unsigned char* t = sqlite3_column_text(st, c);
          if (t) row.append(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
        }
        rows.push_back(std::move(row));
      }
      sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(rows.data());
  }
  for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_SameStatementsOnEngine)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(bench::reps(9));

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // Every person is looked up in five statements (address, athlete, coach, official, member), and
  // every recipient keeps a map of its own with up to 29 named values: the statements alone cost
  // the engine two to three times the one SELECT of the address rows (2.3 to 2.7 in runs on one
  // machine), and turning each person's rows into some 16 named values and a recipient, and checking
  // its address for repeats, about three times the statements. So the goal is 3.5 against the
  // statements; against the one SELECT the line informs, since its fair goal is 3.5 times what the
  // statements cost there, which is the first line again.
  reporter.printGoal("Empfänger \"Vereinsmitglieder\" auflösen / dieselben Anweisungen auf der Engine",
                     "BM_ResolveMembers/5000", "BM_SameStatementsOnEngine/5000", 3.5);
  reporter.printGoal("Dieselben Anweisungen auf der Engine / eine Abfrage (nur zur Auskunft)",
                     "BM_SameStatementsOnEngine/5000", "BM_BareSelectOfTheSameRows/5000", 0);
  reporter.printGoal("Empfänger \"Vereinsmitglieder\" auflösen / eine Abfrage derselben Adresszeilen (fünf Anweisungen je Person, nur zur Auskunft)",
                     "BM_ResolveMembers/5000", "BM_BareSelectOfTheSameRows/5000", 0);
  // At 20,000 members the recipients' maps (some 35 MB, 320,000 entries) no longer fit the cache:
  // every new entry is written to memory, while the statements' row copies stay in the cache.
  reporter.printGoal("Empfänger \"Vereinsmitglieder\" auflösen / dieselben Anweisungen, 20.000 Mitglieder",
                     "BM_ResolveMembers/20000", "BM_SameStatementsOnEngine/20000", 5);
  reporter.printGoal("Dieselben Anweisungen auf der Engine, 20.000 / 5.000 Mitglieder (nur zur Auskunft)",
                     "BM_SameStatementsOnEngine/20000", "BM_SameStatementsOnEngine/5000", 0);
  // Four times the members, four times the work (instructions 4.1x): nothing per member grows with
  // the club. The time grows more, about 5 to 6 times, as the maps outgrow the cache (see above).
  reporter.printGoal("Empfänger \"Vereinsmitglieder\" auflösen, 20.000 / 5.000 Mitglieder (4x Daten)",
                     "BM_ResolveMembers/20000", "BM_ResolveMembers/5000", 6);
  delete gFixture;
  return reporter.exitCode();
}
