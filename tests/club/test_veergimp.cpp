// Result import, reading: the DSV and LENEX result readers, their matching against the club
// database, the file dispatch and broken files.
#include <algorithm>
#include <map>
#include <set>

#include "app/log.h"
#include "app/misc.h"
#include "club/veergimp.h"
#include "club_test.h"
#include "swim/conv.h"
#include "veergimp_test.h"
#include "verein_fixture.h"

namespace {

class VeergimpReadTest : public ClubDataTest {
 protected:
  void SetUp() override {
    ClubDataTest::SetUp();
    for (const std::string& s : veergimpAthletes()) ve({s});
    veergimpClear(model);
  }

  int read(const std::string& name, const std::string& text) { return veergimpReadPath(model, veergimpWrite(name, text)); }

  static std::vector<std::string> titles(std::int64_t kind) {
    std::vector<std::string> out;
    if (const LOG_PROTOCOL* p = logProtocol(kVeergimpProtocol))
      for (const LOG_ENTRY& e : p->entries)
        if (e.kind & kind) out.push_back(e.title);
    return out;
  }
  static std::string protocol() {
    std::string all;
    if (const LOG_PROTOCOL* p = logProtocol(kVeergimpProtocol))
      for (const LOG_ENTRY& e : p->entries) all += std::to_string(e.kind) + " " + e.title + ": " + e.description + "\n";
    return all;
  }

  // athlete:event/round:time:place:file id
  std::vector<std::string> results() const {
    std::vector<std::string> out;
    for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis)
      out.push_back(std::to_string(e.iIDSportler) + ":" + std::to_string(e.iIDWettkampf) + "/" + std::to_string(e.iArt) +
                    ":" + std::to_string(e.iZeit) + ":" + std::to_string(e.iPlatz) + ":" + std::to_string(e.iID));
    return out;
  }
  // result position:distance:time
  std::vector<std::string> splits() const {
    std::vector<std::string> out;
    for (const VEERGIMP_ZWISCHENZEIT& z : model.mZwischenzeit)
      out.push_back(std::to_string(z.iErgebnis) + ":" + std::to_string(z.iDistanz) + ":" + std::to_string(z.iZeit));
    return out;
  }
  static std::int64_t round(const char* dsv) { return miscTextToInt(convRound(dsv, CONV_DSV, CONV_DB)); }

  VEERGIMP_DATA model;
};

