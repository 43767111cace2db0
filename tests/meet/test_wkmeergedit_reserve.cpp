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
  // The pool, the meet, its two sessions, the heats (event 1, two heats) and the final (event 2) of
  // `finalLanes` lanes, one club.
  void meet(int finalLanes) {
    wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (1, 'Becken', 1, 6)",
        "INSERT INTO veranstaltung (id, name) VALUES (1, 'Meisterschaft')",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240601, 1),"
        " (2, 1, 2, 20240601, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierung,"
        " sortierungrf, status, finalbahnen) VALUES (1, 1, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 1, 0, 0, 2, 0),"
        " (2, 2, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 5, 0, 0, 0, " + std::to_string(finalLanes) + ")",
        "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV Nord')",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (1, 1, 1), (2, 1, 2)"});
  }
  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    meet(5);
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
    std::string withdrawn = {};  // the finalist withdrawn before the edit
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
      // The withdrawn holder stays withdrawn and out of the heats; it becomes no reserve.
      {"the 1st reserve swapped onto withdrawn S02's lane: S02 leaves it, no reserve", "S06", true, 4,
       WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02-", "S03@1/2", "S04@1/5", "S05@1/1", "S06@1/4", "S07=E2"},
       {"keine:S02!", "2. Ersatz:S07", "1:S05", "2:S03", "3:S01", "4:S06", "5:S04"},
       6,
       "S02"},
      {"the 2nd reserve swapped onto withdrawn S05's lane: the 1st stays", "S07", true, 1, WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05-", "S06=E1", "S07@1/1"},
       {},
       6,
       "S05"},
      {"a finalist swapped with withdrawn S02: an exchange of lanes, no mark", "S03", true, 4, WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@1/2", "S03@1/4", "S04@1/5", "S05@1/1", "S06=E1", "S07=E2"},
       {},
       5,
       "S02"},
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
        "UPDATE start SET lauf = -1, bahn = -1, ersatz = 2 WHERE id = " + std::to_string(startOf("S07")),
        "UPDATE start SET status = 0 WHERE wettkampf = 2"});
    if (!c.withdrawn.empty()) wk({"UPDATE start SET status = -3 WHERE id = " + std::to_string(startOf(c.withdrawn))});
    ASSERT_EQ(finalState(), filled);
    const std::int64_t start = startOf(c.who);
    const std::vector<std::string> kept =
        q("SELECT id || '|' || meldezeit || '|' || status || '|' || endzeit FROM start WHERE wettkampf = 2 ORDER BY id");
    std::int64_t holder = -2;
    EXPECT_EQ(wkmeergeditWriteStart(start, c.inHeat ? heat : -1, c.lane, 3060, c.taken, &holder), c.result);
    EXPECT_EQ(finalState(), c.final);
    if (!c.rows.empty()) {
      EXPECT_EQ(editor(), c.rows);
    }
    EXPECT_EQ(entries(), c.entries);
    // The refused write names the lane's holder; the others name none.
    EXPECT_EQ(holder, c.result == -1 ? startOf("S02") : -1);
    // Entry times, results and status of the others stay as they were.
    const std::vector<std::string> now =
        q("SELECT id || '|' || meldezeit || '|' || status || '|' || endzeit FROM start WHERE wettkampf = 2 ORDER BY id");
    ASSERT_EQ(now.size(), kept.size());
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i].rfind(std::to_string(start) + "|", 0) != 0) {
        EXPECT_EQ(now[i], kept[i]);
      }
  }
}

