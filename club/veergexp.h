// Club evaluations of results: the meet list, the meet statistics (with its comparison of each
// start), and the helpers the other evaluations share (distance items, periods, stroke words). No
// user interface here; the page "Wettkampfanalysen und -auswertungen" lives in veergexp_page.cpp and
// reads its options into the records below.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "exchange/csvexp.h"

struct VECVI_DOCUMENT;
struct VEPICK_MEET;

// ---- Shared ---------------------------------------------------------------------------------

// One of the 30 distances the check lists offer.
struct VEERGEXP_DISTANCE {
  const char* zText;       // list item ("25m Delphinbeine")
  const char* zCombo;      // item of the distance statistics' box ("25m Schmetterlingbeine")
  std::int64_t iDistanz;   // metres
  std::int64_t iSchwimmart;  // stroke code
  bool bShort;             // 25 m distance: unticked in the lists of the single-athlete evaluations
};
const std::vector<VEERGEXP_DISTANCE>& veergexpDistances();

// A distance item's text split at "m " into metres and stroke code; false when it is no distance.
bool veergexpParseDistance(const std::string& text, std::int64_t& distance, std::int64_t& stroke);

// Percent with the given decimals and the given separator (a point unless said), whatever the locale.
std::string veergexpPercent(double value, int decimals, char separator = '.');
// "n (p %)" of a count and its share of a total, with a decimal comma; a total of 0 gives a share of 0.
std::string veergexpShare(std::int64_t count, std::int64_t total, int decimals);

// Course filter of the pool-length options: 0 any, 25, 50, 100 open water.
std::string veergexpCourseText(std::int64_t course);

// ---- Meet list --------------------------------------------------------------------------------

struct VEERGEXP_VLISTE_OPTIONS {
  std::int64_t iVerein = -1;  // -1 every club
  std::string zVereinName;
  std::int64_t iVon = 0;      // yyyymmdd, 0 no bound
  std::int64_t iBis = 0;
  std::int64_t iBahn = 0;     // 0, 25, 50, 100
};

struct VEERGEXP_VLISTE_ROW {
  std::int64_t iId = 0;
  std::int64_t iVon = 0;
  std::int64_t iBis = 0;
  std::string zName;
  std::string zOrt;
  std::int64_t iBahn = 0;
  std::int64_t iSportler = 0;
  std::int64_t iMeldungen = 0;
};

// The meets the result lists offer, latest first: those without a status and those with results
// (status bit 4). 1, or 0 after a failed query (reported).
int veergexpQueryMeets(std::vector<VEPICK_MEET>& rows);
// Reads the club's name (empty when there is none); 0 after a failed query (reported).
int veergexpClubName(std::int64_t club, std::string& name);
// The meets with their counts; 0 after a failed query (reported).
int veergexpVlisteGather(const VEERGEXP_VLISTE_OPTIONS& options, std::vector<VEERGEXP_VLISTE_ROW>& rows);
// The print document of the list; the caller owns it.
VECVI_DOCUMENT* veergexpVlisteDocument(const VEERGEXP_VLISTE_OPTIONS& options,
                                       const std::vector<VEERGEXP_VLISTE_ROW>& rows);
void veergexpVlisteCsv(const std::vector<VEERGEXP_VLISTE_ROW>& rows, const std::string& file,
                       CSVEXP_DEFINITION& definition);

// ---- Meet statistics --------------------------------------------------------------------------

struct VEERGEXP_VSTAT_SPLIT {
  std::int64_t iDistanz = 0;
  std::int64_t iZeit = 0;
  std::int64_t iRunde = 0;
};

struct VEERGEXP_VSTAT_START {
  std::string zVorname;
  std::string zName;
  std::int64_t iGeschlecht = 0;
  std::int64_t iGeburtstag = 0;
  std::int64_t iWkNr = 0;
  std::int64_t iDsvId = 0;
  std::string zStrecke;
  std::int64_t iVergleichszeit = 0;
  std::int64_t iSaisonbestzeit = 0;
  std::int64_t iVereinsbestzeit = 0;
  std::int64_t iZeit = 0;
  std::int64_t iPunkte = 0;
  std::int64_t iErgebnis = 0;
  std::int64_t iSportler = 0;
  std::int64_t iSchwimmart = 0;
  std::int64_t iWettkampf = 0;
  std::int64_t iPlatz = 0;
  std::string zMarkierung;
  std::string zVergleich;
  std::int64_t iDistanz = 0;
  std::int64_t iWkArt = 0;
  std::string zSchwimmart;
  std::int64_t iBestleistung = 0;
  std::int64_t iNichtGewertet = 0;
  std::vector<VEERGEXP_VSTAT_SPLIT> Zwischenzeiten;
};

