// DSV6 and DSV7 exchange files: list definitions, the validating reader and the writer.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DSV_ELEMENT_DEF;

// ---------------------------------------------------------------------------------------------
// Data of one DSV file in memory.

// One line: the value texts of its attributes (names in lower case), exactly as read or set.
// A record made by the reader holds every attribute of its element's definition by position,
// packed into one block (a file of 50,000 lines stays a few times its size in memory); values
// set under other names, and all values of a record a caller made, are kept by name beside them.
class DSV_RECORD {
 public:
  DSV_RECORD() = default;
  // A record of the element with the values of its attributes in order, packed behind the
  // record in the same allocation (the reader's form).
  static std::unique_ptr<DSV_RECORD> packed(const DSV_ELEMENT_DEF& element,
                                            const std::vector<std::string_view>& values);
  DSV_RECORD(const DSV_RECORD& other);
  DSV_RECORD& operator=(const DSV_RECORD& other);
  ~DSV_RECORD() = default;

  // The value stored under the attribute name; "" when the record has none.
  std::string_view value(std::string_view name) const;
  bool has(std::string_view name) const;
  // Stores the value under the name, replacing an earlier one.
  void set(std::string_view name, std::string_view value);
  // Number of values held.
  std::size_t size() const;
  // Every value by name.
  std::map<std::string, std::string> values() const;

  static void* operator new(std::size_t size);
  static void operator delete(void* p);

 private:
  using Named = std::vector<std::pair<std::string, std::string>>;
  struct Extra {
    std::size_t bytes;
  };
  static void* operator new(std::size_t size, Extra extra);
  static void operator delete(void* p, Extra extra);

  // For each attribute of pDefinition in order: the length of its value (7 bits a byte, low
  // bits first, high bit set when more follow), then its bytes.
  const DSV_ELEMENT_DEF* pDefinition = nullptr;  // null: no packed values
  const char* pWerte = nullptr;                  // behind the record, or in pGeaendert
  std::unique_ptr<char[]> pGeaendert;            // the packed values after a change
  std::unique_ptr<Named> pWeitere;               // values of other names, in the order first set
};

// The records of one element in file order, with a cursor (the current record, -1 = none).
struct DSV_ELEMENT_DATA {
  std::vector<std::unique_ptr<DSV_RECORD>> Datensaetze;
  int iAktuell = -1;

  DSV_ELEMENT_DATA() = default;
  DSV_ELEMENT_DATA(const DSV_ELEMENT_DATA& other);
  DSV_ELEMENT_DATA& operator=(const DSV_ELEMENT_DATA& other);
  DSV_ELEMENT_DATA(DSV_ELEMENT_DATA&&) noexcept = default;
  DSV_ELEMENT_DATA& operator=(DSV_ELEMENT_DATA&&) noexcept = default;
};

// Element name (lower case, as the definitions spell it) -> its records.
struct DSV_DATA {
  std::map<std::string, DSV_ELEMENT_DATA> mElemente;
};

// ---------------------------------------------------------------------------------------------
// List definitions: one per list type and version, built once and never changed.

struct DSV_ATTRIBUTE_DEF {
  std::string zName;      // lower case; record key and capture group name
  std::string zTyp;       // type word (zk, zeichen, zahl, zeit, datum, uhrzeit, betrag, jgak) or a pattern
  int iPflicht = 0;       // 1: the value must not be empty
  std::string zStandard;  // stored by the reader when an optional value is empty; "" = none
};

struct DSV_ELEMENT_DEF {
  std::string zName;  // lower case; the line keyword is its upper-case form
  int iPflicht = 0;   // 1: must occur at least once
  int iEinmal = 0;    // 1: may occur at most once
  std::vector<DSV_ATTRIBUTE_DEF> Attribute;
};

struct DSV_DEFINITION {
  std::string zVersion;  // "6" or "7"
  std::string zListart;  // "Wettkampfdefinitionsliste", "Vereinsmeldeliste", "Wettkampfergebnisliste",
                         // "Vereinsergebnisliste"
  std::vector<DSV_ELEMENT_DEF> Elemente;  // in writing and checking order
};

// The definition of a version (6 or 7) and list type name (exact, case-sensitive), or nullptr.
// Cached for the whole run: the same pair always gives the same definition.
const DSV_DEFINITION* dsvGetDefinition(int version, const std::string& listart);
// The list type name as the definitions spell it when text names one in any letter case (files
// write "VEREINSERGEBNISLISTE" too), else text unchanged.
std::string dsvListTypeName(const std::string& text);
// Builds a new definition, or nullptr for any other pair.
std::unique_ptr<DSV_DEFINITION> dsvBuildDefinition(int version, const std::string& listart);
// Appends an element with no attributes.
void dsvDefAddElement(DSV_DEFINITION& definition, const std::string& name, int pflicht, int einmal);
// Appends an attribute to the element added last.
void dsvDefAddAttribute(DSV_DEFINITION& definition, const std::string& name, const std::string& typ,
                        int pflicht, const std::string& standard);
