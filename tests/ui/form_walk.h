// Every form the program binds (uiFormBind), walked from its declaration on every page of both
// modes: a value typed into every field of it in sight, each reached in turn by a click, Tab and
// Shift+Tab; the form saved by each path (its button, "Ja" to the question on leaving the record,
// Return in a field whose form's button Return presses); the page opened again on the record: every
// field holds what it showed when typed, and the save stored every record once (no two rows alike
// but for their id). The forms come from the declarations, not from a list of the tests' own.
#pragma once

#include <QAbstractButton>
#include <QPlainTextEdit>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "form_leaving.h"
#include "rt/date.h"

namespace formwalk {

using namespace formleaving;

enum class Save { Button, Ja, Return };
inline const char* saveName(Save s) {
  switch (s) {
    case Save::Button: return "its button";
    case Save::Ja: return "\"Ja\" on leaving the record";
    case Save::Return: return "Return";
  }
  return "?";
}
enum class Reach { Click, Tab, ShiftTab };
inline const char* reachName(Reach r) {
  switch (r) {
    case Reach::Click: return "a click";
    case Reach::Tab: return "Tab";
    case Reach::ShiftTab: return "Shift+Tab";
  }
  return "?";
}

class FormWalk : public FormLeaving {
 protected:
  void walk(int shard, int shards) {
    int index = 0;
    const char* only = std::getenv("QUV_LEAVE_PAGE");
    for (const auto& [name, page] : uiContainerTable())
      if (index++ % shards == shard && (!only || name == only)) leavePage(name, page.container, {});
    for (const std::string& s : walked_) std::cout << "[ walked ] " << s << "\n";
    for (const std::string& s : notThere_) std::cout << "[ path not there ] " << s << "\n";
    // What the drawn values met (a year or date the field's rule refuses, a record the page shows
    // anew) is printed for a look; the walk fails on a record stored twice, a save that asks
    // whether to save, and the question after a save.
    for (const std::string& s : look_) std::cout << "[ to look at ] " << s << "\n";
    summary();
  }

  // A field's value as its kind reads it: a time in hundredths, an amount in cents, a number, a date
  // or time of day, a text trimmed.
  static std::string valueOf(const Field& f) {
    const std::string shown = plain(f);
    switch (f.kind) {
      case Kind::Time: {
        std::string display;
        std::int64_t hundredths = -1;
        return miscReadTime(shown, display, hundredths) ? std::to_string(hundredths) : shown;
      }
      case Kind::Decimal: {
        std::int64_t cents = -1;
        return miscAmountCents(shown, cents) ? std::to_string(cents) : shown;
      }
      case Kind::Date:
      case Kind::TimeOfDay:
        return std::to_string(rt::guiDateGet(f.gadget)) + " " + std::to_string(rt::guiTimeGet(f.gadget));
      default: return shown;
    }
  }

  // What the field must show when opened again, by its kind's rule, in valueOf's terms; empty where
  // only a change is told (an amount or a swim time, whose masks fill as typed).
  static std::string expectedOf(const Field& f, const std::string& typed) {
    switch (f.kind) {
      case Kind::Text:
      case Kind::Editor:
      case Kind::Number: return typed;
      default: return {};
    }
  }

  // The control before or after the field in the focus chain that takes Tab.
  static QWidget* neighbour(const Field& f, bool before) {
    QWidget* w = rt::guiGadgetWidget(f.gadget);
    QWidget* target = w->focusProxy() ? w->focusProxy() : w;
    if (auto* d = w->findChild<QDateTimeEdit*>()) target = d;
    QWidget* n = target;
    for (int guard = 0; guard < 400; ++guard) {
      n = before ? n->previousInFocusChain() : n->nextInFocusChain();
      if (!n || n == target) return nullptr;
      if (n->window() == target->window() && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus) &&
          !target->isAncestorOf(n) && !w->isAncestorOf(n) && !qobject_cast<QAbstractButton*>(n))
        return n;
    }
    return nullptr;
  }

  // The field reached by the way; false when that way does not reach it (it is then clicked).
  bool reachField(const Field& f, Reach r) {
    if (r != Reach::Click && f.kind != Kind::Editor) {
      if (QWidget* n = neighbour(f, r == Reach::Tab)) {
        n->setFocus(Qt::OtherFocusReason);
        userkeys::settle();
        hands_->key(Qt::Key_Tab, r == Reach::ShiftTab ? Qt::ShiftModifier : Qt::NoModifier);
        userkeys::settle();
        if (hasFocus(f.gadget)) return true;
      }
    }
    auto [target, at] = clickPoint(f.gadget);
    hands_->click(target, at);
    userkeys::settle();
    return r == Reach::Click;
  }

