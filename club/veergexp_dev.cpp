// Performance development, distance statistics, load-zone table and overall statistics of one
// athlete or of every athlete of a training group.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/misc.h"
#include "app/sys.h"
#include "club/veergexp.h"
#include "db/db.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "rt/date.h"
#include "swim/conv.h"
#include "swim/normtab.h"
#include "swim/zpunkte.h"

namespace {

// Colour constants are packed as alpha, blue, green, red from the top byte down, so the red part
// sits in the lowest byte. 0xFF31CD99 therefore gives red 0x99 = 153, green 0xCD = 205 and blue
// 0x31 = 49. A value pasted in the usual RRGGBB order would swap red and blue.
constexpr std::int64_t kGrey = 0xFFDCDCDC;
constexpr std::int64_t kGreen = 0xFF31CD99;      // 153, 205, 49
constexpr std::int64_t kWhite = 0xFFFFFFFF;
constexpr std::int64_t kBlack = 0xFF000000;
constexpr std::int64_t kTextGreen = 0xFF429055;  // 85, 144, 66
constexpr std::int64_t kTextRed = 0xFF2424C9;    // 201, 36, 36

using misc::num;
std::string timeText(std::int64_t t) {
  return convTime(t, "", CONV_DB, CONV_GERMAN);
}
std::string dateText(std::int64_t d) {
  return convDate(num(d), CONV_DB, CONV_GERMAN);
}
// Joins stroke and distance into the key shared by the time maps of the performance development
// and the load-zone table, for example "0-100". The gather functions write with it and the
// document functions look up with it, so a change of format has to happen here and nowhere else.
std::string key(std::int64_t stroke, std::int64_t distance) {
  return num(stroke) + "-" + num(distance);
}
// Looks up without inserting and turns a missing key into 0. Callers rely on this: stored best
// times are above zero, so 0 stands for "no time", and for counters it is simply the right count.
std::int64_t at(const VEERGEXP_TIMES& m, const std::string& k) {
  auto it = m.find(k);
  return it == m.end() ? 0 : it->second;
}
// A bound of 0 means the period is open on that side. With only a start the text is "ab ... "
// including the trailing blank, with only an end "bis ...", and with neither it stays empty.
std::string periodText(std::int64_t from, std::int64_t to) {
  std::string out;
  if (from) out = "ab " + dateText(from) + " ";
  if (to) out += "bis " + dateText(to);
  return out;
}
// Formats a plain number as well as a percentage: callers append the unit themselves, " %" for
// shares and " m/s" for speeds.
std::string fixed(double v, int decimals) {
  return veergexpPercent(v, decimals);
}

// Common form of the table cells in these documents. The fill flag merely switches filling on; the
// colour is whatever vecviSetFillColor set last, which is why code that changes the colour for one
// cell has to put the old one back.
void cell(VECVI_DOCUMENT* doc, double w, double h, const std::string& text, std::int64_t ln, std::int64_t border,
          std::int64_t align, bool fill) {
  vecviTextCell(doc, w, h, text, ln, border, align, VECVI_VALIGN_CENTER, fill ? 1 : 0);
}

// A time cell: the time right-aligned, "--" centred without one.
void timeCell(VECVI_DOCUMENT* doc, double w, std::int64_t t) {
  // The test is for 1 or more, so the 0 that at() returns for a missing key ends up as "--".
  if (t >= 1)
    cell(doc, w, 5, timeText(t), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, false);
  else
    cell(doc, w, 5, "--", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, false);
}

// One chosen distance: the text as picked, used for captions and CSV titles, next to the numbers
// parsed from it, used for map keys and queries.
struct Distance {
  std::string text;
  std::int64_t distance = 0, stroke = 0;
};
// Keeps one entry per chosen text, in the same order, even if the text cannot be parsed. Such an
// entry gets -1 for both numbers, so its column is still printed and the column count still fits
// the width calculation, but its key "-1--1" finds no ordinary result.
std::vector<Distance> distancesOf(const std::vector<std::string>& items) {
  std::vector<Distance> out;
  for (const std::string& t : items) {
    Distance d{t};
    if (!veergexpParseDistance(t, d.distance, d.stroke)) d.distance = d.stroke = -1;
    out.push_back(d);
  }
  return out;
}

// Ids of the chosen athletes: the group's by name (active or not), or the one athlete.
bool personIds(const VEERGEXP_PERSON_CHOICE& c, std::vector<std::int64_t>& ids) {
  // The caller must have selected the club database beforehand. A single id is passed on without
  // checking that the athlete exists; the gather functions deal with that themselves.
  ids.clear();
  if (!c.bGruppe) {
    ids.push_back(c.iAuswahl);
    return true;
  }
  // The order by name set here carries through to the output, because the performance development
  // and the load-zone table do not sort their athletes again.
  if (!dbExecute("SELECT sportler.id FROM sportler INNER JOIN adresse ON sportler.adresse = adresse.id"
                 " WHERE sportler.gruppe = " +
                 num(c.iAuswahl) + " ORDER BY adresse.name, adresse.vorname"))
    return false;
  while (dbNextRow()) ids.push_back(dbGetLong(0));
  // The ids are collected completely and the query is closed before returning, so the callers can
  // run further queries for the individual athletes.
  dbFinishQuery();
  return true;
}

// Heading row of distance columns: "100 F", "50 SB".
void captionRow(VECVI_DOCUMENT* doc, double labelWidth, const std::string& label, const std::vector<Distance>& ds,
                double w, std::int64_t align) {
  // Draws with the current fill colour, which the documents set to grey beforehand. The cursor
  // stays at the right end of the row, so the caller has to add the line feed.
  cell(doc, labelWidth, 5, label, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, true);
  for (const Distance& d : ds) cell(doc, w, 5, veergexpCaption(d.text), VECVI_LN_RIGHT, VECVI_BORDER_ALL, align, true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Performance development

std::string veergexpIncreaseText(std::int64_t before, std::int64_t after) {
  // A faster time gives a negative figure: from 6000 to 5700 it is 100 * (1 - 6000 / 5700) = -5.3.
  // A missing earlier time passed as 0 gives exactly 100. The later time must not be 0, since it
  // is the divisor.
  const float x = static_cast<float>(100.0 * (1.0 - static_cast<double>(before) / static_cast<double>(after)));
  return fixed(x, 1) + " %";
}

std::int64_t veergexpTargetTime(std::int64_t best, std::int64_t percent) {
  return static_cast<std::int64_t>(std::floor((1.0 - static_cast<double>(percent) / 100.0) * static_cast<double>(best) + 0.5));
}

// Collects for one athlete after the other the personal data, the best times before the period,
// the meets within it with their results, and the matching norm times. Returns 1 on success and 0
// as soon as a query fails; the list then still holds the athletes finished up to that point, so
// it should not be used as a complete result.
int veergexpLentwGather(const VEERGEXP_LENTW_OPTIONS& o, std::vector<VEERGEXP_LENTW_SPORTLER>& athletes) {
  athletes.clear();
  dbSelect(DB_CLUB);
  std::vector<std::int64_t> ids;
  if (!personIds(o, ids)) return 0;
  const std::vector<PG_NORMTAB_TAB>& tables = normtabList();
  // A norm table counts only if the index lies within the list and its iBezug is 0; otherwise the
  // pointer is null and mNorm stays empty. veergexpLentwDocument repeats the same test, so both
  // must be changed together or the norm rows and their values no longer agree.
  const PG_NORMTAB_TAB* table = o.iNormtab >= 0 && o.iNormtab < static_cast<std::int64_t>(tables.size()) &&
                                        tables[static_cast<std::size_t>(o.iNormtab)].iBezug == 0
                                    ? &tables[static_cast<std::size_t>(o.iNormtab)]
                                    : nullptr;
  // This condition and the one for the course go into both result queries below. Best times before
  // the period and results within it are thus drawn from the same kind of events and can be
  // compared.
  const std::string simple = o.bEinfach ? "" : " AND wettkampf.bestenliste <> 5";
  // A course of 0 means no restriction on the pool length; best times from different pools then
  // compete under the same key.
  const std::string course = o.iBahn ? " AND veranstaltung.bahnlaenge = " + num(o.iBahn) : "";
  for (std::int64_t id : ids) {
    VEERGEXP_LENTW_SPORTLER a;
    a.iId = id;
    // If no row is found the athlete is still kept, with the name fields unfilled.
    // veergexpBlztabGather behaves differently and skips such an id.
    if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht FROM adresse"
                   " INNER JOIN sportler ON sportler.adresse = adresse.id WHERE sportler.id = " +
                   num(id)))
      return 0;
    if (dbNextRow()) {
      a.zName = dbGetString(0);
      a.zVorname = dbGetString(1);
      a.iGeburtstag = dbGetLong(2);
      a.iGeschlecht = dbGetLong(3);
    }
    dbFinishQuery();
    sysStatusProgress("Daten für Sportler " + miscFormatName(a.zName, a.zVorname) + " werden bezogen...", -1);
    // Without a start date there is no time "before", so mBestVorher stays empty and the increase
    // row later shows 100 % for distances swum in the period.
    if (o.iVon) {
      // MIN with GROUP BY yields one row per stroke and distance, so the loop can assign without
      // comparing. The test datumvon < iVon is the exact complement of datumvon >= iVon in the
      // query for the period, so no meet is counted on both sides.
      if (!dbExecute("SELECT wettkampf.schwimmart, wettkampf.laenge, MIN(einzelergebnis.zeit)"
                     " FROM (einzelergebnis INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id)"
                     " INNER JOIN veranstaltung ON wettkampf.veranstaltung = veranstaltung.id"
                     " WHERE einzelergebnis.sportler = " +
                     num(id) + " AND einzelergebnis.zeit > 0 AND einzelergebnis.zeittyp = -2 AND wettkampf.anz = 1" +
                     simple + " AND veranstaltung.datumvon < " + num(o.iVon) + course +
                     " GROUP BY wettkampf.schwimmart, wettkampf.laenge"))
        return 0;
      while (dbNextRow()) a.mBestVorher[key(dbGetLong(0), dbGetLong(1))] = dbGetLong(2);
      dbFinishQuery();
    }
    // The best times after the period start as a copy of those before it and are then lowered
    // result by result. The copy has to come after the query above and before the loop below.
    // mBestZeitraum, in contrast, starts empty and sees nothing but results of the period.
    a.mBestNachher = a.mBestVorher;
    // Individual events only, as for the best times before: a relay time is never a best time.
    std::string sql =
        "SELECT veranstaltung.bahnlaenge, veranstaltung.ortname, veranstaltung.datumvon, wettkampf.schwimmart,"
        " wettkampf.laenge, einzelergebnis.zeit, veranstaltung.id"
        " FROM (veranstaltung INNER JOIN wettkampf ON wettkampf.veranstaltung = veranstaltung.id)"
        " INNER JOIN einzelergebnis ON einzelergebnis.wettkampf = wettkampf.id"
        " WHERE einzelergebnis.sportler = " +
        num(id) + " AND einzelergebnis.zeittyp = -2 AND einzelergebnis.zeit > 0 AND wettkampf.anz = 1" + simple;
    if (o.iVon) sql += " AND veranstaltung.datumvon >= " + num(o.iVon);
    // The end is checked against the last day of the meet. A meet that begins within the period
    // but finishes after it is therefore left out.
    if (o.iBis) sql += " AND veranstaltung.datumbis <= " + num(o.iBis);
    // Sorting by meet id puts the results of one meet next to each other, which the grouping in
    // the loop depends on. The order by date is established afterwards.
    sql += course + " ORDER BY veranstaltung.id ASC";
    if (!dbExecute(sql)) return 0;
    // A new meet entry starts when the id differs from that of the previous row. The separate flag
    // for the first row makes sure an entry exists before back() is used, whatever value the first
    // id has.
    std::int64_t lastMeet = -1;
    bool first = true;
    while (dbNextRow()) {
      const std::int64_t meet = dbGetLong(6);
      if (first || meet != lastMeet) {
        // The entry takes meet id, start date, pool length and place from columns 6, 2, 0 and 1;
        // the result list starts empty and is filled by the rows that follow.
        a.mVeranstaltungen.push_back({meet, dbGetLong(2), dbGetLong(0), dbGetString(1), {}});
        lastMeet = meet;
        first = false;
      }
      const VEERGEXP_LENTW_ERGEBNIS r{dbGetLong(3), dbGetLong(4), dbGetLong(5)};
      a.mVeranstaltungen.back().mErgebnisse.push_back(r);
      const std::string k = key(r.iSchwimmart, r.iDistanz);
      // Both maps are lowered by the same rule, with 0 meaning no time yet. With 6200 from before
      // the period and results of 6300 and 6250 in it, mBestNachher stays at 6200 while
      // mBestZeitraum goes to 6300 and then 6250.
      for (VEERGEXP_TIMES* m : {&a.mBestNachher, &a.mBestZeitraum}) {
        const std::int64_t old = at(*m, k);
        if (old == 0 || old > r.iZeit) (*m)[k] = r.iZeit;
      }
    }
    dbFinishQuery();
    // Both bounds are inclusive and the gender must match. If several entries fit the same stroke
    // and distance, the last one in the table wins, since the assignment overwrites.
    if (table)
      for (const PG_NORMTAB_WERT& w : table->Werte)
        if (w.iJGvon <= a.iGeburtstag && a.iGeburtstag <= w.iJGbis && w.iGens == a.iGeschlecht)
          a.mNorm[key(w.iSchwimmart, w.iDistanz)] = w.iWert;
    // Being stable, the sort leaves meets with the same start date in the order of their ids, so
    // the printout does not change between runs.
    std::stable_sort(a.mVeranstaltungen.begin(), a.mVeranstaltungen.end(),
                     [](const VEERGEXP_LENTW_VERANSTALTUNG& x, const VEERGEXP_LENTW_VERANSTALTUNG& y) {
                       return x.iDatum < y.iDatum;
                     });
    athletes.push_back(std::move(a));
  }
  return 1;
}

// Prints the fastest time of one meet for one distance. It turns green if it equals the best time
// after the period. A meet time slower than an older best stays plain even if it was the fastest
// of the period, and equal times at several meets are all marked.
void veergexpLentwBestCell(const std::vector<VEERGEXP_LENTW_ERGEBNIS>& results, const VEERGEXP_TIMES& bestAfter,
                           std::int64_t stroke, std::int64_t distance, double width, VECVI_DOCUMENT* doc) {
  std::int64_t best = 0;
  for (const VEERGEXP_LENTW_ERGEBNIS& r : results)
    if (r.iSchwimmart == stroke && r.iDistanz == distance && (best == 0 || r.iZeit < best)) best = r.iZeit;
  if (best == 0) {
    cell(doc, width, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, false);
    return;
  }
  // Exact comparison works because both sides are whole hundredths taken from the same results. A
  // missing best cannot match by accident: it would be 0, and that case for the meet time has
  // already returned.
  const bool green = best == at(bestAfter, key(stroke, distance));
  if (green) vecviSetFillColor(doc, kGreen);
  cell(doc, width, 5, timeText(best), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, green);
  // Back to grey, because the caption rows of the following athletes fill with the current colour.
  vecviSetFillColor(doc, kGrey);
}

// Uses the same formula as veergexpIncreaseText but first catches a missing later time, which
// would otherwise be the divisor, and prints an empty cell for it.
void veergexpLentwIncreaseCell(const VEERGEXP_LENTW_SPORTLER& a, const std::string& k, double width,
                               VECVI_DOCUMENT* doc) {
  const std::int64_t after = at(a.mBestNachher, k);
  if (after < 1) {
    cell(doc, width, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, false);
    return;
  }
  const float x = static_cast<float>(100.0 * (1.0 - static_cast<double>(at(a.mBestVorher, k)) / static_cast<double>(after)));
  // Below zero means the athlete became faster. Exactly 100 arises when there was no earlier time,
  // as 100 * (1 - 0 / after), and marks a first time over the distance. An unchanged best gives 0
  // and stays without colour.
  const bool green = x < 0 || x == 100.0f;
  if (green) vecviSetFillColor(doc, kGreen);
  cell(doc, width, 5, fixed(x, 1) + " %", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, green);
  vecviSetFillColor(doc, kGrey);
}

// Compares the norm with the best time of the period, not with the overall best, so an older fast
// time does not raise the percentage.
void veergexpLentwPercentCell(const VEERGEXP_LENTW_SPORTLER& a, const std::string& k, double width,
                              VECVI_DOCUMENT* doc) {
  const std::int64_t best = at(a.mBestZeitraum, k);
  if (best < 1) {
    cell(doc, width, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, false);
    return;
  }
  // The expression reduces to 100 * norm / best; fabs removes the minus sign left by subtracting
  // 100. A norm of 6000 and a best of 6250 give |4 - 100| = 96, while a best of 5900 gives 101.7,
  // which is green because the norm has been beaten.
  const float q = static_cast<float>(
      std::fabs(100.0 * (1.0 - static_cast<double>(at(a.mNorm, k)) / static_cast<double>(best)) - 100.0));
  const bool green = q >= 100.0f;
  if (green) vecviSetFillColor(doc, kGreen);
  // A missing norm enters as 0 and makes the percentage 0, which is shown as "--" instead of a
  // misleading "0 %".
  if (q > 0)
    cell(doc, width, 5, fixed(q, 1) + " %", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, green);
  else
    cell(doc, width, 5, "--", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, green);
  vecviSetFillColor(doc, kGrey);
}

// Builds the printout from the data collected by veergexpLentwGather and hands the document to the
// caller. It must get the same options as the gather call, because period, norm table and course
// are read from them again for headings and optional rows.
VECVI_DOCUMENT* veergexpLentwDocument(const VEERGEXP_LENTW_OPTIONS& o,
                                      const std::vector<VEERGEXP_LENTW_SPORTLER>& athletes) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Leistungsentwicklung";
  expHeaderAddLine(header, kExpLineLabel, "Zeitraum", periodText(o.iVon, o.iBis));
  expHeaderAddLine(header, kExpLineLabel, "Bahnlänge", veergexpCourseText(o.iBahn));
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviSetFillColor(doc, kGrey);
  const std::vector<Distance> ds = distancesOf(o.Strecken);
  // 45 is the width of the label column. The meet rows split the same 45 into 15 for the date, 25
  // for the place and 5 for the pool length, so the time columns line up throughout.
  const double w = veergexpColumnWidth(vecviGetPageWidth(doc, 0, 1) - 45, ds.size(), 10.3);
  const std::vector<PG_NORMTAB_TAB>& tables = normtabList();
  const PG_NORMTAB_TAB* table = o.iNormtab >= 0 && o.iNormtab < static_cast<std::int64_t>(tables.size()) &&
                                        tables[static_cast<std::size_t>(o.iNormtab)].iBezug == 0
                                    ? &tables[static_cast<std::size_t>(o.iNormtab)]
                                    : nullptr;
  // Row heading without fill; the cursor stays to its right so that the time cells can follow.
  auto label = [&](const std::string& text) {
    cell(doc, 45, 5, text, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, false);
  };
  // One labelled row with the time of each chosen distance, in the order of the heading. The line
  // feed is left to the caller because the gap below differs from row to row.
  auto timeRow = [&](const std::string& text, const VEERGEXP_TIMES& m) {
    label(text);
    for (const Distance& d : ds) timeCell(doc, w, at(m, key(d.stroke, d.distance)));
  };
  bool firstAthlete = true;
  for (const VEERGEXP_LENTW_SPORTLER& a : athletes) {
    const std::string name = miscFormatName(a.zName, a.zVorname);
    sysStatusProgress("Auswertung für " + name + " wird erstellt...", -1);
    // The first athlete uses the section opened above. Later ones begin a section of their own,
    // or, with bSparen set, follow in the same section after a gap of 7.
    if (!o.bSparen && !firstAthlete)
      vecviBeginSection(doc, "", 0, 0);
    else if (!firstAthlete)
      vecviLn(doc, 7);
    firstAthlete = false;
    vecviBeginBlock(doc, 1);
    vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
    // The birthday is a number of the form YYYYMMDD, so dividing by 10000 leaves the year:
    // 20050317 becomes 2005.
    cell(doc, 0, 5, "Auswertung für " + name + " (" + num(a.iGeburtstag / 10000) + ")", VECVI_LN_NEXTLINE,
         VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, false);
    vecviLn(doc, 3);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
    captionRow(doc, 45, "Strecken:", ds, w, VECVI_ALIGN_CENTER);
    vecviLn(doc, 5);
    timeRow("Bestzeit vor Betrachtung:", a.mBestVorher);
    vecviLn(doc, 7);
    for (const VEERGEXP_LENTW_VERANSTALTUNG& m : a.mVeranstaltungen) {
      cell(doc, 15, 5, dateText(m.iDatum), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, false);
      // The place is shortened to the 25 of its column so that long names do not run into the pool
      // length.
      cell(doc, 25, 5, expShortenText(doc, 25, m.zOrt), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, false);
      cell(doc, 5, 5, num(m.iBahnlaenge), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, false);
      // The comparison map is the best after the whole period, so an improvement that was itself
      // beaten at a later meet is not highlighted.
      for (const Distance& d : ds) veergexpLentwBestCell(m.mErgebnisse, a.mBestNachher, d.stroke, d.distance, w, doc);
      vecviLn(doc, 5);
    }
    vecviLn(doc, 2);
    timeRow("Bestzeit nach Betrachtung:", a.mBestNachher);
    vecviLn(doc, 5);
    label("Bestzeit-Steigerung:");
    for (const Distance& d : ds) veergexpLentwIncreaseCell(a, key(d.stroke, d.distance), w, doc);
    vecviLn(doc, 7);
    // The target row appears only for a positive percentage. It starts from the best time after
    // the period, and a distance without a time passes 0 on so that "--" is printed.
    if (o.iSteigerung > 0) {
      label("Bestzeit bei weiteren " + num(o.iSteigerung) + "% Steigerung:");
      for (const Distance& d : ds) {
        const std::int64_t best = at(a.mBestNachher, key(d.stroke, d.distance));
        timeCell(doc, w, best >= 1 ? veergexpTargetTime(best, o.iSteigerung) : 0);
      }
      vecviLn(doc, 7);
    }
    if (o.bZrabz) {
      timeRow("Bestzeit im Zeitraum:", a.mBestZeitraum);
      vecviLn(doc, 5);
    }
    // The norm row and the percentage row belong together and are both dropped without a usable
    // table.
    if (table) {
      timeRow(table->zName + ":", a.mNorm);
      vecviLn(doc, 5);
      label("Erreichter Prozentsatz:");
      for (const Distance& d : ds) veergexpLentwPercentCell(a, key(d.stroke, d.distance), w, doc);
      vecviLn(doc, 7);
    }
  }
  return doc;
}

