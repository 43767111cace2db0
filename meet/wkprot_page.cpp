// Page "Zentrale Protokollsteuerung": navigation, the ten lane panels with time entry, the arrival
// panel and the lane details of one start.
#include "meet/wkprot_page.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/sys.h"
#include "meet/wkfinale.h"
#include "meet/wkpick_page.h"
#include "meet/wkprot.h"
#include "meet/wkprot_lane.h"
#include "meet/wklive_page.h"
#include "meet/wkzeitnahme_page.h"
#include "rt/date.h"
#include "app/prefs.h"
#include "rt/draw/draw.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/entrykit.h"
#include "ui/pagekit.h"
#include "ui/start.h"
#include "ui/uiTypeAhead.h"
#include "ui/ui.h"
#include "ui/uiClass.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiFocusKey.h"
#include "ui/uiForm.h"
#include "ui/uiHold.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiStored.h"
#include "ui/uiWindow.h"

// Heat view.
static int wkprotLoadMeets();
static int wkprotLoadSessions();
static int wkprotLoadClubs();
static int wkprotLoadCompetitions();
static int wkprotLoadHeats();
// button: one of the six arrows, or -1 to refresh only.
static int wkprotNavigate(std::int64_t button);
static void wkprotClearLanes();
static void wkprotShowLanes(std::int64_t first, std::int64_t last);
static int wkprotLoadHeat();
static void wkprotMarkCurrentLane();
static int wkprotShowArrival();
static int wkprotShowSplits();
// Time entry: mode 0 Tab in the lane's field, mode 1 the field was left.
static int wkprotEnterTime(int mode, std::int64_t lane);
// Tab after a lane's end time: the focus goes to the next lane with a start. 1.
static int nextLane(std::int64_t lane);
// Arrival panel.
static int wkprotLoadArrivalPanel();
static int wkprotShowArrivalTab();
// Lane details: lane choice (lane -1 keeps the chosen item index), the start's entry, relay
// swimmers, status and disqualification, split list.
static int wkprotFillLaneChoice(std::int64_t lane);
static int wkprotShowLaneDetails();
static int wkprotLoadLaneStart();
static int wkprotFillEntryChoices();
static int wkprotSaveEntry();
static int wkprotDeleteStart();
static int wkprotFillRelaySwimmers();
static void wkprotRelayRowSelected();
static int wkprotAssignRelaySwimmer();
static int wkprotFillDisqReasons();
static int wkprotApplyDisqReason();
static int wkprotChangeStatus();
// The reason text and the time of announcement of the start they were typed for.
static int wkprotSaveDisqualification(std::int64_t start);
static int wkprotFillSplitList();
static void wkprotSplitSelected();
static int wkprotSaveSplit();

