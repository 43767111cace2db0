// Results as exchange files carry them (results, splits, statuses), one form for every format's
// reader and writer.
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

// A result of an athlete or a relay in the event of its number and round.
struct XM_RESULT {
  std::int64_t iWkNr = 0;
  CONV_ROUND eRound = CONV_ROUND_TIMED_FINAL;
  std::int64_t iPlatz = 0;  // 0 = not placed
  std::int64_t iZeit = 0;
  CONV_RESULT_STATUS eStatus = CONV_STATUS_OK;
  std::string zBemerkung;
  std::int64_t iReaktion = 0;  // reaction time; 0 = none
  std::vector<XM_SPLIT> Splits;
  bool operator==(const XM_RESULT&) const = default;
};

struct XM_RESULT_ATHLETE {
  std::string zName, zVorname;
  CONV_GENDER eGender = CONV_GENDER_FEMALE;
  std::int64_t iGeburt = 0;  // yyyymmdd; the year times 10000 where only the year is known
  std::string zLizenz;
  std::string zVerein;
  std::int64_t iKennzahl = 0;  // the club's number
  std::vector<XM_RESULT> Results;
  bool operator==(const XM_RESULT_ATHLETE&) const = default;
};

struct XM_RESULT_RELAY {
  std::int64_t iNr = 0;
  std::string zVerein;
  std::int64_t iKennzahl = 0;
  std::vector<XM_RESULT> Results;
  std::vector<XM_RESULT_ATHLETE> Swimmers;  // by leg
  bool operator==(const XM_RESULT_RELAY&) const = default;
};

struct XM_RESULTS {
  std::string zName, zOrt;
  XM_COURSE eCourse = XM_COURSE_NONE;
  std::int64_t iDatumVon = 0, iDatumBis = 0;
  std::vector<XM_RESULT_ATHLETE> Athletes;
  std::vector<XM_RESULT_RELAY> Relays;
  bool operator==(const XM_RESULTS&) const = default;
};
