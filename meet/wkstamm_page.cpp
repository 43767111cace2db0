// Master data page "Vereinsstammdaten verwalten": a meet chooser over the tabs "Vereine", "Sportler"
// and "Kampfrichter", each with a list, a form and the overview export.
#include "meet/wkstamm_page.h"

#include <functional>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/veperson_page.h"
#include "club/veverein.h"
#include "exchange/csvexp.h"
#include "exchange/csvexp_page.h"
#include "meet/wkpick_page.h"
#include "meet/wkstamm.h"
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
#include "ui/uiNumber.h"
#include "ui/uiWindow.h"

// Meet chooser and the club filter and chooser of the athletes and officials tabs (the shared
// competition pickers); 1, or 0 without a meet or after a failed query.
static int wkstammLoadMeets();
// Fills the list filter and the club chooser of the form in one call, both from the chosen meet.
// It has to run before wkstammLoadAthleteList, which reads the filter.
static int wkstammLoadAthleteClubs();
static int wkstammLoadOfficialClubs();
// Tab "Vereine".
static int wkstammLoadClubList();
// Empties the form to the state for a new club, then fills it from the selected row. 1 with no row
// selected as well; 0 without a meet or when the club cannot be read, and the form then stays set
// to a new club.
static int wkstammShowClub();
// 3 saves the form, 2 deletes the shown club after asking. 1 when done or declined; 0 when
// nothing was done (no meet, a refused form, a failed write: the form then keeps what was typed).
static int wkstammWriteClub(int operation);
// Tab "Sportler".
static int wkstammLoadAthleteList();
// Works like wkstammShowClub, but leaves the club chooser to uiSelectKeep instead of resetting it.
static int wkstammShowAthlete();
// Takes the operation codes of wkstammWriteClub. The club is read from the form before the
// operation is looked at, so a delete also ends with 0 when the chooser holds none.
static int wkstammWriteAthlete(int operation);
// Selects the first item, then the first whose first three characters are the code in upper case.
static void wkstammSelectNation(std::int64_t combo, const std::string& code);
// The first three characters of the chosen item; empty for "< keine >" or an empty combo.
static std::string wkstammNationCode(std::int64_t combo);
// Tab "Kampfrichter".
static int wkstammLoadOfficialList();
// Works like wkstammShowAthlete: reset first, then the selected official if there is one.
static int wkstammShowOfficial();
// Takes the same codes and has the same results as wkstammWriteAthlete, including the club needed
// for both operations.
static int wkstammWriteOfficial(int operation);

