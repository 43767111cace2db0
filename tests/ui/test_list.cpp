// Lists: column registry and building, widths, sorting by pattern with marks, clear, check all,
// hit test.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include "rt/gui/gui_qt.h"
#include "test_list_page.h"

namespace {

using namespace listtest;

class ListTest : public ListPageTest {};

TEST_F(ListTest, RegisteredColumnsAreBuiltWithTitlesAlignmentAndWidths) {
  UI_LIST* rec = uiListRecord("LISTTEST", kList);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->columns.size(), 4u);
  EXPECT_EQ(rec->columns[1].sortState, -1);
  ASSERT_EQ(rt::guiCountColumns(kList), 4);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 0), "Name");
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 3), "Nr.");
  EXPECT_EQ(uiListRecord("LISTTEST", kPlain), nullptr);
  EXPECT_EQ(uiListRecord("NOPAGE", kList), nullptr);

  // Re-sizing takes frame, column count, scroll bar and 6 pixels off the list's width.
  uiListRelayout();
  std::int64_t usable =
      rt::guiGadgetWidth(kList) - 2 * rt::guiFrameHeight() - 4 - uiListScrollbarWidth(kList) - 6;
  EXPECT_EQ(rt::guiGetColumnWidth(kList, 0), usable * 30 / 100);
  EXPECT_EQ(rt::guiGetColumnWidth(kList, 1), usable * 30 / 100);
  EXPECT_EQ(rt::guiGetColumnWidth(kList, 2), usable * 15 / 100);
  EXPECT_EQ(rt::guiGetColumnWidth(kList, 3), usable * 15 / 100);

  // Building again gives the same columns once, with the building width.
  uiListBuildColumns();
  ASSERT_EQ(rt::guiCountColumns(kList), 4);
  std::int64_t built = rt::guiGadgetWidth(kList) - 2 * rt::guiFrameHeight() - 6;
  EXPECT_EQ(rt::guiGetColumnWidth(kList, 0), built * 30 / 100);
  EXPECT_EQ(uiListScrollbarWidth(-1), rt::guiScrollbarWidth());
}

TEST_F(ListTest, ReplacingAColumnKeepsOneRecordAndResetsItsSortState) {
  ASSERT_EQ(uiListSort("LISTTEST", kList, 0), 1);
  uiListAddColumn("#LII_LISTTEST_DATEN", 0, "Vorname", 30, ".*", -1);
  UI_CONTAINER* page = uiContainerRecord("LISTTEST");
  ASSERT_EQ(page->lists.size(), 1u);
  EXPECT_EQ(page->lists[0].columns[0].title, "Vorname");
  EXPECT_EQ(page->lists[0].columns[0].sortState, -1);
}

// Each column type: the texts in their expected ascending order.
struct SortCase {
  int column;
  std::vector<std::string> ascending;
};

TEST_F(ListTest, SortsByThePatternOfTheColumnAndReversesOnTheSecondClick) {
  const SortCase cases[] = {
      {0, {"Zander", "anton", "Ärger", "ärger"}},              // code units: capitals, small, umlauts
      {1, {"", "31.12.2023", "01.02.2024", "1.3.2024"}},       // dates as yyyymmdd; empty first
      {2, {"", "12,34", "0:59,99", "1:05,30", "1:00:00,00"}},  // swim times in hundredths
      {3, {"", "2", "9", "10", "100"}},                        // integers, not text
  };
  for (const SortCase& c : cases) {
    rt::guiClearItems(kList);
    std::vector<std::string> shuffled(c.ascending.rbegin(), c.ascending.rend());
    std::swap(shuffled.front(), shuffled[1]);
    for (const std::string& t : shuffled) {
      std::string row[4] = {"x", "x", "x", "x"};
      row[c.column] = t;
      fill({row[0] + "\n" + row[1] + "\n" + row[2] + "\n" + row[3]});
    }
    drain();
    ASSERT_EQ(uiListSort("LISTTEST", kList, c.column), 1);
    EXPECT_EQ(column(c.column), c.ascending) << "column " << c.column;
    std::string title = rt::guiGetColumnTitle(kList, c.column);
    EXPECT_EQ(title.rfind("▲ ", 0), 0u) << title;
    EXPECT_FALSE(changePosted(drain(), kList));  // a sort is no user change of the row

    ASSERT_EQ(uiListSort("LISTTEST", kList, c.column), 1);
    std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(column(c.column), descending) << "column " << c.column;
    EXPECT_EQ(rt::guiGetColumnTitle(kList, c.column).rfind("▼ ", 0), 0u);
    // one mark at a time
    int marks = 0;
    for (int i = 0; i < 4; ++i)
      marks += rt::guiGetColumnTitle(kList, i).find("▲") != std::string::npos ||
               rt::guiGetColumnTitle(kList, i).find("▼") != std::string::npos;
    EXPECT_EQ(marks, 1);
  }
}

