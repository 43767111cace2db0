/*
 * Turns the text of form fields into checked numbers or cents and reports the first text that
 * breaks its rule. The parsing and the wording of the message come from the misc readers, while
 * this code adds the error box and the keyboard focus. Run the form checks before the values are
 * read, since they pass back only true or false.
 */
#include "ui/uiNumber.h"

#include "rt/gui/focus.h"
#include "rt/gui/gui.h"
#include "ui/ui.h"

bool uiNumberRead(std::int64_t gadget, const MiscNumberRule& rule, const std::string& label, std::int64_t& value) {
  std::string message;
  if (miscReadNumber(rt::guiGetText(gadget), rule, label, value, message)) return true;
  uiMessageShow(message, "", kUiMsgError, 0, 1, "OK");
  return false;
}

// The field refused gets the keyboard with its whole text selected: the correction typed at once
// replaces it (a "3" corrected by "1" came to "31").
void uiNumberRefuse(std::int64_t gadget, const std::string& message) {
  uiMessageShow(message, "", kUiMsgError, 0, 1, "OK");
  rt::guiFocusBack(gadget);
}

bool uiNumbersValid(std::initializer_list<UiNumberField> fields) {
  for (const UiNumberField& f : fields) {
    std::int64_t value = 0;
    // The parsed value is dropped here; a refusal has already shown its box, so only the focus is
    // left to set.
    if (!uiNumberRead(f.gadget, f.rule, f.label, value)) {
      rt::guiFocusBack(f.gadget);
      return false;
    }
  }
  return true;
}

bool uiAmountsValid(std::initializer_list<UiAmountField> fields) {
  for (const UiAmountField& f : fields) {
    std::int64_t cents = 0;
    std::string message;
    if (!miscReadAmount(rt::guiGetText(f.gadget), f.label, cents, message)) {
      uiNumberRefuse(f.gadget, message);
      return false;
    }
  }
  return true;
}

std::int64_t uiAmountCents(std::int64_t gadget) {
  std::int64_t cents = 0;
  // A result of 0 can be a typed zero or an unreadable text.
  return miscAmountCents(rt::guiGetText(gadget), cents) ? cents : 0;
}
