// Moving an entry of a meet between its starts and its rejected entries, and the remark of a
// rejected entry.
#pragma once

#include <cstdint>
#include <string>

// Outcome of a move.
enum class WkmeldrueckMove {
  Done,     // moved (or nothing to move: both ids -1)
  Refused,  // the entry cannot become a start: the participant has a start in that event already
            // or does not fit it; the rejection stays
  Failed,   // a statement failed (reported) or the id was unusable; nothing changed
  Swum,     // the start holds a result (time, status, splits, reaction time): a rejection would
            // lose it for good; the start stays
};

// Moves one entry as one transaction: with a start id the start becomes a rejected entry with the
// remark (the start goes with its splits, reaction times and line-up); with a rejection id the
// rejected entry becomes a new start without heat, lane, times or status (the remark goes).
// Exactly one id is used, the other is -1. A start with a result is never rejected (Swum; result
// then names it as "Nr. 1 - 100m Freistil (1:04,00)").
WkmeldrueckMove wkmeldrueckMoveEntry(std::int64_t startId, std::int64_t rejectionId, const std::string& remark,
                                     std::string* result = nullptr);

// Stores the remark of a rejected entry. 1, or 0 after a reported failure.
int wkmeldrueckStoreRemark(std::int64_t rejectionId, const std::string& remark);
