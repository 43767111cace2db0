// Meet documents: the check states of the competition tree, the tree's rows, the start list (heats,
// lanes, double lanes, pauses, marked club, starts without a lane of their own, the not-seeded
// list), the cover pages and the document run, read from the print document's cells.
#include "../db/writers_test.h"
#include "meet/wkmeergexp.h"
#include "meet_fixture.h"
#include "test_wkmeergexp.h"

namespace {

using namespace wkmeergexptest;
using States = std::vector<unsigned>;
constexpr unsigned C = kWkmeergexpChecked, P = kWkmeergexpPartly;

TEST(WkmeergexpSync, SessionsCarryTheirCompetitionsAndFollowThem) {
  const std::vector<int> levels = {0, 1, 1, 1, 0, 1};
  struct Case {
    const char* what;
    States now, remembered, expected;
  } cases[] = {
      {"session unchecked", {0, C, C, C, C, C}, {C, C, C, C, C, C}, {0, 0, 0, 0, C, C}},
      {"one checked again", {0, C, 0, 0, C, C}, {0, 0, 0, 0, C, C}, {P, C, 0, 0, C, C}},
      {"a second one", {P, C, C, 0, C, C}, {P, C, 0, 0, C, C}, {P, C, C, 0, C, C}},
      {"all of them", {P, C, C, C, C, C}, {P, C, C, 0, C, C}, {C, C, C, C, C, C}},
      {"partly session checked", {C, C, 0, 0, C, C}, {P, C, 0, 0, C, C}, {C, C, C, C, C, C}},
      {"last one unchecked", {C, C, C, 0, C, C}, {C, C, C, C, C, C}, {P, C, C, 0, C, C}},
      {"all unchecked one by one", {P, 0, 0, 0, C, C}, {P, C, 0, 0, C, C}, {0, 0, 0, 0, C, C}},
      {"second session alone", {C, C, C, C, C, 0}, {C, C, C, C, C, C}, {C, C, C, C, 0, 0}},
      {"a partly competition follows", {C, C, P, C, C, C}, {C, C, C, C, C, C}, {C, C, C, C, C, C}},
      {"nothing remembered", {0, C, C, C, C, C}, {}, {0, C, C, C, C, C}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wkmeergexpSyncStates(levels, c.now, c.remembered), c.expected) << c.what;
  // Expansion bits are dropped.
  EXPECT_EQ(wkmeergexpSyncStates({0, 1}, {C | 2, C | 8}, {C, C}), (States{C, C}));
}

class WkmeergexpTest : public WritersTest {
 protected:
  // Meet 1 of the host fixture: session 1 in pool 1 (lanes 1-8, 50 m, depth "2,0 m", automatic
  // timing), competition 20 seeded with five heats, competition 21 not seeded; session 2 without
  // pool holds competition 22 (seeded, one start).
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    wk({"UPDATE anlage SET bahnlaenge = 50, tiefe = '2,0 m' WHERE id = 1",
        "UPDATE abschnitt SET zeitmessung = 2, anlage = 1 WHERE id = 1",
        "UPDATE abschnitt SET anlage = -1 WHERE id = 2",
        "UPDATE veranstaltung SET veranstalter = 'SV Nord', ausrichter = 'Stadt Kiel' WHERE id = 1",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, zusatz, distanz, schwimmart, gens, status, pausenach)"
        " VALUES (20, 1, 1, 1, '50m Freistil weiblich', 'Jahrgang 2010', 50, 0, 0, 3, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens, status)"
        " VALUES (21, 1, 2, 2, '100m Brust', 100, 1, 1, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens, status)"
        " VALUES (22, 2, 7, 1, '200m Lagen', 200, 4, 1, 2)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (201, 20, 1, 90000)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (202, 20, 2, 90200)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel) VALUES (203, 20, 3, 90400, 1)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach) VALUES (204, 20, 4, 90400, 2, 1500)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (205, 20, 5, 0)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (221, 22, 1)",
        "INSERT INTO staffel (id, nr, name, verein, gens) VALUES (1, 1, 'TSV Süd I', 2, 2)"});
    // Heat 1 has no starts; heat 2 lanes 3-6.
    start(1, 1, -1, 20, 202, 3, 3112);
    start(2, 2, -1, 20, 202, 4, 3000);
    start(3, 3, -1, 20, 202, 5, 0);
    start(4, -1, 1, 20, 202, 6, 15000);
    start(5, 1, -1, 20, 203, 4, 3100);
    start(6, 2, -1, 20, 204, 4, 3200);
    start(7, 3, -1, 20, 205, 2, 3300);
    // Not seeded: by entry time, the one without time first.
    start(8, 1, -1, 21, -1, -1, 9000);
    start(9, 2, -1, 21, -1, -1, 0);
    start(10, -1, -1, 21, -1, -1, 100);
    start(11, 3, -1, 22, 221, 0, 12000);
  }
  static void start(int id, int sportler, int staffel, int wettkampf, int lauf, int bahn, int meldezeit) {
    auto s = [](int v) { return std::to_string(v); };
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + s(id) +
        ", " + s(sportler) + ", " + s(staffel) + ", " + s(wettkampf) + ", " + s(lauf) + ", " + s(bahn) + ", " +
        s(meldezeit) + ", 0)"});
  }
  struct Doc {
    VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
    ~Doc() { vecviFree(doc); }
  };
  // The start list of one competition as the only section of a document.
  static int startList(Doc& d, std::int64_t competition, const WKMEERGEXP_OPTIONS& o, std::int64_t club = -1) {
    const EXP_HEADER h = wkmeergexpMeetHeader(1, "Meldeergebnis");
    return wkmeergexpExportStartliste(kExpPdf, 1, competition, club, 0, d.doc, h, o);
  }
};