// A finalist who has swum keeps her lane: a reserve swapped onto it (the save's "Tauschen" and the
// lane arrows alike) is refused with the reason, nothing written. A reserve holding a result (an older
// meet's) is passed over when a withdrawn finalist's lane is filled: the next reserve moves up.
TEST_F(ReserveSwapTest, ASwumFinalistIsNoReserve) {
  wk({"UPDATE start SET endzeit = 2900 WHERE id = " + std::to_string(startOf("S01"))});
  const std::vector<std::string> before = q("SELECT * FROM start ORDER BY id");
  EXPECT_EQ(wkmeergeditWriteStart(startOf("S06"), heat, 3, 3060, WkcoreTaken::Swap), 0);
  EXPECT_EQ(q("SELECT * FROM start ORDER BY id"), before);
  EXPECT_TRUE(saw("Der 1. Ersatz tauscht nicht mit einem Start, der bereits ein Ergebnis hat: dieser behält seine "
                  "Bahn. Die Plätze bleiben, wie sie sind."));
  WKMEERGEDIT_SWAP swap;
  ASSERT_EQ(wkmeergeditQuerySwap(startOf("S06"), startOf("S01"), swap), 1);
  EXPECT_FALSE(swap.zRefusal.empty());
  // Not swum yet: the swap is planned as before.
  ASSERT_EQ(wkmeergeditQuerySwap(startOf("S06"), startOf("S02"), swap), 1);
  EXPECT_TRUE(swap.zRefusal.empty());

  wk({"UPDATE start SET endzeit = 2950 WHERE id = " + std::to_string(startOf("S06")),
      "UPDATE start SET status = -3 WHERE id = " + std::to_string(startOf("S02"))});
  shown.clear();
  answers["Finale füllen"].push_back(1);  // "Nachrücken"
  WKFINALE_AUFTRAG a;
  a.iVeranstaltung = 1;
  a.iWettkampf = 2;
  EXPECT_EQ(wkfinaleFill(a), 1);
  EXPECT_TRUE(saw("Soll der 2. Ersatz, S07, auf Bahn 4 nachrücken?"));
  EXPECT_EQ(finalState(), (std::vector<std::string>{"S01@1/3", "S02-", "S03@1/2", "S04@1/5", "S05@1/1", "S06=E1",
                                                    "S07@1/4"}));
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

// The mark's write or the lane's failing undoes the whole swap: both starts where they were, with
// their marks.
TEST_F(ReserveSwapTest, AFailedSwapChangesNothing) {
  for (const char* trigger :
       {"CREATE TRIGGER no_write BEFORE UPDATE ON start WHEN NEW.ersatz = 1 AND OLD.ersatz = 0 BEGIN SELECT "
        "RAISE(ABORT, 'kein Ersatz'); END",
        "CREATE TRIGGER no_write BEFORE UPDATE ON start WHEN NEW.bahn = 4 AND OLD.bahn = -1 BEGIN SELECT "
        "RAISE(ABORT, 'keine Bahn'); END"}) {
    SCOPED_TRACE(trigger);
    shown.clear();
    wk({trigger});
    const std::vector<std::string> before = q("SELECT * FROM start ORDER BY id");
    EXPECT_EQ(wkmeergeditWriteStart(startOf("S06"), heat, 4, 3060, WkcoreTaken::Swap), 0);
    EXPECT_EQ(q("SELECT * FROM start ORDER BY id"), before);
    bool said = false;
    for (const auto& box : shown)
      for (const DbCapturedMessage& m : box.messages)
        said = said || m.text.find("nicht gespeichert") != std::string::npos;
    EXPECT_TRUE(said);
    wk({"DROP TRIGGER no_write"});
  }
}

// A final ranked per birth year (JG 2010, JG 2011; 4 lanes each, two reserves each) filled from
// heats of twelve women, S01, S03, ... born 2010, S02, S04, ... 2011. A reserve's mark belongs to its
// ranking: a swap never takes it into the other one.
class PerAgeSwapTest : public ReserveSwapTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    meet(4);
    wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name) VALUES"
        " (1, 2, 1, 0, 20100000, 20100000, 'JG 2010'), (2, 2, 2, 0, 20110000, 20110000, 'JG 2011')"});
    for (int i = 1; i <= 12; ++i) {
      const std::string n = std::to_string(i);
      wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + n + ", 'S" + (i < 10 ? "0" : "") +
              n + "', '', 0, " + (i % 2 ? "20100101" : "20110101") + ", 1)",
          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" + n +
              ", " + n + ", -1, 1, " + std::to_string(1 + (i - 1) / 6) + ", " + std::to_string(1 + (i - 1) % 6) +
              ", 3100, " + std::to_string(3000 + 10 * i) + ", 0)"});
    }
    WKFINALE_AUFTRAG a;
    a.iVeranstaltung = 1;
    a.iWettkampf = 2;
    ASSERT_EQ(wkfinaleFill(a), 1);
    filled = finalState();
    kept = q("SELECT id || '|' || lauf || '|' || bahn || '|' || COALESCE(ersatz, 0) FROM start WHERE wettkampf = 2");
  }
  // Heat id and lane of a start.
  static std::pair<std::int64_t, std::int64_t> placeOf(const std::string& name) {
    const std::vector<std::string> r =
        q("SELECT lauf || '|' || bahn FROM start WHERE id = " + std::to_string(startOf(name)));
    return {std::stoll(r.at(0)), std::stoll(r.at(0).substr(r.at(0).find('|') + 1))};
  }
  // The final back as filled, every start not withdrawn.
  void restore() {
    for (const std::string& r : kept) {
      std::vector<std::string> c;
      std::size_t from = 0;
      for (std::size_t at = r.find('|'); at != std::string::npos; from = at + 1, at = r.find('|', from))
        c.push_back(r.substr(from, at - from));
      c.push_back(r.substr(from));
      wk({"UPDATE start SET lauf = " + c[1] + ", bahn = " + c[2] + ", ersatz = " + c[3] + ", status = 0 WHERE id = " +
          c[0]});
    }
    ASSERT_EQ(finalState(), filled);
  }
  // The reserves waiting by ranking: "JG 2010:1=S09", one each, or "DUPLICATE" where a ranking holds
  // one mark twice.
  static std::vector<std::string> marks() {
    return q("SELECT CASE WHEN COUNT(*) > 1 THEN 'DUPLICATE' ELSE '' END || 'JG ' || (p.datum / 10000) || ':' ||"
             " s.ersatz || '=' || MIN(p.name) FROM start s JOIN sportler p ON s.sportler = p.id"
             " WHERE s.wettkampf = 2 AND COALESCE(s.ersatz, 0) > 0 AND s.status <> -3"
             " GROUP BY p.datum / 10000, s.ersatz ORDER BY p.datum / 10000, s.ersatz");
  }

  std::vector<std::string> filled, kept;
};

