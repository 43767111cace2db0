// Withdrawals data: row keys that carry every id, the list rows with their filters and order, the
// participants of the pickers (also in a database without starts), and the status writes with the
// scope of "all starts of the athlete" kept to athlete starts of the chosen meet.
#include <algorithm>

#include "../db/writers_test.h"
#include "meet/wkmeldab.h"
#include "meet_fixture.h"
#include "test_wkmeldab_fixture.h"

namespace {

class WkmeldabTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    for (const std::string& s : meetFixture()) wk({s});
    for (const std::string& s : wkmeldFixture()) wk({s});
  }
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  static WKMELD_FILTER meet1() {
    WKMELD_FILTER f;
    f.iMeet = 1;
    return f;
  }
  // "kind:id:nr" of each row.
  static std::vector<std::string> keys(const std::vector<WKMELD_ROW>& rows) {
    std::vector<std::string> out;
    for (const WKMELD_ROW& r : rows)
      out.push_back(std::to_string(wkmeldRowKind(r.iKey)) + ":" + std::to_string(wkmeldRowId(r.iKey)) + ":" +
                    std::to_string(r.iNr));
    return out;
  }
};

TEST(WkmeldRowKey, KeepsEveryIdAndKind) {
  for (std::int64_t id : {0LL, 1LL, 65535LL, 65536LL, 70000LL, 4000000000LL})
    for (std::int64_t kind : {0, 1, 2, 3}) {
      const std::int64_t key = wkmeldRowKey(id, kind);
      EXPECT_EQ(wkmeldRowId(key), id) << id << "/" << kind;
      EXPECT_EQ(wkmeldRowKind(key), kind) << id << "/" << kind;
    }
}

