// Meet documents page "Meldeergebnis ausgeben": nine document pages in one multibox, the fills of
// meets, sessions, clubs, cover templates and the competition tree, the tree's check states, and
// the output of one document alone or of the start-list booklet.
#include "meet/wkmeergexp_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "meet/wkmeergexp.h"
#include "meet/wkpick.h"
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
#include "ui/uiNumber.h"
#include "ui/uiWindow.h"

// Builds a page on which a meet is chosen, one of nine documents is picked from a list, and that
// document goes to a PDF or to the print preview. Choosing a meet refills the session combo boxes,
// the club combo boxes and the competition tree; picking a document swaps the visible container,
// whose number travels as item data of the list. The OK button passes that number to
// wkmeergexpExport, which runs either the booklet with the tree's check states or one single
// generator. Between events only the shown container and the last check states are kept, in Page;
// other settings are read from the gadgets when output starts. The UiLoaded hook must have filled
// the list before a document can be picked, and a meet must be chosen before the dependent fills
// find anything.
static int wkmeergexpFillMeets();
static int wkmeergexpFillSessions();
static int wkmeergexpFillClubs();
static int wkmeergexpFillTree();
static int wkmeergexpFillTemplates();
// Each session combo box is enabled while its page's "einzelner Abschnitt" is chosen.
static void wkmeergexpEnableSessionCombos();
// Resolves the tree's check states after a change (sessions carry their competitions along and
// follow them) and remembers them for the next change.
static void wkmeergexpSyncTreeChecks();