namespace {

// Pairs the name used in the code with the gadget's text id. The text must match the one given in
// wkstammHookUiDefinition letter for letter, so a gadget renamed there has to be renamed here too.
#define WKSTAMM_IDS(X)                                     \
  X(CON, "#CON_WKSTAMM")                                   \
  X(COM_VERANSTALTUNG, "#COM_WKSTAMM_VERANSTALTUNG")       \
  X(PAN, "#PAN_WKSTAMM")                                   \
  X(LII_VEREINE, "#LII_WKSTAMM_VEREINE")                   \
  X(BUT_VEREXPORT, "#BUT_WKSTAMM_VEREXPORT")               \
  X(STR_VEREINNAME, "#STR_WKSTAMM_VEREINNAME")             \
  X(COM_NATION, "#COM_WKSTAMM_NATION")                     \
  X(COM_LSV, "#COM_WKSTAMM_LSV")                           \
  X(STR_VEREINDSV, "#STR_WKSTAMM_VEREINDSV")               \
  X(STR_VAWNAME, "#STR_WKSTAMM_VAWNAME")                   \
  X(STR_VAWVORNAME, "#STR_WKSTAMM_VAWVORNAME")             \
  X(STR_VAWADRESSE, "#STR_WKSTAMM_VAWADRESSE")             \
  X(STR_VAWPLZ, "#STR_WKSTAMM_VAWPLZ")                     \
  X(STR_VAWORT, "#STR_WKSTAMM_VAWORT")                     \
  X(STR_VAWTEL, "#STR_WKSTAMM_VAWTEL")                     \
  X(STR_VAWFAX, "#STR_WKSTAMM_VAWFAX")                     \
  X(STR_VAWMAIL, "#STR_WKSTAMM_VAWMAIL")                   \
  X(BUT_VERSPEICHERN, "#BUT_WKSTAMM_VERSPEICHERN")         \
  X(BUT_VERLOESCHEN, "#BUT_WKSTAMM_VERLOESCHEN")           \
  X(COM_VEREIN, "#COM_WKSTAMM_VEREIN")                     \
  X(COM_SPOSORTIERUNG, "#COM_WKSTAMM_SPOSORTIERUNG")       \
  X(LII_SPORTLER, "#LII_WKSTAMM_SPORTLER")                 \
  X(TXT_SPOANZEINTR, "#TXT_WKSTAMM_SPOANZEINTR")           \
  X(BUT_SPOEXPORT, "#BUT_WKSTAMM_SPOEXPORT")               \
  X(STR_SPONAME, "#STR_WKSTAMM_SPONAME")                   \
  X(STR_SPOVORNAME, "#STR_WKSTAMM_SPOVORNAME")             \
  X(DAT_SPOGEBURT, "#DAT_WKSTAMM_SPOGEBURT")               \
  X(STR_SPOGEBURT, "#STR_WKSTAMM_SPOGEBURT")               \
  X(OPT_SPOGENSM, "#OPT_WKSTAMM_SPOGENSM")                 \
  X(OPT_SPOGENSW, "#OPT_WKSTAMM_SPOGENSW")                 \
  X(COM_SPONAT1, "#COM_WKSTAMM_SPONAT1")                   \
  X(COM_SPONAT2, "#COM_WKSTAMM_SPONAT2")                   \
  X(COM_SPONAT3, "#COM_WKSTAMM_SPONAT3")                   \
  X(STR_SPODSV, "#STR_WKSTAMM_SPODSV")                     \
  X(COM_SPOVEREIN, "#COM_WKSTAMM_SPOVEREIN")               \
  X(BUT_SPOSPEICHERN, "#BUT_WKSTAMM_SPOSPEICHERN")         \
  X(BUT_SPOLOESCHEN, "#BUT_WKSTAMM_SPOLOESCHEN")           \
  X(COM_KARIVEREIN, "#COM_WKSTAMM_KARIVEREIN")             \
  X(LII_KAMPFRICHTER, "#LII_WKSTAMM_KAMPFRICHTER")         \
  X(TXT_KARIANZEINTR, "#TXT_WKSTAMM_KARIANZEINTR")         \
  X(BUT_KARIEXPORT, "#BUT_WKSTAMM_KARIEXPORT")             \
  X(STR_KARINAME, "#STR_WKSTAMM_KARINAME")                 \
  X(STR_KARIVORNAME, "#STR_WKSTAMM_KARIVORNAME")           \
  X(COM_KARIGRUPPE, "#COM_WKSTAMM_KARIGRUPPE")             \
  X(COM_KARIDETVEREIN, "#COM_WKSTAMM_KARIDETVEREIN")       \
  X(BUT_KARISPEICHERN, "#BUT_WKSTAMM_KARISPEICHERN")       \
  X(BUT_KARILOESCHEN, "#BUT_WKSTAMM_KARILOESCHEN")
QUV_DECLARE_IDS(wkstamm, WKSTAMM_IDS)

// The page record: the record shown in each form, -1 for a new one.
struct Page {
  // Decides what a save does: wkstammSaveClub gets it as the club id, where -1 inserts and any
  // real id overwrites that club. Set by wkstammShowClub and reset when the page is loaded.
  std::int64_t club = -1;
  // Copied into the athlete's iId on saving. Below 0 it also switches on the check for doubles and
  // the club question for new records.
  std::int64_t athlete = -1;
  // Has the same role for officials as the athlete field above.
  std::int64_t official = -1;
};

// The one record all functions of the page share; it is created on the first call and put back to
// its defaults in wkstammHookUiLoaded.
Page& page() {
  static Page p;
  return p;
}

// The order is that of WKSTAMM_CLUB_FORM::zContact, since both are walked with the same index:
// entry 3 is the postcode in both. Swapping two entries here would load and store those fields
// crosswise.
constexpr Id kContactFields[] = {STR_VAWNAME, STR_VAWVORNAME, STR_VAWADRESSE, STR_VAWPLZ,
                                 STR_VAWORT,  STR_VAWTEL,     STR_VAWFAX,     STR_VAWMAIL};

using pagekit::text;

// Callers take a value below 0 as "no meet chosen" and stop before querying or writing.
std::int64_t chosenMeet() {
  return wkpickChosen(g(COM_VERANSTALTUNG));
}

// The record of the selected row of a list, -1 when none is selected.
std::int64_t selectedRow(Id list) {
  // The state of a list is its selected row, and the row's item data is the record id that addRow
  // stored there. A row number alone would not do, as it changes with sorting and reloading.
  const int row = static_cast<int>(rt::guiGetState(g(list)));
  return row >= 0 ? rt::guiGetItemData(g(list), row) : -1;
}

// Joins the column texts with line breaks into the single text the list takes: A, B and C become
// "A\nB\nC", so the order of the texts is the order of the columns. The record id goes into the
// item data, where selectedRow finds it again.
void addRow(Id list, const std::vector<std::string>& texts, std::int64_t id, std::int64_t image = 0) {
  std::string line;
  for (const std::string& t : texts) line += (line.empty() ? "" : "\n") + t;
  rt::guiSetItemData(g(list), rt::guiAddItem(g(list), -1, line, image), id);
}

// Posts the change instead of reloading at once: the event comes back through wkstammUiEvents,
// whose panel branch calls reloadTab. Opening the page, choosing a meet and a finished write all
// take this one path.
void postPanelChange() {
  uiEventPost(kUiEventGadget, kUiWinMain, g(PAN), kUiTypeChange);
}

// Reads only the tab shown; the others are read when the panel changes to them. The order within a
// tab matters: the club filter before the list that is limited by it, and the list before the
// form, which shows the selected row.
void reloadTab() {
  switch (rt::guiGetState(g(PAN))) {
    // The case numbers are the positions of the dlgTab calls in wkstammHookUiDefinition: 0 clubs,
    // 1 athletes, 2 officials.
    case 0:
      wkstammLoadClubList();
      wkstammShowClub();
      break;
    case 1:
      wkstammLoadAthleteClubs();
      wkstammLoadAthleteList();
      wkstammShowAthlete();
      break;
    case 2:
      wkstammLoadOfficialClubs();
      wkstammLoadOfficialList();
      wkstammShowOfficial();
      break;
    default:
      break;
  }
}

// Another desk stored something: the chooser and the lists of the tab shown are read anew with
// their chosen records kept, then the form shows its record as stored now.
void refreshFromElsewhere() {
  // Remembers the chosen record by its id, not its row, because a refill can move it: a club in
  // row 4 stands in row 5 once another desk has added one sorting before it. When the record is
  // gone, the choice stays as the refill left it.
  const auto keep = [](Id id, const std::function<void()>& fill) {
    const std::int64_t record = pagekit::chosenRecord(g(id));
    fill();
    if (record >= 0 && pagekit::rowOfRecord(g(id), record) >= 0) pagekit::chooseRecord(g(id), record);
  };
  // The meet comes first, as every list and form below is read for the chosen meet.
  keep(COM_VERANSTALTUNG, [] { wkstammLoadMeets(); });
  switch (rt::guiGetState(g(PAN))) {
    case 0:
      keep(LII_VEREINE, [] { wkstammLoadClubList(); });
      wkstammShowClub();
      break;
    case 1:
      // One call fills both choosers, so the calls are nested: the outer one remembers the filter,
      // the inner one the form's chooser, then both are filled and chosen again from the inside
      // out. The filter must be back in place before the next line reads the list through it.
      keep(COM_VEREIN, [&keep] { keep(COM_SPOVEREIN, [] { wkstammLoadAthleteClubs(); }); });
      keep(LII_SPORTLER, [] { wkstammLoadAthleteList(); });
      wkstammShowAthlete();
      break;
    case 2:
      // Nested for the same reason as on the athletes tab.
      keep(COM_KARIVEREIN, [&keep] { keep(COM_KARIDETVEREIN, [] { wkstammLoadOfficialClubs(); }); });
      keep(LII_KAMPFRICHTER, [] { wkstammLoadOfficialList(); });
      wkstammShowOfficial();
      break;
    default:
      break;
  }
}

void error(const std::string& message) {
  uiMessageShow(message, "", kUiMsgError, 0, 1, "OK");
}

// Asks the delete question; true for "Löschen".
bool confirmDelete(const std::string& title, const std::string& question) {
  // Stores the question under a key; the call below names only that key, so the text has to be
  // added first.
  uiMessageAdd("wkstamm-delete", question, kUiMsgWarning);
  // The buttons are given as pairs of value and text, 1 for "Löschen" and 0 for "Abbrechen". Any
  // answer other than 1 counts as no.
  return sysMessageAskDelete(title, "wkstamm-delete", kUiMsgWarning, 1, "Löschen", 0, "Abbrechen") == 1;
}

// Deletes with the progress window open. A failure has been shown by the access layer; it leaves the
// form as it is.
int deleteWith(const std::string& progress, int (*remove)(std::int64_t), std::int64_t id) {
  // Code 4 opens the window and code 5 closes it. The closing call does not depend on the result,
  // so a failed delete does not leave the window standing.
  uiProgressWindow(4, progress, 0);
  const int done = remove(id);
  uiProgressWindow(5);
  return done;
}

// The ids of a list's rows in the order shown.
int exportOverview(WkstammOverview kind, Id list, std::int64_t output) {
  // Carries one export from the list to the output: file, records, then document or CSV job. 0
  // without a meet, after a cancelled file choice, a failed read or a document that could not be
  // created.
  const std::int64_t meet = chosenMeet();
  if (meet < 0) return 0;
  const std::string title = wkstammOverviewTitle(kind);
  // The title serves as the suggested name, for example "Vereinsübersicht speichern". The answer
  // "#" stands for a cancelled choice and ends the export before anything is read.
  const std::string path = expChooseFile(title + " speichern", prefsStr("Letzter Pfad"), output);
  if (path == "#") return 0;
  std::vector<WKSTAMM_RECORD> records;
  // Exactly the rows the list shows: a type-ahead filter hides rows, and hidden rows are not printed.
  if (!wkstammGatherRecords(kind, pagekit::recordsInSight(g(list)), records)) return 0;
  // PDF and printer share the same document and differ only in the last step, so a change of
  // layout reaches both.
  if (output == kExpPdf || output == kExpPrinter) {
    VECVI_DOCUMENT* doc = wkstammOverviewDocument(kind, meet, records);
    if (!doc) return 0;
    // From here on the document belongs to the preview or to the PDF step; it is not used again in
    // this function.
    if (output == kExpPrinter)
      printShowPreview(doc);
    else
      expFinishPdf(doc, path, 0);
  } else if (output == kExpCsv) {
    // Only describes the job and hands it to the export page. A result of 1 therefore means that
    // the page was given the job, not that a file has been written.
    CSVEXP_DEFINITION definition;
    wkstammOverviewCsv(kind, records, path, definition);
    csvexpOpen(std::move(definition));
  }
  return 1;
}

// Callers pass the number of rows read from the database. Rows hidden by a type-ahead filter still
// count here, although exportOverview leaves them out.
void setCount(Id label, std::size_t n) {
  rt::guiSetText(g(label), "Anzahl Einträge: " + std::to_string(n));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Choosers

int wkstammLoadMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG));
}

