// Controls: set and get of text, state, items, columns, colours, dates and images per kind.
#include <QBuffer>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "rt/date.h"
#include "rt/gui/gui_qt.h"
#include "rt/sys.h"
#include "test_gui_util.h"

using namespace rt;
using namespace guitest;

namespace {

// Gives each test an open window 20 of 600 by 400. The tests pick their own control numbers within
// it and rely on the fixed place and size that make() uses.
class GuiControls : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    openWindow(20, 600, 400);
  }
  // Creates the control at 10,10 with 300 by 200 in window 20 and returns its number. That is the
  // number asked for, or a free one when -1 is passed; a number already in use is replaced. Tests
  // on positions and sizes depend on these values.
  long long make(GuiKind kind, long long number, unsigned flags = 0, const std::string& text = "") {
    return guiGadgetCreate(kind, number, 20, 10, 10, 300, 200, text, flags);
  }
  // Status bar 4 of window 20 with the main window's fields: text, type-ahead, picture, progress.
  static bool makeStatusBar() {
    if (!guiStatusBarCreate(4, 20)) return false;
    // The width -1 makes field 0 take the room that is left, the others are fixed. Fields count
    // from 0 in the order they are added, so the picture is field 2 and the progress field 3.
    for (int width : {-1, 100, 23, 120}) guiStatusBarAddField(4, width);
    return true;
  }
};

TEST_F(GuiControls, TextRoundTripsPerKind) {
  const GuiKind kinds[] = {GuiKind::Text,   GuiKind::String,    GuiKind::Button, GuiKind::CheckBox, GuiKind::Option,
                           GuiKind::Editor, GuiKind::Hyperlink, GuiKind::Frame,  GuiKind::ButtonImage};
  long long n = 200;
  for (GuiKind k : kinds) {
    ASSERT_EQ(make(k, n), n);
    // Quotes, umlauts and a dash of several bytes show whether a kind loses characters or reads
    // some of them as markup.
    guiSetText(n, "Grüße – Ä\"ß'");
    EXPECT_EQ(guiGetText(n), "Grüße – Ä\"ß'") << static_cast<int>(k);
    ++n;
  }
  // An editable combo box takes a text that is none of its entries.
  long long combo = make(GuiKind::ComboBox, 250, kGuiComboBoxEditable);
  guiSetText(combo, "frei getippt");
  EXPECT_EQ(guiGetText(combo), "frei getippt");
  // a fixed combo box shows only its entries: the text selects the entry
  long long fixed = make(GuiKind::ComboBox, 251);
  guiAddItem(fixed, -1, "Rot");
  guiAddItem(fixed, -1, "Grün");
  guiSetText(fixed, "Grün");
  EXPECT_EQ(guiGetState(fixed), 1);
  EXPECT_EQ(guiGetText(fixed), "Grün");
}

TEST_F(GuiControls, CreationReplacesAndFreesByNumber) {
  EXPECT_EQ(guiGadgetCreate(GuiKind::Text, 5, 999, 0, 0, 10, 10), -1) << "no such window";
  EXPECT_EQ(make(GuiKind::Button, 300), 300);
  // The same number with another kind: the button goes and the text field takes its place.
  EXPECT_EQ(make(GuiKind::String, 300), 300);
  EXPECT_EQ(guiGadgetKind(300), GuiKind::String);
  long long any = make(GuiKind::Text, -1);
  EXPECT_GE(any, 0);
  EXPECT_TRUE(guiGadgetExists(any));
  guiGadgetFree(300);
  EXPECT_FALSE(guiGadgetExists(300));
  // operations on numbers that do not exist do nothing
  guiSetText(300, "x");
  EXPECT_EQ(guiGetText(300), "");
  EXPECT_EQ(guiGetState(300), -1);
  EXPECT_EQ(guiCountItems(300), 0);
  // controls inside a container go with it
  long long con = make(GuiKind::Container, 301);
  EXPECT_EQ(guiGadgetCreate(GuiKind::Button, 302, 20, 5, 5, 50, 20, "In", 0, con), 302);
  // A child's place counts from its container, while this call gives it in the window: 10 of the
  // container plus 5 of the button.
  EXPECT_EQ(guiGadgetWindowX(302), 15);
  guiGadgetFree(con);
  EXPECT_FALSE(guiGadgetExists(302));
  // closing the window frees its controls
  guiWindowClose(20);
  // This control was made directly in the window, not in the container freed above.
  EXPECT_FALSE(guiGadgetExists(any));
}

