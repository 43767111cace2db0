// Type-ahead in combo boxes and lists, the Tab-key mode, exclusions and the program mode.
#include "test_list_page.h"
#include "user_keys.h"

namespace {

using namespace listtest;

class TypeAheadTest : public ListPageTest {
 protected:
  int type(const std::string& letters, long long gadget) {
    int swallowed = 0;
    for (char c : letters) swallowed += uiKeyboardHook(key(static_cast<unsigned char>(c), gadget));
    return swallowed;
  }
};

TEST_F(TypeAheadTest, ComboSelectsTheFirstEntryContainingTheTextWithoutBlanks) {
  for (const char* name : {"Anna Maxwell", "Max Mustermann", "Vorname  Nachname"})
    rt::guiAddItem(kCombo, -1, name);
  rt::guiSetState(kCombo, 0);
  drain();
  EXPECT_EQ(type("M", kCombo), 1);
  EXPECT_EQ(rt::guiGetState(kCombo), 0);  // Anna Maxwell contains m
  EXPECT_TRUE(changePosted(drain(), kCombo));
  type("U", kCombo);
  EXPECT_EQ(rt::guiGetState(kCombo), 1);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 1), "MU");
  // a key that matches nothing keeps the selection and extends the text
  EXPECT_EQ(uiTypeAheadCombo(kCombo, 'Q'), 0);
  EXPECT_EQ(rt::guiGetState(kCombo), 1);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 1), "MUQ");
  uiTypeAheadCombo(kCombo, 8);
  // Space starts over; blanks of the entries are ignored
  type(" XMU", kCombo);
  EXPECT_EQ(rt::guiGetState(kCombo), 1);
  type(" EN", kCombo);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 1), "EN");
  type("AC", kCombo);  // "ENAC": vornamenachname
  EXPECT_EQ(rt::guiGetText(kCombo), "Vorname  Nachname");
}

TEST_F(TypeAheadTest, ComboStartsANewTextAfterAnotherChoice) {
  for (const char* name : {"Anna Maxwell", "Max Mustermann", "Bernd"}) rt::guiAddItem(kCombo, -1, name);
  rt::guiSetState(kCombo, 0);
  type("MU", kCombo);
  ASSERT_EQ(rt::guiGetState(kCombo), 1);
  rt::guiSetState(kCombo, 2);  // the user picks with the mouse
  type("A", kCombo);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 1), "A");
  EXPECT_EQ(rt::guiGetState(kCombo), 0);
}

TEST_F(TypeAheadTest, ListFiltersAndBackspaceRestoresEverything) {
  long long icon = rt::guiImageCreate(16, 16, 0x00FF00);
  fill({"Müller\nBerlin", "Maier\nKöln", "Schmidt\nMünchen", "Lehmann\nUlm"});
  rt::guiSetItemState(kList, 2, rt::kGuiItemChecked);
  rt::guiSetItemImage(kList, 3, icon);
  rt::guiSetItemColor(kList, 1, rt::kGuiColorFront, 0xFF0000, 0);
  drain();
  // M then ü (as the key gives it): rows whose joined columns contain "mü" in any case
  EXPECT_TRUE(uiKeyboardHook(key('M', kList)));
  EXPECT_EQ(shown(), (std::vector<long long>{0, 1, 2, 3}));  // m: every row has one
  EXPECT_TRUE(uiKeyboardHook(key(252, kList)));
  EXPECT_EQ(shown(), (std::vector<long long>{0, 2}));
  EXPECT_EQ(rt::guiGetItemState(kList, 2), static_cast<unsigned>(rt::kGuiItemChecked));
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 1), "Mü");
  EXPECT_EQ(rt::guiGetColor(kList, rt::kGuiColorLine), rt::guiRgb(0, 127, 255));
  EXPECT_TRUE(changePosted(drain(), kList));
  EXPECT_EQ(uiTypeAheadFiltered(kList), 1);
  // nothing matches: no row shown, filter stays
  EXPECT_EQ(uiTypeAheadList(kList, 'X', 0), 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(uiTypeAheadList(kList, 8, 0), 1);
  EXPECT_EQ(shown(), (std::vector<long long>{0, 2}));
  uiTypeAheadList(kList, 8, 0);
  uiTypeAheadList(kList, 8, 0);
  EXPECT_EQ(uiTypeAheadFiltered(kList), 0);
  EXPECT_EQ(shown(), (std::vector<long long>{0, 1, 2, 3}));
  EXPECT_EQ(rt::guiGetItemState(kList, 2), static_cast<unsigned>(rt::kGuiItemChecked));
  EXPECT_EQ(uiListItemIcon(kList, 3), icon);
  EXPECT_EQ(rt::guiGetItemColor(kList, 1, rt::kGuiColorFront, 0), 0xFF0000);
  EXPECT_EQ(rt::guiGetColor(kList, rt::kGuiColorLine), -1);
  EXPECT_EQ(rt::guiStatusBarGetText(kUiStatusBar, 1), "");
}

