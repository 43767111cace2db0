// Meet-definition export: tree, proposed name, DSV and LENEX writers, writing the file, and the round
// trip through the meet-definition import.
#include "meet/wkverexp.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "../db/writers_test.h"
#include "../common/dsv7_check.h"
#include "wkverexp_fixture.h"
#include "app/log.h"
#include "app/sys.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/meetdef.h"
#include "club/verdef.h"
#include "club/veverimp.h"
#include "meet/wkfinale.h"
#include "meet/wkverimp.h"
#include "rt/fs.h"
#include "rt/zip.h"
#include "swim/conv.h"

namespace {

const WKVEREXP_IDS kAll = {{1, 2, 3}, {10, 11, 12, 13}, {100, 101, 102, 103, 104}};

class WkverexpTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : exportFixture()) wk({s});
    dir = dataDir() + "export/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    sysSetMessageHandlers(nullptr, [this](const std::string& text, const std::string&, std::int64_t kind,
                                          std::int64_t, std::int64_t value1, const std::string&, std::int64_t,
                                          const std::string&, std::int64_t, const std::string&) -> std::int64_t {
      messages.push_back(std::to_string(kind) + "|" + text);
      return value1;
    });
  }
  void TearDown() override {
    sysSetMessageHandlers(nullptr, nullptr);
    WritersTest::TearDown();
  }

  // Findings of a protocol (errors and warnings) as lines.
  static std::string findings(const char* protocol) {
    std::string out;
    if (LOG_PROTOCOL* p = logProtocol(protocol))
      for (const LOG_ENTRY& e : p->entries) out += e.title + ": " + e.description + "\n";
    return out;
  }

  // Writes the definition as the file and reads it back with the program's reader, which must
  // find nothing to complain about.
  DSV_DATA dsvRoundTrip(const std::string& name, const WKVEREXP_IDS& ids = kAll) {
    const std::string path = dir + name;
    EXPECT_EQ(wkverexpWriteFile(1, ids, path), 1);
    DSV_DATA data;
    EXPECT_EQ(dsvReadFile(data, path, "Wettkampfdefinitionsliste", -1), 1);
    EXPECT_EQ(findings("quvDsv"), "");
    return data;
  }
  LENEX_DOCUMENT* lenexRoundTrip(const std::string& name, const WKVEREXP_IDS& ids = kAll) {
    const std::string path = dir + name;
    EXPECT_EQ(wkverexpWriteFile(1, ids, path), 1);
    LENEX_DOCUMENT* document = lenexReadFile(path);
    EXPECT_NE(document, nullptr);
    EXPECT_EQ(findings(kLenexProtocol), "");
    return document;
  }

  static std::vector<std::string> records(DSV_DATA& data, const std::string& element,
                                          const std::vector<std::string>& attributes) {
    std::vector<std::string> out;
    for (int i = 0; i < dsvCountRecords(data, element); ++i) {
      std::string line;
      for (const std::string& a : attributes) line += (line.empty() ? "" : "|") + dsvGetValue(data, element, a, i);
      out.push_back(line);
    }
    return out;
  }
  static std::string attributes(const LENEX_ELEMENT* e, const std::vector<std::string>& names) {
    std::string line;
    for (const std::string& n : names) line += (line.empty() ? "" : "|") + dataGetAttribute(e, n);
    return line;
  }
  static std::vector<const LENEX_ELEMENT*> siblings(const LENEX_ELEMENT* first) {
    std::vector<const LENEX_ELEMENT*> out;
    for (const LENEX_ELEMENT* e = first; e; e = dataNext(e))
      if (dataGetName(e) == dataGetName(first)) out.push_back(e);
    return out;
  }

  // The export ids of everything the meet holds.
  static WKVEREXP_IDS everything(std::int64_t meet) {
    std::vector<WKVEREXP_ITEM> items;
    EXPECT_EQ(wkverexpQueryTree(meet, items), 1);
    WKVEREXP_IDS ids;
    for (const WKVEREXP_ITEM& it : items)
      (it.iLevel == 0 ? ids.mAbschnitte : it.iLevel == 1 ? ids.mWettkaempfe : ids.mWertungen).push_back(it.iValue);
    return ids;
  }

  std::string dir;
  std::vector<std::string> messages;
};

// ---------------------------------------------------------------------------------------------
// Tree

TEST_F(WkverexpTest, RankingLabelsByKind) {
  struct Case {
    std::int64_t typ, min, max;
    const char* label;
  };
  const Case cases[] = {
      {3, 20, 0, "Altersklasse Masters - 20(-24) - (und jünger)"},
      {0, 0, 20120315, "Jahrgangswertung - (und älter) - 2012"},
      {0, 20100000, 20120000, "Jahrgangswertung - 2010 - 2012"},
      {1, 0, 0, "Alterswertung - offen"},
      {1, 10, 12, "Alterswertung - 10 - 12"},
      {2, 1, 0, "Altersklasse normal - A-Jugend - (und jünger)"},
      {4, 100, 119, "Altersklasse Masters-Staffel - 100+ - 119+"},
      // A bound stored before the readers checked it: its class's oldest age does not overflow.
      {3, 25, INT64_MAX,
       "Altersklasse Masters - 25(-29) - 9223372036854775807(-9223372036854775807)"},
      // Kinds beside the known ones have no name.
      {5, 0, 0, " - offen"},
      {-1, 10, 12, " - 10 - 12"},
  };
  for (const Case& c : cases) EXPECT_EQ(wkverexpRankingLabel(c.typ, c.min, c.max), c.label) << c.label;
}

TEST_F(WkverexpTest, TreeNestsRankingsAndKeepsCompetitionsWithoutOneAndEmptySessions) {
  std::vector<WKVEREXP_ITEM> items;
  ASSERT_EQ(wkverexpQueryTree(1, items), 1);
  std::vector<std::string> lines;
  for (const WKVEREXP_ITEM& it : items)
    lines.push_back(std::to_string(it.iLevel) + "|" + std::to_string(it.iValue) + "|" + it.zText + "|" +
                    (it.bChecked ? "x" : "-"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "0|1|1. Abschnitt - 01.06.2024|x",
                       "1|10|WK 1 - 100m Freistil weiblich|x",
                       "2|100|Alterswertung - 10 - 12|x",
                       "2|101|Jahrgangswertung - 2010 - 2012|x",  // flag 2: not suppressed
                       "1|11|WK 2 - 4 x 50m Lagen mixed|x",
                       "2|102|Altersklasse Masters-Staffel - 100+ - 119+|x",
                       "2|103|Altersklasse Masters - 20(-24) - (und jünger)|-",  // flag 1: suppressed
                       "0|2|2. Abschnitt - 01.06.2024|x",
                       "1|13|WK 4 - ohne Wertung|x",  // a competition without ranking goes out too
                       "0|3|3. Abschnitt - 02.06.2024|x",
                       "1|12|WK 3 - 50m Brust-Beine männlich|x",
                       "2|104|Altersklasse Masters - 25(-29) - 25(-29)|x",
                   }));
  // A session without competition is part of the meet as well.
  ASSERT_EQ(wkverexpQueryTree(2, items), 1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].zText, "2. Abschnitt - 01.09.2024");
}

TEST_F(WkverexpTest, UncheckingAParentUnchecksItsChildrenAndCheckingItChecksNothing) {
  std::vector<WKVEREXP_ITEM> items;
  ASSERT_EQ(wkverexpQueryTree(1, items), 1);
  items[0].bChecked = false;  // session 1
  EXPECT_EQ(wkverexpCascade(items), (std::vector<std::size_t>{1, 2, 3, 4, 5}));
  items[0].bChecked = true;
  EXPECT_TRUE(wkverexpCascade(items).empty());
  for (std::size_t i = 1; i <= 6; ++i) EXPECT_FALSE(items[i].bChecked) << i;
  EXPECT_TRUE(items[8].bChecked);
  items[10].bChecked = false;  // competition 12 alone
  EXPECT_EQ(wkverexpCascade(items), (std::vector<std::size_t>{11}));
  EXPECT_TRUE(items[9].bChecked);
}

