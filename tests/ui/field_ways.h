// Every way into a field that holds one value and every way out of it: a page with one field of each
// kind (swim time, amount, whole number, date, time of day, date and time, with the masks the pages
// use) between plain text fields; the table of kinds, ways in and ways out; and a model of a masked
// field walked by random sequences (rapidcheck). The same script runs with Qt's events in test_ui
// and with the X server's clicks and keys in test_realinput (realinput::).
//
// What must hold: Tab and Shift+Tab always leave the field to the next or previous control, taking
// what was typed (a date or time too: never to its next section); a value typed after the user's
// way into the field (a click, Tab, Shift+Tab, the user's first click after the program gave the
// focus) replaces what it showed; after a refusal the field has the keyboard again.
#pragma once

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMainWindow>

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../common/real_input.h"
#include "app/misc.h"
#include "app/modules.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "rt/gui/gui_qt.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiForm.h"
#include "ui_test.h"
#include "user_keys.h"

namespace fieldways {

constexpr std::int64_t kPage = 2770;
constexpr std::int64_t kBefore = 2771;  // plain text before the first field
constexpr std::int64_t kTime = 2772;
constexpr std::int64_t kAmount = 2773;
constexpr std::int64_t kNumber = 2774;
constexpr std::int64_t kDate = 2775;
constexpr std::int64_t kDayTime = 2776;
constexpr std::int64_t kDateTime = 2777;
constexpr std::int64_t kAfter = 2778;  // plain text after the last field
constexpr std::int64_t kEnd = 2779;    // where a click leaves a field to

inline void hookUiDefinition() {
  uiContainerBegin("FIELDWAYS", "Wege", 0);
  dlgVBox();
  dlgGadget("string", "#STR_FIELDWAYS_VOR");
  dlgGadget("string", "#STR_FIELDWAYS_ZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgGadget("string", "#STR_FIELDWAYS_BETRAG", "", "", -1, -1, -1, -1, "class='pattern-decimal'");
  dlgGadget("string", "#STR_FIELDWAYS_ZAHL", "", "#KX_String_Numeric");
  dlgGadget("date", "#DAT_FIELDWAYS_DATUM");
  dlgGadget("date", "#DAT_FIELDWAYS_UHRZEIT");
  dlgGadget("date", "#DAT_FIELDWAYS_ZEITPUNKT");
  dlgGadget("string", "#STR_FIELDWAYS_NACH");
  dlgGadget("string", "#STR_FIELDWAYS_ENDE");
  dlgClose();
  uiContainerEnd();
}

// A text field whose text forms no value of its kind is refused when it is left, as the pages
// refuse: a box says why and the program gives the field the focus again.
inline bool readable(std::int64_t field) {
  const std::string text = rt::guiGetText(field);
  switch (field) {
    case kTime: {
      std::string display;
      std::int64_t hundredths = -1;
      return text.empty() || miscReadTime(text, display, hundredths);
    }
    case kAmount: {
      std::int64_t cents = -1;
      return text.empty() || miscAmountCents(text, cents);
    }
    case kNumber: return text.empty() || miscIsDigits(text);
    default: return true;
  }
}

inline void uiEvents(UI_EVENT* event) {
  if (uiEventAction(event) != UiAction::LostFocus) return;
  const std::int64_t field = uiEventGetGadget(event);
  if (!readable(field)) uiFormRefuse("Der eingegebene Wert ist ungültig.", field);
}

inline void hookUiLoaded() {
  rt::guiDateSetMask(kDate, "dddd',' dd.MM.yyyy");
  rt::guiDateSetMask(kDayTime, "HH:mm' Uhr'");
  rt::guiDateSetMask(kDateTime, "dddd',' dd.MM.yyyy',' HH:mm' Uhr'");
  for (std::int64_t g : {kTime, kAmount, kNumber}) uiEventWantLostFocus(g);
}

inline void registerPage() {
  sysAddModule("fieldways");
  sysRegister("#CON_FIELDWAYS", kPage);
  sysRegister("#STR_FIELDWAYS_VOR", kBefore);
  sysRegister("#STR_FIELDWAYS_ZEIT", kTime);
  sysRegister("#STR_FIELDWAYS_BETRAG", kAmount);
  sysRegister("#STR_FIELDWAYS_ZAHL", kNumber);
  sysRegister("#DAT_FIELDWAYS_DATUM", kDate);
  sysRegister("#DAT_FIELDWAYS_UHRZEIT", kDayTime);
  sysRegister("#DAT_FIELDWAYS_ZEITPUNKT", kDateTime);
  sysRegister("#STR_FIELDWAYS_NACH", kAfter);
  sysRegister("#STR_FIELDWAYS_ENDE", kEnd);
  sysRegisterProc("fieldwaysHookUiDefinition()", &hookUiDefinition);
  sysRegisterProc("fieldwaysUiEvents()", &uiEvents);
  sysRegisterProc("fieldwaysHookUiLoaded()", &hookUiLoaded);
}

struct Kind {
  const char* name;
  std::int64_t field;
  std::vector<std::string> typed;  // whole values a user types
  std::vector<std::int64_t> over;  // what each comes to; a date alone: the date, the time kept
  std::string bad;                 // a value the field refuses
};

// Dates and times come to yyyymmdd, hhmmss or yyyymmddhhmmss.
inline const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"swim time", kTime, {"5210", "4433"}, {5210, 4433}, "abc"},
      {"amount", kAmount, {"6,5", "7,25"}, {650, 725}, "x1"},
      {"whole number", kNumber, {"7", "99999"}, {7, 99999}, "abc"},
      {"date", kDate, {"11.06.2027", "05112011"}, {20270611, 20111105}, "99"},
      {"time of day", kDayTime, {"18:30", "0705"}, {183000, 70500}, "99"},
      {"date and time", kDateTime, {"11.06.2027", "05.11.2011 07:05"}, {20270611, 20111105070500}, "99"},
  };
  return k;
}

