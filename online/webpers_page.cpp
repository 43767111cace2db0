// Page "Personen in DORoze": the athletes the portal holds for the club, each compared with its
// local athlete; uploading new ones, taking data over in either direction, deleting portal records.
#include "online/webpers_page.h"

#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "online/web.h"
#include "online/webpers.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"

// Refills the portal list and the combo box of local athletes without a portal record; 0 when the
// portal answer or a statement failed.
static int webpersListSportler();
// Shows the selected row's data in both editors and makes it the current portal athlete.
static int webpersShowSportler();
// Uploads the athlete chosen in the combo box with its contact data; 1 when accepted.
static int webpersUploadNew();

namespace {

// Pairs of a short identifier, used as g(LII_SP) and the like, and the gadget's name. The gadget
// names must be spelled exactly as in webpersHookUiDefinition(), which creates the gadgets under
// them.
#define WEBPERS_IDS(X)                            \
  X(CON, "#CON_WEBPERS")                          \
  X(PAN, "#PAN_WEBPERS")                          \
  X(LII_SP, "#LII_WEBPERS_SP")                    \
  X(COM_SPNEU, "#COM_WEBPERS_SPNEU")              \
  X(BUT_SPNEU, "#BUT_WEBPERS_SPNEU")              \
  X(CHE_INAKTIV, "#CHE_WEBPERS_INAKTIV")          \
  X(EDT_SPLOKAL, "#EDT_WEBPERS_SPLOKAL")          \
  X(EDT_SPONLINE, "#EDT_WEBPERS_SPONLINE")        \
  X(BUT_SPLOKAL, "#BUT_WEBPERS_SPLOKAL")          \
  X(BUT_SPONLINE, "#BUT_WEBPERS_SPONLINE")        \
  X(BUT_SPLOESCHEN, "#BUT_WEBPERS_SPLOESCHEN")
QUV_DECLARE_IDS(webpers, WEBPERS_IDS)

constexpr std::int64_t kMenuAthletes = 34;
// Orange is the background for a portal record whose local id has no athlete, in the list and in
// the local editor. Red text marks such an id and rows changed online; grey text marks inactive
// athletes.
constexpr int kOrange = rt::guiRgb(255, 139, 0);
constexpr int kRed = rt::guiRgb(201, 36, 36);
constexpr int kGrey = rt::guiRgb(120, 120, 120);

// The buttons for taking data over and deleting act on this id and not on the list's selection.
// With -1 those operations return 0 at once.
struct Page {
  std::int64_t current = -1;  // local id of the portal athlete the editors show
};

// The one instance is created at the first call and shared by the functions of the page.
Page& page() {
  static Page p;
  return p;
}

// The local date as the page shows it ("" for none).
std::string localDate(std::int64_t yyyymmdd) {
  return convDate(std::to_string(yyyymmdd), 4, 100);
}

}  // namespace

std::int64_t webpersCurrent() {
  return page().current;
}

