// Start cards page: scope options with their pickers, club and lane filters, empty lanes, order,
// and the export into a PDF file.
#include "meet/wkstartk_page.h"

#include <algorithm>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "meet/wkpick_page.h"
#include "meet/wkstartk.h"
#include "print/exp.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"

// Lets the user choose which start cards of a meet to produce and starts the run that writes them
// as a PDF. Every click or change first passes through the enabling rules and then reaches the
// page's own reaction: refilling lists or exporting. The loaders read the chosen meet, and the
// starter list also reads the chosen club, so meets are filled first and clubs before starters.
// The export turns the controls into plain values, where -1 means no restriction, and the card run
// works from those values without looking at the page.
static int wkstartkLoadStarters();
static int wkstartkLoadLanes();
// Reads the page, asks for the file and runs the cards; 0 when it ended early (a picker without
// choice, a cancelled dialog).
static int wkstartkExport();

namespace {

// One list supplies both the Id constants and the gadget names. The names have to match the
// strings used in wkstartkHookUiDefinition, because g() is how the rest of the page reaches those
// gadgets.
#define WKSTARTK_IDS(X)                                  \
  X(CON, "#CON_WKSTARTK")                                \
  X(COM_VERANSTALTUNG, "#COM_WKSTARTK_VERANSTALTUNG")    \
  X(OPT_ALLES, "#OPT_WKSTARTK_ALLES")                    \
  X(OPT_ABSCHNITT, "#OPT_WKSTARTK_ABSCHNITT")            \
  X(COM_ABSCHNITT, "#COM_WKSTARTK_ABSCHNITT")            \
  X(OPT_WETTKAMPF, "#OPT_WKSTARTK_WETTKAMPF")            \
  X(COM_WETTKAMPF, "#COM_WKSTARTK_WETTKAMPF")            \
  X(OPT_WETTKAMPFFOLGE, "#OPT_WKSTARTK_WETTKAMPFFOLGE")  \
  X(COM_WETTKAMPFVON, "#COM_WKSTARTK_WETTKAMPFVON")      \
  X(COM_WETTKAMPFBIS, "#COM_WKSTARTK_WETTKAMPFBIS")      \
  X(OPT_SPORTLER, "#OPT_WKSTARTK_SPORTLER")              \
  X(COM_SPORTLER, "#COM_WKSTARTK_SPORTLER")              \
  X(COM_VEREIN, "#COM_WKSTARTK_VEREIN")                  \
  X(COM_BAHN, "#COM_WKSTARTK_BAHN")                      \
  X(CHE_LEERDRUCK, "#CHE_WKSTARTK_LEERDRUCK")            \
  X(COM_SORTIERUNG, "#COM_WKSTARTK_SORTIERUNG")          \
  X(COM_FORMAT, "#COM_WKSTARTK_FORMAT")                  \
  X(BUT_OK, "#BUT_WKSTARTK_OK")
QUV_DECLARE_IDS(wkstartk, WKSTARTK_IDS)

constexpr std::int64_t kMenuPage = 58;

// The pickers each scope option enables.
struct Scope {
  Id option;
  // Empty for the option that covers the whole meet. The option still needs its entry, because a
  // click on it has to disable the pickers of the others.
  std::vector<Id> pickers;
};
// Hands out the same vector on every call. wkstartkUpdateControls depends on that, as it
// recognises the sender by the address of its element.
const std::vector<Scope>& scopes() {
  static const std::vector<Scope> s = {{OPT_ALLES, {}},
                                       {OPT_ABSCHNITT, {COM_ABSCHNITT}},
                                       {OPT_WETTKAMPF, {COM_WETTKAMPF}},
                                       {OPT_WETTKAMPFFOLGE, {COM_WETTKAMPFVON, COM_WETTKAMPFBIS}},
                                       {OPT_SPORTLER, {COM_SPORTLER}}};
  return s;
}

bool chosen(Id option) {
  return rt::guiGetState(g(option)) == 1;
}

using pagekit::addItem;

// The item datum of the chosen entry; false when none is chosen.
bool entry(Id combo, std::int64_t& value) {
  // The index is negative when nothing is chosen. On false, value stays untouched, so callers can
  // preset -1 and keep it as "no restriction".
  const std::int64_t index = rt::guiGetState(g(combo));
  if (index < 0 || index >= rt::guiCountItems(g(combo))) return false;
  value = rt::guiGetItemData(g(combo), static_cast<int>(index));
  return true;
}

// Enabling rules run first for every control event: the sort order decides the empty-lanes box, a
// scope option its own pickers against the others.
void wkstartkUpdateControls(std::int64_t gadget) {
  // Positions 3 and 4 are the two orders that begin with the club, as filled in
  // wkstartkHookUiLoaded. Changing the item order there means changing these numbers too.
  if (gadget == g(COM_SORTIERUNG)) {
    const std::int64_t order = rt::guiGetState(gadget);
    rt::guiDisable(g(CHE_LEERDRUCK), order == 3 || order == 4);
    return;
  }
  // Gadgets that are no scope option, such as the export button or the club list, end here without
  // any effect.
  const auto sender = std::find_if(scopes().begin(), scopes().end(), [&](const Scope& s) { return g(s.option) == gadget; });
  if (sender == scopes().end()) return;
  const bool on = rt::guiGetState(gadget) == 1;
  // The sender's own pickers get the opposite state to all the others. A click on OPT_WETTKAMPF
  // enables COM_WETTKAMPF and disables the session, both range pickers and the starter list.
  for (const Scope& s : scopes())
    for (Id picker : s.pickers) rt::guiDisable(g(picker), &s == &*sender ? !on : on);
}

// No change event follows: the handler's own reload sequence fills the pickers below the meet.
int wkstartkLoadMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG));
}

