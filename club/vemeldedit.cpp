// Club entries of one meet: the data side of the entries page.
#include "club/vemeldedit.h"

#include <algorithm>
#include <map>

#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "app/misc.h"
#include "app/sys.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "rt/collate.h"
#include "swim/conv.h"
#include "swim/wertung.h"

namespace {

using misc::num;

// Turns a database date into the DSV form through the text conversion of swim/conv.h, so the
// number is spelled out first. The meet, licence and certificate texts below share it.
std::string dsvDate(std::int64_t date) {
  return convDate(num(date), CONV_DB, CONV_DSV);
}

// Translates a stored youth class into an age; format picks the lower (CONV_AGE_MIN) or the upper
// age (CONV_AGE_MAX) of the class. Class 0 and a class the conversion answers with empty text both
// give 0. Any other text must begin with a number, because std::stoll throws otherwise.
std::int64_t youthAge(std::int64_t cls, int format) {
  if (cls == 0) return 0;
  const std::string age = convYouthClass(num(cls), CONV_DB, format);
  return age.empty() ? 0 : std::stoll(age);
}

// Runs a query on the club database; false after a reported failure.
bool query(const std::string& sql) {
  // Selected again before each statement, so the helpers do not depend on which database an
  // earlier caller left active. After a success the caller reads the rows and then calls
  // dbFinishQuery.
  dbSelect(DB_CLUB);
  return dbExecute(sql) == 1;
}

// The period and course conditions of the result queries.
std::string courseCondition(const std::string& column, std::int64_t course) {
  // Course 0 stands for any course and adds no condition. The text starts with " AND", so it can
  // be appended to a statement that already has a WHERE.
  return course == 0 ? "" : " AND " + column + " = " + num(course);
}
// Either bound may be 0 and is then left open. A meet has to lie wholly inside the period: its
// first day is held against from and its last day against to, so a meet that runs past the end of
// the period drops out.
std::string periodCondition(std::int64_t from, std::int64_t to) {
  std::string sql;
  if (from) sql += " AND veranstaltung.datumvon >= " + num(from);
  if (to) sql += " AND veranstaltung.datumbis <= " + num(to);
  return sql;
}

// Shared by the two result queries. It brings in all three tables that resultWhere,
// courseCondition and periodCondition name in their conditions, so none of them can be left out
// here.
const char* const kResultFrom =
    " FROM (einzelergebnis"
    "  INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id)"
    "  INNER JOIN veranstaltung ON wettkampf.veranstaltung = veranstaltung.id";

// Keeps rows with a real time (above 0) of type -2 from events with anz 1. The event's gens must
// equal the given gender exactly, so results swum in events with gens 2 or higher are not counted.
std::string resultWhere(std::int64_t athlete, std::int64_t gender) {
  return " WHERE einzelergebnis.sportler = " + num(athlete) +
         "  AND einzelergebnis.zeit > 0"
         "  AND einzelergebnis.zeittyp = -2"
         "  AND wettkampf.gens = " +
         num(gender) + "  AND wettkampf.anz = 1";
}

// Builds the inside of an SQL IN list, for example 3, 7 and 9 become "3,7,9". No ids give an empty
// text and thus "IN ()", which is why the callers test for an empty list first.
std::string idList(const std::vector<std::int64_t>& ids) {
  std::string list;
  for (std::int64_t id : ids) list += (list.empty() ? "" : ",") + num(id);
  return list;
}

// An update statement on the club database; false after a reported failure.
bool update(const std::string& sql) {
  // Writes go to the club database too. The callers open their DbWriteUnit on the same database
  // before they come here, so several updates can be committed together.
  dbSelect(DB_CLUB);
  return dbExecute(sql, "", 1) == 1;
}

// Reads the open query to its end and closes it. The statement must deliver stroke, distance and
// value in this order; the value is a date for vemeldeditQueryLastDates and a time for
// vemeldeditQueryBestTimes.
int readStrokeValues(std::vector<VEMELDEDIT_STROKE_VALUE>& out) {
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Meets, clubs, groups

int vemeldeditQueryMeets(std::int64_t today, std::vector<VEMELDEDIT_MEET>& out) {
  // Emptied before the query, so after a failure the caller holds no rows of an earlier call. The
  // other list queries below do the same.
  out.clear();
  // The end date must be later than today, so a meet that ends today is no longer offered, and
  // neither is one without an end date. The descending start date is what vemeldeditPreselectMeet
  // relies on.
  if (!query("SELECT id, name, datumvon, meldeschlussdatum, bahnlaenge"
             " FROM veranstaltung"
             " WHERE veranstaltung.datumbis > " +
             num(today) + " ORDER BY veranstaltung.datumvon DESC"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

// Counterpart of vemeldeditQueryMeets: names the meets that query leaves out and counts the events
// of the chosen meet that have no ranking. COALESCE turns a missing end date into 0; without it
// the negated comparison would yield NULL and such a meet would show up in neither list.
int vemeldeditQueryHidden(std::int64_t today, std::int64_t meet, std::vector<std::string>& meets,
                          std::int64_t& eventsWithoutRanking) {
  meets.clear();
  eventsWithoutRanking = 0;
  // Exactly the meets the chooser leaves out; the ones most likely meant first: no end date (just
  // created), then the latest end.
  if (!query("SELECT name FROM veranstaltung WHERE NOT (COALESCE(datumbis, 0) > " + num(today) +
             ") ORDER BY CASE WHEN COALESCE(datumbis, 0) < 1 THEN 0 ELSE 1 END, datumbis DESC, name"))
    return 0;
  while (dbNextRow()) meets.push_back(dbGetString(0));
  dbFinishQuery();
  // With no meet chosen there are no events to check; the names are already complete, so this
  // counts as success with a count of 0.
  if (meet < 0) return 1;
  // An event without a ranking drops out of the event lists because their queries join wertung.
  // This count covers individual and relay events alike, as it does not look at anz.
  if (!query("SELECT COUNT(*) FROM wettkampf WHERE veranstaltung = " + num(meet) +
             " AND NOT EXISTS (SELECT 1 FROM wertung WHERE wertung.wettkampf = wettkampf.id)"))
    return 0;
  if (dbNextRow()) eventsWithoutRanking = dbGetLong(0);
  dbFinishQuery();
  return 1;
}

// Builds the long hint from the two results of vemeldeditQueryHidden. Each part appears only when
// it has something to report, and the text is empty when nothing is hidden.
std::string vemeldeditHiddenText(const std::vector<std::string>& meets, std::int64_t eventsWithoutRanking) {
  std::string text;
  if (!meets.empty()) {
    // A club database keeps every past meet: the first few by name, the others counted.
    constexpr std::size_t kNamed = 5;
    std::string names;
    for (std::size_t i = 0; i < meets.size() && i < kNamed; ++i)
      names += (names.empty() ? "\"" : ", \"") + meets[i] + "\"";
    // With seven hidden meets the first five are named and " und 2 weitere" follows; with exactly
    // five nothing is added.
    if (meets.size() > kNamed) names += " und " + num(static_cast<std::int64_t>(meets.size() - kNamed)) + " weitere";
    text = (meets.size() == 1 ? "Die Veranstaltung " + names + " wird" : "Die Veranstaltungen " + names + " werden") +
           " nicht angeboten: Zum Melden angeboten werden nur Veranstaltungen, deren Enddatum nach dem heutigen Tag"
           " liegt (Veranstaltung definieren, \"Datum bis\").";
  }
  // Chooses singular or plural for the first half of the sentence; the shared second half is
  // appended after it and fits both forms.
  if (eventsWithoutRanking > 0) {
    if (!text.empty()) text += " ";
    text += eventsWithoutRanking == 1 ? "Ein Wettkampf dieser Veranstaltung hat noch keine Wertung und wird"
                                      : num(eventsWithoutRanking) +
                                            " Wettkämpfe dieser Veranstaltung haben noch keine Wertung und werden";
    text += " erst angeboten, wenn eine angelegt ist (Veranstaltung definieren, Wertungen).";
  }
  return text;
}

// Short form of vemeldeditHiddenText for the status line: numbers only, with a pointer to the long
// hint. Two meets and one event give "2 Veranstaltungen, deren Enddatum nicht nach dem heutigen
// Tag liegt; 1 Wettkampf ohne Wertung" between the fixed beginning and end.
std::string vemeldeditHiddenStatus(std::size_t meets, std::int64_t eventsWithoutRanking) {
  std::string text;
  if (meets > 0)
    text = (meets == 1 ? std::string("1 Veranstaltung, deren")
                       : num(static_cast<std::int64_t>(meets)) + " Veranstaltungen, deren") +
           " Enddatum nicht nach dem heutigen Tag liegt";
  if (eventsWithoutRanking > 0)
    text += (text.empty() ? "" : "; ") + num(eventsWithoutRanking) +
            (eventsWithoutRanking == 1 ? " Wettkampf ohne Wertung" : " Wettkämpfe ohne Wertung");
  return text.empty() ? text : "Nicht angeboten: " + text + " (Hinweis an der Veranstaltungsauswahl).";
}

std::string vemeldeditMeetText(const VEMELDEDIT_MEET& meet) {
  std::string text = dsvDate(meet.iDatumVon) + " - " + meet.zName;
  // Both 0 and -1 count as "no deadline"; the bracket is then left out, as there is no date to
  // convert.
  const std::string deadline = num(meet.iMeldeschluss);
  if (deadline != "0" && deadline != "-1") text += " (Meldeschluss: " + dsvDate(meet.iMeldeschluss) + ")";
  return text;
}

// Picks an index into the list of vemeldeditQueryMeets and needs its order, latest start first.
// The result is -1 for an empty list and 0 when no meet has started before today.
int vemeldeditPreselectMeet(const std::vector<VEMELDEDIT_MEET>& meets, std::int64_t today) {
  if (meets.empty()) return -1;
  // The first meet that began before today ends the search, and the row above it is the next one
  // to come. With today 20240510 and starts 20240601, 20240518 and 20240420 the loop stops at
  // index 2 and returns 1, the meet of 18 May. If row 0 has already begun there is nothing above
  // it, so 0 is returned.
  for (std::size_t i = 0; i < meets.size(); ++i)
    if (meets[i].iDatumVon < today) return i == 0 ? 0 : static_cast<int>(i) - 1;
  return 0;
}

int vemeldeditQueryGroups(std::vector<VEMELDEDIT_GROUP>& out) {
  out.clear();
  if (!query("SELECT id, name FROM gruppe ORDER BY name")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1)});
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Athletes

int vemeldeditQueryAthletes(std::int64_t club, std::int64_t group, bool noGenderSort,
                            std::vector<VEMELDEDIT_ATHLETE>& out) {
  // The filters are appended step by step: club below 0 means all clubs, group -1 all active
  // athletes, group 0 and above the active athletes of that group, and a group below -1 lets
  // inactive athletes in as well.
  out.clear();
  // The inner join on startrecht with datumbis 0 keeps athletes with an open starting right, one
  // row for each such right. The licence is a left join, so an athlete without one stays in the
  // list. "WHERE 1 = 1" lets every later condition begin with AND.
  std::string sql =
      "SELECT sportler.id, adresse.vorname, adresse.name, adresse.geburtstag, lizenz.code"
      " FROM ((adresse"
      " INNER JOIN sportler ON sportler.adresse = adresse.id)"
      " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0))"
      " LEFT JOIN lizenz ON sportler.jahreslizenz = lizenz.id"
      " WHERE 1 = 1";
  if (club >= 0) sql += " AND startrecht.verein = " + num(club);
  if (group >= -1) sql += " AND sportler.aktiv = 1";
  if (group >= 0) sql += " AND sportler.gruppe = " + num(group);
  sql += noGenderSort ? " ORDER BY adresse.name, adresse.vorname"
                      : " ORDER BY adresse.geschlecht, adresse.name, adresse.vorname";
  if (!query(sql)) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetString(4)});
  dbFinishQuery();
  return 1;
}

// Brings a licence code to six characters: "1234" becomes "001234", a longer code is cut after the
// sixth, and an empty code stays empty so that it does not turn into "000000".
std::string vemeldeditLicenceCode(const std::string& code) {
  if (code.empty()) return "";
  if (code.size() >= 6) return code.substr(0, 6);
  return std::string(6 - code.size(), '0') + code;
}

// Finds out which of the given athletes have an individual entry (zeittyp -1) in the meet. An
// empty athlete list returns 0 just like a failed query, with out empty in both cases.
int vemeldeditQueryEnteredAthletes(std::int64_t meet, const std::vector<std::int64_t>& athletes,
                                   std::set<std::int64_t>& out) {
  out.clear();
  if (athletes.empty()) return 0;
  std::string list;
  for (std::int64_t a : athletes) list += (list.empty() ? "" : ",") + num(a);
  if (!query("SELECT DISTINCT meldung.sportler FROM wettkampf, meldung"
             " WHERE meldung.wettkampf = wettkampf.id AND meldung.zeittyp = -1"
             " AND wettkampf.veranstaltung = " +
             num(meet) + " AND meldung.sportler IN (" + list + ")"))
    return 0;
  while (dbNextRow()) out.insert(dbGetLong(0));
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Events, rankings, qualifying times

int vemeldeditQueryEventCache(std::int64_t meet, std::vector<VEMELDEDIT_WERTUNG>& events,
                              std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying, VEMELDEDIT_MEETINFO& info) {
  // Loads all that the eligibility checks need in three queries, so that vemeldeditEligibleEvents
  // can work for one athlete after another without the database. If a later query fails, the lists
  // already filled are emptied again and the caller never keeps half a cache.
  events.clear();
  qualifying.clear();
  // The join on wertung delivers one row per ranking, so an event with three rankings appears
  // three times and an event without any not at all. anz = 1 restricts this to individual events;
  // vemeldeditQueryRelayEventCache loads those with anz above 1.
  if (!query("SELECT wettkampf.id, wettkampf.nr, wettkampf.gens, abschnitt.nr, wettkampf.schwimmart, "
             "wettkampf.laenge, wertung.typ, wertung.jgvon, wertung.jgbis"
             " FROM (wettkampf"
             "  INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
             "  INNER JOIN wertung ON wertung.wettkampf = wettkampf.id"
             " WHERE wettkampf.veranstaltung = " +
             num(meet) +
             "  AND wettkampf.anz = 1"
             "  AND wettkampf.art < 2"
             " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr"))
    return 0;
  while (dbNextRow()) {
    VEMELDEDIT_WERTUNG w;
    w.iWettkampf = dbGetLong(0);
    w.iNr = dbGetLong(1);
    w.iGens = dbGetLong(2);
    w.iAbschnittNr = dbGetLong(3);
    w.iSchwimmart = dbGetLong(4);
    w.iLaenge = dbGetLong(5);
    w.iTyp = dbGetLong(6);
    w.iJgVon = dbGetLong(7);
    w.iJgBis = dbGetLong(8);
    events.push_back(w);
  }
  dbFinishQuery();
  // Qualifying times carry their own type and range, independent of the rankings, and are matched
  // later by vemeldeditAgeFits under the same rules.
  if (!query("SELECT wettkampf.id, pflichtzeit.typ, pflichtzeit.wertmin, pflichtzeit.wertmax, pflichtzeit.zeit"
             " FROM wettkampf"
             "  INNER JOIN pflichtzeit ON pflichtzeit.wettkampf = wettkampf.id"
             " WHERE wettkampf.veranstaltung = " +
             num(meet) +
             "  AND wettkampf.anz = 1"
             "  AND wettkampf.art < 2"
             " ORDER BY wettkampf.sortpos, wettkampf.nr")) {
    events.clear();
    return 0;
  }
  while (dbNextRow()) qualifying.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  if (!query("SELECT datumvon, bahnlaenge, maxstarts FROM veranstaltung WHERE id = " + num(meet))) {
    events.clear();
    qualifying.clear();
    return 0;
  }
  // The year is cut from the yyyymmdd start date, 20240615 / 10000 = 2024. When the meet does not
  // exist info keeps the caller's values, and the function still returns 1.
  if (dbNextRow()) info = {dbGetLong(0) / 10000, dbGetLong(1), dbGetLong(2)};
  dbFinishQuery();
  return 1;
}

// Tests one ranking or qualifying-time range against a swimmer. The type decides whether von and
// bis are birth years, ages or classes; an upper bound of 0 means open. An unknown type places no
// restriction.
bool vemeldeditAgeFits(std::int64_t typ, std::int64_t von, std::int64_t bis, std::int64_t year,
                       std::int64_t age) {
  switch (typ) {
    case 0:
      // Birth-year bounds are stored with month and day digits, so they are divided down to the
      // year: von 20100000 and bis 20120000 accept swimmers born in 2010, 2011 and 2012.
      return year >= von / 10000 && (bis == 0 || year <= bis / 10000);
    case 1:
      return age >= von && (bis == 0 || age <= bis);
    case 2:
      // The lower bound takes the youngest age of its class and the upper bound the oldest age of
      // its class, so both end classes are included in full. A von of 0 becomes age 0 and thus
      // sets no lower limit.
      return age >= youthAge(von, CONV_AGE_MIN) && (bis == 0 || age <= youthAge(bis, CONV_AGE_MAX));
    case 3:
      // Masters class n covers the ages n to n + 4.
      return age >= von && (bis == 0 || age <= wertungMastersTop(bis));
    default:
      return true;
  }
}

bool vemeldeditAthleteFits(const VEMELDEDIT_WERTUNG& w, std::int64_t gender, std::int64_t year, std::int64_t age) {
  // gens 2 and above admits every gender; below that the value must match the swimmer's.
  if (w.iGens != gender && w.iGens < 2) return false;
  return vemeldeditAgeFits(w.iTyp, w.iJgVon, w.iJgBis, year, age);
}

// Returns the largest stored time among the ranges that fit the swimmer, which is the most
// generous limit, or -1 when no range fits. With fitting times 7000 and 7250 the result is 7250. A
// stored 0 is returned as 0 and so stays distinct from -1.
std::int64_t vemeldeditQualifyingTime(const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying, std::int64_t event,
                                      std::int64_t year, std::int64_t age) {
  std::int64_t best = -1;
  for (const VEMELDEDIT_PFLICHTZEIT& p : qualifying) {
    if (p.iWettkampf != event || !vemeldeditAgeFits(p.iTyp, p.iWertMin, p.iWertMax, year, age)) continue;
    if (p.iZeit >= best) best = p.iZeit;
  }
  return best;
}

// Turns the ranking rows into one row per event that the athlete may enter. One fitting ranking is
// enough. The rows of an event must stand next to each other in events, because a new row is begun
// only when the event id differs from the last accepted one.
std::vector<VEMELDEDIT_EVENT_ROW> vemeldeditEligibleEvents(const std::vector<VEMELDEDIT_WERTUNG>& events,
                                                          const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying,
                                                          std::int64_t gender, std::int64_t year, std::int64_t age) {
  std::vector<VEMELDEDIT_EVENT_ROW> rows;
  std::int64_t last = -1;
  for (const VEMELDEDIT_WERTUNG& w : events) {
    if (!vemeldeditAthleteFits(w, gender, year, age)) continue;
    // A second fitting ranking of the same event writes into the row that is already there. The
    // test for an empty list has to come first, because rows.back() needs an element.
    if (rows.empty() || w.iWettkampf != last) rows.emplace_back();
    VEMELDEDIT_EVENT_ROW& r = rows.back();
    r.iWettkampf = w.iWettkampf;
    r.iNr = w.iNr;
    r.iLaenge = w.iLaenge;
    r.iSchwimmart = w.iSchwimmart;
    r.iAbschnittNr = w.iAbschnittNr;
    r.iPflichtzeit = vemeldeditQualifyingTime(qualifying, w.iWettkampf, year, age);
    last = w.iWettkampf;
  }
  return rows;
}

// ---------------------------------------------------------------------------------------------
// One athlete

int vemeldeditQueryAthlete(std::int64_t athlete, std::int64_t& geburtstag, std::int64_t& geschlecht) {
  if (!query("SELECT adresse.geburtstag, adresse.geschlecht"
             " FROM adresse"
             "  INNER JOIN sportler ON sportler.adresse = adresse.id"
             " WHERE sportler.id = " +
             num(athlete)))
    return 0;
  // The columns are read before dbFinishQuery closes the result, and found is kept for the return
  // value.
  const bool found = dbNextRow() != 0;
  if (found) {
    geburtstag = dbGetLong(0);
    geschlecht = dbGetLong(1);
  }
  dbFinishQuery();
  return found ? 1 : 0;
}

// The entries of the athlete that are already stored in this meet. The query delivers the time
// first and the event second, while VEMELDEDIT_ENTRY takes the event first, hence the swapped
// columns below.
int vemeldeditQueryEntries(std::int64_t athlete, std::int64_t meet, std::vector<VEMELDEDIT_ENTRY>& out) {
  out.clear();
  if (!query("SELECT meldung.zeit, wettkampf.id"
             " FROM meldung"
             "  INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id"
             " WHERE meldung.sportler = " +
             num(athlete) + "  AND wettkampf.veranstaltung = " + num(meet) + "  AND meldung.zeittyp = -1"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(1), dbGetLong(0)});
  dbFinishQuery();
  return 1;
}

// Licences belong to the address, not to the athlete, so the join runs through sportler.adresse.
// Types 0 and 1 are asked for together and told apart by the first value of each row; no order is
// set among several rows of one type.
int vemeldeditQueryLicences(std::int64_t athlete, std::vector<VEMELDEDIT_LICENCE>& out) {
  out.clear();
  if (!query("SELECT lizenz.lizenztyp, lizenz.ablauf"
             " FROM lizenz"
             "  INNER JOIN sportler ON lizenz.adresse = sportler.adresse"
             " WHERE (lizenz.lizenztyp = 0 OR lizenz.lizenztyp = 1)"
             "  AND sportler.id = " +
             num(athlete)))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1)});
  dbFinishQuery();
  return 1;
}

