// Page "Zeitplan bearbeiten": the working schedule of the chosen meet, its hand-entered parts edited
// in place and written with the next recalculation.
#include "meet/wkztplan_page.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "meet/wkpick_page.h"
#include "meet/wkztplan.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"
#include "ui/uiList.h"
#include "ui/uiWindow.h"

// Replaces the working schedule by the one of the chosen meet; nothing without a meet.
static void wkztplanReload();
// Fills the complete list from the working schedule.
static void wkztplanFillComplete();
// Fills the element list for the chosen row of the complete list.
static void wkztplanFillElements();
// Shows the chosen element in the edit fields and enables what may be edited.
static void wkztplanShowElement();
// Stores the edit into the working schedule; 0 when no element is chosen or a value is refused
// (told; the working schedule keeps its value).
static int wkztplanStoreElement();
// Recalculates and writes the schedule of the chosen meet; 0 without a meet.
static int wkztplanRecalculate();

namespace {

#define WKZTPLAN_IDS(X)                                \
  X(CON, "#CON_WKZTPLAN")                              \
  X(COM_VERANSTALTUNG, "#COM_WKZTPLAN_VERANSTALTUNG")  \
  X(SPL, "#SPL_WKZTPLAN")                              \
  X(LII_KOMPLETT, "#LII_WKZTPLAN_KOMPLETT")            \
  X(BUT_NEU, "#BUT_WKZTPLAN_NEU")                      \
  X(BUT_LOESCHEN, "#BUT_WKZTPLAN_LOESCHEN")            \
  X(LII_EINZEL, "#LII_WKZTPLAN_EINZEL")                \
  X(STR_WERT1, "#STR_WKZTPLAN_WERT1")                  \
  X(STR_WERT2, "#STR_WKZTPLAN_WERT2")                  \
  X(TXT_FORMAT, "#TXT_WKZTPLAN_FORMAT")                \
  X(STR_TEXT, "#STR_WKZTPLAN_TEXT")                    \
  X(BUT_SPEICHERN, "#BUT_WKZTPLAN_SPEICHERN")
QUV_DECLARE_IDS(wkztplan, WKZTPLAN_IDS)

constexpr int kBlue = rt::guiRgb(150, 210, 255);
constexpr int kLightGrey = rt::guiRgb(220, 220, 220);
constexpr int kGrey = rt::guiRgb(120, 120, 120);

// What an element of the chosen entry is and how its value is edited.
enum class Form { TimePoint, Duration, Text };

struct Element {
  const char* label;
  Form form;
  bool editable;
  std::int64_t* number = nullptr;
  std::string* text = nullptr;
};

// The record shown in the element list: 1 session, 2 competition, 3 heat (0 none), by its
// positions in the working schedule as the complete list's key names them.
struct Shown {
  int kind = 0;
  int s = -1, w = -1, h = -1;
  bool operator==(const Shown&) const = default;
};

struct Page {
  WKZTPLAN_ZEITPLAN plan;
  Shown shown;
  // The element the edit fields show (its index in elements(), -1 none): a change event of the
  // element list that names the same element (a header click) leaves a typed value alone.
  std::int64_t shownElement = -1;
};

Page& page() {
  static Page p;
  return p;
}

std::int64_t chosenMeet() {
  return wkpickChosen(g(COM_VERANSTALTUNG));
}

std::string timeText(std::int64_t v) {
  return wkztplanTimeText(v) + " Uhr";
}

std::string durationText(std::int64_t v) {
  return wkztplanDurationText(v) + " min";
}

std::string valueText(const Element& e) {
  if (e.form == Form::Text) return *e.text;
  return e.form == Form::TimePoint ? timeText(*e.number) : durationText(*e.number);
}

// The elements of the shown record; empty when none is shown or it is gone.
std::vector<Element> elements() {
  Page& p = page();
  const Shown& r = p.shown;
  if (r.s < 0 || static_cast<std::size_t>(r.s) >= p.plan.abschnitte.size()) return {};
  WKZTPLAN_ABSCHNITT& a = p.plan.abschnitte[static_cast<std::size_t>(r.s)];
  if (r.kind == 1) {
    return {{"Einlass", Form::TimePoint, true, &a.iEinlass},
            {"Einschwimmen", Form::TimePoint, true, &a.iEinschwimmen},
            {"Kampfrichtersitzung", Form::TimePoint, true, &a.iKarisitzung},
            {"techn. Sitzung", Form::TimePoint, true, &a.iTechsitzung},
            {"Mannschaftsleitersitzung", Form::TimePoint, true, &a.iMannsitzung},
            {"Beginn", Form::TimePoint, true, &a.iBeginn},
            {"relativ zu", Form::Text, true, nullptr, &a.zRelativ},
            {"Ende", Form::TimePoint, false, &a.iEnde}};
  }
  if (r.w < 0 || static_cast<std::size_t>(r.w) >= a.wettkaempfe.size()) return {};
  WKZTPLAN_WETTKAMPF& w = a.wettkaempfe[static_cast<std::size_t>(r.w)];
  if (r.kind == 2) {
    return {{"Beginn", Form::TimePoint, false, &w.iBeginn},
            {"Pause je Lauf", Form::Duration, true, &w.iPauselauf},
            {"Pause nach Wettkampf", Form::Duration, true, &w.iPausenach},
            {"Pausentext", Form::Text, true, nullptr, &w.zPausetext},
            {"Ende", Form::TimePoint, false, &w.iEnde}};
  }
  if (r.kind != 3 || r.h < 0 || static_cast<std::size_t>(r.h) >= w.laeufe.size()) return {};
  WKZTPLAN_LAUF& l = w.laeufe[static_cast<std::size_t>(r.h)];
  return {{"Beginn", Form::TimePoint, false, &l.iZeit},
          {"Pause nach Lauf (WK)", Form::Duration, false, &w.iPauselauf},
          {"Pause nach Lauf", Form::Duration, true, &l.iPausenach},
          {"Pausentext", Form::Text, true, nullptr, &l.zPausetext}};
}

// The element of the chosen row of the element list, found by the index its row holds (a header
// click reorders the rows); false when none is chosen.
bool chosenElement(Element& out) {
  const std::int64_t index = pagekit::chosenRecord(g(LII_EINZEL));
  const std::vector<Element> all = elements();
  if (index < 0 || static_cast<std::size_t>(index) >= all.size()) return false;
  out = all[static_cast<std::size_t>(index)];
  return true;
}

// The record the chosen row of the complete list names by its key; kind 0 when none is chosen.
Shown chosenEntry() {
  const std::int64_t complete = g(LII_KOMPLETT);
  const int row = static_cast<int>(rt::guiGetState(complete));
  Shown r;
  if (row < 0 || row >= rt::guiCountItems(complete)) return r;
  const std::string key = rt::guiGetItemText(complete, row, 5);
  if (std::sscanf(key.c_str(), "%d/%d/%d", &r.s, &r.w, &r.h) != 3 || r.s < 0) return Shown{};
  r.kind = r.w < 0 ? 1 : r.h < 0 ? 2 : 3;
  return r;
}

int addRow(Id list, const std::string& line) {
  return rt::guiAddItem(g(list), -1, line);
}

std::string twoDigits(std::int64_t v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// A value field as the stored number: right-aligned to two characters with "0", longer text cut to
// its first two; -1 when it holds no number.
std::int64_t fieldValue(Id field) {
  const std::string typed = rt::guiGetText(g(field));
  const std::string t = typed.size() >= 2 ? typed.substr(0, 2) : std::string(2 - typed.size(), '0') + typed;
  for (char c : t)
    if (c < '0' || c > '9') return -1;
  return (t[0] - '0') * 10 + (t[1] - '0');
}

void refuse(const std::string& text) {
  uiMessageShow(text, "", kUiMsgError, 0, 1, "OK");
}

// A change stored with "Änderungen speichern" lives in the working schedule only: leaving the
// page or choosing another meet asks whether to write it (by the recalculation) before it is gone.
void holdPlanChange() {
  const std::int64_t meet = chosenMeet();
  uiHoldBind(g(BUT_NEU), [meet] {
    if (uiMessageShow("Die gespeicherten Änderungen am Zeitplan wurden noch nicht übernommen. Soll der Zeitplan "
                      "jetzt neu berechnet und gespeichert werden?",
                      "", kUiMsgWarning, 0, 1, "Ja", 2, "Nein") != 1)
      return;
    wkztplanCalcSchedule(meet, -1, 1, &page().plan);
    uiEventPost(kUiEventGadget, kUiWinMain, g(COM_VERANSTALTUNG), kUiTypeChange);
  });
  uiHoldTyped(g(BUT_NEU));
}

}  // namespace

void wkztplanReload() {
  const std::int64_t meet = chosenMeet();
  if (meet < 0) return;
  page().plan = WKZTPLAN_ZEITPLAN{};
  page().shown = Shown{};
  page().shownElement = -1;
  wkztplanLoad(meet, page().plan);
}

void wkztplanFillComplete() {
  const std::int64_t list = g(LII_KOMPLETT);
  uiListClear(list, 0);
  const WKZTPLAN_ZEITPLAN& plan = page().plan;
  for (std::size_t s = 0; s < plan.abschnitte.size(); ++s) {
    const WKZTPLAN_ABSCHNITT& a = plan.abschnitte[s];
    const std::string sk = std::to_string(s);
    int row = addRow(LII_KOMPLETT, "Abschnitt " + std::to_string(s + 1) + "\n" + timeText(a.iBeginn) + "\n" +
                                       timeText(a.iEnde) + "\n\n\n" + sk + "/-1/-1");
    rt::guiSetItemColor(list, row, rt::kGuiColorBack, kBlue);
    for (std::size_t c = 0; c < a.wettkaempfe.size(); ++c) {
      const WKZTPLAN_WETTKAMPF& w = a.wettkaempfe[c];
      const std::string wk = sk + "/" + std::to_string(c);
      row = addRow(LII_KOMPLETT, "   Wettkampf " + std::to_string(w.iNr) + "\n" + timeText(w.iBeginn) + "\n" +
                                     timeText(w.iEnde) + "\n" + durationText(w.iPausenach) + "\n" + w.zPausetext +
                                     "\n" + wk + "/-1");
      rt::guiSetItemColor(list, row, rt::kGuiColorBack, kLightGrey);
      for (std::size_t h = 0; h < w.laeufe.size(); ++h) {
        const WKZTPLAN_LAUF& l = w.laeufe[h];
        addRow(LII_KOMPLETT, "      Lauf " + std::to_string(h + 1) + "\n" + timeText(l.iZeit) + "\n\n" +
                                 wkztplanDurationText(w.iPauselauf) + " + " + durationText(l.iPausenach) + "\n" +
                                 l.zPausetext + "\n" + wk + "/" + std::to_string(h));
      }
    }
  }
}

void wkztplanFillElements() {
  const std::int64_t list = g(LII_EINZEL);
  uiListClear(list, 0);
  page().shown = chosenEntry();
  page().shownElement = -1;
  if (page().shown.kind == 0) return;
  const std::vector<Element> all = elements();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Element& e = all[i];
    const int column = e.form == Form::Text ? 3 : e.form == Form::TimePoint ? 1 : 2;
    std::string line = e.label;
    for (int c = 1; c <= 3; ++c) line += "\n" + (c == column ? valueText(e) : std::string());
    const int item = addRow(LII_EINZEL, line);
    rt::guiSetItemData(list, item, static_cast<std::int64_t>(i));
    if (!e.editable) rt::guiSetItemColor(list, item, rt::kGuiColorFront, kGrey);
  }
}

