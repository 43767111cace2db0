// Monthly attendance sheet: day columns, coaches line and the sheet's print document.
#include "club/veanw.h"

#include "app/misc.h"
#include "db/db.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "rt/date.h"
#include "swim/conv.h"

namespace {

constexpr std::int64_t kHeadFill = 0xFFB4B4B4;  // 180, 180, 180
constexpr std::int64_t kRowFill = 0xFFDCDCDC;   // 220, 220, 220

using misc::num;

// Draws one bordered cell, 5 high, and moves on to the right, so successive calls build a row from
// left to right. With fill 1 it is painted in the colour last given to vecviSetFillColor; with 0
// it stays unpainted.
void cell(VECVI_DOCUMENT* doc, double width, const std::string& text, std::int64_t align, std::int64_t fill) {
  vecviTextCell(doc, width, 5, text, VECVI_LN_RIGHT, VECVI_BORDER_ALL, align, VECVI_VALIGN_CENTER, fill);
}

}  // namespace

// Months count from 1; a number outside 1 to 12 gives an empty string instead of reading past the
// table.
std::string veanwMonthName(int month) {
  static const char* const kNames[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                         "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

int veanwDaysInMonth(int year, int month) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    // Gregorian leap years: 2000 and 2024 give 29 days, 1900 gives 28 because it divides by 100
    // but not by 400.
    case 2: return (year % 400 == 0 || (year % 4 == 0 && year % 100 != 0)) ? 29 : 28;
    default: return 31;
  }
}

// Builds the day columns in steps: all days first, then their weekdays, then for VEANW_TRAINING
// only the group's training days. VEANW_FREI ignores year, month and group and returns numbered
// columns without a weekday.
std::vector<VEANW_DAY> veanwDays(int mode, int year, int month, std::int64_t group, int freeColumns) {
  std::vector<VEANW_DAY> days;
  const int n = mode == VEANW_FREI ? static_cast<int>(miscClampCount(freeColumns, kMiscNumberCount))
                                    : veanwDaysInMonth(year, month);
  // The weekday -1 marks a column as having no date; veanwDayColumns prints such columns with
  // empty headings.
  for (int d = 1; d <= n; ++d) days.push_back({d, -1});
  if (mode == VEANW_FREI) return days;
  const int first = rt::dateWeekday(year * 10000 + month * 100 + 1) % 7;  // ISO 7 (Sunday) becomes 0
  // Weekdays run from 0 (Sunday) to 6 (Saturday). In a month that starts on a Saturday, first is
  // 6, so day 2 gets (6 + 2 - 1) % 7 = 0, a Sunday.
  for (VEANW_DAY& day : days) day.iWeekday = (first + day.iDay - 1) % 7;
  if (mode != VEANW_TRAINING) return days;
  dbSelect(DB_CLUB);
  // If the query fails or the group has no row, every day of the month stays in the list.
  if (!dbExecute("SELECT so, mo, di, mi, do, fr, sa FROM gruppentage WHERE gruppe = " + num(group))) return days;
  if (dbNextRow()) {
    bool trains[7];
    // The selected columns run from so to sa, so column w is weekday w as computed above;
    // reordering the SELECT would filter the wrong days.
    for (int w = 0; w < 7; ++w) trains[w] = dbGetLong(w) != 0;
    std::erase_if(days, [&trains](const VEANW_DAY& day) { return !trains[day.iWeekday]; });
  }
  dbFinishQuery();
  return days;
}

