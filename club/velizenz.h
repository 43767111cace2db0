// Licences of persons: licence types, licences with their links into the role records, expiry rules,
// the list of expiring licences and the body of the licence list export. No user interface here; the
// page "Lizenzen und Atteste verwalten" lives in velizenz_page.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct VECVI_DOCUMENT;

// Standard licence types: fixed ids, never deleted; user-defined types have higher ids.
constexpr std::int64_t VELIZENZ_TYP_JAHRESLIZENZ = 0;
constexpr std::int64_t VELIZENZ_TYP_ATTEST = 1;
constexpr std::int64_t VELIZENZ_TYP_KAMPFRICHTER = 2;
constexpr std::int64_t VELIZENZ_TYP_TRAINER = 3;
constexpr std::int64_t VELIZENZ_TYP_LAST_STANDARD = 3;

// Results of _velizenzAddLizenz besides a new id (0 or more).
constexpr std::int64_t VELIZENZ_ADD_REFUSED = -2;  // second licence of the type, or the check failed
constexpr std::int64_t VELIZENZ_ADD_FAILED = -1;   // writing the licence failed

// Validity filter of the licence list.
enum VELIZENZ_FILTER : int { VELIZENZ_ALLE = 0, VELIZENZ_GUELTIG = 1, VELIZENZ_ABGELAUFEN = 2 };

struct VELIZENZ_TYP {
  std::int64_t iId = -1;
  std::string zName, zKurz, zAussteller;
};

// An entry of a chooser: id and text, with the gender for persons.
struct VELIZENZ_ENTRY {
  std::int64_t iId = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iGeschlecht = 2;
};

// A row of the licence list of one type.
struct VELIZENZ_ROW {
  std::int64_t iId = -1;
  std::string zName, zVorname;
  std::int64_t iGeburtstag = 0;
  std::string zStufe, zCode;
  std::int64_t iAblauf = 0;
  std::int64_t iGeschlecht = 2;
};

// The licence the form edits.
struct VELIZENZ_FORM {
  std::int64_t iAdresse = -1;
  std::string zCode, zStufe;
  std::int64_t iAblauf = 0;
};

// A row of the expiring licences.
struct VELIZENZ_ABLAUF_ROW {
  std::int64_t iAblauf = 0;
  std::string zTyp, zName, zVorname;
};

// Expiry periods of the second tab.
struct VELIZENZ_PERIOD {
  const char* zText;
  int iDays;
};
extern const std::array<VELIZENZ_PERIOD, 6> kVelizenzPeriods;
constexpr int VELIZENZ_PERIOD_DEFAULT = 3;  // "zwei Monate"

// Colours of the expiry cell, 0xRRGGBB.
constexpr int VELIZENZ_RED = 0xC92424;     // 201, 36, 36
constexpr int VELIZENZ_ORANGE = 0xFF8B00;  // 255, 139, 0
constexpr int VELIZENZ_GREEN = 0x559042;   // 85, 144, 66

// ---- Rules --------------------------------------------------------------------------------

// 0 and 19700101 both mean "no expiry date".
bool velizenzNoExpiry(std::int64_t ablauf);
// Text of the expiry cell: "nicht vorhanden" or dd.mm.yyyy.
std::string velizenzExpiryText(std::int64_t ablauf);
// Colour of the expiry cell on the day `today` (yyyymmdd).
int velizenzExpiryColour(std::int64_t ablauf, std::int64_t today);
// Days left, counted in calendar days: 1 for today and tomorrow, n for n days ahead.
std::int64_t velizenzRemainingDays(std::int64_t ablauf, std::int64_t today);
// The remaining days as the list shows them: "1 Tag", "5 Tage".
std::string velizenzDaysText(std::int64_t days);
// The expiry one year later. No expiry stays no expiry; 29 February becomes 28 February.
std::int64_t velizenzExtendDate(std::int64_t ablauf);
// The level as stored: for officials the group number as text ("0" for any other text).
std::string velizenzStufeToStore(std::int64_t typ, const std::string& text);
// The level as listed: for officials the group's German name ("unbekannt" for 0).
std::string velizenzStufeToShow(std::int64_t typ, const std::string& stufe);

