// The timing part of the protocol page: folder, watch switch, heats that came in, conflicts and
// messages. The protocol page builds it in its tab and hands its events here.
#include "meet/wkzeitnahme_page.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/background.h"
#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "meet/wkzeitnahme.h"
#include "rt/db.h"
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
  X(LII_MELDUNGEN, "#LII_WKZEITNAHME_MELDUNGEN")           \
  X(BUT_BESTAETIGEN, "#BUT_WKZEITNAHME_BESTAETIGEN")
QUV_DECLARE_IDS(wkzeitnahme, WKZEITNAHME_IDS)

// Window timer of the watch (0 is the backup's, 1 the status line's).
constexpr std::int64_t kWatchTimer = 7;
constexpr std::int64_t kWatchMs = 1000;
const char* const kSetting = "Zeitmessung-Ordner";

struct Page {
  std::function<std::int64_t()> session;
  std::function<void()> refresh;
  std::function<std::int64_t()> typing;  // the start whose lane the desk is typing in; -1 none
  std::set<std::int64_t> storedNow;       // starts stored by what the refresh running now shows
  bool watching = false;
  WKZEITNAHME_WATCH watch;
  std::int64_t shownMeet = -1;                    // the meet the lists show
  std::vector<WKZEITNAHME_CONFLICT> conflicts;    // the open ones as listed; rows name them by start
  std::set<std::int64_t> typedOver;               // starts a file stored while the desk typed in their lane
  std::string lastError;                          // the folder's last fault, said once
  bool paused = false;                            // the database server cannot be reached
};

Page& page() {
  static Page p;
  return p;
}

std::string folder() {
  return rt::fsWithSlash(rt::guiGetText(g(STR_ORDNER)));
}

std::int64_t session() {
  return page().session ? page().session() : -1;
}

// The lists show what is kept with the meet: every row carries the key of what it names (a file's
// row, a conflict's start, a backup time's start), so a sorted list acts on the row chosen.
void showLists() {
  Page& p = page();
  const std::int64_t meet = wkzeitnahmeMeet(session());
  p.shownMeet = meet;
  std::vector<WKZEITNAHME_TAKEN> taken;
  std::vector<WKZEITNAHME_CONFIRM> confirm;
  p.conflicts.clear();
  if (meet >= 0) {
    wkzeitnahmeTaken(meet, taken);
    wkzeitnahmeUpdateConflicts(meet);
    wkzeitnahmeConflicts(meet, p.conflicts);
    wkzeitnahmeToConfirm(meet, confirm);
  }
  // Filled anew in their own order: no sort mark stays.
  for (Id list : {LII_LAEUFE, LII_KONFLIKTE, LII_MELDUNGEN}) uiListSortMarksClear(g(list));
  rt::guiClearItems(g(LII_LAEUFE));
  // The newest heat stands first.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    const int item = rt::guiAddItem(g(LII_LAEUFE), -1, it->zUhrzeit + "\n" + it->zDatei + "\n" + it->zErgebnis);
    rt::guiSetItemData(g(LII_LAEUFE), item, it->iId);
  }
  rt::guiClearItems(g(LII_KONFLIKTE));
  for (const WKZEITNAHME_CONFLICT& c : p.conflicts) {
    const int item = rt::guiAddItem(g(LII_KONFLIKTE), -1, c.zLauf + "\n" + wkzeitnahmeConflictText(c));
    rt::guiSetItemData(g(LII_KONFLIKTE), item, c.iStart);
  }
  rt::guiClearItems(g(LII_MELDUNGEN));
  for (const WKZEITNAHME_CONFIRM& c : confirm) {
    const int item = rt::guiAddItem(g(LII_MELDUNGEN), -1, c.zText);
    rt::guiSetItemData(g(LII_MELDUNGEN), item, c.iStart);
  }
  for (auto it = taken.rbegin(); it != taken.rend(); ++it)
    for (const std::string& m : it->Meldungen) {
      const int item = rt::guiAddItem(g(LII_MELDUNGEN), -1, m);
      rt::guiSetItemData(g(LII_MELDUNGEN), item, -1);
    }
  rt::guiDisable(g(BUT_ERNEUT), taken.empty());
  rt::guiDisable(g(BUT_DATEI), p.conflicts.empty());
  rt::guiDisable(g(BUT_BEHALTEN), p.conflicts.empty());
  rt::guiDisable(g(BUT_BESTAETIGEN), confirm.empty());
}

