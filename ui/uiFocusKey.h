// Keys of a page that work while one of its fields has the focus.
//
// Tab in a protocol lane or Enter in an entry time does what the page says, not what the toolkit
// does: the page adds the key to the main window when such a field gets the focus and takes it away
// when the focus goes elsewhere. The keys belong to the page: whatever its focus events said (a
// question in between, a field left by the program's focus), they go when the page is left, hidden
// or opened again; a field of the page shown that gets the focus adds them anew.
#pragma once

#include <cstdint>

// Adds the key to the main window for the menu item (on), or takes it away when it was added so.
void uiFocusKey(int keyCode, std::int64_t item, bool on);
// Takes every key added so away (the page switch; tests start over).
void uiFocusKeysDrop();
