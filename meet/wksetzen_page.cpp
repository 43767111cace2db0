// Seeding window: overview of the meet's competitions, scope, options and the seeding button.
#include "meet/wksetzen_page.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "meet/wkfinale.h"
#include "meet/wkpick_page.h"
#include "meet/wksetzen.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "rt/utf8.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

static int wksetzenFillSessions();
static int wksetzenFillCompetitions();
// The overview of the chosen meet; 1, or 0 without a meet or after a failed query (list empty).
static int wksetzenFillOverview();
// Enables the pickers of the scope option that sent an event and disables the others.
static void wksetzenUpdateControls(std::int64_t gadget);
// What the controls ask to seed, as the button hands it to the engine.
static WKSETZEN_AUFTRAG wksetzenOrder();
// The finals and semi-finals of the chosen meet, then the choices of the first.
static int wksetzenFillFinals();
// The qualifying events, heats and lanes of the chosen final as stored or proposed.
static int wksetzenFillFinalChoices();

namespace {

#define WKSETZEN_IDS(X)                                        \
  X(CON, "#CON_WKSETZEN")                                      \
  X(COM_VERANSTALTUNG, "#COM_WKSETZEN_VERANSTALTUNG")          \
  X(LII, "#LII_WKSETZEN_LISTE")                                \
  X(OPT_ALLES, "#OPT_WKSETZEN_ALLES")                          \
  X(OPT_ABSCHNITT, "#OPT_WKSETZEN_ABSCHNITT")                  \
  X(COM_ABSCHNITT, "#COM_WKSETZEN_ABSCHNITT")                  \
  X(OPT_WETTKAMPF, "#OPT_WKSETZEN_WETTKAMPF")                  \
  X(COM_WETTKAMPF, "#COM_WKSETZEN_WETTKAMPF")                  \
  X(OPT_WETTKAMPFFOLGE, "#OPT_WKSETZEN_WETTKAMPFFOLGE")        \
  X(COM_WETTKAMPFVON, "#COM_WKSETZEN_WETTKAMPFVON")            \
  X(COM_WETTKAMPFBIS, "#COM_WKSETZEN_WETTKAMPFBIS")            \
  X(CHE_ZEITPLAN, "#CHE_WKSETZEN_ZEITPLAN")                    \
  X(DAT_DATUM, "#DAT_WKSETZEN_DATUM")                          \
  X(STR_BEMERKUNG, "#STR_WKSETZEN_BEMERKUNG")                  \
  X(BUT_OK, "#BUT_WKSETZEN_OK")                                \
  X(COM_FINALE, "#COM_WKSETZEN_FINALE")                        \
  X(COM_QUALI, "#COM_WKSETZEN_QUALI")                          \
  X(COM_FINALLAEUFE, "#COM_WKSETZEN_FINALLAEUFE")              \
  X(COM_FINALBAHNEN, "#COM_WKSETZEN_FINALBAHNEN")              \
  X(BUT_FINALE, "#BUT_WKSETZEN_FINALE")
QUV_DECLARE_IDS(wksetzen, WKSETZEN_IDS)

// Weekday, date and time of day; the weekday comes in the program's German.
constexpr const char* kDateMask = "dddd',' dd.MM.yyyy',' HH:mm' Uhr'";
constexpr int kSeededColour = rt::guiRgb(85, 144, 66);

// The pickers each scope option enables.
struct Scope {
  Id option;
  std::vector<Id> pickers;
};
const std::vector<Scope>& scopes() {
  static const std::vector<Scope> s = {{OPT_ALLES, {}},
                                       {OPT_ABSCHNITT, {COM_ABSCHNITT}},
                                       {OPT_WETTKAMPF, {COM_WETTKAMPF}},
                                       {OPT_WETTKAMPFFOLGE, {COM_WETTKAMPFVON, COM_WETTKAMPFBIS}}};
  return s;
}

bool chosen(Id option) {
  return rt::guiGetState(g(option)) == 1;
}

// The final's choosers as last shown from what is stored (or proposed): what differs from these the
// user chose, and a refresh keeps it.
constexpr std::array<Id, 3> kFinalChoosers = {COM_QUALI, COM_FINALLAEUFE, COM_FINALBAHNEN};
std::array<std::int64_t, 3>& finalShown() {
  static std::array<std::int64_t, 3> shown = {-1, -1, -1};
  return shown;
}

}  // namespace

