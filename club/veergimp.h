// Result import into the club database: the import model, the DSV and LENEX result readers that
// fill it, the file dispatch and the writer. No user interface here; the page "Wettkampfergebnisse
// importieren" lives in veergimp_page.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "exchange/model/entries_fit.h"

struct DSV_DATA;
struct LENEX_DOCUMENT;

// Name of the protocol every reading fills.
inline constexpr const char* kVeergimpProtocol = "veErgImport";

// A session of the file; iID is set by the writer.
struct VEERGIMP_ABSCHNITT {
  std::int64_t iID = 0;
  std::int64_t iNr = 0;
  std::int64_t iDatum = 0;  // yyyymmdd
  std::int64_t iZeit = 0;   // hhmmss
  std::int64_t iRelativ = 0;
};

// An event of the file; iID is set by the writer.
struct VEERGIMP_WETTKAMPF {
  std::int64_t iID = 0;
  std::int64_t iNr = 0;
  std::int64_t iAbschnittNr = 0;
  std::int64_t iSortpos = 0;
  std::int64_t iSchwimmart = 0;  // negative: unknown, assigned on the page
  std::int64_t iAnz = 1;
  std::int64_t iArt = 0;  // round
  std::int64_t iGens = 0;
  std::int64_t iLaenge = 0;
  std::int64_t iBestenliste = 0;  // 5: simplified meet, no best times
};

// A club of the file found in the club database.
struct VEERGIMP_VEREIN {
  std::int64_t iID = 0;
  std::int64_t iKennzahl = 0;
};

// An athlete of the file found in the club database.
struct VEERGIMP_SPORTLER {
  std::int64_t iID = 0;
  std::int64_t iDsvId = 0;
};

// A result of a found athlete. iID: while reading the file's identifier of the athlete; the writer
// sets -1 for a dropped duplicate and the new einzelergebnis.id once written. A heat and a final
// share their event number, so a result names its event by number and round.
struct DBVE_STRUCT_EINZELERGEBNIS {
  std::int64_t iID = 0;
  std::int64_t iIDSportler = 0;
  std::int64_t iIDWettkampf = 0;  // event number
  std::int64_t iZeittyp = -2;
  std::int64_t iZeit = 0;   // hundredths; 0 when the result does not count
  std::int64_t iPlatz = 0;  // -1 disqualified, -2 not started, -3 withdrawn, -4 gave up, -5 time limit
  std::int64_t iArt = 0;    // round of its event
  std::string zName;        // the athlete as the file writes him
  std::string zZeile;       // where the file holds the result, for the protocol
};

// A split time of a result (by its position in mErgebnis).
struct VEERGIMP_ZWISCHENZEIT {
  std::int64_t iID = 0;
  std::int64_t iErgebnis = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iZeit = 0;
};

struct VEERGIMP_DATA {
  std::string zName;
  std::string zOrt;
  std::int64_t iBahnlaenge = 0;
  std::int64_t iZeitnahme = 0;
  std::int64_t iAnzAbschnitt = 0;
  std::int64_t iDatumVon = 0;
  std::int64_t iDatumBis = 0;
  std::vector<VEERGIMP_ABSCHNITT> mAbschnitt;
  std::vector<VEERGIMP_WETTKAMPF> mWettkampf;
  std::vector<VEERGIMP_VEREIN> mVerein;
  std::vector<VEERGIMP_SPORTLER> mSportler;
  std::vector<DBVE_STRUCT_EINZELERGEBNIS> mErgebnis;
  std::vector<VEERGIMP_ZWISCHENZEIT> mZwischenzeit;
  // Relay results of the clubs found in the club database; the import takes individual results
  // only, so these are counted and named, never written.
  std::int64_t iStaffelergebnisse = 0;
};

// The program's one import model.
VEERGIMP_DATA& veergimpModel();
void veergimpClear(VEERGIMP_DATA& model);

// ---- Reading --------------------------------------------------------------------------------
// Each reader fills the emptied model from the parsed file and notes unknown clubs and athletes in
// the protocol. 1 when read, 0 after a failed statement (reported) and, for a club result list,
// when the file's club is not in the club database.
int veergimpReadDsvMeetResults(VEERGIMP_DATA& model, DSV_DATA& data);
int veergimpReadDsvClubResults(VEERGIMP_DATA& model, DSV_DATA& data);
int veergimpReadLenexResults(VEERGIMP_DATA& model, LENEX_DOCUMENT* document);

