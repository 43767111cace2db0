// Age-group kinds of rankings and qualifying times: the codes, the encoding of the two bounds, and
// their texts in lists and forms, shared by meet definitions, entries and the competition side.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The code stored in wertung.typ, standardwertung.typ and pflichtzeit.typ. Each kind has a first and
// a second bound; 0 is open on that side, and kind 0 with both bounds 0 is the open class.
enum WERTUNG_TYP : int {
  WERTUNG_JAHRGANG = 0,         // year of birth, stored as a date whose year counts (year x 10000)
  WERTUNG_ALTER = 1,            // age in whole years
  WERTUNG_JUGEND = 2,           // youth class 1 (A-Jugend) to 6 (Junioren)
  WERTUNG_MASTERS = 3,          // Masters class n: the ages n to n + 4
  WERTUNG_MASTERS_STAFFEL = 4,  // Masters relay class by the swimmers' total age
};

// The oldest age of the Masters class n, n + 4. A bound stored before the readers checked their
// range may be as large as a number gets; it stays there instead of overflowing.
inline std::int64_t wertungMastersTop(std::int64_t n) {
  return n > INT64_MAX - 4 ? INT64_MAX : n + 4;
}

// Column "Wertung nach": "Jahrgang", "Alter", "Altersklasse normal", "Altersklasse Masters",
// "Altersklasse Masters-Staffel"; empty for another code.
std::string wertungKindText(std::int64_t typ);

// A stored bound in a list: the year, the age, the class name, "20(-24)", "120+"; an open bound is
// "und älter" (first) or "und jünger" (second).
std::string wertungBoundListText(std::int64_t typ, std::int64_t bound, bool second);
// A stored bound as the form's bound field shows it: as in the list, but Masters classes "20 (-24)".
// Empty for an open bound.
std::string wertungBoundFormText(std::int64_t typ, std::int64_t bound);
// The stored bound of a form text: kind 0 the leading number x 10000, kind 1 the leading number,
// kind 2 the class of the first letter (0 for no class letter), kind 3 the number before "(",
// kind 4 the number before "+". 0 for another kind.
std::int64_t wertungBoundFromText(std::int64_t typ, const std::string& text);
// A typed bound of a form by the rule of its kind: a year 1900-2100 (stored x 10000), an age 0-150,
// a Masters class's age 0-150 before "(", a relay's total age 0-9999 before "+"; empty or 0 is open.
// A youth class is read as by wertungBoundFromText. True with the stored bound; false with the
// message naming the field (label) when the text is outside its rule.
bool wertungBoundRead(std::int64_t typ, const std::string& text, const std::string& label,
                      std::int64_t& value, std::string& message);

// The three list columns of a ranking or qualifying time: kind and both bounds; both bounds 0 give
// "offene Klasse", "< offen >", "< offen >" whatever the kind.
std::array<std::string, 3> wertungListTexts(std::int64_t typ, std::int64_t first, std::int64_t second);

// The class kind of an event by its ranking category and swimmers per start: youth and open class 2,
// Masters 3 (single) or 4 (relay); -1 when the event has no class list.
std::int64_t wertungClassKind(std::int64_t category, std::int64_t swimmers);
// The items of a class list: the six youth classes, the 17 Masters classes "20 (-24)" to
// "100 (-104)", or the relay classes (n x swimmers) + "+": for a ranking the 37 of n = 80, 100 ...
// 800, for a qualifying time the 17 of n = 20, 25 ... 100. Empty for another kind.
std::vector<std::string> wertungClassItems(std::int64_t typ, std::int64_t swimmers, bool ranking = false);
