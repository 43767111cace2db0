// Results as exchange files carry them (results, splits, statuses, rankings, relays and their
// swimmers, officials), one form for every format's reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/model/meetdef.h"
#include "exchange/model/xmtypes.h"

// Times in hundredths, dates yyyymmdd.

struct XM_SPLIT {
  std::int64_t iDistanz = 0;
  std::int64_t iZeit = 0;
  bool operator==(const XM_SPLIT&) const = default;
};

// The place of a result in one ranking (age group) of its event.
struct XM_RESULT_PLACE {
  std::int64_t iWertId = 0;  // the ranking's id (XM_AGEGROUP.iId)
  std::int64_t iPlatz = 0;   // 0 = not placed
  std::int64_t iOrder = 0;   // position in the ranking's order; the writers list a ranking by it
  bool operator==(const XM_RESULT_PLACE&) const = default;
};

// A relay swimmer of a result: the athlete by its number inside the file.
struct XM_RESULT_LEG {
  std::int64_t iAthlete = 0;
  std::int64_t iPosition = 0;  // 1 = first swimmer
  bool operator==(const XM_RESULT_LEG&) const = default;
};

// A result in the event of its number and round (0 and timed final when the file names no known
// event). A result with a status does not count: read, its time is 0; written, the time recorded
// (if any) goes out with the status.
struct XM_RESULT {
  std::int64_t iWkNr = 0;
  CONV_ROUND eRound = CONV_ROUND_TIMED_FINAL;
  std::int64_t iPlatz = 0;  // 0 = not placed
  std::int64_t iZeit = 0;
  CONV_RESULT_STATUS eStatus = CONV_STATUS_OK;  // OK also for a status no code stands for
  std::vector<XM_SPLIT> Splits;
  // Where the file holds it: DSV the number of its line among the result lines, LENEX its id.
  std::int64_t iZeile = 0;
  std::string zResultId;
  // Filled for writing (the readers leave them empty): every ranking the result counts in, in
  // ranking order (DSV writes one result line each, the first carries the splits; LENEX one
  // RANKING each); the reason of a disqualification; the reaction time; lane; relay swimmers.
  std::vector<XM_RESULT_PLACE> Places;
  std::string zBemerkung;
  bool bReaktion = false;
  std::int64_t iReaktion = 0;
  std::int64_t iBahn = 0;
  std::vector<XM_RESULT_LEG> Legs;
  std::int64_t iDisqLeg = 0;  // a disqualified relay: the leg of the swimmer, 0 a reason of the team
  // Written: the event (XM_EVENT::iId) it was swum in where two events share number and round (a
  // second swim-off of one final); 0: the event of its number and round.
  std::int64_t iEvent = 0;
  bool operator==(const XM_RESULT&) const = default;
};

struct XM_RESULT_ATHLETE {
  std::int64_t iId = 0;  // number inside the file
  std::string zName, zVorname;
  CONV_GENDER eGender = CONV_GENDER_UNKNOWN;
  std::int64_t iGeburt = 0;  // yyyymmdd; the year times 10000 where only the year is known
  std::string zLizenz;       // registration number as given
  std::string zNation1, zNation2, zNation3;  // written only
  std::vector<XM_RESULT> Results;  // written: empty for a relay swimmer without own start
  bool operator==(const XM_RESULT_ATHLETE&) const = default;
};

// A relay team with its results (written only; the readers count relay results in the club).
struct XM_RESULT_RELAY {
  std::int64_t iId = 0;  // number inside the file
  std::int64_t iNr = 0;  // the club's team number
  std::string zName;
  CONV_GENDER eGender = CONV_GENDER_MIXED;
  XM_AGES Ages;
  std::vector<XM_RESULT> Results;
  bool operator==(const XM_RESULT_RELAY&) const = default;
};

// A club as the file lists it, with the athletes whose results it holds and the number of its
// relay results (counted only: no reader takes relays). Written, the relays come with their results.
struct XM_RESULT_CLUB {
  std::string zName;
  std::int64_t iKennzahl = 0, iLsv = 0;
  std::vector<XM_RESULT_ATHLETE> Athletes;
  std::int64_t iStaffelergebnisse = 0;
  std::string zNation;                  // written only
  std::vector<XM_RESULT_RELAY> Relays;  // written only
  bool operator==(const XM_RESULT_CLUB&) const = default;
};

// An official of a session (written only).
struct XM_RESULT_OFFICIAL {
  std::int64_t iAbsNr = 0;
  std::string zPosition;  // DSV position code
  std::string zName;      // "Last, First"
  std::string zVerein;
  bool operator==(const XM_RESULT_OFFICIAL&) const = default;
};

// Name and town are the meet's. Meet describes what a written file repeats of the meet (course,
// timing, organiser, host and contact, sessions, events, rankings as age groups); the readers leave
// it empty.
struct XM_RESULTS {
  std::string zName, zOrt;
  std::vector<XM_RESULT_CLUB> Clubs;
  XM_MEETDEF Meet;
  std::vector<XM_RESULT_OFFICIAL> Officials;
  bool operator==(const XM_RESULTS&) const = default;
};