TEST_F(VeergimpReadTest, MeetResultListOfEitherVersionKeepsHeatAndFinalApartAndSkipsTheUnknownClub) {
  const std::int64_t heat = round("V"), final = round("F");
  ASSERT_NE(heat, final);
  for (int version : {7, 6}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(read("ergebnis.dsv" + std::to_string(version), veergimpDsvMeet(version)), 1) << protocol();
    EXPECT_EQ(model.zName, "Frühjahrsmeeting");
    EXPECT_EQ(model.zOrt, "Kiel");
    EXPECT_EQ(model.iBahnlaenge, 25);
    EXPECT_EQ(model.iZeitnahme, 2);
    EXPECT_EQ(model.iAnzAbschnitt, 2);
    EXPECT_EQ(model.iDatumVon, 20240601);
    EXPECT_EQ(model.iDatumBis, 20240602);
    EXPECT_EQ(model.mAbschnitt[0].iZeit, 90000);
    ASSERT_EQ(model.mWettkampf.size(), 5u);
    EXPECT_EQ(model.mWettkampf[0].iArt, heat);
    EXPECT_EQ(model.mWettkampf[1].iArt, final);
    EXPECT_EQ(model.mWettkampf[1].iSortpos, 2);
    EXPECT_GE(model.mWettkampf[2].iSchwimmart, 0);
    EXPECT_LT(model.mWettkampf[3].iSchwimmart, 0);  // "X" with "BE"
    EXPECT_LT(model.mWettkampf[4].iSchwimmart, 0);
    ASSERT_EQ(model.mVerein.size(), 1u);
    EXPECT_EQ(model.mVerein[0].iID, 0);
    EXPECT_EQ(model.mVerein[0].iKennzahl, 100);
    // Disqualified: place -1 and time 0 whatever the file gives.
    EXPECT_EQ(results(), (std::vector<std::string>{"10:1/" + std::to_string(heat) + ":7230:3:1",
                                                   "10:1/" + std::to_string(final) + ":7000:2:1",
                                                   "11:2/" + std::to_string(heat) + ":0:-1:2"}));
    // Each split goes to the result of its own round; the unknown club's split is left out.
    EXPECT_EQ(splits(), (std::vector<std::string>{"0:50:3500", "1:50:3400"}));
    EXPECT_EQ(titles(1), std::vector<std::string>{"Verein nicht gefunden: SV Unbekannt"});
    EXPECT_EQ(titles(2 | 4), std::vector<std::string>{});
    // Anna is added once although she was looked up by name for two results.
    ASSERT_EQ(model.mSportler.size(), 2u);
    EXPECT_EQ(model.mSportler[1].iDsvId, 123456);
    EXPECT_EQ(veergimpEventOf(model, 1, final), 1);
    EXPECT_EQ(veergimpEventOf(model, 2, final), 2);  // the only event 2
    EXPECT_EQ(veergimpEventOf(model, 9, heat), -1);
  }
  // A last line without its line break is read: here the final's split.
  std::string unterminated = veergimpDsvMeet(7);
  unterminated.resize(unterminated.find("\r\nPNZWISCHENZEIT:7;"));
  veergimpClear(model);
  ASSERT_EQ(read("ohne_umbruch.dsv7", unterminated), 1) << protocol();
  EXPECT_EQ(splits(), (std::vector<std::string>{"0:50:3500", "1:50:3400"}));
}

// Texts of the file reach the statements only as bound values: apostrophes match as written.
TEST_F(VeergimpReadTest, ApostrophesInClubAndAthleteNamesMatchAsWritten) {
  std::string dsv = veergimpDsvMeet();
  const auto swap = [&dsv](const std::string& from, const std::string& to) { dsv.replace(dsv.find(from), from.size(), to); };
  swap("VEREIN:SV Unbekannt;200;3;GER;", "VEREIN:Sportfreunde 'Blau';200;9;GER;");
  swap("Fremd, Frida;0;7;W;2010;;SV Unbekannt", "D'Angelo, Marco;0;7;M;2011;;Sportfreunde 'Blau'");
  ASSERT_EQ(read("ergebnis.dsv7", dsv), 1) << protocol();
  EXPECT_EQ(model.mVerein.size(), 2u);
  EXPECT_EQ(model.mVerein[1].iID, 2);
  EXPECT_EQ(results().back(), "14:1/" + std::to_string(round("V")) + ":6500:1:7");
  EXPECT_EQ(titles(1 | 2 | 4), std::vector<std::string>{});
}

TEST_F(VeergimpReadTest, ClubResultListTakesThePersonRecordsAndAnUnknownClubFailsTheRead) {
  ASSERT_EQ(read("verein.dsv7", veergimpDsvClub()), 1) << protocol();
  ASSERT_EQ(model.mVerein.size(), 1u);
  // The result of persid 9 has no person record and is left out without a word.
  EXPECT_EQ(results(), (std::vector<std::string>{"10:1/" + std::to_string(round("V")) + ":7230:3:1",
                                                 "10:1/" + std::to_string(round("F")) + ":7000:2:1",
                                                 "11:2/" + std::to_string(round("V")) + ":3900:1:2"}));
  EXPECT_EQ(splits(), std::vector<std::string>{"1:50:3400"});
  EXPECT_TRUE(titles(1 | 2 | 4).empty());

  ASSERT_EQ(read("verein.dsv6", veergimpDsvClub("VEREIN:SV Nord;100;3;GER;", 6)), 1) << protocol();
  EXPECT_EQ(model.mErgebnis.size(), 3u);

  EXPECT_EQ(read("fremd.dsv7", veergimpDsvClub("VEREIN:SV Fremd;300;4;GER;")), 0);
  EXPECT_EQ(titles(2), (std::vector<std::string>{"Verein nicht gefunden: SV Fremd", "Datenkonvertierung fehlgeschlagen"}));
  EXPECT_NE(protocol().find("Der in der DSV-Vereinsergebnisdatei gefundene Verein namens SV Fremd wurde nicht in der "
                            "Vereinsdatenbank gefunden. Es können daher keine Ergebnisse aus dieser Datei importiert "
                            "werden."),
            std::string::npos);
  EXPECT_TRUE(model.mErgebnis.empty());
}