int wkstammLoadAthleteClubs() {
  // The order of the arguments matters: first the filter above the list, where -1 stands for all
  // clubs, then the chooser in the form, then the meet both depend on.
  return wkpickFillClubPair(g(COM_VEREIN), g(COM_SPOVEREIN), g(COM_VERANSTALTUNG));
}

int wkstammLoadOfficialClubs() {
  return wkpickFillClubPair(g(COM_KARIVEREIN), g(COM_KARIDETVEREIN), g(COM_VERANSTALTUNG));
}

void wkstammSelectNation(std::int64_t combo, const std::string& code) {
  // Leaves the matching to the helper of the contact person page, so nations are chosen by the
  // same rule on both pages.
  vepersonNationSelect(combo, code);
}

std::string wkstammNationCode(std::int64_t combo) {
  // Counterpart of wkstammSelectNation: what this returns is stored and later handed back to that
  // function to find the item again.
  return vepersonNationGet(combo);
}

// ---------------------------------------------------------------------------------------------
// Clubs

int wkstammLoadClubList() {
  const std::int64_t meet = chosenMeet();
  // Shared by the two lambdas below: the first reads the clubs into it, the second turns them into
  // list rows. Keeping the steps apart lets the read finish before the shown rows are replaced.
  std::vector<WKSTAMM_CLUB_ROW> rows;
  // Without a meet the list empties; a read that fails leaves the rows shown.
  if (!pagekit::refill(g(LII_VEREINE), [&] { return meet < 0 || wkstammQueryClubList(meet, rows); },
                       [&] {
                         for (const WKSTAMM_CLUB_ROW& r : rows) addRow(LII_VEREINE, wkstammClubTexts(r), r.iId);
                       }))
    return 0;
  // Without a meet the refill itself succeeds with an empty list, yet the result is 0. A 0
  // therefore does not by itself mean a failed query.
  return meet >= 0 ? 1 : 0;
}

int wkstammShowClub() {
  // Does its work when the function is left, by whichever return, so it has to stand before the
  // first of them. The save button names the form, as it does in uiFormBind.
  const UiFormShownOnReturn shown({g(BUT_VERSPEICHERN)});
  rt::guiSetText(g(STR_VEREINNAME), "");
  rt::guiSetText(g(STR_VEREINDSV), "");
  for (Id id : kContactFields) rt::guiSetText(g(id), "");
  uiSelectReset(g(COM_LSV), 0);
  rt::guiSetState(g(COM_NATION), 0);
  // Reset before anything below can return. A save after an early return then creates a new club
  // and cannot land on the one shown before.
  page().club = -1;
  rt::guiSetText(g(BUT_VERSPEICHERN), "neuen Verein anlegen");
  rt::guiDisable(g(BUT_VERLOESCHEN), true);
  const std::int64_t meet = chosenMeet();
  if (meet < 0) return 0;
  const std::int64_t club = selectedRow(LII_VEREINE);
  // No selected row is the normal way to enter a new club, hence 1 and not 0.
  if (club < 0) return 1;
  WKSTAMM_CLUB_FORM f;
  if (!wkstammQueryClub(meet, club, f)) return 0;
  rt::guiSetText(g(STR_VEREINNAME), f.zName);
  rt::guiSetText(g(STR_VEREINDSV), f.zDsv);
  // Eight is the length of both kContactFields and zContact; a further contact field has to be
  // added to both and to this bound.
  for (std::size_t i = 0; i < 8; ++i) rt::guiSetText(g(kContactFields[i]), f.zContact[i]);
  // iLsv is the position in the federation chooser, and wkstammWriteClub stores that position
  // again. Reordering vevereinFederationItems would therefore give stored clubs another
  // federation.
  uiSelectByIndex(g(COM_LSV), f.iLsv);
  // The stored code is found whatever its case, so saving an unchanged form keeps it.
  wkstammSelectNation(g(COM_NATION), f.zLand);
  // Set only once the club has been read and the fields are filled. Button text and delete button
  // change with it, so the form is either wholly "new" or wholly "existing".
  page().club = club;
  rt::guiSetText(g(BUT_VERSPEICHERN), "Änderungen speichern");
  rt::guiDisable(g(BUT_VERLOESCHEN), false);
  return 1;
}

