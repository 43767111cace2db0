// Host entry import: the in-memory club model of entry files, its filling from DSV and LENEX files,
// the reading of one file or a folder, the check run against a meet, and the age-group fit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct DSV_DATA;
struct LENEX_DOCUMENT;

// Entry codes (iStatus of entries and session offers).
constexpr std::int64_t WKMELDIMP_GUELTIG = 0;
constexpr std::int64_t WKMELDIMP_FEHLER = 1;
constexpr std::int64_t WKMELDIMP_WARNUNG = 2;
constexpr std::int64_t WKMELDIMP_ZURUECK = -1;

// Colours of the status texts and entry rows (0xRRGGBB).
constexpr int WKMELDIMP_RED = 0xC92424;     // 201, 36, 36: errors
constexpr int WKMELDIMP_ORANGE = 0xFF8B00;  // 255, 139, 0: warnings
constexpr int WKMELDIMP_GREY = 0x787878;    // 120, 120, 120: rejected

// Name of the import protocol the reading fills.
inline constexpr const char* kWkmeldimpProtocol = "wkMeldImport";

// A count map: a key read before it was written counts 0.
using WKMELDIMP_ANZAHL = std::map<std::string, std::int64_t>;

// One swimmer of a relay entry's line-up.
struct WKMELDIMP_STAFFELPOSITION {
  std::int64_t iPersId = 0;    // iPersId of an athlete of the same club
  std::int64_t iPosition = 0;  // leg, 1 = first swimmer
};

// The event an entry file names for an entry, as the file describes it; bBekannt false when the
// file says nothing of it. Codes as in the competition database; iArt -1 when not given.
struct WKMELDIMP_DATEIWK {
  bool bBekannt = false;
  std::int64_t iArt = -1, iAnz = 0, iDistanz = 0, iSchwimmart = 0;
  std::int64_t iGens = -1;  // -1 when not given
};

// One entry for one event; the same record serves individual and relay entries.
struct WKMELDIMP_START {
  std::int64_t iWkNr = 0;   // event number of the meet; 0 when the file names no known event
  std::int64_t iZeit = 0;   // entry time in hundredths; 0 = none
  std::int64_t iStatus = 0;  // WKMELDIMP_GUELTIG ... WKMELDIMP_ZURUECK
  std::string zStrecke;     // description of the matched event, written by the check
  std::string zBemerkung;   // the check's message, or "zurückgewiesen"
  std::vector<WKMELDIMP_STAFFELPOSITION> mPositionen;  // line-up; empty for an individual entry
  std::int64_t iMarke = 0;  // transient: finds an edited entry again after the check re-sorted it
  std::int64_t iAbgemeldet = 0;  // 1: the file marks it withdrawn (LENEX WDR, DNS); stored as a withdrawn start
  WKMELDIMP_DATEIWK DateiWk = {};  // the file's own description of the event; its round finds the event
};

struct WKMELDIMP_SPORTLER {
  std::int64_t iPersId = 0;  // number inside the file; line-ups refer to it
  std::int64_t iDbId = -1;   // sportler.id once imported, else -1
  std::string zName;
  std::string zVorname;
  std::int64_t iDsvId = 0;
  std::int64_t iGens = 0;   // convGender database code
  std::int64_t iDatum = 0;  // yyyymmdd; from DSV the year times 10000
  std::string zNation1, zNation2, zNation3;
  std::vector<WKMELDIMP_START> mStarts;
};

struct WKMELDIMP_STAFFEL {
  std::int64_t iStafId = 0;  // number inside a DSV file; 0 from LENEX
  std::string zName;
  std::int64_t iNr = 0;
  std::int64_t iTyp = 0;    // age-group kind: 0 birth years, 1 ages, 2 youth classes, 4 total ages
  std::int64_t iGens = 0;   // convGender code; -1 (unknown) from DSV, which carries none
  std::int64_t iWertMin = 0;
  std::int64_t iWertMax = 0;  // 0 for kind 4 (open upwards); 0 is an open bound, also from LENEX "-1"
  std::vector<WKMELDIMP_START> mStarts;
};

