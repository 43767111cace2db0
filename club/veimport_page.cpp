// Shared pieces of the club import pages.
#include "club/veimport_page.h"

#include <set>

#include "app/log.h"
#include "app/log_page.h"
#include "app/misc.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "club/vemeldimp.h"
#include "exchange/csvexp_page.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiRequester.h"

// The controls of an import page.
struct VeimportControls {
  // veimportControls fills this struct by position, so the order of the fields here and of the ids
  // there must change together.
  std::int64_t file, fileButton, meet, read, frame;
  std::int64_t assignEvent, assignStroke, assignOk;
  std::int64_t clubs, groups, athletes, take, status;
};

static void veimportSetTick(std::int64_t list, int row, bool on);
static int veimportCountTicked(std::int64_t list, int from);
static void veimportUntickAll(std::int64_t list);
// "< erkennen oder neu anlegen >" (-1), then the meets newest first without those of status 4; the
// first item chosen. 1, or 0 after a failed query.
static int veimportFillMeetCombo(std::int64_t combo);
// The clubs (a lone club ticked) or the groups of the club database; the list is left disabled.
static int veimportFillClubList(std::int64_t list);
static int veimportFillGroupList(std::int64_t list);
// Events of unknown stroke (number, session number) as "Wettkampf n (s)" in `events`, the
// legs-only strokes 5 to 8 in `strokes` (none chosen). True when there is any.
static bool veimportListUnknownStrokes(std::int64_t events, std::int64_t strokes,
                                       const std::vector<std::pair<std::int64_t, std::int64_t>>& unknown);
// "Zuordnen": with an event and a stroke chosen, their data in nr and code and the event's item
// removed (true). Afterwards the first event is chosen again, or none when it was the last one.
// `left` tells how many events wait still.
static bool veimportTakeStroke(std::int64_t events, std::int64_t strokes, std::int64_t& nr,
                               std::int64_t& code, int& left);
// The requester "Wettkampfergebnisdatei öffnen..." for DSV and LENEX files; "" when nothing or a
// file of another kind was chosen.
static std::string veimportChooseFile();
// The page's lower frame: the stroke assignment, the club, group and athlete check lists, the
// take-over button with its text and the status line, named "#..._<module>_...".
static void veimportDefineEventFrame(const std::string& module, const std::string& takeText);
// The controls of the page of the module word, looked up by their identifiers.
static VeimportControls veimportControls(const std::string& module);

bool veimportTicked(std::int64_t list, int row) {
  return (rt::guiGetItemState(list, row) & rt::kGuiItemChecked) != 0;
}

// Changes the tick alone and writes the row's other state bits back as they were.
void veimportSetTick(std::int64_t list, int row, bool on) {
  const unsigned state = rt::guiGetItemState(list, row);
  rt::guiSetItemState(list, row, on ? state | rt::kGuiItemChecked : state & ~rt::kGuiItemChecked);
}

// `from` is 1 for the athletes, whose row 0 is the "< alle Sportler >" entry and no person, and 0
// for clubs and groups.
int veimportCountTicked(std::int64_t list, int from) {
  int n = 0;
  for (int row = from; row < rt::guiCountItems(list); ++row) n += veimportTicked(list, row) ? 1 : 0;
  return n;
}

void veimportUntickAll(std::int64_t list) {
  for (int row = 0; row < rt::guiCountItems(list); ++row) veimportSetTick(list, row, false);
}

// Rows are identified by their data and not by their text: a database id for clubs and groups, a
// key of the file for athletes, -1 for the "< alle Sportler >" row.
int veimportAddRow(std::int64_t list, const std::string& text, std::int64_t data, bool on) {
  const int row = rt::guiAddItem(list, -1, text);
  rt::guiSetItemData(list, row, data);
  if (on) rt::guiSetItemState(list, row, rt::kGuiItemChecked);
  return row;
}