TEST_F(WkmeldabTest, StartRowsByCompetitionNumberNarrowedByEachFilter) {
  std::vector<WKMELD_ROW> rows;
  ASSERT_EQ(wkmeldabQueryStarts(meet1(), false, rows), 1);
  // The start of the second meet is not listed.
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].iNr, rows[i].iNr);
  const WKMELD_ROW* adler = nullptr;
  for (const WKMELD_ROW& r : rows)
    if (wkmeldRowId(r.iKey) == 2) adler = &r;
  ASSERT_NE(adler, nullptr);
  EXPECT_EQ(wkmeldRowCells(*adler, false),
            (std::vector<std::string>{"Adler, Bea", "2", "50m Brust", "0:38,00", "disqualifiziert"}));

  struct Case {
    const char* name;
    WKMELD_FILTER filter;
    bool relay;
    std::vector<std::string> expected;
  };
  auto f = [](std::int64_t club, std::int64_t competition, std::int64_t athlete, std::int64_t relay) {
    return WKMELD_FILTER{1, club, competition, athlete, relay};
  };
  const Case cases[] = {
      {"club", f(2, -1, -1, -1), false, {"0:5:2"}},
      {"competition", f(-1, 3, -1, -1), false, {"0:3:3", "0:70000:3"}},
      {"athlete", f(-1, -1, 2, -1), false, {"0:4:1", "0:70000:3"}},
      {"relays", f(-1, -1, -1, -1), true, {"1:6:4", "1:7:4"}},
      {"one relay", f(-1, -1, -1, 2), true, {"1:7:4"}},
      {"relay club", f(1, 4, -1, -1), true, {"1:6:4"}},
  };
  for (const Case& c : cases) {
    rows.clear();
    ASSERT_EQ(wkmeldabQueryStarts(c.filter, c.relay, rows), 1) << c.name;
    std::vector<std::string> k = keys(rows);
    std::sort(k.begin(), k.end());
    std::vector<std::string> e = c.expected;
    std::sort(e.begin(), e.end());
    EXPECT_EQ(k, e) << c.name;
  }
  // Club, event, athlete and team of id 0 are chosen as any other: each filter on its first id.
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (0, 1, 'SC Null', -1, 'GER', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (0, 'Null', 'Ida', 0, 20100101, 0, 0)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (0, 0, 1, 'SC Null I', 2)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (0, 1, 7, 7, '50m Rücken', 1, 2, 500, 50, 2)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (100, 0, -1, 0, -1, -1, 4000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (101, -1, 0, 4, -1, -1, 14000, 0)"});
  const Case zeros[] = {
      {"club 0", f(0, -1, -1, -1), false, {"0:100:7"}},
      {"competition 0", f(-1, 0, -1, -1), false, {"0:100:7"}},
      {"athlete 0", f(-1, -1, 0, -1), false, {"0:100:7"}},
      {"relay 0", f(-1, -1, -1, 0), true, {"1:101:4"}},
      {"relay club 0", f(0, -1, -1, -1), true, {"1:101:4"}},
  };
  for (const Case& c : zeros) {
    rows.clear();
    ASSERT_EQ(wkmeldabQueryStarts(c.filter, c.relay, rows), 1) << c.name;
    EXPECT_EQ(keys(rows), c.expected) << c.name;
  }
  // Without a meet nothing is read.
  rows.clear();
  EXPECT_EQ(wkmeldabQueryStarts(WKMELD_FILTER{}, false, rows), 0);
  EXPECT_TRUE(rows.empty());
}

TEST_F(WkmeldabTest, RejectedRowsShowTheirRemark) {
  std::vector<WKMELD_ROW> rows;
  ASSERT_EQ(wkmeldrueckQueryRejections(meet1(), false, rows), 1);
  ASSERT_EQ(wkmeldrueckQueryRejections(meet1(), true, rows), 1);
  EXPECT_EQ(keys(rows), (std::vector<std::string>{"2:1:1", "3:2:6"}));
  EXPECT_EQ(wkmeldRowCells(rows[0], true),
            (std::vector<std::string>{"Cox, Dan", "1", "100m Freistil", "0:50,00", "zurückgewiesen", "zu spät"}));
  EXPECT_EQ(wkmeldRowCells(rows[1], true),
            (std::vector<std::string>{"TSV Süd I", "6", "4x50m Lagen", "2:20,00", "zurückgewiesen", "voll"}));
  // The twins: a team's start is no rejection and has no remark, as an athlete's.
  std::vector<WKMELD_ROW> starts;
  ASSERT_EQ(wkmeldabQueryStarts(meet1(), true, starts), 1);
  const auto nord = std::find_if(starts.begin(), starts.end(), [](const WKMELD_ROW& r) { return wkmeldRowId(r.iKey) == 6; });
  ASSERT_NE(nord, starts.end());
  EXPECT_EQ(wkmeldRowCells(*nord, true),
            (std::vector<std::string>{"SV Nord I", "4", "4x50m Freistil", "2:00,00", "", ""}));
}

TEST_F(WkmeldabTest, ParticipantsWithAndWithoutCompetitionAndWithoutAnyStart) {
  std::vector<WKMELD_PARTICIPANT> athletes, relays;
  auto texts = [](const std::vector<WKMELD_PARTICIPANT>& list) {
    std::vector<std::string> out;
    for (const WKMELD_PARTICIPANT& p : list) out.push_back(p.zText);
    return out;
  };
  ASSERT_EQ(wkmeldQueryParticipants(1, -1, -1, athletes, relays), 1);
  EXPECT_EQ(texts(athletes), (std::vector<std::string>{"Adler, Bea (2010)", "Berg, Carl (2010)", "Cox, Dan (0)"}));
  EXPECT_EQ(texts(relays), (std::vector<std::string>{"SV Nord I", "TSV Süd I"}));
  ASSERT_EQ(wkmeldQueryParticipants(1, 2, -1, athletes, relays), 1);
  EXPECT_EQ(texts(athletes), (std::vector<std::string>{"Cox, Dan (0)"}));
  EXPECT_EQ(texts(relays), (std::vector<std::string>{"TSV Süd I"}));
  // Through their starts: Cox's entry in event 1 was rejected, so he is not listed there.
  ASSERT_EQ(wkmeldQueryParticipants(1, -1, 1, athletes, relays), 1);
  EXPECT_EQ(texts(athletes), (std::vector<std::string>{"Adler, Bea (2010)", "Berg, Carl (2010)"}));
  EXPECT_TRUE(relays.empty());
  // Club 0 and event 0 are chosen as any other.
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (0, 1, 'SC Null', -1, 'GER', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (0, 'Null', 'Ida', 0, 20100101, 0, 0)",
      "INSERT INTO staffel (id, verein, nr, name, gens) VALUES (0, 0, 1, 'SC Null I', 2)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart)"
      " VALUES (0, 1, 7, 7, '50m Rücken', 1, 2, 500, 50, 2)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (100, 0, -1, 0, -1, -1, 4000, 0)"});
  ASSERT_EQ(wkmeldQueryParticipants(1, 0, -1, athletes, relays), 1);
  EXPECT_EQ(texts(athletes), (std::vector<std::string>{"Null, Ida (2010)"}));
  EXPECT_EQ(texts(relays), (std::vector<std::string>{"SC Null I"}));
  ASSERT_EQ(wkmeldQueryParticipants(1, -1, 0, athletes, relays), 1);
  EXPECT_EQ(texts(athletes), (std::vector<std::string>{"Null, Ida (2010)"}));
  EXPECT_TRUE(relays.empty());
  wk({"DELETE FROM start WHERE id = 100", "DELETE FROM staffel WHERE id = 0", "DELETE FROM sportler WHERE id = 0",
      "DELETE FROM verein WHERE id = 0"});

  // Without any start in the database the meet's participants are still listed.
  wk({"DELETE FROM start"});
  ASSERT_EQ(wkmeldQueryParticipants(1, -1, -1, athletes, relays), 1);
  EXPECT_EQ(athletes.size(), 3u);
  EXPECT_EQ(relays.size(), 2u);
  EXPECT_EQ(wkmeldQueryParticipants(-1, -1, -1, athletes, relays), 0);
}