// A page reads its data from the list's rows: while a filter is on it must still see every row,
// and what it changes then must not be undone when the filter ends.
TEST_F(TypeAheadTest, AFilteredListStillHoldsEveryRowAsThePageLastSetIt) {
  fill({"1 Freistil\n1:33,00", "17 Brust\n", "19 Rücken\n", "21 Lagen\n"});
  rt::guiSetItemState(kList, 0, rt::kGuiItemChecked);
  rt::guiSetState(kList, 0);
  type("2", kList);  // 21 only
  ASSERT_EQ(shown(), (std::vector<long long>{3}));
  // every read still covers every row, in its own place
  EXPECT_EQ(rt::guiCountItems(kList), 4);
  EXPECT_EQ(data(), (std::vector<long long>{0, 1, 2, 3}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"1:33,00", "", "", ""}));
  EXPECT_EQ(rt::guiGetItemState(kList, 0) & rt::kGuiItemChecked, static_cast<unsigned>(rt::kGuiItemChecked));
  EXPECT_EQ(rt::guiGetItemState(kList, 3) & rt::kGuiItemChecked, 0u);
  // the page changes rows while the filter is on, hidden or shown
  rt::guiSetItemText(kList, 0, "0:52,34", 1);
  rt::guiSetItemState(kList, 3, rt::kGuiItemChecked);
  rt::guiSetItemText(kList, 3, "0:48,00", 1);
  type("1", kList);  // "21": still row 3, its new text did not change that
  EXPECT_EQ(shown(), (std::vector<long long>{3}));
  uiKeyboardHook(key(' ', kList));
  EXPECT_EQ(shown(), (std::vector<long long>{0, 1, 2, 3}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"0:52,34", "", "", "0:48,00"}));
  EXPECT_EQ(rt::guiGetItemState(kList, 0) & rt::kGuiItemChecked, static_cast<unsigned>(rt::kGuiItemChecked));
  EXPECT_EQ(rt::guiGetItemState(kList, 3) & rt::kGuiItemChecked, static_cast<unsigned>(rt::kGuiItemChecked));
  // a row added while filtered is neither lost nor duplicated when the filter ends
  type("BRUST", kList);
  int added = rt::guiAddItem(kList, -1, "25 Schmetterling\n");
  rt::guiSetItemData(kList, added, 4);
  type(" ", kList);
  EXPECT_EQ(shown(), (std::vector<long long>{0, 1, 2, 3, 4}));
}

TEST_F(TypeAheadTest, TheFilterMatchesTheTextsTheRowsHoldNow) {
  fill({"Anna", "Bernd", "Carla"});
  type("R", kList);
  ASSERT_EQ(shown(), (std::vector<long long>{1, 2}));
  rt::guiSetItemText(kList, 0, "Arne", 0);
  type("N", kList);  // "RN": Bernd and now Arne
  EXPECT_EQ(shown(), (std::vector<long long>{0, 1}));
}

