// Points tables: the editor page "Zeitpunkte verwalten" and the import of base times from CSV files.

#include "swim/zpunkte_page.h"

#include <string>
#include <utility>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "exchange/csvimp.h"
#include "exchange/csvimp_page.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/normtab.h"
#include "swim/values.h"
#include "swim/zpunkte.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiWindow.h"

// Table chooser: the new-table entry, then one entry per table; the new-table entry chosen.
static void zpunkteFillTables();
// Edit fields of the chosen table.
static void zpunkteShowTable();
// Enables what the chosen entry allows.
static void zpunkteUpdateControls();
// Mode 3 saves the table fields into the chosen (or a new) table; mode 2 deletes the chosen table
// after asking. 1.
static int zpunkteStoreTable(int mode);
// Value list of the chosen table; 0 when the new-table entry is chosen.
static int zpunkteFillValues();
// Edit fields of the selected base time.
static void zpunkteShowValue();
// Mode 3 saves the edit fields into the selected (or a new) base time; mode 2 deletes the selected
// base time. 1, or 0 when no table is chosen.
static int zpunkteStoreValue(int mode);
// Opens the CSV import page for base times of the chosen table.
static int zpunkteImportValues();
// The save of a form left with changes: stored where the page stands, without showing another
// record. True when stored.
static bool zpunkteSaveTableForm();
static bool zpunkteSaveValueForm();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define ZPUNKTE_IDS(X)                                 \
  X(CON, "#CON_ZPUNKTE")                               \
  X(COM_TABELLE, "#COM_ZPUNKTE_TABELLE")               \
  X(STR_NAME, "#STR_ZPUNKTE_TABELLENAME")              \
  X(COM_BERECHNUNG, "#COM_ZPUNKTE_TABELLEBERECHNUNG")  \
  X(STR_MAX, "#STR_ZPUNKTE_TABELLEMAX")                \
  X(BUT_TABSPEICHERN, "#BUT_ZPUNKTE_TABELLESPEICHERN") \
  X(BUT_TABLOESCHEN, "#BUT_ZPUNKTE_TABELLELOESCHEN")   \
  X(LII_WERTE, "#LII_ZPUNKTE_WERTE")                   \
  X(DAT_VON, "#DAT_ZPUNKTE_DATUMVON")                  \
  X(DAT_BIS, "#DAT_ZPUNKTE_DATUMBIS")                  \
  X(STR_ALTERMIN, "#STR_ZPUNKTE_ALTERMIN")             \
  X(STR_ALTERMAX, "#STR_ZPUNKTE_ALTERMAX")             \
  X(OPT_M, "#OPT_ZPUNKTE_GENSM")                       \
  X(OPT_W, "#OPT_ZPUNKTE_GENSW")                       \
  X(OPT_BL25, "#OPT_ZPUNKTE_BL25")                     \
  X(OPT_BL50, "#OPT_ZPUNKTE_BL50")                     \
  X(OPT_BLBEIDE, "#OPT_ZPUNKTE_BLBEIDE")               \
  X(STR_DISTANZ, "#STR_ZPUNKTE_DISTANZ")               \
  X(COM_LAGE, "#COM_ZPUNKTE_SCHWIMMARTLAGE")           \
  X(COM_TEIL, "#COM_ZPUNKTE_SCHWIMMARTTEIL")           \
  X(STR_BASIS, "#STR_ZPUNKTE_BASISZEIT")               \
  X(BUT_WERTSPEICHERN, "#BUT_ZPUNKTE_WERTSPEICHERN")   \
  X(BUT_WERTLOESCHEN, "#BUT_ZPUNKTE_WERTLOESCHEN")     \
  X(BUT_WERTIMPORT, "#BUT_ZPUNKTE_WERTIMPORT")
// zpunkteHookUiDefinition names its gadgets by the same strings, so a control renamed in one place
// must be renamed in the other.
QUV_DECLARE_IDS(zpunkte, ZPUNKTE_IDS)

const char* const kStrokes[] = {"Freistil", "Brust", "Rücken", "Schmetterling", "Lagen", "unbekannt"};
// The order counts, here and in kStrokes: zpunkteShowValue selects entries by position, with the
// letters "FBRSLX" for the strokes and partWords for the parts. A new entry needs its code at the
// same place there.
const char* const kParts[] = {"Gesamt", "Beine", "Arme", "Start", "Wende", "Gleiten", "unbekannt"};

// The points of a swim as fast as the base time: a table's scale, as in the common tables.
constexpr MiscNumberRule kMaximumRule{0, 99999, true, "eine Punktzahl"};

