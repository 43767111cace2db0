// Clubs page "Vereinsverwaltung": the club list, the form of one club with its contact person, and the
// club overview export.
#include "club/veverein_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/veverein.h"
#include "db/db.h"
#include "exchange/csvexp.h"
#include "exchange/csvexp_page.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiNumber.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

// Procedures of the page; status 1 or 0.
static int vevereinLoadList();
// From the selected club, or empty for a new one; then the contacts.
static int vevereinLoadForm();
// Fills the contact list for the selected club. It gives 0 without a selected club too;
// vevereinLoadForm ignores that status, because an empty contact list is normal for a new club.
static int vevereinLoadContacts();
// Asks, then deletes the selected club with its dependent rows.
static int vevereinDelete();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define VEVEREIN_IDS(X)                                  \
  X(CON, "#CON_VEVEREIN")                                \
  X(SPL, "#SPL_VEVEREIN")                                \
  X(LII_VEREINE, "#LII_VEVEREIN_VEREINE")                \
  X(BUT_EXPORT, "#BUT_VEVEREIN_EXPORT")                  \
  X(STR_NAME, "#STR_VEVEREIN_NAME")                      \
  X(STR_KURZ, "#STR_VEVEREIN_KURZ")                      \
  X(COM_LSV, "#COM_VEVEREIN_LSV")                        \
  X(STR_KENN, "#STR_VEVEREIN_KENN")                      \
  X(STR_PLZ, "#STR_VEVEREIN_PLZ")                        \
  X(STR_ORT, "#STR_VEVEREIN_ORT")                        \
  X(STR_ADRESSE, "#STR_VEVEREIN_ADRESSE")                \
  X(STR_TEL, "#STR_VEVEREIN_TEL")                        \
  X(STR_FAX, "#STR_VEVEREIN_FAX")                        \
  X(STR_EMAIL, "#STR_VEVEREIN_EMAIL")                    \
  X(STR_WEB, "#STR_VEVEREIN_WEB")                        \
  X(CHE_HOME, "#CHE_VEVEREIN_HOME")                      \
  X(LII_KONTAKT, "#LII_VEVEREIN_KONTAKT")                \
  X(BUT_UEBERNEHMEN, "#BUT_VEVEREIN_UEBERNEHMEN")        \
  X(BUT_LOESCHEN, "#BUT_VEVEREIN_LOESCHEN")
QUV_DECLARE_IDS(veverein, VEVEREIN_IDS)

// The page record: the bindings that select a text field's whole text when it gets the focus.
struct Page {
  // Handles returned by rt::guiBind, kept so that a second run of vevereinHookUiLoaded can release
  // the old bindings before it makes new ones.
  std::vector<long long> focusBindings;
};

// The record is a function-local static: it is built on the first call and keeps its contents
// between events.
Page& page() {
  static Page p;
  return p;
}

// One list serves three uses: emptying the form for a new club, registering the fields with the
// unsaved-changes form, and binding the focus selection. A new text field belongs here and also in
// readForm and vevereinLoadForm, which name each field singly. The combo box, the check box and
// the contact list are handled apart.
constexpr Id kTextFields[] = {STR_NAME, STR_KURZ, STR_KENN,   STR_PLZ,   STR_ORT,
                              STR_ADRESSE, STR_TEL, STR_FAX, STR_EMAIL, STR_WEB};

using pagekit::text;

// The club of the selected list row, -1 when none is selected.
std::int64_t selectedClub() {
  // The state is the row number, negative without a selection. The club id is not the row number
  // but the item data that vevereinLoadList stored with the row.
  const int row = static_cast<int>(rt::guiGetState(g(LII_VEREINE)));
  return row >= 0 ? rt::guiGetItemData(g(LII_VEREINE), row) : -1;
}

