// Type-ahead in combo boxes and lists through the keyboard filter, the Tab-key mode of the
// protocol screen, and the program mode (club or competition).
#pragma once

#include <cstdint>

#include "rt/gui/gui.h"

// The keyboard filter: true swallows the key.
bool uiKeyboardHook(const rt::GuiKey& key);
// Installs uiKeyboardHook as the application's key filter.
void uiKeyboardHookInstall();
// Removes the key filter again.
void uiKeyboardHookRemove();
// Selects the first entry whose text without blanks contains the typed text (case ignored);
// 1 when an entry was selected, else 0.
int uiTypeAheadCombo(std::int64_t combo, std::int64_t character);
// Shows only the list rows that contain the typed text (the others are hidden, not removed: pages
// still read every row); list 0 with reset 1 ends every filter. 1 when rows matched (or after a
// reset), else 0.
int uiTypeAheadList(std::int64_t list, std::int64_t character, std::int64_t reset);
// Excludes the control from type-ahead for the rest of the run.
void uiTypeAheadExclude(std::int64_t gadget);
// 1 while the list shows a type-ahead filter.
int uiTypeAheadFiltered(std::int64_t list);
// Negative mode: returns the current mode; otherwise sets it and returns 0.
std::int64_t uiTabKeyMode(std::int64_t mode);
// Program mode: 0 club, 1 competition; swaps the menu bar and the start page's half.
void uiModeSet(std::int64_t mode);
std::int64_t uiModeGet();
// Handler of items 67 "Vereinsmodus" and 68 "Wettkampfmodus" of popup menu 3.
void uiModeMenu();
// Forgets all type-ahead records, exclusions, the Tab-key mode and the program mode (tests).
void uiTypeAheadReset();
