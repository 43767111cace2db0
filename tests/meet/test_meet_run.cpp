// A whole meet as a host runs it from the files of other programs: a LENEX entries file that carries
// its own definition, and a DSV7 definition with a DSV7 entry list. Definition import, entry import
// and check, seeding with the schedule, then start list, start cards, entry list and lane
// allocation as PDF files read back with pdftotext; and the definition the host exports reads back
// through its own import with the same sessions, events, age groups, fees and qualifying times.
#include <algorithm>
#include <map>
#include <set>

#include "../common/dsv7_check.h"
#include "../db/writers_test.h"
#include "../print/test_preview_fixture.h"
#include "meet_run_fixture.h"
#include "app/log.h"
#include "meet/wkanlage.h"
#include "meet/wkmeergedit.h"
#include "meet/wkmeergexp.h"
#include "meet/wkmeldab.h"
#include "meet/wkmeldimp.h"
#include "meet/wkprot.h"
#include "meet/wksetzen.h"
#include "meet/wkstartk.h"
#include "meet/wkverexp.h"
#include "meet/wkverimp.h"
#include "meet/wkztplan.h"
#include "print/exp.h"
#include "rt/fs.h"

namespace {

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Fixtures

// A LENEX entries file with the gaps other programs leave in relays: SC Beispiel's first team names
// an athlete of SV Zwei on leg 3, its second team has no number, Berg has no birth date, and every
// team states its ages as "-1". The relay event has no AGEGROUP; the NT team has no entry time.
std::string lenexGapsMeet() {
  const std::string relayAges = "\" gender=\"F\" agemin=\"-1\" agemax=\"-1\" agetotalmin=\"-1\" agetotalmax=\"-1\">";
  auto legs = [](const std::vector<int>& swimmers) {
    std::string positions;
    for (std::size_t i = 0; i < swimmers.size(); ++i)
      positions += "<RELAYPOSITION athleteid=\"" + std::to_string(swimmers[i]) + "\" number=\"" +
                   std::to_string(i + 1) + "\"/>";
    return "<RELAYPOSITIONS>" + positions + "</RELAYPOSITIONS>";
  };
  const std::string beispiel =
      "<CLUB name=\"SC Beispiel\" code=\"4711\" nation=\"GER\"><ATHLETES>" +
      meetrun::lenexAthlete(1, "Adler", "Anna", "F", "2011-02-03", meetrun::lenexEntry(21, "00:00:35.00")) +
      "<ATHLETE athleteid=\"2\" lastname=\"Berg\" firstname=\"Berta\" gender=\"F\" license=\"100002\"><ENTRIES>" +
      meetrun::lenexEntry(21, "00:00:36.00") + "</ENTRIES></ATHLETE>" +
      meetrun::lenexAthlete(3, "Cramer", "Clara", "F", "2010-05-05", "") +
      meetrun::lenexAthlete(4, "Dietz", "Dora", "F", "2012-01-01", "") +
      meetrun::lenexAthlete(5, "Ernst", "Emma", "F", "2011-07-07", "") +
      meetrun::lenexAthlete(6, "Fink", "Frida", "F", "2010-08-08", "") +
      meetrun::lenexAthlete(8, "Gerber", "Gabi", "F", "2012-09-09", "") +
      "</ATHLETES><RELAYS>"
      "<RELAY number=\"1" + relayAges + "<ENTRIES><ENTRY eventid=\"22\" entrytime=\"00:02:30.00\">" + legs({1, 2, 7, 3}) +
      "</ENTRY></ENTRIES></RELAY>"
      "<RELAY" + relayAges.substr(1) + "<ENTRIES><ENTRY eventid=\"22\" entrytime=\"NT\">" + legs({4, 5, 6, 8}) +
      "</ENTRY></ENTRIES></RELAY></RELAYS></CLUB>";
  const std::string zwei =
      "<CLUB name=\"SV Zwei\" code=\"815\" nation=\"GER\"><ATHLETES>" +
      meetrun::lenexAthlete(7, "Zorn", "Zoe", "F", "2011-01-01", meetrun::lenexEntry(21, "00:00:34.00")) +
      "</ATHLETES><RELAYS><RELAY number=\"1" + relayAges + "<ENTRIES><ENTRY eventid=\"22\" entrytime=\"00:02:35.00\">" +
      legs({7}) + "</ENTRY></ENTRIES></RELAY></RELAYS></CLUB>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LENEX version=\"3.0\"><CONSTRUCTOR name=\"Fremdprogramm\" version=\"2.1\"><CONTACT "
         "email=\"info@example.org\"/></CONSTRUCTOR><MEETS>"
         "<MEET name=\"Sommerpokal\" city=\"Kiel\" nation=\"GER\" course=\"SCM\" timing=\"AUTOMATIC\">"
         "<AGEDATE type=\"YEAR\" value=\"2024-12-31\"/><POOL lanemin=\"1\" lanemax=\"4\"/>"
         "<SESSIONS><SESSION number=\"1\" date=\"2024-06-15\" daytime=\"09:00\"><EVENTS>"
         "<EVENT eventid=\"21\" number=\"1\" order=\"1\" gender=\"F\" round=\"TIM\"><SWIMSTYLE distance=\"50\" "
         "relaycount=\"1\" stroke=\"FREE\"/><AGEGROUPS><AGEGROUP agegroupid=\"1\" agemin=\"-1\" agemax=\"-1\" "
         "name=\"offen\"/></AGEGROUPS></EVENT>"
         "<EVENT eventid=\"22\" number=\"2\" order=\"2\" gender=\"F\" round=\"TIM\"><SWIMSTYLE distance=\"50\" "
         "relaycount=\"4\" stroke=\"FREE\"/></EVENT>"
         "</EVENTS></SESSION></SESSIONS><CLUBS>" + beispiel + zwei + "</CLUBS></MEET></MEETS></LENEX>\n";
}

// ---------------------------------------------------------------------------------------------

class MeetRunTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    dir = dataDir() + "lauf/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    wksetzenRandom().seed(76);
  }

  std::string write(const std::string& name, const std::string& text) {
    EXPECT_TRUE(rt::fsWriteFileAtomic(dir + name, text)) << name;
    return dir + name;
  }

  static std::string protocol(const char* name) { return meetrun::protocolText(name); }
  // The texts of every box shown so far.
  std::vector<std::string> boxes() const { return DbTest::told(); }
  bool told(const std::string& text) const {
    const std::vector<std::string> all = boxes();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  // The host's steps of the shared fixture, each checked.
  std::int64_t importDefinition(const std::string& path) {
    std::string why;
    const std::int64_t meet = meetrun::importDefinition(path, why);
    EXPECT_GE(meet, 0) << why << testing::PrintToString(boxes());
    return meet;
  }
  Lines importEntries(const std::string& path, std::int64_t meet) {
    Lines checked;
    std::string why;
    EXPECT_TRUE(meetrun::importEntries(path, meet, checked, why)) << why;
    return checked;
  }
  void seed(std::int64_t meet) {
    EXPECT_TRUE(meetrun::seed(meet)) << testing::PrintToString(boxes());
    EXPECT_TRUE(told("Die Läufe wurden erfolgreich gesetzt.")) << testing::PrintToString(boxes());
  }

  // The seeding rules over every start of the meet.
  void expectSoundHeats(std::int64_t meet) {
    const std::string ofMeet = " wettkampf IN (SELECT wettkampf.id FROM wettkampf, abschnitt WHERE"
                               " wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = " +
                               std::to_string(meet) + ")";
    // Every start that is not withdrawn is placed, once, in a heat of its own event, on a lane of
    // its pool; withdrawn starts are not placed.
    EXPECT_EQ(count(DB_COMPETITION, "start", "status <> -3 AND lauf < 0 AND" + ofMeet), 0);
    EXPECT_EQ(count(DB_COMPETITION, "start", "status = -3 AND (lauf >= 0 OR bahn >= 0) AND" + ofMeet), 0);
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT start.id FROM start, lauf WHERE start.lauf = lauf.id"
                                   " AND lauf.wettkampf <> start.wettkampf"),
              Lines{});
    EXPECT_EQ(rows(DB_COMPETITION,
                   "SELECT start.id, start.bahn, anlage.erstebahn, anlage.letztebahn"
                   " FROM start, wettkampf, abschnitt, anlage WHERE start.wettkampf = wettkampf.id"
                   " AND wettkampf.abschnitt = abschnitt.id AND abschnitt.anlage = anlage.id AND start.lauf >= 0"
                   " AND (start.bahn < anlage.erstebahn OR start.bahn > anlage.letztebahn)"),
              Lines{});
    // No lane twice in a heat.
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT lauf, bahn FROM start WHERE lauf >= 0 GROUP BY lauf, bahn"
                                   " HAVING COUNT(*) > 1"),
              Lines{});
    // No heat of one swimmer where its event has more, no heat without a start, and every pool of
    // the meet has at least two lanes.
    EXPECT_EQ(rows(DB_COMPETITION,
                   "SELECT id, n, m FROM (SELECT lauf.id, (SELECT COUNT(*) FROM start WHERE start.lauf = lauf.id) AS n,"
                   " (SELECT COUNT(*) FROM start WHERE start.wettkampf = lauf.wettkampf AND start.status <> -3) AS m"
                   " FROM lauf WHERE" + ofMeet + ") AS heat WHERE n = 0 OR (n = 1 AND m > 1)"),
              Lines{});
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT anlage.id FROM abschnitt, anlage WHERE abschnitt.anlage = anlage.id"
                                   " AND abschnitt.veranstaltung = " + std::to_string(meet) +
                                   " AND anlage.letztebahn - anlage.erstebahn < 1"),
              Lines{});
    // The schedule gave every heat a start time.
    EXPECT_EQ(count(DB_COMPETITION, "lauf", "zeit <= 0 AND" + ofMeet), 0);
  }

  // Heats per event: "event number|heats|starts placed".
  static Lines heats(std::int64_t meet) {
    return rows(DB_COMPETITION,
                "SELECT wettkampf.nr, (SELECT COUNT(*) FROM lauf WHERE lauf.wettkampf = wettkampf.id),"
                " (SELECT COUNT(*) FROM start WHERE start.wettkampf = wettkampf.id AND start.lauf >= 0)"
                " FROM wettkampf, abschnitt WHERE wettkampf.abschnitt = abschnitt.id"
                " AND abschnitt.veranstaltung = " + std::to_string(meet) + " ORDER BY wettkampf.nr");
  }
  // Relay teams with their event and swimmers in order: "club|team nr|event|swimmer, ...".
  static Lines relays(std::int64_t meet) {
    Lines out;
    for (const std::string& team :
         rows(DB_COMPETITION,
              "SELECT verein.name, staffel.nr, wettkampf.nr, start.status, start.id"
              " FROM start, staffel, verein, wettkampf, abschnitt WHERE start.staffel = staffel.id"
              " AND staffel.verein = verein.id AND start.wettkampf = wettkampf.id"
              " AND wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = " + std::to_string(meet) +
                  " ORDER BY wettkampf.nr, verein.name, staffel.nr")) {
      // The swimmers joined here: the engines join a column's texts in order each in a way of its own.
      const std::size_t cut = team.rfind('|');
      std::string swimmers;
      for (const std::string& name :
           rows(DB_COMPETITION, "SELECT sportler.name FROM staffelsportler, sportler WHERE staffelsportler.start = " +
                                    team.substr(cut + 1) +
                                    " AND staffelsportler.sportler = sportler.id ORDER BY staffelsportler.position"))
        swimmers += (swimmers.empty() ? "" : ", ") + name;
      out.push_back(team.substr(0, cut + 1) + swimmers);
    }
    return out;
  }
  static Lines eventNames(std::int64_t meet) {
    return rows(DB_COMPETITION, "SELECT wettkampf.name FROM wettkampf, abschnitt WHERE wettkampf.abschnitt ="
                                " abschnitt.id AND abschnitt.veranstaltung = " + std::to_string(meet) +
                                " ORDER BY wettkampf.nr");
  }
  static std::int64_t clubId(std::int64_t meet, const std::string& name) {
    const std::string id = value(DB_COMPETITION, "SELECT id FROM verein WHERE veranstaltung = " +
                                                     std::to_string(meet) + " AND name = '" + name + "'");
    EXPECT_FALSE(id.empty()) << name;
    return id.empty() ? -1 : std::stoll(id);
  }

  // The withdrawals page's rows of the meet: "name|event|status".
  static Lines withdrawalRows(std::int64_t meet) {
    WKMELD_FILTER f;
    f.iMeet = meet;
    std::vector<WKMELD_ROW> rows;
    EXPECT_EQ(wkmeldabQueryStarts(f, false, rows), 1);
    EXPECT_EQ(wkmeldabQueryStarts(f, true, rows), 1);
    Lines out;
    for (const WKMELD_ROW& r : rows) {
      const Lines cells = wkmeldRowCells(r, false);
      out.push_back(cells[0] + "|" + cells[1] + "|" + cells.back());
    }
    return out;
  }

  // ---- documents ----

  // pdftotext spreads spaced letters unevenly; texts are compared without blanks.
  static std::string flat(std::string text) {
    std::erase(text, ' ');
    return text;
  }
  std::string pdf(VECVI_DOCUMENT* doc, const std::string& name) {
    EXPECT_NE(doc, nullptr) << name;
    if (!doc) return "";
    const std::string path = dir + name;
    EXPECT_EQ(expWritePdf(doc, path), 1) << name;  // frees the document
    return flat(previewtest::pdfText(path));
  }
  // The start-list booklet of every session and competition.
  std::string startList(std::int64_t meet) {
    std::vector<WKMEERGEXP_TREE_ROW> tree;
    EXPECT_EQ(wkmeergexpQueryTree(meet, tree), 1);
    WKMEERGEXP_RUN run;
    run.iMeet = meet;
    run.bGesZtplan = true;
    for (const WKMEERGEXP_TREE_ROW& r : tree) run.Tree.push_back({r.iLevel, r.iId, kWkmeergexpChecked});
    WKMEERGEXP_OPTIONS o;
    o.bLaufGesamt = true;
    o.bLaufZeit = true;
    return pdf(wkmeergexpBuildRun(kExpPdf, run, o), "startliste.pdf");
  }
  // The start cards of the meet; their number too.
  std::string startCards(std::int64_t meet, std::size_t& number) {
    WKSTARTK_CHOICE c;
    c.iMeet = meet;
    std::vector<START_CARD> cards;
    EXPECT_EQ(wkstartkCollect(c, cards), 1);
    std::set<std::int64_t> starts;
    for (const START_CARD& k : cards)
      if (k.iStart >= 0) {
        EXPECT_TRUE(starts.insert(k.iStart).second) << "zweite Karte für Start " << k.iStart;
      }
    number = starts.size();
    return pdf(wkstartkDocument(cards), "startkarten.pdf");
  }
  std::string entryList(std::int64_t meet, std::int64_t club) {
    VECVI_DOCUMENT* doc = nullptr;
    WKMEERGEXP_OPTIONS o;
    o.iMlSort = 0;  // by athlete
    EXPECT_EQ(wkmeergexpExportMeldeliste(kExpPdf, meet, club, -1, 0, doc, o), 1);
    return pdf(doc, "meldeliste-" + std::to_string(club) + ".pdf");
  }
  std::string laneList(std::int64_t meet, std::int64_t club) {
    VECVI_DOCUMENT* doc = nullptr;
    WKMEERGEXP_OPTIONS o;
    o.iBahnvSort = 0;  // by athlete
    o.bBahnvLaufzeit = true;
    EXPECT_EQ(wkmeergexpExportBahnverteilung(kExpPdf, meet, club, -1, 0, doc, o), 1);
    return pdf(doc, "bahnverteilung-" + std::to_string(club) + ".pdf");
  }

  // Every event name of the meet stands in the text.
  static void expectEventNames(const std::string& text, const Lines& names, const std::string& what) {
    for (const std::string& name : names) EXPECT_NE(text.find(flat(name)), std::string::npos) << what << ": " << name;
  }
  static int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  std::string dir;
};

