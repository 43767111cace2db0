// LENEX validator: checks one element, child or attribute at a time against the schema and leaves coded
// messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/lenex/Schema.h"

enum LENEX_VALIDATOR_CODE : std::int64_t {
  LENEX_VAL_ATTRIBUTE_UNKNOWN = 0,  // no rule for the attribute whose context holds here
  LENEX_VAL_VALUE_NOT_ALLOWED = 1,  // not one of the allowed values
  LENEX_VAL_VALUE_PATTERN = 2,      // does not match the pattern of its type
  LENEX_VAL_ATTRIBUTE_MISSING = 3,  // required attribute empty without default, or missing
  LENEX_VAL_NOT_ITEM = 4,           // child of a collector is not its item element
  LENEX_VAL_NO_ITEM = 5,            // collector names no item element
  LENEX_VAL_ELEMENT_UNKNOWN = 6,    // element (or parent) not in the schema
  LENEX_VAL_CHILD_CONTEXT = 7,      // child rule exists, its context does not hold
  LENEX_VAL_CHILD_UNKNOWN = 8,      // parent has no child rule of this name
  LENEX_VAL_CHILD_MISSING = 9,      // required child missing
};

struct LENEX_VALIDATOR_MESSAGE {
  std::int64_t iCode = 0;
  std::string zText;
};

struct LENEX_VALIDATOR {
  LENEX_SCHEMA* pSchema = nullptr;
  std::vector<LENEX_VALIDATOR_MESSAGE> mMessages;
  std::int64_t iMessage = -1;  // current message
};

LENEX_VALIDATOR* validatorCreate();
void validatorFree(LENEX_VALIDATOR* validator);

// 1 when the child may stand inside the parent at parentPath, else 0.
std::int64_t validatorCheckChild(LENEX_VALIDATOR* validator, std::string_view parent, std::string_view child,
                                 std::string_view parentPath);
// 0 invalid, 1 valid, 2 valid because the value is empty and the rule's default applies.
std::int64_t validatorCheckAttribute(LENEX_VALIDATOR* validator, std::string_view element,
                                     std::string_view name, std::string_view value, std::string_view path);
// A required attribute that counts as given with an empty value: the first name (some persons have
// none, and the format requires the attribute).
bool validatorMayBeEmpty(std::string_view attribute);
std::int64_t validatorCheckRequiredAttributes(LENEX_VALIDATOR* validator, std::string_view element,
                                              const std::vector<std::string_view>& present,
                                              std::string_view path);
std::int64_t validatorCheckRequiredChildren(LENEX_VALIDATOR* validator, std::string_view element,
                                            const std::vector<std::string_view>& present,
                                            std::string_view path);
std::string validatorGetDefault(LENEX_VALIDATOR* validator, std::string_view element, std::string_view name);

// Messages of the last check.
std::int64_t validatorResetMessages(LENEX_VALIDATOR* validator);
bool validatorNextMessage(LENEX_VALIDATOR* validator);
std::int64_t validatorGetMessageCode(const LENEX_VALIDATOR* validator);
const std::string& validatorGetMessageText(const LENEX_VALIDATOR* validator);

// Building blocks, open for tests.
bool validatorMatchPattern(std::int64_t type, std::string_view value);
bool validatorMatchContext(std::string_view path, std::string_view context);
