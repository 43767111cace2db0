// Page "Meldedateien importieren": choosing and reading the entry file, the protocol, the stroke
// assignment, choosing athletes by club or group, and the take-over.
#include "club/vemeldimp_page.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/veimport_page.h"
#include "club/vemeldimp.h"
#include "rt/gui/gui.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"

// Reads the file named in the file field into the model and shows the protocol; 0 when the field
// is empty (nothing happens), else 1.
static int vemeldimpReadFile(VEMELDIMP_IMPORT& model);
// Takes the ticked athletes' entries over; 1 after success (the success box was shown), 0 when
// the user declined or writing failed (nothing was kept).
static int vemeldimpImportEntries(VEMELDIMP_IMPORT& model);
// Mode 1 empties the status line, any other mode writes it from the ticks.
static void vemeldimpUpdateStatus(const VEMELDIMP_IMPORT& model, int mode);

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

void fillPlaceholders() {
  uiListClear(g(LII_VEREIN), 0);
  veimportAddRow(g(LII_VEREIN), "< alle Vereine >", -1, false);
  uiListClear(g(LII_TG), 0);
  veimportAddRow(g(LII_TG), "< alle Trainingsgruppen >", -1, false);
  uiListClear(g(LII_SCHWIMMER), 0);
  veimportAddRow(g(LII_SCHWIMMER), "< alle Sportler >", -1, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page procedures

void vemeldimpUpdateStatus(const VEMELDIMP_IMPORT& model, int mode) {
  veimportShowStatus(
      kModule, mode, [&model](std::int64_t key) { return vemeldimpCountStarts(model, key); },
      &vemeldimpStatusText);
}

int vemeldimpToggleAllSwimmers(std::int64_t x, std::int64_t y) {
  veimportToggleAll(g(LII_SCHWIMMER), x, y);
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

// A file of another meet than the chosen one is taken over only when the user says so; "Nein" (the
// default) stores nothing.
static bool vemeldimpConfirmMeet(const VEMELDIMP_IMPORT& model, std::int64_t meet) {
  if (meet < 0) return true;
  XM_MEETKEY chosen;
  if (!vemeldimpStoredMeet(meet, chosen)) return false;
  const XM_MEETKEY file = vemeldimpFileMeet(model);
  if (xmMeetDifferences(file, chosen).empty()) return true;
  uiMessageAdd(kMessageKey, xmOtherMeetText("", false, file, chosen), kUiMsgWarning);
  uiMessageAdd(kMessageKey,
               "Sollen die Meldungen trotzdem in die gewählte Veranstaltung übernommen werden? Meldungen für "
               "Wettkämpfe, die dort anders ausgeschrieben sind, werden nicht übernommen.",
               kUiMsgWarning);
  return sysMessageAskDelete(kTitle, kMessageKey, kUiMsgWarning, 9, "Ja", 8, "Nein") == 9;
}

int vemeldimpImportEntries(VEMELDIMP_IMPORT& model) {
  std::int64_t meet = -1;
  if (!veimportReadyToTake(kModule, meet)) return 0;
  if (!vemeldimpConfirmMeet(model, meet)) return 0;

  std::set<std::int64_t> athletes;
  const std::int64_t list = g(LII_SCHWIMMER);
  for (int row = 1; row < rt::guiCountItems(list); ++row)
    if (veimportTicked(list, row)) athletes.insert(rt::guiGetItemData(list, row));
  std::int64_t entries = 0;
  for (std::int64_t athlete : athletes) entries += vemeldimpCountStarts(model, athlete);
  if (!veimportGoOnWithoutAthletes(kModule, kMessageKey, kTitle, "Meldungen", entries)) return 0;

  VEMELDIMP_RESULT result;
  if (!veimportWriting([&] { return vemeldimpWriteEntries(model, meet, athletes, result); })) {
    uiMessageShow("Die Meldungen konnten nicht übernommen werden. Die Vereinsdatenbank blieb unverändert.", "",
                  kUiMsgError, 0, 1, "OK");
    return 0;
  }
  // Success is said only when every entry of the ticked athletes was taken (or was there already):
  // entries left out while reading or now keep the box a warning.
  const bool whole =
      model.iVerworfen == 0 && result.iOhneWettkampf == 0 && result.iAbweichend == 0 && result.iKonflikt == 0;
  if (whole)
    uiMessageAdd(kMessageKey, "Die Daten wurden erfolgreich importiert.", kUiMsgSuccess);
  else if (result.iGeschrieben == 0)
    uiMessageAdd(kMessageKey, "Es wurde keine Meldung der Datei übernommen.", kUiMsgWarning);
  else
    uiMessageAdd(kMessageKey, "Die Daten wurden importiert, aber nicht alle Meldungen der Datei übernommen.",
                 kUiMsgWarning);
  if (!whole)
    uiMessageAdd(kMessageKey, "Übernommene Meldungen: " + std::to_string(result.iGeschrieben), kUiMsgInfo);
  if (result.iOhneWettkampf > 0)
    uiMessageAdd(kMessageKey, "Übersprungene Meldungen ohne Wettkampf: " + std::to_string(result.iOhneWettkampf),
                 kUiMsgWarning);
  if (result.iAbweichend > 0) {
    uiMessageAdd(kMessageKey,
                 "Nicht übernommene Meldungen für anders ausgeschriebene Wettkämpfe (siehe Protokoll): " +
                     std::to_string(result.iAbweichend),
                 kUiMsgWarning);
    for (const std::string& m : result.mAbweichungen) uiMessageAdd(kMessageKey, m + ".", kUiMsgWarning);
  }
  if (result.iKonflikt > 0)
    uiMessageAdd(kMessageKey,
                 "Nicht übernommene Meldungen, die die Vereinsdatenbank nicht annimmt (siehe Protokoll): " +
                     std::to_string(result.iKonflikt),
                 kUiMsgWarning);
  if (model.iVerworfen > 0)
    uiMessageAdd(kMessageKey,
                 "Beim Lesen übergangene Meldungen ohne Sportler der Datei (siehe Protokoll): " +
                     std::to_string(model.iVerworfen),
                 kUiMsgWarning);
  uiMessageShow(kTitle, kMessageKey, whole ? kUiMsgSuccess : kUiMsgWarning, 0, 1, "OK");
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
      .status = [](int clear) { vemeldimpUpdateStatus(vemeldimpModel(), clear); },
      .readFailed =
          [] {
            const bool failed = page().readFailed;
            page().readFailed = false;
            return failed;
          },
      .meetTitle = [] { return vemeldimpModel().zName + " (" + vemeldimpModel().zOrt + ")"; },
      .clear = [] { vemeldimpClear(vemeldimpModel()); },
      .readFile = [] { vemeldimpReadFile(vemeldimpModel()); },
      .unknownStrokes =
          [] {
            std::vector<std::pair<std::int64_t, std::int64_t>> unknown;
            for (const VEMELDIMP_WETTKAMPF& w : vemeldimpModel().mWettkaempfe)
              if (w.iNrSa < 0) unknown.emplace_back(w.iNr, w.iNrAbschnitt);
            return unknown;
          },
      .setStroke =
          [](std::int64_t nr, std::int64_t code) {
            for (VEMELDIMP_WETTKAMPF& w : vemeldimpModel().mWettkaempfe)
              if (w.iNr == nr) w.iNrSa = code;
          },
      // A row for each athlete with entries in the model.
      .athleteKeys =
          [] {
            std::multimap<std::int64_t, std::int64_t> keys;
            for (const VEMELDIMP_START& s : vemeldimpModel().mStarts)
              if (!keys.count(s.iIDSportler)) keys.emplace(s.iIDSportler, s.iIDSportler);
            return keys;
          },
      .take = [] { return vemeldimpImportEntries(vemeldimpModel()); },
  };
  return a;
}

}  // namespace

void vemeldimpHookUiLoaded() {
  veimportPageLoaded(kModule);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(STR_DATEI), g(COM_VERANST), g(COM_ZUWK), g(COM_ZUTYP), g(LII_VEREIN), g(LII_TG),
                         g(LII_SCHWIMMER)});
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