TEST_F(ListTest, DecimalColumnReadsThePointAndStopsAtAComma) {
  uiListAddColumn("#LII_LISTTEST_DATEN", 3, "Betrag", 15, kDecimalPattern, 1);
  fill({"a\n\n\n12,9", "b\n\n\n12.5", "c\n\n\n3", "d\n\n\n12.05"});
  uiListSort("LISTTEST", kList, 3);
  // 12,9 reads as 12
  EXPECT_EQ(column(3), (std::vector<std::string>{"3", "12,9", "12.05", "12.5"}));
}

// The sort marks are glyphs of the header's font and of the fonts the program installs (DejaVu
// Sans, Liberation Sans), not a box; titles still carrying the old arrowheads lose them.
TEST_F(ListTest, SortMarksAreGlyphsOfTheFontsAndOldMarksAreRemoved) {
  fill({"b\n\n\n2", "a\n\n\n10"});
  auto* tree = dynamic_cast<QTreeWidget*>(rt::guiGadgetWidget(kList));
  ASSERT_NE(tree, nullptr);
  for (const char* direction : {"ascending", "descending"}) {
    SCOPED_TRACE(direction);
    ASSERT_EQ(uiListSort("LISTTEST", kList, 0), 1);
    const QList<uint> title = QString::fromStdString(rt::guiGetColumnTitle(kList, 0)).toUcs4();
    ASSERT_GE(title.size(), 3);
    EXPECT_EQ(title[1], uint(' '));
    EXPECT_TRUE(QFontMetrics(tree->header()->font()).inFontUcs4(title[0])) << std::hex << title[0];
    for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
      if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
        EXPECT_TRUE(QFontMetrics(QFont(QString::fromLatin1(family), 9)).inFontUcs4(title[0])) << family;
      }
    }
  }
  rt::guiSetColumnTitle(kList, 1, "⮝ Datum");
  rt::guiSetColumnTitle(kList, 2, "⮟ Zeit");
  uiListSortMarksClear(kList);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 0), "Name");
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 1), "Datum");
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 2), "Zeit");
}

TEST_F(ListTest, ColumnClickSortsAndMovesTheMark) {
  fill({"b\n\n\n2", "a\n\n\n10", "c\n\n\n9"});
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kList, rt::kGuiTypeColumnClick, 3);
  drain();
  EXPECT_EQ(column(3), (std::vector<std::string>{"2", "9", "10"}));
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 3), "▲ Nr.");
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kList, rt::kGuiTypeColumnClick, 0);
  drain();
  EXPECT_EQ(column(0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 3), "Nr.");
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 0), "▲ Name");
  // A list that is not registered does not sort.
  rt::guiAddItem(kPlain, -1, "z");
  rt::guiAddItem(kPlain, -1, "a");
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kPlain, rt::kGuiTypeColumnClick, 0);
  drain();
  EXPECT_EQ(rt::guiGetItemText(kPlain, 0), "z");
  EXPECT_EQ(rt::guiGetColumnTitle(kPlain, 0), "Frei");
}

TEST_F(ListTest, RowsKeepDataCheckSelectionIconAndColoursAndEqualKeysStayInOrder) {
  long long icon = rt::guiImageCreate(16, 16, 0xFF0000);
  fill({"b\n\n\n1", "a\n\n\n1", "c\n\n\n0", "d\n\n\n1"});
  rt::guiSetItemState(kList, 0, rt::kGuiItemChecked);
  rt::guiSetItemState(kList, 3, rt::kGuiItemSelected);
  rt::guiSetItemImage(kList, 1, icon);
  rt::guiSetItemColor(kList, 2, rt::kGuiColorBack, 0x00FF00, 1);
  uiListSort("LISTTEST", kList, 3);
  // equal keys keep their order: b, a, d after c
  EXPECT_EQ(data(), (std::vector<long long>{2, 0, 1, 3}));
  EXPECT_EQ(rt::guiGetItemState(kList, 1), static_cast<unsigned>(rt::kGuiItemChecked));
  EXPECT_EQ(rt::guiGetItemState(kList, 3), static_cast<unsigned>(rt::kGuiItemSelected));
  EXPECT_EQ(uiListItemIcon(kList, 2), icon);
  EXPECT_EQ(rt::guiGetItemColor(kList, 0, rt::kGuiColorBack, 1), 0x00FF00);
  uiListSort("LISTTEST", kList, 3);
  EXPECT_EQ(data(), (std::vector<long long>{0, 1, 3, 2}));
}