// A team the entry file gave no name shows its club and number, in the lists and the picker.
TEST_F(WkmeldabTest, AnUnnamedTeamShowsItsClubAndNumber) {
  wk({"UPDATE staffel SET name = '', nr = 2 WHERE id = 2"});
  std::vector<WKMELD_ROW> rows;
  ASSERT_EQ(wkmeldabQueryStarts(meet1(), true, rows), 1);
  ASSERT_EQ(wkmeldrueckQueryRejections(meet1(), true, rows), 1);
  std::vector<std::string> names;
  for (const WKMELD_ROW& r : rows) names.push_back(wkmeldRowCells(r, false)[0]);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SV Nord I", "TSV Süd 2", "TSV Süd 2"}));
  std::vector<WKMELD_PARTICIPANT> athletes, relays;
  ASSERT_EQ(wkmeldQueryParticipants(1, -1, -1, athletes, relays), 1);
  ASSERT_EQ(relays.size(), 2u);
  EXPECT_EQ(relays[0].zText, "TSV Süd 2");
  EXPECT_EQ(relays[1].zText, "SV Nord I");
}

TEST_F(WkmeldabTest, WithdrawAndEnterAgain) {
  // Heat and lane stay.
  wk({"UPDATE start SET lauf = 9, bahn = 5 WHERE id = 3"});
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(3, WKMELD_START_ATHLETE), 0, 0, 1), 1);
  EXPECT_EQ(q("SELECT status, lauf, bahn, meldezeit FROM start WHERE id = 3"), (std::vector<std::string>{"-3|9|5|7000"}));
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(3, WKMELD_START_ATHLETE), 1, 0, 1), 1);
  EXPECT_EQ(q("SELECT status FROM start WHERE id = 3"), (std::vector<std::string>{"0"}));
  // A relay start one by one.
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(6, WKMELD_START_RELAY), 0, 0, 1), 1);
  EXPECT_EQ(q("SELECT status FROM start WHERE id = 6"), (std::vector<std::string>{"-3"}));
  // A rejected entry is no start.
  EXPECT_EQ(wkmeldabWriteStatus(wkmeldRowKey(1, WKMELD_REJECTED_ATHLETE), 0, 0, 1), 0);
  EXPECT_TRUE(shown.empty());
}

// A start that holds a result (a time, a status other than withdrawn, splits or a reaction time) is
// never withdrawn: it stays as recorded and the box names it.
TEST_F(WkmeldabTest, AStartWithAResultStaysAsRecordedAndIsNamed) {
  struct Case {
    const char* what;
    std::vector<std::string> setup;
    std::int64_t start, mode;
    std::string status;  // afterwards
    std::string said;
  };
  const std::vector<Case> cases = {
      {"a disqualified start is not withdrawn (and so never entered again with its time counting)",
       {}, 2, 0, "-1", "Ein Start mit Ergebnis bleibt unverändert: Nr. 2 - 50m Brust (disqualifiziert)."},
      {"a swum start is not withdrawn", {}, 1, 0, "0", "Nr. 1 - 100m Freistil (1:04,00)"},
      {"splits and a reaction time alone are a result",
       {"UPDATE start SET endzeit = 0 WHERE id = 1"}, 1, 0, "0", "Nr. 1 - 100m Freistil (Ergebnis erfasst)"},
      {"a not-started status is a result", {"UPDATE start SET status = -2 WHERE id = 3"}, 3, 0, "-2",
       "Nr. 3 - 100m Rücken (nicht angetreten)"},
  };
  for (const Case& c : cases) {
    for (const std::string& sql : c.setup) wk({sql});
    const std::vector<std::string> before = q("SELECT * FROM start ORDER BY id");
    shown.clear();
    EXPECT_EQ(wkmeldabWriteStatus(wkmeldRowKey(c.start, WKMELD_START_ATHLETE), c.mode, 0, 1), 1) << c.what;
    EXPECT_EQ(q("SELECT * FROM start ORDER BY id"), before) << c.what;
    EXPECT_EQ(q("SELECT status FROM start WHERE id = " + std::to_string(c.start)), std::vector<std::string>{c.status})
        << c.what;
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].heading, "Abmeldungen bearbeiten") << c.what;
    EXPECT_NE(shown[0].messages.front().text.find(c.said), std::string::npos)
        << c.what << ": " << shown[0].messages.front().text;
    wk({"UPDATE start SET endzeit = 6400, status = 0 WHERE id = 1", "UPDATE start SET status = 0 WHERE id = 3"});
  }
}