// An expiry of 0 means that there is no annual licence. The code is judged separately, so a
// missing licence and a known DSV-ID can appear side by side.
std::string vemeldeditLicenceText(std::int64_t ablauf, const std::string& code) {
  std::string text = ablauf != 0 ? " Jahreslizenz gültig bis " + dsvDate(ablauf) : " keine Jahreslizenz";
  text += code.empty() ? " | keine DSV-ID hinterlegt" : " | DSV-ID: " + code;
  return text;
}

// An expiry of 20240131 is accepted for a meet in 2024, since 2024 < 2024 is false. An expiry of 0
// yields year 0 and therefore red.
bool vemeldeditLicenceRed(std::int64_t ablauf, std::int64_t meetYear) {
  // A licence that runs until any day of the meet's year counts as valid.
  return ablauf / 10000 < meetYear;
}

// Both 0 and 19700101 stand for "no certificate", so neither is printed as a date.
std::string vemeldeditAttestText(std::int64_t ablauf) {
  if (ablauf == 0 || ablauf == 19700101) return " kein Sportattest";
  return " Sportattest gültig bis " + dsvDate(ablauf);
}

// Unlike the licence, the certificate is compared to the day and against today instead of the
// meet's year. It is still good on its last day, and the two "no certificate" values come out red
// because they lie before any current date.
bool vemeldeditAttestRed(std::int64_t ablauf, std::int64_t today) {
  return ablauf < today;
}

