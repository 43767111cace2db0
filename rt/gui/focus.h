// Where the keyboard goes back after a box, and the user's own way into a field: for the box code
// of the page library and the pages that put the focus back themselves.
#pragma once

namespace rt {

// The control can take the keyboard focus now: shown (its page too), enabled, taking focus.
bool guiFocusable(long long gadget);
// The field (text, date, multi-line text) the user typed into last, when the user did at most one
// thing since (the key or click that left it, pressed a button or asked a question); else -1.
long long guiTypedField();
// The focus given back to the field the user was at (after a question): its whole text selected,
// so that what is typed next replaces it; the user's first click into it is a first one, as after
// any focus the program gives.
void guiFocusBack(long long gadget);
// The text field got the focus back so (guiFocusBack) and the user did nothing in it since: a
// page's own focus handling keeps its whole text selected.
bool guiFocusGivenBack(long long gadget);
// The same (`typed`; else the focus alone) once the program is back in its event loop, when the
// field's window has no control with the focus then (a box took it) and the field can take it.
void guiFocusBackLater(long long gadget, bool typed);

// The field given back by guiFocusBackLater whose window took no input since (the next box opened
// first), else -1; `typed` as it was given.
long long guiFocusBackPending(bool& typed);

}  // namespace rt
