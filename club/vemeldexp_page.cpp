// Page "Meldedokumente ausgeben": meet and club choice, problems and contact, save-all, the tabs
// of the documents and the mail to the host.
#include "club/vemeldexp_page.h"

#include "club/vemeldexp_docs.h"
#include "exchange/csvexp.h"
#include "exchange/csvexp_page.h"
#include "rt/draw/draw.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "db/db.h"
#include "app/prefs.h"
#include "app/misc.h"
#include "app/sys.h"
#include "club/vepick_page.h"
#include "online/mail.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/normtab.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"
#include "ui/uiPictureData.h"
#include "ui/uiRequester.h"
#include "ui/uiWindow.h"

// What a document function returns when the user cancelled its file dialog (1 saved, 0 failed).
constexpr std::int64_t kCancelled = 2;

// Choosers and contact fields.
static int vemeldexpFillMeets();
static int vemeldexpFillClubs();
static int vemeldexpFillContact();
static int vemeldexpContactOverride();
// The contact fields as they stand.
static VEMELDEXP_CONTACT vemeldexpContactFields();
// Change of meet or club: the store of files written last emptied, every tab refilled.
static void vemeldexpRefresh();
static int vemeldexpFillProblems();
static int vemeldexpTemplatePanel();
// Save-all ("Erzeugen und speichern").
static int vemeldexpSaveAll();
// Documents: (output kind, target folder); an empty folder asks for the file. 1, 0 or kCancelled.
static std::int64_t vemeldexpEntryTemplate(std::int64_t kind, const std::string& folder);
// The entry file: an empty folder asks for file and kind; a folder gets the DSV7 file.
static std::int64_t vemeldexpEntryFile(const std::string& folder);
static std::int64_t vemeldexpMail();
static std::int64_t vemeldexpEntryList(std::int64_t kind, const std::string& folder);
static std::int64_t vemeldexpEntryForm(std::int64_t kind, const std::string& folder);
static std::int64_t vemeldexpCoachList(std::int64_t kind, const std::string& folder);
static int vemeldexpCoachListPanel();
static std::int64_t vemeldexpTransferSheet(std::int64_t kind, const std::string& folder);
// Tab fillers of the entry list, entry form (with the fee list) and transfer sheet.
static int vemeldexpEntryListPanel();
static int vemeldexpFillFormTemplates();
static int vemeldexpTransferPanel();
// Fee list: 0 shows the stored items when there are any, else (and with any other flag) computes.
static int vemeldexpCalcFees(int flag);
static void vemeldexpFeeItemSelect();
static bool vemeldexpFeeItemApply();
static void vemeldexpFeeItemDelete();
static int vemeldexpSaveFees();
// Bank connections of the transfer tab.
static int vemeldexpBankConnectionList();
static int vemeldexpBankConnectionSelect();

namespace {

// One line for each gadget the code addresses: on the left the short name used with g(), on the
// right the name under which vemeldexpHookUiDefinition creates the gadget. The two places must
// spell the string alike. A new gadget that the code reads, fills or compares in vemeldexpUiEvents
// needs a line here as well as its dlgGadget call. The container is the exception in spelling:
// uiContainerBegin gets the bare VEMELDEXP, while the entry here carries the #CON_ prefix.
#define VEMELDEXP_IDS(X)                                          \
  X(CON, "#CON_VEMELDEXP")                                        \
  X(COM_VERANSTALTUNG, "#COM_VEMELDEXP_VERANSTALTUNG")            \
  X(COM_VEREIN, "#COM_VEMELDEXP_VEREIN")                          \
  X(PAN, "#PAN_VEMELDEXP")                                        \
  X(BUT_MAIL, "#BUT_VEMELDEXP_MAIL")                              \
  X(TRE_OVPROBLEME, "#TRE_VEMELDEXP_OVPROBLEME")                  \
  X(CHE_OVANSPR, "#CHE_VEMELDEXP_OVANSPR")                        \
  X(STR_OVANSPRNAME, "#STR_VEMELDEXP_OVANSPRNAME")                \
  X(STR_OVANSPRVORNAME, "#STR_VEMELDEXP_OVANSPRVORNAME")          \
  X(STR_OVANSPRADRESSE, "#STR_VEMELDEXP_OVANSPRADRESSE")          \
  X(STR_OVANSPRPLZ, "#STR_VEMELDEXP_OVANSPRPLZ")                  \
  X(STR_OVANSPRORT, "#STR_VEMELDEXP_OVANSPRORT")                  \
  X(STR_OVANSPRTELEFON, "#STR_VEMELDEXP_OVANSPRTELEFON")          \
  X(STR_OVANSPRMAIL, "#STR_VEMELDEXP_OVANSPRMAIL")                \
  X(STR_OVPFAD, "#STR_VEMELDEXP_OVPFAD")                          \
  X(BIM_OVPFAD, "#BIM_VEMELDEXP_OVPFAD")                          \
  X(CHE_OVME, "#CHE_VEMELDEXP_OVME")                              \
  X(CHE_OVMB, "#CHE_VEMELDEXP_OVMB")                              \
  X(CHE_OVMD, "#CHE_VEMELDEXP_OVMD")                              \
  X(CHE_OVTM, "#CHE_VEMELDEXP_OVTM")                              \
  X(CHE_OVMV, "#CHE_VEMELDEXP_OVMV")                              \
  X(CHE_OVTA, "#CHE_VEMELDEXP_OVTA")                              \
  X(BUT_OVSPEICHERN, "#BUT_VEMELDEXP_OVSPEICHERN")                \
  X(LII_MLGRUPPE, "#LII_VEMELDEXP_MLGRUPPE")                      \
  X(COM_MLVORLAGE, "#COM_VEMELDEXP_MLVORLAGE")                    \
  X(BUT_ML, "#BUT_VEMELDEXP_ML")                                  \
  X(LII_TMGRUPPE, "#LII_VEMELDEXP_TMGRUPPE")                      \
  X(LII_TMABSCHNITTE, "#LII_VEMELDEXP_TMABSCHNITTE")              \
  X(COM_TMNORMTAB, "#COM_VEMELDEXP_TMNORMTAB")                    \
  X(CHE_TMSTAFFEL, "#CHE_VEMELDEXP_TMSTAFFEL")                    \
  X(COM_TMSORTIERUNG, "#COM_VEMELDEXP_TMSORTIERUNG")              \
  X(COM_TMANZEIGEZEIT, "#COM_VEMELDEXP_TMANZEIGEZEIT")            \
  X(BUT_TM, "#BUT_VEMELDEXP_TM")                                  \
  X(LII_MBGELD, "#LII_VEMELDEXP_MBGELD")                          \
  X(STR_MBGELDNAME, "#STR_VEMELDEXP_MBGELDNAME")                  \
  X(STR_MBGELDANZ, "#STR_VEMELDEXP_MBGELDANZ")                    \
  X(STR_MBGELDBETRAG, "#STR_VEMELDEXP_MBGELDBETRAG")              \
  X(BUT_MBGELDNEU, "#BUT_VEMELDEXP_MBGELDNEU")                    \
  X(BUT_MBGELDDEL, "#BUT_VEMELDEXP_MBGELDDEL")                    \
  X(BUT_MBGELDREL, "#BUT_VEMELDEXP_MBGELDREL")                    \
  X(BUT_MBGELDSAV, "#BUT_VEMELDEXP_MBGELDSAV")                    \
  X(TXT_MBGELDGESAMT, "#TXT_VEMELDEXP_MBGELDGESAMT")              \
  X(COM_ZAHLUNG, "#COM_VEMELDEXP_ZAHLUNG")                        \
  X(CHE_ERKLERM, "#CHE_VEMELDEXP_ERKLERM")                        \
  X(CHE_ERKLSPG, "#CHE_VEMELDEXP_ERKLSPG")                        \
  X(CHE_ERKLREG, "#CHE_VEMELDEXP_ERKLREG")                        \
  X(CHE_ERKLSTM, "#CHE_VEMELDEXP_ERKLSTM")                        \
  X(CHE_ERKLDTS, "#CHE_VEMELDEXP_ERKLDTS")                        \
  X(CHE_UNTERSCHRIFT, "#CHE_VEMELDEXP_UNTERSCHRIFT")              \
  X(CHE_UNTERSCHRIFTBILD, "#CHE_VEMELDEXP_UNTERSCHRIFTBILD")      \
  X(COM_MBVORLAGE, "#COM_VEMELDEXP_MBVORLAGE")                    \
  X(BUT_MB, "#BUT_VEMELDEXP_MB")                                  \
  X(CHE_MDPARA, "#CHE_VEMELDEXP_MDPARA")                          \
  X(BUT_MD, "#BUT_VEMELDEXP_MD")                                  \
  X(COM_MV, "#COM_VEMELDEXP_MV")                                  \
  X(BUT_MV, "#BUT_VEMELDEXP_MV")                                  \
  X(COM_TAVERBINDUNG, "#COM_VEMELDEXP_TAVERBINDUNG")              \
  X(STR_KONTOINHABER, "#STR_VEMELDEXP_KONTOINHABER")              \
  X(STR_KREDITINSTITUT, "#STR_VEMELDEXP_KREDITINSTITUT")          \
  X(STR_IBAN, "#STR_VEMELDEXP_IBAN")                              \
  X(STR_BIC, "#STR_VEMELDEXP_BIC")                                \
  X(STR_ZWECK, "#STR_VEMELDEXP_ZWECK")                            \
  X(COM_TAVORLAGE, "#COM_VEMELDEXP_TAVORLAGE")                    \
  X(BUT_TA, "#BUT_VEMELDEXP_TA")
QUV_DECLARE_IDS(vemeldexp, VEMELDEXP_IDS)

const UiPicture kPicFolder = {"csv-folder", kPng_csv_folder, kPngSize_csv_folder};

// The order is a contract. vemeldexpFillContact, showKeptContact and vemeldexpContactFields pair
// these gadgets by position with surname, first name, address, postcode, town, phone and mail, and
// their loops run to a literal 7. A field added or moved here has to be added or moved in those
// three lists too, or texts land in the wrong field.
constexpr Id kContactFields[] = {STR_OVANSPRNAME, STR_OVANSPRVORNAME, STR_OVANSPRADRESSE, STR_OVANSPRPLZ,
                                 STR_OVANSPRORT,  STR_OVANSPRTELEFON, STR_OVANSPRMAIL};

// The data of the chosen item, here a database id or a setting, or -1 when nothing valid is
// chosen. Callers test for a value below 0. In COM_TMANZEIGEZEIT -1 is also the real value of its
// first item, so there no choice and "Meldezeit" come out the same.
std::int64_t chosenData(Id combo) {
  const std::int64_t g0 = g(combo);
  const int item = static_cast<int>(rt::guiGetState(g0));
  if (item < 0 || item >= rt::guiCountItems(g0)) return -1;
  return rt::guiGetItemData(g0, item);
}

bool isChecked(Id id) {
  return rt::guiGetState(g(id)) == 1;
}

// Queues a change event for the gadget instead of calling the handler directly. A choice made by
// the program thus takes the same way through vemeldexpUiEvents as one made by the user.
void postChange(Id id) {
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g(id), kUiTypeChange);
}

