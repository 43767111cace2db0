// Results model: the DSV and LENEX result readers on small files as timing programs write them
// (the program writes no result files, so there is no writer to read back).
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/log.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/results_dsv.h"
#include "exchange/model/results_lenex.h"
#include "rt/fs.h"
#include "rt/sys.h"

// GoogleTest calls this when a comparison of results fails, so the message shows fields instead of
// raw bytes. It is found by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below, beside the type's own scope.
void PrintTo(const XM_RESULT& r, std::ostream* out) {
  *out << r.iWkNr << "/" << r.eRound << " place " << r.iPlatz << " time " << r.iZeit << " status " << r.eStatus
       << " line " << r.iZeile << " id " << r.zResultId << " splits";
  for (const XM_SPLIT& s : r.Splits) *out << " " << s.iDistanz << ":" << s.iZeit;
}

namespace {

// Joins the entries of a log protocol as "title: description" lines, so a test can compare the
// whole protocol with one string. A protocol that does not exist gives "", which shows up as an
// ordinary mismatch rather than a null access.
std::string protocol(const char* name) {
  std::string all;
  if (const LOG_PROTOCOL* p = logProtocol(name))
    for (const LOG_ENTRY& e : p->entries) all += e.title + ": " + e.description + "\n";
  return all;
}

// Ends each line with CR LF and returns the path for the reader under test. The same name is
// reused by several tests and each call writes the file anew. The check is an EXPECT because
// ASSERT needs a function returning void; the path is therefore returned even when the write
// failed.
std::string written(const std::string& name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  const std::string path = rt::sysDataDir() + name;
  EXPECT_TRUE(rt::fsWriteFileAtomic(path, text));
  return path;
}

// The opening lines shared by both kinds of list; only the name in FORMAT differs. The result
// lines of the tests refer to what is declared here: event 1 as heat (V) and final (F), event 2 as
// heat only, with the rating numbers 1, 2 and 3 in that order.
std::vector<std::string> head(const std::string& list) {
  return {"FORMAT:" + list + ";7;",
          "ERZEUGER:Zeitnehmer;2.1;info@example.org;",
          "VERANSTALTUNG:Frühjahrsmeeting;Kiel;25;AUTOMATISCH;",
          "VERANSTALTER:Bezirk Nord;",
          "AUSRICHTER:SV Nord;Hans Muster;;;;;;;h@example.org;",
          "ABSCHNITT:1;01.06.2024;09:00;N;",
          "WETTKAMPF:1;V;1;;100;F;GL;W;SW;;;",
          "WETTKAMPF:1;F;1;;100;F;GL;W;SW;;;",
          "WETTKAMPF:2;V;1;;50;B;GL;W;SW;;;",
          "WERTUNG:1;V;1;JG;2009;2012;W;Jahrgang 2009-2012;",
          "WERTUNG:1;F;2;JG;2009;2012;W;Jahrgang 2009-2012;",
          "WERTUNG:2;V;3;JG;2009;2012;W;Jahrgang 2009-2012;"};
}

// Puts the test's lines between the common head and the closing DATEIENDE, reads the file as
// format version 7 and turns the parsed data into the results model. Inside this body the
// parameter hides the function protocol() above. Without a name, nullptr is passed on to the
// reader.
XM_RESULTS readDsv(const std::string& list, std::vector<std::string> lines, const char* protocol = nullptr) {
  std::vector<std::string> all = head(list);
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back("DATEIENDE");
  DSV_DATA data;
  EXPECT_EQ(dsvReadFile(data, written("ergebnis.dsv7", all), list, 7), 1);
  XM_RESULTS results;
  xmReadResultsDsv(data, results, protocol);
  return results;
}

// Builds an expected result. Times are in hundredths of a second: 00:01:12,30 is 72.30 s, so 7230.
// The line is the position among the result lines of the file, counted from 1, and the result id
// keeps its default because the DSV lists have none.
XM_RESULT result(std::int64_t wknr, CONV_ROUND round, std::int64_t place, std::int64_t time, CONV_RESULT_STATUS status,
                 std::vector<XM_SPLIT> splits, std::int64_t line) {
  XM_RESULT r;
  r.iWkNr = wknr;
  r.eRound = round;
  r.iPlatz = place;
  r.iZeit = time;
  r.eStatus = status;
  r.Splits = std::move(splits);
  r.iZeile = line;
  return r;
}

// Two clubs; Anna swims heat and final with a split each, Eva is disqualified (the time does not
// count); number 1 is given to Nora too, another person: she is an athlete of her own and the heat's
// split stays Anna's, whose line came first. A line of a club number no club has is left out.
TEST(ResultsModel, DsvMeetResultListGivesClubsAthletesResultsAndSplits) {
  // The club fields at the end of a PNERGEBNIS line tie the swimmer to a VEREIN line. Frida's club
  // 300 has none, so she disappears, and the split for number 7 has nobody to go to. The other two
  // splits share number 1 and event 1 and are told apart by V and F.
  const XM_RESULTS r = readDsv(
      "Wettkampfergebnisliste",
      {"VEREIN:SV Nord;100;3;GER;", "VEREIN:SV Süd;200;4;GER;",
       "PNERGEBNIS:1;V;1;3;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:01:12,30;;;;;;",
       "PNERGEBNIS:1;F;2;2;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:01:10,00;;;;;;",
       "PNERGEBNIS:2;V;3;4;DS;Schulz, Eva;123456;2;W;2012;;SV Süd;200;00:00:40,00;;;;;;",
       "PNERGEBNIS:1;V;1;5;;Null, Nora;0;1;W;2009;;SV Nord;100;00:01:20,00;;;;;;",
       "PNERGEBNIS:1;V;1;1;;Fremd, Frida;0;7;W;2010;;SV Fremd;300;00:01:05,00;;;;;;",
       "PNZWISCHENZEIT:1;1;V;50;00:00:35,00;", "PNZWISCHENZEIT:1;1;F;50;00:00:34,00;",
       "PNZWISCHENZEIT:7;1;V;50;00:00:30,00;"});
  EXPECT_EQ(r.zName, "Frühjahrsmeeting");
  EXPECT_EQ(r.zOrt, "Kiel");
  // ASSERT rather than EXPECT, since the clubs are indexed right after and a short list would be
  // read past its end.
  ASSERT_EQ(r.Clubs.size(), 2u);
  EXPECT_EQ(r.Clubs[0].zName, "SV Nord");
  EXPECT_EQ(r.Clubs[0].iKennzahl, 100);
  EXPECT_EQ(r.Clubs[0].iLsv, 3);
  ASSERT_EQ(r.Clubs[0].Athletes.size(), 2u);
  const XM_RESULT_ATHLETE& anna = r.Clubs[0].Athletes[0];
  EXPECT_EQ(anna.iId, 1);
  EXPECT_EQ(anna.zName + "|" + anna.zVorname, "Meier|Anna");
  EXPECT_EQ(anna.eGender, CONV_GENDER_FEMALE);
  // A date is kept as year, month and day in one number. With only the year known, month and day
  // are 0: 2010 becomes 2010 * 10000 = 20100000.
  EXPECT_EQ(anna.iGeburt, 20100000);
  EXPECT_EQ(anna.zLizenz, "0");
  // Both of Anna's lines end up in one athlete, in file order, and each split joins the result of
  // its own round: 35,00 s goes to the heat as 3500, 34,00 s to the final as 3400.
  EXPECT_EQ(anna.Results,
            (std::vector<XM_RESULT>{result(1, CONV_ROUND_HEATS, 3, 7230, CONV_STATUS_OK, {{50, 3500}}, 1),
                                    result(1, CONV_ROUND_FINAL, 2, 7000, CONV_STATUS_OK, {{50, 3400}}, 2)}));
  const XM_RESULT_ATHLETE& nora = r.Clubs[0].Athletes[1];
  EXPECT_EQ(nora.zName, "Null");
  EXPECT_EQ(nora.Results, (std::vector<XM_RESULT>{result(1, CONV_ROUND_HEATS, 5, 8000, CONV_STATUS_OK, {}, 4)}));
  ASSERT_EQ(r.Clubs[1].Athletes.size(), 1u);
  EXPECT_EQ(r.Clubs[1].Athletes[0].zLizenz, "123456");
  EXPECT_EQ(r.Clubs[1].Athletes[0].Results,
            (std::vector<XM_RESULT>{result(2, CONV_ROUND_HEATS, 4, 0, CONV_STATUS_DISQUALIFIED, {}, 3)}));
}

// Every status code of the format and the place it keeps; a person without result lines and a
// result line of a number no person has give nothing.
TEST(ResultsModel, DsvClubResultListGivesItsClubWithThePersonsResults) {
  // Here the persons stand in PERSON lines of their own and the results refer to them by number.
  // Otto (3) has no result and number 9 has no person, so two athletes remain of three persons.
  const XM_RESULTS r = readDsv("Vereinsergebnisliste",
                               {"VEREIN:SV Nord;100;3;GER;", "PERSON:Meier, Anna;0;1;W;2010;;;;;",
                                "PERSON:Schulz, Eva;123456;2;W;2012;;;;;", "PERSON:Ohne, Otto;0;3;M;2011;;;;;",
                                "PERSONENERGEBNIS:1;1;F;2;2;00:01:10,00;;;;",
                                "PERSONENERGEBNIS:2;2;V;3;0;00:00:39,00;NA;;;",
                                "PERSONENERGEBNIS:2;1;V;1;0;00:01:20,00;AB;;;", "PERSONENERGEBNIS:2;1;F;2;0;00:01:30,00;AU;;;",
                                "PERSONENERGEBNIS:1;2;V;3;0;00:01:00,00;ZU;;;",
                                "PERSONENERGEBNIS:9;2;V;3;2;00:00:41,00;;;;",
                                "PNZWISCHENZEIT:1;1;F;50;00:00:34,00;"});
  ASSERT_EQ(r.Clubs.size(), 1u);
  ASSERT_EQ(r.Clubs[0].Athletes.size(), 2u);
  // The line numbers 1 and 5 are Anna's positions among all PERSONENERGEBNIS lines; the lines
  // between are Eva's. ZU becomes the time limit status and its 00:01:00,00 is not taken over.
  EXPECT_EQ(r.Clubs[0].Athletes[0].Results,
            (std::vector<XM_RESULT>{result(1, CONV_ROUND_FINAL, 2, 7000, CONV_STATUS_OK, {{50, 3400}}, 1),
                                    result(2, CONV_ROUND_HEATS, 0, 0, CONV_STATUS_TIME_LIMIT, {}, 5)}));
  EXPECT_EQ(r.Clubs[0].Athletes[1].zVorname, "Eva");
  // NA, AB and AU map to not started, withdrawn and gave up, in that order. Each of these lines
  // carries a time, and each must come out as 0.
  EXPECT_EQ(r.Clubs[0].Athletes[1].Results,
            (std::vector<XM_RESULT>{result(2, CONV_ROUND_HEATS, 0, 0, CONV_STATUS_NOT_STARTED, {}, 2),
                                    result(1, CONV_ROUND_HEATS, 0, 0, CONV_STATUS_WITHDRAWN, {}, 3),
                                    result(1, CONV_ROUND_FINAL, 0, 0, CONV_STATUS_GAVE_UP, {}, 4)}));
}

// A birth year that is no year (16 digits overflowed the date) stays 0 with a warning naming the
// line; both lists read their persons so.
TEST(ResultsModel, DsvBirthYearsThatAreNoYearStayOpenWithAWarning) {
  // The number itself fits into 64 bits, but shifted by 10000 to make room for month and day it
  // would be about 10^20, beyond the limit of about 9.2 * 10^18.
  const std::string huge = "9999999999999999";
  // In the second case the result lines come in the opposite order of the persons. Eva's result is
  // the first, yet the warning has to name the second PERSON line, so a count taken from the wrong
  // kind of line would be noticed.
  const struct {
    const char* list;
    std::vector<std::string> lines;
    const char* where;
  } cases[] = {
      {"Wettkampfergebnisliste",
       {"VEREIN:SV Nord;100;3;GER;", "PNERGEBNIS:1;V;1;3;;Meier, Anna;0;1;W;2010;;SV Nord;100;00:01:12,30;;;;;;",
        "PNERGEBNIS:1;V;1;4;;Schulz, Eva;0;2;W;" + huge + ";;SV Nord;100;00:01:13,30;;;;;;"},
       "2. PNERGEBNIS-Zeile"},
      {"Vereinsergebnisliste",
       {"VEREIN:SV Nord;100;3;GER;", "PERSON:Meier, Anna;0;1;W;2010;;;;;", "PERSON:Schulz, Eva;0;2;W;" + huge + ";;;;;",
        "PERSONENERGEBNIS:2;1;V;3;0;00:01:13,30;;;;", "PERSONENERGEBNIS:1;1;V;1;0;00:01:12,30;;;;"},
       "2. PERSON-Zeile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    // Both passes use the same protocol name and the comparison at the end is exact, so the second
    // pass depends on the protocol starting empty here.
    logCreate("jgTest");
    const XM_RESULTS r = readDsv(c.list, c.lines, "jgTest");
    ASSERT_EQ(r.Clubs.size(), 1u);
    // Collected by name, so the check does not depend on the order in which the athletes are
    // listed.
    std::map<std::string, std::int64_t> born;
    for (const XM_RESULT_ATHLETE& a : r.Clubs[0].Athletes) born[a.zName] = a.iGeburt;
    EXPECT_EQ(born, (std::map<std::string, std::int64_t>{{"Meier", 20100000}, {"Schulz", 0}}));
    // Comparing the whole protocol also proves that Meier's valid year 2010 causes no entry.
    EXPECT_EQ(protocol("jgTest"), "Ungültiger Jahrgang: " + std::string(c.where) + " Schulz, Eva: Der Jahrgang \"" +
                                      huge + "\" ist kein Jahr und wurde nicht übernommen.\n");
  }
}

// Events by id (the first EVENT of an id), places from the rankings of the event's age groups (the
// first of a result id), splits, the statuses of the format; a status the format does not know
// leaves the time uncounted, and a result of an unknown or missing event id names no event.
TEST(ResultsModel, LenexGivesClubsAthletesResultsPlacesAndSplits) {
  // Result 101 is ranked twice, third in the first age group and first in the second; place 3 must
  // win. Event id 11 also occurs twice, and the later one with number 9 must not replace number 1.
  const std::string path = written(
      "ergebnis.lef",
      {R"(<?xml version="1.0" encoding="UTF-8"?>)",
       R"(<LENEX version="3.0"><CONSTRUCTOR name="Zeitnehmer" version="2.1"><CONTACT email="i@example.org"/></CONSTRUCTOR>)",
       R"(<MEETS><MEET name="Sommerpokal" city="Lübeck" nation="GER" course="SCM"><SESSIONS>)",
       R"(<SESSION number="1" date="2024-06-01"><EVENTS>)",
       R"(<EVENT eventid="11" number="1" round="PRE"><SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/>)",
       R"(<AGEGROUPS><AGEGROUP agegroupid="1" agemin="-1" agemax="-1"><RANKINGS><RANKING place="3" resultid="101"/>)",
       R"(</RANKINGS></AGEGROUP><AGEGROUP agegroupid="2" agemin="12" agemax="14"><RANKINGS>)",
       R"(<RANKING place="1" resultid="101"/></RANKINGS></AGEGROUP></AGEGROUPS></EVENT>)",
       R"(<EVENT eventid="12" number="1" round="FIN"><SWIMSTYLE distance="100" relaycount="1" stroke="FREE"/></EVENT>)",
       R"(<EVENT eventid="11" number="9"><SWIMSTYLE distance="50" relaycount="1" stroke="FREE"/></EVENT>)",
       R"(</EVENTS></SESSION></SESSIONS><CLUBS><CLUB name="SV Nord" code="100" region="3" nation="GER"><ATHLETES>)",
       R"(<ATHLETE athleteid="1" lastname="Meier" firstname="Anna" gender="F" birthdate="2010-05-05" license="4711">)",
       R"(<RESULTS><RESULT resultid="101" eventid="11" swimtime="00:01:12.30"><SPLITS>)",
       R"(<SPLIT distance="50" swimtime="00:00:35.00"/><SPLIT distance="75" swimtime="00:00:52.00"/></SPLITS></RESULT>)",
       R"(<RESULT resultid="102" eventid="12" swimtime="00:01:10.00" status="DSQ"/>)",
       R"(<RESULT resultid="103" eventid="12" status="DNS"/><RESULT resultid="104" eventid="12" status="WDR"/>)",
       R"(<RESULT resultid="105" eventid="12" swimtime="00:01:30.00" status="DNF"/>)",
       R"(<RESULT resultid="106" eventid="12" swimtime="00:01:09.00" status="EXH"/>)",
       R"(<RESULT resultid="107" eventid="99" swimtime="00:00:40.00"/><RESULT resultid="108" swimtime="00:00:41.00"/>)",
       R"(</RESULTS></ATHLETE></ATHLETES></CLUB><CLUB name="SV Leer" nation="GER"/></CLUBS></MEET></MEETS></LENEX>)"});
  LENEX_DOCUMENT* document = lenexReadFile(path);
  ASSERT_NE(document, nullptr) << protocol(kLenexProtocol);
  XM_RESULTS r;
  EXPECT_EQ(xmReadResultsLenex(document, r), 1);
  // Freed before the results are checked, so the model must hold copies and no pointers into the
  // document.
  dataFreeDocument(document);
  EXPECT_EQ(r.zName + "|" + r.zOrt, "Sommerpokal|Lübeck");
  ASSERT_EQ(r.Clubs.size(), 2u);
  EXPECT_EQ(r.Clubs[0].iKennzahl, 100);
  EXPECT_EQ(r.Clubs[0].iLsv, 3);
  EXPECT_TRUE(r.Clubs[1].Athletes.empty());
  ASSERT_EQ(r.Clubs[0].Athletes.size(), 1u);
  const XM_RESULT_ATHLETE& anna = r.Clubs[0].Athletes[0];
  EXPECT_EQ(anna.iId, 1);
  EXPECT_EQ(anna.iGeburt, 20100505);
  EXPECT_EQ(anna.zLizenz, "4711");
  // LENEX results are identified by their result id instead of a line, so the line is 0 and the id
  // is set.
  auto lenex = [](std::int64_t wknr, CONV_ROUND round, std::int64_t place, std::int64_t time, CONV_RESULT_STATUS status,
                  std::vector<XM_SPLIT> splits, const char* id) {
    XM_RESULT x = result(wknr, round, place, time, status, std::move(splits), 0);
    x.zResultId = id;
    return x;
  };
  // Result 106 has the unknown status EXH: it stays OK, but its 00:01:09.00 becomes 0. Results 107
  // and 108 find no event, so they get event number 0 and the timed final round, while their times
  // 4000 and 4100 are kept.
  EXPECT_EQ(anna.Results,
            (std::vector<XM_RESULT>{
                lenex(1, CONV_ROUND_HEATS, 3, 7230, CONV_STATUS_OK, {{50, 3500}, {75, 5200}}, "101"),
                lenex(1, CONV_ROUND_FINAL, 0, 0, CONV_STATUS_DISQUALIFIED, {}, "102"),
                lenex(1, CONV_ROUND_FINAL, 0, 0, CONV_STATUS_NOT_STARTED, {}, "103"),
                lenex(1, CONV_ROUND_FINAL, 0, 0, CONV_STATUS_WITHDRAWN, {}, "104"),
                lenex(1, CONV_ROUND_FINAL, 0, 0, CONV_STATUS_GAVE_UP, {}, "105"),
                lenex(1, CONV_ROUND_FINAL, 0, 0, CONV_STATUS_OK, {}, "106"),
                lenex(0, CONV_ROUND_TIMED_FINAL, 0, 4000, CONV_STATUS_OK, {}, "107"),
                lenex(0, CONV_ROUND_TIMED_FINAL, 0, 4100, CONV_STATUS_OK, {}, "108"),
            }));
}

// A document without a meet and a null document both return 0 and leave the results without clubs.
// The test created the document itself and so has to free it.
TEST(ResultsModel, LenexWithoutMeetReadsNothing) {
  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  XM_RESULTS r;
  EXPECT_EQ(xmReadResultsLenex(document, r), 0);
  EXPECT_EQ(xmReadResultsLenex(nullptr, r), 0);
  dataFreeDocument(document);
  EXPECT_TRUE(r.Clubs.empty());
}

}  // namespace

namespace {

// Foreign clubs are written with the club number 0 (or 0000): each keeps its own swimmers, told
// apart by number and name; a line naming a club of a shared number that the file does not list
// goes to none. A relay placed in two rankings is one relay result.
TEST(ResultsModel, DsvClubsOfOneNumberKeepTheirOwnSwimmersAndRelaysCountOnce) {
  // The numbers 0 and 0000 count as equal, so the name decides: "club amsterdam " still finds Club
  // Amsterdam despite its case and trailing blank, while Club Wien is not listed and Eva is
  // dropped. The two STERGEBNIS lines of Club Brüssel differ only in the rating, 3 and 4, and
  // count as one relay.
  const XM_RESULTS r = readDsv(
      "Wettkampfergebnisliste",
      {"VEREIN:Club Amsterdam;0;0;NED;", "VEREIN:Club Brüssel;0000;0;BEL;", "VEREIN:SV Nord;100;3;GER;",
       "PNERGEBNIS:1;V;1;1;;Brel, Anna;0;1;W;2010;;Club Brüssel;0;00:01:05,00;;;;;;",
       "PNERGEBNIS:1;V;1;2;;Dam, Ine;0;2;W;2010;;club amsterdam ;0000;00:01:06,00;;;;;;",
       "PNERGEBNIS:1;V;1;3;;Meier, Anna;0;3;W;2010;;SV Nord;100;00:01:07,00;;;;;;",
       "PNERGEBNIS:1;V;1;4;;Wien, Eva;0;4;W;2010;;Club Wien;0;00:01:08,00;;;;;;",
       "STERGEBNIS:2;V;3;1;;1;9;Club Brüssel;0;00:02:00,00;;;;",
       "STERGEBNIS:2;V;4;1;;1;9;Club Brüssel;0;00:02:00,00;;;;",
       "STERGEBNIS:2;V;3;2;;1;8;SV Nord;100;00:02:10,00;;;;"});
  ASSERT_EQ(r.Clubs.size(), 3u);
  std::vector<std::string> got;
  // Each club becomes one string of name, relay count and swimmers, so a swimmer put into the
  // wrong club shows in a single comparison.
  for (const XM_RESULT_CLUB& c : r.Clubs) {
    std::string line = c.zName + ":" + std::to_string(c.iStaffelergebnisse);
    for (const XM_RESULT_ATHLETE& a : c.Athletes) line += " " + a.zName;
    got.push_back(line);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"Club Amsterdam:0 Dam", "Club Brüssel:1 Brel", "SV Nord:1 Meier"}));
}

}  // namespace
