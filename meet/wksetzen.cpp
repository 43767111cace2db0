/*
 * Seeds swimming competitions: reads the chosen ones with their pools, deals their starts into
 * heats and lanes in memory, and stores the result. wksetzenSeed drives it in fixed phases: load,
 * ask before a re-seed, sort out what cannot be seeded, read the starts, compute the heats, write
 * everything in one unit, then compute the schedule if asked. The seeding functions touch only a
 * WKSETZEN_WETTKAMPF: they order its starts, append unnumbered heats and number them afterwards,
 * so they run without the database. The last part serves the seeding window with the rows and cell
 * texts of its overview.
 */
#include "meet/wksetzen.h"

#include <algorithm>
#include <set>
#include <string>

#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "meet/wkpick.h"
#include "meet/wkztplan.h"
#include "swim/conv.h"

namespace {

// All messages of a run gather under this key, so reasons for left-out competitions and the
// closing message share it.
const char* const kKey = "wksetzen";
const char* const kTitle = "Läufe setzen";

std::string dec(std::int64_t v) { return std::to_string(v); }

// Fastest entry times first, starts without one behind them.
void entryTimeOrder(std::vector<WKSETZEN_START>& starts) {
  // Sorting downward first moves every time of 0 or less to the end; the second sort then turns
  // only the real times upward. Times 0, 6500, 6200 become 6500, 6200, 0 and then 6200, 6500, 0.
  // Both sorts are stable, so equal times keep the order they came in, which loadStarts has
  // shuffled.
  std::stable_sort(starts.begin(), starts.end(),
                   [](const WKSETZEN_START& a, const WKSETZEN_START& b) { return a.iMeldezeit > b.iMeldezeit; });
  auto end = std::find_if(starts.begin(), starts.end(), [](const WKSETZEN_START& s) { return s.iMeldezeit <= 0; });
  std::stable_sort(starts.begin(), end,
                   [](const WKSETZEN_START& a, const WKSETZEN_START& b) { return a.iMeldezeit < b.iMeldezeit; });
}

// Youngest first; year 0 (no athlete) goes last. The sort must stay stable: it runs after
// entryTimeOrder and keeps the fastest first within a year.
void byBirthYear(std::vector<WKSETZEN_START>& starts) {
  std::stable_sort(starts.begin(), starts.end(),
                   [](const WKSETZEN_START& a, const WKSETZEN_START& b) { return a.iJahrgang > b.iJahrgang; });
}

// Cuts starts [from, from + n) into heats by the heat-size rule and appends them unnumbered.
void fill(WKSETZEN_WETTKAMPF& wk, std::size_t from, std::int64_t n) {
  // Position i in this order is the lane for the i-th fastest of a heat. Heat sizes never exceed
  // the lane count, so the index stays within the order; the caller must make sure that from + n
  // does not pass the end of starts.
  const std::vector<std::int64_t> order = wksetzenLaneOrder(wk.iBahnen);
  std::size_t next = from;
  for (std::int64_t size : wksetzenHeatSizes(n, wk.iBahnen)) {
    WKSETZEN_LAUF lauf;
    for (std::int64_t i = 0; i < size; ++i) lauf.mBahnen[order[static_cast<std::size_t>(i)]] = wk.starts[next++].iId;
    wk.laeufe.push_back(std::move(lauf));
  }
}

// Numbers the heats appended since `first` in filling order: downward from their count, or upward.
void number(WKSETZEN_WETTKAMPF& wk, std::size_t first, bool downward) {
  // Only heats from `first` on are counted, so heats already in the list keep their numbers. Three
  // new heats get 3, 2, 1 downward: the one filled first, normally the fastest, swims last.
  const std::int64_t m = static_cast<std::int64_t>(wk.laeufe.size() - first);
  for (std::int64_t i = 0; i < m; ++i) wk.laeufe[first + static_cast<std::size_t>(i)].iNr = downward ? m - i : i + 1;
}

// Cuts the starts in their present order, so the caller has to sort or shuffle them before.
void fillAll(WKSETZEN_WETTKAMPF& wk, bool downward) {
  const std::size_t first = wk.laeufe.size();
  fill(wk, 0, static_cast<std::int64_t>(wk.starts.size()));
  number(wk, first, downward);
}

// Preliminaries and semi-finals: the fastest starts are dealt round-robin over the three fastest
// heats, the rest fill the slower heats.
void circle(WKSETZEN_WETTKAMPF& wk) {
  // The lane count is a divisor here and must be positive; wksetzenSeed ensures this by refusing
  // pools with fewer than two lanes.
  const std::int64_t n = static_cast<std::int64_t>(wk.starts.size());
  const std::int64_t lanes = wk.iBahnen;
  if (n == 0) return;
  const std::int64_t heats = (n + lanes - 1) / lanes;
  const std::vector<std::int64_t> order = wksetzenLaneOrder(lanes);
  const std::size_t first = wk.laeufe.size();
  const std::int64_t dealt = std::min(n, 3 * lanes);
  // With fewer than three heats the ring shrinks to the heats there are: 12 starts on 8 lanes make
  // 2 heats, dealt in turn as 6 and 6.
  const std::int64_t ring = std::min<std::int64_t>(3, heats);
  wk.laeufe.resize(first + static_cast<std::size_t>(std::min(heats, ring)));
  // i % ring picks the heat and i / ring the place in the lane order. With 20 starts on 8 lanes
  // and a ring of 3, the three fastest take lane 4 of the three heats, the next three lane 5, and
  // the heats end up with 7, 7 and 6 swimmers. The place stays below the lane count because dealt
  // is at most ring times lanes.
  for (std::int64_t i = 0; i < dealt; ++i) {
    WKSETZEN_LAUF& lauf = wk.laeufe[first + static_cast<std::size_t>(i % ring)];
    lauf.mBahnen[order[static_cast<std::size_t>(i / ring)]] = wk.starts[static_cast<std::size_t>(i)].iId;
  }
  // The slower heats are appended behind the ring, so the numbering below still runs from fast to
  // slow.
  if (n > dealt) fill(wk, static_cast<std::size_t>(dealt), n - dealt);
  const bool downward = wk.iSortierungRf == 0;
  const std::int64_t made = static_cast<std::int64_t>(wk.laeufe.size() - first);
  for (std::int64_t i = 0; i < made; ++i)
    wk.laeufe[first + static_cast<std::size_t>(i)].iNr = downward ? made - i : i + 1;
}

// Double lanes: neighbouring heats share the pool and keep their own numbers; the lower of a pair
// takes the left side, so the partner is always nr + 1 (mark 1) or nr - 1 (mark 2).
void pair(WKSETZEN_WETTKAMPF& wk) {
  const std::size_t m = wk.laeufe.size();
  // Heats are sorted by number. The odd heat out: the highest when the fastest swims last, else 1.
  const std::size_t start = (wk.iSortierungRf == 0 || m % 2 == 0) ? 0 : 1;
  // Five heats pair as 1+2 and 3+4 when start is 0, leaving 5 alone, and as 2+3 and 4+5 when start
  // is 1, leaving 1 alone. The loop relies on the list being sorted by number without gaps,
  // because neighbours in the list become partners in the pool.
  for (std::size_t i = start; i + 1 < m; i += 2) {
    wk.laeufe[i].iDoppel = DBWK_LAUFDOPPEL_LINKS;
    wk.laeufe[i + 1].iDoppel = DBWK_LAUFDOPPEL_RECHTS;
  }
}

}  // namespace

