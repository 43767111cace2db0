// Entries model: the DSV and LENEX writers read back by their readers give the entries again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../common/dsv7_check.h"
#include "app/log.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/entries_check.h"
#include "exchange/model/entries_dsv.h"
#include "exchange/model/entries_lenex.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "../common/dsv7_check.h"

namespace {

// A club with individual entries (one without time), a relay swimmer without entries of her own,
// two relays with line-ups, an official with two sessions and a coach.
XM_ENTRIES sample() {
  XM_ENTRIES e;
  e.Meet = {true, "Förde-Pokal", "Kiel", XM_COURSE_SHORT, 2, 20240520, 180000};
  e.Sessions = {XM_SESSION{1, 20240601, 0, 0, 0, 0, 90000, 0, false, -1, {}},
                XM_SESSION{2, 20240602, 0, 0, 0, 0, 100000, 0, false, -1, {}}};
  e.Events = {
      XM_EVENT{10, 1, 1, 0, CONV_ROUND_TIMED_FINAL, CONV_GENDER_FEMALE, 1, 100, CONV_STROKE_FREISTIL, 0, 0, 0},
      XM_EVENT{11, 2, 1, 0, CONV_ROUND_HEATS, CONV_GENDER_MALE, 1, 50, CONV_STROKE_BRUST, 0, 0, 0},
      XM_EVENT{12, 3, 2, 0, CONV_ROUND_TIMED_FINAL, CONV_GENDER_FEMALE, 4, 50, CONV_STROKE_LAGEN, 0, 0, 0},
  };
  XM_CLUB& c = e.Clubs.emplace_back();
  c.zName = "SV Nord";
  c.zNation = "GER";
  c.iKennzahl = 4711;
  c.iLsv = 12;
  c.Address = {"Meier", "Anna", "Hafen 1", "24103", "Kiel", "", "0431 1", "0431 2", "anna@example.org"};
  c.bContactPerson = true;
  XM_ATHLETE anna{1, true, "Berg", "Anna", CONV_GENDER_FEMALE, 20100315, "123456", "GER", "", "", {}, {}};
  anna.Starts = {{1, 10, 6530, CONV_STATUS_OK, {}}};
  XM_ATHLETE ben{2, true, "O'Brien", "Ben", CONV_GENDER_MALE, 20091224, "", "", "", "", {}, {}};
  ben.Starts = {{2, 11, 0, CONV_STATUS_OK, {}}};
  XM_ATHLETE dora{3, true, "Wolf", "Dora", CONV_GENDER_FEMALE, 20110101, "98765", "", "", "", {}, {}};
  c.Athletes = {anna, ben, dora};
  c.Relays = {
      XM_RELAY{5, 1, "SVN 1", CONV_GENDER_FEMALE, {XM_AGE_BIRTH, 0, 0},
               {{3, 12, 30000, CONV_STATUS_OK, {{1, 1}, {3, 2}}}}},
      XM_RELAY{6, 2, "SVN 2", CONV_GENDER_FEMALE, {XM_AGE_BIRTH, 20100000, 20120000},
               {{3, 12, 0, CONV_STATUS_OK, {{3, 1}}}}},
  };
  XM_OFFICIAL rita;
  rita.iId = 7;
  rita.zName = "Richter";
  rita.zVorname = "Rita";
  rita.iGruppe = 1;
  rita.eGender = CONV_GENDER_FEMALE;
  rita.zLizenz = "K-77";
  rita.Sessions = {{1, "ZR"}, {2, ""}};
  c.Officials = {rita};
  c.Coaches = {{5, "Trainer", "Tom"}};
  return e;
}

// Where a start stood in the file is known only to what was read.
void forgetLines(XM_ENTRIES& e) {
  for (XM_CLUB& c : e.Clubs) {
    for (XM_ATHLETE& a : c.Athletes)
      for (XM_START& s : a.Starts) s.iZeile = 0;
    for (XM_RELAY& r : c.Relays)
      for (XM_START& s : r.Starts) s.iZeile = 0;
  }
}

TEST(EntriesModel, DsvSevenGivesTheEntriesBack) {
  XM_ENTRIES e = sample();
  DSV_DATA data;
  xmWriteEntriesDsv(e, data);
  const std::string path = rt::sysDataDir() + "meldung.dsv7";
  ASSERT_EQ(dsvWriteFile(data, path, "Vereinsmeldeliste", 7), 1);
  EXPECT_DSV7_STRICT_OK(path);
  // The writer's own check takes the file whole and counts what the reader gives back.
  EXPECT_EQ(xmCheckEntriesDsvFile(path, 7, e), "");
  XM_ENTRIES more = e;
  more.Clubs.front().Athletes.push_back(more.Clubs.front().Athletes.front());
  EXPECT_EQ(xmCheckEntriesDsvFile(path, 7, more), "Beim Lesen der Datei ergeben sich 3 von 4 Sportlern.");
  DSV_DATA read;
  ASSERT_EQ(dsvReadFile(read, path, "Vereinsmeldeliste", 7), 1);
  XM_ENTRIES back;
  xmReadEntriesDsv(read, back);
  forgetLines(back);
  // DSV has no entry deadline, no event ids, no relay gender, no official's gender or licence, and
  // birth years only.
  e.Meet.iMeldeschlussDatum = e.Meet.iMeldeschlussZeit = 0;
  for (XM_EVENT& w : e.Events) w.iId = 0;
  XM_CLUB& c = e.Clubs.front();
  for (XM_ATHLETE& a : c.Athletes) {
    a.iGeburt = a.iGeburt / 10000 * 10000;
    for (XM_START& s : a.Starts) s.iEventId = 0;
  }
  for (XM_RELAY& r : c.Relays) {
    r.eGender = CONV_GENDER_UNKNOWN;
    for (XM_START& s : r.Starts) s.iEventId = 0;
  }
  c.Officials.front().eGender = CONV_GENDER_UNKNOWN;
  c.Officials.front().zLizenz = "";
  ASSERT_EQ(back.Clubs.size(), 1u);
  EXPECT_EQ(back.Meet, e.Meet);
  EXPECT_EQ(back.Sessions, e.Sessions);
  EXPECT_EQ(back.Events, e.Events);
  EXPECT_EQ(back.Clubs.front().Athletes, c.Athletes);
  EXPECT_EQ(back.Clubs.front().Relays, c.Relays);
  EXPECT_EQ(back.Clubs.front().Officials, c.Officials);
  EXPECT_EQ(back.Clubs.front().Coaches, c.Coaches);
  EXPECT_TRUE(back.Clubs.front() == c);
}

TEST(EntriesModel, LenexGivesTheEntriesBack) {
  XM_ENTRIES e = sample();
  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  xmWriteEntriesLenex(e, document);
  const std::string path = rt::sysDataDir() + "meldung.lxf";
  ASSERT_EQ(lenexSaveFile(document, path), 1);
  dataFreeDocument(document);
  EXPECT_EQ(xmCheckEntriesLenexFile(path, e), "");
  LENEX_DOCUMENT* read = lenexReadFile(path);
  ASSERT_NE(read, nullptr);
  XM_ENTRIES back;
  EXPECT_EQ(xmReadEntriesLenex(read, back), 1);
  dataFreeDocument(read);
  forgetLines(back);
  // LENEX gives relays no number inside the file; officials have no sessions there, coaches no
  // place.
  XM_CLUB& c = e.Clubs.front();
  for (XM_RELAY& r : c.Relays) r.iId = 0;
  c.Officials.front().Sessions.clear();
  c.Coaches.clear();
  ASSERT_EQ(back.Clubs.size(), 1u);
  EXPECT_EQ(back.Meet, e.Meet);
  EXPECT_EQ(back.Sessions, e.Sessions);
  EXPECT_EQ(back.Events, e.Events);
  EXPECT_EQ(back.Clubs.front().Athletes, c.Athletes);
  EXPECT_EQ(back.Clubs.front().Relays, c.Relays);
  EXPECT_EQ(back.Clubs.front().Officials, c.Officials);
  EXPECT_TRUE(back.Clubs.front() == c);
}

// Times of an hour and more (open water, long relays) are written with their hours and read back
// whole, in both formats; the DSV file passes the strict reader.
TEST(EntriesModel, TimesOfAnHourAndMoreGoThroughBothFormats) {
  XM_ENTRIES e = sample();
  XM_CLUB& c = e.Clubs.front();
  c.Athletes[0].Starts[0].iZeit = 630000;           // 1:45:00,00
  c.Relays[0].Starts[0].iZeit = 8639999;            // 23:59:59,99
  const std::string dsvPath = rt::sysDataDir() + "stunden.dsv7";
  DSV_DATA data;
  xmWriteEntriesDsv(e, data);
  ASSERT_EQ(dsvWriteFile(data, dsvPath, "Vereinsmeldeliste", 7), 1);
  EXPECT_DSV7_STRICT_OK(dsvPath);
  std::string text;
  ASSERT_TRUE(rt::fsReadFile(dsvPath, text));
  EXPECT_NE(text.find("01:45:00,00"), std::string::npos);
  DSV_DATA read;
  ASSERT_EQ(dsvReadFile(read, dsvPath, "Vereinsmeldeliste", 7), 1);
  XM_ENTRIES fromDsv;
  xmReadEntriesDsv(read, fromDsv);
  ASSERT_EQ(fromDsv.Clubs.size(), 1u);
  EXPECT_EQ(fromDsv.Clubs[0].Athletes[0].Starts[0].iZeit, 630000);
  EXPECT_EQ(fromDsv.Clubs[0].Relays[0].Starts[0].iZeit, 8639999);

  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  xmWriteEntriesLenex(e, document);
  const std::string lxfPath = rt::sysDataDir() + "stunden.lxf";
  ASSERT_EQ(lenexSaveFile(document, lxfPath), 1);
  dataFreeDocument(document);
  LENEX_DOCUMENT* lenex = lenexReadFile(lxfPath);
  ASSERT_NE(lenex, nullptr);
  XM_ENTRIES fromLenex;
  EXPECT_EQ(xmReadEntriesLenex(lenex, fromLenex), 1);
  dataFreeDocument(lenex);
  ASSERT_EQ(fromLenex.Clubs.size(), 1u);
  EXPECT_EQ(fromLenex.Clubs[0].Athletes[0].Starts[0].iZeit, 630000);
  EXPECT_EQ(fromLenex.Clubs[0].Relays[0].Starts[0].iZeit, 8639999);
}

// A line-up lost on the way into the file is found, and the message counts the relay swimmers as
// they are: every leg of every relay entry, those read against those written, in both formats.
TEST(EntriesModel, TheWrittenFileCheckCountsEveryRelaySwimmer) {
  struct Case {
    const char* what;
    std::function<void(XM_CLUB&)> change;  // of the entries the file is written from
    const char* message;                   // against the three swimmers of sample()
  };
  const Case cases[] = {
      {"first line-up lost", [](XM_CLUB& c) { c.Relays[0].Starts[0].Legs.clear(); },
       "Beim Lesen der Datei ergeben sich 1 von 3 Staffelschwimmern."},
      {"second line-up lost", [](XM_CLUB& c) { c.Relays[1].Starts[0].Legs.clear(); },
       "Beim Lesen der Datei ergeben sich 2 von 3 Staffelschwimmern."},
      {"one swimmer lost", [](XM_CLUB& c) { c.Relays[0].Starts[0].Legs.pop_back(); },
       "Beim Lesen der Datei ergeben sich 2 von 3 Staffelschwimmern."},
      {"one swimmer more", [](XM_CLUB& c) { c.Relays[1].Starts[0].Legs.push_back({1, 2}); },
       "Beim Lesen der Datei ergeben sich 4 von 3 Staffelschwimmern."},
      {"nothing changed", [](XM_CLUB&) {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XM_ENTRIES file = sample();
    c.change(file.Clubs.front());
    DSV_DATA data;
    xmWriteEntriesDsv(file, data);
    const std::string dsvPath = rt::sysDataDir() + "staffeln.dsv7";
    ASSERT_EQ(dsvWriteFile(data, dsvPath, "Vereinsmeldeliste", 7), 1);
    EXPECT_EQ(xmCheckEntriesDsvFile(dsvPath, 7, sample()), c.message);

    LENEX_DOCUMENT* document = dataCreateDocument("3.0");
    xmWriteEntriesLenex(file, document);
    const std::string lenexPath = rt::sysDataDir() + "staffeln.lxf";
    ASSERT_EQ(lenexSaveFile(document, lenexPath), 1);
    dataFreeDocument(document);
    EXPECT_EQ(xmCheckEntriesLenexFile(lenexPath, sample()), c.message);
  }
}

// What the reader decides for both entry imports: an entry finds the first EVENT of its id ("0" is
// an id, a blank one names no event); WDR and DNS in any case and with blanks mark it withdrawn; an
// official gets the sessions whose JUDGEs name his id, with the role as DSV word.
TEST(EntriesModel, LenexEntriesFindTheirEventsAndStatusesAndOfficialsTheirSessions) {
  const std::string path = rt::sysDataDir() + "status.lef";
  ASSERT_TRUE(rt::fsWriteFileAtomic(
      path,
      R"(<?xml version="1.0" encoding="UTF-8"?><LENEX version="3.0"><MEETS><MEET name="Pokal" city="Kiel" nation="GER">)"
      R"(<SESSIONS><SESSION number="1" date="2024-06-01"><EVENTS>)"
      R"(<EVENT eventid="0" number="1"><SWIMSTYLE distance="50" relaycount="1" stroke="FREE"/></EVENT>)"
      R"(<EVENT eventid="" number="2"><SWIMSTYLE distance="50" relaycount="1" stroke="BACK"/></EVENT>)"
      R"(<EVENT eventid="7" number="3"><SWIMSTYLE distance="50" relaycount="1" stroke="BREAST"/></EVENT>)"
      R"(<EVENT eventid="7" number="4"><SWIMSTYLE distance="50" relaycount="1" stroke="FLY"/></EVENT>)"
      R"(</EVENTS><JUDGES><JUDGE officialid="4711005" role="STA"/><JUDGE officialid="9" role="FIN"/></JUDGES>)"
      R"(</SESSION><SESSION number="2" date="2024-06-02"><JUDGES><JUDGE officialid="4711005"/></JUDGES></SESSION>)"
      R"(</SESSIONS><CLUBS><CLUB name="SV Nord" code="4711" nation="GER"><ATHLETES>)"
      R"(<ATHLETE athleteid="1" lastname="Berg" firstname="Anna" gender="F" birthdate="2010-03-15"><ENTRIES>)"
      R"(<ENTRY eventid="0" entrytime="00:00:30.00"/><ENTRY eventid=""/><ENTRY eventid="7" status=" wdr "/>)"
      R"(<ENTRY eventid="7" status="DNS"/><ENTRY eventid="8"/></ENTRIES></ATHLETE></ATHLETES>)"
      R"(<OFFICIALS><OFFICIAL officialid="4711005" lastname="Richter" firstname="Rita"/></OFFICIALS>)"
      R"(</CLUB></CLUBS></MEET></MEETS></LENEX>)"));
  LENEX_DOCUMENT* document = lenexReadFile(path);
  ASSERT_NE(document, nullptr);
  XM_ENTRIES e;
  ASSERT_EQ(xmReadEntriesLenex(document, e), 1);
  dataFreeDocument(document);
  ASSERT_EQ(e.Clubs.size(), 1u);
  ASSERT_EQ(e.Clubs[0].Athletes.size(), 1u);
  struct Want {
    std::int64_t wknr;
    CONV_RESULT_STATUS status;
  };
  const Want want[] = {{1, CONV_STATUS_OK},
                       {0, CONV_STATUS_OK},
                       {3, CONV_STATUS_WITHDRAWN},
                       {3, CONV_STATUS_NOT_STARTED},
                       {0, CONV_STATUS_OK}};
  const std::vector<XM_START>& starts = e.Clubs[0].Athletes[0].Starts;
  ASSERT_EQ(starts.size(), 5u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(starts[i].iWkNr, want[i].wknr);
    EXPECT_EQ(starts[i].eStatus, want[i].status);
    EXPECT_EQ(starts[i].iZeile, static_cast<std::int64_t>(i + 1));
  }
  EXPECT_EQ(starts[0].iZeit, 3000);
  ASSERT_EQ(e.Clubs[0].Officials.size(), 1u);
  EXPECT_EQ(e.Clubs[0].Officials[0].iId, 5);
  EXPECT_EQ(e.Clubs[0].Officials[0].Sessions,
            (std::vector<XM_OFFICIAL::SESSION>{{1, "STA"}, {2, ""}}));
}

// A relay's ages become birth years of the age date's year (2024). "-1" and an empty text are open
// (0); an age out of 0-999 (15 digits overflowed the year) stays open with a warning naming the
// relay, its club and the attribute.
TEST(EntriesModel, LenexRelayAgesOutOfRangeStayOpenWithAWarning) {
  const struct {
    const char* agemin;
    const char* agemax;
    std::int64_t iMin, iMax;
    const char* warning;
  } cases[] = {
      {"13", "15", 20090000, 20110000, ""},
      {"-1", "-1", 0, 0, ""},
      {"", "", 0, 0, ""},
      {"12", "-1", 0, 20120000, ""},
      {"999999999999999", "15", 20090000, 0,
       "Ungültige Altersgrenze: RELAY Team (SV Nord) agemin: Die Grenze \"999999999999999\" ist kein Alter; sie "
       "bleibt offen.\n"},
      {"10", "-2", 0, 20140000,
       "Ungültige Altersgrenze: RELAY Team (SV Nord) agemax: Die Grenze \"-2\" ist kein Alter; sie bleibt offen.\n"},
  };
  const std::string path = rt::sysDataDir() + "ages.lef";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.agemin) + "/" + c.agemax);
    ASSERT_TRUE(rt::fsWriteFileAtomic(
        path, std::string(R"(<?xml version="1.0" encoding="UTF-8"?><LENEX version="3.0"><MEETS>)") +
                  R"(<MEET name="Pokal" city="Kiel" nation="GER"><SESSIONS><SESSION number="1" date="2024-06-01"/>)"
                  R"(</SESSIONS><CLUBS><CLUB name="SV Nord" nation="GER"><RELAYS><RELAY name="Team" gender="F" )" +
                  "agemin=\"" + c.agemin + "\" agemax=\"" + c.agemax +
                  R"(" agetotalmin="-1" agetotalmax="-1"/></RELAYS></CLUB></CLUBS></MEET></MEETS></LENEX>)"));
    LENEX_DOCUMENT* document = lenexReadFile(path);
    ASSERT_NE(document, nullptr);
    logCreate("agesTest");
    XM_ENTRIES e;
    ASSERT_EQ(xmReadEntriesLenex(document, e, "agesTest"), 1);
    dataFreeDocument(document);
    ASSERT_EQ(e.Clubs.size(), 1u);
    ASSERT_EQ(e.Clubs[0].Relays.size(), 1u);
    EXPECT_EQ(e.Clubs[0].Relays[0].Ages.iMin, c.iMin);
    EXPECT_EQ(e.Clubs[0].Relays[0].Ages.iMax, c.iMax);
    std::string warnings;
    for (const LOG_ENTRY& entry : logProtocol("agesTest")->entries) warnings += entry.title + ": " + entry.description + "\n";
    EXPECT_EQ(warnings, c.warning);
  }
}

// The one reading of a person's name in DSV lines, for the entry imports of both sides and the
// result import.
TEST(EntriesModel, PersonNamesSplitAtTheCommaOrBeforeVon) {
  const struct {
    const char* name;
    const char* surname;
    const char* firstName;
  } cases[] = {
      {"Berg, Hans", "Berg", "Hans"},          {"Meier , Anna ", "Meier", "Anna"},
      {"Berg, Hans, Dr.", "Berg", "Hans"},     {"Hans von Berg", "von Berg", "Hans"},
      {"Berg", "Berg", ""},                    {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string surname, firstName;
    xmSplitPersonName(c.name, surname, firstName);
    EXPECT_EQ(surname, c.surname);
    EXPECT_EQ(firstName, c.firstName);
  }
}

}  // namespace
