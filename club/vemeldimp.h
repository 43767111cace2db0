// Entry-file import into the club database: the import model, the DSV and LENEX readers that fill it
// and the take-over of the chosen athletes' entries. No user interface here; the page "Meldedateien
// importieren" lives in vemeldimp_page.cpp.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "exchange/model/entries_fit.h"

struct DSV_DATA;
struct LENEX_DOCUMENT;

// Name of the protocol every reading fills.
inline constexpr const char* kVemeldimpProtocol = "veMeldungImport";

// One session of the file. Ids of the club database are -1 until the take-over sets them.
struct VEMELDIMP_ABSCHNITT {
  std::int64_t iID = -1;
  std::int64_t iDatum = 0;   // yyyymmdd
  std::int64_t iBeginn = 0;  // hhmmss
  std::int64_t iRelativ = 0;
  std::int64_t iNr = 0;
};

// One event of the file.
struct VEMELDIMP_WETTKAMPF {
  std::int64_t iID = -1;
  std::int64_t iNrAbschnitt = 0;
  std::int64_t iSortpos = 0;
  std::int64_t iNrSa = 0;  // stroke code; negative: the file leaves the stroke open
  std::int64_t iAnz = 1;
  std::int64_t iArt = 0;
  std::int64_t iGens = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iNr = 0;
  std::int64_t iBestenliste = 0;
};

// A club of the file found in the club database.
struct VEMELDIMP_VEREIN {
  std::int64_t iID = -1;
  std::int64_t iKennzahl = 0;
  std::int64_t iLSV = 0;
};

// An athlete of the file found in the club database.
struct VEMELDIMP_SPORTLER {
  std::int64_t iID = -1;
  std::int64_t iIDVerein = -1;
  std::int64_t iPersID = 0;
  std::int64_t iLizenz = 0;
};

// An individual entry of a found athlete.
struct VEMELDIMP_START {
  std::int64_t iID = -1;
  std::int64_t iIDSportler = -1;
  std::int64_t iNrWettkampf = -1;  // -1: the file names no event of its own for it
  std::int64_t iZeittyp = -1;
  std::int64_t iZeit = 0;  // hundredths
  std::int64_t iRunde = -1;  // round of the event the file names (heats and final share a number); -1 none
};

struct VEMELDIMP_IMPORT {
  std::int64_t iAnzAbschnitte = 0;
  std::int64_t iDatumVon = 0;
  std::int64_t iDatumBis = 0;
  std::string zName;
  std::int64_t iZeitmessung = 0;
  std::string zOrt;
  std::int64_t iBahnlaenge = 0;
  std::vector<VEMELDIMP_ABSCHNITT> mAbschnitte;
  std::vector<VEMELDIMP_WETTKAMPF> mWettkaempfe;
  std::vector<VEMELDIMP_VEREIN> mVereine;
  std::vector<VEMELDIMP_SPORTLER> mSportler;
  std::vector<VEMELDIMP_START> mStarts;
  // Individual entries the reading left out: their line names a person the file does not define
  // (each one warned about in the protocol).
  std::int64_t iVerworfen = 0;
};

// The program's one import model.
VEMELDIMP_IMPORT& vemeldimpModel();
void vemeldimpClear(VEMELDIMP_IMPORT& model);

// Kind of file by its extension in any letter case.
enum class VemeldimpKind { Dsv, Lenex, Other };
VemeldimpKind vemeldimpKindOf(const std::string& path);

// Empties the model and the protocol, reads the file into the model and notes every finding in the
// protocol. 1 when the model may be taken over, 0 when the reading failed.
int vemeldimpReadPath(VEMELDIMP_IMPORT& model, const std::string& path);
// Fills the emptied model from a club entry list; 1, or 0 when the file holds no individual entry,
// the file's club is unknown or a statement failed.
int vemeldimpReadDsv(VEMELDIMP_IMPORT& model, DSV_DATA& data);
// Fills the emptied model from the document's first MEET; 1, or 0 when there is no MEET, no
// individual entry to take or a statement failed. Unknown clubs and athletes are information only.
int vemeldimpReadLenex(VEMELDIMP_IMPORT& model, LENEX_DOCUMENT* document);

// Outcome of a take-over.
struct VEMELDIMP_RESULT {
  std::int64_t iVeranstaltung = -1;
  int bNeu = 0;                    // the meet was created
  std::int64_t iGeschrieben = 0;   // entries written
  std::int64_t iVorhanden = 0;     // entries the club database held already
  std::int64_t iOhneWettkampf = 0;  // entries skipped: their event has no row in the club database
  // Entries not attached because the meet's event of their number is another race (or of another
  // course), and per such event of the file the message naming both races, in the file's order.
  std::int64_t iAbweichend = 0;
  std::vector<std::string> mAbweichungen;
  // Entries a rule of the club database refused (a data conflict of that entry), each named in the
  // protocol; the others are taken.
  std::int64_t iKonflikt = 0;
};

// The meet the file is for, and a meet of the club database (false after a reported failure; a
// meet that is gone stays empty).
XM_MEETKEY vemeldimpFileMeet(const VEMELDIMP_IMPORT& model);
bool vemeldimpStoredMeet(std::int64_t meet, XM_MEETKEY& out);

// Writes the meet (meet id -1: recognised by name, place and first day, else created), its missing
// sessions and events and the entries of the chosen athletes that the club database lacks. An entry
// is attached to a stored event of its number only when the race is the same (swimmers, distance,
// stroke, gender, course); one protocol line names each entry left out so. Of a file of another
// course no session or event is added to a stored meet. One
// transaction: 1 when everything was written, 0 after the first failed or refused write (then
// nothing stays and the model's ids are -1 again).
int vemeldimpWriteEntries(VEMELDIMP_IMPORT& model, std::int64_t meet, const std::set<std::int64_t>& athletes,
                          VEMELDIMP_RESULT& result);

// Entries of the model that belong to the athlete.
std::int64_t vemeldimpCountStarts(const VEMELDIMP_IMPORT& model, std::int64_t athlete);
// "Übernommen werden 5 Meldungen von 2 Sportlern aus 1 Verein".
std::string vemeldimpStatusText(std::int64_t entries, std::int64_t athletes, std::int64_t clubs,
                                std::int64_t groups);

// Rows of the lists and the meets combo.
struct VEMELDIMP_ROW {
  std::int64_t iId = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iDatum = 0;
  std::int64_t iStatus = 0;
  std::int64_t iBahnlaenge = 0;
};
// Queries on the club database; 1, or 0 after a reported failure (out then holds the rows so far).
int vemeldimpQueryClubs(std::vector<VEMELDIMP_ROW>& out);
int vemeldimpQueryGroups(std::vector<VEMELDIMP_ROW>& out);
int vemeldimpQueryMeets(std::vector<VEMELDIMP_ROW>& out);  // newest first, status 4 left out
// Athletes with an open start right for the club.
int vemeldimpQueryClubAthletes(std::int64_t club, std::vector<VEMELDIMP_ROW>& out);
int vemeldimpQueryGroupAthletes(std::int64_t group, std::vector<VEMELDIMP_ROW>& out);