std::mt19937_64& wksetzenRandom() {
  // Created on first use and seeded once; loadStarts and the random mode draw from the same
  // sequence, so adding a draw in one changes the results of the other.
  static std::mt19937_64 generator{std::random_device{}()};
  return generator;
}

// For 8 lanes the centre is 4 and the order 4, 5, 3, 6, 2, 7, 1, 8; for 5 lanes it is 3, 4, 2, 5,
// 1. The results are positions within the pool, not lane numbers: writeCompetition adds the pool's
// first lane. No lanes give an empty order.
std::vector<std::int64_t> wksetzenLaneOrder(std::int64_t bahnen) {
  std::vector<std::int64_t> order;
  if (bahnen <= 0) return order;
  const std::int64_t centre = bahnen / 2 + bahnen % 2;
  for (std::int64_t i = 0; i < bahnen; ++i) order.push_back(i % 2 ? centre + (i + 1) / 2 : centre - i / 2);
  return order;
}

std::vector<std::int64_t> wksetzenHeatSizes(std::int64_t n, std::int64_t bahnen) {
  std::vector<std::int64_t> sizes;
  if (bahnen <= 0) return sizes;
  for (std::int64_t r = n; r > 0;) {
    // Takes a full heat unless that would leave one or two starts. On 8 lanes, 17 starts give 8,
    // then 9 are left and 6 are taken, then 3. With 10 left the sizes are 7 and 3. A competition
    // with only one or two starts in total still gets its one small heat.
    std::int64_t size = std::min(r, bahnen);
    // Never leave fewer than three swimmers for the last heat; narrow pools fill plainly.
    if (bahnen >= 3 && r == bahnen + 1) size = bahnen - 2;
    if (bahnen >= 3 && r == bahnen + 2) size = bahnen - 1;
    sizes.push_back(size);
    r -= size;
  }
  return sizes;
}

