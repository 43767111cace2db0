// Start-list editor on a final filled from its heats: a reserve put into a lane by hand, onto a
// free lane or swapped with the lane's holder, an ordinary start sent to where the reserves wait,
// and a failed write. No start loses its place: a swap exchanges places and reserve marks.
#include <algorithm>

#include "../db/writers_test.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergedit.h"

namespace meergeditreserve {

// Pool of lanes 1-6; heats (event 1) of nine women S01 (fastest) to S09; the final (event 2) of five
// lanes filled from them: S01-S05 in heat 1 (lanes 3, 4, 2, 5, 1), S06 1st and S07 2nd reserve.
class ReserveSwapTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (1, 'Becken', 1, 6)",
        "INSERT INTO veranstaltung (id, name) VALUES (1, 'Meisterschaft')",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240601, 1),"
        " (2, 1, 2, 20240601, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierung,"
        " sortierungrf, status, finalbahnen) VALUES (1, 1, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 1, 0, 0, 2, 0),"
        " (2, 2, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 5, 0, 0, 0, 5)",
        "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV Nord')",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (1, 1, 1), (2, 1, 2)"});
    for (int i = 1; i <= 9; ++i) {
      const std::string n = std::to_string(i);
      wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + n + ", 'S0" + n +
              "', '', 0, 20100101, 1)",
          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" + n +
              ", " + n + ", -1, 1, " + std::to_string(1 + (i - 1) / 5) + ", " + std::to_string(1 + (i - 1) % 5) +
              ", 3100, " + std::to_string(3000 + 10 * i) + ", 0)"});
    }
    WKFINALE_AUFTRAG a;
    a.iVeranstaltung = 1;
    a.iWettkampf = 2;
    ASSERT_EQ(wkfinaleFill(a), 1);
    ASSERT_EQ(finalState(), (std::vector<std::string>{"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05@1/1",
                                                      "S06=E1", "S07=E2"}));
    heat = std::stoll(q("SELECT id FROM lauf WHERE wettkampf = 2").at(0));
  }

  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  static std::int64_t startOf(const std::string& name) {
    return std::stoll(q("SELECT s.id FROM start s JOIN sportler p ON s.sportler = p.id WHERE s.wettkampf = 2"
                        " AND p.name = '" + name + "'")
                          .at(0));
  }
  // The final by name: "S01@1/3" in a lane, "S06=E1" a reserve, "S05-" without heat and lane and
  // without mark; a reserve mark beside a lane shows both.
  static std::vector<std::string> finalState() {
    std::vector<std::string> out;
    for (const std::string& r :
         q("SELECT p.name || '|' || COALESCE(CAST(l.nr AS TEXT), '-') || '|' || CAST(s.bahn AS TEXT) || '|' ||"
           " CAST(COALESCE(s.ersatz, 0) AS TEXT) FROM start s JOIN sportler p ON s.sportler = p.id"
           " LEFT JOIN lauf l ON s.lauf = l.id WHERE s.wettkampf = 2 ORDER BY p.name")) {
      std::vector<std::string> c;
      std::size_t from = 0;
      for (std::size_t at = r.find('|'); at != std::string::npos; from = at + 1, at = r.find('|', from))
        c.push_back(r.substr(from, at - from));
      c.push_back(r.substr(from));
      const bool lane = c[1] != "-" && c[2] != "-1";
      std::string line = c[0];
      if (c[3] != "0") line += "=E" + c[3];
      if (lane) line += "@" + c[1] + "/" + c[2];
      if (!lane && c[3] == "0") line += "-";
      out.push_back(line);
    }
    return out;
  }
  // What the editor lists for the final: "lane column:surname", red rows marked "!".
  static std::vector<std::string> editor() {
    std::vector<WKMEERGEDIT_ROW> rows;
    EXPECT_EQ(wkmeergeditQueryRows(2, rows), 1);
    const std::vector<bool> red = wkmeergeditConflicts(rows);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (wkmeergeditKeyKind(rows[i].iKey) == WKMEERGEDIT_START)
        out.push_back(rows[i].zTexts[0] + ":" + rows[i].zTexts[1].substr(0, rows[i].zTexts[1].find(',')) +
                      (red[i] ? "!" : ""));
    return out;
  }
  static std::int64_t entries() {
    return std::stoll(q("SELECT COUNT(*) FROM start WHERE wettkampf = 2 AND " + wkfinaleEntryCondition()).at(0));
  }

  std::int64_t heat = -1;
};