// Each swap from the filled final: the write's result, the final after it, the reserves waiting per
// ranking, what the question before the swap says of the holder, and the refusal.
TEST_F(PerAgeSwapTest, AReserveSwapsOnlyInsideItsRanking) {
  ASSERT_EQ(filled, (std::vector<std::string>{"S01@1/3", "S02@2/3", "S03@1/4", "S04@2/4", "S05@1/2", "S06@2/2",
                                              "S07@1/5", "S08@2/5", "S09=E1", "S10=E1", "S11=E2", "S12=E2"}));
  const std::vector<std::string> marksFilled = {"JG 2010:1=S09", "JG 2010:2=S11", "JG 2011:1=S10", "JG 2011:2=S12"};
  struct Case {
    const char* what;
    std::string who, onto, withdrawn;
    WkcoreTaken taken;
    int result;
    std::vector<std::string> final;  // empty: as filled
    std::vector<std::string> marks;  // empty: as filled
    std::string holder;              // what the question says of the holder
    std::string refusal;             // a part of the swap's refusal; empty: none
    std::string setup = {};          // a statement run first; "{who}" the start moved
  };
  const std::vector<Case> cases = {
      {"a 2010 reserve onto a 2011 finalist's lane: refused, nothing changes", "S09", "S02", "", WkcoreTaken::Swap, 0,
       {}, {}, "", "Der 1. Ersatz (JG 2010) tauscht nur mit einem Start der Wertung JG 2010"},
      {"the 2011 2nd reserve onto a 2010 finalist's lane: refused", "S12", "S07", "", WkcoreTaken::Swap, 0, {}, {}, "",
       "Der 2. Ersatz (JG 2011) tauscht nur mit einem Start der Wertung JG 2011"},
      {"a 2010 reserve onto a 2010 finalist's lane: the holder is the 2010 reserve", "S09", "S01", "",
       WkcoreTaken::Swap, 1,
       {"S01=E1", "S02@2/3", "S03@1/4", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09@1/3", "S10=E1",
        "S11=E2", "S12=E2"},
       {"JG 2010:1=S01", "JG 2010:2=S11", "JG 2011:1=S10", "JG 2011:2=S12"}, "ist dann 1. Ersatz (JG 2010)", ""},
      {"the 2011 2nd reserve onto a 2011 finalist's lane", "S12", "S08", "", WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@2/3", "S03@1/4", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08=E2", "S09=E1", "S10=E1",
        "S11=E2", "S12@2/5"},
       {"JG 2010:1=S09", "JG 2010:2=S11", "JG 2011:1=S10", "JG 2011:2=S08"}, "ist dann 2. Ersatz (JG 2011)", ""},
      // A withdrawn holder takes no mark, so none leaves its ranking: as a free lane.
      {"a 2010 reserve onto withdrawn S04's 2011 lane: S04 stays withdrawn, no mark moves", "S09", "S04", "S04",
       WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@2/3", "S03@1/4", "S04-", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09@2/4", "S10=E1",
        "S11=E2", "S12=E2"},
       {"JG 2010:2=S11", "JG 2011:1=S10", "JG 2011:2=S12"}, "bleibt abgemeldet und ohne Bahn", ""},
      {"a 2010 reserve onto withdrawn S03's lane", "S09", "S03", "S03", WkcoreTaken::Swap, 1,
       {"S01@1/3", "S02@2/3", "S03-", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09@1/4", "S10=E1",
        "S11=E2", "S12=E2"},
       {"JG 2010:2=S11", "JG 2011:1=S10", "JG 2011:2=S12"}, "bleibt abgemeldet und ohne Bahn", ""},
      {"two finalists of the two rankings swapped: no mark, no question", "S01", "S02", "", WkcoreTaken::Swap, 1,
       {"S01@2/3", "S02@1/3", "S03@1/4", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09=E1", "S10=E1",
        "S11=E2", "S12=E2"},
       {}, "", ""},
      {"refused without a swap: the lane's holder named, nothing changes", "S09", "S02", "", WkcoreTaken::Refuse, -1,
       {}, {}, "", "Der 1. Ersatz (JG 2010) tauscht nur"},
      // The withdrawn holder takes the start's place: a lane, else it is left without one.
      {"a finalist onto withdrawn S03's lane: the two exchange lanes", "S01", "S03", "S03", WkcoreTaken::Swap, 1,
       {"S01@1/4", "S02@2/3", "S03@1/3", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09=E1", "S10=E1",
        "S11=E2", "S12=E2"},
       {}, "", ""},
      {"a start in a heat without lane onto withdrawn S03's lane: S03 is left without one", "S01", "S03", "S03",
       WkcoreTaken::Swap, 1,
       {"S01@1/4", "S02@2/3", "S03-", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09=E1", "S10=E1",
        "S11=E2", "S12=E2"},
       {}, "bleibt abgemeldet und ohne Bahn", "", "UPDATE start SET bahn = -1 WHERE id = {who}"},
      {"a start with a lane but no heat onto withdrawn S03's lane: S03 is left without heat", "S01", "S03", "S03",
       WkcoreTaken::Swap, 1,
       {"S01@1/4", "S02@2/3", "S03-", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09=E1", "S10=E1",
        "S11=E2", "S12=E2"},
       {}, "bleibt abgemeldet und ohne Bahn", "", "UPDATE start SET lauf = -1 WHERE id = {who}"},
      // A mark beside a lane (an older meet's) goes with the lane to the start; the holder takes none.
      {"a finalist onto a 2010 lane that carries a mark: the mark goes with the lane", "S03", "S01", "",
       WkcoreTaken::Swap, 1,
       {"S01@1/4", "S02@2/3", "S03=E1@1/3", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09=E1", "S10=E1",
        "S11=E2", "S12=E2"},
       {"DUPLICATEJG 2010:1=S03", "JG 2010:2=S11", "JG 2011:1=S10", "JG 2011:2=S12"}, "", "",
       "UPDATE start SET ersatz = 1 WHERE sportler = 1 AND wettkampf = 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    if (!c.withdrawn.empty()) wk({"UPDATE start SET status = -3 WHERE id = " + std::to_string(startOf(c.withdrawn))});
    if (!c.setup.empty()) {
      std::string sql = c.setup;
      if (sql.find("{who}") != std::string::npos) sql.replace(sql.find("{who}"), 5, std::to_string(startOf(c.who)));
      wk({sql});
    }
    shown.clear();
    const auto [lauf, bahn] = placeOf(c.onto);
    WKMEERGEDIT_SWAP swap;
    ASSERT_EQ(wkmeergeditQuerySwap(startOf(c.who), startOf(c.onto), swap), 1);
    EXPECT_EQ(swap.zHolder, c.holder);
    EXPECT_EQ(swap.zRefusal.empty(), c.refusal.empty()) << swap.zRefusal;
    EXPECT_NE(swap.zRefusal.find(c.refusal), std::string::npos) << swap.zRefusal;
    std::int64_t holder = -2;
    EXPECT_EQ(wkmeergeditWriteStart(startOf(c.who), lauf, bahn, 3060, c.taken, &holder), c.result);
    EXPECT_EQ(finalState(), c.final.empty() ? filled : c.final);
    EXPECT_EQ(marks(), c.marks.empty() ? marksFilled : c.marks);
    EXPECT_EQ(holder, c.result == -1 ? startOf(c.onto) : -1);
    // The refused swap is said, and only then.
    std::string said;
    for (const auto& box : shown)
      for (const DbCapturedMessage& m : box.messages) said += m.text;
    if (c.result != 0) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    }
    // The withdrawn start stays withdrawn.
    if (!c.withdrawn.empty()) {
      EXPECT_EQ(q("SELECT status FROM start WHERE id = " + std::to_string(startOf(c.withdrawn))),
                std::vector<std::string>{"-3"});
    }
  }
}

