// Club best lists, the best-time overview and the best-list development.
#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <unordered_map>

#include "app/misc.h"
#include "app/sys.h"
#include "club/veergexp.h"
#include "db/db.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "rt/date.h"
#include "swim/conv.h"
#include "swim/zpunkte.h"

namespace {

using misc::num;
// These three helpers turn stored numbers into German display text. Print and CSV output share the
// time and date forms, but the CSV writers convert the gender themselves with CONV_DSV instead of
// genderText.
std::string timeText(std::int64_t t) {
  return convTime(t, "", CONV_DB, CONV_GERMAN);
}
std::string dateText(std::int64_t d) {
  return convDate(num(d), CONV_DB, CONV_GERMAN);
}
std::string genderText(std::int64_t g) {
  return convGender(num(g), CONV_DB, CONV_GERMAN);
}

// "ab <from> " and "bis <to>", each only when set.
std::string rangeText(const std::string& from, const std::string& to) {
  // The two halves are independent: with only a lower bound the text is "ab 01.01.2024 " including
  // the trailing space, with only an upper one "bis 31.12.2024", with both "ab 01.01.2024 bis
  // 31.12.2024". Without bounds it is empty.
  std::string out;
  if (!from.empty()) out = "ab " + from + " ";
  if (!to.empty()) out += "bis " + to;
  return out;
}
// A filter value of 0 means no bound, so it becomes an empty string here and rangeText then leaves
// out its half.
std::string nonZero(std::int64_t v, bool date = false) {
  if (v == 0) return "";
  return date ? dateText(v) : num(v);
}

// Header lines of the best-list filters.
void filterHeader(EXP_HEADER& header, const VEERGEXP_BEST_FILTER& f) {
  // Club and group use -1 for no choice, so an id of 0 still prints. The other lines are added
  // even when their filter is off; a range without bounds then has an empty value.
  if (f.iVerein >= 0) expHeaderAddLine(header, kExpLineLabel, "Startrecht", f.zVereinName);
  if (f.iGruppe >= 0) expHeaderAddLine(header, kExpLineLabel, "Gruppe", f.zGruppe);
  expHeaderAddLine(header, kExpLineLabel, "Zeitraum", rangeText(nonZero(f.iVon, true), nonZero(f.iBis, true)));
  expHeaderAddLine(header, kExpLineLabel, "Bahnlänge", veergexpCourseText(f.iBahn));
  expHeaderAddLine(header, kExpLineLabel, "Alter", rangeText(nonZero(f.iAkVon), nonZero(f.iAkBis)));
  expHeaderAddLine(header, kExpLineLabel, "Jahrgang", rangeText(nonZero(f.iJgVon), nonZero(f.iJgBis)));
}

// The conditions of the club's results after the joins: a start right at the club on the meet's
// dates (asked for, not joined: an athlete with two rights valid at a meet must not bring each
// result twice) and the filters in force.
std::string resultConditions(const VEERGEXP_BEST_FILTER& f, std::int64_t gender) {
  // The fragment begins with a blank and has no AND of its own, so the caller ends its WHERE text
  // with AND. It names einzelergebnis, wettkampf, sportler, adresse and veranstaltung, which all
  // have to be joined before it.
  std::string sql = " einzelergebnis.zeittyp = -2  AND einzelergebnis.zeit > 0";
  if (!f.bEinfach) sql += "  AND wettkampf.bestenliste <> 5";
  sql += gender < 0 ? std::string("  AND adresse.geschlecht IN (0, 1)") : "  AND adresse.geschlecht = " + num(gender);
  // The start right has to cover the whole meet: it ends no earlier than the meet's last day and
  // begins no later than its first. A date of 0 leaves that side open. Without a chosen club a
  // right at any club is enough.
  sql += "  AND EXISTS (SELECT startrecht.id FROM startrecht WHERE startrecht.sportler = sportler.id"
         " AND (startrecht.datumbis = 0 OR startrecht.datumbis >= veranstaltung.datumbis)"
         " AND (startrecht.datumvon = 0 OR startrecht.datumvon <= veranstaltung.datumvon)";
  // This condition belongs inside the EXISTS subquery, so it has to be added before the closing
  // bracket. Placed after it, it would name startrecht outside the subquery that supplies the
  // table.
  if (f.iVerein >= 0) sql += " AND startrecht.verein = " + num(f.iVerein);
  sql += ")";
  if (f.iVon) sql += " AND veranstaltung.datumvon >= " + num(f.iVon);
  if (f.iBis) sql += " AND veranstaltung.datumvon <= " + num(f.iBis);
  if (f.iBahn) sql += " AND veranstaltung.bahnlaenge = " + num(f.iBahn);
  // Dates are yyyymmdd numbers, so the whole-number division by 10000 leaves the year. A meet on
  // 20240315 and a birthday on 20101120 give 2024 - 2010 = 14, although the athlete is still 13 on
  // that day.
  const std::string age = "ROUND((veranstaltung.datumvon / 10000) - (adresse.geburtstag / 10000), 0)";
  if (f.iAkVon) sql += " AND " + age + " >= " + num(f.iAkVon);
  if (f.iAkBis) sql += " AND " + age + " <= " + num(f.iAkBis);
  if (f.iJgVon) sql += " AND ROUND(adresse.geburtstag / 10000) >= " + num(f.iJgVon);
  if (f.iJgBis) sql += " AND ROUND(adresse.geburtstag / 10000) <= " + num(f.iJgBis);
  if (f.iGruppe >= 0) sql += " AND sportler.gruppe = " + num(f.iGruppe);
  return sql;
}

// veergexpBestentwGather reads these columns by position: 0 and 1 the name parts, 2 the birthday,
// 3 the time, 4 the meet's first day, 5 its name, 6 the athlete's id. A column put in between
// shifts the indexes there.
const char* const kResultColumns =
    "SELECT adresse.name, adresse.vorname, adresse.geburtstag, einzelergebnis.zeit, veranstaltung.datumvon,"
    " veranstaltung.name, sportler.id";
// The joins refer to einzelergebnis and wettkampf, which the FROM clause in front of them has to
// name. Sportler comes before adresse because the address is found through the athlete.
const char* const kResultJoins =
    "  INNER JOIN sportler ON einzelergebnis.sportler = sportler.id"
    "  INNER JOIN adresse ON sportler.adresse = adresse.id"
    "  INNER JOIN veranstaltung ON wettkampf.veranstaltung = veranstaltung.id";

}  // namespace

// The best-list development runs this statement once per distance and gender. The best list
// applies the same rules in memory instead, so a change to a condition here or in resultConditions
// has to be made in readBestSources, BestSources::counts and the result query of
// veergexpBestenGather too, or the two evaluations disagree.
std::string veergexpBestResultsSql(const VEERGEXP_BEST_FILTER& f, std::int64_t distance, std::int64_t stroke,
                                  std::int64_t gender) {
  // The few events of the distance lead (CROSS JOIN keeps that order in SQLite); led by the
  // athletes, the statement would read through all results.
  return std::string(kResultColumns) +
         " FROM wettkampf CROSS JOIN einzelergebnis ON einzelergebnis.wettkampf = wettkampf.id" + kResultJoins +
         " WHERE wettkampf.laenge = " + num(distance) + "  AND wettkampf.schwimmart = " + num(stroke) + " AND" +
         resultConditions(f, gender) +
         // Equal times keep the order of their events and results.
         " ORDER BY einzelergebnis.zeit ASC, wettkampf.id, einzelergebnis.id";
}

