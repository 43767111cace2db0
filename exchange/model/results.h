// Results as exchange files carry them (results, splits, statuses), one form for every format's
// reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/model/xmtypes.h"

// Times in hundredths, dates yyyymmdd.

struct XM_SPLIT {
  std::int64_t iDistanz = 0;
  std::int64_t iZeit = 0;
  bool operator==(const XM_SPLIT&) const = default;
};

// A result in the event of its number and round (0 and timed final when the file names no known
// event). A result with a status does not count: its time is 0.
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
  bool operator==(const XM_RESULT&) const = default;
};

struct XM_RESULT_ATHLETE {
  std::int64_t iId = 0;  // number inside the file
  std::string zName, zVorname;
  CONV_GENDER eGender = CONV_GENDER_UNKNOWN;
  std::int64_t iGeburt = 0;  // yyyymmdd; the year times 10000 where only the year is known
  std::string zLizenz;       // registration number as given
  std::vector<XM_RESULT> Results;
  bool operator==(const XM_RESULT_ATHLETE&) const = default;
};

// A club as the file lists it, with the athletes whose results it holds and the number of its
// relay results (counted only: nothing reads relays).
struct XM_RESULT_CLUB {
  std::string zName;
  std::int64_t iKennzahl = 0, iLsv = 0;
  std::vector<XM_RESULT_ATHLETE> Athletes;
  std::int64_t iStaffelergebnisse = 0;
  bool operator==(const XM_RESULT_CLUB&) const = default;
};

struct XM_RESULTS {
  std::string zName, zOrt;
  std::vector<XM_RESULT_CLUB> Clubs;
  bool operator==(const XM_RESULTS&) const = default;
};
