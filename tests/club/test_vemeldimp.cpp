// Entry-file import: the DSV and LENEX readers, their matching against the club database, broken
// files, and the take-over as one transaction.
#include "app/log.h"
#include "club/vemeldimp.h"
#include "club_test.h"
#include "db/vecore.h"
#include "exchange/lenex/Data.h"
#include "vemeldimp_test.h"
#include "verein_fixture.h"

namespace {

class VemeldimpTest : public ClubDataTest {
 protected:
  void SetUp() override {
    ClubDataTest::SetUp();
    for (const std::string& s : vemeldimpAthletes()) ve({s});
    vemeldimpClear(model);
  }

  int read(const std::string& name, const std::string& text) { return vemeldimpReadPath(model, vemeldimpWrite(name, text)); }

  // Titles of the protocol's entries of a kind.
  static std::vector<std::string> titles(std::int64_t kind) {
    std::vector<std::string> out;
    if (const LOG_PROTOCOL* p = logProtocol(kVemeldimpProtocol))
      for (const LOG_ENTRY& e : p->entries)
        if (e.kind & kind) out.push_back(e.title);
    return out;
  }
  static std::string dump() {
    std::string out;
    if (const LOG_PROTOCOL* p = logProtocol(kVemeldimpProtocol))
      for (const LOG_ENTRY& e : p->entries) out += std::to_string(e.kind) + " " + e.title + ": " + e.description + "\n";
    return out;
  }
  static bool hasTitle(const std::string& title) {
    for (std::int64_t kind : {1, 2, 4})
      for (const std::string& t : titles(kind))
        if (t == title) return true;
    return false;
  }

  std::vector<std::string> starts() const {
    std::vector<std::string> out;
    for (const VEMELDIMP_START& s : model.mStarts)
      out.push_back(std::to_string(s.iIDSportler) + ":" + std::to_string(s.iNrWettkampf) + ":" +
                    std::to_string(s.iZeit) + ":" + std::to_string(s.iZeittyp));
    return out;
  }
  std::vector<std::int64_t> athletes() const {
    std::vector<std::int64_t> out;
    for (const VEMELDIMP_SPORTLER& s : model.mSportler) out.push_back(s.iID);
    return out;
  }

  // Rows written by a take-over, table by table.
  static std::vector<std::int64_t> counts() {
    std::vector<std::int64_t> out;
    for (const char* t : {"veranstaltung", "abschnitt", "wettkampf", "wertung", "meldung"})
      out.push_back(count(DB_CLUB, t));
    return out;
  }

