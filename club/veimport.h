// Look-ups the club's two file imports (entry files, result files) share: clubs and athletes of a
// file found in the club database, with every text of the file bound as a parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/model/entries_fit.h"
#include "exchange/model/persons.h"
#include "rt/db.h"

// The text without leading and trailing blanks and tabs.
std::string veimportTrim(std::string_view text);
// The id of the first row on the current connection; -1 without a row, -2 when the statement
// failed (reported).
std::int64_t veimportFirstId(const std::string& sql, const rt::DbParams& params);
// A person as a line of a file names it; club: the club database's id of the club the line
// names, -1 when none is known.
struct VEIMPORT_PERSON {
  std::string licence;
  std::string surname;
  std::string firstName;
  std::int64_t year = 0;
  std::int64_t club = -1;
};
// Outcome of a look-up: the athlete's id, -1 when not found, -2 after a failure (reported), -3
// when namesakes are found only among athletes of other clubs. holder: the athlete who holds the
// line's licence but is another person (-1: none), with his name as "Surname, First (year)".
struct VEIMPORT_MATCH {
  std::int64_t id = -1;
  bool byLicence = false;  // found by the licence, not by name alone
  std::int64_t holder = -1;
  std::string holderName;
};
// An athlete by annual licence code when name and birth year agree with the line (a birth year
// of 0 on either side does not contradict), else by surname, first name and birth year, the
// athletes with a start right for the line's club first; an athlete whose start rights are all
// for other clubs is never taken for a known club. A code of zeros ("", "0", "000000") is no
// licence: it would give every unlicensed athlete to whoever holds "0".
VEIMPORT_MATCH veimportMatchAthlete(const VEIMPORT_PERSON& person);
// The same, the id only.
std::int64_t veimportFindAthlete(const std::string& licence, const std::string& surname, const std::string& firstName,
                                 std::int64_t year, std::int64_t club = -1);
// The athletes of a file's lines, each person looked up once. A licence held by another person
// gives one warning in the protocol, naming the line, the number and both persons. Two persons of
// the file with different licences are two people: when both would be found by name as one
// athlete, the second is not matched, with a warning. Two persons of the file with one licence and
// another birth year are two people too: both are said ("Eine DSV-ID, zwei Personen").
class VeimportAthletes {
 public:
  explicit VeimportAthletes(std::string protocol) : protocol_(std::move(protocol)) {}
  // The id as veimportMatchAthlete gives it; `line` names the line for the warning, `name` is the
  // person as the file writes it.
  std::int64_t find(const VEIMPORT_PERSON& person, const std::string& name, const std::string& line);

 private:
  std::string protocol_;
  std::map<std::string, std::int64_t> cache_;
  std::map<std::int64_t, std::pair<std::string, std::string>> byName_;  // athlete -> licence, person
  std::map<std::string, XM_PERSONKEY> byNumber_;  // number -> the first person of the file carrying it
  std::set<std::string> said_;
};
// A club by its exact name.
std::int64_t veimportClubByName(const std::string& name);
// Surname and first name of a DSV "name": before the first comma, between it and a second one.
void veimportSplitDsvName(std::string_view full, std::string& surname, std::string& firstName);

// ---- Meet, sessions and events of a file --------------------------------------------------
struct DSV_DATA;
struct LENEX_ELEMENT;

struct VEIMPORT_SESSION {
  std::int64_t iNr = 0;
  std::int64_t iDatum = 0;  // yyyymmdd
  std::int64_t iZeit = 0;   // hhmmss
  std::int64_t iRelativ = 0;
};

struct VEIMPORT_EVENT {
  std::int64_t iNr = 0;
  std::int64_t iAbschnittNr = 0;
  std::int64_t iSortpos = 0;
  std::int64_t iSchwimmart = 0;  // negative: a stroke no form knows
  std::int64_t iAnz = 1;
  std::int64_t iArt = 0;
  std::int64_t iGens = 0;
  std::int64_t iLaenge = 0;
  std::int64_t iBestenliste = 0;
  const LENEX_ELEMENT* pEvent = nullptr;  // LENEX: the EVENT
};

struct VEIMPORT_HEAD {
  std::string zName;
  std::string zOrt;
  std::int64_t iBahnlaenge = 0;
  std::int64_t iZeitnahme = 0;
  std::int64_t iDatumVon = 0;
  std::int64_t iDatumBis = 0;
  std::vector<VEIMPORT_SESSION> mSessions;
  std::vector<VEIMPORT_EVENT> mEvents;
};

// DSV: "veranstaltung", every "abschnitt" (first and last day by the file's order) and every
// "wettkampf" (sort position by the file's order).
void veimportReadDsvHead(DSV_DATA& data, VEIMPORT_HEAD& head);
// LENEX: the MEET, its SESSIONs (earliest and latest day; a session without date does not count)
// and EVENTs (a left-out relaycount is 1).
void veimportReadLenexHead(const LENEX_ELEMENT* meet, VEIMPORT_HEAD& head);

// ---- Reading a file -----------------------------------------------------------------------
struct LENEX_DOCUMENT;
// Reads a DSV file of the list types (a text naming each accepted one) or a LENEX file, by the
// extension in any case, into the caller's readers; anything else is refused with "Falsches
// Dateiformat". The parsers' errors and warnings are copied into the protocol (which the caller
// has emptied); a reader's 0 adds "Datenkonvertierung fehlgeschlagen". `progress` (may be empty)
// opens (4, title) and closes (5) the progress window around the work. 1 when read, else 0 with a
// reason in the protocol.
int veimportReadFile(const std::string& path, const char* protocol, const std::string& dsvLists,
                     const std::function<int(DSV_DATA&)>& fromDsv, const std::function<int(LENEX_DOCUMENT*)>& fromLenex,
                     const std::function<void(int, const std::string&)>& progress);

// The meet's event of a file's event: the same number and round; by number alone only when the file
// holds a single event of that number (`alone`), so heats and final of one number stay apart. -1
// none, -2 the query failed (reported). race: the stored event's race.
std::int64_t veimportStoredEvent(std::int64_t meet, std::int64_t nr, std::int64_t art, bool alone, XM_RACE& race);
