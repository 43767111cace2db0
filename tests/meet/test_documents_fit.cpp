// Every PDF document of both sides at a real meet's size: rendered from a meet with the longest
// values real files carry (club names of 86 and 90 characters, double names, long relay teams, "ß",
// accents), each one paginated and every placed text checked to lie within its cell and the paper.
// The result list of such a meet prints no line without a result and repeats its headings on the
// pages a ranking continues on.
#include <algorithm>
#include <functional>

#include "../common/layout_fit.h"
#include "../db/writers_test.h"
#include "club/veergexp.h"
#include "club/vemeldexp.h"
#include "club/vemeldexp_docs.h"
#include "club/veverein.h"
#include "meet/wkergliste.h"
#include "meet/wkmeergexp.h"
#include "meet/wkmeldbest.h"
#include "meet/wksetzen.h"
#include "meet/wkstamm.h"
#include "meet/wkstartk.h"
#include "meet/wkukdexp.h"
#include "meet/wkurkunde.h"
#include "meet_generator.h"
#include "print/exp.h"

namespace {

// 86 and 90 characters.
const std::string kClub86 = "Schwimmklub Großostheim-Pflaumheim und Umgebung – Société de Natation Régionale Master";
// Both club names go unescaped between single quotes into the SQL of SetUp, so neither may hold an
// apostrophe. They are also the texts the result list test looks for whole, which makes the
// constants the one place to change them.
const std::string kClub90 = "Schwimmgemeinschaft Rüsselsheim-Königstädten e.V. – Société de Natation Genève-Plainpalais";

// Gives each test its own meet, already seeded and timed, before the test body runs. The tests
// then change single rows of it by SQL and hand `gen` to the builders, which find the meet, its
// clubs and its events by the ids kept there.
class DocumentsFitTest : public WritersTest {
 protected:
  // The steps build on each other: generate, lengthen the names, seed, then enter times. The times
  // come first among the last statements because the disqualifications and splits select by them.
  // A start with id 46 and entry time 3000 gets 3000 + 46 % 97 = 3046, is disqualified since 46 %
  // 23 is 0, and still gets a 50 m split of 1523. Without an entry time, id 100 gets 4000 + 700 =
  // 4700.
  void SetUp() override {
    WritersTest::SetUp();
    MeetGenSizes sizes;
    sizes.name = "Internationales Masters-Schwimmfest um den Großen Preis der Stadt Straßburg-Königshofen 2025";
    sizes.sessions = 2;
    sizes.competitions = 10;
    sizes.starts = 360;
    sizes.clubs = 24;
    sizes.relayEvery = 4;
    sizes.withdrawnEvery = 29;
    gen = meetGenerate(11, sizes);
    ASSERT_GE(gen.meet, 0);
    // The first two clubs carry the long names, and every athlete of one club gets the same name.
    // Tests must therefore tell athletes apart by id. The result list test also renames the third
    // club, so the meet needs at least three.
    const std::string club0 = std::to_string(gen.clubs[0]), club1 = std::to_string(gen.clubs[1]);
    wk({"UPDATE verein SET name = '" + kClub86 + "' WHERE id = " + club0,
        "UPDATE verein SET name = '" + kClub90 + "' WHERE id = " + club1,
        "UPDATE sportler SET name = 'Müller-Lüdenscheidt-Großkopf', vorname = 'Anna-Maria Thérèse Léonie'"
        " WHERE verein = " + club0,
        "UPDATE sportler SET name = 'Þórðardóttir-Sæmundsen', vorname = 'Guðrún Sóley' WHERE verein = " + club1,
        "UPDATE staffel SET name = 'Masters-Mixed-Staffel Großostheim-Pflaumheim „Die schnellen Söhne“ II'"
        " WHERE verein = " + club0,
        "UPDATE anlage SET name = 'Städtisches Hallen- und Freizeitbad an der Großen Straße (50-m-Becken)'"});
    // A fixed start value for the random numbers makes the seeding repeatable, so a layout fault
    // found in one run comes back in the next. It has to be set before the seeding call below.
    wksetzenRandom().seed(76);
    WKSETZEN_AUFTRAG seeding;
    seeding.iVeranstaltung = gen.meet;
    // Only a return of 1 counts as seeded. The check ends SetUp here, so no times are entered into
    // a meet whose heats were not drawn.
    ASSERT_EQ(wksetzenSeed(seeding), 1);
    // Times for every start; a few disqualified with a long reason, splits for the long distances.
    wk({"UPDATE start SET endzeit = CASE WHEN meldezeit > 0 THEN meldezeit + id % 97 ELSE 4000 + id * 7 END"
        " WHERE status = 0",
        "UPDATE start SET status = -1, disqbem = 'Wechselfehler: der zweite Schwimmer hat den Startblock verlassen,"
        " bevor der erste Schwimmer die Wand berührt hat (SW 10.11)' WHERE status = 0 AND id % 23 = 0",
        "INSERT INTO zwischenzeit (start, distanz, zeit) SELECT id, 50, endzeit / 2 FROM start WHERE endzeit > 0"});
  }