// Moving a start a lane up or down onto a start of the other ranking carrying a mark (an older meet's
// mark beside a lane) is refused too, whichever of the two carries it; the box names the mark.
TEST_F(PerAgeSwapTest, AMoveTakesNoMarkIntoTheOtherRanking) {
  wk({"UPDATE start SET lauf = (SELECT lauf FROM start WHERE id = " + std::to_string(startOf("S01")) +
          "), bahn = 6, ersatz = 0 WHERE id = " + std::to_string(startOf("S02")),
      "UPDATE start SET ersatz = 2 WHERE id = " + std::to_string(startOf("S07"))});
  const std::string places = "SELECT bahn || '|' || ersatz FROM start WHERE id IN (" + std::to_string(startOf("S07")) +
                             ", " + std::to_string(startOf("S02")) + ") ORDER BY sportler";
  const std::string refusal = "Der 2. Ersatz (JG 2010) tauscht nur mit einem Start der Wertung JG 2010; der andere "
                              "Start zählt in der Wertung JG 2011.";
  for (const auto& [who, down] : {std::pair<const char*, bool>{"S07", true}, {"S02", false}}) {
    SCOPED_TRACE(who);
    shown.clear();
    EXPECT_EQ(wkmeergeditMoveStart(startOf(who), down), 0);  // S07 on lane 5, S02 on 6
    EXPECT_EQ(q(places), (std::vector<std::string>{"6|0", "5|2"}));
    std::string said;
    for (const auto& box : shown)
      for (const DbCapturedMessage& m : box.messages) said += m.text;
    EXPECT_NE(said.find(refusal), std::string::npos) << said;
  }
  // A move inside a ranking says nothing.
  shown.clear();
  EXPECT_EQ(wkmeergeditMoveStart(startOf("S01"), true), 1);  // lane 3 -> 4, S03 to 3
  EXPECT_EQ(finalState()[0], "S01@1/4");
  EXPECT_TRUE(shown.empty());
}

// A failed read of the final's rankings: the swap is neither planned nor done, nothing changes.
TEST_F(PerAgeSwapTest, AFailedReadOfTheRankingsSwapsNothing) {
  wk({"ALTER TABLE standardwertung RENAME TO standardwertung_weg"});
  const std::vector<std::string> before = q("SELECT * FROM start ORDER BY id");
  WKMEERGEDIT_SWAP swap;
  EXPECT_EQ(wkmeergeditQuerySwap(startOf("S09"), startOf("S01"), swap), 0);
  std::vector<WKFINALE_RESERVE> reserves;
  EXPECT_EQ(wkfinaleQueryReserves(2, reserves), 0);
  const auto [lauf, bahn] = placeOf("S01");
  EXPECT_EQ(wkmeergeditWriteStart(startOf("S09"), lauf, bahn, 3060, WkcoreTaken::Swap), 0);
  EXPECT_EQ(q("SELECT * FROM start ORDER BY id"), before);
  wk({"ALTER TABLE standardwertung_weg RENAME TO standardwertung"});
}

}  // namespace meergeditreserve