void showError(const std::string& text) {
  uiMessageShow(text, "", kUiMsgError, 0, 1, "OK");
}

// One box per failure: the general message only when the step has not said what went wrong.
void failed(std::int64_t boxesBefore, const std::string& text) {
  // boxesBefore is the box count taken just before the step. If it was 3 and the step showed its
  // own message, such as the bank fault of vemeldexpTransferSheet, the count is now 4 and the
  // general text is dropped; if it is still 3, the user has been told nothing yet and gets the
  // general text.
  if (uiWindowMessageBoxCount() == boxesBefore) showError(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Choosers and contact

std::int64_t vemeldexpChosenMeet() {
  return chosenData(COM_VERANSTALTUNG);
}

std::int64_t vemeldexpChosenClub() {
  return chosenData(COM_VEREIN);
}

// Refills the meet chooser with the meet's id as item data, which is what vemeldexpChosenMeet
// later returns. The query gets today's date and also says which item to preselect. After a failed
// query the chooser stays empty, no change is posted and the result is 0.
int vemeldexpFillMeets() {
  const std::int64_t combo = g(COM_VERANSTALTUNG);
  rt::guiClearItems(combo);
  std::vector<VEMELDEXP_MEET> meets;
  int preselect = 0;
  if (!vemeldexpQueryMeets(rt::dateToday(), meets, preselect)) return 0;
  for (const VEMELDEXP_MEET& m : meets) {
    const int item = rt::guiAddItem(combo, -1, convDate(std::to_string(m.iDatumvon), CONV_DB, CONV_DSV) + " - " + m.zName,
                                    uiIconCourse(m.iBahnlaenge));
    rt::guiSetItemData(combo, item, m.iId);
  }
  // With no meets the state becomes -1, so vemeldexpChosenMeet gives -1 and the tab fillers that
  // need a meet stop early.
  rt::guiSetState(combo, meets.empty() ? -1 : preselect);
  // The tabs are not filled here: the posted change reaches vemeldexpRefresh, which reads the meet
  // chosen above.
  postChange(COM_VERANSTALTUNG);
  return 1;
}

int vemeldexpFillClubs() {
  // The clubs carry another picture here than in the other club pickers.
  return vepickFillClubs({g(COM_VEREIN)}, {"", true, -1, 11});
}

// Puts the club's standard contact into the fields. They are emptied first, so that without a
// chosen club (result -1) no contact of the club shown before remains. This overwrites typed
// texts; callers that want a kept contact to show must call showKeptContact afterwards.
int vemeldexpFillContact() {
  for (Id id : kContactFields) rt::guiSetText(g(id), "");
  const std::int64_t club = vemeldexpChosenClub();
  if (club < 0) return -1;
  VEMELDEXP_CONTACT c;
  const int ok = vemeldexpQueryContact(club, c);
  const std::string values[] = {c.zName, c.zVorname, c.zAdresse, c.zPLZ, c.zOrt, c.zTel, c.zMail};
  for (std::size_t i = 0; i < 7; ++i) rt::guiSetText(g(kContactFields[i]), values[i]);
  return ok;
}

namespace {

// One setting holds one contact together with the id of its club. Keeping a contact for a second
// club therefore replaces the first one, and whoever reads the setting has to compare the club id
// before using the fields.
constexpr const char* kContactSetting = "Meldeexport-Ansprechpartner";

// The contact typed for the chosen club is kept in the settings: the DSV entry file refuses to be
// written without one, so it must not be lost with the end of the run.
void keepContact() {
  // With the option off the fields show the club's standard contact. Storing that would turn it
  // into a kept one, and later changes to the club's record would no longer show on this page,
  // hence the return.
  const std::int64_t club = vemeldexpChosenClub();
  if (club < 0 || !isChecked(CHE_OVANSPR)) return;
  prefsStr(kContactSetting, 1, vemeldexpContactText(club, vemeldexpContactFields()));
}

// Switched off for the chosen club: its kept contact goes; another club's stays.
void forgetContact() {
  std::int64_t club = -1;
  VEMELDEXP_CONTACT c;
  // vemeldexpContactFromText fills club, so the comparison with the chosen club has to stay to the
  // right of the &&, where it is evaluated after the call.
  if (vemeldexpContactFromText(prefsStr(kContactSetting, 0, "", 1), club, c) && club == vemeldexpChosenClub())
    prefsStr(kContactSetting, 1, "");
}

// The chosen club's kept contact into the fields, the option on; without one the option is off.
void showKeptContact() {
  // Runs after vemeldexpFillContact and lays the kept contact over the standard one. Example: the
  // setting belongs to club 12 and club 15 is chosen; kept is false, the option goes off, the
  // fields are locked and the standard contact of club 15 stays in them.
  std::int64_t club = -1;
  VEMELDEXP_CONTACT c;
  // The test club >= 0 matters when no club is chosen: vemeldexpChosenClub is then -1, and a text
  // without a usable club id could otherwise match it.
  const bool kept = vemeldexpContactFromText(prefsStr(kContactSetting, 0, "", 1), club, c) && club >= 0 &&
                    club == vemeldexpChosenClub();
  rt::guiSetState(g(CHE_OVANSPR), kept ? 1 : 0);
  for (Id id : kContactFields) rt::guiDisable(g(id), !kept);
  // Returning here leaves the texts that vemeldexpFillContact has just set.
  if (!kept) return;
  const std::string values[] = {c.zName, c.zVorname, c.zAdresse, c.zPLZ, c.zOrt, c.zTel, c.zMail};
  for (std::size_t i = 0; i < 7; ++i) rt::guiSetText(g(kContactFields[i]), values[i]);
}

bool isContactField(std::int64_t gadget) {
  for (Id id : kContactFields)
    if (gadget == g(id)) return true;
  return false;
}

}  // namespace

// Reacts to the option for a differing contact. Switching on unlocks the fields with the standard
// contact as the starting text and keeps it at once, before anything is typed. Switching off drops
// the kept contact of this club and reloads the standard one, so typed texts are lost. The return
// value carries no information.
int vemeldexpContactOverride() {
  const bool on = isChecked(CHE_OVANSPR);
  for (Id id : kContactFields) rt::guiDisable(g(id), !on);
  if (on)
    keepContact();
  else {
    forgetContact();
    vemeldexpFillContact();
  }
  return 0;
}

// Reads the fields as they stand, untrimmed and whether or not the option is on; with the option
// off they hold the standard contact. In the entry file a blank field does not erase anything:
// applyContact then keeps the club record's value. With a name typed and the mail field left
// empty, the file names the typed person with the club's e-mail address.
VEMELDEXP_CONTACT vemeldexpContactFields() {
  VEMELDEXP_CONTACT c;
  std::string* fields[] = {&c.zName, &c.zVorname, &c.zAdresse, &c.zPLZ, &c.zOrt, &c.zTel, &c.zMail};
  for (std::size_t i = 0; i < 7; ++i) *fields[i] = rt::guiGetText(g(kContactFields[i]));
  return c;
}

// The common first step of the document functions: it gathers the page's meet, club and contact
// into info. They take the returned number as the meet id and stop on -1. From info they later
// read "_file", the default file name without extension, and "vID", the club id as text.
std::int64_t vemeldexpGetMeetInfo(int kind, VEMELDEXP_INFO& info) {
  return vemeldexpMeetInfo(kind, vemeldexpChosenMeet(), vemeldexpChosenClub(), vemeldexpContactFields(), info);
}

// ---------------------------------------------------------------------------------------------
// Tabs

int vemeldexpFillProblems() {
  const std::int64_t tree = g(TRE_OVPROBLEME);
  // Cleared before the check for a meet, so that no problems of the meet shown before stay in the
  // tree.
  rt::guiClearItems(tree);
  const std::int64_t meet = vemeldexpChosenMeet();
  if (meet < 0) return 0;
  VEMELDEXP_PROBLEMS problems;
  const int ok = vemeldexpQueryProblems(meet, vemeldexpChosenClub(), rt::dateToday(), problems);
  // A failed query before the first athlete leaves the tree empty.
  if (!ok && !problems.bComplete && problems.mChildren[0].empty() && problems.mChildren[1].empty() &&
      problems.mChildren[2].empty() && problems.mChildren[3].empty())
    return 0;
  const std::int64_t warning = uiImageGet(&kUiPicMsgWarning, 16, 16);
  // The item numbers of the headings are noted because the problems are inserted between them.
  // With three problems under the first heading, that heading is item 0, the problems are items 1
  // to 3 and the second heading is item 4.
  std::vector<int> headings;
  for (std::size_t h = 0; h < 4; ++h) {
    headings.push_back(rt::guiAddItem(tree, -1, ok ? vemeldexpProblemHeading(problems, static_cast<int>(h))
                                                   : std::string(kVemeldexpProblemHeadings[h]),
                                      0, 0));
    // Items are appended one after the other, and the last argument gives the level: 0 for a
    // heading, 1 for a problem. A problem belongs to the heading added just before it, so the two
    // additions must stay in this order.
    for (const std::string& child : problems.mChildren[h]) rt::guiAddItem(tree, -1, child, warning, 1);
  }
  // After a failed query the problems found so far are shown under plain headings, but the
  // headings are not expanded and the result is 0.
  if (!ok) return 0;
  for (int item : headings) rt::guiSetItemState(tree, item, rt::kGuiTreeItemExpanded);
  return 1;
}

// Refills the group chooser of the entry template when the groups have changed. Otherwise the list
// and the user's choice stay untouched, which matters because vemeldexpRefresh calls this on each
// change of meet or club.
int vemeldexpTemplatePanel() {
  const std::int64_t combo = g(COM_MV);
  if (uiDataChangeCheck(combo, "db.ve.gruppe") != 1) return 1;
  rt::guiClearItems(combo);
  std::vector<VEMELDEXP_GROUP> groups;
  if (!vemeldexpQueryGroups(groups)) return 0;
  // The two fixed items must stay at positions 0 and 1 with the groups following from 2:
  // vemeldexpEntryTemplate tells the three cases apart by position, and the fixed items get no id
  // as item data.
  rt::guiAddItem(combo, -1, "< alle Gruppen >");
  rt::guiAddItem(combo, -1, "< alle Sportler >");
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(13), 16, 16);
  for (const VEMELDEXP_GROUP& gr : groups) rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, gr.zName, icon), gr.iId);
  rt::guiSetState(combo, 0);
  return 1;
}

