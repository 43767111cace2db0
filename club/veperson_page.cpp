// The persons page "#CON_VEPERSON": the filtered person list with its export, and the person form with
// its roles. The data work is in veperson.cpp; this file moves it between the controls and the records.
#include "club/veperson_page.h"

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/veperson.h"
#include "club/vepick.h"
#include "club/vepick_page.h"
#include "exchange/csvexp_page.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/gui/gui.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

// Refill the group filter, the club filter with the form's three club choosers (home club chosen),
// and the person list with the person chooser from the filters. 1, or 0 when a query failed.
static int vepersonFillGroups();
static int vepersonFillClubs();
// The person chooser follows the selected list row.
static void vepersonListSelect();

namespace {

// The module's identifiers in declaration order; the last number of the block is reserved.
#define VEPERSON_IDS(X)                                                 \
  X(CON, "#CON_VEPERSON")                                               \
  X(PAN, "#PAN_VEPERSON")                                               \
  X(COM_VEREIN, "#COM_VEPERSON_VEREIN")                                 \
  X(COM_GRUPPE, "#COM_VEPERSON_GRUPPE")                                 \
  X(DAT_GEBVON, "#DAT_VEPERSON_GEBVON")                                 \
  X(DAT_GEBBIS, "#DAT_VEPERSON_GEBBIS")                                 \
  X(OPT_GENSX, "#OPT_VEPERSON_GENSX")                                   \
  X(OPT_GENSW, "#OPT_VEPERSON_GENSW")                                   \
  X(OPT_GENSM, "#OPT_VEPERSON_GENSM")                                   \
  X(CHE_SPORTLER, "#CHE_VEPERSON_SPORTLER")                             \
  X(CHE_TRAINER, "#CHE_VEPERSON_TRAINER")                               \
  X(CHE_REFEREE, "#CHE_VEPERSON_REFEREE")                               \
  X(CHE_MEMBER, "#CHE_VEPERSON_MEMBER")                                 \
  X(OPT_PERSONALL, "#OPT_VEPERSON_PERSONALL")                           \
  X(OPT_PERSONAKTIV, "#OPT_VEPERSON_PERSONAKTIV")                       \
  X(OPT_PERSONINAKT, "#OPT_VEPERSON_PERSONINAKT")                       \
  X(LII, "#LII_VEPERSON")                                               \
  X(TXT_ANZAHL, "#TXT_VEPERSON_ANZAHL")                                 \
  X(STR_EXPTITEL, "#STR_VEPERSON_EXPTITEL")                             \
  X(LII_EXPSPALTEN, "#LII_VEPERSON_EXPSPALTEN")                         \
  X(CHE_EXPVORDRUCK, "#CHE_VEPERSON_EXPVORDRUCK")                       \
  X(STR_EXPHOEHE, "#STR_VEPERSON_EXPHOEHE")                             \
  X(BUT_EXPORT, "#BUT_VEPERSON_EXPORT")                                 \
  X(COM_PERSON, "#COM_VEPERSON_PERSON")                                 \
  X(STR_NAME, "#STR_VEPERSON_NAME")                                     \
  X(STR_VORNAME, "#STR_VEPERSON_VORNAME")                               \
  X(STR_ADRESSE, "#STR_VEPERSON_ADRESSE")                               \
  X(STR_PLZ, "#STR_VEPERSON_PLZ")                                       \
  X(STR_ORT, "#STR_VEPERSON_ORT")                                       \
  X(DAT_GEBURTSDATUM, "#DAT_VEPERSON_GEBURTSDATUM")                     \
  X(COM_NATION1, "#COM_VEPERSON_NATION1")                               \
  X(COM_NATION2, "#COM_VEPERSON_NATION2")                               \
  X(COM_NATION3, "#COM_VEPERSON_NATION3")                               \
  X(STR_TELEFON, "#STR_VEPERSON_TELEFON")                               \
  X(STR_TELEFAX, "#STR_VEPERSON_TELEFAX")                               \
  X(STR_MAIL, "#STR_VEPERSON_MAIL")                                     \
  X(OPT_EDITGENSM, "#OPT_VEPERSON_EDITGENSM")                           \
  X(OPT_EDITGENSW, "#OPT_VEPERSON_EDITGENSW")                           \
  X(CHE_SPORT, "#CHE_VEPERSON_EDITSPORTLER")                            \
  X(CHE_SPORTAKTIV, "#CHE_VEPERSON_EDITSPORTLERAKTIV")                  \
  X(CHE_PARA, "#CHE_VEPERSON_EDITSPORTLERPARA")                         \
  X(STR_PARADBS, "#STR_VEPERSON_EDITSPORTLERPARADBS")                   \
  X(STR_PARAIPC, "#STR_VEPERSON_EDITSPORTLERPARAIPC")                   \
  X(STR_PARAJAHR, "#STR_VEPERSON_EDITSPORTLERPARAJAHR")                 \
  X(COM_SKLS, "#COM_VEPERSON_EDITSPORTLERPARASKLS")                     \
  X(COM_SKLB, "#COM_VEPERSON_EDITSPORTLERPARASKLB")                     \
  X(COM_SKLL, "#COM_VEPERSON_EDITSPORTLERPARASKLL")                     \
  X(LII_EXC, "#LII_VEPERSON_EDITSPORTLERPARAEXC")                       \
  X(CHE_TRAIN, "#CHE_VEPERSON_EDITTRAINER")                             \
  X(COM_TRAINVEREIN, "#COM_VEPERSON_EDITTRAINERVEREIN")                 \
  X(CHE_TRAINAKTIV, "#CHE_VEPERSON_EDITTRAINERAKTIV")                   \
  X(CHE_KARI, "#CHE_VEPERSON_EDITKARI")                                 \
  X(COM_KARIVEREIN, "#COM_VEPERSON_EDITKARIVEREIN")                     \
  X(CHE_KARIAKTIV, "#CHE_VEPERSON_EDITKARIAKTIV")                       \
  X(CHE_MITGLIED, "#CHE_VEPERSON_EDITMITGLIED")                         \
  X(COM_MITGLIEDVEREIN, "#COM_VEPERSON_EDITMITGLIEDVEREIN")             \
  X(STR_NUMMER, "#STR_VEPERSON_MITGLIEDSNUMMER")                        \
  X(BUT_SPEICHERN, "#BUT_VEPERSON_SPEICHERN")                           \
  X(BUT_LOESCHEN, "#BUT_VEPERSON_LOESCHEN")                             \
  X(RESERVE, "#TXT_VEPERSON_RESERVE")

QUV_DECLARE_IDS(veperson, VEPERSON_IDS)

constexpr const char* kModule = "VEPERSON";
// Number of the menu item this page is attached to at the end of vepersonHookUiDefinition.
constexpr std::int64_t kMenuPersons = 21;
// Used here just for its picture: the group filter's items carry the icon of this menu item.
constexpr std::int64_t kMenuGroups = 22;
// Columns of the person list. The titles and widths in vepersonHookUiLoaded and the
// newline-separated row text in fillList must all have this many parts, in the same order.
constexpr std::size_t kListColumns = 10;
// The export takes the first six list columns, name to e-mail. The four role columns S, T, K and V
// stay out. This works while the exported columns stand at the front of the list.
constexpr std::size_t kExportColumns = 6;
// Limit for what can be typed into the licence year field.
constexpr std::size_t kMaxYearLength = 4;

// What the page remembers between events. readForm starts from it and pageReopened compares
// against it, so it has to follow what showForm put into the controls.
struct Page {
  VEPERSON_FORM form;            // the person shown, with the ids of its rows, as loaded or saved
  std::int64_t shownBirth = 0;   // what the birth-date field showed after the load
};

// The single instance is created on first use and then lives as long as the program.
// vepersonPageReset empties it without replacing it, so references to it stay valid.
Page& page() {
  static Page p;
  return p;
}

using pagekit::disable;
// Any state other than 1 counts as not ticked.
bool ticked(Id id) {
  return rt::guiGetState(g(id)) == 1;
}
void tick(Id id, bool on) {
  rt::guiSetState(g(id), on ? 1 : 0);
}
using pagekit::text;
using pagekit::setText;
// The id carried by the chosen item; -1 when none is chosen.
std::int64_t chosenData(Id id) {
  int item = static_cast<int>(rt::guiGetState(g(id)));
  return item >= 0 ? rt::guiGetItemData(g(id), item) : -1;
}
// An empty result means that nothing is chosen or that the chosen item has no text; callers cannot
// tell the two apart.
std::string chosenText(Id id) {
  int item = static_cast<int>(rt::guiGetState(g(id)));
  return item >= 0 ? rt::guiGetItemText(g(id), item) : std::string();
}

// ---- Role boxes: what ticking and unticking do to their details ------------------------------

const Id kParaFields[] = {STR_PARADBS, STR_PARAIPC, STR_PARAJAHR, COM_SKLS, COM_SKLB, COM_SKLL, LII_EXC};

// Unticking the athlete box also takes away the para role, so ticking it again leaves the para
// fields locked until the para box is ticked too. The contents of the para fields are not cleared,
// just locked. On ticking, the para fields are left alone because they follow the para box.
void athleteToggled() {
  bool on = ticked(CHE_SPORT);
  disable(CHE_SPORTAKTIV, !on);
  disable(CHE_PARA, !on);
  if (!on) {
    for (Id f : kParaFields) disable(f, true);
    tick(CHE_SPORTAKTIV, false);
    tick(CHE_PARA, false);
  }
}

// Locks or unlocks the fields and keeps their contents, so unticking and ticking the box again
// brings back the same values.
void paraToggled() {
  for (Id f : kParaFields) disable(f, !ticked(CHE_PARA));
}

// Unlike the club, which stays chosen, the membership number is emptied when the box is unticked.
// Ticking the box again does not bring it back.
void memberToggled() {
  bool on = ticked(CHE_MITGLIED);
  disable(STR_NUMMER, !on);
  disable(COM_MITGLIEDVEREIN, !on);
  if (!on) setText(STR_NUMMER, "");
}

// Common part of the official and coach tabs. Without the role both details are locked and the
// active tick is removed, while the chosen club stays in its chooser.
void roleToggled(Id box, Id club, Id active) {
  bool on = ticked(box);
  disable(club, !on);
  disable(active, !on);
  if (!on) tick(active, false);
}
void officialToggled() {
  roleToggled(CHE_KARI, COM_KARIVEREIN, CHE_KARIAKTIV);
}
void coachToggled() {
  roleToggled(CHE_TRAIN, COM_TRAINVEREIN, CHE_TRAINAKTIV);
}

// ---- Form and record ----------------------------------------------------------------------

const Id kTextFields[] = {STR_NAME, STR_VORNAME, STR_ADRESSE, STR_PLZ, STR_ORT, STR_TELEFON, STR_TELEFAX, STR_MAIL};

// Ties each control of kTextFields to its member, so that showForm, readForm and writeTexts can
// share one loop. The mail field is the default case: an id added to kTextFields without a case of
// its own would read and overwrite zEmail.
std::string* textOf(VEPERSON_FORM& f, Id id) {
  switch (id) {
    case STR_NAME: return &f.zName;
    case STR_VORNAME: return &f.zVorname;
    case STR_ADRESSE: return &f.zStrassenr;
    case STR_PLZ: return &f.zPlz;
    case STR_ORT: return &f.zOrt;
    case STR_TELEFON: return &f.zTel;
    case STR_TELEFAX: return &f.zFax;
    default: return &f.zEmail;
  }
}

// A club chooser of the form shows the role's club as stored, also none or a club it does not list.
// Without the role it keeps the club chosen before, but not another person's stored club.
void chooseClub(Id combo, const VEPERSON_ROLE& role) {
  if (role.bOn)
    uiSelectByData(g(combo), role.iVerein, kUiSelectAsStored);
  else
    uiSelectKeep(g(combo), -1);
}

// Puts a record into the controls and makes it the page's current record. The parameter is a copy
// because textOf needs a record it may change and because the copy is moved into the page at the
// end.
void showForm(VEPERSON_FORM f) {
  for (Id id : kTextFields) setText(id, *textOf(f, id));
  uiDateSet(g(DAT_GEBURTSDATUM), f.iGeburtstag);
  // Read back from the control instead of taken from f: for a stored 0 the control may show some
  // date, and readForm has to recognise exactly that date as untouched.
  page().shownBirth = uiDateGet(g(DAT_GEBURTSDATUM));
  // Zero is female and every other value is shown as male. readForm gives back 0 or 1.
  tick(f.iGeschlecht != 0 ? OPT_EDITGENSM : OPT_EDITGENSW, true);
  vepersonNationSelect(g(COM_NATION1), f.zNation1);
  vepersonNationSelect(g(COM_NATION2), f.zNation2);
  vepersonNationSelect(g(COM_NATION3), f.zNation3);

  // The role boxes themselves are open for every person. Whether their details are open is decided
  // by the toggle functions further down.
  for (Id box : {CHE_SPORT, CHE_TRAIN, CHE_KARI, CHE_MITGLIED}) disable(box, false);
  tick(CHE_SPORT, f.Sportler.bOn);
  tick(CHE_SPORTAKTIV, f.Sportler.bAktiv);
  tick(CHE_PARA, f.Para.bOn);
  setText(STR_PARADBS, f.zDbsId);
  setText(STR_PARAIPC, f.zIpcId);
  setText(STR_PARAJAHR, f.zLizenzjahr);
  // No class stored: none shown ("AB" is a class of its own), so a save keeps none.
  uiSelectByText(g(COM_SKLS), f.zKlasseS, -1);
  uiSelectByText(g(COM_SKLB), f.zKlasseB, -1);
  uiSelectByText(g(COM_SKLL), f.zKlasseL, -1);
  std::int64_t exc = g(LII_EXC);
  // Blanks around the stored codes and around each item make whole codes match. With "A 12"
  // stored, the item "1" is looked up as " 1 " and not found in " A 12 ", where a plain search
  // would have hit the 12.
  std::string codes = " " + f.zException + " ";
  for (int i = 0; i < rt::guiCountItems(exc); ++i) {
    bool on = codes.find(" " + rt::guiGetItemText(exc, i) + " ") != std::string::npos;
    rt::guiSetItemState(exc, i, on ? rt::kGuiItemChecked : 0);
  }
  tick(CHE_KARI, f.Kampfrichter.bOn);
  tick(CHE_KARIAKTIV, f.Kampfrichter.bAktiv);
  chooseClub(COM_KARIVEREIN, f.Kampfrichter);
  tick(CHE_TRAIN, f.Trainer.bOn);
  tick(CHE_TRAINAKTIV, f.Trainer.bAktiv);
  chooseClub(COM_TRAINVEREIN, f.Trainer);
  tick(CHE_MITGLIED, f.Mitglied.bOn);
  setText(STR_NUMMER, f.zMitgliedsnummer);
  chooseClub(COM_MITGLIEDVEREIN, f.Mitglied);
  // These read the role boxes, so they have to run after the ticks above. They also remove details
  // that do not go with a missing role: a person who is no member ends up with an empty membership
  // number, whatever was set a few lines earlier.
  athleteToggled();
  paraToggled();
  officialToggled();
  coachToggled();
  memberToggled();

  // A negative id stands for a person not stored yet: the button then offers to create one and
  // there is nothing to delete. This must be read before f is moved away below.
  bool stored = f.iId >= 0;
  setText(BUT_SPEICHERN, stored ? "Person speichern" : "Neue Person anlegen");
  disable(BUT_LOESCHEN, !stored);
  page().form = std::move(f);
  // Comes last, when the controls and page().form both hold the new person.
  uiFormShown(g(BUT_SPEICHERN));
}

// The form as the controls show it, with the row ids of the person shown.
VEPERSON_FORM readForm() {
  // Starting from the current record carries over what no control shows, such as iId, which
  // vepersonDelete and the save button's caption depend on.
  VEPERSON_FORM f = page().form;
  for (Id id : kTextFields) *textOf(f, id) = text(id);
  // A field left as the load showed it keeps a stored "no birth date", whatever the control shows.
  std::int64_t birth = uiDateGet(g(DAT_GEBURTSDATUM));
  // Example: 0 is stored and the control shows day 1000 after the load, so shownBirth is 1000.
  // Untouched, the field reads 1000 and 0 is returned; changed to 900, it returns 900. With a
  // stored date other than 0 the control's value is taken as it is.
  f.iGeburtstag = page().form.iGeburtstag == 0 && birth == page().shownBirth ? 0 : birth;
  f.iGeschlecht = ticked(OPT_EDITGENSW) ? 0 : 1;
  f.zNation1 = vepersonNationGet(g(COM_NATION1));
  f.zNation2 = vepersonNationGet(g(COM_NATION2));
  f.zNation3 = vepersonNationGet(g(COM_NATION3));
  f.Sportler.bOn = ticked(CHE_SPORT);
  f.Sportler.bAktiv = ticked(CHE_SPORTAKTIV);
  f.Para.bOn = ticked(CHE_PARA);
  f.zDbsId = text(STR_PARADBS);
  f.zIpcId = text(STR_PARAIPC);
  f.zLizenzjahr = text(STR_PARAJAHR);
  f.zKlasseS = chosenText(COM_SKLS);
  f.zKlasseB = chosenText(COM_SKLB);
  f.zKlasseL = chosenText(COM_SKLL);
  // The codes are rebuilt in the order of the list and joined by single blanks, the form showForm
  // takes apart again. With the items "A", "B" and "C" and the first and last ticked, the result
  // is "A C".
  f.zException.clear();
  std::int64_t exc = g(LII_EXC);
  for (int i = 0; i < rt::guiCountItems(exc); ++i) {
    if (!(rt::guiGetItemState(exc, i) & rt::kGuiItemChecked)) continue;
    if (!f.zException.empty()) f.zException += ' ';
    f.zException += rt::guiGetItemText(exc, i);
  }
  f.Kampfrichter.bOn = ticked(CHE_KARI);
  f.Kampfrichter.bAktiv = ticked(CHE_KARIAKTIV);
  // The club is read whether or not the role is ticked, and is -1 when none is chosen. bOn tells
  // whether the person has the role. The same goes for the coach and the member below.
  f.Kampfrichter.iVerein = chosenData(COM_KARIVEREIN);
  f.Trainer.bOn = ticked(CHE_TRAIN);
  f.Trainer.bAktiv = ticked(CHE_TRAINAKTIV);
  f.Trainer.iVerein = chosenData(COM_TRAINVEREIN);
  f.Mitglied.bOn = ticked(CHE_MITGLIED);
  f.Mitglied.iVerein = chosenData(COM_MITGLIEDVEREIN);
  f.zMitgliedsnummer = text(STR_NUMMER);
  return f;
}

// Shows the text fields again after a check or a save has worked on the record. The dates,
// choosers and ticks are not written back.
void writeTexts(VEPERSON_FORM& f) {
  for (Id id : kTextFields) setText(id, *textOf(f, id));
}

// Fixes the last argument of uiProgressWindow at 0, which gives a function of two parameters that
// saving and deleting can take as a callback.
void progressWindow(int operation, const std::string& title) {
  uiProgressWindow(operation, title, 0);
}

// Changes just the letters a to z and leaves all other bytes alone, so the result does not depend
// on the locale and characters of several bytes stay whole. "ger" becomes "GER".
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// ---- Export ---------------------------------------------------------------------------------

VEPERSON_EXPORT exportRecord() {
  // Collects everything the export needs from the controls into one record, so that the CSV and
  // the document functions work from the same data and need no access to the page.
  VEPERSON_EXPORT e;
  const std::int64_t list = g(LII);
  e.zTitle = text(STR_EXPTITEL);
  const UI_LIST* rec = uiListRecord(kModule, list);
  for (std::size_t c = 0; c < kExportColumns; ++c) {
    UI_LIST_COLUMN column;
    // A column missing from the list's record leaves the default one. Titles, Percent and Widths
    // therefore each get six entries, and index c means the same column in all of them.
    if (rec && rec->columns.count(static_cast<std::int64_t>(c))) column = rec->columns.at(static_cast<std::int64_t>(c));
    e.Titles.push_back(column.title);
    e.Percent.push_back(static_cast<double>(column.width));
    // The width the control has at this moment, as opposed to the one in the list's record, which
    // goes into Percent.
    e.Widths.push_back(rt::guiGetColumnWidth(list, static_cast<int>(c)));
  }
  const std::int64_t spalten = g(LII_EXPSPALTEN);
  for (int i = 0; i < rt::guiCountItems(spalten); ++i) {
    e.Spalten.push_back(rt::guiGetItemText(spalten, i));
    // Runs parallel to Spalten: entry i tells whether column name i is ticked. Names that are not
    // ticked are passed on as well.
    e.SpaltenTicked.push_back((rt::guiGetItemState(spalten, i) & rt::kGuiItemChecked) != 0);
  }
  e.bVordruck = ticked(CHE_EXPVORDRUCK);
  e.zZeilenhoehe = text(STR_EXPHOEHE);
  std::vector<std::vector<std::string>> columns;
  // The texts are fetched one column at a time and regrouped by row below, with the row number as
  // index into each column.
  for (std::size_t c = 0; c < kExportColumns; ++c) columns.push_back(rt::guiListColumnTexts(list, static_cast<int>(c)));
  // The rows the user sees: a filter's hidden rows stay out, ticked or not.
  const int rows = rt::guiCountItems(list);
  for (int r = 0; r < rows; ++r) {
    if (!rt::guiListRowShown(list, r)) continue;
    VEPERSON_EXPORT_ROW& row = e.Rows.emplace_back();
    // Rows without a tick are passed on too, marked by bTicked; nothing is left out here on
    // account of its tick.
    row.bTicked = (rt::guiGetItemState(list, r) & rt::kGuiItemChecked) != 0;
    // A column with fewer texts than the list has rows yields empty ones, so each exported row has
    // exactly six texts.
    for (const std::vector<std::string>& column : columns)
      row.Texts.push_back(static_cast<std::size_t>(r) < column.size() ? column[static_cast<std::size_t>(r)] : "");
  }
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Choosers and the list

int vepersonFillGroups() {
  // The item for all groups carries -1, the same value chosenData gives when nothing is chosen. If
  // the query fails after the chooser was cleared, the filter therefore still means all groups. A
  // successful refill also goes back to that item, whatever group was chosen before.
  const std::int64_t combo = g(COM_GRUPPE);
  rt::guiClearItems(combo);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle Gruppen >"), -1);
  std::vector<VEPERSON_ITEM> groups;
  if (!vepersonReadGroups(groups)) return 0;
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(kMenuGroups), 16, 16);
  for (const VEPERSON_ITEM& group : groups) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, group.zName, icon), group.iId);
  rt::guiSetState(combo, 0);
  return 1;
}