namespace {

// Each athlete (told apart by id, so namesakes both stay) keeps its best result by `better`, the
// first of equal ones; the kept rows are ordered by name, then by `better`, then as they came. Only
// the kept rows are sorted: comparing names of every result cost more than reading them.
template <typename T, typename Better>
void bestPerAthlete(std::vector<T>& rows, Better better) {
  // Maps each athlete's id to the position of the best row so far. Since only a strictly better
  // row replaces it, times of 6500, 6300 and 6300 at positions 0, 3 and 5 leave position 3.
  std::unordered_map<std::int64_t, std::size_t> best;
  best.reserve(rows.size() / 8 + 16);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto [at, fresh] = best.try_emplace(rows[i].iSportler, i);
    if (!fresh && better(rows[i], rows[at->second])) at->second = i;
  }
  std::vector<std::size_t> order;
  order.reserve(best.size());
  for (const auto& [athlete, i] : best) order.push_back(i);
  // The hash map hands out its entries in no fixed order, so the comparison has to decide every
  // pair: name, then `better` asked both ways, then the original position. The last step makes the
  // result the same on each run.
  std::sort(order.begin(), order.end(), [&rows, &better](std::size_t a, std::size_t b) {
    if (const int c = rows[a].zName.compare(rows[b].zName)) return c < 0;
    if (better(rows[a], rows[b])) return true;
    if (better(rows[b], rows[a])) return false;
    return a < b;
  });
  std::vector<T> kept;
  kept.reserve(order.size());
  // Each position occurs once in the order, so its row can be moved out. The old rows are hollow
  // afterwards and are replaced as a whole.
  for (std::size_t i : order) kept.push_back(std::move(rows[i]));
  rows = std::move(kept);
}

struct Distance {
  std::int64_t distance = 0, stroke = 0;
  std::string word;
};
// Items that are no distance are dropped without notice, so the result can be shorter than the
// input and positions in the two need not agree. Repeated items stay. "100m Freistil" yields
// distance 100 and the word "Freistil", the text after "m ".
std::vector<Distance> distancesOf(const std::vector<std::string>& items) {
  std::vector<Distance> out;
  for (const std::string& item : items) {
    Distance d;
    if (!veergexpParseDistance(item, d.distance, d.stroke)) continue;
    d.word = item.substr(item.find("m ") + 2);
    out.push_back(d);
  }
  return out;
}

// Positions by id: a plain array over the ids' range when they lie close together, as the
// program's own ids do, else a hash map. A result looks its event and athlete up here.
class IdIndex {
 public:
  // Fills a fresh index and does not clear an earlier one. The ids should be unique, and their
  // order has to be that of the list the positions point into. An empty list leaves both stores
  // empty, so each lookup then gives -1.
  void build(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
    // The array is used while the ids span less than four times their number plus 1024. Ids 10, 12
    // and 15 span 5, below 1036, so six slots are made: slots 0, 2 and 5 hold the positions 0, 1
    // and 2, the others -1.
    if (offset(*hi, *lo) < 4 * ids.size() + 1024) {
      base_ = *lo;
      dense_.assign(offset(*hi, *lo) + 1, -1);
      for (std::size_t i = 0; i < ids.size(); ++i) dense_[offset(ids[i], base_)] = static_cast<int>(i);
    } else {
      sparse_.reserve(ids.size());
      for (std::size_t i = 0; i < ids.size(); ++i) sparse_.emplace(ids[i], static_cast<int>(i));
    }
  }
  // -1 when the id is not there.
  int find(std::int64_t id) const {
    // A filled array marks the dense form, as build gives it at least one slot. Only when it is
    // empty is the hash map asked.
    if (!dense_.empty()) {
      const std::uint64_t at = offset(id, base_);  // below the base it wraps past the end
      return at < dense_.size() ? dense_[at] : -1;
    }
    const auto at = sparse_.find(id);
    return at == sparse_.end() ? -1 : at->second;
  }

 private:
  // The subtraction is done unsigned because it then wraps in a defined way: id 9 with base 10
  // gives the largest 64-bit value, which the one size check in find rejects together with the ids
  // above the range.
  static std::uint64_t offset(std::int64_t id, std::int64_t base) {
    return static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(base);
  }
  std::int64_t base_ = 0;
  std::vector<int> dense_;
  std::unordered_map<std::int64_t, int> sparse_;
};

// What the best list's results are checked against, read once: the athletes of the gender and
// filters in force with their start rights at the club, the meets of the period and course, the
// events of the ticked distances in those meets. The conditions are those of the results
// statement, written to the same effect where they join two of these (a missing value never
// matches).
struct BestSources {
  // Used for start rights and for meets alike. The flags keep a missing date apart from a stored
  // 0, which in a start right means an open end, while a missing date never satisfies a
  // comparison.
  struct Dates {
    std::int64_t from = 0, to = 0;
    bool fromNull = false, toNull = false;
  };
  struct Athlete {
    std::int64_t id = 0, birth = 0, gender = 0;
    bool birthNull = false;
    std::string name;
    std::vector<Dates> rights;
  };
  struct Meet {
    Dates dates;
    std::string name;
  };
  struct Event {
    std::int64_t id = 0;
    int meet = 0;      // position among the meets
    int distance = 0;  // position of the first ticked distance it belongs to
  };
  // The positions stored in events and returned by the two indexes point into these vectors, so
  // their order must stay as read once the indexes are built.
  std::vector<Athlete> athletes;
  std::vector<Meet> meets;
  std::vector<Event> events;
  IdIndex athleteAt, eventAt;
  std::vector<std::vector<std::size_t>> sameDistance;  // per ticked distance: it and its repetitions
  std::int64_t ageFrom = 0, ageTo = 0;

  // A start right on the meet's dates and, when asked for, the competition age.
  bool counts(const Athlete& a, const Meet& m) const {
    // Only an age bound makes the birthday necessary: without one, an athlete with no birthday
    // still counts. With bounds 13 to 14, a birth year of 2010 and a meet in 2024 give 14 and
    // pass, while a meet in 2025 gives 15 and fails.
    if (ageFrom || ageTo) {
      if (a.birthNull || m.dates.fromNull) return false;
      const std::int64_t age = m.dates.from / 10000 - a.birth / 10000;
      if ((ageFrom && age < ageFrom) || (ageTo && age > ageTo)) return false;
    }
    // One covering right is enough, and several of them still count the result once. A right from
    // 20230801 to 20240630 covers a meet on 20240629 and 20240630, but not one that ends on
    // 20240701. An open side also matches a meet whose date on that side is missing.
    for (const Dates& r : a.rights)
      if (!r.toNull && (r.to == 0 || (!m.dates.toNull && r.to >= m.dates.to)) && !r.fromNull &&
          (r.from == 0 || (!m.dates.fromNull && r.from <= m.dates.from)))
        return true;
    return false;
  }
};

