// The club's entry file: DSV "Vereinsmeldeliste" 6/7 and LENEX 3.0, checked line by line, against a
// golden file, and read back by our DSV reader, our LENEX parser and the host's entry import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "../db/writers_test.h"
#include "app/log.h"
#include "app/prefs.h"
#include "club/vemeldexp.h"
#include "club/vemeldimp.h"
#include "exchange/dsv.h"
#include "exchange/lenex/Data.h"
#include "exchange/lenex/lenex.h"
#include "meet/wkmeldimp.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "../common/dsv7_check.h"
#include "vemeldexp_fixture.h"

namespace {

// Relays, officials, a coach, licences and para data on top of the shared fixture: Anna (persid 0)
// swims both relays of club A, Dora O'Brien (persid 3) swims relays only; club B has a team too.
// Club A stores no nation (the club page has no field for it); its regional federation is 6.
const std::vector<std::string>& entryFileExtras() {
  static const std::vector<std::string> s = {
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (20, 0, 10, '', '123456X', 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (22, 0, 12, '', 'abc', 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (23, 0, 13, '', '98765', 0)",
      "UPDATE sportler SET jahreslizenz = 20 WHERE id = 0",
      "UPDATE sportler SET jahreslizenz = 22 WHERE id = 2",
      "UPDATE adresse SET nation1 = 'GER' WHERE id = 10",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (13, 'O''Brien', 'Dora', 20110101, 0)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (3, 13, 0, -1, 23, 0, "
      "0, 1)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (3, 3, 0, 20200101, 0)",
      "INSERT INTO para (id, sportler, dbsid, ipcid, startklasses, startklasseb, startklassel, exception) VALUES "
      "(0, 0, 11, 22, 'S5', 'SB4', 'SM5', 'X')",
      "INSERT INTO wettkampf (id, abschnitt, sortpos, art, gens, laenge, meldegeld, nr, schwimmart, veranstaltung, "
      "anz) VALUES (3, 1, 2, 0, 0, 100, 800, 4, 0, 0, 4)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (0, 1, 'SVM 1', 0, 0, 0, "
      "0, 0)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (1, 2, 'SVM 2', 0, 0, "
      "20100000, 20120000, 0)",
      "INSERT INTO staffel (id, nr, name, veranstaltung, gens, jgvon, jgbis, verein) VALUES (2, 1, 'TSV 1', 0, 0, 0, "
      "0, 1)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (10, 0, 3, -4, 30000)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (11, 1, 3, -4, 31000)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (12, 2, 3, -4, 32000)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (0, 0, 10, 1)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (1, 1, 10, 2)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (2, 3, 10, 3)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (3, 0, 11, 1)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (4, 3, 11, 2)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (14, 'Richter', 'Rita', 19700101, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (15, 'Ohne', 'Otto', 19700101, 1)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (16, 'Trainer', 'Tom', 19800101, 1)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (21, 2, 14, '1', 'K-77', 0)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (7, 14, 0, 21, 1)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (8, 15, 0, -1, 1)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (0, 7, 0)",
      "INSERT INTO kampfrichtermeldung (id, kampfrichter, veranstaltung) VALUES (1, 8, 0)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (0, 0, 0, 'sonstig')",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (1, 0, 1, "
      "'Zielrichter')",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt, einsatz) VALUES (2, 1, 0, 'Starter')",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 16, 0, 0, -1, 1)",
      "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (5, 0, 0)",
  };
  return s;
}

std::string readAll(const std::string& path) {
  std::string text;
  rt::fsReadFile(path, text);
  return text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find("\r\n", from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 2;
  }
}

std::vector<std::string> starting(const std::vector<std::string>& all, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : all)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

class VemeldexpFiles : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    rt::dateSetToday(kVemeldexpToday);
    for (const std::string& s : vemeldexpFixture()) ve({s});
    for (const std::string& s : entryFileExtras()) ve({s});
    vemeldexpLastFile(2, "");
  }
  void TearDown() override {
    vemeldexpLastFile(2, "");
    rt::dateSetToday(0);
    WritersTest::TearDown();
  }
  static std::string dir() {
    const std::string d = rt::sysDataDir() + "meldung/";
    rt::fsMakeDirs(d);
    return d;
  }
  // Writes the entry file and gives its text; a DSV7 file must pass the strict reader.
  static std::string write(const std::string& name, std::int64_t para = 0, std::int64_t club = 0,
                           const VEMELDEXP_CONTACT* contact = nullptr) {
    const std::string path = dir() + name;
    std::string problem;
    EXPECT_EQ(vemeldexpWriteEntryFile(0, club, para, path, contact, &problem), kVemeldexpFileWritten)
        << name << ": " << problem;
    if (rt::fsExtension(path) == "dsv7") EXPECT_DSV7_STRICT_OK(path);
    return readAll(path);
  }
  // A refused file: the reason, and nothing under the target name.
  static std::string refused(const std::string& name, std::int64_t club = 0,
                             const VEMELDEXP_CONTACT* contact = nullptr) {
    const std::string path = dir() + name;
    std::string problem;
    EXPECT_EQ(vemeldexpWriteEntryFile(0, club, 0, path, contact, &problem), kVemeldexpFileRefused) << name;
    EXPECT_FALSE(rt::fsExists(path)) << name;
    return problem;
  }
};

TEST_F(VemeldexpFiles, Dsv7LinesAsTheHostReadsThem) {
  const std::string text = write("m.dsv7", 1);
  EXPECT_EQ(text.rfind("FORMAT:Vereinsmeldeliste;7;\r\n", 0), 0u);
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_GE(text.size(), 9u);
  EXPECT_EQ(text.substr(text.size() - 11), "\r\nDATEIENDE");
  const std::vector<std::string> all = lines(text);
  EXPECT_EQ(starting(all, "ABSCHNITT:"),
            (std::vector<std::string>{"ABSCHNITT:1;11.05.2024;09:30;N;", "ABSCHNITT:2;12.05.2024;10:00;N;"}));
  EXPECT_EQ(starting(all, "VEREIN:"), std::vector<std::string>{"VEREIN:SV Musterstadt 1920 e.V.;4242;6;GER;"});
  EXPECT_EQ(starting(all, "ANSPRECHPARTNER:"),
            std::vector<std::string>{
                "ANSPRECHPARTNER:Kontakt, Karla;Hauptstr. 1;12345;Musterstadt;;0123-45;;info@svm.de;"});
  // Athletes by id; Anna once though she also swims two relays; Dora (relay only) last, exactly spelt.
  EXPECT_EQ(starting(all, "PNMELDUNG:"),
            (std::vector<std::string>{"PNMELDUNG:Anders, Anna;123456;0;W;2010;;;GER;;;",
                                      "PNMELDUNG:Berg, Bea;0;1;W;2012;;;;;;",
                                      "PNMELDUNG:Clausen, Carl;0;2;M;2011;;;;;;",
                                      "PNMELDUNG:O'Brien, Dora;98765;3;W;2011;;;;;;"}));
  EXPECT_EQ(starting(all, "HANDICAP:"), std::vector<std::string>{"HANDICAP:0;11;22;S5;SB4;SM5;X;"});
  EXPECT_EQ(starting(all, "STARTPN:0;"),
            (std::vector<std::string>{"STARTPN:0;1;00:01:05,43;", "STARTPN:0;3;00:00:00,00;"}));
  EXPECT_EQ(starting(all, "STMELDUNG:"),
            (std::vector<std::string>{"STMELDUNG:1;0;JG;0;0;SVM 1;", "STMELDUNG:2;1;JG;2010;2012;SVM 2;"}));
  EXPECT_EQ(starting(all, "STARTST:"),
            (std::vector<std::string>{"STARTST:0;4;00:05:00,00;", "STARTST:1;4;00:05:10,00;"}));
  EXPECT_EQ(starting(all, "STAFFELPERSON:").size(), 5u);
  // The official with a licence, his sessions ("sonstig" leaves einsatz empty); none of the other.
  EXPECT_EQ(starting(all, "KARIMELDUNG:"), std::vector<std::string>{"KARIMELDUNG:7;Richter, Rita;WKR;"});
  EXPECT_EQ(starting(all, "KARIABSCHNITT:"),
            (std::vector<std::string>{"KARIABSCHNITT:7;1;;", "KARIABSCHNITT:7;2;ZR;"}));
  EXPECT_EQ(starting(all, "TRAINER:"), std::vector<std::string>{"TRAINER:5;Trainer, Tom;"});
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), dir() + "m.dsv7");
}

