// Test types of the club database: name, kind of values and number of values per athlete. No user
// interface here; the page "Testtypen verwalten" lives in testtyp_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Kinds of values (testtyp.typ).
constexpr std::int64_t TESTTYP_ZEITEN = 0;  // hundredths of a second, lower is better
constexpr std::int64_t TESTTYP_BAHNEN = 1;  // counted lengths, higher is better

// Values per athlete that a test type may have. A stored count beyond it (written before it was
// checked) is read as this many, so no page makes rows or columns without end.
constexpr std::int64_t TESTTYP_MAX_ANZ = 100;
// Counted lengths one value may hold.
constexpr std::int64_t TESTTYP_MAX_BAHNEN = 9999;
// The count of values a page works with: the stored count within 0..TESTTYP_MAX_ANZ.
inline std::int64_t testtypBoundedAnz(std::int64_t anz) {
  return anz < 0 ? 0 : anz > TESTTYP_MAX_ANZ ? TESTTYP_MAX_ANZ : anz;
}

struct TESTTYP_ROW {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iAnz = 0;
  std::int64_t iTyp = TESTTYP_ZEITEN;
};

// "Zeiten" for kind 0, "Bahnen" for any other.
std::string testtypKindText(std::int64_t typ);
// Inserts a test type with the smallest free id and raises "db.ve.testtyp"; nothing (0) without a
// name or with a count outside 1..TESTTYP_MAX_ANZ. 1 when the row was written.
int testtypInsert(const std::string& name, std::int64_t anz, std::int64_t typ);
// All test types by name. 1, or 0 after a failed query (reported).
int testtypQuery(std::vector<TESTTYP_ROW>& out);
// One test type; 0 when there is none of that id or the query failed.
int testtypQueryOne(std::int64_t id, TESTTYP_ROW& out);
// Deletes the test type with its test sets and their values. 1 or 0.
int testtypDeleteCascade(std::int64_t id);
