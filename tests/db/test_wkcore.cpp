// Competition record writers: refusal rules of pools, heats, starts and rejections, argument
// orders, keys, and the meet header.
#include "db/wkcore.h"
#include "writers_test.h"

namespace {

constexpr std::int64_t X = DB_IGNORE_INT;
const std::string XT(DB_IGNORE_TEXT);

class WkcoreTest : public WritersTest {
 protected:
  // A refused row: result 0, no statement beyond the check queries, nothing written, no key, no box.
  void expectRefused(const std::function<int()>& write, const std::string& table,
                     const std::string& key = "") {
    std::int64_t rowsBefore = count(DB_COMPETITION, table);
    std::vector<std::string> before = rows(DB_COMPETITION, "SELECT * FROM " + table + " ORDER BY id");
    std::int64_t keyBefore = key.empty() ? 0 : keyCount(key);
    std::vector<std::string> statements = traced([&] { EXPECT_EQ(write(), 0); });
    for (const std::string& s : statements) EXPECT_EQ(s.rfind("SELECT ", 0), 0u) << s;
    EXPECT_EQ(count(DB_COMPETITION, table), rowsBefore);
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT * FROM " + table + " ORDER BY id"), before);
    if (!key.empty()) {
      EXPECT_EQ(keyCount(key), keyBefore);
    }
    EXPECT_EQ(dbBoxes(), 0u);
  }
};

TEST_F(WkcoreTest, PoolChecks) {
  struct Case {
    const char* name;
    std::int64_t op, first, last;
    bool written;
  };
  wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (0, 'Alt', 1, 6)"});
  const Case cases[] = {
      {"Hallenbad", 0, 1, 8, true},    {"Hallenbad", 0, 8, 1, false}, {"Hallenbad", 0, 4, 4, true},
      {"Hallenbad", 0, -1, -1, false}, {"Hallenbad", 0, -1, 8, true}, {"", 0, 1, 8, false},
      {"Hallenbad", 1, X, 8, false},   {"Hallenbad", 1, 2, X, false}, {"Hallenbad", 1, X, X, true},
      {XT.c_str(), 1, 2, 7, true},     {"", 1, X, X, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.op) + " " + std::to_string(c.first) + " " +
                 std::to_string(c.last));
    auto write = [&] {
      return wkcoreWriteAnlage(c.op, c.op == 0 ? -1 : 0, c.name, "", "", "Kiel", 25, "", "", "", c.first,
                               c.last);
    };
    if (c.written) {
      std::int64_t key = keyCount("db.wk.anlage");
      EXPECT_EQ(write(), 1);
      EXPECT_EQ(keyCount("db.wk.anlage"), key + 1);
    } else {
      expectRefused(write, "anlage", "db.wk.anlage");
    }
  }
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, erstebahn, letztebahn FROM anlage WHERE id = 0"),
            "Hallenbad|2|7");
}

