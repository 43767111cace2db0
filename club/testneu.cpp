// New test sets and the blank test form.
#include "club/testneu.h"

#include <algorithm>
#include <cmath>

#include "app/misc.h"
#include "app/sys.h"
#include "club/testtyp.h"
#include "db/db.h"
#include "db/vecore.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "swim/conv.h"

namespace {

// Reads athletes and their earlier results from the club database, writes new test sets and lays
// out the printed form. For the form, three steps run in order on the same records:
// testneuEarlierTests fills the last and best results, testneuSortRecords orders by them, and
// testneuFormDocument prints them. A result date of 0 in a record means that no such test was
// found.
constexpr std::int64_t kGrey = 0xFFDCDCDC;  // 220, 220, 220

using misc::num;

// The earlier test of the athlete that the order picks first: found 0 when there is none.
int earlierTest(std::int64_t athlete, std::int64_t type, std::int64_t date, const std::string& order,
                std::int64_t& datum, std::int64_t& sum, int& found) {
  // datum and sum are written only when a row comes back, so the caller must preset them.
  found = 0;
  // Grouping by date adds up the athlete's values of one day, and LIMIT 1 keeps the day that the
  // order puts first. The order text goes into the statement as it is, so it must be a valid ORDER
  // BY list for this query.
  if (!dbExecute("SELECT testsatz.datum, SUM(testeintrag.wert)"
                 " FROM testeintrag, testsatz"
                 " WHERE testeintrag.sportler = " +
                 num(athlete) +
                 "  AND testeintrag.testsatz = testsatz.id"
                 "  AND testsatz.datum < " +
                 num(date) + "  AND testsatz.testtyp = " + num(type) +
                 " GROUP BY testsatz.datum"
                 " ORDER BY " +
                 order + " LIMIT 1"))
    return 0;
  if (dbNextRow()) {
    found = 1;
    datum = dbGetLong(0);
    sum = dbGetLong(1);
  }
  dbFinishQuery();
  return 1;
}

void cell(VECVI_DOCUMENT* doc, double width, double height, const std::string& text, std::int64_t ln,
          std::int64_t align, std::int64_t fill) {
  vecviTextCell(doc, width, height, text, ln, VECVI_BORDER_ALL, align, VECVI_VALIGN_CENTER, fill);
}

}  // namespace

int testneuQueryAthletes(std::int64_t group, std::vector<TESTNEU_ATHLETE>& out) {
  out.clear();
  dbSelect(DB_CLUB);
  std::string sql =
      "SELECT sportler.id, adresse.name, adresse.vorname, adresse.geburtstag, adresse.geschlecht"
      " FROM sportler, adresse"
      " WHERE sportler.adresse = adresse.id"
      " AND sportler.aktiv = 1";
  if (group >= 0) sql += " AND sportler.gruppe = " + num(group);
  if (!dbExecute(sql + " ORDER BY adresse.name, adresse.vorname")) return 0;
  while (dbNextRow()) out.push_back({dbGetLong(0), dbGetString(1), dbGetString(2), dbGetLong(3), dbGetLong(4)});
  dbFinishQuery();
  return 1;
}

// Takes the id first, then writes the row, and raises the change notice only after the write
// succeeded, so a failed write triggers no reload.
std::int64_t testneuCreateSet(std::int64_t type, std::int64_t date) {
  dbSelect(DB_CLUB);
  const std::int64_t id = dbNewId("testsatz");
  if (id < 0) return -1;
  if (!vecoreWriteTestsatz(DB_WRITE_INSERT, id, type, date)) return -1;
  sysDataChanged("db.ve.testsatz");
  return id;
}

int testneuEarlierTests(std::int64_t type, std::int64_t date, std::int64_t anz, std::int64_t typ,
                        std::vector<TESTNEU_VORDRUCK_SPORTLER>& records) {
  dbSelect(DB_CLUB);
  // A count of 0 would divide by zero, so anything below 1 becomes 1. The averages are
  // whole-number divisions: a sum of 10000 over 3 values gives 3333.
  const std::int64_t divisor = anz > 0 ? anz : 1;
  // Equal sums: the latest of them counts as the best.
  const std::string best = typ == 1 ? "SUM(testeintrag.wert) DESC, testsatz.datum DESC"
                                    : "SUM(testeintrag.wert), testsatz.datum DESC";
  for (TESTNEU_VORDRUCK_SPORTLER& r : records) {
    int found = 0;
    r.iBestSumme = r.iBestSchnitt = r.iBestDatum = 0;
    r.iLetztSumme = r.iLetztSchnitt = r.iLetztDatum = 0;
    if (!earlierTest(r.iSportler, type, date, best, r.iBestDatum, r.iBestSumme, found)) return 0;
    if (found) r.iBestSchnitt = r.iBestSumme / divisor;
    if (!earlierTest(r.iSportler, type, date, "testsatz.datum DESC", r.iLetztDatum, r.iLetztSumme, found)) return 0;
    // Kind 0 sorts ascending, where a sum of 0 would come first, so an athlete without a test gets
    // TESTNEU_NO_TEST. Kind 1 sorts descending, and its 0 falls behind any positive sum.
    if (found)
      r.iLetztSchnitt = r.iLetztSumme / divisor;
    else if (typ == 0)
      r.iLetztSumme = TESTNEU_NO_TEST;
  }
  return 1;
}

