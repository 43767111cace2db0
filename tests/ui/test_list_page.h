// A test page with a registered list, a combo box and two masked fields, opened in the real
// main window; shared by the list, type-ahead and class tests.
#pragma once

#include "app/modules.h"
#include "ui/uiClass.h"
#include "ui/uiList.h"
#include "ui/uiTypeAhead.h"
#include "ui_test.h"

namespace listtest {

// Builds a page by name: SetUp registers these numbers and the three procedures under text names,
// opens the main window and shows the page, and the hooks then address the gadgets by those names
// while tests use the numbers. Registration therefore has to come before the window is opened.
// SetUp ends by draining the event queue, so a test sees just the events it causes. Rows added
// with fill carry their starting index as item data, by which data and shown tell them apart
// later.
constexpr std::int64_t kPage = 2700;
constexpr std::int64_t kList = 2701;
constexpr std::int64_t kCombo = 2702;
constexpr std::int64_t kTime = 2703;
constexpr std::int64_t kDecimal = 2704;
constexpr std::int64_t kPlain = 2705;  // a list that is not registered
constexpr std::int64_t kNationPerson = 2706;
constexpr std::int64_t kNationClub = 2707;
constexpr std::int64_t kPara = 2708;

// Checks the shape and not the calendar: "1.2.2024" and "99.99.2024" both fit, "1.2.24" does not.
inline const char* const kDatePattern = R"(\d{1,2}\.\d{1,2}\.\d{4})";
// The colon before the seconds is required, so 32.10 seconds has to be written "0:32,10";
// "1:02,34" and "1:01:02,34" fit too.
inline const char* const kSwimTimePattern = R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})";
inline const char* const kIntegerPattern = R"(\d+)";
// "12", "12." and "12.5" fit as a whole; ".5" and "12,5" do not.
inline const char* const kDecimalPattern = R"(\d+\.?\d*)";

inline void hookUiDefinition() {
  uiContainerBegin("LISTTEST", "Listen", 0);
  dlgVBox();
  dlgGadget("listicon", "#LII_LISTTEST_DATEN", "", "#KX_ListIcon_CheckBoxes | #KX_ListIcon_MultiSelect", 500,
            200);
  dlgGadget("listicon", "#LII_LISTTEST_FREI", "Frei", "", 200, 100);
  dlgGadget("combobox", "#COM_LISTTEST_NAME");
  dlgGadget("string", "#STR_LISTTEST_ZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgGadget("string", "#STR_LISTTEST_BETRAG", "", "", -1, -1, -1, -1, "class='pattern-decimal style-bold'");
  dlgGadget("combobox", "#COM_LISTTEST_NATP", "", "", -1, -1, -1, -1, "class='fill-nation-person'");
  dlgGadget("combobox", "#COM_LISTTEST_NATV", "", "", -1, -1, -1, -1, "class='fill-nation-club'");
  dlgGadget("combobox", "#COM_LISTTEST_PARA", "", "", -1, -1, -1, -1, "class='fill-para-exception'");
  dlgClose();
  uiContainerEnd();
}

// Runs at the first showing of the page, so the columns are there once SetUp has called
// uiContainerShow. The plain list gets none here.
inline void hookUiLoaded() {
  uiListAddColumn("#LII_LISTTEST_DATEN", 0, "Name", 30, ".*", -1);
  uiListAddColumn("#LII_LISTTEST_DATEN", 1, "Datum", 30, kDatePattern, -1);
  uiListAddColumn("#LII_LISTTEST_DATEN", 2, "Zeit", 15, kSwimTimePattern, 1);
  uiListAddColumn("#LII_LISTTEST_DATEN", 3, "Nr.", 15, kIntegerPattern, 1);
}

// The page asks nothing of its events.
inline void uiEvents(UI_EVENT*) {}

class ListPageTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Typed filter text is not held by the fixture, so it is cleared before and after each test.
    uiTypeAheadReset();
    sysRegisterModules();
    addModule("listtest");
    sysRegister("#CON_LISTTEST", kPage);
    sysRegister("#LII_LISTTEST_DATEN", kList);
    sysRegister("#COM_LISTTEST_NAME", kCombo);
    sysRegister("#STR_LISTTEST_ZEIT", kTime);
    sysRegister("#STR_LISTTEST_BETRAG", kDecimal);
    sysRegister("#LII_LISTTEST_FREI", kPlain);
    sysRegister("#COM_LISTTEST_NATP", kNationPerson);
    sysRegister("#COM_LISTTEST_NATV", kNationClub);
    sysRegister("#COM_LISTTEST_PARA", kPara);
    // The names must be the module name given to addModule, then the hook's name and "()".
    sysRegisterProc("listtestHookUiDefinition()", &hookUiDefinition);
    sysRegisterProc("listtestUiEvents()", &uiEvents);
    sysRegisterProc("listtestHookUiLoaded()", &hookUiLoaded);
    prefsDefine();
    prefsValidate();
    prefsStr("Ländercodes-Pfad", 1, std::string(QUV_TEST_DATA) + "/ui/laender.txt");
    sysCountriesReset();
    // A failure here leaves SetUp at once; GoogleTest then skips the test body but still runs
    // TearDown.
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 900, 700);
    uiContainerShow(kPage, 0, -1);
    drain();
  }
  void TearDown() override {
    uiTypeAheadReset();
    uiKeyboardHookRemove();
    UiTest::TearDown();
  }
  // Takes pending events (bound procedures run) and returns the program's control events.
  std::vector<rt::GuiEvent> drain() {
    // Handlers may post further events while this runs; the loop takes those too and ends at the
    // first empty wait.
    std::vector<rt::GuiEvent> out;
    for (;;) {
      rt::GuiEvent e = rt::guiWaitEvent(0);
      if (e.kind == rt::kGuiEventNone) break;
      out.push_back(e);
    }
    return out;
  }
  // Needs the result of drain, which empties the queue: keep that vector when checking several
  // gadgets.
  static bool changePosted(const std::vector<rt::GuiEvent>& events, std::int64_t gadget) {
    for (const rt::GuiEvent& e : events)
      if (e.kind == kUiEventGadget && e.object == gadget && e.type == kUiTypeChange) return true;
    return false;
  }
  // Adds rows "a\nb\nc\nd" with item data 0, 1, 2, ...
  void fill(const std::vector<std::string>& rows) {
    for (const std::string& r : rows) {
      // The data comes from the returned index, so a second fill goes on numbering after the rows
      // already there.
      int i = rt::guiAddItem(kList, -1, r);
      rt::guiSetItemData(kList, i, i);
    }
  }
  std::vector<std::string> column(int c) { return rt::guiListColumnTexts(kList, c); }
  // In list order and with hidden rows included: 2, 0, 1 means that the third row added now stands
  // first.
  std::vector<long long> data() {
    std::vector<long long> out;
    for (int i = 0; i < rt::guiCountItems(kList); ++i) out.push_back(rt::guiGetItemData(kList, i));
    return out;
  }
  // Item data of the rows a user sees (a type-ahead filter hides the others).
  std::vector<long long> shown() {
    std::vector<long long> out;
    for (int i = 0; i < rt::guiCountItems(kList); ++i)
      if (rt::guiListRowShown(kList, i)) out.push_back(rt::guiGetItemData(kList, i));
    return out;
  }
  // Character and key code get the same number; a test that needs them to differ must change the
  // field afterwards.
  static rt::GuiKey key(int ch, long long gadget) {
    rt::GuiKey k;
    k.ch = ch;
    k.vk = ch;
    k.gadget = gadget;
    k.window = kUiWinMain;
    return k;
  }
};

}  // namespace listtest