  std::vector<std::int64_t> competitionIds() const { return gen.competitions; }

  // Filled in SetUp and only read afterwards. The ids in it stay valid when names change, but rows
  // a test inserts itself, such as event 9001, are not in it and must be added by hand.
  MeetGen gen;
};

// One document to check. `build` runs only when the test calls it, so making the list of cases
// touches no database. It hands over a document the caller must release with vecviFree, or null
// when its data could not be gathered.
struct DocumentCase {
  const char* name;
  std::function<VECVI_DOCUMENT*(const MeetGen&)> build;
  bool whole = false;  // the document wraps what is too wide: no text of it is shortened
};

// The documents of the host side, built as their pages build them.
std::vector<DocumentCase> hostDocuments() {
  return {
      {"Startliste mit Deckblättern, Meldungsanzahl, Wettkampffolge und Zeitplan",
       [](const MeetGen& g) {
         std::vector<WKMEERGEXP_TREE_ROW> tree;
         // The cast is needed because a lambda without a declared return type must deduce the same
         // type from each return. A bare nullptr would deduce std::nullptr_t beside
         // VECVI_DOCUMENT* and not compile. The same holds for the other builders with an early
         // return.
         if (!wkmeergexpQueryTree(g.meet, tree)) return static_cast<VECVI_DOCUMENT*>(nullptr);
         WKMEERGEXP_RUN run;
         run.iMeet = g.meet;
         run.iDeckGesamt1 = kWkmeergexpCoverPage;
         run.iDeckAbs1 = kWkmeergexpCoverShort;
         run.bGesAnzahl = run.bGesZtplan = run.bGesWkfolge = true;
         run.bAbsAnzahl = run.bAbsZtplan = run.bAbsWkfolge = true;
         // Each row of the queried tree is handed on as checked, as if the user had ticked the
         // whole meet, so no part of it is missing from the run.
         for (const WKMEERGEXP_TREE_ROW& r : tree) run.Tree.push_back({r.iLevel, r.iId, kWkmeergexpChecked});
         WKMEERGEXP_OPTIONS o;
         o.bLaufGesamt = true;
         o.bLaufZeit = true;
         return wkmeergexpBuildRun(kExpPdf, run, o);
       }},
      {"Meldeliste",
       [](const MeetGen& g) {
         // The result of the export call is not looked at here. If it leaves `doc` untouched, the
         // null set on this line is returned and the test reports it. The two lists after this one
         // rely on the same start value.
         VECVI_DOCUMENT* doc = nullptr;
         wkmeergexpExportMeldeliste(kExpPdf, g.meet, -1, -1, 0, doc, {});
         return doc;
       }},
      {"Bahnverteilung",
       [](const MeetGen& g) {
         VECVI_DOCUMENT* doc = nullptr;
         WKMEERGEXP_OPTIONS o;
         o.bBahnvLaufzeit = true;
         wkmeergexpExportBahnverteilung(kExpPdf, g.meet, -1, -1, 0, doc, o);
         return doc;
       }},
      {"Trainermeldeliste",
       [](const MeetGen& g) {
         VECVI_DOCUMENT* doc = nullptr;
         wkmeergexpExportTrainermeldeliste(kExpPdf, g.meet, -1, -1, 0, doc);
         return doc;
       }},
      {"Übersicht freier Bahnen",
       [](const MeetGen& g) {
         VECVI_DOCUMENT* doc = nullptr;
         wkmeergexpExportFreieBahnen(kExpPdf, g.meet, -1, 0, doc);
         return doc;
       }},
      {"Startkarten",
       [](const MeetGen& g) {
         WKSTARTK_CHOICE c;
         c.iMeet = g.meet;
         std::vector<START_CARD> cards;
         if (!wkstartkCollect(c, cards)) return static_cast<VECVI_DOCUMENT*>(nullptr);
         return wkstartkDocument(cards);
       }},
      {"Meldebestätigung",
       [](const MeetGen& g) {
         WKMELDBEST_OPTIONS o;
         o.bRueckweisung = true;
         return wkmeldbestCreateDocument(g.meet, "Meldebestätigung", g.clubs, o);
       }},
      {"Vereinsübersicht des Wettkampfs",
       [](const MeetGen& g) {
         std::vector<WKSTAMM_RECORD> records;
         if (!wkstammGatherRecords(WkstammOverview::Clubs, g.clubs, records)) return static_cast<VECVI_DOCUMENT*>(nullptr);
         return wkstammOverviewDocument(WkstammOverview::Clubs, g.meet, records);
       }},
      {"Sportlerübersicht",
       [](const MeetGen& g) {
         std::vector<WKSTAMM_RECORD> records;
         if (!wkstammGatherRecords(WkstammOverview::Athletes, g.athletes, records))
           return static_cast<VECVI_DOCUMENT*>(nullptr);
         return wkstammOverviewDocument(WkstammOverview::Athletes, g.meet, records);
       }},
      {"Ergebnisliste",
       [](const MeetGen& g) {
         std::vector<WKPLATZ_ROUND> rounds;
         // Reading and layout are separate steps: the rounds are read from the database first, and
         // the layout works from them. The `true` after this builder makes the check strict, so a
         // shortened text counts as a fault.
         if (!wkerglisteRead(g.meet, g.competitions, rounds)) return static_cast<VECVI_DOCUMENT*>(nullptr);
         return wkerglisteLayout(g.meet, rounds);
       },
       true},
      {"Ergebnisliste eines Vereins",
       [](const MeetGen& g) {
         std::vector<WKPLATZ_ROUND> rounds;
         // The club id and the name passed to the layout must belong together: SetUp gave clubs[0]
         // the name kClub86. Changing one index or constant alone would print one club's results
         // under another club's name.
         if (!wkerglisteRead(g.meet, g.competitions, rounds, g.clubs[0])) return static_cast<VECVI_DOCUMENT*>(nullptr);
         return wkerglisteLayout(g.meet, rounds, kClub86);
       },
       true},
      {"Urkunden (Standardvorlage)",
       [](const MeetGen& g) {
         // The shipped template, from the source tree's data folder.
         WKURKUNDE_VORLAGE v;
         std::string error;
         // The template is found relative to the test data folder, two levels up and then into
         // data. ADD_FAILURE is used instead of an ASSERT because a fatal assertion returns
         // without a value and cannot stand in a lambda that returns a document.
         if (!wkurkundeRead(std::string(QUV_TEST_DATA) + "/../../data/" + kWkurkundeStandard, v, error)) {
           ADD_FAILURE() << error;
           return static_cast<VECVI_DOCUMENT*>(nullptr);
         }
         WKUKDEXP_AUFTRAG a;
         a.iMeet = g.meet;
         a.Wettkaempfe = g.competitions;
         a.iPlatzBis = 3;
         std::vector<WKURKUNDE_WERTE> certificates;
         std::string meetName;
         // The document is made only if the certificates could be collected. Both steps write to
         // the same `error`, so the failure below shows the text of whichever step stopped.
         VECVI_DOCUMENT* doc = wkukdexpCollect(a, certificates, meetName, error)
                                   ? wkurkundeDocument(v, certificates, false, error)
                                   : nullptr;
         if (!doc) ADD_FAILURE() << error;
         return doc;
       }},
  };
}

// The documents of the club side, built from the values their pages hand over.
std::vector<DocumentCase> clubDocuments() {
  // The builders below capture this name and `info` by value because they are called after this
  // function has returned, when references to its locals would dangle. kClub90 lives at namespace
  // scope and needs no capture.
  const std::string meetName = "Internationales Masters-Schwimmfest um den Großen Preis der Stadt Straßburg-Königshofen";
  const VEMELDEXP_INFO info = {{"wName", meetName},
                               {"wOrt", "Rüsselsheim-Königstädten am Main (Städtisches Hallenbad)"},
                               {"wVon", "14.06.2025"},
                               {"wBis", "15.06.2025"},
                               {"vName", kClub90},
                               {"vOrt", "Großostheim-Pflaumheim"},
                               {"vID", "4711"},
                               {"vLSV", "Hessen"},
                               {"aName", "Müller-Lüdenscheidt-Großkopf"},
                               {"aVorname", "Anna-Maria Thérèse Léonie"}};
  return {
      {"Veranstaltungsliste",
       [meetName](const MeetGen&) {
         VEERGEXP_VLISTE_OPTIONS o;
         o.iVerein = 1;
         o.zVereinName = kClub90;
         std::vector<VEERGEXP_VLISTE_ROW> rows;
         // Sixty rows that all carry the longest texts, so the columns are under strain in every
         // row. Dates are plain numbers in the order year, month, day: 20250614 is the 14.06.2025
         // of the values above.
         for (int i = 0; i < 60; ++i)
           rows.push_back({i, 20250614, 20250615, meetName, "Rüsselsheim-Königstädten am Main", 50, 123, 456});
         return veergexpVlisteDocument(o, rows);
       }},
      {"Vereinsbestenliste",
       [](const MeetGen&) {
         VEERGEXP_BESTEN_OPTIONS o;
         o.iVerein = 1;
         o.zVereinName = kClub90;
         std::vector<VEERGEXP_BESTEN_LISTE> lists(3);
         for (VEERGEXP_BESTEN_LISTE& l : lists) {
           l.iDistanz = 1500;
           l.zSchwimmart = "Freistil";
           for (int i = 0; i < 10; ++i)
             l.mErgebnisse.push_back({"Müller-Lüdenscheidt-Großkopf, Anna-Maria Thérèse Léonie", 1985, 123456, 987,
                                      20250614, "Rüsselsheim-Königstädten am Main (Städtisches Hallenbad)", i + 1});
         }
         return veergexpBestenDocument(o, lists);
       }},
      {"Vereinsübersicht des Vereins",
       [](const MeetGen&) {
         std::vector<VEVEREIN_OVERVIEW> clubs(20);
         // The fields are given by position, twelve for each club. A text added or left out in the
         // middle shifts all that follow into the wrong columns.
         for (VEVEREIN_OVERVIEW& c : clubs)
           c.zFields = {kClub90, "SG Rüsselsheim", "Hessischer Schwimm-Verband e.V.", "4711",
                        "Müller-Lüdenscheidt-Großkopf", "Anna-Maria Thérèse Léonie",
                        "Straße der Schwimmfreundschaft 123a", "63762", "Großostheim-Pflaumheim",
                        "+49 6026 123456789", "+49 6026 123456780", "anna-maria.mueller-luedenscheidt@example.org"};
         return vevereinOverviewDocument(clubs);
       }},
      {"Meldeliste des Vereins",
       [info](const MeetGen&) {
         std::vector<VEMELDEXP_MELDEZEILE> rows;
         for (int i = 0; i < 40; ++i)
           rows.push_back({i % 2, 1985, "Müller-Lüdenscheidt-Großkopf", "Anna-Maria Thérèse Léonie", i + 1, 1500, "F",
                           "Freistil", 123456, 123456789, i % 5 == 0 ? 4 : 1});
         // The two totals must fit the rows built above. Of the 40 rows, those with i = 0, 5, ...
         // 35 end in 4, which makes 8, and the other 32 end in 1.
         return vemeldexpBuildEntryListDoc(info, "Masters, Leistungsgruppe Erwachsene, Nachwuchs", rows, 32, 8);
       }},
      {"Trainermeldeliste des Vereins",
       [info](const MeetGen&) {
         std::vector<VEMELDEXP_TRAINERZEILE> rows;
         for (int i = 0; i < 40; ++i) {
           VEMELDEXP_TRAINERZEILE r;
           r.iSportler = i;
           r.iJahrgang = 1985;
           r.zName = "Müller-Lüdenscheidt-Großkopf";
           r.zVorname = "Anna-Maria Thérèse Léonie";
           // Integer division splits the rows in two halves: i = 0 to 19 gives 1, i = 20 to 39
           // gives 2.
           r.iAbschnitt = 1 + i / 20;
           r.iWkNr = i + 1;
           r.iLaenge = 1500;
           r.zStroke = "F";
           r.iZeit = 123456;
           // The key rises with the rows and is different for each: row 5 gets 1005, row 25 gets
           // 2025. The athletes share one name, so the key and iSportler are what keeps them
           // apart.
           r.iKey = r.iAbschnitt * 1000 + i;
           rows.push_back(r);
         }
         return vemeldexpBuildCoachListDoc(info, "Masters, Leistungsgruppe Erwachsene, Nachwuchs", rows, nullptr);
       }},
      {"Überweisungsträger",
       [info](const MeetGen&) {
         VEMELDEXP_BANK bank{"Schwimmgemeinschaft Rüsselsheim-Königstädten e.V. – Abteilung Masters",
                             "Sparkasse Großostheim-Pflaumheim und Umgebung", "DE89 3704 0044 0532 0130 00",
                             "COBADEFFXXX", "Meldegeld " + kClub90};
         return vemeldexpBuildTransferDoc(info, bank, "1.234,50 EUR");
       }},
  };
}

TEST_F(DocumentsFitTest, EveryDocumentOfBothSidesPlacesItsTextsWithinCellsAndPaper) {
  std::vector<DocumentCase> all = hostDocuments();
  // The loop takes a non-const reference so that the cases can be moved out of the temporary list,
  // which lives until the loop ends.
  for (DocumentCase& c : clubDocuments()) all.push_back(std::move(c));
  for (const DocumentCase& c : all) {
    SCOPED_TRACE(c.name);
    VECVI_DOCUMENT* doc = c.build(gen);
    // A non-fatal check followed by `continue`, so one document that could not be built does not
    // keep the rest from being checked.
    EXPECT_NE(doc, nullptr);
    if (!doc) continue;
    const std::vector<std::string> found = layoutfit::faults(doc, c.whole);
    EXPECT_GT(vecviGetPageCount(doc, 0), 0);
    std::string first;
    // At most 20 faults are written out, since one column that is too narrow can repeat its fault
    // in each row. The message still gives the full number.
    for (std::size_t i = 0; i < found.size() && i < 20; ++i) first += found[i] + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " Fehler, die ersten:\n" << first;
    vecviFree(doc);
  }
}

// The result list of a masters meet's size: every start timed except in the last event, a final
// beside the heats of the first one, withdrawn entries. No text runs over a column or the paper, no
// line without a result is printed, the unswum event is named at the head, and every page a
// ranking continues on repeats its headings.
TEST_F(DocumentsFitTest, ResultListOfAMastersMeet) {
  const std::string heats = std::to_string(gen.competitions.front());
  const std::string last = std::to_string(gen.competitions.back());
  const std::string session2 = std::to_string(gen.sessions.back());
  // Each arm of the wrapping alone: a short name in the long club, a long name in a short club.
  wk({"UPDATE sportler SET name = 'Ott', vorname = 'Ida' WHERE id = (SELECT MIN(s.id) FROM sportler s, start t"
      " WHERE t.sportler = s.id AND t.endzeit > 0 AND t.wettkampf <> " + last + " AND s.verein = " +
          std::to_string(gen.clubs[1]) + ")",
      "UPDATE verein SET name = 'SV Ost' WHERE id = " + std::to_string(gen.clubs[2]),
      "UPDATE sportler SET name = 'Wolkenstein-Trostburg-Hohenems', vorname = 'Maximiliane Friederike' WHERE id ="
      " (SELECT MIN(s.id) FROM sportler s, start t WHERE t.sportler = s.id AND t.endzeit > 0 AND t.wettkampf <> " +
          last + " AND s.verein = " +
          std::to_string(gen.clubs[2]) + ")"});
  // The order of these statements matters. The final 9001 is copied from the first event, then
  // gets its eight fastest valid starts: start 12 with a time of 3050 becomes start 100012 with
  // entry time 3050 and time 3040. The offset of 100000 keeps the new ids clear of the old ones.
  wk({"UPDATE wettkampf SET art = 1 WHERE id = " + heats,
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " SELECT 9001, " + session2 + ", nr, 99, name, anz, distanz, schwimmart, gens, 5, bestenliste FROM wettkampf"
      " WHERE id = " + heats,
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " SELECT id + 100000, sportler, staffel, 9001, -1, -1, endzeit, endzeit - 10, 0, '', 0 FROM start"
      " WHERE wettkampf = " + heats + " AND status = 0 ORDER BY endzeit LIMIT 8",
      // The last event is not swum yet.
      "UPDATE start SET endzeit = 0, status = 0 WHERE wettkampf = " + last,
      // One swimmer withdrawn, one without a time in an event otherwise swum: neither is printed.
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) SELECT 9101, 'Zurückgezogen', 'Wanda',"
      " CASE WHEN gens = 1 THEN 1 ELSE 0 END, 19800101, 0, " + std::to_string(gen.clubs[2]) +
      " FROM wettkampf WHERE id = " + std::to_string(gen.competitions[1]),
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) SELECT 9102, 'Ohnezeit', 'Olga',"
      " CASE WHEN gens = 1 THEN 1 ELSE 0 END, 19800101, 0, " + std::to_string(gen.clubs[2]) +
      " FROM wettkampf WHERE id = " + std::to_string(gen.competitions[1]),
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (9201, 9101, -1, " + std::to_string(gen.competitions[1]) + ", -1, -1, 3000, 0, -3, '', 0), (9202, 9102, -1, " +
          std::to_string(gen.competitions[1]) + ", -1, -1, 3000, 0, 0, '', 0)"});
  // A long race's splits: the line wraps between splits, never between a distance and its time.
  std::string splits = "INSERT INTO zwischenzeit (start, distanz, zeit) VALUES ";
  // Starts at 100 because SetUp has already entered the 50 m split. The steps up to 1500 add 29
  // splits, all to one start, with times from 7000 to 105000. That is far more than one line of a
  // cell can take.
  for (int d = 100; d <= 1500; d += 50)
    splits += std::string(d == 100 ? "" : ", ") + "((SELECT MIN(id) FROM start WHERE endzeit > 0 AND wettkampf = " +
              heats + "), " + std::to_string(d) + ", " + std::to_string(d * 70) + ")";
  wk({splits});
  std::vector<std::int64_t> chosen = gen.competitions;
  // The final is put at the end of the chosen events, which leaves the unswum event second to last
  // in `rounds`. The index `rounds.size() - 2` further down depends on this order.
  chosen.push_back(9001);
  std::vector<WKPLATZ_ROUND> rounds;
  ASSERT_EQ(wkerglisteRead(gen.meet, chosen, rounds), 1);
  VECVI_DOCUMENT* doc = wkerglisteLayout(gen.meet, rounds);
  const std::vector<std::string> found = layoutfit::faults(doc, true);
  EXPECT_TRUE(found.empty()) << testing::PrintToString(found);
  // "Wrapped, never cut": the long club, the long name and the long relay team each shown whole.
  for (const std::string& whole : {kClub86, kClub90, std::string("Müller-Lüdenscheidt-Großkopf"),
                                   std::string("Wolkenstein-Trostburg-Hohenems, Maximiliane Friederike"),
                                   std::string("Anna-Maria Thérèse Léonie"),
                                   std::string("Masters-Mixed-Staffel Großostheim-Pflaumheim „Die schnellen Söhne“ II")})
    EXPECT_TRUE(layoutfit::shownWhole(doc, whole)) << whole;
  // The check of repeated headings at the end needs rankings that run over a page break, so a list
  // of only a few pages would prove nothing.
  ASSERT_GT(vecviGetPageCount(doc, 0), 3);