TEST_F(VemeldexpFiles, Dsv7MatchesTheGoldenFileAndTwoRunsAgree) {
  const std::string first = write("a.dsv7", 1);
  const std::string second = write("b.dsv7", 1);
  EXPECT_EQ(first, second);
  // The producer line carries the program version.
  std::vector<std::string> got = lines(first);
  for (std::string& l : got)
    if (l.rfind("ERZEUGER:", 0) == 0) l = "ERZEUGER:…";
  const std::string golden = std::string(QUV_TEST_DATA) + "/club/vemeldexp_entries.dsv7";
  if (std::getenv("QUV_WRITE_GOLDEN")) {
    std::string out;
    for (std::size_t i = 0; i < got.size(); ++i) out += got[i] + (i + 1 < got.size() ? "\r\n" : "");
    rt::fsWriteFileAtomic(golden, out);
  }
  std::vector<std::string> want = lines(readAll(golden));
  EXPECT_EQ(got, want);
}

TEST_F(VemeldexpFiles, Dsv6HasNoHandicapAndSevenAthleteFields) {
  const std::vector<std::string> all = lines(write("m.DSV6", 1));
  EXPECT_EQ(all.front(), "FORMAT:Vereinsmeldeliste;6;");
  EXPECT_TRUE(starting(all, "HANDICAP:").empty());
  EXPECT_EQ(starting(all, "PNMELDUNG:").front(), "PNMELDUNG:Anders, Anna;123456;0;W;2010;;;");
}