// Expects an empty src and at least one distance, since the list of VALUES may not be empty. The
// order of the reads matters: rights are attached through the athletes' index and events through
// the meets' index, so each index is built first. Each query is finished before the next one
// begins. After false, src is only partly filled.
bool readBestSources(const VEERGEXP_BEST_FILTER& f, const std::vector<Distance>& distances, BestSources& src) {
  src.ageFrom = f.iAkVon;
  src.ageTo = f.iAkBis;
  std::string sql =
      "SELECT sportler.id, adresse.name, adresse.vorname, adresse.geburtstag, adresse.geburtstag IS NULL,"
      " adresse.geschlecht FROM sportler INNER JOIN adresse ON sportler.adresse = adresse.id WHERE";
  // The gender, birth year and group filters are applied here once per athlete, so results of
  // anyone else are dropped later simply because their id is not in the index.
  sql += f.iGens < 0 ? std::string(" adresse.geschlecht IN (0, 1)") : " adresse.geschlecht = " + num(f.iGens);
  if (f.iJgVon) sql += " AND ROUND(adresse.geburtstag / 10000) >= " + num(f.iJgVon);
  if (f.iJgBis) sql += " AND ROUND(adresse.geburtstag / 10000) <= " + num(f.iJgBis);
  if (f.iGruppe >= 0) sql += " AND sportler.gruppe = " + num(f.iGruppe);
  if (!dbExecute(sql)) return false;
  std::vector<std::int64_t> ids;
  while (dbNextRow()) {
    BestSources::Athlete a;
    a.id = dbGetLong(0);
    a.name = miscFormatName(dbGetString(1), dbGetString(2));
    a.birth = dbGetLong(3);
    a.birthNull = dbGetLong(4) != 0;
    a.gender = dbGetLong(5);
    ids.push_back(a.id);
    src.athletes.push_back(std::move(a));
  }
  dbFinishQuery();
  src.athleteAt.build(ids);
  // The club is filtered here, so the rights kept for an athlete are already those that counts may
  // accept. An athlete without any stays in the list with an empty set of rights, and counts then
  // rejects each result.
  sql = "SELECT sportler, datumvon, datumbis, datumvon IS NULL, datumbis IS NULL FROM startrecht";
  if (f.iVerein >= 0) sql += " WHERE verein = " + num(f.iVerein);
  if (!dbExecute(sql)) return false;
  while (dbNextRow()) {
    const int a = src.athleteAt.find(dbGetLong(0));
    if (a >= 0)
      src.athletes[static_cast<std::size_t>(a)].rights.push_back(
          {dbGetLong(1), dbGetLong(2), dbGetLong(3) != 0, dbGetLong(4) != 0});
  }
  dbFinishQuery();
  sql = "SELECT id, datumvon, datumbis, datumvon IS NULL, datumbis IS NULL, name FROM veranstaltung WHERE 1";
  if (f.iVon) sql += " AND datumvon >= " + num(f.iVon);
  if (f.iBis) sql += " AND datumvon <= " + num(f.iBis);
  if (f.iBahn) sql += " AND bahnlaenge = " + num(f.iBahn);
  if (!dbExecute(sql)) return false;
  // The id list is reused, so it is emptied before each table. It has to grow in step with the
  // vector it describes, because its positions become those in the index.
  ids.clear();
  while (dbNextRow()) {
    ids.push_back(dbGetLong(0));
    src.meets.push_back({{dbGetLong(1), dbGetLong(2), dbGetLong(3) != 0, dbGetLong(4) != 0}, dbGetString(5)});
  }
  dbFinishQuery();
  IdIndex meetAt;
  meetAt.build(ids);
  src.sameDistance.assign(distances.size(), {});
  std::string values;
  for (std::size_t i = 0; i < distances.size(); ++i) {
    values += (values.empty() ? "(" : ", (") + num(distances[i].distance) + ", " + num(distances[i].stroke) + ")";
    // Links each ticked distance with its repetitions, itself included. For the items A, B, A the
    // groups are {0, 2}, {1} and {0, 2}.
    for (std::size_t j = 0; j < distances.size(); ++j)
      if (distances[j].distance == distances[i].distance && distances[j].stroke == distances[i].stroke)
        src.sameDistance[i].push_back(j);
  }
  sql = "SELECT id, veranstaltung, laenge, schwimmart FROM wettkampf WHERE (laenge, schwimmart) IN (VALUES " + values +
        ")";
  if (!f.bEinfach) sql += " AND bestenliste <> 5";
  if (!dbExecute(sql)) return false;
  ids.clear();
  while (dbNextRow()) {
    // Events of meets outside the period or course have no position in the index and are left out.
    // The later pass over the results needs no further check of those two filters.
    const int meet = meetAt.find(dbGetLong(1));
    if (meet < 0) continue;
    // Stops at the first matching distance so that each event is stored once and its id stays
    // unique in the index. For the items A, B, A an event of A is stored under 0, and the group of
    // 0 then brings its results into both lists of A.
    for (std::size_t i = 0; i < distances.size(); ++i)
      if (distances[i].distance == dbGetLong(2) && distances[i].stroke == dbGetLong(3)) {
        ids.push_back(dbGetLong(0));
        src.events.push_back({ids.back(), meet, static_cast<int>(i)});
        break;
      }
  }
  dbFinishQuery();
  src.eventAt.build(ids);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Best lists

int veergexpBestenGather(const VEERGEXP_BESTEN_OPTIONS& o, std::vector<VEERGEXP_BESTEN_LISTE>& lists) {
  // Builds the lists in four steps: create one per distance and gender, sort the matching results
  // into them in memory, add points when a table is chosen, then drop repeated athletes and rank.
  // The lists hold all ranked rows; the limit iPlatz is applied only by the print and CSV output.
  // On a return of 0 the lists exist but are not complete.
  lists.clear();
  dbSelect(DB_CLUB);
  const std::vector<Distance> distances = distancesOf(o.Strecken);
  // A list is made for each ticked distance and wanted gender even if no result follows, so the
  // print can say that there are none.
  for (const Distance& d : distances)
    for (std::int64_t gender : {0, 1})
      if (o.iGens < 0 || o.iGens == gender) lists.push_back({d.stroke, d.distance, gender, d.word, {}});
  const std::int64_t year = rt::dateToday() / 10000;
  // The lists of each ticked distance (a distance ticked twice has two) by gender.
  std::vector<std::array<int, 2>> listOf(distances.size(), {-1, -1});
  // Repeats the loops that created the lists, so the running number k matches their positions;
  // both have to change together. With two distances and both genders the table is {0, 1}, {2, 3};
  // with males only it is {-1, 0}, {-1, 1}.
  for (std::size_t i = 0, k = 0; i < distances.size(); ++i)
    for (std::int64_t gender : {0, 1})
      if (o.iGens < 0 || o.iGens == gender) listOf[i][static_cast<std::size_t>(gender)] = static_cast<int>(k++);
  // A list is ordered by time, equal times by event and result, as the lists have always been.
  struct Place {
    std::int64_t time, event, result;
    int athlete, meet;  // positions among the sources
    // Comparing the ids after the time gives the same order as the ORDER BY of
    // veergexpBestResultsSql. Two results of 6300 in events 4 and 9 rank event 4 first, whatever
    // order the table returns them in.
    bool operator<(const Place& b) const { return std::tie(time, event, result) < std::tie(b.time, b.event, b.result); }
  };
  std::vector<std::vector<Place>> places(lists.size());
  // Without lists nothing is read. This also keeps readBestSources from being called with no
  // distances, for which its VALUES list would be empty.
  if (!lists.empty()) {
    sysStatusProgress("Vereinsbestenliste wird erstellt...", 0);
    BestSources src;
    if (!readBestSources(o, distances, src)) return 0;
    // The results once, in their stored order; athletes, start rights, meets and events are
    // looked up in memory. Led by the events, the engine fetches every result by the index from
    // anywhere in the table and looks each athlete and meet up again: that grows faster than the
    // results do.
    if (!dbExecute("SELECT id, sportler, wettkampf, zeit FROM einzelergebnis WHERE zeittyp = -2 AND zeit > 0"))
      return 0;
    while (dbNextRow()) {
      // Both lookups act as filters: an event that is not indexed has the wrong distance, meet or
      // kind, an athlete that is not indexed fails the gender, birth year or group filter.
      const int event = src.eventAt.find(dbGetLong(2)), athlete = src.athleteAt.find(dbGetLong(1));
      if (event < 0 || athlete < 0) continue;
      const BestSources::Event& ev = src.events[static_cast<std::size_t>(event)];
      const BestSources::Athlete& a = src.athletes[static_cast<std::size_t>(athlete)];
      const BestSources::Meet& m = src.meets[static_cast<std::size_t>(ev.meet)];
      // The gender becomes an array index of 0 or 1 just below, so other values have to be turned
      // away first. What remains to test is what depends on athlete and meet together: the start
      // right and the age.
      if (a.gender < 0 || a.gender > 1 || !src.counts(a, m)) continue;
      for (std::size_t d : src.sameDistance[static_cast<std::size_t>(ev.distance)]) {
        const int k = listOf[d][static_cast<std::size_t>(a.gender)];
        if (k < 0) continue;
        places[static_cast<std::size_t>(k)].push_back({dbGetLong(3), ev.id, dbGetLong(0), athlete, ev.meet});
      }
    }
    dbFinishQuery();
    // Ranked by time alone, once per athlete, only each athlete's first result can stay; the
    // others are never made into rows.
    const bool firstOnly = o.bEinzel && o.iZpunkte < 0;
    std::vector<char> listed;
    for (std::size_t k = 0; k < lists.size(); ++k) {
      std::sort(places[k].begin(), places[k].end());
      if (firstOnly) listed.assign(src.athletes.size(), 0);
      std::vector<VEERGEXP_BESTEN_ERGEBNIS>& rows = lists[k].mErgebnisse;
      rows.reserve(places[k].size());
      for (const Place& p : places[k]) {
        // std::exchange marks the athlete and returns the earlier mark, so the first row passes
        // and later ones are skipped. This relies on the sort above, which puts the athlete's
        // fastest result first. The marks are reset for each list, as an athlete may appear in
        // several.
        if (firstOnly && std::exchange(listed[static_cast<std::size_t>(p.athlete)], 1)) continue;
        const BestSources::Athlete& a = src.athletes[static_cast<std::size_t>(p.athlete)];
        const BestSources::Meet& m = src.meets[static_cast<std::size_t>(p.meet)];
        VEERGEXP_BESTEN_ERGEBNIS& e = rows.emplace_back();
        e.iSportler = a.id;
        e.zName = a.name;
        e.iJG = a.birth / 10000;
        e.iZeit = p.time;
        e.iDatum = m.dates.from;
        e.zOrt = m.name;
      }
      places[k] = {};
    }
  }
  if (o.iZpunkte >= 0)
    for (VEERGEXP_BESTEN_LISTE& l : lists)
      for (VEERGEXP_BESTEN_ERGEBNIS& e : l.mErgebnisse)
        e.iPunkte = zpunkteCalcPoints(o.iZpunkte, rt::dateToday(), year - e.iJG, l.iGens, o.iBahn, l.iDistanz,
                                      l.iSchwimmart, e.iZeit);
  const bool points = o.iZpunkte >= 0;
  // More points or a shorter time is better. Equal values are better in neither direction, which
  // the sorts need and which lets a stable sort keep the order already there.
  auto better = [points](const VEERGEXP_BESTEN_ERGEBNIS& a, const VEERGEXP_BESTEN_ERGEBNIS& b) {
    return points ? a.iPunkte > b.iPunkte : a.iZeit < b.iZeit;
  };
  if (o.bEinzel) sysStatusProgress("Dopplungen werden entfernt...", -1);
  for (VEERGEXP_BESTEN_LISTE& l : lists) {
    if (o.bEinzel) {
      bestPerAthlete(l.mErgebnisse, better);
      // bestPerAthlete leaves the rows ordered by name, so the ranking has to be restored. As the
      // sort is stable, athletes with equal times or points stay in the order of their names.
      std::stable_sort(l.mErgebnisse.begin(), l.mErgebnisse.end(), better);
    } else if (points) {
      // Without points the rows are already in order of time from the places and need no sort.
      // With points, equal scores keep that order, so the faster time stands first.
      std::stable_sort(l.mErgebnisse.begin(), l.mErgebnisse.end(), better);
    }
  }
  sysStatusProgress(" ", 0);
  return 1;
}

VECVI_DOCUMENT* veergexpBestenDocument(const VEERGEXP_BESTEN_OPTIONS& o,
                                       const std::vector<VEERGEXP_BESTEN_LISTE>& lists) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = "Vereinsbestenliste Top " + num(o.iPlatz);
  filterHeader(header, o);
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  const double w = vecviGetPageWidth(doc, 0, 1);
  // Writes one cell of a row and moves on to the right, or to the next line for the last one. The
  // widths of a result row, 0.06, 0.09, 0.05, 0.28, 0.07, 0.10 and 0.35, add up to the full page
  // width, so widening one means narrowing another.
  auto cell = [doc](double width, const std::string& text, std::int64_t align, bool last = false) {
    vecviTextCell(doc, width, 5, text, last ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT, VECVI_BORDER_NONE, align,
                  VECVI_VALIGN_CENTER, 0);
  };
  for (const VEERGEXP_BESTEN_LISTE& l : lists) {
    vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
    cell(0, num(l.iDistanz) + "m " + l.zSchwimmart + " " + genderText(l.iGens), VECVI_ALIGN_LEFT, true);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    if (l.mErgebnisse.empty()) {
      vecviSp(doc, 0.05 * w);
      vecviSetFont(doc, "Arial", VECVI_FONT_ITALIC, 3);
      cell(0, "auf dieser Strecke sind keine Ergebnisse vorhanden.", VECVI_ALIGN_LEFT, true);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    }
    // The rank is simply the position in the list, so two athletes with equal times get different
    // numbers. A limit above the number of rows prints them all, a limit of 0 prints none.
    for (std::size_t i = 0; i < l.mErgebnisse.size() && static_cast<std::int64_t>(i) < o.iPlatz; ++i) {
      const VEERGEXP_BESTEN_ERGEBNIS& e = l.mErgebnisse[i];
      cell(0.06 * w, num(static_cast<std::int64_t>(i) + 1), VECVI_ALIGN_RIGHT);
      vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
      cell(0.09 * w, timeText(e.iZeit), VECVI_ALIGN_RIGHT);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
      // Without a points table, or with a negative score, an empty cell of the same width is
      // written, so that the name and the columns after it stay aligned.
      if (o.iZpunkte >= 0 && e.iPunkte >= 0)
        cell(0.05 * w, num(e.iPunkte), VECVI_ALIGN_RIGHT);
      else
        cell(0.05 * w, "", VECVI_ALIGN_LEFT);
      cell(0.28 * w, e.zName, VECVI_ALIGN_LEFT);
      cell(0.07 * w, num(e.iJG), VECVI_ALIGN_LEFT);
      cell(0.10 * w, dateText(e.iDatum), VECVI_ALIGN_LEFT);
      cell(0.35 * w, expShortenText(doc, 0.35 * w, e.zOrt), VECVI_ALIGN_LEFT, true);
    }
    vecviLn(doc, 5);
  }
  return doc;
}