void wkztplanShowElement() {
  const UiFormShownOnReturn shown({g(BUT_SPEICHERN)});
  for (Id id : {STR_WERT1, STR_WERT2, STR_TEXT}) {
    rt::guiSetText(g(id), "");
    rt::guiDisable(g(id), true);
  }
  rt::guiDisable(g(BUT_SPEICHERN), true);
  page().shownElement = pagekit::chosenRecord(g(LII_EINZEL));
  Element e{};
  if (!chosenElement(e) || !e.editable) return;
  if (e.form == Form::Text) {
    rt::guiSetText(g(STR_TEXT), *e.text);
    rt::guiDisable(g(STR_TEXT), false);
  } else {
    const bool point = e.form == Form::TimePoint;
    rt::guiSetText(g(STR_WERT1), twoDigits(miscTimePart(*e.number, point ? 0 : 1)));
    rt::guiSetText(g(STR_WERT2), twoDigits(miscTimePart(*e.number, point ? 1 : 2)));
    rt::guiSetText(g(TXT_FORMAT), point ? "(Zeitpunkt, HH:MM)" : "Zeitdauer (MM:SS)");
    rt::guiDisable(g(STR_WERT1), false);
    rt::guiDisable(g(STR_WERT2), false);
  }
  rt::guiDisable(g(BUT_SPEICHERN), false);
}