struct VEERGEXP_VSTAT_OPTIONS {
  std::int64_t iVeranstaltung = -1;
  std::int64_t iVerein = -1;   // -1 every club
  std::int64_t iGruppe = -1;   // -1 every athlete who started
  std::string zGruppe;         // the group's name for the header
  bool bZwischen = true;
  bool bInaktiv = false;
  bool bMeldezeit = true;      // the entry time is the comparison
  bool bDiffBZ = true, bAnzBZ = true;
  bool bDiffLT = true, bAnzLT = true;
  bool bDiffSB = false, bAnzSB = true;
  bool bDiffVB = false, bAnzVB = true;
  std::int64_t iNormtab = -1;  // position in the loaded qualifying-time tables, -1 none
  std::int64_t iZpunkte = -1;  // id of a loaded points table, -1 none
  std::string zVorlage;        // HTML template file name
};

// Meet values: vName, wName, wOrt, wVon, wBis, wBL, and wVonDb (start date yyyymmdd).
using VEERGEXP_VALUES = std::map<std::string, std::string>;

// Reads the club's and the meet's values; 0 when a query failed or the meet is missing.
int veergexpVstatValues(const VEERGEXP_VSTAT_OPTIONS& options, VEERGEXP_VALUES& values);
// The proposed file name: the meet's last day, up to 8 letters of the place (cleaned as every file
// name of the program, xmFileNamePart) and "-Vs", safe as a file name.
std::string veergexpVstatFileName(const std::string& place, std::int64_t lastDay);
// Gathers the starts with their splits, comparison, season and club bests and points; 0 after a
// failed query (reported).
int veergexpVstatGather(const VEERGEXP_VSTAT_OPTIONS& options, const VEERGEXP_VALUES& values,
                        std::vector<VEERGEXP_VSTAT_START>& starts);
// The season's first day (1 August) of a meet starting on the date.
std::int64_t veergexpSeasonStart(std::int64_t date);
// Place text, markers and comparison lines of one start.
void veergexpCompareStart(VEERGEXP_VSTAT_START& start, const VEERGEXP_VSTAT_OPTIONS& options);
// True for a start that the print and HTML outputs list (a time or a status).
bool veergexpVstatListed(const VEERGEXP_VSTAT_START& start);
VECVI_DOCUMENT* veergexpVstatDocument(const VEERGEXP_VSTAT_OPTIONS& options, const VEERGEXP_VALUES& values,
                                      std::vector<VEERGEXP_VSTAT_START>& starts);
void veergexpVstatCsv(const VEERGEXP_VSTAT_OPTIONS& options, std::vector<VEERGEXP_VSTAT_START>& starts,
                      const std::string& file, CSVEXP_DEFINITION& definition);

// ---- Best lists, best-time overview, best-list development -----------------------------------

// Filters shared by the best list and the best-list development.
struct VEERGEXP_BEST_FILTER {
  std::int64_t iVerein = -1;  // -1 every club
  std::string zVereinName;
  std::int64_t iVon = 0, iBis = 0;  // meet start dates, 0 no bound
  std::int64_t iGens = -1;          // -1 both, 0 female, 1 male
  std::int64_t iBahn = 0;           // 0 any, 25, 50, 100
  std::int64_t iGruppe = -1;
  std::string zGruppe;
  std::int64_t iAkVon = 0, iAkBis = 0;  // competition age (meet year less birth year), 0 no bound
  std::int64_t iJgVon = 0, iJgBis = 0;  // birth years, 0 no bound
  bool bEinzel = true;                  // each athlete once per list or period
  bool bEinfach = false;                // results of simplified meets count too
  std::vector<std::string> Strecken;    // ticked distance items in list order
};

struct VEERGEXP_BESTEN_ERGEBNIS {
  std::string zName;
  std::int64_t iJG = 0;
  std::int64_t iZeit = 0;
  std::int64_t iPunkte = 0;
  std::int64_t iDatum = 0;
  std::string zOrt;
  std::int64_t iSportler = 0;
};

