// Protocol panel: one import protocol grouped by kind, single entries readable and deletable, and the
// user's decision to continue or cancel handed to the page that opened the panel.
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"

namespace {

// Shows one protocol as a tree with four fixed groups and turns the user's choice into a posted
// decision event. Opening fills the tree from the protocol named in the shared state. Each entry
// item carries its index in that protocol, through which a selection finds its entry again for
// reading or deleting. A decision closes the panel first and posts the event afterwards. The
// non-empty protocol name also serves as the sign that the panel is open, so gadget events are
// ignored without it.
struct PanelState {
  std::string shown;  // protocol on the panel; empty while hidden
  // Page to go back to, taken on opening and reset to -1 on closing; -1 means none is remembered.
  std::int64_t returnPage = -1;
};

PanelState& st() {
  static PanelState s;
  return s;
}

// An unregistered name gives -1 instead of being looked up.
std::int64_t id(const std::string& name) {
  return sysIsRegistered(name) ? sysLookup(name) : -1;
}

struct Group {
  std::int64_t kind;
  const char* text;
  // Ends with an open parenthesis; logFillTree appends the number and ")", so three errors read
  // "Fehler (3)".
  const char* countText;
  int rgb;
  const UiPicture* icon;
};

// The order here is the order in the tree. Kinds are compared for equality, not as bits: an entry
// of another kind, say 3, appears in no group.
const Group kGroups[4] = {
    {2, "Fehler", "Fehler (", rt::guiRgb(201, 36, 36), &kUiPicMsgError},
    {4, "Warnung", "Warnung (", rt::guiRgb(255, 139, 0), &kUiPicMsgWarning},
    {16, "Erfolg", "Erfolg (", rt::guiRgb(85, 144, 66), &kUiPicMsgSuccess},
    {1, "Info", "Hinweis (", rt::guiRgb(0, 127, 255), &kUiPicMsgInfo},
};

// The description stays disabled until logShowEntry has an entry to put in it.
void clearDetails() {
  std::int64_t description = id("#EDT_LOG_BESCHREIBUNG");
  rt::guiSetText(description, "");
  rt::guiDisable(description, true);
  rt::guiSetText(id("#TXT_LOG_DETAIL"), "");
  rt::guiSetText(id("#STR_LOG_CODE"), "");
  rt::guiSetText(id("#STR_LOG_VON"), "");
}

// Rebuilds the whole tree and empties the details, so it must run after every change to the
// entries: the indices stored in the items are only right until then.
void logFillTree() {
  std::int64_t tree = id("#TRE_LOG_LISTE");
  rt::guiClearItems(tree);
  clearDetails();
  LOG_PROTOCOL* p = logProtocol(st().shown);
  for (const Group& g : kGroups) {
    int groupItem = rt::guiAddItem(tree, -1, g.text, 0, 0);
    // -1 marks a heading; selectedEntry rejects negative data, so a group can be neither shown nor
    // deleted.
    rt::guiSetItemData(tree, groupItem, -1);
    rt::guiSetItemColor(tree, groupItem, rt::kGuiColorFront, g.rgb);
    int children = 0;
    if (p) {
      for (std::size_t i = 0; i < p->entries.size(); ++i) {
        const LOG_ENTRY& e = p->entries[i];
        if (e.kind != g.kind) continue;
        int child = rt::guiAddItem(tree, -1, e.title, uiImageGet(g.icon, 16, 16), 1);
        // The index counts through the whole protocol, not within the group: with kinds 4, 2, 4
        // the two warnings carry 0 and 2, the error 1.
        rt::guiSetItemData(tree, child, static_cast<std::int64_t>(i));
        ++children;
      }
    }
    // The number is known only after the loop, so the plain heading is replaced here; a group
    // without entries shows "(0)".
    rt::guiSetItemText(tree, groupItem, g.countText + std::to_string(children) + ")");
    rt::guiSetItemState(tree, groupItem, rt::kGuiTreeItemExpanded);
  }
}

// The entry of the selected tree item; nullptr for a group, no selection or a stale index.
LOG_ENTRY* selectedEntry(std::size_t* index = nullptr) {
  std::int64_t tree = id("#TRE_LOG_LISTE");
  int selected = static_cast<int>(rt::guiGetState(tree));
  if (selected < 0) return nullptr;
  std::int64_t data = rt::guiGetItemData(tree, selected);
  LOG_PROTOCOL* p = logProtocol(st().shown);
  if (data < 0 || !p || data >= static_cast<std::int64_t>(p->entries.size())) return nullptr;
  if (index) *index = static_cast<std::size_t>(data);
  // Points into the vector, so it must not be used after an entry is erased.
  return &p->entries[static_cast<std::size_t>(data)];
}

void logShowEntry() {
  clearDetails();
  LOG_ENTRY* e = selectedEntry();
  if (!e) return;
  rt::guiSetText(id("#TXT_LOG_DETAIL"), e->title);
  rt::guiSetText(id("#STR_LOG_CODE"), e->code);
  rt::guiSetText(id("#STR_LOG_VON"), e->component);
  std::int64_t description = id("#EDT_LOG_BESCHREIBUNG");
  rt::guiSetText(description, e->description);
  rt::guiDisable(description, false);
}

// Erases from the protocol itself, not just from the display. Later entries move down one place
// (index 2 becomes 1), hence the refill. Deleting the last entry leaves the panel open with empty
// groups.
void logDeleteEntry() {
  std::size_t index = 0;
  if (!selectedEntry(&index)) return;
  LOG_PROTOCOL* p = logProtocol(st().shown);
  p->entries.erase(p->entries.begin() + static_cast<std::ptrdiff_t>(index));
  logFillTree();
}

// Closing clears the shown name, so a further click still in the queue cannot post a second
// decision.
void decide(std::int64_t decision) {
  logPanel(5, "");
  uiEventPost(kLogDecisionEvent, 0, decision);
}

bool isAction(std::int64_t type) {
  return type != kUiTypeFocus && type != kUiTypeLostFocus && type < rt::kGuiTypeMouseEnter;
}

}  // namespace

