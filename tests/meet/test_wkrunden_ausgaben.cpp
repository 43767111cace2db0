// Rounds in every output: heats, final, semi-final and swim-off of one race are named apart in the
// choosers, the printed start list, the start cards, the withdrawals list and the boxes; a final's
// reserves are no finalists (marks, completeness, start-list editor, entries, withdrawals) and are
// listed with their ranking; heats ranked per birth year before an open final keep their year
// certificates; semi-finals are dealt round-robin and a tie between two finals is asked. The real
// meet's shapes: a 6-lane pool with 5- and 6-lane finals, per-year heats before an open final, a
// final per age group.
#include <algorithm>
#include <map>

#include "../db/writers_test.h"
#include "meet/wkergliste.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergedit.h"
#include "meet/wkmeergexp.h"
#include "meet/wkmeldab.h"
#include "meet/wkmeldedit.h"
#include "meet/wkpick.h"
#include "meet/wkplatz.h"
#include "meet/wkstartk.h"
#include "meet/wkukdexp.h"
#include "certificates_test.h"
#include "test_wkmeergexp.h"

namespace rundenausgaben {

using wkmeergexptest::Lines;

// Meet 1, pool of lanes 1-6: heats (event 3, row 1, session 1) of ten women, Adler the fastest to
// Jung the slowest, born 2010 (odd ids) and 2011 (even ids), ranked openly and per birth year; the
// final (event 103, row 2, session 2) numbered apart and without a ranking of its own.
class RundenTest : public WritersTest {
 protected:
  static constexpr const char* kNames[] = {"Adler", "Berg", "Cox", "Dorn", "Eck",
                                           "Fink",  "Gast", "Hahn", "Iltis", "Jung"};

  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (1, 'Sechser', 1, 6)",
        "INSERT INTO veranstaltung (id, name) VALUES (1, 'Pokal')",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240601, 1),"
        " (2, 1, 2, 20240601, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierungrf,"
        " status) VALUES (1, 1, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 1, 0, 2),"
        " (2, 2, 103, 1, '50m Rücken weiblich', 1, 50, 3, 0, 5, 0, 0)",
        "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
        " keinplatz) VALUES (10, 1, 1, 0, 0, 0, 'offen', '', 0, 0),"
        " (11, 1, 2, 0, 20100000, 20100000, 'JG 2010', '', 0, 0),"
        " (12, 1, 3, 0, 20110000, 20110000, 'JG 2011', '', 0, 0)",
        "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV Nord')",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (1, 1, 1), (2, 1, 2)"});
    for (int i = 1; i <= 10; ++i) {
      const std::string n = std::to_string(i);
      wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + n + ", '" + kNames[i - 1] +
              "', 'Vor', 0, " + (i % 2 ? "20100101" : "20110101") + ", 1)",
          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" +
              n + ", " + n + ", -1, 1, " + std::to_string(1 + i % 2) + ", " + std::to_string(1 + (i - 1) / 2) +
              ", 3100, " + std::to_string(3000 + 10 * (i - 1)) + ", 0)"});
    }
  }

  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  static std::int64_t count(const std::string& sql) { return std::stoll(q(sql).at(0)); }
  static WKFINALE_AUFTRAG order(std::int64_t event, std::int64_t lanes = -1, std::int64_t heats = -1) {
    WKFINALE_AUFTRAG a;
    a.iVeranstaltung = 1;
    a.iWettkampf = event;
    a.iFinalbahnen = lanes;
    a.iLaeufe = heats;
    return a;
  }
  // A start's id in an event by the swimmer's name.
  static std::int64_t startOf(std::int64_t event, const std::string& name) {
    return std::stoll(q("SELECT start.id FROM start JOIN sportler ON start.sportler = sportler.id WHERE wettkampf = " +
                        std::to_string(event) + " AND sportler.name = '" + name + "'")
                          .at(0));
  }
  // "name@heat/lane" for a seeded start, "name=E<mark>" for a reserve, by heat, lane and mark.
  static std::vector<std::string> field(std::int64_t event) {
    std::vector<std::string> out;
    for (const std::string& r :
         q("SELECT sportler.name, COALESCE(lauf.nr, 0), start.bahn, COALESCE(start.ersatz, 0) FROM start"
           " JOIN sportler ON start.sportler = sportler.id LEFT JOIN lauf ON start.lauf = lauf.id WHERE start.wettkampf = " +
           std::to_string(event) + " ORDER BY COALESCE(start.ersatz, 0), lauf.nr, start.bahn")) {
      std::vector<std::string> c;
      std::string part;
      for (char ch : r + "|") {
        if (ch == '|') {
          c.push_back(part);
          part.clear();
        } else {
          part += ch;
        }
      }
      out.push_back(c[3] != "0" ? c[0] + "=E" + c[3] : c[0] + "@" + c[1] + "/" + c[2]);
    }
    return out;
  }
  // Results for every seeded start of the event: a time by the swimmer's order.
  static void swim(std::int64_t event) {
    wk({"UPDATE start SET endzeit = 2900 + 10 * sportler WHERE wettkampf = " + std::to_string(event) +
        " AND lauf >= 0 AND bahn >= 0"});
  }
  // Who the heats mark as gone on.
  static std::vector<std::string> marked() {
    std::vector<WKPLATZ_ROUND> all;
    EXPECT_EQ(wkplatzQuery(1, all), 1);
    std::vector<std::string> out;
    for (const WKPLATZ_ROUND& r : all)
      if (r.iWettkampf == 1)
        for (const WKPLATZ_START& s : r.Starts)
          if (!wkerglisteMark(r, s).empty()) out.push_back(s.Person.zName + ":" + wkerglisteMark(r, s));
    return out;
  }
  struct Doc {
    VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
    ~Doc() { vecviFree(doc); }
  };
  static Lines startListHeader(std::int64_t event, Lines* bodyLines = nullptr) {
    Doc d;
    const EXP_HEADER h = wkmeergexpMeetHeader(1, "Meldeergebnis");
    EXPECT_EQ(wkmeergexpExportStartliste(kExpPdf, 1, event, -1, 0, d.doc, h, {}), 1);
    if (bodyLines) *bodyLines = wkmeergexptest::body(d.doc, 0);
    return wkmeergexptest::header(d.doc, 0);
  }
};

