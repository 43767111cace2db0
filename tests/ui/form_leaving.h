// Every form bound to the form guard, on every page of both modes, left by every way a user leaves
// it: another tab of the same record, the Escape key, another row or record, another page by the
// menu, the page's own menu item again (the page opened anew over itself), the title bar's back arrow, Alt+F4, the window's close button and "Beenden" (each of the
// last three with "Exit-Frage" off and on). A value is typed into a field of the form first; the
// ways that leave the record ask the form question, and "Ja" stores the value for its record,
// "Nein" lets it go, Escape keeps the user on the form with the value. A tab switch and the Escape
// key ask nothing and keep the value. The sweep names every form it reached, and every bound form it
// could not reach, with the reason.
#pragma once

#include <QCheckBox>
#include <QMainWindow>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "field_sweep.h"
#include "rt/gui/gui_qt.h"

namespace formleaving {

using namespace uitest;
using namespace allpages;
using namespace fieldsweep;

enum class Way { Tab, EscapeKey, Row, Menu, SameMenu, Back, AltF4, CloseButton, Beenden };

inline const char* wayName(Way w) {
  switch (w) {
    case Way::Tab: return "another tab";
    case Way::EscapeKey: return "Escape key";
    case Way::Row: return "another row";
    case Way::Menu: return "another page by the menu";
    case Way::SameMenu: return "the page's own menu item";
    case Way::Back: return "back arrow";
    case Way::AltF4: return "Alt+F4";
    case Way::CloseButton: return "close button";
    case Way::Beenden: return "\"Beenden\"";
  }
  return "?";
}
inline bool quits(Way w) {
  return w == Way::AltF4 || w == Way::CloseButton || w == Way::Beenden;
}
inline bool asks(Way w) {
  return w != Way::Tab && w != Way::EscapeKey;
}

constexpr int kYes = 1, kNo = 2, kEscape = 0;
inline const char* answerName(int a) {
  return a == kYes ? "Ja" : a == kNo ? "Nein" : "Escape";
}

inline bool isExitQuestion(const std::string& text) {
  return text.find("Soll QUV wirklich beendet werden?") != std::string::npos;
}

// One leaving of a form: the way, the answer to the form question, "Exit-Frage" on.
struct Case {
  Way way;
  int answer;
  bool exitQuestion = false;
};

// Every way with every answer; the ways that end QUV with "Exit-Frage" off and on.
inline std::vector<Case> allCases() {
  std::vector<Case> out = {{Way::Tab, kYes}, {Way::EscapeKey, kYes}};
  for (Way w : {Way::Row, Way::Menu, Way::SameMenu, Way::Back, Way::AltF4, Way::CloseButton, Way::Beenden})
    for (bool exitQuestion : quits(w) ? std::vector<bool>{false, true} : std::vector<bool>{false})
      // Escape first: the values stay for the next answer to find them typed over.
      for (int a : {kEscape, kNo, kYes}) out.push_back({w, a, exitQuestion});
  return out;
}

class FormLeaving : public FieldSweep {
 protected:
  void startLeaving(int mode, std::unique_ptr<fieldhands::Hands> hands) {
    startSweep(mode, std::move(hands));
    if (HasFatalFailure()) return;
    boxes.reset();
    boxes = std::make_unique<BoxAnswerer>([this](const BoxInfo& box, int last) {
      const std::string text = box.heading + box.list;
      if (isSaveQuestion(text)) return answer_;
      if (isExitQuestion(text)) return kYes;
      // What "Ja" to the form asked next (a schedule to compute and store) is answered alike.
      if (answer_ == kYes && text.find('?') != std::string::npos) return kYes;
      return last;
    });
  }

  // The forms of the pages of the shard: every n-th page of the program's page table.
  void leave(int shard, int shards) {
    int index = 0;
    // QUV_LEAVE_PAGE names one page to walk alone (when a finding is looked into).
    const char* only = std::getenv("QUV_LEAVE_PAGE");
    for (const auto& [name, page] : uiContainerTable())
      if (index++ % shards == shard && (!only || name == only)) leavePage(name, page.container, allCases());
    summary();
  }

  // The forms of the named pages only, by the cases given.
  void leavePages(const std::set<std::string>& names, const std::vector<Case>& cases) {
    for (const auto& [name, page] : uiContainerTable())
      if (names.count(name)) leavePage(name, page.container, cases);
    summary();
  }