  VEMELDIMP_IMPORT model;
};

// --- DSV ------------------------------------------------------------------------------------

TEST_F(VemeldimpTest, DsvFillsTheModelInFileOrderAndMatchesByLicenceThenNameAndYear) {
  ASSERT_EQ(read("meldung.dsv7", vemeldimpDsv()), 1);
  EXPECT_EQ(model.zName, "Herbstmeeting");
  EXPECT_EQ(model.zOrt, "Hamburg");
  EXPECT_EQ(model.iBahnlaenge, 25);
  EXPECT_EQ(model.iZeitmessung, 2);
  EXPECT_EQ(model.iAnzAbschnitte, 2);
  // The file's order decides: the first session's day, then the last session's day.
  EXPECT_EQ(model.iDatumVon, 20240603);
  EXPECT_EQ(model.iDatumBis, 20240601);
  ASSERT_EQ(model.mAbschnitte.size(), 2u);
  EXPECT_EQ(model.mAbschnitte[0].iBeginn, 90000);
  EXPECT_EQ(model.mAbschnitte[0].iRelativ, 1);
  EXPECT_EQ(model.mAbschnitte[1].iRelativ, 0);
  EXPECT_EQ(model.mAbschnitte[0].iID, -1);
  ASSERT_EQ(model.mWettkaempfe.size(), 4u);
  EXPECT_EQ(model.mWettkaempfe[2].iSortpos, 3);
  EXPECT_EQ(model.mWettkaempfe[2].iDistanz, 200);
  EXPECT_EQ(model.mWettkaempfe[2].iNrAbschnitt, 2);
  EXPECT_EQ(model.mWettkaempfe[1].iNrSa, 1);  // breaststroke
  ASSERT_EQ(model.mVereine.size(), 1u);
  EXPECT_EQ(model.mVereine[0].iID, 0);
  // Anna by name (blanks around the comma), Eva by licence, O'Brien by name: his licence "0" is no
  // licence and does not make him Nina, who holds the code "0".
  EXPECT_EQ(athletes(), (std::vector<std::int64_t>{10, 11, 12}));
  EXPECT_EQ(model.mSportler[1].iLizenz, 123456);
  EXPECT_EQ(model.mSportler[2].iPersID, 3);
  // Udo's start is dropped without a message of its own; the duplicate start stays in the model.
  EXPECT_EQ(starts(), (std::vector<std::string>{"10:1:7230:-1", "10:2:0:-1", "11:1:6500:-1", "12:3:15000:-1",
                                                "12:4:4000:-1", "10:1:7100:-1"}));
  EXPECT_EQ(titles(4), std::vector<std::string>{"Person nicht gefunden: Unbekannt, Udo"});
  EXPECT_TRUE(titles(2).empty());
  // A last line without its line break is read: here Anna's second start in event 1.
  std::string unterminated = vemeldimpDsv();
  unterminated.resize(unterminated.find("\r\nDATEIENDE"));
  vemeldimpClear(model);
  ASSERT_EQ(read("ohne_umbruch.dsv7", unterminated), 1);
  EXPECT_EQ(starts(), (std::vector<std::string>{"10:1:7230:-1", "10:2:0:-1", "11:1:6500:-1", "12:3:15000:-1",
                                                "12:4:4000:-1", "10:1:7100:-1"}));
}

TEST_F(VemeldimpTest, DsvClubIsFoundByNumbersElseByNameAndAnUnknownClubFailsTheReading) {
  ASSERT_EQ(read("name.dsv7", vemeldimpDsv("VEREIN:SC Süd;999;9;GER;")), 1);
  ASSERT_EQ(model.mVereine.size(), 1u);
  EXPECT_EQ(model.mVereine[0].iID, 1);
  EXPECT_EQ(model.mVereine[0].iKennzahl, 999);
  EXPECT_EQ(model.mVereine[0].iLSV, 9);
  EXPECT_EQ(model.mSportler[0].iIDVerein, 1);

  // The club database knows the club only under another name and other numbers.
  ve({"UPDATE adresse SET name = 'SV Nord-Ost' WHERE id = 0", "UPDATE verein SET lsv = 1 WHERE id = 0"});
  EXPECT_EQ(read("fremd.dsv7", vemeldimpDsv()), 0);
  EXPECT_EQ(titles(2), (std::vector<std::string>{"Verein nicht gefunden: SV Nord", "Datenkonvertierung fehlgeschlagen"}));
  EXPECT_TRUE(model.mSportler.empty());
  EXPECT_TRUE(model.mStarts.empty());
}

TEST_F(VemeldimpTest, ExtensionDecidesInAnyCaseAndOtherFilesAreRefused) {
  EXPECT_EQ(read("GROSS.DSV7", vemeldimpDsv()), 1);
  EXPECT_EQ(model.mStarts.size(), 6u);
  EXPECT_EQ(read("x.xml", vemeldimpDsv()), 0);
  EXPECT_EQ(titles(2), std::vector<std::string>{"Falsches Dateiformat"});
  EXPECT_TRUE(model.mStarts.empty());
  EXPECT_EQ(vemeldimpKindOf("/a.b/datei"), VemeldimpKind::Other);
  EXPECT_EQ(vemeldimpKindOf("C:\\Meldung.LXF"), VemeldimpKind::Lenex);
}

// Broken files and files of another kind end in a clear German error; the model stays empty and
// the club database untouched.
TEST_F(VemeldimpTest, BrokenFilesFailWithAReasonInTheProtocol) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string resultList =
      "FORMAT:Wettkampfergebnisliste;7;\r\nERZEUGER:Test;1;t@example.org;\r\nDATEIENDE\r\n";
  const std::vector<Case> cases = {
      {"leer.dsv7", ""},
      {"marke.dsv7", "\xEF\xBB\xBF"},
      {"falsche_liste.dsv7", resultList},
      {"abgeschnitten.dsv6", "FORMAT:Vereinsmeldeliste;6;\r\nVERANSTALTUNG:Meeting;"},
      {"kaputt.lef", "<LENEX version=\"3.0\"><MEETS><MEET name=\"x\">"},
      {"leer.lef", ""},
      {"kein_zip.lxf", "das ist kein Archiv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.name, c.text), 0);
    const std::vector<std::string> errors = titles(2);
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(model.mAbschnitte.empty());
    EXPECT_TRUE(model.mStarts.empty());
  }
  EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 0);
}