// Each edit from the filled final: the result of the write, the final after it, the editor's rows
// and the count of entries (a reserve is none).
TEST_F(ReserveSwapTest, NoStartLosesItsPlace) {
  struct Case {
    const char* what;
    std::string who;
    bool inHeat;
    std::int64_t lane;
    WkcoreTaken taken;
    int result;
    std::vector<std::string> final;
    std::vector<std::string> rows;  // the editor's start rows; empty: not checked
    std::int64_t entries;
  };
  const std::vector<std::string> filled = {"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05@1/1", "S06=E1", "S07=E2"};
  const std::vector<Case> cases = {
      {"the 1st reserve onto the free lane 6: a finalist", "S06", true, 6, WkcoreTaken::Refuse, 1,
       {"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05@1/1", "S06@1/6", "S07=E2"},
       {"2. Ersatz:S07", "1:S05", "2:S03", "3:S01", "4:S02", "5:S04", "6:S06"},
       6},
      {"the 1st reserve onto S02's lane, refused: nothing changes", "S06", true, 4, WkcoreTaken::Refuse, -1, filled,
       {"1. Ersatz:S06", "2. Ersatz:S07", "1:S05", "2:S03", "3:S01", "4:S02", "5:S04"},
       5},
      {"the 1st reserve swapped onto S02's lane: S02 becomes the 1st reserve", "S06", true, 4, WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02=E1", "S03@1/2", "S04@1/5", "S05@1/1", "S06@1/4", "S07=E2"},
       {"1. Ersatz:S02", "2. Ersatz:S07", "1:S05", "2:S03", "3:S01", "4:S06", "5:S04"},
       5},
      {"the 2nd reserve swapped onto S05's lane: S05 becomes the 2nd reserve", "S07", true, 1, WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05=E2", "S06=E1", "S07@1/1"},
       {"2. Ersatz:S05", "1. Ersatz:S06", "1:S07", "2:S03", "3:S01", "4:S02", "5:S04"},
       5},
      {"a reserve swapped onto the free lane 6: nobody to swap with, a finalist", "S07", true, 6, WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05@1/1", "S06=E1", "S07@1/6"},
       {},
       6},
      {"a reserve written to where it is: it stays a reserve", "S06", false, -1, WkcoreTaken::Swap, 1, filled, {}, 5},
      {"a finalist sent to where the reserves wait: without heat and lane, no reserve, a conflict", "S03", false, -1,
       WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@1/4", "S03-", "S04@1/5", "S05@1/1", "S06=E1", "S07=E2"},
       {"keine:S03!", "1. Ersatz:S06", "2. Ersatz:S07", "1:S05", "3:S01", "4:S02", "5:S04"},
       5},
      {"two finalists swapped: places exchanged, no mark", "S03", true, 4, WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@1/2", "S03@1/4", "S04@1/5", "S05@1/1", "S06=E1", "S07=E2"},
       {},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wk({"UPDATE start SET lauf = " + std::to_string(heat) + ", bahn = 2, ersatz = 0 WHERE id = " +
            std::to_string(startOf("S03")),
        "UPDATE start SET lauf = " + std::to_string(heat) + ", bahn = 4, ersatz = 0 WHERE id = " +
            std::to_string(startOf("S02")),
        "UPDATE start SET lauf = " + std::to_string(heat) + ", bahn = 1, ersatz = 0 WHERE id = " +
            std::to_string(startOf("S05")),
        "UPDATE start SET lauf = -1, bahn = -1, ersatz = 1 WHERE id = " + std::to_string(startOf("S06")),
        "UPDATE start SET lauf = -1, bahn = -1, ersatz = 2 WHERE id = " + std::to_string(startOf("S07"))});
    ASSERT_EQ(finalState(), filled);
    const std::int64_t start = startOf(c.who);
    const std::vector<std::string> kept =
        q("SELECT id || '|' || meldezeit || '|' || status || '|' || endzeit FROM start WHERE wettkampf = 2 ORDER BY id");
    std::int64_t holder = -2;
    EXPECT_EQ(wkmeergeditWriteStart(start, c.inHeat ? heat : -1, c.lane, 3060, c.taken, &holder), c.result);
    EXPECT_EQ(finalState(), c.final);
    if (!c.rows.empty()) EXPECT_EQ(editor(), c.rows);
    EXPECT_EQ(entries(), c.entries);
    // The refused write names the lane's holder; the others name none.
    EXPECT_EQ(holder, c.result == -1 ? startOf("S02") : -1);
    // Entry times, results and status of the others stay as they were.
    const std::vector<std::string> now =
        q("SELECT id || '|' || meldezeit || '|' || status || '|' || endzeit FROM start WHERE wettkampf = 2 ORDER BY id");
    ASSERT_EQ(now.size(), kept.size());
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i].rfind(std::to_string(start) + "|", 0) != 0) EXPECT_EQ(now[i], kept[i]);
  }
}

