/*
 * Writes rows of the competition database and answers the questions around them: whether an entry,
 * a heat or a lane assignment is acceptable, and what a meet's printed header says. The writers
 * only pair column names with their arguments and hand them to vecoreWriteRow, which picks the
 * statement; some add a check that it runs before an insert or update. These checks query
 * whichever connection is current, so they rely on vecoreWriteRow having selected the competition
 * database first. Placing a start goes back through the start writer, so a swap of lanes meets the
 * same lane rule as any other write.
 */
#include "db/wkcore.h"

#include "db/cascade.h"
#include "swim/conv.h"

namespace {

// The first row's integer columns of a query on the current connection; false after a reported
// failure. `found` tells whether there was a row.
bool queryFirst(const std::string& sql, const rt::DbParams& params, bool& found, std::int64_t* a,
                std::int64_t* b = nullptr) {
  // On failure `found` is left as the caller set it, so callers must test the return value before
  // they look at `found`.
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  found = dbNextRow(0) == 1;
  // Without a row the outputs keep their old values. Callers therefore initialise them with what
  // "no row" should mean, such as -1 for a heat and a lane.
  if (found) {
    *a = dbGetLong(0);
    if (b) *b = dbGetLong(1);
  }
  // Only one row is wanted, so the query is ended here, before the caller issues its next
  // statement on the same connection.
  dbFinishQuery();
  return true;
}

// Accepts a pool only with a name and a usable lane range. Lanes 1 to 8 or 0 to 9 pass, 8 to 1
// fails, and -1 for both ends (no range given) fails. In an update the name's unchanged marker is
// a non-empty text and so passes the first test.
bool poolAcceptable(const std::string& name, std::int64_t first, std::int64_t last) {
  if (name.empty()) return false;
  if (first == -1 && last == -1) return false;
  // The two ends must be given together or left unchanged together: with only one of them the
  // order could not be tested here, since the stored other end is not read.
  if ((first == DB_IGNORE_INT) != (last == DB_IGNORE_INT)) return false;
  if (first != DB_IGNORE_INT && last < first) return false;
  return true;
}

// Refuses a heat number that the event already has. A query that fails also refuses the row, so
// nothing is written on an unanswered question.
bool heatAcceptable(std::int64_t wettkampf, std::int64_t nr) {
  bool found = false;
  std::int64_t id = 0;
  if (!queryFirst("SELECT lauf.id FROM lauf WHERE wettkampf = ? AND nr = ?", {wettkampf, nr}, found, &id))
    return false;
  return !found;
}

// Builds the text for duplicateQuery. The numbered parameters let both branches share one set of
// values: ?1 the event, ?2 the relay team, ?3 the athlete and ?4 the row to leave out. The caller
// must bind them in that order, and bind the fourth only if notSelf is true. The table name goes
// in as plain SQL text, so it must come from the code and not from input.
std::string buildDuplicateQuery(const std::string& table, bool notSelf) {
  const std::string t = table + ".";
  const std::string self = notSelf ? " AND " + t + "id <> ?4" : std::string();
  // UNION ALL is enough because the caller only asks whether there is a row at all; removing
  // repeated ids would be extra work for the same answer.
  return "SELECT " + t + "id FROM " + table + " WHERE " + t + "wettkampf = ?1 AND " + t + "sportler = -1 AND " + t +
         "staffel = ?2" + self + " UNION ALL SELECT " + t + "id FROM " + table + " WHERE " + t + "wettkampf = ?1 AND " +
         t + "staffel = -1 AND " + t + "sportler = ?3" + self;
}

// The duplicate test of a start or a rejection: a row of the event with the same relay team and no
// athlete, or with the same athlete and no relay team, other than the row itself. Two branches, so
// that each is one look-up in the index on (wettkampf, sportler, staffel). Built once per table and
// form: an import runs it for every row it writes.
std::string duplicateQuery(const std::string& table, bool notSelf) {
  // The function-local statics are built on the first call and then reused. The bool serves as
  // index: 0 is the form without the self exclusion, 1 the form with it.
  static const std::string start[2] = {buildDuplicateQuery("start", false), buildDuplicateQuery("start", true)};
  static const std::string rejection[2] = {buildDuplicateQuery("rueckweisung", false),
                                           buildDuplicateQuery("rueckweisung", true)};
  if (table == "start") return start[notSelf];
  if (table == "rueckweisung") return rejection[notSelf];
  return buildDuplicateQuery(table, notSelf);
}


// Gender, kind of event and duplicates of a start or a rejection; `table` is the writer's own.
bool entryAcceptable(const std::string& table, std::int64_t wettkampf, std::int64_t id, std::int64_t sportler,
                     std::int64_t staffel, bool duplicateOnly = false) {
  // An update that leaves the event unchanged skips all tests here, without a single query.
  // wkcorePlaceStart counts on this when it rewrites nothing but heat and lane.
  if (wettkampf == DB_IGNORE_INT) return true;
  bool found = false;
  // The short form skips gender and kind of event and tests only for duplicates, which also saves
  // the look-ups of the event and of the athlete or team.
  if (duplicateOnly) {
    rt::DbParams params{wettkampf, staffel, sportler};
    // The number of values has to match the form of the query: a new row has id -1 and binds
    // three, an existing row binds its id as the fourth so that it does not count as its own
    // duplicate.
    if (id >= 0) params.emplace_back(id);
    std::int64_t other = 0;
    if (!queryFirst(duplicateQuery(table, id >= 0), params, found, &other)) return false;
    return !found;
  }
  std::int64_t gens = 0, anz = 0;
  if (!queryFirst("SELECT wettkampf.gens, wettkampf.anz FROM wettkampf WHERE wettkampf.id = ?", {wettkampf}, found,
                  &gens, &anz))
    return false;
  // An unknown event is not refused as such. With anz 0 both kinds of entry pass the test below,
  // while gens 0 still takes part in the gender comparison.
  if (!found) gens = anz = 0;

  std::string sql;
  std::int64_t who = -1;
  // The athlete comes first: if both ids are 0 or more, only the athlete's gender is compared.
  // With -1 or the unchanged marker in both, `sql` stays empty and the gender test is skipped.
  if (sportler >= 0) {
    sql = "SELECT sportler.gens FROM sportler WHERE sportler.id = ?";
    who = sportler;
  } else if (staffel >= 0) {
    sql = "SELECT staffel.gens FROM staffel WHERE staffel.id = ?";
    who = staffel;
  }
  if (!sql.empty()) {
    std::int64_t own = 0;
    if (!queryFirst(sql, {who}, found, &own)) return false;
    // An event with gens 2 takes either gender; otherwise the values must be equal. An athlete
    // with gens 0 is refused in an event with gens 1 and accepted in one with gens 2. An athlete
    // or team that has no row is not refused here.
    if (found && gens != 2 && own != gens) return false;
  }
  // anz decides between single and relay events: with 4 an athlete is refused, with 1 a relay team
  // is refused, and with 0 neither is.
  if (sportler >= 0 && anz > 1) return false;
  if (staffel >= 0 && anz == 1) return false;

  rt::DbParams params{wettkampf, staffel, sportler};
  if (id >= 0) params.emplace_back(id);
  std::int64_t other = 0;
  if (!queryFirst(duplicateQuery(table, id >= 0), params, found, &other)) return false;
  return !found;
}

// Needs a current row, so it may only be called between a successful dbNextRow and dbFinishQuery.
// An entry already stored under the key is replaced.
void setText(std::map<std::string, std::string>& header, const char* key, int column) {
  header[key] = dbGetString(column);
}

}  // namespace

