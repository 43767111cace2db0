// Whole-number fields: every field of a kind (years, counts, club and membership numbers) reads its
// text by the kind's rule and refuses a value outside it with a German message.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/misc.h"

// Reads the field's text by the rule: true with the value; false after an error box naming the
// field by its caption (label) and the allowed range. The field keeps the text as typed.
bool uiNumberRead(std::int64_t gadget, const MiscNumberRule& rule, const std::string& label, std::int64_t& value);

// Refuses a field's text with the message of its rule: the error box, then the focus on the field,
// which keeps its text. For fields whose text carries more than the number (a class's mark).
void uiNumberRefuse(std::int64_t gadget, const std::string& message);

// One field of a form with its rule and caption.
struct UiNumberField {
  std::int64_t gadget;
  const MiscNumberRule& rule;
  const char* label;
};
// Checks every field of a form before it is read: true when each keeps its rule; else the error box
// of the first refused field, which gets the focus and keeps its text.
bool uiNumbersValid(std::initializer_list<UiNumberField> fields);

// One amount field (a fee) of a form with its caption.
struct UiAmountField {
  std::int64_t gadget;
  const char* label;
};
// Checks every amount field of a form before it is read (0,00 to 999999,99, a typed comma where
// the euros end): true when each is an amount; else the error box of the first refused field, which
// gets the focus and keeps its text.
bool uiAmountsValid(std::initializer_list<UiAmountField> fields);
// The cents of an amount field checked by uiAmountsValid (0 for a text that is none).
std::int64_t uiAmountCents(std::int64_t gadget);