namespace {

// Pairs each identifier with the name its gadget has in the page definition. The names are written
// a second time there, or composed by singleFrame, so a rename has to be made in both places. CON
// also serves as the "no such field" mark in DocPage.
#define WKMEERGEXP_IDS(X)                                            \
  X(CON, "#CON_WKMEERGEXP")                                          \
  X(COM_VERANSTALTUNG, "#COM_WKMEERGEXP_VERANSTALTUNG")              \
  X(LIV_AUSWAHL, "#LIV_WKMEERGEXP_AUSWAHL")                          \
  X(CON_ME, "#CON_WKMEERGEXP_ME")                                    \
  X(TXT_ME, "#TXT_WKMEERGEXP_ME")                                    \
  X(TRE_WK, "#TRE_WKMEERGEXP_WK")                                    \
  X(CHE_ME_GESANZAHL, "#CHE_WKMEERGEXP_ME_GESANZAHL")                \
  X(CHE_ME_GESWKFOLGE, "#CHE_WKMEERGEXP_ME_GESWKFOLGE")              \
  X(CHE_ME_GESZTPLAN, "#CHE_WKMEERGEXP_ME_GESZTPLAN")                \
  X(CHE_ME_ABSANZAHL, "#CHE_WKMEERGEXP_ME_ABSANZAHL")                \
  X(CHE_ME_ABSWKFOLGE, "#CHE_WKMEERGEXP_ME_ABSWKFOLGE")              \
  X(CHE_ME_ABSZTPLAN, "#CHE_WKMEERGEXP_ME_ABSZTPLAN")                \
  X(STR_ME_SEITE, "#STR_WKMEERGEXP_ME_SEITE")                        \
  X(COM_ME_DECKGESAMT1, "#COM_WKMEERGEXP_ME_DECKGESAMT1")            \
  X(COM_ME_DECKGESAMT2, "#COM_WKMEERGEXP_ME_DECKGESAMT2")            \
  X(COM_ME_DECKABS1, "#COM_WKMEERGEXP_ME_DECKABS1")                  \
  X(COM_ME_DECKABS2, "#COM_WKMEERGEXP_ME_DECKABS2")                  \
  X(COM_ME_VEREIN, "#COM_WKMEERGEXP_ME_VEREIN")                      \
  X(CHE_ME_LAUFGESAMT, "#CHE_WKMEERGEXP_ME_LAUFGESAMT")              \
  X(CHE_ME_LAUFZEIT, "#CHE_WKMEERGEXP_ME_LAUFZEIT")                  \
  X(CHE_ME_BAHNLEER, "#CHE_WKMEERGEXP_ME_BAHNLEER")                  \
  X(CON_ANZAHL, "#CON_WKMEERGEXP_ANZAHL")                            \
  X(TXT_ANZAHL, "#TXT_WKMEERGEXP_ANZAHL")                            \
  X(OPT_ANZAHL_GESAMT, "#OPT_WKMEERGEXP_ANZAHL_GESAMT")              \
  X(OPT_ANZAHL_ABSCHNITT, "#OPT_WKMEERGEXP_ANZAHL_ABSCHNITT")        \
  X(COM_ANZAHL_ABSCHNITT, "#COM_WKMEERGEXP_ANZAHL_ABSCHNITT")        \
  X(STR_ANZAHL_SEITE, "#STR_WKMEERGEXP_ANZAHL_SEITE")                \
  X(COM_ANZAHL_SORTIERUNG, "#COM_WKMEERGEXP_ANZAHL_SORTIERUNG")      \
  X(CON_ZTPLAN, "#CON_WKMEERGEXP_ZTPLAN")                            \
  X(TXT_ZTPLAN, "#TXT_WKMEERGEXP_ZTPLAN")                            \
  X(OPT_ZTPLAN_GESAMT, "#OPT_WKMEERGEXP_ZTPLAN_GESAMT")              \
  X(OPT_ZTPLAN_ABSCHNITT, "#OPT_WKMEERGEXP_ZTPLAN_ABSCHNITT")        \
  X(COM_ZTPLAN_ABSCHNITT, "#COM_WKMEERGEXP_ZTPLAN_ABSCHNITT")        \
  X(STR_ZTPLAN_SEITE, "#STR_WKMEERGEXP_ZTPLAN_SEITE")                \
  X(CHE_ZTPLAN_LAEUFE, "#CHE_WKMEERGEXP_ZTPLAN_LAEUFE")              \
  X(CHE_ZTPLAN_PAUSEN, "#CHE_WKMEERGEXP_ZTPLAN_PAUSEN")              \
  X(CON_WKFOLGE, "#CON_WKMEERGEXP_WKFOLGE")                          \
  X(TXT_WKFOLGE, "#TXT_WKMEERGEXP_WKFOLGE")                          \
  X(OPT_WKFOLGE_GESAMT, "#OPT_WKMEERGEXP_WKFOLGE_GESAMT")            \
  X(OPT_WKFOLGE_ABSCHNITT, "#OPT_WKMEERGEXP_WKFOLGE_ABSCHNITT")      \
  X(COM_WKFOLGE_ABSCHNITT, "#COM_WKMEERGEXP_WKFOLGE_ABSCHNITT")      \
  X(STR_WKFOLGE_SEITE, "#STR_WKMEERGEXP_WKFOLGE_SEITE")              \
  X(CHE_WKFOLGE_LAEUFE, "#CHE_WKMEERGEXP_WKFOLGE_LAEUFE")            \
  X(CHE_WKFOLGE_ZEITEN, "#CHE_WKMEERGEXP_WKFOLGE_ZEITEN")            \
  X(CHE_WKFOLGE_WERTUNG, "#CHE_WKMEERGEXP_WKFOLGE_WERTUNG")          \
  X(CON_DECK, "#CON_WKMEERGEXP_DECK")                                \
  X(TXT_DECK, "#TXT_WKMEERGEXP_DECK")                                \
  X(OPT_DECK_GESAMT, "#OPT_WKMEERGEXP_DECK_GESAMT")                  \
  X(OPT_DECK_ABSCHNITT, "#OPT_WKMEERGEXP_DECK_ABSCHNITT")            \
  X(COM_DECK_ABSCHNITT, "#COM_WKMEERGEXP_DECK_ABSCHNITT")            \
  X(COM_DECK_VORLAGE, "#COM_WKMEERGEXP_DECK_VORLAGE")                \
  X(CON_ML, "#CON_WKMEERGEXP_ML")                                    \
  X(TXT_ML, "#TXT_WKMEERGEXP_ML")                                    \
  X(OPT_ML_GESAMT, "#OPT_WKMEERGEXP_ML_GESAMT")                      \
  X(OPT_ML_ABSCHNITT, "#OPT_WKMEERGEXP_ML_ABSCHNITT")                \
  X(COM_ML_ABSCHNITT, "#COM_WKMEERGEXP_ML_ABSCHNITT")                \
  X(STR_ML_SEITE, "#STR_WKMEERGEXP_ML_SEITE")                        \
  X(COM_ML_VEREIN, "#COM_WKMEERGEXP_ML_VEREIN")                      \
  X(COM_ML_SORT, "#COM_WKMEERGEXP_ML_SORT")                          \
  X(CON_BAHNV, "#CON_WKMEERGEXP_BAHNV")                              \
  X(TXT_BAHNV, "#TXT_WKMEERGEXP_BAHNV")                              \
  X(OPT_BAHNV_GESAMT, "#OPT_WKMEERGEXP_BAHNV_GESAMT")                \
  X(OPT_BAHNV_ABSCHNITT, "#OPT_WKMEERGEXP_BAHNV_ABSCHNITT")          \
  X(COM_BAHNV_ABSCHNITT, "#COM_WKMEERGEXP_BAHNV_ABSCHNITT")          \
  X(STR_BAHNV_SEITE, "#STR_WKMEERGEXP_BAHNV_SEITE")                  \
  X(COM_BAHNV_VEREIN, "#COM_WKMEERGEXP_BAHNV_VEREIN")                \
  X(COM_BAHNV_SORT, "#COM_WKMEERGEXP_BAHNV_SORT")                    \
  X(CHE_BAHNV_LAUFZEIT, "#CHE_WKMEERGEXP_BAHNV_LAUFZEIT")            \
  X(CON_TML, "#CON_WKMEERGEXP_TML")                                  \
  X(TXT_TML, "#TXT_WKMEERGEXP_TML")                                  \
  X(OPT_TML_GESAMT, "#OPT_WKMEERGEXP_TML_GESAMT")                    \
  X(OPT_TML_ABSCHNITT, "#OPT_WKMEERGEXP_TML_ABSCHNITT")              \
  X(COM_TML_ABSCHNITT, "#COM_WKMEERGEXP_TML_ABSCHNITT")              \
  X(STR_TML_SEITE, "#STR_WKMEERGEXP_TML_SEITE")                      \
  X(COM_TML_VEREIN, "#COM_WKMEERGEXP_TML_VEREIN")                    \
  X(CON_FREI, "#CON_WKMEERGEXP_FREI")                                \
  X(TXT_FREI, "#TXT_WKMEERGEXP_FREI")                                \
  X(OPT_FREI_GESAMT, "#OPT_WKMEERGEXP_FREI_GESAMT")                  \
  X(OPT_FREI_ABSCHNITT, "#OPT_WKMEERGEXP_FREI_ABSCHNITT")            \
  X(COM_FREI_ABSCHNITT, "#COM_WKMEERGEXP_FREI_ABSCHNITT")            \
  X(STR_FREI_SEITE, "#STR_WKMEERGEXP_FREI_SEITE")                    \
  X(BUT_OK, "#BUT_WKMEERGEXP_OK")
QUV_DECLARE_IDS(wkmeergexp, WKMEERGEXP_IDS)

constexpr std::int64_t kMenuPage = 57;

// A single-document page: its container, options, session combo box and page-number field
// (CON for none).
struct DocPage {
  // Compared through g() with the container number handed to wkmeergexpExport; this is how a list
  // entry finds its row.
  Id page;
  // Used as the start of the file dialog's title, as in "Zeitplan speichern".
  const char* entry;
  // The session combo box counts only while abschnitt is checked; otherwise the output covers the
  // whole meet and passes session -1.
  Id gesamt, abschnitt, session, seite;
};
// Built on the first call and shared afterwards. The booklet page CON_ME is absent because it has
// no choice between meet and session and is branched off before the lookup. A new row
// automatically takes part in filling, enabling and initialising the session combo boxes, but it
// still needs its entry in kEntries and its case in wkmeergexpExport.
const std::vector<DocPage>& docPages() {
  static const std::vector<DocPage> p = {
      {CON_ANZAHL, "Meldungsanzahl", OPT_ANZAHL_GESAMT, OPT_ANZAHL_ABSCHNITT, COM_ANZAHL_ABSCHNITT, STR_ANZAHL_SEITE},
      {CON_ZTPLAN, "Zeitplan", OPT_ZTPLAN_GESAMT, OPT_ZTPLAN_ABSCHNITT, COM_ZTPLAN_ABSCHNITT, STR_ZTPLAN_SEITE},
      {CON_WKFOLGE, "Wettkampffolge", OPT_WKFOLGE_GESAMT, OPT_WKFOLGE_ABSCHNITT, COM_WKFOLGE_ABSCHNITT,
       STR_WKFOLGE_SEITE},
      {CON_DECK, "Deckblatt", OPT_DECK_GESAMT, OPT_DECK_ABSCHNITT, COM_DECK_ABSCHNITT, CON},
      {CON_ML, "Meldeliste", OPT_ML_GESAMT, OPT_ML_ABSCHNITT, COM_ML_ABSCHNITT, STR_ML_SEITE},
      {CON_BAHNV, "Bahnverteilung", OPT_BAHNV_GESAMT, OPT_BAHNV_ABSCHNITT, COM_BAHNV_ABSCHNITT, STR_BAHNV_SEITE},
      {CON_TML, "Trainermeldeliste", OPT_TML_GESAMT, OPT_TML_ABSCHNITT, COM_TML_ABSCHNITT, STR_TML_SEITE},
      {CON_FREI, "Freie Bahnen", OPT_FREI_GESAMT, OPT_FREI_ABSCHNITT, COM_FREI_ABSCHNITT, STR_FREI_SEITE},
  };
  return p;
}

// The entries of the document list in their order.
struct Entry {
  // Shown in the list; nothing is looked up by this text.
  const char* text;
  // Stored as item data in the form g(page), so a selected row leads to its container without
  // using its index.
  Id page;
};
// Covers all nine pages, the booklet included. showPage hides exactly the containers named here,
// so a page left out would stay visible beside the others once shown.
constexpr Entry kEntries[] = {{"Meldeergebnis", CON_ME},     {"Meldungsanzahl", CON_ANZAHL},
                              {"Zeitplan", CON_ZTPLAN},      {"Wettkampffolge", CON_WKFOLGE},
                              {"Deckblatt", CON_DECK},       {"Meldeliste", CON_ML},
                              {"Bahnverteilung", CON_BAHNV}, {"Trainermeldeliste", CON_TML},
                              {"Freie Bahnen", CON_FREI}};

// What has to survive from one event to the next. The UiLoaded hook replaces it with a fresh value
// when it hides all the pages, so that shown = 0 agrees with the screen.
struct Page {
  std::int64_t shown = 0;                // container of the page shown, 0 none
  std::vector<unsigned> remembered;      // tree check states of the previous change
};
// The single instance, created on first use; the reference lets callers assign to its fields or
// replace it whole.
Page& page() {
  static Page p;
  return p;
}

// Only state 1 counts as checked; any other value reads as off. Works for checkboxes and option
// gadgets alike.
bool checked(Id id) {
  return rt::guiGetState(g(id)) == 1;
}

using pagekit::addItem;

// The page-number field as a number (empty gives 0); false after the box of a refused text.
bool firstPage(Id field, std::int64_t& first) {
  // An empty field is accepted and gives 0. A refused text has already been reported when the call
  // returns false, so callers just give up without a message of their own.
  if (uiNumberRead(g(field), kMiscNumberPage, "erste Seitenzahl", first)) return true;
  // Leads the user back to the field to be corrected; both callers stop before the file dialog
  // opens.
  rt::guiSetFocus(g(field));
  return false;
}

// One value per tree item, in item order, so that index i means the same item here, in the
// remembered states and in the result of the sync. Masking to the two check bits keeps expanding
// or collapsing a session from looking like a change of its check.
std::vector<unsigned> treeStates() {
  const std::int64_t tree = g(TRE_WK);
  std::vector<unsigned> states;
  for (int i = 0; i < rt::guiCountItems(tree); ++i)
    states.push_back(rt::guiGetItemState(tree, i) & (kWkmeergexpChecked | kWkmeergexpPartly));
  return states;
}

// Brings the visible page in line with the list selection. With "Zeitplan" selected, index 2, the
// item data gives the number of CON_ZTPLAN; without a selection the index is negative, the
// container is 0 and no page is shown.
void showPage() {
  const std::int64_t list = g(LIV_AUSWAHL);
  const int selected = static_cast<int>(rt::guiGetState(list));
  const std::int64_t container = selected >= 0 ? rt::guiGetItemData(list, selected) : 0;
  rt::guiDisable(g(BUT_OK), container <= 0);  // no document chosen: nothing to put out
  // A repeated selection of the same document ends here, without hiding, showing or posting again.
  // The button was set above, so its state is right in this case too.
  if (container == page().shown) return;
  // Hides all pages first, so at most one is visible afterwards whatever was shown before.
  for (const Entry& e : kEntries) rt::guiHide(g(e.page), true);
  if (container > 0) {
    rt::guiHide(container, false);
    // Announces the newly shown container as a gadget event; it is posted only when the page
    // really changes.
    uiEventPost(kUiEventGadget, 0, container);
  }
  // Also stores 0 when nothing is selected, so that choosing the former document again shows it
  // once more.
  page().shown = container;
}

// Collects the settings of all pages in one go, hidden ones included, because the booklet and the
// single documents hand the same structure to their generators.
WKMEERGEXP_OPTIONS options() {
  WKMEERGEXP_OPTIONS o;
  o.bLaufGesamt = checked(CHE_ME_LAUFGESAMT);
  o.bLaufZeit = checked(CHE_ME_LAUFZEIT);
  o.bBahnLeer = checked(CHE_ME_BAHNLEER);
  // The sort fields carry the index of the chosen line, not an id. The order in which the UiLoaded
  // hook adds the lines is therefore part of their meaning: "Nation, Kennzahl" is the third line
  // and gives 2.
  o.iAnzahlSort = rt::guiGetState(g(COM_ANZAHL_SORTIERUNG));
  o.bZtplanLaeufe = checked(CHE_ZTPLAN_LAEUFE);
  o.bZtplanPausen = checked(CHE_ZTPLAN_PAUSEN);
  o.bWkfolgeLaeufe = checked(CHE_WKFOLGE_LAEUFE);
  o.bWkfolgeZeiten = checked(CHE_WKFOLGE_ZEITEN);
  o.bWkfolgeWertung = checked(CHE_WKFOLGE_WERTUNG);
  // Index 0 stands for "nach Sportler" and 1 for "nach Wettkampf"; the same holds for iBahnvSort.
  o.iMlSort = rt::guiGetState(g(COM_ML_SORT));
  o.iBahnvSort = rt::guiGetState(g(COM_BAHNV_SORT));
  o.bBahnvLaufzeit = checked(CHE_BAHNV_LAUFZEIT);
  return o;
}

// Hands a finished document on, either to the preview or to the PDF file. A null document is
// ignored, which covers a booklet build that returned none. The file name is used for the PDF
// only.
void output(VECVI_DOCUMENT* doc, std::int64_t kind, const std::string& file) {
  if (!doc) return;
  if (kind == kExpPrinter)
    printShowPreview(doc);
  else
    expFinishPdf(doc, file, 0);
}

// Copies everything the booklet needs out of the gadgets before the file dialog appears. A refused
// page number or an empty selection thus ends the run before the user is asked for a name.
void runBooklet(std::int64_t meet, std::int64_t kind) {
  // Any other kind is dropped silently, before a message or dialog can appear.
  if (kind != kExpPdf && kind != kExpPrinter) return;
  WKMEERGEXP_RUN r;
  r.iMeet = meet;
  r.iClub = rt::guiGetState(g(COM_ME_VEREIN)) > 0 ? wkpickChosen(g(COM_ME_VEREIN)) : -1;
  if (!firstPage(STR_ME_SEITE, r.iFirstPage)) return;
  r.bGesAnzahl = checked(CHE_ME_GESANZAHL);
  r.bGesZtplan = checked(CHE_ME_GESZTPLAN);
  r.bGesWkfolge = checked(CHE_ME_GESWKFOLGE);
  r.bAbsAnzahl = checked(CHE_ME_ABSANZAHL);
  r.bAbsZtplan = checked(CHE_ME_ABSZTPLAN);
  r.bAbsWkfolge = checked(CHE_ME_ABSWKFOLGE);
  // Separates two meanings of -1. With no line selected it becomes kWkmeergexpCoverNone; with a
  // line selected it is that line's own value and is passed on unchanged.
  auto code = [](Id combo) {
    const std::int64_t c = wkpickChosen(g(combo));
    return c == -1 && rt::guiGetState(g(combo)) < 0 ? kWkmeergexpCoverNone : c;
  };
  r.iDeckGesamt1 = code(COM_ME_DECKGESAMT1);
  r.iDeckGesamt2 = code(COM_ME_DECKGESAMT2);
  r.iDeckAbs1 = code(COM_ME_DECKABS1);
  r.iDeckAbs2 = code(COM_ME_DECKABS2);
  // The tree goes over as a flat list in item order. The level of each row is what tells sessions
  // from the competitions below them, so the order must not change.
  const std::int64_t tree = g(TRE_WK);
  for (int i = 0; i < rt::guiCountItems(tree); ++i)
    r.Tree.push_back({rt::guiGetItemSublevel(tree, i), rt::guiGetItemData(tree, i),
                      rt::guiGetItemState(tree, i) & (kWkmeergexpChecked | kWkmeergexpPartly)});
  // A run without anything chosen would hand an empty document to the output.
  if (!wkmeergexpRunHasContent(r)) {
    uiMessageShow("Es wurde nichts zur Ausgabe ausgewählt.", "", kUiMsgInfo, 0, 1, "OK");
    return;
  }
  const std::string file = expChooseFile("Meldeergebnis speichern", prefsStr("Letzter Pfad"), kind);
  // "#" in place of a name ends the run without output; nothing has been built yet that would need
  // freeing.
  if (file == "#") return;
  uiProgressWindow(4, "Meldeergebnis wird erstellt", 0);
  uiStatusSet("Daten werden bezogen...", -1, 0);
  // Built only after the file dialog, since all checks that can refuse the run lie before it.
  VECVI_DOCUMENT* doc = wkmeergexpBuildRun(kind, r, options());
  uiProgressWindow(5);
  output(doc, kind, file);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Output

void wkmeergexpExport(std::int64_t container, std::int64_t kind) {
  // The meet is needed by every document, so it is checked once here, ahead of the branch between
  // booklet and single documents.
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) {
    uiMessageShow("Bitte wählen Sie eine Veranstaltung aus.", "", kUiMsgInfo, 0, 1, "OK");
    return;
  }
  // The booklet has its own page-number field, tree and file dialog, so none of the
  // single-document steps below apply to it.
  if (container == g(CON_ME)) {
    runBooklet(meet, kind);
    return;
  }
  const DocPage* p = nullptr;
  for (const DocPage& d : docPages())
    if (g(d.page) == container) p = &d;
  // A container that belongs to no document page ends without a message.
  if (!p) return;
  // Asks the option and not the combo box: a disabled combo box may still hold a session, which
  // must not narrow the output of the whole meet.
  const std::int64_t session = checked(p->abschnitt) ? wkpickChosen(g(p->session)) : -1;
  std::int64_t first = 0;
  // For a page marked CON the field is not read and first stays 0. The test must come before the
  // call, because CON names the whole page and not a number field.
  if (p->seite != CON && !firstPage(p->seite, first)) return;
  const std::string title = p->page == CON_DECK ? "Deckblatt" : p->entry;
  const std::string file = expChooseFile(title + " speichern", prefsStr("Letzter Pfad"), kind);
  if (file == "#") return;
  const WKMEERGEXP_OPTIONS o = options();
  VECVI_DOCUMENT* doc = nullptr;
  int done = 0;
  // Each generator receives doc by reference and reports success in its return value. An
  // identifier without a case leaves done at 0 and so leads to the exit below.
  switch (p->page) {
    case CON_ANZAHL:
      done = wkmeergexpExportMeldungsanzahl(kind, meet, session, first, doc, nullptr, 1, o);
      break;
    case CON_ZTPLAN:
      done = wkmeergexpExportZeitplan(kind, meet, session, first, doc, nullptr, 1, o);
      break;
    case CON_WKFOLGE:
      done = wkmeergexpExportWettkampffolge(kind, meet, session, first, doc, nullptr, 1, o);
      break;
    case CON_DECK:
      // Takes the cover template's value from its combo box and a fixed 0 where the other
      // generators get the first page, as this page offers no page-number field.
      done = wkmeergexpExportDeckblatt(kind, wkpickChosen(g(COM_DECK_VORLAGE)), meet, session, 0, doc);
      break;
    case CON_ML:
      // The club is passed by id. The club combo boxes of the single documents have no "no club"
      // line, unlike the one of the booklet.
      done = wkmeergexpExportMeldeliste(kind, meet, wkpickChosen(g(COM_ML_VEREIN)), session, first, doc, o);
      break;
    case CON_BAHNV:
      done = wkmeergexpExportBahnverteilung(kind, meet, wkpickChosen(g(COM_BAHNV_VEREIN)), session, first, doc, o);
      break;
    case CON_TML:
      done = wkmeergexpExportTrainermeldeliste(kind, meet, wkpickChosen(g(COM_TML_VEREIN)), session, first, doc);
      break;
    case CON_FREI:
      done = wkmeergexpExportFreieBahnen(kind, meet, session, first, doc);
      break;
    default:
      break;
  }
  // A generator that reports nothing done may already have started a document, so it is released
  // here instead of being handed to output.
  if (!done) {
    vecviFree(doc);
    return;
  }
  output(doc, kind, file);
}

// ---------------------------------------------------------------------------------------------
// Filling

int wkmeergexpFillMeets() {
  // Has to run before the other fills when the meets change, because sessions, clubs and tree all
  // take their meet from this combo box.
  return wkpickFillMeets(g(COM_VERANSTALTUNG), true);
}

int wkmeergexpFillSessions() {
  int ok = 1;
  // The call stands to the left of && so that it is made in every round. If the second of the
  // eight combo boxes fails, ok becomes 0 but the other six are still filled; with the operands
  // swapped they would keep their old sessions.
  for (const DocPage& d : docPages()) ok = wkpickFillSessions(g(d.session), g(COM_VERANSTALTUNG)) && ok;
  return ok;
}

// Fills two kinds of combo box from one query: the booklet's marker, which may stay without a
// club, and the three choosers, whose documents are made for one club. Returns 0 without a meet or
// when the query fails.
int wkmeergexpFillClubs() {
  const std::int64_t marker = g(COM_ME_VEREIN);
  const std::vector<std::int64_t> choosers = {g(COM_ML_VEREIN), g(COM_BAHNV_VEREIN), g(COM_TML_VEREIN)};
  // Emptied before any early return, so that clubs of the previous meet cannot stay selectable.
  rt::guiClearItems(marker);
  for (std::int64_t c : choosers) rt::guiClearItems(c);
  addItem(marker, "< kein Verein >", -1);
  // Set before the early returns as well, so the marker has a valid selection even without a meet.
  rt::guiSetState(marker, 0);
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) return 0;
  std::vector<WKPICK_CLUB> clubs;
  if (!wkpickQueryClubs(meet, clubs)) return 0;
  const std::int64_t icon = wkpickClubIcon();
  for (const WKPICK_CLUB& c : clubs) {
    addItem(marker, c.zName, c.iId, icon);
    for (std::int64_t chooser : choosers) addItem(chooser, c.zName, c.iId, icon);
  }
  // The first club is preselected only if there is one; with an empty list the choosers stay
  // without a selection.
  for (std::int64_t chooser : choosers)
    if (!clubs.empty()) rt::guiSetState(chooser, 0);
  return 1;
}