// Brings the page in line with the chosen meet and club. The order matters for the contact: option
// off, standard contact, then the kept one. The results of the fillers are not looked at, so a tab
// that cannot be filled does not keep the following ones from being refilled.
void vemeldexpRefresh() {
  vemeldexpLastFile(2, "");
  vemeldexpFillProblems();
  // Off while the club's standard contact is filled in: that is no typed contact to keep.
  rt::guiSetState(g(CHE_OVANSPR), 0);
  vemeldexpFillContact();
  // Has to follow vemeldexpFillContact, which empties the seven fields; the other way round the
  // standard contact would replace the kept one.
  showKeptContact();
  vemeldexpEntryListPanel();
  vemeldexpCoachListPanel();
  vemeldexpFillFormTemplates();
  vemeldexpTransferPanel();
  vemeldexpTemplatePanel();
}


// ---------------------------------------------------------------------------------------------
// Template choosers

namespace {

// Refills a template chooser from the document's folder and chooses the first; false when the
// folder cannot be listed (the chooser then stays empty).
bool fillTemplateChooser(Id combo, const std::string& sub) {
  const std::int64_t g0 = g(combo);
  rt::guiClearItems(g0);
  bool listed = false;
  for (const std::string& name : htmlTemplateNames(htmlTemplateFolder(sub), &listed)) rt::guiAddItem(g0, -1, name);
  // A folder that can be listed but holds no template leaves the chooser at -1 and still counts as
  // listed.
  rt::guiSetState(g0, rt::guiCountItems(g0) > 0 ? 0 : -1);
  return listed;
}

// The chooser holds bare file names, so sub must be the same folder name the chooser was filled
// from. For "/meldeliste" and a chosen item "kurz.html" the result is the template folder followed
// by "/kurz.html".
std::string templatePath(Id combo, const std::string& sub) {
  return htmlTemplateFolder(sub) + "/" + rt::guiGetText(g(combo));
}

// Group lists of the entry list and the coaches list: refilled only when the groups changed.
bool fillGroupList(Id list) {
  const std::int64_t g0 = g(list);
  // The check is asked with the gadget of this list, so the two group lists and the chooser of the
  // entry template each ask for themselves. While the groups are unchanged the ticks set by the
  // user survive a change of meet; a refill removes them together with the rows.
  if (uiDataChangeCheck(g0, "db.ve.gruppe") != 1) return true;
  uiListClear(g0, 0);
  std::vector<VEMELDEXP_GROUP> groups;
  if (!vemeldexpQueryGroups(groups)) return false;
  // The names are compared byte by byte, without regard to language: "Gruppe 10" comes before
  // "Gruppe 2", and a name starting with an umlaut comes after those starting with Z.
  std::sort(groups.begin(), groups.end(),
            [](const VEMELDEXP_GROUP& a, const VEMELDEXP_GROUP& b) { return a.zName < b.zName; });
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(13), 16, 16);
  for (const VEMELDEXP_GROUP& gr : groups) rt::guiSetItemData(g0, rt::guiAddItem(g0, -1, gr.zName, icon), gr.iId);
  return true;
}

// The item data of the ticked rows in list order, empty when none is ticked. The tick is one bit
// of the item state, so it is tested with & and not by comparing the whole state.
std::vector<std::int64_t> checkedData(Id list) {
  std::vector<std::int64_t> out;
  const std::int64_t g0 = g(list);
  for (int row = 0; row < rt::guiCountItems(g0); ++row)
    if (rt::guiGetItemState(g0, row) & rt::kGuiItemChecked) out.push_back(rt::guiGetItemData(g0, row));
  return out;
}

// The texts of the ticked rows joined for the heading of a document. Each text adds ", " behind it
// and the cut at the end removes the last one: "Jugend A, Jugend B, " becomes "Jugend A, Jugend
// B". With no row ticked the result is empty.
std::string checkedTexts(Id list) {
  std::string out;
  const std::int64_t g0 = g(list);
  for (int row = 0; row < rt::guiCountItems(g0); ++row)
    if (rt::guiGetItemState(g0, row) & rt::kGuiItemChecked) out += rt::guiGetItemText(g0, row) + ", ";
  const std::size_t a = out.find_first_not_of(" ,");
  if (a == std::string::npos) return {};
  return out.substr(a, out.find_last_not_of(" ,") - a + 1);
}

// Where a generator writes: the chosen file, or the save-all folder with the default name.
// "#" when the user cancelled.
std::string targetFile(const std::string& title, const VEMELDEXP_INFO& info, std::int64_t kind,
                       const std::string& folder) {
  // The folder must bring its own separator at the end, since the name is appended directly. The
  // extension is .pdf whatever kind says, so a call with a folder has to be one for a PDF, as
  // those in vemeldexpSaveAll are.
  if (!folder.empty()) return folder + vemeldexpInfo(info, "_file") + ".pdf";
  return expChooseFile(title, prefsStr("Letzter Pfad") + vemeldexpInfo(info, "_file"), kind);
}

// 1 when the document went to the preview or a new file is at the path, else 0; saving into a
// folder stays quiet, saving one file tells the outcome.
std::int64_t finishPrint(VECVI_DOCUMENT* doc, std::int64_t kind, const std::string& path, const std::string& folder) {
  // For the printer the document goes to the preview, and path and folder are not used.
  if (kind == kExpPrinter) {
    printShowPreview(doc);
    return 1;
  }
  const std::int64_t written = expWritePdf(doc, path);
  if (folder.empty()) expReportPdf(written, path);
  // Anything but 1 is reduced to 0, so that no other result of the writer can be taken for
  // kCancelled, which is 2.
  return written == 1 ? 1 : 0;
}