struct VEERGEXP_BESTEN_LISTE {
  std::int64_t iSchwimmart = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iGens = 0;
  std::string zSchwimmart;
  std::vector<VEERGEXP_BESTEN_ERGEBNIS> mErgebnisse;
};

struct VEERGEXP_BESTEN_OPTIONS : VEERGEXP_BEST_FILTER {
  std::int64_t iPlatz = 10;    // rows per list
  std::int64_t iZpunkte = -1;  // points table id, -1 ranks by time
};

// The results statement of one distance and gender, fastest first.
std::string veergexpBestResultsSql(const VEERGEXP_BEST_FILTER& filter, std::int64_t distance, std::int64_t stroke,
                                  std::int64_t gender);
// The lists per ticked distance and gender, ranked; 0 after a failed query (reported).
int veergexpBestenGather(const VEERGEXP_BESTEN_OPTIONS& options, std::vector<VEERGEXP_BESTEN_LISTE>& lists);
VECVI_DOCUMENT* veergexpBestenDocument(const VEERGEXP_BESTEN_OPTIONS& options,
                                       const std::vector<VEERGEXP_BESTEN_LISTE>& lists);
void veergexpBestenCsv(const VEERGEXP_BESTEN_OPTIONS& options, const std::vector<VEERGEXP_BESTEN_LISTE>& lists,
                       const std::string& file, CSVEXP_DEFINITION& definition);

struct VEERGEXP_BESTZEIT_OPTIONS {
  bool bGruppe = false;         // the choice is a group, else an athlete
  std::int64_t iAuswahl = -1;  // its id
  std::int64_t iBahn = 0;      // 0 both pool courses, 25, 50, 100
  std::int64_t iZpunkte = -1;
  std::vector<std::string> Strecken;
};

struct VEERGEXP_BESTZEIT_SPORTLER {
  std::int64_t iID = 0;
  std::string zName;
  std::string zVorname;
  std::int64_t iJG = 0;
  std::int64_t iGens = 0;
  std::map<std::string, std::int64_t> mZeiten;  // "stroke-distance-course"
};

int veergexpBestzeitGather(const VEERGEXP_BESTZEIT_OPTIONS& options, std::vector<VEERGEXP_BESTZEIT_SPORTLER>& athletes);
VECVI_DOCUMENT* veergexpBestzeitDocument(const VEERGEXP_BESTZEIT_OPTIONS& options,
                                         const std::vector<VEERGEXP_BESTZEIT_SPORTLER>& athletes);
void veergexpBestzeitCsv(const VEERGEXP_BESTZEIT_OPTIONS& options,
                         const std::vector<VEERGEXP_BESTZEIT_SPORTLER>& athletes, const std::string& file,
                         CSVEXP_DEFINITION& definition);
// Column caption of a distance item: "100 F", "25 FB".
std::string veergexpCaption(const std::string& item);
// Width of n distance columns of at most `preferred` mm sharing `available` mm.
double veergexpColumnWidth(double available, std::size_t n, double preferred);

struct VEERGEXP_BESTENTW_LEISTUNG {
  std::string zName;
  std::int64_t iJahrgang = 0;
  std::int64_t iZeit = 0;
  std::int64_t iDatum = 0;
  std::string zVeranstaltung;
  std::int64_t iSportler = 0;
};
struct VEERGEXP_BESTENTW_ZEITRAUM {
  std::int64_t iVon = 0;
  std::int64_t iBis = 0;
  std::string zBezeichnung;
  std::vector<VEERGEXP_BESTENTW_LEISTUNG> mLeistungen;
};
struct VEERGEXP_BESTENTW_STRECKE {
  std::int64_t iSchwimmart = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iGeschlecht = 0;
  std::string zSchwimmart;
  std::vector<VEERGEXP_BESTENTW_ZEITRAUM> mZeitraeume;
};
struct VEERGEXP_BESTENTW_OPTIONS : VEERGEXP_BEST_FILTER {
  bool bSaison = false;  // periods are seasons (1 August to 31 July), else calendar years
};

// The period of a date: a calendar year or the season it falls in.
VEERGEXP_BESTENTW_ZEITRAUM veergexpPeriodOf(std::int64_t date, bool season);
int veergexpBestentwGather(const VEERGEXP_BESTENTW_OPTIONS& options, std::vector<VEERGEXP_BESTENTW_STRECKE>& list);
VECVI_DOCUMENT* veergexpBestentwDocument(const VEERGEXP_BESTENTW_OPTIONS& options,
                                         const std::vector<VEERGEXP_BESTENTW_STRECKE>& list);
