// Meet-definition export: the export tree of a meet (sessions, competitions, rankings), the proposed
// file name, the DSV "Wettkampfdefinitionsliste" and LENEX writers and the writing of the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DSV_DATA;
struct LENEX_DOCUMENT;
struct XM_MEETDEF;

// Protocol of reading a written file back.
inline constexpr const char* kWkverexpProtocol = "wkVerExport";

// One item of the export tree: level 0 session (`abschnitt.id`), 1 competition (`wettkampf.id`),
// 2 ranking (`standardwertung.id`).
struct WKVEREXP_ITEM {
  int iLevel = 0;
  std::int64_t iValue = -1;
  std::string zText;
  bool bChecked = true;
};

// The checked ids of each tree level, in tree order; each level collected on its own.
struct WKVEREXP_IDS {
  std::vector<std::int64_t> mAbschnitte, mWettkaempfe, mWertungen;
};

// "Jahrgangswertung - 2010 - 2012", "Altersklasse Masters - 20(-24) - (und jünger)",
// "Alterswertung - offen".
std::string wkverexpRankingLabel(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax);

// The tree of the meet: every ranking under its competition under its session (competitions
// without a ranking and sessions without a competition included); suppressed rankings (bit 0 of
// `unterdruecken`) unchecked.
// 1, or 0 after a reported failure (items then hold what was read).
int wkverexpQueryTree(std::int64_t meet, std::vector<WKVEREXP_ITEM>& items);

// The parent rule: under an unchecked session every competition and ranking, under an unchecked
// competition every ranking becomes unchecked. Checking a parent never checks its children.
// Returns the indexes of the items it unchecked.
std::vector<std::size_t> wkverexpCascade(std::vector<WKVEREXP_ITEM>& items);

// "yyyy-mm-dd-<first 8 characters of the town>-Wk" of session 1 (town made safe for a file name);
// "0----Wk" without session 1. 1, or 0 after a reported failure.
int wkverexpProposedName(std::int64_t meet, std::string& name);

// The meet's definition restricted to the ids, as both writers take it (values the formats require
// and the meet lacks are filled from where the meet has them). 1, or 0 as the Build functions.
int wkverexpQueryDefinition(std::int64_t meet, const WKVEREXP_IDS& ids, XM_MEETDEF& definition);

// Fill empty DSV data / an empty LENEX document (root version "3.0") with the meet's definition
// restricted to the ids. 1 when every query succeeded; 0 at the first one that fails, and for an
// empty list of sessions or competitions (which the writers cannot filter by). No ranking ids: every
// event goes out open to all.
int wkverexpBuildDsv(std::int64_t meet, DSV_DATA& data, const WKVEREXP_IDS& ids);
int wkverexpBuildLenex(std::int64_t meet, LENEX_DOCUMENT* document, const WKVEREXP_IDS& ids);

// Reads a written definition file back with the program's own reader: "" when it reads without
// error or warning and gives back every session, every event of a written session and every
// qualifying time of such an event; else a German sentence naming the first finding (or what is
// missing). The findings stay in the protocol "wkVerExport".
std::string wkverexpReadBack(const std::string& path, const XM_MEETDEF& written);

// Writes the file by its extension ("dsv6", "dsv7", "lef", "lxf" in any letter case) and tells the
// user the outcome. The file is read back first: one the program does not read in full is not
// saved, and the message names the first finding. 1 when written or for another extension
// (nothing written, nothing shown), 0 when collecting, writing or reading back failed (no file
// under the target name then).
int wkverexpWriteFile(std::int64_t meet, const WKVEREXP_IDS& ids, const std::string& path);