TEST_F(WkmeergexpTest, SeededHeatsWithTheirLanesTimesAndDoubleLanes) {
  WKMEERGEXP_OPTIONS o;
  o.bLaufGesamt = o.bLaufZeit = true;
  Doc d;
  ASSERT_EQ(startList(d, 20, o, 2), 1);
  ASSERT_EQ(d.doc->Sections.size(), 1u);
  const Lines h = header(d.doc, 0);
  EXPECT_TRUE(has(h, "Wettkampf 1")) << testing::PrintToString(h);
  EXPECT_TRUE(has(h, "50m Freistil weiblich"));
  EXPECT_TRUE(has(h, "Jahrgang 2010"));
  EXPECT_TRUE(has(h, "Sommerfest"));
  // Heat 1 has no starts; a start time of 0 prints nothing.
  const Lines expected = {"Lauf 2 von 5|(ca. 09:02 Uhr)",
                          "3|Adler, Bea|2010|SV Nord|0:31,12",
                          "4|Berg, Carl|2010|SV Nord|0:30,00",
                          "5|Cox, Dan|0|TSV Süd",
                          "6|TSV Süd I|TSV Süd|2:30,00",
                          "Lauf 3 von 5|(ca. 09:04 Uhr)",
                          "Start in Doppelbahnbelegung zusammen mit Lauf 4; linke Seite",
                          "4|Adler, Bea|2010|SV Nord|0:31,00",
                          "Lauf 4 von 5|(ca. 09:04 Uhr)",
                          "Start in Doppelbahnbelegung zusammen mit Lauf 3; rechte Seite",
                          "4|Berg, Carl|2010|SV Nord|0:32,00",
                          "Pause (00:15 h)",
                          "Lauf 5 von 5",
                          "2|Cox, Dan|0|TSV Süd|0:33,00"};
  EXPECT_EQ(body(d.doc, 0), expected);
  // The marked club's lines are filled in every cell, the others not.
  const Lines fill = filled(d.doc, 0);
  EXPECT_TRUE(has(fill, "Cox, Dan"));
  EXPECT_TRUE(has(fill, "TSV Süd I"));
  EXPECT_TRUE(has(fill, "6"));
  EXPECT_FALSE(has(fill, "Adler, Bea"));
  EXPECT_EQ(d.doc->iFillColor, 0xFF31CD99);
}

// The reserves of a final, beside its heats, are named under the last heat as "1. Ersatz" and
// "2. Ersatz"; a withdrawn reserve is not.
TEST_F(WkmeergexpTest, AFinalsReservesFollowItsHeats) {
  start(30, 3, -1, 22, -1, -1, 12100);
  start(31, 1, -1, 22, -1, -1, 12200);
  start(32, 2, -1, 22, -1, -1, 12300);
  wk({"UPDATE start SET ersatz = 2 WHERE id = 30", "UPDATE start SET ersatz = 1 WHERE id = 31",
      "UPDATE start SET ersatz = 3, status = -3 WHERE id = 32", "UPDATE wettkampf SET status = 2 WHERE id = 22"});
  Doc d;
  ASSERT_EQ(startList(d, 22, {}), 1);
  const Lines b = body(d.doc, 0);
  ASSERT_GE(b.size(), 3u) << testing::PrintToString(b);
  EXPECT_EQ(Lines(b.end() - 3, b.end()),
            (Lines{"Ersatz", "1. Ersatz: Adler, Bea|2010|SV Nord|2:02,00", "2. Ersatz: Cox, Dan|0|TSV Süd|2:01,00"}))
      << testing::PrintToString(b);
}

TEST_F(WkmeergexpTest, ATeamWithoutNameIsNamedByItsClubAndNumber) {
  wk({"UPDATE staffel SET name = '', nr = 2 WHERE id = 1"});
  Doc d;
  ASSERT_EQ(startList(d, 20, {}), 1);
  EXPECT_TRUE(has(body(d.doc, 0), "6|TSV Süd 2|TSV Süd|2:30,00")) << testing::PrintToString(body(d.doc, 0));
}