void veergexpBestentwCsv(const std::vector<VEERGEXP_BESTENTW_STRECKE>& list, const std::string& file,
                         CSVEXP_DEFINITION& definition);

// Writes the meet statistics into an HTML file from the template: 1 written, 0 a line could not
// be written, -1 the template could not be read (the target file stays empty).
int veergexpVstatHtml(const VEERGEXP_VSTAT_OPTIONS& options, const VEERGEXP_VALUES& values,
                      std::vector<VEERGEXP_VSTAT_START>& starts, const std::string& templatePath,
                      const std::string& path);

// ---- Performance development, distance statistics, load zones, overall statistics -------------

using VEERGEXP_TIMES = std::map<std::string, std::int64_t>;  // "stroke-distance" -> hundredths

// A group (with every athlete, active or not) or one athlete of a group-and-athlete box.
struct VEERGEXP_PERSON_CHOICE {
  bool bGruppe = false;
  std::int64_t iAuswahl = -1;
};

struct VEERGEXP_LENTW_ERGEBNIS {
  std::int64_t iSchwimmart = 0, iDistanz = 0, iZeit = 0;
};
struct VEERGEXP_LENTW_VERANSTALTUNG {
  std::int64_t iId = 0, iDatum = 0, iBahnlaenge = 0;
  std::string zOrt;
  std::vector<VEERGEXP_LENTW_ERGEBNIS> mErgebnisse;
};
struct VEERGEXP_LENTW_SPORTLER {
  std::int64_t iId = 0;
  std::string zName, zVorname;
  std::int64_t iGeburtstag = 0, iGeschlecht = 0;
  std::vector<VEERGEXP_LENTW_VERANSTALTUNG> mVeranstaltungen;
  VEERGEXP_TIMES mBestVorher, mBestNachher, mBestZeitraum, mNorm;
};
struct VEERGEXP_LENTW_OPTIONS : VEERGEXP_PERSON_CHOICE {
  std::int64_t iVon = 0, iBis = 0, iBahn = 0;
  std::int64_t iSteigerung = 0;  // improvement target in percent
  std::int64_t iNormtab = -1;    // position among the loaded qualifying-time tables
  bool bZrabz = false, bSparen = false, bEinfach = false;
  std::vector<std::string> Strecken;
};
int veergexpLentwGather(const VEERGEXP_LENTW_OPTIONS& options, std::vector<VEERGEXP_LENTW_SPORTLER>& athletes);
VECVI_DOCUMENT* veergexpLentwDocument(const VEERGEXP_LENTW_OPTIONS& options,
                                      const std::vector<VEERGEXP_LENTW_SPORTLER>& athletes);
// Value cells of a meet row, of the improvement row and of the reached-percentage row.
void veergexpLentwBestCell(const std::vector<VEERGEXP_LENTW_ERGEBNIS>& results, const VEERGEXP_TIMES& bestAfter,
                           std::int64_t stroke, std::int64_t distance, double width, VECVI_DOCUMENT* doc);
void veergexpLentwIncreaseCell(const VEERGEXP_LENTW_SPORTLER& athlete, const std::string& key, double width,
                               VECVI_DOCUMENT* doc);
void veergexpLentwPercentCell(const VEERGEXP_LENTW_SPORTLER& athlete, const std::string& key, double width,
                              VECVI_DOCUMENT* doc);
// The improvement in percent of a best time before to one after (negative: faster).
std::string veergexpIncreaseText(std::int64_t before, std::int64_t after);
// A time improved by a further percentage, halves rounded up.
std::int64_t veergexpTargetTime(std::int64_t best, std::int64_t percent);

