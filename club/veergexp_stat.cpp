// Meet statistics: gathering the starts of one meet, comparing each start, and the print and CSV
// forms of the result.
#include <algorithm>
#include <cstdlib>

#include "app/misc.h"
#include "app/sys.h"
#include "club/veergexp.h"

#include "exchange/model/xmtypes.h"
#include "db/db.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "print/htmltpl.h"
#include "swim/conv.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"

namespace {

using misc::num;

// Takes a time in the database's integer form and gives the German notation used in the print, CSV
// and HTML outputs. Differences go through it as well, so callers pass a non-negative amount and
// write the sign themselves.
std::string timeText(std::int64_t t) {
  return convTime(t, "", CONV_DB, CONV_GERMAN);
}

// Only athletes with an open start right take part; a second open start right must not list a
// result twice, so the right is asked for, not joined.
std::string openRight(std::int64_t club) {
  // The subquery refers to sportler.id of the enclosing statement, so it fits only into a query
  // that has sportler in its FROM clause. A datumbis of 0 marks a right without an end. A negative
  // club drops the club condition, and an open right for any club is then enough.
  return "EXISTS (SELECT startrecht.id FROM startrecht WHERE startrecht.sportler = sportler.id"
         " AND startrecht.datumbis = 0" +
         (club >= 0 ? " AND startrecht.verein = " + num(club) : std::string()) + ")";
}

// Strips spaces at both ends but leaves inner ones. Text of nothing but spaces gives an empty
// string, because the early return keeps npos out of the length calculation below.
std::string trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Fastest earlier individual result per stroke and length of every athlete of the list, from meets
// starting before `before` (and not before `since` when given); `field` receives it.
bool earlierBests(std::vector<VEERGEXP_VSTAT_START>& starts, std::int64_t before, std::int64_t since, bool longCourse,
                  std::int64_t VEERGEXP_VSTAT_START::*field, const std::string& statusHead) {
  // Runs one query per athlete rather than per start. The list arrives sorted by name, so an
  // athlete's starts normally stand together and the later ones are skipped. Should two athletes
  // alternate, a query is merely repeated with the same result, as the inner loop fills the whole
  // list each time.
  for (std::size_t i = 0; i < starts.size(); ++i) {
    if (i > 0 && starts[i].iSportler == starts[i - 1].iSportler) continue;
    const VEERGEXP_VSTAT_START& a = starts[i];
    sysStatusProgress(statusHead + a.zName + ", " + a.zVorname + " wird ermittelt...", -1);
    std::string sql =
        "SELECT wettkampf.schwimmart, wettkampf.laenge, MIN(einzelergebnis.zeit)"
        " FROM einzelergebnis, wettkampf, veranstaltung WHERE einzelergebnis.sportler = " +
        num(a.iSportler) +
        "  AND einzelergebnis.zeit > 0  AND einzelergebnis.wettkampf = wettkampf.id"
        "  AND einzelergebnis.zeittyp = -2  AND wettkampf.veranstaltung = veranstaltung.id"
        "  AND wettkampf.gens = " +
        num(a.iGeschlecht) + "  AND wettkampf.anz = 1  AND veranstaltung.datumvon < " + num(before);
    // A `since` of 0 means no lower limit, which gives the all-time best; the season best passes
    // the first day of the season, and that day is included.
    if (since) sql += " AND veranstaltung.datumvon >= " + num(since);
    if (longCourse) sql += " AND veranstaltung.bahnlaenge = 50";
    sql += " GROUP BY wettkampf.schwimmart, wettkampf.laenge";
    if (!dbExecute(sql)) return false;
    while (dbNextRow()) {
      // Rows exist just for swims the athlete has done before. Where none matches, the field keeps
      // its 0, which compareWith reads as "no time to compare with". Times of 0 are excluded in
      // the query, otherwise MIN would return them as the best.
      const std::int64_t stroke = dbGetLong(0), length = dbGetLong(1), best = dbGetLong(2);
      for (VEERGEXP_VSTAT_START& s : starts)
        if (s.iSportler == a.iSportler && s.iSchwimmart == stroke && s.iDistanz == length) s.*field = best;
    }
    dbFinishQuery();
  }
  sysStatusProgress(" ", -2);
  return true;
}

// One comparison against a best time: marker slot, comparison line, and whether it is a new best.
bool compareWith(std::int64_t time, std::int64_t best, const std::string& slot, const std::string& label,
                 bool showSlot, bool showLine, std::string& marks, std::string& lines) {
  // A slot is three characters wide, and a missed best is filled with three blanks, so that later
  // slots stay in their column. The return value does not depend on the two show flags: a best is
  // counted even when neither its marker nor its line is wanted.
  std::string s, l;
  bool better = false;
  // Having no earlier time counts as a new best. This case must come first, because the other two
  // branches divide by `best`.
  if (best == 0) {
    s = slot;
    l = "(" + label + ": keine Vergleichszeit)";
    better = true;
  } else if (time < best) {
    // With best 6000 and time 5700 the gain is 300 and the percentage 100 - 95 = 5.0. An equal
    // time does not come here: it falls into the last branch, shows a difference of zero and is no
    // new best.
    s = slot;
    l = label + ": - " + timeText(best - time) + " (- " +
        veergexpPercent(100.0 - static_cast<double>(time) / static_cast<double>(best) * 100.0, 1, ',') +
        " %)";
    better = true;
  } else {
    s = "   ";
    l = label + ": + " + timeText(time - best) + " (+ " +
        veergexpPercent(static_cast<double>(time) / static_cast<double>(best) * 100.0 - 100.0, 1, ',') +
        " %)";
  }
  if (showSlot) marks += s;
  if (showLine) lines += l + "\n";
  return better;
}

}  // namespace

