// Rejections data: a rejection moves a seeded start with its remark (apostrophe included) and takes
// its line-up along, and never takes a start that holds a result; an acceptance gives a start with the importer's
// values or is refused when the participant has a start in the event; a move is one transaction.
#include "../db/writers_test.h"
#include "meet/wkmeldrueck.h"
#include "meet_fixture.h"
#include "test_wkmeldab_fixture.h"

namespace {

class WkmeldrueckTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    for (const std::string& s : wkmeldFixture()) wk({s});
  }
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
};

constexpr const char* kRemark = "Meldung nach Meldeschluss (Veranstalter's Entscheidung)";

TEST_F(WkmeldrueckTest, RejectingASeededStartKeepsTheRemarkAndDropsWhatHangsOnTheStart) {
  wk({"UPDATE start SET lauf = 9, bahn = 5 WHERE id = 3"});
  ASSERT_EQ(wkmeldrueckMoveEntry(3, -1, kRemark), WkmeldrueckMove::Done);
  EXPECT_EQ(q("SELECT sportler, staffel, wettkampf, meldezeit, bemerkung FROM rueckweisung WHERE id = 0"),
            (std::vector<std::string>{std::string("1|-1|3|7000|") + kRemark}));
  EXPECT_EQ(count(DB_COMPETITION, "start", "id = 3"), 0);

  // A relay start loses its line-up.
  ASSERT_EQ(wkmeldrueckMoveEntry(6, -1, ""), WkmeldrueckMove::Done);
  EXPECT_EQ(count(DB_COMPETITION, "staffelsportler"), 0);
  EXPECT_EQ(q("SELECT staffel, wettkampf, bemerkung FROM rueckweisung WHERE id = 3"),
            (std::vector<std::string>{"1|4|"}));
  EXPECT_EQ(dbBoxes(), 0u);
}

// A start that holds a result is never rejected: the rejection would delete its time, splits and
// timing record for good, and an acceptance would bring it back without them. It stays as it is and
// the refusal names the result.
TEST_F(WkmeldrueckTest, AStartWithAResultIsNotRejected) {
  struct Case {
    const char* what;
    std::vector<std::string> setup;
    std::int64_t start;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"a swum start with splits and a reaction time", {}, 1, "Nr. 1 - 100m Freistil (1:04,00)"},
      {"swum, then withdrawn by an earlier version", {"UPDATE start SET status = -3 WHERE id = 1"}, 1,
       "Nr. 1 - 100m Freistil (1:04,00)"},
      {"splits alone", {"UPDATE start SET endzeit = 0 WHERE id = 1"}, 1, "Nr. 1 - 100m Freistil (Ergebnis erfasst)"},
      {"a disqualification", {}, 2, "Nr. 2 - 50m Brust (disqualifiziert)"},
      {"a relay with a time keeps its line-up", {"UPDATE start SET endzeit = 12500 WHERE id = 6"}, 6,
       "Nr. 4 - 4x50m Freistil (2:05,00)"},
  };
  for (const Case& c : cases) {
    for (const std::string& sql : c.setup) wk({sql});
    const std::vector<std::string> before = q("SELECT * FROM start ORDER BY id");
    const std::vector<std::string> splits = q("SELECT * FROM zwischenzeit ORDER BY id");
    const std::vector<std::string> lineUp = q("SELECT * FROM staffelsportler ORDER BY id");
    std::string result;
    EXPECT_EQ(wkmeldrueckMoveEntry(c.start, -1, kRemark, &result), WkmeldrueckMove::Swum) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(q("SELECT * FROM start ORDER BY id"), before) << c.what;
    EXPECT_EQ(q("SELECT * FROM zwischenzeit ORDER BY id"), splits) << c.what;
    EXPECT_EQ(q("SELECT * FROM staffelsportler ORDER BY id"), lineUp) << c.what;
    EXPECT_EQ(count(DB_COMPETITION, "rueckweisung"), 2) << c.what;
    EXPECT_EQ(count(DB_COMPETITION, "reaktionszeit"), 1) << c.what;
    wk({"UPDATE start SET endzeit = 6400, status = 0 WHERE id = 1", "UPDATE start SET endzeit = NULL WHERE id = 6"});
  }
  EXPECT_EQ(dbBoxes(), 0u);
}