// ---------------------------------------------------------------------------------------------
// Names of the rounds

// Heats 3, final 103 and its swim-off 103 read apart wherever an event is named; a meet without
// rounds names its events as before.
TEST_F(RundenTest, EveryPlaceThatNamesAnEventNamesItsRound) {
  ASSERT_EQ(wkfinaleFill(order(2)), 1);
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, status, quali)"
      " VALUES (3, 1, 103, 2, '50m Rücken weiblich', 1, 50, 3, 0, 4, 2, 2)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (30, 3, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (30, 6, -1, 3, 30, 3, 3050, 0, 0)"});
  // The choosers of the protocol, the seeding, "Abmeldungen", the start-list editor, the result list
  // and the certificates are filled by one picker.
  std::vector<WKPICK_COMPETITION> events;
  ASSERT_EQ(wkpickQueryCompetitions(1, -1, events), 1);
  std::vector<std::string> items;
  for (const WKPICK_COMPETITION& c : events) items.push_back(wkpickCompetitionText(c, wkpickHasRounds(events)));
  EXPECT_EQ(items, (std::vector<std::string>{"3 - 50m Rücken weiblich (Vorlauf)",
                                             "103 - 50m Rücken weiblich (Ausschwimmen)",
                                             "103 - 50m Rücken weiblich (Finale)"}));
  // The meet documents' tree.
  std::vector<WKMEERGEXP_TREE_ROW> tree;
  ASSERT_EQ(wkmeergexpQueryTree(1, tree), 1);
  std::vector<std::string> treeTexts;
  for (const WKMEERGEXP_TREE_ROW& r : tree)
    if (r.iLevel == 1) treeTexts.push_back(r.zText);
  EXPECT_EQ(treeTexts, (std::vector<std::string>{"WK 3 - 50m Rücken weiblich (Vorlauf)",
                                                 "WK 103 - 50m Rücken weiblich (Ausschwimmen)",
                                                 "WK 103 - 50m Rücken weiblich (Finale)"}));
  // The printed start list: the name line says which round it is.
  struct Printed {
    std::int64_t event;
    const char* name;
  };
  for (const Printed& p : {Printed{1, "50m Rücken weiblich (Vorlauf)"}, Printed{2, "50m Rücken weiblich (Finale)"},
                           Printed{3, "50m Rücken weiblich (Ausschwimmen)"}}) {
    const Lines h = startListHeader(p.event);
    EXPECT_TRUE(wkmeergexptest::has(h, p.name)) << p.name << ": " << testing::PrintToString(h);
  }
  // The start cards of the final and the swim-off.
  for (const Printed& p : {Printed{2, "50m Rücken weiblich (Finale)"}, Printed{3, "50m Rücken weiblich (Ausschwimmen)"}}) {
    WKSTARTK_CHOICE choice;
    choice.iMeet = 1;
    choice.iFirst = p.event;
    std::vector<START_CARD> cards;
    ASSERT_EQ(wkstartkCollect(choice, cards), 1);
    ASSERT_FALSE(cards.empty());
    for (const START_CARD& c : cards) {
      if (c.iStart >= 0) {
        EXPECT_EQ(c.zWkName, p.name);
      }
    }
  }
  // The withdrawals list: Fink's three starts read apart; the final's reserves say so.
  WKMELD_FILTER filter;
  filter.iMeet = 1;
  filter.iAthlete = 6;
  std::vector<WKMELD_ROW> rows;
  ASSERT_EQ(wkmeldabQueryStarts(filter, false, rows), 1);
  std::vector<std::string> cells;
  for (const WKMELD_ROW& r : rows) {
    const std::vector<std::string> c = wkmeldRowCells(r, false);
    cells.push_back(c[1] + "|" + c[2] + "|" + c[4]);
  }
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(cells, (std::vector<std::string>{"103|50m Rücken weiblich (Ausschwimmen)|", "103|50m Rücken weiblich (Finale)|",
                                             "3|50m Rücken weiblich (Vorlauf)|"}));
  filter.iAthlete = 7;  // Gast: the first reserve
  rows.clear();
  ASSERT_EQ(wkmeldabQueryStarts(filter, false, rows), 1);
  cells.clear();
  for (const WKMELD_ROW& r : rows) cells.push_back(wkmeldRowCells(r, false)[2] + "|" + wkmeldRowCells(r, false)[4]);
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(cells, (std::vector<std::string>{"50m Rücken weiblich (Finale)|1. Ersatz", "50m Rücken weiblich (Vorlauf)|"}));
  // Without rounds nothing changes: every event a timed final.
  wk({"UPDATE wettkampf SET art = 0"});
  events.clear();
  ASSERT_EQ(wkpickQueryCompetitions(1, -1, events), 1);
  EXPECT_FALSE(wkpickHasRounds(events));
  EXPECT_EQ(wkpickCompetitionText(events.front(), wkpickHasRounds(events)), "3 - 50m Rücken weiblich");
  EXPECT_TRUE(wkmeergexptest::has(startListHeader(1), "50m Rücken weiblich"));
}

