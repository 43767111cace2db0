// Page "Lizenzen und Atteste verwalten": licence types, the licences of one type with their form,
// marking, extension and export, and the licences that expire soon.
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/misc.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/velizenz.h"
#include "club/velizenz_page.h"
#include "exchange/csvexp.h"
#include "exchange/csvexp_page.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiTypeAhead.h"
#include "ui/uiWindow.h"

// The page's procedures; they read and write the controls of the page.
static void velizenzFillLizenztypen();
// The definitions further down omit static; they keep internal linkage because these declarations
// come first.
static void velizenzLoadLizenztyp();
static bool velizenzSaveLizenztyp();
static void velizenzDeleteLizenztyp();
static void velizenzFillStufen();
static void velizenzFillGruppen();
static void velizenzFillPersonen();
static void velizenzFillLizenzen();
static void velizenzLoadLizenz();
static bool velizenzSaveLizenz();
// Mode 0 the licence of the selected row, mode 1 the checked rows (after a question).
static void velizenzDeleteLizenzen(int mode);
static void velizenzExtendLizenzen();
static void velizenzUpdateButtons();
static void velizenzFillAblaufend();

namespace {

// Identifiers of the module's block, in declaration order.
#define VELIZENZ_IDS(X)                               \
  X(CON, "#CON_VELIZENZ")                             \
  X(COM_TYP, "#COM_VELIZENZ_TYP")                     \
  X(STR_TYPNAME, "#STR_VELIZENZ_TYPNAME")             \
  X(STR_TYPKURZ, "#STR_VELIZENZ_TYPKURZ")             \
  X(STR_TYPAUSSTELLER, "#STR_VELIZENZ_TYPAUSSTELLER") \
  X(BUT_TYPSPEICHERN, "#BUT_VELIZENZ_TYPSPEICHERN")   \
  X(BUT_TYPLOESCHEN, "#BUT_VELIZENZ_TYPLOESCHEN")     \
  X(COM_GRUPPE, "#COM_VELIZENZ_GRUPPE")               \
  X(OPT_ANZALLE, "#OPT_VELIZENZ_ANZALLE")             \
  X(OPT_ANZGUELT, "#OPT_VELIZENZ_ANZGUELT")           \
  X(OPT_ANZABGEL, "#OPT_VELIZENZ_ANZABGEL")           \
  X(LII_PERSONEN, "#LII_VELIZENZ_PERSONEN")           \
  X(BUT_MARKLOESCHEN, "#BUT_VELIZENZ_MARKLOESCHEN")   \
  X(BUT_MARKVERL, "#BUT_VELIZENZ_MARKVERL")           \
  X(BUT_MARKEXPORT, "#BUT_VELIZENZ_MARKEXPORT")       \
  X(BUT_MARKALL, "#BUT_VELIZENZ_MARKALL")             \
  X(BUT_MARKNO, "#BUT_VELIZENZ_MARKNO")               \
  X(BUT_MARKINV, "#BUT_VELIZENZ_MARKINV")             \
  X(COM_PERSONEN, "#COM_VELIZENZ_PERSONEN")           \
  X(COM_STUFE, "#COM_VELIZENZ_STUFE")                 \
  X(STR_CODE, "#STR_VELIZENZ_CODE")                   \
  X(DAT_ABLAUF, "#DAT_VELIZENZ_ABLAUF")               \
  X(BUT_SPEICHERN, "#BUT_VELIZENZ_SPEICHERN")         \
  X(BUT_LOESCHEN, "#BUT_VELIZENZ_LOESCHEN")           \
  X(COM_ABLAUFEND, "#COM_VELIZENZ_ABLAUFEND")         \
  X(LII_ABLAUFEND, "#LII_VELIZENZ_ABLAUFEND")
// The strings in the list are the gadget names that velizenzHookUiDefinition passes to dlgGadget,
// so a gadget renamed in one place has to be renamed in the other.
QUV_DECLARE_IDS(velizenz, VELIZENZ_IDS)

using pagekit::disable;

// Item data of the selected entry; -2 when none is selected.
std::int64_t selectedData(Id id) {
  // A negative state means no entry is selected. That case gets -2 because -1 is already the item
  // data of "< neuen Lizenztyp anlegen >" and "< alle Gruppen >". Callers test < 0 when both cases
  // end the work and == -2 when the -1 entry is a valid choice.
  int entry = static_cast<int>(rt::guiGetState(g(id)));
  return entry >= 0 ? rt::guiGetItemData(g(id), entry) : -2;
}

std::int64_t today() {
  return rt::dateToday();
}

// With neither of the two tested options set, the filter falls back to all licences, so the list
// and the export header have a defined value in any state of the options.
VELIZENZ_FILTER filter() {
  if (rt::guiGetState(g(OPT_ANZGUELT)) == 1) return VELIZENZ_GUELTIG;
  if (rt::guiGetState(g(OPT_ANZABGEL)) == 1) return VELIZENZ_ABGELAUFEN;
  return VELIZENZ_ALLE;
}

// Licence ids of the checked rows, in list order.
// The licences ticked in the rows in sight: under a filter the buttons act on the rows it shows.
std::vector<std::int64_t> checkedIds() { return pagekit::tickedRecords(g(LII_PERSONEN), true); }

// 9 and 8 are the results given to the "Ja" and "Nein" buttons. A result other than 9 counts as
// no.
bool ask(const std::string& question) {
  return sysMessageAskDelete(question, "", kUiMsgWarning, 9, "Ja", 8, "Nein") == 9;
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// Licence types

void velizenzFillLizenztypen() {
  // Rebuilds the chooser and moves the selection back to the first type; the former choice is not
  // restored. The licence list is left alone, so callers run velizenzFillLizenzen afterwards.
  const std::int64_t combo = g(COM_TYP);
  rt::guiClearItems(combo);
  // This entry carries -1, the id with which velizenzSaveTyp inserts a new type instead of
  // updating one.
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< neuen Lizenztyp anlegen >"), -1);
  std::vector<VELIZENZ_TYP> types;
  if (velizenzQueryTypes(types)) {
    const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(23));
    for (const VELIZENZ_TYP& t : types)
      rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, t.zKurz + " - " + t.zName, icon), t.iId);
    // Entry 0 is the one for a new type, so entry 1 is the first stored type in the order of the
    // query.
    if (!types.empty()) rt::guiSetState(combo, 1);
  }
  velizenzLoadLizenztyp();
}