// Lines and values that depart from the format are read as far as they go, with a warning for
// what is left out; nothing else of the file is lost.
TEST_F(VemeldimpTest, DepartingValuesAreReadWithAWarning) {
  std::string dsv = vemeldimpDsv();
  const std::string line = "STARTPN:2;1;00:01:05,00;";
  dsv.replace(dsv.find(line), line.size(), "STARTPN:2;1;1:05,0x;");
  ASSERT_EQ(read("abweichend.dsv7", dsv), 1);
  EXPECT_EQ(titles(4).size(), 2u);  // the line and Udo
  EXPECT_EQ(model.mStarts.size(), 5u);
  EXPECT_EQ(athletes(), (std::vector<std::int64_t>{10, 11, 12}));

  std::string lenex = vemeldimpLenex();
  const auto swap = [&lenex](const std::string& from, const std::string& to) {
    lenex.replace(lenex.find(from), from.size(), to);
  };
  swap("entrytime=\"00:01:10.00\"", "entrytime=\"NT\"");
  swap("birthdate=\"2011-03-03\"", "birthdate=\"\"");
  ASSERT_EQ(read("abweichend.lef", lenex), 1) << [] {
    std::string all;
    for (const LOG_ENTRY& e : logProtocol(kVemeldimpProtocol)->entries) all += e.title + ": " + e.description + "\n";
    return all;
  }();
  EXPECT_EQ(starts().back(), "11:1:0:-1");  // no entry time
  EXPECT_TRUE(hasTitle("Person nicht gefunden: O'Brien, Liam"));  // without birth year no match by name
}

// --- LENEX ----------------------------------------------------------------------------------

TEST_F(VemeldimpTest, LenexTakesEarliestAndLatestDayTimesAndEntryTimes) {
  ASSERT_EQ(read("meldung.lef", vemeldimpLenex()), 1);
  EXPECT_EQ(model.zName, "Pokal O'Neill");
  EXPECT_EQ(model.zOrt, "Kiel");
  EXPECT_EQ(model.iBahnlaenge, 50);
  EXPECT_EQ(model.iAnzAbschnitte, 3);
  EXPECT_EQ(model.iDatumVon, 20240701);
  EXPECT_EQ(model.iDatumBis, 20240703);
  EXPECT_EQ(model.mAbschnitte[0].iBeginn, 93000);
  ASSERT_EQ(model.mWettkaempfe.size(), 3u);
  EXPECT_EQ(model.mWettkaempfe[0].iAnz, 1);
  EXPECT_EQ(model.mWettkaempfe[1].iAnz, 1);  // no relaycount: an individual event
  EXPECT_LT(model.mWettkaempfe[1].iNrSa, 0);  // stroke left open
  EXPECT_EQ(model.mWettkaempfe[2].iAnz, 4);  // the relay event is an event all the same
  EXPECT_EQ(model.mWettkaempfe[2].iNrAbschnitt, 2);
  EXPECT_EQ(model.mWettkaempfe[2].iSortpos, 3);
  // Anna without licence by name and year (not Nina of code "0"), Eva by licence, O'Brien by
  // name; the unknown eventid gives no event number, the relay entry no start.
  EXPECT_EQ(athletes(), (std::vector<std::int64_t>{10, 11, 12}));
  EXPECT_EQ(starts(), (std::vector<std::string>{"10:1:6532:-1", "10:2:0:-1", "10:-1:4000:-1", "11:1:7000:-1"}));
  // Unknown clubs and athletes are information, no failure.
  EXPECT_EQ(titles(1), (std::vector<std::string>{"Person nicht gefunden: Meier, Anna", "Verein nicht gefunden: SV Irgendwo"}));
  EXPECT_TRUE(titles(2).empty());
}

// Withdrawn entries are no entries; relays, officials and coaches are named with their counts in
// one line, since the import takes over individual entries only.
TEST_F(VemeldimpTest, WithdrawnEntriesAndWhatIsNotTakenOverGetProtocolLines) {
  std::string lenex = vemeldimpLenex();
  const auto swap = [&lenex](const std::string& from, const std::string& to) {
    const std::size_t at = lenex.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    lenex.replace(at, from.size(), to);
  };
  swap(R"(<ENTRY eventid="101" entrytime="00:01:05.32"/>)", R"(<ENTRY eventid="101" entrytime="00:01:05.32" status="WDR"/>)");
  swap(R"(<ENTRY eventid="101" entrytime="00:01:10.00"/>)", R"(<ENTRY eventid="101" entrytime="00:01:10.00" status="DNS"/>)");
  swap("          <RELAYS>",
       R"(          <OFFICIALS>
            <OFFICIAL officialid="1" lastname="Zander" firstname="Carl" gender="M"/>
            <OFFICIAL officialid="2" lastname="Berg" firstname="Bea" gender="F"/>
          </OFFICIALS>
          <RELAYS>
            <RELAY number="2" gender="F"/>)");
  ASSERT_EQ(read("abgemeldet.lef", lenex), 1);
  // Anna's and Eva's entries of event 1 are gone; Anna's others stay.
  EXPECT_EQ(starts(), (std::vector<std::string>{"10:2:0:-1", "10:-1:4000:-1"}));
  EXPECT_TRUE(hasTitle("Abgemeldete Meldung: Meier, Anna"));
  EXPECT_TRUE(hasTitle("Abgemeldete Meldung: Schulz, Eva"));
  // The fixture has no CONSTRUCTOR: the parser's warnings aside, the one line of what is left out.
  std::vector<std::string> own;
  for (const std::string& t : titles(4))
    if (t.rfind("Warnung bei Einlesen von LENEX", 0) != 0) own.push_back(t);  // repeated ones with their count
  EXPECT_EQ(own, std::vector<std::string>{"Nicht übernommen: 2 Staffeln, 2 Kampfrichter"}) << dump();

  std::string dsv = vemeldimpDsv();
  const std::string contact = "ANSPRECHPARTNER:Anna;;;;;;;a@example.org;\r\n";
  dsv.replace(dsv.find(contact), contact.size(),
              contact + "KARIMELDUNG:1;Zander, Carl;WKR;\r\nTRAINER:1;Trainer, Tom;\r\n");
  const std::string end = "DATEIENDE";
  dsv.replace(dsv.find(end), end.size(), "STMELDUNG:1;1;JG;2008;2012;SV Nord I;\r\nSTARTST:1;3;00:02:00,00;\r\nDATEIENDE");
  ASSERT_EQ(read("rest.dsv7", dsv), 1);
  EXPECT_EQ(titles(4), (std::vector<std::string>{"Person nicht gefunden: Unbekannt, Udo",
                                                 "Nicht übernommen: 1 Staffel, 1 Kampfrichter, 1 Trainer"}));
  EXPECT_EQ(model.mStarts.size(), 6u);

  // A file with individual entries only has no such line.
  ASSERT_EQ(read("meldung.dsv7", vemeldimpDsv()), 1);
  EXPECT_EQ(titles(4), std::vector<std::string>{"Person nicht gefunden: Unbekannt, Udo"});
}

