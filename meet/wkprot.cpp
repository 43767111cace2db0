/*
 * Serves the running of a heat: reads its lanes, times and splits, writes end times and splits,
 * and turns a corrected finish order into adjusted times. Reads return 0 after a failed statement,
 * otherwise 1, and finish their query before another starts. Split distances and club names go
 * through one process-wide cache; splits are dropped when the data counter of the competitions
 * moves. A correction runs from wkprotArrivalRows, which lists the stored order, through
 * wkprotAdjustArrival, which works on the rows in memory, to wkprotApplyArrival or
 * wkprotApplyArrivalPlaces, which store times and positions.
 */
#include "meet/wkprot.h"

#include <algorithm>
#include <map>

#include "app/misc.h"
#include "app/res.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "meet/wkmeergexp.h"
#include "swim/conv.h"

namespace {

// Passed for the columns a write call is to leave as they are.
constexpr std::int64_t kX = DB_IGNORE_INT;
const char* const kCompetitionKey = "db.wk.wettkampf";

// What the split functions need of a competition. All zero when the competition has no row, which
// gives a race without splits.
struct SplitEntry {
  std::int64_t total = 0;
  std::int64_t code = 0;
  std::int64_t distance = 0;  // of a leg of a relay
};

// Kept for the life of the process. Only the splits are checked against a counter; club names stay
// as first read until wkprotReset.
struct Caches {
  std::map<std::int64_t, SplitEntry> splits;  // competition -> total distance and code
  std::int64_t seen = -1;                     // counter of "db.wk.wettkampf" the splits were read at
  std::map<std::int64_t, std::string> clubs;
};

Caches& caches() {
  static Caches c;
  return c;
}

// A key that was never counted reads as 0. That still differs from the initial seen of -1, so the
// first use passes through the clearing branch once and sets seen.
std::int64_t competitionCounter() {
  const auto& keys = resDataKeys();
  const auto it = keys.find(kCompetitionKey);
  return it == keys.end() ? 0 : it->second;
}

// The split entry of a competition, read when missing; false after a reported failure.
bool splitEntry(std::int64_t competition, SplitEntry& out) {
  Caches& c = caches();
  // A competition written since the cache was filled may have another distance or code.
  if (c.seen != competitionCounter()) {
    // One counter covers all competitions, so a change to any of them drops the whole map; entries
    // are read again one by one as they are asked for.
    c.splits.clear();
    c.seen = competitionCounter();
  }
  auto it = c.splits.find(competition);
  if (it == c.splits.end()) {
    dbSelect(DB_COMPETITION);
    if (!dbExecute("SELECT wettkampf.anz, wettkampf.distanz, wettkampf.zwischenzeiten FROM wettkampf WHERE id = ?",
                   "", 0, -1, {competition}))
      return false;
    SplitEntry e;
    if (dbNextRow()) {
      // Swimmers times distance per swimmer: a relay of 4 x 100 m has a total of 400, an
      // individual 200 m race 1 x 200.
      e.total = dbGetLong(0) * dbGetLong(1);
      e.distance = dbGetLong(1);
      e.code = dbGetLong(2);
    }
    dbFinishQuery();
    // Also reached without a row, so an unknown id is stored as a zero entry and not queried again
    // until the counter moves. A failed statement has returned before this and is retried on the
    // next call.
    it = c.splits.emplace(competition, e).first;
  }
  out = it->second;
  return true;
}

// Metres between two splits, 0 for a code without splits; callers must test for 0 before dividing.
// The mixed code has its first split at 50 and then steps of 100, so its distances need the
// special case in wkprotSplitDistanceByCode.
std::int64_t interval(std::int64_t code) {
  switch (code) {
    case DBWK_ZWISCHENZEITEN_25: return 25;
    case DBWK_ZWISCHENZEITEN_50: return 50;
    case DBWK_ZWISCHENZEITEN_50_100:
    case DBWK_ZWISCHENZEITEN_100: return 100;
    default: return 0;
  }
}

// Lanes of a listed text such as "3/5".
std::vector<std::int64_t> lanesOf(const std::string& text) {
  std::vector<std::int64_t> out;
  std::size_t from = 0;
  // The bound includes text.size() so that the last piece, or an empty text, gets its pass; from
  // then becomes size + 1 and ends the loop. Pieces without a leading number are skipped: "3/5"
  // gives 3 and 5, "3/" only 3.
  while (from <= text.size()) {
    std::size_t slash = text.find('/', from);
    if (slash == std::string::npos) slash = text.size();
    std::int64_t lane = 0;
    if (wkprotLaneOf(text.substr(from, slash - from), lane)) out.push_back(lane);
    from = slash + 1;
  }
  return out;
}

}  // namespace

