// Page "Meldungen importieren": meet and source, the reading with its protocol, the clubs found,
// the selected club's data and entry lists with their corrections, and the import of the club.
#include "meet/wkmeldimp_page.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/veverein.h"
#include "exchange/csvexp_page.h"
#include "meet/wkmeldimp.h"
#include "meet/wkpick_page.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiRequester.h"
#include "ui/uiWindow.h"

// Enables and disables the controls that depend on the given control (meet combo, club list,
// club options, the three entry lists); the meet combo and the club list then post focus events
// (type 14000) for the controls that depend on them. 0.
static int wkmeldimpUpdateControls(std::int64_t gadget);
// The file or folder requester for the source field; 1 when a path was chosen.
static int wkmeldimpChooseSource();
// The meet combo with the current meet selected, followed by a change event for it. 1, or 0
// when the query failed.
static int wkmeldimpFillMeets();
// The chooser "Verein:" with the clubs of the chosen meet, item 0 selected. 1, or 0 without a
// meet or when the query failed.
static int wkmeldimpFillClubCombo();
// The list "gefundene Vereine" from the model, no row selected, followed by a change event.
static void wkmeldimpFillClubList();
// The data, status and entry lists of the club selected in the club list.
static void wkmeldimpShowClub();
// Reads the source into the model and shows the protocol; 0 when nothing was read.
static int wkmeldimpReadSource();
// Imports the selected club with the page's options; the result of the import.
static int wkmeldimpImportSelectedClub();
// The entry lists of the selected club.
static void wkmeldimpFillEinzel();
static void wkmeldimpFillStaffel();
static void wkmeldimpFillKari();
// Action 0 save, 1 delete, 2 reject or take back the rejection (officials: 1 and 2). 0 after
// acting, 1 when nothing was done.
static int wkmeldimpEditEinzel(int action);
static int wkmeldimpEditStaffel(int action);
static int wkmeldimpEditKari(int action);

