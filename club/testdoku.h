// Recorded performance tests of the club database: who took which test type, the test sets by
// date, the participants of a set and deleting sets. No user interface here; the page
// "Dokumentation von Trainingstests" lives in testdoku_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An athlete with a test type he took, by one of his values numbered 1 in it.
struct TESTDOKU_ATHLETE_ROW {
  std::int64_t iSportler = -1;
  std::int64_t iTesttyp = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iGeburtstag = 0;
  std::int64_t iGeschlecht = 0;
  std::string zTest;
  std::int64_t iEintrag = -1;  // testeintrag.id
};

// A test set.
struct TESTDOKU_SET_ROW {
  std::int64_t iId = -1;
  std::int64_t iDatum = 0;
  std::string zTest;
};

// Each athlete once per test type, by name; filters -1 for none (athlete "all" includes inactive
// athletes). 1, or 0 after a failed query.
int testdokuQueryByAthlete(std::int64_t athlete, std::int64_t type, std::int64_t group,
                           std::vector<TESTDOKU_ATHLETE_ROW>& out);
// The test sets by date and type name; type -1 and bounds 0 (yyyymmdd, inclusive) for none. 1 or 0.
int testdokuQueryByDate(std::int64_t type, std::int64_t from, std::int64_t to, std::vector<TESTDOKU_SET_ROW>& out);
// Test type of a set; found 0 when there is none. 1 or 0.
int testdokuQuerySetType(std::int64_t set, std::int64_t& type, int& found);
// The athletes with values in the set, in the order the query gives them. 1 or 0.
int testdokuQueryParticipants(std::int64_t set, std::vector<std::int64_t>& out);
// Deletes the set with its values and raises "db.ve.testsatz". 1 or 0.
int testdokuDeleteSet(std::int64_t set);