// Opens (4, title) and closes (5) the progress window around the parse. May be empty.
using VEERGIMP_PROGRESS = std::function<void(int operation, const std::string& title)>;
// Empties model and protocol, reads the file by its extension (any letter case) and copies the
// parsers' errors and warnings into the protocol. 1 when the model may be used, 0 when the read
// failed (a reason is in the protocol).
int veergimpReadPath(VEERGIMP_DATA& model, const std::string& path, const VEERGIMP_PROGRESS& progress = {});

// Position in mWettkampf of the event of a result: number and round, else the only event of that
// number; -1 when none.
int veergimpEventOf(const VEERGIMP_DATA& model, std::int64_t nr, std::int64_t art);

// The results the writer takes of the ticked file identifiers, per identifier: of several results
// of one athlete in one event only the first in model order, none of an event the file does not
// define. (A result the chosen meet already holds is found only while writing.)
std::map<std::int64_t, std::int64_t> veergimpResultsToWrite(const VEERGIMP_DATA& model,
                                                            const std::set<std::int64_t>& ticked);
// "Übernommen werden 3 Ergebnisse von 2 Sportlern aus 1 Verein"; with relay results in the file
// "...; 2 Staffelergebnisse werden nicht übernommen".
std::string veergimpSummary(std::int64_t results, std::int64_t athletes, std::int64_t clubs, std::int64_t groups,
                            std::int64_t relays = 0);

// The results are of one start listed in several rankings: same athlete, event, round, time and
// status. The import takes the first and leaves the others out without a word.
bool veergimpSameStart(const DBVE_STRUCT_EINZELERGEBNIS& a, const DBVE_STRUCT_EINZELERGEBNIS& b);

// ---- Writing --------------------------------------------------------------------------------
// What the writer did with the ticked athletes' results.
struct VEERGIMP_RESULT {
  std::int64_t iGeschrieben = 0;    // results written
  std::int64_t iVorhanden = 0;      // equal to a stored result, so not written again
  std::int64_t iOhneWettkampf = 0;  // their event is not in the file or has no row in the meet
  std::int64_t iDoppelt = 0;        // a second result of the athlete in the event, with another time
  // Results not attached because the meet's event of their number is another race (or of another
  // course), and per such event of the file the message naming both races, once each.
  std::int64_t iAbweichend = 0;
  std::vector<std::string> mAbweichungen;
  // Results a rule of the club database refused (a data conflict of that result), each named in
  // the protocol; the others are taken.
  std::int64_t iKonflikt = 0;
  // Every result was taken or held already.
  bool whole() const { return iOhneWettkampf == 0 && iDoppelt == 0 && iAbweichend == 0 && iKonflikt == 0; }
};

// The meet the file is of, as the entry imports compare meets.
XM_MEETKEY veergimpFileMeet(const VEERGIMP_DATA& model);

// The meet the results go to: picked >= 0 is that meet, with its status read from its row; -1
// finds the meet by name, place and first day (meet -1 after the call: a new one). 1 when the
// writing may go on, 0 after a failed statement, -1 when the found meet's results were imported
// before (the refusal box was shown).
int veergimpFindMeet(const VEERGIMP_DATA& model, std::int64_t picked, std::int64_t& meet, std::int64_t& status);

// Writes meet, sessions, events (one open ranking each), the chosen results with their split
// times, the best times and status bit 4 as one transaction. `chosen` maps the file identifiers of
// the ticked athletes to their row texts (for the status line). An existing meet gets only what
// it lacks, and a result equal to a stored one (athlete, event, time, place) is skipped with its
// splits. A result goes to a stored event of its number only when the race is the same (swimmers,
// distance, stroke, gender, course); into a meet of another course no session or event is added.
// Each result left out so gets a protocol line. 1 when everything was written; 0 after the first
// failed write (reported), and then the database is as before and the model's ids are back as read.
int veergimpWrite(VEERGIMP_DATA& model, std::int64_t meet, std::int64_t status,
                  const std::map<std::int64_t, std::string>& chosen, VEERGIMP_RESULT* result = nullptr);