// Number of splits before the finish, which is the end time and no split.
std::int64_t wkprotSplitCountByCode(std::int64_t code, std::int64_t total) {
  const std::int64_t step = interval(code);
  if (step == 0) return 0;
  // With splits each 50 m a 200 m race has 200 / 50 - 1 = 3 of them (50, 100, 150). The mixed code
  // on 400 m has 400 / 100 = 4 (50, 150, 250, 350); the last lies 50 m before the finish, so
  // nothing is subtracted.
  const std::int64_t count = code == DBWK_ZWISCHENZEITEN_50_100 ? total / 100 : total / step - 1;
  // A race no longer than one step, or a total of 0, would otherwise give 0 or -1.
  return std::max<std::int64_t>(count, 0);
}

// Splits count from k = 1; k = 0 is the start at 0 m. The mixed code gives 50, 150, 250 for k = 1,
// 2, 3. The upper end of k is not checked here, wkprotSplitCount gives it.
std::int64_t wkprotSplitDistanceByCode(std::int64_t code, std::int64_t k) {
  if (code == DBWK_ZWISCHENZEITEN_50_100) return k == 0 ? 0 : 100 * k - 50;
  return interval(code) * k;
}

std::int64_t wkprotSplitCount(std::int64_t competition) {
  SplitEntry e;
  return splitEntry(competition, e) ? wkprotSplitCountByCode(e.code, e.total) : 0;
}

std::int64_t wkprotSplitDistance(std::int64_t competition, std::int64_t k) {
  SplitEntry e;
  return splitEntry(competition, e) ? wkprotSplitDistanceByCode(e.code, k) : 0;
}

std::int64_t wkprotRaceDistance(std::int64_t competition) {
  SplitEntry e;
  return splitEntry(competition, e) ? e.total : 0;
}

// Number of the next split to be taken once the given distance is reached. With splits each 50 m
// in a 200 m race, 100 passes k = 1 and 2 and gives 3; 150 gives 4, one more than the count, which
// stands for the finish. A distance of 0 gives 1, and so does a competition whose entry cannot be
// read.
std::int64_t wkprotStepAfterDistance(std::int64_t competition, std::int64_t distance) {
  const std::int64_t count = wkprotSplitCount(competition);
  std::int64_t k = 0;
  while (k < count && distance > 0 && wkprotSplitDistance(competition, k + 1) <= distance) ++k;
  return k + 1;
}

// Needed when the cached values may no longer belong to the data, since club names are not
// refreshed in any other way.
void wkprotReset() {
  caches() = Caches{};
}

// A session without a linked pool returns 1 with found false and leaves first and last untouched,
// so a caller must look at found before using them.
int wkprotQueryLaneRange(std::int64_t session, std::int64_t& first, std::int64_t& last, bool& found) {
  found = false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT anlage.erstebahn, anlage.letztebahn FROM anlage"
                 " INNER JOIN abschnitt ON abschnitt.anlage = anlage.id WHERE abschnitt.id = ?",
                 "", 0, -1, {session}))
    return 0;
  if (dbNextRow()) {
    found = true;
    // Lanes stored beyond any pool make no endless rows.
    first = miscClampCount(dbGetLong(0), kMiscNumberLane);
    last = miscClampCount(dbGetLong(1), kMiscNumberLane);
  }
  dbFinishQuery();
  return 1;
}