// Namesakes: the athlete with a start right for the file's club, never one of another club; a
// licence held by another person names both in one warning and the line is matched by name.
TEST_F(VemeldimpTest, AthletesAreMatchedWithinTheFilesClub) {
  // Eva of SC Süd (a lower id than SV Nord's Eva) and Bea of SC Süd only.
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Schulz', 'Eva', 20120101, 0)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (9, 9, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (5, 9, 1, 20200101, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (16, 'Berg', 'Bea', 20110101, 0)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (16, 16, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (6, 16, 1, 20200101, 0)"});
  std::string dsv = vemeldimpDsv();
  const auto swap = [&dsv](const std::string& from, const std::string& to) { dsv.replace(dsv.find(from), from.size(), to); };
  swap("Schulz, Eva;123456;", "Schulz, Eva;;");
  swap("Meier , Anna;;", "Meier , Anna;123456;");
  swap("Unbekannt, Udo;;4;M;2005", "Berg, Bea;;4;W;2011");
  ASSERT_EQ(read("nord.dsv7", dsv), 1);
  EXPECT_EQ(athletes(), (std::vector<std::int64_t>{10, 11, 12}));
  EXPECT_TRUE(hasTitle("Registriernummer 123456 gehört einer anderen Person"));
  EXPECT_TRUE(hasTitle("Person nicht gefunden: Berg, Bea"));
}

TEST_F(VemeldimpTest, LenexWithoutMeetFailsTheConversion) {
  const std::string noMeet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"></LENEX>\n";
  EXPECT_EQ(read("ohne.lef", noMeet), 0);
  EXPECT_TRUE(hasTitle("Datenkonvertierung fehlgeschlagen"));
  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  EXPECT_EQ(vemeldimpReadLenex(model, document), 0);
  dataFreeDocument(document);
  EXPECT_EQ(vemeldimpReadLenex(model, nullptr), 0);
}

