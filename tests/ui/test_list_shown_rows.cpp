// What a page's buttons act on while the type-ahead filter hides rows: the selected rows in sight,
// the next row in sight, and the mark buttons.
#include "test_list_page.h"
#include "ui/pagekit.h"

namespace {

using namespace listtest;

// Checks that pagekit and the mark buttons respect the type-ahead filter on five rows: 0 Anna, 1
// Bernd, 2 Berta, 3 Carla, 4 Benno. Typing "BE" leaves 1, 2 and 4 in sight, and a space brings all
// rows back. Functions report row numbers of the whole list, not positions among the rows in
// sight.
class ShownRowsTest : public ListPageTest {
 protected:
  void SetUp() override {
    ListPageTest::SetUp();
    fill({"Anna", "Bernd", "Berta", "Carla", "Benno"});
  }
  static void type(const std::string& text) {
    // The cast keeps bytes above 127, as in umlauts, from turning into negative key codes.
    for (char c : text) uiTypeAheadList(kList, static_cast<unsigned char>(c), 0);
  }
  static bool ticked(int row) { return (rt::guiGetItemState(kList, row) & rt::kGuiItemChecked) != 0; }
};

TEST_F(ShownRowsTest, SelectedRowsOutOfSightAreNotActedOn) {
  for (int row : {0, 1, 3}) rt::guiSetItemState(kList, row, rt::kGuiItemSelected);
  EXPECT_EQ(pagekit::shownSelectedRows(kList), (std::vector<int>{0, 1, 3}));
  type("BE");  // Bernd, Berta, Benno
  EXPECT_EQ(pagekit::shownSelectedRows(kList), std::vector<int>{1});
  // Adds to the text already typed, so the filter is now "BEX".
  type("X");  // nothing matches: nothing is in sight
  EXPECT_TRUE(pagekit::shownSelectedRows(kList).empty());
  // The selection of hidden rows was kept, so 0 and 3 are reported again.
  uiTypeAheadList(kList, ' ', 0);
  EXPECT_EQ(pagekit::shownSelectedRows(kList), (std::vector<int>{0, 1, 3}));
}

TEST_F(ShownRowsTest, TheNextRowIsTheNextOneInSight) {
  const struct {
    const char* filter;
    int row, step, next;
  } cases[] = {
      {"", 0, 1, 1},   {"", 4, 1, -1},   {"", 0, -1, -1}, {"BE", 1, 1, 2}, {"BE", 2, 1, 4},
      {"BE", 4, 1, -1}, {"BE", 4, -1, 2}, {"BE", 1, -1, -1}, {"BE", 0, 1, 1}, {"BE", 3, -1, 2},
  };
  // With "BE", a step of 1 from row 2 skips Carla and gives 4. The starting row may itself be
  // hidden (0 gives 1), and -1 means no row is left in that direction.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + std::to_string(c.row) + " " + std::to_string(c.step));
    // Clears the previous case's text, to which type would otherwise add.
    uiTypeAheadList(kList, ' ', 0);
    type(c.filter);
    EXPECT_EQ(pagekit::nextShownRow(kList, c.row, c.step), c.next);
  }
}

TEST_F(ShownRowsTest, MarkButtonsMarkTheRowsInSightAndKeepTheOthers) {
  rt::guiSetItemState(kList, 0, rt::kGuiItemChecked);  // Anna, marked before the filter
  type("BE");
  uiListCheckAll(kList, 1);
  EXPECT_EQ((std::vector<bool>{ticked(0), ticked(1), ticked(2), ticked(3), ticked(4)}),
            (std::vector<bool>{true, true, true, false, true}));
  uiListCheckAll(kList, 2);
  EXPECT_EQ((std::vector<bool>{ticked(0), ticked(1), ticked(2), ticked(3), ticked(4)}),
            (std::vector<bool>{true, false, false, false, false}));
  // Ticks the rows in sight again first, so that the call with 0 has something to clear.
  uiListCheckAll(kList, 1);
  uiListCheckAll(kList, 0);
  EXPECT_EQ((std::vector<bool>{ticked(0), ticked(1), ticked(2), ticked(3), ticked(4)}),
            (std::vector<bool>{true, false, false, false, false}));
  // Without a filter every row is marked.
  uiTypeAheadList(kList, ' ', 0);
  uiListCheckAll(kList, 1);
  EXPECT_EQ((std::vector<bool>{ticked(0), ticked(1), ticked(2), ticked(3), ticked(4)}),
            (std::vector<bool>{true, true, true, true, true}));
}

}  // namespace
