/*
 * Supplies what entry pages have in common: list columns, combo box choices, tab icons, keys,
 * parts of the page definition and checks of typed values. Callers pass a control number or the
 * module word, from which control names such as "#LII_<module>_STAFFEL" are built. The definition
 * parts go through the dlg builders and so need an open element. The time field functions share
 * one set of control numbers: showing a field or typing a digit takes it out, an edit that leaves
 * no digit puts it in, and the page can ask for it afterwards.
 */
#include "ui/entrykit.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiFocusKey.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"

const char* const kEntrykitText = ".*";
const char* const kEntrykitInteger = "\\d+";
// The minutes and their colon are required, the part before them is not: "1:05,30" and
// "1:02:03,45" fit, "59,30" does not.
const char* const kEntrykitTime = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";

// An empty list name in the table stands for the athletes list, whose name the caller chooses.
void entrykitAddColumns(const std::string& module, const std::string& athletes) {
  struct Column {
    const char* list;
    const char* title;
    int width;
    const char* pattern;
  };
  const char *text = kEntrykitText, *integer = kEntrykitInteger;
  const Column columns[] = {
      {"", "", 10, ""},
      {"", "Nachname", 30, text},
      {"", "Vorname", 30, text},
      {"", "Jg.", 15, integer},
      {"", "DSV-ID", 15, integer},
      {"STAFFEL", "Nr.", 15, integer},
      {"STAFFEL", "Name", 60, text},
      {"STAFFEL", "Geschlecht", 25, text},
      {"STAFFELSCHWIMMER", "Startnr.", 25, integer},
      {"STAFFELSCHWIMMER", "Name", 50, text},
      {"STAFFELSCHWIMMER", "Jahrgang", 25, integer},
      {"KARI", "", 10, ""},
      {"KARI", "Name", 36, text},
      {"KARI", "Vorname", 36, text},
      {"KARI", "Stufe", 18, text},
      {"KARIMELDUNG", "Abschnitt", 25, integer},
      {"KARIMELDUNG", "Einsatzwunsch", 75, text},
      {"TRAINER", "Name", 50, text},
      {"TRAINER", "Lizenz", 25, text},
      {"TRAINER", "Stufe", 25, text},
  };
  // Counts the columns per list, starting at 0, so the order of the rows decides the position. The
  // first five rows become columns 0 to 4 of the athletes list, and "STAFFEL" starts again at 0. A
  // row put in between moves the later columns of its list.
  std::map<std::string, int> next;
  for (const Column& c : columns) {
    const std::string list = "#LII_" + module + "_" + (*c.list ? c.list : athletes);
    uiListAddColumn(list, next[list]++, c.title, c.width, c.pattern, -1);
  }
}

void entrykitFillRelayGenders(std::int64_t combo) {
  rt::guiClearItems(combo);
  for (const char* name : {"weiblich", "männlich", "mixed"}) rt::guiAddItem(combo, -1, name);
  rt::guiSetState(combo, 0);
}

// The closing state of -1 is no item's index, whereas the relay genders start on their first
// entry.
void entrykitFillOfficialRoles(std::int64_t combo) {
  rt::guiClearItems(combo);
  for (const char* name :
       {"Schiedsrichter", "Starter", "Zielrichterobmann", "Zielrichter", "Zeitnehmerobmann", "Zeitnehmer",
        "Reservezeitnehmer", "Schwimmrichter", "Wenderichterobmann", "Wenderichter", "Auswerter", "Sprecher",
        "Protokollführer", "Startordner", "Wettkampfhelfer", "Assistenzschiedsrichter",
        "Sicherheitsbeauftragter", "Streckenaufsicht", "Ordner Versorgungsstelle"})
    rt::guiAddItem(combo, -1, name);
  rt::guiSetState(combo, -1);
}

// Sets the images of tabs 0 to 3 from the pictures of four menu items; a further tab needs its
// number in the table and a higher loop limit.
void entrykitSetTabIcons(std::int64_t panel) {
  const long long tabIcons[] = {26, 29, 21, 20};
  for (int tab = 0; tab < 4; ++tab)
    rt::guiSetItemImage(panel, tab, uiImageGet(uiPictureOfMenuItem(tabIcons[tab]), 16, 16));
}

namespace {
constexpr int kKeyInsert = 45, kKeyDelete = 46, kKeyUp = 38, kKeyDown = 40, kKeyReturn = 13;
}  // namespace