// A file without a single individual entry to take (an invitation, relays only, every entry
// withdrawn) fails the reading with the reason, so that no take-over of nothing looks like success.
// Entries of clubs the club database does not know still read: the protocol names those.
TEST_F(VemeldimpTest, FilesWithoutIndividualEntriesFailTheReading) {
  const auto edited = [](std::string text, const std::vector<std::pair<std::string, std::string>>& swaps) {
    for (const auto& [from, to] : swaps) {
      std::size_t at = 0;
      while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
      }
    }
    return text;
  };
  const std::string clubs = vemeldimpLenex().substr(vemeldimpLenex().find("      <CLUBS>"),
                                                    vemeldimpLenex().find("    </MEET>") -
                                                        vemeldimpLenex().find("      <CLUBS>"));
  std::string dsvStarts;
  for (const char* line : {"STARTPN:1;1;00:01:12,30;\r\n", "STARTPN:1;2;;\r\n", "STARTPN:2;1;00:01:05,00;\r\n",
                           "STARTPN:3;3;00:02:30,00;\r\n", "STARTPN:3;4;00:00:40,00;\r\n",
                           "STARTPN:4;1;00:01:00,00;\r\n", "STARTPN:1;1;00:01:11,00;\r\n"})
    dsvStarts += line;
  struct Case {
    const char* what;
    const char* name;
    std::string text;
    int result;
  };
  const Case cases[] = {
      {"invitation", "ausschreibung.lef", edited(vemeldimpLenex(), {{clubs, ""}}), 0},
      {"relays only", "staffeln.lef",
       edited(vemeldimpLenex(), {{R"(<ENTRY eventid="101" entrytime="00:01:05.32"/>)", ""},
                                 {R"(<ENTRY eventid="102"/>)", ""},
                                 {R"(<ENTRY eventid="999" entrytime="00:00:40.00"/>)", ""},
                                 {R"(<ENTRY eventid="101" entrytime="00:01:00.00"/>)", ""},
                                 {R"(<ENTRY eventid="101" entrytime="00:01:10.00"/>)", ""}}),
       0},
      {"every entry withdrawn", "abgemeldet.lef", edited(vemeldimpLenex(), {{"<ENTRY eventid=", "<ENTRY status=\"WDR\" eventid="}}),
       0},
      {"club list without starts", "leer.dsv7", edited(vemeldimpDsv(), {{dsvStarts, ""}}), 0},
      {"entries of unknown clubs only", "fremd.lef", edited(vemeldimpLenex(), {{"name=\"SV Nord\"", "name=\"SV West\""}}),
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(c.name, c.text), c.result) << dump();
    EXPECT_TRUE(model.mStarts.empty());
    EXPECT_EQ(hasTitle("Keine Meldungen"), c.result == 0) << dump();
  }
  EXPECT_TRUE(hasTitle("Verein nicht gefunden: SV West"));
}

// --- take-over -------------------------------------------------------------------------------

TEST_F(VemeldimpTest, TakeOverCreatesTheMeetOnceAndSkipsWhatIsThere) {
  ASSERT_EQ(read("meldung.dsv7", vemeldimpDsv()), 1);
  VEMELDIMP_RESULT r;
  ASSERT_EQ(vemeldimpWriteEntries(model, -1, {10, 11, 12}, r), 1);
  EXPECT_EQ(r.bNeu, 1);
  EXPECT_EQ(value(DB_CLUB,
                  "SELECT name, ortname, datumvon, datumbis, anzabschnitt, status, kontakt, meldeschlussdatum, "
                  "meldeschlusszeit, zeitnahme, bahnlaenge FROM veranstaltung"),
            "Herbstmeeting|Hamburg|20240603|20240601|2|0|-1|-1|-1|2|25");
  EXPECT_EQ(rows(DB_CLUB, "SELECT nr, datum, zeit, relativ, einlass FROM abschnitt ORDER BY nr"),
            (std::vector<std::string>{"1|20240603|90000|1|-1", "2|20240601|143000|0|-1"}));
  // Event 4 names a session the file lacks and is not written; each event has one open ranking.
  EXPECT_EQ(rows(DB_CLUB,
                 "SELECT w.nr, a.nr, w.laenge, w.sortpos FROM wettkampf w, abschnitt a WHERE w.abschnitt = a.id "
                 "ORDER BY w.nr"),
            (std::vector<std::string>{"1|1|100|1", "2|1|50|2", "3|2|200|3"}));
  EXPECT_EQ(rows(DB_CLUB, "SELECT COUNT(*), MIN(sortpos), MAX(typ), MAX(jgvon), MAX(jgbis) FROM wertung"),
            std::vector<std::string>{"3|1|0|0|0"});
  // The first of two starts for one event wins; the start of event 4 is skipped and counted.
  EXPECT_EQ(rows(DB_CLUB,
                 "SELECT m.sportler, w.nr, m.zeit, m.zeittyp FROM meldung m, wettkampf w WHERE m.wettkampf = w.id "
                 "ORDER BY m.sportler, w.nr"),
            (std::vector<std::string>{"10|1|7230|-1", "10|2|0|-1", "11|1|6500|-1", "12|3|15000|-1"}));
  EXPECT_EQ(r.iGeschrieben, 4);
  EXPECT_EQ(r.iVorhanden, 1);
  EXPECT_EQ(r.iOhneWettkampf, 1);
  EXPECT_GE(model.mStarts[0].iID, 0);
  EXPECT_EQ(model.mStarts[4].iID, -1);

  // Read and taken over again: the meet is recognised, nothing is added.
  const std::vector<std::int64_t> before = counts();
  ASSERT_EQ(read("meldung.dsv7", vemeldimpDsv()), 1);
  ASSERT_EQ(vemeldimpWriteEntries(model, -1, {10, 11, 12}, r), 1);
  EXPECT_EQ(r.bNeu, 0);
  EXPECT_EQ(r.iGeschrieben, 0);
  EXPECT_EQ(counts(), before);
}