struct WKMELDIMP_KARIABSCHNITT {
  std::int64_t iAbsNr = 0;
  std::string zEinsatz;  // German position title ("Zielrichter"), empty when none was given
  std::int64_t iStatus = 0;
  std::string zBemerkung;
  std::int64_t iMarke = 0;  // transient, as in WKMELDIMP_START
};

struct WKMELDIMP_KAMPFRICHTER {
  std::int64_t iKariNr = 0;  // number inside a DSV file; 0 from LENEX
  std::string zName;
  std::string zVorname;
  std::int64_t iGruppe = 0;  // convOfficialGroup code, 0 none
  std::string zLizenz;
  std::vector<WKMELDIMP_KARIABSCHNITT> mAbschnitte;
};

struct WKMELDIMP_VEREIN {
  std::string zName;
  std::string zNation;
  std::int64_t iKennzahl = 0;
  std::int64_t iLsv = 0;
  std::string zVawName, zVawVorname, zVawAdresse, zVawPlz, zVawOrt, zVawMail, zVawTel, zVawFax;
  std::vector<WKMELDIMP_SPORTLER> mSportler;
  std::vector<WKMELDIMP_STAFFEL> mStaffeln;
  std::vector<WKMELDIMP_KAMPFRICHTER> mKampfrichter;
  // Keys "E" individual, "S" relay, "K" official session entries, "G" all together. The warnings
  // under "G" also count athletes without birth date, line-up places naming no athlete of the club
  // and the lines left out while reading.
  WKMELDIMP_ANZAHL mAnzGueltig, mAnzFehler, mAnzWarnung, mAnzZurueck;
  // Lines of the file left out while reading because the record they name is missing (each one
  // warned about in the protocol), and of them the entries: counted among the warnings and in the
  // closing box.
  std::int64_t iVerworfen = 0, iVerworfenMeldungen = 0;
  std::string zDatei;               // the file the club was read from
  std::string zDateiVeranstaltung;  // the meet the file names, its place, first day and course (0 = none)
  std::string zDateiOrt;
  std::int64_t iDateiDatum = 0;
  std::int64_t iDateiBahnlaenge = 0;
};

using WKMELDIMP_VEREINE = std::vector<WKMELDIMP_VEREIN>;

// The program's one model, owned by this module; empty at start.
WKMELDIMP_VEREINE& wkmeldimpVereine();

// ---------------------------------------------------------------------------------------------
// Conversions. Each appends at the end of clubs.

// One club from the data of a DSV "Vereinsmeldeliste"; 1. Records that name an athlete, relay,
// relay entry or official the file does not define are left out, each with a warning in
// "wkMeldImport". A line-up place naming no athlete of the file stays, with a warning (as from
// LENEX).
int wkmeldimpConvertDsv(WKMELDIMP_VEREINE& clubs, DSV_DATA& data);
// One club per CLUB of the document's first MEET; 1, or 0 (nothing added) without a MEET. Warnings
// in "wkMeldImport": athletes without birth date, teams without number (numbered after the club's
// highest), ages out of range (open), line-up places naming no athlete of the club.
int wkmeldimpConvertLenex(WKMELDIMP_VEREINE& clubs, LENEX_DOCUMENT* document);

// ---------------------------------------------------------------------------------------------
// Reading.

// Shows the progress window while files are read: operation 4 opens it with the title, 5 closes
// it. May be empty.
using WKMELDIMP_PROGRESS = std::function<void(int operation, const std::string& title)>;

// The status texts under "Gesamtstatus des Vereins:".
struct WKMELDIMP_STATUSTEXT {
  std::string zText;
  int iFarbe = -1;  // 0xRRGGBB, -1 the default colour
  int iFett = 0;    // 1 the bold font, 0 the UI font of the settings
};
struct WKMELDIMP_STATUS {
  WKMELDIMP_STATUSTEXT Fehler, Warnungen, Hinweise;
};