  void work(const std::string& name, long long container, int panel, int tab, const UI_FORM& form,
            const std::vector<Field>&, const std::vector<Case>&) override {
    const std::string formName = (mode_ ? "host " : "club ") + name + " " + idOf(form.button);
    const Place origin = here(form, container);
    int round = 0;
    for (Save save : {Save::Button, Save::Ja, Save::Return}) {
      ++round;
      const std::string what = formName + ", saved by " + saveName(save);
      goBack(name, container, panel, tab, form, origin);
      boxes->take();
      tickDates(form);
      // Every field of the form in sight, reached in turn by each way.
      const std::vector<Field> fields = formFields(container, form);
      std::map<long long, std::string> before, typed;
      for (const Field& f : fields) before[f.gadget] = valueOf(f);
      int i = 0;
      std::string ways;
      for (const Field& f : fields) {
        QWidget* w = rt::guiGadgetWidget(f.gadget);
        if (!w->isVisible() || rt::guiDisabled(f.gadget)) continue;
        const Reach r = static_cast<Reach>((i + round) % 3);
        const bool reached = reachField(f, r);
        if (!hasFocus(f.gadget)) {
          look_.push_back(what + ": " + f.id + " not reached by " + reachName(r));
          continue;
        }
        if (!reached) notThere_.push_back(what + ": " + f.id + " by " + reachName(r) + " (clicked)");
        Value v = valueFor(f, round * 13 + i);
        // Dates and times of day differ from save to save: a date in the past (a birth date takes
        // it too), a time of day.
        const int n = round * 13 + i;
        if (f.kind == Kind::Date) v.typed = std::to_string(10 + n % 18) + "." + std::to_string(1 + n % 12) + ".2019";
        if (f.kind == Kind::TimeOfDay) v.typed = std::to_string(8 + n % 12) + ":" + std::to_string(10 + n % 50);
        // A field whose rule the kind does not tell gets a value its rule takes.
        if (const std::string own = ownValue(f, n); !own.empty()) v.typed = own;
        // After a click a date takes a whole new value; other fields are typed over whole. A way not
        // there was a click too: typed without Ctrl+A it appended ("Feld26Feld39").
        if ((r == Reach::Click || !reached) && f.kind != Kind::Date && f.kind != Kind::TimeOfDay)
          hands_->key(Qt::Key_A, Qt::ControlModifier);
        hands_->type(v.typed);
        userkeys::settle();
        typed[f.gadget] = expectedOf(f, v.typed);
        ways += " " + f.id + "(" + reachName(r) + ")";
        ++i;
      }
      if (i == 0) continue;
      // What the fields show once left: what the form must hold when opened again.
      const long long last = rt::guiGetFocus();
      std::vector<Field> left;
      for (const Field& f : fields)
        if (rt::guiGadgetWidget(f.gadget)->isVisible() && !rt::guiDisabled(f.gadget)) left.push_back(f);
      // A date typed last is read when its field is left, by the save's own step.
      const rt::GuiKind lastKind = last >= 0 ? rt::guiGadgetKind(last) : rt::GuiKind::String;
      if (!uiFormChanged(form.button) && lastKind != rt::GuiKind::Date) {
        skipped_.push_back(what + ": the values typed are the stored ones");
        continue;
      }
      // The record by its id: a save that renames or renumbers it moves it in a sorted list.
      std::vector<long long> ids;
      for (long long c : form.contexts) {
        const long long row = rt::guiGetState(c);
        ids.push_back(row >= 0 && row < rt::guiCountItems(c) ? rt::guiGetItemData(c, static_cast<int>(row)) : 0);
      }
      const Snapshot was = snapshot();
      answer_ = kYes;
      bool pathThere = true;
      switch (save) {
        case Save::Button: {
          QWidget* b = rt::guiGadgetWidget(form.button);
          if (!b->isVisible() || rt::guiDisabled(form.button)) {
            pathThere = false;
            break;
          }
          hands_->click(b, b->rect().center());
          break;
        }
        case Save::Ja: {
          const std::pair<long long, int> row = otherContextRow(form);
          const long long item = menuItemElsewhere(container);
          if (row.first >= 0) {
            if (rt::guiGadgetKind(row.first) == rt::GuiKind::ComboBox) {
              // The user's click on the chooser takes the focus (the field typed into is left) and
              // opens its list; the entry chosen closes it.
              QWidget* combo = rt::guiGadgetWidget(row.first);
              hands_->click(combo, combo->rect().center());
              hands_->key(Qt::Key_Escape);
              selectRow(row.first, row.second);
            } else
              hands_->clickRow(row.first, row.second);
          } else if (item >= 0 && !form.pageKeeps) {
            rt::guiPostEvent(kUiEventMenu, kUiWinMain, item);
          } else {
            pathThere = false;
          }
          break;
        }
        case Save::Return: {
          long long into = -1;
          for (const Field& f : left)
            if (f.kind != Kind::Time && f.kind != Kind::Editor && rt::guiDefaultButtonFor(f.gadget, container) == form.button)
              into = f.gadget;
          if (into < 0 || returnIsThePagesOwn(form.button)) {
            pathThere = false;
            break;
          }
          if (last != into) {
            // Into that field by the program, as the user's Tab would bring him: nothing typed.
            rt::guiSetFocus(into);
            userkeys::settle();
          }
          hands_->key(Qt::Key_Return);
          break;
        }
      }
      if (!pathThere) {
        notThere_.push_back(what);
        letAllGo();
        continue;
      }
      userkeys::settle();
      const std::vector<std::string> seen = boxes->take();
      const Snapshot now = snapshot();
      std::string says;
      int questions = 0;
      for (const std::string& b : seen) {
        if (isSaveQuestion(b))
          ++questions;
        else if (b.find(" – erfolgreich / ") != std::string::npos)
          continue;  // the save's own report that it stored the record
        else if (b.find('?') == std::string::npos)
          says += " \"" + b + "\"";
      }
      if (!says.empty()) {
        look_.push_back(what + ": refused:" + says + " (typed:" + ways + ")");
        letAllGo();
        continue;
      }
      if (save != Save::Ja && questions > 0) findings_[name].push_back(what + ": the save asked whether to save");
      if (save == Save::Ja && questions != 1)
        findings_[name].push_back(what + ": " + std::to_string(questions) + " questions on leaving");
      // Once: no two rows of a table alike but for their id.
      const std::vector<std::string> rows = added(was.db, now.db);
      std::map<std::string, int> alike;
      for (const std::string& r : rows) {
        const std::size_t bar = r.find('|');
        const std::string table = r.substr(0, r.find(':'));
        ++alike[table + (bar == std::string::npos ? r : r.substr(bar))];
      }
      for (const auto& [row, n] : alike)
        if (n > 1) findings_[name].push_back(what + ": stored " + std::to_string(n) + " times: " + row);
      if (uiFormChanged(form.button)) look_.push_back(what + ": the form still counts as changed");
      // A new record (rows came, none went) is a new record the next time: the fields of an
      // existing one must show what was typed when it is opened again.
      bool updated = false;
      for (const auto& [table, rowsNow] : now.db.ve) updated = updated || (was.db.ve.count(table) && rowsNow.size() == was.db.ve.at(table).size() && rowsNow != was.db.ve.at(table));
      for (const auto& [table, rowsNow] : now.db.wk) updated = updated || (was.db.wk.count(table) && rowsNow.size() == was.db.wk.at(table).size() && rowsNow != was.db.wk.at(table));
      const bool outside = rows.empty() && was.tables == now.tables;  // settings
      if (!updated && !outside) {
        walked_.push_back(what + ": a new record, stored once");
        letAllGo();
        continue;
      }
      uiContainerShow(kUiStartPage, 0, -1);
      userkeys::settle();
      for (const std::string& b : boxes->take())
        (isSaveQuestion(b) && !leavesAsking(form.button) ? findings_[name] : look_)
            .push_back(what + ": leaving after the save said \"" + b + "\"");
      goBack(name, container, panel, tab, form, origin);
      boxes->take();
      toRecord(form, ids);
      int held = 0;
      // Where the form rightly shows another record after its save, a mismatch is only printed.
      auto& misses = rightlyOther(form.button, mode_) ? look_ : findings_[name];
      for (const Field& f : left) {
        if (!rt::guiGadgetWidget(f.gadget)->isVisible()) continue;
        const std::string now = valueOf(f);
        const std::string& want = typed[f.gadget];
        if (!want.empty() && now != want) {
          misses.push_back(what + ": opened again, " + f.id + " shows " + now + ", not " + want +
                                    " as typed (typed:" + ways + ")");
        } else if (now == before[f.gadget]) {
          misses.push_back(what + ": opened again, " + f.id + " shows " + now + " as before the typing" +
                                    " (typed:" + ways + ")");
        } else {
          ++held;
        }
      }
      walked_.push_back(what + ": " + std::to_string(held) + " of " + std::to_string(left.size()) +
                        " fields hold what was typed");
      letAllGo();
    }
  }