// Tells the outcome of an HTML export. Of the failures it explains just the missing template; for
// another one it shows no box, and failed() then sees an unchanged box count and shows the general
// message of the button.
bool reportHtml(int result, const char* noTemplate) {
  if (result == kVemeldexpHtmlNoTemplate) showError(noTemplate);
  if (result != kVemeldexpHtmlOk) return false;
  uiMessageShow("Der Dateiexport ist abgeschlossen.", "", kUiMsgSuccess, 0, 1, "OK");
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fees

namespace {

// The list gadget itself is the working copy of the fees: there is no second store in memory. The
// total, the stored fees and the entry form are built from these rows, in the column order item,
// count, single amount, total amount.
std::vector<VEMELDEXP_FEE> feeRows() {
  std::vector<VEMELDEXP_FEE> out;
  const std::int64_t list = g(LII_MBGELD);
  for (int row = 0; row < rt::guiCountItems(list); ++row)
    out.push_back({rt::guiGetItemText(list, row, 0), rt::guiGetItemText(list, row, 1),
                   rt::guiGetItemText(list, row, 2), rt::guiGetItemText(list, row, 3)});
  return out;
}

// A line break separates the cells of a list row. The order must match feeRows and the four
// columns that vemeldexpHookUiLoaded adds to LII_MBGELD.
std::string feeLine(const VEMELDEXP_FEE& f) {
  return f.zPosten + "\n" + f.zAnzahl + "\n" + f.zEinzel + "\n" + f.zGesamt;
}

// Call this after a change to the rows. The text is more than display: vemeldexpEntryForm and
// vemeldexpTransferSheet read it back and print it as the total.
void setFeeTotal() {
  rt::guiSetText(g(TXT_MBGELDGESAMT), vemeldexpAmount(vemeldexpFeeTotal()) + " EUR");
}

}  // namespace

std::int64_t vemeldexpFeeTotal() {
  return vemeldexpFeeSum(feeRows());
}

int vemeldexpCalcFees(int flag) {
  // The list as stored (or as computed where none is stored); a computation asked for is a change.
  const UiFormShownOnReturn shown(flag == 0 ? std::vector<std::int64_t>{g(BUT_MBGELDSAV), g(BUT_MBGELDNEU)}
                                            : std::vector<std::int64_t>{});
  const std::int64_t list = g(LII_MBGELD);
  uiListClear(list, 0);
  const std::int64_t meet = vemeldexpChosenMeet();
  if (meet < 0) return 0;
  const std::int64_t club = vemeldexpChosenClub();
  std::vector<VEMELDEXP_FEE> rows;
  // Stored fees belong to a meet and a club. Without a club this step is left out and the rows are
  // computed below.
  if (flag == 0 && club >= 0) {
    const int stored = vemeldexpStoredFees(meet, club, rows);
    // A failed read ends here with an empty list. Going on would show computed fees as if none had
    // been stored.
    if (stored < 0) return 0;
  }
  // Computing is reached in three cases: it was asked for with another flag, no club is chosen, or
  // nothing was stored. A list stored without a single item looks the same as none stored, so it
  // is computed anew the next time it is shown. If computing fails, the rows made up to then are
  // still listed.
  if (rows.empty() && !vemeldexpComputeFees(meet, club, rows)) {
    for (const VEMELDEXP_FEE& f : rows) rt::guiAddItem(list, -1, feeLine(f));
    return 0;
  }
  for (const VEMELDEXP_FEE& f : rows) rt::guiAddItem(list, -1, feeLine(f));
  setFeeTotal();
  return 1;
}

// Copies the chosen fee item into the three input fields, or empties them when none is chosen. The
// button text shows what vemeldexpFeeItemApply will do: "Ändern" writes into the chosen row,
// "Neuer Posten" adds one. The fourth column has no field, since it is worked out from the others.
// The object shown is created first and lives until the function returns, so it covers the texts
// set in between.
void vemeldexpFeeItemSelect() {
  const UiFormShownOnReturn shown({g(BUT_MBGELDNEU)});
  const std::int64_t list = g(LII_MBGELD);
  const int row = static_cast<int>(rt::guiGetState(list));
  const bool chosen = row >= 0 && row < rt::guiCountItems(list);
  rt::guiSetText(g(BUT_MBGELDNEU), chosen ? "Ändern" : "Neuer Posten");
  rt::guiSetText(g(STR_MBGELDNAME), chosen ? rt::guiGetItemText(list, row, 0) : "");
  rt::guiSetText(g(STR_MBGELDANZ), chosen ? rt::guiGetItemText(list, row, 1) : "");
  rt::guiSetText(g(STR_MBGELDBETRAG), chosen ? rt::guiGetItemText(list, row, 2) : "");
  rt::guiDisable(g(BUT_MBGELDDEL), !chosen);
}

// Puts the input fields into the list; uiFormBind in vemeldexpHookUiLoaded registers it as the way
// this form is applied. The numbers are checked before anything is touched: on false the list, the
// total and the typed texts are as they were. On true the change stands in the list alone, and
// vemeldexpSaveFees is what stores it.
bool vemeldexpFeeItemApply() {
  if (!uiNumbersValid({{g(STR_MBGELDANZ), kMiscNumberCount, "Anzahl"}}) ||
      !uiAmountsValid({{g(STR_MBGELDBETRAG), "Einzelbetrag"}}))
    return false;
  const std::int64_t list = g(LII_MBGELD);
  int row = static_cast<int>(rt::guiGetState(list));
  // Three line breaks make a row of four empty cells, so that a new item and a changed one can be
  // written by the same four calls below.
  if (row < 0 || row >= rt::guiCountItems(list)) row = rt::guiAddItem(list, -1, "\n\n\n");
  // The row is written from what vemeldexpFeeRow returns and not from the raw texts, so the total
  // amount in the last column comes from the same count and single amount as the cells before it.
  const VEMELDEXP_FEE f = vemeldexpFeeRow(rt::guiGetText(g(STR_MBGELDNAME)), rt::guiGetText(g(STR_MBGELDANZ)),
                                          rt::guiGetText(g(STR_MBGELDBETRAG)));
  rt::guiSetItemText(list, row, f.zPosten, 0);
  rt::guiSetItemText(list, row, f.zAnzahl, 1);
  rt::guiSetItemText(list, row, f.zEinzel, 2);
  rt::guiSetItemText(list, row, f.zGesamt, 3);
  // The list now differs from the stored one by the user's item.
  uiFormTouched(g(BUT_MBGELDSAV));
  setFeeTotal();
  return true;
}

// Takes the chosen item out of the list and empties the input fields, since their text described
// that item. The database still has it until the fees are saved, which is why the list is marked
// as changed.
void vemeldexpFeeItemDelete() {
  const std::int64_t list = g(LII_MBGELD);
  const int row = static_cast<int>(rt::guiGetState(list));
  if (row >= 0 && row < rt::guiCountItems(list)) {
    rt::guiSetText(g(BUT_MBGELDNEU), "Neuer Posten");
    for (Id id : {STR_MBGELDNAME, STR_MBGELDANZ, STR_MBGELDBETRAG}) rt::guiSetText(g(id), "");
    rt::guiRemoveItem(list, row);
    uiFormTouched(g(BUT_MBGELDSAV));
  }
  // Without a chosen item nothing was removed, and this merely writes the same total again.
  setFeeTotal();
}

// Stores the rows as they are shown. It runs for the save button and before the entry form and the
// transfer sheet are made. Without a meet or a club there is nothing to store them under, and the
// result is 0.
int vemeldexpSaveFees() {
  const std::int64_t meet = vemeldexpChosenMeet(), club = vemeldexpChosenClub();
  if (meet < 0 || club < 0) return 0;
  const int stored = vemeldexpStoreFees(meet, club, feeRows());
  // Marked as unchanged after a successful store alone; after a failed one the list still counts
  // as changed, so the user is asked before it is replaced.
  if (stored) uiFormShown(g(BUT_MBGELDSAV));
  return stored;
}

// ---------------------------------------------------------------------------------------------
// Entry list

int vemeldexpEntryListPanel() {
  if (!fillTemplateChooser(COM_MLVORLAGE, "/meldeliste")) return 0;
  return fillGroupList(LII_MLGRUPPE) ? 1 : 0;
}

// Makes the entry list in one of four kinds. The file is asked for before the query, so a
// cancelled dialog costs no database work. PDF and printer go through finishPrint, HTML is written
// from the chosen template, and CSV is handed over to the export page.
std::int64_t vemeldexpEntryList(std::int64_t kind, const std::string& folder) {
  VEMELDEXP_INFO info;
  std::int64_t meet = vemeldexpGetMeetInfo(kVemeldexpEntryList, info);
  if (meet == -1) return 0;
  // Another kind makes nothing and is not treated as a failure.
  if (kind != kExpPdf && kind != kExpPrinter && kind != kExpCsv && kind != kExpHtml) return 1;
  const std::string path = targetFile("Meldeliste speichern", info, kind, folder);
  if (path == "#") return kCancelled;
  const std::int64_t club = miscTextToInt(vemeldexpInfo(info, "vID"));
  std::vector<VEMELDEXP_MELDEZEILE> rows;
  int individual = 0, relay = 0;
  if (!vemeldexpQueryEntryList(meet, club, checkedData(LII_MLGRUPPE), rows, individual, relay)) return 0;
  if (kind == kExpHtml)
    return reportHtml(vemeldexpEntryListHtml(templatePath(COM_MLVORLAGE, "/meldeliste"), path, info, rows,
                                             individual, relay),
                      "Der Zugriff auf die Meldelisten-Vorlage ist nicht möglich.")
               ? 1
               : 0;
  if (kind == kExpCsv) {
    CSVEXP_DEFINITION def;
    def.zFile = path;
    vemeldexpEntryListCsv(rows, def);
    // The result 1 says that the definition was handed over, not that a file exists. The name is
    // therefore not noted with vemeldexpLastFile here.
    csvexpOpen(std::move(def));
    return 1;
  }
  if (finishPrint(vemeldexpBuildEntryListDoc(info, checkedTexts(LII_MLGRUPPE), rows, individual, relay), kind, path,
                  folder) != 1)
    return 0;
  // A preview leaves no file behind, so an empty path is noted for it.
  vemeldexpLastFile(3, "ML", kind == kExpPrinter ? "" : path);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Coaches entry list

int vemeldexpCoachListPanel() {
  const std::int64_t meet = vemeldexpChosenMeet();
  if (meet < 0) return 0;
  const std::int64_t tables = g(COM_TMNORMTAB);
  // The norm tables do not depend on the meet, so this chooser is refilled, and set back to its
  // first item, when the tables themselves have changed. The sessions below belong to the meet and
  // are read again on each call.
  if (uiDataChangeCheck(tables, "normtab") == 1) {
    rt::guiClearItems(tables);
    rt::guiSetItemData(tables, rt::guiAddItem(tables, -1, "< keine Anzeige >"), -1);
    const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(33), 16, 16);
    const std::vector<PG_NORMTAB_TAB>& list = normtabList();
    // The item data is the position in normtabList(), with -1 for the first item that shows no
    // table. A position is good as long as the list stays the same, so vemeldexpCoachList checks
    // its range before using it.
    for (std::size_t i = 0; i < list.size(); ++i)
      rt::guiSetItemData(tables, rt::guiAddItem(tables, -1, list[i].zName, icon), static_cast<long long>(i));
    rt::guiSetState(tables, 0);
  }
  if (!fillGroupList(LII_TMGRUPPE)) return 0;
  const std::int64_t sessions = g(LII_TMABSCHNITTE);
  uiListClear(sessions, 0);
  std::vector<VEMELDEXP_SESSION> rows;
  if (!vemeldexpQuerySessions(meet, rows)) return 0;
  for (const VEMELDEXP_SESSION& r : rows) {
    const std::string text = std::to_string(r.iNr) + " - " + convDate(std::to_string(r.iDatum), CONV_DB, CONV_GERMAN) +
                             ", Beginn " + convTimeOfDay(std::to_string(r.iZeit), CONV_DB, CONV_GERMAN, 0) +
                             (r.iRelativ == 1 ? " h nach vorherigem Abschnitt" : " Uhr");
    const int item = rt::guiAddItem(sessions, -1, text);
    rt::guiSetItemData(sessions, item, r.iId);
    // The sessions start ticked, so a user who changes nothing gets the whole meet;
    // vemeldexpCoachList passes on the ids of the rows still ticked.
    rt::guiSetItemState(sessions, item, rt::kGuiItemChecked);
  }
  return 1;
}

// Makes the coaches' list for PDF or printer. The steps build on each other: the rows are queried
// with the chosen groups and sessions, an empty result stops the work, then the rows are sorted
// and laid out, with the norm table if one is chosen.
std::int64_t vemeldexpCoachList(std::int64_t kind, const std::string& folder) {
  VEMELDEXP_INFO info;
  const std::int64_t meet = vemeldexpGetMeetInfo(kVemeldexpCoachList, info);
  if (meet == -1) return 0;
  std::string path;
  if (kind == kExpPdf || kind == kExpPrinter) {
    path = targetFile("Trainermeldeliste speichern", info, kind, folder);
    if (path == "#") return kCancelled;
  }
  const std::int64_t club = miscTextToInt(vemeldexpInfo(info, "vID"));
  // The values come from the list in vemeldexpHookUiLoaded: 25, 50 and 100 for a best time by
  // course, 0 for the best of them and -1 for the entry time. With nothing chosen chosenData gives
  // -1 too, so the entry time is the fallback.
  const std::int64_t course = chosenData(COM_TMANZEIGEZEIT);
  std::vector<VEMELDEXP_TRAINERZEILE> rows;
  if (!vemeldexpQueryCoachRows(meet, club, checkedData(LII_TMGRUPPE), checkedData(LII_TMABSCHNITTE),
                               isChecked(CHE_TMSTAFFEL), course < -1 ? -1 : course, rows))
    return 0;
  // This message is shown here because the queries did not fail: the button's general error text
  // would send the user looking for a fault where there are just no entries.
  if (rows.empty()) {
    showError("Es sind keine Meldungen zu dieser Veranstaltung vorhanden.");
    return 0;
  }
  const PG_NORMTAB_TAB* table = nullptr;
  const std::int64_t tables = g(COM_TMNORMTAB);
  const int chosen = static_cast<int>(rt::guiGetState(tables));
  // Position 0 is "< keine Anzeige >" and leaves table at null, which the document builder gets as
  // no table. Otherwise table points into normtabList() itself, not to a copy.
  if (chosen >= 1 && chosen < rt::guiCountItems(tables)) {
    const long long index = rt::guiGetItemData(tables, chosen);
    if (index >= 0 && static_cast<std::size_t>(index) < normtabList().size())
      table = &normtabList()[static_cast<std::size_t>(index)];
  }
  // The sort order is passed as the position in the chooser, 0 to 3. The texts added in
  // vemeldexpHookUiLoaded must keep the order that vemeldexpSortCoachRows expects.
  vemeldexpSortCoachRows(rows, static_cast<int>(rt::guiGetState(g(COM_TMSORTIERUNG))));
  if (kind == kExpPdf || kind == kExpPrinter)
    return finishPrint(vemeldexpBuildCoachListDoc(info, checkedTexts(LII_TMGRUPPE), rows, table), kind, path, folder);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Entry form

int vemeldexpFillFormTemplates() {
  // The result is not looked at: the fees of the meet are loaded even if the template folder
  // cannot be listed.
  fillTemplateChooser(COM_MBVORLAGE, "/meldebogen");
  vemeldexpCalcFees(0);
  return 1;
}

// Makes the entry form from the database and from what the page shows. Fees, total and payment are
// read from the gadgets, so the form prints the list as displayed; the button and vemeldexpSaveAll
// store the fees beforehand, which keeps the print and the stored fees the same.
std::int64_t vemeldexpEntryForm(std::int64_t kind, const std::string& folder) {
  VEMELDEXP_INFO info;
  const std::int64_t meet = vemeldexpGetMeetInfo(kVemeldexpEntryForm, info);
  if (meet == -1) return 0;
  const std::string path = targetFile("Meldebogen speichern", info, kind, folder);
  if (path == "#") return kCancelled;
  const std::int64_t club = miscTextToInt(vemeldexpInfo(info, "vID"));
  // The number itself is not used. The call finds out whether the officials can be read, and a
  // negative result ends the work before a form is built.
  if (vemeldexpCountOfficials(meet, club) < 0) return 0;
  VEMELDEXP_FORM form;
  form.fees = feeRows();
  form.zTotal = rt::guiGetText(g(TXT_MBGELDGESAMT));
  form.zPayment = rt::guiGetText(g(COM_ZAHLUNG));
  // The position of each box is its meaning for vemeldexpDeclarationText, so the order must not be
  // changed here alone.
  const bool ticked[5] = {isChecked(CHE_ERKLERM), isChecked(CHE_ERKLSPG), isChecked(CHE_ERKLREG),
                          isChecked(CHE_ERKLSTM), isChecked(CHE_ERKLDTS)};
  form.bDeclaration = ticked[0] || ticked[1] || ticked[2] || ticked[3] || ticked[4];
  form.zDeclaration = vemeldexpDeclarationText(ticked);
  form.bSignature = isChecked(CHE_UNTERSCHRIFT);
  form.bSignaturePicture = isChecked(CHE_UNTERSCHRIFTBILD);
  // The picture is loaded when the signature field is printed, the picture option is on, a path is
  // set and the file exists. If one of these is not met, the form is made without a loaded picture
  // and no message is shown.
  const std::string picture = prefsStr("Druck-Unterschrift");
  if (form.bSignature && form.bSignaturePicture && !picture.empty() && rt::fsExists(picture))
    form.iSignatureImage = rt::drawImageLoad(picture);
  std::int64_t result = 1;
  if (kind == kExpHtml) {
    result = reportHtml(vemeldexpEntryFormHtml(templatePath(COM_MBVORLAGE, "/meldebogen"), path, meet, club, info,
                                               form),
                        "Der Zugriff auf die Meldebogen-Vorlage ist nicht möglich.")
                 ? 1
                 : 0;
  } else {
    // No document means the build failed. The result is set instead of returned, so that the
    // release of the picture below is still reached.
    VECVI_DOCUMENT* doc = vemeldexpBuildEntryFormDoc(meet, club, info, form);
    if (!doc) result = 0;
    else result = finishPrint(doc, kind, path, folder);
  }
  // The picture is loaded here and so has to be released here, after the form has been written or
  // handed on. Both branches above end in result for this reason; an early return between loading
  // and this point would leak the image.
  if (form.iSignatureImage > 0) rt::drawImageFree(form.iSignatureImage);
  if (result == 1) vemeldexpLastFile(3, "MB", kind == kExpPrinter ? "" : path);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Bank transfer sheet

namespace {

// The first four fields describe the account, the fifth is the purpose of the transfer. showBank
// relies on this when it fills four fields and leaves the purpose alone, and bankTexts uses the
// same positions.
constexpr Id kBankFields[] = {STR_KONTOINHABER, STR_KREDITINSTITUT, STR_IBAN, STR_BIC, STR_ZWECK};

// The last texts of the bank fields without separator, which a typed separator falls back to.
std::array<std::string, 5>& bankTexts() {
  static std::array<std::string, 5> texts;
  return texts;
}

// Sets the fields and the remembered texts together. If the remembered text were not updated, a
// separator typed later would bring back the text of the connection shown before. Without
// withPurpose the loop stops at four and the purpose the user has typed stays.
void showBank(const VEMELDEXP_BANK& b, bool withPurpose) {
  const std::string values[] = {b.zInhaber, b.zInstitut, b.zIban, b.zBic, b.zZweck};
  for (std::size_t i = 0; i < (withPurpose ? 5u : 4u); ++i) {
    rt::guiSetText(g(kBankFields[i]), values[i]);
    bankTexts()[i] = values[i];
  }
}

VEMELDEXP_BANK bankFields() {
  return {rt::guiGetText(g(STR_KONTOINHABER)), rt::guiGetText(g(STR_KREDITINSTITUT)), rt::guiGetText(g(STR_IBAN)),
          rt::guiGetText(g(STR_BIC)), rt::guiGetText(g(STR_ZWECK))};
}

// A change of a bank field: a separator typed or pasted into it is taken back at once, with the
// message, so the field keeps its text from before. True for a bank field.
bool bankFieldChanged(std::int64_t gadget) {
  for (std::size_t i = 0; i < std::size(kBankFields); ++i) {
    if (gadget != g(kBankFields[i])) continue;
    // The other fields hold no separator: the fault names this one.
    pagekit::keepOrTakeBack(gadget, bankTexts()[i], vemeldexpBankFault(bankFields()));
    // True also when the text was taken back: the event belonged to a bank field, and
    // vemeldexpUiEvents has nothing more to do with it.
    return true;
  }
  return false;
}

// The stored connection of the chosen meet into the fields; an empty one leaves them.
int loadStoredBank() {
  std::string stored;
  const int found = vemeldexpQueryBank(vemeldexpChosenMeet(), stored);
  // Below 0 the query has failed. A meet for which no connection is stored is a normal case and
  // gives 1.
  if (found < 0) return 0;
  if (found == 1 && !stored.empty()) showBank(vemeldexpBankParse(stored), true);
  return 1;
}

}  // namespace

// Refills the chooser of bank connections. The two fixed items must stay at positions 0 and 1,
// because vemeldexpBankConnectionSelect recognises them by position and takes the rest as
// connections. After a failed query the state is -1, for which the selection does nothing.
int vemeldexpBankConnectionList() {
  const std::int64_t combo = g(COM_TAVERBINDUNG);
  rt::guiClearItems(combo);
  rt::guiAddItem(combo, -1, "< gespeicherte Bankverbindung >");
  rt::guiAddItem(combo, -1, "< neue Bankverbindung eingeben >");
  std::vector<std::string> choices;
  if (!vemeldexpBankChoices(choices)) {
    rt::guiSetState(combo, -1);
    return 0;
  }
  for (const std::string& c : choices) rt::guiAddItem(combo, -1, c);
  rt::guiSetState(combo, 0);
  return 1;
}

// Fills the bank fields from the chosen item. Item 0 reloads what is stored for the meet, item 1
// empties the five fields, and a listed connection replaces the account but keeps the purpose,
// which belongs to the meet and not to the account.
int vemeldexpBankConnectionSelect() {
  if (vemeldexpChosenMeet() < 0) return 0;
  const std::int64_t combo = g(COM_TAVERBINDUNG);
  const int item = static_cast<int>(rt::guiGetState(combo));
  if (item == 0) return loadStoredBank();
  if (item == 1) {
    showBank({}, true);
    return 1;
  }
  if (item < 0) return 1;
  const std::string text = rt::guiGetItemText(combo, item);
  if (!text.empty()) showBank(vemeldexpBankFromChoice(text), false);
  return 1;
}

// The stored connection goes into the fields first, then the chooser is rebuilt and set to "<
// gespeicherte Bankverbindung >". Without a chosen meet the fields are left as they are.
int vemeldexpTransferPanel() {
  if (!fillTemplateChooser(COM_TAVORLAGE, "/transaktionsanweisung")) return 0;
  if (vemeldexpChosenMeet() >= 0 && !loadStoredBank()) return 0;
  vemeldexpBankConnectionList();
  return 1;
}

std::int64_t vemeldexpTransferSheet(std::int64_t kind, const std::string& folder) {
  VEMELDEXP_INFO info;
  const std::int64_t meet = vemeldexpGetMeetInfo(kVemeldexpTransfer, info);
  if (meet == -1) return 0;
  const VEMELDEXP_BANK bank = bankFields();
  // The connection is kept as one text that vemeldexpBankParse takes apart again. A separator
  // inside a field would shift the parts after it, so this is checked before a file is chosen or
  // anything is stored.
  if (const std::string fault = vemeldexpBankFault(bank); !fault.empty()) {
    showError(fault + " Die Transaktionsanweisung wurde nicht erstellt.");
    return 0;
  }
  std::string path;
  if (kind == kExpPdf || kind == kExpPrinter || kind == kExpHtml) {
    path = targetFile("Transaktionsanweisung speichern", info, kind, folder);
    if (path == "#") return kCancelled;
  }
  // Stored after the file dialog, so that cancelling it leaves the stored connection as it was. If
  // storing fails, no sheet is made.
  if (!vemeldexpStoreBank(meet, bank)) return 0;
  // Reloads the fee list, which also rewrites the total read in the next line. Items not yet
  // stored would be replaced by this, so the button and vemeldexpSaveAll call vemeldexpSaveFees
  // before they come here.
  vemeldexpCalcFees(0);
  const std::string total = rt::guiGetText(g(TXT_MBGELDGESAMT));
  if (kind == kExpHtml) {
    const int r = vemeldexpTransferHtml(templatePath(COM_TAVORLAGE, "/transaktionsanweisung"), path, info, bank, total);
    if (r == kVemeldexpHtmlNoTemplate) {
      showError("Der Zugriff auf die Transaktionsanweisung-Vorlage ist nicht möglich.");
      return 0;
    }
    // Unlike reportHtml this branch names the general failure itself, so the button's own error
    // text does not appear in addition.
    if (r != kVemeldexpHtmlOk) {
      showError("Die Datei konnte nicht erstellt werden.");
      return 0;
    }
    expAfterExport(path);
    return 1;
  }
  if (kind == kExpPdf || kind == kExpPrinter)
    return finishPrint(vemeldexpBuildTransferDoc(info, bank, total), kind, path, folder);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Documents

std::int64_t vemeldexpEntryTemplate(std::int64_t kind, const std::string& folder) {
  VEMELDEXP_INFO info;
  const std::int64_t meet = vemeldexpGetMeetInfo(kVemeldexpTemplate, info);
  if (meet == -1) return 0;
  std::string path;
  if (folder.empty()) {
    path = expChooseFile("Meldevorlage speichern", prefsStr("Letzter Pfad") + vemeldexpInfo(info, "_file"), kind);
    if (path == "#") return kCancelled;
  } else {
    path = folder + vemeldexpInfo(info, "_file") + ".pdf";
  }
  const std::int64_t club = miscTextToInt(vemeldexpInfo(info, "vID"));
  std::vector<std::int64_t> passes;
  const std::int64_t combo = g(COM_MV);
  const int chosen = static_cast<int>(rt::guiGetState(combo));
  // A pass is one run of the template for a group id, and -1 stands for the athletes regardless of
  // group. With three groups the chooser has five items: "< alle Gruppen >" gives three passes
  // from items 2, 3 and 4, "< alle Sportler >" gives the single pass -1, and a chosen group gives
  // one pass with its own id.
  if (chosen == 0) {
    for (int item = 2; item < rt::guiCountItems(combo); ++item) passes.push_back(rt::guiGetItemData(combo, item));
  } else if (chosen == 1) {
    passes.push_back(-1);
  } else if (chosen >= 2) {
    passes.push_back(rt::guiGetItemData(combo, chosen));
  }
  VECVI_DOCUMENT* doc = vemeldexpBuildEntryTemplate(meet, club, passes, info);
  if (!doc) return 0;
  return finishPrint(doc, kind, path, folder);
}

// Writes the entry file and tells the user how it went. The button ignores the return value, so a
// failure has to be put into words here; the return value serves vemeldexpSaveAll. The format
// follows from the extension of the final path, not from a separate option.
std::int64_t vemeldexpEntryFile(const std::string& folder) {
  static const char* const kFilter =
      "DSV-7-Datei|*.dsv7|LENEX-Datei (komprimiert)|*.lxf|LENEX-Datei (unkomprimiert)|*.lef|DSV-6-Datei|*.dsv6";
  // The order must match the patterns in kFilter, since the number of the chosen pattern picks the
  // extension.
  static const char* const kExtensions[] = {".dsv7", ".lxf", ".lef", ".dsv6"};
  VEMELDEXP_INFO info;
  const std::int64_t meet = vemeldexpGetMeetInfo(kVemeldexpEntryList, info);
  if (meet == -1) return 0;
  const std::int64_t club = miscTextToInt(vemeldexpInfo(info, "vID"));
  const std::int64_t para = isChecked(CHE_MDPARA) ? 1 : 0;
  std::string path;
  if (folder.empty()) {
    path = uiRequesterSaveFile("Vereinsmeldedatei speichern", prefsStr("Letzter Pfad") + vemeldexpInfo(info, "_file"),
                               kFilter, "");
    // This requester reports a cancelled dialog with an empty path, where expChooseFile uses "#".
    if (path.empty()) return kCancelled;
    // A name with another extension gets the chosen kind's, as a name without one does.
    if (vemeldexpEntryFileKind(path) == 0) {
      // A known extension typed by the user wins over the chosen pattern: "Meldung.dsv6" stays as
      // it is. "Meldung.txt" with the second pattern becomes "Meldung.txt.lxf", and a pattern
      // number out of range gives .dsv7.
      const int chosen = rt::guiSelectedPattern();
      path += kExtensions[chosen >= 0 && chosen < 4 ? chosen : 0];
    }
  } else {
    path = folder + vemeldexpInfo(info, "_file") + ".dsv7";
  }
  const bool dsv = vemeldexpEntryFileKind(path) == kVemeldexpKindDsv;
  const VEMELDEXP_CONTACT contact = vemeldexpContactFields();
  std::string problem;
  switch (vemeldexpWriteEntryFile(meet, club, para, path, &contact, &problem)) {
    case kVemeldexpFileWritten:
      // The file was written, but DSV could not hold some values as they are. This is shown for
      // save-all too, because its summary just says that the file was saved.
      if (!problem.empty())
        uiMessageShow("Der Dateiexport ist abgeschlossen. " + problem, "", kUiMsgWarning, 0, 1, "OK");
      else if (folder.empty())
        uiMessageShow("Der Dateiexport ist abgeschlossen", "", kUiMsgSuccess, 0, 1, "OK");
      return 1;
    case kVemeldexpFileBuildFailed:
      showError(dsv ? "Beim Zusammenstellen der Daten für den Export der DSV-Vereinsmeldeliste trat ein Fehler auf."
                    : "Beim Zusammenstellen der Daten für den Export der LENEX-Datei trat ein Fehler auf.");
      return 0;
    case kVemeldexpFileWriteFailed:
      // Save-all reports a failed file itself.
      if (!dsv)
        showError("Beim Speichern der LENEX-Datei trat ein Fehler auf.");
      else if (folder.empty())
        showError("Beim Speichern der Meldedatei trat ein Fehler auf.");
      return 0;
    case kVemeldexpFileNoContact:
    case kVemeldexpFileNoFirstName:
      showError("Die Meldedatei wurde nicht gespeichert. " + problem);
      return 0;
    case kVemeldexpFileRefused:
      showError("Die Meldedatei wurde nicht gespeichert, weil ein Empfänger sie nicht vollständig lesen könnte. " +
                problem);
      return 0;
    // Left for a path of unknown kind. The steps above give the path a known extension in both
    // cases, so no message is kept ready for it.
    default:
      return 0;
  }
}

// Prepares the mail to the host and opens the mail page. The warnings are collected under
// "vemeldexp-mail" and shown in one box before anything is built. The result is 1 on each way out,
// also when the user stops, so it says nothing about a mail.
std::int64_t vemeldexpMail() {
  VEMELDEXP_INFO info;
  if (vemeldexpGetMeetInfo(kVemeldexpEntryList, info) == -1) return 1;
  for (const std::string& w : vemeldexpMailWarnings()) uiMessageAdd("vemeldexp-mail", w, kUiMsgWarning);
  const std::int64_t answer =
      uiMessageShow("Meldung versenden", "vemeldexp-mail", kUiMsgWarning, 1, 9, "Fortfahren", 8, "Abbrechen");
  // 9 is the value of "Fortfahren". Any other answer stops, not just the 8 of "Abbrechen".
  if (answer != 9) return 1;
  MAIL_MESSAGE mail;
  vemeldexpBuildMail(info, mail);
  mailSetPreset(0, &mail, 0);
  uiContainerShow(sysLookup("#CON_MAIL"), 0, -1);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Save all

int vemeldexpSaveAll() {
  // Runs through the table of documents in its order, makes those that are ticked and collects one
  // line for each into a single message at the end. A document that fails does not stop the ones
  // after it. A further document needs one row here and its checkbox on the page.
  const std::string folder = vemeldexpSaveFolder(rt::guiGetText(g(STR_OVPFAD)));
  struct Doc {
    Id box;
    bool fees;
    std::int64_t (*make)(const std::string& folder);
    const char* name;  // "Der Meldebogen", ...
    const char* fail;
  };
  const Doc docs[] = {
      {CHE_OVMB, true, [](const std::string& f) { return vemeldexpEntryForm(kExpPdf, f); }, "Der Meldebogen",
       "Beim Speichern des Meldebogens trat ein Fehler auf."},
      {CHE_OVMD, false, [](const std::string& f) { return vemeldexpEntryFile(f); }, "Die Meldedatei",
       "Beim Speichern der Meldedatei trat ein Fehler auf."},
      {CHE_OVMV, false, [](const std::string& f) { return vemeldexpEntryTemplate(kExpPdf, f); }, "Die Meldevorlage",
       "Beim Speichern der Meldevorlage trat ein Fehler auf."},
      {CHE_OVME, false, [](const std::string& f) { return vemeldexpEntryList(kExpPdf, f); }, "Die Meldeliste",
       "Beim Speichern der Meldeliste trat ein Fehler auf."},
      {CHE_OVTA, true, [](const std::string& f) { return vemeldexpTransferSheet(kExpPdf, f); },
       "Die Transaktionsanweisung", "Beim Speichern der Transaktionsanweisung trat ein Fehler auf."},
      {CHE_OVTM, false, [](const std::string& f) { return vemeldexpCoachList(kExpPdf, f); }, "Die Trainermeldeliste",
       "Beim Speichern der Trainermeldeliste trat ein Fehler auf."},
  };
  bool any = false;
  for (const Doc& d : docs) {
    if (!isChecked(d.box)) continue;
    any = true;
    // The transfer sheet reloads the fees from the store and takes its total from there, so items
    // on the page must be stored first or they would be missing from it.
    if (d.fees) vemeldexpSaveFees();
    // If vemeldexpSaveFolder gives an empty folder, the generator asks for a file of its own. That
    // is how kCancelled can come back here, and it is reported as a warning and not as an error.
    const std::int64_t result = d.make(folder);
    if (result == 1)
      uiMessageAdd("MeldExpSave", std::string(d.name) + " wurde gespeichert.", kUiMsgSuccess);
    else if (result == kCancelled)
      uiMessageAdd("MeldExpSave", std::string(d.name) + " wurde nicht gespeichert, weil das Speichern abgebrochen wurde.",
                   kUiMsgWarning);
    else
      uiMessageAdd("MeldExpSave", d.fail, kUiMsgError);
  }
  // With no box ticked nothing was collected, and no message appears.
  if (any) uiMessageShow("Meldedokumente ausgeben", "MeldExpSave", kUiMsgInfo, 0, 1, "OK");
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void vemeldexpHookUiDefinition() {
  const std::string right = "#KX_Text_Right";
  const std::string images = "#KX_ComboBox_Image";
  const std::string checkList = "#KX_ListIcon_CheckBoxes";
  using pagekit::label;
  auto buttonBox = [&](const std::string& id, const std::string& text) {
    dlgSingleBox("0", "no");
    dlgGadget("button", id, text, "#KX_Button_Default");
    dlgClose();
  };

  uiContainerBegin("VEMELDEXP", "Meldedokumente ausgeben", 2);

  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_VEMELDEXP_VERANSTALTUNG", "", images);
  label("Startrecht:");
  dlgGadget("combobox", "#COM_VEMELDEXP_VEREIN", "", images);
  dlgClose();

  dlgVBox("item:1");
  // The tabs are addressed by position later: vemeldexpHookUiLoaded gives tabs 1 to 6 their
  // pictures in the order in which they are defined here. Moving a tab means moving its picture
  // number too.
  dlgPanel("#PAN_VEMELDEXP");

  dlgTab("Übersicht");
  // The problems share the width with the contact: an entry names an athlete and what is missing,
  // and a tree cuts what does not fit.
  dlgHBox("equal");
  dlgFrame("", "Probleme");
  dlgGadget("tree", "#TRE_VEMELDEXP_OVPROBLEME", "", "", 250);
  dlgClose();
  dlgVBox();
  dlgFrame("", "Ansprechpartner");
  dlgGridBox(2, "item:2");
  // The last argument makes the option span both columns of the grid. With one column the label
  // that follows would slip into the second one, and the labels and fields below would be shifted
  // against each other.
  dlgGadget("checkbox", "#CHE_VEMELDEXP_OVANSPR", "vom Standard abweichenden Ansprechpartner verwenden", "", 400, -1,
            2);
  label("Name, Vorname:");
  dlgHBox("equal");
  dlgGadget("string", "#STR_VEMELDEXP_OVANSPRNAME");
  dlgGadget("string", "#STR_VEMELDEXP_OVANSPRVORNAME");
  dlgClose();
  label("Adresse:");
  dlgGadget("string", "#STR_VEMELDEXP_OVANSPRADRESSE");
  label("PLZ, Ort:");
  dlgHBox("equal");
  dlgGadget("string", "#STR_VEMELDEXP_OVANSPRPLZ");
  dlgGadget("string", "#STR_VEMELDEXP_OVANSPRORT");
  dlgClose();
  label("Telefon:");
  dlgGadget("string", "#STR_VEMELDEXP_OVANSPRTELEFON");
  label("Mail:");
  dlgGadget("string", "#STR_VEMELDEXP_OVANSPRMAIL");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgFrame("", "Dateien gesammelt speichern");
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Speicherort:");
  dlgHBox("item:1");
  dlgGadget("string", "#STR_VEMELDEXP_OVPFAD");
  dlgGadget("buttonimage", "#BIM_VEMELDEXP_OVPFAD", "", "", 16, 16);
  dlgClose();
  dlgGadget("text", "", "Dateien:");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_OVME", "Meldeliste");
  // Fills the label column of this row, so that the next checkbox stands under the one above it.
  // The same holds for the empty cells between the following checkboxes.
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEMELDEXP_OVMB", "Meldebogen");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEMELDEXP_OVMD", "Meldedatei");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEMELDEXP_OVTM", "Trainermeldeliste");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEMELDEXP_OVMV", "Meldevorlage");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_VEMELDEXP_OVTA", "Transaktionsanweisung");
  dlgHBox("", 2);
  dlgGadget("button", "#BUT_VEMELDEXP_OVSPEICHERN", "Erzeugen und speichern");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame
  dlgClose();  // vbox
  dlgClose();  // hbox
  dlgClose();  // tab

  dlgTab("Meldeliste");
  dlgVBox("item:1");
  dlgGridBox(2, "item:2");
  label("nur diese Gruppen:");
  dlgGadget("listicon", "#LII_VEMELDEXP_MLGRUPPE", "", checkList, -1, 150);
  label("HTML-Vorlage:");
  dlgGadget("combobox", "#COM_VEMELDEXP_MLVORLAGE");
  dlgClose();
  buttonBox("#BUT_VEMELDEXP_ML", "Meldeliste ausgeben");
  dlgClose();
  dlgClose();  // tab

  dlgTab("Trainermeldeliste");
  dlgVBox("item:1");
  dlgGridBox(2, "item:2");
  label("nur diese Gruppen:");
  dlgGadget("listicon", "#LII_VEMELDEXP_TMGRUPPE", "", checkList, -1, 150);
  label("Abschnitte:");
  dlgGadget("listicon", "#LII_VEMELDEXP_TMABSCHNITTE", "", checkList, -1, 150);
  label("Normtabelle:");
  dlgGadget("combobox", "#COM_VEMELDEXP_TMNORMTAB", "", images);
  label("Staffeln:");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_TMSTAFFEL", "Staffelmeldungen ausgeben");
  label("Sortierung nach:");
  dlgGadget("combobox", "#COM_VEMELDEXP_TMSORTIERUNG", "", images);
  label("Anzeigezeit:");
  dlgGadget("combobox", "#COM_VEMELDEXP_TMANZEIGEZEIT");
  dlgClose();
  buttonBox("#BUT_VEMELDEXP_TM", "Trainermeldeliste ausgeben");
  dlgClose();
  dlgClose();  // tab

  dlgTab("Meldebogen");
  dlgVBox("item:1");
  dlgFrame("", "Meldegeld");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_VEMELDEXP_MBGELD", "", "#KX_ListIcon_AlwaysShowSelection");
  // Six columns for three inputs: the headings span two columns each and fill the first row, and
  // in the second row each field is followed by its sign, ": ", " x " or " EUR". Both rows have to
  // add up to six, or the headings no longer stand over their fields.
  dlgGridBox(6, "item:1");
  dlgGadget("text", "", "Posten:", "", -1, -1, 2);
  dlgGadget("text", "", "Anzahl:", "", -1, -1, 2);
  dlgGadget("text", "", "Einzelbetrag:", "", -1, -1, 2);
  dlgGadget("string", "#STR_VEMELDEXP_MBGELDNAME");
  dlgGadget("text", "", ": ");
  dlgGadget("string", "#STR_VEMELDEXP_MBGELDANZ", "", "#KX_String_Numeric", 70);
  dlgGadget("text", "", " x ");
  dlgGadget("string", "#STR_VEMELDEXP_MBGELDBETRAG", "", "", 170, -1, -1, -1, "class='pattern-decimal'");
  dlgGadget("text", "", " EUR");
  dlgClose();
  dlgHBox("item:5");
  dlgGadget("button", "#BUT_VEMELDEXP_MBGELDNEU", "neuer Posten");
  dlgGadget("button", "#BUT_VEMELDEXP_MBGELDDEL", "Posten löschen");
  dlgGadget("button", "#BUT_VEMELDEXP_MBGELDREL", "Meldungen neu laden");
  dlgGadget("button", "#BUT_VEMELDEXP_MBGELDSAV", "Meldegeld speichern");
  dlgEmpty();
  dlgGadget("text", "", "Gesamtsbetrag: ", right);
  dlgGadget("text", "#TXT_VEMELDEXP_MBGELDGESAMT", "Gesamtbetrag: -,-- EUR", right, 75);
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgFrame("", "Weitere Angaben");
  dlgGridBox(2, "item:2");
  label("Zahlungsart:");
  dlgGadget("combobox", "#COM_VEMELDEXP_ZAHLUNG", "", "#KX_ComboBox_Editable");
  label("Erklärung:");
  dlgHBox();
  dlgGadget("checkbox", "#CHE_VEMELDEXP_ERKLERM", "Ermächtigung");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_ERKLSPG", "Sportgesundheit");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_ERKLREG", "Registrierung und Jahreslizenz");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_ERKLSTM", "Gültigkeit für Staffelteilnehmer");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_ERKLDTS", "Datenschutz");
  dlgClose();
  label("Weitere Optionen:");
  dlgHBox();
  dlgGadget("checkbox", "#CHE_VEMELDEXP_UNTERSCHRIFT", "Ort, Datum und Unterschriftsfeld drucken");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_UNTERSCHRIFTBILD", "Unterschrift einbinden");
  dlgClose();
  label("HTML-Vorlage:");
  dlgGadget("combobox", "#COM_VEMELDEXP_MBVORLAGE");
  dlgClose();  // grid
  dlgClose();  // frame
  buttonBox("#BUT_VEMELDEXP_MB", "Meldebogen ausgeben");
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Meldedatei");
  dlgVBox("item:1");
  dlgGadget("checkbox", "#CHE_VEMELDEXP_MDPARA", "Angaben zu Para-Sportlern einbeziehen, wenn vorhanden");
  dlgEmpty();
  buttonBox("#BUT_VEMELDEXP_MD", "Meldedatei ausgeben");
  dlgClose();
  dlgClose();  // tab

  dlgTab("Meldevorlage");
  dlgVBox("item:2");
  dlgHBox("item:2");
  label("Gruppe:");
  dlgGadget("combobox", "#COM_VEMELDEXP_MV", "", images);
  dlgClose();
  dlgEmpty();
  buttonBox("#BUT_VEMELDEXP_MV", "Meldevorlage ausgeben");
  dlgClose();
  dlgClose();  // tab

  dlgTab("Transaktionsanweisung");
  dlgVBox("item:2");
  // Four columns hold two pairs of label and field in a row. The gadgets that span three columns
  // fill a row together with their label, as 1 + 3 makes 4.
  dlgGridBox(4, "equal");
  label("Bankverbindung:");
  dlgGadget("combobox", "#COM_VEMELDEXP_TAVERBINDUNG", "", "", -1, -1, 3);
  dlgEmpty(4);
  label("Kontoinhaber:");
  dlgGadget("string", "#STR_VEMELDEXP_KONTOINHABER");
  label("Kreditinstitut:");
  dlgGadget("string", "#STR_VEMELDEXP_KREDITINSTITUT");
  label("Konto-Nr / IBAN:");
  dlgGadget("string", "#STR_VEMELDEXP_IBAN");
  label("Bankleitzahl / BIC:");
  dlgGadget("string", "#STR_VEMELDEXP_BIC");
  label("Verwendungszweck:");
  dlgGadget("string", "#STR_VEMELDEXP_ZWECK", "", "", -1, -1, 3);
  label("HTML-Vorlage:");
  dlgGadget("combobox", "#COM_VEMELDEXP_TAVORLAGE", "", "", -1, -1, 3);
  dlgClose();
  dlgEmpty();
  buttonBox("#BUT_VEMELDEXP_TA", "Transaktionsanweisung ausgeben");
  dlgClose();
  dlgClose();  // tab

  dlgClose();  // panel
  dlgHBox("item:1");
  dlgEmpty();
  dlgGadget("button", "#BUT_VEMELDEXP_MAIL", "Dateien per E-Mail versenden");
  dlgClose();
  dlgClose();  // vbox

  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VEMELDEXP", 28);
}

// Sets up what does not depend on the data: list columns, pictures, default ticks, fixed chooser
// items and the forms that guard unsaved fees. It needs the gadgets that vemeldexpHookUiDefinition
// describes. Meets, clubs and the contents of the tabs come later, when the page is opened.
void vemeldexpHookUiLoaded() {
  struct Column {
    const char* list;
    const char* title;
    int width;
    const char* pattern;
    int align;
  };
  const Column columns[] = {
      {"#LII_VEMELDEXP_MBGELD", "Posten", 50, "\\d+", -1},
      {"#LII_VEMELDEXP_MBGELD", "Anzahl", 16, "\\d+", 1},
      {"#LII_VEMELDEXP_MBGELD", "Einzelbetrag", 17, "\\d+\\.?\\d*", 1},
      {"#LII_VEMELDEXP_MBGELD", "Gesamtbetrag", 17, "\\d+\\.?\\d*", 1},
      {"#LII_VEMELDEXP_MLGRUPPE", "Gruppe", 100, ".*", -1},
      {"#LII_VEMELDEXP_TMGRUPPE", "Gruppe", 100, ".*", -1},
      {"#LII_VEMELDEXP_TMABSCHNITTE", "Abschnitt", 100, "\\d+", -1},
  };
  int column = 0;
  std::string last;
  for (const Column& c : columns) {
    // The column number restarts when the list name changes, so the rows of one list must stand
    // together in the table. LII_MBGELD gets the columns 0 to 3, then LII_MLGRUPPE starts again at
    // 0. last is a std::string, so the names are compared as text and not as pointers.
    if (last != c.list) column = 0;
    last = c.list;
    uiListAddColumn(c.list, column++, c.title, c.width, c.pattern, c.align);
  }
  rt::guiSetImage(g(BIM_OVPFAD), uiImageGet(&kPicFolder, 16, 16));
  for (Id id : {CHE_OVME, CHE_OVMB, CHE_OVMD, CHE_ERKLERM, CHE_ERKLREG, CHE_ERKLSPG, CHE_ERKLDTS})
    rt::guiSetState(g(id), 1);
  // Matches the option for a differing contact, which starts unticked; showKeptContact unlocks the
  // fields when there is a kept contact for the club.
  for (Id id : kContactFields) rt::guiDisable(g(id), true);
  rt::guiDisable(g(BUT_MBGELDDEL), true);  // no item chosen yet

  const std::int64_t pay = g(COM_ZAHLUNG);
  rt::guiClearItems(pay);
  for (const char* t : {"Überweisung", "Barzahlung"}) rt::guiAddItem(pay, -1, t);
  // No way of payment is preselected. Until the user chooses or types one, the entry form gets an
  // empty text for it.
  rt::guiSetState(pay, -1);
  rt::guiSetText(pay, "");
  const std::int64_t sort = g(COM_TMSORTIERUNG);
  rt::guiClearItems(sort);
  // The positions 0 to 3 are what vemeldexpCoachList passes to the sorting, so a new order of
  // sorting belongs at the end.
  for (const char* t : {"Meldezeit absteigend", "Meldezeit aufsteigend", "Jahrgang absteigend", "Jahrgang aufsteigend"})
    rt::guiAddItem(sort, -1, t);
  rt::guiSetState(sort, 0);
  const std::int64_t shown = g(COM_TMANZEIGEZEIT);
  rt::guiClearItems(shown);
  const std::pair<const char*, std::int64_t> times[] = {{"Meldezeit", -1},
                                                        {"Bestzeit 25-Meter-Bahn", 25},
                                                        {"Bestzeit 50-Meter-Bahn", 50},
                                                        {"Bestzeit Freiwasser", 100},
                                                        {"Bestzeit absolut", 0}};
  for (const auto& [t, v] : times) rt::guiSetItemData(shown, rt::guiAddItem(shown, -1, t), v);
  rt::guiSetState(shown, 0);

  // Tabs 2 to 7 carry the picture of their document.
  const long long tabIcons[] = {28, 30, 27, 29, 31, 26};
  // Tab 0, "Übersicht", stands for no single document and is left out, hence the shift by one: tab
  // 1 takes tabIcons[0].
  for (int tab = 1; tab < 7; ++tab)
    rt::guiSetItemImage(g(PAN), tab, uiImageGet(uiPictureOfMenuItem(tabIcons[tab - 1]), 16, 16));

  // The fee items: an item typed is put into the list by its button, the list is stored by
  // "speichern" (and before the documents that print it). Another item, meet or club asks first;
  // the item inside the list settles first.
  uiFormBind({g(CON), g(BUT_MBGELDNEU), {g(STR_MBGELDNAME), g(STR_MBGELDANZ), g(STR_MBGELDBETRAG)},
              {g(LII_MBGELD), g(COM_VERANSTALTUNG), g(COM_VEREIN)}, [] { return vemeldexpFeeItemApply(); }});
  uiFormBind({g(CON), g(BUT_MBGELDSAV), {g(LII_MBGELD)}, {g(COM_VERANSTALTUNG), g(COM_VEREIN)}, [] {
                // vemeldexpSaveFees would also return 0 without a meet or a club, but without a
                // word; refusing here tells the user why nothing was stored.
                if (vemeldexpChosenMeet() < 0 || vemeldexpChosenClub() < 0)
                  return uiFormRefuse("Bitte wählen Sie eine Veranstaltung und einen Verein aus.");
                return vemeldexpSaveFees() != 0;
              }});
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(CHE_OVANSPR), g(STR_OVANSPRNAME), g(STR_OVANSPRVORNAME), g(STR_OVANSPRADRESSE),
                         g(STR_OVANSPRPLZ), g(STR_OVANSPRORT), g(STR_OVANSPRTELEFON), g(STR_OVANSPRMAIL),
                         g(STR_OVPFAD), g(CHE_OVME), g(CHE_OVMB), g(CHE_OVMD), g(CHE_OVTM), g(CHE_OVMV),
                         g(CHE_OVTA), g(LII_MLGRUPPE), g(COM_MLVORLAGE), g(LII_TMGRUPPE), g(LII_TMABSCHNITTE),
                         g(COM_TMNORMTAB), g(CHE_TMSTAFFEL), g(COM_TMSORTIERUNG), g(COM_TMANZEIGEZEIT),
                         g(COM_ZAHLUNG), g(CHE_ERKLERM), g(CHE_ERKLSPG), g(CHE_ERKLREG), g(CHE_ERKLSTM),
                         g(CHE_ERKLDTS), g(CHE_UNTERSCHRIFT), g(CHE_UNTERSCHRIFTBILD), g(COM_MBVORLAGE),
                         g(CHE_MDPARA), g(COM_MV), g(COM_TAVERBINDUNG), g(STR_KONTOINHABER), g(STR_KREDITINSTITUT),
                         g(STR_IBAN), g(STR_BIC), g(STR_ZWECK), g(COM_TAVORLAGE)});
}

