// Training evaluation: units and periods from the stored tasks and shares, and the document.
#include "club/trausw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "db/db.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "rt/date.h"

namespace {

// The eleven classes of a record in the column order of wasserteilarbeit (be, ar, str, ges, de, ru,
// br, fr, sko, hs, ns).
float TRAUSWERTUNG::*const kShareFields[] = {
    &TRAUSWERTUNG::fTeilBe, &TRAUSWERTUNG::fTeilAr, &TRAUSWERTUNG::fTeilStr, &TRAUSWERTUNG::fTeilGes,
    &TRAUSWERTUNG::fTeilDe, &TRAUSWERTUNG::fTeilRu, &TRAUSWERTUNG::fTeilBr,  &TRAUSWERTUNG::fTeilFr,
    &TRAUSWERTUNG::fTeilSko, &TRAUSWERTUNG::fTeilHS, &TRAUSWERTUNG::fTeilNS};

// The sum is formed in double and rounded to float only when it is stored, so each addition rounds
// once.
void add(float& field, double value) {
  field = static_cast<float>(static_cast<double>(field) + value);
}

// Adds every number of a record into another.
void addRecord(TRAUSWERTUNG& into, const TRAUSWERTUNG& from) {
  // iDatum is left alone: the caller dates a period itself, and "Gesamt" keeps the date 0.
  add(into.fGesamt, from.fGesamt);
  for (float TRAUSWERTUNG::*f : kShareFields) add(into.*f, from.*f);
  // operator[] creates a zone the target does not have yet with 0, so the addition also works for
  // the first unit of a period.
  for (const auto& [zone, metres] : from.mfTeilBZ) add(into.mfTeilBZ[zone], metres);
}

// A task kept from the second pass of trauswCollectUnits for the third. The row getters name no
// query, so the tasks of a unit are read to the end before their shares are asked for.
struct Task {
  std::string unit;
  std::int64_t id;
  double metres;  // rounded to whole metres
};

// Colours as the layout engine takes them: opaque, red in the lowest byte.
constexpr std::int64_t colour(int r, int g, int b) {
  // Each part must lie in 0..255, or it spills into its neighbour. colour(205, 92, 92) gives
  // 0xFF5C5CCD: blue 5C, green 5C, red CD.
  return 0xFF000000LL | (static_cast<std::int64_t>(b) << 16) | (g << 8) | r;
}
constexpr std::int64_t kGrey = colour(200, 200, 200);

// One column of a table and, in the same colour, one sector of the matching pie chart. valueOf
// reads the zone only where field is nullptr. The texts are string literals, so nothing here owns
// memory.
struct Column {
  const char* name;
  int r, g, b;
  float TRAUSWERTUNG::*field;  // nullptr for a load zone
  const char* zone;
};

// Columns take their colour by position. The zones use all eight rows, so a ninth column in any
// block needs a further colour here.
const int kPalette[8][3] = {{205, 92, 92}, {155, 140, 0}, {218, 165, 74}, {147, 112, 219},
                            {0, 128, 128}, {0, 0, 255},   {255, 192, 203}, {0, 250, 154}};

std::vector<Column> zoneColumns() {
  static const char* const kNames[] = {"BZ 1", "BZ 2", "BZ 3", "BZ 4", "BZ 5", "BZ 6", "BZ 7", "BZ 8"};
  // The keys must match what trauswCollectUnits writes with std::to_string from the bz column.
  // Metres of a zone outside 1 to 8 count in the total but get no column.
  static const char* const kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  std::vector<Column> out;
  for (int i = 0; i < 8; ++i) out.push_back({kNames[i], kPalette[i][0], kPalette[i][1], kPalette[i][2], nullptr, kKeys[i]});
  return out;
}
std::vector<Column> strokeColumns() {
  // The literal for "Rücken" is split after the umlaut because the following c is a hex digit and
  // would otherwise be read as part of the escape.
  const std::pair<const char*, float TRAUSWERTUNG::*> c[] = {
      {"Schmetterling", &TRAUSWERTUNG::fTeilDe}, {"R\xC3\xBC" "cken", &TRAUSWERTUNG::fTeilRu},
      {"Brust", &TRAUSWERTUNG::fTeilBr},         {"Freistil", &TRAUSWERTUNG::fTeilFr},
      {"Schwimmkomb.", &TRAUSWERTUNG::fTeilSko}, {"HS", &TRAUSWERTUNG::fTeilHS},
      {"NS", &TRAUSWERTUNG::fTeilNS}};
  std::vector<Column> out;
  for (int i = 0; i < 7; ++i) out.push_back({c[i].first, kPalette[i][0], kPalette[i][1], kPalette[i][2], c[i].second, ""});
  return out;
}
std::vector<Column> bodyColumns() {
  const std::pair<const char*, float TRAUSWERTUNG::*> c[] = {{"Arme", &TRAUSWERTUNG::fTeilAr},
                                                             {"Beine", &TRAUSWERTUNG::fTeilBe},
                                                             {"Strecklage", &TRAUSWERTUNG::fTeilStr},
                                                             {"Gesamt", &TRAUSWERTUNG::fTeilGes}};
  std::vector<Column> out;
  for (int i = 0; i < 4; ++i) out.push_back({c[i].first, kPalette[i][0], kPalette[i][1], kPalette[i][2], c[i].second, ""});
  return out;
}

// Looks the zone up with find: the record is const, and a zone nobody swam must read as 0 without
// being created.
float valueOf(const TRAUSWERTUNG& r, const Column& c) {
  if (c.field) return r.*c.field;
  const auto it = r.mfTeilBZ.find(c.zone);
  return it == r.mfTeilBZ.end() ? 0.0f : it->second;
}

std::string metresText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
// The share of a row; "0.0 %" where the row has no metres at all.
std::string percentText(double v, double total) {
  char buf[64];
  // The test for 0 avoids a division by zero. 250 of 1000 metres gives "25.0 %".
  std::snprintf(buf, sizeof buf, "%.1f %%", total == 0 ? 0.0 : v / total * 100.0);
  return buf;
}

void cell(VECVI_DOCUMENT* doc, double w, double h, const std::string& text, std::int64_t ln, std::int64_t border,
          std::int64_t align, std::int64_t fill) {
  vecviTextCell(doc, w, h, text, ln, border, align, VECVI_VALIGN_CENTER, fill);
}

// Draws one block: heading, a row of column names, then one row per period in the order of
// trauswRowOrder. Cells follow each other to the right, and the last cell of each row moves on to
// the next line, so the order of the calls is the layout.
void table(VECVI_DOCUMENT* doc, const std::string& heading, const std::vector<Column>& columns,
           const TRAUSW_MAP& periods, int grouping) {
  vecviSetFillColor(doc, kGrey);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  cell(doc, 0, 7, heading, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 2.5);
  cell(doc, 18, 5, "", VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, 1);
  for (const Column& c : columns) {
    vecviSetFillColor(doc, colour(c.r, c.g, c.b));
    cell(doc, 24, 5, c.name, VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, 1);
  }
  // The loop left the colour of the last column behind. Grey is set again for this cell, and it
  // stays set for the filled "Gesamt" row below.
  vecviSetFillColor(doc, kGrey);
  cell(doc, 15, 5, "Gesamt", VECVI_LN_NEXTLINE, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
  for (const std::string& key : trauswRowOrder(periods)) {
    // The keys come from this same map, so at() finds each of them.
    const TRAUSWERTUNG& r = periods.at(key);
    const std::int64_t fill = key == "Gesamt" ? 1 : 0;
    cell(doc, 18, 5, trauswRowLabel(key, r, grouping), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, fill);
    for (const Column& c : columns) {
      const float v = valueOf(r, c);
      // Metres (13) and percentage (11) together take the 24 of the column's heading. Changing one
      // width without the others shifts the grid.
      cell(doc, 13, 5, metresText(v), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, fill);
      cell(doc, 11, 5, percentText(v, r.fGesamt), VECVI_LN_RIGHT, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, fill);
    }
    cell(doc, 15, 5, metresText(r.fGesamt), VECVI_LN_NEXTLINE, VECVI_BORDER_ALL, VECVI_ALIGN_CENTER, fill);
  }
}

// The start angle of the next sector, shared by all calls of trauswPieSector. It outlives a
// document, so each chart has to be started with x = -1, and two charts cannot be drawn in turns.
double& runningAngle() {
  static double angle = 0;
  return angle;
}

}  // namespace

// Works in three passes: the units, the tasks of each unit, the shares of each task. The first
// pass fills the map, and the second runs over everything in it, so records left from an earlier
// call would be added up again. If a task query fails, the third pass does not run and the units
// keep totals without any shares.
void trauswCollectUnits(bool group, std::int64_t id, std::int64_t from, std::int64_t to, TRAUSW_MAP& units) {
  dbSelect(DB_CLUB);
  const std::string sql = std::string("SELECT einheit.id, einheit.datum FROM einheit, anwesenheit ") +
                          (group ? "WHERE anwesenheit.einheit = einheit.id AND anwesenheit.gruppe = ?"
                                 : "WHERE anwesenheit.einheit = einheit.id AND anwesenheit.adresse = ?") +
                          " AND einheit.datum >= ? AND einheit.datum <= ? ORDER BY einheit.datum ASC";
  // The values are bound by position: id, first day, last day, as the question marks appear in
  // either form of the statement.
  if (!dbExecute(sql, "", 0, -1, {id, from, to})) return;
  while (dbNextRow()) units[std::to_string(dbGetLong(0))].iDatum = dbGetLong(1);
  dbFinishQuery();

  std::vector<Task> tasks;
  // The map is sorted by the text of the id, so "10" comes before "9". The key is turned back into
  // a number for the query and must therefore be a plain id.
  for (auto& [unit, record] : units) {
    if (!dbExecute("SELECT id, bz, wiederholung, gesamt FROM wasseraufgabe WHERE einheit = ?", "", 0, -1,
                   {static_cast<std::int64_t>(std::stoll(unit))}))
      return;
    while (dbNextRow()) {
      const double metres = static_cast<double>(dbGetFloat(3)) * static_cast<double>(dbGetLong(2));
      // Only the shares use the rounded metres; the total and the zone get the exact product.
      // Three times 33.3 adds 99.9 to the total, while the shares are taken from 100.
      tasks.push_back({unit, dbGetLong(0), std::nearbyint(metres)});
      add(record.fGesamt, metres);
      add(record.mfTeilBZ[std::to_string(dbGetLong(1))], metres);
    }
    dbFinishQuery();
  }
  for (const Task& t : tasks) {
    if (!dbExecute("SELECT be, ar, str, ges, de, ru, br, fr, sko, hs, ns FROM wasserteilarbeit WHERE wasseraufgabe = ?",
                   "", 0, -1, {t.id}))
      return;
    // A task without a row of shares still counts in the total and its zone, but in none of the
    // eleven classes.
    if (dbNextRow()) {
      TRAUSWERTUNG& record = units[t.unit];
      // The columns of the SELECT and kShareFields must keep the same order, as they are matched
      // by index. The stored shares are whole percentages: 25 of a 400 metre task adds 100 metres.
      for (int c = 0; c < 11; ++c) add(record.*kShareFields[c], t.metres * (static_cast<double>(dbGetLong(c)) / 100.0));
    }
    dbFinishQuery();
  }
}

int trauswFoldPeriods(const TRAUSW_MAP& units, int grouping, TRAUSW_MAP& periods) {
  // Creates the total even when there are no units, so the document still gets its "Gesamt" row,
  // filled with zeros.
  periods.try_emplace("Gesamt");
  for (const auto& [key, unit] : units) {
    if (grouping == TRAUSW_EINHEIT) {
      periods[key] = unit;
    } else {
      TRAUSWERTUNG& period = periods[trauswPeriodKey(unit.iDatum, grouping)];
      // The last unit folded in sets the date. Any day of the period will do, since it is only
      // used to sort the rows and to derive the label.
      period.iDatum = unit.iDatum;
      addRecord(period, unit);
    }
    addRecord(periods["Gesamt"], unit);
  }
  return grouping;
}

std::string trauswPeriodKey(std::int64_t date, int grouping) {
  const int d = static_cast<int>(date);
  const int year = d / 10000;
  switch (grouping) {
    case TRAUSW_TAG:
      // Counts from 1 January as day 1: 20240205 lies 35 days after 20240101 and gives "2024-36".
      return std::to_string(year) + "-" + std::to_string(rt::dateDaysBetween(year * 10000 + 101, d) + 1);
    case TRAUSW_WOCHE: {
      // The ISO week-year: a January day of the last week of the year before belongs to that year.
      int isoYear = year;
      // The year can also move forward: 20241230 lies in week 1 of 2025 and gives "2025-1".
      const int week = rt::dateIsoWeek(d, &isoYear);
      return std::to_string(isoYear) + "-" + std::to_string(week);
    }
    case TRAUSW_MONAT:
      // The month has no leading zero, so as text "2024-10" sorts before "2024-2". trauswRowOrder
      // therefore goes by date.
      return std::to_string(year) + "-" + std::to_string(d / 100 % 100);
    case TRAUSW_JAHR:
      return std::to_string(year);
    default:
      return "";
  }
}

std::vector<std::string> trauswRowOrder(const TRAUSW_MAP& periods) {
  std::vector<std::string> keys;
  for (const auto& [key, record] : periods)
    if (key != "Gesamt") keys.push_back(key);
  // The key decides only between equal dates, such as two units on one day, which keeps the order
  // definite.
  std::sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    const std::int64_t da = periods.at(a).iDatum, db = periods.at(b).iDatum;
    return da != db ? da < db : a < b;
  });
  // The total is kept out of the sort because its date 0 would put it first.
  if (periods.count("Gesamt")) keys.push_back("Gesamt");
  return keys;
}

