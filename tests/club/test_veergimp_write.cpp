// Result import, writing: new and found meets, the refusal of a second import, all or nothing,
// events by number and round, duplicates of results and splits, and the best times.
#include <functional>

#include "app/log.h"
#include "club/veergimp.h"
#include "db/vecore.h"
#include "club_test.h"
#include "veergimp_test.h"
#include "verein_fixture.h"

namespace {

class VeergimpWriteTest : public ClubDataTest {
 protected:
  void SetUp() override {
    ClubDataTest::SetUp();
    for (const std::string& s : veergimpAthletes()) ve({s});
    veergimpClear(model);
  }

  void read(const std::string& name, const std::string& text) {
    ASSERT_EQ(veergimpReadPath(model, veergimpWrite(name, text)), 1);
  }
  // Every result of the model chosen.
  std::map<std::int64_t, std::string> all() const {
    std::map<std::int64_t, std::string> out;
    for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) out.emplace(e.iID, "Sportler " + std::to_string(e.iID));
    return out;
  }
  // Finds or creates the meet like the page does and writes every result.
  int import(std::int64_t picked = -1) {
    std::int64_t meet = -1, status = 0;
    const int found = veergimpFindMeet(model, picked, meet, status);
    if (found != 1) return found;
    return veergimpWrite(model, meet, status, all());
  }
  static std::vector<std::int64_t> counts() {
    std::vector<std::int64_t> out;
    for (const char* t : {"veranstaltung", "abschnitt", "wettkampf", "wertung", "einzelergebnis", "zwischenergebnis",
                          "bestzeit"})
      out.push_back(count(DB_CLUB, t));
    return out;
  }
  // sportler:wettkampf nr/art:zeit:platz of every stored result, by id.
  static std::vector<std::string> storedResults() {
    return rows("SELECT e.sportler || ':' || w.nr || '/' || w.art || ':' || e.zeit || ':' || e.platz"
                " FROM einzelergebnis e JOIN wettkampf w ON e.wettkampf = w.id ORDER BY e.id");
  }
  static std::vector<std::string> rows(const std::string& sql) {
    std::vector<std::string> out;
    std::string error;
    rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), sql, {}, &error);
    EXPECT_TRUE(query) << error;
    while (query && rt::dbNext(query)) out.push_back(rt::dbGetText(query, 0));
    return out;
  }

  VEERGIMP_DATA model;
};

TEST_F(VeergimpWriteTest, NewMeetIsWrittenOnceAndASecondImportIsRefused) {
  read("ergebnis.lef", veergimpLenex());
  ASSERT_EQ(import(), 1);
  // 1 meet, 3 sessions, 4 events each with one open ranking, 5 results (not the one of an unknown
  // event), 3 splits, best times of Anna (freestyle), Eva (backstroke) and Marco.
  EXPECT_EQ(counts(), (std::vector<std::int64_t>{1, 3, 4, 4, 5, 3, 3}));
  EXPECT_EQ(rows("SELECT name || '|' || ortname || '|' || status || '|' || datumvon || '|' || datumbis || '|' || "
                 "bahnlaenge FROM veranstaltung"),
            std::vector<std::string>{"Sommerpokal|Lübeck|4|20240601|20240602|25"});
  EXPECT_EQ(rows("SELECT COUNT(DISTINCT wettkampf) || '|' || MIN(typ) || MAX(jgvon) || MAX(jgbis) FROM wertung"),
            std::vector<std::string>{"4|000"});
  const std::string pre = std::to_string(model.mWettkampf[0].iArt), fin = std::to_string(model.mWettkampf[1].iArt);
  const std::string none = std::to_string(model.mWettkampf[2].iArt);
  EXPECT_EQ(storedResults(), (std::vector<std::string>{"10:1/" + pre + ":7230:3", "10:1/" + fin + ":7000:2",
                                                       "11:2/" + none + ":0:-1", "11:3/" + none + ":4400:0",
                                                       "14:2/" + none + ":3800:0"}));
  // Heat and final keep their own splits.
  EXPECT_EQ(rows("SELECT w.art || ':' || z.distanz || ':' || z.zeit FROM zwischenergebnis z"
                 " JOIN einzelergebnis e ON z.ergebnis = e.id JOIN wettkampf w ON e.wettkampf = w.id ORDER BY z.id"),
            (std::vector<std::string>{pre + ":50:3500", fin + ":50:3400", fin + ":75:5200"}));
  EXPECT_EQ(rows("SELECT sportler || ':' || distanz || ':' || bahnlaenge || ':' || zeit FROM bestzeit ORDER BY sportler"),
            (std::vector<std::string>{"10:100:25:7000", "11:50:25:4400", "14:50:25:3800"}));
  EXPECT_GT(model.mErgebnis[0].iID, -1);
  EXPECT_TRUE(boxes.empty());

  // The same file again: refused with a box, nothing written.
  read("ergebnis.lef", veergimpLenex());
  EXPECT_EQ(import(), -1);
  EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Es wurden bereits Ergebnisse zu dieser Veranstaltung eingelesen."});
  EXPECT_EQ(counts(), (std::vector<std::int64_t>{1, 3, 4, 4, 5, 3, 3}));
}