// Reads one file (singleFile 1) or every file of a folder, in name order, into clubs (emptied
// first) and the protocol "wkMeldImport" (emptied first), then runs the check against the meet.
// 0 when the path is empty or names no folder to list (clubs and protocol untouched), else 1.
// The caller shows the protocol afterwards.
int wkmeldimpReadFiles(WKMELDIMP_VEREINE& clubs, const std::string& path, int singleFile, std::int64_t meet,
                       std::int64_t selectedClub = -1, WKMELDIMP_STATUS* status = nullptr,
                       const WKMELDIMP_PROGRESS& progress = {});

// Before the check: clubs read from files of another meet than the chosen one (its name or place,
// in any letter case, its first day or its course differs; the chosen meet's place and course are
// those of the pool of its session 1). For each such meet one "Daten importieren" question names
// the files and both meets, "Nein" the default; "Nein" removes the clubs of those files and notes
// each file in "wkMeldImport". The number of clubs removed; -1 after a failed query.
int wkmeldimpConfirmMeet(WKMELDIMP_VEREINE& clubs, std::int64_t meet);

// ---------------------------------------------------------------------------------------------
// Check run.

// Rates every entry and session offer of every club against the meet (veranstaltung.id), fills
// the count maps and sorts every club's lists. status, when given, gets the texts of the club at
// position selectedClub (zero counts when there is none). 1 after a complete run; 0 without a meet
// (meet < 0: nothing changes) or after a failed query (the run stops where it was).
int wkmeldimpCheckEntries(WKMELDIMP_VEREINE& clubs, std::int64_t meet, std::int64_t selectedClub = -1,
                          WKMELDIMP_STATUS* status = nullptr);
// The status texts of a club's counters; zero counts for nullptr.
WKMELDIMP_STATUS wkmeldimpStatusTexts(const WKMELDIMP_VEREIN* club);
// The description of an event: "100m Brust weiblich", "4 x 50m Freistil mixed".
std::string wkmeldimpEventText(std::int64_t anz, std::int64_t distanz, std::int64_t schwimmart, std::int64_t gens);

// ---------------------------------------------------------------------------------------------
// Age-group fit, for standard age groups and qualifying times alike. year is the year of the
// event's session. A bound of 0 or below is open.

// An athlete of the birth year fits the group: typ 0 birth years (dates yyyymmdd of which the year
// counts), 1 ages, 2 youth classes, 3 Masters classes (class n covers the ages n to n + 4); typ 4
// and others take everyone (the entries editor offers events and relay swimmers so). The age is
// year minus birth year.
bool wkmeldimpAthleteFits(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t birthYear,
                          std::int64_t year);
// The entry check's rule: as wkmeldimpAthleteFits for typ 0 to 3, while a group of another kind
// (total ages belong to relays) rates no athlete.
bool wkmeldimpAthleteRated(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t birthYear,
                           std::int64_t year);
// Relay teams are judged by xmRelayFit and xmJudgeRelay (exchange/model/entries_fit.h), the rule
// the club side shares.
struct XM_MEETAGES;
// The birth years the meet's swimmers could have, against which an open bound of a relay team's
// statement is judged: from the standard age groups of all the meet's events, ages taken in the
// year of the event's session, else of the meet's first dated session. 1, or 0 after a reported
// failure.
int wkmeldimpQueryMeetAges(std::int64_t meet, XM_MEETAGES& ages);

// ---------------------------------------------------------------------------------------------
// Importing a club.

// Options of the page's "aktueller Verein" group.
struct WKMELDIMP_OPTIONEN {
  int iNeuerVerein = 1;            // 1 "als neuen Verein speichern", 0 "mit Verein zusammenführen"
  std::int64_t iZielVerein = -1;   // verein.id merged into; -1 none chosen
  int iPersonen = 1;   // existing persons and teams: 0 ask, 1 skip, 2 integrate, 3 delete entries
  int iMeldungen = 1;  // existing entries: 0 ask, 1 skip, 2 replace
};

