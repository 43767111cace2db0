// Bulk rows of a list icon: column texts and reordering.
#include "test_gui_util.h"

#include <QTreeWidget>

#include "rt/gui/gui_qt.h"

using namespace rt;
using namespace guitest;

namespace {

// Checks the bulk functions of a list icon: reading a whole column, reordering rows and showing a
// subset of them. The fixture opens a window, fills a two-column list with four rows and gives
// single rows their own state, image and colours, so that a mix-up shows. row() and rows() flatten
// what the list reports into texts; the reorder tests take such a snapshot, call the bulk function
// and compare a second snapshot with it. The base set-up has to run first, as it starts the GUI
// layer that the gadgets need.
class GuiListRows : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    openWindow(21, 600, 400);
    list = guiGadgetCreate(GuiKind::ListIcon, 700, 21, 10, 10, 400, 300, "Name",
                           kGuiListIconCheckBoxes | kGuiListIconMultiSelect);
    guiAddColumn(list, -1, "Ort", 100);
    const char* rows[][2] = {{"Anna", "Berlin"}, {"Bernd", "Köln"}, {"Clara", "Ulm"}, {"Dora", "Hof"}};
    for (int i = 0; i < 4; ++i) {
      // Only Clara, at index 2, gets an image; the others pass 0, so the image flag in row() tells
      // her from the rest.
      guiAddItem(list, -1, std::string(rows[i][0]) + "\n" + rows[i][1], i == 2 ? image() : 0);
      guiSetItemData(list, i, 100 + i);
    }
    guiSetItemState(list, 1, kGuiItemChecked | kGuiItemSelected);
    // The back colour sits in column 1 and the front colour in column 0; row() must query these
    // same pairs or the colours drop out of the comparison.
    guiSetItemColor(list, 3, kGuiColorBack, 0x00FF00, 1);
    guiSetItemColor(list, 3, kGuiColorFront, 0xFF0000, 0);
  }
  long long image() {
    if (!img) img = guiImageCreate(16, 16, 0x0000FF);
    return img;
  }
  // Data, state, image and colours of a row as one comparable text.
  std::string row(int i) {
    return guiGetItemText(list, i, 0) + "|" + guiGetItemText(list, i, 1) + "|" +
           std::to_string(guiGetItemData(list, i)) + "|" + std::to_string(guiGetItemState(list, i)) + "|" +
           std::to_string(guiGetItemImage(list, i) != 0) + "|" +
           std::to_string(guiGetItemColor(list, i, kGuiColorBack, 1)) + "|" +
           std::to_string(guiGetItemColor(list, i, kGuiColorFront, 0));
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int i = 0; i < guiCountItems(list); ++i) out.push_back(row(i));
    return out;
  }
  long long list = -1;
  long long img = 0;
};

TEST_F(GuiListRows, ColumnTextsInRowOrder) {
  EXPECT_EQ(guiListColumnTexts(list, 1), (std::vector<std::string>{"Berlin", "Köln", "Ulm", "Hof"}));
  EXPECT_TRUE(guiListColumnTexts(list, 5).empty());
  EXPECT_TRUE(guiListColumnTexts(9999, 0).empty());
}

TEST_F(GuiListRows, ReorderKeepsEverythingOfARow) {
  std::vector<std::string> before = rows();
  ASSERT_TRUE(guiListReorder(list, {3, 2, 1, 0}));
  std::vector<std::string> after = rows();
  ASSERT_EQ(after.size(), 4u);
  // Position i must hold old row 3 - i, so Bernd, selected at 1, ends at 2, the index asked for
  // below.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(3 - i)]);
  EXPECT_EQ(guiGetState(list), 2);  // the selected row moved with its selection
}

// Reordering again and again must give exactly the order asked for each time, with the current
// row and the selection still on their rows.
TEST_F(GuiListRows, ReorderAgainKeepsCurrentAndSelection) {
  auto* tree = dynamic_cast<QTreeWidget*>(guiGadgetWidget(list));
  ASSERT_NE(tree, nullptr);
  // NoUpdate moves the current row to Dora and leaves the selection on Bernd, so the two can be
  // followed separately.
  tree->setCurrentItem(tree->topLevelItem(3), 0, QItemSelectionModel::NoUpdate);
  std::vector<std::string> before = rows();
  const std::vector<std::vector<int>> orders = {{2, 0, 3, 1}, {1, 3, 0, 2}, {0, 1, 2, 3}};
  std::vector<std::string> expected = before;
  for (const std::vector<int>& order : orders) {
    ASSERT_TRUE(guiListReorder(list, order));
    std::vector<std::string> now;
    // Indexes count in the arrangement just before the call, not in the original one: {2, 0, 3, 1}
    // gives Clara, Anna, Dora, Bernd, and {1, 3, 0, 2} applied to that restores Anna, Bernd,
    // Clara, Dora.
    for (int i : order) now.push_back(expected[static_cast<size_t>(i)]);
    expected = now;
    EXPECT_EQ(rows(), expected);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Dora");
    ASSERT_EQ(tree->selectedItems().size(), 1);
    EXPECT_EQ(tree->selectedItems().front()->text(0), "Bernd");
  }
}

TEST_F(GuiListRows, ReorderRefusesWhatIsNoPermutation) {
  std::vector<std::string> before = rows();
  // In turn: an index missing, index 2 given twice, 4 beyond the last row 3, and a negative index.
  for (const std::vector<int>& bad :
       std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 2, 2}, {0, 1, 2, 4}, {-1, 0, 1, 2}}) {
    EXPECT_FALSE(guiListReorder(list, bad));
    EXPECT_EQ(rows(), before);
  }
}

TEST_F(GuiListRows, BulkChangesSendNoEventPerRow) {
  // Events left from building the window and list must go first, or they could be mistaken for
  // ones sent by the bulk calls.
  drain();
  guiListReorder(list, {1, 0, 2, 3});
  std::vector<int> shown = {0, 2};
  guiListShowRows(list, &shown);
  guiListShowRows(list);
  EXPECT_FALSE(contains(drain(20), kGuiEventGadget, list));
}

}  // namespace
