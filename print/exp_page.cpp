// Export frame, the output part: the output-kind menu, the target file and the PDF finish with its
// messages.
#include <algorithm>

#include "app/prefs.h"
#include "app/sys.h"
#include "print/exp.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "ui/ui.h"
#include "ui/uiEvent.h"
#include "ui/uiWindow.h"

namespace {

// State of the one output menu, shared by all export buttons: the chosen kind, whether a choice
// waits to be collected, and the button that opened the menu.
struct MenuState {
  std::int64_t kind = 0;
  std::int64_t pending = 0;
  std::int64_t button = 0;
};

MenuState& menu() {
  static MenuState s;
  return s;
}

// An empty function means that files are opened with the desktop's handler; expAfterExport tests
// for this on each use.
std::function<bool(const std::string&)>& opener() {
  static std::function<bool(const std::string&)> f;
  return f;
}

std::int64_t accessor(std::int64_t& slot, int operation, std::int64_t value) {
  if (operation == 1) {
    slot = value;
    return 0;
  }
  return slot;
}

// Menu items of the output popup and the kinds they stand for.
constexpr std::int64_t kItemPdf = 63;
constexpr std::int64_t kItemPrinter = 64;
constexpr std::int64_t kItemCsv = 65;
constexpr std::int64_t kItemHtml = 66;

// An item outside the four known ones maps to kExpNone, which expOutputMenuChoice stores like any
// other kind.
std::int64_t kindOfItem(std::int64_t item) {
  switch (item) {
    case kItemPdf:
      return kExpPdf;
    case kItemPrinter:
      return kExpPrinter;
    case kItemCsv:
      return kExpCsv;
    case kItemHtml:
      return kExpHtml;
    default:
      return kExpNone;
  }
}

// Label and pattern alternate, separated by "|". expChooseFile relies on this layout to find the
// extension, and takes nullptr as the sign that the kind has no file.
const char* filterOf(std::int64_t kind) {
  switch (kind) {
    case kExpPdf:
      return "PDF-Datei (*.pdf)|*.pdf";
    case kExpText:
      return "Textdatei (*.txt)|*.txt";
    case kExpCsv:
      return "CSV-Datei (*.csv)|*.csv";
    case kExpHtml:
      return "HTML-Datei (*.html)|*.html";
    case kExpXml:
      return "XML-Datei (*.xml)|*.xml";
    default:
      return nullptr;
  }
}

std::vector<std::string> split(const std::string& text, char sep) {
  // Starting with one empty field means the result is never empty, even for an empty text;
  // adjacent separators give empty fields.
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

void menuChoiceProc() {
  expOutputMenuChoice();
}

}  // namespace

// ---- Output-kind menu ---------------------------------------------------------------------

std::int64_t expOutputKind(int operation, std::int64_t value) {
  return accessor(menu().kind, operation, value);
}

std::int64_t expOutputMenuPending(int operation, std::int64_t value) {
  return accessor(menu().pending, operation, value);
}

std::int64_t expOutputMenuButton(int operation, std::int64_t value) {
  return accessor(menu().button, operation, value);
}

std::int64_t expOutputMenu(std::int64_t button, std::int64_t pdf, std::int64_t printer, std::int64_t csv,
                           std::int64_t html) {
  // Second half of a round trip. The first call opens the menu, expOutputMenuChoice posts the
  // button's event again, and the exporter's handler arrives here with the same button. Clearing
  // button and pending makes the next click open the menu afresh, while the kind stays stored for
  // the caller to read.
  if (button == expOutputMenuButton(0) && expOutputMenuPending(0) == 1) {
    expOutputMenuButton(1, -1);
    expOutputMenuPending(1, 0);
    return 1;
  }
  // Forgets the previous choice, so a menu closed without choosing leaves kExpNone.
  expOutputKind(1, kExpNone);
  rt::guiMenuItemDisable(kUiMenuOutput, kItemPdf, pdf == 0);
  rt::guiMenuItemDisable(kUiMenuOutput, kItemPrinter, printer == 0);
  rt::guiMenuItemDisable(kUiMenuOutput, kItemCsv, csv == 0);
  rt::guiMenuItemDisable(kUiMenuOutput, kItemHtml, html == 0);
  // The state is in place before the menu shows, so a choice always finds its button.
  expOutputMenuPending(1, 0);
  expOutputMenuButton(1, button);
  rt::guiMenuPopup(kUiMenuOutput, kUiWinMain);
  return 0;
}

std::int64_t expOutputMenuChoice() {
  const rt::GuiEvent event = rt::guiCurrentEvent();
  // Outside a menu event this only reads the stored kind, which is how an exporter collects the
  // choice after expOutputMenu returned 1.
  if (event.kind != kUiEventMenu) return expOutputKind(0);
  expOutputKind(1, kindOfItem(event.object));
  expOutputMenuPending(1, 1);
  // Kind and pending are stored before the event is posted, because the button's handler tests
  // them when the event reaches it.
  uiEventPost(kUiEventGadget, kUiWinMain, expOutputMenuButton(0), 0);
  return -1;
}

// ---- Target file --------------------------------------------------------------------------

std::string expChooseFile(const std::string& title, const std::string& defaultPath, std::int64_t kind) {
  const std::string start = defaultPath.empty() ? prefsStr("Standard-Verzeichnis") : defaultPath;
  const char* filter = filterOf(kind);
  if (!filter) return "";
  std::string path = rt::guiSaveFileRequester("QUV - " + title, start, filter, 0);
  if (path.empty()) return "#";
  // The folder is remembered before the question about replacing, so it is kept even when the user
  // then declines.
  prefsStr("Letzter Pfad", 1, rt::fsDirName(path));
  if (rt::fsExtension(path).empty()) {
    const std::vector<std::string> fields = split(filter, '|');
    // Pattern n sits at field 2n + 1. For "PDF-Datei (*.pdf)|*.pdf" pattern 0 gives field 1,
    // "*.pdf", and dropping the star appends ".pdf". A negative selection counts as 0, and an
    // index past the end falls back to the first pattern.
    std::size_t index = 2 * static_cast<std::size_t>(std::max(0, rt::guiSelectedPattern())) + 1;
    if (index >= fields.size()) index = 1;
    const std::string& pattern = fields[index];
    if (pattern.size() > 1) path += pattern.substr(1);
  }
  // This check has to come after the extension was added, so that it looks at the file that will
  // really be written. A size of 0 counts as present, so an empty file also triggers the question.
  if (prefsInt("Export-Auto-Ersetzen") == 0 && rt::fsSize(path) >= 0) {
    if (sysMessageAskDelete("Die angegebene Datei ist bereits vorhanden. Soll sie ersetzt werden?", "",
                            kUiMsgWarning, 1, "Ja", 0, "Nein") == 0)
      return "#";
  }
  return path;
}

// ---- PDF finish ---------------------------------------------------------------------------

std::int64_t expWritePdf(VECVI_DOCUMENT* doc, const std::string& path) {
  if (!doc) return 0;
  // The engine writes through a temporary file: a failed write leaves whatever was at the path
  // before, so only the engine's result tells whether this document got there.
  const bool written = vecviOutputPdf(doc, path) == 1;
  // The document is freed whether or not the write succeeded, so the caller must not use the
  // pointer after this call.
  vecviFree(doc);
  return written && rt::fsExists(path) && !rt::fsIsDir(path) ? 1 : 0;
}

void expReportPdf(std::int64_t written, const std::string& path) {
  if (written != 1) {
    uiMessageShow("Beim Dateiexport trat ein Fehler auf.", "", kUiMsgError, 0, 1, "OK");
    return;
  }
  expAfterExport(path);
}

void expAfterExport(const std::string& path) {
  switch (prefsInt("Export-Verhalten")) {
    case 0:
      // Without a program to open it the user would not learn where the file went.
      if (!(opener() ? opener()(path) : rt::guiOpenFile(path)))
        uiMessageShow("Die Datei wurde geschrieben, konnte aber nicht geöffnet werden: Es ist kein Programm "
                      "eingerichtet, das sie öffnet. Sie liegt unter: " + path,
                      "", kUiMsgWarning, 0, 1, "OK");
      break;
    case 1:
      uiMessageShow("Der Dateiexport ist abgeschlossen.", "", kUiMsgSuccess, 0, 1, "OK");
      break;
    default:
      break;
  }
}

std::int64_t expFinishPdf(VECVI_DOCUMENT* doc, const std::string& path, std::int64_t quiet) {
  const std::int64_t written = expWritePdf(doc, path);
  // Only the value 1 silences the message. A failed write is reported to the user here but not to
  // the caller, who gets 0 either way; use expWritePdf where the result matters.
  if (quiet != 1) expReportPdf(written, path);
  return 0;
}

void expSetFileOpener(std::function<bool(const std::string& path)> f) {
  opener() = std::move(f);
}

void expRegister() {
  // The main window binds items 63-66 of the output popup to this name.
  sysRegisterProc("expOutputMenuChoice()", &menuChoiceProc);
}

void expReset() {
  // The kind returns to its initial 0, not to kExpNone, which is set when a menu is opened.
  menu() = MenuState{};
  opener() = nullptr;
}