int vepersonFillClubs() {
  std::vector<VEPICK_CLUB> clubs;
  // One query serves the filter and the three role choosers, so they offer the same clubs. The
  // choosers are filled even when the query failed; the caller learns of it from the return value
  // alone.
  const int ok = vepickQueryClubs(clubs);
  vepickPutClubs({g(COM_VEREIN)}, clubs, {kVepickAllClubs, true, -1});
  vepickPutClubs({g(COM_MITGLIEDVEREIN), g(COM_TRAINVEREIN), g(COM_KARIVEREIN)}, clubs, {"", false, -1});
  return ok;
}

namespace {

// The rows in sight: a type-ahead filter on the list hides rows without removing them.
void showCount() {
  // Counts by asking row by row, because the number of items includes the hidden ones. It has to
  // be called again after each refill and each change of the type-ahead filter.
  const std::int64_t list = g(LII);
  int shown = 0;
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    if (rt::guiListRowShown(list, row)) ++shown;
  setText(TXT_ANZAHL, "Anzahl angezeigter Einträge: " + std::to_string(shown));
}

// The list and the person chooser from the filters, the chooser on "< neue Person anlegen >". A
// reversed birth-date range fills nothing: the list, the chooser and the form stay as they are and
// the status line says why (the list follows every date typed, so a box would break into the typing).
int fillList() {
  const std::int64_t gebVon = uiDateGet(g(DAT_GEBVON)), gebBis = uiDateGet(g(DAT_GEBBIS));
  if (const std::string refused = valuesDateRangeMessage(gebVon, gebBis, "Geburtsdatum"); !refused.empty()) {
    sysStatus(refused);
    return 0;
  }
  const std::int64_t list = g(LII);
  const std::int64_t persons = g(COM_PERSON);
  // From here on the old contents are gone, which is why the date range is checked first. If the
  // query below fails, the list stays empty and the chooser holds just the item for a new person.
  uiListClear(list, 0);
  rt::guiClearItems(persons);
  rt::guiSetItemData(persons, rt::guiAddItem(persons, -1, "< neue Person anlegen >"), -1);

  VEPERSON_FILTER filter;
  filter.iVerein = chosenData(COM_VEREIN);
  filter.iGruppe = chosenData(COM_GRUPPE);
  filter.iGebVon = gebVon;
  filter.iGebBis = gebBis;
  filter.iGeschlecht = uiGenderGet(g(OPT_GENSM), g(OPT_GENSW), g(OPT_GENSX));
  // One bit for each ticked box. With athletes and coaches ticked the value is
  // VEPERSON_ROLE_ATHLETE | VEPERSON_ROLE_COACH; with no box ticked it is 0.
  filter.iRollen = (ticked(CHE_SPORTLER) ? VEPERSON_ROLE_ATHLETE : 0) | (ticked(CHE_TRAINER) ? VEPERSON_ROLE_COACH : 0) |
                   (ticked(CHE_REFEREE) ? VEPERSON_ROLE_OFFICIAL : 0) | (ticked(CHE_MEMBER) ? VEPERSON_ROLE_MEMBER : 0);
  // 2 takes everybody, 0 the inactive and 1 the active persons. Active is also the fallback if no
  // option is ticked.
  filter.iStatus = ticked(OPT_PERSONALL) ? 2 : ticked(OPT_PERSONINAKT) ? 0 : 1;

  std::vector<VEPERSON_ENTRY> entries;
  if (!vepersonListLoad(filter, entries)) return 0;
  for (const VEPERSON_ENTRY& e : entries) {
    const std::int64_t icon = uiIconGender(e.iGeschlecht);
    auto mark = [&](std::int64_t bit) { return (e.iRollen & bit) ? "X" : ""; };
    // Each newline starts the next column, so the parts must follow the order of the titles in
    // vepersonHookUiLoaded. For somebody who is coach and member the row ends, after the e-mail,
    // in an empty S, an X for T, an empty K and an X for V.
    std::string row = e.zName + "\n" + e.zVorname + "\n" + e.zGeburtstag + "\n" + e.zAdresse + "\n" + e.zTelefon +
                      "\n" + e.zEmail + "\n" + mark(VEPERSON_ROLE_ATHLETE) + "\n" + mark(VEPERSON_ROLE_COACH) + "\n" +
                      mark(VEPERSON_ROLE_OFFICIAL) + "\n" + mark(VEPERSON_ROLE_MEMBER);
    int item = rt::guiAddItem(list, -1, row, icon);
    // New rows start ticked, so a fresh list is exported in full. Ticks the user removed are lost
    // whenever the list is filled again.
    rt::guiSetItemState(list, item, rt::kGuiItemChecked);
    // The list row and the chooser item below carry the same person id. vepersonListSelect goes
    // from one to the other by this id, because the positions differ: the chooser has the item for
    // a new person in front.
    rt::guiSetItemData(list, item, e.iId);
    rt::guiSetItemData(persons, rt::guiAddItem(persons, -1, miscFormatName(e.zName, e.zVorname), icon), e.iId);
  }
  // Moves the chooser but not the form. The callers decide whether the form follows:
  // vepersonListLoad loads it, pageReopened may keep it.
  rt::guiSetState(persons, 0);
  showCount();
  return 1;
}

// Coming back to the page keeps a form that holds unsaved input (desktop users expect to find it
// again); a form as loaded shows the person anew, with what other pages changed meanwhile.
void pageReopened() {
  // The chosen person and the question whether the form was changed must be settled before
  // fillList, which empties the chooser and sets it to its first item. With nothing chosen, as
  // before the first fill, the form counts as unchanged and is loaded below.
  const std::int64_t persons = g(COM_PERSON);
  const int item = static_cast<int>(rt::guiGetState(persons));
  const bool changed = item >= 0 && !(readForm() == page().form);
  const std::int64_t shown = item < 0 ? -1 : rt::guiGetItemData(persons, item);
  if (!fillList()) return;
  if (shown >= 0) uiSelectByData(persons, shown, 0);
  // With changed input neither the controls nor page().form are touched, so the form still belongs
  // to the person it was loaded for, and a later save goes to that person's id.
  if (!changed) vepersonFormLoad();
}

}  // namespace

