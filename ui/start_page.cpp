// Start page: links to the main screens of the program mode, the upcoming dates of the club database
// and the current competition meet shared by every competition page.
#include "ui/start.h"


#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "db/start.h"
#include "meet/wkpick.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiPicture.h"

namespace {

constexpr std::size_t kMaxNotices = 15;

// The module's control identifiers, in the order of its block of control numbers.
#define START_IDS(X)                                       \
  X(CON, "#CON_START")                                     \
  X(CON_VE, "#CON_START_VE")                               \
  X(CON_WK, "#CON_START_WK")                               \
  X(TXT_WKM_HEADER, "#TXT_START_WKM_HEADER")               \
  X(BIM_WKM_MELDUNG, "#BIM_START_WKM_MELDUNG")             \
  X(HYL_WKM_MELDUNG, "#HYL_START_WKM_MELDUNG")             \
  X(BIM_WKM_MELDDOK, "#BIM_START_WKM_MELDDOK")             \
  X(HYL_WKM_MELDDOK, "#HYL_START_WKM_MELDDOK")             \
  X(BIM_WKM_VEERGIMP, "#BIM_START_WKM_VEERGIMP")           \
  X(HYL_WKM_VEERGIMP, "#HYL_START_WKM_VEERGIMP")           \
  X(BIM_WKM_VEERGEXP, "#BIM_START_WKM_VEERGEXP")           \
  X(HYL_WKM_VEERGEXP, "#HYL_START_WKM_VEERGEXP")           \
  X(TXT_STD_HEADER, "#TXT_START_STD_HEADER")               \
  X(BIM_STD_VEREINE, "#BIM_START_STD_VEREINE")             \
  X(HYL_STD_VEREINE, "#HYL_START_STD_VEREINE")             \
  X(BIM_STD_PERSONEN, "#BIM_START_STD_PERSONEN")           \
  X(HYL_STD_PERSONEN, "#HYL_START_STD_PERSONEN")           \
  X(BIM_STD_GRUPPEN, "#BIM_START_STD_GRUPPEN")             \
  X(HYL_STD_GRUPPEN, "#HYL_START_STD_GRUPPEN")             \
  X(BIM_STD_LIZENZEN, "#BIM_START_STD_LIZENZEN")           \
  X(HYL_STD_LIZENZEN, "#HYL_START_STD_LIZENZEN")           \
  X(TXT_WK_VERANST, "#TXT_START_WK_VERANST")               \
  X(COM_WK_VERANST, "#COM_START_WK_VERANST")               \
  X(TXT_VOR_HEADER, "#TXT_START_VOR_HEADER")               \
  X(BIM_VOR_DEFINITION, "#BIM_START_VOR_DEFINITION")       \
  X(HYL_VOR_DEFINITION, "#HYL_START_VOR_DEFINITION")       \
  X(BIM_VOR_MELDUNGIMP, "#BIM_START_VOR_MELDUNGIMP")       \
  X(HYL_VOR_MELDUNGIMP, "#HYL_START_VOR_MELDUNGIMP")       \
  X(BIM_VOR_MELDUNGBEST, "#BIM_START_VOR_MELDUNGBEST")     \
  X(HYL_VOR_MELDUNGBEST, "#HYL_START_VOR_MELDUNGBEST")     \
  X(BIM_VOR_MEEXP, "#BIM_START_VOR_MEEXP")                 \
  X(HYL_VOR_MEEXP, "#HYL_START_VOR_MEEXP")                 \
  X(TXT_PRO_HEADER, "#TXT_START_PRO_HEADER")               \
  X(BIM_PRO_PREDIT, "#BIM_START_PRO_PREDIT")               \
  X(HYL_PRO_PREDIT, "#HYL_START_PRO_PREDIT")               \
  X(BIM_PRO_URKUNDEN, "#BIM_START_PRO_URKUNDEN")           \
  X(HYL_PRO_URKUNDEN, "#HYL_START_PRO_URKUNDEN")           \
  X(FRM_TERMINE, "#FRM_START_TERMINE")                     \
  X(LII_TERMINE, "#LII_START_TERMINE")                     \
  X(TXT_QUV_HEADER, "#TXT_START_QUV_HEADER")               \
  X(BIM_QUV_EINSTELLUNGEN, "#BIM_START_QUV_EINSTELLUNGEN") \
  X(HYL_QUV_EINSTELLUNGEN, "#HYL_START_QUV_EINSTELLUNGEN") \
  X(BIM_QUV_BEENDEN, "#BIM_START_QUV_BEENDEN")             \
  X(HYL_QUV_BEENDEN, "#HYL_START_QUV_BEENDEN")
QUV_DECLARE_IDS(start, START_IDS)

// The page record.
struct Page {
  // The current competition meet: set only from the meet combo, never back to none.
  std::int64_t currentMeet = -1;
};

Page& page() {
  static Page p;
  return p;
}

// One row drives a link from end to end: startHookUiDefinition() builds its controls from it,
// startHookUiLoaded() gives it its picture and startUiEvents() acts on its click. A new link needs
// its two identifiers in START_IDS, a row in kLinks and its name in one of the name lists of
// startHookUiDefinition().
struct Link {
  const char* name;  // after "#BIM_START_" / "#HYL_START_"
  Id image;
  Id link;
  const char* text;
  const char* page;  // container to open; nullptr: end the program
  int menuItem;      // main-menu entry whose picture the link shows
};

const Link kLinks[] = {
    {"WKM_MELDUNG", BIM_WKM_MELDUNG, HYL_WKM_MELDUNG, "Wettkampfmeldungen", "#CON_VEMELDEDIT", 26},
    {"WKM_MELDDOK", BIM_WKM_MELDDOK, HYL_WKM_MELDDOK, "Meldedokumente ausgeben         ", "#CON_VEMELDEXP", 28},
    {"WKM_VEERGIMP", BIM_WKM_VEERGIMP, HYL_WKM_VEERGIMP, "Ergebnisse importieren", "#CON_VEERGIMP", 30},
    {"WKM_VEERGEXP", BIM_WKM_VEERGEXP, HYL_WKM_VEERGEXP, "Wettkampfauswertung", "#CON_VEERGEXP", 32},
    {"STD_VEREINE", BIM_STD_VEREINE, HYL_STD_VEREINE, "Vereine anzeigen", "#CON_VEVEREIN", 20},
    {"STD_PERSONEN", BIM_STD_PERSONEN, HYL_STD_PERSONEN, "Personenliste", "#CON_VEPERSON", 21},
    {"STD_GRUPPEN", BIM_STD_GRUPPEN, HYL_STD_GRUPPEN, "Trainingsgruppen", "#CON_VEGRUPPE", 22},
    {"STD_LIZENZEN", BIM_STD_LIZENZEN, HYL_STD_LIZENZEN, "Lizenzen und Atteste", "#CON_VELIZENZ", 23},
    {"VOR_DEFINITION", BIM_VOR_DEFINITION, HYL_VOR_DEFINITION, "Veranstaltung definieren", "#CON_VERDEF", 45},
    {"VOR_MELDUNGIMP", BIM_VOR_MELDUNGIMP, HYL_VOR_MELDUNGIMP, "Meldungen importieren", "#CON_WKMELDIMP", 50},
    {"VOR_MELDUNGBEST", BIM_VOR_MELDUNGBEST, HYL_VOR_MELDUNGBEST, "Meldebestätigungen", "#CON_WKMELDBEST", 53},
    {"VOR_MEEXP", BIM_VOR_MEEXP, HYL_VOR_MEEXP, "Meldeergebnis exportieren", "#CON_WKMEERGEXP", 57},
    {"PRO_PREDIT", BIM_PRO_PREDIT, HYL_PRO_PREDIT, "Zentrale Protokollsteuerung", "#CON_WKPROT", 62},
    {"PRO_URKUNDEN", BIM_PRO_URKUNDEN, HYL_PRO_URKUNDEN, "Urkunden drucken", "#CON_WKUKDEXP", 60},
    {"QUV_EINSTELLUNGEN", BIM_QUV_EINSTELLUNGEN, HYL_QUV_EINSTELLUNGEN, "Einstellungen", "#CON_PREFS", 3},
    {"QUV_BEENDEN", BIM_QUV_BEENDEN, HYL_QUV_BEENDEN, "Beenden", nullptr, 8},
};

// Compares as std::string because == on two char pointers would compare addresses. The result
// points into kLinks, so it stays valid; an unknown name gives nullptr.
const Link* link(const char* name) {
  for (const Link& l : kLinks)
    if (std::string(l.name) == name) return &l;
  return nullptr;
}

// The name has to stand in kLinks, as its row is used right away. Both boxes opened here are
// closed again, so a link counts as one child of the grid around it and the caller's nesting is
// unchanged.
void defineLink(const char* name) {
  const Link* l = link(name);
  dlgHBox("item:2");
  dlgGadget("buttonimage", kIdNames[l->image]);
  dlgSingleBox("", "no", "center,left");
  dlgGadget("hyperlink", kIdNames[l->link], l->text, "", -1, -1, -1, -1, "class='style-big'");
  dlgClose();
  dlgClose();
}

void defineHeader(const std::string& ident, const std::string& text) {
  dlgGadget("text", ident, text, "", -1, -1, 2, -1, "class='style-header'");
}


}  // namespace