TEST_F(VemeldexpFiles, LenexDocumentAsTheHostReadsIt) {
  const std::string path = dir() + "m.LXF";
  ASSERT_EQ(vemeldexpWriteEntryFile(0, 0, 1, path), kVemeldexpFileWritten);
  EXPECT_EQ(vemeldexpLastFile(0, "MD_LENEX3"), path);
  // A zip archive holding the document.
  EXPECT_EQ(readAll(path).substr(0, 2), "PK");
  LENEX_DOCUMENT* doc = lenexReadFile(path);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(dataGetAttribute(dataGetRoot(doc), "version"), "3.0");
  LENEX_ELEMENT* meet = dataFirstMeet(doc);
  ASSERT_NE(meet, nullptr);
  // Events: eventid is wettkampf.id, order 1..n in number order.
  std::vector<std::string> events;
  for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = dataNext(s))
    for (LENEX_ELEMENT* e = dataFirstEvent(s); e; e = dataNext(e))
      events.push_back(dataGetAttribute(e, "number") + "/" + dataGetAttribute(e, "eventid") + "/" +
                       dataGetAttribute(e, "order"));
  EXPECT_EQ(events, (std::vector<std::string>{"1/0/1", "2/1/2", "3/2/3", "4/3/4"}));
  LENEX_ELEMENT* club = dataFirstClub(meet);
  ASSERT_NE(club, nullptr);
  EXPECT_EQ(dataNext(club), nullptr);
  std::vector<std::string> athletes;
  for (LENEX_ELEMENT* a = dataFirstAthlete(club); a; a = dataNext(a))
    athletes.push_back(dataGetAttribute(a, "athleteid") + " " + dataGetAttribute(a, "lastname"));
  EXPECT_EQ(athletes, (std::vector<std::string>{"0 Anders", "1 Berg", "2 Clausen", "3 O'Brien"}));
  LENEX_ELEMENT* anna = dataFindAthleteById(meet, 0);
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(dataGetAttribute(dataFirstEntry(anna), "entrytime"), "00:01:05.43");
  EXPECT_EQ(dataGetAttribute(anna, "nation"), "GER");
  EXPECT_NE(dataLookup(anna, "HANDICAP"), nullptr);
  EXPECT_EQ(dataLookup(dataFindAthleteById(meet, 3), "HANDICAP"), nullptr);
  // Relays of club A only, bounds as ages in 2024.
  std::vector<std::string> relays;
  for (LENEX_ELEMENT* r = dataFirstRelay(club); r; r = dataNext(r)) {
    relays.push_back(dataGetAttribute(r, "name") + " " + dataGetAttribute(r, "agemin") + " " +
                     dataGetAttribute(r, "agemax") + " " + dataGetAttribute(r, "agetotalmin"));
    EXPECT_EQ(dataGetAttribute(r, "_relayid"), "");
    for (LENEX_ELEMENT* e = dataFirstEntry(r); e; e = dataNext(e)) EXPECT_EQ(dataGetAttribute(e, "_entryid"), "");
  }
  EXPECT_EQ(relays, (std::vector<std::string>{"SVM 1 -1 -1 -1", "SVM 2 12 14 -1"}));
  LENEX_ELEMENT* first = dataFirstEntry(dataFirstRelay(club));
  std::vector<std::string> legs;
  for (LENEX_ELEMENT* p = dataFirstRelayPosition(first); p; p = dataNext(p))
    legs.push_back(dataGetAttribute(p, "number") + ":" + dataGetAttribute(p, "athleteid"));
  EXPECT_EQ(legs, (std::vector<std::string>{"1:0", "2:1", "3:3"}));
  LENEX_ELEMENT* official = dataFirstOfficial(club);
  ASSERT_NE(official, nullptr);
  EXPECT_EQ(dataGetAttribute(official, "officialid"), "42427");
  EXPECT_EQ(dataGetAttribute(official, "grade"), "WKR");
  EXPECT_EQ(dataNext(official), nullptr);
  dataFreeDocument(doc);

  // The plain form holds no temporary attributes either.
  const std::string plain = write("m.lef", 0);
  EXPECT_EQ(plain.find("_relayid"), std::string::npos);
  EXPECT_EQ(plain.find("_entryid"), std::string::npos);
  EXPECT_EQ(plain.find("HANDICAP"), std::string::npos);
  EXPECT_NE(plain.find("version=\"3.0\""), std::string::npos);
}