int wksetzenSeedByEntryTime(WKSETZEN_WETTKAMPF& wk) {
  entryTimeOrder(wk.starts);
  // Both branches number by the same rule; circle does it itself because its heats come partly
  // from the ring and partly from fill.
  if (wk.iArt == 1 || wk.iArt == 2)
    circle(wk);
  else
    fillAll(wk, wk.iSortierungRf == 0);
  return 1;
}

int wksetzenSeedByBirthYear(WKSETZEN_WETTKAMPF& wk) {
  entryTimeOrder(wk.starts);
  byBirthYear(wk.starts);
  const std::size_t first = wk.laeufe.size();
  for (std::size_t i = 0; i < wk.starts.size();) {
    const std::int64_t year = wk.starts[i].iJahrgang;
    // The starts are sorted by year, so the count equals the length of the run beginning at i. It
    // is at least 1, which keeps the loop moving. Each year is cut into heats of its own, so no
    // heat mixes years, even if lanes stay empty.
    const std::int64_t count = wksetzenCountBirthYear(wk, year);
    fill(wk, i, count);
    i += static_cast<std::size_t>(count);
  }
  // Numbered once over all years, not per year, so that the numbers run through the whole
  // competition without repeats.
  number(wk, first, wk.iSortierungRf == 0);
  return 1;
}

int wksetzenSeedByBirthYearFilled(WKSETZEN_WETTKAMPF& wk) {
  entryTimeOrder(wk.starts);
  byBirthYear(wk.starts);
  // Unlike wksetzenSeedByBirthYear, the years follow one another without a break, so a heat can
  // hold the end of one year and the start of the next.
  fillAll(wk, wk.iSortierungRf == 0);
  return 1;
}

int wksetzenSeedRandom(WKSETZEN_WETTKAMPF& wk) {
  std::shuffle(wk.starts.begin(), wk.starts.end(), wksetzenRandom());
  // The heat order setting is not consulted here; wksetzenOverviewTexts has to show the same
  // direction.
  fillAll(wk, true);
  return 1;
}

int wksetzenCountBirthYear(const WKSETZEN_WETTKAMPF& wk, std::int64_t jahrgang) {
  return static_cast<int>(std::count_if(wk.starts.begin(), wk.starts.end(),
                                        [&](const WKSETZEN_START& s) { return s.iJahrgang == jahrgang; }));
}

