// Start-list editor data: the rows of one competition's heats and starts with their keys and
// conflicts, which controls a row enables, and the edits of starts and heats, each in one
// transaction.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/wkcore.h"

// Row key: a (kind, id) pair in one 64-bit number, id x 65536 + kind, so ids of any size fit.
constexpr std::int64_t WKMEERGEDIT_HEAT = 0;
constexpr std::int64_t WKMEERGEDIT_START = 1;
// The row that gathers the starts without heat.
constexpr std::int64_t WKMEERGEDIT_KEY_NOHEAT = -1;
// An empty row for a heat number that no heat carries.
constexpr std::int64_t WKMEERGEDIT_KEY_GAP = -2;

std::int64_t wkmeergeditKey(std::int64_t kind, std::int64_t id);
// Kind and id of a key; -1 for the keys without either.
std::int64_t wkmeergeditKeyKind(std::int64_t key);
std::int64_t wkmeergeditKeyId(std::int64_t key);

struct WKMEERGEDIT_ROW {
  std::int64_t iKey = WKMEERGEDIT_KEY_NOHEAT;
  std::int64_t iHeat = -1;  // heat id of a heat row, of the heat above a start row; -1 none
  std::int64_t iBahn = -1;  // lane of a start row, -1 none
  std::int64_t iErsatz = 0;  // a final's reserve without a lane (1, 2); its lane column names it
  std::string zTexts[5];    // lane, name, birth year, club, entry time; a heat row only its name
};

// The rows of a competition: starts without heat under their row first, then the heats by number
// with their starts by lane, empty heats included up to the largest heat number. 1, or 0 after a
// reported failure (rows then partly built).
int wkmeergeditQueryRows(std::int64_t competition, std::vector<WKMEERGEDIT_ROW>& rows);
// Start rows in conflict: without heat, without lane, or on the lane of the start row before them
// in the same heat; such a row marks the start row before it too. A final's reserve waits without
// heat and lane and is none.
std::vector<bool> wkmeergeditConflicts(const std::vector<WKMEERGEDIT_ROW>& rows);

// Which editing controls a row enables.
struct WKMEERGEDIT_ENABLE {
  bool bMove = false;        // up, down
  bool bInsert = false;      // new heat before, after
  bool bDeleteHeat = false;  // delete heat
  bool bStart = false;       // heat, lane, entry time, save, delete start
};
// For no row pass nullptr.
WKMEERGEDIT_ENABLE wkmeergeditEnabling(const WKMEERGEDIT_ROW* row);

// Heats of a competition by number as (id, nr). 1, or 0 after a reported failure.
int wkmeergeditQueryHeats(std::int64_t competition, std::vector<std::pair<std::int64_t, std::int64_t>>& heats);
// First and last lane of the pool of the competition's session. 1, 0 without pool or after a
// reported failure.
int wkmeergeditQueryLanes(std::int64_t competition, std::int64_t& first, std::int64_t& last);
// Heat, lane and entry time of a start. 1, or 0 when it is gone or the query failed.
int wkmeergeditQueryStart(std::int64_t start, std::int64_t& lauf, std::int64_t& bahn, std::int64_t& meldezeit);

// A start as stored, for the compare before a write and for entering it again after another desk
// deleted it meanwhile. iLaufNr: the number of its heat, -1 without heat (or with a heat gone).
struct WKMEERGEDIT_STARTROW {
  std::int64_t iId = -1, iWettkampf = -1, iSportler = -1, iStaffel = -1, iLauf = -1, iLaufNr = -1, iBahn = -1;
  std::int64_t iMeldezeit = 0, iEndzeit = 0, iEinlauf = 0, iLenpunkte = 0, iStatus = 0, iDisqzeit = 0,
               iErsatz = 0;
  std::string zDisqbem;
};
// 1, or 0 when it is gone or the query failed.
int wkmeergeditQueryStartRow(std::int64_t start, WKMEERGEDIT_STARTROW& out);
// Enters the start again under its id as it was read, out of every heat, with the entry time; the
// caller places it. 1, or 0 when refused (its event, athlete or team gone, or entered again
// meanwhile) or failed.
int wkmeergeditEnterStart(const WKMEERGEDIT_STARTROW& start, std::int64_t meldezeit);

// The edits. 1 when done; 0 when there was nothing to do or a failure was reported (nothing changed).
// Writes heat, lane and entry time of a start in one unit; its heat and lane through the one rule of
// the lanes (wkcorePlaceStart): onto a full lane `taken` Refuse writes nothing and gives -1 with the
// lane's holder, Swap gives the holder the start's former heat, lane and reserve mark (a reserve
// swapped onto a taken lane makes its holder that reserve) and the start the holder's mark. A final's
// reserve placed in a free heat and lane becomes a finalist (its mark goes: it counts as an entry and
// is charged).
// A start that has swum in a heat and lane keeps them (its entry time may change): another place is
// refused, as a swap the marks' ranking or a swum holder refuses; the refusal is said, or with
// `refused` given handed to the caller to say (-2). Nothing is written then.
int wkmeergeditWriteStart(std::int64_t start, std::int64_t lauf, std::int64_t bahn, std::int64_t meldezeit,
                          WkcoreTaken taken = WkcoreTaken::Refuse, std::int64_t* holder = nullptr,
                          std::string* refused = nullptr);
// What a swap of the start with the holder of the lane it is given does to their reserve marks, for
// the question before it. A holder that has swum keeps its lane: the swap is refused. A withdrawn holder takes no mark and stays withdrawn (the start, now in a
// lane, loses its own). A mark stays in its ranking of a final per age group: a swap that would take
// one into another is refused. zHolder: what becomes of the holder ("ist dann 1. Ersatz (JG 2010)",
// "bleibt abgemeldet und ohne Bahn"), empty for a plain exchange; zRefusal: why the swap is refused,
// empty when it may be done. 1, or 0 when a start is gone or a read failed.
struct WKMEERGEDIT_SWAP {
  std::string zHolder, zRefusal;
  bool bWithdrawn = false;                    // the holder is withdrawn
  std::int64_t iStartMark = 0, iHolderMark = 0;  // the marks after the swap
};
int wkmeergeditQuerySwap(std::int64_t start, std::int64_t holder, WKMEERGEDIT_SWAP& swap);
int wkmeergeditRemoveStart(std::int64_t start);
// A new heat before (after false) or after the heat, copying its time, double-lane mark and pause.
int wkmeergeditAddHeat(std::int64_t competition, std::int64_t heat, bool after);
// Deletes the heat, its starts stay without heat, and closes the gap in the numbers.
int wkmeergeditRemoveHeat(std::int64_t competition, std::int64_t heat);
// Swaps the heat's number with the next lower (down false) or higher one.
int wkmeergeditMoveHeat(std::int64_t competition, std::int64_t heat, bool down);
// Moves the start one lane up or down within its heat; a start on the full target lane takes its lane
// (a swap as wkmeergeditWriteStart's).
int wkmeergeditMoveStart(std::int64_t start, bool down);
