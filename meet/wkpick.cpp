// Rows of the competition pickers.
#include "meet/wkpick.h"

#include "db/db.h"
#include "swim/conv.h"

// Reads the meets, clubs, sessions and competitions of the competition database into row vectors
// and turns single rows into the text a picker shows. Each query empties its vector, selects
// DB_COMPETITION, runs one statement, copies the rows and finishes the query; a failed statement
// gives 0 and leaves the vector empty. The text functions work on a row alone and touch no
// database, so they can run after the query is closed. The default meet relies on the descending
// date order that the meet query produces.
int wkpickQueryMeets(std::vector<WKPICK_MEET>& rows, const std::string& context) {
  rows.clear();
  dbSelect(DB_COMPETITION);
  // The outer join with "nr = 1" inside its ON keeps a meet that has no session 1; the same test
  // in a WHERE would drop that meet from the list.
  if (!dbExecute("SELECT veranstaltung.id, veranstaltung.name, abschnitt.datum, anlage.bahnlaenge"
                 " FROM veranstaltung"
                 " LEFT JOIN (abschnitt"
                 " LEFT JOIN anlage ON abschnitt.anlage = anlage.id"
                 " )"
                 " ON (abschnitt.veranstaltung = veranstaltung.id"
                 " AND abschnitt.nr = 1)"
                 " ORDER BY abschnitt.datum DESC",
                 context))
    return 0;
  while (dbNextRow()) {
    WKPICK_MEET m;
    m.iId = dbGetLong(0);
    m.zName = dbGetString(1);
    m.iDatum = dbGetLong(2);
    m.iBahnlaenge = dbGetLong(3);
    rows.push_back(std::move(m));
  }
  dbFinishQuery();
  return 1;
}

// Needs the rows by falling date: the first one before today ends the search, and the row above it
// is the nearest one not yet past. With 20240610, 20240601 and 20240520 and today 20240525, index
// 2 is the first past one, so the result is 1. A meet dated today does not count as past.
std::size_t wkpickDefaultMeet(const std::vector<WKPICK_MEET>& rows, std::int64_t today) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].iDatum < today) return i > 0 ? i - 1 : 0;
  // Also the result for an empty list, where 0 is no valid position; the caller has to test for
  // that.
  return 0;
}

std::string wkpickMeetText(const WKPICK_MEET& meet) {
  return convDate(std::to_string(meet.iDatum), CONV_DB, CONV_GERMAN) + " - " + meet.zName;
}

int wkpickQueryClubs(std::int64_t meet, std::vector<WKPICK_CLUB>& rows) {
  rows.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT id, name, dsv FROM verein WHERE veranstaltung = ? ORDER BY name", "", 0, -1, {meet}))
    return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetString(1), dbGetLong(2)});
  dbFinishQuery();
  return 1;
}

std::string wkpickClubText(const WKPICK_CLUB& club) {
  // A club without number (0, as a file without one leaves it) shows its name alone.
  if (club.iDsv <= 0) return club.zName;
  return club.zName + " (" + std::to_string(club.iDsv) + ")";
}

int wkpickQuerySessions(std::int64_t meet, std::vector<WKPICK_SESSION>& rows) {
  rows.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT id, nr, datum, beginn, relativ FROM abschnitt WHERE veranstaltung = ? ORDER BY nr", "", 0,
                 -1, {meet}))
    return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3), dbGetString(4)});
  dbFinishQuery();
  return 1;
}

std::string wkpickSessionText(const WKPICK_SESSION& session) {
  // A session timed after the one before shows its offset, never the offset as a time of day.
  const std::string begin = convTimeOfDay(std::to_string(session.iBeginn), CONV_DB, CONV_GERMAN, 0);
  // The content of zRelativ is not shown, only whether it is empty: session 2 on 20240610 at 93000
  // reads "2 - 10.06.2024, 09:30", and with a relative start the time gets a leading "+".
  return std::to_string(session.iNr) + " - " + convDate(std::to_string(session.iDatum), CONV_DB, CONV_GERMAN) +
         ", " + (session.zRelativ.empty() ? begin : "+" + begin);
}