TEST_F(WkcoreTest, HeatChecks) {
  wk({"INSERT INTO lauf (id, wettkampf, nr) VALUES (0, 1, 1)"});
  expectRefused([] { return wkcoreWriteLauf(DB_WRITE_INSERT, -1, 1, 1, 0, 0, 0, ""); }, "lauf");
  EXPECT_EQ(wkcoreWriteLauf(DB_WRITE_INSERT, -1, 2, 1, 0, 0, 0, ""), 1);
  EXPECT_EQ(wkcoreWriteLauf(DB_WRITE_INSERT, -1, 1, 2, 0, 0, 0, ""), 1);
  // An update naming the heat's own event and number finds the heat itself.
  expectRefused([] { return wkcoreWriteLauf(DB_WRITE_UPDATE, 0, 1, 1, 93000, X, X, XT); }, "lauf");
  EXPECT_EQ(wkcoreWriteLauf(DB_WRITE_UPDATE, 0, X, 5, 93000, X, X, XT), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT wettkampf, nr, zeit FROM lauf WHERE id = 0"), "1|5|93000");
}

class StartCheckTest : public WkcoreTest {
 protected:
  void SetUp() override {
    WkcoreTest::SetUp();
    wk({"INSERT INTO wettkampf (id, nr, distanz, schwimmart, gens, anz) VALUES (0, 1, 100, 0, 0, 1)",  // female
        "INSERT INTO wettkampf (id, nr, distanz, schwimmart, gens, anz) VALUES (1, 2, 100, 0, 2, 1)",  // mixed
        "INSERT INTO wettkampf (id, nr, distanz, schwimmart, gens, anz) VALUES (2, 3, 100, 0, 1, 4)",  // male
                                                                                                       // relay
        "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (0, 'Anna', 0, 20100101, 0)",
        "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (1, 'Ben', 1, 20100101, 0)",
        "INSERT INTO staffel (id, gens, verein) VALUES (0, 1, 0)",
        "INSERT INTO staffel (id, gens, verein) VALUES (1, 0, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (0, 0, -1, 0)"});
  }
  static int start(std::int64_t op, std::int64_t event, std::int64_t id, std::int64_t athlete,
                   std::int64_t team) {
    return wkcoreWriteStart(op, event, id, athlete, team, -1, -1, 6000, -1, 0, -1, 0, "", -1);
  }
  static int rejection(std::int64_t op, std::int64_t event, std::int64_t id, std::int64_t athlete,
                       std::int64_t team) {
    return wkcoreWriteRueckweisung(op, event, id, athlete, team, 6000, "Meldeschluss");
  }
};

TEST_F(StartCheckTest, RefusalsAndAcceptances) {
  struct Case {
    const char* what;
    std::int64_t op, event, id, athlete, team;
    bool written;
  };
  const Case cases[] = {
      {"male athlete in female event", 0, 0, -1, 1, -1, false},
      {"male athlete in mixed event", 0, 1, -1, 1, -1, true},
      {"athlete in relay event", 0, 2, -1, 1, -1, false},
      {"relay team in individual event", 0, 1, -1, -1, 0, false},
      {"female relay team in male relay event", 0, 2, -1, -1, 1, false},
      {"male relay team in male relay event", 0, 2, -1, -1, 0, true},
      {"second start of the athlete", 0, 0, -1, 0, -1, false},
      {"second start of the relay team", 0, 2, -1, -1, 0, false},
      {"event that does not exist, male", 0, 9, -1, 1, -1, false},
      {"event that does not exist, female", 0, 9, -1, 0, -1, true},
      {"update of the start itself", 1, 0, 0, 0, -1, true},
      {"update without event", 1, X, 0, 1, -1, true},
      {"update without athlete and team", 1, 0, 0, X, X, true},
      // The relay twins of the athlete rows above.
      {"female relay team in mixed relay event", 0, 3, -1, -1, 1, true},
      {"relay team, event that does not exist, male", 0, 9, -1, -1, 0, false},
      {"relay team, event that does not exist, female", 0, 9, -1, -1, 1, true},
  };
  wk({"INSERT INTO wettkampf (id, nr, distanz, schwimmart, gens, anz) VALUES (3, 4, 100, 0, 2, 4)"});  // mixed relay
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto write = [&] { return start(c.op, c.event, c.id, c.athlete, c.team); };
    if (c.written)
      EXPECT_EQ(write(), 1);
    else
      expectRefused(write, "start");
  }
}

