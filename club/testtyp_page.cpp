// Page "Testtypen verwalten": create, list and delete test types.
#include "club/testtyp_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "club/testtyp.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiWindow.h"

// Creates a test type from the form; 1 when one was written.
static int testtypCreate();
// Refills the list; 0 when the query failed.
static int testtypFillList();
// Deletes the selected test type with its sets and values after the question; always 1.
static int testtypDelete();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TESTTYP_IDS(X)                         \
  X(CON, "#CON_TESTTYP")                       \
  X(STR_NAME, "#STR_TESTTYP_NAME")             \
  X(OPT_ZEIT, "#OPT_TESTTYP_ZEIT")             \
  X(OPT_BAHN, "#OPT_TESTTYP_BAHN")             \
  X(STR_WERTE, "#STR_TESTTYP_WERTE")           \
  X(BUT_NEU, "#BUT_TESTTYP_NEU")               \
  X(LII_LISTE, "#LII_TESTTYP")                 \
  X(BUT_LOESCHEN, "#BUT_TESTTYP_LOESCHEN")
// The entries are what g() takes below, and their texts must match the identifiers in
// testtypHookUiDefinition, or a control could not be found by its entry.
QUV_DECLARE_IDS(testtyp, TESTTYP_IDS)

constexpr std::int64_t kMenuTestTypes = 19;

}  // namespace

// ---------------------------------------------------------------------------------------------

int testtypCreate() {
  const std::string name = rt::guiGetText(g(STR_NAME));
  const std::string count = rt::guiGetText(g(STR_WERTE));
  // This first reading only picks the message. A count made of digits and blanks that is not above
  // 0, such as "0", gets the hint to enter at least 1. A text with other characters, such as "x",
  // passes this check and is left to uiNumberRead, which applies the full rule.
  std::int64_t anz = miscTextToInt(count);
  // Say what is missing instead of doing nothing.
  const char* missing = name.empty()   ? "Bitte geben Sie einen Namen für den neuen Testtyp ein."
                        : anz <= 0 && count.find_first_not_of("0123456789 \t") == std::string::npos
                            ? "Bitte geben Sie die Anzahl der Werte des neuen Testtyps ein (mindestens 1)."
                            : nullptr;
  if (missing) {
    uiMessageShow(missing, "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  // Uses the upper limit that testtypInsert checks again, so both follow when TESTTYP_MAX_ANZ
  // changes.
  if (!uiNumberRead(g(STR_WERTE), MiscNumberRule{1, TESTTYP_MAX_ANZ, false, "eine ganze Zahl"}, "Anzahl Werte",
                    anz))
    return 0;
  // Only the first option is read; whenever it is not set, the type counts lengths. The kind later
  // decides whether low or high results rank first.
  const std::int64_t typ = rt::guiGetState(g(OPT_ZEIT)) == 1 ? TESTTYP_ZEITEN : TESTTYP_BAHNEN;
  if (!testtypInsert(name, anz, typ)) return 0;
  // Cleared only after the row was written, so a refused or failed entry stays in the fields for
  // correction. The chosen kind is kept for the next type.
  rt::guiSetText(g(STR_NAME), "");
  rt::guiSetText(g(STR_WERTE), "");
  return 1;
}

// The list is emptied before the query, so a failed query leaves it empty rather than out of date.
// The row data holds the testtyp id that testtypDelete reads.
int testtypFillList() {
  const std::int64_t list = g(LII_LISTE);
  uiListClear(list, 0);
  std::vector<TESTTYP_ROW> rows;
  if (!testtypQuery(rows)) return 0;
  for (const TESTTYP_ROW& r : rows)
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, r.zName + "\n" + testtypKindText(r.iTyp)), r.iId);
  return 1;
}