  // The texts are joined in block order, each closed by a line break. Positions in the string
  // therefore tell which text comes first, and a title followed by a line break is one that ends
  // its element.
  std::string texts;
  const VECVI_SECTION& body = *doc->Sections.back();
  for (const VECVI_AREA& b : body.Blocks)
    for (const VECVI_ELEMENT& e : b.Elements) texts += e.zTextRaw + "\n";
  EXPECT_EQ(texts.find("Zurückgezogen"), std::string::npos);
  EXPECT_EQ(texts.find("Ohnezeit"), std::string::npos);
  EXPECT_NE(texts.find("(Finale)"), std::string::npos);
  EXPECT_NE(texts.find("(Vorlauf)"), std::string::npos);
  // The unswum event only in the note at the head, which names the incomplete one as well.
  const std::string lastTitle = wkerglisteTitle(rounds[rounds.size() - 2]);
  // Makes sure the title just taken belongs to the unswum event. Otherwise the searches below
  // would look for the wrong event.
  ASSERT_EQ(rounds[rounds.size() - 2].iWettkampf, gen.competitions.back());
  const std::size_t note = texts.find("Noch nicht vollständig");
  ASSERT_NE(note, std::string::npos);
  EXPECT_LT(note, texts.find("Wettkampf "));
  EXPECT_NE(texts.find(lastTitle, note), std::string::npos);
  // The line break tells a heading from the note: a heading ends with the title, while the note at
  // the head carries more text after it.
  EXPECT_EQ(texts.find(lastTitle + "\n"), std::string::npos) << "no heading of an event without results";