TEST_F(TypeAheadTest, SpaceEndsTheFilterAndDoesNothingOtherwise) {
  fill({"Anna", "Bernd"});
  EXPECT_TRUE(uiKeyboardHook(key(' ', kList)));  // swallowed: no check box toggles
  EXPECT_EQ(rt::guiGetItemState(kList, 0), 0u);
  EXPECT_EQ(uiTypeAheadFiltered(kList), 0);
  type("BE", kList);
  ASSERT_EQ(shown(), (std::vector<long long>{1}));
  uiKeyboardHook(key(' ', kList));
  EXPECT_EQ(shown(), (std::vector<long long>{0, 1}));
  EXPECT_EQ(uiTypeAheadFiltered(kList), 0);
}

TEST_F(TypeAheadTest, SortWhileFilteredKeepsTheSortedOrder) {
  fill({"b\n\n\n3", "a\n\n\n2", "c\n\n\n1", "x\n\n\n4"});
  type("3", kList);  // only row 0 holds a 3
  ASSERT_EQ(shown(), (std::vector<long long>{0}));
  uiTypeAheadList(kList, 8, 0);
  type("B", kList);
  uiListSort("LISTTEST", kList, 3);
  uiTypeAheadList(kList, 8, 0);
  // the rows as the page last ordered them, not as they stood when the filter began
  EXPECT_EQ(data(), (std::vector<long long>{2, 1, 0, 3}));
  EXPECT_EQ(shown(), data());
}

TEST_F(TypeAheadTest, PageSwitchEndsEveryFilter) {
  fill({"Anna", "Bernd"});
  type("AN", kList);
  ASSERT_EQ(shown(), (std::vector<long long>{0}));
  uiContainerShow(kPage, 0, -1);
  EXPECT_EQ(shown(), (std::vector<long long>{0, 1}));
  EXPECT_EQ(uiTypeAheadFiltered(kList), 0);
}

// Keys into the page's own widgets: the status line shows the text of a filter that is on, and
// nothing a page before had typed.
TEST_F(TypeAheadTest, TheStatusLineShowsTheTextOfAFilterStillOnAndNoneOfAnotherPage) {
  fill({"Müller\nBerlin", "Maier\nKöln", "Schmidt\nMünchen"});
  for (const char* town : {"Kiel", "Essen", "Ulm"}) rt::guiAddItem(kPlain, -1, town);
  for (const char* name : {"Anna Maxwell", "Max Mustermann"}) rt::guiAddItem(kCombo, -1, name);
  auto status = [] { return rt::guiStatusBarGetText(kUiStatusBar, 1); };
  struct Step {
    const char* what;
    std::int64_t control;  // -1: the start page is shown, -2: this page again
    const char* typed;     // "" with a control: Space
    const char* status;
  } steps[] = {
      {"the first list filtered", kList, "SCH", "SCH"},
      {"the second list filtered", kPlain, "KI", "KI"},
      {"the second list's filter ends", kPlain, "", "SCH"},
      {"the first list's filter ends", kList, "", ""},
      {"the combo box chooses", kCombo, "MU", "MU"},
      {"the start page", -1, "", ""},
      {"back on the page", -2, "", ""},
      {"the first list filtered again", kList, "M", "M"},
      {"the start page again", -1, "", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.control < 0) {
      uiContainerShow(step.control == -1 ? -1 : kPage, 0, -1);
      userkeys::settle();
    } else {
      userkeys::focus(step.control);
      if (*step.typed)
        ASSERT_TRUE(userkeys::type(step.typed));
      else
        ASSERT_TRUE(userkeys::key(Qt::Key_Space));
    }
    EXPECT_EQ(status(), step.status);
  }
  EXPECT_EQ(uiTypeAheadFiltered(kList), 0);
  EXPECT_EQ(uiTypeAheadFiltered(kPlain), 0);
}