// The key of the chosen row of a list; -1 none.
std::int64_t chosenKey(std::int64_t list) {
  const std::int64_t row = rt::guiGetState(list);
  if (row < 0 || row >= rt::guiCountItems(list)) return -1;
  return rt::guiGetItemData(list, static_cast<int>(row));
}

void took(std::vector<WKZEITNAHME_REPORT>& reports) {
  if (reports.empty()) return;
  Page& p = page();
  const std::int64_t typing = p.typing ? p.typing() : -1;
  for (const WKZEITNAHME_REPORT& r : reports) {
    // The desk decides about its lane when it leaves it.
    for (std::int64_t start : r.Gespeichert)
      if (start == typing) p.typedOver.insert(start);
    sysStatus("Zeitmessung: " + wkzeitnahmeReportLine(r));
    p.storedNow.insert(r.Gespeichert.begin(), r.Gespeichert.end());
    for (const WKZEITNAHME_CONFLICT& c : r.Konflikte) p.storedNow.insert(c.iStart);
  }
  showLists();
  if (p.refresh) p.refresh();
  p.storedNow.clear();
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
    p.paused = false;
    rt::guiSetText(g(TXT_STAND), "Der Ordner wird nicht beobachtet.");
  }
  rt::guiSetState(g(CHE_BEOBACHTEN), p.watching ? 1 : 0);
  rt::guiDisable(g(STR_ORDNER), p.watching);
  rt::guiDisable(g(BUT_ORDNER), p.watching);
}

void storeFolder() {
  prefsStr(kSetting, 1, rt::guiGetText(g(STR_ORDNER)));
}

// Takes the file of the chosen heat again, by hand.
void takeAgain() {
  const std::int64_t id = chosenKey(g(LII_LAEUFE));
  if (id < 0) {
    uiMessageShow("Bitte eine Datei in der Liste wählen.", "", kUiMsgError, 0, 1, "OK");
    return;
  }
  if (session() < 0) {
    uiMessageShow("Bitte zuerst einen Abschnitt wählen.", "", kUiMsgError, 0, 1, "OK");
    return;
  }
  std::vector<WKZEITNAHME_TAKEN> taken;
  wkzeitnahmeTaken(wkzeitnahmeMeet(session()), taken);
  const auto it = std::find_if(taken.begin(), taken.end(), [&](const WKZEITNAHME_TAKEN& t) { return t.iId == id; });
  if (it == taken.end()) return;
  std::vector<WKZEITNAHME_REPORT> reports(1);
  if (!wkzeitnahmeTakeFile(session(), folder() + it->zDatei, reports[0])) return;
  took(reports);
}

void resolve(bool takeFile) {
  Page& p = page();
  const std::int64_t start = chosenKey(g(LII_KONFLIKTE));
  const auto it = std::find_if(p.conflicts.begin(), p.conflicts.end(),
                               [&](const WKZEITNAHME_CONFLICT& c) { return c.iStart == start; });
  if (start < 0 || it == p.conflicts.end()) {
    uiMessageShow("Bitte einen Konflikt in der Liste wählen.", "", kUiMsgError, 0, 1, "OK");
    return;
  }
  const WKZEITNAHME_CONFLICT chosen = *it;
  bool changed = false;
  if (!wkzeitnahmeResolve(chosen, takeFile, changed)) return;
  showLists();
  p.storedNow = {chosen.iStart};
  if (p.refresh) p.refresh();
  p.storedNow.clear();
  if (changed)
    uiMessageShow("Bahn " + std::to_string(chosen.iBahn) +
                      " wurde inzwischen geändert; nichts wurde gespeichert. Der Konflikt zeigt jetzt, was "
                      "gespeichert ist; bitte erneut wählen.",
                  "", kUiMsgWarning, 0, 1, "OK");
}

