// Every editable field of every page of both modes, worked as a user works it, with a record
// shown: a click into the field, a whole value typed, and the field left by a click into another
// field, by Tab, by another record or by another page; then the field emptied and left. The value is
// stored for its record (every stored row that changed holds it) or refused with a message, or the
// field keeps it; a form saved by its button asks before its changes go; an emptied date or time
// keeps the value it had; nothing else is stored. The sweep names every field it reached and every
// page it could not reach, with the reason.
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../common/typed_forms.h"
#include "all_pages.h"
#include "field_hands.h"
#include "app/misc.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/uiForm.h"

namespace fieldsweep {

using namespace uitest;
using namespace allpages;

enum class Kind { Time, Decimal, Number, Text, Editor, Date, TimeOfDay };

inline const char* kindName(Kind k) {
  switch (k) {
    case Kind::Time: return "time";
    case Kind::Decimal: return "amount";
    case Kind::Number: return "number";
    case Kind::Text: return "text";
    case Kind::Editor: return "text (lines)";
    case Kind::Date: return "date";
    case Kind::TimeOfDay: return "time of day";
  }
  return "?";
}

enum class Leave { Click, Tab, Record, Page };

inline const char* leaveName(Leave l) {
  switch (l) {
    case Leave::Click: return "click elsewhere";
    case Leave::Tab: return "Tab";
    case Leave::Record: return "another record";
    case Leave::Page: return "another page";
  }
  return "?";
}

// An element of the UI definition: identifier, element name, class and flags.
struct Element {
  std::string id, element, cls, flags;
};

inline void collect(const rt::XmlNode* node, std::map<long long, Element>& out) {
  for (rt::XmlNode* child : rt::xmlChildren(node)) {
    if (rt::xmlHasAttr(child, "id")) {
      const long long n = sysLookup(rt::xmlAttr(child, "id"));
      if (n >= 0)
        out[n] = {rt::xmlAttr(child, "id"), rt::xmlName(child), rt::xmlAttr(child, "class"),
                  rt::xmlAttr(child, "flags")};
    }
    collect(child, out);
  }
}

// The save question of a form left with changes.
inline bool isSaveQuestion(const std::string& text) {
  return text.find("Sollen sie jetzt gespeichert werden?") != std::string::npos;
}

// Findings known and why, by page and field: printed as known, none fails the sweep. Those still
// to mend are named as such.
struct Known {
  const char* page;
  const char* field;
  const char* why;
};
inline const Known kKnown[] = {
    {"WKPROT", "#STR_WKPROT_BAHN", "an emptied lane clears the end time on purpose (the page asks about the splits)"},
};
inline const char* knownWhy(const std::string& page, const std::string& finding) {
  for (const Known& k : kKnown)
    if (page == k.page && finding.rfind(k.field, 0) == 0) return k.why;
  return nullptr;
}

struct Field {
  long long gadget = -1;
  std::string id;
  Kind kind = Kind::Text;
};

class FieldSweep : public AllPages {
 protected:
  void startSweep(int mode, std::unique_ptr<fieldhands::Hands> hands) {
    startMode(mode);
    if (HasFatalFailure()) return;
    mode_ = mode;
    hands_ = std::move(hands);
    // The save question is answered "Ja"; every other box with its last button. The answerer of
    // the start goes first: both use the same timer window.
    boxes.reset();
    boxes = std::make_unique<BoxAnswerer>([this](const BoxInfo& box, int last) {
      return isSaveQuestion(box.heading + box.list) ? saveAnswer_ : last;
    });
    if (rt::XmlDocument* doc = dlgDocument()) collect(rt::xmlRoot(*doc), elements_);
    hands_->begin(rt::guiGadgetWidget(uiContainerStack(3) >= 0 ? uiContainerStack(3) : kUiStartPage)->window());
  }

  // The pages of the shard: every n-th page of the program's page table, from the first.
  void sweep(int shard, int shards) {
    int index = 0;
    for (const auto& [name, page] : uiContainerTable()) {
      if (index++ % shards != shard) continue;
      sweepPage(name, page.container);
    }
    report();
  }

