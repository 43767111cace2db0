// Meet documents built alone: entry counts (columns by the number of sessions, the counting rules,
// totals), order of events, free lanes (each heat in its own pool, a meet without pool), schedule,
// entry list, lane allocation and coach entry list, read from the print document's cells.
#include "../db/writers_test.h"
#include "meet/wkmeergexp.h"
#include "meet/wkmeldbest.h"
#include "meet/wkmeldedit.h"
#include "meet_fixture.h"
#include "test_wkmeergexp.h"

namespace {

using namespace wkmeergexptest;

class WkmeergexpDocsTest : public WritersTest {
 protected:
  // Meet 1 of the host fixture, sessions 1 and 2 in pool 1 (lanes 1-8): competitions 30 (50m
  // Freistil, session 1, two rankings), 31 (relay 4x50m, session 1), 32 (100m Brust Vorlauf,
  // session 2, no heats). Bea swims 30 and 32, Carl's only start (30) is withdrawn, Dan has none,
  // Gina of TSV Süd neither; TSV Süd's relay swims 31.
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (5, 'Frei', 'Gina', 0, 20110101, 0, 2)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, beginn, ende)"
        " VALUES (30, 1, 1, 1, '50m Freistil', 1, 50, 0, 0, 0, 100000, 94500)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, beginn, ende)"
        " VALUES (31, 1, 2, 2, '4x50m Lagen', 4, 50, 4, 2, 0, 0, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art)"
        " VALUES (32, 2, 3, 1, '100m Brust', 1, 100, 1, 1, 1)",
        "INSERT INTO standardwertung (id, wettkampf, sortpos, name) VALUES (1, 30, 2, 'offen')",
        "INSERT INTO standardwertung (id, wettkampf, sortpos, name) VALUES (2, 30, 1, 'Jahrgang 2010')",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (301, 30, 1, 100000)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (311, 31, 1, 101500)",
        "INSERT INTO staffel (id, nr, name, verein, gens) VALUES (1, 1, 'TSV Süd I', 2, 2)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (1, 1, -1, 30, 301, 3, 3112, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (2, 2, -1, 30, 301, 6, 3000, -3)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (3, 1, -1, 32, -1, -1, 0, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
        " VALUES (4, -1, 1, 31, 311, 4, 15000, 0)"});
  }
  struct Doc {
    VECVI_DOCUMENT* doc = nullptr;
    ~Doc() { vecviFree(doc); }
  };
  static double unitOf(VECVI_DOCUMENT* doc) { return vecviGetPageWidth(doc, 1, 1) / 100; }
  static void addSession(int id, int nr) {
    wk({"INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (" + std::to_string(id) + ", 1, " +
        std::to_string(nr) + ", 20240803, 1)"});
  }
};

TEST_F(WkmeergexpDocsTest, EntryCountsOfTwoSessionsWithTotals) {
  Doc d;
  ASSERT_EQ(wkmeergexpExportMeldungsanzahl(kExpPdf, 1, -1, 0, d.doc, nullptr, 1, {}), 1);
  ASSERT_NE(d.doc, nullptr);
  ASSERT_EQ(d.doc->Sections.size(), 1u);
  const Lines h = header(d.doc, 0);
  EXPECT_TRUE(has(h, "#|Verein|Abschnitt 1")) << testing::PrintToString(h);
  EXPECT_TRUE(has(h, "M|W|E|S|Abschnitt 2"));
  EXPECT_TRUE(has(h, "M|W|E|S|Gesamt"));
  // Nation first (the database compares it without case). M W E S per session, then the total
  // column. Carl's withdrawn start counts him, not his start; Dan and Gina count only in the total
  // column.
  EXPECT_EQ(body(d.doc, 0), (Lines{"1|TSV Süd|aut|0|0|0|0|0|1|0|0|0|0|1|1|0|1",
                                   "2|SV Nord|GER|6|1234|1|1|1|0|0|1|1|0|1|1|2|0", "Gesamt|1|1|1|1|0|1|1|0|2|2|2|1"}));
  // Two sessions fill the width: 4 (a number of three digits) + 51 + 3 x 15.
  const double u = unitOf(d.doc);
  EXPECT_NEAR(cellOf(d.doc, "#")->dW, 4 * u, 0.01);
  EXPECT_NEAR(cellOf(d.doc, "Verein")->dW, 51 * u, 0.01);
  EXPECT_NEAR(cellOf(d.doc, "SV Nord")->dW, 39 * u, 0.01);
  // The page header was cleared for the next document of a run.
  EXPECT_TRUE(d.doc->Header.Area.Elements.empty());
}

