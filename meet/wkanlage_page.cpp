// Pools page "Wettkampfanlagen erstellen und bearbeiten": the pool list and the form of one pool.
#include "meet/wkanlage_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/sys.h"
#include "meet/wkanlage.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

// Fills the pool list; 1, or 0 after a failed query (list then empty).
static int wkanlageLoadList();
// Empties the form into the new-pool state, then fills it with the selected pool; 1, or 0 when
// the selected pool could not be read.
static int wkanlageShowPool();
// Checks and writes the form; a refused or failed save keeps the form as typed. 1 or 0.
static int wkanlageSavePool();
// Asks, then deletes the shown pool; 1 when deleted.
static int wkanlageDeletePool();

namespace {

// Shows the pools in a list and one of them in a form, and saves or deletes the pool shown. The
// definition hook creates the gadgets, the loaded hook fills the columns and the course chooser
// and binds the form, and wkanlageUiEvents then drives the page. Page holds the id of the pool in
// the form, which decides between a new record and an update. The form is filled from the database
// by the id stored with the selected row, so the list has to be loaded before wkanlageShowPool
// runs.
#define WKANLAGE_IDS(X)                                  \
  X(CON, "#CON_WKANLAGE")                                \
  X(LII, "#LII_WKANLAGEN")                               \
  X(STR_NAME, "#STR_WKANLAGE_NAME")                      \
  X(STR_ADRESSE, "#STR_WKANLAGE_ADRESSE")                \
  X(STR_PLZ, "#STR_WKANLAGE_PLZ")                        \
  X(STR_ORT, "#STR_WKANLAGE_ORT")                        \
  X(COM_BAHNLAENGE, "#COM_WKANLAGE_BAHNLAENGE")          \
  X(STR_TIEFE, "#STR_WKANLAGE_TIEFE")                    \
  X(STR_TEMPERATUR, "#STR_WKANLAGE_TEMPERATUR")          \
  X(STR_LEINEN, "#STR_WKANLAGE_LEINEN")                  \
  X(STR_ERSTEBAHN, "#STR_WKANLAGE_ERSTEBAHN")            \
  X(STR_LETZTEBAHN, "#STR_WKANLAGE_LETZTEBAHN")          \
  X(BUT_SPEICHERN, "#BUT_WKANLAGE_SPEICHERN")            \
  X(BUT_LOESCHEN, "#BUT_WKANLAGE_LOESCHEN")
// The quoted names must match those in wkanlageHookUiDefinition, which creates the gadgets by
// name; the other functions mostly reach them by Id through g().
QUV_DECLARE_IDS(wkanlage, WKANLAGE_IDS)

constexpr Id kTextFields[] = {STR_NAME,   STR_ADRESSE, STR_PLZ,       STR_ORT,       STR_TIEFE,
                              STR_TEMPERATUR, STR_LEINEN, STR_ERSTEBAHN, STR_LETZTEBAHN};

using pagekit::text;

// The page record: the pool shown in the form, -1 for a new pool.
struct Page {
  // Delete does nothing while this is negative.
  std::int64_t pool = -1;
};

// Created at the first call and kept until the program ends, so there is one record for the page.
Page& page() {
  static Page p;
  return p;
}

std::int64_t shownPool() {
  return page().pool;
}

void setShown(std::int64_t id) {
  page().pool = id;
}

}  // namespace

int wkanlageLoadList() {
  const std::int64_t list = g(LII);
  // Cleared before the query, so a failure leaves no outdated rows behind.
  uiListClear(list, 0);
  std::vector<WKANLAGE_POOL> pools;
  if (!wkanlageQueryList(pools)) return 0;
  for (const WKANLAGE_POOL& p : pools) {
    std::string line;
    // Joins the five list texts with line breaks, one for each column. The break depends on line
    // not being empty, which works because the name comes first and wkanlageCheck refuses an empty
    // one.
    for (const std::string& t : wkanlageListTexts(p)) line += (line.empty() ? "" : "\n") + t;
    const int item = rt::guiAddItem(list, -1, line, uiIconCourse(p.iBahnlaenge));
    // The id travels with the row, so wkanlageShowPool does not depend on the sort order.
    rt::guiSetItemData(list, item, p.iId);
  }
  return 1;
}