TEST_F(VeergimpReadTest, AnAthleteWithoutRegistrationNumberIsNotGivenToTheHolderOfLicenceZero) {
  std::string dsv = veergimpDsvMeet();
  const std::string line = "Meier, Anna;0;1;W;2010";
  dsv.replace(dsv.find(line), line.size(), "Null, Nora;0;1;W;2009");
  ASSERT_EQ(read("ergebnis.dsv7", dsv), 1) << protocol();
  EXPECT_EQ(titles(1), (std::vector<std::string>{"Verein nicht gefunden: SV Unbekannt",
                                                 "Person nicht gefunden: Null, Nora"}));
  EXPECT_EQ(model.mErgebnis.size(), 2u);  // Anna's final and Eva
  for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) EXPECT_NE(e.iIDSportler, 13);
}

// A registration number names an athlete only together with his name and birth year: a number
// found once is not handed to every later line that carries it.
TEST_F(VeergimpReadTest, ARegistrationNumberOfAnotherPersonIsWarnedAboutAndTheLineMatchedByName) {
  std::vector<std::string> lines = veergimpDsvHead("Wettkampfergebnisliste", 7);
  for (const char* l : {
           "VEREIN:SV Nord;100;3;GER;",
           "PNERGEBNIS:2;V;3;1;;Schulz, Eva;123456;2;W;2012;;SV Nord;100;00:00:40,00;;;;;;",
           "PNERGEBNIS:1;V;1;2;;Meier, Anna;123456;1;W;2010;;SV Nord;100;00:01:12,30;;;;;;",
           "PNERGEBNIS:2;V;3;3;;Meier, Anna;123456;1;W;2010;;SV Nord;100;00:00:41,00;;;;;;",
           "PNERGEBNIS:1;V;1;1;;Fremd, Frida;123456;7;W;2010;;SV Nord;100;00:01:05,00;;;;;;",
           "PNERGEBNIS:1;F;2;2;;Null, Nina;000000;8;W;2009;;SV Nord;100;00:01:15,00;;;;;;",
           "DATEIENDE",
       })
    lines.push_back(l);
  // Nina holds "000000" now: a number of zeros is still nobody's, so she is found by name.
  ve({"UPDATE lizenz SET code = '000000' WHERE id = 13"});
  ASSERT_EQ(read("nummer.dsv7", veergimpLines(lines)), 1) << protocol();
  std::vector<std::string> athletes;
  for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) athletes.push_back(std::to_string(e.iIDSportler));
  // Eva by her number; Anna's two results to Anna; Frida nowhere; Nina by name.
  EXPECT_EQ(athletes, (std::vector<std::string>{"11", "10", "10", "13"}));
  // One warning per person, naming the line, the number and both persons; the file's persons of
  // one number and another birth year are said as two people, each.
  EXPECT_EQ(titles(4), (std::vector<std::string>{"Eine DSV-ID, zwei Personen", "Eine DSV-ID, zwei Personen",
                                                 "Registriernummer 123456 gehört einer anderen Person",
                                                 "Eine DSV-ID, zwei Personen",
                                                 "Registriernummer 123456 gehört einer anderen Person"}));
  const std::string all = protocol();
  EXPECT_NE(all.find("2. PNERGEBNIS-Zeile: Meier, Anna (2010) trägt die Registriernummer 123456, die in der "
                     "Vereinsdatenbank Schulz, Eva (2012) gehört."),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("4. PNERGEBNIS-Zeile: Fremd, Frida (2010)"), std::string::npos) << all;
  EXPECT_EQ(titles(1), std::vector<std::string>{"Person nicht gefunden: Fremd, Frida"});
}