// What the value `pick` of the kind comes to over what the field holds: a date typed alone into a
// date-and-time field keeps the field's time of day.
inline std::int64_t comesTo(const Kind& kind, std::size_t pick, std::int64_t holds) {
  const std::int64_t over = kind.over[pick];
  if (kind.field == kDateTime && over < 100000000) return over * 1000000 + holds % 1000000;
  return over;
}

inline bool isDate(std::int64_t field) {
  return field == kDate || field == kDayTime || field == kDateTime;
}

// What the fields show before each walk.
inline void showStored() {
  rt::guiSetText(kTime, "1:33,00");
  rt::guiSetText(kAmount, "5,50");
  rt::guiSetText(kNumber, "12");
  rt::guiDateSet(kDate, 20120312);
  rt::guiTimeSet(kDayTime, 100000);
  rt::guiDateSet(kDateTime, 20120312);
  rt::guiTimeSet(kDateTime, 100000);
}

// What the field holds now by its kind's rule; -1 when it holds none.
inline std::int64_t read(std::int64_t field) {
  const std::string text = rt::guiGetText(field);
  switch (field) {
    case kTime: {
      std::string display;
      std::int64_t hundredths = -1;
      return miscReadTime(text, display, hundredths) ? hundredths : -1;
    }
    case kAmount: {
      std::int64_t cents = -1;
      return miscAmountCents(text, cents) ? cents : -1;
    }
    case kNumber: return miscIsDigits(text) && !text.empty() && text.size() < 10 ? std::stoll(text) : -1;
    case kDate: return rt::guiDateGet(field);
    case kDayTime: return rt::guiTimeGet(field);
    default: return rt::guiDateGet(field) * 1000000 + rt::guiTimeGet(field);
  }
}

// The widget a click goes to: a date's text (not its calendar button), else the field.
inline QWidget* inner(std::int64_t field) {
  QWidget* w = rt::guiGadgetWidget(field);
  if (auto* d = w->findChild<QDateTimeEdit*>())
    if (auto* line = d->findChild<QLineEdit*>()) return line;
  return w;
}

// ---------------------------------------------------------------------------------------------
// The user's hands (the X server's in test_realinput, Qt's events elsewhere), each followed by
// the program's routing. Boxes met on the way are answered with their first button and counted.

