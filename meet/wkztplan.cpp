/*
 * Turns the heats stored for a meet into a timed programme and stores it back. wkztplanLoad reads
 * sessions, competitions and heats into one nested plan; wkztplanCalcSchedule carries a running
 * clock in seconds through it, asking wkztplanHeatDuration for the length of each heat it times;
 * wkztplanWrite saves the result, while wkztplanClear resets the stored values by SQL without a
 * plan. Stored numbers are packed digits, so they go through wkztplanSeconds before they are added
 * and through wkztplanTimeOfDay or wkztplanDuration afterwards.
 */
#include "meet/wkztplan.h"

#include <cstdio>

#include "app/sys.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "swim/conv.h"

namespace {

constexpr std::int64_t kDay = 24 * 3600;
const char* const kKey = "wkztplan";
const char* const kTitle = "Zeitplan bearbeiten";

// Rounds p / 100 to the nearest whole number, a half to the even neighbour.
std::int64_t roundHundredths(std::int64_t p) {
  std::int64_t q = p / 100;
  const std::int64_t r = p % 100;
  // 4950 is 49 remainder 50 and becomes 50, while 4650 is 46 remainder 50 and stays 46. Needs p >=
  // 0, because a negative p has a negative remainder, which this test passes over.
  if (r > 50 || (r == 50 && q % 2 != 0)) ++q;
  return q;
}

void failed(const std::string& text) {
  sysStatus("", -2);
  sysMessageAdd(kKey, text, 2);
  sysMessageShow(kTitle, kKey, 2, 0, 1, "OK");
}

}  // namespace

// Reads both stored forms, because the middle two digits may run to 99: 9930 gives 99 * 60 + 30 =
// 5970, and 15901 gives 3600 + 59 * 60 + 1 = 7141.
std::int64_t wkztplanSeconds(std::int64_t hhmmss) {
  return hhmmss / 10000 * 3600 + hhmmss % 10000 / 100 * 60 + hhmmss % 100;
}

std::int64_t wkztplanDuration(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::int64_t minutes = seconds / 60;
  // Up to 99 minutes no hour is split off, so 5970 s gives 9930; 6000 s is the first value with an
  // hour and gives 14000. wkztplanSeconds turns either back into the same seconds.
  if (minutes < 100) return minutes * 100 + seconds % 60;
  return minutes / 60 * 10000 + minutes % 60 * 100 + seconds % 60;
}

std::int64_t wkztplanTimeOfDay(std::int64_t seconds) {
  seconds %= kDay;
  // The remainder keeps the sign of a negative operand, so -600 needs a day added to become 85800,
  // which is 235000.
  if (seconds < 0) seconds += kDay;
  return seconds / 3600 * 10000 + seconds % 3600 / 60 * 100 + seconds % 60;
}

std::string wkztplanTimeText(std::int64_t hhmmss) {
  return convTimeOfDay(std::to_string(hhmmss), CONV_DB, CONV_GERMAN, 0);
}

std::string wkztplanDurationText(std::int64_t duration) {
  if (duration < 10000) return convTimeOfDay(std::to_string(duration), CONV_DB, CONV_GERMAN, 1);
  // The hours are folded back into the minutes: 15901 is 7141 s and prints as 119:01.
  const std::int64_t seconds = wkztplanSeconds(duration);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return buf;
}

std::int64_t wkztplanAddTime(std::int64_t time, std::int64_t duration) {
  return wkztplanTimeOfDay(wkztplanSeconds(time) + wkztplanSeconds(duration));
}

// Takes a base time per 25 of distance and scales it by technique, then by length, rounding after
// each step. Stroke F with neither BE nor GL, distance 400, one swimmer: 28 * 150 gives 42, 42 *
// 113 = 4746 gives 47, and 16 * 47 is 752 s. A stroke letter not listed gives 0.
std::int64_t wkztplanEstimateSeconds(std::int64_t schwimmart, std::int64_t distanz, std::int64_t anz) {
  const std::string pair = convStrokeTechnique(std::to_string(schwimmart), "", CONV_DB, CONV_DSV, 0);
  // Without a bar the whole text is the stroke and the part stays empty, which selects the factor
  // 150 below.
  const std::size_t bar = pair.find('|');
  const std::string stroke = pair.substr(0, bar);
  const std::string part = bar == std::string::npos ? std::string() : pair.substr(bar + 1);
  std::int64_t per25 = 0;
  if (stroke == "F") per25 = 28;
  else if (stroke == "R") per25 = 31;
  else if (stroke == "B") per25 = 33;
  else if (stroke == "S") per25 = 32;
  else if (stroke == "L") per25 = 31;
  // Factors in hundredths, so that a half is exactly a half.
  const std::int64_t technique = part == "BE" ? 130 : part == "GL" ? 100 : 150;
  per25 = roundHundredths(per25 * technique);
  const std::int64_t length = distanz >= 800 ? 116 : distanz >= 400 ? 113 : distanz >= 200 ? 110 : 100;
  per25 = roundHundredths(per25 * length);
  return distanz / 25 * per25 * anz;
}