// Here relativ is a text, while the club database's writer for the table of the same name takes an
// integer. To keep it in an update, pass DB_IGNORE_TEXT and not DB_IGNORE_INT.
int wkcoreWriteAbschnitt(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, std::int64_t nr,
                         const std::string& name, std::int64_t datum, std::int64_t einlass,
                         std::int64_t einschwimmen, std::int64_t karisitzung, std::int64_t techsitzung,
                         std::int64_t mannsitzung, std::int64_t beginn, const std::string& relativ,
                         std::int64_t ende, std::int64_t anlage, std::int64_t zeitmessung) {
  return vecoreWriteRow({DB_COMPETITION, "abschnitt", "db.wk.abschnitt"}, op, id,
                        {{"veranstaltung", veranstaltung},
                         {"nr", nr},
                         {"name", name},
                         {"datum", datum},
                         {"einlass", einlass},
                         {"einschwimmen", einschwimmen},
                         {"karisitzung", karisitzung},
                         {"techsitzung", techsitzung},
                         {"mannsitzung", mannsitzung},
                         {"beginn", beginn},
                         {"relativ", relativ},
                         {"ende", ende},
                         {"anlage", anlage},
                         {"zeitmessung", zeitmessung}});
}

// The check sees the arguments as passed, not the stored row, so an update that changes one end of
// the lane range has to pass the other end as well.
int wkcoreWriteAnlage(std::int64_t op, std::int64_t id, const std::string& name, const std::string& adresse,
                      const std::string& plz, const std::string& ort, std::int64_t bahnlaenge,
                      const std::string& tiefe, const std::string& temperatur, const std::string& leinen,
                      std::int64_t erstebahn, std::int64_t letztebahn) {
  return vecoreWriteRow({DB_COMPETITION, "anlage", "db.wk.anlage"}, op, id,
                        {{"name", name},
                         {"adresse", adresse},
                         {"plz", plz},
                         {"ort", ort},
                         {"bahnlaenge", bahnlaenge},
                         {"tiefe", tiefe},
                         {"temperatur", temperatur},
                         {"leinen", leinen},
                         {"erstebahn", erstebahn},
                         {"letztebahn", letztebahn}},
                        [&] { return poolAcceptable(name, erstebahn, letztebahn); });
}

