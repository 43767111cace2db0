// Lane details of the protocol: the lanes of a heat with their starts, the entry of a start, relay
// swimmers by position, status and disqualification with the reason templates, and the split list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/prefs.h"

// One item of the lane choice: its own lane and the start on it (-1 for an empty lane).
struct WKPROT_LANE_ITEM {
  std::int64_t iBahn = -1;
  std::int64_t iStart = -1;
  std::string zText;
};
// Every lane of the session's pool with its start, in lane order; starts on a lane outside the pool or
// a second start on one lane come where the order puts them. 1, or 0 after a reported failure.
int wkprotQueryLaneItems(std::int64_t session, std::int64_t heat, std::vector<WKPROT_LANE_ITEM>& items);

// What the lane details show of a start.
struct WKPROT_START_INFO {
  bool bFound = false;
  std::int64_t iSportler = -1;
  std::int64_t iStaffel = -1;
  std::int64_t iVerein = -1;
  std::int64_t iMeldezeit = 0;
  std::int64_t iStatus = 0;
  std::string zDisqbem;
  std::int64_t iDisqzeit = -1;
};
int wkprotQueryStartInfo(std::int64_t start, WKPROT_START_INFO& info);

// An athlete or relay of the entry choices.
struct WKPROT_ENTRANT {
  std::int64_t iId = -1;
  std::string zText;
  std::int64_t iGens = 0;
};
// The club's athletes by name and relays by number that fit the competition's gender (all for a
// mixed one). 1, or 0 after a reported failure.
int wkprotQueryEntrants(std::int64_t competition, std::int64_t club, std::vector<WKPROT_ENTRANT>& athletes,
                        std::vector<WKPROT_ENTRANT>& relays);

// Another start of the athlete or relay in the competition (the start itself excluded, -1 for none).
int wkprotFindDuplicate(std::int64_t competition, std::int64_t start, std::int64_t sportler, std::int64_t staffel,
                        bool& found, std::int64_t& laufNr, std::int64_t& bahn);
// A new start on the lane, or a changed entry of a start; the writer's entry checks apply. 1 when
// written, 0 when refused or failed; the insert -1 when the lane has been taken meanwhile (nothing
// written).
int wkprotInsertStart(std::int64_t competition, std::int64_t heat, std::int64_t lane, std::int64_t sportler,
                      std::int64_t staffel, std::int64_t meldezeit);
int wkprotUpdateEntry(std::int64_t start, std::int64_t competition, std::int64_t sportler, std::int64_t staffel,
                      std::int64_t meldezeit);
// The start with its splits, relay swimmers and reaction times.
int wkprotRemoveStart(std::int64_t start);

// The relay swimmer list: one row per position 1 .. anz (further when a swimmer stands beyond), and
// a row for position 0 only when a swimmer is stored there.
struct WKPROT_SWIMMER_ROW {
  std::int64_t iPosition = 0;
  std::int64_t iSportler = -1;
  std::string zName;
  std::int64_t iJahr = 0;
  std::int64_t iGens = -1;
};
int wkprotQueryRelaySwimmers(std::int64_t competition, std::int64_t start, std::vector<WKPROT_SWIMMER_ROW>& rows,
                             std::int64_t& totalAge);
// Position of the athlete in the start's line-up.
int wkprotSwimmerPosition(std::int64_t start, std::int64_t sportler, bool& found, std::int64_t& position);
// Puts the athlete on the position, replacing the one there; sportler -1 only clears it.
int wkprotSetSwimmer(std::int64_t start, std::int64_t position, std::int64_t sportler);

// Status and disqualification of a start; written without entry checks.
int wkprotReadStatus(std::int64_t start, std::int64_t& status, std::string& disqbem);
int wkprotWriteStatus(std::int64_t start, std::int64_t status);
int wkprotWriteDisqualification(std::int64_t start, const std::string& disqbem, std::int64_t disqzeit);

// The competition as the reasons tree needs it.
struct WKPROT_REASON_WK {
  std::int64_t iAnz = 1;
  std::int64_t iSchwimmart = 0;
  std::int64_t iGens = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iBahnlaenge = 0;
};
int wkprotQueryReasonCompetition(std::int64_t competition, WKPROT_REASON_WK& wk, bool& found);
// The headings of the reasons tree.
const std::vector<std::string>& wkprotReasonHeadings();
// Per heading the indexes of the templates listed under it, in tree order (the reverse of the
// template list).
std::vector<std::vector<std::size_t>> wkprotDisqReasons(const std::vector<PG_TEXT_ITEM>& templates,
                                                      const WKPROT_REASON_WK& wk);
// The template text with its placeholders replaced for the gender; mode 1 display, mode 0 apply, where
// `ask` is asked for "METER" and "WENDE" (once per name) and returns the typed text.
std::string wkprotDisqText(const std::string& text, std::int64_t gender, int mode,
                           const std::function<std::string(const std::string& question)>& ask = {});

// The split list of a start.
struct WKPROT_SPLIT_ROW {
  std::int64_t iNr = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iZeit = -1;  // -1 none
  std::int64_t iLap = -1;   // -1 none
};
int wkprotSplitRows(std::int64_t competition, std::int64_t start, std::vector<WKPROT_SPLIT_ROW>& rows);
int wkprotRemoveSplit(std::int64_t start, std::int64_t distance);
