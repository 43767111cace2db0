// Results editor: the queries behind the page "Ergebnisse und Bestzeiten bearbeiten" and the saving
// of a start (time, place, split times), its deletion and the saving of a best time. No user
// interface here; the page lives in veergedit_page.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A row of a selection box.
struct VEERGEDIT_ROW {
  std::int64_t iId = -1;
  std::string zName;
  std::string zVorname;
  std::int64_t iWert1 = 0;  // athletes: geburtstag; competitions: nr
  std::int64_t iWert2 = 0;  // athletes: geschlecht; competitions: anz
  std::int64_t iWert3 = 0;  // competitions: laenge
  std::int64_t iWert4 = 0;  // competitions: schwimmart
  std::int64_t iWert5 = 0;  // competitions: gens
};

// Queries of the club database; 1, or 0 after a reported failure (out then holds the rows so far).
// Athletes with an open start right (of the club when club >= 0): `with` those with a result in
// the meet, `others` the other active ones.
int veergeditQueryResultAthletes(std::int64_t meet, std::int64_t club, std::vector<VEERGEDIT_ROW>& with,
                                 std::vector<VEERGEDIT_ROW>& others);
int veergeditQueryBestTimeAthletes(std::int64_t club, std::vector<VEERGEDIT_ROW>& out);
// Competitions of the meet: `with` those the athlete has a result in, `others` the rest.
int veergeditQueryCompetitions(std::int64_t meet, std::int64_t athlete, std::vector<VEERGEDIT_ROW>& with,
                               std::vector<VEERGEDIT_ROW>& others);

// A start as stored: result id (-1 when there is none), time, place and split times.
struct VEERGEDIT_SPLIT {
  std::int64_t iId = -1;
  std::int64_t iDistanz = 0;
  std::int64_t iZeit = 0;
};
struct VEERGEDIT_START {
  std::int64_t iId = -1;
  std::int64_t iZeit = 0;
  std::int64_t iPlatz = 0;
  std::vector<VEERGEDIT_SPLIT> mSplits;  // by distance
};
// 1, or 0 after a reported failure.
int veergeditLoadStartData(std::int64_t meet, std::int64_t competition, std::int64_t athlete, VEERGEDIT_START& out);

// Asks whether the faster time is to become the best time; true for "Ja".
using VEERGEDIT_ASK = std::function<bool()>;
// Saves the start (result id -1: a new one) with its split times, which replace the stored ones.
// A counting start (place 0 or more) with a time above 0 that beats the stored best time (or
// finds none) asks first, unless the competition is left out of best times; "Ja" writes the best
// time. One transaction: 1 when everything was written, 0 after a failure (reported), and then
// nothing was.
int veergeditSaveStartData(std::int64_t resultId, std::int64_t athlete, std::int64_t competition,
                           std::int64_t time, std::int64_t place, const std::vector<VEERGEDIT_SPLIT>& splits,
                           const VEERGEDIT_ASK& ask);
// Deletes the result with its split times; 0 for id -1 or after a failure.
int veergeditDeleteStartData(std::int64_t resultId);

// The stored best time of the athlete over distance, stroke and course: 1 with id and time (id -1
// when none is stored), 0 after a failure.
int veergeditLoadBestTimeData(std::int64_t athlete, std::int64_t distance, std::int64_t stroke, std::int64_t course,
                              std::int64_t& id, std::int64_t& time);
// Inserts (id -1) or updates the best time; its meet becomes -1. 1 or 0.
int veergeditSaveBestTimeData(std::int64_t id, std::int64_t athlete, std::int64_t distance, std::int64_t stroke,
                              std::int64_t course, std::int64_t time);
