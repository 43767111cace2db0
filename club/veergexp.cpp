/*
 * Supplies the export of a swim club's meet list and helpers for distances, percentages, course
 * lengths, meets and club names. veergexpVlisteGather reads the meets that fit the options from
 * the club database and adds the entry and athlete counts to each. The rows it leaves are the
 * input of both veergexpVlisteDocument, which lays them out as a printable table, and
 * veergexpVlisteCsv, which turns them into a CSV definition. Neither of these two queries the
 * database, so the gathering has to succeed first. Functions that query return 1 on success and 0
 * when a query fails.
 */
#include "club/veergexp.h"

#include <cmath>
#include <cstdio>

#include "app/misc.h"
#include "app/sys.h"
#include "club/vepick.h"
#include "db/db.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "swim/conv.h"

namespace {

using misc::num;

// Takes the date as one number, such as 20240607 for 7 June 2024, and passes its digits as text
// because convDate works on strings.
std::string germanDate(std::int64_t yyyymmdd) {
  return convDate(num(yyyymmdd), CONV_DB, CONV_GERMAN);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared

const std::vector<VEERGEXP_DISTANCE>& veergexpDistances() {
  // Built once on the first call and then shared by reference, so callers must not expect a copy.
  // Each text needs digits, "m " and the stroke word, because veergexpParseDistance cuts the word
  // out at "m ". The flag at the end is true for exactly the 25 m items.
  static const std::vector<VEERGEXP_DISTANCE> items = {
      {"25m Schmetterling", "25m Schmetterling", 25, 3, true},
      {"50m Schmetterling", "50m Schmetterling", 50, 3, false},
      {"100m Schmetterling", "100m Schmetterling", 100, 3, false},
      {"200m Schmetterling", "200m Schmetterling", 200, 3, false},
      {"25m Rücken", "25m Rücken", 25, 2, true},
      {"50m Rücken", "50m Rücken", 50, 2, false},
      {"100m Rücken", "100m Rücken", 100, 2, false},
      {"200m Rücken", "200m Rücken", 200, 2, false},
      {"25m Brust", "25m Brust", 25, 1, true},
      {"50m Brust", "50m Brust", 50, 1, false},
      {"100m Brust", "100m Brust", 100, 1, false},
      {"200m Brust", "200m Brust", 200, 1, false},
      {"25m Freistil", "25m Freistil", 25, 0, true},
      {"50m Freistil", "50m Freistil", 50, 0, false},
      {"100m Freistil", "100m Freistil", 100, 0, false},
      {"200m Freistil", "200m Freistil", 200, 0, false},
      {"400m Freistil", "400m Freistil", 400, 0, false},
      {"800m Freistil", "800m Freistil", 800, 0, false},
      {"1500m Freistil", "1500m Freistil", 1500, 0, false},
      {"100m Lagen", "100m Lagen", 100, 4, false},
      {"200m Lagen", "200m Lagen", 200, 4, false},
      {"400m Lagen", "400m Lagen", 400, 4, false},
      {"25m Delphinbeine", "25m Schmetterlingbeine", 25, 8, true},
      {"50m Delphinbeine", "50m Schmetterlingbeine", 50, 8, false},
      {"25m Rückenbeine", "25m Rückenbeine", 25, 7, true},
      {"50m Rückenbeine", "50m Rückenbeine", 50, 7, false},
      {"25m Brustbeine", "25m Brustbeine", 25, 6, true},
      {"50m Brustbeine", "50m Brustbeine", 50, 6, false},
      {"25m Kraulbeine", "25m Kraulbeine", 25, 5, true},
      {"50m Kraulbeine", "50m Kraulbeine", 50, 5, false},
  };
  return items;
}

// Splits at the first "m ": "50m Brust" gives distance 50 and the word "Brust", which the table
// maps to stroke 1. The distance itself is not checked against the table, so "75m Brust" also
// succeeds with 75. On false the outputs may already have been changed and must not be used.
bool veergexpParseDistance(const std::string& text, std::int64_t& distance, std::int64_t& stroke) {
  const std::size_t at = text.find("m ");
  // Position 0 means that no digits stand before the "m ", and the loop below would then accept an
  // empty number as 0.
  if (at == std::string::npos || at == 0) return false;
  distance = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    distance = distance * 10 + (text[i] - '0');
  }
  const std::string word = text.substr(at + 2);
  // The kick drill of butterfly goes by two names; the vocabulary knows it as dolphin kick.
  const std::string known = word == "Schmetterlingbeine" ? "Delphinbeine" : word;
  for (const VEERGEXP_DISTANCE& d : veergexpDistances()) {
    const std::string item = d.zText;
    // Only the word after "m " is compared, so the first item of a stroke decides, whatever its
    // length.
    if (item.substr(item.find("m ") + 2) == known) {
      stroke = d.iSchwimmart;
      return true;
    }
  }
  // Words missing from the table get a second chance through the general stroke conversion. An
  // empty result or one starting with a minus sign counts as unknown.
  const std::string code = convStrokeTechnique(word, "", CONV_GERMAN, CONV_DB, 0);
  if (code.empty() || code[0] == '-') return false;
  stroke = std::stoll(code);
  return true;
}

// Formats with a fixed number of decimals and the given separator: 12.345 with one decimal and a
// comma becomes "12,3". NaN and infinity come out as zero, so no "nan" or "inf" reaches a
// document.
std::string veergexpPercent(double value, int decimals, char separator) {
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string out = buf;
  // The C library may write the locale's separator; the document decides which one it shows.
  for (char& c : out)
    if (c == ',' || c == '.') c = separator;
  return out;
}

// Gives the count with its share in brackets: 1 of 3 with one decimal becomes "1 (33,3 %)". A
// total of 0 yields a share of 0 instead of a division by zero.
std::string veergexpShare(std::int64_t count, std::int64_t total, int decimals) {
  const double share = total == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(total) * 100.0;
  return num(count) + " (" + veergexpPercent(share, decimals, ',') + " %)";
}

// Any value other than 25, 50 and 100 reads as "alle", which matches veergexpVlisteGather, where
// such a value sets no course filter.
std::string veergexpCourseText(std::int64_t course) {
  switch (course) {
    case 25:
      return "25-Meter-Bahn";
    case 50:
      return "50-Meter-Bahn";
    case 100:
      return "Freiwasser";
    default:
      return "alle";
  }
}

int veergexpQueryMeets(std::vector<VEPICK_MEET>& rows) {
  if (!vepickQueryMeets(rows)) return 0;
  // Keeps meets whose status is 0 or has the bit of value 4 set: 0, 4 and 5 stay, while 1, 2 and 3
  // are removed.
  std::erase_if(rows, [](const VEPICK_MEET& m) { return m.iStatus != 0 && (m.iStatus & 4) == 0; });
  return 1;
}

// A club that is not found is no failure: the result is 1 with an empty name. Only a failed query
// gives 0.
int veergexpClubName(std::int64_t club, std::string& name) {
  name.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.name FROM adresse INNER JOIN verein ON verein.adresse = adresse.id"
                 " WHERE verein.id = " +
                 num(club)))
    return 0;
  if (dbNextRow()) name = dbGetString(0);
  dbFinishQuery();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Meet list

