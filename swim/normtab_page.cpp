// Qualifying-time tables: the editor page "Normtabellen" and the generation from a club meet's required
// times.
#include "swim/normtab_page.h"

#include <algorithm>
#include <optional>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "print/exp.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/normtab.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"
#include "ui/uiWindow.h"
#include "swim/wertung.h"

// Mode 0 also leaves the chosen table and disables the table fields; both modes empty the value.
static void normtabResetFields(int mode);
// Table chooser from the list; withStrokes 1 also fills the stroke chooser with the codes 0 to 8.
static void normtabFillTables(int withStrokes);
// 1 disables, 0 enables every editing control.
static void normtabDisableFields(int flag);
// Value list from the working copy.
static void normtabFillValues();
// Meet chooser: club meets that have required times; 1, or 0 when the query failed.
static int normtabFillPflichtzeitMeets();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define NORMTAB_IDS(X)                               \
  X(CON, "#CON_NORMTAB")                             \
  X(COM_AUSWAHL, "#COM_NORMTAB_AUSWAHL")             \
  X(BUT_NEU, "#BUT_NORMTAB_NEU")                     \
  X(STR_NAME, "#STR_NORMTAB_NAME")                   \
  X(STR_KURZ, "#STR_NORMTAB_KURZ")                   \
  X(OPT_ZEIT, "#OPT_NORMTAB_ZEIT")                   \
  X(OPT_LENP, "#OPT_NORMTAB_LENP")                   \
  X(LII_WERTE, "#LII_NORMTAB_WERTE")                 \
  X(DAT_VON, "#DAT_NORMTAB_VON")                     \
  X(DAT_BIS, "#DAT_NORMTAB_BIS")                     \
  X(OPT_M, "#OPT_NORMTAB_M")                         \
  X(OPT_W, "#OPT_NORMTAB_W")                         \
  X(STR_DISTANZ, "#STR_NORMTAB_DISTANZ")             \
  X(COM_SCHWIMMART, "#COM_NORMTAB_SCHWIMMART")       \
  X(STR_WERT, "#STR_NORMTAB_WERT")                   \
  X(OPT_KLEINER, "#OPT_NORMTAB_KLEINER")             \
  X(OPT_GROESSER, "#OPT_NORMTAB_GROESSER")           \
  X(BUT_WERTSPEICHERN, "#BUT_NORMTAB_WERTSPEICHERN") \
  X(BUT_WERTLOESCHEN, "#BUT_NORMTAB_WERTLOESCHEN")   \
  X(BUT_SPEICHERN, "#BUT_NORMTAB_SPEICHERN")         \
  X(BUT_LOESCHEN, "#BUT_NORMTAB_LOESCHEN")           \
  X(COM_PZVERANST, "#COM_NORMTAB_PZVERANST")         \
  X(BUT_PZIMPORT, "#BUT_NORMTAB_PZIMPORT")
QUV_DECLARE_IDS(normtab, NORMTAB_IDS)

// The page record: everything the page remembers between events.
struct Page {
  std::optional<PG_NORMTAB_TAB> work;  // the table being edited
  // A copy of the stored value, not a link to it; storeValue takes from it the bounds and the
  // stroke that the controls could not show.
  PG_NORMTAB_WERT value;               // the value being shown or entered
  // -2 no table chosen (saving does nothing), -1 a new table, else the chosen table's position.
  std::int64_t tableMarker = -2;
  // -1 a new value, else the position of the chosen value in the working copy.
  std::int64_t valueMarker = -1;
  // What the date fields and the stroke chooser showed for the chosen value: a field the user
  // left alone keeps the stored bound or stroke, also where the control cannot show it.
  std::int64_t shownVon = 0, shownBis = 0, shownStroke = -1;
};

Page& page() {
  static Page p;
  return p;
}

// Reads leading spaces, a minus sign and digits, and stops at the first other character: "12,5"
// gives 12 and "abc" gives 0.
std::int64_t toInt(const std::string& text) {
  std::int64_t v = 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = i < text.size() && text[i] == '-';
  if (neg) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Stops before the multiplication could overflow, even with a 9 as the next digit; the digits
    // read so far are the result.
    if (v > (INT64_MAX - 9) / 10) break;
    v = v * 10 + (text[i] - '0');
  }
  return neg ? -v : v;
}

using pagekit::disable;