int wkprotQueryHeats(std::int64_t competition, std::vector<WKPROT_HEAT>& heats) {
  heats.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT lauf.id, lauf.nr, lauf.zeit FROM lauf WHERE lauf.wettkampf = ? ORDER BY lauf.nr", "", 0, -1,
                 {competition}))
    return 0;
  while (dbNextRow()) heats.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

// The planned time is added only when one is stored; otherwise the text is the bare heat number.
std::string wkprotHeatText(const WKPROT_HEAT& heat) {
  std::string text = std::to_string(heat.iNr);
  if (heat.iZeit > 0) text += " (ca. " + convTimeOfDay(std::to_string(heat.iZeit), CONV_DB, CONV_GERMAN, 0) + " Uhr)";
  return text;
}

// The lanes of a heat by lane number, one entry for each start. Swimmer and team are left joins,
// so a start stays listed when its person or team record is missing. The club is joined through
// the team alone, because its name is needed only to label a team.
int wkprotQueryHeat(std::int64_t heat, std::vector<WKPROT_LANE>& lanes) {
  lanes.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.id, start.bahn, start.sportler, sportler.name, sportler.vorname, sportler.datum,"
                 " sportler.verein, start.staffel, staffel.name, staffel.verein, start.meldezeit, start.endzeit,"
                 " start.status, (SELECT MAX(zwischenzeit.distanz) FROM zwischenzeit"
                 "  WHERE zwischenzeit.start = start.id), COALESCE(staffel.nr, -1), verein.name"
                 " FROM (((start LEFT JOIN sportler ON start.sportler = sportler.id)"
                 " LEFT JOIN staffel ON start.staffel = staffel.id)"
                 " LEFT JOIN verein ON staffel.verein = verein.id)"
                 " INNER JOIN lauf ON start.lauf = lauf.id"
                 " WHERE lauf.id = ? ORDER BY start.bahn, start.id",
                 "", 0, -1, {heat}))
    return 0;
  while (dbNextRow()) {
    WKPROT_LANE l;
    l.iStart = dbGetLong(0);
    l.iBahn = dbGetLong(1);
    // Ids start at 0 and a missing join reads 0: the start's own columns tell the kind.
    if (dbGetLong(2) >= 0) {
      l.iEntrant = dbGetLong(2);
      l.zName = miscFormatName(dbGetString(3), dbGetString(4));
      // Dates are yyyymmdd, so 20080315 / 10000 gives 2008.
      l.zJahr = std::to_string(dbGetLong(5) / 10000);
      l.iVerein = dbGetLong(6);
    } else if (dbGetLong(7) >= 0) {
      l.bRelay = true;
      l.iEntrant = dbGetLong(7);
      // A team without a name of its own reads as its club and number, so two teams of a club differ.
      l.zName = dbGetLong(14) >= 0 ? wkmeergexpTeamName(dbGetString(8), dbGetString(15), dbGetLong(14))
                                   : dbGetString(8);
      l.iVerein = dbGetLong(9);
    }
    l.iMeldezeit = dbGetLong(10);
    l.iEndzeit = dbGetLong(11);
    l.iStatus = dbGetLong(12);
    l.iFurthest = dbGetLong(13);
    lanes.push_back(std::move(l));
  }
  dbFinishQuery();
  return 1;
}

// The name is empty for an unknown id, and that empty name is cached like a found one. A failed
// statement returns 0 without an entry, so the next call asks again.
int wkprotClubName(std::int64_t club, std::string& name) {
  auto& cache = caches().clubs;
  auto it = cache.find(club);
  if (it == cache.end()) {
    dbSelect(DB_COMPETITION);
    if (!dbExecute("SELECT verein.name FROM verein WHERE verein.id = ?", "", 0, -1, {club})) return 0;
    std::string found;
    if (dbNextRow()) found = dbGetString(0);
    dbFinishQuery();
    it = cache.emplace(club, found).first;
  }
  name = it->second;
  return 1;
}

// Pairs of distance and time by ascending distance, the form wkprotSplitLine takes.
int wkprotQuerySplits(std::int64_t start, std::vector<std::pair<std::int64_t, std::int64_t>>& splits) {
  splits.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT zwischenzeit.distanz, zwischenzeit.zeit FROM zwischenzeit WHERE zwischenzeit.start = ?"
                 " ORDER BY zwischenzeit.distanz",
                 "", 0, -1, {start}))
    return 0;
  while (dbNextRow()) splits.emplace_back(dbGetLong(0), dbGetLong(1));
  dbFinishQuery();
  return 1;
}