int wkstartkLoadSessions() {
  return wkpickFillSessions(g(COM_ABSCHNITT), g(COM_VERANSTALTUNG));
}

// The single competition and the range share one query and its items.
int wkstartkLoadCompetitions() {
  return wkpickFillCompetitions({g(COM_WETTKAMPF), g(COM_WETTKAMPFVON), g(COM_WETTKAMPFBIS)},
                                g(COM_VERANSTALTUNG));
}

// wkstartkLoadStarters takes position 0 of this list as "no club filter", so the entry for all
// clubs that is requested here has to stay first.
int wkstartkLoadClubs() {
  return wkpickFillClubs(g(COM_VEREIN), g(COM_VERANSTALTUNG), WkpickAll::Always);
}

// Clubs come before starters because the starter query is narrowed by the club chosen at that
// moment. The other lists depend on the meet alone.
void loadAll() {
  wkstartkLoadSessions();
  wkstartkLoadCompetitions();
  wkstartkLoadClubs();
  wkstartkLoadStarters();
  wkstartkLoadLanes();
}

}  // namespace

int wkcoreCreateStartCards(std::int64_t meet, std::int64_t session, std::int64_t first, std::int64_t second,
                           std::int64_t club, std::int64_t athlete, std::int64_t relay, std::int64_t lane,
                           std::int64_t emptyLanes, std::int64_t order, const std::string& file) {
  WKSTARTK_CHOICE c;
  c.iMeet = meet;
  c.iSession = session;
  c.iFirst = first;
  c.iSecond = second;
  c.iClub = club;
  c.iAthlete = athlete;
  c.iRelay = relay;
  c.iLane = lane;
  // Only exactly 1 asks for cards of empty lanes; unlike the ids above, -1 has no special meaning
  // here and counts as no.
  c.bEmptyLanes = emptyLanes == 1;
  c.iOrder = order;
  // Each way out below makes the uiProgressWindow(5) call before it returns, and in the empty case
  // also before the message is shown.
  uiProgressWindow(4, "Startkarten werden erstellt", 0);
  std::vector<START_CARD> cards;
  if (!wkstartkCollect(c, cards)) {
    uiProgressWindow(5);
    return 0;
  }
  if (cards.empty()) {
    uiProgressWindow(5);
    uiStatusSet("", -2);
    uiMessageShow("Für die gewählte Auswahl gibt es keine Startkarten. Es wurde nichts gedruckt.", "", kUiMsgInfo, 0,
                  1, "OK");
    return 1;
  }
  VECVI_DOCUMENT* doc = wkstartkDocument(cards);
  // The document has been built by now, so the cards are dropped before the output starts.
  cards.clear();
  expFinishPdf(doc, file, 0);
  uiStatusSet("", -2);
  uiProgressWindow(5);
  return 1;
}

// Fills one combo box with two kinds of starters, athletes first and relays after them. The
// gadget's data holds the number of athletes, which is the border wkstartkExport uses to tell the
// two kinds apart.
int wkstartkLoadStarters() {
  const std::int64_t combo = g(COM_SPORTLER);
  rt::guiClearItems(combo);
  // Resets the border together with the items, so that an early return leaves no count from the
  // previous meet.
  rt::guiSetData(combo, 0);
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) return 0;
  std::int64_t club = -1;
  // Position 0 and "nothing chosen" both leave club at -1, which queries the starters of all
  // clubs.
  if (rt::guiGetState(g(COM_VEREIN)) > 0) entry(COM_VEREIN, club);
  std::vector<WKSTARTK_STARTER> athletes, relays;
  const int ok = wkstartkQueryStarters(meet, club, athletes, relays);
  for (const WKSTARTK_STARTER& a : athletes) addItem(combo, a.zName, a.iId, uiIconGender(a.iGens));
  // With 12 athletes and 3 relays this stores 12: positions 0 to 11 are athletes, 12 to 14 relays.
  // It has to be the athletes' count alone, not the count of all items.
  rt::guiSetData(combo, static_cast<long long>(athletes.size()));
  for (const WKSTARTK_STARTER& r : relays) addItem(combo, r.zName, r.iId, uiIconGender(2));
  // Tested only after filling, so starters that were delivered remain in the list, but this
  // function selects none of them after a failure.
  if (!ok) return 0;
  if (rt::guiCountItems(combo) > 0) rt::guiSetState(combo, 0);
  return 1;
}