TEST_F(WkverexpTest, ProposedNameFromTheLastDayAndSessionOnesTown) {
  std::string name;
  ASSERT_EQ(wkverexpProposedName(1, name), 1);
  EXPECT_EQ(name, "2024-06-02-Gelsenki-Wk");
  ASSERT_EQ(wkverexpProposedName(2, name), 1);  // its only session has no pool
  EXPECT_EQ(name, "2024-09-01--Wk");
  // A town never names a folder, and no umlaut is cut in half.
  wk({"UPDATE anlage SET ort = 'Halle/Saale' WHERE id = 1"});
  ASSERT_EQ(wkverexpProposedName(1, name), 1);
  EXPECT_EQ(name, "2024-06-02-Halle-Sa-Wk");
  wk({"UPDATE anlage SET ort = 'Lüdenscheid' WHERE id = 1"});
  ASSERT_EQ(wkverexpProposedName(1, name), 1);
  EXPECT_EQ(name, "2024-06-02-Luedensc-Wk");  // spelt out as every file name of the program
  // The last day names the file, as the real files and the club's entry file are named.
  wk({"INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (90, 1, 9, 20240603)"});
  ASSERT_EQ(wkverexpProposedName(1, name), 1);
  EXPECT_EQ(name, "2024-06-03-Luedensc-Wk");
}

// ---------------------------------------------------------------------------------------------
// DSV

TEST_F(WkverexpTest, DsvDefinitionIsReadBackWithoutFindings) {
  DSV_DATA d = dsvRoundTrip("ruhr.dsv7");
  EXPECT_DSV7_STRICT_OK(dir + "ruhr.dsv7");
  EXPECT_EQ(messages, (std::vector<std::string>{"16|Der Dateiexport ist abgeschlossen."}));
  EXPECT_EQ(records(d, "veranstaltung", {"bezeichnung", "ort", "bahnlaenge", "zeitmessung"}),
            (std::vector<std::string>{"Ruhrpokal|Gelsenkirchen|25|AUTOMATISCH"}));
  EXPECT_EQ(records(d, "veranstaltungsort", {"name", "strasse", "plz", "ort", "land"}),
            (std::vector<std::string>{"Sportparadies|Adenauerallee 118|45891|Gelsenkirchen|GER"}));
  EXPECT_EQ(records(d, "ausrichter", {"name", "kontakt", "strasse", "email"}),
            (std::vector<std::string>{"SG Gelsen|Berg, Hans|Weg 2|hans@example.org"}));
  EXPECT_EQ(records(d, "meldeadresse", {"name", "ort", "email"}),
            (std::vector<std::string>{"Meier, Anna|Gelsenkirchen|anna@example.org"}));
  EXPECT_EQ(records(d, "meldeschluss", {"datum", "uhrzeit"}), (std::vector<std::string>{"20.05.2024|18:00"}));
  EXPECT_EQ(records(d, "bankverbindung", {"name", "iban", "bic"}),
            (std::vector<std::string>{"Ruhrbank|DE02100100100006820101|BANKDEFF"}));
  EXPECT_EQ(records(d, "abschnitt", {"nr", "datum", "einlass", "kari", "beginn", "relativ"}),
            (std::vector<std::string>{"1|01.06.2024|08:00|08:30|09:00|N", "2|01.06.2024|00:00|00:00|00:30|J",
                                      "3|02.06.2024|00:00|00:00|10:00|N"}));
  // A mixed event goes into the swimming best list, as the format asks.
  EXPECT_EQ(records(d, "wettkampf",
                    {"wknr", "wkart", "absnr", "anzahl", "strecke", "technik", "ausuebung", "geschlecht", "bestenliste"}),
            (std::vector<std::string>{"1|E|1|1|100|F|GL|W|SW", "2|V|1|4|50|L|GL|X|SW", "4|E|2|1|200|F|GL|W|SW",
                                      "3|V|3|1|50|B|BE|M|SW"}));
  // Every competition has its fee record, also a fee of 0.
  EXPECT_EQ(records(d, "meldegeld", {"typ", "betrag", "wknr"}),
            (std::vector<std::string>{"Wkmeldegeld|5,00|1", "Wkmeldegeld|0,00|2", "Wkmeldegeld|0,00|4",
                                      "Wkmeldegeld|3,50|3"}));
  // Ages count back from the year of the first exported session.
  EXPECT_EQ(records(d, "wertung", {"wknr", "wkart", "wertid", "werttyp", "min", "max", "geschlecht", "name"}),
            (std::vector<std::string>{"1|E|100|JG|2012|2014|W|Alter 10-12", "1|E|101|JG|2010|2012|W|Jahrgang 2010-2012",
                                      "2|V|102|AK|100+|119+|X|AK 100-119", "2|V|103|AK|20|0|X|AK 20 und älter",
                                      "3|V|104|AK|25|25|M|AK 25",
                                      "4|E|105|JG|0|0|W|offen"}));  // open to everyone
  EXPECT_EQ(records(d, "pflichtzeit", {"wknr", "wkart", "werttyp", "min", "max", "zeit"}),
            (std::vector<std::string>{"1|E|JG|0|0|00:01:05,30", "1|E|JG|0|0|00:01:10,00", "1|E|JG|2012|2014|00:01:20,00",
                                      "3|V|AK|25|25|00:00:40,00"}));
}

TEST_F(WkverexpTest, DsvSixIsWrittenToo) {
  DSV_DATA d = dsvRoundTrip("ruhr.DSV6");
  EXPECT_EQ(dsvCountRecords(d, "wettkampf"), 4);
  EXPECT_EQ(dsvCountRecords(d, "wertung"), 6);
}

// ---------------------------------------------------------------------------------------------
// LENEX

TEST_F(WkverexpTest, LenexDefinitionIsAZipReadBackWithoutFindings) {
  LENEX_DOCUMENT* doc = lenexRoundTrip("ruhr.lxf");
  ASSERT_NE(doc, nullptr);
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::zipList(dir + "ruhr.lxf", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name.substr(entries[0].name.size() - 4), ".lef");
  EXPECT_EQ(dataGetAttribute(dataGetRoot(doc), "version"), "3.0");

  const LENEX_ELEMENT* meet = dataFirstMeet(doc);
  EXPECT_EQ(attributes(meet, {"name", "city", "course", "organizer", "hostclub", "deadline", "deadlinetime"}),
            "Ruhrpokal|Gelsenkirchen|SCM|SV Ruhr|SG Gelsen|2024-05-20|18:00");
  EXPECT_EQ(attributes(dataGetContact(meet), {"name", "street", "email", "internet"}),
            "Meier, Anna|Hafen 1|anna@example.org|https://ruhr.example.org");
  // The facility ends as the pool of the last exported session.
  EXPECT_EQ(attributes(dataGetFacility(meet), {"name", "city"}), "Grugabad|Essen");
  const LENEX_ELEMENT* s1 = dataFindSessionByNumber(meet, 1);
  EXPECT_EQ(attributes(s1, {"date", "timing", "warmupfrom", "officialmeeting", "teamleadermeeting", "daytime",
                            "endtime"}),
            "2024-06-01|AUTOMATIC|08:15|08:30|08:40|09:00|12:00");
  EXPECT_EQ(attributes(dataGetPool(s1), {"lanemin", "lanemax", "temperature"}), "1|8|27");

  const LENEX_ELEMENT* e1 = dataFindEventByNumber(meet, 1);
  const LENEX_ELEMENT* e2 = dataFindEventByNumber(meet, 2);
  const LENEX_ELEMENT* e3 = dataFindEventByNumber(meet, 3);
  ASSERT_TRUE(e1 && e2 && e3);
  EXPECT_EQ(attributes(e1, {"round", "gender", "eventid", "order", "type"}), "TIM|F|10|1|");
  EXPECT_EQ(attributes(e2, {"round", "gender", "type"}), "PRE|X|MASTERS");
  EXPECT_EQ(attributes(dataGetSwimStyle(e3), {"relaycount", "distance", "stroke", "technique"}), "1|50|BREAST|KICK");
  EXPECT_EQ(attributes(dataFirstFee(e1), {"currency", "value"}), "EUR|500");

  std::vector<std::string> groups;
  for (const LENEX_ELEMENT* e : {e1, e2, e3})
    for (const LENEX_ELEMENT* g : siblings(dataFirstAgeGroup(e)))
      groups.push_back(attributes(g, {"agegroupid", "gender", "agemin", "agemax", "calculate"}));
  EXPECT_EQ(groups, (std::vector<std::string>{
                        "100|F|10|12|SINGLE",
                        "101|F|12|14|SINGLE",  // birth years 2010-2012 in a 2024 session
                        "102|X|100|119|TOTAL",
                        "103|X|20|-1|SINGLE",
                        "104|M|25|29|SINGLE",  // Masters class 25 covers ages 25 to 29
                    }));
  dataFreeDocument(doc);
}

