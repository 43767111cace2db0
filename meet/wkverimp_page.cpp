// Page "Wettkampfdefinition importieren": file choice, the protocol panel's answer, the preview of
// the definition (meet texts, program tree, details), the stroke assignment, the pool chooser, the
// links and the take-over into the competition database.
#include "meet/wkverimp_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "exchange/csvexp_page.h"
#include "meet/wkanlage.h"
#include "meet/wkverimp.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/defimpkit.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiRequester.h"

// Open-file dialog; a path of a readable kind goes into the file field. 1 when one did.
static int wkverimpChooseFile();
// Reads the file named in the file field into the definition and shows the protocol panel; 0 for
// an empty field or a kind the import does not read (then a box says so), else 1.
static int wkverimpReadChosenFile();
// -1: the whole preview (meet texts and tree); -2: the details of the selected tree row; another
// number: the details of that tree row.
static void wkverimpShowPreview(int which);
// Fills the competitions with an unknown stroke into the assignment choosers.
static void wkverimpListUnknownStrokes();
// Gives the chosen competition number the chosen stroke.
static void wkverimpAssignStroke();
// Fills the pool chooser: "< aus Datei anlegen >" and the pools of the competition database.
static int wkverimpLoadPools();
// The take-over button: stores the definition with the chosen pool; the button stays disabled
// until the next reading. The result of the writer.
static int wkverimpTakeOver();