// For each stroke and distance, the start date of the latest meet in which the athlete has a time.
// Course 0 and the bounds 0 switch off their filters. A combination never swum has no row at all.
int vemeldeditQueryLastDates(std::int64_t athlete, std::int64_t gender, std::int64_t course, std::int64_t from,
                             std::int64_t to, std::vector<VEMELDEDIT_STROKE_VALUE>& out) {
  out.clear();
  if (!query("SELECT wettkampf.schwimmart, wettkampf.laenge, MAX(veranstaltung.datumvon)" + std::string(kResultFrom) +
             resultWhere(athlete, gender) + courseCondition("veranstaltung.bahnlaenge", course) +
             periodCondition(from, to) + " GROUP BY wettkampf.schwimmart, wettkampf.laenge"))
    return 0;
  return readStrokeValues(out);
}

int vemeldeditQueryBestTimes(std::int64_t athlete, std::int64_t gender, std::int64_t course, std::int64_t from,
                             std::int64_t to, std::vector<VEMELDEDIT_STROKE_VALUE>& out) {
  out.clear();
  std::string sql;
  // The bestzeit query has no date to filter by, so a period forces the best times to be worked
  // out from the individual results. Without a period the bestzeit table answers directly, and
  // gender plays no part in that case.
  if (from || to) {
    sql = "SELECT wettkampf.schwimmart, wettkampf.laenge, MIN(einzelergebnis.zeit)" + std::string(kResultFrom) +
          resultWhere(athlete, gender) + periodCondition(from, to) +
          courseCondition("veranstaltung.bahnlaenge", course) + " GROUP BY wettkampf.schwimmart, wettkampf.laenge";
  } else {
    // Several best times may be stored for one stroke and distance, for instance one per course
    // when course is 0; MIN with GROUP BY reduces them to the fastest. The condition zeit > 0
    // matters here, as a stored 0 would otherwise win.
    sql = "SELECT bestzeit.schwimmart, bestzeit.distanz, MIN(bestzeit.zeit) FROM bestzeit"
          " WHERE bestzeit.sportler = " +
          num(athlete) + "  AND bestzeit.zeit > 0" + courseCondition("bestzeit.bahnlaenge", course) +
          " GROUP BY bestzeit.schwimmart, bestzeit.distanz";
  }
  if (!query(sql)) return 0;
  return readStrokeValues(out);
}

// Converts a best time into an entry time at the given percentage, where a higher percentage means
// a faster time. A best time of 6543 has 65 whole seconds: 105 percent gives 95 * 65 = 6175 and 90
// percent gives 110 * 65 = 7150. At 0 and 100 the time passes through unchanged, with its
// hundredths.
std::int64_t vemeldeditScaleBestTime(std::int64_t best, std::int64_t percent) {
  if (percent == 0 || percent == 100) return best;
  // Whole seconds of the best time times (200 - P) give hundredths.
  return (200 - percent) * (best / 100);
}

// ---------------------------------------------------------------------------------------------
// Saving

int vemeldeditWriteEntries(std::int64_t athlete, std::int64_t meet, const std::vector<std::int64_t>& listed,
                           const std::vector<VEMELDEDIT_ENTRY>& entries) {
  if (athlete < 0 || meet < 0) return 0;
  dbSelect(DB_CLUB);
  // Delete and inserts share one write unit, and each early return leaves it uncommitted. Without
  // it a failed insert could leave the athlete with the old entries gone and only part of the new
  // ones stored.
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!listed.empty()) {
    // Only the events the list shows: entries in other events of the meet (taken over from files,
    // or events the athlete is not eligible for) are not the list's to remove.
    std::string ids;
    for (std::int64_t e : listed) ids += (ids.empty() ? "" : ",") + num(e);
    if (!dbExecute("DELETE FROM meldung WHERE meldung.sportler = " + num(athlete) +
                       " AND meldung.zeittyp = -1"
                       " AND meldung.wettkampf IN (SELECT wettkampf.id FROM wettkampf WHERE "
                       "wettkampf.veranstaltung = " +
                       num(meet) + " AND wettkampf.id IN (" + ids + "))",
                   "", 1))
      return 0;
  }
  // Id -1 is passed for a new entry, as no existing row is meant. The time goes in as given.
  for (const VEMELDEDIT_ENTRY& e : entries)
    if (!vecoreWriteMeldung(DB_WRITE_INSERT, -1, athlete, e.iWettkampf, VEMELDEDIT_INDIVIDUAL, e.iZeit)) return 0;
  return unit.commit() ? 1 : 0;
}

// Sets bit 2 in the status of the meet and leaves the other bits alone, for example 1 becomes 3. A
// meet that does not exist, or one that already carries the bit, counts as success without a
// write.
int vemeldeditMarkMeetEntered(std::int64_t meet) {
  if (!query("SELECT status FROM veranstaltung WHERE id = " + num(meet))) return 0;
  if (!dbNextRow()) {
    dbFinishQuery();
    return 1;
  }
  const std::int64_t status = dbGetLong(0);
  // The result is closed before vecoreWriteVeranstaltung sends its own statements.
  dbFinishQuery();
  if ((status | 2) == status) return 1;
  // The DB_IGNORE values fill the arguments of the columns that are to stay as they are; only the
  // status is given a value. The arguments count by position, so a change to the parameter list of
  // vecoreWriteVeranstaltung has to be followed here.
  const std::string keep(DB_IGNORE_TEXT);
  const std::int64_t k = DB_IGNORE_INT;
  return vecoreWriteVeranstaltung(DB_WRITE_UPDATE, meet, k, k, k, k, k, k, k, k, k, k, keep, status | 2, keep, k,
                                  keep, keep, k);
}

