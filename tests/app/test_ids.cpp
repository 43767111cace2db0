// Control-number blocks, fixed identifiers and the fixed resources made at start.
#include <set>

#include "app/ids.h"
#include "app/res.h"
#include "app/sys.h"
#include "app_test.h"
#include "rt/regex.h"

namespace {

using IdsTest = AppTest;

// The figures fix the layout as absolute numbers, so a control added to one module shows up here
// as a shift of the blocks behind it. The framework block, for instance, runs from 313 to 329, and
// update follows at 330. The last block starts at 1821 and ends at 1830, which makes ten controls
// for dbserver.
TEST_F(IdsTest, BlocksStartWhereTheCountsPutThem) {
  EXPECT_EQ(idsBlockStart("dbconfig"), 0);
  EXPECT_EQ(idsBlockCount("dbconfig"), 41);
  EXPECT_EQ(idsBlockStart("csvexp"), 54);  // 41 to 53 are not assigned
  EXPECT_EQ(idsBlockStart("log"), 93);
  EXPECT_EQ(idsBlockStart("prefs"), 159);
  EXPECT_EQ(idsBlockStart("start"), 269);
  EXPECT_EQ(idsBlockStart("framework"), 313);
  EXPECT_EQ(idsBlockStart("update"), 330);
  EXPECT_EQ(idsBlockStart("wkztplan"), 1768);
  EXPECT_EQ(idsBlockStart("wkergexp"), 1780);
  EXPECT_EQ(idsBlockStart("wkukdvl"), 1788);
  EXPECT_EQ(idsBlockStart("wkergliste"), 1794);
  EXPECT_EQ(idsBlockStart("wkzeitnahme"), 1800);
  EXPECT_EQ(idsBlockStart("wklive"), 1811);
  EXPECT_EQ(idsBlockStart("dbserver"), 1821);
  EXPECT_EQ(idsLastControl(), 1830);
  // A module without a block gives -1 as its start, not 0, because 0 is the real start of
  // dbconfig. The start must be checked before an offset is added to it.
  EXPECT_EQ(idsBlockStart("portalacc"), -1);
  EXPECT_EQ(idsBlockCount("portalacc"), 0);
}

// Walks the table in its own order and carries the end of one block forward as the expected start
// of the next, so a gap, an overlap or a swapped pair fails at the module concerned.
TEST_F(IdsTest, BlocksAreContiguousAndDisjoint) {
  std::set<int> used;
  int expectedNext = 0;
  int total = 0;
  for (const IdsBlock& b : idsBlocks()) {
    // The one permitted jump: dbconfig ends at 0 + 41 = 41, but the next block begins at 54.
    if (b.module == "csvexp") expectedNext = 54;
    EXPECT_EQ(b.start, expectedNext) << b.module;
    // insert() reports false when the number is already in the set, which is how a number claimed
    // twice is found.
    for (int i = 0; i < b.count; ++i) EXPECT_TRUE(used.insert(b.start + i).second);
    expectedNext = b.start + b.count;
    total += b.count;
  }
  // The numbers 0 to 1830 are 1831 values; less the 13 unassigned ones this leaves 1818.
  EXPECT_EQ(total, 1818);  // every identifier of every module
  EXPECT_EQ(idsBlocks().size(), 61u);
  for (int n = 41; n <= 53; ++n) EXPECT_EQ(used.count(n), 0u) << n;
}

TEST_F(IdsTest, FixedIdentifiersHaveTheirNumbers) {
  idsRegisterFixed();
  // The framework block starts with this title, so the image is 313 + 11 = 324 and the third
  // button 313 + 16 = 329, the last number before update.
  EXPECT_EQ(sysLookup("#CNV_MAIN_TITLE"), 313);
  EXPECT_EQ(sysLookup("#IMG_NOTIFY"), 324);
  EXPECT_EQ(sysLookup("#TXT_NOTIFY_TEXT"), 325);
  EXPECT_EQ(sysLookup("#EDT_NOTIFY_TEXT"), 326);
  EXPECT_EQ(sysLookup("#BUT_NOTIFY_3"), 329);
  // Windows count from 0 on their own, so their numbers also occur as control numbers. A number
  // means something only together with its kind.
  EXPECT_EQ(sysLookup("#WIN_MAIN"), 0);
  EXPECT_EQ(sysLookup("#WIN_START"), 1);
  EXPECT_EQ(sysLookup("#WIN_NOTIFY"), 2);
  EXPECT_EQ(sysLookup("#WIN_PROGRESS"), 3);
  EXPECT_TRUE(sysIsRegistered("#ASY_DEV"));
  EXPECT_EQ(sysLookup("#quvAsyncEventData"), 2);
  EXPECT_EQ(sysLookup("#QUVASYNCEVENTEND"), 1);
}

// The position in the list decides the number: name 0 gets 330 and name 6 gets 336. Reordering the
// list therefore renumbers the controls.
TEST_F(IdsTest, AModuleRegistersItsListAtItsBlockStart) {
  std::vector<std::string> names;
  for (int i = 0; i < 7; ++i) names.push_back("#BUT_UPDATE_X" + std::to_string(i));
  EXPECT_TRUE(idsRegisterBlock("update", names));
  EXPECT_EQ(sysLookup("#BUT_UPDATE_X0"), 330);
  EXPECT_EQ(sysLookup("#BUT_UPDATE_X6"), 336);
  // A list of the wrong length registers nothing.
  names.pop_back();
  // The six remaining names face a block of seven. The new first name would betray a registration
  // that stopped halfway, since the old names are registered already.
  names[0] = "#BUT_UPDATE_NEU";
  EXPECT_FALSE(idsRegisterBlock("update", names));
  EXPECT_FALSE(sysIsRegistered("#BUT_UPDATE_NEU"));
  // A module without a block has the count 0, which an empty list would match, so comparing
  // lengths alone is not enough to refuse it.
  EXPECT_FALSE(idsRegisterBlock("unbekannt", {}));
}

TEST_F(IdsTest, FontsRegexesAndDataKeys) {
  resInit();
  ASSERT_NE(resFont(0), nullptr);
  EXPECT_EQ(resFont(0)->size, 12);
  EXPECT_TRUE(resFont(0)->bold);
  EXPECT_EQ(resFont(2)->size, 9);
  EXPECT_FALSE(resFont(3)->bold);
  // Font numbers have a hole at 1, and asking for it gives null, so a number below the highest one
  // is no proof that the font exists.
  EXPECT_EQ(resFont(1), nullptr);

  std::vector<int> order;
  for (const ResRegex& r : resRegexes()) order.push_back(r.id);
  // The list is not sorted by number: 1 and 0 come after 8 and 9, and 11 is last. Code must go by
  // the id, not by the position.
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1, 9, 0, 10, 13, 12, 14, 11}));
  for (int id = 0; id <= 14; ++id) EXPECT_TRUE(rt::regexExists(id)) << id;

  struct Case {
    int id;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {2, "am 1.2.2024", true}, {2, "1.2.24", false}, {3, "Mail: Max@Verein.DE", true}, {3, "kein at", false},
      {6, "9:30", true},        {8, "1:02,34", true}, {8, "01:02:03,45", true},         {9, "a/b", true},
      {9, "name.pdf", false},   {12, "000,00", true}, {13, "00:00:00,00", true},        {14, "1_2", true},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::regexMatch(c.id, c.text), c.match) << c.id << " " << c.text;

  rt::RegexMatch m;
  // Group 0 is the whole match, so the attribute's name is group 1 and its value, without the
  // quotes, group 2. The text holds two attributes and the first is returned.
  ASSERT_TRUE(rt::regexFirst(0, "id='#BUT_X' text=\"Hallo\"", m));
  EXPECT_EQ(m.group(1), "id");
  EXPECT_EQ(m.group(2), "#BUT_X");
  EXPECT_EQ(rt::regexAll(11, "A\r\nB\rC\nD").size(), 4u);  // CR, LF and CR LF end a line
  // Header names are not case-sensitive.
  ASSERT_TRUE(rt::regexFirst(1, "HTTP/1.1 200\r\nset-cookie: b=2; path=/\r\n", m));
  EXPECT_EQ(m.group(1), "b=2");
  ASSERT_TRUE(rt::regexFirst(1, "HTTP/1.1 200\r\nSet-Cookie: a=1; path=/\r\n", m));
  EXPECT_EQ(m.group(1), "a=1");

  EXPECT_EQ(resDataKeyNames().size(), 33u);
  EXPECT_EQ(resDataKeys().size(), 33u);
  // Equal sizes alone would not show that both lists mean the same keys, so each name is looked up
  // too.
  for (const std::string& k : resDataKeyNames()) EXPECT_EQ(resDataKeys().at(k), 1) << k;
  EXPECT_EQ(resDataKeys().count("db.ve.unbekannt"), 0u);
}

}  // namespace