TEST(WkpickNames, RoundSuffixPerKind) {
  struct Case {
    std::int64_t art;
    bool timedFinal;
    const char* expected;
  } cases[] = {{0, false, "3 - 50m Brust"},
               {0, true, "3 - 50m Brust (Entscheidung)"},
               {1, false, "3 - 50m Brust (Vorlauf)"},
               {2, false, "3 - 50m Brust (Zwischenlauf)"},
               {4, false, "3 - 50m Brust (Ausschwimmen)"},
               {5, true, "3 - 50m Brust (Finale)"},
               {-1, true, "3 - 50m Brust"}};
  for (const Case& c : cases) EXPECT_EQ(wkpickEventText(3, "50m Brust", c.art, c.timedFinal), c.expected) << c.art;
  EXPECT_EQ(wkpickEventText(3, "", 1), "3 (Vorlauf)");
  EXPECT_EQ(wkpickHasRounds({{1, 1, "a", 0}, {2, 2, "b", 0}}), false);
  EXPECT_EQ(wkpickHasRounds({{1, 1, "a", 0}, {2, 2, "b", 4}}), true);
}

// ---------------------------------------------------------------------------------------------
// Reserves

// A 6-lane pool with a final on 5 and on 6 lanes: the reserves are no finalists anywhere.
TEST_F(RundenTest, ReservesAreNoFinalistsInEveryOutput) {
  struct Shape {
    const char* what;
    std::int64_t lanes;
    std::string first, second;  // the reserves
  };
  for (const Shape& shape : {Shape{"a 5-lane final", 5, "Fink", "Gast"}, Shape{"a 6-lane final", 6, "Gast", "Hahn"}}) {
    SCOPED_TRACE(shape.what);
    wk({"DELETE FROM start WHERE wettkampf = 2", "DELETE FROM lauf WHERE wettkampf = 2",
        "UPDATE wettkampf SET quali = NULL, finalbahnen = NULL WHERE id = 2"});
    ASSERT_EQ(wkfinaleFill(order(2, shape.lanes)), 1);
    const std::vector<std::string> f = field(2);
    ASSERT_EQ(f.size(), static_cast<std::size_t>(shape.lanes + 2));
    EXPECT_EQ(std::vector<std::string>(f.end() - 2, f.end()),
              (std::vector<std::string>{shape.first + "=E1", shape.second + "=E2"}));
    // The heats mark only the finalists.
    const std::vector<std::string> m = marked();
    EXPECT_EQ(m.size(), static_cast<std::size_t>(shape.lanes)) << testing::PrintToString(m);
    for (const std::string& r : m)
      EXPECT_TRUE(r != shape.first + ":Finale" && r != shape.second + ":Finale") << r;
    // The final swum: complete although the reserves have no result.
    std::vector<WKPLATZ_ROUND> rounds;
    ASSERT_EQ(wkerglisteRead(1, {2}, rounds), 1);
    EXPECT_EQ(wkerglisteIncomplete(rounds).size(), 1u) << "not swum yet";
    swim(2);
    ASSERT_EQ(wkerglisteRead(1, {2}, rounds), 1);
    EXPECT_EQ(wkerglisteIncomplete(rounds), std::vector<std::string>{});
    // The start-list editor: reserves are marked, not red.
    std::vector<WKMEERGEDIT_ROW> rows;
    ASSERT_EQ(wkmeergeditQueryRows(2, rows), 1);
    const std::vector<bool> red = wkmeergeditConflicts(rows);
    std::vector<std::string> reserves;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].iErsatz > 0) {
        reserves.push_back(rows[i].zTexts[0] + ":" + rows[i].zTexts[1]);
        EXPECT_FALSE(red[i]) << rows[i].zTexts[1];
      }
    EXPECT_EQ(reserves.size(), 2u);
    EXPECT_EQ(reserves, (std::vector<std::string>{"1. Ersatz:" + shape.first + ", Vor", "2. Ersatz:" + shape.second + ", Vor"}));
    EXPECT_EQ(std::count(red.begin(), red.end(), true), 0);
    // The entries editor counts the finalist's start, not the reserve's.
    const std::int64_t reserveAthlete = std::stoll(
        q("SELECT sportler FROM start WHERE wettkampf = 2 AND ersatz = 1").at(0));
    std::vector<WKMELDEDIT_START> starts;
    ASSERT_EQ(wkmeldeditQueryStarts(1, reserveAthlete, -1, starts), 1);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(std::count_if(starts.begin(), starts.end(), [](const WKMELDEDIT_START& s) { return s.counts(); }), 1);
  }
}

// A reserve put into a free lane by hand swims: a finalist, counted and charged, marked in the
// heats; where no lane is free the lane's holder keeps it and the reserve stays one.
TEST_F(RundenTest, AReserveMovedIntoALaneByHandBecomesAFinalist) {
  struct Case {
    const char* what;
    std::int64_t lanes;
    std::int64_t lane;
    bool moved;
  };
  for (const Case& c : {Case{"lane 6 free beside a 5-lane final", 5, 6, true},
                        Case{"lane 3 taken in a 6-lane final", 6, 3, false}}) {
    SCOPED_TRACE(c.what);
    wk({"DELETE FROM start WHERE wettkampf = 2", "DELETE FROM lauf WHERE wettkampf = 2"});
    ASSERT_EQ(wkfinaleFill(order(2, c.lanes)), 1);
    const std::int64_t reserve = std::stoll(q("SELECT id FROM start WHERE wettkampf = 2 AND ersatz = 1").at(0));
    const std::int64_t heat = std::stoll(q("SELECT id FROM lauf WHERE wettkampf = 2").at(0));
    const std::string entries = "SELECT COUNT(*) FROM start WHERE wettkampf = 2 AND " + wkfinaleEntryCondition();
    EXPECT_EQ(count(entries), c.lanes);
    std::int64_t holder = -1;
    EXPECT_EQ(wkmeergeditWriteStart(reserve, heat, c.lane, 3060, WkcoreTaken::Refuse, &holder), c.moved ? 1 : -1);
    EXPECT_EQ(count(entries), c.lanes + (c.moved ? 1 : 0));
    EXPECT_EQ(count("SELECT COALESCE(ersatz, 0) FROM start WHERE id = " + std::to_string(reserve)), c.moved ? 0 : 1);
    const std::vector<std::string> m = marked();
    EXPECT_EQ(m.size(), static_cast<std::size_t>(c.lanes + (c.moved ? 1 : 0)));
  }
}