TEST_F(WkverexpTest, EachQualifyingTimeHasAListOfItsOwn) {
  LENEX_DOCUMENT* doc = lenexRoundTrip("ruhr.lef");
  ASSERT_NE(doc, nullptr);
  std::vector<std::string> lists;
  for (const LENEX_ELEMENT* l : siblings(dataFirstTimeStandardList(doc))) {
    std::string line = attributes(l, {"timestandardlistid", "gender", "type"}) + "|" +
                       attributes(dataFirstAgeGroup(l), {"agemin", "agemax"});
    for (const LENEX_ELEMENT* t : siblings(dataFirstTimeStandard(l))) line += "|" + dataGetAttribute(t, "swimtime");
    lists.push_back(line);
  }
  // A reader finds a time through its event's swim style: two times of one event in one list
  // would hide the second.
  EXPECT_EQ(lists, (std::vector<std::string>{"0|F|MAXIMUM|-1|-1|00:01:05.30", "1|F|MAXIMUM|-1|-1|00:01:10.00",
                                             "2|F|MAXIMUM|10|12|00:01:20.00", "3|M|MAXIMUM|25|29|00:00:40.00"}));
  std::vector<std::string> refs;
  for (const LENEX_ELEMENT* r : siblings(dataFirstTimeStandardRef(dataFindEventByNumber(dataFirstMeet(doc), 1))))
    refs.push_back(dataGetAttribute(r, "timestandardlistid") + "|" + dataGetAttribute(dataFirstFee(r), "value"));
  EXPECT_EQ(refs, (std::vector<std::string>{"0|1000", "1|1000", "2|1000"}));
  dataFreeDocument(doc);
}

TEST_F(WkverexpTest, AQualifyingTimeOfAnUnexportedSessionMakesNoList) {
  // Session 3 left out, its competition 12 kept checked: no event, so no list and no id used.
  LENEX_DOCUMENT* doc = lenexRoundTrip("ohne3.lef", {{1}, {10, 11, 12}, {100, 101, 102, 103, 104}});
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(dataFindEventByNumber(dataFirstMeet(doc), 3), nullptr);
  std::vector<std::string> ids;
  for (const LENEX_ELEMENT* l : siblings(dataFirstTimeStandardList(doc)))
    ids.push_back(dataGetAttribute(l, "timestandardlistid"));
  EXPECT_EQ(ids, (std::vector<std::string>{"0", "1", "2"}));
  dataFreeDocument(doc);
}

// ---------------------------------------------------------------------------------------------
// Failures

TEST_F(WkverexpTest, NothingCheckedWritesNoFileAndSaysSo) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"leer.dsv7", "2|Beim Zusammenstellen der Daten für den Export der DSV-Wettkampfdefinitionsliste trat ein "
                    "Fehler auf."},
      {"leer.lxf", "2|Beim Zusammenstellen der Daten für den Export der LENEX-Datei trat ein Fehler auf."},
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(wkverexpWriteFile(1, {}, dir + c.file), 0) << c.file;
    EXPECT_EQ(messages, (std::vector<std::string>{c.message}));
    EXPECT_FALSE(rt::fsExists(dir + c.file)) << c.file;
  }
  // No competition is enough: there is no event to write. (No ranking is no failure: every event
  // then goes out open, see below.)
  messages.clear();
  EXPECT_EQ(wkverexpWriteFile(1, {{1}, {}, {100}}, dir + "ohne.dsv7"), 0);
  EXPECT_FALSE(rt::fsExists(dir + "ohne.dsv7"));
}

// A meet as the definition editor leaves it has no ranking at all (rankings are not added by
// themselves): it goes out in every format, each event open to all, and reads back as it went out.
// Without an entry deadline LENEX gets no deadline attribute, and no attribute goes out empty.
TEST_F(WkverexpTest, AMeetWithoutRankingsIsExportedInEveryFormat) {
  const std::int64_t meet = verdefCreateMeet(VERDEF_DB_COMPETITION, 20240615);
  ASSERT_GE(meet, 0);
  VERDEF_MEET general;
  general.zName = "Vereinsmeisterschaften";
  general.zVeranstalter = "SV Nord";
  general.aMeldeadresse = {"Meier", "Anna", "Hafen 1", "24103", "Kiel", "0431 1", "", "anna@example.org"};
  general.iMeldeschlussDatum = 20240630;  // a DSV list requires it
  ASSERT_EQ(verdefWriteMeetWk(meet, general), meet);
  std::vector<VERDEF_ABSCHNITT> sessions;
  VERDEF_ABSCHNITT session;
  session.iNr = 1;
  session.iDatum = 20240706;
  session.iBeginn = 100000;
  session.iAnlage = 1;
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_COMPETITION, meet, VERDEF_ADD, -1, session, sessions), 1);
  std::vector<VERDEF_WETTKAMPF> events;
  for (auto [nr, anz, distance, gens] : {std::tuple{1, 1, 100, 0}, std::tuple{2, 4, 50, 2}}) {
    VERDEF_WETTKAMPF event;
    event.iAbschnitt = sessions.at(0).iId;
    event.iNr = nr;
    event.iAnz = anz;
    event.iDistanz = distance;
    event.iGens = gens;
    event.zName = convEventName(anz, distance, 0, gens);
    ASSERT_EQ(verdefStoreEvent(VERDEF_DB_COMPETITION, meet, VERDEF_ADD, event, events), 1);
  }
  ASSERT_EQ(value(DB_COMPETITION, "SELECT COUNT(*) FROM standardwertung"), "5");  // meet 1's only
  const WKVEREXP_IDS ids = everything(meet);
  ASSERT_EQ(ids.mWettkaempfe.size(), 2u);
  ASSERT_TRUE(ids.mWertungen.empty());

  for (const char* name : {"offen.dsv7", "offen.dsv6", "offen.lef", "offen.lxf"}) {
    messages.clear();
    const std::string path = dir + name;
    ASSERT_EQ(wkverexpWriteFile(meet, ids, path), 1) << name << ::testing::PrintToString(messages);
    EXPECT_EQ(messages, (std::vector<std::string>{"16|Der Dateiexport ist abgeschlossen."})) << name;
    WKVERIMP_DEFINITION back;
    ASSERT_EQ(wkverimpReadFile(back, path), 1) << name;
    // (A DSV list names no lanes, which the import points out.)
    EXPECT_EQ(logCount(kWkverimpProtocol, 2), 0) << name << findings(kWkverimpProtocol);
    ASSERT_EQ(back.mWettkaempfe.size(), 2u) << name;
    // Each event open to all: the DSV file's open ranking, LENEX's event without age group.
    std::vector<std::string> rankings;
    for (const WKVERIMP_STANDARDWERTUNG& g : back.mWertungen)
      rankings.push_back(std::to_string(g.iWettkampf) + "|" + g.zName + "|" + std::to_string(g.iWertmin) + "|" +
                         std::to_string(g.iWertmax));
    EXPECT_EQ(rankings, (std::vector<std::string>{"1|offen|0|0", "2|offen|0|0"})) << name;
  }
  EXPECT_DSV7_STRICT_OK(dir + "offen.dsv7");
  // Without entry deadline (LENEX does not require one) nothing goes out empty.
  wk({"UPDATE veranstaltung SET meldeschlussdatum = 0, meldeschlusszeit = 0 WHERE id = " + std::to_string(meet)});
  ASSERT_EQ(wkverexpWriteFile(meet, ids, dir + "ohne.lef"), 1);
  std::string text;
  ASSERT_TRUE(rt::fsReadFile(dir + "ohne.lef", text));
  EXPECT_EQ(text.find("=\"\""), std::string::npos) << text;
  EXPECT_EQ(text.find("deadline"), std::string::npos);
  LENEX_DOCUMENT* doc = lenexReadFile(dir + "offen.lxf");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(findings(kLenexProtocol), "");
  EXPECT_EQ(dataFirstAgeGroup(dataFindEventByNumber(dataFirstMeet(doc), 1)), nullptr);
  dataFreeDocument(doc);
}