// maxStarts keeps the caller's value when the meet is not found, and the return value is 1 even
// then; 0 is reserved for a failed query.
int vemeldeditQueryMaxStarts(std::int64_t meet, std::int64_t& maxStarts) {
  if (!query("SELECT maxstarts FROM veranstaltung WHERE id = " + num(meet))) return 0;
  if (dbNextRow()) maxStarts = dbGetLong(0);
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Summary

int vemeldeditQuerySummary(std::int64_t meet, VEMELDEDIT_SUMMARY& out) {
  // The sums are built in a local value and handed over at the end, so a failed query leaves the
  // caller's summary untouched. A negative meet skips the queries and yields the summary in its
  // initial state.
  VEMELDEDIT_SUMMARY s;
  if (meet >= 0) {
    struct Event {
      std::int64_t fee, anz;
    };
    std::vector<Event> events;
    // Sorted by id because the counting query below uses the same order, and the two results are
    // matched by position.
    if (!query("SELECT meldegeld, anz, id FROM wettkampf WHERE veranstaltung = " + num(meet) + " ORDER BY id"))
      return 0;
    while (dbNextRow()) events.push_back({miscAmountStored(dbGetLong(0)), dbGetLong(1)});
    dbFinishQuery();
    // The left join also returns events without entries, with a count of 0, so row k here belongs
    // to events[k]. The entry types stand in the ON clause on purpose: in the WHERE they would
    // remove those events and shift every later fee to the wrong event.
    if (!query("SELECT COUNT(meldung.id), wettkampf.id FROM wettkampf LEFT JOIN meldung ON (meldung.wettkampf = "
               "wettkampf.id AND (meldung.zeittyp = -1 OR meldung.zeittyp = -4)) WHERE wettkampf.veranstaltung = " +
               num(meet) + " GROUP BY wettkampf.id ORDER BY wettkampf.id"))
      return 0;
    for (std::size_t k = 0; dbNextRow(); ++k) {
      // Guards the index in case an event was added between the two queries.
      if (k >= events.size()) break;
      const std::int64_t n = dbGetLong(0);
      // A fee is due per entry, so an event with fee 600 and 3 entries adds 1800. The same count
      // then goes to the individual or the relay total, depending on anz.
      s.iFee += events[k].fee * n;
      (events[k].anz == 1 ? s.iIndividual : s.iRelay) += n;
    }
    dbFinishQuery();
    if (!query("SELECT COUNT(*) AS anzwk FROM kampfrichtermeldung WHERE veranstaltung = " + num(meet))) return 0;
    if (dbNextRow()) s.iOfficials = dbGetLong(0);
    dbFinishQuery();
  }
  out = s;
  return 1;
}

// Returns the four summary lines in a fixed order: fee, individual entries, relay entries,
// officials. Counts of 0 read "keine", while a fee of 0 is written as "0,00" without going through
// the conversion.
std::vector<std::string> vemeldeditSummaryTexts(const VEMELDEDIT_SUMMARY& s) {
  auto count = [](const std::string& label, std::int64_t n) { return label + (n == 0 ? "keine" : num(n)); };
  return {"Meldegeld: " + (s.iFee == 0 ? std::string("0,00") : convAmount(num(s.iFee), CONV_DB, CONV_GERMAN)) + " EUR",
          count("Einzelmeldungen: ", s.iIndividual), count("Staffelmeldungen: ", s.iRelay),
          count("Kampfrichtermeldungen: ", s.iOfficials)};
}

// ---------------------------------------------------------------------------------------------
// Row snapshots

std::string vemeldeditRowText(bool ticked, const std::vector<std::string>& cells) {
  std::string text = ticked ? "1#" : "0#";
  for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? "#" : "") + cells[i];
  return text;
}

// Compares the whole list, including its length, and then takes the new rows as the stored state.
// A second call with the same rows therefore reports 0.
int vemeldeditSnapshotChanged(std::vector<std::string>& store, std::vector<std::string> rows) {
  const bool changed = store != rows;
  store = std::move(rows);
  return changed ? 1 : 0;
}

// Like vemeldeditSnapshotChanged, except that rows missing at the end do not count as a change.
// With "a", "b", "c" stored and "a", "b" given, this returns 0 where the other returns 1. New rows
// and rows that differ at their position do count.
int vemeldeditSnapshotRowsChanged(std::vector<std::string>& store, std::vector<std::string> rows) {
  bool changed = false;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i >= store.size() || store[i] != rows[i]) changed = true;
  store = std::move(rows);
  return changed ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Relay teams

int vemeldeditQueryRelayTeams(std::int64_t meet, std::int64_t club, std::vector<VEMELDEDIT_RELAY_TEAM>& out) {
  out.clear();
  if (!query("SELECT id, nr, name, gens FROM staffel WHERE veranstaltung = " + num(meet) +
             " AND verein = " + num(club) + " ORDER BY nr"))
    return 0;
  while (dbNextRow()) {
    VEMELDEDIT_RELAY_TEAM t;
    t.iId = dbGetLong(0);
    t.iNr = dbGetLong(1);
    t.zName = dbGetString(2);
    t.iGens = dbGetLong(3);
    out.push_back(t);
  }
  dbFinishQuery();
  return 1;
}

int vemeldeditQueryRelayTeam(std::int64_t team, VEMELDEDIT_RELAY_TEAM& out, bool& found) {
  // A missing team is reported through found with return value 1, so the caller can tell it from a
  // failed query, which returns 0.
  found = false;
  if (!query("SELECT id, nr, name, gens, jgvon, jgbis FROM staffel WHERE id = " + num(team))) return 0;
  if (dbNextRow()) {
    found = true;
    out = {dbGetLong(0), dbGetLong(1), dbGetString(2), dbGetLong(3), dbGetLong(4), dbGetLong(5)};
  }
  dbFinishQuery();
  return 1;
}

// A negative id inserts a new team, any other id updates the existing one. Meet and club matter
// only for the insert; on an update they are passed as DB_IGNORE_INT, so a team stays with its
// meet and club whatever the caller hands over.
int vemeldeditWriteRelayTeam(const VEMELDEDIT_RELAY_TEAM& t, std::int64_t meet, std::int64_t club) {
  dbSelect(DB_CLUB);
  if (t.iId < 0)
    return vecoreWriteStaffel(DB_WRITE_INSERT, dbNewId("staffel"), t.iNr, meet, club, t.zName, t.iGens, t.iJgVon,
                              t.iJgBis);
  return vecoreWriteStaffel(DB_WRITE_UPDATE, t.iId, t.iNr, DB_IGNORE_INT, DB_IGNORE_INT, t.zName, t.iGens, t.iJgVon,
                            t.iJgBis);
}

// Removes a team together with its entries and line-ups. The order runs from the dependent rows
// upwards: the swimmers are found through their entries, so deleting the entries first would leave
// the swimmers behind.
int vemeldeditDeleteRelayTeam(std::int64_t team) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!update("DELETE FROM staffelschwimmer WHERE id IN (SELECT staffelschwimmer.id FROM staffelschwimmer, meldung"
              " WHERE staffelschwimmer.meldung = meldung.id AND meldung.zeittyp = -4 AND meldung.sportler = " +
              num(team) + ")"))
    return 0;
  // In relay entries meldung.sportler holds the team id, in individual entries the athlete id. The
  // condition zeittyp = -4 keeps an athlete who happens to have the same number from losing
  // entries; the same holds for every relay query on meldung.
  if (!update("DELETE FROM meldung WHERE zeittyp = -4 AND sportler = " + num(team))) return 0;
  if (!update("DELETE FROM staffel WHERE id = " + num(team))) return 0;
  return unit.commit() ? 1 : 0;
}

// Relay counterpart of vemeldeditQueryEnteredAthletes, with team ids and zeittyp -4. Here too an
// empty list returns 0 without a query.
int vemeldeditQueryEnteredRelayTeams(std::int64_t meet, const std::vector<std::int64_t>& teams,
                                     std::set<std::int64_t>& out) {
  out.clear();
  if (teams.empty()) return 0;
  if (!query("SELECT DISTINCT meldung.sportler FROM wettkampf, meldung"
             " WHERE meldung.wettkampf = wettkampf.id AND meldung.zeittyp = -4"
             " AND wettkampf.veranstaltung = " +
             num(meet) + " AND meldung.sportler IN (" + idList(teams) + ")"))
    return 0;
  while (dbNextRow()) out.insert(dbGetLong(0));
  dbFinishQuery();
  return 1;
}

