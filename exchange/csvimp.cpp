// CSV import: the wanted columns of a definition with their compiled validity patterns.
#include "exchange/csvimp.h"

#include <map>
#include <utility>

#include "rt/regex.h"

namespace {

// Compiled patterns by their text, kept for the run: copies of a definition share them.
std::map<std::string, std::int64_t>& regexes() {
  static std::map<std::string, std::int64_t> compiled;
  return compiled;
}

}  // namespace

int csvimpAddColumn(CSVIMP_DEFINITION* definition, std::int64_t position, const std::string& name,
                    const std::string& description, const std::string& type, const std::string& pattern,
                    std::int64_t required) {
  if (!definition) return 0;
  CSVIMP_COLUMN c;
  c.iPosition = position;
  c.zName = name;
  c.zDesc = description;
  c.zType = type;
  c.zPattern = pattern;
  c.iRequired = required;
  auto it = regexes().find(pattern);
  if (it == regexes().end()) {
    int rid = rt::regexCreate(rt::RegexAutoId, pattern, rt::RegexNoCase);
    it = regexes().emplace(pattern, rid < 0 ? 0 : rid).first;
  }
  c.iRegex = it->second;
  definition->Columns.push_back(std::move(c));
  return 0;
}