std::string wkprotSplitLine(const std::vector<std::pair<std::int64_t, std::int64_t>>& splits) {
  std::string line;
  for (const auto& [distance, zeit] : splits) {
    if (!line.empty()) line += " | ";
    line += std::to_string(distance) + "m: " + convTime(zeit, "", CONV_DB, CONV_GERMAN);
  }
  return line;
}

// An endzeit of 0 covers both a start without a time and an id without a row; wkprotReadResult
// tells the two apart by found.
int wkprotReadEndTime(std::int64_t start, std::int64_t& endzeit) {
  endzeit = 0;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.endzeit FROM start WHERE id = ?", "", 0, -1, {start})) return 0;
  if (dbNextRow()) endzeit = dbGetLong(0);
  dbFinishQuery();
  return 1;
}

int wkprotReadResult(std::int64_t start, bool& found, std::int64_t& endzeit, std::int64_t& status) {
  found = false;
  endzeit = 0;
  status = 0;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.endzeit, start.status FROM start WHERE id = ?", "", 0, -1, {start})) return 0;
  if (dbNextRow()) {
    found = true;
    endzeit = dbGetLong(0);
    status = dbGetLong(1);
  }
  dbFinishQuery();
  return 1;
}

// Changes the end time alone: status, lane and the recorded arrival position are passed as ignored
// and keep their values.
int wkprotWriteEndTime(std::int64_t start, std::int64_t endzeit) {
  return wkcoreWriteStart(1, kX, start, kX, kX, kX, kX, kX, endzeit, kX, kX, kX, std::string(DB_IGNORE_TEXT), kX);
}

int wkprotDeleteSplits(std::int64_t start) {
  dbSelect(DB_COMPETITION);
  return dbExecute("DELETE FROM zwischenzeit WHERE start = ?", "", 1, -1, {start});
}

// Finds the first split, by distance, whose time is not below value, such as one that contradicts
// an end time. With splits 50 m: 2900 and 100 m: 6100, a value of 6000 finds 100 m and 6100. An
// equal time counts as well. Without a match found is false, and distance and zeit are left
// untouched.
int wkprotSplitNotBelow(std::int64_t start, std::int64_t value, bool& found, std::int64_t& distance,
                        std::int64_t& zeit) {
  found = false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT zwischenzeit.zeit, zwischenzeit.distanz FROM zwischenzeit"
                 " WHERE zwischenzeit.start = ? AND zwischenzeit.zeit >= ? ORDER BY zwischenzeit.distanz",
                 "", 0, -1, {start, value}))
    return 0;
  if (dbNextRow()) {
    found = true;
    zeit = dbGetLong(0);
    distance = dbGetLong(1);
  }
  dbFinishQuery();
  return 1;
}

// Inserts or overwrites so that one row per start and distance remains.
int wkprotWriteSplit(std::int64_t start, std::int64_t distance, std::int64_t zeit) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT id FROM zwischenzeit WHERE start = ? AND distanz = ? ORDER BY id", "", 0, -1,
                 {start, distance}))
    return 0;
  // The ids are collected first, so the select is finished before the write calls run their own
  // statements.
  std::vector<std::int64_t> ids;
  while (dbNextRow()) ids.push_back(dbGetLong(0));
  dbFinishQuery();
  if (ids.empty()) return wkcoreWriteZwischenzeit(0, -1, start, distance, zeit);
  // Rows a distance got twice before are merged into the first one.
  for (std::size_t i = 1; i < ids.size(); ++i)
    if (!wkcoreWriteZwischenzeit(2, ids[i], kX, kX, kX)) return 0;
  // Comes after the surplus rows are gone. If deleting one fails, the call returns 0 and the first
  // row still holds its old time.
  return wkcoreWriteZwischenzeit(1, ids[0], start, distance, zeit);
}

