// Start rights of athletes for clubs: queries per athlete and per club, saving, deleting, ending at the
// year end, and the entry points that add a start right (ending the open one) and delete one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VESTARTR_ATHLETE {
  std::int64_t iId = -1;  // sportler.id
  std::string zName;
  std::string zVorname;
  std::int64_t iGeschlecht = 0;
};

// A start right as the athlete's list shows it.
struct VESTARTR_ATHLETE_RIGHT {
  std::int64_t iId = -1;  // startrecht.id
  std::string zVerein;
  std::int64_t iVon = 0;
  std::int64_t iBis = 0;
};

// A start right as the club's list shows it.
struct VESTARTR_CLUB_RIGHT {
  std::int64_t iId = -1;  // startrecht.id
  std::string zName;
  std::string zVorname;
  std::int64_t iGeburtstag = 0;
  std::int64_t iGeschlecht = 0;
  std::int64_t iVon = 0;
  std::int64_t iBis = 0;
};

// One stored start right.
struct VESTARTR_RIGHT {
  std::int64_t iSportler = -1;
  std::int64_t iVerein = -1;
  std::int64_t iVon = 0;
  std::int64_t iBis = 0;
};

// Queries of the club database; each gives 1, or 0 after a failed query (reported), the list
// then empty.
// Athletes by name; onlyActive 1 keeps those with sportler.aktiv = 1.
int vestartrQueryAthletes(int onlyActive, std::vector<VESTARTR_ATHLETE>& athletes);
// The athlete's start rights: open ones first, then the ended ones from the earliest end.
int vestartrQueryAthleteRights(std::int64_t athlete, std::vector<VESTARTR_ATHLETE_RIGHT>& rights);
// The start rights for a club, in the same order, then by name.
int vestartrQueryClubRights(std::int64_t club, std::vector<VESTARTR_CLUB_RIGHT>& rights);
// One start right; 0 also when there is none of that id.
int vestartrQueryRight(std::int64_t id, VESTARTR_RIGHT& right);

// A date of the lists: the German date text, "-" for none.
std::string vestartrDateText(std::int64_t date);
// The period text of the club's list: "01.01.2023 - 31.12.2024", "01.01.2023 -", "- 31.12.2024", "-".
std::string vestartrPeriodText(std::int64_t von, std::int64_t bis);

// Saves a start right: id -1 inserts a new one for the athlete, any other id updates that one
// (the athlete stays). Ends no other start right. 1 or 0.
int vestartrWrite(std::int64_t id, std::int64_t athlete, std::int64_t club, std::int64_t von,
                  std::int64_t bis);
// Deletes the start rights, all or none. 1 or 0.
int vestartrDeleteRights(const std::vector<std::int64_t>& ids);
// The year end before today: 31 December of the previous year, as yyyymmdd.
std::int64_t vestartrYearEnd();
// Ends the start rights at vestartrYearEnd(), all or none. A right starting after that day, or
// already ended on or before it, stays as it is: no end before a start, no end moved later.
// 1 or 0.
int vestartrEndRights(const std::vector<std::int64_t>& ids);

// Entry points, also registered by name. Adds a start right; when it has a start date, the first
// other open start right of the athlete ends the day before. The new id; -1 when nothing was
// written; 0 when the new right was written but the open one could not be searched.
std::int64_t _vestartrAddStartrecht(std::int64_t athlete, std::int64_t club, std::int64_t von,
                                    std::int64_t bis);
// Deletes one start right; 0.
std::int64_t _vestartrDeleteStartrecht(std::int64_t id);
