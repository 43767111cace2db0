// Club-side meet-definition import: DSV and LENEX definitions into the model, the file reading with
// its protocol, the preview texts and the take-over into the club database.
#include "club/veverimp.h"

#include "club/verdef.h"

#include "app/log.h"
#include "club_test.h"
#include "exchange/dsv.h"
#include "rt/fs.h"
#include "veverimp_test.h"

namespace {

class VeverimpTest : public ClubDataTest {
 protected:
  void SetUp() override {
    ClubDataTest::SetUp();
    dir = dataDir() + "definition/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
  }
  std::string write(const std::string& name, const std::string& text) {
    EXPECT_TRUE(rt::fsWriteFileAtomic(dir + name, text)) << name;
    return dir + name;
  }
  VEVERIMP_DEFINITION read(const std::string& name, const std::string& text, int expected = 1) {
    VEVERIMP_DEFINITION d;
    EXPECT_EQ(veverimpReadDefinitionFile(d, write(name, text)), expected) << protocol();
    return d;
  }
  static std::string protocol() {
    std::string out;
    if (LOG_PROTOCOL* p = logProtocol(kVeverimpProtocol))
      for (const LOG_ENTRY& e : p->entries) out += std::to_string(e.kind) + "|" + e.title + "|" + e.description + "\n";
    return out;
  }
  static std::string bounds(std::int64_t typ, std::int64_t a, std::int64_t b) {
    return std::to_string(typ) + "/" + std::to_string(a) + "/" + std::to_string(b);
  }
  std::string counts() {
    std::string out;
    for (const char* t : {"adresse", "veranstaltung", "abschnitt", "wettkampf", "wertung", "pflichtzeit"})
      out += std::string(t) + "=" + std::to_string(count(DB_CLUB, t)) + " ";
    return out;
  }

  std::string dir;
};

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(VeverimpTest, DsvDefinitionFillsTheModel) {
  const VEVERIMP_DEFINITION d = read("pokal.DSV7", kVeverimpDsv7);  // extension in any case
  EXPECT_EQ(d.zName, "Sommerpokal");
  EXPECT_EQ(d.zOrtname, "Kiel");
  EXPECT_EQ(d.iBahnlaenge, 25);
  EXPECT_EQ(d.iZeitnahme, 2);
  EXPECT_EQ(d.zMeldeName + "|" + d.zMeldeVorname + "|" + d.zMeldeLand + "|" + d.zMeldeEmail,
            "Meier|Anna|GER|anna@example.org");
  // First and last session in file order, not by date.
  EXPECT_EQ(d.iDatumVon, 20240602);
  EXPECT_EQ(d.iDatumBis, 20240601);
  EXPECT_EQ(d.iAnzAbschnitt, 2);
  EXPECT_EQ(d.iMeldeschlussDatum, 20240520);
  EXPECT_EQ(d.iMeldeschlussZeit, 180000);
  EXPECT_EQ(d.zBankverbindung, "SG Kiel|||");  // no bank line: the host's name alone
  EXPECT_EQ(d.iEinzelmeldegeld, 400);          // the first of two
  EXPECT_EQ(d.iStaffelmeldegeld, 1200);
  EXPECT_EQ(d.iGeldpauschal, 0);
  ASSERT_EQ(d.mAbschnitt.size(), 2u);
  EXPECT_EQ(d.mAbschnitt[0].iRelativ, 1);
  EXPECT_EQ(d.mAbschnitt[1].iRelativ, 0);
  EXPECT_EQ(d.mAbschnitt[1].iEinlass, 80000);
  EXPECT_EQ(d.mAbschnitt[1].iBeginn, 90000);

  ASSERT_EQ(d.mWettkampf.size(), 3u);
  EXPECT_EQ(d.mWettkampf[0].iAnz, 1);  // no "anzahl": 1
  EXPECT_EQ(d.mWettkampf[0].iMeldegeld, 300);
  EXPECT_EQ(d.mWettkampf[1].iWkNr, 5);
  EXPECT_EQ(d.mWettkampf[1].iMeldegeld, 450);  // "05" is the fee's "5"
  EXPECT_EQ(d.mWettkampf[1].iSchwimmart, 1);
  EXPECT_EQ(d.mWettkampf[1].iBestenliste, 1);
  EXPECT_EQ(d.mWettkampf[2].iMeldegeld, 450);
  EXPECT_EQ(d.mWettkampf[2].iSortPos, 3);

  ASSERT_EQ(d.mWertung.size(), 5u);
  const std::pair<std::int64_t, std::string> rankings[] = {
      {1, "4/80/99"}, {2, "0/20100000/0"}, {3, "2/3/1"}, {4, "3/25/29"}, {5, "3/25/29"}};  // "025" is 25
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(d.mWertung[i].iSortPos, rankings[i].first);  // counted over the whole file
    EXPECT_EQ(bounds(d.mWertung[i].iTyp, d.mWertung[i].iVon, d.mWertung[i].iBis), rankings[i].second) << i;
  }
  ASSERT_EQ(d.mPflichtzeit.size(), 1u);  // the zero time is no qualifying time
  EXPECT_EQ(d.mPflichtzeit[0].iZeit, 8050);
  EXPECT_EQ(bounds(d.mPflichtzeit[0].iTyp, d.mPflichtzeit[0].iWertMin, d.mPflichtzeit[0].iWertMax),
            "0/20100000/20120000");
}