// The kind of the values: the working copy's as loaded or last saved (a new table counts as times).
std::int64_t workKind() {
  // The option buttons are not asked, so switching between time and points does not change how the
  // value field is read until the table has been saved.
  return page().work ? page().work->iBezug : 0;
}

// Puts the page into the state for a new value but leaves the value text alone; that is why the
// callers run normtabResetFields(1) afterwards.
void clearValue() {
  page().value = PG_NORMTAB_WERT{};
  page().shownVon = page().shownBis = 0;
  page().shownStroke = -1;
  page().valueMarker = -1;
  rt::guiSetText(g(BUT_WERTSPEICHERN), "neuen Einzelwert anlegen");
  disable(BUT_WERTLOESCHEN, true);
}

// Queues a change of the value list, which normtabUiEvents passes to showValue. The value fields
// then follow the newly filled list.
void postListEvent() {
  uiEventPost(kUiEventGadget, kUiWinMain, g(LII_WERTE), kUiTypeChange);
}

// A chosen value row: its value goes into the edit fields.
void showValue() {
  // Declared first so that it ends last, after the fields are filled, on the early return as well
  // as on the full path.
  const UiFormShownOnReturn shown({g(BUT_WERTSPEICHERN)});
  Page& p = page();
  int row = static_cast<int>(rt::guiGetState(g(LII_WERTE)));
  // The row carries the position of its value in the working copy; the row number itself is not
  // used as an index.
  std::int64_t v = row >= 0 ? rt::guiGetItemData(g(LII_WERTE), row) : -1;
  if (!p.work || v < 0 || v >= static_cast<std::int64_t>(p.work->Werte.size())) {
    clearValue();
    normtabResetFields(1);
    return;
  }
  p.value = p.work->Werte[static_cast<std::size_t>(v)];
  p.valueMarker = v;
  rt::guiSetText(g(BUT_WERTSPEICHERN), "Einzelwert speichern");
  disable(BUT_WERTLOESCHEN, false);
  const PG_NORMTAB_WERT& w = p.value;
  // A stored bound of 0 is shown as 1 January 1970. storeValue puts the 0 back if the user leaves
  // the field alone.
  uiDateSet(g(DAT_VON), w.iJGvon != 0 ? w.iJGvon : 19700101);
  uiDateSet(g(DAT_BIS), w.iJGbis != 0 ? w.iJGbis : 19700101);
  // Reads back what the control really shows, which need not be the stored bound; storeValue
  // compares against this to see whether the user changed it.
  p.shownVon = uiDateGet(g(DAT_VON));
  p.shownBis = uiDateGet(g(DAT_BIS));
  rt::guiSetText(g(STR_WERT),
                 workKind() == 0 ? convTime(w.iWert, "", CONV_DB, CONV_GERMAN) : std::to_string(w.iWert));
  rt::guiSetText(g(STR_DISTANZ), std::to_string(w.iDistanz));
  // The gender and comparison options are set only for the values 0 and 1; with any other the
  // buttons stay as they were.
  if (w.iGens == 1) rt::guiSetState(g(OPT_M), 1);
  if (w.iGens == 0) rt::guiSetState(g(OPT_W), 1);
  if (w.iWahr == 1) rt::guiSetState(g(OPT_GROESSER), 1);
  if (w.iWahr == 0) rt::guiSetState(g(OPT_KLEINER), 1);
  // The stroke code serves directly as the entry position, which works because normtabFillTables
  // adds the codes 0 to 8 in order. Reading the state back shows whether the code had an entry.
  rt::guiSetState(g(COM_SCHWIMMART), w.iSchwimmart);
  p.shownStroke = rt::guiGetState(g(COM_SCHWIMMART));
}

