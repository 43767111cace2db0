// Test types of the club database: name, kind of values and number of values per athlete. No user
// interface here; the page "Testtypen verwalten" lives in testtyp_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Kinds of values (testtyp.typ).
constexpr std::int64_t TESTTYP_ZEITEN = 0;  // hundredths of a second, lower is better
constexpr std::int64_t TESTTYP_BAHNEN = 1;  // counted lengths, higher is better

struct TESTTYP_ROW {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iAnz = 0;
  std::int64_t iTyp = TESTTYP_ZEITEN;
};

// "Zeiten" for kind 0, "Bahnen" for any other.
std::string testtypKindText(std::int64_t typ);
// Inserts a test type with the smallest free id and raises "db.ve.testtyp"; nothing (0) without a
// name or with a count of 0. 1 when the row was written.
int testtypInsert(const std::string& name, std::int64_t anz, std::int64_t typ);
// All test types by name. 1, or 0 after a failed query (reported).
int testtypQuery(std::vector<TESTTYP_ROW>& out);
// One test type; 0 when there is none of that id or the query failed.
int testtypQueryOne(std::int64_t id, TESTTYP_ROW& out);
// Deletes the test type with its test sets and their values. 1 or 0.
int testtypDeleteCascade(std::int64_t id);