// Lane 0 is a lane (pools of lanes 0 to 9): a reserve given it swims.
TEST_F(ReserveSwapTest, AReserveGivenLaneZeroSwims) {
  wk({"UPDATE anlage SET erstebahn = 0 WHERE id = 1"});
  EXPECT_EQ(wkmeergeditWriteStart(startOf("S07"), heat, 0, 3070, WkcoreTaken::Refuse), 1);
  EXPECT_EQ(finalState(), (std::vector<std::string>{"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05@1/1", "S06=E1",
                                                    "S07@1/0"}));
}

// Moving a start up or down swaps like the save does; a reserve has no lane to move from.
TEST_F(ReserveSwapTest, MovingALaneSwapsAndAReserveDoesNotMove) {
  EXPECT_EQ(wkmeergeditMoveStart(startOf("S06"), true), 0);
  EXPECT_EQ(wkmeergeditMoveStart(startOf("S01"), true), 1);  // lane 3 -> 4, S02 to 3
  EXPECT_EQ(finalState(), (std::vector<std::string>{"S01@1/4", "S02@1/3", "S03@1/2", "S04@1/5", "S05@1/1", "S06=E1",
                                                    "S07=E2"}));
  // A reserve mark wrongly beside a lane (an older meet's) goes with the swap, as the lane does.
  wk({"UPDATE start SET ersatz = 1 WHERE id = " + std::to_string(startOf("S04"))});
  EXPECT_EQ(wkmeergeditMoveStart(startOf("S04"), false), 1);  // lane 5 -> 4, S01 to 5
  EXPECT_EQ(finalState(), (std::vector<std::string>{"S01=E1@1/5", "S02@1/3", "S03@1/2", "S04@1/4", "S05@1/1",
                                                    "S06=E1", "S07=E2"}));
}

// The mark's write failing undoes the whole swap: both starts where they were, with their marks.
TEST_F(ReserveSwapTest, AFailedSwapChangesNothing) {
  wk({"CREATE TRIGGER no_mark BEFORE UPDATE ON start WHEN NEW.ersatz = 1 AND OLD.ersatz = 0 BEGIN SELECT RAISE(ABORT, "
      "'kein Ersatz'); END"});
  const std::vector<std::string> before = q("SELECT * FROM start ORDER BY id");
  EXPECT_EQ(wkmeergeditWriteStart(startOf("S06"), heat, 4, 3060, WkcoreTaken::Swap), 0);
  EXPECT_EQ(q("SELECT * FROM start ORDER BY id"), before);
  bool said = false;
  for (const auto& box : shown)
    for (const DbCapturedMessage& m : box.messages)
      said = said || m.text.find("nicht gespeichert") != std::string::npos;
  EXPECT_TRUE(said);
  wk({"DROP TRIGGER no_mark"});
}

}  // namespace meergeditreserve