// Loads what vemeldeditRelayEvents needs: the rankings of the relay events, their qualifying
// times, the year of the meet and the age classes that occur in it. The ages are added last
// because xmMeetAgesAdd takes the year, which has to be known by then.
int vemeldeditQueryRelayEventCache(std::int64_t meet, std::vector<VEMELDEDIT_RELAY_WERTUNG>& events,
                                   std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying, std::int64_t& year,
                                   XM_MEETAGES& meetAges) {
  events.clear();
  qualifying.clear();
  meetAges = XM_MEETAGES();
  if (!query("SELECT wettkampf.id, wettkampf.nr, wettkampf.gens, abschnitt.nr, wettkampf.schwimmart, "
             "wettkampf.laenge, wettkampf.anz, wertung.typ, wertung.jgvon, wertung.jgbis"
             " FROM wettkampf, wertung, abschnitt"
             " WHERE wettkampf.veranstaltung = " +
             num(meet) +
             " AND wertung.wettkampf = wettkampf.id"
             " AND wettkampf.abschnitt = abschnitt.id"
             " AND wettkampf.anz > 1"
             " AND wettkampf.art < 2"
             " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr"))
    return 0;
  while (dbNextRow()) {
    VEMELDEDIT_RELAY_WERTUNG w;
    w.iWettkampf = dbGetLong(0);
    w.iNr = dbGetLong(1);
    w.iGens = dbGetLong(2);
    w.iAbschnittNr = dbGetLong(3);
    w.iSchwimmart = dbGetLong(4);
    w.iLaenge = dbGetLong(5);
    w.iAnz = dbGetLong(6);
    w.iTyp = dbGetLong(7);
    w.iJgVon = dbGetLong(8);
    w.iJgBis = dbGetLong(9);
    events.push_back(w);
  }
  dbFinishQuery();
  // Shared way out for the later queries, so the caller never works with rankings that lack their
  // qualifying times. meetAges needs no reset here, because rows are added to it only after the
  // last query has succeeded.
  const auto fail = [&] {
    events.clear();
    qualifying.clear();
    return 0;
  };
  if (!query("SELECT wettkampf.id, pflichtzeit.typ, pflichtzeit.wertmin, pflichtzeit.wertmax, pflichtzeit.zeit"
             " FROM wettkampf, pflichtzeit"
             " WHERE wettkampf.veranstaltung = " +
             num(meet) +
             " AND wettkampf.anz > 1"
             " AND pflichtzeit.wettkampf = wettkampf.id"
             " AND wettkampf.art < 2"
             " ORDER BY wettkampf.sortpos, wettkampf.nr"))
    return fail();
  while (dbNextRow()) qualifying.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  if (!query("SELECT datumvon FROM veranstaltung WHERE id = " + num(meet))) return fail();
  // Left at the caller's value when the meet is not found, and then used like that for the ages
  // below.
  if (dbNextRow()) year = dbGetLong(0) / 10000;
  dbFinishQuery();
  // The rankings of every event, individual ones too: what the meet's swimmers could have.
  if (!query("SELECT wertung.typ, wertung.jgvon, wertung.jgbis FROM wettkampf, wertung"
             " WHERE wettkampf.veranstaltung = " +
             num(meet) + " AND wertung.wettkampf = wettkampf.id"))
    return fail();
  while (dbNextRow()) xmMeetAgesAdd(meetAges, {dbGetLong(0), dbGetLong(1), dbGetLong(2)}, year);
  dbFinishQuery();
  return 1;
}

// Asks the shared relay rule whether a team with the birth years first to last fits a ranking or a
// qualifying-time range. Only the answer XM_RELAY_TAKEN counts as fitting.
bool vemeldeditRelayFits(std::int64_t typ, std::int64_t lo, std::int64_t hi, std::int64_t anz, std::int64_t year,
                         std::int64_t first, std::int64_t last, const XM_MEETAGES& meetAges) {
  // The years are brought into the stored form of a birth-year class, 2008 becoming 20080000. A
  // year of 0 or less becomes 0 and leaves that side open.
  const XM_AGECLASS team{WERTUNG_JAHRGANG, first > 0 ? first * 10000 : 0, last > 0 ? last * 10000 : 0};
  return xmRelayFit({typ, lo, hi}, meetAges, team, {}, year, anz) == XM_RELAY_TAKEN;
}

// Relay counterpart of vemeldeditEligibleEvents: one row per event with at least one fitting
// ranking, provided the rankings of an event follow one another. The gens must be equal here, so a
// mixed event is open to a mixed team alone and a women's or men's team does not see it.
std::vector<VEMELDEDIT_RELAY_ROW> vemeldeditRelayEvents(const std::vector<VEMELDEDIT_RELAY_WERTUNG>& events,
                                                        const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying,
                                                        const XM_MEETAGES& meetAges, std::int64_t gens,
                                                        std::int64_t first, std::int64_t last, std::int64_t year) {
  std::vector<VEMELDEDIT_RELAY_ROW> rows;
  for (const VEMELDEDIT_RELAY_WERTUNG& w : events) {
    if (w.iGens != gens || !vemeldeditRelayFits(w.iTyp, w.iJgVon, w.iJgBis, w.iAnz, year, first, last, meetAges))
      continue;
    if (rows.empty() || rows.back().iWettkampf != w.iWettkampf) rows.emplace_back();
    VEMELDEDIT_RELAY_ROW& r = rows.back();
    r.iWettkampf = w.iWettkampf;
    r.iNr = w.iNr;
    r.iAnz = w.iAnz;
    r.iLaenge = w.iLaenge;
    r.iSchwimmart = w.iSchwimmart;
    r.iAbschnittNr = w.iAbschnittNr;
    // Keeps the largest fitting time, as vemeldeditQualifyingTime does for single athletes, but
    // judged by the relay rule with the event's number of swimmers. If several rankings of the
    // event fit, the loop runs again and arrives at the same maximum.
    for (const VEMELDEDIT_PFLICHTZEIT& p : qualifying)
      if (p.iWettkampf == w.iWettkampf &&
          vemeldeditRelayFits(p.iTyp, p.iWertMin, p.iWertMax, w.iAnz, year, first, last, meetAges) &&
          p.iZeit > r.iPflichtzeit)
        r.iPflichtzeit = p.iZeit;
  }
  return rows;
}

// The team's stored entries in the meet, in programme order. Entries of type -4 carry the team id
// in the sportler column.
int vemeldeditQueryRelayEntries(std::int64_t team, std::int64_t meet, std::vector<VEMELDEDIT_ENTRY>& out) {
  out.clear();
  if (!query("SELECT meldung.wettkampf, meldung.zeit FROM meldung, wettkampf"
             " WHERE meldung.wettkampf = wettkampf.id AND meldung.zeittyp = -4 AND meldung.sportler = " +
             num(team) + " AND wettkampf.veranstaltung = " + num(meet) + " ORDER BY wettkampf.sortpos, wettkampf.nr"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1)});
  dbFinishQuery();
  return 1;
}

// Brings the team's entries in the listed events in line with entries. Unlike
// vemeldeditWriteEntries it updates an existing row in place, since the line-up in
// staffelschwimmer refers to the id of the entry and would be lost with a delete and a new insert.
int vemeldeditWriteRelayEntries(std::int64_t team, std::int64_t meet, const std::vector<std::int64_t>& listed,
                                const std::vector<VEMELDEDIT_ENTRY>& entries) {
  if (team < 0 || meet < 0) return 0;
  // The stored entries of the listed events: id by event (the first when there are several).
  std::map<std::int64_t, std::vector<std::int64_t>> stored;
  if (!listed.empty()) {
    // Sorted by id, so the oldest number comes first in each list and is the one that survives
    // when an event has been entered more than once.
    if (!query("SELECT meldung.id, meldung.wettkampf FROM meldung, wettkampf"
               " WHERE meldung.wettkampf = wettkampf.id AND meldung.zeittyp = -4 AND meldung.sportler = " +
               num(team) + " AND wettkampf.veranstaltung = " + num(meet) + " AND wettkampf.id IN (" +
               idList(listed) + ") ORDER BY meldung.id"))
      return 0;
    while (dbNextRow()) stored[dbGetLong(1)].push_back(dbGetLong(0));
    dbFinishQuery();
  }
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  std::vector<std::int64_t> dropped;
  std::set<std::int64_t> kept;
  for (const VEMELDEDIT_ENTRY& e : entries) {
    const auto it = stored.find(e.iWettkampf);
    // Two cases meet here: an event with no stored entry, which is inserted, and an event that
    // already occurred in entries, which is ignored. The first of two entries for the same event
    // therefore wins.
    if (it == stored.end() || kept.count(e.iWettkampf)) {
      if (!kept.count(e.iWettkampf) &&
          !vecoreWriteMeldung(DB_WRITE_INSERT, -1, team, e.iWettkampf, VEMELDEDIT_RELAY, e.iZeit))
        return 0;
      kept.insert(e.iWettkampf);
      continue;
    }
    kept.insert(e.iWettkampf);
    if (!vecoreWriteMeldung(DB_WRITE_UPDATE, it->second[0], team, e.iWettkampf, VEMELDEDIT_RELAY, e.iZeit)) return 0;
    // Surplus rows of the same event are marked for removal. With event 5 stored as 11 and 14,
    // event 6 as 12, and only event 5 in entries, row 11 is updated, 14 is dropped here and 12 in
    // the loop that follows.
    dropped.insert(dropped.end(), it->second.begin() + 1, it->second.end());
  }
  // Listed events that no longer appear in entries are withdrawn with all their rows. Events
  // outside the list never got into stored and so stay as they are.
  for (const auto& [event, ids] : stored)
    if (!kept.count(event)) dropped.insert(dropped.end(), ids.begin(), ids.end());
  if (!dropped.empty()) {
    const std::string ids = idList(dropped);
    // The line-up goes first, so no swimmer row is left pointing at a deleted entry.
    if (!update("DELETE FROM staffelschwimmer WHERE meldung IN (" + ids + ")")) return 0;
    if (!update("DELETE FROM meldung WHERE id IN (" + ids + ")")) return 0;
  }
  return unit.commit() ? 1 : 0;
}