struct Hands {
  std::vector<std::string> boxes;  // headings of the boxes met
  std::string answered;            // the box last answered, until it has gone
  uitest::Script script;

  Hands() {
    script.add([this] {
      if (!answered.empty() && (!uitest::boxOpen() || uitest::boxKey() != answered)) answered.clear();
      // Offscreen answered once it is active, as the user's click into it makes it: the platform's
      // activation of a box closed before it came arrives for no window and takes the keyboard
      // from the main window after the field had it back.
      if (answered.empty() && uitest::boxOpen() && (realinput::real() || rt::guiActiveWindow() == kUiWinMessage)) {
        boxes.push_back(uitest::readBox().heading);
        answered = uitest::boxKey();
        uitest::clickBox(1);
      }
      return false;
    });
    script.unbounded();
    script.start();
  }
  void routed(const std::function<void()>& action) {
    if (!realinput::real()) userkeys::reactivate();
    action();
    uitest::pumpPages();
    // A box closed: the main window has the keyboard again before the next action. On a busy
    // machine the test's window manager now and then gives it to no window after a box (it focuses
    // the box late, after it has gone): the user clicks into the window then, and so does the test.
    if (realinput::real()) {
      if (!realinput::waitUntil([] { return QApplication::activeWindow() == rt::guiWindowWidget(kUiWinMain); }, 5000))
        realinput::activate(rt::guiWindowWidget(kUiWinMain));
    } else
      userkeys::reactivate();
    uitest::pumpPages();
  }
  void clickBehind(std::int64_t field) {
    routed([field] {
      QWidget* target = inner(field);
      realinput::click(target, QPoint(target->width() - 4, target->height() / 2));
    });
  }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    routed([=] { realinput::press(key, modifiers); });
  }
  void type(const std::string& text) {
    routed([&] { realinput::type(text); });
  }
  // The program's focus (a page's, after a refusal or a tab shown).
  void programFocus(std::int64_t field) {
    routed([field] { rt::guiSetFocus(field); });
  }
};

enum class In { Click, Tab, ShiftTab, TabClick, ShiftTabClick, AfterRefusalClick, AfterRefusalTyped, SecondClick };
inline const char* inName(In in) {
  switch (in) {
    case In::Click: return "a click";
    case In::Tab: return "Tab";
    case In::ShiftTab: return "Shift+Tab";
    case In::TabClick: return "Tab, then a click";
    case In::ShiftTabClick: return "Shift+Tab, then a click";
    case In::AfterRefusalClick: return "a click after a refusal";
    case In::AfterRefusalTyped: return "the program's focus after a refusal";
    case In::SecondClick: return "a second click";
  }
  return "?";
}
enum class Out { Tab, ShiftTab, Click };
inline const char* outName(Out out) {
  switch (out) {
    case Out::Tab: return "Tab";
    case Out::ShiftTab: return "Shift+Tab";
    case Out::Click: return "a click elsewhere";
  }
  return "?";
}

