// Host entry import: DSV and LENEX entry files into the club model, reading a file or a folder with
// its protocol, the check run against a meet seeded in the competition database, and the age-group
// fit of athletes and relay teams.
#include "exchange/model/entries_fit.h"
#include "meet/wkmeldimp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "../db/writers_test.h"
#include "app/sys.h"
#include "meet_fixture.h"
#include "swim/conv.h"
#include "app/log.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "rt/fs.h"

namespace {

// A complete "Vereinsmeldeliste" around the given club lines.
std::string dsvFile(const std::string& club, const std::string& body) {
  return "FORMAT:Vereinsmeldeliste;7;\r\n"
         "ERZEUGER:Testprogramm;1.0;test@example.org;\r\n"
         "VERANSTALTUNG:Frühjahrsmeeting;Musterstadt;25;AUTOMATISCH;\r\n"
         "ABSCHNITT:1;15.06.2024;09:00;N;\r\n"
         "WETTKAMPF:5;E;1;;100;B;GL;W;;;\r\n"
         "VEREIN:" + club + ";1234;17;GER;\r\n"
         "ANSPRECHPARTNER:Müller, Anna;Weg 1;12345;Musterstadt;GER;030 1;030 2;anna@example.org;\r\n" +
         body + "DATEIENDE\r\n";
}

// A LENEX document around the given CLUB elements, with events 3 (eventid 31) and 20 (a relay,
// eventid 32) in session 1 and the given JUDGES of sessions 1 and 2.
std::string lenexFile(const std::string& clubs, const std::string& judges1 = "", const std::string& judges2 = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LENEX version=\"3.0\"><MEETS><MEET name=\"Pokal\" city=\"Kiel\" nation=\"GER\" course=\"SCM\">"
         "<SESSIONS>"
         "<SESSION number=\"1\" date=\"2024-06-15\"><JUDGES>" + judges1 + "</JUDGES><EVENTS>"
         "<EVENT eventid=\"31\" number=\"3\" gender=\"F\"><SWIMSTYLE distance=\"100\" relaycount=\"1\" "
         "stroke=\"BREAST\"/></EVENT>"
         "<EVENT eventid=\"32\" number=\"20\" gender=\"F\"><SWIMSTYLE distance=\"50\" relaycount=\"4\" "
         "stroke=\"FREE\"/></EVENT></EVENTS></SESSION>"
         "<SESSION number=\"2\" date=\"2024-06-16\"><JUDGES>" + judges2 + "</JUDGES></SESSION>"
         "</SESSIONS><CLUBS>" + clubs + "</CLUBS></MEET></MEETS></LENEX>\n";
}

class WkmeldimpTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    dir = dataDir() + "meldungen/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    // Meet 0: sessions 1 and 2 in 2024; events 5 (female, 100 m Brust, timed final), 6 and 7 (mixed),
    // 9 (female, final), 20 (female 4 x 50 m relay, birth years 2009-2012), 30 (Masters 30).
    wk({"INSERT INTO veranstaltung (id, name, maxstarts) VALUES (0, 'Pokal', 0)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 20240615)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (1, 0, 2, 20240616)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (2, 1, 3, 20240616)"});
    event(0, 0, 5, 1, 100, 1, 0, 0, 1, 0, 0);
    event(1, 0, 6, 1, 50, 0, 2, 0, 1, 0, 0);
    event(2, 1, 7, 1, 50, 2, 2, 0, 1, 0, 0);
    event(3, 1, 9, 1, 100, 1, 0, 5, 1, 0, 0);
    event(4, 0, 20, 4, 50, 0, 0, 0, 0, 20090000, 20120000);
    event(5, 1, 30, 1, 50, 0, 2, 0, 3, 30, 30);
    event(6, 2, 12, 1, 50, 0, 2, 0, 1, 0, 0);  // another meet's event
  }

  void event(int id, int session, int nr, int anz, int distanz, int stroke, int gens, int art, int typ,
             std::int64_t min, std::int64_t max) {
    const std::string i = std::to_string(id);
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, art) VALUES (" + i +
            ", " + std::to_string(session) + ", " + std::to_string(nr) + ", " + std::to_string(nr) + ", " +
            std::to_string(anz) + ", " + std::to_string(distanz) + ", " + std::to_string(stroke) + ", " +
            std::to_string(gens) + ", " + std::to_string(art) + ")",
        "INSERT INTO standardwertung (id, wettkampf, typ, wertmin, wertmax) VALUES (" + i + ", " + i + ", " +
            std::to_string(typ) + ", " + std::to_string(min) + ", " + std::to_string(max) + ")"});
  }

  void write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(rt::fsWriteFileAtomic(dir + name, text)) << name;
  }

  // A LENEX text saved in the file's own form (".lxf" zipped).
  void writeLenex(const std::string& name, const std::string& text) {
    write("quelle.lef", text);
    LENEX_DOCUMENT* d = lenexReadFile(dir + "quelle.lef");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(lenexSaveFile(d, dir + name), 1);
    dataFreeDocument(d);
    rt::fsDelete(dir + "quelle.lef");
  }

  static WKMELDIMP_SPORTLER athlete(const std::string& name, std::int64_t gens, std::int64_t year,
                                    std::vector<std::int64_t> events) {
    WKMELDIMP_SPORTLER a;
    a.zName = name;
    a.iGens = gens;
    a.iDatum = year * 10000 + 101;
    for (std::int64_t nr : events) a.mStarts.push_back({nr, 6000, 0, "", "", {}});
    return a;
  }

  // Protocol entries as "kind|title|description".
  static std::vector<std::string> protocol() {
    std::vector<std::string> out;
    if (LOG_PROTOCOL* p = logProtocol(kWkmeldimpProtocol))
      for (const LOG_ENTRY& e : p->entries) out.push_back(std::to_string(e.kind) + "|" + e.title + "|" + e.description);
    return out;
  }
  static bool hasEntry(const std::string& line) {
    auto p = protocol();
    return std::find(p.begin(), p.end(), line) != p.end();
  }

  std::string dir;
};

// ---------------------------------------------------------------------------------------------
// DSV

TEST_F(WkmeldimpTest, DsvFileFillsOneClub) {
  write("sv.dsv7",
        dsvFile("SV Musterstadt",
                "KARIMELDUNG:1;Richter, Rita;SCH;\r\n"
                "KARIABSCHNITT:1;1;ZR;\r\n"
                "KARIABSCHNITT:1;2;;\r\n"
                "KARIABSCHNITT:9;1;ZR;\r\n"
                "PNMELDUNG:Schulz, Eva;123456;4711;W;2012;;;GER;AUT;;\r\n"
                "PNMELDUNG:Berg, Tom;;4712;M;2011;;;;;;\r\n"
                "STARTPN:4711;5;00:01:12,30;\r\n"
                "STARTPN:4711;6;;\r\n"
                "STARTPN:4799;5;00:01:00,00;\r\n"
                "STMELDUNG:1;7;JG;2008;2010;Jugend;\r\n"
                "STMELDUNG:2;8;AK;100+;119;Masters;\r\n"
                "STMELDUNG:3;9;AK;C;B;;\r\n"
                "STARTST:7;20;00:02:30,00;\r\n"
                "STARTST:77;20;00:02:30,00;\r\n"
                "STAFFELPERSON:7;20;4711;1;\r\n"
                "STAFFELPERSON:7;21;4712;2;\r\n"));
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "sv.dsv7", "Vereinsmeldeliste", -1), 1);
  WKMELDIMP_VEREINE clubs(1);  // a club read before stays first
  ASSERT_EQ(wkmeldimpConvertDsv(clubs, data), 1);
  ASSERT_EQ(clubs.size(), 2u);
  const WKMELDIMP_VEREIN& c = clubs[1];
  EXPECT_EQ(c.zName, "SV Musterstadt");
  EXPECT_EQ(c.zNation, "GER");
  EXPECT_EQ(c.iKennzahl, 1234);
  EXPECT_EQ(c.iLsv, 17);
  EXPECT_EQ(c.zVawName, "Müller");
  EXPECT_EQ(c.zVawVorname, "Anna");
  EXPECT_EQ(c.zVawAdresse + "|" + c.zVawPlz + "|" + c.zVawOrt + "|" + c.zVawTel + "|" + c.zVawFax + "|" + c.zVawMail,
            "Weg 1|12345|Musterstadt|030 1|030 2|anna@example.org");

  ASSERT_EQ(c.mSportler.size(), 2u);
  const WKMELDIMP_SPORTLER& eva = c.mSportler[0];
  EXPECT_EQ(eva.zName + "|" + eva.zVorname, "Schulz|Eva");
  EXPECT_EQ(eva.iPersId, 4711);
  EXPECT_EQ(eva.iDsvId, 123456);
  EXPECT_EQ(eva.iGens, 0);
  EXPECT_EQ(eva.iDatum, 20120000);
  EXPECT_EQ(eva.zNation1 + "|" + eva.zNation2 + "|" + eva.zNation3, "GER|AUT|");
  ASSERT_EQ(eva.mStarts.size(), 2u);  // the entry of persid 4799 names nobody
  EXPECT_EQ(eva.mStarts[0].iWkNr, 5);
  EXPECT_EQ(eva.mStarts[0].iZeit, 7230);
  EXPECT_EQ(eva.mStarts[1].iZeit, 0);
  EXPECT_TRUE(c.mSportler[1].mStarts.empty());

  struct RelayCase {
    std::int64_t typ, min, max;
  };
  const RelayCase relays[] = {{0, 20080000, 20100000}, {4, 100, 0}, {2, 3, 2}};
  ASSERT_EQ(c.mStaffeln.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.mStaffeln[i].iTyp, relays[i].typ);
    EXPECT_EQ(c.mStaffeln[i].iWertMin, relays[i].min);
    EXPECT_EQ(c.mStaffeln[i].iWertMax, relays[i].max);
    EXPECT_EQ(c.mStaffeln[i].iGens, -1);  // a DSV relay carries no gender
  }
  EXPECT_EQ(c.mStaffeln[0].zName, "Jugend");
  EXPECT_EQ(c.mStaffeln[0].iStafId, 7);
  EXPECT_EQ(c.mStaffeln[0].iNr, 1);
  ASSERT_EQ(c.mStaffeln[0].mStarts.size(), 1u);
  EXPECT_EQ(c.mStaffeln[0].mStarts[0].iZeit, 15000);
  ASSERT_EQ(c.mStaffeln[0].mStarts[0].mPositionen.size(), 1u);  // event 21 has no entry of the team
  EXPECT_EQ(c.mStaffeln[0].mStarts[0].mPositionen[0].iPersId, 4711);
  EXPECT_EQ(c.mStaffeln[0].mStarts[0].mPositionen[0].iPosition, 1);

  ASSERT_EQ(c.mKampfrichter.size(), 1u);
  const WKMELDIMP_KAMPFRICHTER& k = c.mKampfrichter[0];
  EXPECT_EQ(k.zName + "|" + k.zVorname, "Richter|Rita");
  EXPECT_EQ(k.iGruppe, 3);
  ASSERT_EQ(k.mAbschnitte.size(), 2u);
  EXPECT_EQ(k.mAbschnitte[0].zEinsatz, "Zielrichter");  // the German title, as the editor stores it
  EXPECT_EQ(k.mAbschnitte[1].iAbsNr, 2);
  EXPECT_EQ(k.mAbschnitte[1].zEinsatz, "");
}

// ---------------------------------------------------------------------------------------------
// LENEX

TEST_F(WkmeldimpTest, LenexClubsAthletesRelaysAndOfficials) {
  write("m.lef",
        lenexFile("<CLUB name=\"SC Beispiel\" nation=\"GER\" region=\"3\" code=\"4711\">"
                  "<CONTACT name=\"Muster, Max\" street=\"Weg 2\" zip=\"24103\" city=\"Kiel\" phone=\"1\" "
                  "fax=\"2\" email=\"m@example.org\"/>"
                  "<ATHLETES><ATHLETE athleteid=\"1\" lastname=\"Beispiel\" firstname=\"Anna\" gender=\"F\" "
                  "birthdate=\"2010-03-15\" nation=\"GER\"><ENTRIES>"
                  "<ENTRY eventid=\"31\" entrytime=\"00:01:05.33\"/><ENTRY eventid=\"99\"/></ENTRIES></ATHLETE>"
                  "</ATHLETES>"
                  "<RELAYS><RELAY number=\"2\" gender=\"F\" agemin=\"13\" agemax=\"-1\" name=\"Staffel\"><ENTRIES>"
                  "<ENTRY eventid=\"32\" entrytime=\"00:02:10.00\"><RELAYPOSITIONS>"
                  "<RELAYPOSITION number=\"1\" athleteid=\"1\"/><RELAYPOSITION number=\"2\" athleteid=\"8\"/>"
                  "</RELAYPOSITIONS></ENTRY></ENTRIES></RELAY></RELAYS>"
                  "<OFFICIALS><OFFICIAL officialid=\"5\" lastname=\"Richter\" firstname=\"Rita\" grade=\"SCH\" "
                  "license=\"L-9\"/><OFFICIAL lastname=\"Ohne\" firstname=\"Id\"/></OFFICIALS></CLUB>"
                  "<CLUB name=\"SV Zwei\" nation=\"GER\"/>",
                  "<JUDGE officialid=\"5\" role=\"MDR\"/><JUDGE role=\"FIN\"/>",
                  "<JUDGE officialid=\"5\"/>"));
  LENEX_DOCUMENT* d = lenexReadFile(dir + "m.lef");
  ASSERT_NE(d, nullptr);
  WKMELDIMP_VEREINE clubs;
  EXPECT_EQ(wkmeldimpConvertLenex(clubs, d), 1);
  dataFreeDocument(d);
  ASSERT_EQ(clubs.size(), 2u);
  const WKMELDIMP_VEREIN& c = clubs[0];
  EXPECT_EQ(c.zName + "|" + c.zNation, "SC Beispiel|GER");
  EXPECT_EQ(c.iLsv, 3);
  EXPECT_EQ(c.iKennzahl, 4711);
  EXPECT_EQ(c.zVawName + "|" + c.zVawVorname + "|" + c.zVawAdresse + "|" + c.zVawPlz + "|" + c.zVawOrt + "|" +
                c.zVawTel + "|" + c.zVawFax + "|" + c.zVawMail,
            "Muster|Max|Weg 2|24103|Kiel|1|2|m@example.org");
  EXPECT_EQ(clubs[1].zName, "SV Zwei");
  EXPECT_EQ(clubs[1].zVawName, "");

  ASSERT_EQ(c.mSportler.size(), 1u);
  const WKMELDIMP_SPORTLER& a = c.mSportler[0];
  EXPECT_EQ(a.zName + "|" + a.zVorname + "|" + a.zNation1, "Beispiel|Anna|GER");
  EXPECT_EQ(a.iGens, 0);
  EXPECT_EQ(a.iDatum, 20100315);
  EXPECT_EQ(a.iDsvId, 0);
  ASSERT_EQ(a.mStarts.size(), 2u);
  EXPECT_EQ(a.mStarts[0].iWkNr, 3);
  EXPECT_EQ(a.mStarts[0].iZeit, 6533);
  EXPECT_EQ(a.mStarts[1].iWkNr, 0);  // eventid 99 names no EVENT
  EXPECT_EQ(a.mStarts[1].iZeit, 0);

  ASSERT_EQ(c.mStaffeln.size(), 1u);
  const WKMELDIMP_STAFFEL& r = c.mStaffeln[0];
  EXPECT_EQ(r.iTyp, 1);
  EXPECT_EQ(r.iStafId, 0);
  EXPECT_EQ(r.iNr, 2);
  EXPECT_EQ(r.iWertMin, 13);
  EXPECT_EQ(r.iWertMax, 0);  // "-1" is open: 0, not an age of -1
  ASSERT_EQ(r.mStarts.size(), 1u);
  EXPECT_EQ(r.mStarts[0].iWkNr, 20);
  ASSERT_EQ(r.mStarts[0].mPositionen.size(), 2u);
  EXPECT_EQ(r.mStarts[0].mPositionen[1].iPersId, 8);
  EXPECT_EQ(r.mStarts[0].mPositionen[1].iPosition, 2);

  ASSERT_EQ(c.mKampfrichter.size(), 2u);
  const WKMELDIMP_KAMPFRICHTER& k = c.mKampfrichter[0];
  EXPECT_EQ(k.iGruppe, 3);
  EXPECT_EQ(k.zLizenz, "L-9");
  ASSERT_EQ(k.mAbschnitte.size(), 2u);
  EXPECT_EQ(k.mAbschnitte[0].iAbsNr, 1);
  EXPECT_EQ(k.mAbschnitte[0].zEinsatz, "Schiedsrichter");
  EXPECT_EQ(k.mAbschnitte[1].iAbsNr, 2);
  EXPECT_EQ(k.mAbschnitte[1].zEinsatz, "");
  // Without "officialid" an official is named by no JUDGE, not by every anonymous one.
  EXPECT_TRUE(c.mKampfrichter[1].mAbschnitte.empty());
}