std::int64_t wkztplanHeatDuration(std::int64_t heat, std::int64_t schwimmart, std::int64_t distanz,
                                  std::int64_t anz) {
  dbSelect(DB_COMPETITION);
  // After a failed query the heat takes up only its pauses in wkztplanCalcSchedule, and the run
  // goes on.
  if (!dbExecute("SELECT meldezeit FROM start WHERE lauf = ?", "", 0, -1, {heat})) return 0;
  std::int64_t longest = 0;
  bool estimate = false;
  while (dbNextRow()) {
    const std::int64_t t = dbGetLong(0);
    // One start without an entry time makes the whole heat an estimate.
    if (t == 0) {
      estimate = true;
      break;
    }
    if (t > longest) longest = t;
  }
  dbFinishQuery();
  if (estimate) return wkztplanDuration(wkztplanEstimateSeconds(schwimmart, distanz, anz));
  // Entry times are in hundredths: 6543 becomes 66 s, returned as 106. A heat with no starts has
  // longest 0 and gets 1 s.
  return wkztplanDuration((longest + 100) / 100);
}

int wkztplanLoad(std::int64_t meet, WKZTPLAN_ZEITPLAN& plan) {
  sysStatus("Beziehe Informationen zum Zeitplan...", -1);
  dbSelect(DB_COMPETITION);
  // Marks where the appended sessions begin, so that sessions the caller already had in the plan
  // do not get their competitions read a second time.
  const std::size_t first = plan.abschnitte.size();
  if (!dbExecute("SELECT id, datum, einlass, einschwimmen, karisitzung, techsitzung, mannsitzung, beginn, ende, relativ"
                 " FROM abschnitt WHERE veranstaltung = ? ORDER BY abschnitt.nr",
                 "", 0, -1, {meet}))
    return 0;
  while (dbNextRow()) {
    WKZTPLAN_ABSCHNITT a;
    a.iId = dbGetLong(0);
    a.iDatum = dbGetLong(1);
    a.iEinlass = dbGetLong(2);
    a.iEinschwimmen = dbGetLong(3);
    a.iKarisitzung = dbGetLong(4);
    a.iTechsitzung = dbGetLong(5);
    a.iMannsitzung = dbGetLong(6);
    a.iBeginn = dbGetLong(7);
    a.iEnde = dbGetLong(8);
    a.zRelativ = dbGetString(9);
    plan.abschnitte.push_back(std::move(a));
  }
  dbFinishQuery();
  // Each query is read out and finished before the next level opens its own, so no two results are
  // open together.
  for (std::size_t s = first; s < plan.abschnitte.size(); ++s) {
    WKZTPLAN_ABSCHNITT& a = plan.abschnitte[s];
    // The same order as in the lookup of the first competition in wkztplanCalcSchedule. Positions
    // here decide which competition counts as the previous one, so change both together.
    if (!dbExecute("SELECT id, beginn, ende, pauselauf, pausenach, pausetext, schwimmart, distanz, anz, nr"
                   " FROM wettkampf WHERE abschnitt = ? ORDER BY sortpos, nr, id",
                   "", 0, -1, {a.iId}))
      return 0;
    while (dbNextRow()) {
      WKZTPLAN_WETTKAMPF w;
      w.iId = dbGetLong(0);
      w.iBeginn = dbGetLong(1);
      w.iEnde = dbGetLong(2);
      w.iPauselauf = dbGetLong(3);
      w.iPausenach = dbGetLong(4);
      w.zPausetext = dbGetString(5);
      w.iSchwimmart = dbGetLong(6);
      w.iDistanz = dbGetLong(7);
      w.iAnz = dbGetLong(8);
      w.iNr = dbGetLong(9);
      a.wettkaempfe.push_back(std::move(w));
    }
    dbFinishQuery();
    for (WKZTPLAN_WETTKAMPF& w : a.wettkaempfe) {
      if (!dbExecute("SELECT id, zeit, pausenach, pausetext FROM lauf WHERE wettkampf = ? ORDER BY nr, id", "", 0, -1,
                     {w.iId}))
        return 0;
      while (dbNextRow()) {
        WKZTPLAN_LAUF l;
        l.iId = dbGetLong(0);
        l.iZeit = dbGetLong(1);
        l.iPausenach = dbGetLong(2);
        l.zPausetext = dbGetString(3);
        w.laeufe.push_back(std::move(l));
      }
      dbFinishQuery();
    }
  }
  return 1;
}

