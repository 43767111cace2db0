// The one rule of the imports of both sides for "is this the same person".
#include "exchange/model/persons.h"

#include "swim/conv.h"

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  return convToLower(std::string(trimmed(a))) == convToLower(std::string(trimmed(b)));
}

}  // namespace

std::string xmDsvIdKey(std::string_view id) {
  id = trimmed(id);
  std::size_t digits = 0;
  while (digits < id.size() && id[digits] >= '0' && id[digits] <= '9') ++digits;
  id = id.substr(0, digits);
  while (!id.empty() && id.front() == '0') id.remove_prefix(1);
  return std::string(id);
}

std::string xmDsvIdKey(std::int64_t id) {
  return id > 0 ? std::to_string(id) : std::string();
}

bool xmDsvIdsDiffer(std::string_view a, std::string_view b) {
  const std::string ka = xmDsvIdKey(a), kb = xmDsvIdKey(b);
  return !ka.empty() && !kb.empty() && ka != kb;
}

bool xmDsvIdsDiffer(std::int64_t a, std::int64_t b) {
  return xmDsvIdsDiffer(xmDsvIdKey(a), xmDsvIdKey(b));
}

bool xmSamePerson(const XM_PERSONKEY& a, const XM_PERSONKEY& b) {
  const std::string ida = xmDsvIdKey(a.zDsvId), idb = xmDsvIdKey(b.zDsvId);
  if (!ida.empty() && !idb.empty()) return ida == idb;
  if (!sameName(a.zName, b.zName) || !sameName(a.zVorname, b.zVorname)) return false;
  if (a.iGens >= 0 && b.iGens >= 0 && a.iGens != b.iGens) return false;
  if (a.iGeburt > 0 && b.iGeburt > 0 && a.iGeburt != b.iGeburt) {
    // A year alone (mmdd 0000) agrees with every date of that year.
    const bool yearOnly = a.iGeburt % 10000 == 0 || b.iGeburt % 10000 == 0;
    if (!yearOnly || a.iGeburt / 10000 != b.iGeburt / 10000) return false;
  }
  return true;
}