// A reserve only half placed (a lane without a heat or a heat without a lane) is no reserve in
// the editor but a conflict to mend; writing such half a place keeps the mark, only a whole lane
// makes a finalist.
TEST_F(RundenTest, AReserveHalfPlacedIsAConflictAndKeepsItsMark) {
  ASSERT_EQ(wkfinaleFill(order(2, 5)), 1);
  const std::int64_t reserve = std::stoll(q("SELECT id FROM start WHERE wettkampf = 2 AND ersatz = 1").at(0));
  const std::int64_t heat = std::stoll(q("SELECT id FROM lauf WHERE wettkampf = 2").at(0));
  struct Case {
    const char* what;
    std::int64_t lauf, bahn;
    bool reserve;  // shown as a reserve, not red
  };
  for (const Case& c : {Case{"neither heat nor lane", -1, -1, true}, Case{"a lane without a heat", -1, 6, false},
                        Case{"lane 0 (pools of lanes 0 to 9) without a heat", -1, 0, false},
                        Case{"a heat without a lane", heat, -1, false}}) {
    SCOPED_TRACE(c.what);
    wk({"UPDATE start SET lauf = " + std::to_string(c.lauf) + ", bahn = " + std::to_string(c.bahn) +
        ", ersatz = 1 WHERE id = " + std::to_string(reserve)});
    std::vector<WKMEERGEDIT_ROW> rows;
    ASSERT_EQ(wkmeergeditQueryRows(2, rows), 1);
    const std::vector<bool> red = wkmeergeditConflicts(rows);
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const WKMEERGEDIT_ROW& r) {
      return r.iKey == wkmeergeditKey(WKMEERGEDIT_START, reserve);
    });
    ASSERT_NE(at, rows.end());
    EXPECT_EQ(at->iErsatz > 0, c.reserve);
    EXPECT_EQ(red[static_cast<std::size_t>(at - rows.begin())], !c.reserve);
    EXPECT_EQ(at->zTexts[0], c.reserve ? "1. Ersatz" : c.bahn < 0 ? "keine" : std::to_string(c.bahn));
  }
  // The editor writes half a place as none: the reserve stays one.
  for (const auto& [lauf, bahn] : {std::pair<std::int64_t, std::int64_t>{heat, -1}, {-1, 6}}) {
    wk({"UPDATE start SET lauf = -1, bahn = -1, ersatz = 1 WHERE id = " + std::to_string(reserve)});
    EXPECT_EQ(wkmeergeditWriteStart(reserve, lauf, bahn, 3060, WkcoreTaken::Refuse, nullptr), 1);
    EXPECT_EQ(q("SELECT lauf || '/' || bahn || '/' || ersatz FROM start WHERE id = " + std::to_string(reserve)),
              std::vector<std::string>{"-1/-1/1"})
        << lauf << "/" << bahn;
  }
}

// A final per birth year (2 lanes each): each ranking has its reserves, named with it in the box,
// the start list and the start-list editor, and listed by ranking.
TEST_F(RundenTest, AFinalPerAgeGroupNamesItsReservesWithTheirRanking) {
  wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (21, 2, 1, 0, 20100000, 20100000, 'JG 2010', '', 0, 0),"
      " (22, 2, 2, 0, 20110000, 20110000, 'JG 2011', '', 0, 0)"});
  ASSERT_EQ(wkfinaleFill(order(2, 2)), 1);
  EXPECT_TRUE(saw("1. Ersatz (JG 2010): Eck, Vor. 2. Ersatz (JG 2010): Gast, Vor. 1. Ersatz (JG 2011): Fink, Vor. "
                  "2. Ersatz (JG 2011): Hahn, Vor."))
      << testing::PrintToString(told());
  std::vector<WKFINALE_RESERVE> reserves;
  ASSERT_EQ(wkfinaleQueryReserves(2, reserves), 1);
  std::vector<std::string> texts;
  for (const WKFINALE_RESERVE& r : reserves) texts.push_back(r.zText);
  EXPECT_EQ(texts, (std::vector<std::string>{"1. Ersatz (JG 2010)", "2. Ersatz (JG 2010)", "1. Ersatz (JG 2011)",
                                             "2. Ersatz (JG 2011)"}));
  Lines body;
  startListHeader(2, &body);
  std::vector<std::string> reserveLines;
  for (const std::string& l : body)
    if (l.find("Ersatz (") != std::string::npos) reserveLines.push_back(l.substr(0, l.find('|')));
  EXPECT_EQ(reserveLines, (std::vector<std::string>{"1. Ersatz (JG 2010): Eck, Vor", "2. Ersatz (JG 2010): Gast, Vor",
                                                    "1. Ersatz (JG 2011): Fink, Vor", "2. Ersatz (JG 2011): Hahn, Vor"}))
      << testing::PrintToString(body);
  std::vector<WKMEERGEDIT_ROW> rows;
  ASSERT_EQ(wkmeergeditQueryRows(2, rows), 1);
  std::map<std::string, std::string> lane;
  for (const WKMEERGEDIT_ROW& r : rows) lane[r.zTexts[1]] = r.zTexts[0];
  EXPECT_EQ(lane["Fink, Vor"], "1. Ersatz (JG 2011)");
  EXPECT_EQ(lane["Adler, Vor"], "3");
  // A final ranked as a whole names none.
  wk({"DELETE FROM standardwertung WHERE wettkampf = 2"});
  ASSERT_EQ(wkfinaleQueryReserves(2, reserves), 1);
  texts.clear();
  for (const WKFINALE_RESERVE& r : reserves) texts.push_back(r.zText);
  EXPECT_EQ(texts, (std::vector<std::string>{"1. Ersatz", "1. Ersatz", "2. Ersatz", "2. Ersatz"}));
}

