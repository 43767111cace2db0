// The records of a list as a page asks for them: chosen, ticked, in sight, and the row of a record,
// read from the rows' item data whatever a header click or the type-ahead filter did to the rows.
#include "test_list_page.h"
#include "ui/pagekit.h"

namespace {

using namespace listtest;
using Records = std::vector<std::int64_t>;

class PagekitRecordsTest : public ListPageTest {
 protected:
  // Records 10..50, so that no record equals a row's place.
  void SetUp() override {
    ListPageTest::SetUp();
    refill();
  }
  static void refill() {
    rt::guiClearItems(kList);
    const char* rows[] = {"Anna\n\n\n5", "Bernd\n\n\n3", "Berta\n\n\n9", "Carla\n\n\n1", "Benno\n\n\n7"};
    for (int i = 0; i < 5; ++i) pagekit::addItem(kList, rows[i], 10 * (i + 1));
  }
  // A user's click on a column header, routed as the program routes it.
  void clickHeader(int column) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kList, rt::kGuiTypeColumnClick, column);
    drain();
  }
};

TEST_F(PagekitRecordsTest, RecordsFollowTheirRowsThroughSortAndFilter) {
  const struct {
    const char* name;
    std::vector<int> headerClicks;  // column per click, before the filter
    const char* filter;
    Records inSight;    // in list order
    Records tickedAll;  // ticks on 10, 30 and 40, in list order
    Records tickedShown;
  } cases[] = {
      {"as filled", {}, "", {10, 20, 30, 40, 50}, {10, 30, 40}, {10, 30, 40}},
      {"by number", {3}, "", {40, 20, 10, 50, 30}, {40, 10, 30}, {40, 10, 30}},
      {"by name, descending", {0, 0}, "", {40, 30, 20, 50, 10}, {40, 30, 10}, {40, 30, 10}},
      {"filtered", {}, "BE", {20, 30, 50}, {10, 30, 40}, {30}},
      {"by number, then filtered", {3}, "BE", {20, 50, 30}, {40, 10, 30}, {30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uiTypeAheadList(kList, ' ', 1);
    hookUiLoaded();  // sort states back to "never sorted"
    refill();
    for (std::int64_t record : {10, 30, 40})
      rt::guiSetItemState(kList, pagekit::rowOfRecord(kList, record), rt::kGuiItemChecked);
    ASSERT_TRUE(pagekit::chooseRecord(kList, 20));
    for (int column : c.headerClicks) clickHeader(column);
    for (const char* ch = c.filter; *ch; ++ch) uiTypeAheadList(kList, static_cast<unsigned char>(*ch), 0);

    EXPECT_EQ(pagekit::chosenRecord(kList), 20);
    EXPECT_EQ(pagekit::recordsInSight(kList), c.inSight);
    EXPECT_EQ(pagekit::tickedRecords(kList), c.tickedAll);
    EXPECT_EQ(pagekit::tickedRecords(kList, true), c.tickedShown);
    for (std::int64_t record : {10, 20, 30, 40, 50}) {
      const int row = pagekit::rowOfRecord(kList, record);
      ASSERT_GE(row, 0) << record;
      EXPECT_EQ(rt::guiGetItemData(kList, row), record);
    }
    // Choosing by record reaches the row wherever it now stands.
    ASSERT_TRUE(pagekit::chooseRecord(kList, 50));
    EXPECT_EQ(rt::guiGetItemText(kList, static_cast<int>(rt::guiGetState(kList)), 0), "Benno");
    EXPECT_EQ(pagekit::chosenRecord(kList), 50);
  }
}

TEST_F(PagekitRecordsTest, NoRecordWhereNoRowHoldsOne) {
  EXPECT_EQ(pagekit::chosenRecord(kList), -1);
  EXPECT_EQ(pagekit::chosenRecord(kList, 0), 0);  // the page's own "none"
  ASSERT_TRUE(pagekit::chooseRecord(kList, 30));
  EXPECT_EQ(pagekit::rowOfRecord(kList, 99), -1);
  EXPECT_FALSE(pagekit::chooseRecord(kList, 99));
  EXPECT_EQ(pagekit::chosenRecord(kList), -1) << "a record no row holds leaves nothing chosen";
  EXPECT_TRUE(pagekit::tickedRecords(kList).empty());
  rt::guiClearItems(kList);
  EXPECT_TRUE(pagekit::recordsInSight(kList).empty());
  EXPECT_EQ(pagekit::chosenRecord(kList), -1);
}

}  // namespace
