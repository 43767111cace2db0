// Club entries of one meet: the data side of the entries page.
#include "club/vemeldedit.h"

#include <algorithm>

#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "swim/conv.h"

namespace {

std::string num(std::int64_t v) {
  return std::to_string(v);
}

std::string dsvDate(std::int64_t date) {
  return convDate(num(date), CONV_DB, CONV_DSV);
}

std::int64_t youthAge(std::int64_t cls, int format) {
  if (cls == 0) return 0;
  const std::string age = convYouthClass(num(cls), CONV_DB, format);
  return age.empty() ? 0 : std::stoll(age);
}

// Runs a query on the club database; false after a reported failure.
bool query(const std::string& sql) {
  dbSelect(DB_CLUB);
  return dbExecute(sql) == 1;
}

// The period and course conditions of the result queries.
std::string courseCondition(const std::string& column, std::int64_t course) {
  return course == 0 ? "" : " AND " + column + " = " + num(course);
}
std::string periodCondition(std::int64_t from, std::int64_t to) {
  std::string sql;
  if (from) sql += " AND veranstaltung.datumvon >= " + num(from);
  if (to) sql += " AND veranstaltung.datumbis <= " + num(to);
  return sql;
}

const char* const kResultFrom =
    " FROM (einzelergebnis"
    "  INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id)"
    "  INNER JOIN veranstaltung ON wettkampf.veranstaltung = veranstaltung.id";

std::string resultWhere(std::int64_t athlete, std::int64_t gender) {
  return " WHERE einzelergebnis.sportler = " + num(athlete) +
         "  AND einzelergebnis.zeit > 0"
         "  AND einzelergebnis.zeittyp = -2"
         "  AND wettkampf.gens = " +
         num(gender) + "  AND wettkampf.anz = 1";
}

int readStrokeValues(std::vector<VEMELDEDIT_STROKE_VALUE>& out) {
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Meets, clubs, groups

int vemeldeditQueryMeets(std::int64_t today, std::vector<VEMELDEDIT_MEET>& out) {
  out.clear();
  if (!query("SELECT id, name, datumvon, meldeschlussdatum, bahnlaenge"
             " FROM veranstaltung"
             " WHERE veranstaltung.datumbis > " +
             num(today) + " ORDER BY veranstaltung.datumvon DESC"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

std::string vemeldeditMeetText(const VEMELDEDIT_MEET& meet) {
  std::string text = dsvDate(meet.iDatumVon) + " - " + meet.zName;
  const std::string deadline = num(meet.iMeldeschluss);
  if (deadline != "0" && deadline != "-1") text += " (Meldeschluss: " + dsvDate(meet.iMeldeschluss) + ")";
  return text;
}

int vemeldeditPreselectMeet(const std::vector<VEMELDEDIT_MEET>& meets, std::int64_t today) {
  if (meets.empty()) return -1;
  for (std::size_t i = 0; i < meets.size(); ++i)
    if (meets[i].iDatumVon < today) return i == 0 ? 0 : static_cast<int>(i) - 1;
  return 0;
}

int vemeldeditQueryClubs(std::vector<VEMELDEDIT_CLUB>& out) {
  out.clear();
  if (!query("SELECT verein.id, adresse.name, verein.home"
             " FROM verein, adresse"
             " WHERE verein.adresse = adresse.id"
             " ORDER BY adresse.name"))
    return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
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
  out.clear();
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

std::string vemeldeditLicenceCode(const std::string& code) {
  if (code.empty()) return "";
  if (code.size() >= 6) return code.substr(0, 6);
  return std::string(6 - code.size(), '0') + code;
}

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
  events.clear();
  qualifying.clear();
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
  if (dbNextRow()) info = {dbGetLong(0) / 10000, dbGetLong(1), dbGetLong(2)};
  dbFinishQuery();
  return 1;
}

bool vemeldeditAgeFits(std::int64_t typ, std::int64_t von, std::int64_t bis, std::int64_t year,
                       std::int64_t age) {
  switch (typ) {
    case 0:
      return year >= von / 10000 && (bis == 0 || year <= bis / 10000);
    case 1:
      return age >= von && (bis == 0 || age <= bis);
    case 2:
      return age >= youthAge(von, CONV_AGE_MIN) && (bis == 0 || age <= youthAge(bis, CONV_AGE_MAX));
    case 3:
      // Masters class n covers the ages n to n + 4.
      return age >= von && (bis == 0 || age <= bis + 4);
    default:
      return true;
  }
}

bool vemeldeditAthleteFits(const VEMELDEDIT_WERTUNG& w, std::int64_t gender, std::int64_t year, std::int64_t age) {
  if (w.iGens != gender && w.iGens < 2) return false;
  return vemeldeditAgeFits(w.iTyp, w.iJgVon, w.iJgBis, year, age);
}

std::int64_t vemeldeditQualifyingTime(const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying, std::int64_t event,
                                      std::int64_t year, std::int64_t age) {
  std::int64_t best = -1;
  for (const VEMELDEDIT_PFLICHTZEIT& p : qualifying) {
    if (p.iWettkampf != event || !vemeldeditAgeFits(p.iTyp, p.iWertMin, p.iWertMax, year, age)) continue;
    if (p.iZeit >= best) best = p.iZeit;
  }
  return best;
}

std::vector<VEMELDEDIT_EVENT_ROW> vemeldeditEligibleEvents(const std::vector<VEMELDEDIT_WERTUNG>& events,
                                                          const std::vector<VEMELDEDIT_PFLICHTZEIT>& qualifying,
                                                          std::int64_t gender, std::int64_t year, std::int64_t age) {
  std::vector<VEMELDEDIT_EVENT_ROW> rows;
  std::int64_t last = -1;
  for (const VEMELDEDIT_WERTUNG& w : events) {
    if (!vemeldeditAthleteFits(w, gender, year, age)) continue;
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
  const bool found = dbNextRow() != 0;
  if (found) {
    geburtstag = dbGetLong(0);
    geschlecht = dbGetLong(1);
  }
  dbFinishQuery();
  return found ? 1 : 0;
}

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

std::string vemeldeditLicenceText(std::int64_t ablauf, const std::string& code) {
  std::string text = ablauf != 0 ? " Jahreslizenz gültig bis " + dsvDate(ablauf) : " keine Jahreslizenz";
  text += code.empty() ? " | keine DSV-ID hinterlegt" : " | DSV-ID: " + code;
  return text;
}

bool vemeldeditLicenceRed(std::int64_t ablauf, std::int64_t meetYear) {
  // A licence that runs until any day of the meet's year counts as valid.
  return ablauf / 10000 < meetYear;
}

std::string vemeldeditAttestText(std::int64_t ablauf) {
  if (ablauf == 0 || ablauf == 19700101) return " kein Sportattest";
  return " Sportattest gültig bis " + dsvDate(ablauf);
}

bool vemeldeditAttestRed(std::int64_t ablauf, std::int64_t today) {
  return ablauf < today;
}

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
  if (from || to) {
    sql = "SELECT wettkampf.schwimmart, wettkampf.laenge, MIN(einzelergebnis.zeit)" + std::string(kResultFrom) +
          resultWhere(athlete, gender) + periodCondition(from, to) +
          courseCondition("veranstaltung.bahnlaenge", course) + " GROUP BY wettkampf.schwimmart, wettkampf.laenge";
  } else {
    sql = "SELECT bestzeit.schwimmart, bestzeit.distanz, MIN(bestzeit.zeit) FROM bestzeit"
          " WHERE bestzeit.sportler = " +
          num(athlete) + "  AND bestzeit.zeit > 0" + courseCondition("bestzeit.bahnlaenge", course) +
          " GROUP BY bestzeit.schwimmart, bestzeit.distanz";
  }
  if (!query(sql)) return 0;
  return readStrokeValues(out);
}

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
  for (const VEMELDEDIT_ENTRY& e : entries)
    if (!vecoreWriteMeldung(DB_WRITE_INSERT, -1, athlete, e.iWettkampf, VEMELDEDIT_INDIVIDUAL, e.iZeit)) return 0;
  return unit.commit() ? 1 : 0;
}

int vemeldeditMarkMeetEntered(std::int64_t meet) {
  if (!query("SELECT status FROM veranstaltung WHERE id = " + num(meet))) return 0;
  if (!dbNextRow()) {
    dbFinishQuery();
    return 1;
  }
  const std::int64_t status = dbGetLong(0);
  dbFinishQuery();
  if ((status | 2) == status) return 1;
  const std::string keep(DB_IGNORE_TEXT);
  const std::int64_t k = DB_IGNORE_INT;
  return vecoreWriteVeranstaltung(DB_WRITE_UPDATE, meet, k, k, k, k, k, k, k, k, k, k, keep, status | 2, keep, k,
                                  keep, keep, k);
}

int vemeldeditQueryMaxStarts(std::int64_t meet, std::int64_t& maxStarts) {
  if (!query("SELECT maxstarts FROM veranstaltung WHERE id = " + num(meet))) return 0;
  if (dbNextRow()) maxStarts = dbGetLong(0);
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Summary

int vemeldeditQuerySummary(std::int64_t meet, VEMELDEDIT_SUMMARY& out) {
  VEMELDEDIT_SUMMARY s;
  if (meet >= 0) {
    struct Event {
      std::int64_t fee, anz;
    };
    std::vector<Event> events;
    if (!query("SELECT meldegeld, anz, id FROM wettkampf WHERE veranstaltung = " + num(meet) + " ORDER BY id"))
      return 0;
    while (dbNextRow()) events.push_back({dbGetLong(0), dbGetLong(1)});
    dbFinishQuery();
    if (!query("SELECT COUNT(meldung.id), wettkampf.id FROM wettkampf LEFT JOIN meldung ON (meldung.wettkampf = "
               "wettkampf.id AND (meldung.zeittyp = -1 OR meldung.zeittyp = -4)) WHERE wettkampf.veranstaltung = " +
               num(meet) + " GROUP BY wettkampf.id ORDER BY wettkampf.id"))
      return 0;
    for (std::size_t k = 0; dbNextRow(); ++k) {
      if (k >= events.size()) break;
      const std::int64_t n = dbGetLong(0);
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

int vemeldeditSnapshotChanged(std::vector<std::string>& store, std::vector<std::string> rows) {
  const bool changed = store != rows;
  store = std::move(rows);
  return changed ? 1 : 0;
}

int vemeldeditSnapshotRowsChanged(std::vector<std::string>& store, std::vector<std::string> rows) {
  bool changed = false;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i >= store.size() || store[i] != rows[i]) changed = true;
  store = std::move(rows);
  return changed ? 1 : 0;
}