  // Each context chooses the row of the record it chose before the save, found by its id.
  void toRecord(const UI_FORM& form, const std::vector<long long>& ids) {
    for (std::size_t i = 0; i < form.contexts.size() && i < ids.size(); ++i) {
      const long long c = form.contexts[i];
      if (ids[i] == 0 || !rt::guiGadgetWidget(c)->isVisible()) continue;
      int at = -1;
      for (int row = 0; row < rt::guiCountItems(c); ++row)
        if (rt::guiGetItemData(c, row) == ids[i]) at = at < 0 ? row : -2;
      if (at < 0 || rt::guiGetState(c) == at) continue;
      if (rt::guiGadgetKind(c) == rt::GuiKind::ComboBox)
        selectRow(c, at);
      else
        hands_->clickRow(c, at);
      userkeys::settle();
    }
  }

  // Values for fields whose rule their kind does not tell (a year, a member number, an address).
  static std::string ownValue(const Field& f, int n) {
    const auto has = [&](const char* part) { return f.id.find(part) != std::string::npos; };
    if (has("JG")) return std::to_string(2000 + n % 20);
    if (has("MGNR")) return std::to_string(1000 + n);
    if (has("MAIL") && f.kind == Kind::Text) return "feld" + std::to_string(n) + "@example.org";
    if (has("PORT") && f.kind == Kind::Number) return std::to_string(500 + n);
    if (has("WKZWISCHENDIST")) return std::to_string(5 + n % 20);  // within the shortest event, 25 m
    if (has("WKZTPLAN_WERT1")) return std::to_string(8 + n % 12);   // hours of a time of day
    if (has("WKZTPLAN_WERT2")) return std::to_string(10 + n % 50);  // its minutes
    if (f.id == "#DAT_VERDEF_ABSDATUM") {
      // A session's day within the meet's days the page shows, another than it shows now.
      const long long from = rt::guiDateGet(sysLookup("#DAT_VERDEF_DATUMVON"));
      const long long to = rt::guiDateGet(sysLookup("#DAT_VERDEF_DATUMBIS"));
      if (from > 0 && to >= from) {
        const int span = rt::dateDaysBetween(static_cast<int>(from), static_cast<int>(to)) + 1;
        for (int k = 0; k < span; ++k) {
          const int day = rt::dateAddDays(static_cast<int>(from), (n + k) % span);
          if (day != rt::guiDateGet(f.gadget))
            return std::to_string(day % 100) + "." + std::to_string(day / 100 % 100) + "." + std::to_string(day / 10000);
        }
      }
    }
    if (has("NORMTAB_WERT") || has("VERDEF_PZZEIT")) return "1:0" + std::to_string(n % 10) + ",32";  // a time
    // A training task in its notation: a load zone (1 to 8), repeats and metres, a stroke.
    if (has("TRWASSER_EINGABE")) return "BZ" + std::to_string(1 + n % 8) + " " + std::to_string(2 + n % 4) + "x100m Fr";
    return {};
  }