int wkstartkLoadLanes() {
  const std::int64_t combo = g(COM_BAHN);
  rt::guiClearItems(combo);
  // Added before the meet is checked, so the list has this entry even without a meet. Its datum -1
  // reaches the card run as "no restriction".
  addItem(combo, "< alle Bahnen >", -1);
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  if (meet < 0) return 0;
  std::vector<std::int64_t> lanes;
  if (!wkstartkQueryLanes(meet, lanes)) return 0;
  for (std::int64_t n : lanes) addItem(combo, "Bahn " + std::to_string(n), n);
  rt::guiSetState(combo, 0);
  return 1;
}

int wkstartkExport() {
  // Whatever the chosen scope does not fill stays -1. Pickers of other scopes may still show an
  // entry, but they are not read, because each is asked only after its option tested as chosen.
  std::int64_t meet = -1, session = -1, first = -1, second = -1, club = -1, athlete = -1, relay = -1, lane = -1;
  if (!entry(COM_VERANSTALTUNG, meet)) return 0;
  if (chosen(OPT_ABSCHNITT) && !entry(COM_ABSCHNITT, session)) return 0;
  if (chosen(OPT_WETTKAMPF) && !entry(COM_WETTKAMPF, first)) return 0;
  // "bis" before "von" names the same range (the collection takes either order).
  if (chosen(OPT_WETTKAMPFFOLGE) && (!entry(COM_WETTKAMPFVON, first) || !entry(COM_WETTKAMPFBIS, second)))
    return 0;
  if (!entry(COM_VEREIN, club)) return 0;
  if (chosen(OPT_SPORTLER)) {
    std::int64_t id = -1;
    if (!entry(COM_SPORTLER, id)) return 0;
    // An item's datum is just an id and does not say whether it belongs to an athlete or a relay;
    // the position against the stored athlete count decides. With a count of 12, position 11 is an
    // athlete and position 12 a relay.
    if (rt::guiGetState(g(COM_SPORTLER)) < rt::guiGetData(g(COM_SPORTLER)))
      athlete = id;
    else
      relay = id;
  }
  if (!entry(COM_BAHN, lane)) return 0;
  const std::int64_t empty = rt::guiGetState(g(CHE_LEERDRUCK)) == 1 ? 1 : 0;
  // The position in the list is itself the order code; these items carry no datum of their own.
  const std::int64_t order = rt::guiGetState(g(COM_SORTIERUNG));
  const std::string file = expChooseFile("Startkarten", prefsStr("Letzter Pfad"), kExpPdf);
  // "#" is the answer of a cancelled file dialog. Nothing has been collected up to this point.
  if (file == "#") return 0;
  // The run's own result is not passed on: the 1 below says that the run was started, not that a
  // file exists.
  wkcoreCreateStartCards(meet, session, first, second, club, athlete, relay, lane, empty, order, file);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkstartkHookUiDefinition() {
  // Labels, pickers and options are built through these helpers so that their cells fit the grids.
  // A picker row adds exactly three elements, one row of the three-column grid below; adding or
  // dropping one would shift everything after it.
  auto label = [](const std::string& t, std::int64_t width = -1) {
    dlgGadget("text", "", t, "#KX_Text_Right", width);
  };
  // A picker row under its option: an indent, the label, the combo box.
  auto pickerRow = [&](const std::string& t, const std::string& id, std::int64_t width = -1,
                       std::int64_t labelWidth = -1, const std::string& flags = "") {
    dlgEmpty(-1, -1, 20);
    label(t, labelWidth);
    dlgGadget("combobox", id, "", flags, width);
  };
  // All five options carry the same group name, which makes them exclude one another.
  auto option = [](const std::string& id, const std::string& t) {
    dlgGadget("option", id, t, "", -1, -1, 3, -1, "group='WKSTARTK'");
  };
  uiContainerBegin("WKSTARTK", "Startkarten exportieren", 0);
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKSTARTK_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgEmpty();
  dlgFrame("", "Startkarten erzeugen für");
  dlgGridBox(3, "item:3");
  option("#OPT_WKSTARTK_ALLES", "gesamte Veranstaltung");
  option("#OPT_WKSTARTK_ABSCHNITT", "einzelner Abschnitt");
  pickerRow("Abschnitt:", "#COM_WKSTARTK_ABSCHNITT", 300, 100);
  option("#OPT_WKSTARTK_WETTKAMPF", "einzelner Wettkampf");
  pickerRow("Wettkampf:", "#COM_WKSTARTK_WETTKAMPF");
  option("#OPT_WKSTARTK_WETTKAMPFFOLGE", "Wettkampffolge");
  pickerRow("Wettkampf von:", "#COM_WKSTARTK_WETTKAMPFVON");
  pickerRow("Wettkampf bis:", "#COM_WKSTARTK_WETTKAMPFBIS");
  option("#OPT_WKSTARTK_SPORTLER", "einzelnen Sportler/Staffel");
  pickerRow("Sportler/Staffel:", "#COM_WKSTARTK_SPORTLER", 300, 100, "#KX_ComboBox_Image");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgEmpty();
  dlgFrame("", "Feinauswahl");
  dlgGridBox(2, "item:2");
  label("Verein:", 120);
  dlgGadget("combobox", "#COM_WKSTARTK_VEREIN", "", "#KX_ComboBox_Image", 300);
  label("Bahn:");
  dlgGadget("combobox", "#COM_WKSTARTK_BAHN");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgEmpty();
  dlgFrame("", "Optionen");
  dlgGridBox(2, "item:2");
  label("Leere Bahnen:", 120);
  dlgGadget("checkbox", "#CHE_WKSTARTK_LEERDRUCK", "Startkarten für leere Bahnen drucken");
  label("Sortierung:");
  dlgGadget("combobox", "#COM_WKSTARTK_SORTIERUNG", "", "", 300);
  label("Format:");
  dlgGadget("combobox", "#COM_WKSTARTK_FORMAT");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKSTARTK_OK", "Startkarten exportieren", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKSTARTK", kMenuPage);
}

