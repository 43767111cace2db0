// Page "Wettkampfdefinition importieren" (club database): a host's definition file is read, shown in a
// preview, completed with strokes and taken over as a new meet or in place of a meet's definition.
#include "club/veverimp_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "club/vepick_page.h"
#include "club/veverimp.h"
#include "exchange/csvexp_page.h"
#include "exchange/defread.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/defimpkit.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiPicture.h"
#include "ui/uiRequester.h"

// Open-file requester; 1 when a supported file was put into the file field.
static int veverimpChooseFile();
// Reads the file of the file field into the definition and shows the protocol panel. 1 when a
// file was read (with or without errors), 0 for an empty field or another kind of file.
static int veverimpReadFile();
// item -1: meet data and programme tree; -2: details of the selected tree item (or -1 without
// one); 0 or more: details of that tree item. 0 for an item of another level.
static int veverimpShowPreview(const VEVERIMP_DEFINITION& definition, std::int64_t item);
// Lists the events whose iSchwimmart is negative in COM_ZUWK, with the event number as item data,
// and offers the codes 5 to 8 in COM_ZUTYP. What is left in COM_ZUWK later goes to the take-over
// as its count of unassigned events.
static int veverimpFillStrokeAssignment(const VEVERIMP_DEFINITION& definition);
// Gives the chosen stroke to the events of the chosen number and takes the entry off the list.
// Returns 1 even when nothing was chosen and nothing changed.
static int veverimpAssignStroke(VEVERIMP_DEFINITION& definition);
// Fills the target meet chooser ("< neu importieren >" and every meet). 1, or 0 when the query failed.
static int veverimpFillMeetCombo();
// Both link openers return 1 when a link was handed on for opening, and 0 for a field of at most
// one character or a text the link check turned into an empty link.
static int veverimpOpenMail();
static int veverimpOpenWebsite();

namespace {

// Pairs the identifiers used with g() with gadget names. A name has to match the string the gadget
// is created with, such as "#STR_VEVERIMP_DATEI" in veverimpHookUiDefinition.
#define VEVERIMP_IDS(X)                                 \
  X(CON, "#CON_VEVERIMP")                               \
  X(STR_DATEI, "#STR_VEVERIMP_DATEI")                   \
  X(BIM_DATEI, "#BIM_VEVERIMP_DATEI")                   \
  X(COM_VERANST, "#COM_VEVERIMP_VERANST")               \
  X(BUT_OK, "#BUT_VEVERIMP_OK")                         \
  X(TRE_PROGRAMM, "#TRE_VEVERIMP_PROGRAMM")             \
  X(LIV_WKDETAILS, "#LIV_VEVERIMP_WKDETAILS")           \
  X(COM_ZUWK, "#COM_VEVERIMP_ZUWK")                     \
  X(COM_ZUTYP, "#COM_VEVERIMP_ZUTYP")                   \
  X(BUT_ZUOK, "#BUT_VEVERIMP_ZUOK")                     \
  X(TXT_VNAME, "#TXT_VEVERIMP_VNAME")                   \
  X(TXT_VORT, "#TXT_VEVERIMP_VORT")                     \
  X(TXT_VBAHN, "#TXT_VEVERIMP_VBAHN")                   \
  X(TXT_VZEIT, "#TXT_VEVERIMP_VZEIT")                   \
  X(HYL_WEBSITE, "#HYL_VEVERIMP_WEBSITE")               \
  X(TXT_MNAME, "#TXT_VEVERIMP_MNAME")                   \
  X(TXT_MSTR, "#TXT_VEVERIMP_MSTR")                     \
  X(TXT_MORT, "#TXT_VEVERIMP_MORT")                     \
  X(TXT_MTEL, "#TXT_VEVERIMP_MTEL")                     \
  X(TXT_MSCHLUSS, "#TXT_VEVERIMP_MSCHLUSS")             \
  X(HYL_EMAIL, "#HYL_VEVERIMP_EMAIL")                   \
  X(LIV_INFO, "#LIV_VEVERIMP_INFO")                     \
  X(BUT_EINFUEGEN, "#BUT_VEVERIMP_EINFUEGEN")
QUV_DECLARE_IDS(veverimp, VEVERIMP_IDS)

constexpr Id kMeetTexts[] = {TXT_VNAME, TXT_VORT, TXT_VBAHN, TXT_VZEIT, HYL_WEBSITE, TXT_MNAME,
                             TXT_MSTR,  TXT_MORT, TXT_MTEL,  TXT_MSCHLUSS, HYL_EMAIL};

using pagekit::disable;

// The three gadgets are switched together, since the button needs both a listed event and a stroke
// to act on.
void disableAssignment(bool off) {
  for (Id id : {COM_ZUTYP, COM_ZUWK, BUT_ZUOK}) disable(id, off);
}

using misc::num;

// The sessions behind the tree's level-0 items, by their index in the definition.
std::string sessionText(const VEVERIMP_ABSCHNITT& s) {
  return num(s.iNr) + ". Abschnitt - " + convDate(num(s.iDatum), CONV_DB, CONV_GERMAN);
}

// Clears the list first, so the details of the item selected before do not stay above the new
// ones.
void showLines(const std::vector<std::string>& lines) {
  const std::int64_t list = g(LIV_WKDETAILS);
  rt::guiClearItems(list);
  for (const std::string& line : lines) rt::guiAddItem(list, -1, line);
}

// An empty link is what a refused address arrives as, so nothing is opened for it.
void openLink(const std::string& link) {
  if (!link.empty()) rt::guiOpenUrl(link);
}

}  // namespace

