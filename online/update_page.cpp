// Page "UPDATE": the offered update with its change list, download progress and the two choices.
#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "online/update.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"

namespace {

// Looked up by name at each call; a name that is not registered gives -1 instead of reaching
// sysLookup.
std::int64_t id(const std::string& name) {
  return sysIsRegistered(name) ? sysLookup(name) : -1;
}

// Guards the page functions that update.cpp calls: while the container gadget does not exist, they
// return without touching any control.
bool pageBuilt() {
  return rt::guiGadgetExists(id("#CON_UPDATE"));
}

}  // namespace

// The page's gadget names in one list; the strings must match those passed to dlgGadget and id()
// below.
#define UPDATE_IDS(X)                                   \
  X(CON, "#CON_UPDATE")                                 \
  X(TXT_GEFUNDEN, "#TXT_UPDATE_GEFUNDEN")               \
  X(EDT_HINWEISE, "#EDT_UPDATE_HINWEISE")               \
  X(BUT_INSTALLIEREN, "#BUT_UPDATE_INSTALLIEREN")       \
  X(BUT_IGNORIEREN, "#BUT_UPDATE_IGNORIEREN")           \
  X(PRG, "#PRG_UPDATE")                                 \
  X(TXT_PROGRESS, "#TXT_UPDATE_PROGRESS")
QUV_DECLARE_IDS(update, UPDATE_IDS)

const std::vector<std::string>& updateIds() {
  // Built once on the first call, so the returned reference stays valid for the rest of the run.
  static const std::vector<std::string> ids(std::begin(kIdNames), std::end(kIdNames));
  return ids;
}

void updateHookUiDefinition() {
  uiContainerBegin("UPDATE", "Progammaktualisierung", 1);
  dlgHBox("no", -1, -1, "center");
  dlgVBox("no", -1, -1, "center");
  dlgGadget("text", "#TXT_UPDATE_GEFUNDEN", "Es ist eine Aktualisierung für QUV verfügbar.",
            "#KX_Text_Center", -1, -1, -1, -1, "class='style-big'");
  dlgGadget("editor", "#EDT_UPDATE_HINWEISE", "", "#KX_Editor_ReadOnly | #KX_Editor_WordWrap", 600, 450);
  dlgEmpty();
  dlgHBox("no", -1, -1, "center");
  dlgGadget("button", "#BUT_UPDATE_INSTALLIEREN", "  Herunterladen und installieren  ", "#KX_Button_Default",
            -1, 35, -1, -1, "class='style-big'");
  dlgGadget("button", "#BUT_UPDATE_IGNORIEREN", "  Jetzt nicht  ", "", -1, 35, -1, -1, "class='style-big'");
  // Closes only the inner row with the two buttons; the progress controls that follow belong to
  // the outer column again.
  dlgClose();
  dlgEmpty();
  dlgGadget("progressbar", "#PRG_UPDATE", "", "", -1, 15, -1, -1, "min='0' max='100'");
  dlgGadget("text", "#TXT_UPDATE_PROGRESS", "Warte auf Start des Downloads...", "#KX_Text_Center");
  dlgClose();
  dlgClose();
  uiContainerEnd();
  // The update check is reachable from the start on; the page is built when first shown.
  uiEventAddMenuHandler(6, updateMenuCheck);
  uiEventAddMenuHandler(40, updateMenuCheck);
  // Fills in the "update" service that updateCheck names in its requests, so this has to run
  // before the first check.
  updateRegisterService();
}

// Both stay hidden until updateDownload reports 0 percent.
void updateHookUiLoaded() {
  rt::guiHide(id("#PRG_UPDATE"), true);
  rt::guiHide(id("#TXT_UPDATE_PROGRESS"), true);
}

void updateUiEvents(UI_EVENT* event) {
  if (uiEventAction(event) != UiAction::Click) return;
  std::int64_t gadget = uiEventGetGadget(event);
  // The download runs inside this call, which returns only after it has ended or failed.
  if (gadget == id("#BUT_UPDATE_INSTALLIEREN"))
    updateInstall();
  else if (gadget == id("#BUT_UPDATE_IGNORIEREN"))
    updateIgnore();
}

void updateIgnore() {
  // The version comes from the button's data, where updatePageShow put it. updateCheck skips
  // offers up to the stored number: after ignoring 120, an offer of 120 stays quiet and 121 is
  // shown again.
  std::int64_t offered = rt::guiGetData(id("#BUT_UPDATE_IGNORIEREN"));
  if (offered > 0) prefsInt("Update-Ignorieren", 1, offered);
  updatePageLeave();
}

void updatePageShow(const std::string& changeList, std::int64_t offered) {
  if (!pageBuilt()) return;
  rt::guiSetHtml(id("#EDT_UPDATE_HINWEISE"), changeList);
  rt::guiSetData(id("#BUT_UPDATE_IGNORIEREN"), offered);
  uiContainerShow(id("#CON_UPDATE"), 0, -1);
}

void updatePageLeave() {
  if (!pageBuilt()) return;
  uiContainerShow(-1, 0, id("#CON_UPDATE"));  // the start page, with an empty page stack
}

// A negative value hides both controls and leaves their contents alone, 0 shows the waiting text,
// and 42 sets the bar to 42 and the text to "(42 %)".
void updatePageProgress(std::int64_t percent) {
  std::int64_t bar = id("#PRG_UPDATE");
  std::int64_t text = id("#TXT_UPDATE_PROGRESS");
  if (!pageBuilt()) return;
  rt::guiHide(bar, percent < 0);
  rt::guiHide(text, percent < 0);
  if (percent < 0) return;
  rt::guiSetState(bar, percent);
  rt::guiSetText(text, percent == 0
                           ? std::string("Warte auf Start des Downloads...")
                           : "Aktualisierung wird heruntergeladen (" + std::to_string(percent) + " %)");
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &updateHookUiDefinition},
    {SysEvent::UiLoaded, &updateHookUiLoaded},
    {SysEvent::AfterWindowMainOpen, &updateHookAfterWindowMainOpen},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration makes the
// definition below visible to other source files.
extern const SysModule updateModule;
const SysModule updateModule = {kIdNames, kHooks, &updateUiEvents};