int webpersListSportler() {
  const std::int64_t list = g(LII_SP);
  const std::int64_t combo = g(COM_SPNEU);
  // The selection is remembered as a row number, because clearing the list loses it, and is set
  // again after the refill. It follows the position, not the athlete: if row 1 of four is deleted,
  // the athlete that moves up to row 1 is selected.
  const long long selected = rt::guiGetState(list);
  uiListClear(list, 0);
  rt::guiClearItems(combo);
  // The checkbox widens both lists: it drops "&aktiv=1" from the portal request and the condition
  // on active athletes from the local query.
  const bool inactive = rt::guiGetState(g(CHE_INAKTIV)) == 1;
  sysStatusProgress("Liste aller Sportler wird bezogen...", -2);

  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", std::string("action=listsportler") + (inactive ? "" : "&aktiv=1"), 1);
  // "empty" is a valid answer for a club without portal records: the loop below then adds no rows,
  // but the combo box is still filled. With other states both lists stay cleared.
  if (response.state != "success" && response.state != "empty") return 0;

  std::vector<std::int64_t> ids;
  for (const WEB_API_RESPONSE_LISTED& r : response.listed) {
    // A record without a local id is left out, since the page finds its athletes by that id.
    const std::int64_t idl = webNumber(r, "idl", -1);
    if (idl == -1) continue;
    const int found = webpersLocalRecord("sportler", idl);
    // A failed check ends the refill, so that a database error does not make a portal record look
    // as if its local id were invalid.
    if (found < 0) return 0;
    const bool local = found == 1;
    const std::string address = webText(r, "plz") + " " + webText(r, "ort") + ", " + webText(r, "adresse");
    const std::string localId = local ? std::to_string(idl) : "Ungültig: " + std::to_string(idl);
    const bool updated = webNumber(r, "updated") == 1;
    // The texts must keep the order of the columns added in webpersHookUiLoaded(): name, first
    // name, address, online id, local id, changed.
    const int row = rt::guiAddItem(list, -1,
                                   webLines({webText(r, "name"), webText(r, "vorname"), address,
                                          std::to_string(webNumber(r, "ido")), localId, updated ? "ja" : ""}),
                                   uiIconGender(webNumber(r, "gens", -1)));
    // webpersShowSportler() reads the id back from here, because the visible text may carry a
    // prefix, as in "Ungültig: 7".
    rt::guiSetItemData(list, row, idl);
    if (!local) {
      rt::guiSetItemColor(list, row, rt::kGuiColorBack, kOrange);
      // The 4 is the column "Lokale ID", counted from 0, so the red text points at the id that
      // does not match.
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, kRed, 4);
    }
    if (updated) rt::guiSetItemColor(list, row, rt::kGuiColorFront, kRed);
    // A record without "aktiv" counts as active. Grey is set after red, so for a row that is both
    // changed and inactive it is the later setting.
    if (webNumber(r, "aktiv", 1) == 0) rt::guiSetItemColor(list, row, rt::kGuiColorFront, kGrey);
    ids.push_back(idl);
  }
  // The check covers a list that has become shorter: with row 4 remembered and four rows left,
  // nothing is selected.
  if (selected >= 0 && selected < rt::guiCountItems(list)) rt::guiSetState(list, selected);

  std::vector<WEBPERS_ATHLETE> others;
  // The ids gathered above, including those without a local athlete, are excluded, so the combo
  // box offers athletes missing from this portal answer.
  if (!webpersQueryUnlisted(ids, inactive, others)) return 0;
  for (const WEBPERS_ATHLETE& a : others)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, a.zName, uiIconGender(a.iGeschlecht)), a.iId);
  // No athlete is preselected, so an upload needs a deliberate choice; webpersUploadNew() returns
  // 0 without one.
  rt::guiSetState(combo, -1);
  sysStatusProgress(" ", -2);
  return 1;
}