namespace {

#define WKVERIMP_IDS(X)                          \
  X(CON, "#CON_WKVERIMP")                        \
  X(STR_DATEI, "#STR_WKVERIMP_DATEI")            \
  X(BIM_DATEI, "#BIM_WKVERIMP_DATEI")            \
  X(COM_ANLAGE, "#COM_WKVERIMP_ANLAGE")          \
  X(BUT_OK, "#BUT_WKVERIMP_OK")                  \
  X(TRE_PROGRAMM, "#TRE_WKVERIMP_PROGRAMM")      \
  X(LIV_WKDETAILS, "#LIV_WKVERIMP_WKDETAILS")    \
  X(COM_ZUWK, "#COM_WKVERIMP_ZUWK")              \
  X(COM_ZUTYP, "#COM_WKVERIMP_ZUTYP")            \
  X(BUT_ZUOK, "#BUT_WKVERIMP_ZUOK")              \
  X(TXT_VNAME, "#TXT_WKVERIMP_VNAME")            \
  X(TXT_VORT, "#TXT_WKVERIMP_VORT")              \
  X(TXT_VBAHN, "#TXT_WKVERIMP_VBAHN")            \
  X(TXT_VZEIT, "#TXT_WKVERIMP_VZEIT")            \
  X(HYL_WEBSITE, "#HYL_WKVERIMP_WEBSITE")        \
  X(TXT_MNAME, "#TXT_WKVERIMP_MNAME")            \
  X(TXT_MSTR, "#TXT_WKVERIMP_MSTR")              \
  X(TXT_MORT, "#TXT_WKVERIMP_MORT")              \
  X(TXT_MTEL, "#TXT_WKVERIMP_MTEL")              \
  X(TXT_MSCHLUSS, "#TXT_WKVERIMP_MSCHLUSS")      \
  X(HYL_EMAIL, "#HYL_WKVERIMP_EMAIL")            \
  X(LIV_INFO, "#LIV_WKVERIMP_INFO")              \
  X(BUT_EINFUEGEN, "#BUT_WKVERIMP_EINFUEGEN")
QUV_DECLARE_IDS(wkverimp, WKVERIMP_IDS)

constexpr const char* kModule = "WKVERIMP";
constexpr std::int64_t kMenuItem = 47;

// The meet texts in the order of the preview.
constexpr Id kMeetTexts[] = {TXT_VNAME, TXT_VORT,  TXT_VBAHN, TXT_VZEIT,    HYL_WEBSITE, TXT_MNAME,
                             TXT_MSTR,  TXT_MORT,  TXT_MTEL,  TXT_MSCHLUSS, HYL_EMAIL};

// The page's state besides the definition and its controls: the session whose details are shown
// (an index into the definition's sessions, -1 for none).
struct Page {
  int session = -1;
};
Page& page() {
  static Page p;
  return p;
}

WKVERIMP_DEFINITION& model() {
  return wkverimpDefinition();
}

using pagekit::disable;

void disableAssignment(bool off) {
  for (Id id : {COM_ZUWK, COM_ZUTYP, BUT_ZUOK}) disable(id, off);
}

std::string date(std::int64_t yyyymmdd) {
  return convDate(std::to_string(yyyymmdd), CONV_DB, CONV_GERMAN);
}

std::string timeOfDay(std::int64_t hhmmss) {
  return convTimeOfDay(std::to_string(hhmmss), CONV_DB, CONV_GERMAN, 0);
}

std::string strokeText(std::int64_t code) {
  return convStrokeTechnique(std::to_string(code), "", CONV_DB, CONV_GERMAN, 0);
}

// Age bounds as the details show them: birth dates by their year, every other kind (ages, classes,
// total ages) as it stands.
std::string boundsText(std::int64_t typ, std::int64_t min, std::int64_t max) {
  const std::int64_t divisor = typ == 0 ? 10000 : 1;
  return std::to_string(min / divisor) + " bis " + std::to_string(max / divisor);
}

void addLine(const std::string& line) {
  rt::guiAddItem(g(LIV_WKDETAILS), -1, line);
}

void showEventDetails(std::int64_t nr) {
  const WKVERIMP_DEFINITION& d = model();
  const WKVERIMP_WETTKAMPF* event = nullptr;
  for (const WKVERIMP_WETTKAMPF& w : d.mWettkaempfe)
    if (w.iNr == nr) {
      event = &w;
      break;
    }
  if (!event) return;
  const WKVERIMP_WETTKAMPF& w = *event;
  addLine("Wettkampfnummer: " + std::to_string(w.iNr));
  if (w.iAnz > 1) addLine("Anzahl Starter: " + std::to_string(w.iAnz));
  addLine("Distanz: " + std::to_string(w.iDistanz));
  addLine("Schwimmart: " + strokeText(w.iSchwimmart));
  addLine("Geschlecht: " + convToLower(convGender(std::to_string(w.iGens), CONV_DB, CONV_GERMAN)));
  for (const WKVERIMP_STANDARDWERTUNG& r : d.mWertungen)
    if (r.iWettkampf == nr) addLine("Wertung " + boundsText(r.iTyp, r.iWertmin, r.iWertmax));
  for (const WKVERIMP_PFLICHTZEIT& p : d.mPflichtzeiten)
    if (p.iWettkampf == nr)
      addLine("Pflichtzeit " + boundsText(p.iTyp, p.iWertmin, p.iWertmax) + ": " +
              convTime(p.iZeit, "", CONV_DB, CONV_GERMAN));
  if (w.iMeldegeld != 0)
    addLine("Meldegeld für diesen Wettkampf: " + convAmount(std::to_string(w.iMeldegeld), CONV_DB, CONV_GERMAN) +
            " EUR");
}

void showSessionDetails(std::int64_t index) {
  const WKVERIMP_DEFINITION& d = model();
  if (index < 0 || index >= static_cast<std::int64_t>(d.mAbschnitte.size())) return;
  page().session = static_cast<int>(index);
  const WKVERIMP_ABSCHNITT& s = d.mAbschnitte[static_cast<std::size_t>(index)];
  const std::string suffix = s.zRelativ.empty() ? " Uhr" : " h " + s.zRelativ;
  addLine("Abschnittsnummer: " + std::to_string(s.iNr));
  addLine("Datum: " + date(s.iDatum));
  const std::pair<const char*, std::int64_t> times[] = {
      {"Einlass: ", s.iEinlass},
      {"Einschwimmen: ", s.iEinschwimmen},
      {"Kampfrichtersitzung: ", s.iKarisitzung},
      {"Technische Sitzung: ", s.iTechsitzung},
      {"Mannschaftsleitersitzung: ", s.iMannsitzung},
      {"Beginn: ", s.iBeginn},
  };
  for (const auto& [label, time] : times)
    if (time != 0) addLine(label + timeOfDay(time) + suffix);
}

void fillMeetTexts() {
  const WKVERIMP_DEFINITION& d = model();
  if (d.mAbschnitte.empty()) {
    for (Id id : kMeetTexts) rt::guiSetText(g(id), "");
    disable(BUT_EINFUEGEN, true);
    return;
  }
  const WKVERIMP_VERANSTALTUNG& v = d.Veranstaltung;
  const WKVERIMP_ABSCHNITT& first = d.mAbschnitte.front();
  const WKVERIMP_PERSON& a = v.Meldeadresse;
  rt::guiSetText(g(TXT_VNAME), v.zName);
  rt::guiSetText(g(TXT_VORT), "Ort: " + first.Anlage.zOrt);
  rt::guiSetText(g(TXT_VBAHN), convCourse(std::to_string(first.Anlage.iBahnlaenge), CONV_DB, CONV_GERMAN));
  rt::guiSetText(g(TXT_VZEIT), convTiming(std::to_string(first.iZeitmessung), CONV_DB, CONV_GERMAN));
  rt::guiSetText(g(HYL_WEBSITE), v.zWebsite);
  rt::guiSetText(g(TXT_MNAME), miscFormatName(a.zName, a.zVorname));
  rt::guiSetText(g(TXT_MSTR), a.zAdresse);
  rt::guiSetText(g(TXT_MORT), a.zPlz + " " + a.zOrt);
  rt::guiSetText(g(TXT_MTEL), a.zTelefon);
  rt::guiSetText(g(TXT_MSCHLUSS), miscDeadlineText(v.iMeldeschlussdatum, v.iMeldeschlusszeit));
  rt::guiSetText(g(HYL_EMAIL), a.zEmail);
}

void fillTree() {
  const WKVERIMP_DEFINITION& d = model();
  const std::int64_t tree = g(TRE_PROGRAMM);
  rt::guiClearItems(tree);
  page().session = -1;
  for (std::size_t i = 0; i < d.mAbschnitte.size(); ++i) {
    const WKVERIMP_ABSCHNITT& s = d.mAbschnitte[i];
    const int row = rt::guiAddItem(tree, -1, std::to_string(s.iNr) + ". Abschnitt - " + date(s.iDatum), 0, 0);
    rt::guiSetItemData(tree, row, static_cast<std::int64_t>(i));
    for (const WKVERIMP_WETTKAMPF& w : d.mWettkaempfe) {
      if (w.iAbschnitt != s.iNr) continue;
      const int item = rt::guiAddItem(tree, -1, std::to_string(w.iNr) + " - " + wkverimpEventText(w), 0, 1);
      rt::guiSetItemData(tree, item, w.iNr);
    }
    rt::guiSetItemState(tree, row, rt::kGuiTreeItemExpanded);
  }
}

// Opens the link when the text is an address such a link may open.
std::string openLink(const std::string& link) {
  if (link.empty()) return "";
  rt::guiOpenUrl(link);
  return link;
}

// The pool choice's first item says whether the file names the lanes.
void showPoolFromFile() {
  const std::int64_t combo = g(COM_ANLAGE);
  if (rt::guiCountItems(combo) > 0) rt::guiSetItemText(combo, 0, wkverimpPoolFromFileText(model()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page procedures

int wkverimpChooseFile() {
  const std::string path = uiRequesterOpenFile(
      "Wettkampfdefinitonsdatei öffnen...", prefsStr("Letzter Pfad"),
      "DSV-Dateien (*.dsv6; *.dsv7)|*.dsv6;*.dsv7|LENEX-3-Dateien (*.lef; *.lxf)|*.lef;*.lxf", 0);
  if (path.empty() || !wkverimpKnownExtension(path)) return 0;
  rt::guiSetText(g(STR_DATEI), path);
  return 1;
}

int wkverimpReadChosenFile() {
  const std::string path = rt::guiGetText(g(STR_DATEI));
  if (path.empty()) {
    uiMessageShow("Bitte wählen Sie zuerst die Wettkampfdefinitionsdatei aus, die eingelesen werden soll.", "",
                  kUiMsgInfo, 0, 1, "OK");
    return 0;
  }
  WKVERIMP_DEFINITION& d = model();
  if (!wkverimpKnownExtension(path)) {
    wkverimpClear(d);
    uiMessageShow("Die ausgewählte Datei wird nicht zum Definitionsimport unterstützt.", "", kUiMsgError, 0, 1,
                  "OK");
    disable(BUT_EINFUEGEN, true);
    return 0;
  }
  const int read = wkverimpReadFile(d, path, [](int operation, const std::string& title) {
    uiProgressWindow(operation, title);
  });
  disable(BUT_EINFUEGEN, read != 1);
  showPoolFromFile();
  logPanel(4, kWkverimpProtocol, 0);
  return 1;
}

void wkverimpShowPreview(int which) {
  if (which == -1) {
    fillMeetTexts();
    fillTree();
    rt::guiClearItems(g(LIV_WKDETAILS));
    return;
  }
  const std::int64_t tree = g(TRE_PROGRAMM);
  const int row = which == -2 ? static_cast<int>(rt::guiGetState(tree)) : which;
  rt::guiClearItems(g(LIV_WKDETAILS));
  if (row < 0 || row >= rt::guiCountItems(tree)) return;
  const std::int64_t data = rt::guiGetItemData(tree, row);
  switch (rt::guiGetItemSublevel(tree, row)) {
    case 0:
      showSessionDetails(data);
      break;
    case 1:
      showEventDetails(data);
      break;
    default:
      break;
  }
}

void wkverimpListUnknownStrokes() {
  const std::int64_t events = g(COM_ZUWK);
  rt::guiClearItems(events);
  for (const WKVERIMP_WETTKAMPF& w : model().mWettkaempfe) {
    if (w.iSchwimmart >= 0) continue;
    const int item =
        rt::guiAddItem(events, -1, "Wettkampf " + std::to_string(w.iNr) + " (" + std::to_string(w.iAbschnitt) + ")");
    rt::guiSetItemData(events, item, w.iNr);
  }
  const bool any = rt::guiCountItems(events) > 0;
  if (any) {
    rt::guiSetState(events, 0);
    const std::int64_t strokes = g(COM_ZUTYP);
    rt::guiClearItems(strokes);
    for (int code = 5; code <= 8; ++code) rt::guiSetItemData(strokes, rt::guiAddItem(strokes, -1, strokeText(code)), code);
  }
  disableAssignment(!any);
}

void wkverimpAssignStroke() {
  const std::int64_t events = g(COM_ZUWK);
  const int before = rt::guiCountItems(events);
  if (before == 0) {
    disableAssignment(true);
    return;
  }
  const int event = static_cast<int>(rt::guiGetState(events));
  const int stroke = static_cast<int>(rt::guiGetState(g(COM_ZUTYP)));
  if (event >= 0 && event < before && stroke >= 0) {
    const std::int64_t nr = rt::guiGetItemData(events, event);
    const std::int64_t code = rt::guiGetItemData(g(COM_ZUTYP), stroke);
    for (WKVERIMP_WETTKAMPF& w : model().mWettkaempfe)
      if (w.iNr == nr) w.iSchwimmart = code;
    rt::guiRemoveItem(events, event);
  }
  rt::guiSetState(events, before == 1 ? -1 : 0);
  if (rt::guiCountItems(events) == 0) disableAssignment(true);
}

int wkverimpLoadPools() {
  const std::int64_t combo = g(COM_ANLAGE);
  rt::guiClearItems(combo);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, wkverimpPoolFromFileText(model())), -1);
  std::vector<WKANLAGE_POOL> pools;
  if (!wkanlageQueryList(pools)) {
    rt::guiSetState(combo, -1);
    return 0;
  }
  for (const WKANLAGE_POOL& p : pools) {
    const std::string text = p.zName + " (Bahn " + p.zErsteBahn + " bis " + p.zLetzteBahn + ")";
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, text, uiIconCourse(p.iBahnlaenge)), p.iId);
  }
  rt::guiSetState(combo, 0);
  return 1;
}