// Works on dates written as yyyymmdd. 20240315 has month 3, so the season began in the year
// before: 20230801. 20240801 has month 8 and gives itself.
std::int64_t veergexpSeasonStart(std::int64_t date) {
  const std::int64_t year = date / 10000;
  const std::int64_t month = date / 100 % 100;
  return (month >= 8 ? year : year - 1) * 10000 + 801;
}

// Puts the date first with its parts zero-padded, so names sort by day: 20240315 becomes
// 2024-03-15, followed by the shortened place and the suffix. The result has no extension.
std::string veergexpVstatFileName(const std::string& place, std::int64_t lastDay) {
  char date[48];
  std::snprintf(date, sizeof date, "%04lld-%02lld-%02lld", static_cast<long long>(lastDay / 10000),
                static_cast<long long>(lastDay / 100 % 100), static_cast<long long>(lastDay % 100));
  return expSafeFileName(std::string(date) + "-" + xmFileNamePart(place, 8) + "-Vs");
}

// Fills the map that the gathering, print and HTML functions read with v.at(), which throws on a
// missing key. It must therefore have returned 1 before they run. On 0 the map may be empty or
// hold just the club name.
int veergexpVstatValues(const VEERGEXP_VSTAT_OPTIONS& o, VEERGEXP_VALUES& v) {
  v.clear();
  dbSelect(DB_CLUB);
  std::string club;
  if (o.iVerein >= 0 && !veergexpClubName(o.iVerein, club)) return 0;
  // Set even when no club is chosen, so the key exists with an empty text.
  v["vName"] = club;
  if (!dbExecute("SELECT veranstaltung.name, veranstaltung.ortname, veranstaltung.datumvon, veranstaltung.datumbis,"
                 " veranstaltung.bahnlaenge FROM veranstaltung WHERE veranstaltung.id = " +
                 num(o.iVeranstaltung)))
    return 0;
  if (!dbNextRow()) {
    dbFinishQuery();
    return 0;
  }
  v["wName"] = dbGetString(0);
  v["wOrt"] = dbGetString(1);
  // The dates are kept twice: the Db keys hold the raw number for comparisons and point
  // calculation, the others the German form for display.
  v["wVonDb"] = num(dbGetLong(2));
  v["wBisDb"] = num(dbGetLong(3));
  v["wVon"] = convDate(num(dbGetLong(2)), CONV_DB, CONV_GERMAN);
  v["wBis"] = convDate(num(dbGetLong(3)), CONV_DB, CONV_GERMAN);
  v["wBL"] = num(dbGetLong(4));
  dbFinishQuery();
  return 1;
}