TEST_F(StartCheckTest, RejectionsAreComparedWithRejectionsOnly) {
  EXPECT_EQ(rejection(DB_WRITE_INSERT, 0, -1, 0, -1), 1);  // the athlete has a start there
  expectRefused([] { return rejection(DB_WRITE_INSERT, 0, -1, 0, -1); }, "rueckweisung");
  expectRefused([] { return rejection(DB_WRITE_INSERT, 0, -1, 1, -1); }, "rueckweisung");  // gender
  expectRefused([] { return rejection(DB_WRITE_INSERT, 2, -1, 1, -1); }, "rueckweisung");  // relay event
  EXPECT_EQ(rejection(DB_WRITE_UPDATE, 0, 0, 0, -1), 1);
  EXPECT_EQ(
      rows(DB_COMPETITION, "SELECT sportler, staffel, wettkampf, meldezeit, bemerkung FROM rueckweisung"),
      std::vector<std::string>{"0|-1|0|6000|Meldeschluss"});
  // The relay twin: a team's start does not block its rejection, a second rejection is refused.
  ASSERT_EQ(start(DB_WRITE_INSERT, 2, -1, -1, 0), 1);
  EXPECT_EQ(rejection(DB_WRITE_INSERT, 2, -1, -1, 0), 1);
  expectRefused([] { return rejection(DB_WRITE_INSERT, 2, -1, -1, 0); }, "rueckweisung");
  expectRefused([] { return rejection(DB_WRITE_INSERT, 2, -1, -1, 1); }, "rueckweisung");  // gender
}

TEST_F(StartCheckTest, StartArgumentsLandInTheirColumns) {
  auto statements = traced([] {
    EXPECT_EQ(wkcoreWriteStart(DB_WRITE_INSERT, 1, 7, 1, -1, 3, 4, 6000, 5990, 2, 512, -1, "Wende", 101500),
              1);
  });
  ASSERT_FALSE(statements.empty());
  EXPECT_EQ(statements.back(),
            "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, "
            "lenpunkte, "
            "status, disqbem, disqzeit) VALUES (7,1,-1,1,3,4,6000,5990,2,512,-1,'Wende',101500)");
}

TEST_F(WkcoreTest, ReorderedWritersAndTheirKeys) {
  std::int64_t athletes = keyCount("db.wk.sportler");
  ASSERT_EQ(wkcoreWriteSportler(DB_WRITE_INSERT, 0, 3, "O'Brien", "Siobhán", 0, 20050317, 123, "IRL", "", ""),
            1);
  ASSERT_EQ(wkcoreWriteStaffel(DB_WRITE_INSERT, 0, 3, 1, "SV I", 2, 0, 80, 99), 1);
  ASSERT_EQ(wkcoreWriteStaffelsportler(DB_WRITE_INSERT, 0, 0, 4, 1), 1);
  EXPECT_EQ(keyCount("db.wk.sportler"), athletes + 3);
  ASSERT_EQ(wkcoreWriteKampfrichter(DB_WRITE_INSERT, 0, 3, "Meier", "Uwe", 2, "A"), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, vorname, verein, dsvid, nation1 FROM sportler"),
            "O'Brien|Siobhán|3|123|IRL");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT nr, name, verein, wertmax FROM staffel"), "1|SV I|3|99");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, verein, lizenz FROM kampfrichter"), "Meier|3|A");

  std::int64_t before = keyCount("db.wk.sportler");
  ASSERT_EQ(wkcoreWriteStaffelsportler(DB_WRITE_DELETE, 0, X, X, X), 1);
  EXPECT_EQ(keyCount("db.wk.sportler"), before + 1);

  auto statements = traced([] { EXPECT_EQ(wkcoreWriteZwischenzeit(DB_WRITE_UPDATE, 5, X, X, 3112), 1); });
  EXPECT_EQ(statements, std::vector<std::string>{"UPDATE zwischenzeit SET id = 5, zeit = 3112 WHERE id = 5"});
  statements = traced([&] {
    EXPECT_EQ(wkcoreWriteWettkampf(DB_WRITE_UPDATE, 8, X, X, X, X, XT, XT, X, X, X, X, X, X, X, X, X, X, X, X,
                                   X, X, X, X, X, X, XT, X, X, XT, X),
              1);
  });
  EXPECT_EQ(statements, std::vector<std::string>{"UPDATE wettkampf SET id = 8 WHERE id = 8"});
  dbSelect(DB_CLUB);
  ASSERT_EQ(wkcoreWriteAbschnitt(DB_WRITE_INSERT, 0, 0, 1, "Vormittag", 20240601, 800, 815, 0, 0, 0, 900,
                                 "+10", 1200, 2, 2),
            1);
  EXPECT_EQ(dbCurrentConnection(), dbDatabaseWk().iHandle);
  ASSERT_EQ(wkcoreWriteAbschnitt(DB_WRITE_UPDATE, 0, X, X, "Nachmittag", X, X, X, X, X, X, X, XT, X, X, X),
            1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, relativ, anlage FROM abschnitt"), "Nachmittag|+10|2");
}