TEST_F(WkverexpTest, AnotherExtensionWritesNothingAndShowsNothing) {
  EXPECT_EQ(wkverexpWriteFile(1, kAll, dir + "ruhr.txt"), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(rt::fsExists(dir + "ruhr.txt"));
}

TEST_F(WkverexpTest, AFolderThatCannotBeWrittenGivesTheWriteMessage) {
  const std::string missing = dir + "fehlt/";
  EXPECT_EQ(wkverexpWriteFile(1, kAll, missing + "x.dsv7"), 0);
  EXPECT_EQ(wkverexpWriteFile(1, kAll, missing + "x.lxf"), 0);
  EXPECT_EQ(messages, (std::vector<std::string>{"2|Beim Speichern der DSV-Datei trat ein Fehler auf.",
                                                "2|Beim Speichern der LENEX-Datei trat ein Fehler auf."}));
}

TEST_F(WkverexpTest, AFailingQueryEndsTheBuild) {
  wk({"ALTER TABLE pflichtzeit RENAME TO pflichtzeit_weg"});
  DSV_DATA data;
  EXPECT_EQ(wkverexpBuildDsv(1, data, kAll), 0);
  LENEX_DOCUMENT* doc = dataCreateDocument("3.0");
  EXPECT_EQ(wkverexpBuildLenex(1, doc, kAll), 0);
  dataFreeDocument(doc);
}

// ---------------------------------------------------------------------------------------------
// Round trip through the meet-definition import

class WkverexpRoundTrip : public WkverexpTest, public testing::WithParamInterface<const char*> {};

TEST_P(WkverexpRoundTrip, ImportGivesTheDefinitionBackWithTheKnownLosses) {
  const std::string path = dir + "ruhr." + GetParam();
  ASSERT_EQ(wkverexpWriteFile(1, kAll, path), 1);
  WKVERIMP_DEFINITION d;
  ASSERT_EQ(wkverimpReadFile(d, path), 1);
  d.Veranstaltung.zName = "Ruhrpokal Kopie";
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  const std::string copy = value(DB_COMPETITION, "SELECT id FROM veranstaltung WHERE name = 'Ruhrpokal Kopie'");
  ASSERT_FALSE(copy.empty());
  const bool lenex = std::string(GetParam()) != "dsv7";

  // LENEX has no session linked to the one before, and no time of day is made up for it.
  auto sessions = [&](const std::string& meet) {
    return rows(DB_COMPETITION, "SELECT nr, datum, " +
                                    std::string(lenex ? "CASE WHEN relativ <> '' THEN 0 ELSE beginn END"
                                                      : "beginn, relativ <> ''") +
                                    " FROM abschnitt WHERE veranstaltung = " + meet + " ORDER BY nr");
  };
  EXPECT_EQ(sessions(copy), sessions("1"));
  auto competitions = [&](const std::string& meet) {
    return rows(DB_COMPETITION,
                "SELECT w.nr, a.nr, w.anz, w.distanz, w.schwimmart, w.gens, w.art, w.bestenliste, w.meldegeld"
                " FROM wettkampf w JOIN abschnitt a ON a.id = w.abschnitt WHERE a.veranstaltung = " +
                    meet + " ORDER BY w.nr");
  };
  // DSV ranks every mixed event in the swimming best list: the mixed Masters relay comes back so.
  std::vector<std::string> expected = competitions("1");
  if (!lenex)
    for (std::string& row : expected)
      if (row == "2|1|4|50|4|2|1|1|0") row = "2|1|4|50|4|2|1|0|0";
  EXPECT_EQ(competitions(copy), expected);
  // Rankings and qualifying times: ages come back as birth years, Masters classes only where the
  // event is a Masters event in LENEX (whose age date counts whole years); an event without
  // ranking comes back open to everyone.
  const std::vector<std::string> rankings =
      lenex ? std::vector<std::string>{"1|0|20120000|20140000", "1|0|20100000|20120000", "2|4|100|119", "2|3|20|0",
                                       "3|0|19950000|19990000", "4|0|0|0"}
            : std::vector<std::string>{"1|0|20120000|20140000", "1|0|20100000|20120000", "2|4|100|119", "2|3|20|0",
                                       "3|3|25|25", "4|0|0|0"};
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT w.nr, s.typ, s.wertmin, s.wertmax FROM standardwertung s"
                                 " JOIN wettkampf w ON w.id = s.wettkampf JOIN abschnitt a ON a.id = w.abschnitt"
                                 " WHERE a.veranstaltung = " +
                                     copy + " ORDER BY w.nr, s.sortpos"),
            rankings);
  const std::vector<std::string> times =
      lenex ? std::vector<std::string>{"1|0|0|0|6530", "1|0|0|0|7000", "1|0|20120000|20140000|8000",
                                       "3|0|19950000|19990000|4000"}
            : std::vector<std::string>{"1|0|0|0|6530", "1|0|0|0|7000", "1|0|20120000|20140000|8000", "3|3|25|25|4000"};
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT w.nr, p.typ, p.wertmin, p.wertmax, p.zeit FROM pflichtzeit p"
                                 " JOIN wettkampf w ON w.id = p.wettkampf JOIN abschnitt a ON a.id = w.abschnitt"
                                 " WHERE a.veranstaltung = " +
                                     copy + " ORDER BY w.nr, p.zeit"),
            times);
}

INSTANTIATE_TEST_SUITE_P(Formats, WkverexpRoundTrip, testing::Values("dsv7", "lxf"));

// The club's definition import reads what the host writes, with the same losses as the host's.
TEST_P(WkverexpRoundTrip, ClubImportReadsTheHostsDefinition) {
  const std::string path = dir + "ruhr." + GetParam();
  ASSERT_EQ(wkverexpWriteFile(1, kAll, path), 1);
  VEVERIMP_DEFINITION d;
  ASSERT_EQ(veverimpReadDefinitionFile(d, path), 1);
  EXPECT_EQ(findings(kVeverimpProtocol), "");
  const bool lenex = std::string(GetParam()) != "dsv7";
  EXPECT_EQ(d.zName, "Ruhrpokal");
  EXPECT_EQ(d.zOrtname, "Gelsenkirchen");
  EXPECT_EQ(d.iBahnlaenge, 25);
  EXPECT_EQ(d.iMeldeschlussDatum, 20240520);
  EXPECT_EQ(d.iMeldeschlussZeit, 180000);
  EXPECT_EQ(d.zWeb, "https://ruhr.example.org");
  EXPECT_EQ(d.zMeldeName + "|" + d.zMeldeVorname + "|" + d.zMeldeStrasse + "|" + d.zMeldeEmail,
            "Meier|Anna|Hafen 1|anna@example.org");
  EXPECT_EQ(d.zBankverbindung, lenex ? "" : "SG Gelsen|Ruhrbank|DE02100100100006820101|BANKDEFF");
  EXPECT_EQ(d.iDatumVon, 20240601);
  EXPECT_EQ(d.iDatumBis, 20240602);
  std::vector<std::string> sessions;
  for (const VEVERIMP_ABSCHNITT& s : d.mAbschnitt)
    sessions.push_back(std::to_string(s.iNr) + "|" + std::to_string(s.iDatum) + "|" +
                       std::to_string(s.iEinlass) + "|" + std::to_string(s.iEinschwimmen) + "|" +
                       std::to_string(s.iBeginn) + "|" + std::to_string(s.iRelativ));
  // LENEX carries the warm-up start and no doors-open time, and no time of a relative session.
  const std::vector<std::string> lenexSessions = {"1|20240601|0|81500|90000|0", "2|20240601|0|0|0|0",
                                                  "3|20240602|0|0|100000|0"};
  const std::vector<std::string> dsvSessions = {"1|20240601|80000|0|90000|0", "2|20240601|0|0|3000|1",
                                                "3|20240602|0|0|100000|0"};
  EXPECT_EQ(sessions, lenex ? lenexSessions : dsvSessions);
  std::vector<std::string> events;
  for (const VEVERIMP_WETTKAMPF& w : d.mWettkampf)
    events.push_back(veverimpEventText(w) + "|" + std::to_string(w.iAbsNr) + "|" + std::to_string(w.iArt) +
                     "|" + std::to_string(w.iMeldegeld));
  EXPECT_EQ(events, (std::vector<std::string>{
                        "1 - 100m Freistil weiblich|1|0|500", "2 - 4 x 50m Lagen mixed|1|1|0",
                        "4 - 200m Freistil weiblich|2|0|0", "3 - 50m Brustbeine männlich|3|1|350"}));
  // Qualifying times count whole birth years on the club side.
  std::vector<std::string> times;
  for (const VEVERIMP_PFLICHTZEIT& p : d.mPflichtzeit)
    times.push_back(std::to_string(p.iWkNr) + "|" + std::to_string(p.iTyp) + "|" +
                    std::to_string(p.iWertMin) + "|" + std::to_string(p.iWertMax) + "|" +
                    std::to_string(p.iZeit));
  const std::vector<std::string> lenexTimes = {"1|0|0|0|6530", "1|0|0|0|7000", "1|0|20120000|20140000|8000",
                                               "3|0|19950000|19990000|4000"};
  const std::vector<std::string> dsvTimes = {"1|0|0|0|6530", "1|0|0|0|7000", "1|0|20120000|20140000|8000",
                                             "3|3|25|25|4000"};
  EXPECT_EQ(times, lenex ? lenexTimes : dsvTimes);
  // The event without ranking comes back with one open ranking.
  EXPECT_EQ(d.mWertung.size(), 6u);
}

}  // namespace


