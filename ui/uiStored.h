// "Changed meanwhile" for values that are not a bound form: a start's times and status, an entry
// time held for its row, a heat or lane in the start-list editor. Another desk may have stored the
// record while this desk showed it; the write compares first and asks, the way a form's save does
// (ui/uiForm.h), so nothing is overwritten silently.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One value of the record, each text in the form the page shows it ("1:02,34", "Bahn 3", "DS").
struct UiStoredValue {
  std::string name;    // as the question names it: "Endzeit", "Meldezeit", "Lauf"
  std::string shown;   // what the page showed for it: the stored value when it was read
  std::string mine;    // what the user has now (typed, chosen, or left as shown)
  std::string stored;  // stored now ("" for a record deleted meanwhile)
  // How the question shows a value of it; none: the text quoted, "(leer)" for an empty one.
  std::function<std::string(const std::string&)> text = {};
};

// Another desk changed the value to something else than what the user has now.
bool uiStoredClash(const UiStoredValue& value);

enum class UiStoredAnswer { Mine, Stored, Cancel };

// The question for the values that clash (the others are not listed): `record` names the record in
// one line ("Wettkampf 3, Lauf 2, Bahn 4: Meier, Anna"); `gone` says it was deleted meanwhile.
// Buttons "Meine Werte", "Gespeicherte Werte", "Abbrechen" (the default and Escape).
UiStoredAnswer uiStoredAsk(const std::string& record, const std::vector<UiStoredValue>& values, bool gone = false);

enum class UiStoredResult { Written, Cancelled, Failed };

// Compare and write of one record's values, one transaction of the competition database for both
// (a write transaction on the file, REPEATABLE READ on the server, so another desk's commit between
// them is not missed: its conflict makes the pair run again). `read` fills `stored` (one text per
// value, in the order of `values`) as the record stands now and returns false when it is gone (every
// value then counts as emptied). Without a clash `write(gone)` writes the values' `mine` and the
// transaction commits. With one the transaction ends first (no desk waits on an open question) and
// the user is asked: "Meine Werte" writes `mine` (a gone record is entered anew by `write(true)`),
// "Gespeicherte Werte" puts the stored texts into `mine` of the clashing values and writes those,
// "Abbrechen" writes nothing (the caller keeps what was typed and shows its record again). After a
// question `shown` holds what was stored then, and the pair runs again, so a further change asks
// again. `write` says its own failures; Failed also when the transaction cannot begin or commit, or
// when `read` fails (a failed statement is no record deleted meanwhile). Call it outside any
// transaction, and take a new row's id inside `write`: on the server an id taken before would
// have begun the transaction without the isolation the compare needs.
UiStoredResult uiStoredWrite(const std::string& record, std::vector<UiStoredValue>& values,
                             const std::function<bool(std::vector<std::string>& stored)>& read,
                             const std::function<bool(bool gone)>& write);
