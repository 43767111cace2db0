// German dictionary order of texts: the order the database's text columns sort by, for lists a
// page orders itself.
#pragma once

#include <string_view>

namespace rt {

// Below 0, 0 or above 0 as a sorts before, with or after b: case folded, umlauts beside their base
// letters, ß as ss.
int textCompare(std::string_view a, std::string_view b);

// Persons in the order of the lists: by surname, then by first name.
inline bool nameBefore(std::string_view name, std::string_view first, std::string_view otherName,
                       std::string_view otherFirst) {
  const int byName = textCompare(name, otherName);
  return byName != 0 ? byName < 0 : textCompare(first, otherFirst) < 0;
}

}  // namespace rt
