// Forms saved by their button: what the user changed in such a form is never dropped without a word.
//
// A page binds each form once: its save button, the fields the user edits, the lists and choosers
// that make the page show another record (its contexts), and the procedure behind the button. The
// page says when the form shows its record as stored (after every load and every save); the values
// of the fields are taken then. Leaving the record with other values in the fields (an event of a
// context that names another record, another page) asks whether to save them. "Ja" saves them for
// the record they were typed for; a save that fails keeps them where they are, with the record they
// belong to; "Nein" lets them go; Escape keeps them where they are, as a failed save does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct UI_FORM {
  std::int64_t page = -1;              // the page container
  std::int64_t button = -1;            // the save button; it names the form
  std::vector<std::int64_t> fields;    // what the user edits (text, choice, tick, date, ticked rows)
  std::vector<std::int64_t> contexts;  // lists and choosers that pick the record the form shows
  std::function<bool()> save;          // what the button does; true when saved
  bool pageKeeps = false;              // the page shows the changes again when it is shown again
};

// Binds the form (again: replaces it); it counts as showing its stored record.
void uiFormBind(UI_FORM form);
// The form shows its record as stored: its fields' values and the contexts' records are taken now.
void uiFormShown(std::int64_t button);
// Says, when a load returns however it returns, that its forms show their records as stored.
class UiFormShownOnReturn {
 public:
  explicit UiFormShownOnReturn(std::vector<std::int64_t> buttons) : buttons_(std::move(buttons)) {}
  UiFormShownOnReturn(const UiFormShownOnReturn&) = delete;
  UiFormShownOnReturn& operator=(const UiFormShownOnReturn&) = delete;
  ~UiFormShownOnReturn() {
    for (std::int64_t b : buttons_) uiFormShown(b);
  }

 private:
  std::vector<std::int64_t> buttons_;
};
// The user changed the form's fields by means of the page (a row put into its list, or taken out,
// by another form's button): what they show now counts as the user's, to be saved or asked about.
void uiFormTouched(std::int64_t button);
// True when a field shows another value than the form was shown with.
bool uiFormChanged(std::int64_t button);
// The routing's part, before the page sees a control event of the main window: 1 when the page
// must not see it (the user kept the changes on the record they belong to).
int uiFormRoute(std::int64_t gadget, std::int64_t type);
// The page is left: every changed form of it asks, unless the page keeps the changes. False when
// the user stays on the page: Escape kept the values, or their save was refused (the user reads why
// and corrects them where they were typed).
bool uiFormLeave(std::int64_t container);
// The program is about to end: every changed form of every page asks. False when the program must
// go on (a form kept its values, or their save failed).
bool uiFormQuit();
// The page is about to let the form's record go by its own means (its close button): a changed
// form asks. True when there is nothing to keep: unchanged, saved ("Ja") or let go ("Nein"); the
// form then shows its record as stored. False when the user kept them or the save failed: the page
// keeps the changes.
bool uiFormSettle(std::int64_t button);
// Controls of the page that store nothing: filters, choosers, search fields, options of an output
// or an import that are read only when it runs. Every other editable control of a page is a field
// of a bound form (or a field whose hold writes it, ui/uiHold.h); the declaration test of every
// page holds the pages to it. May be called again: the controls are added.
void uiFormChoices(std::int64_t page, std::vector<std::int64_t> controls);
// Controls whose change is written at once, by their own event or by the hold of the field when it
// is left (ui/uiHold.h): nothing typed waits for a button.
void uiFormAtOnce(std::int64_t page, std::vector<std::int64_t> controls);
// How a control is declared.
enum class UiFormRole { None, Field, Context, Choice, AtOnce };
UiFormRole uiFormRoleOf(std::int64_t gadget);
// The kind of value a field takes, where the kind asks a question of its own before the value is
// stored: an entry time asks the fast-time question (entrykitFastTimeConfirmed). A page declares
// each such field once; the tests walk every field declared of a kind.
enum class UiFormKind { EntryTime };
void uiFormKind(UiFormKind kind, std::vector<std::int64_t> fields);
// The fields declared of the kind, in no particular order.
std::vector<std::int64_t> uiFormFieldsOfKind(UiFormKind kind);

// The form's button, as the page's handler runs it: the bound save; `stored` (a reload of the list,
// an emptied form for the next new record) runs only when it saved, and the form then shows its
// record as stored. A refused save has said why and changes nothing on the page: every typed value
// stays where it is. True when saved.
bool uiFormSaveButton(std::int64_t button, const std::function<void()>& stored = {});
// A save that refuses or cannot act: says why in one German error box, puts the focus on `focus`
// when given, and keeps every typed value. Always false, for the save to return. A bound save that
// fails without any box gets "Die Änderungen wurden nicht gespeichert." all the same.
bool uiFormRefuse(const std::string& why, std::int64_t focus = -1);

// The form's record may be changed by another desk while it is shown: `reload` shows the record the
// contexts name as it is stored now (the page's own show procedure), `names` name the fields (in
// their order) in the question. Before the form's save writes, and inside one transaction of the
// competition database with it, the values the form was shown with are compared with those stored
// now; a field another desk changed meanwhile asks "keep mine / take the stored / cancel", showing
// both values. A form without it saves as before.
void uiFormCheckStored(std::int64_t button, std::function<void()> reload, std::vector<std::string> names);
// Runs a refresh of the page (its lists and forms read anew) while a form of it holds values the
// user typed: these stay in their fields, and the form keeps the values it was shown with, so that
// its save still compares with them. True when a form's record reads otherwise now than when it was
// shown (the field being typed in is not read).
bool uiFormKeepTyped(std::int64_t container, const std::function<void()>& refresh);

// The forms bound now, in the order they were bound.
std::vector<UI_FORM> uiFormList();

// Forgets every form and choice (tests start over).
void uiFormReset();