TEST_F(GuiControls, StatesOfToggleControls) {
  long long check = make(GuiKind::CheckBox, 400, kGuiCheckBoxThreeState);
  guiSetState(check, 1);
  EXPECT_EQ(guiGetState(check), 1);
  guiSetState(check, 2);
  EXPECT_EQ(guiGetState(check), 2);
  guiSetState(check, 0);
  EXPECT_EQ(guiGetState(check), 0);

  long long a = make(GuiKind::Option, 401), b = make(GuiKind::Option, 402), c = make(GuiKind::Option, 403);
  guiSetOptionGroup(a, "G");
  guiSetOptionGroup(b, "G");
  guiSetOptionGroup(c, "H");
  guiSetState(a, 1);
  guiSetState(c, 1);
  // The order matters: b is set last, so it has to clear a in its own group G while c in group H
  // keeps its 1.
  guiSetState(b, 1);
  EXPECT_EQ(guiGetState(a), 0);
  EXPECT_EQ(guiGetState(b), 1);
  EXPECT_EQ(guiGetState(c), 1) << "another group is not touched";
  // Qt refuses to uncheck the checked button of an exclusive group, so a plain setChecked(false)
  // would leave the 1 standing.
  guiSetState(b, 0);  // an exclusive group can still be cleared by the program
  EXPECT_EQ(guiGetState(b), 0);

  long long toggle = make(GuiKind::Button, 404, kGuiButtonToggle);
  guiSetState(toggle, 1);
  EXPECT_EQ(guiGetState(toggle), 1);

  long long prg = make(GuiKind::ProgressBar, 405);
  guiSetState(prg, 40);
  EXPECT_EQ(guiGetState(prg), 40);
  guiSetState(prg, -1);
  EXPECT_EQ(guiGetState(prg), -1) << "running display";
  // A value from 0 up has to end the running display again.
  guiSetState(prg, 70);
  EXPECT_EQ(guiGetState(prg), 70);

  long long panel = make(GuiKind::Panel, 406);
  guiAddItem(panel, -1, "Eins");
  guiAddItem(panel, -1, "Zwei");
  // A panel's state is the index of its open page, and its text is that page's title.
  guiSetState(panel, 1);
  EXPECT_EQ(guiGetState(panel), 1);
  EXPECT_EQ(guiGetText(panel), "Zwei");

  long long split = make(GuiKind::Splitter, 407, kGuiSplitterVertical);
  guiGadgetCreate(GuiKind::ListView, 408, 20, 0, 0, 10, 10, "", 0, split);
  guiGadgetCreate(GuiKind::Editor, 409, 20, 0, 0, 10, 10, "", 0, split);
  // Lets the layout give the splitter and its two children their sizes before the divider is
  // moved.
  QTest::qWait(10);
  guiSetState(split, 0);
  EXPECT_EQ(guiGetState(split), 0);
  guiSetState(split, 100);
  EXPECT_EQ(guiGetState(split), 100);
}

TEST_F(GuiControls, ComboItemsWithDataAndSelection) {
  long long c = make(GuiKind::ComboBox, 500);
  EXPECT_EQ(guiGetState(c), -1);
  EXPECT_EQ(guiAddItem(c, -1, "Anna Maxwell"), 0);
  EXPECT_EQ(guiAddItem(c, -1, "Max Mustermann"), 1);
  // Inserting at 0 moves the two entries above to 1 and 2; the item numbers from here on are the
  // new ones.
  EXPECT_EQ(guiAddItem(c, 0, "< keine >"), 0);
  // A QComboBox makes the first entry added to an empty box current by itself, so this has to be
  // undone or prevented.
  EXPECT_EQ(guiGetState(c), -1) << "adding items selects nothing";
  guiSetItemData(c, 2, 77);
  guiSetItemData(c, 1, -5);
  EXPECT_EQ(guiCountItems(c), 3);
  EXPECT_EQ(guiGetItemText(c, 2), "Max Mustermann");
  EXPECT_EQ(guiGetItemData(c, 2), 77);
  EXPECT_EQ(guiGetItemData(c, 1), -5);
  // An entry that does not exist gives 0, the same as an entry whose data is 0.
  EXPECT_EQ(guiGetItemData(c, 9), 0);
  guiSetState(c, 2);
  EXPECT_EQ(guiGetText(c), "Max Mustermann");
  guiRemoveItem(c, 0);
  EXPECT_EQ(guiGetItemText(c, 0), "Anna Maxwell");
  guiClearItems(c);
  EXPECT_EQ(guiCountItems(c), 0);
  EXPECT_EQ(guiGetState(c), -1);
}