class FieldWays : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sysRegisterModules();
    registerPage();
    prefsDefine();
    prefsValidate();
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 900, 700);
    uiContainerShow(kPage, 0, -1);
    userkeys::settle();
    realinput::activate(rt::guiWindowWidget(kUiWinMain));
    userkeys::settle();
  }

  // The field shows its stored value, the focus elsewhere; the user reaches it by `in`.
  void reach(Hands& h, const Kind& kind, In in) {
    h.programFocus(kEnd);
    switch (in) {
      case In::Click: h.clickBehind(kind.field); break;
      case In::Tab:
        h.programFocus(kind.field - 1);
        h.press(Qt::Key_Tab);
        break;
      case In::ShiftTab:
        h.programFocus(kind.field + 1);
        h.press(Qt::Key_Tab, Qt::ShiftModifier);
        break;
      // The user's first click after Tab is a first click: the value typed then replaces the text.
      case In::TabClick:
        h.programFocus(kind.field - 1);
        h.press(Qt::Key_Tab);
        h.clickBehind(kind.field);
        break;
      case In::ShiftTabClick:
        h.programFocus(kind.field + 1);
        h.press(Qt::Key_Tab, Qt::ShiftModifier);
        h.clickBehind(kind.field);
        break;
      case In::AfterRefusalClick:
      case In::AfterRefusalTyped:
        // Something the field refuses, left by Tab: a box, and the field has the keyboard again.
        h.clickBehind(kind.field);
        h.type(kind.bad);
        h.press(Qt::Key_Tab);
        if (in == In::AfterRefusalClick) h.clickBehind(kind.field);
        break;
      case In::SecondClick:
        h.clickBehind(kind.field);
        h.clickBehind(kind.field);
        break;
    }
  }

  void leave(Hands& h, Out out) {
    switch (out) {
      case Out::Tab: h.press(Qt::Key_Tab); break;
      case Out::ShiftTab: h.press(Qt::Key_Tab, Qt::ShiftModifier); break;
      case Out::Click: h.clickBehind(kEnd); break;
    }
  }

  // The table: every kind, every way in, every way out.
  void walkTable() {
    int walks = 0;
    for (const Kind& kind : kinds())
      for (In in : {In::Click, In::Tab, In::ShiftTab, In::TabClick, In::ShiftTabClick, In::AfterRefusalClick,
                    In::AfterRefusalTyped, In::SecondClick})
        for (Out out : {Out::Tab, Out::ShiftTab, Out::Click}) {
          const std::string what = std::string(kind.name) + " reached by " + inName(in) + ", left by " + outName(out);
          Hands h;
          showStored();
          const std::int64_t before = read(kind.field);
          reach(h, kind, in);
          const bool refused = in == In::AfterRefusalClick || in == In::AfterRefusalTyped;
          ASSERT_EQ(h.boxes.size(), refused ? 1u : 0u) << what;
          // After a box the keyboard comes back with the main window's activation, which a busy
          // window manager hands over late.
          if (refused) realinput::waitUntil([&] { return rt::guiGetFocus() == kind.field; }, 30000);
          ASSERT_EQ(rt::guiGetFocus(), kind.field) << what << ": the field has the keyboard; " << uitest::focusReport()
                                                   << ", Feld des Hauptfensters: "
                                                   << (rt::guiWindowWidget(kUiWinMain)->focusWidget()
                                                           ? rt::guiWindowWidget(kUiWinMain)->focusWidget()->metaObject()->className()
                                                           : "-");
          // A second click puts the caret: what is typed then is edited in, so only the way out is
          // walked.
          const bool typeOver = in != In::SecondClick;
          const std::size_t pick = static_cast<std::size_t>(walks % 2);
          if (typeOver) h.type(kind.typed[pick]);
          leave(h, out);
          const std::int64_t to = out == Out::Tab ? kind.field + 1 : out == Out::ShiftTab ? kind.field - 1 : kEnd;
          EXPECT_EQ(rt::guiGetFocus(), to) << what << ": the focus left the field";
          EXPECT_EQ(h.boxes.size(), refused ? 1u : 0u) << what << ": " << (h.boxes.empty() ? "" : h.boxes.back());
          if (typeOver)
            EXPECT_EQ(read(kind.field), comesTo(kind, pick, before))
                << what << ": \"" << kind.typed[pick] << "\" shows \"" << rt::guiGetText(kind.field) << "\"";
          else
            EXPECT_EQ(read(kind.field), before) << what << ": nothing typed";
          ++walks;
        }
  }
};

// ---------------------------------------------------------------------------------------------
// The model of the masked fields: which field has the keyboard and how it got it, what each holds.

struct Model {
  // Reached by a click / reached by Tab or Shift+Tab, not clicked since / given by the program /
  // typed or clicked again.
  enum class Mode { Clicked, Keyed, Given, Caret };
  std::int64_t focus = kEnd;
  Mode mode = Mode::Caret;
  std::map<std::int64_t, std::int64_t> stored;  // by field
  std::int64_t typedOver = -1;                  // what the focused field comes to when left, -1 nothing typed
};

// The page and the hands the commands work on.
struct Sut {
  Hands hands;
};

