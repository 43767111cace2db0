// The timing part of the protocol page: folder, watch switch, heats that came in, conflicts and
// messages. The protocol page builds it in its tab and hands its events here.
#include "meet/wkzeitnahme_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "meet/wkzeitnahme.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiRequester.h"

namespace {

#define WKZEITNAHME_IDS(X)                                 \
  X(STR_ORDNER, "#STR_WKZEITNAHME_ORDNER")                 \
  X(BUT_ORDNER, "#BUT_WKZEITNAHME_ORDNER")                 \
  X(CHE_BEOBACHTEN, "#CHE_WKZEITNAHME_BEOBACHTEN")         \
  X(TXT_STAND, "#TXT_WKZEITNAHME_STAND")                   \
  X(LII_LAEUFE, "#LII_WKZEITNAHME_LAEUFE")                 \
  X(BUT_ERNEUT, "#BUT_WKZEITNAHME_ERNEUT")                 \
  X(LII_KONFLIKTE, "#LII_WKZEITNAHME_KONFLIKTE")           \
  X(BUT_DATEI, "#BUT_WKZEITNAHME_DATEI")                   \
  X(BUT_BEHALTEN, "#BUT_WKZEITNAHME_BEHALTEN")             \
  X(LII_MELDUNGEN, "#LII_WKZEITNAHME_MELDUNGEN")
QUV_DECLARE_IDS(wkzeitnahme, WKZEITNAHME_IDS)

// Window timer of the watch (0 is the backup's, 1 the status line's).
constexpr std::int64_t kWatchTimer = 7;
constexpr std::int64_t kWatchMs = 1000;
const char* const kSetting = "Zeitmessung-Ordner";

struct Page {
  std::function<std::int64_t()> session;
  std::function<void()> refresh;
  bool watching = false;
  WKZEITNAHME_WATCH watch;
  std::vector<WKZEITNAHME_REPORT> heats;          // in the order they came in
  std::vector<WKZEITNAHME_CONFLICT> conflicts;    // open ones, in list order
  std::string lastError;                          // the folder's last fault, said once
};

Page& page() {
  static Page p;
  return p;
}

std::string folder() {
  return rt::fsWithSlash(rt::guiGetText(g(STR_ORDNER)));
}

void showLists() {
  Page& p = page();
  rt::guiClearItems(g(LII_LAEUFE));
  // The newest heat stands first.
  for (auto it = p.heats.rbegin(); it != p.heats.rend(); ++it) {
    std::string result = wkzeitnahmeReportLine(*it);
    const std::size_t cut = it->zUhrzeit.size() + 2 + it->zDatei.size() + 2;
    result = cut <= result.size() ? result.substr(cut) : result;
    rt::guiAddItem(g(LII_LAEUFE), -1, it->zUhrzeit + "\n" + it->zDatei + "\n" + result);
  }
  rt::guiClearItems(g(LII_KONFLIKTE));
  for (const WKZEITNAHME_CONFLICT& c : p.conflicts) {
    std::string heat;
    for (const WKZEITNAHME_REPORT& r : p.heats)
      for (const WKZEITNAHME_CONFLICT& k : r.Konflikte)
        if (k.iStart == c.iStart) heat = "W" + std::to_string(r.iWettkampfNr) + "-L" + std::to_string(r.iLaufNr);
    rt::guiAddItem(g(LII_KONFLIKTE), -1, heat + "\n" + wkzeitnahmeConflictText(c));
  }
  rt::guiClearItems(g(LII_MELDUNGEN));
  for (auto it = p.heats.rbegin(); it != p.heats.rend(); ++it) {
    for (std::int64_t lane : it->Bestaetigen)
      rt::guiAddItem(g(LII_MELDUNGEN), -1,
                     "Datei „" + it->zDatei + "“: Bahn " + std::to_string(lane) +
                         " hat keine Endzeit; die Zeit aus den Ersatzzeiten wurde gespeichert, bitte bestätigen.");
    for (const std::string& m : it->Meldungen) rt::guiAddItem(g(LII_MELDUNGEN), -1, m);
  }
  rt::guiDisable(g(BUT_ERNEUT), p.heats.empty());
  rt::guiDisable(g(BUT_DATEI), p.conflicts.empty());
  rt::guiDisable(g(BUT_BEHALTEN), p.conflicts.empty());
}

void took(std::vector<WKZEITNAHME_REPORT>& reports) {
  if (reports.empty()) return;
  Page& p = page();
  for (WKZEITNAHME_REPORT& r : reports) {
    // A lane the file brings again replaces its open conflict.
    for (const WKZEITNAHME_CONFLICT& c : r.Konflikte)
      std::erase_if(p.conflicts, [&](const WKZEITNAHME_CONFLICT& o) { return o.iStart == c.iStart; });
    p.conflicts.insert(p.conflicts.end(), r.Konflikte.begin(), r.Konflikte.end());
    sysStatus("Zeitmessung: " + wkzeitnahmeReportLine(r));
    p.heats.push_back(std::move(r));
  }
  showLists();
  if (p.refresh) p.refresh();
}

void setWatching(bool on) {
  Page& p = page();
  if (on) {
    const std::string dir = folder();
    if (rt::guiGetText(g(STR_ORDNER)).empty() || !rt::fsIsDir(dir)) {
      uiMessageShow("Der Ordner der Zeitmessung „" + rt::guiGetText(g(STR_ORDNER)) +
                        "“ ist nicht vorhanden. Bitte einen Ordner wählen.",
                    "", kUiMsgError, 0, 1, "OK");
      rt::guiSetState(g(CHE_BEOBACHTEN), 0);
      return;
    }
    p.watch.zOrdner = dir;
    p.lastError.clear();
    p.watching = sysTimerStart(kWatchTimer, kWatchMs, [] { wkzeitnahmePageTick(); });
    rt::guiSetText(g(TXT_STAND), p.watching ? "Der Ordner wird beobachtet." : "");
  } else {
    sysTimerStop(kWatchTimer);
    p.watching = false;
    rt::guiSetText(g(TXT_STAND), "Der Ordner wird nicht beobachtet.");
  }
  rt::guiSetState(g(CHE_BEOBACHTEN), p.watching ? 1 : 0);
  rt::guiDisable(g(STR_ORDNER), p.watching);
  rt::guiDisable(g(BUT_ORDNER), p.watching);
}

void storeFolder() {
  prefsStr(kSetting, 1, rt::guiGetText(g(STR_ORDNER)));
}

std::int64_t session() {
  return page().session ? page().session() : -1;
}

// Takes the file of the chosen heat again, by hand.
void takeAgain() {
  Page& p = page();
  const int row = pagekit::selectedRow(LII_LAEUFE);
  if (row < 0) return;
  const std::string name = rt::guiGetItemText(g(LII_LAEUFE), row, 1);
  if (session() < 0) {
    uiMessageShow("Bitte zuerst einen Abschnitt wählen.", "", kUiMsgError, 0, 1, "OK");
    return;
  }
  std::vector<WKZEITNAHME_REPORT> reports(1);
  if (!wkzeitnahmeTakeFile(session(), folder() + name, reports[0])) return;
  (void)p;
  took(reports);
}

void resolve(bool takeFile) {
  Page& p = page();
  const int row = pagekit::selectedRow(LII_KONFLIKTE);
  if (row < 0 || row >= static_cast<int>(p.conflicts.size())) {
    uiMessageShow("Bitte einen Konflikt in der Liste wählen.", "", kUiMsgError, 0, 1, "OK");
    return;
  }
  if (!wkzeitnahmeResolve(p.conflicts[static_cast<std::size_t>(row)], takeFile)) return;
  p.conflicts.erase(p.conflicts.begin() + row);
  showLists();
  if (p.refresh) p.refresh();
}

}  // namespace