// Rebuilds the tree for the chosen meet with every item checked, so that the booklet starts out
// with the whole meet. Returns 0 without a meet, otherwise the result of the query.
int wkmeergexpFillTree() {
  const std::int64_t tree = g(TRE_WK);
  rt::guiClearItems(tree);
  // The remembered states are matched to items by index, so they must go together with the items
  // they describe.
  page().remembered.clear();
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) return 0;
  std::vector<WKMEERGEXP_TREE_ROW> rows;
  const int ok = wkmeergexpQueryTree(meet, rows);
  for (const WKMEERGEXP_TREE_ROW& row : rows) {
    // The level gives the depth of the item, so the rows have to arrive with each session ahead of
    // its competitions. The id is attached under the index returned here and later goes into the
    // booklet's run.
    const int item = rt::guiAddItem(tree, -1, row.zText, 0, row.iLevel);
    rt::guiSetItemData(tree, item, row.iId);
  }
  // A second pass, made when all items exist and each session has its competitions beneath it.
  for (int i = 0; i < rt::guiCountItems(tree); ++i)
    rt::guiSetItemState(tree, i, rt::kGuiTreeItemChecked | rt::kGuiTreeItemExpanded);
  // Remembered at once, so that the first change after a fill already carries along.
  page().remembered = treeStates();
  return ok;
}