TEST_F(GuiControls, ListIconRowsKeepDataStateColoursAndImages) {
  // The text given at creation is the title of the first column, so one more column makes two.
  long long l = make(GuiKind::ListIcon, 600, kGuiListIconCheckBoxes | kGuiListIconMultiSelect, "Name");
  guiAddColumn(l, -1, "Zeit", 80);
  EXPECT_EQ(guiCountColumns(l), 2);
  long long img = guiImageCreate(16, 16, guiRgb(255, 0, 0));
  // A line break in the text separates the cells: "Zander" goes to column 0 and the time to column
  // 1.
  EXPECT_EQ(guiAddItem(l, -1, "Zander\n1:05,30", img), 0);
  EXPECT_EQ(guiAddItem(l, -1, "anton\n0:59,99"), 1);
  // The new first row moves the others down; text and picture must move along, so the picture is
  // looked for in row 1.
  EXPECT_EQ(guiAddItem(l, 0, "Erster"), 0);
  EXPECT_EQ(guiGetItemText(l, 1, 0), "Zander");
  EXPECT_EQ(guiGetItemText(l, 1, 1), "1:05,30");
  EXPECT_EQ(guiGetItemImage(l, 1), img);
  EXPECT_EQ(guiGetItemImage(l, 2), 0);
  // The value does not fit into 32 bits and would come back changed if it were stored as an int.
  guiSetItemData(l, 1, 1234567890123LL);
  EXPECT_EQ(guiGetItemData(l, 1), 1234567890123LL);

  guiSetItemState(l, 1, kGuiItemChecked);
  guiSetItemState(l, 2, kGuiItemChecked | kGuiItemSelected);
  EXPECT_EQ(guiGetItemState(l, 0), 0u);
  EXPECT_EQ(guiGetItemState(l, 1), kGuiItemChecked);
  EXPECT_EQ(guiGetItemState(l, 2), kGuiItemChecked | kGuiItemSelected);
  // The state is the selected row. Row 1 is ticked but not selected, so the tick must not count.
  EXPECT_EQ(guiGetState(l), 2);
  EXPECT_EQ(guiGetText(l), "anton");

  // Without a column the colour holds for the whole row, so both columns report it below.
  guiSetItemColor(l, 1, kGuiColorFront, guiRgb(201, 36, 36));
  // With column 1 given, the colour belongs to that cell alone and column 0 still answers -1, no
  // colour of its own.
  guiSetItemColor(l, 1, kGuiColorBack, guiRgb(220, 220, 220), 1);
  EXPECT_EQ(guiGetItemColor(l, 1, kGuiColorFront, 0), guiRgb(201, 36, 36));
  EXPECT_EQ(guiGetItemColor(l, 1, kGuiColorFront, 1), guiRgb(201, 36, 36));
  EXPECT_EQ(guiGetItemColor(l, 1, kGuiColorBack, 0), -1);
  EXPECT_EQ(guiGetItemColor(l, 1, kGuiColorBack, 1), guiRgb(220, 220, 220));

  guiSetItemText(l, 2, "10:00,00", 1);
  EXPECT_EQ(guiGetItemText(l, 2, 1), "10:00,00");
  guiSetState(l, -1);
  EXPECT_EQ(guiGetState(l), -1);
  guiRemoveItem(l, 0);
  EXPECT_EQ(guiCountItems(l), 2);
  // The row with this data was row 1 and has moved up to 0, taking the data with it.
  EXPECT_EQ(guiGetItemData(l, 0), 1234567890123LL);
}

TEST_F(GuiControls, ListIconColumnsInsertRemoveAndAlign) {
  long long l = make(GuiKind::ListIcon, 610, 0, "A");
  guiSetColumnWidth(l, 0, 50);
  guiAddColumn(l, -1, "C", 70);
  guiAddItem(l, -1, "a\nc");
  // A column put in the middle has to give rows already there an empty cell: "a", "c" becomes "a",
  // "", "c", and the width 70 moves with its column to index 2.
  EXPECT_EQ(guiAddColumn(l, 1, "B", 60), 1);
  EXPECT_EQ(guiGetColumnTitle(l, 2), "C");
  EXPECT_EQ(guiGetItemText(l, 0, 1), "");
  EXPECT_EQ(guiGetItemText(l, 0, 2), "c");
  EXPECT_EQ(guiGetColumnWidth(l, 1), 60);
  EXPECT_EQ(guiGetColumnWidth(l, 2), 70);
  guiSetColumnAlign(l, 2, kGuiAlignRight);
  // Now everything moves left: the row reads "", "c", and the column of width 70 is at index 1
  // again.
  guiRemoveColumn(l, 0);
  EXPECT_EQ(guiCountColumns(l), 2);
  EXPECT_EQ(guiGetColumnTitle(l, 0), "B");
  EXPECT_EQ(guiGetItemText(l, 0, 1), "c");
  EXPECT_EQ(guiGetColumnWidth(l, 1), 70);
  // all columns removed, then built again (as list columns are rebuilt at start)
  guiRemoveColumn(l, 0);
  // Index 0 again, because the remaining column has moved up.
  guiRemoveColumn(l, 0);
  EXPECT_EQ(guiCountColumns(l), 0);
  // A list that has lost its last column has to accept a new one at 0.
  guiAddColumn(l, 0, "Nr.", 40);
  guiSetColumnTitle(l, 0, "▲ Nr.");
  EXPECT_EQ(guiGetColumnTitle(l, 0), "▲ Nr.");
}