// Takes a snapshot of the controls without judging it. Club number and postcode stay texts as
// typed; vevereinSave checks them before anything is written.
VEVEREIN_FORM readForm() {
  VEVEREIN_FORM f;
  f.zName = text(STR_NAME);
  f.zKurz = text(STR_KURZ);
  // The chosen index is itself the stored federation number, with 0 for none given, which
  // vevereinCheck refuses.
  f.iLsv = uiChosenIndex(g(COM_LSV));
  f.zKenn = text(STR_KENN);
  f.zPlz = text(STR_PLZ);
  f.zOrt = text(STR_ORT);
  f.zAdresse = text(STR_ADRESSE);
  f.zTel = text(STR_TEL);
  f.zFax = text(STR_FAX);
  f.zEmail = text(STR_EMAIL);
  f.zWeb = text(STR_WEB);
  f.iHome = rt::guiGetState(g(CHE_HOME)) == 1 ? 1 : 0;
  return f;
}

// The first ticked contact in list order, -1 when none is ticked.
std::int64_t tickedContact() {
  const std::int64_t list = g(LII_KONTAKT);
  // The item state is a set of flags, so the tick is tested with & and not by equality; a ticked
  // row may carry other flags as well. The item data is the address id set by
  // vevereinLoadContacts. If several rows are ticked, the topmost one wins.
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (rt::guiGetItemState(list, row) & rt::kGuiItemChecked) return rt::guiGetItemData(list, row);
  return -1;
}