// The bank connection is stored as one text of fields joined by "|": a field holding it is not taken
// over, and the protocol says why.
TEST_F(VeverimpTest, ABankPartHoldingTheSeparatorIsNotTakenOver) {
  const std::string base = kVeverimpDsv7;
  const std::string after = "MELDESCHLUSS:20.05.2024;18:00;\r\n";
  const std::size_t at = base.find(after) + after.size();
  const struct {
    const char* line;
    const char* stored;
    const char* field;
  } cases[] = {{"BANKVERBINDUNG:Förde Sparkasse;DE02;NOLADE21;\r\n", "SG Kiel|Förde Sparkasse|DE02|NOLADE21", ""},
               {"BANKVERBINDUNG:Sparkasse | Filiale;DE02;NOLADE21;\r\n", "", "Kreditinstitut"},
               {"BANKVERBINDUNG:Förde Sparkasse;DE02;NOLA|DE21;\r\n", "", "BIC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text = base;
    text.insert(at, c.line);
    const VEVERIMP_DEFINITION d = read("bank.dsv7", text);
    EXPECT_EQ(d.zBankverbindung, c.stored);
    const std::string warning = std::string("4|Bankverbindung nicht übernommen|Das Zeichen \"|\" ist im Feld \"") +
                                c.field +
                                "\" nicht möglich: es trennt die Teile der gespeicherten Bankverbindung. Die "
                                "Bankverbindung der Datei wurde nicht übernommen.";
    EXPECT_EQ(protocol().find(warning) != std::string::npos, *c.field != 0) << protocol();
    // The rest of the definition is read as ever.
    EXPECT_EQ(d.zName, "Sommerpokal");
    EXPECT_EQ(d.mWettkampf.size(), 3u);
  }
}

TEST_F(VeverimpTest, LenexDefinitionFillsTheModel) {
  const VEVERIMP_DEFINITION d = read("pokal.lef", kVeverimpLenex);
  EXPECT_EQ(d.iBahnlaenge, 50);
  EXPECT_EQ(d.iMaxStarts, 3);
  EXPECT_EQ(d.iEinzelmeldegeld, 450);  // the last of two
  EXPECT_EQ(d.iStaffelmeldegeld, 1000);
  EXPECT_EQ(d.zBankverbindung, "");
  EXPECT_EQ(d.zWeb, "https://example.org");
  EXPECT_EQ(d.iDatumVon, 20240531);  // earliest and latest session
  EXPECT_EQ(d.iDatumBis, 20240601);
  EXPECT_EQ(d.mAbschnitt[1].iEinlass, 0);  // LENEX gives the warm-up start, not when doors open
  EXPECT_EQ(d.mAbschnitt[1].iEinschwimmen, 80000);
  ASSERT_EQ(d.mWettkampf.size(), 4u);
  EXPECT_LT(d.mWettkampf[0].iSchwimmart, 0);
  EXPECT_EQ(d.mWettkampf[1].iMeldegeld, 350);
  EXPECT_EQ(d.mWettkampf[1].iAbsNr, 1);

  std::vector<std::string> rankings;
  for (const VEVERIMP_WERTUNG& g : d.mWertung)
    rankings.push_back(std::to_string(g.iWkNr) + ":" + std::to_string(g.iSortPos) + ":" + bounds(g.iTyp, g.iVon, g.iBis));
  // Event 9 has no AGEGROUP: it is open to everyone and gets one open ranking.
  EXPECT_EQ(rankings, (std::vector<std::string>{"9:1:0/0/0", "1:1:0/20121231/20141231", "1:2:0/0/0",
                                                "2:1:4/100/119", "3:1:3/25/25"}));  // Masters 25-29 is class 25
  std::vector<std::string> times;
  for (const VEVERIMP_PFLICHTZEIT& p : d.mPflichtzeit)
    times.push_back(std::to_string(p.iWkNr) + ":" + std::to_string(p.iZeit) + ":" +
                    bounds(p.iTyp, p.iWertMin, p.iWertMax));
  // "-1" is an open bound; the Masters class again the lowest age of the highest class.
  EXPECT_EQ(times, (std::vector<std::string>{"1:6530:0/20120000/0", "3:4000:3/25/25"}));
}

TEST_F(VeverimpTest, BadFilesLeaveTheModelEmptyWithAReason) {
  VEVERIMP_DEFINITION d = read("pokal.dsv7", kVeverimpDsv7);
  // A LENEX file without MEET, a broken one, a wrong list type: errors, the model empty.
  struct Case {
    const char *name, *text, *title;
  };
  const Case cases[] = {
      {"ohne.lef", "<?xml version=\"1.0\"?><LENEX version=\"3.0\"><MEETS/></LENEX>", "Datenkonvertierung fehlgeschlagen"},
      {"kaputt.lxf", "kein zip", ""},
      {"liste.dsv7", "FORMAT:Vereinsmeldeliste;7;\r\nDATEIENDE\r\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(veverimpReadDefinitionFile(d, write(c.name, c.text)), 0) << c.name;
    EXPECT_TRUE(d.zName.empty() && d.mWettkampf.empty()) << c.name;
    EXPECT_GT(logCount(kVeverimpProtocol, 2), 0) << c.name;
    if (*c.title) {
      EXPECT_NE(protocol().find(c.title), std::string::npos) << protocol();
    }
  }
  // Another extension: nothing read, nothing in the protocol; an empty path does nothing.
  d = read("pokal.dsv7", kVeverimpDsv7);
  EXPECT_EQ(veverimpReadDefinitionFile(d, write("x.txt", kVeverimpDsv7)), -2);
  EXPECT_TRUE(d.zName.empty());
  EXPECT_EQ(logCount(kVeverimpProtocol, 6), 0);
  EXPECT_EQ(veverimpReadDefinitionFile(d, ""), -1);
}

// ---------------------------------------------------------------------------------------------
// Preview texts

TEST_F(VeverimpTest, PreviewTexts) {
  VEVERIMP_WETTKAMPF relay;
  relay.iWkNr = 3;
  relay.iAnz = 4;
  relay.iLaenge = 50;
  relay.iSchwimmart = 4;
  relay.iGens = 2;
  EXPECT_EQ(veverimpEventText(relay), "3 - 4 x 50m Lagen mixed");
  relay.iAnz = 1;
  EXPECT_EQ(veverimpEventText(relay), "3 - 50m Lagen mixed");

  VEVERIMP_ABSCHNITT s;
  s.iNr = 2;
  s.iDatum = 20240602;
  s.iBeginn = 30000;
  s.iRelativ = 1;
  EXPECT_EQ(veverimpSessionDetails(s), (std::vector<std::string>{"Abschnittsnummer: 2", "Datum: 02.06.2024",
                                                                 "Beginn: 03:00 h nach vorherigem Abschnitt"}));
  const VEVERIMP_DEFINITION d = read("pokal.dsv7", kVeverimpDsv7);
  EXPECT_EQ(veverimpEventDetails(d, 1),
            (std::vector<std::string>{"Wettkampfnummer: 1", "Distanz: 100", "Schwimmart: Freistil",
                                      "Geschlecht: weiblich", "Wertung 2010 bis und jünger",
                                      "Pflichtzeit 2010 bis 2012: 1:20,50", "Meldegeld für diesen Wettkampf: 3,00 EUR"}));
  // Bounds as the editor lists them, for every kind.
  EXPECT_EQ(veverimpBoundsText(4, 80, 99), "80+ bis 99+");
  EXPECT_EQ(veverimpBoundsText(2, 3, 1), "C-Jugend bis A-Jugend");
  EXPECT_EQ(veverimpBoundsText(3, 25, 25), "25(-29) bis 25(-29)");
  EXPECT_EQ(veverimpBoundsText(1, 10, 0), "10 bis und jünger");
  EXPECT_EQ(veverimpBoundsText(0, 0, 0), "offene Klasse");
}

// Fees of another currency: the preview names it, and the protocol warns that the amounts are
// taken as euro cents; euro files (named or by default) get no warning.
TEST_F(VeverimpTest, FeesOfAnotherCurrencyAreShownWithItAndWarnedAbout) {
  struct Case {
    const char* from;
    const char* to;
    const char* shown;  // the preview's fee line
    bool warned;
  };
  const Case cases[] = {
      {"<FEE value=\"350\"/>", "<FEE value=\"350\"/>", "Meldegeld für diesen Wettkampf: 3,50 EUR", false},
      {"<FEE value=\"350\"/>", "<FEE currency=\"EUR\" value=\"350\"/>", "Meldegeld für diesen Wettkampf: 3,50 EUR",
       false},
      {"<FEE value=\"350\"/>", "<FEE currency=\"CHF\" value=\"350\"/>", "Meldegeld für diesen Wettkampf: 3,50 CHF",
       true},
      // Only the meet's fee names the currency.
      {"<FEE type=\"CLUB\" value=\"5000\"/>", "<FEE type=\"CLUB\" currency=\"DKK\" value=\"5000\"/>",
       "Meldegeld für diesen Wettkampf: 3,50 DKK", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = kVeverimpLenex;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    const VEVERIMP_DEFINITION d = read("waehrung.lef", text);
    const std::vector<std::string> lines = veverimpEventDetails(d, 1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.shown);
    EXPECT_EQ(protocol().find("als Euro-Cent") != std::string::npos, c.warned) << protocol();
  }
}

// ---------------------------------------------------------------------------------------------
// Take-over

TEST_F(VeverimpTest, TakeOverWritesANewMeetOnce) {
  const VEVERIMP_DEFINITION d = read("pokal.dsv7", kVeverimpDsv7);
  ASSERT_EQ(veverimpWriteDefinition(d, -1, 0), 1);
  EXPECT_EQ(takeBoxes(), (std::vector<std::string>{"Die Definition wurde erfolgreich importiert."}));
  EXPECT_EQ(counts(), "adresse=3 veranstaltung=1 abschnitt=2 wettkampf=3 wertung=9 pflichtzeit=1 ");
  EXPECT_EQ(value(DB_CLUB, "SELECT name, ortname, datumvon, datumbis, einzelmeldegeld, status, bankverbindung"
                           " FROM veranstaltung"),
            "Sommerpokal|Kiel|20240602|20240601|400|0|SG Kiel|||");
  // Each event under its session; rankings and times under every event of their number.
  EXPECT_EQ(rows(DB_CLUB, "SELECT w.nr, a.nr, w.meldegeld FROM wettkampf w JOIN abschnitt a ON a.id = w.abschnitt"
                          " ORDER BY w.sortpos"),
            (std::vector<std::string>{"1|1|300", "5|1|450", "5|2|450"}));  // "05" finds the fee of "5"
  EXPECT_EQ(count(DB_CLUB, "wertung", "wettkampf IN (SELECT id FROM wettkampf WHERE nr = 5)"), 8);

  // The same file again as a new meet: refused before anything is written.
  EXPECT_EQ(veverimpWriteDefinition(d, -1, 0), 0);
  EXPECT_EQ(takeBoxes(), (std::vector<std::string>{
                             "Es wurde auf Basis des Namens, des Ortes und des Datums mindestens eine gleiche "
                             "Veranstaltung gefunden."}));
  EXPECT_EQ(counts(), "adresse=3 veranstaltung=1 abschnitt=2 wettkampf=3 wertung=9 pflichtzeit=1 ");
}

TEST_F(VeverimpTest, TheTakenOverMeetLoadsInTheEditor) {
  const VEVERIMP_DEFINITION d = read("pokal.lef", kVeverimpLenex);
  ASSERT_EQ(veverimpWriteDefinition(d, -1, 0), 1);
  const std::int64_t meet = std::stoll(value(DB_CLUB, "SELECT id FROM veranstaltung"));
  std::vector<VERDEF_ABSCHNITT> sessions;
  std::vector<VERDEF_WETTKAMPF> events;
  std::vector<VERDEF_WERTUNG> rankings;
  std::vector<VERDEF_PFLICHTZEIT> times;
  ASSERT_EQ(verdefLoadSessionRows(DB_CLUB, meet, sessions), 1);
  ASSERT_EQ(verdefLoadEventRows(DB_CLUB, meet, events), 1);
  ASSERT_EQ(verdefLoadRankingRows(DB_CLUB, meet, rankings), 1);
  ASSERT_EQ(verdefLoadQualifyingRows(DB_CLUB, meet, times), 1);
  EXPECT_EQ(sessions.size(), 2u);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(rankings.size(), 5u);  // with the open ranking of the event without AGEGROUP
  EXPECT_EQ(times.size(), 2u);
}

// The club's entry file names events by the invitation's ids, so the LENEX ids are kept; a DSV
// definition has none.
TEST_F(VeverimpTest, TheLenexEventIdsAreKeptWithTheEvents) {
  ASSERT_EQ(veverimpWriteDefinition(read("pokal.lef", kVeverimpLenex), -1, 0), 1);
  EXPECT_EQ(rows(DB_CLUB, "SELECT nr, lenexid FROM wettkampf ORDER BY nr"),
            (std::vector<std::string>{"1|1", "2|2", "3|3", "9|9"}));
  EXPECT_NE(value(DB_CLUB, "SELECT id FROM wettkampf WHERE nr = 9"), "9");
  takeBoxes();
  ve({"DELETE FROM wettkampf", "DELETE FROM veranstaltung"});
  ASSERT_EQ(veverimpWriteDefinition(read("pokal.dsv7", kVeverimpDsv7), -1, 0), 1);
  EXPECT_EQ(rows(DB_CLUB, "SELECT DISTINCT lenexid FROM wettkampf"), std::vector<std::string>{"0"});
}

TEST_F(VeverimpTest, ReplacingKeepsTheMeetItsEntriesAndResults) {
  // Meet 7 with events 1 and 2, entries and results on both, status 2 (entries made).
  ve({"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis, status) VALUES (7, 'Alt', 'Kiel', 20240601,"
      " 20240601, 2)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 7, 1, 20240601)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart) VALUES (0, 7, 0, 1, 0, 100, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart) VALUES (1, 7, 0, 2, 0, 50, 1)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (0, 1, 1, 0, 0, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 1, 0, 0, 6000)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 1, 1, 0, 4000)",
      "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (0, 1, 1, 0, 3900, 1)"});
  // The new definition has events 1 and 3 (ids are reused, so event 3 may get the old id of 2).
  VEVERIMP_DEFINITION d;
  d.zName = "Alt";
  d.zOrtname = "Kiel";
  d.iDatumVon = d.iDatumBis = 20240601;
  d.mAbschnitt.push_back({20240601, 0, 0, 90000, 0, 1});
  d.mWettkampf.push_back({1, 1, 0, 1, 0, 0, 100, 0, 3, 0});
  d.mWettkampf.push_back({1, 2, 1, 1, 0, 0, 50, 0, 1, 0});
  ASSERT_EQ(veverimpWriteDefinition(d, 7, 0), 1) << ::testing::PrintToString(takeBoxes());
  EXPECT_EQ(value(DB_CLUB, "SELECT id, status FROM veranstaltung"), "7|2");
  EXPECT_EQ(count(DB_CLUB, "wertung"), 0);
  const std::string event1 = value(DB_CLUB, "SELECT id FROM wettkampf WHERE nr = 1");
  EXPECT_EQ(rows(DB_CLUB, "SELECT id, wettkampf FROM meldung ORDER BY id"),
            (std::vector<std::string>{"0|" + event1, "1|-1"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT wettkampf FROM einzelergebnis"), "-1");
}

TEST_F(VeverimpTest, AnEqualOtherMeetStopsAReplacementBeforeAnythingIsDeleted) {
  ve({"INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis) VALUES (1, 'Pokal', 'Kiel', 20240601,"
      " 20240601)",
      "INSERT INTO veranstaltung (id, name, ortname, datumvon, datumbis) VALUES (2, 'Pokal', 'Kiel', 20240601,"
      " 20240601)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 2, 1, 20240601)"});
  VEVERIMP_DEFINITION d;
  d.zName = "Pokal";
  d.zOrtname = "Kiel";
  d.iDatumVon = d.iDatumBis = 20240601;
  EXPECT_EQ(veverimpWriteDefinition(d, 2, 0), 0);
  EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 2);
  EXPECT_EQ(count(DB_CLUB, "abschnitt"), 1);
}

TEST_F(VeverimpTest, AFailedWriteLeavesNothing) {
  const VEVERIMP_DEFINITION d = read("pokal.dsv7", kVeverimpDsv7);
  ve({"CREATE TRIGGER fail_pflichtzeit BEFORE INSERT ON pflichtzeit BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  EXPECT_EQ(veverimpWriteDefinition(d, -1, 0), 0);
  const std::vector<std::string> shown = takeBoxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Die Definition konnte nicht importiert werden. Es wurden keine Daten übernommen.");
  EXPECT_EQ(counts(), "adresse=2 veranstaltung=0 abschnitt=0 wettkampf=0 wertung=0 pflichtzeit=0 ");
}

// A record a rule of a table refuses (a unique index here: a data conflict as the engine reports
// it) is named in German; the definition stays whole or out, and no box shows the engine's text.
TEST_F(VeverimpTest, ARecordTheDatabaseRefusesIsNamedAndNothingIsWritten) {
  const VEVERIMP_DEFINITION d = read("pokal.dsv7", kVeverimpDsv7);
  ASSERT_FALSE(d.mWettkampf.empty());
  const std::string nr = std::to_string(d.mWettkampf.front().iWkNr);
  ve({"INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung,"
      " anz) VALUES (90, 99, 1, 0, 0, 100, 0, " + nr + ", 0, 99, 1)",
      "CREATE UNIQUE INDEX conflict ON wettkampf (nr)"});
  takeBoxes();
  EXPECT_EQ(veverimpWriteDefinition(d, -1, 0), 0);
  EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Die Definition konnte nicht importiert werden: Der Wettkampf " + nr +
                                                  " wird von der Datenbank nicht angenommen (Datenkonflikt). Es "
                                                  "wurden keine Daten übernommen."});
  EXPECT_EQ(counts(), "adresse=2 veranstaltung=0 abschnitt=0 wettkampf=1 wertung=0 pflichtzeit=0 ");
}

TEST_F(VeverimpTest, ContactRowIsSharedOnlyWhenNoPersonOrClubUsesIt) {
  VEVERIMP_DEFINITION d;
  d.zName = "Pokal";
  d.zMeldeName = "Meier";
  d.zMeldeVorname = "Anna";
  // An athlete with the same (empty) address fields is never the meet's contact.
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, land, plz, ort, strassenr, tel, fax, email)"
      " VALUES (5, 'Meier', 'Anna', 0, 0, '', '', '', '', '', '', '')",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (5, 5, -1, -1, -1, 0, 0,"
      " 1)"});
  ASSERT_EQ(veverimpWriteDefinition(d, -1, 0), 1);
  const std::string first = value(DB_CLUB, "SELECT kontakt FROM veranstaltung");
  EXPECT_NE(first, "5");
  // A second meet with the same contact shares the meet's row.
  d.zName = "Pokal 2";
  ASSERT_EQ(veverimpWriteDefinition(d, -1, 0), 1);
  EXPECT_EQ(rows(DB_CLUB, "SELECT DISTINCT kontakt FROM veranstaltung"), (std::vector<std::string>{first}));
}

TEST_F(VeverimpTest, DecliningUnassignedStrokesWritesNothing) {
  const VEVERIMP_DEFINITION d = read("pokal.dsv7", kVeverimpDsv7);
  answers = {2};  // "Nein"
  EXPECT_EQ(veverimpWriteDefinition(d, -1, 1), 1);
  EXPECT_EQ(takeBoxes(), (std::vector<std::string>{
                             "Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem "
                             "fortfahren?"}));
  EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 0);
}


// A minimum (slowest-qualifying) time standard limits no entry: the club side stores only MAXIMUM
// lists and lists without type as qualifying times and names the others in the protocol.
TEST_F(VeverimpTest, OnlyMaximumTimeStandardsAreQualifyingTimes) {
  std::string text = kVeverimpLenex;
  const std::string maximum = "name=\"Normen\" course=\"LCM\" gender=\"F\" type=\"MAXIMUM\"";
  ASSERT_NE(text.find(maximum), std::string::npos);
  text.replace(text.find(maximum), maximum.size(), "name=\"Normen\" course=\"LCM\" gender=\"F\" type=\"MINIMUM\"");
  const VEVERIMP_DEFINITION d = read("minimum.lef", text);
  ASSERT_EQ(d.mPflichtzeit.size(), 1u);
  EXPECT_EQ(d.mPflichtzeit[0].iWkNr, 3);
  EXPECT_NE(protocol().find("1|Zeitstandardliste MINIMUM|Die Zeitstandardliste \"Normen\" (Nr. 7) hat den Typ MINIMUM"),
            std::string::npos)
      << protocol();
}

}  // namespace
