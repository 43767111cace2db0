// Page "Training auswerten": choice, range, grouping and parts of a training evaluation.
#include "club/trausw_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "club/trausw.h"
#include "club/trdoku_page.h"
#include "print/VecVi.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiNumber.h"
#include "ui/uiWindow.h"

// Refills the person/group chooser; 0.
static int trauswFillSelection();
// "Trainingsauswertung für " + choice + " im Zeitraum vom " + from + " bis " + to, into the title.
static void trauswMakeTitle();
// Empties the maps, collects the units of the page's choice and range and folds them by the
// page's grouping; returns the grouping.
static int trauswCollect();
// Asks for the file (PDF) and gives the document out as PDF (3) or in the print preview (5); 0.
static int trauswWriteDocument(const TRAUSW_MAP& periods, int grouping, std::int64_t kind);

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define TRAUSW_IDS(X)                              \
  X(CON, "#CON_TRAUSW")                            \
  X(COM_PERSGRUPPE, "#COM_TRAUSW_PERSGRUPPE")      \
  X(DAT_VON, "#DAT_TRAUSW_VON")                    \
  X(DAT_BIS, "#DAT_TRAUSW_BIS")                    \
  X(OPT_EINHEIT, "#OPT_TRAUSW_EINHEIT")            \
  X(OPT_TAG, "#OPT_TRAUSW_TAG")                    \
  X(OPT_WOCHE, "#OPT_TRAUSW_WOCHE")                \
  X(OPT_MONAT, "#OPT_TRAUSW_MONAT")                \
  X(OPT_JAHR, "#OPT_TRAUSW_JAHR")                  \
  X(CHE_BZTAB, "#CHE_TRAUSW_BZTAB")                \
  X(CHE_BZDIA, "#CHE_TRAUSW_BZDIA")                \
  X(CHE_SWTAB, "#CHE_TRAUSW_SWTAB")                \
  X(CHE_SWDIA, "#CHE_TRAUSW_SWDIA")                \
  X(CHE_TBTAB, "#CHE_TRAUSW_TBTAB")                \
  X(CHE_TBDIA, "#CHE_TRAUSW_TBDIA")                \
  X(STR_TITEL, "#STR_TRAUSW_TITEL")                \
  X(EDT_TEXT, "#EDT_TRAUSW_TEXT")                  \
  X(BUT_SPEICHERN, "#BUT_TRAUSW_SPEICHERN")
QUV_DECLARE_IDS(trausw, TRAUSW_IDS)

constexpr std::int64_t kMenuPage = 15;

struct Page {
  std::int64_t lastGroup = -1;  // index of the last group entry of the chooser
  TRAUSW_MAP units;             // the last evaluation
  TRAUSW_MAP periods;
};

Page& page() {
  static Page p;
  return p;
}

bool on(Id id) {
  return rt::guiGetState(g(id)) == 1;
}

std::string trimChar(std::string s, char c) {
  while (!s.empty() && s.front() == c) s.erase(s.begin());
  while (!s.empty() && s.back() == c) s.pop_back();
  return s;
}