// ---------------------------------------------------------------------------------------------
// Certificates of a round

// Heats ranked openly and per birth year, then the final: a heats ranking gives certificates
// unless the final has one of the same kind and bounds; a proposal changes nothing until the host
// confirms it.
TEST_F(RundenTest, HeatsRankedPerYearKeepTheirCertificatesBeforeAnOpenFinal) {
  ASSERT_EQ(wkfinaleFill(order(2)), 1);
  swim(2);
  struct Case {
    const char* what;
    const char* quali;                    // wettkampf.quali of the final
    std::vector<std::string> finalRanks;  // the final's rankings, by name ("" none: open)
    std::map<std::string, int> expected;  // certificates per round and ranking
    bool grouped;                         // the list prints the final with its heats
  };
  const std::vector<Case> cases = {
      {"confirmed, open final: the years stay, the open heats ranking gives way",
       "1",
       {},
       {{"H:JG 2010", 5}, {"H:JG 2011", 5}, {"F:offen", 6}},
       true},
      {"only proposed: no output changes, the heats keep all",
       "NULL",
       {},
       {{"H:offen", 10}, {"H:JG 2010", 5}, {"H:JG 2011", 5}, {"F:offen", 6}},
       false},
      {"confirmed, final per birth year: the heats' years give way, their open ranking stays",
       "1",
       {"JG 2010", "JG 2011"},
       {{"H:offen", 10}, {"F:JG 2010", 3}, {"F:JG 2011", 3}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wk({std::string("UPDATE wettkampf SET quali = ") + c.quali + " WHERE id = 2",
        "DELETE FROM standardwertung WHERE wettkampf = 2"});
    for (std::size_t i = 0; i < c.finalRanks.size(); ++i) {
      const std::string year = c.finalRanks[i].substr(3);
      wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
          " keinplatz) VALUES (" +
          std::to_string(30 + i) + ", 2, " + std::to_string(i + 1) + ", 0, " + year + "0000, " + year + "0000, '" +
          c.finalRanks[i] + "', '', 0, 0)"});
    }
    const std::map<std::string, int> per = certtest::count({1, 2}, {"wertung"});
    // Both rounds bear one name on the certificate: counted per ranking, heats and final together.
    std::map<std::string, int> expectedFlat;
    for (const auto& [k, n] : c.expected) expectedFlat[k.substr(2)] += n;
    EXPECT_EQ(per, expectedFlat) << testing::PrintToString(per);
    // The list's grouping follows the same link.
    std::vector<WKPLATZ_ROUND> rounds;
    ASSERT_EQ(wkerglisteRead(1, {1, 2}, rounds), 1);
    std::vector<std::int64_t> listed;
    for (std::size_t i : wkerglisteOrder(rounds)) listed.push_back(rounds[i].iWettkampf);
    EXPECT_EQ(listed, c.grouped ? (std::vector<std::int64_t>{2, 1}) : (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(marked().empty(), !c.grouped);
  }
}

// Which ranking of heats the next round replaces: the same kind and bounds; two open ones alike.
TEST(WkplatzReplaced, SameKindAndBounds) {
  auto ranking = [](std::int64_t typ, std::int64_t lo, std::int64_t hi) {
    WKPLATZ_RANKING r;
    r.iTyp = typ;
    r.iWertMin = lo;
    r.iWertMax = hi;
    return r;
  };
  struct Case {
    const char* what;
    WKPLATZ_RANKING heats, next;
    bool replaced;
  } cases[] = {
      {"open and open of another kind", ranking(0, 0, 0), ranking(1, 0, 0), true},
      {"the same years", ranking(0, 20100000, 20100000), ranking(0, 20100000, 20100000), true},
      {"another upper bound", ranking(0, 20100000, 20100000), ranking(0, 20100000, 20110000), false},
      {"another lower bound", ranking(0, 20100000, 20110000), ranking(0, 20090000, 20110000), false},
      {"ages where the heats rank years", ranking(0, 11, 13), ranking(1, 11, 13), false},
      {"open heats, a final up to a year", ranking(0, 0, 0), ranking(0, 0, 20120000), false},
      {"years, an open final", ranking(0, 20100000, 20100000), ranking(0, 0, 0), false},
  };
  for (const Case& c : cases) {
    WKPLATZ_ROUND heats;
    EXPECT_FALSE(wkplatzReplaced(heats, c.heats)) << "no next round: " << c.what;
    heats.Weiter = {c.next};
    EXPECT_EQ(wkplatzReplaced(heats, c.heats), c.replaced) << c.what;
  }
}

// A final is complete when every start but the withdrawn ones and the reserves waiting without a
// lane has a result; a start without a lane that is no reserve, or a reserve an older program left
// in a lane, is a start still to swim (and the latter has gone on).
TEST_F(RundenTest, CompleteMeansEveryStartThatSwimsHasAResult) {
  ASSERT_EQ(wkfinaleFill(order(2, 5)), 1);
  swim(2);
  struct Case {
    const char* what;
    std::string change;
    bool complete;
    bool gastMarked;
  };
  const std::vector<Case> cases = {
      {"the reserves wait", "UPDATE start SET status = 0 WHERE id = 0", true, false},
      {"a reserve withdrawn", "UPDATE start SET status = -3 WHERE wettkampf = 2 AND sportler = 7", true, false},
      {"a finalist without heat and lane", "UPDATE start SET lauf = -1, bahn = -1, endzeit = 0 WHERE wettkampf = 2 AND sportler = 1",
       false, false},
      {"a reserve left in lane 6 by an older program",
       "UPDATE start SET lauf = (SELECT id FROM lauf WHERE wettkampf = 2), bahn = 6, status = 0 WHERE wettkampf = 2 AND sportler = 7",
       false, true},
  };
  for (const Case& c : cases) {
    wk({c.change});
    std::vector<WKPLATZ_ROUND> rounds;
    ASSERT_EQ(wkerglisteRead(1, {2}, rounds), 1);
    EXPECT_EQ(wkerglisteIncomplete(rounds).empty(), c.complete) << c.what;
    const std::vector<std::string> m = marked();
    EXPECT_EQ(std::find(m.begin(), m.end(), "Gast:Finale") != m.end(), c.gastMarked) << c.what;
  }
  // The withdrawals list: a withdrawn reserve says it is withdrawn.
  wk({"UPDATE start SET lauf = -1, bahn = -1, status = -3 WHERE wettkampf = 2 AND sportler = 7"});
  WKMELD_FILTER filter;
  filter.iMeet = 1;
  filter.iCompetition = 2;
  std::vector<WKMELD_ROW> rows;
  ASSERT_EQ(wkmeldabQueryStarts(filter, false, rows), 1);
  std::map<std::string, std::string> status;
  for (const WKMELD_ROW& r : rows) status[r.zName] = wkmeldRowCells(r, false)[4];
  EXPECT_EQ(status["Gast, Vor"], "abgemeldet");
  EXPECT_EQ(status["Fink, Vor"], "1. Ersatz");
}

// ---------------------------------------------------------------------------------------------
// Semi-finals and ties between two finals

// Two semi-finals of 4 lanes (row 4) are dealt as heats of a round: round-robin, the same lane in
// both per round; a tie inside them asks nothing. The same field into an A and a B final asks at the
// A final's boundary and a swim-off decides it.
TEST_F(RundenTest, SemiFinalsAreDealtRoundRobinAndATieBetweenTwoFinalsIsAsked) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierungrf,"
      " status, quali) VALUES (4, 2, 203, 2, '50m Rücken weiblich', 1, 50, 3, 0, 2, 0, 0, 1)",
      "UPDATE wettkampf SET quali = 1 WHERE id = 2",
      "UPDATE start SET endzeit = 3030 WHERE id = 5"});  // Dorn and Eck share place 4
  ASSERT_EQ(wkfinaleFill(order(4, 4, 2)), 1);
  // Heat 2 (the faster, swims last): Adler, Cox, Eck, Gast; heat 1: Berg, Dorn, Fink, Hahn, dealt
  // one by one on the lanes 3, 4, 2, 5 from the centre of the 6-lane pool.
  EXPECT_EQ(field(4), (std::vector<std::string>{"Fink@1/2", "Berg@1/3", "Dorn@1/4", "Hahn@1/5", "Eck@2/2", "Adler@2/3",
                                                "Cox@2/4", "Gast@2/5", "Iltis=E1", "Jung=E2"}));
  EXPECT_FALSE(saw("Gleichstand"));
  // A and B final on 4 lanes: Dorn and Eck tie for the last place of the A final.
  shown.clear();
  answers["Finale füllen"].push_back(1);  // "Ausschwimmen ansetzen"
  ASSERT_EQ(wkfinaleFill(order(2, 4, 2)), 1);
  EXPECT_TRUE(saw("Gleichstand auf Platz 4 des Vorlaufs: Dorn, Vor (0:30,30), Eck, Vor (0:30,30). Nur einer von "
                  "ihnen kann ins A-Finale."))
      << testing::PrintToString(told());
  EXPECT_EQ(count("SELECT COUNT(*) FROM start WHERE wettkampf = 2"), 0);
  const std::int64_t off = std::stoll(q("SELECT id FROM wettkampf WHERE art = 4 AND quali = 2").at(0));
  EXPECT_EQ(count("SELECT COUNT(*) FROM start WHERE wettkampf = " + std::to_string(off)), 2);
  // Eck wins the swim-off: the A final's fourth, Dorn the B final's fastest.
  wk({"UPDATE start SET endzeit = 3020 WHERE wettkampf = " + std::to_string(off) + " AND sportler = 5",
      "UPDATE start SET endzeit = 3040 WHERE wettkampf = " + std::to_string(off) + " AND sportler = 4"});
  ASSERT_EQ(wkfinaleFill(order(2, 4, 2)), 1);
  EXPECT_EQ(field(2), (std::vector<std::string>{"Gast@1/2", "Dorn@1/3", "Fink@1/4", "Hahn@1/5", "Cox@2/2", "Adler@2/3",
                                                "Berg@2/4", "Eck@2/5", "Iltis=E1", "Jung=E2"}));
}