int wkstammWriteClub(int operation) {
  const std::int64_t meet = chosenMeet();
  if (meet < 0) return 0;
  if (operation == 2) {
    // A form for a new club has no record behind it to delete.
    if (page().club < 0) return 0;
    if (!confirmDelete("Verein löschen",
                       "Soll der ausgewählte Verein wirklich gelöscht werden? Es werden auch alle Sportler dieses "
                       "Vereins mit ihren Daten gelöscht."))
      return 1;
    // Deletes the club shown in the form, not the row selected at this moment.
    return deleteWith("Verein wird gelöscht", &wkstammDeleteClub, page().club);
  }
  if (operation != 3) return 0;
  WKSTAMM_CLUB_FORM f;
  f.zName = text(STR_VEREINNAME);
  // wkstammSaveClub refuses an empty name as well; checking here gives the user a message that
  // says what is missing.
  if (f.zName.empty()) {
    error("Es wird ein Vereinsname benötigt.");
    return 0;
  }
  f.zLand = wkstammNationCode(g(COM_NATION));
  f.iLsv = uiChosenIndex(g(COM_LSV));
  // Without a choice the index is below 0; it is stored as 0, the first item of the chooser and
  // the default of iLsv.
  if (f.iLsv < 0) f.iLsv = 0;
  f.zDsv = text(STR_VEREINDSV);
  // The code is passed on as text, so this check is the point on this page where a wrong entry is
  // stopped. It must stay before the save.
  if (!uiNumbersValid({{g(STR_VEREINDSV), kMiscNumberCode, "DSV-Kennzahl"}})) return 0;
  for (std::size_t i = 0; i < 8; ++i) f.zContact[i] = text(kContactFields[i]);
  // A failed write has been shown by the access layer; the form keeps what was typed.
  return wkstammSaveClub(meet, page().club, f) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Athletes

int wkstammLoadAthleteList() {
  const std::int64_t meet = chosenMeet();
  std::vector<WKSTAMM_ATHLETE> rows;
  // The position in the sort chooser is passed on as the sort order, so its items must stay in the
  // order of the kWkstammSort constants: 0 gender, 1 birth date, 2 club.
  if (!pagekit::refill(
          g(LII_SPORTLER),
          [&] {
            return meet < 0 || wkstammQueryAthleteList(meet, wkpickChosen(g(COM_VEREIN)),
                                                       static_cast<int>(rt::guiGetState(g(COM_SPOSORTIERUNG))), rows);
          },
          [&] {
            for (const WKSTAMM_ATHLETE& a : rows)
              addRow(LII_SPORTLER, wkstammAthleteTexts(a), a.iId, uiIconGender(a.iGens));
          }))
    return 0;
  // Reached only after a successful refill, so after a failed read the old rows keep their old
  // count. Without a meet it shows 0.
  setCount(TXT_SPOANZEINTR, rows.size());
  return meet >= 0 ? 1 : 0;
}

int wkstammShowAthlete() {
  const UiFormShownOnReturn shown({g(BUT_SPOSPEICHERN)});
  for (Id id : {STR_SPONAME, STR_SPOVORNAME, STR_SPOGEBURT, STR_SPODSV}) rt::guiSetText(g(id), "");
  uiDateSet(g(DAT_SPOGEBURT), 0);
  // Unlocked again here because an athlete shown before may have had a full birth date, which
  // locks the year field.
  rt::guiDisable(g(STR_SPOGEBURT), false);
  // Male is preset, matching the default of WKSTAMM_ATHLETE::iGens.
  rt::guiSetState(g(OPT_SPOGENSM), 1);
  for (Id id : {COM_SPONAT1, COM_SPONAT2, COM_SPONAT3}) rt::guiSetState(g(id), 0);
  // A new athlete keeps the club chosen before: several of one club are entered in a row.
  uiSelectKeep(g(COM_SPOVEREIN), -1);
  // As in the club form, reset before the first return, so that a later save cannot overwrite the
  // athlete shown before.
  page().athlete = -1;
  rt::guiSetText(g(BUT_SPOSPEICHERN), "neuen Sportler anlegen");
  rt::guiDisable(g(BUT_SPOLOESCHEN), true);
  if (chosenMeet() < 0) return 0;
  const std::int64_t id = selectedRow(LII_SPORTLER);
  if (id < 0) return 1;
  WKSTAMM_ATHLETE a;
  if (!wkstammQueryAthlete(id, a)) return 0;
  rt::guiSetText(g(STR_SPONAME), a.zName);
  rt::guiSetText(g(STR_SPOVORNAME), a.zVorname);
  rt::guiSetText(g(STR_SPODSV), std::to_string(a.iDsvId));
  rt::guiSetState(g(a.iGens != 0 ? OPT_SPOGENSM : OPT_SPOGENSW), 1);
  // Splits the year off to tell a full date from a year alone. 20080315 gives 2008, and 20080000
  // is less than the date, so day and month are known. 20080000 gives 2008 too, but nothing is
  // left over, so only the year is shown.
  const std::int64_t year = a.iDatum / 10000;
  if (year * 10000 < a.iDatum) {
    uiDateSet(g(DAT_SPOGEBURT), a.iDatum);
    // Date and year exclude each other in the form: with a full date the year stays empty and
    // locked.
    rt::guiDisable(g(STR_SPOGEBURT), true);
  } else {
    // An unknown date, stored as 0, ends up here too and shows the year 0. A save then refuses it
    // until a date or a four-digit year is entered.
    rt::guiSetText(g(STR_SPOGEBURT), std::to_string(year));
  }
  uiSelectByData(g(COM_SPOVEREIN), a.iVerein, kUiSelectAsStored);
  // The position in this array is the index in zNation; wkstammWriteAthlete uses the same order
  // for the way back.
  const Id nations[] = {COM_SPONAT1, COM_SPONAT2, COM_SPONAT3};
  for (std::size_t i = 0; i < 3; ++i) wkstammSelectNation(g(nations[i]), a.zNation[i]);
  page().athlete = a.iId;
  rt::guiSetText(g(BUT_SPOSPEICHERN), "Änderungen speichern");
  rt::guiDisable(g(BUT_SPOLOESCHEN), false);
  return 1;
}

int wkstammWriteAthlete(int operation) {
  if (chosenMeet() < 0) return 0;
  // The condition covers only the save of a new athlete. That one takes its club through
  // wkpickClubForNew, which also gets the subject "Der Sportler"; an update or a delete takes the
  // club as chosen.
  const std::int64_t club = operation == 3 && page().athlete < 0 ? wkpickClubForNew(g(COM_SPOVEREIN), "Der Sportler")
                                                                 : wkpickChosen(g(COM_SPOVEREIN));
  if (club < 0) return 0;
  if (operation == 2) {
    // The birth fields play no part in a delete: athletes without a known birth date go too.
    if (page().athlete < 0) return 0;
    if (!confirmDelete("Sportler löschen",
                       "Soll der ausgewählte Sportler wirklich gelöscht werden? Es werden auch alle Meldungen und "
                       "Starts gelöscht."))
      return 1;
    return deleteWith("Sportler wird gelöscht", &wkstammDeleteAthlete, page().athlete);
  }
  if (operation != 3) return 0;
  WKSTAMM_ATHLETE a;
  a.iId = page().athlete;
  a.iVerein = club;
  // Only a marked "weiblich" gives 0; anything else is stored as 1.
  a.iGens = rt::guiGetState(g(OPT_SPOGENSW)) == 1 ? 0 : 1;
  // The year is checked only when no date is set. With a date the year field is empty and locked,
  // and checking it could refuse a valid form.
  if (uiDateGet(g(DAT_SPOGEBURT)) <= 0 && !uiNumbersValid({{g(STR_SPOGEBURT), kMiscNumberYear, "Geburtsjahr"}}))
    return 0;
  // A set date wins over the year: 20080315 is kept as it is. Without a date, "2008" becomes
  // 20080000, while "08" gives -1 and is refused below.
  a.iDatum = wkstammBirthDate(uiDateGet(g(DAT_SPOGEBURT)), text(STR_SPOGEBURT));
  if (a.iDatum < 0) {
    error("Es wird ein Geburtsdatum oder ein vierstelliges Geburtsjahr benötigt.");
    return 0;
  }
  // Needs the finished value from above, since it is compared with today and with the last session
  // day of the meet. The returned text is shown to the user unchanged.
  if (const std::string refused = wkstammBirthDateRefused(chosenMeet(), a.iDatum); !refused.empty()) {
    error(refused);
    return 0;
  }
  // An empty DSV-ID is written into the field as 0, so that the check and the conversion below
  // both get a number. 0 means none: wkstammAthleteExists compares only ids above 0, so many
  // athletes may have it.
  if (text(STR_SPODSV).empty()) rt::guiSetText(g(STR_SPODSV), "0");
  if (!uiNumbersValid({{g(STR_SPODSV), kMiscNumberCode, "DSV-ID"}})) return 0;
  a.zName = text(STR_SPONAME);
  a.zVorname = text(STR_SPOVORNAME);
  if (a.zName.empty() || a.zVorname.empty()) {
    error("Es wird der Name des Sportlers benötigt.");
    return 0;
  }
  a.iDsvId = miscTextToInt(text(STR_SPODSV));
  const Id nations[] = {COM_SPONAT1, COM_SPONAT2, COM_SPONAT3};
  for (std::size_t i = 0; i < 3; ++i) a.zNation[i] = wkstammNationCode(g(nations[i]));
  // Only a new athlete is checked for doubles. On an update the athlete's own stored record has
  // the same name, birth date and DSV-ID and would fit the rule itself.
  if (a.iId < 0) {
    const int found = wkstammAthleteExists(a);
    // -1 means that the query failed, so whether there is a double is unknown. The save stops
    // rather than risk one.
    if (found < 0) return 0;
    if (found > 0) {
      error("Dieser Sportler existiert bereits in diesem Verein oder die DSV-ID ist bereits vergeben.");
      return 0;
    }
  }
  // A failed write has been shown by the access layer; the form keeps what was typed.
  return wkstammSaveAthlete(a) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Officials

int wkstammLoadOfficialList() {
  const std::int64_t meet = chosenMeet();
  std::vector<WKSTAMM_OFFICIAL> rows;
  // Read first, then filled, as in the club list; the chosen club limits the query, with -1 for
  // all clubs of the meet.
  if (!pagekit::refill(g(LII_KAMPFRICHTER),
                       [&] { return meet < 0 || wkstammQueryOfficialList(meet, wkpickChosen(g(COM_KARIVEREIN)), rows); },
                       [&] {
                         for (const WKSTAMM_OFFICIAL& o : rows)
                           addRow(LII_KAMPFRICHTER, wkstammOfficialTexts(o), o.iId);
                       }))
    return 0;
  setCount(TXT_KARIANZEINTR, rows.size());
  return meet >= 0 ? 1 : 0;
}

int wkstammShowOfficial() {
  const UiFormShownOnReturn shown({g(BUT_KARISPEICHERN)});
  rt::guiSetText(g(STR_KARINAME), "");
  rt::guiSetText(g(STR_KARIVORNAME), "");
  uiSelectReset(g(COM_KARIGRUPPE), 0);
  uiSelectKeep(g(COM_KARIDETVEREIN), -1);
  // Set back before the returns below for the same reason as in the other two forms.
  page().official = -1;
  rt::guiSetText(g(BUT_KARISPEICHERN), "neuen Kampfrichter anlegen");
  rt::guiDisable(g(BUT_KARILOESCHEN), true);
  if (chosenMeet() < 0) return 0;
  const std::int64_t id = selectedRow(LII_KAMPFRICHTER);
  if (id < 0) return 1;
  WKSTAMM_OFFICIAL o;
  if (!wkstammQueryOfficial(id, o)) return 0;
  rt::guiSetText(g(STR_KARINAME), o.zName);
  rt::guiSetText(g(STR_KARIVORNAME), o.zVorname);
  // The group is found by its item data and not by its position: group 3, "Schiedsrichter", stands
  // at position 2.
  uiSelectByData(g(COM_KARIGRUPPE), o.iGruppe, kUiSelectAsStored);
  uiSelectByData(g(COM_KARIDETVEREIN), o.iVerein, kUiSelectAsStored);
  page().official = o.iId;
  rt::guiSetText(g(BUT_KARISPEICHERN), "Änderungen speichern");
  rt::guiDisable(g(BUT_KARILOESCHEN), false);
  return 1;
}

int wkstammWriteOfficial(int operation) {
  if (chosenMeet() < 0) return 0;
  // Follows the rule of wkstammWriteAthlete: only a new official takes the club through
  // wkpickClubForNew.
  const std::int64_t club = operation == 3 && page().official < 0
                                ? wkpickClubForNew(g(COM_KARIDETVEREIN), "Der Kampfrichter")
                                : wkpickChosen(g(COM_KARIDETVEREIN));
  if (club < 0) return 0;
  if (operation == 2) {
    if (page().official < 0) return 0;
    if (!confirmDelete("Kampfrichter löschen", "Soll der ausgewählte Kampfrichter wirklich gelöscht werden?"))
      return 1;
    return deleteWith("Kampfrichter wird gelöscht", &wkstammDeleteOfficial, page().official);
  }
  if (operation != 3) return 0;
  WKSTAMM_OFFICIAL o;
  o.iId = page().official;
  o.iVerein = club;
  o.zName = text(STR_KARINAME);
  o.zVorname = text(STR_KARIVORNAME);
  // Reads the item data, 1 to 4 as set in wkstammHookUiLoaded, which is the value stored as
  // iGruppe.
  o.iGruppe = wkpickChosen(g(COM_KARIGRUPPE));
  if (o.zName.empty() || o.zVorname.empty()) {
    error("Es wird der Name des Kampfrichters benötigt.");
    return 0;
  }
  // Doubles are looked for by name and first name within the club, so the same person may be
  // entered for two clubs. An update is left out, as it would match itself.
  if (o.iId < 0) {
    const int found = wkstammOfficialExists(o);
    if (found < 0) return 0;
    if (found > 0) {
      error("Dieser Kampfrichter existiert bereits in diesem Verein.");
      return 0;
    }
  }
  // A failed write has been shown by the access layer; the form keeps what was typed.
  return wkstammSaveOfficial(o) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Overviews

int wkstammExportClubs(std::int64_t kind) {
  // Here kind is the output (PDF, printer or CSV) and not the kind of overview, which is fixed by
  // the function. The same holds for the two functions below.
  return exportOverview(WkstammOverview::Clubs, LII_VEREINE, kind);
}

int wkstammExportAthletes(std::int64_t kind) {
  return exportOverview(WkstammOverview::Athletes, LII_SPORTLER, kind);
}

int wkstammExportOfficials(std::int64_t kind) {
  return exportOverview(WkstammOverview::Officials, LII_KAMPFRICHTER, kind);
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkstammHookUiDefinition() {
  using pagekit::label;
  // Gives the three lists the same look; the columns follow in wkstammHookUiLoaded.
  auto list = [](const std::string& id) {
    dlgGadget("listicon", id, "",
              "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  };
  // Opens and closes its own box, so it can be placed anywhere without a further dlgClose. The
  // save button comes first and is the default one.
  auto buttons = [](const std::string& save, const std::string& saveText, const std::string& remove,
                    const std::string& removeText) {
    dlgHBox("no");
    dlgGadget("button", save, saveText, "#KX_Button_Default");
    dlgGadget("button", remove, removeText);
    dlgClose();
  };
  const std::string image = "#KX_ComboBox_Image";
  uiContainerBegin("WKSTAMM", "Vereinsstammdaten verwalten", 2);
  dlgHBox("item:2");
  dlgGadget("text", "", "Veranstaltung:");
  dlgGadget("combobox", "#COM_WKSTAMM_VERANSTALTUNG", "", image);
  dlgClose();
  // Each box, grid, frame and tab opened from here on needs its own dlgClose in reverse order. One
  // missing or too many would put the following gadgets into the wrong parent.
  dlgPanel("#PAN_WKSTAMM");

  // The order of the three tabs gives them the numbers 0 to 2, on which reloadTab,
  // refreshFromElsewhere and the tab images rely.
  dlgTab("Vereine");
  dlgVBox("item:2");
  dlgGadget("text", "", "Vorhandene Vereine:");
  list("#LII_WKSTAMM_VEREINE");
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_WKSTAMM_VEREXPORT", "Ansicht exportieren");
  dlgClose();
  dlgFrame("", "Vereinsdetails");
  dlgHBox("equal");
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Vereinsdaten:", "", -1, -1, 2);
  dlgEmpty(2);
  label("Vereinsname:");
  dlgGadget("string", "#STR_WKSTAMM_VEREINNAME");
  label("Nation:");
  // This page adds no nation items itself; the class marks the combo box for filling. The nation
  // choosers of the athletes carry a class of their own.
  dlgGadget("combobox", "#COM_WKSTAMM_NATION", "", "", -1, -1, -1, -1, "class='fill-nation-club'");
  label("Landesschwimmverband:");
  dlgGadget("combobox", "#COM_WKSTAMM_LSV");
  label("DSV-Kennzahl:");
  dlgGadget("string", "#STR_WKSTAMM_VEREINDSV", "", "#KX_String_Numeric");
  dlgClose();
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Verantwortlicher:", "", -1, -1, 2);
  dlgEmpty(2);
  // Runs in the order of kContactFields, so the form reads in the same sequence as the stored
  // contact.
  const std::pair<const char*, const char*> contact[] = {
      {"Name:", "#STR_WKSTAMM_VAWNAME"}, {"Vorname:", "#STR_WKSTAMM_VAWVORNAME"},
      {"Adresse:", "#STR_WKSTAMM_VAWADRESSE"}, {"Postleitzahl:", "#STR_WKSTAMM_VAWPLZ"},
      {"Ort:", "#STR_WKSTAMM_VAWORT"}, {"Telefon:", "#STR_WKSTAMM_VAWTEL"},
      {"Telefax:", "#STR_WKSTAMM_VAWFAX"}, {"E-Mail:", "#STR_WKSTAMM_VAWMAIL"}};
  for (const auto& [l, id] : contact) {
    label(l);
    dlgGadget("string", id);
  }
  dlgClose();  // grid
  dlgClose();  // hbox
  dlgClose();  // frame
  buttons("#BUT_WKSTAMM_VERSPEICHERN", "  neuen Verein anlegen  ", "#BUT_WKSTAMM_VERLOESCHEN", "Verein löschen");
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Sportler");
  dlgVBox("item:3");
  dlgFrame("", "Anzeige");
  dlgGridBox(2, "item:2");
  label("Verein:");
  dlgGadget("combobox", "#COM_WKSTAMM_VEREIN", "", image);
  label("Sortierung:");
  dlgGadget("combobox", "#COM_WKSTAMM_SPOSORTIERUNG", "", image);
  dlgClose();
  dlgClose();
  dlgGadget("text", "", "Vorhandene Sportler:");
  list("#LII_WKSTAMM_SPORTLER");
  dlgHBox("item:1");
  dlgGadget("text", "#TXT_WKSTAMM_SPOANZEINTR", "Anzahl Einträge: 0");
  dlgGadget("button", "#BUT_WKSTAMM_SPOEXPORT", "Ansicht exportieren");
  dlgClose();
  dlgFrame("", "Sportlerdetails");
  dlgGridBox(2, "item:2");
  label("Name:");
  dlgGadget("string", "#STR_WKSTAMM_SPONAME");
  label("Vorname:");
  dlgGadget("string", "#STR_WKSTAMM_SPOVORNAME");
  label("Geburtsdatum:");
  dlgHBox("no");
  // The check box allows the date to be left out. uiDateGet then gives no value above 0, and the
  // year field beside it counts.
  dlgGadget("date", "#DAT_WKSTAMM_SPOGEBURT", "", "#KX_Date_CheckBox", 100);
  dlgGadget("text", "", "Geburtsjahr:");
  dlgGadget("string", "#STR_WKSTAMM_SPOGEBURT", "", "#KX_String_Numeric", 80);
  dlgClose();
  label("Geschlecht:");
  dlgHBox("no");
  // The shared group makes the two options exclude each other although they are separate gadgets.
  for (const auto& [id, t] : {std::pair{"#OPT_WKSTAMM_SPOGENSM", "männlich"}, std::pair{"#OPT_WKSTAMM_SPOGENSW", "weiblich"}})
    dlgGadget("option", id, t, "", -1, -1, -1, -1, "group='wkstammgens'");
  dlgClose();
  label("Nationalität:");
  dlgHBox("equal");
  for (const char* id : {"#COM_WKSTAMM_SPONAT1", "#COM_WKSTAMM_SPONAT2", "#COM_WKSTAMM_SPONAT3"})
    dlgGadget("combobox", id, "", "", -1, -1, -1, -1, "class='fill-nation-person'");
  dlgClose();
  label("DSV-ID:");
  dlgGadget("string", "#STR_WKSTAMM_SPODSV", "", "#KX_String_Numeric");
  label("Verein:");
  dlgGadget("combobox", "#COM_WKSTAMM_SPOVEREIN", "", image);
  dlgClose();  // grid
  dlgClose();  // frame
  buttons("#BUT_WKSTAMM_SPOSPEICHERN", "neuen Sportler anlegen", "#BUT_WKSTAMM_SPOLOESCHEN", "Sportler löschen");
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Kampfrichter");
  dlgVBox("item:3");
  dlgFrame("", "Anzeige");
  dlgGridBox(2, "item:2");
  label("Verein:");
  dlgGadget("combobox", "#COM_WKSTAMM_KARIVEREIN", "", image);
  dlgClose();
  dlgClose();
  dlgGadget("text", "", "Vorhandene Kampfrichter:");
  list("#LII_WKSTAMM_KAMPFRICHTER");
  dlgHBox("item:1");
  dlgGadget("text", "#TXT_WKSTAMM_KARIANZEINTR", "Anzahl Einträge: 0");
  dlgGadget("button", "#BUT_WKSTAMM_KARIEXPORT", "Ansicht exportieren");
  dlgClose();
  dlgFrame("", "Kampfrichterdetails");
  dlgGridBox(2, "item:2");
  label("Name:");
  dlgGadget("string", "#STR_WKSTAMM_KARINAME");
  label("Vorname:");
  dlgGadget("string", "#STR_WKSTAMM_KARIVORNAME");
  label("Kampfrichtergruppe:");
  dlgGadget("combobox", "#COM_WKSTAMM_KARIGRUPPE");
  label("Verein:");
  dlgGadget("combobox", "#COM_WKSTAMM_KARIDETVEREIN", "", image);
  dlgClose();  // grid
  dlgClose();  // frame
  buttons("#BUT_WKSTAMM_KARISPEICHERN", "neuen Kampfrichter anlegen", "#BUT_WKSTAMM_KARILOESCHEN",
          "Kampfrichter löschen");
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKSTAMM", 48);
}

void wkstammHookUiLoaded() {
  rt::guiSetState(g(OPT_SPOGENSM), 1);
  // The column numbers follow the order of wkstammClubTexts, because addRow passes the texts on by
  // position. The widths of each list add up to 100, here 40 + 20 + 20 + 20, so a new column has
  // to take its share from the others.
  uiListAddColumn("#LII_WKSTAMM_VEREINE", 0, "Name", 40, ".*", -1);
  uiListAddColumn("#LII_WKSTAMM_VEREINE", 1, "Nation", 20, ".*", -1);
  uiListAddColumn("#LII_WKSTAMM_VEREINE", 2, "Landesschwimmverband", 20, ".*", -1);
  uiListAddColumn("#LII_WKSTAMM_VEREINE", 3, "DSV-Kennzahl", 20, "\\d+", -1);
  // The order is that of wkstammAthleteTexts; the columns holding numbers carry a digit pattern
  // instead of the general one.
  uiListAddColumn("#LII_WKSTAMM_SPORTLER", 0, "Name", 40, ".*", -1);
  uiListAddColumn("#LII_WKSTAMM_SPORTLER", 1, "Jahrgang", 15, "\\d+", -1);
  uiListAddColumn("#LII_WKSTAMM_SPORTLER", 2, "DSV-ID", 15, "\\d+", -1);
  uiListAddColumn("#LII_WKSTAMM_SPORTLER", 3, "Verein", 30, ".*", -1);
  uiListAddColumn("#LII_WKSTAMM_KAMPFRICHTER", 0, "Name", 50, ".*", -1);
  uiListAddColumn("#LII_WKSTAMM_KAMPFRICHTER", 1, "Kampfrichtergruppe", 25, ".*", -1);
  uiListAddColumn("#LII_WKSTAMM_KAMPFRICHTER", 2, "Verein", 25, ".*", -1);

  // The images are set by tab number, so they must move along when a tab does.
  rt::guiSetItemImage(g(PAN), 0, wkpickClubIcon());
  rt::guiSetItemImage(g(PAN), 1, uiIconGender(1));
  rt::guiSetItemImage(g(PAN), 2, uiImageGet(uiPictureOfMenuItem(48), 16, 16));

  const std::int64_t lsv = g(COM_LSV);
  // Emptied before filling, so that running the hook again would not double the items. The two
  // choosers below do the same.
  rt::guiClearItems(lsv);
  for (const std::string& item : vevereinFederationItems()) rt::guiAddItem(lsv, -1, item);
  rt::guiSetState(lsv, 0);
  const std::int64_t sort = g(COM_SPOSORTIERUNG);
  rt::guiClearItems(sort);
  // These items only name the sort orders; their positions 0, 1 and 2 are what
  // wkstammLoadAthleteList passes on.
  for (const char* item : {"Geschlecht und Name", "Jahrgang/Geburtsdatum", "Verein, Geschlecht und Name"})
    rt::guiAddItem(sort, -1, item);
  rt::guiSetState(sort, 0);
  const std::int64_t group = g(COM_KARIGRUPPE);
  rt::guiClearItems(group);
  // The number beside each name is what is stored for an official. Items may be reordered freely,
  // but the numbers must stay, or stored officials would change their group.
  const std::pair<const char*, std::int64_t> groups[] = {
      {"Wettkampfrichter", 1}, {"Auswerter", 2}, {"Schiedsrichter", 3}, {"Sprecher", 4}};
  for (const auto& [name, value] : groups) rt::guiSetItemData(group, rt::guiAddItem(group, -1, name), value);
  rt::guiSetState(group, 0);

  // Puts all three forms back to "new"; the delete buttons are locked below to match.
  page() = Page{};
  for (Id id : {BUT_VERLOESCHEN, BUT_SPOLOESCHEN, BUT_KARILOESCHEN}) rt::guiDisable(g(id), true);
  rt::guiSetAttribute(g(STR_SPODSV), rt::kGuiAttrMaximum, 6);
  // The club, athlete and official forms are saved by their buttons: leaving them changed asks.
  UI_FORM clubForm{g(CON), g(BUT_VERSPEICHERN), {g(STR_VEREINNAME), g(COM_NATION), g(COM_LSV), g(STR_VEREINDSV)},
                   {g(LII_VEREINE), g(COM_VERANSTALTUNG), g(PAN)}, [] { return wkstammWriteClub(3) == 1; }};
  // Appended after the four club fields, which makes twelve. The twelve names given to
  // uiFormCheckStored further down follow this order.
  for (Id id : kContactFields) clubForm.fields.push_back(g(id));
  uiFormBind(std::move(clubForm));
  // The first list holds the fields watched for changes, the second the gadgets whose use would
  // replace the form's contents: list, filter, sort order, meet and tab. The function at the end
  // saves, and only a result of 1 counts as saved.
  uiFormBind({g(CON), g(BUT_SPOSPEICHERN),
              {g(STR_SPONAME), g(STR_SPOVORNAME), g(DAT_SPOGEBURT), g(STR_SPOGEBURT), g(OPT_SPOGENSM), g(OPT_SPOGENSW),
               g(COM_SPONAT1), g(COM_SPONAT2), g(COM_SPONAT3), g(STR_SPODSV), g(COM_SPOVEREIN)},
              {g(LII_SPORTLER), g(COM_VEREIN), g(COM_SPOSORTIERUNG), g(COM_VERANSTALTUNG), g(PAN)},
              [] { return wkstammWriteAthlete(3) == 1; }});
  uiFormBind({g(CON), g(BUT_KARISPEICHERN),
              {g(STR_KARINAME), g(STR_KARIVORNAME), g(COM_KARIGRUPPE), g(COM_KARIDETVEREIN)},
              {g(LII_KAMPFRICHTER), g(COM_KARIVEREIN), g(COM_VERANSTALTUNG), g(PAN)},
              [] { return wkstammWriteOfficial(3) == 1; }});
  // Another desk may change the record shown meanwhile: a save compares first (names as labelled).
  uiFormCheckStored(g(BUT_VERSPEICHERN), [] { wkstammShowClub(); },
                    {"Vereinsname", "Nation", "Landesschwimmverband", "DSV-Kennzahl", "Verantwortlicher: Name",
                     "Verantwortlicher: Vorname", "Adresse", "Postleitzahl", "Ort", "Telefon", "Telefax", "E-Mail"});
  // The eleven names belong to the eleven fields bound above by position. A field added there
  // needs its name at the same place here, or a later difference is reported under the wrong
  // label.
  uiFormCheckStored(g(BUT_SPOSPEICHERN), [] { wkstammShowAthlete(); },
                    {"Name", "Vorname", "Geburtsdatum", "Geburtsjahr", "männlich", "weiblich", "Nationalität 1",
                     "Nationalität 2", "Nationalität 3", "DSV-ID", "Verein"});
  uiFormCheckStored(g(BUT_KARISPEICHERN), [] { wkstammShowOfficial(); },
                    {"Name", "Vorname", "Kampfrichtergruppe", "Verein"});
  // Unlike reloadTab, this keeps the chosen meet, clubs and rows, so work at this desk goes on
  // where it was.
  uiContainerOnChangeElsewhere(g(CON), [] { refreshFromElsewhere(); });
}

void wkstammUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  auto is = [&](Id id) { return gadget == g(id); };
  switch (action) {
    case UiAction::Opened:
      // The meets are read again only when their data has changed since the last check. The tab is
      // reloaded in either case through the posted change.
      if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) wkstammLoadMeets();
      postPanelChange();
      return;
    case UiAction::Click:
    case UiAction::Change:
      break;
    default:
      return;
  }
  const bool click = action == UiAction::Click;
  if (is(COM_VERANSTALTUNG)) {
    // Nothing is read here directly; the posted panel change reloads the shown tab for the new
    // meet.
    postPanelChange();
  } else if (is(PAN)) {
    reloadTab();
  } else if (is(DAT_SPOGEBURT)) {
    // Applies the rule of wkstammShowAthlete while typing: a set date empties and locks the year,
    // and taking the date away unlocks it.
    const bool dated = uiDateGet(g(DAT_SPOGEBURT)) > 0;
    if (dated) rt::guiSetText(g(STR_SPOGEBURT), "");
    rt::guiDisable(g(STR_SPOGEBURT), dated);
  } else if (is(COM_VEREIN)) {
    wkstammLoadAthleteList();
  } else if (is(COM_KARIVEREIN)) {
    wkstammLoadOfficialList();
  } else if (is(COM_SPOSORTIERUNG) && !click) {
    // Only a real change of the order gets here; a mere click on the chooser would reload for
    // nothing. The form follows, since it must match the row selected after the refill.
    wkstammLoadAthleteList();
    wkstammShowAthlete();
  } else if (is(LII_VEREINE)) {
    wkstammShowClub();
  } else if (is(LII_SPORTLER)) {
    wkstammShowAthlete();
  } else if (is(LII_KAMPFRICHTER)) {
    wkstammShowOfficial();
  } else if (click && (is(BUT_VEREXPORT) || is(BUT_SPOEXPORT) || is(BUT_KARIEXPORT))) {
    // Anything but 1 means that no output was picked. The choice may be read only after that, and
    // it decides between PDF, printer and CSV in exportOverview.
    if (expOutputMenu(gadget, 1, 1, 1, 0) != 1) return;
    const std::int64_t kind = expOutputMenuChoice();
    if (is(BUT_VEREXPORT))
      wkstammExportClubs(kind);
    else if (is(BUT_SPOEXPORT))
      wkstammExportAthletes(kind);
    else
      wkstammExportOfficials(kind);
  } else if (click) {
    // A refused or failed write keeps the form as typed; everything else reloads the tab.
    int done = -1;
    // The saves go through their forms: a record another desk changed meanwhile asks first.
    // Without a meet there is nothing to save to, as before: no word.
    if ((is(BUT_VERSPEICHERN) || is(BUT_SPOSPEICHERN) || is(BUT_KARISPEICHERN)) && chosenMeet() >= 0)
      done = uiFormSaveButton(gadget) ? 1 : 0;
    // A delete goes straight to the write function and not through uiFormSaveButton, as it stores
    // none of the fields.
    if (is(BUT_VERLOESCHEN)) done = wkstammWriteClub(2);
    if (is(BUT_SPOLOESCHEN)) done = wkstammWriteAthlete(2);
    if (is(BUT_KARILOESCHEN)) done = wkstammWriteOfficial(2);
    // A declined delete also counts as 1 and reloads the tab. -1, when no branch applied, and 0
    // leave everything as it is.
    if (done == 1) {
      // Marks the three forms as unchanged before the change is posted. The panel is among the
      // gadgets that ask about unsaved input, so the order keeps a finished save or delete from
      // raising that question.
      for (Id id : {BUT_VERSPEICHERN, BUT_SPOSPEICHERN, BUT_KARISPEICHERN}) uiFormShown(g(id));
      postPanelChange();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// The definition creates the gadgets and the loaded hook fills them, so whatever needs an existing
// gadget belongs in the second.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkstammHookUiDefinition},
    {SysEvent::UiLoaded, &wkstammHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is visible only within its own source file by default. This
// declaration ahead of the definition gives it external linkage, so other files can refer to the
// module.
extern const SysModule wkstammModule;
const SysModule wkstammModule = {kIdNames, kHooks, &wkstammUiEvents};