TEST_F(VemeldimpTest, TakeOverIntoAChosenMeetAddsOnlyWhatIsMissing) {
  ASSERT_EQ(vecoreWriteVeranstaltung(DB_WRITE_INSERT, 5, 1, 20240101, 20240101, 0, 0, 0, -1, 0, -1, -1,
                                     "Anderes Meeting", 1, "", 0, "", "Bremen", 25),
            1);
  ASSERT_EQ(vecoreWriteAbschnitt(DB_WRITE_INSERT, 7, 5, 1, 20240101, -1, -1, 100000, 0, 0), 1);
  ASSERT_EQ(vecoreWriteWettkampf(DB_WRITE_INSERT, 9, 5, 7, 1, 1, 1, 0, 0, 100, 0, 0, 0), 1);
  ASSERT_EQ(vecoreWriteMeldung(DB_WRITE_INSERT, 3, 10, 9, -1, 9999), 1);
  ASSERT_EQ(read("meldung.dsv7", vemeldimpDsv()), 1);
  VEMELDIMP_RESULT r;
  ASSERT_EQ(vemeldimpWriteEntries(model, 5, {10, 11}, r), 1);
  EXPECT_EQ(r.bNeu, 0);
  EXPECT_EQ(r.iVeranstaltung, 5);
  EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT name, datumvon FROM veranstaltung"), "Anderes Meeting|20240101");
  EXPECT_EQ(rows(DB_CLUB, "SELECT id, nr FROM abschnitt ORDER BY nr").front(), "7|1");
  EXPECT_EQ(count(DB_CLUB, "abschnitt"), 2);
  EXPECT_EQ(value(DB_CLUB, "SELECT abschnitt FROM wettkampf WHERE id = 9"), "7");
  EXPECT_EQ(count(DB_CLUB, "wettkampf"), 3);   // 2 and 3 added, 4 has no session in the file
  EXPECT_EQ(count(DB_CLUB, "wertung"), 2);
  // Anna keeps her old entry time; O'Brien was not chosen.
  EXPECT_EQ(rows(DB_CLUB, "SELECT sportler, wettkampf, zeit FROM meldung WHERE sportler = 10 AND wettkampf = 9"),
            std::vector<std::string>{"10|9|9999"});
  EXPECT_EQ(count(DB_CLUB, "meldung"), 3);
  EXPECT_EQ(count(DB_CLUB, "meldung", "sportler = 12"), 0);
  EXPECT_EQ(model.mAbschnitte[0].iID, 7);
  EXPECT_EQ(model.mWettkaempfe[0].iID, 9);
}

TEST_F(VemeldimpTest, AFailedWriteLeavesNothingOfTheTakeOver) {
  ASSERT_EQ(read("meldung.lef", vemeldimpLenex()), 1);
  for (const char* table : {"meldung", "wertung"}) {
    SCOPED_TRACE(table);
    ve({vereinFailTrigger("INSERT", table, "")});
    VEMELDIMP_RESULT r;
    EXPECT_EQ(vemeldimpWriteEntries(model, -1, {10, 11}, r), 0);
    EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 0, 0, 0, 0}));
    for (const VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe) EXPECT_EQ(w.iID, -1);
    for (const VEMELDIMP_START& s : model.mStarts) EXPECT_EQ(s.iID, -1);
    ve({std::string("DROP TRIGGER fail_INSERT_") + table});
  }
  VEMELDIMP_RESULT r;
  EXPECT_EQ(vemeldimpWriteEntries(model, -1, {10, 11}, r), 1);
  EXPECT_EQ(count(DB_CLUB, "meldung"), 3);
  EXPECT_EQ(r.iOhneWettkampf, 1);  // the entry of an eventid the file does not have
}