// Handles opening first, then changes that need no click, and last the buttons. A change of meet
// or club ends in vemeldexpRefresh. The document buttons run in two steps, once to offer the
// output menu and once more when a choice has been made, and the generator is called in the
// second.
void vemeldexpUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const auto is = [gadget](Id id) { return gadget == g(id); };
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    // The choosers are refilled when their table has changed since the last check. Otherwise the
    // user finds the meet and club chosen before.
    if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.ve.veranstaltung") == 1) vemeldexpFillMeets();
    if (uiDataChangeCheck(g(COM_VEREIN), "db.ve.verein") == 1) vemeldexpFillClubs();
    // Posted even if neither chooser was refilled: entries, fees or groups may have changed on
    // other pages, and the refresh this leads to reads them again.
    postChange(COM_VERANSTALTUNG);
    return;
  }
  if (action == UiAction::Change) {
    if (is(COM_VERANSTALTUNG) || is(COM_VEREIN)) {
      vemeldexpRefresh();
      return;
    }
    if (is(COM_TAVERBINDUNG)) {
      vemeldexpBankConnectionSelect();
      return;
    }
    // A bank field is settled here, so its change does not run on into the button chain below.
    if (bankFieldChanged(gadget)) return;
    if (isContactField(gadget)) {
      keepContact();
      return;
    }
    if (is(PAN)) {
      uiListRelayout();  // the lists of a tab are laid out once it is shown
      return;
    }
  }
  // Lets other kinds of events through while an output menu is pending, because the answer to the
  // menu need not arrive as a click on the button.
  if (action != UiAction::Click && action != UiAction::Change && expOutputMenuPending(0) == 0) return;
  if (is(BIM_OVPFAD)) {
    uiRequesterPathToGadget(g(STR_OVPFAD), prefsStr("Letzter Pfad"));
  } else if (is(CHE_OVANSPR)) {
    vemeldexpContactOverride();
  } else if (is(BUT_OVSPEICHERN)) {
    vemeldexpSaveAll();
  } else if (is(BUT_MV)) {
    // The four flags offer the kinds a document can be made in. PDF and printer are offered for
    // each of the five documents with a menu that make them, CSV for the entry list alone, and
    // HTML for the entry list, the entry form and the transfer sheet.
    if (expOutputMenu(gadget, 1, 1, 0, 0) == 1) {
      const std::int64_t boxes = uiWindowMessageBoxCount();
      // Compared with 0 on purpose: kCancelled is 2 and, like success, shows no error box.
      if (vemeldexpEntryTemplate(expOutputMenuChoice(), "") == 0) failed(boxes, "Beim Erstellen der Meldevorlage trat ein Fehler auf.");
    }
  } else if (is(BUT_ML)) {
    if (expOutputMenu(gadget, 1, 1, 1, 1) == 1) {
      const std::int64_t boxes = uiWindowMessageBoxCount();
      if (vemeldexpEntryList(expOutputMenuChoice(), "") == 0) failed(boxes, "Beim Erstellen der Vereinsmeldeliste trat ein Fehler auf.");
    }
  } else if (is(BUT_TM)) {
    if (expOutputMenu(gadget, 1, 1, 0, 0) == 1) {
      const std::int64_t boxes = uiWindowMessageBoxCount();
      if (vemeldexpCoachList(expOutputMenuChoice(), "") == 0) failed(boxes, "Beim Erstellen der Trainermeldeliste trat ein Fehler auf.");
    }
  } else if (is(BUT_MB)) {
    // Stored when the button is pressed, before the menu opens. The test keeps the second step, in
    // which the choice arrives, from storing the same list again.
    if (expOutputMenuPending(0) == 0) vemeldexpSaveFees();
    if (expOutputMenu(gadget, 1, 1, 0, 1) == 1) {
      const std::int64_t boxes = uiWindowMessageBoxCount();
      if (vemeldexpEntryForm(expOutputMenuChoice(), "") == 0) failed(boxes, "Beim Erstellen des Meldebogens trat ein Fehler auf.");
    }
  } else if (is(BUT_TA)) {
    // Needed before the sheet is made, as vemeldexpTransferSheet reloads the stored fees and
    // prints their total.
    if (expOutputMenuPending(0) == 0) vemeldexpSaveFees();
    if (expOutputMenu(gadget, 1, 1, 0, 1) == 1) {
      const std::int64_t boxes = uiWindowMessageBoxCount();
      if (vemeldexpTransferSheet(expOutputMenuChoice(), "") == 0) failed(boxes, "Beim Erstellen der Transaktionsanweisung trat ein Fehler auf.");
    }
  } else if (is(LII_MBGELD)) {
    vemeldexpFeeItemSelect();
  } else if (is(BUT_MBGELDNEU)) {
    // The button goes through the form bound in vemeldexpHookUiLoaded, whose function is
    // vemeldexpFeeItemApply, and does not call that function directly.
    uiFormSaveButton(g(BUT_MBGELDNEU));
  } else if (is(BUT_MBGELDDEL)) {
    vemeldexpFeeItemDelete();
  } else if (is(BUT_MBGELDREL)) {
    // Replaces the list with freshly computed fees, including items the user has added. The stored
    // fees stay as they are until the list is saved.
    vemeldexpCalcFees(1);
  } else if (is(BUT_MBGELDSAV)) {
    // Saved as shown, which may be what was stored: the status line says it was done.
    uiFormSaveButton(g(BUT_MBGELDSAV), [] { uiStatusSet("Das Meldegeld wurde gespeichert."); });
  } else if (is(BUT_MD)) {
    // The result needs no check, since the function shows its own messages.
    vemeldexpEntryFile("");
  } else if (is(BUT_MAIL)) {
    vemeldexpMail();
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// The definition hook describes the gadgets, and the loaded hook fills them through g(), so the
// second depends on the first.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &vemeldexpHookUiDefinition},
    {SysEvent::UiLoaded, &vemeldexpHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++. This declaration gives the module
// external linkage, so that other source files can refer to it by name; without it the definition
// below would be visible in this file alone.
extern const SysModule vemeldexpModule;
const SysModule vemeldexpModule = {kIdNames, kHooks, &vemeldexpUiEvents};