// ---------------------------------------------------------------------------------------------
// Definitions that came from other programs' files

namespace {

// A LENEX definition as other programs write it: no FACILITY (the lanes in MEET/POOL), ages by
// year, named age groups, a relay without age group or gender, an empty session, two qualifying
// times of one event with equal bounds and a minimum list that sets no qualifying time.
const char* const kForeignLenex =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<LENEX version=\"3.0\"><MEETS><MEET name=\"Fremdpokal\" city=\"Kiel\" nation=\"GER\" course=\"SCM\""
    " deadline=\"2024-05-20\" deadlinetime=\"18:00\" organizer=\"SV Nord\" timing=\"AUTOMATIC\">"
    "<AGEDATE type=\"YEAR\" value=\"2024-12-31\"/>"
    "<CONTACT name=\"Anna Meier\" city=\"Kiel\" email=\"anna@example.org\"/>"
    "<POOL lanemin=\"1\" lanemax=\"6\"/><SESSIONS>"
    "<SESSION number=\"1\" date=\"2024-06-01\" daytime=\"09:00\" warmupfrom=\"08:00\" officialmeeting=\"08:30\">"
    "<EVENTS><EVENT eventid=\"1\" number=\"1\" gender=\"F\" order=\"1\"><SWIMSTYLE distance=\"100\" relaycount=\"1\""
    " stroke=\"FREE\"/><FEE currency=\"EUR\" value=\"350\"/><AGEGROUPS>"
    "<AGEGROUP agegroupid=\"1\" agemin=\"12\" agemax=\"14\" name=\"Jahrgang 2010-2012\"/>"
    "<AGEGROUP agegroupid=\"2\" agemin=\"-1\" agemax=\"-1\" name=\"Offene Wertung\"/></AGEGROUPS>"
    "<TIMESTANDARDREFS><TIMESTANDARDREF timestandardlistid=\"1\"/><TIMESTANDARDREF timestandardlistid=\"2\"/>"
    "<TIMESTANDARDREF timestandardlistid=\"3\"/></TIMESTANDARDREFS></EVENT>"
    "<EVENT eventid=\"2\" number=\"2\" order=\"2\"><SWIMSTYLE distance=\"50\" relaycount=\"4\" stroke=\"FREE\"/>"
    "<FEE currency=\"EUR\" value=\"800\"/></EVENT></EVENTS></SESSION>"
    "<SESSION number=\"2\" date=\"2024-06-02\" daytime=\"10:00\"><EVENTS>"
    "<EVENT eventid=\"3\" number=\"3\" gender=\"M\" order=\"3\"><SWIMSTYLE distance=\"50\" relaycount=\"1\""
    " stroke=\"BACK\"/><FEE currency=\"EUR\" value=\"300\"/><AGEGROUPS>"
    "<AGEGROUP agegroupid=\"3\" agemin=\"15\" agemax=\"-1\" name=\"Jahrgang 2009 und älter\"/></AGEGROUPS>"
    "</EVENT></EVENTS></SESSION>"
    "<SESSION number=\"3\" date=\"2024-06-02\" daytime=\"15:00\"><EVENTS/></SESSION>"
    "</SESSIONS></MEET></MEETS><TIMESTANDARDLISTS>"
    "<TIMESTANDARDLIST timestandardlistid=\"1\" name=\"Norm A\" course=\"SCM\" gender=\"F\" type=\"MAXIMUM\">"
    "<AGEGROUP agegroupid=\"9\" agemin=\"12\" agemax=\"14\"/><TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:20.00\">"
    "<SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/></TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
    "<TIMESTANDARDLIST timestandardlistid=\"2\" name=\"Norm B\" course=\"SCM\" gender=\"F\">"
    "<AGEGROUP agegroupid=\"9\" agemin=\"12\" agemax=\"14\"/><TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:25.00\">"
    "<SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/></TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
    "<TIMESTANDARDLIST timestandardlistid=\"3\" name=\"Kader\" course=\"SCM\" gender=\"F\" type=\"MINIMUM\">"
    "<TIMESTANDARDS><TIMESTANDARD swimtime=\"00:01:00.00\">"
    "<SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/></TIMESTANDARD></TIMESTANDARDS></TIMESTANDARDLIST>"
    "</TIMESTANDARDLISTS></LENEX>\n";

// A DSV definition as other programs write it: only meet-wide fees besides one event's own, no
// bank account or remarks, a contact person "First Last", an event open to all, two qualifying
// times of one event with equal bounds.
const char* const kForeignDsv =
    "FORMAT:Wettkampfdefinitionsliste;7;\r\n"
    "ERZEUGER:Fremdprogramm;2.0;info@example.org;\r\n"
    "VERANSTALTUNG:Fremdmeeting;Kiel;25;AUTOMATISCH;\r\n"
    "VERANSTALTUNGSORT:Hallenbad Nord;Hafen 1;24103;Kiel;GER;;;;\r\n"
    "AUSSCHREIBUNGIMNETZ:;\r\n"
    "VERANSTALTER:SV Nord;\r\n"
    "AUSRICHTER:SG Förde;Hans Berg;Weg 2;24104;Kiel;GER;;;hans@example.org;\r\n"
    "MELDEADRESSE:Meier, Anna;Hafen 1;24103;Kiel;GER;;;anna@example.org;\r\n"
    "MELDESCHLUSS:20.05.2024;18:00;\r\n"
    "ABSCHNITT:1;01.06.2024;08:00;08:30;09:00;N;\r\n"
    "ABSCHNITT:2;02.06.2024;;;10:00;N;\r\n"
    "WETTKAMPF:1;E;1;1;100;F;GL;W;SW;;;\r\n"
    "WETTKAMPF:2;E;1;4;50;F;GL;X;SW;;;\r\n"
    "WETTKAMPF:3;E;2;1;50;R;GL;M;SW;;;\r\n"
    "WERTUNG:1;E;1;JG;2010;2012;W;Jahrgang 2010-2012;\r\n"
    "WERTUNG:2;E;2;JG;0;0;X;Offen;\r\n"
    "WERTUNG:3;E;3;JG;0;2009;M;Jahrgang 2009 und älter;\r\n"
    "PFLICHTZEIT:1;E;JG;2010;2012;00:01:20,00;W;\r\n"
    "PFLICHTZEIT:1;E;JG;2010;2012;00:01:25,00;W;\r\n"
    "MELDEGELD:Einzelmeldegeld;3,50;;\r\n"
    "MELDEGELD:Staffelmeldegeld;8,00;;\r\n"
    "MELDEGELD:Wkmeldegeld;3,00;3;\r\n"
    "DATEIENDE\r\n";

// What a stored meet holds, per table, for comparing two meets. DSV knows no warm-up time (it
// goes out as the doors-open time), LENEX no doors-open time: the two are compared apart only
// where both files are LENEX.
std::vector<std::string> stored(const std::function<std::vector<std::string>(const std::string&)>& rows,
                                const std::string& meet, bool lenex) {
  const std::string of = " JOIN abschnitt a ON a.id = w.abschnitt WHERE a.veranstaltung = " + meet;
  std::vector<std::string> all;
  auto add = [&](const std::string& title, const std::string& sql) {
    all.push_back("-- " + title);
    for (const std::string& r : rows(sql)) all.push_back(r);
  };
  add("Abschnitte", "SELECT nr, datum, beginn, karisitzung, " +
                        std::string(lenex ? "einlass, einschwimmen" : "einlass + einschwimmen") +
                        " FROM abschnitt WHERE veranstaltung = " + meet + " ORDER BY nr");
  add("Wettkämpfe", "SELECT w.nr, a.nr, w.anz, w.distanz, w.schwimmart, w.gens, w.art, w.meldegeld FROM wettkampf w" +
                        of + " ORDER BY w.nr");
  add("Wertungen", "SELECT w.nr, s.typ, s.wertmin, s.wertmax, s.name FROM standardwertung s"
                   " JOIN wettkampf w ON w.id = s.wettkampf" + of + " ORDER BY w.nr, s.sortpos");
  add("Pflichtzeiten", "SELECT w.nr, p.typ, p.wertmin, p.wertmax, p.zeit FROM pflichtzeit p"
                       " JOIN wettkampf w ON w.id = p.wettkampf" + of + " ORDER BY w.nr, p.zeit");
  return all;
}

}  // namespace