// After a successful fill the chooser stands on the item for a new person, so the form is loaded
// for id -1 and no longer shows the previous person. After a refused range or a failed query the
// form is left alone.
int vepersonListLoad() {
  if (!fillList()) return 0;
  vepersonFormLoad();
  return 1;
}

// Does not load the form itself. It moves the chooser and posts a change of it, so that the form
// is loaded in the same branch of vepersonUiEvents as after a choice by the user. Without a
// selected row the chooser goes to the item for a new person.
void vepersonListSelect() {
  const std::int64_t persons = g(COM_PERSON);
  int row = static_cast<int>(rt::guiGetState(g(LII)));
  if (row < 0) {
    rt::guiSetState(persons, 0);
  } else {
    std::int64_t id = rt::guiGetItemData(g(LII), row);
    if (id >= 0) uiSelectByData(persons, id, rt::guiGetState(persons));
  }
  uiEventPost(kUiEventGadget, kUiWinMain, persons, kUiTypeChange);
}

// ---------------------------------------------------------------------------------------------
// Form

int vepersonFormLoad() {
  // Loads the person of the chooser through the overload in the data module and shows the result.
  // With nothing chosen an empty record is shown and the result is 1. If the load fails the form
  // is shown all the same, with what f then holds, and the caller gets the failure as return
  // value.
  VEPERSON_FORM f;
  int item = static_cast<int>(rt::guiGetState(g(COM_PERSON)));
  int ok = item < 0 ? 1 : vepersonFormLoad(rt::guiGetItemData(g(COM_PERSON), item), f);
  showForm(std::move(f));
  return ok;
}