int wkztplanStoreElement() {
  Element e{};
  if (!chosenElement(e) || !e.editable) return 0;
  if (e.form == Form::Text) {
    *e.text = rt::guiGetText(g(STR_TEXT));
    return 1;
  }
  const std::int64_t first = fieldValue(STR_WERT1);
  const std::int64_t second = fieldValue(STR_WERT2);
  if (e.form == Form::TimePoint) {
    if (first < 0 || second < 0 || first > 23 || second > 59) {
      refuse("Die Uhrzeit ist ungültig: Die Stunden müssen zwischen 0 und 23, die Minuten zwischen 0 und 59 "
             "liegen.");
      return 0;
    }
    *e.number = first * 10000 + second * 100;
  } else {
    if (first < 0 || second < 0 || first > 59 || second > 59) {
      refuse("Die Zeitdauer ist ungültig: Minuten und Sekunden müssen zwischen 0 und 59 liegen.");
      return 0;
    }
    *e.number = first * 100 + second;
  }
  return 1;
}

int wkztplanRecalculate() {
  const std::int64_t meet = chosenMeet();
  if (meet < 0) return 0;
  return wkztplanCalcSchedule(meet, -1, 1, &page().plan);
}

namespace {

// Another desk stored something: the schedule is read anew keeping the chosen entry and element.
// Changes stored into the working schedule and not yet written keep it as it is; a value being typed
// stays in its field.
void refreshFromElsewhere() {
  Page& p = page();
  const std::int64_t meet = chosenMeet();
  wkpickFillMeets(g(COM_VERANSTALTUNG));
  if (pagekit::rowOfRecord(g(COM_VERANSTALTUNG), meet) >= 0) pagekit::chooseRecord(g(COM_VERANSTALTUNG), meet);
  const bool sameMeet = chosenMeet() == meet;
  if (sameMeet && uiHoldDue(g(BUT_NEU))) return;
  const std::int64_t complete = g(LII_KOMPLETT), focus = rt::guiGetFocus();
  const int row = static_cast<int>(rt::guiGetState(complete));
  const std::string key = row >= 0 && row < rt::guiCountItems(complete) ? rt::guiGetItemText(complete, row, 5) : "";
  const std::int64_t element = pagekit::chosenRecord(g(LII_EINZEL));
  wkztplanReload();
  wkztplanFillComplete();
  if (!sameMeet) {
    // The meet is gone: what was changed in its schedule has nothing left to be written to.
    uiHoldRelease(g(BUT_NEU));
    wkztplanFillElements();
    wkztplanShowElement();
    return;
  }
  for (int r = 0; !key.empty() && r < rt::guiCountItems(complete); ++r)
    if (rt::guiGetItemText(complete, r, 5) == key) rt::guiSetState(complete, r);
  wkztplanFillElements();
  if (pagekit::rowOfRecord(g(LII_EINZEL), element) >= 0) pagekit::chooseRecord(g(LII_EINZEL), element);
  // Disabling the field being typed in would take the keys from it.
  const bool typing = focus == g(STR_WERT1) || focus == g(STR_WERT2) || focus == g(STR_TEXT);
  if (typing && pagekit::chosenRecord(g(LII_EINZEL)) == element)
    p.shownElement = element;
  else
    wkztplanShowElement();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkztplanHookUiDefinition() {
  const std::string list = "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection";
  uiContainerBegin("WKZTPLAN", "Zeitplan bearbeiten", 2);
  dlgHBox("item:2");
  dlgGadget("text", "", "Veranstaltung:", "#KX_Text_Right");
  dlgGadget("combobox", "#COM_WKZTPLAN_VERANSTALTUNG", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgSplitter("#SPL_WKZTPLAN", 200, 300);
  dlgFrame("", "Berechneter Zeitplan der Veranstaltung");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKZTPLAN_KOMPLETT", "", list);
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKZTPLAN_NEU", "Zeitplan neu berechnen");
  dlgGadget("button", "#BUT_WKZTPLAN_LOESCHEN", "Zeitplan löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgFrame("", "Aktueller Eintrag");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKZTPLAN_EINZEL", "", list, 350, 250);
  dlgGridBox(2, "item:2");
  dlgGadget("text", "", "Wert:", "#KX_Text_Right");
  dlgHBox("no");
  dlgGadget("string", "#STR_WKZTPLAN_WERT1", "", "#KX_String_Numeric", 80);
  dlgGadget("text", "", "  :  ");
  dlgGadget("string", "#STR_WKZTPLAN_WERT2", "", "#KX_String_Numeric", 80);
  dlgGadget("text", "#TXT_WKZTPLAN_FORMAT", "(Zeitpunkt, HH:MM)");
  dlgClose();
  dlgGadget("text", "", "Text:", "#KX_Text_Right");
  dlgGadget("string", "#STR_WKZTPLAN_TEXT");
  dlgClose();  // grid
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKZTPLAN_SPEICHERN", "Änderungen speichern", "#KX_Button_Default");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // splitter
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKZTPLAN", 56);
}

void wkztplanHookUiLoaded() {
  const char* complete = "#LII_WKZTPLAN_KOMPLETT";
  uiListAddColumn(complete, 0, "Eintrag", 40, ".*", -1);
  uiListAddColumn(complete, 1, "Beginn", 10, "\\d{1,2}:\\d{2}", -1);
  uiListAddColumn(complete, 2, "Ende", 10, "\\d{1,2}:\\d{2}", -1);
  uiListAddColumn(complete, 3, "Pause danach", 10, "\\d{1,2}:\\d{2}", -1);
  uiListAddColumn(complete, 4, "Pausentext", 30, ".*", -1);
  uiListAddColumn(complete, 5, "", 0, ".*", -1);
  const char* single = "#LII_WKZTPLAN_EINZEL";
  uiListAddColumn(single, 0, "Element", 30, ".*", -1);
  uiListAddColumn(single, 1, "Zeitpunkt", 20, "\\d{1,2}:\\d{2}", -1);
  uiListAddColumn(single, 2, "Zeitdauer", 20, "\\d{1,2}:\\d{2}", -1);
  uiListAddColumn(single, 3, "Text", 30, ".*", -1);
  for (Id id : {STR_WERT1, STR_WERT2}) rt::guiSetAttribute(g(id), rt::kGuiAttrMaximum, 2);
  page() = Page{};
  for (Id id : {STR_WERT1, STR_WERT2, STR_TEXT, BUT_SPEICHERN}) rt::guiDisable(g(id), true);
  uiHoldContext(g(COM_VERANSTALTUNG));
  // A typed value or text of an element is stored into the working schedule by its button: another
  // element, another entry or another meet asks first.
  uiFormBind({g(CON), g(BUT_SPEICHERN), {g(STR_WERT1), g(STR_WERT2), g(STR_TEXT)},
              {g(LII_EINZEL), g(LII_KOMPLETT), g(COM_VERANSTALTUNG)}, [] {
                if (!wkztplanStoreElement()) return false;
                holdPlanChange();
                wkztplanFillElements();
                return true;
              }});
  uiContainerOnChangeElsewhere(g(CON), [] { refreshFromElsewhere(); });
}

void wkztplanUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  auto postMeetChange = [] { uiEventPost(kUiEventGadget, kUiWinMain, g(COM_VERANSTALTUNG), kUiTypeChange); };
  switch (uiEventAction(event)) {
    case UiAction::Opened: {
      // Seeding changes heats: a working schedule of old heats would time heats that are gone.
      const bool meets = uiDataChangeCheck(g(COM_VERANSTALTUNG), "db.wk.veranstaltung") == 1;
      const bool competitions = uiDataChangeCheck(g(CON), "db.wk.wettkampf") == 1;
      if (meets || competitions) wkpickFillMeets(g(COM_VERANSTALTUNG), true);
      break;
    }
    case UiAction::Change:
      if (gadget == g(COM_VERANSTALTUNG)) {
        wkztplanReload();
        wkztplanFillComplete();
        wkztplanFillElements();
        wkztplanShowElement();
        // The lists are filled: the loading text and its busy bar go.
        uiStatusSet(" ", 0);
      } else if (gadget == g(LII_KOMPLETT)) {
        // A header click keeps the chosen entry: its elements and a typed value stay.
        if (chosenEntry() == page().shown && page().shown.kind != 0) break;
        wkztplanFillElements();
        wkztplanShowElement();
      } else if (gadget == g(LII_EINZEL)) {
        if (pagekit::chosenRecord(g(LII_EINZEL)) == page().shownElement && page().shownElement >= 0) break;
        wkztplanShowElement();
      }
      break;
    case UiAction::Click:
      if ((gadget == g(BUT_NEU) || gadget == g(BUT_LOESCHEN)) && chosenMeet() < 0) {
        uiMessageShow("Bitte wählen Sie eine Veranstaltung aus.", "", kUiMsgInfo, 0, 1, "OK");
      } else if (gadget == g(BUT_SPEICHERN)) {
        // A refused value keeps the element chosen, so that it can be corrected.
        uiFormSaveButton(g(BUT_SPEICHERN));
      } else if (gadget == g(BUT_NEU)) {
        uiHoldDone(g(BUT_NEU));
        wkztplanRecalculate();
        postMeetChange();
      } else if (gadget == g(BUT_LOESCHEN)) {
        // The pauses and their texts were typed by hand: one click does not wipe them.
        if (!uiMessageAskDelete("Soll der Zeitplan der Veranstaltung wirklich gelöscht werden? Dabei gehen auch die "
                                "eingegebenen Pausen und Pausentexte verloren."))
          break;
        uiHoldDone(g(BUT_NEU));  // the schedule goes, and what was changed in it
        wkztplanClear(chosenMeet());
        postMeetChange();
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
    {SysEvent::UiDefinition, &wkztplanHookUiDefinition},
    {SysEvent::UiLoaded, &wkztplanHookUiLoaded},
};

}  // namespace

extern const SysModule wkztplanModule;
const SysModule wkztplanModule = {kIdNames, kHooks, &wkztplanUiEvents};
