// The table of type-over: a page with one field of every kind that holds one value (swim time,
// amount, whole number, date) between plain text fields, the value each shows, what is typed over
// it and what that comes to, and the ways of reaching a field and of moving the caret. Shared by the
// test with Qt's events (test_type_over.cpp) and the one with the X server's keys.
#pragma once

#include <QDateTimeEdit>
#include <QLineEdit>

#include <cstdint>
#include <string>
#include <vector>

#include "app/misc.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "rt/gui/gui_qt.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"

namespace typeover {

constexpr std::int64_t kPage = 2750;
constexpr std::int64_t kBefore = 2751;  // plain text before the first field (Tab from here)
constexpr std::int64_t kTime = 2752;
constexpr std::int64_t kAmount = 2753;
constexpr std::int64_t kNumber = 2754;
constexpr std::int64_t kDate = 2755;
constexpr std::int64_t kAfter = 2756;   // plain text after the last field (Shift+Tab from here)
constexpr std::int64_t kAfter2 = 2757;  // where the field is left to

inline void hookUiDefinition() {
  uiContainerBegin("TYPEOVER", "Überschreiben", 0);
  dlgVBox();
  dlgGadget("string", "#STR_TYPEOVER_VOR");
  dlgGadget("string", "#STR_TYPEOVER_ZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgGadget("string", "#STR_TYPEOVER_BETRAG", "", "", -1, -1, -1, -1, "class='pattern-decimal'");
  dlgGadget("string", "#STR_TYPEOVER_ZAHL", "", "#KX_String_Numeric");
  dlgGadget("date", "#DAT_TYPEOVER_DATUM");
  dlgGadget("string", "#STR_TYPEOVER_NACH");
  dlgGadget("string", "#STR_TYPEOVER_ENDE");
  dlgClose();
  uiContainerEnd();
}

// The page asks nothing of its events.
inline void uiEvents(UI_EVENT*) {}

inline void registerPage() {
  sysAddModule("typeover");
  sysRegister("#CON_TYPEOVER", kPage);
  sysRegister("#STR_TYPEOVER_VOR", kBefore);
  sysRegister("#STR_TYPEOVER_ZEIT", kTime);
  sysRegister("#STR_TYPEOVER_BETRAG", kAmount);
  sysRegister("#STR_TYPEOVER_ZAHL", kNumber);
  sysRegister("#DAT_TYPEOVER_DATUM", kDate);
  sysRegister("#STR_TYPEOVER_NACH", kAfter);
  sysRegister("#STR_TYPEOVER_ENDE", kAfter2);
  sysRegisterProc("typeoverHookUiDefinition()", &hookUiDefinition);
  sysRegisterProc("typeoverUiEvents()", &uiEvents);
}

struct Kind {
  const char* name;
  std::int64_t field;
  bool date = false;
  std::string stored;  // what the field shows
  std::string typed;   // typed after the field was reached
  std::int64_t over;   // what that comes to: hundredths, cents, the number, yyyymmdd
  std::string edit;    // typed after the caret was moved
  std::int64_t editOver;  // what `edit` would come to had it replaced the value
  std::vector<std::string> atCaret;  // the text after Left, Home, End (after a click), where certain
};

inline const std::vector<Kind>& kinds() {
  static const std::vector<Kind> k = {
      {"swim time", kTime, false, "1:33,00", "5210", 5210, "9", 9, {}},
      {"amount", kAmount, false, "5,50", "6,5", 650, "1", 1, {}},
      {"whole number", kNumber, false, "12", "7", 7, "3", 3, {"132", "312", "123"}},
      {"date", kDate, true, "12.03.2012", "05.11.2011", 20111105, "05.11.2011", 20111105, {}},
  };
  return k;
}

enum class How { Click, Tab, ShiftTab, Mnemonic };
inline const char* howName(How h) {
  switch (h) {
    case How::Click: return "a click";
    case How::Tab: return "Tab";
    case How::ShiftTab: return "Shift+Tab";
    case How::Mnemonic: return "a mnemonic";
  }
  return "?";
}
enum class Caret { None, Left, Home, End, SecondClick };
inline const char* caretName(Caret c) {
  switch (c) {
    case Caret::None: return "nothing";
    case Caret::Left: return "Left";
    case Caret::Home: return "Home";
    case Caret::End: return "End";
    case Caret::SecondClick: return "a second click";
  }
  return "?";
}

// The widget a click goes to: a date's text, else the field.
inline QWidget* inner(std::int64_t field) {
  QWidget* w = rt::guiGadgetWidget(field);
  if (auto* d = w->findChild<QDateTimeEdit*>())
    if (auto* line = d->findChild<QLineEdit*>()) return line;
  return w;
}

// The field shows its stored value and has no focus.
inline void show(const Kind& kind) {
  rt::guiSetFocus(kAfter2);
  if (kind.date)
    rt::guiDateSet(kind.field, 20120312);
  else
    rt::guiSetText(kind.field, kind.stored);
}

// What the field holds now, read by its kind's rule; -1 when it holds none.
inline std::int64_t read(const Kind& kind) {
  const std::string text = rt::guiGetText(kind.field);
  switch (kind.field) {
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
    default: return rt::guiDateGet(kind.field);
  }
}

}  // namespace typeover