// Reads leading spaces, one minus sign and then digits up to the first other character: " -12a"
// gives -12, and an empty text or one without digits gives 0. It does not report bad input, so
// fields that must be numbers are checked before.
std::int64_t toInt(const std::string& text) {
  std::int64_t v = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = i < text.size() && text[i] == '-';
  if (neg) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Stops before the next digit could overflow. The largest value let through is
    // 922337203685477579, which with a 9 added becomes 9223372036854775799, still below INT64_MAX.
    // A longer number yields its leading digits.
    if (v > (INT64_MAX - 9) / 10) break;
    v = v * 10 + (text[i] - '0');
  }
  return neg ? -v : v;
}

// The chooser stands on the new-table entry (or on nothing).
bool newTableChosen() {
  return rt::guiGetState(g(COM_TABELLE)) <= 0;
}

// Goes by the id kept as item data, not by the position, so the entry finds its table even if the
// list has changed since the chooser was filled. The pointer leads into the list and ends with the
// next table added or erased.
PG_ZPUNKTE_TAB* chosenTable() {
  int entry = static_cast<int>(rt::guiGetState(g(COM_TABELLE)));
  if (entry <= 0) return nullptr;
  return zpunkteTable(rt::guiGetItemData(g(COM_TABELLE), entry));
}

// The base time of the selected row, nullptr when none.
PG_ZPUNKTE_WERT* selectedValue(PG_ZPUNKTE_TAB* table) {
  int row = static_cast<int>(rt::guiGetState(g(LII_WERTE)));
  if (!table || row < 0) return nullptr;
  std::int64_t v = rt::guiGetItemData(g(LII_WERTE), row);
  // The item data is an index into Werte from the time the list was filled. The check keeps an
  // index beyond the present values from being used.
  if (v < 0 || v >= static_cast<std::int64_t>(table->Werte.size())) return nullptr;
  return &table->Werte[static_cast<std::size_t>(v)];
}

std::string displayDate(std::int64_t date) {
  return convDate(std::to_string(date), CONV_DB, CONV_GERMAN);
}

// 0 stands for an open bound: 0 and 0 give the text in none, 0 and 12 give "bis 12", 18 and 0 give
// "ab 18", 10 and 12 give "von 10 bis 12".
std::string range(std::int64_t lower, std::int64_t upper, const std::string& none,
                  std::string (*show)(std::int64_t)) {
  if (lower == 0 && upper == 0) return none;
  if (lower == 0) return "bis " + show(upper);
  if (upper == 0) return "ab " + show(lower);
  return "von " + show(lower) + " bis " + show(upper);
}