void confirmBackup() {
  const std::int64_t start = chosenKey(g(LII_MELDUNGEN));
  if (start < 0) {
    uiMessageShow("Bitte eine Bahn mit Ersatzzeit („bitte bestätigen“) in der Liste wählen.", "", kUiMsgError, 0, 1,
                  "OK");
    return;
  }
  if (!wkzeitnahmeConfirm(start)) return;
  showLists();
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
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKZEITNAHME_MELDUNGEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKZEITNAHME_BESTAETIGEN", "Ersatzzeit bestätigen");
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();  // vbox
}

void wkzeitnahmePageLoaded(std::function<std::int64_t()> sessionFn, std::function<void()> refresh,
                           std::function<std::int64_t()> typing) {
  sysTimerStop(kWatchTimer);
  page() = Page{};
  page().session = std::move(sessionFn);
  page().refresh = std::move(refresh);
  page().typing = std::move(typing);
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
  if (gadget < g(STR_ORDNER) || gadget > g(BUT_BESTAETIGEN)) return false;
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
      } else if (gadget == g(BUT_BESTAETIGEN)) {
        confirmBackup();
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

// While the database server cannot be reached the watch looks at nothing: a file that comes in
// meanwhile is taken at the first look after the server is back, and the lists keep what they show.
bool serverAway() {
  Page& p = page();
  std::string lost;
  if (!dbCompetitionReachable(&lost)) {
    if (!p.paused) {
      sysStatus("Zeitmessung angehalten: " + lost);
      rt::guiSetText(g(TXT_STAND), "Angehalten: Der Datenbankserver ist nicht erreichbar.");
    }
    p.paused = true;
    return true;
  }
  if (p.paused) {
    p.paused = false;
    rt::guiSetText(g(TXT_STAND), "Der Ordner wird beobachtet.");
    sysStatus("Zeitmessung: Die Verbindung zum Datenbankserver steht wieder; der Ordner wird weiter beobachtet.");
    showLists();
    if (p.refresh) p.refresh();
  }
  return false;
}

void wkzeitnahmePageTick() {
  Page& p = page();
  // A page's transaction is open (a box of its save waits): the look waits for its end.
  if (!p.watching || dbInTransaction() || session() < 0 || serverAway()) return;
  std::vector<WKZEITNAHME_REPORT> reports;
  std::string error;
  std::vector<std::string> failures;
  int polled = 0;
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  const std::uint64_t failed = db ? rt::dbFailureCount(*db) : 0;
  {
    // A database failure of the watch goes to the status line, not into a box over the desk's work.
    SysBackground quiet;
    // The desk chose another meet: the lists show its files.
    if (wkzeitnahmeMeet(session()) != p.shownMeet) showLists();
    polled = wkzeitnahmePoll(p.watch, session(), reports, error);
    failures = quiet.takeMessages();
  }
  // What failed is looked at again once the server is back. Background work's failures of the
  // connection are said by no message: the count tells them.
  const bool statementFailed = !failures.empty() || (db && rt::dbFailureCount(*db) != failed);
  if (statementFailed && serverAway()) return;
  if (!failures.empty()) sysStatus("Zeitmessung: " + failures.back());
  if (!polled) {
    // Said in the status line once per fault; the desk goes on.
    if (error != p.lastError) sysStatus(error);
    p.lastError = error;
    return;
  }
  p.lastError.clear();
  took(reports);
}

void wkzeitnahmePageShow() {
  showLists();
}

bool wkzeitnahmePageStoredNow(std::int64_t start) {
  return page().storedNow.count(start) > 0;
}

bool wkzeitnahmePageLaneLeft(std::int64_t start) {
  Page& p = page();
  if (!p.typedOver.erase(start)) return false;
  bool conflict = false;
  if (wkzeitnahmeTypedOver(start, conflict) && conflict) showLists();
  return true;
}

bool wkzeitnahmePageWatching() {
  return page().watching;
}

extern const SysModule wkzeitnahmeModule;
const SysModule wkzeitnahmeModule = {kIdNames, {}, nullptr};
