// Values of a test set in the club database: the set's type, a participant's stored values, reading
// a typed value, storing and removing values. No user interface here; the page "Testwerte
// eingeben" lives in testedit_page.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// A participant of a set with the values stored for him, by value number.
struct TESTEDIT_PARTICIPANT {
  std::int64_t iSportler = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iGeburtstag = 0;
  std::map<std::int64_t, std::int64_t> Values;
};

// What a value of the kind may be, as the refusal of a value says it.
std::string testeditValueRange(std::int64_t typ);

// Count of values and kind of the set's test type. 1 when found; 0 without a type or after a
// failed query.
int testeditQueryType(std::int64_t set, std::int64_t& anz, std::int64_t& typ);
// The participant with his values of the set. 1, or 0 after a failed query (reported); found 0 when
// the athlete or his address is missing.
int testeditQueryParticipant(std::int64_t set, std::int64_t athlete, TESTEDIT_PARTICIPANT& out, int& found);
// A stored value as the list shows it: a swim time for kind 0, a whole number for kind 1.
std::string testeditValueText(std::int64_t wert, std::int64_t typ);
// Reads a typed value: kind 0 a swim time under 24 hours in any form the time normaliser accepts,
// kind 1 a whole number of lengths from 0 to TESTTYP_MAX_BAHNEN. 1 with the value and its display
// text; 0 when the text is no such value.
int testeditParseValue(const std::string& text, std::int64_t typ, std::int64_t& value, std::string& shown);
// Stores the value under the number, updating the row that is there. 1, or 0 after a failure
// (reported).
int testeditStoreValue(std::int64_t set, std::int64_t athlete, std::int64_t nr, std::int64_t value);
// Removes the value stored under the number (no row is fine). 1 or 0.
int testeditRemoveValue(std::int64_t set, std::int64_t athlete, std::int64_t nr);
// Removes all values of the athlete in the set. 1 or 0.
int testeditRemoveParticipant(std::int64_t set, std::int64_t athlete);