  // ---------------------------------------------------------------------------------------------

  // The form's field a value is typed into: the first in sight of the kinds typed most, else a date.
  std::vector<Field> formFields(long long container, const UI_FORM& form) {
    std::vector<Field> out;
    for (const Field& f : fieldsInSight(container))
      if (std::find(form.fields.begin(), form.fields.end(), f.gadget) != form.fields.end()) out.push_back(f);
    std::stable_sort(out.begin(), out.end(), [](const Field& a, const Field& b) {
      auto rank = [](Kind k) { return k == Kind::Date || k == Kind::TimeOfDay ? 1 : 0; };
      return rank(a.kind) < rank(b.kind);
    });
    return out;
  }

  // What is done with a form reached: the leaving sweep types into its first field.
  virtual void work(const std::string& name, long long container, int panel, int tab, const UI_FORM& form,
                    const std::vector<Field>& fields, const std::vector<Case>& cases) {
    workForm(name, container, panel, tab, form, fields.front(), cases);
  }

  // Every form let go ("Nein"), on the start page: what one page left changed (a refused save keeps
  // its page) does not hold the next one.
  void letAllGo() {
    answer_ = kNo;
    uiContainerShow(kUiStartPage, 0, -1);
    userkeys::settle();
    boxes->take();
    answer_ = kYes;
  }

  // A date of the form that takes a date only once ticked gets its tick, as a user gives it before
  // typing one.
  void tickDates(const UI_FORM& form) {
    for (long long g : form.fields) {
      QWidget* w = rt::guiGadgetWidget(g);
      if (!w || !w->isVisible() || rt::guiGadgetKind(g) != rt::GuiKind::Date) continue;
      auto* tick = w->findChild<QCheckBox*>();
      if (tick && tick->isVisible() && tick->isEnabled() && !tick->isChecked())
        hands_->click(tick, QPoint(tick->height() / 2, tick->height() / 2));
    }
  }

  void leavePage(const std::string& name, long long container, const std::vector<Case>& cases) {
    letAllGo();
    uiContainerShow(container, 0, -1);
    userkeys::settle();
    if (!showView(name, container, -1, 0)) {
      unreachedPages_[name] = "the page does not show";
      return;
    }
    struct View {
      int panel, tab;
      long long group;  // a list of the page whose rows show panels (settings), -1 none
      int row;
    };
    std::vector<View> views = {{-1, 0, -1, 0}};
    int p = 0;
    for (QTabWidget* tabs : rt::guiGadgetWidget(container)->findChildren<QTabWidget*>()) {
      if (tabs->isVisible())
        for (int t = 0; t < tabs->count(); ++t) views.push_back({p, t, -1, 0});
      ++p;
    }
    for (long long list : panelLists(rt::guiGadgetWidget(container)))
      for (int i = 0; i < rt::guiCountItems(list); ++i) views.push_back({-1, 0, list, i});
    std::set<long long> done;
    for (const View& view : views) {
      group_ = view.group;
      groupRow_ = view.row;
      // What the view's steps changed in a form (a chooser's entry) is let go on the way.
      answer_ = kNo;
      const bool shownView = showAt(name, container, view.panel, view.tab);
      boxes->take();
      answer_ = kYes;
      if (!shownView) continue;
      if (std::getenv("QUV_LEAVE_PAGE"))
        std::cout << "[ view ] " << name << " panel " << view.panel << " tab " << view.tab << " group " << view.group << " row "
                  << view.row << ": " << fieldsInSight(container).size() << " fields in sight, page shown "
                  << (uiContainerStack(3) == container) << std::endl;
      for (const UI_FORM& form : uiFormList()) {
        if (form.page != container || done.count(form.button)) continue;
        tickDates(form);
        std::vector<Field> fields = formFields(container, form);
        // A form that shows its fields once a record is chosen: the first of its lists, the first
        // record of its choosers (their first entry is often "new" or "all").
        // Contexts that depend on each other (an entry, then its element) take a round each.
        for (int round = 0; round < 3 && fields.empty() && chooseRecord(form); ++round) {
          tickDates(form);
          fields = formFields(container, form);
        }
        if (onlyField_ >= 0) {
          // The refusal rows: the form of the field named, that field.
          std::vector<Field> named;
          for (const Field& f : fields)
            if (f.gadget == onlyField_) named.push_back(f);
          fields = named;
        }
        if (fields.empty()) continue;
        done.insert(form.button);
        work(name, container, view.panel, view.tab, form, fields, cases);
        if (uiContainerStack(3) != container) showAt(name, container, view.panel, view.tab);
      }
    }
    group_ = -1;
    if (onlyField_ >= 0 && done.empty())
      findings_[name].push_back(idOf(onlyField_) + ": the field is in sight in no view of the page");
    for (const UI_FORM& form : uiFormList())
      if (onlyField_ < 0 && form.page == container && !done.count(form.button))
        unreachedForms_.push_back(std::string(mode_ ? "host " : "club ") + name + " " + idOf(form.button) +
                                  ": no field of the form in sight in any view");
  }

