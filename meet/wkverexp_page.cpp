// Page "Wettkampfdefinition exportieren": the meet chooser, the tree of sessions, competitions and
// rankings with check boxes, and the export driver behind its button.
#include "meet/wkverexp_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "meet/wkpick_page.h"
#include "meet/wkverexp.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiRequester.h"

// Fills the meet chooser (shared meet picker). 1, or 0 when the query failed.
static int wkverexpLoadMeets();
// Refills the export tree from the chosen meet; empty without one.
static int wkverexpLoadTree();
// Applies the parent rule to the tree after a click on a check box.
static void wkverexpTreeCascade();
// Asks for the file and writes the checked part of the meet's definition. 1 when finished,
// cancelled or not started for another extension; 0 when it failed.
static int wkverexpExport();

namespace {

#define WKVEREXP_IDS(X)                                   \
  X(CON, "#CON_WKVEREXP")                                 \
  X(COM_VERANSTALTUNG, "#COM_WKVEREXP_VERANSTALTUNG")     \
  X(TRE, "#TRE_WKVEREXP")                                 \
  X(BUT_MARKALL, "#BUT_WKVEREXP_MARKALL")                 \
  X(BUT_MARKNO, "#BUT_WKVEREXP_MARKNO")                   \
  X(BUT_MARKINV, "#BUT_WKVEREXP_MARKINV")                 \
  X(BUT_EXPORT, "#BUT_WKVEREXP_EXPORT")
QUV_DECLARE_IDS(wkverexp, WKVEREXP_IDS)

bool checked(std::int64_t tree, int item) {
  return (rt::guiGetItemState(tree, item) & rt::kGuiTreeItemChecked) != 0;
}

// The tree's items as the data code sees them: level, record id and check.
std::vector<WKVEREXP_ITEM> treeItems() {
  const std::int64_t tree = g(TRE);
  std::vector<WKVEREXP_ITEM> items(static_cast<std::size_t>(rt::guiCountItems(tree)));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int item = static_cast<int>(i);
    items[i].iLevel = rt::guiGetItemSublevel(tree, item);
    items[i].iValue = rt::guiGetItemData(tree, item);
    items[i].bChecked = checked(tree, item);
  }
  return items;
}

}  // namespace

int wkverexpLoadMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG));
}

int wkverexpLoadTree() {
  const std::int64_t tree = g(TRE);
  rt::guiClearItems(tree);
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) return 1;
  std::vector<WKVEREXP_ITEM> items;
  const int ok = wkverexpQueryTree(meet, items);
  for (const WKVEREXP_ITEM& it : items) {
    const int item = rt::guiAddItem(tree, -1, it.zText, 0, it.iLevel);
    rt::guiSetItemData(tree, item, it.iValue);
    rt::guiSetItemState(tree, item, it.bChecked ? rt::kGuiTreeItemChecked : 0u);
  }
  // Sessions open onto their competitions; competitions stay closed.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].iLevel == 0)
      rt::guiSetItemState(tree, static_cast<int>(i), rt::kGuiTreeItemChecked | rt::kGuiTreeItemExpanded);
  return ok;
}

void wkverexpTreeCascade() {
  std::vector<WKVEREXP_ITEM> items = treeItems();
  for (std::size_t i : wkverexpCascade(items)) rt::guiSetItemState(g(TRE), static_cast<int>(i), 0u);
}

int wkverexpExport() {
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) return 0;
  std::string proposed;
  if (!wkverexpProposedName(meet, proposed)) return 0;
  WKVEREXP_IDS ids;
  for (const WKVEREXP_ITEM& it : treeItems()) {
    if (!it.bChecked) continue;
    (it.iLevel == 0 ? ids.mAbschnitte : it.iLevel == 1 ? ids.mWettkaempfe : ids.mWertungen).push_back(it.iValue);
  }
  // Said before the file is asked for: a definition without events is no file to write.
  if (ids.mWettkaempfe.empty()) {
    uiMessageShow("Es ist kein Wettkampf markiert. Bitte markieren Sie die Wettkämpfe, deren Definition exportiert "
                  "werden soll.",
                  "", kUiMsgWarning, 0, 1, "OK");
    return 0;
  }
  const std::string path = uiRequesterSaveFile(
      "Wettkampfdefinition speichern", prefsStr("Letzter Pfad") + proposed,
      "DSV-7-Datei|*.dsv7|LENEX-Datei (komprimiert)|*.lxf|LENEX-Datei (unkomprimiert)|*.lef|DSV-6-Datei|*.dsv6", "");
  if (path.empty()) return 1;
  return wkverexpWriteFile(meet, ids, path);
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkverexpHookUiDefinition() {
  uiContainerBegin("WKVEREXP", "Wettkampfdefinition exportieren", 2);
  dlgHBox("item:2");
  dlgGadget("text", "", "Veranstaltung:", "#KX_Text_Right");
  dlgGadget("combobox", "#COM_WKVEREXP_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgFrame("", "Wettkämpfe und Wertungen");
  dlgVBox("item:1");
  dlgGadget("tree", "#TRE_WKVEREXP", "", "#KX_Tree_CheckBoxes");
  dlgHBox("item:1");
  dlgGadget("text", "", "markieren:", "#KX_Text_Right");
  dlgGadget("button", "#BUT_WKVEREXP_MARKALL", "alle");
  dlgGadget("button", "#BUT_WKVEREXP_MARKNO", "keine");
  dlgGadget("button", "#BUT_WKVEREXP_MARKINV", "umkehren");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_WKVEREXP_EXPORT", "Definition exportieren", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKVEREXP", 46);
}

void wkverexpHookUiLoaded() {

  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(TRE)});
}

void wkverexpUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // The tree follows the meet the refilled chooser shows, also on the first opening.
      if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) {
        wkverexpLoadMeets();
        wkverexpLoadTree();
      }
      break;
    case UiAction::Change:
      if (gadget == g(COM_VERANSTALTUNG)) wkverexpLoadTree();
      else if (gadget == g(TRE)) wkverexpTreeCascade();
      break;
    case UiAction::Click:
      if (gadget == g(BUT_MARKALL)) uiListCheckAll(g(TRE), 1);
      else if (gadget == g(BUT_MARKNO)) uiListCheckAll(g(TRE), 0);
      else if (gadget == g(BUT_MARKINV)) uiListCheckAll(g(TRE), 2);
      else if (gadget == g(BUT_EXPORT)) wkverexpExport();
      else if (gadget == g(COM_VERANSTALTUNG)) wkverexpLoadTree();
      else if (gadget == g(TRE)) wkverexpTreeCascade();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkverexpHookUiDefinition},
    {SysEvent::UiLoaded, &wkverexpHookUiLoaded},
};

}  // namespace

extern const SysModule wkverexpModule;
const SysModule wkverexpModule = {kIdNames, kHooks, &wkverexpUiEvents};