void wkzeitnahmePageDefinition() {
  dlgVBox("item:3");
  dlgHBox("item:2");
  dlgGadget("text", "", "Zeitmessung:");
  dlgGadget("string", "#STR_WKZEITNAHME_ORDNER");
  dlgGadget("button", "#BUT_WKZEITNAHME_ORDNER", "Ordner wählen...");
  dlgClose();
  dlgHBox("item:2");
  dlgGadget("checkbox", "#CHE_WKZEITNAHME_BEOBACHTEN", "Ordner während des Abschnitts beobachten");
  dlgGadget("text", "#TXT_WKZEITNAHME_STAND", "Der Ordner wird nicht beobachtet.");
  dlgClose();
  dlgHBox("equal");
  dlgFrame("", "Eingegangene Läufe");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKZEITNAHME_LAEUFE", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKZEITNAHME_ERNEUT", "Datei erneut übernehmen");
  dlgClose();
  dlgClose();
  dlgClose();
  dlgFrame("", "Konflikte");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKZEITNAHME_KONFLIKTE", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKZEITNAHME_DATEI", "Zeit der Datei übernehmen");
  dlgGadget("button", "#BUT_WKZEITNAHME_BEHALTEN", "Gespeicherte Zeit behalten");
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();  // two frames
  dlgFrame("", "Meldungen");
  dlgGadget("listicon", "#LII_WKZEITNAHME_MELDUNGEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect");
  dlgClose();
  dlgClose();  // vbox
}