namespace {

#define WKPROT_IDS(X) \
  X(CON, "#CON_WKPROT")                                       \
  X(BIM_NAVABSCHNITTZ, "#BIM_WKPROT_NAVABSCHNITTZ")           \
  X(TXT_ABSCHNITT, "#TXT_WKPROT_ABSCHNITT")                   \
  X(BIM_NAVABSCHNITTV, "#BIM_WKPROT_NAVABSCHNITTV")           \
  X(BIM_NAVWETTKAMPFZ, "#BIM_WKPROT_NAVWETTKAMPFZ")           \
  X(TXT_WETTKAMPF, "#TXT_WKPROT_WETTKAMPF")                   \
  X(BIM_NAVWETTKAMPFV, "#BIM_WKPROT_NAVWETTKAMPFV")           \
  X(BIM_NAVLAUFZ, "#BIM_WKPROT_NAVLAUFZ")                     \
  X(TXT_LAUF, "#TXT_WKPROT_LAUF")                             \
  X(BIM_NAVLAUFV, "#BIM_WKPROT_NAVLAUFV")                     \
  X(COM_NAVVERANSTALTUNG, "#COM_WKPROT_NAVVERANSTALTUNG")     \
  X(COM_NAVABSCHNITT, "#COM_WKPROT_NAVABSCHNITT")             \
  X(COM_NAVWETTKAMPF, "#COM_WKPROT_NAVWETTKAMPF")             \
  X(COM_NAVLAUF, "#COM_WKPROT_NAVLAUF")                       \
  X(PAN, "#PAN_WKPROT")                                       \
  X(CON_BAHN0, "#CON_WKPROT_BAHN0")                           \
  X(IMG_BAHN0, "#IMG_WKPROT_BAHN0")                           \
  X(TXT_BAHN0N, "#TXT_WKPROT_BAHN0N")                         \
  X(TXT_BAHN0J, "#TXT_WKPROT_BAHN0J")                         \
  X(TXT_BAHN0V, "#TXT_WKPROT_BAHN0V")                         \
  X(TXT_BAHN0Z, "#TXT_WKPROT_BAHN0Z")                         \
  X(STR_BAHN0, "#STR_WKPROT_BAHN0")                           \
  X(TXT_BAHN0S, "#TXT_WKPROT_BAHN0S")                         \
  X(BIM_BAHN0, "#BIM_WKPROT_BAHN0")                           \
  X(CON_BAHN1, "#CON_WKPROT_BAHN1")                           \
  X(IMG_BAHN1, "#IMG_WKPROT_BAHN1")                           \
  X(TXT_BAHN1N, "#TXT_WKPROT_BAHN1N")                         \
  X(TXT_BAHN1J, "#TXT_WKPROT_BAHN1J")                         \
  X(TXT_BAHN1V, "#TXT_WKPROT_BAHN1V")                         \
  X(TXT_BAHN1Z, "#TXT_WKPROT_BAHN1Z")                         \
  X(STR_BAHN1, "#STR_WKPROT_BAHN1")                           \
  X(TXT_BAHN1S, "#TXT_WKPROT_BAHN1S")                         \
  X(BIM_BAHN1, "#BIM_WKPROT_BAHN1")                           \
  X(CON_BAHN2, "#CON_WKPROT_BAHN2")                           \
  X(IMG_BAHN2, "#IMG_WKPROT_BAHN2")                           \
  X(TXT_BAHN2N, "#TXT_WKPROT_BAHN2N")                         \
  X(TXT_BAHN2J, "#TXT_WKPROT_BAHN2J")                         \
  X(TXT_BAHN2V, "#TXT_WKPROT_BAHN2V")                         \
  X(TXT_BAHN2Z, "#TXT_WKPROT_BAHN2Z")                         \
  X(STR_BAHN2, "#STR_WKPROT_BAHN2")                           \
  X(TXT_BAHN2S, "#TXT_WKPROT_BAHN2S")                         \
  X(BIM_BAHN2, "#BIM_WKPROT_BAHN2")                           \
  X(CON_BAHN3, "#CON_WKPROT_BAHN3")                           \
  X(IMG_BAHN3, "#IMG_WKPROT_BAHN3")                           \
  X(TXT_BAHN3N, "#TXT_WKPROT_BAHN3N")                         \
  X(TXT_BAHN3J, "#TXT_WKPROT_BAHN3J")                         \
  X(TXT_BAHN3V, "#TXT_WKPROT_BAHN3V")                         \
  X(TXT_BAHN3Z, "#TXT_WKPROT_BAHN3Z")                         \
  X(STR_BAHN3, "#STR_WKPROT_BAHN3")                           \
  X(TXT_BAHN3S, "#TXT_WKPROT_BAHN3S")                         \
  X(BIM_BAHN3, "#BIM_WKPROT_BAHN3")                           \
  X(CON_BAHN4, "#CON_WKPROT_BAHN4")                           \
  X(IMG_BAHN4, "#IMG_WKPROT_BAHN4")                           \
  X(TXT_BAHN4N, "#TXT_WKPROT_BAHN4N")                         \
  X(TXT_BAHN4J, "#TXT_WKPROT_BAHN4J")                         \
  X(TXT_BAHN4V, "#TXT_WKPROT_BAHN4V")                         \
  X(TXT_BAHN4Z, "#TXT_WKPROT_BAHN4Z")                         \
  X(STR_BAHN4, "#STR_WKPROT_BAHN4")                           \
  X(TXT_BAHN4S, "#TXT_WKPROT_BAHN4S")                         \
  X(BIM_BAHN4, "#BIM_WKPROT_BAHN4")                           \
  X(CON_BAHN5, "#CON_WKPROT_BAHN5")                           \
  X(IMG_BAHN5, "#IMG_WKPROT_BAHN5")                           \
  X(TXT_BAHN5N, "#TXT_WKPROT_BAHN5N")                         \
  X(TXT_BAHN5J, "#TXT_WKPROT_BAHN5J")                         \
  X(TXT_BAHN5V, "#TXT_WKPROT_BAHN5V")                         \
  X(TXT_BAHN5Z, "#TXT_WKPROT_BAHN5Z")                         \
  X(STR_BAHN5, "#STR_WKPROT_BAHN5")                           \
  X(TXT_BAHN5S, "#TXT_WKPROT_BAHN5S")                         \
  X(BIM_BAHN5, "#BIM_WKPROT_BAHN5")                           \
  X(CON_BAHN6, "#CON_WKPROT_BAHN6")                           \
  X(IMG_BAHN6, "#IMG_WKPROT_BAHN6")                           \
  X(TXT_BAHN6N, "#TXT_WKPROT_BAHN6N")                         \
  X(TXT_BAHN6J, "#TXT_WKPROT_BAHN6J")                         \
  X(TXT_BAHN6V, "#TXT_WKPROT_BAHN6V")                         \
  X(TXT_BAHN6Z, "#TXT_WKPROT_BAHN6Z")                         \
  X(STR_BAHN6, "#STR_WKPROT_BAHN6")                           \
  X(TXT_BAHN6S, "#TXT_WKPROT_BAHN6S")                         \
  X(BIM_BAHN6, "#BIM_WKPROT_BAHN6")                           \
  X(CON_BAHN7, "#CON_WKPROT_BAHN7")                           \
  X(IMG_BAHN7, "#IMG_WKPROT_BAHN7")                           \
  X(TXT_BAHN7N, "#TXT_WKPROT_BAHN7N")                         \
  X(TXT_BAHN7J, "#TXT_WKPROT_BAHN7J")                         \
  X(TXT_BAHN7V, "#TXT_WKPROT_BAHN7V")                         \
  X(TXT_BAHN7Z, "#TXT_WKPROT_BAHN7Z")                         \
  X(STR_BAHN7, "#STR_WKPROT_BAHN7")                           \
  X(TXT_BAHN7S, "#TXT_WKPROT_BAHN7S")                         \
  X(BIM_BAHN7, "#BIM_WKPROT_BAHN7")                           \
  X(CON_BAHN8, "#CON_WKPROT_BAHN8")                           \
  X(IMG_BAHN8, "#IMG_WKPROT_BAHN8")                           \
  X(TXT_BAHN8N, "#TXT_WKPROT_BAHN8N")                         \
  X(TXT_BAHN8J, "#TXT_WKPROT_BAHN8J")                         \
  X(TXT_BAHN8V, "#TXT_WKPROT_BAHN8V")                         \
  X(TXT_BAHN8Z, "#TXT_WKPROT_BAHN8Z")                         \
  X(STR_BAHN8, "#STR_WKPROT_BAHN8")                           \
  X(TXT_BAHN8S, "#TXT_WKPROT_BAHN8S")                         \
  X(BIM_BAHN8, "#BIM_WKPROT_BAHN8")                           \
  X(CON_BAHN9, "#CON_WKPROT_BAHN9")                           \
  X(IMG_BAHN9, "#IMG_WKPROT_BAHN9")                           \
  X(TXT_BAHN9N, "#TXT_WKPROT_BAHN9N")                         \
  X(TXT_BAHN9J, "#TXT_WKPROT_BAHN9J")                         \
  X(TXT_BAHN9V, "#TXT_WKPROT_BAHN9V")                         \
  X(TXT_BAHN9Z, "#TXT_WKPROT_BAHN9Z")                         \
  X(STR_BAHN9, "#STR_WKPROT_BAHN9")                           \
  X(TXT_BAHN9S, "#TXT_WKPROT_BAHN9S")                         \
  X(BIM_BAHN9, "#BIM_WKPROT_BAHN9")                           \
  X(TXT_EINLAUF, "#TXT_WKPROT_EINLAUF")                       \
  X(TXT_ZEITEN, "#TXT_WKPROT_ZEITEN")                         \
  X(TXT_LFEINLP0, "#TXT_WKPROT_LFEINLP0")                     \
  X(STR_LFEINL0, "#STR_WKPROT_LFEINL0")                       \
  X(TXT_LFEINLZ0, "#TXT_WKPROT_LFEINLZ0")                     \
  X(TXT_LFEINLP1, "#TXT_WKPROT_LFEINLP1")                     \
  X(STR_LFEINL1, "#STR_WKPROT_LFEINL1")                       \
  X(TXT_LFEINLZ1, "#TXT_WKPROT_LFEINLZ1")                     \
  X(TXT_LFEINLP2, "#TXT_WKPROT_LFEINLP2")                     \
  X(STR_LFEINL2, "#STR_WKPROT_LFEINL2")                       \
  X(TXT_LFEINLZ2, "#TXT_WKPROT_LFEINLZ2")                     \
  X(TXT_LFEINLP3, "#TXT_WKPROT_LFEINLP3")                     \
  X(STR_LFEINL3, "#STR_WKPROT_LFEINL3")                       \
  X(TXT_LFEINLZ3, "#TXT_WKPROT_LFEINLZ3")                     \
  X(TXT_LFEINLP4, "#TXT_WKPROT_LFEINLP4")                     \
  X(STR_LFEINL4, "#STR_WKPROT_LFEINL4")                       \
  X(TXT_LFEINLZ4, "#TXT_WKPROT_LFEINLZ4")                     \
  X(TXT_LFEINLP5, "#TXT_WKPROT_LFEINLP5")                     \
  X(STR_LFEINL5, "#STR_WKPROT_LFEINL5")                       \
  X(TXT_LFEINLZ5, "#TXT_WKPROT_LFEINLZ5")                     \
  X(TXT_LFEINLP6, "#TXT_WKPROT_LFEINLP6")                     \
  X(STR_LFEINL6, "#STR_WKPROT_LFEINL6")                       \
  X(TXT_LFEINLZ6, "#TXT_WKPROT_LFEINLZ6")                     \
  X(TXT_LFEINLP7, "#TXT_WKPROT_LFEINLP7")                     \
  X(STR_LFEINL7, "#STR_WKPROT_LFEINL7")                       \
  X(TXT_LFEINLZ7, "#TXT_WKPROT_LFEINLZ7")                     \
  X(TXT_LFEINLP8, "#TXT_WKPROT_LFEINLP8")                     \
  X(STR_LFEINL8, "#STR_WKPROT_LFEINL8")                       \
  X(TXT_LFEINLZ8, "#TXT_WKPROT_LFEINLZ8")                     \
  X(TXT_LFEINLP9, "#TXT_WKPROT_LFEINLP9")                     \
  X(STR_LFEINL9, "#STR_WKPROT_LFEINL9")                       \
  X(TXT_LFEINLZ9, "#TXT_WKPROT_LFEINLZ9")                     \
  X(BUT_LFEINLANP, "#BUT_WKPROT_LFEINLANP")                   \
  X(BUT_LFEINLOK, "#BUT_WKPROT_LFEINLOK")                     \
  X(BUT_LFEINLREL, "#BUT_WKPROT_LFEINLREL")                   \
  X(TXT_LFEINLHINWEIS, "#TXT_WKPROT_LFEINLHINWEIS")           \
  X(COM_BNAUSWAHL, "#COM_WKPROT_BNAUSWAHL")                   \
  X(COM_BNVEREIN, "#COM_WKPROT_BNVEREIN")                     \
  X(COM_BNMELDUNG, "#COM_WKPROT_BNMELDUNG")                   \
  X(STR_BNMELDEZEIT, "#STR_WKPROT_BNMELDEZEIT")               \
  X(BUT_BNMELDOK, "#BUT_WKPROT_BNMELDOK")                     \
  X(BUT_BNMELDDEL, "#BUT_WKPROT_BNMELDDEL")                   \
  X(LII_BNMELDSTAFFEL, "#LII_WKPROT_BNMELDSTAFFEL")           \
  X(COM_BNMELDSTAFFEL, "#COM_WKPROT_BNMELDSTAFFEL")           \
  X(TXT_BNMELDSTAFFELALTER, "#TXT_WKPROT_BNMELDSTAFFELALTER") \
  X(COM_BNSTATUS, "#COM_WKPROT_BNSTATUS")                     \
  X(TRE_BNDISQ, "#TRE_WKPROT_BNDISQ")                         \
  X(EDT_BNDISQ, "#EDT_WKPROT_BNDISQ")                         \
  X(DAT_BNUHRZEIT, "#DAT_WKPROT_BNUHRZEIT")                   \
  X(LII_BNZWISCHEN, "#LII_WKPROT_BNZWISCHEN")                 \
  X(STR_BNZWISCHENDISTANZ, "#STR_WKPROT_BNZWISCHENDISTANZ")   \
  X(STR_BNZWISCHENZEIT, "#STR_WKPROT_BNZWISCHENZEIT")         \
  X(BUT_BNZWISCHENOK, "#BUT_WKPROT_BNZWISCHENOK")
QUV_DECLARE_IDS(wkprot, WKPROT_IDS)

constexpr std::int64_t kMenuPage = 62;
constexpr std::int64_t kMenuTab = 79;
constexpr std::int64_t kMenuBackTab = 80;
// Enter in a field of the lane details: the entries editors' item for it.
constexpr std::int64_t kMenuReturn = kEntrykitMenuReturn;
constexpr int kKeyReturn = rt::kGuiKeyReturn;
constexpr int kKeyTab = rt::kGuiKeyTab;
constexpr int kLanes = 10;
constexpr int kRed = rt::guiRgb(201, 36, 36);
constexpr int kGrey = rt::guiRgb(120, 120, 120);
constexpr int kGreen = rt::guiRgb(85, 144, 66);
constexpr int kWhite = rt::guiRgb(255, 255, 255);
constexpr std::int64_t kYes = 9;
constexpr std::int64_t kNo = 8;
const char* const kKey = "wkprot";

// Parts of a lane panel, in the order of the identifier list.
enum LanePart { kPanel, kImage, kName, kYear, kClub, kEntry, kField, kStep, kDetails, kLaneParts };
// Parts of a row of the arrival panel.
enum ArrivalPart { kListed, kTyped, kTime, kArrivalParts };

std::int64_t lanePart(std::int64_t lane, LanePart part) {
  return g(CON_BAHN0) + lane * kLaneParts + part;
}
std::int64_t arrivalPart(std::int64_t row, ArrivalPart part) {
  return g(TXT_LFEINLP0) + row * kArrivalParts + part;
}

// What the page keeps of a lane panel.
struct Lane {
  std::int64_t start = -1;
  std::int64_t entrant = -1;
  bool relay = false;
  std::int64_t club = -1;
  std::int64_t meldezeit = 0;
  std::int64_t step = 1;
  std::string typed;  // the field's text as last typed, before the input mask tidied it
  bool kept = false;  // the field holds a time the user kept unwritten ("Abbrechen")
  // The end time and status the lane showed for its start: its write compares them with what is
  // stored then, since another desk may have stored the start meanwhile.
  std::string shownTime;
  std::string shownStatus;
  std::int64_t shownCode = 0;
};

struct Page {
  std::array<Lane, kLanes> lanes;
  std::int64_t heat = -1;         // the heat whose starts the lane panels show; -1 none
  std::int64_t competition = -1;  // its competition, which the typed times are taken for
  std::int64_t session = -1;      // and the session and meet of that heat
  std::int64_t meet = -1;
  std::int64_t tab = 0;           // the tab of the panel shown
  // A value was kept unwritten ("Abbrechen") as the routing settled it for a control that shows
  // another heat, tab or start: that control's event leaves the page as it is.
  bool stay = false;
  bool handling = false;  // the page's handler runs (a kept value there needs no such guard)
  bool asking = false;    // a write's question is open: the focus it takes writes nothing
  std::int64_t writing = -1;  // the lane whose typed time is being taken (its boxes may be open)
  std::int64_t arrivalHeat = -1;  // the heat the arrival panel lists
  std::vector<WKPROT_ARRIVAL_ROW> arrivalRows;  // the heat's places as the panel was filled with them
  bool arrivalAdjusted = false;  // the panel shows the typed order adjusted; typing again undoes it
  std::int64_t laneHeat = -1;     // the heat and competition the lane choice lists
  std::int64_t laneCompetition = -1;
  std::int64_t current = -1;
  std::int64_t rangeSession = -1;  // the session whose pool last gave the lane range; -1 none
  bool rangeRead = false;
  std::vector<WKPROT_LANE_ITEM> laneItems;  // the items of the lane choice, each with its own lane
  std::int64_t athletes = 0;                // athlete items of the entry choice; relays follow
  std::int64_t treeGender = 0;              // gender of the competition the reasons were worded for
  // The rows of the relay swimmer list; each list row holds its index here, whatever its place.
  std::vector<WKPROT_SWIMMER_ROW> relaySwimmers;
  std::int64_t splitShown = -1;             // distance of the split row the split fields show; -1 none
  std::string reasonShown;                   // the reason text the editor showed for its start
  // The start the lane details show and what they showed of it: status and reason writes compare
  // with that, since another desk may have stored the start meanwhile.
  std::int64_t detailStart = -1;
  std::int64_t detailLane = -1;  // and its lane (a lane without a start has none)
  WKPROT_START_INFO detailShown;
  bool reasonKept = false;  // the editor holds a reason the user kept unwritten ("Abbrechen")
  bool entryKept = false;   // and the entry time field an entry time
  bool splitKept = false;   // and the split field a split
  std::string reasonKeptText;
};

Page& page() {
  static Page p;
  return p;
}

std::string display(std::int64_t hundredths) {
  return convTime(hundredths, "", CONV_DB, CONV_GERMAN);
}

// A typed time in hundredths: an empty text (mask characters only) is 0; false for a text that
// forms no time.
bool readTime(const std::string& text, std::int64_t& value) {
  value = 0;
  std::string normal;
  return miscReadTime(text, normal, value);
}

// The lane of a time field, -1 for any other control.
std::int64_t laneOfField(std::int64_t gadget) {
  for (int n = 0; n < kLanes; ++n)
    if (gadget == lanePart(n, kField)) return n;
  return -1;
}

std::int64_t focusedLane() {
  return laneOfField(rt::guiGetFocus());
}

// The lane's field holds another value than it shows for its start (the end time, or nothing while
// a split is expected): text put there without typing counts as typed when the field is left.
bool fieldDiffers(std::int64_t lane) {
  const Page& p = page();
  const Lane& l = p.lanes[static_cast<std::size_t>(lane)];
  if (l.start < 0 || p.competition < 0) return false;
  std::int64_t value = 0, endzeit = 0;
  if (!readTime(rt::guiGetText(lanePart(lane, kField)), value)) return true;
  if (l.step <= wkprotSplitCount(p.competition)) return value != 0;
  return wkprotReadEndTime(l.start, endzeit) && value != std::max<std::int64_t>(endzeit, 0);
}

// A lane without a time that lost the keys to a box while another lane's time was being taken: the
// box's loop took its loss of the focus, and the time mask left "0:00,00" there for no time. The
// lanes show an empty field for none.
void tidyEmptyLanes() {
  const Page& p = page();
  const std::int64_t focused = focusedLane();
  for (int n = 0; n < kLanes; ++n) {
    const Lane& l = p.lanes[static_cast<std::size_t>(n)];
    std::int64_t value = 0;
    const std::int64_t field = lanePart(n, kField);
    if (n == focused || l.start < 0 || l.kept || !l.shownTime.empty() || uiHoldDue(field)) continue;
    if (const std::string text = rt::guiGetText(field); !text.empty() && readTime(text, value) && value == 0)
      rt::guiSetText(field, "");
  }
}

// The chosen heat when every picker above it has a choice too; -1 otherwise (a session without
// competitions leaves the heat picker with the heats of the competition before).
std::int64_t chosenHeat() {
  for (Id id : {COM_NAVVERANSTALTUNG, COM_NAVABSCHNITT, COM_NAVWETTKAMPF})
    if (wkpickChosen(g(id)) < 0) return -1;
  return wkpickChosen(g(COM_NAVLAUF));
}

void message(const std::string& text, std::int64_t kind) {
  uiMessageShow(text, "", kind, 0, 1, "OK");
}

// A result stored after the next round was filled: which filled rounds it changes, said at once.
void tellChangedRounds(std::int64_t start) {
  std::vector<WKFINALE_GEAENDERT> changed;
  if (!wkfinaleChangedRounds(start, changed)) return;
  const std::string text = wkfinaleChangedText(changed);
  if (!text.empty()) message(text, kUiMsgWarning);
}

std::string stepLabel(std::int64_t competition, std::int64_t step, std::int64_t count) {
  if (step > count) return "(Endzeit)";
  return "(" + std::to_string(wkprotSplitDistance(competition, step)) + "m)";
}

void setStep(std::int64_t lane, std::int64_t step, std::int64_t competition, std::int64_t count) {
  page().lanes[static_cast<std::size_t>(lane)].step = step;
  rt::guiSetText(lanePart(lane, kStep), stepLabel(competition, step, count));
}

// ---- Pictures ----------------------------------------------------------------------------------

using Painter = void (*)(rt::DrawOutput& out, int size, int variant);

std::int64_t paint(int size, Painter painter, int variant) {
  const long long image = rt::drawImageCreate(size, size, 0x00FFFFFF);
  if (image <= 0) return 0;
  std::unique_ptr<rt::DrawOutput> out = rt::drawOpenImage(image);
  if (!out || !out->begin()) return image;
  const double px = 25.4 / out->resolutionX();
  out->setScale(px, px);
  painter(*out, size, variant);
  out->end();
  return image;
}

// A blue triangle pointing up (variant 1) or down (0).
void triangle(rt::DrawOutput& out, int, int up) {
  out.setColor(0xFFD0701E);
  out.resetPath();
  out.moveTo(2, up ? 12 : 4);
  out.lineTo(14, up ? 12 : 4);
  out.lineTo(8, up ? 4 : 12);
  out.closePath();
  out.fillPath();
}

// The lane digit in a square.
void laneSquare(rt::DrawOutput& out, int size, int digit) {
  out.setColor(0xFF606060);
  out.resetPath();
  out.addRect(0.5, 0.5, size - 1, size - 1);
  out.strokePath(1);
  static const int font = rt::drawFontLoad("Arial", rt::DRAW_FONT_BOLD);
  if (!font) return;
  const std::string text = std::to_string(digit);
  const double em = 14;
  out.setColor(0xFF000000);
  out.setFont(font, em);
  const rt::DrawInk ink = rt::drawTextInk(font, em, text);
  out.drawText((size - ink.width) / 2 - ink.left, (size - ink.height) / 2 - ink.top, text);
}

// An orange pencil.
void pencil(rt::DrawOutput& out, int, int) {
  out.setColor(0xFF008CFF);
  out.resetPath();
  out.moveTo(1, 9);
  out.lineTo(2, 6.5);
  out.lineTo(7.5, 1);
  out.lineTo(9, 2.5);
  out.lineTo(3.5, 8);
  out.closePath();
  out.fillPath();
}

std::int64_t picture(int size, Painter painter, int variant);

// The relay picture: a swimmer's head with a badge showing four.
void relayBadge(rt::DrawOutput& out, int, int) {
  out.setColor(0xFFD0701E);
  out.resetPath();
  out.addArc(6, 6, 4, 4, 0, 0, false);
  out.fillPath();
  out.resetPath();
  out.moveTo(1, 15);
  out.lineTo(11, 15);
  out.lineTo(9, 10);
  out.lineTo(3, 10);
  out.closePath();
  out.fillPath();
  out.setColor(0xFF2424C9);
  out.resetPath();
  out.addArc(12, 11, 4, 4, 0, 0, false);
  out.fillPath();
  static const int font = rt::drawFontLoad("Arial", rt::DRAW_FONT_BOLD);
  if (!font) return;
  out.setColor(0xFFFFFFFF);
  out.setFont(font, 7);
  const rt::DrawInk ink = rt::drawTextInk(font, 7, "4");
  out.drawText(12 - ink.width / 2 - ink.left, 11 - ink.height / 2 - ink.top, "4");
}

std::int64_t relayPicture() {
  return picture(16, &relayBadge, 0);
}

std::int64_t picture(int size, Painter painter, int variant) {
  static std::vector<std::pair<std::pair<Painter, int>, std::int64_t>> made;
  for (const auto& [key, image] : made)
    if (key.first == painter && key.second == variant && rt::guiImageExists(image)) return image;
  const std::int64_t image = paint(size, painter, variant);
  made.push_back({{painter, variant}, image});
  return image;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Heat view

std::int64_t wkprotCurrentLane() {
  return page().current;
}

std::int64_t wkprotEntryStep(std::int64_t lane) {
  return lane >= 0 && lane < kLanes ? page().lanes[static_cast<std::size_t>(lane)].step : -1;
}

namespace {

// The chosen meet's whole name, for when the chooser is too narrow to show it.
void meetTooltip() {
  const std::int64_t combo = g(COM_NAVVERANSTALTUNG);
  const std::int64_t index = rt::guiGetState(combo);
  rt::guiSetTooltip(combo, index >= 0 && index < rt::guiCountItems(combo)
                               ? rt::guiGetItemText(combo, static_cast<int>(index), 0)
                               : std::string());
}

// The choosers share the row by what they show: a long meet or event name takes the room a short
// session or heat leaves; where the window has none, all give way alike.
int fitChoosers(int ok) {
  rt::guiGridColumnsByContent(g(COM_NAVVERANSTALTUNG));
  return ok;
}

}  // namespace

int wkprotLoadMeets() {
  const int ok = wkpickFillMeets(g(COM_NAVVERANSTALTUNG), true);
  meetTooltip();
  return fitChoosers(ok);
}

int wkprotLoadSessions() {
  return fitChoosers(wkpickFillSessions(g(COM_NAVABSCHNITT), g(COM_NAVVERANSTALTUNG)));
}

int wkprotLoadClubs() {
  return wkpickFillClubs(g(COM_BNVEREIN), g(COM_NAVVERANSTALTUNG), WkpickAll::None);
}

int wkprotLoadCompetitions() {
  WkpickCompetitions variant;
  variant.iSessionCombo = g(COM_NAVABSCHNITT);
  return fitChoosers(wkpickFillCompetitions({g(COM_NAVWETTKAMPF)}, g(COM_NAVVERANSTALTUNG), variant));
}

int wkprotLoadHeats() {
  const std::int64_t competition = wkpickChosen(g(COM_NAVWETTKAMPF));
  if (competition < 0) return 0;
  const std::int64_t combo = g(COM_NAVLAUF);
  std::vector<WKPROT_HEAT> heats;
  // A read that fails leaves the heats shown.
  if (!pagekit::refill(combo, [&] { return wkprotQueryHeats(competition, heats) != 0; },
                       [&] {
                         for (const WKPROT_HEAT& h : heats) pagekit::addItem(combo, wkprotHeatText(h), h.iId);
                       }))
    return 0;
  rt::guiSetState(combo, 0);
  return fitChoosers(1);
}

int wkprotNavigate(std::int64_t button) {
  struct Picker {
    Id combo, back, forward;
    std::int64_t index = -1, last = -1;
  };
  Picker pickers[] = {{COM_NAVABSCHNITT, BIM_NAVABSCHNITTZ, BIM_NAVABSCHNITTV},
                      {COM_NAVWETTKAMPF, BIM_NAVWETTKAMPFZ, BIM_NAVWETTKAMPFV},
                      {COM_NAVLAUF, BIM_NAVLAUFZ, BIM_NAVLAUFV}};
  std::int64_t moved = -1;
  for (Picker& p : pickers) {
    p.last = rt::guiCountItems(g(p.combo)) - 1;
    p.index = rt::guiGetState(g(p.combo));
    if (button == g(p.back)) {
      --p.index;
      moved = g(p.combo);
    } else if (button == g(p.forward)) {
      ++p.index;
      moved = g(p.combo);
    }
    // An arrow is enabled only where it can step: a picker with one entry or none leaves both off.
    rt::guiDisable(g(p.forward), p.index >= p.last);
    rt::guiDisable(g(p.back), p.index <= 0);
  }
  // A step is taken when the moved picker has the entry, whatever the pickers below it hold (a
  // competition without heats is stepped over like any other); a refresh needs all three.
  for (int i = 2; i >= 0; --i) {
    const Picker& p = pickers[i];
    if ((moved < 0 || moved == g(p.combo)) && (p.index < 0 || p.index > p.last)) return 0;
  }
  for (const Picker& p : pickers) rt::guiSetState(g(p.combo), p.index);
  if (moved >= 0) uiEventPost(kUiEventGadget, kUiWinMain, moved, kUiTypeChange);
  uiEventPost(kUiEventGadget, kUiWinMain, g(PAN), kUiTypeChange);
  return 1;
}

namespace {

// The lane's field with the start's end time (or empty for the next split) and the colour of its
// status.
void showLaneResult(std::int64_t n, const WKPROT_LANE& l, std::int64_t competition, std::int64_t count) {
  if (l.iEndzeit >= 1) {
    rt::guiSetText(lanePart(n, kField), display(l.iEndzeit));
    setStep(n, count + 1, competition, count);
  } else {
    rt::guiSetText(lanePart(n, kField), "");
    // The next split follows the furthest one recorded, so a skipped split stays skipped.
    setStep(n, wkprotStepAfterDistance(competition, l.iFurthest), competition, count);
  }
  const int colour = l.iStatus == -1 || l.iStatus == -4 || l.iStatus == -5 ? kRed : l.iStatus == -3 ? kGrey : -1;
  for (LanePart part : {kYear, kName, kClub, kEntry}) rt::guiSetColor(lanePart(n, part), rt::kGuiColorFront, colour);
}

// A start's status as the question names it.
std::string statusText(std::int64_t status) {
  return status == 0 ? "wird gewertet" : convResultStatus(std::to_string(status), CONV_DB, CONV_GERMAN);
}

std::string endTimeText(std::int64_t endzeit) {
  return endzeit >= 1 ? display(endzeit) : "";
}

// The lane shows the start's end time and status as read: what its write is compared with.
void takeShown(Lane& lane, const WKPROT_LANE& l) {
  lane.shownTime = endTimeText(l.iEndzeit);
  lane.shownStatus = statusText(l.iStatus);
  lane.shownCode = l.iStatus;
}

void clearLane(std::int64_t n) {
  for (LanePart part : {kName, kYear, kClub, kEntry, kStep, kImage, kField}) rt::guiSetText(lanePart(n, part), "");
  page().lanes[static_cast<std::size_t>(n)] = Lane{};
  rt::guiDisable(lanePart(n, kField), true);
}

}  // namespace

namespace {

// A time typed into a lane is taken for the start it was typed for before the lanes are emptied.
void commitLanes() {
  for (int n = 0; n < kLanes; ++n) uiHoldCommit(lanePart(n, kField));
}

// One kept unwritten there ("Abbrechen") goes with its lane, so no later start takes it.
void emptyLanes() {
  Page& p = page();
  for (int n = 0; n < kLanes; ++n) uiHoldDone(lanePart(n, kField));
  p.heat = -1;
  p.competition = -1;
  for (int n = 0; n < kLanes; ++n) clearLane(n);
}

}  // namespace

void wkprotClearLanes() {
  commitLanes();
  emptyLanes();
}

void wkprotShowLanes(std::int64_t first, std::int64_t last) {
  for (int n = 0; n < kLanes; ++n) rt::guiHide(lanePart(n, kPanel), n < first || n > last);
}

int wkprotLoadHeat() {
  const std::int64_t meet = wkpickChosen(g(COM_NAVVERANSTALTUNG));
  const std::int64_t session = wkpickChosen(g(COM_NAVABSCHNITT));
  const std::int64_t competition = wkpickChosen(g(COM_NAVWETTKAMPF));
  const std::int64_t heat = wkpickChosen(g(COM_NAVLAUF));
  if (meet < 0 || session < 0 || competition < 0 || heat < 0) {
    // A competition without heats shows empty lanes that take no input, not the last heat.
    wkprotClearLanes();
    rt::guiSetText(g(TXT_EINLAUF), "");
    rt::guiSetText(g(TXT_ZEITEN), "");
    return 0;
  }
  Page& p = page();
  // Sessions of one meet may use different pools.
  if (!p.rangeRead || p.rangeSession != session) {
    std::int64_t first = 0, last = 0;
    bool found = false;
    if (!wkprotQueryLaneRange(session, first, last, found)) return 0;
    if (found) wkprotShowLanes(first, last);
    p.rangeSession = session;
    p.rangeRead = true;
  }
  commitLanes();
  std::int64_t count = 0;
  std::vector<WKPROT_LANE> lanes;
  std::array<std::string, kLanes> clubs;
  // The count of splits says a failure only by none.
  bool read = pagekit::readWithoutFailure([&] { count = wkprotSplitCount(competition); }) &&
              wkprotQueryHeat(heat, lanes) != 0;
  for (const WKPROT_LANE& l : lanes)
    if (read && l.iBahn >= 0 && l.iBahn < kLanes && l.iVerein >= 0)
      read = wkprotClubName(l.iVerein, clubs[static_cast<std::size_t>(l.iBahn)]) != 0;
  // A read that fails leaves the lanes as they are, with the times typed there for their starts.
  if (!read) return 0;
  emptyLanes();
  p.heat = heat;
  p.competition = competition;
  p.session = session;
  p.meet = meet;
  std::string outside;
  for (const WKPROT_LANE& l : lanes) {
    if (l.iBahn < 0 || l.iBahn >= kLanes) {
      outside += (outside.empty() ? "" : ", ") + std::to_string(l.iBahn);
      continue;
    }
    const std::int64_t n = l.iBahn;
    Lane& lane = p.lanes[static_cast<std::size_t>(n)];
    lane.start = l.iStart;
    lane.entrant = l.iEntrant;
    lane.relay = l.bRelay;
    lane.club = l.iVerein;
    lane.meldezeit = l.iMeldezeit;
    takeShown(lane, l);
    rt::guiSetText(lanePart(n, kName), l.zName);
    rt::guiSetText(lanePart(n, kYear), l.zJahr);
    rt::guiSetText(lanePart(n, kEntry), display(l.iMeldezeit));
    showLaneResult(n, l, competition, count);
    rt::guiDisable(lanePart(n, kField), false);
  }
  for (int n = 0; n < kLanes; ++n)
    if (p.lanes[static_cast<std::size_t>(n)].club >= 0) rt::guiSetText(lanePart(n, kClub), clubs[static_cast<std::size_t>(n)]);
  if (focusedLane() < 0)
    for (int n = 0; n < kLanes; ++n)
      if (p.lanes[static_cast<std::size_t>(n)].start >= 0) {
        rt::guiSetFocus(lanePart(n, kField));
        break;
      }
  wkprotShowArrival();
  wkprotShowSplits();
  if (!outside.empty())
    message("Dieser Lauf enthält Starts auf Bahnen, für die es hier keine Anzeige gibt (Bahn " + outside +
                "). Sie werden in der Ansicht nicht berücksichtigt.",
            kUiMsgWarning);
  return 1;
}

namespace {

// What a heat file or another desk stored, shown in the lanes of the heat without loading it anew:
// every lane but the one the desk has typed in (it decides there when it leaves the lane). That lane
// keeps what it showed, so that its write compares with it; a file of this desk's own watch is no
// change meanwhile there (`ownWatch`): a lane left with other values is a conflict of the watch's.
int showStoredTimes(bool ownWatch) {
  Page& p = page();
  if (p.heat < 0 || p.competition < 0) return 0;
  std::vector<WKPROT_LANE> lanes;
  if (!wkprotQueryHeat(p.heat, lanes)) return 0;
  const std::int64_t count = wkprotSplitCount(p.competition);
  for (const WKPROT_LANE& l : lanes) {
    const std::int64_t n = l.iBahn;
    if (n < 0 || n >= kLanes || p.lanes[static_cast<std::size_t>(n)].start != l.iStart) continue;
    Lane& lane = p.lanes[static_cast<std::size_t>(n)];
    const std::int64_t field = lanePart(n, kField);
    if (uiHoldDue(field) || lane.kept || n == p.writing) {
      // The lane with the keyboard becomes the watch's conflict when it is left with other values.
      // Any other lane (a box has the keyboard) keeps what it showed: its write asks.
      if (ownWatch && wkzeitnahmePageStoredNow(l.iStart) && n == focusedLane()) takeShown(lane, l);
      continue;
    }
    showLaneResult(n, l, p.competition, count);
    // The field with the focus keeps its text through background work: then it shows what it did.
    std::int64_t value = 0;
    if (readTime(rt::guiGetText(field), value) && value == std::max<std::int64_t>(l.iEndzeit, 0)) takeShown(lane, l);
  }
  wkprotShowArrival();
  wkprotShowSplits();
  return 1;
}

}  // namespace

void wkprotMarkCurrentLane() {
  for (int n = 0; n < kLanes; ++n)
    for (LanePart part : {kPanel, kName, kYear, kStep, kClub, kEntry})
      rt::guiSetColor(lanePart(n, part), rt::kGuiColorBack, kWhite);
  page().current = focusedLane();
  if (page().current < 0) return;
  for (LanePart part : {kPanel, kName, kYear, kStep, kClub, kEntry})
    rt::guiSetColor(lanePart(page().current, part), rt::kGuiColorBack, -1);
}

int wkprotShowArrival() {
  const std::int64_t heat = page().heat;
  if (heat < 0) return 0;
  std::vector<std::string> order;
  // A read that fails leaves the order shown.
  if (!wkprotArrivalOrder(heat, order)) return 0;
  rt::guiSetText(g(TXT_EINLAUF), wkprotArrivalText(order));
  return 1;
}

int wkprotShowSplits() {
  rt::guiSetText(g(TXT_ZEITEN), "");
  const std::int64_t lane = focusedLane();
  if (lane < 0) return 1;
  const std::int64_t start = page().lanes[static_cast<std::size_t>(lane)].start;
  if (start < 0) return 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> splits;
  if (!wkprotQuerySplits(start, splits)) return 0;
  rt::guiSetText(g(TXT_ZEITEN), wkprotSplitLine(splits));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Time entry

namespace {

// The text of the chooser's item that carries the value ("" for none).
std::string itemText(std::int64_t combo, std::int64_t value) {
  for (int i = 0; i < rt::guiCountItems(combo); ++i)
    if (rt::guiGetItemData(combo, i) == value) return rt::guiGetItemText(combo, i);
  return "";
}

// The lane's start in one line, as the question names it: "Wettkampf 1 ..., Lauf 2, Bahn 4: Adler, Bea".
std::string laneRecord(std::int64_t n) {
  const Page& p = page();
  std::string heat = itemText(g(COM_NAVLAUF), p.heat);
  heat = heat.substr(0, heat.find(' '));
  return "Wettkampf " + itemText(g(COM_NAVWETTKAMPF), p.competition) + ", Lauf " + heat + ", Bahn " +
         std::to_string(n) + ": " + rt::guiGetText(lanePart(n, kName));
}

// The page's compare and write (ui/uiStored.h): the focus its question takes writes nothing meanwhile.
UiStoredResult askingWrite(const std::string& record, std::vector<UiStoredValue>& values,
                           const std::function<bool(std::vector<std::string>&)>& read,
                           const std::function<bool(bool)>& write) {
  const bool asking = std::exchange(page().asking, true);
  const UiStoredResult result = uiStoredWrite(record, values, read, write);
  page().asking = asking;
  return result;
}

// "Abbrechen": the value stays unwritten in its field, the hold due, and the step that asked does not
// go on (another heat, tab or start, the page left); the question may have let another tab be shown,
// so the value's tab is shown again.
void keepUnwritten(std::int64_t field, std::int64_t tab) {
  uiHoldKept(field);
  if (!page().handling) page().stay = true;
  if (rt::guiGetState(g(PAN)) != tab) rt::guiSetState(g(PAN), page().tab = tab);
}

// Shows the lane's start as stored now (what was just written, or what another desk stored); a start
// gone meanwhile leaves the lane empty.
void refreshLane(std::int64_t n) {
  Page& p = page();
  std::vector<WKPROT_LANE> lanes;
  if (p.heat < 0 || p.competition < 0 || !wkprotQueryHeat(p.heat, lanes)) return;
  Lane& lane = p.lanes[static_cast<std::size_t>(n)];
  for (const WKPROT_LANE& l : lanes)
    if (l.iBahn == n && l.iStart == lane.start) {
      showLaneResult(n, l, p.competition, wkprotSplitCount(p.competition));
      takeShown(lane, l);
      lane.kept = false;
      return;
    }
  clearLane(n);
}

// A box about what the desk typed into the lane was answered without storing it: the lane shows its
// start as stored now, read anew, since a heat file or another desk may have stored it while the box
// was open. What the lane shows then is what its write compares with and no input of the desk's:
// leaving the lane writes none of it.
void showStoredAfterBox(std::int64_t n) {
  refreshLane(n);
  page().lanes[static_cast<std::size_t>(n)].typed.clear();
}

// The lane's start entered anew (another desk deleted it meanwhile): its athlete or relay on its lane
// of the heat with its entry time; the lane then holds the new start.
bool enterAgain(std::int64_t n) {
  Page& p = page();
  Lane& lane = p.lanes[static_cast<std::size_t>(n)];
  const int written = wkprotInsertStart(p.competition, p.heat, n, lane.relay ? -1 : lane.entrant,
                                        lane.relay ? lane.entrant : -1, lane.meldezeit);
  if (written == -1)
    message("Der Start wurde nicht wieder angelegt: auf Bahn " + std::to_string(n) +
                " dieses Laufs startet inzwischen ein anderer Start.",
            kUiMsgError);
  std::vector<WKPROT_LANE> lanes;
  if (written != 1 || !wkprotQueryHeat(p.heat, lanes)) return false;
  for (const WKPROT_LANE& l : lanes)
    if (l.iBahn == n && l.iEntrant == lane.entrant && l.bRelay == lane.relay) {
      lane.start = l.iStart;
      return true;
    }
  return false;
}

// Writes the end time typed in the lane (`mine`, as the lane shows it) for its start, compared with
// what the lane showed: a time or status another desk stored meanwhile is asked about. The splits go
// with an emptied end time when `dropSplits`.
UiStoredResult storeEndTime(std::int64_t n, const std::string& mine, bool dropSplits) {
  Lane& lane = page().lanes[static_cast<std::size_t>(n)];
  std::vector<UiStoredValue> values = {{"Endzeit", lane.shownTime, mine, ""},
                                       {"Status", lane.shownStatus, lane.shownStatus, ""}};
  std::int64_t storedCode = 0;
  bool failed = false;
  const auto read = [&](std::vector<std::string>& stored) {
    bool found = false;
    std::int64_t endzeit = 0;
    if (!wkprotReadResult(lane.start, found, endzeit, storedCode)) {
      failed = true;
      stored = {values[0].shown, values[1].shown};
      return true;
    }
    stored = {endTimeText(endzeit), statusText(storedCode)};
    return found;
  };
  const auto write = [&](bool gone) {
    if (failed || (gone && !enterAgain(n))) return false;
    std::int64_t value = 0;
    readTime(values[0].mine, value);
    if (values[0].mine != values[0].stored && !wkprotWriteEndTime(lane.start, value)) {
      message("Die Endzeit konnte nicht gespeichert werden.", kUiMsgError);
      return false;
    }
    // The status is the user's only as the lane showed it ("Meine Werte" puts it back).
    if (values[1].mine != values[1].stored && !wkprotWriteStatus(lane.start, lane.shownCode)) {
      message("Der Status konnte nicht gespeichert werden.", kUiMsgError);
      return false;
    }
    return !(dropSplits && value == 0) || wkprotDeleteSplits(lane.start);
  };
  return askingWrite(laneRecord(n), values, read, write);
}

// Writes a split typed in the lane's field (at the lane's next split, which had no time when the lane
// showed its start) compared with what is stored now: a split another desk stored meanwhile is asked
// about. A start deleted meanwhile and left so leaves the lane without start.
UiStoredResult storeLaneSplit(std::int64_t n, std::int64_t distance, const std::string& mine) {
  Lane& lane = page().lanes[static_cast<std::size_t>(n)];
  std::vector<UiStoredValue> values = {{"Zwischenzeit " + std::to_string(distance) + " m", "", mine, ""}};
  bool failed = false, gone = false;
  const auto read = [&](std::vector<std::string>& stored) {
    bool found = false;
    std::int64_t endzeit = 0, status = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> splits;
    stored = {""};
    if (!wkprotReadResult(lane.start, found, endzeit, status) || !wkprotQuerySplits(lane.start, splits)) {
      failed = true;
      return true;
    }
    for (const auto& [at, zeit] : splits)
      if (at == distance) stored = {endTimeText(zeit)};
    gone = !found;
    return found;
  };
  const auto write = [&](bool entered) {
    if (failed || (entered && !enterAgain(n))) return false;
    std::int64_t value = 0;
    readTime(values[0].mine, value);
    return value <= 0 || wkprotWriteSplit(lane.start, distance, value) != 0;
  };
  const UiStoredResult result = askingWrite(laneRecord(n), values, read, write);
  if (result == UiStoredResult::Written && gone && values[0].mine == values[0].stored) lane.start = -1;
  return result;
}

}  // namespace

int wkprotEnterTime(int mode, std::int64_t lane) {
  if (lane < 0 || lane >= kLanes) return 0;
  const std::int64_t field = lanePart(lane, kField);
  uiHoldDone(field);
  // While its boxes are open, a heat file or another desk's work leaves the lane as it is: the time
  // being taken is compared with what the lane showed.
  struct Writing {
    std::int64_t before;
    explicit Writing(std::int64_t lane) : before(std::exchange(page().writing, lane)) {}
    ~Writing() { page().writing = before; }
  } writing(lane);
  // The competition of the heat shown, which the pickers may have left already.
  const std::int64_t competition = page().competition;
  if (competition < 0) return 0;
  Lane& l = page().lanes[static_cast<std::size_t>(lane)];
  if (l.start < 0) return 0;
  const std::int64_t count = wkprotSplitCount(competition);
  std::string text = rt::guiGetText(field);
  // Leaving the field lets the input mask empty a text that forms no time; what was typed decides.
  if (text.empty() && !l.typed.empty()) text = l.typed;
  l.typed.clear();
  std::int64_t endzeit = 0;
  if (!wkprotReadEndTime(l.start, endzeit)) return 0;
  std::int64_t value = 0;
  if (!readTime(text, value)) {
    rt::guiSetText(field, l.step > count && endzeit > 0 ? display(endzeit) : "");
    message(kMiscTimeInvalid, kUiMsgError);
    showStoredAfterBox(lane);
    // Typing goes on in the lane of the refused time.
    if (mode == 0) rt::guiSetFocus(field);
    return 1;
  }
  rt::guiSetText(field, value > 0 ? display(value) : "");
  if (endzeit < 1 && value == 0 && mode == 1) return 1;

  if (l.step > count) {
    const std::string mine = endTimeText(value);
    // Nothing typed over what the lane showed: nothing is written, and the lane shows what is stored
    // now (another desk may have stored the start since).
    if (mine == l.shownTime) {
      l.kept = false;
      if (value != std::max<std::int64_t>(endzeit, 0)) refreshLane(lane);
      return mode == 1 ? 1 : nextLane(lane);
    }
    bool dropSplits = false;
    if (endzeit > 0 && value == 0 && count > 0) {
      dropSplits = sysMessageAskDelete("Die Endzeit für den Start auf Bahn " + std::to_string(lane) +
                                           " wurde gelöscht. Sollen die zugehörigen Zwischenzeiten ebenfalls"
                                           " gelöscht werden?",
                                       "", kUiMsgInfo, kYes, "Ja", kNo, "Nein") == kYes;
      // The box took the focus, and the time mask showed the emptied field as 0:00,00.
      rt::guiSetText(field, "");
    }
    // An end time is no faster than a split of its own swim, as a split is no faster than the one
    // before it: the user is asked.
    if (value != endzeit && value > 0) {
      std::vector<std::pair<std::int64_t, std::int64_t>> splits;
      if (!wkprotQuerySplits(l.start, splits)) return 0;
      if (const auto below = valuesSplitNotBelow(value, wkprotRaceDistance(competition), splits)) {
        uiMessageAdd(kKey, valuesSplitNotBelowText(true, below->first, below->second), kUiMsgWarning);
        uiMessageAdd(kKey, "Soll sie trotzdem eingetragen werden?", kUiMsgWarning);
        if (uiMessageShow("Zeiten eintragen", kKey, kUiMsgWarning, 0, kYes, "Ja", kNo, "Nein") != kYes) {
          showStoredAfterBox(lane);
          if (mode == 0) rt::guiSetFocus(field);
          return 1;
        }
      }
    }
    if (value != endzeit && !entrykitFastTimeConfirmed(value, wkprotRaceDistance(competition))) {
      // Not stored: the field shows the stored time again, and typing goes on in this lane.
      showStoredAfterBox(lane);
      if (mode == 0) rt::guiSetFocus(field);
      return 1;
    }
    // The question takes the focus; a lane that had it gets it back.
    const bool focused = rt::guiGetFocus() == field;
    const UiStoredResult result = storeEndTime(lane, mine, dropSplits);
    if (result == UiStoredResult::Failed) {
      // What was typed stays (a lost server connection, say): Tab or leaving the field takes it again.
      rt::guiSetText(field, mine);
      if (mode == 0) rt::guiSetFocus(field);
      return 0;
    }
    if (result == UiStoredResult::Cancelled) {
      // Nothing written: the lane keeps what was typed for its start (Tab goes on there), and a further
      // write asks again: leaving the lane once more, or the page showing another heat.
      rt::guiSetText(field, mine);
      l.kept = true;
      keepUnwritten(field, 0);
      if (mode == 0 || focused) rt::guiSetFocus(field);
      return 1;
    }
    // The lane shows what is stored now: the time written, or the stored one the user took.
    refreshLane(lane);
    if (result == UiStoredResult::Written && l.start >= 0) tellChangedRounds(l.start);
    return mode == 1 ? 1 : nextLane(lane);
  }

  const std::int64_t split = l.step;
  if (value > 0) {
    bool found = false;
    std::int64_t distance = 0, zeit = 0;
    if (!wkprotSplitNotBelow(l.start, value, found, distance, zeit)) return 0;
    if (found) {
      uiMessageAdd(kKey, valuesSplitNotBelowText(false, distance, zeit), kUiMsgWarning);
      uiMessageAdd(kKey, "Soll sie trotzdem eingetragen werden?", kUiMsgWarning);
      if (uiMessageShow("Zeiten eintragen", kKey, kUiMsgWarning, 0, kYes, "Ja", kNo, "Nein") != kYes) {
        showStoredAfterBox(lane);
        return 1;
      }
    }
    const bool focused = rt::guiGetFocus() == field;
    const UiStoredResult result = storeLaneSplit(lane, wkprotSplitDistance(competition, split), display(value));
    if (result == UiStoredResult::Failed) {
      message("Die Zwischenzeit konnte nicht gespeichert werden.", kUiMsgError);
      // What was typed stays; Tab takes it again.
      rt::guiSetText(field, display(value));
      if (mode == 0) rt::guiSetFocus(field);
      return 0;
    }
    if (result == UiStoredResult::Cancelled) {
      // Nothing written: the lane keeps what was typed for this split, as for an end time.
      rt::guiSetText(field, display(value));
      l.kept = true;
      keepUnwritten(field, 0);
      if (mode == 0 || focused) rt::guiSetFocus(field);
      return 1;
    }
    l.kept = false;
    if (l.start < 0) {
      // Deleted meanwhile and left so: the lane is empty.
      refreshLane(lane);
      return 1;
    }
  }
  setStep(lane, split + 1, competition, count);
  rt::guiSetText(field, "");
  return 1;
}

int nextLane(std::int64_t lane) {
  // The nearest lane above with a start, an empty lane between stepped over; after the highest one
  // the lowest.
  std::int64_t next = -1;
  for (std::int64_t n = lane + 1; n < kLanes && next < 0; ++n)
    if (page().lanes[static_cast<std::size_t>(n)].start >= 0) next = n;
  for (int n = 0; n < kLanes && next < 0; ++n)
    if (page().lanes[static_cast<std::size_t>(n)].start >= 0) next = n;
  if (next >= 0) rt::guiSetFocus(lanePart(next, kField));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Arrival panel

namespace {

// Fills the panel from the heat's places; every row's typed lane is emptied.
int fillArrivalPanel() {
  const std::int64_t heat = chosenHeat();
  std::vector<WKPROT_ARRIVAL_ROW> rows;
  // A read that fails leaves the panel as it is, with the order typed there for its heat.
  if (heat >= 0 && !wkprotArrivalRows(heat, rows)) return 0;
  page().arrivalHeat = heat;
  page().arrivalRows.clear();
  page().arrivalAdjusted = false;
  // Without a heat the panel is emptied: what it listed belongs to the heat shown before.
  for (int r = 0; r < kLanes; ++r)
    for (ArrivalPart part : {kListed, kTyped, kTime}) {
      rt::guiSetText(arrivalPart(r, part), "");
      rt::guiHide(arrivalPart(r, part), true);
    }
  for (int r = 0; r < kLanes; ++r) rt::guiSetColor(arrivalPart(r, kTime), rt::kGuiColorFront, -1);
  for (Id id : {BUT_LFEINLANP, BUT_LFEINLOK, BUT_LFEINLREL}) rt::guiDisable(g(id), true);
  rt::guiSetText(g(TXT_LFEINLHINWEIS), "");
  if (heat < 0) return 0;
  const std::size_t shown = std::min<std::size_t>(rows.size(), kLanes);
  for (std::size_t r = 0; r < shown; ++r) {
    const int row = static_cast<int>(r);
    rt::guiSetText(arrivalPart(row, kListed), rows[r].zLanes);
    if (rows[r].iZeit > 0) rt::guiSetText(arrivalPart(row, kTime), display(rows[r].iZeit));
    for (ArrivalPart part : {kListed, kTyped, kTime}) rt::guiHide(arrivalPart(row, part), false);
  }
  // The panel has ten rows; the places after them stay as they are.
  if (rows.size() > shown)
    rt::guiSetText(g(TXT_LFEINLHINWEIS), "Es werden nur die ersten zehn von " + std::to_string(rows.size()) +
                                             " Einträgen angezeigt und übernommen.");
  if (shown >= 2)
    for (Id id : {BUT_LFEINLANP, BUT_LFEINLREL}) rt::guiDisable(g(id), false);
  page().arrivalRows = std::move(rows);
  return 1;
}

// Applies the typed order to the panel; when it cannot, the German reason (and in `focus` the row
// to mend, -1 none), the panel unchanged. `changes`, when given, names every time the adjustment
// changed ("Bahn 3: 1:03,00 statt 1:00,00"), empty when none.
std::string adjustArrivalPanel(std::int64_t& focus, std::string* changes = nullptr) {
  focus = -1;
  if (changes) changes->clear();
  std::vector<WKPROT_ARRIVAL_INPUT> rows(kLanes);
  for (int r = 0; r < kLanes; ++r) {
    std::int64_t lane = 0;
    std::string why;
    if (!miscReadNumber(rt::guiGetText(arrivalPart(r, kTyped)), kMiscNumberLane, "Bahn", lane, why)) {
      focus = arrivalPart(r, kTyped);
      return why;
    }
    WKPROT_ARRIVAL_INPUT& in = rows[static_cast<std::size_t>(r)];
    in.zLanes = rt::guiGetText(arrivalPart(r, kListed));
    in.zTyped = rt::guiGetText(arrivalPart(r, kTyped));
    readTime(rt::guiGetText(arrivalPart(r, kTime)), in.iZeit);
  }
  std::vector<WKPROT_ARRIVAL_ENTRY> entries;
  std::string error;
  if (!wkprotAdjustArrival(rows, entries, error)) return error;
  for (const WKPROT_ARRIVAL_ENTRY& e : entries) {
    if (!changes || !e.bChanged) continue;
    std::int64_t before = 0;
    for (const WKPROT_ARRIVAL_INPUT& in : rows)
      for (std::int64_t lane : wkprotLanesOf(in.zLanes))
        if (lane == e.iLane) before = in.iZeit;
    // A place moved without its time changing (two equal times swapped) changes no time.
    if (before == e.iZeit) continue;
    *changes += (changes->empty() ? "" : ", ") + std::string("Bahn ") + std::to_string(e.iLane) + ": " +
                display(e.iZeit) + " statt " + display(before);
  }
  // A tie stays in one row, as the panel lists it, and is no typed order: its input stays empty.
  int r = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string lane = std::to_string(entries[i].iLane);
    if (entries[i].bTied && r >= 0) {
      rt::guiSetText(arrivalPart(r, kListed), rt::guiGetText(arrivalPart(r, kListed)) + "/" + lane);
      rt::guiSetText(arrivalPart(r, kTyped), "");
      continue;
    }
    if (++r >= kLanes) break;
    rt::guiSetText(arrivalPart(r, kListed), lane);
    rt::guiSetText(arrivalPart(r, kTyped), lane);
    rt::guiSetText(arrivalPart(r, kTime), display(entries[i].iZeit));
    rt::guiSetColor(arrivalPart(r, kTime), rt::kGuiColorFront, entries[i].bChanged ? kGreen : -1);
  }
  // The rows after them list no lane: a lane listed twice would be placed twice.
  for (++r; r < kLanes; ++r)
    for (ArrivalPart part : {kListed, kTyped, kTime}) rt::guiSetText(arrivalPart(r, part), "");
  rt::guiDisable(g(BUT_LFEINLOK), false);
  page().arrivalAdjusted = true;
  return "";
}

}  // namespace

int wkprotLoadArrivalPanel() {
  const UiFormShownOnReturn shown({g(BUT_LFEINLOK)});
  return fillArrivalPanel();
}

int wkprotAdjustArrival() {
  std::int64_t focus = -1;
  const std::string why = adjustArrivalPanel(focus);
  if (why.empty()) return 1;
  uiFormRefuse(why, focus);
  return 0;
}

int wkprotApplyArrival() {
  // The panel's rows are lanes of the heat it was filled for.
  const std::int64_t heat = page().arrivalHeat;
  if (heat < 0) return 0;
  // The lanes of a row share its place: a tie stays a tie.
  std::vector<WKPROT_ARRIVAL_PLACE> places;
  for (int r = 0; r < kLanes; ++r) {
    WKPROT_ARRIVAL_PLACE place;
    place.lanes = wkprotLanesOf(rt::guiGetText(arrivalPart(r, kListed)));
    if (place.lanes.empty()) continue;
    readTime(rt::guiGetText(arrivalPart(r, kTime)), place.iZeit);
    places.push_back(std::move(place));
  }
  return wkprotApplyArrivalPlaces(heat, places);
}

namespace {

// "Einlauf übernehmen", and "Ja" to the form question: the order is stored for the heat the panel
// lists. An order typed since the last "anpassen" is adjusted first, so that what is stored is the
// order as typed, not the one the panel showed before.
bool arrivalStored() {
  if (page().arrivalHeat < 0) return uiFormRefuse("Es ist kein Lauf gewählt: der Einlauf wurde nicht übernommen.");
  if (!page().arrivalAdjusted) {
    std::int64_t focus = -1;
    std::string changes;
    const std::string why = adjustArrivalPanel(focus, &changes);
    if (!why.empty()) return uiFormRefuse(why + " Der Einlauf wurde nicht übernommen.", focus);
    // Times the adjustment changed were never on screen: they are named and asked about; "Nein"
    // stores nothing and leaves the panel showing them.
    if (!changes.empty() &&
        uiWindowMessageBox(kUiMsgQuestion, "",
                           "Der eingegebene Einlauf ändert Zeiten (" + changes +
                               "). Sollen der Einlauf und diese Zeiten übernommen werden?",
                           9, "Ja", 8, "Nein", -1, "", 1) != 9)
      return false;
  }
  return wkprotApplyArrival() == 1;
}

}  // namespace

int wkprotShowArrivalTab() {
  const std::int64_t heat = chosenHeat();
  // Another heat, or nothing typed: the panel lists the heat's places as stored (without a heat it
  // is emptied).
  if (heat < 0 || heat != page().arrivalHeat || !uiFormChanged(g(BUT_LFEINLOK))) {
    wkprotLoadArrivalPanel();
    return heat < 0 ? 0 : 1;
  }
  // The same heat again (another tab, the page shown again) keeps the order typed for it. When its
  // places changed meanwhile (a time typed on the lanes, a heat file), they are listed anew under the
  // typed order, which is adjusted again before it is stored: the panel's old times are not written.
  std::vector<WKPROT_ARRIVAL_ROW> rows;
  const auto same = [](const std::vector<WKPROT_ARRIVAL_ROW>& a, const std::vector<WKPROT_ARRIVAL_ROW>& b) {
    const auto equal = [](const WKPROT_ARRIVAL_ROW& x, const WKPROT_ARRIVAL_ROW& y) {
      return x.zLanes == y.zLanes && x.iZeit == y.iZeit;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), equal);
  };
  if (wkprotArrivalRows(heat, rows) && same(rows, page().arrivalRows)) return 1;
  std::array<std::string, kLanes> typed;
  for (int r = 0; r < kLanes; ++r) typed[static_cast<std::size_t>(r)] = rt::guiGetText(arrivalPart(r, kTyped));
  fillArrivalPanel();
  for (int r = 0; r < kLanes; ++r) rt::guiSetText(arrivalPart(r, kTyped), typed[static_cast<std::size_t>(r)]);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Lane details

namespace {

// The lane item chosen in the lane choice; nullptr when none.
const WKPROT_LANE_ITEM* chosenLaneItem() {
  const std::int64_t index = rt::guiGetState(g(COM_BNAUSWAHL));
  const auto& items = page().laneItems;
  if (index < 0 || index >= static_cast<std::int64_t>(items.size())) return nullptr;
  return &items[static_cast<std::size_t>(index)];
}

std::int64_t chosenStart() {
  const WKPROT_LANE_ITEM* item = chosenLaneItem();
  return item ? item->iStart : -1;
}

using pagekit::addItem;

void setNow(std::int64_t dateField) {
  const rt::DateTime now = rt::dateNow();
  rt::guiDateSet(dateField, rt::dateToInt(now));
  rt::guiTimeSet(dateField, now.hour * 10000 + now.minute * 100 + now.second);
}

int saveEntryFor(const WKPROT_LANE_ITEM& lane, std::int64_t competition, std::int64_t heat);
int storeEntry(const WKPROT_LANE_ITEM& item, std::int64_t competition, std::int64_t heat, std::int64_t sportler,
               std::int64_t staffel, std::int64_t meldezeit);
std::string detailRecord(std::int64_t start);
bool readDetail(std::int64_t start, WKPROT_START_INFO& now, bool& failed, bool& gone,
                const std::function<std::vector<std::string>(const WKPROT_START_INFO&)>& texts,
                std::vector<std::string>& stored, const WKPROT_START_INFO& shown);
void holdEntry(const WKPROT_LANE_ITEM& lane, std::int64_t competition, std::int64_t heat);

// The text of a time field normalised; false when it forms no time.
bool timeField(std::int64_t field, std::int64_t& value) {
  if (!readTime(rt::guiGetText(field), value)) return false;
  const std::string normal = miscNormalizeTime(rt::guiGetText(field));
  rt::guiSetText(field, normal);
  return true;
}

}  // namespace

int wkprotFillLaneChoice(std::int64_t lane) {
  const std::int64_t combo = g(COM_BNAUSWAHL);
  const std::int64_t remembered = lane == -1 ? rt::guiGetState(combo) : -1;
  Page& p = page();
  const std::int64_t session = wkpickChosen(g(COM_NAVABSCHNITT));
  const std::int64_t heat = chosenHeat();
  const bool none = session < 0 || heat < 0;
  std::vector<WKPROT_LANE_ITEM> items;
  // Without a heat the choice empties; a read that fails leaves the lanes shown, with their heat.
  if (!pagekit::refill(combo, [&] { return none || wkprotQueryLaneItems(session, heat, items) != 0; },
                       [&] {
                         for (const WKPROT_LANE_ITEM& item : items) addItem(combo, item.zText, item.iStart);
                       }))
    return 0;
  p.laneItems = std::move(items);
  p.laneHeat = none ? -1 : heat;
  p.laneCompetition = none ? -1 : wkpickChosen(g(COM_NAVWETTKAMPF));
  if (none) return 0;
  std::int64_t select = -1;
  for (std::size_t i = 0; lane >= 0 && select < 0 && i < page().laneItems.size(); ++i)
    if (page().laneItems[i].iBahn == lane) select = static_cast<std::int64_t>(i);
  if (lane == -1 && remembered >= 0 && remembered < rt::guiCountItems(combo)) select = remembered;
  rt::guiSetState(combo, select);
  return 1;
}

int wkprotLoadLaneStart() {
  // A reason or an entry typed for the start shown so far is written for it before the fields show
  // another.
  for (Id id : {EDT_BNDISQ, STR_BNMELDEZEIT}) uiHoldCommit(g(id));
  const WKPROT_LANE_ITEM* item = chosenLaneItem();
  const std::int64_t start = item ? item->iStart : -1;
  WKPROT_START_INFO info;
  if (start >= 0 && !wkprotQueryStartInfo(start, info)) {
    // A read that fails leaves the details as they are, with what was typed there for their start,
    // and the choice at their lane: what is saved from them goes to the start they show.
    const Page& p = page();
    std::int64_t shown = -1;
    for (std::size_t i = 0; i < p.laneItems.size(); ++i)
      if (p.laneItems[i].iBahn == p.detailLane) shown = static_cast<std::int64_t>(i);
    rt::guiSetState(g(COM_BNAUSWAHL), shown);
    return 0;
  }
  for (Id id : {EDT_BNDISQ, STR_BNMELDEZEIT}) uiHoldRelease(g(id));
  page().reasonShown.clear();
  for (Id id : {BUT_BNMELDDEL, LII_BNMELDSTAFFEL, COM_BNMELDSTAFFEL, TRE_BNDISQ, EDT_BNDISQ, DAT_BNUHRZEIT})
    rt::guiDisable(g(id), true);
  rt::guiSetText(g(BUT_BNMELDOK), "neue Meldung anlegen");
  rt::guiSetText(g(STR_BNMELDEZEIT), "");
  rt::guiSetText(g(EDT_BNDISQ), "");
  setNow(g(DAT_BNUHRZEIT));
  rt::guiSetState(g(COM_BNVEREIN), -1);
  rt::guiSetState(g(COM_BNMELDUNG), -1);
  page().detailStart = -1;
  page().detailLane = -1;
  page().detailShown = WKPROT_START_INFO{};
  page().reasonKept = false;
  page().entryKept = false;
  if (!item) return 0;
  page().detailStart = start;
  page().detailLane = item->iBahn;
  page().detailShown = info;
  // The editor shows a reason only with the status "disqualifiziert".
  if (info.iStatus != -1) page().detailShown.zDisqbem.clear();
  uiSelectByData(g(COM_BNVEREIN), info.iVerein, -1);
  wkprotFillEntryChoices();
  const std::int64_t entry = g(COM_BNMELDUNG);
  const std::int64_t n = page().athletes;
  for (int i = 0; i < rt::guiCountItems(entry); ++i) {
    const bool athlete = i < n;
    const std::int64_t wanted = athlete ? info.iSportler : info.iStaffel;
    if (wanted >= 0 && rt::guiGetItemData(entry, i) == wanted) {
      rt::guiSetState(entry, i);
      break;
    }
  }
  if (start >= 0) {
    rt::guiSetText(g(BUT_BNMELDOK), "Änderungen speichern");
    rt::guiDisable(g(BUT_BNMELDDEL), false);
    if (info.iMeldezeit > 0) rt::guiSetText(g(STR_BNMELDEZEIT), display(info.iMeldezeit));
    if (info.iStaffel >= 0)
      for (Id id : {LII_BNMELDSTAFFEL, COM_BNMELDSTAFFEL}) rt::guiDisable(g(id), false);
  }
  const std::int64_t status = info.iStatus < 0 ? -info.iStatus : info.iStatus;
  rt::guiSetState(g(COM_BNSTATUS), status <= 5 ? status : 0);
  if (info.iStatus == -1) {
    rt::guiSetText(g(EDT_BNDISQ), info.zDisqbem);
    page().reasonShown = info.zDisqbem;
    if (info.iDisqzeit >= 0) rt::guiTimeSet(g(DAT_BNUHRZEIT), info.iDisqzeit);
    for (Id id : {EDT_BNDISQ, DAT_BNUHRZEIT}) rt::guiDisable(g(id), false);
  }
  rt::guiDisable(g(TRE_BNDISQ), false);
  if (start >= 0) uiHoldBind(g(EDT_BNDISQ), [start] { wkprotSaveDisqualification(start); });
  holdEntry(*item, page().laneCompetition, page().laneHeat);
  return 1;
}

int wkprotFillEntryChoices() {
  const std::int64_t entry = g(COM_BNMELDUNG), swimmer = g(COM_BNMELDSTAFFEL);
  const std::int64_t club = wkpickChosen(g(COM_BNVEREIN));
  const std::int64_t competition = wkpickChosen(g(COM_NAVWETTKAMPF));
  const bool none = club < 0 || competition < 0;
  std::vector<WKPROT_ENTRANT> athletes, relays;
  // Without a club the choosers empty; a read that fails leaves the entrants shown.
  if (!pagekit::refill({entry, swimmer},
                       [&] { return none || wkprotQueryEntrants(competition, club, athletes, relays) != 0; },
                       [&] {
                         addItem(swimmer, "< nicht zugeordnet >", -1);
                         for (const WKPROT_ENTRANT& a : athletes) {
                           addItem(entry, a.zText, a.iId, uiIconGender(a.iGens));
                           addItem(swimmer, a.zText, a.iId, uiIconGender(a.iGens));
                         }
                       }))
    return 0;
  page().athletes = static_cast<std::int64_t>(athletes.size());
  if (none) return 0;
  rt::guiSetState(swimmer, 0);
  for (const WKPROT_ENTRANT& r : relays) addItem(entry, r.zText, r.iId, relayPicture());
  return 1;
}

int wkprotSaveEntry() {
  const WKPROT_LANE_ITEM* item = chosenLaneItem();
  // The heat whose lanes the lane choice lists.
  if (!item) return 0;
  return saveEntryFor(*item, page().laneCompetition, page().laneHeat);
}

namespace {

// Writes the entry of the start the details show, compared with what they showed of it: an entry time
// another desk stored meanwhile is asked about. 2 when the user kept it unwritten ("Abbrechen").
int storeEntry(const WKPROT_LANE_ITEM& item, std::int64_t competition, std::int64_t heat, std::int64_t sportler,
               std::int64_t staffel, std::int64_t meldezeit) {
  Page& p = page();
  const WKPROT_START_INFO shown = p.detailShown;
  const std::string mine = endTimeText(meldezeit);
  // Nothing changed over what the details showed: nothing to write.
  if (mine == endTimeText(shown.iMeldezeit) && sportler == shown.iSportler && staffel == shown.iStaffel) {
    p.entryKept = false;
    return 1;
  }
  const auto texts = [](const WKPROT_START_INFO& info) { return std::vector<std::string>{endTimeText(info.iMeldezeit)}; };
  std::vector<UiStoredValue> values = {{"Meldezeit", endTimeText(shown.iMeldezeit), mine, ""}};
  WKPROT_START_INFO now;
  bool failed = false, gone = false;
  std::int64_t target = item.iStart;
  int written = 1;
  const UiStoredResult result = askingWrite(
      detailRecord(item.iStart), values,
      [&](std::vector<std::string>& stored) { return readDetail(target, now, failed, gone, texts, stored, shown); },
      [&](bool entered) {
        if (failed) return false;
        std::int64_t value = 0;
        readTime(values[0].mine, value);
        written = entered ? wkprotInsertStart(competition, heat, item.iBahn, sportler, staffel, value)
                          : wkprotUpdateEntry(target, competition, sportler, staffel, value);
        return written == 1;
      });
  if (result == UiStoredResult::Cancelled) {
    // Nothing written: the field keeps what was typed for its start; a further write asks again.
    rt::guiSetText(g(STR_BNMELDEZEIT), mine);
    p.entryKept = true;
    keepUnwritten(g(STR_BNMELDEZEIT), 2);
    return 2;
  }
  p.entryKept = false;
  if (result == UiStoredResult::Failed) {
    if (written == -1)
      message("Die Meldung wurde nicht gespeichert: auf Bahn " + std::to_string(item.iBahn) +
                  " dieses Laufs startet inzwischen schon ein anderer Start.",
              kUiMsgError);
    else if (written == 0)
      message("Die Meldung wurde nicht gespeichert: der Sportler bzw. die Staffel passt nicht zu diesem Wettkampf.",
              kUiMsgError);
    return 0;
  }
  if (gone) {
    // Deleted meanwhile: the details show the lane as it is now.
    wkprotFillLaneChoice(-1);
    wkprotShowLaneDetails();
    return 1;
  }
  // The field shows what is stored now: the entry time written, or the stored one the user took.
  std::int64_t value = 0;
  readTime(values[0].mine, value);
  rt::guiSetText(g(STR_BNMELDEZEIT), values[0].mine);
  p.detailShown.iMeldezeit = value;
  p.detailShown.iSportler = sportler;
  p.detailShown.iStaffel = staffel;
  return 1;
}

// Writes the entry the fields show for the lane item they were filled for.
int saveEntryFor(const WKPROT_LANE_ITEM& lane, std::int64_t competition, std::int64_t heat) {
  uiHoldDone(g(STR_BNMELDEZEIT));
  const WKPROT_LANE_ITEM* item = &lane;
  if (competition < 0 || heat < 0) return 0;
  const std::int64_t start = item->iStart;
  const std::int64_t index = rt::guiGetState(g(COM_BNMELDUNG));
  if (index < 0 || index >= rt::guiCountItems(g(COM_BNMELDUNG))) {
    message("Bitte wählen Sie zuerst den Sportler oder die Staffel der Meldung aus.", kUiMsgError);
    return 0;
  }
  const std::int64_t id = rt::guiGetItemData(g(COM_BNMELDUNG), static_cast<int>(index));
  const std::int64_t sportler = index < page().athletes ? id : -1;
  const std::int64_t staffel = index < page().athletes ? -1 : id;
  std::int64_t meldezeit = 0;
  if (!timeField(g(STR_BNMELDEZEIT), meldezeit)) {
    message("Die eingegebene Meldezeit ist ungültig.", kUiMsgError);
    return 0;
  }
  WKPROT_START_INFO stored;
  if (start >= 0 && !wkprotQueryStartInfo(start, stored)) return 0;
  if (meldezeit != stored.iMeldezeit && !entrykitFastTimeConfirmed(meldezeit, wkprotRaceDistance(competition))) {
    // "Nein" stores nothing; the field shows the stored time again.
    rt::guiSetText(g(STR_BNMELDEZEIT), stored.iMeldezeit > 0 ? display(stored.iMeldezeit) : "");
    return 0;
  }
  bool found = false;
  std::int64_t laufNr = 0, bahn = 0;
  if (!wkprotFindDuplicate(competition, start, sportler, staffel, found, laufNr, bahn)) return 0;
  if (found) {
    message("Für diesen Sportler bzw. diese Staffel existiert in diesem Wettkampf bereits ein Start in Lauf " +
                std::to_string(laufNr) + " auf Bahn " + std::to_string(bahn) + ".",
            kUiMsgError);
    return 0;
  }
  if (start >= 0 && start == page().detailStart) return storeEntry(lane, competition, heat, sportler, staffel, meldezeit);
  // The new start goes on the item's own lane.
  const int written = start < 0 ? wkprotInsertStart(competition, heat, item->iBahn, sportler, staffel, meldezeit)
                                : wkprotUpdateEntry(start, competition, sportler, staffel, meldezeit);
  if (written == -1) {
    message("Die Meldung wurde nicht gespeichert: auf Bahn " + std::to_string(item->iBahn) +
                " dieses Laufs startet inzwischen schon ein anderer Start.",
            kUiMsgError);
    return 0;
  }
  if (!written) {
    message("Die Meldung wurde nicht gespeichert: der Sportler bzw. die Staffel passt nicht zu diesem Wettkampf.",
            kUiMsgError);
    return 0;
  }
  return 1;
}

// The entry choosers show the start's club and entrant as the details were filled with them.
void showShownEntrant() {
  const WKPROT_START_INFO& info = page().detailShown;
  uiSelectByData(g(COM_BNVEREIN), info.iVerein, -1);
  wkprotFillEntryChoices();
  const std::int64_t entry = g(COM_BNMELDUNG);
  rt::guiSetState(entry, -1);
  for (int i = 0; i < rt::guiCountItems(entry); ++i) {
    const std::int64_t wanted = i < page().athletes ? info.iSportler : info.iStaffel;
    if (wanted >= 0 && rt::guiGetItemData(entry, i) == wanted) {
      rt::guiSetState(entry, i);
      break;
    }
  }
}

// Another athlete or relay chosen for the lane's start than it has: who swims there changes only by
// the button or after the question every form asks when it is left. True when the entry may be
// written; after "Nein" the fields show the start as it was, after Escape (or a save refused) they
// keep what was chosen and the step that left them does not go on.
bool entrantSettled(const WKPROT_LANE_ITEM& lane, std::int64_t competition, std::int64_t heat) {
  Page& p = page();
  if (lane.iStart < 0 || lane.iStart != p.detailStart) return true;
  const std::int64_t entry = g(COM_BNMELDUNG);
  const std::int64_t index = rt::guiGetState(entry);
  const bool chosen = index >= 0 && index < rt::guiCountItems(entry);
  const std::int64_t id = chosen ? rt::guiGetItemData(entry, static_cast<int>(index)) : -1;
  const std::int64_t sportler = chosen && index < p.athletes ? id : -1;
  const std::int64_t staffel = chosen && index >= p.athletes ? id : -1;
  if (sportler == p.detailShown.iSportler && staffel == p.detailShown.iStaffel) return true;
  const std::string::size_type colon = lane.zText.find(": ");
  const std::string before = colon == std::string::npos ? lane.zText : lane.zText.substr(colon + 2);
  const std::string now = chosen ? rt::guiGetItemText(entry, static_cast<int>(index)) : "keine Meldung";
  const std::int64_t answer = uiWindowMessageBox(
      kUiMsgQuestion, "",
      "Für Bahn " + std::to_string(lane.iBahn) + " (bisher " + before + ") ist " + now +
          " gewählt. Die Änderungen wurden noch nicht gespeichert. Sollen sie jetzt gespeichert werden?",
      kYes, "Ja", kNo, "Nein", -1, "", 0, 0);
  if (answer == kNo) {
    uiHoldDone(g(STR_BNMELDEZEIT));
    showShownEntrant();
    rt::guiSetText(g(STR_BNMELDEZEIT), p.detailShown.iMeldezeit > 0 ? display(p.detailShown.iMeldezeit) : "");
    p.entryKept = false;
    return false;
  }
  if (answer == kYes && saveEntryFor(lane, competition, heat) != 0) return false;
  // Kept, or a save that was refused (it said why): the choice stays with its start.
  p.entryKept = true;
  keepUnwritten(g(STR_BNMELDEZEIT), 2);
  return false;
}

// What was typed or chosen for a lane and not taken with its button: the entry of a start is written
// for that start (another entrant only after the question); an empty lane gets no start without the
// button, and the user is told.
void holdEntry(const WKPROT_LANE_ITEM& lane, std::int64_t competition, std::int64_t heat) {
  uiHoldBind(g(STR_BNMELDEZEIT), [lane, competition, heat] {
    if (lane.iStart >= 0) {
      if (entrantSettled(lane, competition, heat)) saveEntryFor(lane, competition, heat);
      return;
    }
    message("Für Bahn " + std::to_string(lane.iBahn) +
                " wurde keine Meldung angelegt: eine neue Meldung legt \"neue Meldung anlegen\" an.",
            kUiMsgWarning);
  });
}

}  // namespace

int wkprotDeleteStart() {
  const std::int64_t start = chosenStart();
  if (start < 0) return 0;
  uiMessageAdd(kKey, "Soll der aktuelle Start samt zugehöriger Informationen (Zwischenzeiten etc.) wirklich gelöscht werden?",
               kUiMsgWarning);
  if (sysMessageAskDelete("Start löschen", kKey, kUiMsgWarning, kYes, "Ja", kNo, "Nein") == kYes)
    wkprotRemoveStart(start);
  return 1;
}

int wkprotFillRelaySwimmers() {
  const std::int64_t list = g(LII_BNMELDSTAFFEL);
  const std::int64_t index = rt::guiGetState(g(COM_BNMELDUNG));
  const std::int64_t competition = wkpickChosen(g(COM_NAVWETTKAMPF));
  const std::int64_t start = chosenStart();
  const bool relay = index >= 0 && index >= page().athletes && competition >= 0 && chosenLaneItem();
  std::vector<WKPROT_SWIMMER_ROW> rows;
  std::int64_t total = 0;
  // Without a relay the list empties; a read that fails leaves the swimmers shown, and their age.
  if (!pagekit::refill(list, [&] { return !relay || wkprotQueryRelaySwimmers(competition, start, rows, total) != 0; },
                       [] {}))
    return 0;
  page().relaySwimmers.clear();
  // A lane without a relay shows no age: the one shown belongs to the lane before.
  rt::guiSetText(g(TXT_BNMELDSTAFFELALTER), "");
  rt::guiSetState(g(COM_BNMELDSTAFFEL), 0);
  if (index < 0) return 0;
  if (index < page().athletes) return 1;
  if (!relay) return 0;
  for (const WKPROT_SWIMMER_ROW& r : rows) {
    const std::string line = std::to_string(r.iPosition) + "\n" + r.zName + "\n" +
                             (r.iSportler >= 0 ? std::to_string(r.iJahr) : std::string());
    // The row holds its place in the page's rows: a sort by a column moves it, not its position.
    const int row = rt::guiAddItem(list, -1, line, r.iSportler >= 0 ? uiIconGender(r.iGens) : 0);
    rt::guiSetItemData(list, row, static_cast<std::int64_t>(page().relaySwimmers.size()));
    page().relaySwimmers.push_back(r);
  }
  rt::guiSetText(g(TXT_BNMELDSTAFFELALTER), "Gesamtalter: " + std::to_string(total) + " Jahre");
  return 1;
}

namespace {

// The relay swimmer row chosen in the list, read from what the row holds; nullptr when none.
const WKPROT_SWIMMER_ROW* chosenSwimmerRow() {
  const std::int64_t index = pagekit::chosenRecord(g(LII_BNMELDSTAFFEL));
  const auto& rows = page().relaySwimmers;
  return index >= 0 && index < static_cast<std::int64_t>(rows.size()) ? &rows[static_cast<std::size_t>(index)]
                                                                      : nullptr;
}

}  // namespace

void wkprotRelayRowSelected() {
  const std::int64_t choice = g(COM_BNMELDSTAFFEL);
  rt::guiSetState(choice, -1);
  const WKPROT_SWIMMER_ROW* row = chosenSwimmerRow();
  if (row && row->iSportler >= 0) uiSelectByData(choice, row->iSportler, -1);
}

int wkprotAssignRelaySwimmer() {
  const std::int64_t start = chosenStart();
  const WKPROT_SWIMMER_ROW* row = chosenSwimmerRow();
  if (start < 0 || !row) return 0;
  const std::int64_t position = row->iPosition;
  const std::int64_t athlete = wkpickChosen(g(COM_BNMELDSTAFFEL));
  if (athlete >= 0) {
    bool found = false;
    std::int64_t at = 0;
    if (!wkprotSwimmerPosition(start, athlete, found, at)) return 0;
    if (found) {
      message("Dieser Sportler wird bereits auf Position " + std::to_string(at) + " eingesetzt.", kUiMsgError);
      return 0;
    }
  }
  // A swimmer put on a taken position replaces the one there.
  return wkprotSetSwimmer(start, position, athlete);
}

int wkprotFillDisqReasons() {
  const std::int64_t tree = g(TRE_BNDISQ);
  const std::int64_t competition = wkpickChosen(g(COM_NAVWETTKAMPF));
  WKPROT_REASON_WK wk;
  bool found = false;
  // Without a competition the reasons empty; a read that fails leaves them shown.
  if (!pagekit::refill(tree, [&] { return competition < 0 || wkprotQueryReasonCompetition(competition, wk, found) != 0; },
                       [] {}) ||
      !found)
    return 0;
  page().treeGender = wk.iGens;
  const std::vector<PG_TEXT_ITEM>& templates = prefsTexts();
  const std::vector<std::vector<std::size_t>> reasons = wkprotDisqReasons(templates, wk);
  for (std::size_t h = 0; h < reasons.size(); ++h) {
    const int heading = rt::guiAddItem(tree, -1, wkprotReasonHeadings()[h], 0, 0);
    rt::guiSetItemData(tree, heading, -1);
    for (std::size_t t : reasons[h]) {
      const int item = rt::guiAddItem(tree, -1, wkprotDisqText(templates[t].zContent, wk.iGens, 1), 0, 1);
      rt::guiSetItemData(tree, item, static_cast<long long>(t));
    }
  }
  for (int i = 0; i < rt::guiCountItems(tree); ++i)
    if (rt::guiGetItemSublevel(tree, i) == 0) rt::guiSetItemState(tree, i, rt::kGuiTreeItemExpanded);
  return 1;
}

int wkprotApplyDisqReason() {
  const std::int64_t tree = g(TRE_BNDISQ);
  const std::int64_t item = rt::guiGetState(tree);
  if (item < 0 || item >= rt::guiCountItems(tree)) return 0;
  const std::int64_t t = rt::guiGetItemData(tree, static_cast<int>(item));
  const std::vector<PG_TEXT_ITEM>& templates = prefsTexts();
  // A heading names no reason: nothing to apply.
  if (t < 0 || t >= static_cast<std::int64_t>(templates.size())) return 0;
  const std::string text = wkprotDisqText(templates[static_cast<std::size_t>(t)].zContent, page().treeGender, 0,
                                          [](const std::string& question) {
                                            return rt::guiInputRequester("Eingabe erforderlich", question, "");
                                          });
  rt::guiSetState(g(COM_BNSTATUS), 1);
  // The status first: the details then show the start as stored, and the reason goes into the editor.
  if (!wkprotChangeStatus()) return 0;
  rt::guiSetText(g(EDT_BNDISQ), text);
  // Written when the editor is left, as typed text is.
  uiHoldTyped(g(EDT_BNDISQ));
  rt::guiSetFocus(g(EDT_BNDISQ));
  return 1;
}

namespace {

std::string reasonOf(const WKPROT_START_INFO& info) {
  return info.iStatus == -1 ? info.zDisqbem : "";
}

// The chooser's index of a status (0 for one it does not list).
std::int64_t statusIndex(std::int64_t status) {
  return status <= 0 && status >= -5 ? -status : 0;
}

// The start of the lane details in one line, as the question names it.
std::string detailRecord(std::int64_t start) {
  const Page& p = page();
  std::string heat = itemText(g(COM_NAVLAUF), p.laneHeat);
  heat = heat.substr(0, heat.find(' '));
  std::string lane;
  for (const WKPROT_LANE_ITEM& item : p.laneItems)
    if (item.iStart == start) lane = item.zText;
  return "Wettkampf " + itemText(g(COM_NAVWETTKAMPF), p.laneCompetition) + ", Lauf " + heat + ", " + lane;
}

// The start of the lane details entered anew (another desk deleted it meanwhile): its athlete or relay
// on its lane with its entry time, as the details showed it; `start` then names the new start.
bool enterDetailAgain(std::int64_t& start) {
  const Page& p = page();
  const WKPROT_START_INFO& shown = p.detailShown;
  std::int64_t lane = -1;
  for (const WKPROT_LANE_ITEM& item : p.laneItems)
    if (item.iStart == start) lane = item.iBahn;
  if (lane < 0) return false;
  const int written = wkprotInsertStart(p.laneCompetition, p.laneHeat, lane, shown.iSportler, shown.iStaffel,
                                        shown.iMeldezeit);
  if (written == -1)
    message("Der Start wurde nicht wieder angelegt: auf Bahn " + std::to_string(lane) +
                " dieses Laufs startet inzwischen ein anderer Start.",
            kUiMsgError);
  std::vector<WKPROT_LANE> lanes;
  if (written != 1 || !wkprotQueryHeat(p.laneHeat, lanes)) return false;
  const bool relay = shown.iStaffel >= 0;
  for (const WKPROT_LANE& l : lanes)
    if (l.iBahn == lane && l.bRelay == relay && l.iEntrant == (relay ? shown.iStaffel : shown.iSportler)) {
      start = l.iStart;
      return true;
    }
  return false;
}

// Shows the status and reason of the details' start as stored now: what a further write compares
// with.
void showDetailStatus(std::int64_t start) {
  Page& p = page();
  WKPROT_START_INFO info;
  if (start != p.detailStart || !wkprotQueryStartInfo(start, info) || !info.bFound) return;
  const bool disqualified = info.iStatus == -1;
  rt::guiSetState(g(COM_BNSTATUS), statusIndex(info.iStatus));
  if (!disqualified) {
    // The reason goes with the status: nothing typed is left to write.
    uiHoldDone(g(EDT_BNDISQ));
    info.zDisqbem.clear();
    setNow(g(DAT_BNUHRZEIT));
  } else if (info.iDisqzeit >= 0) {
    rt::guiTimeSet(g(DAT_BNUHRZEIT), info.iDisqzeit);
  }
  rt::guiSetText(g(EDT_BNDISQ), info.zDisqbem);
  for (Id id : {EDT_BNDISQ, DAT_BNUHRZEIT}) rt::guiDisable(g(id), !disqualified);
  p.reasonShown = info.zDisqbem;
  p.detailShown = info;
  p.reasonKept = false;
}

// Reads the start for a compare: the values' stored texts by `texts`; false when it is gone.
// `failed` when the read failed (the write then writes nothing).
bool readDetail(std::int64_t start, WKPROT_START_INFO& now, bool& failed, bool& gone,
                const std::function<std::vector<std::string>(const WKPROT_START_INFO&)>& texts,
                std::vector<std::string>& stored, const WKPROT_START_INFO& shown) {
  if (!wkprotQueryStartInfo(start, now)) {
    failed = true;
    stored = texts(shown);
    return true;
  }
  gone = !now.bFound;
  stored = texts(now);
  return now.bFound;
}

}  // namespace

int wkprotChangeStatus() {
  const std::int64_t start = chosenStart();
  if (!chosenLaneItem() || start < 0 || start != page().detailStart) return 0;
  const std::int64_t c = rt::guiGetState(g(COM_BNSTATUS));
  const WKPROT_START_INFO shown = page().detailShown;
  // Chosen back what the details showed: nothing to write; they show what is stored now.
  if (c == statusIndex(shown.iStatus)) {
    showDetailStatus(start);
    return 1;
  }
  if (shown.iStatus == -1 && c != 1 && !shown.zDisqbem.empty()) {
    uiMessageAdd(kKey,
                 "Wenn der Status dieses Starts von 'disqualifiziert' auf einen anderen Status geändert wird, werden "
                 "der Disqualifikationsgrund und die Uhrzeit der Bekanntgabe gelöscht.",
                 kUiMsgWarning);
    uiMessageAdd(kKey, "Soll fortgefahren werden?", kUiMsgWarning);
    if (sysMessageAskDelete("Start bearbeiten", kKey, kUiMsgWarning, kYes, "Ja", kNo, "Nein") != kYes) {
      rt::guiSetState(g(COM_BNSTATUS), statusIndex(shown.iStatus));
      return 1;
    }
  }
  const bool disqualified = c == 1;
  const auto texts = [](const WKPROT_START_INFO& info) {
    return std::vector<std::string>{statusText(info.iStatus), reasonOf(info)};
  };
  std::vector<UiStoredValue> values = {{"Status", statusText(shown.iStatus), statusText(-c), ""},
                                       {"Disqualifikationsgrund", shown.zDisqbem, disqualified ? shown.zDisqbem : "", ""}};
  WKPROT_START_INFO now;
  bool failed = false, gone = false;
  std::int64_t target = start;
  const std::int64_t time = rt::guiTimeGet(g(DAT_BNUHRZEIT));
  const UiStoredResult result = uiStoredWrite(
      detailRecord(start), values,
      [&](std::vector<std::string>& stored) { return readDetail(target, now, failed, gone, texts, stored, shown); },
      [&](bool entered) {
        if (failed || (entered && !enterDetailAgain(target))) return false;
        const bool status = entered || values[0].mine != values[0].stored;
        const std::int64_t code = values[0].mine == values[0].stored ? now.iStatus : -c;
        if (status && !wkprotWriteStatus(target, code)) {
          message("Der Status konnte nicht gespeichert werden.", kUiMsgError);
          return false;
        }
        // Writing the status empties the reason: a reason kept with "disqualifiziert" is written again.
        if (code != -1 || values[1].mine.empty() || (!status && values[1].mine == values[1].stored)) return true;
        return wkprotWriteDisqualification(target, values[1].mine, time) != 0;
      });
  if (gone || target != start) {
    // The start was deleted meanwhile: the details show the lane as it is now.
    wkprotFillLaneChoice(-1);
    wkprotShowLaneDetails();
    return result == UiStoredResult::Written ? 1 : 0;
  }
  if (result == UiStoredResult::Written) {
    showDetailStatus(start);
    tellChangedRounds(start);
    return 1;
  }
  // Nothing written: the chooser shows the status the details showed, so a further change asks again.
  rt::guiSetState(g(COM_BNSTATUS), statusIndex(shown.iStatus));
  return 0;
}

int wkprotSaveDisqualification(std::int64_t start) {
  if (start < 0) return 0;
  // The lane choice may show another start already (the wheel turns it before the editor is
  // left): the fields still hold what was typed for this one.
  const bool shown = start == chosenStart();
  const std::string text = rt::guiGetText(g(EDT_BNDISQ));
  const std::int64_t time = rt::guiTimeGet(g(DAT_BNUHRZEIT));
  Page& p = page();
  WKPROT_START_INFO before = p.detailShown;
  if (start != p.detailStart) {
    if (!wkprotQueryStartInfo(start, before)) return 0;
    before.zDisqbem = reasonOf(before);
  }
  // Nothing typed over what the details showed.
  if (text == before.zDisqbem && time == before.iDisqzeit) {
    p.reasonKept = false;
    return 1;
  }
  const auto texts = [](const WKPROT_START_INFO& info) {
    return std::vector<std::string>{reasonOf(info), statusText(info.iStatus)};
  };
  std::vector<UiStoredValue> values = {{"Disqualifikationsgrund", before.zDisqbem, text, ""},
                                       {"Status", statusText(before.iStatus), statusText(before.iStatus), ""}};
  WKPROT_START_INFO now;
  bool failed = false, gone = false;
  std::int64_t target = start;
  const UiStoredResult result = askingWrite(
      detailRecord(start), values,
      [&](std::vector<std::string>& stored) { return readDetail(target, now, failed, gone, texts, stored, before); },
      [&](bool entered) {
        if (failed || (entered && !enterDetailAgain(target))) return false;
        if (entered || values[1].mine != values[1].stored) {
          const std::int64_t code = values[1].mine == values[1].stored ? now.iStatus : before.iStatus;
          if (!wkprotWriteStatus(target, code)) return false;
        }
        return wkprotWriteDisqualification(target, values[0].mine, time) != 0;
      });
  if (result == UiStoredResult::Failed) {
    message("Der Disqualifikationsgrund konnte nicht gespeichert werden.", kUiMsgError);
    return 0;
  }
  if (result == UiStoredResult::Cancelled) {
    // Nothing written: the editor keeps what was typed for its start; a further write asks again
    // (leaving the editor once more, or the page showing another start).
    p.reasonKept = true;
    p.reasonKeptText = text;
    keepUnwritten(g(EDT_BNDISQ), 2);
    return 0;
  }
  p.reasonKept = false;
  if (gone || target != start) {
    wkprotFillLaneChoice(-1);
    wkprotShowLaneDetails();
    return 1;
  }
  // An emptied reason makes the start count again.
  const bool counting = values[0].mine.empty() && !values[0].stored.empty();
  if (shown) showDetailStatus(start);
  if (counting) {
    if (shown) {
      rt::guiSetState(g(COM_BNSTATUS), 0);
      uiEventPost(kUiEventGadget, kUiWinMain, g(COM_BNSTATUS), kUiTypeChange);
    } else if (!wkprotWriteStatus(target, 0)) {
      message("Der Disqualifikationsgrund konnte nicht gespeichert werden.", kUiMsgError);
      return 0;
    }
  }
  return 1;
}

int wkprotFillSplitList() {
  const std::int64_t list = g(LII_BNZWISCHEN);
  // A split time typed for the row shown so far is written for it before the list is built anew.
  uiHoldCommit(g(STR_BNZWISCHENZEIT));
  const std::int64_t competition = wkpickChosen(g(COM_NAVWETTKAMPF));
  const std::int64_t start = chosenStart();
  std::vector<WKPROT_SPLIT_ROW> rows;
  // Without a start the list empties; a read that fails leaves the splits shown, the fields with what
  // was typed for their split.
  // The count of splits, read on the way, says a failure only by none.
  const auto read = [&] {
    bool ok = false;
    return pagekit::readWithoutFailure([&] { ok = wkprotSplitRows(competition, start, rows) != 0; }) && ok;
  };
  if (!pagekit::refill(list, [&] { return competition < 0 || start < 0 || read(); }, [] {})) return 0;
  uiHoldRelease(g(STR_BNZWISCHENZEIT));
  page().splitShown = -1;
  page().splitKept = false;
  for (Id id : {LII_BNZWISCHEN, STR_BNZWISCHENDISTANZ, STR_BNZWISCHENZEIT, BUT_BNZWISCHENOK}) rt::guiDisable(g(id), true);
  rt::guiSetText(g(STR_BNZWISCHENDISTANZ), "");
  rt::guiSetText(g(STR_BNZWISCHENZEIT), "");
  if (competition < 0) return 0;
  if (start < 0) return 1;
  if (rows.empty()) return 1;
  for (const WKPROT_SPLIT_ROW& r : rows) {
    // A row holds its distance, which names its split whatever the row's place after a sort.
    const int row = rt::guiAddItem(list, -1,
                                   std::to_string(r.iNr) + "\n" + std::to_string(r.iDistanz) + "\n" +
                                       (r.iZeit >= 0 ? display(r.iZeit) : std::string()) + "\n" +
                                       (r.iLap >= 0 ? display(r.iLap) : std::string()));
    rt::guiSetItemData(list, row, r.iDistanz);
  }
  rt::guiDisable(list, false);
  return 1;
}

namespace {

// Writes the split time the field shows for the start and distance it was filled for, compared with
// the time the row showed then (`shown`): a split another desk stored meanwhile is asked about. 0
// without a start, after a refusal or a failure; 2 when the user kept it unwritten ("Abbrechen").
int saveSplitFor(std::int64_t start, std::int64_t distance, const std::string& shown) {
  uiHoldDone(g(STR_BNZWISCHENZEIT));
  if (start < 0) return 0;
  std::int64_t value = 0;
  if (!timeField(g(STR_BNZWISCHENZEIT), value)) {
    message("Die eingegebene Zwischenzeit ist ungültig.", kUiMsgError);
    return 0;
  }
  // A split below an earlier split of the swim is asked about, as in the lane's field.
  if (value > 0) {
    std::vector<std::pair<std::int64_t, std::int64_t>> splits;
    if (!wkprotQuerySplits(start, splits)) return 0;
    if (const auto below = valuesSplitNotBelow(value, distance, splits)) {
      uiMessageAdd(kKey, valuesSplitNotBelowText(false, below->first, below->second), kUiMsgWarning);
      uiMessageAdd(kKey, "Soll sie trotzdem eingetragen werden?", kUiMsgWarning);
      if (uiMessageShow("Zeiten eintragen", kKey, kUiMsgWarning, 0, kYes, "Ja", kNo, "Nein") != kYes) return 0;
    }
  }
  Page& p = page();
  const std::string mine = endTimeText(value);
  // Nothing typed over what the row showed: nothing to write.
  if (mine == shown) {
    p.splitKept = false;
    return 1;
  }
  std::vector<UiStoredValue> values = {{"Zwischenzeit " + std::to_string(distance) + " m", shown, mine, ""}};
  bool failed = false, gone = false;
  std::int64_t target = start;
  const auto read = [&](std::vector<std::string>& stored) {
    bool found = false;
    std::int64_t endzeit = 0, status = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> splits;
    stored = {shown};
    if (!wkprotReadResult(target, found, endzeit, status) || !wkprotQuerySplits(target, splits)) {
      failed = true;
      return true;
    }
    stored = {""};
    for (const auto& [at, zeit] : splits)
      if (at == distance) stored = {endTimeText(zeit)};
    gone = !found;
    return found;
  };
  const auto write = [&](bool entered) {
    // A start deleted meanwhile is entered again only from the details that show it.
    if (failed || (entered && (start != p.detailStart || !enterDetailAgain(target)))) return false;
    std::int64_t typed = 0;
    readTime(values[0].mine, typed);
    // An empty field on a row without a time stores nothing.
    if (typed > 0) return wkprotWriteSplit(target, distance, typed) != 0;
    return values[0].stored.empty() || wkprotRemoveSplit(target, distance) != 0;
  };
  const UiStoredResult result = askingWrite(detailRecord(start), values, read, write);
  if (result == UiStoredResult::Cancelled) {
    // Nothing written: the field keeps what was typed for its split; a further write asks again.
    rt::guiSetText(g(STR_BNZWISCHENZEIT), mine);
    p.splitKept = true;
    keepUnwritten(g(STR_BNZWISCHENZEIT), 2);
    return 2;
  }
  p.splitKept = false;
  if (result == UiStoredResult::Failed) {
    message("Die Zwischenzeit konnte nicht gespeichert werden.", kUiMsgError);
    return 0;
  }
  if (gone) {
    // The start was deleted meanwhile: the details show the lane as it is now.
    wkprotFillLaneChoice(-1);
    wkprotShowLaneDetails();
  }
  return 1;
}

}  // namespace

void wkprotSplitSelected() {
  const std::int64_t chosen = pagekit::chosenRecord(g(LII_BNZWISCHEN));
  // The split shown already (a click on a column header moved its row): the fields keep what was
  // typed.
  if (chosen >= 0 && chosen == page().splitShown) return;
  // A time typed for the split shown so far is written for it first; the list then shows it. One
  // kept unwritten ("Abbrechen") keeps its row chosen.
  if (uiHoldDue(g(STR_BNZWISCHENZEIT)) || page().splitKept) {
    uiHoldTyped(g(STR_BNZWISCHENZEIT));
    uiHoldCommit(g(STR_BNZWISCHENZEIT));
    if (page().splitKept) {
      pagekit::chooseRecord(g(LII_BNZWISCHEN), page().splitShown);
      return;
    }
    pagekit::chooseRecord(g(LII_BNZWISCHEN), chosen);
  }
  uiHoldRelease(g(STR_BNZWISCHENZEIT));
  page().splitShown = -1;
  for (Id id : {STR_BNZWISCHENDISTANZ, STR_BNZWISCHENZEIT, BUT_BNZWISCHENOK}) rt::guiDisable(g(id), true);
  rt::guiSetText(g(STR_BNZWISCHENDISTANZ), "");
  rt::guiSetText(g(STR_BNZWISCHENZEIT), "");
  const std::int64_t list = g(LII_BNZWISCHEN);
  const int row = pagekit::rowOfRecord(list, pagekit::chosenRecord(list));
  if (row < 0) return;
  const std::int64_t distance = rt::guiGetItemData(list, row);
  const std::string shown = rt::guiGetItemText(list, row, 2);
  rt::guiSetText(g(STR_BNZWISCHENDISTANZ), rt::guiGetItemText(list, row, 1));
  rt::guiSetText(g(STR_BNZWISCHENZEIT), rt::guiGetItemText(list, row, 2));
  for (Id id : {STR_BNZWISCHENDISTANZ, STR_BNZWISCHENZEIT, BUT_BNZWISCHENOK}) rt::guiDisable(g(id), false);
  page().splitShown = distance;
  const std::int64_t start = chosenStart();
  uiHoldBind(g(STR_BNZWISCHENZEIT), [start, distance, shown] {
    if (saveSplitFor(start, distance, shown) != 2) wkprotFillSplitList();
  });
  // The text is selected again once the field has the focus (the time mask's own focus handling
  // puts the caret at the end): typed digits replace the time.
  rt::guiSetFocus(g(STR_BNZWISCHENZEIT));
  uiEditSetSelection(g(STR_BNZWISCHENZEIT), 0, -1);
}

int wkprotSaveSplit() {
  const std::int64_t start = chosenStart();
  if (start < 0) return 0;
  const std::int64_t list = g(LII_BNZWISCHEN);
  const int row = pagekit::rowOfRecord(list, pagekit::chosenRecord(list));
  if (row < 0) return 1;
  return saveSplitFor(start, rt::guiGetItemData(list, row), rt::guiGetItemText(list, row, 2));
}

int wkprotShowLaneDetails() {
  if (rt::guiGetState(g(COM_BNAUSWAHL)) < 0 && rt::guiCountItems(g(COM_BNAUSWAHL)) > 0)
    rt::guiSetState(g(COM_BNAUSWAHL), 0);
  wkprotLoadLaneStart();
  wkprotFillSplitList();
  wkprotFillRelaySwimmers();
  wkprotFillDisqReasons();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void wkprotHookUiDefinition() {
  const auto& right = pagekit::label;
  uiContainerBegin("WKPROT", "Zentrale Protokollsteuerung", 2);
  // The meet chooser spans two columns; the columns share the width by what the choosers show.
  dlgGridBox(5, "equal");
  dlgEmpty(2);
  for (const char* part : {"ABSCHNITT", "WETTKAMPF", "LAUF"}) {
    const std::string p = part;
    const std::string title = p == "ABSCHNITT" ? "Abschnitt" : p == "WETTKAMPF" ? "Wettkampf" : "Lauf";
    dlgSingleBox("0", "no", "center");
    dlgHBox("no");
    dlgGadget("buttonimage", "#BIM_WKPROT_NAV" + p + "Z");
    dlgGadget("text", "#TXT_WKPROT_" + p, title, "", -1, -1, -1, -1, "class='style-big'");
    dlgGadget("buttonimage", "#BIM_WKPROT_NAV" + p + "V");
    dlgClose();
    dlgClose();
  }
  dlgGadget("combobox", "#COM_WKPROT_NAVVERANSTALTUNG", "", "#KX_ComboBox_Image", -1, -1, 2);
  dlgGadget("combobox", "#COM_WKPROT_NAVABSCHNITT");
  dlgGadget("combobox", "#COM_WKPROT_NAVWETTKAMPF");
  dlgGadget("combobox", "#COM_WKPROT_NAVLAUF");
  dlgClose();  // grid

  dlgPanel("#PAN_WKPROT");
  dlgTab("Einlauf");
  dlgVBox("no", -1, -1, "", 0);
  for (int n = 0; n < kLanes; ++n) {
    const std::string d = std::to_string(n);
    dlgContainer("#CON_WKPROT_BAHN" + d, "", "margin='5'");
    dlgHBox("item:2");
    dlgGadget("image", "#IMG_WKPROT_BAHN" + d, "", "", 22);
    dlgGadget("text", "#TXT_WKPROT_BAHN" + d + "N", "Name", "", -1, -1, -1, -1, "class='style-big'");
    dlgGadget("text", "#TXT_WKPROT_BAHN" + d + "J", "0000", "#KX_Text_Center", 50);
    dlgGadget("text", "#TXT_WKPROT_BAHN" + d + "V", "Verein", "", 200);
    dlgGadget("text", "#TXT_WKPROT_BAHN" + d + "Z", "00:00,00", "#KX_Text_Center", 100, -1, -1, -1,
              "class='style-bold'");
    dlgGadget("string", "#STR_WKPROT_BAHN" + d, "", "", 80, -1, -1, -1, "class='pattern-time style-bold'");
    dlgGadget("text", "#TXT_WKPROT_BAHN" + d + "S", "Status", "", 80);
    dlgGadget("buttonimage", "#BIM_WKPROT_BAHN" + d);
    dlgClose();  // row
    dlgClose();  // container
  }
  dlgFrame("", "Einlauf");
  dlgGadget("text", "#TXT_WKPROT_EINLAUF", "Einlauf", "#KX_Text_Center", -1, -1, -1, -1, "class='style-big'");
  dlgClose();
  dlgFrame("", "Zwischenzeiten");
  dlgGadget("text", "#TXT_WKPROT_ZEITEN", "Zwischenzeiten");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Laufdetails");
  dlgHBox("no");
  dlgFrame("", "Einlauf anpassen");
  dlgHBox("no");
  dlgVBox("no");
  dlgGridBox(3, "no");
  dlgGadget("text", "", "Bahn", "#KX_Text_Center", -1, -1, 2);
  dlgGadget("text", "", "Zeit");
  for (int n = 0; n < kLanes; ++n) {
    const std::string d = std::to_string(n);
    const bool first = n == 0;
    dlgGadget("text", "#TXT_WKPROT_LFEINLP" + d, " ", "#KX_Text_Center", first ? 25 : -1);
    dlgGadget("string", "#STR_WKPROT_LFEINL" + d, "", "#KX_String_Numeric", first ? 40 : -1);
    dlgGadget("text", "#TXT_WKPROT_LFEINLZ" + d, " ", "", first ? 80 : -1);
  }
  dlgClose();  // grid
  dlgGadget("text", "#TXT_WKPROT_LFEINLHINWEIS", "", "#KX_Text_Wrap");
  dlgClose();  // vbox
  dlgVBox("no");
  dlgGadget("button", "#BUT_WKPROT_LFEINLANP", "Einlauf/Zeiten anpassen");
  dlgGadget("button", "#BUT_WKPROT_LFEINLOK", "Einlauf übernehmen");
  dlgGadget("button", "#BUT_WKPROT_LFEINLREL", "neu laden");
  dlgClose();  // buttons
  dlgClose();  // row
  dlgClose();  // frame
  dlgFrame("", "Lauffunktionen");
  dlgClose();
  dlgClose();  // row
  dlgClose();  // tab

  dlgTab("Bahndetails");
  dlgVBox("item:2");
  dlgHBox("item:2");
  dlgGadget("text", "", "Schnellauswahl:");
  dlgGadget("combobox", "#COM_WKPROT_BNAUSWAHL");
  dlgClose();
  dlgHBox("equal");
  dlgFrame("", "Meldung");
  dlgVBox("item:3");
  dlgGridBox(2, "item:2");
  right("Verein:");
  dlgGadget("combobox", "#COM_WKPROT_BNVEREIN", "", "#KX_ComboBox_Image");
  right("Gemeldet:");
  dlgGadget("combobox", "#COM_WKPROT_BNMELDUNG", "", "#KX_ComboBox_Image");
  right("Meldezeit:");
  dlgGadget("string", "#STR_WKPROT_BNMELDEZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgHBox("no", 2);
  dlgGadget("button", "#BUT_WKPROT_BNMELDOK", "neue Meldung anlegen");
  dlgGadget("button", "#BUT_WKPROT_BNMELDDEL", "Meldung löschen");
  dlgClose();
  dlgClose();  // grid
  dlgGadget("text", "", "Staffelteilnehmer:");
  dlgGadget("listicon", "#LII_WKPROT_BNMELDSTAFFEL", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgGadget("combobox", "#COM_WKPROT_BNMELDSTAFFEL", "", "#KX_ComboBox_Image");
  dlgGadget("text", "#TXT_WKPROT_BNMELDSTAFFELALTER", "Gesamtalter: 0 Jahre");
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgFrame("", "Status");
  dlgVBox("item:3");
  dlgGadget("combobox", "#COM_WKPROT_BNSTATUS");
  dlgGadget("text", "", "Disqualifikationsgrund:");
  dlgVBox("equal");
  // The reasons are told apart by their whole wording.
  dlgGadget("tree", "#TRE_WKPROT_BNDISQ", "", "#KX_Tree_WordWrap");
  dlgGadget("editor", "#EDT_WKPROT_BNDISQ", "", "#KX_Editor_WordWrap");
  dlgClose();
  dlgHBox("no");
  dlgGadget("text", "", "Uhrzeit der Bekanntgabe:");
  dlgGadget("date", "#DAT_WKPROT_BNUHRZEIT");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgFrame("", "Zwischenzeiten");
  dlgVBox("item:1");
  dlgGadget("listicon", "#LII_WKPROT_BNZWISCHEN", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgGridBox(2, "item:2");
  right("Distanz:");
  dlgGadget("string", "#STR_WKPROT_BNZWISCHENDISTANZ", "", "#KX_String_ReadOnly");
  right("Zwischenzeit:");
  dlgGadget("string", "#STR_WKPROT_BNZWISCHENZEIT", "", "", -1, -1, -1, -1, "class='pattern-time'");
  dlgClose();  // grid
  dlgHBox("no");
  dlgGadget("button", "#BUT_WKPROT_BNZWISCHENOK", "Zwischenzeit speichern");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // frame
  dlgClose();  // three frames
  dlgClose();  // vbox
  dlgClose();  // tab

  // Timing system and live results: their own modules' controls.
  dlgTab("Zeitmessanlage");
  wkzeitnahmePageDefinition();
  dlgClose();
  dlgTab("Livetiming");
  wklivePageDefinition();
  dlgClose();
  dlgClose();  // panel
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WKPROT", kMenuPage);
}

void wkprotHookUiLoaded() {
  page() = Page{};  // new controls show no heat and no pool's lanes yet
  // Heat files are taken for the chosen session; the lanes show them unless the desk is typing
  // there, and a page not shown shows them when it is shown again.
  wkzeitnahmePageLoaded([] { return wkpickChosen(g(COM_NAVVERANSTALTUNG)) < 0 ? -1 : wkpickChosen(g(COM_NAVABSCHNITT)); },
                        [] { uiContainerRefresh(g(CON), [] { showStoredTimes(true); }); },
                        [] {
                          const std::int64_t lane = focusedLane();
                          return lane < 0 ? -1 : page().lanes[static_cast<std::size_t>(lane)].start;
                        });
  wklivePageLoaded([] { return wkpickChosen(g(COM_NAVVERANSTALTUNG)); });
  // What another desk stored shows in the heat's lanes the same way, each lane typed in excepted.
  uiContainerOnChangeElsewhere(g(CON), [] { showStoredTimes(false); });
  wkprotMarkCurrentLane();
  for (Id id : {BIM_NAVABSCHNITTV, BIM_NAVWETTKAMPFV, BIM_NAVLAUFV}) rt::guiSetImage(g(id), picture(16, &triangle, 1));
  for (Id id : {BIM_NAVABSCHNITTZ, BIM_NAVWETTKAMPFZ, BIM_NAVLAUFZ}) rt::guiSetImage(g(id), picture(16, &triangle, 0));
  for (int n = 0; n < kLanes; ++n) {
    rt::guiSetImage(lanePart(n, kImage), picture(20, &laneSquare, n));
    rt::guiSetImage(lanePart(n, kDetails), picture(10, &pencil, 0));
    rt::guiSetColor(lanePart(n, kField), rt::kGuiColorFront, kGreen);
    uiEventWantFocus(lanePart(n, kField));
    uiEventWantLostFocus(lanePart(n, kField));
    uiEventWantFocus(arrivalPart(n, kTyped));
    // An emptied lane clears its end time on purpose (asking about the splits).
    uiClassTimeEmptiedByPage(lanePart(n, kField));
    // A typed time belongs to the start the lane shows while it is typed.
    uiHoldBind(lanePart(n, kField), [n] {
      wkprotEnterTime(1, n);
      tidyEmptyLanes();
      wkprotShowArrival();
      wkprotShowSplits();
    });
    uiHoldContext(lanePart(n, kDetails));
  }
  // What makes the page show another heat, lane or start: a typed value is settled first.
  // "neue Meldung anlegen" takes the entry itself.
  for (Id id : {COM_NAVVERANSTALTUNG, COM_NAVABSCHNITT, COM_NAVWETTKAMPF, COM_NAVLAUF, BIM_NAVABSCHNITTZ,
                BIM_NAVABSCHNITTV, BIM_NAVWETTKAMPFZ, BIM_NAVWETTKAMPFV, BIM_NAVLAUFZ, BIM_NAVLAUFV, PAN, COM_BNAUSWAHL,
                COM_BNSTATUS, BUT_BNMELDDEL})
    uiHoldContext(g(id));
  for (Id id : {STR_BNMELDEZEIT, STR_BNZWISCHENZEIT}) {
    uiEventWantFocus(g(id));
    uiEventWantLostFocus(g(id));
  }
  const std::int64_t status = g(COM_BNSTATUS);
  rt::guiAddItem(status, -1, "< wird gewertet >");
  for (int code = -1; code >= -5; --code) {
    const int item = rt::guiAddItem(status, -1, convResultStatus(std::to_string(code), CONV_DB, CONV_GERMAN));
    rt::guiSetItemData(status, item, code);
  }
  rt::guiSetState(status, 0);
  uiListAddColumn("#LII_WKPROT_BNMELDSTAFFEL", 0, "Nr", 10, "\\d+", -1);
  uiListAddColumn("#LII_WKPROT_BNMELDSTAFFEL", 1, "Name", 75, ".*", -1);
  uiListAddColumn("#LII_WKPROT_BNMELDSTAFFEL", 2, "Jahrgang", 15, "\\d+", -1);
  const std::string time = "\\d{0,2}:?\\d{1,2}:\\d{2},\\d{2}";
  uiListAddColumn("#LII_WKPROT_BNZWISCHEN", 0, "Nr", 15, "\\d+", -1);
  uiListAddColumn("#LII_WKPROT_BNZWISCHEN", 1, "Distanz", 25, "\\d+", -1);
  uiListAddColumn("#LII_WKPROT_BNZWISCHEN", 2, "laufende Zeit", 30, time, -1);
  uiListAddColumn("#LII_WKPROT_BNZWISCHEN", 3, "Rundenzeit", 30, time, -1);
  rt::guiDateSetMask(g(DAT_BNUHRZEIT), "%hh:%ii Uhr");
  uiEventWantLostFocus(g(EDT_BNDISQ));
  for (Id id : {BUT_BNMELDDEL, LII_BNMELDSTAFFEL, COM_BNMELDSTAFFEL, TRE_BNDISQ, EDT_BNDISQ, DAT_BNUHRZEIT,
                LII_BNZWISCHEN, BUT_BNZWISCHENOK, STR_BNZWISCHENZEIT, STR_BNZWISCHENDISTANZ})
    rt::guiDisable(g(id), true);

  // The protocol has no form saved by a button: what is typed for a start is held with the start
  // and written when its field, lane or start is left (or by its button or Enter), the status and
  // the relay swimmer as they change.
  std::vector<std::int64_t> atOnce = {g(COM_BNMELDUNG), g(STR_BNMELDEZEIT), g(COM_BNMELDSTAFFEL), g(COM_BNSTATUS),
                                      g(EDT_BNDISQ), g(DAT_BNUHRZEIT), g(STR_BNZWISCHENZEIT)};
  for (int n = 0; n < kLanes; ++n) atOnce.push_back(lanePart(n, kField));
  uiFormAtOnce(g(CON), atOnce);
  uiFormKind(UiFormKind::EntryTime, {g(STR_BNMELDEZEIT)});
  // The arrival order typed per row is a form saved by "Einlauf übernehmen" for the heat the panel
  // lists ("anpassen" only shows it adjusted); the pickers and arrows that show another heat leave it.
  std::vector<std::int64_t> arrival, heats;
  for (int r = 0; r < kLanes; ++r) arrival.push_back(arrivalPart(r, kTyped));
  for (Id id : {COM_NAVVERANSTALTUNG, COM_NAVABSCHNITT, COM_NAVWETTKAMPF, COM_NAVLAUF, BIM_NAVABSCHNITTZ,
                BIM_NAVABSCHNITTV, BIM_NAVWETTKAMPFZ, BIM_NAVWETTKAMPFV, BIM_NAVLAUFZ, BIM_NAVLAUFV})
    heats.push_back(g(id));
  uiFormBind({g(CON), g(BUT_LFEINLOK), arrival, heats, [] { return arrivalStored(); }});
  // The pickers choose the heat and the start shown.
  uiFormChoices(g(CON), {g(COM_NAVVERANSTALTUNG), g(COM_NAVABSCHNITT), g(COM_NAVWETTKAMPF), g(COM_NAVLAUF),
                         g(COM_BNAUSWAHL), g(COM_BNVEREIN), g(LII_BNMELDSTAFFEL), g(TRE_BNDISQ),
                         g(LII_BNZWISCHEN)});
}

namespace {

void afterEntry() {
  tidyEmptyLanes();
  wkprotShowArrival();
  wkprotShowSplits();
}

// The keys of the field with the focus (-1 none): in a lane's time field Tab and Enter take the time
// and Shift+Tab goes back a lane; in a time field of the lane details Enter takes the value as its
// button does. Anywhere else they work as usual.
// The keys are the page's (ui/uiFocusKey.h): they go with it however it is left.
void fieldKeys(std::int64_t field) {
  const bool lane = laneOfField(field) >= 0;
  const bool form = field >= 0 && (field == g(STR_BNMELDEZEIT) || field == g(STR_BNZWISCHENZEIT));
  uiFocusKey(kKeyTab, kMenuTab, lane);
  uiFocusKey(kKeyTab | rt::kGuiKeyShift, kMenuBackTab, lane);
  uiFocusKey(kKeyReturn, lane ? kMenuTab : kMenuReturn, lane || form);
}

// Shift+Tab in a lane's time field: the time is taken as leaving the field takes it, and the focus
// goes to the nearest lane below with a start (from the lowest to the highest one).
void backTab() {
  const std::int64_t lane = focusedLane();
  if (lane < 0) return;
  const std::int64_t field = lanePart(lane, kField);
  std::int64_t value = 0;
  const bool readable = readTime(rt::guiGetText(field), value);
  if (fieldDiffers(lane)) uiHoldTyped(field);
  uiHoldCommit(field);
  // A refused time is typed again in its own lane, as is one kept unwritten.
  if (!readable || uiHoldDue(field)) return;
  const auto hasStart = [](std::int64_t n) { return page().lanes[static_cast<std::size_t>(n)].start >= 0; };
  std::int64_t previous = -1;
  for (std::int64_t n = lane - 1; n >= 0 && previous < 0; --n)
    if (hasStart(n)) previous = n;
  for (std::int64_t n = kLanes - 1; n > lane && previous < 0; --n)
    if (hasStart(n)) previous = n;
  if (previous >= 0) rt::guiSetFocus(lanePart(previous, kField));
}

// "neue Meldung anlegen" or "Änderungen speichern" of the lane details; an entry kept unwritten
// ("Abbrechen") stays in the fields.
void entryButton() {
  if (wkprotSaveEntry() == 2) return;
  wkprotFillLaneChoice(-1);
  wkprotShowLaneDetails();
}

// A split kept unwritten ("Abbrechen") stays in its field; true when the split was written (or there
// was nothing to write) and the list shows the splits anew. After "Nein" or a refusal its row is
// shown again, the field with the stored split (a refused text as typed), and the keys stay there.
bool splitButton() {
  const std::int64_t list = g(LII_BNZWISCHEN), field = g(STR_BNZWISCHENZEIT);
  const std::int64_t distance = pagekit::chosenRecord(list);
  const std::string typed = rt::guiGetText(field);
  std::int64_t value = 0;
  const bool readable = timeField(field, value);
  const int saved = wkprotSaveSplit();
  if (saved == 2) return false;
  wkprotFillSplitList();
  if (saved == 1 || distance < 0 || pagekit::rowOfRecord(list, distance) < 0) return true;
  pagekit::chooseRecord(list, distance);
  wkprotSplitSelected();
  if (!readable) rt::guiSetText(field, typed);
  return false;
}

void panelChanged() {
  page().tab = rt::guiGetState(g(PAN));
  switch (page().tab) {
    case 0: wkprotLoadHeat(); break;
    case 1: wkprotShowArrivalTab(); break;
    case 2:
      wkprotFillLaneChoice(-1);
      wkprotShowLaneDetails();
      break;
    case 3: wkzeitnahmePageShow(); break;
    default: break;
  }
}

// Controls that act on any event of theirs.
bool anyEvent(std::int64_t gadget) {
  for (Id id : {BIM_NAVABSCHNITTZ, BIM_NAVABSCHNITTV, BIM_NAVWETTKAMPFZ, BIM_NAVWETTKAMPFV, BIM_NAVLAUFZ, BIM_NAVLAUFV})
    if (gadget == g(id)) {
      wkprotNavigate(gadget);
      return true;
    }
  for (int n = 0; n < kLanes; ++n)
    if (gadget == lanePart(n, kDetails)) {
      wkprotFillLaneChoice(n);
      rt::guiSetState(g(PAN), 2);
      wkprotShowLaneDetails();
      return true;
    }
  if (gadget == g(BUT_LFEINLREL)) {
    wkprotLoadArrivalPanel();
  } else if (gadget == g(BUT_LFEINLANP)) {
    wkprotAdjustArrival();
  } else if (gadget == g(BUT_LFEINLOK)) {
    // A refused order stays in the panel as typed.
    uiFormSaveButton(g(BUT_LFEINLOK), [] { wkprotLoadArrivalPanel(); });
  } else if (gadget == g(COM_BNAUSWAHL)) {
    wkprotShowLaneDetails();
  } else if (gadget == g(BUT_BNZWISCHENOK)) {
    splitButton();
  } else if (gadget == g(BUT_BNMELDOK)) {
    entryButton();
  } else if (gadget == g(BUT_BNMELDDEL)) {
    wkprotDeleteStart();
    wkprotFillLaneChoice(-1);
    wkprotShowLaneDetails();
  } else {
    return false;
  }
  return true;
}

// The pickers lead to no heat (a competition without heats, a session without competitions): the
// tab shown empties what belonged to the heat before, since navigation posts nothing then.
void noHeatShown() {
  if (chosenHeat() < 0) panelChanged();
}

void changed(std::int64_t gadget) {
  if (gadget == g(COM_NAVVERANSTALTUNG)) {
    meetTooltip();
    wkprotLoadClubs();
    wkprotLoadSessions();
    wkprotLoadCompetitions();
    wkprotLoadHeats();
    wkprotNavigate(-1);
    uiEventPost(kUiEventGadget, kUiWinMain, g(PAN), kUiTypeChange);
  } else if (gadget == g(COM_NAVABSCHNITT)) {
    wkprotLoadCompetitions();
    wkprotLoadHeats();
    wkprotNavigate(-1);
    noHeatShown();
  } else if (gadget == g(COM_NAVWETTKAMPF)) {
    wkprotLoadHeats();
    wkprotNavigate(-1);
    noHeatShown();
  } else if (gadget == g(COM_NAVLAUF)) {
    wkprotNavigate(-1);
  } else if (gadget == g(PAN)) {
    panelChanged();
  } else if (gadget == g(COM_BNVEREIN)) {
    wkprotFillEntryChoices();
  } else if (gadget == g(COM_BNMELDUNG)) {
    // The entry chosen waits with the entry time for the button or another lane.
    uiHoldTyped(g(STR_BNMELDEZEIT));
  } else if (gadget == g(LII_BNZWISCHEN)) {
    wkprotSplitSelected();
  } else if (gadget == g(COM_BNSTATUS)) {
    wkprotChangeStatus();
  } else if (gadget == g(DAT_BNUHRZEIT)) {
    // The time belongs to the reason of the start the editor was filled for.
    uiHoldTyped(g(EDT_BNDISQ));
    uiHoldCommit(g(EDT_BNDISQ));
  } else if (gadget == g(LII_BNMELDSTAFFEL)) {
    wkprotRelayRowSelected();
  } else if (gadget == g(COM_BNMELDSTAFFEL)) {
    wkprotAssignRelaySwimmer();
    wkprotFillRelaySwimmers();
  } else if (const std::int64_t lane = laneOfField(gadget); lane >= 0) {
    page().lanes[static_cast<std::size_t>(lane)].typed = rt::guiGetText(gadget);
  } else {
    // An order typed after "anpassen" is adjusted again before it is stored.
    for (int r = 0; r < kLanes; ++r)
      if (gadget == arrivalPart(r, kTyped)) page().arrivalAdjusted = false;
  }
}

// The routing settled a typed value for a control that shows another heat, tab or start, and the
// user kept it unwritten ("Abbrechen"): the control shows what it showed, and the page stays with the
// value's record. True when the event is taken so.
// `restore`: the control shows again what it showed before the event.
bool showsOther(UI_EVENT* event, bool restore) {
  const UiAction action = uiEventAction(event);
  if (action != UiAction::Change && action != UiAction::Click && action != UiAction::DoubleClick) return false;
  const std::int64_t gadget = uiEventGetGadget(event);
  const Page& p = page();
  if (!restore) {
    for (Id id : {COM_NAVVERANSTALTUNG, COM_NAVABSCHNITT, COM_NAVWETTKAMPF, COM_NAVLAUF, PAN, COM_BNAUSWAHL,
                  COM_BNSTATUS, BUT_BNMELDDEL, BIM_NAVABSCHNITTZ, BIM_NAVABSCHNITTV, BIM_NAVWETTKAMPFZ,
                  BIM_NAVWETTKAMPFV, BIM_NAVLAUFZ, BIM_NAVLAUFV})
      if (gadget == g(id)) return true;
    for (int n = 0; n < kLanes; ++n)
      if (gadget == lanePart(n, kDetails)) return true;
    return false;
  }
  const std::pair<Id, std::int64_t> choosers[] = {
      {COM_NAVVERANSTALTUNG, p.meet}, {COM_NAVABSCHNITT, p.session}, {COM_NAVWETTKAMPF, p.competition},
      {COM_NAVLAUF, p.heat}};
  for (const auto& [id, value] : choosers)
    if (gadget == g(id)) {
      uiSelectByData(g(id), value, -1);
      return true;
    }
  if (gadget == g(PAN)) {
    rt::guiSetState(g(PAN), p.tab);
    return true;
  }
  if (gadget == g(COM_BNAUSWAHL)) {
    for (std::size_t i = 0; i < p.laneItems.size(); ++i)
      if (p.laneItems[i].iStart == p.detailStart) rt::guiSetState(g(COM_BNAUSWAHL), static_cast<std::int64_t>(i));
    return true;
  }
  if (gadget == g(COM_BNSTATUS)) {
    rt::guiSetState(g(COM_BNSTATUS), statusIndex(p.detailShown.iStatus));
    return true;
  }
  if (gadget == g(BUT_BNMELDDEL)) return true;
  for (Id id : {BIM_NAVABSCHNITTZ, BIM_NAVABSCHNITTV, BIM_NAVWETTKAMPFZ, BIM_NAVWETTKAMPFV, BIM_NAVLAUFZ, BIM_NAVLAUFV})
    if (gadget == g(id)) return true;
  for (int n = 0; n < kLanes; ++n)
    if (gadget == lanePart(n, kDetails)) return true;
  return false;
}

// Values kept unwritten ("Abbrechen") in a lane or the reason's editor are asked about again before the
// page shows another heat, tab or start; true when the user keeps one unwritten again.
bool settleKept() {
  Page& p = page();
  for (int n = 0; n < kLanes; ++n) {
    if (!p.lanes[static_cast<std::size_t>(n)].kept) continue;
    uiHoldTyped(lanePart(n, kField));
    uiHoldCommit(lanePart(n, kField));
    if (p.lanes[static_cast<std::size_t>(n)].kept) return true;
  }
  if (p.reasonKept) {
    uiHoldTyped(g(EDT_BNDISQ));
    uiHoldCommit(g(EDT_BNDISQ));
  }
  if (!p.reasonKept && p.entryKept) {
    uiHoldTyped(g(STR_BNMELDEZEIT));
    uiHoldCommit(g(STR_BNMELDEZEIT));
  }
  if (!p.reasonKept && !p.entryKept && p.splitKept) {
    uiHoldTyped(g(STR_BNZWISCHENZEIT));
    uiHoldCommit(g(STR_BNZWISCHENZEIT));
  }
  return p.reasonKept || p.entryKept || p.splitKept;
}

void handle(UI_EVENT* event);

}  // namespace

void wkprotUiEvents(UI_EVENT* event) {
  Page& p = page();
  bool stay = std::exchange(p.stay, false);
  if (!stay && showsOther(event, false)) stay = settleKept();
  p.stay = false;
  if (stay && showsOther(event, true)) return;
  const bool outer = !p.handling;
  p.handling = true;
  handle(event);
  if (outer) page().handling = false;
}

namespace {

void handle(UI_EVENT* event) {
  if (wkzeitnahmePageEvent(event) || wklivePageEvent(event)) return;
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    case UiAction::Menu:
      if (uiEventGetMenu(event) == kMenuTab) {
        wkprotEnterTime(0, page().current);
        afterEntry();
      } else if (uiEventGetMenu(event) == kMenuBackTab) {
        backTab();
      } else if (uiEventGetMenu(event) == kMenuReturn) {
        if (rt::guiGetFocus() == g(STR_BNMELDEZEIT)) entryButton();
        if (rt::guiGetFocus() == g(STR_BNZWISCHENZEIT) && splitButton()) {
          // The next split is chosen in the list.
          rt::guiSetFocus(g(LII_BNZWISCHEN));
        }
      }
      break;
    case UiAction::Opened:
      // A pool edited meanwhile may have other lanes: the next heat reads them again.
      if (gadget == g(CON) && uiDataChangeCheck(g(CON), "db.wk.anlage") == 1 && page().rangeRead) {
        page().rangeRead = false;
        wkprotLoadHeat();
      }
      if (gadget == g(CON) && uiDataChangeCheck(g(COM_NAVVERANSTALTUNG), "db.wk.veranstaltung") == 1) {
        page().rangeRead = false;
        wkprotLoadMeets();
        wkprotLoadSessions();
        wkprotLoadClubs();
        wkprotClearLanes();
      }
      // A round set meanwhile (a swim-off on the seeding page) joins the chooser; the competition
      // shown stays, and one that is gone no longer is.
      if (gadget == g(CON) && uiDataChangeCheck(g(COM_NAVWETTKAMPF), "db.wk.wettkampf") == 1 &&
          rt::guiCountItems(g(COM_NAVWETTKAMPF)) > 0) {
        const std::int64_t shown = wkpickChosen(g(COM_NAVWETTKAMPF));
        wkprotLoadCompetitions();
        if (shown >= 0 && pagekit::rowOfRecord(g(COM_NAVWETTKAMPF), shown) >= 0) {
          pagekit::chooseRecord(g(COM_NAVWETTKAMPF), shown);
        } else {
          wkprotLoadHeats();
          wkprotNavigate(-1);
          noHeatShown();
        }
      }
      // The arrival panel shown again: an order let go ("Nein") is no longer shown as adjusted, one
      // kept stays.
      if (gadget == g(CON) && rt::guiGetState(g(PAN)) == 1) wkprotShowArrivalTab();
      break;
    case UiAction::Focus:
      fieldKeys(gadget);
      if (const std::int64_t lane = laneOfField(gadget); lane >= 0) {
        page().lanes[static_cast<std::size_t>(lane)].typed.clear();
        wkprotMarkCurrentLane();
        wkprotShowSplits();
        uiEditSetSelection(gadget, 0, -1);
      } else if (gadget == g(STR_BNZWISCHENZEIT)) {
        // Digits typed replace the time the field shows.
        uiEditSetSelection(gadget, 0, -1);
      } else {
        for (int r = 0; r < kLanes; ++r)
          if (gadget == arrivalPart(r, kTyped)) uiEditSetSelection(gadget, 0, -1);
      }
      break;
    case UiAction::LostFocus:
      if (gadget == g(STR_BNMELDEZEIT) || gadget == g(STR_BNZWISCHENZEIT) || laneOfField(gadget) >= 0) {
        // The keys follow the field that has the focus now, if any (not the page that is left), also
        // when a question took it: a field the focus comes back to adds them again.
        const std::int64_t now = rt::guiGetFocus();
        fieldKeys(now == gadget ? -1 : now);
      }
      // The focus a write's question took: the value is being written already.
      if (page().asking) break;
      if (const std::int64_t lane = laneOfField(gadget); lane >= 0) {
        // A time kept unwritten and not typed over since is asked about again by Tab or before the page
        // shows another heat (the focus leaves the lane more than once as a page is left).
        if (const Lane& l = page().lanes[static_cast<std::size_t>(lane)]; l.kept && l.typed.empty()) break;
        // The lane that was left, not the one the focus went to; only what was typed since the
        // lane showed its start (a field emptied by a heat change is no input).
        if (fieldDiffers(lane)) uiHoldTyped(gadget);
        if (!uiHoldCommit(gadget)) {
          std::int64_t value = 0;
          rt::guiSetText(gadget, readTime(rt::guiGetText(gadget), value) && value > 0 ? display(value) : "");
        }
        // A heat file stored this lane while the desk typed: other values now are a conflict, and the
        // lane shows what is stored.
        if (wkzeitnahmePageLaneLeft(page().lanes[static_cast<std::size_t>(lane)].start)) showStoredTimes(true);
      } else if (gadget == g(EDT_BNDISQ)) {
        // A reason kept unwritten and not typed over since is asked about again before the page shows
        // another start (the focus leaves the editor more than once as a page is left).
        if (page().reasonKept && rt::guiGetText(gadget) == page().reasonKeptText) break;
        if (rt::guiGetText(gadget) != page().reasonShown) uiHoldTyped(gadget);
        uiHoldCommit(gadget);
      } else if (gadget == g(STR_BNZWISCHENZEIT) && page().splitShown < 0) {
        // Emptied with its list (Enter took the time): the time mask put 0:00,00 into it as it was left.
        rt::guiSetText(gadget, "");
      }
      break;
    case UiAction::Change:
      if (!anyEvent(gadget)) changed(gadget);
      break;
    case UiAction::DoubleClick:
      if (gadget == g(TRE_BNDISQ)) {
        wkprotApplyDisqReason();
        break;
      }
      anyEvent(gadget);
      break;
    case UiAction::Click:
      anyEvent(gadget);
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The module

namespace {

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &wkprotHookUiDefinition},
    {SysEvent::UiLoaded, &wkprotHookUiLoaded},
};

}  // namespace

extern const SysModule wkprotModule;
const SysModule wkprotModule = {kIdNames, kHooks, &wkprotUiEvents};
