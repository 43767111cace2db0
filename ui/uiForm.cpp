// Forms saved by their button: leaving changed values asks whether to save them.
#include "ui/uiForm.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app/sys.h"
#include "db/db.h"
#include "rt/date.h"
#include "rt/db.h"
#include "rt/gui/focus.h"
#include "rt/gui/gui.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiStored.h"
#include "ui/uiWindow.h"

namespace {

constexpr const char* kNotSaved = "Die Änderungen wurden nicht gespeichert.";

struct Pick {
  long long row = -1;
  long long data = -1;
};

struct Form {
  UI_FORM def;
  std::vector<std::string> values;
  std::vector<Pick> picks;
  bool asking = false;
  bool touched = false;  // the user worked a field since the form showed its record
};

// In the order they were bound: a form inside another (a split time of a start) is bound first and
// settled first.
std::vector<Form>& forms() {
  static std::vector<Form> f;
  return f;
}

// The controls declared to store nothing, with their page.
std::map<std::int64_t, std::int64_t>& choices() {
  static std::map<std::int64_t, std::int64_t> c;
  return c;
}
// The controls declared to be written at once, with their page.
std::map<std::int64_t, std::int64_t>& atOnce() {
  static std::map<std::int64_t, std::int64_t> c;
  return c;
}

// The fields declared of a kind.
std::map<std::int64_t, UiFormKind>& kinds() {
  static std::map<std::int64_t, UiFormKind> k;
  return k;
}

// The forms that compare what they were shown with against what is stored before they save.
struct Check {
  std::function<void()> reload;
  std::vector<std::string> names;
};
std::map<std::int64_t, Check>& checks() {
  static std::map<std::int64_t, Check> c;
  return c;
}

Form* formOf(std::int64_t button) {
  for (Form& f : forms())
    if (f.def.button == button) return &f;
  return nullptr;
}

// What a field shows, as one text: what the user can change of it.
std::string valueOf(std::int64_t g) {
  using rt::GuiKind;
  switch (rt::guiGadgetKind(g)) {
    case GuiKind::String:
    case GuiKind::Editor: return rt::guiGetText(g);
    case GuiKind::ComboBox: return std::to_string(rt::guiGetState(g)) + "|" + rt::guiGetText(g);
    case GuiKind::CheckBox:
    case GuiKind::Option: return std::to_string(rt::guiGetState(g));
    case GuiKind::Date: return std::to_string(rt::guiDateGet(g)) + "|" + std::to_string(rt::guiTimeGet(g));
    case GuiKind::ListIcon:
    case GuiKind::Tree:
    case GuiKind::ListView: {
      // The rows with their ticks, in any order: a sort changes nothing the user typed.
      std::vector<std::string> rows;
      const int columns = std::max(1, rt::guiCountColumns(g));
      for (int row = 0; row < rt::guiCountItems(g); ++row) {
        std::string line = std::to_string(rt::guiGetItemData(g, row)) + ":" +
                           ((rt::guiGetItemState(g, row) & rt::kGuiItemChecked) ? "x" : "-");
        for (int c = 0; c < columns; ++c) line += "|" + rt::guiGetItemText(g, row, c);
        rows.push_back(std::move(line));
      }
      std::sort(rows.begin(), rows.end());
      std::string out;
      for (const std::string& r : rows) out += r + "\n";
      return out;
    }
    default: return std::to_string(rt::guiGetState(g));
  }
}

Pick pickOf(std::int64_t g) {
  Pick p;
  p.row = rt::guiGetState(g);
  if (p.row >= 0 && p.row < rt::guiCountItems(g)) p.data = rt::guiGetItemData(g, static_cast<int>(p.row));
  return p;
}

// True when exactly one row of the list names the record: a sort that moved the row is no other
// record then.
bool uniqueRecord(std::int64_t g, long long data) {
  if (data < 0) return false;
  int rows = 0;
  for (int row = 0; row < rt::guiCountItems(g) && rows < 2; ++row)
    if (rt::guiGetItemData(g, row) == data) ++rows;
  return rows == 1;
}

// Shows the record of the pick again: the row with its data, else the row it had.
void choose(std::int64_t g, const Pick& p) {
  long long row = p.row;
  if (!(row >= 0 && row < rt::guiCountItems(g) && rt::guiGetItemData(g, static_cast<int>(row)) == p.data)) {
    const int found = pagekit::rowOfRecord(g, p.data);
    if (found >= 0) row = found;
  }
  rt::guiSetState(g, row);
}

void take(Form& f) {
  f.touched = false;
  f.values.clear();
  for (std::int64_t g : f.def.fields) f.values.push_back(valueOf(g));
  f.picks.clear();
  for (std::int64_t g : f.def.contexts) f.picks.push_back(pickOf(g));
}

// The fields show again what the form was shown with: "Nein" let the changes go, and a page that
// keeps its fields over a visit must not show them as if stored. Rows keep their place and
// selection; a row's tick is set by the record it names.
void put(const std::vector<std::int64_t>& fields, const std::vector<std::string>& values) {
  using rt::GuiKind;
  for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) {
    const std::int64_t g = fields[i];
    const std::string& v = values[i];
    if (valueOf(g) == v) continue;
    const std::size_t bar = v.find('|');
    switch (rt::guiGadgetKind(g)) {
      case GuiKind::String:
      case GuiKind::Editor: rt::guiSetText(g, v); break;
      case GuiKind::ComboBox:
        rt::guiSetState(g, std::stoll(v.substr(0, bar)));
        if (rt::guiGetText(g) != v.substr(bar + 1)) rt::guiSetText(g, v.substr(bar + 1));
        break;
      case GuiKind::CheckBox:
      case GuiKind::Option: rt::guiSetState(g, std::stoll(v)); break;
      case GuiKind::Date: {
        const long long date = std::stoll(v.substr(0, bar));
        rt::guiDateSet(g, date);
        if (date > 0) rt::guiTimeSet(g, std::stoll(v.substr(bar + 1)));
        break;
      }
      case GuiKind::ListIcon: {
        std::map<long long, bool> ticked;
        std::size_t at = 0;
        while (at < v.size()) {
          const std::size_t end = v.find('\n', at);
          const std::string line = v.substr(at, end == std::string::npos ? std::string::npos : end - at);
          const std::size_t colon = line.find(':');
          if (colon != std::string::npos && colon + 1 < line.size())
            ticked[std::stoll(line.substr(0, colon))] = line[colon + 1] == 'x';
          if (end == std::string::npos) break;
          at = end + 1;
        }
        for (int row = 0; row < rt::guiCountItems(g); ++row) {
          const auto it = ticked.find(rt::guiGetItemData(g, row));
          if (it == ticked.end()) continue;
          const unsigned state = rt::guiGetItemState(g, row);
          rt::guiSetItemState(g, row, (state & ~rt::kGuiItemChecked) | (it->second ? rt::kGuiItemChecked : 0u));
        }
        break;
      }
      default: break;
    }
  }
}