void startHookUiDefinition() {
  uiContainerBegin("START", "", 1);
  dlgHBox("item:2");
  dlgMultiBox();

  dlgContainer("#CON_START_VE");
  dlgGridBox(2, "equal");
  defineHeader("#TXT_START_WKM_HEADER", "Wettkampfmeldung und -auswertung");
  for (const char* n : {"WKM_MELDUNG", "WKM_MELDDOK", "WKM_VEERGIMP", "WKM_VEERGEXP"}) defineLink(n);
  dlgEmpty(2, 4);
  defineHeader("#TXT_START_STD_HEADER", "Vereins- und Personenstammdaten");
  for (const char* n : {"STD_VEREINE", "STD_PERSONEN", "STD_GRUPPEN", "STD_LIZENZEN"}) defineLink(n);
  dlgClose();  // grid
  dlgClose();  // container

  dlgContainer("#CON_START_WK");
  dlgVBox("item:2");
  dlgHBox("item:2");
  dlgGadget("text", "#TXT_START_WK_VERANST", "aktuelle Veranstaltung:");
  dlgGadget("combobox", "#COM_START_WK_VERANST", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgGridBox(2, "equal");
  dlgEmpty(2);
  defineHeader("#TXT_START_VOR_HEADER", "Vorbereitung");
  for (const char* n : {"VOR_DEFINITION", "VOR_MELDUNGIMP", "VOR_MELDUNGBEST", "VOR_MEEXP"}) defineLink(n);
  dlgEmpty(2, 4);
  defineHeader("#TXT_START_PRO_HEADER", "Durchführung und Protokoll");
  for (const char* n : {"PRO_PREDIT", "PRO_URKUNDEN"}) defineLink(n);
  dlgClose();  // grid
  dlgClose();  // vbox
  dlgClose();  // container

  dlgClose();  // multibox
  dlgEmpty();
  dlgVBox("item:1");
  dlgFrame("#FRM_START_TERMINE", "Nächste Termine", "", "width='400'");
  dlgGadget("listicon", "#LII_START_TERMINE", "", "#KX_ListIcon_FullRowSelect");
  dlgClose();
  dlgGridBox(2, "equal");
  dlgEmpty(2);
  for (const char* n : {"QUV_EINSTELLUNGEN", "QUV_BEENDEN"}) defineLink(n);
  dlgClose();  // grid
  dlgClose();  // vbox
  dlgClose();  // hbox
  uiContainerEnd();
}

void startHookUiLoaded() {
  // The two columns have to exist before startNotices() adds rows. The pattern accepts one or two
  // digits for day and month, so a leading zero may be there or not, and asks for four digits in
  // the year.
  uiListAddColumn("#LII_START_TERMINE", 0, "Datum", 20, R"(\d{1,2}\.\d{1,2}\.\d{4})", -1);
  uiListAddColumn("#LII_START_TERMINE", 1, "", 80, ".*", -1);
  for (const Link& l : kLinks) rt::guiSetImage(g(l.image), uiImageGet(uiPictureOfMenuItem(l.menuItem), 32, 32));
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_WK_VERANST)});
}

void startUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Opened:
      // Both lists are read anew each time the page opens, so they follow changes made elsewhere
      // meanwhile. The results can be ignored, because each function itself settles what its list
      // shows after a failure.
      startNotices();
      startMeetCombo();
      break;
    case UiAction::Change:
      if (gadget == g(COM_WK_VERANST)) {
        int selected = static_cast<int>(rt::guiGetState(gadget));
        // The combo already shows what the user chose, so -1 is passed for it and only the record
        // changes. The item "< keine ausgewählt >" holds -1, which startCurrentMeet() does not
        // take as a new meet: with meet 4 current, choosing that item leaves 4 current.
        startCurrentMeet(-1, -1, selected >= 0 ? rt::guiGetItemData(gadget, selected) : -1);
      }
      break;
    case UiAction::Click:
      for (const Link& l : kLinks) {
        // Picture and text of a link act alike. QUV_BEENDEN is the one row without a page, and it
        // ends the program.
        if (gadget != g(l.image) && gadget != g(l.link)) continue;
        if (!l.page)
          uiEventExit();
        else if (sysIsRegistered(l.page) && !uiContainerNameOf(sysLookup(l.page)).empty())
          uiContainerShow(sysLookup(l.page), 0, -1);  // a known identifier alone is no page
        // Leaves the loop over the links, as a gadget belongs to one link; the break after the
        // loop leaves the switch.
        break;
      }
      break;
    default:
      break;
  }
}