int vepersonFormCheck() {
  // Checks a copy read from the controls and shows its texts again. page().form is not replaced,
  // so changed input still counts as changed afterwards.
  VEPERSON_FORM f = readForm();
  int ok = vepersonFormCheck(f);
  writeTexts(f);
  return ok;
}

int vepersonFormSave() {
  VEPERSON_FORM f = readForm();
  // The club of the list's filter goes along as well, -1 if none is chosen there. It is not one of
  // the role clubs, which are in f.
  int ok = vepersonFormSave(f, chosenData(COM_VEREIN), &progressWindow);
  writeTexts(f);
  page().form = std::move(f);
  return ok;
}

int vepersonDelete() {
  // Deletes the person of the record behind the form, not the one the chooser points to at this
  // moment.
  return vepersonDelete(page().form.iId, &progressWindow);
}

namespace {
// Item data of a nation item that shows a stored code the list does not have.
constexpr long long kNationAsStored = -7;
}  // namespace

// The first item stands for no nation: it is neither compared nor removed, which is why both loops
// leave out index 0. Removal runs from the end because taking out an item moves up those behind
// it.
void vepersonNationSelect(std::int64_t combo, const std::string& code) {
  // The code of an earlier record that the list does not have goes with that record.
  for (int i = rt::guiCountItems(combo) - 1; i > 0; --i)
    if (rt::guiGetItemData(combo, i) == kNationAsStored) rt::guiRemoveItem(combo, i);
  rt::guiSetState(combo, 0);
  if (code.empty()) return;
  const std::string wanted = upperAscii(code);
  for (int i = 1; i < rt::guiCountItems(combo); ++i) {
    // Items are recognised by the three characters their text starts with. A stored "ger" is
    // looked up as "GER" and finds the item beginning with it. A stored code of any other length
    // than three cannot match and is added as it is.
    if (rt::guiGetItemText(combo, i).substr(0, 3) == wanted) {
      rt::guiSetState(combo, i);
      return;
    }
  }
  // Shown as stored, so that a save the user made for another field keeps it.
  const int at = rt::guiAddItem(combo, -1, code);
  // If the item could not be added, the chooser stays on the first item chosen above.
  if (at < 0) return;
  // The mark does two things: the next call finds the item and removes it, and vepersonNationGet
  // knows that its text is the whole code.
  rt::guiSetItemData(combo, at, kNationAsStored);
  rt::guiSetState(combo, at);
}