TEST_F(WkmeldimpTest, LenexWithoutMeetConvertsNothing) {
  LENEX_DOCUMENT* d = dataCreateDocument("3.0");
  WKMELDIMP_VEREINE clubs;
  EXPECT_EQ(wkmeldimpConvertLenex(clubs, d), 0);
  EXPECT_TRUE(clubs.empty());
  dataFreeDocument(d);
}

// ---------------------------------------------------------------------------------------------
// Reading

// A birth year or a relay's year bound of 19 digits is no year: 0 and a warning naming the line.
TEST_F(WkmeldimpTest, YearsThatAreNoYearAreWarnedAndLeftOut) {
  const std::string huge = "9999999999999999999";
  write("sv.dsv7", dsvFile("SV Musterstadt", "PNMELDUNG:Schulz, Eva;;4711;W;" + huge +
                                                 ";;;;;;\r\n"
                                                 "STMELDUNG:1;7;JG;" +
                                                 huge + ";2010;Jugend;\r\n"));
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "sv.dsv7", "Vereinsmeldeliste", -1), 1);
  logCreate(kWkmeldimpProtocol);
  WKMELDIMP_VEREINE clubs;
  ASSERT_EQ(wkmeldimpConvertDsv(clubs, data), 1);
  ASSERT_EQ(clubs.size(), 1u);
  ASSERT_EQ(clubs[0].mSportler.size(), 1u);
  EXPECT_EQ(clubs[0].mSportler[0].iDatum, 0);
  ASSERT_EQ(clubs[0].mStaffeln.size(), 1u);
  EXPECT_EQ(clubs[0].mStaffeln[0].iWertMin, 0);
  EXPECT_EQ(clubs[0].mStaffeln[0].iWertMax, 20100000);
  EXPECT_TRUE(hasEntry("4|Ungültiger Jahrgang|PNMELDUNG Schulz, Eva: Der Jahrgang \"" + huge +
                       "\" ist kein Jahr und wurde nicht übernommen."))
      << testing::PrintToString(protocol());
  EXPECT_TRUE(hasEntry("4|Ungültiger Jahrgang|STMELDUNG 1 Jugend: Der Jahrgang \"" + huge +
                       "\" ist kein Jahr und wurde nicht übernommen."))
      << testing::PrintToString(protocol());
}

TEST_F(WkmeldimpTest, FolderIsReadInNameOrderWithItsProtocol) {
  write("b.dsv7", dsvFile("SV Bravo", "PNMELDUNG:Schulz, Eva;;1;W;2012;;;;;;\r\nSTARTPN:1;5;00:01:12,30;\r\n"));
  writeLenex("a.lxf", lenexFile("<CLUB name=\"Alpha Eins\" nation=\"GER\"/><CLUB name=\"Alpha Zwei\" nation=\"GER\"/>"));
  write("c.txt", "nichts");
  write("d.DSV7", "kein DSV\r\n");
  ASSERT_TRUE(rt::fsMakeDirs(dir + "unter.dsv7"));  // folders are passed over

  WKMELDIMP_VEREINE clubs(4);  // reading replaces what was there
  std::vector<std::string> windows;
  WKMELDIMP_STATUS status;
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir.substr(0, dir.size() - 1), 0, 0, 2, &status,
                               [&](int op, const std::string& title) { windows.push_back(std::to_string(op) + title); }),
            1);
  ASSERT_EQ(clubs.size(), 3u);
  EXPECT_EQ(clubs[0].zName, "Alpha Eins");
  EXPECT_EQ(clubs[1].zName, "Alpha Zwei");
  EXPECT_EQ(clubs[2].zName, "SV Bravo");
  EXPECT_EQ(clubs[2].mSportler[0].mStarts[0].zStrecke, "100m Brust weiblich");  // the check ran
  EXPECT_EQ(status.Fehler.zText, "Fehler: 0");
  EXPECT_TRUE(hasEntry("4|Datei übersprungen|Die Datei " + dir + "c.txt enthielt keine importierbaren Daten und "
                       "wurde deshalb übersprungen."));
  EXPECT_TRUE(hasEntry("2|Dateiinterpretation fehlgeschlagen|Die Datei " + dir +
                       "d.DSV7 ist keine gültige DSV-Vereinsmeldeliste und/oder konnte nicht gelesen werden."));
  for (const LOG_ENTRY& e : logProtocol(kWkmeldimpProtocol)->entries)
    EXPECT_TRUE(e.kind == 2 || e.kind == 4) << e.description;
  EXPECT_EQ(windows, (std::vector<std::string>{"4LENEX-3-Datei wird eingelesen", "4DSV-Datei wird eingelesen",
                                               "4DSV-Datei wird eingelesen", "5"}));
}

TEST_F(WkmeldimpTest, ReadingProblemsKeepTheModel) {
  write("x.dsv7", dsvFile("SV X", ""));
  write("kaputt.lef", "<LENEX version=\"3.0\"><MEETS>");
  write("leer.lef", "<?xml version=\"1.0\"?>\n<LENEX version=\"3.0\"/>\n");
  WKMELDIMP_VEREINE clubs(2);
  logCreate(kWkmeldimpProtocol);
  logAdd(kWkmeldimpProtocol, "alt", 4, "alt");
  // An empty path or a folder that is none leave model and protocol alone.
  EXPECT_EQ(wkmeldimpReadFiles(clubs, "", 1, 0), 0);
  EXPECT_EQ(wkmeldimpReadFiles(clubs, "", 0, 0), 0);
  EXPECT_EQ(wkmeldimpReadFiles(clubs, dir + "fehlt", 0, 0), 0);
  EXPECT_EQ(wkmeldimpReadFiles(clubs, dir + "x.dsv7", 0, 0), 0);
  EXPECT_EQ(clubs.size(), 2u);
  EXPECT_EQ(protocol().size(), 1u);

  EXPECT_EQ(wkmeldimpReadFiles(clubs, dir + "kaputt.lef", 1, 0), 1);
  EXPECT_TRUE(clubs.empty());
  EXPECT_TRUE(hasEntry("2|Dateiinterpretation fehlgeschlagen|Die Datei " + dir +
                       "kaputt.lef ist keine gültige LENEX-Datei und/oder konnte nicht gelesen werden."));
  EXPECT_GE(protocol().size(), 2u);  // with the reader's own finding

  EXPECT_EQ(wkmeldimpReadFiles(clubs, dir + "leer.lef", 1, 0), 1);
  EXPECT_TRUE(clubs.empty());
  EXPECT_TRUE(hasEntry("2|Datenkonvertierung fehlgeschlagen|Die Daten aus " + dir +
                       "leer.lef konnten nicht in das interne Datenformat umgewandelt werden."));

  EXPECT_EQ(wkmeldimpReadFiles(clubs, dir + "x.dsv7", 1, -1), 1);  // no meet: read, not rated
  ASSERT_EQ(clubs.size(), 1u);
  EXPECT_EQ(clubs[0].zName, "SV X");
  EXPECT_TRUE(protocol().empty());
}

// A folder that exists but cannot be listed says so and leaves model and protocol alone; it must
// not read as a folder without files. Root reads every folder, so a root run tries it as "nobody"
// in a child process.
TEST_F(WkmeldimpTest, UnreadableFolderIsReportedNotEmpty) {
  char base[] = "/tmp/quv-wkmeldimp-XXXXXX";
  ASSERT_NE(::mkdtemp(base), nullptr);
  const std::string folder = std::string(base) + "/meldungen";
  ASSERT_TRUE(rt::fsMakeDirs(folder));
  ASSERT_TRUE(rt::fsWriteFileAtomic(folder + "/a.dsv7", dsvFile("SV X", "")));
  ASSERT_EQ(::chmod(base, 0755), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0311), 0);  // may be entered, not listed
  auto attempt = [&] {
    if (::geteuid() == 0 && ::setresuid(65534, 65534, 65534) != 0) std::_Exit(3);
    WKMELDIMP_VEREINE clubs(2);
    logCreate(kWkmeldimpProtocol);
    logAdd(kWkmeldimpProtocol, "alt", 4, "alt");
    shown.clear();
    const int read = wkmeldimpReadFiles(clubs, folder, 0, 0);
    const bool said = shown.size() == 1 && shown[0].heading == "Der Ordner \"" + folder + "/\" konnte nicht gelesen werden.";
    std::_Exit(read == 0 && said && clubs.size() == 2 && logProtocol(kWkmeldimpProtocol)->entries.size() == 1 ? 0 : 1);
  };
  EXPECT_EXIT(attempt(), testing::ExitedWithCode(0), "");
  ::chmod(folder.c_str(), 0755);
  rt::fsDeleteTree(base);

  // A folder that is not there is named as such.
  WKMELDIMP_VEREINE clubs;
  shown.clear();
  EXPECT_EQ(wkmeldimpReadFiles(clubs, dir + "fehlt", 0, 0), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Der Ordner \"" + dir + "fehlt\" wurde nicht gefunden.");
}

// ---------------------------------------------------------------------------------------------
// Check run

TEST_F(WkmeldimpTest, IndividualEntriesAreRated) {
  WKMELDIMP_VEREINE clubs(1);
  clubs[0].mSportler = {athlete("Mann", 1, 2010, {5}), athlete("Frau", 0, 2010, {12, 9, 5})};
  WKMELDIMP_STATUS status;
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 0, &status), 1);
  const WKMELDIMP_VEREIN& c = clubs[0];
  ASSERT_EQ(c.mSportler[0].zName, "Frau");  // sorted by name, entries by event number
  const auto& f = c.mSportler[0].mStarts;
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].iWkNr, 5);
  EXPECT_EQ(f[0].iStatus, 0);
  EXPECT_EQ(f[0].zBemerkung, "");
  EXPECT_EQ(f[0].zStrecke, "100m Brust weiblich");
  EXPECT_EQ(f[1].iWkNr, 9);
  EXPECT_EQ(f[1].iStatus, 2);
  EXPECT_EQ(f[1].zBemerkung, "Meldung für Zwischen- oder Finallauf");
  EXPECT_EQ(f[2].iWkNr, 12);  // event 12 belongs to another meet
  EXPECT_EQ(f[2].iStatus, 1);
  EXPECT_EQ(f[2].zBemerkung, "keine passende Wettkampf-Nummer gefunden");
  EXPECT_EQ(f[2].zStrecke, "");
  EXPECT_EQ(c.mSportler[1].mStarts[0].iStatus, 1);
  EXPECT_EQ(c.mSportler[1].mStarts[0].zBemerkung, "unpassendes Geschlecht in diesem Wettkampf");

  EXPECT_EQ(status.Fehler.zText, "Fehler: 2");
  EXPECT_EQ(status.Fehler.iFarbe, WKMELDIMP_RED);
  EXPECT_EQ(status.Fehler.iFett, 1);
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 1");
  EXPECT_EQ(status.Warnungen.iFarbe, WKMELDIMP_ORANGE);
  EXPECT_EQ(status.Warnungen.iFett, 1);
  EXPECT_EQ(status.Hinweise.zText, "Hinweise: 0");
  EXPECT_EQ(status.Hinweise.iFarbe, -1);
  WKMELDIMP_ANZAHL g = c.mAnzGueltig, e = c.mAnzFehler, w = c.mAnzWarnung;
  EXPECT_EQ(g["E"] * 100 + e["E"] * 10 + w["E"], 121);
  EXPECT_EQ(g["G"] * 100 + e["G"] * 10 + w["G"], 121);
  // A chosen club one past the last and one before the first is no club: nothing counted.
  for (std::int64_t chosen : {std::int64_t{1}, std::int64_t{-1}}) {
    WKMELDIMP_STATUS none;
    ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, chosen, &none), 1);
    EXPECT_EQ(none.Fehler.zText, "Fehler: 0") << chosen;
    EXPECT_EQ(none.Warnungen.zText, "Warnungen: 0") << chosen;
  }

  // A relay event, and no fitting age group.
  clubs[0].mSportler = {athlete("Frau", 0, 2010, {20, 30})};
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 0, &status), 1);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].zBemerkung, "Einzelmeldung in Staffelwettkampf");
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[1].zBemerkung, "keine passende Wertung gefunden");
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 0");
  EXPECT_EQ(status.Warnungen.iFarbe, -1);
  EXPECT_EQ(status.Warnungen.iFett, 0);
}

TEST_F(WkmeldimpTest, RejectedDoubleAndTooManyEntries) {
  WKMELDIMP_VEREINE clubs(1);
  clubs[0].mSportler = {athlete("Frau", 0, 2010, {5, 5, 6, 6})};
  clubs[0].mSportler[0].mStarts[2].iStatus = WKMELDIMP_ZURUECK;
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);
  const auto& s = clubs[0].mSportler[0].mStarts;
  EXPECT_EQ(s[0].iStatus, 0);
  EXPECT_EQ(s[1].iStatus, 1);  // the start writer would refuse it and roll the club back
  EXPECT_EQ(s[1].zBemerkung, "Doppelte Meldung für diesen Sportler in diesem Wettkampf");
  EXPECT_EQ(s[2].iStatus, -1);
  EXPECT_EQ(s[2].zBemerkung, "zurückgewiesen");
  EXPECT_EQ(s[3].iStatus, 0);  // a rejected entry is no start
  WKMELDIMP_ANZAHL z = clubs[0].mAnzZurueck;
  EXPECT_EQ(z["E"], 1);
  EXPECT_EQ(z["G"], 0);

  // Over maxstarts every entry that passes all tests is a warning; rejected entries count.
  wk({"UPDATE veranstaltung SET maxstarts = 2 WHERE id = 0"});
  clubs[0].mSportler = {athlete("Frau", 0, 2010, {5, 6, 7})};
  WKMELDIMP_STATUS status;
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 0, &status), 1);
  for (const WKMELDIMP_START& e : clubs[0].mSportler[0].mStarts) {
    EXPECT_EQ(e.iStatus, 2);
    EXPECT_EQ(e.zBemerkung, "Maximale Startanzahl bei diesem Sportler überschritten");
  }
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 3");
  // As many entries as maxstarts allows are not over it.
  clubs[0].mSportler = {athlete("Frau", 0, 2010, {5, 6})};
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 0, &status), 1);
  for (const WKMELDIMP_START& e : clubs[0].mSportler[0].mStarts) EXPECT_EQ(e.iStatus, 0) << e.iWkNr;
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 0");
  clubs[0].mSportler = {athlete("Frau", 0, 2010, {5, 6})};
  clubs[0].mSportler[0].mStarts.push_back({9, 0, WKMELDIMP_ZURUECK, "", "", {}});
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 0, &status), 1);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].iStatus, 2);
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 2");

  // Toggling a rejection off lets the run rate the entry anew.
  clubs[0].mSportler[0].mStarts[2].iStatus = 0;
  clubs[0].mSportler[0].mStarts[2].zBemerkung.clear();
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 0, &status), 1);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[2].zBemerkung, "Meldung für Zwischen- oder Finallauf");
}

TEST_F(WkmeldimpTest, MastersRanking) {
  WKMELDIMP_VEREINE clubs(1);
  for (int age : {29, 30, 34, 35}) clubs[0].mSportler.push_back(athlete("A" + std::to_string(age), 0, 2024 - age, {30}));
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);
  std::string codes;
  for (const auto& a : clubs[0].mSportler) codes += std::to_string(a.mStarts[0].iStatus);
  EXPECT_EQ(codes, "1001");
}

// Open bounds (0) take everyone on their side; a ranking of a kind other than birth year, age,
// youth or Masters class takes no athlete in the check (the entries editor lets such kinds through).
TEST_F(WkmeldimpTest, OpenBoundsTakeEveryoneRankingsOfOtherKindsNobody) {
  const struct {
    int typ;
    std::int64_t min, max;
    const char* remark;
  } cases[] = {
      {0, 0, 0, ""},                                          // open class
      {0, 20080000, 0, ""},                                   // 2008 and younger: born 2010
      {0, 0, 20090000, "keine passende Wertung gefunden"},    // 2009 and older
      {1, 12, 0, ""},                                         // aged 14 in 2024
      {1, 0, 13, "keine passende Wertung gefunden"},
      {3, 0, 0, ""},
      {4, 100, 119, "keine passende Wertung gefunden"},       // total ages belong to relays
      {4, 0, 0, "keine passende Wertung gefunden"},
      {7, 0, 0, "keine passende Wertung gefunden"},
      {-1, 0, 0, "keine passende Wertung gefunden"},          // below the first kind
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.typ) + " " + std::to_string(c.min) + "-" + std::to_string(c.max));
    wk({"UPDATE standardwertung SET typ = " + std::to_string(c.typ) + ", wertmin = " + std::to_string(c.min) +
        ", wertmax = " + std::to_string(c.max) + " WHERE wettkampf = 1"});
    WKMELDIMP_VEREINE clubs(1);
    clubs[0].mSportler = {athlete("Frau", 0, 2010, {6})};
    ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);
    const WKMELDIMP_START& e = clubs[0].mSportler[0].mStarts[0];
    EXPECT_EQ(e.zBemerkung, c.remark);
    EXPECT_EQ(e.iStatus, *c.remark ? WKMELDIMP_FEHLER : WKMELDIMP_GUELTIG);
  }
}