// Takes the fields into the working copy, not into the shared list; saveTable does that. All input
// checks come before the first change, so refused input leaves the table as it was.
bool storeValue() {
  Page& p = page();
  if (!p.work) return uiFormRefuse("Es ist keine Normtabelle gewählt. Der Einzelwert wurde nicht gespeichert.");
  std::int64_t time = 0;
  if (workKind() == 0 && !uiClassReadTime(g(STR_WERT), time)) return false;
  if (!uiNumbersValid({{g(STR_DISTANZ), kMiscNumberDistance, "Distanz (m)"}})) return false;
  if (const std::string refused = valuesDateRangeMessage(uiDateGet(g(DAT_VON)), uiDateGet(g(DAT_BIS)), "Geburtsdatum");
      !refused.empty()) {
    uiNumberRefuse(g(DAT_VON), refused);
    return false;
  }
  std::int64_t marker = p.valueMarker;
  PG_NORMTAB_WERT* w = nullptr;
  bool existing = false;
  // Marker -1 appends a value and any valid position overwrites that value. The pointer is taken
  // after the append, because growing the vector can move its elements.
  if (marker == -1) {
    p.work->Werte.emplace_back();
    w = &p.work->Werte.back();
  } else if (marker >= 0 && marker < static_cast<std::int64_t>(p.work->Werte.size())) {
    w = &p.work->Werte[static_cast<std::size_t>(marker)];
    existing = true;
  } else {
    return false;
  }
  std::int64_t von = uiDateGet(g(DAT_VON));
  std::int64_t bis = uiDateGet(g(DAT_BIS));
  // If 19700101 was shown for a stored 0 and is still there, the 0 is kept. A new value takes the
  // date from the field as it is.
  w->iJGvon = existing && von == p.shownVon ? p.value.iJGvon : von;
  w->iJGbis = existing && bis == p.shownBis ? p.value.iJGbis : bis;
  std::string text = rt::guiGetText(g(STR_WERT));
  w->iWert = workKind() == 0 ? time : toInt(text);
  w->iDistanz = toInt(rt::guiGetText(g(STR_DISTANZ)));
  // These options write only when a button is chosen; otherwise the value keeps its gender and
  // comparison, or the defaults of a new one.
  if (rt::guiGetState(g(OPT_M)) == 1) w->iGens = 1;
  if (rt::guiGetState(g(OPT_W)) == 1) w->iGens = 0;
  if (rt::guiGetState(g(OPT_GROESSER)) == 1) w->iWahr = 1;
  if (rt::guiGetState(g(OPT_KLEINER)) == 1) w->iWahr = 0;
  std::int64_t stroke = rt::guiGetState(g(COM_SCHWIMMART));
  // A stroke the chooser could not show, such as 23, survives if nothing was picked. A new value
  // without a stroke stores -1, which convStrokeTechnique writes as "unbekannt".
  w->iSchwimmart = existing && stroke < 0 && p.shownStroke < 0 ? p.value.iSchwimmart : stroke;
  clearValue();
  normtabResetFields(1);
  normtabFillValues();
  return true;
}

void deleteValue() {
  Page& p = page();
  int row = static_cast<int>(rt::guiGetState(g(LII_WERTE)));
  if (!p.work || row < 0) return;
  std::int64_t v = rt::guiGetItemData(g(LII_WERTE), row);
  if (v < 0 || v >= static_cast<std::int64_t>(p.work->Werte.size())) return;
  // Later values move up by one, so the positions kept in the list rows are stale until
  // normtabFillValues builds the rows again.
  p.work->Werte.erase(p.work->Werte.begin() + v);
  clearValue();
  normtabResetFields(1);
  normtabFillValues();
  uiFormShown(g(BUT_WERTSPEICHERN));
}

void chooseTable() {
  const UiFormShownOnReturn shown({g(BUT_SPEICHERN), g(BUT_WERTSPEICHERN)});
  Page& p = page();
  int entry = static_cast<int>(rt::guiGetState(g(COM_AUSWAHL)));
  std::int64_t pos = entry >= 0 ? rt::guiGetItemData(g(COM_AUSWAHL), entry) : -1;
  std::vector<PG_NORMTAB_TAB>& list = normtabList();
  // An entry without a valid table drops the working copy, and without one storeValue and
  // saveTable refuse.
  if (pos < 0 || pos >= static_cast<std::int64_t>(list.size())) {
    p.work.reset();
    return;
  }
  // Editing happens on a copy, so changes not saved vanish when another table is chosen and the
  // shared list stays as it was.
  p.work = list[static_cast<std::size_t>(pos)];
  p.tableMarker = pos;
  normtabDisableFields(0);
  rt::guiSetText(g(STR_NAME), p.work->zName);
  rt::guiSetText(g(STR_KURZ), p.work->zKurz);
  if (p.work->iBezug == 1) rt::guiSetState(g(OPT_LENP), 1);
  if (p.work->iBezug == 0) rt::guiSetState(g(OPT_ZEIT), 1);
  normtabFillValues();
  postListEvent();
}