// Fewer placed swimmers than the A final's boundary, or just as many: no tie across it, one heat.
// Placed beyond it: the boundary reads the next placed.
TEST_F(RundenTest, AFinalBoundaryBeyondThePlacedIsNoTie) {
  struct Case {
    const char* what;
    int placed;
    std::vector<std::string> field;
  };
  const std::vector<Case> cases = {
      {"3 placed, boundary after 4", 3, {"Cox@1/2", "Adler@1/3", "Berg@1/4"}},
      {"4 placed, boundary after 4", 4, {"Cox@1/2", "Adler@1/3", "Berg@1/4", "Dorn@1/5"}},
      {"5 placed", 5, {"Eck@1/3", "Cox@2/2", "Adler@2/3", "Berg@2/4", "Dorn@2/5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wk({"DELETE FROM start WHERE wettkampf = 2", "DELETE FROM lauf WHERE wettkampf = 2",
        "UPDATE start SET status = 0 WHERE wettkampf = 1",
        "UPDATE start SET status = -3 WHERE wettkampf = 1 AND id > " + std::to_string(c.placed)});
    shown.clear();
    ASSERT_EQ(wkfinaleFill(order(2, 4, 2)), 1) << testing::PrintToString(told());
    EXPECT_EQ(field(2), c.field);
    EXPECT_FALSE(saw("Gleichstand"));
  }
}