inline bool isKindField(std::int64_t g) {
  return g >= kTime && g <= kDateTime;
}
inline const Kind& kindOf(std::int64_t field) {
  return kinds()[static_cast<std::size_t>(field - kTime)];
}
inline std::string fieldName(std::int64_t g) {
  if (isKindField(g)) return kindOf(g).name;
  return g == kBefore ? "text before" : g == kAfter ? "text after" : g == kEnd ? "text at the end" : std::to_string(g);
}

// What the walks drew, by name (RC_TAG as well): the test that runs them asserts every command, field
// and value was drawn.
inline std::set<std::string>& drawn() {
  static std::set<std::string> d;
  return d;
}
inline void tag(const std::string& what) {
  drawn().insert(what);
  RC_TAG(what);
}
// Every name a walk must draw: each command, each kind's field clicked into, each value of each kind.
inline std::set<std::string> everyDraw() {
  std::set<std::string> out = {"Tab", "Shift+Tab", "click again", "click away"};
  for (std::int64_t g = kBefore; g <= kEnd; ++g) out.insert("program's focus on " + fieldName(g));
  for (const Kind& k : kinds()) {
    out.insert(std::string("click into ") + k.name);
    for (std::size_t pick = 0; pick < k.typed.size(); ++pick)
      out.insert(std::string("type ") + k.name + " value " + std::to_string(pick));
  }
  return out;
}

inline std::vector<std::int64_t> kindFields() {
  std::vector<std::int64_t> out;
  for (const Kind& k : kinds()) out.push_back(k.field);
  return out;
}

// The focus came to a field by Tab or Shift+Tab, a first click or the program.
inline void arrive(Model& m, std::int64_t field, Model::Mode mode) {
  m.focus = field;
  m.mode = mode;
  m.typedOver = -1;
}

// Leaving the focused field takes what was typed.
inline void settle(Model& m) {
  if (isKindField(m.focus) && m.typedOver >= 0) m.stored[m.focus] = m.typedOver;
  m.typedOver = -1;
}

inline void checkPage(const Model& m, const std::string& step) {
  RC_ASSERT(rt::guiGetFocus() == m.focus);
  for (const auto& [field, value] : m.stored) {
    if (field == m.focus && m.typedOver >= 0) continue;  // being typed, not taken yet
    if (read(field) != value) RC_FAIL(std::string(kindOf(field).name) + " after " + step + ": " + std::to_string(read(field)) + " instead of " + std::to_string(value));
  }
  RC_ASSERT(m.focus >= 0);
}

using Command = rc::state::Command<Model, Sut>;

// A click into a field that does not have the keyboard: a first click.
struct ClickInto : Command {
  std::int64_t field = *rc::gen::elementOf(kindFields());
  void checkPreconditions(const Model& m) const override { RC_PRE(m.focus != field); }
  void apply(Model& m) const override {
    settle(m);
    arrive(m, field, Model::Mode::Clicked);
  }
  void run(const Model& m, Sut& s) const override {
    tag("click into " + fieldName(field));
    s.hands.clickBehind(field);
    Model after = m;
    apply(after);
    checkPage(after, "a click into it");
  }
  void show(std::ostream& os) const override { os << "click into " << fieldName(field); }
};

// Tab or Shift+Tab: the next or previous control, whatever the field.
struct TabKey : Command {
  bool back = *rc::gen::element(false, true);
  void checkPreconditions(const Model& m) const override {
    RC_PRE(m.focus >= kBefore && m.focus <= kAfter);
    const bool inside = back ? m.focus > kBefore : m.focus < kAfter;
    RC_PRE(inside);
  }
  void apply(Model& m) const override {
    settle(m);
    arrive(m, m.focus + (back ? -1 : 1), Model::Mode::Keyed);
  }
  void run(const Model& m, Sut& s) const override {
    tag(back ? "Shift+Tab" : "Tab");
    s.hands.press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    Model after = m;
    apply(after);
    checkPage(after, back ? "Shift+Tab" : "Tab");
  }
  void show(std::ostream& os) const override { os << (back ? "Shift+Tab" : "Tab"); }
};