int wkztplanCalcSchedule(std::int64_t meet, std::int64_t start, std::int64_t write, WKZTPLAN_ZEITPLAN* plan) {
  dbSelect(DB_COMPETITION);
  WKZTPLAN_ZEITPLAN own;
  if (plan == nullptr) {
    // A failed load goes on with what was read.
    wkztplanLoad(meet, own);
    plan = &own;
  }
  if (start == -1) {
    dbSelect(DB_COMPETITION);
    // The join passes over sessions without competitions, so the start may lie in a later session.
    if (!dbExecute("SELECT TOP 1 wettkampf.id FROM wettkampf, abschnitt"
                   " WHERE wettkampf.abschnitt = abschnitt.id AND abschnitt.veranstaltung = ?"
                   " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr, wettkampf.id",
                   "", 0, -1, {meet}))
      return 0;
    const bool found = dbNextRow() != 0;
    if (found) start = dbGetLong(0);
    dbFinishQuery();
    if (!found) return 0;
  }

  sysStatus("Beziehe Wettkampfinformationen...", -1);
  bool started = false;
  std::int64_t t = 0;  // seconds; wrapped to the day where it is stored
  for (std::size_t s = 0; s < plan->abschnitte.size(); ++s) {
    WKZTPLAN_ABSCHNITT& a = plan->abschnitte[s];
    const bool relative = !a.zRelativ.empty();
    // Applies to sessions after the one holding the start, which sets its clock below. A relative
    // session adds its begin to the running clock; any other resets the clock to its own time of
    // day.
    if (started) t = relative ? t + wkztplanSeconds(a.iBeginn) : wkztplanSeconds(a.iBeginn);
    for (std::size_t c = 0; c < a.wettkaempfe.size(); ++c) {
      WKZTPLAN_WETTKAMPF& w = a.wettkaempfe[c];
      if (w.iId == start) {
        started = true;
        if (c == 0) {
          // The clock has not run yet here, so a relative begin counts from the previous session's
          // end as the plan holds it, or from 0 in the first session.
          const std::int64_t before = s > 0 ? wkztplanSeconds(plan->abschnitte[s - 1].iEnde) : 0;
          t = relative ? before + wkztplanSeconds(a.iBeginn) : wkztplanSeconds(a.iBeginn);
        } else {
          const WKZTPLAN_WETTKAMPF& prev = a.wettkaempfe[c - 1];
          // Within a session the clock resumes from the kept end of the competition before.
          t = wkztplanSeconds(prev.iEnde) + wkztplanSeconds(prev.iPausenach);
        }
      }
      if (!started) continue;
      sysStatus("Berechne Zeitplan für Wettkampf Nr. " + std::to_string(w.iNr) + "...", -1);
      w.iBeginn = wkztplanTimeOfDay(t);
      for (WKZTPLAN_LAUF& l : w.laeufe) {
        l.iZeit = wkztplanTimeOfDay(t);
        l.iDauer = wkztplanHeatDuration(l.iId, w.iSchwimmart, w.iDistanz, w.iAnz);
        // With t at 9:00:00, a duration of 106 and a pause per heat of 30, t moves on by 96 s and
        // iEnde is 90136. The pause per heat follows the last heat too, so the competition's end
        // includes it.
        t += wkztplanSeconds(l.iDauer) + wkztplanSeconds(w.iPauselauf);
        l.iEnde = wkztplanTimeOfDay(t);
        t += wkztplanSeconds(l.iPausenach);
      }
      w.iEnde = wkztplanTimeOfDay(t);
      // Added after iEnde is set: the competition's end leaves this pause out, but the session's
      // end includes that of its last competition.
      t += wkztplanSeconds(w.iPausenach);
    }
    if (started) a.iEnde = wkztplanTimeOfDay(t);
  }
  // The caller's plan already holds the new times and keeps them even when writing fails.
  if (write == 1 && !wkztplanWrite(meet, *plan)) return 0;
  return 1;
}