// The offers differ by purpose: the booklet's first covers may be none, short or page, its second
// covers have only the "none" line, and the single cover sheet has no "none" line, since it would
// leave nothing to put out.
int wkmeergexpFillTemplates() {
  for (Id combo : {COM_ME_DECKGESAMT1, COM_ME_DECKGESAMT2, COM_ME_DECKABS1, COM_ME_DECKABS2}) {
    rt::guiClearItems(g(combo));
    addItem(g(combo), "< nicht anzeigen >", kWkmeergexpCoverNone);
  }
  for (Id combo : {COM_ME_DECKGESAMT1, COM_ME_DECKABS1}) {
    addItem(g(combo), "< Standard, kurz >", kWkmeergexpCoverShort);
    addItem(g(combo), "< Standard, Seite >", kWkmeergexpCoverPage);
  }
  rt::guiClearItems(g(COM_DECK_VORLAGE));
  addItem(g(COM_DECK_VORLAGE), "< Standard, kurz >", kWkmeergexpCoverShort);
  addItem(g(COM_DECK_VORLAGE), "< Standard, Seite >", kWkmeergexpCoverPage);
  for (Id combo : {COM_ME_DECKGESAMT1, COM_ME_DECKGESAMT2, COM_ME_DECKABS1, COM_ME_DECKABS2, COM_DECK_VORLAGE})
    rt::guiSetState(g(combo), 0);
  return 1;
}