// Builds the list in stages that depend on each other: the starts first, then splits and
// comparison times attached to them, then points, and last the adjustment between races of this
// meet. The vector does not grow after the first stage, so pointers into it stay valid. A failed
// query returns 0 and leaves the list partly filled, so it should not be used then.
int veergexpVstatGather(const VEERGEXP_VSTAT_OPTIONS& o, const VEERGEXP_VALUES& v,
                        std::vector<VEERGEXP_VSTAT_START>& starts) {
  starts.clear();
  dbSelect(DB_CLUB);
  const std::string meet = num(o.iVeranstaltung);
  const std::int64_t meetStart = miscTextToInt(v.at("wVonDb"));
  // At a meet in a 50 m pool, earlier results count as bests only if they were swum in a 50 m pool
  // too. At other meets results from all pool lengths count.
  const bool longCourse = v.at("wBL") == "50";

  sysStatusProgress("Ergebnisse werden bezogen...", -1);
  std::string sql =
      "SELECT einzelergebnis.id, einzelergebnis.zeit, einzelergebnis.zeittyp, einzelergebnis.platz,"
      " adresse.vorname, adresse.name, adresse.geburtstag, wettkampf.nr, wettkampf.laenge, wettkampf.id,"
      " wettkampf.schwimmart, adresse.geschlecht, lizenz.code, sportler.id, wettkampf.art"
      " FROM (((einzelergebnis"
      "  INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id)"
      "  INNER JOIN sportler ON einzelergebnis.sportler = sportler.id)"
      "  INNER JOIN adresse ON sportler.adresse = adresse.id)"
      "  LEFT JOIN lizenz ON sportler.jahreslizenz = lizenz.id"
      " WHERE " +
      openRight(o.iVerein);
  if (!o.bInaktiv) sql += " AND sportler.aktiv = 1";
  if (o.iGruppe >= 0) sql += " AND sportler.gruppe = " + num(o.iGruppe);
  // The order carries the grouping: print and HTML start a new athlete when the name changes, so
  // an athlete's starts must be adjacent. Dividing 20101231 by 10000 gives 2010.1231, and since
  // month and day never reach .5, ROUND yields the year. Younger years come first within a gender.
  sql += "  AND wettkampf.veranstaltung = " + meet +
         "  AND einzelergebnis.zeittyp = -2"
         " ORDER BY adresse.geschlecht ASC, ROUND(adresse.geburtstag / 10000) DESC, adresse.name ASC,"
         " adresse.vorname ASC, wettkampf.sortpos ASC, wettkampf.nr ASC";
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) {
    VEERGEXP_VSTAT_START s;
    s.iErgebnis = dbGetLong(0);
    s.iZeit = dbGetLong(1);
    s.iPlatz = dbGetLong(3);
    s.zVorname = dbGetString(4);
    s.zName = dbGetString(5);
    s.iGeburtstag = dbGetLong(6);
    s.iWkNr = dbGetLong(7);
    s.iDistanz = dbGetLong(8);
    s.iWettkampf = dbGetLong(9);
    s.iSchwimmart = dbGetLong(10);
    s.zSchwimmart = convStrokeTechnique(num(s.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0);
    s.iGeschlecht = dbGetLong(11);
    // The licence is joined with LEFT JOIN, so an athlete without one still appears in the list.
    s.iDsvId = miscTextToInt(dbGetString(12));
    s.iSportler = dbGetLong(13);
    s.iWkArt = dbGetLong(14);
    s.zStrecke = num(s.iDistanz) + "m " + s.zSchwimmart;
    starts.push_back(std::move(s));
  }
  dbFinishQuery();

  sysStatusProgress("Zwischenzeiten werden ermittelt...", -1);
  // This query does not repeat the filters for inactive athletes and group, so it can return
  // splits of results that are not in the list. Sorting by result and distance is what makes the
  // lap calculation below work.
  if (!dbExecute("SELECT einzelergebnis.id, zwischenergebnis.distanz, zwischenergebnis.zeit"
                 " FROM ((zwischenergebnis"
                 "  INNER JOIN einzelergebnis ON zwischenergebnis.ergebnis = einzelergebnis.id)"
                 "  INNER JOIN sportler ON einzelergebnis.sportler = sportler.id)"
                 "  INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id"
                 " WHERE wettkampf.veranstaltung = " +
                 meet + "  AND einzelergebnis.zeittyp = -2 AND " + openRight(o.iVerein) +
                 " ORDER BY einzelergebnis.id, zwischenergebnis.distanz"))
    return 0;
  {
    // A lap is the difference between two consecutive cumulative times: splits of 3000 and 6200
    // give laps of 3000 and 3200. The previous time goes back to 0 at each new result, otherwise
    // its first lap would be measured from the last split of another swim.
    std::int64_t previousResult = -1, previousTime = 0;
    VEERGEXP_VSTAT_START* target = nullptr;
    while (dbNextRow()) {
      const std::int64_t result = dbGetLong(0);
      if (result != previousResult) {
        previousTime = 0;
        previousResult = result;
        target = nullptr;
        for (VEERGEXP_VSTAT_START& s : starts)
          if (s.iErgebnis == result) {
            target = &s;
            break;
          }
      }
      const std::int64_t time = dbGetLong(2);
      // target stays null for a result that was filtered out of the list, and its splits are
      // dropped.
      if (target) target->Zwischenzeiten.push_back({dbGetLong(1), time, time - previousTime});
      previousTime = time;
    }
    dbFinishQuery();
  }

  // iVergleichszeit has two possible sources: the entry time of this meet, or the athlete's
  // fastest result from earlier meets. The personal-best marker and line are later judged against
  // whichever was chosen here.
  if (o.bMeldezeit) {
    sysStatusProgress("Meldezeiten werden ermittelt...", -1);
    if (!dbExecute("SELECT meldung.zeit, meldung.zeittyp, meldung.wettkampf, sportler.id FROM (meldung"
                   "  INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id)"
                   "  INNER JOIN sportler ON meldung.sportler = sportler.id"
                   " WHERE wettkampf.veranstaltung = " +
                   meet + " AND " + openRight(o.iVerein)))
      return 0;
    while (dbNextRow()) {
      // Entries whose time type is not -1 are passed over, and the start then keeps a comparison
      // time of 0.
      if (dbGetLong(1) != -1) continue;
      const std::int64_t event = dbGetLong(2), athlete = dbGetLong(3);
      for (VEERGEXP_VSTAT_START& s : starts)
        if (s.iSportler == athlete && s.iWettkampf == event) {
          s.iVergleichszeit = dbGetLong(0);
          break;
        }
    }
    dbFinishQuery();
    sysStatusProgress(" ", -2);
  } else if (!earlierBests(starts, meetStart, 0, longCourse, &VEERGEXP_VSTAT_START::iVergleichszeit,
                           "Vorherige Bestzeit für ")) {
    return 0;
  }

  // The season begins on 1 August, which belongs to it.
  if ((o.bAnzSB || o.bDiffSB) &&
      !earlierBests(starts, meetStart, veergexpSeasonStart(meetStart), longCourse,
                    &VEERGEXP_VSTAT_START::iSaisonbestzeit, "Saisonbestzeit für "))
    return 0;

  if ((o.bAnzVB || o.bDiffVB) && o.iVerein >= 0) {
    // The club best depends on distance, stroke and gender alone, so one query serves all starts
    // that share them. A start already filled by an earlier round is skipped.
    for (VEERGEXP_VSTAT_START& s : starts) {
      if (s.iVereinsbestzeit != 0) continue;
      sysStatusProgress("Vereinsbestzeit über " + s.zStrecke + " wird ermittelt...", -1);
      // Unlike the selection of starts, this does not ask for an open right: the right must have
      // covered the whole of the meet where the time was swum, with 0 meaning unlimited at either
      // end. Times of athletes who have since left therefore still count. Several matching rights
      // may repeat a row, which TOP 1 makes harmless.
      std::string q =
          "SELECT TOP 1 einzelergebnis.zeit FROM ((((adresse"
          "  INNER JOIN sportler ON sportler.adresse = adresse.id)"
          "  INNER JOIN einzelergebnis ON einzelergebnis.sportler = sportler.id)"
          "  INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id)"
          "  INNER JOIN veranstaltung ON wettkampf.veranstaltung = veranstaltung.id)"
          "  INNER JOIN startrecht ON (startrecht.sportler = sportler.id)"
          " WHERE einzelergebnis.zeittyp = -2  AND einzelergebnis.zeit > 0  AND wettkampf.laenge = " +
          num(s.iDistanz) + "  AND wettkampf.schwimmart = " + num(s.iSchwimmart) +
          "  AND adresse.geschlecht = " + num(s.iGeschlecht) +
          "  AND (startrecht.datumbis = 0 OR startrecht.datumbis >= veranstaltung.datumbis)"
          " AND (startrecht.datumvon = 0 OR startrecht.datumvon <= veranstaltung.datumvon)"
          "  AND veranstaltung.datumvon < " +
          num(meetStart) + "  AND startrecht.verein = " + num(o.iVerein);
      if (longCourse) q += " AND veranstaltung.bahnlaenge = 50";
      q += " ORDER BY einzelergebnis.zeit ASC";
      if (!dbExecute(q)) return 0;
      std::int64_t best = 0;
      if (dbNextRow()) best = dbGetLong(0);
      dbFinishQuery();
      // Without a club time the field stays 0, and compareWith treats the swim as a new club best.
      if (best == 0) continue;
      for (VEERGEXP_VSTAT_START& t : starts)
        if (t.iDistanz == s.iDistanz && t.iSchwimmart == s.iSchwimmart && t.iGeschlecht == s.iGeschlecht)
          t.iVereinsbestzeit = best;
    }
    sysStatusProgress(" ", -2);
  }

  // A negative iZpunkte means no points are wanted. Starts without a time are left out, and the
  // calculation is dated by the last day of the meet.
  if (o.iZpunkte >= 0) {
    const std::int64_t end = miscTextToInt(v.at("wBisDb"));
    const std::int64_t course = miscTextToInt(v.at("wBL"));
    for (VEERGEXP_VSTAT_START& s : starts)
      if (s.iZeit > 0)
        s.iPunkte =
            zpunkteCalcPoints(o.iZpunkte, end, 0, s.iGeschlecht, course, s.iDistanz, s.iSchwimmart, s.iZeit);
  }

  // A later race of the same swim in this meet compares with the fastest time before it: its own
  // comparison, the earlier races' times and their comparisons; 0 never counts as a time.
  sysStatusProgress("Zeiten werden abgeglichen...", -1);
  // The new comparison times are collected apart and copied back after the loop, so each start is
  // judged by the values as gathered, whatever the order of the list.
  std::vector<std::int64_t> compared(starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const VEERGEXP_VSTAT_START& r = starts[i];
    // Suppose a heat in event 5 took 6500 against a comparison time of 6600, and the final is
    // event 105. The heat keeps 6600, while the final is compared with 6500, so a final in 6550 is
    // no new best. Two races with the same event number do not affect each other.
    std::int64_t best = r.iVergleichszeit;
    auto take = [&best](std::int64_t t) {
      if (t > 0 && (best <= 0 || t < best)) best = t;
    };
    for (const VEERGEXP_VSTAT_START& e : starts)
      if (&e != &r && e.iSportler == r.iSportler && e.iDistanz == r.iDistanz && e.iGeschlecht == r.iGeschlecht &&
          e.zSchwimmart == r.zSchwimmart && e.iWkNr < r.iWkNr) {
        take(e.iZeit);
        take(e.iVergleichszeit);
      }
    compared[i] = best;
  }
  for (std::size_t i = 0; i < starts.size(); ++i) starts[i].iVergleichszeit = compared[i];
  sysStatusProgress(" ", 0);
  return 1;
}

