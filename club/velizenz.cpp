// Licences of persons: the data side of the licences page (queries, writes, expiry rules, export body).
#include "club/velizenz.h"

#include <algorithm>

#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "print/VecVi.h"
#include "rt/date.h"
#include "swim/conv.h"

// Keeps the licence records of the club database: date rules first, then queries, writes and the
// drawing of the export table. Expiry dates are integers written YYYYMMDD, with 0 or 19700101 for
// none, so plain comparisons order them in C++ and in SQL alike. The list queries empty their
// output vector, select DB_CLUB, run one statement and close it before returning. Apart from
// _velizenzAddLizenz, the writing functions open a DbWriteUnit and commit it as their last step,
// so an early return leaves the unit uncommitted.
const std::array<VELIZENZ_PERIOD, 6> kVelizenzPeriods = {{
    {"eine Woche", 7},
    {"zwei Wochen", 14},
    {"ein Monat", 30},
    {"zwei Monate", 60},
    {"sechs Monate", 182},
    {"ein Jahr", 365},
}};

namespace {

using misc::num;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rules

bool velizenzNoExpiry(std::int64_t ablauf) {
  // Two values mean "no date": 0 and 19700101. velizenzExpiryText and velizenzExtendDate both rely
  // on this test, so a further marker value belongs here.
  return ablauf == 0 || ablauf == 19700101;
}

std::string velizenzDaysText(std::int64_t days) {
  // Singular for 1 and -1 only; 0 gives "0 Tage".
  return std::to_string(days) + (days == 1 || days == -1 ? " Tag" : " Tage");
}

std::string velizenzExpiryText(std::int64_t ablauf) {
  if (velizenzNoExpiry(ablauf)) return "nicht vorhanden";
  return convDate(num(ablauf), CONV_DB, CONV_DSV);
}

int velizenzExpiryColour(std::int64_t ablauf, std::int64_t today) {
  // The expiry day itself is not red yet, which agrees with the `>= today` of the VELIZENZ_GUELTIG
  // filter. The marker 19700101 needs no test of its own, since it lies before any present date.
  if (ablauf == 0 || ablauf < today) return VELIZENZ_RED;
  if (today >= ablauf - 99) return VELIZENZ_ORANGE;
  return VELIZENZ_GREEN;
}

std::int64_t velizenzRemainingDays(std::int64_t ablauf, std::int64_t today) {
  // Whole calendar days between the two dates: a change of daylight-saving time in between
  // cannot shift the count as a difference of seconds would.
  std::int64_t days = rt::dateDaysBetween(static_cast<int>(today), static_cast<int>(ablauf));
  // Never below 1: a licence that ends today (difference 0) or has already run out also yields 1,
  // so the result cannot tell whether a licence is still valid.
  return days < 1 ? 1 : days;
}

std::int64_t velizenzExtendDate(std::int64_t ablauf) {
  // A missing or impossible date comes back unchanged. velizenzExtendIds takes an unchanged value
  // as the sign that nothing was extended.
  if (velizenzNoExpiry(ablauf) || !rt::dateValid(static_cast<int>(ablauf))) return ablauf;
  std::int64_t year = ablauf / 10000 + 1, month = ablauf / 100 % 100, day = ablauf % 100;
  // Adding a year can leave 29 February without a counterpart: 20240229 becomes year 2025, month
  // 2, and day 29 is cut to 28, giving 20250228.
  day = std::min<std::int64_t>(day, rt::dateDaysInMonth(static_cast<int>(year), static_cast<int>(month)));
  return year * 10000 + month * 100 + day;
}

// Counterpart of velizenzStufeToShow: only the grades of VELIZENZ_TYP_KAMPFRICHTER are converted
// between the German and the database form, other types keep their text as typed. Both functions
// have to treat the same types, or a stored grade would not read back as entered.
std::string velizenzStufeToStore(std::int64_t typ, const std::string& text) {
  if (typ == VELIZENZ_TYP_KAMPFRICHTER) return convOfficialGroup(text, CONV_GERMAN, CONV_DB);
  return text;
}

std::string velizenzStufeToShow(std::int64_t typ, const std::string& stufe) {
  if (typ == VELIZENZ_TYP_KAMPFRICHTER) return convOfficialGroup(stufe, CONV_DB, CONV_GERMAN);
  return stufe;
}

// ---------------------------------------------------------------------------------------------
// Queries

int velizenzQueryTypes(std::vector<VELIZENZ_TYP>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name, kurz, aussteller FROM lizenztyp ORDER BY kurz")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetString(3)});
  dbFinishQuery();
  return 1;
}

int velizenzQueryType(std::int64_t id, VELIZENZ_TYP& out) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT name, kurz, aussteller FROM lizenztyp WHERE id = " + num(id))) return 0;
  // A result of 0 stands for a failed query as well as for an unknown id; `out` is left as it was
  // in both cases.
  int found = dbNextRow();
  if (found) out = {id, dbGetString(0), dbGetString(1), dbGetString(2)};
  dbFinishQuery();
  return found;
}