// The program gives a control the focus (a refusal elsewhere, a tab shown).
struct ProgramFocus : Command {
  std::int64_t field =
      *rc::gen::element(kBefore, kTime, kAmount, kNumber, kDate, kDayTime, kDateTime, kAfter, kEnd);
  void checkPreconditions(const Model& m) const override { RC_PRE(m.focus != field); }
  void apply(Model& m) const override {
    settle(m);
    arrive(m, field, Model::Mode::Given);
  }
  void run(const Model& m, Sut& s) const override {
    tag("program's focus on " + fieldName(field));
    s.hands.programFocus(field);
    Model after = m;
    apply(after);
    checkPage(after, "the program's focus");
  }
  void show(std::ostream& os) const override { os << "program's focus on " << fieldName(field); }
};

// A click into the field that has the keyboard: the user's first one, however the field got the
// focus (Tab, Shift+Tab, the program), arms the field; any other puts the caret.
struct ClickAgain : Command {
  void checkPreconditions(const Model& m) const override { RC_PRE(isKindField(m.focus)); }
  void apply(Model& m) const override {
    m.mode = m.mode == Model::Mode::Given || m.mode == Model::Mode::Keyed ? Model::Mode::Clicked : Model::Mode::Caret;
  }
  void run(const Model& m, Sut& s) const override {
    tag("click again");
    s.hands.clickBehind(m.focus);
    Model after = m;
    apply(after);
    checkPage(after, "a click again");
  }
  void show(std::ostream& os) const override { os << "click again"; }
};

// A whole value typed into an armed field.
struct TypeValue : Command {
  std::size_t pick = *rc::gen::element(std::size_t{0}, std::size_t{1});
  void checkPreconditions(const Model& m) const override {
    RC_PRE(isKindField(m.focus));
    RC_PRE(m.mode == Model::Mode::Clicked || m.mode == Model::Mode::Keyed);
  }
  void apply(Model& m) const override {
    const Kind& kind = kindOf(m.focus);
    m.typedOver = comesTo(kind, pick, m.stored[m.focus]);
    m.mode = Model::Mode::Caret;
  }
  void run(const Model& m, Sut& s) const override {
    tag(std::string("type ") + kindOf(m.focus).name + " value " + std::to_string(pick));
    s.hands.type(kindOf(m.focus).typed[pick]);
    Model after = m;
    apply(after);
    checkPage(after, "typing");
  }
  void show(std::ostream& os) const override { os << "type value " << pick; }
};

// A click into the plain field at the end.
struct ClickAway : Command {
  void checkPreconditions(const Model& m) const override { RC_PRE(m.focus != kEnd); }
  void apply(Model& m) const override {
    settle(m);
    arrive(m, kEnd, Model::Mode::Clicked);
  }
  void run(const Model& m, Sut& s) const override {
    tag("click away");
    s.hands.clickBehind(kEnd);
    Model after = m;
    apply(after);
    checkPage(after, "a click away");
  }
  void show(std::ostream& os) const override { os << "click away"; }
};

// Walks random sequences; `cases` sequences unless RC_PARAMS asks for another count.
inline void walkModel(int cases) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  const char* env = std::getenv("RC_PARAMS");
  const std::string asked = env ? env : "";
  if (asked.find("max_success") == std::string::npos) params.maxSuccess = cases;
  if (asked.find("max_size") == std::string::npos) params.maxSize = 20;
  rc::detail::TestMetadata metadata;
  metadata.id = "FieldWays/Model";
  metadata.description = "masked fields";
  const auto result = rc::detail::checkTestable(
      [] {
        Model initial;
        showStored();
        for (const Kind& kind : kinds()) initial.stored[kind.field] = read(kind.field);
        Sut sut;
        sut.hands.programFocus(kEnd);
        rc::state::check(initial, sut,
                         rc::state::gen::execOneOfWithArgs<ClickInto, TabKey, ProgramFocus, ClickAgain, TypeValue,
                                                           ClickAway>());
      },
      metadata, params);
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream out;
    rc::detail::printResultMessage(result, out);
    ADD_FAILURE() << out.str();
  }
}

}  // namespace fieldways
