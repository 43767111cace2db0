// Results editor: queries, saving and deleting a start, best times.
#include "club/veergedit.h"

#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"

namespace {

using Reader = void (*)(VEERGEDIT_ROW&);

// The common path of the list queries. Each statement must select the id as column 0; `read` takes
// the remaining columns of the current row. `out` is emptied before the statement runs, so no row
// of an earlier call survives a failure.
int query(const std::string& sql, const rt::DbParams& params, std::vector<VEERGEDIT_ROW>& out, Reader read) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) {
    VEERGEDIT_ROW r;
    r.iId = dbGetLong(0);
    read(r);
    out.push_back(std::move(r));
  }
  dbFinishQuery();
  return 1;
}

// The column numbers follow the order of kAthleteColumns; a change there has to be made here too.
void readAthlete(VEERGEDIT_ROW& r) {
  r.zName = dbGetString(1);
  r.zVorname = dbGetString(2);
  r.iWert1 = dbGetLong(3);
  r.iWert2 = dbGetLong(4);
}

// The numbers 1 to 5 follow kCompetitionColumns: nr, anz, laenge, schwimmart, gens.
void readCompetition(VEERGEDIT_ROW& r) {
  r.iWert1 = dbGetLong(1);
  r.iWert2 = dbGetLong(2);
  r.iWert3 = dbGetLong(3);
  r.iWert4 = dbGetLong(4);
  r.iWert5 = dbGetLong(5);
}

// " AND column NOT IN (?, ?, ...)" with the ids as parameters.
std::string notIn(const char* column, const std::vector<VEERGEDIT_ROW>& rows, rt::DbParams& params) {
  // Without ids there is nothing to exclude, and an empty list "NOT IN ()" is not standard SQL.
  // Otherwise the ids are appended to `params`, so the call must come at the point where its text
  // takes its place among the placeholders.
  if (rows.empty()) return "";
  std::string sql = std::string(" AND ") + column + " NOT IN (";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Three rows give "?, ?, ?": the comma precedes every placeholder but the first.
    sql += i ? ", ?" : "?";
    params.push_back(rows[i].iId);
  }
  return sql + ")";
}

// DISTINCT is needed because the join with the results yields an athlete once per start: three
// starts in a meet would otherwise make three equal entries.
constexpr const char* kAthleteColumns =
    "SELECT DISTINCT sportler.id, adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht";
constexpr const char* kCompetitionColumns =
    "SELECT DISTINCT wettkampf.id, wettkampf.nr, wettkampf.anz, wettkampf.laenge, wettkampf.schwimmart, wettkampf.gens";

}  // namespace

// Two statements, the second built on the first: the ids found in `with` are excluded from
// `others`, so no athlete appears in both. The condition sportler.aktiv = 1 applies to the second
// alone; an inactive athlete with a result in the meet is still listed.
int veergeditQueryResultAthletes(std::int64_t meet, std::int64_t club, std::vector<VEERGEDIT_ROW>& with,
                                 std::vector<VEERGEDIT_ROW>& others) {
  // Cleared up front, because a failure of the first statement returns before query() would empty
  // it.
  others.clear();
  rt::DbParams params{meet};
  std::string sql = std::string(kAthleteColumns) +
                    " FROM (((adresse INNER JOIN sportler ON sportler.adresse = adresse.id)"
                    " INNER JOIN einzelergebnis ON einzelergebnis.sportler = sportler.id)"
                    " INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id)"
                    " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
                    " WHERE wettkampf.veranstaltung = ?";
  // A negative club means no restriction. The club is pushed after the meet, in the order of the
  // two placeholders.
  if (club >= 0) {
    sql += " AND startrecht.verein = ?";
    params.push_back(club);
  }
  if (!query(sql + " ORDER BY adresse.name, adresse.vorname", params, with, &readAthlete)) return 0;
  // The second statement has no placeholder for the meet, so its parameters start afresh.
  params.clear();
  sql = std::string(kAthleteColumns) +
        " FROM (adresse INNER JOIN sportler ON sportler.adresse = adresse.id)"
        " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
        " WHERE sportler.aktiv = 1";
  if (club >= 0) {
    sql += " AND startrecht.verein = ?";
    params.push_back(club);
  }
  // This comes after the club was pushed: the parameters are bound by position, and the ids belong
  // to the last placeholders.
  sql += notIn("sportler.id", with, params);
  return query(sql + " ORDER BY adresse.name, adresse.vorname", params, others, &readAthlete);
}

// The same choice as `others` in veergeditQueryResultAthletes, but with nobody excluded.
int veergeditQueryBestTimeAthletes(std::int64_t club, std::vector<VEERGEDIT_ROW>& out) {
  rt::DbParams params;
  std::string sql = std::string(kAthleteColumns) +
                    " FROM (adresse INNER JOIN sportler ON sportler.adresse = adresse.id)"
                    " INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
                    " WHERE sportler.aktiv = 1";
  if (club >= 0) {
    sql += " AND startrecht.verein = ?";
    params.push_back(club);
  }
  return query(sql + " ORDER BY adresse.name, adresse.vorname", params, out, &readAthlete);
}