  bool wrapped = false;
  for (const VECVI_AREA& b : body.Blocks)
    for (const VECVI_ELEMENT& e : b.Elements) {
      if (e.iType != VECVI_PARAGRAPH_CELL || e.zTextRaw.find("1500m:") == std::string::npos) continue;
      // Wraps the text again with the cell's own font, size and inner width to get at the single
      // lines. Both cell margins must come off: a cell 100 wide with margins of 2 leaves 96.
      const auto parts = rt::drawWrapText(static_cast<int>(e.iFont), e.dFontSize, e.zTextRaw,
                                          e.dW - doc->CellMargin.dLeft - doc->CellMargin.dRight);
      wrapped = parts.size() > 1;
      for (const rt::DrawTextLine& l : parts) {
        // Drops the spaces left at the point of the break. For a line of spaces only,
        // find_last_not_of gives npos, npos + 1 is 0, and the text becomes empty, which is why
        // emptiness is tested before back() below.
        const std::string text = l.text.substr(0, l.text.find_last_not_of(' ') + 1);
        // A no-break space joins each distance to its time. A line that broke between them would
        // end in the colon and not in a digit, which the next check would catch.
        EXPECT_NE(text.find("m:\u00A0"), std::string::npos) << text;
        EXPECT_TRUE(!text.empty() && text.back() >= '0' && text.back() <= '9') << text;
      }
    }
  EXPECT_TRUE(wrapped);