  // The named pages only.
  void sweepPages(const std::set<std::string>& names) {
    for (const auto& [name, page] : uiContainerTable())
      if (names.count(name)) sweepPage(name, page.container);
    report();
  }

  // ---------------------------------------------------------------------------------------------

  // Shows the page with its record chosen, and the view (tab t of the panel p, -1 none).
  bool showView(const std::string& name, long long container, int panel, int tab) {
    if (uiContainerStack(3) != container) {
      uiContainerShow(container, 0, -1);
      userkeys::settle();
    }
    if (auto by = kFilledBy.find(name); by != kFilledBy.end() && !listsShown(name)) {
      const long long from = sysLookup("#CON_" + by->second.first);
      uiContainerShow(from, 0, -1);
      userkeys::settle();
      pickFirst(by->second.first, from);
      userkeys::clickControl(sysLookup(by->second.second));
      userkeys::settle();
      if (uiContainerStack(3) != container) {
        uiContainerShow(container, 0, -1);
        userkeys::settle();
      }
    }
    if (rt::guiHidden(container)) return false;
    if (auto open = kOpenButton.find(name); open != kOpenButton.end()) {
      if (rt::guiGetText(sysLookup(open->second)) != "beenden") {
        pickFirst(name, container);
        userkeys::clickControl(sysLookup(open->second));
      }
    }
    pickFirst(name, container);
    if (panel >= 0) {
      auto* tabs = dynamic_cast<QTabWidget*>(panelWidget(container, panel));
      if (!tabs || !tabs->isVisible() || tab >= tabs->count()) return false;
      if (tabs->currentIndex() != tab) {
        tabs->setCurrentIndex(tab);
        userkeys::settle();
        pickFirst(name, container);
      }
    }
    return true;
  }
  bool listsShown(const std::string& name) {
    const UI_CONTAINER* rec = uiContainerRecord(name);
    if (!rec) return false;
    for (const UI_LIST& l : rec->lists)
      if (rt::guiGadgetWidget(l.control)->isVisible() && rt::guiCountItems(l.control) > 0) return true;
    return false;
  }
  static QWidget* panelWidget(long long container, int panel) {
    int i = 0;
    for (QTabWidget* tabs : rt::guiGadgetWidget(container)->findChildren<QTabWidget*>())
      if (i++ == panel) return tabs;
    return nullptr;
  }

  // The editable fields in sight, in the order of the page's definition.
  std::vector<Field> fieldsInSight(long long container) {
    std::vector<Field> out;
    for (QWidget* w : rt::guiGadgetWidget(container)->findChildren<QWidget*>()) {
      QVariant v = w->property("quvGadget");
      if (!v.isValid() || !w->isVisible() || !w->isEnabled()) continue;
      const long long g = v.toLongLong();
      auto it = elements_.find(g);
      if (it == elements_.end()) continue;
      const Element& e = it->second;
      Field f{g, e.id};
      if (e.element == "string") {
        if (e.flags.find("ReadOnly") != std::string::npos) continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) continue;
        if (e.cls.find("pattern-time") != std::string::npos)
          f.kind = Kind::Time;
        else if (e.cls.find("pattern-decimal") != std::string::npos)
          f.kind = Kind::Decimal;
        else if (e.flags.find("Numeric") != std::string::npos)
          f.kind = Kind::Number;
        else
          f.kind = Kind::Text;
      } else if (e.element == "editor") {
        if (e.flags.find("ReadOnly") != std::string::npos || e.flags.find("Readonly") != std::string::npos) continue;
        if (auto* ed = qobject_cast<QPlainTextEdit*>(w); ed && ed->isReadOnly()) continue;
        f.kind = Kind::Editor;
      } else if (e.element == "date") {
        QDateTimeEdit* d = w->findChild<QDateTimeEdit*>();
        if (!d || !d->isEnabled()) continue;
        f.kind = d->displayFormat().contains(QLatin1Char('d')) ? Kind::Date : Kind::TimeOfDay;
      } else {
        continue;
      }
      out.push_back(f);
    }
    return out;
  }