int wksetzenFillMeets() {
  return wkpickFillMeets(g(COM_VERANSTALTUNG));
}

int wksetzenFillSessions() {
  return wkpickFillSessions(g(COM_ABSCHNITT), g(COM_VERANSTALTUNG));
}

int wksetzenFillCompetitions() {
  return wkpickFillCompetitions({g(COM_WETTKAMPF), g(COM_WETTKAMPFVON), g(COM_WETTKAMPFBIS)}, g(COM_VERANSTALTUNG));
}

int wksetzenFillOverview() {
  const std::int64_t list = g(LII);
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  std::vector<WKSETZEN_UEBERSICHT> rows;
  // Without a meet the list empties; a read that fails leaves the rows shown.
  if (!pagekit::refill(list, [&] { return meet < 0 || wksetzenQueryOverview(meet, rows); }, [] {}) || meet < 0)
    return 0;
  std::string widestName;
  int widest = 0;
  for (const WKSETZEN_UEBERSICHT& r : rows) {
    const std::vector<std::string> texts = wksetzenOverviewTexts(r);
    std::string line;
    for (const std::string& t : texts) line += (line.empty() ? "" : "\n") + t;
    const int item = rt::guiAddItem(list, -1, line);
    rt::guiSetItemData(list, item, r.iId);
    if (wksetzenIsSeeded(r.iStatus)) rt::guiSetItemColor(list, item, rt::kGuiColorFront, kSeededColour, 4);
    const int need = rt::guiColumnMinWidth(list, 2, texts[2]);
    if (need > widest) {
      widest = need;
      widestName = texts[2];
    }
  }
  // The event names show whole: the name column takes what the widest needs from the columns with
  // room to spare.
  uiListColumnFits("#LII_WKSETZEN_LISTE", 2, widestName);
  uiListRelayout();
  return 1;
}

void wksetzenUpdateControls(std::int64_t gadget) {
  const auto sender = std::find_if(scopes().begin(), scopes().end(), [&](const Scope& s) { return g(s.option) == gadget; });
  if (sender == scopes().end()) return;
  const bool on = rt::guiGetState(gadget) == 1;
  for (const Scope& s : scopes())
    for (Id picker : s.pickers) rt::guiDisable(g(picker), &s == &*sender ? !on : on);
}

WKSETZEN_AUFTRAG wksetzenOrder() {
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = wkpickChosen(g(COM_VERANSTALTUNG));
  if (chosen(OPT_ABSCHNITT)) {
    a.umfang = WksetzenUmfang::Abschnitt;
    a.iAbschnitt = wkpickChosen(g(COM_ABSCHNITT));
  } else if (chosen(OPT_WETTKAMPF)) {
    a.umfang = WksetzenUmfang::Wettkampf;
    a.iWettkampf = wkpickChosen(g(COM_WETTKAMPF));
  } else if (chosen(OPT_WETTKAMPFFOLGE)) {
    a.umfang = WksetzenUmfang::Bereich;
    // The three boxes hold the same items, so both positions name competitions of the "von" box.
    const std::int64_t von = g(COM_WETTKAMPFVON);
    // "von" after "bis" names the same range the other way round; the re-seed question names it.
    int first = static_cast<int>(rt::guiGetState(von));
    int last = static_cast<int>(rt::guiGetState(g(COM_WETTKAMPFBIS)));
    if (first > last) std::swap(first, last);
    if (first >= 0)
      for (int i = first; i <= last && i < rt::guiCountItems(von); ++i) a.bereich.push_back(rt::guiGetItemData(von, i));
  }
  a.bZeitplan = rt::guiGetState(g(CHE_ZEITPLAN)) == 1;
  a.iDatum = rt::guiDateGet(g(DAT_DATUM));
  a.iZeit = rt::guiTimeGet(g(DAT_DATUM));
  a.zText = rt::guiGetText(g(STR_BEMERKUNG));
  return a;
}