// Source file, target extension.
class WkverexpForeign : public WkverexpTest,
                        public testing::WithParamInterface<std::tuple<const char*, const char*>> {
 protected:
  // Imports the text as a new meet; its id.
  std::string import(const std::string& name, const std::string& text, const std::string& meetName) {
    EXPECT_TRUE(rt::fsWriteFileAtomic(dir + name, text));
    WKVERIMP_DEFINITION d;
    EXPECT_EQ(wkverimpReadFile(d, dir + name), 1);
    d.Veranstaltung.zName = meetName;
    EXPECT_EQ(wkverimpImport(d, 0, -1), 1);
    return value(DB_COMPETITION, "SELECT id FROM veranstaltung WHERE name = '" + meetName + "'");
  }
};

// A meet imported from another program's LENEX or DSV file goes out in each format and comes back
// with the same sessions, events, age groups with their names, fees and qualifying times; the DSV7
// file passes the strict reader.
TEST_P(WkverexpForeign, AnImportedMeetReadsBackTheSame) {
  const std::string source = std::get<0>(GetParam());
  const std::string target = std::get<1>(GetParam());
  const bool fromLenex = source == "lef";
  const std::string meet =
      import("quelle." + source, fromLenex ? kForeignLenex : kForeignDsv, "Fremdpokal");
  ASSERT_FALSE(meet.empty());
  const std::string path = dir + "fremd." + target;
  messages.clear();
  ASSERT_EQ(wkverexpWriteFile(std::stoll(meet), everything(std::stoll(meet)), path), 1) << ::testing::PrintToString(messages);
  EXPECT_EQ(messages, (std::vector<std::string>{"16|Der Dateiexport ist abgeschlossen."}));
  const bool lenex = target == "lef";
  if (target == "dsv7") EXPECT_DSV7_STRICT_OK(path);
  std::string text;
  ASSERT_TRUE(rt::fsReadFile(path, text));
  EXPECT_EQ(text.find("BANKVERBINDUNG"), std::string::npos);
  EXPECT_EQ(text.find("BESONDERES"), std::string::npos);

  ASSERT_TRUE(rt::fsCopy(path, dir + "zurueck." + target));
  WKVERIMP_DEFINITION d;
  ASSERT_EQ(wkverimpReadFile(d, dir + "zurueck." + target), 1);
  EXPECT_EQ(findings(kWkverimpProtocol).find("Pflichtattribut"), std::string::npos) << findings(kWkverimpProtocol);
  d.Veranstaltung.zName = "Kopie";
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  const std::string copy = value(DB_COMPETITION, "SELECT id FROM veranstaltung WHERE name = 'Kopie'");
  auto query = [this](const std::string& sql) { return rows(DB_COMPETITION, sql); };
  const bool apart = lenex && fromLenex;
  const std::vector<std::string> original = stored(query, meet, apart);
  EXPECT_EQ(stored(query, copy, apart), original);
  // What the original holds: two qualifying times of event 1 (the minimum list set none).
  EXPECT_NE(std::find(original.begin(), original.end(), "1|0|20100000|20120000|8000"), original.end());
  EXPECT_NE(std::find(original.begin(), original.end(), "1|0|20100000|20120000|8500"), original.end());
  if (!fromLenex) {
    // Meet-wide fees where an event has none; the contact person of the record.
    EXPECT_NE(std::find(original.begin(), original.end(), "1|1|1|100|0|0|0|350"), original.end());
    EXPECT_NE(std::find(original.begin(), original.end(), "2|1|4|50|0|2|0|800"), original.end());
    EXPECT_NE(std::find(original.begin(), original.end(), "3|2|1|50|2|1|0|300"), original.end());
    EXPECT_EQ(value(DB_COMPETITION, "SELECT p.name, p.vorname FROM person p JOIN veranstaltung v"
                                    " ON v.verantwortlicher = p.id WHERE v.id = " + meet),
              "Berg|Hans");
    return;
  }
  // The relay without age group and gender is open and mixed.
  EXPECT_EQ(std::count_if(original.begin(), original.end(), [](const std::string& r) { return r.rfind("1|0|", 0) == 0; }),
            4);  // two rankings and two qualifying times of event 1
  EXPECT_NE(std::find(original.begin(), original.end(), "2|1|4|50|0|2|0|800"), original.end());
  EXPECT_NE(std::find(original.begin(), original.end(), "2|0|0|0|offen"), original.end());
  EXPECT_EQ(std::count_if(original.begin(), original.end(),
                          [](const std::string& r) { return r.rfind("3|20240602|150000|0|0", 0) == 0; }),
            1);  // the session without events
}

INSTANTIATE_TEST_SUITE_P(Formats, WkverexpForeign,
                         testing::Combine(testing::Values("lef", "dsv7"), testing::Values("dsv7", "lef", "dsv6")));

// ---------------------------------------------------------------------------------------------
// The qualifying round a definition names

namespace {

// Heats 1 and heats 2 of one race (50 m backstroke women), and the final numbered 2 that the file
// fills from heats 1: the same-number rule would take heats 2.
const char* const kRoundsDsv =
    "FORMAT:Wettkampfdefinitionsliste;7;\r\n"
    "ERZEUGER:Fremdprogramm;2.0;info@example.org;\r\n"
    "VERANSTALTUNG:Rundenmeeting;Kiel;25;AUTOMATISCH;\r\n"
    "VERANSTALTUNGSORT:Hallenbad Nord;Hafen 1;24103;Kiel;GER;;;;\r\n"
    "AUSSCHREIBUNGIMNETZ:;\r\n"
    "VERANSTALTER:SV Nord;\r\n"
    "AUSRICHTER:SG Förde;Hans Berg;Weg 2;24104;Kiel;GER;;;hans@example.org;\r\n"
    "MELDEADRESSE:Meier, Anna;Hafen 1;24103;Kiel;GER;;;anna@example.org;\r\n"
    "MELDESCHLUSS:20.05.2024;18:00;\r\n"
    "ABSCHNITT:1;01.06.2024;08:00;08:30;09:00;N;\r\n"
    "ABSCHNITT:2;01.06.2024;;;16:00;N;\r\n"
    "WETTKAMPF:1;V;1;1;50;R;GL;W;SW;;;\r\n"
    "WETTKAMPF:2;V;1;1;50;R;GL;W;SW;;;\r\n"
    "WETTKAMPF:2;F;2;1;50;R;GL;W;SW;1;V;\r\n"
    "WERTUNG:1;V;1;JG;0;0;W;Offen;\r\n"
    "WERTUNG:2;V;2;JG;0;0;W;Offen;\r\n"
    "WERTUNG:2;F;3;JG;0;0;W;Offen;\r\n"
    "MELDEGELD:Einzelmeldegeld;3,50;;\r\n"
    "DATEIENDE\r\n";

// The same in LENEX: the final names heats 1 by their event id.
const char* const kRoundsLenex =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<LENEX version=\"3.0\"><MEETS><MEET name=\"Rundenmeeting\" city=\"Kiel\" nation=\"GER\" course=\"SCM\""
    " deadline=\"2024-05-20\" organizer=\"SV Nord\" timing=\"AUTOMATIC\">"
    "<CONTACT name=\"Anna Meier\" city=\"Kiel\" email=\"anna@example.org\"/>"
    "<POOL lanemin=\"1\" lanemax=\"8\"/><SESSIONS>"
    "<SESSION number=\"1\" date=\"2024-06-01\" daytime=\"09:00\"><EVENTS>"
    "<EVENT eventid=\"11\" number=\"1\" round=\"PRE\" gender=\"F\" order=\"1\"><SWIMSTYLE distance=\"50\""
    " relaycount=\"1\" stroke=\"BACK\"/></EVENT>"
    "<EVENT eventid=\"12\" number=\"2\" round=\"PRE\" gender=\"F\" order=\"2\"><SWIMSTYLE distance=\"50\""
    " relaycount=\"1\" stroke=\"BACK\"/></EVENT></EVENTS></SESSION>"
    "<SESSION number=\"2\" date=\"2024-06-01\" daytime=\"16:00\"><EVENTS>"
    "<EVENT eventid=\"13\" number=\"2\" round=\"FIN\" preveventid=\"11\" gender=\"F\" order=\"1\"><SWIMSTYLE"
    " distance=\"50\" relaycount=\"1\" stroke=\"BACK\"/></EVENT></EVENTS></SESSION>"
    "</SESSIONS></MEET></MEETS></LENEX>\n";

}  // namespace