void newTable() {
  const UiFormShownOnReturn shown({g(BUT_SPEICHERN), g(BUT_WERTSPEICHERN)});
  Page& p = page();
  normtabResetFields(0);
  rt::guiSetState(g(COM_AUSWAHL), -1);
  // Must follow normtabResetFields(0), which sets the marker to -2 and disables the table fields.
  // In the other order the new table could not be saved.
  p.tableMarker = -1;
  normtabDisableFields(0);
  p.work = PG_NORMTAB_TAB{};
  postListEvent();
}

bool saveTable() {
  Page& p = page();
  std::int64_t marker = p.tableMarker;
  std::vector<PG_NORMTAB_TAB>& list = normtabList();
  if (!p.work || marker < -1 || marker >= static_cast<std::int64_t>(list.size()))
    return uiFormRefuse("Es ist keine Normtabelle gewählt. Die Tabelle wurde nicht gespeichert.");
  if (marker == -1) {
    list.emplace_back();
    marker = static_cast<std::int64_t>(list.size()) - 1;
  }
  // Taken after the append above, since growing the list would leave an earlier reference
  // dangling.
  PG_NORMTAB_TAB& target = list[static_cast<std::size_t>(marker)];
  p.work->zName = rt::guiGetText(g(STR_NAME));
  p.work->zKurz = rt::guiGetText(g(STR_KURZ));
  if (rt::guiGetState(g(OPT_ZEIT)) == 1) p.work->iBezug = 0;
  if (rt::guiGetState(g(OPT_LENP)) == 1) p.work->iBezug = 1;
  // The list entry's file name is kept, because normtabSave may have given it one after the
  // working copy was made.
  std::string file = target.zFile;
  // Only the list in memory changes here; the file is written by the next normtabSave.
  target = *p.work;
  target.zFile = file;
  p.work.reset();
  normtabResetFields(0);
  normtabFillTables(0);
  normtabDisableFields(1);
  uiDataChangeAnnounce("normtab");
  return true;
}

void deleteTable() {
  Page& p = page();
  std::vector<PG_NORMTAB_TAB>& list = normtabList();
  int entry = static_cast<int>(rt::guiGetState(g(COM_AUSWAHL)));
  std::int64_t pos = entry >= 0 ? rt::guiGetItemData(g(COM_AUSWAHL), entry) : -1;
  if (pos >= 0 && pos < static_cast<std::int64_t>(list.size())) {
    if (sysMessageAskDelete("Soll die gewählte Normtabelle wirklich gelöscht werden?", "", kUiMsgWarning, 1,
                            "Ja", 0, "Nein") != 1)
      return;
    const std::string& file = list[static_cast<std::size_t>(pos)].zFile;
    // The file has to go too, since saving does not remove files and the next load would bring the
    // table back. A table never saved has an empty name, fails the test and deletes nothing.
    if (normtabIsPlainFileName(file)) rt::fsDelete(normtabFolder() + file);
    // `file` refers into this entry, so it must not be used after the erase. Later tables move
    // down one position, which is why the chooser is filled again.
    list.erase(list.begin() + pos);
    p.work.reset();
    rt::guiSetState(g(COM_AUSWAHL), -1);
    normtabResetFields(0);
    normtabFillTables(0);
    normtabDisableFields(1);
  }
  uiDataChangeAnnounce("normtab");
}