// The program reads its own entry file without a single finding: the official's licence is known,
// and what has no value (the meet has no entry deadline, the club no fax) is left out, not written
// empty.
TEST_F(VemeldexpFiles, LenexFileReadsWithoutAFindingAndWithoutEmptyAttributes) {
  for (std::int64_t para : {0, 1}) {
    const std::string text = write("ohne.lef", para);
    EXPECT_EQ(text.find("=\"\""), std::string::npos) << text;
    EXPECT_EQ(text.find("deadline"), std::string::npos);
    EXPECT_NE(text.find("license=\"K-77\""), std::string::npos);
    LENEX_DOCUMENT* doc = lenexReadFile(dir() + "ohne.lef");
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> found;
    if (LOG_PROTOCOL* p = logProtocol(kLenexProtocol))
      for (const LOG_ENTRY& e : p->entries) found.push_back(e.description);
    EXPECT_EQ(found, std::vector<std::string>{}) << para;
    dataFreeDocument(doc);
  }
}

TEST_F(VemeldexpFiles, ClubBFileHoldsOnlyItsOwnTeam) {
  const std::string path = dir() + "b.lef";
  ASSERT_EQ(vemeldexpWriteEntryFile(0, 1, 0, path), kVemeldexpFileWritten);
  LENEX_DOCUMENT* doc = lenexReadFile(path);
  ASSERT_NE(doc, nullptr);
  LENEX_ELEMENT* club = dataFirstClub(dataFirstMeet(doc));
  std::vector<std::string> relays;
  for (LENEX_ELEMENT* r = dataFirstRelay(club); r; r = dataNext(r)) relays.push_back(dataGetAttribute(r, "name"));
  EXPECT_EQ(relays, std::vector<std::string>{"TSV 1"});
  EXPECT_EQ(dataFirstAthlete(club), nullptr);
  dataFreeDocument(doc);
}

TEST_F(VemeldexpFiles, HostEntryImportReadsTheSameEntriesFromBothForms) {
  struct Seen {
    std::vector<std::string> athletes, relays, officials;
  };
  auto summary = [](const WKMELDIMP_VEREIN& c) {
    Seen s;
    for (const WKMELDIMP_SPORTLER& a : c.mSportler) {
      std::string line = a.zName + "," + a.zVorname + " " + std::to_string(a.iDatum / 10000) + " dsv" +
                         std::to_string(a.iDsvId) + ":";
      for (const WKMELDIMP_START& st : a.mStarts) line += " " + std::to_string(st.iWkNr) + "@" + std::to_string(st.iZeit);
      s.athletes.push_back(line);
    }
    for (const WKMELDIMP_STAFFEL& r : c.mStaffeln) {
      std::string line = r.zName + " " + std::to_string(r.iNr) + ":";
      for (const WKMELDIMP_START& st : r.mStarts) {
        line += " " + std::to_string(st.iWkNr) + "@" + std::to_string(st.iZeit) + "[";
        for (const WKMELDIMP_STAFFELPOSITION& p : st.mPositionen) line += std::to_string(p.iPosition);
        line += "]";
      }
      s.relays.push_back(line);
    }
    for (const WKMELDIMP_KAMPFRICHTER& k : c.mKampfrichter) s.officials.push_back(k.zName + "," + k.zVorname);
    return s;
  };
  // DSV through our reader and the host's conversion.
  write("host.dsv7");
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir() + "host.dsv7", "Vereinsmeldeliste", 7), 1);
  WKMELDIMP_VEREINE fromDsv;
  ASSERT_EQ(wkmeldimpConvertDsv(fromDsv, data), 1);
  // LENEX through our parser and the host's conversion.
  write("host.lxf");
  LENEX_DOCUMENT* doc = lenexReadFile(dir() + "host.lxf");
  ASSERT_NE(doc, nullptr);
  WKMELDIMP_VEREINE fromLenex;
  ASSERT_EQ(wkmeldimpConvertLenex(fromLenex, doc), 1);
  dataFreeDocument(doc);
  ASSERT_EQ(fromDsv.size(), 1u);
  ASSERT_EQ(fromLenex.size(), 1u);
  EXPECT_EQ(fromDsv[0].zName, "SV Musterstadt 1920 e.V.");
  EXPECT_EQ(fromDsv[0].iKennzahl, 4242);
  const Seen a = summary(fromDsv[0]), b = summary(fromLenex[0]);
  EXPECT_EQ(a.athletes.size(), 4u);
  EXPECT_EQ(a.relays.size(), 2u);
  EXPECT_EQ(a.officials, std::vector<std::string>{"Richter,Rita"});
  EXPECT_EQ(a.officials, b.officials);
  // The event numbers and times of every start and line-up agree between the two forms.
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(a.athletes), sorted(b.athletes));
  EXPECT_EQ(sorted(a.relays), sorted(b.relays));
}