// Derives marker, comparison text and the two counting flags from the gathered times. All four are
// reset first, so it can be called again on the same start with other options. The marker has the
// form "2. Platz| PB SB": the bar separates the place from the slots, and the outputs split or
// strip the text there.
void veergexpCompareStart(VEERGEXP_VSTAT_START& s, const VEERGEXP_VSTAT_OPTIONS& o) {
  s.zMarkierung.clear();
  s.zVergleich.clear();
  s.iBestleistung = 0;
  s.iNichtGewertet = 0;
  static const char* kStatus[] = {"ds.", "na.", "ab.", "au.", "zu."};
  // Places -1 to -5 are status codes, mapped to index 0 to 4, so -3 gives "ab.". Such a start gets
  // no bar in its marker, no comparison and no best, whatever its time.
  if (s.iPlatz <= -1 && s.iPlatz >= -5) {
    s.zMarkierung = kStatus[-s.iPlatz - 1];
    s.iNichtGewertet = 1;
    return;
  }
  // The calls below append to both strings, so their order fixes the order of the slots and lines.
  // The return value of the first call alone is kept, so season and club bests never enter the
  // count of personal bests.
  std::string marks, lines;
  s.iBestleistung = compareWith(s.iZeit, s.iVergleichszeit, " PB", "Pers. Bestleistung", o.bAnzBZ, o.bDiffBZ,
                                marks, lines)
                        ? 1
                        : 0;
  compareWith(s.iZeit, s.iSaisonbestzeit, " SB", "Saisonbestleistung", o.bAnzSB, o.bDiffSB, marks, lines);
  compareWith(s.iZeit, s.iVereinsbestzeit, " VB", "Vereinsbestleistung", o.bAnzVB, o.bDiffVB, marks, lines);
  const std::vector<PG_NORMTAB_TAB>& tables = normtabList();
  // An index outside the list, including a negative one, means no standards table is used.
  if (o.iNormtab >= 0 && o.iNormtab < static_cast<std::int64_t>(tables.size())) {
    const PG_NORMTAB_TAB& t = tables[static_cast<std::size_t>(o.iNormtab)];
    // The short name is cut to three characters or padded on the left, so that it fills one slot
    // like the others: "AB" becomes " AB".
    std::string kurz = t.zKurz.substr(0, 3);
    kurz = std::string(3 - kurz.size(), ' ') + kurz;
    for (const PG_NORMTAB_WERT& w : t.Werte) {
      // Both ends of the birth range are inclusive. The loop does not stop at the first hit, so
      // several matching rows add a slot and a line each, while a table without a matching row
      // adds nothing.
      if (w.iGens != s.iGeschlecht || w.iDistanz != s.iDistanz || w.iSchwimmart != s.iSchwimmart ||
          w.iJGvon > s.iGeburtstag || s.iGeburtstag > w.iJGbis)
        continue;
      const std::int64_t T = s.iZeit, W = w.iWert;
      const bool met = w.iWahr == 0 ? T < W : T >= W;
      // The percentage rises as the time falls: against a standard of 6000, a time of 5700 gives
      // 200 - 95 = 105 and 6300 gives 95. A standard of 0 is caught to avoid a division by zero.
      const std::string pct = veergexpPercent(
          W == 0 ? 0.0 : 200.0 - static_cast<double>(T) / static_cast<double>(W) * 100.0, 1, ',');
      if (o.bAnzLT) marks += met ? kurz : "   ";
      const std::int64_t diff = std::llabs(W - T);
      if (o.bDiffLT) lines += t.zName + (met ? ": - " : ": + ") + timeText(diff) + " (" + pct + " %)\n";
    }
  }
  s.zMarkierung = num(s.iPlatz) + ". Platz|" + marks;
  // Each comparison line ends in a line break, and the last one is removed here. With no lines the
  // text is empty, and the print leaves out the paragraph.
  const std::size_t a = lines.find_first_not_of('\n');
  s.zVergleich = a == std::string::npos ? "" : lines.substr(a, lines.find_last_not_of('\n') - a + 1);
}