// With several clubs in the club database a result goes to the namesake of the club the line
// names; an athlete of another club only gets nothing. Results the writer would leave out get a
// protocol line each.
TEST_F(VeergimpReadTest, NamesakesAreTellApartByTheirClubAndDroppedResultsAreNamed) {
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Meier', 'Anna', 20100505, 0)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (9, 9, -1, -1, -1, 0, 0, 1)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (5, 9, 1, 20200101, 0)"});
  std::vector<std::string> lines = veergimpDsvHead("Wettkampfergebnisliste", 7);
  for (const char* l : {
           "VEREIN:SV Nord;100;3;GER;",
           "VEREIN:SC Süd;101;3;GER;",
           "PNERGEBNIS:1;V;1;3;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:01:12,30;;;;;;",
           "PNERGEBNIS:1;V;1;1;;Meier, Anna;0;5;W;2010;;SC Süd;101;00:01:02,00;;;;;;",
           "PNERGEBNIS:2;V;3;2;;Schulz, Eva;0;6;W;2012;;SC Süd;101;00:00:41,00;;;;;;",
           "PNERGEBNIS:2;V;3;4;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:00:45,00;;;;;;",
           "PNERGEBNIS:2;V;3;5;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:00:46,00;;;;;;",
           "PNERGEBNIS:5;V;1;1;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:00:30,00;;;;;;",
           "DATEIENDE",
       })
    lines.push_back(l);
  ASSERT_EQ(read("namensvettern.dsv7", veergimpLines(lines)), 1) << protocol();
  std::vector<std::string> got;
  for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis)
    got.push_back(std::to_string(e.iIDSportler) + ":" + std::to_string(e.iIDWettkampf));
  EXPECT_EQ(got, (std::vector<std::string>{"10:1", "9:1", "10:2", "10:2", "10:5"}));
  EXPECT_EQ(titles(1), std::vector<std::string>{"Person nicht gefunden: Schulz, Eva"});
  const std::string all = protocol();
  EXPECT_NE(all.find("nur als Sportler eines anderen Vereins"), std::string::npos) << all;
  // The second result in event 2 and the result of event 5, which the file does not define.
  EXPECT_EQ(titles(4), (std::vector<std::string>{"Ergebnis wird nicht übernommen: Meier, Anna",
                                                 "Ergebnis wird nicht übernommen: Meier, Anna"}));
  EXPECT_NE(all.find("5. PNERGEBNIS-Zeile: Meier, Anna, Wettkampf 2: Ein zweites Ergebnis"), std::string::npos) << all;
  EXPECT_NE(all.find("6. PNERGEBNIS-Zeile: Meier, Anna, Wettkampf 5: Die Datei enthält keinen passenden Wettkampf."),
            std::string::npos)
      << all;

  // The LENEX reader matches the same way: SC Süd's Anna in a club that exists.
  std::string lenex = veergimpLenex();
  const std::string club = R"(<CLUB name="SV Irgendwo" code="999" nation="GER">)";
  lenex.replace(lenex.find(club), club.size(), R"(<CLUB name="SC Süd" code="101" nation="GER">)");
  ASSERT_EQ(read("namensvettern.lef", lenex), 1) << protocol();
  EXPECT_EQ(results().back(), "9:1/" + std::to_string(model.mWettkampf[0].iArt) + ":6000:0:9");
}

// The list type counts in any letter case, and a file without a single individual result (an
// entry file, say) is no successful import of nothing.
TEST_F(VeergimpReadTest, ListTypeInAnyCaseAndFilesWithoutResultsFail) {
  std::string upper = veergimpDsvClub();
  upper.replace(upper.find("Vereinsergebnisliste"), std::string("Vereinsergebnisliste").size(), "VEREINSERGEBNISLISTE");
  ASSERT_EQ(read("gross.dsv7", upper), 1) << protocol();
  EXPECT_EQ(model.mErgebnis.size(), 3u);

  std::vector<std::string> noResults = veergimpDsvHead("Wettkampfergebnisliste", 7);
  noResults.push_back("VEREIN:SV Nord;100;3;GER;");
  noResults.push_back("DATEIENDE");
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"meldung.lef", vemeldimpLenex()}, {"leer.dsv7", veergimpLines(noResults)}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read(name, text), 0);
    const std::vector<std::string> errors = titles(2);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Keine Ergebnisse"), errors.end()) << protocol();
    EXPECT_TRUE(model.mErgebnis.empty());
  }
}