namespace {

// A count of the first row, 0 without one; false after a failed query.
bool countOf(const std::string& sql, std::int64_t& out) {
  out = 0;
  if (!dbExecute(sql)) return false;
  if (dbNextRow()) out = dbGetLong(0);
  dbFinishQuery();
  return true;
}

}  // namespace

// Works in two passes: first the meets themselves, then the counts for each one. If a count fails
// midway, rows still holds the partly counted list, so callers may use it only after a result of
// 1.
int veergexpVlisteGather(const VEERGEXP_VLISTE_OPTIONS& o, std::vector<VEERGEXP_VLISTE_ROW>& rows) {
  rows.clear();
  dbSelect(DB_CLUB);
  sysStatusProgress("Veranstaltungen werden bezogen...", -1);
  std::string sql =
      "SELECT veranstaltung.id, veranstaltung.name, veranstaltung.datumvon, veranstaltung.datumbis,"
      " veranstaltung.ortname, veranstaltung.bahnlaenge FROM veranstaltung WHERE 1";
  // A bound of 0 is left open. With both bounds set, a meet has to lie wholly inside the period:
  // for 20240601 to 20240630, one running from 20240629 to 20240701 is left out.
  if (o.iVon) sql += " AND veranstaltung.datumvon >=" + num(o.iVon);
  if (o.iBis) sql += " AND veranstaltung.datumbis <=" + num(o.iBis);
  if (o.iBahn == 25 || o.iBahn == 50 || o.iBahn == 100) sql += " AND veranstaltung.bahnlaenge = " + num(o.iBahn);
  sql += " ORDER BY veranstaltung.datumvon";
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) {
    VEERGEXP_VLISTE_ROW r;
    r.iId = dbGetLong(0);
    r.zName = dbGetString(1);
    r.iVon = dbGetLong(2);
    r.iBis = dbGetLong(3);
    r.zOrt = dbGetString(4);
    r.iBahn = dbGetLong(5);
    rows.push_back(r);
  }
  // The database calls carry no query handle, so the meet list is read to its end and closed
  // before the counts start their own queries.
  dbFinishQuery();

  // A negative club number means all clubs. The condition is appended to both counts below, so
  // entries and athletes always refer to the same selection: one athlete with three entries adds 3
  // to the first and 1 to the second.
  const std::string club = o.iVerein >= 0 ? " AND startrecht.verein = " + num(o.iVerein) : "";
  const std::size_t n = rows.size();
  std::vector<VEERGEXP_VLISTE_ROW> kept;
  for (std::size_t i = 0; i < n; ++i) {
    VEERGEXP_VLISTE_ROW& r = rows[i];
    sysStatusProgress("Anzahl Meldungen und Sportler für " + r.zName + " werden ermittelt...",
                      static_cast<std::int64_t>(static_cast<double>(i + 1) / static_cast<double>(n) * 100.0));
    // An entry counts once, however many open start rights its athlete holds.
    if (!countOf("SELECT COUNT(DISTINCT meldung.id) FROM ((meldung"
                 "  INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id)"
                 "  INNER JOIN sportler ON meldung.sportler = sportler.id)"
                 "  INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
                 " WHERE wettkampf.veranstaltung = " +
                     num(r.iId) + "  AND meldung.zeittyp = -1" + club,
                 r.iMeldungen))
      return 0;
    // Relay entries hold a team in meldung.sportler: only individual entries name athletes.
    if (!countOf("SELECT COUNT(anzsp) FROM (  SELECT DISTINCT sportler.id AS anzsp  FROM ((meldung"
                 "   INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id)"
                 "   INNER JOIN sportler ON meldung.sportler = sportler.id)"
                 "   INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
                 "  WHERE wettkampf.veranstaltung = " +
                     num(r.iId) + "  AND meldung.zeittyp = -1" + club + " )",
                 r.iSportler))
      return 0;
    // With a club chosen, a meet without counted entries stays only if athletes of that club have
    // individual results there, and it is then listed with zeros. Without a club, meets with zero
    // counts are kept as well.
    if (o.iVerein >= 0 && r.iMeldungen == 0 && r.iSportler == 0) {
      std::int64_t results = 0;
      // This count is not distinct, so several open start rights can inflate it, which does no
      // harm because it is only compared with 0.
      if (!countOf("SELECT COUNT(einzelergebnis.id) FROM ((einzelergebnis"
                   "  INNER JOIN sportler ON einzelergebnis.sportler = sportler.id)"
                   "  INNER JOIN wettkampf ON einzelergebnis.wettkampf = wettkampf.id)"
                   "  INNER JOIN startrecht ON (startrecht.sportler = sportler.id AND startrecht.datumbis = 0)"
                   " WHERE wettkampf.veranstaltung = " +
                       num(r.iId) + "  AND startrecht.verein = " + num(o.iVerein),
                   results))
        return 0;
      if (results == 0) continue;
    }
    kept.push_back(r);
  }
  // The list is replaced only after the loop, since r refers into rows until then.
  rows = std::move(kept);
  sysStatusProgress(" ", 0);
  return 1;
}