// ---------------------------------------------------------------------------------------------
// Distance statistics

std::string veergexpStreckenSql(const VEERGEXP_STRECKEN_OPTIONS& o) {
  // Builds one statement text that serves for all athletes and distances. The numbered
  // placeholders stand for athlete (1), length (2) and stroke (3); the numbers decide which value
  // goes where, so it does not matter that ?1 comes last in the text. The list of values in
  // veergexpStreckenGather must keep that order.
  std::string sql =
      "SELECT veranstaltung.datumvon, veranstaltung.name, veranstaltung.ortname, veranstaltung.bahnlaenge,"
      " einzelergebnis.zeit FROM (veranstaltung INNER JOIN wettkampf ON wettkampf.veranstaltung = veranstaltung.id)"
      " INNER JOIN einzelergebnis ON einzelergebnis.wettkampf = wettkampf.id"
      " WHERE einzelergebnis.zeittyp = -2 AND einzelergebnis.zeit > 0";
  if (o.iVon) sql += " AND veranstaltung.datumvon >= " + num(o.iVon);
  if (o.iBis) sql += " AND veranstaltung.datumbis <= " + num(o.iBis);
  if (o.iBahn > 0) sql += " AND veranstaltung.bahnlaenge = " + num(o.iBahn);
  sql += " AND wettkampf.laenge = ?2 AND wettkampf.schwimmart = ?3";
  if (!o.bEinfach) sql += " AND wettkampf.bestenliste <> 5";
  sql += " AND einzelergebnis.sportler = ?1";
  // The sort order also decides what the change column means: by date it is the difference to the
  // previous start, by time the gap to the next faster one.
  sql += o.bDatum ? " ORDER BY veranstaltung.datumvon ASC" : " ORDER BY einzelergebnis.zeit ASC";
  return sql;
}

