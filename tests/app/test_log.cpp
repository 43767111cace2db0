// Import protocols: create, add, count, filtered and full copies, clear.
#include "app/log.h"
#include "app_test.h"
#include "rt/date.h"

namespace {

// Protocols are kept by name outside the fixture and outlive a test, so each test starts by
// removing the names it may find left over. Removing a name that does not exist is harmless and
// returns 0.
class LogTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (const char* n : {"quelle", "ziel", "quvDsv", "leer"}) logRegistry(2, n);
  }
};

// The first argument of logRegistry picks the operation: 0 asks whether the protocol exists, 2
// removes it and tells whether it was there, and an unknown one such as 7 returns 0. Creating
// returns 1 both for a new protocol and for one that is emptied.
TEST_F(LogTest, CreateEmptiesAnExistingProtocol) {
  EXPECT_EQ(logRegistry(0, "quelle"), 0);
  EXPECT_EQ(logCreate("quelle"), 1);
  EXPECT_EQ(logAdd("quelle", "Text", 2, "Titel"), 1);
  EXPECT_EQ(logCreate("quelle"), 1);
  ASSERT_NE(logProtocol("quelle"), nullptr);
  EXPECT_TRUE(logProtocol("quelle")->entries.empty());
  EXPECT_EQ(logRegistry(2, "quelle"), 1);
  EXPECT_EQ(logRegistry(2, "quelle"), 0);
  EXPECT_EQ(logRegistry(7, "quelle"), 0);
}

TEST_F(LogTest, AddNeedsAProtocolAndKeepsEveryField) {
  EXPECT_EQ(logAdd("quelle", "Text", 2, "Titel"), 0);
  EXPECT_EQ(logRegistry(0, "quelle"), 0);  // adding does not create
  logCreate("quelle");
  EXPECT_EQ(logAdd("quelle", "Beschreibung", 4, "Titel", "C1", "dsv", "mehr"), 1);
  const LOG_ENTRY& e = logProtocol("quelle")->entries.at(0);
  EXPECT_EQ(e.description, "Beschreibung");
  EXPECT_EQ(e.kind, 4);
  EXPECT_EQ(e.title, "Titel");
  EXPECT_EQ(e.code, "C1");
  EXPECT_EQ(e.component, "dsv");
  EXPECT_EQ(e.extra, "mehr");
  // The clock may move on between adding the entry and this line, hence a tolerance of two seconds
  // instead of equality.
  EXPECT_LE(std::llabs(e.time - rt::dateToEpoch(rt::dateNow())), 2);
}

// Kinds are bits, and an entry counts when it shares at least one bit with the mask. Mask 2 finds
// "e" and "ew"; mask 6 finds four entries, not five, because "ew" counts once although both bits
// fit.
TEST_F(LogTest, CountByMask) {
  logCreate("quelle");
  logAdd("quelle", "e", 2, "t");
  logAdd("quelle", "w", 4, "t");
  logAdd("quelle", "w", 4, "t");
  logAdd("quelle", "ew", 6, "t");
  logAdd("quelle", "i", 1, "t");
  EXPECT_EQ(logCount("quelle", 2), 2);
  EXPECT_EQ(logCount("quelle", 4), 3);
  EXPECT_EQ(logCount("quelle", 6), 4);
  EXPECT_EQ(logCount("quelle", 16), 0);
  // A mask of 0 shares no bit with an entry and counts nothing, whereas logCopy takes 0 as no
  // limit on the kind.
  EXPECT_EQ(logCount("quelle", 0), 0);
  EXPECT_EQ(logCount("fehlt", 2), 0);
}

