// Result list page "Ergebnisliste": meet, competitions from and to, and "Ausgeben" with the output
// menu of the documents.
#include "meet/wkergliste_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "meet/wkergliste.h"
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
#include "ui/uiWindow.h"

namespace {

// Each entry pairs the short name used with g() with a gadget name. The strings must match the
// names that wkerglisteHookUiDefinition gives its container and gadgets.
#define WKERGLISTE_IDS(X)                               \
  X(CON, "#CON_WKERGLISTE")                             \
  X(COM_VERANSTALTUNG, "#COM_WKERGLISTE_VERANSTALTUNG") \
  X(COM_WKVON, "#COM_WKERGLISTE_WKVON")                 \
  X(COM_WKBIS, "#COM_WKERGLISTE_WKBIS")                 \
  X(COM_VEREIN, "#COM_WKERGLISTE_VEREIN")               \
  X(BUT_OK, "#BUT_WKERGLISTE_OK")
QUV_DECLARE_IDS(wkergliste, WKERGLISTE_IDS)

constexpr std::int64_t kMenuPage = 81;

using pagekit::label;

void tell(const std::string& text, std::int64_t kind) {
  uiMessageShow(text, "", kind, 0, 1, "OK");
}

// Bundles the gadget ids of this page in the order meet, from, to, club, so that the
// wkerglisteSource functions work on whatever boxes they are handed.
WKERGLISTE_SOURCE source() {
  return {g(COM_VERANSTALTUNG), g(COM_WKVON), g(COM_WKBIS), g(COM_VEREIN)};
}

// Clears the busy line of the status bar (text and progress) when the export ends, however it ends.
struct BusyLine {
  // Runs on every return after the object is declared, so no exit of the export has to clear the
  // line itself.
  ~BusyLine() { sysStatusProgress(" ", 0); }
};

}  // namespace

void wkerglisteSourceFrame(const std::string& meet, const std::string& from, const std::string& to,
                           const std::string& club) {
  dlgFrame("", "Datenquelle");
  dlgGridBox(2, "item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", meet);
  label("Wettkampf: von:");
  // The box holds both choosers and the word between them in a single cell of the two-column grid;
  // without it they would shift the rows below.
  dlgHBox("no");
  dlgGadget("combobox", from, "", "", 200);
  dlgGadget("text", "", "bis:");
  dlgGadget("combobox", to, "", "", 200);
  dlgClose();
  label("Verein:");
  dlgGadget("combobox", club, "", "", 414);
  dlgClose();  // grid
  dlgClose();  // frame
}

void wkerglisteSourceOpened(const WKERGLISTE_SOURCE& s) {
  // Both are asked every time, so that each remembers this opening.
  const bool meets = uiDataChangeCheck(s.iMeet, "db.wk.veranstaltung") == 1;
  const bool competitions = uiDataChangeCheck(s.iFrom, "db.wk.wettkampf") == 1;
  // A negative iClub stands for a source without a club box; the check is then skipped.
  const bool clubs = s.iClub >= 0 && uiDataChangeCheck(s.iClub, "db.wk.verein") == 1;
  if (meets) wkpickFillMeets(s.iMeet);
  // The meets come first because the fill reads the chosen meet from their box. New competitions
  // or clubs alone also reset the range and the club.
  if (meets || competitions || clubs) wkerglisteSourceFill(s);
}

void wkerglisteSourceFill(const WKERGLISTE_SOURCE& s) {
  wkpickFillCompetitions({s.iFrom, s.iTo}, s.iMeet);
  // Positions count from 0, so 12 items give 11; an empty box gives -1 and is left without a
  // choice.
  const std::int64_t last = rt::guiCountItems(s.iTo) - 1;
  if (last >= 0) rt::guiSetState(s.iTo, last);
  if (s.iClub >= 0) {
    wkpickFillClubs(s.iClub, s.iMeet, WkpickAll::Always);
    rt::guiSetState(s.iClub, 0);
  }
}

// A negative result means no restriction to a club: wkerglisteRead then keeps the starts of
// everyone.
std::int64_t wkerglisteSourceClub(const WKERGLISTE_SOURCE& s) {
  return s.iClub >= 0 ? wkpickChosen(s.iClub) : -1;
}