std::string trauswRowLabel(const std::string& key, const TRAUSWERTUNG& record, int grouping) {
  if (key == "Gesamt") return "Gesamt";
  const int d = static_cast<int>(record.iDatum);
  switch (grouping) {
    case TRAUSW_WOCHE:
      return std::to_string(rt::dateIsoWeek(d));
    case TRAUSW_MONAT:
      return rt::dateFormat("%mm/%yyyy", d);
    case TRAUSW_JAHR:
      return key;
    default:
      return rt::dateFormat("%dd.%mm.%yyyy", d);
  }
}

void trauswPieSector(double x, double y, double size, double angle, int red, int green, int blue,
                     VECVI_DOCUMENT* document) {
  // Returns before the document is touched, so a reset needs no valid position, size or colour.
  if (x == -1) {
    runningAngle() = 0;
    return;
  }
  // The negated comparison also catches NaN, which comes from 0 / 0 when the total is empty;
  // isfinite catches a share divided by a total of 0.
  if (!(angle > 0) || !std::isfinite(angle)) return;
  vecviSetFillColor(document, colour(red, green, blue));
  // The position is set again for every sector, since the cell before moved it to the right and
  // all sectors must share one square.
  vecviSetXPos(document, x, 0);
  vecviSetYPos(document, y, 0);
  vecviSectorCell(document, size, size, runningAngle(), runningAngle() + angle, VECVI_LN_RIGHT, VECVI_BORDER_NONE, 1, 1);
  runningAngle() += angle;
}