// Modes only append heats, so wk.laeufe should be empty on entry; otherwise numbers would repeat.
int wksetzenSeedCompetition(WKSETZEN_WETTKAMPF& wk) {
  switch (wk.iSortierung) {
    case DBWK_SORTIERUNG_MELDEZEIT: wksetzenSeedByEntryTime(wk); break;
    case DBWK_SORTIERUNG_JAHRGANG: wksetzenSeedByBirthYear(wk); break;
    case DBWK_SORTIERUNG_JAHRGANG_AUFGEFUELLT: wksetzenSeedByBirthYearFilled(wk); break;
    case DBWK_SORTIERUNG_ZUFALL: wksetzenSeedRandom(wk); break;
    default: return 0;
  }
  // Downward numbering leaves the highest number in front. Sorting upward is what pair needs, and
  // it also makes writeCompetition create the heats in running order.
  std::stable_sort(wk.laeufe.begin(), wk.laeufe.end(),
                   [](const WKSETZEN_LAUF& a, const WKSETZEN_LAUF& b) { return a.iNr < b.iNr; });
  if (wk.iDoppelbahn != 0) pair(wk);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Database

namespace {

// The column order is bound to the positions read in loadCompetitions; change both together. The
// pool is joined with LEFT JOIN so that a competition whose session has none still arrives, with
// pool id -1, and can be named by refusal instead of silently missing.
std::string competitionQuery(const WKSETZEN_AUFTRAG& a, rt::DbParams& params) {
  std::string sql =
      "SELECT wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.art, wettkampf.sortierung, wettkampf.sortierungrf,"
      " wettkampf.doppelbahn, wettkampf.pausenach, wettkampf.pauselauf"
      ", anlage.erstebahn, anlage.letztebahn, wettkampf.distanz, wettkampf.status, COALESCE(anlage.id, -1),"
      " anlage.name, (SELECT COUNT(*) FROM start WHERE start.wettkampf = wettkampf.id AND " +
      wkcoreResultCondition("start") +
      "), COALESCE(wettkampf.quali, -1)"
      " FROM (wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
      " LEFT JOIN anlage ON abschnitt.anlage = anlage.id"
      " WHERE abschnitt.veranstaltung = ?";
  // The meet's value goes first because its placeholder stands before the one the scope adds.
  params.push_back(a.iVeranstaltung);
  switch (a.umfang) {
    case WksetzenUmfang::Abschnitt:
      sql += " AND wettkampf.abschnitt = ?";
      params.push_back(a.iAbschnitt);
      break;
    case WksetzenUmfang::Wettkampf:
      sql += " AND wettkampf.id = ?";
      params.push_back(a.iWettkampf);
      break;
    case WksetzenUmfang::Bereich: {
      std::string ids;
      // Builds a list such as 12,13,15. An empty range would give an empty list; wksetzenSeed
      // returns before that.
      for (std::int64_t id : a.bereich) ids += (ids.empty() ? "" : ",") + dec(id);
      sql += " AND wettkampf.id IN (" + ids + ")";
      break;
    }
    case WksetzenUmfang::Veranstaltung: break;
  }
  return sql + " ORDER BY abschnitt.nr, wettkampf.sortpos";
}

// `filled`: the rounds "Finale füllen" planned (only the fill stores the link to the qualifying
// round); a re-seed would put their finalists in other lanes and drop the reserves' order.
int loadCompetitions(const WKSETZEN_AUFTRAG& a, std::vector<WKSETZEN_WETTKAMPF>& list,
                     std::set<std::int64_t>& filled) {
  rt::DbParams params;
  const std::string sql = competitionQuery(a, params);
  dbSelect(DB_COMPETITION);
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) {
    WKSETZEN_WETTKAMPF wk;
    wk.iId = dbGetLong(0);
    wk.iNr = dbGetLong(1);
    wk.zName = dbGetString(2);
    wk.iArt = dbGetLong(3);
    wk.iSortierung = dbGetLong(4);
    wk.iSortierungRf = dbGetLong(5);
    wk.iDoppelbahn = dbGetLong(6);
    wk.iPausenach = dbGetLong(7);
    wk.iPauselauf = dbGetLong(8);
    // Lanes stored beyond any pool make no endless heats.
    wk.iErstebahn = miscClampCount(dbGetLong(9), kMiscNumberLane);
    wk.iLetztebahn = miscClampCount(dbGetLong(10), kMiscNumberLane);
    // Both ends count: lanes 2 to 7 make 6. A last lane below the first gives 0 or less, which
    // refusal catches.
    wk.iBahnen = wk.iLetztebahn - wk.iErstebahn + 1;
    wk.iDistanz = dbGetLong(11);
    wk.iStatus = dbGetLong(12);
    wk.iAnlage = dbGetLong(13);
    wk.zAnlage = dbGetString(14);
    wk.iErgebnisse = dbGetLong(15);
    if (dbGetLong(16) >= 0) filled.insert(wk.iId);
    list.push_back(std::move(wk));
  }
  dbFinishQuery();
  return 1;
}

int loadStarts(WKSETZEN_WETTKAMPF& wk) {
  // The reserves of a final wait beside its heats.
  dbSelect(DB_COMPETITION);
  // The left join keeps starts without an athlete, such as relays. Ordering by id gives the
  // shuffle below a fixed starting point, so a generator seeded alike yields the same heats.
  if (!dbExecute("SELECT start.id, start.meldezeit, sportler.datum FROM start"
                 " LEFT JOIN sportler ON start.sportler = sportler.id"
                 " WHERE start.status <> -3 AND COALESCE(start.ersatz, 0) = 0 AND start.wettkampf = ? ORDER BY start.id",
                 "", 0, -1, {wk.iId}))
    return 0;
  while (dbNextRow()) wk.starts.push_back({dbGetLong(0), dbGetLong(2) / 10000, dbGetLong(1)});
  dbFinishQuery();
  // Decides by lot between equal entry times and among starts without one, since the later sorts
  // are stable.
  std::shuffle(wk.starts.begin(), wk.starts.end(), wksetzenRandom());
  return 1;
}

// Must run inside the caller's write unit: it clears the old heats before the new ones exist, and
// a false return in between relies on the caller not committing.
bool writeCompetition(const WKSETZEN_WETTKAMPF& wk, const WKSETZEN_AUFTRAG& a) {
  dbSelect(DB_COMPETITION);
  // Every start of the competition loses its heat and lane, also those loadStarts left out, so
  // that none points to a heat deleted next.
  if (!dbExecute("UPDATE start SET lauf = -1, bahn = -1 WHERE wettkampf = ?", "", 1, -1, {wk.iId})) return false;
  dbSelect(DB_COMPETITION);
  if (!dbExecute("DELETE FROM lauf WHERE wettkampf = ?", "", 1, -1, {wk.iId})) return false;
  const std::string keep(DB_IGNORE_TEXT);
  const std::int64_t x = DB_IGNORE_INT;
  for (const WKSETZEN_LAUF& lauf : wk.laeufe) {
    dbSelect(DB_COMPETITION);
    const std::int64_t id = dbNewId("lauf");
    // pausenach is the pause on top of the competition's pause between heats: none yet.
    if (id < 0 || !wkcoreWriteLauf(DB_WRITE_INSERT, id, wk.iId, lauf.iNr, 0, lauf.iDoppel, 0, "")) return false;
    for (const auto& [position, start] : lauf.mBahnen) {
      // Turns a position into the pool's lane number: with first lane 2, position 4 is lane 5.
      if (!wkcoreWriteStart(DB_WRITE_UPDATE, x, start, x, x, id, wk.iErstebahn + position - 1, x, x, x, x, x, keep,
                            x))
        return false;
    }
  }
  // The mark is added to the status with OR so the other bits survive: 5 becomes 7. Date, time and
  // remark are those of the order, which the overview shows later. A competition without starts
  // gets no heats but is marked too.
  return wkcoreWriteWettkampf(DB_WRITE_UPDATE, wk.iId, x, x, x, x, keep, keep, x, x, x, x, x, x, x, x, x, x, x, x,
                              x, x, x, x, x, x, keep, a.iDatum, a.iZeit, a.zText,
                              wk.iStatus | DBWK_WKSTATUS_GESETZT) != 0;
}

}  // namespace

