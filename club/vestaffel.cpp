// Relay line-up finder: the data side of the page.
#include "club/vestaffel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "rt/date.h"
#include "swim/conv.h"

namespace {

using misc::num;

// A caller that gets true has an open result to read and must end it with dbFinishQuery; on false
// the callers here return without that call.
bool query(const std::string& sql) {
  dbSelect(DB_CLUB);
  return dbExecute(sql) == 1;
}

void refuse(const std::string& text) {
  sysMessageShow(text, "", 2, 0, 1, "OK");
}

// Binomial coefficient in double precision.
double choose(double n, double k) {
  if (k < 0 || n < k) return 0;
  double r = 1;
  // After step i the value is C(n - k + i, i), so the division leaves no remainder: for n = 5 and
  // k = 2 it runs 1, 4, 10. Above 2^53 a double no longer holds each whole number and the result
  // is approximate.
  for (double i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return std::round(r);
}

}  // namespace

VESTAFFEL_LINEUPS& vestaffelLineUps() {
  static VESTAFFEL_LINEUPS lineUps;
  return lineUps;
}

std::string vestaffelTimeKey(std::int64_t stroke, std::int64_t distance) {
  return num(stroke) + "-" + num(distance);
}

std::string vestaffelCountText(double count) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", count);
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// Queries of the page

int vestaffelQueryMeets(std::vector<VESTAFFEL_MEET>& out) {
  out.clear();
  // EXISTS lists a meet once however many relay events it has, where a join would repeat it.
  // vestaffelPreselectMeet relies on the descending dates, and the columns must follow the field
  // order of VESTAFFEL_MEET, which is filled by position.
  if (!query("SELECT v.id, v.name, v.datumvon, v.bahnlaenge"
             " FROM veranstaltung v"
             " WHERE EXISTS ("
             "   SELECT id"
             "   FROM wettkampf"
             "   WHERE wettkampf.veranstaltung = v.id"
             "   AND wettkampf.anz > 1"
             " )"
             " ORDER BY v.datumvon DESC"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

std::string vestaffelMeetText(const VESTAFFEL_MEET& meet) {
  return convDate(num(meet.iDatumVon), CONV_DB, CONV_DSV) + " - " + meet.zName;
}

int vestaffelPreselectMeet(const std::vector<VESTAFFEL_MEET>& meets, std::int64_t today) {
  if (meets.empty()) return -1;
  // Needs the list newest first. The first meet before today marks the border and the entry just
  // ahead of it is the next one to come: with meets in June, May and March and today in April,
  // index 2 is the first past one and index 1 is returned.
  for (std::size_t i = 0; i < meets.size(); ++i)
    if (meets[i].iDatumVon < today) return i == 0 ? 0 : static_cast<int>(i) - 1;
  return 0;
}

int vestaffelQueryRelayEvents(std::int64_t meet, std::vector<VESTAFFEL_EVENT>& out) {
  out.clear();
  if (!query("SELECT id, nr, anz, laenge, schwimmart, gens"
             " FROM wettkampf"
             " WHERE veranstaltung = " +
             num(meet) +
             " AND anz > 1"
             " ORDER BY wettkampf.abschnitt ASC, wettkampf.sortpos ASC"))
    return 0;
  // The record is filled by position, so the SELECT must keep the field order of VESTAFFEL_EVENT.
  while (dbNextRow())
    out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5)});
  dbFinishQuery();
  return 1;
}

std::string vestaffelEventText(const VESTAFFEL_EVENT& e) {
  return num(e.iNr) + " - " + num(e.iAnz) + " x " + num(e.iLaenge) + "m " +
         convStrokeTechnique(num(e.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0) + " " +
         convGender(num(e.iGens), CONV_DB, CONV_GERMAN);
}

int vestaffelQueryRelayEvent(std::int64_t event, VESTAFFEL_EVENT& out) {
  if (!query("SELECT anz, laenge, schwimmart, gens"
             " FROM wettkampf"
             " WHERE id = " +
             num(event)))
    return 0;
  const bool found = dbNextRow() != 0;
  // The event's number is not queried and is set to 0. Without a row, out keeps its previous
  // content, so the return value has to be checked before using it.
  if (found) out = {event, 0, dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3)};
  dbFinishQuery();
  return found ? 1 : 0;
}

// The position modulo 4 picks the stroke, so a medley with more than four swimmers starts over:
// stroke 4 with six swimmers gives 2, 1, 3, 0, 2, 1. A count of zero or less gives an empty list.
std::vector<std::int64_t> vestaffelLegStrokes(std::int64_t stroke, std::int64_t swimmers) {
  static const std::int64_t medley[] = {2, 1, 3, 0};
  static const std::int64_t medleyLegs[] = {7, 6, 8, 5};
  std::vector<std::int64_t> out;
  for (std::int64_t i = 0; i < swimmers; ++i) {
    if (stroke == 4)
      out.push_back(medley[i % 4]);
    else if (stroke == 9)
      out.push_back(medleyLegs[i % 4]);
    else
      out.push_back(stroke);
  }
  return out;
}

namespace {

// Candidate rows: id, name, first name, gender, birth date.
void readAthletes(std::vector<VESTAFFEL_SPORTLER>& out) {
  // Reads the result its caller opened and also ends it. Columns are taken by position, so both
  // SELECT lists that lead here must keep this order. mBZ stays empty until
  // vestaffelQueryBestTimes fills it.
  while (dbNextRow()) {
    VESTAFFEL_SPORTLER s;
    s.iID = dbGetLong(0);
    s.zName = dbGetString(1);
    s.zVorname = dbGetString(2);
    s.iGens = dbGetLong(3);
    // The date is a number of the form yyyymmdd, so dropping the last four digits leaves the year:
    // 20080517 becomes 2008.
    s.iJG = dbGetLong(4) / 10000;
    out.push_back(std::move(s));
  }
  dbFinishQuery();
}

// FROM and WHERE part shared by the selection list and the search. The join yields one row per
// matching entry, so the SELECT in front of it needs its DISTINCT to list an athlete with several
// entries once.
std::string enteredIn(std::int64_t meet) {
  return " FROM adresse, sportler, meldung, wettkampf"
         " WHERE sportler.adresse = adresse.id"
         " AND meldung.sportler = sportler.id"
         " AND meldung.wettkampf = wettkampf.id"
         " AND wettkampf.veranstaltung = " +
         num(meet) + " AND meldung.zeittyp = " + num(-1);
}

}  // namespace

// One SELECT head is joined with a FROM part per filter; a value other than the first three
// constants takes the group branch. Since out is emptied first, a return of 0 leaves an empty
// list.
int vestaffelQuerySelection(int filter, std::int64_t meet, std::int64_t group, std::vector<VESTAFFEL_SPORTLER>& out) {
  out.clear();
  std::string sql = "SELECT DISTINCT sportler.id, adresse.name, adresse.vorname, adresse.geschlecht, adresse.geburtstag";
  if (filter == VESTAFFEL_FILTER_ACTIVE) {
    sql += " FROM adresse, sportler WHERE sportler.adresse = adresse.id AND sportler.aktiv = 1";
  } else if (filter == VESTAFFEL_FILTER_ALL) {
    sql += " FROM adresse, sportler WHERE sportler.adresse = adresse.id";
  } else if (filter == VESTAFFEL_FILTER_ENTERED) {
    if (meet < 0) return 0;
    sql += enteredIn(meet);
  } else {
    if (group < 0) return 0;
    sql += " FROM adresse, sportler WHERE sportler.adresse = adresse.id AND sportler.gruppe = " + num(group);
  }
  if (!query(sql + " ORDER BY adresse.name, adresse.vorname")) return 0;
  readAthletes(out);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// The search: input and preparation

VESTAFFEL_STARTER vestaffelLegFromTexts(const std::string& distance, const std::string& stroke,
                                        const std::string& gender, const std::string& years) {
  VESTAFFEL_STARTER leg;
  leg.iDistanz = miscTextToInt(distance);
  leg.iNrSa = miscTextToInt(convStrokeTechnique(stroke, "", CONV_GERMAN, CONV_DB, 0));
  leg.iGens = miscTextToInt(convGender(gender, CONV_GERMAN, CONV_DB));
  // "2005 - 2010" splits into 2005 and, three characters after the dash position, 2010. Without
  // the separator the whole text is the lower bound and the upper one becomes 0, meaning none.
  const std::size_t dash = years.find(" - ");
  leg.iJGmin = miscTextToInt(years.substr(0, dash));
  leg.iJGmax = dash == std::string::npos ? 0 : miscTextToInt(years.substr(dash + 3));
  return leg;
}

// There is no ORDER BY: the order of delivery becomes the candidate index, and with it the order
// in which the enumeration tries athletes and settles ties between equal totals.
int vestaffelQueryCandidates(const VESTAFFEL_INPUT& in, std::vector<VESTAFFEL_SPORTLER>& out) {
  out.clear();
  std::string sql = "SELECT DISTINCT sportler.id, adresse.name, adresse.vorname, adresse.geschlecht, adresse.geburtstag";
  if (in.iSource == VESTAFFEL_SOURCE_ACTIVE) {
    sql += " FROM sportler, adresse WHERE sportler.adresse = adresse.id AND sportler.aktiv = 1";
  } else if (in.iSource == VESTAFFEL_SOURCE_ENTERED) {
    if (in.iMeet < 0) return 0;
    sql += enteredIn(in.iMeet);
  } else if (in.iSource == VESTAFFEL_SOURCE_OWN) {
    if (in.athletes.empty()) return 0;
    std::string ids;
    for (std::int64_t id : in.athletes) ids += (ids.empty() ? "" : ",") + num(id);
    sql += " FROM adresse, sportler WHERE sportler.adresse = adresse.id AND sportler.id IN (" + ids + ")";
  } else {
    return 0;
  }
  if (!query(sql)) return 0;
  readAthletes(out);
  return 1;
}

// A cheap first filter over the union of the legs' demands, run before best times are read at one
// query per athlete. It may keep someone no leg takes: with legs for 2005 to 2007 and 2010 to
// 2012, birth year 2008 stays. The exact test per leg follows in Enumeration::accepting.
void vestaffelNarrow(const std::vector<VESTAFFEL_STARTER>& legs, std::vector<VESTAFFEL_SPORTLER>& candidates) {
  bool female = false, male = false, either = false, openUpper = false;
  std::int64_t lowest = 9999, highest = 0;
  for (const VESTAFFEL_STARTER& leg : legs) {
    female |= leg.iGens == 0;
    male |= leg.iGens == 1;
    either |= leg.iGens == 2;
    // A leg without a lower bound has 0 here, which pulls the minimum to 0 and so switches off the
    // lower test below.
    lowest = std::min(lowest, leg.iJGmin);
    if (leg.iJGmax > 0)
      highest = std::max(highest, leg.iJGmax);
    else
      openUpper = true;
  }
  // Gender can rule someone out only if the legs all ask for the same one; a leg open to either,
  // or a mix of female and male legs, turns the test off.
  const bool byGender = !either && !(female && male);
  std::erase_if(candidates, [&](const VESTAFFEL_SPORTLER& s) {
    if (byGender && female && s.iGens == 1) return true;
    if (byGender && male && s.iGens == 0) return true;
    if (lowest > 0 && s.iJG < lowest) return true;
    // One leg without an upper bound is enough to keep late birth years, whatever the other legs
    // demand.
    return highest > 0 && !openUpper && s.iJG > highest;
  });
}

int vestaffelQueryBestTimes(const std::vector<VESTAFFEL_STARTER>& legs, std::int64_t course,
                            std::vector<VESTAFFEL_SPORTLER>& candidates) {
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  for (const VESTAFFEL_STARTER& leg : legs) {
    const std::pair<std::int64_t, std::int64_t> p{leg.iNrSa, leg.iDistanz};
    // Legs often share stroke and distance; each pair goes into the condition once. A 4 x 100
    // relay in one stroke needs a single pair.
    if (std::find(pairs.begin(), pairs.end(), p) == pairs.end()) pairs.push_back(p);
  }
  if (pairs.empty()) return 0;
  std::string which;
  for (const auto& [stroke, distance] : pairs)
    which += (which.empty() ? "" : " OR ") + std::string("(schwimmart = ") + num(stroke) +
             " AND distanz = " + num(distance) + ")";
  // One query per candidate, ended before the next starts. On a failure the candidates already
  // handled keep their times, so the caller has to drop the whole list.
  for (VESTAFFEL_SPORTLER& s : candidates) {
    std::string sql = "SELECT schwimmart, distanz, zeit FROM bestzeit WHERE sportler = " + num(s.iID);
    if (course > 0) sql += " AND bahnlaenge = " + num(course);
    if (!query(sql + " AND (" + which + ")")) return 0;
    while (dbNextRow()) {
      const std::int64_t time = dbGetLong(2);
      // A new key starts at 0, which counts as no time, so the first row replaces it. For an
      // athlete without a row the key is missing altogether; the enumeration treats both cases as
      // not able to swim the leg.
      std::int64_t& kept = s.mBZ.try_emplace(vestaffelTimeKey(dbGetLong(0), dbGetLong(1)), 0).first->second;
      // Both courses: the faster of two recorded times counts.
      if (kept <= 0 || (time > 0 && time < kept)) kept = time;
    }
    dbFinishQuery();
  }
  return 1;
}

// Compares just the demands of the legs, not athlete or time. legs[0] is read inside the loop
// alone, so an empty list is no problem and counts as identical.
bool vestaffelLegsIdentical(const std::vector<VESTAFFEL_STARTER>& legs) {
  for (const VESTAFFEL_STARTER& leg : legs)
    if (leg.iDistanz != legs[0].iDistanz || leg.iNrSa != legs[0].iNrSa || leg.iGens != legs[0].iGens ||
        leg.iJGmin != legs[0].iJGmin || leg.iJGmax != legs[0].iJGmax)
      return false;
  return true;
}

// Counts index vectors with repeated athletes included, so it exceeds the number of real line-ups:
// 8 candidates on 4 legs give C(11, 4) = 330 for identical legs and 8^4 = 4096 otherwise. It is
// the base of the percentage shown.
double vestaffelLineUpCount(std::int64_t n, std::int64_t k, bool identical) {
  if (identical) return choose(static_cast<double>(n + k - 1), static_cast<double>(k));
  return std::round(std::pow(static_cast<double>(n), static_cast<double>(k)));
}

// ---------------------------------------------------------------------------------------------
// Pass numbers of the exhaustive loop

namespace {

// Counts of the vectors the exhaustive loop visits, by the length still to fill.
class PassCounter {
 public:
  PassCounter(int n, int k, bool identical) : n_(n), k_(k), identical_(identical) {
    if (identical_) return;
    // Other legs: a vector is visited when no tail of it is below (0, 1, 2, ...). Reading left to
    // right, t is the length of the run 0, 1, ..., t-1 that the last values continue: the next value
    // may not be below t, equal continues the run, above ends it.
    tails_.assign(k_ + 1, std::vector<double>(k_ + 2, 0));
    // tails_[len][t] is the number of ways to fill len more places after a run of length t. With
    // nothing left to fill there is exactly one way, whatever the run.
    for (int t = 0; t <= k_ + 1; ++t) tails_[0][t] = 1;
    // The next value either equals t and lengthens the run, or is one of the n - 1 - t larger ones
    // and resets it to 0. For n = 3, k = 2: tails_[1][0] = 3 and tails_[1][1] = 2, so tails_[2][0]
    // = 2 + 2 * 3 = 8, which is all nine pairs except (0, 0).
    for (int len = 1; len <= k_; ++len)
      for (int t = 0; t <= k_; ++t)
        tails_[len][t] = (t < n_ ? tails_[len - 1][t + 1] : 0) + std::max(0, n_ - 1 - t) * tails_[len - 1][0];
  }

  // Visited vectors whose first prefix.size() values are below the prefix (not counting those
  // before the loop's first vector).
  double before(const int* prefix, int length) const {
    if (identical_) {
      std::vector<int> start(k_);
      for (int i = 0; i < k_; ++i) start[i] = i;
      // Subtracts the sorted vectors ahead of the start (0, 1, ..., k-1). A short prefix such as
      // (0) can lie before that start and would give a negative number, hence the lower limit of
      // 0.
      return std::max(0.0, sortedBefore(prefix, length) - sortedBefore(start.data(), k_));
    }
    double count = 0;
    int t = 0;
    for (int i = 0; i < length; ++i) {
      const int rest = k_ - i - 1, x = prefix[i];
      // Adds the vectors that share the prefix so far but have a smaller value here: value t
      // continues the run, the values from t + 1 to x - 1 end it. For n = 3 and prefix (2, 1) this
      // adds 2 + 3 = 5, then 1, so six vectors come before it.
      if (t < x) count += tails_[rest][t + 1] + std::max(0, x - 1 - t) * tails_[rest][0];
      t = x == t ? t + 1 : 0;
    }
    return count;
  }

 private:
  // Non-decreasing vectors below a non-decreasing prefix.
  double sortedBefore(const int* prefix, int length) const {
    double count = 0;
    int low = 0;
    for (int i = 0; i < length; ++i) {
      const int rest = k_ - i - 1;
      // With x at this place, the remaining ones take non-decreasing values from x to n - 1, which
      // is C(n - x + rest - 1, rest) ways. For n = 3, k = 2 and prefix (1, 2): 3 for x = 0, then
      // 1, together 4.
      for (int x = low; x < prefix[i]; ++x) count += choose(n_ - x + rest - 1, rest);
      low = prefix[i];
    }
    return count;
  }

  int n_, k_;
  bool identical_;
  std::vector<std::vector<double>> tails_;
};

}  // namespace

double vestaffelPassNumber(const std::vector<int>& vector, int n, bool identical) {
  // The count of earlier vectors plus one, so the first vector (0, 1) gets pass 1 and, for n = 3
  // with differing legs, (2, 1) gets pass 7.
  const PassCounter counter(n, static_cast<int>(vector.size()), identical);
  return counter.before(vector.data(), static_cast<int>(vector.size())) + 1;
}

// ---------------------------------------------------------------------------------------------
// The enumeration

namespace {

// Depth-first search over the legs that keeps the best line-ups in a bounded heap. run() lists the
// accepted candidates per leg, recurses through sets() or selections(), and both hand complete
// line-ups to store(); collect() then turns the heap into sorted records. An object serves one
// run, since the heap and the counters are not reset.
class Enumeration {
 public:
  Enumeration(const std::vector<std::shared_ptr<const VESTAFFEL_SPORTLER>>& candidates,
              const std::vector<VESTAFFEL_STARTER>& legs, std::int64_t ageMin, std::int64_t ageMax, std::int64_t year,
              std::size_t keep, const VESTAFFEL_PROGRESS& ui, VESTAFFEL_RUN& out)
      : candidates_(candidates),
        legs_(legs),
        n_(static_cast<int>(candidates.size())),
        k_(static_cast<int>(legs.size())),
        identical_(vestaffelLegsIdentical(legs)),
        ageMin_(ageMin),
        ageMax_(ageMax),
        year_(year),
        keep_(keep),
        ui_(ui),
        out_(out),
        passes_(n_, k_, identical_) {}

  void run() {
    out_.count = vestaffelLineUpCount(n_, k_, identical_);
    out_.lastPercent = 0;
    out_.cancelled = false;
    out_.lineUps.clear();
    status("");
    // Fewer candidates than legs cannot fill a line-up without repeating someone. A keep of 0 has
    // to stop here too, because hopeless() would read the top of an empty heap.
    if (k_ == 0 || n_ < k_ || keep_ == 0) return;
    accepting();
    vector_.assign(k_, 0);
    times_.assign(k_, 0);
    used_.assign(n_, 0);
    lastLook_ = std::chrono::steady_clock::now();
    if (identical_)
      sets(0, 0, 0);
    else
      selections(0, 0);
    if (!out_.cancelled) {
      // The highest vector stands for the end of the loop. As vectors ahead of the start are not
      // counted, the last figure can stay below 100: with n = 3, k = 2 and differing legs it is 8
      // of 9, shown as 88.
      std::vector<int> last(k_, n_ - 1);
      showPercent(passes_.before(last.data(), k_) + 1);
    }
    // Also runs after a cancel, so the line-ups found up to then are delivered.
    collect();
  }

 private:
  // Heap entry without the legs: slot names the row in slotIndex_, slotTime_ and slotAge_, so
  // reordering the heap leaves those arrays alone.
  struct Kept {
    std::int64_t total;
    std::uint64_t order;
    std::size_t slot;
  };
  // True when a ranks ahead of b: smaller total, or the same total found earlier. Used as "less
  // than", it puts the slowest entry on top of the heap and the fastest first when sorting; among
  // equal totals the latest found is the first to be pushed out.
  static bool slower(const Kept& a, const Kept& b) {
    return a.total != b.total ? a.total < b.total : a.order < b.order;
  }

  void status(const std::string& suffix) const {
    if (ui_.status)
      ui_.status("Untersuche " + vestaffelCountText(out_.count) + " Aufstellungen..." + suffix, out_.lastPercent);
  }

  void showPercent(double examined) {
    if (out_.count <= 0) return;
    const auto percent = static_cast<std::int64_t>(std::floor(examined * 100.0 / out_.count));
    if (percent == out_.lastPercent) return;
    // Stored before the call because status() passes lastPercent on. A percentage that has not
    // changed causes no update.
    out_.lastPercent = percent;
    status(" (" + num(percent) + " % abgeschlossen)");
  }

  // The candidates each leg accepts, in index order, with their times.
  void accepting() {
    accept_.assign(k_, {});
    for (int leg = 0; leg < k_; ++leg) {
      const VESTAFFEL_STARTER& l = legs_[leg];
      const std::string key = vestaffelTimeKey(l.iNrSa, l.iDistanz);
      for (int c = 0; c < n_; ++c) {
        const VESTAFFEL_SPORTLER& s = *candidates_[c];
        if (l.iGens != 2 && l.iGens != s.iGens) continue;
        if (l.iJGmin > s.iJG || (l.iJGmax != 0 && l.iJGmax < s.iJG)) continue;
        const auto it = s.mBZ.find(key);
        // A missing time and a time of 0 both exclude the athlete. This also guarantees the
        // positive times on which the cut in hopeless() rests.
        if (it == s.mBZ.end() || it->second <= 0) continue;
        accept_[leg].push_back({c, it->second});
      }
    }
  }

  // A look at the clock every so many steps; cancel and progress at most every interval.
  bool stop(int depth) {
    // Once cancelled, each level of the recursion gets true at once and the search unwinds.
    if (out_.cancelled) return true;
    if (++steps_ % 1024 != 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook_ < std::chrono::milliseconds(ui_.intervalMs)) return false;
    lastLook_ = now;
    // Positions beyond depth still hold values from earlier branches, so just the first depth + 1
    // count. The caller must have set vector_[depth] before calling.
    showPercent(passes_.before(vector_.data(), depth + 1) + 1);
    if (ui_.cancelled && ui_.cancelled()) out_.cancelled = true;
    return out_.cancelled;
  }

  // No line-up beyond the slowest kept one can enter a full list (times are above 0).
  bool hopeless(std::int64_t partial) const { return kept_.size() >= keep_ && partial >= kept_.front().total; }

  // Other legs: ordered selections, no candidate twice.
  void selections(int leg, std::int64_t partial) {
    for (const auto& [c, time] : accept_[leg]) {
      if (used_[c]) continue;
      vector_[leg] = c;
      if (stop(leg)) return;
      // Skips this candidate but not the rest of the list, which is sorted by index and not by
      // time, so a faster one may follow.
      if (hopeless(partial + time)) continue;
      times_[leg] = time;
      if (leg + 1 == k_) {
        store();
      } else {
        // The mark holds just for the deeper legs and is taken back even when they were cancelled,
        // so that the candidate is free for other branches.
        used_[c] = 1;
        selections(leg + 1, partial + time);
        used_[c] = 0;
        if (out_.cancelled) return;
      }
    }
  }

  // Identical legs: sets of different candidates in increasing index order.
  void sets(int leg, std::size_t from, std::int64_t partial) {
    // Identical legs accept the same athletes, so the first leg's list serves them all.
    const std::vector<std::pair<int, std::int64_t>>& a = accept_[0];
    // Leaves enough entries for the legs still to fill: with 6 accepted and 4 legs, the first leg
    // stops at index 2. Going on from i + 1 visits each group once, so 5 accepted on 2 legs give
    // 10 sets instead of 20 ordered pairs.
    for (std::size_t i = from; i + (k_ - leg - 1) < a.size(); ++i) {
      vector_[leg] = a[i].first;
      if (stop(leg)) return;
      if (hopeless(partial + a[i].second)) continue;
      times_[leg] = a[i].second;
      if (leg + 1 == k_)
        store();
      else
        sets(leg + 1, i + 1, partial + a[i].second);
      if (out_.cancelled) return;
    }
  }

  void store() {
    std::int64_t total = 0, age = 0;
    for (int leg = 0; leg < k_; ++leg) {
      total += times_[leg];
      age += year_ - candidates_[vector_[leg]]->iJG;
    }
    // The age bounds apply to the sum over the line-up, so they are tested when it is complete.
    // Rejected ones get no order number; an upper bound of 0 means none.
    if (age < ageMin_ || (ageMax_ > 0 && age > ageMax_)) return;
    const std::uint64_t order = found_++;
    std::size_t slot;
    if (kept_.size() < keep_) {
      // While the list grows, each entry gets the next row and the three arrays grow with it.
      slot = kept_.size();
      kept_.push_back({total, order, slot});
      std::push_heap(kept_.begin(), kept_.end(), slower);
      slotIndex_.resize((slot + 1) * k_);
      slotTime_.resize((slot + 1) * k_);
      slotAge_.resize(slot + 1);
    } else {
      // A full list takes a line-up only if it beats the slowest one. pop_heap moves that one to
      // the back, where it is replaced and its row reused, so the storage stays at keep_ rows.
      if (!(total < kept_.front().total)) return;
      std::pop_heap(kept_.begin(), kept_.end(), slower);
      slot = kept_.back().slot;
      kept_.back() = {total, order, slot};
      std::push_heap(kept_.begin(), kept_.end(), slower);
    }
    // These pointers must be taken after the resizing above, which can move the arrays.
    int* index = &slotIndex_[slot * k_];
    std::int64_t* time = &slotTime_[slot * k_];
    for (int leg = 0; leg < k_; ++leg) {
      index[leg] = vector_[leg];
      time[leg] = times_[leg];
    }
    slotAge_[slot] = age;
  }

  void collect() {
    // Ends the heap order, so store() must not be called afterwards.
    std::sort(kept_.begin(), kept_.end(), slower);
    out_.lineUps.reserve(kept_.size());
    std::vector<int> order(k_);
    for (const Kept& k : kept_) {
      const int* index = &slotIndex_[k.slot * k_];
      const std::int64_t* time = &slotTime_[k.slot * k_];
      for (int leg = 0; leg < k_; ++leg) order[leg] = leg;
      // Identical legs: the fastest swims first; equal times keep the index order.
      if (identical_) std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return time[a] < time[b]; });
      VESTAFFEL_STAFFEL s;
      s.iZeit = k.total;
      s.iGesamtalter = slotAge_[k.slot];
      for (int leg = 0; leg < k_; ++leg) {
        // Copies the demands of the leg at this position, then adds the swimmer. Sorting swimmers
        // by time cannot break a demand, because it happens for identical legs alone. The shared
        // pointer keeps the athlete alive after the candidate list is gone.
        VESTAFFEL_STARTER st = legs_[leg];
        st.iSpo = index[order[leg]];
        st.iZeit = time[order[leg]];
        st.sSpo = candidates_[st.iSpo];
        s.Starter.push_back(std::move(st));
      }
      out_.lineUps.push_back(std::move(s));
    }
  }

  // References to the caller's objects, which must outlive this one.
  const std::vector<std::shared_ptr<const VESTAFFEL_SPORTLER>>& candidates_;
  const std::vector<VESTAFFEL_STARTER>& legs_;
  const int n_, k_;
  const bool identical_;
  const std::int64_t ageMin_, ageMax_, year_;
  const std::size_t keep_;
  const VESTAFFEL_PROGRESS& ui_;
  VESTAFFEL_RUN& out_;
  // Built from n_, k_ and identical_, so it has to stay declared after them: members are
  // initialised in order of declaration.
  const PassCounter passes_;

  std::vector<std::vector<std::pair<int, std::int64_t>>> accept_;
  // The current branch: candidate index per leg, with times_ holding the matching times.
  std::vector<int> vector_;
  std::vector<std::int64_t> times_;
  std::vector<char> used_;
  std::vector<Kept> kept_;  // heap, the slowest on top
  // Row after row, k_ values per slot: leg j of slot s is at s * k_ + j, likewise in slotTime_.
  // slotAge_ has one value per slot.
  std::vector<int> slotIndex_;
  std::vector<std::int64_t> slotTime_, slotAge_;
  std::uint64_t found_ = 0, steps_ = 0;
  std::chrono::steady_clock::time_point lastLook_;
};

}  // namespace

