// Services every screen uses: gathered messages and the message box, status text, progress,
// data-change keys, control helpers and the picture cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/uiPicture.h"

// Message kinds.
constexpr std::int64_t kUiMsgInfo = 1;
constexpr std::int64_t kUiMsgError = 2;
constexpr std::int64_t kUiMsgWarning = 4;
constexpr std::int64_t kUiMsgQuestion = 8;  // a box that asks: no success or failure in its heading
constexpr std::int64_t kUiMsgSuccess = 16;

// One gathered message.
struct UI_MESSAGE {
  std::string text;
  std::int64_t kind = 0;
};

// Gathers a message under a key; an empty key does nothing.
void uiMessageAdd(const std::string& key, const std::string& text, std::int64_t kind);
// Shows the text (no key) or the key's messages in one box and returns the value of the button
// pressed. With a key the worst message decides the kind; with only-if-problems and no error or
// warning nothing is shown and value1 is returned; a key without messages returns 0. A negative
// value hides its button.
std::int64_t uiMessageShow(const std::string& text, const std::string& key, std::int64_t kind,
                           std::int64_t onlyIfProblems, std::int64_t value1, const std::string& label1,
                           std::int64_t value2 = -1, const std::string& label2 = "", std::int64_t value3 = -1,
                           const std::string& label3 = "");
// Asks before a stored record is deleted: a warning with "Ja" and "Nein", "Nein" the default (so a
// Return keeps the record); true for "Ja".
bool uiMessageAskDelete(const std::string& question);
// The messages gathered under a key (empty when none).
const std::vector<UI_MESSAGE>* uiMessageList(const std::string& key);

// Status text with a progress value (0..100, -1 running display, -2 unchanged); mode 1 shows it
// only when no status text is set.
void uiStatusSet(const std::string& text, std::int64_t progress = -2, int mode = 0);
// A standing text of the status line (empty: none): shown now and whenever the status line is
// cleared (a blank text, the timer below), so that it is there whenever nothing else is said.
void uiStatusStanding(const std::string& text);
// Timer procedure: clears the status text once it is older than 10 seconds (the standing text shows).
void uiStatusTimer();
// The status text remembered now (trimmed; empty when none).
std::string uiStatusText();
// Replaces the millisecond clock of the status age (tests); an empty function restores it.
void uiStatusClock(std::function<std::int64_t()> clock);

// Operation 0: 1 while the progress window is open; 4 opens it (cancel allowed 1 enables
// "Abbrechen"); 5 closes it. Other operations do nothing. Returns 0 except for operation 0.
std::int64_t uiProgressWindow(int operation, const std::string& title = "", std::int64_t cancelAllowed = 0);
// 1 once the user confirmed cancelling (reset 1 clears that first); handles pending events.
int uiProgressCancelled(int reset = 0);

// Raises the key's counter; 1, or 0 for a key that is not registered.
int uiDataChangeAnnounce(const std::string& key);
// Raises the counter of every key that begins with the prefix (another desk changed the database
// behind them).
void uiDataChangeAnnounceAll(const std::string& prefix);
// 1 when the data changed since the observer last asked, 0 when not, 255 for an unknown key.
int uiDataChangeCheck(std::int64_t observer, const std::string& key);
// Number of observers that have asked (tests).
std::size_t uiDataChangeObserverCount();

// Control helpers.
// Chooses the item of the text; a text the combo does not list is shown as an item of its own (for
// this record only, so that a save keeps it); an empty one chooses the default index. 1 when found.
int uiSelectByText(std::int64_t gadget, const std::string& text, std::int64_t defaultIndex);
// Chooses the item of the value, else the default index. A form combo showing a record's stored
// value passes kUiSelectAsStored: a value it does not list is then shown as an item of its own that
// carries the value (text `storedText`, else "< keine >" for a value below 0 and "< unbekannt >"),
// for this record only, so that a save the user did not change the combo for writes it back.
inline constexpr std::int64_t kUiSelectAsStored = -2;
int uiSelectByData(std::int64_t gadget, std::int64_t value, std::int64_t defaultIndex,
                   const std::string& storedText = "");
// The same for a combo whose items are the values 0, 1, 2 ... by position: a stored value outside
// them is shown as an item of its own (text `storedText`, else the number), and
// uiChosenIndex reads the chosen position, or that stored value while its item is chosen.
int uiSelectByIndex(std::int64_t gadget, std::int64_t value, const std::string& storedText = "");
std::int64_t uiChosenIndex(std::int64_t gadget);
// Drops a stored value shown as an item of its own and chooses the index (a new record).
void uiSelectReset(std::int64_t gadget, std::int64_t index);
// Keeps the choice for a new record, but not a stored value of the record before: that one is
// dropped and, were it chosen, the fallback index is chosen instead.
void uiSelectKeep(std::int64_t gadget, std::int64_t fallback);
// True while the combo's chosen item is one showing a stored value the combo does not list.
bool uiSelectedAsStored(std::int64_t gadget);
// Gender from a combo box (its index) or from two or three option controls (1, 0, 2).
std::int64_t uiGenderGet(std::int64_t first, std::int64_t second, std::int64_t third = -1);
int uiDateSet(std::int64_t gadget, std::int64_t date);
std::int64_t uiDateGet(std::int64_t gadget);
void uiEditSetSelection(std::int64_t gadget, std::int64_t start, std::int64_t end);

// Decoded picture at a size (0, 0: its own size), cached for the run; 0 when none.
std::int64_t uiImageGet(const UiPicture* picture, int width = 0, int height = 0);
// How often pictures were decoded (tests).
std::int64_t uiImageDecodeCount();
// 16 x 16 gender icon for 0, 1, 2; 0 for other codes.
std::int64_t uiIconGender(std::int64_t gender);
// 16 x 16 pool icon: 25 for 25 m, 50 for every other length.
std::int64_t uiIconCourse(std::int64_t length);

// The timers started by data code and pages (sysTimerStart) and running now; each tick runs as
// background work (UiBackgroundWork, ui/uiContainer.h).
std::vector<std::int64_t> uiTimersRunning();

// Registers the framework's procedures called by name and installs the message and status
// seams of the system services.
void uiRegister();
// Forgets messages, status, progress, observers and pictures (tests start over).
void uiReset();