namespace {

// Why the competition cannot be seeded; empty when it can.
std::string refusal(const WKSETZEN_WETTKAMPF& wk, bool filled) {
  const std::string what = "Wettkampf Nr. " + dec(wk.iNr) + (wk.zName.empty() ? "" : " (" + wk.zName + ")");
  // Checked before the lanes, which mean nothing without a pool.
  if (wk.iAnlage < 0)
    return what + ": Dem Abschnitt ist keine Anlage zugeordnet; der Wettkampf wurde nicht gesetzt.";
  if (wk.iBahnen < 2)
    return what + ": Die Anlage " + (wk.zAnlage.empty() ? "" : wk.zAnlage + " ") + "hat die Bahnen " +
           dec(wk.iErstebahn) + " bis " + dec(wk.iLetztebahn) +
           ", mit denen keine Läufe gesetzt werden können; der Wettkampf wurde nicht gesetzt. "
           "Bitte die Bahnen der Anlage unter Grunddaten > Wettkampfanlagen eintragen.";
  // The range must match the modes in wksetzenSeedCompetition, whose return value wksetzenSeed
  // does not check. A mode allowed here but unknown there would have its old heats deleted and
  // none written.
  if (wk.iSortierung < 0 || wk.iSortierung > 3)
    return what + ": Unbekannte Setzart " + dec(wk.iSortierung) + "; der Wettkampf wurde nicht gesetzt.";
  if (wk.iErgebnisse > 0)
    return what + ": " + (wk.iErgebnisse == 1 ? "1 Start hat" : dec(wk.iErgebnisse) + " Starts haben") +
           " bereits ein Ergebnis; der Wettkampf wurde nicht neu gesetzt, damit kein geschwommener Lauf "
           "verschoben wird.";
  if (filled)
    return "Wettkampf Nr. " + wkpickEventText(wk.iNr, wk.zName, wk.iArt) +
           ": Der Wettkampf wurde mit \"Finale füllen\" gefüllt und nicht neu gesetzt, damit Finalisten und "
           "Ersatzschwimmer ihre Läufe und Bahnen behalten; neu gefüllt wird er mit \"Finale füllen\".";
  return "";
}

}  // namespace