// On false a message has been shown and competitions is empty; meet may already hold the chosen
// id.
bool wkerglisteSourceChosen(const WKERGLISTE_SOURCE& s, std::int64_t& meet, std::vector<std::int64_t>& competitions) {
  competitions.clear();
  meet = wkpickChosen(s.iMeet);
  if (meet < 0) {
    tell("Bitte wählen Sie eine Veranstaltung aus.", kUiMsgInfo);
    return false;
  }
  // These are positions in the boxes, not ids. They can be compared because wkerglisteSourceFill
  // fills both boxes with one call.
  const int from = static_cast<int>(rt::guiGetState(s.iFrom));
  const int to = static_cast<int>(rt::guiGetState(s.iTo));
  if (from < 0 || to < 0) {
    tell("Die Veranstaltung hat keine Wettkämpfe.", kUiMsgInfo);
    return false;
  }
  if (from > to) {
    tell("Der Wettkampf \"von\" liegt hinter dem Wettkampf \"bis\".", kUiMsgError);
    return false;
  }
  // Both ends count: positions 2 to 4 give three ids. They are in list order, which is the running
  // order wkerglisteRead expects.
  for (int i = from; i <= to; ++i) competitions.push_back(rt::guiGetItemData(s.iFrom, i));
  return true;
}

// Returns 1 only when the preview or the PDF writer reports success; an unsupported kind, an
// incomplete choice, a failed read or an empty list gives 0.
int wkerglisteExport(std::int64_t kind) {
  if (kind != kExpPdf && kind != kExpPrinter) return 0;
  std::int64_t meet = -1;
  std::vector<std::int64_t> competitions;
  if (!wkerglisteSourceChosen(source(), meet, competitions)) return 0;
  const std::int64_t club = wkerglisteSourceClub(source());
  std::vector<WKPLATZ_ROUND> rounds;
  BusyLine busy;
  sysStatus("Ergebnisliste wird exportiert...", -1);
  if (!wkerglisteRead(meet, competitions, rounds, club)) return 0;
  // Checked before the file dialog, so nobody picks a name for a list without lines.
  if (!wkerglisteHasLines(rounds)) {
    tell(club >= 0 ? "Für den gewählten Verein sind in den gewählten Wettkämpfen noch keine Ergebnisse erfasst."
                   : "Für die gewählten Wettkämpfe sind noch keine Zeiten erfasst.",
         kUiMsgInfo);
    return 0;
  }
  std::string clubName;
  // The name comes from the starts already read. Without a club it stays empty and the layout
  // leaves out its "Verein:" line.
  if (club >= 0)
    for (const WKPLATZ_ROUND& r : rounds)
      for (const WKPLATZ_START& s : r.Starts)
        if (s.iVerein == club) clubName = s.zVerein;
  // The dialog proposes a file name in the folder used last.
  std::string folder = prefsStr("Letzter Pfad");
  if (folder.empty()) folder = prefsStr("Standard-Verzeichnis");
  // The file name is appended directly, so "a/b" must become "a/b/"; an empty folder stays empty
  // and the bare name is proposed.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string file = expChooseFile("Ergebnisliste speichern", folder + "Ergebnisliste", kind);
  // Leaves before the layout, so no document has been created yet.
  if (file == "#") return 0;
  VECVI_DOCUMENT* doc = wkerglisteLayout(meet, rounds, clubName);
  if (kind == kExpPrinter) return printShowPreview(doc) == 1 ? 1 : 0;
  const std::int64_t written = expWritePdf(doc, file);
  // Called whatever the result, before it is reduced to 1 or 0.
  expReportPdf(written, file);
  return written == 1 ? 1 : 0;
}

void wkerglisteHookUiDefinition() {
  uiContainerBegin("WKERGLISTE", "Ergebnisliste", 2);
  wkerglisteSourceFrame("#COM_WKERGLISTE_VERANSTALTUNG", "#COM_WKERGLISTE_WKVON", "#COM_WKERGLISTE_WKBIS",
                        "#COM_WKERGLISTE_VEREIN");
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKERGLISTE_OK", "Ausgeben", "#KX_Button_Default", -1, 20);
  dlgClose();
  uiContainerEnd();
  uiContainerAddMenu("WKERGLISTE", kMenuPage);
}

void wkerglisteHookUiLoaded() {
  // The meet and the range of events of the list: read when it is made.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(COM_WKVON), g(COM_WKBIS), g(COM_VEREIN)});
}

void wkerglisteUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (gadget == g(CON)) wkerglisteSourceOpened(source());
      break;
    case UiAction::Change:
      // Competitions and clubs depend on the meet, so both are refilled; the other boxes are only
      // read at export.
      if (gadget == g(COM_VERANSTALTUNG)) wkerglisteSourceFill(source());
      break;
    case UiAction::Click:
      if (gadget == g(BUT_OK)) {
        // The choice is fetched only after the menu returns 1; any other result leaves without an
        // export.
        if (expOutputMenu(gadget, 1, 1, 0, 0) != 1) break;
        wkerglisteExport(expOutputMenuChoice());
      }
      break;
    default:
      break;
  }
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkerglisteHookUiDefinition},
    {SysEvent::UiLoaded, &wkerglisteHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; this declaration gives it
// external linkage so that other source files can refer to it.
extern const SysModule wkerglisteModule;
const SysModule wkerglisteModule = {kIdNames, kHooks, &wkerglisteUiEvents};