void restore(const Form& f) {
  put(f.def.fields, f.values);
}

std::vector<std::string> valuesOf(const Form& f) {
  std::vector<std::string> out;
  for (std::int64_t g : f.def.fields) out.push_back(valueOf(g));
  return out;
}

// The user worked the form. The first work belongs to the record the contexts show now, whatever
// the page showed when it last said the form was shown.
void touch(Form& f) {
  if (!f.touched)
    for (std::size_t i = 0; i < f.def.contexts.size() && i < f.picks.size(); ++i) f.picks[i] = pickOf(f.def.contexts[i]);
  f.touched = true;
}

// Only what the user did counts: a page that fills its fields anew asks nothing.
bool changed(const Form& f) {
  if (!f.touched) return false;
  for (std::size_t i = 0; i < f.def.fields.size() && i < f.values.size(); ++i)
    if (valueOf(f.def.fields[i]) != f.values[i]) return true;
  return false;
}

// The question's answers; Escape (or a box that did not come) keeps the values where they are.
constexpr int kNotAsked = -100;
constexpr std::int64_t kAnswerSave = 9;
constexpr std::int64_t kAnswerLetGo = 8;
constexpr std::int64_t kAnswerKeep = 0;

// What the form's fields show for its record as stored now: the page shows it anew, the fields are
// read, and what the user typed goes back into them, with the values the form was shown with.
std::vector<std::string> storedNow(std::int64_t button, const Check& check) {
  Form* f = formOf(button);
  const std::vector<std::string> typed = valuesOf(*f), shown = f->values;
  const std::vector<Pick> picks = f->picks;
  const bool touched = f->touched;
  const std::int64_t focus = rt::guiGetFocus();
  check.reload();
  f = formOf(button);
  const std::vector<std::string> stored = valuesOf(*f);
  put(f->def.fields, typed);
  f->values = shown;
  f->picks = picks;
  f->touched = touched;
  if (focus >= 0 && rt::guiGetFocus() != focus) rt::guiSetFocus(focus);
  return stored;
}

