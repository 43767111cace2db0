// Documents of a hosted meet: start lists, cover pages, entry counts, order of events, schedule,
// entry list, lane allocation, coach entry list and free lanes, each laid out into a print
// document, alone or inside the document run that strings the start-list booklet together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "print/VecVi.h"
#include "print/exp.h"

// Cover template codes.
constexpr std::int64_t kWkmeergexpCoverNone = -3;   // "< nicht anzeigen >"
constexpr std::int64_t kWkmeergexpCoverShort = -2;  // "< Standard, kurz >"
constexpr std::int64_t kWkmeergexpCoverPage = -1;   // "< Standard, Seite >"

// Check states of the competition tree.
constexpr unsigned kWkmeergexpChecked = 4;
constexpr unsigned kWkmeergexpPartly = 16;

// The options the generators read from the window's document pages.
struct WKMEERGEXP_OPTIONS {
  // start list
  bool bLaufGesamt = false;  // "Gesamtzahl der Läufe anzeigen"
  bool bLaufZeit = false;    // "Startzeiten der Läufe anzeigen"
  bool bBahnLeer = false;    // "leere Bahnen anzeigen"
  // entry counts: sort order 0-4
  std::int64_t iAnzahlSort = 0;
  // schedule
  bool bZtplanLaeufe = false;
  bool bZtplanPausen = false;
  // order of events
  bool bWkfolgeLaeufe = false;
  bool bWkfolgeZeiten = false;
  bool bWkfolgeWertung = false;
  // entry list and lane allocation: 0 by athlete, 1 by event
  std::int64_t iMlSort = 0;
  std::int64_t iBahnvSort = 0;
  bool bBahnvLaufzeit = false;
};

// The generators share this frame. document nullptr means alone: the generator builds its own
// document with the meet's header lines and hands it back through document (it stays nullptr for
// an output kind other than PDF or printer, or after a failed query); otherwise it appends to the
// given document of the run with the run's header record. Each returns 1 when done (also when the
// kind builds nothing) and 0 after a reported query failure, the document then unchanged.

// The start list of one competition; club -1 marks none. Always inside a run.
int wkmeergexpExportStartliste(std::int64_t kind, std::int64_t meet, std::int64_t competition, std::int64_t club,
                               std::int64_t firstPage, VECVI_DOCUMENT* document, const EXP_HEADER& header,
                               const WKMEERGEXP_OPTIONS& options);
// A cover page of template -2 (short) or -1 (page) for the meet (session -1) or one session. Its
// section begins at firstPage when that is above 0, else continues the numbering.
int wkmeergexpExportDeckblatt(std::int64_t kind, std::int64_t code, std::int64_t meet, std::int64_t session,
                              std::int64_t firstPage, VECVI_DOCUMENT*& document);
// header nullptr alone; newSection 0 continues on the page of a short cover.
int wkmeergexpExportMeldungsanzahl(std::int64_t kind, std::int64_t meet, std::int64_t session,
                                   std::int64_t firstPage, VECVI_DOCUMENT*& document, const EXP_HEADER* header,
                                   int newSection, const WKMEERGEXP_OPTIONS& options);
int wkmeergexpExportWettkampffolge(std::int64_t kind, std::int64_t meet, std::int64_t session,
                                   std::int64_t firstPage, VECVI_DOCUMENT*& document, const EXP_HEADER* header,
                                   int newSection, const WKMEERGEXP_OPTIONS& options);
int wkmeergexpExportZeitplan(std::int64_t kind, std::int64_t meet, std::int64_t session, std::int64_t firstPage,
                             VECVI_DOCUMENT*& document, const EXP_HEADER* header, int newSection,
                             const WKMEERGEXP_OPTIONS& options);
// Alone only.
int wkmeergexpExportMeldeliste(std::int64_t kind, std::int64_t meet, std::int64_t club, std::int64_t session,
                               std::int64_t firstPage, VECVI_DOCUMENT*& document, const WKMEERGEXP_OPTIONS& options);
int wkmeergexpExportBahnverteilung(std::int64_t kind, std::int64_t meet, std::int64_t club, std::int64_t session,
                                   std::int64_t firstPage, VECVI_DOCUMENT*& document,
                                   const WKMEERGEXP_OPTIONS& options);
int wkmeergexpExportTrainermeldeliste(std::int64_t kind, std::int64_t meet, std::int64_t club, std::int64_t session,
                                      std::int64_t firstPage, VECVI_DOCUMENT*& document);
int wkmeergexpExportFreieBahnen(std::int64_t kind, std::int64_t meet, std::int64_t session, std::int64_t firstPage,
                                VECVI_DOCUMENT*& document);

// ---- The document run ---------------------------------------------------------------------

// One item of the competition tree: a session (level 0) or a competition (level 1) with its id
// and check state.
struct WKMEERGEXP_TREE_ITEM {
  int iLevel = 0;
  std::int64_t iId = -1;
  unsigned iState = 0;
};

// What the start-list page asks for.
struct WKMEERGEXP_RUN {
  std::int64_t iMeet = -1;
  std::int64_t iClub = -1;       // club to mark, -1 none
  std::int64_t iFirstPage = 0;   // page number of the first page, 0 from 1
  std::int64_t iDeckGesamt1 = kWkmeergexpCoverNone, iDeckGesamt2 = kWkmeergexpCoverNone;
  std::int64_t iDeckAbs1 = kWkmeergexpCoverNone, iDeckAbs2 = kWkmeergexpCoverNone;
  bool bGesAnzahl = false, bGesZtplan = false, bGesWkfolge = false;
  bool bAbsAnzahl = false, bAbsZtplan = false, bAbsWkfolge = false;
  std::vector<WKMEERGEXP_TREE_ITEM> Tree;
};

// Whether the run would output anything: a cover or document of the meet, a checked competition,
// or a checked or partly checked session with a cover or document of its own.
bool wkmeergexpRunHasContent(const WKMEERGEXP_RUN& run);

// The booklet: covers and documents of the meet, then per chosen session its covers and documents
// and the start lists of its checked competitions. nullptr for a kind other than PDF or printer.
VECVI_DOCUMENT* wkmeergexpBuildRun(std::int64_t kind, const WKMEERGEXP_RUN& run, const WKMEERGEXP_OPTIONS& options);

// The name a relay team shows in the documents: its own, or, when the file gave it none, its club
// and team number ("TSV Süd 2"; "Staffel 2" without club).
std::string wkmeergexpTeamName(const std::string& name, const std::string& club, std::int64_t nr);

// The header record of a meet document: the title, the sub-heading (date range, pool, town) and the
// meet's name as heading.
EXP_HEADER wkmeergexpMeetHeader(std::int64_t meet, const std::string& title);

// ---- The competition tree -----------------------------------------------------------------

// Sessions of the meet with their competitions in tree order (sessions by number, competitions by
// running order); a session without competitions is left out. 1, or 0 after a reported failure.
struct WKMEERGEXP_TREE_ROW {
  int iLevel = 0;
  std::int64_t iId = -1;
  std::string zText;
};
int wkmeergexpQueryTree(std::int64_t meet, std::vector<WKMEERGEXP_TREE_ROW>& rows);

// New check states of the tree after a change: levels and states of the items now (check bits
// only) and as remembered from the previous change. A session the user changed carries its
// competitions along, a competition the user changed makes its session follow.
std::vector<unsigned> wkmeergexpSyncStates(const std::vector<int>& levels, const std::vector<unsigned>& now,
                                           const std::vector<unsigned>& remembered);