// Derives every combo box from its option afresh instead of reacting to single clicks, so it can
// be called at any time and any number of times.
void wkmeergexpEnableSessionCombos() {
  for (const DocPage& d : docPages()) rt::guiDisable(g(d.session), !checked(d.abschnitt));
}

void wkmeergexpSyncTreeChecks() {
  const std::int64_t tree = g(TRE_WK);
  // Drops the selection; on this page only the check marks of the tree carry meaning.
  rt::guiSetState(tree, -1);
  std::vector<int> levels;
  for (int i = 0; i < rt::guiCountItems(tree); ++i) levels.push_back(rt::guiGetItemSublevel(tree, i));
  const std::vector<unsigned> now = treeStates();
  // Compares the present states with the remembered ones to tell which item was changed, which the
  // present states alone could not show. All three lists run parallel by item index.
  const std::vector<unsigned> next = wkmeergexpSyncStates(levels, now, page().remembered);
  for (std::size_t i = 0; i < next.size(); ++i) {
    // Items whose state already fits are not written again.
    if (next[i] == now[i]) continue;
    // Only the check bits change; the item keeps its expansion.
    const unsigned keep = rt::guiGetItemState(tree, static_cast<int>(i)) & rt::kGuiTreeItemExpanded;
    rt::guiSetItemState(tree, static_cast<int>(i), next[i] | keep);
  }
  // Stores the resolved states and not those read at the start. If unchecking a session also
  // unchecks its three competitions, now differs from the memory in one item but next in four;
  // remembering now would make those three look like fresh changes next time.
  page().remembered = next;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

namespace {

using pagekit::label;

void heading(const std::string& id, const std::string& text) {
  dlgGadget("text", id, text, "", -1, -1, -1, -1, "class='style-big'");
}

// Leaves the container and its vertical box open for the page's content; each call needs a
// pageEnd. Pages are defined invisible and appear only through showPage.
void pageBegin(const std::string& id, const std::string& heading_, const std::string& text) {
  dlgContainer(id, "#KX_Container_Flat", "invisible='yes'");
  dlgVBox("no");
  heading(heading_, text);
}

// Closes in the reverse order of pageBegin, so frames and grids opened in between must be closed
// already.
void pageEnd() {
  dlgClose();  // vbox
  dlgClose();  // container
}

// The frame "einzeln ausgeben" of a single-document page named by its suffix ("ANZAHL").
void singleFrame(const std::string& name, bool pageField) {
  // The suffix must match the identifier table: "ML" yields "#OPT_WKMEERGEXP_ML_GESAMT" and its
  // siblings. The prefix is also the option group, which keeps the choice on one page independent
  // of the others.
  const std::string prefix = "WKMEERGEXP_" + name;
  dlgFrame("", "einzeln ausgeben");
  dlgGridBox(3, "item:3");
  dlgGadget("option", "#OPT_" + prefix + "_GESAMT", "gesamte Veranstaltung", "", -1, -1, 3, -1,
            "group='" + prefix + "'");
  dlgGadget("option", "#OPT_" + prefix + "_ABSCHNITT", "einzelner Abschnitt", "", -1, -1, 3, -1,
            "group='" + prefix + "'");
  dlgEmpty(-1, -1, 20);
  // Spans two columns, which together with the spacer before it fills the three-column row.
  dlgGadget("combobox", "#COM_" + prefix + "_ABSCHNITT", "", "", 300, -1, 2);
  // Must agree with docPages: a page defined without this field carries CON there.
  if (pageField) {
    dlgEmpty(-1, -1, 20);
    label("erste Seitenzahl:");
    dlgGadget("string", "#STR_" + prefix + "_SEITE", "", "#KX_String_Numeric", 60);
  }
  dlgClose();  // grid
  dlgClose();  // frame
}

// Opens a two-column grid with the label on the left and the gadget on the right. Every row has to
// supply both cells, so a gadget without a label is preceded by dlgEmpty.
void optionsBegin() {
  dlgFrame("", "Optionen");
  dlgGridBox(2, "item:2");
}

// Counterpart of optionsBegin; closes the grid before the frame around it.
void optionsEnd() {
  dlgClose();  // grid
  dlgClose();  // frame
}

void defineStartList() {
  pageBegin("#CON_WKMEERGEXP_ME", "#TXT_WKMEERGEXP_ME", "Meldeergebnis");
  dlgFrame("", "Auszugebende Wettkämpfe");
  dlgGadget("tree", "#TRE_WKMEERGEXP_WK", "", "#KX_Tree_CheckBoxes", -1, 180);
  dlgClose();
  optionsBegin();
  label("Einbinden (Gesamt):");
  // The box counts as one cell of the grid, which puts the three checkboxes side by side in the
  // right column.
  dlgHBox("no");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_GESANZAHL", "Meldungsanzahl");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_GESWKFOLGE", "Wettkampffolge");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_GESZTPLAN", "Zeitplan");
  dlgClose();
  label("Einbinden (Abschnitt):");
  dlgHBox("no");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_ABSANZAHL", "Meldungsanzahl");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_ABSWKFOLGE", "Wettkampffolge");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_ABSZTPLAN", "Zeitplan");
  dlgClose();
  label("erste Seitenzahl:");
  dlgGadget("string", "#STR_WKMEERGEXP_ME_SEITE", "", "#KX_String_Numeric", 60);
  label("Deckblätter:");
  // A grid inside the right column, with three cells per row. The empty cell comes first so that
  // the two headings stand above the combo boxes and not above the row labels.
  dlgGridBox(3, "all");
  dlgEmpty();
  dlgGadget("text", "", "erste Seite");
  dlgGadget("text", "", "zweite Seite");
  label("Gesamt:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ME_DECKGESAMT1");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ME_DECKGESAMT2");
  label("Abschnitt:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ME_DECKABS1");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ME_DECKABS2");
  dlgClose();  // grid
  label("Verein markieren:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ME_VEREIN", "", "#KX_ComboBox_Image");
  label("Läufe:");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_LAUFGESAMT", "Gesamtzahl der Läufe anzeigen");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_LAUFZEIT", "Startzeiten der Läufe anzeigen");
  label("Bahnen:");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ME_BAHNLEER", "leere Bahnen anzeigen");
  optionsEnd();
  pageEnd();
}