// A session id of 0 or more wins over the meet, which is then not bound at all; pass -1 to list
// the whole meet.
int wkpickQueryCompetitions(std::int64_t meet, std::int64_t session, std::vector<WKPICK_COMPETITION>& rows) {
  rows.clear();
  dbSelect(DB_COMPETITION);
  // A swim-off's run: the swim-offs of its number in the meet up to it in programme order.
  const std::string run =
      "CASE WHEN wettkampf.art = 4 THEN (SELECT COUNT(*) FROM wettkampf w2 INNER JOIN abschnitt a2"
      " ON w2.abschnitt = a2.id WHERE a2.veranstaltung = abschnitt.veranstaltung AND w2.nr = wettkampf.nr"
      " AND w2.art = 4 AND (a2.nr < abschnitt.nr OR (a2.nr = abschnitt.nr AND (w2.sortpos < wettkampf.sortpos"
      " OR (w2.sortpos = wettkampf.sortpos AND w2.id <= wettkampf.id))))) ELSE 1 END";
  // Both statements share the run column, which counts over the whole meet even when one session
  // is listed. The count includes the swim-off itself through "w2.id <= wettkampf.id", so the
  // first of a number gets 1 and a second one later in the session gets 2.
  const bool ok =
      session >= 0
          ? dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.art, " + run +
                          " FROM wettkampf INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id"
                          " WHERE wettkampf.abschnitt = ? ORDER BY wettkampf.sortpos",
                      "", 0, -1, {session})
          : dbExecute("SELECT wettkampf.id, wettkampf.nr, wettkampf.name, wettkampf.art, " + run +
                          " FROM wettkampf, abschnitt"
                          " WHERE wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = ?"
                          " ORDER BY abschnitt.nr, wettkampf.sortpos",
                      "", 0, -1, {meet});
  if (!ok) return 0;
  while (dbNextRow()) rows.push_back({dbGetLong(0), dbGetLong(1), dbGetString(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

std::string wkpickRoundSuffix(std::int64_t art, bool timedFinal) {
  // Code 0 is the timed final and stays silent unless asked for; a negative code never gets a
  // suffix.
  if (art < 0 || (art == 0 && !timedFinal)) return "";
  const std::string round = convRound(std::to_string(art), CONV_DB, CONV_GERMAN);
  // A code for which convRound has no text adds nothing, rather than empty brackets.
  return round.empty() ? "" : " (" + round + ")";
}

std::string wkpickEventText(std::int64_t nr, const std::string& name, std::int64_t art, bool timedFinal) {
  return std::to_string(nr) + (name.empty() ? "" : " - " + name) + wkpickRoundSuffix(art, timedFinal);
}

std::string wkpickCompetitionText(const WKPICK_COMPETITION& competition, bool meetRounds) {
  // The run goes in front of the closing bracket that the suffix ends with: "(Ausschwimmen)" with
  // run 2 becomes "(Ausschwimmen 2)". The first swim-off stays without a number.
  std::string text = wkpickEventText(competition.iNr, competition.zName, competition.iArt, meetRounds);
  // Two swim-offs of one final read apart, as the LENEX file counts them (run="2").
  if (competition.iArt == CONV_ROUND_SWIM_OFF && competition.iLauf > 1 && !text.empty() && text.back() == ')')
    text.insert(text.size() - 1, " " + std::to_string(competition.iLauf));
  return text;
}

// Gives the meetRounds argument of wkpickCompetitionText. It must see the whole list before the
// first text is made, because one heat anywhere changes how the timed finals read.
bool wkpickHasRounds(const std::vector<WKPICK_COMPETITION>& competitions) {
  for (const WKPICK_COMPETITION& c : competitions)
    if (c.iArt > 0) return true;
  return false;
}