int wkanlageShowPool() {
  // Has to be a named object at the top: it lives until the function returns, on whichever path,
  // and so ends after the fields have been set.
  const UiFormShownOnReturn shown({g(BUT_SPEICHERN)});
  // The reset comes before the read, so a failed read leaves an empty form for a new pool and not
  // the fields of the previous one.
  for (Id id : kTextFields) rt::guiSetText(g(id), "");
  rt::guiSetState(g(COM_BAHNLAENGE), 0);
  rt::guiSetText(g(BUT_SPEICHERN), "neue Anlage speichern");
  setShown(-1);
  rt::guiDisable(g(BUT_LOESCHEN), true);
  const int row = static_cast<int>(rt::guiGetState(g(LII)));
  // Without a selected row the form stays ready for a new pool, which counts as success.
  if (row < 0) return 1;
  WKANLAGE_POOL p;
  if (!wkanlageQueryPool(rt::guiGetItemData(g(LII), row), p)) return 0;
  // Set only after a successful read; otherwise a save from the emptied form would go to an
  // existing pool.
  setShown(p.iId);
  rt::guiSetText(g(STR_NAME), p.zName);
  rt::guiSetText(g(STR_ADRESSE), p.zAdresse);
  rt::guiSetText(g(STR_PLZ), p.zPlz);
  rt::guiSetText(g(STR_ORT), p.zOrt);
  rt::guiSetText(g(STR_TIEFE), p.zTiefe);
  rt::guiSetText(g(STR_TEMPERATUR), p.zTemperatur);
  rt::guiSetText(g(STR_LEINEN), p.zLeinen);
  rt::guiSetState(g(COM_BAHNLAENGE), wkanlageCourseItem(p.iBahnlaenge));
  rt::guiSetText(g(STR_ERSTEBAHN), p.zErsteBahn);
  rt::guiSetText(g(STR_LETZTEBAHN), p.zLetzteBahn);
  rt::guiDisable(g(BUT_LOESCHEN), false);
  rt::guiSetText(g(BUT_SPEICHERN), "Änderungen speichern");
  return 1;
}

