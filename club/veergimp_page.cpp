// Page "Wettkampfergebnisse importieren": choosing and reading the result file, the protocol, the
// stroke assignment, choosing athletes by club or group, and the writing of their results.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/veergimp.h"
#include "club/veergimp_page.h"
#include "club/vemeldimp.h"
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

static void veergimpResetPage();
// 1 disables, 0 enables the import button and the three lists.
static void veergimpLockSelection(int flag);
static int veergimpChooseFile();
static int veergimpFillMeetCombo();
static int veergimpFillClubList();
static int veergimpFillGroupList();
static void veergimpFillStrokeAssignment();
static void veergimpAssignStroke();
static void veergimpFillSwimmersByClub();
static void veergimpFillSwimmersByGroup();
// Writes the ticked athletes' results; 1 after success (the success box was shown), 0 when the
// user stopped, the meet was imported before or writing failed (nothing was kept).
static int veergimpWriteResults();

namespace {

#define VEERGIMP_IDS(X)                        \
  X(CON, "#CON_VEERGIMP")                      \
  X(STR_DATEI, "#STR_VEERGIMP_DATEI")          \
  X(BIM_DATEI, "#BIM_VEERGIMP_DATEI")          \
  X(COM_VERANST, "#COM_VEERGIMP_VERANST")      \
  X(BUT_OK, "#BUT_VEERGIMP_OK")                \
  X(FRM_WETTKAMPF, "#FRM_VEERGIMP_WETTKAMPF")  \
  X(COM_ZUWK, "#COM_VEERGIMP_ZUWK")            \
  X(COM_ZUTYP, "#COM_VEERGIMP_ZUTYP")          \
  X(BUT_ZUOK, "#BUT_VEERGIMP_ZUOK")            \
  X(LII_VEREIN, "#LII_VEERGIMP_VEREIN")        \
  X(LII_TG, "#LII_VEERGIMP_TG")                \
  X(LII_SCHWIMMER, "#LII_VEERGIMP_SCHWIMMER")  \
  X(BUT_EINFUEGEN, "#BUT_VEERGIMP_EINFUEGEN")  \
  X(TXT_STATUS, "#TXT_VEERGIMP_STATUS")        \
  X(RESERVE1, "#TXT_VEERGIMP_RESERVE1")        \
  X(RESERVE2, "#TXT_VEERGIMP_RESERVE2")
QUV_DECLARE_IDS(veergimp, VEERGIMP_IDS)

constexpr const char* kModule = "VEERGIMP";
constexpr std::int64_t kMenuItem = 30;
constexpr const char* kMessageKey = "veergimp-db";
constexpr const char* kTitle = "Ergebnisse importieren";

using pagekit::disable;

void disableAssignment(bool off) {
  for (Id id : {COM_ZUTYP, COM_ZUWK, BUT_ZUOK}) disable(id, off);
}

using AthleteQuery = int (*)(std::int64_t, std::vector<VEMELDIMP_ROW>&);

// Refills the athlete list from the ticked rows of one list (clubs or groups): a row per file
// identifier of a listed athlete's results; a ticked row unticks the other list.
void fillAthletes(Id from, Id other, AthleteQuery query, bool byClub) {
  const VEERGIMP_DATA& model = veergimpModel();
  std::multimap<std::int64_t, std::int64_t> idsOf;  // sportler.id -> file identifiers, in model order
  for (const DBVE_STRUCT_EINZELERGEBNIS& e : model.mErgebnis) idsOf.emplace(e.iIDSportler, e.iID);
  const std::int64_t list = g(LII_SCHWIMMER);
  const std::int64_t source = g(from);
  uiListClear(list, 0);
  veimportAddRow(list, "< alle Sportler >", -1, byClub);
  std::set<std::int64_t> listed;
  bool any = false;
  for (int row = 0; row < rt::guiCountItems(source); ++row) {
    if (!veimportTicked(source, row)) continue;
    any = true;
    std::vector<VEMELDIMP_ROW> athletes;
    if (!query(rt::guiGetItemData(source, row), athletes)) return;
    for (const VEMELDIMP_ROW& a : athletes) {
      auto [first, last] = idsOf.equal_range(a.iId);
      for (auto it = first; it != last; ++it) {
        if (!listed.insert(it->second).second) continue;
        veimportAddRow(list, byClub ? miscFormatName(a.zName, a.zVorname) : a.zName + ", " + a.zVorname, it->second,
               byClub);
      }
    }
  }
  if (any) veimportUntickAll(g(other));
  veergimpSummaryText(0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page procedures

void veergimpLockSelection(int flag) {
  for (Id id : {BUT_EINFUEGEN, LII_TG, LII_VEREIN, LII_SCHWIMMER}) disable(id, flag == 1);
}

void veergimpResetPage() {
  veergimpLockSelection(1);
  rt::guiSetData(g(BUT_EINFUEGEN), 0);
  rt::guiSetText(g(STR_DATEI), "");
  rt::guiSetText(g(FRM_WETTKAMPF), "");
  disableAssignment(true);
  uiListClear(g(LII_SCHWIMMER), 0);
  disable(LII_SCHWIMMER, true);
  veergimpSummaryText(1);
}

int veergimpChooseFile() {
  const std::string path = veimportChooseFile();
  if (path.empty()) return 0;
  rt::guiSetText(g(STR_DATEI), path);
  disable(BUT_OK, false);
  return 1;
}

int veergimpFillMeetCombo() {
  return veimportFillMeetCombo(g(COM_VERANST));
}

int veergimpFillClubList() {
  return veimportFillClubList(g(LII_VEREIN));
}

int veergimpFillGroupList() {
  return veimportFillGroupList(g(LII_TG));
}

void veergimpFillStrokeAssignment() {
  std::vector<std::pair<std::int64_t, std::int64_t>> unknown;
  for (const VEERGIMP_WETTKAMPF& w : veergimpModel().mWettkampf)
    if (w.iSchwimmart < 0) unknown.emplace_back(w.iNr, w.iAbschnittNr);
  disableAssignment(!veimportListUnknownStrokes(g(COM_ZUWK), g(COM_ZUTYP), unknown));
}

void veergimpAssignStroke() {
  std::int64_t nr = 0, code = 0;
  int left = 0;
  if (veimportTakeStroke(g(COM_ZUWK), g(COM_ZUTYP), nr, code, left))
    for (VEERGIMP_WETTKAMPF& w : veergimpModel().mWettkampf)
      if (w.iNr == nr) w.iSchwimmart = code;
  if (left == 0) disableAssignment(true);
}

void veergimpFillSwimmersByClub() {
  fillAthletes(LII_VEREIN, LII_TG, &vemeldimpQueryClubAthletes, true);
}

void veergimpFillSwimmersByGroup() {
  fillAthletes(LII_TG, LII_VEREIN, &vemeldimpQueryGroupAthletes, false);
}

void veergimpSwimmerListClick(std::int64_t x, std::int64_t y) {
  veimportToggleAll(g(LII_SCHWIMMER), x, y);
}

void veergimpSummaryText(int clear) {
  if (clear == 1) {
    rt::guiSetText(g(TXT_STATUS), "");
    return;
  }
  const std::map<std::int64_t, std::int64_t> perId = veergimpResultsPerId(veergimpModel());
  const std::int64_t athletes = g(LII_SCHWIMMER);
  std::int64_t results = 0, count = 0;
  for (int row = 1; row < rt::guiCountItems(athletes); ++row) {
    if (!veimportTicked(athletes, row)) continue;
    ++count;
    auto it = perId.find(rt::guiGetItemData(athletes, row));
    if (it != perId.end()) results += it->second;
  }
  rt::guiSetText(g(TXT_STATUS),
                 veergimpSummary(results, count, veimportCountTicked(g(LII_VEREIN), 0), veimportCountTicked(g(LII_TG), 0)));
}

int veergimpReadFile() {
  const std::string path = rt::guiGetText(g(STR_DATEI));
  if (path.empty()) return 0;
  const int ok = veergimpReadPath(veergimpModel(), path, [](int operation, const std::string& title) {
    if (operation == 4)
      uiProgressWindow(4, title);
    else
      uiProgressWindow(5);
  });
  rt::guiSetData(g(BUT_EINFUEGEN), ok == 1 ? 0 : -1);
  logPanel(4, kVeergimpProtocol, 0);
  return 1;
}

int veergimpWriteResults() {
  VEERGIMP_DATA& model = veergimpModel();
  if (rt::guiCountItems(g(COM_ZUWK)) > 0 &&
      uiMessageShow("Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?", "",
                    kUiMsgWarning, 0, 9, "Ja", 8, "Nein") != 9) {
    veergimpLockSelection(0);
    return 0;
  }
  const std::int64_t combo = g(COM_VERANST);
  const int item = static_cast<int>(rt::guiGetState(combo));
  const std::int64_t picked = item >= 0 ? rt::guiGetItemData(combo, item) : -1;
  std::int64_t meet = -1, status = 0;
  if (veergimpFindMeet(model, picked, meet, status) != 1) return 0;

  // The ticked rows, row 0 included, by the file identifier they carry.
  std::map<std::int64_t, std::string> chosen;
  const std::int64_t list = g(LII_SCHWIMMER);
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (veimportTicked(list, row)) chosen.emplace(rt::guiGetItemData(list, row), rt::guiGetItemText(list, row, 0));
  if (veimportCountTicked(list, 1) == 0) {
    uiMessageAdd(kMessageKey,
                 "Es sind keine Sportler ausgewählt, deren Ergebnisse importiert werden können. Soll trotzdem "
                 "fortgefahren werden?",
                 kUiMsgWarning);
    if (uiMessageShow(kTitle, kMessageKey, kUiMsgWarning, 0, 9, "Fortfahren", 8, "Abbrechen") != 9) return 0;
  }

  uiProgressWindow(4, "Daten werden übernommen");
  const int ok = veergimpWrite(model, meet, status, chosen);
  uiProgressWindow(5);
  uiStatusSet(" ", 0);
  if (!ok) return 0;
  uiMessageShow("Die Daten wurden erfolgreich importiert.", "", kUiMsgSuccess, 0, 1, "OK");
  for (const char* key : {"db.ve.veranstaltung", "db.ve.abschnitt", "db.ve.wettkampf"}) uiDataChangeAnnounce(key);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Definition, hooks and events

void veergimpHookUiDefinition() {
  veimportDefinePage(kModule, "Wettkampfergebnisse importieren", "Ergebnisdatei:",
                     "Wettkampfergebnisse übernehmen");
  // The menu item opens the page before it is built.
  uiContainerAddMenu(kModule, kMenuItem);
}

namespace {

const VeimportActions& actions() {
  static const VeimportActions a{
      .reset = &veergimpResetPage,
      .fillMeets = [] { veergimpFillMeetCombo(); },
      .fillClubs = [] { veergimpFillClubList(); },
      .fillGroups = [] { veergimpFillGroupList(); },
      .listStrokes = &veergimpFillStrokeAssignment,
      .byClubs = &veergimpFillSwimmersByClub,
      .byGroups = &veergimpFillSwimmersByGroup,
      .athleteClick = &veergimpSwimmerListClick,
      .status = [](int clear) { veergimpSummaryText(clear); },
      .lock = &veergimpLockSelection,
      // The take-over button's datum -1 marks a failed reading.
      .readFailed =
          [] {
            if (rt::guiGetData(g(BUT_EINFUEGEN)) != -1) return false;
            rt::guiSetData(g(BUT_EINFUEGEN), 0);
            return true;
          },
      .meetTitle = [] { return veergimpModel().zName + " (" + veergimpModel().zOrt + ")"; },
      .clear = [] { veergimpClear(veergimpModel()); },
      .chooseFile = [] { veergimpChooseFile(); },
      .readFile = [] { veergimpReadFile(); },
      .assignStroke = &veergimpAssignStroke,
      .take = &veergimpWriteResults,
  };
  return a;
}

}  // namespace

void veergimpHookUiLoaded() {
  veimportPageLoaded(kModule, actions());
}

void veergimpUiEvents(UI_EVENT* event) {
  veimportPageEvent(event, kModule, actions());
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &veergimpHookUiDefinition},
    {SysEvent::UiLoaded, &veergimpHookUiLoaded},
};

}  // namespace

extern const SysModule veergimpModule;
const SysModule veergimpModule = {kIdNames, kHooks, &veergimpUiEvents};