// A list with heading rows sorts the rows under each heading among themselves: the headings and
// their groups stay where they stand, in both directions and by every column; rows above the first
// heading form a group of their own.
TEST_F(ListTest, HeadingRowsKeepTheirRowsAndEachGroupSortsOnItsOwn) {
  uiListHeadingRows("#LII_LISTTEST_DATEN", [](std::int64_t list, int row) {
    return rt::guiGetItemText(list, row, 1) == "Kopf";
  });
  fill({"z\n\n\n3", "y\n\n\n1", "Lauf 1\nKopf\n\n0", "b\n\n\n20", "a\n\n\n9", "c\n\n\n100", "Lauf 2\nKopf\n\n0",
        "x\n\n\n5"});
  ASSERT_EQ(uiListSort("LISTTEST", kList, 3), 1);
  EXPECT_EQ(column(0), (std::vector<std::string>{"y", "z", "Lauf 1", "a", "b", "c", "Lauf 2", "x"}));
  ASSERT_EQ(uiListSort("LISTTEST", kList, 3), 1);
  EXPECT_EQ(column(0), (std::vector<std::string>{"z", "y", "Lauf 1", "c", "b", "a", "Lauf 2", "x"}));
  // By the heading's own column: the headings stay all the same.
  ASSERT_EQ(uiListSort("LISTTEST", kList, 0), 1);
  EXPECT_EQ(column(0), (std::vector<std::string>{"y", "z", "Lauf 1", "a", "b", "c", "Lauf 2", "x"}));
  ASSERT_EQ(uiListSort("LISTTEST", kList, 0), 1);
  EXPECT_EQ(column(0), (std::vector<std::string>{"z", "y", "Lauf 1", "c", "b", "a", "Lauf 2", "x"}));
}

TEST_F(ListTest, EmptyListStillMarksAndToggles) {
  EXPECT_EQ(uiListSort("LISTTEST", kList, 1), 1);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 1), "▲ Datum");
  EXPECT_EQ(uiListSort("LISTTEST", kList, 1), 1);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 1), "▼ Datum");
  EXPECT_EQ(uiListSort("LISTTEST", kList + 99, 1), 0);
  EXPECT_EQ(uiListSort("NOPAGE", kList, 1), 0);
}

TEST_F(ListTest, MarksClearedOnPageShowButDirectionContinues) {
  fill({"b", "a"});
  uiListSort("LISTTEST", kList, 0);
  uiContainerShow(kPage, 0, -1);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 0), "Name");
  uiListSort("LISTTEST", kList, 0);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 0), "▼ Name");
  uiListSortMarksClear(kList);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 0), "Name");
}

TEST_F(ListTest, ClearRemovesRowsOrStatesAndMarks) {
  fill({"a", "b", "c"});
  rt::guiSetItemState(kList, 1, rt::kGuiItemChecked | rt::kGuiItemSelected);
  uiListSort("LISTTEST", kList, 0);
  uiListClear(kList, 1);
  EXPECT_EQ(rt::guiCountItems(kList), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rt::guiGetItemState(kList, i), 0u);
  EXPECT_EQ(rt::guiGetColumnTitle(kList, 0), "Name");
  uiListClear(kList, 0);
  EXPECT_EQ(rt::guiCountItems(kList), 0);
  uiListClear(99999, 0);  // no such control: nothing happens
}

TEST_F(ListTest, ClearEndsATypeAheadFilter) {
  fill({"Anna", "Bernd", "Carla"});
  ASSERT_EQ(uiTypeAheadList(kList, 'B', 0), 1);
  ASSERT_EQ(shown(), (std::vector<long long>{1}));
  uiListClear(kList, 0);
  EXPECT_EQ(rt::guiCountItems(kList), 0);
  EXPECT_EQ(uiTypeAheadFiltered(kList), 0);
  // the next key filters the (empty) list
  EXPECT_EQ(uiTypeAheadList(kList, 'A', 0), 0);
  EXPECT_EQ(rt::guiCountItems(kList), 0);
}

TEST_F(ListTest, CheckAllChecksUnchecksAndInverts) {
  fill({"a", "b", "c", "d"});
  rt::guiSetItemState(kList, 1, rt::kGuiItemChecked);
  rt::guiSetItemState(kList, 3, rt::kGuiItemChecked | rt::kGuiItemSelected);
  uiListCheckAll(kList, 2);
  std::vector<unsigned> states;
  for (int i = 0; i < 4; ++i) states.push_back(rt::guiGetItemState(kList, i));
  EXPECT_EQ(states, (std::vector<unsigned>{2, 0, 2, 0}));
  uiListCheckAll(kList, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rt::guiGetItemState(kList, i), 2u);
  uiListCheckAll(kList, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rt::guiGetItemState(kList, i), 0u);
}

TEST_F(ListTest, HitTestInMainWindowCoordinates) {
  fill({"a", "b"});
  rt::guiWaitEvent(20);
  std::int64_t col = -2, row = -2;
  int x = rt::guiGadgetWindowX(kList) + 10;
  int y0 = rt::guiGadgetWindowY(kList);
  int found = -1;
  for (int dy = 0; dy < 80 && found < 0; ++dy) {  // the first row lies just below the header
    uiListHitTest(kList, x, y0 + dy, col, row);
    if (row == 0) found = dy;
  }
  ASSERT_GE(found, 0);
  EXPECT_EQ(col, 0);
  uiListHitTest(kList, x, y0 + rt::guiGadgetHeight(kList) - 5, col, row);
  EXPECT_EQ(row, -1);  // below the last row
}

}  // namespace