TEST_F(WkmeldrueckTest, AcceptingGivesAnUnseededStartWithTheImportersValues) {
  ASSERT_EQ(wkmeldrueckMoveEntry(4, -1, kRemark), WkmeldrueckMove::Done);
  ASSERT_EQ(wkmeldrueckMoveEntry(-1, 0, ""), WkmeldrueckMove::Done);
  // The file takes the smallest free id; the server never hands out an id a delete freed (another
  // desk may still show the record that had it): the smallest free id above it (9; 5 to 8 are taken).
  const bool server = rt::dbEngine(conn(DB_COMPETITION)) == rt::DbEngine::Server;
  const std::string id = server ? "9" : "0";
  EXPECT_EQ(q("SELECT id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, einlauf, lenpunkte, status,"
              " disqbem, disqzeit FROM start WHERE sportler = 2 AND wettkampf = 1"),
            (std::vector<std::string>{id + "|2|-1|1|-1|-1|6000|-1|0|-1|0||-1"}));
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung", "id = 0"), 0);

  // A rejected relay entry comes back as a relay start.
  ASSERT_EQ(wkmeldrueckMoveEntry(-1, 2, ""), WkmeldrueckMove::Done);
  EXPECT_EQ(q("SELECT sportler, staffel, wettkampf, meldezeit, status FROM start WHERE staffel = 2 AND wettkampf = 6"),
            (std::vector<std::string>{"-1|2|6|14000|0"}));
}

TEST_F(WkmeldrueckTest, AcceptingIsRefusedWhileTheAthleteHasAStartInTheEvent) {
  // Cox was rejected in event 1 and meanwhile entered there again.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (20, 3, -1, 1, -1, -1, 5100, 0)"});
  EXPECT_EQ(wkmeldrueckMoveEntry(-1, 1, ""), WkmeldrueckMove::Refused);
  EXPECT_EQ(q("SELECT bemerkung FROM rueckweisung WHERE id = 1"), (std::vector<std::string>{"zu spät"}));
  EXPECT_EQ(count(DB_COMPETITION, "start", "sportler = 3 AND wettkampf = 1"), 1);
  // The relay twin: TSV Süd I was rejected in event 6 and meanwhile entered there again.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (21, -1, 2, 6, -1, -1, 14100, 0)"});
  EXPECT_EQ(wkmeldrueckMoveEntry(-1, 2, ""), WkmeldrueckMove::Refused);
  EXPECT_EQ(q("SELECT bemerkung FROM rueckweisung WHERE id = 2"), (std::vector<std::string>{"voll"}));
  EXPECT_EQ(count(DB_COMPETITION, "start", "staffel = 2 AND wettkampf = 6"), 1);
}

TEST_F(WkmeldrueckTest, AMoveIsOneTransaction) {
  // The delete of the start fails: the rejection written before it is undone.
  wk({meetFailTrigger("DELETE", "start")});
  EXPECT_EQ(wkmeldrueckMoveEntry(6, -1, kRemark), WkmeldrueckMove::Failed);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung"), 2);
  EXPECT_EQ(count(DB_COMPETITION, "start", "id = 6"), 1);
  EXPECT_EQ(count(DB_COMPETITION, "staffelsportler"), 1);

  // The delete of the rejection fails: the new start is undone.
  wk({"DROP TRIGGER fail_DELETE_start", meetFailTrigger("DELETE", "rueckweisung")});
  EXPECT_EQ(wkmeldrueckMoveEntry(-1, 2, ""), WkmeldrueckMove::Failed);
  EXPECT_EQ(count(DB_COMPETITION, "start", "staffel = 2 AND wettkampf = 6"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung"), 2);

  // The insert fails: the start stays.
  wk({"DROP TRIGGER fail_DELETE_rueckweisung", meetFailTrigger("INSERT", "rueckweisung")});
  EXPECT_EQ(wkmeldrueckMoveEntry(3, -1, ""), WkmeldrueckMove::Failed);
  EXPECT_EQ(count(DB_COMPETITION, "start", "id = 3"), 1);
  EXPECT_GE(dbBoxes(), 1u);
}

TEST_F(WkmeldrueckTest, UnknownIdsAndNoIds) {
  EXPECT_EQ(wkmeldrueckMoveEntry(-1, -1, ""), WkmeldrueckMove::Done);
  EXPECT_EQ(wkmeldrueckMoveEntry(999, -1, ""), WkmeldrueckMove::Failed);
  EXPECT_EQ(wkmeldrueckMoveEntry(-1, 999, ""), WkmeldrueckMove::Failed);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung"), 2);
  EXPECT_EQ(count(DB_COMPETITION, "start"), 9);
  // Id 0 beside the "no id" is a start like any other.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (0, 3, -1, 3, -1, -1, 8000, 0)"});
  EXPECT_EQ(wkmeldrueckMoveEntry(0, -1, ""), WkmeldrueckMove::Done);
  EXPECT_EQ(count(DB_COMPETITION, "start", "id = 0"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung", "sportler = 3 AND wettkampf = 3"), 1);
}

TEST_F(WkmeldrueckTest, RemarkIsStoredAsTyped) {
  ASSERT_EQ(wkmeldrueckStoreRemark(1, kRemark), 1);
  EXPECT_EQ(q("SELECT sportler, wettkampf, meldezeit, bemerkung FROM rueckweisung WHERE id = 1"),
            (std::vector<std::string>{std::string("3|1|5000|") + kRemark}));
  EXPECT_EQ(wkmeldrueckStoreRemark(-1, "x"), 0);
}

}  // namespace