int veimportFillMeetCombo(std::int64_t combo) {
  rt::guiClearItems(combo);
  // The data -1 is what veimportReadyToTake later hands out as the meet when no stored one was
  // picked.
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< erkennen oder neu anlegen >"), -1);
  std::vector<VEMELDIMP_ROW> meets;
  const int ok = vemeldimpQueryMeets(meets);
  for (const VEMELDIMP_ROW& m : meets) {
    const std::string text = convDate(std::to_string(m.iDatum), CONV_DB, CONV_GERMAN) + " - " + m.zName;
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, text, uiIconCourse(m.iBahnlaenge)), m.iId);
  }
  // Filling the box always drops the user's choice, which is why veimportPageEvent refills it only
  // after the meets have changed.
  rt::guiSetState(combo, 0);
  return ok;
}

int veimportFillClubList(std::int64_t list) {
  uiListClear(list, 0);
  std::vector<VEMELDIMP_ROW> clubs;
  const int ok = vemeldimpQueryClubs(clubs);
  for (const VEMELDIMP_ROW& c : clubs) veimportAddRow(list, c.zName, c.iId, false);
  // With a single club there is nothing to choose. Its tick lets fillAthletes list the athletes
  // right after the file is read, without a click.
  if (rt::guiCountItems(list) == 1) veimportSetTick(list, 0, true);
  // The list stays disabled until lock(c, 0), so whoever refills it for use has to unlock
  // afterwards.
  rt::guiDisable(list, true);
  return ok;
}

int veimportFillGroupList(std::int64_t list) {
  uiListClear(list, 0);
  std::vector<VEMELDIMP_ROW> groups;
  const int ok = vemeldimpQueryGroups(groups);
  for (const VEMELDIMP_ROW& r : groups) veimportAddRow(list, r.zName, r.iId, false);
  rt::guiDisable(list, true);
  return ok;
}

// Only the event number goes into the item's data; the session number is just shown. Without
// unknown events the function returns before it touches the strokes, and the caller switches the
// assignment off.
bool veimportListUnknownStrokes(std::int64_t events, std::int64_t strokes,
                                const std::vector<std::pair<std::int64_t, std::int64_t>>& unknown) {
  rt::guiClearItems(events);
  for (const auto& [nr, session] : unknown)
    rt::guiSetItemData(
        events,
        rt::guiAddItem(events, -1, "Wettkampf " + std::to_string(nr) + " (" + std::to_string(session) + ")"),
        nr);
  if (unknown.empty()) return false;
  rt::guiSetState(events, 0);
  rt::guiClearItems(strokes);
  // The legs-only parts of the four strokes.
  for (int code = 5; code <= 8; ++code)
    rt::guiSetItemData(
        strokes,
        rt::guiAddItem(strokes, -1, convStrokeTechnique(std::to_string(code), "", CONV_DB, CONV_GERMAN, 0)),
        code);
  // No stroke is preselected, so a click on "Zuordnen" without a choice assigns nothing instead of
  // the first stroke.
  rt::guiSetState(strokes, -1);
  return true;
}

// Example with three events waiting: event and stroke chosen give true and left = 2; without a
// stroke the result is false and left = 3. nr and code are written only when the result is true.
bool veimportTakeStroke(std::int64_t events, std::int64_t strokes, std::int64_t& nr, std::int64_t& code,
                        int& left) {
  const int before = rt::guiCountItems(events);
  left = before;
  if (before == 0) return false;
  const int event = static_cast<int>(rt::guiGetState(events));
  const int stroke = static_cast<int>(rt::guiGetState(strokes));
  bool taken = false;
  if (event >= 0 && event < before && stroke >= 0) {
    // Both values have to be read before the item is removed, because afterwards the index stands
    // for another event or for none.
    nr = rt::guiGetItemData(events, event);
    code = rt::guiGetItemData(strokes, stroke);
    rt::guiRemoveItem(events, event);
    left = before - 1;
    taken = true;
  }
  rt::guiSetState(events, before == 1 ? -1 : 0);
  return taken;
}

// Copies the tick of row 0 to the rows below instead of flipping each, so a mixed list becomes
// uniform. Clicks on other rows change nothing here.
void veimportToggleAll(std::int64_t list, std::int64_t x, std::int64_t y) {
  std::int64_t column = -1, row = -1;
  // Row and column start at -1, so a click that hits no row does not pass for row 0.
  uiListHitTest(list, x, y, column, row);
  if (rt::guiCountItems(list) > 1 && row == 0) {
    const bool on = veimportTicked(list, 0);
    for (int r = 1; r < rt::guiCountItems(list); ++r) veimportSetTick(list, r, on);
  }
}