  // The view: the page with its record chosen, the tab of the panel, the row of the group list.
  bool showAt(const std::string& name, long long container, int panel, int tab) {
    if (!showView(name, container, panel, tab)) return false;
    if (group_ >= 0 && rt::guiGadgetWidget(group_)->isVisible() && rt::guiGetState(group_) != groupRow_) {
      selectRow(group_, groupRow_);
      userkeys::settle();
    }
    return true;
  }
  // Chooses a record in the form's contexts that show none; true when one was chosen.
  bool chooseRecord(const UI_FORM& form) {
    bool chose = false;
    for (long long c : form.contexts) {
      QWidget* w = rt::guiGadgetWidget(c);
      if (!w || !w->isVisible() || rt::guiDisabled(c)) continue;
      const rt::GuiKind kind = rt::guiGadgetKind(c);
      const int rows = rt::guiCountItems(c);
      const int now = static_cast<int>(rt::guiGetState(c));
      if ((kind == rt::GuiKind::ListIcon || kind == rt::GuiKind::Tree) && rows > 0 && now < 0) {
        hands_->clickRow(c, 0);
        chose = true;
      } else if (kind == rt::GuiKind::ListView && rows > 0 && now < 0) {
        selectRow(c, 0);
        chose = true;
      } else if (kind == rt::GuiKind::ComboBox && rows > 1 && now <= 0) {
        selectRow(c, 1);
        chose = true;
      }
      userkeys::settle();
    }
    boxes->take();
    return chose;
  }

  std::string idOf(long long g) {
    auto it = elements_.find(g);
    return it == elements_.end() ? std::to_string(g) : it->second.id;
  }

  // The contexts of the form in sight with another row to go to: the control and that row.
  std::pair<long long, int> otherContextRow(const UI_FORM& form) {
    for (long long c : form.contexts) {
      QWidget* w = rt::guiGadgetWidget(c);
      const rt::GuiKind kind = rt::guiGadgetKind(c);
      if (!w || !w->isVisible() || rt::guiDisabled(c)) continue;
      if (kind != rt::GuiKind::ListIcon && kind != rt::GuiKind::ComboBox && kind != rt::GuiKind::Tree) continue;
      const int rows = rt::guiCountItems(c);
      const int now = static_cast<int>(rt::guiGetState(c));
      if (rows < 2 || now < 0) continue;
      return {c, (now + 1) % rows};
    }
    return {-1, -1};
  }
  // Another tab of a panel in sight: the panel and the tab; no panel: nullptr.
  static std::pair<QTabWidget*, int> otherTab(long long container) {
    for (QTabWidget* tabs : rt::guiGadgetWidget(container)->findChildren<QTabWidget*>())
      if (tabs->isVisible() && tabs->count() > 1) return {tabs, (tabs->currentIndex() + 1) % tabs->count()};
    return {nullptr, -1};
  }
  void clickTabOf(QTabWidget* tabs, int tab) {
    QTabBar* bar = tabs->tabBar();
    hands_->click(bar, bar->tabRect(tab).center());
    userkeys::settle();
  }
  // A page opened by its menu item, other than this one and holding no form of its own.
  static long long menuItemElsewhere(long long container) {
    std::set<long long> withForms;
    for (const UI_FORM& f : uiFormList()) withForms.insert(f.page);
    for (const auto& [name, page] : uiContainerTable())
      if (page.container != container && !withForms.count(page.container) && !page.menus.empty())
        return page.menus.front();
    return -1;
  }
  // The menu item that opens the page itself, -1 when it has none.
  static long long ownMenuItem(long long container) {
    for (const auto& [name, page] : uiContainerTable())
      if (page.container == container && !page.menus.empty()) return page.menus.front();
    return -1;
  }
  // The request to end QUV routed as the main loop routes it, until the window's close request
  // came through.
  static void routeClose() {
    for (int guard = 0; guard < 2000; ++guard) {
      UI_EVENT* e = uiEventWait();
      const bool closed = e->ev == kUiEventCloseWindow && e->wi == kUiWinMain;
      uiEventCloseWindow(e);
      uiEventDispatch(e);
      uiEventMenu(e);
      uiEventFree(e);
      if (closed) break;
    }
    pumpPages();
  }