void wkzeitnahmePageLoaded(std::function<std::int64_t()> sessionFn, std::function<void()> refresh) {
  sysTimerStop(kWatchTimer);
  page() = Page{};
  page().session = std::move(sessionFn);
  page().refresh = std::move(refresh);
  uiListAddColumn("#LII_WKZEITNAHME_LAEUFE", 0, "Uhrzeit", 15, ".*", -1);
  uiListAddColumn("#LII_WKZEITNAHME_LAEUFE", 1, "Datei", 35, ".*", -1);
  uiListAddColumn("#LII_WKZEITNAHME_LAEUFE", 2, "Übernommen", 50, ".*", -1);
  uiListAddColumn("#LII_WKZEITNAHME_KONFLIKTE", 0, "Lauf", 20, ".*", -1);
  uiListAddColumn("#LII_WKZEITNAHME_KONFLIKTE", 1, "Bahn und Zeiten", 80, ".*", -1);
  uiListAddColumn("#LII_WKZEITNAHME_MELDUNGEN", 0, "Meldung", 100, ".*", -1);
  rt::guiSetText(g(STR_ORDNER), prefsStr(kSetting));
  showLists();
  // The tab lives in the protocol page. The folder is a setting written as it changes; the tick
  // starts or stops watching it at once.
  uiFormAtOnce(sysLookup("#CON_WKPROT"), {g(STR_ORDNER), g(CHE_BEOBACHTEN)});
}

bool wkzeitnahmePageEvent(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  if (gadget < g(STR_ORDNER) || gadget > g(LII_MELDUNGEN)) return false;
  switch (uiEventAction(event)) {
    case UiAction::Click:
      if (gadget == g(BUT_ORDNER)) {
        uiRequesterPathToGadget(g(STR_ORDNER), rt::guiGetText(g(STR_ORDNER)));
        storeFolder();
      } else if (gadget == g(CHE_BEOBACHTEN)) {
        setWatching(rt::guiGetState(g(CHE_BEOBACHTEN)) != 0);
      } else if (gadget == g(BUT_ERNEUT)) {
        takeAgain();
      } else if (gadget == g(BUT_DATEI)) {
        resolve(true);
      } else if (gadget == g(BUT_BEHALTEN)) {
        resolve(false);
      }
      break;
    case UiAction::Change:
      if (gadget == g(STR_ORDNER)) storeFolder();
      break;
    default:
      break;
  }
  return true;
}

void wkzeitnahmePageTick() {
  Page& p = page();
  if (!p.watching || session() < 0) return;
  std::vector<WKZEITNAHME_REPORT> reports;
  std::string error;
  if (!wkzeitnahmePoll(p.watch, session(), reports, error)) {
    // Said in the status line once per fault; the desk goes on.
    if (error != p.lastError) sysStatus(error);
    p.lastError = error;
    return;
  }
  p.lastError.clear();
  took(reports);
}

bool wkzeitnahmePageWatching() {
  return page().watching;
}

extern const SysModule wkzeitnahmeModule;
const SysModule wkzeitnahmeModule = {kIdNames, {}, nullptr};