// The pattern a type word stands for; any other text is itself the pattern.
std::string dsvTypePattern(const std::string& typ);

// ---------------------------------------------------------------------------------------------
// Reader. Messages go to the protocol "quvDsv", emptied at each read: kind 2 means the file was
// not read, kind 4 a content problem.

// listart: "" for any list type, else a text containing every accepted name ("A B");
// version: -1 for any, else the required one. 1 when the file was parsed, 0 when not.
int dsvReadFile(DSV_DATA& data, const std::string& path, const std::string& listart, int version);
// The work after the file has been read (text in UTF-8; other bytes are taken as Windows-1252).
int dsvParseText(const std::string& text, DSV_DATA& data, int version, const std::string& listart);
// Fills "listart" and "dversion" from the first FORMAT line (empty without one).
void dsvReadHeader(std::map<std::string, std::string>& header, const std::string& text);

// The line grammar of an element as a regular expression, compiled once per pattern text: the
// keyword, ":", then each value followed by ";". Blanks and tabs may stand around ":" and ";";
// nothing in it crosses a line end. Its backtracking grows steeply with the blanks of a line, so
// the reader matches lines with dsvMatchLine, which gives the same results in one pass, and runs
// the pattern only for a value pattern the field matcher does not know (no definition has one).
struct DsvLinePattern {
  std::string zText;
  int iRegex = -1;           // rt regex id
  std::vector<int> Gruppen;  // capture group number of each attribute, in attribute order
};
const DsvLinePattern& dsvElementPattern(const DSV_ELEMENT_DEF& element);

// Matches one line (without its break) against the element's line grammar in one pass. 0: no
// match; 1: a match; 2: a match once a final ";" is added (some programs leave it out). On a
// match *values, when given, holds the value of each attribute in order, as the grammar takes it
// (before defaults); each a view into line.
int dsvMatchLine(const DSV_ELEMENT_DEF& element, std::string_view line,
                 std::vector<std::string_view>* values);

// Index >= 0 makes that record current first (outside: no current record, ""); -1 uses the
// current record. An absent element is entered with no records.
std::string dsvGetValue(DSV_DATA& data, const std::string& element, const std::string& attribute, int index);
// The element's next record (made current), or nullptr at the end. One iteration state serves the
// whole program: another element or other data than in the last call starts from the first record.
DSV_RECORD* dsvNextRecord(DSV_DATA& data, const std::string& element);
// Number of records of the element, 0 when absent.
int dsvCountRecords(const DSV_DATA& data, const std::string& element);

// ---------------------------------------------------------------------------------------------
// Writer.

// Stores a value in a record: index -1 the current record, >= 0 that record (made current);
// index 0 on an element without records creates its first record. 1, or 0 without such record.
int dsvSetValue(DSV_DATA& data, const std::string& element, int index, const std::string& attribute,
                const std::string& value);
// Inserts an empty record after the current one (appends when only adding) and makes it current.
DSV_RECORD& dsvAddRecord(DSV_DATA& data, const std::string& element);
// Puts FORMAT (listart, version) and ERZEUGER (QUV, version text, contact) into record 0.
void dsvSetHeader(DSV_DATA& data, const std::string& listart, int version);
// The whole file text: lines in definition order, CR LF, last "DATEIENDE" without a line break
// (records of the element dateiende are not written, so a read file keeps one end line).
// DSV has no escape: a ";" in a value is written as "," and a line break as a blank; each value so
// changed is described (German) in *replaced when given.
std::string dsvComposeText(DSV_DATA& data, const std::string& listart, int version,
                           std::vector<std::string>* replaced = nullptr);
// Writes the file (UTF-8, no byte order mark); version -1 takes it from the extension "dsv6" or
// "dsv7". 1 on success; 0 without a definition or when the file cannot be written.
int dsvWriteFile(DSV_DATA& data, const std::string& path, const std::string& listart, int version,
                 std::vector<std::string>* replaced = nullptr);

// The note for the user on a written file whose values were changed (the descriptions of
// dsvComposeText); "" when none was.
std::string dsvReplacedNote(const std::vector<std::string>& replaced);

// The contact text written into ERZEUGER.
extern const char* const DSV_KONTAKT;
