// Whether an entry file fits the meet it is imported into: the meets compared field by field and
// the file's event against the meet's event of its number.
#include <gtest/gtest.h>

#include "exchange/model/entries_fit.h"

namespace {

TEST(EntriesFit, MeetsDifferOnlyInFieldsBothSidesKnow) {
  const XM_MEETKEY pokal{"Pokal der Stadt", "Potsdam", 20240615, 50};
  const struct {
    XM_MEETKEY file;
    std::vector<std::string> differences;
  } cases[] = {
      {{"  POKAL der  stadt ", "potsdam", 20240615, 50}, {}},
      {{"Herbstmeeting", "Hamburg", 20240603, 25}, {"Name", "Ort", "Datum", "Bahnlänge"}},
      {{"Pokal der Stadt", "Potsdam", 20240615, 25}, {"Bahnlänge"}},
      {{"Pokal der Stadt", "", 0, 0}, {}},  // what the file leaves out does not count
      {{"", "Kiel", 20240615, 0}, {"Ort"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.zName + "|" + c.file.zOrt);
    EXPECT_EQ(xmMeetDifferences(c.file, pokal), c.differences);
    EXPECT_EQ(xmMeetDifferences(pokal, c.file), c.differences);
  }
  EXPECT_TRUE(xmMeetDifferences({"Herbstmeeting", "Hamburg", 20240603, 25}, {}).empty());
  EXPECT_EQ(xmMeetText(pokal), "\"Pokal der Stadt\" (Potsdam, 15.06.2024, 50-Meter-Bahn)");
  EXPECT_EQ(xmMeetText({"Pokal", "", 0, 0}), "\"Pokal\"");
  EXPECT_EQ(
      xmOtherMeetText("", false, {"Pokal", "Potsdam", 20240615, 25}, pokal),
      "Die Meldedatei ist für die Veranstaltung \"Pokal\" (Potsdam, 15.06.2024, 25-Meter-Bahn) bestimmt, "
      "gewählt ist die Veranstaltung \"Pokal der Stadt\" (Potsdam, 15.06.2024, 50-Meter-Bahn) (abweichend: "
      "Name, Bahnlänge).");
  EXPECT_EQ(xmOtherMeetText("a.dsv7, b.dsv7", true, {"Herbst", "", 0, 0}, {"Pokal", "", 0, 0}),
            "Die Meldedateien a.dsv7, b.dsv7 sind für die Veranstaltung \"Herbst\" bestimmt, gewählt ist die "
            "Veranstaltung \"Pokal\" (abweichend: Name).");
  EXPECT_TRUE(xmMeetSame({"Pokal ", "KIEL", 1, 25}, {"pokal", "Kiel", 1, 25}));
  EXPECT_FALSE(xmMeetSame({"Pokal", "Kiel", 1, 25}, {"Pokal", "Kiel", 1, 50}));
}

TEST(EntriesFit, AnEventOfAnotherRaceIsNamed) {
  // The meet's event 5: 200m Rücken männlich on the long course.
  const XM_RACE meet{1, 200, 2, CONV_GENDER_MALE, 50};
  const struct {
    XM_RACE file;
    std::string message;
  } cases[] = {
      {{1, 200, 2, CONV_GENDER_MALE, 50}, ""},
      {{1, 0, -1, CONV_GENDER_UNKNOWN, 0}, ""},  // the file leaves everything open
      {{0, 200, 2, CONV_GENDER_MALE, 50}, ""},   // no count of swimmers is one
      {{1, 200, 4, CONV_GENDER_FEMALE, 50},
       "Wettkampf 5 ist 200m Rücken männlich, die Meldedatei meldet 200m Lagen weiblich"},
      {{1, 100, 2, CONV_GENDER_MALE, 50},
       "Wettkampf 5 ist 200m Rücken männlich, die Meldedatei meldet 100m Rücken männlich"},
      {{1, 0, 2, CONV_GENDER_FEMALE, 0},
       "Wettkampf 5 ist 200m Rücken männlich, die Meldedatei meldet 200m Rücken weiblich"},
      {{4, 50, 2, CONV_GENDER_MALE, 50},
       "Wettkampf 5 ist 200m Rücken männlich, die Meldedatei meldet 4 x 50m Rücken männlich"},
      {{1, 200, 2, CONV_GENDER_MALE, 25},
       "Wettkampf 5 ist 200m Rücken männlich (50-Meter-Bahn), die Meldedatei meldet 200m Rücken männlich "
       "(25-Meter-Bahn)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(xmRaceMismatch(5, meet, c.file), c.message);
  }
  // All and mixed are one.
  EXPECT_EQ(xmRaceMismatch(7, {1, 100, 0, CONV_GENDER_MIXED, 25}, {1, 100, 0, CONV_GENDER_ALL, 25}), "");
  EXPECT_EQ(xmRaceText({4, 100, 4, CONV_GENDER_ALL, 0}), "4 x 100m Lagen mixed");
}

// Relay statements as clubs write them, against the rankings of the event (2024): by the statement
// where the entry names no swimmer, by the swimmers' years where it names them. An open bound of
// the statement is judged against what the meet's swimmers could have: the rankings of all its
// events, the event's own and the others given (individual events too).
TEST(EntriesFit, RelayStatementsAgainstRankings) {
  const XM_AGECLASS open{0, 19310000, 20170000};   // "JG 1931–2017", the meet program's open ranking
  const XM_AGECLASS youth{0, 20100000, 20170000};  // "JG 2010–2017"
  const XM_AGECLASS older{0, 19310000, 20090000};  // "JG 1931–2009"
  struct Case {
    const char* what;
    XM_AGECLASS team;
    std::vector<XM_AGECLASS> event;
    std::vector<XM_AGECLASS> others;  // rankings of the meet's other events
    std::vector<std::int64_t> swimmers;
    int fit;
  };
  const Case cases[] = {
      {"JG;2004;0 x JG 1931–2017", {0, 20040000, 0}, {open}, {}, {}, XM_RELAY_TAKEN},
      {"JG;2004;0 x JG 1931–2017 beside youth events", {0, 20040000, 0}, {open}, {youth}, {}, XM_RELAY_TAKEN},
      {"JG;2004;0 x JG 2010–2017: too old", {0, 20040000, 0}, {youth}, {open}, {}, XM_RELAY_REFUSED},
      {"JG;2004;2004 x JG 1931–2017", {0, 20040000, 20040000}, {open}, {}, {}, XM_RELAY_TAKEN},
      {"JG;0;0 x JG 1931–2017", {0, 0, 0}, {open}, {}, {}, XM_RELAY_TAKEN},
      // An event ranked only as a youth band in a meet where older swimmers swim: a team without
      // statement could be older.
      {"JG;0;0 x JG 2010–2017 in an open meet", {0, 0, 0}, {youth}, {open}, {}, XM_RELAY_REFUSED},
      {"JG;0;0 x JG 2010–2017 in a youth meet", {0, 0, 0}, {youth}, {youth}, {}, XM_RELAY_TAKEN},
      {"JG;2012;0 x JG 2010–2017 in an open meet", {0, 20120000, 0}, {youth}, {open}, {}, XM_RELAY_TAKEN},
      {"JG;2012;0 x JG 2010–2015 in an open meet", {0, 20120000, 0}, {{0, 20100000, 20150000}}, {open}, {},
       XM_RELAY_REFUSED},
      {"JG;0;2012 x JG 1931–2017", {0, 0, 20120000}, {open}, {}, {}, XM_RELAY_TAKEN},
      {"JG;0;2012 x JG 1950–2017 in an open meet", {0, 0, 20120000}, {{0, 19500000, 20170000}}, {open}, {},
       XM_RELAY_REFUSED},
      // A ranking bound left open names no year: the open class stored as "offen" widens nothing.
      {"JG;2004;0 x JG 1931–2017 beside an open ranking", {0, 20040000, 0}, {open}, {{0, 0, 0}}, {},
       XM_RELAY_TAKEN},
      {"JG;0;2012 x JG 1931–2017 beside JG offen–2017", {0, 0, 20120000}, {open}, {{0, 0, 20170000}}, {},
       XM_RELAY_TAKEN},
      {"JG;0;0 x JG 2010–2017 beside open rankings only", {0, 0, 0}, {youth}, {{0, 0, 0}, {1, 0, 0}}, {},
       XM_RELAY_TAKEN},

      // Ages of other kinds widen the meet: "Alter 5–offen" admits the born 2019.
      {"JG;2012;0 x JG 2010–2017 beside Alter 5–offen", {0, 20120000, 0}, {youth}, {{1, 5, 0}}, {},
       XM_RELAY_REFUSED},
      {"JG;2012;0 x JG 2010–2017 beside Alter 7–93", {0, 20120000, 0}, {youth}, {{1, 7, 93}}, {}, XM_RELAY_TAKEN},
      // Beside a younger ranking the open ranking's 2009 restricts what the meet's swimmers could have.
      {"JG;2004;0 x JG 1931–2009 beside JG 2010–2017", {0, 20040000, 0}, {older, youth}, {}, {}, XM_RELAY_REFUSED},
      {"JG;2004;2008 x JG 1931–2009 beside JG 2010–2017", {0, 20040000, 20080000}, {older, youth}, {}, {},
       XM_RELAY_TAKEN},
      // An open ranking bound takes an open team bound whatever the others.
      {"JG;2004;0 x JG 1931–offen", {0, 20040000, 0}, {{0, 19310000, 0}, youth}, {}, {}, XM_RELAY_TAKEN},
      // The swimmers named decide.
      {"JG;2004;0 x JG 2010–2017, swimmers 2010–2012", {0, 20040000, 0}, {youth}, {}, {2010, 2011, 2012, 2012},
       XM_RELAY_BY_SWIMMERS},
      {"JG;0;0 x JG 2010–2017 in an open meet, swimmers 2010–2012", {0, 0, 0}, {youth}, {open},
       {2010, 2011, 2012, 2012}, XM_RELAY_BY_SWIMMERS},
      {"JG;2004;0 x JG 1931–2017, swimmers 2004–2011", {0, 20040000, 0}, {open}, {}, {2004, 2007, 2009, 2011},
       XM_RELAY_TAKEN},
      {"JG;2010;2012 x JG 2010–2017, a swimmer of 2008", {0, 20100000, 20120000}, {youth}, {},
       {2008, 2011, 2012, 2012}, XM_RELAY_REFUSED},
      {"JG;2010;2012 x JG 2010–2017, a swimmer of 2018", {0, 20100000, 20120000}, {youth}, {},
       {2018, 2011, 2012, 2012}, XM_RELAY_REFUSED},
      // A swimmer without year: the statement decides.
      {"JG;2004;0 x JG 2010–2017, a swimmer without year", {0, 20040000, 0}, {youth}, {}, {2010, 0},
       XM_RELAY_REFUSED},
      // Ages against birth years, and total ages.
      {"Alter 13–14 x JG 2009–2012", {1, 13, 14}, {{0, 20090000, 20120000}}, {}, {}, XM_RELAY_TAKEN},
      {"100+ x 100–119", {4, 100, 0}, {{4, 100, 119}}, {}, {}, XM_RELAY_TAKEN},
      {"100+ x 120–159", {4, 100, 0}, {{4, 120, 159}}, {}, {}, XM_RELAY_REFUSED},
      {"4 swimmers of 116 years x 100–119", {4, 0, 0}, {{4, 100, 119}}, {}, {1995, 1995, 1995, 1995},
       XM_RELAY_BY_SWIMMERS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<XM_AGECLASS> meet = c.event;
    meet.insert(meet.end(), c.others.begin(), c.others.end());
    EXPECT_EQ(xmJudgeRelay(c.event, xmMeetAges(meet, 2024), c.team, c.swimmers, 2024, 4).iFit, c.fit);
  }
}

// The meet's ages gather the years the rankings of every kind that gives ages name, each in its own
// year; open bounds, total ages and unknown kinds name none.
TEST(EntriesFit, MeetAgesSpanEveryRanking) {
  struct Case {
    const char* what;
    std::vector<std::pair<XM_AGECLASS, std::int64_t>> rankings;  // with their event's year
    std::int64_t von, bis;
  };
  const Case cases[] = {
      {"none", {}, 0, 0},
      {"total ages only", {{{4, 100, 119}, 2024}}, 0, 0},
      {"birth years", {{{0, 20100000, 20170000}, 2024}, {{0, 19310000, 20090000}, 2024}}, 1931, 2017},
      {"ages in two years", {{{1, 10, 12}, 2024}, {{1, 10, 12}, 2025}}, 2012, 2015},
      {"youth class E (8 to 9)", {{{2, 5, 5}, 2024}}, 2015, 2016},
      {"Masters 25: the ages 25 to 29", {{{3, 25, 25}, 2024}}, 1995, 1999},
      {"an open side names nothing", {{{0, 19310000, 0}, 2024}, {{0, 20100000, 20170000}, 2024}}, 1931, 2017},
      {"open both", {{{0, 0, 0}, 2024}, {{1, 0, 0}, 2024}}, 0, 0},
      {"open young side only", {{{0, 19310000, 0}, 2024}}, 1931, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XM_MEETAGES ages;
    for (const auto& [r, year] : c.rankings) xmMeetAgesAdd(ages, r, year);
    EXPECT_EQ(ages.iVon, c.von);
    EXPECT_EQ(ages.iBis, c.bis);
  }
}

TEST(EntriesFit, RelayVerdictsNameStatementAndRankings) {
  const XM_AGECLASS youth{0, 20100000, 20170000};
  const XM_MEETAGES meet = xmMeetAges({youth, {1, 20, 29}}, 2024);
  EXPECT_EQ(xmJudgeRelay({youth}, meet, {0, 20040000, 0}, {}, 2024).zText,
            "keine passende Wertung gefunden (Staffel Jahrgang 2004–offen, Wertung Jahrgang 2010–2017)");
  EXPECT_EQ(xmJudgeRelay({youth, {1, 20, 29}}, meet, {0, 20100000, 20120000}, {2008, 2011}, 2024).zText,
            "keine passende Wertung gefunden (Staffel Jahrgang 2010–2012, Schwimmer Jahrgang 2008–2011, "
            "Wertungen Jahrgang 2010–2017, Alter 20–29)");
  EXPECT_EQ(xmJudgeRelay({youth}, meet, {0, 20040000, 0}, {2010, 2011}, 2024).zText,
            "Altersangabe der Staffel (Jahrgang 2004–offen) passt zu keiner Wertung, ihre gemeldeten Schwimmer "
            "passen zu Jahrgang 2010–2017");
  EXPECT_EQ(xmJudgeRelay({}, meet, {0, 20040000, 0}, {}, 2024).zText, "keine passende Wertung gefunden");
  EXPECT_EQ(xmJudgeRelay({youth}, meet, {0, 20120000, 0}, {}, 2024).zText, "");
  // Where the meet names no year, an open statement fits only an open ranking bound.
  EXPECT_EQ(xmJudgeRelay({youth}, XM_MEETAGES{}, {0, 20120000, 0}, {}, 2024).iFit, XM_RELAY_REFUSED);
  EXPECT_EQ(xmJudgeRelay({{0, 20100000, 0}}, XM_MEETAGES{}, {0, 20120000, 0}, {}, 2024).iFit, XM_RELAY_TAKEN);
  EXPECT_EQ(xmAgeClassText({0, 0, 0}), "offen");
  EXPECT_EQ(xmAgeClassText({4, 100, 0}), "Masters-Staffel 100+–offen");
}

}  // namespace