// Reads the athletes first, gives each of them the chosen distances, and then runs one query per
// athlete and distance. Returns 0 if a query fails, possibly with a partly filled list. An unknown
// athlete or an empty group gives an empty list and still counts as success.
int veergexpStreckenGather(const VEERGEXP_STRECKEN_OPTIONS& o, std::vector<VEERGEXP_STRECKEN_SPORTLER>& athletes) {
  athletes.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT sportler.id, adresse.name, adresse.vorname, adresse.geschlecht, adresse.geburtstag"
                 " FROM sportler INNER JOIN adresse ON sportler.adresse = adresse.id WHERE " +
                 std::string(o.bGruppe ? "sportler.gruppe = " : "sportler.id = ") + num(o.iAuswahl) +
                 " ORDER BY adresse.name, adresse.vorname"))
    return 0;
  while (dbNextRow()) {
    VEERGEXP_STRECKEN_SPORTLER a;
    a.iID = dbGetLong(0);
    a.zName = dbGetString(1);
    a.zVorname = dbGetString(2);
    a.iGeschlecht = dbGetLong(3);
    // Only the year of birth is kept, which is what the heading and the age calculation need.
    a.iJG = dbGetLong(4) / 10000;
    athletes.push_back(std::move(a));
  }
  dbFinishQuery();
  // Distances are entered before any result is known, so a distance without starts remains in the
  // list and is later printed with its heading row alone.
  for (const Distance& d : distancesOf(o.Strecken))
    for (VEERGEXP_STRECKEN_SPORTLER& a : athletes) a.mDistanzen.push_back({d.distance, d.stroke, d.text, {}});
  const std::string results = veergexpStreckenSql(o);
  for (VEERGEXP_STRECKEN_SPORTLER& a : athletes)
    for (VEERGEXP_STRECKEN_DISTANZ& d : a.mDistanzen) {
      sysStatusProgress("Ergebnisse von " + miscFormatName(a.zName, a.zVorname) + " über " + d.zText +
                            " werden ermittelt...",
                        -1);
      // Values in the order of the placeholders: athlete, length, stroke.
      if (!dbExecute(results, "", 0, -1, {a.iID, d.iLaenge, d.iSchwimmart})) return 0;
      // Position of the fastest start so far, -1 while there is none. It is an index and not a
      // pointer because push_back may move the elements of the vector.
      std::int64_t fastest = -1;
      while (dbNextRow()) {
        VEERGEXP_STRECKEN_START s;
        s.iNummer = static_cast<std::int64_t>(d.mStarts.size()) + 1;
        s.iDatum = dbGetLong(0);
        s.zVeranstaltung = dbGetString(1);
        s.zOrt = dbGetString(2);
        s.iBahnlaenge = dbGetLong(3);
        s.iErgebniszeit = dbGetLong(4);
        // A negative iZpunkte means no points are wanted, and the document omits the column under
        // the same condition. The age passed on is the year of the meet minus the year of birth,
        // so 2015 and 2003 give 12 whatever the day.
        if (o.iZpunkte >= 0)
          s.iPunkte = zpunkteCalcPoints(o.iZpunkte, rt::dateToday(), s.iDatum / 10000 - a.iJG, a.iGeschlecht,
                                        s.iBahnlaenge, d.iLaenge, d.iSchwimmart, s.iErgebniszeit);
        // This has to happen before push_back, while back() is still the preceding start. A time
        // of 6120 after 6200 gives -80, so negative means faster. The first start has no
        // predecessor.
        if (!d.mStarts.empty()) s.iAenderung = s.iErgebniszeit - d.mStarts.back().iErgebniszeit;
        // The strict comparison keeps the first of several equal times, so exactly one start per
        // distance is marked. The size before push_back is the index the new start is about to
        // get.
        if (fastest < 0 || s.iErgebniszeit < d.mStarts[static_cast<std::size_t>(fastest)].iErgebniszeit)
          fastest = static_cast<std::int64_t>(d.mStarts.size());
        d.mStarts.push_back(std::move(s));
      }
      dbFinishQuery();
      if (fastest >= 0) d.mStarts[static_cast<std::size_t>(fastest)].iBestzeit = 1;
    }
  sysStatusProgress(" ", -2);
  return 1;
}