std::string wkverimpOpenMail() {
  return openLink(wkverimpMailLink(rt::guiGetText(g(HYL_EMAIL))));
}

std::string wkverimpOpenWebsite() {
  return openLink(wkverimpWebLink(rt::guiGetText(g(HYL_WEBSITE))));
}

int wkverimpTakeOver() {
  const std::int64_t combo = g(COM_ANLAGE);
  const int item = static_cast<int>(rt::guiGetState(combo));
  const std::int64_t pool = item > 0 ? rt::guiGetItemData(combo, item) : -1;
  const int result = wkverimpImport(model(), rt::guiCountItems(g(COM_ZUWK)), pool,
                                    [](int operation, const std::string& title) { uiProgressWindow(operation, title); });
  disable(BUT_EINFUEGEN, true);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Definition, hooks and events

void wkverimpHookUiDefinition() {
  const std::string right = "#KX_Text_Right";
  uiContainerBegin(kModule, "Wettkampfdefinition importieren", 3);

  dlgGridBox(3, "item:2");
  dlgGadget("text", "", "Definitionsdatei:", right);
  dlgGadget("string", "#STR_WKVERIMP_DATEI");
  dlgGadget("buttonimage", "#BIM_WKVERIMP_DATEI", "", "", 24, 24);
  dlgGadget("text", "", "Anlage:", right);
  dlgGadget("combobox", "#COM_WKVERIMP_ANLAGE", "", "#KX_ComboBox_Image");
  dlgEmpty();
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_WKVERIMP_OK", "Datei einlesen");
  dlgClose();
  dlgClose();  // grid

  dlgEmpty();

  defimpkitDefinePreview("WKVERIMP", "equal");

  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu(kModule, kMenuItem);
}

void wkverimpHookUiLoaded() {
  rt::guiSetImage(g(BIM_DATEI), uiImageGet(&kCsvPicFolder, 16, 16));
  disable(BUT_EINFUEGEN, true);
  disableAssignment(true);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(STR_DATEI), g(COM_ANLAGE), g(COM_ZUWK), g(COM_ZUTYP)});
}

void wkverimpUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Custom) {
    if (uiEventGetEvent(event) != kLogDecisionEvent) return;
    if (gadget == kLogContinue) {
      wkverimpListUnknownStrokes();
      wkverimpShowPreview(-1);
    } else if (gadget == kLogCancel) {
      wkverimpClear(model());
      showPoolFromFile();
      // Nothing is left to assign a stroke to.
      wkverimpListUnknownStrokes();
      wkverimpShowPreview(-1);
    }
    return;
  }
  if (action == UiAction::Opened) {
    if (uiDataChangeCheck(g(COM_ANLAGE), "db.wk.anlage") == 1) wkverimpLoadPools();
    return;
  }
  // The tree shows the details on a click as on a new selection.
  if (gadget == g(TRE_PROGRAMM) && (action == UiAction::Change || action == UiAction::Click)) {
    wkverimpShowPreview(-2);
    return;
  }
  if (action != UiAction::Click) return;
  if (gadget == g(BIM_DATEI)) {
    wkverimpChooseFile();
  } else if (gadget == g(HYL_EMAIL)) {
    wkverimpOpenMail();
  } else if (gadget == g(HYL_WEBSITE)) {
    wkverimpOpenWebsite();
  } else if (gadget == g(BUT_ZUOK)) {
    wkverimpAssignStroke();
    wkverimpShowPreview(-2);
  } else if (gadget == g(BUT_OK)) {
    wkverimpReadChosenFile();
  } else if (gadget == g(BUT_EINFUEGEN)) {
    wkverimpTakeOver();
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkverimpHookUiDefinition},
    {SysEvent::UiLoaded, &wkverimpHookUiLoaded},
};

}  // namespace

extern const SysModule wkverimpModule;
const SysModule wkverimpModule = {kIdNames, kHooks, &wkverimpUiEvents};