// ---------------------------------------------------------------------------------------------
// LENEX: one file with definition and entries

TEST_F(MeetRunTest, ALenexEntriesFileWithItsOwnDefinitionRunsAsAMeet) {
  if (!previewtest::havePoppler()) GTEST_SKIP() << "pdftotext missing";
  const std::string file = write("meeting.lef", meetrun::lenexMeet());

  // Definition: the lanes of MEET/POOL make the pool of both sessions.
  const std::int64_t meet = importDefinition(file);
  ASSERT_GE(meet, 0);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT abschnitt.nr, anlage.erstebahn, anlage.letztebahn FROM abschnitt, anlage"
                                 " WHERE abschnitt.anlage = anlage.id ORDER BY abschnitt.nr"),
            (Lines{"1|1|4", "2|1|4"}));
  const Lines names = eventNames(meet);
  EXPECT_EQ(names, (Lines{"50m Freistil weiblich", "100m Brust mixed", "4 x 50m Freistil weiblich",
                          "4 x 50m Lagen mixed", "50m Rücken männlich"}));

  // Entries and their check: nothing refused, withdrawn entries named so.
  const Lines checked = importEntries(file, meet);
  for (const std::string& line : checked) {
    SCOPED_TRACE(line);
    EXPECT_NE(line.find("|0|"), std::string::npos);  // valid
  }
  for (const char* withdrawn : {"SV Nord|Cox|1|0|abgemeldet", "TSV Süd|Horn|1|0|abgemeldet",
                                "TSV Süd|Jung|5|0|abgemeldet", "TSV Süd|Staffel 2|4|0|abgemeldet"})
    EXPECT_NE(std::find(checked.begin(), checked.end(), withdrawn), checked.end()) << withdrawn << "\n"
                                                                                    << testing::PrintToString(checked);
  EXPECT_EQ(checked.size(), 22u);
  EXPECT_EQ(count(DB_COMPETITION, "verein"), 2);
  EXPECT_EQ(count(DB_COMPETITION, "sportler"), 13);
  EXPECT_EQ(count(DB_COMPETITION, "start"), 22);
  EXPECT_EQ(count(DB_COMPETITION, "start", "status = -3"), 4);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung"), 0);
  // Relays are stored with their swimmers, the withdrawn one too.
  EXPECT_EQ(relays(meet), (Lines{"SV Nord|1|3|0|Adler, Berg, Cox, Frei", "TSV Süd|1|3|0|Graf, Horn, Kern, Lang",
                                 "SV Nord|2|4|0|Adler, Dorn, Berg, Ernst", "TSV Süd|2|4|-3|Iser, Jung, Kern, Lang",
                                 "TSV Süd|3|4|0|Iser, Moor, Graf, Lang"}));

  seed(meet);
  expectSoundHeats(meet);
  // 6 swimmers on 4 lanes give two heats of three; withdrawn entries add none.
  EXPECT_EQ(heats(meet), (Lines{"1|2|6", "2|1|4", "3|1|2", "4|1|2", "5|1|4"}));
  // The withdrawals page shows the withdrawn starts as such.
  const Lines shownRows = withdrawalRows(meet);
  for (const char* w : {"Cox, Dana|1|abgemeldet", "Horn, Ida|1|abgemeldet", "Jung, Kai|5|abgemeldet",
                        "TSV Süd 2|4|abgemeldet"})
    EXPECT_NE(std::find(shownRows.begin(), shownRows.end(), w), shownRows.end()) << w << "\n"
                                                                               << testing::PrintToString(shownRows);

  // Documents.
  const std::string list = startList(meet);
  expectEventNames(list, names, "Startliste");
  EXPECT_EQ(occurrences(list, "Lauf1von2"), 1);
  EXPECT_EQ(occurrences(list, "Lauf2von2"), 1);
  for (const char* absent : {"Cox,Dana", "Horn,Ida", "Jung,Kai"}) EXPECT_EQ(list.find(absent), std::string::npos) << absent;
  EXPECT_NE(list.find("TSVSüd3"), std::string::npos);  // an unnamed relay: club and team number

  std::size_t cardCount = 0;
  const std::string cards = startCards(meet, cardCount);
  EXPECT_EQ(cardCount, 18u);  // every placed start, no withdrawn one
  expectEventNames(cards, names, "Startkarten");
  EXPECT_NE(cards.find("Starter:SVNord1"), std::string::npos);
  EXPECT_EQ(cards.find("Cox,Dana"), std::string::npos);

  const std::int64_t nord = clubId(meet, "SV Nord");
  const std::string entries = entryList(meet, nord);
  expectEventNames(entries, names, "Meldeliste");
  for (const char* line : {"Adler,Bea(W,2011)", "Dorn,Emil(M,2010)", "SVNord1(W)", "SVNord2(X)",
                           // the withdrawn start is listed and marked
                           "DSV-ID:100003WK150mFreistilweiblichabgemeldet0:34,00"})
    EXPECT_NE(entries.find(line), std::string::npos) << line << "\n" << entries;
  const std::string lanes = laneList(meet, nord);
  expectEventNames(lanes, names, "Bahnverteilung");
  for (const char* line : {"Adler,Bea(W,2011)150mFreistilweiblich0:35,1023ca.09:00Uhr", "SVNord1(W)",
                           "Cox,Dana(W,2011)150mFreistilweiblich0:34,00abgemeldet"})
    EXPECT_NE(lanes.find(line), std::string::npos) << line << "\n" << lanes;
}