// The empty key means that no data-change key is raised after a write. The same holds for the
// other writers here that pass "" as the third member.
int wkcoreWriteKampfrichterabschnitt(std::int64_t op, std::int64_t id, std::int64_t kampfrichtermeldung,
                                     std::int64_t abschnitt, const std::string& einsatz) {
  return vecoreWriteRow(
      {DB_COMPETITION, "kampfrichterabschnitt", ""}, op, id,
      {{"kampfrichtermeldung", kampfrichtermeldung}, {"abschnitt", abschnitt}, {"einsatz", einsatz}});
}

// A number the event already uses gives 0 with nothing reported, the same result as a failed
// statement. A caller who must tell the two apart has to look up the number itself.
int wkcoreWriteLauf(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t nr,
                    std::int64_t zeit, std::int64_t doppel, std::int64_t pausenach,
                    const std::string& pausetext) {
  return vecoreWriteRow({DB_COMPETITION, "lauf", ""}, op, id,
                        {{"wettkampf", wettkampf},
                         {"nr", nr},
                         {"zeit", zeit},
                         {"doppel", doppel},
                         {"pausenach", pausenach},
                         {"pausetext", pausetext}},
                        [&] { return heatAcceptable(wettkampf, nr); });
}

int wkcoreWritePerson(std::int64_t op, std::int64_t id, const std::string& name, const std::string& vorname,
                      const std::string& adresse, const std::string& plz, const std::string& ort,
                      const std::string& telefon, const std::string& telefax, const std::string& email,
                      const std::string* land) {
  const DB_WRITER writer{DB_COMPETITION, "person", "db.wk.person"};
  // A new person without country gets none (not NULL); a changed one keeps what is stored.
  const std::string country = land ? *land : op == DB_WRITE_INSERT ? std::string() : std::string(DB_IGNORE_TEXT);
  // The columns keep only views of their texts, so `country` must live until vecoreWriteRow
  // returns. That is why it is a local of this function and not of an inner block.
  return vecoreWriteRow(writer, op, id,
                        {{"name", name},
                         {"vorname", vorname},
                         {"adresse", adresse},
                         {"plz", plz},
                         {"ort", ort},
                         {"telefon", telefon},
                         {"telefax", telefax},
                         {"email", email},
                         {"land", country}});
}

int wkcoreWritePflichtzeit(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t typ,
                           std::int64_t wertmin, std::int64_t wertmax, std::int64_t zeit) {
  return vecoreWriteRow(
      {DB_COMPETITION, "pflichtzeit", ""}, op, id,
      {{"wettkampf", wettkampf}, {"typ", typ}, {"wertmin", wertmin}, {"wertmax", wertmax}, {"zeit", zeit}});
}

// The event comes before the id in the arguments, as in wkcoreWriteStart and unlike the other
// writers here. Both are 64-bit integers, so swapping them compiles without complaint and
// addresses the wrong row.
int wkcoreWriteRueckweisung(std::int64_t op, std::int64_t wettkampf, std::int64_t id, std::int64_t sportler,
                            std::int64_t staffel, std::int64_t meldezeit, const std::string& bemerkung,
                            bool duplicateOnly) {
  return vecoreWriteRow({DB_COMPETITION, "rueckweisung", ""}, op, id,
                        {{"sportler", sportler},
                         {"staffel", staffel},
                         {"wettkampf", wettkampf},
                         {"meldezeit", meldezeit},
                         {"bemerkung", bemerkung}},
                        [&] { return entryAcceptable("rueckweisung", wettkampf, id, sportler, staffel, duplicateOnly); });
}