// Capital umlauts at the top of a row keep a gap to the grid line above and the descenders one to
// the line below, in the default font and in bigger and smaller ones, with and without a picture.
TEST_F(GuiControls, ListRowsLeaveRoomAboveCapitalUmlautsAndBelowDescenders) {
  const long long icon = guiImageCreate(16, 16, 0x00FF00);
  // 0 stands for the default font, for which no font is loaded.
  const int sizes[] = {0, 8, 9, 11, 14};
  for (int points : sizes) {
    for (long long image : {0LL, icon}) {
      SCOPED_TRACE("font " + std::to_string(points) + (image ? " with picture" : ""));
      long long l = make(GuiKind::ListIcon, 640, kGuiListIconGridLines | kGuiListIconFullRowSelect, "Name");
      if (points > 0) {
        // Font number 30 is loaded again with each size, so a later load has to replace the
        // earlier one.
        ASSERT_TRUE(guiFontLoad(30, "DejaVu Sans", points));
        guiSetFont(l, 30);
      }
      guiAddItem(l, -1, "ÖZTÜRK, ÄNNE gjpqy", image);
      guiAddItem(l, -1, "Übel, Öl", image);
      auto* tree = dynamic_cast<QTreeWidget*>(guiGadgetWidget(l));
      ASSERT_NE(tree, nullptr);
      // The rows need a layout pass before their rectangles can be measured.
      QTest::qWait(5);
      const QFontMetrics fm(tree->font());
      // The second row is measured, as it has another row and its grid line above it.
      const QRect row = tree->visualItemRect(tree->topLevelItem(1));
      // The text line stands in the middle of the row; the dots of "Ö" reach up to the ascent.
      const int line = row.top() + (row.height() - fm.height()) / 2;
      const QRect glyphs = fm.tightBoundingRect(QStringLiteral("ÖÜÄ"));
      // tightBoundingRect() counts from the base line, so its top is negative. With a row at 20 of
      // height 24, font height 16, ascent 13 and glyph top -12, the line starts at 24 and the dots
      // at 24 + 13 - 12 = 25, which leaves 5.
      const int dotsTop = line + fm.ascent() + glyphs.top();
      EXPECT_GE(dotsTop - row.top(), 2) << "row " << row.height() << " font " << fm.height();
      // QRect::bottom() is the last pixel inside, top + height - 1. In the same example 43 - (24 +
      // 16) leaves 3.
      EXPECT_GE(row.bottom() - (line + fm.height()), 2) << "row " << row.height() << " font " << fm.height();
      guiGadgetFree(l);
    }
  }
}

TEST_F(GuiControls, ListHitTestAndScrollbar) {
  long long l = make(GuiKind::ListIcon, 620, 0, "Name");
  QTest::qWait(10);
  EXPECT_EQ(guiListScrollbarWidth(l), 0);
  for (int i = 0; i < 3; ++i) guiAddItem(l, -1, "Zeile " + std::to_string(i));
  auto* tree = static_cast<QTreeWidget*>(guiGadgetWidget(l));
  QRect first = tree->visualItemRect(tree->topLevelItem(0));
  // visualItemRect() counts from the viewport, which starts below the header, while the hit test
  // takes points of the whole control. Without the mapping the point would lie too high by the
  // header's height.
  QPoint inList = tree->viewport()->mapTo(tree, first.center());
  // Starting at -2, a value that was not written can be mistaken neither for a hit nor for the -1
  // of a miss.
  int col = -2, row = -2;
  guiListHitTest(l, inList.x(), inList.y(), col, row);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
  // The list is 200 high, so 190 is still inside it but below its three rows.
  guiListHitTest(l, inList.x(), 190, col, row);
  EXPECT_EQ(row, -1) << "below the last row";
  for (int i = 0; i < 40; ++i) guiAddItem(l, -1, "mehr");
  // the scroll bar appears with the next layout pass, which a loaded machine can delay
  for (int waited = 0; guiListScrollbarWidth(l) == 0 && waited < 3000; waited += 10) QTest::qWait(10);
  EXPECT_GT(guiListScrollbarWidth(l), 0);
}

TEST_F(GuiControls, TreeLevelsStatesAndListView) {
  long long t = make(GuiKind::Tree, 700, kGuiTreeCheckBoxes);
  // The last argument is the level. Returned numbers count through the whole tree from top to
  // bottom, whatever the level.
  EXPECT_EQ(guiAddItem(t, -1, "Satz 1", 0, 0), 0);
  EXPECT_EQ(guiAddItem(t, -1, "Datei a", 0, 1), 1);
  EXPECT_EQ(guiAddItem(t, -1, "Datei b", 0, 1), 2);
  EXPECT_EQ(guiAddItem(t, -1, "Satz 2", 0, 0), 3);
  // Level 5 directly after an entry of level 0 becomes level 1, a child of "Satz 2".
  EXPECT_EQ(guiAddItem(t, -1, "zu tief", 0, 5), 4);
  EXPECT_EQ(guiCountItems(t), 5);
  EXPECT_EQ(guiGetItemSublevel(t, 2), 1);
  EXPECT_EQ(guiGetItemSublevel(t, 4), 1) << "a level cannot be skipped";
  guiSetItemData(t, 2, -20240727);
  EXPECT_EQ(guiGetItemData(t, 2), -20240727);
  guiSetItemState(t, 0, kGuiTreeItemExpanded | kGuiTreeItemChecked);
  EXPECT_EQ(guiGetItemState(t, 0), kGuiTreeItemExpanded | kGuiTreeItemChecked);
  // "Satz 2" has a child and was never opened, so it reports itself collapsed; an entry without
  // children, as in the next check, reports neither state.
  EXPECT_EQ(guiGetItemState(t, 3), kGuiTreeItemCollapsed);
  EXPECT_EQ(guiGetItemState(t, 1), 0u);
  guiSetState(t, 2);
  EXPECT_EQ(guiGetState(t), 2);
  EXPECT_EQ(guiGetText(t), "Datei b");
  guiRemoveItem(t, 0);
  // Removing "Satz 1" takes its two files along: 5 - 3 = 2.
  EXPECT_EQ(guiCountItems(t), 2) << "children go with their parent";

  long long v = make(GuiKind::ListView, 701);
  guiAddItem(v, -1, "eins");
  guiAddItem(v, -1, "zwei");
  guiSetItemData(v, 1, 9);
  guiSetState(v, 1);
  EXPECT_EQ(guiGetState(v), 1);
  EXPECT_EQ(guiGetItemData(v, 1), 9);
  // A selection made through guiSetState also has to show in the state of the entry.
  EXPECT_EQ(guiGetItemState(v, 1), kGuiItemSelected);
  guiSetItemColor(v, 0, kGuiColorBack, guiRgb(1, 2, 3));
  EXPECT_EQ(guiGetItemColor(v, 0, kGuiColorBack), guiRgb(1, 2, 3));
}