TEST_F(WkmeldimpTest, RelayEntriesAndSessionOffers) {
  WKMELDIMP_VEREINE clubs(2);
  WKMELDIMP_STAFFEL lenex;  // LENEX ages 13-14 in the 2024 session: born 2010 or 2011
  lenex.iNr = 2;
  lenex.iTyp = 1;
  lenex.iWertMin = 13;
  lenex.iWertMax = 14;
  lenex.mStarts = {{20, 0, 0, "", "", {}}, {5, 0, 0, "", "", {}}, {20, 0, 0, "", "", {}}};
  WKMELDIMP_STAFFEL old = lenex;  // born 2005-2008
  old.iNr = 1;
  old.iTyp = 0;
  old.iWertMin = 20050000;
  old.iWertMax = 20080000;
  old.mStarts = {{20, 0, 0, "", "", {}}, {21, 0, 0, "", "", {}}};
  clubs[1].mStaffeln = {lenex, old};
  WKMELDIMP_KAMPFRICHTER k, adam;
  k.zName = "Zorn";
  k.mAbschnitte = {{3, "", 0, ""}, {1, "Starter", 0, ""}, {2, "", WKMELDIMP_ZURUECK, ""}};
  adam.zName = "Adam";
  clubs[1].mKampfrichter = {k, adam};
  WKMELDIMP_STATUS status;
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 1, &status), 1);
  const WKMELDIMP_VEREIN& c = clubs[1];
  ASSERT_EQ(c.mStaffeln[0].iNr, 1);
  EXPECT_EQ(c.mStaffeln[0].mStarts[0].zBemerkung,
            "keine passende Wertung gefunden (Staffel Jahrgang 2005–2008, Wertung Jahrgang 2009–2012)");
  EXPECT_EQ(c.mStaffeln[0].mStarts[1].zBemerkung, "keine passende Wettkampf-Nummer gefunden");
  const auto& r = c.mStaffeln[1].mStarts;
  EXPECT_EQ(r[0].iWkNr, 5);
  EXPECT_EQ(r[0].zBemerkung, "Staffelmeldung in Einzelwettkampf");
  EXPECT_EQ(r[1].iStatus, 0);
  EXPECT_EQ(r[1].zStrecke, "4 x 50m Freistil weiblich");
  EXPECT_EQ(r[2].iStatus, 1);
  EXPECT_EQ(r[2].zBemerkung, "Doppelte Meldung für diese Staffel in diesem Wettkampf");

  ASSERT_EQ(c.mKampfrichter[0].zName, "Adam");  // officials by name like the athletes
  const auto& o = c.mKampfrichter[1].mAbschnitte;
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0].iAbsNr, 1);
  EXPECT_EQ(o[0].iStatus, 0);
  EXPECT_EQ(o[1].zBemerkung, "zurückgewiesen");
  EXPECT_EQ(o[2].iStatus, 1);
  EXPECT_EQ(o[2].zBemerkung, "keine passende Abschnitts-Nummer gefunden");
  WKMELDIMP_ANZAHL g = c.mAnzGueltig, e = c.mAnzFehler, z = c.mAnzZurueck;
  EXPECT_EQ(g["K"], 1);
  EXPECT_EQ(g["S"], 1);
  EXPECT_EQ(g["G"], 1);  // a valid offer counts under "K" only
  EXPECT_EQ(e["K"], 1);
  EXPECT_EQ(e["S"], 4);
  EXPECT_EQ(e["G"], 5);
  EXPECT_EQ(z["K"], 1);
  EXPECT_EQ(status.Fehler.zText, "Fehler: 5");

  // The round of the event, for a team (event 20) and its twin, an athlete (event 6): the first
  // stage takes the entry, a later round warns.
  for (int art = CONV_ROUND_TIMED_FINAL; art <= CONV_ROUND_FINAL; ++art) {
    SCOPED_TRACE(art);
    wk({"UPDATE wettkampf SET art = " + std::to_string(art) + " WHERE id IN (1, 4)"});
    WKMELDIMP_VEREINE round(1);
    WKMELDIMP_STAFFEL team;
    team.iNr = 1;
    team.iWertMin = 20100000;  // born 2010-2011, inside the event's 2009-2012
    team.iWertMax = 20110000;
    team.mStarts = {{20, 0, 0, "", "", {}}};
    round[0].mStaffeln = {team};
    round[0].mSportler = {athlete("Frau", 0, 2010, {6})};
    ASSERT_EQ(wkmeldimpCheckEntries(round, 0), 1);
    const bool first = art == CONV_ROUND_TIMED_FINAL || art == CONV_ROUND_HEATS;
    const std::string remark = first ? "" : "Meldung für Zwischen- oder Finallauf";
    const std::int64_t code = first ? WKMELDIMP_GUELTIG : WKMELDIMP_WARNUNG;
    EXPECT_EQ(round[0].mStaffeln[0].mStarts[0].zBemerkung, remark);
    EXPECT_EQ(round[0].mStaffeln[0].mStarts[0].iStatus, code);
    EXPECT_EQ(round[0].mSportler[0].mStarts[0].zBemerkung, remark);
    EXPECT_EQ(round[0].mSportler[0].mStarts[0].iStatus, code);
  }
}

// Relay teams as club programs write them ("JG;2004;0": born 2004 or later) into a definition whose
// relay ranks "JG 1931–2017": taken; into event 20 (2009–2012) refused with the bounds, unless the
// line-up names swimmers inside the ranking (a warning naming it).
TEST_F(WkmeldimpTest, RelayStatementsAsClubProgramsWriteThem) {
  event(7, 0, 40, 4, 50, 0, 0, 0, 0, 19310000, 20170000);
  write("club.dsv7", dsvFile("SV Musterstadt",
                             "PNMELDUNG:Schulz, Eva;;4711;W;2010;;;;;;\r\n"
                             "PNMELDUNG:Berg, Ina;;4712;W;2011;;;;;;\r\n"
                             "STMELDUNG:1;7;JG;2004;0;;\r\n"
                             "STMELDUNG:2;8;JG;2004;0;;\r\n"
                             "STARTST:7;40;00:02:30,00;\r\n"
                             "STARTST:7;20;00:02:30,00;\r\n"
                             "STARTST:8;20;00:02:30,00;\r\n"
                             "STAFFELPERSON:8;20;4711;1;\r\n"
                             "STAFFELPERSON:8;20;4712;2;\r\n"));
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "club.dsv7", "Vereinsmeldeliste", -1), 1);
  WKMELDIMP_VEREINE clubs;
  ASSERT_EQ(wkmeldimpConvertDsv(clubs, data), 1);
  ASSERT_EQ(clubs.size(), 1u);
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);
  const WKMELDIMP_VEREIN& c = clubs[0];
  ASSERT_EQ(c.mStaffeln.size(), 2u);
  ASSERT_EQ(c.mStaffeln[0].mStarts.size(), 2u);
  const WKMELDIMP_START& refused = c.mStaffeln[0].mStarts[0];
  EXPECT_EQ(refused.iWkNr, 20);
  EXPECT_EQ(refused.iStatus, WKMELDIMP_FEHLER);
  EXPECT_EQ(refused.zBemerkung,
            "keine passende Wertung gefunden (Staffel Jahrgang 2004–offen, Wertung Jahrgang 2009–2012)");
  const WKMELDIMP_START& taken = c.mStaffeln[0].mStarts[1];
  EXPECT_EQ(taken.iWkNr, 40);
  EXPECT_EQ(taken.iStatus, WKMELDIMP_GUELTIG);
  EXPECT_EQ(taken.zBemerkung, "");
  const WKMELDIMP_START& bySwimmers = c.mStaffeln[1].mStarts[0];
  EXPECT_EQ(bySwimmers.iStatus, WKMELDIMP_WARNUNG);
  EXPECT_EQ(bySwimmers.zBemerkung, "Altersangabe der Staffel (Jahrgang 2004–offen) passt zu keiner Wertung, ihre "
                                   "gemeldeten Schwimmer passen zu Jahrgang 2009–2012");
}

TEST_F(WkmeldimpTest, WithoutMeetNothingChanges) {
  WKMELDIMP_VEREINE clubs(1);
  clubs[0].mSportler = {athlete("B", 0, 2010, {12}), athlete("A", 0, 2010, {5})};
  WKMELDIMP_STATUS status;
  status.Fehler.zText = "vorher";
  EXPECT_EQ(wkmeldimpCheckEntries(clubs, -1, 0, &status), 0);
  EXPECT_EQ(clubs[0].mSportler[0].zName, "B");
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].iStatus, 0);
  EXPECT_EQ(status.Fehler.zText, "vorher");
}

// ---------------------------------------------------------------------------------------------
// Age-group fit

TEST(WkmeldimpFit, Athletes) {
  struct Case {
    std::int64_t typ, min, max, birthYear;
    bool fits;
  };
  const Case cases[] = {
      {3, 30, 30, 1994, true},  {3, 30, 30, 1990, true},        {3, 30, 30, 1989, false},
      {3, 30, 30, 1995, false}, {3, 25, 25, 1999, true},        {3, 20, 20, 1999, false},
      {0, 20100101, 20111231, 2011, true}, {0, 20100101, 20111231, 2012, false},
      {0, 20100101, 0, 2015, true},        {0, 20100101, 0, 2009, false},
      {1, 0, 0, 1950, true},    {1, -1, -1, 2020, true},       {1, 10, 12, 2011, false},
      {1, 10, -1, 1950, true},  {2, 5, 4, 2016, true},         {2, 5, 4, 2013, true},
      {2, 5, 4, 2012, false},   {2, 5, 4, 2017, false},        {2, 0, 4, 2020, true},
      {4, 100, 119, 2010, true}, {7, 1, 1, 2010, true},
      // Each bound on its equal case and one year to each side.
      {1, 10, 12, 2012, true},  {1, 10, 12, 2014, true},        {1, 10, 12, 2015, false},
      {0, 20100101, 20111231, 2010, true}, {0, 20100101, 20111231, 2009, false},
      {3, 25, 0, 1999, true},   {3, 25, 0, 2000, false},        {3, 25, 25, 1995, true},
      {3, 25, 25, 1994, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.typ) + " " + std::to_string(c.min) + " " + std::to_string(c.max) + " " +
                 std::to_string(c.birthYear));
    EXPECT_EQ(wkmeldimpAthleteFits(c.typ, c.min, c.max, c.birthYear, 2024), c.fits);
  }
}

TEST(WkmeldimpFit, RelayTeams) {
  struct Case {
    std::int64_t gTyp, gMin, gMax, tTyp, tMin, tMax;
    bool fits;
  };
  const Case cases[] = {
      {0, 20090000, 20120000, 1, 13, 14, true},           // LENEX ages 13-14 in 2024
      {0, 20070000, 20110000, 0, 20080000, 20100000, true},
      {0, 20090000, 0, 0, 20080000, 20100000, false},     // born 2008 is too old
      {0, 20070000, 20110000, 0, 20090000, 0, false},     // an open team bound fits no group bound narrower than the event's
      {0, 0, 20100000, 1, 15, 0, true},                   // an open group bound takes an open team bound
      {4, 100, 119, 4, 100, 0, true},                     // "100+"
      {4, 120, 159, 4, 100, 0, false},
      {1, 0, 0, 4, 100, 0, false},                        // total ages only against total ages
      {4, 100, 119, 1, 25, 30, false},
      {1, 10, 18, 1, 12, 15, true},
      {1, 13, 18, 1, 12, 15, false},
      {1, 0, 0, 1, -1, -1, true},
      {1, -1, -1, 1, 13, 14, true},                       // open LENEX ranking
      {1, 10, 18, 1, -1, -1, false},
      {1, 12, 15, 2, 3, 2, true},                         // C- to B-Jugend: 12 to 15
      {1, 13, 15, 2, 3, 2, false},
      {3, 30, 30, 1, 30, 34, true},
      {3, 30, 30, 1, 30, 35, false},
      {9, 0, 0, 1, 10, 12, false},
      // A team statement on the group's bounds, and one year over each.
      {1, 12, 15, 1, 12, 15, true},
      {1, 12, 15, 1, 11, 15, false},
      {1, 12, 15, 1, 12, 16, false},
      {0, 20090000, 20120000, 0, 20090000, 20120000, true},
      {0, 20090000, 20120000, 0, 20090000, 20130000, false},  // born 2013 is too young
      {4, 100, 119, 4, 100, 119, true},
      {4, 100, 119, 4, 100, 120, false},
      {4, 100, 119, 4, 99, 119, false},
      {4, 100, 119, 4, 119, 0, true},                         // "119+" reads as 119 alone
      {4, 100, 119, 4, 120, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gTyp) + " " + std::to_string(c.gMin) + "-" + std::to_string(c.gMax) + " / " +
                 std::to_string(c.tTyp) + " " + std::to_string(c.tMin) + "-" + std::to_string(c.tMax));
    // In a meet whose rankings name the years 1931 to 2017: an open team bound fits only an open
    // group bound, for every group here is narrower.
    const XM_AGECLASS group{c.gTyp, c.gMin, c.gMax};
    EXPECT_EQ(xmRelayFit(group, xmMeetAges({group, {0, 19310000, 20170000}}, 2024), {c.tTyp, c.tMin, c.tMax}, {},
                         2024) ==
                  XM_RELAY_TAKEN,
              c.fits);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Importing a club

namespace {

WKMELDIMP_START entry(std::int64_t nr, std::int64_t status, std::int64_t zeit = 6000,
                      std::vector<WKMELDIMP_STAFFELPOSITION> line = {}) {
  return {nr, zeit, status, "", status == WKMELDIMP_FEHLER ? "Doppelte Meldung" : "", std::move(line)};
}

// Boxes of the import are scripted: every box is recorded as its texts joined by "|", questions
// take the next answer (9 "Ja", 8 "Nein"); a question without a scripted answer fails the test.
class WkmeldimpImportTest : public WkmeldimpTest {
 protected:
  void SetUp() override {
    WkmeldimpTest::SetUp();
    // Relay events 21 (male) and 22 (mixed), open age groups.
    event(7, 0, 21, 4, 50, 0, 1, 0, 0, 0, 0);
    event(8, 0, 22, 4, 50, 0, 2, 0, 0, 0, 0);
    sysSetMessageHandlers(
        [this](const std::string&, const std::string& text, std::int64_t) { pending.push_back(text); },
        [this](const std::string& text, const std::string&, std::int64_t kind, std::int64_t, std::int64_t v1,
               const std::string&, std::int64_t, const std::string&, std::int64_t,
               const std::string&) -> std::int64_t {
          std::string box = text;
          for (const std::string& t : pending) box += "|" + t;
          pending.clear();
          boxes.push_back(box);
          if (kind != 4 || v1 != 9) return v1;  // only questions ("Ja", "Nein") are answered from the script
          if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << box;
            return 8;
          }
          const std::int64_t a = answers.front();
          answers.erase(answers.begin());
          return a;
        });
  }
  void TearDown() override {
    sysSetMessageHandlers({}, {});
    WkmeldimpTest::TearDown();
  }

  // A fresh club: two athletes with a valid entry each and a rejected entry (for a relay event: a
  // host rejects such entries), a DSV relay team in event 20 with four places, an official offering
  // sessions 1 and 2.
  static WKMELDIMP_VEREIN freshClub() {
    WKMELDIMP_VEREIN c;
    c.zName = "SV Beispiel";
    c.iKennzahl = 1234;
    c.zNation = "GER";
    c.zVawName = "Müller";
    c.zVawVorname = "Anna";
    WKMELDIMP_SPORTLER a = athlete("Adler", 0, 2010, {});
    a.iPersId = 1;
    a.zVorname = "Bea";
    a.mStarts = {entry(5, 0, 6100), entry(20, WKMELDIMP_ZURUECK, 3000)};
    WKMELDIMP_SPORTLER b = athlete("Berg", 0, 2011, {});
    b.iPersId = 2;
    b.zVorname = "Cleo";
    b.mStarts = {entry(6, 0)};
    c.mSportler = {a, b};
    WKMELDIMP_STAFFEL r;
    r.zName = "SV Beispiel";
    r.iNr = 1;
    r.iGens = CONV_GENDER_UNKNOWN;
    r.mStarts = {entry(20, 0, 12000, {{1, 1}, {2, 2}, {1, 3}, {2, 4}})};
    c.mStaffeln = {r};
    WKMELDIMP_KAMPFRICHTER k;
    k.zName = "Zorn";
    k.zVorname = "Uli";
    k.mAbschnitte = {{1, "Zielrichter", 0, ""}, {2, "", 0, ""}};
    c.mKampfrichter = {k};
    return c;
  }

  static std::map<std::string, std::int64_t> counts() {
    std::map<std::string, std::int64_t> out;
    for (const char* t : {"person", "verein", "sportler", "start", "rueckweisung", "staffel", "staffelsportler",
                          "kampfrichter", "kampfrichtermeldung", "kampfrichterabschnitt"})
      out[t] = count(DB_COMPETITION, t);
    return out;
  }

  std::vector<std::string> pending, boxes;
  std::vector<std::int64_t> answers;
};

}  // namespace