void veergexpBestenCsv(const VEERGEXP_BESTEN_OPTIONS& o, const std::vector<VEERGEXP_BESTEN_LISTE>& lists,
                       const std::string& file, CSVEXP_DEFINITION& d) {
  // The caller's definition is reset first, so columns and values from an earlier export do not
  // remain. Values are assigned by column name, so the names used in the loop below have to match
  // those of the columns.
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Vereinsbestenliste";
  d.zFile = file;
  csvexpAddColumn(&d, "Distanz", "Distanz der Schwimmstrecke", "\\d+", 1, 1);
  csvexpAddColumn(&d, "Schwimmart", "Schwimmart der Strecke", ".*", 2, 1);
  csvexpAddColumn(&d, "Geschlecht", "Geschlecht der betrachteten Leistungen", ".*", 3, 1);
  csvexpAddColumn(&d, "Nummer", "Platzierung innerhalb der Auswertung", "\\d+", 4, 1);
  // The first group and its colon are optional, so the pattern accepts both "1:05,32" and
  // "1:02:03,45". The comma separates the hundredths.
  csvexpAddColumn(&d, "Zeit", "erzielte Zeit", "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", 5, 1);
  csvexpAddColumn(&d, "Punkte", "erzielte Zeitpunkte", "\\d+", 6, 1);
  csvexpAddColumn(&d, "Name", "Sportler, der die Zeit erzielte", ".*", 7, 1);
  csvexpAddColumn(&d, "Jahrgang", "Jahrgang des Sportlers", "\\d+", 8, 1);
  csvexpAddColumn(&d, "Datum", "Datum, an dem die Zeit erreicht wurde", "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", 9, 1);
  csvexpAddColumn(&d, "Ort", "Ort, an dem die Zeit erreicht wurde", ".*", 10, 1);
  for (const VEERGEXP_BESTEN_LISTE& l : lists)
    for (std::size_t i = 0; i < l.mErgebnisse.size() && static_cast<std::int64_t>(i) < o.iPlatz; ++i) {
      const VEERGEXP_BESTEN_ERGEBNIS& e = l.mErgebnisse[i];
      csvexpAddValue(&d, "Distanz", num(l.iDistanz));
      csvexpAddValue(&d, "Schwimmart", l.zSchwimmart);
      csvexpAddValue(&d, "Geschlecht", convGender(num(l.iGens), CONV_DB, CONV_DSV));
      csvexpAddValue(&d, "Nummer", num(static_cast<std::int64_t>(i) + 1));
      csvexpAddValue(&d, "Zeit", timeText(e.iZeit));
      csvexpAddValue(&d, "Punkte", num(e.iPunkte));
      csvexpAddValue(&d, "Name", e.zName);
      csvexpAddValue(&d, "Jahrgang", num(e.iJG));
      csvexpAddValue(&d, "Datum", dateText(e.iDatum));
      csvexpAddValue(&d, "Ort", e.zOrt);
    }
}