  // Where a click into the field lands: the text of a field, the day (or hour) of a date field.
  static std::pair<QWidget*, QPoint> clickPoint(long long gadget) {
    QWidget* w = rt::guiGadgetWidget(gadget);
    if (auto* d = w->findChild<QDateTimeEdit*>()) {
      QLineEdit* line = d->findChild<QLineEdit*>();
      QWidget* target = line ? static_cast<QWidget*>(line) : d;
      // On the first characters of the text: the day of a date (after the weekday, where shown).
      const QString text = d->text();
      int at = 0;
      const qsizetype comma = text.indexOf(QLatin1Char(','));
      if (comma > 0 && d->displayFormat().startsWith(QStringLiteral("ddd"))) at = static_cast<int>(comma) + 2;
      const QFontMetrics m(target->font());
      const int x = 4 + m.horizontalAdvance(text.left(at)) + m.horizontalAdvance(QStringLiteral("0"));
      return {target, QPoint(std::min(x, target->width() - 2), target->height() / 2)};
    }
    if (auto* ed = qobject_cast<QPlainTextEdit*>(w)) return {ed->viewport(), ed->viewport()->rect().center()};
    return {w, w->rect().center()};
  }
  static bool hasFocus(long long gadget) {
    QWidget* f = QApplication::focusWidget();
    QWidget* w = rt::guiGadgetWidget(gadget);
    return f && w && (f == w || w->isAncestorOf(f));
  }

  // What the field shows.
  static std::string shown(const Field& f) {
    if (f.kind == Kind::Date || f.kind == Kind::TimeOfDay) {
      QDateTimeEdit* d = rt::guiGadgetWidget(f.gadget)->findChild<QDateTimeEdit*>();
      return d ? d->text().toStdString() : std::string();
    }
    return rt::guiGetText(f.gadget);
  }

  // The whole value typed into a field of the kind, and what shows it in a stored row.
  struct Value {
    std::string typed;
    std::vector<std::string> stored;
  };
  Value valueFor(const Field& f, int n) {
    const std::string two = (n % 50 + 10 < 10 ? "0" : "") + std::to_string(n % 50 + 10);
    switch (f.kind) {
      case Kind::Time: return {"1" + two.substr(0, 1) + "234", {}};  // 1:x2,34; filled in below
      case Kind::Decimal: return {two + "34", {two + ".34", two + ",34"}};
      case Kind::Number: {
        // A four-digit field (a year) gets a year.
        const std::string now = rt::guiGetText(f.gadget);
        const std::string v = now.size() == 4 ? std::to_string(2000 + n % 20) : two;
        return {v, {v}};
      }
      case Kind::Text:
      case Kind::Editor: return {"Feld" + two, {"Feld" + two}};
      case Kind::Date: return {"17.01.2027", {"20270117"}};
      case Kind::TimeOfDay: return {"1830", {"1830", "183000", "18:30"}};
    }
    return {};
  }

  // A row of another record in a registered list of the page in sight, other than the field.
  std::pair<long long, int> otherRecord(const std::string& name, long long field) {
    const UI_CONTAINER* rec = uiContainerRecord(name);
    if (!rec) return {-1, -1};
    for (const UI_LIST& l : rec->lists) {
      QWidget* w = rt::guiGadgetWidget(l.control);
      if (l.control == field || !w || !w->isVisible() || !w->isEnabled() || rt::guiCountItems(l.control) < 2) continue;
      const int now = static_cast<int>(rt::guiGetState(l.control));
      if (now < 0) continue;  // no record chosen in it: it names none
      return {l.control, (now + 1) % rt::guiCountItems(l.control)};
    }
    return {-1, -1};
  }
  // Another field in sight to click into.
  static long long otherField(const std::vector<Field>& fields, long long field) {
    for (const Field& f : fields)
      if (f.gadget != field && (f.kind == Kind::Text || f.kind == Kind::Number) &&
          rt::guiGadgetWidget(f.gadget)->isVisible() && !rt::guiDisabled(f.gadget))
        return f.gadget;
    return -1;
  }