TEST_F(WkmeldimpImportTest, FreshClubIsWrittenWhole) {
  WKMELDIMP_VEREINE clubs = {freshClub(), freshClub()};
  clubs[1].zName = "Andere";
  std::vector<std::string> progress;
  WKMELDIMP_OPTIONEN options;
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options,
                                [&](int op, const std::string& title) { progress.push_back(std::to_string(op) + title); }),
            1);
  const std::map<std::string, std::int64_t> expected = {
      {"person", 1},       {"verein", 1},          {"sportler", 2},
      {"start", 3},        {"rueckweisung", 1},    {"staffel", 1},
      {"staffelsportler", 4}, {"kampfrichter", 1}, {"kampfrichtermeldung", 1},
      {"kampfrichterabschnitt", 2}};
  EXPECT_EQ(counts(), expected);
  EXPECT_EQ(boxes, std::vector<std::string>{"Die Daten wurden erfolgreich importiert."});
  EXPECT_EQ(progress, (std::vector<std::string>{"4Vereinsmeldungen werden importiert", "5"}));
  ASSERT_EQ(clubs.size(), 1u);
  EXPECT_EQ(clubs[0].zName, "Andere");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name, dsv, veranstaltung FROM verein"), "SV Beispiel|1234|0");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT person.name FROM person, verein WHERE verein.kontakt = person.id"),
            "Müller");
  // The DSV team took the gender of its event; the line-up names the new athletes.
  EXPECT_EQ(value(DB_COMPETITION, "SELECT gens FROM staffel"), "0");
  EXPECT_EQ(rows(DB_COMPETITION,
                 "SELECT sportler.name, staffelsportler.position FROM staffelsportler, sportler"
                 " WHERE staffelsportler.sportler = sportler.id ORDER BY staffelsportler.position"),
            (std::vector<std::string>{"Adler|1", "Berg|2", "Adler|3", "Berg|4"}));
  EXPECT_EQ(value(DB_COMPETITION, "SELECT wettkampf, meldezeit FROM rueckweisung"), "4|3000");
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT abschnitt, einsatz FROM kampfrichterabschnitt ORDER BY abschnitt"),
            (std::vector<std::string>{"0|Zielrichter", "1|"}));
}

// A DSV team carries no gender: the first valid entry's event that is not mixed gives it, else mixed.
TEST_F(WkmeldimpImportTest, DsvRelayTakesTheGenderOfItsEvent) {
  struct Case {
    std::vector<WKMELDIMP_START> starts;
    std::string gens;
    std::int64_t written;
  };
  const std::vector<Case> cases = {
      {{entry(21, 0)}, "1", 1},
      {{entry(22, 0), entry(21, 0)}, "1", 2},
      {{entry(22, 0)}, "2", 1},
      {{entry(20, WKMELDIMP_FEHLER), entry(21, 0)}, "1", 1},
  };
  for (const Case& c : cases) {
    wk({"DELETE FROM start", "DELETE FROM staffel", "DELETE FROM verein", "DELETE FROM person"});
    WKMELDIMP_VEREINE clubs(1);
    clubs[0].zName = "SV Beispiel";
    WKMELDIMP_STAFFEL r;
    r.iGens = CONV_GENDER_UNKNOWN;
    r.mStarts = c.starts;
    clubs[0].mStaffeln = {r};
    EXPECT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1) << c.gens;
    EXPECT_EQ(value(DB_COMPETITION, "SELECT gens FROM staffel"), c.gens);
    EXPECT_EQ(count(DB_COMPETITION, "start"), c.written) << c.gens;
  }
}

TEST_F(WkmeldimpImportTest, ExistingClubAsksAndNoWritesNothing) {
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Anders', -1, '', 0, 1234)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (6, 1, 'SV Beispiel', -1, '', 0, 0)"});
  WKMELDIMP_VEREINE clubs = {freshClub()};
  answers = {8};
  EXPECT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
  EXPECT_EQ(boxes, std::vector<std::string>{
                       "Daten importieren|Es existiert bereits ein Verein mit dem Namen SV Beispiel oder der "
                       "DSV-Kennung 1234 in dieser Veranstaltung.|Soll trotzdem fortgefahren werden?"});
  EXPECT_EQ(count(DB_COMPETITION, "verein"), 2);
  EXPECT_EQ(count(DB_COMPETITION, "sportler"), 0);
  EXPECT_EQ(clubs.size(), 1u);
  // A club of the same name in another meet raises no question.
  clubs[0].iKennzahl = 0;
  boxes.clear();
  EXPECT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
  EXPECT_EQ(boxes, std::vector<std::string>{"Die Daten wurden erfolgreich importiert."});
}

TEST_F(WkmeldimpImportTest, OneAnswerSettlesTheRepeatedEntriesOfAnAthlete) {
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Adler', 'Bea', 0, 20100101, 0, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (11, 'Berg', 'Cleo', 0, 20110101, 0, 5)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (1, 0, 10, -1, 1)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (2, 1, 10, -1, 2)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (3, 1, 11, -1, 3)"});
  for (std::int64_t answer : {9, 8}) {
    WKMELDIMP_VEREINE clubs = {freshClub()};
    clubs[0].mSportler[0].mStarts = {entry(5, 0, 500), entry(6, 0, 600)};
    clubs[0].mStaffeln.clear();
    clubs[0].mKampfrichter.clear();
    WKMELDIMP_OPTIONEN options;
    options.iNeuerVerein = 0;
    options.iZielVerein = 5;
    options.iPersonen = 2;
    options.iMeldungen = 0;
    answers = {answer, answer};
    boxes.clear();
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1);
    ASSERT_EQ(boxes.size(), 3u);  // one question per athlete, then the success
    EXPECT_EQ(boxes[0],
              "Daten importieren|Die aktuell zu importierende Meldung des Sportlers namens Adler, Bea im Wettkampf 5 "
              "existiert bereits in der Datenbank. Soll die Meldung übersprungen werden? Anderenfalls wird die "
              "vorhandene Meldung ersetzt.");
    EXPECT_NE(boxes[1].find("Berg, Cleo im Wettkampf 6"), std::string::npos);
    const std::vector<std::string> expected =
        answer == 9 ? std::vector<std::string>{"10|0|1", "10|1|2", "11|1|3"}
                    : std::vector<std::string>{"10|0|500", "10|1|600", "11|1|6000"};
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT sportler, wettkampf, meldezeit FROM start ORDER BY sportler, wettkampf"),
              expected);
    EXPECT_EQ(count(DB_COMPETITION, "sportler"), 2);
  }
}

// A stored entry the import replaces stays when the database refuses the new one (a data conflict
// of that entry): the replacement is one unit.
TEST_F(WkmeldimpImportTest, AReplacedEntryStaysWhenTheNewOneIsRefused) {
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Adler', 'Bea', 0, 20100101, 0, 5)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (1, 0, 10, -1, 1)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (2, 1, 99, -1, 500)",
      "CREATE UNIQUE INDEX conflict ON start (meldezeit)"});
  WKMELDIMP_VEREINE clubs = {freshClub()};
  clubs[0].mSportler.resize(1);
  clubs[0].mSportler[0].mStarts = {entry(5, 0, 500)};
  clubs[0].mStaffeln.clear();
  clubs[0].mKampfrichter.clear();
  WKMELDIMP_OPTIONEN options;
  options.iNeuerVerein = 0;
  options.iZielVerein = 5;
  options.iPersonen = 2;
  options.iMeldungen = 2;  // replace
  logCreate(kWkmeldimpProtocol);
  boxes.clear();
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id, sportler, wettkampf, meldezeit FROM start ORDER BY id"),
            (std::vector<std::string>{"1|10|0|1", "2|99|1|500"}));
  EXPECT_TRUE(hasEntry("4|Meldung nicht importiert|Die Meldung von Adler, Bea im Wettkampf 5 wurde nicht importiert: "
                       "Die Datenbank nimmt sie nicht an (Datenkonflikt)."))
      << testing::PrintToString(protocol());
  for (const std::string& b : boxes) EXPECT_EQ(b.find("Datenbankfehler"), std::string::npos) << b;
}

// An athlete whose stored entries the import replaces keeps them when the database refuses his
// record (here the DSV id the file gives him, which another athlete holds under a unique index).
TEST_F(WkmeldimpImportTest, AnAthleteRefusedWhileHisEntriesAreReplacedKeepsThem) {
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Adler', 'Bea', 0, 20100101, 0, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (11, 'Zorn', 'Ida', 0, 20000101, 4711, 6)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (1, 0, 10, -1, 1)",
      "CREATE UNIQUE INDEX conflict ON sportler (dsvid) WHERE dsvid <> 0"});
  WKMELDIMP_VEREINE clubs = {freshClub()};
  clubs[0].mSportler.resize(1);
  clubs[0].mSportler[0].iDsvId = 4711;
  clubs[0].mSportler[0].mStarts = {entry(5, 0, 500)};
  clubs[0].mStaffeln.clear();
  clubs[0].mKampfrichter.clear();
  WKMELDIMP_OPTIONEN options;
  options.iNeuerVerein = 0;
  options.iZielVerein = 5;
  options.iPersonen = 3;  // delete the stored entries and replace them
  logCreate(kWkmeldimpProtocol);
  boxes.clear();
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id, sportler, wettkampf, meldezeit FROM start ORDER BY id"),
            std::vector<std::string>{"1|10|0|1"});
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT dsvid FROM sportler WHERE id = 10"), std::vector<std::string>{"0"});
  EXPECT_TRUE(hasEntry("4|Datensatz nicht importiert|Nicht importiert (Datenkonflikt): Der Sportler Adler, Bea mit "
                       "den Meldungen. Die DSV-ID von Adler, Bea wird von der Datenbank nicht angenommen; der übrige "
                       "Verein wurde importiert."))
      << testing::PrintToString(protocol());
}

TEST_F(WkmeldimpImportTest, NoToARelayEntryReplacesStartAndLineUp) {
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Adler', 'Bea', 0, 20100101, 0, 5)",
      "INSERT INTO staffel (id, verein, nr, name, gens, typ, wertmin, wertmax) VALUES (3, 5, 1, 'SV Beispiel', 0, 0, 0, 0)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (7, 4, -1, 3, 1)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 10, 7, 1)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (2, 10, 7, 2)"});
  WKMELDIMP_VEREINE clubs = {freshClub()};
  clubs[0].mStaffeln[0].mStarts[0].mPositionen = {{1, 4}};
  clubs[0].mKampfrichter.clear();
  WKMELDIMP_OPTIONEN options;
  options.iNeuerVerein = 0;
  options.iZielVerein = 5;
  options.iPersonen = 0;
  options.iMeldungen = 0;
  // The stored athlete is skipped, yet the line-up names her; the team is kept, its entry replaced.
  answers = {9, 8, 8, 8};
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1);
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_EQ(boxes[0],
            "Daten importieren|Der aktuell zu importierende Sportler namens Adler, Bea existiert bereits in der "
            "Datenbank.|Soll der Sportler übersprungen werden?");
  EXPECT_EQ(boxes[2],
            "Daten importieren|Sollen die vorhandenen Meldungen der Staffel (Name: SV Beispiel, Nr: 1) gelöscht und "
            "durch die neu zu importierenden ersetzt werden?");
  EXPECT_EQ(boxes[3],
            "Daten importieren|Die aktuell zu importierende Meldung der Staffel (Name: SV Beispiel, Nr: 1) im "
            "Wettkampf 20 existiert bereits in der Datenbank. Soll die Meldung übersprungen werden? Anderenfalls "
            "wird die vorhandene Meldung ersetzt.");
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT wettkampf, staffel, meldezeit FROM start WHERE staffel >= 0"),
            std::vector<std::string>{"4|3|12000"});
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT sportler, position FROM staffelsportler"),
            std::vector<std::string>{"10|4"});
  EXPECT_EQ(count(DB_COMPETITION, "start", "sportler = 10"), 0);  // skipped: its entry is not written
}

TEST_F(WkmeldimpImportTest, PersonModesForAnExistingAthlete) {
  struct Case {
    int mode;
    std::vector<std::int64_t> answers;
    std::string dsvid, starts;
  };
  const std::vector<Case> cases = {
      {1, {}, "0", "0|1"},           // skip
      {2, {}, "77", "0|1,1|6000"},   // integrate: the DSV id is taken over
      {3, {}, "77", "1|6000"},       // delete the stored entries
      {0, {9}, "0", "0|1"},          // asked: skip
      {0, {8, 9}, "77", "1|6000"},   // asked: delete
      {0, {8, 8}, "77", "0|1,1|6000"},
  };
  for (const Case& c : cases) {
    wk({"DELETE FROM verein", "DELETE FROM sportler", "DELETE FROM start",
        "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Adlerin', 'B', 0, 20100101, 0, 5)",
        "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (1, 0, 10, -1, 1)"});
    WKMELDIMP_VEREINE clubs(1);
    clubs[0].mSportler = {athlete("Adlerin", 0, 2010, {6})};
    clubs[0].mSportler[0].zVorname = "B";
    clubs[0].mSportler[0].iDsvId = 77;
    WKMELDIMP_OPTIONEN options;
    options.iNeuerVerein = 0;
    options.iZielVerein = 5;
    options.iPersonen = c.mode;
    answers = c.answers;
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1) << c.mode;
    EXPECT_EQ(value(DB_COMPETITION, "SELECT dsvid FROM sportler"), c.dsvid) << c.mode;
    std::string starts;
    for (const std::string& r : rows(DB_COMPETITION, "SELECT wettkampf, meldezeit FROM start ORDER BY wettkampf"))
      starts += (starts.empty() ? "" : ",") + r;
    EXPECT_EQ(starts, c.starts) << c.mode;
    EXPECT_TRUE(answers.empty());
  }
  // Found by the DSV id alone, the name written differently.
  WKMELDIMP_VEREINE clubs(1);
  clubs[0].mSportler = {athlete("Adler", 0, 2010, {})};
  clubs[0].mSportler[0].iDsvId = 77;
  WKMELDIMP_OPTIONEN options;
  options.iNeuerVerein = 0;
  options.iZielVerein = 5;
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1);
  EXPECT_EQ(count(DB_COMPETITION, "sportler"), 1);

  // The same modes for an official already entered for session 1 whom the file offers for session 2.
  struct Official {
    int mode;
    std::vector<std::string> sessions;
  };
  for (const Official& o : {Official{1, {"0"}}, Official{2, {"0", "1"}}, Official{3, {"1"}}}) {
    SCOPED_TRACE(o.mode);
    wk({"DELETE FROM kampfrichterabschnitt", "DELETE FROM kampfrichtermeldung", "DELETE FROM kampfrichter",
        "INSERT INTO kampfrichter (id, name, vorname, gruppe, lizenz, verein) VALUES (3, 'Zorn', 'Uli', 0, '', 5)",
        "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (4, 3, 0)",
        "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (6, 4, 0, '')"});
    WKMELDIMP_VEREINE officials(1);
    WKMELDIMP_KAMPFRICHTER k;
    k.zName = "Zorn";
    k.zVorname = "Uli";
    k.mAbschnitte = {{2, "", 0, ""}};
    officials[0].mKampfrichter = {k};
    options.iPersonen = o.mode;
    ASSERT_EQ(wkmeldimpImportClub(officials, 0, 0, options), 1);
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT abschnitt FROM kampfrichterabschnitt ORDER BY abschnitt"), o.sessions);
    EXPECT_EQ(count(DB_COMPETITION, "kampfrichter"), 1);
  }
}

