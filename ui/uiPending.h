// Procedures of lists, type-ahead, program mode and the start page that the window frame calls.
#pragma once

#include <cstdint>

// Lists of the page on top: new column widths; header sort marks removed (-1: page on top).
void uiListRelayout();
void uiListSortMarksClear(std::int64_t list);
// Builds the columns of every registered list (once, after the "UiLoaded" hooks).
void uiListBuildColumns();
// Type-ahead of a list; list 0 with reset 1 ends every filter.
int uiTypeAheadList(std::int64_t list, std::int64_t character, std::int64_t reset);
// Installs the keyboard filter for type-ahead and the Tab-key mode.
void uiKeyboardHookInstall();
// Program mode: 0 club, 1 competition; attaches the matching menu bar.
void uiModeSet(std::int64_t mode);
std::int64_t uiModeGet();
// Handler of the items of popup menu 3.
void uiModeMenu();
// Registers the start page's procedures called by name.
void uiPendingRegister();