// Returns the filled document to the caller without writing or closing it here. The rows appear in
// the order given, which veergexpVlisteGather sorts by start date.
VECVI_DOCUMENT* veergexpVlisteDocument(const VEERGEXP_VLISTE_OPTIONS& o, const std::vector<VEERGEXP_VLISTE_ROW>& rows) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = "Veranstaltungsliste";
  if (o.iVerein >= 0) expHeaderAddLine(header, kExpLineLabel, "Verein", o.zVereinName);
  // Stays empty without bounds; with one bound it holds only the "ab" or the "bis" part.
  std::string period;
  if (o.iVon) period = "ab " + germanDate(o.iVon) + " ";
  if (o.iBis) period += "bis " + germanDate(o.iBis);
  expHeaderAddLine(header, kExpLineLabel, "Zeitraum", period);
  expHeaderAddLine(header, kExpLineLabel, "Bahnlänge", veergexpCourseText(o.iBahn));
  expPageFooter(doc, header);
  expPageHeader(doc, header);
  const double w = vecviGetPageWidth(doc, 0, 1);
  // The shares add up to the full page width; a changed column has to be balanced by another. At a
  // width of 190 the name column gets 85.5.
  const double widths[6] = {0.15 * w, 0.45 * w, 0.25 * w, 0.05 * w, 0.05 * w, 0.05 * w};
  const std::int64_t align[6] = {VECVI_ALIGN_LEFT, VECVI_ALIGN_LEFT, VECVI_ALIGN_LEFT,
                                 VECVI_ALIGN_LEFT, VECVI_ALIGN_RIGHT, VECVI_ALIGN_RIGHT};
  // Prints one table row of six cells. Only the last cell moves on to the next line; the others
  // continue to the right.
  auto line = [&](const std::string (&texts)[6]) {
    for (int c = 0; c < 6; ++c)
      vecviTextCell(doc, widths[c], 6, texts[c], c == 5 ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT, VECVI_BORDER_BOTTOM,
                    align[c], VECVI_VALIGN_CENTER, 0);
  };
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  line({"Datum", "Name", "Ort", "Bahn", "Sp.", "Meld."});
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  for (const VEERGEXP_VLISTE_ROW& r : rows) {
    std::string date = germanDate(r.iVon);
    // A one-day meet shows a single date instead of the same day twice.
    if (r.iBis != r.iVon) date += " - " + germanDate(r.iBis);
    // Name and place are shortened to their column widths so that long texts stay within their
    // cells. A course length of 0 prints as "unbek.".
    line({date, expShortenText(doc, widths[1], r.zName), expShortenText(doc, widths[2], r.zOrt),
          r.iBahn == 0 ? std::string("unbek.") : num(r.iBahn) + "m", num(r.iSportler), num(r.iMeldungen)});
  }
  return doc;
}