// The club is an early argument but a later column. Only the name in each pair decides where a
// value goes; the order of the list just sets the order in the statement.
int wkcoreWriteSportler(std::int64_t op, std::int64_t id, std::int64_t verein, const std::string& name,
                        const std::string& vorname, std::int64_t gens, std::int64_t datum, std::int64_t dsvid,
                        const std::string& nation1, const std::string& nation2, const std::string& nation3) {
  return vecoreWriteRow({DB_COMPETITION, "sportler", "db.wk.sportler"}, op, id,
                        {{"name", name},
                         {"vorname", vorname},
                         {"gens", gens},
                         {"datum", datum},
                         {"dsvid", dsvid},
                         {"verein", verein},
                         {"nation1", nation1},
                         {"nation2", nation2},
                         {"nation3", nation3}});
}

// Raises the athletes' key and not one of its own, as wkcoreWriteStaffelsportler does too. Whoever
// follows "db.wk.sportler" therefore also hears of changed relay teams and their members.
int wkcoreWriteStaffel(std::int64_t op, std::int64_t id, std::int64_t verein, std::int64_t nr,
                       const std::string& name, std::int64_t gens, std::int64_t typ, std::int64_t wertmin,
                       std::int64_t wertmax) {
  return vecoreWriteRow({DB_COMPETITION, "staffel", "db.wk.sportler"}, op, id,
                        {{"nr", nr},
                         {"name", name},
                         {"gens", gens},
                         {"typ", typ},
                         {"wertmin", wertmin},
                         {"wertmax", wertmax},
                         {"verein", verein}});
}

namespace {

// The one-start-per-lane rule at the writer: a start written onto a heat's lane it did not stand on
// finds room there. Staying where it stands is always accepted, so a lane that holds more than its
// room from before (an old import) keeps its starts and their other values stay writable.
bool laneAcceptable(std::int64_t op, std::int64_t id, std::int64_t lauf, std::int64_t bahn) {
  // Neither heat nor lane is being changed, so there is nothing to test and no query is spent on
  // it.
  if (lauf == DB_IGNORE_INT && bahn == DB_IGNORE_INT) return true;
  std::int64_t oldHeat = -1, oldLane = -1;
  // The stored place is needed for two things: to fill in whichever of heat and lane the update
  // leaves unchanged, and to recognise a start that stays where it is. An insert has no stored
  // place and keeps -1 for both.
  if (op == DB_WRITE_UPDATE && id >= 0) {
    bool found = false;
    if (!queryFirst("SELECT start.lauf, start.bahn FROM start WHERE start.id = ?", {id}, found, &oldHeat, &oldLane))
      return false;
    if (!found) oldHeat = oldLane = -1;
  }
  // The place the row will have after the write. A start in heat 7, lane 3 that gets lane 4 and an
  // unchanged heat is tested for heat 7, lane 4.
  const std::int64_t heat = lauf == DB_IGNORE_INT ? oldHeat : lauf;
  const std::int64_t lane = bahn == DB_IGNORE_INT ? oldLane : bahn;
  // A negative heat or lane means the start stands on no lane, and such starts may be as many as
  // they like.
  if (heat < 0 || lane < 0 || (heat == oldHeat && lane == oldLane)) return true;
  std::vector<std::int64_t> holders;
  const int room = wkcoreLaneRoom(heat);
  // Room 0 means that the look-up failed, and the start is refused. With one other holder a lane
  // with room 1 is full (1 < 1 fails), while one with room 2 takes the start (1 < 2).
  return room > 0 && wkcoreLaneHolders(heat, lane, id, holders) && static_cast<int>(holders.size()) < room;
}

}  // namespace

// How many starts one lane of the heat may hold: 2 if its event has doppelbahn set, otherwise 1,
// also for a heat that is not found. 0 is kept for a failed query, so callers must not read it as
// a full lane. The competition database stays selected afterwards.
int wkcoreLaneRoom(std::int64_t heat) {
  dbSelect(DB_COMPETITION);
  bool found = false;
  std::int64_t doppel = 0;
  if (!queryFirst("SELECT wettkampf.doppelbahn FROM lauf INNER JOIN wettkampf ON lauf.wettkampf = wettkampf.id"
                  " WHERE lauf.id = ?",
                  {heat}, found, &doppel))
    return 0;
  return found && doppel != 0 ? 2 : 1;
}