// Prints one section per athlete and distance, with the starts in the order the query delivered
// them.
VECVI_DOCUMENT* veergexpStreckenDocument(const VEERGEXP_STRECKEN_OPTIONS& o,
                                         const std::vector<VEERGEXP_STRECKEN_SPORTLER>& athletes) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Streckenstatistik";
  expHeaderAddLine(header, kExpLineLabel, "Zeitraum", periodText(o.iVon, o.iBis));
  expHeaderAddLine(header, kExpLineLabel, "Bahnlänge", veergexpCourseText(o.iBahn));
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  const bool points = o.iZpunkte >= 0;
  // The meet column gives up 20 when the points column of the same width is printed, so the table
  // is 270 wide in both cases.
  const double meetWidth = points ? 120 : 140;
  for (const VEERGEXP_STRECKEN_SPORTLER& a : athletes)
    for (const VEERGEXP_STRECKEN_DISTANZ& d : a.mDistanzen) {
      vecviBeginSection(doc, "", 0, 0);
      vecviBeginBlock(doc, 1);
      vecviSetFillColor(doc, kGrey);
      vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
      cell(doc, 0, 5, "Auswertung für " + miscFormatName(a.zName, a.zVorname) + " (" + num(a.iJG) + ") - " + d.zText,
           VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, false);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
      vecviLn(doc, 7);
      // Heading cell; the last one of the row moves the cursor to the next line instead of to the
      // right.
      auto head = [&](double w, const std::string& t, bool last = false) {
        cell(doc, w, 5, t, last ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, true);
      };
      head(10, "Nr.");
      head(20, "Datum");
      head(meetWidth, "Veranstaltung");
      head(10, "Bahn");
      head(50, "Ort");
      head(20, "Zeit");
      if (points) head(20, "Punkte");
      head(20, "Änderung", true);
      vecviLn(doc, 7);
      for (const VEERGEXP_STRECKEN_START& s : d.mStarts) {
        // The cells of a row are drawn filled throughout, so ordinary rows need white set
        // explicitly; otherwise they would keep the green of a best time or the grey of the
        // heading.
        vecviSetFillColor(doc, s.iBestzeit ? kGreen : kWhite);
        cell(doc, 10, 5, num(s.iNummer), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, true);
        cell(doc, 20, 5, dateText(s.iDatum), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, true);
        cell(doc, meetWidth, 5, s.zVeranstaltung, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, true);
        cell(doc, 10, 5, num(s.iBahnlaenge), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, true);
        cell(doc, 50, 5, s.zOrt, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_LEFT, true);
        cell(doc, 20, 5, timeText(s.iErgebniszeit), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, true);
        if (points)
          cell(doc, 20, 5, s.iPunkte == -1 ? "" : num(s.iPunkte), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT,
               true);
        std::string change;
        // The first row has nothing to compare with and leaves the cell empty.
        if (s.iNummer > 1) {
          // The sign is written by hand and the amount converted as a positive number: -80 becomes
          // "- " plus the text for 80, in green. Slower times are red without a sign, and an equal
          // time is black.
          if (s.iAenderung < 0) {
            vecviSetTextColor(doc, kTextGreen);
            change = "- " + timeText(-s.iAenderung);
          } else {
            vecviSetTextColor(doc, s.iAenderung == 0 ? kBlack : kTextRed);
            change = timeText(s.iAenderung);
          }
        }
        cell(doc, 20, 5, change, VECVI_LN_NEXTLINE, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, false);
        // Without this reset the following row would be written in green or red.
        vecviSetTextColor(doc, kBlack);
      }
    }
  return doc;
}