// Empties the type form first and fills it only when a stored type is selected and can be read, so
// the texts of the previous type never stay behind. The level chooser depends on the type as well
// and is rebuilt here.
void velizenzLoadLizenztyp() {
  // Works at the end of the scope, so the early returns below also leave the form registered as
  // freshly shown rather than as changed by the user.
  const UiFormShownOnReturn shown({g(BUT_TYPSPEICHERN)});
  rt::guiSetText(g(STR_TYPNAME), "");
  rt::guiSetText(g(STR_TYPKURZ), "");
  rt::guiSetText(g(STR_TYPAUSSTELLER), "");
  disable(BUT_TYPLOESCHEN, true);
  // Has to run before the early returns: with no type or the entry for a new one, the official
  // groups of the previous type must go too.
  velizenzFillStufen();
  const std::int64_t id = selectedData(COM_TYP);
  if (id < 0) return;
  VELIZENZ_TYP t;
  if (!velizenzQueryType(id, t)) return;
  rt::guiSetText(g(STR_TYPNAME), t.zName);
  rt::guiSetText(g(STR_TYPKURZ), t.zKurz);
  rt::guiSetText(g(STR_TYPAUSSTELLER), t.zAussteller);
  // Ids 0 to 3 are the standard types and keep the button disabled; a type with id 4 can be
  // deleted.
  disable(BUT_TYPLOESCHEN, id <= VELIZENZ_TYP_LAST_STANDARD);
}

// Returns true only after a successful write; uiFormBind is given this function as the save action
// of the type form. Id -1 passes through and inserts a type, while -2, no selection, saves
// nothing.
bool velizenzSaveLizenztyp() {
  const std::int64_t id = selectedData(COM_TYP);
  if (id == -2) return false;
  const std::string name = rt::guiGetText(g(STR_TYPNAME));
  const std::string kurz = rt::guiGetText(g(STR_TYPKURZ));
  // The name and the short form are how the type is chosen and printed: an emptied one is refused,
  // the form keeps what was typed.
  auto blank = [](const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; };
  // The name is tested first, so with both fields blank only the message about the name appears.
  // Spaces and tabs alone count as blank. The issuer is not tested and may stay empty.
  const char* missing = blank(name)   ? "Bitte geben Sie einen Namen f\xC3\xBCr den Lizenztyp ein."
                        : blank(kurz) ? "Bitte geben Sie ein K\xC3\xBCrzel f\xC3\xBCr den Lizenztyp ein."
                                      : nullptr;
  if (missing) {
    uiMessageShow(missing, "", kUiMsgError, 0, 1, "OK");
    return false;
  }
  const bool saved = velizenzSaveTyp(id, name, kurz, rt::guiGetText(g(STR_TYPAUSSTELLER))) != 0;
  uiDataChangeAnnounce("db.ve.lizenztyp");
  // Done only after a successful write; otherwise the form would count as unchanged while its
  // texts are not stored.
  if (saved) uiFormShown(g(BUT_TYPSPEICHERN));
  return saved;
}

void velizenzDeleteLizenztyp() {
  const std::int64_t type = selectedData(COM_TYP);
  // One comparison covers no selection (-2), the entry for a new type (-1) and the standard types
  // 0 to 3, so the question appears only for user-defined types.
  if (type <= VELIZENZ_TYP_LAST_STANDARD) return;
  if (!ask("Soll der gewählte Lizenztyp wirklich gelöscht werden? Es werden auch alle Lizenzen dieses Typs "
           "gelöscht."))
    return;
  velizenzDeleteTyp(type);
}

// Offers fixed levels for officials only. For other types the editable chooser stays without
// entries and takes the level as free text.
void velizenzFillStufen() {
  const std::int64_t combo = g(COM_STUFE);
  rt::guiClearItems(combo);
  if (selectedData(COM_TYP) != VELIZENZ_TYP_KAMPFRICHTER) return;
  for (int level = 1; level <= 4; ++level) {
    // The entry shows the German name of the group and carries its number as item data.
    // velizenzLoadLizenz selects by that number, and velizenzStufeToStore turns the shown name
    // back into it, so choosing the second entry stores "2".
    int item = rt::guiAddItem(combo, -1, convOfficialGroup(std::to_string(level), CONV_DB, CONV_GERMAN));
    rt::guiSetItemData(combo, item, level);
  }
}