int startNotices() {
  std::vector<START_NOTICE> notices;
  if (!startGatherNotices(notices)) return 0;
  std::int64_t list = g(LII_TERMINE);
  uiListClear(list, 0);
  // Notices beyond the limit are dropped, so the order in which they were gathered decides what is
  // shown: of 20 notices, numbers 0 to 14 get a row. The line break in the row's text parts the
  // date column from the text column.
  for (std::size_t i = 0; i < notices.size() && i < kMaxNotices; ++i)
    rt::guiAddItem(list, -1, convDate(std::to_string(notices[i].date), CONV_DB, CONV_GERMAN) + "\n" + notices[i].text);
  return 1;
}

bool startMeetCombo() {
  std::int64_t combo = g(COM_WK_VERANST);
  // Used on both ways through the function, so the item is there even when the database cannot be
  // opened. Its datum -1 is no meet id, and being added first it holds index 0, with meets[0] at
  // index 1.
  const auto noneItem = [combo] { pagekit::addItem(combo, "< keine ausgewählt >", -1); };
  // When the database cannot be opened the old meets are removed, unlike after a failed query,
  // which leaves them. The current meet stays recorded either way.
  if (!startDatabaseOpen(DB_COMPETITION)) {
    rt::guiClearItems(combo);
    noneItem();
    return false;
  }
  std::vector<WKPICK_MEET> meets;
  // A read that fails leaves the meets shown.
  if (!pagekit::refill(combo, [&] { return wkpickQueryMeets(meets, "Veranstaltungsauswahl") != 0; },
                       [&] {
                         noneItem();
                         for (const WKPICK_MEET& m : meets)
                           pagekit::addItem(combo, wkpickMeetText(m), m.iId, uiIconCourse(m.iBahnlaenge));
                       }))
    return false;
  std::vector<std::int64_t> dates;
  for (const WKPICK_MEET& m : meets) dates.push_back(m.iDatum);
  const std::int64_t defaultIndex = startDefaultMeet(dates, rt::dateToday());
  // The combo was just refilled, so its choice has to be set again. With -1 as new meet the call
  // records nothing: a default that is shown does not become the current meet.
  startCurrentMeet(combo, defaultIndex, -1);
  return true;
}

std::int64_t startCurrentMeet(std::int64_t combo, std::int64_t defaultIndex, std::int64_t newMeet) {
  if (newMeet >= 0) {
    page().currentMeet = newMeet;
    // Announced after the new id is stored, so a page that reacts by asking for the current meet
    // gets the new one. Choosing the same meet again announces it again.
    uiDataChangeAnnounce("db.wk.veranstaltung");
  }
  // A combo of -1 is settled before guiGadgetExists() is asked, and a combo whose control does not
  // exist is passed over; the meet id is returned all the same.
  bool exists = combo >= 0 && rt::guiGadgetExists(combo);
  if (page().currentMeet < 0) {
    if (exists) rt::guiSetState(combo, defaultIndex);
    return -1;
  }
  if (exists) {
    // With item data -1, 4 and 9 and meet 9 current, index 2 is chosen. A current meet that is not
    // in the list leaves the combo's state as it is, and its id is still returned.
    for (int i = 0, n = rt::guiCountItems(combo); i < n; ++i) {
      if (rt::guiGetItemData(combo, i) == page().currentMeet) {
        rt::guiSetState(combo, i);
        break;
      }
    }
  }
  return page().currentMeet;
}

// Only the record goes back to none; nothing is announced and the combo keeps what it shows.
void startReset() {
  page() = Page{};
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &startHookUiDefinition},
    {SysEvent::UiLoaded, &startHookUiLoaded},
};

}  // namespace

// Declared extern first because the const definition below would otherwise be visible in this file
// only.
extern const SysModule startModule;
const SysModule startModule = {kIdNames, kHooks, &startUiEvents};