TEST_F(GuiControls, DatesAsDateNumbers) {
  long long d = make(GuiKind::Date, 800, kGuiDateCheckBox);
  EXPECT_TRUE(guiDateSet(d, 20240229));
  EXPECT_EQ(guiDateGet(d), 20240229);
  EXPECT_EQ(guiGetState(d), 20240229);
  // There is no 31 April. The call still returns true, so the return value does not tell whether
  // the date was taken.
  EXPECT_TRUE(guiDateSet(d, 20240431)) << "no calendar check: the control keeps its value";
  EXPECT_EQ(guiDateGet(d), 20240229);
  // 0 clears the field. The false returned means that no date is shown now, not that the call went
  // wrong.
  EXPECT_FALSE(guiDateSet(d, 0));
  EXPECT_EQ(guiDateGet(d), 0);
  EXPECT_EQ(guiGetText(d), "");
  guiDateSet(d, 20231231);
  EXPECT_EQ(guiDateGet(d), 20231231);

  long long plain = make(GuiKind::Date, 801);
  EXPECT_FALSE(guiDateSet(plain, 0));
  EXPECT_EQ(guiDateGet(plain), 0) << "a date control without tick box can show no date too";
  // Another kind of control has no date: reading gives 0, setting gives false.
  EXPECT_EQ(guiDateGet(make(GuiKind::String, 802)), 0);
  EXPECT_FALSE(guiDateSet(802, 20240101));

  long long t = make(GuiKind::Date, 803);
  guiDateSetMask(t, "%hh:%ii");
  // Times are numbers of the form hhmmss, so 143000 is 14:30:00; the mask shows no seconds, but
  // they are still read back.
  EXPECT_TRUE(guiTimeSet(t, 143000));
  EXPECT_EQ(guiTimeGet(t), 143000);
  EXPECT_EQ(guiGetText(t), "14:30");
}

// The text around the fields of a mask is shown as written, also letters that a display format
// would read as fields (d M y h H m s z a A t); a mask without fields is a display format as it is.
TEST_F(GuiControls, MaskTextAroundTheFieldsIsShownAsWritten) {
  struct Case {
    const char* mask;
    const char* shown;
  };
  // Minutes are %ii, because %mm is the month. The apostrophe in "o'clock" is the awkward one,
  // since Qt uses it to quote text in a format. The last two masks have no percent fields and go
  // to Qt as they are, with their quotes dropped from the display.
  const Case cases[] = {
      {"%hh:%ii Uhr", "10:06 Uhr"},
      {"%hh h %ii min %ss s", "10 h 06 min 07 s"},
      {"am %dd.%mm.%yyyy", "am 04.05.2024"},
      {"Tag %dd, Monat %mm, Jahr %yy", "Tag 04, Monat 05, Jahr 24"},
      {"MdyhHmszaAtAP: %dd", "MdyhHmszaAtAP: 04"},
      {"%hh:%ii Uhr zzz ap", "10:06 Uhr zzz ap"},
      {"%hh o'clock", "10 o'clock"},
      {"(%dd.%mm.%yyyy-%hh:%ii:%ss)", "(04.05.2024-10:06:07)"},
      {"%yyyy-%mm-%dd;%hh:%ii:%ss", "2024-05-04;10:06:07"},
      {"HH:mm' Uhr'", "10:06 Uhr"},
      {"dd.MM.yyyy HH:mm", "04.05.2024 10:06"},
  };
  for (const Case& c : cases) {
    long long d = make(GuiKind::Date, 804);
    guiDateSetMask(d, c.mask);
    ASSERT_TRUE(guiDateSet(d, 20240504));
    // Setting the time must leave the date set just before, as several masks show both.
    ASSERT_TRUE(guiTimeSet(d, 100607));
    EXPECT_EQ(guiGetText(d), c.shown) << c.mask;
    guiGadgetFree(d);
  }
}