// Which stored athlete an athlete of the file is: the lowest id of the club's rows whose name and
// first name (case and umlaut case ignored, nothing else), gender and birth date are equal, or
// whose DSV id is the file's when that is not 0. Each case is checked against the literal id and
// against the same condition asked of the database itself.
TEST_F(WkmeldimpImportTest, ExistingAthleteIsMatchedAsTheDatabaseCompares) {
  struct Case {
    const char *name, *vorname;
    std::int64_t gens, datum, dsvid;
    std::int64_t expected;  // -1: a new athlete
  };
  const std::vector<Case> cases = {
      {"Müller", "Jörg", 1, 20100000, 0, 12},      // the lowest id of two equal rows
      {"MÜLLER", "jÖRG", 1, 20100000, 0, 12},      // case, umlauts too
      {"Muller", "Jörg", 1, 20100000, 0, -1},      // an accent is not case
      {"Müller ", "Jörg", 1, 20100000, 0, -1},     // nor is a trailing blank
      {"Müller", "Jörg", 0, 20100000, 0, -1},      // other gender
      {"Müller", "Jörg", 1, 20100101, 0, -1},      // other birth date
      {"WEIß", "anna", 0, 20110000, 0, 20},
      {"Weiss", "Anna", 0, 20110000, 0, -1},       // ß is not ss
      {"Anders", "Anna", 0, 20110000, 555, 20},    // by the DSV id alone
      {"Anders", "Xaver", 1, 19990000, 555, -1},   // one DSV id on another gender and year: another person
      {"Lang", "Eva", 0, 20080000, 777, 8},        // by name 15, by DSV id 8: the lower
      {"Lang", "Eva", 0, 20080000, 0, 15},
      {"Niemand", "Yves", 1, 20000000, 0, -1},     // a DSV id 0 matches nothing
      {"Schmidt", "", 0, 20090000, 0, -1},         // the stored first name is NULL
      {"Kurz", "Ina", 0, 20120000, 999, -1},       // an athlete of another club
  };
  auto seed = [this] {
    wk({"DELETE FROM verein", "DELETE FROM sportler",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (6, 0, 'SV Anders', -1, '', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (30, 'Müller', 'Jörg', 1, 20100000, 0, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (12, 'müller', 'jörg', 1, 20100000, 0, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (20, 'Weiß', 'Anna', 0, 20110000, 555, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (15, 'Lang', 'Eva', 0, 20080000, 0, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (8, 'Lange', 'Eva', 0, 20080000, 777, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (40, 'Schmidt', NULL, 0, 20090000, NULL, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (3, 'Kurz', 'Ina', 0, 20120000, 999, 6)"});
  };
  for (const Case& c : cases) {
    seed();
    const std::string label = std::string(c.name) + "/" + c.vorname + "/" + std::to_string(c.dsvid);
    dbSelect(DB_COMPETITION);
    ASSERT_TRUE(dbExecute("SELECT id FROM sportler WHERE verein = 5 AND ((name = ? AND vorname = ? AND gens = ?"
                          " AND datum = ?) OR (? <> 0 AND dsvid = ? AND gens = ? AND datum / 10000 = ? / 10000))"
                          " ORDER BY id LIMIT 1",
                          "", 0, -1, {c.name, c.vorname, c.gens, c.datum, c.dsvid, c.dsvid, c.gens, c.datum}));
    const std::int64_t asked = dbNextRow() == 1 ? dbGetLong(0) : -1;
    dbFinishQuery();
    EXPECT_EQ(asked, c.expected) << label;
    WKMELDIMP_VEREINE clubs(1);
    WKMELDIMP_SPORTLER a = athlete(c.name, c.gens, 0, {6});  // mixed: the start names the athlete
    a.zVorname = c.vorname;
    a.iDatum = c.datum;
    a.iDsvId = c.dsvid;
    clubs[0].mSportler = {a};
    WKMELDIMP_OPTIONEN options;
    options.iNeuerVerein = 0;
    options.iZielVerein = 5;
    options.iPersonen = 2;
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1) << label;
    EXPECT_TRUE(clubs.empty()) << label;
    EXPECT_EQ(count(DB_COMPETITION, "sportler"), c.expected >= 0 ? 7 : 8) << label;
    const std::string id = value(DB_COMPETITION, "SELECT sportler FROM start");
    if (c.expected >= 0) EXPECT_EQ(id, std::to_string(c.expected)) << label;
    else EXPECT_EQ(value(DB_COMPETITION, "SELECT verein FROM sportler WHERE id = " + id), "5") << label;
    wk({"DELETE FROM start"});
  }
}

// Rows the import itself writes or changes are matched by the athletes after them, as the database
// would: a new athlete by name, an athlete whose DSV id the import took over by that DSV id.
TEST_F(WkmeldimpImportTest, LaterAthletesMatchWhatTheImportWrote) {
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Adler', 'Bea', 0, 20100101, 0, 5)"});
  WKMELDIMP_VEREINE clubs(1);
  // Each athlete enters an event of its own, so that the start names the row it was matched to.
  WKMELDIMP_SPORTLER stored = athlete("Adler", 0, 2010, {6});
  stored.zVorname = "Bea";
  stored.iDsvId = 321;  // taken over by the stored athlete
  WKMELDIMP_SPORTLER fresh = athlete("Zander", 1, 2009, {7});
  fresh.zVorname = "Ole";
  WKMELDIMP_SPORTLER again = athlete("ZANDER", 1, 2009, {30});  // the new row, in other case
  again.zVorname = "ole";
  WKMELDIMP_SPORTLER byDsv = athlete("Adler-Neu", 0, 2010, {5});  // the stored one, by the DSV id taken over
  byDsv.iDsvId = 321;
  clubs[0].mSportler = {stored, fresh, again, byDsv};
  WKMELDIMP_OPTIONEN options;
  options.iNeuerVerein = 0;
  options.iZielVerein = 5;
  options.iPersonen = 2;
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1);
  EXPECT_EQ(count(DB_COMPETITION, "sportler"), 2);
  const std::string zander = value(DB_COMPETITION, "SELECT id FROM sportler WHERE name = 'Zander'");
  EXPECT_EQ(rows(DB_COMPETITION,
                 "SELECT wettkampf.nr, start.sportler FROM start, wettkampf WHERE start.wettkampf = wettkampf.id"
                 " ORDER BY wettkampf.nr"),
            (std::vector<std::string>{"5|10", "6|10", "7|" + zander, "30|" + zander}));
  EXPECT_EQ(value(DB_COMPETITION, "SELECT dsvid FROM sportler WHERE id = 10"), "321");
}

// Entries the file marks withdrawn (WDR, and DNS as real files carry it) become withdrawn starts,
// which seeding leaves out; the others stay ordinary starts.
TEST_F(WkmeldimpImportTest, WithdrawnLenexEntriesAreStoredAsWithdrawnStarts) {
  write("m.lef",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<LENEX version=\"3.0\"><MEETS><MEET name=\"Pokal\" city=\"Kiel\" nation=\"GER\" course=\"SCM\">"
        "<SESSIONS><SESSION number=\"1\" date=\"2024-06-15\"><EVENTS>"
        "<EVENT eventid=\"51\" number=\"5\" gender=\"F\"><SWIMSTYLE distance=\"100\" relaycount=\"1\""
        " stroke=\"BREAST\"/></EVENT>"
        "<EVENT eventid=\"61\" number=\"6\" gender=\"X\"><SWIMSTYLE distance=\"50\" relaycount=\"1\""
        " stroke=\"FREE\"/></EVENT>"
        "<EVENT eventid=\"62\" number=\"7\" gender=\"X\"><SWIMSTYLE distance=\"50\" relaycount=\"1\""
        " stroke=\"BACK\"/></EVENT>"
        "<EVENT eventid=\"201\" number=\"20\" gender=\"F\"><SWIMSTYLE distance=\"50\" relaycount=\"4\""
        " stroke=\"FREE\"/></EVENT></EVENTS></SESSION></SESSIONS>"
        "<CLUBS><CLUB name=\"SV Beispiel\" nation=\"GER\" code=\"1234\"><ATHLETES>"
        "<ATHLETE athleteid=\"1\" lastname=\"Adler\" firstname=\"Bea\" gender=\"F\" birthdate=\"2010-01-01\">"
        "<ENTRIES><ENTRY eventid=\"51\" entrytime=\"00:01:20.00\" status=\"WDR\"/>"
        "<ENTRY eventid=\"61\" entrytime=\"00:00:30.00\" status=\"DNS\"/>"
        "<ENTRY eventid=\"62\" entrytime=\"00:00:35.00\"/></ENTRIES></ATHLETE></ATHLETES>"
        "<RELAYS><RELAY number=\"1\" gender=\"F\" agemin=\"12\" agemax=\"15\"><ENTRIES>"
        "<ENTRY eventid=\"201\" entrytime=\"00:02:10.00\" status=\"WDR\"/></ENTRIES></RELAY></RELAYS>"
        "</CLUB></CLUBS></MEET></MEETS></LENEX>\n");
  WKMELDIMP_VEREINE clubs;
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "m.lef", 1, 0), 1);
  ASSERT_EQ(clubs.size(), 1u);
  ASSERT_EQ(clubs[0].mSportler.size(), 1u);
  std::vector<std::string> rated;
  for (const WKMELDIMP_START& s : clubs[0].mSportler[0].mStarts)
    rated.push_back(std::to_string(s.iWkNr) + "|" + std::to_string(s.iStatus) + "|" + s.zBemerkung);
  EXPECT_EQ(rated, (std::vector<std::string>{"5|0|abgemeldet", "6|0|abgemeldet", "7|0|"}));
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT wettkampf.nr, start.status, start.meldezeit FROM start, wettkampf"
                                 " WHERE start.wettkampf = wettkampf.id ORDER BY wettkampf.nr"),
            (std::vector<std::string>{"5|-3|8000", "6|-3|3000", "7|0|3500", "20|-3|13000"}));
}

TEST_F(WkmeldimpImportTest, SecondEntryOfAnEventIsNamedNotWritten) {
  WKMELDIMP_VEREINE clubs(1);
  clubs[0].zName = "SV Beispiel";
  clubs[0].mSportler = {athlete("Adler", 0, 2010, {5, 5, 9})};
  logCreate(kWkmeldimpProtocol);
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
  EXPECT_EQ(count(DB_COMPETITION, "start"), 1);
  EXPECT_TRUE(hasEntry("4|Meldung nicht importiert|Die Meldung von Adler,  im Wettkampf 5 wurde nicht importiert: "
                       "Doppelte Meldung für diesen Sportler in diesem Wettkampf"));
  EXPECT_TRUE(hasEntry("4|Meldung nicht importiert|Die Meldung von Adler,  im Wettkampf 9 wurde nicht importiert: "
                       "Meldung für Zwischen- oder Finallauf"));
}

// Teams of files often have no name: the protocol names their club.
TEST_F(WkmeldimpImportTest, RefusedRelayEntryNamesTheClub) {
  WKMELDIMP_VEREINE clubs(1);
  clubs[0].zName = "SV Beispiel";
  WKMELDIMP_STAFFEL r;
  r.iNr = 1;
  r.iGens = 0;
  r.mStarts = {entry(20, WKMELDIMP_FEHLER)};
  clubs[0].mStaffeln = {r};
  logCreate(kWkmeldimpProtocol);
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
  EXPECT_EQ(count(DB_COMPETITION, "start"), 0);
  EXPECT_TRUE(hasEntry("4|Meldung nicht importiert|Die Meldung der Staffel (Name: , Nr: 1, Verein: SV Beispiel) im "
                       "Wettkampf 20 wurde nicht importiert: Doppelte Meldung"))
      << testing::PrintToString(protocol());
}

// An entry the start writer refuses (a data conflict of that one entry) is left out with a line
// naming it; the rest of the club is imported, and the closing box does not say success.
TEST_F(WkmeldimpImportTest, AnEntryTheWriterRefusesIsLeftOutAndTheClubImported) {
  struct Case {
    const char* what;
    std::function<void(WKMELDIMP_VEREIN&)> change;
    std::string line;  // the protocol line naming the entry
    std::int64_t starts, rejections;
  };
  const std::string why =
      " wurde nicht importiert: Sie passt nach Geschlecht oder Art (Einzel oder Staffel) nicht zum Wettkampf oder "
      "ist dort bereits gemeldet oder zurückgewiesen.";
  const std::vector<Case> cases = {
      {"an athlete in a relay event", [](WKMELDIMP_VEREIN& c) { c.mSportler[1].mStarts = {entry(21, 0)}; },
       "Die Meldung von Berg, Cleo im Wettkampf 21", 2, 1},
      {"a second rejection in one event",
       [](WKMELDIMP_VEREIN& c) { c.mSportler[0].mStarts.push_back(entry(20, WKMELDIMP_ZURUECK)); },
       "Die Meldung von Adler, Bea im Wettkampf 20", 3, 1},
      {"a relay team in an individual event", [](WKMELDIMP_VEREIN& c) { c.mStaffeln[0].mStarts.push_back(entry(5, 0)); },
       "Die Meldung der Staffel (Name: SV Beispiel, Nr: 1, Verein: SV Beispiel) im Wettkampf 5", 3, 1},
  };
  for (const Case& c : cases) {
    wk({"DELETE FROM staffelsportler", "DELETE FROM start", "DELETE FROM rueckweisung", "DELETE FROM staffel",
        "DELETE FROM sportler", "DELETE FROM kampfrichterabschnitt", "DELETE FROM kampfrichtermeldung",
        "DELETE FROM kampfrichter", "DELETE FROM verein", "DELETE FROM person"});
    WKMELDIMP_VEREINE clubs = {freshClub()};
    c.change(clubs[0]);
    logCreate(kWkmeldimpProtocol);
    boxes.clear();
    EXPECT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1) << c.what;
    const std::map<std::string, std::int64_t> expected = {
        {"person", 1},          {"verein", 1},       {"sportler", 2},
        {"start", c.starts},    {"rueckweisung", c.rejections}, {"staffel", 1},
        {"staffelsportler", 4}, {"kampfrichter", 1}, {"kampfrichtermeldung", 1},
        {"kampfrichterabschnitt", 2}};
    EXPECT_EQ(counts(), expected) << c.what;
    EXPECT_TRUE(hasEntry("4|Meldung nicht importiert|" + c.line + why)) << c.what << "\n"
                                                                         << testing::PrintToString(protocol());
    for (const std::string& p : protocol()) EXPECT_EQ(p.find("nichts importiert"), std::string::npos) << p;
    for (const std::string& b : boxes) EXPECT_EQ(b.find("erfolgreich"), std::string::npos) << c.what;
  }
}

// The first failed write undoes the whole club and is named; the club stays.
TEST_F(WkmeldimpImportTest, AFailedWriteUndoesTheClub) {
  struct Case {
    std::string trigger;
    std::string named;
  };
  const std::vector<Case> cases = {
      {meetFailTrigger("INSERT", "verein"), "Der Verein SV Beispiel"},
      {meetFailTrigger("INSERT", "start"), "Die Meldung von Adler, Bea im Wettkampf 5"},
      {meetFailTrigger("INSERT", "staffelsportler"), "Die Aufstellung der Staffel (Name: SV Beispiel, Nr: 1) im Wettkampf 20"},
      {meetFailTrigger("INSERT", "kampfrichterabschnitt"), "Die Meldung des Kampfrichters Zorn, Uli im Abschnitt 1"},
  };
  for (const Case& c : cases) {
    wk({c.trigger});
    WKMELDIMP_VEREINE clubs = {freshClub()};
    logCreate(kWkmeldimpProtocol);
    boxes.clear();
    EXPECT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 0) << c.named;
    for (const auto& [table, n] : counts()) EXPECT_EQ(n, 0) << table << " " << c.named;
    ASSERT_EQ(clubs.size(), 1u);
    EXPECT_EQ(clubs[0].mSportler[0].iDbId, -1);
    EXPECT_TRUE(hasEntry("2|Import fehlgeschlagen|" + c.named +
                         " konnte nicht in die Datenbank geschrieben werden. Es wurde nichts importiert."))
        << c.named;
    for (const std::string& b : boxes) EXPECT_EQ(b.find("erfolgreich"), std::string::npos);
    wk({"DROP TRIGGER " + c.trigger.substr(15, c.trigger.find(' ', 15) - 15)});
  }
}

// A record a rule of a table refuses (here a unique index: a data conflict as the engine reports
// it) is left out with a line naming it, its dependants with it; the rest of the club is imported
// and no box shows the engine's text.
TEST_F(WkmeldimpImportTest, ADataConflictOfOneRecordLeavesOutThatRecord) {
  struct Case {
    const char* what;
    std::vector<std::string> conflict;  // run on the emptied tables
    std::function<void(WKMELDIMP_VEREIN&)> change;
    std::string line;  // the protocol line
    std::map<std::string, std::int64_t> counts;
  };
  const std::string rest = " wird von der Datenbank nicht angenommen; der übrige Verein wurde importiert.";
  auto rowsOf = [](std::int64_t sportler, std::int64_t start, std::int64_t rueck, std::int64_t staffel,
                   std::int64_t lineUp, std::int64_t kari, std::int64_t kariMeldung, std::int64_t kariAbschnitt) {
    return std::map<std::string, std::int64_t>{{"person", 1},
                                               {"verein", 1},
                                               {"sportler", sportler},
                                               {"start", start},
                                               {"rueckweisung", rueck},
                                               {"staffel", staffel},
                                               {"staffelsportler", lineUp},
                                               {"kampfrichter", kari},
                                               {"kampfrichtermeldung", kariMeldung},
                                               {"kampfrichterabschnitt", kariAbschnitt}};
  };
  const Case cases[] = {
      {"an athlete",
       {"INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein, nation1, nation2, nation3)"
        " VALUES (50, 'Berg', 'Xena', 0, 20000101, 0, 77, '', '', '')",
        "CREATE UNIQUE INDEX conflict ON sportler (name)"},
       [](WKMELDIMP_VEREIN&) {},
       "4|Datensatz nicht importiert|Nicht importiert (Datenkonflikt): Der Sportler Berg, Cleo mit den Meldungen. "
       "Der Sportler Berg, Cleo" + rest,
       // Berg's entry and his two places of the line-up are left out.
       rowsOf(2, 2, 1, 1, 2, 1, 1, 2)},
      {"an entry",
       {"CREATE UNIQUE INDEX conflict ON start (meldezeit)"},
       [](WKMELDIMP_VEREIN& c) { c.mSportler[1].mStarts[0].iZeit = 6100; },
       "4|Meldung nicht importiert|Die Meldung von Berg, Cleo im Wettkampf 6 wurde nicht importiert: Die "
       "Datenbank nimmt sie nicht an (Datenkonflikt).",
       rowsOf(2, 2, 1, 1, 4, 1, 1, 2)},
      {"a relay team",
       {"INSERT INTO staffel (id, verein, nr, name, gens, typ, wertmin, wertmax) VALUES (30, 77, 1, 'X', 0, 0, 0, 0)",
        "CREATE UNIQUE INDEX conflict ON staffel (nr)"},
       [](WKMELDIMP_VEREIN&) {},
       "4|Datensatz nicht importiert|Nicht importiert (Datenkonflikt): Die Staffel (Name: SV Beispiel, Nr: 1, "
       "Verein: SV Beispiel) mit den Meldungen. Die Staffel (Name: SV Beispiel, Nr: 1)" + rest,
       rowsOf(2, 2, 1, 1, 0, 1, 1, 2)},
      {"a place of a line-up: the team goes with it",
       {"INSERT INTO staffelsportler (id, sportler, start, position) VALUES (30, 99, 99, 3)",
        "CREATE UNIQUE INDEX conflict ON staffelsportler (position)"},
       [](WKMELDIMP_VEREIN&) {},
       "4|Datensatz nicht importiert|Nicht importiert (Datenkonflikt): Die Staffel (Name: SV Beispiel, Nr: 1, "
       "Verein: SV Beispiel) mit den Meldungen. Die Aufstellung der Staffel (Name: SV Beispiel, Nr: 1) im "
       "Wettkampf 20" + rest,
       rowsOf(2, 2, 1, 0, 1, 1, 1, 2)},
      {"an official",
       {"INSERT INTO kampfrichter (id, name, vorname, gruppe, lizenz, verein) VALUES (30, 'Zorn', 'Eva', 0, '', 77)",
        "CREATE UNIQUE INDEX conflict ON kampfrichter (name)"},
       [](WKMELDIMP_VEREIN&) {},
       "4|Datensatz nicht importiert|Nicht importiert (Datenkonflikt): Der Kampfrichter Zorn, Uli mit den "
       "Meldungen. Der Kampfrichter Zorn, Uli" + rest,
       rowsOf(2, 3, 1, 1, 4, 1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    wk({"DELETE FROM staffelsportler", "DELETE FROM start", "DELETE FROM rueckweisung", "DELETE FROM staffel",
        "DELETE FROM sportler", "DELETE FROM kampfrichterabschnitt", "DELETE FROM kampfrichtermeldung",
        "DELETE FROM kampfrichter", "DELETE FROM verein", "DELETE FROM person"});
    for (const std::string& statement : c.conflict) wk({statement});
    WKMELDIMP_VEREINE clubs = {freshClub()};
    c.change(clubs[0]);
    logCreate(kWkmeldimpProtocol);
    boxes.clear();
    EXPECT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
    EXPECT_EQ(counts(), c.counts);
    EXPECT_TRUE(hasEntry(c.line)) << testing::PrintToString(protocol());
    for (const std::string& p : protocol()) EXPECT_EQ(p.find("nichts importiert"), std::string::npos) << p;
    for (const std::string& b : boxes) {
      EXPECT_EQ(b.find("Datenbankfehler"), std::string::npos) << b;
      EXPECT_EQ(b.find("constraint"), std::string::npos) << b;
      EXPECT_EQ(b.find("erfolgreich"), std::string::npos) << b;
    }
    wk({"DROP INDEX conflict"});
  }
}

// The athletes and events the import reads at its start: a failing read ends it before anything
// is written, named as a read in the protocol.
TEST_F(WkmeldimpImportTest, AFailedReadWritesNothing) {
  struct Case {
    const char* table;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"sportler", "Die Sportler des Vereins konnten nicht gelesen werden."},
      {"wettkampf", "Die Wettkämpfe der Veranstaltung konnten nicht gelesen werden."},
  };
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)"});
  for (const Case& c : cases) {
    wk({std::string("ALTER TABLE ") + c.table + " RENAME TO weg"});
    WKMELDIMP_VEREINE clubs = {freshClub()};
    clubs[0].mStaffeln.clear();
    WKMELDIMP_OPTIONEN options;
    options.iNeuerVerein = 0;
    options.iZielVerein = 5;
    logCreate(kWkmeldimpProtocol);
    boxes.clear();
    EXPECT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 0) << c.table;
    wk({std::string("ALTER TABLE weg RENAME TO ") + c.table});
    EXPECT_EQ(clubs.size(), 1u);
    EXPECT_EQ(count(DB_COMPETITION, "sportler"), 0) << c.table;
    EXPECT_EQ(count(DB_COMPETITION, "kampfrichter"), 0) << c.table;
    EXPECT_TRUE(hasEntry(std::string("2|Import fehlgeschlagen|") + c.named + " Es wurde nichts importiert.")) << c.table;
    for (const std::string& b : boxes) EXPECT_EQ(b.find("erfolgreich"), std::string::npos);
  }
}