// Source file, target extension.
class WkverexpRounds : public WkverexpForeign {
 protected:
  // "number|round" of the event each round of the meet follows by the stored definition, per event
  // "number|round -> number|round"; "-" where none is stored.
  static std::vector<std::string> named(const std::string& meet) {
    return rows(DB_COMPETITION,
                "SELECT w.nr || '|' || w.art || ' -> ' || COALESCE(q.nr || '|' || q.art, '-')"
                " FROM wettkampf w JOIN abschnitt a ON a.id = w.abschnitt LEFT JOIN wettkampf q ON q.id = w.qualidef"
                " WHERE a.veranstaltung = " + meet + " ORDER BY a.nr, w.sortpos, w.id");
  }
  // The event the finals' link takes for the final, as "number|round" and its source.
  static std::string link(const std::string& meet) {
    std::vector<WKFINALE_WETTKAMPF> events;
    EXPECT_EQ(wkfinaleQueryEvents(std::stoll(meet), events), 1);
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (events[i].iArt != kWkfinaleFinal) continue;
      const WKFINALE_QUALI q = wkfinaleQualifying(events, i);
      if (q.iWettkampf < 0) return "-";
      const WKFINALE_WETTKAMPF& w = events[static_cast<std::size_t>(q.iWettkampf)];
      return std::to_string(w.iNr) + "|" + std::to_string(w.iArt) + wkfinaleSourceText(q.quelle);
    }
    return "no final";
  }
};

// A final that names its heats with another number than its own is linked as the file says, on
// import from either format; written again in either format it names them so (the DSV7 file passes
// the strict reader), and imported again the link is the same.
TEST_P(WkverexpRounds, TheDefinitionsQualifyingRoundIsStoredWrittenAndReadBack) {
  const std::string source = std::get<0>(GetParam());
  const std::string target = std::get<1>(GetParam());
  const std::string meet = import("runden." + source, source == "lef" ? kRoundsLenex : kRoundsDsv, "Runden");
  ASSERT_FALSE(meet.empty());
  const std::vector<std::string> expected = {"1|1 -> -", "2|1 -> -", "2|5 -> 1|1"};
  EXPECT_EQ(named(meet), expected);
  EXPECT_EQ(link(meet), "1|1 - laut Ausschreibung");

  const std::string path = dir + "runden." + target;
  ASSERT_EQ(wkverexpWriteFile(std::stoll(meet), everything(std::stoll(meet)), path), 1);
  std::string text;
  ASSERT_TRUE(rt::fsReadFile(path, text));
  if (target == "lef") {
    // The final follows the heats 1's event id, whatever ids the file gives.
    LENEX_DOCUMENT* document = lenexReadFile(path);
    ASSERT_NE(document, nullptr);
    std::map<std::string, std::string> idOf;  // "number|round" -> eventid
    std::string prev;
    for (const LENEX_ELEMENT* session = dataFirstSession(dataFirstMeet(document)); session; session = dataNext(session))
      for (const LENEX_ELEMENT* e = dataFirstEvent(session); e; e = dataNext(e)) {
        idOf[dataGetAttribute(e, "number") + "|" + dataGetAttribute(e, "round")] = dataGetAttribute(e, "eventid");
        if (dataGetAttribute(e, "round") == "FIN") prev = dataGetAttribute(e, "preveventid");
      }
    dataFreeDocument(document);
    EXPECT_EQ(prev, idOf["1|PRE"]);
    EXPECT_NE(prev, idOf["2|PRE"]);
  } else {
    EXPECT_NE(text.find("WETTKAMPF:2;F;2;1;50;R;GL;W;SW;1;V;"), std::string::npos) << text;
    if (target == "dsv7") EXPECT_DSV7_STRICT_OK(path);
  }
  const std::string copy = import("runden-zurueck." + target, text, "Runden Kopie");
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(named(copy), expected);
  EXPECT_EQ(link(copy), "1|1 - laut Ausschreibung");
}

// The host's confirmed choice goes out in place of the file's, and beats it in the link; without
// either the same number speaks, and the file names the heats of the final's own number.
TEST_F(WkverexpTest, TheHostsConfirmedQualifyingRoundGoesOutFirst) {
  const struct {
    const char* what;
    const char* quali;     // wettkampf.quali of the final
    const char* qualidef;  // wettkampf.qualidef of the final
    const char* record;    // the final's WETTKAMPF record
  } cases[] = {
      {"the definition's round", "NULL", "1", "WETTKAMPF:2;F;2;1;50;R;GL;W;SW;1;V;"},
      {"the host's confirmed round over the definition's", "2", "1", "WETTKAMPF:2;F;2;1;50;R;GL;W;SW;2;V;"},
      {"neither: the heats of the same number", "NULL", "NULL", "WETTKAMPF:2;F;2;1;50;R;GL;W;SW;2;V;"},
      {"a link to a round of no qualifying kind is no link", "NULL", "3", "WETTKAMPF:2;F;2;1;50;R;GL;W;SW;2;V;"},
  };
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "q.dsv7", kRoundsDsv));
  WKVERIMP_DEFINITION d;
  ASSERT_EQ(wkverimpReadFile(d, dir + "q.dsv7"), 1);
  ASSERT_EQ(wkverimpImport(d, 0, -1), 1);
  const std::string meet = value(DB_COMPETITION, "SELECT id FROM veranstaltung WHERE name = 'Rundenmeeting'");
  auto id = [&](const char* nr, const char* art) {
    return value(DB_COMPETITION, "SELECT w.id FROM wettkampf w JOIN abschnitt a ON a.id = w.abschnitt WHERE"
                                 " a.veranstaltung = " + meet + " AND w.nr = " + nr + " AND w.art = " + art);
  };
  const std::string heats1 = id("1", "1"), heats2 = id("2", "1"), final = id("2", "5");
  auto ref = [&](const char* which) -> std::string {
    return std::string(which) == "1" ? heats1 : std::string(which) == "2" ? heats2
           : std::string(which) == "3" ? final : "NULL";
  };
  for (const auto& c : cases) {
    wk({"UPDATE wettkampf SET quali = " + ref(c.quali) + ", qualidef = " + ref(c.qualidef) + " WHERE id = " + final});
    const std::string path = dir + "q-out.dsv7";
    ASSERT_EQ(wkverexpWriteFile(std::stoll(meet), everything(std::stoll(meet)), path), 1) << c.what;
    std::string text;
    ASSERT_TRUE(rt::fsReadFile(path, text));
    EXPECT_NE(text.find(c.record), std::string::npos) << c.what << "\n" << text;
    EXPECT_DSV7_STRICT_OK(path);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, WkverexpRounds,
                         testing::Combine(testing::Values("dsv7", "lef"), testing::Values("dsv7", "lef", "dsv6")));

// A meet without bank account and remarks writes neither record: both would be empty lines that
// readers refuse.
TEST_F(WkverexpTest, NoEmptyBankOrRemarksRecord) {
  wk({"UPDATE veranstaltung SET bankiban = '', bankbic = '', bankinstitut = '', besonderes = '' WHERE id = 1"});
  for (const char* name : {"leer.dsv7", "leer.dsv6"}) {
    DSV_DATA d = dsvRoundTrip(name);
    EXPECT_EQ(dsvCountRecords(d, "bankverbindung"), 0) << name;
    EXPECT_EQ(dsvCountRecords(d, "besonderes"), 0) << name;
  }
  EXPECT_DSV7_STRICT_OK(dir + "leer.dsv7");
}