std::string veimportChooseFile() {
  const std::string path = uiRequesterOpenFile(
      "Wettkampfergebnisdatei öffnen...", prefsStr("Letzter Pfad"),
      "DSV-Dateien (*.dsv6; *.dsv7)|*.dsv6; *.dsv7|LENEX-3-Dateien (*.lxf; *.lef)|*.lxf;*.lef", 0);
  // A cancelled dialog and an unsupported file both give "", and chooseFile then keeps the path
  // entered before.
  return path.empty() || vemeldimpKindOf(path) == VemeldimpKind::Other ? "" : path;
}

// Must run between uiContainerBegin and uiContainerEnd of veimportDefinePage. Boxes close in
// reverse order of opening, so a new box needs its own dlgClose at the right depth.
void veimportDefineEventFrame(const std::string& module, const std::string& takeText) {
  const std::string right = "#KX_Text_Right";
  const std::string listFlags =
      "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection | "
      "#KX_ListIcon_CheckBoxes";
  dlgFrame("#FRM_" + module + "_WETTKAMPF", "");
  dlgVBox("item:3");
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("text", "", "Unbekannte Schwimmart zuordnen: Wettkampf:");
  dlgGadget("combobox", "#COM_" + module + "_ZUWK", "", "", 150);
  dlgGadget("text", "", "Schwimmart:");
  dlgGadget("combobox", "#COM_" + module + "_ZUTYP", "", "", 150);
  dlgGadget("button", "#BUT_" + module + "_ZUOK", "Zuordnen");
  dlgClose();
  dlgGridBox(3, "equal", "yes");
  dlgGadget("listicon", "#LII_" + module + "_VEREIN", "", listFlags);
  dlgGadget("listicon", "#LII_" + module + "_TG", "", listFlags);
  dlgGadget("listicon", "#LII_" + module + "_SCHWIMMER", "", listFlags);
  dlgClose();
  dlgHBox("item:2");
  dlgGadget("button", "#BUT_" + module + "_EINFUEGEN", takeText, "#KX_Button_Default");
  dlgGadget("text", "#TXT_" + module + "_STATUS", "", right);
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
}

// The module word is part of every control's name and lets several pages share this layout: for
// module "ABC" the read button is "#BUT_ABC_OK". veimportControls builds the same names again, so
// a renamed control has to be changed in both places.
void veimportDefinePage(const std::string& module, const std::string& title, const std::string& fileLabel,
                        const std::string& takeText) {
  uiContainerBegin(module, title, 3);
  dlgGridBox(3, "item:2");
  pagekit::label(fileLabel);
  dlgGadget("string", "#STR_" + module + "_DATEI");
  dlgGadget("buttonimage", "#BIM_" + module + "_DATEI", "", "", 24, 24);
  pagekit::label("Veranstaltung:");
  // The image style is needed for the course icons that veimportFillMeetCombo gives to the stored
  // meets.
  dlgGadget("combobox", "#COM_" + module + "_VERANST", "", "#KX_ComboBox_Image", -1, -1, 2);
  dlgEmpty();
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_" + module + "_OK", "Datei einlesen");
  dlgClose();
  dlgClose();
  dlgEmpty();
  veimportDefineEventFrame(module, takeText);
  uiContainerEnd();
}

// Looks up the identifiers anew on each call, so no control ids are kept between events. id("COM",
// "ZUWK") for module "ABC" asks for "#COM_ABC_ZUWK".
VeimportControls veimportControls(const std::string& module) {
  auto id = [&module](const char* kind, const char* word) {
    return sysLookup(std::string("#") + kind + "_" + module + "_" + word);
  };
  return {id("STR", "DATEI"),     id("BIM", "DATEI"), id("COM", "VERANST"),   id("BUT", "OK"),
          id("FRM", "WETTKAMPF"), id("COM", "ZUWK"),  id("COM", "ZUTYP"),     id("BUT", "ZUOK"),
          id("LII", "VEREIN"),    id("LII", "TG"),    id("LII", "SCHWIMMER"), id("BUT", "EINFUEGEN"),
          id("TXT", "STATUS")};
}