int wkztplanWrite(std::int64_t meet, const WKZTPLAN_ZEITPLAN& plan) {
  (void)meet;
  sysStatus("Übernehme Zeitplan...", -1);
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  bool ok = unit.ok();
  // x and keep fill the parameters this write does not set; only times, pauses and pause texts are
  // passed on.
  const std::int64_t x = DB_IGNORE_INT;
  const std::string keep(DB_IGNORE_TEXT);
  for (const WKZTPLAN_ABSCHNITT& a : plan.abschnitte) {
    if (!ok) break;
    // Selected anew for each session, so that the UPDATE does not depend on what the wkcore
    // writers left selected.
    dbSelect(DB_COMPETITION);
    ok = dbExecute("UPDATE abschnitt SET einlass = ?, einschwimmen = ?, karisitzung = ?, mannsitzung = ?,"
                   " techsitzung = ?, beginn = ?, ende = ?, relativ = ? WHERE id = ?",
                   "", 1, -1,
                   {a.iEinlass, a.iEinschwimmen, a.iKarisitzung, a.iMannsitzung, a.iTechsitzung, a.iBeginn, a.iEnde,
                    a.zRelativ, a.iId}) != 0;
    for (const WKZTPLAN_WETTKAMPF& w : a.wettkaempfe) {
      if (!ok) break;
      ok = wkcoreWriteWettkampf(DB_WRITE_UPDATE, w.iId, x, x, x, x, keep, keep, x, x, x, x, x, x, x, x, x, x, x, x, x,
                                x, w.iBeginn, w.iEnde, w.iPausenach, w.iPauselauf, w.zPausetext, x, x, keep, x) != 0;
      for (const WKZTPLAN_LAUF& l : w.laeufe) {
        if (!ok) break;
        ok = wkcoreWriteLauf(DB_WRITE_UPDATE, l.iId, x, x, l.iZeit, x, l.iPausenach, l.zPausetext) != 0;
      }
    }
  }
  dbSelect(DB_COMPETITION);
  // After a failed statement commit is not tried, and the unit goes out of scope uncommitted; the
  // message's unchanged database rests on that.
  if (!ok || !unit.commit()) {
    failed("Der Zeitplan konnte nicht gespeichert werden. Die Datenbank bleibt unverändert.");
    return 0;
  }
  return 1;
}

int wkztplanClear(std::int64_t meet) {
  if (meet < 0) return 0;
  dbSelect(DB_COMPETITION);
  DbWriteUnit unit;
  bool ok = unit.ok();
  // The session's beginn is left alone because a later wkztplanCalcSchedule sets its clock from
  // it. After a first failure the && skips the remaining updates.
  ok = ok && dbExecute("UPDATE abschnitt SET ende = 0 WHERE veranstaltung = ?", "", 1, -1, {meet});
  ok = ok && dbExecute("UPDATE wettkampf SET beginn = 0, ende = 0, pausenach = 0, pausetext = ''"
                       " WHERE abschnitt IN (SELECT abschnitt.id FROM abschnitt WHERE abschnitt.veranstaltung = ?)",
                       "", 1, -1, {meet});
  ok = ok && dbExecute("UPDATE lauf SET zeit = 0, pausenach = 0, pausetext = ''"
                       " WHERE wettkampf IN (SELECT wettkampf.id FROM wettkampf"
                       " INNER JOIN abschnitt ON wettkampf.abschnitt = abschnitt.id"
                       " WHERE abschnitt.veranstaltung = ?)",
                       "", 1, -1, {meet});
  dbSelect(DB_COMPETITION);
  if (!ok || !unit.commit()) {
    failed("Der Zeitplan konnte nicht gelöscht werden. Die Datenbank bleibt unverändert.");
    return 0;
  }
  return 1;
}