int veergeditQueryCompetitions(std::int64_t meet, std::int64_t athlete, std::vector<VEERGEDIT_ROW>& with,
                               std::vector<VEERGEDIT_ROW>& others) {
  others.clear();
  if (!query(std::string(kCompetitionColumns) +
                 " FROM wettkampf, einzelergebnis WHERE einzelergebnis.wettkampf = wettkampf.id"
                 " AND wettkampf.veranstaltung = ? AND einzelergebnis.sportler = ? ORDER BY wettkampf.nr",
             {meet, athlete}, with, &readCompetition))
    return 0;
  rt::DbParams params{meet};
  // notIn extends `params` while this text is being built, so the text must be complete before
  // query() receives both. With the ids 4 and 9 in `with`, the parameters become meet, 4, 9.
  const std::string sql =
      std::string(kCompetitionColumns) + " FROM wettkampf WHERE wettkampf.veranstaltung = ?" +
      notIn("wettkampf.id", with, params) + " ORDER BY wettkampf.nr";
  return query(sql, params, others, &readCompetition);
}

int veergeditLoadStartData(std::int64_t meet, std::int64_t competition, std::int64_t athlete, VEERGEDIT_START& out) {
  out = VEERGEDIT_START();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT einzelergebnis.id, einzelergebnis.zeit, einzelergebnis.platz FROM einzelergebnis, wettkampf"
                 " WHERE einzelergebnis.wettkampf = wettkampf.id AND wettkampf.veranstaltung = ?"
                 " AND wettkampf.id = ? AND einzelergebnis.sportler = ? ORDER BY einzelergebnis.id",
                 "", 0, -1, {meet, competition, athlete}))
    return 0;
  // If several results exist for the same start, the one with the lowest id is taken.
  if (dbNextRow()) {
    out.iId = dbGetLong(0);
    out.iZeit = dbGetLong(1);
    out.iPlatz = dbGetLong(2);
  }
  dbFinishQuery();
  // No stored start is a success: `out` keeps the id -1 and no split times, and the second query
  // is skipped.
  if (out.iId < 0) return 1;
  if (!dbExecute("SELECT id, distanz, zeit FROM zwischenergebnis WHERE ergebnis = ? ORDER BY distanz, id", "", 0, -1,
                 {out.iId}))
    return 0;
  while (dbNextRow()) out.mSplits.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

namespace {

// Stroke, distance, course and ranking category of a competition; false without a row or after a
// failure (ok tells them apart).
struct Competition {
  // The order of the fields matters: competitionOf fills them by position from the columns of its
  // SELECT.
  std::int64_t schwimmart = 0, laenge = 0, bahnlaenge = 0, bestenliste = 0, veranstaltung = -1;
};
bool competitionOf(std::int64_t id, Competition& c, bool& ok) {
  ok = dbExecute("SELECT wettkampf.schwimmart, wettkampf.laenge, veranstaltung.bahnlaenge, wettkampf.bestenliste,"
                 " veranstaltung.id FROM wettkampf, veranstaltung"
                 " WHERE wettkampf.veranstaltung = veranstaltung.id AND wettkampf.id = ?",
                 "", 0, -1, {id}) == 1;
  if (!ok) return false;
  // The row is read before dbFinishQuery closes the query, which has to happen whether or not a
  // row was found.
  const bool found = dbNextRow() != 0;
  if (found) c = {dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4)};
  dbFinishQuery();
  return found;
}

// Runs inside the write unit of veergeditSaveStartData. A return of 0 makes the caller skip the
// commit, so it may come after some of the rows were written. For a new start `resultId` receives
// the id of the inserted row.
int writeStart(std::int64_t& resultId, std::int64_t athlete, std::int64_t competition, std::int64_t time,
               std::int64_t place, const std::vector<VEERGEDIT_SPLIT>& splits, bool best, std::int64_t bestId,
               const Competition& c) {
  if (best) {
    if (bestId >= 0) {
      if (!vecoreWriteBestzeit(DB_WRITE_UPDATE, bestId, athlete, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, time,
                               DB_IGNORE_INT))
        return 0;
    } else {
      const std::int64_t id = dbNewId("bestzeit");
      if (id < 0 ||
          !vecoreWriteBestzeit(DB_WRITE_INSERT, id, athlete, c.laenge, c.schwimmart, c.bahnlaenge, time, c.veranstaltung))
        return 0;
    }
  }
  if (resultId < 0) {
    const std::int64_t id = dbNewId("einzelergebnis");
    if (id < 0 || !vecoreWriteEinzelergebnis(DB_WRITE_INSERT, id, athlete, competition, -2, time, place)) return 0;
    // The splits below refer to the result by this id, so it must be known before they are
    // written.
    resultId = id;
  } else if (!vecoreWriteEinzelergebnis(DB_WRITE_UPDATE, resultId, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, time,
                                        place)) {
    return 0;
  }
  dbSelect(DB_CLUB);
  // The stored splits are deleted and the given ones inserted under new ids; the iId of a passed
  // split is not used. An empty list therefore removes the splits of the start.
  if (!dbExecute("DELETE FROM zwischenergebnis WHERE ergebnis = ?", "", 1, -1, {resultId})) return 0;
  for (const VEERGEDIT_SPLIT& s : splits) {
    const std::int64_t id = dbNewId("zwischenergebnis");
    if (id < 0 || !vecoreWriteZwischenergebnis(DB_WRITE_INSERT, id, resultId, s.iDistanz, s.iZeit)) return 0;
  }
  return 1;
}

}  // namespace