  // Every page whose first body block continues a ranking shows the headings first.
  int continued = 0;
  // Starts at page 2 because nothing can be continued on the first page.
  for (std::int64_t page = 2; page <= vecviGetPageCount(doc, 0); ++page) {
    const VECVI_AREA* first = nullptr;
    for (const VECVI_AREA& b : body.Blocks)
      if (!b.Elements.empty() && b.Elements.front().iPageRef == page) {
        // The blocks are in reading order, so the first one whose leading element lies on this
        // page is the one at its top.
        first = &b;
        break;
      }
    // A negative iRepeat marks a block with no headings to repeat, and a page may have no block
    // starting on it. Neither is a continued ranking, so both are passed over.
    if (!first || first->iRepeat < 0) continue;
    ++continued;
    const VECVI_PAGE* p = vecviFindPage(doc, page);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Repeated.size(), 2u) << "Seite " << page;
    EXPECT_NE(p->Repeated[0].zTextRaw.find(" (Fortsetzung)"), std::string::npos) << p->Repeated[0].zTextRaw;
    // The lower edge of the second heading may touch the first row but not reach into it: a
    // heading at 20 with height 6 allows a row from 26 on. The small allowance takes up rounding
    // of the floating-point sums.
    EXPECT_LE(p->Repeated[1].PagePos.dY + p->Repeated[1].dH, first->Elements.front().PagePos.dY + 1e-6);
  }
  // Without this the loop could skip each page and the test would pass with no heading checked.
  EXPECT_GT(continued, 0);
  vecviFree(doc);
}

}  // namespace