void vestaffelEnumerate(const std::vector<std::shared_ptr<const VESTAFFEL_SPORTLER>>& candidates,
                        const std::vector<VESTAFFEL_STARTER>& legs, std::int64_t ageMin, std::int64_t ageMax,
                        std::int64_t year, std::size_t keep, const VESTAFFEL_PROGRESS& ui, VESTAFFEL_RUN& out) {
  Enumeration(candidates, legs, ageMin, ageMax, year, keep, ui, out).run();
}

// ---------------------------------------------------------------------------------------------
// The search

int vestaffelSearchLineUps(const VESTAFFEL_INPUT& in, VESTAFFEL_LINEUPS& lineUps, const VESTAFFEL_PROGRESS& ui) {
  if (in.legs.empty()) {
    refuse("Es ist kein Staffelschwimmer angelegt.");
    return 0;
  }
  if (in.iSource == VESTAFFEL_SOURCE_ENTERED && in.iMeet < 0) {
    refuse("Bitte wählen Sie eine Veranstaltung aus.");
    return 0;
  }
  if (in.iSource == VESTAFFEL_SOURCE_OWN && in.athletes.empty()) {
    refuse("Es ist kein Sportler ausgewählt.");
    return 0;
  }
  std::vector<VESTAFFEL_SPORTLER> found;
  if (!vestaffelQueryCandidates(in, found)) return 0;
  // Narrowing comes before the best times because those cost a query for each remaining athlete,
  // and the check for too few candidates then counts suitable ones.
  vestaffelNarrow(in.legs, found);
  const std::size_t k = in.legs.size();
  if (found.size() < k) {
    refuse("Es gibt nicht genügend passende Sportler für diese Staffel.");
    return 0;
  }
  if (!vestaffelQueryBestTimes(in.legs, in.iCourse, found)) return 0;
  std::vector<std::shared_ptr<const VESTAFFEL_SPORTLER>> candidates;
  candidates.reserve(found.size());
  // Moves the records out of found, which must not be used after this. The line-ups share these
  // records.
  for (VESTAFFEL_SPORTLER& s : found) candidates.push_back(std::make_shared<const VESTAFFEL_SPORTLER>(std::move(s)));

  // The vectors the search will try, from the candidates each leg accepts.
  const bool identical = vestaffelLegsIdentical(in.legs);
  double tries = 1;
  for (std::size_t leg = 0; leg < (identical ? 1 : k); ++leg) {
    std::int64_t accepted = 0;
    const VESTAFFEL_STARTER& l = in.legs[leg];
    for (const auto& s : candidates) {
      const auto it = s->mBZ.find(vestaffelTimeKey(l.iNrSa, l.iDistanz));
      if ((l.iGens == 2 || l.iGens == s->iGens) && l.iJGmin <= s->iJG && (l.iJGmax == 0 || l.iJGmax >= s->iJG) &&
          it != s->mBZ.end() && it->second > 0)
        ++accepted;
    }
    // For differing legs the product still counts vectors that repeat an athlete, so it is an
    // upper estimate. With 70 accepted on each of 4 legs it is 24010000 and the user is asked;
    // identical legs give C(70, 4) = 916895 and start at once.
    tries = identical ? choose(static_cast<double>(accepted), static_cast<double>(k)) : tries * accepted;
  }
  // An answer other than "Ja" returns before lineUps is touched, so the previous result stays.
  if (tries > VESTAFFEL_ASK_ABOVE &&
      sysMessageShow("Es sind " + vestaffelCountText(tries) +
                         " Aufstellungen zu untersuchen. Das kann sehr lange dauern. Trotzdem suchen?",
                     "", 4, 0, 1, "Ja", 2, "Nein") != 1)
    return 0;

  if (ui.window) ui.window(true);
  VESTAFFEL_RUN run;
  vestaffelEnumerate(candidates, in.legs, in.iAgeMin, in.iAgeMax, rt::dateToday() / 10000, VESTAFFEL_KEEP, ui, run);
  // Closed before the message about an empty result appears.
  if (ui.window) ui.window(false);
  // A cancelled run replaces the old list as well, and current goes back to -1 because an index
  // into the old list has no meaning here.
  lineUps.items = std::move(run.lineUps);
  lineUps.current = -1;
  if (lineUps.items.empty()) sysMessageShow("Es wurde keine gültige Staffelaufstellung gefunden.", "", 1, 0, 1, "OK");
  return 1;
}