TEST_F(VemeldexpFiles, KindsAndFailures) {
  EXPECT_EQ(vemeldexpEntryFileKind("x.DSV7"), kVemeldexpKindDsv);
  EXPECT_EQ(vemeldexpEntryFileKind("x.Lxf"), kVemeldexpKindLenex);
  EXPECT_EQ(vemeldexpEntryFileKind("x.txt"), 0);
  EXPECT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + "x.txt"), kVemeldexpFileNotWritten);
  EXPECT_FALSE(rt::fsExists(dir() + "x.txt"));
  // A folder that does not exist: nothing written, nothing remembered.
  EXPECT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + "fehlt/x.dsv7"), kVemeldexpFileWriteFailed);
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), "");
  // A relay-only swimmer without person record fails the build.
  ve({"DELETE FROM adresse WHERE id = 13"});
  EXPECT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + "y.dsv7"), kVemeldexpFileBuildFailed);
  EXPECT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + "y.lef"), kVemeldexpFileBuildFailed);
  // An entered athlete without person record: the DSV list cannot name him, and a LENEX ATHLETE
  // with his id alone lacks what a reader requires.
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (13, 'O''Brien', 'Dora', 20110101, 0)",
      "DELETE FROM adresse WHERE id = 11"});
  EXPECT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + "p.dsv7"), kVemeldexpFileBuildFailed);
  const std::string why = refused("p.lef");
  EXPECT_NE(why.find("ATHLETE athleteid=\"1\""), std::string::npos) << why;
  // A meet that is gone.
  EXPECT_EQ(vemeldexpWriteEntryFile(9, 0, 0, dir() + "z.lef"), kVemeldexpFileBuildFailed);
}

// A meet without sessions and events: a club entry list requires both, so no list is written.
TEST_F(VemeldexpFiles, EmptyMeetGivesNoListAReaderTakes) {
  ve({"DELETE FROM meldung", "DELETE FROM staffel", "DELETE FROM kampfrichtermeldung", "DELETE FROM trainermeldung",
      "DELETE FROM wettkampf", "DELETE FROM abschnitt"});
  const std::string why = refused("leer.dsv7");
  EXPECT_NE(why.find("ABSCHNITT"), std::string::npos) << why;
}

// ---------------------------------------------------------------------------------------------
// What the files must carry for a reader to take them

// The nation is the stored one, else "GER" for a club of a German regional federation; without
// either a DSV list would be refused and is not written.
TEST_F(VemeldexpFiles, NationOfTheClub) {
  struct Case {
    const char* land;
    int lsv;
    const char* nation;  // nullptr: refused
  };
  int run = 0;
  // The federations are numbered 1 to 18.
  for (const Case& c : {Case{"", 6, "GER"}, Case{"AUT", 6, "AUT"}, Case{"", 0, nullptr}, Case{"", 1, "GER"},
                        Case{"", 18, "GER"}, Case{"", 19, nullptr}}) {
    ve({"UPDATE adresse SET land = '" + std::string(c.land) + "' WHERE id = 0",
        "UPDATE verein SET lsv = " + std::to_string(c.lsv) + " WHERE id = 0"});
    SCOPED_TRACE(std::string(c.land) + "/" + std::to_string(c.lsv));
    const std::string name = "n" + std::to_string(++run);
    if (!c.nation) {
      // LENEX leaves a club's nation optional.
      write(name + ".lef");
      const std::string why = refused(name + ".dsv7");
      EXPECT_NE(why.find("VEREIN"), std::string::npos) << why;
      EXPECT_NE(why.find("\"fina\""), std::string::npos) << why;
      continue;
    }
    const std::vector<std::string> verein = starting(lines(write(name + ".dsv7")), "VEREIN:");
    ASSERT_EQ(verein.size(), 1u);
    EXPECT_EQ(verein[0].substr(verein[0].size() - 4), std::string(c.nation) + ";");
    write(name + ".lef");
    LENEX_DOCUMENT* doc = lenexReadFile(dir() + name + ".lef");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(dataGetAttribute(dataFirstClub(dataFirstMeet(doc)), "nation"), c.nation);
    dataFreeDocument(doc);
  }
}

