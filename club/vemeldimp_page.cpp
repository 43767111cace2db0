// Page "Meldedateien importieren": choosing and reading the entry file, the protocol, the stroke
// assignment, choosing athletes by club or group, and the take-over.
#include <set>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/vemeldimp.h"
#include "club/vemeldimp_page.h"
#include "club/veimport_page.h"
#include "exchange/csvexp_page.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiRequester.h"

// Reads the file named in the file field into the model and shows the protocol; 0 when the field
// is empty (nothing happens), else 1.
static int vemeldimpReadFile(VEMELDIMP_IMPORT& model);
// Takes the ticked athletes' entries over; 1 after success (the success box was shown), 0 when
// the user declined or writing failed (nothing was kept).
static int vemeldimpImportEntries(VEMELDIMP_IMPORT& model);
// Mode 1 empties the status line, any other mode writes it from the ticks.
static void vemeldimpUpdateStatus(const VEMELDIMP_IMPORT& model, int mode);
// 1 disables, 0 enables the take-over button and the three lists.
static void vemeldimpDisableLists(int state);

namespace {

#define VEMELDIMP_IDS(X)                          \
  X(CON, "#CON_VEMELDIMP")                        \
  X(STR_DATEI, "#STR_VEMELDIMP_DATEI")            \
  X(BIM_DATEI, "#BIM_VEMELDIMP_DATEI")            \
  X(COM_VERANST, "#COM_VEMELDIMP_VERANST")        \
  X(BUT_OK, "#BUT_VEMELDIMP_OK")                  \
  X(FRM_WETTKAMPF, "#FRM_VEMELDIMP_WETTKAMPF")    \
  X(COM_ZUWK, "#COM_VEMELDIMP_ZUWK")              \
  X(COM_ZUTYP, "#COM_VEMELDIMP_ZUTYP")            \
  X(BUT_ZUOK, "#BUT_VEMELDIMP_ZUOK")              \
  X(LII_VEREIN, "#LII_VEMELDIMP_VEREIN")          \
  X(LII_TG, "#LII_VEMELDIMP_TG")                  \
  X(LII_SCHWIMMER, "#LII_VEMELDIMP_SCHWIMMER")    \
  X(BUT_EINFUEGEN, "#BUT_VEMELDIMP_EINFUEGEN")    \
  X(TXT_STATUS, "#TXT_VEMELDIMP_STATUS")          \
  X(RESERVE1, "#TXT_VEMELDIMP_RESERVE1")          \
  X(RESERVE2, "#TXT_VEMELDIMP_RESERVE2")
QUV_DECLARE_IDS(vemeldimp, VEMELDIMP_IDS)

constexpr const char* kModule = "VEMELDIMP";
constexpr std::int64_t kMenuItem = 27;
constexpr const char* kMessageKey = "vemeldimp-db";
constexpr const char* kTitle = "Meldungen importieren";

// The page's state besides its controls: the outcome of the last reading until the protocol
// panel's answer arrives.
struct Page {
  bool readFailed = false;
};
Page& page() {
  static Page p;
  return p;
}

using pagekit::disable;

bool listed(std::int64_t list, std::int64_t data) {
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (rt::guiGetItemData(list, row) == data) return true;
  return false;
}

void fillPlaceholders() {
  uiListClear(g(LII_VEREIN), 0);
  veimportAddRow(g(LII_VEREIN), "< alle Vereine >", -1, false);
  uiListClear(g(LII_TG), 0);
  veimportAddRow(g(LII_TG), "< alle Trainingsgruppen >", -1, false);
  uiListClear(g(LII_SCHWIMMER), 0);
  veimportAddRow(g(LII_SCHWIMMER), "< alle Sportler >", -1, false);
}

void disableAssignment(bool off) {
  for (Id id : {COM_ZUTYP, COM_ZUWK, BUT_ZUOK}) disable(id, off);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page procedures

void vemeldimpDisableLists(int state) {
  for (Id id : {BUT_EINFUEGEN, LII_TG, LII_VEREIN, LII_SCHWIMMER}) disable(id, state == 1);
}

void vemeldimpResetPage() {
  vemeldimpDisableLists(1);
  page().readFailed = false;
  rt::guiSetText(g(STR_DATEI), "");
  rt::guiSetText(g(FRM_WETTKAMPF), "");
  disableAssignment(true);
  uiListClear(g(LII_SCHWIMMER), 0);
  disable(LII_SCHWIMMER, true);
  vemeldimpUpdateStatus(vemeldimpModel(), 1);
}

int vemeldimpFillMeets() {
  return veimportFillMeetCombo(g(COM_VERANST));
}

int vemeldimpFillClubs() {
  return veimportFillClubList(g(LII_VEREIN));
}

int vemeldimpFillGroups() {
  return veimportFillGroupList(g(LII_TG));
}

void vemeldimpUpdateStatus(const VEMELDIMP_IMPORT& model, int mode) {
  if (mode == 1) {
    rt::guiSetText(g(TXT_STATUS), "");
    return;
  }
  const std::int64_t athletes = g(LII_SCHWIMMER);
  std::int64_t entries = 0, count = 0;
  for (int row = 1; row < rt::guiCountItems(athletes); ++row) {
    if (!veimportTicked(athletes, row)) continue;
    ++count;
    entries += vemeldimpCountStarts(model, rt::guiGetItemData(athletes, row));
  }
  rt::guiSetText(g(TXT_STATUS),
                 vemeldimpStatusText(entries, count, veimportCountTicked(g(LII_VEREIN), 0), veimportCountTicked(g(LII_TG), 0)));
}

namespace {

using AthleteQuery = int (*)(std::int64_t, std::vector<VEMELDIMP_ROW>&);

// Refills the athlete list from the ticked rows of one list (clubs or groups): athletes with
// entries in the model, each once; a ticked row unticks the other list. A failed query ends it.
void fillAthletes(const VEMELDIMP_IMPORT& model, Id from, Id other, AthleteQuery query, bool byClub) {
  const std::int64_t list = g(LII_SCHWIMMER);
  const std::int64_t source = g(from);
  uiListClear(list, 0);
  veimportAddRow(list, "< alle Sportler >", -1, byClub);
  bool any = false;
  for (int row = 0; row < rt::guiCountItems(source); ++row) {
    if (!veimportTicked(source, row)) continue;
    any = true;
    std::vector<VEMELDIMP_ROW> athletes;
    if (!query(rt::guiGetItemData(source, row), athletes)) return;
    for (const VEMELDIMP_ROW& a : athletes) {
      if (vemeldimpCountStarts(model, a.iId) == 0 || listed(list, a.iId)) continue;
      veimportAddRow(list, byClub ? miscFormatName(a.zName, a.zVorname) : a.zName + ", " + a.zVorname, a.iId, byClub);
    }
  }
  if (any) veimportUntickAll(g(other));
  vemeldimpUpdateStatus(model, 0);
}

}  // namespace

// Choosing by clubs ticks every athlete, choosing by groups none.
void vemeldimpFillAthletesOfClubs(const VEMELDIMP_IMPORT& model) {
  fillAthletes(model, LII_VEREIN, LII_TG, &vemeldimpQueryClubAthletes, true);
}

void vemeldimpSelectGroups(const VEMELDIMP_IMPORT& model) {
  fillAthletes(model, LII_TG, LII_VEREIN, &vemeldimpQueryGroupAthletes, false);
}

int vemeldimpToggleAllSwimmers(std::int64_t x, std::int64_t y) {
  veimportToggleAll(g(LII_SCHWIMMER), x, y);
  return 1;
}

int vemeldimpListUnknownStrokes(const VEMELDIMP_IMPORT& model) {
  std::vector<std::pair<std::int64_t, std::int64_t>> unknown;
  for (const VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe)
    if (w.iNrSa < 0) unknown.emplace_back(w.iNr, w.iNrAbschnitt);
  disableAssignment(!veimportListUnknownStrokes(g(COM_ZUWK), g(COM_ZUTYP), unknown));
  return 1;
}

int vemeldimpAssignStroke(VEMELDIMP_IMPORT& model) {
  std::int64_t nr = 0, code = 0;
  int left = 0;
  if (veimportTakeStroke(g(COM_ZUWK), g(COM_ZUTYP), nr, code, left))
    for (VEMELDIMP_WETTKAMPF& w : model.mWettkaempfe)
      if (w.iNr == nr) w.iNrSa = code;
  if (left == 0) disableAssignment(true);
  return 1;
}

int vemeldimpChooseFile() {
  const std::string path = veimportChooseFile();
  if (path.empty()) return 0;
  rt::guiSetText(g(STR_DATEI), path);
  disable(BUT_OK, false);
  return 1;
}

int vemeldimpReadFile(VEMELDIMP_IMPORT& model) {
  const std::string path = rt::guiGetText(g(STR_DATEI));
  if (path.empty()) return 0;
  const VemeldimpKind kind = vemeldimpKindOf(path);
  if (kind != VemeldimpKind::Other)
    uiProgressWindow(4, kind == VemeldimpKind::Dsv ? "DSV-Datei wird eingelesen" : "LENEX-3-Datei wird eingelesen");
  const int ok = vemeldimpReadPath(model, path);
  if (kind != VemeldimpKind::Other) uiProgressWindow(5);
  page().readFailed = ok != 1;
  logPanel(4, kVemeldimpProtocol, 0);
  return 1;
}

int vemeldimpImportEntries(VEMELDIMP_IMPORT& model) {
  if (rt::guiCountItems(g(COM_ZUWK)) > 0 &&
      uiMessageShow("Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?", "",
                    kUiMsgWarning, 0, 9, "Ja", 8, "Nein") != 9) {
    vemeldimpDisableLists(0);
    return 0;
  }
  const std::int64_t combo = g(COM_VERANST);
  const int item = static_cast<int>(rt::guiGetState(combo));
  const std::int64_t meet = item >= 0 ? rt::guiGetItemData(combo, item) : -1;

  std::set<std::int64_t> athletes;
  const std::int64_t list = g(LII_SCHWIMMER);
  for (int row = 1; row < rt::guiCountItems(list); ++row)
    if (veimportTicked(list, row)) athletes.insert(rt::guiGetItemData(list, row));
  if (athletes.empty()) {
    uiMessageAdd(kMessageKey,
                 "Es sind keine Sportler ausgewählt, deren Meldungen importiert werden können. Soll trotzdem "
                 "fortgefahren werden?",
                 kUiMsgWarning);
    if (uiMessageShow(kTitle, kMessageKey, kUiMsgWarning, 0, 1, "Fortfahren", 2, "Abbrechen") != 1) return 0;
  }

  uiProgressWindow(4, "Daten werden übernommen");
  VEMELDIMP_RESULT result;
  const int ok = vemeldimpWriteEntries(model, meet, athletes, result);
  uiProgressWindow(5);
  uiStatusSet(" ", 0);
  if (!ok) {
    uiMessageShow("Die Meldungen konnten nicht übernommen werden. Die Vereinsdatenbank blieb unverändert.", "",
                  kUiMsgError, 0, 1, "OK");
    return 0;
  }
  uiMessageAdd(kMessageKey, "Die Daten wurden erfolgreich importiert.", kUiMsgSuccess);
  if (result.iOhneWettkampf > 0)
    uiMessageAdd(kMessageKey, "Übersprungene Meldungen ohne Wettkampf: " + std::to_string(result.iOhneWettkampf),
                 kUiMsgInfo);
  uiMessageShow(kTitle, kMessageKey, kUiMsgSuccess, 0, 1, "OK");
  for (const char* key : {"db.ve.veranstaltung", "db.ve.abschnitt", "db.ve.wettkampf", "db.ve.wertung"})
    uiDataChangeAnnounce(key);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Definition, hooks and events

void vemeldimpHookUiDefinition() {
  veimportDefinePage(kModule, "Meldedateien importieren", "Meldedatei:", "Meldungen übernehmen");
  // The menu item opens the page before it is built.
  uiContainerAddMenu(kModule, kMenuItem);
}

void vemeldimpHookAfterListColInit() {
  fillPlaceholders();
}

namespace {

const VeimportActions& actions() {
  static const VeimportActions a{
      .reset = &vemeldimpResetPage,
      .fillMeets = [] { vemeldimpFillMeets(); },
      .fillClubs = [] { vemeldimpFillClubs(); },
      .fillGroups = [] { vemeldimpFillGroups(); },
      .listStrokes = [] { vemeldimpListUnknownStrokes(vemeldimpModel()); },
      .byClubs = [] { vemeldimpFillAthletesOfClubs(vemeldimpModel()); },
      .byGroups = [] { vemeldimpSelectGroups(vemeldimpModel()); },
      .athleteClick = [](std::int64_t x, std::int64_t y) { vemeldimpToggleAllSwimmers(x, y); },
      .status = [](int clear) { vemeldimpUpdateStatus(vemeldimpModel(), clear); },
      .lock = &vemeldimpDisableLists,
      .readFailed =
          [] {
            const bool failed = page().readFailed;
            page().readFailed = false;
            return failed;
          },
      .meetTitle = [] { return vemeldimpModel().zName + " (" + vemeldimpModel().zOrt + ")"; },
      .clear = [] { vemeldimpClear(vemeldimpModel()); },
      .chooseFile = [] { vemeldimpChooseFile(); },
      .readFile = [] { vemeldimpReadFile(vemeldimpModel()); },
      .assignStroke = [] { vemeldimpAssignStroke(vemeldimpModel()); },
      .take = [] { return vemeldimpImportEntries(vemeldimpModel()); },
  };
  return a;
}

}  // namespace

void vemeldimpHookUiLoaded() {
  veimportPageLoaded(kModule, actions());
}

void vemeldimpUiEvents(UI_EVENT* event) {
  veimportPageEvent(event, kModule, actions());
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vemeldimpHookUiDefinition},
    {SysEvent::UiLoaded, &vemeldimpHookUiLoaded},
    {SysEvent::AfterListColInit, &vemeldimpHookAfterListColInit},
};

}  // namespace

extern const SysModule vemeldimpModule;
const SysModule vemeldimpModule = {kIdNames, kHooks, &vemeldimpUiEvents};