// Fills the CSV definition with one row per start, using the same data as the printout. Assigning
// a fresh definition first removes columns and values left from an earlier export.
void veergexpStreckenCsv(const std::vector<VEERGEXP_STRECKEN_SPORTLER>& athletes, const std::string& file,
                         CSVEXP_DEFINITION& d) {
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Streckenstatistik";
  d.zFile = file;
  // The pattern accepts times with or without hours, such as "1:02,35" and "01:02:35,10".
  const char* time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";
  // Title, description and pattern of the columns. The titles serve as keys for csvexpAddValue
  // below, so a renamed column has to be renamed in both places. The array order sets the column
  // positions, counted from 1.
  const char* cols[][3] = {{"Name", "Name des Sportlers", ".*"},
                           {"Vorname", "Vorname des Sportlers", ".*"},
                           {"Jahrgang", "Jahrgang des Sportlers", "\\d+"},
                           {"Strecke", "Strecke der aktuellen Auswertung", ".*"},
                           {"Nummer", "Laufende Nummer des Starts auf dieser Strecke", "\\d+"},
                           {"Datum", "Datum des Starts auf dieser Strecke", "\\d{1,2}\\.\\d{1,2}\\.\\d{4}"},
                           {"Veranstaltung", "Veranstaltung, bei der diese Strecke geschwommen wurde", ".*"},
                           {"Bahn", "Bahnlänge der Veranstaltung", "\\d+"},
                           {"Ort", "Ort der Veranstaltung", ".*"},
                           {"Zeit", "Ergebniszeit", time},
                           {"Punkte", "Erreichte Zeitpunkte", "\\d+"},
                           {"Änderung", "Änderung der Ergebniszeit zum Vorkriterium", time},
                           {"Änderung-Richtung", "positive oder negative Änderung der Zeit", "\\d+"}};
  std::int64_t position = 1;
  for (const auto& c : cols) csvexpAddColumn(&d, c[0], c[1], c[2], position++, 1);
  for (const VEERGEXP_STRECKEN_SPORTLER& a : athletes)
    for (const VEERGEXP_STRECKEN_DISTANZ& dist : a.mDistanzen)
      for (const VEERGEXP_STRECKEN_START& s : dist.mStarts) {
        csvexpAddValue(&d, "Name", a.zName);
        csvexpAddValue(&d, "Vorname", a.zVorname);
        csvexpAddValue(&d, "Jahrgang", num(a.iJG));
        csvexpAddValue(&d, "Strecke", dist.zText);
        csvexpAddValue(&d, "Nummer", num(s.iNummer));
        csvexpAddValue(&d, "Datum", dateText(s.iDatum));
        csvexpAddValue(&d, "Veranstaltung", s.zVeranstaltung);
        csvexpAddValue(&d, "Bahn", num(s.iBahnlaenge));
        csvexpAddValue(&d, "Ort", s.zOrt);
        csvexpAddValue(&d, "Zeit", timeText(s.iErgebniszeit));
        csvexpAddValue(&d, "Punkte", num(s.iPunkte));
        // The amount is exported without a sign, and the direction goes into the next column. Both
        // stay empty for the first start.
        csvexpAddValue(&d, "Änderung", s.iNummer > 1 ? timeText(std::llabs(s.iAenderung)) : "");
        // "-1" stands for faster and "1" for slower or unchanged, so an equal time cannot be told
        // from a slower one by this column alone.
        csvexpAddValue(&d, "Änderung-Richtung", s.iNummer > 1 ? (s.iAenderung < 0 ? "-1" : "1") : "");
      }
}

// ---------------------------------------------------------------------------------------------
// Load-zone table

namespace {
// Zone n is found at index n - 1. The first entry is the best time itself, which has no zone
// number and is exported as "-1". The loops in the document and the CSV export run from 1 to 5 and
// have to follow if entries are added or removed.
const struct {
  double factor;
  const char* label;
  const char* csv;
} kZones[] = {{1, "Bestzeit:", "-1"},
              {0.75, "BZ 2 (75 %):", "2"},
              {0.82, "BZ 3 (82 %):", "3"},
              {0.88, "BZ 4 (88 %):", "4"},
              {0.93, "BZ 5 (93 %):", "5"}};
}  // namespace

// Divides by the share of speed, since a lower intensity means a longer time: 6000 becomes 8000 at
// 75 % and 6452 (from 6451.6) at 93 %. Zone 1 or lower returns the best time unchanged. The zone
// must not exceed 5, as it is used as a table index without a check.
std::int64_t veergexpZoneTime(std::int64_t best, int zone) {
  if (zone <= 1) return best;
  // Halves go to the even neighbour (the default rounding of the floating-point unit).
  return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(best) / kZones[zone - 1].factor));
}

// Unlike the performance development, this takes its times from the table bestzeit and does not
// work them out from individual results. Returns 0 on a failed query; athletes already finished
// then remain in the list.
int veergexpBlztabGather(const VEERGEXP_BLZTAB_OPTIONS& o, std::vector<VEERGEXP_BLZTAB_SPORTLER>& athletes) {
  athletes.clear();
  dbSelect(DB_CLUB);
  std::vector<std::int64_t> ids;
  if (!personIds(o, ids)) return 0;
  for (std::int64_t id : ids) {
    VEERGEXP_BLZTAB_SPORTLER a;
    a.iID = id;
    if (!dbExecute("SELECT adresse.name, adresse.vorname, adresse.geburtstag FROM adresse"
                   " INNER JOIN sportler ON sportler.adresse = adresse.id WHERE sportler.id = " +
                   num(id)))
      return 0;
    // The outcome is remembered so that the query can be closed in both cases before an unknown
    // athlete is skipped.
    const bool found = dbNextRow() != 0;
    if (found) {
      a.zName = dbGetString(0);
      a.zVorname = dbGetString(1);
      a.iJG = dbGetLong(2) / 10000;
    }
    dbFinishQuery();
    if (!found) continue;
    // The descending order by time matters: the loop overwrites equal keys, so the last and
    // fastest row remains. Without a chosen pool length, 3100 and 3000 for the same distance
    // arrive in this order and 3000 is kept.
    if (!dbExecute("SELECT schwimmart, distanz, zeit FROM bestzeit WHERE sportler = " + num(id) +
                   (o.iBahn ? " AND bahnlaenge = " + num(o.iBahn) : std::string()) +
                   " ORDER BY schwimmart, distanz ASC, zeit DESC"))
      return 0;
    while (dbNextRow()) a.mBestzeiten[key(dbGetLong(0), dbGetLong(1))] = dbGetLong(2);
    dbFinishQuery();
    athletes.push_back(std::move(a));
  }
  return 1;
}

// Prints a block of five rows per athlete, the best time and the four zones derived from it. The
// zone times are calculated while printing, so the athlete data holds nothing but the best times.
VECVI_DOCUMENT* veergexpBlztabDocument(const VEERGEXP_BLZTAB_OPTIONS& o,
                                       const std::vector<VEERGEXP_BLZTAB_SPORTLER>& athletes) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Belastungszonentabelle";
  expHeaderAddLine(header, kExpLineLabel, "Bahnlänge", veergexpCourseText(o.iBahn));
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviSetFillColor(doc, kGrey);
  const std::vector<Distance> ds = distancesOf(o.Strecken);
  // 27.7 is the width of the label column and must match the heading row and the zone labels
  // below.
  const double w = veergexpColumnWidth(vecviGetPageWidth(doc, 0, 1) - 27.7, ds.size(), 10.3);
  bool first = true;
  for (const VEERGEXP_BLZTAB_SPORTLER& a : athletes) {
    // With bSparen the athletes share one section, and the larger gap after the last zone
    // separates them.
    if (!o.bSparen && !first) vecviBeginSection(doc, "", 0, 0);
    first = false;
    vecviBeginBlock(doc, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_UNDERLINE, 3);
    cell(doc, 0, 5, "Auswertung für " + miscFormatName(a.zName, a.zVorname) + " (" + num(a.iJG) + ")",
         VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, false);
    vecviLn(doc, 3);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
    captionRow(doc, 27.7, "Strecken:", ds, w, VECVI_ALIGN_LEFT);
    vecviLn(doc, 5);
    for (int z = 1; z <= 5; ++z) {
      cell(doc, 27.7, 5, kZones[z - 1].label, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_RIGHT, true);
      for (const Distance& d : ds) {
        const std::int64_t best = at(a.mBestzeiten, key(d.stroke, d.distance));
        timeCell(doc, w, best >= 1 ? veergexpZoneTime(best, z) : 0);
      }
      // 5 is the plain row height. After the best time a gap of 2 sets it apart from the zones,
      // and after the fifth row a gap of 7 ends the athlete.
      vecviLn(doc, z == 1 ? 7 : z == 5 ? 12 : 5);
    }
  }
  return doc;
}