// An entry or event a rule of the club database refuses (a unique index here: a data conflict as
// the engine reports it) is left out and named, an event with its entries; the rest is taken, and
// no box shows the engine's text. A failure of the database itself still takes nothing (above).
TEST_F(VemeldimpTest, AnEntryOrEventTheDatabaseRefusesIsLeftOutAndNamed) {
  struct Case {
    const char* what;
    std::vector<std::string> conflict;
    std::int64_t written, conflicts, withoutEvent;
    std::vector<std::string> entries;  // sportler|nr|zeit
    const char* title;
    const char* line;
  };
  const Case cases[] = {
      {"an entry",
       {"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (50, 99, 99, -1, 6500)",
        "CREATE UNIQUE INDEX conflict ON meldung (zeit)"},
       3, 1, 1,
       {"10|1|7230", "10|2|0", "12|3|15000"},
       "Datenkonflikt: Schulz, Eva",
       "Die Meldung von Schulz, Eva im Wettkampf 1 wurde nicht übernommen: Die Vereinsdatenbank nimmt sie nicht an "
       "(Datenkonflikt)."},
      {"an event: its entries count as without event",
       {"INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung,"
        " anz) VALUES (90, 99, 1, 0, 0, 100, 0, 2, 0, 99, 1)",
        "CREATE UNIQUE INDEX conflict ON wettkampf (nr)"},
       3, 0, 2,
       {"10|1|7230", "11|1|6500", "12|3|15000"},
       "Datenkonflikt: Wettkampf 2",
       "Der Wettkampf 2 wurde nicht angelegt: Die Vereinsdatenbank nimmt ihn nicht an (Datenkonflikt). Seine "
       "Meldungen werden nicht übernommen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ve({"DELETE FROM meldung", "DELETE FROM wertung", "DELETE FROM wettkampf", "DELETE FROM abschnitt",
        "DELETE FROM veranstaltung"});
    for (const std::string& statement : c.conflict) ve({statement});
    vemeldimpClear(model);
    ASSERT_EQ(read("meldung.dsv7", vemeldimpDsv()), 1);
    logCreate(kVemeldimpProtocol);
    takeBoxes();
    VEMELDIMP_RESULT r;
    ASSERT_EQ(vemeldimpWriteEntries(model, -1, {10, 11, 12}, r), 1);
    EXPECT_EQ(r.iGeschrieben, c.written);
    EXPECT_EQ(r.iKonflikt, c.conflicts);
    EXPECT_EQ(r.iOhneWettkampf, c.withoutEvent);
    EXPECT_EQ(rows(DB_CLUB,
                   "SELECT m.sportler, w.nr, m.zeit FROM meldung m, wettkampf w WHERE m.wettkampf = w.id"
                   " AND m.sportler <> 99 ORDER BY m.sportler, w.nr"),
              c.entries);
    EXPECT_TRUE(hasTitle(c.title)) << dump();
    EXPECT_NE(dump().find(c.line), std::string::npos) << dump();
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{});  // no "Datenbankabfrage"
    ve({"DROP INDEX conflict"});
  }
}

// A session refused by a rule of a table: nothing can hang on it, so nothing is taken; it is said
// in German in the protocol, not in the engine's words in a box.
TEST_F(VemeldimpTest, ASessionTheDatabaseRefusesTakesNothingAndIsSaid) {
  ASSERT_EQ(read("meldung.dsv7", vemeldimpDsv()), 1);
  ve({"INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (90, 99, 2, 0)",
      "CREATE UNIQUE INDEX conflict ON abschnitt (nr)"});
  logCreate(kVemeldimpProtocol);
  takeBoxes();
  VEMELDIMP_RESULT r;
  EXPECT_EQ(vemeldimpWriteEntries(model, -1, {10, 11, 12}, r), 0);
  EXPECT_EQ(counts(), (std::vector<std::int64_t>{0, 1, 0, 0, 0}));
  EXPECT_TRUE(hasTitle("Datenkonflikt")) << dump();
  EXPECT_EQ(takeBoxes(), std::vector<std::string>{});
}

