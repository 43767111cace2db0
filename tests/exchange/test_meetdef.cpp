// Meet definition model: DSV and LENEX writers read back by their readers give the model again;
// contact names of files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/meetdef_dsv.h"
#include "exchange/model/meetdef_lenex.h"
#include "rt/sys.h"
#include "../common/dsv7_check.h"

namespace {

XM_CONTACT contact(const std::string& name, const std::string& first, const std::string& land) {
  return {name, first, "Weg 2", "24103", "Kiel", land, "0431 1", "0431 2", name + "@example.org"};
}

// Everything both formats carry: two sessions, a relay and a Masters event, rankings of every
// kind a format keeps exactly, qualifying times.
XM_MEETDEF sample(bool masters) {
  XM_MEETDEF m;
  m.zName = "Förde-Pokal";
  m.zOrt = "Kiel";
  m.eCourse = XM_COURSE_SHORT;
  m.zWeb = "https://example.org/pokal";
  m.zVeranstalter = "SV Nord";
  m.zAusrichter = "SG Förde";
  m.iMeldeschlussDatum = 20240520;
  m.iMeldeschlussZeit = 180000;
  m.Venue = XM_POOL{"Hallenbad Nord", "Hafen 1", "24103", "Kiel", "GER", XM_COURSE_SHORT, 0, 0, ""};
  m.Address = contact("Meier", "Anna", "GER");
  m.Sessions = {XM_SESSION{1, 20240601, 80000, 0, 83000, 0, 90000, 0, false, -1, {}},
                XM_SESSION{2, 20240602, 0, 0, 0, 0, 100000, 0, false, -1, {}}};
  const std::int64_t category = masters ? 1 : 0;  // MASTERS, else the default
  m.Events = {
      XM_EVENT{0, 1, 1, 1, CONV_ROUND_TIMED_FINAL, CONV_GENDER_FEMALE, 1, 100, CONV_STROKE_FREISTIL, category,
               500, 0},
      XM_EVENT{0, 2, 1, 2, CONV_ROUND_HEATS, CONV_GENDER_MIXED, 4, 50, CONV_STROKE_LAGEN, category, 0, 0},
      XM_EVENT{0, 3, 2, 3, CONV_ROUND_FINAL, CONV_GENDER_MALE, 1, 50, CONV_STROKE_BRUST + 5, category, 350,
               0},
  };
  m.AgeGroups = {
      XM_AGEGROUP{
          100, 1, 1, CONV_ROUND_TIMED_FINAL, CONV_GENDER_FEMALE, {XM_AGE_MASTERS, 25, 30}, "AK 25-30"},
      XM_AGEGROUP{101, 2, 2, CONV_ROUND_HEATS, CONV_GENDER_MIXED, {XM_AGE_TOTAL, 100, 119}, "AK 100-119"},
      XM_AGEGROUP{102, 3, 3, CONV_ROUND_FINAL, CONV_GENDER_MALE, {XM_AGE_MASTERS, 20, 0}, "AK 20 und älter"},
  };
  m.Qualifying = {XM_QUALIFYING{1, CONV_ROUND_TIMED_FINAL, {XM_AGE_MASTERS, 25, 30}, 6530},
                  XM_QUALIFYING{3, CONV_ROUND_FINAL, {XM_AGE_MASTERS, 20, 0}, 4000}};
  return m;
}

void expectEqualParts(const XM_MEETDEF& back, const XM_MEETDEF& m) {
  EXPECT_EQ(back.zName, m.zName);
  EXPECT_EQ(back.Venue, m.Venue);
  EXPECT_EQ(back.Address, m.Address);
  EXPECT_EQ(back.Contact, m.Contact);
  EXPECT_EQ(back.Bank, m.Bank);
  EXPECT_EQ(back.Sessions, m.Sessions);
  EXPECT_EQ(back.Events, m.Events);
  EXPECT_EQ(back.AgeGroups, m.AgeGroups);
  EXPECT_EQ(back.Qualifying, m.Qualifying);
  EXPECT_EQ(back.zWaehrung, m.zWaehrung);
  EXPECT_EQ(back.zNation, m.zNation);
  EXPECT_TRUE(back == m);
}

TEST(MeetDefinitionModel, DsvSevenGivesTheModelBack) {
  XM_MEETDEF m = sample(false);
  m.iTiming = 2;
  m.zBesonderes = "Kein Nachmelden";
  m.Bank = XM_BANK{"", "Förde Bank", "DE02100100100006820101", "BANKDEFF"};
  m.Contact = contact("Berg", "Hans", "");
  m.iEinzelmeldegeld = 450;
  m.iStaffelmeldegeld = 900;
  m.Sessions[1].bRelativ = true;
  m.Sessions[1].iKarisitzung = 93000;
  // DSV gives birth years and youth classes as well.
  m.AgeGroups.push_back({103,
                         1,
                         4,
                         CONV_ROUND_TIMED_FINAL,
                         CONV_GENDER_FEMALE,
                         {XM_AGE_BIRTH, 20100000, 20120000},
                         "Jahrgang 2010-2012"});
  m.AgeGroups.push_back({104, 3, 5, CONV_ROUND_FINAL, CONV_GENDER_MALE, {XM_AGE_YOUTH, 4, 2}, "Jugend D-B"});
  m.Qualifying.push_back({1, CONV_ROUND_TIMED_FINAL, {XM_AGE_BIRTH, 20100000, 0}, 7000});
  // The Masters final qualifies from its heats, which the file names as its qualifying round (the
  // strict reader asks a final for one); positions in file order.
  m.Events.push_back(
      XM_EVENT{0, 3, 1, 4, CONV_ROUND_HEATS, CONV_GENDER_MALE, 1, 50, CONV_STROKE_BRUST + 5, 0, 350, 0});
  m.AgeGroups.push_back({107, 3, 6, CONV_ROUND_HEATS, CONV_GENDER_MALE, {XM_AGE_MASTERS, 20, 0}, "AK 20 und älter"});
  // Heats and final under one number, each with its own ranking and qualifying time (a DSV fee
  // names the number only, so both rounds carry it).
  m.Events.push_back(
      XM_EVENT{0, 4, 2, 5, CONV_ROUND_HEATS, CONV_GENDER_FEMALE, 1, 200, CONV_STROKE_RUECKEN, 0, 500, 0});
  m.Events.push_back(
      XM_EVENT{0, 4, 2, 6, CONV_ROUND_FINAL, CONV_GENDER_FEMALE, 1, 200, CONV_STROKE_RUECKEN, 0, 500, 0});
  m.AgeGroups.push_back({105, 4, 7, CONV_ROUND_HEATS, CONV_GENDER_FEMALE, {XM_AGE_BIRTH, 20080000, 20090000}, "Jahrgang 2008-2009"});
  m.AgeGroups.push_back({106, 4, 8, CONV_ROUND_FINAL, CONV_GENDER_FEMALE, {XM_AGE_BIRTH, 20080000, 0}, "Jahrgang 2008 und älter"});
  m.Qualifying.push_back({4, CONV_ROUND_HEATS, {XM_AGE_BIRTH, 20080000, 0}, 30000});
  m.Qualifying.push_back({4, CONV_ROUND_FINAL, {XM_AGE_BIRTH, 20080000, 0}, 28000});
  // The finals name their heats as the round they qualify from, and are read back so.
  for (XM_EVENT& w : m.Events)
    if (w.eRound == CONV_ROUND_FINAL) {
      w.iQualiNr = w.iNr;
      w.eQualiRound = CONV_ROUND_HEATS;
    }
  // Read back: the first and last day come from the sessions.
  m.iDatumVon = 20240601;
  m.iDatumBis = 20240602;

  DSV_DATA data;
  xmWriteMeetDsv(m, data);
  const std::string path = rt::sysDataDir() + "pokal.dsv7";
  ASSERT_EQ(dsvWriteFile(data, path, "Wettkampfdefinitionsliste", 7), 1);
  EXPECT_DSV7_STRICT_OK(path);
  DSV_DATA read;
  ASSERT_EQ(dsvReadFile(read, path, "Wettkampfdefinitionsliste", 7), 1);
  XM_MEETDEF back;
  xmReadMeetDsv(read, back);
  expectEqualParts(back, m);
}

// The sample as LENEX carries it exactly.
XM_MEETDEF lenexSample() {
  XM_MEETDEF m = sample(true);
  m.iMeldeschlussZeit = 180000;
  m.Sessions[0].iTiming = 2;
  m.Sessions[1].iTiming = 0;
  // LENEX knows the warm-up start, not when doors open.
  m.Sessions[0].iEinlass = 0;
  m.Sessions[0].iEinschwimmen = 81500;
  m.Sessions[0].iKarisitzung = 83000;
  m.Sessions[0].iMannsitzung = 84000;
  m.Sessions[0].iEnde = 120000;
  m.Sessions[0].Pool = XM_POOL{"", "", "", "", "", XM_COURSE_SHORT, 1, 8, "27"};
  m.Sessions[1].Pool = XM_POOL{"", "", "", "", "", XM_COURSE_SHORT, 0, 5, "26"};
  m.Address->zLand = "DE";  // a LENEX contact's country is the two-letter code
  for (XM_EVENT& e : m.Events) e.iId = 10 + e.iNr;
  // LENEX nests age groups in their event: positions count per event.
  for (XM_AGEGROUP& g : m.AgeGroups) g.iSortPos = 1;
  // The fees' currency and the meet's nation, which may differ from the venue's.
  m.zWaehrung = "CHF";
  m.zNation = "SUI";
  // Read back: ages count from the first session, the dates are the earliest and latest.
  m.iAltersstichtag = 20240601;
  m.iDatumVon = 20240601;
  m.iDatumBis = 20240602;
  return m;
}

// Written as LENEX and read back.
XM_MEETDEF lenexRoundTrip(const XM_MEETDEF& m) {
  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  xmWriteMeetLenex(m, document);
  const std::string path = rt::sysDataDir() + "pokal.lxf";
  EXPECT_EQ(lenexSaveFile(document, path), 1);
  dataFreeDocument(document);
  LENEX_DOCUMENT* read = lenexReadFile(path);
  XM_MEETDEF back;
  EXPECT_NE(read, nullptr);
  if (!read) return back;
  EXPECT_EQ(xmReadMeetLenex(read, back), 1);
  dataFreeDocument(read);
  return back;
}

TEST(MeetDefinitionModel, LenexGivesTheModelBack) {
  const XM_MEETDEF m = lenexSample();
  expectEqualParts(lenexRoundTrip(m), m);
}

// A meet read from DSV keeps its contact's nation ("GER"): LENEX writes the format's country code,
// DSV turns a LENEX country back into the nation; an unknown code is left out.
TEST(MeetDefinitionModel, ContactCountryAsEachFormatCodesIt) {
  XM_MEETDEF m = lenexSample();
  struct Case {
    const char* stored;
    const char* lenex;
    const char* nation;
  };
  for (const Case& c : {Case{"GER", "DE", "GER"}, Case{"DE", "DE", "GER"}, Case{"SUI", "CH", "SUI"},
                        Case{"at", "AT", "AUT"}, Case{"Deutschland", "", ""}, Case{"ZZZ", "", "ZZZ"}}) {
    SCOPED_TRACE(c.stored);
    m.Address->zLand = c.stored;
    EXPECT_EQ(xmLenexCountry(c.stored), c.lenex);
    EXPECT_EQ(xmNationCode(c.stored), c.nation);
    EXPECT_EQ(lenexRoundTrip(m).Address->zLand, c.lenex);
  }
}

// Heats and final under one number are two events: each keeps its own age group and qualifying
// time (they used to go to the first event of the number).
TEST(MeetDefinitionModel, LenexHeatsAndFinalOfOneNumberKeepTheirAgeGroupsAndTimes) {
  XM_MEETDEF m = lenexSample();
  m.Events.push_back(
      XM_EVENT{14, 4, 2, 4, CONV_ROUND_HEATS, CONV_GENDER_FEMALE, 1, 200, CONV_STROKE_RUECKEN, 1, 500, 0});
  m.Events.push_back(
      XM_EVENT{15, 4, 2, 5, CONV_ROUND_FINAL, CONV_GENDER_FEMALE, 1, 200, CONV_STROKE_RUECKEN, 1, 0, 0});
  m.AgeGroups.push_back(
      XM_AGEGROUP{105, 4, 1, CONV_ROUND_HEATS, CONV_GENDER_FEMALE, {XM_AGE_MASTERS, 30, 34}, "AK 30-34"});
  m.AgeGroups.push_back(
      XM_AGEGROUP{106, 4, 1, CONV_ROUND_FINAL, CONV_GENDER_FEMALE, {XM_AGE_MASTERS, 35, 39}, "AK 35-39"});
  m.Qualifying.push_back({4, CONV_ROUND_HEATS, {XM_AGE_MASTERS, 30, 34}, 30000});
  m.Qualifying.push_back({4, CONV_ROUND_FINAL, {XM_AGE_MASTERS, 35, 39}, 28000});
  // The final follows its heats (preveventid), read back as the round it qualifies from.
  m.Events.back().iQualiNr = 4;
  m.Events.back().eQualiRound = CONV_ROUND_HEATS;
  expectEqualParts(lenexRoundTrip(m), m);
}

// A swim-off is numbered as its final; where the final's heats have a number of their own (heats 4,
// final 104 linked by the host), the swim-off follows those heats; a second one says its run. Only
// its own final's round counts, and only one the file holds; a final or semi-final never follows a
// round by way of another event.
TEST(MeetDefinitionModel, LenexSwimOffFollowsTheRoundItsFinalNames) {
  struct Case {
    const char* what;
    std::int64_t finalQualiNr;  // 0: the final names no round
    CONV_ROUND finalQualiRound;
    std::int64_t heatsSession;  // 9: a session the file lacks, so the heats are not written
    std::int64_t semiSession;   // a semi-final 104 (id 18): 0 none, 9 in a session the file lacks
    std::int64_t semiQualiNr;   // the heats the semi-final names (0: none)
    bool otherFinal;            // heats 5 (id 20) and final 105 (id 21), which names them
    std::string expected;       // eventid|preveventid|round|run of each event numbered 104
  };
  const CONV_ROUND heats = CONV_ROUND_HEATS, semi = CONV_ROUND_SEMI;
  for (const Case& c :
       {Case{"heats of another number", 4, heats, 2, 0, 0, false, "15|14|FIN| 16|14|SOP| 17|14|SOP|2"},
        Case{"no named round", 0, heats, 2, 0, 0, false, "15||FIN| 16||SOP| 17||SOP|2"},
        Case{"the named heats not in the file", 4, heats, 9, 0, 0, false, "15||FIN| 16||SOP| 17||SOP|2"},
        Case{"another final names its heats", 0, heats, 2, 0, 0, true, "15||FIN| 16||SOP| 17||SOP|2"},
        Case{"a semi-final naming none, named by its final", 104, semi, 2, 2, 0, false,
             "15|18|FIN| 18||SEM| 16|18|SOS| 17|18|SOS|2"},
        Case{"the final's round before a semi-final's not in the file", 4, heats, 2, 9, 5, true,
             "15|14|FIN| 16|14|SOP| 17|14|SOP|2"}}) {
    SCOPED_TRACE(c.what);
    XM_MEETDEF m = lenexSample();
    const auto event = [&](std::int64_t id, std::int64_t nr, std::int64_t session, CONV_ROUND round) {
      m.Events.push_back(XM_EVENT{id, nr, session, id - 10, round, CONV_GENDER_FEMALE, 1, 200,
                                  CONV_STROKE_RUECKEN, 1, 0, 0});
    };
    event(14, 4, c.heatsSession, heats);
    event(15, 104, 2, CONV_ROUND_FINAL);
    m.Events.back().iQualiNr = c.finalQualiNr;
    m.Events.back().eQualiRound = c.finalQualiRound;
    if (c.semiSession != 0) {
      event(18, 104, c.semiSession, semi);
      m.Events.back().iQualiNr = c.semiQualiNr;
      m.Events.back().eQualiRound = heats;
    }
    if (c.otherFinal) {
      event(20, 5, 2, heats);
      event(21, 105, 2, CONV_ROUND_FINAL);
      m.Events.back().iQualiNr = 5;
      m.Events.back().eQualiRound = heats;
    }
    for (std::int64_t id : {16, 17}) event(id, 104, 2, CONV_ROUND_SWIM_OFF);
    LENEX_DOCUMENT* document = dataCreateDocument("3.0");
    xmWriteMeetLenex(m, document);
    std::string got;
    std::function<void(const LENEX_ELEMENT*)> walk = [&](const LENEX_ELEMENT* e) {
      for (; e; e = e->pNext) {
        if (dataGetName(e) == "EVENT" && dataGetAttribute(e, "number") == "104")
          got += (got.empty() ? "" : " ") + dataGetAttribute(e, "eventid") + "|" +
                 dataGetAttribute(e, "preveventid") + "|" + dataGetAttribute(e, "round") + "|" +
                 dataGetAttribute(e, "run");
        walk(e->pFirstChild);
      }
    };
    walk(dataGetRoot(document));
    dataFreeDocument(document);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(MeetDefinitionModel, ContactNamesOfFiles) {
  struct Case {
    const char* text;
    const char* name;
    const char* first;
  } cases[] = {
      {"Berg, Hans", "Berg", "Hans"},
      {"Hans Berg", "Berg", "Hans"},
      {"Anna Maria Berg", "Berg", "Anna Maria"},
      {"Anna von Berg", "von Berg", "Anna"},
      {"Schwimmverein", "Schwimmverein", ""},
      {" Hans  Berg ", "Berg", "Hans"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    XM_CONTACT contact;
    xmSetContactName(contact, c.text);
    EXPECT_EQ(contact.zName, c.name) << c.text;
    EXPECT_EQ(contact.zVorname, c.first) << c.text;
  }
}

// A Masters bound stored as large as a number gets (read from a file before the readers checked
// their range) goes out without overflowing into a negative age: the oldest age of its class is
// written as the largest number, and reading it back keeps the group open there with a warning.
TEST(MeetDefinitionModel, LenexMastersBoundBeyondAnyAgeDoesNotOverflow) {
  XM_MEETDEF m = lenexSample();
  for (XM_AGEGROUP& g : m.AgeGroups)
    if (g.Ages.eKind == XM_AGE_MASTERS) g.Ages.iMax = INT64_MAX;
  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  xmWriteMeetLenex(m, document);
  std::vector<std::string> agemax;
  std::function<void(const LENEX_ELEMENT*)> walk = [&](const LENEX_ELEMENT* e) {
    for (; e; e = e->pNext) {
      if (dataGetName(e) == "AGEGROUP") agemax.push_back(dataGetAttribute(e, "agemax"));
      walk(e->pFirstChild);
    }
  };
  walk(dataGetRoot(document));
  const std::string path = rt::sysDataDir() + "gross.lxf";
  ASSERT_EQ(lenexSaveFile(document, path), 1);
  dataFreeDocument(document);
  ASSERT_FALSE(agemax.empty());
  EXPECT_NE(std::find(agemax.begin(), agemax.end(), "9223372036854775807"), agemax.end());
  for (const std::string& a : agemax) EXPECT_NE(a.substr(0, 2), "-9") << a;
  LENEX_DOCUMENT* read = lenexReadFile(path);
  ASSERT_NE(read, nullptr);
  XM_MEETDEF back;
  EXPECT_EQ(xmReadMeetLenex(read, back), 1);
  dataFreeDocument(read);
  ASSERT_EQ(back.AgeGroups.size(), m.AgeGroups.size());
  for (const XM_AGEGROUP& g : back.AgeGroups) {
    if (g.Ages.eKind == XM_AGE_MASTERS) {
      EXPECT_EQ(g.Ages.iMax, 0);
    }
  }
}

}  // namespace

// An EVENT without gender and without AGEGROUP is open to everyone: both the club and the host
// import read it as mixed with one open ranking, so entries can be made and checked against it.
TEST(MeetDefinitionModel, LenexEventWithoutGenderAndAgeGroupIsOpenToAll) {
  const std::string path = rt::sysDataDir() + "offen.lef";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><MEETS><MEET name=\"Offen\" "
      "city=\"Kiel\" nation=\"GER\" course=\"SCM\"><SESSIONS><SESSION number=\"1\" date=\"2024-06-01\"><EVENTS>"
      "<EVENT eventid=\"10\" number=\"1\"><SWIMSTYLE distance=\"100\" relaycount=\"4\" stroke=\"FREE\"/></EVENT>"
      "<EVENT eventid=\"11\" number=\"2\" gender=\"F\"><SWIMSTYLE distance=\"50\" relaycount=\"1\" stroke=\"FREE\"/>"
      "<AGEGROUPS><AGEGROUP agegroupid=\"1\" agemin=\"-1\" agemax=\"-1\"/></AGEGROUPS></EVENT>"
      "</EVENTS></SESSION></SESSIONS></MEET></MEETS></LENEX>\n",
      f);
  std::fclose(f);
  LENEX_DOCUMENT* read = lenexReadFile(path);
  ASSERT_NE(read, nullptr);
  XM_MEETDEF m;
  EXPECT_EQ(xmReadMeetLenex(read, m), 1);
  dataFreeDocument(read);
  ASSERT_EQ(m.Events.size(), 2u);
  EXPECT_EQ(m.Events[0].eGender, CONV_GENDER_MIXED);
  EXPECT_EQ(m.Events[1].eGender, CONV_GENDER_FEMALE);
  ASSERT_EQ(m.AgeGroups.size(), 2u) << "one open ranking for the event without AGEGROUP, none added to the other";
  EXPECT_EQ(m.AgeGroups[0].iWkNr, 1);
  EXPECT_EQ(m.AgeGroups[0].eGender, CONV_GENDER_MIXED);
  EXPECT_EQ(m.AgeGroups[0].Ages.iMin, 0);
  EXPECT_EQ(m.AgeGroups[0].Ages.iMax, 0);
  EXPECT_EQ(m.AgeGroups[1].iWkNr, 2);
}

// Birth-year groups go out as ages with an age date of type YEAR and come back as the same birth
// years; two qualifying times of one event with equal bounds both come back; a session that
// follows the one before gets no time of day; an event without gender goes out as mixed.
TEST(MeetDefinitionModel, LenexKeepsBirthYearsEveryTimeAndInventsNoDaytime) {
  XM_MEETDEF m = sample(false);
  m.AgeGroups = {
      XM_AGEGROUP{100, 1, 1, CONV_ROUND_TIMED_FINAL, CONV_GENDER_FEMALE, {XM_AGE_BIRTH, 20100000, 20120000},
                  "Jahrgang 2010-2012"},
      XM_AGEGROUP{101, 3, 1, CONV_ROUND_FINAL, CONV_GENDER_UNKNOWN, {XM_AGE_BIRTH, 0, 20080000}, "2008 und älter"},
  };
  m.Events[2].eGender = CONV_GENDER_UNKNOWN;
  m.Qualifying = {XM_QUALIFYING{1, CONV_ROUND_TIMED_FINAL, {XM_AGE_BIRTH, 20100000, 20120000}, 6530},
                  XM_QUALIFYING{1, CONV_ROUND_TIMED_FINAL, {XM_AGE_BIRTH, 20100000, 20120000}, 7000}};
  m.Sessions[1].bRelativ = true;
  m.Sessions[1].iBeginn = 3000;  // half an hour after session 1

  LENEX_DOCUMENT* document = dataCreateDocument("3.0");
  xmWriteMeetLenex(m, document);
  const LENEX_ELEMENT* meet = dataFirstMeet(document);
  EXPECT_EQ(dataGetAttribute(dataGetAgeDate(meet), "type"), "YEAR");
  EXPECT_EQ(dataGetAttribute(dataGetAgeDate(meet), "value"), "2024-12-31");
  const LENEX_ELEMENT* relative = dataFindSessionByNumber(meet, 2);
  for (const char* name : {"daytime", "warmupfrom", "officialmeeting", "endtime"})
    EXPECT_EQ(dataGetAttribute(relative, name), "") << name;
  EXPECT_EQ(dataGetAttribute(dataFindSessionByNumber(meet, 1), "warmupfrom"), "08:00");  // doors open
  EXPECT_EQ(dataGetAttribute(dataFindEventByNumber(meet, 3), "gender"), "X");
  const std::string path = rt::sysDataDir() + "jahrgang.lef";
  ASSERT_EQ(lenexSaveFile(document, path), 1);
  dataFreeDocument(document);
  LENEX_DOCUMENT* read = lenexReadFile(path);
  ASSERT_NE(read, nullptr);
  XM_MEETDEF back;
  EXPECT_EQ(xmReadMeetLenex(read, back), 1);
  dataFreeDocument(read);
  ASSERT_EQ(back.AgeGroups.size(), 3u);  // event 2 has none: it comes back open
  EXPECT_EQ(back.AgeGroups[0].Ages, (XM_AGES{XM_AGE_BIRTH, 20100000, 20120000}));
  EXPECT_EQ(back.AgeGroups[0].zName, "Jahrgang 2010-2012");
  EXPECT_EQ(back.AgeGroups[1].zName, "offen");
  EXPECT_EQ(back.AgeGroups[2].Ages, (XM_AGES{XM_AGE_BIRTH, 0, 20080000}));
  EXPECT_EQ(back.AgeGroups[2].eGender, CONV_GENDER_MIXED);
  EXPECT_EQ(back.Qualifying, m.Qualifying);
  ASSERT_EQ(back.Sessions.size(), 2u);
  EXPECT_EQ(back.Sessions[1].iBeginn, 0);
  EXPECT_EQ(back.Sessions[0].iEinschwimmen, 80000);
}

// The DSV writer leaves out the optional records that carry nothing, and writes events without
// gender as mixed and events without ranking with an open one.
TEST(MeetDefinitionModel, DsvLeavesOutEmptyOptionalRecords) {
  XM_MEETDEF m = sample(false);
  m.Bank = XM_BANK{};
  m.zBesonderes.clear();
  m.Events[2].eGender = CONV_GENDER_UNKNOWN;
  m.AgeGroups.pop_back();  // event 3 without ranking
  DSV_DATA data;
  xmWriteMeetDsv(m, data);
  EXPECT_EQ(dsvCountRecords(data, "bankverbindung"), 0);
  EXPECT_EQ(dsvCountRecords(data, "besonderes"), 0);
  EXPECT_EQ(dsvGetValue(data, "wettkampf", "geschlecht", 2), "X");
  ASSERT_EQ(dsvCountRecords(data, "wertung"), 3);
  EXPECT_EQ(dsvGetValue(data, "wertung", "wknr", 2), "3");
  EXPECT_EQ(dsvGetValue(data, "wertung", "werttyp", 2) + dsvGetValue(data, "wertung", "min", 2) +
                dsvGetValue(data, "wertung", "max", 2) + dsvGetValue(data, "wertung", "name", 2),
            "JG00offen");
  EXPECT_EQ(dsvGetValue(data, "wertung", "wertid", 2), "102");
}

// Numbers a file writes with leading zeros are the numbers they are, for the club's and the host's
// import alike: a class "05" is class 5 (not an open class), and an event "05" finds the fee written
// for event "5" and the other way round. Texts that are no numbers keep their own readings.
TEST(MeetDefinitionModel, DsvNumbersWithLeadingZerosAreTheirNumbers) {
  struct Ages {
    const char* werttyp;
    const char* min;
    const char* max;
    XM_AGES read;
  };
  const Ages ages[] = {
      {"AK", "05", "05", {XM_AGE_MASTERS, 5, 5}},     {"AK", "025", "029", {XM_AGE_MASTERS, 25, 29}},
      {"AK", "25", "29", {XM_AGE_MASTERS, 25, 29}},   {"AK", "00", "04", {XM_AGE_MASTERS, 0, 4}},
      {"AK", "2x", "29", {XM_AGE_BIRTH, 0, 0}},       {"AK", "B", "A", {XM_AGE_YOUTH, 2, 1}},
      {"AK", "080+", "099+", {XM_AGE_TOTAL, 80, 99}}, {"JG", "02010", "2012", {XM_AGE_BIRTH, 20100000, 20120000}},
      {"AK", "090", "094", {XM_AGE_MASTERS, 90, 94}},
  };
  for (const Ages& a : ages) {
    SCOPED_TRACE(std::string(a.werttyp) + " " + a.min + " " + a.max);
    DSV_DATA data;
    xmWriteMeetDsv(sample(false), data);
    for (const char* element : {"wertung", "pflichtzeit"}) {
      dsvSetValue(data, element, 0, "werttyp", a.werttyp);
      dsvSetValue(data, element, 0, "min", a.min);
      dsvSetValue(data, element, 0, "max", a.max);
    }
    XM_MEETDEF back;
    xmReadMeetDsv(data, back);
    ASSERT_FALSE(back.AgeGroups.empty());
    ASSERT_FALSE(back.Qualifying.empty());
    EXPECT_EQ(back.AgeGroups[0].Ages, a.read);
    EXPECT_EQ(back.Qualifying[0].Ages, a.read);
  }

  struct Fee {
    const char* eventNumber;  // of event 1
    const char* feeNumber;    // of the fee written for event 1
    std::int64_t fee;         // of event 1, as read
  };
  const Fee fees[] = {{"1", "1", 500},   {"01", "1", 500}, {"1", "01", 500},
                      {"001", "0001", 500}, {"10", "1", 0}, {"1", "1a", 0}, {"9", "09", 500}};
  for (const Fee& f : fees) {
    SCOPED_TRACE(std::string(f.eventNumber) + " " + f.feeNumber);
    DSV_DATA data;
    xmWriteMeetDsv(sample(false), data);
    ASSERT_EQ(dsvGetValue(data, "wettkampf", "wknr", 0), "1");
    dsvSetValue(data, "wettkampf", 0, "wknr", f.eventNumber);
    bool found = false;
    for (int i = 0; i < dsvCountRecords(data, "meldegeld"); ++i)
      if (dsvGetValue(data, "meldegeld", "typ", i) == "Wkmeldegeld" && dsvGetValue(data, "meldegeld", "wknr", i) == "1") {
        dsvSetValue(data, "meldegeld", i, "wknr", f.feeNumber);
        found = true;
      }
    ASSERT_TRUE(found);
    XM_MEETDEF back;
    xmReadMeetDsv(data, back);
    ASSERT_FALSE(back.Events.empty());
    EXPECT_EQ(back.Events[0].iMeldegeld, f.fee);
    EXPECT_EQ(back.Events[2].iMeldegeld, 350);  // event 3 keeps its own
  }
}

// A qualifying time of "00:00:00,00" stands for none: the shared reader leaves it out, so neither
// the club's nor the host's import sets a time that no swimmer could beat. Any other time is kept.
TEST(MeetDefinitionModel, DsvQualifyingTimeOfZeroIsNone) {
  struct Case {
    const char* zeit;
    std::vector<std::int64_t> times;  // of events 1 and 3, as read
  };
  const Case cases[] = {
      {"00:00:00,00", {4000}},
      {"00:00:00,01", {1, 4000}},
      {"00:01:05,30", {6530, 4000}},
  };
  for (const Case& c : cases) {
    DSV_DATA data;
    xmWriteMeetDsv(sample(false), data);
    ASSERT_EQ(dsvGetValue(data, "pflichtzeit", "wknr", 0), "1");
    dsvSetValue(data, "pflichtzeit", 0, "zeit", c.zeit);
    XM_MEETDEF back;
    xmReadMeetDsv(data, back);
    std::vector<std::int64_t> times;
    for (const XM_QUALIFYING& p : back.Qualifying) times.push_back(p.iZeit);
    EXPECT_EQ(times, c.times) << c.zeit;
    // The rest of the definition is read all the same.
    EXPECT_EQ(back.Events.size(), 3u) << c.zeit;
  }
}

// A LENEX meet lasts from its earliest to its latest session, in whatever order the sessions come.
TEST(MeetDefinitionModel, LenexMeetDatesAreTheEarliestAndTheLatestSession) {
  struct Case {
    std::vector<const char*> dates;
    std::int64_t von, bis;
  };
  const Case cases[] = {
      {{"2024-06-01"}, 20240601, 20240601},
      {{"2024-06-01", "2024-06-01"}, 20240601, 20240601},
      {{"2024-06-01", "2024-06-02"}, 20240601, 20240602},
      {{"2024-06-02", "2024-06-01"}, 20240601, 20240602},
      {{"2024-06-02", "2024-06-01", "2024-06-03"}, 20240601, 20240603},
  };
  for (const Case& c : cases) {
    std::string sessions;
    int number = 1;
    for (const char* date : c.dates)
      sessions += "<SESSION number=\"" + std::to_string(number++) + "\" date=\"" + date + "\"><EVENTS/></SESSION>";
    const std::string path = rt::sysDataDir() + "tage.lef";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><MEETS><MEET name=\"Tage\" "
                "city=\"Kiel\" nation=\"GER\" course=\"SCM\"><SESSIONS>" +
                sessions + "</SESSIONS></MEET></MEETS></LENEX>\n")
                   .c_str(),
               f);
    std::fclose(f);
    LENEX_DOCUMENT* read = lenexReadFile(path);
    ASSERT_NE(read, nullptr);
    XM_MEETDEF m;
    EXPECT_EQ(xmReadMeetLenex(read, m), 1);
    dataFreeDocument(read);
    EXPECT_EQ(m.iDatumVon, c.von) << testing::PrintToString(c.dates);
    EXPECT_EQ(m.iDatumBis, c.bis) << testing::PrintToString(c.dates);
  }
}
