// The live-results part of the protocol page: switch, local folder, FTP target, status. The
// protocol page builds it in its tab and hands its events here.
#include "meet/wklive_page.h"

#include <string>
#include <vector>

#include "app/background.h"
#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/res.h"
#include "app/sys.h"
#include "db/db.h"
#include "meet/wklive.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiRequester.h"

namespace {

#define WKLIVE_IDS(X)                          \
  X(CHE_AKTIV, "#CHE_WKLIVE_AKTIV")            \
  X(STR_ORDNER, "#STR_WKLIVE_ORDNER")          \
  X(BUT_ORDNER, "#BUT_WKLIVE_ORDNER")          \
  X(CHE_FTP, "#CHE_WKLIVE_FTP")                \
  X(STR_SERVER, "#STR_WKLIVE_SERVER")          \
  X(STR_BENUTZER, "#STR_WKLIVE_BENUTZER")      \
  X(STR_PASSWORT, "#STR_WKLIVE_PASSWORT")      \
  X(STR_FTPORDNER, "#STR_WKLIVE_FTPORDNER")    \
  X(TXT_STAND, "#TXT_WKLIVE_STAND")            \
  X(BUT_JETZT, "#BUT_WKLIVE_JETZT")
QUV_DECLARE_IDS(wklive, WKLIVE_IDS)

// Window timer of the live pages (0 backup, 1 status line, 7 the timing watch).
constexpr std::int64_t kLiveTimer = 8;
constexpr std::int64_t kLiveMs = 1000;

struct Field {
  Id id;
  const char* setting;
};
const Field kFields[] = {{STR_ORDNER, "Live-Ordner"},
                         {STR_SERVER, "Live-FTP-Server"},
                         {STR_BENUTZER, "Live-FTP-Benutzer"},
                         {STR_PASSWORT, "Live-FTP-Passwort"},
                         {STR_FTPORDNER, "Live-FTP-Ordner"}};

struct Page {
  std::function<std::int64_t()> meet;
  bool active = false;
  std::int64_t seen = -1;  // sum of the competition database's change counters at the last build
  std::string fingerprint;  // the results' fingerprint at the last build
  std::int64_t meetBuilt = -1;
  WKLIVE_STATE state;
  std::string shown;  // the last status text said
  std::size_t waitingShown = 0;  // the pages waiting as the tab counts them
  bool paused = false;  // the database server cannot be reached: nothing is built meanwhile
};

constexpr const char* kTab = "Livetiming";

Page& page() {
  static Page p;
  return p;
}

std::int64_t counters() {
  std::int64_t sum = 0;
  for (const auto& [key, count] : resDataKeys())
    if (key.rfind("db.wk.", 0) == 0) sum += count;
  return sum;
}

// The status beside the switch is cut to its room (the whole text in its tooltip), and goes
// whole to the status line.
void say(const std::string& text) {
  Page& p = page();
  if (text.empty() || text == p.shown) return;
  p.shown = text;
  rt::guiSetText(g(TXT_STAND), text);
  sysStatus(text);
}

// The tab of the live pages counts the pages waiting for the upload.
void showWaiting() {
  Page& p = page();
  const std::size_t waiting = p.active ? wkliveUploadPending() : 0;
  if (waiting == p.waitingShown) return;
  const std::int64_t panel = sysLookup("#PAN_WKPROT");
  for (int i = 0; i < rt::guiCountItems(panel); ++i) {
    if (rt::guiGetItemText(panel, i).rfind(kTab, 0) != 0) continue;
    rt::guiSetItemText(panel, i,
                       waiting == 0 ? std::string(kTab)
                                    : std::string(kTab) + " (" + std::to_string(waiting) +
                                          (waiting == 1 ? " wartet)" : " warten)"));
    p.waitingShown = waiting;
  }
}

void enableFields() {
  const bool on = page().active;
  const bool ftp = rt::guiGetState(g(CHE_FTP)) != 0;
  for (Id id : {STR_ORDNER, BUT_ORDNER, CHE_FTP}) rt::guiDisable(g(id), on);
  for (Id id : {STR_SERVER, STR_BENUTZER, STR_PASSWORT, STR_FTPORDNER}) rt::guiDisable(g(id), on || !ftp);
  rt::guiDisable(g(BUT_JETZT), !on);
}

void storeFields() {
  for (const Field& f : kFields) prefsStr(f.setting, 1, rt::guiGetText(g(f.id)));
  prefsInt("Live-FTP", 1, rt::guiGetState(g(CHE_FTP)) != 0 ? 1 : 0);
}

// While the database server cannot be reached no page is built (the pages there and those waiting
// for the upload stay); once it is back every page is built anew, since other desks stored
// meanwhile what no counter of this desk saw.
bool serverAway() {
  Page& p = page();
  std::string lost;
  if (!dbCompetitionReachable(&lost)) {
    if (!p.paused) say("Live-Ergebnisse angehalten: " + lost);
    p.paused = true;
    return true;
  }
  if (p.paused) {
    p.paused = false;
    p.seen = -1;
    say("Live-Ergebnisse: Die Verbindung zum Datenbankserver steht wieder; die Seiten werden neu geschrieben.");
  }
  return false;
}

void build(bool always) {
  Page& p = page();
  if (!p.active) return;
  const std::int64_t meet = p.meet ? p.meet() : -1;
  if (meet < 0 || serverAway()) return;
  // Names and the programme announce their changes; times and statuses are looked at.
  const std::int64_t now = counters();
  std::string fingerprint;
  std::vector<WKLIVE_PAGE> pages;
  std::vector<std::string> failures;
  bool read = false, unchanged = false;
  {
    // A database failure goes to the status line, not into a box over the desk's work.
    SysBackground quiet;
    read = wkliveFingerprint(meet, fingerprint);
    unchanged = read && !always && now == p.seen && fingerprint == p.fingerprint && meet == p.meetBuilt;
    if (read && !unchanged) read = wklivePages(meet, pages);
    failures = quiet.takeMessages();
  }
  if (!read) {
    p.seen = -1;  // built at the next tick
    if (!serverAway() && !failures.empty()) say("Live-Ergebnisse: " + failures.back());
    return;
  }
  if (unchanged) {
    say(wkliveUploadStatus());
    showWaiting();
    return;
  }
  p.seen = now;
  p.fingerprint = fingerprint;
  p.meetBuilt = meet;
  if (!p.state.zOrdner.empty()) {
    std::vector<std::string> written;
    std::string error;
    if (!wkliveWrite(p.state, pages, written, error)) {
      say(error);
      p.seen = -1;  // tried again at the next tick
    } else if (!written.empty()) {
      say("Live-Ergebnisse: " + std::to_string(written.size()) + (written.size() == 1 ? " Seite" : " Seiten") +
          " geschrieben.");
    }
  }
  if (rt::guiGetState(g(CHE_FTP)) != 0) wkliveUploadQueue(pages);
  showWaiting();
}

void setActive(bool on) {
  Page& p = page();
  if (on) {
    storeFields();
    const std::string dir = rt::guiGetText(g(STR_ORDNER));
    const bool ftp = rt::guiGetState(g(CHE_FTP)) != 0;
    std::string problem;
    if (dir.empty() && !ftp)
      problem = "Bitte einen Ordner für die Live-Ergebnisse wählen oder das Hochladen per FTP einschalten.";
    else if (!dir.empty() && !rt::fsIsDir(dir))
      problem = "Der Ordner der Live-Ergebnisse „" + dir + "“ ist nicht vorhanden.";
    else if (ftp && rt::guiGetText(g(STR_SERVER)).empty())
      problem = "Bitte den FTP-Server der Live-Ergebnisse angeben.";
    if (!problem.empty()) {
      uiMessageShow(problem, "", kUiMsgError, 0, 1, "OK");
      rt::guiSetState(g(CHE_AKTIV), 0);
      return;
    }
    // The password lands in the settings file, which only the user can read.
    prefsSaveFile();
    p.state = WKLIVE_STATE{};
    p.state.zOrdner = dir;
    p.seen = -1;
    p.shown.clear();
    p.paused = false;
    if (ftp)
      wkliveUploadStart({rt::guiGetText(g(STR_SERVER)), rt::guiGetText(g(STR_BENUTZER)),
                         rt::guiGetText(g(STR_PASSWORT)), rt::guiGetText(g(STR_FTPORDNER))});
    p.active = sysTimerStart(kLiveTimer, kLiveMs, [] { wklivePageTick(); });
    if (p.active) build(true);
  } else {
    // The batch in flight is cancelled and the upload joined before the switch shows off.
    sysTimerStop(kLiveTimer);
    wkliveUploadStop();
    p.active = false;
    showWaiting();
    rt::guiSetText(g(TXT_STAND), "Live-Ergebnisse sind aus.");
  }
  rt::guiSetState(g(CHE_AKTIV), p.active ? 1 : 0);
  enableFields();
}

}  // namespace

