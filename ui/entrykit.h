// Pieces the club's and the host's entries editors share: list columns, fixed combo items, the
// line-up frame, the summary line and the keys of the entry-time fields. Identifiers are named
// from the page's module word ("#LII_<module>_KARI").
#pragma once

#include <cstdint>
#include <string>

// Columns of the lists both editors have alike: the athletes (list word `athletes`), relay teams,
// relay swimmers, officials, their sessions and the coaches.
void entrykitAddColumns(const std::string& module, const std::string& athletes);
// The list patterns of the entries lists.
extern const char* const kEntrykitText;
extern const char* const kEntrykitInteger;
extern const char* const kEntrykitTime;

// "weiblich", "männlich", "mixed"; the first chosen.
void entrykitFillRelayGenders(std::int64_t combo);
// The positions an official can wish for; none chosen.
void entrykitFillOfficialRoles(std::int64_t combo);
// The pictures of the four tabs: individual, relay, official and coach entries.
void entrykitSetTabIcons(std::int64_t panel);
// Insert and Delete give the page's insert and delete menu items.
void entrykitAddShortcuts(const std::string& module);
// While an entry-time field has the focus (on), Up and Down move through its list's rows and
// Enter applies the typed time as leaving the row does.
void entrykitTimeFieldKeys(bool on);
// A time field the user emptied (his last edit left no digit: an empty text or the bare mask) says
// nothing about the entry time stored for its row. Leaving such a field (another row, Tab, another
// athlete, team, tab or page) keeps the stored time; only an explicit act, Enter or the take-over
// button, stores the emptied field as no time (0:00,00). What the user did is noted from the field's
// change events (only his own edits send them), not read from its text, which the time mask tidies
// to 0:00,00 as the focus leaves, before the page learns that the row was left.
// Shown: the field shows its row (nothing done yet); Edited: the field's change event.
void entrykitTimeFieldShown(std::int64_t field);
void entrykitTimeFieldEdited(std::int64_t field);
bool entrykitTimeFieldEmptied(std::int64_t field);
// Forgets every field's note (a page's state reset).
void entrykitTimeFieldsReset();

// A time faster than 19 seconds per 50 m of its event's distance (metres; of a relay its legs') is
// most likely a slip (a stray digit after a row click): the user is asked before it is stored,
// "Nein" the default. True when the time may be stored (no time, no distance, not that fast, or
// "Ja"). For entry and result times alike.
bool entrykitFastTimeConfirmed(std::int64_t hundredths, std::int64_t distance);
// The question it asks.
std::string entrykitFastTimeQuestion(std::int64_t hundredths, std::int64_t distance);

// A relay team is saved only with a name: false (and a box says so) when the field holds none.
bool entrykitRelayNameGiven(std::int64_t nameField);
constexpr std::int64_t kEntrykitMenuInsert = 70, kEntrykitMenuDelete = 72, kEntrykitMenuUp = 76,
                       kEntrykitMenuDown = 77, kEntrykitMenuReturn = 78;
// The question before a relay team is deleted with its entries, on both entries editors.
constexpr const char* kEntrykitDeleteRelayQuestion =
    "Soll die gewählte Staffel mit ihren Meldungen wirklich gelöscht werden?";

// The frame "Staffelschwimmer": the search field, the swimmers and the position in the relay.
void entrykitDefineSwimmerFrame(const std::string& module, const std::string& listFlags);
// The summary line under the tabs; `officials` is the word of the officials' count text.
void entrykitDefineSummary(const std::string& module, const std::string& officials);