// The contact is what the page shows, field by field; an empty field takes the club record's.
TEST_F(VemeldexpFiles, ContactFromThePageElseTheClubRecord) {
  VEMELDEXP_CONTACT page;
  page.zName = "Seite";
  page.zVorname = "Sina";
  page.zMail = "sina@svm.de";
  EXPECT_EQ(starting(lines(write("k.dsv7", 0, 0, &page)), "ANSPRECHPARTNER:"),
            std::vector<std::string>{
                "ANSPRECHPARTNER:Seite, Sina;Hauptstr. 1;12345;Musterstadt;;0123-45;;sina@svm.de;"});
  write("k.lef", 0, 0, &page);
  LENEX_DOCUMENT* doc = lenexReadFile(dir() + "k.lef");
  ASSERT_NE(doc, nullptr);
  const LENEX_ELEMENT* contact = dataGetContact(dataFirstClub(dataFirstMeet(doc)));
  EXPECT_EQ(dataGetAttribute(contact, "name"), "Seite, Sina");
  EXPECT_EQ(dataGetAttribute(contact, "email"), "sina@svm.de");
  EXPECT_EQ(dataGetAttribute(contact, "street"), "Hauptstr. 1");
  dataFreeDocument(doc);

  // Club B has no contact person and no e-mail: written with the page's fields.
  ve({"UPDATE verein SET lsv = 3 WHERE id = 1"});
  EXPECT_EQ(starting(lines(write("b.dsv7", 0, 1, &page)), "ANSPRECHPARTNER:"),
            std::vector<std::string>{"ANSPRECHPARTNER:Seite, Sina;;;;;;;sina@svm.de;"});
}

// A ";" in a value cannot stand in a DSV line: the value is written with "," and the caller learns
// which one (the page shows it in its closing box); a LENEX file keeps it and says nothing.
TEST_F(VemeldexpFiles, AValueDsvCannotHoldIsWrittenOtherwiseAndNamed) {
  VEMELDEXP_CONTACT page;
  page.zName = "Seite; Nord";
  page.zVorname = "Sina";
  page.zMail = "sina@svm.de";
  const std::string path = dir() + "semikolon.dsv7";
  std::string problem;
  ASSERT_EQ(vemeldexpWriteEntryFile(0, 0, 0, path, &page, &problem), kVemeldexpFileWritten) << problem;
  EXPECT_DSV7_STRICT_OK(path);
  EXPECT_EQ(starting(lines(readAll(path)), "ANSPRECHPARTNER:"),
            std::vector<std::string>{
                "ANSPRECHPARTNER:Seite, Nord, Sina;Hauptstr. 1;12345;Musterstadt;;0123-45;;sina@svm.de;"});
  EXPECT_EQ(problem.rfind("Eine DSV-Datei kann in einem Wert weder \";\" noch einen Zeilenumbruch enthalten; ein "
                          "Wert wurde daher verändert geschrieben:\nDer Wert des Attributs",
                          0),
            0u)
      << problem;
  EXPECT_NE(problem.find("\"Seite, Nord, Sina\""), std::string::npos) << problem;
  problem.clear();
  ASSERT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + "semikolon.lef", &page, &problem), kVemeldexpFileWritten);
  EXPECT_EQ(problem, "");
}

// A DSV list names a contact with name and e-mail address. Without them nothing is written, and the
// reason says in the pages' words what is missing and where to give it. LENEX does without.
TEST_F(VemeldexpFiles, DsvListWithoutContactSaysWhatIsMissingAndWhereToGiveIt) {
  ve({"UPDATE verein SET lsv = 3 WHERE id = 1"});  // club B: no contact person, no e-mail
  struct Case {
    const char* name;
    const char* mail;
    bool noName, noMail;
  };
  for (const Case& c : {Case{"", "", true, true}, Case{" ", "b@svm.de", true, false}, Case{"Seite", "", false, true}}) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.mail);
    VEMELDEXP_CONTACT page;
    page.zName = c.name;
    page.zMail = c.mail;
    const std::string path = dir() + "b.dsv7";
    std::string problem;
    EXPECT_EQ(vemeldexpWriteEntryFile(0, 1, 0, path, &page, &problem), kVemeldexpFileNoContact);
    EXPECT_FALSE(rt::fsExists(path));
    EXPECT_EQ(problem.find("Für den Verein ist kein Ansprechpartner angegeben.") != std::string::npos, c.noName)
        << problem;
    EXPECT_EQ(problem.find("Für den Ansprechpartner ist keine E-Mail-Adresse angegeben.") != std::string::npos, c.noMail)
        << problem;
    for (const char* where : {"Reiter \"Übersicht\"", "Seite \"Vereinsverwaltung\""})
      EXPECT_NE(problem.find(where), std::string::npos) << problem;
    EXPECT_EQ(problem.find("Pflichtangabe"), std::string::npos) << problem;
  }
  EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV"), "");
  write("b.lef", 0, 1);
}

