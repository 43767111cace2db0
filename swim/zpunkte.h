// Points tables: the list in memory, one XML file per table and the points formula.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One base time: valid for a period, an age range, a gender, a course, a distance and a stroke.
struct PG_ZPUNKTE_WERT {
  std::int64_t iDatumVon = 0;  // first day of validity, yyyymmdd, inclusive; 0 = no start
  std::int64_t iDatumBis = 0;  // last day of validity, yyyymmdd, inclusive; 0 = no end
  std::int64_t iAlterMin = 0;  // lowest age in years, inclusive; 0 = none
  std::int64_t iAlterMax = 0;  // highest age in years, inclusive; 0 = none
  std::int64_t iGens = 0;      // CONV_GENDER: 0 female, 1 male
  std::int64_t iBL = 0;        // course 25 or 50, 0 for both
  std::int64_t iDistanz = 0;   // metres
  std::int64_t iNrSa = 0;      // CONV_STROKE_TECHNIQUE
  std::int64_t iBasis = 0;     // base time in hundredths
};

// One table.
struct PG_ZPUNKTE_TAB {
  std::string zFile;  // file name inside the table folder; empty until first saved
  std::string zName;
  std::int64_t iBerechnung = 0;  // method n: the procedure "zpunkteCalcMethod" + n + "()"
  std::int64_t iMaximal = 0;     // points for a swim exactly as fast as the base time
  std::vector<PG_ZPUNKTE_WERT> Werte;
  std::int64_t iId = -1;  // stable for the run (not in the file); choosers keep it as item data
};

// The tables in the order their files were found, then those created since.
std::vector<PG_ZPUNKTE_TAB>& zpunkteList();
// The table of an id, nullptr when there is none (deleted, or never existed).
PG_ZPUNKTE_TAB* zpunkteTable(std::int64_t id);
// Appends a new empty table with a fresh id; the reference holds until the list changes.
PG_ZPUNKTE_TAB& zpunkteAddTable();
// The table folder: "Listen-Pfad" + "zeitpunkte/".
std::string zpunkteFolder();

// Reads the tables: the older single file named by "Zeitpunkte-Pfad" when there is one (taken
// over into per-table files at once, the old file kept as ".bak"), else the table folder. A second
// call (after a restore) first writes the tables in memory, then reads them anew; tables found
// again under their file name keep their ids. 1 when tables were read, 0 otherwise.
int zpunkteLoad();
// Writes every table to its file (the folder is created when missing); 1. Problems are gathered
// under "externalfiles".
int zpunkteSave();

void zpunkteHookBeforePrefsValidation();
void zpunkteHookExternalFileOpen();
void zpunkteHookExternalFileSave();

// Points of a swim by the table of that id: date yyyymmdd (0 no check), age in years (0 no check),
// CONV_GENDER, course 25 or 50 (0 any), distance, CONV_STROKE_TECHNIQUE, time in hundredths. The last
// matching base time decides; date and age bounds are inclusive. -1 when the table is unknown, no
// base time matches or the table's method is not registered.
std::int64_t zpunkteCalcPoints(std::int64_t table, std::int64_t date, std::int64_t age, std::int64_t gender,
                               std::int64_t course, std::int64_t distance, std::int64_t stroke,
                               std::int64_t time);
// Method 0: trunc(maximum * (base / time)^3); 0 for time 0 or a result out of range.
std::int64_t zpunkteCalcMethod0(std::int64_t time, std::int64_t base, std::int64_t maximum);
// Registers the points methods under their names ("zpunkteCalcMethod0()"), by which the
// calculation finds a table's method.
void zpunkteRegisterMethods();

// Empties the list (tests start over).
void zpunkteResetList();