// Every competition writer against the declared layout.
TEST_F(WkcoreTest, EveryCompetitionWriterWritesItsTable) {
  struct Writer {
    const char* table;
    std::function<int(std::int64_t op, std::int64_t id)> call;
  };
  const std::vector<Writer> writers = {
      {"abschnitt",
       [](auto op, auto id) {
         return wkcoreWriteAbschnitt(op, id, 0, 1, "V", 1, 2, 3, 4, 5, 6, 7, "r", 8, 9, 1);
       }},
      {"anlage",
       [](auto op, auto id) {
         return wkcoreWriteAnlage(op, id, "Bad", "Weg", "1", "Kiel", 25, "2", "27", "8", 1, 8);
       }},
      {"kampfrichterabschnitt",
       [](auto op, auto id) { return wkcoreWriteKampfrichterabschnitt(op, id, 1, 2, "SR"); }},
      {"lauf", [](auto op, auto id) { return wkcoreWriteLauf(op, id, 40 + id, 1, 93000, 0, 0, "Pause"); }},
      {"person",
       [](auto op, auto id) { return wkcoreWritePerson(op, id, "M", "U", "W", "1", "K", "2", "3", "e"); }},
      {"pflichtzeit", [](auto op, auto id) { return wkcoreWritePflichtzeit(op, id, 1, 0, 10, 11, 7000); }},
      {"rueckweisung",
       [](auto op, auto id) { return wkcoreWriteRueckweisung(op, 9, id, 50 + id, -1, 6000, "spät"); }},
      {"sportler",
       [](auto op, auto id) { return wkcoreWriteSportler(op, id, 1, "A", "B", 0, 1, 2, "GER", "", ""); }},
      {"staffel", [](auto op, auto id) { return wkcoreWriteStaffel(op, id, 1, 1, "I", 2, 0, 0, 0); }},
      {"start",
       [](auto op, auto id) {
         return wkcoreWriteStart(op, 9, id, 60 + id, -1, -1, -1, 1, -1, 0, -1, 0, "", -1);
       }},
      {"trainermeldung", [](auto op, auto id) { return wkcoreWriteTrainermeldung(op, id, 1, 2); }},
      {"verein", [](auto op, auto id) { return wkcoreWriteVerein(op, id, 1, "SV", 2, "GER", 3, 4); }},
      {"wettkampf",
       [](auto op, auto id) {
         return wkcoreWriteWettkampf(op, id, 1, 0, 2, 3, "N", "Z", 1, 100, 0, 2, 0, 0, 1, 0, 0, 0, 8, 500, 0,
                                     0, 900, 1000, 0, 0, "p", 20240601, 1200, "s", 0);
       }},
      {"staffelsportler", [](auto op, auto id) { return wkcoreWriteStaffelsportler(op, id, 1, 2, 3); }},
      {"kampfrichtermeldung", [](auto op, auto id) { return wkcoreWriteKampfrichtermeldung(op, id, 1, 2); }},
      {"veranstaltung",
       [](auto op, auto id) {
         return wkcoreWriteVeranstaltung(op, id, "Pokal", "SV", "TV", "w", "b", 1, 2, "I", "DE", "BIC",
                                         "Bank", 3, 4, 5, "CHF", "SUI");
       }},
      {"zwischenzeit", [](auto op, auto id) { return wkcoreWriteZwischenzeit(op, id, 1, 50, 3000); }},
      {"kampfrichter", [](auto op, auto id) { return wkcoreWriteKampfrichter(op, id, 1, "M", "U", 2, "A"); }},
      {"standardwertung",
       [](auto op, auto id) {
         return wkcoreWriteStandardwertung(op, id, 1, 2, 3, 4, 5, "AK", "S", 0, 0, 1);
       }},
  };
  EXPECT_EQ(writers.size(), 19u);
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.table);
    ASSERT_EQ(w.call(DB_WRITE_INSERT, 5), 1);
    std::string row = value(DB_COMPETITION, std::string("SELECT * FROM ") + w.table + " WHERE id = 5");
    EXPECT_FALSE(row.empty());
    // The rounds' columns (a start's reserve mark, an event's confirmed and defined qualifying links
    // and final lanes) are written by the finals' and the definition import's own statements; the
    // writers leave them empty, which reads as none.
    const std::size_t roundsColumns = w.table == std::string("start") ? 1 : w.table == std::string("wettkampf") ? 3 : 0;
    std::size_t nulls = 0;
    for (std::size_t at = row.find("NULL"); at != std::string::npos; at = row.find("NULL", at + 4)) ++nulls;
    EXPECT_EQ(nulls, roundsColumns) << row;
    ASSERT_EQ(w.call(DB_WRITE_INSERT, -1), 1);
    EXPECT_EQ(count(DB_COMPETITION, w.table, "id = 0"), 1);
    ASSERT_EQ(w.call(DB_WRITE_DELETE, 5), 1);
    EXPECT_EQ(count(DB_COMPETITION, w.table, "id = 5"), 0);
    EXPECT_EQ(w.call(4, 6), 0);
  }
}

