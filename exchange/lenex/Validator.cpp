/*
 * Tests single elements, children and attributes against the schema that the validator owns. Each
 * check empties the message list, looks up the element's rules, compares names, contexts and
 * values through the helpers in the unnamed namespace, and leaves coded messages that the caller
 * steps through afterwards. The schema remembers a current child rule and a current attribute rule
 * per element, and several helpers read that rule, so it has to be found before its context or
 * default is asked for. A validator thus carries state from one call to the next.
 */
#include "exchange/lenex/Validator.h"

#include <algorithm>

#include "rt/utf8.h"

namespace {

// Gives the getters that return a reference something to refer to that outlives the call.
const std::string& emptyText() {
  static const std::string empty;
  return empty;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length test comes first, so a position past the end gives false and no byte outside the view
// is read; matchSwimTime relies on this.
bool digitsAt(std::string_view v, std::size_t pos, std::size_t count) {
  if (pos + count > v.size()) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!isDigit(v[pos + i])) return false;
  return true;
}

// The type patterns match anywhere in the value (they are not anchored), so each test looks for
// the first place where the pattern fits. Patterns that can match the empty text (text, ASCII
// text, number, amount) accept every value.
bool matchDate(std::string_view v) {  // \d{4}-\d{2}-\d{2}
  // Ten bytes are the whole pattern, so the bound keeps v[i + 4] and v[i + 7] in range and a
  // shorter value fails without a pass. "on 2024-05-17" matches at i = 3. Only the shape counts,
  // not the range of month or day.
  for (std::size_t i = 0; i + 10 <= v.size(); ++i)
    if (digitsAt(v, i, 4) && v[i + 4] == '-' && digitsAt(v, i + 5, 2) && v[i + 7] == '-' &&
        digitsAt(v, i + 8, 2))
      return true;
  return false;
}

bool matchDaytime(std::string_view v) {  // \d{2}:\d{2}
  for (std::size_t i = 0; i + 5 <= v.size(); ++i)
    if (digitsAt(v, i, 2) && v[i + 2] == ':' && digitsAt(v, i + 3, 2)) return true;
  return false;
}

bool matchSwimTime(std::string_view v) {  // NT|\d{2}:\d{2}:\d{2}.\d{2}, the dot being any character but LF
  if (v.find("NT") != std::string_view::npos) return true;
  // Eleven bytes are the least that fit: eight for "01:02:03", one for the separator and two for
  // the hundredths.
  for (std::size_t i = 0; i + 11 <= v.size(); ++i) {
    if (!(digitsAt(v, i, 2) && v[i + 2] == ':' && digitsAt(v, i + 3, 2) && v[i + 5] == ':' &&
          digitsAt(v, i + 6, 2)))
      continue;
    if (v[i + 8] == '\n') continue;
    // The separator may be a UTF-8 sequence of several bytes, so the hundredths are sought behind
    // all of it, and at least one byte is skipped. In "00:01:02.34" they start at 8 + 1 = 9. A
    // longer separator moves the start past what the loop bound covers, which digitsAt checks
    // again.
    if (digitsAt(v, i + 8 + std::max<std::size_t>(1, rt::utf8SequenceLength(v, i + 8)), 2)) return true;
  }
  return false;
}

bool matchReactionTime(std::string_view v) {  // [+-0]\d+ : the class is the range from '+' to '0'
  // The format sends a reaction time of 0.00 as "0".
  if (v == "0") return true;
  // One digit satisfies \d+, so two bytes decide. "0.65" matches at i = 1, because '.' lies
  // between '+' and '0' and a digit follows; "12" does not match, because '1' lies above '0'.
  for (std::size_t i = 0; i + 2 <= v.size(); ++i)
    if (v[i] >= '+' && v[i] <= '0' && isDigit(v[i + 1])) return true;
  return false;
}

bool matchIdentifier(std::string_view v) {  // [A-Za-z]\d+
  for (std::size_t i = 0; i + 2 <= v.size(); ++i) {
    char c = v[i];
    if (((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && isDigit(v[i + 1])) return true;
  }
  return false;
}

// Whether "/" followed by name occurs anywhere in the path.
bool containsStep(std::string_view path, std::string_view name) {
  // The search begins at 1 so that path[pos - 1] exists. A hit inside a step is passed over: in
  // "/SUBMEET/MEET" the name MEET is found at 4 behind 'B', then at 9 behind the slash. The end of
  // the step is not compared, so a longer step that begins with the name counts too.
  for (std::size_t pos = path.find(name, 1); pos != std::string_view::npos; pos = path.find(name, pos + 1))
    if (path[pos - 1] == '/') return true;
  return false;
}

// Mode 1 empties the list, rewinds it and ignores code and text; other modes append and leave the
// current message alone. After a check, reading therefore starts before the first message even
// without validatorResetMessages.
void validatorSetMessage(LENEX_VALIDATOR* v, int mode, std::int64_t code, std::string text) {
  if (mode == 1) {
    v->mMessages.clear();
    v->iMessage = -1;
    return;
  }
  v->mMessages.push_back({code, std::move(text)});
}

void clearMessages(LENEX_VALIDATOR* v) {
  validatorSetMessage(v, 1, 0, std::string());
}

// Reads the element's current child rule, so schemaFindChild or schemaNextChild must have chosen
// it first. The child is appended to the path, and the context is tested against the place the
// child itself would have.
bool validatorChildInContext(const LENEX_SCHEMA_ELEMENT* e, std::string_view child, std::string_view path) {
  const std::string& context = schemaGetChildContext(e);
  if (context.empty()) return true;
  std::string full;
  full.reserve(path.size() + 1 + child.size());
  full.append(path).append("/").append(child);
  return validatorMatchContext(full, context);
}

// A name may have several rules for different contexts. The first one that holds here wins, so
// their order in mAttributes matters. The name is compared exactly, and one not written in the
// schema's lower case finds no rule.
const LENEX_SCHEMA_ATTRIBUTE* validatorFindAttribute(const LENEX_SCHEMA_ELEMENT* e, std::string_view name,
                                                     std::string_view path) {
  for (const LENEX_SCHEMA_ATTRIBUTE& a : e->mAttributes)
    if (a.zName == name && validatorMatchContext(path, a.zContext)) return &a;
  return nullptr;
}

bool validatorMatchValue(const LENEX_SCHEMA_ATTRIBUTE* a, std::string_view value) {
  if (a->iType != LENEX_TYPE_ENUM) return false;
  for (const std::string& allowed : a->mValues)
    if (allowed == value) return true;
  return false;
}

std::int64_t validatorCheckValue(LENEX_VALIDATOR* v, LENEX_SCHEMA_ELEMENT* e, const LENEX_SCHEMA_ATTRIBUTE* a,
                                 std::string_view value) {
  schemaSelectAttribute(e, a);
  bool empty = value.empty();
  if (empty) {
    if (a->zDefault.empty()) {
      // Every required value given empty is missing, but a first name.
      if (a->iRequired && !validatorMayBeEmpty(a->zName)) {
        validatorSetMessage(v, 0, LENEX_VAL_ATTRIBUTE_MISSING, a->zName);
        return 0;
      }
      return 1;
    }
    // The default goes through the same test as a written value; one that breaks its own rule
    // gives 0, not 2.
    value = a->zDefault;
  }
  // Enumerations need their own branch, because validatorMatchPattern answers false for their
  // type.
  bool ok =
      a->iType == LENEX_TYPE_ENUM ? validatorMatchValue(a, value) : validatorMatchPattern(a->iType, value);
  if (!ok) {
    std::string text;
    // The five extra bytes are the four of " = '" and the closing quote.
    text.reserve(a->zName.size() + value.size() + 5);
    text.append(a->zName).append(" = '").append(value).append("'");
    validatorSetMessage(v, 0,
                        a->iType == LENEX_TYPE_ENUM ? LENEX_VAL_VALUE_NOT_ALLOWED : LENEX_VAL_VALUE_PATTERN,
                        std::move(text));
    return 0;
  }
  return empty ? 2 : 1;
}

// A collector's child must be its item element.
bool validatorCheckItem(LENEX_VALIDATOR* v, const LENEX_SCHEMA_ELEMENT* e, std::string_view child) {
  if (e->zItem.empty()) {
    validatorSetMessage(v, 0, LENEX_VAL_NO_ITEM, std::string(child));
    return false;
  }
  bool same = child.size() == e->zItem.size();
  // Only the child's letters are raised, so zItem has to be in upper case: "club" then equals
  // "CLUB". Unequal lengths skip the loop, which keeps the index inside both texts.
  for (std::size_t i = 0; same && i < child.size(); ++i) {
    char c = child[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    same = c == e->zItem[i];
  }
  if (!same) validatorSetMessage(v, 0, LENEX_VAL_NOT_ITEM, std::string(child));
  return same;
}

// Folds the letters A to Z only; other bytes, those of umlauts included, must be identical.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Whether the attribute is the element's own id: the element's name in lower case followed by "id".
bool isOwnId(std::string_view element, std::string_view attribute) {
  // The length is tested first, so substr cannot start beyond the end. For CLUB the attribute
  // needs 4 + 2 = 6 bytes, as "clubid" has. The attribute itself is not folded, so it must already
  // be in lower case.
  if (attribute.size() != element.size() + 2 || attribute.substr(element.size()) != "id") return false;
  for (std::size_t i = 0; i < element.size(); ++i) {
    char c = element[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (attribute[i] != c) return false;
  }
  return true;
}

}  // namespace

bool validatorMatchPattern(std::int64_t type, std::string_view value) {
  switch (type) {
    case LENEX_TYPE_TEXT:
    case LENEX_TYPE_ASCII:
    case LENEX_TYPE_NUMBER:
    case LENEX_TYPE_AMOUNT:
      return true;
    case LENEX_TYPE_DATE:
      return matchDate(value);
    case LENEX_TYPE_DAYTIME:
      return matchDaytime(value);
    case LENEX_TYPE_SWIMTIME:
      return matchSwimTime(value);
    case LENEX_TYPE_REACTIONTIME:
      return matchReactionTime(value);
    case LENEX_TYPE_IDENTIFIER:
      return matchIdentifier(value);
    // Enumerations end up here as well, since their values are a list in the rule and not a
    // pattern.
    default:
      return false;
  }
}

// An empty context holds everywhere, a leading '!' excludes one step, and otherwise one of the
// names between bars must occur. For "/LENEX/MEETS/MEET/CLUBS", "!MEET" fails and "RECORD|CLUBS"
// holds through its second name.
bool validatorMatchContext(std::string_view path, std::string_view context) {
  if (context.empty()) return true;
  if (context.front() == '!') {
    std::string name;
    for (char c : context)
      if (c != '!') name += c;
    return !containsStep(path, name);
  }
  while (true) {
    // Without a further bar, find gives npos and substr takes the whole rest, so the last name is
    // tested before the loop gives up.
    std::size_t bar = context.find('|');
    if (containsStep(path, context.substr(0, bar))) return true;
    if (bar == std::string_view::npos) return false;
    context.remove_prefix(bar + 1);
  }
}

LENEX_VALIDATOR* validatorCreate() {
  auto* v = new LENEX_VALIDATOR;
  v->pSchema = schemaCreate();
  return v;
}

// The schema belongs to the validator and goes with it, so pointers to its rules end here too.
void validatorFree(LENEX_VALIDATOR* validator) {
  if (!validator) return;
  schemaFree(validator->pSchema);
  delete validator;
}

std::int64_t validatorCheckChild(LENEX_VALIDATOR* v, std::string_view parent, std::string_view child,
                                 std::string_view parentPath) {
  clearMessages(v);
  LENEX_SCHEMA_ELEMENT* e = schemaGetElement(v->pSchema, parent);
  if (!e) {
    validatorSetMessage(v, 0, LENEX_VAL_ELEMENT_UNKNOWN, std::string(parent));
    return 0;
  }
  if (e->iCollector) {
    if (!validatorCheckItem(v, e, child)) return 0;
    return 1;  // a collector has no child rules, so no context applies
  }
  // Finding the rule also makes it the current one, which validatorChildInContext reads next; the
  // two steps cannot be swapped.
  if (!schemaFindChild(e, child)) {
    validatorSetMessage(v, 0, LENEX_VAL_CHILD_UNKNOWN, std::string(child));
    return 0;
  }
  if (!validatorChildInContext(e, child, parentPath)) {
    validatorSetMessage(v, 0, LENEX_VAL_CHILD_CONTEXT, std::string(child));
    return 0;
  }
  return 1;
}

std::int64_t validatorCheckAttribute(LENEX_VALIDATOR* v, std::string_view element, std::string_view name,
                                     std::string_view value, std::string_view path) {
  clearMessages(v);
  LENEX_SCHEMA_ELEMENT* e = schemaGetElement(v->pSchema, element);
  if (!e) {
    validatorSetMessage(v, 0, LENEX_VAL_ELEMENT_UNKNOWN, std::string(element));
    return 0;
  }
  // The rule is sought before the own id is considered, so an id that has a rule gets its value
  // checked.
  const LENEX_SCHEMA_ATTRIBUTE* a = validatorFindAttribute(e, name, path);
  // Every element may carry an id named after it ("clubid" on CLUB); a number, which any value
  // passes.
  if (!a && isOwnId(e->zName, name)) return 1;
  if (!a) {
    validatorSetMessage(v, 0, LENEX_VAL_ATTRIBUTE_UNKNOWN, std::string(name));
    return 0;
  }
  return validatorCheckValue(v, e, a, value);
}

bool validatorMayBeEmpty(std::string_view attribute) {
  return equalsIgnoringCase(attribute, "firstname");
}

// Looks at names only; whether a required value is empty is decided in validatorCheckAttribute.
// The loop does not stop at the first gap, so each missing attribute leaves its own message.
std::int64_t validatorCheckRequiredAttributes(LENEX_VALIDATOR* v, std::string_view element,
                                              const std::vector<std::string_view>& present,
                                              std::string_view path) {
  clearMessages(v);
  LENEX_SCHEMA_ELEMENT* e = schemaGetElement(v->pSchema, element);
  if (!e) {
    validatorSetMessage(v, 0, LENEX_VAL_ELEMENT_UNKNOWN, std::string(element));
    return 0;
  }
  for (const LENEX_SCHEMA_ATTRIBUTE& a : e->mAttributes) {
    // A rule whose context does not hold at this path demands nothing here.
    if (!a.iRequired || !validatorMatchContext(path, a.zContext)) continue;
    bool found = false;
    for (std::string_view name : present)
      if (equalsIgnoringCase(name, a.zName)) {
        found = true;
        break;
      }
    if (!found) validatorSetMessage(v, 0, LENEX_VAL_ATTRIBUTE_MISSING, a.zName);
  }
  return v->mMessages.empty() ? 1 : 0;
}

std::int64_t validatorCheckRequiredChildren(LENEX_VALIDATOR* v, std::string_view element,
                                            const std::vector<std::string_view>& present,
                                            std::string_view path) {
  clearMessages(v);
  LENEX_SCHEMA_ELEMENT* e = schemaGetElement(v->pSchema, element);
  if (!e) {
    validatorSetMessage(v, 0, LENEX_VAL_ELEMENT_UNKNOWN, std::string(element));
    return 0;
  }
  // The loop runs on the element's current child rule, which the getters and
  // validatorChildInContext read. Looking up another child of this element inside it would disturb
  // the iteration.
  schemaResetChildren(e);
  while (schemaNextChild(e)) {
    if (!schemaGetChildRequired(e)) continue;
    const std::string& name = schemaGetChildName(e);
    if (!validatorChildInContext(e, name, path)) continue;
    bool found = false;
    for (std::string_view child : present)
      if (equalsIgnoringCase(child, name)) {
        found = true;
        break;
      }
    if (!found) validatorSetMessage(v, 0, LENEX_VAL_CHILD_MISSING, name);
  }
  return v->mMessages.empty() ? 1 : 0;
}

// An unknown element, an unknown attribute and a rule without default all give an empty text. No
// path is passed, so contexts play no part, and the messages of the last check stay.
std::string validatorGetDefault(LENEX_VALIDATOR* v, std::string_view element, std::string_view name) {
  LENEX_SCHEMA_ELEMENT* e = schemaGetElement(v->pSchema, element);
  if (!e || !schemaFindAttribute(e, name)) return std::string();
  return schemaGetAttributeDefault(e);
}

std::int64_t validatorResetMessages(LENEX_VALIDATOR* v) {
  v->iMessage = -1;
  return v->mMessages.empty() ? 0 : 1;
}

bool validatorNextMessage(LENEX_VALIDATOR* v) {
  // At the end the position stays where it is, so after false the getters still give the last
  // message.
  if (v->iMessage + 1 >= static_cast<std::int64_t>(v->mMessages.size())) return false;
  ++v->iMessage;
  return true;
}

// Gives -1 until validatorNextMessage has moved to a message; the codes start at 0, so it cannot
// be confused with one.
std::int64_t validatorGetMessageCode(const LENEX_VALIDATOR* v) {
  if (v->iMessage < 0 || v->iMessage >= static_cast<std::int64_t>(v->mMessages.size())) return -1;
  return v->mMessages[static_cast<std::size_t>(v->iMessage)].iCode;
}

// The reference points into the message list, which the next check empties; copy the text to keep
// it longer.
const std::string& validatorGetMessageText(const LENEX_VALIDATOR* v) {
  if (v->iMessage < 0 || v->iMessage >= static_cast<std::int64_t>(v->mMessages.size())) return emptyText();
  return v->mMessages[static_cast<std::size_t>(v->iMessage)].zText;
}
