// Host entries editor: the data side of the page "Meldungen bearbeiten".
#include "meet/wkmeldedit.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/misc.h"
#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "exchange/model/entries_fit.h"
#include "meet/wkfinale.h"
#include "meet/wkmeldimp.h"
#include "rt/collate.h"
#include "swim/conv.h"
#include "swim/wertung.h"

namespace {

// Loads, checks and writes what a club enters for a meet: starts of athletes and relays, relay
// teams and their line-ups, officials and coaches. Query functions fill row vectors for the
// caller; the event functions then filter the cached events in memory, without further database
// access. Edited rows come back to the save functions. Starts are written one by one, with
// failures gathered into one message, whereas line-ups, official sessions and coach entries are
// replaced as a whole inside a DbWriteUnit that must be committed. A negative id stands for "not
// stored" or "not given" throughout.
constexpr const char* kMessageKey = "wkMeldEdit";

using misc::num;

// Runs a query on the competition database; false after a reported failure.
bool query(const std::string& sql) {
  // Selected on each call, so callers need not know which database was used last. Rows are then
  // read without a handle, so one result has to be read before the next query starts.
  dbSelect(DB_COMPETITION);
  return dbExecute(sql) == 1;
}

// The counterpart of query for statements that return no rows, such as the deletes inside a write
// unit.
bool statement(const std::string& sql) {
  dbSelect(DB_COMPETITION);
  return dbExecute(sql, "", 1) == 1;
}

// The largest qualifying time of the event that fits; -1 none.
template <typename Fits>
std::int64_t largestQualifying(const std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying, std::int64_t event,
                               const Fits& fits) {
  // The largest time is the most lenient one: if 3500 and 3700 both fit, 3700 is returned. A
  // stored time of 0 gives 0 and so stays distinct from -1, no fitting time.
  std::int64_t best = -1;
  for (const WKMELDEDIT_PFLICHTZEIT& q : qualifying)
    if (q.iWettkampf == event && fits(q.iTyp, q.iWertMin, q.iWertMax) && q.iZeit >= best) best = q.iZeit;
  return best;
}

// One row per event whose record passes `fits` (event id, kind, bounds, year), in cache order.
template <typename Fits>
std::vector<WKMELDEDIT_EVENTROW> eventRows(const std::vector<WKMELDEDIT_WERTUNG>& events,
                                           const std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying,
                                           const Fits& fits) {
  std::vector<WKMELDEDIT_EVENTROW> rows;
  for (const WKMELDEDIT_WERTUNG& w : events) {
    if (!fits(w.iWettkampf, w.iTyp, w.iWertMin, w.iWertMax, w.iJahr)) continue;
    // The cache holds one record per rating, so an event with two fitting ratings comes by twice.
    // Comparing with the last row alone is enough as long as the ratings of an event stand
    // together; a cache sorted differently would list events repeatedly.
    if (!rows.empty() && rows.back().iWettkampf == w.iWettkampf) continue;
    WKMELDEDIT_EVENTROW r;
    r.iWettkampf = w.iWettkampf;
    r.iNr = w.iNr;
    r.iAnz = w.iAnz;
    r.iDistanz = w.iDistanz;
    r.iSchwimmart = w.iSchwimmart;
    r.iAbschnittNr = w.iAbschnittNr;
    r.iJahr = w.iJahr;
    // The same test decides about the qualifying times, with the year of the event's session, so a
    // time meant for another age group does not show up in the row.
    r.iPflichtzeit = largestQualifying(qualifying, w.iWettkampf, [&](std::int64_t t, std::int64_t lo, std::int64_t hi) {
      return fits(w.iWettkampf, t, lo, hi, w.iJahr);
    });
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Athletes

int wkmeldeditQueryAthletes(std::int64_t meet, std::int64_t club, std::vector<WKMELDEDIT_ATHLETE>& out) {
  out.clear();
  if (meet < 0 || club < 0) return 0;
  // The join with the club's meet means that a club of another meet gives an empty list and still
  // 1, not a failure.
  if (!query("SELECT sportler.id, sportler.name, sportler.vorname, sportler.gens, sportler.datum, sportler.dsvid"
             " FROM sportler, verein WHERE sportler.verein = verein.id AND verein.id = " +
             num(club) + " AND verein.veranstaltung = " + num(meet) +
             " ORDER BY sportler.gens, sportler.name, sportler.vorname"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetLong(4), dbGetLong(5)});
  dbFinishQuery();
  return 1;
}

// The id is stored as a number and so has lost its leading zeros: 1234 becomes "001234". Texts of
// six or more characters stay as they are.
std::string wkmeldeditDsvId(std::int64_t dsvid) {
  std::string text = num(dsvid);
  if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
  return text;
}

// 0 covers both a failed query and an unknown athlete; in either case the two outputs keep their
// old values.
int wkmeldeditQueryAthlete(std::int64_t athlete, std::int64_t& datum, std::int64_t& gens) {
  if (!query("SELECT datum, gens FROM sportler WHERE id = " + num(athlete))) return 0;
  const bool found = dbNextRow() == 1;
  if (found) {
    datum = dbGetLong(0);
    gens = dbGetLong(1);
  }
  dbFinishQuery();
  return found ? 1 : 0;
}

int wkmeldeditQueryMaxStarts(std::int64_t meet, std::int64_t& maxStarts) {
  // 0 means no limit for wkmeldeditTooManyStarts, so a failed read or an unknown meet leads to no
  // warning.
  maxStarts = 0;
  if (!query("SELECT maxstarts FROM veranstaltung WHERE id = " + num(meet))) return 0;
  if (dbNextRow()) maxStarts = dbGetLong(0);
  dbFinishQuery();
  return 1;
}

std::string wkmeldeditStartCountText(std::int64_t n) {
  return "Meldungen für diesen Sportler: " + num(n);
}

bool wkmeldeditTooManyStarts(std::int64_t n, std::int64_t maxStarts) {
  // The limit itself is still allowed: with a maximum of 4, the fourth start passes and the fifth
  // is too many.
  return maxStarts > 0 && n > maxStarts;
}

// ---------------------------------------------------------------------------------------------
// Events

int wkmeldeditQueryEventCache(std::int64_t meet, bool relay, std::vector<WKMELDEDIT_WERTUNG>& events,
                              std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying) {
  events.clear();
  qualifying.clear();
  // The number of swimmers separates the two kinds of event: exactly 1 for athletes, more for
  // relays.
  const std::string anz = relay ? " AND wettkampf.anz > 1" : " AND wettkampf.anz = 1";
  if (!query("SELECT wettkampf.id, wettkampf.nr, wettkampf.gens, abschnitt.nr, wettkampf.schwimmart,"
             " wettkampf.distanz, wettkampf.anz, standardwertung.typ, standardwertung.wertmin,"
             " standardwertung.wertmax, abschnitt.datum"
             " FROM wettkampf, abschnitt, standardwertung"
             " WHERE standardwertung.wettkampf = wettkampf.id AND wettkampf.abschnitt = abschnitt.id"
             " AND abschnitt.veranstaltung = " +
             num(meet) + anz + " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr, standardwertung.sortpos"))
    return 0;
  while (dbNextRow()) {
    WKMELDEDIT_WERTUNG w;
    w.iWettkampf = dbGetLong(0);
    w.iNr = dbGetLong(1);
    w.iGens = dbGetLong(2);
    w.iAbschnittNr = dbGetLong(3);
    w.iSchwimmart = dbGetLong(4);
    w.iDistanz = dbGetLong(5);
    w.iAnz = dbGetLong(6);
    w.iTyp = dbGetLong(7);
    w.iWertMin = dbGetLong(8);
    w.iWertMax = dbGetLong(9);
    // Dates are numbers of the form yyyymmdd, so the division leaves the year: 20240615 gives
    // 2024.
    w.iJahr = dbGetLong(10) / 10000;
    events.push_back(w);
  }
  dbFinishQuery();
  // Read separately, because joining ratings and qualifying times in one query would pair each
  // rating with each time of its event.
  if (!query("SELECT wettkampf.id, pflichtzeit.typ, pflichtzeit.wertmin, pflichtzeit.wertmax, pflichtzeit.zeit"
             " FROM wettkampf, abschnitt, pflichtzeit"
             " WHERE pflichtzeit.wettkampf = wettkampf.id AND wettkampf.abschnitt = abschnitt.id"
             " AND abschnitt.veranstaltung = " +
             num(meet) + anz + " ORDER BY wettkampf.sortpos, wettkampf.nr")) {
    // The events are already loaded here; dropping them keeps the caller from working with events
    // whose qualifying times are missing.
    events.clear();
    return 0;
  }
  while (dbNextRow()) qualifying.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

std::vector<WKMELDEDIT_EVENTROW> wkmeldeditAthleteEvents(const std::vector<WKMELDEDIT_WERTUNG>& events,
                                                         const std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying,
                                                         std::int64_t gens, std::int64_t birthYear) {
  std::vector<WKMELDEDIT_WERTUNG> suitable;
  // Values from 2 upwards and negative ones leave an event open to everybody; 0 and 1 must equal
  // the athlete's own value.
  for (const WKMELDEDIT_WERTUNG& w : events)
    if (w.iGens >= 2 || w.iGens < 0 || w.iGens == gens) suitable.push_back(w);
  // The event id is not needed: age bounds are judged by birth year and session year alone.
  return eventRows(suitable, qualifying, [&](std::int64_t, std::int64_t t, std::int64_t lo, std::int64_t hi, std::int64_t year) {
    return wkmeldimpAthleteFits(t, lo, hi, birthYear, year);
  });
}

std::vector<WKMELDEDIT_EVENTROW> wkmeldeditRelayEvents(const std::vector<WKMELDEDIT_WERTUNG>& events,
                                                       const std::vector<WKMELDEDIT_PFLICHTZEIT>& qualifying,
                                                       const XM_MEETAGES& meetAges, std::int64_t gens,
                                                       std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax) {
  std::vector<WKMELDEDIT_WERTUNG> suitable;
  // Unlike with athletes there is no open value: a relay's gender value must equal the event's, so
  // a 2 fits only a 2.
  for (const WKMELDEDIT_WERTUNG& w : events)
    if (w.iGens == gens) suitable.push_back(w);
  // The bounds of the team are compared with those of the event. Only XM_RELAY_TAKEN lets the
  // event in; any other answer of xmRelayFit leaves it out.
  return eventRows(suitable, qualifying, [&](std::int64_t, std::int64_t t, std::int64_t lo, std::int64_t hi, std::int64_t year) {
    return xmRelayFit({t, lo, hi}, meetAges, {typ, wertmin, wertmax}, {}, year) == XM_RELAY_TAKEN;
  });
}

// ---------------------------------------------------------------------------------------------
// Starts

int wkmeldeditQueryStarts(std::int64_t meet, std::int64_t athlete, std::int64_t relay,
                          std::vector<WKMELDEDIT_START>& out) {
  out.clear();
  // An athlete id takes precedence; the relay is looked at only when the athlete is negative. The
  // swimmer count of the event is tested too, so each side sees only events of its kind.
  const std::string who = athlete >= 0 ? "start.sportler = " + num(athlete) + " AND wettkampf.anz = 1"
                                       : "start.staffel = " + num(relay) + " AND wettkampf.anz > 1";
  // Heats are joined with LEFT JOIN because entries exist before heats are drawn; an inner join
  // would hide them. A missing substitute value is read as 0.
  if (!query("SELECT start.id, wettkampf.nr, start.meldezeit, start.status, start.bahn, lauf.nr, wettkampf.id,"
             " COALESCE(start.ersatz, 0)"
             " FROM ((start INNER JOIN wettkampf ON start.wettkampf = wettkampf.id)"
             " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
             " LEFT JOIN lauf ON start.lauf = lauf.id"
             " WHERE " +
             who + " AND abschnitt.veranstaltung = " + num(meet) + " ORDER BY wettkampf.sortpos, wettkampf.nr"))
    return 0;
  while (dbNextRow())
    out.push_back(
        {dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5), dbGetLong(6), dbGetLong(7)});
  dbFinishQuery();
  return 1;
}

// Counts how many recorded times hang on the given starts, end times and splits apart. Times of 0
// do not count.
int wkmeldeditCountTimes(const std::vector<std::int64_t>& starts, std::int64_t& endTimes, std::int64_t& splits) {
  endTimes = splits = 0;
  // An empty list has no times, and "IN ()" would not be a valid condition in standard SQL.
  if (starts.empty()) return 1;
  std::string ids;
  // The starts 4 and 9 become "4, 9", which serves both subqueries; together they yield one row
  // with two columns.
  for (std::int64_t s : starts) ids += (ids.empty() ? "" : ", ") + num(s);
  if (!query("SELECT (SELECT COUNT(*) FROM start WHERE endzeit > 0 AND id IN (" + ids +
             ")), (SELECT COUNT(*) FROM zwischenzeit WHERE zeit > 0 AND start IN (" + ids + "))"))
    return 0;
  if (dbNextRow() != 1) return 0;
  endTimes = dbGetLong(0);
  splits = dbGetLong(1);
  return 1;
}

bool wkmeldeditQueryEntryStart(std::int64_t athlete, std::int64_t relay, std::int64_t event,
                               WKMELDEDIT_START& out) {
  const std::string who = athlete >= 0 ? "start.sportler = " + num(athlete) : "start.staffel = " + num(relay);
  // The ids are tested first, so with an invalid one the short circuit keeps the query from
  // running at all.
  if (event < 0 || (athlete < 0 && relay < 0) ||
      !query("SELECT start.id, wettkampf.nr, start.meldezeit, start.status, start.bahn, lauf.nr, wettkampf.id"
             " FROM (start INNER JOIN wettkampf ON start.wettkampf = wettkampf.id)"
             " LEFT JOIN lauf ON start.lauf = lauf.id WHERE " +
             who + " AND wettkampf.id = " + num(event) + " ORDER BY start.id"))
    return false;
  const bool found = dbNextRow() == 1;
  // Should there be several starts in the event, the order by id makes the oldest id win. The
  // eighth field, filled by wkmeldeditQueryStarts, is not queried here and gets its default.
  if (found)
    out = {dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5), dbGetLong(6)};
  dbFinishQuery();
  return found;
}

// Brings the database in line with one row: unticked deletes its start, ticked changes the
// existing start or creates one. The row is corrected on the way, so that its tick and start id
// match what is stored even after a failure.
bool wkmeldeditSaveStart(std::int64_t meet, std::int64_t athlete, std::int64_t relay, WKMELDEDIT_ENTRY& r,
                         std::string& problem) {
  problem.clear();
  if (meet < 0 || (athlete < 0 && relay < 0)) return false;
  // Marks for columns that a write leaves alone; a delete needs nothing but the start id.
  const std::int64_t k = DB_IGNORE_INT;
  const std::string keep(DB_IGNORE_TEXT);
  const std::string event = "Wettkampf " + num(r.iNr) + ": ";
  if (!r.bChecked) {
    // Unticked and without a start: there is nothing to delete.
    if (r.iStart < 0) return true;
    if (!wkcoreWriteStart(DB_WRITE_DELETE, k, r.iStart, k, k, k, k, k, k, k, k, k, keep, k)) {
      problem = event + "Die Meldung konnte nicht gelöscht werden.";
      // The start still exists, so the tick returns; otherwise the list would show a withdrawal
      // that did not happen.
      r.bChecked = true;
      return false;
    }
    // Forgetting the id makes a later tick create a new start instead of changing a deleted one.
    r.iStart = -1;
    return true;
  }
  // By id when the row knows its event: of heats and final under one number the number alone
  // finds the first.
  const std::string which =
      r.iWettkampf >= 0 ? " AND wettkampf.id = " + num(r.iWettkampf) : " AND wettkampf.nr = " + num(r.iNr);
  if (!query("SELECT wettkampf.id FROM wettkampf, abschnitt WHERE wettkampf.abschnitt = abschnitt.id"
             " AND abschnitt.veranstaltung = " +
             num(meet) + which)) {
    problem = event + "Die Meldung konnte nicht gespeichert werden.";
    // A new row loses its tick because nothing was stored; a row with a start keeps it, as that
    // start is unchanged.
    if (r.iStart < 0) r.bChecked = false;
    return false;
  }
  const bool found = dbNextRow() == 1;
  const std::int64_t id = found ? dbGetLong(0) : -1;
  dbFinishQuery();
  // The event may have been removed since the page loaded its rows, so its presence in the meet is
  // checked before each write.
  if (!found) {
    problem = event + "Diesen Wettkampf gibt es in der Veranstaltung nicht mehr.";
    if (r.iStart < 0) r.bChecked = false;
    return false;
  }
  if (r.iStart >= 0) {
    // An update sets the event, the entry time and the status; every column passed as k keeps its
    // value, so whatever else is recorded for the start survives.
    if (wkcoreWriteStart(DB_WRITE_UPDATE, id, r.iStart, k, k, k, k, r.iZeit, k, k, k, r.iStatus, keep, k))
      return true;
    problem = event + "Die Meldung konnte nicht geändert werden.";
    return false;
  }
  dbSelect(DB_COMPETITION);
  const std::int64_t start = dbNewId("start");
  // A failed id and a refused insert end in the same message below. The row gets its start id only
  // after the insert has succeeded.
  if (start >= 0 && wkcoreWriteStart(DB_WRITE_INSERT, id, start, athlete, relay, -1, -1, r.iZeit, -1, 0, -1,
                                     r.iStatus, "", -1)) {
    r.iStart = start;
    return true;
  }
  problem = event +
            "Die Meldung wurde abgelehnt (Geschlecht oder Art des Wettkampfs passt nicht, oder es gibt schon "
            "einen Start).";
  r.bChecked = false;
  return false;
}

// Each problem is queued under the shared key, then one dialog shows them together; without
// problems no dialog opens.
void wkmeldeditShowProblems(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  for (const std::string& p : problems) sysMessageAdd(kMessageKey, p, 2);
  sysMessageShow("Meldungen speichern", kMessageKey, 2, 0, 1, "OK");
}

int wkmeldeditSaveStarts(std::int64_t meet, std::int64_t athlete, std::int64_t relay,
                         std::vector<WKMELDEDIT_ENTRY>& rows) {
  // The same test as in wkmeldeditSaveStart, made up front: there it fails without a text, which
  // here would queue an empty message for each row.
  if (meet < 0 || (athlete < 0 && relay < 0)) return 0;
  std::vector<std::string> problems;
  // A failed row does not stop the others, and no write unit spans them: of three rows with a bad
  // second one, the first and third are stored, and the result is 0.
  for (WKMELDEDIT_ENTRY& r : rows) {
    std::string problem;
    if (!wkmeldeditSaveStart(meet, athlete, relay, r, problem)) problems.push_back(problem);
  }
  wkmeldeditShowProblems(problems);
  return problems.empty() ? 1 : 0;
}

std::string wkmeldeditTimeText(std::int64_t hundredths) {
  return convTime(hundredths, "", CONV_DB, CONV_GERMAN);
}

// Goes through the database form of the time: one minute 5.30 seconds becomes 6530. An empty text
// is 0, no time.
std::int64_t wkmeldeditTimeValue(const std::string& text) {
  if (text.empty()) return 0;
  return miscTextToInt(convTime(0, text, CONV_GERMAN, CONV_DB));
}

// On unreadable input the user is told and the output keeps its old content, so the caller can
// leave the field as it was.
bool wkmeldeditNormalizeEntryTime(const std::string& typed, std::string& out) {
  std::string display;
  std::int64_t hundredths = 0;
  if (!miscReadTime(typed, display, hundredths)) {
    sysMessageShow(kMiscTimeInvalid, "", 2, 0, 1, "OK");
    return false;
  }
  out = display;
  return true;
}

bool wkmeldeditMissesQualifying(const std::string& entry, const std::string& qualifying) {
  const std::int64_t q = wkmeldeditTimeValue(qualifying);
  // No qualifying time, or one of 0, cannot be missed.
  if (qualifying.empty() || q < 1) return false;
  const std::int64_t e = wkmeldeditTimeValue(entry);
  // An entry without a time misses an existing qualifying time. Equal is good enough: against
  // 6500, an entry of 6500 passes and 6501 misses.
  return e == 0 || e > q;
}

// ---------------------------------------------------------------------------------------------
// Totals

int wkmeldeditQuerySummary(std::int64_t meet, std::int64_t club, WKMELDEDIT_SUMMARY& out) {
  if (meet < 0 || club < 0) return 0;
  // Builds one half of the union. Both halves share columns and conditions and differ only in how
  // the start is tied to the club: through its athlete or through its relay team.
  auto part = [&](const std::string& join) {
    return "SELECT start.id, start.sportler, start.staffel, wettkampf.meldegeld FROM (start " + join +
           ") INNER JOIN (wettkampf INNER JOIN abschnitt ON (wettkampf.abschnitt = abschnitt.id"
           " AND abschnitt.veranstaltung = " +
           num(meet) + ")) ON start.wettkampf = wettkampf.id WHERE " + wkfinaleEntryCondition();
  };
  // UNION drops identical rows. The start id is among the columns, so two starts with the same fee
  // both count, while a start found by both halves counts once.
  if (!query(part("INNER JOIN sportler ON (start.sportler = sportler.id AND sportler.verein = " + num(club) + ")") +
             " UNION " +
             part("INNER JOIN staffel ON (start.staffel = staffel.id AND staffel.verein = " + num(club) + ")")))
    return 0;
  // Collected in a local copy, so the caller's totals stay untouched when one of the later queries
  // fails.
  WKMELDEDIT_SUMMARY s;
  while (dbNextRow()) {
    // A start with an athlete counts as an athlete start even if it names a relay as well; one
    // with neither adds no fee.
    if (dbGetLong(1) >= 0)
      ++s.iEinzel;
    else if (dbGetLong(2) >= 0)
      ++s.iStaffel;
    else
      continue;
    s.iGeld += dbGetLong(3);
  }
  dbFinishQuery();
  if (!query("SELECT COUNT(kampfrichtermeldung.id) FROM kampfrichtermeldung"
             " INNER JOIN kampfrichter ON kampfrichtermeldung.kampfrichter = kampfrichter.id"
             " WHERE kampfrichtermeldung.veranstaltung = " +
             num(meet) + " AND kampfrichter.verein = " + num(club)))
    return 0;
  if (dbNextRow()) s.iKari = dbGetLong(0);
  dbFinishQuery();
  if (!wkmeldeditMeetCurrency(meet, s.zWaehrung)) return 0;
  out = s;
  return 1;
}

std::vector<std::string> wkmeldeditSummaryTexts(const WKMELDEDIT_SUMMARY& s) {
  // Amounts are kept in cents, so 1250 stands for 12,50. A sum of zero is written out directly
  // instead of being converted.
  const std::string fee = s.iGeld == 0 ? std::string("0,00") : convAmount(num(s.iGeld), CONV_DB, CONV_GERMAN);
  return {"Einzelmeldungen: " + num(s.iEinzel), "Staffelmeldungen: " + num(s.iStaffel),
          "Kampfrichtermeldungen: " + num(s.iKari), "Meldegeld: " + fee + " " + s.zWaehrung};
}

// An unknown meet and an empty currency both give "EUR" with true; only a failed query gives
// false, and then the output is not changed.
bool wkmeldeditMeetCurrency(std::int64_t meet, std::string& currency) {
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT waehrung FROM veranstaltung WHERE id = ?", "", 0, -1, {meet})) return false;
  std::string stored;
  if (dbNextRow()) stored = dbGetString(0);
  dbFinishQuery();
  currency = stored.empty() ? "EUR" : stored;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Relay teams

namespace {

// Shared by both relay queries; the order is the one relayRow reads by position, so a new column
// has to be added in both.
const char* const kRelayColumns = "staffel.id, staffel.nr, staffel.name, staffel.gens, staffel.typ, staffel.wertmin,"
                                  " staffel.wertmax";

// Reads the current row, so a successful dbNextRow has to come first.
WKMELDEDIT_RELAY relayRow() {
  return {dbGetLong(0), dbGetLong(1), dbGetString(2), dbGetLong(3), dbGetLong(4), dbGetLong(5), dbGetLong(6)};
}

}  // namespace

int wkmeldeditQueryRelays(std::int64_t meet, std::int64_t club, std::vector<WKMELDEDIT_RELAY>& out) {
  out.clear();
  if (meet < 0 || club < 0) return 0;
  if (!query(std::string("SELECT ") + kRelayColumns + " FROM staffel, verein WHERE staffel.verein = verein.id" +
             " AND verein.id = " + num(club) + " AND verein.veranstaltung = " + num(meet) + " ORDER BY staffel.nr"))
    return 0;
  while (dbNextRow()) out.push_back(relayRow());
  dbFinishQuery();
  return 1;
}

// 0 means failed or not found; the output is written only when the team exists.
int wkmeldeditQueryRelay(std::int64_t id, WKMELDEDIT_RELAY& out) {
  if (!query(std::string("SELECT ") + kRelayColumns + " FROM staffel WHERE staffel.id = " + num(id))) return 0;
  const bool found = dbNextRow() == 1;
  if (found) out = relayRow();
  dbFinishQuery();
  return found ? 1 : 0;
}

// The kinds that the bound functions below can show and read back: by birth year (0), age (1),
// youth class (2) and masters total (4). wkmeldeditWriteRelay refuses all others.
bool wkmeldeditRelayKindOffered(std::int64_t typ) {
  return typ == 0 || typ == 1 || typ == 2 || typ == 4;
}

// The choices for a bound: six youth classes, or the masters totals 80+, 100+ and so on up to
// 800+, 37 in all. Other kinds get an empty list.
std::vector<std::string> wkmeldeditRelayBoundItems(std::int64_t typ) {
  std::vector<std::string> items;
  if (typ == 2)
    for (std::int64_t cls = 1; cls <= 6; ++cls) items.push_back(convYouthClass(num(cls), CONV_DB, CONV_GERMAN));
  if (typ == 4)
    for (std::int64_t total = 80; total <= 800; total += 20) items.push_back(num(total) + "+");
  return items;
}

// Shows a stored bound as text. For kinds 0 to 2 a value of 0 is an open bound and stays blank; a
// birth year is stored as a date, so 20100101 shows as 2010.
std::string wkmeldeditRelayBoundText(std::int64_t typ, std::int64_t value, bool upper) {
  switch (typ) {
    case 0: return value == 0 ? "" : num(value / 10000);
    case 1: return value == 0 ? "" : num(value);
    case 2: return value == 0 ? "" : convYouthClass(num(value), CONV_DB, CONV_GERMAN);
    // A masters total has only a lower limit, so the upper field shows "0+" whatever is stored.
    case 4: return upper ? "0+" : num(value) + "+";
    default: return "";
  }
}

// The way back from wkmeldeditRelayBoundText. Blank or unusable text becomes 0, which leaves the
// bound open.
std::int64_t wkmeldeditRelayBoundValue(std::int64_t typ, const std::string& text, bool upper) {
  switch (typ) {
    case 0:
      return miscYearDate(text).value_or(0);  // no year: open
    case 1: return miscTextToInt(text);
    // A negative result of the conversion is raised to 0, so text that names no class counts as
    // open.
    case 2: return text.empty() ? 0 : std::max<std::int64_t>(0, miscTextToInt(convYouthClass(text, CONV_GERMAN, CONV_DB)));
    case 4: return upper ? 0 : miscTextToInt(text);
    default: return 0;
  }
}

bool wkmeldeditRelayBoundRead(std::int64_t typ, const std::string& text, bool upper, const std::string& label,
                              std::int64_t& value, std::string& message) {
  message.clear();
  // These bounds go through wertungBoundRead, which can refuse the text and explain why. The
  // remaining ones are converted directly and cannot fail.
  if (typ == WERTUNG_JAHRGANG || typ == WERTUNG_ALTER || (typ == WERTUNG_MASTERS_STAFFEL && !upper))
    return wertungBoundRead(typ, text, label, value, message);
  value = wkmeldeditRelayBoundValue(typ, text, upper);
  return true;
}

std::string wkmeldeditRelayDefaultName(const std::string& number) {
  return number + ". Mannschaft";
}

int wkmeldeditWriteRelay(std::int64_t club, WKMELDEDIT_RELAY& relay) {
  // Tested before anything is written, for new and existing teams alike, so a team of another kind
  // keeps its stored rating.
  if (!wkmeldeditRelayKindOffered(relay.iTyp)) {
    sysMessageShow("Diese Staffel ist nach einer Wertungsart eingetragen, die hier nicht bearbeitet werden kann. "
                   "Bitte eine Wertung nach Jahrgang, Alter, Altersklasse oder AK Masters wählen.",
                   "", 2, 0, 1, "OK");
    return 0;
  }
  // A negative id marks a new team. It receives its id only after the insert, so that after a
  // failure a second attempt inserts again rather than updating a row that does not exist.
  if (relay.iId < 0) {
    if (club < 0) return 0;
    dbSelect(DB_COMPETITION);
    const std::int64_t id = dbNewId("staffel");
    if (id < 0) return 0;
    if (!wkcoreWriteStaffel(DB_WRITE_INSERT, id, club, relay.iNr, relay.zName, relay.iGens, relay.iTyp,
                            relay.iWertMin, relay.iWertMax))
      return 0;
    relay.iId = id;
    return 1;
  }
  // The club is passed as "leave alone": an edit cannot move a team to another club.
  return wkcoreWriteStaffel(DB_WRITE_UPDATE, relay.iId, DB_IGNORE_INT, relay.iNr, relay.zName, relay.iGens,
                            relay.iTyp, relay.iWertMin, relay.iWertMax);
}

int wkmeldeditDeleteRelay(std::int64_t id) {
  if (id < 0) return 0;
  const std::int64_t k = DB_IGNORE_INT;
  return wkcoreWriteStaffel(DB_WRITE_DELETE, id, k, k, std::string(DB_IGNORE_TEXT), k, k, k, k);
}

// Lists the swimmers already in the line-up, by position, followed by the club's other suitable
// athletes with position -1. The caller can show both in one list and assign positions there.
int wkmeldeditQuerySwimmers(std::int64_t start, std::int64_t relay, std::int64_t club, std::int64_t gens,
                            std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t year,
                            std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& out) {
  out.clear();
  if (!query("SELECT sportler.id, sportler.name, sportler.vorname, staffelsportler.position, sportler.datum"
             " FROM staffelsportler, start, sportler"
             " WHERE staffelsportler.start = start.id AND staffelsportler.sportler = sportler.id"
             " AND start.id = " +
             num(start) + " AND start.staffel = " + num(relay) + " AND sportler.verein = " + num(club) +
             " ORDER BY staffelsportler.position"))
    return 0;
  // Remembers who is in the line-up, so that the second query does not list them again as
  // candidates.
  std::set<std::int64_t> members;
  while (dbNextRow()) {
    // Line-up members are taken without a test of gender or age, so somebody already placed stays
    // visible even if the team's bounds have changed.
    out.push_back({start, relay, dbGetString(1), dbGetString(2), dbGetLong(0), dbGetLong(3), dbGetLong(4) / 10000});
    members.insert(dbGetLong(0));
  }
  dbFinishQuery();
  if (!query("SELECT sportler.id, sportler.name, sportler.vorname, sportler.datum, sportler.gens FROM sportler"
             " WHERE sportler.verein = " +
             num(club) + " ORDER BY sportler.name, sportler.vorname")) {
    // Without the candidates the list would look complete but lack them, so it is emptied.
    out.clear();
    return 0;
  }
  while (dbNextRow()) {
    const std::int64_t id = dbGetLong(0), birthYear = dbGetLong(3) / 10000;
    if (members.count(id)) continue;
    // A gender value of 2 admits everybody; otherwise the athlete's value must equal it.
    if (gens != 2 && dbGetLong(4) != gens) continue;
    if (!wkmeldimpAthleteFits(typ, wertmin, wertmax, birthYear, year)) continue;
    out.push_back({start, relay, dbGetString(1), dbGetString(2), id, -1, birthYear});
  }
  dbFinishQuery();
  return 1;
}

// Puts the line-up first, by position, then the candidates by name. Positions -1 (Abel), 2 and 1
// end up as 1, 2, Abel.
void wkmeldeditSortSwimmers(std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& swimmers) {
  std::stable_sort(swimmers.begin(), swimmers.end(),
                   [](const WKMELDEDIT_STAFFELSCHWIMMER& a, const WKMELDEDIT_STAFFELSCHWIMMER& b) {
                     const bool am = a.iPosition != -1, bm = b.iPosition != -1;
                     // When just one of the two has a position, that one comes first. Past this
                     // line both have one or both lack one, so am speaks for both.
                     if (am != bm) return am;
                     if (am) return a.iPosition < b.iPosition;
                     return rt::nameBefore(a.zName, a.zVorname, b.zName, b.zVorname);
                   });
}

// Positions from 1 to the team size that nobody holds: with size 4 and positions 1 and 3 taken, 2
// and 4 remain. Candidates with -1 match none of them.
std::vector<std::int64_t> wkmeldeditFreePositions(const std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& swimmers,
                                                  std::int64_t size) {
  std::vector<std::int64_t> free;
  // A count stored beyond any relay makes no endless list of positions.
  size = miscClampCount(size, kMiscNumberLegs);
  for (std::int64_t p = 1; p <= size; ++p)
    if (std::none_of(swimmers.begin(), swimmers.end(),
                     [&](const WKMELDEDIT_STAFFELSCHWIMMER& s) { return s.iPosition == p; }))
      free.push_back(p);
  return free;
}

int wkmeldeditSaveLineUp(std::int64_t start, const std::vector<WKMELDEDIT_STAFFELSCHWIMMER>& swimmers) {
  if (start < 0) return 0;
  dbSelect(DB_COMPETITION);
  // The old line-up is deleted before the new one is written, so both must stand or fall together;
  // each early return below leaves the unit uncommitted.
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!statement("DELETE FROM staffelsportler WHERE staffelsportler.start = " + num(start))) return 0;
  // Rows with -1 are candidates only and are skipped. If nobody has a position, the line-up ends
  // up empty.
  for (const WKMELDEDIT_STAFFELSCHWIMMER& s : swimmers)
    if (s.iPosition != -1 && !wkcoreWriteStaffelsportler(DB_WRITE_INSERT, -1, s.iSportler, start, s.iPosition))
      return 0;
  return unit.commit() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Officials and coaches

int wkmeldeditQueryOfficials(std::int64_t club, std::vector<WKMELDEDIT_OFFICIAL>& out) {
  out.clear();
  if (club < 0) return 0;
  if (!query("SELECT id, name, vorname, gruppe FROM kampfrichter WHERE verein = " + num(club) +
             " ORDER BY name, vorname"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3)});
  dbFinishQuery();
  return 1;
}

// Lists all sessions of the meet, then ticks those the official is assigned to. The entry id tells
// the caller whether the official is entered at all.
int wkmeldeditQueryOfficialSessions(std::int64_t meet, std::int64_t official, std::vector<WKMELDEDIT_SESSION>& out,
                                    std::int64_t& entry) {
  out.clear();
  entry = -1;
  if (meet < 0 || official < 0) return 0;
  if (!query("SELECT id, nr, datum FROM abschnitt WHERE veranstaltung = " + num(meet) + " ORDER BY nr")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), false, ""});
  dbFinishQuery();
  if (!query("SELECT id FROM kampfrichtermeldung WHERE veranstaltung = " + num(meet) +
             " AND kampfrichter = " + num(official) + " ORDER BY id"))
    return 0;
  // Should there be several entries, the lowest id is taken, the same choice
  // wkmeldeditSetOfficialEntry makes.
  if (dbNextRow()) entry = dbGetLong(0);
  dbFinishQuery();
  // Not entered is no failure: the sessions are returned, all unticked.
  if (entry < 0) return 1;
  if (!query("SELECT kampfrichterabschnitt.abschnitt, kampfrichterabschnitt.einsatz"
             " FROM kampfrichterabschnitt, kampfrichtermeldung"
             " WHERE kampfrichterabschnitt.kampfrichtermeldung = kampfrichtermeldung.id"
             " AND kampfrichtermeldung.kampfrichter = " +
             num(official) + " AND kampfrichtermeldung.veranstaltung = " + num(meet)))
    return 0;
  while (dbNextRow()) {
    const std::int64_t session = dbGetLong(0);
    // Assignments are matched by session id; one that belongs to none of the listed sessions is
    // passed over.
    for (WKMELDEDIT_SESSION& s : out)
      if (s.iId == session) {
        s.bChecked = true;
        s.zEinsatz = dbGetString(1);
      }
  }
  dbFinishQuery();
  return 1;
}