// Each page follows the same pattern of frame and options; the suffix given to singleFrame has to
// be the one used in the page's own names.
void defineSinglePages() {
  pageBegin("#CON_WKMEERGEXP_ANZAHL", "#TXT_WKMEERGEXP_ANZAHL", "Meldungsanzahl");
  singleFrame("ANZAHL", true);
  optionsBegin();
  label("Sortierung:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ANZAHL_SORTIERUNG");
  optionsEnd();
  pageEnd();

  pageBegin("#CON_WKMEERGEXP_ZTPLAN", "#TXT_WKMEERGEXP_ZTPLAN", "Zeitplan");
  singleFrame("ZTPLAN", true);
  optionsBegin();
  label("Genauigkeit:");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ZTPLAN_LAEUFE", "Läufe anzeigen");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_ZTPLAN_PAUSEN", "Pausen anzeigen");
  optionsEnd();
  pageEnd();

  pageBegin("#CON_WKMEERGEXP_WKFOLGE", "#TXT_WKMEERGEXP_WKFOLGE", "Wettkampffolge");
  singleFrame("WKFOLGE", true);
  optionsBegin();
  label("Anzeigen:");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_WKFOLGE_LAEUFE", "Anzahl Läufe anzeigen");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_WKFOLGE_ZEITEN", "Beginn, Ende und Dauer anzeigen");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_WKFOLGE_WERTUNG", "Wertungen anzeigen");
  optionsEnd();
  pageEnd();

  pageBegin("#CON_WKMEERGEXP_DECK", "#TXT_WKMEERGEXP_DECK", "Deckblatt");
  // The cover sheet gets no page-number field, matching the CON in its docPages row.
  singleFrame("DECK", false);
  optionsBegin();
  label("Vorlage:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_DECK_VORLAGE");
  optionsEnd();
  pageEnd();

  pageBegin("#CON_WKMEERGEXP_ML", "#TXT_WKMEERGEXP_ML", "Meldeliste");
  singleFrame("ML", true);
  optionsBegin();
  label("Verein:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ML_VEREIN", "", "#KX_ComboBox_Image");
  label("Sortierung:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_ML_SORT");
  optionsEnd();
  pageEnd();

  pageBegin("#CON_WKMEERGEXP_BAHNV", "#TXT_WKMEERGEXP_BAHNV", "Bahnverteilung");
  singleFrame("BAHNV", true);
  optionsBegin();
  label("Verein:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_BAHNV_VEREIN", "", "#KX_ComboBox_Image");
  label("Sortierung:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_BAHNV_SORT");
  label("Läufe:");
  dlgGadget("checkbox", "#CHE_WKMEERGEXP_BAHNV_LAUFZEIT", "Startzeiten der Läufe anzeigen");
  optionsEnd();
  pageEnd();

  pageBegin("#CON_WKMEERGEXP_TML", "#TXT_WKMEERGEXP_TML", "Trainermeldeliste");
  singleFrame("TML", true);
  optionsBegin();
  label("Verein:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_TML_VEREIN", "", "#KX_ComboBox_Image");
  optionsEnd();
  pageEnd();

  pageBegin("#CON_WKMEERGEXP_FREI", "#TXT_WKMEERGEXP_FREI", "Freie Bahnen");
  // This document has no options of its own, so the page ends after the common frame.
  singleFrame("FREI", true);
  pageEnd();
}

}  // namespace