// Four semi-finals: the first three dealt round-robin, the rest fill the fourth from the centre.
TEST_F(RundenTest, FourSemiFinalsDealThreeAndFillTheFourth) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierungrf,"
      " status, quali) VALUES (4, 2, 203, 2, '50m Rücken weiblich', 1, 50, 3, 0, 2, 0, 0, 1)"});
  ASSERT_EQ(wkfinaleFill(order(4, 2, 4)), 1);
  EXPECT_EQ(field(4), (std::vector<std::string>{"Gast@1/3", "Hahn@1/4", "Cox@2/3", "Fink@2/4", "Berg@3/3", "Eck@3/4",
                                                "Adler@4/3", "Dorn@4/4", "Iltis=E1", "Jung=E2"}));
}

// The tie question names the round tied: a final filled from a semi-final says so.
TEST_F(RundenTest, TheTieQuestionNamesTheQualifyingRound) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierungrf,"
      " status) VALUES (4, 1, 203, 2, '50m Rücken weiblich', 1, 50, 3, 0, 2, 0, 2)",
      "UPDATE wettkampf SET quali = 4 WHERE id = 2",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (40, 4, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " SELECT id + 40, sportler, -1, 4, 40, id, endzeit, endzeit, 0 FROM start WHERE wettkampf = 1 AND id <= 6",
      "UPDATE start SET endzeit = 3030 WHERE id = 45"});
  answers["Finale füllen"].push_back(3);  // "Abbrechen"
  EXPECT_EQ(wkfinaleFill(order(2, 4)), 1);
  EXPECT_TRUE(saw("Gleichstand auf Platz 4 des Zwischenlaufs: Dorn, Vor (0:30,30), Eck, Vor (0:30,30). Nur einer "
                  "von ihnen kann sich qualifizieren."))
      << testing::PrintToString(told());
  EXPECT_EQ(count("SELECT COUNT(*) FROM start WHERE wettkampf = 2"), 0);
}

// ---------------------------------------------------------------------------------------------
// After the fill: withdrawals, corrections, several swim-offs

