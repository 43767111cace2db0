// The one rule of the imports of both sides for "is this the same person".
#include "exchange/model/persons.h"

#include <string>

#include "swim/conv.h"

namespace {

// The result is a view into the caller's text, so that text must outlive it; blanks alone leave an
// empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool sameName(std::string_view a, std::string_view b) {
  return convToLower(std::string(trimmed(a))) == convToLower(std::string(trimmed(b)));
}

}  // namespace

// Walks the digits from the front and stops at the first character that neither is a digit nor
// separates two. "00111.222 X" gives "111222": both zeros are skipped, the dot is stepped over
// because a digit follows it, and the blank before X ends the number.
std::string xmDsvIdKey(std::string_view id) {
  id = trimmed(id);
  auto digit = [&id](std::size_t i) { return i < id.size() && id[i] >= '0' && id[i] <= '9'; };
  std::string out;
  for (std::size_t i = 0; digit(i); ++i) {
    // Zeros are dropped only while nothing has been kept, so "000000" ends as "" and counts as
    // unknown, while "1002" keeps its inner zeros.
    if (!out.empty() || id[i] != '0') out += id[i];
    // One separator between two groups of digits belongs to the number.
    if ((id.size() > i + 2) && (id[i + 1] == ' ' || id[i + 1] == '.') && digit(i + 2)) ++i;
  }
  return out;
}

std::string xmDsvIdKey(std::int64_t id) {
  return id > 0 ? std::to_string(id) : std::string();
}

// False does not mean equal: an unknown number on either side also gives false.
bool xmDsvIdsDiffer(std::string_view a, std::string_view b) {
  const std::string ka = xmDsvIdKey(a), kb = xmDsvIdKey(b);
  return !ka.empty() && !kb.empty() && ka != kb;
}

bool xmDsvIdsDiffer(std::int64_t a, std::int64_t b) {
  return xmDsvIdsDiffer(xmDsvIdKey(a), xmDsvIdKey(b));
}

bool xmSamePerson(const XM_PERSONKEY& a, const XM_PERSONKEY& b) {
  const std::string ida = xmDsvIdKey(a.zDsvId), idb = xmDsvIdKey(b.zDsvId);
  const bool gender = a.iGens >= 0 && b.iGens >= 0 && a.iGens != b.iGens;
  if (!ida.empty() && !idb.empty()) {
    // One number on another gender or birth year is a second person, whatever the names.
    const bool year = a.iGeburt > 0 && b.iGeburt > 0 && a.iGeburt / 10000 != b.iGeburt / 10000;
    return ida == idb && !gender && !year;
  }
  // Reached when at least one number is unknown, so a single known number decides nothing here.
  // Two empty names match.
  if (!sameName(a.zName, b.zName) || !sameName(a.zVorname, b.zVorname)) return false;
  if (gender) return false;
  if (a.iGeburt > 0 && b.iGeburt > 0 && a.iGeburt != b.iGeburt) {
    // A year alone (mmdd 0000) agrees with every date of that year.
    const bool yearOnly = a.iGeburt % 10000 == 0 || b.iGeburt % 10000 == 0;
    // 20100000 and 20100512 pass, both being 2010; 20100512 and 20100513 do not. A year alone thus
    // matches two persons whose full dates rule each other out, so matches must not be chained.
    if (!yearOnly || a.iGeburt / 10000 != b.iGeburt / 10000) return false;
  }
  return true;
}

// Every person is compared with the whole list, so both sides of a conflict get an entry. The cost
// grows with the square of the list.
std::vector<std::size_t> xmSharedDsvIds(const std::vector<XM_PERSONKEY>& persons) {
  std::vector<std::size_t> partner(persons.size(), std::string::npos);
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const std::string id = xmDsvIdKey(persons[i].zDsvId);
    if (id.empty()) continue;
    for (std::size_t j = 0; j < persons.size() && partner[i] == std::string::npos; ++j) {
      if (j == i || xmDsvIdKey(persons[j].zDsvId) != id) continue;
      const XM_PERSONKEY& a = persons[i];
      const XM_PERSONKEY& b = persons[j];
      const bool gender = a.iGens >= 0 && b.iGens >= 0 && a.iGens != b.iGens;
      const bool year = a.iGeburt > 0 && b.iGeburt > 0 && a.iGeburt / 10000 != b.iGeburt / 10000;
      // Names play no part: one id under two spellings with the same gender and year stays npos.
      if (gender || year) partner[i] = j;
    }
  }
  return partner;
}

std::string xmSharedDsvIdText(const XM_PERSONKEY& a, const XM_PERSONKEY& b, bool withoutId) {
  auto who = [](const XM_PERSONKEY& p) {
    std::string parts;
    if (p.iGens >= 0) parts = convGender(std::to_string(p.iGens), CONV_DB, CONV_GERMAN);
    // The comma appears only after a gender text; with neither value known the brackets are
    // dropped too.
    if (p.iGeburt > 0) parts += (parts.empty() ? "" : ", ") + std::to_string(p.iGeburt / 10000);
    return p.zName + ", " + p.zVorname + (parts.empty() ? "" : " (" + parts + ")");
  };
  return "Die DSV-ID " + xmDsvIdKey(a.zDsvId) + " steht in der Datei bei zwei verschiedenen Personen: " + who(a) +
         " und " + who(b) + ". " + a.zName + ", " + a.zVorname + " wird als eigene Person " +
         (withoutId ? "ohne diese DSV-ID übernommen." : "zugeordnet.");
}