  // Sets the field to a new value by the user's keys: a click into it, the whole text typed over.
  bool typeInto(const Field& f, const std::string& typed) {
    const bool had = hasFocus(f.gadget);
    auto [target, at] = clickPoint(f.gadget);
    hands_->click(target, at);
    if (!hasFocus(f.gadget)) return false;
    // A date given the focus by the click takes a whole new value from the first digit; one that
    // had it already, over its whole text selected.
    const bool dateKind = f.kind == Kind::Date || f.kind == Kind::TimeOfDay;
    if (!dateKind || had || typed.empty()) hands_->key(Qt::Key_A, Qt::ControlModifier);
    if (typed.empty())
      hands_->key(Qt::Key_Backspace);
    else
      hands_->type(typed);
    return true;
  }

  struct Place {
    long long page = -1;
    std::vector<long long> contexts;
    int tab = -1;
  };
  Place here(const UI_FORM& form, long long container) {
    Place p;
    p.page = uiContainerStack(3);
    for (long long c : form.contexts) p.contexts.push_back(rt::guiGetState(c));
    if (auto* tabs = otherTab(container).first) p.tab = tabs->currentIndex();
    return p;
  }
  // Back on the view with the form's record chosen as it was.
  void goBack(const std::string& name, long long container, int panel, int tab, const UI_FORM& form,
              const Place& origin) {
    // The tab first, as a user goes back: the view's steps choose entries of the form's choosers.
    if (uiContainerStack(3) == container)
      if (auto* tabs = otherTab(container).first; tabs && origin.tab >= 0 && tabs->currentIndex() != origin.tab)
        clickTabOf(tabs, origin.tab);
    if (uiContainerStack(3) != container || !rt::guiGadgetWidget(form.button)->isVisible())
      showAt(name, container, panel, tab);
    for (std::size_t i = 0; i < form.contexts.size() && i < origin.contexts.size(); ++i) {
      const long long c = form.contexts[i];
      const long long row = origin.contexts[i];
      QWidget* w = rt::guiGadgetWidget(c);
      if (row < 0 || row >= rt::guiCountItems(c) || rt::guiGetState(c) == row || !w || !w->isVisible() ||
          rt::guiDisabled(c))
        continue;
      if (rt::guiGadgetKind(c) == rt::GuiKind::ComboBox)
        selectRow(c, static_cast<int>(row));
      else
        hands_->clickRow(c, static_cast<int>(row));
      userkeys::settle();
    }
  }

  // What the field shows, without the mask's placeholders a focused field shows.
  static std::string plain(const Field& f) {
    // A date while it is typed shows the characters typed, then its value with a weekday: the date.
    if (f.kind == Kind::Date) {
      QLineEdit* line = rt::guiGadgetWidget(f.gadget)->findChild<QLineEdit*>();
      const QString text = line ? line->text() : QString();
      const QRegularExpressionMatch m =
          QRegularExpression(QStringLiteral("(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})")).match(text);
      if (!m.hasMatch()) return text.trimmed().toStdString();
      return QStringLiteral("%1.%2.%3")
          .arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0'))
          .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'))
          .arg(m.captured(3))
          .toStdString();
    }
    std::string out;
    for (char ch : shown(f))
      if (ch != '_') out += ch;
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
  }

  // The rows a step stored, with the qualifying-time and points tables kept in memory.
  struct Snapshot {
    Stored db;
    std::map<std::string, std::vector<std::string>> tables;
  };
  static Snapshot snapshot() { return {stored(), dumpTables()}; }