int webpersShowSportler() {
  const std::int64_t list = g(LII_SP);
  // Editors, buttons and the current id are reset before anything is requested. Each early return
  // below therefore leaves no data of the previous athlete and no enabled button.
  rt::guiSetText(g(EDT_SPLOKAL), "");
  rt::guiSetText(g(EDT_SPONLINE), "");
  for (Id id : {EDT_SPLOKAL, EDT_SPONLINE, BUT_SPLOKAL, BUT_SPONLINE, BUT_SPLOESCHEN}) rt::guiDisable(g(id), true);
  page().current = -1;
  rt::guiSetColor(g(EDT_SPLOKAL), rt::kGuiColorBack, -1);
  const long long row = rt::guiGetState(list);
  // No selected row is a normal case and counts as success: the page simply stays reset.
  if (row < 0) return 1;

  const std::int64_t id = rt::guiGetItemData(list, static_cast<int>(row));
  page().current = id;
  const std::string idText = std::to_string(id);
  sysStatusProgress("Daten zum Sportler " + idText + " werden bezogen...", -2);
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listsportler&idl=" + idText, 1);
  // Unlike in the list, "empty" is not accepted here, as the row stands for a record the portal
  // has just named.
  if (response.state != "success") return 0;
  WEB_API_RESPONSE_LISTED online;
  // A "success" without a record leaves online empty, and the texts read from it below come out as
  // "".
  if (!response.listed.empty()) online = response.listed[0];
  const std::string attest = webText(online, "attest");
  // Both editors get the same nine lines in the same order, so that the two sides can be compared
  // line by line. A line added here needs its counterpart in the local text below.
  rt::guiSetText(g(EDT_SPONLINE),
                 webLines({miscFormatName(webText(online, "name"), webText(online, "vorname")),
                        "Geburtsdatum: " + webpersShowDate(webText(online, "geburtstag")), webText(online, "adresse"),
                        webText(online, "plz") + " " + webText(online, "ort"), "Telefon: " + webText(online, "telefon"),
                        "Telefax: " + webText(online, "telefax"), "E-Mail: " + webText(online, "mail"),
                        "Gruppe: " + webText(online, "gruppe"),
                        attest == "0000-00-00" ? "kein Sportattest" : "Sportattest bis: " + webpersShowDate(attest)}));

  WEBPERS_LOCAL local;
  // The three-way result is needed here: -1 ends the display, while 0 is shown as an id without a
  // local athlete.
  const int found = webpersReadLocal(id, local);
  if (found < 0) return 0;
  if (found == 1) {
    rt::guiSetText(g(EDT_SPLOKAL),
                   webLines({miscFormatName(local.zName, local.zVorname), "Geburtsdatum: " + localDate(local.iGeburtstag),
                             local.zStrassenr, local.zPlz + " " + local.zOrt, "Telefon: " + local.zTel,
                             "Telefax: " + local.zFax, "E-Mail: " + local.zEmail, "Gruppe: " + local.zGruppe,
                             local.iAttest != 0 ? "Sportattest bis: " + localDate(local.iAttest) : "kein Sportattest"}));
    // Taking data over needs a local athlete in both directions, as the source or as the target,
    // so these two buttons stay disabled without one.
    rt::guiDisable(g(BUT_SPLOKAL), false);
    rt::guiDisable(g(BUT_SPONLINE), false);
  } else {
    rt::guiSetText(g(EDT_SPLOKAL), "Fehler: zu der eingetragenen lokalen ID gibt es keinen übereinstimmenden Eintrag.");
    rt::guiSetColor(g(EDT_SPLOKAL), rt::kGuiColorBack, kOrange);
  }
  // Deleting concerns the portal record alone, so its button is enabled even when the local
  // athlete is missing.
  for (Id ctl : {EDT_SPLOKAL, EDT_SPONLINE, BUT_SPLOESCHEN}) rt::guiDisable(g(ctl), false);
  sysStatusProgress(" ", -2);
  return 1;
}