// Heats and final under one number are two events: an entry goes into the round its file names
// (LENEX by the EVENT of its eventid), a DSV entry, which names the number only, into the heats;
// a chosen meet's events are found by number and round, whatever their order there.
TEST_F(VemeldimpTest, HeatsAndFinalUnderOneNumberKeepTheirEntriesApart) {
  const std::string lenex = R"(<?xml version="1.0" encoding="UTF-8"?>
<LENEX version="3.0"><MEETS><MEET name="Finalmeeting" city="Kiel" nation="GER" course="SCM"><SESSIONS>
<SESSION number="1" date="2024-09-01"><EVENTS>
<EVENT eventid="201" number="5" order="1" gender="F" round="PRE"><SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/></EVENT>
</EVENTS></SESSION>
<SESSION number="2" date="2024-09-01"><EVENTS>
<EVENT eventid="202" number="5" order="2" gender="F" round="FIN"><SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/></EVENT>
</EVENTS></SESSION></SESSIONS>
<CLUBS><CLUB name="SV Nord" code="100" nation="GER"><ATHLETES>
<ATHLETE athleteid="1" lastname="Meier" firstname="Anna" gender="F" birthdate="2010-05-05"><ENTRIES>
<ENTRY eventid="201" entrytime="00:01:05.00"/></ENTRIES></ATHLETE>
<ATHLETE athleteid="2" lastname="Schulz" firstname="Eva" gender="F" birthdate="2012-01-01" license="123456"><ENTRIES>
<ENTRY eventid="202" entrytime="00:01:10.00"/></ENTRIES></ATHLETE>
</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>
)";
  // The final comes first in the file; the entry names the number alone.
  std::string dsv;
  for (const char* line : {"FORMAT:Vereinsmeldeliste;7;", "ERZEUGER:Test;1;t@example.org;",
                           "VERANSTALTUNG:Finalmeeting;Kiel;25;AUTOMATISCH;", "ABSCHNITT:1;01.09.2024;09:00;N;",
                           "ABSCHNITT:2;01.09.2024;16:00;N;", "WETTKAMPF:5;F;2;;100;F;GL;W;;;",
                           "WETTKAMPF:5;V;1;;100;F;GL;W;;;", "VEREIN:SV Nord;100;3;GER;",
                           "PNMELDUNG:Meier, Anna;;1;W;2010;;;;;;", "STARTPN:1;5;00:01:05,00;", "DATEIENDE"})
    dsv += std::string(line) + "\r\n";
  const struct Case {
    const char* name;
    const char* file;
    const std::string* text;
    bool chosenMeet;  // into a meet holding the final (first in its order) and the heats of 5
    std::vector<std::string> entries;  // athlete|number|round of the stored event
    std::int64_t events;
  } cases[] = {
      {"LENEX, new meet", "runden.lef", &lenex, false, {"10|5|1", "11|5|5"}, 2},
      {"LENEX, chosen meet", "runden.lef", &lenex, true, {"10|5|1", "11|5|5"}, 2},
      {"DSV, new meet", "runden.dsv7", &dsv, false, {"10|5|1"}, 2},
      {"DSV, chosen meet", "runden.dsv7", &dsv, true, {"10|5|1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ve({"DELETE FROM meldung", "DELETE FROM wertung", "DELETE FROM wettkampf", "DELETE FROM abschnitt",
        "DELETE FROM veranstaltung"});
    std::int64_t meet = -1;
    if (c.chosenMeet) {
      meet = 5;
      ASSERT_EQ(vecoreWriteVeranstaltung(DB_WRITE_INSERT, 5, 1, 20240901, 20240901, 0, 0, 0, -1, 0, -1, -1,
                                         "Finalmeeting", 1, "", 0, "", "Kiel", 25),
                1);
      ASSERT_EQ(vecoreWriteAbschnitt(DB_WRITE_INSERT, 7, 5, 1, 20240901, -1, -1, 90000, 0, 0), 1);
      ASSERT_EQ(vecoreWriteWettkampf(DB_WRITE_INSERT, 20, 5, 7, 5, 1, 1, 5, 0, 100, 0, 0, 0), 1);
      ASSERT_EQ(vecoreWriteWettkampf(DB_WRITE_INSERT, 21, 5, 7, 5, 2, 1, 1, 0, 100, 0, 0, 0), 1);
    }
    ASSERT_EQ(read(c.file, *c.text), 1) << dump();
    VEMELDIMP_RESULT r;
    ASSERT_EQ(vemeldimpWriteEntries(model, meet, {10, 11}, r), 1);
    EXPECT_EQ(rows(DB_CLUB,
                   "SELECT m.sportler, w.nr, w.art FROM meldung m, wettkampf w WHERE m.wettkampf = w.id "
                   "ORDER BY m.sportler"),
              c.entries);
    EXPECT_EQ(count(DB_CLUB, "wettkampf"), c.events);
    EXPECT_EQ(r.iGeschrieben, static_cast<std::int64_t>(c.entries.size()));
  }
}

TEST_F(VemeldimpTest, StatusTextCountsEntriesAthletesAndClubsOrGroups) {
  struct Case {
    std::int64_t entries, athletes, clubs, groups;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {5, 2, 1, 0, "Übernommen werden 5 Meldungen von 2 Sportlern aus 1 Verein"},
           {1, 1, 0, 1, "Übernommen wird 1 Meldung von 1 Sportler aus 1 Gruppe"},
           {3, 2, 2, 0, "Übernommen werden 3 Meldungen von 2 Sportlern aus 2 Vereinen"},
           {2, 2, 0, 3, "Übernommen werden 2 Meldungen von 2 Sportlern aus 3 Gruppen"},
           {0, 0, 0, 0, "Übernommen werden 0 Meldungen von 0 Sportlern aus "},
       })
    EXPECT_EQ(vemeldimpStatusText(c.entries, c.athletes, c.clubs, c.groups), c.text);
}

TEST_F(VemeldimpTest, MeetsNewestFirstWithoutStatusFour) {
  const char* names[] = {"Alt", "Neu", "Abgelegt"};
  const std::int64_t days[] = {20230101, 20240101, 20250101}, status[] = {0, 2, 4};
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(vecoreWriteVeranstaltung(DB_WRITE_INSERT, i, 1, days[i], days[i], 0, 0, 0, -1, 0, -1, -1, names[i],
                                       status[i], "", 0, "", "Kiel", 25),
              1);
  std::vector<VEMELDIMP_ROW> meets;
  ASSERT_EQ(vemeldimpQueryMeets(meets), 1);
  ASSERT_EQ(meets.size(), 2u);
  EXPECT_EQ(meets[0].zName, "Neu");
  EXPECT_EQ(meets[1].zName, "Alt");
}

}  // namespace