// Writes five rows per athlete, one per zone, with one column for each chosen distance after the
// four fixed ones.
void veergexpBlztabCsv(const VEERGEXP_BLZTAB_OPTIONS& o, const std::vector<VEERGEXP_BLZTAB_SPORTLER>& athletes,
                       const std::string& file, CSVEXP_DEFINITION& d) {
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Belastungszonentabelle";
  d.zFile = file;
  csvexpAddColumn(&d, "Name", "Name des Sportlers", ".*", 1, 1);
  csvexpAddColumn(&d, "Vorname", "Vorname des Sportlers", ".*", 2, 1);
  csvexpAddColumn(&d, "Jahrgang", "Jahrgang des Sportlers", "\\d+", 3, 1);
  csvexpAddColumn(&d, "Belastungszone", "Belastungszone, auf die die Zeiten bezogen sind", "\\d+", 4, 1);
  // The text of the distance serves as the column title here and as the key for the values below,
  // so both loops have to run over the same list.
  const std::vector<Distance> ds = distancesOf(o.Strecken);
  std::int64_t position = 5;
  for (const Distance& dist : ds)
    csvexpAddColumn(&d, dist.text, "Zeit über " + dist.text, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", position++, 1);
  for (const VEERGEXP_BLZTAB_SPORTLER& a : athletes)
    for (int z = 1; z <= 5; ++z) {
      csvexpAddValue(&d, "Name", a.zName);
      csvexpAddValue(&d, "Vorname", a.zVorname);
      csvexpAddValue(&d, "Jahrgang", num(a.iJG));
      csvexpAddValue(&d, "Belastungszone", kZones[z - 1].csv);
      for (const Distance& dist : ds) {
        const std::int64_t best = at(a.mBestzeiten, key(dist.stroke, dist.distance));
        // A distance without a best time is passed as 0 to the time conversion, where the printout
        // would show "--".
        csvexpAddValue(&d, dist.text, timeText(best >= 1 ? veergexpZoneTime(best, z) : 0));
      }
    }
}

// ---------------------------------------------------------------------------------------------
// Overall statistics

namespace {

// Groups stroke codes by their remainder modulo 5, so 7 counts with 2. Negative codes are caught
// first because % keeps the sign in C++ and -3 would otherwise become a key of its own instead of
// joining "-1".
std::string strokeKey(std::int64_t code) {
  return code < 0 ? "-1" : num(code % 5);
}
// Lengths up to 49 and from 201 are pooled, and those between keep their number as key. The
// statistics read just "50", "100" and "200" of these, so a length such as 75 counts in the total
// of starts but in no distance row.
std::string distanceClass(std::int64_t d) {
  if (d <= 49) return "<50";
  if (d >= 201) return ">200";
  return num(d);
}

// Meets in all and per pool length from the meet keys.
void deriveMeets(VEERGEXP_GESAMT& r) {
  // Reset first, so the function works from the keys alone and can be run again after they change.
  r.iVeranstaltungen = 0;
  r.mBahnlaengen.clear();
  for (const auto& [k, v] : r.mVeranstaltungen) {
    // The counters behind the keys are ignored: a key exists once per meet no matter how many
    // starts it had, so counting keys counts meets.
    if (k[0] == 'G') {
      ++r.iVeranstaltungen;
    } else {
      // The pool length lies between the two hyphens. For "B-25-417" they are at 1 and 4, and
      // substr(2, 2) gives "25".
      const std::size_t a = k.find('-'), b = k.find('-', a + 1);
      r.mBahnlaengen[k.substr(a + 1, b - a - 1)] += 1;
    }
  }
}

// A count with its share of the total, such as "3 (25 %)" for 3 of 12. A total of 0 gives "(--)"
// in place of a division by zero.
std::string share(std::int64_t value, std::int64_t divisor) {
  if (divisor == 0) return num(value) + " (--)";
  return num(value) + " (" + fixed(100.0 * static_cast<double>(value) / static_cast<double>(divisor), 0) + " %)";
}
// A speed in metres per second; "" (then "--" in print) without time.
std::string speed(std::int64_t metres, std::int64_t hundredths) {
  if (hundredths == 0) return "";
  // The factor 100 turns hundredths into seconds: 100 metres in 6250 hundredths are 1.60 m/s.
  // Given sums, it yields total distance over total time, not the mean of the individual speeds.
  return fixed(100.0 * static_cast<double>(metres) / static_cast<double>(hundredths), 2) + " m/s";
}

// Describes one statistics line: the printed label, the CSV title, the CSV description and a
// letter that veergexpGesamtCsv turns into a pattern (text, whole number, decimal number or time).
struct Row {
  const char* label;
  const char* csv;
  const char* desc;
  char pattern;  // T I D Z
};
// The position in this table is the contract with veergexpGesamtValues, which has to deliver its
// 44 values in the same order. Row numbers are also used directly in gapAfter and
// veergexpGesamtDocument, so inserting a row means adjusting those as well.
const Row kRows[44] = {
    {"Name", "Name", "Name des Sportlers", 'T'},
    {"Vorname", "Vorname", "Vorname des Sportlers", 'T'},
    {"Jahrgang", "Jahrgang", "Jahrgang des Sportlers", 'I'},
    {"Veranstaltungen gesamt", "Veranstaltungen Gesamt", "Gesamtzahl teilgenommener Veranstaltungen", 'I'},
    {"Veranstaltungen Kurzbahn", "Veranstaltungen Kurzbahn", "Gesamtzahl teilgenommener Kurzbahnveranstaltungen", 'I'},
    {"Veranstaltungen Langbahn", "Veranstaltungen Langbahn", "Gesamtzahl teilgenommener Langbahnveranstaltungen", 'I'},
    {"Veranstaltungen Freiwasser", "Veranstaltungen Freiwasser", "Gesamtzahl teilgenommener Freiwasserveranstaltungen",
     'I'},
    {"Starts gesamt", "Starts Gesamt", "Gesamtzahl absolvierter Starts", 'I'},
    {"Starts Schmetterling", "Starts Schmetterling", "Gesamtzahl absolvierter Starts über Schmetterling", 'I'},
    {"Starts Rücken", "Starts Rücken", "Gesamtzahl absolvierter Starts über Rücken", 'I'},
    {"Starts Brust", "Starts Brust", "Gesamtzahl absolvierter Starts über Brust", 'I'},
    {"Starts Freistil", "Starts Freistil", "Gesamtzahl absolvierter Starts über Freistil", 'I'},
    {"Starts Lagen", "Starts Lagen", "Gesamtzahl absolvierter Starts über Lagen", 'I'},
    {"Starts sonstig", "Starts sonstig", "Gesamtzahl absolvierter Starts über sonstige Schwimmarten", 'I'},
    {"Starts < 50 m", "Starts < 50 m", "Gesamtzahl absolvierter Starts über weniger als 50 Meter", 'I'},
    {"Starts 50 m", "Starts 50 m", "Gesamtzahl absolvierter Starts über 50 Meter", 'I'},
    {"Starts 100 m", "Starts 100 m", "Gesamtzahl absolvierter Starts über 100 Meter", 'I'},
    {"Starts 200 m", "Starts 200 m", "Gesamtzahl absolvierter Starts über 200 Meter", 'I'},
    {"Starts > 200 m", "Starts > 200 m", "Gesamtzahl absolvierter Starts über mehr als 200 Meter", 'I'},
    {"Distanz gesamt", "Distanz Gesamt", "Gesamtdistanz absolvierter Starts", 'I'},
    {"Mittel Distanz je Start", "Distanz Mittel je Start", "Mittlere absolvierte Distanz je Start", 'D'},
    {"Distanz Schmetterling", "Distanz Schmetterling", "Gesamtdistanz absolvierter Starts über Schmetterling", 'I'},
    {"Distanz Rücken", "Distanz Rücken", "Gesamtdistanz absolvierter Starts über Rücken", 'I'},
    {"Distanz Brust", "Distanz Brust", "Gesamtdistanz absolvierter Starts über Brust", 'I'},
    {"Distanz Freistil", "Distanz Freistil", "Gesamtdistanz absolvierter Starts über Freistil", 'I'},
    {"Distanz Lagen", "Distanz Lagen", "Gesamtdistanz absolvierter Starts über Lagen", 'I'},
    {"Distanz sonstig", "Distanz sonstig", "Gesamtdistanz absolvierter Starts über sonstige Schwimmarten", 'I'},
    {"Zeit gesamt", "Zeit Gesamt", "Gesamtzeit absolvierter Starts", 'Z'},
    {"Mittel Zeit je Start", "Zeit Mittel je Start", "Mittlere geschwommene Zeit je Start", 'Z'},
    {"Mittel Geschwindigkeit", "Geschwindigkeit Mittel je Start", "Mittlere geschwommene Geschwindigkeit je Start", 'Z'},
    {"Geschw. Schmetterling", "Geschwindigkeit Schmetterling", "Geschwindigkeit absolvierter Starts über Schmetterling",
     'Z'},
    {"Geschw. Rücken", "Geschwindigkeit Rücken", "Geschwindigkeit absolvierter Starts über Rücken", 'Z'},
    {"Geschw. Brust", "Geschwindigkeit Brust", "Geschwindigkeit absolvierter Starts über Brust", 'Z'},
    {"Geschw. Freistil", "Geschwindigkeit Freistil", "Geschwindigkeit absolvierter Starts über Freistil", 'Z'},
    {"Geschw. Lagen", "Geschwindigkeit Lagen", "Geschwindigkeit absolvierter Starts über Lagen", 'Z'},
    {"Geschw. sonstig", "Geschwindigkeit sonstig", "Geschwindigkeit absolvierter Starts über sonstige Schwimmarten",
     'Z'},
    {"Anzahl Platz 1", "Anzahl Platz 1", "Anzahl der Erstplatzierungen", 'I'},
    {"Anzahl Platz 2", "Anzahl Platz 2", "Anzahl der Zweitplatzierungen", 'I'},
    {"Anzahl Platz 3", "Anzahl Platz 3", "Anzahl der Drittplatzierungen", 'I'},
    {"Anzahl Disqualifikation", "Anzahl DS", "Anzahl der Disqualifikationen", 'I'},
    {"Anzahl nicht angetreten", "Anzahl NA", "Anzahl der Nichtantritte", 'I'},
    {"Anzahl abgemeldet", "Anzahl AB", "Anzahl der Abmeldungen", 'I'},
    {"Anzahl aufgegeben", "Anzahl AU", "Anzahl der Aufgaben", 'I'},
    {"Anzahl Zeitüberschreitung", "Anzahl ZU", "Anzahl der Zeitüberschreitungen", 'I'},
};
// Rows after which the printed column leaves a gap.
bool gapAfter(int row) {
  return row == 2 || row == 6 || row == 13 || row == 18 || row == 26 || row == 35 || row == 38;
}

}  // namespace

// Produces the 44 values of one athlete or of the sum, in the order of kRows. The CSV form has
// plain counts, while the printed form adds the share in brackets. The sum is recognised by a year
// of birth of -1, and the CSV form replaces its placeholder name with "Summe".
std::vector<std::string> veergexpGesamtValues(const VEERGEXP_GESAMT& r, bool csv) {
  const bool sum = r.iJG == -1;
  std::vector<std::string> v;
  v.push_back(sum && csv ? "Summe" : r.zName);
  v.push_back(sum && csv ? "Summe" : r.zVorname);
  v.push_back(num(r.iJG));
  v.push_back(num(r.iVeranstaltungen));
  // Short course, long course and open water in the order of the labels. Meets with another pool
  // length appear in the overall number only.
  for (const char* k : {"25", "50", "100"}) v.push_back(num(at(r.mBahnlaengen, k)));
  v.push_back(num(r.iStarts));
  // Shares refer to the total of the same kind: starts to all starts, distances to the whole
  // distance.
  auto counted = [&](std::int64_t value, std::int64_t divisor) { return csv ? num(value) : share(value, divisor); };
  // The keys follow the order of the labels, not their numeric order: butterfly 3, backstroke 2,
  // breaststroke 1, freestyle 0, medley 4 and the rest under -1. The loops for distance and speed
  // below use the same sequence.
  for (const char* k : {"3", "2", "1", "0", "4", "-1"}) v.push_back(counted(at(r.mStartsSchwimmart, k), r.iStarts));
  for (const char* k : {"<50", "50", "100", "200", ">200"}) v.push_back(counted(at(r.mStrecken, k), r.iStarts));
  v.push_back(num(r.iDistanz));
  const double mean = r.iStarts ? static_cast<double>(r.iDistanz) / static_cast<double>(r.iStarts) : 0;
  // Two decimals in the CSV file, one in print, and an empty text without starts, which the
  // document turns into "--".
  v.push_back(r.iStarts == 0 ? "" : csv ? fixed(static_cast<float>(mean), 2) : fixed(mean, 1));
  for (const char* k : {"3", "2", "1", "0", "4", "-1"}) v.push_back(counted(at(r.mDistanzSchwimmart, k), r.iDistanz));
  v.push_back(timeText(r.iZeit));
  // Whole-number division drops fractions of a hundredth: 20000 over 3 starts gives 6666. The
  // check for 0 starts guards the division.
  v.push_back(r.iStarts == 0 ? "" : timeText(r.iZeit / r.iStarts));
  v.push_back(speed(r.iDistanz, r.iZeit));
  for (const char* k : {"3", "2", "1", "0", "4", "-1"})
    v.push_back(speed(at(r.mDistanzSchwimmart, k), at(r.mZeitSchwimmart, k)));
  // Places 1 to 3, then the negative codes in the order of the last five labels: disqualified, not
  // started, withdrawn, given up, over the time limit. Other places are counted in mPlatz but not
  // shown.
  for (const char* k : {"1", "2", "3", "-1", "-2", "-3", "-4", "-5"}) v.push_back(num(at(r.mPlatz, k)));
  return v;
}

// Adds up the results per athlete, drops athletes without starts, sorts by name and appends a sum
// if at least two remain. Returns 0 on a failed query, when the list may hold athletes whose
// figures are still missing.
int veergexpGesamtGather(const VEERGEXP_GESAMT_OPTIONS& o, std::vector<VEERGEXP_GESAMT>& list) {
  list.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT sportler.id, adresse.name, adresse.vorname, adresse.geburtstag FROM sportler"
                 " INNER JOIN adresse ON sportler.adresse = adresse.id WHERE " +
                 std::string(o.bGruppe ? "sportler.gruppe = " : "sportler.id = ") + num(o.iAuswahl)))
    return 0;
  while (dbNextRow()) {
    VEERGEXP_GESAMT r;
    r.iID = dbGetLong(0);
    r.zName = dbGetString(1);
    r.zVorname = dbGetString(2);
    r.iJG = dbGetLong(3) / 10000;
    list.push_back(std::move(r));
    if (!o.bGruppe) break;
  }
  dbFinishQuery();
  for (VEERGEXP_GESAMT& r : list) {
    // There is no condition on the time here, unlike in the other statistics, so that results
    // carrying a negative place code are read as well and can be counted.
    std::string sql =
        "SELECT veranstaltung.id, veranstaltung.bahnlaenge, wettkampf.laenge, wettkampf.schwimmart, einzelergebnis.id,"
        " einzelergebnis.zeit, einzelergebnis.platz"
        " FROM (veranstaltung INNER JOIN wettkampf ON wettkampf.veranstaltung = veranstaltung.id)"
        " INNER JOIN einzelergebnis ON einzelergebnis.wettkampf = wettkampf.id"
        " WHERE einzelergebnis.zeittyp = -2 AND einzelergebnis.sportler = " +
        num(r.iID);
    if (o.iBahn) sql += " AND veranstaltung.bahnlaenge = " + num(o.iBahn);
    if (o.iVon) sql += " AND veranstaltung.datumvon >= " + num(o.iVon);
    if (o.iBis) sql += " AND veranstaltung.datumbis <= " + num(o.iBis);
    if (!o.bEinfach) sql += " AND wettkampf.bestenliste <> 5";
    if (!dbExecute(sql)) return 0;
    while (dbNextRow()) {
      const std::int64_t meet = dbGetLong(0), course = dbGetLong(1), d = dbGetLong(2), s = dbGetLong(3),
                         t = dbGetLong(5), q = dbGetLong(6);
      // Two keys per meet, one for the overall number and one with the pool length. Further starts
      // at the same meet raise the counters but add no key, which is what deriveMeets relies on.
      r.mVeranstaltungen["G-" + num(meet)] += 1;
      r.mVeranstaltungen["B-" + num(course) + "-" + num(meet)] += 1;
      r.iDistanz += d;
      r.iStarts += 1;
      r.iZeit += t;
      const std::string k = strokeKey(s);
      r.mStartsSchwimmart[k] += 1;
      r.mDistanzSchwimmart[k] += d;
      r.mZeitSchwimmart[k] += t;
      r.mStrecken[distanceClass(d)] += 1;
      r.mPlatz[num(q)] += 1;
    }
    dbFinishQuery();
    // Needs the complete set of keys, so it runs after the last row.
    deriveMeets(r);
  }
  // Must happen before the sum is formed: whether there is a sum depends on how many athletes with
  // starts are left.
  list.erase(std::remove_if(list.begin(), list.end(), [](const VEERGEXP_GESAMT& r) { return r.iStarts == 0; }),
             list.end());
  // The query has no order of its own, so this sort decides it: last name first, then first name.
  std::stable_sort(list.begin(), list.end(), [](const VEERGEXP_GESAMT& a, const VEERGEXP_GESAMT& b) {
    return a.zName != b.zName ? a.zName < b.zName : a.zVorname < b.zVorname;
  });
  // The sum follows the athletes, whatever their names.
  if (list.size() >= 2) {
    VEERGEXP_GESAMT sum;
    sum.zName = sum.zVorname = "ZZZZZZZ";
    // The year -1 marks the entry as the sum; veergexpGesamtValues and veergexpGesamtDocument test
    // for it.
    sum.iJG = -1;
    for (const VEERGEXP_GESAMT& r : list) {
      // Merges the keys rather than adding the numbers of meets. Two athletes at meet 417 share
      // the key "G-417", so the sum counts that meet once and can be smaller than the athletes'
      // figures added together.
      for (const auto& [k, v] : r.mVeranstaltungen) sum.mVeranstaltungen[k] += 1;
      sum.iDistanz += r.iDistanz;
      sum.iStarts += r.iStarts;
      sum.iZeit += r.iZeit;
      // Each pair links a map of the sum with the same map of the athlete; entries missing in the
      // sum are created with 0 and then added to.
      for (auto [to, from] : {std::pair{&sum.mStartsSchwimmart, &r.mStartsSchwimmart},
                              std::pair{&sum.mDistanzSchwimmart, &r.mDistanzSchwimmart},
                              std::pair{&sum.mZeitSchwimmart, &r.mZeitSchwimmart}, std::pair{&sum.mStrecken, &r.mStrecken},
                              std::pair{&sum.mPlatz, &r.mPlatz}})
        for (const auto& [k, v] : *from) (*to)[k] += v;
    }
    deriveMeets(sum);
    // Appended after the loop over the list has ended, since push_back may move the elements the
    // loop refers to.
    list.push_back(std::move(sum));
  }
  return 1;
}