class MeetHeaderTest : public WkcoreTest {
 protected:
  void SetUp() override {
    WkcoreTest::SetUp();
    wk({"INSERT INTO veranstaltung (id, name, veranstalter, ausrichter) VALUES (0, 'Pokal', 'SV Kiel', 'TV "
        "Kiel')",
        "INSERT INTO veranstaltung (id, name) VALUES (1, 'Ohne Abschnitte')",
        "INSERT INTO anlage (id, name, ort, bahnlaenge, tiefe, temperatur, leinen, erstebahn, letztebahn) "
        "VALUES (0, 'Hallenbad', 'Kiel', 25, '2,0 m', '27 °C', 'wellenbrechend', 1, 8)",
        "INSERT INTO anlage (id, name, ort, bahnlaenge, erstebahn, letztebahn) VALUES (1, 'Freibad', "
        "'Eckernförde', 50, 0, 9)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage, zeitmessung) VALUES (0, 0, 2, "
        "20240602, 1, 5)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage, zeitmessung) VALUES (1, 0, 1, "
        "20240601, 0, 1)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage, zeitmessung) VALUES (2, 5, 1, "
        "20240601, 0, 2)"});
  }
};

TEST_F(MeetHeaderTest, GivesTheFifteenKeys) {
  std::map<std::string, std::string> header{{"Eigenes", "bleibt"}};
  ASSERT_EQ(wkcoreReadMeetHeader(0, header, -1), 1);
  const std::map<std::string, std::string> expected = {{"Name", "Pokal"},
                                                       {"Veranstalter", "SV Kiel"},
                                                       {"Ausrichter", "TV Kiel"},
                                                       {"Von", "01.06.2024"},
                                                       {"Bis", "02.06.2024"},
                                                       {"Anlage", "Hallenbad"},
                                                       {"Ort", "Kiel"},
                                                       {"Bahn", "25"},
                                                       {"Tiefe", "2,0 m"},
                                                       {"Temperatur", "27 °C"},
                                                       {"Leinen", "wellenbrechend"},
                                                       {"ErsteBahn", "1"},
                                                       {"LetzteBahn", "8"},
                                                       {"Bahnen", "8"},
                                                       {"Zeitnahme", "Halbautomatische Zeitnahme"},
                                                       {"Eigenes", "bleibt"}};
  EXPECT_EQ(header, expected);
  EXPECT_EQ(dbCurrentConnection(), dbDatabaseWk().iHandle);
}