int velizenzQueryGroups(std::vector<VELIZENZ_ENTRY>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, name FROM gruppe ORDER BY name")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), "", 2});
  dbFinishQuery();
  return 1;
}

int velizenzQueryPersons(std::vector<VELIZENZ_ENTRY>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  // Persons whose birthday is stored as 0 are left out of the selection.
  if (!dbExecute("SELECT id, name, vorname, geschlecht FROM adresse"
                 " WHERE geburtstag <> 0"
                 " ORDER BY name, vorname"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

int velizenzQueryLizenzen(std::int64_t typ, std::int64_t group, VELIZENZ_FILTER filter, std::int64_t today,
                          std::vector<VELIZENZ_ROW>& out) {
  out.clear();
  std::string sql =
      "SELECT lizenz.id, adresse.name, adresse.vorname, adresse.geburtstag, lizenz.stufe, lizenz.code,"
      " lizenz.ablauf, adresse.geschlecht";
  // A negative group means no restriction. Otherwise the join with sportler keeps only persons who
  // have a row there in that group, so group 0 is a real group number here and not "all".
  if (group < 0) {
    sql += " FROM lizenz, adresse WHERE lizenz.adresse = adresse.id";
  } else {
    sql +=
        " FROM lizenz, adresse, sportler"
        " WHERE lizenz.adresse = adresse.id"
        " AND sportler.adresse = adresse.id"
        " AND sportler.gruppe = " +
        num(group);
  }
  sql += " AND lizenz.lizenztyp = " + num(typ);
  // Any other filter value adds no date condition. An expiry of 0 is smaller than today and
  // therefore appears among the expired licences.
  if (filter == VELIZENZ_GUELTIG) sql += " AND lizenz.ablauf >= " + num(today);
  if (filter == VELIZENZ_ABGELAUFEN) sql += " AND lizenz.ablauf < " + num(today);
  sql += " ORDER BY adresse.name DESC, adresse.vorname DESC";
  dbSelect(DB_CLUB);
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) {
    out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetString(4), dbGetString(5),
                   dbGetLong(6), dbGetLong(7)});
  }
  dbFinishQuery();
  std::reverse(out.begin(), out.end());  // the list shows them ascending
  return 1;
}

int velizenzQueryLizenz(std::int64_t id, VELIZENZ_FORM& out) {
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.id, lizenz.code, lizenz.stufe, lizenz.ablauf"
                 " FROM adresse, lizenz"
                 " WHERE lizenz.adresse = adresse.id"
                 " AND lizenz.id = " +
                 num(id)))
    return 0;
  int found = dbNextRow();
  if (found) out = {dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3)};
  dbFinishQuery();
  return found;
}

int velizenzQueryAblaufend(std::int64_t days, std::int64_t today, std::vector<VELIZENZ_ABLAUF_ROW>& out) {
  out.clear();
  // The end day is excluded by the `<` below, while today is included: today 20250101 with 30 days
  // gives the end 20250131, so the last date listed is 20250130. With 0 days the range is empty.
  std::int64_t end = rt::dateAddDays(static_cast<int>(today), static_cast<int>(days));
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.name, adresse.vorname, lizenztyp.name, lizenz.ablauf"
                 " FROM adresse, lizenz, lizenztyp"
                 " WHERE adresse.id = lizenz.adresse"
                 " AND lizenz.lizenztyp = lizenztyp.id"
                 " AND lizenz.ablauf >= " +
                 num(today) + " AND lizenz.ablauf <" + num(end) + " ORDER BY lizenz.ablauf"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(3), dbGetString(2), dbGetString(0), dbGetString(1)});
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::int64_t _velizenzAddLizenz(std::int64_t person, std::int64_t typ, const std::string& stufe,
                                const std::string& code, std::int64_t ablauf) {
  // Allows one licence per person and type, checked before a new id is drawn. No write unit is
  // opened here; velizenzAddLinked opens one around the call so that the check, the insert and the
  // link belong together.
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id FROM lizenz WHERE adresse = " + num(person) + " AND lizenztyp = " + num(typ)))
    return VELIZENZ_ADD_REFUSED;
  bool taken = dbNextRow() != 0;
  // The query is closed before the message box is shown or the insert runs.
  dbFinishQuery();
  if (taken) {
    sysMessageShow("Für die ausgewählte Person gibt es bereits eine Lizenz dieses Lizenztyps.", "", 2, 0, 1,
                   "OK");
    return VELIZENZ_ADD_REFUSED;
  }
  std::int64_t id = dbNewId("lizenz");
  if (id < 0) return VELIZENZ_ADD_FAILED;
  if (vecoreWriteLizenz(DB_WRITE_INSERT, id, typ, person, stufe, code, ablauf) != 1) return VELIZENZ_ADD_FAILED;
  return id;
}