// ---------------------------------------------------------------------------------------------
// Group filter and persons

void velizenzFillGruppen() {
  const std::int64_t combo = g(COM_GRUPPE);
  rt::guiClearItems(combo);
  // The item data -1 reaches velizenzQueryLizenzen as the group; it restricts to a group's
  // athletes only from 0 upwards, so this entry lists the licences of all persons.
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle Gruppen >"), -1);
  std::vector<VELIZENZ_ENTRY> groups;
  if (velizenzQueryGroups(groups)) {
    const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(22));
    for (const VELIZENZ_ENTRY& e : groups) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, e.zName, icon), e.iId);
  }
  // Refilling returns the filter to all groups, whatever was selected before.
  rt::guiSetState(combo, 0);
}

void velizenzFillPersonen() {
  const std::int64_t combo = g(COM_PERSONEN);
  rt::guiClearItems(combo);
  std::vector<VELIZENZ_ENTRY> persons;
  if (velizenzQueryPersons(persons)) {
    for (const VELIZENZ_ENTRY& p : persons) {
      int item = rt::guiAddItem(combo, -1, p.zName + ", " + p.zVorname, uiIconGender(p.iGeschlecht));
      rt::guiSetItemData(combo, item, p.iId);
    }
  }
  // Leaves no person selected, so the form's person is lost here. The licence form has to be
  // loaded again afterwards; on opening the page this happens through velizenzFillLizenzen.
  rt::guiSetState(combo, -1);
}

// ---------------------------------------------------------------------------------------------
// Licence list and form

void velizenzFillLizenzen() {
  // Rebuilds the list from the selected type, the group and the validity option, then brings the
  // form and the buttons into line with it. Each row carries its licence id as item data, which
  // editing, deleting and extending read back.
  const std::int64_t list = g(LII_PERSONEN);
  uiListClear(list, 0);
  const std::int64_t typ = selectedData(COM_TYP);
  if (typ < 0) return;
  const std::int64_t group = selectedData(COM_GRUPPE);
  // Tested against -2 and not < 0, because -1 is the valid choice of all groups.
  if (group == -2) return;
  std::vector<VELIZENZ_ROW> rows;
  if (velizenzQueryLizenzen(typ, group, filter(), today(), rows)) {
    for (const VELIZENZ_ROW& r : rows) {
      // Line feeds separate the five cells. Their order must match the columns added in
      // velizenzHookUiLoaded, and velizenzExport reads them back by the same indexes 0 to 4.
      const std::string text = miscFormatName(r.zName, r.zVorname) + "\n" +
                               convDate(std::to_string(r.iGeburtstag), CONV_DB, CONV_DSV) + "\n" +
                               velizenzStufeToShow(typ, r.zStufe) + "\n" + r.zCode + "\n" +
                               velizenzExpiryText(r.iAblauf);
      int item = rt::guiAddItem(list, -1, text, uiIconGender(r.iGeschlecht));
      rt::guiSetItemData(list, item, r.iId);
      // Column 4 is the expiry cell. The export takes its colour from this cell instead of working
      // it out again.
      rt::guiSetItemColor(list, item, rt::kGuiColorFront, velizenzExpiryColour(r.iAblauf, today()), 4);
    }
  }
  // The rows are new, so the form and the buttons still reflect the old ones until these two calls
  // have run.
  velizenzLoadLizenz();
  velizenzUpdateButtons();
}

// Resets the whole form to the state for a new licence and then fills it from the selected row.
// Each early return therefore leaves something consistent with what was found: without a type or a
// row, an empty form that creates a licence.
void velizenzLoadLizenz() {
  const UiFormShownOnReturn shown({g(BUT_SPEICHERN)});
  uiSelectReset(g(COM_STUFE), -1);
  // The chooser is editable and can hold text that belongs to no entry, so its text is cleared in
  // addition to its selection.
  rt::guiSetText(g(COM_STUFE), "");
  uiSelectReset(g(COM_PERSONEN), -1);
  rt::guiSetText(g(STR_CODE), "");
  uiDateSet(g(DAT_ABLAUF), 0);
  rt::guiSetText(g(BUT_SPEICHERN), "neu anlegen");
  disable(BUT_LOESCHEN, true);
  const std::int64_t typ = selectedData(COM_TYP);
  if (typ < 0) return;
  const int row = static_cast<int>(rt::guiGetState(g(LII_PERSONEN)));
  // Without a selected row the form stays in its state for a new licence; velizenzSaveLizenz makes
  // the same test to choose between adding and updating.
  if (row < 0) return;
  rt::guiSetText(g(BUT_SPEICHERN), "Änderungen speichern");
  disable(BUT_LOESCHEN, false);
  VELIZENZ_FORM form;
  if (!velizenzQueryLizenz(rt::guiGetItemData(g(LII_PERSONEN), row), form)) return;
  // A person the chooser does not offer (one without birth date) is shown, by name, for this licence.
  uiSelectByData(g(COM_PERSONEN), form.iAdresse, kUiSelectAsStored, rt::guiGetItemText(g(LII_PERSONEN), row, 0));
  rt::guiSetText(g(STR_CODE), form.zCode);
  if (typ == VELIZENZ_TYP_KAMPFRICHTER) {
    // An empty level chooses none; a level the list does not have (a number beyond it, text of
    // another type) is shown as stored, so that a save of the other fields keeps it.
    uiSelectByData(g(COM_STUFE), miscTextToInt(convOfficialGroup(form.zStufe, CONV_DB, CONV_DB)),
                   form.zStufe.empty() ? -1 : kUiSelectAsStored, form.zStufe);
  } else {
    // Types other than officials have no entries to select, so the stored text goes directly into
    // the edit field.
    rt::guiSetText(g(COM_STUFE), form.zStufe);
  }
  // Both 0 and 19700101 mean no expiry, and the field has already been set to 0 above. Without
  // this test 19700101 would appear as a real date.
  if (!velizenzNoExpiry(form.iAblauf)) uiDateSet(g(DAT_ABLAUF), form.iAblauf);
}