VECVI_DOCUMENT* trauswDocument(const TRAUSW_MAP& periods, int grouping, const std::string& title,
                               const std::string& assessment, const TRAUSW_TEILE& parts) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  EXP_HEADER header;
  header.zTitle = title;
  expPageHeader(doc, header);
  expPageFooter(doc, header);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  if (!assessment.empty()) {
    vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
    cell(doc, 0, 5, "Schriftliche Auswertung:", VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
    vecviSetFont(doc, "Arial", VECVI_FONT_REGULAR, 2.5);
    vecviParagraphCell(doc, 0, 0, assessment, VECVI_LN_NEXTLINE, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
    vecviLn(doc, 10);
  }
  const struct {
    bool table, chart;
    const char* heading;
    const char* chartTitle;
    std::vector<Column> columns;
  } blocks[] = {
      {parts.bzTabelle, parts.bzDiagramm, "Anteile der Belastungszonen:", "Diagramm der Belastungszonenanteile:",
       zoneColumns()},
      {parts.swTabelle, parts.swDiagramm, "Anteile der Schwimmarten:", "Diagramm der Schwimmartenanteile:",
       strokeColumns()},
      {parts.tbTabelle, parts.tbDiagramm, "Anteile der Teilbewegungen:", "Diagramm der Teilbewegungsanteile:",
       bodyColumns()},
  };
  // The order here fixes the order of the tables, and the space after a table is left out for the
  // last one.
  for (int i = 0; i < 3; ++i) {
    if (!blocks[i].table) continue;
    table(doc, blocks[i].heading, blocks[i].columns, periods, grouping);
    if (i < 2) vecviLn(doc, 10);
  }

  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  vecviSetFont(doc, "Arial", VECVI_FONT_BOLD, 3);
  for (const auto& b : blocks)
    if (b.chart) cell(doc, 95, 7, b.chartTitle, VECVI_LN_RIGHT, VECVI_BORDER_NONE, VECVI_ALIGN_LEFT, 0);
  const auto found = periods.find("Gesamt");
  // Without a "Gesamt" record the total is all zeros, every angle becomes NaN and the charts stay
  // empty under their titles.
  const TRAUSWERTUNG total = found == periods.end() ? TRAUSWERTUNG{} : found->second;
  double x = 45;
  // Skips the same blocks as the loop for the titles and moves on by the same 95, which keeps each
  // chart under its title. With only the last two charts chosen they stand at 45 and 140.
  for (const auto& b : blocks) {
    if (!b.chart) continue;
    trauswPieSector(-1, 0, 0, 0, 0, 0, 0, doc);
    for (const Column& c : b.columns)
      trauswPieSector(x, 60, 30, static_cast<double>(valueOf(total, c)) / total.fGesamt * 360.0, c.r, c.g, c.b, doc);
    x += 95;
  }
  return doc;
}