// ---------------------------------------------------------------------------------------------
// Best-time overview

std::string veergexpCaption(const std::string& item) {
  // A text without "m " is returned unchanged. Otherwise the distance in front of it is kept and
  // the stroke is shortened to its letters.
  const std::size_t at = item.find("m ");
  if (at == std::string::npos) return item;
  std::string word = item.substr(at + 2);
  if (word == "Schmetterlingbeine") word = "Delphinbeine";
  const std::string pair = convStrokeTechnique(word, "", CONV_GERMAN, CONV_DSV, 0);
  const std::size_t bar = pair.find('|');
  std::string letters;
  // The converted pair holds the stroke and the technique on either side of a bar. For the
  // technique "BE" the first two characters without the bar are used, so "F|BE" becomes "FB"; for
  // other techniques only the part before the bar stays, so "F|GL" becomes "F".
  if (bar != std::string::npos && pair.substr(bar + 1) == "BE") {
    for (char c : pair)
      if (c != '|' && letters.size() < 2) letters += c;
  } else {
    letters = pair.substr(0, bar);
  }
  return item.substr(0, at) + " " + letters;
}

double veergexpColumnWidth(double available, std::size_t n, double preferred) {
  // Avoids a division by zero when no distance is ticked. Otherwise the preferred width is an
  // upper limit: with 145 mm and at most 10.3 mm, 10 columns keep 10.3 while 20 columns shrink to
  // 7.25.
  if (n == 0) return preferred;
  return std::min(preferred, available / static_cast<double>(n));
}

