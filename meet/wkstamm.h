// Participants of a hosted meet in the competition database: clubs with their contact persons,
// athletes and officials (lists, forms, checked saves and deletes), and their overview documents.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct CSVEXP_DEFINITION;
struct VECVI_DOCUMENT;

// ---------------------------------------------------------------------------------------------
// Clubs

struct WKSTAMM_CLUB_ROW {
  std::int64_t iId = -1;
  std::string zName;
  std::string zLand;
  std::int64_t iLsv = 0;
  std::int64_t iDsv = 0;
};

// The club form; the contact fields in the order name, first name, address, postcode, town,
// telephone, fax, e-mail.
struct WKSTAMM_CLUB_FORM {
  std::string zName;
  std::string zLand;  // nation code
  std::int64_t iLsv = 0;
  std::string zDsv;  // DSV code as typed, empty for 0
  std::array<std::string, 8> zContact;
};

// The clubs of the meet by name. 1, or 0 after a reported failure.
int wkstammQueryClubList(std::int64_t meet, std::vector<WKSTAMM_CLUB_ROW>& rows);
// The list texts: name, nation, federation name, DSV code.
std::vector<std::string> wkstammClubTexts(const WKSTAMM_CLUB_ROW& row);
// The form of a club of the meet; a club whose contact person is missing comes with empty contact
// fields. 1 when found, 0 when not or after a reported failure.
int wkstammQueryClub(std::int64_t meet, std::int64_t club, WKSTAMM_CLUB_FORM& form);
// Saves the form as a new club of the meet (club -1) with a new contact person, or over the club
// and its contact person (created when missing). One transaction: 1, or 0 with nothing written.
// An empty name is refused.
int wkstammSaveClub(std::int64_t meet, std::int64_t club, const WKSTAMM_CLUB_FORM& form);
// Deletes the club with its athletes, officials, relay teams and coaches; the contact person stays.
int wkstammDeleteClub(std::int64_t club);

// ---------------------------------------------------------------------------------------------
// Athletes

// Sort orders of the athlete list: gender and name, birth date, club with gender and name.
constexpr int kWkstammSortGender = 0;
constexpr int kWkstammSortBirth = 1;
constexpr int kWkstammSortClub = 2;

struct WKSTAMM_ATHLETE {
  std::int64_t iId = -1;
  std::int64_t iVerein = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iGens = 1;   // 0 female, 1 male
  std::int64_t iDatum = 0;  // yyyymmdd, yyyy0000 for a year alone, 0 unknown
  std::int64_t iDsvId = 0;
  std::array<std::string, 3> zNation;
  std::string zVereinName;  // list rows only
};

// The athletes of the meet, of one club (-1 all), in the sort order. 1, or 0 after a failure.
int wkstammQueryAthleteList(std::int64_t meet, std::int64_t club, int sort, std::vector<WKSTAMM_ATHLETE>& rows);
// The list texts: formatted name, birth year, DSV-ID, club.
std::vector<std::string> wkstammAthleteTexts(const WKSTAMM_ATHLETE& row);
// 1 when found, 0 when not or after a failure.
int wkstammQueryAthlete(std::int64_t id, WKSTAMM_ATHLETE& athlete);
// The stored birth date from the form: the checked date (yyyymmdd), else a year of exactly four
// digits times 10000; -1 when the form holds neither.
std::int64_t wkstammBirthDate(std::int64_t checkedDate, const std::string& yearText);
// The refusal of a birth date (or year) of an athlete of the meet: after today or after the meet's
// last session day; the empty text when it is taken.
std::string wkstammBirthDateRefused(std::int64_t meet, std::int64_t date);
// 1 when a new athlete would double one: same name, first name and birth date in the club, or
// the same DSV-ID above 0 anywhere; 0 when not; -1 after a failed query.
int wkstammAthleteExists(const WKSTAMM_ATHLETE& athlete);
// Inserts (id -1) or updates the athlete. 1, or 0 after a refused or failed write.
int wkstammSaveAthlete(const WKSTAMM_ATHLETE& athlete);
int wkstammDeleteAthlete(std::int64_t id);

// ---------------------------------------------------------------------------------------------
// Officials

struct WKSTAMM_OFFICIAL {
  std::int64_t iId = -1;
  std::int64_t iVerein = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iGruppe = 1;
  std::string zVereinName;  // list rows only
};

int wkstammQueryOfficialList(std::int64_t meet, std::int64_t club, std::vector<WKSTAMM_OFFICIAL>& rows);
// The list texts: formatted name, group name, club.
std::vector<std::string> wkstammOfficialTexts(const WKSTAMM_OFFICIAL& row);
int wkstammQueryOfficial(std::int64_t id, WKSTAMM_OFFICIAL& official);
// 1 when the club already has an official of that name and first name, 0 when not, -1 on failure.
int wkstammOfficialExists(const WKSTAMM_OFFICIAL& official);
// Inserts (id -1, empty licence) or updates the official; an update keeps the licence.
int wkstammSaveOfficial(const WKSTAMM_OFFICIAL& official);
int wkstammDeleteOfficial(std::int64_t id);

// ---------------------------------------------------------------------------------------------
// Overview documents

enum class WkstammOverview { Clubs, Athletes, Officials };

// The fields of one record of an overview (12 for a club, 7 for an athlete, 5 for an official).
using WKSTAMM_RECORD = std::vector<std::string>;

// The records of the given ids, in their order; ids without a record are left out. 1, or 0 after
// a reported failure (records then incomplete, nothing to output).
int wkstammGatherRecords(WkstammOverview kind, const std::vector<std::int64_t>& ids,
                         std::vector<WKSTAMM_RECORD>& records);
// The club overview's contact line.
std::string wkstammContactLine(const WKSTAMM_RECORD& club);
// The printed overview of the meet: A4 portrait, the meet in the page header, the column headings
// on every page. The caller owns the document; nullptr when it could not be created.
VECVI_DOCUMENT* wkstammOverviewDocument(WkstammOverview kind, std::int64_t meet,
                                        const std::vector<WKSTAMM_RECORD>& records);
// The overview as a CSV job for the CSV export page.
void wkstammOverviewCsv(WkstammOverview kind, const std::vector<WKSTAMM_RECORD>& records, const std::string& path,
                        CSVEXP_DEFINITION& definition);
// The overview's title: "Vereinsübersicht", "Sportlerübersicht" or "Kampfrichterübersicht".
std::string wkstammOverviewTitle(WkstammOverview kind);
