// Fixed resources made at start: the three fonts, the fixed regular expressions 0 to 14, the data-change
// keys.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A font by face, size in points and weight; the window layer makes the real font from it.
struct ResFont {
  std::string face;
  int size = 0;
  bool bold = false;
};

// One fixed regular expression.
struct ResRegex {
  int id = 0;
  const char* pattern = "";
  int flags = 0;  // rt::RegexFlags
};

// Creates the fonts, the regular expressions (in their creation order) and the data-change keys
// with counter 1.
void resInit();
// Font 0, 2 or 3; nullptr for another number.
const ResFont* resFont(int number);
// The fixed regular expressions in creation order (2, 3, 4, 5, 6, 7, 8, 1, 9, 0, 10, 13, 12, 14, 11).
const std::vector<ResRegex>& resRegexes();
// The pattern of a fixed regular expression; "" for another id.
const char* resRegexPattern(int id);
// The 33 data-change keys in their order.
const std::vector<std::string>& resDataKeyNames();
// Counters of the data-change keys; a key outside the list has no entry.
std::unordered_map<std::string, std::int64_t>& resDataKeys();
