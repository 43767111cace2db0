// Meet documents built alone or in the run: entry counts, order of events, schedule, entry list,
// lane allocation, coach entry list and free lanes.
#include <algorithm>
#include <map>
#include <utility>

#include "app/misc.h"
#include "app/sys.h"
#include "db/db.h"
#include "db/wkcore.h"
#include "meet/wkmeergexp.h"
#include "meet/wkpick.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergexp_frame.h"
#include "meet/wkztplan.h"
#include "rt/date.h"
#include "swim/conv.h"

using namespace wkmeergexp;

namespace {

// The document and header record of a generator: alone both are made here with the document's
// name as title; in the run they are the run's.
const EXP_HEADER& frame(VECVI_DOCUMENT*& doc, const EXP_HEADER* header, EXP_HEADER& own, std::int64_t meet,
                        std::int64_t session, const std::string& title) {
  // A document that is already there belongs to the run, so its header record is used; without one
  // the caller's own record goes back as it is. The result is a reference to either, so own has to
  // live as long as the generator uses it.
  if (doc) return header ? *header : own;
  // The title is set before aloneDocument() gets the record. The call also fills doc through the
  // reference, so a generator that needs to know later whether it stands alone has to test doc
  // before it calls frame().
  own.zTitle = title;
  doc = aloneDocument(meet, session, own);
  return own;
}

// hh:mm of a time of day; empty when it is not set (0 or less).
std::string setTime(std::int64_t value) {
  return value > 0 ? timeOfDay(value) : "";
}

// Takes up the width of a column that stays empty, so that the cells after it keep their place in
// the row.
void space(VECVI_DOCUMENT* doc, double width) {
  vecviSp(doc, width);
}

// Collects the session ids in the order of their numbers. position() counts in this list, so it
// must hold all sessions of the meet, even when only one of them is exported. False means the
// query failed.
bool sessionIds(std::int64_t meet, std::vector<std::int64_t>& ids) {
  if (!dbExecute("SELECT abschnitt.id FROM abschnitt WHERE abschnitt.veranstaltung = ? ORDER BY abschnitt.nr", "", 0,
                 -1, {meet}))
    return false;
  while (dbNextRow()) ids.push_back(dbGetLong(0));
  dbFinishQuery();
  return true;
}

// Position of a session in the meet's list, from 1; 0 when it is not there.
std::int64_t position(const std::vector<std::int64_t>& ids, std::int64_t session) {
  // The session number printed in a table is the place in the list, not abschnitt.nr: with
  // sessions numbered 1 and 3, the second one is shown as 2.
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == session) return static_cast<std::int64_t>(i) + 1;
  return 0;
}

