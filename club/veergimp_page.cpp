// Page "Wettkampfergebnisse importieren": choosing and reading the result file, the protocol, the
// stroke assignment, choosing athletes by club or group, and the writing of their results.
#include "club/veergimp_page.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/veergimp.h"
#include "club/veimport_page.h"
#include "club/vemeldimp.h"
#include "rt/gui/gui.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiForm.h"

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

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page procedures

void veergimpSwimmerListClick(std::int64_t x, std::int64_t y) {
  veimportToggleAll(g(LII_SCHWIMMER), x, y);
}

void veergimpSummaryText(int clear) {
  // Counted as the writer takes them: the ticked rows together decide which result of an athlete
  // in an event is the first.
  std::map<std::int64_t, std::int64_t> perId;
  if (clear != 1) {
    std::set<std::int64_t> ticked;
    const std::int64_t list = g(LII_SCHWIMMER);
    for (int row = 1; row < rt::guiCountItems(list); ++row)
      if (veimportTicked(list, row)) ticked.insert(rt::guiGetItemData(list, row));
    perId = veergimpResultsToWrite(veergimpModel(), ticked);
  }
  const std::int64_t relays = veergimpModel().iStaffelergebnisse;
  veimportShowStatus(
      kModule, clear,
      [&perId](std::int64_t key) {
        auto it = perId.find(key);
        return it != perId.end() ? it->second : 0;
      },
      [relays](std::int64_t results, std::int64_t athletes, std::int64_t clubs, std::int64_t groups) {
        return veergimpSummary(results, athletes, clubs, groups, relays);
      });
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

// A result file of another meet than the chosen one is taken over only when the user says so;
// "Nein" (the default) stores nothing.
static bool veergimpConfirmMeet(const VEERGIMP_DATA& model, std::int64_t picked) {
  if (picked < 0) return true;
  XM_MEETKEY chosen;
  if (!vemeldimpStoredMeet(picked, chosen)) return false;
  const XM_MEETKEY file = veergimpFileMeet(model);
  if (xmMeetDifferences(file, chosen).empty()) return true;
  uiMessageAdd(kMessageKey, xmOtherMeetResultsText(file, chosen), kUiMsgWarning);
  uiMessageAdd(kMessageKey,
               "Sollen die Ergebnisse trotzdem in die gewählte Veranstaltung übernommen werden? Ergebnisse von "
               "Wettkämpfen, die dort anders ausgeschrieben sind, werden nicht übernommen.",
               kUiMsgWarning);
  return sysMessageAskDelete(kTitle, kMessageKey, kUiMsgWarning, 9, "Ja", 8, "Nein") == 9;
}

// The closing box: success only when every result of the ticked athletes was taken (or was held
// already); else a warning that names what stayed out.
static void veergimpShowOutcome(const VEERGIMP_RESULT& result) {
  if (result.whole()) {
    uiMessageShow("Die Daten wurden erfolgreich importiert.", "", kUiMsgSuccess, 0, 1, "OK");
    return;
  }
  if (result.iGeschrieben == 0)
    uiMessageAdd(kMessageKey, "Es wurde kein Ergebnis der Datei übernommen.", kUiMsgWarning);
  else
    uiMessageAdd(kMessageKey, "Die Daten wurden importiert, aber nicht alle Ergebnisse der Datei übernommen.",
                 kUiMsgWarning);
  uiMessageAdd(kMessageKey, "Übernommene Ergebnisse: " + std::to_string(result.iGeschrieben), kUiMsgInfo);
  if (result.iOhneWettkampf > 0)
    uiMessageAdd(kMessageKey, "Übersprungene Ergebnisse ohne Wettkampf: " + std::to_string(result.iOhneWettkampf),
                 kUiMsgWarning);
  if (result.iDoppelt > 0)
    uiMessageAdd(kMessageKey,
                 "Nicht übernommene zweite Ergebnisse eines Sportlers im selben Wettkampf (siehe Protokoll): " +
                     std::to_string(result.iDoppelt),
                 kUiMsgWarning);
  if (result.iAbweichend > 0) {
    uiMessageAdd(kMessageKey,
                 "Nicht übernommene Ergebnisse für anders ausgeschriebene Wettkämpfe (siehe Protokoll): " +
                     std::to_string(result.iAbweichend),
                 kUiMsgWarning);
    for (const std::string& m : result.mAbweichungen) uiMessageAdd(kMessageKey, m + ".", kUiMsgWarning);
  }
  if (result.iKonflikt > 0)
    uiMessageAdd(kMessageKey,
                 "Nicht übernommene Ergebnisse, die die Vereinsdatenbank nicht annimmt (siehe Protokoll): " +
                     std::to_string(result.iKonflikt),
                 kUiMsgWarning);
  uiMessageShow(kTitle, kMessageKey, kUiMsgWarning, 0, 1, "OK");
}

int veergimpWriteResults() {
  VEERGIMP_DATA& model = veergimpModel();
  std::int64_t picked = -1;
  if (!veimportReadyToTake(kModule, picked)) return 0;
  if (!veergimpConfirmMeet(model, picked)) return 0;
  std::int64_t meet = -1, status = 0;
  if (veergimpFindMeet(model, picked, meet, status) != 1) return 0;

  // The ticked rows, row 0 included, by the file identifier they carry.
  std::map<std::int64_t, std::string> chosen;
  const std::int64_t list = g(LII_SCHWIMMER);
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (veimportTicked(list, row)) chosen.emplace(rt::guiGetItemData(list, row), rt::guiGetItemText(list, row, 0));
  std::set<std::int64_t> athletes;
  for (int row = 1; row < rt::guiCountItems(list); ++row)
    if (veimportTicked(list, row)) athletes.insert(rt::guiGetItemData(list, row));
  std::int64_t results = 0;
  for (const auto& [athlete, count] : veergimpResultsToWrite(model, athletes)) results += count;
  if (!veimportGoOnWithoutAthletes(kModule, kMessageKey, kTitle, "Ergebnisse", results)) return 0;

  VEERGIMP_RESULT result;
  if (!veimportWriting([&] { return veergimpWrite(model, meet, status, chosen, &result); })) return 0;
  veergimpShowOutcome(result);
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
      .status = [](int clear) { veergimpSummaryText(clear); },
      // The take-over button's datum -1 marks a failed reading.
      .readFailed =
          [] {
            if (rt::guiGetData(g(BUT_EINFUEGEN)) != -1) return false;
            rt::guiSetData(g(BUT_EINFUEGEN), 0);
            return true;
          },
      .meetTitle = [] { return veergimpModel().zName + " (" + veergimpModel().zOrt + ")"; },
      .clear = [] { veergimpClear(veergimpModel()); },
      .readFile = [] { veergimpReadFile(); },
      .unknownStrokes =
          [] {
            std::vector<std::pair<std::int64_t, std::int64_t>> unknown;
            for (const VEERGIMP_WETTKAMPF& w : veergimpModel().mWettkampf)
              if (w.iSchwimmart < 0) unknown.emplace_back(w.iNr, w.iAbschnittNr);
            return unknown;
          },
      .setStroke =
          [](std::int64_t nr, std::int64_t code) {
            for (VEERGIMP_WETTKAMPF& w : veergimpModel().mWettkampf)
              if (w.iNr == nr) w.iSchwimmart = code;
          },
      // A row per file identifier of an athlete's results, in model order.
      .athleteKeys =
          [] {
            std::multimap<std::int64_t, std::int64_t> idsOf;
            for (const DBVE_STRUCT_EINZELERGEBNIS& e : veergimpModel().mErgebnis)
              idsOf.emplace(e.iIDSportler, e.iID);
            return idsOf;
          },
      .take = &veergimpWriteResults,
  };
  return a;
}

}  // namespace

void veergimpHookUiLoaded() {
  veimportPageLoaded(kModule);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(STR_DATEI), g(COM_VERANST), g(COM_ZUWK), g(COM_ZUTYP), g(LII_VEREIN), g(LII_TG),
                         g(LII_SCHWIMMER)});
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
