// LENEX schema: the rules of elements, attributes, value lists and children that documents are checked
// against.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum LENEX_ATTRIBUTE_TYPE : std::int64_t {
  LENEX_TYPE_TEXT = 0,
  LENEX_TYPE_ASCII = 1,
  LENEX_TYPE_NUMBER = 2,
  LENEX_TYPE_ENUM = 3,
  LENEX_TYPE_DATE = 4,
  LENEX_TYPE_DAYTIME = 5,
  LENEX_TYPE_AMOUNT = 6,
  LENEX_TYPE_SWIMTIME = 7,
  LENEX_TYPE_REACTIONTIME = 8,
  LENEX_TYPE_IDENTIFIER = 9,
};

struct LENEX_SCHEMA_ATTRIBUTE {
  std::string zName;       // lower case, as LENEX writes it
  std::int64_t iType = 0;  // LENEX_ATTRIBUTE_TYPE
  std::int64_t iRequired = 0;
  std::string zDefault;  // stands for an empty value; "" = none
  std::string zContext;  // "" everywhere, "!NAME", or "NAME|NAME"
  std::vector<std::string> mValues;
  std::int64_t iValue = -1;  // current allowed value
};

struct LENEX_SCHEMA_CHILD {
  std::string zName;
  std::int64_t iRequired = 0;
  std::string zContext;
};

struct LENEX_SCHEMA_ELEMENT {
  std::string zName;  // upper case
  std::int64_t iCollector = 0;
  std::string zItem;  // item element of a collector
  std::vector<LENEX_SCHEMA_ATTRIBUTE> mAttributes;
  std::vector<LENEX_SCHEMA_CHILD> mChildren;
  std::int64_t iAttribute = -1;  // current attribute rule
  std::int64_t iChild = -1;      // current child rule
};

struct LENEX_SCHEMA_NAME_HASH {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct LENEX_SCHEMA {
  std::vector<LENEX_SCHEMA_ELEMENT> mElements;
  // First rule of each name, so that a look-up does not walk the list.
  std::unordered_map<std::string, std::size_t, LENEX_SCHEMA_NAME_HASH, std::equal_to<>> mIndex;
};

// The catalogue of LENEX 3; the caller frees it with schemaFree.
LENEX_SCHEMA* schemaCreate();
void schemaFree(LENEX_SCHEMA* schema);

// Building. Rules stay at their address until the next rule of the same list is added.
LENEX_SCHEMA_ELEMENT* schemaAddElement(LENEX_SCHEMA* schema, const std::string& name, std::int64_t collector,
                                       const std::string& item);
LENEX_SCHEMA_ATTRIBUTE* schemaAddAttribute(LENEX_SCHEMA_ELEMENT* element, const std::string& name,
                                           std::int64_t type, std::int64_t required,
                                           const std::string& defaultValue, const std::string& context);
void schemaAddValue(LENEX_SCHEMA_ATTRIBUTE* attribute, const std::string& value);
void schemaAddChild(LENEX_SCHEMA_ELEMENT* element, const std::string& name, std::int64_t required,
                    const std::string& context);
void schemaAddCourses(LENEX_SCHEMA_ATTRIBUTE* attribute);
void schemaAddNations(LENEX_SCHEMA_ATTRIBUTE* attribute);
void schemaAddCurrencies(LENEX_SCHEMA_ATTRIBUTE* attribute);
void schemaAddTouchpadModes(LENEX_SCHEMA_ATTRIBUTE* attribute);
void schemaAddTimings(LENEX_SCHEMA_ATTRIBUTE* attribute);

// Look-up; names are brought to the schema's case first. nullptr when there is no such rule.
LENEX_SCHEMA_ELEMENT* schemaGetElement(LENEX_SCHEMA* schema, std::string_view name);

std::int64_t schemaIsCollector(const LENEX_SCHEMA_ELEMENT* element);
const std::string& schemaGetItem(const LENEX_SCHEMA_ELEMENT* element);

void schemaResetChildren(LENEX_SCHEMA_ELEMENT* element);
bool schemaNextChild(LENEX_SCHEMA_ELEMENT* element);
std::int64_t schemaFindChild(LENEX_SCHEMA_ELEMENT* element, std::string_view name);
const std::string& schemaGetChildName(const LENEX_SCHEMA_ELEMENT* element);
const std::string& schemaGetChildContext(const LENEX_SCHEMA_ELEMENT* element);
std::int64_t schemaGetChildRequired(const LENEX_SCHEMA_ELEMENT* element);

void schemaResetAttributes(LENEX_SCHEMA_ELEMENT* element);
LENEX_SCHEMA_ATTRIBUTE* schemaNextAttribute(LENEX_SCHEMA_ELEMENT* element);
std::int64_t schemaFindAttribute(LENEX_SCHEMA_ELEMENT* element, std::string_view name);
void schemaSelectAttribute(LENEX_SCHEMA_ELEMENT* element, const LENEX_SCHEMA_ATTRIBUTE* attribute);
const std::string& schemaGetAttributeName(const LENEX_SCHEMA_ELEMENT* element);
const std::string& schemaGetAttributeContext(const LENEX_SCHEMA_ELEMENT* element);
const std::string& schemaGetAttributeDefault(const LENEX_SCHEMA_ELEMENT* element);
std::int64_t schemaGetAttributeType(const LENEX_SCHEMA_ELEMENT* element);
std::int64_t schemaGetAttributeRequired(const LENEX_SCHEMA_ELEMENT* element);
// -1 no current attribute rule, 0 not an enumeration, 1 iteration restarted.
std::int64_t schemaResetValues(LENEX_SCHEMA_ELEMENT* element);
bool schemaNextValue(LENEX_SCHEMA_ELEMENT* element);
const std::string& schemaGetValue(const LENEX_SCHEMA_ELEMENT* element);
