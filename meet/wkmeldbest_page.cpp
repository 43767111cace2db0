// Entry confirmations page "Meldebestätigungen erzeugen": club list, options and the export.
#include "meet/wkmeldbest_page.h"

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "meet/wkmeldbest.h"
#include "meet/wkpick_page.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

// Runs the page on which a user picks a meet, ticks clubs and outputs their confirmations. Opening
// the page or changing the meet refills the club list and, with it, sets the box for rejected
// entries. An export button first asks for the kind of output; wkmeldbestExport then gathers meet,
// ticked clubs and title and calls wkmeldbestBuildDocument once for all clubs or once per club.
// The gadgets hold the page's state between events, so an export works with what they show at that
// moment.
static int wkmeldbestFillMeets();
// Rebuilds the club list; checks "zurückgewiesene Meldungen" exactly when a club has a rejected
// entry. 1, or 0 without a meet or after a reported failure (the check box then keeps its state).
static int wkmeldbestFillClubs();
// Builds the confirmations of the clubs and outputs them (kind 3 into the target file, 5 to the
// preview). 1 when output, 0 when the build or the output failed (the host has been told).
static int wkmeldbestBuildDocument(std::int64_t meet, const std::string& title, const std::vector<std::int64_t>& clubs,
                            bool sparen, bool kontakt, bool meldegeld, bool bank, bool rueckweisung,
                            std::int64_t kind, const std::string& target);

namespace {

// Identifiers of the module's block, in declaration order; the last number is reserved.
#define WKMELDBEST_IDS(X)                                     \
  X(CON, "#CON_WKMELDBEST")                                   \
  X(COM_VERANSTALTUNG, "#COM_WKMELDBEST_VERANSTALTUNG")       \
  X(LII_VEREINE, "#LII_WKMELDBEST_VEREINE")                   \
  X(STR_TITEL, "#STR_WKMELDBEST_TITEL")                       \
  X(CHE_KONTAKT, "#CHE_WKMELDBEST_KONTAKT")                   \
  X(CHE_MELDEGELD, "#CHE_WKMELDBEST_MELDEGELD")               \
  X(CHE_BANKVERBINDUNG, "#CHE_WKMELDBEST_BANKVERBINDUNG")     \
  X(CHE_RUECKWEISUNG, "#CHE_WKMELDBEST_RUECKWEISUNG")         \
  X(CHE_SPAREN, "#CHE_WKMELDBEST_SPAREN")                     \
  X(BUT_EXPORTALLE, "#BUT_WKMELDBEST_EXPORTALLE")             \
  X(BUT_EXPORTEINZEL, "#BUT_WKMELDBEST_EXPORTEINZEL")         \
  X(RESERVE, "#TXT_WKMELDBEST_RESERVE")
// The strings of the list are the ones the UI definition below gives its gadgets, while the event
// code addresses them through g(); a renamed gadget has to change in both places.
QUV_DECLARE_IDS(wkmeldbest, WKMELDBEST_IDS)

constexpr std::int64_t kMenuPage = 53;

// Just state 1 counts as ticked; any other state reads as off.
bool checked(Id id) {
  return rt::guiGetState(g(id)) == 1;
}

}  // namespace

// Touches the meet box only; the club list still belongs to the earlier choice until
// wkmeldbestFillClubs runs.
int wkmeldbestFillMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG));
}

int wkmeldbestFillClubs() {
  const std::int64_t list = g(LII_VEREINE);
  // Cleared before the meet is looked up, so without a meet the list ends up empty instead of
  // showing the clubs of the previous one.
  uiListClear(list, 0);
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) return 0;
  std::vector<WKMELDBEST_CLUB> clubs;
  // The result is tested only after the loop: a failed query leaves the clubs counted so far, and
  // these are still listed.
  const int ok = wkmeldbestQueryClubs(meet, clubs);
  bool rejected = false;
  for (const WKMELDBEST_CLUB& c : clubs) {
    // The line breaks separate the columns, in the order wkmeldbestHookUiLoaded adds them: a club
    // with 12 athletes, 30 athlete starts, 4 relay starts and no rejection gives name, 12, 30, 4,
    // 0.
    const int item = rt::guiAddItem(list, -1,
                                    c.zName + "\n" + std::to_string(c.iSportler) + "\n" + std::to_string(c.iEinzel) +
                                        "\n" + std::to_string(c.iStaffel) + "\n" + std::to_string(c.iRueckweisung));
    // The club's id travels with the row, so the export gets ids back and does not depend on
    // names, which two clubs could share.
    rt::guiSetItemData(list, item, c.iId);
    rejected = rejected || c.iRueckweisung > 0;
  }
  // With an incomplete list the rejected counts are incomplete too, so the check box must not be
  // derived from them.
  if (!ok) return 0;
  if (!clubs.empty()) rt::guiSetState(list, 0);
  // Set in both directions: each complete refill replaces what the user had chosen here.
  rt::guiSetState(g(CHE_RUECKWEISUNG), rejected ? 1 : 0);
  return 1;
}

