// Entries as exchange files carry them (clubs, athletes, relays and their line-ups, starts,
// officials, coaches), one form for every format's reader and writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/model/meetdef.h"
#include "exchange/model/xmtypes.h"

// Times in hundredths (0 = no entry time), dates yyyymmdd.

// One leg of a relay line-up: the athlete by its number inside the file.
struct XM_LEG {
  std::int64_t iAthlete = 0;
  std::int64_t iPosition = 0;  // 1 = first swimmer
  bool operator==(const XM_LEG&) const = default;
};

// An entry into the event of its number (and the file's event id where the format has one).
struct XM_START {
  std::int64_t iWkNr = 0, iEventId = 0;
  std::int64_t iZeit = 0;
  CONV_RESULT_STATUS eStatus = CONV_STATUS_OK;  // withdrawn entries stay listed
  std::vector<XM_LEG> Legs;                     // relays only
  std::int64_t iZeile = 0;  // read: its place among the club's entries in the file (1 = first)
  bool operator==(const XM_START&) const = default;
};

// Para classes of an athlete.
struct XM_HANDICAP {
  std::string zDbsId, zIpcId, zFrei, zBrust, zLagen, zAusnahme;
  bool operator==(const XM_HANDICAP&) const = default;
};

// An athlete without individual starts swims in relays only.
struct XM_ATHLETE {
  std::int64_t iId = 0;  // number inside the file; line-ups refer to it
  bool bKnown = true;    // false: only the number is known (no person data)
  std::string zName, zVorname;
  CONV_GENDER eGender = CONV_GENDER_FEMALE;
  std::int64_t iGeburt = 0;  // yyyymmdd; from a file with birth years only, the year times 10000
  std::string zLizenz;       // registration number as given
  std::string zNation1, zNation2, zNation3;
  std::optional<XM_HANDICAP> Handicap;
  std::vector<XM_START> Starts;
  bool operator==(const XM_ATHLETE&) const = default;
};

struct XM_RELAY {
  std::int64_t iId = 0;  // number inside the file
  std::int64_t iNr = 0;  // the club's team number
  std::string zName;
  CONV_GENDER eGender = CONV_GENDER_UNKNOWN;
  XM_AGES Ages;
  std::vector<XM_START> Starts;
  bool operator==(const XM_RELAY&) const = default;
};

// An official and the sessions the club offers them for.
struct XM_OFFICIAL {
  std::int64_t iId = 0;
  std::string zName, zVorname, zLizenz;
  CONV_GENDER eGender = CONV_GENDER_UNKNOWN;
  std::int64_t iGruppe = 0;  // official group code; 0 none
  bool bLizenz = true;       // false: no licence on record
  struct SESSION {
    std::int64_t iAbsNr = 0;
    std::string zEinsatz;  // DSV position code; empty when none was given
    bool operator==(const SESSION&) const = default;
  };
  std::vector<SESSION> Sessions;
  bool operator==(const XM_OFFICIAL&) const = default;
};

struct XM_COACH {
  std::int64_t iId = 0;
  std::string zName, zVorname;
  bool operator==(const XM_COACH&) const = default;
};

struct XM_CLUB {
  bool bKnown = true;  // false: the club's record is missing
  std::string zName, zNation;
  std::int64_t iKennzahl = 0, iLsv = 0;
  XM_CONTACT Address;                 // the club's address; its name is the contact person's
  bool bContactPerson = false;        // whether the address names a contact person
  std::vector<XM_ATHLETE> Athletes;
  std::vector<XM_RELAY> Relays;
  std::vector<XM_OFFICIAL> Officials;
  std::vector<XM_COACH> Coaches;
  // Read: lines left out because the record they name is missing from the file (each one warned
  // about), and of them the individual and the relay entries.
  std::int64_t iDroppedLines = 0, iDroppedStarts = 0, iDroppedRelayStarts = 0;
  bool operator==(const XM_CLUB&) const = default;
};

// The meet the entries are for, as far as an entry file repeats it.
struct XM_ENTRYMEET {
  bool bKnown = true;  // false: the meet's record is missing
  std::string zName, zOrt;
  XM_COURSE eCourse = XM_COURSE_NONE;
  std::int64_t iTiming = 0;
  std::int64_t iMeldeschlussDatum = 0, iMeldeschlussZeit = 0;
  bool operator==(const XM_ENTRYMEET&) const = default;
};

struct XM_ENTRIES {
  XM_ENTRYMEET Meet;
  std::vector<XM_SESSION> Sessions;
  std::vector<XM_EVENT> Events;  // in number order
  std::vector<XM_CLUB> Clubs;  // a club's entry file holds one
  bool operator==(const XM_ENTRIES&) const = default;
};
