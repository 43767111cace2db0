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

}  // namespace