  struct Stored {
    std::map<std::string, std::vector<std::string>> ve, wk;
  };
  static Stored stored() { return {dump(dbDatabaseVe()), dump(dbDatabaseWk())}; }
  // The rows that came with the step, table by table.
  static std::vector<std::string> added(const Stored& before, const Stored& after) {
    std::vector<std::string> out;
    for (const auto* pair : {&before.ve, &before.wk}) {
      const auto& now = pair == &before.ve ? after.ve : after.wk;
      for (const auto& [table, rows] : now) {
        auto it = pair->find(table);
        const std::vector<std::string> old = it == pair->end() ? std::vector<std::string>{} : it->second;
        std::vector<std::string> add;
        std::set_difference(rows.begin(), rows.end(), old.begin(), old.end(), std::back_inserter(add));
        for (const std::string& r : add) out.push_back(table + ": " + r);
      }
    }
    return out;
  }
  static bool changedAny(const Stored& before, const Stored& after) {
    return before.ve != after.ve || before.wk != after.wk;
  }

  // Works one field: typed, left, then emptied and left. What went wrong goes into the findings.
  void work(const std::string& name, long long container, int panel, int tab, std::vector<Field>& fields,
            const Field& f, Leave way) {
    const std::string where = f.id + " (" + kindName(f.kind) + ", " + leaveName(way) + ")";
    const std::string stepAt = mode_ ? "host " : "club ";
    if (!rt::guiGadgetWidget(f.gadget)->isVisible() || rt::guiDisabled(f.gadget)) {
      if (!showView(name, container, panel, tab) || !rt::guiGadgetWidget(f.gadget)->isVisible() ||
          rt::guiDisabled(f.gadget)) {
        unreached_[name].push_back(f.id + ": out of sight after the steps before");
        return;
      }
    }
    Value value = valueFor(f, ++typedCount_);
    const std::string before = shown(f);
    boxes->take();
    const Stored was = stored();
    auto [target, at] = clickPoint(f.gadget);
    hands_->click(target, at);
    if (!hasFocus(f.gadget)) {
      unreached_[name].push_back(f.id + ": a click did not give it the keyboard focus");
      return;
    }
    hands_->type(value.typed);
    const std::string typedShown = shown(f);
    if (f.kind == Kind::Text || f.kind == Kind::Editor) value.stored = {typedShown};
    if (f.kind == Kind::Time) {
      std::string display;
      std::int64_t hundredths = 0;
      if (miscReadTime(typedShown, display, hundredths)) value.stored = {std::to_string(hundredths)};
    }
    // Leaving.
    Leave done = way;
    std::pair<long long, int> other{-1, -1};
    int backRow = -1;
    if (way == Leave::Record) {
      other = otherRecord(name, f.gadget);
      if (other.first < 0) done = Leave::Tab;
    }
    long long click = -1;
    if (done == Leave::Click) {
      click = otherField(fields, f.gadget);
      if (click < 0) done = Leave::Tab;
    }
    switch (done) {
      case Leave::Click: {
        auto [w, p] = clickPoint(click);
        hands_->click(w, p);
        // The other field is left as it was: Escape takes back nothing typed, a click does not type.
        break;
      }
      case Leave::Tab: hands_->key(Qt::Key_Tab); break;
      case Leave::Record:
        backRow = static_cast<int>(rt::guiGetState(other.first));
        hands_->clickRow(other.first, other.second);
        break;
      case Leave::Page: awayAndBack(container); break;
    }
    userkeys::settle();
    std::vector<std::string> seen = boxes->take();
    // Back to the record the value was typed for, to see whether it still shows it.
    if (done == Leave::Record && backRow >= 0 && rt::guiGadgetWidget(other.first)->isVisible()) {
      hands_->clickRow(other.first, backRow);
      for (const std::string& s : boxes->take()) seen.push_back(s);
    }
    const Stored now = stored();
    bool asked = false, refused = false;
    std::string messages;
    for (const std::string& s : seen) {
      if (isSaveQuestion(s))
        asked = true;
      else
        refused = true;
      messages += " \"" + s + "\"";
    }
    const std::vector<std::string> rows = added(was, now);
    std::vector<std::string> foreign;
    for (const std::string& r : rows) {
      bool holds = false;
      for (const std::string& token : value.stored) holds = holds || (!token.empty() && r.find(token) != std::string::npos);
      if (!holds) foreign.push_back(r);
    }
    const bool storedIt = !rows.empty() && foreign.size() < rows.size();
    std::string result = storedIt ? "stored" : refused ? "refused" : asked ? "asked" : "held";
    if (!foreign.empty() && !(storedIt && foreign.size() < rows.size() && done != Leave::Record)) {
      std::string list;
      for (std::size_t i = 0; i < foreign.size() && i < 3; ++i) list += " [" + foreign[i] + "]";
      findings_[name].push_back(where + ": \"" + value.typed + "\" stored rows that do not hold it:" + list);
    }
    for (const std::string& s : seen)
      if (!isSaveQuestion(s) && !german(s)) findings_[name].push_back(where + ": a message not in German:" + s);
    // Left for another record or page: stored, asked, refused with a message, or still shown.
    const bool visible = rt::guiGadgetWidget(f.gadget)->isVisible();
    if ((done == Leave::Record || done == Leave::Page) && !storedIt && !asked && !refused) {
      if (visible && shown(f) == typedShown)
        result = "kept";
      else if (visible)
        findings_[name].push_back(where + ": \"" + value.typed + "\" went without a word (the field shows \"" + shown(f) +
                                  "\", nothing stored)");
      else
        result = "kept (field out of sight after leaving)";
    }
    // A date or time the field refused: the field shows what it showed before.
    if (refused && !storedIt && (f.kind == Kind::Date || f.kind == Kind::TimeOfDay) && visible && shown(f) != before &&
        done != Leave::Record && done != Leave::Page)
      findings_[name].push_back(where + ": refused \"" + value.typed + "\" but shows \"" + shown(f) + "\", not \"" +
                                before + "\"");
    reached_.push_back(stepAt + name + " " + where + ": " + result + messages);
    // Emptied and left by Tab: a date or time keeps its value.
    if (!visible || rt::guiDisabled(f.gadget)) return;
    const std::string keep = shown(f);
    boxes->take();
    const Stored was2 = stored();
    if (!emptyAndTab(f)) return;
    boxes->take();
    const bool typedValue = f.kind == Kind::Date || f.kind == Kind::TimeOfDay || f.kind == Kind::Time;
    if (typedValue && rt::guiGadgetWidget(f.gadget)->isVisible()) {
      if (shown(f) != keep)
        findings_[name].push_back(f.id + " (" + kindName(f.kind) + "), emptied: shows \"" + shown(f) + "\", not \"" + keep +
                                  "\"");
      const Stored now2 = stored();
      if (changedAny(was2, now2)) {
        const std::vector<std::string> r2 = added(was2, now2);
        findings_[name].push_back(f.id + " (" + kindName(f.kind) + "), emptied: stored " +
                                  (r2.empty() ? std::string("a deletion") : "[" + r2.front() + "]"));
      }
    }
    ++emptiedCount_;
    if (f.kind == Kind::Number) overlong(name, container, f);
  }