int wkmeldbestBuildDocument(std::int64_t meet, const std::string& title, const std::vector<std::int64_t>& clubs,
                            bool sparen, bool kontakt, bool meldegeld, bool bank, bool rueckweisung,
                            std::int64_t kind, const std::string& target) {
  WKMELDBEST_OPTIONS o;
  o.bSparen = sparen;
  o.bKontakt = kontakt;
  o.bMeldegeld = meldegeld;
  o.bBank = bank;
  o.bRueckweisung = rueckweisung;
  VECVI_DOCUMENT* doc = wkmeldbestCreateDocument(meet, title, clubs, o);
  if (!doc) {
    uiMessageShow("Die Meldebestätigung konnte nicht erstellt werden.", "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  // The preview needs no target and gives no result, so it counts as output once it has been
  // called. Every other kind goes on to the PDF writer.
  if (kind == kExpPrinter) {
    printShowPreview(doc);
    return 1;
  }
  // The report gets the result in both cases, so no message of its own is needed here; a result
  // other than 1 makes the export fail.
  const std::int64_t written = expWritePdf(doc, target);
  expReportPdf(written, target);
  return written == 1 ? 1 : 0;
}

int wkmeldbestExport(std::int64_t mode, std::int64_t kind) {
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) {
    uiMessageShow("Bitte wählen Sie eine Veranstaltung aus.", "", kUiMsgInfo, 0, 1, "OK");
    return 0;
  }
  const std::int64_t list = g(LII_VEREINE);
  const std::vector<std::int64_t> clubs = pagekit::tickedRecords(list, true);  // a filter's hidden rows stay out
  if (clubs.empty()) {
    // Nothing ticked: no document, and the user learns why.
    uiMessageShow("Bitte wählen Sie mindestens einen Verein aus, für den eine Meldebestätigung erzeugt werden soll.",
                  "", kUiMsgInfo, 0, 1, "OK");
    return 0;
  }
  // The title is read once for the whole run, whereas the lambda reads the check boxes anew for
  // each document it builds.
  const std::string title = rt::guiGetText(g(STR_TITEL));
  auto build = [&](const std::vector<std::int64_t>& which, const std::string& target) {
    return wkmeldbestBuildDocument(meet, title, which, checked(CHE_SPAREN), checked(CHE_KONTAKT),
                                   checked(CHE_MELDEGELD), checked(CHE_BANKVERBINDUNG), checked(CHE_RUECKWEISUNG),
                                   kind, target);
  };
  if (mode == 0) {
    const std::string target =
        expChooseFile("Meldebestätigung speichern", prefsStr("Letzter Pfad") + "Meldebestätigung", kind);
    // "#" stands for a cancelled file choice; nothing has been built at this point.
    if (target == "#") return 0;
    return build(clubs, target);
  }
  // A mode other than 0 and 1 outputs nothing and still counts as done.
  if (mode != 1) return 1;
  for (std::int64_t club : clubs) {
    std::string name;
    // A club that has gone since the list was filled ends the run here, just as a failed read
    // does.
    if (!wkmeldbestClubName(club, name)) return 0;
    // Only the name part goes through expSafeFileName: a club name may hold characters a file name
    // cannot, while the separators of the path in front must survive.
    const std::string target = expChooseFile("Meldebestätigung speichern",
                                             prefsStr("Letzter Pfad") + expSafeFileName("Meldebestätigung " + name), kind);
    // Cancelling one file ends the whole run, not just this club; files already written stay.
    if (target == "#") return 0;
    // A failed document stops the run; the clubs before it keep theirs.
    if (!build({club}, target)) return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkmeldbestHookUiDefinition() {
  uiContainerBegin("WKMELDBEST", "Meldebestätigungen erzeugen", 2);
  dlgHBox("item:2");
  dlgGadget("text", "", "Veranstaltung:", "#KX_Text_Right");
  dlgGadget("combobox", "#COM_WKMELDBEST_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgFrame("", "Vorhandene Vereine");
  dlgGadget("listicon", "#LII_WKMELDBEST_VEREINE", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection | "
            "#KX_ListIcon_CheckBoxes");
  dlgClose();
  dlgFrame("", "Optionen");
  // Two columns, label left and gadget right. dlgEmpty fills the label cell of the further check
  // boxes, so that they line up under the first one; leaving one out would shift all cells after
  // it.
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Titel:");
  dlgGadget("string", "#STR_WKMELDBEST_TITEL");
  dlgGadget("text", "", "Anzeigen:");
  dlgGadget("checkbox", "#CHE_WKMELDBEST_KONTAKT", "Kontaktdaten des Vereins");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKMELDBEST_MELDEGELD", "Meldegeldbetrag");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKMELDBEST_BANKVERBINDUNG", "Bankverbindung für Meldegeldüberweisung");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKMELDBEST_RUECKWEISUNG", "zurückgewiesene Meldungen");
  dlgGadget("text", "", "Sonstiges:");
  dlgGadget("checkbox", "#CHE_WKMELDBEST_SPAREN", "platzsparende Ausgabe");
  dlgClose();
  dlgClose();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKMELDBEST_EXPORTALLE", "Ausgabe als eine Datei");
  dlgGadget("button", "#BUT_WKMELDBEST_EXPORTEINZEL", "Ausgabe als Einzeldateien");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKMELDBEST", kMenuPage);
}

void wkmeldbestHookUiLoaded() {
  // The box for rejected entries is missing here because wkmeldbestFillClubs derives it from the
  // counts.
  for (Id id : {CHE_KONTAKT, CHE_MELDEGELD, CHE_BANKVERBINDUNG}) rt::guiSetState(g(id), 1);
  const char* list = "#LII_WKMELDBEST_VEREINE";
  // The column order has to match the order of the values in the row text of wkmeldbestFillClubs.
  uiListAddColumn(list, 0, "Name", 60, ".*", -1);
  uiListAddColumn(list, 1, "Sportler", 10, "\\d+", 1);
  uiListAddColumn(list, 2, "Einzelmeldungen", 10, "\\d+", 1);
  uiListAddColumn(list, 3, "Staffelmeldungen", 10, "\\d+", 1);
  uiListAddColumn(list, 4, "zurückgewiesen", 10, "\\d+", 1);
  rt::guiSetText(g(STR_TITEL), "Meldebestätigung");
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(LII_VEREINE), g(STR_TITEL), g(CHE_KONTAKT), g(CHE_MELDEGELD),
                         g(CHE_BANKVERBINDUNG), g(CHE_RUECKWEISUNG), g(CHE_SPAREN)});
}

void wkmeldbestUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (gadget != g(CON)) break;
      // The meets come first because the club list depends on the chosen one. They are reloaded
      // only after a change of the meet data, the clubs at every opening, so that their counts are
      // current.
      if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) wkmeldbestFillMeets();
      wkmeldbestFillClubs();
      break;
    case UiAction::Change:
    case UiAction::Click:
      if (gadget == g(COM_VERANSTALTUNG)) {
        wkmeldbestFillClubs();
      } else if (gadget == g(BUT_EXPORTALLE) || gadget == g(BUT_EXPORTEINZEL)) {
        // Without a choice from the output menu nothing is exported; with one, its kind is fetched
        // right afterwards.
        if (expOutputMenu(gadget, 1, 1, 0, 0) != 1) break;
        wkmeldbestExport(gadget == g(BUT_EXPORTALLE) ? 0 : 1, expOutputMenuChoice());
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
    {SysEvent::UiDefinition, &wkmeldbestHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeldbestHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration gives it
// external linkage, so that other source files can refer to the module.
extern const SysModule wkmeldbestModule;
const SysModule wkmeldbestModule = {kIdNames, kHooks, &wkmeldbestUiEvents};