// Heats of a final and lanes a heat fills, as the choosers offer them (0: every lane of the pool).
constexpr std::int64_t kFinalHeats[] = {1, 2, 3};
constexpr const char* kFinalHeatTexts[] = {"ein Finale", "A- und B-Finale", "A-, B- und C-Finale"};
// Semi-finals are heats of one round, no finals ranked apart.
constexpr const char* kSemiHeatTexts[] = {"ein Zwischenlauf", "zwei Zwischenläufe", "drei Zwischenläufe"};

int wksetzenFillFinals() {
  const std::int64_t combo = g(COM_FINALE);
  const std::int64_t chosen = wkpickChosen(combo);
  std::vector<WKFINALE_WETTKAMPF> events;
  std::vector<WKFINALE_GEAENDERT> stale;
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  // A filled round a corrected result changed is marked: it waits for a refill, or cannot have one.
  const auto mark = [&](std::int64_t id) -> std::string {
    for (const WKFINALE_GEAENDERT& c : stale)
      if (c.iWettkampf == id) return c.bErgebnisse ? " - Qualifikation geändert (hat Ergebnisse)" : " - neu zu füllen";
    return "";
  };
  // Without a meet the finals empty; a read that fails leaves them shown, with their choices.
  if (!pagekit::refill(combo,
                       [&] {
                         return meet < 0 ||
                                (wkfinaleQueryEvents(meet, events) != 0 && wkfinaleStaleRounds(meet, stale) != 0);
                       },
                       [&] {
                         for (const WKFINALE_WETTKAMPF& w : events)
                           if (w.round()) {
                             const int item = rt::guiAddItem(combo, -1, wkfinaleEventText(w) + mark(w.iId));
                             rt::guiSetItemData(combo, item, w.iId);
                             if (w.iId == chosen) rt::guiSetState(combo, item);
                           }
                       }))
    return 0;
  if (rt::guiCountItems(combo) > 0 && rt::guiGetState(combo) < 0) rt::guiSetState(combo, 0);
  rt::guiDisable(g(BUT_FINALE), rt::guiCountItems(combo) == 0);
  return wksetzenFillFinalChoices();
}

