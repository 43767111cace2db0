// Monthly attendance sheet: the day columns of a month (every day, the group's training days, or
// free columns), the coaches line of a group and the print document of the sheet. No user
// interface here; the page "Anwesenheit" lives in veanw_page.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VECVI_DOCUMENT;

// Column modes.
constexpr int VEANW_MONAT = 0;    // every day of the month, weekends shaded
constexpr int VEANW_TRAINING = 1;  // only the weekdays the group trains on
constexpr int VEANW_FREI = 2;     // a given number of unlabelled columns

// One day column: the day of the month and its weekday, 0 Sunday to 6 Saturday, -1 unlabelled.
struct VEANW_DAY {
  int iDay = 0;
  int iWeekday = -1;
};

// The German month name, month 1 to 12.
std::string veanwMonthName(int month);
// The days of the month (28 to 31).
int veanwDaysInMonth(int year, int month);
// The day columns of a mode; mode 2 gives `freeColumns` unlabelled ones. For mode 1 the weekdays
// on which the group does not train are dropped; a group without weekday row (or -1) keeps all.
std::vector<VEANW_DAY> veanwDays(int mode, int year, int month, std::int64_t group, int freeColumns);
// Adds the two header rows of the sheet to the document's current area (the page header) with
// day columns `columnWidth` mm wide. The number of day columns.
std::int64_t veanwDayColumns(int mode, int year, int month, std::int64_t group, VECVI_DOCUMENT* document,
                             double columnWidth, int freeColumns);
// The group's coaches on the day (assignments begun and not ended; an open end counts as not
// ended), "; " between them. 1, or 0 after a failed query (reported).
int veanwCoaches(std::int64_t group, std::int64_t today, std::string& out);

// An active athlete as the attendance list shows it.
struct VEANW_ATHLETE {
  std::int64_t iId = 0;
  std::string zName;  // formatted by the setting "Namensformat"
  std::int64_t iGender = 0;
};
// The active athletes of a group (all groups for a group below 0), by surname and first name; false
// after a failed query.
bool veanwQueryAthletes(std::int64_t group, std::vector<VEANW_ATHLETE>& out);

// What the sheet shows.
struct VEANW_SHEET {
  int iMode = VEANW_MONAT;
  int iYear = 0;
  int iMonth = 1;             // 1 to 12
  std::int64_t iGroup = -1;   // -1: all groups
  std::string zGroupName;
  std::string zTitle;
  std::int64_t iOrientation = 2;  // 2 landscape, 1 portrait
  double dColumnWidth = 6;
  int iFreeColumns = 30;
  std::vector<std::int64_t> Athletes;  // sportler ids
};

// The print document of the sheet; the caller owns it. nullptr without athletes or after a failed
// query (reported).
VECVI_DOCUMENT* veanwSheetDocument(const VEANW_SHEET& sheet, std::int64_t today);