// Queues an event for the club list instead of calling vevereinLoadForm directly. The form is then
// loaded by the page handler, on the same path as a selection by the user.
void postListEvent() {
  uiEventPost(kUiEventGadget, kUiWinMain, g(LII_VEREINE));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

int vevereinLoadList() {
  const std::int64_t list = g(LII_VEREINE);
  // Cleared before the query, so a failed query leaves an empty list and not clubs that may be
  // outdated.
  uiListClear(list, 0);
  std::vector<VEVEREIN_ROW> rows;
  if (!vevereinQueryList(rows)) return 0;
  for (const VEVEREIN_ROW& row : rows) {
    // The column texts are joined by line breaks into one item text. An empty short name still
    // gets its separator: "SV Nord" without one starts "SV Nord\n\n", so the federation stays in
    // the third column.
    std::string line;
    for (const std::string& t : vevereinListTexts(row)) line += (line.empty() ? "" : "\n") + t;
    const int item = rt::guiAddItem(list, -1, line);
    // The id travels with the row. selectedClub and the export read it back from here, so a row
    // without it could not be traced to its club.
    rt::guiSetItemData(list, item, row.iId);
  }
  return 1;
}

// Brings the right-hand side in line with the list selection. Without a selected club it empties
// the form and offers to create one; otherwise it reads the club from the database. The result is
// 1 for the new club, else the status of the form query.
int vevereinLoadForm() {
  const std::int64_t club = selectedClub();
  if (club < 0) {
    rt::guiSetText(g(BUT_UEBERNEHMEN), "neuen Verein anlegen");
    for (Id id : kTextFields) rt::guiSetText(g(id), "");
    // Item 0 is the entry that stands for no federation, so a new club cannot be saved until the
    // user picks one.
    uiSelectReset(g(COM_LSV), 0);
    rt::guiSetState(g(CHE_HOME), 0);
    rt::guiDisable(g(BUT_LOESCHEN), true);
    vevereinLoadContacts();
    // Comes after every field and the contacts are set, since the contact list belongs to the
    // watched controls too. Called earlier, the page's own filling could count as a change by the
    // user.
    uiFormShown(g(BUT_UEBERNEHMEN));
    return 1;
  }
  rt::guiSetText(g(BUT_UEBERNEHMEN), "Änderungen speichern");
  rt::guiDisable(g(BUT_LOESCHEN), false);
  VEVEREIN_FORM f;
  const int loaded = vevereinQueryForm(club, f);
  if (loaded) {
    rt::guiSetText(g(STR_NAME), f.zName);
    rt::guiSetText(g(STR_KURZ), f.zKurz);
    // The stored number is used as the item index, which holds because vevereinHookUiLoaded adds
    // the federation items in their fixed order.
    uiSelectByIndex(g(COM_LSV), f.iLsv);
    rt::guiSetText(g(STR_KENN), f.zKenn);
    rt::guiSetText(g(STR_PLZ), f.zPlz);
    rt::guiSetText(g(STR_ORT), f.zOrt);
    rt::guiSetText(g(STR_ADRESSE), f.zAdresse);
    rt::guiSetText(g(STR_TEL), f.zTel);
    rt::guiSetText(g(STR_FAX), f.zFax);
    rt::guiSetText(g(STR_EMAIL), f.zEmail);
    rt::guiSetText(g(STR_WEB), f.zWeb);
    rt::guiSetState(g(CHE_HOME), f.iHome);
  }
  vevereinLoadContacts();
  uiFormShown(g(BUT_UEBERNEHMEN));
  return loaded;
}

// Rebuilds the list from nothing each time, so no tick or member of the previously shown club can
// remain and be saved as the contact of this one.
int vevereinLoadContacts() {
  const std::int64_t list = g(LII_KONTAKT);
  uiListClear(list, 0);
  const std::int64_t club = selectedClub();
  if (club < 0) return 0;
  std::vector<VEVEREIN_CONTACT> contacts;
  if (!vevereinQueryContacts(club, contacts)) return 0;
  for (const VEVEREIN_CONTACT& c : contacts) {
    const int item = rt::guiAddItem(list, -1, miscFormatName(c.zName, c.zVorname), uiIconGender(c.iGeschlecht));
    rt::guiSetItemData(list, item, c.iAdresse);
    if (c.iChecked) rt::guiSetItemState(list, item, rt::kGuiItemChecked);
  }
  return 1;
}

// Runs the checks from cheap to costly: required entries, club number, postcode, then the write.
// Each failure returns 0 with the controls unchanged. It is also the save action of the bound
// form, which takes only the result 1 as saved.
int vevereinSave() {
  const VEVEREIN_FORM form = readForm();
  if (!vevereinCheck(form)) {
    uiMessageShow("Es müssen mindestens Name und LSV-Nummer des Vereins angegeben werden.", "", kUiMsgError, 0, 1,
                  "OK");
    return 0;
  }
  // Only the outcome of the check counts; the number read is not used further, because
  // vevereinWrite receives the club number as text within the form.
  std::int64_t vid = 0;
  if (!uiNumberRead(g(STR_KENN), kMiscNumberCode, "Vereinskennzahl", vid)) return 0;
  // The postcode field takes digits: anything else typed is refused with a word, not stored.
  if (!uiNumbersValid({{g(STR_PLZ), kMiscNumberCode, "PLZ"}})) return 0;
  // A failed write keeps the form as typed, so nothing the user entered is lost.
  if (!vevereinWrite(selectedClub(), form, tickedContact())) return 0;
  // Reloading clears the list and with it the selection. The order matters: vevereinLoadForm then
  // finds no selected club and shows the empty form for a new one.
  vevereinLoadList();
  vevereinLoadForm();
  // Uses the same key that the page checks when it is opened, so the two strings must stay equal.
  uiDataChangeAnnounce("db.ve.verein");
  return 1;
}

// Gives 0 only without a selected club. It gives 1 after a refusal by the user as well, so the
// status does not tell whether a club was deleted; the handler reloads the list in either case.
int vevereinDelete() {
  const std::int64_t club = selectedClub();
  if (club < 0) return 0;
  uiMessageAdd("veverein-delete",
               "Soll der gewählte Verein wirklich gelöscht werden? Es werden auch alle verknüpften Daten gelöscht.",
               kUiMsgWarning);
  // 9 and 8 are the values given to the two buttons. Any answer other than 9 leaves the club
  // alone.
  if (sysMessageAskDelete("Verein löschen", "veverein-delete", kUiMsgWarning, 9, "Ja", 8, "Nein") != 9) return 1;
  uiProgressWindow(4, "Verein wird gelöscht", 0);
  vevereinDeleteClub(club);
  uiProgressWindow(5);
  return 1;
}

// Collects the visible rows, completes them with the contact data, and hands them to the preview,
// the PDF output or the CSV job according to kind. The export therefore follows the list on the
// screen, while the contacts come fresh from the database.
int vevereinExportOverview(std::int64_t kind) {
  dbSelect(DB_CLUB);
  const std::string path = expChooseFile("Vereinsübersicht speichern", prefsStr("Letzter Pfad"), kind);
  // "#" is the answer for a cancelled choice; nothing has been collected yet.
  if (path == "#") return 0;
  // The clubs the user sees, in the list's order on the screen (a sort by the user included); a
  // filter's hidden rows stay out.
  const std::int64_t list = g(LII_VEREINE);
  std::vector<VEVEREIN_OVERVIEW> clubs;
  for (int r = 0; r < rt::guiCountItems(list); ++r) {
    if (!rt::guiListRowShown(list, r)) continue;
    VEVEREIN_OVERVIEW& club = clubs.emplace_back();
    club.iId = rt::guiGetItemData(list, r);
    // List columns 0 to 3 become fields 0 to 3: name, short name, federation and club number.
    // Column 4, the home mark, stays out, since field 4 is the contact's surname. Changing the
    // order of the columns changes the export.
    for (int c = 0; c < 4; ++c) club.zFields[static_cast<std::size_t>(c)] = rt::guiGetItemText(list, r, c);
  }
  // Fills the remaining eight fields, 4 to 11, by club id, so iId must be set before this call.
  if (!vevereinOverviewContacts(clubs)) return 0;
  if (kind == kExpPrinter || kind == kExpPdf) {
    VECVI_DOCUMENT* doc = vevereinOverviewDocument(clubs);
    if (kind == kExpPrinter)
      printShowPreview(doc);
    else
      expFinishPdf(doc, path, 0);
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION definition;
    vevereinOverviewCsv(clubs, path, definition);
    csvexpOpen(std::move(definition));
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void vevereinHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("VEVEREIN", "Vereinsverwaltung", 2);
  dlgGadget("text", "", "Vorhandene Vereine:");
  // The splitter's two sides are the next two boxes on this level: the list with its export
  // button, then the frame with the form. It is closed only after both.
  dlgSplitter("#SPL_VEVEREIN", 200, -1);

  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_VEVEREIN_VEREINE", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_VEVEREIN_EXPORT", "Vereinsübersicht exportieren");
  dlgClose();
  dlgClose();

  dlgFrame("", "Vereinsdaten bearbeiten");
  dlgHBox("equal");
  // The grid has two columns and fills row by row, so each label needs exactly one control after
  // it. Postcode and town share a cell through their own box; one control more or less would shift
  // all rows below.
  dlgGridBox(2, "item:2");
  label("Vereinsname:");
  dlgGadget("string", "#STR_VEVEREIN_NAME", "", "", 250);
  label("Kurzbezeichnung:");
  dlgGadget("string", "#STR_VEVEREIN_KURZ");
  label("Landesschwimmverband:");
  dlgGadget("combobox", "#COM_VEVEREIN_LSV");
  label("Vereinskennzahl:");
  dlgGadget("string", "#STR_VEVEREIN_KENN", "", "#KX_String_Numeric");
  label("Postleitzahl/Ort:");
  dlgHBox("item:2");
  dlgGadget("string", "#STR_VEVEREIN_PLZ", "", "#KX_String_Numeric");
  dlgGadget("string", "#STR_VEVEREIN_ORT");
  dlgClose();
  label("Adresse:");
  dlgGadget("string", "#STR_VEVEREIN_ADRESSE");
  label("Telefon:");
  dlgGadget("string", "#STR_VEVEREIN_TEL");
  label("Telefax:");
  dlgGadget("string", "#STR_VEVEREIN_FAX");
  label("E-Mail:");
  dlgGadget("string", "#STR_VEVEREIN_EMAIL");
  label("Web:");
  dlgGadget("string", "#STR_VEVEREIN_WEB");
  // Takes the label cell, so that the check box stands in the column of the fields.
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEVEREIN_HOME", "Verein ist Standardverein");
  dlgClose();  // grid
  dlgGadget("listicon", "#LII_VEVEREIN_KONTAKT", "",
            "#KX_ListIcon_CheckBoxes | #KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect", -1, -1, -1, 10);
  dlgClose();  // hbox
  dlgClose();  // frame
  dlgClose();  // splitter

  dlgHBox("no");
  dlgGadget("button", "#BUT_VEVEREIN_UEBERNEHMEN", "  neuen Verein anlegen  ", "#KX_Button_Default");
  dlgGadget("button", "#BUT_VEVEREIN_LOESCHEN", "Verein löschen");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VEVEREIN", 20);
}

void vevereinHookUiLoaded() {
  // The columns must follow the order of vevereinListTexts, which supplies the five texts of a
  // row. The export reads columns 0 to 3 by number.
  uiListAddColumn("#LII_VEVEREIN_VEREINE", 0, "Name", 44, ".*", -1);
  uiListAddColumn("#LII_VEVEREIN_VEREINE", 1, "Kurzbezeichnung", 20, ".*", -1);
  uiListAddColumn("#LII_VEVEREIN_VEREINE", 2, "Landesschwimmverband", 12, ".*", -1);
  uiListAddColumn("#LII_VEVEREIN_VEREINE", 3, "Vereinskennzahl", 12, "\\d+", -1);
  uiListAddColumn("#LII_VEVEREIN_VEREINE", 4, "Standard", 12, ".*", -1);
  uiListAddColumn("#LII_VEVEREIN_KONTAKT", 0, "Ansprechpartner / Kontakt", 100, ".*", -1);
  const std::int64_t combo = g(COM_LSV);
  // Emptied first, so a repeated run does not add the items twice and move the indexes that are
  // stored as federation numbers.
  rt::guiClearItems(combo);
  for (const std::string& item : vevereinFederationItems()) rt::guiAddItem(combo, -1, item);
  rt::guiSetState(combo, 0);
  rt::guiDisable(g(BUT_LOESCHEN), true);
  // Changes to the club's form are saved or let go, never dropped without a word.
  UI_FORM form{g(CON), g(BUT_UEBERNEHMEN), {g(COM_LSV), g(CHE_HOME), g(LII_KONTAKT)}, {g(LII_VEREINE)},
               [] { return vevereinSave() == 1; }};
  for (Id id : kTextFields) form.fields.push_back(g(id));
  uiFormBind(std::move(form));
  // A text field that gets the focus has its whole text selected, ready to be typed over. Focus
  // changes are no page actions, so the fields are bound here.
  for (long long binding : page().focusBindings) rt::guiUnbind(binding);
  // The released handles must leave the record, or the next run would unbind them again.
  page().focusBindings.clear();
  for (Id id : kTextFields) {
    // The control number is copied into the callback by value, because the callback runs long
    // after this loop has ended.
    const std::int64_t field = g(id);
    page().focusBindings.push_back(rt::guiBind(rt::kGuiEventGadget, kUiWinMain, field, rt::kGuiTypeFocus,
                                               [field] { uiEditSetSelection(field, 0, -1); }));
  }
}

// The handler of the page. Selecting a club loads its form, by click or by a changed selection;
// the buttons start export, save and delete. Loads triggered by the page itself arrive here
// through postListEvent.
void vevereinUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // The list is read again only when the club data was announced as changed; otherwise its
      // rows and the selection stay as they are.
      if (uiDataChangeCheck(g(CON), "db.ve.verein") == 1) vevereinLoadList();
      postListEvent();
      break;
    case UiAction::Click:
      if (gadget == g(LII_VEREINE)) {
        vevereinLoadForm();
      } else if (gadget == g(BUT_EXPORT)) {
        if (expOutputMenu(g(BUT_EXPORT), 1, 1, 1, 0) == 1) vevereinExportOverview(expOutputMenuChoice());
      } else if (gadget == g(BUT_UEBERNEHMEN)) {
        vevereinSave();
      } else if (gadget == g(BUT_LOESCHEN)) {
        vevereinDelete();
        // After the deletion the list is rebuilt, which drops the selection. The posted event then
        // loads the form, which by that time finds no club and empties itself.
        vevereinLoadList();
        uiFormShown(g(BUT_UEBERNEHMEN));  // a deleted club has no changes left to save
        postListEvent();
      }
      break;
    case UiAction::Change:
      if (gadget == g(LII_VEREINE)) vevereinLoadForm();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// Ties each phase to its function: the controls are defined first, and the loaded hook then fills
// and binds those existing controls.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vevereinHookUiDefinition},
    {SysEvent::UiLoaded, &vevereinHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is local to its source file in C++. This extern declaration
// ahead of the definition makes it visible to the rest of the program.
extern const SysModule vevereinModule;
const SysModule vevereinModule = {kIdNames, kHooks, &vevereinUiEvents};