// ---------------------------------------------------------------------------------------------
// LENEX relays with gaps: a place naming another club's athlete, "-1" ages, a team without number,
// an athlete without birth date

TEST_F(MeetRunTest, LenexRelayGapsAreWarnedOnceEachAndEveryTeamReadsByClubAndNumber) {
  if (!previewtest::havePoppler()) GTEST_SKIP() << "pdftotext missing";
  const std::string file = write("sommerpokal.lef", lenexGapsMeet());
  const std::int64_t meet = importDefinition(file);
  ASSERT_GE(meet, 0);

  // One warning of the reading per gap, each naming what is meant; the "-1" ages are open bounds,
  // no gap.
  const Lines checked = importEntries(file, meet);
  Lines warnings;
  if (LOG_PROTOCOL* p = logProtocol(kWkmeldimpProtocol))
    for (const LOG_ENTRY& e : p->entries)
      if (e.kind == 4 && e.title != "Warnung bei Einlesen von LENEX") warnings.push_back(e.title + "|" + e.description);
  EXPECT_EQ(warnings,
            (Lines{"Geburtsdatum fehlt|Der Sportler Berg, Berta (ATHLETE athleteid=\"2\", Verein SC Beispiel) hat in "
                   "der Datei kein gültiges Geburtsdatum und wird ohne Geburtsdatum übernommen.",
                   "Staffel ohne Nummer|Die Staffel (Name: , Verein: SC Beispiel) hat in der Datei keine Nummer und "
                   "erhält die Nummer 2.",
                   "Staffelposition ohne Sportler|Die Staffel (Name: , Nr: 1, Verein: SC Beispiel) im Wettkampf 2: "
                   "Position 3 nennt keinen Sportler des Vereins (Nummer in der Datei: 7). Die Staffel wird ohne diese "
                   "Position übernommen."}))
      << protocol(kWkmeldimpProtocol);

  // Nothing dropped: every entry of the file passed the check and is stored, the teams with their
  // numbers and open ages, the line-ups with every swimmer of the team's own club.
  EXPECT_EQ(checked, (Lines{"SC Beispiel|Adler|1|0|", "SC Beispiel|Berg|1|0|", "SC Beispiel|Staffel 1|2|0|",
                            "SC Beispiel|Staffel 2|2|0|", "SV Zwei|Zorn|1|0|", "SV Zwei|Staffel 1|2|0|"}));
  EXPECT_EQ(count(DB_COMPETITION, "start"), 6);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT name, datum FROM sportler WHERE name IN ('Adler', 'Berg') ORDER BY name"),
            (Lines{"Adler|20110203", "Berg|0"}));
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT verein.name, staffel.nr, staffel.name, staffel.typ, staffel.wertmin,"
                                 " staffel.wertmax FROM staffel, verein WHERE staffel.verein = verein.id"
                                 " ORDER BY verein.name, staffel.nr"),
            (Lines{"SC Beispiel|1||1|0|0", "SC Beispiel|2||1|0|0", "SV Zwei|1||1|0|0"}));
  EXPECT_EQ(relays(meet), (Lines{"SC Beispiel|1|2|0|Adler, Berg, Cramer", "SC Beispiel|2|2|0|Dietz, Ernst, Fink, Gerber",
                                 "SV Zwei|1|2|0|Zorn"}));
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT staffelsportler.position FROM staffelsportler, start, staffel"
                                 " WHERE staffelsportler.start = start.id AND start.staffel = staffel.id"
                                 " AND staffel.nr = 1 AND staffel.name = '' AND staffelsportler.sportler IN"
                                 " (SELECT id FROM sportler WHERE name = 'Cramer')"),
            (Lines{"4"}));

  seed(meet);
  expectSoundHeats(meet);
  EXPECT_EQ(heats(meet), (Lines{"1|1|3", "2|1|3"}));

  // The start-list editor and the protocol name every team by its club and number.
  const std::string relayEvent = value(DB_COMPETITION, "SELECT wettkampf.id FROM wettkampf, abschnitt WHERE"
                                                       " wettkampf.abschnitt = abschnitt.id AND wettkampf.nr = 2"
                                                       " AND abschnitt.veranstaltung = " + std::to_string(meet));
  ASSERT_FALSE(relayEvent.empty());
  std::vector<WKMEERGEDIT_ROW> editorRows;
  ASSERT_EQ(wkmeergeditQueryRows(std::stoll(relayEvent), editorRows), 1);
  std::multiset<std::string> editorTeams;
  for (const WKMEERGEDIT_ROW& r : editorRows)
    if (r.iBahn >= 0) editorTeams.insert(r.zTexts[1]);
  const std::multiset<std::string> teams = {"SC Beispiel 1", "SC Beispiel 2", "SV Zwei 1"};
  EXPECT_EQ(editorTeams, teams);
  std::vector<WKPROT_HEAT> relayHeats;
  ASSERT_EQ(wkprotQueryHeats(std::stoll(relayEvent), relayHeats), 1);
  ASSERT_EQ(relayHeats.size(), 1u);
  std::vector<WKPROT_LANE> lanes;
  ASSERT_EQ(wkprotQueryHeat(relayHeats[0].iId, lanes), 1);
  std::multiset<std::string> protocolTeams;
  for (const WKPROT_LANE& l : lanes) protocolTeams.insert(l.zName);
  EXPECT_EQ(protocolTeams, teams);

  // The printed start list too, each team with its club and entry time (none for NT), and the
  // athlete without birth date swims.
  const std::string list = startList(meet);
  for (const char* team : {"SCBeispiel1SCBeispiel2:30,00", "SCBeispiel2SCBeispiel\n", "SVZwei1SVZwei2:35,00"})
    EXPECT_EQ(occurrences(list, team), 1) << team << "\n" << list;
  EXPECT_NE(list.find("Berg,Berta"), std::string::npos) << list;
}