  // A number field typed full of digits and left by Tab, then by another page (a form saved by its
  // button asks, and "Ja" saves it): refused or asked about, never stored. Then emptied again, so
  // the next field finds the form as the emptied step left it.
  void overlong(const std::string& name, long long container, const Field& f) {
    if (!rt::guiGadgetWidget(f.gadget)->isVisible() || rt::guiDisabled(f.gadget)) return;
    const std::string where = f.id + " (number, sixteen digits)";
    boxes->take();
    const Stored was = stored();
    auto [t, a] = clickPoint(f.gadget);
    hands_->click(t, a);
    if (!hasFocus(f.gadget)) return;
    hands_->key(Qt::Key_A, Qt::ControlModifier);
    hands_->type("1234567890123456");
    const std::string typedShown = shown(f);
    hands_->key(Qt::Key_Tab);
    userkeys::settle();
    awayAndBack(container);
    const std::vector<std::string> seen = boxes->take();
    // Ten digits and more, or the saturated value, lie beyond every whole-number field.
    for (const std::string& r : added(was, stored()))
      if (r.find("1234567890") != std::string::npos || r.find("922337203685477") != std::string::npos)
        findings_[name].push_back(where + ": stored [" + r + "]");
    std::string messages;
    for (const std::string& m : seen) messages += " \"" + m + "\"";
    reached_.push_back(std::string(mode_ ? "host " : "club ") + name + " " + where + ": " +
                       (seen.empty() ? "held as \"" + typedShown + "\"" : "answered") + messages);
    if (!rt::guiGadgetWidget(f.gadget)->isVisible() || rt::guiDisabled(f.gadget)) return;
    if (!emptyAndTab(f)) return;
    userkeys::settle();
    boxes->take();
  }