// LENEX has no empty first name: an entered athlete or relay swimmer without one is named before
// anything is written, and the file of the last run stays. DSV names a person by one field and
// writes the surname alone.
TEST_F(VemeldexpFiles, AnAthleteWithoutFirstNameIsNamedBeforeTheLenexFileIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::string> breaks;
    std::vector<std::string> named, notNamed;
  };
  const Case cases[] = {
      {"an athlete with entries", {"UPDATE adresse SET vorname = '' WHERE id = 11"}, {"Berg"}, {"O'Brien"}},
      {"a relay swimmer, blanks only", {"UPDATE adresse SET vorname = '  ' WHERE id = 13"}, {"O'Brien"}, {"Berg"}},
      {"both", {"UPDATE adresse SET vorname = '' WHERE id IN (11, 13)"}, {"Berg", "O'Brien"}, {}},
  };
  for (const char* kind : {"lef", "lxf"}) {
    const std::string name = std::string("vorname.") + kind;
    const std::string before = write(name);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + ": " + c.what);
      vemeldexpLastFile(2, "");
      for (const std::string& b : c.breaks) ve({b});
      std::string problem;
      EXPECT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + name, nullptr, &problem), kVemeldexpFileNoFirstName);
      EXPECT_NE(problem.find("verlangt den Vornamen"), std::string::npos) << problem;
      EXPECT_NE(problem.find("\"Personen- und Kontaktdaten\""), std::string::npos) << problem;
      for (const std::string& n : c.named) EXPECT_NE(problem.find(n), std::string::npos) << problem;
      for (const std::string& n : c.notNamed) EXPECT_EQ(problem.find(n), std::string::npos) << problem;
      EXPECT_EQ(readAll(dir() + name), before);
      EXPECT_EQ(vemeldexpLastFile(0, "MD_LENEX3"), "");
      // The DSV list takes the surname alone and passes the strict reader.
      EXPECT_NE(write("vorname.dsv7").find("PNMELDUNG:Berg"), std::string::npos);
      ve({"UPDATE adresse SET vorname = 'Bea' WHERE id = 11", "UPDATE adresse SET vorname = 'Dora' WHERE id = 13"});
    }
    // Named again, the file is written with every first name and no empty value.
    const std::string text = write(name);
    if (std::string(kind) == "lef") {
      EXPECT_EQ(text.find("=\"\""), std::string::npos) << text;
      EXPECT_NE(text.find("firstname=\"Dora\""), std::string::npos);
    }
  }
}

// A refused file leaves the file of the last run as it was, remembers nothing new and leaves no
// temporary file behind.
TEST_F(VemeldexpFiles, RefusedFileKeepsTheOldOneAndLeavesNothingBehind) {
  rt::fsDeleteTree(dir());
  struct Case {
    const char* name;
    const char* breaks;   // what a reader of that kind refuses
    const char* mends;
    const char* named;    // in the reason
  };
  for (const Case& c : {Case{"alt.dsv7", "UPDATE verein SET lsv = 0 WHERE id = 0",
                             "UPDATE verein SET lsv = 6 WHERE id = 0", "\"fina\""},
                        Case{"alt.lxf", "UPDATE adresse SET geburtstag = 0 WHERE id = 11",
                             "UPDATE adresse SET geburtstag = 20120506 WHERE id = 11", "ATHLETE Berg, Bea"}}) {
    const std::string before = write(c.name);
    vemeldexpLastFile(2, "");
    ve({c.breaks});
    std::string problem;
    EXPECT_EQ(vemeldexpWriteEntryFile(0, 0, 0, dir() + c.name, nullptr, &problem), kVemeldexpFileRefused) << c.name;
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    EXPECT_EQ(readAll(dir() + c.name), before) << c.name;
    EXPECT_EQ(vemeldexpLastFile(0, "MD_DSV") + vemeldexpLastFile(0, "MD_LENEX3"), "");
    ve({c.mends});
  }
  std::vector<std::string> left;
  for (const rt::FsEntry& e : rt::fsList(dir())) left.push_back(e.name);
  EXPECT_EQ(left, (std::vector<std::string>{"alt.dsv7", "alt.lxf"}));
}

// LENEX: no time is "NT", a relative session has no daytime, and entries name the invitation's
// event ids; an event without one keeps its row id unless an invitation id took it.
TEST_F(VemeldexpFiles, LenexTimesDaytimesAndTheInvitationsEventIds) {
  ve({"UPDATE abschnitt SET relativ = 1 WHERE id = 1", "UPDATE wettkampf SET lenexid = 101 WHERE id = 0",
      "UPDATE wettkampf SET lenexid = 2 WHERE id = 1", "UPDATE wettkampf SET lenexid = 103 WHERE id = 3"});
  write("ids.lef");
  LENEX_DOCUMENT* doc = lenexReadFile(dir() + "ids.lef");
  ASSERT_NE(doc, nullptr);
  LENEX_ELEMENT* meet = dataFirstMeet(doc);
  std::vector<std::string> sessions, events;
  for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = dataNext(s)) {
    sessions.push_back(dataGetAttribute(s, "number") + "@" + dataGetAttribute(s, "daytime"));
    for (LENEX_ELEMENT* e = dataFirstEvent(s); e; e = dataNext(e))
      events.push_back(dataGetAttribute(e, "number") + "/" + dataGetAttribute(e, "eventid"));
  }
  EXPECT_EQ(sessions, (std::vector<std::string>{"1@09:30", "2@"}));
  // Event 3 (row 2) has no invitation id and its row id 2 belongs to event 2: it gets a free one.
  EXPECT_EQ(events, (std::vector<std::string>{"1/101", "2/2", "3/104", "4/103"}));
  std::vector<std::string> entries;
  for (LENEX_ELEMENT* a = dataFirstAthlete(dataFirstClub(meet)); a; a = dataNext(a))
    for (LENEX_ELEMENT* e = dataFirstEntry(a); e; e = dataNext(e))
      entries.push_back(dataGetAttribute(a, "lastname") + " " + dataGetAttribute(e, "eventid") + " " +
                        dataGetAttribute(e, "entrytime"));
  EXPECT_EQ(entries, (std::vector<std::string>{"Anders 101 00:01:05.43", "Anders 104 NT", "Berg 101 00:01:10.00",
                                               "Clausen 2 00:01:00.00"}));
  for (LENEX_ELEMENT* r = dataFirstRelay(dataFirstClub(meet)); r; r = dataNext(r))
    for (LENEX_ELEMENT* e = dataFirstEntry(r); e; e = dataNext(e)) EXPECT_EQ(dataGetAttribute(e, "eventid"), "103");
  dataFreeDocument(doc);
}