// ---------------------------------------------------------------------------------------------
// DSV7: a definition and a club's entry list

TEST_F(MeetRunTest, ADsvDefinitionAndEntryListRunAsAMeet) {
  if (!previewtest::havePoppler()) GTEST_SKIP() << "pdftotext missing";
  const std::string definition = write("herbst-wk.dsv7", meetrun::kDsvDefinition);
  const std::string entryFile = write("sv-nord.dsv7", meetrun::kDsvEntries);
  EXPECT_DSV7_STRICT_OK(definition);
  EXPECT_DSV7_STRICT_OK(entryFile);

  const std::int64_t meet = importDefinition(definition);
  ASSERT_GE(meet, 0);
  const Lines names = eventNames(meet);
  EXPECT_EQ(names, (Lines{"50m Freistil weiblich", "50m Brust männlich", "4 x 50m Freistil mixed", "100m Lagen mixed"}));

  // The file names no lanes: the host gives the pool its lanes on the pool page before seeding.
  const std::string pool = value(DB_COMPETITION, "SELECT DISTINCT anlage FROM abschnitt WHERE veranstaltung = " +
                                                     std::to_string(meet));
  ASSERT_FALSE(pool.empty());
  WKANLAGE_POOL p;
  ASSERT_EQ(wkanlageQueryPool(std::stoll(pool), p), 1);
  p.zErsteBahn = "1";
  p.zLetzteBahn = "4";
  ASSERT_EQ(wkanlageSave(p), 1);

  const Lines checked = importEntries(entryFile, meet);
  EXPECT_EQ(checked.size(), 11u);
  for (const std::string& line : checked) {
    SCOPED_TRACE(line);
    EXPECT_NE(line.find("|0|"), std::string::npos);
  }
  EXPECT_EQ(count(DB_COMPETITION, "sportler"), 8);
  EXPECT_EQ(count(DB_COMPETITION, "start"), 11);
  EXPECT_EQ(relays(meet), (Lines{"SV Nord|1|3|0|Adler, Dorn, Berg, Ernst"}));

  seed(meet);
  expectSoundHeats(meet);
  EXPECT_EQ(heats(meet), (Lines{"1|2|5", "2|1|3", "3|1|1", "4|1|2"}));

  const std::string list = startList(meet);
  expectEventNames(list, names, "Startliste");
  std::size_t cardCount = 0;
  const std::string cards = startCards(meet, cardCount);
  EXPECT_EQ(cardCount, 11u);
  expectEventNames(cards, names, "Startkarten");
  const std::int64_t nord = clubId(meet, "SV Nord");
  const std::string entries = entryList(meet, nord);
  expectEventNames(entries, names, "Meldeliste");
  EXPECT_NE(entries.find("Adler,Bea(W,2011)"), std::string::npos) << entries;
  EXPECT_NE(entries.find("SVNordI(X)"), std::string::npos) << entries;
  const std::string lanes = laneList(meet, nord);
  expectEventNames(lanes, names, "Bahnverteilung");
  EXPECT_NE(lanes.find("Kern,Lea(W,2010)"), std::string::npos) << lanes;

  // Fees: the meet-wide fees where the file gives an event none.
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT nr, meldegeld FROM wettkampf ORDER BY nr"),
            (Lines{"1|400", "2|400", "3|800", "4|300"}));
}