std::string wkmeldeditSessionText(std::int64_t nr, std::int64_t datum) {
  return num(nr) + " (" + convDate(num(datum), CONV_DB, CONV_DSV) + ")";
}

// Enters or withdraws an official. Entering is repeatable: an existing entry is reported back
// instead of a second one being created.
int wkmeldeditSetOfficialEntry(std::int64_t meet, std::int64_t official, bool entered, std::int64_t& entry) {
  if (meet < 0 || official < 0) return 0;
  if (entered) {
    if (!query("SELECT id FROM kampfrichtermeldung WHERE veranstaltung = " + num(meet) +
               " AND kampfrichter = " + num(official) + " ORDER BY id"))
      return 0;
    const bool found = dbNextRow() == 1;
    if (found) entry = dbGetLong(0);
    dbFinishQuery();
    if (found) return 1;
    dbSelect(DB_COMPETITION);
    const std::int64_t id = dbNewId("kampfrichtermeldung");
    if (id < 0 || !wkcoreWriteKampfrichtermeldung(DB_WRITE_INSERT, id, official, meet)) return 0;
    entry = id;
    return 1;
  }
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  // The assignments go first because they are found through the entry; once the entry is deleted,
  // this subquery would find nothing and they would be left behind.
  if (!statement("DELETE FROM kampfrichterabschnitt WHERE id IN (SELECT kampfrichterabschnitt.id"
                 " FROM kampfrichterabschnitt, kampfrichtermeldung"
                 " WHERE kampfrichterabschnitt.kampfrichtermeldung = kampfrichtermeldung.id"
                 " AND kampfrichtermeldung.kampfrichter = " +
                 num(official) + " AND kampfrichtermeldung.veranstaltung = " + num(meet) + ")"))
    return 0;
  if (!statement("DELETE FROM kampfrichtermeldung WHERE veranstaltung = " + num(meet) +
                 " AND kampfrichter = " + num(official)))
    return 0;
  if (!unit.commit()) return 0;
  // Reset only after the commit, so after a failed withdrawal the caller still holds its entry id.
  entry = -1;
  return 1;
}

