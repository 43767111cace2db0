// Starts of a meet as the withdrawals and rejections lists show them: row keys, the filters of the
// two pages, the participants of their participant pickers, and the withdrawal itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Kinds of a list row.
enum WkmeldRowKind : std::int64_t {
  WKMELD_START_ATHLETE = 0,
  WKMELD_START_RELAY = 1,
  WKMELD_REJECTED_ATHLETE = 2,
  WKMELD_REJECTED_RELAY = 3,
};

// Row key of the withdrawals and rejections lists: id * 65536 + kind, carried in 64 bits so that
// every id fits.
std::int64_t wkmeldRowKey(std::int64_t id, std::int64_t kind);
std::int64_t wkmeldRowId(std::int64_t key);
std::int64_t wkmeldRowKind(std::int64_t key);

// The filters of a list; -1 means "all" (for the meet: none chosen).
struct WKMELD_FILTER {
  std::int64_t iMeet = -1;
  std::int64_t iClub = -1;
  std::int64_t iCompetition = -1;
  std::int64_t iAthlete = -1;
  std::int64_t iRelay = -1;
  bool operator==(const WKMELD_FILTER&) const = default;
};

// One row of the lists.
struct WKMELD_ROW {
  std::int64_t iKey = 0;
  std::string zName;  // formatted athlete name or relay name
  std::int64_t iNr = 0;
  std::string zStrecke;  // the event's name with its round ("50m Rücken männlich (Ausschwimmen)")
  std::int64_t iMeldezeit = 0;
  std::int64_t iStatus = 0;
  std::int64_t iGens = 0;  // athletes only
  std::string zBemerkung;  // rejected entries only
  std::int64_t iErsatz = 0;  // a final's reserve (1, 2): no finalist, the status column says so
};

// Starts of athletes (relay false) or relays of the meet, narrowed by the filter, by competition
// number; appended to rows. 1, or 0 after a reported failure (rows added so far stay).
int wkmeldabQueryStarts(const WKMELD_FILTER& filter, bool relay, std::vector<WKMELD_ROW>& rows);
// Rejected entries of athletes or relays, the same way.
int wkmeldrueckQueryRejections(const WKMELD_FILTER& filter, bool relay, std::vector<WKMELD_ROW>& rows);
// The list columns: name, number, event, entry time, status ("zurückgewiesen" for a rejected entry,
// "1. Ersatz" for a final's reserve not withdrawn);
// withRemark adds the remark.
std::vector<std::string> wkmeldRowCells(const WKMELD_ROW& row, bool withRemark);

// A participant of the participant pickers.
struct WKMELD_PARTICIPANT {
  std::int64_t iId = -1;
  std::string zText;  // athlete "name (yyyy)", relay its name
  std::int64_t iGens = 0;
};
// Athletes and relays of the meet's clubs, narrowed by club and (through their starts) by
// competition; without a competition every athlete and relay of the clubs. 1, or 0 after a
// reported failure (athletes stay when only the relay query failed).
int wkmeldQueryParticipants(std::int64_t meet, std::int64_t club, std::int64_t competition,
                            std::vector<WKMELD_PARTICIPANT>& athletes, std::vector<WKMELD_PARTICIPANT>& relays);

// Withdraws (mode 0: status -3) or re-enters (mode 1: status 0) the start of the row key; scope 1
// withdraws every start of the start's athlete within the meet, and only for an athlete's start.
// A withdrawal leaves a start with a result as it is and a box names it (and says how many starts
// were withdrawn); entering again brings a withdrawn start back with whatever result it holds.
// 1, or 0 after a reported failure or for a scope-1 call on another row kind.
int wkmeldabWriteStatus(std::int64_t key, std::int64_t mode, std::int64_t scope, std::int64_t meet);

// The result a start holds as "Nr. 1 - 100m Freistil (1:04,00)", empty when it holds none. 1, or 0
// after a reported failure.
int wkmeldStartResult(std::int64_t startId, std::string& text);