// (event number, round the file names or -1) -> wettkampf.id of the meet.
using WKMELDIMP_WKCACHE = std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t>;

// The id of the meet's event with the number, from the cache or the database (then cached):
// 1 found (id set), 0 the meet has no such event, -1 the query failed (reported). Of several events
// of the number it is the one the check rates against: of the round when given and present, else
// the first stage (timed final or heats), else the first in the meet's order.
int wkmeldimpEventIdByNumber(std::int64_t meet, WKMELDIMP_WKCACHE& cache, std::int64_t number, std::int64_t& id,
                             std::int64_t round = -1);

// Writes the club at position selectedClub into the meet: a new club (asking "Daten importieren"
// when the meet has one of that name or DSV number) or merged into options.iZielVerein, then its
// athletes with entries of code 0 and rejected entries, relay teams with entries and line-ups, and
// officials with their session entries of code 0. Existing persons and entries follow the options;
// ask modes show "Daten importieren" questions (buttons 9 "Ja", 8 "Nein"). All in one transaction:
// the first refused or failed write undoes everything and is named in "wkMeldImport", the club stays
// in the model with iDbId -1. After the commit the athletes' iDbId are set, the success box is shown
// and the club leaves the model. 1 after an import, with nothing selected or when the host declines
// the club question; 0 without meet, without a target club to merge into, or after a failure.
int wkmeldimpImportClub(WKMELDIMP_VEREINE& clubs, std::int64_t meet, std::int64_t selectedClub,
                        const WKMELDIMP_OPTIONEN& options, const WKMELDIMP_PROGRESS& progress = {});

// ---------------------------------------------------------------------------------------------
// Entry lists and their corrections.

// Kinds of list.
constexpr int WKMELDIMP_LISTE_EINZEL = 0;
constexpr int WKMELDIMP_LISTE_STAFFEL = 1;
constexpr int WKMELDIMP_LISTE_KARI = 2;

// One row: the parent (athlete, relay team, official) and its child (entry, session offer) by
// position, child -1 in the row of a parent without children; the text colour by the child's code.
struct WKMELDIMP_ZEILE {
  std::int64_t iParent = -1;
  std::int64_t iChild = -1;
  int iFarbe = -1;
  std::vector<std::string> mSpalten;
};

// The rows of a club for the kind: athletes and officials without children get one placeholder
// row ("< ohne Einzelstart >", "< ohne Abschnittsmeldung >"), relay teams without entries none.
std::vector<WKMELDIMP_ZEILE> wkmeldimpListEntries(const WKMELDIMP_VEREIN& club, int kind);
// "Einzelmeldungen (gültig/Fehler/zurückgewiesen): (1/1/0)"; zero counts for nullptr.
std::string wkmeldimpCountText(const WKMELDIMP_VEREIN* club, int kind);
// The event number and time fields of a row: "" for a row without child.
void wkmeldimpShowEntry(const WKMELDIMP_VEREINE& clubs, std::int64_t club, int kind, std::int64_t parent,
                        std::int64_t child, std::string& wkNr, std::string& time, bool& rejected);

// Corrects the child of the row: action 0 takes the event number and time fields (entries only;
// time is normalised in place, an invalid time shows a message and changes nothing), 1 deletes it,
// 2 rejects it or withdraws its rejection. Then the check runs over the model and parent and child
// name the same record at its new place (both -1 after a deletion). 0 after acting; 1 when there is
// nothing to act on or the time was refused.
int wkmeldimpChangeEntry(WKMELDIMP_VEREINE& clubs, std::int64_t club, int kind, std::int64_t& parent,
                         std::int64_t& child, int action, const std::string& wkNr, std::string& time,
                         std::int64_t meet);
