// Age-group kinds: list and form texts of the bounds, reading a form text back, and the class lists
// an event offers.
#include <gtest/gtest.h>

#include "app/misc.h"
#include "swim/wertung.h"

namespace {

TEST(Wertung, ListTexts) {
  struct Case {
    std::int64_t typ, first, second;
    std::array<std::string, 3> texts;
  };
  const Case cases[] = {
      {0, 20100000, 20120000, {"Jahrgang", "2010", "2012"}},
      {0, 20100512, 0, {"Jahrgang", "2010", "und jünger"}},  // an imported full date counts by its year
      {0, 0, 20080000, {"Jahrgang", "und älter", "2008"}},
      {1, 10, 12, {"Alter", "10", "12"}},
      {2, 4, 2, {"Altersklasse normal", "D-Jugend", "B-Jugend"}},
      {2, 6, 7, {"Altersklasse normal", "Junioren", ""}},
      {3, 20, 30, {"Altersklasse Masters", "20(-24)", "30(-34)"}},
      {4, 400, 0, {"Altersklasse Masters-Staffel", "400+", "und jünger"}},
      {0, 0, 0, {"offene Klasse", "< offen >", "< offen >"}},
      {3, 0, 0, {"offene Klasse", "< offen >", "< offen >"}},  // any kind with both bounds open
  };
  for (const Case& c : cases) EXPECT_EQ(wertungListTexts(c.typ, c.first, c.second), c.texts) << c.typ << " " << c.first;
}

TEST(Wertung, FormTextsReadBackToTheStoredBound) {
  struct Case {
    std::int64_t typ, bound;
    std::string text;
  };
  const Case cases[] = {{0, 20100000, "2010"}, {1, 35, "35"},         {2, 1, "A-Jugend"},
                        {2, 6, "Junioren"},    {3, 25, "25 (-29)"},   {4, 120, "120+"}};
  for (const Case& c : cases) {
    EXPECT_EQ(wertungBoundFormText(c.typ, c.bound), c.text) << c.typ;
    EXPECT_EQ(wertungBoundFromText(c.typ, c.text), c.bound) << c.typ;
  }
  EXPECT_EQ(wertungBoundFormText(3, 0), "");
  // Typed texts: blanks, no digits, a number without its class suffix, a word that is no class.
  EXPECT_EQ(wertungBoundFromText(0, " 2011"), 20110000);
  EXPECT_EQ(wertungBoundFromText(1, "zehn"), 0);
  EXPECT_EQ(wertungBoundFromText(3, "35"), 35);
  EXPECT_EQ(wertungBoundFromText(4, " 160 +"), 160);
  EXPECT_EQ(wertungBoundFromText(2, "Kinder"), 0);
  EXPECT_EQ(wertungBoundFromText(2, ""), 0);
  EXPECT_EQ(wertungBoundFromText(7, "12"), 0);

  // Typed bounds on the limits of their rules and beside them, for every kind that has a rule: a
  // refused text is named as it was typed, its class's mark included.
  struct Read {
    std::int64_t typ;
    const char* text;
    std::int64_t value;  // -1: refused
    const MiscNumberRule* rule;
  } reads[] = {
      {0, "1900", 19000000, &kMiscNumberYear}, {0, "2100", 21000000, &kMiscNumberYear},
      {0, "1899", -1, &kMiscNumberYear},       {0, "2101", -1, &kMiscNumberYear},
      {1, "150", 150, &kMiscNumberAge},        {1, "151", -1, &kMiscNumberAge},
      {3, "150 (-154)", 150, &kMiscNumberAge}, {3, "151 (-155)", -1, &kMiscNumberAge},
      {4, "9999+", 9999, &kMiscNumberTotalAge}, {4, "10000+", -1, &kMiscNumberTotalAge},
      {4, "151+", 151, &kMiscNumberTotalAge},
  };
  for (const Read& r : reads) {
    std::int64_t value = -7;
    std::string message = "unset";
    const bool ok = wertungBoundRead(r.typ, r.text, "Von", value, message);
    EXPECT_EQ(ok, r.value >= 0) << r.text;
    if (ok) {
      EXPECT_EQ(value, r.value) << r.text;
      EXPECT_EQ(message, "") << r.text;
    } else {
      EXPECT_EQ(message, miscNumberMessage(r.text, *r.rule, "Von")) << r.text;
    }
  }
  // Youth classes are chosen, not typed: any text reads as its class.
  std::int64_t youth = -7;
  std::string none;
  EXPECT_TRUE(wertungBoundRead(2, "B-Jugend", "Von", youth, none));
  EXPECT_EQ(youth, 2);
}

TEST(Wertung, ClassListsFollowCategoryAndSwimmers) {
  // Two swimmers are already a relay.
  const std::array<std::int64_t, 3> kinds[] = {{0, 1, WERTUNG_JUGEND},  {0, 4, WERTUNG_JUGEND},
                                               {1, 1, WERTUNG_MASTERS}, {1, 2, WERTUNG_MASTERS_STAFFEL},
                                               {1, 4, WERTUNG_MASTERS_STAFFEL}};
  for (const auto& [category, swimmers, kind] : kinds)
    EXPECT_EQ(wertungClassKind(category, swimmers), kind) << category << " " << swimmers;
  for (std::int64_t other : {2, 3, 4, 5, 6}) EXPECT_EQ(wertungClassKind(other, 1), -1) << other;

  EXPECT_EQ(wertungClassItems(WERTUNG_JUGEND, 1),
            (std::vector<std::string>{"A-Jugend", "B-Jugend", "C-Jugend", "D-Jugend", "E-Jugend", "Junioren"}));
  const std::vector<std::string> masters = wertungClassItems(WERTUNG_MASTERS, 1);
  ASSERT_EQ(masters.size(), 17u);
  EXPECT_EQ(masters.front(), "20 (-24)");
  EXPECT_EQ(masters.back(), "100 (-104)");
  // Relay classes by total age: for qualifying times 20 to 100 per swimmer in steps of 5, for
  // rankings 80 to 800 per swimmer in steps of 20.
  struct Case {
    bool ranking;
    std::int64_t swimmers;
    std::size_t count;
    const char *first, *second, *last;
  } cases[] = {{false, 4, 17, "80+", "100+", "400+"},
               {true, 4, 37, "320+", "400+", "3200+"},
               {true, 3, 37, "240+", "300+", "2400+"}};
  for (const Case& c : cases) {
    const std::vector<std::string> relay = wertungClassItems(WERTUNG_MASTERS_STAFFEL, c.swimmers, c.ranking);
    ASSERT_EQ(relay.size(), c.count) << c.ranking;
    EXPECT_EQ(relay[0], c.first);
    EXPECT_EQ(relay[1], c.second);
    EXPECT_EQ(relay.back(), c.last);
  }
  EXPECT_EQ(wertungClassItems(WERTUNG_MASTERS, 1, true), masters);
  EXPECT_TRUE(wertungClassItems(WERTUNG_ALTER, 1).empty());
}

}  // namespace
