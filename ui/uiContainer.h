// Pages of the main window: the page table, the page stack, page switching and the title bar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "rt/gui/gui.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"

// The start page's container "#CON_START".
constexpr std::int64_t kUiStartPage = 269;

// One page, kept under its module name in upper case.
struct UI_CONTAINER {
  std::int64_t container = -1;      // control number of "#CON_" + module
  UiPageHandler handler = nullptr;  // "<module>UiEvents()", nullptr when not registered
  std::string title;
  std::string help;               // help topic; empty for every page of the system
  std::int64_t closesItself = 0;  // 1: the page handles a close request itself
  std::vector<std::pair<std::int64_t, std::int64_t>> shortcuts;  // key code -> menu item
  std::vector<std::int64_t> menus;                               // menu items that open the page
  std::vector<UI_LIST> lists;  // registered lists in the order of registration
};

// Begins the module's page in the definition and creates its record; 1.
int uiContainerBegin(const std::string& module, const std::string& title, std::int64_t expandItem = 0);
// Ends the page begun last.
void uiContainerEnd();
// Switches pages: target -1 is the start page with an empty stack; previous -1 is the page on top.
// False when the page on top stays (the user kept the changes of its form).
bool uiContainerShow(std::int64_t target, std::int64_t returning, std::int64_t previous);
// Goes back to the page below the top.
void uiContainerBack(std::int64_t returning);
// Closes the page on top: 0 when a close request was posted to it, 1 when it went back.
int uiContainerClose();
// Page stack: 0 reset, 1 push (-1 empties), 2 pop (-1 when empty), 3 peek (the start page when empty).
std::int64_t uiContainerStack(int operation, std::int64_t value = 0);
// Sets the title text and the window title for a page (-1: the page on top).
void uiContainerTitle(std::int64_t container);
// Module name of the first page record with that container; empty when none.
std::string uiContainerNameOf(std::int64_t container);
// Id of the nearest enclosing container element (mode 1: page containers only); "-1" when the
// identifier stands in no element, empty when no container encloses it.
std::string uiContainerOfGadget(const std::string& id, int mode);
// Adds a menu item that opens the module's page; ignored for a module without page.
void uiContainerAddMenu(const std::string& module, std::int64_t item);
// Adds a shortcut active while the module's page is shown; ignored for a module without page.
void uiContainerAddShortcut(const std::string& module, std::int64_t keyCode, std::int64_t item);
// Return pressed in the window on the control with the focus (-1 none): presses the focused button,
// else the default button of the field's group on the page on top (a sub-form with buttons of its
// own and no default keeps Return). Not in a multi-line field or a list, and not while the page
// has a Return shortcut of its own. 1 when a button was pressed (the key is taken).
int uiContainerReturnKey(std::int64_t window, std::int64_t focused);
// A field of a sub-form whose button takes its value: Return there presses no default button.
void uiContainerReturnKeep(std::int64_t field);
// Shows the page that lists the menu item; 1 when one was shown.
int uiContainerMenuOpen(std::int64_t item);
// Lock of the title bar's control button: with set 1 stores the value and redraws; returns the lock.
std::int64_t uiContainerControlLock(std::int64_t value, int set);
// Event procedure of the control button "#CNV_MAIN_TITLE".
void uiContainerControlCall();
// Event procedure of the help button: 1 when help was opened.
int uiContainerHelpCall();

// Work the program does on its own, at no action of the user: every timer's tick runs inside one.
// It holds the rule of rt::GuiBackground (no focus call; the control with the focus keeps its text,
// caret, selection and state), shows no other page, and keeps the chosen row of every list of the
// page on top where a list filled anew still lists its record (the same row, else the only row of
// that record, whose texts another desk may have changed), and the list's scroll position.
class UiBackgroundWork {
 public:
  UiBackgroundWork();
  ~UiBackgroundWork();
  UiBackgroundWork(const UiBackgroundWork&) = delete;
  UiBackgroundWork& operator=(const UiBackgroundWork&) = delete;

 private:
  struct Pick {
    std::int64_t list = -1;
    long long data = 0;
    std::string row;
    bool chosen = false;
    int scroll = 0;
  };
  std::vector<Pick> picks_;
  std::unique_ptr<rt::GuiBackground> gui_;
};
// A page's refresh asked for by background work: done now when the page is on top, else when the
// page is shown next (before its own opened or returned event).
void uiContainerRefresh(std::int64_t container, std::function<void()> refresh);
// True while a refresh waits for its page to be shown (tests).
bool uiContainerRefreshWaits(std::int64_t container);
// The page's refresh when another desk (or another program on the same file) stored something: it
// reads its lists and choosers anew keeping the chosen records, and shows its forms' records anew.
// Bound once, in the page's loaded hook.
void uiContainerOnChangeElsewhere(std::int64_t container, std::function<void()> refresh);
// Whether the page's opening (its opened event) failed to read the competition database (the server
// away): such a page is opened anew, after its refresh, when the pages read anew for other desks' work
// or for the server being back and the database reads again, until an opening reads. Set by the event
// routing.
void uiContainerOpeningRead(std::int64_t container, bool failed);
// Another desk stored something: the watched data keys of the competition database count as
// changed, the page on top runs its refresh now (what the user typed into its forms stays, and a
// form whose record changed says so in the status line), every other page with a refresh when it
// is shown next; a page whose opening failed to read is opened anew once the database reads.
void uiContainerChangedElsewhere();

// The record of a module's page (upper-case module name), nullptr when it has none.
UI_CONTAINER* uiContainerRecord(const std::string& module);
// The page table in its order: module name and record.
const std::vector<std::pair<std::string, UI_CONTAINER>>& uiContainerTable();
// Empties the page table, the stack and the lock (tests start over).
void uiContainerReset();