TEST_F(MeetHeaderTest, SessionsPoolsAndMissingRows) {
  std::map<std::string, std::string> header;
  ASSERT_EQ(wkcoreReadMeetHeader(0, header, 0), 1);
  EXPECT_EQ(header["Anlage"], "Freibad");
  EXPECT_EQ(header["Bahnen"], "10");
  EXPECT_EQ(header["Zeitnahme"], "");  // code 5 has no name

  // A session of another meet sets no pool key; a meet without sessions has empty dates.
  std::map<std::string, std::string> other{{"Anlage", "vorher"}};
  ASSERT_EQ(wkcoreReadMeetHeader(1, other, 2), 1);
  EXPECT_EQ(other["Anlage"], "vorher");
  EXPECT_EQ(other["Name"], "Ohne Abschnitte");
  EXPECT_EQ(other["Von"], "");
  EXPECT_EQ(other["Bis"], "");
  EXPECT_EQ(other.count("Bahnen"), 0u);
  EXPECT_EQ(other.size(), 6u);  // Name, Veranstalter, Ausrichter, Von, Bis and the old Anlage
}

TEST_F(MeetHeaderTest, AFailingQueryGivesZero) {
  wk({"DROP TABLE anlage"});
  std::map<std::string, std::string> header;
  EXPECT_EQ(wkcoreReadMeetHeader(0, header, -1), 0);
  EXPECT_EQ(header["Von"], "01.06.2024");  // the steps before stay
  EXPECT_EQ(header.count("Anlage"), 0u);
  EXPECT_EQ(dbBoxes(), 1u);
}

// The person's country: a new person without one gets none (an empty text, not NULL); a change
// without one keeps the stored country; a change with one writes it, an empty one too.
TEST_F(WkcoreTest, APersonsCountryIsKeptUnlessOneIsGiven) {
  const std::string sui = "SUI", empty;
  auto land = [&] { return rows(DB_COMPETITION, "SELECT id, name, quote(land) FROM person ORDER BY id"); };
  ASSERT_EQ(wkcoreWritePerson(DB_WRITE_INSERT, 5, "Meier", "Ute", "", "", "", "", "", ""), 1);
  ASSERT_EQ(wkcoreWritePerson(DB_WRITE_INSERT, 6, "Huber", "Rolf", "", "", "", "", "", "", &sui), 1);
  EXPECT_EQ(land(), (std::vector<std::string>{"5|Meier|''", "6|Huber|'SUI'"}));
  ASSERT_EQ(wkcoreWritePerson(DB_WRITE_UPDATE, 6, "Huber-Z", "Rolf", "", "", "", "", "", ""), 1);
  EXPECT_EQ(land(), (std::vector<std::string>{"5|Meier|''", "6|Huber-Z|'SUI'"}));
  ASSERT_EQ(wkcoreWritePerson(DB_WRITE_UPDATE, 6, "Huber-Z", "Rolf", "", "", "", "", "", "", &empty), 1);
  ASSERT_EQ(wkcoreWritePerson(DB_WRITE_UPDATE, 5, "Meier", "Ute", "", "", "", "", "", "", &sui), 1);
  EXPECT_EQ(land(), (std::vector<std::string>{"5|Meier|'SUI'", "6|Huber-Z|''"}));
}

}  // namespace