  void workForm(const std::string& name, long long container, int panel, int tab, const UI_FORM& form,
                const Field& field, const std::vector<Case>& cases) {
    const std::string formName = (mode_ ? "host " : "club ") + name + " " + idOf(form.button) + " (" +
                                 idOf(field.gadget) + ", " + kindName(field.kind) + ")";
    const Place origin = here(form, container);
    const std::string storedBefore = plain(field);
    int reached = 0;
    for (const Case& c : cases) {
      const std::string what = formName + ", " + wayName(c.way) + (c.exitQuestion ? " with Exit-Frage" : "") +
                               (asks(c.way) ? std::string(", ") + answerName(c.answer) : std::string());
      goBack(name, container, panel, tab, form, origin);
      for (int round = 0; round < 3 && (!rt::guiGadgetWidget(field.gadget)->isVisible() || rt::guiDisabled(field.gadget));
           ++round)
        if (!chooseRecord(form)) break;
      tickDates(form);
      QWidget* w = rt::guiGadgetWidget(field.gadget);
      if (!w || !w->isVisible() || rt::guiDisabled(field.gadget)) {
        findings_[name].push_back(what + ": the form's field is out of sight after the steps before (tab " +
                                  std::to_string(otherTab(container).first ? otherTab(container).first->currentIndex() : -1) +
                                  ", origin " + std::to_string(origin.tab) + ")");
        break;
      }
      // What the way needs.
      std::pair<long long, int> row{-1, -1};
      std::pair<QTabWidget*, int> other{nullptr, -1};
      long long item = -1;
      if (c.way == Way::Row && (row = otherContextRow(form)).first < 0) {
        skipped_.push_back(what + ": no other row to choose");
        continue;
      }
      if (c.way == Way::Tab && !(other = otherTab(container)).first) {
        skipped_.push_back(what + ": no tab");
        continue;
      }
      if (c.way == Way::Menu && (item = menuItemElsewhere(container)) < 0) {
        skipped_.push_back(what + ": no other page by the menu");
        continue;
      }
      if (c.way == Way::SameMenu && (item = ownMenuItem(container)) < 0) {
        skipped_.push_back(what + ": no menu item of its own");
        continue;
      }
      Value value = valueFor(field, ++typedCount_);
      // A time differs from the last one typed: 1:ab,34.
      if (field.kind == Kind::Time) value.typed = "1" + std::to_string(typedCount_ % 6) + std::to_string(typedCount_ % 10) + "34";
      if (onlyField_ >= 0) value = {forcedValue_, {}};
      // A date differs from the last one typed: the next day of a month.
      if (field.kind == Kind::Date && onlyField_ < 0) {
        const int day = 10 + typedCount_ % 18;
        value = {std::to_string(day) + ".01.2027", {"202701" + std::to_string(day)}};
      }
      const std::string shownBefore = plain(field);
      boxes->take();
      if (!typeInto(field, value.typed)) {
        findings_[name].push_back(what + ": a click did not give the field the keyboard focus");
        break;
      }
      const std::string typedShown = plain(field);
      if (std::getenv("QUV_LEAVE_PAGE"))
        std::cout << "[ typed ] " << what << ": \"" << value.typed << "\" shows \"" << typedShown << "\" (was \""
                  << storedBefore << "\")" << std::endl;
      if (field.kind == Kind::Text || field.kind == Kind::Editor) value.stored = {typedShown};
      if (field.kind == Kind::Time) {
        std::string display;
        std::int64_t hundredths = 0;
        if (miscReadTime(typedShown, display, hundredths)) value.stored = {std::to_string(hundredths)};
      }
      if (field.kind == Kind::Decimal) {
        std::int64_t cents = 0;
        if (miscAmountCents(typedShown, cents)) value.stored.push_back(std::to_string(cents));
      }
      if (typedShown == shownBefore && onlyField_ < 0) {
        skipped_.push_back(what + ": the typed value \"" + value.typed + "\" is the stored one");
        continue;
      }
      const bool dateKind = field.kind == Kind::Date || field.kind == Kind::TimeOfDay;
      if (!dateKind && !uiFormChanged(form.button)) {
        findings_[name].push_back(what + ": \"" + value.typed + "\" typed, the form does not count it as changed");
        continue;
      }
      // A page that keeps the form's changes over a visit asks nothing on leaving: one case tells.
      const bool visitKeeps = form.pageKeeps && (c.way == Way::Menu || c.way == Way::SameMenu || c.way == Way::Back);
      if (visitKeeps && c.answer != kYes) continue;
      const Snapshot was = snapshot();
      answer_ = c.answer;
      prefsInt("Exit-Frage", 1, c.exitQuestion ? 1 : 0);
      sysExitReset();
      const Place at = here(form, container);
      // A panel whose tabs show other records (a context of the form) leaves the record; a locked
      // back arrow (a record open for editing) does nothing.
      bool asking = asks(c.way);
      if (c.way == Way::Tab) {
        const QVariant panel = other.first->property("quvGadget");
        asking = panel.isValid() &&
                 std::find(form.contexts.begin(), form.contexts.end(), panel.toLongLong()) != form.contexts.end();
      }
      if (c.way == Way::Back && uiContainerControlLock(0, 0)) asking = false;
      switch (c.way) {
        case Way::Tab:
          clickTabOf(other.first, other.second);
          if (!asking) clickTabOf(other.first, at.tab);
          break;
        case Way::EscapeKey: hands_->key(Qt::Key_Escape); break;
        case Way::Row:
          if (rt::guiGadgetKind(row.first) == rt::GuiKind::ComboBox) {
            // A user's click on the chooser takes the focus (the field typed into is left) and
            // opens its list; the entry chosen closes it.
            QWidget* combo = rt::guiGadgetWidget(row.first);
            hands_->click(combo, combo->rect().center());
            hands_->key(Qt::Key_Escape);
            selectRow(row.first, row.second);
          } else
            hands_->clickRow(row.first, row.second);
          break;
        case Way::Menu:
        case Way::SameMenu:
          rt::guiPostEvent(kUiEventMenu, kUiWinMain, item);
          break;
        case Way::Back: {
          QWidget* arrow = rt::guiGadgetWidget(kTitleArrow);
          hands_->click(arrow, arrow->rect().center());
          break;
        }
        case Way::AltF4:
          realinput::activate(rt::guiWindowWidget(kUiWinMain));
          realinput::closeActiveWindow();
          routeClose();
          break;
        case Way::CloseButton:
          rt::guiWindowWidget(kUiWinMain)->close();
          routeClose();
          break;
        case Way::Beenden:
          rt::guiPostEvent(kUiEventMenu, kUiWinMain, mode_ ? kMenuExitMeet : kMenuExitClub);
          break;
      }
      userkeys::settle();
      const std::vector<std::string> seen = boxes->take();
      const Snapshot now = snapshot();
      const std::int64_t exitState = sysExit(-1);
      sysExitReset();
      ++reached;
      if (visitKeeps) {
        reached_.push_back(what);
        std::string says;
        for (const std::string& b : seen) says += " \"" + b + "\"";
        if (!seen.empty()) findings_[name].push_back(what + ": the page keeps its changes, yet it said:" + says);
        if (changedAny(was.db, now.db) || was.tables != now.tables)
          findings_[name].push_back(what + ": the page keeps its changes, yet something was stored");
        // The page shown again as a user opens it (no record chosen by the sweep's steps).
        uiContainerShow(container, 0, -1);
        userkeys::settle();
        for (const std::string& b : boxes->take())
          findings_[name].push_back(what + ": on return the page said: \"" + b + "\"");
        if (plain(field) != typedShown)
          findings_[name].push_back(what + ": the page keeps its changes, yet on return the field shows \"" +
                                    plain(field) + "\", not \"" + typedShown + "\"");
        outcome_[what] = "kept over the visit";
        continue;
      }
      judge(name, what, c, asking, form, field, value, typedShown, seen, was, now, at, exitState, container);
      reached_.push_back(what);
    }
    // Nothing typed is left for the next form's question.
    letAllGo();
    formsReached_.push_back(formName + ": " + std::to_string(reached) + " ways");
  }