  // The shared forms of the field's kind (tests/common/typed_forms.h), each typed after a click
  // (over the whole text, or straight into it where the form says so) and left by Tab: a form with a value is stored with it, or held in the field
  // as a text its kind reads as that value (a form saved by its button); a refused form brings a
  // message or stays as a text its kind refuses. Nothing else is stored.
  void tryForms(const std::string& name, const Field& f) {
    const std::vector<typedforms::Form>* forms = f.kind == Kind::Time      ? &typedforms::swimTimes()
                                                 : f.kind == Kind::Decimal ? &typedforms::amounts()
                                                 : f.kind == Kind::Number  ? &typedforms::wholeNumbers()
                                                                           : nullptr;
    if (!forms) return;
    for (const typedforms::Form& form : *forms) {
      if (!rt::guiGadgetWidget(f.gadget)->isVisible() || rt::guiDisabled(f.gadget)) return;
      if (!form.keyboard && realinput::real()) continue;
      // Whole numbers of digits alone lie inside or outside each field's own range: the steps
      // before try them. Here: what no whole-number field can take.
      if (f.kind == Kind::Number && miscIsDigits(form.typed)) continue;
      const std::string where = f.id + " (" + kindName(f.kind) + ", \"" + form.typed + "\"" +
                                (form.overAll ? "" : " after a click") + " and Tab)";
      boxes->take();
      const Stored was = stored();
      auto [target, at] = clickPoint(f.gadget);
      hands_->click(target, at);
      if (!hasFocus(f.gadget)) return;
      if (form.overAll) hands_->key(Qt::Key_A, Qt::ControlModifier);
      hands_->type(form.typed);
      hands_->key(Qt::Key_Tab);
      userkeys::settle();
      const std::vector<std::string> seen = boxes->take();
      const std::vector<std::string> rows = added(was, stored());
      std::int64_t held = typedforms::kRefused;
      const std::string text = shown(f);
      if (f.kind == Kind::Time) {
        std::string display;
        std::int64_t hundredths = 0;
        if (miscReadTime(text, display, hundredths)) held = hundredths;
      } else if (f.kind == Kind::Number) {
        if (!text.empty() && miscIsDigits(text)) held = miscTextToInt(text);
      } else if (std::int64_t cents = 0; miscAmountCents(text, cents)) {
        held = cents;
      }
      const std::string token = std::to_string(form.value);
      bool wrongRow = false;
      for (const std::string& r : rows) wrongRow = wrongRow || form.value < 0 || r.find(token) == std::string::npos;
      std::string result;
      if (wrongRow) {
        findings_[name].push_back(where + ": stored [" + rows.front() + "], not " +
                                  (form.value < 0 ? std::string("refused") : token));
        result = "wrong";
      } else if (form.value >= 0) {
        result = !rows.empty() ? "stored" : held == form.value && seen.empty() ? "held" : "";
        if (result.empty())
          findings_[name].push_back(where + ": neither stored nor held as " + token + " (the field shows \"" + text +
                                    "\"" + (seen.empty() ? "" : ", a message: " + seen.front()) + ")");
      } else {
        result = !seen.empty() ? "refused" : held == typedforms::kRefused ? "held as no value" : "";
        if (result.empty())
          findings_[name].push_back(where + ": taken without a word as " + std::to_string(held));
      }
      reached_.push_back(std::string(mode_ ? "host " : "club ") + name + " " + where + ": " + result);
    }
  }

