// Entry documents: fee list, entry list, entry form, bank transfer sheet.
#include "club/vemeldexp_docs.h"

#include <algorithm>
#include <map>

#include "app/misc.h"
#include "app/prefs.h"
#include "club/verdef.h"
#include "db/cascade.h"
#include "db/db.h"
#include "db/vecore.h"
#include "exchange/csvexp.h"
#include "print/exp.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "swim/conv.h"
#include "swim/normtab.h"

namespace {

using misc::num;

// Gives the ids as a comma list for an SQL IN condition: 3 and 7 become "3,7". An empty vector
// gives an empty text, and "IN ()" is not valid SQL everywhere, so the callers add their condition
// only when the vector holds something.
std::string idList(const std::vector<std::int64_t>& ids) {
  std::string out;
  for (std::int64_t id : ids) out += (out.empty() ? "" : ",") + num(id);
  return out;
}

// The place is added together with its " in ", so a meet without a stored place reads as name and
// dates with no gap for a missing word.
std::string meetLine(const VEMELDEXP_INFO& info) {
  std::string text = vemeldexpInfo(info, "wName");
  if (!vemeldexpInfo(info, "wOrt").empty()) text += " in " + vemeldexpInfo(info, "wOrt");
  return text + " " + expDateRange(vemeldexpInfo(info, "wVon"), vemeldexpInfo(info, "wBis"));
}

std::string lsvText(const VEMELDEXP_INFO& info) {
  return vemeldexpInfo(info, "vLSV") + " (" + convFederation(vemeldexpInfo(info, "vLSV"), CONV_DB, CONV_GERMAN) + ")";
}

// Height 5 and vertical centring are fixed here so that the lines of the documents match. ln
// decides where the next cell goes: to the right, below, or on a new line. The last cell of a row
// therefore has to pass VECVI_LN_NEXTLINE.
void cell(VECVI_DOCUMENT* doc, double width, const std::string& text, std::int64_t ln, std::int64_t align,
          std::int64_t border = VECVI_BORDER_NONE) {
  vecviTextCell(doc, width, 5, text, ln, border, align, VECVI_VALIGN_CENTER, 0);
}

// Two values with the separator between them; an empty one is left out with the separator.
std::string joined(const std::string& a, const char* separator, const std::string& b) {
  // With one side empty, a + b is simply the other side; with both empty the result is empty too,
  // which lets callers test it to drop a whole line. "12345" and "" with a blank between give
  // "12345" without a trailing blank.
  return a.empty() || b.empty() ? a + b : a + separator + b;
}

// The contact person as "Name, Vorname".
std::string contactName(const VEMELDEXP_INFO& info) {
  return joined(vemeldexpInfo(info, "aName"), ", ", vemeldexpInfo(info, "aVorname"));
}

// The club block of the entry list and the entry form. A line whose value is not stored is left
// out, so that no label stands over a lone comma or colon.
void clubBlock(VECVI_DOCUMENT* doc, const VEMELDEXP_INFO& info) {
  auto v = [&](const char* key) { return vemeldexpInfo(info, key); };
  // The values are held as strings, not as pointers into the facts, because the lookup returns
  // temporaries that would be gone before the loop below prints them.
  const std::pair<const char*, std::string> lines[] = {{"Vereinsname:", v("vName")},
                                                       {"Vereins-ID:", v("vKennz")},
                                                       {"Landesschwimmverband:", lsvText(info)},
                                                       {"Ansprechpartner:", contactName(info)}};
  for (const auto& [label, value] : lines) {
    if (value.empty()) continue;
    cell(doc, 40, label, VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
    cell(doc, 0, value, VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  }
  // The address lines are gathered before anything is drawn: the label must appear once, and not
  // at all without a line, and the loop has to know which line is the last.
  std::vector<std::string> address;
  // The prefix goes in only with a value, so a club without a telephone number gets no bare
  // "Telefon: ".
  auto add = [&address](const std::string& text, const std::string& value) {
    if (!value.empty()) address.push_back(text + value);
  };
  add("", v("vStraße"));
  add("", joined(v("vPLZ"), " ", v("vOrt")));
  add("Telefon: ", v("vTel"));
  add("E-Mail: ", v("vMail"));
  if (address.empty()) return;
  cell(doc, 40, "Anschrift:", VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
  // The lines stack under one another beside the single label: with three of them the first two
  // use VECVI_LN_BELOW and the third VECVI_LN_NEXTLINE, which returns to the start of a new row
  // for whatever the caller draws next.
  for (std::size_t i = 0; i < address.size(); ++i)
    cell(doc, 0, address[i], i + 1 < address.size() ? VECVI_LN_BELOW : VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
}

// Common start of the entry list, the entry form and the transfer sheet. The header lines are
// complete before header and footer are attached, and both are attached before the first section
// begins. The caller receives the document with that section open and starts its own block in it.
VECVI_DOCUMENT* newDocument(const std::string& title, const std::vector<std::pair<std::string, std::string>>& labels) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = title;
  for (const auto& [label, value] : labels) expHeaderAddLine(header, kExpLineLabel, label, value);
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  return doc;
}

// Runs an HTML document: the template is opened before the output is created, so a missing
// template leaves no file behind and never empties an existing one.
template <typename Fill>
int runHtml(const std::string& templatePath, const std::string& path, bool bom, Fill fill) {
  HtmlTemplate tpl;
  if (!tpl.open(templatePath)) return kVemeldexpHtmlNoTemplate;
  HtmlOutput out;
  if (!out.create(path, bom)) return kVemeldexpHtmlNoOutput;
  // The result is kept instead of returning at once, so that the output is closed after a failed
  // fill as well.
  const bool ok = fill(tpl, out);
  // close() stands first in the condition: with the operands swapped, a failed fill would skip it.
  // A failed fill and a failed close are both reported as kVemeldexpHtmlNoOutput.
  return out.close() && ok ? kVemeldexpHtmlOk : kVemeldexpHtmlNoOutput;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HTML values

HtmlValues vemeldexpHtmlHead(const VEMELDEXP_INFO& info) {
  auto v = [&](const char* key) { return vemeldexpInfo(info, key); };
  // The keys are the placeholder names of the HTML templates, shared by the entry list and the
  // entry form. Renaming one here leaves the matching placeholder in a user's template without a
  // value. Missing facts come through as empty texts.
  HtmlValues out = {{"WETTKAMPF", v("wName")},
                    {"DATUM-BEGINN", v("wVon")},
                    {"DATUM-ENDE", v("wBis")},
                    {"ORT", v("wOrt")},
                    {"VEREIN", v("vName")},
                    {"VEREINSID", v("vKennz")},
                    {"LSVID", lsvText(info)},
                    {"ANSPRECHPARTNER", contactName(info)},
                    {"STRASSENR", v("vStraße")},
                    {"PLZORT", joined(v("vPLZ"), " ", v("vOrt"))},
                    {"TELEFON", v("vTel")},
                    {"EMAIL", v("vMail")}};
  return out;
}

// ---------------------------------------------------------------------------------------------
// Fees

std::string vemeldexpAmount(std::int64_t cents) {
  // Turns whole cents into the German amount text shown in the rows. vemeldexpCents is the way
  // back; the fee rows carry texts, so sums and storing go through that pair.
  return convAmount(num(cents), CONV_DB, CONV_GERMAN);
}

// Reads an amount text back into cents by converting it to the database form first. An empty text
// counts 0, which is what the unit price of a flat fee row holds.
std::int64_t vemeldexpCents(const std::string& amount) {
  if (amount.empty()) return 0;
  // An item's total is at most its largest count times the largest amount: a stored value beyond
  // it (an older database) is cut there, so that no sum of items overflows.
  constexpr std::int64_t kMost = kMiscAmountMaxCents * kMiscNumberCount.hi;
  // The cut works in both directions, so a large negative value is held at -kMost just as a large
  // positive one is held at kMost.
  return std::clamp<std::int64_t>(miscTextToInt(convAmount(amount, CONV_GERMAN, CONV_DB)), -kMost, kMost);
}

// Builds a row from typed text. The count text is kept as typed, while the total is worked out
// from the numbers read: count 3 at 1250 cents gives a total of 3750 cents.
VEMELDEXP_FEE vemeldexpFeeRow(const std::string& posten, const std::string& anzahl, const std::string& betrag) {
  // The page checked both by their rules; a text that is none counts 0.
  std::int64_t cents = 0;
  // cents is set back to 0 on failure so that the result does not depend on what the failed
  // reading left in it.
  if (!miscAmountCents(betrag, cents)) cents = 0;
  // The count is cut to the allowed range before it is multiplied. The upper end of that range is
  // also a factor of the limit in vemeldexpCents, so the two belong together when one is changed.
  const std::int64_t count = miscClampCount(miscTextToInt(anzahl), kMiscNumberCount);
  return {posten, anzahl, vemeldexpAmount(cents), vemeldexpAmount(cents * count)};
}

namespace {

// The name doubles as a marker: vemeldexpComputeFees writes it and vemeldexpStoredFees recognises
// the stored flat fee by it. With another text here, flat fees stored earlier would be shown as
// ordinary rows with count 1.
constexpr const char* kFlatFee = "Pauschalbetrag";

// The counterpart of vemeldexpFeeRow for numbers the program already has; unit is in cents and the
// total is worked out here.
VEMELDEXP_FEE feeRow(const std::string& posten, std::int64_t count, std::int64_t unit) {
  return {posten, num(count), vemeldexpAmount(unit), vemeldexpAmount(unit * count)};
}

// Count of distinct entries of the meet by kind, optionally per event; the club condition as the
// kind asks for it.
std::string entryCountSql(std::int64_t meet, std::int64_t club, bool relay, bool perEvent) {
  // The shape of the result depends on perEvent, and kindRows reads it by position: event number,
  // fee and count with it, the count alone without it. DISTINCT is needed because the join on
  // start rights yields an entry once per matching start right, which could count an entry twice
  // when the club is left open.
  std::string sql = perEvent ? "SELECT wettkampf.nr, wettkampf.meldegeld, COUNT(DISTINCT meldung.id)"
                             : "SELECT COUNT(DISTINCT meldung.id)";
  sql += " FROM meldung INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id";
  // meldung.sportler has two meanings. With zeittyp -1 it is the id of an athlete, with -4 the id
  // of a relay team. The join and the zeittyp condition must therefore change together, or ids of
  // one table would be matched against the other.
  if (!relay) {
    // datumbis = 0 marks a start right without an end date, that is one still in force. The club
    // of an individual entry comes from this start right, not from the entry itself.
    sql += " INNER JOIN sportler ON meldung.sportler = sportler.id INNER JOIN startrecht ON startrecht.sportler = "
           "sportler.id AND startrecht.datumbis = 0";
    if (club >= 0) sql += " AND startrecht.verein = " + num(club);
    sql += " WHERE meldung.zeittyp = -1";
  } else {
    // The relay table serves the club condition alone, so it is joined only when a club is given;
    // a negative club counts the relay entries of all clubs.
    if (club >= 0) sql += " INNER JOIN staffel ON staffel.id = meldung.sportler AND staffel.verein = " + num(club);
    sql += " WHERE meldung.zeittyp = -4";
  }
  // Both branches above have opened the WHERE clause by now, so further conditions can follow with
  // AND.
  sql += " AND wettkampf.veranstaltung = " + num(meet);
  // The number of swimmers separates the kinds of event: more than 1 is a relay, exactly 1 an
  // individual event. Free events are left out, and ordering by event number gives kindRows the
  // first event of each fee first.
  if (perEvent)
    sql += std::string(" AND wettkampf.anz ") + (relay ? "> 1" : "= 1") +
           " AND wettkampf.meldegeld > 0 GROUP BY wettkampf.nr, wettkampf.meldegeld ORDER BY wettkampf.nr";
  return sql;
}

// The rows of one kind (individual or relay): one row at the meet's unit fee, at the events' common
// fee, or one row per fee of the events.
bool kindRows(std::int64_t meet, std::int64_t club, bool relay, std::int64_t unitFee,
              std::vector<VEMELDEXP_FEE>& out) {
  const std::string label = relay ? "Staffelmeldungen" : "Einzelmeldungen";
  // The total count is fetched up front because three of the four outcomes below use it: the
  // meet's unit fee, the common fee of the events and the row without any fee.
  if (!dbExecute(entryCountSql(meet, club, relay, false))) return false;
  const std::int64_t count = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  // A unit fee stored for the meet takes precedence; the fees of the events are then not looked
  // at.
  if (unitFee != 0) {
    out.push_back(feeRow(label, count, unitFee));
    return true;
  }
  // Uniform only when every event of the kind has the same fee above 0.
  if (!dbExecute("SELECT meldegeld FROM wettkampf WHERE veranstaltung = " + num(meet) + " AND anz " +
                 (relay ? "> 1" : "= 1")))
    return false;
  // Fees 500, 500 are uniform and give one row; 500, 700 are not. A fee of 0 also breaks
  // uniformity, even when all events have it, so that case goes on to the grouping below and ends
  // in the row with price 0.
  bool any = false, uniform = true;
  std::int64_t fee = 0;
  while (dbNextRow()) {
    const std::int64_t f = dbGetLong(0);
    // The comparison is with the event before, which is enough: as soon as one neighbour differs,
    // uniform stays false. any guards the first event, which has nothing to be compared with.
    if (f <= 0 || (any && f != fee)) uniform = false;
    fee = f;
    any = true;
  }
  dbFinishQuery();
  if (any && uniform) {
    out.push_back(feeRow(label, count, fee));
    return true;
  }
  // Per fee, in the order of the first event of each fee; entries of free events cost nothing.
  if (!dbExecute(entryCountSql(meet, club, relay, true))) return false;
  struct Group {
    std::string events;
    std::int64_t count = 0;
  };
  // The map sorts by fee, so the order of first appearance is kept separately. Events 1 at 500, 2
  // at 700 and 3 at 500 give order 500, 700 and the rows "Einzelmeldungen WK 1, 3" and
  // "Einzelmeldungen WK 2".
  std::vector<std::int64_t> order;
  std::map<std::int64_t, Group> groups;
  while (dbNextRow()) {
    const std::int64_t f = dbGetLong(1);
    Group& g = groups[f];
    // An empty event list means the fee is seen for the first time. This has to be tested before
    // the next line appends the number, otherwise no fee would enter the order.
    if (g.events.empty()) order.push_back(f);
    g.events += (g.events.empty() ? "" : ", ") + num(dbGetLong(0));
    g.count += dbGetLong(2);
  }
  dbFinishQuery();
  // No event with a fee has entries. The kind still gets its row, with the full count and price 0,
  // so the sheet shows how many entries there are.
  if (order.empty()) {
    out.push_back(feeRow(label, count, 0));
    return true;
  }
  for (std::int64_t f : order) out.push_back(feeRow(label + " WK " + groups[f].events, groups[f].count, f));
  return true;
}

}  // namespace

// Returns the number of rows, so 0 means that nothing is stored for this meet and club, while -1
// stands for a failed query. Totals are not stored; they are worked out again from count and unit
// price.
int vemeldexpStoredFees(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_FEE>& out) {
  out.clear();
  // The query functions here select the club database themselves before their first statement, so
  // they do not depend on which database the caller used last.
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT posten, anzahl, betrag FROM meldebogen WHERE veranstaltung = " + num(meet) +
                 " AND verein = " + num(club) + " ORDER BY id"))
    return -1;
  while (dbNextRow()) {
    const std::string posten = dbGetString(0);
    const std::int64_t count = dbGetLong(1), unit = dbGetLong(2);
    // The flat fee is stored as one unit of its amount and shown as it was.
    if (posten == kFlatFee && count == 1)
      out.push_back({posten, "", "", vemeldexpAmount(unit)});
    else
      out.push_back(feeRow(posten, count, unit));
  }
  dbFinishQuery();
  return static_cast<int>(out.size());
}

// Works the fees out afresh from the entries, in the order individual, relay, flat fee. When it
// returns 0, rows of a part that succeeded may already be in out, so the result must be checked
// before the rows are used.
int vemeldexpComputeFees(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_FEE>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT einzelmeldegeld, staffelmeldegeld, geldpauschal FROM veranstaltung WHERE id = " + num(meet)))
    return 0;
  // These stay 0 when the meet is not found, which then reads like a meet without fees of its own.
  std::int64_t single = 0, relay = 0, flat = 0;
  if (dbNextRow()) {
    single = dbGetLong(0);
    relay = dbGetLong(1);
    flat = dbGetLong(2);
  }
  dbFinishQuery();
  if (!kindRows(meet, club, false, single, out)) return 0;
  if (!kindRows(meet, club, true, relay, out)) return 0;
  // Only the total is filled. The empty count and unit price are what vemeldexpStoreFees
  // recognises a flat fee by, so they must not be replaced by "1" or an amount.
  if (flat > 0) out.push_back({kFlatFee, "", "", vemeldexpAmount(flat)});
  return 1;
}

// Sums the total column, since a flat fee has an amount nowhere else. The texts are read back
// through vemeldexpCents, whose limit on the single amount keeps the sum from overflowing.
std::int64_t vemeldexpFeeSum(const std::vector<VEMELDEXP_FEE>& rows) {
  std::int64_t sum = 0;
  for (const VEMELDEXP_FEE& r : rows) sum += vemeldexpCents(r.zGesamt);
  return sum;
}

// Replaces the stored sheet of this meet and club as a whole. Deleting and inserting share one
// write unit that is committed at the very end, so the early returns with 0 leave before anything
// is committed.
int vemeldexpStoreFees(std::int64_t meet, std::int64_t club, const std::vector<VEMELDEXP_FEE>& rows) {
  dbSelect(DB_CLUB);
  // Negative ids stand for "no meet" or "no club" and are turned away before the write unit is
  // opened.
  if (meet < 0 || club < 0) return 0;
  DbWriteUnit unit;
  if (!unit.ok()) return 0;
  // The old rows go first, so that rows the user removed from the sheet do not come back on the
  // next load.
  if (!dbExecute("DELETE FROM meldebogen WHERE veranstaltung = ? AND verein = ?", "", 1, -1, {meet, club})) return 0;
  for (const VEMELDEXP_FEE& r : rows) {
    // The unit price is stored, not the total; vemeldexpStoredFees multiplies again when it loads
    // the row.
    std::int64_t count = miscTextToInt(r.zAnzahl), amount = vemeldexpCents(r.zEinzel);
    // The flat fee: one unit of its amount, so that a reload shows it again.
    if (r.zAnzahl.empty() && r.zEinzel.empty() && !r.zGesamt.empty()) {
      count = 1;
      amount = vemeldexpCents(r.zGesamt);
    }
    // Rows with count 0 are not stored and are therefore gone after a reload. The flat fee passes
    // because its count was set to 1 just above.
    if (count == 0) continue;
    // A negative id means that no new id could be had; it is treated like a failed write and ends
    // the whole storing.
    const std::int64_t id = dbNewId("meldebogen");
    if (id < 0 || !vecoreWriteMeldebogen(0, id, meet, club, r.zPosten, count, amount)) return 0;
  }
  return unit.commit() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Entry list

int vemeldexpQueryEntryList(std::int64_t meet, std::int64_t club, const std::vector<std::int64_t>& groups,
                            std::vector<VEMELDEXP_MELDEZEILE>& rows, int& individual, int& relay) {
  // Individual entries are put in first and relay entries after them. The two counts are derived
  // from that order: individual is the size after the first query, relay what the second one
  // added.
  rows.clear();
  individual = relay = 0;
  dbSelect(DB_CLUB);
  // The columns are read by position below, so a change to this list means renumbering the reads.
  // The licence is the one LEFT JOIN: an athlete without an annual licence must still appear in
  // the list.
  std::string sql =
      "SELECT adresse.vorname, adresse.name, adresse.geburtstag, wettkampf.nr, wettkampf.laenge, "
      "wettkampf.schwimmart, meldung.zeit, adresse.geschlecht, lizenz.code FROM adresse INNER JOIN sportler ON "
      "sportler.adresse = adresse.id INNER JOIN meldung ON meldung.sportler = sportler.id INNER JOIN wettkampf ON "
      "meldung.wettkampf = wettkampf.id INNER JOIN startrecht ON startrecht.sportler = sportler.id AND "
      "startrecht.datumbis = 0 LEFT JOIN lizenz ON sportler.jahreslizenz = lizenz.id WHERE "
      "wettkampf.veranstaltung = " +
      num(meet) + " AND meldung.zeittyp = -1 AND startrecht.verein = " + num(club);
  // The group filter belongs to athletes. The relay query further down has no such condition, so
  // relay teams are listed whatever groups are chosen.
  if (!groups.empty()) sql += " AND sportler.gruppe IN (" + idList(groups) + ")";
  // Dates are stored as year, month, day in one number, so dividing by 10000 leaves the birth
  // year, and DESC puts the youngest first. Sorting by names after that keeps the entries of an
  // athlete next to each other, which vemeldexpBuildEntryListDoc needs for its headings.
  sql += " ORDER BY adresse.geschlecht, adresse.geburtstag / 10000 DESC, adresse.name, adresse.vorname, "
         "wettkampf.sortpos, wettkampf.nr";
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) {
    VEMELDEXP_MELDEZEILE r;
    r.zVorname = dbGetString(0);
    r.zName = dbGetString(1);
    // 20080315 becomes 2008.
    r.iJahrgang = dbGetLong(2) / 10000;
    r.iWkNr = dbGetLong(3);
    r.iLaenge = dbGetLong(4);
    const std::string stroke = num(dbGetLong(5));
    r.zStrokeShort = convToUpper(convStrokeTechnique(stroke, "", CONV_DB, CONV_GERMAN, 1));
    r.zStrokeName = convStrokeTechnique(stroke, "", CONV_DB, CONV_GERMAN, 0);
    r.iZeit = dbGetLong(6);
    r.iGens = dbGetLong(7);
    // The ID is the run of digits at the start of the licence code; a code without any gives 0,
    // which vemeldexpDsvIdText turns into its "none" text.
    r.iDsvId = vemeldexpLeadingInteger(dbGetString(8));
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  individual = static_cast<int>(rows.size());
  // Relay teams have no birth year or licence, so those fields keep their defaults. The name of
  // the team goes into zName and the first name stays empty.
  if (!dbExecute("SELECT staffel.name, wettkampf.nr, wettkampf.anz, wettkampf.laenge, wettkampf.schwimmart, "
                 "meldung.zeit, wettkampf.gens FROM staffel INNER JOIN meldung ON meldung.sportler = staffel.id "
                 "INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id WHERE staffel.veranstaltung = " +
                 num(meet) + " AND staffel.verein = " + num(club) +
                 " AND meldung.zeittyp = -4 ORDER BY staffel.nr, staffel.name, wettkampf.sortpos, wettkampf.nr"))
    return 0;
  while (dbNextRow()) {
    VEMELDEXP_MELDEZEILE r;
    r.zName = dbGetString(0);
    r.iWkNr = dbGetLong(1);
    r.iAnz = dbGetLong(2);
    r.iLaenge = dbGetLong(3);
    const std::string stroke = num(dbGetLong(4));
    r.zStrokeShort = convToUpper(convStrokeTechnique(stroke, "", CONV_DB, CONV_GERMAN, 1));
    r.zStrokeName = convStrokeTechnique(stroke, "", CONV_DB, CONV_GERMAN, 0);
    r.iZeit = dbGetLong(5);
    r.iGens = dbGetLong(6);
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  // The rows gathered by the first query are taken off, leaving those of the relay query.
  relay = static_cast<int>(rows.size()) - individual;
  return 1;
}

// An ID below 1 means that there is none. As an example of the padding, 4711 becomes "DSV-ID:
// 004711", while 1234567 stays as it is.
std::string vemeldexpDsvIdText(std::int64_t dsvId) {
  if (dsvId < 1) return "keine DSV-ID vorhanden";
  std::string digits = num(dsvId);
  // Zero-padded to six places; a longer number is printed whole.
  if (digits.size() < 6) digits.insert(0, 6 - digits.size(), '0');
  return "DSV-ID: " + digits;
}

// Prints the rows in the order given and opens a new heading whenever name, first name or gender
// changes. Rows of one athlete must therefore be adjacent, as vemeldexpQueryEntryList delivers
// them; scattered rows would repeat the heading and raise the running number.
VECVI_DOCUMENT* vemeldexpBuildEntryListDoc(const VEMELDEXP_INFO& info, const std::string& groups,
                                           const std::vector<VEMELDEXP_MELDEZEILE>& rows, int individual,
                                           int relay) {
  std::vector<std::pair<std::string, std::string>> labels = {{"Veranstaltung", meetLine(info)},
                                                             {"Verein", vemeldexpInfo(info, "vName")}};
  if (!groups.empty()) labels.push_back({"Gruppen", groups});
  VECVI_DOCUMENT* doc = newDocument("Meldeliste", labels);
  const double w = vecviGetPageWidth(doc, 0, 1);
  vecviBeginBlock(doc, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  clubBlock(doc, info);
  vecviLn(doc, 5);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 3);
  std::string previous;
  // The running number counts headings, not entries, and goes on from the athletes to the relay
  // teams.
  int athlete = 1;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const VEMELDEXP_MELDEZEILE& r = rows[i];
    // The number of swimmers tells the two kinds of row apart. It decides about the name format,
    // the licence line and the "4 x " in front of the distance.
    const bool single = r.iAnz < 2;
    const std::string gender = convGender(num(r.iGens), CONV_DB, CONV_DSV);
    // Gender is part of the key, so teams of the same name entered for different genders get
    // headings of their own.
    const std::string key = r.zName + r.zVorname + num(r.iGens);
    if (i == 0 || key != previous) {
      vecviBeginBlock(doc, 0);
      vecviSetFontStyle(doc, VECVI_FONT_UNDERLINE);
      vecviLn(doc, 2);
      // The number takes 10 and the name starts beside it. VECVI_LN_BELOW then puts the licence
      // cell of width 50 under the name, so the first entry begins at 10 + 50 = 60, level with the
      // further entries.
      cell(doc, 10, num(athlete), VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
      cell(doc, 0,
           single ? miscFormatName(r.zName, r.zVorname) + " (" + gender + ", " + num(r.iJahrgang) + ")"
                  : r.zName + " (" + gender + ")",
           VECVI_LN_BELOW, VECVI_ALIGN_LEFT);
      // A relay has no licence line, but its empty cell is still drawn, because the event cells
      // behind it need the same offset.
      vecviSetFontStyle(doc, single ? VECVI_FONT_ITALIC : VECVI_FONT_UNDERLINE);
      cell(doc, 50, single ? vemeldexpDsvIdText(r.iDsvId) : "", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
      vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
      ++athlete;
    } else {
      // A further entry of the same athlete skips the 60 taken by number and licence, so that the
      // events stand in one column.
      cell(doc, 60, "", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    }
    previous = key;
    cell(doc, 20, "WK " + num(r.iWkNr), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    const std::string event = (single ? "" : num(r.iAnz) + " x ") + num(r.iLaenge) + "m " + r.zStrokeName + " " +
                              convGender(num(r.iGens), CONV_DB, CONV_GERMAN);
    // 60 for the left part, 20 for the event number and w - 110 here leave 30 for the time: at a
    // width of 190 that is 60 + 20 + 80 = 160.
    cell(doc, w - 110, event, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
    vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
    cell(doc, 0, convTime(r.iZeit, "", CONV_DB, CONV_GERMAN), VECVI_LN_NEXTLINE, VECVI_ALIGN_RIGHT);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  }
  vecviLn(doc, 5);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 2);
  cell(doc, 50, "Einzelmeldungen gesamt: ", VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
  cell(doc, 40, num(individual), VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  cell(doc, 50, "Staffelmeldungen gesamt: ", VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
  cell(doc, 40, num(relay), VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  return doc;
}

// Defines the columns and then adds the values row by row, addressing them by column name.
void vemeldexpEntryListCsv(const std::vector<VEMELDEXP_MELDEZEILE>& rows, CSVEXP_DEFINITION& def) {
  def.zSubject = "Vereinsmeldeliste";
  struct Col {
    const char* name;
    const char* desc;
    const char* pattern;
  };
  // The pattern describes what a value of the column looks like. For the time it allows an
  // optional part in front: both "1:02,50" preceded by "0:" and a plain "01:02,50" match.
  const Col cols[] = {
      {"Name", "Name des gemeldeten Sportlers", ".*"},
      {"Vorname", "Vorname des gemeldeten Sportlers", ".*"},
      {"Jahrgang", "Geburtsjahrgang des gemeldeten Sportlers", "\\d+"},
      {"Geschlecht", "Geschlecht des gemeldeten Sportlers", ".*"},
      {"DSV-ID", "DSV-Lizenzcode des gemeldeten Sportlers", "\\d+"},
      {"Wettkampf", "Wettkampfnummer des gemeldeten Wettkampfes", "\\d+"},
      {"Anzahl Starter", "Anzahl der Starter in diesem Wettkampf (für Staffeln)", "\\d+"},
      {"Distanz", "zurückzulegende Distanz im Wettkampf", "\\d+"},
      {"Schwimmart kurz", "Abkürzung der Schwimmart", ".*"},
      {"Schwimmart Name", "volle Bezeichnung der Schwimmart", ".*"},
      {"Meldezeit", "Meldezeit des Sportlers", "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}"},
  };
  // The index serves as the position of the column, so the order of the table above is the order
  // in the file.
  for (std::size_t c = 0; c < std::size(cols); ++c)
    csvexpAddColumn(&def, cols[c].name, cols[c].desc, cols[c].pattern, static_cast<std::int64_t>(c), 1);
  for (const VEMELDEXP_MELDEZEILE& r : rows) {
    // The order has to follow cols exactly, since both arrays are walked with the same index. A
    // column added to one of them must be added to the other in the same place.
    const std::string values[] = {r.zName,
                                  r.zVorname,
                                  num(r.iJahrgang),
                                  convGender(num(r.iGens), CONV_DB, CONV_DSV),
                                  num(r.iDsvId),
                                  num(r.iWkNr),
                                  num(r.iAnz),
                                  num(r.iLaenge),
                                  r.zStrokeShort,
                                  r.zStrokeName,
                                  convTime(r.iZeit, "", CONV_DB, CONV_GERMAN)};
    for (std::size_t c = 0; c < std::size(cols); ++c) csvexpAddValue(&def, cols[c].name, values[c]);
  }
}

int vemeldexpEntryListHtml(const std::string& templatePath, const std::string& path, const VEMELDEXP_INFO& info,
                           const std::vector<VEMELDEXP_MELDEZEILE>& rows, int individual, int relay) {
  return runHtml(templatePath, path, false, [&](const HtmlTemplate& tpl, HtmlOutput& out) {
    HtmlAthleteItems items;
    items.count = rows.size();
    // Rows of one athlete share this key. It is made of the names alone and, like the headings of
    // the printed list, relies on the rows being sorted.
    items.key = [&](std::size_t i) { return rows[i].zName + rows[i].zVorname; };
    items.athlete = [&](std::size_t i, int no) {
      const VEMELDEXP_MELDEZEILE& r = rows[i];
      HtmlValues v = {{"LFDNR", num(no)}, {"NACHNAME", r.zName}};
      // First name, ID and birth year are set for single swimmers only; for a relay team these
      // placeholders are not supplied at all, rather than being filled with 0.
      if (r.iAnz == 1) {
        v["VORNAME"] = r.zVorname;
        v["SWID"] = num(r.iDsvId);
        v["JAHRGANG"] = num(r.iJahrgang);
      }
      return v;
    };
    items.entry = [&](std::size_t i) {
      const VEMELDEXP_MELDEZEILE& r = rows[i];
      return HtmlValues{{"WKNR", num(r.iWkNr)},
                        {"STRECKE", num(r.iLaenge) + "m " + r.zStrokeShort},
                        {"MELDEZEIT", convTime(r.iZeit, "", CONV_DB, CONV_GERMAN)}};
    };
    const HtmlValues tail = {{"EINZELMELDUNG", num(individual)},
                             {"STAFFELMELDUNG", num(relay)},
                             {"PROGRAMMHINWEISE", htmlProgramNote()}};
    return htmlWriteAthletes(tpl, out, vemeldexpHtmlHead(info), items, tail);
  });
}

// ---------------------------------------------------------------------------------------------
// Entry form

std::int64_t vemeldexpCountOfficials(std::int64_t meet, std::int64_t club) {
  // Counts registrations, whether or not a session is attached to them. A failed query gives -1,
  // so that the caller can tell it from a club that has registered nobody.
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT COUNT(*) FROM kampfrichtermeldung INNER JOIN kampfrichter ON "
                 "kampfrichtermeldung.kampfrichter = kampfrichter.id WHERE kampfrichtermeldung.veranstaltung = " +
                 num(meet) + " AND kampfrichter.verein = " + num(club)))
    return -1;
  const std::int64_t n = dbNextRow() ? dbGetLong(0) : 0;
  dbFinishQuery();
  return n;
}

namespace {

// Shared by the two queries below, which add their own columns in front and conditions behind.
// These are inner joins, so an official needs both an address and a licence record to be listed.
const char* const kOfficialJoins =
    " FROM kampfrichtermeldung INNER JOIN kampfrichter ON kampfrichtermeldung.kampfrichter = kampfrichter.id "
    "INNER JOIN adresse ON kampfrichter.adresse = adresse.id INNER JOIN lizenz ON kampfrichter.lizenz = lizenz.id";

}  // namespace

// Gives one line per official and session, so an official with three sessions appears three times.
// The order by name keeps those lines together, which the entry form uses to print name and number
// once.
int vemeldexpQueryOfficialSessions(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_OFFICIAL_LINE>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.name, adresse.vorname, lizenz.stufe, abschnitt.nr, kampfrichterabschnitt.einsatz" +
                 std::string(kOfficialJoins) +
                 " INNER JOIN kampfrichterabschnitt ON kampfrichterabschnitt.kampfrichtermeldung = "
                 "kampfrichtermeldung.id INNER JOIN abschnitt ON kampfrichterabschnitt.abschnitt = abschnitt.id "
                 "WHERE kampfrichtermeldung.veranstaltung = " +
                 num(meet) + " AND kampfrichter.verein = " + num(club) +
                 " ORDER BY adresse.name, adresse.vorname, abschnitt.nr"))
    return 0;
  while (dbNextRow())
    out.push_back({miscFormatName(dbGetString(0), dbGetString(1)), dbGetString(2), dbGetLong(3), dbGetString(4)});
  dbFinishQuery();
  return 1;
}

// Gives one line per registration, in the order in which they were made. Session 0 and an empty
// wish fill the fields that belong to the other query; the HTML form does not print them.
int vemeldexpQueryOfficials(std::int64_t meet, std::int64_t club, std::vector<VEMELDEXP_OFFICIAL_LINE>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT adresse.name, adresse.vorname, lizenz.stufe" + std::string(kOfficialJoins) +
                 " WHERE kampfrichtermeldung.veranstaltung = " + num(meet) + " AND kampfrichter.verein = " +
                 num(club) + " ORDER BY kampfrichtermeldung.id"))
    return 0;
  while (dbNextRow()) out.push_back({miscFormatName(dbGetString(0), dbGetString(1)), dbGetString(2), 0, ""});
  dbFinishQuery();
  return 1;
}

// Joins the text templates of the ticked statements. The position in ticked has to match the
// position in kTemplates: ticked[2] brings in the text on the start right. Each text is followed
// by a blank, which separates it from the next one.
std::string vemeldexpDeclarationText(const bool ticked[5]) {
  static const char* const kTemplates[] = {
      "Vereinsmeldung-Versicherung-Ermächtigung", "Vereinsmeldung-Versicherung-Sportgesundheit",
      "Vereinsmeldung-Versicherung-Startrecht", "Vereinsmeldung-Versicherung-Staffelteilnehmer",
      "Vereinsmeldung-Versicherung-Datenschutz"};
  std::string out;
  for (int i = 0; i < 5; ++i)
    if (ticked[i]) out += prefsText(kTemplates[i]) + " ";
  // Only blanks (every template missing) count as no declaration.
  return out.find_first_not_of(' ') == std::string::npos ? std::string() : out;
}

VECVI_DOCUMENT* vemeldexpBuildEntryFormDoc(std::int64_t meet, std::int64_t club, const VEMELDEXP_INFO& info,
                                           const VEMELDEXP_FORM& form) {
  // Both queries run before the document is created, so a failure can return nullptr without
  // leaving a half-built document behind.
  const std::int64_t registrations = vemeldexpCountOfficials(meet, club);
  if (registrations < 0) return nullptr;
  std::vector<VEMELDEXP_OFFICIAL_LINE> officials;
  // Without registrations the list is not fetched, and the section on officials is left out
  // further down.
  if (registrations > 0 && !vemeldexpQueryOfficialSessions(meet, club, officials)) return nullptr;

  VECVI_DOCUMENT* doc = newDocument("Meldebogen", {{"Veranstaltung", meetLine(info)},
                                                   {"Verein", vemeldexpInfo(info, "vName")}});
  const double w = vecviGetPageWidth(doc, 0, 1);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  clubBlock(doc, info);
  vecviLn(doc, 5);
  vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
  vecviLn(doc, 5);
  cell(doc, 0, "Der oben genannte Verein übermittelt:", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  vecviLn(doc, 3);
  // The four shares add up to the full width: at 190 they are 114, 19, 28.5 and 28.5. The total
  // row uses 0.6 and 0.4, so its label ends where the first column ends.
  const double widths[] = {0.6 * w, 0.1 * w, 0.15 * w, 0.15 * w};
  auto feeLine = [&](const std::string texts[4]) {
    for (int c = 0; c < 4; ++c)
      cell(doc, widths[c], texts[c], c == 3 ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT,
           VECVI_BORDER_BOTTOM);
  };
  vecviSetFontStyle(doc, VECVI_FONT_BOLD);
  const std::string head[4] = {"Posten", "Anzahl", "Einzelbetrag", "Gesamtbetrag"};
  feeLine(head);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  for (const VEMELDEXP_FEE& f : form.fees) {
    // The item text can grow long, for instance with many event numbers behind "WK", and is
    // shortened to the width of its column. The amounts are printed in full.
    const std::string texts[4] = {expShortenText(doc, widths[0], f.zPosten), f.zAnzahl + " x ", f.zEinzel + " EUR",
                                  f.zGesamt + " EUR"};
    feeLine(texts);
  }
  vecviSetFontStyle(doc, VECVI_FONT_BOLD);
  cell(doc, 0.6 * w, "Meldegeld gesamt", VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT, VECVI_BORDER_BOTTOM);
  cell(doc, 0.4 * w, form.zTotal, VECVI_LN_NEXTLINE, VECVI_ALIGN_RIGHT, VECVI_BORDER_BOTTOM);
  vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
  if (!form.zPayment.empty()) {
    vecviLn(doc, 3);
    cell(doc, 0, "Zahlungsart des Meldegeldes: " + form.zPayment, VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  }
  if (registrations > 0) {
    vecviLn(doc, 3);
    cell(doc, 0, "Der oben genannte Verein meldet folgende Kampfrichter:", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
    vecviLn(doc, 3);
    // The first three columns come to 0.05 + 0.4 + 0.1 = 0.55 of the width. The empty cell for
    // further sessions of the same official uses that 0.55, so a change here has to be carried
    // over to it.
    const double ow[] = {0.05 * w, 0.4 * w, 0.1 * w, 0.05 * w, 0.4 * w};
    const char* const oh[] = {"Nr.", "Name", "Stufe", "Ab.", "Einsatzwunsch"};
    vecviSetFontStyle(doc, VECVI_FONT_BOLD);
    for (int c = 0; c < 5; ++c)
      cell(doc, ow[c], oh[c], c == 4 ? VECVI_LN_NEXTLINE : VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, VECVI_BORDER_BOTTOM);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    std::string previous;
    int number = 0;
    for (const VEMELDEXP_OFFICIAL_LINE& o : officials) {
      // Officials are told apart by the formatted name, compared with the line before. number goes
      // up only on a change, so it counts officials and not sessions.
      if (o.zName != previous) {
        cell(doc, ow[0], num(++number), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, VECVI_BORDER_TOP);
        cell(doc, ow[1], o.zName, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, VECVI_BORDER_TOP);
        cell(doc, ow[2], convOfficialGroup(o.zStufe, CONV_DB, CONV_DSV), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT,
             VECVI_BORDER_TOP);
      } else {
        cell(doc, 0.55 * w, "", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT);
      }
      previous = o.zName;
      cell(doc, ow[3], num(o.iAbschnitt), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, VECVI_BORDER_TOP);
      cell(doc, ow[4], o.zEinsatz, VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT, VECVI_BORDER_TOP);
    }
  }
  if (!form.zDeclaration.empty()) {
    vecviLn(doc, 3);
    cell(doc, 0, "Erklärung des meldenden Vereins:", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
    vecviLn(doc, 3);
    vecviParagraphCell(doc, 0, 0, form.zDeclaration, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
  }
  if (form.bSignature) {
    vecviLn(doc, 20);
    const int today = rt::dateToday();
    cell(doc, 70, vemeldexpInfo(info, "vOrt") + ", " + convDate(num(today), CONV_DB, CONV_DSV), VECVI_LN_RIGHT,
         VECVI_ALIGN_LEFT);
    // The picture needs both the switch and a stored image, whose id is above 0. It is placed with
    // VECVI_LN_BELOW, so the signature line comes under it; without a picture that line stands
    // directly beside place and date.
    if (form.bSignaturePicture && form.iSignatureImage > 0)
      vecviImageCell(doc, 40, 10, 40, 10, form.iSignatureImage, VECVI_LN_BELOW, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT,
                     VECVI_VALIGN_CENTER, 0);
    cell(doc, 0, "__________________________", VECVI_LN_BELOW, VECVI_ALIGN_LEFT);
    cell(doc, 0, "Vereinsvertreter", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  }
  return doc;
}

int vemeldexpEntryFormHtml(const std::string& templatePath, const std::string& path, std::int64_t meet,
                           std::int64_t club, const VEMELDEXP_INFO& info, const VEMELDEXP_FORM& form) {
  std::vector<VEMELDEXP_OFFICIAL_LINE> officials;
  // The officials are read before the output is created, so a failed query leaves an existing file
  // as it is.
  if (!vemeldexpQueryOfficials(meet, club, officials)) return 0;
  return runHtml(templatePath, path, false, [&](const HtmlTemplate& tpl, HtmlOutput& out) {
    std::vector<HtmlValues> fees, offs;
    for (const VEMELDEXP_FEE& f : form.fees)
      fees.push_back({{"POSTEN", f.zPosten},
                      {"ANZAHL", f.zAnzahl},
                      {"EINZELBETRAG", f.zEinzel + " EUR"},
                      {"GESAMTBETRAG", f.zGesamt + " EUR"}});
    int no = 0;
    for (const VEMELDEXP_OFFICIAL_LINE& o : officials)
      offs.push_back({{"LFDNR", num(++no)},
                      {"KARINAME", o.zName},
                      {"KARISTUFE", convOfficialGroup(o.zStufe, CONV_DB, CONV_GERMAN)}});
    const HtmlValues middle = {{"MELDEGELD", form.zTotal},
                               {"ZAHLUNGSART", form.zPayment}};
    // The HTML form receives the declaration as a switch, not as the text that the printed form
    // uses.
    return htmlWriteForm(tpl, out, vemeldexpHtmlHead(info), fees, middle, offs, form.bDeclaration);
  });
}

// ---------------------------------------------------------------------------------------------
// Bank transfer sheet

namespace {

// A field as stored: line breaks become blanks, since the choice texts are split at them (a
// separator is refused before).
std::string storedField(std::string text) {
  // Characters are replaced one for one, so a Windows line break becomes two blanks. The parameter
  // is a copy; the caller's text stays unchanged.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Splits at the separator and keeps empty fields, so that a missing value does not move the ones
// behind it. The result has at least five elements.
std::vector<std::string> fields(const std::string& text) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = text.find(kVerdefBankSeparator, from);
    out.push_back(text.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  // Texts with fewer separators are filled up with empty fields, which lets vemeldexpBankParse use
  // the indexes 0 to 4 without checking. With more than five fields the surplus stays in the
  // vector and is ignored there.
  out.resize(std::max<std::size_t>(out.size(), 5));
  return out;
}

// Cuts blanks and tabs at both ends; a text of nothing else becomes empty.
std::string trim(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const std::size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

}  // namespace

VEMELDEXP_BANK vemeldexpBankParse(const std::string& stored) {
  // The order is holder, institute, account, bank code, purpose. It must be the same here, in
  // vemeldexpBankJoin and in the struct, or stored details would come back in the wrong fields.
  const std::vector<std::string> f = fields(stored);
  return {f[0], f[1], f[2], f[3], f[4]};
}

std::string vemeldexpBankJoin(const VEMELDEXP_BANK& b) {
  const char bar = kVerdefBankSeparator;
  // A separator inside a value is not altered here and would shift the fields behind it on
  // reading. vemeldexpStoreBank therefore asks vemeldexpBankFault first.
  return storedField(b.zInhaber) + bar + storedField(b.zInstitut) + bar + storedField(b.zIban) + bar +
         storedField(b.zBic) + bar + storedField(b.zZweck);
}

// Gives an empty text when no value holds the separator. The labels go along so that the message
// can name the field.
std::string vemeldexpBankFault(const VEMELDEXP_BANK& b) {
  return verdefBankSeparatorFault({{"Kontoinhaber", b.zInhaber},
                                   {"Kreditinstitut", b.zInstitut},
                                   {"Konto-Nr / IBAN", b.zIban},
                                   {"Bankleitzahl / BIC", b.zBic},
                                   {"Verwendungszweck", b.zZweck}});
}

// Gives 1 for a meet that was found, 0 for one that was not and -1 for a failed query. stored is
// empty in the last two cases, but also for a meet without bank details.
int vemeldexpQueryBank(std::int64_t meet, std::string& stored) {
  stored.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT bankverbindung FROM veranstaltung WHERE id = ?", "", 0, -1, {meet})) return -1;
  const int found = dbNextRow() ? 1 : 0;
  if (found) stored = dbGetString(0);
  dbFinishQuery();
  return found;
}

int vemeldexpStoreBank(std::int64_t meet, const VEMELDEXP_BANK& bank) {
  // Checked before the database is touched: values that could not be read back are not written,
  // and the old ones stay.
  if (!vemeldexpBankFault(bank).empty()) return 0;
  dbSelect(DB_CLUB);
  return dbExecute("UPDATE veranstaltung SET bankverbindung = ? WHERE id = ?", "", 1, -1,
                   {vemeldexpBankJoin(bank), meet});
}

// Reduces bank details to a key under which different spellings of one account meet. "SV Nord
// e.V.", "Spk Nord", "DE12" and "SV Nord", "Sparkasse Nord", "DE12" both end as "svnordnordde12".
// The key is meant for comparing, not for display, and leaves the purpose out.
std::string vemeldexpBankKey(const VEMELDEXP_BANK& bank) {
  std::string key = convToLower(bank.zInhaber + "|" + bank.zInstitut + "|" + bank.zIban + "|" + bank.zBic);
  // The order matters. Punctuation goes first, because "e.v." has to become "ev" before "ev" can
  // be found. The words are in lower case since the key was lowered above.
  for (const char* part : {"|", " ", ".", ",", "-", "ev", "bank", "sparkasse", "spk", "ag", "pgk"}) {
    const std::string p = part;
    // The search starts from the front after every removal, so a match that arises from closing a
    // gap is removed as well. It ends because the key gets shorter each time.
    for (std::size_t at; (at = key.find(p)) != std::string::npos;) key.erase(at, p.size());
  }
  return key;
}

// Offers the bank details of all meets, one choice per account. Of several spellings the one that
// comes first in the order of the query is kept.
int vemeldexpBankChoices(std::vector<std::string>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  if (!dbExecute("SELECT DISTINCT bankverbindung FROM veranstaltung WHERE bankverbindung IS NOT NULL AND "
                 "bankverbindung <> '' ORDER BY bankverbindung"))
    return 0;
  std::vector<std::string> values;
  while (dbNextRow()) values.push_back(dbGetString(0));
  dbFinishQuery();
  std::vector<std::string> keys;
  for (const std::string& v : values) {
    VEMELDEXP_BANK b = vemeldexpBankParse(trim(v));
    b.zZweck.clear();
    // Details without an account number are not worth offering.
    if (b.zIban.empty()) continue;
    const std::string key = vemeldexpBankKey(b);
    // The key can be empty although an account is given, when the values consist of nothing but
    // the removed parts; such an entry is skipped too.
    if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(key);
    // The line break marks the borders of the fields and the ", " behind it is for the reader.
    // vemeldexpBankFromChoice depends on exactly this form. It works because vemeldexpBankJoin has
    // turned line breaks within values into blanks.
    out.push_back(b.zInhaber + "\n, " + b.zInstitut + "\n, " + b.zIban + "\n, " + b.zBic);
  }
  return 1;
}

// Takes a choice text of vemeldexpBankChoices apart again. The purpose stays empty, since a choice
// does not carry one.
VEMELDEXP_BANK vemeldexpBankFromChoice(const std::string& text) {
  VEMELDEXP_BANK b;
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t lf = text.find('\n', from);
    parts.push_back(text.substr(from, lf == std::string::npos ? std::string::npos : lf - from));
    if (lf == std::string::npos) break;
    from = lf + 1;
  }
  // A text with fewer than four lines gets empty fields for the rest, so the accesses below stay
  // in range.
  parts.resize(std::max<std::size_t>(parts.size(), 4));
  // Drops the ", " at the start of the later lines: ", DE12" gives "DE12". A line shorter than two
  // characters counts as empty, because substr(2) would throw on it.
  auto rest = [](const std::string& p) { return p.size() >= 2 ? p.substr(2) : std::string(); };
  b.zInhaber = parts[0];
  b.zInstitut = rest(parts[1]);
  b.zIban = rest(parts[2]);
  b.zBic = rest(parts[3]);
  return b;
}

VECVI_DOCUMENT* vemeldexpBuildTransferDoc(const VEMELDEXP_INFO& info, const VEMELDEXP_BANK& bank,
                                          const std::string& total) {
  VECVI_DOCUMENT* doc = newDocument("Überweisungsvorlage", {{"Verein", vemeldexpInfo(info, "vName")},
                                                            {"Veranstaltung", meetLine(info)}});
  vecviBeginBlock(doc, 1);
  const double w = vecviGetPageWidth(doc, 0, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 3);
  vecviParagraphCell(doc, 0, 0,
                     "Für den oben genannten Wettkampf ist vom Verein das Meldegeld per Überweisung an folgende "
                     "Bankverbindung zu entrichten:",
                     VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
  vecviLn(doc, 2);
  // The rows point at the caller's strings instead of copying them; they are used only within this
  // function, while bank is still there.
  const std::pair<const char*, const std::string*> rows[] = {{"Kontoinhaber:", &bank.zInhaber},
                                                             {"Kreditinstitut:", &bank.zInstitut},
                                                             {"Kontonummer / IBAN:", &bank.zIban},
                                                             {"Bankleitzahl / BIC:", &bank.zBic},
                                                             {"Verwendungszweck:", &bank.zZweck}};
  for (const auto& [label, value] : rows) {
    cell(doc, w / 3, label, VECVI_LN_RIGHT, VECVI_ALIGN_RIGHT);
    cell(doc, 2 * w / 3, *value, VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  }
  vecviLn(doc, 2);
  cell(doc, 0, "Gemäß der dem ausrichtenden Verein übermittelten Meldung beläuft sich das zu zahlende Meldegeld auf:  ",
       VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD + VECVI_FONT_UNDERLINE, 3);
  cell(doc, 0, total + ".", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT);
  return doc;
}

int vemeldexpTransferHtml(const std::string& templatePath, const std::string& path, const VEMELDEXP_INFO& info,
                          const VEMELDEXP_BANK& bank, const std::string& total) {
  // This document is created with the byte order mark switched on, unlike the entry list and the
  // entry form.
  return runHtml(templatePath, path, true, [&](const HtmlTemplate& tpl, HtmlOutput& out) {
    auto v = [&](const char* key) { return vemeldexpInfo(info, key); };
    // The sheet has a set of values of its own: it needs the meet and the bank details, not the
    // contact and address that vemeldexpHtmlHead supplies.
    const HtmlValues values = {{"WETTKAMPF", v("wName")},
                               {"DATUM-BEGINN", v("wVon")},
                               {"DATUM-ENDE", v("wBis")},
                               {"KONTOINHABER", bank.zInhaber},
                               {"KREDITINSTITUT", bank.zInstitut},
                               {"IBAN", bank.zIban},
                               {"BIC", bank.zBic},
                               {"VERWENDUNGSZWECK", bank.zZweck},
                               {"MELDEGELD", total},
                               {"PROGRAMMHINWEISE", htmlProgramNote()}};
    return htmlWriteSimple(tpl, out, values);
  });
}

// ---------------------------------------------------------------------------------------------
// Coaches entry list

int vemeldexpQueryCoachRows(std::int64_t meet, std::int64_t club, const std::vector<std::int64_t>& groups,
                            const std::vector<std::int64_t>& sessions, bool relays, std::int64_t course,
                            std::vector<VEMELDEXP_TRAINERZEILE>& rows) {
  // Collects the individual entries, then the relay entries if wanted, and last the best times.
  // The final order is made by vemeldexpSortCoachRows, which uses iKey.
  rows.clear();
  dbSelect(DB_CLUB);
  // Orders events by session and then by position, with the event number standing in where no
  // position is set. Session 2 with position 7 gives 2007; without a position event 15 gives 2015.
  // Positions and numbers have to stay below 1000, or they would reach into the next session.
  auto sortKey = [](std::int64_t session, std::int64_t sortpos, std::int64_t nr) {
    return session * 1000 + (sortpos == 0 ? nr : sortpos);
  };
  // An entry without a time is stored as 0 and would count as the fastest. The large value makes
  // it the slowest in every comparison; vemeldexpBuildCoachListDoc turns it back into 0 for
  // printing.
  auto entryTime = [](std::int64_t t) { return t == 0 ? std::int64_t{1000000000} : t; };
  std::string sql =
      "SELECT adresse.vorname, adresse.name, adresse.geburtstag, wettkampf.nr, wettkampf.laenge, "
      "wettkampf.schwimmart, meldung.zeit, adresse.geschlecht, abschnitt.nr, wettkampf.sortpos, sportler.id FROM "
      "adresse INNER JOIN sportler ON sportler.adresse = adresse.id INNER JOIN meldung ON meldung.sportler = "
      "sportler.id INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id INNER JOIN abschnitt ON "
      "wettkampf.abschnitt = abschnitt.id INNER JOIN startrecht ON startrecht.sportler = sportler.id AND "
      "startrecht.datumbis = 0 WHERE wettkampf.veranstaltung = " +
      num(meet) + " AND startrecht.verein = " + num(club) + " AND meldung.zeittyp = -1";
  if (!groups.empty()) sql += " AND sportler.gruppe IN (" + idList(groups) + ")";
  // The filter takes session ids, whereas the rows carry the session number, which is what the
  // document prints.
  if (!sessions.empty()) sql += " AND wettkampf.abschnitt IN (" + idList(sessions) + ")";
  sql += " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr, meldung.zeit DESC";
  if (!dbExecute(sql)) return 0;
  while (dbNextRow()) {
    VEMELDEXP_TRAINERZEILE r;
    r.zVorname = dbGetString(0);
    r.zName = dbGetString(1);
    r.iGeburtstag = dbGetLong(2);
    r.iJahrgang = r.iGeburtstag / 10000;
    r.iWkNr = dbGetLong(3);
    r.iLaenge = dbGetLong(4);
    r.iSchwimmart = dbGetLong(5);
    r.zStroke = convToUpper(convStrokeTechnique(num(r.iSchwimmart), "", CONV_DB, CONV_GERMAN, 1));
    r.iZeit = entryTime(dbGetLong(6));
    r.iGens = dbGetLong(7);
    r.iAbschnitt = dbGetLong(8);
    r.iKey = sortKey(r.iAbschnitt, dbGetLong(9), r.iWkNr);
    // Kept for the best time query at the end, which looks the athlete up by id.
    r.iSportler = dbGetLong(10);
    rows.push_back(std::move(r));
  }
  dbFinishQuery();
  // Relay teams follow the session filter but not the group filter, as a team does not belong to a
  // training group.
  if (relays) {
    std::string rsql =
        "SELECT staffel.name, wettkampf.nr, wettkampf.laenge, wettkampf.schwimmart, wettkampf.anz, meldung.zeit, "
        "staffel.gens, abschnitt.nr, wettkampf.sortpos FROM staffel INNER JOIN meldung ON meldung.sportler = "
        "staffel.id INNER JOIN wettkampf ON meldung.wettkampf = wettkampf.id INNER JOIN abschnitt ON "
        "wettkampf.abschnitt = abschnitt.id WHERE wettkampf.veranstaltung = " +
        num(meet) + " AND staffel.verein = " + num(club) + " AND meldung.zeittyp = -4";
    if (!sessions.empty()) rsql += " AND wettkampf.abschnitt IN (" + idList(sessions) + ")";
    rsql += " ORDER BY abschnitt.nr, wettkampf.sortpos, wettkampf.nr, meldung.zeit DESC";
    if (!dbExecute(rsql)) return 0;
    while (dbNextRow()) {
      VEMELDEXP_TRAINERZEILE r;
      r.zName = dbGetString(0);
      r.iWkNr = dbGetLong(1);
      r.iLaenge = dbGetLong(2);
      r.iSchwimmart = dbGetLong(3);
      const std::string dsv = convStrokeTechnique(num(r.iSchwimmart), "", CONV_DB, CONV_DSV, 0);
      // Keeps the part before the first "|". Without one, find gives npos and substr returns the
      // whole text.
      r.zStroke = dsv.substr(0, dsv.find('|'));
      r.iAnz = dbGetLong(4);
      r.iZeit = entryTime(dbGetLong(5));
      r.iGens = dbGetLong(6);
      r.iAbschnitt = dbGetLong(7);
      r.iKey = sortKey(r.iAbschnitt, dbGetLong(8), r.iWkNr);
      rows.push_back(std::move(r));
    }
    dbFinishQuery();
  }
  // course has three cases: negative looks up no best times, so the entry time is shown; 0 takes
  // the best time over all pool lengths; a positive value takes only times swum in a pool of that
  // length.
  if (course >= 0) {
    for (VEMELDEXP_TRAINERZEILE& r : rows) {
      // Best times belong to an athlete, and a relay row has no athlete id.
      if (r.iAnz > 1) continue;
      std::string q = "SELECT MIN(zeit) FROM bestzeit WHERE sportler = " + num(r.iSportler) +
                      " AND distanz = " + num(r.iLaenge) + " AND schwimmart = " + num(r.iSchwimmart);
      if (course > 0) q += " AND bahnlaenge = " + num(course);
      // Runs once per individual row. A failure ends the function with 0, although the rows
      // gathered so far remain in the vector.
      if (!dbExecute(q)) return 0;
      r.iShown = dbNextRow() ? dbGetLong(0) : 0;
      dbFinishQuery();
    }
  }
  return 1;
}

void vemeldexpSortCoachRows(std::vector<VEMELDEXP_TRAINERZEILE>& rows, int option) {
  using R = VEMELDEXP_TRAINERZEILE;
  // The sorts run from the least to the most important criterion. Each is stable and so keeps the
  // order of the one before among equals. The name therefore decides between equal times or birth
  // years; std::sort would lose that.
  std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.zName < b.zName; });
  // Option 0 puts the slowest first, and with it the entries without a time; 1 the fastest, 2 the
  // youngest, 3 the oldest. With another value the order by name remains.
  switch (option) {
    case 0: std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.iZeit > b.iZeit; }); break;
    case 1: std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.iZeit < b.iZeit; }); break;
    case 2:
      std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.iJahrgang > b.iJahrgang; });
      break;
    case 3:
      std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.iJahrgang < b.iJahrgang; });
      break;
    default: break;
  }
  // Comes last because it weighs most: the rows of one session and event stay together, and the
  // option orders them within the event. The builder of the document needs this for its headings
  // and lines.
  std::stable_sort(rows.begin(), rows.end(), [](const R& a, const R& b) { return a.iKey < b.iKey; });
}

std::string vemeldexpCoachEventText(const VEMELDEXP_TRAINERZEILE& r) {
  // The number of swimmers is put in front for relays alone, so four times 100 starts with "4x100"
  // and a single swimmer's event with "100".
  return (r.iAnz > 1 ? num(r.iAnz) + "x" : "") + num(r.iLaenge) + " " + r.zStroke + " " +
         convToLower(convGender(num(r.iGens), CONV_DB, CONV_DSV));
}

// Prints one line per entry with fields for the coach to fill in by hand. The rows must have been
// through vemeldexpSortCoachRows, since session headings and separating lines come from comparing
// neighbours. table may be null, in which case no standard times are printed.
VECVI_DOCUMENT* vemeldexpBuildCoachListDoc(const VEMELDEXP_INFO& info, const std::string& groups,
                                           const std::vector<VEMELDEXP_TRAINERZEILE>& rows,
                                           const PG_NORMTAB_TAB* table) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = "Meldeliste";
  expHeaderAddLine(header, kExpLineLabel, "Veranstaltung", meetLine(info));
  expHeaderAddLine(header, kExpLineLabel, "Verein", vemeldexpInfo(info, "vName"));
  if (!groups.empty()) expHeaderAddLine(header, kExpLineLabel, "Gruppen", groups);
  // The side margins are set before the header is attached and the section begun, which is why
  // this document takes the steps of newDocument itself.
  vecviSetMargin(doc, VECVI_LEFT, 7, VECVI_MARGIN_PAGE, 0);
  vecviSetMargin(doc, VECVI_RIGHT, 7, VECVI_MARGIN_PAGE, 0);
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  const double w = vecviGetPageWidth(doc, 0, 1);
  // 88 is the sum of the fixed columns: 8 + 14 + 35 + 7 + 12 + 12. The rest is divided by six,
  // five shares for the time fields and one for the standard time. A width of 196 gives (196 - 88)
  // / 6 = 18. Changing a fixed column means changing each 88.
  const double f = (w - 88) / 6;
  auto c = [&](double width, const std::string& text, std::int64_t align, std::int64_t border = VECVI_BORDER_NONE) {
    vecviTextCell(doc, width, 7, text, VECVI_LN_RIGHT, border, align, VECVI_VALIGN_CENTER, 0);
  };
  // Draws the five time fields, with blanks to write on or, with empty set, just as boxes.
  auto fields = [&](bool empty) {
    for (int i = 0; i < 5; ++i) c(f, empty ? "" : "___:___,___", VECVI_ALIGN_CENTER, VECVI_BORDER_LEFT);
  };
  // Adds a second row of boxes under the time fields of a relay. It moves down by one line height
  // and skips the 88 of the fixed columns, so that the boxes line up with the fields above.
  auto relayBoxes = [&]() {
    vecviLn(doc, 7);
    vecviSp(doc, 88);
    fields(true);
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const VEMELDEXP_TRAINERZEILE& r = rows[i];
    const bool relay = r.iAnz > 1;
    // A line separates the events; the entries within an event follow one another without one.
    if (i > 0 && r.iWkNr != rows[i - 1].iWkNr) {
      vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
      vecviLn(doc, 0.1);
    }
    // Tested after the event, so at a change of session the closing line of the last event comes
    // before the new heading.
    if (i == 0 || r.iAbschnitt != rows[i - 1].iAbschnitt) {
      vecviBeginBlock(doc, 0);
      vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.7);
      vecviTextCell(doc, 0, 7, "Abschnitt " + num(r.iAbschnitt), VECVI_LN_NEXTLINE, VECVI_BORDER_NONE,
                    VECVI_ALIGN_CENTER, VECVI_VALIGN_CENTER, 0);
      vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.7);
      vecviHorizontalLine(doc, 0, VECVI_ALIGN_LEFT);
      vecviLn(doc, 0.1);
    }
    vecviBeginBlock(doc, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.7);
    c(8, num(r.iWkNr), VECVI_ALIGN_RIGHT);
    c(14, vemeldexpCoachEventText(r), VECVI_ALIGN_CENTER);
    vecviSetFontStyle(doc, VECVI_FONT_BOLD);
    c(35, relay ? r.zName : miscFormatName(r.zName, r.zVorname), VECVI_ALIGN_LEFT);
    vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    c(7, relay ? "" : num(r.iJahrgang), VECVI_ALIGN_LEFT);
    const std::int64_t shown = r.iShown == -1 ? (r.iZeit == 1000000000 ? 0 : r.iZeit) : r.iShown;
    c(12, convTime(shown, "", CONV_DB, CONV_GERMAN), VECVI_ALIGN_CENTER);
    c(12, "___/___", VECVI_ALIGN_CENTER);
    fields(false);
    if (table) {
      vecviSetFontStyle(doc, VECVI_FONT_ITALIC);
      // A standard applies when gender, stroke and distance are equal and the birthday lies within
      // the range, both ends included. It goes into the sixth share of the width, which the five
      // fields leave free.
      for (const PG_NORMTAB_WERT& v : table->Werte)
        if (v.iGens == r.iGens && v.iJGvon <= r.iGeburtstag && r.iGeburtstag <= v.iJGbis &&
            v.iSchwimmart == r.iSchwimmart && v.iDistanz == r.iLaenge)
          c(f, "(" + table->zKurz + ": " + convTime(v.iWert, "", CONV_DB, CONV_GERMAN) + ")", VECVI_ALIGN_RIGHT);
      vecviSetFontStyle(doc, VECVI_FONT_REGULAR);
    }
    if (relay) relayBoxes();
    vecviLn(doc, 7);
    // Long races get further lines of fields.
    for (int extra = 0; extra < 2; ++extra) {
      // The first round adds a line from 400 m or 8 swimmers, the second from 800 m or 11. A 400 m
      // race thus has 10 fields and an 800 m race 15. Whatever meets the second condition also
      // meets the first, so leaving the loop at the first miss loses nothing.
      const bool more = extra == 0 ? (r.iLaenge > 399 || r.iAnz > 7) : (r.iLaenge > 799 || r.iAnz > 10);
      if (!more) break;
      // The further line has no text of its own, so the 88 of the fixed columns are skipped to
      // bring its fields under those of the first line.
      vecviSp(doc, 88);
      fields(false);
      if (relay) relayBoxes();
      vecviLn(doc, 7);
    }
  }
  return doc;
}