int webpersUploadNew() {
  const std::int64_t combo = g(COM_SPNEU);
  const long long item = rt::guiGetState(combo);
  if (item < 0) return 0;
  const std::int64_t id = rt::guiGetItemData(combo, static_cast<int>(item));
  sysStatusProgress("Informationen zu Sportler #" + std::to_string(id) + " werden hochgeladen...", -2);
  // The 1 asks for the contact data as well. A failed upload leaves the progress text in place of
  // the success message.
  if (_webpersUploadSportler(id, 1) != 1) return 0;
  sysStatusProgress("Es wurde ein neuer Sportler hochgeladen.", -2);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void webpersHookUiDefinition() {
  // The layout calls nest: what dlgPanel, dlgTab, the boxes and the frames open is closed by
  // dlgClose in reverse order, and a missing one would put the gadgets that follow into the wrong
  // box.
  uiContainerBegin("WEBPERS", "Personen in DORoze", 1);
  dlgPanel("#PAN_WEBPERS");
  dlgTab("Sportler");
  dlgVBox("item:1");

  dlgFrame("", "In DORoze vorhandene Sportler");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WEBPERS_SP", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgHBox("item:2");
  dlgGadget("text", "", "Neuen Sportler hochladen:");
  dlgGadget("combobox", "#COM_WEBPERS_SPNEU", "", "#KX_ComboBox_Image");
  dlgGadget("button", "#BUT_WEBPERS_SPNEU", "neu hochladen");
  dlgGadget("checkbox", "#CHE_WEBPERS_INAKTIV", "inaktive Sportler anzeigen");
  dlgClose();  // hbox
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgFrame("", "Optionen zum Sportler");
  dlgVBox("item:2");
  dlgGadget("text", "", "Kontaktdaten vergleichen:");
  dlgHBox("equal", -1, -1, "", -1, "height='250'");
  dlgVBox("item:2");
  dlgGadget("text", "", "Lokal:");
  dlgGadget("editor", "#EDT_WEBPERS_SPLOKAL", "", "#KX_Editor_ReadOnly");
  dlgClose();
  dlgVBox("item:2");
  dlgGadget("text", "", "Online:");
  dlgGadget("editor", "#EDT_WEBPERS_SPONLINE", "", "#KX_Editor_ReadOnly");
  dlgClose();
  dlgClose();  // hbox
  dlgHBox("no");
  dlgGadget("button", "#BUT_WEBPERS_SPLOKAL", "Lokale Daten übernehmen");
  dlgGadget("button", "#BUT_WEBPERS_SPONLINE", "Onlinedaten übernehmen");
  dlgGadget("button", "#BUT_WEBPERS_SPLOESCHEN", "Sportler löschen");
  dlgClose();  // hbox
  dlgClose();  // vbox
  dlgClose();  // frame

  dlgClose();  // vbox
  dlgClose();  // tab
  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WEBPERS", kMenuAthletes);
}

void webpersHookUiLoaded() {
  const char* list = "#LII_WEBPERS_SP";
  // The column numbers are relied on by webpersListSportler(), both for the order of a row's texts
  // and for colouring column 4.
  uiListAddColumn(list, 0, "Name", 19, ".*", -1);
  uiListAddColumn(list, 1, "Vorname", 19, ".*", -1);
  uiListAddColumn(list, 2, "Adresse", 39, ".*", -1);
  uiListAddColumn(list, 3, "Online-ID", 7, "\\d+", -1);
  uiListAddColumn(list, 4, "Lokale ID", 7, "\\d+", -1);
  uiListAddColumn(list, 5, "Online geändert", 9, ".*", -1);
  // Nothing is selected yet, so the buttons start disabled. The upload button waits for a choice
  // in the combo box, the others for a row of the list.
  for (Id id : {EDT_SPLOKAL, EDT_SPONLINE, BUT_SPLOKAL, BUT_SPONLINE, BUT_SPLOESCHEN, BUT_SPNEU})
    rt::guiDisable(g(id), true);
  page().current = -1;
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_SPNEU), g(CHE_INAKTIV)});
}

void webpersUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // Without a portal login set in the preferences the list is not requested; the page says so
      // and goes back.
      if (prefsInt("Portal-Login") != 0) {
        webpersListSportler();
      } else {
        sysStatusProgress("Es wurde keine Verbindung mit DORoze hergestellt.", -2);
        uiContainerBack(0);
      }
      break;
    case UiAction::Change:
      if (gadget == g(LII_SP)) {
        webpersShowSportler();
      } else if (gadget == g(COM_SPNEU)) {
        rt::guiDisable(g(BUT_SPNEU), rt::guiGetState(g(COM_SPNEU)) < 0);
      }
      break;
    case UiAction::Click:
      if (gadget == g(CHE_INAKTIV)) {
        // The refill can change which row is selected, so the editors and the current id are
        // brought into line with it afterwards.
        webpersListSportler();
        webpersShowSportler();
      } else if (gadget == g(BUT_SPNEU)) {
        webpersUploadNew();
        // The refill runs whether or not the upload succeeded. After a success it moves the
        // athlete from the combo box to the list, as far as the portal now returns the record.
        webpersListSportler();
      } else if (gadget == g(BUT_SPLOKAL) || gadget == g(BUT_SPONLINE) || gadget == g(BUT_SPLOESCHEN)) {
        if (gadget == g(BUT_SPLOKAL))
          webpersTakeLocalData(page().current);
        else if (gadget == g(BUT_SPONLINE))
          webpersTakeOnlineData(page().current);
        else
          webpersDeleteSportler(page().current);
        // The operations' results are not evaluated here: reading the list and the athlete again
        // shows the state that was actually reached, also after a failure.
        webpersListSportler();
        webpersShowSportler();
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// The definition hook creates the gadgets that the loaded hook then gives columns and disables.
const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &webpersHookUiDefinition},
    {SysEvent::UiLoaded, &webpersHookUiLoaded},
};

}  // namespace

// A const object at namespace scope is private to its source file in C++; this declaration gives
// it external linkage, so that other files can refer to the module.
extern const SysModule webpersModule;
const SysModule webpersModule = {kIdNames, kHooks, &webpersUiEvents, &webpersRegister};