// The first ticked option from "Einheit" to "Jahr"; 0 when none is.
int grouping() {
  const Id options[] = {OPT_EINHEIT, OPT_TAG, OPT_WOCHE, OPT_MONAT, OPT_JAHR};
  for (int i = 0; i < 5; ++i)
    if (on(options[i])) return i;
  return TRAUSW_EINHEIT;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int trauswFillSelection() {
  trdokuFillChoices(g(COM_PERSGRUPPE), page().lastGroup);
  return 0;
}

void trauswMakeTitle() {
  const std::string choice = trimChar(trimChar(rt::guiGetText(g(COM_PERSGRUPPE)), ']'), '[');
  rt::guiSetText(g(STR_TITEL), "Trainingsauswertung f\xC3\xBCr " + choice + " im Zeitraum vom " +
                                   rt::guiGetText(g(DAT_VON)) + " bis " + rt::guiGetText(g(DAT_BIS)));
}

int trauswCollect() {
  Page& p = page();
  p.units.clear();
  p.periods.clear();
  const long long entry = rt::guiGetState(g(COM_PERSGRUPPE));
  if (entry >= 0)
    trauswCollectUnits(entry <= p.lastGroup, rt::guiGetItemData(g(COM_PERSGRUPPE), static_cast<int>(entry)),
                       uiDateGet(g(DAT_VON)), uiDateGet(g(DAT_BIS)), p.units);
  return trauswFoldPeriods(p.units, grouping(), p.periods);
}

const TRAUSW_MAP& trauswPeriods() {
  return page().periods;
}

int trauswWriteDocument(const TRAUSW_MAP& periods, int grouping, std::int64_t kind) {
  const std::string path = expChooseFile("Auswertung speichern", prefsStr("Letzter Pfad"), kind);
  if (path == "#") return 0;
  TRAUSW_TEILE parts;
  parts.bzTabelle = on(CHE_BZTAB);
  parts.bzDiagramm = on(CHE_BZDIA);
  parts.swTabelle = on(CHE_SWTAB);
  parts.swDiagramm = on(CHE_SWDIA);
  parts.tbTabelle = on(CHE_TBTAB);
  parts.tbDiagramm = on(CHE_TBDIA);
  VECVI_DOCUMENT* doc =
      trauswDocument(periods, grouping, rt::guiGetText(g(STR_TITEL)), rt::guiGetText(g(EDT_TEXT)), parts);
  if (kind == kExpPrinter)
    printShowPreview(doc);
  else
    expFinishPdf(doc, path, 0);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void trauswHookUiDefinition() {
  using pagekit::label;
  auto option = [](const std::string& id, const std::string& t) {
    dlgGadget("option", id, t, "", -1, -1, -1, -1, "group='trausw'");
  };
  uiContainerBegin("TRAUSW", "Training auswerten", 1);
  dlgGridBox(2, "item:2", "item:8");
  label("Person oder Trainingsgruppe:");
  dlgGadget("combobox", "#COM_TRAUSW_PERSGRUPPE");
  label("Zeitraum:");
  dlgHBox("no");
  label("von:");
  dlgGadget("date", "#DAT_TRAUSW_VON");
  label("bis:");
  dlgGadget("date", "#DAT_TRAUSW_BIS");
  dlgClose();
  label("Auswertung nach:");
  dlgHBox("no");
  option("#OPT_TRAUSW_EINHEIT", "Einheit");
  option("#OPT_TRAUSW_TAG", "Tag");
  option("#OPT_TRAUSW_WOCHE", "Woche");
  option("#OPT_TRAUSW_MONAT", "Monat");
  option("#OPT_TRAUSW_JAHR", "Jahr");
  dlgClose();
  const struct {
    const char* caption;
    const char* table;
    const char* chart;
  } parts[] = {{"Belastungszonenanteile:", "#CHE_TRAUSW_BZTAB", "#CHE_TRAUSW_BZDIA"},
               {"Schwimmartenanteile:", "#CHE_TRAUSW_SWTAB", "#CHE_TRAUSW_SWDIA"},
               {"Teilbewegungsanteile:", "#CHE_TRAUSW_TBTAB", "#CHE_TRAUSW_TBDIA"}};
  for (const auto& p : parts) {
    label(p.caption);
    dlgHBox("no");
    dlgGadget("checkbox", p.table, "Tabelle");
    dlgGadget("checkbox", p.chart, "Diagramm");
    dlgClose();
  }
  label("Titel:");
  dlgGadget("string", "#STR_TRAUSW_TITEL");
  label("Schriftl. Auswertung:");
  dlgGadget("editor", "#EDT_TRAUSW_TEXT");
  dlgClose();  // grid
  dlgEmpty();
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_TRAUSW_SPEICHERN", "Speichern", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("TRAUSW", kMenuPage);
}

void trauswHookUiLoaded() {
  rt::guiSetState(g(OPT_EINHEIT), 1);
  for (Id id : {CHE_BZTAB, CHE_BZDIA, CHE_SWTAB, CHE_SWDIA, CHE_TBTAB, CHE_TBDIA}) rt::guiSetState(g(id), 1);
  // The range starts as the current month.
  const int today = rt::dateToday();
  const int first = today / 100 * 100 + 1;
  uiDateSet(g(DAT_VON), first);
  uiDateSet(g(DAT_BIS), first + rt::dateDaysInMonth(today / 10000, today / 100 % 100) - 1);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_PERSGRUPPE), g(DAT_VON), g(DAT_BIS), g(OPT_EINHEIT), g(OPT_TAG), g(OPT_WOCHE),
                         g(OPT_MONAT), g(OPT_JAHR), g(CHE_BZTAB), g(CHE_BZDIA), g(CHE_SWTAB), g(CHE_SWDIA),
                         g(CHE_TBTAB), g(CHE_TBDIA), g(STR_TITEL), g(EDT_TEXT)});
}

void trauswUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    trauswFillSelection();
    uiEventPost(kUiEventGadget, kUiWinMain, g(COM_PERSGRUPPE), kUiTypeChange);
    return;
  }
  if (gadget == g(COM_PERSGRUPPE) || gadget == g(DAT_VON) || gadget == g(DAT_BIS)) {
    if (action == UiAction::Change || action == UiAction::Click) trauswMakeTitle();
  } else if (gadget == g(BUT_SPEICHERN)) {
    if (action != UiAction::Click && expOutputMenuPending(0) == 0) return;
    // A reversed period would write a document of zeros: it is refused before anything is asked.
    if (const std::string refused = valuesDateRangeMessage(uiDateGet(g(DAT_VON)), uiDateGet(g(DAT_BIS)), "Zeitraum");
        !refused.empty()) {
      uiNumberRefuse(g(DAT_VON), refused);
      return;
    }
    if (expOutputMenu(gadget, 1, 1, 0, 0) != 1) return;
    const std::int64_t kind = expOutputMenuChoice();
    const int grouping = trauswCollect();
    trauswWriteDocument(page().periods, grouping, kind);
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &trauswHookUiDefinition},
    {SysEvent::UiLoaded, &trauswHookUiLoaded},
};

}  // namespace

extern const SysModule trauswModule;
const SysModule trauswModule = {kIdNames, kHooks, &trauswUiEvents};