int veergexpBestzeitGather(const VEERGEXP_BESTZEIT_OPTIONS& o, std::vector<VEERGEXP_BESTZEIT_SPORTLER>& athletes) {
  // First collects the ids of the group or of the one athlete, then reads the person and the best
  // times for each. The group's query is read to its end and finished before those begin. On a
  // return of 0 the vector still holds partly filled records.
  athletes.clear();
  dbSelect(DB_CLUB);
  if (o.bGruppe) {
    if (!dbExecute("SELECT sportler.id FROM sportler INNER JOIN adresse ON sportler.adresse = adresse.id"
                   " WHERE sportler.gruppe = " +
                   num(o.iAuswahl) + " ORDER BY adresse.name, adresse.vorname"))
      return 0;
    while (dbNextRow()) athletes.push_back({dbGetLong(0), "", "", 0, 0, {}});
    dbFinishQuery();
  } else {
    athletes.push_back({o.iAuswahl, "", "", 0, 0, {}});
  }
  std::vector<VEERGEXP_BESTZEIT_SPORTLER> kept;
  for (VEERGEXP_BESTZEIT_SPORTLER& a : athletes) {
    if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht FROM adresse"
                   " INNER JOIN sportler ON sportler.adresse = adresse.id WHERE sportler.id = " +
                   num(a.iID)))
      return 0;
    const bool found = dbNextRow() != 0;
    if (found) {
      a.zName = dbGetString(0);
      a.zVorname = dbGetString(1);
      a.iJG = dbGetLong(2) / 10000;
      a.iGens = dbGetLong(3);
    }
    dbFinishQuery();
    // An id without a person record is left out, so a single choice that no longer exists gives an
    // empty overview and still returns 1. The others keep the order of the query, by name and
    // first name.
    if (!found) continue;
    std::string sql = "SELECT schwimmart, distanz, bahnlaenge, zeit FROM bestzeit WHERE sportler = " + num(a.iID);
    if (o.iBahn) sql += " AND bahnlaenge = " + num(o.iBahn);
    // The slowest time comes first because the map below is overwritten by each row of the same
    // key. For 6500 and then 6300 under "1-100-25" the 6300 remains, so turning the order round
    // would show the slowest time.
    sql += " ORDER BY schwimmart, distanz ASC, zeit DESC";
    if (!dbExecute(sql)) return 0;
    while (dbNextRow()) a.mZeiten[num(dbGetLong(0)) + "-" + num(dbGetLong(1)) + "-" + num(dbGetLong(2))] = dbGetLong(3);
    dbFinishQuery();
    kept.push_back(std::move(a));
  }
  athletes = std::move(kept);
  sysStatus(" ");
  return 1;
}

namespace {

// The course lines of the overview.
std::vector<std::int64_t> courseLines(std::int64_t course) {
  // No course filter means the two pool courses, one line each. Open water, 100, is shown only
  // when it is chosen.
  if (course == 0) return {25, 50};
  return {course};
}

// The key is put together as in veergexpBestzeitGather: stroke, distance, course. A missing entry
// gives 0, which the print shows as an empty cell.
std::int64_t bestOf(const VEERGEXP_BESTZEIT_SPORTLER& a, const Distance& d, std::int64_t course) {
  auto it = a.mZeiten.find(num(d.stroke) + "-" + num(d.distance) + "-" + num(course));
  return it == a.mZeiten.end() ? 0 : it->second;
}

std::int64_t pointsOf(const VEERGEXP_BESTZEIT_OPTIONS& o, const VEERGEXP_BESTZEIT_SPORTLER& a, const Distance& d,
                      std::int64_t course, std::int64_t time) {
  // A missing time earns 0 points and does not reach the calculation. The argument that carries
  // the age in the best list is a fixed 0 here, so the birth year plays no part in these points.
  if (time == 0) return 0;
  return zpunkteCalcPoints(o.iZpunkte, rt::dateToday(), 0, a.iGens, course, d.distance, d.stroke, time);
}

}  // namespace

VECVI_DOCUMENT* veergexpBestzeitDocument(const VEERGEXP_BESTZEIT_OPTIONS& o,
                                         const std::vector<VEERGEXP_BESTZEIT_SPORTLER>& athletes) {
  const bool points = o.iZpunkte >= 0 && o.iBahn != 100;
  // Height of an athlete's row: 5 mm per course line, doubled when a points line follows each
  // time. Both courses with points give 20 mm, one course without points 5 mm. Open water has one
  // line and no points.
  double h = o.iBahn == 0 ? 10 : 5;
  if (points) h *= 2;
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Bestzeitenübersicht";
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  vecviSetFillColor(doc, 0xFFDCDCDC);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  const std::vector<Distance> ds = distancesOf(o.Strecken);
  // Columns that would pass the right margin share the width left beside the name columns.
  const double cw = veergexpColumnWidth(vecviGetPageWidth(doc, 0, 1) - 45, ds.size(), 10.3);
  vecviTextCell(doc, 40, 5, "Sportler", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, VECVI_VALIGN_CENTER, 1);
  vecviTextCell(doc, 5, 5, "BL", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, VECVI_VALIGN_CENTER, 1);
  // Tests the items just as distancesOf does, so the headings and the distances in ds stay equal
  // in number and order.
  for (const std::string& item : o.Strecken) {
    std::int64_t dist = 0, stroke = 0;
    if (!veergexpParseDistance(item, dist, stroke)) continue;
    vecviTextCell(doc, cw, 5, veergexpCaption(item), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER,
                  VECVI_VALIGN_CENTER, 1);
  }
  vecviLn(doc, 7);
  vecviBeginSection(doc, "", 0, 0);
  // A course label spans the time line and, if present, the points line below it. The labels
  // together therefore reach the height h of the name cell.
  const double line = points ? 10 : 5;
  for (const VEERGEXP_BESTZEIT_SPORTLER& a : athletes) {
    vecviBeginBlock(doc, 0);
    vecviTextCell(doc, 40, h, miscFormatName(a.zName, a.zVorname) + " (" + num(a.iJG) + ")", VECVI_LN_RIGHT,
                  VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, VECVI_VALIGN_CENTER, 0);
    if (o.iBahn == 100) {
      vecviTextCell(doc, 5, 5, "FW", VECVI_LN_BELOW, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER, 0);
    } else {
      for (std::int64_t c : courseLines(o.iBahn))
        vecviTextCell(doc, 5, line, num(c), VECVI_LN_BELOW, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER,
                      0);
    }
    // The course labels were written downwards, so the position goes back up by the row's height
    // and then 5 mm to the right, past the label column.
    vecviSetYPos(doc, -h, 1);
    vecviSp(doc, 5);
    for (const Distance& d : ds) {
      for (std::int64_t c : courseLines(o.iBahn)) {
        const std::int64_t t = bestOf(a, d, c);
        vecviTextCell(doc, cw, 5, t > 0 ? timeText(t) : "", VECVI_LN_BELOW, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT,
                      VECVI_VALIGN_CENTER, 0);
        if (points) {
          const std::int64_t p = pointsOf(o, a, d, c, t);
          vecviTextCell(doc, cw, 5, p > 0 ? num(p) : "", VECVI_LN_BELOW, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT,
                        VECVI_VALIGN_CENTER, 0);
        }
      }
      // After the cells of one distance the position returns to the top of the row and moves on by
      // one column. This needs the cells written in the inner loop to add up to exactly h: with
      // both courses and points, four cells of 5 mm make 20.
      vecviSetYPos(doc, -h, 1);
      vecviSp(doc, cw);
    }
    vecviLn(doc, h + 2);
  }
  return doc;
}