TEST_F(VeergimpReadTest, LenexResultsFromAZippedFileWithCapitalExtension) {
  ASSERT_EQ(veergimpReadPath(model, veergimpLxf()), 1) << protocol();
  EXPECT_EQ(model.zName, "Sommerpokal");
  EXPECT_EQ(model.zOrt, "Lübeck");
  EXPECT_EQ(model.iBahnlaenge, 25);
  EXPECT_EQ(model.iAnzAbschnitt, 3);
  // The session without date leaves the first and last day alone.
  EXPECT_EQ(model.iDatumVon, 20240601);
  EXPECT_EQ(model.iDatumBis, 20240602);
  ASSERT_EQ(model.mWettkampf.size(), 4u);
  EXPECT_EQ(model.mWettkampf[2].iAnz, 1);  // relaycount left out
  EXPECT_EQ(model.mWettkampf[2].iAbschnittNr, 2);
  const std::string pre = std::to_string(model.mWettkampf[0].iArt), fin = std::to_string(model.mWettkampf[1].iArt);
  ASSERT_NE(pre, fin);
  const std::string none = std::to_string(model.mWettkampf[2].iArt);
  // Heat ranked in two age groups: the first one's place; DSQ: time 0, place -1; unknown eventid:
  // event 0; D'Angelo's licence "000" is none, so he is found by name.
  EXPECT_EQ(results(), (std::vector<std::string>{"10:1/" + pre + ":7230:3:1", "10:1/" + fin + ":7000:2:1",
                                                 "10:0/0:4000:0:1", "11:2/" + none + ":0:-1:2",
                                                 "11:3/" + std::to_string(model.mWettkampf[3].iArt) + ":4400:0:2",
                                                 "14:2/" + none + ":3800:0:5"}));
  EXPECT_EQ(splits(), (std::vector<std::string>{"0:50:3500", "1:50:3400", "1:75:5200"}));
  // Ulla (licence "0") is not Nina, who holds the code "0"; O'Brien without birth date is unknown.
  EXPECT_EQ(titles(1), (std::vector<std::string>{"Person nicht gefunden: Unbekannt, Ulla",
                                                 "Person nicht gefunden: O'Brien, Liam",
                                                 "Verein nicht gefunden: SV Irgendwo"}));
  EXPECT_NE(protocol().find("Der in der LENEX-Datei gefundene Verein namens SV Irgendwo wurde nicht in der "
                            "Vereinsdatenbank gefunden. Ergebnisse von Sportlern dieses Vereins können daher nicht "
                            "importiert werden."),
            std::string::npos);
  ASSERT_EQ(model.mVerein.size(), 2u);
  EXPECT_EQ(model.mVerein[1].iKennzahl, 555);
}

TEST_F(VeergimpReadTest, UnknownClubsOnlyGiveTheMeetWithoutResults) {
  ve({"DELETE FROM verein", "DELETE FROM startrecht"});
  ASSERT_EQ(read("alle_fremd.lef", veergimpLenex()), 1);
  EXPECT_EQ(model.mWettkampf.size(), 4u);
  EXPECT_TRUE(model.mErgebnis.empty());
  EXPECT_EQ(titles(1).size(), 3u);
  ASSERT_EQ(read("alle_fremd.dsv7", veergimpDsvMeet()), 1);
  EXPECT_EQ(model.mWettkampf.size(), 5u);
  EXPECT_TRUE(model.mErgebnis.empty());
}

