// Protocol panel: one import protocol grouped by kind, single entries readable and deletable, and the
// user's decision to continue or cancel handed to the page that opened the panel.
#include "app/log_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/module.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define LOG_IDS(X)                             \
  X(CON, "#CON_LOG")                           \
  X(TXT_HEAD, "#TXT_LOG_HEAD")                 \
  X(FRM_LISTE, "#FRM_LOG_LISTE")               \
  X(TRE_LISTE, "#TRE_LOG_LISTE")               \
  X(FRM_DETAIL, "#FRM_LOG_DETAIL")             \
  X(TXT_DETAIL, "#TXT_LOG_DETAIL")             \
  X(STR_CODE, "#STR_LOG_CODE")                 \
  X(STR_VON, "#STR_LOG_VON")                   \
  X(EDT_BESCHREIBUNG, "#EDT_LOG_BESCHREIBUNG") \
  X(BUT_LOESCHEN, "#BUT_LOG_LOESCHEN")         \
  X(BUT_WEITER, "#BUT_LOG_WEITER")             \
  X(BUT_ABBRECHEN, "#BUT_LOG_ABBRECHEN")
QUV_DECLARE_IDS(log, LOG_IDS)

// The page record.
struct PanelState {
  std::string shown;  // protocol on the panel; empty while hidden
  std::int64_t returnPage = -1;
};

PanelState& st() {
  static PanelState s;
  return s;
}

struct Group {
  std::int64_t kind;
  const char* text;
  const char* countText;
  int rgb;
  const UiPicture* icon;
};

const Group kGroups[4] = {
    {2, "Fehler", "Fehler (", rt::guiRgb(201, 36, 36), &kUiPicMsgError},
    {4, "Warnung", "Warnung (", rt::guiRgb(255, 139, 0), &kUiPicMsgWarning},
    {16, "Erfolg", "Erfolg (", rt::guiRgb(85, 144, 66), &kUiPicMsgSuccess},
    {1, "Info", "Hinweis (", rt::guiRgb(0, 127, 255), &kUiPicMsgInfo},
};

void clearDetails() {
  std::int64_t description = g(EDT_BESCHREIBUNG);
  rt::guiSetText(description, "");
  rt::guiDisable(description, true);
  rt::guiSetText(g(TXT_DETAIL), "");
  rt::guiSetText(g(STR_CODE), "");
  rt::guiSetText(g(STR_VON), "");
  rt::guiDisable(g(BUT_LOESCHEN), true);  // a group heading or nothing chosen: no entry to delete
}

void logFillTree() {
  std::int64_t tree = g(TRE_LISTE);
  rt::guiClearItems(tree);
  clearDetails();
  LOG_PROTOCOL* p = logProtocol(st().shown);
  for (const Group& group : kGroups) {
    int groupItem = rt::guiAddItem(tree, -1, group.text, 0, 0);
    rt::guiSetItemData(tree, groupItem, -1);
    rt::guiSetItemColor(tree, groupItem, rt::kGuiColorFront, group.rgb);
    int children = 0;
    if (p) {
      for (std::size_t i = 0; i < p->entries.size(); ++i) {
        const LOG_ENTRY& e = p->entries[i];
        if (e.kind != group.kind) continue;
        int child = rt::guiAddItem(tree, -1, e.title, uiImageGet(group.icon, 16, 16), 1);
        rt::guiSetItemData(tree, child, static_cast<std::int64_t>(i));
        ++children;
      }
    }
    rt::guiSetItemText(tree, groupItem, group.countText + std::to_string(children) + ")");
    rt::guiSetItemState(tree, groupItem, rt::kGuiTreeItemExpanded);
  }
}

// The entry of the selected tree item; nullptr for a group, no selection or a stale index.
LOG_ENTRY* selectedEntry(std::size_t* index = nullptr) {
  std::int64_t tree = g(TRE_LISTE);
  int selected = static_cast<int>(rt::guiGetState(tree));
  if (selected < 0) return nullptr;
  std::int64_t data = rt::guiGetItemData(tree, selected);
  LOG_PROTOCOL* p = logProtocol(st().shown);
  if (data < 0 || !p || data >= static_cast<std::int64_t>(p->entries.size())) return nullptr;
  if (index) *index = static_cast<std::size_t>(data);
  return &p->entries[static_cast<std::size_t>(data)];
}

void logShowEntry() {
  clearDetails();
  LOG_ENTRY* e = selectedEntry();
  if (!e) return;
  rt::guiSetText(g(TXT_DETAIL), e->title);
  rt::guiSetText(g(STR_CODE), e->code);
  rt::guiSetText(g(STR_VON), e->component);
  std::int64_t description = g(EDT_BESCHREIBUNG);
  rt::guiSetText(description, e->description);
  rt::guiDisable(description, false);
  rt::guiDisable(g(BUT_LOESCHEN), false);
}