// Has a name of its own because range takes a plain function pointer, for which the overloaded
// std::to_string would not fit.
std::string decimal(std::int64_t v) {
  return std::to_string(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void zpunkteFillTables() {
  std::int64_t combo = g(COM_TABELLE);
  rt::guiClearItems(combo);
  int item = rt::guiAddItem(combo, -1, "< neue Punktetabelle erstellen >");
  rt::guiSetItemData(combo, item, -1);
  for (const PG_ZPUNKTE_TAB& t : zpunkteList()) {
    item = rt::guiAddItem(combo, -1, t.zName);
    rt::guiSetItemData(combo, item, t.iId);
  }
  // The entry must be set before the controls are updated, since zpunkteUpdateControls reads the
  // chooser to decide what is enabled.
  rt::guiSetState(combo, 0);
  zpunkteUpdateControls();
  // The chooser stands on another entry: both forms show what it stands for.
  uiFormShown(g(BUT_TABSPEICHERN));
  uiFormShown(g(BUT_WERTSPEICHERN));
}

void zpunkteShowTable() {
  // Empties the value fields too: they belong to a base time of the table shown before and must
  // not be saved into this one by mistake.
  for (Id id : {STR_BASIS, STR_MAX, STR_NAME, STR_ALTERMIN, STR_ALTERMAX, STR_DISTANZ})
    rt::guiSetText(g(id), "");
  uiDateSet(g(DAT_VON), 0);
  uiDateSet(g(DAT_BIS), 0);
  if (PG_ZPUNKTE_TAB* t = chosenTable()) {
    rt::guiSetText(g(BUT_TABSPEICHERN), "Änderungen speichern");
    rt::guiSetText(g(STR_NAME), t->zName);
    rt::guiSetText(g(STR_MAX), decimal(t->iMaximal));
    // The position in this chooser is the method number itself, and zpunkteStoreTable reads it
    // back the same way.
    uiSelectByIndex(g(COM_BERECHNUNG), t->iBerechnung);
  } else {
    rt::guiSetText(g(BUT_TABSPEICHERN), "neue Tabelle anlegen");
    uiSelectReset(g(COM_BERECHNUNG), 0);
  }
  zpunkteUpdateControls();
  // The value fields were emptied with the table's.
  uiFormShown(g(BUT_TABSPEICHERN));
  uiFormShown(g(BUT_WERTSPEICHERN));
}

void zpunkteUpdateControls() {
  // On the new-table entry there is no table that could hold base times or be deleted, so the
  // whole group goes off together.
  bool off = newTableChosen();
  for (Id id : {BUT_TABLOESCHEN, LII_WERTE, DAT_VON, DAT_BIS, STR_ALTERMIN, STR_ALTERMAX, STR_DISTANZ,
                STR_BASIS, COM_LAGE, COM_TEIL, OPT_BL25, OPT_BL50, OPT_BLBEIDE, OPT_M, OPT_W,
                BUT_WERTSPEICHERN, BUT_WERTLOESCHEN, BUT_WERTIMPORT})
    rt::guiDisable(g(id), off);
  // Has to follow the loop, which may just have enabled the button: deleting a value needs a
  // selected row besides a chosen table.
  if (rt::guiGetState(g(LII_WERTE)) < 0) rt::guiDisable(g(BUT_WERTLOESCHEN), true);
}

int zpunkteStoreTable(int mode) {
  std::vector<PG_ZPUNKTE_TAB>& list = zpunkteList();
  if (mode == 3) {
    // A table without a name cannot be told apart in the chooser.
    if (rt::guiGetText(g(STR_NAME)).find_first_not_of(" \t") == std::string::npos) {
      uiMessageShow("Bitte geben Sie einen Namen für die Punktetabelle ein.", "", kUiMsgError, 0, 1, "OK");
      return 0;
    }
    if (!uiNumbersValid({{g(STR_MAX), kMaximumRule, "Maximalwert"}})) return 0;
    // The new table is added only after the name and the maximum have passed, so refused input
    // leaves no empty table in the list.
    PG_ZPUNKTE_TAB* t = newTableChosen() ? &zpunkteAddTable() : chosenTable();
    if (t) {
      t->iBerechnung = uiChosenIndex(g(COM_BERECHNUNG));
      t->iMaximal = toInt(rt::guiGetText(g(STR_MAX)));
      t->zName = rt::guiGetText(g(STR_NAME));
    }
  } else if (mode == 2) {
    PG_ZPUNKTE_TAB* t = chosenTable();
    if (t) {
      // A declined delete also returns 1; the click handler tells the two apart by comparing the
      // number of tables before and after.
      if (sysMessageAskDelete("Soll die gewählte Punktetabelle wirklich gelöscht werden?", "", kUiMsgWarning,
                              1, "Ja", 0, "Nein") != 1)
        return 1;
      // The file has to go as well, or the next load would bring the table back, since zpunkteSave
      // does not remove files. This comes before the erase because t points into the list and does
      // not outlive it.
      if (normtabIsPlainFileName(t->zFile)) rt::fsDelete(zpunkteFolder() + t->zFile);
      list.erase(list.begin() + (t - list.data()));
    }
  }
  // Only the list in memory has changed so far, apart from a deleted file; zpunkteSave writes the
  // tables later. The announcement is what zpunkteUiEvents checks for when the page is opened
  // again.
  uiDataChangeAnnounce("zpunkte");
  return 1;
}

int zpunkteFillValues() {
  // No row is chosen any more: the value fields stand for a new base time.
  const UiFormShownOnReturn shown({g(BUT_WERTSPEICHERN)});
  std::int64_t list = g(LII_WERTE);
  uiListClear(list, 0);
  PG_ZPUNKTE_TAB* t = chosenTable();
  if (!t) return 0;
  for (std::size_t i = 0; i < t->Werte.size(); ++i) {
    const PG_ZPUNKTE_WERT& w = t->Werte[i];
    // One line of text per column, in the order in which zpunkteHookUiLoaded adds the six columns.
    // A base time without dates, for ages up to 12, starts with "dauerhaft" and "bis 12".
    std::string row = range(w.iDatumVon, w.iDatumBis, "dauerhaft", displayDate) + "\n" +
                      range(w.iAlterMin, w.iAlterMax, "offen", decimal) + "\n" +
                      convGender(decimal(w.iGens), CONV_DB, CONV_GERMAN) + "\n" + decimal(w.iBL) + "\n" +
                      decimal(w.iDistanz) + "m " +
                      convStrokeTechnique(decimal(w.iNrSa), "", CONV_DB, CONV_GERMAN, 0) + "\n" +
                      convTime(w.iBasis, "", CONV_DB, CONV_GERMAN);
    int item = rt::guiAddItem(list, -1, row);
    // selectedValue takes this index back to the base time. Erasing a value shifts the ones behind
    // it, so the list must be filled anew after each delete.
    rt::guiSetItemData(list, item, static_cast<long long>(i));
  }
  // Run again after the rows were replaced, so that the delete button follows the new list and not
  // the row selected before.
  zpunkteUpdateControls();
  return 1;
}

void zpunkteShowValue() {
  // Declared at the top so that the early return without a selected row is covered as well as the
  // end of the method.
  const UiFormShownOnReturn shown({g(BUT_WERTSPEICHERN)});
  rt::guiSetText(g(STR_ALTERMIN), "");
  rt::guiSetText(g(STR_ALTERMAX), "");
  rt::guiSetText(g(STR_BASIS), "");
  uiDateSet(g(DAT_VON), 0);
  uiDateSet(g(DAT_BIS), 0);
  // The form is first set up for a new base time and changed only when a row is selected.
  // Distance, stroke, course and gender are not emptied, so they carry over into the next new
  // value.
  rt::guiSetText(g(BUT_WERTSPEICHERN), "neuen Wert anlegen");
  zpunkteUpdateControls();
  const PG_ZPUNKTE_WERT* w = selectedValue(chosenTable());
  if (!w) return;
  rt::guiSetText(g(STR_ALTERMAX), decimal(w->iAlterMax));
  rt::guiSetText(g(STR_ALTERMIN), decimal(w->iAlterMin));
  rt::guiSetText(g(STR_BASIS), convTime(w->iBasis, "", CONV_DB, CONV_GERMAN));
  rt::guiSetText(g(STR_DISTANZ), decimal(w->iDistanz));
  // 0 means no bound; the date field then stays as it was cleared above.
  if (w->iDatumVon != 0) uiDateSet(g(DAT_VON), w->iDatumVon);
  if (w->iDatumBis != 0) uiDateSet(g(DAT_BIS), w->iDatumBis);
  // A course other than 25 or 50 is shown as both, and a gender other than 0 as male.
  rt::guiSetState(g(w->iBL == 25 ? OPT_BL25 : w->iBL == 50 ? OPT_BL50 : OPT_BLBEIDE), 1);
  rt::guiSetState(g(w->iGens != 0 ? OPT_M : OPT_W), 1);
  // The code comes as stroke and part with a bar between them. "B|BE" splits into "B", position 1
  // in "FBRSLX" and so "Brust", and "BE", position 1 in partWords and so "Beine". Without a bar
  // the whole text is the stroke and the part is empty.
  std::string dsv = convStrokeTechnique(decimal(w->iNrSa), "", CONV_DB, CONV_DSV, 0);
  std::string stroke = dsv.substr(0, dsv.find('|'));
  std::string part = dsv.find('|') == std::string::npos ? std::string() : dsv.substr(dsv.find('|') + 1);
  std::size_t lage = stroke.size() == 1 ? std::string("FBRSLX").find(stroke[0]) : std::string::npos;
  // A stroke that is not one of the six letters falls back to the first entry, as does an unknown
  // part below.
  rt::guiSetState(g(COM_LAGE), lage == std::string::npos ? 0 : static_cast<long long>(lage));
  const char* const partWords[] = {"GL", "BE", "AR", "ST", "WE", "GB", "X"};
  long long teil = 0;
  for (int i = 0; i < 7; ++i)
    if (part == partWords[i]) teil = i;
  rt::guiSetState(g(COM_TEIL), teil);
  rt::guiSetText(g(BUT_WERTSPEICHERN), "Änderungen speichern");
}

int zpunkteStoreValue(int mode) {
  PG_ZPUNKTE_TAB* t = chosenTable();
  if (!t) return 0;
  if (mode == 3) {
    if (!uiNumbersValid({{g(STR_ALTERMIN), kMiscNumberAge, "Alter von"},
                         {g(STR_ALTERMAX), kMiscNumberAge, "Alter bis"},
                         {g(STR_DISTANZ), kMiscNumberDistance, "Strecke"}}))
      return 0;
    const std::int64_t ageMin = toInt(rt::guiGetText(g(STR_ALTERMIN))), ageMax = toInt(rt::guiGetText(g(STR_ALTERMAX)));
    // Pairs the field to point at with the message for its range. An empty message means the range
    // is accepted; the first one that is not empty ends the save with nothing changed.
    for (const auto& [from, refused] :
         {std::pair{g(DAT_VON), valuesDateRangeMessage(uiDateGet(g(DAT_VON)), uiDateGet(g(DAT_BIS)), "gültig")},
          std::pair{g(STR_ALTERMIN),
                    valuesRangeMessage(ageMin, ageMax, "Alter", std::to_string(ageMin), std::to_string(ageMax))}})
      if (!refused.empty()) {
        uiNumberRefuse(from, refused);
        return 0;
      }
    std::int64_t basis = 0;
    if (!uiClassReadTime(g(STR_BASIS), basis)) return 0;
    PG_ZPUNKTE_WERT* w = selectedValue(t);
    // Reached only when all input was accepted, so a refused entry adds no row. The pointer is
    // taken after the append, because growing the vector can move its elements.
    if (!w) {
      t->Werte.emplace_back();
      w = &t->Werte.back();
    }
    w->iAlterMax = toInt(rt::guiGetText(g(STR_ALTERMAX)));
    w->iAlterMin = toInt(rt::guiGetText(g(STR_ALTERMIN)));
    w->iBasis = basis;
    w->iDistanz = toInt(rt::guiGetText(g(STR_DISTANZ)));
    w->iDatumVon = uiDateGet(g(DAT_VON));
    w->iDatumBis = uiDateGet(g(DAT_BIS));
    // With neither 25 nor 50 chosen the value is 0, which zpunkteCalcPoints lets fit any course.
    w->iBL = rt::guiGetState(g(OPT_BL25)) == 1 ? 25 : rt::guiGetState(g(OPT_BL50)) == 1 ? 50 : 0;
    w->iGens = rt::guiGetState(g(OPT_M)) == 1 ? 1 : 0;
    // The chosen words of both choosers are turned into one stroke number; the conversion returns
    // text, hence toInt.
    w->iNrSa = toInt(convStrokeTechnique(rt::guiGetText(g(COM_LAGE)), rt::guiGetText(g(COM_TEIL)),
                                         CONV_GERMAN, CONV_DB, 0));
  } else if (mode == 2) {
    PG_ZPUNKTE_WERT* w = selectedValue(t);
    // Asks only when a row is selected. Unlike the table delete, a refusal returns 0, and the
    // click handler then leaves the list and the fields alone.
    if (w && !uiMessageAskDelete("Soll der gewählte Wert wirklich gelöscht werden?")) return 0;
    if (w) t->Werte.erase(t->Werte.begin() + (w - t->Werte.data()));
  }
  uiDataChangeAnnounce("zpunkte");
  return 1;
}

bool zpunkteSaveTableForm() {
  const bool created = newTableChosen();
  if (!zpunkteStoreTable(3)) return false;
  const std::int64_t combo = g(COM_TABELLE);
  if (created) {
    // The new table gets its entry; the chooser stays on the new-table entry, emptied as after
    // the button.
    const PG_ZPUNKTE_TAB& t = zpunkteList().back();
    // zpunkteAddTable appends, so the last table in the list is the one just made. The chooser
    // gets a single new entry instead of being refilled, which would move it to another entry.
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, t.zName), t.iId);
    zpunkteShowTable();
  } else {
    // Only the text of the present entry changes; its item data stays, so it still leads to the
    // same table.
    rt::guiSetItemText(combo, static_cast<int>(rt::guiGetState(combo)), rt::guiGetText(g(STR_NAME)));
  }
  uiFormShown(g(BUT_TABSPEICHERN));
  return true;
}