// Names the table and column that point to a person's licence of this type, as "table.column". An
// empty string means the type has no such pointer, and velizenzAddLinked then skips the update.
std::string velizenzLinkColumn(std::int64_t typ) {
  switch (typ) {
    case VELIZENZ_TYP_JAHRESLIZENZ: return "sportler.jahreslizenz";
    case VELIZENZ_TYP_ATTEST: return "sportler.attest";
    case VELIZENZ_TYP_KAMPFRICHTER: return "kampfrichter.lizenz";
    case VELIZENZ_TYP_TRAINER: return "trainer.lizenz";
    default: return "";
  }
}

std::int64_t velizenzAddLinked(std::int64_t person, std::int64_t typ, const std::string& stufe,
                               const std::string& code, std::int64_t ablauf) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return VELIZENZ_ADD_FAILED;
  std::int64_t id = _velizenzAddLizenz(person, typ, stufe, code, ablauf);
  if (id == VELIZENZ_ADD_REFUSED) return id;
  const std::string link = velizenzLinkColumn(typ);
  if (!link.empty()) {
    // Splits the name at the dot: "sportler.attest" yields UPDATE sportler SET attest = the new
    // id, for the rows whose adresse is the person.
    std::size_t dot = link.find('.');
    const std::string sql = "UPDATE " + link.substr(0, dot) + " SET " + link.substr(dot + 1) + " = " + num(id) +
                            " WHERE adresse = " + num(person);
    dbSelect(DB_CLUB);
    if (!dbExecute(sql, "", 1)) return VELIZENZ_ADD_FAILED;  // rolled back: no licence without its link
  }
  if (!unit.commit()) return VELIZENZ_ADD_FAILED;
  return id;
}

std::string velizenzCodeHeldText(std::int64_t typ, const std::string& code, std::int64_t person) {
  const std::size_t first = code.find_first_not_of(" \t"), last = code.find_last_not_of(" \t");
  // A number of nothing but spaces and tabs counts as not entered, so it is never reported as
  // held.
  if (first == std::string::npos) return {};
  const std::string trimmedCode = code.substr(first, last - first + 1);
  dbSelect(DB_CLUB);
  // The stored code is trimmed of the same two characters as the input, so " A12" and "A12" match.
  // The person's own licence is excluded, otherwise saving it unchanged would report a conflict.
  if (!dbExecute("SELECT adresse.name, adresse.vorname FROM lizenz, adresse WHERE lizenz.adresse = adresse.id"
                 " AND lizenz.lizenztyp = ? AND TRIM(lizenz.code, ' ' || char(9)) = ? AND lizenz.adresse <> ?"
                 " ORDER BY adresse.name, adresse.vorname",
                 "", 0, -1, {typ, trimmedCode, person}))
    return {};
  std::string holder;
  if (dbNextRow() == 1) holder = dbGetString(0) + ", " + dbGetString(1);
  dbFinishQuery();
  // Any row found puts at least ", " into `holder`, so empty means no row, even if the names are
  // blank. With several holders only the first by name is mentioned.
  if (holder.empty()) return {};
  return "Die Lizenznummer „" + trimmedCode + "“ ist bereits " + holder + " zugeordnet.";
}

int velizenzUpdateLizenz(std::int64_t id, const std::string& stufe, const std::string& code,
                         std::int64_t ablauf) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  // Person and type are passed as DB_IGNORE_INT because the caller supplies only grade, code and
  // expiry.
  if (vecoreWriteLizenz(DB_WRITE_UPDATE, id, DB_IGNORE_INT, DB_IGNORE_INT, stufe, code, ablauf) != 1) return 0;
  return unit.commit() ? 1 : 0;
}

int velizenzDeleteIds(const std::vector<std::int64_t>& ids) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  const std::string ignore(DB_IGNORE_TEXT);
  for (std::int64_t id : ids) {
    // One failed deletion ends the run before the commit, so the list is handled as a whole.
    if (vecoreWriteLizenz(DB_WRITE_DELETE, id, DB_IGNORE_INT, DB_IGNORE_INT, ignore, ignore, DB_IGNORE_INT) != 1)
      return 0;
  }
  return unit.commit() ? 1 : 0;
}