// Lists the starts on a lane except `start` itself, lowest id first; wkcorePlaceStart relies on
// this order to choose the partner of a swap. The result tells whether the query ran, not whether
// someone was found: a free lane gives 1 and an empty list, a failure 0 and an empty list. Passing
// -1 as `start` leaves out no stored start, as no row is inserted with a negative id.
int wkcoreLaneHolders(std::int64_t heat, std::int64_t lane, std::int64_t start, std::vector<std::int64_t>& holders) {
  holders.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT start.id FROM start WHERE start.lauf = ? AND start.bahn = ? AND start.id <> ?"
                 " ORDER BY start.id",
                 "", 0, -1, {heat, lane, start}))
    return 0;
  while (dbNextRow()) holders.push_back(dbGetLong(0));
  dbFinishQuery();
  return 1;
}

// Moves a start to a lane. The result is 1 when it stands there, 0 when the lane is full and
// `taken` is Refuse, and -1 when the start is unknown or a query or write fails. `holder` may be
// null; otherwise it gets the id of the start in the way, or -1 if none was found. It is set on a
// swap as well, not only on a refusal.
int wkcorePlaceStart(std::int64_t start, std::int64_t heat, std::int64_t lane, WkcoreTaken taken,
                     std::int64_t* holder) {
  if (holder) *holder = -1;
  constexpr std::int64_t kX = DB_IGNORE_INT;
  const std::string keep(DB_IGNORE_TEXT);
  dbSelect(DB_COMPETITION);
  bool found = false;
  std::int64_t oldHeat = -1, oldLane = -1;
  if (!queryFirst("SELECT start.lauf, start.bahn FROM start WHERE start.id = ?", {start}, found, &oldHeat, &oldLane))
    return -1;
  if (!found) return -1;
  // Half a place is no place: if either value is negative, both become -1 and the start is taken
  // off its lane.
  if (heat < 0 || lane < 0) heat = lane = -1;
  // Already there, so nothing is written. This also lets a start stay on a lane that holds more
  // than its room.
  if (heat == oldHeat && lane == oldLane) return 1;
  // Changes heat and lane alone: the other values are passed as their unchanged markers. The
  // marker for the event switches off the entry test, but the lane test still runs for each of
  // these writes.
  const auto write = [&](std::int64_t id, std::int64_t h, std::int64_t l) {
    return wkcoreWriteStart(DB_WRITE_UPDATE, kX, id, kX, kX, h, l, kX, kX, kX, kX, kX, keep, kX) != 0;
  };
  std::vector<std::int64_t> holders;
  if (heat >= 0) {
    const int room = wkcoreLaneRoom(heat);
    if (room == 0 || !wkcoreLaneHolders(heat, lane, start, holders)) return -1;
    // Room is left, so the other starts are not in the way. Emptying the list sends the double
    // lane with one holder down the same path as a free lane.
    if (static_cast<int>(holders.size()) < room) holders.clear();
  }
  if (holders.empty()) return write(start, heat, lane) ? 1 : -1;
  // On a full double lane the holder with the lowest id is the one reported and, in a swap, the
  // one that moves.
  if (holder) *holder = holders.front();
  if (taken == WkcoreTaken::Refuse) return 0;
  // The swap as one unit: the start leaves its lane, the holder takes it, the start takes the
  // holder's, so no lane ever holds one start too many.
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  // With start 10 on heat 7, lane 3 and start 12 on lane 4: 10 goes to lane -1, 12 to lane 3, 10
  // to lane 4. In another order the lane test would refuse a write, because the target lane would
  // still be full. If the start had no place before, the holder ends up without one. The chain
  // stops at the first failure, and commit is then not reached.
  const bool ok = unit.ok() && write(start, oldHeat, -1) && write(holders.front(), oldHeat, oldLane) &&
                  write(start, heat, lane);
  dbSelect(DB_COMPETITION);
  return ok && unit.commit() ? 1 : -1;
}