namespace {

// 1 disables and any other value enables. It covers just the take-over button and the three lists;
// the stroke assignment and the read button are switched separately.
void lock(const VeimportControls& c, int flag) {
  for (std::int64_t id : {c.take, c.groups, c.clubs, c.athletes}) rt::guiDisable(id, flag == 1);
}

void disableAssignment(const VeimportControls& c, bool off) {
  for (std::int64_t id : {c.assignStroke, c.assignEvent, c.assignOk}) rt::guiDisable(id, off);
}

// The page opened: the last file and what came of it are forgotten.
void reset(const VeimportControls& c, const VeimportActions& a) {
  lock(c, 1);
  a.readFailed();
  rt::guiSetText(c.file, "");
  rt::guiDisable(c.read, true);  // no file named yet
  rt::guiSetText(c.frame, "");
  disableAssignment(c, true);
  // The rows depend on the keys of the file read last, so they go with it. The club and group
  // lists come from the database and are refilled by the Opened branch right after this.
  uiListClear(c.athletes, 0);
  rt::guiDisable(c.athletes, true);
  a.status(1);
}

void chooseFile(const VeimportControls& c) {
  const std::string path = veimportChooseFile();
  // A cancelled choice leaves the old path and the state of the read button alone.
  if (path.empty()) return;
  rt::guiSetText(c.file, path);
  rt::guiDisable(c.read, false);
}

void listStrokes(const VeimportControls& c, const VeimportActions& a) {
  // The list function tells whether there is something to assign, while disableAssignment wants to
  // know whether to switch off, hence the negation.
  disableAssignment(c, !veimportListUnknownStrokes(c.assignEvent, c.assignStroke, a.unknownStrokes()));
}

void assignStroke(const VeimportControls& c, const VeimportActions& a) {
  std::int64_t nr = 0, code = 0;
  int left = 0;
  if (veimportTakeStroke(c.assignEvent, c.assignStroke, nr, code, left)) a.setStroke(nr, code);
  // Also holds when the list was empty from the start, as veimportTakeStroke then reports 0 events
  // left.
  if (left == 0) disableAssignment(c, true);
}

// Refills the athlete list from the ticked rows of the club or the group list: the rows of each
// listed athlete, each key once; choosing by clubs ticks every row, by groups none. A ticked row
// unticks the other list. A failed query ends it.
void fillAthletes(const VeimportControls& c, const VeimportActions& a, bool byClub) {
  // Maps a database athlete to the file's keys for him. One athlete can have several keys and then
  // gets a row for each.
  const std::multimap<std::int64_t, std::int64_t> keysOf = a.athleteKeys();
  const std::int64_t source = byClub ? c.clubs : c.groups;
  uiListClear(c.athletes, 0);
  // Has to be added first: the other functions count athletes from row 1 and veimportToggleAll
  // treats row 0 as the switch for all.
  veimportAddRow(c.athletes, "< alle Sportler >", -1, byClub);
  std::set<std::int64_t> listed;
  bool any = false;
  for (int row = 0; row < rt::guiCountItems(source); ++row) {
    if (!veimportTicked(source, row)) continue;
    any = true;
    std::vector<VEMELDIMP_ROW> athletes;
    const std::int64_t from = rt::guiGetItemData(source, row);
    if (!(byClub ? vemeldimpQueryClubAthletes(from, athletes) : vemeldimpQueryGroupAthletes(from, athletes)))
      return;
    for (const VEMELDIMP_ROW& athlete : athletes) {
      // The range is empty for athletes who do not appear in the file. A ticked club with 40
      // athletes, 3 of them in the file with one key each, gives 3 rows below the first one.
      auto [first, last] = keysOf.equal_range(athlete.iId);
      for (auto it = first; it != last; ++it) {
        // Someone in two ticked groups comes up once per group. If athlete 17 has the keys 3 and
        // 4, the first group adds both rows and the second adds none.
        if (!listed.insert(it->second).second) continue;
        veimportAddRow(c.athletes,
                       byClub ? miscFormatName(athlete.zName, athlete.zVorname)
                              : athlete.zName + ", " + athlete.zVorname,
                       it->second, byClub);
      }
    }
  }
  // Clubs and groups exclude each other as source. When the last tick of one list is taken away,
  // `any` stays false and the other list is left as it is.
  if (any) veimportUntickAll(byClub ? c.groups : c.clubs);
  a.status(0);
}

}  // namespace

