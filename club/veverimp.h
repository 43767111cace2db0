// Club-side meet-definition import: the definition read from a host's DSV "Wettkampfdefinitionsliste"
// or LENEX file, its readers, the reading of a file with its protocol, the texts of the preview and
// the take-over into the club database as a new meet or in place of an existing one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DSV_DATA;
struct LENEX_DOCUMENT;

// Name of the import protocol the reading fills.
inline constexpr const char* kVeverimpProtocol = "veDefImport";

// Dates yyyymmdd, times of day hhmmss, amounts cents, swim times hundredths; 0 = not given.
struct VEVERIMP_ABSCHNITT {
  std::int64_t iDatum = 0, iEinlass = 0, iEinschwimmen = 0, iBeginn = 0;
  std::int64_t iRelativ = 0;  // 1: the times are hours after the previous session
  std::int64_t iNr = 0;
};

struct VEVERIMP_WETTKAMPF {
  std::int64_t iAbsNr = 0, iSortPos = 0;
  std::int64_t iSchwimmart = 0;  // negative: stroke not determined
  std::int64_t iAnz = 0, iArt = 0, iGens = 0, iLaenge = 0, iMeldegeld = 0, iWkNr = 0, iBestenliste = 0;
  std::int64_t iLenexId = 0;  // the LENEX file's event id, which the entry file names again; 0 none
};

// Age-group kinds: 0 birth years (bounds yyyy0000 or yyyymmdd), 1 ages, 2 youth classes, 3 Masters
// classes (n = ages n..n+4), 4 relay total ages; 0 is open.
struct VEVERIMP_WERTUNG {
  std::int64_t iWkNr = 0, iSortPos = 0, iTyp = 0, iVon = 0, iBis = 0;
};

struct VEVERIMP_PFLICHTZEIT {
  std::int64_t iWkNr = 0, iTyp = 0, iWertMin = 0, iWertMax = 0, iZeit = 0;
};

// Records hang together by number: an event belongs to the session whose iNr is its iAbsNr,
// rankings and qualifying times to every event whose iWkNr is theirs.
struct VEVERIMP_DEFINITION {
  std::int64_t iAnzAbschnitt = 0, iDatumVon = 0, iDatumBis = 0, iEinzelmeldegeld = 0, iStaffelmeldegeld = 0,
               iGeldpauschal = 0, iMaxStarts = 0, iMeldeschlussDatum = 0, iMeldeschlussZeit = 0;
  std::string zName, zWeb;
  std::int64_t iZeitnahme = 0;
  std::string zBankverbindung;  // holder|bank|IBAN|BIC
  std::string zOrtname;
  std::int64_t iBahnlaenge = 0;
  std::string zMeldeVorname, zMeldeName, zMeldeLand, zMeldePlz, zMeldeOrt, zMeldeStrasse, zMeldeTelefon,
      zMeldeFax, zMeldeEmail;
  std::vector<VEVERIMP_ABSCHNITT> mAbschnitt;
  std::vector<VEVERIMP_WETTKAMPF> mWettkampf;
  std::vector<VEVERIMP_WERTUNG> mWertung;
  std::vector<VEVERIMP_PFLICHTZEIT> mPflichtzeit;
  std::string zWaehrung;  // currency of the file's fees when it is not the euro; empty: euro
};

// The program's one definition, empty at start.
VEVERIMP_DEFINITION& veverimpDefinition();

// Both fill a definition that was emptied just before. DSV: always 1. LENEX: 0 without a MEET
// (definition untouched), else 1.
int veverimpReadDsv(VEVERIMP_DEFINITION& definition, DSV_DATA& data);
int veverimpReadLenex(VEVERIMP_DEFINITION& definition, LENEX_DOCUMENT* document);

// Opens (4, title) and closes (5) the progress window. May be empty.
using VEVERIMP_PROGRESS = std::function<void(int operation, const std::string& title)>;

// Empties the definition and the protocol "veDefImport" (with the readers' findings copied in) and
// reads the file by its extension in lower case. 1 when read without errors, 0 when the read failed
// (reasons in the protocol; the definition stays empty), -1 for an empty path (nothing done) and
// -2 for another extension (the definition emptied, nothing in the protocol).
int veverimpReadDefinitionFile(VEVERIMP_DEFINITION& definition, const std::string& path,
                               const VEVERIMP_PROGRESS& progress = {});
// True for "dsv6", "dsv7", "lef" and "lxf" in any letter case.
bool veverimpKnownExtension(const std::string& path);

// ---------------------------------------------------------------------------------------------
// Preview texts

// "3 - 4 x 50m Lagen mixed": the count only for teams.
std::string veverimpEventText(const VEVERIMP_WETTKAMPF& event);
// The details list of a session and of the first event of a number.
std::vector<std::string> veverimpSessionDetails(const VEVERIMP_ABSCHNITT& session);
std::vector<std::string> veverimpEventDetails(const VEVERIMP_DEFINITION& definition, std::int64_t wkNr);
// The bounds of a ranking or qualifying time as the editor lists them ("2010 bis 2012", "80+ bis
// 99+", "D-Jugend bis B-Jugend", "25 bis 29").
std::string veverimpBoundsText(std::int64_t typ, std::int64_t von, std::int64_t bis);

// ---------------------------------------------------------------------------------------------
// Take-over

// Writes the definition into the club database in one transaction: target -1 as a new meet, else
// in place of that meet's definition (its id, status, entries and results stay; entries and
// results of its events move to the new event of the same number, or to -1). unassigned: events of
// undetermined stroke still listed; above 0 the user is asked first. 1 when written or declined;
// 0 when an equal meet exists (nothing deleted) or a statement failed (nothing changed).
int veverimpWriteDefinition(const VEVERIMP_DEFINITION& definition, std::int64_t target, std::int64_t unassigned,
                            const VEVERIMP_PROGRESS& progress = {});