// A date typed into a date field as users write it, with or without the dots; the day is not cut to
// the month shown while typing; what forms no date leaves the field as it was.
TEST_F(GuiControls, DatesTypedAsUsersWriteThem) {
  // Fixes today at 15 March 2026, so that a missing year becomes 2026 and the limit for two-digit
  // years is 2036: "12" gives 2012, while "40" would be 2040 and becomes 1940. The call with 0 at
  // the end takes this back.
  dateSetToday(20260315);
  struct Case {
    const char* mask;
    long long before;  // 0: the field shows no date
    const char* typed;
    long long expected;
  };
  // September has 30 days, so typing 31 over a September date passes through a day that month
  // lacks; it has to be kept until the month is typed. "31.09.2012" still names no day at the end,
  // and the field goes back to 15 September 2024.
  const Case cases[] = {
      {"%dd.%mm.%yyyy", 0, "12.03.2012", 20120312},
      {"%dd.%mm.%yyyy", 0, "12032012", 20120312},
      {"%dd.%mm.%yyyy", 0, "1.3.12", 20120301},
      {"%dd.%mm.%yyyy", 0, "120340", 19400312},  // a two-digit year more than ten years ahead is last century
      {"%dd.%mm.%yyyy", 0, "24.12.", 20261224},  // no year: this year
      {"%dd.%mm.%yyyy", 20240915, "31.10.2012", 20121031},
      {"%dd.%mm.%yyyy", 20240915, "31.09.2012", 20240915},  // no such day: unchanged
      {"%dd.%mm.%yyyy", 0, "1x2", 0},
      {"%dd.%mm.%yyyy", 0, "123", 0},
      {"dddd',' dd.MM.yyyy',' HH:mm' Uhr'", 0, "05.08.2024", 20240805},
  };
  for (const Case& c : cases) {
    long long d = make(GuiKind::Date, 810);
    guiDateSetMask(d, c.mask);
    guiDateSet(d, c.before);
    auto* edit = guiGadgetWidget(d)->findChild<QDateTimeEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    if (c.before > 0) {
      // The day chosen to be typed over, as a click on it does.
      const int day = QString(edit->displayFormat()).startsWith(QStringLiteral("dddd")) ? 1 : 0;
      // The index is set first, because a format can hold both dddd and dd. Qt calls both the day
      // section, so the section type alone would not tell which one is meant.
      edit->setCurrentSectionIndex(day);
      edit->setSelectedSection(QDateTimeEdit::DaySection);
    }
    // Drops the events of the set-up, so that those collected after typing come from the typing.
    drain();
    QTest::keyClicks(edit, c.typed);
    // Return ends the entry; the typed text is turned into a date or rejected at this point.
    QTest::keyClick(edit, Qt::Key_Return);
    const std::vector<GuiEvent> events = drain();
    EXPECT_EQ(guiDateGet(d), c.expected) << c.mask << " " << c.typed;
    // A change event is required where the date became another one; for an unchanged field none is
    // asked for or ruled out.
    if (c.expected != c.before) {
      EXPECT_TRUE(contains(events, kGuiEventGadget, d, kGuiTypeChange)) << c.typed;
    }
    guiGadgetFree(d);
  }
  // The calendar opens at today when the field has no date, else at its date.
  long long d = make(GuiKind::Date, 811);
  guiDateSet(d, 0);
  auto* edit = guiGadgetWidget(d)->findChild<QDateTimeEdit*>();
  QCalendarWidget* calendar = edit->calendarWidget();
  ASSERT_NE(calendar, nullptr);
  // Six pixels inside the right edge lies the arrow that opens the calendar.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
  EXPECT_EQ(calendar->yearShown() * 100 + calendar->monthShown(), 202603);
  calendar->window()->grab().save(QString::fromStdString(sysTempDir() + "quv-kalender.png"));
  // The calendar has to be closed, or the next click would not open it anew at the other date.
  calendar->window()->hide();
  guiDateSet(d, 20110705);
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
  EXPECT_EQ(calendar->yearShown() * 100 + calendar->monthShown(), 201107);
  calendar->window()->hide();
  dateSetToday(0);
}

// A field for digits only keeps whatever is typed, for its page to refuse with a word: dropping
// the other characters made "12,5" the number 125 without one.
TEST_F(GuiControls, ADigitsOnlyFieldKeepsWhatIsTyped) {
  for (const char* typed : {"12,5", "-1", "1e5", "12"}) {
    long long s = make(GuiKind::String, 901, kGuiStringNumeric);
    guiGadgetWidget(s)->setFocus();
    // Real key presses are needed here: a filter on typing would not act on a text set by
    // guiSetText.
    QTest::keyClicks(guiGadgetWidget(s), QString::fromLatin1(typed));
    drain();
    EXPECT_EQ(guiGetText(s), typed);
    guiGadgetFree(s);
  }
}