// Broken files and files of another kind end in a clear German error; nothing is kept.
TEST_F(VeergimpReadTest, BrokenFilesFailWithAReasonInTheProtocol) {
  struct Case {
    const char* name;
    std::string text;
    const char* title;  // expected among the errors; nullptr: any
  };
  std::string lenexWithoutMeet = veergimpLenex();
  lenexWithoutMeet = lenexWithoutMeet.substr(0, lenexWithoutMeet.find("<MEETS>")) + "</LENEX>\n";
  const std::vector<Case> cases = {
      {"x.txt", veergimpDsvMeet(), "Falsches Dateiformat"},
      {"ohne_endung", veergimpDsvMeet(), "Falsches Dateiformat"},
      {"leer.dsv7", "", nullptr},
      {"marke.dsv7", "\xEF\xBB\xBF", nullptr},
      {"leer.lef", "", nullptr},
      {"definition.dsv7", "FORMAT:Wettkampfdefinitionsliste;7;\r\nDATEIENDE\r\n", nullptr},
      {"abgeschnitten.dsv6", "FORMAT:Wettkampfergebnisliste;6;\r\nVERANSTALTUNG:Meeting;", "Keine Veranstaltung"},
      {"kaputt.lef", "<LENEX version=\"3.0\"><MEETS><MEET name=\"x\">", nullptr},
      {"ohne_meet.lef", lenexWithoutMeet, "Datenkonvertierung fehlgeschlagen"},
      {"kein_zip.lxf", "das ist kein Archiv", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.name, c.text), 0) << protocol();
    const std::vector<std::string> errors = titles(2);
    ASSERT_FALSE(errors.empty());
    if (c.title) {
      EXPECT_NE(std::find(errors.begin(), errors.end(), c.title), errors.end()) << protocol();
    }
    if (std::string(c.name) == "ohne_meet.lef") {
      EXPECT_NE(protocol().find("Die Daten aus der LENEX-Datei konnten nicht in das interne Datenformat umgewandelt "
                                "werden."),
                std::string::npos);
    }
    EXPECT_TRUE(model.mErgebnis.empty());
  }
  EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 0);
}

// A line that departs from the format gives a warning; the rest of the file is read.
TEST_F(VeergimpReadTest, DepartingLinesAreWarnedAboutAndTheRestIsRead) {
  std::string dsv = veergimpDsvMeet();
  const std::string line = "00:00:40,00;;;";
  dsv.replace(dsv.find(line), line.size(), "0:40,0x;;;");
  ASSERT_EQ(read("abweichend.dsv7", dsv), 1);
  EXPECT_FALSE(titles(4).empty());
  EXPECT_EQ(model.mErgebnis.size(), 2u);
}

TEST_F(VeergimpReadTest, SummaryCountsResultsAthletesAndClubsOrGroups) {
  EXPECT_EQ(veergimpSummary(3, 2, 1, 0), "Übernommen werden 3 Ergebnisse von 2 Sportlern aus 1 Verein");
  EXPECT_EQ(veergimpSummary(1, 1, 2, 0), "Übernommen wird 1 Ergebnis von 1 Sportler aus 2 Vereinen");
  EXPECT_EQ(veergimpSummary(2, 1, 0, 1), "Übernommen werden 2 Ergebnisse von 1 Sportler aus 1 Gruppe");
  EXPECT_EQ(veergimpSummary(0, 0, 0, 0), "Übernommen werden 0 Ergebnisse von 0 Sportlern aus ");
  // Relay results of the file are named with their count.
  EXPECT_EQ(veergimpSummary(3, 2, 1, 0, 1),
            "Übernommen werden 3 Ergebnisse von 2 Sportlern aus 1 Verein; 1 Staffelergebnis wird nicht übernommen");
  EXPECT_EQ(veergimpSummary(0, 0, 0, 0, 2),
            "Übernommen werden 0 Ergebnisse von 0 Sportlern aus; 2 Staffelergebnisse werden nicht übernommen");
}

