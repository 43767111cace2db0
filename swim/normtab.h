// Qualifying-time tables: the list in memory and one XML file per table.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// One value of a table: valid for a birth-date range, a gender, a distance and a stroke.
struct PG_NORMTAB_WERT {
  std::int64_t iJGvon = 0;       // earliest birth date, yyyymmdd, inclusive
  std::int64_t iJGbis = 0;       // latest birth date, yyyymmdd, inclusive
  std::int64_t iWert = 0;        // hundredths when the table's iBezug is 0, points when 1
  std::int64_t iGens = 0;        // CONV_GENDER: 0 female, 1 male
  std::int64_t iDistanz = 0;     // metres
  std::int64_t iSchwimmart = 0;  // CONV_STROKE_TECHNIQUE
  std::int64_t iWahr = 0;        // 0 reached by a result below the value, 1 by one not below it
};

// One table.
struct PG_NORMTAB_TAB {
  std::string zFile;  // file name inside the table folder; empty until first saved
  std::string zName;
  std::string zKurz;        // short label shown beside results that reach a value
  std::int64_t iBezug = 0;  // 0 swim times, 1 LEN points
  std::vector<PG_NORMTAB_WERT> Werte;
};

// The tables in the order their files were found, then those created since. Choosers elsewhere
// address a table by its position here.
std::vector<PG_NORMTAB_TAB>& normtabList();
// The table folder: "Listen-Pfad" + "normtabelle/".
std::string normtabFolder();

// Reads the tables: the older single file named by "Leistungstabellen-Pfad" when there is one
// (taken over into per-table files at once, the old file kept as ".bak"), else the table folder.
// A second call (after a restore) first writes the tables in memory, then reads them anew.
// 1 when tables were read, 0 when neither source could be read.
int normtabLoad();
// Writes every table to its file (the folder is created when missing); 1. Problems are gathered
// under "externalfiles".
int normtabSave();
// Birth years in bounds (1 to 9999999) become the first or last day of that year.
void normtabConvertYears(PG_NORMTAB_TAB& table);

// Hooks: the obsolete setting is taken before the settings validation removes it; files are read
// at start (and after a restore) and written at the end.
void normtabHookBeforePrefsValidation();
void normtabHookExternalFileOpen();
void normtabHookExternalFileSave();

// File names of new table files, shared with the points tables.
// True for a plain ".xml" file name without folder parts.
bool normtabIsPlainFileName(const std::string& name);
// base + ".xml", or base + "-2.xml", "-3.xml" ... when that name is in `taken` or a file of that
// name is in the folder. An empty base becomes `fallback`.
std::string normtabFreeFileName(const std::string& folder, const std::string& base,
                                const std::string& fallback, const std::set<std::string>& taken);

// Empties the list (tests start over).
void normtabResetList();

// A meet of the club database as the qualifying-time import offers it.
struct NORMTAB_MEET {
  std::int64_t iId = 0;
  std::string zName;
  std::int64_t iDatumvon = 0;
  std::int64_t iBahnlaenge = 0;
};
// The meets whose events carry qualifying times, latest first; false after a failed query.
bool normtabQueryQualifyingMeets(std::vector<NORMTAB_MEET>& out);
// The meet of the id (name and first day), none when there is no such meet; false after a failed
// query.
bool normtabQueryMeet(std::int64_t id, std::vector<NORMTAB_MEET>& out);

// One qualifying time of a meet's single individual event, with the bounds of its ranking.
struct NORMTAB_QUALIFYING {
  std::int64_t iTyp = 0, iWertmin = 0, iWertmax = 0, iZeit = 0;
  std::int64_t iLaenge = 0, iSchwimmart = 0, iGens = 0;
};
// The qualifying times of the meet's individual events for women and men, in event order; false
// after a failed query.
bool normtabQueryQualifyingTimes(std::int64_t meet, std::vector<NORMTAB_QUALIFYING>& out);