// Checks the form, then adds a licence or updates the one of the selected row. Every path that
// returns false does so before the change is announced and the form is marked as shown, so the
// input still counts as unsaved.
bool velizenzSaveLizenz() {
  const std::int64_t typ = selectedData(COM_TYP);
  const std::int64_t person = selectedData(COM_PERSONEN);
  if (typ < 0)
    return uiFormRefuse("Es ist kein Lizenztyp gewählt. Die Lizenz wurde nicht gespeichert.", g(COM_TYP));
  if (person < 0)
    return uiFormRefuse("Es ist keine Person gewählt. Die Lizenz wurde nicht gespeichert.", g(COM_PERSONEN));
  // For officials this turns the group's name into its number and gives "0" for any other text,
  // which is why a level shown as stored needs the exception below.
  std::string stufe = velizenzStufeToStore(typ, rt::guiGetText(g(COM_STUFE)));
  // The stored level shown as stored and left as it was is written back as stored.
  const std::int64_t level = g(COM_STUFE);
  // Both conditions are needed: the entry is one added to show a stored value, and its text has
  // not been edited since. For an official with the stored level "abc" the conversion above yields
  // "0"; untouched, "abc" is put back, while an edited text keeps the converted value.
  if (uiSelectedAsStored(level) &&
      rt::guiGetText(level) == rt::guiGetItemText(level, static_cast<int>(rt::guiGetState(level))))
    stufe = rt::guiGetText(level);
  const std::int64_t ablauf = uiDateGet(g(DAT_ABLAUF));
  const std::string code = rt::guiGetText(g(STR_CODE));
  // The person is passed along so that only other holders of the code lead to the question. It is
  // asked before any write, and an answer other than "Ja" leaves the database as it was.
  if (const std::string held = velizenzCodeHeldText(typ, code, person);
      !held.empty() && uiWindowMessageBox(kUiMsgQuestion, "", held + " Soll die Lizenz trotzdem gespeichert werden?", 9,
                                          "Ja", 8, "Nein", -1, "", 1) != 9)
    return false;
  const int row = static_cast<int>(rt::guiGetState(g(LII_PERSONEN)));
  // No selected row means a new licence, which velizenzAddLinked also links into the person's role
  // record. With a row, the update takes level, code and expiry only; the licence stays with its
  // person and type whatever the person chooser shows.
  if (row < 0) {
    std::int64_t id = velizenzAddLinked(person, typ, stufe, code, ablauf);
    // 0 is a valid new id, so only negative results, VELIZENZ_ADD_REFUSED and VELIZENZ_ADD_FAILED,
    // count as not saved.
    if (id < 0) return false;  // refused, or a failure that has been reported and left nothing behind
  } else if (!velizenzUpdateLizenz(rt::guiGetItemData(g(LII_PERSONEN), row), stufe, code, ablauf)) {
    return false;
  }
  uiDataChangeAnnounce("db.ve.lizenz");
  uiFormShown(g(BUT_SPEICHERN));
  return true;
}

// Collects the ids according to the mode and hands them over in a single call, so that the
// deletion is one transaction. The list is not refilled here; the event handler does that after
// the call.
void velizenzDeleteLizenzen(int mode) {
  if (selectedData(COM_TYP) < 0) return;
  std::vector<std::int64_t> ids;
  if (mode == 1) {
    if (!ask("Sollen die ausgewählten Lizenzen wirklich gelöscht werden?")) return;
    // The ticks are read after the question has been answered, and rows hidden by a filter are
    // left out even if they are ticked.
    ids = checkedIds();
  } else {
    const int row = static_cast<int>(rt::guiGetState(g(LII_PERSONEN)));
    // The row is tested first, so without a selection no question appears.
    if (row < 0 || !ask("Soll die gewählte Lizenz wirklich gelöscht werden?")) return;
    ids.push_back(rt::guiGetItemData(g(LII_PERSONEN), row));
  }
  velizenzDeleteIds(ids);
  uiDataChangeAnnounce("db.ve.lizenz");
}