void wklivePageDefinition() {
  const auto& right = pagekit::label;
  dlgVBox("no");
  dlgHBox("item:2");
  dlgGadget("checkbox", "#CHE_WKLIVE_AKTIV", "Live-Ergebnisse nach jedem Lauf schreiben");
  dlgGadget("text", "#TXT_WKLIVE_STAND", "Live-Ergebnisse sind aus.", "#KX_Text_Elide");
  dlgClose();
  dlgFrame("", "Live-Ergebnisse");
  dlgGridBox(3, "item:2");
  right("Ordner:");
  dlgGadget("string", "#STR_WKLIVE_ORDNER");
  dlgGadget("button", "#BUT_WKLIVE_ORDNER", "Ordner wählen...");
  dlgEmpty(1);
  dlgGadget("checkbox", "#CHE_WKLIVE_FTP", "Seiten auch per FTP hochladen");
  dlgEmpty(1);
  right("FTP-Server:");
  dlgGadget("string", "#STR_WKLIVE_SERVER");
  dlgEmpty(1);
  right("Benutzer:");
  dlgGadget("string", "#STR_WKLIVE_BENUTZER");
  dlgEmpty(1);
  right("Passwort:");
  dlgGadget("string", "#STR_WKLIVE_PASSWORT", "", "#KX_String_Password");
  dlgEmpty(1);
  right("FTP-Ordner:");
  dlgGadget("string", "#STR_WKLIVE_FTPORDNER");
  dlgEmpty(1);
  dlgClose();  // grid
  dlgClose();  // frame
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKLIVE_JETZT", "Seiten jetzt schreiben");
  dlgClose();
  dlgClose();  // vbox
}