// The summary counts what the writer takes: of an athlete's results in one event the first of the
// ticked ones, none of an event the file does not define.
TEST_F(VeergimpReadTest, ResultsToWriteAreCountedAsTheWriterTakesThem) {
  std::vector<std::string> lines = veergimpDsvHead("Wettkampfergebnisliste", 7);
  for (const char* l : {
           "VEREIN:SV Nord;100;3;GER;",
           "PNERGEBNIS:2;V;3;4;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:00:45,00;;;;;;",
           "PNERGEBNIS:2;V;3;5;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:00:46,00;;;;;;",
           "PNERGEBNIS:5;V;1;1;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:00:30,00;;;;;;",
           "PNERGEBNIS:1;V;1;2;;Meier, Anna;0;3;W;2010;;SV Nord;100;00:01:11,00;;;;;;",
           "PNERGEBNIS:2;V;3;1;;Schulz, Eva;123456;2;W;2012;;SV Nord;100;00:00:40,00;;;;;;",
           "DATEIENDE",
       })
    lines.push_back(l);
  ASSERT_EQ(read("zweimal.dsv7", veergimpLines(lines)), 1) << protocol();
  // Anna under two file numbers: the second result in event 2 and the one of event 5 are dropped.
  struct Case {
    std::set<std::int64_t> ticked;
    std::map<std::int64_t, std::int64_t> counted;
  };
  for (const Case& c : {Case{{1, 2, 3}, {{1, 1}, {2, 1}, {3, 1}}}, Case{{1}, {{1, 1}}}, Case{{3}, {{3, 1}}},
                        Case{{2}, {{2, 1}}}, Case{{}, {}}}) {
    EXPECT_EQ(veergimpResultsToWrite(model, c.ticked), c.counted) << c.ticked.size();
  }
}

// Relay results are never taken over: the readers count those of the clubs found, and the protocol
// names them with their count.
TEST_F(VeergimpReadTest, RelayResultsOfTheFoundClubsAreCountedAndNamed) {
  const std::string named = "Nicht übernommen: 2 Staffelergebnisse";
  // A meet list: two relay results of SV Nord, one of the unknown club.
  std::string meet = veergimpDsvMeet();
  const std::string relays = "STERGEBNIS:2;V;3;1;;1;1;SV Nord;100;00:02:30,00;;;;\r\n"
                             "STERGEBNIS:2;F;3;1;;1;1;SV Nord;100;00:02:28,00;;;;\r\n"
                             "STERGEBNIS:2;V;3;2;;1;2;SV Unbekannt;200;00:02:40,00;;;;\r\n";
  meet.insert(meet.find("DATEIENDE"), relays);
  ASSERT_EQ(read("staffeln.dsv7", meet), 1) << protocol();
  EXPECT_EQ(model.iStaffelergebnisse, 2);
  EXPECT_EQ(titles(4), std::vector<std::string>{named});
  EXPECT_NE(protocol().find("Die Datei enthält außerdem 2 Staffelergebnisse von Vereinen der Vereinsdatenbank. Der "
                            "Ergebnisimport übernimmt nur Einzelergebnisse; Staffelergebnisse werden nicht "
                            "übernommen."),
            std::string::npos)
      << protocol();
  EXPECT_EQ(model.mErgebnis.size(), 3u);

  // A club list: its relay results are the club's.
  std::string club = veergimpDsvClub();
  club.insert(club.find("DATEIENDE"),
              "STAFFEL:1;1;JG;2008;2012;\r\nSTAFFELERGEBNIS:1;2;V;3;1;00:02:30,00;;;;;\r\n"
              "STAFFELERGEBNIS:1;2;F;3;2;00:02:31,00;;;;;\r\n");
  ASSERT_EQ(read("staffeln_verein.dsv7", club), 1) << protocol();
  EXPECT_EQ(model.iStaffelergebnisse, 2);
  EXPECT_EQ(titles(4), std::vector<std::string>{named});

  // LENEX: the results of SV Nord's relay teams; those of the unknown club do not count.
  std::string lenex = veergimpLenex();
  const std::string team = R"(<RELAYS><RELAY number="1" gender="F" agemax="-1" agemin="-1" agetotalmax="-1" agetotalmin="-1">)"
                           R"(<RESULTS>)"
                           R"(<RESULT resultid="701" eventid="21" swimtime="00:02:30.00"/>)"
                           R"(<RESULT resultid="702" eventid="31" swimtime="00:02:20.00"/>)"
                           R"(</RESULTS></RELAY></RELAYS>)";
  std::size_t at = lenex.find("</ATHLETES>");
  lenex.insert(at + 11, team);
  at = lenex.rfind("</ATHLETES>");
  lenex.insert(at + 11, team);
  ASSERT_EQ(read("staffeln.lef", lenex), 1) << protocol();
  EXPECT_EQ(model.iStaffelergebnisse, 2);
  // The file's own warnings (dates, a result of no event) come before.
  const std::vector<std::string> warned = titles(4);
  ASSERT_FALSE(warned.empty());
  EXPECT_EQ(warned.back(), named) << protocol();
  EXPECT_EQ(std::count(warned.begin(), warned.end(), named), 1);

  // Without relay results nothing is said.
  ASSERT_EQ(read("ohne.dsv7", veergimpDsvMeet()), 1);
  EXPECT_EQ(model.iStaffelergebnisse, 0);
  EXPECT_TRUE(titles(4).empty()) << protocol();
}