// Prints two heading rows and returns the number of day columns. The month cell's width of 85 is
// the sum of the four cells below it, 28 + 28 + 19 + 10, which keeps the day columns of both rows
// aligned.
std::int64_t veanwDayColumns(int mode, int year, int month, std::int64_t group, VECVI_DOCUMENT* doc,
                             double columnWidth, int freeColumns) {
  static const char* const kShort[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  const std::vector<VEANW_DAY> days = veanwDays(mode, year, month, group, freeColumns);
  const std::int64_t centre = VECVI_ALIGN_CENTER;
  vecviSetFillColor(doc, kHeadFill);
  cell(doc, 85, mode == VEANW_FREI ? " " : veanwMonthName(month) + " " + num(year), centre, 1);
  for (const VEANW_DAY& d : days) cell(doc, columnWidth, d.iWeekday < 0 ? "" : num(d.iDay), centre, 1);
  vecviLn(doc, 5);
  vecviSetFillColor(doc, kRowFill);
  cell(doc, 28, "Name", VECVI_ALIGN_LEFT, 1);
  cell(doc, 28, "Vorname", VECVI_ALIGN_LEFT, 1);
  cell(doc, 19, "Geb.-Datum", centre, 1);
  cell(doc, 10, "Nr.", centre, 1);
  for (const VEANW_DAY& d : days) cell(doc, columnWidth, d.iWeekday < 0 ? "" : kShort[d.iWeekday], centre, 1);
  vecviLn(doc, 6);
  return static_cast<std::int64_t>(days.size());
}

// Joins the group's current coaches with "; ". Both ends of an assignment count as running, and
// today must be in the same numeric form as von and bis. Returns 0 when the query fails and 1
// otherwise, with out empty if nobody is assigned.
int veanwCoaches(std::int64_t group, std::int64_t today, std::string& out) {
  out.clear();
  dbSelect(DB_CLUB);
  // An assignment without end is stored with 0 and counts as running.
  if (!dbExecute("SELECT adresse.name, adresse.vorname"
                 " FROM adresse, trainerfuergruppe, trainer"
                 " WHERE trainerfuergruppe.gruppe = " +
                 num(group) +
                 " AND trainerfuergruppe.trainer = trainer.id"
                 " AND trainer.adresse = adresse.id"
                 " AND trainerfuergruppe.von <= " +
                 num(today) + " AND (trainerfuergruppe.bis = 0 OR trainerfuergruppe.bis >= " + num(today) +
                 ") ORDER BY adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) out += (out.empty() ? "" : "; ") + miscFormatName(dbGetString(0), dbGetString(1));
  dbFinishQuery();
  return 1;
}

// Returns nullptr when no athletes are given or when the coaches or athletes cannot be read. A
// negative group leaves out the group and coach lines.
VECVI_DOCUMENT* veanwSheetDocument(const VEANW_SHEET& s, std::int64_t today) {
  std::string coaches;
  if (s.iGroup >= 0 && !veanwCoaches(s.iGroup, today, coaches)) return nullptr;
  if (s.Athletes.empty()) return nullptr;
  std::string ids;
  // Builds the list for the IN clause, for example "4,9" for athletes 4 and 9; the check above
  // keeps it from being empty.
  for (std::int64_t a : s.Athletes) ids += (ids.empty() ? "" : ",") + num(a);
  // The rows are read before the document exists, so a failure leaves nothing behind.
  struct Row {
    std::string name, vorname;
    std::int64_t geburtstag, nummer;
  };
  std::vector<Row> rows;
  dbSelect(DB_CLUB);
  // The ids are those of sportler, not adresse, so the inner query translates them. The LEFT JOIN
  // keeps athletes who have no mitglied row.
  if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.geburtstag, mitglied.nummer"
                 " FROM adresse"
                 "   LEFT JOIN mitglied ON mitglied.adresse = adresse.id"
                 " WHERE adresse.id IN ("
                 "   SELECT adresse.id"
                 "   FROM adresse, sportler"
                 "   WHERE sportler.id IN (" +
                 ids +
                 ")"
                 "   AND sportler.adresse = adresse.id"
                 " )"
                 " ORDER BY adresse.name, adresse.vorname"))
    return nullptr;
  while (dbNextRow()) rows.push_back({dbGetString(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();

  VECVI_DOCUMENT* doc = vecviCreate("210,297", s.iOrientation);
  EXP_HEADER header;
  if (s.iGroup >= 0) {
    expHeaderAddLine(header, kExpLineLabel, "Gruppe", s.zGroupName);
    if (!coaches.empty()) expHeaderAddLine(header, kExpLineLabel, "Trainer", coaches);
  }
  header.zTitle = s.zTitle;
  expPageHeader(doc, header);
  // Added while the page header is the target: the two header rows repeat on every page.
  const std::vector<VEANW_DAY> days = veanwDays(s.iMode, s.iYear, s.iMonth, s.iGroup, s.iFreeColumns);
  veanwDayColumns(s.iMode, s.iYear, s.iMonth, s.iGroup, doc, s.dColumnWidth, s.iFreeColumns);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  for (const Row& r : rows) {
    // The widths 28, 28, 19 and 10 must match those in veanwDayColumns, or the body shifts against
    // its heading.
    cell(doc, 28, r.name, VECVI_ALIGN_LEFT, 0);
    cell(doc, 28, r.vorname, VECVI_ALIGN_LEFT, 0);
    cell(doc, 19, convDate(num(r.geburtstag), CONV_DB, CONV_GERMAN), VECVI_ALIGN_CENTER, 0);
    cell(doc, 10, num(r.nummer), VECVI_ALIGN_CENTER, 0);
    for (const VEANW_DAY& d : days) {
      // Only the full month view shades Sundays (0) and Saturdays (6); the other modes leave every
      // day cell unfilled.
      const bool weekend = s.iMode == VEANW_MONAT && (d.iWeekday == 0 || d.iWeekday == 6);
      cell(doc, s.dColumnWidth, "", VECVI_ALIGN_LEFT, weekend ? 1 : 0);
    }
    vecviLn(doc, 5);
  }
  return doc;
}

// Appends the active athletes to out without clearing it first, unlike veanwCoaches. A negative
// group selects those of all groups; on a failed query out is left as it was.
bool veanwQueryAthletes(std::int64_t group, std::vector<VEANW_ATHLETE>& out) {
  const std::string filter = group >= 0 ? " AND sportler.gruppe = " + std::to_string(group) : "";
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT sportler.id, adresse.vorname, adresse.name, adresse.geschlecht"
                 " FROM sportler, adresse"
                 " WHERE sportler.adresse = adresse.id"
                 " AND sportler.aktiv = 1" +
                 filter + " ORDER BY adresse.name, adresse.vorname"))
    return false;
  while (dbNextRow()) out.push_back({dbGetLong(0), miscFormatName(dbGetString(2), dbGetString(1)), dbGetLong(3)});
  dbFinishQuery();
  return true;
}