TEST_F(GuiControls, TextSelectionAndCaret) {
  long long s = make(GuiKind::String, 900);
  guiSetText(s, "12:34,56");
  // The end -1 means up to the last character, so the eight characters give 0 to 8.
  guiEditSetSelection(s, 0, -1);
  int a = -1, b = -1;
  guiEditGetSelection(s, a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 8);
  guiEditSetSelection(s, 100, 100);
  guiEditGetSelection(s, a, b);
  EXPECT_EQ(a, 8);
  EXPECT_EQ(b, 8) << "beyond the end puts the caret after the last character";
  // The end is the position after the last selected character: 3 to 5 covers "34".
  guiEditSetSelection(s, 3, 5);
  guiEditGetSelection(s, a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
}

TEST_F(GuiControls, ColoursFontsImagesDataAndVisibility) {
  long long t = make(GuiKind::Text, 950);
  EXPECT_EQ(guiGetColor(t, kGuiColorFront), -1);
  guiSetColor(t, kGuiColorFront, guiRgb(0, 127, 255));
  guiSetColor(t, kGuiColorBack, guiRgb(255, 228, 225));
  EXPECT_EQ(guiGetColor(t, kGuiColorFront), guiRgb(0, 127, 255));
  // Looks at the Qt palette as well, since guiGetColor could return a stored number that never
  // reached the control.
  EXPECT_EQ(guiGadgetWidget(t)->palette().color(QPalette::WindowText), QColor(0, 127, 255));
  guiSetColor(t, kGuiColorBack, -1);
  EXPECT_EQ(guiGetColor(t, kGuiColorBack), -1);

  EXPECT_FALSE(guiFontLoad(1, "", 12));
  EXPECT_FALSE(guiFontLoad(1, "Segoe UI", 0));
  // The font need not be installed, as Qt then takes another; what counts below is that bold
  // arrives and goes again with font -1.
  ASSERT_TRUE(guiFontLoad(2, "Segoe UI", 9, kGuiFontBold));
  guiSetFont(t, 2);
  EXPECT_TRUE(guiGadgetWidget(t)->font().bold());
  guiSetFont(t, -1);
  EXPECT_FALSE(guiGadgetWidget(t)->font().bold());

  long long img = guiImageCreate(32, 32, guiRgb(0, 128, 0));
  std::string path = (std::filesystem::temp_directory_path() / "quv-gui-img.png").string();
  ASSERT_TRUE(guiImageSavePng(img, path));
  long long loaded = guiImageLoadFile(path);
  ASSERT_GT(loaded, 0);
  // PNG loses nothing, so the colour has to come back exactly.
  EXPECT_EQ(guiImagePixel(loaded, 5, 5), guiRgb(0, 128, 0));
  // Scaling makes a picture with a number of its own and leaves the loaded one as it is.
  long long small = guiImageScaled(loaded, 16, 16);
  EXPECT_EQ(guiImageWidth(small), 16);
  EXPECT_NE(small, loaded);
  EXPECT_EQ(guiImageLoadPng(reinterpret_cast<const unsigned char*>("kein png"), 7), 0);
  std::filesystem::remove(path);
  long long pic = make(GuiKind::Image, 951);
  guiSetImage(pic, small);
  EXPECT_EQ(guiGetImage(pic), small);
  // An unknown picture number clears the control instead of keeping the picture shown before.
  guiSetImage(pic, 424242);
  EXPECT_EQ(guiGetImage(pic), 0);

  guiSetData(t, -7);
  EXPECT_EQ(guiGetData(t), -7);
  guiHide(t, true);
  EXPECT_TRUE(guiHidden(t));
  guiHide(t, false);
  EXPECT_FALSE(guiHidden(t));
  guiDisable(t, true);
  EXPECT_TRUE(guiDisabled(t));
  // -1 leaves a value as it is, so y stays 10 and the height 200, as make() set them.
  guiGadgetResize(t, 30, -1, 120, -1);
  EXPECT_EQ(guiGadgetX(t), 30);
  EXPECT_EQ(guiGadgetY(t), 10);
  EXPECT_EQ(guiGadgetWidth(t), 120);
  EXPECT_EQ(guiGadgetHeight(t), 200);
}

TEST_F(GuiControls, StatusBarFieldsAndProgress) {
  ASSERT_TRUE(makeStatusBar());
  guiStatusBarText(4, 0, "Willkommen an Bord.");
  guiStatusBarText(4, 1, "MÜ");
  guiStatusBarImage(4, 2, guiImageCreate(16, 16));
  guiStatusBarProgress(4, 3, 0);
  EXPECT_EQ(guiStatusBarGetText(4, 0), "Willkommen an Bord.");
  EXPECT_EQ(guiStatusBarGetText(4, 1), "MÜ");
  // The bar has fields 0 to 3; reading a field beyond them gives an empty text.
  EXPECT_EQ(guiStatusBarGetText(4, 7), "");
  guiStatusBarProgress(4, 3, 55);
  EXPECT_EQ(guiStatusBarGetProgress(4, 3), 55);
  guiStatusBarProgress(4, 3, -1);
  EXPECT_EQ(guiStatusBarGetProgress(4, 3), -1);
  EXPECT_TRUE(guiStatusBarExists(4));
  guiWindowClose(20);
  // The status bar belongs to its window and goes with it.
  EXPECT_FALSE(guiStatusBarExists(4));
}

// A status text never sets the window's size: a text far wider than the window is cut with an
// ellipsis and shown whole in the field's tooltip; a text that fits shows whole without one.
TEST_F(GuiControls, StatusTextIsElidedAndLeavesTheWindowsSize) {
  ASSERT_TRUE(makeStatusBar());
  guiStatusBarImage(4, 2, guiImageCreate(16, 16));
  QMainWindow* win = qobject_cast<QMainWindow*>(guiWindowClient(20)->window());
  ASSERT_NE(win, nullptr);
  drain(50);
  // Measured after the events are handled, so that later differences come from the text and not
  // from a layout still under way.
  const QSize size = win->size(), minimum = win->minimumSizeHint();
  // Direct children come in the order they were created, so the index in this list is the number
  // of the field.
  const QList<QLabel*> labels = win->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(labels.size(), 4);
  QLabel* field = labels[0];

  std::string whole;
  while (whole.size() < 5000) whole += "Die Veranstaltung \"Frühjahrsmeeting\" wird nicht angeboten. ";
  // The sentence has 60 bytes, so 5000 is 83 sentences and 20 bytes more. The cut falls behind the
  // "F" of the quoted word and so splits no umlaut; with another sentence or length, check that it
  // still ends between characters.
  whole.resize(5000);
  guiStatusBarText(4, 0, whole);
  guiWindowRelayout(20);
  drain(50);
  EXPECT_EQ(win->size(), size);
  // A plain label asks for the width of its text, which would raise the smallest size of the whole
  // window.
  EXPECT_EQ(win->minimumSizeHint(), minimum);
  // The cut is for display alone; reading the field gives the text as it was set.
  EXPECT_EQ(guiStatusBarGetText(4, 0), whole);
  // Compared inside EXPECT_TRUE, so that a failure does not print 5000 bytes twice.
  EXPECT_TRUE(field->toolTip().toStdString() == whole) << "the tooltip holds the whole text";
  EXPECT_TRUE(field->text().endsWith(QChar(0x2026))) << field->text().toStdString();
  EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->contentsRect().width());
  EXPECT_LE(field->geometry().right(), win->width());

  // The same text in the fixed field keeps its width too.
  guiStatusBarText(4, 1, whole);
  guiWindowRelayout(20);
  drain(50);
  EXPECT_EQ(win->size(), size);
  EXPECT_EQ(labels[1]->width(), 100);
  EXPECT_EQ(guiStatusBarGetText(4, 1), whole);

  // A wider window shows more of it; a short text shows whole and needs no tooltip.
  const int shown = field->text().size();
  guiWindowResize(20, -1, -1, 900, -1);
  drain(50);
  // The wider field has to be filled from the whole text again, not from the shortened one.
  EXPECT_GT(field->text().size(), shown);
  guiStatusBarText(4, 0, "Willkommen an Bord.");
  drain(10);
  EXPECT_EQ(field->text().toStdString(), "Willkommen an Bord.");
  EXPECT_TRUE(field->toolTip().isEmpty());
  // A picture field keeps its picture.
  EXPECT_FALSE(labels[2]->pixmap().isNull());
}