void entrykitAddShortcuts(const std::string& module) {
  uiContainerAddShortcut(module, kKeyInsert, kEntrykitMenuInsert);
  uiContainerAddShortcut(module, kKeyDelete, kEntrykitMenuDelete);
}

// One table serves switching on and off, so a key added to it is also released when the page is
// left.
void entrykitTimeFieldKeys(bool on) {
  const std::pair<int, std::int64_t> keys[] = {
      {kKeyUp, kEntrykitMenuUp}, {kKeyDown, kEntrykitMenuDown}, {kKeyReturn, kEntrykitMenuReturn}};
  // The keys are the page's: they go with it however it is left.
  for (const auto& [key, item] : keys) uiFocusKey(key, item, on);
}

namespace {
// The fields whose user emptied them since they showed their rows.
std::set<std::int64_t>& emptiedFields() {
  static std::set<std::int64_t> fields;
  return fields;
}
}  // namespace

// For the page to call when it fills or clears the field itself, so that an earlier emptying by
// the user no longer counts.
void entrykitTimeFieldShown(std::int64_t field) {
  uiClassTimeEmptiedByPage(field);
  emptiedFields().erase(field);
}

// Only digits count as content: a field left with just ":" and "," is emptied, while "0:00,00" is
// not.
void entrykitTimeFieldEdited(std::int64_t field) {
  const std::string text = rt::guiGetText(field);
  if (std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    emptiedFields().erase(field);
  else
    emptiedFields().insert(field);
}

// Asking does not clear the mark, and a field that was never edited gives false.
bool entrykitTimeFieldEmptied(std::int64_t field) {
  return emptiedFields().count(field) > 0;
}

// The set is keyed by control number and not by page, so this drops the marks of all fields.
void entrykitTimeFieldsReset() {
  emptiedFields().clear();
}

void entrykitDefineSwimmerFrame(const std::string& module, const std::string& listFlags) {
  dlgFrame("", "Staffelschwimmer");
  dlgGridBox(2, "item:2");
  pagekit::label("Sportler suchen:");
  dlgGadget("string", "#STR_" + module + "_STAFFELSUCHE");
  // Fills the label column, so that the list lands in the second one under the search field.
  dlgEmpty();
  dlgGadget("listicon", "#LII_" + module + "_STAFFELSCHWIMMER", "", listFlags, -1, 150);
  pagekit::label("Position in der Staffel:");
  dlgGadget("combobox", "#COM_" + module + "_STAFFELPOSITION");
  dlgClose();
  dlgClose();  // frame
}

void entrykitDefineSummary(const std::string& module, const std::string& officials) {
  dlgGridBox(4, "equal");
  dlgGadget("text", "#TXT_" + module + "_EINZEL", "Einzelmeldungen:");
  dlgGadget("text", "#TXT_" + module + "_STAFFEL", "Staffelmeldungen:");
  dlgGadget("text", "#TXT_" + module + "_" + officials, "Kampfrichtermeldungen:");
  dlgGadget("text", "#TXT_" + module + "_GELD", "Meldegeld:");
  dlgClose();
}

// Blanks and tabs alone count as no name; the caller must not save on false, the message has
// already been shown.
bool entrykitRelayNameGiven(std::int64_t nameField) {
  // A team without a name cannot be told apart in any list: the form keeps what was typed.
  if (rt::guiGetText(nameField).find_first_not_of(" \t") != std::string::npos) return true;
  uiMessageShow("Bitte geben Sie einen Namen für die Staffel ein.", "", kUiMsgError, 0, 1, "OK");
  return false;
}

// The limit of 19 seconds per 50 m is fixed text here and has to agree with the one
// valuesTimeUnlikelyFast applies.
std::string entrykitFastTimeQuestion(std::int64_t hundredths, std::int64_t distance) {
  return "Die Zeit " + convTime(hundredths, "", CONV_DB, CONV_GERMAN) + " ist für " + std::to_string(distance) +
         " m unwahrscheinlich schnell (schneller als 0:19,00 je 50 m). Soll sie trotzdem gespeichert werden?";
}

// Asks only about an unlikely time. The numbers before the captions are the button results: 9 for
// "Ja" accepts, and 8 or anything else refuses.
bool entrykitFastTimeConfirmed(std::int64_t hundredths, std::int64_t distance) {
  if (!valuesTimeUnlikelyFast(hundredths, distance)) return true;
  return uiWindowMessageBox(kUiMsgQuestion, "", entrykitFastTimeQuestion(hundredths, distance), 9, "Ja", 8, "Nein",
                            -1, "", 1) == 9;
}