void wkstartkHookUiLoaded() {
  // Sets by hand what a click on OPT_ALLES would produce in wkstartkUpdateControls. A picker newly
  // added to scopes() has to be added to the list below as well, or it starts out enabled.
  rt::guiSetState(g(OPT_ALLES), 1);
  for (Id id : {COM_ABSCHNITT, COM_WETTKAMPF, COM_WETTKAMPFVON, COM_WETTKAMPFBIS, COM_SPORTLER})
    rt::guiDisable(g(id), true);
  addItem(g(COM_FORMAT), "< Standard >", 0);
  rt::guiSetState(g(COM_FORMAT), 0);
  // The position of each text is the order code given to the card run, and wkstartkUpdateControls
  // tests positions 3 and 4. Texts may be reworded, but not reordered.
  for (const char* t : {"Bahn, Wettkampf, Lauf", "Bahn, stapelweise", "Wettkampf, Lauf, Bahn",
                        "Verein, Wettkampf, Lauf, Bahn", "Verein, Bahn, Wettkampf, Lauf"})
    rt::guiAddItem(g(COM_SORTIERUNG), -1, t);
  rt::guiSetState(g(COM_SORTIERUNG), 0);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(OPT_ALLES), g(OPT_ABSCHNITT), g(COM_ABSCHNITT), g(OPT_WETTKAMPF),
                         g(COM_WETTKAMPF), g(OPT_WETTKAMPFFOLGE), g(COM_WETTKAMPFVON), g(COM_WETTKAMPFBIS),
                         g(OPT_SPORTLER), g(COM_SPORTLER), g(COM_VEREIN), g(COM_BAHN), g(CHE_LEERDRUCK),
                         g(COM_SORTIERUNG), g(COM_FORMAT)});
}

void wkstartkUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // The lists are reloaded only when the check reports changed meets, so reopening the page
      // otherwise keeps the choices made on it.
      if (gadget == g(CON) && uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) {
        wkstartkLoadMeets();
        loadAll();
      }
      break;
    case UiAction::Click:
      wkstartkUpdateControls(gadget);
      if (gadget == g(BUT_OK)) wkstartkExport();
      break;
    case UiAction::Change:
      wkstartkUpdateControls(gadget);
      // The meet list itself is left alone here, since refilling it would disturb the choice that
      // has just been made. A new club affects only the starters.
      if (gadget == g(COM_VERANSTALTUNG))
        loadAll();
      else if (gadget == g(COM_VEREIN))
        wkstartkLoadStarters();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkstartkHookUiDefinition},
    {SysEvent::UiLoaded, &wkstartkHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++. This declaration ahead of the
// definition makes it visible to other source files.
extern const SysModule wkstartkModule;
const SysModule wkstartkModule = {kIdNames, kHooks, &wkstartkUiEvents};