namespace {

#define WKMELDIMP_IDS(X)                                           \
  X(CON, "#CON_WKMELDIMP")                                         \
  X(COM_VERANSTALTUNG, "#COM_WKMELDIMP_VERANSTALTUNG")             \
  X(OPT_QUELLEDATEI, "#OPT_WKMELDIMP_QUELLEDATEI")                 \
  X(OPT_QUELLEORDNER, "#OPT_WKMELDIMP_QUELLEORDNER")               \
  X(STR_QUELLE, "#STR_WKMELDIMP_QUELLE")                           \
  X(BIM_QUELLEAUSW, "#BIM_WKMELDIMP_QUELLEAUSW")                   \
  X(BUT_QUELLELESEN, "#BUT_WKMELDIMP_QUELLELESEN")                 \
  X(SPL, "#SPL_WKMELDIMP")                                         \
  X(LIV_VEREINE, "#LIV_WKMELDIMP_VEREINE")                         \
  X(OPT_VEREINNEU, "#OPT_WKMELDIMP_VEREINNEU")                     \
  X(OPT_VEREINVORH, "#OPT_WKMELDIMP_VEREINVORH")                   \
  X(COM_VEREINVORHVEREIN, "#COM_WKMELDIMP_VEREINVORHVEREIN")       \
  X(OPT_SPOSKIP, "#OPT_WKMELDIMP_VEREINVORHSPOSKIP")               \
  X(OPT_SPOINT, "#OPT_WKMELDIMP_VEREINVORHSPOINT")                 \
  X(OPT_SPODEL, "#OPT_WKMELDIMP_VEREINVORHSPODEL")                 \
  X(OPT_SPOEINZEL, "#OPT_WKMELDIMP_VEREINVORHSPOEINZEL")           \
  X(OPT_MELDSKIP, "#OPT_WKMELDIMP_VEREINVORHMELDSKIP")             \
  X(OPT_MELDERSETZ, "#OPT_WKMELDIMP_VEREINVORHMELDERSETZ")         \
  X(OPT_MELDEINZEL, "#OPT_WKMELDIMP_VEREINVORHMELDEINZEL")         \
  X(STR_VEREINNAME, "#STR_WKMELDIMP_VEREINNAME")                   \
  X(COM_NATION, "#COM_WKMELDIMP_NATION")                           \
  X(COM_LSV, "#COM_WKMELDIMP_LSV")                                 \
  X(STR_VEREINDSV, "#STR_WKMELDIMP_VEREINDSV")                     \
  X(STR_VAWNAME, "#STR_WKMELDIMP_VAWNAME")                         \
  X(STR_VAWVORNAME, "#STR_WKMELDIMP_VAWVORNAME")                   \
  X(STR_VAWADRESSE, "#STR_WKMELDIMP_VAWADRESSE")                   \
  X(STR_VAWPLZ, "#STR_WKMELDIMP_VAWPLZ")                           \
  X(STR_VAWORT, "#STR_WKMELDIMP_VAWORT")                           \
  X(STR_VAWTEL, "#STR_WKMELDIMP_VAWTEL")                           \
  X(STR_VAWFAX, "#STR_WKMELDIMP_VAWFAX")                           \
  X(STR_VAWMAIL, "#STR_WKMELDIMP_VAWMAIL")                         \
  X(TXT_EINZELSTATUS, "#TXT_WKMELDIMP_EINZELSTATUS")               \
  X(LII_EINZELMELDUNG, "#LII_WKMELDIMP_EINZELMELDUNG")             \
  X(STR_EINZELWK, "#STR_WKMELDIMP_EINZELWK")                       \
  X(STR_EINZELZEIT, "#STR_WKMELDIMP_EINZELZEIT")                   \
  X(BUT_EINZELSPEICHERN, "#BUT_WKMELDIMP_EINZELSPEICHERN")         \
  X(BUT_EINZELLOESCHEN, "#BUT_WKMELDIMP_EINZELLOESCHEN")           \
  X(BUT_EINZELZURUECK, "#BUT_WKMELDIMP_EINZELZURUECK")             \
  X(TXT_STAFFELSTATUS, "#TXT_WKMELDIMP_STAFFELSTATUS")             \
  X(LII_STAFFELMELDUNG, "#LII_WKMELDIMP_STAFFELMELDUNG")           \
  X(STR_STAFFELWK, "#STR_WKMELDIMP_STAFFELWK")                     \
  X(STR_STAFFELZEIT, "#STR_WKMELDIMP_STAFFELZEIT")                 \
  X(BUT_STAFFELSPEICHERN, "#BUT_WKMELDIMP_STAFFELSPEICHERN")       \
  X(BUT_STAFFELLOESCHEN, "#BUT_WKMELDIMP_STAFFELLOESCHEN")         \
  X(BUT_STAFFELZURUECK, "#BUT_WKMELDIMP_STAFFELZURUECK")           \
  X(TXT_KARISTATUS, "#TXT_WKMELDIMP_KARISTATUS")                   \
  X(LII_KARIMELDUNG, "#LII_WKMELDIMP_KARIMELDUNG")                 \
  X(BUT_KARILOESCHEN, "#BUT_WKMELDIMP_KARILOESCHEN")               \
  X(BUT_KARIZURUECK, "#BUT_WKMELDIMP_KARIZURUECK")                 \
  X(TXT_STATUSFEHLER, "#TXT_WKMELDIMP_STATUSFEHLER")               \
  X(TXT_STATUSWARNUNG, "#TXT_WKMELDIMP_STATUSWARNUNG")             \
  X(TXT_STATUSHINWEIS, "#TXT_WKMELDIMP_STATUSHINWEIS")             \
  X(BUT_IMPORT, "#BUT_WKMELDIMP_IMPORT")
QUV_DECLARE_IDS(wkmeldimp, WKMELDIMP_IDS)

constexpr const char* kModule = "WKMELDIMP";
constexpr std::int64_t kMenuItem = 50;

// The controls of one entry list: the individual, relay and official entry tabs work alike.
struct ListKind {
  Id list, count, wk, time, save, remove, reject;  // wk, time, save are CON for officials
};
constexpr ListKind kKinds[3] = {
    {LII_EINZELMELDUNG, TXT_EINZELSTATUS, STR_EINZELWK, STR_EINZELZEIT, BUT_EINZELSPEICHERN, BUT_EINZELLOESCHEN,
     BUT_EINZELZURUECK},
    {LII_STAFFELMELDUNG, TXT_STAFFELSTATUS, STR_STAFFELWK, STR_STAFFELZEIT, BUT_STAFFELSPEICHERN,
     BUT_STAFFELLOESCHEN, BUT_STAFFELZURUECK},
    {LII_KARIMELDUNG, TXT_KARISTATUS, CON, CON, CON, BUT_KARILOESCHEN, BUT_KARIZURUECK},
};

constexpr Id kClubFields[] = {STR_VEREINNAME, STR_VEREINDSV, COM_LSV,    COM_NATION,  STR_VAWNAME,
                              STR_VAWVORNAME, STR_VAWADRESSE, STR_VAWPLZ, STR_VAWORT, STR_VAWTEL,
                              STR_VAWFAX,     STR_VAWMAIL};
constexpr Id kDuplicateOptions[] = {OPT_SPOSKIP,  OPT_SPOINT,     OPT_SPODEL,    OPT_SPOEINZEL,
                                    OPT_MELDSKIP, OPT_MELDERSETZ, OPT_MELDEINZEL};

// The page record: the rows of each entry list as (parent, child) positions in the model; a row's
// item data is its index here, so rows keep their record when the user sorts the list.
struct Page {
  std::vector<std::pair<std::int64_t, std::int64_t>> rows[3];
  int nations = 0;  // items of the nation list; one more item is a code of a file the list lacks
};

Page& page() {
  static Page p;
  return p;
}

WKMELDIMP_VEREINE& model() {
  return wkmeldimpVereine();
}

bool on(Id id) {
  return rt::guiGetState(g(id)) == 1;
}

using pagekit::disable;

std::int64_t chosenMeet() {
  return wkpickChosen(g(COM_VERANSTALTUNG));
}

// Position of the selected club in the model, -1 when no row is selected.
std::int64_t selectedClub() {
  const std::int64_t list = g(LIV_VEREINE);
  const int row = static_cast<int>(rt::guiGetState(list));
  if (row < 0 || row >= rt::guiCountItems(list)) return -1;
  const std::int64_t club = rt::guiGetItemData(list, row);
  return club >= 0 && club < static_cast<std::int64_t>(model().size()) ? club : -1;
}

WKMELDIMP_VEREIN* currentClub() {
  const std::int64_t club = selectedClub();
  return club < 0 ? nullptr : &model()[club];
}

void post(Id id, std::int64_t type) {
  uiEventPost(kUiEventGadget, kUiWinMain, g(id), type);
}

void showStatusText(Id id, const WKMELDIMP_STATUSTEXT& t) {
  rt::guiSetText(g(id), t.zText);
  rt::guiSetColor(g(id), rt::kGuiColorFront, t.iFarbe);
  rt::guiSetFont(g(id), t.iFett ? 2 : -1);
}

// The counts under "Gesamtstatus des Vereins:" follow the selected club.
void showStatus() {
  const WKMELDIMP_STATUS s = wkmeldimpStatusTexts(currentClub());
  showStatusText(TXT_STATUSFEHLER, s.Fehler);
  showStatusText(TXT_STATUSWARNUNG, s.Warnungen);
  showStatusText(TXT_STATUSHINWEIS, s.Hinweise);
}

void applyRules(Id control, bool postEvents) {
  switch (control) {
    case OPT_VEREINNEU:
    case OPT_VEREINVORH: {
      const int m = selectedClub() < 0 ? 2 : on(OPT_VEREINVORH) ? 1 : 0;
      disable(COM_VEREINVORHVEREIN, m != 1);
      for (Id id : kDuplicateOptions) disable(id, m != 1);
      for (Id id : kClubFields) disable(id, m != 0);
      break;
    }
    case COM_VERANSTALTUNG: {
      const bool none = chosenMeet() < 0;
      for (Id id : {STR_QUELLE, BIM_QUELLEAUSW, BUT_QUELLELESEN, OPT_QUELLEDATEI, OPT_QUELLEORDNER, LIV_VEREINE})
        disable(id, none);
      if (postEvents) post(LIV_VEREINE, kUiTypeFocus);
      break;
    }
    case LIV_VEREINE: {
      const bool none = selectedClub() < 0;
      for (Id id : {OPT_VEREINNEU, OPT_VEREINVORH, LII_EINZELMELDUNG, LII_STAFFELMELDUNG, LII_KARIMELDUNG, BUT_IMPORT})
        disable(id, none);
      if (postEvents)
        for (Id id : {LII_EINZELMELDUNG, LII_STAFFELMELDUNG, LII_KARIMELDUNG, OPT_VEREINNEU}) post(id, kUiTypeFocus);
      break;
    }
    case LII_EINZELMELDUNG:
    case LII_STAFFELMELDUNG:
    case LII_KARIMELDUNG: {
      const ListKind& k = kKinds[control == LII_EINZELMELDUNG ? 0 : control == LII_STAFFELMELDUNG ? 1 : 2];
      const bool none = rt::guiGetState(g(control)) < 0;
      for (Id id : {k.wk, k.time, k.save, k.remove, k.reject})
        if (id != CON) disable(id, none);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Entry lists

// The (parent, child) of the list's selected row; false when none is selected.
bool selectedRow(int kind, std::int64_t& parent, std::int64_t& child) {
  const std::int64_t list = g(kKinds[kind].list);
  const int row = static_cast<int>(rt::guiGetState(list));
  const auto& rows = page().rows[kind];
  if (row < 0 || row >= rt::guiCountItems(list)) return false;
  const std::int64_t index = rt::guiGetItemData(list, row);
  if (index < 0 || index >= static_cast<std::int64_t>(rows.size())) return false;
  parent = rows[index].first;
  child = rows[index].second;
  return true;
}

void selectEntry(int kind) {
  const ListKind& k = kKinds[kind];
  if (k.wk != CON) {
    rt::guiSetText(g(k.wk), "");
    rt::guiSetText(g(k.time), "");
  }
  rt::guiSetState(g(k.reject), 0);
  std::int64_t parent = -1, child = -1;
  if (selectedClub() < 0 || !selectedRow(kind, parent, child)) return;
  std::string wkNr, time;
  bool rejected = false;
  wkmeldimpShowEntry(model(), selectedClub(), kind, parent, child, wkNr, time, rejected);
  if (k.wk != CON) {
    rt::guiSetText(g(k.wk), wkNr);
    rt::guiSetText(g(k.time), time);
  }
  rt::guiSetState(g(k.reject), rejected ? 1 : 0);
}

// Refills the list. The row of the record (parent, child) is selected again when it is still
// there, otherwise the row at the index selected before, lowered to the last row. The edit fields
// then show the selected row, so that they never describe another record than the one selected.
void fillEntries(int kind, std::int64_t parent = -1, std::int64_t child = -1) {
  const ListKind& k = kKinds[kind];
  const std::int64_t list = g(k.list);
  const int before = static_cast<int>(rt::guiGetState(list));
  uiListClear(list, 0);
  page().rows[kind].clear();
  rt::guiSetState(g(k.reject), 0);
  const WKMELDIMP_VEREIN* club = currentClub();
  rt::guiSetText(g(k.count), wkmeldimpCountText(club, kind));
  if (club) {
    int wanted = -1;
    for (const WKMELDIMP_ZEILE& z : wkmeldimpListEntries(*club, kind)) {
      std::string line;
      for (const std::string& c : z.mSpalten) line += (line.empty() ? "" : "\n") + c;
      const int row = rt::guiAddItem(list, -1, line);
      rt::guiSetItemData(list, row, static_cast<std::int64_t>(page().rows[kind].size()));
      page().rows[kind].emplace_back(z.iParent, z.iChild);
      if (z.iFarbe >= 0) rt::guiSetItemColor(list, row, rt::kGuiColorFront, z.iFarbe);
      if (child >= 0 && z.iParent == parent && z.iChild == child) wanted = row;
    }
    const int rows = rt::guiCountItems(list);
    if (wanted < 0 && before >= 0) wanted = before < rows ? before : rows - 1;
    rt::guiSetState(list, wanted);
  }
  selectEntry(kind);
  applyRules(k.list, false);
}

int editEntry(int kind, int action) {
  const ListKind& k = kKinds[kind];
  std::int64_t parent = -1, child = -1;
  const std::int64_t club = selectedClub();
  if (club < 0 || !selectedRow(kind, parent, child)) return 1;
  const std::string wkNr = k.wk != CON ? rt::guiGetText(g(k.wk)) : std::string();
  std::string time = k.time != CON ? rt::guiGetText(g(k.time)) : std::string();
  if (wkmeldimpChangeEntry(model(), club, kind, parent, child, action, wkNr, time, chosenMeet()) != 0) return 1;
  if (action == 0) rt::guiSetText(g(k.time), time);
  fillEntries(kind, parent, child);
  showStatus();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Club data

// Edits of the club-data fields go into the selected club, which the import writes.
void takeClubField(Id id) {
  WKMELDIMP_VEREIN* c = currentClub();
  if (!c) return;
  const std::string text = rt::guiGetText(g(id));
  switch (id) {
    case STR_VEREINNAME: c->zName = text; break;
    case STR_VEREINDSV: {
      // Taken at every change: a text outside the rule is not taken; the import refuses it.
      std::int64_t code = 0;
      std::string refused;
      if (miscReadNumber(text, kMiscNumberCode, "DSV-Kennzahl", code, refused)) c->iKennzahl = code;
      break;
    }
    case STR_VAWNAME: c->zVawName = text; break;
    case STR_VAWVORNAME: c->zVawVorname = text; break;
    case STR_VAWADRESSE: c->zVawAdresse = text; break;
    case STR_VAWPLZ: c->zVawPlz = text; break;
    case STR_VAWORT: c->zVawOrt = text; break;
    case STR_VAWTEL: c->zVawTel = text; break;
    case STR_VAWFAX: c->zVawFax = text; break;
    case STR_VAWMAIL: c->zVawMail = text; break;
    case COM_LSV: c->iLsv = std::max<std::int64_t>(0, rt::guiGetState(g(COM_LSV))); break;
    case COM_NATION: {
      const int item = static_cast<int>(rt::guiGetState(g(COM_NATION)));
      c->zNation = item < 0 ? std::string() : rt::guiGetItemText(g(COM_NATION), item).substr(0, 3);
      break;
    }
    default:
      return;
  }
  // The club list shows the corrected name at once.
  if (id == STR_VEREINNAME) {
    const int row = static_cast<int>(rt::guiGetState(g(LIV_VEREINE)));
    rt::guiSetItemText(g(LIV_VEREINE), row, c->zName.empty() ? "< kein Name gefunden >" : c->zName);
  }
}

std::size_t protocolSize() {
  const LOG_PROTOCOL* p = logProtocol(kWkmeldimpProtocol);
  return p ? p->entries.size() : 0;
}

// What the import added to the protocol: entries it left out, or the write that undid it.
void showNewEntries(std::size_t before) {
  const LOG_PROTOCOL* p = logProtocol(kWkmeldimpProtocol);
  if (!p || p->entries.size() <= before) return;
  constexpr const char* kKey = "wkmeldimp-protokoll";
  for (std::size_t i = before; i < p->entries.size(); ++i)
    uiMessageAdd(kKey, p->entries[i].description, p->entries[i].kind);
  uiMessageShow("Daten importieren", kKey, kUiMsgWarning, 0, 1, "OK");
}

bool isClubField(std::int64_t gadget) {
  for (Id id : kClubFields)
    if (gadget == g(id)) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page procedures

int wkmeldimpUpdateControls(std::int64_t gadget) {
  for (Id id : {OPT_VEREINNEU, OPT_VEREINVORH, COM_VERANSTALTUNG, LIV_VEREINE, LII_EINZELMELDUNG,
                LII_STAFFELMELDUNG, LII_KARIMELDUNG})
    if (gadget == g(id)) applyRules(id, true);
  return 0;
}

int wkmeldimpChooseSource() {
  std::string path;
  if (on(OPT_QUELLEDATEI)) {
    path = uiRequesterOpenFile("Meldedatei öffnen...", prefsStr("Letzter Pfad"),
                               "DSV-Dateien (*.dsv6;*.dsv7)|*.dsv6;*.dsv7|LENEX-3-Dateien (*.lxf; *.lef)|*.lxf;*.lef",
                               0);
  } else {
    std::string start = prefsStr("Letzter Pfad");
    if (start.empty()) start = prefsStr("Standard-Verzeichnis");
    path = rt::guiPathRequester("QUV - Ordner mit Meldedateien auswählen", start);
  }
  if (path.empty()) return 0;
  rt::guiSetText(g(STR_QUELLE), path);
  return 1;
}

int wkmeldimpFillMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG), true);
}

int wkmeldimpFillClubCombo() {
  return wkpickFillClubs(g(COM_VEREINVORHVEREIN), g(COM_VERANSTALTUNG), WkpickAll::None);
}

void wkmeldimpFillClubList() {
  const std::int64_t list = g(LIV_VEREINE);
  rt::guiClearItems(list);
  for (std::size_t i = 0; i < model().size(); ++i) {
    const std::string& name = model()[i].zName;
    rt::guiSetItemData(list, rt::guiAddItem(list, -1, name.empty() ? "< kein Name gefunden >" : name),
                       static_cast<std::int64_t>(i));
  }
  rt::guiSetState(list, -1);
  post(LIV_VEREINE, kUiTypeChange);
}

void wkmeldimpShowClub() {
  for (Id id : kClubFields)
    if (id != COM_LSV && id != COM_NATION) rt::guiSetText(g(id), "");
  rt::guiSetState(g(COM_LSV), 0);
  rt::guiSetState(g(COM_NATION), -1);
  while (rt::guiCountItems(g(COM_NATION)) > page().nations)
    rt::guiRemoveItem(g(COM_NATION), rt::guiCountItems(g(COM_NATION)) - 1);
  wkmeldimpFillEinzel();
  wkmeldimpFillStaffel();
  wkmeldimpFillKari();
  showStatus();
  const WKMELDIMP_VEREIN* c = currentClub();
  if (!c) return;
  rt::guiSetText(g(STR_VEREINNAME), c->zName);
  rt::guiSetText(g(STR_VEREINDSV), std::to_string(c->iKennzahl));
  rt::guiSetState(g(COM_LSV), c->iLsv >= 0 && c->iLsv < rt::guiCountItems(g(COM_LSV)) ? c->iLsv : -1);
  // The file's nation in any letter case; a code the list lacks (or an empty list without a
  // country file) is shown as it stands, so the field never looks empty for a club that has one.
  const std::int64_t nation = g(COM_NATION);
  const std::string code = convToUpper(c->zNation);
  for (int i = 0; i < page().nations && !code.empty(); ++i)
    if (rt::guiGetItemText(nation, i).substr(0, 3) == code) {
      rt::guiSetState(nation, i);
      break;
    }
  if (!code.empty() && rt::guiGetState(nation) < 0)
    rt::guiSetState(nation, rt::guiAddItem(nation, -1, c->zNation));
  const std::pair<Id, const std::string*> contact[] = {
      {STR_VAWNAME, &c->zVawName}, {STR_VAWVORNAME, &c->zVawVorname}, {STR_VAWADRESSE, &c->zVawAdresse},
      {STR_VAWPLZ, &c->zVawPlz},   {STR_VAWORT, &c->zVawOrt},         {STR_VAWTEL, &c->zVawTel},
      {STR_VAWFAX, &c->zVawFax},   {STR_VAWMAIL, &c->zVawMail}};
  for (const auto& [id, value] : contact) rt::guiSetText(g(id), *value);
}

int wkmeldimpReadSource() {
  const std::string path = rt::guiGetText(g(STR_QUELLE));
  const bool single = on(OPT_QUELLEDATEI);
  // Nothing to read says so instead of doing nothing.
  std::string missing;
  if (path.empty())
    missing = single ? "Bitte wählen Sie zuerst die Meldedatei aus, die eingelesen werden soll."
                     : "Bitte wählen Sie zuerst den Ordner mit den Meldedateien aus.";
  else if (single ? !rt::fsExists(path) || rt::fsIsDir(path) : !rt::fsIsDir(path))
    missing = (single ? "Die Datei \"" : "Der Ordner \"") + path + "\" wurde nicht gefunden.";
  if (!missing.empty()) {
    uiMessageShow(missing, "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  // Read without the check: files of another meet are asked about first.
  const int read = wkmeldimpReadFiles(model(), path, on(OPT_QUELLEDATEI) ? 1 : 0, -1, -1, nullptr,
                                      [](int operation, const std::string& title) { uiProgressWindow(operation, title); });
  if (!read) return 0;
  wkmeldimpConfirmMeet(model(), chosenMeet());
  wkmeldimpCheckEntries(model(), chosenMeet());
  uiStatusSet(" ", 0);
  showStatus();
  logPanel(4, kWkmeldimpProtocol, 0);
  return 1;
}

int wkmeldimpImportSelectedClub() {
  if (currentClub() && !uiNumbersValid({{g(STR_VEREINDSV), kMiscNumberCode, "DSV-Kennzahl"}})) return 0;
  WKMELDIMP_OPTIONEN o;
  o.iNeuerVerein = on(OPT_VEREINVORH) ? 0 : 1;
  o.iZielVerein = wkpickChosen(g(COM_VEREINVORHVEREIN));
  o.iPersonen = on(OPT_SPOSKIP) ? 1 : on(OPT_SPODEL) ? 3 : on(OPT_SPOEINZEL) ? 0 : 2;
  o.iMeldungen = on(OPT_MELDERSETZ) ? 2 : on(OPT_MELDEINZEL) ? 0 : 1;
  const std::size_t before = protocolSize();
  const int done = wkmeldimpImportClub(model(), chosenMeet(), selectedClub(), o,
                                       [](int operation, const std::string& title) { uiProgressWindow(operation, title); });
  uiStatusSet(" ", 0);
  showNewEntries(before);
  return done;
}

void wkmeldimpFillEinzel() {
  fillEntries(WKMELDIMP_LISTE_EINZEL);
}
void wkmeldimpFillStaffel() {
  fillEntries(WKMELDIMP_LISTE_STAFFEL);
}
void wkmeldimpFillKari() {
  fillEntries(WKMELDIMP_LISTE_KARI);
}
int wkmeldimpEditEinzel(int action) {
  return editEntry(WKMELDIMP_LISTE_EINZEL, action);
}
int wkmeldimpEditStaffel(int action) {
  return editEntry(WKMELDIMP_LISTE_STAFFEL, action);
}
int wkmeldimpEditKari(int action) {
  return action == 0 ? 1 : editEntry(WKMELDIMP_LISTE_KARI, action);
}

// ---------------------------------------------------------------------------------------------
// Definition, hooks and events

void wkmeldimpHookUiDefinition() {
  using pagekit::label;
  auto option = [](const std::string& id, const std::string& t, const std::string& group,
                   std::int64_t colspan = -1) {
    dlgGadget("option", id, t, "", -1, -1, colspan, -1, "group='" + group + "'");
  };
  const std::string listFlags =
      "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection";

  uiContainerBegin(kModule, "Meldungen importieren", 3);
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKMELDIMP_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  label("Quelle:");
  dlgHBox("item:3");
  option("#OPT_WKMELDIMP_QUELLEDATEI", "einzelne Datei", "wkmeldimpquelle");
  option("#OPT_WKMELDIMP_QUELLEORDNER", "Dateien im Ordner", "wkmeldimpquelle");
  dlgGadget("string", "#STR_WKMELDIMP_QUELLE");
  dlgGadget("buttonimage", "#BIM_WKMELDIMP_QUELLEAUSW", "", "", 24, 24);
  dlgClose();
  dlgEmpty();
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_WKMELDIMP_QUELLELESEN", "Datei(en) einlesen");
  dlgClose();
  dlgClose();  // grid

  dlgEmpty();

  dlgSplitter("#SPL_WKMELDIMP", -1, -1, "#KX_Splitter_Vertical");
  dlgFrame("", "gefundene Vereine");
  dlgVBox();
  dlgGadget("listview", "#LIV_WKMELDIMP_VEREINE", "", "", 150);
  dlgClose();
  dlgClose();  // frame

  dlgFrame("", "aktueller Verein");
  dlgVBox("item:3");
  dlgGridBox(2, "item:2");
  option("#OPT_WKMELDIMP_VEREINNEU", "als neuen Verein speichern", "wkmeldimpverein", 2);
  option("#OPT_WKMELDIMP_VEREINVORH", "mit Verein zusammenführen", "wkmeldimpverein", 2);
  dlgEmpty(-1, -1, 50);
  dlgGridBox(2, "item:2");
  label("Verein:");
  dlgGadget("combobox", "#COM_WKMELDIMP_VEREINVORHVEREIN", "", "#KX_ComboBox_Image");
  label("doppelte Personen/Staffeln:");
  dlgHBox("no");
  option("#OPT_WKMELDIMP_VEREINVORHSPOSKIP", "überspringen", "wkmeldimpperson");
  option("#OPT_WKMELDIMP_VEREINVORHSPOINT", "neue Meldungen integrieren", "wkmeldimpperson");
  option("#OPT_WKMELDIMP_VEREINVORHSPODEL", "vorhandene Meldungen löschen", "wkmeldimpperson");
  option("#OPT_WKMELDIMP_VEREINVORHSPOEINZEL", "jedes Mal nachfragen", "wkmeldimpperson");
  dlgClose();
  label("doppelte Meldungen:");
  dlgHBox("no");
  option("#OPT_WKMELDIMP_VEREINVORHMELDSKIP", "überspringen", "wkmeldimpmeldung");
  option("#OPT_WKMELDIMP_VEREINVORHMELDERSETZ", "vorhandene Meldung ersetzen", "wkmeldimpmeldung");
  option("#OPT_WKMELDIMP_VEREINVORHMELDEINZEL", "jedes Mal nachfragen", "wkmeldimpmeldung");
  dlgClose();
  dlgClose();  // nested grid
  dlgClose();  // grid

  dlgEmpty(-1, -1, -1, 10);

  dlgPanel("");
  dlgTab("Vereinsdaten");
  dlgHBox("equal");
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Vereinsdaten:", "", -1, -1, 2);
  label("Vereinsname:");
  dlgGadget("string", "#STR_WKMELDIMP_VEREINNAME");
  label("Nation:");
  dlgGadget("combobox", "#COM_WKMELDIMP_NATION");
  label("Landesschwimmverband:");
  dlgGadget("combobox", "#COM_WKMELDIMP_LSV");
  label("DSV-Kennzahl:");
  dlgGadget("string", "#STR_WKMELDIMP_VEREINDSV", "", "#KX_String_Numeric");
  dlgClose();
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Verantwortlicher:", "", -1, -1, 2);
  const std::pair<const char*, const char*> contact[] = {
      {"Name:", "#STR_WKMELDIMP_VAWNAME"},        {"Vorname:", "#STR_WKMELDIMP_VAWVORNAME"},
      {"Adresse:", "#STR_WKMELDIMP_VAWADRESSE"},  {"Postleitzahl:", "#STR_WKMELDIMP_VAWPLZ"},
      {"Ort:", "#STR_WKMELDIMP_VAWORT"},          {"Telefon:", "#STR_WKMELDIMP_VAWTEL"},
      {"Telefax:", "#STR_WKMELDIMP_VAWFAX"},      {"E-Mail:", "#STR_WKMELDIMP_VAWMAIL"}};
  for (const auto& [l, id] : contact) {
    dlgGadget("text", "", l);
    dlgGadget("string", id);
  }
  dlgClose();
  dlgClose();  // hbox
  dlgClose();  // tab

  struct Tab {
    const char* title;
    const char* prefix;  // of the identifiers
    const char* what;    // of the count line
    bool fields;
  };
  const Tab tabs[] = {{"Einzelmeldungen", "EINZEL", "Einzelmeldungen", true},
                      {"Staffelmeldungen", "STAFFEL", "Staffelmeldungen", true},
                      {"Kampfrichtermeldungen", "KARI", "Kampfrichtermeldungen", false}};
  for (const Tab& t : tabs) {
    auto ident = [&](const char* kind, const char* rest) { return std::string("#") + kind + "_WKMELDIMP_" + t.prefix + rest; };
    dlgTab(t.title);
    dlgVBox("item:2");
    dlgGadget("text", ident("TXT", "STATUS"), std::string(t.what) + " (gültig/Fehler/zurückgewiesen): (0/0/0)");
    dlgGadget("listicon", ident("LII", "MELDUNG"), "", listFlags);
    if (t.fields) {
      dlgHBox("no");
      dlgGadget("text", "", "Bearbeiten: WK-Nr:");
      dlgGadget("string", ident("STR", "WK"), "", "#KX_String_Numeric", 50);
      dlgGadget("text", "", "Meldezeit:");
      dlgGadget("string", ident("STR", "ZEIT"), "", "", 100, -1, -1, -1, "class='pattern-time'");
      dlgClose();
    }
    dlgHBox("no");
    if (t.fields) dlgGadget("button", ident("BUT", "SPEICHERN"), "Änderungen speichern");
    dlgGadget("button", ident("BUT", "LOESCHEN"), "Meldung löschen");
    dlgGadget("button", ident("BUT", "ZURUECK"), "Meldung zurückweisen", "#KX_Button_Toggle");
    dlgClose();
    dlgClose();  // vbox
    dlgClose();  // tab
  }
  dlgClose();  // panel

  dlgHBox("equal");
  label("Gesamtstatus des Vereins:");
  dlgGadget("text", "#TXT_WKMELDIMP_STATUSFEHLER", "Fehler: 0");
  dlgGadget("text", "#TXT_WKMELDIMP_STATUSWARNUNG", "Warnungen: 0");
  dlgGadget("text", "#TXT_WKMELDIMP_STATUSHINWEIS", "Hinweise: 0");
  dlgClose();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKMELDIMP_IMPORT", "Vereinsmeldungen importieren", "#KX_Button_Default");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // splitter

  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu(kModule, kMenuItem);
}

void wkmeldimpHookUiLoaded() {
  rt::guiSetImage(g(BIM_QUELLEAUSW), uiImageGet(&kCsvPicFolder, 16, 16));
  for (Id id : {OPT_QUELLEDATEI, OPT_VEREINNEU, OPT_SPOINT, OPT_MELDSKIP}) rt::guiSetState(g(id), 1);
  // The separator stands where the club list's own minimum width puts it: a position of 0 would
  // close the list completely.

  const std::int64_t lsv = g(COM_LSV);
  rt::guiClearItems(lsv);
  for (const std::string& item : vevereinFederationItems()) rt::guiAddItem(lsv, -1, item);
  rt::guiSetState(lsv, 0);
  const std::int64_t nation = g(COM_NATION);
  rt::guiClearItems(nation);
  std::vector<std::string> countries;
  sysListCountries(0, countries);
  for (const std::string& c : countries) rt::guiAddItem(nation, -1, c);

  const std::string einzel = "#LII_WKMELDIMP_EINZELMELDUNG", staffel = "#LII_WKMELDIMP_STAFFELMELDUNG",
                    kari = "#LII_WKMELDIMP_KARIMELDUNG";
  const std::string time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";
  uiListAddColumn(einzel, 0, "Sportler", 30, ".*", -1);
  uiListAddColumn(einzel, 1, "Geschlecht", 5, ".*", -1);
  uiListAddColumn(einzel, 2, "Jahrgang", 5, "\\d+", -1);
  uiListAddColumn(einzel, 3, "Lizenz", 5, ".*", -1);
  uiListAddColumn(einzel, 4, "WK", 5, "\\d+", -1);
  uiListAddColumn(einzel, 5, "Strecke", 20, ".*", -1);
  uiListAddColumn(einzel, 6, "Meldezeit", 10, time, -1);
  uiListAddColumn(einzel, 7, "Bemerkung", 20, ".*", -1);
  // A LENEX file gives a whole birth date, a DSV file six-digit registration numbers: both shown
  // whole, the room taken from the wider columns.
  uiListColumnFits(einzel, 2, "00.00.0000");
  uiListColumnFits(einzel, 3, "000000");
  uiListAddColumn(staffel, 0, "Staffel", 35, ".*", -1);
  uiListAddColumn(staffel, 1, "WK", 5, "\\d+", -1);
  uiListAddColumn(staffel, 2, "Strecke", 25, ".*", -1);
  uiListAddColumn(staffel, 3, "Meldezeit", 10, time, -1);
  uiListAddColumn(staffel, 4, "Bemerkung", 25, ".*", -1);
  uiListAddColumn(kari, 0, "Kampfrichter", 30, ".*", -1);
  uiListAddColumn(kari, 1, "Gruppe", 10, ".*", -1);
  uiListAddColumn(kari, 2, "Lizenz", 10, ".*", -1);
  uiListAddColumn(kari, 3, "Abschnitt", 10, "\\d+", -1);
  uiListAddColumn(kari, 4, "Einsatzwunsch", 20, ".*", -1);
  uiListAddColumn(kari, 5, "Bemerkung", 20, ".*", -1);

  page() = Page{};
  page().nations = rt::guiCountItems(nation);
  // The rules of every control once, so that the page starts with nothing to act on.
  for (Id id : {COM_VERANSTALTUNG, LIV_VEREINE, OPT_VEREINNEU, LII_EINZELMELDUNG, LII_STAFFELMELDUNG, LII_KARIMELDUNG})
    applyRules(id, false);
  // The controls whose rules the page's own focus events run.
  for (Id id : {LIV_VEREINE, LII_EINZELMELDUNG, LII_STAFFELMELDUNG, LII_KARIMELDUNG, OPT_VEREINNEU})
    uiEventWantFocus(g(id));
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(OPT_QUELLEDATEI), g(OPT_QUELLEORDNER), g(STR_QUELLE),
                         g(OPT_VEREINNEU), g(OPT_VEREINVORH), g(COM_VEREINVORHVEREIN), g(OPT_SPOSKIP),
                         g(OPT_SPOINT), g(OPT_SPODEL), g(OPT_SPOEINZEL), g(OPT_MELDSKIP), g(OPT_MELDERSETZ),
                         g(OPT_MELDEINZEL), g(STR_VEREINNAME), g(COM_NATION), g(COM_LSV), g(STR_VEREINDSV),
                         g(STR_VAWNAME), g(STR_VAWVORNAME), g(STR_VAWADRESSE), g(STR_VAWPLZ), g(STR_VAWORT),
                         g(STR_VAWTEL), g(STR_VAWFAX), g(STR_VAWMAIL), g(STR_EINZELWK), g(STR_EINZELZEIT),
                         g(STR_STAFFELWK), g(STR_STAFFELZEIT)});
}

void wkmeldimpUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  auto is = [&](Id id) { return gadget == g(id); };
  if (action == UiAction::Custom) {
    if (uiEventGetEvent(event) != kLogDecisionEvent) return;
    // The protocol panel's answer names its button as the event's object.
    if (gadget == kLogContinue) {
      wkmeldimpFillClubList();
    } else if (gadget == kLogCancel) {
      model().clear();
      wkmeldimpFillClubList();
      wkmeldimpShowClub();
    }
    return;
  }
  if (action == UiAction::Opened) {
    if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) wkmeldimpFillMeets();
    wkmeldimpFillClubList();
    wkmeldimpShowClub();
    return;
  }
  if (action != UiAction::Click && action != UiAction::Change && action != UiAction::Focus) return;
  wkmeldimpUpdateControls(gadget);
  const bool click = action == UiAction::Click;
  const bool change = action == UiAction::Change;
  if (is(COM_VERANSTALTUNG)) {
    if (change) wkmeldimpFillClubCombo();
  } else if (is(LIV_VEREINE)) {
    wkmeldimpShowClub();
  } else if (change && (is(LII_EINZELMELDUNG) || is(LII_STAFFELMELDUNG) || is(LII_KARIMELDUNG))) {
    selectEntry(is(LII_EINZELMELDUNG) ? WKMELDIMP_LISTE_EINZEL
                : is(LII_STAFFELMELDUNG) ? WKMELDIMP_LISTE_STAFFEL
                                         : WKMELDIMP_LISTE_KARI);
  } else if (change && isClubField(gadget)) {
    for (Id id : kClubFields)
      if (is(id)) takeClubField(id);
  } else if (click) {
    if (is(BIM_QUELLEAUSW)) {
      wkmeldimpChooseSource();
    } else if (is(BUT_QUELLELESEN)) {
      wkmeldimpReadSource();
    } else if (is(BUT_EINZELSPEICHERN) || is(BUT_EINZELLOESCHEN) || is(BUT_EINZELZURUECK)) {
      wkmeldimpEditEinzel(is(BUT_EINZELSPEICHERN) ? 0 : is(BUT_EINZELLOESCHEN) ? 1 : 2);
    } else if (is(BUT_STAFFELSPEICHERN) || is(BUT_STAFFELLOESCHEN) || is(BUT_STAFFELZURUECK)) {
      wkmeldimpEditStaffel(is(BUT_STAFFELSPEICHERN) ? 0 : is(BUT_STAFFELLOESCHEN) ? 1 : 2);
    } else if (is(BUT_KARILOESCHEN) || is(BUT_KARIZURUECK)) {
      wkmeldimpEditKari(is(BUT_KARILOESCHEN) ? 1 : 2);
    } else if (is(BUT_IMPORT)) {
      const std::int64_t target = wkpickChosen(g(COM_VEREINVORHVEREIN));
      wkmeldimpImportSelectedClub();
      // A club written as new can be the target of the next merge.
      if (wkmeldimpFillClubCombo()) uiSelectByData(g(COM_VEREINVORHVEREIN), target, 0);
      wkmeldimpFillClubList();
      wkmeldimpShowClub();
    }
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkmeldimpHookUiDefinition},
    {SysEvent::UiLoaded, &wkmeldimpHookUiLoaded},
};

}  // namespace

extern const SysModule wkmeldimpModule;
const SysModule wkmeldimpModule = {kIdNames, kHooks, &wkmeldimpUiEvents};