TEST_F(TypeAheadTest, KeysThatPassOn) {
  rt::guiAddItem(kCombo, -1, "Anna");
  rt::GuiKey up = key('A', kCombo);
  up.down = false;
  EXPECT_FALSE(uiKeyboardHook(up));
  EXPECT_FALSE(uiKeyboardHook(key('.', kCombo)));  // no type-ahead character
  EXPECT_FALSE(uiKeyboardHook(key('A', kTime)));   // text field
  EXPECT_FALSE(uiKeyboardHook(key('A', 99999)));   // no control
  EXPECT_FALSE(uiKeyboardHook(key(9, kCombo)));    // Tab with the mode off
  rt::GuiKey alt = key('E', kCombo);
  alt.modifiers = rt::kGuiKeyShift | rt::kGuiKeyAlt;  // a menu shortcut, not type-ahead
  EXPECT_FALSE(uiKeyboardHook(alt));
  EXPECT_EQ(rt::guiGetState(kCombo), -1);
  rt::GuiKey ctrl = key('A', kCombo);
  ctrl.modifiers = rt::kGuiKeyControl;  // Ctrl+A counts as A
  EXPECT_TRUE(uiKeyboardHook(ctrl));
  uiTypeAheadExclude(kCombo);
  EXPECT_FALSE(uiKeyboardHook(key('A', kCombo)));
}

TEST_F(TypeAheadTest, WithoutFocusedControlTheRememberedComboGetsTheKey) {
  rt::guiAddItem(kCombo, -1, "Anna");
  rt::guiAddItem(kCombo, -1, "Bernd");
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, kCombo, rt::kGuiTypeFocus);
  drain();
  ASSERT_EQ(uiWindowFocusCombo(), kCombo);
  EXPECT_TRUE(uiKeyboardHook(key('B', -1)));
  EXPECT_EQ(rt::guiGetState(kCombo), 1);
}

TEST_F(TypeAheadTest, TabModePostsMenuItem79) {
  EXPECT_EQ(uiTabKeyMode(-1), 0);
  EXPECT_EQ(uiTabKeyMode(1), 0);
  EXPECT_EQ(uiTabKeyMode(-1), 1);
  drain();
  EXPECT_TRUE(uiKeyboardHook(key(9, kTime)));
  bool posted = false;
  for (const rt::GuiEvent& e : drain()) posted |= e.kind == kUiEventMenu && e.object == 79;
  EXPECT_TRUE(posted);
  uiTabKeyMode(0);
  EXPECT_FALSE(uiKeyboardHook(key(9, kTime)));
}

TEST_F(TypeAheadTest, ModeSwapsMenuBarStartHalfAndCheckMarks) {
  sysRegister("#CON_START_WK", 1790);
  sysRegister("#CON_START_VE", 1791);
  rt::guiGadgetCreate(rt::GuiKind::Container, 1790, kUiWinMain, 0, 0, 10, 10);
  rt::guiGadgetCreate(rt::GuiKind::Container, 1791, kUiWinMain, 0, 0, 10, 10);
  uiModeSet(1);
  EXPECT_EQ(uiModeGet(), 1);
  EXPECT_EQ(rt::guiMenuAttached(kUiWinMain), kUiMenuMeet);
  EXPECT_FALSE(rt::guiHidden(1790));
  EXPECT_TRUE(rt::guiHidden(1791));
  EXPECT_TRUE(rt::guiMenuItemState(kUiMenuMode, 68));
  EXPECT_FALSE(rt::guiMenuItemState(kUiMenuMode, 67));
  rt::guiMenuTrigger(kUiMenuMode, 67);
  drain();
  EXPECT_EQ(uiModeGet(), 0);
  EXPECT_EQ(rt::guiMenuAttached(kUiWinMain), kUiMenuClub);
  EXPECT_TRUE(rt::guiHidden(1790));
  EXPECT_FALSE(rt::guiHidden(1791));
  uiModeSet(5);  // stored, nothing else changes
  EXPECT_EQ(uiModeGet(), 5);
  EXPECT_EQ(rt::guiMenuAttached(kUiWinMain), kUiMenuClub);
}

}  // namespace