int wkmeldeditSaveOfficialSessions(std::int64_t entry, const std::vector<WKMELDEDIT_SESSION>& sessions) {
  if (entry < 0) return 0;
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  // The assignments are replaced as a whole: unticked sessions vanish because they are not written
  // again, and with no tick at all the official stays entered without a session.
  if (!statement("DELETE FROM kampfrichterabschnitt WHERE kampfrichtermeldung = " + num(entry))) return 0;
  for (const WKMELDEDIT_SESSION& s : sessions)
    if (s.bChecked && !wkcoreWriteKampfrichterabschnitt(DB_WRITE_INSERT, -1, entry, s.iId, s.zEinsatz)) return 0;
  return unit.commit() ? 1 : 0;
}

int wkmeldeditQueryCoaches(std::int64_t meet, std::int64_t club, std::vector<WKMELDEDIT_COACH>& out) {
  out.clear();
  if (meet < 0) return 0;
  if (!query("SELECT id, name, vorname FROM trainer WHERE verein = " + num(club) + " ORDER BY name, vorname"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), false});
  dbFinishQuery();
  // Without coaches there is nothing to tick, so the second query is spared.
  if (out.empty()) return 1;
  if (!query("SELECT trainer.id FROM trainermeldung, trainer WHERE trainermeldung.trainer = trainer.id"
             " AND trainermeldung.veranstaltung = " +
             num(meet) + " AND trainer.verein = " + num(club)))
    return 0;
  // The first query left everyone unticked; now those with an entry for this meet are ticked by
  // id.
  while (dbNextRow()) {
    const std::int64_t id = dbGetLong(0);
    for (WKMELDEDIT_COACH& c : out)
      if (c.iId == id) c.bEntered = true;
  }
  dbFinishQuery();
  return 1;
}

int wkmeldeditSaveCoaches(std::int64_t meet, std::int64_t club, const std::vector<std::int64_t>& coaches) {
  if (meet < 0) return 0;
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  // Limited to the coaches of this club, since the table also holds the entries of the meet's
  // other clubs. An empty list of coaches therefore withdraws exactly this club's coaches.
  if (!statement("DELETE FROM trainermeldung WHERE veranstaltung = " + num(meet) +
                 " AND trainer IN (SELECT id FROM trainer WHERE verein = " + num(club) + ")"))
    return 0;
  for (std::int64_t coach : coaches)
    if (!wkcoreWriteTrainermeldung(DB_WRITE_INSERT, -1, coach, meet)) return 0;
  return unit.commit() ? 1 : 0;
}