// ---------------------------------------------------------------------------------------------
// Round trips: every kind of file the club writes, read back by the club's entry import and the
// host's, with relays, officials, a coach, an entry without time, a relative session and a club
// without stored nation.

class VemeldexpRoundTrip : public VemeldexpFiles, public ::testing::WithParamInterface<const char*> {
 protected:
  // Errors and warnings of a protocol other than the note on what an import does not take over and
  // the note on an attribute the schema does not list there (OFFICIAL license, which the host
  // reads): both imports read such a record whole.
  static std::vector<std::string> refusals(const std::string& protocol) {
    std::vector<std::string> out;
    if (const LOG_PROTOCOL* p = logProtocol(protocol))
      for (const LOG_ENTRY& e : p->entries)
        if ((e.kind & 6) && e.title.rfind("Nicht übernommen", 0) != 0 &&
            e.description.find("attribute not allowed in this context") == std::string::npos)
          out.push_back(e.title + ": " + e.description);
    return out;
  }
};

TEST_P(VemeldexpRoundTrip, BothImportsReadEveryEntryWithoutARefusedLine) {
  ve({"UPDATE abschnitt SET relativ = 1 WHERE id = 1"});
  const std::string name = std::string("runde.") + GetParam();
  const std::string path = dir() + name;
  write(name, 1);

  VEMELDIMP_IMPORT model;
  ASSERT_EQ(vemeldimpReadPath(model, path), 1);
  EXPECT_EQ(refusals(kVemeldimpProtocol), std::vector<std::string>{});
  EXPECT_EQ(model.mSportler.size(), 4u);
  std::vector<std::string> starts;
  for (const VEMELDIMP_START& st : model.mStarts)
    starts.push_back(std::to_string(st.iIDSportler) + ":" + std::to_string(st.iNrWettkampf) + "@" +
                     std::to_string(st.iZeit));
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<std::string>{"0:1@6543", "0:3@0", "1:1@7000", "2:2@6000"}));

  WKMELDIMP_VEREINE clubs;
  ASSERT_EQ(wkmeldimpReadFiles(clubs, path, 1, -1), 1);
  EXPECT_EQ(refusals(kWkmeldimpProtocol), std::vector<std::string>{});
  ASSERT_EQ(clubs.size(), 1u);
  const WKMELDIMP_VEREIN& c = clubs[0];
  EXPECT_EQ(c.zName + "|" + std::to_string(c.iKennzahl) + "|" + c.zNation, "SV Musterstadt 1920 e.V.|4242|GER");
  EXPECT_EQ(c.mSportler.size(), 4u);
  std::size_t individual = 0, relayStarts = 0, legs = 0;
  for (const WKMELDIMP_SPORTLER& a : c.mSportler) individual += a.mStarts.size();
  for (const WKMELDIMP_STAFFEL& r : c.mStaffeln)
    for (const WKMELDIMP_START& st : r.mStarts) {
      ++relayStarts;
      legs += st.mPositionen.size();
    }
  EXPECT_EQ(individual, 4u);
  EXPECT_EQ(c.mStaffeln.size(), 2u);
  EXPECT_EQ(relayStarts, 2u);
  EXPECT_EQ(legs, 5u);
  ASSERT_EQ(c.mKampfrichter.size(), 1u);
  // DSV carries the official's sessions, LENEX does not.
  const bool dsv = std::string(GetParam()).rfind("dsv", 0) == 0;
  EXPECT_EQ(c.mKampfrichter[0].mAbschnitte.size(), dsv ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VemeldexpRoundTrip, ::testing::Values("dsv6", "dsv7", "lef", "lxf"));

}  // namespace