int testtypDelete() {
  // The text is stored under the key that the question below is given, so it has to be added
  // first.
  uiMessageAdd("testtyp-delete",
               "Soll der gewählte Testtyp wirklich gelöscht werden? Es werden auch alle Tests dieses Typs gelöscht.",
               4);
  // 9 is the value of the "Ja" button; any other answer leaves the data untouched.
  if (sysMessageAskDelete("Testtyp löschen", "testtyp-delete", 4, 9, "Ja", 8, "Nein") != 9) return 1;
  const long long row = rt::guiGetState(g(LII_LISTE));
  const std::int64_t id = row < 0 ? -1 : rt::guiGetItemData(g(LII_LISTE), static_cast<int>(row));
  // The progress window frames the cascade, which also removes the test sets of this type and
  // their values; the second call must follow it on every path.
  uiProgressWindow(4, "Testtyp wird gelöscht", 0);
  testtypDeleteCascade(id);
  uiProgressWindow(5);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void testtypHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("TESTTYP", "Testtypen verwalten", 2);

  dlgFrame("", "neuen Testtyp anlegen");
  dlgVBox("item:1");
  dlgGridBox(2, "item:2");
  label("Name:");
  dlgGadget("string", "#STR_TESTTYP_NAME");
  label("Erfassung von:");
  // The two options sit in one box so that they fill a single cell of the grid, beside their
  // label.
  dlgHBox("no");
  dlgGadget("option", "#OPT_TESTTYP_ZEIT", "Zeiten");
  dlgGadget("option", "#OPT_TESTTYP_BAHN", "Bahnen");
  dlgClose();
  label("Anzahl Werte:");
  dlgGadget("string", "#STR_TESTTYP_WERTE", "", "#KX_String_Numeric");
  dlgClose();  // grid
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_TESTTYP_NEU", "neuen Testtyp anlegen", "#KX_Button_Default");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgFrame("", "vorhandene Testtypen");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_TESTTYP", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_TESTTYP_LOESCHEN", "Testtyp löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame

  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("TESTTYP", kMenuTestTypes);
}

void testtypHookUiLoaded() {
  uiListAddColumn("#LII_TESTTYP", 0, "Name", 75, ".*", -1);
  uiListAddColumn("#LII_TESTTYP", 1, "Typ", 25, ".*", -1);
  // Times are the preset kind, so a form submitted without touching the options creates a type for
  // times.
  rt::guiSetState(g(OPT_ZEIT), 1);
  // Nothing is selected yet; testtypUiEvents enables the button once a row is.
  rt::guiDisable(g(BUT_LOESCHEN), true);
  // A new test type is created by its button; the page keeps what was typed over a visit.
  uiFormBind({g(CON), g(BUT_NEU), {g(STR_NAME), g(OPT_ZEIT), g(OPT_BAHN), g(STR_WERTE)}, {},
              [] { return testtypCreate() == 1; }, true});
}

// The list is read again whenever the page opens, without asking whether the data changed, and
// also after a type was created or the delete button was used. Creation runs through the form
// bound in testtypHookUiLoaded; deletion is called directly.
void testtypUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    testtypFillList();
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change && action != UiAction::DoubleClick) return;
  if (gadget == g(BUT_NEU)) {
    uiFormSaveButton(g(BUT_NEU), [] { testtypFillList(); });
  } else if (gadget == g(BUT_LOESCHEN)) {
    // testtypDelete returns 1 even when the user declines, so the list is refilled in either case.
    testtypDelete();
    testtypFillList();
  } else if (gadget == g(LII_LISTE)) {
    // The state is negative when no row is selected, and the delete button is then disabled. This
    // keeps testtypDelete from being started by a click without a row to delete.
    rt::guiDisable(g(BUT_LOESCHEN), rt::guiGetState(g(LII_LISTE)) < 0);
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &testtypHookUiDefinition},
    {SysEvent::UiLoaded, &testtypHookUiLoaded},
};

}  // namespace

// Without this declaration the const object below would be visible in this source file only.
extern const SysModule testtypModule;
const SysModule testtypModule = {kIdNames, kHooks, &testtypUiEvents};