// One transaction: a failure at the third result undoes the meet, its events and the results
// before; the model keeps what was read, so the import can run again.
TEST_F(VeergimpWriteTest, AFailedWriteLeavesNothingAndTheImportCanBeRetried) {
  read("ergebnis.lef", veergimpLenex());
  ve({vereinFailTrigger("INSERT", "einzelergebnis", "NEW.id = 2")});
  EXPECT_EQ(import(), 0);
  EXPECT_FALSE(takeBoxes().empty());  // the database error
  EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(model.mErgebnis[0].iID, 1);
  for (const VEERGIMP_ZWISCHENZEIT& z : model.mZwischenzeit) EXPECT_EQ(z.iID, 0);
  ve({"DROP TRIGGER fail_INSERT_einzelergebnis"});
  EXPECT_EQ(import(), 1);
  EXPECT_EQ(counts(), (std::vector<std::int64_t>{1, 3, 4, 4, 5, 3, 3}));
}

// A result a rule of the club database refuses (a unique index here: a data conflict as the engine
// reports it), in its own row, a split or its best time, is left out with its splits and best time
// and named; the other results are taken, and no box shows the engine's text.
TEST_F(VeergimpWriteTest, AResultTheDatabaseRefusesIsLeftOutAndNamed) {
  read("ergebnis.lef", veergimpLenex());
  const std::string pre = std::to_string(model.mWettkampf[0].iArt), fin = std::to_string(model.mWettkampf[1].iArt);
  const std::string none = std::to_string(model.mWettkampf[2].iArt);
  struct Case {
    const char* what;
    std::function<int()> taken;  // the row the new rows conflict with
    const char* index;
    std::vector<std::string> results, splits, best;
    std::int64_t written = 4, conflicts = 1;
    const char* line = " wurde nicht übernommen: Die Vereinsdatenbank nimmt es nicht an";
  };
  const Case cases[] = {
      {"a result", [] { return vecoreWriteEinzelergebnis(DB_WRITE_INSERT, 50, 99, 99, 0, 4400, 0); },
       "CREATE UNIQUE INDEX conflict ON einzelergebnis (zeit)",
       {"10:1/" + pre + ":7230:3", "10:1/" + fin + ":7000:2", "11:2/" + none + ":0:-1", "14:2/" + none + ":3800:0"},
       {pre + ":50:3500", fin + ":50:3400", fin + ":75:5200"},
       {"10:100:25:7000", "14:50:25:3800"}},
      // The final goes with its splits and the best time it set; the heat's stays.
      {"a split", [] { return vecoreWriteZwischenergebnis(DB_WRITE_INSERT, 50, 99, 75, 5200); },
       "CREATE UNIQUE INDEX conflict ON zwischenergebnis (zeit)",
       {"10:1/" + pre + ":7230:3", "11:2/" + none + ":0:-1", "11:3/" + none + ":4400:0", "14:2/" + none + ":3800:0"},
       {pre + ":50:3500"},
       {"10:100:25:7230", "11:50:25:4400", "14:50:25:3800"}},
      {"a best time", [] { return vecoreWriteBestzeit(DB_WRITE_INSERT, 50, 99, 50, 0, 25, 3800, 99); },
       "CREATE UNIQUE INDEX conflict ON bestzeit (zeit)",
       {"10:1/" + pre + ":7230:3", "10:1/" + fin + ":7000:2", "11:2/" + none + ":0:-1", "11:3/" + none + ":4400:0"},
       {pre + ":50:3500", fin + ":50:3400", fin + ":75:5200"},
       {"10:100:25:7000", "11:50:25:4400"}},
      // An event refused so is not created; its results count as without event.
      {"an event",
       [] {
         return vecoreWriteWettkampf(DB_WRITE_INSERT, 90, 99, 99, 2, 1, 1, 0, 0, 50, 0, 0, 0);
       },
       "CREATE UNIQUE INDEX conflict ON wettkampf (nr) WHERE nr = 2",
       {"10:1/" + pre + ":7230:3", "10:1/" + fin + ":7000:2", "11:3/" + none + ":4400:0"},
       {pre + ":50:3500", fin + ":50:3400", fin + ":75:5200"},
       {"10:100:25:7000", "11:50:25:4400"},
       3,
       0,
       "Der Wettkampf 2 wurde nicht angelegt: Die Vereinsdatenbank nimmt ihn nicht an (Datenkonflikt)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    veergimpClear(model);
    read("ergebnis.lef", veergimpLenex());
    ASSERT_EQ(c.taken(), 1);
    ve({c.index});
    logCreate(kVeergimpProtocol);
    takeBoxes();
    std::int64_t meet = -1, status = 0;
    ASSERT_EQ(veergimpFindMeet(model, -1, meet, status), 1);
    VEERGIMP_RESULT result;
    ASSERT_EQ(veergimpWrite(model, meet, status, all(), &result), 1);
    EXPECT_EQ(result.iGeschrieben, c.written);
    EXPECT_EQ(result.iKonflikt, c.conflicts);
    EXPECT_FALSE(result.whole());
    EXPECT_EQ(storedResults(), c.results);
    EXPECT_EQ(rows("SELECT w.art || ':' || z.distanz || ':' || z.zeit FROM zwischenergebnis z"
                   " JOIN einzelergebnis e ON z.ergebnis = e.id JOIN wettkampf w ON e.wettkampf = w.id ORDER BY z.id"),
              c.splits);
    EXPECT_EQ(rows("SELECT sportler || ':' || distanz || ':' || bahnlaenge || ':' || zeit FROM bestzeit"
                   " WHERE sportler <> 99 ORDER BY sportler"),
              c.best);
    std::vector<std::string> lines;
    if (const LOG_PROTOCOL* p = logProtocol(kVeergimpProtocol))
      for (const LOG_ENTRY& e : p->entries)
        if (e.description.find("(Datenkonflikt)") != std::string::npos) lines.push_back(e.description);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
    ve({"DROP INDEX conflict", "DELETE FROM zwischenergebnis", "DELETE FROM einzelergebnis", "DELETE FROM bestzeit",
        "DELETE FROM wertung", "DELETE FROM wettkampf", "DELETE FROM abschnitt", "DELETE FROM veranstaltung"});
  }
}

// Meet 0 is the first meet of a club database.
TEST_F(VeergimpWriteTest, APickedMeetKeepsItsStatusBitsAndNothingIsWrittenTwice) {
  for (const std::int64_t id : {7, 0}) {
    SCOPED_TRACE(id);
    const std::string meet = std::to_string(id);
    for (const char* t : {"veranstaltung", "abschnitt", "wettkampf", "wertung", "einzelergebnis", "zwischenergebnis",
                          "bestzeit"})
      ve({std::string("DELETE FROM ") + t});
    ve({"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, status, bahnlaenge, anzabschnitt)"
        " VALUES (" + meet + ", 'Anders benannt', 'Kiel', 20240601, 20240602, 2, 25, 1)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, einlass, einschwimmen, zeit, maxstarts, relativ)"
        " VALUES (3, " + meet + ", 1, 20240601, -1, -1, 80000, 0, 0)"});
    read("ergebnis.dsv7", veergimpDsvMeet());
    ASSERT_EQ(import(id), 1);
    EXPECT_EQ(rows("SELECT status FROM veranstaltung WHERE id = " + meet), std::vector<std::string>{"6"});
    // The stored session is taken, the second one added; heat and final of event 1 are two events.
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{1, 2, 5, 5, 3, 2, 1}));
    EXPECT_EQ(rows("SELECT id FROM abschnitt WHERE nr = 1"), std::vector<std::string>{"3"});
    const std::vector<std::string> first = storedResults();

    // Picked again (status 6 is offered): equal results and their splits are skipped.
    read("ergebnis.dsv7", veergimpDsvMeet());
    ASSERT_EQ(import(id), 1);
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{1, 2, 5, 5, 3, 2, 1}));
    EXPECT_EQ(storedResults(), first);
    EXPECT_EQ(model.mErgebnis[0].iID, -1);
  }
}