// A field's value as the question shows it.
std::string shownText(std::int64_t g, const std::string& v) {
  using rt::GuiKind;
  const std::size_t bar = v.find('|');
  std::string text = v;
  switch (rt::guiGadgetKind(g)) {
    case GuiKind::ComboBox: text = bar == std::string::npos ? v : v.substr(bar + 1); break;
    case GuiKind::CheckBox:
    case GuiKind::Option: return v == "1" ? "ja" : "nein";
    case GuiKind::Date: {
      const long long date = std::atoll(v.substr(0, bar).c_str());
      text = date > 0 ? rt::dateFormat("%dd.%mm.%yyyy", static_cast<int>(date)) : "";
      break;
    }
    case GuiKind::ListIcon:
    case GuiKind::ListView:
    case GuiKind::Tree: return "(Liste)";
    default: break;
  }
  return text.empty() ? "(leer)" : "„" + text + "“";
}

// The save of a form that compares first: the values the form was shown with are compared with
// those stored now, and the save writes only when no field the user would write over was changed
// meanwhile; both in one checked transaction of the competition database, with the question and
// its rounds of the values that are not a form (ui/uiStored.h).
bool checkedSave(std::int64_t button, const Check& check) {
  Form* f = formOf(button);
  const std::vector<std::string> typed = valuesOf(*f);
  std::vector<UiStoredValue> values;
  for (std::size_t i = 0; i < f->def.fields.size() && i < f->values.size() && i < typed.size(); ++i) {
    const std::int64_t g = f->def.fields[i];
    values.push_back({i < check.names.size() ? check.names[i] : "Feld " + std::to_string(i + 1), f->values[i],
                      typed[i], "", [g](const std::string& v) { return shownText(g, v); }});
  }
  bool saved = false;
  const UiStoredResult result = uiStoredWrite(
      "", values,
      [&](std::vector<std::string>& stored) {
        stored = storedNow(button, check);
        return true;
      },
      [&](bool) {
        // What the answer took goes into the fields before the page's save reads them.
        Form* now = formOf(button);
        std::vector<std::string> mine = valuesOf(*now);
        for (std::size_t i = 0; i < values.size() && i < mine.size(); ++i) mine[i] = values[i].mine;
        put(now->def.fields, mine);
        saved = now->def.save();
        return saved;
      });
  f = formOf(button);
  // The user has seen what is stored now: that is what a further change is told against.
  for (std::size_t i = 0; i < values.size() && i < f->values.size(); ++i) f->values[i] = values[i].shown;
  if (result == UiStoredResult::Cancelled) return false;
  return result == UiStoredResult::Written && saved;
}

// Runs the form's save; a save that failed without saying why says so now.
bool runSave(Form& f) {
  if (!f.def.save) return true;
  const std::int64_t boxes = uiWindowMessageBoxCount(), messages = sysMessageShowCount();
  const auto check = checks().find(f.def.button);
  if (check != checks().end() ? checkedSave(f.def.button, check->second) : f.def.save()) return true;
  if (uiWindowMessageBoxCount() == boxes && sysMessageShowCount() == messages) uiFormRefuse(kNotSaved);
  return false;
}

// Asks, and saves when told to; true when the values are saved or let go, false when they stay (the
// user kept them, or the save failed). One answer holds for every form the same step leaves (a split
// and its start): `answer` carries it, kNotAsked before the question.
bool settle(Form& f, int& answer) {
  f.asking = true;
  const std::int64_t at = rt::guiGetFocus();
  if (answer == kNotAsked)
    answer = static_cast<int>(uiWindowMessageBox(
        kUiMsgQuestion, "", "Die Änderungen wurden noch nicht gespeichert. Sollen sie jetzt gespeichert werden?",
        kAnswerSave, "Ja", kAnswerLetGo, "Nein", -1, "", 0, kAnswerKeep));
  bool done = answer == kAnswerLetGo;
  if (answer == kAnswerSave) done = runSave(f);
  if (answer == kAnswerLetGo) restore(f);
  // Kept: the field the user was at when asked comes back with its whole text selected, so that the
  // correction typed at once replaces it (the leaving step may have been more than one key or click).
  if (answer == kAnswerKeep && at >= 0 && std::find(f.def.fields.begin(), f.def.fields.end(), at) != f.def.fields.end())
    rt::guiFocusBackLater(at, true);
  f.asking = false;
  return done;
}