// Prints people as columns next to a label column, up to five in a section. Rows run downwards,
// and the cursor is moved back up after each column.
VECVI_DOCUMENT* veergexpGesamtDocument(const VEERGEXP_GESAMT_OPTIONS& o, const std::vector<VEERGEXP_GESAMT>& list) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = "Gesamtstatistik";
  expHeaderAddLine(header, kExpLineLabel, "Zeitraum", periodText(o.iVon, o.iBis));
  expHeaderAddLine(header, kExpLineLabel, "Bahnlänge", veergexpCourseText(o.iBahn));
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  int column = -1;
  for (const VEERGEXP_GESAMT& r : list) {
    // The column number runs from 0 to 4 and starts again, so the sixth entry opens a new section
    // with its own labels.
    column = column >= 4 ? 0 : column + 1;
    if (column == 0) {
      vecviBeginSection(doc, "", 0, 0);
      vecviBeginBlock(doc, 0);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
      vecviSetFillColor(doc, kGrey);
      for (int i = 0; i < 44; ++i) {
        // The last cell moves to the right instead of down, which places the cursor where the next
        // column starts, though still at the height of the bottom row.
        cell(doc, 44, 5, kRows[i].label, i == 43 ? VECVI_LN_RIGHT : VECVI_LN_BELOW, VECVI_BORDER_BOTTOM,
             VECVI_ALIGN_LEFT, i < 3);
        if (gapAfter(i)) vecviSetYPos(doc, 2, 1);
      }
      // Back to the top row: 43 steps of 5 plus seven gaps of 2 make 229. A change to the number
      // of rows, their height or gapAfter changes this figure, here and at the end of each column.
      vecviSetYPos(doc, -229, 1);
    }
    const bool sum = r.iJG == -1;
    const std::vector<std::string> v = veergexpGesamtValues(r, false);
    vecviSetFontStyle(doc, sum ? VECVI_FONT_BOLD : VECVI_FONT_REGULAR);
    int first = 0;
    // The sum has no name or year, so one cell of height 15 replaces the first three rows. The gap
    // after row 2 is added by hand because the loop starts at row 3; the column thus keeps its
    // height of 229 and the rows stay level with the labels.
    if (sum) {
      cell(doc, 28, 15, "Summe", VECVI_LN_BELOW, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT, true);
      first = 3;
      vecviSetYPos(doc, 2, 1);
    }
    for (int i = first; i < 44; ++i) {
      // Empty values are shown as "--" where they mean that nothing could be calculated, as with
      // means and speeds. An empty name stays empty.
      const std::string text = (i >= 28 && v[static_cast<std::size_t>(i)].empty()) || (i == 20 && v[20].empty())
                                   ? std::string("--")
                                   : v[static_cast<std::size_t>(i)];
      cell(doc, 28, 5, text, i == 43 ? VECVI_LN_RIGHT : VECVI_LN_BELOW, VECVI_BORDER_BOTTOM, VECVI_ALIGN_RIGHT,
           !sum && i < 3);
      if (gapAfter(i)) vecviSetYPos(doc, 2, 1);
    }
    vecviSetYPos(doc, -229, 1);
  }
  return doc;
}

// Exports one row per list entry, including the sum. Titles and values are matched through the
// same index into kRows, so no title is written twice.
void veergexpGesamtCsv(const std::vector<VEERGEXP_GESAMT>& list, const std::string& file, CSVEXP_DEFINITION& d) {
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Gesamtstatistik";
  d.zFile = file;
  for (int i = 0; i < 44; ++i) {
    const char p = kRows[i].pattern;
    csvexpAddColumn(&d, kRows[i].csv, kRows[i].desc,
                    p == 'T'   ? ".*"
                    : p == 'I' ? "\\d+"
                    : p == 'D' ? "\\d+\\.?\\d*"
                               : "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}",
                    i + 1, 1);
  }
  for (const VEERGEXP_GESAMT& r : list) {
    const std::vector<std::string> v = veergexpGesamtValues(r, true);
    for (int i = 0; i < 44; ++i) csvexpAddValue(&d, kRows[i].csv, v[static_cast<std::size_t>(i)]);
  }
}
