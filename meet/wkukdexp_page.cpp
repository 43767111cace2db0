// Certificates page "Urkundendruck": meet, range of competitions, template, range of places and
// target folder, which rankings give certificates and whether a relay's swimmers get one each;
// "Export" writes one PDF with a certificate per placed swimmer or relay, in a progress window the
// user can cancel (a cancel writes nothing).
#include "meet/wkukdexp_page.h"

#include <optional>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "meet/wkergliste_page.h"
#include "meet/wkukdexp.h"
#include "meet/wkurkunde.h"
#include "print/exp.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "rt/sys.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiNumber.h"

namespace {

// Identifiers of the module's block, in declaration order; the last numbers are reserved (the
// first two reserved ones hold the ranking choice and the relay check box, the last one the club).
#define WKUKDEXP_IDS(X)                               \
  X(CON, "#CON_WKUKDEXP")                             \
  X(COM_VERANSTALTUNG, "#COM_WKUKDEXP_VERANSTALTUNG") \
  X(COM_WKVON, "#COM_WKUKDEXP_WKVON")                 \
  X(COM_WKBIS, "#COM_WKUKDEXP_WKBIS")                 \
  X(COM_VORLAGE, "#COM_WKUKDEXP_VORLAGE")             \
  X(STR_PLATZVON, "#STR_WKUKDEXP_PLATZVON")           \
  X(STR_PLATZBIS, "#STR_WKUKDEXP_PLATZBIS")           \
  X(STR_ORT, "#STR_WKUKDEXP_ORT")                     \
  X(BUT_ORT, "#BUT_WKUKDEXP_ORT")                     \
  X(CHE_HINTEX, "#CHE_WKUKDEXP_HINTEX")               \
  X(BUT_EXPORT, "#BUT_WKUKDEXP_EXPORT")               \
  X(COM_WERTUNGEN, "#COM_WKUKDEXP_WERTUNGEN")         \
  X(CHE_JESCHWIMMER, "#CHE_WKUKDEXP_JESCHWIMMER")     \
  X(RESERVE3, "#TXT_WKUKDEXP_RESERVE3")               \
  X(RESERVE4, "#TXT_WKUKDEXP_RESERVE4")               \
  X(RESERVE5, "#TXT_WKUKDEXP_RESERVE5")               \
  X(RESERVE6, "#TXT_WKUKDEXP_RESERVE6")               \
  X(RESERVE7, "#TXT_WKUKDEXP_RESERVE7")               \
  X(RESERVE8, "#TXT_WKUKDEXP_RESERVE8")               \
  X(COM_VEREIN, "#COM_WKUKDEXP_VEREIN")
// Generates the Id constants, g() and the kIdNames table from the list above. The names there have
// to match the ones used in wkukdexpHookUiDefinition.
QUV_DECLARE_IDS(wkukdexp, WKUKDEXP_IDS)

constexpr std::int64_t kMenuPage = 60;

using pagekit::label;

// Keeps what the template combo box cannot show. Element i belongs to item i, so both are cleared
// and filled together in wkukdexpFillTemplates and nowhere else extended.
struct Page {
  std::vector<std::string> templates;  // file of each item of the template combo box
};

Page& page() {
  static Page p;
  return p;
}

// Strips spaces and tabs at both ends: "  3 " gives "3". A blank text has to be caught first,
// because substr would throw on a start of npos.
std::string trimmed(const std::string& text) {
  const std::size_t a = text.find_first_not_of(" \t");
  return a == std::string::npos ? "" : text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

void tell(const std::string& text, std::int64_t kind = kUiMsgError) {
  uiMessageShow(text, "", kind, 0, 1, "OK");
}

// The gadgets the shared source functions work on: meet, first and last competition, club.
// wkukdexpHookUiDefinition names them in the same order.
WKERGLISTE_SOURCE source() {
  return {g(COM_VERANSTALTUNG), g(COM_WKVON), g(COM_WKBIS), g(COM_VEREIN)};
}

// A place bound by the rule of a place ("3a" or "1O" is no place, nor is 0); an empty field is open.
// A refused bound gets the focus, as a reversed range does.
std::optional<std::int64_t> bound(Id field, std::int64_t open, const std::string& which) {
  const std::string label = "Platzierungen " + which;
  std::int64_t v = 0;
  // Unlike the refusals through uiNumberRefuse, this path sets the focus itself.
  if (!uiNumberRead(g(field), kMiscNumberPlace, label, v)) {
    rt::guiSetFocus(g(field));
    return std::nullopt;
  }
  const std::string text = trimmed(rt::guiGetText(g(field)));
  // A value of 0 can come from an empty field or from a typed zero, and only the text tells them
  // apart: "" falls through to the open value, "0" is refused, "7" is returned as 7.
  if (v == 0 && !text.empty()) {
    uiNumberRefuse(g(field), miscNumberMessage(text, kMiscNumberPlace, label));
    return std::nullopt;
  }
  return v > 0 ? v : open;
}

}  // namespace

// Rebuilds the template list and keeps the user's choice by file name, since positions shift when
// templates are added or removed.
void wkukdexpFillTemplates() {
  // Has to run before the list is read, so that the standard template can appear in it.
  wkurkundeInstallStandard(rt::sysProgramDir());
  const std::int64_t combo = g(COM_VORLAGE);
  const int before = static_cast<int>(rt::guiGetState(combo));
  // Read before the lists are cleared. Without a valid selection, as on the first opening, the
  // standard template is looked for instead.
  const std::string chosen = before >= 0 && before < static_cast<int>(page().templates.size())
                                 ? page().templates[static_cast<std::size_t>(before)]
                                 : std::string(kWkurkundeStandard);
  rt::guiClearItems(combo);
  page().templates.clear();
  int select = -1;
  for (const WKURKUNDE_EINTRAG& e : wkurkundeList()) {
    // Unreadable templates are left out of both the combo box and the file list, which keeps their
    // positions equal.
    if (!e.bLesbar) continue;
    // The first readable template is the fallback and a match replaces it. With A, B and C listed
    // and B chosen, select goes 0, 1, 1; if B is gone, it stays 0.
    if (e.zDatei == chosen || select < 0) select = static_cast<int>(page().templates.size());
    rt::guiAddItem(combo, -1, e.zName);
    page().templates.push_back(e.zDatei);
  }
  // Still -1 when there is no readable template; the export then asks for one.
  rt::guiSetState(combo, select);
}

// Checks all input first, then collects the certificates, sets them into a document and writes it.
// Each failed step returns 0 before a later one starts, and 1 is returned only for a written file.
int wkukdexpExport() {
  WKUKDEXP_AUFTRAG a;
  if (!wkerglisteSourceChosen(source(), a.iMeet, a.Wettkaempfe)) return 0;
  a.iVerein = wkerglisteSourceClub(source());
  const std::optional<std::int64_t> platzVon = bound(STR_PLATZVON, 1, "von");
  if (!platzVon) return 0;
  const std::optional<std::int64_t> platzBis = bound(STR_PLATZBIS, 0, "bis");
  if (!platzBis) return 0;
  if (const std::string refused = valuesRangeMessage(*platzVon, *platzBis, "Platzierungen", std::to_string(*platzVon),
                                                     std::to_string(*platzBis));
      !refused.empty()) {
    uiNumberRefuse(g(STR_PLATZVON), refused);
    return 0;
  }
  // Places 1 to 3 give the bounds 1 and 3. With both fields empty they are 1 and 0, where 0 means
  // no upper bound, so every place counts.
  a.iPlatzVon = *platzVon;
  a.iPlatzBis = *platzBis;
  const int wertungen = static_cast<int>(rt::guiGetState(g(COM_WERTUNGEN)));
  // The item position is the code of the choice. No selection (-1) or a position outside the codes
  // counts as all rankings.
  a.iWertungen = wertungen >= WKUKDEXP_ALLE && wertungen <= WKUKDEXP_ERSTE ? wertungen : WKUKDEXP_ALLE;
  a.bJeSchwimmer = rt::guiGetState(g(CHE_JESCHWIMMER)) == 1;

  const int t = static_cast<int>(rt::guiGetState(g(COM_VORLAGE)));
  if (t < 0 || t >= static_cast<int>(page().templates.size())) {
    tell("Bitte wählen Sie eine Urkundenvorlage aus.", kUiMsgInfo);
    return 0;
  }
  WKURKUNDE_VORLAGE vorlage;
  std::string error;
  // The page remembers only file names, so the template's content is read anew for each export and
  // changes to it take effect at once.
  if (!wkurkundeRead(wkurkundeFolder() + page().templates[static_cast<std::size_t>(t)], vorlage, error)) {
    tell(error);
    return 0;
  }
  std::string folder = trimmed(rt::guiGetText(g(STR_ORT)));
  if (folder.empty()) {
    tell("Bitte wählen Sie einen Speicherort.", kUiMsgInfo);
    return 0;
  }
  // The file name is appended directly to the folder below, which needs the closing slash.
  folder = rt::fsWithSlash(folder);
  if (expIsValidFileName(folder) != 1) {
    tell("In den Speicherort \"" + folder + "\" kann nicht geschrieben werden.");
    return 0;
  }

  std::vector<WKURKUNDE_WERTE> urkunden;
  std::string meetName;
  if (!wkukdexpCollect(a, urkunden, meetName, error)) {
    tell(error);
    return 0;
  }
  const std::string path = folder + expSafeFileName("Urkunden " + meetName) + ".pdf";
  // A size of 0 or more means that the file exists, even if it is empty. The question comes before
  // the long part of the work, and any answer but "Ja" ends the export.
  if (prefsInt("Export-Auto-Ersetzen") == 0 && rt::fsSize(path) >= 0 &&
      sysMessageAskDelete("Die Datei \"" + path + "\" ist bereits vorhanden. Soll sie ersetzt werden?", "",
                          kUiMsgWarning, 1, "Ja", 0, "Nein") != 1)
    return 0;

  // Hundreds of certificates take a while: the progress window shows how far it is, and
  // "Abbrechen" stops before anything is written.
  bool cancelled = false;
  const std::size_t all = urkunden.size();
  uiProgressWindow(4, "Urkunden werden erstellt", 1);
  // The callback returns false to stop the work, which yields no document. Setting the
  // certificates takes the first half of the progress bar, writing the pages the second.
  VECVI_DOCUMENT* doc = wkurkundeDocument(
      vorlage, urkunden, rt::guiGetState(g(CHE_HINTEX)) == 1, error, [&](std::size_t done, std::size_t) {
        // Updates the status and looks for a cancel at every eighth certificate and at the last
        // one. With 20 certificates that is at 8, 16 and 20, showing 20, 40 and 50 percent.
        if (done % 8 != 0 && done != all) return true;
        uiStatusSet("Urkunde " + std::to_string(done) + " von " + std::to_string(all) + " wird gesetzt...",
                    static_cast<std::int64_t>(done * 50 / all), 0);
        cancelled = uiProgressCancelled() == 1;
        return !cancelled;
      });
  // A missing document means either a cancel or an error, and only the flag set in the callback
  // tells which message fits.
  if (!doc) {
    uiProgressWindow(5);
    uiStatusSet(" ", 0, 0);
    if (cancelled)
      tell("Der Urkundendruck wurde abgebrochen. Es wurde keine Datei geschrieben.", kUiMsgInfo);
    else
      tell(error);
    return 0;
  }
  // The callback refers to local variables of this function, so the document must be written
  // before it returns. Inside, page is the page number and hides the function page().
  doc->OnPage = [&](std::int64_t page, std::int64_t pages) {
    // Reports at the first page, every eighth after it and the last. With 20 pages that is 1, 9,
    // 17 and 20, showing 52, 72, 92 and 100 percent.
    if (page % 8 != 1 && page != pages) return true;
    uiStatusSet("Seite " + std::to_string(page) + " von " + std::to_string(pages) + " wird geschrieben...",
                50 + (pages > 0 ? page * 50 / pages : 0), 0);
    cancelled = uiProgressCancelled() == 1;
    return !cancelled;
  };
  const std::int64_t written = expWritePdf(doc, path);
  uiProgressWindow(5);
  uiStatusSet(" ", 0, 0);
  // Tested before the result is reported, so that a cancel gets its own message and does not go
  // through expReportPdf.
  if (cancelled) {
    tell("Der Urkundendruck wurde abgebrochen. Es wurde keine Datei geschrieben.", kUiMsgInfo);
    return 0;
  }
  expReportPdf(written, path);
  return written == 1 ? 1 : 0;
}

void wkukdexpHookUiDefinition() {
  uiContainerBegin("WKUKDEXP", "Urkundendruck", 2);
  wkerglisteSourceFrame("#COM_WKUKDEXP_VERANSTALTUNG", "#COM_WKUKDEXP_WKVON", "#COM_WKUKDEXP_WKBIS",
                        "#COM_WKUKDEXP_VEREIN");
  dlgFrame("", "Optionen");
  // Each row is a label and one element. Several gadgets share a cell through a horizontal box,
  // and dlgEmpty fills the label column beside a check box; without it the following rows would
  // slip by one cell.
  dlgGridBox(2, "item:2");
  label("Urkundenvorlage:");
  dlgGadget("combobox", "#COM_WKUKDEXP_VORLAGE");
  label("Platzierungen: von:");
  dlgHBox("no");
  dlgGadget("string", "#STR_WKUKDEXP_PLATZVON", "", "#KX_String_Numeric", 50);
  dlgGadget("text", "", "bis:");
  dlgGadget("string", "#STR_WKUKDEXP_PLATZBIS", "", "#KX_String_Numeric", 50);
  dlgClose();
  label("Wertungen:");
  dlgGadget("combobox", "#COM_WKUKDEXP_WERTUNGEN");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKUKDEXP_JESCHWIMMER", "Staffeln: eine Urkunde je Schwimmer");
  label("Speicherort:");
  dlgHBox("item:1");
  dlgGadget("string", "#STR_WKUKDEXP_ORT");
  dlgGadget("button", "#BUT_WKUKDEXP_ORT", "...");
  dlgClose();
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WKUKDEXP_HINTEX", "Hintergrund mitexportieren");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgEmpty();
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKUKDEXP_EXPORT", "Export", "#KX_Button_Default");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKUKDEXP", kMenuPage);
}

void wkukdexpHookUiLoaded() {
  // Drops the file names of an earlier build, so that they match the combo box, which has no items
  // until the page is opened.
  page() = Page{};
  rt::guiSetState(g(CHE_HINTEX), 1);
  // wkukdexpWertungenTexts lists its texts in the order of the codes, which lets the export use
  // the position directly.
  for (const std::string& item : wkukdexpWertungenTexts()) rt::guiAddItem(g(COM_WERTUNGEN), -1, item);
  rt::guiSetState(g(COM_WERTUNGEN), WKUKDEXP_ALLE);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_VERANSTALTUNG), g(COM_WKVON), g(COM_WKBIS), g(COM_VORLAGE), g(STR_PLATZVON),
                         g(STR_PLATZBIS), g(STR_ORT), g(CHE_HINTEX),
                         g(COM_WERTUNGEN), g(CHE_JESCHWIMMER), g(COM_VEREIN)});
}

void wkukdexpUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      if (gadget != g(CON)) break;
      wkerglisteSourceOpened(source());
      // The default folder goes only into an empty field, so a folder the user has entered
      // survives reopening the page.
      if (trimmed(rt::guiGetText(g(STR_ORT))).empty())
        rt::guiSetText(g(STR_ORT), prefsStr("Standard-Verzeichnis"));
      // Templates may have come or gone on the templates page meanwhile.
      wkukdexpFillTemplates();
      break;
    case UiAction::Change:
      // Another meet brings other competitions and clubs, so the choosers that depend on it are
      // filled again.
      if (gadget == g(COM_VERANSTALTUNG)) wkerglisteSourceFill(source());
      break;
    case UiAction::Click:
      if (gadget == g(BUT_ORT)) {
        const std::string folder =
            rt::guiPathRequester("QUV - Speicherort der Urkunden", rt::guiGetText(g(STR_ORT)));
        // The requester returns an empty text when it is cancelled; the folder entered before then
        // stays.
        if (!folder.empty()) rt::guiSetText(g(STR_ORT), folder);
      } else if (gadget == g(BUT_EXPORT)) {
        wkukdexpExport();
      }
      break;
    default:
      break;
  }
}

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkukdexpHookUiDefinition},
    {SysEvent::UiLoaded, &wkukdexpHookUiLoaded},
};

}  // namespace

// Without this declaration the const definition below would have internal linkage and could not be
// referred to from other source files.
extern const SysModule wkukdexpModule;
const SysModule wkukdexpModule = {kIdNames, kHooks, &wkukdexpUiEvents};