// Only who holds a lane in the final and is not withdrawn there is marked in the heats: a finalist
// withdrawn (still in her lane, or replaced by the first reserve) is not, the reserve who took the
// lane is.
TEST_F(RundenTest, TheHeatsMarkOnlyWhoHoldsALaneInTheFinal) {
  ASSERT_EQ(wkfinaleFill(order(2)), 1);
  const std::string adler = std::to_string(startOf(2, "Adler")), gast = std::to_string(startOf(2, "Gast"));
  const std::string heat = q("SELECT lauf FROM start WHERE id = " + adler).at(0);
  const std::string lane = q("SELECT bahn FROM start WHERE id = " + adler).at(0);
  struct Case {
    const char* what;
    std::vector<std::string> sql;
    std::vector<std::string> marks;  // sorted
  };
  const std::vector<Case> cases = {
      {"as filled", {}, {"Adler:Finale", "Berg:Finale", "Cox:Finale", "Dorn:Finale", "Eck:Finale", "Fink:Finale"}},
      {"Adler withdrawn in her lane",
       {"UPDATE start SET status = -3 WHERE id = " + adler},
       {"Berg:Finale", "Cox:Finale", "Dorn:Finale", "Eck:Finale", "Fink:Finale"}},
      {"Gast took Adler's lane",
       {"UPDATE start SET lauf = -1, bahn = -1 WHERE id = " + adler,
        "UPDATE start SET lauf = " + heat + ", bahn = " + lane + " WHERE id = " + gast},
       {"Berg:Finale", "Cox:Finale", "Dorn:Finale", "Eck:Finale", "Fink:Finale", "Gast:Finale"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& s : c.sql) wk({s});
    std::vector<std::string> m = marked();
    std::sort(m.begin(), m.end());
    EXPECT_EQ(m, c.marks);
  }
}

// The programme, the schedule and the free lanes name the round of every event, as the start
// list does.
TEST_F(RundenTest, ProgrammeScheduleAndFreeLanesNameTheRound) {
  ASSERT_EQ(wkfinaleFill(order(2, 5)), 1);
  const auto any = [](const Lines& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  Doc programme, schedule, free;
  ASSERT_EQ(wkmeergexpExportWettkampffolge(kExpPdf, 1, -1, 0, programme.doc, nullptr, 1, {}), 1);
  ASSERT_EQ(wkmeergexpExportZeitplan(kExpPdf, 1, -1, 0, schedule.doc, nullptr, 1, {}), 1);
  ASSERT_EQ(wkmeergexpExportFreieBahnen(kExpPdf, 1, -1, 0, free.doc), 1);
  for (const Doc* d : {&programme, &schedule, &free}) {
    ASSERT_FALSE(d->doc->Sections.empty());
    const Lines body = wkmeergexptest::body(d->doc, d->doc->Sections.size() - 1);
    EXPECT_TRUE(any(body, "3|50m Rücken weiblich (Vorlauf)")) << testing::PrintToString(body);
    EXPECT_TRUE(any(body, "103|50m Rücken weiblich (Finale)")) << testing::PrintToString(body);
  }
}

// A heat time corrected after the final was filled names the final it changes, until the final is
// filled again; a final with results is named as one that is no longer refilled; a correction that
// changes nobody's lane names nothing.
TEST_F(RundenTest, ACorrectedHeatTimeNamesTheFilledRoundItChanges) {
  ASSERT_EQ(wkfinaleFill(order(2)), 1);  // Adler to Fink; Gast and Hahn the reserves
  const auto changed = [](std::int64_t start) {
    std::vector<WKFINALE_GEAENDERT> c;
    EXPECT_EQ(wkfinaleChangedRounds(start, c), 1);
    std::vector<std::string> out;
    for (const WKFINALE_GEAENDERT& x : c) out.push_back(x.zText + (x.bErgebnisse ? " | Ergebnisse" : ""));
    return out;
  };
  const std::string final = "Nr. 103 - 50m Rücken weiblich (Finale)";
  struct Case {
    const char* what;
    std::vector<std::string> sql;
    std::int64_t start;  // the corrected start of the heats (ids as the swimmers')
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"Adler faster still", {"UPDATE start SET endzeit = 2990 WHERE id = 1"}, 1, {}},
      {"Fink slower than Gast", {"UPDATE start SET endzeit = 3065 WHERE id = 6"}, 6, {final}},
      {"as Gast's start sees it", {}, 7, {final}},
      {"Fink disqualified", {"UPDATE start SET endzeit = 3050, status = -1 WHERE id = 6"}, 6, {final}},
      {"Fink as before", {"UPDATE start SET status = 0 WHERE id = 6"}, 6, {}},
      {"Hahn faster than the second reserve was", {"UPDATE start SET endzeit = 3055 WHERE id = 8"}, 8, {}},
      {"Fink slower with the final swum", {"UPDATE start SET endzeit = 3065 WHERE id = 6"}, 6, {final}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& s : c.sql) wk({s});
    if (std::string(c.what) == "Fink slower with the final swum") {
      swim(2);
      EXPECT_EQ(changed(c.start), std::vector<std::string>{final + " | Ergebnisse"});
      continue;
    }
    EXPECT_EQ(changed(c.start), c.expected);
    std::vector<WKFINALE_GEAENDERT> stale;
    ASSERT_EQ(wkfinaleStaleRounds(1, stale), 1);
    EXPECT_EQ(stale.size(), c.expected.size());
  }
  std::vector<WKFINALE_GEAENDERT> c;
  ASSERT_EQ(wkfinaleChangedRounds(6, c), 1);
  EXPECT_EQ(wkfinaleChangedText(c), "Damit qualifizieren sich für " + final +
                                        " andere Teilnehmer; es hat bereits Ergebnisse und wird nicht mehr neu gefüllt.");
  c.front().bErgebnisse = false;
  EXPECT_EQ(wkfinaleChangedText(c),
            "Damit qualifizieren sich für " + final + " andere Teilnehmer; bitte unter „Läufe setzen“ neu füllen.");
  EXPECT_EQ(wkfinaleChangedText({}), "");
}

// A corrected swim-off result changes the final it decides, once the final was filled from it.
TEST_F(RundenTest, ACorrectedSwimOffNamesTheFinalItDecides) {
  wk({"UPDATE start SET endzeit = 3050 WHERE id = 7"});  // Fink and Gast tie for the last lane
  answers["Finale füllen"].push_back(1);  // "Ausschwimmen ansetzen"
  ASSERT_EQ(wkfinaleFill(order(2)), 1);
  const std::string off = q("SELECT id FROM wettkampf WHERE art = 4 AND quali = 2").at(0);
  wk({"UPDATE start SET endzeit = 3000 WHERE wettkampf = " + off + " AND sportler = 6",
      "UPDATE start SET endzeit = 3010 WHERE wettkampf = " + off + " AND sportler = 7"});
  ASSERT_EQ(wkfinaleFill(order(2)), 1);
  const std::int64_t gast = std::stoll(q("SELECT id FROM start WHERE wettkampf = " + off + " AND sportler = 7").at(0));
  std::vector<WKFINALE_GEAENDERT> c;
  ASSERT_EQ(wkfinaleChangedRounds(gast, c), 1);
  EXPECT_TRUE(c.empty());
  wk({"UPDATE start SET endzeit = 2990 WHERE id = " + std::to_string(gast)});
  ASSERT_EQ(wkfinaleChangedRounds(gast, c), 1);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c.front().iWettkampf, 2);
}

// Two swim-offs of one final read apart in the choosers: the second says its run.
TEST_F(RundenTest, ASecondSwimOffSaysItsRun) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, status, quali)"
      " VALUES (3, 1, 103, 2, '50m Rücken weiblich', 1, 50, 3, 0, 4, 0, 2),"
      " (5, 1, 103, 3, '50m Rücken weiblich', 1, 50, 3, 0, 4, 0, 2)"});
  std::vector<WKPICK_COMPETITION> events;
  ASSERT_EQ(wkpickQueryCompetitions(1, -1, events), 1);
  std::vector<std::string> items;
  for (const WKPICK_COMPETITION& c : events) items.push_back(wkpickCompetitionText(c, true));
  EXPECT_EQ(items, (std::vector<std::string>{"3 - 50m Rücken weiblich (Vorlauf)",
                                             "103 - 50m Rücken weiblich (Ausschwimmen)",
                                             "103 - 50m Rücken weiblich (Ausschwimmen 2)",
                                             "103 - 50m Rücken weiblich (Finale)"}));
  // A session's chooser counts the swim-offs of the whole meet.
  ASSERT_EQ(wkpickQueryCompetitions(-1, 1, events), 1);
  EXPECT_EQ(wkpickCompetitionText(events.back(), true), "103 - 50m Rücken weiblich (Ausschwimmen 2)");
}

}  // namespace rundenausgaben