bool zpunkteSaveValueForm() {
  if (!zpunkteStoreValue(3)) return false;
  zpunkteFillValues();
  return true;
}

int zpunkteImportValues() {
  // The column names are the keys under which zpunkteImportDone looks up each line, so both places
  // must use the same words. The columns given 1 as last argument are the ones listed in
  // kRequired; the two dates, given 0, may be missing.
  CSVIMP_DEFINITION def;
  def.zSubject = "Zeitpunkttabellenwerte";
  csvimpAddColumn(&def, 0, "Alter von", "Untere Altersgrenze für diese Basiszeit", "Ganzzahl", "\\d+", 1);
  csvimpAddColumn(&def, 1, "Alter bis", "Obere Altersgrenze für diese Basiszeit", "Ganzzahl", "\\d+", 1);
  // Minutes are needed and hours are optional: "0:32,10" and "1:02:03,40" match, while "32,10"
  // does not.
  csvimpAddColumn(&def, 2, "Basiszeit", "Basiszeit zur Punkteberechnung", "Zeit",
                  "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", 1);
  csvimpAddColumn(&def, 3, "Bahnlänge", "Referenzbahnlänge für die Punkteauswahl", "Ganzzahl", "(0|25|50)",
                  1);
  csvimpAddColumn(&def, 4, "Distanz", "Schwimmdistanz (Meter) der Basiszeit", "Ganzzahl", "\\d+", 1);
  csvimpAddColumn(&def, 5, "Schwimmart", "Schwimmart der Basiszeit", "Zeichenkette", ".*", 1);
  csvimpAddColumn(&def, 6, "Geschlecht", "Geschlecht, für das die Basiszeit gilt", "Zeichenkette", "(M|W)",
                  1);
  csvimpAddColumn(&def, 7, "Gültigkeit von", "erster Tag der Gültigkeit der Basiszeit", "Datum",
                  "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", 0);
  csvimpAddColumn(&def, 8, "Gültigkeit bis", "letzter Tag der Gültigkeit der Basiszeit", "Datum",
                  "\\d{1,2}\\.\\d{1,2}\\.\\d{4}", 0);
  return csvimpOpen(&def, &zpunkteImportDone);
}