// Every name passed to id() here must be in this list, because logRegister registers it from here.
const std::vector<std::string>& logPanelIds() {
  static const std::vector<std::string> ids = {
      "#CON_LOG",       "#TXT_LOG_HEAD",         "#FRM_LOG_LISTE",    "#TRE_LOG_LISTE",
      "#FRM_LOG_DETAIL", "#TXT_LOG_DETAIL",      "#STR_LOG_CODE",     "#STR_LOG_VON",
      "#EDT_LOG_BESCHREIBUNG", "#BUT_LOG_LOESCHEN", "#BUT_LOG_WEITER", "#BUT_LOG_ABBRECHEN",
  };
  return ids;
}

std::int64_t logPanel(int mode, const std::string& name, int closeOnly) {
  PanelState& s = st();
  std::int64_t container = id("#CON_LOG");
  if (mode == 4) {
    LOG_PROTOCOL* p = logProtocol(name);
    if (!p) return 0;
    // Answered before any state is touched, so a panel already open keeps its protocol and return
    // page.
    if (p->entries.empty()) {
      uiEventPost(kLogDecisionEvent, 0, kLogContinue);
      return 1;
    }
    s.shown = name;
    rt::guiSetData(container, 1);
    logFillTree();
    // Close-only changes just the buttons: "Schließen" still posts kLogContinue, while closing the
    // page posts kLogCancel.
    rt::guiHide(id("#BUT_LOG_ABBRECHEN"), closeOnly == 1);
    rt::guiSetText(id("#BUT_LOG_WEITER"), closeOnly == 1 ? "Schließen" : "Fortsetzen");
    // Read before uiContainerShow switches to the panel.
    s.returnPage = uiContainerStack(3);
    uiContainerShow(container, 0, -1);
    return 1;
  }
  if (mode == 5) {
    rt::guiSetData(container, -1);
    s.shown.clear();
    std::int64_t popped = uiContainerStack(2);
    // Copied first, since the state is reset before the page is shown.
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
  uiContainerBegin("LOG", "Ereignisprotokoll", 4);
  dlgEmpty();
  dlgGadget("text", "#TXT_LOG_HEAD", "Es wurden folgende Ereignisse protokolliert:");
  dlgEmpty();
  dlgHBox("equal");
  dlgFrame("#FRM_LOG_LISTE", "Liste protokollierter Ereignisse");
  dlgGadget("tree", "#TRE_LOG_LISTE", "", "#KX_Tree_AlwaysShowSelection | #KX_Tree_NoButtons | #KX_Tree_NoLines");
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
  rt::guiSetData(id("#CON_LOG"), -1);
  rt::guiDisable(id("#EDT_LOG_BESCHREIBUNG"), true);
  st() = PanelState{};
}

void logUiEvents(UI_EVENT* event) {
  if (uiEventGetEvent(event) != kUiEventGadget) return;
  std::int64_t gadget = uiEventGetGadget(event);
  std::int64_t type = uiEventGetType(event);
  // A decision is taken once: buttons of a panel that was closed meanwhile change nothing.
  if (st().shown.empty()) return;
  if (gadget == id("#CON_LOG")) {
    // Closing the page counts as cancelling.
    if (type == kUiTypePageCloseRequest) decide(kLogCancel);
  } else if (gadget == id("#TRE_LOG_LISTE")) {
    // The tree and the container test their own event types, so they come before the isAction
    // filter meant for the buttons.
    if (type == kUiTypeChange) logShowEntry();
  } else if (!isAction(type)) {
    return;
  } else if (gadget == id("#BUT_LOG_LOESCHEN")) {
    logDeleteEntry();
  } else if (gadget == id("#BUT_LOG_ABBRECHEN")) {
    decide(kLogCancel);
  } else if (gadget == id("#BUT_LOG_WEITER")) {
    decide(kLogContinue);
  }
}

void logRegister() {
  idsRegisterBlock("log", logPanelIds());
  sysRegisterProc("logHookUiDefinition()", logHookUiDefinition);
  sysRegisterProc("logHookUiLoaded()", logHookUiLoaded);
  sysRegisterProc("logUiEvents()", logUiEvents);
}