// One text per place in finishing order, the lanes of a shared place joined by "/". Starts without
// a time are left out; the status plays no part.
int wkprotArrivalOrder(std::int64_t heat, std::vector<std::string>& order) {
  order.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.bahn, start.endzeit, start.einlauf FROM start"
                 " INNER JOIN lauf ON start.lauf = lauf.id"
                 " WHERE lauf.id = ? AND start.endzeit > 0 ORDER BY start.endzeit ASC, start.einlauf ASC, start.bahn",
                 "", 0, -1, {heat}))
    return 0;
  bool first = true;
  std::int64_t endzeit = 0, einlauf = 0;
  while (dbNextRow()) {
    const std::string lane = std::to_string(dbGetLong(0));
    // A place is shared only when time and arrival position both match; equal times with different
    // positions are parted. Lanes 3 and 5 with 6000 and position 1 and lane 4 with 6010 and
    // position 2 give "3/5" and "4". The first flag keeps back() from being called on an empty
    // list.
    if (!first && dbGetLong(1) == endzeit && dbGetLong(2) == einlauf)
      order.back() += "/" + lane;
    else
      order.push_back(lane);
    first = false;
    endzeit = dbGetLong(1);
    einlauf = dbGetLong(2);
  }
  dbFinishQuery();
  return 1;
}

std::string wkprotArrivalText(const std::vector<std::string>& order) {
  std::string text;
  for (const std::string& e : order) text += (text.empty() ? "" : " -- ") + e;
  return text;
}

// The rows in which a finish order is corrected: one per place with its lanes and time, followed
// by blank ones.
int wkprotArrivalRows(std::int64_t heat, std::vector<WKPROT_ARRIVAL_ROW>& rows) {
  rows.clear();
  std::vector<std::string> order;
  if (!wkprotArrivalOrder(heat, order)) return 0;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.endzeit, start.einlauf FROM start WHERE start.endzeit > 0 AND start.lauf = ?"
                 " ORDER BY start.endzeit ASC, start.einlauf ASC",
                 "", 0, -1, {heat}))
    return 0;
  std::vector<std::int64_t> times;
  bool first = true;
  std::int64_t endzeit = 0, einlauf = 0;
  while (dbNextRow()) {
    // Must group exactly as wkprotArrivalOrder does, by time and position in the same sort order,
    // because times[i] is matched to order[i] by index alone.
    if (first || dbGetLong(0) != endzeit || dbGetLong(1) != einlauf) times.push_back(dbGetLong(0));
    first = false;
    endzeit = dbGetLong(0);
    einlauf = dbGetLong(1);
  }
  dbFinishQuery();
  std::size_t extra = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    rows.push_back({order[i], i < times.size() ? times[i] : 0});
    // Each "/" is one lane that has no row of its own. "3/5" therefore adds one blank row at the
    // end, enough to give each lane of the tie its own row.
    extra += static_cast<std::size_t>(std::count(order[i].begin(), order[i].end(), '/'));
  }
  for (std::size_t i = 0; i < extra; ++i) rows.push_back({});
  return 1;
}

// Reads the number at the start of a text after blanks and ignores what follows, so "3/5" gives 3.
// Without a digit it returns false and leaves lane untouched. At most 9 digits are taken, which
// keeps std::stoll from throwing on an overlong input.
bool wkprotLaneOf(const std::string& text, std::int64_t& lane) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t digits = i;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && digits - i < 9) ++digits;
  if (digits == i) return false;
  lane = std::stoll(text.substr(i, digits - i));
  return true;
}

