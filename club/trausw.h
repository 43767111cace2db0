// Training evaluation: the swum metres of a group or a person over a date range per unit, folded
// into periods, and the document with its tables and pie charts. No user interface here; the page
// "Training auswerten" lives in trausw_page.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct VECVI_DOCUMENT;

// The metres of a unit or a period.
struct TRAUSWERTUNG {
  std::int64_t iDatum = 0;  // yyyymmdd of the unit (of a unit folded into the period); 0 in the total
  float fGesamt = 0;
  float fTeilDe = 0, fTeilRu = 0, fTeilBr = 0, fTeilFr = 0, fTeilHS = 0, fTeilNS = 0, fTeilSko = 0;
  float fTeilAr = 0, fTeilBe = 0, fTeilStr = 0, fTeilGes = 0;
  std::map<std::string, float> mfTeilBZ;  // metres per load zone "1".."8"
};
// Records by unit id, period key or "Gesamt".
using TRAUSW_MAP = std::map<std::string, TRAUSWERTUNG>;

// Groupings of the rows.
constexpr int TRAUSW_EINHEIT = 0;
constexpr int TRAUSW_TAG = 1;
constexpr int TRAUSW_WOCHE = 2;
constexpr int TRAUSW_MONAT = 3;
constexpr int TRAUSW_JAHR = 4;

// One record per unit of the range (bounds included, every kind of unit) whose attendance holds
// the group's own row (group) or the person. A unit counts once however many rows match. A failing
// statement ends the collecting with what was read (reported). The caller empties the map.
void trauswCollectUnits(bool group, std::int64_t id, std::int64_t from, std::int64_t to, TRAUSW_MAP& units);
// Copies the units (grouping 0) or adds them up per period, and adds every unit into "Gesamt".
// The caller empties the periods. Returns the grouping.
int trauswFoldPeriods(const TRAUSW_MAP& units, int grouping, TRAUSW_MAP& periods);
// The period of a date (yyyymmdd): "2024-36" day of the year, "2024-6" ISO week-year and week,
// "2024-2" month, "2024" year; "" for any other grouping.
std::string trauswPeriodKey(std::int64_t date, int grouping);
// The keys of the records in row order: by date, then key, "Gesamt" last.
std::vector<std::string> trauswRowOrder(const TRAUSW_MAP& periods);
// The label of a row of the document.
std::string trauswRowLabel(const std::string& key, const TRAUSWERTUNG& record, int grouping);

// The six parts of the document.
struct TRAUSW_TEILE {
  bool bzTabelle = true, bzDiagramm = true;
  bool swTabelle = true, swDiagramm = true;
  bool tbTabelle = true, tbDiagramm = true;
};
// The document (A4 landscape): written assessment, tables, and the pie charts of "Gesamt" on a new
// page. The caller owns it.
VECVI_DOCUMENT* trauswDocument(const TRAUSW_MAP& periods, int grouping, const std::string& title,
                               const std::string& assessment, const TRAUSW_TEILE& parts);
// One sector of a pie chart from the running start angle on (degrees), which it then advances;
// x = -1 only sets the running angle to 0. A share of 0, a negative or an undefined angle draws
// nothing.
void trauswPieSector(double x, double y, double size, double angle, int red, int green, int blue,
                     VECVI_DOCUMENT* document);