TEST_F(WkmeldimpImportTest, EventIdByNumber) {
  WKMELDIMP_WKCACHE cache;
  std::int64_t id = -5;
  EXPECT_EQ(wkmeldimpEventIdByNumber(0, cache, 5, id), 1);
  EXPECT_EQ(id, 0);  // a real id
  EXPECT_EQ(wkmeldimpEventIdByNumber(0, cache, 12, id), 0);  // another meet's event
  EXPECT_EQ(cache, (WKMELDIMP_WKCACHE{{{5, -1}, 0}}));
  cache[{6, -1}] = 42;
  EXPECT_EQ(wkmeldimpEventIdByNumber(0, cache, 6, id), 1);
  EXPECT_EQ(id, 42);
  WKMELDIMP_VEREINE none;
  EXPECT_EQ(wkmeldimpImportClub(none, 0, 0, {}), 1);
  EXPECT_EQ(wkmeldimpImportClub(none, -1, 0, {}), 0);
  WKMELDIMP_VEREINE one(1);
  WKMELDIMP_OPTIONEN merge;
  merge.iNeuerVerein = 0;
  EXPECT_EQ(wkmeldimpImportClub(one, 0, 0, merge), 0);
}

// ---------------------------------------------------------------------------------------------
// Entry lists and corrections

TEST_F(WkmeldimpTest, ListsShowRowsColouredByCode) {
  WKMELDIMP_VEREINE clubs(1);
  WKMELDIMP_SPORTLER none = athlete("Adler", 0, 2010, {});
  none.zVorname = "Bea";
  WKMELDIMP_SPORTLER two = athlete("Berg", 0, 2010, {5, 9, 12});
  two.mStarts[2].iStatus = WKMELDIMP_ZURUECK;
  WKMELDIMP_STAFFEL empty, one;
  one.iNr = 2;
  one.iWertMin = 20050000;  // born 2005-2006: too old for event 20
  one.iWertMax = 20060000;
  one.mStarts = {{20, 0, 0, "", "", {}}};
  WKMELDIMP_KAMPFRICHTER k;
  k.zName = "Zorn";
  clubs[0].mSportler = {none, two};
  clubs[0].mStaffeln = {empty, one};
  clubs[0].mKampfrichter = {k};
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);
  const auto single = wkmeldimpListEntries(clubs[0], WKMELDIMP_LISTE_EINZEL);
  ASSERT_EQ(single.size(), 4u);
  EXPECT_EQ(single[0].iChild, -1);
  EXPECT_EQ(single[0].mSpalten[5], "< ohne Einzelstart >");
  EXPECT_EQ(single[0].iFarbe, -1);
  EXPECT_EQ(single[1].mSpalten[4], "5");
  // The column "Jahrgang" shows the year, of a whole birth date (LENEX) as of a year (DSV).
  WKMELDIMP_VEREINE dated(1);
  WKMELDIMP_SPORTLER born = athlete("Cramer", 0, 2010, {});
  born.iDatum = 20120317;
  WKMELDIMP_SPORTLER year = athlete("Dorn", 0, 2010, {});
  year.iDatum = 20110000;
  WKMELDIMP_SPORTLER unknown = athlete("Ehm", 0, 2010, {});
  unknown.iDatum = 0;
  dated[0].mSportler = {born, year, unknown};
  const auto years = wkmeldimpListEntries(dated[0], WKMELDIMP_LISTE_EINZEL);
  ASSERT_EQ(years.size(), 3u);
  EXPECT_EQ(years[0].mSpalten[2], "2012");
  EXPECT_EQ(years[1].mSpalten[2], "2011");
  EXPECT_EQ(years[2].mSpalten[2], "");  // no date
  std::vector<int> colours;
  for (const auto& r : single) colours.push_back(r.iFarbe);
  EXPECT_EQ(colours, (std::vector<int>{-1, -1, WKMELDIMP_ORANGE, WKMELDIMP_GREY}));
  EXPECT_EQ(wkmeldimpCountText(&clubs[0], WKMELDIMP_LISTE_EINZEL),
            "Einzelmeldungen (gültig/Fehler/zurückgewiesen): (1/0/1)");
  EXPECT_EQ(wkmeldimpCountText(nullptr, WKMELDIMP_LISTE_KARI),
            "Kampfrichtermeldungen (gültig/Fehler/zurückgewiesen): (0/0/0)");
  // The relay twin, and the kinds beside the three lists.
  EXPECT_EQ(wkmeldimpCountText(&clubs[0], WKMELDIMP_LISTE_STAFFEL),
            "Staffelmeldungen (gültig/Fehler/zurückgewiesen): (0/1/0)");
  EXPECT_EQ(wkmeldimpCountText(&clubs[0], 3), "");
  EXPECT_EQ(wkmeldimpCountText(&clubs[0], -1), "");
  const auto relays = wkmeldimpListEntries(clubs[0], WKMELDIMP_LISTE_STAFFEL);
  ASSERT_EQ(relays.size(), 1u);  // a team without entries has no row
  EXPECT_EQ(relays[0].mSpalten[0], "2. Mannschaft");
  const auto officials = wkmeldimpListEntries(clubs[0], WKMELDIMP_LISTE_KARI);
  ASSERT_EQ(officials.size(), 1u);
  EXPECT_EQ(officials[0].mSpalten[4], "< ohne Abschnittsmeldung >");
}

TEST_F(WkmeldimpTest, CorrectionsFollowTheRecord) {
  WKMELDIMP_VEREINE clubs(1);
  clubs[0].mSportler = {athlete("Berg", 0, 2010, {9, 5})};
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);  // sorted: 5, 9
  std::int64_t parent = 0, child = 1;
  std::string time = "10530";
  // Event 9 becomes 4 and sorts first: the same record is named at its new place.
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_EINZEL, parent, child, 0, "4", time, 0), 0);
  EXPECT_EQ(time, "1:05,30");  // shown normalised
  EXPECT_EQ(child, 0);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].iWkNr, 4);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].iZeit, 6530);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].iMarke, 0);
  // A time that is none is refused with a message and keeps the entry.
  std::vector<std::string> shown;
  sysSetMessageHandlers({}, [&](const std::string& text, const std::string&, std::int64_t, std::int64_t,
                                std::int64_t v1, const std::string&, std::int64_t, const std::string&, std::int64_t,
                                const std::string&) -> std::int64_t {
    shown.push_back(text);
    return v1;
  });
  time = "1:75,00";
  EXPECT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_EINZEL, parent, child, 0, "7", time, 0), 1);
  sysSetMessageHandlers({}, {});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Die eingegebene Zeit ist ungültig.");
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].iWkNr, 4);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[0].iZeit, 6530);
  // Rejecting twice restores code 0, and the check judges the entry again.
  child = 1;
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_EINZEL, parent, child, 2, "", time, 0), 0);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[child].iStatus, WKMELDIMP_ZURUECK);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[child].zBemerkung, "zurückgewiesen");
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_EINZEL, parent, child, 2, "", time, 0), 0);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[child].iStatus, WKMELDIMP_GUELTIG);
  EXPECT_EQ(clubs[0].mSportler[0].mStarts[child].zBemerkung, "");
  // Deleting leaves the athlete; a row without child changes nothing.
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_EINZEL, parent, child, 1, "", time, 0), 0);
  EXPECT_EQ(child, -1);
  parent = 0, child = 0;
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_EINZEL, parent, child, 1, "", time, 0), 0);
  ASSERT_EQ(clubs[0].mSportler.size(), 1u);
  EXPECT_TRUE(clubs[0].mSportler[0].mStarts.empty());
  parent = 0, child = -1;
  EXPECT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_EINZEL, parent, child, 2, "", time, 0), 1);
  EXPECT_EQ(wkmeldimpChangeEntry(clubs, 3, WKMELDIMP_LISTE_EINZEL, parent, child, 2, "", time, 0), 1);

  // The twins: a team's entry and an official's offer follow their records the same way.
  WKMELDIMP_STAFFEL team;
  team.iNr = 1;
  team.mStarts = {{21, 0, 0, "", "", {}}, {20, 0, 0, "", "", {}}};
  WKMELDIMP_KAMPFRICHTER k;
  k.zName = "Zorn";
  k.mAbschnitte = {{2, "", 0, ""}, {1, "Starter", 0, ""}};
  clubs[0].mStaffeln = {team};
  clubs[0].mKampfrichter = {k};
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0), 1);  // sorted: events 20, 21; sessions 1, 2
  parent = 0, child = 1;
  time = "2:00,00";
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_STAFFEL, parent, child, 0, "19", time, 0), 0);
  EXPECT_EQ(child, 0);
  EXPECT_EQ(clubs[0].mStaffeln[0].mStarts[0].iWkNr, 19);
  EXPECT_EQ(clubs[0].mStaffeln[0].mStarts[0].iZeit, 12000);
  child = 1;
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_STAFFEL, parent, child, 2, "", time, 0), 0);
  EXPECT_EQ(clubs[0].mStaffeln[0].mStarts[1].iStatus, WKMELDIMP_ZURUECK);
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_STAFFEL, parent, child, 1, "", time, 0), 0);
  ASSERT_EQ(clubs[0].mStaffeln[0].mStarts.size(), 1u);
  EXPECT_EQ(clubs[0].mStaffeln[0].mStarts[0].iWkNr, 19);
  parent = 1, child = 0;  // one past the last team
  EXPECT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_STAFFEL, parent, child, 2, "", time, 0), 1);

  parent = 0, child = 1;
  EXPECT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_KARI, parent, child, 0, "5", time, 0), 1);  // no time
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_KARI, parent, child, 2, "", time, 0), 0);
  EXPECT_EQ(child, 1);
  EXPECT_EQ(clubs[0].mKampfrichter[0].mAbschnitte[1].iStatus, WKMELDIMP_ZURUECK);
  EXPECT_EQ(clubs[0].mKampfrichter[0].mAbschnitte[1].zBemerkung, "zurückgewiesen");
  child = 0;
  ASSERT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_KARI, parent, child, 1, "", time, 0), 0);
  ASSERT_EQ(clubs[0].mKampfrichter[0].mAbschnitte.size(), 1u);
  EXPECT_EQ(clubs[0].mKampfrichter[0].mAbschnitte[0].iAbsNr, 2);
  parent = 0, child = 1;  // one past the last offer
  EXPECT_EQ(wkmeldimpChangeEntry(clubs, 0, WKMELDIMP_LISTE_KARI, parent, child, 2, "", time, 0), 1);
}

// ---------------------------------------------------------------------------------------------
// What a file leaves out or leaves open