void velizenzExtendLizenzen() {
  if (!ask("Sollen die ausgewählten Lizenzen wirklich um ein Jahr verlängert werden?")) return;
  std::vector<std::int64_t> kept;
  // The extension is all or none, so after a failure there is nothing to announce and no list of
  // exceptions to show. On success kept holds the licences without an expiry date; a licence
  // ending on 20240229 moves to 20250228.
  if (!velizenzExtendIds(checkedIds(), &kept)) return;
  // A licence without expiry date has no date to move on: the user learns which stayed and why.
  if (!kept.empty()) {
    std::string names;
    for (std::int64_t id : kept) {
      // The names come from the rows still in the list, so this has to run before the handler
      // refills it. An id without a row is passed over.
      const int row = pagekit::rowOfRecord(g(LII_PERSONEN), id);
      if (row >= 0) names += "\n" + rt::guiGetItemText(g(LII_PERSONEN), row, 0);
    }
    uiMessageShow("Lizenzen ohne Ablaufdatum k\xC3\xB6nnen nicht um ein Jahr verl\xC3\xA4ngert werden. "
                  "Nicht verl\xC3\xA4ngert:" + names,
                  "", kUiMsgWarning, 0, 1, "OK");
  }
  uiDataChangeAnnounce("db.ve.lizenz");
}

// Marking needs rows to mark, while deleting, extending and exporting need at least one ticked row
// in sight. The ticks change without a refill too, so this also runs after a change in the list
// and after the marking buttons.
void velizenzUpdateButtons() {
  const bool rows = rt::guiCountItems(g(LII_PERSONEN)) > 0;
  const bool checked = !checkedIds().empty();
  for (Id id : {BUT_MARKALL, BUT_MARKNO, BUT_MARKINV}) disable(id, !rows);
  for (Id id : {BUT_MARKLOESCHEN, BUT_MARKVERL, BUT_MARKEXPORT}) disable(id, !checked);
}

// ---------------------------------------------------------------------------------------------
// Expiring licences

void velizenzFillAblaufend() {
  // Shows the licences expiring within the selected period. The chooser's item data is the number
  // of days, counted from today with the last day excluded: 7 would cover today and the six days
  // after it.
  const std::int64_t list = g(LII_ABLAUFEND);
  uiListClear(list, 0);
  std::int64_t days = selectedData(COM_ABLAUFEND);
  if (days < 0) return;
  std::vector<VELIZENZ_ABLAUF_ROW> rows;
  if (!velizenzQueryAblaufend(days, today(), rows)) return;
  for (const VELIZENZ_ABLAUF_ROW& r : rows) {
    // The cells follow the columns added in velizenzHookUiLoaded: date, type, person, remaining
    // days. A licence expiring today and one expiring tomorrow both show "1 Tag".
    rt::guiAddItem(list, -1,
                   convDate(std::to_string(r.iAblauf), CONV_DB, CONV_GERMAN) + "\n" + r.zTyp + "\n" +
                       miscFormatName(r.zName, r.zVorname) + "\n" +
                       velizenzDaysText(velizenzRemainingDays(r.iAblauf, today())));
  }
}

// ---------------------------------------------------------------------------------------------
// Export