// Needs the controls to exist already. It adds the single column of each list and sets the
// starting state: everything that depends on a file is disabled.
void veimportPageLoaded(const std::string& module) {
  const VeimportControls c = veimportControls(module);
  rt::guiSetImage(c.fileButton, uiImageGet(&kCsvPicFolder, 16, 16));
  uiListAddColumn("#LII_" + module + "_VEREIN", 0, "Verein", 100, ".*", -1);
  uiListAddColumn("#LII_" + module + "_TG", 0, "Gruppe", 100, ".*", -1);
  uiListAddColumn("#LII_" + module + "_SCHWIMMER", 0, "Sportler", 100, ".*", -1);
  lock(c, 1);
  for (std::int64_t id : {c.read, c.assignStroke, c.assignEvent, c.assignOk}) rt::guiDisable(id, true);
}

namespace {

// The protocol panel's answer to the reading.
void protocolAnswered(std::int64_t answer, const VeimportControls& c, const VeimportActions& a) {
  // Decides what happens after the file has been read and the user has seen the protocol. Answers
  // other than continue and cancel change nothing.
  if (answer == kLogContinue) {
    if (a.readFailed()) {
      rt::guiSetText(c.frame, "");
      lock(c, 1);
    } else {
      // The order counts: fillAthletes reads the club ticks, so the clubs come first, and both
      // list fillers leave their list disabled, so lock(c, 0) has to be last.
      veimportFillClubList(c.clubs);
      veimportFillGroupList(c.groups);
      listStrokes(c, a);
      fillAthletes(c, a, true);
      rt::guiSetText(c.frame, a.meetTitle());
      lock(c, 0);
    }
  } else if (answer == kLogCancel) {
    a.clear();
    lock(c, 1);
  }
}

}  // namespace

// Handles the events of every import page of this kind; what differs between pages comes in
// through the actions `a`. Custom and Opened events are finished first, then the control decides.
void veimportPageEvent(UI_EVENT* event, const std::string& module, const VeimportActions& a) {
  const VeimportControls c = veimportControls(module);
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Custom) {
    // In a decision event the gadget field carries the protocol panel's answer and no control id,
    // so it must not reach the comparisons with controls below.
    if (uiEventGetEvent(event) == kLogDecisionEvent) protocolAnswered(gadget, c, a);
    return;
  }
  if (action == UiAction::Opened) {
    reset(c, a);
    // reset leaves the meet box alone, so the chosen meet survives reopening the page as long as
    // the stored meets have not changed.
    if (uiDataChangeCheck(c.meet, "db.ve.veranstaltung") == 1) veimportFillMeetCombo(c.meet);
    veimportFillClubList(c.clubs);
    veimportFillGroupList(c.groups);
    return;
  }
  // The lists act on every event of theirs: a click, a new selection or a changed tick.
  if (gadget == c.clubs || gadget == c.groups) {
    // Runs again in full on every event of the two lists, so the user's own ticks among the
    // athletes are replaced by the default of the chosen source.
    fillAthletes(c, a, gadget == c.clubs);
  } else if (gadget == c.athletes) {
    veimportToggleAll(c.athletes, uiEventGetMouseX(event), uiEventGetMouseY(event));
    a.status(0);
  } else if (action == UiAction::Change && gadget == c.file) {
    rt::guiDisable(c.read, rt::guiGetText(c.file).empty());
  } else if (action != UiAction::Click) {
    // All branches below are buttons and react to a click only; a branch for another kind of event
    // has to stand above this one.
    return;
  } else if (gadget == c.fileButton) {
    chooseFile(c);
  } else if (gadget == c.read) {
    if (rt::guiGetText(c.file).empty())
      uiMessageShow("Bitte wählen Sie zuerst die Datei aus, die eingelesen werden soll.", "", kUiMsgInfo, 0, 1, "OK");
    else
      a.readFile();
  } else if (gadget == c.assignOk) {
    assignStroke(c, a);
  } else if (gadget == c.take && a.take() == 1) {
    // Keeps the same data from being taken over twice. The button comes back through lock(c, 0),
    // for instance after the next file has been read.
    rt::guiDisable(c.take, true);
    a.status(1);
  }
}