void veergexpBestzeitCsv(const VEERGEXP_BESTZEIT_OPTIONS& o, const std::vector<VEERGEXP_BESTZEIT_SPORTLER>& athletes,
                         const std::string& file, CSVEXP_DEFINITION& d) {
  const bool points = o.iZpunkte >= 0 && o.iBahn != 100;
  const char* time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Bestzeitenübersicht";
  d.zFile = file;
  csvexpAddColumn(&d, "Name", "Name des Sportlers", ".*", 1, 1);
  csvexpAddColumn(&d, "Vorname", "Vorname des Sportlers", ".*", 2, 1);
  csvexpAddColumn(&d, "Jahrgang", "Jahrgang des Sportlers", "\\d+", 3, 1);
  // Remembers what each column shows, so that the loop over the athletes fills exactly the columns
  // defined, under the same names. The names carry the course and, for points, the word "Punkte",
  // which keeps the columns of one distance apart.
  struct Col {
    std::string name;
    Distance d;
    std::int64_t course;
    bool points;
  };
  std::vector<Col> cols;
  std::int64_t k = 0;
  for (const std::string& t : o.Strecken) {
    Distance dist;
    if (!veergexpParseDistance(t, dist.distance, dist.stroke)) continue;
    // With no course filter and a points table, "100m Freistil" gives four columns: "100m Freistil
    // (25m)", "100m Freistil (Punkte, 25m)" and the same two for 50m. Open water adds a single
    // time column.
    for (std::int64_t c : courseLines(o.iBahn)) {
      if (c == 100) {
        cols.push_back({t + " (Freiwasser)", dist, c, false});
        csvexpAddColumn(&d, cols.back().name, "Zeit über " + t + " im Freiwasser", time, 5 + k, 1);
        continue;
      }
      const std::string m = num(c) + "m";
      cols.push_back({t + " (" + m + ")", dist, c, false});
      csvexpAddColumn(&d, cols.back().name, "Zeit über " + t + " auf der " + m + "-Bahn", time, 5 + k, 1);
      if (points) {
        cols.push_back({t + " (Punkte, " + m + ")", dist, c, true});
        csvexpAddColumn(&d, cols.back().name, "Punkte über " + t + " auf der " + m + "-Bahn", "\\d+", 5 + k, 1);
      }
    }
    ++k;
  }
  for (const VEERGEXP_BESTZEIT_SPORTLER& a : athletes) {
    csvexpAddValue(&d, "Name", a.zName);
    csvexpAddValue(&d, "Vorname", a.zVorname);
    csvexpAddValue(&d, "Jahrgang", num(a.iJG));
    for (const Col& c : cols) {
      const std::int64_t t = bestOf(a, c.d, c.course);
      csvexpAddValue(&d, c.name, c.points ? num(pointsOf(o, a, c.d, c.course, t)) : timeText(t));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Best-list development

VEERGEXP_BESTENTW_ZEITRAUM veergexpPeriodOf(std::int64_t date, bool season) {
  // The bounds include both end days. As a calendar year, 20240731 falls into 20240101 to
  // 20241231.
  VEERGEXP_BESTENTW_ZEITRAUM p;
  const std::int64_t y = date / 10000, md = date % 10000;
  if (!season) {
    p.iVon = y * 10000 + 101;
    p.iBis = y * 10000 + 1231;
    p.zBezeichnung = "Jahr " + num(y);
  } else {
    // Month and day are compared as one number, with 801 for 1 August. 20240731 has 731 and
    // belongs to "Saison 2023/2024", from 20230801 to 20240731; one day later 801 begins "Saison
    // 2024/2025".
    const std::int64_t first = md < 801 ? y - 1 : y;
    p.iVon = first * 10000 + 801;
    p.iBis = (first + 1) * 10000 + 731;
    p.zBezeichnung = "Saison " + num(first) + "/" + num(first + 1);
  }
  return p;
}

int veergexpBestentwGather(const VEERGEXP_BESTENTW_OPTIONS& o, std::vector<VEERGEXP_BESTENTW_STRECKE>& list) {
  // Creates one entry per distance and gender, then runs the results statement for each and
  // spreads the rows over periods made when first needed. On a return of 0 the entries after the
  // failed one are still empty.
  list.clear();
  dbSelect(DB_CLUB);
  for (const Distance& d : distancesOf(o.Strecken))
    for (std::int64_t gender : {0, 1})
      if (o.iGens < 0 || o.iGens == gender) list.push_back({d.stroke, d.distance, gender, d.word, {}});
  const double n = static_cast<double>(list.size());
  auto faster = [](const VEERGEXP_BESTENTW_LEISTUNG& a, const VEERGEXP_BESTENTW_LEISTUNG& b) {
    return a.iZeit < b.iZeit;
  };
  for (std::size_t k = 0; k < list.size(); ++k) {
    VEERGEXP_BESTENTW_STRECKE& s = list[k];
    sysStatusProgress("Auswertung für " + num(s.iDistanz) + "m " + s.zSchwimmart + " " + genderText(s.iGeschlecht) +
                          " wird erstellt...",
                      static_cast<std::int64_t>(static_cast<double>(k + 1) / n * 100.0));
    if (!dbExecute(veergexpBestResultsSql(o, s.iDistanz, s.iSchwimmart, s.iGeschlecht))) return 0;
    while (dbNextRow()) {
      VEERGEXP_BESTENTW_LEISTUNG r;
      r.zName = miscFormatName(dbGetString(0), dbGetString(1));
      r.iJahrgang = dbGetLong(2) / 10000;
      r.iZeit = dbGetLong(3);
      r.iDatum = dbGetLong(4);
      r.zVeranstaltung = dbGetString(5);
      r.iSportler = dbGetLong(6);
      // The pointer refers into the vector of periods, which may move when another is added. It is
      // therefore looked up afresh for each row and used before the next insertion.
      VEERGEXP_BESTENTW_ZEITRAUM* period = nullptr;
      for (VEERGEXP_BESTENTW_ZEITRAUM& p : s.mZeitraeume)
        if (p.iVon <= r.iDatum && r.iDatum <= p.iBis) {
          period = &p;
          break;
        }
      // A period exists only if a result falls into it, so years without results are missing from
      // the output and each period has at least one entry.
      if (!period) {
        s.mZeitraeume.push_back(veergexpPeriodOf(r.iDatum, o.bSaison));
        period = &s.mZeitraeume.back();
      }
      period->mLeistungen.push_back(std::move(r));
    }
    dbFinishQuery();
    if (o.bEinzel) {
      sysStatusProgress("Dopplungen werden entfernt...", -1);
      // Repeated athletes are removed within each period, so an athlete can appear once in every
      // year or season.
      for (VEERGEXP_BESTENTW_ZEITRAUM& p : s.mZeitraeume) bestPerAthlete(p.mLeistungen, faster);
    }
    // The rows arrive fastest first, so the periods were created in that order and not by date.
    // They are brought into order of time only after all rows are spread.
    std::stable_sort(s.mZeitraeume.begin(), s.mZeitraeume.end(),
                     [](const VEERGEXP_BESTENTW_ZEITRAUM& a, const VEERGEXP_BESTENTW_ZEITRAUM& b) {
                       return a.iVon < b.iVon;
                     });
    // bestPerAthlete leaves its rows ordered by name, so they are ranked by time again, with equal
    // times staying in the order of names. Without that step the rows are already in order and the
    // stable sort changes nothing.
    for (VEERGEXP_BESTENTW_ZEITRAUM& p : s.mZeitraeume)
      std::stable_sort(p.mLeistungen.begin(), p.mLeistungen.end(), faster);
  }
  sysStatusProgress(" ", 0);
  return 1;
}

VECVI_DOCUMENT* veergexpBestentwDocument(const VEERGEXP_BESTENTW_OPTIONS& o,
                                         const std::vector<VEERGEXP_BESTENTW_STRECKE>& list) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Bestenentwicklung";
  filterHeader(header, o);
  const double w = vecviGetPageWidth(doc, 0, 1);
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.5);
  vecviSetFillColor(doc, 0xFFDCDCDC);
  const struct {
    const char* text;
    double share;
  } heads[] = {{"Strecke", 0.19}, {"Zeitraum", 0.15}, {"Erste(r)", 0.22}, {"Zweite(r)", 0.22}, {"Dritte(r)", 0.22}};
  for (int i = 0; i < 5; ++i)
    vecviTextCell(doc, heads[i].share * w, 5, heads[i].text, i == 4 ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT,
                  VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 1);
  vecviLn(doc, 2);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  for (const VEERGEXP_BESTENTW_STRECKE& s : list) {
    // The distance is printed only in the first of its period rows; the later ones have an empty
    // cell with a different border value.
    bool first = true;
    for (const VEERGEXP_BESTENTW_ZEITRAUM& p : s.mZeitraeume) {
      vecviTextCell(doc, 0.19 * w, 8,
                    first ? num(s.iDistanz) + " m " + s.zSchwimmart + " " + genderText(s.iGeschlecht) : "",
                    VECVI_LN_RIGHT, first ? 11 : 10, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
      first = false;
      vecviTextCell(doc, 0.15 * w, 8, p.zBezeichnung, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT,
                    VECVI_VALIGN_CENTER, 0);
      // At most three results have a column. There is at least one, since a period is created
      // together with its first result.
      const std::size_t shown = std::min<std::size_t>(3, p.mLeistungen.size());
      for (std::size_t i = 0; i < shown; ++i) {
        const VEERGEXP_BESTENTW_LEISTUNG& r = p.mLeistungen[i];
        vecviSetFontStyle(doc, VECVI_FONT_BOLD);
        vecviTextCell(doc, 0.22 * w, 4, r.zName + " (" + num(r.iJahrgang) + ")", VECVI_LN_BELOW, 11, VECVI_ALIGN_LEFT,
                      VECVI_VALIGN_CENTER, 0);
        vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
        vecviTextCell(doc, 0.11 * w, 4, timeText(r.iZeit), VECVI_LN_RIGHT, 12, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER,
                      0);
        vecviTextCell(doc, 0.11 * w, 4, dateText(r.iDatum), VECVI_LN_RIGHT, 6, VECVI_ALIGN_RIGHT,
                      VECVI_VALIGN_CENTER, 0);
        // Each result takes two lines of 4 mm. After the second, the position goes back up by 4 so
        // that the next name starts at the top of the row. After the last result it stays down,
        // and the line feed of 4 below completes the row's 8 mm.
        if (i + 1 < shown) vecviSetYPos(doc, -4, 1);
      }
      vecviLn(doc, 4);
    }
    // A cell of no height with a bottom border draws the closing line below the distance. It is
    // also drawn when the distance has no periods.
    vecviTextCell(doc, w, 0, "", VECVI_LN_NEXTLINE, VECVI_BORDER_BOTTOM, VECVI_ALIGN_LEFT, VECVI_VALIGN_CENTER, 0);
  }
  return doc;
}

void veergexpBestentwCsv(const std::vector<VEERGEXP_BESTENTW_STRECKE>& list, const std::string& file,
                         CSVEXP_DEFINITION& d) {
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Bestenentwicklung";
  d.zFile = file;
  const char* date = "\\d{1,2}\\.\\d{1,2}\\.\\d{4}";
  csvexpAddColumn(&d, "Distanz", "Distanz der Schwimmstrecke", "\\d+", 1, 1);
  csvexpAddColumn(&d, "Schwimmart", "Schwimmart der Strecke", ".*", 2, 1);
  csvexpAddColumn(&d, "Geschlecht", "Geschlecht der betrachteten Leistungen", ".*", 3, 1);
  csvexpAddColumn(&d, "Datum von", "Beginn des zusammengefassten Zeitraums", date, 4, 1);
  csvexpAddColumn(&d, "Datum bis", "Ende des zusammengefassten Zeitraums", date, 5, 1);
  csvexpAddColumn(&d, "Nummer", "Platzierung innerhalb der Auswertung", "\\d+", 6, 1);
  csvexpAddColumn(&d, "Zeit", "erzielte Zeit", "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", 7, 1);
  csvexpAddColumn(&d, "Name", "Sportler, der die Zeit erzielte", ".*", 8, 1);
  csvexpAddColumn(&d, "Jahrgang", "Jahrgang des Sportlers", "\\d+", 9, 1);
  csvexpAddColumn(&d, "Datum", "Datum, an dem die Zeit erreicht wurde", date, 10, 1);
  csvexpAddColumn(&d, "Ort", "Ort, an dem die Zeit erreicht wurde", ".*", 11, 1);
  // Writes up to three results per period, as in the print, but each as a full row that repeats
  // distance, gender and period. The number starts again at 1 in each period, and a distance
  // without results adds no row.
  for (const VEERGEXP_BESTENTW_STRECKE& s : list)
    for (const VEERGEXP_BESTENTW_ZEITRAUM& p : s.mZeitraeume)
      for (std::size_t i = 0; i < p.mLeistungen.size() && i < 3; ++i) {
        const VEERGEXP_BESTENTW_LEISTUNG& r = p.mLeistungen[i];
        csvexpAddValue(&d, "Distanz", num(s.iDistanz));
        csvexpAddValue(&d, "Schwimmart", s.zSchwimmart);
        csvexpAddValue(&d, "Geschlecht", convGender(num(s.iGeschlecht), CONV_DB, CONV_DSV));
        csvexpAddValue(&d, "Datum von", dateText(p.iVon));
        csvexpAddValue(&d, "Datum bis", dateText(p.iBis));
        csvexpAddValue(&d, "Nummer", num(static_cast<std::int64_t>(i) + 1));
        csvexpAddValue(&d, "Zeit", timeText(r.iZeit));
        csvexpAddValue(&d, "Name", r.zName);
        csvexpAddValue(&d, "Jahrgang", num(r.iJahrgang));
        csvexpAddValue(&d, "Datum", dateText(r.iDatum));
        csvexpAddValue(&d, "Ort", r.zVeranstaltung);
      }
}
