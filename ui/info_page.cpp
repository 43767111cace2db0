// About page: program name, credits, components, disclaimer and version, and the licences of the
// libraries the program is built with.
#include "ui/info.h"

#include <cstdlib>
#include <cstring>

#include "app/ids.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "rt/gui/gui.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"

namespace {

constexpr int kBuildNumber = 125;

// The module's control identifiers, in the order of its block of control numbers.
#define INFO_IDS(X)                                \
  X(CON, "#CON_INFO")                              \
  X(PAN, "#PAN_INFO")                              \
  X(EDT_ALLGEMEIN, "#EDT_INFO_ALLGEMEIN")          \
  X(LIV_LIZENZEN, "#LIV_INFO_LIZENZEN")            \
  X(EDT_LIZENZEN, "#EDT_INFO_LIZENZEN")
QUV_DECLARE_IDS(info, INFO_IDS)

// When this file was compiled, "%dd.%mm.%yyyy %hh:%ii".
std::string buildTime() {
  // Three letters per month without separators, because the month number is worked out from the
  // offset of the match.
  static const char* months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* d = __DATE__;  // "Jul 27 2024"
  const char* t = __TIME__;  // "15:35:12"
  // A match starts at a multiple of three, since capital letters stand only there: "Jul" is found
  // at 18, and 18 / 3 + 1 gives 7.
  int month = static_cast<int>((std::strstr(months, std::string(d, 3).c_str()) - months) / 3) + 1;
  char out[32];
  // __DATE__ pads a day below ten with a space, which atoi skips, so %02d writes a seventh day as
  // "07". %.5s cuts the seconds off: the sample time above becomes "15:35".
  std::snprintf(out, sizeof out, "%02d.%02d.%04d %.5s", std::atoi(d + 4), month, std::atoi(d + 7), t);
  return out;
}

std::string section(const std::string& title) {
  return "<b style=\"font-size:11pt\">" + title + "</b><br><br>";
}

}  // namespace

// The texts double as keys: infoLicenceText() reads the chosen item back from the list and looks
// its licence up by it. Renaming "SQLite" here therefore needs the template "Info-Lizenz-SQLite"
// renamed too. The vector is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const std::vector<std::string>& infoLicenceItems() {
  static const std::vector<std::string> items = {"Qt",        "SQLite", "expat XML parser", "PCRE2 regular expression library",
                                                 "libarchive", "libharu"};
  return items;
}

std::string infoText() {
  std::string t = "<html><body>";
  t += "<p align=\"center\"><b><u><span style=\"font-size:13pt\">QUV - Software für Schwimmvereine</span></u></b></p>";
  t += section("entwickelt von:");
  t += "den Entwicklerinnen und Entwicklern von QUV<br><br>";
  t += section("powered by:");
  // These lines are written out separately from infoLicenceItems(); a library added or dropped has
  // to be changed in both.
  t += "Qt – Bibliothek der Benutzeroberfläche<br>";
  t += "SQLite – Datenbank<br>";
  t += "expat XML parser – Lesen von XML-Dateien<br>";
  t += "PCRE2 regular expression library – Suchmuster in Texten<br>";
  t += "libarchive – ZIP-Archive<br>";
  t += "libharu – PDF-Ausgabe<br>";
  t += "VecVi – Seitenlayout für Druck und PDF (Bestandteil von QUV)<br>";
  t += "LENEX3 – LENEX-Dateien (Bestandteil von QUV)<br>";
  t += "Symbole der Benutzeroberfläche (Bestandteil von QUV)<br><br>";
  t += "Die Lizenzangaben befinden sich im 'Lizenzen'-Tab.<br><br>";
  t += section("Danksagungen:");
  t += "allen Vereinen, Kampfrichterinnen und Kampfrichtern, die QUV erprobt und verbessert haben<br><br>";
  t += section("Haftungsausschluss:");
  t += "Dieses Programm wird bereitgestellt wie es ist. Wir sind nicht verantwortlich zu machen für irgendwelche "
       "Schäden, die QUV zugeschrieben werden.<br>";
  t += "Sie wurden gewarnt, dass Sie QUV auf Ihr eigenes Risiko benutzen. Garantien werden von uns weder gegeben "
       "noch angedeutet.<br><br>";
  t += section("Versionsinformationen:");
  t += "Version: " + sysVersion() + "<br>";
  t += "Build: " + std::to_string(kBuildNumber) + "<br>";
  // The time is that of this file's compilation, so a build that recompiles only other files
  // leaves it unchanged.
  t += "vom " + buildTime() + "<br><br>";
  t += "</body></html>";
  return t;
}

void infoHookUiDefinition() {
  uiContainerBegin("INFO", "Über QUV", 1);
  dlgPanel("#PAN_INFO");
  dlgTab("Informationen");
  // Editors hold plain text only; a text control shows the rich text, the scroll area keeps it
  // readable in a small window.
  if (DlgElement area = dlgGadget("scrollarea", "")) {
    // The node is hung below the scroll area directly and opens no level of its own, so the next
    // dlgClose() ends the tab. Its id has to match EDT_ALLGEMEIN, through which infoHookUiLoaded()
    // sets the text.
    rt::XmlNode* text = rt::xmlAddChild(area, "text");
    dlgSetAttribute(text, "id", "#EDT_INFO_ALLGEMEIN");
    dlgSetAttribute(text, "flags", "#KX_Text_Wrap");
  }
  dlgClose();  // tab
  dlgTab("Lizenzen");
  dlgHBox("item:2");
  dlgGadget("listview", "#LIV_INFO_LIZENZEN", "", "", 200);
  dlgGadget("editor", "#EDT_INFO_LIZENZEN", "", "#KX_Editor_WordWrap | #KX_Editor_ReadOnly");
  dlgClose();
  dlgClose();  // tab
  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("INFO", 5);
  uiContainerAddMenu("INFO", 39);
}

void infoHookUiLoaded() {
  rt::guiSetText(g(EDT_ALLGEMEIN), infoText());
  std::int64_t list = g(LIV_LIZENZEN);
  // Cleared first so that a second run would not list the libraries twice.
  rt::guiClearItems(list);
  for (const std::string& item : infoLicenceItems()) rt::guiAddItem(list, -1, item);
}

void infoUiEvents(UI_EVENT* event) {
  const UiAction action = uiEventAction(event);
  // If a click and a change both arrive for one choice, the second only sets the same text again.
  if (uiEventGetGadget(event) == g(LIV_LIZENZEN) && (action == UiAction::Click || action == UiAction::Change))
    infoLicenceText();
}

void infoLicenceText() {
  std::int64_t list = g(LIV_LIZENZEN);
  int selected = static_cast<int>(rt::guiGetState(list));
  if (selected < 0) return;
  std::string item = rt::guiGetItemText(list, selected);
  // Without a text there would be only the bare prefix to look up; returning keeps the licence
  // shown before.
  if (item.empty()) return;
  rt::guiSetText(g(EDT_LIZENZEN), prefsText("Info-Lizenz-" + item));
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &infoHookUiDefinition},
    {SysEvent::UiLoaded, &infoHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is private to its file in C++; this extern declaration gives
// it external linkage, so that other files can refer to it.
extern const SysModule infoModule;
const SysModule infoModule = {kIdNames, kHooks, &infoUiEvents};