  void judge(const std::string& name, const std::string& what, const Case& c, bool asking, const UI_FORM& form,
             const Field& field, const Value& value, const std::string& typedShown,
             const std::vector<std::string>& seen, const Snapshot& was, const Snapshot& now, const Place& at,
             std::int64_t exitState, long long container) {
    auto finding = [&](const std::string& text) { findings_[name].push_back(what + ": " + text); };
    int questions = 0, exitQuestions = 0;
    std::vector<std::string> others;
    for (const std::string& s : seen) {
      if (isSaveQuestion(s))
        ++questions;
      else if (isExitQuestion(s))
        ++exitQuestions;
      else if (s.find('?') == std::string::npos)  // a question the save asks (a best time) refuses nothing
        others.push_back(s);
    }
    for (const std::string& s : others)
      if (!german(s)) finding("a message not in German: " + s);
    const bool changedRows = changedAny(was.db, now.db) || was.tables != now.tables;
    std::vector<std::string> rows = added(was.db, now.db);
    bool holds = false;
    for (const std::string& r : rows)
      for (const std::string& token : value.stored) holds = holds || (!token.empty() && r.find(token) != std::string::npos);
    const bool onPage = uiContainerStack(3) == container;
    bool sameRecord = onPage;
    // A list with no row chosen names no record: the form's record shown there again is no other.
    for (std::size_t i = 0; i < form.contexts.size() && i < at.contexts.size(); ++i)
      sameRecord = sameRecord && (at.contexts[i] < 0 || rt::guiGetState(form.contexts[i]) == at.contexts[i]);
    const bool visible = rt::guiGadgetWidget(field.gadget)->isVisible();
    const bool stillTyped = visible && plain(field) == typedShown;
    std::string says;
    for (const std::string& s : seen) says += " \"" + s + "\"";

    if (!asking) {
      if (!seen.empty()) finding("asked or said something:" + says);
      if (changedRows) finding("stored something");
      if (!onPage) finding("left the page");
      if (!stillTyped) finding("the field shows \"" + (visible ? plain(field) : "(out of sight)") + "\", not \"" +
                               typedShown + "\" as typed");
      outcome_[what] = "kept";
      return;
    }
    if (questions == 0) {
      finding(std::string(onPage ? "no form question, still on the page" : "left without the form question") +
              (says.empty() ? std::string() : ", said:" + says) + (changedRows ? " (stored)" : " (nothing stored)"));
      return;
    }
    // The settings' own form may have stored "Exit-Frage" as its tick showed it.
    const bool expectExitQuestion = quits(c.way) && prefsInt("Exit-Frage") == 1 && c.answer != kEscape && others.empty();
    if (quits(c.way) && exitQuestions != (expectExitQuestion ? 1 : 0))
      finding(std::to_string(exitQuestions) + " questions whether QUV ends");
    if (!quits(c.way) && exitQuestions) finding("asked whether QUV ends");
    if (!refusal_.empty() && c.answer == kYes) {
      bool said = false;
      for (const std::string& o : others) said = said || o.find(refusal_) != std::string::npos;
      if (!said) finding("\"" + typedShown + "\" was not refused with \"" + refusal_ + "\"" + (says.empty() ? "" : ":" + says));
    }
    switch (c.answer) {
      case kYes: {
        if (!others.empty()) {
          // Refused: the user stays on the form with the value.
          if (!sameRecord) {
            std::string states;
            for (std::size_t i = 0; i < form.contexts.size() && i < at.contexts.size(); ++i)
              states += " " + idOf(form.contexts[i]) + " " + std::to_string(at.contexts[i]) + "->" +
                        std::to_string(rt::guiGetState(form.contexts[i]));
            finding("a refused save left the record (" + (onPage ? "contexts" + states : std::string("page")) + "):" + says);
          }
          if (!stillTyped) finding("a refused save did not keep \"" + typedShown + "\"");
          if (changedRows) finding("a refused save stored something");
          if (quits(c.way) && exitState != 0) finding("a refused save let QUV end");
          outcome_[what] = "refused:" + says;
          return;
        }
        if (quits(c.way) && exitState != 1) finding("QUV does not end after \"Ja\" stored the form");
        if (changedRows && !rows.empty() && !holds && !value.stored.empty()) {
          finding("stored rows that do not hold \"" + value.typed + "\": [" + rows.front() + "]");
          return;
        }
        if (changedRows) {
          outcome_[what] = "stored";
          return;
        }
        // Kept outside the databases (settings): the form shows the value as stored. Elsewhere a
        // "Ja" that stores nothing lost the value (a sub-form's row its list's form did not count).
        if (uiFormChanged(form.button)) finding("\"Ja\" stored nothing and the form still counts as changed");
        if (name != "PREFS" && !storesLater(form.button, c.way)) finding("\"Ja\" stored nothing");
        outcome_[what] = "stored (outside the databases)";
        return;
      }
      case kNo:
        if (changedRows) finding("\"Nein\" stored something" + (rows.empty() ? std::string() : ": [" + rows.front() + "]"));
        if (quits(c.way) && exitState != 1) finding("QUV does not end after \"Nein\"");
        // The page opened anew over itself shows its record again, as stored.
        if (c.way == Way::SameMenu && stillTyped) finding("\"Nein\" kept \"" + typedShown + "\" in the field as if stored");
        if (!quits(c.way) && c.way != Way::SameMenu && sameRecord) finding("\"Nein\" did not leave");
        if (quits(c.way) && stillTyped) finding("\"Nein\" kept \"" + typedShown + "\" in the field as if stored");
        if (uiFormChanged(form.button)) finding("the form still counts as changed after \"Nein\"");
        outcome_[what] = "let go";
        return;
      default:
        if (changedRows) finding("Escape stored something");
        if (!sameRecord) {
          std::string states;
          for (std::size_t i = 0; i < form.contexts.size() && i < at.contexts.size(); ++i)
            states += " " + idOf(form.contexts[i]) + " " + std::to_string(at.contexts[i]) + "->" +
                      std::to_string(rt::guiGetState(form.contexts[i]));
          finding("Escape did not keep the user on the form's record (" + (onPage ? "contexts" + states : std::string("page")) + ")");
        }
        if (!stillTyped) finding("Escape did not keep \"" + typedShown + "\" (the field shows \"" +
                                 (visible ? plain(field) : "(out of sight)") + "\")");
        if (quits(c.way) && exitState != 0) finding("QUV ends after Escape");
        if (!uiFormChanged(form.button)) finding("the form does not count as changed after Escape");
        outcome_[what] = "kept";
        return;
    }
  }