// ---------------------------------------------------------------------------------------------
// A club's entry file of another meet

// The club sends the entry file of the spring meet, whose event numbers mean other races here
// (100 m for 50 m Freistil, 200 m for 50 m Brust, 4 x 100 m for the 4 x 50 m relay, 200 m for
// 100 m Lagen): every entry is refused naming both races, none is written, seeding places nobody.
TEST_F(MeetRunTest, AnEntryFileOfAnotherMeetIsRefusedAndSeedsNothing) {
  std::string other = meetrun::kDsvEntries;
  auto replace = [&other](const std::string& from, const std::string& to) {
    const std::size_t at = other.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    other.replace(at, from.size(), to);
  };
  replace("VERANSTALTUNG:Herbstpokal", "VERANSTALTUNG:Frühjahrspokal");
  replace("WETTKAMPF:1;E;1;;50;F", "WETTKAMPF:1;E;1;;100;F");
  replace("WETTKAMPF:2;E;1;;50;B", "WETTKAMPF:2;E;1;;200;B");
  replace("WETTKAMPF:3;E;2;4;50;F", "WETTKAMPF:3;E;2;4;100;F");
  replace("WETTKAMPF:4;E;2;;100;L", "WETTKAMPF:4;E;2;;200;L");
  const std::string entryFile = write("sv-nord-fruehjahr.dsv7", other);
  EXPECT_DSV7_STRICT_OK(entryFile);

  const std::int64_t meet = importDefinition(write("herbst-wk.dsv7", meetrun::kDsvDefinition));
  ASSERT_GE(meet, 0);
  wk({"UPDATE anlage SET erstebahn = 1, letztebahn = 4"});

  const Lines checked = importEntries(entryFile, meet);
  const std::map<std::string, std::string> refused = {
      {"1", "Wettkampf 1 ist 50m Freistil weiblich, die Meldedatei meldet 100m Freistil weiblich"},
      {"2", "Wettkampf 2 ist 50m Brust männlich, die Meldedatei meldet 200m Brust männlich"},
      {"3", "Wettkampf 3 ist 4 x 50m Freistil mixed, die Meldedatei meldet 4 x 100m Freistil mixed"},
      {"4", "Wettkampf 4 ist 100m Lagen mixed, die Meldedatei meldet 200m Lagen mixed"}};
  ASSERT_EQ(checked.size(), 11u);
  for (const std::string& line : checked) {
    SCOPED_TRACE(line);
    const std::string event = line.substr(line.find('|', line.find('|') + 1) + 1, 1);
    EXPECT_NE(line.find("|1|" + refused.at(event)), std::string::npos);
  }
  EXPECT_EQ(count(DB_COMPETITION, "start"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung"), 0);
  EXPECT_TRUE(told("0 von 11 Meldungen übernommen.")) << testing::PrintToString(boxes());
  for (const DbCapturedShow& b : shown) EXPECT_NE(b.heading, "Die Daten wurden erfolgreich importiert.");

  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = meet;
  wksetzenSeed(a);
  EXPECT_EQ(count(DB_COMPETITION, "lauf"), 0);
  EXPECT_EQ(heats(meet), (Lines{"1|0|0", "2|0|0", "3|0|0", "4|0|0"}));
}

// ---------------------------------------------------------------------------------------------
// The host's own export of an imported definition reads back the same

class MeetRunExportTest : public MeetRunTest {
 protected:
  // What a definition import stored of a meet: sessions, events with fee, age groups with names,
  // qualifying times.
  static Lines definition(std::int64_t meet) {
    // The rows of the meet's events joined with the table, if any.
    auto ofEvents = [&](const std::string& table) {
      return " FROM wettkampf, abschnitt" + (table.empty() ? "" : ", " + table) +
             " WHERE wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = " + std::to_string(meet) +
             (table.empty() ? "" : " AND " + table + ".wettkampf = wettkampf.id");
    };
    Lines out;
    auto add = [&](const std::string& title, const std::string& sql) {
      out.push_back(title);
      for (const std::string& r : rows(DB_COMPETITION, sql)) out.push_back(r);
    };
    add("Abschnitte", "SELECT nr, datum, beginn FROM abschnitt WHERE veranstaltung = " + std::to_string(meet) +
                          " ORDER BY nr");
    add("Wettkämpfe", "SELECT abschnitt.nr, wettkampf.nr, wettkampf.name, wettkampf.anz, wettkampf.distanz,"
                      " wettkampf.schwimmart, wettkampf.gens, wettkampf.art, wettkampf.meldegeld" +
                          ofEvents("") + " ORDER BY wettkampf.nr");
    add("Wertungen", "SELECT wettkampf.nr, standardwertung.typ, standardwertung.wertmin, standardwertung.wertmax,"
                     " standardwertung.name" +
                         ofEvents("standardwertung") +
                         " ORDER BY wettkampf.nr, standardwertung.sortpos, standardwertung.id");
    add("Pflichtzeiten", "SELECT wettkampf.nr, pflichtzeit.typ, pflichtzeit.wertmin, pflichtzeit.wertmax,"
                         " pflichtzeit.zeit" +
                             ofEvents("pflichtzeit") +
                             " ORDER BY wettkampf.nr, pflichtzeit.typ, pflichtzeit.wertmin, pflichtzeit.zeit");
    return out;
  }

  // Exports the whole definition of the meet as the export page does (every item of its tree),
  // renames the meet so that the file can come in as a new one, and imports the file again.
  std::int64_t exportAndReimport(std::int64_t meet, const std::string& name) {
    std::vector<WKVEREXP_ITEM> tree;
    EXPECT_EQ(wkverexpQueryTree(meet, tree), 1);
    WKVEREXP_IDS ids;
    for (const WKVEREXP_ITEM& item : tree) {
      if (!item.bChecked) continue;
      (item.iLevel == 0 ? ids.mAbschnitte : item.iLevel == 1 ? ids.mWettkaempfe : ids.mWertungen)
          .push_back(item.iValue);
    }
    const std::string path = dir + name;
    EXPECT_EQ(wkverexpWriteFile(meet, ids, path), 1);
    EXPECT_TRUE(rt::fsExists(path)) << name << ": " << testing::PrintToString(boxes());
    if (rt::fsExtension(path) == "dsv7") EXPECT_DSV7_STRICT_OK(path);
    wk({"UPDATE veranstaltung SET name = name || ' (Original)' WHERE id = " + std::to_string(meet)});
    return importDefinition(path);
  }
};

TEST_F(MeetRunExportTest, TheExportedDefinitionReadsBackTheSame) {
  struct Case {
    const char* source;  // file of the other program
    const char* exported;
  };
  const Case cases[] = {
      {"meeting.lef", "zurueck.dsv7"},
      {"meeting.lef", "zurueck.lef"},
      {"herbst-wk.dsv7", "zurueck.dsv7"},
      {"herbst-wk.dsv7", "zurueck.lxf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.exported);
    wk({"DELETE FROM pflichtzeit", "DELETE FROM standardwertung", "DELETE FROM wettkampf", "DELETE FROM abschnitt",
        "DELETE FROM veranstaltung", "DELETE FROM anlage", "DELETE FROM person"});
    const std::string source =
        std::string(c.source) == "meeting.lef" ? meetrun::lenexMeet() : std::string(meetrun::kDsvDefinition);
    const std::int64_t original = importDefinition(write(c.source, source));
    ASSERT_GE(original, 0);
    const Lines before = definition(original);
    const std::int64_t again = exportAndReimport(original, c.exported);
    ASSERT_GE(again, 0);
    EXPECT_EQ(definition(again), before);
  }
}

}  // namespace