int veverimpChooseFile() {
  const std::string path =
      uiRequesterOpenFile("Wettkampfdefinitonsdatei öffnen...", prefsStr("Letzter Pfad"),
                          "DSV-Dateien (*.dsv6; *.dsv7)|*.dsv6;*.dsv7|LENEX-3-Dateien (*.lef; *.lxf)|*.lef;*.lxf", 0);
  // The extension is tested here as well as offered in the filter. A refused path leaves the file
  // field and the read button as they were.
  if (path.empty() || !veverimpKnownExtension(path)) return 0;
  rt::guiSetText(g(STR_DATEI), path);
  disable(BUT_OK, false);
  return 1;
}

// Replaces the program's one definition at once but does not touch the preview. That is filled in
// veverimpUiEvents when the protocol panel answers with kLogContinue, so until then the tree still
// shows the previous definition.
int veverimpReadFile() {
  VEVERIMP_DEFINITION& definition = veverimpDefinition();
  const std::string path = rt::guiGetText(g(STR_DATEI));
  const int read = veverimpReadDefinitionFile(definition, path, [](int operation, const std::string& title) {
    uiProgressWindow(operation, title);
  });
  // With an empty path nothing was read or emptied, so the button and the panel are left alone.
  if (read == -1) return 0;
  if (read == -2) {
    uiMessageShow("Die ausgewählte Datei wird nicht zum Definitionsimport unterstützt.", "", kUiMsgError, 0, 1, "OK");
    return 0;
  }
  // A failed read (0) leaves an empty definition, which must not be taken over. The protocol panel
  // opens in either case, so the reasons can be read.
  disable(BUT_EINFUEGEN, read != 1);
  logPanel(4, kVeverimpProtocol, 0);
  return 1;
}

// Works on a tree of two levels whose item data differ in meaning: a session item carries its
// index in mAbschnitt, an event item its iWkNr. Filling and reading back must keep to the same
// rule.
int veverimpShowPreview(const VEVERIMP_DEFINITION& d, std::int64_t item) {
  const std::int64_t tree = g(TRE_PROGRAMM);
  if (item == -2) item = rt::guiGetState(tree);
  if (item < 0) {
    rt::guiSetText(g(TXT_VNAME), d.zName);
    rt::guiSetText(g(TXT_VORT), "Ort: " + d.zOrtname);
    rt::guiSetText(g(TXT_VBAHN), convCourse(num(d.iBahnlaenge), CONV_DB, CONV_GERMAN));
    rt::guiSetText(g(TXT_VZEIT), convTiming(num(d.iZeitnahme), CONV_DB, CONV_GERMAN));
    rt::guiSetText(g(HYL_WEBSITE), d.zWeb);
    rt::guiSetText(g(TXT_MNAME), miscFormatName(d.zMeldeName, d.zMeldeVorname));
    rt::guiSetText(g(TXT_MSTR), d.zMeldeStrasse);
    rt::guiSetText(g(TXT_MORT), d.zMeldePlz + " " + d.zMeldeOrt);
    rt::guiSetText(g(TXT_MTEL), d.zMeldeTelefon);
    rt::guiSetText(g(TXT_MSCHLUSS), miscDeadlineText(d.iMeldeschlussDatum, d.iMeldeschlussZeit));
    rt::guiSetText(g(HYL_EMAIL), d.zMeldeEmail);
    rt::guiClearItems(tree);
    // Events are hung under a session by number, not by position. A session at index 1 with iNr 2
    // gets item data 1, and an event with iAbsNr 2 and iWkNr 7 follows below it with item data 7.
    // An event whose iAbsNr matches no session does not appear in the tree.
    for (std::size_t i = 0; i < d.mAbschnitt.size(); ++i) {
      const VEVERIMP_ABSCHNITT& s = d.mAbschnitt[i];
      rt::guiSetItemData(tree, rt::guiAddItem(tree, -1, sessionText(s), 0, 0), static_cast<long long>(i));
      for (const VEVERIMP_WETTKAMPF& w : d.mWettkampf)
        if (w.iAbsNr == s.iNr) rt::guiSetItemData(tree, rt::guiAddItem(tree, -1, veverimpEventText(w), 0, 1), w.iWkNr);
    }
    return 1;
  }
  const int at = static_cast<int>(item);
  const long long data = rt::guiGetItemData(tree, at);
  // The level decides how the item data is read: as an index at level 0, as an event number at
  // level 1.
  switch (rt::guiGetItemSublevel(tree, at)) {
    case 0:
      // The tree can lag behind a definition that has just been read. An index of 3 from the old
      // tree, with only two sessions now, ends here instead of reaching past the vector.
      if (data < 0 || static_cast<std::size_t>(data) >= d.mAbschnitt.size()) return 0;
      showLines(veverimpSessionDetails(d.mAbschnitt[static_cast<std::size_t>(data)]));
      return 1;
    case 1:
      showLines(veverimpEventDetails(d, data));
      return 1;
    default:
      return 0;
  }
}