// Runs a query for one number and takes the first column of the first row; no row gives 0. The
// query is finished before returning, so calls can be chained with || and stop at the first
// failure.
bool single(std::int64_t& value, const std::string& sql, const rt::DbParams& params) {
  if (!dbExecute(sql, "", 0, -1, params)) return false;
  value = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entry counts

namespace {

// Counts by column key: the session id as decimal text, or "G" for the whole meet. m and w hold
// athletes with gens 1 and 0, e the individual starts, s the relay starts. An id is written in
// digits, so it cannot clash with "G".
struct Counts {
  std::map<std::string, std::int64_t> m, w, e, s;
};

// One line of the table. A negative iLsv or iDsv prints as an empty column, while 0 is printed as
// a number.
struct Club {
  std::int64_t iId = -1;
  std::string zName, zLand;
  std::int64_t iLsv = 0, iDsv = 0;
  Counts n;
};

// Prints the four counts of one key, 4 x 3.75 = 15 units wide, the same as the title cell in
// countHeads(). A key that was not counted reads 0. The first cell adds the left border that sets
// the group off from the column before it.
void countCells(VECVI_DOCUMENT* doc, double u, const Counts& c, const std::string& key, std::int64_t border) {
  auto v = [&](const std::map<std::string, std::int64_t>& m) {
    auto it = m.find(key);
    return dec(it == m.end() ? 0 : it->second);
  };
  cell(doc, 3.75 * u, 5, v(c.m), VECVI_LN_RIGHT, border | VECVI_BORDER_LEFT, VECVI_ALIGN_RIGHT);
  cell(doc, 3.75 * u, 5, v(c.w), VECVI_LN_RIGHT, border, VECVI_ALIGN_RIGHT);
  cell(doc, 3.75 * u, 5, v(c.e), VECVI_LN_RIGHT, border, VECVI_ALIGN_RIGHT);
  cell(doc, 3.75 * u, 5, v(c.s), VECVI_LN_RIGHT, border, VECVI_ALIGN_RIGHT);
}

// Draws a title cell with the four letters beneath it. The last call goes back up by the 5 of the
// title row, so the next group of heads starts level with this one; the caller then leaves the
// whole double row with one line feed.
void countHeads(VECVI_DOCUMENT* doc, double u, const std::string& title) {
  cell(doc, 15 * u, 5, title, VECVI_LN_BELOW, VECVI_BORDER_LEFT, VECVI_ALIGN_CENTER);
  cell(doc, 3.75 * u, 5, "M", VECVI_LN_RIGHT, VECVI_BORDER_LEFT | VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  for (const char* t : {"W", "E", "S"}) cell(doc, 3.75 * u, 5, t, VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  vecviSetYPos(doc, -5, 1);
}

}  // namespace

int wkmeergexpExportMeldungsanzahl(std::int64_t kind, std::int64_t meet, std::int64_t session,
                                   std::int64_t firstPage, VECVI_DOCUMENT*& doc, const EXP_HEADER* header,
                                   int newSection, const WKMEERGEXP_OPTIONS& o) {
  sysStatus("Meldungsanzahl wird exportiert...", -1);
  dbSelect(DB_COMPETITION);
  std::vector<std::int64_t> sessions;
  // The full list is needed even for a single session: its length decides the column layout and
  // its order gives the printed session numbers.
  if (!sessionIds(meet, sessions)) return 0;
  static const char* const kOrders[] = {" ORDER BY verein.land, verein.lsv, verein.name",
                                        " ORDER BY verein.land, verein.name", " ORDER BY verein.land, verein.dsv",
                                        " ORDER BY verein.name", " ORDER BY verein.id"};
  std::string sql =
      "SELECT verein.id, verein.name, verein.land, verein.lsv, verein.dsv FROM verein WHERE veranstaltung = ?";
  // The range check guards the array index. Any other value leaves the query without ORDER BY, so
  // the clubs come in whatever order the database returns.
  if (o.iAnzahlSort >= 0 && o.iAnzahlSort <= 4) sql += kOrders[o.iAnzahlSort];
  std::vector<Club> clubs;
  if (!dbExecute(sql, "", 0, -1, {meet})) return 0;
  while (dbNextRow()) {
    Club c;
    c.iId = dbGetLong(0);
    c.zName = dbGetString(1);
    c.zLand = dbGetString(2);
    c.iLsv = dbGetLong(3);
    c.iDsv = dbGetLong(4);
    clubs.push_back(std::move(c));
  }
  dbFinishQuery();

  std::vector<std::int64_t> counted;
  // Sessions that are counted: all for session -1, otherwise the one asked for. An id that is not
  // in this meet leaves the list empty, and the table then shows zeros in its column.
  for (std::int64_t s : sessions)
    if (session < 0 || s == session) counted.push_back(s);
  // Counts heads, not starts: DISTINCT inside the subquery makes an athlete with three starts in a
  // session count once. The placeholders are club, session and gens in that order; the appended
  // condition brings none of its own, which the parameter lists below depend on.
  const std::string athletes =
      "SELECT COUNT(*) FROM (SELECT DISTINCT sportler.id FROM (sportler"
      " INNER JOIN start ON start.sportler = sportler.id) INNER JOIN wettkampf ON start.wettkampf = wettkampf.id"
      " WHERE sportler.verein = ? AND wettkampf.abschnitt = ? AND sportler.gens = ? AND " +
      wkfinaleEntryCondition() + ")";
  Counts total;
  for (std::int64_t s : counted) {
    const std::string key = dec(s);
    for (Club& c : clubs) {
      // Four queries run per club and session, so 30 clubs in 4 sessions make 480. The two start
      // queries take session before club, the reverse of the athlete query, and leave out starts
      // with status -3. The first failure ends the export before any document exists.
      std::int64_t w = 0, m = 0, e = 0, r = 0;
      if (!single(w, athletes, {c.iId, s, std::int64_t(0)}) || !single(m, athletes, {c.iId, s, std::int64_t(1)}) ||
          !single(e,
                  "SELECT COUNT(start.id) FROM (start INNER JOIN wettkampf ON start.wettkampf = wettkampf.id)"
                  " INNER JOIN sportler ON start.sportler = sportler.id"
                  " WHERE wettkampf.abschnitt = ? AND sportler.verein = ? AND start.status <> -3 AND " +
                      wkfinaleEntryCondition(),
                  {s, c.iId}) ||
          !single(r,
                  "SELECT COUNT(start.id) FROM (start INNER JOIN wettkampf ON start.wettkampf = wettkampf.id)"
                  " INNER JOIN staffel ON start.staffel = staffel.id"
                  " WHERE wettkampf.abschnitt = ? AND staffel.verein = ? AND start.status <> -3 AND " +
                      wkfinaleEntryCondition(),
                  {s, c.iId}))
        return 0;
      c.n.w[key] = w;
      c.n.m[key] = m;
      c.n.e[key] = e;
      c.n.s[key] = r;
      total.w[key] += w;
      total.m[key] += m;
      total.e[key] += e;
      total.s[key] += r;
    }
  }
  // The starts of the meet are the sum over the counted sessions. Athletes cannot be summed that
  // way, since someone swimming in two sessions would count twice, so they are counted afresh from
  // the club's athletes. That figure also includes athletes without any start.
  for (Club& c : clubs) {
    for (std::int64_t s : counted) {
      c.n.e["G"] += c.n.e[dec(s)];
      c.n.s["G"] += c.n.s[dec(s)];
    }
    if (!single(c.n.m["G"], "SELECT COUNT(sportler.id) FROM sportler WHERE sportler.verein = ? AND sportler.gens = 1",
                {c.iId}) ||
        !single(c.n.w["G"], "SELECT COUNT(sportler.id) FROM sportler WHERE sportler.verein = ? AND sportler.gens = 0",
                {c.iId}))
      return 0;
    for (const char* g : {"G"}) {
      total.m[g] += c.n.m[g];
      total.w[g] += c.n.w[g];
      total.e[g] += c.n.e[g];
      total.s[g] += c.n.s[g];
    }
  }
  // The kind is tested only after all queries have run. A failed query therefore returns 0 for
  // every kind, and a kind that builds nothing returns 1 with doc untouched.
  if (!builds(kind)) return 1;

  const std::int64_t n = static_cast<std::int64_t>(sessions.size());
  // Width left for number and club, each count group taking 15 units. One session: 83, and 4 + 81
  // + 15 = 100. Three sessions with the total: 83 - 45 = 38, and 4 + 36 + 45 + 15 = 100. Above
  // three sessions only the total is printed, which again gives 83.
  const double width = session >= 0 || n > 3 ? 83 : 83 - 15 * static_cast<double>(n);
  std::vector<std::int64_t> shown;
  if (session >= 0)
    shown.push_back(session);
  else if (n <= 3)
    shown = sessions;
  // With a single session the total group would only stand beside one session's figures, so it
  // needs a whole meet of at least two sessions.
  const bool gesamt = session < 0 && n > 1;

  // Has to be read before frame(), which fills doc when the generator stands alone.
  const bool alone = !doc;
  EXP_HEADER own;
  const EXP_HEADER& h = frame(doc, header, own, meet, -1, "Meldungsanzahl");
  const double u = unit(doc);
  expPageHeader(doc, h);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4.5);
  cell(doc, 0, 10, "Meldungsanzahl", VECVI_LN_NEXTLINE);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.8);
  // The running number takes three digits: a meet of ten clubs and more is common.
  cell(doc, 4 * u, 10, "#", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM);
  cell(doc, (width - 2) * u, 10, "Verein", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM);
  for (std::int64_t s : shown) countHeads(doc, u, "Abschnitt " + dec(position(sessions, s)));
  if (gesamt) countHeads(doc, u, "Gesamt");
  vecviLn(doc, 12);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  // In the run with newSection 0 no section starts here: the table goes on in the current one, on
  // the page of the short cover, and firstPage has no effect.
  if (alone || newSection) vecviBeginSection(doc, "", 0, firstPage);

  std::int64_t number = 0;
  for (const Club& c : clubs) {
    vecviBeginBlock(doc, 1);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.8);
    cell(doc, 4 * u, 5, dec(++number), VECVI_LN_RIGHT);
    // The club column gives up 12 units to country, LSV and DSV number: 4 + (width - 14) + 4 + 3 +
    // 5 equals the 4 + (width - 2) of the heading and of the total row. Change one of these widths
    // and the counts slip out from under their heads.
    cell(doc, (width - 14) * u, 5, c.zName, VECVI_LN_RIGHT);
    cell(doc, 4 * u, 5, c.zLand, VECVI_LN_RIGHT);
    if (c.iLsv < 0)
      space(doc, 3 * u);
    else
      cell(doc, 3 * u, 5, dec(c.iLsv), VECVI_LN_RIGHT);
    if (c.iDsv < 0)
      space(doc, 5 * u);
    else
      cell(doc, 5 * u, 5, dec(c.iDsv), VECVI_LN_RIGHT);
    for (std::int64_t s : shown) countCells(doc, u, c.n, dec(s), VECVI_BORDER_NONE);
    if (gesamt) countCells(doc, u, c.n, "G", VECVI_BORDER_NONE);
    vecviLn(doc, 5);
  }
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.8);
  vecviLn(doc, 2);
  cell(doc, 4 * u, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_TOP);
  cell(doc, (width - 2) * u, 5, "Gesamt", VECVI_LN_RIGHT, VECVI_BORDER_TOP);
  // The total row uses the same keys and the same order of groups as the club rows, only with a
  // top border.
  for (std::int64_t s : shown) countCells(doc, u, total, dec(s), VECVI_BORDER_TOP);
  if (gesamt) countCells(doc, u, total, "G", VECVI_BORDER_TOP);
  vecviLn(doc, 5);
  vecviBeginHeader(doc);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Order of events

