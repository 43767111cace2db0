// Fixed resources made at start: the three fonts, the fixed regular expressions 0 to 14, the data-change
// keys.
#include "app/res.h"

#include <map>

#include "rt/regex.h"

namespace {

// Made on the first call, so the order in which static objects are set up does not matter. Map
// entries keep their address when others are added, so the pointers resFont hands out stay valid.
std::map<int, ResFont>& fonts() {
  static std::map<int, ResFont> map;
  return map;
}

}  // namespace

const std::vector<ResRegex>& resRegexes() {
  using rt::RegexLines;
  using rt::RegexNoCase;
  using rt::RegexNone;
  // The ids are not sorted because resInit creates the expressions in this order; the id, not the
  // position, is what names one. Number 8 takes "1:02:33,45" and also "02:33,45", where the
  // leading group stays empty, but not "33,45", since a minute digit and a colon must come first.
  static const std::vector<ResRegex> list = {
      {2, R"(\d{1,2}\.\d{1,2}\.\d{4})", RegexNoCase},
      {3, R"(\b[A-Z0-9._%-]+@[A-Z0-9.-]+\.[A-Z]{2,4}\b)", RegexNoCase},
      {4, R"(\d+\.?\d*)", RegexNoCase},
      {5, R"(\d+)", RegexNoCase},
      {6, R"(\d{1,2}:\d{2})", RegexNoCase},
      {7, R"(.*)", RegexNoCase},
      {8, R"(\d{0,2}:?\d{1,2}:\d{2},\d{2})", RegexNoCase},
      // Header names are not case-sensitive ("set-cookie:" from some servers).
      {1, R"(Set-Cookie:\s*([^;\r\n]*))", RegexLines | RegexNoCase},
      {9, R"([<>:"/\\\|\?\*])", RegexNone},
      {0, R"(([a-z]+)\s*=['"](.+?)['"])", RegexNone},
      {10, R"([^\s]+)", RegexNone},
      {13, R"((00:)?0{1,2}:0{2},0{2})", RegexNone},
      {12, R"(0+,0+)", RegexNone},
      {14, R"([_:,])", RegexNone},
      {11, R"(^(.*?)$)", RegexLines},
  };
  return list;
}

// Only names listed here get a counter in resInit. The built-in counting of sysDataChanged returns
// 0 for another name and counts nothing, so a new data-change key has to be added here first.
const std::vector<std::string>& resDataKeyNames() {
  static const std::vector<std::string> keys = {"db.ve.abschnitt",
                                                "db.ve.adresse",
                                                "db.ve.einheit",
                                                "db.ve.gruppe",
                                                "db.ve.kampfrichter",
                                                "db.ve.lizenz",
                                                "db.ve.lizenztyp",
                                                "db.ve.mitglied",
                                                "db.ve.para",
                                                "db.ve.pflichtzeit",
                                                "db.ve.sportler",
                                                "db.ve.startrecht",
                                                "db.ve.testtyp",
                                                "db.ve.testsatz",
                                                "db.ve.trainer",
                                                "db.ve.veranstaltung",
                                                "db.ve.verein",
                                                "db.ve.wertung",
                                                "db.ve.wettkampf",
                                                "db.wk.abschnitt",
                                                "db.wk.anlage",
                                                "db.wk.kampfrichter",
                                                "db.wk.person",
                                                "db.wk.pflichtzeit",
                                                "db.wk.sportler",
                                                "db.wk.standardwertung",
                                                "db.wk.trainer",
                                                "db.wk.veranstaltung",
                                                "db.wk.verein",
                                                "db.wk.wettkampf",
                                                "mail.account",
                                                "normtab",
                                                "zpunkte"};
  return keys;
}

// Empty until resInit has run. Callers get the map itself and not a copy: sysDataChanged raises
// the counters directly in it.
std::unordered_map<std::string, std::int64_t>& resDataKeys() {
  static std::unordered_map<std::string, std::int64_t> map(512);
  return map;
}

// Looks up with find, since the index operator would create an empty font for an unknown number.
// Number 1 gives nullptr, and before resInit every number does.
const ResFont* resFont(int number) {
  auto it = fonts().find(number);
  return it == fonts().end() ? nullptr : &it->second;
}

// May run again: the fonts are overwritten in place, so pointers given out earlier then show the
// new values, and each data-change counter goes back to 1.
void resInit() {
  fonts()[0] = ResFont{"Segoe UI", 12, true};
  fonts()[2] = ResFont{"Segoe UI", 9, true};
  fonts()[3] = ResFont{"Segoe UI", 11, false};
  // A pattern that cannot be compiled is simply missing: its number then matches nothing.
  for (const ResRegex& r : resRegexes()) rt::regexCreate(r.id, r.pattern, r.flags);
  auto& keys = resDataKeys();
  // Clearing first also drops entries that were added to the map from outside the list. The first
  // counted change after this takes a key from 1 to 2.
  keys.clear();
  for (const std::string& k : resDataKeyNames()) keys[k] = 1;
}