int wkanlageSavePool() {
  WKANLAGE_POOL p;
  // Taken from the page record and not from the list, so the save goes to the pool the form was
  // filled with even if the selection has moved.
  p.iId = shownPool();
  p.zName = text(STR_NAME);
  p.zAdresse = text(STR_ADRESSE);
  p.zPlz = text(STR_PLZ);
  p.zOrt = text(STR_ORT);
  // The position of the chosen item decides the course, not the value stored with the item.
  p.iBahnlaenge = wkanlageCourseOfItem(static_cast<int>(rt::guiGetState(g(COM_BAHNLAENGE))));
  p.zTiefe = text(STR_TIEFE);
  p.zTemperatur = text(STR_TEMPERATUR);
  p.zLeinen = text(STR_LEINEN);
  p.zErsteBahn = text(STR_ERSTEBAHN);
  p.zLetzteBahn = text(STR_LETZTEBAHN);
  // wkanlageSave checks again but returns only 0, so the reason has to be fetched here to be
  // shown.
  const std::string refused = wkanlageCheck(p);
  if (!refused.empty()) {
    uiMessageShow(refused, "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  // A failed write has been shown by the access layer.
  return wkanlageSave(p);
}

int wkanlageDeletePool() {
  const std::int64_t id = shownPool();
  if (id < 0) return 0;
  // 9 is the answer of "Ja" and 8 that of "Nein"; any answer but 9 keeps the pool.
  if (sysMessageAskDelete("Soll die gewählte Wettkampfanlage wirklich gelöscht werden?", "", kUiMsgWarning, 9,
                          "Ja", 8, "Nein") != 9)
    return 0;
  return wkanlageDelete(id);
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkanlageHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("WKANLAGE", "Wettkampfanlagen erstellen und bearbeiten", 2);
  dlgGadget("text", "", "Vorhandene Wettkampfanlagen:");
  dlgGadget("listicon", "#LII_WKANLAGEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgEmpty();
  dlgFrame("", "Anlagendetails");
  // The grid has two columns, so each label must be followed by exactly one gadget or box, or all
  // later pairs shift.
  dlgGridBox(2, "item:2");
  label("Name:");
  dlgGadget("string", "#STR_WKANLAGE_NAME");
  label("Adresse:");
  dlgGadget("string", "#STR_WKANLAGE_ADRESSE");
  label("Postleitzahl:");
  dlgGadget("string", "#STR_WKANLAGE_PLZ");
  label("Ort:");
  dlgGadget("string", "#STR_WKANLAGE_ORT");
  label("Bahnlänge:");
  dlgGadget("combobox", "#COM_WKANLAGE_BAHNLAENGE");
  label("Wassertiefe:");
  dlgGadget("string", "#STR_WKANLAGE_TIEFE");
  label("Wassertemperatur:");
  dlgGadget("string", "#STR_WKANLAGE_TEMPERATUR");
  label("Leinen:");
  dlgGadget("string", "#STR_WKANLAGE_LEINEN");
  label("Startbahnen:");
  // Puts both lane fields and the "bis:" between them into a single grid cell.
  dlgHBox("no");
  dlgGadget("string", "#STR_WKANLAGE_ERSTEBAHN", "", "#KX_String_Numeric", 50);
  dlgGadget("text", "", "bis:");
  dlgGadget("string", "#STR_WKANLAGE_LETZTEBAHN", "", "#KX_String_Numeric", 50);
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgHBox("no");
  // This text is only the start value; wkanlageShowPool switches it between a new pool and changes
  // to a stored one.
  dlgGadget("button", "#BUT_WKANLAGE_SPEICHERN", "neue Anlage speichern", "#KX_Button_Default");
  dlgGadget("button", "#BUT_WKANLAGE_LOESCHEN", "Anlage löschen");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKANLAGE", 43);
}

void wkanlageHookUiLoaded() {
  const char* list = "#LII_WKANLAGEN";
  // The columns must keep the order of wkanlageListTexts, since wkanlageLoadList joins the texts
  // by position. The widths add up to 100 (25, 30, 20, 13, 12).
  uiListAddColumn(list, 0, "Name", 25, ".*", -1);
  uiListAddColumn(list, 1, "Adresse", 30, ".*", -1);
  uiListAddColumn(list, 2, "PLZ, Ort", 20, ".*", -1);
  uiListAddColumn(list, 3, "Bahnlänge", 13, ".*", -1);
  uiListAddColumn(list, 4, "Bahnen", 12, ".*", -1);
  const std::int64_t combo = g(COM_BAHNLAENGE);
  rt::guiClearItems(combo);
  // The order is fixed: wkanlageCourseItem and wkanlageCourseOfItem count 25 as item 0, 50 as item
  // 1 and 100 as item 2. A new course has to be added in both.
  const std::pair<const char*, std::int64_t> courses[] = {
      {"25-Meter-Bahn (Kurzbahn)", 25}, {"50-Meter-Bahn (Lange Bahn)", 50}, {"Freiwasser", 100}};
  for (const auto& [name, value] : courses) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, name), value);
  rt::guiSetState(combo, 0);
  setShown(-1);
  // There is nothing to delete until wkanlageShowPool has read a stored pool.
  rt::guiDisable(g(BUT_LOESCHEN), true);
  // A pool typed and left for another pool or page asks before its changes go.
  UI_FORM form{g(CON), g(BUT_SPEICHERN), {g(COM_BAHNLAENGE)}, {g(LII)}, [] {
                 // Leaves before the list is read anew, so a refused save touches neither the list
                 // nor the typed text.
                 if (!wkanlageSavePool()) return false;
                 wkanlageLoadList();
                 return true;
               }};
  // Adds the text fields behind the course chooser in the order of kTextFields. The labels given
  // to uiFormCheckStored follow the same order, "Bahnlänge" first, so a new field needs its place
  // in both.
  for (Id id : kTextFields) form.fields.push_back(g(id));
  // The form is moved away here, so all fields must have been added before.
  uiFormBind(std::move(form));
  // Another desk may change the pool shown meanwhile: the save compares first, and the list is read
  // anew when another desk stored something.
  uiFormCheckStored(g(BUT_SPEICHERN), [] { wkanlageShowPool(); },
                    {"Bahnlänge", "Name", "Adresse", "Postleitzahl", "Ort", "Wassertiefe", "Wassertemperatur", "Leinen",
                     "Startbahnen (erste)", "Startbahnen (letzte)"});
  uiContainerOnChangeElsewhere(g(CON), [] {
    // Remembered before the reload, which clears the list. The id is kept and not the row, because
    // a pool added or renamed elsewhere can shift the rows.
    const std::int64_t pool = pagekit::chosenRecord(g(LII));
    wkanlageLoadList();
    if (pool >= 0) pagekit::chooseRecord(g(LII), pool);
    // Runs last, as it reads the selection just restored and fetches the pool's current values.
    wkanlageShowPool();
  });
}

void wkanlageUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // The list is read only when the pool data has changed, but the form is filled at every
      // opening.
      if (uiDataChangeCheck(g(LII), "db.wk.anlage") == 1) wkanlageLoadList();
      wkanlageShowPool();
      break;
    case UiAction::Change:
      if (gadget == g(LII)) wkanlageShowPool();
      break;
    case UiAction::Click:
      if (gadget == g(LII)) {
        wkanlageShowPool();
      } else if (gadget == g(BUT_SPEICHERN)) {
        // A refused or failed save keeps what was typed.
        if (uiFormSaveButton(g(BUT_SPEICHERN))) wkanlageShowPool();
      } else if (gadget == g(BUT_LOESCHEN)) {
        // The result is not used: after a "Nein" the list and the form are read again as well. The
        // list comes first because the form follows its selection.
        wkanlageDeletePool();
        wkanlageLoadList();
        wkanlageShowPool();
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkanlageHookUiDefinition},
    {SysEvent::UiLoaded, &wkanlageHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is local to its source file by default; this declaration gives
// it external linkage, so that other files can refer to it.
extern const SysModule wkanlageModule;
const SysModule wkanlageModule = {kIdNames, kHooks, &wkanlageUiEvents};