// A heat's pause is the pause on top of the competition's pause per heat (seeding writes none, the
// schedule adds both): it is printed whenever there is one, also when it is shorter than that.
TEST_F(WkmeergexpTest, AHeatsOwnPauseIsPrintedBesideThePausePerHeat) {
  struct Case {
    std::int64_t pauselauf, pausenach;
    bool printed;
  };
  for (const Case& c : {Case{0, 1500, true}, Case{2000, 1500, true}, Case{1500, 1500, true}, Case{1500, 0, false}}) {
    wk({"UPDATE wettkampf SET pauselauf = " + std::to_string(c.pauselauf) + " WHERE id = 20",
        "UPDATE lauf SET pausenach = " + std::to_string(c.pausenach) + " WHERE id = 204"});
    Doc d;
    ASSERT_EQ(startList(d, 20, {}), 1);
    EXPECT_EQ(has(body(d.doc, 0), "Pause (00:15 h)"), c.printed) << c.pauselauf << "/" << c.pausenach;
  }
}

TEST_F(WkmeergexpTest, EmptyLanesOptionsOffAndStartsWithoutALaneOfTheirOwn) {
  // A second start on lane 4 and one outside the pool (lane 9) in heat 2.
  start(12, 4, -1, 20, 202, 4, 2900);
  start(13, 4, -1, 20, 202, 9, 2800);
  wk({"UPDATE wettkampf SET pausenach = 3000, pausetext = '' WHERE id = 20"});
  WKMEERGEXP_OPTIONS o;
  o.bBahnLeer = true;
  Doc d;
  ASSERT_EQ(startList(d, 20, o), 1);
  const Lines rows = body(d.doc, 0);
  const Lines heat2(rows.begin(), rows.begin() + 11);
  EXPECT_EQ(heat2, (Lines{"Lauf 2", "1", "2", "3|Adler, Bea|2010|SV Nord|0:31,12", "4|Berg, Carl|2010|SV Nord|0:30,00",
                          "5|Cox, Dan|0|TSV Süd", "6|TSV Süd I|TSV Süd|2:30,00", "7", "8",
                          "4|Dorn, Eva|2009|0:29,00", "9|Dorn, Eva|2009|0:28,00"}));
  // The competition's pause closes the list; no club is filled.
  EXPECT_EQ(rows.back(), "Pause (00:30 h)");
  EXPECT_TRUE(filled(d.doc, 0).empty());
}

TEST_F(WkmeergexpTest, NotSeededListsEntriesByTime) {
  // Status 1 lacks the seeded bit.
  Doc d;
  ASSERT_EQ(startList(d, 21, {}, 1), 1);
  EXPECT_EQ(body(d.doc, 0), (Lines{"Startliste", "1|Berg, Carl|2010|SV Nord", "2|Adler, Bea|2010|SV Nord|1:30,00"}));
  EXPECT_EQ(filled(d.doc, 0).size(), 9u);  // every cell with a text
}

TEST_F(WkmeergexpTest, SessionWithoutPoolKeepsTheHeadingAndEveryStart) {
  Doc d;
  ASSERT_EQ(startList(d, 22, {}), 1);
  EXPECT_TRUE(has(header(d.doc, 0), "Wettkampf 7"));
  EXPECT_TRUE(has(header(d.doc, 0), "200m Lagen"));
  EXPECT_EQ(body(d.doc, 0), (Lines{"Lauf 1", "0|Cox, Dan|0|TSV Süd|2:00,00"}));
}

TEST_F(WkmeergexpTest, FailedQueryLeavesTheDocument) {
  wk({"DROP TABLE lauf"});
  Doc d;
  EXPECT_EQ(startList(d, 20, {}), 0);
  EXPECT_TRUE(d.doc->Sections.empty());
  // Another kind builds nothing.
  Doc e;
  const EXP_HEADER h;
  EXPECT_EQ(wkmeergexpExportStartliste(kExpCsv, 1, 21, -1, 0, e.doc, h, {}), 1);
  EXPECT_TRUE(e.doc->Sections.empty());
}