// DSV has no escape for ";" or a line break: the export writes such a value otherwise and says so
// in its closing box (a warning), value by value; LENEX keeps the value and says nothing.
TEST_F(WkverexpTest, AValueDsvCannotHoldIsWrittenOtherwiseAndNamed) {
  wk({"UPDATE veranstaltung SET besonderes = 'Einlass 8 Uhr; Beginn 9 Uhr' WHERE id = 1"});
  DSV_DATA d = dsvRoundTrip("semikolon.dsv7");
  EXPECT_DSV7_STRICT_OK(dir + "semikolon.dsv7");
  EXPECT_EQ(records(d, "besonderes", {"anmerkungen"}), (std::vector<std::string>{"Einlass 8 Uhr, Beginn 9 Uhr"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("4|Der Dateiexport ist abgeschlossen. Eine DSV-Datei kann in einem Wert weder", 0), 0u)
      << messages[0];
  EXPECT_NE(messages[0].find("ein Wert wurde daher verändert geschrieben:\nDer Wert des Attributs"), std::string::npos)
      << messages[0];
  EXPECT_NE(messages[0].find("\"Einlass 8 Uhr, Beginn 9 Uhr\""), std::string::npos) << messages[0];
  messages.clear();
  LENEX_DOCUMENT* document = lenexRoundTrip("semikolon.lef");
  dataFreeDocument(document);
  EXPECT_EQ(messages, (std::vector<std::string>{"16|Der Dateiexport ist abgeschlossen."}));
}

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// A meet in francs in Switzerland keeps both: stored at import, written as stored, read back equal.
// A DSV file gives no currency (the euro) and its venue's nation. A meet that stores neither (older
// databases) goes out in euro with the venue's nation as before.
TEST_F(WkverexpTest, CurrencyAndNationAreStoredAndWritten) {
  const std::string swiss = replaced(replaced(kForeignLenex, "currency=\"EUR\"", "currency=\"CHF\""),
                                     "nation=\"GER\"", "nation=\"SUI\"");
  ASSERT_EQ(swiss.find("EUR"), std::string::npos);
  auto import = [this](const std::string& path, const std::string& name) {
    WKVERIMP_DEFINITION d;
    EXPECT_EQ(wkverimpReadFile(d, path), 1);
    d.Veranstaltung.zName = name;
    EXPECT_EQ(wkverimpImport(d, 0, -1), 1);
    return value(DB_COMPETITION, "SELECT id FROM veranstaltung WHERE name = '" + name + "'");
  };
  auto currencyAndNation = [this](const std::string& meet) {
    return value(DB_COMPETITION, "SELECT IFNULL(waehrung, '-') || '|' || IFNULL(nation, '-') FROM veranstaltung"
                                 " WHERE id = " + meet);
  };
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "basel.lef", swiss));
  const std::string meet = import(dir + "basel.lef", "Rheinpokal");
  ASSERT_FALSE(meet.empty());
  EXPECT_EQ(currencyAndNation(meet), "CHF|SUI");

  const std::string path = dir + "rhein.lef";
  ASSERT_EQ(wkverexpWriteFile(std::stoll(meet), everything(std::stoll(meet)), path), 1);
  LENEX_DOCUMENT* doc = lenexReadFile(path);
  ASSERT_NE(doc, nullptr);
  const LENEX_ELEMENT* m = dataFirstMeet(doc);
  EXPECT_EQ(dataGetAttribute(m, "nation"), "SUI");
  EXPECT_EQ(dataGetAttribute(dataGetFacility(m), "nation"), "SUI");
  std::vector<std::string> fees;
  for (const LENEX_ELEMENT* e : {dataFindEventByNumber(m, 1), dataFindEventByNumber(m, 2), dataFindEventByNumber(m, 3)})
    fees.push_back(attributes(dataFirstFee(e), {"currency", "value"}));
  EXPECT_EQ(fees, (std::vector<std::string>{"CHF|350", "CHF|800", "CHF|300"}));
  dataFreeDocument(doc);
  std::string text;
  ASSERT_TRUE(rt::fsReadFile(path, text));
  EXPECT_EQ(text.find("EUR"), std::string::npos);

  const std::string copy = import(path, "Rheinpokal Kopie");
  EXPECT_EQ(currencyAndNation(copy), "CHF|SUI");
  auto query = [this](const std::string& sql) { return rows(DB_COMPETITION, sql); };
  EXPECT_EQ(stored(query, copy, true), stored(query, meet, true));

  // DSV: the venue's nation goes out and comes back; no currency, so the euro.
  ASSERT_EQ(wkverexpWriteFile(std::stoll(meet), everything(std::stoll(meet)), dir + "rhein.dsv7"), 1);
  EXPECT_DSV7_STRICT_OK(dir + "rhein.dsv7");
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "rhein.dsv7", "Wettkampfdefinitionsliste", -1), 1);
  EXPECT_EQ(dsvGetValue(data, "veranstaltungsort", "land", 0), "SUI");
  EXPECT_EQ(currencyAndNation(import(dir + "rhein.dsv7", "Rheinpokal DSV")), "EUR|SUI");

  // The fixture's meet stores neither.
  EXPECT_EQ(currencyAndNation("1"), "-|-");
  doc = lenexRoundTrip("alt.lef");
  ASSERT_NE(doc, nullptr);
  m = dataFirstMeet(doc);
  EXPECT_EQ(dataGetAttribute(m, "nation"), "GER");
  EXPECT_EQ(dataGetAttribute(dataGetFacility(m), "nation"), "GER");
  EXPECT_EQ(dataGetAttribute(dataFirstFee(dataFindEventByNumber(m, 1)), "currency"), "EUR");
  dataFreeDocument(doc);
  DSV_DATA old = dsvRoundTrip("alt.dsv7");
  EXPECT_EQ(records(old, "veranstaltungsort", {"land"}), std::vector<std::string>{"GER"});
}

// What a file needs and the meet does not have fails the export with a message naming it, and no
// file is left under the target name (nor beside it).
TEST_F(WkverexpTest, AFileTheProgramWouldRefuseIsNotSaved) {
  struct Case {
    const char* change;
    const char* named;  // the record the message names
  };
  const Case cases[] = {
      {"UPDATE veranstaltung SET meldeschlussdatum = 0 WHERE id = 1", "Pflichtelement MELDESCHLUSS"},
      {"UPDATE person SET email = ''", "Pflichtelement AUSRICHTER"},  // no address gives one
  };
  for (const Case& c : cases) {
    wk({"DELETE FROM veranstaltung", "DELETE FROM person", "DELETE FROM abschnitt", "DELETE FROM anlage",
        "DELETE FROM wettkampf", "DELETE FROM standardwertung", "DELETE FROM pflichtzeit"});
    for (const std::string& statement : exportFixture()) wk({statement});
    wk({c.change});
    for (const char* name : {"fehlt.dsv7", "fehlt.dsv6"}) {
      messages.clear();
      EXPECT_EQ(wkverexpWriteFile(1, kAll, dir + name), 0) << name;
      ASSERT_EQ(messages.size(), 1u) << name;
      EXPECT_EQ(messages[0].rfind("2|Die geschriebene Datei wird vom Programm nicht fehlerfrei gelesen (", 0), 0u)
          << messages[0];
      EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find("Die Datei wurde nicht gespeichert."), std::string::npos) << messages[0];
      EXPECT_FALSE(rt::fsExists(dir + name)) << name;
    }
  }
  EXPECT_EQ(rt::fsList(dir).size(), 0u);
  // An existing file of that name stays as it was.
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "alt.dsv7", "alt"));
  EXPECT_EQ(wkverexpWriteFile(1, kAll, dir + "alt.dsv7"), 0);
  std::string text;
  ASSERT_TRUE(rt::fsReadFile(dir + "alt.dsv7", text));
  EXPECT_EQ(text, "alt");
}

// The read-back compares what came back with what went out.
TEST_F(WkverexpTest, ReadBackNamesWhatIsMissing) {
  XM_MEETDEF written;
  written.Sessions.resize(1);
  written.Sessions[0].iNr = 1;
  const std::string path = dir + "kurz.dsv7";
  ASSERT_EQ(wkverexpWriteFile(1, {{1}, {10}, {100}}, path), 1);
  EXPECT_EQ(wkverexpReadBack(path, written), "");  // more than asked is no loss
  written.Sessions.resize(3);
  for (int i = 0; i < 3; ++i) written.Sessions[i].iNr = i + 1;
  written.Events.resize(2);
  for (XM_EVENT& w : written.Events) w.iAbschnitt = 1;
  EXPECT_EQ(wkverexpReadBack(path, written),
            "Die geschriebene Datei gibt nicht die ganze Definition wieder: 1 Abschnitt statt 3, 1 Wettkampf statt 2, "
            "3 Pflichtzeiten statt 0.");
}

namespace {

TEST_F(WkverexpTest, YouthClassAgeGroupHasOpenAgesAndNoLevelWords) {
  wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name)"
      " VALUES (105, 10, 3, 2, 4, 2, 'D- bis B-Jugend')"});
  LENEX_DOCUMENT* doc = lenexRoundTrip("jugend.lef", {{1}, {10}, {105}});
  ASSERT_NE(doc, nullptr);
  const LENEX_ELEMENT* group = dataFirstAgeGroup(dataFindEventByNumber(dataFirstMeet(doc), 1));
  EXPECT_EQ(attributes(group, {"agegroupid", "agemin", "agemax", "levelmin", "levelmax", "calculate"}),
            "105|-1|-1|||SINGLE");
  dataFreeDocument(doc);
  DSV_DATA d = dsvRoundTrip("jugend.dsv7", {{1}, {10}, {105}});
  EXPECT_EQ(records(d, "wertung", {"werttyp", "min", "max"}), (std::vector<std::string>{"AK|D|B"}));
}

}  // namespace