// A disqualified start usually has no time but a negative place, and therefore stays listed.
// Entries with neither time nor place are dropped from print and HTML.
bool veergexpVstatListed(const VEERGEXP_VSTAT_START& s) {
  return s.iZeit != 0 || s.iPlatz != 0;
}

// Builds the printed form and returns the new document to the caller. The starts are changed on
// the way, since their comparison is worked out here just before each one is printed.
VECVI_DOCUMENT* veergexpVstatDocument(const VEERGEXP_VSTAT_OPTIONS& o, const VEERGEXP_VALUES& v,
                                      std::vector<VEERGEXP_VSTAT_START>& starts) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = "Veranstaltungsstatistik";
  std::string meet = v.at("wName");
  if (!v.at("wOrt").empty()) meet += " in " + v.at("wOrt");
  meet += " " + expDateRange(v.at("wVon"), v.at("wBis"));
  expHeaderAddLine(header, kExpLineLabel, "Veranstaltung", meet);
  if (o.iVerein >= 0) expHeaderAddLine(header, kExpLineLabel, "Verein", v.at("vName"));
  if (o.iGruppe >= 0) expHeaderAddLine(header, kExpLineLabel, "Gruppe", o.zGruppe);
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);

  auto cell = [doc](double w, double h, const std::string& text, std::int64_t ln, std::int64_t align) {
    vecviTextCell(doc, w, h, text, ln, VECVI_BORDER_NONE, align, VECVI_VALIGN_CENTER, 0);
  };
  // The athlete counters restart with each name, while the all- counters and notCounted run
  // through the whole document to the totals.
  std::int64_t number = 1, athleteBests = 0, athleteStarts = 0, allStarts = 0, allBests = 0, notCounted = 0;
  bool open = false;
  std::string lastName;
  auto summary = [&]() {
    vecviLn(doc, 2);
    vecviSetFont(doc, "Arial", VECVI_FONT_ITALIC, 2.5);
    vecviSp(doc, 10);
    cell(0, 4,
         "insgesamt " + num(athleteBests) + " persönliche Bestleistung(en) bei " + num(athleteStarts) + " Start(s)",
         VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    vecviLn(doc, 1);
  };
  for (VEERGEXP_VSTAT_START& s : starts) {
    if (!veergexpVstatListed(s)) continue;
    veergexpCompareStart(s, o);
    const std::string name = s.zName + s.zVorname;
    if (!open || name != lastName) {
      // The summary belongs to the athlete just finished, so it has to be printed before the
      // counters are cleared. The first athlete has none before it, which `open` tells apart; the
      // last one gets its summary after the loop.
      if (open) summary();
      open = true;
      lastName = name;
      athleteBests = athleteStarts = 0;
      vecviBeginBlock(doc, 0);
      vecviLn(doc, 3);
      vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
      cell(10, 5, num(number), VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
      cell(0, 5,
           miscFormatName(s.zName, s.zVorname) + " (" + convGender(num(s.iGeschlecht), CONV_DB, CONV_DSV) + ", " +
               num(s.iGeburtstag / 10000) + ")",
           VECVI_LN_BELOW, VECVI_ALIGN_LEFT);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
      ++number;
    } else {
      vecviSp(doc, 10);
    }
    std::string event = s.zStrecke + " " + convGender(num(s.iGeschlecht), CONV_DB, CONV_GERMAN);
    if (s.iWkArt != 0) event += " (" + convRound(num(s.iWkArt), CONV_DB, CONV_GERMAN) + ")";
    // A status marker such as "ds." has no bar. find then returns npos, substr takes the whole
    // text as the place, and the slots stay empty.
    const std::size_t bar = s.zMarkierung.find('|');
    const std::string place = s.zMarkierung.substr(0, bar);
    const std::string slots = bar == std::string::npos ? "" : s.zMarkierung.substr(bar + 1);
    cell(18, 4, "WK " + num(s.iWkNr), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    cell(67, 4, event, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    vecviSetFont(doc, "Arial", VECVI_FONT_ITALIC, 3);
    cell(20, 4, timeText(s.iVergleichszeit), VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
    cell(17, 4, timeText(s.iZeit), VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    vecviSp(doc, 5);
    cell(18, 4, place, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    if (s.iPunkte >= 1)
      cell(8, 4, num(s.iPunkte), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    else
      vecviSp(doc, 8);
    // A fixed-width font makes the three-character slots stand below each other from row to row.
    vecviSetFont(doc, "Courier New", VECVI_FONT_REGULAR, 3);
    cell(0, 4, slots, VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);

    if (!s.Zwischenzeiten.empty() && o.bZwischen) {
      vecviSp(doc, 28);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
      int column = 0;
      for (const VEERGEXP_VSTAT_SPLIT& z : s.Zwischenzeiten) {
        // One split is a small column of three stacked cells: distance, cumulative time and lap.
        // The first two move down by 3.5 each, so the step of -7 afterwards returns to the top for
        // the next column.
        cell(10.3, 3.5, num(z.iDistanz) + "m", VECVI_LN_BELOW, VECVI_ALIGN_LEFT);
        cell(10.3, 3.5, timeText(z.iZeit), VECVI_LN_BELOW, VECVI_ALIGN_LEFT);
        cell(10.3, 3.5, timeText(z.iRunde), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
        vecviSetYPos(doc, -7, 1);
        // After eight columns the grid moves down by the full height of three cells, 10.5, and is
        // indented again.
        if (++column == 8) {
          vecviLn(doc, 10.5);
          vecviSp(doc, 28);
          column = 0;
        }
      }
      if (s.iZeit > 0) {
        cell(10.3, 3.5, num(s.iDistanz) + "m", VECVI_LN_BELOW, VECVI_ALIGN_LEFT);
        cell(10.3, 3.5, timeText(s.iZeit), VECVI_LN_BELOW, VECVI_ALIGN_LEFT);
        // The last lap is not stored as a split. It is the final time less the last split: 12500
        // after a split of 9300 gives 3200.
        cell(10.3, 3.5, timeText(s.iZeit - s.Zwischenzeiten.back().iZeit), VECVI_LN_NEXTLINE,
             VECVI_ALIGN_LEFT);
      } else {
        // A start without a time (disqualified after a split) has no final and no last lap; the
        // grid ends below its last row of splits.
        vecviLn(doc, column == 0 ? 0 : 10.5);
      }
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    }
    if (!s.zVergleich.empty()) {
      vecviSp(doc, 28);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
      vecviParagraphCell(doc, 114, 0, s.zVergleich, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
    }
    // Disqualified starts count as starts too, both for the athlete and in the total. They add 0
    // to the bests and 1 to the starts not counted.
    athleteBests += s.iBestleistung;
    allBests += s.iBestleistung;
    notCounted += s.iNichtGewertet;
    ++athleteStarts;
    ++allStarts;
  }
  if (open) summary();
  vecviLn(doc, 5);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 2);
  auto total = [&](const std::string& label, const std::string& value) {
    cell(70, 4, label, VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
    cell(40, 4, value, VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  };
  // The three totals cover listed starts alone, and both shares are taken from the same number of
  // starts.
  total("Anzahl gemeldeter Einzelstarts: ", num(allStarts));
  total("Anzahl persönlicher Bestleistungen: ", veergexpShare(allBests, allStarts, 2));
  total("Anzahl nicht gewerteter Starts: ", veergexpShare(notCounted, allStarts, 2));
  return doc;
}

// Replaces the whole definition, so nothing from an earlier export remains. Values are assigned by
// column name, which means the names in the table and in the calls below must match exactly.
void veergexpVstatCsv(const VEERGEXP_VSTAT_OPTIONS& o, std::vector<VEERGEXP_VSTAT_START>& starts,
                      const std::string& file, CSVEXP_DEFINITION& d) {
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Veranstaltungsstatistik";
  d.zFile = file;
  // Hours and their colon are optional, but at least one digit of minutes is required: "1:05,32"
  // and "00:01:05,32" match, "05,32" does not.
  const char* time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";
  const struct {
    const char* name;
    const char* desc;
    const char* pattern;
  } columns[] = {
      {"Name", "Name des gestarteten Sportlers", ".*"},
      {"Vorname", "Vorname des gestarteten Sportlers", ".*"},
      {"Jahrgang", "Jahrgang des Sportlers", "\\d+"},
      {"DSV-ID", "DSV-ID des Sportlers", "\\d+"},
      {"Wettkampfnummer", "Wettkampfnummer des aktuellen Starts", "\\d+"},
      {"Distanz", "Distanz, die absolviert wurde", "\\d+"},
      {"Schwimmart", "Schwimmart, in der der Wettkampf bestritten wurde", ".*"},
      {"Wettkampfgeschlecht", "Geschlechtseinschränkung des Wettkampfes", ".*"},
      {"Wettkampfart", "Art des Wettkampfes", ".*"},
      {"Vergleichszeit", "ausgewählte Vergleichszeit", time},
      {"Endzeit", "im Wettkampf erzielte Zeit", time},
      {"Punkte", "erreichte Zeitpunkte", "\\d+"},
      {"Platzierung", "Platzierung in der Wertung", ".*"},
      {"Bemerkungen", "weitere Bemerkungen", ".*"},
  };
  std::int64_t position = 1;
  for (const auto& c : columns) csvexpAddColumn(&d, c.name, c.desc, c.pattern, position++, 1);
  for (VEERGEXP_VSTAT_START& s : starts) {
    veergexpCompareStart(s, o);
    const std::size_t bar = s.zMarkierung.find('|');
    csvexpAddValue(&d, "Name", s.zName);
    csvexpAddValue(&d, "Vorname", s.zVorname);
    csvexpAddValue(&d, "Jahrgang", num(s.iGeburtstag / 10000));
    csvexpAddValue(&d, "DSV-ID", num(s.iDsvId));
    csvexpAddValue(&d, "Wettkampfnummer", num(s.iWkNr));
    csvexpAddValue(&d, "Distanz", num(s.iDistanz));
    csvexpAddValue(&d, "Schwimmart", s.zSchwimmart);
    csvexpAddValue(&d, "Wettkampfgeschlecht", convGender(num(s.iGeschlecht), CONV_DB, CONV_DSV));
    csvexpAddValue(&d, "Wettkampfart", convRound(num(s.iWkArt), CONV_DB, CONV_GERMAN));
    csvexpAddValue(&d, "Vergleichszeit", timeText(s.iVergleichszeit));
    csvexpAddValue(&d, "Endzeit", timeText(s.iZeit));
    csvexpAddValue(&d, "Punkte", num(s.iPunkte));
    csvexpAddValue(&d, "Platzierung", trim(s.zMarkierung.substr(0, bar)));
    // Trimming removes the blank in front of the first slot but keeps the gaps between slots: "
    // PB" followed by an empty slot and " VB" becomes "PB    VB". A status marker goes into the
    // Platzierung column and leaves this one empty.
    csvexpAddValue(&d, "Bemerkungen", bar == std::string::npos ? "" : trim(s.zMarkierung.substr(bar + 1)));
  }
}

// Returns 1 when the page is written, 0 when the output file cannot be created, written or closed,
// and -1 when the template cannot be opened. The output is created first, so it already exists in
// the -1 case.
int veergexpVstatHtml(const VEERGEXP_VSTAT_OPTIONS& o, const VEERGEXP_VALUES& v,
                      std::vector<VEERGEXP_VSTAT_START>& starts, const std::string& templatePath,
                      const std::string& path) {
  HtmlOutput out;
  if (!out.create(path)) return 0;
  HtmlTemplate tpl;
  if (!tpl.open(templatePath)) {
    out.close();
    return -1;
  }
  // Athletes are grouped over the listed starts only.
  std::vector<VEERGEXP_VSTAT_START*> listed;
  // Pointers into `starts` are stored, so the vector must not change before htmlWriteAthletes has
  // finished. The comparison has to be done here because the entry callback merely reads the
  // marker.
  for (VEERGEXP_VSTAT_START& s : starts)
    if (veergexpVstatListed(s)) {
      veergexpCompareStart(s, o);
      listed.push_back(&s);
    }
  const HtmlValues head = {{"WETTKAMPF", v.at("wName")},
                           {"DATUM-BEGINN", v.at("wVon")},
                           {"DATUM-ENDE", v.at("wBis")},
                           {"ORT", v.at("wOrt")}};
  HtmlAthleteItems items;
  items.count = listed.size();
  // The line break between the names keeps different splits of the same letters apart, such as
  // "Ann" with "aBo" and "Anna" with "Bo".
  items.key = [&listed](std::size_t i) { return listed[i]->zName + "\n" + listed[i]->zVorname; };
  items.athlete = [&listed](std::size_t i, int number) {
    const VEERGEXP_VSTAT_START& s = *listed[i];
    return HtmlValues{{"LFDNR", num(number)},
                      {"VORNAME", s.zVorname},
                      {"NACHNAME", s.zName},
                      {"JAHRGANG", num(s.iGeburtstag / 10000)}};
  };
  items.entry = [&listed](std::size_t i) {
    const VEERGEXP_VSTAT_START& s = *listed[i];
    std::string event = s.zStrecke + " " + convGender(num(s.iGeschlecht), CONV_DB, CONV_GERMAN);
    if (s.iWkArt != 0) event += " (" + convRound(num(s.iWkArt), CONV_DB, CONV_DSV) + ")";
    std::string remark = s.zMarkierung;
    // Without the bar the marker reads as one remark: "2. Platz| PB" becomes "2. Platz PB".
    remark.erase(std::remove(remark.begin(), remark.end(), '|'), remark.end());
    return HtmlValues{{"WKNR", num(s.iWkNr)},          {"STRECKE", event},
                      {"MELDEZEIT", timeText(s.iVergleichszeit)}, {"ENDZEIT", timeText(s.iZeit)},
                      {"PUNKTE", num(s.iPunkte)},      {"BEMERKUNG", remark}};
  };
  const bool written = htmlWriteAthletes(tpl, out, head, items, {{"PROGRAMMHINWEISE", htmlProgramNote()}});
  // close() stands first so that the file is closed even after a failed write. A failure in either
  // gives 0.
  return out.close() && written ? 1 : 0;
}