int wksetzenSeed(const WKSETZEN_AUFTRAG& a, const WKSETZEN_PROGRESS& progress) {
  if (a.iVeranstaltung < 0) return 0;
  if (a.umfang == WksetzenUmfang::Bereich && a.bereich.empty()) return 0;
  std::vector<WKSETZEN_WETTKAMPF> all;
  std::set<std::int64_t> filled;
  if (!loadCompetitions(a, all, filled)) return 0;

  // Swum competitions and filled rounds are left out below; they are no reason to ask.
  const bool seeded = std::any_of(all.begin(), all.end(), [&](const WKSETZEN_WETTKAMPF& wk) {
    // Leaves out what refusal will reject for results or a fill, since those heats do not move.
    return (wk.iStatus & DBWK_WKSTATUS_GESETZT) != 0 && wk.iErgebnisse == 0 && filled.count(wk.iId) == 0;
  });
  if (seeded) {
    // A range chosen with a slip of one box is seen before anything moves.
    if (a.umfang == WksetzenUmfang::Bereich && !all.empty()) {
      const auto nr = [](const WKSETZEN_WETTKAMPF& wk) { return dec(wk.iNr) + wkpickRoundSuffix(wk.iArt); };
      sysMessageAdd(kKey,
                    "Gewählt ist die Wettkampffolge von " + nr(all.front()) + " bis " + nr(all.back()) + " (" +
                        (all.size() == 1 ? std::string("1 Wettkampf") : dec(static_cast<std::int64_t>(all.size())) +
                                                                            " Wettkämpfe") +
                        ").",
                    4);
    }
    sysMessageAdd(kKey,
                  "In einigen der ausgewählten Wettkämpfe sind bereits Läufe gesetzt. Bei einem erneuten Setzen "
                  "werden Bahnen unter Umständen anders verteilt.",
                  4);
    sysMessageAdd(kKey, "Sollen die Läufe dennoch neu gesetzt werden?", 4);
    // Any answer but the first button ends the run before the first write, and counts as done.
    if (sysMessageAskDelete(kTitle, kKey, 4, 1, "Läufe setzen", 0, "Abbrechen") != 1) return 1;
  }

  // Competitions that cannot be seeded stay untouched and are named.
  std::vector<WKSETZEN_WETTKAMPF> list;
  bool skipped = false;
  for (WKSETZEN_WETTKAMPF& wk : all) {
    // The reason is worked out before wk is moved into the list; afterwards the entry in `all`
    // must not be read any more.
    const std::string why = refusal(wk, filled.count(wk.iId) > 0);
    if (why.empty()) {
      list.push_back(std::move(wk));
    } else {
      sysMessageAdd(kKey, why, 4);
      skipped = true;
    }
  }

  // The progress callback may be empty, and calling an empty std::function throws. Once opened
  // with 4, every way out has to close it with 5.
  auto show = [&](int operation, const std::string& title) {
    if (progress) progress(operation, title);
  };
  show(4, "Läufe werden gesetzt");
  // All starts are read before anything is written, so a failed read returns with the stored heats
  // untouched.
  for (WKSETZEN_WETTKAMPF& wk : list) {
    sysStatus("Beziehe Starts im Wettkampf Nr. " + dec(wk.iNr), -1);
    if (!loadStarts(wk)) {
      show(5, "");
      return 0;
    }
  }
  for (WKSETZEN_WETTKAMPF& wk : list) {
    sysStatus("Setze Läufe im Wettkampf Nr. " + dec(wk.iNr), -1);
    wksetzenSeedCompetition(wk);
  }
  {
    dbSelect(DB_COMPETITION);
    DbWriteUnit unit;
    bool ok = unit.ok();
    // Stops at the first failure; the unit spans all competitions, so either every one gets its
    // new heats or none does.
    for (std::size_t i = 0; ok && i < list.size(); ++i) {
      sysStatus("Übernehme Läufe im Wettkampf Nr. " + dec(list[i].iNr), 1);
      ok = writeCompetition(list[i], a);
    }
    dbSelect(DB_COMPETITION);
    // The commit is tried only when every write succeeded. The unit's block ends before the
    // schedule is computed, which therefore works on the stored heats.
    if (!ok || !unit.commit()) {
      show(5, "");
      sysStatus("", -2);
      sysMessageAdd(kKey, "Die Läufe konnten nicht gesetzt werden. Die Datenbank bleibt unverändert.", 2);
      sysMessageShow(kTitle, kKey, 2, 0, 1, "OK");
      return 0;
    }
  }
  // The list keeps session and running order, so its front is the earliest competition seeded.
  // Without the option, or with nothing seeded, this counts as success. A failure here does not
  // undo the heats, which are already committed.
  const bool scheduled =
      !a.bZeitplan || list.empty() || wkztplanCalcSchedule(a.iVeranstaltung, list.front().iId, 1, nullptr) == 1;
  show(5, "");
  sysStatus("", -2);
  if (!scheduled) {
    sysMessageAdd(kKey, "Die Läufe wurden gesetzt, aber der Zeitplan konnte nicht berechnet werden.", 4);
    sysMessageShow(kTitle, kKey, 4, 0, 1, "OK");
    return 0;
  }
  if (skipped) {
    // With nothing seeded the message has kind 2 and the result is 0; if others were seeded, kind
    // 4 and 1.
    sysMessageAdd(kKey, list.empty() ? "Es wurden keine Läufe gesetzt." : "Die Läufe der übrigen Wettkämpfe wurden gesetzt.",
                  list.empty() ? 2 : 4);
    sysMessageShow(kTitle, kKey, list.empty() ? 2 : 4, 0, 1, "OK");
    return list.empty() ? 0 : 1;
  }
  sysMessageAdd(kKey, "Die Läufe wurden erfolgreich gesetzt.", 16);
  sysMessageShow(kTitle, kKey, 16, 0, 1, "OK");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Overview of the seeding window

int wksetzenQueryOverview(std::int64_t meet, std::vector<WKSETZEN_UEBERSICHT>& rows) {
  // Emptied first, so a failed query cannot leave rows of another meet.
  rows.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT wettkampf.id, abschnitt.nr, wettkampf.nr, wettkampf.name, wettkampf.sortierung,"
                 " wettkampf.sortierungrf, wettkampf.status, wettkampf.setzdatum, wettkampf.setzzeit,"
                 " wettkampf.setztext"
                 " FROM wettkampf, abschnitt"
                 " WHERE wettkampf.abschnitt = abschnitt.id"
                 " AND abschnitt.veranstaltung = ?"
                 " ORDER BY abschnitt.nr, wettkampf.sortpos",
                 "", 0, -1, {meet}))
    return 0;
  while (dbNextRow()) {
    WKSETZEN_UEBERSICHT r;
    r.iId = dbGetLong(0);
    r.iAbschnitt = dbGetLong(1);
    r.iNr = dbGetLong(2);
    r.zName = dbGetString(3);
    r.iSortierung = dbGetLong(4);
    r.iSortierungRf = dbGetLong(5);
    r.iStatus = dbGetLong(6);
    r.iSetzdatum = dbGetLong(7);
    r.iSetzzeit = dbGetLong(8);
    r.zSetztext = dbGetString(9);
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  return 1;
}