// Counterpart of vepersonNationSelect. No choice, the first item and an index past the end all
// give an empty code. A listed item is cut to its first three characters, while a stored code the
// list lacks comes back in full: "GERX" stays "GERX".
std::string vepersonNationGet(std::int64_t combo) {
  const int item = static_cast<int>(rt::guiGetState(combo));
  if (item <= 0 || item >= rt::guiCountItems(combo)) return {};
  const std::string t = rt::guiGetItemText(combo, item);
  return rt::guiGetItemData(combo, item) == kNationAsStored ? t : t.substr(0, 3);
}

// ---------------------------------------------------------------------------------------------
// Export

std::int64_t vepersonListExport(std::int64_t kind) {
  // The result is 1 once the list has been handed on and 0 when nothing was exported: an unknown
  // kind, an invalid row height or no file chosen.
  if (kind != kExpPdf && kind != kExpPrinter && kind != kExpCsv) return 0;
  // The row height is checked for PDF and printer alone, and before the file is asked for, so that
  // a wrong number does not first cost the user a dialog.
  if (kind != kExpCsv && !uiNumbersValid({{g(STR_EXPHOEHE), kMiscNumberMillimetres, "Zeilenhöhe (mm)"}})) return 0;
  const std::string path = expChooseFile("Personenliste speichern...", prefsStr("Letzter Pfad"), kind);
  // "#" is the chooser's sign not to go on.
  if (path == "#") return 0;
  VEPERSON_EXPORT list = exportRecord();
  if (kind == kExpCsv) {
    CSVEXP_DEFINITION csv;
    vepersonExportCsv(list, path, csv);
    // The definition is handed over to the CSV page. The 1 returned next says that this page was
    // opened, not that a file has been written.
    csvexpOpen(std::move(csv));
    return 1;
  }
  // The document goes to exactly one of the two functions below; it is neither used nor freed here
  // afterwards.
  VECVI_DOCUMENT* doc = vepersonExportDocument(list);
  if (kind == kExpPrinter)
    printShowPreview(doc);
  else
    expFinishPdf(doc, path, 0);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void vepersonHookUiDefinition() {
  // Builds the page by nested calls: each box, grid, frame, tab or panel stays open until its
  // dlgClose, and gadgets go into the innermost open one. A dlgClose too many or too few moves
  // everything after it into another container. The ids must be spelled as in VEPERSON_IDS, or the
  // enumerators do not reach their gadgets.
  const std::string right = "#KX_Text_Right";
  using pagekit::label;
  // Option groups are per window: the module's name keeps them apart from other pages' groups.
  auto option = [](const std::string& id, const std::string& t, const std::string& group) {
    // The prefix goes in front of the short name: "gens" becomes the group "vepersongens". The
    // filter and the form use different names, so choosing a gender in one does not change the
    // other.
    dlgGadget("option", id, t, "", -1, -1, -1, -1, "group='veperson" + group + "'");
  };
  uiContainerBegin(kModule, "Personen- und Kontaktdaten", 1);
  dlgPanel("#PAN_VEPERSON");

  dlgTab("Personenliste");
  dlgVBox("item:2");
  dlgFrame("", "Filter");
  dlgHBox("equal");
  // Two columns filled from left to right: each label has to be followed by exactly one gadget or
  // box, or the later labels end up beside the wrong fields. This is why the two dates are wrapped
  // in a box of their own.
  dlgGridBox(2, "item:2");
  label("Verein:");
  dlgGadget("combobox", "#COM_VEPERSON_VEREIN", "", "#KX_ComboBox_Image");
  label("Gruppe:");
  dlgGadget("combobox", "#COM_VEPERSON_GRUPPE", "", "#KX_ComboBox_Image");
  label("Geburtsdatum:");
  dlgHBox("no");
  dlgGadget("text", "", "von:");
  dlgGadget("date", "#DAT_VEPERSON_GEBVON", "", "#KX_Date_CheckBox");
  dlgGadget("text", "", "bis:");
  dlgGadget("date", "#DAT_VEPERSON_GEBBIS", "", "#KX_Date_CheckBox");
  dlgClose();
  label("Geschlecht:");
  dlgHBox("no");
  option("#OPT_VEPERSON_GENSX", "beide", "gens");
  option("#OPT_VEPERSON_GENSW", "weiblich", "gens");
  option("#OPT_VEPERSON_GENSM", "männlich", "gens");
  dlgClose();
  dlgClose();  // left grid
  dlgGridBox(2, "item:2");
  label("nur anzeigen:");
  dlgHBox("no");
  dlgGadget("checkbox", "#CHE_VEPERSON_SPORTLER", "Sportler");
  dlgGadget("checkbox", "#CHE_VEPERSON_TRAINER", "Trainer");
  dlgGadget("checkbox", "#CHE_VEPERSON_REFEREE", "Kampfrichter");
  dlgGadget("checkbox", "#CHE_VEPERSON_MEMBER", "Vereinsmitglieder");
  dlgClose();
  label("Status:");
  dlgHBox("no");
  option("#OPT_VEPERSON_PERSONALL", "alle Personen", "status");
  option("#OPT_VEPERSON_PERSONAKTIV", "nur Aktive", "status");
  option("#OPT_VEPERSON_PERSONINAKT", "nur Inaktive", "status");
  dlgClose();
  dlgClose();  // right grid
  dlgClose();  // columns
  dlgClose();  // frame
  dlgGadget("listicon", "#LII_VEPERSON", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_HeaderDragDrop | "
            "#KX_ListIcon_AlwaysShowSelection | #KX_ListIcon_CheckBoxes");
  dlgGadget("text", "#TXT_VEPERSON_ANZAHL", "Anzahl angezeigter Einträge:", right);
  // The export's settings beside its column list: the persons list above takes the height left
  // (ten rows and more on a laptop screen; stacked, the settings left it five).
  dlgFrame("", "Ansicht exportieren");
  dlgHBox("equal");
  dlgGridBox(2, "item:2");
  label("Titel:");
  dlgGadget("string", "#STR_VEPERSON_EXPTITEL");
  label("Zeilenhöhe (mm):");
  dlgGadget("string", "#STR_VEPERSON_EXPHOEHE", "", "#KX_String_Numeric");
  // The 2 at the end lets the box span both grid columns, since it has no label of its own. The
  // export button does the same.
  dlgGadget("checkbox", "#CHE_VEPERSON_EXPVORDRUCK", "nur Vordruck der Spalten (außer Name) ausgeben", "", -1,
            -1, 2);
  dlgGadget("button", "#BUT_VEPERSON_EXPORT", "Exportieren", "", -1, -1, 2);
  dlgClose();
  dlgGridBox(2, "item:2", "item:1");
  label("Spalten:");
  dlgGadget("listicon", "#LII_VEPERSON_EXPSPALTEN", "",
            "#KX_ListIcon_FullRowSelect | #KX_ListIcon_CheckBoxes", -1, 100);
  dlgClose();
  dlgClose();
  dlgClose();  // frame
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Personendaten bearbeiten");
  dlgVBox("item:2");
  dlgHBox("item:2");
  dlgGadget("text", "", "Person:");
  dlgGadget("combobox", "#COM_VEPERSON_PERSON", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgHBox("");
  dlgFrame("", "Stammdaten");
  dlgGridBox(2, "item:2");
  label("Name");
  dlgGadget("string", "#STR_VEPERSON_NAME", "", "", 250);
  label("Vorname:");
  dlgGadget("string", "#STR_VEPERSON_VORNAME");
  label("Adresse:");
  dlgGadget("string", "#STR_VEPERSON_ADRESSE");
  label("Postleitzahl:");
  dlgGadget("string", "#STR_VEPERSON_PLZ");
  label("Ort:");
  dlgGadget("string", "#STR_VEPERSON_ORT");
  label("Geburtsdatum:");
  dlgGadget("date", "#DAT_VEPERSON_GEBURTSDATUM");
  label("Nationalität(en):");
  dlgVBox("no");
  for (const char* id : {"#COM_VEPERSON_NATION1", "#COM_VEPERSON_NATION2", "#COM_VEPERSON_NATION3"})
    dlgGadget("combobox", id, "", "", -1, -1, -1, -1, "class='fill-nation-person'");
  dlgClose();
  label("Telefon:");
  dlgGadget("string", "#STR_VEPERSON_TELEFON");
  label("Telefax:");
  dlgGadget("string", "#STR_VEPERSON_TELEFAX");
  label("E-Mail:");
  dlgGadget("string", "#STR_VEPERSON_MAIL");
  label("Geschlecht:");
  dlgHBox("no");
  option("#OPT_VEPERSON_EDITGENSM", "männlich", "editgens");
  option("#OPT_VEPERSON_EDITGENSW", "weiblich", "editgens");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame "Stammdaten"

  dlgFrame("", "Details");
  dlgPanel("");
  dlgTab("Sportler");
  dlgGridBox(2, "item:2", "item:3");
  dlgGadget("checkbox", "#CHE_VEPERSON_EDITSPORTLER", "Person ist Sportler", "", -1, -1, 2);
  label("Status:");
  dlgGadget("checkbox", "#CHE_VEPERSON_EDITSPORTLERAKTIV", "aktiv");
  dlgFrame("", "Para-Sportler", "", "colspan='2'");
  // Every row has to fill seven cells. A label and a field are followed by five empty cells; the
  // start classes take one label and three pairs of label and chooser; the exceptions take a label
  // and a list spanning six.
  dlgGridBox(7, "", "item:6");
  dlgGadget("checkbox", "#CHE_VEPERSON_EDITSPORTLERPARA", "Person ist Para-Sportler", "", -1, -1, 7);
  label("DBS-ID:");
  dlgGadget("string", "#STR_VEPERSON_EDITSPORTLERPARADBS", "", "", 150);
  dlgEmpty(5);
  label("IPC-ID:");
  dlgGadget("string", "#STR_VEPERSON_EDITSPORTLERPARAIPC");
  dlgEmpty(5);
  label("Lizenzjahr:");
  dlgGadget("string", "#STR_VEPERSON_EDITSPORTLERPARAJAHR", "", "#KX_String_Numeric");
  dlgEmpty(5);
  label("Startklassen:");
  label("Schlagschwimmarten:");
  dlgGadget("combobox", "#COM_VEPERSON_EDITSPORTLERPARASKLS", "", "", 150, -1, -1, -1, "class='fill-para-skls'");
  label("Brust:");
  dlgGadget("combobox", "#COM_VEPERSON_EDITSPORTLERPARASKLB", "", "", 150, -1, -1, -1, "class='fill-para-sklb'");
  label("Lagen:");
  dlgGadget("combobox", "#COM_VEPERSON_EDITSPORTLERPARASKLL", "", "", 150, -1, -1, -1, "class='fill-para-skll'");
  label("Exceptions:");
  dlgGadget("listicon", "#LII_VEPERSON_EDITSPORTLERPARAEXC", "", "#KX_ListIcon_CheckBoxes", -1, -1, 6, -1,
            "class='fill-para-exception'");
  dlgClose();  // grid
  dlgClose();  // frame "Para-Sportler"
  dlgClose();  // grid
  dlgClose();  // tab

  struct RoleTab {
    const char* tab;
    const char* box;
    const char* boxText;
    const char* club;
    const char* active;  // nullptr: the membership number instead
  };
  // These three tabs differ just in their texts, ids and last row, so one loop builds them in the
  // order given here. The athlete tab is built separately above because of its para details.
  const RoleTab tabs[] = {
      {"Trainer", "#CHE_VEPERSON_EDITTRAINER", "Person ist Trainer", "#COM_VEPERSON_EDITTRAINERVEREIN",
       "#CHE_VEPERSON_EDITTRAINERAKTIV"},
      {"Kampfrichter", "#CHE_VEPERSON_EDITKARI", "Person ist Kampfrichter", "#COM_VEPERSON_EDITKARIVEREIN",
       "#CHE_VEPERSON_EDITKARIAKTIV"},
      {"Vereinsmitglied", "#CHE_VEPERSON_EDITMITGLIED", "Person ist Vereinsmitglied",
       "#COM_VEPERSON_EDITMITGLIEDVEREIN", nullptr},
  };
  for (const RoleTab& t : tabs) {
    dlgTab(t.tab);
    dlgGridBox(2, "item:2");
    dlgGadget("checkbox", t.box, t.boxText, "", -1, -1, 2);
    label("Verein:");
    dlgGadget("combobox", t.club, "", "#KX_ComboBox_Image");
    if (t.active) {
      label("Status:");
      dlgGadget("checkbox", t.active, "aktiv");
    } else {
      label("Mitgliedsnummer:");
      dlgGadget("string", "#STR_VEPERSON_MITGLIEDSNUMMER", "", "#KX_String_Numeric");
    }
    dlgClose();  // grid
    dlgClose();  // tab
  }
  dlgClose();  // panel
  dlgClose();  // frame "Details"
  dlgClose();  // row of frames

  dlgHBox("no");
  // This caption is replaced as soon as the page is loaded. showForm then switches it between
  // saving a person and creating one.
  dlgGadget("button", "#BUT_VEPERSON_SPEICHERN", "Änderungen speichern", "#KX_Button_Default");
  dlgGadget("button", "#BUT_VEPERSON_LOESCHEN", "Person löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu(kModule, kMenuPersons);
}

// Sets the state the page starts in and registers the form. The toggle functions and showForm take
// over from this state, so it must agree with what they would set for an empty form.
void vepersonHookUiLoaded() {
  const char* titles[kListColumns] = {"Name", "Vorname", "Geburtstag", "Adresse", "Telefon",
                                      "E-Mail", "S", "T", "K", "V"};
  // Shares of the list's width, adding up to 100: 88 for the six exported columns and 12 for the
  // four role marks. A changed width needs balancing in another column.
  const std::int64_t widths[kListColumns] = {9, 9, 8, 22, 20, 20, 3, 3, 3, 3};
  // The loop index becomes the column's key, by which exportRecord and
  // vepersonHookAfterListColInit look it up. The birthday column has a pattern for day, month and
  // year, which "1.2.2010" fits; the other columns accept any text.
  for (std::size_t c = 0; c < kListColumns; ++c)
    uiListAddColumn("#LII_VEPERSON", static_cast<std::int64_t>(c), titles[c], widths[c],
                    c == 2 ? R"(\d{1,2}\.\d{1,2}\.\d{4})" : ".*", -1);
  for (Id box : {CHE_SPORTLER, CHE_TRAINER, CHE_REFEREE, CHE_MEMBER}) tick(box, true);
  // The list starts with both genders and active persons. Options for the filter and the form can
  // be set together because they belong to different groups.
  for (Id option : {OPT_GENSX, OPT_PERSONAKTIV, OPT_EDITGENSM}) tick(option, true);
  // The birth-date filter starts switched off.
  uiDateSet(g(DAT_GEBVON), 0);
  uiDateSet(g(DAT_GEBBIS), 0);
  setText(STR_EXPHOEHE, "8");
  setText(STR_EXPTITEL, "Kontaktdaten");
  page().form = VEPERSON_FORM{};
  setText(BUT_SPEICHERN, "Neue Person anlegen");
  // The four role boxes start unticked, so their details start locked. Ticking a box unlocks them
  // through its toggle function.
  for (Id off : {CHE_SPORTAKTIV, CHE_PARA, COM_MITGLIEDVEREIN, STR_NUMMER, COM_TRAINVEREIN, CHE_TRAINAKTIV,
                 COM_KARIVEREIN, CHE_KARIAKTIV})
    disable(off, true);
  for (Id f : kParaFields) disable(f, true);
  rt::guiSetAttribute(g(STR_PARAJAHR), rt::kGuiAttrMaximum, static_cast<int>(kMaxYearLength));
  // The person's form is saved or let go before another person, another list or a filter is shown;
  // the list tab is no other person.
  // Another page keeps them: the page shows them again when it is shown again.
  UI_FORM form{g(CON), g(BUT_SPEICHERN), {}, {}, [] { return vepersonFormSave() == 1; }, true};
  // Every control readForm reads is listed here. A new field of the form has to be added to this
  // list as well as to showForm and readForm.
  for (Id id : {STR_NAME, STR_VORNAME, STR_ADRESSE, STR_PLZ, STR_ORT, DAT_GEBURTSDATUM, COM_NATION1, COM_NATION2,
                COM_NATION3, STR_TELEFON, STR_TELEFAX, STR_MAIL, OPT_EDITGENSM, OPT_EDITGENSW, CHE_SPORT, CHE_SPORTAKTIV,
                CHE_PARA, STR_PARADBS, STR_PARAIPC, STR_PARAJAHR, COM_SKLS, COM_SKLB, COM_SKLL, LII_EXC, CHE_TRAIN,
                COM_TRAINVEREIN, CHE_TRAINAKTIV, CHE_KARI, COM_KARIVEREIN, CHE_KARIAKTIV, CHE_MITGLIED,
                COM_MITGLIEDVEREIN, STR_NUMMER})
    form.fields.push_back(g(id));
  // The controls whose change puts another person or a new list into the form. Each of them leads
  // to a load of the form in vepersonUiEvents, so a new filter belongs in both places.
  for (Id id : {COM_PERSON, LII, COM_VEREIN, COM_GRUPPE, DAT_GEBVON, DAT_GEBBIS, OPT_GENSX, OPT_GENSW, OPT_GENSM,
                CHE_SPORTLER, CHE_TRAINER, CHE_REFEREE, CHE_MEMBER, OPT_PERSONALL, OPT_PERSONAKTIV, OPT_PERSONINAKT})
    form.contexts.push_back(g(id));
  uiFormBind(std::move(form));
  // The list's output options are read when it is printed or exported.
  uiFormChoices(g(CON), {g(STR_EXPTITEL), g(LII_EXPSPALTEN), g(CHE_EXPVORDRUCK), g(STR_EXPHOEHE)});
}

// Fills the list of exportable columns from the titles in the list's record, all ticked. Running
// it again starts from an empty list, so nothing appears twice. Without a record the list stays
// empty.
void vepersonHookAfterListColInit() {
  const std::int64_t spalten = g(LII_EXPSPALTEN);
  rt::guiClearItems(spalten);
  const UI_LIST* rec = uiListRecord(kModule, g(LII));
  for (std::size_t c = 0; c < kExportColumns && rec; ++c) {
    auto column = rec->columns.find(static_cast<std::int64_t>(c));
    // Stops at the first gap instead of skipping it, so that item i always stands for column i.
    // Otherwise the ticks read by exportRecord would shift against its titles.
    if (column == rec->columns.end()) break;
    rt::guiSetItemState(spalten, rt::guiAddItem(spalten, -1, column->second.title), rt::kGuiItemChecked);
  }
}

void vepersonUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  auto is = [&](Id id) { return gadget == g(id); };
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (!is(CON)) break;
      // The choosers are refilled when their data has changed, and before pageReopened, because
      // fillList reads both of them as filters.
      if (uiDataChangeCheck(g(COM_GRUPPE), "db.ve.gruppe") == 1) vepersonFillGroups();
      if (uiDataChangeCheck(g(COM_VEREIN), "db.ve.verein") == 1) vepersonFillClubs();
      pageReopened();
      uiListRelayout();  // the list is laid out now that the page is shown
      break;
    case UiAction::Click:
      if (is(CHE_SPORTLER) || is(CHE_TRAINER) || is(CHE_REFEREE) || is(CHE_MEMBER) || is(OPT_GENSX) ||
          is(OPT_GENSW) || is(OPT_GENSM) || is(OPT_PERSONALL) || is(OPT_PERSONAKTIV) || is(OPT_PERSONINAKT)) {
        // Each filter control fills the list at once. The form goes to the new person item with
        // it.
        vepersonListLoad();
      } else if (is(CHE_SPORT)) {
        athleteToggled();
      } else if (is(CHE_PARA)) {
        paraToggled();
      } else if (is(CHE_MITGLIED)) {
        memberToggled();
      } else if (is(CHE_KARI)) {
        officialToggled();
      } else if (is(CHE_TRAIN)) {
        coachToggled();
      } else if (is(BUT_SPEICHERN)) {
        // A refused or failed save keeps what the user typed; a kept save shows the chosen person anew.
        uiFormSaveButton(g(BUT_SPEICHERN), [] { vepersonFormLoad(); });
      } else if (is(BUT_LOESCHEN)) {
        vepersonDelete();
        vepersonListLoad();
      } else if (is(BUT_EXPORT)) {
        // The kind the user picked is asked for just when the menu reports 1; otherwise nothing is
        // exported.
        if (expOutputMenu(g(BUT_EXPORT), 1, 1, 1, 0) == 1) vepersonListExport(expOutputMenuChoice());
      }
      break;
    case UiAction::Change:
      if (is(COM_VEREIN) || is(COM_GRUPPE) || is(DAT_GEBVON) || is(DAT_GEBBIS)) {
        vepersonListLoad();
      } else if (is(LII)) {
        showCount();  // a type-ahead filter reports itself as a change of the list
        vepersonListSelect();
      } else if (is(COM_PERSON)) {
        // Reached by the user's own choice and by the change that vepersonListSelect posts.
        vepersonFormLoad();
      } else if (is(PAN)) {
        // The list tab shows the list anew; the form of the same person keeps what was typed there,
        // so the way back to it asks nothing.
        if (rt::guiGetState(g(PAN)) == 0) pageReopened();
      }
      break;
    case UiAction::DoubleClick:
      // Turns to the form's tab and nothing more. The person gets there through the list's change
      // event.
      if (is(LII)) rt::guiSetState(g(PAN), 1);
      break;
    default:
      break;
  }
}

// Empties the stored record and the remembered birth date. The controls are not touched.
void vepersonPageReset() {
  page() = Page{};
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// Each step needs the one before: the gadgets must exist before UiLoaded fills them and adds the
// list's columns, and the columns must be in the list's record before AfterListColInit can copy
// their titles.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vepersonHookUiDefinition},
    {SysEvent::UiLoaded, &vepersonHookUiLoaded},
    {SysEvent::AfterListColInit, &vepersonHookAfterListColInit},
};

}  // namespace

// A const object at namespace scope is local to its source file in C++. This declaration ahead of
// the definition gives it external linkage, so that other files can refer to the module.
extern const SysModule vepersonModule;
const SysModule vepersonModule = {kIdNames, kHooks, &vepersonUiEvents, &vepersonRegister};