void logDeleteEntry() {
  std::size_t index = 0;
  if (!selectedEntry(&index)) return;
  LOG_PROTOCOL* p = logProtocol(st().shown);
  p->entries.erase(p->entries.begin() + static_cast<std::ptrdiff_t>(index));
  logFillTree();
}

void decide(std::int64_t decision) {
  logPanel(5, "");
  uiEventPost(kLogDecisionEvent, 0, decision);
}

}  // namespace

std::int64_t logPanel(int mode, const std::string& name, int closeOnly) {
  PanelState& s = st();
  std::int64_t container = g(CON);
  if (mode == 4) {
    LOG_PROTOCOL* p = logProtocol(name);
    if (!p) return 0;
    if (p->entries.empty()) {
      uiEventPost(kLogDecisionEvent, 0, kLogContinue);
      return 1;
    }
    s.shown = name;
    logFillTree();
    rt::guiHide(g(BUT_ABBRECHEN), closeOnly == 1);
    rt::guiSetText(g(BUT_WEITER), closeOnly == 1 ? "Schließen" : "Fortsetzen");
    s.returnPage = uiContainerStack(3);
    uiContainerShow(container, 0, -1);
    // Return goes on at once, as the default button says.
    rt::guiSetFocus(g(BUT_WEITER));
    return 1;
  }
  if (mode == 5) {
    s.shown.clear();
    std::int64_t popped = uiContainerStack(2);
    std::int64_t back = s.returnPage;
    s.returnPage = -1;
    // The start page is never kept on the stack.
    if (back < 0 || back == kUiStartPage) back = -1;
    uiContainerShow(back, 1, popped);
    return 1;
  }
  return 0;
}

std::string logPanelProtocol() {
  return st().shown;
}

void logHookUiDefinition() {
  // A new window starts without a panel; the page itself is built when a protocol is first shown,
  // after its return page was set.
  st() = PanelState{};
  uiContainerBegin("LOG", "Ereignisprotokoll", 4);
  dlgEmpty();
  dlgGadget("text", "#TXT_LOG_HEAD", "Es wurden folgende Ereignisse protokolliert:");
  dlgEmpty();
  dlgHBox("equal");
  dlgFrame("#FRM_LOG_LISTE", "Liste protokollierter Ereignisse");
  dlgGadget("tree", "#TRE_LOG_LISTE", "",
            "#KX_Tree_AlwaysShowSelection | #KX_Tree_NoButtons | #KX_Tree_NoLines");
  dlgClose();
  dlgFrame("#FRM_LOG_DETAIL", "Details");
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Titel:", "#KX_Text_Right");
  dlgGadget("text", "#TXT_LOG_DETAIL", " ");
  dlgGadget("text", "", "Code:", "#KX_Text_Right");
  dlgGadget("string", "#STR_LOG_CODE", "", "#KX_String_ReadOnly");
  dlgGadget("text", "", "Komponente:", "#KX_Text_Right");
  dlgGadget("string", "#STR_LOG_VON", "", "#KX_String_ReadOnly");
  dlgGadget("text", "", "Beschreibung:", "#KX_Text_Right");
  dlgGadget("editor", "#EDT_LOG_BESCHREIBUNG", "", "#KX_Editor_ReadOnly | #KX_Editor_WordWrap", -1, 200);
  dlgSingleBox("0", "no", "top,right", -1, -1, "colspan='2'");
  dlgHBox("no");
  dlgGadget("button", "#BUT_LOG_LOESCHEN", "diesen Eintrag löschen");
  dlgClose();
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgClose();  // hbox
  dlgEmpty();
  dlgSingleBox("", "no", "top,center");
  dlgHBox("no");
  dlgGadget("button", "#BUT_LOG_WEITER", "Fortsetzen", "#KX_Button_Default");
  dlgGadget("button", "#BUT_LOG_ABBRECHEN", "Abbrechen");
  dlgClose();
  dlgClose();
  uiContainerEnd();
  if (UI_CONTAINER* page = uiContainerRecord("LOG")) page->closesItself = 1;
}

void logHookUiLoaded() {
  rt::guiDisable(g(EDT_BESCHREIBUNG), true);
  rt::guiDisable(g(BUT_LOESCHEN), true);
}

void logUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  // A decision is taken once: buttons of a panel that was closed meanwhile change nothing.
  if (st().shown.empty()) return;
  switch (uiEventAction(event)) {
    case UiAction::CloseRequest:
      decide(kLogCancel);
      break;
    case UiAction::Change:
      if (gadget == g(TRE_LISTE)) logShowEntry();
      break;
    case UiAction::Click:
      if (gadget == g(BUT_LOESCHEN))
        logDeleteEntry();
      else if (gadget == g(BUT_ABBRECHEN))
        decide(kLogCancel);
      else if (gadget == g(BUT_WEITER))
        decide(kLogContinue);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &logHookUiDefinition},
    {SysEvent::UiLoaded, &logHookUiLoaded},
};

}  // namespace

extern const SysModule logModule;
const SysModule logModule = {kIdNames, kHooks, &logUiEvents};