// Birth-date range of a required time of the meet year, by its kind.
void boundsOf(std::int64_t typ, std::int64_t wertmin, std::int64_t wertmax, std::int64_t year,
              PG_NORMTAB_WERT& w) {
  // Ages turn into dates in reverse order: the oldest gives the earliest birth date. For the meet
  // year 2024 and ages 11 to 12 the range is 20120101 to 20131231.
  auto byAges = [&](std::int64_t youngest, std::int64_t oldest) {  // oldest < 0: open
    // A stored age far beyond any (from a file read before its ages were checked) must not
    // overflow the birth dates counted back from it.
    youngest = std::clamp<std::int64_t>(youngest, 0, 999);
    // Only the upper end is limited, so a negative value stays negative and keeps its meaning of
    // open.
    oldest = std::min<std::int64_t>(oldest, 999);
    w.iJGvon = oldest < 0 ? 19000101 : (year - oldest) * 10000 + 101;
    w.iJGbis = (year - youngest) * 10000 + 1231;
  };
  switch (typ) {
    case 0: {
      // Here the bounds are dates, of which only the year counts. A 0 is open: 20100101 and 0 give
      // 20100101 to 21001231.
      std::int64_t a = wertmin / 10000, b = wertmax / 10000;
      w.iJGvon = (a == 0 ? 1900 : a) * 10000 + 101;
      w.iJGbis = (b == 0 ? 2100 : b) * 10000 + 1231;
      break;
    }
    case 1:  // ages as stored; an upper age of 0 is open
      byAges(wertmin, wertmax == 0 ? -1 : wertmax);
      break;
    case 2: {  // youth classes: lowest age of the first class to the highest of the second
      std::string lo = convYouthClass(std::to_string(wertmin), CONV_DB, CONV_AGE_MIN);
      std::string hi = convYouthClass(std::to_string(wertmax), CONV_DB, CONV_AGE_MAX);
      std::int64_t young = lo.empty() ? 0 : toInt(lo);
      std::int64_t old = hi.empty() ? -1 : toInt(hi);
      // Classes stored in reverse order would give a range that ends before it starts. An open
      // upper end is negative and is not swapped.
      if (old >= 0 && old < young) std::swap(old, young);
      byAges(young, old);
      break;
    }
    case 3:  // Masters classes: class n covers the ages n to n + 4
      byAges(wertmin, wertmax == 0 ? -1 : wertungMastersTop(wertmax));
      break;
    // An unknown kind leaves both bounds at 0, the defaults of the fresh value.
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void normtabResetFields(int mode) {
  if (mode == 0) {
    rt::guiSetState(g(COM_AUSWAHL), -1);
    rt::guiSetText(g(STR_NAME), "");
    rt::guiSetText(g(STR_KURZ), "");
    rt::guiSetState(g(OPT_ZEIT), 1);
    // With -2 saveTable refuses until chooseTable or newTable sets another marker.
    page().tableMarker = -2;
    for (Id id : {STR_NAME, STR_KURZ, OPT_ZEIT, OPT_LENP, BUT_SPEICHERN, BUT_LOESCHEN}) disable(id, true);
    uiListClear(g(LII_WERTE), 0);
  }
  rt::guiSetText(g(STR_WERT), "");
  // The next stored value is appended instead of overwriting the one shown before.
  page().valueMarker = -1;
}

void normtabFillTables(int withStrokes) {
  const std::int64_t icon = uiImageGet(uiPictureOfMenuItem(11), 16, 16);
  std::int64_t combo = g(COM_AUSWAHL);
  rt::guiClearItems(combo);
  const std::vector<PG_NORMTAB_TAB>& list = normtabList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    int item = rt::guiAddItem(combo, -1, list[i].zName, icon);
    // The position in the list travels with the entry; chooseTable and deleteTable read it back
    // and check it against the current list size.
    rt::guiSetItemData(combo, item, static_cast<long long>(i));
  }
  if (withStrokes == 1) {
    std::int64_t strokes = g(COM_SCHWIMMART);
    rt::guiClearItems(strokes);
    // Codes 0 to 4 are the whole strokes, 5 to 8 the leg work of the first four: 5 is
    // "Kraulbeine", 8 is "Delphinbeine". The order matters, since showValue and storeValue treat
    // the entry position as the code.
    for (int code = 0; code <= 8; ++code) {
      int item =
          rt::guiAddItem(strokes, -1, convStrokeTechnique(std::to_string(code), "", CONV_DB, CONV_GERMAN, 0));
      rt::guiSetItemData(strokes, item, code);
    }
  }
}

// The table chooser, the button for a new table and the import controls are not in this list, so
// there is a way to start editing while the rest is disabled.
void normtabDisableFields(int flag) {
  for (Id id : {STR_NAME, STR_KURZ, OPT_ZEIT, OPT_LENP, BUT_SPEICHERN, BUT_LOESCHEN, LII_WERTE, DAT_VON,
                DAT_BIS, STR_WERT, STR_DISTANZ, COM_SCHWIMMART, OPT_M, OPT_W, OPT_KLEINER, OPT_GROESSER,
                BUT_WERTSPEICHERN, BUT_WERTLOESCHEN})
    disable(id, flag != 0);
}

void normtabFillValues() {
  std::int64_t list = g(LII_WERTE);
  int selected = static_cast<int>(rt::guiGetState(list));
  int before = rt::guiCountItems(list);
  uiListClear(list, 0);
  if (page().work) {
    const std::vector<PG_NORMTAB_WERT>& werte = page().work->Werte;
    for (std::size_t i = 0; i < werte.size(); ++i) {
      const PG_NORMTAB_WERT& w = werte[i];
      // Line breaks separate the three columns set up in normtabHookUiLoaded: date range, distance
      // with stroke, gender.
      std::string row = convDate(std::to_string(w.iJGvon), CONV_DB, CONV_DSV) + " - " +
                        convDate(std::to_string(w.iJGbis), CONV_DB, CONV_DSV) + "\n" +
                        std::to_string(w.iDistanz) + "m " +
                        convStrokeTechnique(std::to_string(w.iSchwimmart), "", CONV_DB, CONV_GERMAN, 0) +
                        "\n" + convGender(std::to_string(w.iGens), CONV_DB, CONV_GERMAN);
      int item = rt::guiAddItem(list, -1, row);
      rt::guiSetItemData(list, item, static_cast<long long>(i));
    }
  }
  // An equal row count means a value was overwritten in place, so the old row can be selected
  // again. After adding or deleting, the same row number might stand for another value, and
  // nothing is selected.
  if (rt::guiCountItems(list) == before && selected >= 0) rt::guiSetState(list, selected);
}

int normtabFillPflichtzeitMeets() {
  std::int64_t combo = g(COM_PZVERANST);
  rt::guiClearItems(combo);
  std::vector<NORMTAB_MEET> meets;
  if (!normtabQueryQualifyingMeets(meets)) return 0;
  for (const NORMTAB_MEET& m : meets) {
    std::string text = convDate(std::to_string(m.iDatumvon), CONV_DB, CONV_GERMAN) + " - " + m.zName;
    int item = rt::guiAddItem(combo, -1, text, uiIconCourse(m.iBahnlaenge));
    rt::guiSetItemData(combo, item, m.iId);
  }
  // The query sorts by date in descending order, so the first entry is the latest meet.
  rt::guiSetState(combo, 0);
  return 1;
}

// Builds a new table from the meet picked in the chooser: name and year come from the meet, the
// values from its qualifying times. Returns 0 if no meet is chosen or found, or a query fails, and
// 1 after the table is saved.
int normtabFromPflichtzeiten() {
  std::int64_t combo = g(COM_PZVERANST);
  int entry = static_cast<int>(rt::guiGetState(combo));
  if (entry < 0) return 0;
  std::int64_t id = rt::guiGetItemData(combo, entry);
  std::vector<NORMTAB_MEET> meets;
  if (!normtabQueryMeet(id, meets)) return 0;
  std::vector<PG_NORMTAB_TAB>& list = normtabList();
  std::int64_t year = 0;
  std::optional<std::size_t> created;
  for (const NORMTAB_MEET& m : meets) {
    const std::string& name = m.zName;
    // The first day is a yyyymmdd number, so 20240517 gives 2024, the year from which boundsOf
    // counts ages back.
    year = m.iDatumvon / 10000;
    std::set<std::string> taken;
    for (const PG_NORMTAB_TAB& t : list) taken.insert(t.zFile);
    PG_NORMTAB_TAB t;
    t.zName = "Pflichtzeiten " + name;
    t.zFile = normtabFreeFileName(normtabFolder(), "pz-" + expSafeFileName(name), "pz", taken);
    list.push_back(t);
    // A position is remembered rather than a reference, because a reference could become invalid
    // when the list grows.
    created = list.size() - 1;
  }
  if (!created) return 0;

  std::vector<NORMTAB_QUALIFYING> times;
  if (!normtabQueryQualifyingTimes(id, times)) return 0;
  std::vector<PG_NORMTAB_WERT> werte;
  for (const NORMTAB_QUALIFYING& q : times) {
    PG_NORMTAB_WERT w;
    w.iWert = q.iZeit;
    w.iDistanz = q.iLaenge;
    w.iSchwimmart = q.iSchwimmart;
    w.iGens = q.iGens;
    // A required time is met by a faster swim, that is by a result below the value.
    w.iWahr = 0;
    boundsOf(q.iTyp, q.iWertmin, q.iWertmax, year, w);
    werte.push_back(w);
  }
  list[*created].Werte = std::move(werte);

  // Unlike saveTable, this writes the files at once.
  normtabSave();
  uiDataChangeAnnounce("normtab");
  page().work.reset();
  normtabResetFields(0);
  normtabFillTables(1);
  normtabDisableFields(1);
  uiMessageAdd("normtabimp", "Die neue Normtabelle wurde erfolgreich aus den Pflichtzeiten generiert.",
               kUiMsgSuccess);
  uiMessageShow("Normtabellen-Import", "normtabimp", -1, 0, 1, "OK");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void normtabHookUiDefinition() {
  using pagekit::label;
  // Every box, frame and tab opened below needs its own dlgClose, innermost first; a missing or
  // extra one shifts all the controls after it into the wrong container.
  uiContainerBegin("NORMTAB", "Normtabellen", 1);
  dlgPanel("");
  dlgTab("Bearbeiten");
  dlgVBox("item:3");

  dlgHBox("item:2");
  dlgGadget("text", "", "Normtabelle auswählen:");
  dlgGadget("combobox", "#COM_NORMTAB_AUSWAHL", "", "#KX_ComboBox_Image");
  dlgGadget("button", "#BUT_NORMTAB_NEU", "neu anlegen");
  dlgClose();

  dlgFrame("", "");
  dlgGridBox(2, "item:2");
  label("Name der Normtabelle:");
  dlgGadget("string", "#STR_NORMTAB_NAME");
  label("Kürzel für Anzeige:");
  dlgGadget("string", "#STR_NORMTAB_KURZ");
  label("Bezug:");
  dlgHBox("no");
  dlgGadget("option", "#OPT_NORMTAB_ZEIT", "Zeit", "", -1, -1, -1, -1, "group='bezug'");
  dlgGadget("option", "#OPT_NORMTAB_LENP", "LEN-Punkte", "", -1, -1, -1, -1, "group='bezug'");
  dlgClose();
  dlgClose();
  dlgClose();

  dlgFrame("", "Einzelwerte");
  dlgHBox("item:1");
  dlgGadget("listicon", "#LII_NORMTAB_WERTE", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection", 450);
  dlgVBox("no");
  dlgGridBox(2, "item:2");
  label("Geburtsdatum von:");
  dlgHBox("no");
  dlgGadget("date", "#DAT_NORMTAB_VON", "", "", 100);
  dlgGadget("text", "", "bis:");
  dlgGadget("date", "#DAT_NORMTAB_BIS", "", "", 100);
  dlgClose();
  label("Geschlecht:");
  dlgHBox("no");
  // The group name ties the buttons that exclude each other. Gender, comparison and reference need
  // different names, or choosing one would clear another.
  dlgGadget("option", "#OPT_NORMTAB_M", "männlich", "", -1, -1, -1, -1, "group='gens'");
  dlgGadget("option", "#OPT_NORMTAB_W", "weiblich", "", -1, -1, -1, -1, "group='gens'");
  dlgClose();
  label("Distanz (m):");
  dlgGadget("string", "#STR_NORMTAB_DISTANZ", "", "#KX_String_Numeric");
  label("Schwimmart:");
  dlgGadget("combobox", "#COM_NORMTAB_SCHWIMMART");
  label("Wert:");
  dlgGadget("string", "#STR_NORMTAB_WERT");
  label("erfüllt wenn:");
  dlgHBox("no");
  dlgGadget("option", "#OPT_NORMTAB_KLEINER", "kleiner", "", -1, -1, -1, -1, "group='wahr'");
  dlgGadget("option", "#OPT_NORMTAB_GROESSER", "größer", "", -1, -1, -1, -1, "group='wahr'");
  dlgClose();
  dlgEmpty(2);
  dlgHBox("equal", 2);
  dlgGadget("button", "#BUT_NORMTAB_WERTSPEICHERN", "neuen Einzelwert anlegen");
  dlgGadget("button", "#BUT_NORMTAB_WERTLOESCHEN", "Einzelwert löschen");
  dlgClose();
  dlgClose();
  dlgEmpty();
  dlgClose();
  dlgClose();
  dlgClose();

  dlgHBox("no");
  dlgGadget("button", "#BUT_NORMTAB_SPEICHERN", "Speichern", "#KX_Button_Default");
  dlgGadget("button", "#BUT_NORMTAB_LOESCHEN", "Tabelle löschen");
  dlgClose();

  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Importieren");
  dlgVBox("no");
  dlgFrame("", "neue Normtabelle aus Pflichtzeiten erzeugen");
  dlgVBox("no");
  dlgHBox("item:2");
  dlgGadget("text", "", "Veranstaltungen mit Pflichtzeiten:");
  dlgGadget("combobox", "#COM_NORMTAB_PZVERANST", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgHBox("no");
  dlgGadget("button", "#BUT_NORMTAB_PZIMPORT", "Normtabelle erzeugen");
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();
  dlgClose();  // tab

  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("NORMTAB", 11);
}

void normtabHookUiLoaded() {
  // Each option group starts with one button set, so a first new value has a defined gender and
  // comparison even if the user touches neither.
  rt::guiSetState(g(OPT_ZEIT), 1);
  rt::guiSetState(g(OPT_M), 1);
  rt::guiSetState(g(OPT_KLEINER), 1);
  uiListAddColumn("#LII_NORMTAB_WERTE", 0, "Bereich", 30, ".*", -1);
  uiListAddColumn("#LII_NORMTAB_WERTE", 1, "Strecke", 45, ".*", -1);
  uiListAddColumn("#LII_NORMTAB_WERTE", 2, "Geschlecht", 25, ".*", -1);
  disable(BUT_WERTLOESCHEN, true);
  // A time typed into the value field is tidied when the field is left.
  uiEventWantLostFocus(g(STR_WERT));
  // A single value is stored into the table being edited by its button; the table, with its values,
  // by "speichern". Another value, another table or a new one asks first; the value settles first.
  uiFormBind({g(CON), g(BUT_WERTSPEICHERN),
              {g(DAT_VON), g(DAT_BIS), g(OPT_M), g(OPT_W), g(STR_DISTANZ), g(COM_SCHWIMMART), g(STR_WERT),
               g(OPT_KLEINER), g(OPT_GROESSER)},
              {g(LII_WERTE), g(COM_AUSWAHL), g(BUT_NEU)}, [] { return storeValue(); }});
  uiFormBind({g(CON), g(BUT_SPEICHERN), {g(STR_NAME), g(STR_KURZ), g(OPT_ZEIT), g(OPT_LENP), g(LII_WERTE)},
              {g(COM_AUSWAHL), g(BUT_NEU)}, [] { return saveTable(); }});
  // The meet whose qualifying times are taken over by the button.
  uiFormChoices(g(CON), {g(COM_PZVERANST)});
}

// Sends clicks and changes to the functions above. The two save buttons go through
// uiFormSaveButton, with storeValue and saveTable bound to them in normtabHookUiLoaded.
void normtabUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // Opening the page starts without a chosen table: a working copy left from before is
      // dropped, and the choosers are filled from the current list and database.
      page().work.reset();
      normtabResetFields(0);
      normtabFillTables(1);
      normtabFillPflichtzeitMeets();
      normtabDisableFields(1);
      uiFormShown(g(BUT_SPEICHERN));
      uiFormShown(g(BUT_WERTSPEICHERN));
      break;
    case UiAction::Click:
      if (gadget == g(BUT_NEU))
        newTable();
      else if (gadget == g(BUT_SPEICHERN))
        uiFormSaveButton(g(BUT_SPEICHERN));
      else if (gadget == g(BUT_LOESCHEN))
        deleteTable();
      else if (gadget == g(BUT_WERTSPEICHERN))
        uiFormSaveButton(g(BUT_WERTSPEICHERN));
      else if (gadget == g(BUT_WERTLOESCHEN))
        deleteValue();
      else if (gadget == g(BUT_PZIMPORT))
        normtabFromPflichtzeiten();
      break;
    case UiAction::Change:
      if (gadget == g(COM_AUSWAHL))
        chooseTable();
      else if (gadget == g(LII_WERTE))
        showValue();
      break;
    case UiAction::LostFocus:
      // Only times are tidied; a points value is left as typed.
      if (gadget == g(STR_WERT) && workKind() == 0)
        rt::guiSetText(g(STR_WERT), miscTidyTime(rt::guiGetText(g(STR_WERT))));
      break;
    default:
      break;
  }
}

// List and page are reset together, since the page remembers a position in the list that would no
// longer fit.
void normtabReset() {
  normtabResetList();
  page() = Page{};
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::BeforePrefsValidation, &normtabHookBeforePrefsValidation},
    {SysEvent::ExternalFileOpen, &normtabHookExternalFileOpen},
    {SysEvent::ExternalFileSave, &normtabHookExternalFileSave},
    {SysEvent::UiDefinition, &normtabHookUiDefinition},
    {SysEvent::UiLoaded, &normtabHookUiLoaded},
};

}  // namespace

// A constant at namespace scope is visible only in its own source file by default; this
// declaration gives the definition below external linkage.
extern const SysModule normtabModule;
const SysModule normtabModule = {kIdNames, kHooks, &normtabUiEvents};