TEST_F(GuiControls, OpenUrlRefusesAnythingButWebAndMailLinks) {
  EXPECT_FALSE(guiOpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(guiOpenUrl("javascript:alert(1)"));
  // A mail link needs an address with an at sign.
  EXPECT_FALSE(guiOpenUrl("mailto:kein-at-zeichen"));
  EXPECT_FALSE(guiOpenUrl("/usr/bin/xterm"));
  EXPECT_FALSE(guiOpenFile("/gibt/es/nicht.pdf"));
}

// The program's pictures are decoded from memory: colours, transparency and size come through,
// and a broken or cut file gives no picture instead of a wrong one.
TEST(GuiImages, PngFromMemoryKeepsColoursAndTransparency) {
  QImage source(3, 2, QImage::Format_ARGB32);
  // A new QImage holds undefined memory, so it is made fully transparent before single pixels are
  // set.
  source.fill(qRgba(0, 0, 0, 0));
  source.setPixel(0, 0, qRgba(255, 0, 0, 255));
  source.setPixel(1, 0, qRgba(0, 0, 255, 128));
  source.setPixel(2, 1, qRgba(10, 200, 30, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The buffer has to be open for writing before save(), which then puts the PNG into bytes.
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(source.save(&buffer, "PNG"));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());

  long long image = guiImageLoadPng(data, static_cast<std::size_t>(bytes.size()));
  ASSERT_GT(image, 0);
  QImage* decoded = guiImageQImage(image);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->size(), QSize(3, 2));
  EXPECT_EQ(decoded->pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(decoded->pixel(1, 0)), 128);
  // The half transparent pixel keeps its full blue of 255; a colour left multiplied by its alpha
  // would read about 128.
  EXPECT_EQ(qBlue(decoded->pixel(1, 0)), 255);
  EXPECT_EQ(qAlpha(decoded->pixel(0, 1)), 0);
  EXPECT_EQ(guiImagePixel(image, 2, 1), guiRgb(10, 200, 30));

  // Half the data still begins like a proper PNG, so a check of the start alone would let it
  // through.
  EXPECT_EQ(guiImageLoadPng(data, static_cast<std::size_t>(bytes.size()) / 2), 0);
  // Eight bytes are just the signature of a PNG, with no size or pixels behind it.
  EXPECT_EQ(guiImageLoadPng(data, 8), 0);
  // No data at all gives 0 too, whatever length is stated.
  EXPECT_EQ(guiImageLoadPng(nullptr, 100), 0);
}

}  // namespace