// Takes the event before the id. The result 0 covers a refused entry, a full lane and a failed
// statement alike; only the last of these is reported.
int wkcoreWriteStart(std::int64_t op, std::int64_t wettkampf, std::int64_t id, std::int64_t sportler,
                     std::int64_t staffel, std::int64_t lauf, std::int64_t bahn, std::int64_t meldezeit,
                     std::int64_t endzeit, std::int64_t einlauf, std::int64_t lenpunkte, std::int64_t status,
                     const std::string& disqbem, std::int64_t disqzeit, std::int64_t ersatz) {
  // The lane is looked at only once the entry itself is accepted. Both tests run inside
  // vecoreWriteRow before the statement, and a deletion skips them.
  const auto check = [&] {
    return entryAcceptable("start", wettkampf, id, sportler, staffel) && laneAcceptable(op, id, lauf, bahn);
  };
  // ersatz must stay the last column, because the insert below drops it by cutting the list off at
  // the end.
  const DB_WRITE_COLUMN columns[] = {{"sportler", sportler}, {"staffel", staffel},   {"wettkampf", wettkampf},
                                     {"lauf", lauf},         {"bahn", bahn},         {"meldezeit", meldezeit},
                                     {"endzeit", endzeit},   {"einlauf", einlauf},   {"lenpunkte", lenpunkte},
                                     {"status", status},     {"disqbem", disqbem},   {"disqzeit", disqzeit},
                                     {"ersatz", ersatz}};
  // An insert without a reserve mark writes the row as before the mark existed (the last column).
  std::span<const DB_WRITE_COLUMN> written(columns);
  // In an insert the unchanged marker is an ordinary value, so without this cut -65535 would be
  // stored as the reserve mark. Twelve of the thirteen columns are then written. An update needs
  // no cut, as vecoreWriteRow leaves out marked columns itself.
  if (op == DB_WRITE_INSERT && ersatz == DB_IGNORE_INT) written = written.first(written.size() - 1);
  return vecoreWriteRow({DB_COMPETITION, "start", ""}, op, id, written, check);
}

// SQL condition that is true when a start has some result: a positive endzeit or einlauf, a status
// other than 0 and -3, or a row in zwischenzeit or reaktionszeit. NULL counts as 0, so a start
// with status -3 and nothing else has no result, while status -1 alone is one. `t` is the table
// name or alias of the start in the caller's query and is inserted as it stands. The outer
// parentheses allow the caller to put AND or NOT around it.
std::string wkcoreResultCondition(const std::string& t) {
  return "(COALESCE(" + t + ".endzeit, 0) > 0 OR COALESCE(" + t + ".einlauf, 0) > 0 OR COALESCE(" + t +
         ".status, 0) NOT IN (0, -3) OR EXISTS (SELECT 1 FROM zwischenzeit WHERE zwischenzeit.start = " + t +
         ".id) OR EXISTS (SELECT 1 FROM reaktionszeit WHERE reaktionszeit.start = " + t + ".id))";
}

int wkcoreWriteTrainermeldung(std::int64_t op, std::int64_t id, std::int64_t trainer,
                              std::int64_t veranstaltung) {
  return vecoreWriteRow({DB_COMPETITION, "trainermeldung", ""}, op, id,
                        {{"trainer", trainer}, {"veranstaltung", veranstaltung}});
}

int wkcoreWriteVerein(std::int64_t op, std::int64_t id, std::int64_t veranstaltung, const std::string& name,
                      std::int64_t kontakt, const std::string& land, std::int64_t lsv, std::int64_t dsv) {
  return vecoreWriteRow({DB_COMPETITION, "verein", "db.wk.verein"}, op, id,
                        {{"veranstaltung", veranstaltung},
                         {"name", name},
                         {"kontakt", kontakt},
                         {"land", land},
                         {"lsv", lsv},
                         {"dsv", dsv}});
}