int wksetzenFillFinalChoices() {
  const std::int64_t quali = g(COM_QUALI), heats = g(COM_FINALLAEUFE), lanes = g(COM_FINALBAHNEN);
  const std::int64_t final = wkpickChosen(g(COM_FINALE));
  std::vector<WKFINALE_WETTKAMPF> events;
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  const bool none = final < 0 || meet < 0;
  // Without a final the choosers empty; a read that fails leaves them as they are.
  if (!pagekit::refill({quali, heats, lanes}, [&] { return none || wkfinaleQueryEvents(meet, events) != 0; }, [] {}) ||
      none)
    return 0;
  std::size_t at = 0;
  while (at < events.size() && events[at].iId != final) ++at;
  if (at == events.size()) return 0;
  const WKFINALE_WETTKAMPF& f = events[at];
  const bool semi = f.iArt == kWkfinaleSemi;
  // The link as it stands: the host's confirmed choice, the definition's, or QUV's proposal.
  const WKFINALE_QUALI found = wkfinaleQualifying(events, at);
  for (std::size_t k = 0; k < events.size(); ++k) {
    const WKFINALE_WETTKAMPF& q = events[k];
    if (k == at || q.iArt == kWkfinaleSwimOff || q.iArt == kWkfinaleFinal) continue;
    const bool it = static_cast<std::int64_t>(k) == found.iWettkampf;
    const int item = rt::guiAddItem(quali, -1, wkfinaleEventText(q) + (it ? wkfinaleSourceText(found.quelle) : ""));
    rt::guiSetItemData(quali, item, q.iId);
    if (it) rt::guiSetState(quali, item);
  }
  for (std::size_t k = 0; k < std::size(kFinalHeats); ++k) {
    const int item = rt::guiAddItem(heats, -1, semi ? kSemiHeatTexts[k] : kFinalHeatTexts[k]);
    rt::guiSetItemData(heats, item, kFinalHeats[k]);
    if (kFinalHeats[k] == std::max<std::int64_t>(1, f.iMaxLaeufe)) rt::guiSetState(heats, item);
  }
  if (rt::guiGetState(heats) < 0) rt::guiSetState(heats, 0);
  const std::int64_t pool = std::max<std::int64_t>(0, f.iLetztebahn - f.iErstebahn + 1);
  rt::guiSetItemData(lanes, rt::guiAddItem(lanes, -1, "alle Bahnen"), 0);
  rt::guiSetState(lanes, 0);
  for (std::int64_t n = pool - 1; n >= 2; --n) {
    const int item = rt::guiAddItem(lanes, -1, std::to_string(n) + " Bahnen");
    rt::guiSetItemData(lanes, item, n);
    if (n == f.iFinalbahnen) rt::guiSetState(lanes, item);
  }
  for (std::size_t i = 0; i < kFinalChoosers.size(); ++i) finalShown()[i] = wkpickChosen(g(kFinalChoosers[i]));
  return 1;
}

