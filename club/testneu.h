// New test sets of the club database: the participants to choose from, the new set, and the blank
// test form with each athlete's last and best earlier test. No user interface here; the page "Test
// hinzufügen" lives in testneu_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VECVI_DOCUMENT;

// Sum of a kind-0 athlete without an earlier test: behind every real time.
constexpr std::int64_t TESTNEU_NO_TEST = 99999999;

// A participant to choose.
struct TESTNEU_ATHLETE {
  std::int64_t iId = -1;  // sportler.id
  std::string zName;
  std::string zVorname;
  std::int64_t iGeburtstag = 0;
  std::int64_t iGeschlecht = 0;
};

// One athlete of the blank form with his last and best earlier test.
struct TESTNEU_VORDRUCK_SPORTLER {
  std::int64_t iSportler = -1;
  std::string zName;
  std::int64_t iBestSumme = 0;
  std::int64_t iBestSchnitt = 0;
  std::int64_t iBestDatum = 0;
  std::int64_t iLetztSumme = 0;
  std::int64_t iLetztSchnitt = 0;
  std::int64_t iLetztDatum = 0;
};

// The active athletes of a group (-1: of every group and without one) by name. 1, or 0 after a
// failed query (reported).
int testneuQueryAthletes(std::int64_t group, std::vector<TESTNEU_ATHLETE>& out);
// Creates a test set of the type on the date (yyyymmdd) and raises "db.ve.testsatz". Its id; -1 when
// the write failed.
std::int64_t testneuCreateSet(std::int64_t type, std::int64_t date);

// Fills the earlier tests of every record: only sets of the type strictly before the date count,
// sets on one date count as one test. 1, or 0 after a failed query (reported).
int testneuEarlierTests(std::int64_t type, std::int64_t date, std::int64_t anz, std::int64_t typ,
                        std::vector<TESTNEU_VORDRUCK_SPORTLER>& records);
// Orders the records by the last result, best first, ties by the best result; athletes without an
// earlier test last.
void testneuSortRecords(std::int64_t typ, std::vector<TESTNEU_VORDRUCK_SPORTLER>& records);
// A sum or average as the form prints it: a swim time for kind 0, a whole number for kind 1.
std::string testneuValueText(std::int64_t value, std::int64_t typ);
// Number of empty grid rows for n athletes on the form out of m rows in the list.
std::int64_t testneuGridRows(std::int64_t n, std::int64_t m);
// The blank form (A4 portrait); the caller owns it.
VECVI_DOCUMENT* testneuFormDocument(const std::string& typeName, std::int64_t anz, std::int64_t typ, std::int64_t date,
                                    std::int64_t listRows, const std::vector<TESTNEU_VORDRUCK_SPORTLER>& records);