void veergexpVlisteCsv(const std::vector<VEERGEXP_VLISTE_ROW>& rows, const std::string& file,
                       CSVEXP_DEFINITION& d) {
  // Starts from an empty definition, so columns and values of an earlier use do not remain.
  d = CSVEXP_DEFINITION{};
  d.zSubject = "Veranstaltungsliste";
  d.zFile = file;
  // The pattern takes days and months with one or two digits, but years only with four.
  const char* date = "\\d{1,2}\\.\\d{1,2}\\.\\d{4}";
  csvexpAddColumn(&d, "Datum von", "Startdatum der Veranstaltung", date, 0, 1);
  csvexpAddColumn(&d, "Datum bis", "Enddatum der Veranstaltung", date, 1, 1);
  csvexpAddColumn(&d, "Name", "Name der Veranstaltung", ".*", 2, 1);
  csvexpAddColumn(&d, "Ort", "Ort, an dem die Veranstaltung ausgetragen wurde", ".*", 3, 1);
  csvexpAddColumn(&d, "Bahnlänge", "Bahnlänge des Schwimmbeckens", "\\d+", 4, 1);
  csvexpAddColumn(&d, "Sportler", "Anzahl teilnehmender Sportler", "\\d+", 5, 1);
  csvexpAddColumn(&d, "Meldungen", "Anzahl der Meldungen zu dieser Veranstaltung", "\\d+", 6, 1);
  for (const VEERGEXP_VLISTE_ROW& r : rows) {
    // Values are assigned by column name, so these texts must stay identical to those of the
    // columns above. Unlike the printed list, name and place go in unshortened and an unknown
    // course length stays 0, which fits the digit pattern.
    csvexpAddValue(&d, "Datum von", germanDate(r.iVon));
    csvexpAddValue(&d, "Datum bis", germanDate(r.iBis));
    csvexpAddValue(&d, "Name", r.zName);
    csvexpAddValue(&d, "Ort", r.zOrt);
    csvexpAddValue(&d, "Bahnlänge", num(r.iBahn));
    csvexpAddValue(&d, "Sportler", num(r.iSportler));
    csvexpAddValue(&d, "Meldungen", num(r.iMeldungen));
  }
}