// The first athlete of a database has the id 0 and is found like any other, in either file kind.
TEST_F(VeergimpReadTest, AnAthleteOfIdZeroIsFoundInEitherFileKind) {
  ve({"UPDATE sportler SET id = 0 WHERE id = 10", "UPDATE startrecht SET sportler = 0 WHERE sportler = 10"});
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"null.dsv7", veergimpDsvMeet(7)}, {"null.lef", veergimpLenex()}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(read(name, text), 1) << protocol();
    ASSERT_FALSE(results().empty());
    EXPECT_EQ(results().front().substr(0, 4), "0:1/");
    const std::vector<std::string> notFound = titles(1);
    EXPECT_EQ(std::count(notFound.begin(), notFound.end(), "Person nicht gefunden: Meier, Anna"), 0);
  }
}

}  // namespace

namespace {

// Foreign clubs written with the club number 0 (or 0000) are two clubs: each is found by its name
// and keeps its own swimmers, so Anna Brel's result reaches her although "Club Amsterdam" comes
// first with the same number.
TEST_F(VeergimpReadTest, ForeignClubsOfNumberZeroKeepTheirOwnSwimmers) {
  for (const char* s : {
           "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (3, 'Club Amsterdam', 'CA', 0, 0)",
           "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (3, 3, 0, 0, 0, -1)",
           "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (4, 'Club Brüssel', 'CB', 0, 0)",
           "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (4, 4, 0, 0, 0, -1)",
           "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (15, 'Dam', 'Ine', 20100101, 0)",
           "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (15, 15, -1, -1, -1, 0, 0, 1)",
           "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (15, 15, 3, 20200101, 0)",
           "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (16, 'Brel', 'Anna', 20100101, 0)",
           "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (16, 16, -1, -1, -1, 0, 0, 1)",
           "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (16, 16, 4, 20200101, 0)",
       })
    ve({s});
  std::vector<std::string> lines = veergimpDsvHead("Wettkampfergebnisliste", 7);
  for (const char* l : {"VEREIN:Club Amsterdam;0;0;NED;", "VEREIN:Club Brüssel;0000;0;BEL;",
                        "PNERGEBNIS:1;V;1;1;;Brel, Anna;0;1;W;2010;;Club Brüssel;0000;00:01:05,00;;;;;;",
                        "PNERGEBNIS:1;V;1;2;;Dam, Ine;0;2;W;2010;;Club Amsterdam;0;00:01:06,00;;;;;;", "DATEIENDE"})
    lines.push_back(l);
  ASSERT_EQ(read("auslaender.dsv7", veergimpLines(lines)), 1) << protocol();
  const std::int64_t heat = round("V");
  EXPECT_EQ(results(), (std::vector<std::string>{"16:1/" + std::to_string(heat) + ":6500:1:1",
                                                 "15:1/" + std::to_string(heat) + ":6600:2:2"}))
      << protocol();
}

}  // namespace
