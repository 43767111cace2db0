// Certificates page "Urkundendruck": defined and reachable from the menu, without an output behind
// its controls.
#include "meet/wkukdexp_page.h"

#include "app/ids.h"
#include "app/module.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"

namespace {

// Identifiers of the module's block, in declaration order; the last nine numbers are reserved.
#define WKUKDEXP_IDS(X)                                    \
  X(CON, "#CON_WKUKDEXP")                                  \
  X(COM_VERANSTALTUNG, "#COM_WKUKDEXP_VERANSTALTUNG")      \
  X(COM_WKVON, "#COM_WKUKDEXP_WKVON")                      \
  X(COM_WKBIS, "#COM_WKUKDEXP_WKBIS")                      \
  X(COM_VORLAGE, "#COM_WKUKDEXP_VORLAGE")                  \
  X(STR_PLATZVON, "#STR_WKUKDEXP_PLATZVON")                \
  X(STR_PLATZBIS, "#STR_WKUKDEXP_PLATZBIS")                \
  X(STR_ORT, "#STR_WKUKDEXP_ORT")                          \
  X(BUT_ORT, "#BUT_WKUKDEXP_ORT")                          \
  X(CHE_HINTEX, "#CHE_WKUKDEXP_HINTEX")                    \
  X(BUT_EXPORT, "#BUT_WKUKDEXP_EXPORT")                    \
  X(RESERVE1, "#TXT_WKUKDEXP_RESERVE1")                    \
  X(RESERVE2, "#TXT_WKUKDEXP_RESERVE2")                    \
  X(RESERVE3, "#TXT_WKUKDEXP_RESERVE3")                    \
  X(RESERVE4, "#TXT_WKUKDEXP_RESERVE4")                    \
  X(RESERVE5, "#TXT_WKUKDEXP_RESERVE5")                    \
  X(RESERVE6, "#TXT_WKUKDEXP_RESERVE6")                    \
  X(RESERVE7, "#TXT_WKUKDEXP_RESERVE7")                    \
  X(RESERVE8, "#TXT_WKUKDEXP_RESERVE8")                    \
  X(RESERVE9, "#TXT_WKUKDEXP_RESERVE9")
QUV_DECLARE_IDS(wkukdexp, WKUKDEXP_IDS)

constexpr std::int64_t kMenuPage = 60;

using pagekit::label;

}  // namespace

void wkukdexpHookUiDefinition() {
  uiContainerBegin("WKUKDEXP", "Urkundendruck", 2);
  dlgFrame("", "Datenquelle");
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKUKDEXP_VERANSTALTUNG");
  label("Wettkampf: von:");
  dlgHBox("no");
  dlgGadget("combobox", "#COM_WKUKDEXP_WKVON", "", "", 200);
  dlgGadget("text", "", "bis:");
  dlgGadget("combobox", "#COM_WKUKDEXP_WKBIS", "", "", 200);
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgFrame("", "Optionen");
  dlgGridBox(2, "item:2");
  label("Urkundenvorlage:");
  dlgGadget("combobox", "#COM_WKUKDEXP_VORLAGE");
  label("Platzierungen: von:");
  dlgHBox("no");
  dlgGadget("string", "#STR_WKUKDEXP_PLATZVON", "", "#KX_String_Numeric", 50);
  dlgGadget("text", "", "bis:");
  dlgGadget("string", "#STR_WKUKDEXP_PLATZBIS", "", "#KX_String_Numeric", 50);
  dlgClose();
  label("Speicherort:");
  dlgHBox("item:1");
  dlgGadget("string", "#STR_WKUKDEXP_ORT");
  dlgGadget("button", "#BUT_WKUKDEXP_ORT", "...");
  dlgClose();
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKUKDEXP_HINTEX", "Hintergrund mitexportieren");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKUKDEXP_EXPORT", "Export", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKUKDEXP", kMenuPage);
}

void wkukdexpHookUiLoaded() {
  // Nothing is put out here: buttons that can do nothing are shown disabled, not left silent.
  rt::guiDisable(g(BUT_ORT), true);
  rt::guiDisable(g(BUT_EXPORT), true);
}

// There is no certificate output: the page is recognised when it opens, and nothing else acts.
void wkukdexpUiEvents(UI_EVENT* event) {
  switch (uiEventAction(event)) {
    case UiAction::Opened:
    default:
      break;
  }
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkukdexpHookUiDefinition},
    {SysEvent::UiLoaded, &wkukdexpHookUiLoaded},
};

}  // namespace

extern const SysModule wkukdexpModule;
const SysModule wkukdexpModule = {kIdNames, kHooks, &wkukdexpUiEvents};