void wklivePageLoaded(std::function<std::int64_t()> meet) {
  sysTimerStop(kLiveTimer);
  wkliveUploadStop();
  page() = Page{};
  page().meet = std::move(meet);
  for (const Field& f : kFields) rt::guiSetText(g(f.id), prefsStr(f.setting));
  rt::guiSetState(g(CHE_FTP), prefsInt("Live-FTP") != 0 ? 1 : 0);
  enableFields();
  // The tab lives in the protocol page. Its fields are settings written as they change; the tick
  // starts or stops the live pages at once.
  uiFormAtOnce(sysLookup("#CON_WKPROT"), {g(CHE_AKTIV), g(STR_ORDNER), g(CHE_FTP), g(STR_SERVER), g(STR_BENUTZER),
                                          g(STR_PASSWORT), g(STR_FTPORDNER)});
}

bool wklivePageEvent(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  if (gadget < g(CHE_AKTIV) || gadget > g(BUT_JETZT)) return false;
  switch (uiEventAction(event)) {
    case UiAction::Click:
      if (gadget == g(CHE_AKTIV)) {
        setActive(rt::guiGetState(g(CHE_AKTIV)) != 0);
      } else if (gadget == g(BUT_ORDNER)) {
        uiRequesterPathToGadget(g(STR_ORDNER), rt::guiGetText(g(STR_ORDNER)));
        storeFields();
      } else if (gadget == g(CHE_FTP)) {
        storeFields();
        enableFields();
      } else if (gadget == g(BUT_JETZT)) {
        build(true);
      }
      break;
    case UiAction::Change:
      storeFields();
      break;
    default:
      break;
  }
  return true;
}

void wklivePageTick() {
  build(false);
}

void wkliveHookBeforeDbFree() {
  // The end of the program: no tick reads the database once it closes, the upload is joined.
  sysTimerStop(kLiveTimer);
  wkliveUploadStop();
  page().active = false;
}

namespace {
const SysModuleHook kHooks[] = {{SysEvent::BeforeDbFree, &wkliveHookBeforeDbFree}};
}  // namespace

extern const SysModule wkliveModule;
const SysModule wkliveModule = {kIdNames, kHooks, nullptr};