// The swimmers already set for the team in this event, by position. A swimmer whose open starting
// right is not with the given club is left out. The birth date is reduced to the year, 20080317
// giving 2008.
int vemeldeditQueryPlacedSwimmers(std::int64_t team, std::int64_t event, std::int64_t club,
                                  std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& out) {
  out.clear();
  if (!query("SELECT sportler.id, adresse.name, adresse.vorname, staffelschwimmer.position, adresse.geburtstag"
             " FROM (((staffelschwimmer INNER JOIN sportler ON staffelschwimmer.sportler = sportler.id)"
             " INNER JOIN adresse ON sportler.adresse = adresse.id)"
             " INNER JOIN meldung ON staffelschwimmer.meldung = meldung.id)"
             " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
             " WHERE meldung.zeittyp = -4 AND meldung.sportler = " +
             num(team) + " AND meldung.wettkampf = " + num(event) + " AND startrecht.verein = " + num(club) +
             " ORDER BY staffelschwimmer.position"))
    return 0;
  while (dbNextRow())
    out.push_back({event, team, dbGetString(1), dbGetString(2), dbGetLong(0), dbGetLong(3), dbGetLong(4) / 10000});
  dbFinishQuery();
  return 1;
}

// Appends the club's active swimmers who could still be placed. io must already hold the result of
// vemeldeditQueryPlacedSwimmers, because those ids are excluded; otherwise they would appear
// twice. The new rows get position -1, meaning "not placed".
int vemeldeditQueryRelayCandidates(std::int64_t team, std::int64_t event, std::int64_t club, std::int64_t minYear,
                                   std::int64_t maxYear, std::int64_t gens,
                                   std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& io) {
  std::string sql =
      "SELECT sportler.id, adresse.name, adresse.vorname, adresse.geburtstag"
      " FROM (sportler INNER JOIN adresse ON sportler.adresse = adresse.id)"
      " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
      " WHERE sportler.aktiv = 1 AND startrecht.verein = " +
      num(club);
  // Month and day add at most 0.1231 to the year after the division, so ROUND yields the birth
  // year whether the database divides with or without decimals. A limit of 0 or less is not
  // applied.
  if (minYear > 0) sql += " AND ROUND(adresse.geburtstag / 10000) >= " + num(minYear);
  if (maxYear > 0) sql += " AND ROUND(adresse.geburtstag / 10000) <= " + num(maxYear);
  // gens 2 takes swimmers of any gender; otherwise it must match.
  if (gens != 2) sql += " AND adresse.geschlecht = " + num(gens);
  std::vector<std::int64_t> placed;
  for (const VEMELDEDIT_STAFFELSCHWIMMER& s : io) placed.push_back(s.iID);
  if (!placed.empty()) sql += " AND sportler.id NOT IN (" + idList(placed) + ")";
  sql += " ORDER BY adresse.name, adresse.vorname";
  if (!query(sql)) return 0;
  while (dbNextRow())
    io.push_back({event, team, dbGetString(1), dbGetString(2), dbGetLong(0), -1, dbGetLong(3) / 10000});
  dbFinishQuery();
  return 1;
}

// Placed swimmers come first in the order of their positions, followed by the unplaced ones by
// name. The comparison tests placement before anything else, so the -1 of an unplaced swimmer is
// never compared with a real position.
void vemeldeditOrderLineUp(std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& swimmers) {
  std::stable_sort(swimmers.begin(), swimmers.end(),
                   [](const VEMELDEDIT_STAFFELSCHWIMMER& a, const VEMELDEDIT_STAFFELSCHWIMMER& b) {
                     const bool pa = a.iPosition != -1, pb = b.iPosition != -1;
                     if (pa != pb) return pa;
                     if (pa) return a.iPosition < b.iPosition;
                     return rt::nameBefore(a.zName, a.zVorname, b.zName, b.zVorname);
                   });
}

// Finds the search text anywhere in the name, ignoring case by lowering both sides. An empty
// search matches everyone.
bool vemeldeditNameMatches(const std::string& name, const std::string& search) {
  return search.empty() || convToLower(name).find(convToLower(search)) != std::string::npos;
}

// Lists the positions from 1 to legs that nobody holds: with four legs and positions 1 and 3 taken
// it returns 2 and 4. The -1 of unplaced swimmers also lands in held, but has no effect because
// counting starts at 1.
std::vector<std::int64_t> vemeldeditFreePositions(const std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& swimmers,
                                                  std::int64_t legs) {
  std::set<std::int64_t> held;
  for (const VEMELDEDIT_STAFFELSCHWIMMER& s : swimmers) held.insert(s.iPosition);
  std::vector<std::int64_t> free;
  // A count stored beyond any relay makes no endless list of positions.
  legs = miscClampCount(legs, kMiscNumberLegs);
  for (std::int64_t k = 1; k <= legs; ++k)
    if (!held.count(k)) free.push_back(k);
  return free;
}

// Stores the line-up of a team for one event by deleting the old one and inserting every swimmer
// with a position. The team must already be entered in the event, because the rows hang on the id
// of that entry; without an entry the result is 0 and nothing is changed.
int vemeldeditWriteLineUp(std::int64_t team, std::int64_t event,
                          const std::vector<VEMELDEDIT_STAFFELSCHWIMMER>& swimmers) {
  if (!query("SELECT id FROM meldung WHERE meldung.wettkampf = " + num(event) +
             " AND meldung.zeittyp = -4 AND meldung.sportler = " + num(team)))
    return 0;
  const bool found = dbNextRow() != 0;
  // Read while the row is still open; dbFinishQuery follows for both outcomes, ahead of the early
  // return.
  const std::int64_t entry = found ? dbGetLong(0) : -1;
  dbFinishQuery();
  if (!found) return 0;
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!update("DELETE FROM staffelschwimmer WHERE id IN (SELECT staffelschwimmer.id FROM staffelschwimmer"
              " WHERE staffelschwimmer.meldung = " +
              num(entry) + ")"))
    return 0;
  for (const VEMELDEDIT_STAFFELSCHWIMMER& s : swimmers)
    if (s.iPosition != -1 && !vecoreWriteStaffelschwimmer(DB_WRITE_INSERT, -1, s.iID, entry, s.iPosition)) return 0;
  return unit.commit() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Officials and coaches

int vemeldeditQueryOfficials(std::int64_t club, std::vector<VEMELDEDIT_OFFICIAL>& out) {
  out.clear();
  std::string sql =
      "SELECT kampfrichter.id, adresse.name, adresse.vorname, lizenz.stufe FROM adresse, kampfrichter, lizenz"
      " WHERE kampfrichter.adresse = adresse.id AND kampfrichter.lizenz = lizenz.id AND kampfrichter.aktiv = 1";
  if (club >= 0) sql += " AND kampfrichter.verein = " + num(club);
  if (!query(sql + " ORDER BY adresse.name, adresse.vorname")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetString(3)});
  dbFinishQuery();
  return 1;
}

// The ids of the officials entered in the meet, used to tell who in the list of
// vemeldeditQueryOfficials is already entered. A negative club again means all.
int vemeldeditQueryEnteredOfficials(std::int64_t meet, std::int64_t club, std::set<std::int64_t>& out) {
  out.clear();
  std::string sql =
      "SELECT kampfrichter.id FROM kampfrichtermeldung, kampfrichter"
      " WHERE kampfrichtermeldung.veranstaltung = " +
      num(meet) + " AND kampfrichtermeldung.kampfrichter = kampfrichter.id";
  if (club >= 0) sql += " AND kampfrichter.verein = " + num(club);
  if (!query(sql + " GROUP BY kampfrichter.id")) return 0;
  while (dbNextRow()) out.insert(dbGetLong(0));
  dbFinishQuery();
  return 1;
}

int vemeldeditQuerySessions(std::int64_t meet, std::vector<VEMELDEDIT_SESSION>& out) {
  out.clear();
  if (!query("SELECT abschnitt.id, abschnitt.nr, abschnitt.datum FROM abschnitt WHERE abschnitt.veranstaltung = " +
             num(meet) + " ORDER BY abschnitt.nr"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

// Three outcomes: 0 for a failed query, 1 with entry -1 when the official is not entered, and 1
// with the id of the entry otherwise.
int vemeldeditQueryOfficialEntry(std::int64_t meet, std::int64_t official, std::int64_t& entry) {
  entry = -1;
  if (!query("SELECT id FROM kampfrichtermeldung WHERE veranstaltung = " + num(meet) +
             " AND kampfrichter = " + num(official)))
    return 0;
  if (dbNextRow()) entry = dbGetLong(0);
  dbFinishQuery();
  return 1;
}

// The sessions for which the official is entered, each with its einsatz text. An official who is
// not entered and one entered without sessions both give an empty list.
int vemeldeditQueryOfficialDuties(std::int64_t meet, std::int64_t official, std::vector<VEMELDEDIT_DUTY>& out) {
  out.clear();
  if (!query("SELECT kampfrichterabschnitt.abschnitt, kampfrichterabschnitt.einsatz"
             " FROM kampfrichterabschnitt, kampfrichtermeldung"
             " WHERE kampfrichterabschnitt.kampfrichtermeldung = kampfrichtermeldung.id"
             " AND kampfrichtermeldung.kampfrichter = " +
             num(official) + " AND kampfrichtermeldung.veranstaltung = " + num(meet)))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1)});
  dbFinishQuery();
  return 1;
}

// Looks at the linked licence only if it is of type 2. found separates "no such licence" from a
// licence whose expiry is 0, which vemeldeditOfficialLicenceText words differently.
int vemeldeditQueryOfficialLicence(std::int64_t official, bool& found, std::int64_t& ablauf) {
  found = false;
  ablauf = 0;
  if (!query("SELECT lizenz.ablauf FROM lizenz, kampfrichter WHERE kampfrichter.id = " + num(official) +
             " AND kampfrichter.lizenz = lizenz.id AND lizenz.lizenztyp = 2"))
    return 0;
  if (dbNextRow()) {
    found = true;
    ablauf = dbGetLong(0);
  }
  dbFinishQuery();
  return 1;
}