int veverimpFillStrokeAssignment(const VEVERIMP_DEFINITION& d) {
  const std::int64_t events = g(COM_ZUWK);
  rt::guiClearItems(events);
  // The label shows the event number and, in brackets, its session: event 7 of session 2 reads
  // "Wettkampf 7 (2)".
  for (const VEVERIMP_WETTKAMPF& w : d.mWettkampf)
    if (w.iSchwimmart < 0)
      rt::guiSetItemData(events,
                         rt::guiAddItem(events, -1, "Wettkampf " + num(w.iWkNr) + " (" + num(w.iAbsNr) + ")"),
                         w.iWkNr);
  const bool any = rt::guiCountItems(events) > 0;
  if (any) {
    rt::guiSetState(events, 0);
    const std::int64_t strokes = g(COM_ZUTYP);
    rt::guiClearItems(strokes);
    for (std::int64_t code = 5; code <= 8; ++code)
      rt::guiSetItemData(strokes, rt::guiAddItem(strokes, -1, convStrokeTechnique(num(code), "", CONV_DB, CONV_GERMAN, 0)),
                         code);
    // No stroke is preselected. veverimpAssignStroke requires a selection, so an event gets no
    // stroke by merely pressing the button.
    rt::guiSetState(strokes, -1);
  }
  disableAssignment(!any);
  return 1;
}

int veverimpAssignStroke(VEVERIMP_DEFINITION& d) {
  const std::int64_t events = g(COM_ZUWK);
  // Counted before an entry is removed; the tests for 1 further down rely on this earlier count.
  const int before = rt::guiCountItems(events);
  if (before == 0) {
    disableAssignment(true);
    return 1;
  }
  const int event = static_cast<int>(rt::guiGetState(events));
  const int stroke = static_cast<int>(rt::guiGetState(g(COM_ZUTYP)));
  if (event >= 0 && event < before && stroke >= 0) {
    const std::int64_t nr = rt::guiGetItemData(events, event);
    const std::int64_t code = rt::guiGetItemData(g(COM_ZUTYP), stroke);
    // Changes every event with this number, not just the first one found.
    for (VEVERIMP_WETTKAMPF& w : d.mWettkampf)
      if (w.iWkNr == nr) w.iSchwimmart = code;
    rt::guiRemoveItem(events, event);
    // One entry before the removal means the list is empty now, so nothing is left to assign.
    if (before == 1) disableAssignment(true);
  }
  rt::guiSetState(events, before == 1 ? -1 : 0);
  return 1;
}

int veverimpFillMeetCombo() {
  return vepickFillMeets(g(COM_VERANST), "< neu importieren >");
}

// Links from the file open only as http(s) or as a valid address; a web address without scheme
// is taken as http.
int veverimpOpenWebsite() {
  const std::string text = rt::guiGetText(g(HYL_WEBSITE));
  if (text.size() <= 1) return 0;
  // Only a text without "://" gets the prefix. One that names a scheme reaches defWebLink as it
  // stands and is judged there.
  const std::string link = defWebLink(text.find("://") == std::string::npos ? "http://" + text : text);
  openLink(link);
  return link.empty() ? 0 : 1;
}