int velizenzExtendIds(const std::vector<std::int64_t>& ids, std::vector<std::int64_t>* kept) {
  if (kept) kept->clear();
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  for (std::int64_t id : ids) {
    if (!dbExecute("SELECT ablauf FROM lizenz WHERE id = " + num(id))) return 0;
    bool found = dbNextRow() != 0;
    std::int64_t ablauf = found ? dbGetLong(0) : 0;
    dbFinishQuery();
    // An id without a licence is passed over and does not appear in `kept`, which holds only
    // licences that exist but could not be extended.
    if (!found) continue;
    std::int64_t later = velizenzExtendDate(ablauf);
    if (later == ablauf) {
      if (kept) kept->push_back(id);
      continue;
    }
    // Each date is read afresh inside the loop, so an id listed twice is extended by two years.
    if (!dbExecute("UPDATE lizenz SET ablauf = " + num(later) + " WHERE id = " + num(id), "", 1)) return 0;
  }
  return unit.commit() ? 1 : 0;
}

int velizenzSaveTyp(std::int64_t id, const std::string& name, const std::string& kurz,
                    const std::string& aussteller) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  // Any negative id means a new type and is handed on as -1; other ids update the existing row.
  if (vecoreWriteLizenztyp(id < 0 ? DB_WRITE_INSERT : DB_WRITE_UPDATE, id < 0 ? -1 : id, name, kurz,
                           aussteller) != 1)
    return 0;
  return unit.commit() ? 1 : 0;
}

int velizenzDeleteTyp(std::int64_t id) {
  // Ids up to VELIZENZ_TYP_LAST_STANDARD cannot be deleted; the call returns 0 before a write unit
  // is opened.
  if (id <= VELIZENZ_TYP_LAST_STANDARD) return 0;
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  const std::string ignore(DB_IGNORE_TEXT);
  if (vecoreWriteLizenztyp(DB_WRITE_DELETE, id, ignore, ignore, ignore) != 1) return 0;
  return unit.commit() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Export body

namespace {

// Column widths shared by headings and rows; both index this array, so a change keeps the two
// aligned.
constexpr double kWidths[5] = {55, 23, 37, 35, 35};
constexpr std::int64_t kBold = 256;
// Bottom line, left aligned, vertically centred, no fill.
constexpr std::int64_t kBorder = 4, kLeft = 8, kMiddle = 16;

// 0xRRGGBB to the document's RGBA with red in the lowest byte, fully opaque.
std::int64_t opaque(int rgb) {
  // Red and blue swap places: 0xFF8000 splits into r 255, g 128, b 0 and becomes 0xFF0080FF.
  std::int64_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
  return 0xFF000000LL | (b << 16) | (g << 8) | r;
}

}  // namespace

void velizenzExportHeadings(VECVI_DOCUMENT* doc) {
  static const char* const kTitles[5] = {"Name", "Geb.-datum", "Lizenzstufe", "Lizenzcode", "Ablaufdatum"};
  vecviSetFont(doc, "Arial", kBold, 3);
  for (int i = 0; i < 5; ++i) vecviTextCell(doc, kWidths[i], 5, kTitles[i], 2, kBorder, kLeft, kMiddle, 0);
  vecviSetFont(doc, "Arial", 0, 3);
  vecviLn(doc, 6);
}

// Each row needs five texts in the order of the headings. The first three are drawn in Arial, the
// code in Courier New, and the expiry date in bold with the row's colour.
void velizenzExportRows(VECVI_DOCUMENT* doc, const std::vector<VELIZENZ_EXPORT_ROW>& rows) {
  for (const VELIZENZ_EXPORT_ROW& row : rows) {
    vecviSetFont(doc, "Arial", 0, 3);
    for (int i = 0; i < 3; ++i) vecviTextCell(doc, kWidths[i], 5, row.zTexts[i], 2, kBorder, kLeft, kMiddle, 0);
    vecviSetFont(doc, "Courier New", 0, 3);
    vecviTextCell(doc, kWidths[3], 5, row.zTexts[3], 2, kBorder, kLeft, kMiddle, 0);
    vecviSetTextColor(doc, opaque(row.iColour));
    vecviSetFont(doc, "Arial", kBold, 3);
    vecviTextCell(doc, kWidths[4], 5, row.zTexts[4], 32, kBorder, kLeft, kMiddle, 0);
    vecviSetFont(doc, "Arial", 0, 3);
    // Back to opaque black, since the colour would otherwise carry over to the next row's name and
    // to whatever is drawn after the table.
    vecviSetTextColor(doc, 0xFF000000LL);
  }
}

void velizenzRegisterData() {
  // The registered function is the bare insert: it sets no link column and opens no write unit,
  // both of which velizenzAddLinked adds. Its signature has to stay in step with those who call it
  // by this name.
  sysRegisterProc("_velizenzAddLizenz()", &_velizenzAddLizenz);
}