TEST_F(WkmeergexpTest, CoverTemplates) {
  VECVI_DOCUMENT* doc = nullptr;
  ASSERT_EQ(wkmeergexpExportDeckblatt(kExpPdf, kWkmeergexpCoverShort, 1, -1, 0, doc), 1);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(body(doc, 0), (Lines{"M E L D E E R G E B N I S", "Sommerfest",
                                 "vom 01.08.2024 bis zum 02.08.2024, Hallenbad, Kiel", "Veranstalter: SV Nord",
                                 "Ausrichter: Stadt Kiel",
                                 "Wettkampfanlage: 8-x-50-m-Bahn, Wassertiefe: 2,0 m, Automatische Zeitnahme"}));
  EXPECT_TRUE(header(doc, 0).empty());
  // The page template of session 2, which has no pool.
  ASSERT_EQ(wkmeergexpExportDeckblatt(kExpPdf, kWkmeergexpCoverPage, 1, 2, 0, doc), 1);
  EXPECT_EQ(body(doc, 1), (Lines{"M E L D E E R G E B N I S", "Sommerfest", "2. Abschnitt, 02.08.2024",
                                 "Veranstalter: SV Nord", "Ausrichter: Stadt Kiel", "Wettkampfanlage: -x--m-Bahn"}));
  vecviFree(doc);
  // A failed session query builds nothing.
  wk({"DROP TABLE abschnitt"});
  doc = nullptr;
  EXPECT_EQ(wkmeergexpExportDeckblatt(kExpPdf, kWkmeergexpCoverShort, 1, 2, 0, doc), 0);
  EXPECT_EQ(doc, nullptr);
}

// A pool that bears its town's name (made from a file without venue) is named once in the heads.
TEST_F(WkmeergexpTest, APoolNamedAfterItsTownIsNamedOnce) {
  wk({"UPDATE anlage SET name = 'Kiel' WHERE id = 1"});
  const EXP_HEADER h = wkmeergexpMeetHeader(1, "Meldeergebnis");
  ASSERT_FALSE(h.mLines.empty());
  EXPECT_EQ(h.mLines[0].zText, "vom 01.08.2024 bis zum 02.08.2024, Kiel");
  VECVI_DOCUMENT* doc = nullptr;
  ASSERT_EQ(wkmeergexpExportDeckblatt(kExpPdf, kWkmeergexpCoverShort, 1, 1, 0, doc), 1);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(body(doc, 0)[2], "1. Abschnitt, 01.08.2024, Kiel");
  vecviFree(doc);
}

TEST_F(WkmeergexpTest, TreeRowsAndTheRun) {
  std::vector<WKMEERGEXP_TREE_ROW> rows;
  ASSERT_EQ(wkmeergexpQueryTree(1, rows), 1);
  Lines texts;
  for (const WKMEERGEXP_TREE_ROW& r : rows) texts.push_back(std::to_string(r.iLevel) + ":" + r.zText);
  EXPECT_EQ(texts, (Lines{"0:Abschnitt 1 - 01.08.2024", "1:WK 1 - 50m Freistil weiblich", "1:WK 2 - 100m Brust",
                          "0:Abschnitt 2 - 02.08.2024", "1:WK 7 - 200m Lagen"}));

  WKMEERGEXP_RUN run;
  run.iMeet = 1;
  EXPECT_FALSE(wkmeergexpRunHasContent(run));
  // Sessions alone without documents of their own give nothing.
  run.Tree = {{0, 1, P}, {1, 20, 0}, {1, 21, 0}, {0, 2, 0}, {1, 22, 0}};
  EXPECT_FALSE(wkmeergexpRunHasContent(run));
  run.iDeckAbs1 = kWkmeergexpCoverShort;
  EXPECT_TRUE(wkmeergexpRunHasContent(run));
  run.iDeckAbs1 = kWkmeergexpCoverNone;
  run.Tree[4].iState = C;
  EXPECT_TRUE(wkmeergexpRunHasContent(run));

  // The meet cover, then session 1 (partly checked) with its cover and only its checked list, and
  // the list of session 2, whose session item is unchecked and brings no cover.
  run.iDeckGesamt1 = kWkmeergexpCoverShort;
  run.iDeckAbs1 = kWkmeergexpCoverPage;
  run.Tree = {{0, 1, P}, {1, 20, 0}, {1, 21, C}, {0, 2, 0}, {1, 22, C}};
  run.iFirstPage = 3;
  VECVI_DOCUMENT* doc = wkmeergexpBuildRun(kExpPdf, run, {});
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->Sections.size(), 4u);
  EXPECT_EQ(body(doc, 0)[2], "vom 01.08.2024 bis zum 02.08.2024, Hallenbad, Kiel");
  EXPECT_EQ(body(doc, 1)[2], "1. Abschnitt, 01.08.2024, Hallenbad, Kiel");
  EXPECT_EQ(body(doc, 2).front(), "Startliste");
  EXPECT_TRUE(has(header(doc, 2), "Wettkampf 2"));
  EXPECT_TRUE(has(header(doc, 3), "Wettkampf 7"));
  EXPECT_EQ(doc->Sections[0]->iNbStart, 3);
  EXPECT_EQ(doc->Sections[2]->iNbStart, 0);
  vecviFree(doc);
  EXPECT_EQ(wkmeergexpBuildRun(kExpCsv, run, {}), nullptr);
}

}  // namespace