int veverimpOpenMail() {
  const std::string text = rt::guiGetText(g(HYL_EMAIL));
  if (text.size() <= 1) return 0;
  const std::string link = defMailLink(text);
  openLink(link);
  return link.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Definition, hooks and events

void veverimpHookUiDefinition() {
  const std::string right = "#KX_Text_Right";
  uiContainerBegin("VEVERIMP", "Wettkampfdefinition importieren", 3);
  dlgGridBox(3, "item:2");
  dlgGadget("text", "", "Definitionsdatei:", right);
  dlgGadget("string", "#STR_VEVERIMP_DATEI");
  dlgGadget("buttonimage", "#BIM_VEVERIMP_DATEI", "", "", 24, 24);
  dlgGadget("text", "", "Definition ersetzen von Veranstaltung:", right);
  dlgGadget("combobox", "#COM_VEVERIMP_VERANST", "", "#KX_ComboBox_Image", -1, -1, 2);
  dlgEmpty();
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_VEVERIMP_OK", "Datei einlesen");
  dlgClose();
  dlgClose();  // grid

  dlgEmpty();

  defimpkitDefinePreview("VEVERIMP", "");
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("VEVERIMP", 10);
}

void veverimpHookUiLoaded() {
  rt::guiSetImage(g(BIM_DATEI), uiImageGet(&kCsvPicFolder, 16, 16));
  // Both wait for a precondition: reading needs a path in the file field, taking over needs a
  // definition read without errors.
  for (Id id : {BUT_EINFUEGEN, BUT_OK}) disable(id, true);
  disableAssignment(true);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(STR_DATEI), g(COM_VERANST), g(COM_ZUWK), g(COM_ZUTYP)});
}

void veverimpUiEvents(UI_EVENT* event) {
  VEVERIMP_DEFINITION& definition = veverimpDefinition();
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Custom) {
    // Custom events other than the protocol panel's decision are ignored, and none of them reaches
    // the switch below.
    if (uiEventGetEvent(event) != kLogDecisionEvent) return;
    if (gadget == kLogContinue) {
      veverimpFillStrokeAssignment(definition);
      veverimpShowPreview(definition, -1);
      if (rt::guiCountItems(g(TRE_PROGRAMM)) > 0) rt::guiSetState(g(TRE_PROGRAMM), 0);
    } else if (gadget == kLogCancel) {
      // The reference points to the program's one definition, so this empties it for everyone. The
      // preview call below then blanks the texts and the tree from the empty definition.
      definition = VEVERIMP_DEFINITION();
      disable(BUT_EINFUEGEN, true);
      veverimpShowPreview(definition, -1);
    }
    return;
  }
  switch (action) {
    case UiAction::Opened:
      // Refilled only when the check reports a change of the meets, so reopening the page
      // otherwise keeps the chosen target.
      if (uiDataChangeCheck(g(COM_VERANST), "db.ve.veranstaltung") == 1) veverimpFillMeetCombo();
      break;
    case UiAction::Change:
      // Covers a path typed or deleted by hand. Only emptiness is tested here; a wrong extension
      // is reported when the file is read.
      if (gadget == g(STR_DATEI)) disable(BUT_OK, rt::guiGetText(g(STR_DATEI)).empty());
      else if (gadget == g(TRE_PROGRAMM)) veverimpShowPreview(definition, -2);
      break;
    case UiAction::Click:
      if (gadget == g(BIM_DATEI)) {
        veverimpChooseFile();
      } else if (gadget == g(TRE_PROGRAMM)) {
        veverimpShowPreview(definition, -2);
      } else if (gadget == g(HYL_EMAIL)) {
        veverimpOpenMail();
      } else if (gadget == g(HYL_WEBSITE)) {
        veverimpOpenWebsite();
      } else if (gadget == g(BUT_ZUOK)) {
        veverimpAssignStroke(definition);
        // Shows the details again, since the stroke just assigned may belong to the selected
        // event.
        veverimpShowPreview(definition, -2);
      } else if (gadget == g(BUT_OK)) {
        veverimpReadFile();
      } else if (gadget == g(BUT_EINFUEGEN)) {
        const std::int64_t combo = g(COM_VERANST);
        const int chosen = static_cast<int>(rt::guiGetState(combo));
        // Without a selection the target is -1, which imports a new meet.
        const std::int64_t target = chosen >= 0 ? rt::guiGetItemData(combo, chosen) : -1;
        veverimpWriteDefinition(definition, target, rt::guiCountItems(g(COM_ZUWK)),
                                [](int operation, const std::string& title) { uiProgressWindow(operation, title); });
        // Done whatever the take-over returned, so a second click cannot write the same definition
        // again. Only another read without errors enables the button.
        disable(BUT_EINFUEGEN, true);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &veverimpHookUiDefinition},
    {SysEvent::UiLoaded, &veverimpHookUiLoaded},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++. This declaration gives the module
// external linkage, so other source files can refer to it.
extern const SysModule veverimpModule;
const SysModule veverimpModule = {kIdNames, kHooks, &veverimpUiEvents};