  // Forms whose "Ja" rightly stores nothing at once: a fee item of the fee list (the sweep types
  // only its name: an item of count 0 is not stored), a value of the working schedule on another
  // element (the schedule is computed and stored, after its own question, when the page is left).
  bool storesLater(long long button, Way way) {
    const std::string id = idOf(button);
    return id == "#BUT_VEMELDEXP_MBGELDNEU" || (id == "#BUT_WKZTPLAN_SPEICHERN" && way == Way::Row);
  }

  void summary() {
    const std::string mode = mode_ ? "host mode" : "club mode";
    for (const std::string& f : formsReached_) std::cout << "[ form ] " << f << "\n";
    for (const auto& [what, how] : outcome_) std::cout << "[ left ] " << what << ": " << how << "\n";
    for (const std::string& s : skipped_) std::cout << "[ way not there ] " << s << "\n";
    for (const std::string& s : unreachedForms_) std::cout << "[ form not reached ] " << s << "\n";
    for (const auto& [page, why] : unreachedPages_) std::cout << "[ page not reached ] " << mode << " " << page << ": " << why << "\n";
    std::cout << "[ leaving ] " << mode << " (" << hands_->name() << "): " << formsReached_.size() << " forms, "
              << reached_.size() << " ways left\n";
    for (const auto& [page, found] : findings_) {
      std::string text;
      for (const std::string& f : found) text += "\n  " + f;
      if (!text.empty()) ADD_FAILURE() << mode << ", page " << page << ":" << text;
    }
  }

  // The title bar's back arrow; "Beenden" of the club's and the host's menu.
  static constexpr long long kTitleArrow = 313;
  static constexpr long long kMenuExitClub = 8;
  static constexpr long long kMenuExitMeet = 42;

  // A value of the field named, refused by the form's save with the words given: each way of
  // leaving answered "Ja" says why and keeps the user on the form with the value, nothing stored.
  void refuse(const std::string& page, const std::string& field, const std::string& typed, const std::string& words,
              const std::vector<Case>& cases) {
    onlyField_ = sysLookup(field);
    forcedValue_ = typed;
    refusal_ = words;
    for (const auto& [name, rec] : uiContainerTable())
      if (name == page) leavePage(name, rec.container, cases);
    onlyField_ = -1;
    refusal_.clear();
  }

  int answer_ = kYes;
  long long onlyField_ = -1;  // the refusal rows: the one field typed into
  std::string forcedValue_, refusal_;
  long long group_ = -1;  // the group list row of the view worked (settings), -1 none
  int groupRow_ = 0;
  std::vector<std::string> formsReached_, skipped_, unreachedForms_;
  std::map<std::string, std::string> outcome_;
};

}  // namespace formleaving