// Adds up what the ticked athletes bring and leaves the wording to `text`, called with items,
// athletes, clubs and groups in this order. Two ticked athletes with 3 and 4 items from one ticked
// club give text(7, 2, 1, 0).
void veimportShowStatus(const std::string& module, int clear,
                        const std::function<std::int64_t(std::int64_t)>& itemsOf,
                        const std::function<std::string(std::int64_t, std::int64_t, std::int64_t, std::int64_t)>& text) {
  const VeimportControls c = veimportControls(module);
  if (clear == 1) {
    rt::guiSetText(c.status, "");
    return;
  }
  std::int64_t items = 0, athletes = 0;
  // Row 0 is the entry for all athletes; counting it would add one athlete too many and ask
  // itemsOf for the key -1.
  for (int row = 1; row < rt::guiCountItems(c.athletes); ++row) {
    if (!veimportTicked(c.athletes, row)) continue;
    ++athletes;
    items += itemsOf(rt::guiGetItemData(c.athletes, row));
  }
  rt::guiSetText(c.status,
                 text(items, athletes, veimportCountTicked(c.clubs, 0), veimportCountTicked(c.groups, 0)));
}

bool veimportReadyToTake(const std::string& module, std::int64_t& meet) {
  const VeimportControls c = veimportControls(module);
  // Assigned events are removed from the box, so any item still in it is an event of unknown
  // stroke. The question returns the number of the pressed button: 9 goes on, everything else
  // stops.
  if (rt::guiCountItems(c.assignEvent) > 0 &&
      uiMessageShow(
          "Es wurden nicht alle Wettkämpfe einer bekannten Schwimmart zugeordnet. Trotzdem fortfahren?", "",
          kUiMsgWarning, 0, 9, "Ja", 8, "Nein") != 9) {
    lock(c, 0);
    return false;
  }
  const int item = static_cast<int>(rt::guiGetState(c.meet));
  // -1 stands both for the first item, recognise or create the meet, and for no choice at all.
  // `meet` is left unset when the function returns false.
  meet = item >= 0 ? rt::guiGetItemData(c.meet, item) : -1;
  return true;
}

// Asks only when nothing would be imported: with at least one ticked athlete and one item it
// returns true without a message.
bool veimportGoOnWithoutAthletes(const std::string& module, const std::string& key, const std::string& title,
                                 const std::string& what, std::int64_t items) {
  const VeimportControls c = veimportControls(module);
  const int ticked = veimportCountTicked(c.athletes, 1);
  if (ticked > 0 && items > 0) return true;
  // The question names what is missing: "none chosen" is wrong when all are and have nothing.
  const bool listed = rt::guiCountItems(c.athletes) > 1;
  // Separates two cases without ticked athletes: a source is ticked but the file has none of its
  // athletes, or there are rows and none is chosen. With no source ticked the text is also that of
  // the second case.
  const bool sources = veimportCountTicked(c.clubs, 0) + veimportCountTicked(c.groups, 0) > 0;
  std::string why;
  if (ticked > 0)
    why = "Die Datei enthält für die ausgewählten Sportler keine " + what + ", die importiert werden können.";
  else if (!listed && sources)
    why = "Die Datei enthält keine " + what + " von Sportlern der ausgewählten Vereine oder Gruppen.";
  else
    why = "Es sind keine Sportler ausgewählt, deren " + what + " importiert werden können.";
  // The text is stored under `key` first, because uiMessageShow gets that key and not the text
  // itself.
  uiMessageAdd(key, why + " Soll trotzdem fortgefahren werden?", kUiMsgWarning);
  return uiMessageShow(title, key, kUiMsgWarning, 0, 1, "Fortfahren", 2, "Abbrechen") == 1;
}

// Hands back the writer's result unchanged. The progress window is closed and the status text
// blanked after a failed write as well as after a successful one.
int veimportWriting(const std::function<int()>& write) {
  uiProgressWindow(4, "Daten werden übernommen");
  const int ok = write();
  uiProgressWindow(5);
  uiStatusSet(" ", 0);
  return ok;
}