int wkcoreWriteWettkampf(std::int64_t op, std::int64_t id, std::int64_t abschnitt, std::int64_t unzugeordnet,
                         std::int64_t nr, std::int64_t sortpos, const std::string& name,
                         const std::string& zusatz, std::int64_t anz, std::int64_t distanz,
                         std::int64_t schwimmart, std::int64_t gens, std::int64_t art,
                         std::int64_t bestenliste, std::int64_t zwischenzeiten, std::int64_t sortierung,
                         std::int64_t sortierungrf, std::int64_t doppelbahn, std::int64_t maxlaeufe,
                         std::int64_t meldegeld, std::int64_t meldegeldrueck, std::int64_t meldegeldenm,
                         std::int64_t beginn, std::int64_t ende, std::int64_t pausenach,
                         std::int64_t pauselauf, const std::string& pausetext, std::int64_t setzdatum,
                         std::int64_t setzzeit, const std::string& setztext, std::int64_t status) {
  // Nearly all values are integers passed by position, so a swapped pair compiles and lands in the
  // wrong columns. A new column needs its place in the signature, in this list and in every call.
  return vecoreWriteRow({DB_COMPETITION, "wettkampf", "db.wk.wettkampf"}, op, id,
                        {{"abschnitt", abschnitt},
                         {"unzugeordnet", unzugeordnet},
                         {"nr", nr},
                         {"sortpos", sortpos},
                         {"name", name},
                         {"zusatz", zusatz},
                         {"anz", anz},
                         {"distanz", distanz},
                         {"schwimmart", schwimmart},
                         {"gens", gens},
                         {"art", art},
                         {"bestenliste", bestenliste},
                         {"zwischenzeiten", zwischenzeiten},
                         {"sortierung", sortierung},
                         {"sortierungrf", sortierungrf},
                         {"doppelbahn", doppelbahn},
                         {"maxlaeufe", maxlaeufe},
                         {"meldegeld", meldegeld},
                         {"meldegeldrueck", meldegeldrueck},
                         {"meldegeldenm", meldegeldenm},
                         {"beginn", beginn},
                         {"ende", ende},
                         {"pausenach", pausenach},
                         {"pauselauf", pauselauf},
                         {"pausetext", pausetext},
                         {"setzdatum", setzdatum},
                         {"setzzeit", setzzeit},
                         {"setztext", setztext},
                         {"status", status}});
}

// `start` is the id of the relay's row in the start table, not an athlete's; the athlete is given
// by `sportler`.
int wkcoreWriteStaffelsportler(std::int64_t op, std::int64_t id, std::int64_t sportler, std::int64_t start,
                               std::int64_t position) {
  return vecoreWriteRow({DB_COMPETITION, "staffelsportler", "db.wk.sportler"}, op, id,
                        {{"sportler", sportler}, {"start", start}, {"position", position}});
}

int wkcoreWriteKampfrichtermeldung(std::int64_t op, std::int64_t id, std::int64_t kampfrichter,
                                   std::int64_t veranstaltung) {
  return vecoreWriteRow({DB_COMPETITION, "kampfrichtermeldung", ""}, op, id,
                        {{"kampfrichter", kampfrichter}, {"veranstaltung", veranstaltung}});
}

int wkcoreWriteVeranstaltung(std::int64_t op, std::int64_t id, const std::string& name,
                             const std::string& veranstalter, const std::string& ausrichter,
                             const std::string& website, const std::string& besonderes,
                             std::int64_t verantwortlicher, std::int64_t meldeadresse,
                             const std::string& bankinhaber, const std::string& bankiban,
                             const std::string& bankbic, const std::string& bankinstitut,
                             std::int64_t meldeschlussdatum, std::int64_t meldeschlusszeit,
                             std::int64_t maxstarts, const std::string& waehrung, const std::string& nation) {
  return vecoreWriteRow({DB_COMPETITION, "veranstaltung", "db.wk.veranstaltung"}, op, id,
                        {{"name", name},
                         {"veranstalter", veranstalter},
                         {"ausrichter", ausrichter},
                         {"website", website},
                         {"besonderes", besonderes},
                         {"verantwortlicher", verantwortlicher},
                         {"meldeadresse", meldeadresse},
                         {"bankinhaber", bankinhaber},
                         {"bankiban", bankiban},
                         {"bankbic", bankbic},
                         {"bankinstitut", bankinstitut},
                         {"meldeschlussdatum", meldeschlussdatum},
                         {"meldeschlusszeit", meldeschlusszeit},
                         {"maxstarts", maxstarts},
                         {"waehrung", waehrung},
                         {"nation", nation}});
}

int wkcoreWriteZwischenzeit(std::int64_t op, std::int64_t id, std::int64_t start, std::int64_t distanz,
                            std::int64_t zeit) {
  return vecoreWriteRow({DB_COMPETITION, "zwischenzeit", ""}, op, id,
                        {{"start", start}, {"distanz", distanz}, {"zeit", zeit}});
}

int wkcoreWriteKampfrichter(std::int64_t op, std::int64_t id, std::int64_t verein, const std::string& name,
                            const std::string& vorname, std::int64_t gruppe, const std::string& lizenz) {
  return vecoreWriteRow(
      {DB_COMPETITION, "kampfrichter", "db.wk.kampfrichter"}, op, id,
      {{"verein", verein}, {"name", name}, {"vorname", vorname}, {"gruppe", gruppe}, {"lizenz", lizenz}});
}