int veergeditSaveStartData(std::int64_t resultId, std::int64_t athlete, std::int64_t competition,
                           std::int64_t time, std::int64_t place, const std::vector<VEERGEDIT_SPLIT>& splits,
                           const VEERGEDIT_ASK& ask) {
  dbSelect(DB_CLUB);
  Competition c;
  bool ok = true;
  // A competition that is not found is no failure: `known` is false, the question about the best
  // time is left out and the start is still saved.
  const bool known = competitionOf(competition, c, ok);
  if (!ok) return 0;
  // Only a counting start with a time can be a best time, and not in a simplified meet.
  std::int64_t bestId = -1, bestTime = 0;
  bool best = false;
  // A disqualified start has the place -1 and fails here, as does a time of 0.
  if (known && place >= 0 && time > 0 && c.bestenliste != 5) {
    if (!dbExecute("SELECT bestzeit.id, bestzeit.zeit FROM bestzeit WHERE bestzeit.schwimmart = ?"
                   " AND bestzeit.distanz = ? AND bestzeit.bahnlaenge = ? AND bestzeit.sportler = ? ORDER BY bestzeit.id",
                   "", 0, -1, {c.schwimmart, c.laenge, c.bahnlaenge, athlete}))
      return 0;
    if (dbNextRow()) {
      bestId = dbGetLong(0);
      bestTime = dbGetLong(1);
    }
    dbFinishQuery();
    // Without a stored row bestTime is still 0 and counts as none. With 6512 stored, 6480 leads to
    // the question, while an equal 6512 does not. An empty `ask` means no.
    if ((bestTime <= 0 || time < bestTime) && ask) best = ask();
  }
  dbSelect(DB_CLUB);
  // The unit is opened after the question, so no transaction stays open while the user decides.
  DbWriteUnit unit;
  std::int64_t id = resultId;
  // The order of the && chain is the protocol: the unit must have begun, then everything is
  // written, then it is committed. The first failure skips the rest.
  return unit.ok() && writeStart(id, athlete, competition, time, place, splits, best, bestId, c) && unit.commit() ? 1
                                                                                                              : 0;
}

int veergeditDeleteStartData(std::int64_t resultId) {
  if (resultId < 0) return 0;
  dbSelect(DB_CLUB);
  DbWriteUnit unit;
  return unit.ok() &&
                 vecoreWriteEinzelergebnis(DB_WRITE_DELETE, resultId, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                                           DB_IGNORE_INT, DB_IGNORE_INT) &&
                 unit.commit()
             ? 1
             : 0;
}

// `id` and `time` are reset before the query, so they hold -1 and 0 after a failure and when
// nothing is stored. Of several rows the lowest id counts.
int veergeditLoadBestTimeData(std::int64_t athlete, std::int64_t distance, std::int64_t stroke, std::int64_t course,
                              std::int64_t& id, std::int64_t& time) {
  id = -1;
  time = 0;
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT id, zeit FROM bestzeit WHERE schwimmart = ? AND distanz = ? AND sportler = ?"
                 " AND bahnlaenge = ? ORDER BY id",
                 "", 0, -1, {stroke, distance, athlete, course}))
    return 0;
  if (dbNextRow()) {
    id = dbGetLong(0);
    time = dbGetLong(1);
  }
  dbFinishQuery();
  return 1;
}

// The id decides the path. An insert needs the whole key of athlete, distance, stroke and course;
// an update passes DB_IGNORE_INT for these and hands over the new time and the meet -1.
int veergeditSaveBestTimeData(std::int64_t id, std::int64_t athlete, std::int64_t distance, std::int64_t stroke,
                              std::int64_t course, std::int64_t time) {
  dbSelect(DB_CLUB);
  if (id < 0) {
    const std::int64_t newId = dbNewId("bestzeit");
    return newId >= 0 && vecoreWriteBestzeit(DB_WRITE_INSERT, newId, athlete, distance, stroke, course, time, -1) ? 1 : 0;
  }
  return vecoreWriteBestzeit(DB_WRITE_UPDATE, id, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, time, -1)
             ? 1
             : 0;
}
