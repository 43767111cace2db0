// The cases every whole-number field is tried with, as a user types them: a value in range, the
// bound itself, one over it, sixteen digits and texts that are no whole number. A taken case is
// stored as it reads; a refused one stores nothing and says why in a box naming the field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace numfields {

struct Case {
  std::string typed;
  bool taken = false;
  std::string stored;  // the value as a row shows it when taken
  bool set = false;    // put into the field as a whole (a digits-only field takes no such keys)
};

inline std::vector<Case> cases(std::int64_t inRange, std::int64_t bound, bool emptyIsNone) {
  const std::string in = std::to_string(inRange), top = std::to_string(bound);
  std::vector<Case> c = {{in, true, in},
                         {top, true, top},
                         {std::to_string(bound + 1), false, ""},
                         {"1234567890123456", false, ""},
                         {"12x4", false, "", true},
                         {"31.02.2026", false, "", true}};
  if (emptyIsNone) c.push_back({"", true, "0"});
  return c;
}

// A year field: 1900 to 2100, empty for none.
inline std::vector<Case> yearCases() {
  std::vector<Case> c = cases(2010, 2100, true);
  c.push_back({"1899", false, ""});
  return c;
}

}  // namespace numfields