TEST_F(WkmeergexpDocsTest, EntryCountsColumnsFollowTheSessions) {
  struct Case {
    const char* what;
    std::int64_t meet, session;
    int extraSessions;
    double width;
    Lines heads;
    bool gesamt;
  } cases[] = {
      {"one session", 2, -1, 0, 66, {"Abschnitt 1"}, false},
      {"three sessions", 1, -1, 1, 36, {"Abschnitt 1", "Abschnitt 3"}, true},
      {"four sessions", 1, -1, 2, 81, {}, true},
      {"a single session by its position", 1, 2, 0, 81, {"Abschnitt 2"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.extraSessions >= 1) addSession(7, 3);
    if (c.extraSessions >= 2) addSession(8, 4);
    Doc d;
    ASSERT_EQ(wkmeergexpExportMeldungsanzahl(kExpPdf, c.meet, c.session, 0, d.doc, nullptr, 1, {}), 1);
    EXPECT_NEAR(cellOf(d.doc, "Verein")->dW, c.width * unitOf(d.doc), 0.01);
    for (const std::string& head : c.heads) EXPECT_NE(cellOf(d.doc, head), nullptr) << head;
    bool gesamtHead = false;
    for (const VECVI_ELEMENT& e : d.doc->Sections[0]->Header.Area.Elements) gesamtHead |= e.zTextRaw == "Gesamt";
    EXPECT_EQ(gesamtHead, c.gesamt);
    wk({"DELETE FROM abschnitt WHERE id IN (7, 8)"});
  }
}

TEST_F(WkmeergexpDocsTest, EntryCountsSortOrdersAndFailure) {
  WKMEERGEXP_OPTIONS o;
  o.iAnzahlSort = 3;  // by name
  Doc d;
  ASSERT_EQ(wkmeergexpExportMeldungsanzahl(kExpPdf, 1, 2, 0, d.doc, nullptr, 1, o), 1);
  EXPECT_EQ(body(d.doc, 0).front().substr(0, 9), "1|SV Nord");
  o.iAnzahlSort = 4;  // running number
  wk({"UPDATE verein SET id = 9 WHERE id = 1", "UPDATE sportler SET verein = 9 WHERE verein = 1"});
  Doc e;
  ASSERT_EQ(wkmeergexpExportMeldungsanzahl(kExpPdf, 1, 2, 0, e.doc, nullptr, 1, o), 1);
  EXPECT_EQ(body(e.doc, 0)[1].substr(0, 9), "2|SV Nord");
  wk({"DROP TABLE staffel"});
  Doc f;
  EXPECT_EQ(wkmeergexpExportMeldungsanzahl(kExpPdf, 1, -1, 0, f.doc, nullptr, 1, {}), 0);
  EXPECT_EQ(f.doc, nullptr);
}

TEST_F(WkmeergexpDocsTest, OrderOfEventsWithHeatsTimesAndRankings) {
  WKMEERGEXP_OPTIONS o;
  o.bWkfolgeLaeufe = o.bWkfolgeZeiten = o.bWkfolgeWertung = true;
  Doc d;
  ASSERT_EQ(wkmeergexpExportWettkampffolge(kExpPdf, 1, -1, 0, d.doc, nullptr, 1, o), 1);
  EXPECT_TRUE(has(header(d.doc, 0), "Abs.|Nr.|Name|Läufe|Beginn|Ende|Dauer"));
  // Times of 0 are not set; an event without heats shows 0.
  EXPECT_EQ(body(d.doc, 0), (Lines{"1|1|50m Freistil|1|10:00|09:45|00:15", "Jahrgang 2010", "offen",
                                   "1|2|4x50m Lagen|1", "2|3|100m Brust (Vorlauf)|0"}));
  EXPECT_EQ(styleOf(d.doc, "offen"), VECVI_FONT_ITALIC);
  EXPECT_EQ(styleOf(d.doc, "50m Freistil"), VECVI_FONT_REGULAR);
  // A third session alone keeps its position.
  addSession(7, 3);
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens)"
      " VALUES (33, 7, 4, 1, '200m Rücken', 1, 200, 2, 0)"});
  Doc e;
  ASSERT_EQ(wkmeergexpExportWettkampffolge(kExpPdf, 1, 7, 0, e.doc, nullptr, 1, {}), 1);
  EXPECT_EQ(body(e.doc, 0), (Lines{"3|4|200m Rücken"}));
  EXPECT_TRUE(has(header(e.doc, 0), "Abs.|Nr.|Name"));
}