// Compares the listed order of the lanes with the typed one and gives lanes that changed order a
// common time. A row with nothing typed keeps its listed lanes; typed text stands for one lane.
// Returns 0 with a message and no entries when a lane appears twice or is not listed. To swap two
// single lanes both rows must be typed, as the untouched row would name its lane a second time.
int wkprotAdjustArrival(const std::vector<WKPROT_ARRIVAL_INPUT>& rows, std::vector<WKPROT_ARRIVAL_ENTRY>& entries,
                        std::string& error) {
  entries.clear();
  error.clear();
  // A lane with the row it stands in now (typed), the row it was listed in (listed), that row's
  // time, and the adjusted time, 0 while it has none.
  struct Work {
    std::int64_t lane;
    std::size_t typed, listed;
    std::int64_t listedTime, newTime;
  };
  std::vector<Work> work;
  // Adds a lane to work, or sets error and returns false.
  auto addLane = [&](std::int64_t lane, std::size_t r) {
    for (const Work& w : work)
      if (w.lane == lane) {
        error = "Die Bahn " + std::to_string(lane) + " wurde mehrfach angegeben.";
        return false;
      }
    std::size_t listed = rows.size();
    for (std::size_t j = 0; j < rows.size() && listed == rows.size(); ++j) {
      const std::vector<std::int64_t> l = lanesOf(rows[j].zLanes);
      if (std::find(l.begin(), l.end(), lane) != l.end()) listed = j;
    }
    if (listed == rows.size()) {
      error = "Die Bahn " + std::to_string(lane) + " ist in diesem Lauf nicht mit einer Zeit aufgeführt.";
      return false;
    }
    work.push_back({lane, r, listed, rows[listed].iZeit, 0});
    return true;
  };
  // Collected before the main pass, since the row a tied lane was moved to may come after the row
  // of the tie.
  std::vector<std::int64_t> typedLanes;
  for (const WKPROT_ARRIVAL_INPUT& row : rows) {
    std::int64_t lane = 0;
    if (!row.zTyped.empty() && wkprotLaneOf(row.zTyped, lane)) typedLanes.push_back(lane);
  }
  // The lanes that share their place with the lane before: a tie nobody ordered stays one.
  std::vector<std::int64_t> tied;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::int64_t> lanes =
        rows[r].zTyped.empty() ? lanesOf(rows[r].zLanes) : std::vector<std::int64_t>{};
    if (lanes.size() > 1) {
      // The lanes of the tie the user placed in a row of their own go there.
      std::erase_if(lanes, [&](std::int64_t l) {
        return std::find(typedLanes.begin(), typedLanes.end(), l) != typedLanes.end();
      });
    } else {
      std::int64_t lane = 0;
      lanes.clear();
      if (wkprotLaneOf(rows[r].zTyped.empty() ? rows[r].zLanes : rows[r].zTyped, lane)) lanes.push_back(lane);
    }
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      if (!addLane(lanes[k], r)) {
        work.clear();
        return 0;
      }
      // Only the second and later lanes of a row are marked; the first starts a place of its own.
      if (k > 0) tied.push_back(lanes[k]);
    }
  }
  // Pairs in listed order and in typed order; what both share is no swap.
  auto pairsBy = [&](auto key) {
    std::vector<std::size_t> idx(work.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return key(work[a]) < key(work[b]); });
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    for (std::size_t i = 0; i < idx.size(); ++i)
      for (std::size_t j = i + 1; j < idx.size(); ++j) pairs.emplace_back(work[idx[i]].lane, work[idx[j]].lane);
    return pairs;
  };
  std::vector<std::pair<std::int64_t, std::int64_t>> a = pairsBy([](const Work& w) { return w.listed; });
  std::vector<std::pair<std::int64_t, std::int64_t>> b = pairsBy([](const Work& w) { return w.typed; });
  std::vector<std::pair<std::int64_t, std::int64_t>> swappedA;
  // Strikes the pairs found in both lists. What remains in swappedA and b are the same lane pairs
  // in opposite order. Listed 3, 4, 5 and typed 4, 3, 5 leaves (3, 4) in swappedA and (4, 3) in b.
  for (const auto& p : a) {
    auto it = std::find(b.begin(), b.end(), p);
    if (it != b.end())
      b.erase(it);
    else
      swappedA.push_back(p);
  }
  std::vector<std::vector<std::int64_t>> groups;
  // Puts a swapped pair into the groups that already hold one of its lanes, or opens a new one.
  // Lanes are appended without a check, so duplicates must be removed before the mean is taken.
  auto group = [&](const std::pair<std::int64_t, std::int64_t>& p) {
    bool added = false;
    for (auto& g : groups)
      if (std::find(g.begin(), g.end(), p.first) != g.end() || std::find(g.begin(), g.end(), p.second) != g.end()) {
        g.push_back(p.first);
        g.push_back(p.second);
        added = true;
      }
    if (!added) groups.push_back({p.first, p.second});
  };
  for (const auto& p : swappedA) group(p);
  for (const auto& p : b) group(p);
  for (auto& g : groups) {
    std::sort(g.begin(), g.end());
    g.erase(std::unique(g.begin(), g.end()), g.end());
    std::int64_t sum = 0;
    for (std::int64_t lane : g)
      for (const Work& w : work)
        if (w.lane == lane) {
          sum += w.listedTime;
          break;
        }
    const std::int64_t n = static_cast<std::int64_t>(g.size());
    // Mean rounded up to a whole hundredth. Lanes with 6000 and 6011 both get (12011 + 1) / 2 =
    // 6006; their order then rests on the arrival position stored with the time.
    const std::int64_t mean = (sum + n - 1) / n;
    for (Work& w : work)
      if (std::find(g.begin(), g.end(), w.lane) != g.end()) w.newTime = mean;
  }
  std::stable_sort(work.begin(), work.end(), [](const Work& x, const Work& y) { return x.typed < y.typed; });
  for (const Work& w : work) {
    WKPROT_ARRIVAL_ENTRY e;
    e.iLane = w.lane;
    // Set for a lane that belongs to a swapped group, even where the mean equals its listed time.
    e.bChanged = w.newTime > 0;
    e.iZeit = e.bChanged ? w.newTime : w.listedTime;
    // Tied only while both keep one time: an adjusted time parts them.
    e.bTied = !entries.empty() && std::find(tied.begin(), tied.end(), w.lane) != tied.end() &&
              entries.back().iZeit == e.iZeit;
    entries.push_back(e);
  }
  return 1;
}