// The contexts show the record the form's values belong to again.
void chooseShown(const Form& f) {
  for (std::size_t i = 0; i < f.def.contexts.size() && i < f.picks.size(); ++i) choose(f.def.contexts[i], f.picks[i]);
}

// Every changed form of the page (any page: -1) asks, one question a page; false as soon as the user
// keeps the values (Escape), or, when `failedStays`, as soon as their save fails.
bool settleAll(std::int64_t container, bool evenKept, bool failedStays) {
  int answer = kNotAsked;
  std::int64_t asked = -1;
  for (Form& f : forms()) {
    if (f.asking || (container >= 0 && f.def.page != container) || (f.def.pageKeeps && !evenKept) || !changed(f))
      continue;
    if (f.def.page != asked) answer = kNotAsked;
    asked = f.def.page;
    chooseShown(f);
    if (!settle(f, answer)) {
      if (failedStays || answer != kAnswerSave) return false;
      continue;
    }
    take(f);
  }
  return true;
}

}  // namespace

void uiFormBind(UI_FORM form) {
  Form* f = formOf(form.button);
  if (!f) f = &forms().emplace_back();
  f->def = std::move(form);
  take(*f);
}

void uiFormShown(std::int64_t button) {
  if (Form* f = formOf(button)) take(*f);
}

void uiFormTouched(std::int64_t button) {
  if (Form* f = formOf(button)) touch(*f);
}

bool uiFormChanged(std::int64_t button) {
  const Form* f = formOf(button);
  return f && changed(*f);
}

int uiFormRoute(std::int64_t gadget, std::int64_t type) {
  if (type != rt::kGuiTypeChange && type != rt::kGuiTypeLeftClick && type != rt::kGuiTypeLeftDoubleClick) return 0;
  for (Form& f : forms()) {
    // The runtime reports no change the program makes itself: an event of a field is the user's work.
    if (std::find(f.def.fields.begin(), f.def.fields.end(), gadget) == f.def.fields.end()) continue;
    touch(f);
  }
  int answer = kNotAsked;
  for (Form& f : forms()) {
    if (f.asking) continue;
    std::size_t at = 0;
    while (at < f.def.contexts.size() && f.def.contexts[at] != gadget) ++at;
    if (at == f.def.contexts.size() || at >= f.picks.size() || !changed(f)) continue;
    // The context shows the record the values belong to while they are settled.
    // A record that is gone (deleted) has nothing to save the values to.
    bool gone = false;
    for (std::size_t i = 0; i < f.def.contexts.size() && i < f.picks.size(); ++i)
      gone = gone || (f.picks[i].data >= 0 && pagekit::rowOfRecord(f.def.contexts[i], f.picks[i].data) < 0);
    if (gone) {
      take(f);
      continue;
    }
    std::vector<Pick> now;
    for (std::int64_t g : f.def.contexts) now.push_back(pickOf(g));
    // A button among the contexts (one that closes the record) always leaves it.
    const rt::GuiKind kind = rt::guiGadgetKind(gadget);
    bool moved = kind == rt::GuiKind::Button || kind == rt::GuiKind::ButtonImage;
    for (std::size_t i = 0; i < now.size(); ++i)
      moved = moved || now[i].data != f.picks[i].data ||
              (now[i].row != f.picks[i].row && !uniqueRecord(f.def.contexts[i], now[i].data));
    for (std::size_t i = 0; i < now.size(); ++i) choose(f.def.contexts[i], f.picks[i]);
    // A click on the record shown would load it again over the changes.
    if (!moved) return 1;
    if (!settle(f, answer)) return 1;
    for (std::size_t i = 0; i < now.size(); ++i) choose(f.def.contexts[i], now[i]);
    take(f);
  }
  return 0;
}

bool uiFormLeave(std::int64_t container) {
  return settleAll(container, false, true);
}

bool uiFormQuit() {
  return settleAll(-1, true, true);
}

bool uiFormSettle(std::int64_t button) {
  Form* f = formOf(button);
  if (!f || f->asking || !changed(*f)) return true;
  int answer = kNotAsked;
  if (!settle(*f, answer)) return false;
  take(*f);
  return true;
}

void uiFormChoices(std::int64_t page, std::vector<std::int64_t> controls) {
  for (std::int64_t g : controls) choices()[g] = page;
}

void uiFormAtOnce(std::int64_t page, std::vector<std::int64_t> controls) {
  for (std::int64_t g : controls) atOnce()[g] = page;
}