int wkmeergexpExportWettkampffolge(std::int64_t kind, std::int64_t meet, std::int64_t session,
                                   std::int64_t firstPage, VECVI_DOCUMENT*& doc, const EXP_HEADER* header,
                                   int newSection, const WKMEERGEXP_OPTIONS& o) {
  sysStatus("Wettkampffolge wird exportiert...", -1);
  dbSelect(DB_COMPETITION);
  std::vector<std::int64_t> sessions;
  if (!sessionIds(meet, sessions)) return 0;
  // One event with what the options add: iLaeufe stays 0 and Wertungen stays empty unless their
  // option is on.
  struct Event {
    std::int64_t iId = -1, iSession = -1, iNr = 0, iBeginn = 0, iEnde = 0, iLaeufe = 0;
    std::string zName;
    std::vector<std::string> Wertungen;
  };
  std::vector<Event> events;
  std::vector<std::int64_t> counted;
  for (std::int64_t s : sessions)
    if (session < 0 || s == session) counted.push_back(s);
  // One query per session, in the order of the session list, so events of a session lie next to
  // each other in the vector. The gap between sessions in the output depends on that.
  for (std::int64_t s : counted) {
    if (!dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.beginn, wettkampf.ende,"
                   " wettkampf.abschnitt, wettkampf.art FROM wettkampf"
                   " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id"
                   " WHERE abschnitt.id = ? ORDER BY abschnitt.nr, wettkampf.sortpos",
                   "", 0, -1, {s}))
      return 0;
    while (dbNextRow()) {
      Event e;
      e.iId = dbGetLong(0);
      e.iNr = dbGetLong(1);
      // A semi-final and its final in one session read apart.
      e.zName = dbGetString(2) + wkpickRoundSuffix(dbGetLong(6));
      e.iBeginn = dbGetLong(3);
      e.iEnde = dbGetLong(4);
      e.iSession = dbGetLong(5);
      events.push_back(std::move(e));
    }
    dbFinishQuery();
  }
  if (o.bWkfolgeLaeufe) {
    // Heat counts by event id, fetched with one grouped query per session. An event without heats
    // gets no row from the GROUP BY; the lookup with [] then creates the entry with 0.
    std::map<std::int64_t, std::int64_t> heats;
    for (std::int64_t s : counted) {
      if (!dbExecute("SELECT lauf.wettkampf, COUNT(lauf.id) FROM lauf INNER JOIN wettkampf ON wettkampf.id = lauf.wettkampf"
                     " WHERE wettkampf.abschnitt = ? GROUP BY lauf.wettkampf",
                     "", 0, -1, {s}))
        return 0;
      while (dbNextRow()) heats[dbGetLong(0)] = dbGetLong(1);
      dbFinishQuery();
    }
    for (Event& e : events) e.iLaeufe = heats[e.iId];
  }
  if (o.bWkfolgeWertung) {
    // One query per event; the names come in sortpos order and are printed in that order below the
    // event.
    for (Event& e : events) {
      if (!dbExecute("SELECT standardwertung.id, standardwertung.name FROM standardwertung"
                     " WHERE standardwertung.wettkampf = ? ORDER BY standardwertung.sortpos",
                     "", 0, -1, {e.iId}))
        return 0;
      while (dbNextRow()) e.Wertungen.push_back(dbGetString(1));
      dbFinishQuery();
    }
  }
  if (!builds(kind)) return 1;

  const bool alone = !doc;
  EXP_HEADER own;
  const EXP_HEADER& h = frame(doc, header, own, meet, -1, "Wettkampffolge");
  const double u = unit(doc);
  expPageHeader(doc, h);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4.5);
  cell(doc, 0, 10, "Wettkampffolge", VECVI_LN_NEXTLINE);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  cell(doc, 5 * u, 5, "Abs.", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  cell(doc, 5 * u, 5, "Nr.", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  cell(doc, 50 * u, 5, "Name", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM);
  // Switched-off columns are still drawn as empty cells of the same width, so the bottom line runs
  // across the full 5 + 5 + 50 + 10 + 30 = 100 units and the name column stays where it is.
  if (o.bWkfolgeLaeufe)
    cell(doc, 10 * u, 5, "Läufe", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  else
    cell(doc, 10 * u, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM);
  if (o.bWkfolgeZeiten) {
    for (const char* t : {"Beginn", "Ende", "Dauer"})
      cell(doc, 10 * u, 5, t, VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  } else {
    cell(doc, 30 * u, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM);
  }
  vecviLn(doc, 7);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  if (alone || newSection) vecviBeginSection(doc, "", 0, firstPage);

  std::int64_t previous = -1;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    vecviBeginBlock(doc, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    // A small gap separates the sessions; the test on i keeps it away from the top of the table,
    // where previous still holds its start value.
    if (i > 0 && e.iSession != previous) vecviLn(doc, 2);
    previous = e.iSession;
    cell(doc, 5 * u, 5, dec(position(sessions, e.iSession)), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    cell(doc, 5 * u, 5, dec(e.iNr), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    cell(doc, 50 * u, 5, e.zName, VECVI_LN_RIGHT);
    if (o.bWkfolgeLaeufe)
      cell(doc, 10 * u, 5, dec(e.iLaeufe), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    else
      space(doc, 10 * u);
    if (o.bWkfolgeZeiten) {
      // A time of 0 or less is not set; a duration needs both ends.
      const std::string duration =
          e.iBeginn > 0 && e.iEnde > 0 ? timeOfDay(miscTimeDiff(e.iBeginn, e.iEnde)) : "";
      cell(doc, 10 * u, 5, setTime(e.iBeginn), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      cell(doc, 10 * u, 5, setTime(e.iEnde), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      cell(doc, 10 * u, 5, duration, VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    } else {
      space(doc, 30 * u);
    }
    vecviLn(doc, 5);
    // Each name gets a line of its own in italics. The indent of 10 units equals the two number
    // columns, so the text starts under the event name.
    if (o.bWkfolgeWertung) {
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
      for (const std::string& w : e.Wertungen) {
        space(doc, 10 * u);
        cell(doc, 70 * u, 5, w, VECVI_LN_RIGHT);
        vecviLn(doc, 5);
      }
      vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    }
  }
  vecviBeginHeader(doc);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Schedule

int wkmeergexpExportZeitplan(std::int64_t kind, std::int64_t meet, std::int64_t session, std::int64_t firstPage,
                             VECVI_DOCUMENT*& doc, const EXP_HEADER* header, int newSection,
                             const WKMEERGEXP_OPTIONS& o) {
  sysStatus("Zeitplan wird exportiert...", -1);
  dbSelect(DB_COMPETITION);
  // Filled by position from the query below, so the order of the fields and of the selected
  // columns have to change together. The judges' meeting comes before the technical meeting and
  // the team leaders' meeting here, while the page prints them in another order.
  struct Session {
    std::int64_t iId = -1, iDatum = 0, iEinlass = 0, iEinschwimmen = 0, iKari = 0, iTech = 0, iMann = 0, iBeginn = 0,
                 iEnde = 0;
    std::string zRelativ;
  };
  // Also filled by position, from columns 1 to 4 of the heat query; column 0, the heat id, is not
  // kept.
  struct Heat {
    std::int64_t iNr = 0, iZeit = 0, iPause = 0;
    std::string zPause;
  };
  // iPause is the pause after the event and zPause its text. Heats stays empty when the heat
  // option is off, which alone keeps the heat lines out.
  struct Event {
    std::int64_t iId = -1, iNr = 0, iBeginn = 0, iEnde = 0, iSession = -1, iPause = 0;
    std::string zName, zPause;
    std::vector<Heat> Heats;
  };
  std::vector<Session> sessions;
  if (!dbExecute("SELECT abschnitt.id, abschnitt.datum, abschnitt.einlass, abschnitt.einschwimmen,"
                 " abschnitt.karisitzung, abschnitt.techsitzung, abschnitt.mannsitzung, abschnitt.beginn,"
                 " abschnitt.ende, abschnitt.relativ FROM abschnitt WHERE abschnitt.veranstaltung = ?"
                 " ORDER BY abschnitt.nr",
                 "", 0, -1, {meet}))
    return 0;
  // All sessions are read even when one is asked for, because the index in this vector gives the
  // session number in the headings.
  while (dbNextRow())
    sessions.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetLong(4), dbGetLong(5),
                        dbGetLong(6), dbGetLong(7), dbGetLong(8), dbGetString(9)});
  dbFinishQuery();
  std::vector<Event> events;
  for (const Session& s : sessions) {
    // Skips the other sessions' events; the output loop below uses the same test, so both have to
    // select alike.
    if (session >= 0 && s.iId != session) continue;
    if (!dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.beginn, wettkampf.ende,"
                   " wettkampf.abschnitt, wettkampf.pausenach, wettkampf.pausetext, wettkampf.pauselauf, wettkampf.art"
                   " FROM wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id"
                   " WHERE abschnitt.id = ? ORDER BY abschnitt.nr, wettkampf.sortpos",
                   "", 0, -1, {s.iId}))
      return 0;
    while (dbNextRow()) {
      Event e;
      e.iId = dbGetLong(0);
      e.iNr = dbGetLong(1);
      e.zName = dbGetString(2) + wkpickRoundSuffix(dbGetLong(9));
      e.iBeginn = dbGetLong(3);
      e.iEnde = dbGetLong(4);
      e.iSession = dbGetLong(5);
      e.iPause = dbGetLong(6);
      e.zPause = dbGetString(7);
      events.push_back(std::move(e));
    }
    dbFinishQuery();
  }
  if (o.bZtplanLaeufe) {
    for (Event& e : events) {
      if (!dbExecute("SELECT lauf.id, lauf.nr, lauf.zeit, lauf.pausenach, lauf.pausetext FROM lauf"
                     " WHERE lauf.wettkampf = ? ORDER BY lauf.nr",
                     "", 0, -1, {e.iId}))
        return 0;
      while (dbNextRow()) e.Heats.push_back({dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetString(4)});
      dbFinishQuery();
    }
  }
  if (!builds(kind)) return 1;

  const bool alone = !doc;
  EXP_HEADER own;
  const EXP_HEADER& h = frame(doc, header, own, meet, -1, "Zeitplan");
  const double u = unit(doc);
  expPageHeader(doc, h);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 4.5);
  cell(doc, 0, 10, "Zeitplan", VECVI_LN_NEXTLINE);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  if (alone || newSection) vecviBeginSection(doc, "", 0, firstPage);

  // Prints a pause in italics and returns to regular type. Indent and width add up to 70 units in
  // both uses, 10 + 60 for a heat and 5 + 65 for an event; with the gap of 20 and the cell of 10
  // the length ends under "Dauer". An empty text reads "Pause".
  auto pauseLine = [&](double indent, double width, const std::string& text, std::int64_t pause) {
    vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
    space(doc, indent * u);
    cell(doc, width * u, 5, text.empty() ? "Pause" : text, VECVI_LN_RIGHT);
    space(doc, 20 * u);
    cell(doc, 10 * u, 5, timeOfDay(pause), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  };
  // The index runs over all sessions of the meet, so a schedule for the second session alone is
  // still headed "Abschnitt 2".
  for (std::size_t p = 0; p < sessions.size(); ++p) {
    const Session& s = sessions[p];
    if (session >= 0 && s.iId != session) continue;
    vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
    vecviBeginBlock(doc, 0);
    rt::DateTime day = rt::dateFromInt(static_cast<int>(s.iDatum));
    // Noon leaves about twelve hours on either side, so a shift of a few hours in the conversion
    // to epoch time and back does not move the date to a neighbouring weekday.
    day.hour = 12;
    // The weekday is looked up for a valid date only; otherwise its text stays empty.
    const std::string weekday = rt::dateValid(static_cast<int>(s.iDatum)) ? miscWeekdayName(rt::dateToEpoch(day), 0) : "";
    cell(doc, 0, 5, "Abschnitt " + dec(static_cast<std::int64_t>(p) + 1) + ": " + weekday + ", " + date(s.iDatum),
         VECVI_LN_NEXTLINE);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    // A time of 0 or less is not set.
    const std::pair<const char*, std::int64_t> left[] = {
        {"Einlass:", s.iEinlass}, {"Einschwimmen:", s.iEinschwimmen}, {"Beginn:", s.iBeginn}};
    // These pairs stand beside the ones on the left, row by row: the table has three rows, and
    // both arrays need three items for the loop below.
    const std::pair<const char*, std::int64_t> right[] = {
        {"Kampfrichtersitzung:", s.iKari}, {"Mannschaftsleitersitzung:", s.iMann}, {"technische Sitzung:", s.iTech}};
    // Each half is 30 + 20 = 50 units. An unset time on the left is replaced by a gap of 50, which
    // keeps the right half in place. The line feed happens in either branch on the right, so the
    // block is three rows high even when nothing is set.
    for (int row = 0; row < 3; ++row) {
      if (left[row].second > 0) {
        cell(doc, 30 * u, 5, left[row].first, VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
        cell(doc, 20 * u, 5, timeOfDay(left[row].second), VECVI_LN_RIGHT);
      } else {
        space(doc, 50 * u);
      }
      if (right[row].second > 0) {
        cell(doc, 30 * u, 5, right[row].first, VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
        cell(doc, 20 * u, 5, timeOfDay(right[row].second), VECVI_LN_NEXTLINE);
      } else {
        vecviLn(doc, 5);
      }
    }
    if (!s.zRelativ.empty())
      cell(doc, 0, 5, "(Zeiten relativ zu " + s.zRelativ + ")", VECVI_LN_NEXTLINE, VECVI_BORDER_NONE,
           VECVI_ALIGN_CENTER);
    vecviLn(doc, 5);
    vecviSetFontStyle(doc, VECVI_FONT_BOLD);
    vecviBeginBlock(doc, 0);
    cell(doc, 5 * u, 5, "Nr.", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
    cell(doc, 65 * u, 5, "Name", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM);
    for (const char* t : {"Beginn", "Ende", "Dauer"})
      cell(doc, 10 * u, 5, t, VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
    vecviLn(doc, 7);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    for (const Event& e : events) {
      // The vector holds the events of all exported sessions in sequence, so each session picks
      // out its own.
      if (e.iSession != s.iId) continue;
      vecviBeginBlock(doc, 1);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
      cell(doc, 5 * u, 5, dec(e.iNr), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      cell(doc, 65 * u, 5, e.zName, VECVI_LN_RIGHT);
      cell(doc, 10 * u, 5, setTime(e.iBeginn), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      cell(doc, 10 * u, 5, setTime(e.iEnde), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      // Minutes and seconds, so that a short event does not read 00:00.
      cell(doc, 10 * u, 5, e.iBeginn > 0 && e.iEnde > 0 ? wkztplanDurationText(miscTimeDiff(e.iBeginn, e.iEnde)) : "",
           VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      vecviLn(doc, 5);
      if (o.bZtplanLaeufe) {
        // Heats stand one step further in than the event: 10 + 60 reaches the same 70 units as 5 +
        // 65, so a heat's start time falls under "Beginn".
        for (const Heat& heat : e.Heats) {
          space(doc, 10 * u);
          cell(doc, 60 * u, 5, "Lauf " + dec(heat.iNr), VECVI_LN_RIGHT);
          cell(doc, 10 * u, 5, setTime(heat.iZeit), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
          // The heat's pause is the extra pause on top of the event's pause per heat.
          if (heat.iPause > 0 && o.bZtplanPausen) pauseLine(10, 60, heat.zPause, heat.iPause);
        }
      }
      // The pause after the event follows its last heat. A pause of 0 prints nothing, even with
      // the option on.
      if (e.iPause > 0 && o.bZtplanPausen) pauseLine(5, 65, e.zPause, e.iPause);
    }
    vecviLn(doc, 2);
    // The closing row repeats the widths 5, 65, 10, 10, 10 of the heading, so the end of the
    // session stands under "Ende". The empty cells are there for their top border.
    cell(doc, 5 * u, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_TOP);
    cell(doc, 65 * u, 5, "Abschnittsende", VECVI_LN_RIGHT, VECVI_BORDER_TOP);
    cell(doc, 10 * u, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_TOP);
    cell(doc, 10 * u, 5, setTime(s.iEnde), VECVI_LN_RIGHT, VECVI_BORDER_TOP, VECVI_ALIGN_RIGHT);
    cell(doc, 10 * u, 5, "", VECVI_LN_NEXTLINE, VECVI_BORDER_TOP);
    vecviLn(doc, 10);
  }
  vecviBeginHeader(doc);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Entry list and lane allocation

namespace {

// A start as the lists print it. The generators fill only what their query selects: the DSV id
// comes from the entry list, heat, lane and heat time from the lane allocation, and the coach list
// uses just the key and the personal fields.
struct Entry {
  std::int64_t iWettkampf = -1, iWkNr = 0, iArt = 0, iMeldezeit = 0, iLaufNr = 0, iBahn = 0, iLaufZeit = 0;
  std::string zWkName;
  std::int64_t iKey = -1;  // athlete or relay team id
  bool bStaffel = false;   // iKey is a relay team's: both kinds count their ids from 0
  bool bAbgemeldet = false;  // a withdrawn start
  std::string zName, zVorname;
  std::int64_t iJahrgang = 0, iGens = 0, iDsvId = 0;
};

// "Verein" and, for a session, "Abschnitt" of the header. False after a reported failure.
bool clubAndSession(std::int64_t club, std::int64_t session, std::string& name, std::string& sessionText) {
  // Only a failed query counts as failure. An unknown club or session leaves its text empty, and
  // with session below 0 the second query is skipped; labels() drops the session line when the
  // text is empty.
  if (!dbExecute("SELECT verein.name FROM verein WHERE verein.id = ?", "", 0, -1, {club})) return false;
  if (dbNextRow()) name = dbGetString(0);
  dbFinishQuery();
  if (session < 0) return true;
  if (!dbExecute("SELECT abschnitt.nr, abschnitt.datum FROM abschnitt WHERE abschnitt.id = ?", "", 0, -1, {session}))
    return false;
  if (dbNextRow()) sessionText = dec(dbGetLong(0)) + " - " + date(dbGetLong(1));
  dbFinishQuery();
  return true;
}

std::string gender(std::int64_t code) {
  return convGender(dec(code), CONV_DB, CONV_DSV);
}

// Name with gender, and birth year for an athlete; an athlete without first name is shown like a
// relay team.
std::string nameText(const Entry& e) {
  // The first name decides, not bStaffel. A relay team has none, since readEntry() leaves it
  // unset, and so takes this short form without a birth year.
  if (e.zVorname.empty()) return e.zName + " (" + gender(e.iGens) + ")";
  return miscFormatName(e.zName, e.zVorname) + " (" + gender(e.iGens) + ", " + dec(e.iJahrgang) + ")";
}

// The starts of a club; the relay columns follow from column `relay` on (id, name, gens), then the
// team number and the start's status from column `more` on. A team without name is named by the
// club and its number, as in the start list.
void readEntry(Entry& e, std::int64_t anz, int athlete, int relay, int more, const std::string& club) {
  // Reads the current row of the running query, so it must be called between dbNextRow() and
  // dbFinishQuery(). The status is taken from the column right after the team number: a query
  // using this function has to select staffel.nr and start.status side by side.
  e.bAbgemeldet = dbGetLong(more + 1) == CONV_STATUS_WITHDRAWN;
  // One swimmer per start means an individual event; then the athlete columns are read, otherwise
  // the relay columns. The other set belongs to the LEFT JOIN that found no partner.
  if (anz == 1) {
    e.iKey = dbGetLong(athlete);
    e.zName = dbGetString(athlete + 1);
    e.zVorname = dbGetString(athlete + 2);
    // The date of birth is a number of the form yyyymmdd, so the integer division keeps the year:
    // 20080314 gives 2008.
    e.iJahrgang = dbGetLong(athlete + 3) / 10000;
    e.iGens = dbGetLong(athlete + 4);
  } else {
    e.iKey = dbGetLong(relay);
    e.bStaffel = true;
    e.zName = wkmeergexpTeamName(dbGetString(relay + 1), club, dbGetLong(more));
    e.iGens = dbGetLong(relay + 2);
  }
}

// The group of an entry: its athlete or relay team by athlete, its event by event.
std::pair<bool, std::int64_t> groupKey(const Entry& e, bool byAthlete) {
  // The flag keeps athlete 5 and relay team 5 apart as {false, 5} and {true, 5}. By event it is
  // always false, because event ids come from one table.
  return byAthlete ? std::pair{e.bStaffel, e.iKey} : std::pair{false, e.iWettkampf};
}

void labels(EXP_HEADER& header, const std::string& club, const std::string& session) {
  expHeaderAddLine(header, kExpLineLabel, "Verein", club);
  if (!session.empty()) expHeaderAddLine(header, kExpLineLabel, "Abschnitt", session);
}

}  // namespace

int wkmeergexpExportMeldeliste(std::int64_t kind, std::int64_t meet, std::int64_t club, std::int64_t session,
                               std::int64_t firstPage, VECVI_DOCUMENT*& doc, const WKMEERGEXP_OPTIONS& o) {
  // Any value other than 0 lists by event.
  const bool byAthlete = o.iMlSort == 0;
  sysStatus("Meldeliste wird exportiert...", -1);
  dbSelect(DB_COMPETITION);
  std::string clubName, sessionText;
  if (!clubAndSession(club, session, clubName, sessionText)) return 0;
  // A start belongs to an athlete or to a relay team. Both are joined with LEFT JOIN so that
  // neither kind drops out, and the club is tested on both sides, which is why it is passed twice.
  // The column numbers handed to readEntry() below count from this list.
  std::string sql =
      "SELECT start.id, wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.art, start.meldezeit, wettkampf.anz,"
      " sportler.id, sportler.name, sportler.vorname, sportler.datum, sportler.gens, sportler.dsvid,"
      " staffel.id, staffel.name, staffel.gens, staffel.nr, start.status"
      " FROM ((start LEFT JOIN sportler ON start.sportler = sportler.id)"
      " LEFT JOIN staffel ON start.staffel = staffel.id)"
      " INNER JOIN (wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
      " ON start.wettkampf = wettkampf.id"
      " WHERE abschnitt.veranstaltung = ? AND (sportler.verein = ? OR staffel.verein = ?) AND " +
      wkfinaleEntryCondition();
  rt::DbParams params{meet, club, club};
  // The condition and its parameter are added together and last, so the placeholders keep the
  // order of params: meet, club, club, session.
  if (session >= 0) {
    sql += " AND abschnitt.id = ?";
    params.push_back(session);
  }
  // The output starts a new group when a row's key differs from the row before, so the order has
  // to bring the rows of a group together. By athlete the birth year sorts descending, the
  // youngest first; relay teams are told apart by gens and team number.
  sql += byAthlete ? " ORDER BY sportler.gens, staffel.gens, (sportler.datum / 10000) DESC, sportler.name,"
                     " sportler.vorname, staffel.nr, wettkampf.sortpos"
                   : " ORDER BY abschnitt.nr, wettkampf.sortpos, sportler.name, sportler.vorname, staffel.nr";
  std::vector<Entry> entries;
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) {
    Entry e;
    e.iWettkampf = dbGetLong(1);
    e.iWkNr = dbGetLong(2);
    e.zWkName = dbGetString(3);
    e.iArt = dbGetLong(4);
    e.iMeldezeit = dbGetLong(5);
    readEntry(e, dbGetLong(6), 7, 13, 16, clubName);
    // Relay teams keep the 0 and are therefore printed as having no DSV id.
    if (dbGetLong(6) == 1) e.iDsvId = dbGetLong(12);
    entries.push_back(std::move(e));
  }
  dbFinishQuery();
  if (!builds(kind)) return 1;

  EXP_HEADER own;
  if (!doc) {
    own.zTitle = "Meldeliste";
    doc = aloneDocument(meet, -1, own);
    // The club and session lines are added after aloneDocument() has worked on the record and
    // before the page header is drawn from it; added later, they would come too late for that
    // header.
    labels(own, clubName, sessionText);
  }
  expPageFooter(doc, own);
  expPageHeader(doc, own);
  vecviBeginSection(doc, "", 0, firstPage);

  // Ids count from 0, so -1 matches no stored one and the first entry opens a group.
  std::pair<bool, std::int64_t> last{false, -1};
  // The number the next group will get, raised once a group has been opened. The test for above 1
  // therefore means that a group already stands above, and only then is the gap wanted.
  std::int64_t group = 1;
  for (const Entry& e : entries) {
    const std::pair<bool, std::int64_t> key = groupKey(e, byAthlete);
    if (key != last) {
      if (group > 1) vecviLn(doc, 2);
      vecviBeginBlock(doc, 0);
      vecviSetFontStyle(doc, VECVI_FONT_UNDERLINE);
      if (byAthlete) {
        cell(doc, 10, 5, dec(group), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
        cell(doc, 0, 5, nameText(e), VECVI_LN_BELOW);
        // The id goes on the second line, beneath the name. The 10 units of the number column and
        // these 50 make 60, where the first event follows on the same line; later events reach the
        // same place with the gap of 60 in the other branch.
        vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
        std::string id = dec(e.iDsvId);
        // Ids are padded with zeros to six digits: 12345 becomes 012345. The size is unsigned, so
        // the comparison is needed before subtracting; an id of seven digits would otherwise ask
        // for a huge number of zeros.
        cell(doc, 50, 5,
             e.iDsvId < 1 ? "keine DSV-ID vorhanden" : "DSV-ID: " + std::string(id.size() < 6 ? 6 - id.size() : 0, '0') + id,
             VECVI_LN_RIGHT);
      } else {
        cell(doc, 0, 5, "WK " + wkpickEventText(e.iWkNr, e.zWkName, e.iArt), VECVI_LN_NEXTLINE);
        // By event the heading takes a whole line, so the first name needs the same indent that
        // the following rows get.
        space(doc, 60);
      }
      vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
      ++group;
    } else {
      space(doc, 60);
    }
    if (byAthlete) {
      cell(doc, 20, 5, "WK " + dec(e.iWkNr), VECVI_LN_RIGHT);
      cell(doc, 200, 5, e.zWkName + wkpickRoundSuffix(e.iArt), VECVI_LN_RIGHT);
    } else {
      cell(doc, e.zVorname.empty() ? 220 : 200, 5, nameText(e), VECVI_LN_RIGHT);
    }
    // The name cell ends beyond the right margin; the time still ends at the margin. A withdrawn
    // start stays listed with its time, marked so.
    vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
    // A start without an entry time gives an empty text; a withdrawn one then shows "abgemeldet"
    // alone, without the two separating blanks.
    const std::string time = entryTime(e.iMeldezeit);
    cell(doc, 0, 5, e.bAbgemeldet ? "abgemeldet" + (time.empty() ? "" : "  " + time) : time,
         VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    last = key;
  }
  return 1;
}

int wkmeergexpExportBahnverteilung(std::int64_t kind, std::int64_t meet, std::int64_t club, std::int64_t session,
                                   std::int64_t firstPage, VECVI_DOCUMENT*& doc, const WKMEERGEXP_OPTIONS& o) {
  const bool byAthlete = o.iBahnvSort == 0;
  const bool times = o.bBahnvLaufzeit;
  sysStatus("Bahnverteilung wird exportiert...", -1);
  dbSelect(DB_COMPETITION);
  std::string clubName, sessionText;
  if (!clubAndSession(club, session, clubName, sessionText)) return 0;
  // The heat is joined with LEFT JOIN, so a start that has no heat yet is still listed. Unlike the
  // entry list, this query does not add wkfinaleEntryCondition(). Team number and status stand
  // last and side by side, as readEntry() expects.
  std::string sql =
      "SELECT start.id, wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.art, start.meldezeit, lauf.nr,"
      " start.bahn, lauf.zeit, wettkampf.anz, sportler.id, sportler.name, sportler.vorname, sportler.datum,"
      " sportler.gens, staffel.id, staffel.name, staffel.gens, sportler.dsvid, staffel.nr, start.status"
      " FROM (((start INNER JOIN (wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
      " ON start.wettkampf = wettkampf.id)"
      " LEFT JOIN sportler ON start.sportler = sportler.id)"
      " LEFT JOIN staffel ON start.staffel = staffel.id)"
      " LEFT JOIN lauf ON start.lauf = lauf.id"
      " WHERE abschnitt.veranstaltung = ? AND (sportler.verein = ? OR staffel.verein = ?)";
  rt::DbParams params{meet, club, club};
  if (session >= 0) {
    sql += " AND abschnitt.id = ?";
    params.push_back(session);
  }
  // By athlete the rows follow the names, by event they follow heat and lane as swum. As in the
  // entry list, groups are found by comparing neighbouring rows.
  sql += byAthlete ? " ORDER BY sportler.name, sportler.vorname, staffel.nr, wettkampf.sortpos"
                   : " ORDER BY abschnitt.nr, wettkampf.sortpos, lauf.nr, start.bahn";
  std::vector<Entry> entries;
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) {
    Entry e;
    e.iWettkampf = dbGetLong(1);
    e.iWkNr = dbGetLong(2);
    e.zWkName = dbGetString(3);
    e.iArt = dbGetLong(4);
    e.iMeldezeit = dbGetLong(5);
    e.iLaufNr = dbGetLong(6);
    e.iBahn = dbGetLong(7);
    e.iLaufZeit = dbGetLong(8);
    readEntry(e, dbGetLong(9), 10, 15, 19, clubName);
    entries.push_back(std::move(e));
  }
  dbFinishQuery();
  if (!builds(kind)) return 1;

  EXP_HEADER own;
  if (!doc) {
    own.zTitle = "Bahnverteilung";
    doc = aloneDocument(meet, -1, own);
    labels(own, clubName, sessionText);
  }
  const double u = unit(doc);
  // The optional time column takes its 14 units from the name: 27 + 14 = 41. Either way the row
  // adds up to 100, for instance 41 + 5 + 30 + 10 + 7 + 7.
  const double n = times ? 27 : 41;
  expPageHeader(doc, own);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  cell(doc, n * u, 5, "Name", VECVI_LN_RIGHT);
  cell(doc, 5 * u, 5, "WK", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
  cell(doc, 30 * u, 5, "Strecke", VECVI_LN_RIGHT);
  cell(doc, 10 * u, 5, "Meldezeit", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
  cell(doc, 7 * u, 5, "Lauf", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
  cell(doc, 7 * u, 5, "Bahn", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
  if (times) cell(doc, 14 * u, 5, "Zeit", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
  vecviLn(doc, 5);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  vecviBeginSection(doc, "", 0, firstPage);

  std::pair<bool, std::int64_t> last{false, -1};
  std::int64_t group = 1;
  for (const Entry& e : entries) {
    const std::pair<bool, std::int64_t> key = groupKey(e, byAthlete);
    const bool fresh = key != last;
    if (fresh) {
      // The rule is drawn between groups only, not above the first, where the heading has just
      // drawn one.
      if (group > 1) vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
      vecviBeginBlock(doc, 0);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
      ++group;
    }
    // Whatever defines the group is printed on its first row only, the other part on every row: by
    // athlete the name once and each event, by event the event once and each name.
    const bool name = !byAthlete || fresh;
    const bool event = byAthlete || fresh;
    // The round stands with the event, on every row.
    cell(doc, n * u, 5, name ? nameText(e) : "", VECVI_LN_RIGHT);
    cell(doc, 5 * u, 5, event ? dec(e.iWkNr) : "", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    cell(doc, 30 * u, 5, event ? e.zWkName + wkpickRoundSuffix(e.iArt) : "", VECVI_LN_RIGHT);
    cell(doc, 10 * u, 5, entryTime(e.iMeldezeit), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    // A withdrawn start no longer swims in its heat: it says so over both columns.
    if (e.bAbgemeldet) {
      // One cell of 14 units replaces heat and lane at 7 each, so the time column after it stays
      // in line.
      cell(doc, 14 * u, 5, "abgemeldet", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    } else {
      cell(doc, 7 * u, 5, dec(e.iLaufNr), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      cell(doc, 7 * u, 5, dec(e.iBahn), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    }
    // A heat without a start time (0 or less) shows none, nor does a withdrawn start.
    if (times)
      cell(doc, 14 * u, 5, e.iLaufZeit > 0 && !e.bAbgemeldet ? "ca. " + timeOfDay(e.iLaufZeit) + " Uhr" : "",
           VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    vecviLn(doc, 5);
    last = key;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Coach entry list

int wkmeergexpExportTrainermeldeliste(std::int64_t kind, std::int64_t meet, std::int64_t club, std::int64_t session,
                                      std::int64_t firstPage, VECVI_DOCUMENT*& doc) {
  sysStatus("Trainermeldeliste wird exportiert...", -1);
  dbSelect(DB_COMPETITION);
  std::string clubName, unused;
  // Only the club's name is wanted here. With -1 the session query is skipped, because this list
  // prints its sessions as headings within the table.
  if (!clubAndSession(club, -1, clubName, unused)) return 0;
  // One start with the figures a coach needs; the person or team is kept in an Entry so that the
  // same name fields are used as in the other lists.
  struct Row {
    std::int64_t iWettkampf = -1, iAbsNr = 0, iWkNr = 0, iAnz = 1, iDistanz = 0, iSchwimmart = 0, iMeldezeit = 0,
                 iLaufNr = 0, iBahn = 0, iLaufZeit = 0;
    Entry who;
  };
  // wkmeergexpTeamName() and the person fields read from column 13 on, where wettkampf.anz is
  // selected a second time to lead that block. Inserting a column further up shifts all the
  // numbers below.
  std::string sql =
      "SELECT start.id, wettkampf.id, abschnitt.nr, wettkampf.nr, wettkampf.name, wettkampf.art, wettkampf.anz,"
      " wettkampf.distanz, wettkampf.schwimmart, start.meldezeit, lauf.nr, start.bahn, lauf.zeit,"
      " wettkampf.anz, sportler.id, sportler.name, sportler.vorname, sportler.datum, sportler.gens,"
      " staffel.id, staffel.name, staffel.gens, staffel.nr"
      " FROM (((start INNER JOIN (wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
      " ON start.wettkampf = wettkampf.id)"
      " LEFT JOIN sportler ON start.sportler = sportler.id)"
      " LEFT JOIN staffel ON start.staffel = staffel.id)"
      " LEFT JOIN lauf ON start.lauf = lauf.id"
      " WHERE abschnitt.veranstaltung = ? AND (sportler.verein = ? OR staffel.verein = ?)";
  rt::DbParams params{meet, club, club};
  if (session >= 0) {
    sql += " AND abschnitt.id = ?";
    params.push_back(session);
  }
  sql += " ORDER BY abschnitt.nr, wettkampf.sortpos, lauf.nr, start.bahn";
  std::vector<Row> rows;
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) {
    Row r;
    r.iWettkampf = dbGetLong(1);
    r.iAbsNr = dbGetLong(2);
    r.iWkNr = dbGetLong(3);
    r.iAnz = dbGetLong(6);
    r.iDistanz = dbGetLong(7);
    r.iSchwimmart = dbGetLong(8);
    r.iMeldezeit = dbGetLong(9);
    r.iLaufNr = dbGetLong(10);
    r.iBahn = dbGetLong(11);
    r.iLaufZeit = dbGetLong(12);
    // Read here by hand rather than through readEntry(), which also takes the status from the
    // column after the team number; this query ends with the team number.
    r.who.iKey = dbGetLong(13) == 1 ? dbGetLong(14) : dbGetLong(19);
    if (dbGetLong(13) == 1) {
      r.who.zName = dbGetString(15);
      r.who.zVorname = dbGetString(16);
      r.who.iJahrgang = dbGetLong(17) / 10000;
      r.who.iGens = dbGetLong(18);
    } else {
      r.who.zName = wkmeergexpTeamName(dbGetString(20), clubName, dbGetLong(22));
      r.who.iGens = dbGetLong(21);
    }
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  if (!builds(kind)) return 1;

  EXP_HEADER own;
  if (!doc) {
    own.zTitle = "Trainermeldeliste";
    doc = aloneDocument(meet, -1, own);
    expHeaderAddLine(own, kExpLineLabel, "Verein", clubName);
  }
  // The narrower side margins have to be set before the page header is drawn and before the page
  // width is asked for, since the width of the boxes is worked out from it.
  vecviSetMargin(doc, VECVI_LEFT, 7, VECVI_MARGIN_PAGE, 1);
  vecviSetMargin(doc, VECVI_RIGHT, 7, VECVI_MARGIN_PAGE, 1);
  expPageHeader(doc, own);
  expPageFooter(doc, own);
  vecviBeginSection(doc, "", 0, firstPage);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.7);
  constexpr double H = 7;
  // The fixed columns take 8 + 14 + 35 + 7 + 12 + 12 = 88. The rest is shared by six columns: five
  // boxes for times to be written in and one for the expected start. A usable width of 196 gives
  // 18 each.
  const double b = (vecviGetPageWidth(doc, 0, 1) - 88) / 6;
  // Five boxes side by side, either with the pattern for a time or empty; both have the left
  // border, so the lines run on through the second row of a relay.
  auto boxes = [&](bool blank) {
    for (int i = 0; i < 5; ++i)
      cell(doc, b, H, blank ? "" : "___:___,___", VECVI_LN_RIGHT, VECVI_BORDER_LEFT, VECVI_ALIGN_CENTER);
  };
  // A further row of boxes beneath the start, moved in by the 88 of the fixed columns. For a relay
  // each row of time fields is followed by an empty one, as in the first row of the start.
  auto boxRow = [&](bool relay) {
    space(doc, 88);
    boxes(false);
    if (relay) {
      vecviLn(doc, H);
      space(doc, 88);
      boxes(true);
    }
    vecviLn(doc, H);
  };
  std::int64_t lastEvent = -1, lastSession = -1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // The rule belongs to the change of event and is drawn before the session heading is tested,
    // so at a change of session it closes the old event above the new heading.
    if (r.iWettkampf != lastEvent) {
      if (i > 0) {
        vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
        vecviLn(doc, 0.1);
      }
      lastEvent = r.iWettkampf;
    }
    // Sessions are told apart by their number, which the query sorts by first. The number in the
    // heading is abschnitt.nr itself, not the place in the meet's list.
    if (r.iAbsNr != lastSession) {
      vecviSetFontStyle(doc, VECVI_FONT_BOLD);
      cell(doc, 0, H, "Abschnitt " + dec(r.iAbsNr), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER);
      vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
      vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
      vecviLn(doc, 0.1);
      lastSession = r.iAbsNr;
    }
    const bool relay = r.iAnz > 1;
    // Relays put the number of swimmers in front: 4 swimmers over 100 start with "4x100", a single
    // event just with "100". Stroke and gender follow.
    std::string event = relay ? dec(r.iAnz) + "x" : "";
    event += dec(r.iDistanz) + " " + convStrokeTechnique(dec(r.iSchwimmart), "", CONV_DB, CONV_GERMAN, 1) + " " +
             convToLower(gender(r.who.iGens));
    cell(doc, 8, H, dec(r.iWkNr), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    cell(doc, 14, H, event, VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER);
    vecviSetFontStyle(doc, VECVI_FONT_BOLD);
    cell(doc, 35, H, relay ? r.who.zName : miscFormatName(r.who.zName, r.who.zVorname), VECVI_LN_RIGHT);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    cell(doc, 7, H, relay ? "" : dec(r.who.iJahrgang), VECVI_LN_RIGHT);
    cell(doc, 12, H, convTime(r.iMeldezeit, "", CONV_DB, CONV_GERMAN), VECVI_LN_RIGHT, VECVI_BORDER_NONE,
         VECVI_ALIGN_CENTER);
    cell(doc, 12, H, dec(r.iLaufNr) + " / " + dec(r.iBahn), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_CENTER);
    boxes(false);
    // The sixth column is filled only when the heat has a time above 0; nothing follows it in the
    // row, so it needs no gap when left out.
    if (r.iLaufZeit > 0) {
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
      cell(doc, b, H, "ca. " + timeOfDay(r.iLaufZeit) + " Uhr", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
      vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    }
    if (relay) {
      vecviLn(doc, H);
      space(doc, 88);
      boxes(true);
    }
    vecviLn(doc, H);
    // Long events get more room. Distances of 400 and more, or 8 swimmers and more, add one row,
    // making 10 time fields; from 800, or from 11 swimmers, there are two rows and 15 fields. A
    // 4x100 relay has distance 100 and 4 swimmers, so it keeps its 5.
    if (r.iDistanz > 399 || r.iAnz > 7) {
      boxRow(relay);
      if (r.iDistanz > 799 || r.iAnz > 10) boxRow(relay);
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Free lanes

int wkmeergexpExportFreieBahnen(std::int64_t kind, std::int64_t meet, std::int64_t session, std::int64_t firstPage,
                                VECVI_DOCUMENT*& doc) {
  sysStatus("Übersicht freier Bahnen wird exportiert...", -1);
  dbSelect(DB_COMPETITION);
  // One free lane of one heat. Besides the number to print, the event id is kept, because rounds
  // of one event can share the number.
  struct Free {
    std::int64_t iWkNr = 0, iLaufNr = 0, iBahn = 0, iWettkampf = -1;
    std::string zWkName;
  };
  // Every heat is measured against the pool of its own session; heats of a session without pool
  // have no lanes to be free.
  std::string sql =
      "SELECT wettkampf.nr, wettkampf.name, lauf.nr, MIN(start.bahn), MAX(start.bahn), anlage.erstebahn,"
      " anlage.letztebahn, wettkampf.art, wettkampf.id"
      " FROM (((start INNER JOIN wettkampf ON start.wettkampf = wettkampf.id)"
      " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id)"
      " INNER JOIN anlage ON abschnitt.anlage = anlage.id)"
      " INNER JOIN lauf ON start.lauf = lauf.id"
      " WHERE abschnitt.veranstaltung = ?";
  rt::DbParams params{meet};
  // Added before the GROUP BY, since it belongs to the WHERE clause of the query begun above.
  if (session >= 0) {
    sql += " AND abschnitt.id = ?";
    params.push_back(session);
  }
  // Heats and final of one number are events of their own: their heats 1 are not one heat.
  sql += " GROUP BY wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.art, wettkampf.sortpos, lauf.nr, anlage.id,"
         " anlage.erstebahn, anlage.letztebahn"
         " HAVING MAX(start.bahn) < anlage.letztebahn OR MIN(start.bahn) > anlage.erstebahn"
         " ORDER BY wettkampf.nr, wettkampf.sortpos, wettkampf.id, lauf.nr";
  std::vector<Free> lanes;
  if (!dbExecute(sql, "", 0, -1, params)) return 0;
  while (dbNextRow()) {
    // In a pool with lanes 1 to 8 and starts on 3 to 6, low is 3 and high is 6: the first loop
    // adds lanes 1 and 2, the second 7 and 8.
    const std::int64_t low = dbGetLong(3), high = dbGetLong(4), first = dbGetLong(5), last = dbGetLong(6);
    const std::string name = dbGetString(1) + wkpickRoundSuffix(dbGetLong(7));
    const std::int64_t event = dbGetLong(8);
    // Free lanes are lanes of the pool: a start beyond it (the pool changed after seeding) frees no
    // lane the pool does not have.
    for (std::int64_t lane = first; lane < low && lane <= last; ++lane)
      lanes.push_back({dbGetLong(0), dbGetLong(2), lane, event, name});
    // Starting at first matters when all starts lie below the pool: with lanes 3 to 8 and the
    // highest start on 1, the count begins at 3 rather than 2.
    for (std::int64_t lane = std::max(high + 1, first); lane <= last; ++lane)
      lanes.push_back({dbGetLong(0), dbGetLong(2), lane, event, name});
  }
  dbFinishQuery();
  if (!builds(kind)) return 1;

  EXP_HEADER own;
  if (!doc) {
    own.zTitle = "Freie Bahnen";
    // The session is handed on to aloneDocument() here, whereas the lists for a club pass -1 and
    // name the session in a label line.
    doc = aloneDocument(meet, session, own);
  }
  const double u = unit(doc);
  expPageHeader(doc, own);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  cell(doc, 10 * u, 5, "WK", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  cell(doc, 76 * u, 5, "Name", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM);
  cell(doc, 7 * u, 5, "Lauf", VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  cell(doc, 7 * u, 5, "Bahn", VECVI_LN_NEXTLINE, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  vecviBeginSection(doc, "", 0, firstPage);
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    const Free& f = lanes[i];
    // Compares the event ids, not the printed numbers: a heat round and its final can share number
    // 12, and the final still gets its own rule, number and name.
    const bool fresh = i == 0 || f.iWettkampf != lanes[i - 1].iWettkampf;
    if (fresh) {
      vecviBeginBlock(doc, 1);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
      if (i > 0) {
        vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
        vecviLn(doc, 0.1);
      }
    }
    // Number and name stand only on the first line of an event; heat and lane are repeated on each
    // line, so a lane can be read without looking further up for its heat.
    cell(doc, 10 * u, 5, fresh ? dec(f.iWkNr) : "", VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    cell(doc, 76 * u, 5, fresh ? f.zWkName : "", VECVI_LN_RIGHT);
    cell(doc, 7 * u, 5, dec(f.iLaufNr), VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
    cell(doc, 7 * u, 5, dec(f.iBahn), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_RIGHT);
  }
  return 1;
}
