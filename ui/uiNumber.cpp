#include "ui/uiNumber.h"

#include "rt/gui/gui.h"
#include "ui/ui.h"

bool uiNumberRead(std::int64_t gadget, const MiscNumberRule& rule, const std::string& label, std::int64_t& value) {
  std::string message;
  if (miscReadNumber(rt::guiGetText(gadget), rule, label, value, message)) return true;
  uiMessageShow(message, "", kUiMsgError, 0, 1, "OK");
  return false;
}

void uiNumberRefuse(std::int64_t gadget, const std::string& message) {
  uiMessageShow(message, "", kUiMsgError, 0, 1, "OK");
  rt::guiSetFocus(gadget);
}

bool uiNumbersValid(std::initializer_list<UiNumberField> fields) {
  for (const UiNumberField& f : fields) {
    std::int64_t value = 0;
    if (!uiNumberRead(f.gadget, f.rule, f.label, value)) {
      rt::guiSetFocus(f.gadget);
      return false;
    }
  }
  return true;
}