TEST_F(LogTest, FilteredCopyMatchesKindAndFiltersThenSortsByTime) {
  logCreate("quelle");
  logAdd("quelle", "a", 2, "A", "E1");
  logAdd("quelle", "b", 4, "B", "E2");
  logAdd("quelle", "c", 4, "C", "");
  logAdd("quelle", "d", 1, "D", "E1");
  logAdd("quelle", "e", 6, "E", "W9");
  // Kind mask 2 takes the combined kind 6 too.
  ASSERT_EQ(logCopy("quelle", "ziel", 2, "", "", ""), 1);
  std::vector<std::string> titles;
  for (auto& e : logProtocol("ziel")->entries) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "E"}));
  // The entry's code is sought inside the filter: "E1;E2" takes both, and a part of it ("E") too;
  // an empty code never passes.
  logCreate("ziel");
  // With mask 0 the kinds 2, 4 and 1 of A, B and D pass alike. C drops out for its empty code and
  // E because "W9" is not in the filter.
  logCopy("quelle", "ziel", 0, "E1;E2", "", "");
  titles.clear();
  for (auto& e : logProtocol("ziel")->entries) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "D"}));
  // Copying adds to what the target holds, so it is emptied first; otherwise A, B and D would
  // still be in it.
  logCreate("ziel");
  logAdd("quelle", "f", 2, "F", "E");
  // Kind and code must both fit: B and D fail on the kind, E passes it but fails on "W9", and A
  // and F remain.
  logCopy("quelle", "ziel", 2, "E1;E2", "", "");
  titles.clear();
  for (auto& e : logProtocol("ziel")->entries) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "F"}));
}

TEST_F(LogTest, CopySortsTheWholeTargetStablyByTime) {
  logCreate("ziel");
  logAdd("ziel", "spät", 2, "spät");
  // Puts the target's own entry later than the copies, so that it has to move from the first place
  // to the last.
  logProtocol("ziel")->entries[0].time += 1000;
  logCreate("quelle");
  logAdd("quelle", "1", 2, "eins");
  logAdd("quelle", "2", 2, "zwei");
  // Forces a tie. The second might change between the two calls, and only with equal times does
  // the order "eins", "zwei" depend on the sort being stable.
  logProtocol("quelle")->entries[1].time = logProtocol("quelle")->entries[0].time;
  ASSERT_EQ(logCopy("quelle", "ziel", 6, "", "", ""), 1);
  std::vector<std::string> titles;
  for (auto& e : logProtocol("ziel")->entries) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"eins", "zwei", "spät"}));
}

// The same starting position as in the sorted copy, but here the later entry stays in front. A
// caller that needs order by time must use logCopy.
TEST_F(LogTest, CopyAllAppendsInSourceOrderWithoutSort) {
  logCreate("ziel");
  logAdd("ziel", "spät", 2, "spät");
  logProtocol("ziel")->entries[0].time += 1000;
  logCreate("quelle");
  logAdd("quelle", "1", 16, "eins");
  ASSERT_EQ(logCopyAll("quelle", "ziel"), 1);
  std::vector<std::string> titles;
  for (auto& e : logProtocol("ziel")->entries) titles.push_back(e.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"spät", "eins"}));
  EXPECT_EQ(logCopyAll("quelle", "neu"), 1);  // a missing target is created
  EXPECT_EQ(logCount("neu", 16), 1);
  // "neu" is not among the names that SetUp removes, so the test has to clean it up itself.
  logRegistry(2, "neu");
}

// The source is checked before the target is touched, so a failed copy leaves no empty protocol
// behind that could be taken for a result.
TEST_F(LogTest, MissingSourceCreatesNoTarget) {
  EXPECT_EQ(logCopy("fehlt", "ziel", 6, "", "", ""), 0);
  EXPECT_EQ(logRegistry(0, "ziel"), 0);
  EXPECT_EQ(logCopyAll("fehlt", "ziel"), 0);
  EXPECT_EQ(logRegistry(0, "ziel"), 0);
  logCreate("quelle");
  // The return value 1 therefore says that the source exists, not that an entry was copied.
  EXPECT_EQ(logCopy("quelle", "ziel", 6, "", "", ""), 1);  // an empty source still creates the target
  EXPECT_EQ(logRegistry(0, "ziel"), 1);
}

// Clearing keeps the protocol registered, unlike removing it, so entries can be added again
// without a new logCreate. A missing protocol gives 0 and is not created.
TEST_F(LogTest, ClearRemovesAllEntries) {
  EXPECT_EQ(logClear("quvDsv"), 0);
  logCreate("quvDsv");
  logAdd("quvDsv", "x", 2, "t");
  EXPECT_EQ(logClear("quvDsv"), 1);
  EXPECT_EQ(logCount("quvDsv", 2), 0);
  EXPECT_EQ(logRegistry(0, "quvDsv"), 1);
}

}  // namespace