  // Forms whose page gives Return an action of its own, never the form's save: the training unit's
  // page takes the line typed into its task list ("Übernehmen").
  static bool returnIsThePagesOwn(long long button) { return button == sysLookup("#BUT_TRWASSER_SPEICHERN"); }

  // Forms that rightly show another record when opened again after their save.
  static bool rightlyOther(long long button, int mode) {
    for (const char* id : {
             "#BUT_PREFS_EMAILACCOUNTADD",     // adds an account to the list, then offers a new one
             "#BUT_VEMELDEDIT_STAFFELNEU",     // adds a team; the list keeps the team it showed
             "#BUT_WKMELDEDIT_STAFFELNEU",     // the same on the host's side
             "#BUT_VEERGEDIT_WKZWISCHENOK",    // adds a split to the start's list, then a new one
             "#BUT_WKZTPLAN_SPEICHERN",        // held until the schedule is computed again
             "#BUT_NORMTAB_WERTSPEICHERN",     // takes the value into the table's list; the table's own button stores it
         })
      if (button == sysLookup(id)) return true;
    // The club's meet editor opens on the next meet to come; the 2019 dates typed make it a past one
    // (its sessions with it).
    return mode == 0 && (button == sysLookup("#BUT_VERDEF_VERAENDERN") || button == sysLookup("#BUT_VERDEF_ABSAENDERN"));
  }

  // Forms whose page asks again after their save, rightly: a fee item of count 0 (not stored), a split
  // whose start's form holds the split list, the schedule's own question, a value of a standard
  // table (the table holds it until its own save).
  static bool leavesAsking(long long button) {
    for (const char* id : {"#BUT_VEMELDEXP_MBGELDNEU", "#BUT_VEERGEDIT_WKZWISCHENOK", "#BUT_WEBVER_UPLOAD",
                           "#BUT_NORMTAB_WERTSPEICHERN"})
      if (button == sysLookup(id)) return true;
    return false;
  }

  std::vector<std::string> walked_, notThere_, look_;
};

}  // namespace formwalk