// A start an earlier version withdrew after it was swum is entered again with its result: its time,
// splits and reaction time count again; nothing is said.
TEST_F(WkmeldabTest, AWithdrawnSwumStartIsEnteredAgainWithItsResult) {
  wk({"UPDATE start SET status = -3 WHERE id = 1"});
  const std::vector<std::string> timing = q("SELECT start, distanz, zeit FROM zwischenzeit ORDER BY id");
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(1, WKMELD_START_ATHLETE), 1, 0, 1), 1);
  EXPECT_EQ(q("SELECT status, endzeit, lauf, bahn FROM start WHERE id = 1"), (std::vector<std::string>{"0|6400|9|4"}));
  EXPECT_EQ(q("SELECT start, distanz, zeit FROM zwischenzeit ORDER BY id"), timing);
  EXPECT_EQ(q("SELECT COUNT(*) FROM reaktionszeit WHERE start = 1"), (std::vector<std::string>{"1"}));
  EXPECT_TRUE(shown.empty());
  // Entering again touches only a withdrawn start: a disqualified one stays so.
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(2, WKMELD_START_ATHLETE), 1, 0, 1), 1);
  EXPECT_EQ(q("SELECT status FROM start WHERE id = 2"), (std::vector<std::string>{"-1"}));
}

TEST_F(WkmeldabTest, LargeIdsHitTheirOwnStart) {
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(70000, WKMELD_START_ATHLETE), 0, 0, 1), 1);
  EXPECT_EQ(q("SELECT id FROM start WHERE status = -3"), (std::vector<std::string>{"70000"}));
}

TEST_F(WkmeldabTest, AllStartsOfTheAthleteOnlyInTheMeetAndNeverForARelay) {
  // The swum start and the disqualified one stay as recorded and are named; the unswum one is
  // withdrawn; the start in the other meet is not reached.
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(1, WKMELD_START_ATHLETE), 0, 1, 1), 1);
  EXPECT_EQ(q("SELECT id, status FROM start WHERE sportler = 1 ORDER BY id"),
            (std::vector<std::string>{"1|0", "2|-1", "3|-3", "8|0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE status = -3"), (std::vector<std::string>{"1"}));
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].messages.size(), 2u);
  EXPECT_EQ(shown[0].messages[0].text,
            "Starts mit Ergebnis bleiben unverändert: Nr. 1 - 100m Freistil (1:04,00), Nr. 2 - 50m Brust "
            "(disqualifiziert).");
  EXPECT_EQ(shown[0].messages[1].text, "Ein Start wurde abgemeldet.");

  // Again: nothing is left to withdraw, and the box says so.
  shown.clear();
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(1, WKMELD_START_ATHLETE), 0, 1, 1), 1);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].messages.size(), 2u);
  EXPECT_EQ(shown[0].messages[1].text, "Kein Start wurde abgemeldet.");
  // Two unswum starts more: both counted.
  wk({"UPDATE start SET status = 0 WHERE id = 3",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (30, 1, -1, 4, -1, -1, 9000, 0)"});
  shown.clear();
  ASSERT_EQ(wkmeldabWriteStatus(wkmeldRowKey(1, WKMELD_START_ATHLETE), 0, 1, 1), 1);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].messages.size(), 2u);
  EXPECT_EQ(shown[0].messages[1].text, "2 Starts wurden abgemeldet.");
  EXPECT_EQ(q("SELECT id FROM start WHERE status = -3 ORDER BY id"), (std::vector<std::string>{"3", "30"}));

  // A relay row: nothing, not every relay start of the database.
  EXPECT_EQ(wkmeldabWriteStatus(wkmeldRowKey(6, WKMELD_START_RELAY), 0, 1, 1), 0);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE staffel >= 0 AND status = -3"), (std::vector<std::string>{"0"}));
}

TEST_F(WkmeldabTest, FailedStatusWriteChangesNothing) {
  wk({meetFailTrigger("UPDATE", "start")});
  EXPECT_EQ(wkmeldabWriteStatus(wkmeldRowKey(1, WKMELD_START_ATHLETE), 0, 1, 1), 0);
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE status = -3"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(dbBoxes(), 1u);
}

}  // namespace