struct VEERGEXP_STRECKEN_START {
  std::int64_t iNummer = 0, iDatum = 0;
  std::string zVeranstaltung, zOrt;
  std::int64_t iBahnlaenge = 0, iErgebniszeit = 0, iPunkte = 0, iAenderung = 0, iBestzeit = 0;
};
struct VEERGEXP_STRECKEN_DISTANZ {
  std::int64_t iLaenge = 0, iSchwimmart = 0;
  std::string zText;
  std::vector<VEERGEXP_STRECKEN_START> mStarts;
};
struct VEERGEXP_STRECKEN_SPORTLER {
  std::int64_t iID = 0;
  std::string zVorname, zName;
  std::int64_t iGeschlecht = 0, iJG = 0;
  std::vector<VEERGEXP_STRECKEN_DISTANZ> mDistanzen;
};
struct VEERGEXP_STRECKEN_OPTIONS : VEERGEXP_PERSON_CHOICE {
  std::vector<std::string> Strecken;  // the distance box's item(s)
  std::int64_t iVon = 0, iBis = 0, iBahn = 0;
  bool bDatum = true;  // sorted by date, else by time
  bool bEinfach = false;
  std::int64_t iZpunkte = -1;
};
// The result statement of one athlete and distance, with athlete, distance and stroke bound (?1, ?2,
// ?3): one text for the whole run, so the statement stays prepared from section to section.
std::string veergexpStreckenSql(const VEERGEXP_STRECKEN_OPTIONS& options);
int veergexpStreckenGather(const VEERGEXP_STRECKEN_OPTIONS& options, std::vector<VEERGEXP_STRECKEN_SPORTLER>& athletes);
VECVI_DOCUMENT* veergexpStreckenDocument(const VEERGEXP_STRECKEN_OPTIONS& options,
                                         const std::vector<VEERGEXP_STRECKEN_SPORTLER>& athletes);
void veergexpStreckenCsv(const std::vector<VEERGEXP_STRECKEN_SPORTLER>& athletes, const std::string& file,
                         CSVEXP_DEFINITION& definition);

struct VEERGEXP_BLZTAB_SPORTLER {
  std::int64_t iID = 0;
  std::string zName, zVorname;
  std::int64_t iJG = 0;
  VEERGEXP_TIMES mBestzeiten;
};
struct VEERGEXP_BLZTAB_OPTIONS : VEERGEXP_PERSON_CHOICE {
  std::int64_t iBahn = 0;
  bool bSparen = false;
  std::vector<std::string> Strecken;
};
// The time of a load zone (2 to 5; 1 the best time itself), halves to the even neighbour.
std::int64_t veergexpZoneTime(std::int64_t best, int zone);
int veergexpBlztabGather(const VEERGEXP_BLZTAB_OPTIONS& options, std::vector<VEERGEXP_BLZTAB_SPORTLER>& athletes);
VECVI_DOCUMENT* veergexpBlztabDocument(const VEERGEXP_BLZTAB_OPTIONS& options,
                                       const std::vector<VEERGEXP_BLZTAB_SPORTLER>& athletes);
void veergexpBlztabCsv(const VEERGEXP_BLZTAB_OPTIONS& options, const std::vector<VEERGEXP_BLZTAB_SPORTLER>& athletes,
                       const std::string& file, CSVEXP_DEFINITION& definition);

struct VEERGEXP_GESAMT {
  std::int64_t iID = 0;
  std::string zName, zVorname;
  std::int64_t iJG = 0;  // -1 marks the sum
  std::int64_t iVeranstaltungen = 0;
  VEERGEXP_TIMES mBahnlaengen;
  std::int64_t iStarts = 0;
  VEERGEXP_TIMES mStartsSchwimmart;
  std::int64_t iDistanz = 0;
  VEERGEXP_TIMES mDistanzSchwimmart, mStrecken;
  std::int64_t iZeit = 0;
  VEERGEXP_TIMES mZeitSchwimmart, mPlatz, mVeranstaltungen;
};
struct VEERGEXP_GESAMT_OPTIONS : VEERGEXP_PERSON_CHOICE {
  std::int64_t iVon = 0, iBis = 0, iBahn = 0;
  bool bEinfach = false;
};
// The athletes with counted results, sorted, with the sum last when there are two or more.
int veergexpGesamtGather(const VEERGEXP_GESAMT_OPTIONS& options, std::vector<VEERGEXP_GESAMT>& list);
VECVI_DOCUMENT* veergexpGesamtDocument(const VEERGEXP_GESAMT_OPTIONS& options, const std::vector<VEERGEXP_GESAMT>& list);
void veergexpGesamtCsv(const std::vector<VEERGEXP_GESAMT>& list, const std::string& file,
                       CSVEXP_DEFINITION& definition);
// The 44 values of a record as printed (csv false) or as CSV values.
std::vector<std::string> veergexpGesamtValues(const VEERGEXP_GESAMT& record, bool csv);