bool wksetzenIsSeeded(std::int64_t status) {
  return (status & DBWK_WKSTATUS_GESETZT) != 0;
}

// The order of the cells must match the columns added in wksetzenHookUiLoaded; the page also picks
// cell 2 (name) and cell 3 (mode) by position to size their columns.
std::vector<std::string> wksetzenOverviewTexts(const WKSETZEN_UEBERSICHT& r) {
  const std::string status = wksetzenIsSeeded(r.iStatus) ? "gesetzt" : "nicht gesetzt";
  // Say what seeding does: it counts upward for every value but 0, and random heats always downward.
  const bool down = r.iSortierungRf == 0 || r.iSortierung == DBWK_SORTIERUNG_ZUFALL;
  const std::string order = down ? "absteigend" : "aufsteigend";
  // Without a stored date the cell repeats the status, so a competition marked as seeded but
  // undated reads "gesetzt".
  const std::string when =
      r.iSetzdatum > 0 ? convDate(dec(r.iSetzdatum), CONV_DB, CONV_GERMAN) + " " +
                             convTimeOfDay(dec(r.iSetzzeit), CONV_DB, CONV_GERMAN, 0) + " Uhr"
                       : status;
  return {dec(r.iAbschnitt),
          dec(r.iNr),
          r.zName,
          convSeedingMode(dec(r.iSortierung), CONV_DB, CONV_GERMAN) + " " + order,
          status,
          when,
          r.zSetztext};
}