int zpunkteImportDone(CSVIMP_DEFINITION* definition) {
  // The table is looked up when the import is finished, not when it was opened; with none chosen
  // by then nothing is added.
  PG_ZPUNKTE_TAB* t = chosenTable();
  if (!t || !definition) return 0;
  // Lines without a value for every required column would become base times of 0 that give
  // points to every swim; such an import adds nothing.
  static const char* const kRequired[] = {"Alter von", "Alter bis",  "Basiszeit", "Bahnlänge",
                                          "Distanz",   "Schwimmart", "Geschlecht"};
  // The lines are checked in a pass of their own before the first value is added, so a refused
  // import does not leave half its lines in the table. The test is whether the column is present,
  // not whether its text is filled.
  for (const auto& line : definition->Result) {
    for (const char* name : kRequired) {
      if (!line.count(name)) {
        uiMessageShow("Die Basiszeiten wurden nicht importiert, weil die Spalte \"" + std::string(name) +
                          "\" keiner Spalte der Datei zugeordnet ist.",
                      "", kUiMsgError, 0, 1, "OK");
        return 0;
      }
    }
  }
  auto text = [](const std::map<std::string, std::string>& line, const char* name) {
    auto it = line.find(name);
    return it == line.end() ? std::string() : it->second;
  };
  auto date = [&](const std::map<std::string, std::string>& line, const char* name) -> std::int64_t {
    std::string v = text(line, name);
    // A missing or empty date becomes 0, which means no bound on that side.
    return v.empty() ? 0 : toInt(convDate(v, CONV_GERMAN, CONV_DB));
  };
  for (const auto& line : definition->Result) {
    PG_ZPUNKTE_WERT w;
    w.iAlterMax = toInt(text(line, "Alter bis"));
    w.iAlterMin = toInt(text(line, "Alter von"));
    w.iBasis = toInt(convTime(0, text(line, "Basiszeit"), CONV_GERMAN, CONV_DB));
    w.iBL = toInt(text(line, "Bahnlänge"));
    w.iDatumVon = date(line, "Gültigkeit von");
    w.iDatumBis = date(line, "Gültigkeit bis");
    w.iDistanz = toInt(text(line, "Distanz"));
    w.iGens = toInt(convGender(text(line, "Geschlecht"), CONV_GERMAN, CONV_DB));
    w.iNrSa = toInt(convStrokeTechnique(text(line, "Schwimmart"), "", CONV_GERMAN, CONV_DB, 0));
    t->Werte.push_back(w);
  }
  uiDataChangeAnnounce("zpunkte");
  // Shows the added base times and gives the rows their indices anew.
  zpunkteFillValues();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void zpunkteHookUiDefinition() {
  using pagekit::label;
  // Each box, grid or frame opened here needs its own dlgClose, innermost first; a missing one
  // would put the following gadgets into the wrong container.
  uiContainerBegin("ZPUNKTE", "Zeitpunkte verwalten", 2);

  dlgFrame("", "vorhandene Punktetabellen");
  dlgGridBox(2, "item:2");
  label("Punktetabelle:");
  dlgGadget("combobox", "#COM_ZPUNKTE_TABELLE");
  dlgEmpty(2);
  label("Name:");
  dlgGadget("string", "#STR_ZPUNKTE_TABELLENAME");
  label("Berechnungsmethode:");
  dlgGadget("combobox", "#COM_ZPUNKTE_TABELLEBERECHNUNG");
  label("Maximalwert:");
  dlgGadget("string", "#STR_ZPUNKTE_TABELLEMAX", "", "#KX_String_Numeric");
  dlgEmpty(2);
  dlgHBox("no", 2);
  dlgGadget("button", "#BUT_ZPUNKTE_TABELLESPEICHERN", "  neue Tabelle anlegen  ");
  dlgGadget("button", "#BUT_ZPUNKTE_TABELLELOESCHEN", "Tabelle löschen");
  dlgClose();
  dlgClose();
  dlgClose();

  dlgFrame("", "Aktuelle Tabelle");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_ZPUNKTE_WERTE", "",
            "#KX_ListIcon_AlwaysShowSelection | #KX_ListIcon_FullRowSelect | #KX_ListIcon_GridLines");
  dlgEmpty();
  dlgFrame("", "Werte bearbeiten");
  dlgGridBox(2, "item:2");
  label("gültig: von:");
  dlgHBox("no");
  dlgGadget("date", "#DAT_ZPUNKTE_DATUMVON", "", "#KX_Date_CheckBox", 120);
  dlgGadget("text", "", "bis:");
  dlgGadget("date", "#DAT_ZPUNKTE_DATUMBIS", "", "#KX_Date_CheckBox", 120);
  dlgClose();
  label("Alter: von:");
  dlgHBox("no");
  dlgGadget("string", "#STR_ZPUNKTE_ALTERMIN", "", "#KX_String_Numeric", 120);
  dlgGadget("text", "", "bis:");
  dlgGadget("string", "#STR_ZPUNKTE_ALTERMAX", "", "#KX_String_Numeric", 120);
  dlgClose();
  label("Geschlecht:");
  dlgHBox("no");
  // The two group names keep gender and course apart, so that choosing a course does not clear the
  // gender.
  dlgGadget("option", "#OPT_ZPUNKTE_GENSM", "männlich", "", -1, -1, -1, -1, "group='gens'");
  dlgGadget("option", "#OPT_ZPUNKTE_GENSW", "weiblich", "", -1, -1, -1, -1, "group='gens'");
  dlgClose();
  label("Bahnlänge:");
  dlgHBox("no");
  dlgGadget("option", "#OPT_ZPUNKTE_BL25", "25-Meter-Bahn", "", -1, -1, -1, -1, "group='bahn'");
  dlgGadget("option", "#OPT_ZPUNKTE_BL50", "50-Meter-Bahn", "", -1, -1, -1, -1, "group='bahn'");
  dlgGadget("option", "#OPT_ZPUNKTE_BLBEIDE", "beide", "", -1, -1, -1, -1, "group='bahn'");
  dlgClose();
  label("Strecke:");
  dlgHBox("no");
  dlgGadget("string", "#STR_ZPUNKTE_DISTANZ", "", "#KX_String_Numeric", 50);
  dlgGadget("text", "", "m");
  dlgGadget("combobox", "#COM_ZPUNKTE_SCHWIMMARTLAGE", "", "", 150);
  dlgGadget("combobox", "#COM_ZPUNKTE_SCHWIMMARTTEIL", "", "", 150);
  dlgClose();
  label("Basiszeit:");
  dlgGadget("string", "#STR_ZPUNKTE_BASISZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgEmpty(2);
  dlgHBox("no", 2);
  dlgGadget("button", "#BUT_ZPUNKTE_WERTSPEICHERN", "   neuen Wert anlegen   ");
  dlgGadget("button", "#BUT_ZPUNKTE_WERTLOESCHEN", "Wert löschen");
  dlgEmpty();
  dlgGadget("button", "#BUT_ZPUNKTE_WERTIMPORT", "Werte importieren");
  dlgClose();
  dlgClose();  // grid
  dlgClose();  // frame "Werte bearbeiten"
  dlgClose();  // vbox
  dlgClose();  // frame "Aktuelle Tabelle"

  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("ZPUNKTE", 12);
  uiContainerAddMenu("ZPUNKTE", 44);
}

void zpunkteHookUiLoaded() {
  const std::string list = "#LII_ZPUNKTE_WERTE";
  // The column order must stay that of the lines zpunkteFillValues puts into each row.
  uiListAddColumn(list, 0, "Gültigkeit", 15, ".*", -1);
  uiListAddColumn(list, 1, "Altersbereich", 15, ".*", -1);
  uiListAddColumn(list, 2, "Geschlecht", 10, ".*", -1);
  uiListAddColumn(list, 3, "Bahnlänge", 10, ".*", -1);
  uiListAddColumn(list, 4, "Strecke", 35, ".*", -1);
  uiListAddColumn(list, 5, "Basiszeit", 15, "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}", -1);
  rt::guiDisable(g(BUT_WERTLOESCHEN), true);
  rt::guiDisable(g(BUT_TABLOESCHEN), true);
  // One option of each group is set from the start, so the first base time saved has a course and
  // a gender the user can see.
  rt::guiSetState(g(OPT_BL25), 1);
  rt::guiSetState(g(OPT_M), 1);
  rt::guiClearItems(g(COM_BERECHNUNG));
  // The entry's position is stored as iBerechnung. A further method must be added here at the
  // position of its number and registered in zpunkteRegisterMethods, or its tables give -1 instead
  // of points.
  rt::guiAddItem(g(COM_BERECHNUNG), -1, "Kubische Punkteformel: M × (B / T)³");
  rt::guiSetState(g(COM_BERECHNUNG), 0);
  rt::guiClearItems(g(COM_LAGE));
  for (const char* s : kStrokes) rt::guiAddItem(g(COM_LAGE), -1, s);
  rt::guiSetState(g(COM_LAGE), 0);
  rt::guiClearItems(g(COM_TEIL));
  for (const char* s : kParts) rt::guiAddItem(g(COM_TEIL), -1, s);
  rt::guiSetState(g(COM_TEIL), 0);
  // A time typed into the base-time field is tidied when the field is left.
  uiEventWantLostFocus(g(STR_BASIS));
  // A base time and a table's own fields are saved by their buttons: leaving them changed asks.
  // The base time comes first: it goes into the table shown. The table button shows another
  // table and empties the value fields. The rows of the value list are no part of the table
  // form: its buttons put them into the table at once.
  UI_FORM value{g(CON),
                g(BUT_WERTSPEICHERN),
                {},
                {g(LII_WERTE), g(COM_TABELLE), g(BUT_TABSPEICHERN)},
                &zpunkteSaveValueForm};
  // These are the fields zpunkteStoreValue reads. A field added there belongs here too, or changes
  // in it would not count as unsaved.
  for (Id id : {DAT_VON, DAT_BIS, STR_ALTERMIN, STR_ALTERMAX, OPT_M, OPT_W, OPT_BL25, OPT_BL50, OPT_BLBEIDE,
                STR_DISTANZ, COM_LAGE, COM_TEIL, STR_BASIS})
    value.fields.push_back(g(id));
  uiFormBind(std::move(value));
  uiFormBind({g(CON),
              g(BUT_TABSPEICHERN),
              {g(STR_NAME), g(COM_BERECHNUNG), g(STR_MAX)},
              {g(COM_TABELLE)},
              &zpunkteSaveTableForm});
}

void zpunkteUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // Refills only when the tables were changed since; otherwise the page keeps its chosen table
      // and what was typed.
      if (uiDataChangeCheck(g(COM_TABELLE), "zpunkte") == 1) zpunkteFillTables();
      break;
    case UiAction::Change:
      if (gadget == g(COM_TABELLE)) {
        // The table comes first and its values second: both read the chooser, and the rows must
        // replace those of the table shown before.
        zpunkteShowTable();
        zpunkteFillValues();
      } else if (gadget == g(LII_WERTE)) {
        zpunkteShowValue();
      }
      break;
    case UiAction::Click:
      if (gadget == g(BUT_TABSPEICHERN) || gadget == g(BUT_TABLOESCHEN)) {
        const bool deleting = gadget == g(BUT_TABLOESCHEN);
        // Counted before the call, since afterwards only the number shows whether a delete was
        // carried out.
        const std::size_t tables = zpunkteList().size();
        // A refused maximum and a declined delete leave the page as it stands, with what was typed.
        if (!zpunkteStoreTable(deleting ? 2 : 3)) break;
        if (deleting && zpunkteList().size() == tables) break;
        // This puts the chooser on the new-table entry, and the three calls after it read that
        // entry. They have to follow in this order so that name, rows and value fields all end up
        // empty, ready for a new table.
        zpunkteFillTables();
        zpunkteShowTable();
        zpunkteFillValues();
        zpunkteShowValue();
      } else if (gadget == g(BUT_WERTSPEICHERN)) {
        // A refused base time keeps its row chosen: the next click changes that row, not a new one.
        if (zpunkteStoreValue(3)) zpunkteFillValues();
      } else if (gadget == g(BUT_WERTLOESCHEN)) {
        if (zpunkteStoreValue(2)) {
          // The rows are renewed first, because their indices are out of date after the erase;
          // then, with no row selected, the value fields are cleared. After a save the fields are
          // left as typed instead.
          zpunkteFillValues();
          zpunkteShowValue();
        }
      } else if (gadget == g(BUT_WERTIMPORT)) {
        zpunkteImportValues();
      }
      break;
    case UiAction::LostFocus:
      // Only the text in the field is put in order here; the check and the conversion to a number
      // follow in zpunkteStoreValue.
      if (gadget == g(STR_BASIS)) rt::guiSetText(g(STR_BASIS), miscTidyTime(rt::guiGetText(g(STR_BASIS))));
      break;
    default:
      break;
  }
}

void zpunkteReset() {
  zpunkteResetList();
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::BeforePrefsValidation, &zpunkteHookBeforePrefsValidation},
    {SysEvent::ExternalFileOpen, &zpunkteHookExternalFileOpen},
    {SysEvent::ExternalFileSave, &zpunkteHookExternalFileSave},
    {SysEvent::UiDefinition, &zpunkteHookUiDefinition},
    {SysEvent::UiLoaded, &zpunkteHookUiLoaded},
};

}  // namespace

// A const object at namespace level is private to its source file in C++. This extern declaration
// before the definition is what lets other files link to the module.
extern const SysModule zpunkteModule;
const SysModule zpunkteModule = {kIdNames, kHooks, &zpunkteUiEvents, &zpunkteRegisterMethods};