std::string vemeldeditOfficialLicenceText(bool found, std::int64_t ablauf) {
  if (!found) return " keine Kampfrichterlizenz gefunden";
  if (ablauf == 0 || ablauf == 19700101) return " kein Lizenzablaufdatum hinterlegt";
  return " Kampfrichterlizenz gültig bis " + dsvDate(ablauf);
}

// Red without a licence or once it has run out; the expiry day itself still counts. An expiry of 0
// is red as well, being smaller than any date.
bool vemeldeditOfficialLicenceRed(bool found, std::int64_t ablauf, std::int64_t today) {
  return !found || ablauf < today;
}

// Enters the official unless that has been done already, so repeated calls create no second entry.
// On success entry holds the id that vemeldeditWriteOfficialSessions needs; after any failure it
// is -1.
int vemeldeditEnterOfficial(std::int64_t meet, std::int64_t official, std::int64_t& entry) {
  if (!vemeldeditQueryOfficialEntry(meet, official, entry)) return 0;
  if (entry >= 0) return 1;
  dbSelect(DB_CLUB);
  // The id is fetched beforehand and not left to the insert, because the caller has to get it
  // back.
  entry = dbNewId("kampfrichtermeldung");
  if (!vecoreWriteKampfrichtermeldung(DB_WRITE_INSERT, entry, official, meet)) {
    entry = -1;
    return 0;
  }
  return 1;
}

// Removes the official's entry together with its sessions. The sessions are found through the
// entry and so must be deleted before it. Withdrawing someone who was not entered deletes nothing
// and still succeeds.
int vemeldeditWithdrawOfficial(std::int64_t meet, std::int64_t official) {
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!update("DELETE FROM kampfrichterabschnitt WHERE id IN (SELECT kampfrichterabschnitt.id"
              " FROM kampfrichterabschnitt, kampfrichtermeldung"
              " WHERE kampfrichterabschnitt.kampfrichtermeldung = kampfrichtermeldung.id"
              " AND kampfrichtermeldung.kampfrichter = " +
              num(official) + " AND kampfrichtermeldung.veranstaltung = " + num(meet) + ")"))
    return 0;
  if (!update("DELETE FROM kampfrichtermeldung WHERE veranstaltung = " + num(meet) +
              " AND kampfrichter = " + num(official)))
    return 0;
  return unit.commit() ? 1 : 0;
}

// Replaces all sessions of an entry with the given ones; an empty list leaves the official entered
// without sessions. The entry must exist, and the -1 of a failed vemeldeditEnterOfficial is turned
// away.
int vemeldeditWriteOfficialSessions(std::int64_t entry, const std::vector<VEMELDEDIT_DUTY>& duties) {
  if (entry < 0) return 0;
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!update("DELETE FROM kampfrichterabschnitt WHERE kampfrichtermeldung = " + num(entry))) return 0;
  for (const VEMELDEDIT_DUTY& d : duties)
    if (!vecoreWriteKampfrichterabschnitt(DB_WRITE_INSERT, -1, entry, d.iAbschnitt, d.zEinsatz)) return 0;
  return unit.commit() ? 1 : 0;
}

// Built like vemeldeditQueryOfficials, with the licence code as an additional column. Coaches
// without a linked licence are left out here too.
int vemeldeditQueryCoaches(std::int64_t club, std::vector<VEMELDEDIT_COACH>& out) {
  out.clear();
  std::string sql =
      "SELECT trainer.id, adresse.name, adresse.vorname, lizenz.code, lizenz.stufe FROM adresse, trainer, lizenz"
      " WHERE trainer.adresse = adresse.id AND trainer.lizenz = lizenz.id AND trainer.aktiv = 1";
  if (club >= 0) sql += " AND trainer.verein = " + num(club);
  if (!query(sql + " ORDER BY adresse.name, adresse.vorname")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetString(3), dbGetString(4)});
  dbFinishQuery();
  return 1;
}

int vemeldeditQueryEnteredCoaches(std::int64_t meet, std::int64_t club, std::set<std::int64_t>& out) {
  out.clear();
  std::string sql =
      "SELECT trainer.id FROM trainermeldung, trainer WHERE trainermeldung.veranstaltung = " + num(meet) +
      " AND trainermeldung.trainer = trainer.id";
  if (club >= 0) sql += " AND trainer.verein = " + num(club);
  if (!query(sql)) return 0;
  while (dbNextRow()) out.insert(dbGetLong(0));
  dbFinishQuery();
  return 1;
}

