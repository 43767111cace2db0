// The meet definition as exchange files carry it (meet, sessions, events, age groups, qualifying
// times, fees, contacts, pools), one form for every format's reader and writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange/model/xmtypes.h"

// Dates yyyymmdd, times of day hhmmss, amounts cents, swim times hundredths; 0 = not given.

struct XM_POOL {
  std::string zName, zStrasse, zPlz, zOrt, zLand;
  XM_COURSE eCourse = XM_COURSE_NONE;
  std::int64_t iErsteBahn = 0, iLetzteBahn = 0;
  std::string zTemperatur;
  bool operator==(const XM_POOL&) const = default;
};

struct XM_SESSION {
  std::int64_t iNr = 0, iDatum = 0;
  std::int64_t iEinlass = 0, iEinschwimmen = 0, iKarisitzung = 0, iMannsitzung = 0, iBeginn = 0, iEnde = 0;
  bool bRelativ = false;      // the times are hours after the previous session
  std::int64_t iTiming = -1;  // timing code; -1 = the meet's
  std::optional<XM_POOL> Pool;
  bool operator==(const XM_SESSION&) const = default;
};

struct XM_EVENT {
  std::int64_t iId = 0;  // the file's event id; the row id when written
  std::int64_t iNr = 0, iAbschnitt = 0, iSortPos = 0;
  CONV_ROUND eRound = CONV_ROUND_TIMED_FINAL;
  CONV_GENDER eGender = CONV_GENDER_FEMALE;
  std::int64_t iAnz = 1, iDistanz = 0;
  CONV_STROKE_TECHNIQUE iStroke = 0;  // negative: a stroke no format knows
  std::int64_t iBestenliste = 0;      // ranking category code
  std::int64_t iMeldegeld = 0;
  std::int64_t iMeldegeldEnm = 0;  // late-entry fee, for the time standards of the event
  // The round it qualifies from as the file names it (DSV qualiwk and qualiart, LENEX
  // preveventid), by number and round; number 0: the file names none.
  std::int64_t iQualiNr = 0;
  CONV_ROUND eQualiRound = CONV_ROUND_TIMED_FINAL;
  bool operator==(const XM_EVENT&) const = default;
};

// The event a final or semi-final names as the round it qualifies from, where the list holds it and
// it is a round one qualifies from (timed final, heats, semi-final); nullptr otherwise.
inline const XM_EVENT* xmNamedQualifying(const std::vector<XM_EVENT>& events, const XM_EVENT& w) {
  if ((w.eRound != CONV_ROUND_FINAL && w.eRound != CONV_ROUND_SEMI) || w.iQualiNr <= 0) return nullptr;
  if (w.eQualiRound != CONV_ROUND_TIMED_FINAL && w.eQualiRound != CONV_ROUND_HEATS &&
      w.eQualiRound != CONV_ROUND_SEMI)
    return nullptr;
  for (const XM_EVENT& e : events)
    if (&e != &w && e.iNr == w.iQualiNr && e.eRound == w.eQualiRound) return &e;
  return nullptr;
}

// A ranking of the event of its number (and round).
struct XM_AGEGROUP {
  std::int64_t iId = 0;  // the file's age group id; the row id when written
  std::int64_t iWkNr = 0, iSortPos = 0;
  CONV_ROUND eRound = CONV_ROUND_TIMED_FINAL;
  CONV_GENDER eGender = CONV_GENDER_FEMALE;
  XM_AGES Ages;
  std::string zName;
  std::int64_t iJahr = 0;  // written results: the year ages count in; 0 the first session's
  // Written: the event (XM_EVENT::iId) it belongs to where two events share number and round (a
  // second swim-off of one final); 0: the event of its number and round.
  std::int64_t iEvent = 0;
  bool operator==(const XM_AGEGROUP&) const = default;
};

// A qualifying time (slowest allowed entry time) of the event of its number.
struct XM_QUALIFYING {
  std::int64_t iWkNr = 0;
  CONV_ROUND eRound = CONV_ROUND_TIMED_FINAL;
  XM_AGES Ages;
  std::int64_t iZeit = 0;
  bool operator==(const XM_QUALIFYING&) const = default;
};

struct XM_BANK {
  std::string zInhaber, zInstitut, zIban, zBic;
  bool operator==(const XM_BANK&) const = default;
};

// Sessions, events, age groups and qualifying times hang together by number: an event belongs to
// the session of its iAbschnitt, age groups and qualifying times to the event of their number.
struct XM_MEETDEF {
  std::string zName, zOrt;  // the meet's town
  XM_COURSE eCourse = XM_COURSE_NONE;
  std::int64_t iTiming = 0;  // timing code
  std::string zWeb, zVeranstalter, zAusrichter, zBesonderes;
  std::int64_t iMeldeschlussDatum = 0, iMeldeschlussZeit = 0, iMaxStarts = 0;
  std::int64_t iDatumVon = 0, iDatumBis = 0;  // first and last day as the file gives them
  std::int64_t iAltersstichtag = 0;           // the date ages count at; 0 = the default
  std::int64_t iEinzelmeldegeld = 0, iStaffelmeldegeld = 0, iGeldpauschal = 0;
  std::string zWaehrung;  // the fees' currency code; empty: not given (written as the euro)
  std::string zNation;    // the meet's nation code; empty: not given (written as the venue's)
  std::optional<XM_BANK> Bank;
  std::optional<XM_POOL> Venue;       // the meet's venue
  std::optional<XM_CONTACT> Contact;  // the organiser's contact person
  std::optional<XM_CONTACT> Address;  // where entries go
  std::vector<XM_SESSION> Sessions;
  std::vector<XM_EVENT> Events;        // in file order
  std::vector<XM_AGEGROUP> AgeGroups;  // in file order; positions count per event where a file nests
  std::vector<XM_QUALIFYING> Qualifying;
  bool operator==(const XM_MEETDEF&) const = default;
};