// Makes each lane a place of its own, so lanes with equal times still get different positions in
// the order given. Ties need wkprotApplyArrivalPlaces.
int wkprotApplyArrival(std::int64_t heat, const std::vector<std::pair<std::int64_t, std::int64_t>>& laneTimes) {
  std::vector<WKPROT_ARRIVAL_PLACE> places;
  for (const auto& [lane, zeit] : laneTimes) places.push_back({{lane}, zeit});
  return wkprotApplyArrivalPlaces(heat, places);
}

// Stores time and position of the lanes, places counted from 1. Lanes of one place share the
// position and the next place gets the following number: {3, 5}, {4} become 1, 1, 2. The ranking
// of a round parts equal times of a heat by this position, so it decides between lanes given a
// common time. A failed statement returns 0 at once; starts updated before it are not reset here.
int wkprotApplyArrivalPlaces(std::int64_t heat, const std::vector<WKPROT_ARRIVAL_PLACE>& places) {
  std::int64_t position = 0;
  for (const WKPROT_ARRIVAL_PLACE& place : places) {
    // Skipped before counting, so an empty place leaves no gap in the positions.
    if (place.lanes.empty()) continue;
    ++position;
    const std::int64_t zeit = place.iZeit;
    for (std::int64_t lane : place.lanes) {
      dbSelect(DB_COMPETITION);
      // Selects only starts whose time or position differs, so unchanged rows are not written
      // again. IS NOT also matches a NULL column, which <> would pass over.
      if (!dbExecute("SELECT start.id FROM start WHERE start.lauf = ? AND start.bahn = ?"
                     " AND (start.endzeit IS NOT ? OR start.einlauf IS NOT ?)",
                     "", 0, -1, {heat, lane, zeit, position}))
        return 0;
      std::vector<std::int64_t> ids;
      while (dbNextRow()) ids.push_back(dbGetLong(0));
      dbFinishQuery();
      for (std::int64_t id : ids)
        if (!dbExecute("UPDATE start SET endzeit = ?, einlauf = ? WHERE id = ?", "", 1, -1,
                       {zeit, position, id}))
          return 0;
    }
  }
  return 1;
}

std::vector<std::int64_t> wkprotLanesOf(const std::string& text) {
  return lanesOf(text);
}