TEST_F(VeergimpWriteTest, BestTimesAreReplacedOnlyByTimesThatAreNotSlower) {
  read("ergebnis.lef", veergimpLenex());
  const std::int64_t freestyle = model.mWettkampf[0].iSchwimmart, breast = model.mWettkampf[2].iSchwimmart;
  // Anna over 100 m freestyle: 6000 stays; Marco over 50 m breaststroke: 0 is no time.
  ve({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (0, 10, 100, " +
          std::to_string(freestyle) + ", 25, 6000, -1)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (1, 14, 50, " +
          std::to_string(breast) + ", 25, 0, -1)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (2, 11, 50, " +
          std::to_string(breast) + ", 25, 9000, -1)"});
  ASSERT_EQ(import(), 1);
  // Eva's breaststroke was disqualified (time 0): her 9000 stays.
  EXPECT_EQ(rows("SELECT id || ':' || zeit || ':' || veranstaltung FROM bestzeit ORDER BY id"),
            (std::vector<std::string>{"0:6000:-1", "1:3800:0", "2:9000:-1", "3:4400:0"}));

  // Faster replaces, equal replaces only the meet.
  ve({"DELETE FROM einzelergebnis", "DELETE FROM zwischenergebnis", "DELETE FROM wertung", "DELETE FROM wettkampf",
      "DELETE FROM abschnitt", "DELETE FROM veranstaltung", "UPDATE bestzeit SET zeit = 7100, veranstaltung = -1 WHERE id = 0",
      "UPDATE bestzeit SET zeit = 3800, veranstaltung = -1 WHERE id = 1"});
  read("ergebnis.lef", veergimpLenex());
  ASSERT_EQ(import(), 1);
  const std::string meet = rows("SELECT id FROM veranstaltung").at(0);
  EXPECT_EQ(rows("SELECT id || ':' || zeit || ':' || veranstaltung FROM bestzeit WHERE id < 2 ORDER BY id"),
            (std::vector<std::string>{"0:7000:" + meet, "1:3800:" + meet}));
}

TEST_F(VeergimpWriteTest, ASimplifiedMeetTouchesNoBestTimeAndDuplicateSplitsAndResultsAreDropped) {
  std::string dsv = veergimpDsvMeet();
  const auto swap = [&dsv](const std::string& from, const std::string& to) { dsv.replace(dsv.find(from), from.size(), to); };
  swap("WETTKAMPF:1;V;1;;100;F;GL;W;SW;;;", "WETTKAMPF:1;V;1;;100;F;GL;W;EW;;;");
  // A second split of the heat at 50 m and Anna's heat a second time with its own split.
  swap("PNZWISCHENZEIT:1;1;F;50;00:00:34,00;",
       "PNZWISCHENZEIT:1;1;F;50;00:00:34,00;\r\nPNZWISCHENZEIT:1;1;V;50;00:00:36,00;");
  swap("PNERGEBNIS:1;F;", "PNERGEBNIS:1;V;1;9;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:01:20,00;;;;;;\r\nPNERGEBNIS:1;F;");
  // An event of a session the file lacks goes to the last session.
  swap("WERTUNG:1;V;1;", "WETTKAMPF:9;V;9;;50;F;GL;W;SW;;;\r\nWERTUNG:1;V;1;");
  read("ergebnis.dsv7", dsv);
  ASSERT_EQ(model.mErgebnis.size(), 4u);
  ASSERT_EQ(import(), 1);
  EXPECT_EQ(rows("SELECT e.zeit || ':' || z.distanz || ':' || z.zeit FROM zwischenergebnis z"
                 " JOIN einzelergebnis e ON z.ergebnis = e.id ORDER BY z.id"),
            (std::vector<std::string>{"7230:50:3500", "7000:50:3400"}));
  EXPECT_EQ(count(DB_CLUB, "einzelergebnis"), 3);
  // Only the final (not of the simplified meet) gives Anna a best time.
  EXPECT_EQ(rows("SELECT sportler || ':' || zeit FROM bestzeit"), std::vector<std::string>{"10:7000"});
  EXPECT_EQ(rows("SELECT a.nr FROM wettkampf w JOIN abschnitt a ON w.abschnitt = a.id WHERE w.nr = 9"),
            std::vector<std::string>{"2"});
}

TEST_F(VeergimpWriteTest, OnlyChosenAthletesAreWrittenAndNoneStillWritesTheMeet) {
  read("ergebnis.dsv7", veergimpDsvMeet());
  std::int64_t meet = -1, status = 0;
  ASSERT_EQ(veergimpFindMeet(model, -1, meet, status), 1);
  EXPECT_EQ(meet, -1);
  ASSERT_EQ(veergimpWrite(model, meet, status, {{2, "Schulz, Eva"}}), 1);
  EXPECT_EQ(storedResults().size(), 1u);
  EXPECT_EQ(count(DB_CLUB, "zwischenergebnis"), 0);
  ve({"DELETE FROM veranstaltung"});
  read("ergebnis.dsv7", veergimpDsvMeet());
  ASSERT_EQ(veergimpWrite(model, -1, 0, {}), 1);
  EXPECT_EQ(counts()[0], 1);
  EXPECT_EQ(count(DB_CLUB, "wettkampf"), 10);  // five more
}

}  // namespace