void wkmeergexpHookUiDefinition() {
  uiContainerBegin("WKMEERGEXP", "Meldeergebnis ausgeben", 2);
  dlgHBox("item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKMEERGEXP_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgHBox("item:2");
  dlgGadget("listview", "#LIV_WKMEERGEXP_AUSWAHL", "", "", 150);
  // The nine containers share this box, with the list to its left choosing which of them is
  // visible.
  dlgMultiBox();
  defineStartList();
  defineSinglePages();
  dlgClose();  // multibox
  dlgClose();  // hbox
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKMEERGEXP_OK", "Ausgeben", "#KX_Button_Default", -1, 20);
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKMEERGEXP", kMenuPage);
}

void wkmeergexpHookUiLoaded() {
  const std::int64_t list = g(LIV_AUSWAHL);
  rt::guiClearItems(list);
  // The container number stored here is what showPage and the OK button read back.
  for (const Entry& e : kEntries) addItem(list, e.text, g(e.page));
  // No document chosen yet: none of their pages takes room, so the page is laid out as it stays.
  for (const Entry& e : kEntries) rt::guiHide(g(e.page), true);
  rt::guiDisable(g(BUT_OK), true);
  // Belongs with the hiding above: with shown at 0 the first selected document counts as a change
  // and is made visible.
  page() = Page{};
  // Lets the first run of showPage come through the normal event path, so the button and page
  // follow whatever the list has selected.
  uiEventPost(kUiEventGadget, kUiWinMain, list, kUiTypeChange);
  // Starts each page on "gesamte Veranstaltung" with its session combo box disabled, the same
  // state wkmeergexpEnableSessionCombos would derive.
  for (const DocPage& d : docPages()) {
    rt::guiSetState(g(d.gesamt), 1);
    rt::guiDisable(g(d.session), true);
  }
  // New lines belong at the end: the index is what options() passes on, so inserting or reordering
  // would change the meaning of the values.
  for (const char* t : {"Nation, Landesschwimmverband, Vereinsname", "Nation, Vereinsname", "Nation, Kennzahl",
                        "Vereinsname", "Laufende Nummer"})
    rt::guiAddItem(g(COM_ANZAHL_SORTIERUNG), -1, t);
  for (Id combo : {COM_ML_SORT, COM_BAHNV_SORT})
    for (const char* t : {"nach Sportler", "nach Wettkampf"}) rt::guiAddItem(g(combo), -1, t);
  for (Id combo : {COM_ANZAHL_SORTIERUNG, COM_ML_SORT, COM_BAHNV_SORT}) rt::guiSetState(g(combo), 0);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(TRE_WK), g(CHE_ME_GESANZAHL), g(CHE_ME_GESWKFOLGE),
                         g(CHE_ME_GESZTPLAN), g(CHE_ME_ABSANZAHL), g(CHE_ME_ABSWKFOLGE), g(CHE_ME_ABSZTPLAN),
                         g(STR_ME_SEITE), g(COM_ME_DECKGESAMT1), g(COM_ME_DECKGESAMT2), g(COM_ME_DECKABS1),
                         g(COM_ME_DECKABS2), g(COM_ME_VEREIN), g(CHE_ME_LAUFGESAMT), g(CHE_ME_LAUFZEIT),
                         g(CHE_ME_BAHNLEER), g(OPT_ANZAHL_GESAMT), g(OPT_ANZAHL_ABSCHNITT), g(COM_ANZAHL_ABSCHNITT),
                         g(STR_ANZAHL_SEITE), g(COM_ANZAHL_SORTIERUNG), g(OPT_ZTPLAN_GESAMT),
                         g(OPT_ZTPLAN_ABSCHNITT), g(COM_ZTPLAN_ABSCHNITT), g(STR_ZTPLAN_SEITE),
                         g(CHE_ZTPLAN_LAEUFE), g(CHE_ZTPLAN_PAUSEN), g(OPT_WKFOLGE_GESAMT),
                         g(OPT_WKFOLGE_ABSCHNITT), g(COM_WKFOLGE_ABSCHNITT), g(STR_WKFOLGE_SEITE),
                         g(CHE_WKFOLGE_LAEUFE), g(CHE_WKFOLGE_ZEITEN), g(CHE_WKFOLGE_WERTUNG), g(OPT_DECK_GESAMT),
                         g(OPT_DECK_ABSCHNITT), g(COM_DECK_ABSCHNITT), g(COM_DECK_VORLAGE), g(OPT_ML_GESAMT),
                         g(OPT_ML_ABSCHNITT), g(COM_ML_ABSCHNITT), g(STR_ML_SEITE), g(COM_ML_VEREIN),
                         g(COM_ML_SORT), g(OPT_BAHNV_GESAMT), g(OPT_BAHNV_ABSCHNITT), g(COM_BAHNV_ABSCHNITT),
                         g(STR_BAHNV_SEITE), g(COM_BAHNV_VEREIN), g(COM_BAHNV_SORT), g(CHE_BAHNV_LAUFZEIT),
                         g(OPT_TML_GESAMT), g(OPT_TML_ABSCHNITT), g(COM_TML_ABSCHNITT), g(STR_TML_SEITE),
                         g(COM_TML_VEREIN), g(OPT_FREI_GESAMT), g(OPT_FREI_ABSCHNITT), g(COM_FREI_ABSCHNITT),
                         g(STR_FREI_SEITE)});
}

void wkmeergexpUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  // Runs for every event ahead of the dispatch, which is why a click on one of the options needs
  // no case below.
  wkmeergexpEnableSessionCombos();
  switch (action) {
    case UiAction::Opened:
      // Other gadgets can report Opened as well; only the page itself triggers the fills.
      if (gadget != g(CON)) break;
      // Refills only after a reported change of the meet data, so reopening the page otherwise
      // keeps the chosen meet and the tree's checks. The meets come first because the next two
      // fills read the selection.
      if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) {
        wkmeergexpFillMeets();
        wkmeergexpFillSessions();
        wkmeergexpFillTree();
      }
      if (uiDataChangeCheck(g(COM_ME_VEREIN), "db.wk.verein") == 1) wkmeergexpFillClubs();
      wkmeergexpFillTemplates();
      break;
    case UiAction::Change:
      // A different meet invalidates everything derived from it, so all three dependent fills run,
      // and the tree starts again fully checked.
      if (gadget == g(COM_VERANSTALTUNG)) {
        wkmeergexpFillSessions();
        wkmeergexpFillClubs();
        wkmeergexpFillTree();
      } else if (gadget == g(LIV_AUSWAHL)) {
        showPage();
      } else if (gadget == g(TRE_WK)) {
        wkmeergexpSyncTreeChecks();
      }
      break;
    case UiAction::Click:
      if (gadget == g(BUT_OK)) {
        // Any answer other than 1 ends the click without output; the chosen kind is read only
        // after a confirmed menu.
        if (expOutputMenu(gadget, 1, 1, 0, 0) != 1) break;
        const std::int64_t kind = expOutputMenuChoice();
        const int selected = static_cast<int>(rt::guiGetState(g(LIV_AUSWAHL)));
        // Without a selected line there is no item data to read a container from.
        if (selected < 0) break;
        wkmeergexpExport(rt::guiGetItemData(g(LIV_AUSWAHL), selected), kind);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// UiDefinition creates the gadgets that UiLoaded then fills, so the second hook relies on the
// first having run.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkmeergexpHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeergexpHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++ unless declared extern first;
// without this line other source files could not refer to the module.
extern const SysModule wkmeergexpModule;
// Ties together the gadget names, the two hooks and the event handler, which is how the functions
// above are reached without being called by name.
const SysModule wkmeergexpModule = {kIdNames, kHooks, &wkmeergexpUiEvents};