// Sorts by the lesser key first; the second sort is stable and keeps that order among equal last
// results. For kind 0, A (last 6000, best 5900), B (6000, 5700) and C (5800, 5800) become B, C, A
// and then C, B, A. Swapping the sorts would make the best result the main key.
void testneuSortRecords(std::int64_t typ, std::vector<TESTNEU_VORDRUCK_SPORTLER>& records) {
  const bool higher = typ == 1;
  auto by = [higher](std::int64_t TESTNEU_VORDRUCK_SPORTLER::*field) {
    return [higher, field](const TESTNEU_VORDRUCK_SPORTLER& a, const TESTNEU_VORDRUCK_SPORTLER& b) {
      return higher ? a.*field > b.*field : a.*field < b.*field;
    };
  };
  std::stable_sort(records.begin(), records.end(), by(&TESTNEU_VORDRUCK_SPORTLER::iBestSumme));
  std::stable_sort(records.begin(), records.end(), by(&TESTNEU_VORDRUCK_SPORTLER::iLetztSumme));
}

std::string testneuValueText(std::int64_t value, std::int64_t typ) {
  return typ == 0 ? convTime(value, "", CONV_DB, CONV_GERMAN) : num(value);
}

std::int64_t testneuGridRows(std::int64_t n, std::int64_t m) {
  // Divides in floating point and rounds to the nearest whole number. Ten athletes and 25 list
  // rows give 10 + 24 / 1.5 = 26, plus one: 27 rows. No athletes and an empty list give -0.67,
  // which rounds to -1 and ends as 0 rows.
  const double exact = static_cast<double>(n) + static_cast<double>(m - 1) / 1.5;
  const std::int64_t rows = static_cast<std::int64_t>(std::nearbyint(exact)) + 1;
  return rows < 1 ? 0 : rows;
}

VECVI_DOCUMENT* testneuFormDocument(const std::string& typeName, std::int64_t anz, std::int64_t typ, std::int64_t date,
                                    std::int64_t listRows, const std::vector<TESTNEU_VORDRUCK_SPORTLER>& records) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  EXP_HEADER header;
  header.zTitle = "Test";
  expHeaderAddLine(header, kExpLineLabel, "Testtyp", typeName);
  expHeaderAddLine(header, kExpLineLabel, "Datum", convDate(num(date), CONV_DB, CONV_GERMAN));
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);

  // At least one column, so the width below never divides by zero. The value columns share 109
  // whatever their number, which keeps the row at 40 + 109 + 20 + 15 = 184; five values get 21.8
  // each.
  const std::int64_t count = std::max<std::int64_t>(testtypBoundedAnz(anz), 1);
  const double valueWidth = 109.0 / static_cast<double>(count);
  vecviBeginBlock(doc, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.5);
  vecviSetFillColor(doc, kGrey);
  cell(doc, 40, 5, "Name", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 1);
  for (std::int64_t i = 1; i <= count; ++i) cell(doc, valueWidth, 5, num(i), VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  cell(doc, 20, 5, "Summe", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  cell(doc, 15, 5, "Schnitt", VECVI_LN_NEXTLINE, VECVI_ALIGN_CENTER, 1);
  vecviLn(doc, 2);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  const std::int64_t gridRows = testneuGridRows(static_cast<std::int64_t>(records.size()), listRows);
  for (std::int64_t row = 0; row < gridRows; ++row) {
    cell(doc, 40, 5, "", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 0);
    for (std::int64_t i = 1; i <= count; ++i) cell(doc, valueWidth, 5, "", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 0);
    cell(doc, 20, 5, "", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 0);
    cell(doc, 15, 5, "", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT, 0);
  }
  vecviLn(doc, 10);

  vecviBeginBlock(doc, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.5);
  cell(doc, 35, 10, "Name", VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 1);
  cell(doc, 39, 5, "Letzter Test", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  cell(doc, 39, 5, "Bester Test", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  cell(doc, 0, 10, "Bemerkungen", VECVI_LN_NEXTLINE, VECVI_ALIGN_CENTER, 1);
  // The outer header cells are 10 high, the two between them 5. Stepping right by 35 and back up
  // by 5 puts the sub-headings under those two, where 15 + 12 + 12 fills the 39 above.
  vecviSp(doc, 35);
  vecviSetYPos(doc, -5, 1);
  for (const char* t : {"Datum", "Gesamt", "Schnitt", "Datum", "Gesamt"})
    cell(doc, std::string(t) == "Datum" ? 15 : 12, 5, t, VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 1);
  cell(doc, 12, 5, "Schnitt", VECVI_LN_NEXTLINE, VECVI_ALIGN_CENTER, 1);
  vecviLn(doc, 2);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  auto test = [&](std::int64_t datum, std::int64_t sum, std::int64_t average) {
    cell(doc, 15, 5, convDate(num(datum), CONV_DB, CONV_GERMAN), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 0);
    cell(doc, 12, 5, testneuValueText(sum, typ), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 0);
    cell(doc, 12, 5, testneuValueText(average, typ), VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 0);
  };
  for (const TESTNEU_VORDRUCK_SPORTLER& r : records) {
    cell(doc, 35, 5, r.zName, VECVI_LN_RIGHT, VECVI_ALIGN_LEFT, 0);
    if (r.iLetztDatum < 1)
      cell(doc, 39, 5, "\xE2\x80\x94", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 0);
    else
      test(r.iLetztDatum, r.iLetztSumme, r.iLetztSchnitt);
    // Sums are grouped by date, so equal dates mean the same test; it is printed once, as the last
    // test.
    if (r.iBestDatum > 0 && r.iBestDatum != r.iLetztDatum)
      test(r.iBestDatum, r.iBestSumme, r.iBestSchnitt);
    else
      cell(doc, 39, 5, "", VECVI_LN_RIGHT, VECVI_ALIGN_CENTER, 0);
    cell(doc, 0, 5, "", VECVI_LN_NEXTLINE, VECVI_ALIGN_LEFT, 0);
  }
  return doc;
}