// One LENEX file with every gap another program leaves: a line-up place naming an athlete of
// another club, "-1" age bounds, a relay without number, an athlete without birth date and an age
// of 15 digits. Each is one warning of the reading; nothing is dropped without a word, and the
// gaps that leave data missing count among the club's warnings until the host deals with them.
TEST_F(WkmeldimpImportTest, LenexGapsAreOneWarningEachAndNothingIsDroppedSilently) {
  write("gaps.lef",
        lenexFile("<CLUB name=\"SC Beispiel\" nation=\"GER\" code=\"4711\"><ATHLETES>"
                  "<ATHLETE athleteid=\"1\" lastname=\"Adler\" firstname=\"Anna\" gender=\"F\" "
                  "birthdate=\"2011-02-03\"/>"
                  "<ATHLETE athleteid=\"2\" lastname=\"Berg\" firstname=\"Berta\" gender=\"F\"/></ATHLETES>"
                  "<RELAYS>"
                  "<RELAY name=\"Offen\" gender=\"F\" agemin=\"-1\" agemax=\"-1\" agetotalmin=\"-1\" "
                  "agetotalmax=\"-1\"/>"
                  "<RELAY number=\"2\" name=\"Jugend\" gender=\"F\" agemin=\"13\" agemax=\"15\" agetotalmin=\"-1\" "
                  "agetotalmax=\"-1\"><ENTRIES><ENTRY eventid=\"32\" entrytime=\"00:02:10.00\"><RELAYPOSITIONS>"
                  "<RELAYPOSITION number=\"1\" athleteid=\"1\"/><RELAYPOSITION number=\"2\" athleteid=\"2\"/>"
                  "<RELAYPOSITION number=\"3\" athleteid=\"7\"/></RELAYPOSITIONS></ENTRY></ENTRIES></RELAY>"
                  "<RELAY number=\"4\" name=\"Riesig\" gender=\"F\" agemin=\"12\" agemax=\"999999999999999\" "
                  "agetotalmin=\"-1\" agetotalmax=\"-1\"/>"
                  "</RELAYS></CLUB>"
                  "<CLUB name=\"SV Zwei\" nation=\"GER\"><ATHLETES><ATHLETE athleteid=\"7\" lastname=\"Zorn\" "
                  "firstname=\"Clara\" gender=\"F\" birthdate=\"2011-01-01\"/></ATHLETES></CLUB>"));
  WKMELDIMP_VEREINE clubs;
  WKMELDIMP_STATUS status;
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "gaps.lef", 1, 0, 0, &status), 1);
  ASSERT_EQ(clubs.size(), 2u);

  // The schema findings the LENEX reader copies in ("Warnung bei Einlesen von LENEX") name paths;
  // the reading's own warnings name what is meant.
  std::vector<std::string> warnings;
  for (const std::string& line : protocol())
    if (line.rfind("4|", 0) == 0 && line.rfind("4|Warnung bei Einlesen von LENEX|", 0) != 0) warnings.push_back(line);
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "4|Ungültige Altersgrenze|RELAY Riesig (SC Beispiel) agemax: Die Grenze \"999999999999999\" ist kein "
                "Alter; sie bleibt offen.",
                "4|Geburtsdatum fehlt|Der Sportler Berg, Berta (ATHLETE athleteid=\"2\", Verein SC Beispiel) hat in "
                "der Datei kein gültiges Geburtsdatum und wird ohne Geburtsdatum übernommen.",
                "4|Staffel ohne Nummer|Die Staffel (Name: Offen, Verein: SC Beispiel) hat in der Datei keine Nummer "
                "und erhält die Nummer 5.",
                "4|Staffelposition ohne Sportler|Die Staffel (Name: Jugend, Nr: 2, Verein: SC Beispiel) im "
                "Wettkampf 20: Position 3 nennt keinen Sportler des Vereins (Nummer in der Datei: 7). Die Staffel "
                "wird ohne diese Position übernommen."}));

  // The teams by number; open bounds are 0, as the entries editor stores and shows them.
  const WKMELDIMP_VEREIN& c = clubs[0];
  ASSERT_EQ(c.mStaffeln.size(), 3u);
  struct Team {
    const char* name;
    std::int64_t nr, min, max;
  };
  const Team teams[] = {{"Jugend", 2, 13, 15}, {"Riesig", 4, 12, 0}, {"Offen", 5, 0, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(teams[i].name);
    EXPECT_EQ(c.mStaffeln[i].zName, teams[i].name);
    EXPECT_EQ(c.mStaffeln[i].iNr, teams[i].nr);
    EXPECT_EQ(c.mStaffeln[i].iTyp, 1);
    EXPECT_EQ(c.mStaffeln[i].iWertMin, teams[i].min);
    EXPECT_EQ(c.mStaffeln[i].iWertMax, teams[i].max);
  }
  // The place stays in the model as read; the birth date and the place count as warnings.
  ASSERT_EQ(c.mStaffeln[0].mStarts.size(), 1u);
  EXPECT_EQ(c.mStaffeln[0].mStarts[0].iStatus, WKMELDIMP_GUELTIG);
  EXPECT_EQ(c.mStaffeln[0].mStarts[0].mPositionen.size(), 3u);
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 2");
  EXPECT_EQ(wkmeldimpStatusTexts(&clubs[1]).Warnungen.zText, "Warnungen: 0");

  // Imported: the athlete with date 0, the teams with their numbers and open bounds, the line-up
  // with the two swimmers of the club.
  ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT name, datum FROM sportler ORDER BY name"),
            (std::vector<std::string>{"Adler|20110203", "Berg|0"}));
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT name, nr, typ, wertmin, wertmax FROM staffel ORDER BY nr"),
            (std::vector<std::string>{"Jugend|2|1|13|15", "Riesig|4|1|12|0", "Offen|5|1|0|0"}));
  EXPECT_EQ(rows(DB_COMPETITION,
                 "SELECT sportler.name, staffelsportler.position FROM staffelsportler, sportler"
                 " WHERE staffelsportler.sportler = sportler.id ORDER BY staffelsportler.position"),
            (std::vector<std::string>{"Adler|1", "Berg|2"}));
}

// The count follows the model: a rejected entry stores no line-up, so its gaps no longer count; a
// DSV line-up that names no athlete of the file is warned about as a LENEX one is.
TEST_F(WkmeldimpTest, LineUpGapsCountWhileTheirEntryIsTakenOver) {
  write("sv.dsv7", dsvFile("SV Musterstadt",
                           "PNMELDUNG:Schulz, Eva;;4711;W;2011;;;;;;\r\n"
                           "STMELDUNG:1;7;JG;2009;2012;Jugend;\r\n"
                           "STARTST:7;20;00:02:30,00;\r\n"
                           "STAFFELPERSON:7;20;4711;1;\r\n"
                           "STAFFELPERSON:7;20;4799;2;\r\n"
                           "STAFFELPERSON:7;20;4798;3;\r\n"));
  WKMELDIMP_VEREINE clubs;
  WKMELDIMP_STATUS status;
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "sv.dsv7", 1, 0, 0, &status), 1);
  ASSERT_EQ(clubs.size(), 1u);
  EXPECT_TRUE(hasEntry("4|Staffelposition ohne Sportler|Die Staffel (Name: Jugend, Nr: 1, Verein: SV Musterstadt) im "
                       "Wettkampf 20: Position 2 nennt keinen Sportler des Vereins (Nummer in der Datei: 4799). Die "
                       "Staffel wird ohne diese Position übernommen."))
      << testing::PrintToString(protocol());
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 2");
  clubs[0].mStaffeln[0].mStarts[0].iStatus = WKMELDIMP_ZURUECK;
  ASSERT_EQ(wkmeldimpCheckEntries(clubs, 0, 0, &status), 1);
  EXPECT_EQ(status.Warnungen.zText, "Warnungen: 0");
}

// A DSV line naming a person, team, team entry or official the file does not define adds nothing:
// it is one warning naming the line, it counts among the club's warnings, and the closing box says
// how many lines (and entries among them) were left out instead of reading as complete success.
TEST_F(WkmeldimpImportTest, DsvLinesWhoseRecordIsMissingAreOneWarningEachAndCounted) {
  // Eva (person 1) in event 5, team 7 in event 20 with its line-up, official 3 in session 1.
  const std::string whole =
      "PNMELDUNG:Schulz, Eva;;1;W;2011;;;;;;\r\n"
      "STARTPN:1;5;00:01:10,00;\r\n"
      "STMELDUNG:1;7;JG;2009;2012;Jugend;\r\n"
      "STARTST:7;20;00:02:30,00;\r\n"
      "STAFFELPERSON:7;20;1;1;\r\n"
      "KARIMELDUNG:3;Zorn, Uli;WKR;\r\n"
      "KARIABSCHNITT:3;1;ZR;\r\n";
  struct Case {
    std::string lines;     // added after the whole file's lines
    std::string warning;   // "" when nothing is left out
    std::int64_t entries;  // starts the club keeps
    std::int64_t dropped;  // entries left out
  };
  const std::vector<Case> cases = {
      {"", "", 2, 0},
      {"STARTPN:9;5;00:01:20,00;\r\n",
       "Die 2. STARTPN-Zeile nennt im Wettkampf 5 die Person 9; die Datei enthält dazu keine PNMELDUNG-Zeile. Die "
       "Meldung wird nicht übernommen.",
       2, 1},
      {"STARTST:8;20;00:02:40,00;\r\n",
       "Die 2. STARTST-Zeile nennt im Wettkampf 20 die Staffel 8; die Datei enthält dazu keine STMELDUNG-Zeile. Die "
       "Meldung wird nicht übernommen.",
       2, 1},
      {"STAFFELPERSON:8;20;1;2;\r\n",
       "Die 2. STAFFELPERSON-Zeile nennt die Staffel 8; die Datei enthält dazu keine STMELDUNG-Zeile. Die "
       "Staffelposition wird nicht übernommen.",
       2, 0},
      {"STAFFELPERSON:7;21;1;2;\r\n",
       "Die 2. STAFFELPERSON-Zeile nennt die Meldung der Staffel 7 im Wettkampf 21; die Datei enthält dazu keine "
       "STARTST-Zeile. Die Staffelposition wird nicht übernommen.",
       2, 0},
      {"KARIABSCHNITT:4;2;ZR;\r\n",
       "Die 2. KARIABSCHNITT-Zeile nennt für den Abschnitt 2 den Kampfrichter 4; die Datei enthält dazu keine "
       "KARIMELDUNG-Zeile. Der Einsatz wird nicht übernommen.",
       2, 0},
      {"HANDICAP:9;;;S5;SB4;SM5;;\r\n",
       "Die 1. HANDICAP-Zeile nennt die Person 9; die Datei enthält dazu keine PNMELDUNG-Zeile. Die Startklasse "
       "wird nicht übernommen.",
       2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    wk({"DELETE FROM staffelsportler", "DELETE FROM start", "DELETE FROM rueckweisung", "DELETE FROM staffel",
        "DELETE FROM sportler", "DELETE FROM kampfrichterabschnitt", "DELETE FROM kampfrichtermeldung",
        "DELETE FROM kampfrichter", "DELETE FROM verein", "DELETE FROM person"});
    write("sv.dsv7", dsvFile("SV Musterstadt", whole + c.lines));
    WKMELDIMP_VEREINE clubs;
    WKMELDIMP_STATUS status;
    ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "sv.dsv7", 1, 0, 0, &status), 1);
    ASSERT_EQ(clubs.size(), 1u);
    std::vector<std::string> warnings;
    for (const std::string& line : protocol())
      if (line.rfind("4|Zeile ohne Bezug|", 0) == 0) warnings.push_back(line.substr(19));
    EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    EXPECT_EQ(status.Warnungen.zText, "Warnungen: " + std::to_string(c.warning.empty() ? 0 : 1));

    boxes.clear();
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
    // What the file holds whole is taken over as it is.
    EXPECT_EQ(count(DB_COMPETITION, "start"), c.entries);
    EXPECT_EQ(count(DB_COMPETITION, "staffelsportler"), 1);
    EXPECT_EQ(count(DB_COMPETITION, "kampfrichterabschnitt"), 1);
    ASSERT_EQ(boxes.size(), 1u);
    if (c.warning.empty()) {
      EXPECT_EQ(boxes[0], "Die Daten wurden erfolgreich importiert.");
      continue;
    }
    const std::string left = std::string("Beim Lesen übergangen (siehe Protokoll): 1 Zeile ohne zugehörigen Datensatz") +
                             (c.dropped == 1 ? ", davon 1 Meldung." : ".");
    if (c.dropped == 0)
      EXPECT_EQ(boxes[0], "Die Daten wurden importiert, aber nicht alle Zeilen der Datei übernommen.|2 von 2 "
                          "Meldungen übernommen.|Übernommen: 1 Sportler, 1 Staffel, 2 Meldungen.|" + left);
    else
      EXPECT_EQ(boxes[0], "Die Daten wurden importiert, aber nicht alle Meldungen übernommen.|2 von 3 Meldungen "
                          "übernommen.|Übernommen: 1 Sportler, 1 Staffel, 2 Meldungen.|" + left);
  }
}

// ---------------------------------------------------------------------------------------------
// Entry files of another meet: other races under the same numbers, the meet question, the closing
// box

namespace {

// The check's verdict on every entry of the clubs: "name|event|code|remark", relay teams as
// "Staffel <nr>".
std::vector<std::string> verdicts(const WKMELDIMP_VEREINE& clubs) {
  std::vector<std::string> out;
  for (const WKMELDIMP_VEREIN& c : clubs) {
    for (const WKMELDIMP_SPORTLER& a : c.mSportler)
      for (const WKMELDIMP_START& s : a.mStarts)
        out.push_back(a.zName + "|" + std::to_string(s.iWkNr) + "|" + std::to_string(s.iStatus) + "|" + s.zBemerkung);
    for (const WKMELDIMP_STAFFEL& r : c.mStaffeln)
      for (const WKMELDIMP_START& s : r.mStarts)
        out.push_back("Staffel " + std::to_string(r.iNr) + "|" + std::to_string(s.iWkNr) + "|" +
                      std::to_string(s.iStatus) + "|" + s.zBemerkung);
  }
  return out;
}

// One club's entries for events 5, 6, 7 (Berg, female 2010; Adler, male, in 5) and the relay 20,
// in a DSV file whose events are the given WETTKAMPF lines.
std::string dsvEntries(const std::string& meet, const std::string& day, const std::string& events) {
  return "FORMAT:Vereinsmeldeliste;7;\r\n"
         "ERZEUGER:Fremdprogramm;2.0;info@example.org;\r\n"
         "VERANSTALTUNG:" + meet + ";Musterstadt;25;AUTOMATISCH;\r\n"
         "ABSCHNITT:1;" + day + ";09:00;N;\r\n" + events +
         "VEREIN:SV Fremd;4321;17;GER;\r\n"
         "ANSPRECHPARTNER:Müller, Anna;Weg 1;12345;Musterstadt;GER;030 1;;anna@example.org;\r\n"
         "PNMELDUNG:Berg, Eva;;1;W;2010;;;GER;;;\r\n"
         "PNMELDUNG:Adler, Tom;;2;M;2010;;;GER;;;\r\n"
         "STARTPN:1;5;00:03:00,00;\r\n"
         "STARTPN:1;6;00:00:40,00;\r\n"
         "STARTPN:1;7;00:00:41,00;\r\n"
         "STARTPN:2;5;00:03:05,00;\r\n"
         "STMELDUNG:1;7;JG;2010;2011;SV Fremd;\r\n"
         "STARTST:7;20;00:05:00,00;\r\n"
         "DATEIENDE\r\n";
}

// The same in LENEX, the events given as EVENT elements (eventids 51, 61, 71, 201), Berg's and
// Adler's entries by eventid.
std::string lenexEntries(const std::string& events, const std::vector<int>& berg = {51, 61, 71},
                         const std::vector<int>& adler = {51}) {
  auto entries = [](const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += "<ENTRY eventid=\"" + std::to_string(id) + "\" entrytime=\"00:01:00.00\"/>";
    return out;
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<LENEX version=\"3.0\"><MEETS><MEET name=\"Herbstmeeting\" city=\"Kiel\" nation=\"GER\" course=\"SCM\">"
         "<SESSIONS><SESSION number=\"1\" date=\"2024-06-15\"><EVENTS>" + events + "</EVENTS></SESSION></SESSIONS>"
         "<CLUBS><CLUB name=\"SV Fremd\" nation=\"GER\" code=\"4321\"><ATHLETES>"
         "<ATHLETE athleteid=\"1\" lastname=\"Berg\" firstname=\"Eva\" gender=\"F\" birthdate=\"2010-01-01\"><ENTRIES>" +
         entries(berg) +
         "</ENTRIES></ATHLETE>"
         "<ATHLETE athleteid=\"2\" lastname=\"Adler\" firstname=\"Tom\" gender=\"M\" birthdate=\"2010-01-01\"><ENTRIES>" +
         entries(adler) + "</ENTRIES></ATHLETE></ATHLETES>"
         "<RELAYS><RELAY number=\"1\" gender=\"F\" agemin=\"13\" agemax=\"14\"><ENTRIES>"
         "<ENTRY eventid=\"201\" entrytime=\"00:05:00.00\"/></ENTRIES></RELAY></RELAYS>"
         "</CLUB></CLUBS></MEET></MEETS></LENEX>\n";
}

std::string lenexEvent(int id, int number, const std::string& gender, int distance, int relaycount,
                       const std::string& stroke, const std::string& round = "") {
  return "<EVENT eventid=\"" + std::to_string(id) + "\" number=\"" + std::to_string(number) + "\" gender=\"" + gender +
         "\"" + (round.empty() ? "" : " round=\"" + round + "\"") + "><SWIMSTYLE distance=\"" +
         std::to_string(distance) + "\" relaycount=\"" + std::to_string(relaycount) + "\" stroke=\"" + stroke +
         "\"/></EVENT>";
}

}  // namespace

// The meet's events are 5 (100 m Brust, female), 6 (50 m Freistil), 7 (50 m Rücken, both mixed) and
// the relay 20 (4 x 50 m Freistil). A file of another meet uses the same numbers for other races
// (another distance, stroke, number of swimmers or gender): such
// entries are errors naming both races, after the tests of number, gender, kind and age group; a
// file whose races are the meet's goes through unchanged.
TEST_F(WkmeldimpTest, EntriesForOtherRacesUnderTheSameNumbersAreRefused) {
  const std::vector<std::string> otherRaces = {
      "Adler|5|1|unpassendes Geschlecht in diesem Wettkampf",
      "Berg|5|1|Wettkampf 5 ist 100m Brust weiblich, die Meldedatei meldet 200m Brust weiblich",
      "Berg|6|1|Wettkampf 6 ist 50m Freistil mixed, die Meldedatei meldet 50m Rücken mixed",
      "Berg|7|1|Wettkampf 7 ist 50m Rücken mixed, die Meldedatei meldet 50m Rücken weiblich",
      "Staffel 1|20|1|Wettkampf 20 ist 4 x 50m Freistil weiblich, die Meldedatei meldet 4 x 100m Freistil weiblich"};
  const std::vector<std::string> sameRaces = {"Adler|5|1|unpassendes Geschlecht in diesem Wettkampf", "Berg|5|0|",
                                              "Berg|6|0|", "Berg|7|0|", "Staffel 1|20|0|"};
  struct Case {
    std::string file, text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"fremd.dsv7",
       dsvEntries("Herbstmeeting", "15.06.2024",
                  "WETTKAMPF:5;E;1;;200;B;GL;W;;;\r\nWETTKAMPF:6;E;1;;50;R;GL;X;;;\r\n"
                  "WETTKAMPF:7;E;1;;50;R;GL;W;;;\r\nWETTKAMPF:20;E;1;4;100;F;GL;W;;;\r\n"),
       otherRaces},
      {"fremd.lef",
       lenexEntries(lenexEvent(51, 5, "F", 200, 1, "BREAST") + lenexEvent(61, 6, "X", 50, 1, "BACK") +
                    lenexEvent(71, 7, "F", 50, 1, "BACK") + lenexEvent(201, 20, "F", 100, 4, "FREE")),
       otherRaces},
      {"gleich.dsv7",
       dsvEntries("Pokal", "15.06.2024",
                  "WETTKAMPF:5;E;1;;100;B;GL;W;;;\r\nWETTKAMPF:6;E;1;;50;F;GL;X;;;\r\n"
                  "WETTKAMPF:7;E;1;;50;R;GL;X;;;\r\nWETTKAMPF:20;E;1;4;50;F;GL;W;;;\r\n"),
       sameRaces},
      {"gleich.lef",
       lenexEntries(lenexEvent(51, 5, "F", 100, 1, "BREAST") + lenexEvent(61, 6, "X", 50, 1, "FREE") +
                    lenexEvent(71, 7, "X", 50, 1, "BACK") + lenexEvent(201, 20, "F", 50, 4, "FREE")),
       sameRaces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    write(c.file, c.text);
    WKMELDIMP_VEREINE clubs;
    ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + c.file, 1, 0), 1);
    ASSERT_EQ(clubs.size(), 1u) << testing::PrintToString(protocol());
    EXPECT_EQ(verdicts(clubs), c.expected);
    // The list shows the meet's event; the remark says what the file meant.
    EXPECT_EQ(clubs[0].mSportler[1].mStarts[0].zStrecke, "100m Brust weiblich");
  }
}