TEST_F(WkmeergexpDocsTest, FreeLanesAtTheEdgesOfEachHeatsOwnPool) {
  // Heat 301 uses lanes 3 and 6 of 1-8; a relay heat uses 1, 2 and 4 of a pool 1-4.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (5, 3, -1, 30, 301, 4, 0, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (302, 30, 2)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (6, 3, -1, 30, 302, 8, 0, 0)"});
  Doc d;
  ASSERT_EQ(wkmeergexpExportFreieBahnen(kExpPdf, 1, -1, 0, d.doc), 1);
  EXPECT_TRUE(has(header(d.doc, 0), "WK|Name|Lauf|Bahn"));
  EXPECT_EQ(body(d.doc, 0), (Lines{"1|50m Freistil|1|1", "1|2", "1|7", "1|8", "2|1", "2|2", "2|3", "2|4", "2|5", "2|6",
                                   "2|7", "2|4x50m Lagen|1|1", "1|2", "1|3", "1|5", "1|6", "1|7", "1|8"}));
  // Session 2 in a pool of lanes 0-9, session 1 in a pool of lanes 1-4: each heat its own.
  wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (2, 'Freibad', 0, 9)",
      "INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (3, 'Lehrbecken', 1, 4)",
      "UPDATE abschnitt SET anlage = 3 WHERE id = 1", "UPDATE abschnitt SET anlage = 2 WHERE id = 2",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (321, 32, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (7, 2, -1, 32, 321, 1, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (8, 3, -1, 32, 321, 8, 0, 0)",
      "UPDATE start SET bahn = 2 WHERE id = 4",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (9, -1, 1, 31, 311, 1, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (10, -1, 1, 31, 311, 4, 0, 0)"});
  Doc e;
  ASSERT_EQ(wkmeergexpExportFreieBahnen(kExpPdf, 1, -1, 0, e.doc), 1);
  // Heat 1 of event 1 fills 3-6 of 1-4 (lanes 1, 2 free), heat 2 holds lane 8 beyond the pool (the
  // pool's lanes 1-4 are free, none beyond it), the relay heat uses 1, 2 and 4 (lane 3 inside: not
  // listed), event 3 uses 1 and 8 of 0-9.
  EXPECT_EQ(body(e.doc, 0), (Lines{"1|50m Freistil|1|1", "1|2", "2|1", "2|2", "2|3", "2|4",
                                   "3|100m Brust (Vorlauf)|1|0", "1|9"}));
  // A meet without any pool: no statement fails, no lines.
  Doc f;
  ASSERT_EQ(wkmeergexpExportFreieBahnen(kExpPdf, 2, -1, 0, f.doc), 1);
  EXPECT_TRUE(body(f.doc, 0).empty());
}

// Free lanes are lanes of the pool: starts left on lanes beyond a pool that shrank after seeding
// free no lane the pool does not have.
TEST_F(WkmeergexpDocsTest, FreeLanesAreLanesOfThePool) {
  wk({"UPDATE anlage SET erstebahn = 2, letztebahn = 5 WHERE id = 1", "DELETE FROM start WHERE id = 4"});
  struct Case {
    int low, high;  // the lanes of the heat's two starts
    Lines lines;    // of the pool's lanes 2 to 5
  };
  const Case cases[] = {
      {3, 4, {"1|50m Freistil|1|2", "1|5"}},
      {4, 9, {"1|50m Freistil|1|2", "1|3"}},
      {0, 3, {"1|50m Freistil|1|4", "1|5"}},
      {7, 8, {"1|50m Freistil|1|2", "1|3", "1|4", "1|5"}},
      {0, 0, {"1|50m Freistil|1|2", "1|3", "1|4", "1|5"}},
      {0, 9, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + "-" + std::to_string(c.high));
    wk({"UPDATE start SET bahn = " + std::to_string(c.low) + " WHERE id = 1",
        "UPDATE start SET bahn = " + std::to_string(c.high) + " WHERE id = 2"});
    Doc d;
    ASSERT_EQ(wkmeergexpExportFreieBahnen(kExpPdf, 1, -1, 0, d.doc), 1);
    EXPECT_EQ(body(d.doc, 0), c.lines);
  }
}

TEST_F(WkmeergexpDocsTest, ScheduleOfOneSession) {
  wk({"INSERT INTO veranstaltung (id, name) VALUES (4, 'Sommer')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, einlass, einschwimmen, karisitzung, techsitzung,"
      " mannsitzung, beginn, ende, relativ) VALUES (9, 4, 1, 20240601, 83000, -1, 93000, 0, -1, 100000, 120000, '')",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens, beginn, ende, pausenach,"
      " pausetext, pauselauf) VALUES (40, 9, 1, 1, '50m Freistil', 50, 0, 0, 100000, 94500, 1000, '', 200)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit, pausenach, pausetext) VALUES (401, 40, 1, 100000, 0, '')",
      "INSERT INTO lauf (id, wettkampf, nr, zeit, pausenach, pausetext) VALUES (402, 40, 2, 100300, 500, 'Siegerehrung')"});
  WKMEERGEXP_OPTIONS o;
  o.bZtplanLaeufe = o.bZtplanPausen = true;
  Doc d;
  ASSERT_EQ(wkmeergexpExportZeitplan(kExpPdf, 4, -1, 0, d.doc, nullptr, 1, o), 1);
  EXPECT_TRUE(has(header(d.doc, 0), "Zeitplan"));
  EXPECT_EQ(body(d.doc, 0),
            (Lines{"Abschnitt 1: Sonnabend, 01.06.2024", "Einlass:|08:30|Kampfrichtersitzung:|09:30", "Beginn:|10:00",
                   "Nr.|Name|Beginn|Ende|Dauer", "1|50m Freistil|10:00|09:45|15:00", "Lauf 1|10:00", "Lauf 2|10:03",
                   "Siegerehrung|00:05", "Pause|00:10", "Abschnittsende|12:00"}));
  EXPECT_EQ(cellOf(d.doc, "technische Sitzung:"), nullptr);
  EXPECT_EQ(cellOf(d.doc, "Mannschaftsleitersitzung:"), nullptr);
  EXPECT_EQ(styleOf(d.doc, "Siegerehrung"), VECVI_FONT_ITALIC);
  // A heat's time stands under the start times, a pause under the durations.
  const std::pair<const char*, const char*> columns[] = {{"10:03", "Beginn"}, {"00:05", "Dauer"}, {"00:10", "Dauer"}};
  for (const auto& [text, head] : columns)
    EXPECT_NEAR(cellOf(d.doc, text)->BlockPos.dX, cellOf(d.doc, head)->BlockPos.dX, 0.01) << text;
  // Without the options only the events.
  Doc e;
  ASSERT_EQ(wkmeergexpExportZeitplan(kExpPdf, 4, 9, 0, e.doc, nullptr, 1, {}), 1);
  EXPECT_EQ(body(e.doc, 0).size(), 6u);
}

TEST_F(WkmeergexpDocsTest, EntryListByAthleteAndByEvent) {
  wk({"UPDATE sportler SET dsvid = 1234 WHERE id = 1"});
  Doc d;
  ASSERT_EQ(wkmeergexpExportMeldeliste(kExpPdf, 1, 1, -1, 0, d.doc, {}), 1);
  // Women first, the youngest first; the first start stands on the DSV line. Heats name their round.
  EXPECT_EQ(body(d.doc, 0), (Lines{"1|Adler, Bea (W, 2010)", "DSV-ID: 001234|WK 1|50m Freistil|0:31,12",
                                   "WK 3|100m Brust (Vorlauf)", "2|Berg, Carl (M, 2010)",
                                   "keine DSV-ID vorhanden|WK 1|50m Freistil|abgemeldet  0:30,00"}));
  EXPECT_TRUE(has(header(d.doc, 0), "Verein:|SV Nord"));
  // The smallest id, six digits, seven digits, and one below the smallest.
  const std::pair<const char*, const char*> ids[] = {
      {"1", "DSV-ID: 000001"}, {"123456", "DSV-ID: 123456"}, {"1234567", "DSV-ID: 1234567"}, {"-1", "keine DSV-ID vorhanden"}};
  for (const auto& [dsvid, line] : ids) {
    wk({std::string("UPDATE sportler SET dsvid = ") + dsvid + " WHERE id = 1"});
    Doc id;
    ASSERT_EQ(wkmeergexpExportMeldeliste(kExpPdf, 1, 1, -1, 0, id.doc, {}), 1);
    EXPECT_EQ(body(id.doc, 0).at(1), std::string(line) + "|WK 1|50m Freistil|0:31,12") << dsvid;
  }
  WKMEERGEXP_OPTIONS o;
  o.iMlSort = 1;
  Doc e;
  ASSERT_EQ(wkmeergexpExportMeldeliste(kExpPdf, 1, 2, 1, 0, e.doc, o), 1);
  EXPECT_EQ(body(e.doc, 0), (Lines{"WK 2 - 4x50m Lagen", "TSV Süd I (X)|2:30,00"}));
  EXPECT_TRUE(has(header(e.doc, 0), "Abschnitt:|1 - 01.08.2024"));
  // The entry time's cell starts beyond the right margin and is drawn there all the same.
  const VECVI_ELEMENT* time = cellOf(e.doc, "2:30,00");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->iHAlign, VECVI_ALIGN_RIGHT);
}

// Relay teams and athletes both count their ids from 0: a team never takes an athlete's group.
TEST_F(WkmeergexpDocsTest, ListsByAthleteKeepATeamApartFromTheAthleteOfItsId) {
  wk({"INSERT INTO staffel (id, nr, name, verein, gens) VALUES (5, 2, 'TSV Süd II', 2, 2)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (6, -1, 5, 31, 311, 5, 16000, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status)"
      " VALUES (7, 5, -1, 30, 301, 4, 3300, 0)"});
  Doc d;
  ASSERT_EQ(wkmeergexpExportMeldeliste(kExpPdf, 1, 2, -1, 0, d.doc, {}), 1);
  EXPECT_TRUE(has(body(d.doc, 0), "3|Frei, Gina (W, 2011)")) << testing::PrintToString(body(d.doc, 0));
  Doc e;
  ASSERT_EQ(wkmeergexpExportBahnverteilung(kExpPdf, 1, 2, -1, 0, e.doc, {}), 1);
  EXPECT_TRUE(has(body(e.doc, 0), "Frei, Gina (W, 2011)|1|50m Freistil|0:33,00|1|4"))
      << testing::PrintToString(body(e.doc, 0));
}

// A team the file gave no name shows its club and team number, as in the start list; a withdrawn
// start stays listed and says that it is withdrawn. The coach list names the team the same way.
TEST_F(WkmeergexpDocsTest, ListsNameAnUnnamedTeamAndMarkAWithdrawnStart) {
  wk({"UPDATE staffel SET name = '', nr = 3 WHERE id = 1", "UPDATE start SET status = -3, lauf = -1, bahn = -1 WHERE id = 4"});
  WKMEERGEXP_OPTIONS o;
  Doc d;
  ASSERT_EQ(wkmeergexpExportMeldeliste(kExpPdf, 1, 2, -1, 0, d.doc, o), 1);
  EXPECT_TRUE(has(body(d.doc, 0), "1|TSV Süd 3 (X)")) << testing::PrintToString(body(d.doc, 0));
  EXPECT_TRUE(has(body(d.doc, 0), "keine DSV-ID vorhanden|WK 2|4x50m Lagen|abgemeldet  2:30,00"))
      << testing::PrintToString(body(d.doc, 0));
  o.iBahnvSort = 1;
  Doc e;
  ASSERT_EQ(wkmeergexpExportBahnverteilung(kExpPdf, 1, 2, -1, 0, e.doc, o), 1);
  EXPECT_EQ(body(e.doc, 0), (Lines{"TSV Süd 3 (X)|2|4x50m Lagen|2:30,00|abgemeldet"}));
  Doc f;
  ASSERT_EQ(wkmeergexpExportTrainermeldeliste(kExpPdf, 1, 2, -1, 0, f.doc), 1);
  EXPECT_NE(cellOf(f.doc, "TSV Süd 3"), nullptr);
}

TEST_F(WkmeergexpDocsTest, LaneAllocationWithRoundsAndStartTimes) {
  WKMEERGEXP_OPTIONS o;
  o.bBahnvLaufzeit = true;
  Doc d;
  ASSERT_EQ(wkmeergexpExportBahnverteilung(kExpPdf, 1, 1, -1, 0, d.doc, o), 1);
  EXPECT_TRUE(has(header(d.doc, 0), "Verein:|SV Nord"));
  // Seven columns; the name stands on the athlete's first row only. Carl's start is withdrawn.
  const double u = unitOf(d.doc);
  EXPECT_NEAR(cellOf(d.doc, "Name")->dW, 27 * u, 0.01);
  EXPECT_NE(cellOf(d.doc, "Zeit"), nullptr);
  EXPECT_EQ(body(d.doc, 0), (Lines{"Adler, Bea (W, 2010)|1|50m Freistil|0:31,12|1|3|ca. 10:00 Uhr",
                                   "3|100m Brust (Vorlauf)|0|-1", "Berg, Carl (M, 2010)|1|50m Freistil|0:30,00|abgemeldet"}));
  // A heat round names its round with the event, as every output does; without start times six columns.
  wk({"UPDATE wettkampf SET art = 1 WHERE id = 30"});
  Doc e;
  o.bBahnvLaufzeit = false;
  o.iBahnvSort = 1;
  ASSERT_EQ(wkmeergexpExportBahnverteilung(kExpPdf, 1, 1, -1, 0, e.doc, o), 1);
  EXPECT_NEAR(cellOf(e.doc, "Name")->dW, 41 * unitOf(e.doc), 0.01);
  EXPECT_EQ(cellOf(e.doc, "Zeit"), nullptr);
  EXPECT_EQ(body(e.doc, 0)[0], "Adler, Bea (W, 2010)|1|50m Freistil (Vorlauf)|0:31,12|1|3");
  EXPECT_EQ(body(e.doc, 0)[1], "Berg, Carl (M, 2010)|0:30,00|abgemeldet");
}

TEST_F(WkmeergexpDocsTest, CoachListWithBoxRows) {
  wk({"UPDATE wettkampf SET distanz = 100 WHERE id = 31", "UPDATE wettkampf SET distanz = 400 WHERE id = 30",
      "UPDATE wettkampf SET distanz = 800 WHERE id = 32",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (5, 3, -1, 30, 301, 2, 0, 0)"});
  Doc d;
  ASSERT_EQ(wkmeergexpExportTrainermeldeliste(kExpPdf, 1, 2, -1, 0, d.doc), 1);
  ASSERT_NE(d.doc, nullptr);
  // 7 mm margins: boxes of 18 mm on A4.
  EXPECT_NEAR(vecviGetPageWidth(d.doc, 1, 1), 196, 0.01);
  const VECVI_ELEMENT* team = cellOf(d.doc, "TSV Süd I");
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(styleOf(d.doc, "TSV Süd I"), VECVI_FONT_BOLD);
  const VECVI_ELEMENT* box = cellOf(d.doc, "___:___,___");
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->dW, 18, 0.01);
  EXPECT_EQ(box->iBorder, VECVI_BORDER_LEFT);
  const std::string boxes = "___:___,___|___:___,___|___:___,___|___:___,___|___:___,___";
  // Dan's 400 m: two box rows; the relay: one box row and a blank bordered row.
  EXPECT_EQ(body(d.doc, 0), (Lines{"Abschnitt 1", "1|400 F m|Cox, Dan|0|0:00,00|1 / 2|" + boxes + "|ca. 10:00 Uhr",
                                   boxes, "2|4x100 L x|TSV Süd I|2:30,00|1 / 4|" + boxes + "|ca. 10:15 Uhr"}));
  int blank = 0;
  for (const VECVI_AREA& b : d.doc->Sections[0]->Blocks)
    for (const VECVI_ELEMENT& e : b.Elements) blank += e.iType == VECVI_TEXT_CELL && e.zTextRaw.empty() && e.iBorder == VECVI_BORDER_LEFT;
  EXPECT_EQ(blank, 5);
  // Bea's 800 m: three box rows.
  Doc e;
  ASSERT_EQ(wkmeergexpExportTrainermeldeliste(kExpPdf, 1, 1, 2, 0, e.doc), 1);
  EXPECT_EQ(body(e.doc, 0), (Lines{"Abschnitt 2", "3|800 B w|Adler, Bea|2010|0:00,00|0 / -1|" + boxes, boxes, boxes}));

  // On both sides of each bound: box rows of Dan's start and of the relay's (each with a blank row).
  struct Size {
    int danDistance, relaySwimmers, danRows, relayRows;
  } sizes[] = {{399, 7, 1, 1}, {799, 8, 2, 2}, {800, 10, 3, 2}, {100, 11, 1, 3}};
  for (const Size& c : sizes) {
    wk({"UPDATE wettkampf SET distanz = " + std::to_string(c.danDistance) + " WHERE id = 30",
        "UPDATE wettkampf SET anz = " + std::to_string(c.relaySwimmers) + " WHERE id = 31"});
    Doc f;
    ASSERT_EQ(wkmeergexpExportTrainermeldeliste(kExpPdf, 1, 2, -1, 0, f.doc), 1);
    int boxCells = 0, blankCells = 0;
    for (const VECVI_AREA& b : f.doc->Sections[0]->Blocks)
      for (const VECVI_ELEMENT& x : b.Elements) {
        boxCells += x.iType == VECVI_TEXT_CELL && x.zTextRaw == "___:___,___";
        blankCells += x.iType == VECVI_TEXT_CELL && x.zTextRaw.empty() && x.iBorder == VECVI_BORDER_LEFT;
      }
    EXPECT_EQ(boxCells, 5 * (c.danRows + c.relayRows)) << c.danDistance << " m, " << c.relaySwimmers << " swimmers";
    EXPECT_EQ(blankCells, 5 * c.relayRows) << c.relaySwimmers << " swimmers";
  }
}

// A final's reserves wait beside its heats for a finalist who withdraws: they are no entries. The
// entry counts, the entry lists, the confirmations' counts and fees and the club's totals come out
// as they do without them; the final's swimmer in a lane counts.
TEST_F(WkmeergexpDocsTest, AFinalsReservesAreNoEntries) {
  // Final of 100m Brust (session 2, fee 4,50): Carl in lane 4; Dan (TSV Süd, no other start) and
  // Gina (TSV Süd, none either) as its reserves, a relay team as a reserve of the relay's final.
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, meldegeld, status)"
      " VALUES (33, 2, 3, 2, '100m Brust', 1, 100, 1, 1, 5, 450, 2)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, meldegeld, status)"
      " VALUES (34, 2, 2, 3, '4x50m Lagen', 4, 50, 4, 2, 5, 800, 2)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (331, 33, 1)",
      "INSERT INTO staffel (id, nr, name, verein, gens) VALUES (2, 2, 'TSV Süd II', 2, 2)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status, ersatz)"
      " VALUES (10, 2, -1, 33, 331, 4, 7000, 0, 0), (11, 3, -1, 33, -1, -1, 7100, 0, 1),"
      " (12, 5, -1, 33, -1, -1, 7200, 0, 2), (13, -1, 2, 34, -1, -1, 16000, 0, 1)"});
  auto take = [] {
    Lines out;
    Doc counts;
    EXPECT_EQ(wkmeergexpExportMeldungsanzahl(kExpPdf, 1, -1, 0, counts.doc, nullptr, 1, {}), 1);
    for (const std::string& l : body(counts.doc, 0)) out.push_back("Anzahl " + l);
    for (std::int64_t sort : {0, 1})
      for (std::int64_t club : {1, 2}) {
        WKMEERGEXP_OPTIONS o;
        o.iMlSort = sort;
        Doc list;
        EXPECT_EQ(wkmeergexpExportMeldeliste(kExpPdf, 1, club, -1, 0, list.doc, o), 1);
        for (const std::string& l : body(list.doc, 0)) out.push_back("Liste " + l);
      }
    std::vector<WKMELDBEST_CLUB> clubs;
    EXPECT_EQ(wkmeldbestQueryClubs(1, clubs), 1);
    for (const WKMELDBEST_CLUB& c : clubs) {
      out.push_back("Bestätigung " + c.zName + "|" + std::to_string(c.iEinzel) + "|" + std::to_string(c.iStaffel));
      std::vector<CONFIRMATION_PARTICIPANT> participants;
      EXPECT_EQ(wkmeldbestCollect(c.iId, true, participants), 1);
      for (const CONFIRMATION_PARTICIPANT& p : participants)
        for (const CONFIRMATION_ENTRY& e : p.Entries)
          out.push_back("Bestätigung " + p.zName + "|" + std::to_string(e.iNr) + "|" + std::to_string(e.iMeldegeld));
      WKMELDEDIT_SUMMARY sum;
      EXPECT_EQ(wkmeldeditQuerySummary(1, c.iId, sum), 1);
      out.push_back("Summe " + c.zName + "|" + std::to_string(sum.iEinzel) + "|" + std::to_string(sum.iStaffel) +
                    "|" + std::to_string(sum.iGeld));
    }
    return out;
  };
  const Lines with = take();
  EXPECT_TRUE(has(with, "Summe SV Nord|4|0|450")) << testing::PrintToString(with);  // Carl's final is billed
  EXPECT_TRUE(has(with, "Bestätigung Berg, Carl|3|450"));
  wk({"DELETE FROM start WHERE ersatz > 0"});
  EXPECT_EQ(with, take());
}

TEST_F(WkmeergexpDocsTest, OtherKindsBuildNothing) {
  Doc d;
  EXPECT_EQ(wkmeergexpExportMeldungsanzahl(kExpCsv, 1, -1, 0, d.doc, nullptr, 1, {}), 1);
  EXPECT_EQ(wkmeergexpExportZeitplan(kExpCsv, 1, -1, 0, d.doc, nullptr, 1, {}), 1);
  EXPECT_EQ(wkmeergexpExportWettkampffolge(kExpCsv, 1, -1, 0, d.doc, nullptr, 1, {}), 1);
  EXPECT_EQ(wkmeergexpExportMeldeliste(kExpCsv, 1, 1, -1, 0, d.doc, {}), 1);
  EXPECT_EQ(wkmeergexpExportBahnverteilung(kExpCsv, 1, 1, -1, 0, d.doc, {}), 1);
  EXPECT_EQ(wkmeergexpExportTrainermeldeliste(kExpCsv, 1, 1, -1, 0, d.doc), 1);
  EXPECT_EQ(wkmeergexpExportFreieBahnen(kExpCsv, 1, -1, 0, d.doc), 1);
  EXPECT_EQ(d.doc, nullptr);
}

}  // namespace