namespace {

void keep(std::initializer_list<Id> ids, const std::function<void()>& fill) {
  std::vector<std::int64_t> records;
  for (Id id : ids) records.push_back(pagekit::chosenRecord(g(id)));
  fill();
  std::size_t i = 0;
  for (Id id : ids)
    if (const std::int64_t record = records[i++]; pagekit::rowOfRecord(g(id), record) >= 0)
      pagekit::chooseRecord(g(id), record);
}

// The session and events of the scope read anew, each keeping the one chosen where it still exists.
void refillScopeKeepingChoices() {
  keep({COM_ABSCHNITT}, [] { wksetzenFillSessions(); });
  keep({COM_WETTKAMPF, COM_WETTKAMPFVON, COM_WETTKAMPFBIS}, [] { wksetzenFillCompetitions(); });
}

// Another desk stored something, or a fill ended: the choosers and the overview are read anew
// keeping what is chosen; the scope, the options and the final's choices the user made stay.
void refreshKeepingChoices() {
  const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
  wksetzenFillMeets();
  if (pagekit::rowOfRecord(g(COM_VERANSTALTUNG), meet) >= 0) pagekit::chooseRecord(g(COM_VERANSTALTUNG), meet);
  refillScopeKeepingChoices();
  keep({LII}, [] { wksetzenFillOverview(); });
  const std::int64_t final = wkpickChosen(g(COM_FINALE));
  std::array<std::int64_t, 3> picked{}, shown = finalShown();
  for (std::size_t i = 0; i < kFinalChoosers.size(); ++i) picked[i] = wkpickChosen(g(kFinalChoosers[i]));
  wksetzenFillFinals();
  if (wkpickChosen(g(COM_FINALE)) != final) return;
  for (std::size_t i = 0; i < kFinalChoosers.size(); ++i)
    if (picked[i] != shown[i] && pagekit::rowOfRecord(g(kFinalChoosers[i]), picked[i]) >= 0)
      pagekit::chooseRecord(g(kFinalChoosers[i]), picked[i]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wksetzenHookUiDefinition() {
  using pagekit::label;
  // A picker row under its option: an indent, the label, the combo box.
  auto pickerRow = [&](const std::string& t, const std::string& id, std::int64_t width = -1) {
    dlgEmpty(-1, -1, 20);
    label(t);
    dlgGadget("combobox", id, "", "", width);
  };
  auto option = [](const std::string& id, const std::string& t) {
    dlgGadget("option", id, t, "", -1, -1, 3, -1, "group='wksetzen'");
  };
  uiContainerBegin("WKSETZEN", "Läufe setzen und Meldeergebnis vorbereiten", 3);
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WKSETZEN_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgEmpty();
  dlgFrame("", "Wettkampfübersicht");
  dlgGadget("listicon", "#LII_WKSETZEN_LISTE", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgClose();
  // Seeding's scope and the finals side by side, so the overview keeps its rows on a laptop screen.
  dlgHBox("equal");
  dlgFrame("", "Läufe setzen für");
  dlgGridBox(3, "item:3");
  option("#OPT_WKSETZEN_ALLES", "gesamte Veranstaltung");
  option("#OPT_WKSETZEN_ABSCHNITT", "einzelner Abschnitt");
  pickerRow("Abschnitt:", "#COM_WKSETZEN_ABSCHNITT", 300);
  option("#OPT_WKSETZEN_WETTKAMPF", "einzelner Wettkampf");
  pickerRow("Wettkampf:", "#COM_WKSETZEN_WETTKAMPF");
  option("#OPT_WKSETZEN_WETTKAMPFFOLGE", "Wettkampffolge");
  pickerRow("Wettkampf von:", "#COM_WKSETZEN_WETTKAMPFVON");
  pickerRow("Wettkampf bis:", "#COM_WKSETZEN_WETTKAMPFBIS");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgFrame("", "Finale aus der Qualifikation füllen");
  dlgGridBox(2, "item:2");
  // Finals and semi-finals alike: the chooser's items name their round.
  label("Runde:");
  dlgGadget("combobox", "#COM_WKSETZEN_FINALE");
  label("Qualifikation aus:");
  dlgGadget("combobox", "#COM_WKSETZEN_QUALI");
  label("Läufe:");
  dlgGadget("combobox", "#COM_WKSETZEN_FINALLAEUFE");
  label("Bahnen je Lauf:");
  dlgGadget("combobox", "#COM_WKSETZEN_FINALBAHNEN");
  dlgClose();  // grid
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKSETZEN_FINALE", "Finale füllen");
  dlgClose();
  dlgClose();  // frame
  dlgClose();  // side by side
  dlgFrame("", "Optionen");
  dlgGridBox(2, "item:2");
  label("Zeitplan:");
  dlgGadget("checkbox", "#CHE_WKSETZEN_ZEITPLAN", "Zeitplan berechnen");
  label("gesetzt am:");
  dlgGadget("date", "#DAT_WKSETZEN_DATUM");
  label("Bemerkung:");
  dlgGadget("string", "#STR_WKSETZEN_BEMERKUNG", "", "", 300);
  dlgClose();  // grid
  dlgClose();  // frame
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKSETZEN_OK", "Läufe setzen", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKSETZEN", 54);
}

void wksetzenHookUiLoaded() {
  rt::guiSetState(g(OPT_ALLES), 1);
  for (Id id : {COM_ABSCHNITT, COM_WETTKAMPF, COM_WETTKAMPFVON, COM_WETTKAMPFBIS}) rt::guiDisable(g(id), true);
  rt::guiDateSetMask(g(DAT_DATUM), kDateMask);
  const rt::DateTime now = rt::dateNow();
  rt::guiDateSet(g(DAT_DATUM), rt::dateToInt(now));
  rt::guiTimeSet(g(DAT_DATUM), now.hour * 10000 + now.minute * 100);
  const char* list = "#LII_WKSETZEN_LISTE";
  uiListAddColumn(list, 0, "Abschnitt", 8, "\\d+", -1);
  uiListAddColumn(list, 1, "Wettkampf", 8, "\\d+", -1);
  uiListAddColumn(list, 2, "Name", 20, ".*", -1);
  uiListAddColumn(list, 3, "Sortierung", 19, ".*", -1);
  // The seeding modes are long fixed texts: the column shows the longest whole.
  std::string longest;
  for (std::int64_t mode = 0; mode <= 3; ++mode) {
    WKSETZEN_UEBERSICHT r;
    r.iSortierung = mode;
    r.iSortierungRf = 1;
    const std::string t = wksetzenOverviewTexts(r)[3];
    if (rt::utf8Decode(t).size() > rt::utf8Decode(longest).size()) longest = t;
  }
  uiListColumnFits(list, 3, longest);
  uiListAddColumn(list, 4, "Status", 10, ".*", -1);
  uiListAddColumn(list, 5, "gesetzt am", 15, "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", -1);
  // Date and time of day of a seeding, whole.
  uiListColumnFits(list, 5, "00.00.0000 00:00 Uhr");
  uiListAddColumn(list, 6, "Bemerkung", 20, ".*", -1);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(OPT_ALLES), g(OPT_ABSCHNITT), g(COM_ABSCHNITT), g(OPT_WETTKAMPF),
                         g(COM_WETTKAMPF), g(OPT_WETTKAMPFFOLGE), g(COM_WETTKAMPFVON), g(COM_WETTKAMPFBIS),
                         g(CHE_ZEITPLAN), g(DAT_DATUM), g(STR_BEMERKUNG), g(COM_FINALE), g(COM_QUALI),
                         g(COM_FINALLAEUFE), g(COM_FINALBAHNEN)});
  uiContainerOnChangeElsewhere(g(CON), [] { refreshKeepingChoices(); });
}

void wksetzenUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1) {
        // The meet as the program chooses it; of the same meet the session and events the host
        // chose for "Läufe setzen" stay.
        const std::int64_t meet = wkpickChosen(g(COM_VERANSTALTUNG));
        wksetzenFillMeets();
        if (wkpickChosen(g(COM_VERANSTALTUNG)) == meet) {
          refillScopeKeepingChoices();
        } else {
          wksetzenFillSessions();
          wksetzenFillCompetitions();
        }
      }
      wksetzenFillOverview();
      wksetzenFillFinals();
      break;
    case UiAction::Click:
      wksetzenUpdateControls(gadget);
      if (gadget == g(BUT_OK)) {
        // The overview shows what happened, also after a cancel or a failure.
        wksetzenSeed(wksetzenOrder(), [](int operation, const std::string& title) { uiProgressWindow(operation, title); });
        wksetzenFillOverview();
      }
      if (gadget == g(BUT_FINALE)) {
        WKFINALE_AUFTRAG a;
        a.iVeranstaltung = wkpickChosen(g(COM_VERANSTALTUNG));
        a.iWettkampf = wkpickChosen(g(COM_FINALE));
        a.iQuali = wkpickChosen(g(COM_QUALI));
        a.iLaeufe = wkpickChosen(g(COM_FINALLAEUFE));
        a.iFinalbahnen = wkpickChosen(g(COM_FINALBAHNEN));
        wkfinaleFill(a);
        // A swim-off may have joined the meet; the stored link shows as confirmed. A fill refused or
        // cancelled leaves the choices the host made for the next one.
        refreshKeepingChoices();
      }
      break;
    case UiAction::Change:
      if (gadget == g(COM_VERANSTALTUNG)) {
        wksetzenFillSessions();
        wksetzenFillCompetitions();
        wksetzenFillOverview();
        wksetzenFillFinals();
      }
      if (gadget == g(COM_FINALE)) wksetzenFillFinalChoices();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wksetzenHookUiDefinition},
    {SysEvent::UiLoaded, &wksetzenHookUiLoaded},
};

}  // namespace

extern const SysModule wksetzenModule;
const SysModule wksetzenModule = {kIdNames, kHooks, &wksetzenUiEvents};