// Replaces the meet's entries of the listed coaches with the ticked ones. Coaches who are not in
// the list, such as those of another club when the list is filtered, keep their entries. Ticked
// coaches should be among the listed ones, otherwise an existing entry gets a second row.
int vemeldeditWriteCoachEntries(std::int64_t meet, const std::vector<std::int64_t>& listed,
                                const std::vector<std::int64_t>& ticked) {
  if (meet < 0) return 0;
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  if (!listed.empty() && !update("DELETE FROM trainermeldung WHERE veranstaltung = " + num(meet) +
                                 " AND trainer IN (" + idList(listed) + ")"))
    return 0;
  for (std::int64_t coach : ticked)
    if (!vecoreWriteTrainermeldung(DB_WRITE_INSERT, -1, coach, meet)) return 0;
  return unit.commit() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Coach entries from the portal

int vemeldeditTakePortalEntries(std::int64_t meet, const std::vector<VEMELDEDIT_PORTAL_ENTRY>& entries,
                                std::vector<std::string>& skipped) {
  skipped.clear();
  std::set<std::int64_t> athletes, events;
  std::set<std::pair<std::int64_t, std::int64_t>> entered;
  std::vector<std::int64_t> ids;
  // Negative ids stand for a missing number and are not looked up. They are therefore absent from
  // athletes and get rejected below, shown as "#?".
  for (const VEMELDEDIT_PORTAL_ENTRY& e : entries)
    if (e.iSportler >= 0) ids.push_back(e.iSportler);
  if (!ids.empty()) {
    if (!query("SELECT id FROM sportler WHERE id IN (" + idList(ids) + ")")) return -1;
    while (dbNextRow()) athletes.insert(dbGetLong(0));
    dbFinishQuery();
  }
  // Only individual events of this very meet are accepted, so an id from another meet or of a
  // relay is refused.
  if (!query("SELECT id FROM wettkampf WHERE anz = 1 AND veranstaltung = " + num(meet))) return -1;
  while (dbNextRow()) events.insert(dbGetLong(0));
  dbFinishQuery();
  if (!query("SELECT meldung.sportler, meldung.wettkampf FROM meldung, wettkampf"
             " WHERE meldung.wettkampf = wettkampf.id AND meldung.zeittyp = -1 AND wettkampf.veranstaltung = " +
             num(meet)))
    return -1;
  while (dbNextRow()) entered.insert({dbGetLong(0), dbGetLong(1)});
  dbFinishQuery();

  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  if (!unit.ok()) return -1;
  int inserted = 0;
  for (const VEMELDEDIT_PORTAL_ENTRY& e : entries) {
    const std::string name = "Sportler #" + (e.iSportler < 0 ? std::string("?") : num(e.iSportler)) +
                             " im Wettkampf #" + (e.iWettkampf < 0 ? std::string("?") : num(e.iWettkampf));
    if (!athletes.count(e.iSportler)) {
      skipped.push_back("Meldung von " + name + " übergangen: Sportler nicht gefunden.");
      continue;
    }
    if (!events.count(e.iWettkampf)) {
      skipped.push_back("Meldung von " + name + " übergangen: kein Einzelwettkampf dieser Veranstaltung.");
      continue;
    }
    // The set holds the entries already stored and grows with each new one. The insert thus fails
    // both for an athlete entered earlier and for a pair that comes twice in the portal data;
    // either is passed over without a message and its stored time remains.
    if (!entered.insert({e.iSportler, e.iWettkampf}).second) continue;
    sysStatus("Meldung von " + name + " wird importiert...", -1);
    // Entered with time 0, as this function takes over no time from the portal.
    if (!vecoreWriteMeldung(DB_WRITE_INSERT, -1, e.iSportler, e.iWettkampf, VEMELDEDIT_INDIVIDUAL, 0)) return -1;
    ++inserted;
  }
  return unit.commit() ? inserted : -1;
}

// ---------------------------------------------------------------------------------------------
// Qualifying-time overview

int vemeldeditQueryQualifyingCount(std::int64_t meet, std::int64_t& count) {
  count = 0;
  if (!query("SELECT COUNT(pflichtzeit.id) FROM pflichtzeit, wettkampf"
             " WHERE pflichtzeit.wettkampf = wettkampf.id AND wettkampf.veranstaltung = " +
             num(meet)))
    return 0;
  if (dbNextRow()) count = dbGetLong(0);
  dbFinishQuery();
  return 1;
}

namespace {

// Opaque, red in the lowest byte, as the print engine takes colours.
constexpr std::int64_t kHeadFill = 0xFFDCDCDC, kGoodFill = 0xFF31CD99, kBadFill = 0xFF6E6EFF;

// One column of the overview. key joins stroke and distance, for example "1-100", and must be
// built the same way as the keys of the best-time map in vemeldeditQualifyingDocument, or no time
// would be found.
struct OverviewEvent {
  std::int64_t id, nr, gens, stroke, length;
  std::string key() const { return num(stroke) + "-" + num(length); }
};

// Draws one bordered, vertically centred cell and moves on to the right, so a row arises from
// calls in sequence. fill 1 paints the cell in the colour set last by vecviSetFillColor.
void overviewCell(VECVI_DOCUMENT* doc, double w, double h, const std::string& text, std::int64_t align,
                  std::int64_t fill) {
  vecviTextCell(doc, w, h, text, VECVI_LN_RIGHT, VECVI_BORDER_ALL, align, VECVI_VALIGN_CENTER, fill);
}

// "F", "B", "R", "S", "L" with "B" added for the legs-only form.
std::string strokeLetters(std::int64_t stroke) {
  // The DSV form may carry the technique behind a bar. "B|BE" becomes "BB", a text without a bar
  // is returned as it is, and any other technique is dropped.
  const std::string dsv = convStrokeTechnique(num(stroke), "", CONV_DB, CONV_DSV, 0);
  const std::size_t bar = dsv.find('|');
  if (bar == std::string::npos) return dsv;
  return dsv.substr(0, bar) + (dsv.substr(bar + 1) == "BE" ? "B" : "");
}

}  // namespace

// Prints the qualifying times against the best times, with one section for women and one for men,
// athletes down and events across. Two lines per athlete show the required time above and the best
// time below, coloured by the comparison. The finished document passes to the caller; on failure
// the result is nullptr.
VECVI_DOCUMENT* vemeldeditQualifyingDocument(const VEMELDEDIT_OVERVIEW& o) {
  sysStatus("Veranstaltungsdaten werden bezogen...", -1);
  std::vector<OverviewEvent> events;
  if (!query("SELECT wettkampf.id, wettkampf.nr, wettkampf.gens, wettkampf.schwimmart, wettkampf.laenge"
             " FROM wettkampf, abschnitt WHERE wettkampf.veranstaltung = " +
             num(o.iMeet) +
             " AND wettkampf.anz = 1 AND wettkampf.abschnitt = abschnitt.id AND wettkampf.art < 2"
             " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr"))
    return nullptr;
  while (dbNextRow()) events.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  // The rankings decide who may start; the same rule as the athlete's events list.
  std::vector<VEMELDEDIT_WERTUNG> rankings;
  // Filled once for all athletes. The rankings settle who may start, and the qualifying times are
  // looked up per athlete in memory.
  std::vector<VEMELDEDIT_PFLICHTZEIT> qualifying;
  VEMELDEDIT_MEETINFO info;
  if (!vemeldeditQueryEventCache(o.iMeet, rankings, qualifying, info)) return nullptr;
  std::string meetName;
  if (!query("SELECT name FROM veranstaltung WHERE id = " + num(o.iMeet))) return nullptr;
  if (dbNextRow()) meetName = dbGetString(0);
  dbFinishQuery();
  // -1 asks for the course of the meet itself. A course of 0 passes through and makes
  // vemeldeditQueryBestTimes search all courses.
  const std::int64_t course = o.iCourse == -1 ? info.iCourse : o.iCourse;
  // Each athlete's gender, read once: each section takes its athletes from the whole list.
  std::vector<std::int64_t> genders;
  for (const VEMELDEDIT_ATHLETE& a : o.Athletes) {
    if (!query("SELECT geschlecht FROM adresse, sportler WHERE sportler.adresse = adresse.id AND sportler.id = " +
               num(a.iId)))
      return nullptr;
    // One value per athlete, even when no row is found, so that genders[row] stays in step with
    // o.Athletes[row]. The -1 matches neither section, and such an athlete is not printed.
    genders.push_back(dbNextRow() ? dbGetLong(0) : -1);
    dbFinishQuery();
  }

  EXP_HEADER header;
  header.zTitle = "Pflichtzeitübersicht";
  expHeaderAddLine(header, kExpLineLabel, "Veranstaltung", meetName);
  expHeaderAddLine(header, kExpLineLabel, "Bahnlänge", convCourse(num(course), CONV_DB, CONV_GERMAN));
  if (o.iFrom || o.iTo) {
    std::string period;
    if (o.iFrom) period = "ab " + convDate(num(o.iFrom), CONV_DB, CONV_GERMAN);
    // The space is only needed when a start date stands before it: "ab ... bis ..." as opposed to
    // a lone "bis ...".
    if (o.iTo) period += (period.empty() ? "" : " ") + std::string("bis ") + convDate(num(o.iTo), CONV_DB, CONV_GERMAN);
    expHeaderAddLine(header, kExpLineLabel, "Zeitraum", period);
  }
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  expPageFooter(doc, header);

  const std::size_t rows = o.Athletes.size();
  std::size_t done = 0;
  // The number of the pass is also the gender: 0 for the women's section and 1 for the men's. It
  // is compared with gens and genders and handed to the best-time query.
  for (std::int64_t pass = 0; pass < 2; ++pass) {
    std::vector<const OverviewEvent*> passEvents;
    // Events with gens 2 and above appear in both sections, in keeping with vemeldeditAthleteFits.
    for (const OverviewEvent& e : events)
      if (e.gens == pass || e.gens >= 2) passEvents.push_back(&e);
    expPageHeader(doc, header);
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.5);
    vecviSetFillColor(doc, kHeadFill);
    overviewCell(doc, 40, 10, pass == 0 ? "Frauen" : "Männer", VECVI_ALIGN_CENTER, 1);
    overviewCell(doc, 10, 10, "Jg.", VECVI_ALIGN_CENTER, 1);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
    for (const OverviewEvent* e : passEvents) overviewCell(doc, 10.3, 5, num(e->nr), VECVI_ALIGN_CENTER, 1);
    vecviLn(doc, 5);
    // Skips the name column of 40 and the year column of 10, so the second line starts under the
    // event numbers. The two head cells are 10 high and span both lines of 5.
    vecviSp(doc, 50);
    for (const OverviewEvent* e : passEvents)
      overviewCell(doc, 10.3, 5, num(e->length) + " " + strokeLetters(e->stroke), VECVI_ALIGN_CENTER, 1);
    vecviLn(doc, 7);
    vecviSetFillColor(doc, -1);
    vecviBeginSection(doc, "", 0, 0);

    for (std::size_t row = 0; row < rows; ++row) {
      if (genders[row] != pass) continue;
      const VEMELDEDIT_ATHLETE& a = o.Athletes[row];
      const std::string name = miscFormatName(a.zName, a.zVorname);
      const std::int64_t born = a.iGeburtstag;
      const std::int64_t age = info.iYear - born;
      // A single athlete counts as done at once.
      const std::int64_t progress = rows > 1 ? static_cast<std::int64_t>(done * 100.0 / (rows - 1) + 0.5) : 100;
      ++done;
      sysStatus("Auswertung für " + name + " wird erstellt...", progress);
      sysStatus("Bestzeiten von " + name + " werden ermittelt...", progress);
      std::vector<VEMELDEDIT_STROKE_VALUE> values;
      if (!vemeldeditQueryBestTimes(a.iId, pass, course, o.iFrom, o.iTo, values)) {
        // The document already exists at this point, so it is released before leaving.
        vecviFree(doc);
        return nullptr;
      }
      std::map<std::string, std::int64_t> best;
      for (const VEMELDEDIT_STROKE_VALUE& v : values) best[num(v.iSchwimmart) + "-" + num(v.iLaenge)] = v.iWert;

      vecviBeginBlock(doc, 1);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
      overviewCell(doc, 40, 10, name, VECVI_ALIGN_LEFT, 0);
      overviewCell(doc, 10, 10, num(born), VECVI_ALIGN_CENTER, 0);
      sysStatus("Pflichtzeiten für " + name + " werden ermittelt...", progress);
      std::vector<std::int64_t> qual;
      for (const OverviewEvent* e : passEvents) {
        const std::int64_t q = vemeldeditQualifyingTime(qualifying, e->id, born, age);
        // Shows nothing for -1, the sign that no qualifying time applies. For the comparison
        // below, -1 and 0 are then merged into 0, meaning "no limit". qual receives one value per
        // event, so its index matches passEvents.
        overviewCell(doc, 10.3, 5, q >= 0 ? convTime(q, "", CONV_DB, CONV_GERMAN) : "", VECVI_ALIGN_LEFT, 0);
        qual.push_back(q > 0 ? q : 0);
      }
      vecviLn(doc, 5);
      vecviSp(doc, 50);
      sysStatus("Pflicht- und Bestzeiten von " + name + " werden verglichen...", progress);
      for (std::size_t k = 0; k < passEvents.size(); ++k) {
        const OverviewEvent* e = passEvents[k];
        // One fitting ranking makes the athlete eligible. A qualifying time alone does not, since
        // its range may differ from those of the rankings.
        bool eligible = false;
        for (const VEMELDEDIT_WERTUNG& w : rankings)
          if (w.iWettkampf == e->id && vemeldeditAthleteFits(w, pass, born, age)) eligible = true;
        const auto it = best.find(e->key());
        const std::int64_t b = it == best.end() ? 0 : it->second;
        std::int64_t fill = -1;
        // Colours only what can be judged. Without a limit any best time is good, and no best time
        // stays plain. With a limit of 7250, a best time of 7250 or 7100 is good, while 7300 or no
        // time at all is bad.
        if (eligible && !(qual[k] == 0 && b <= 0)) {
          if (qual[k] == 0) fill = kGoodFill;
          else if (b <= 0 || b > qual[k]) fill = kBadFill;
          else fill = kGoodFill;
        }
        vecviSetFillColor(doc, fill);
        // "--" marks an event that is closed to the athlete, even if a best time exists; an empty
        // cell means that the event is open but no time is known.
        const std::string text = !eligible ? "--" : b > 0 ? convTime(b, "", CONV_DB, CONV_GERMAN) : "";
        overviewCell(doc, 10.3, 5, text, VECVI_ALIGN_CENTER, 1);
        // Reset after each cell, so the colour of the last event does not carry over into cells
        // drawn later.
        vecviSetFillColor(doc, -1);
      }
      vecviLn(doc, 7);
    }
  }
  return doc;
}