// Heats (id 12, session 2) and final (id 11, session 1: a lower id and an earlier session) share
// number 40: an entry goes into the round its file names, else into the heats; the import writes
// it into the event the check rated it against.
TEST_F(WkmeldimpTest, HeatsAndFinalUnderOneNumberAreToldApartByRound) {
  event(11, 0, 40, 1, 100, 0, 2, 5, 1, 0, 0);
  event(12, 1, 40, 1, 100, 0, 2, 1, 1, 0, 0);
  struct Case {
    std::string round;  // of the file's event 40; "" none (a timed final)
    std::vector<std::string> verdicts;
    std::vector<std::string> written;  // "name|wettkampf"
  };
  const std::vector<Case> cases = {
      {"FIN", {"Adler|40|2|Meldung für Zwischen- oder Finallauf", "Berg|40|2|Meldung für Zwischen- oder Finallauf"}, {}},
      {"PRE", {"Adler|40|0|", "Berg|40|0|"}, {"Adler|12", "Berg|12"}},
      {"", {"Adler|40|0|", "Berg|40|0|"}, {"Adler|12", "Berg|12"}},
  };
  const std::string relay = "Staffel 1|0|1|keine passende Wettkampf-Nummer gefunden";  // its event is not in the file
  sysSetMessageHandlers([](const std::string&, const std::string&, std::int64_t) {},
                        [](const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t v1,
                           const std::string&, std::int64_t, const std::string&, std::int64_t,
                           const std::string&) -> std::int64_t { return v1; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.round);
    wk({"DELETE FROM start", "DELETE FROM sportler", "DELETE FROM staffel", "DELETE FROM verein",
        "DELETE FROM person"});
    write("runden.lef", lenexEntries(lenexEvent(51, 40, "X", 100, 1, "FREE", c.round), {51}, {51}));
    WKMELDIMP_VEREINE clubs;
    ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "runden.lef", 1, 0), 1);
    ASSERT_EQ(clubs.size(), 1u);
    std::vector<std::string> expected = c.verdicts;
    expected.push_back(relay);
    EXPECT_EQ(verdicts(clubs), expected);
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, {}), 1);
    EXPECT_EQ(rows(DB_COMPETITION, "SELECT sportler.name, start.wettkampf FROM start, sportler"
                                   " WHERE start.sportler = sportler.id ORDER BY sportler.name"),
              c.written);
  }
  sysSetMessageHandlers({}, {});

  WKMELDIMP_WKCACHE cache;
  std::int64_t id = -1;
  for (const auto& [round, expected] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {CONV_ROUND_FINAL, 11}, {CONV_ROUND_HEATS, 12}, {CONV_ROUND_TIMED_FINAL, 12}, {-1, 12}}) {
    ASSERT_EQ(wkmeldimpEventIdByNumber(0, cache, 40, id, round), 1) << round;
    EXPECT_EQ(id, expected) << round;
  }
  // A number of finals only: the first of them.
  wk({"UPDATE wettkampf SET art = 5 WHERE id = 12"});
  cache.clear();
  ASSERT_EQ(wkmeldimpEventIdByNumber(0, cache, 40, id, -1), 1);
  EXPECT_EQ(id, 11);
  // A number that holds only one round takes every entry, whatever round the file names.
  wk({"UPDATE wettkampf SET nr = 41 WHERE id = 11"});
  for (std::int64_t art : std::initializer_list<std::int64_t>{CONV_ROUND_HEATS, CONV_ROUND_FINAL, CONV_ROUND_TIMED_FINAL}) {
    wk({"UPDATE wettkampf SET art = " + std::to_string(art) + " WHERE id = 12"});
    for (std::int64_t round :
         std::initializer_list<std::int64_t>{CONV_ROUND_FINAL, CONV_ROUND_HEATS, CONV_ROUND_TIMED_FINAL, -1}) {
      cache.clear();
      id = -1;
      ASSERT_EQ(wkmeldimpEventIdByNumber(0, cache, 40, id, round), 1) << art << " " << round;
      EXPECT_EQ(id, 12) << art << " " << round;
    }
  }
}

TEST_F(WkmeldimpImportTest, FilesOfAnotherMeetAreAskedAbout) {
  // Meet 0 is "Pokal" from 15.06.2024.
  write("a.dsv7", dsvEntries("Herbstmeeting", "15.06.2024", ""));
  write("b.dsv7", dsvEntries("Herbstmeeting", "15.06.2024", ""));
  write("c.dsv7", dsvEntries("  POKAL ", "15.06.2024", ""));  // the same meet, written otherwise
  write("d.dsv7", dsvEntries("Pokal", "17.06.2023", ""));     // last year's
  struct Case {
    std::vector<std::int64_t> answers;
    std::vector<std::string> files;  // of the clubs left
  };
  const std::vector<Case> cases = {
      {{9, 9}, {"a.dsv7", "b.dsv7", "c.dsv7", "d.dsv7"}},
      {{8, 9}, {"c.dsv7", "d.dsv7"}},
      {{8, 8}, {"c.dsv7"}},
  };
  for (const Case& c : cases) {
    WKMELDIMP_VEREINE clubs;
    ASSERT_EQ(wkmeldimpReadFiles(clubs, dir, 0, -1), 1);
    ASSERT_EQ(clubs.size(), 4u);
    boxes.clear();
    answers = c.answers;
    EXPECT_EQ(wkmeldimpConfirmMeet(clubs, 0), static_cast<int>(4 - c.files.size()));
    EXPECT_EQ(boxes,
              (std::vector<std::string>{
                  "Daten importieren|Die Meldedateien a.dsv7, b.dsv7 sind für die Veranstaltung \"Herbstmeeting\" "
                  "(Musterstadt, 15.06.2024, 25-Meter-Bahn) bestimmt, gewählt ist die Veranstaltung \"Pokal\" "
                  "(15.06.2024) (abweichend: Name).|Sollen die Meldungen trotzdem gegen die gewählte Veranstaltung "
                  "geprüft werden?",
                  "Daten importieren|Die Meldedatei d.dsv7 ist für die Veranstaltung \"Pokal\" (Musterstadt, "
                  "17.06.2023, 25-Meter-Bahn) bestimmt, gewählt ist die Veranstaltung \"Pokal\" (15.06.2024) "
                  "(abweichend: Datum).|Sollen die Meldungen trotzdem gegen die gewählte Veranstaltung geprüft "
                  "werden?"}));
    std::vector<std::string> left;
    for (const WKMELDIMP_VEREIN& club : clubs) left.push_back(rt::fsFileName(club.zDatei));
    EXPECT_EQ(left, c.files);
    EXPECT_EQ(hasEntry("4|Andere Veranstaltung|Die Meldungen aus " + dir +
                       "a.dsv7 wurden nicht übernommen: Die Datei ist für die Veranstaltung \"Herbstmeeting\" "
                       "(Musterstadt, 15.06.2024, 25-Meter-Bahn) bestimmt."),
              c.answers[0] == 8);
  }
  // Nothing to ask without a meet or when every file is of the meet.
  WKMELDIMP_VEREINE clubs;
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "c.dsv7", 1, -1), 1);
  boxes.clear();
  EXPECT_EQ(wkmeldimpConfirmMeet(clubs, 0), 0);
  EXPECT_EQ(wkmeldimpConfirmMeet(clubs, -1), 0);
  EXPECT_TRUE(boxes.empty());
  // Nor do runs of blanks inside the name.
  wk({"UPDATE veranstaltung SET name = 'Pokal der  Stadt' WHERE id = 0"});
  write("e.dsv7", dsvEntries("Pokal  der Stadt", "15.06.2024", ""));
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "e.dsv7", 1, -1), 1);
  EXPECT_EQ(wkmeldimpConfirmMeet(clubs, 0), 0);
  EXPECT_TRUE(boxes.empty());
  // A meet whose sessions have no day yet is named without one.
  wk({"UPDATE abschnitt SET datum = 0 WHERE veranstaltung = 0"});
  write("f.dsv7", dsvEntries("Herbstmeeting", "15.06.2024", ""));
  ASSERT_EQ(wkmeldimpReadFiles(clubs, dir + "f.dsv7", 1, -1), 1);
  answers = {9};
  EXPECT_EQ(wkmeldimpConfirmMeet(clubs, 0), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Daten importieren|Die Meldedatei f.dsv7 ist für die Veranstaltung \"Herbstmeeting\" "
                       "(Musterstadt, 15.06.2024, 25-Meter-Bahn) bestimmt, gewählt ist die Veranstaltung \"Pokal der  "
                       "Stadt\" (abweichend: Name).|Sollen die Meldungen trotzdem gegen die gewählte Veranstaltung "
                       "geprüft werden?"}));
}

// The closing box says what was taken over; success alone only when every entry was written.
TEST_F(WkmeldimpImportTest, ClosingBoxCountsWhatWasLeftOut) {
  wk({"INSERT INTO verein (id, veranstaltung, name, kontakt, land, lsv, dsv) VALUES (5, 0, 'SV Beispiel', -1, '', 0, 0)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (10, 'Adler', 'Bea', 0, 20100101, 0, 5)",
      "INSERT INTO sportler (id, name, vorname, gens, datum, dsvid, verein) VALUES (11, 'Berg', 'Cleo', 0, 20110101, 0, 5)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (1, 0, 10, -1, 1)",
      "INSERT INTO start (id, wettkampf, sportler, staffel, meldezeit) VALUES (2, 1, 11, -1, 3)"});
  const std::string leftOut = "Die Daten wurden importiert, aber nicht alle Meldungen übernommen.|";
  struct Case {
    const char* what;
    int personen;
    std::vector<WKMELDIMP_START> adler, berg;
    std::string box;
    bool team = false;  // the club's team comes along (stored already as team 3)
  };
  wk({"INSERT INTO staffel (id, verein, nr, name, gens, typ, wertmin, wertmax) VALUES (3, 5, 1, 'SV Beispiel', 0, 0, 0, 0)"});
  const std::vector<Case> cases = {
      {"all present", 2, {entry(5, 0)}, {entry(6, 0)},
       leftOut + "0 von 2 Meldungen übernommen.|Übernommen: 0 Sportler, 0 Staffeln, 0 Meldungen.|Bereits vorhanden: "
                 "2 Sportler, 0 Staffeln; als bereits vorhanden übersprungen: 2 Meldungen."},
      {"persons skipped", 1, {entry(5, 0), entry(7, 0)}, {entry(6, 0)},
       leftOut + "0 von 3 Meldungen übernommen.|Übernommen: 0 Sportler, 0 Staffeln, 0 Meldungen.|Bereits vorhanden: "
                 "2 Sportler, 0 Staffeln; als bereits vorhanden übersprungen: 3 Meldungen."},
      {"held back", 2, {entry(5, 0), entry(7, 0), entry(9, WKMELDIMP_WARNUNG)}, {entry(20, WKMELDIMP_FEHLER)},
       leftOut + "1 von 4 Meldungen übernommen.|Übernommen: 0 Sportler, 0 Staffeln, 1 Meldung.|Bereits vorhanden: "
                 "2 Sportler, 0 Staffeln; als bereits vorhanden übersprungen: 1 Meldung.|Nicht übernommen wegen "
                 "Fehlern oder Warnungen der Prüfung: 2 Meldungen."},
      {"all written", 2, {entry(7, 0), entry(20, WKMELDIMP_ZURUECK)}, {}, "Die Daten wurden erfolgreich importiert."},
      // The athletes' twin: a team already stored is counted as present, its entry as skipped.
      {"team present", 1, {}, {},
       leftOut + "0 von 1 Meldung übernommen.|Übernommen: 0 Sportler, 0 Staffeln, 0 Meldungen.|Bereits vorhanden: "
                 "2 Sportler, 1 Staffel; als bereits vorhanden übersprungen: 1 Meldung.",
       true},
  };
  for (const Case& c : cases) {
    wk({"DELETE FROM start WHERE id NOT IN (1, 2)", "DELETE FROM rueckweisung"});
    WKMELDIMP_VEREINE clubs = {freshClub()};
    clubs[0].mSportler[0].mStarts = c.adler;
    clubs[0].mSportler[1].mStarts = c.berg;
    if (!c.team) clubs[0].mStaffeln.clear();
    clubs[0].mKampfrichter.clear();
    WKMELDIMP_OPTIONEN options;
    options.iNeuerVerein = 0;
    options.iZielVerein = 5;
    options.iPersonen = c.personen;
    boxes.clear();
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1) << c.what;
    EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.what;
  }
}

// Two swimmers of one club with one name and birth year but different DSV ids are two people: each
// gets an athlete and her own start, and read again the file finds each by her id. The third line
// repeats the first one's id and is she.
TEST_F(WkmeldimpImportTest, TwoSwimmersOfOneNameWithDifferentDsvIdsStayTwo) {
  const std::string path = std::string(QUV_TEST_DATA) + "/exchange/dsv/vereinsmeldeliste_namensgleich.dsv7";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    WKMELDIMP_VEREINE clubs;
    ASSERT_EQ(wkmeldimpReadFiles(clubs, path, 1, 0), 1);
    ASSERT_EQ(clubs.size(), 1u);
    ASSERT_EQ(clubs[0].mSportler.size(), 3u);
    WKMELDIMP_OPTIONEN options;
    options.iNeuerVerein = round == 0 ? 1 : 0;
    options.iZielVerein = round == 0 ? -1 : std::stoll(value(DB_COMPETITION, "SELECT id FROM verein WHERE veranstaltung = 0"));
    ASSERT_EQ(wkmeldimpImportClub(clubs, 0, 0, options), 1);
    EXPECT_EQ(rows(DB_COMPETITION,
                   "SELECT sportler.name || ', ' || sportler.vorname || '|' || sportler.dsvid || '|' || start.meldezeit"
                   " FROM sportler LEFT JOIN start ON start.sportler = sportler.id ORDER BY sportler.dsvid"),
              (std::vector<std::string>{"Lang, Mia|111111|10000", "Lang, Mia|222222|10500"}));
  }
}