void uiFormKind(UiFormKind kind, std::vector<std::int64_t> fields) {
  for (std::int64_t g : fields) kinds()[g] = kind;
}

std::vector<std::int64_t> uiFormFieldsOfKind(UiFormKind kind) {
  std::vector<std::int64_t> out;
  for (const auto& [g, k] : kinds())
    if (k == kind) out.push_back(g);
  return out;
}

UiFormRole uiFormRoleOf(std::int64_t gadget) {
  for (const Form& f : forms())
    if (std::find(f.def.fields.begin(), f.def.fields.end(), gadget) != f.def.fields.end()) return UiFormRole::Field;
  for (const Form& f : forms())
    if (std::find(f.def.contexts.begin(), f.def.contexts.end(), gadget) != f.def.contexts.end())
      return UiFormRole::Context;
  if (choices().count(gadget)) return UiFormRole::Choice;
  return atOnce().count(gadget) ? UiFormRole::AtOnce : UiFormRole::None;
}

bool uiFormSaveButton(std::int64_t button, const std::function<void()>& stored) {
  Form* f = formOf(button);
  if (!f || !runSave(*f)) return false;
  // Saved: what `stored` does (a page left, a list read anew) finds nothing to ask about.
  take(*f);
  if (stored) stored();
  // The page may have bound its forms anew meanwhile, or shown the form anew.
  if (Form* again = formOf(button)) take(*again);
  return true;
}

bool uiFormRefuse(const std::string& why, std::int64_t focus) {
  uiWindowMessageBox(kUiMsgError, "", why, 1, "OK", -1, "", -1, "");
  // Its whole text selected: the correction typed at once replaces what was refused.
  if (focus >= 0) rt::guiFocusBack(focus);
  return false;
}

void uiFormCheckStored(std::int64_t button, std::function<void()> reload, std::vector<std::string> names) {
  checks()[button] = Check{std::move(reload), std::move(names)};
}

bool uiFormKeepTyped(std::int64_t container, const std::function<void()>& refresh) {
  struct Kept {
    std::int64_t button;
    std::vector<std::string> typed, shown;
    std::vector<Pick> picks;
  };
  std::vector<Kept> kept;
  for (const Form& f : forms())
    if (f.def.page == container && changed(f)) kept.push_back({f.def.button, valuesOf(f), f.values, f.picks});
  const std::int64_t focus = rt::guiGetFocus();
  if (refresh) refresh();
  bool changedElsewhere = false;
  for (const Kept& k : kept) {
    Form* f = formOf(k.button);
    if (!f) continue;
    // What the refresh showed the form with is its record as stored now; the field with the focus
    // kept what is typed there and tells nothing.
    for (std::size_t i = 0; i < f->def.fields.size() && i < f->values.size() && i < k.shown.size(); ++i)
      if (f->def.fields[i] != focus && f->values[i] != k.shown[i]) changedElsewhere = true;
    // The contexts name the record the typed values belong to, where it is still listed.
    for (std::size_t i = 0; i < f->def.contexts.size() && i < k.picks.size(); ++i) {
      const std::int64_t g = f->def.contexts[i];
      const rt::GuiKind kind = rt::guiGadgetKind(g);
      const bool records = kind == rt::GuiKind::ListIcon || kind == rt::GuiKind::ListView ||
                           kind == rt::GuiKind::Tree || kind == rt::GuiKind::ComboBox;
      if (k.picks[i].data < 0 || !records) continue;
      const int row = pagekit::rowOfRecord(g, k.picks[i].data);
      if (row >= 0 && rt::guiGetState(g) != row) rt::guiSetState(g, row);
    }
    put(f->def.fields, k.typed);
    f->values = k.shown;
    // The record's row may have moved in its list: the pick names where it is now.
    f->picks = k.picks;
    for (std::size_t i = 0; i < f->def.contexts.size() && i < f->picks.size(); ++i) {
      const Pick now = pickOf(f->def.contexts[i]);
      if (now.data == f->picks[i].data) f->picks[i] = now;
    }
    f->touched = true;
  }
  return changedElsewhere;
}

std::vector<UI_FORM> uiFormList() {
  std::vector<UI_FORM> out;
  for (const Form& f : forms()) out.push_back(f.def);
  return out;
}

void uiFormReset() {
  forms().clear();
  choices().clear();
  atOnce().clear();
  kinds().clear();
  checks().clear();
}