std::int64_t velizenzExport(std::int64_t kind) {
  // Exports the ticked rows as the list shows them, without a new query: texts and colours are
  // gathered first and then go into a printable document or a CSV definition, depending on kind. A
  // path of "#" ends the export with 0 before anything is built.
  const std::string path = expChooseFile("Lizenzliste speichern", prefsStr("Letzter Pfad"), kind);
  if (path == "#") return 0;
  const std::int64_t list = g(LII_PERSONEN);
  std::vector<VELIZENZ_EXPORT_ROW> rows;
  for (int row = 0; row < rt::guiCountItems(list); ++row) {
    // Selects the same rows as checkedIds, ticked and in sight, but by row index, because the cell
    // texts and the colour are needed here instead of the ids.
    if (!(rt::guiGetItemState(list, row) & rt::kGuiItemChecked) || !rt::guiListRowShown(list, row)) continue;
    VELIZENZ_EXPORT_ROW r;
    for (int c = 0; c < 5; ++c) r.zTexts[static_cast<std::size_t>(c)] = rt::guiGetItemText(list, row, c);
    r.iColour = rt::guiGetItemColor(list, row, rt::kGuiColorFront, 4);
    rows.push_back(std::move(r));
  }
  // PDF and printer share the whole document and differ only in the last step: writing the file or
  // showing the preview.
  if (kind == kExpPdf || kind == kExpPrinter) {
    VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
    EXP_HEADER header;
    int typEntry = static_cast<int>(rt::guiGetState(g(COM_TYP)));
    header.zTitle = typEntry >= 0 ? rt::guiGetItemText(g(COM_TYP), typEntry) : "";
    switch (filter()) {
      case VELIZENZ_GUELTIG: expHeaderAddLine(header, kExpLineLabel, "Anzeige", "nur gültige Lizenzen"); break;
      case VELIZENZ_ABGELAUFEN:
        expHeaderAddLine(header, kExpLineLabel, "Anzeige", "nur abgelaufene Lizenzen");
        break;
      default: expHeaderAddLine(header, kExpLineLabel, "Anzeige", "alle vorhandenen Lizenzen"); break;
    }
    int groupEntry = static_cast<int>(rt::guiGetState(g(COM_GRUPPE)));
    // Entry 0 is "< alle Gruppen >", so the header names a group only from entry 1 on.
    if (groupEntry > 0) expHeaderAddLine(header, kExpLineLabel, "Gruppe", rt::guiGetItemText(g(COM_GRUPPE), groupEntry));
    // The order matters: velizenzExportHeadings writes the column headings into the page header,
    // so it has to come after the header is begun and before the footer. The rows follow once the
    // section and its block are open.
    expPageHeader(doc, header);
    velizenzExportHeadings(doc);
    expPageFooter(doc, header);
    vecviBeginSection(doc, "", 0, 0);
    vecviBeginBlock(doc, 1);
    velizenzExportRows(doc, rows);
    if (kind == kExpPdf) {
      expFinishPdf(doc, path, 0);
    } else {
      printShowPreview(doc);
    }
  } else if (kind == kExpCsv) {
    CSVEXP_DEFINITION def;
    def.zSubject = "Lizenzliste";
    def.zFile = path;
    const char* const date = "\\d{1,2}\\.\\d{1,2}\\.\\d{4}";
    csvexpAddColumn(&def, "Name", "Name und Vorname des Lizenzinhabers", ".*", 0, 1);
    csvexpAddColumn(&def, "Geburtsdatum", "Geburtstag des Lizenzinhabers", date, 1, 1);
    csvexpAddColumn(&def, "Lizenzstufe", "Lizenzstufe der aktuellen Lizenz", ".*", 2, 1);
    csvexpAddColumn(&def, "Lizenzcode", "Code der aktuellen Lizenz", ".*", 3, 1);
    csvexpAddColumn(&def, "Ablaufdatum", "Abalufdatum der Lizenz", date, 4, 1);
    // Values are assigned to columns by name, so these must match the names given to
    // csvexpAddColumn exactly, and their order must match the cell indexes of zTexts.
    static const char* const kNames[5] = {"Name", "Geburtsdatum", "Lizenzstufe", "Lizenzcode", "Ablaufdatum"};
    for (const VELIZENZ_EXPORT_ROW& r : rows)
      for (int c = 0; c < 5; ++c) csvexpAddValue(&def, kNames[c], r.zTexts[static_cast<std::size_t>(c)]);
    // The definition is moved away here and must not be used afterwards.
    csvexpOpen(std::move(def));
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void velizenzHookUiDefinition() {
  using pagekit::label;
  // Builds the page from nested boxes. Each panel, tab, box and frame stays open until its own
  // dlgClose, so a control belongs to whatever is open at its line, and a dlgClose too many or too
  // few shifts everything after it.
  uiContainerBegin("VELIZENZ", "Lizenzen und Atteste verwalten", 1);
  dlgPanel("");

  dlgTab("Lizenzen anzeigen und bearbeiten");
  dlgVBox("item:2");

  // The two forms side by side above the list: the list takes the height they leave (ten rows and
  // more on a laptop screen; stacked, the forms left it three).
  dlgHBox("equal");
  dlgFrame("", "Lizenztypen verwalten");
  dlgGridBox(2, "item:2");
  label("Lizenztyp auswählen:");
  dlgGadget("combobox", "#COM_VELIZENZ_TYP", "", "#KX_ComboBox_Image");
  label("Name:");
  dlgGadget("string", "#STR_VELIZENZ_TYPNAME");
  label("Kürzel:");
  dlgGadget("string", "#STR_VELIZENZ_TYPKURZ");
  label("Aussteller:");
  dlgGadget("string", "#STR_VELIZENZ_TYPAUSSTELLER");
  dlgHBox("no", 2);
  dlgGadget("button", "#BUT_VELIZENZ_TYPSPEICHERN", "Änderungen speichern");
  dlgGadget("button", "#BUT_VELIZENZ_TYPLOESCHEN", "Lizenztyp löschen");
  // Closes the button row, the grid and the frame, in that order; the outer horizontal box stays
  // open for the second form.
  dlgClose();
  dlgClose();
  dlgClose();
  dlgFrame("", "Einzelne Lizenz verwalten");
  dlgGridBox(2, "item:2");
  label("Person:");
  dlgGadget("combobox", "#COM_VELIZENZ_PERSONEN", "", "#KX_ComboBox_Image");
  label("Lizenzstufe:");
  // Editable because only officials choose from fixed levels; other types need free text here.
  dlgGadget("combobox", "#COM_VELIZENZ_STUFE", "", "#KX_ComboBox_Editable");
  label("Lizenzcode:");
  dlgGadget("string", "#STR_VELIZENZ_CODE");
  label("Ablaufdatum:");
  // The check box lets the user leave the date out, which is how a licence without expiry is
  // entered.
  dlgGadget("date", "#DAT_VELIZENZ_ABLAUF", "", "#KX_Date_CheckBox");
  dlgHBox("no", 2);
  dlgGadget("button", "#BUT_VELIZENZ_SPEICHERN", "Änderungen speichern");
  dlgGadget("button", "#BUT_VELIZENZ_LOESCHEN", "Lizenz löschen");
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();  // forms

  dlgFrame("", "Lizenzen dieses Lizenztyps");
  dlgVBox("item:2");
  dlgGridBox(2, "item:2");
  label("nach Gruppe:");
  dlgGadget("combobox", "#COM_VELIZENZ_GRUPPE", "", "#KX_ComboBox_Image");
  label("Anzeigen:");
  dlgHBox("no");
  // The shared group name makes the three options exclude one another; filter() relies on at most
  // one of them being set.
  dlgGadget("option", "#OPT_VELIZENZ_ANZALLE", "alle Lizenzen", "", -1, -1, -1, -1, "group='anzeige'");
  dlgGadget("option", "#OPT_VELIZENZ_ANZGUELT", "nur gültige Lizenzen", "", -1, -1, -1, -1, "group='anzeige'");
  dlgGadget("option", "#OPT_VELIZENZ_ANZABGEL", "nur abgelaufene Lizenzen", "", -1, -1, -1, -1,
            "group='anzeige'");
  dlgClose();
  dlgClose();
  // The check boxes carry the marking that checkedIds and velizenzExport evaluate. They are
  // independent of the selected row, which decides what the form edits.
  dlgGadget("listicon", "#LII_VELIZENZ_PERSONEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection | "
            "#KX_ListIcon_CheckBoxes");
  dlgHBox("item:5");
  dlgGadget("text", "", "ausgewählte Lizenzen:");
  dlgGadget("button", "#BUT_VELIZENZ_MARKLOESCHEN", "löschen");
  dlgGadget("button", "#BUT_VELIZENZ_MARKVERL", "um 1 Jahr verlängern");
  dlgGadget("button", "#BUT_VELIZENZ_MARKEXPORT", "exportieren");
  dlgEmpty();
  dlgGadget("text", "", "markieren:");
  dlgGadget("button", "#BUT_VELIZENZ_MARKALL", "alle");
  dlgGadget("button", "#BUT_VELIZENZ_MARKNO", "keine");
  dlgGadget("button", "#BUT_VELIZENZ_MARKINV", "umkehren");
  dlgClose();
  dlgClose();
  dlgClose();

  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("ablaufende Lizenzen");
  dlgVBox("item:2");
  dlgHBox("item:2");
  dlgGadget("text", "", "Ablaufende Lizenzen in der Zeitspanne:");
  dlgGadget("combobox", "#COM_VELIZENZ_ABLAUFEND");
  dlgClose();
  dlgGadget("listicon", "#LII_VELIZENZ_ABLAUFEND", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgClose();
  dlgClose();  // tab

  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VELIZENZ", 23);
}

void velizenzHookUiLoaded() {
  const std::string date = "\\d{1,2}\\.\\d{1,2}\\.\\d{4}";
  // The column numbers are a contract with velizenzFillLizenzen and velizenzExport: a column
  // inserted or moved here also changes the cell text built there, the colour index 4 and the CSV
  // columns.
  uiListAddColumn("#LII_VELIZENZ_PERSONEN", 0, "Name", 27, ".*", -1);
  uiListAddColumn("#LII_VELIZENZ_PERSONEN", 1, "Geburtsdatum", 13, date, -1);
  uiListAddColumn("#LII_VELIZENZ_PERSONEN", 2, "Lizenzstufe", 20, ".*", -1);
  uiListAddColumn("#LII_VELIZENZ_PERSONEN", 3, "Lizenzcode", 20, ".*", -1);
  uiListAddColumn("#LII_VELIZENZ_PERSONEN", 4, "Ablaufdatum", 20, date, -1);
  uiListAddColumn("#LII_VELIZENZ_ABLAUFEND", 0, "Datum", 20, date, -1);
  uiListAddColumn("#LII_VELIZENZ_ABLAUFEND", 1, "Lizenztyp", 30, ".*", -1);
  uiListAddColumn("#LII_VELIZENZ_ABLAUFEND", 2, "Person", 30, ".*", -1);
  uiListAddColumn("#LII_VELIZENZ_ABLAUFEND", 3, "Restgültigkeit", 20, ".*", -1);
  const std::int64_t periods = g(COM_ABLAUFEND);
  rt::guiClearItems(periods);
  // The number of days travels as item data, so velizenzFillAblaufend needs no look-up in the
  // table.
  for (const VELIZENZ_PERIOD& p : kVelizenzPeriods) rt::guiSetItemData(periods, rt::guiAddItem(periods, -1, p.zText), p.iDays);
  // An index into kVelizenzPeriods, so it can be selected only after the entries have been added;
  // changing the order of the table moves the default.
  rt::guiSetState(periods, VELIZENZ_PERIOD_DEFAULT);
  rt::guiSetState(g(OPT_ANZALLE), 1);
  disable(BUT_LOESCHEN, true);
  uiTypeAheadExclude(g(COM_STUFE));
  // A licence type's texts and a licence's form are saved by their buttons: leaving them changed asks.
  uiFormBind({g(CON), g(BUT_TYPSPEICHERN), {g(STR_TYPNAME), g(STR_TYPKURZ), g(STR_TYPAUSSTELLER)}, {g(COM_TYP)},
              [] { return velizenzSaveLizenztyp(); }});
  // The second list holds the controls that would replace the form's content: another row, type,
  // group or validity option each ends in velizenzLoadLizenz. A control added later that refills
  // the licence list belongs there too.
  uiFormBind({g(CON), g(BUT_SPEICHERN), {g(COM_PERSONEN), g(COM_STUFE), g(STR_CODE), g(DAT_ABLAUF)},
              {g(LII_PERSONEN), g(COM_TYP), g(COM_GRUPPE), g(OPT_ANZALLE), g(OPT_ANZGUELT), g(OPT_ANZABGEL)},
              [] { return velizenzSaveLizenz(); }});
  // The licences about to expire are only shown.
  uiFormChoices(g(CON), {g(COM_ABLAUFEND), g(LII_ABLAUFEND)});
}

// Sends each gadget event to the page's procedures. The handlers here do the refilling after a
// change, since the deleting, extending and saving procedures leave the lists as they are.
void velizenzUiEvents(UI_EVENT* event) {
  if (uiEventGetEvent(event) != kUiEventGadget) return;
  const std::int64_t gadget = uiEventGetGadget(event);
  const std::int64_t type = uiEventGetType(event);
  // Buttons and options act on a click, choosers on a change; focus moves are no actions.
  const bool click = type == rt::kGuiTypeLeftClick;
  const bool change = type == kUiTypeChange;
  if (gadget == g(CON)) {
    if (type != kUiTypePageOpened) return;
    // Groups and types are rebuilt only after an announced change, which keeps the user's choice
    // of both when the page is opened again. Persons and both lists are refilled each time, after
    // the choosers, because the licence list depends on the selected type and group.
    if (uiDataChangeCheck(g(COM_GRUPPE), "db.ve.gruppe") == 1) velizenzFillGruppen();
    velizenzFillPersonen();
    if (uiDataChangeCheck(g(COM_GRUPPE), "db.ve.lizenztyp") == 1) velizenzFillLizenztypen();
    velizenzFillLizenzen();
    velizenzFillAblaufend();
  } else if (gadget == g(COM_TYP)) {
    if (!change) return;
    // The type comes first: it fills the level chooser, in which velizenzLoadLizenz, called while
    // the list is filled, selects the stored level of an official.
    velizenzLoadLizenztyp();
    velizenzFillLizenzen();
  } else if (gadget == g(BUT_TYPSPEICHERN)) {
    if (!click) return;
    // A refused or failed save keeps the form as typed.
    uiFormSaveButton(g(BUT_TYPSPEICHERN), [] {
      // Refilling the types selects the first one again, so the licence list has to follow with
      // the rows of that type.
      velizenzFillLizenztypen();
      velizenzFillLizenzen();
    });
  } else if (gadget == g(BUT_TYPLOESCHEN)) {
    if (!click) return;
    velizenzDeleteLizenztyp();
    velizenzFillLizenztypen();
    velizenzFillLizenzen();
  } else if (gadget == g(OPT_ANZALLE) || gadget == g(OPT_ANZGUELT) || gadget == g(OPT_ANZABGEL)) {
    if (click) velizenzFillLizenzen();
  } else if (gadget == g(COM_GRUPPE)) {
    if (change) velizenzFillLizenzen();
  } else if (gadget == g(LII_PERSONEN)) {
    if (!change) return;
    velizenzUpdateButtons();
    velizenzLoadLizenz();
  } else if (gadget == g(BUT_SPEICHERN)) {
    if (!click) return;
    uiFormSaveButton(g(BUT_SPEICHERN), velizenzFillLizenzen);
  } else if (gadget == g(BUT_LOESCHEN)) {
    if (!click) return;
    velizenzDeleteLizenzen(0);
    velizenzFillLizenzen();
  } else if (gadget == g(BUT_MARKLOESCHEN)) {
    if (!click) return;
    velizenzDeleteLizenzen(1);
    velizenzFillLizenzen();
  } else if (gadget == g(BUT_MARKVERL)) {
    if (!click) return;
    velizenzExtendLizenzen();
    velizenzFillLizenzen();
  } else if (gadget == g(BUT_MARKEXPORT)) {
    // The output menu is answered by a later event, which need not be a click; while a menu is
    // pending such events must get through.
    if (!click && expOutputMenuPending(0) == 0) return;
    // The choice from the menu is passed on as the kind of export.
    if (expOutputMenu(gadget, 1, 1, 1, 0) == 1) velizenzExport(expOutputMenuChoice());
  } else if (gadget == g(BUT_MARKALL) || gadget == g(BUT_MARKNO) || gadget == g(BUT_MARKINV)) {
    if (!click) return;
    // 1 ticks the rows, 0 clears them and 2 inverts the ticks.
    uiListCheckAll(g(LII_PERSONEN), gadget == g(BUT_MARKALL) ? 1 : gadget == g(BUT_MARKNO) ? 0 : 2);
    velizenzUpdateButtons();
  } else if (gadget == g(COM_ABLAUFEND)) {
    if (change) velizenzFillAblaufend();
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &velizenzHookUiDefinition},
    {SysEvent::UiLoaded, &velizenzHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage by default in C++; this declaration
// before the definition gives it external linkage, so other source files can refer to the module.
extern const SysModule velizenzModule;
const SysModule velizenzModule = {kIdNames, kHooks, &velizenzUiEvents, &velizenzRegisterData};