  // The field emptied by the keys (a click into it, Ctrl+A, BackSpace) and left by Tab; false when
  // the click gave it no focus.
  bool emptyAndTab(const Field& f) {
    auto [target, at] = clickPoint(f.gadget);
    hands_->click(target, at);
    if (!hasFocus(f.gadget)) return false;
    hands_->key(Qt::Key_A, Qt::ControlModifier);
    hands_->key(Qt::Key_Backspace);
    hands_->key(Qt::Key_Tab);
    return true;
  }

  // Another page, then the page again, as a user goes by the menu.
  static void awayAndBack(long long container) {
    uiContainerShow(kUiStartPage, 0, -1);
    userkeys::settle();
    uiContainerShow(container, 0, -1);
    userkeys::settle();
  }

  // A message a user reads: German, judged by its words.
  static bool german(const std::string& text) {
    for (const char* w : {" the ", " is ", " not ", "Error", "error", "failed", "invalid", "Invalid"})
      if (text.find(w) != std::string::npos) return false;
    return true;
  }

  void sweepPage(const std::string& name, long long container) {
    // What the last page kept (a refused save keeps its page) is let go first.
    saveAnswer_ = 2;
    uiContainerShow(kUiStartPage, 0, -1);
    userkeys::settle();
    boxes->take();
    saveAnswer_ = 1;
    uiContainerShow(container, 0, -1);
    userkeys::settle();
    if (!showView(name, container, -1, 0)) {
      unreachedPages_[name] = "the page does not show (it opens from another page's record only)";
      return;
    }
    // The views: the page as it opens, then each tab of each panel in sight.
    std::vector<std::pair<int, int>> views = {{-1, 0}};
    int p = 0;
    for (QTabWidget* tabs : rt::guiGadgetWidget(container)->findChildren<QTabWidget*>()) {
      if (tabs->isVisible())
        for (int t = 0; t < tabs->count(); ++t) views.emplace_back(p, t);
      ++p;
    }
    std::set<long long> done;
    int i = 0;
    for (const auto& [panel, tab] : views) {
      if (!showView(name, container, panel, tab)) continue;
      std::vector<Field> fields = fieldsInSight(container);
      for (const Field& f : fields) {
        if (!done.insert(f.gadget).second) continue;
        const Leave way = static_cast<Leave>(i++ % 4);
        work(name, container, panel, tab, fields, f, way);
        if (uiContainerStack(3) != container) showView(name, container, panel, tab);
        tryForms(name, f);
        if (uiContainerStack(3) != container) showView(name, container, panel, tab);
      }
    }
    if (done.empty()) unreachedPages_[name] = "no editable field in sight with its record chosen";
    fieldsOn_[name] = static_cast<int>(done.size());
  }

  void report() {
    const std::string mode = mode_ ? "host mode" : "club mode";
    for (const std::string& r : reached_) std::cout << "[ field ] " << r << "\n";
    for (const auto& [page, why] : unreachedPages_) std::cout << "[ page not reached ] " << mode << " " << page << ": " << why << "\n";
    for (const auto& [page, list] : unreached_)
      for (const std::string& why : list) std::cout << "[ field not reached ] " << mode << " " << page << " " << why << "\n";
    std::cout << "[ sweep ] " << mode << " (" << hands_->name() << "): " << reached_.size() << " fields typed, "
              << emptiedCount_ << " emptied\n";
    for (const auto& [page, found] : findings_) {
      std::string text;
      for (const std::string& f : found) {
        if (const char* why = knownWhy(page, f))
          std::cout << "[ known ] " << mode << " " << page << " " << f << " -- " << why << "\n";
        else
          text += "\n  " + f;
      }
      if (!text.empty()) ADD_FAILURE() << mode << ", page " << page << ":" << text;
    }
  }

  int mode_ = 0;
  int saveAnswer_ = 1;  // the answer to the form question: 1 "Ja", 2 "Nein"
  std::unique_ptr<fieldhands::Hands> hands_;
  std::map<long long, Element> elements_;
  std::vector<std::string> reached_;
  std::map<std::string, std::vector<std::string>> unreached_, findings_;
  std::map<std::string, std::string> unreachedPages_;
  std::map<std::string, int> fieldsOn_;
  int typedCount_ = 0, emptiedCount_ = 0;
};

}  // namespace fieldsweep