int wkcoreWriteStandardwertung(std::int64_t op, std::int64_t id, std::int64_t wettkampf, std::int64_t sortpos,
                               std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax,
                               const std::string& name, const std::string& sieger, std::int64_t unterdruecken,
                               std::int64_t keinplatz, std::int64_t tabelle) {
  return vecoreWriteRow({DB_COMPETITION, "standardwertung", "db.wk.standardwertung"}, op, id,
                        {{"wettkampf", wettkampf},
                         {"sortpos", sortpos},
                         {"typ", typ},
                         {"wertmin", wertmin},
                         {"wertmax", wertmax},
                         {"name", name},
                         {"sieger", sieger},
                         {"unterdruecken", unterdruecken},
                         {"keinplatz", keinplatz},
                         {"tabelle", tabelle}});
}

// Fills the header from three queries: the meet, the span of its session dates, and the pool. It
// adds to the map, and a query without a row leaves its entries as they were, so an unknown meet
// still gives 1. A failed query gives 0, with the entries of the earlier queries already set. A
// session of 0 or more restricts only the pool query, not the dates.
int wkcoreReadMeetHeader(std::int64_t meet, std::map<std::string, std::string>& header,
                         std::int64_t session) {
  dbSelect(DB_COMPETITION);
  // The ids are put into the SQL text directly; as decimal integers they need no quoting.
  const std::string id = std::to_string(meet);
  if (!dbExecute("SELECT veranstaltung.name, veranstaltung.veranstalter, veranstaltung.ausrichter FROM "
                 "veranstaltung "
                 "WHERE veranstaltung.id = " +
                     id,
                 "", 0, -1))
    return 0;
  if (dbNextRow(0)) {
    setText(header, "Name", 0);
    setText(header, "Veranstalter", 1);
    setText(header, "Ausrichter", 2);
  }
  dbFinishQuery();

  // MIN and MAX without GROUP BY give one row even for a meet without sessions, so having a row
  // here does not mean that there is a date.
  if (!dbExecute("SELECT MIN(abschnitt.datum), MAX(abschnitt.datum) FROM abschnitt WHERE "
                 "abschnitt.veranstaltung = " +
                     id,
                 "", 0, -1))
    return 0;
  std::int64_t from = 0, to = 0;
  if (dbNextRow(0)) {
    from = dbGetLong(0);
    to = dbGetLong(1);
  }
  dbFinishQuery();
  header["Von"] = convDate(std::to_string(from), CONV_DB, CONV_GERMAN);
  header["Bis"] = convDate(std::to_string(to), CONV_DB, CONV_GERMAN);

  // With several sessions in different pools the one with the lowest number speaks for the meet.
  std::string sql =
      "SELECT anlage.name, anlage.ort, anlage.bahnlaenge, anlage.tiefe, anlage.temperatur, anlage.leinen, "
      "anlage.erstebahn, anlage.letztebahn, abschnitt.zeitmessung FROM anlage, abschnitt WHERE "
      "abschnitt.anlage = "
      "anlage.id AND abschnitt.veranstaltung = " +
      id;
  // The condition on the meet stays in force, so a session that belongs to another meet finds no
  // row and the pool entries are not set.
  if (session >= 0) sql += " AND abschnitt.id = " + std::to_string(session);
  // Only the first row is read below, so this order decides which pool is shown; the id settles it
  // when two sessions share a number.
  sql += " ORDER BY abschnitt.nr, abschnitt.id";
  if (!dbExecute(sql, "", 0, -1)) return 0;
  if (dbNextRow(0)) {
    setText(header, "Anlage", 0);
    setText(header, "Ort", 1);
    header["Bahn"] = std::to_string(dbGetLong(2));
    setText(header, "Tiefe", 3);
    setText(header, "Temperatur", 4);
    setText(header, "Leinen", 5);
    const std::int64_t first = dbGetLong(6), last = dbGetLong(7);
    header["ErsteBahn"] = std::to_string(first);
    header["LetzteBahn"] = std::to_string(last);
    // Both ends count: lanes 1 to 8 give 8, lanes 0 to 9 give 10.
    header["Bahnen"] = std::to_string(last - first + 1);
    // The timing comes from the session and not from the pool, so it belongs to the same session
    // that chose the pool.
    header["Zeitnahme"] = convTiming(std::to_string(dbGetLong(8)), CONV_DB, CONV_GERMAN);
  }
  dbFinishQuery();
  return 1;
}