// ---- Queries on the club database (1, or 0 after a reported failure) ------------------------

int velizenzQueryTypes(std::vector<VELIZENZ_TYP>& out);  // ordered by kurz
int velizenzQueryType(std::int64_t id, VELIZENZ_TYP& out);  // 0 also when there is no such type
int velizenzQueryGroups(std::vector<VELIZENZ_ENTRY>& out);  // ordered by name
int velizenzQueryPersons(std::vector<VELIZENZ_ENTRY>& out);  // with a birth date, by name and first name
// Licences of the type, of the group's athletes only when group >= 0, filtered by validity on the
// day `today`; ascending by surname and first name.
int velizenzQueryLizenzen(std::int64_t typ, std::int64_t group, VELIZENZ_FILTER filter, std::int64_t today,
                          std::vector<VELIZENZ_ROW>& out);
int velizenzQueryLizenz(std::int64_t id, VELIZENZ_FORM& out);  // 0 also when there is no such licence
// Licences of every type expiring from today up to, not including, the day `days` later.
int velizenzQueryAblaufend(std::int64_t days, std::int64_t today, std::vector<VELIZENZ_ABLAUF_ROW>& out);

// ---- Writing (each call is one transaction) -------------------------------------------------

// Adds a licence; refuses a second one of the same type for a person (with an error box). The new
// id, VELIZENZ_ADD_REFUSED or VELIZENZ_ADD_FAILED. Link columns are left to the caller.
std::int64_t _velizenzAddLizenz(std::int64_t person, std::int64_t typ, const std::string& stufe,
                                const std::string& code, std::int64_t ablauf);
// The link column of a standard type ("sportler.jahreslizenz", ...); empty for other types.
std::string velizenzLinkColumn(std::int64_t typ);
// Adds a licence and links it into the person's role record of a standard type; a failed write
// sets the link to -1. The result of _velizenzAddLizenz, or VELIZENZ_ADD_FAILED when linking failed
// (then nothing is kept).
std::int64_t velizenzAddLinked(std::int64_t person, std::int64_t typ, const std::string& stufe,
                               const std::string& code, std::int64_t ablauf);
// Level, code and expiry of a licence; person and type stay.
// The question's first line when another person holds a licence of the type with the same code
// (blanks around it do not count; an empty code is none): a licence number belongs to one person,
// so a second holder is asked about before it is stored. Empty when nobody else holds it.
std::string velizenzCodeHeldText(std::int64_t typ, const std::string& code, std::int64_t person);

int velizenzUpdateLizenz(std::int64_t id, const std::string& stufe, const std::string& code,
                         std::int64_t ablauf);
// Deletes the licences; their link columns become -1. All or none.
int velizenzDeleteIds(const std::vector<std::int64_t>& ids);
// Extends the licences by one year (velizenzExtendDate). All or none; kept gets the licences that
// have no expiry date to extend (they stay as they are).
int velizenzExtendIds(const std::vector<std::int64_t>& ids, std::vector<std::int64_t>* kept = nullptr);
// Inserts (id -1) or updates a licence type.
int velizenzSaveTyp(std::int64_t id, const std::string& name, const std::string& kurz,
                    const std::string& aussteller);
// Deletes a user-defined type with its licences; standard types and -1 are refused (0).
int velizenzDeleteTyp(std::int64_t id);

// ---- Export body ---------------------------------------------------------------------------

// A row of the export: the five texts of the list row and its expiry colour (0xRRGGBB).
struct VELIZENZ_EXPORT_ROW {
  std::array<std::string, 5> zTexts;
  int iColour = 0;
};
// The column headings, in the document's page header, followed by the line feed.
void velizenzExportHeadings(VECVI_DOCUMENT* doc);
// One line per row: code in "Courier New", expiry in bold in its colour.
void velizenzExportRows(VECVI_DOCUMENT* doc, const std::vector<VELIZENZ_EXPORT_ROW>& rows);

// Registers the entry point called by name.
void velizenzRegisterData();
