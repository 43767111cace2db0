// Page "Veranstaltungen in DORoze": publishing the club's meets on the portal and looking after
// them: base data and documents, participation assignments, participating athletes, starts and
// coach-entry definitions.
#include "online/webver_page.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/db.h"
#include "online/ftp.h"
#include "online/web.h"
#include "online/webpers.h"
#include "online/webver.h"
#include "rt/date.h"
#include "rt/gui/gui.h"
#include "swim/conv.h"
#include "swim/values.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiPicture.h"
#include "ui/uiPictureData.h"
#include "ui/uiRequester.h"

// Applies the control states of the page's mode.
static void webverUpdateControls();
// Fills the portal meet list and the combo box of local meets the portal lacks.
static bool webverListVeranstaltungen();
// Loads the current meet's base data from the portal and refreshes the other tabs.
static bool webverLoadVeranstaltung();
static int webverUploadVeranstaltung();
static int webverDeleteVeranstaltung();
// Documents: the upload asks for a file; both act on the field of the pressed picture button.
static int webverChooseUploadFile(std::int64_t button);
// Participation assignments.
static int webverListZuordnungen();
static void webverShowZuordnung();
static int webverUploadZuordnung(int operation);
// Participating athletes.
static int webverListGruppen();
// 0 replaces the selection by the list (clears it without one), 1 takes the check marks, 2 copies it out.
static void webverTeilnehmerAuswahl(int operation, std::vector<std::int64_t>* list = nullptr);
static int webverListTeilnehmer(int reload);
// Quiet: without the box that says there is nothing to change; `unchanged` tells that case.
static int webverSyncTeilnahmen(bool quiet = false, bool* unchanged = nullptr);

namespace {

#define WEBVER_IDS(X)                                            \
  X(CON, "#CON_WEBVER")                                          \
  X(OPT_NEU, "#OPT_WEBVER_NEU")                                  \
  X(OPT_BEARBEITEN, "#OPT_WEBVER_BEARBEITEN")                    \
  X(SPL, "#SPL_WEBVER")                                          \
  X(LII_VERANST, "#LII_WEBVER_VERANST")                          \
  X(COM_VERANST, "#COM_WEBVER_VERANST")                          \
  X(PAN, "#PAN_WEBVER")                                          \
  X(STR_AUSSCHREIBUNG, "#STR_WEBVER_AUSSCHREIBUNG")              \
  X(BIM_UPLOADAS, "#BIM_WEBVER_UPLOADAS")                        \
  X(BIM_DELETEAS, "#BIM_WEBVER_DELETEAS")                        \
  X(STR_MELDEERGEBNIS, "#STR_WEBVER_MELDEERGEBNIS")              \
  X(BIM_UPLOADME, "#BIM_WEBVER_UPLOADME")                        \
  X(BIM_DELETEME, "#BIM_WEBVER_DELETEME")                        \
  X(STR_PROTOKOLL, "#STR_WEBVER_PROTOKOLL")                      \
  X(BIM_UPLOADPR, "#BIM_WEBVER_UPLOADPR")                        \
  X(BIM_DELETEPR, "#BIM_WEBVER_DELETEPR")                        \
  X(STR_AUSWERTUNG, "#STR_WEBVER_AUSWERTUNG")                    \
  X(BIM_UPLOADAW, "#BIM_WEBVER_UPLOADAW")                        \
  X(BIM_DELETEAW, "#BIM_WEBVER_DELETEAW")                        \
  X(CHE_PRIVAT, "#CHE_WEBVER_PRIVAT")                            \
  X(DAT_RMVON, "#DAT_WEBVER_RMVON")                              \
  X(DAT_RMBIS, "#DAT_WEBVER_RMBIS")                              \
  X(EDT_INFO, "#EDT_WEBVER_INFO")                                \
  X(LII_TNZUORDNUNG, "#LII_WEBVER_TNZUORDNUNG")                  \
  X(STR_TNZUORDNUNGNAME, "#STR_WEBVER_TNZUORDNUNGNAME")          \
  X(COM_TNZUORDNUNGTYP, "#COM_WEBVER_TNZUORDNUNGTYP")            \
  X(CHE_TNZUORDNUNGHAUPT, "#CHE_WEBVER_TNZUORDNUNGHAUPT")        \
  X(BUT_TNZUORDNUNGOK, "#BUT_WEBVER_TNZUORDNUNGOK")              \
  X(BUT_TNZUORDNUNGDEL, "#BUT_WEBVER_TNZUORDNUNGDEL")            \
  X(COM_TNGRUPPE, "#COM_WEBVER_TNGRUPPE")                        \
  X(LII_TNSPORTLER, "#LII_WEBVER_TNSPORTLER")                    \
  X(BUT_TNSPORTLERSPEICHERN, "#BUT_WEBVER_TNSPORTLERSPEICHERN")  \
  X(BUT_TNSPORTLERVERWERFEN, "#BUT_WEBVER_TNSPORTLERVERWERFEN")  \
  X(BUT_TNSPORTLERUPLOAD, "#BUT_WEBVER_TNSPORTLERUPLOAD")        \
  X(BUT_MARKALL, "#BUT_WEBVER_MARKALL")                          \
  X(BUT_MARKNO, "#BUT_WEBVER_MARKNO")                            \
  X(BUT_MARKINV, "#BUT_WEBVER_MARKINV")                          \
  X(BUT_DATENDEFUPL, "#BUT_WEBVER_DATENDEFUPL")                  \
  X(BUT_DATENDEFDEL, "#BUT_WEBVER_DATENDEFDEL")                  \
  X(TXT_DATENDEF, "#TXT_WEBVER_DATENDEF")                        \
  X(BUT_DATENMLDUPL, "#BUT_WEBVER_DATENMLDUPL")                  \
  X(BUT_DATENMLDDEL, "#BUT_WEBVER_DATENMLDDEL")                  \
  X(TXT_DATENMLD, "#TXT_WEBVER_DATENMLD")                        \
  X(BUT_UPLOAD, "#BUT_WEBVER_UPLOAD")                            \
  X(BUT_LOESCHEN, "#BUT_WEBVER_LOESCHEN")
QUV_DECLARE_IDS(webver, WEBVER_IDS)

constexpr std::int64_t kMenuMeets = 35;
constexpr int kOrange = rt::guiRgb(255, 139, 0);
constexpr int kRed = rt::guiRgb(201, 36, 36);
constexpr int kGreen = rt::guiRgb(85, 144, 66);
constexpr const char* kNoRmStart = "0000-00-00 00:00:00";
constexpr const char* kFtpKey = "ftp";

const UiPicture kPicUpload = {"csv-up", kPng_csv_up, kPngSize_csv_up};
const UiPicture kPicDelete = {"msg-error", kPng_msg_error, kPngSize_msg_error};
const UiPicture kPicGroup = {"menu-22", kPng_menu_22, kPngSize_menu_22};

// One document: its field and its two picture buttons.
struct Document {
  Id field, upload, remove;
};
constexpr Document kDocuments[] = {{STR_AUSSCHREIBUNG, BIM_UPLOADAS, BIM_DELETEAS},
                                   {STR_MELDEERGEBNIS, BIM_UPLOADME, BIM_DELETEME},
                                   {STR_PROTOKOLL, BIM_UPLOADPR, BIM_DELETEPR},
                                   {STR_AUSWERTUNG, BIM_UPLOADAW, BIM_DELETEAW}};

struct Page {
  std::vector<std::int64_t> selection;  // athletes taking part in the current meet
  bool ticksUnsaved = false;            // check marks changed and not yet taken into the selection
  bool baseLoaded = false;              // the fields show the base data of the chosen portal meet
  bool athletesLoaded = false;          // the selection holds the chosen meet's participants
};

Page& page() {
  static Page p;
  return p;
}

// "yyyy-mm-dd hh:ii:ss" of the portal as "dd.mm.yyyy (hh:ii)"; "" when it does not parse.
std::string showDateTime(const std::string& text) {
  rt::DateTime dt;
  if (!rt::dateParse("%yyyy-%mm-%dd %hh:%ii:%ss", text, dt)) return "";
  return rt::dateFormat("%dd.%mm.%yyyy (%hh:%ii)", dt);
}

// The date field's point in time as the portal writes it; "" when it holds no date.
std::string fieldDateTime(Id id) {
  const long long date = rt::guiDateGet(g(id));
  if (date <= 0) return "";
  const long long time = rt::guiTimeGet(g(id));
  rt::DateTime dt = rt::dateFromInt(static_cast<int>(date));
  dt.hour = static_cast<int>(time / 10000);
  dt.minute = static_cast<int>(time / 100 % 100);
  dt.second = static_cast<int>(time % 100);
  return rt::dateFormat("%yyyy-%mm-%dd %hh:%ii:%ss", dt);
}

// Puts a portal point in time into a date field; false when it does not parse.
bool setFieldDateTime(Id id, const std::string& text) {
  rt::DateTime dt;
  if (!rt::dateParse("%yyyy-%mm-%dd %hh:%ii:%ss", text, dt)) return false;
  rt::guiDateSet(g(id), rt::dateToInt(dt));
  rt::guiTimeSet(g(id), dt.hour * 10000 + dt.minute * 100 + dt.second);
  return true;
}

void setCurrent(std::int64_t meet) {
  rt::guiSetData(g(BUT_UPLOAD), meet);
}

// The current meet from the selected row of the portal list or item of the combo box.
void setCurrentMeet(Id control) {
  const long long index = rt::guiGetState(g(control));
  setCurrent(index < 0 ? -1 : rt::guiGetItemData(g(control), static_cast<int>(index)));
}

// The assignment's form and the athletes' check marks show what the portal holds.
void assignmentShown() {
  uiFormShown(g(BUT_TNZUORDNUNGOK));
}
void athletesShown() {
  uiFormShown(g(BUT_TNSPORTLERSPEICHERN));
}

// The meet's forms: the assignment, the check marks and the base data.
std::vector<std::int64_t> meetForms() {
  return {g(BUT_TNZUORDNUNGOK), g(BUT_TNSPORTLERSPEICHERN), g(BUT_UPLOAD)};
}

// The meet's forms show what the portal holds (or the empty form of the mode).
void formShown() {
  for (std::int64_t button : meetForms()) uiFormShown(button);
}

// No assignment chosen: the form for a new one.
void showNoAssignment() {
  rt::guiSetText(g(BUT_TNZUORDNUNGOK), "neue Zuordnung anlegen");
  rt::guiSetText(g(STR_TNZUORDNUNGNAME), "");
  rt::guiSetState(g(CHE_TNZUORDNUNGHAUPT), 0);
  rt::guiDisable(g(BUT_TNZUORDNUNGDEL), true);
}

// Check marks changed, not yet taken: the filter would refill the list over them.
void ticksChanged() {
  page().ticksUnsaved = true;
  rt::guiDisable(g(BUT_TNSPORTLERUPLOAD), true);
  rt::guiDisable(g(COM_TNGRUPPE), true);
}

void selectMode(Id option) {
  rt::guiSetState(g(OPT_NEU), option == OPT_NEU ? 1 : 0);
  rt::guiSetState(g(OPT_BEARBEITEN), option == OPT_BEARBEITEN ? 1 : 0);
  webverUpdateControls();
  formShown();
}

void disable(std::initializer_list<Id> ids, bool off) {
  for (Id id : ids) rt::guiDisable(g(id), off);
}

// Empties what a meet shows; the end of the feedback period becomes that time in 14 days.
void resetMeetControls(int hhmmss) {
  for (const Document& d : kDocuments) rt::guiSetText(g(d.field), "");
  for (Id id : {EDT_INFO, TXT_DATENDEF, TXT_DATENMLD}) rt::guiSetText(g(id), "");
  rt::guiDateSet(g(DAT_RMVON), 0);
  rt::guiDateSet(g(DAT_RMBIS), rt::dateAddDays(rt::dateToday(), 14));
  rt::guiTimeSet(g(DAT_RMBIS), hhmmss);
  rt::guiSetState(g(CHE_PRIVAT), 0);
  rt::guiSetColor(g(TXT_DATENDEF), rt::kGuiColorFront, -1);
  rt::guiSetColor(g(TXT_DATENMLD), rt::kGuiColorFront, -1);
  uiListClear(g(LII_TNSPORTLER), 0);
  uiListClear(g(LII_TNZUORDNUNG), 0);
}

void stateText(Id id, const std::string& text, int color) {
  rt::guiSetText(g(id), text);
  rt::guiSetColor(g(id), rt::kGuiColorFront, color);
}

void showFtpMessages() {
  sysMessageShow("FTP-Dateiübertragung", kFtpKey, -1, 1, 1, "OK");
}

const Document* documentOf(std::int64_t button, int& kind) {
  for (int k = 0; k < 4; ++k)
    if (button == g(kDocuments[k].upload) || button == g(kDocuments[k].remove)) {
      kind = k;
      return &kDocuments[k];
    }
  return nullptr;
}

FtpConnection portalFtp() {
  return ftpConnect(1, prefsStr("Portal-FTP-Server", 0, "", 1), prefsStr("Portal-FTP-Benutzer", 0, "", 1),
                    prefsStr("Portal-FTP-Passwort", 0, "", 1), prefsStr("Portal-FTP-Home", 0, "", 1), webverFtpPort());
}

// The portal's file area is "_files" below the server's root, whatever the login folder.
constexpr const char* kFilesFolder = "/_files";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Mode and control states

std::int64_t webverCurrentMeet() {
  return rt::guiGetData(g(BUT_UPLOAD));
}

void webverUpdateControls() {
  const bool meetSelected = rt::guiGetState(g(LII_VERANST)) >= 0;
  const bool assignmentSelected = rt::guiGetState(g(LII_TNZUORDNUNG)) >= 0;
  const std::initializer_list<Id> editing = {
      STR_AUSSCHREIBUNG, STR_MELDEERGEBNIS, STR_PROTOKOLL, STR_AUSWERTUNG, EDT_INFO,  DAT_RMVON, DAT_RMBIS,
      CHE_PRIVAT,        BIM_UPLOADAS,      BIM_DELETEAS,  BIM_UPLOADME,   BIM_DELETEME, BIM_UPLOADPR,
      BIM_DELETEPR,      BIM_UPLOADAW,      BIM_DELETEAW,  LII_TNSPORTLER, LII_TNZUORDNUNG,
      COM_TNZUORDNUNGTYP, STR_TNZUORDNUNGNAME, CHE_TNZUORDNUNGHAUPT, BUT_TNZUORDNUNGOK, BUT_TNZUORDNUNGDEL,
      COM_TNGRUPPE,      BUT_TNSPORTLERSPEICHERN, BUT_TNSPORTLERUPLOAD, BUT_DATENDEFUPL, BUT_DATENDEFDEL,
      BUT_DATENMLDUPL,   BUT_DATENMLDDEL,   BUT_UPLOAD,    BUT_LOESCHEN};
  if (rt::guiGetState(g(OPT_BEARBEITEN)) == 1) {
    setCurrentMeet(LII_VERANST);
    rt::guiDisable(g(COM_VERANST), true);
    rt::guiDisable(g(LII_VERANST), false);
    rt::guiSetText(g(BUT_UPLOAD), "Änderungen hochladen");
    if (!meetSelected) {
      resetMeetControls(235959);
      page().baseLoaded = false;
    }
    // Until its base data came, the fields hold no values of the chosen meet: nothing to edit or
    // upload; a meet that does not load can still be deleted.
    disable(editing, !(meetSelected && page().baseLoaded));
    if (meetSelected) rt::guiDisable(g(BUT_LOESCHEN), false);
    if (page().ticksUnsaved) disable({BUT_TNSPORTLERUPLOAD, COM_TNGRUPPE}, true);
    // Without the meet's participants an upload would make the portal's match another selection.
    if (!page().athletesLoaded)
      disable({LII_TNSPORTLER, COM_TNGRUPPE, BUT_TNSPORTLERSPEICHERN, BUT_TNSPORTLERUPLOAD}, true);
    if (!assignmentSelected) {
      showNoAssignment();
    } else {
      rt::guiSetText(g(BUT_TNZUORDNUNGOK), "Änderungen speichern");
      rt::guiDisable(g(BUT_TNZUORDNUNGDEL), false);
    }
    return;
  }
  // The fields are emptied: back in edit mode a meet is loaded again before anything is sent.
  rt::guiSetState(g(LII_VERANST), -1);
  page().baseLoaded = false;
  page().athletesLoaded = false;
  page().ticksUnsaved = false;
  setCurrentMeet(COM_VERANST);
  rt::guiDisable(g(COM_VERANST), false);
  rt::guiDisable(g(LII_VERANST), true);
  rt::guiDisable(g(BUT_UPLOAD), false);
  rt::guiSetText(g(BUT_UPLOAD), "neue Veranstaltung hochladen");
  resetMeetControls(0);
  disable({STR_AUSSCHREIBUNG, STR_MELDEERGEBNIS, STR_PROTOKOLL, STR_AUSWERTUNG, EDT_INFO, DAT_RMVON, DAT_RMBIS,
           CHE_PRIVAT, BIM_UPLOADAS, BIM_UPLOADME, BIM_UPLOADPR, BIM_UPLOADAW},
          false);
  disable({BIM_DELETEAS, BIM_DELETEME, BIM_DELETEPR, BIM_DELETEAW, LII_TNSPORTLER, LII_TNZUORDNUNG, COM_TNGRUPPE,
           COM_TNZUORDNUNGTYP, STR_TNZUORDNUNGNAME, BUT_TNZUORDNUNGOK, BUT_TNZUORDNUNGDEL, BUT_TNSPORTLERSPEICHERN,
           BUT_TNSPORTLERUPLOAD, BUT_DATENDEFUPL, BUT_DATENDEFDEL, BUT_DATENMLDUPL, BUT_DATENMLDDEL, BUT_LOESCHEN},
          true);
}

// ---------------------------------------------------------------------------------------------
// Meet list and loading

bool webverListVeranstaltungen() {
  const UiFormShownOnReturn shown(meetForms());
  dbSelect(DB_CLUB);
  sysStatusProgress("Liste aller Veranstaltungen wird bezogen...", -1);
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listveranst&typ=0", 1);
  if (response.state != "success" && response.state != "empty") return false;
  sysStatusProgress(" ", 0);
  const std::int64_t list = g(LII_VERANST);
  uiListClear(list, 0);
  std::vector<std::int64_t> ids;
  for (const WEB_API_RESPONSE_LISTED& r : response.listed) {
    const std::int64_t idl = webNumber(r, "idl", -1);
    if (idl == -1) continue;
    const int found = webpersLocalRecord("veranstaltung", idl);
    if (found < 0) return false;
    const bool local = found == 1;
    std::string date = webpersShowDate(webText(r, "datumvon"));
    if (webText(r, "datumbis") != webText(r, "datumvon")) date += " - " + webpersShowDate(webText(r, "datumbis"));
    std::string feedback = showDateTime(webText(r, "datumrmbis"));
    if (webText(r, "datumrmvon") != kNoRmStart) feedback = showDateTime(webText(r, "datumrmvon")) + " - " + feedback;
    const int row = rt::guiAddItem(list, -1,
                                   webLines({webText(r, "name"), date, webText(r, "ort"), feedback,
                                          std::to_string(webNumber(r, "ido")),
                                          local ? std::to_string(idl) : "Ungültig: " + std::to_string(idl)}));
    rt::guiSetItemData(list, row, idl);
    if (!local) {
      rt::guiSetItemColor(list, row, rt::kGuiColorBack, kOrange);
      rt::guiSetItemColor(list, row, rt::kGuiColorFront, kRed, 5);
    }
    ids.push_back(idl);
  }

  const std::int64_t combo = g(COM_VERANST);
  rt::guiClearItems(combo);
  std::vector<WEBVER_MEET> meets;
  if (!webverQueryUnlistedMeets(ids, meets)) return false;
  std::vector<std::int64_t> dates;
  for (const WEBVER_MEET& m : meets) {
    const int item = rt::guiAddItem(combo, -1, convDate(std::to_string(m.iDatumvon), 4, 110) + " - " + m.zName,
                                    uiIconCourse(m.iBahnlaenge));
    rt::guiSetItemData(combo, item, m.iId);
    dates.push_back(m.iDatumvon);
  }
  rt::guiSetState(combo, dates.empty() ? -1 : webverDefaultItem(dates, rt::dateToday()));
  setCurrentMeet(COM_VERANST);
  webverUpdateControls();
  return true;
}

bool webverLoadVeranstaltung() {
  const UiFormShownOnReturn shown(meetForms());
  // A load that fails leaves no other meet's values under the chosen one: the fields are emptied
  // and stay disabled, so neither the upload button nor a question sends them.
  page().baseLoaded = false;
  page().athletesLoaded = false;
  struct Failed {
    bool armed = true;
    ~Failed() {
      if (!armed) return;
      resetMeetControls(235959);
      showNoAssignment();
      page().selection.clear();
      page().ticksUnsaved = false;
      webverUpdateControls();
    }
  } failed;
  dbSelect(DB_CLUB);
  webverUpdateControls();
  const std::int64_t meet = webverCurrentMeet();
  if (meet < 0) return false;
  const std::string id = std::to_string(meet);
  const int found = webpersLocalRecord("veranstaltung", meet);
  if (found < 0) return false;
  const bool local = found == 1;
  // The wait can be ended with "Abbrechen": a silent or slow portal must not hold the page.
  uiProgressWindow(4, "Daten zur Veranstaltung werden bezogen", 1);
  sysStatusProgress("Basisdaten zu Veranstaltung #" + id + " werden bezogen...", -1);
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listveranst&idl=" + id, 1);
  if (response.state != "success") {
    uiProgressWindow(5);
    sysStatusProgress(" ", 0);
    sysMessageAdd("doroze-veranst", "Der Datenbezug zur Veranstaltung #" + id + " aus DORoze ist fehlgeschlagen.", 2);
    if (!response.state.empty()) sysMessageAdd("doroze-veranst", "Rückgabe des Servers: " + response.state, 1);
    sysMessageShow("Veranstaltung in DORoze", "doroze-veranst", 2, 0, 1, "OK");
    return false;
  }
  WEB_API_RESPONSE_LISTED r;
  if (!response.listed.empty()) r = response.listed[0];
  failed.armed = false;
  page().baseLoaded = true;
  page().ticksUnsaved = false;
  webverUpdateControls();
  // A portal meet whose local meet is gone cannot be uploaded again.
  rt::guiDisable(g(BUT_UPLOAD), !local);
  const char* const members[] = {"ausschreibung", "meldeergebnis", "protokoll", "auswertung"};
  for (int k = 0; k < 4; ++k) {
    const std::string reference = webText(r, members[k]);
    rt::guiSetText(g(kDocuments[k].field), reference);
    const bool stored = reference.compare(0, 6, "local:") == 0;
    rt::guiDisable(g(kDocuments[k].upload), stored);
    rt::guiDisable(g(kDocuments[k].remove), !stored);
  }
  rt::guiSetText(g(EDT_INFO), webText(r, "info"));
  if (webText(r, "datumrmvon") == kNoRmStart || !setFieldDateTime(DAT_RMVON, webText(r, "datumrmvon")))
    rt::guiDateSet(g(DAT_RMVON), 0);
  setFieldDateTime(DAT_RMBIS, webText(r, "datumrmbis"));
  rt::guiSetState(g(CHE_PRIVAT), webNumber(r, "privat") != 0 ? 1 : 0);
  webverListZuordnungen();
  showNoAssignment();
  // After a cancel the next request is not started: the participants stay unloaded.
  const bool participants = uiProgressCancelled(0) != 1 && webverListTeilnehmer(1) == 1;
  if (!participants) {
    uiListClear(g(LII_TNSPORTLER), 0);
    page().selection.clear();
  }
  disable({LII_TNSPORTLER, COM_TNGRUPPE, BUT_TNSPORTLERSPEICHERN, BUT_TNSPORTLERUPLOAD}, !participants);
  if (uiProgressCancelled(0) != 1) webverCheckStarts();
  sysStatusProgress(" ", 0);
  uiProgressWindow(5);
  return true;
}

int webverUploadVeranstaltung() {
  // In edit mode the fields go only to the meet whose base data they show.
  if (rt::guiGetState(g(OPT_BEARBEITEN)) == 1 && !page().baseLoaded) return 0;
  // The entry period to the minute, "von" (when ticked) after "bis" refused before the upload.
  const auto point = [](Id id) {
    const long long date = rt::guiDateGet(g(id));
    return date > 0 ? date * 1000000 + rt::guiTimeGet(g(id)) : 0;
  };
  if (const std::string refused =
          valuesRangeMessage(point(DAT_RMVON), point(DAT_RMBIS), "Meldezeitraum",
                             showDateTime(fieldDateTime(DAT_RMVON)), showDateTime(fieldDateTime(DAT_RMBIS)));
      !refused.empty()) {
    uiNumberRefuse(g(DAT_RMVON), refused);
    return 0;
  }
  WEBVER_PAGE_DATA data;
  data.zAusschreibung = rt::guiGetText(g(STR_AUSSCHREIBUNG));
  data.zMeldeergebnis = rt::guiGetText(g(STR_MELDEERGEBNIS));
  data.zProtokoll = rt::guiGetText(g(STR_PROTOKOLL));
  data.zAuswertung = rt::guiGetText(g(STR_AUSWERTUNG));
  data.zInfo = rt::guiGetText(g(EDT_INFO));
  data.zRmVon = fieldDateTime(DAT_RMVON);
  data.zRmBis = fieldDateTime(DAT_RMBIS);
  data.iPrivat = rt::guiGetState(g(CHE_PRIVAT)) == 1 ? 1 : 0;
  return webverUploadMeet(webverCurrentMeet(), data);
}

// The save of the meet's form when it is left with changes: the upload, said when it fails, since
// the page then stays with the meet the values were typed for.
static bool webverSaveForm() {
  const std::int64_t meet = webverCurrentMeet();
  if (webverUploadVeranstaltung() == 1) return true;
  sysMessageShow(
      meet < 0 ? std::string("Die Änderungen konnten nicht hochgeladen werden, weil keine Veranstaltung "
                             "gewählt ist. Sie bleiben erhalten.")
               : "Die Änderungen zur Veranstaltung #" + std::to_string(meet) +
                     " konnten nicht hochgeladen werden. Sie bleiben erhalten.",
      "", 2, 0, 1, "OK");
  return false;
}

// An assignment saved or deleted: the list shows the portal's assignments again, none chosen.
static void webverAssignmentsStored() {
  webverListZuordnungen();
  showNoAssignment();
  assignmentShown();
}

// The save of the assignment's form when it is left with changes: what its button does.
static bool webverSaveAssignmentForm() {
  if (webverUploadZuordnung(0) == 1) {
    webverAssignmentsStored();
    return true;
  }
  sysMessageShow("Die Änderungen an der Teilnahmezuordnung konnten nicht hochgeladen werden. Sie bleiben erhalten.",
                 "", 2, 0, 1, "OK");
  return false;
}

// The save of the check marks when they are left: the selection would be replaced by the next
// meet's participants, so it goes to the portal.
static bool webverSaveAthletesForm() {
  webverTeilnehmerAuswahl(1);
  bool unchanged = false;
  if (webverSyncTeilnahmen(true, &unchanged) == 1 || unchanged) {
    athletesShown();
    return true;
  }
  sysMessageShow("Die Änderungen an der Sportlerauswahl konnten nicht hochgeladen werden. Sie bleiben erhalten.", "",
                 2, 0, 1, "OK");
  return false;
}

int webverDeleteVeranstaltung() {
  return webverDeleteMeet(webverCurrentMeet());
}

// ---------------------------------------------------------------------------------------------
// Documents

std::string _webverUploadRemoteFile(std::int64_t meet, const std::string& localFile, std::int64_t kind) {
  const std::string name = webverRemoteName(meet, localFile, static_cast<int>(kind));
  if (name.empty()) return "";
  uiProgressWindow(4, "Datei wird hochgeladen", 1);
  FtpMessageKey own(kFtpKey);
  FtpConnection connection = portalFtp();
  if (!connection) {
    uiProgressWindow(5);
    showFtpMessages();
    return "";
  }
  // Under a temporary name first: a transfer that breaks off leaves the document that was there.
  const int uploaded = ftpUploadReplacing(*connection, localFile, kFilesFolder, name);
  ftpClose(connection);
  uiProgressWindow(5);
  // Whatever step failed, the document that was there is kept.
  if (uploaded != 1)
    sysMessageAdd(kFtpKey, "Ein bereits vorhandenes Dokument " + name + " auf dem Server bleibt unverändert.", 1);
  showFtpMessages();
  return uploaded == 1 ? "local:" + name : "";
}

bool _webverDeleteRemoteFile(const std::string& reference) {
  std::string prefix = reference.substr(0, 6);
  std::transform(prefix.begin(), prefix.end(), prefix.begin(), [](unsigned char c) { return std::tolower(c); });
  if (prefix != "local:") return false;
  // Only a file this program put there: a reference from the portal must not name another path.
  const std::string name = reference.substr(6);
  if (!webverIsDocumentName(name)) return false;
  uiProgressWindow(4, "Datei wird gelöscht", 1);
  FtpMessageKey own(kFtpKey);
  bool deleted = false;
  FtpConnection connection = portalFtp();
  if (connection) {
    deleted = ftpDeleteFile(*connection, kFilesFolder, name) == 1;
    ftpClose(connection);
  }
  uiProgressWindow(5);
  showFtpMessages();
  return deleted;
}

int webverChooseUploadFile(std::int64_t button) {
  const std::int64_t meet = webverCurrentMeet();
  if (meet < 0) return 0;
  int kind = 0;
  const Document* document = documentOf(button, kind);
  if (!document) return 0;
  const std::string file =
      uiRequesterOpenFile("Datei zum Hochladen auswählen...", prefsStr("Letzter Pfad"), "Alle Dateien (*.*)|*.*", 0);
  if (file.empty()) return 0;
  const std::string reference = _webverUploadRemoteFile(meet, file, kind);
  if (reference.empty()) return 0;
  rt::guiSetText(g(document->field), reference);
  return 1;
}

int webverDeleteUploadFile(std::int64_t button) {
  int kind = 0;
  const Document* document = documentOf(button, kind);
  if (!document) return 0;
  const std::string reference = rt::guiGetText(g(document->field));
  if (reference.empty() || !_webverDeleteRemoteFile(reference)) return 0;
  rt::guiSetText(g(document->field), "");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Participation assignments

int webverListZuordnungen() {
  const std::int64_t list = g(LII_TNZUORDNUNG);
  uiListClear(list, 0);
  const std::int64_t meet = webverCurrentMeet();
  if (meet < 0) return 0;
  sysStatusProgress("Teilnahmezuordnungen werden bezogen...", -1);
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listtnzuord&idlv=" + std::to_string(meet), 1);
  if (response.state != "success") return 0;
  for (const WEB_API_RESPONSE_LISTED& r : response.listed) {
    const int row = rt::guiAddItem(list, -1,
                                   webLines({std::to_string(webNumber(r, "id")), webText(r, "name"),
                                          convQuestionKind(std::to_string(webNumber(r, "tntyp")), 4, 100),
                                          webNumber(r, "haupt") == 1 ? "ja" : ""}));
    rt::guiSetItemData(list, row, webNumber(r, "id"));
  }
  return 1;
}

void webverShowZuordnung() {
  const UiFormShownOnReturn shown({g(BUT_TNZUORDNUNGOK)});
  webverUpdateControls();
  const std::int64_t list = g(LII_TNZUORDNUNG);
  const long long row = rt::guiGetState(list);
  if (row < 0) {
    rt::guiSetText(g(STR_TNZUORDNUNGNAME), "");
    rt::guiSetState(g(CHE_TNZUORDNUNGHAUPT), 0);
    return;
  }
  const int r = static_cast<int>(row);
  rt::guiSetText(g(STR_TNZUORDNUNGNAME), rt::guiGetItemText(list, r, 1));
  const std::string type = rt::guiGetItemText(list, r, 2);
  const std::int64_t combo = g(COM_TNZUORDNUNGTYP);
  for (int i = 0; i < rt::guiCountItems(combo); ++i)
    if (rt::guiGetItemText(combo, i) == type) {
      rt::guiSetState(combo, i);
      break;
    }
  rt::guiSetState(g(CHE_TNZUORDNUNGHAUPT), rt::guiGetItemText(list, r, 3) == "ja" ? 1 : 0);
}

int webverUploadZuordnung(int operation) {
  const std::int64_t meet = webverCurrentMeet();
  if (meet < 0) return 0;
  const std::int64_t list = g(LII_TNZUORDNUNG);
  const long long row = rt::guiGetState(list);
  const std::int64_t assignment = row < 0 ? -1 : rt::guiGetItemData(list, static_cast<int>(row));
  const std::int64_t type = rt::guiGetState(g(COM_TNZUORDNUNGTYP)) + 1;
  const std::int64_t main = rt::guiGetState(g(CHE_TNZUORDNUNGHAUPT)) == 1 ? 1 : 0;
  WEB_API_RESPONSE_LISTED r;
  WEB_API_CHANGESET set;
  if (operation == 1) {
    if (assignment < 0) return 0;
    r.i["ido"] = assignment;
    set.remove.push_back(r);
  } else {
    r.i = {{"tntyp", type}, {"haupt", main}};
    r.i[assignment < 0 ? "idlv" : "ido"] = assignment < 0 ? meet : assignment;
    r.s["name"] = rt::guiGetText(g(STR_TNZUORDNUNGNAME));
    (assignment < 0 ? set.insert : set.edit).push_back(r);
  }
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", webChangeSetRequest("settnzuord", set), 0);
  return response.state == "success" ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Participating athletes

int webverListGruppen() {
  dbSelect(DB_CLUB);
  const std::int64_t combo = g(COM_TNGRUPPE);
  rt::guiClearItems(combo);
  rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, "< alle Sportler >"), -1);
  std::vector<WEBVER_GROUP> groups;
  if (!webverQueryGroups(groups)) return 0;
  for (const WEBVER_GROUP& group : groups)
    rt::guiSetItemData(combo, rt::guiAddItem(combo, -1, group.zName, uiImageGet(&kPicGroup, 16, 16)), group.iId);
  rt::guiSetState(combo, 0);
  return 1;
}

void webverTeilnehmerAuswahl(int operation, std::vector<std::int64_t>* list) {
  std::vector<std::int64_t>& selection = page().selection;
  if (operation == 0) {
    selection = list ? *list : std::vector<std::int64_t>{};
  } else if (operation == 1) {
    page().ticksUnsaved = false;
    const std::int64_t athletes = g(LII_TNSPORTLER);
    for (int row = rt::guiCountItems(athletes) - 1; row >= 0; --row) {
      const std::int64_t id = rt::guiGetItemData(athletes, row);
      const bool ticked = (rt::guiGetItemState(athletes, row) & rt::kGuiItemChecked) != 0;
      auto it = std::find(selection.begin(), selection.end(), id);
      if (ticked && it == selection.end()) selection.push_back(id);
      if (!ticked && it != selection.end()) selection.erase(it);
    }
    rt::guiDisable(g(BUT_TNSPORTLERUPLOAD), false);
    rt::guiDisable(g(COM_TNGRUPPE), false);
  } else if (operation == 2 && list) {
    *list = selection;
  }
}

int webverListTeilnehmer(int reload) {
  if (reload == 1) page().athletesLoaded = false;
  dbSelect(DB_CLUB);
  const std::int64_t meet = webverCurrentMeet();
  if (meet < 0) return 0;
  const std::int64_t combo = g(COM_TNGRUPPE);
  const long long item = rt::guiGetState(combo);
  const std::int64_t group = item < 0 ? -1 : rt::guiGetItemData(combo, static_cast<int>(item));
  sysStatusProgress("Liste verfügbarer Sportler wird bezogen...", -1);
  WEB_API_RESPONSE athletes;
  webApiRequest(&athletes, "api", "action=listsportler&prop=idl|gens&aktiv=1", 1);
  if (athletes.state != "success" && athletes.state != "empty") return 0;
  if (reload == 1) {
    sysStatusProgress("Liste teilnehmender Sportler wird bezogen...", -1);
    WEB_API_RESPONSE participants;
    webApiRequest(&participants, "api", "action=listteilnahme&idlv=" + std::to_string(meet) + "&prop=idls", 1);
    if (participants.state != "success" && participants.state != "empty") return 0;
    page().selection = webverParticipants(participants);
  }
  const std::int64_t list = g(LII_TNSPORTLER);
  uiListClear(list, 0);
  std::vector<WEBVER_ATHLETE> rows;
  if (!webverQueryAthletes(group, rows)) return 0;
  const std::vector<std::int64_t>& selection = page().selection;
  for (const WEBVER_ATHLETE& a : rows) {
    const WEB_API_RESPONSE_LISTED* portal = nullptr;
    for (const WEB_API_RESPONSE_LISTED& r : athletes.listed)
      if (webNumber(r, "idl", -1) == a.iId) {
        portal = &r;
        break;
      }
    if (!portal) continue;
    std::string code = a.zCode.substr(0, 6);
    code.insert(0, 6 - code.size(), '0');
    const int row = rt::guiAddItem(
        list, -1, webLines({std::to_string(a.iId), miscFormatName(a.zName, a.zVorname), std::to_string(a.iJahrgang), code}),
        uiIconGender(webNumber(*portal, "gens", -1)));
    rt::guiSetItemData(list, row, a.iId);
    if (std::find(selection.begin(), selection.end(), a.iId) != selection.end())
      rt::guiSetItemState(list, row, rt::kGuiItemChecked);
  }
  if (reload == 1) page().athletesLoaded = true;
  sysStatusProgress(" ", 0);
  return 1;
}

int webverSyncTeilnahmen(bool quiet, bool* unchanged) {
  const std::int64_t meet = webverCurrentMeet();
  if (meet < 0 || !page().athletesLoaded) return 0;
  const std::string id = std::to_string(meet);
  uiProgressWindow(4, "Sportlerteilnahmen werden aktualisiert", 1);
  sysStatusProgress("Bisherige Teilnehmer für Veranstaltung #" + id + " werden bezogen...", -1);
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listteilnahme&idlv=" + id + "&prop=idls", 1);
  if (response.state != "success" && response.state != "empty") {
    uiProgressWindow(5);
    return 0;
  }
  sysStatusProgress("Prüfung auf hinzuzufügende und zu entfernde Sportler wird durchgeführt...", -1);
  const WEB_API_CHANGESET set = webverParticipationChanges(meet, page().selection, webverParticipants(response));
  int result = 0;
  if (set.insert.empty() && set.remove.empty()) {
    uiProgressWindow(5);
    if (unchanged) *unchanged = true;
    if (!quiet) sysMessageShow("Es gab keine Änderungen zu bestehenden Sportlerteilnahmen.", "", 1, 0, 1, "OK");
    return 0;
  }
  sysStatusProgress("Änderungen werden hochgeladen...", -1);
  webApiRequest(&response, "api", webChangeSetRequest("setteilnahme", set), 0);
  result = response.state == "success" ? 1 : 0;
  uiProgressWindow(5);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Starts and coach-entry definitions

int webverCheckStarts() {
  const std::int64_t meet = webverCurrentMeet();
  if (meet < 0) return 0;
  const std::string id = std::to_string(meet);
  sysStatusProgress("Trainermeldungs-Definitionen werden geprüft...", -1);
  WEB_API_RESPONSE definitions;
  webApiRequest(&definitions, "api", "action=listtrmdef&prop=wk&idlv=" + id, 1);
  if (definitions.state == "empty") {
    stateText(TXT_DATENDEF, "keine vorhanden.", kRed);
  } else if (definitions.state == "success") {
    const std::string n = std::to_string(definitions.listsize);
    WEB_API_RESPONSE entries;
    webApiRequest(&entries, "api", "action=listtrmeld&prop=wk&idlv=" + id, 1);
    if (entries.state == "empty")
      stateText(TXT_DATENDEF, n + " Wettkampfdefinitionen vorhanden, noch keine Trainermeldungen.", kGreen);
    else if (entries.state == "success")
      stateText(TXT_DATENDEF,
                n + " Wettkampfdefinitionen und " + std::to_string(entries.listsize) +
                    " Trainermeldungen vorhanden, die überschrieben werden würden.",
                kOrange);
    else
      stateText(TXT_DATENDEF, n + " Wettkampfdefinitionen vorhanden, Fehler bei Bestimmung der Trainermeldungen.",
                kRed);
  } else {
    stateText(TXT_DATENDEF, "Fehler bei Bestimmung der Wettkampfdefinitionen.", kRed);
  }
  sysStatusProgress("Startangaben werden geprüft...", -1);
  WEB_API_RESPONSE starts;
  webApiRequest(&starts, "api", "action=liststart&prop=id&idlv=" + id, 1);
  if (starts.state == "empty")
    stateText(TXT_DATENMLD, "keine vorhanden.", kRed);
  else if (starts.state == "success")
    stateText(TXT_DATENMLD, std::to_string(starts.listsize) + " Startangaben vorhanden.", kGreen);
  else
    stateText(TXT_DATENMLD, "Fehler bei Bestimmung der Startangaben.", kRed);
  sysStatusProgress(" ", 0);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Page definition and events

void webverHookUiDefinition() {
  using pagekit::label;
  uiContainerBegin("WEBVER", "Veranstaltungen in DORoze", 2);

  dlgHBox("item:1");
  dlgGadget("text", "", "In DORoze vorhandene Veranstaltungen:");
  dlgGadget("option", "#OPT_WEBVER_NEU", "Neue hochladen");
  dlgGadget("option", "#OPT_WEBVER_BEARBEITEN", "Vorhandene bearbeiten");
  dlgClose();

  dlgSplitter("#SPL_WEBVER", 200, -1);
  dlgGadget("listicon", "#LII_WEBVER_VERANST", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgVBox("item:2");
  dlgHBox("item:2");
  label("Veranstaltung:");
  dlgGadget("combobox", "#COM_WEBVER_VERANST", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgPanel("#PAN_WEBVER");

  dlgTab("Grunddaten");
  dlgHBox("equal");
  dlgGridBox(4, "item:2");
  const char* const labels[] = {"Ausschreibung:", "Meldeergebnis:", "Protokoll:", "Auswertung:"};
  const char* const codes[] = {"AUSSCHREIBUNG", "MELDEERGEBNIS", "PROTOKOLL", "AUSWERTUNG"};
  const char* const kinds[] = {"AS", "ME", "PR", "AW"};
  for (int k = 0; k < 4; ++k) {
    label(labels[k]);
    dlgGadget("string", std::string("#STR_WEBVER_") + codes[k]);
    dlgGadget("buttonimage", std::string("#BIM_WEBVER_UPLOAD") + kinds[k]);
    dlgGadget("buttonimage", std::string("#BIM_WEBVER_DELETE") + kinds[k]);
  }
  dlgClose();  // grid
  dlgGridBox(2, "item:2", "item:4");
  label("Optionen:");
  dlgGadget("checkbox", "#CHE_WEBVER_PRIVAT", "private Veranstaltung");
  label("Beginn Rückmeldung:");
  dlgGadget("date", "#DAT_WEBVER_RMVON", "", "#KX_Date_CheckBox");
  label("Ende Rückmeldung:");
  dlgGadget("date", "#DAT_WEBVER_RMBIS");
  label("Informationen:");
  dlgGadget("editor", "#EDT_WEBVER_INFO", "", "#KX_Editor_WordWrap");
  dlgClose();  // grid
  dlgClose();  // hbox
  dlgClose();  // tab

  dlgTab("Teilnahmezuordnungen");
  dlgVBox("item:2");
  dlgGadget("text", "", "vorhandene Teilnahmezuordnungen:");
  dlgGadget("listicon", "#LII_WEBVER_TNZUORDNUNG", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection");
  dlgFrame("", "Optionen");
  dlgGridBox(2, "item:2");
  label("Name:");
  dlgGadget("string", "#STR_WEBVER_TNZUORDNUNGNAME");
  label("Typ:");
  dlgGadget("combobox", "#COM_WEBVER_TNZUORDNUNGTYP");
  dlgEmpty();
  dlgGadget("checkbox", "#CHE_WEBVER_TNZUORDNUNGHAUPT", "Hauptzuordnung");
  dlgClose();  // grid
  dlgClose();  // frame
  dlgHBox("no");
  dlgGadget("button", "#BUT_WEBVER_TNZUORDNUNGOK", "neue Zuordnung anlegen");
  dlgGadget("button", "#BUT_WEBVER_TNZUORDNUNGDEL", "Zuordnung löschen");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Sportlerauswahl");
  dlgVBox("item:2");
  dlgHBox("item:2");
  label("Gruppe:");
  dlgGadget("combobox", "#COM_WEBVER_TNGRUPPE", "", "#KX_ComboBox_Image");
  dlgClose();
  dlgGadget("listicon", "#LII_WEBVER_TNSPORTLER", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect | #KX_ListIcon_AlwaysShowSelection | "
            "#KX_ListIcon_CheckBoxes",
            -1, 225);
  dlgHBox("item:4");
  dlgGadget("button", "#BUT_WEBVER_TNSPORTLERSPEICHERN", "Auswahl speichern");
  dlgGadget("button", "#BUT_WEBVER_TNSPORTLERVERWERFEN", "Änderungen verwerfen");
  dlgGadget("button", "#BUT_WEBVER_TNSPORTLERUPLOAD", "Sportlerauswahl hochladen");
  label("markieren:");
  dlgGadget("button", "#BUT_WEBVER_MARKALL", "alle");
  dlgGadget("button", "#BUT_WEBVER_MARKNO", "keine");
  dlgGadget("button", "#BUT_WEBVER_MARKINV", "umkehren");
  dlgClose();
  dlgClose();  // vbox
  dlgClose();  // tab

  dlgTab("Onlinedaten");
  dlgGridBox(4, "item:4");
  label("WK-Definition für Trainermeldung:");
  dlgGadget("button", "#BUT_WEBVER_DATENDEFUPL", "hochladen");
  dlgGadget("button", "#BUT_WEBVER_DATENDEFDEL", "löschen");
  dlgGadget("text", "#TXT_WEBVER_DATENDEF");
  label("Starts (Meldungen/Ergebnisse):");
  dlgGadget("button", "#BUT_WEBVER_DATENMLDUPL", "hochladen");
  dlgGadget("button", "#BUT_WEBVER_DATENMLDDEL", "löschen");
  dlgGadget("text", "#TXT_WEBVER_DATENMLD");
  dlgClose();  // grid
  dlgClose();  // tab

  dlgClose();  // panel
  dlgClose();  // vbox
  dlgClose();  // splitter

  dlgHBox("no");
  dlgGadget("button", "#BUT_WEBVER_UPLOAD", "Neue Veranstaltung hochladen", "#KX_Button_Default");
  dlgGadget("button", "#BUT_WEBVER_LOESCHEN", "Veranstaltung löschen");
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("WEBVER", kMenuMeets);
}

void webverHookUiLoaded() {
  const char* meets = "#LII_WEBVER_VERANST";
  const char* dateSort = "\\d{1,2}\\.\\d{1,2}\\.\\d{4}";
  uiListAddColumn(meets, 0, "Name", 40, ".*", -1);
  uiListAddColumn(meets, 1, "Datum", 10, dateSort, -1);
  uiListAddColumn(meets, 2, "Ort", 15, ".*", -1);
  uiListAddColumn(meets, 3, "Rückmeldung", 15, dateSort, -1);
  uiListAddColumn(meets, 4, "Online-ID", 10, "\\d+", -1);
  uiListAddColumn(meets, 5, "Lokale ID", 10, "\\d+", -1);
  const char* assignments = "#LII_WEBVER_TNZUORDNUNG";
  uiListAddColumn(assignments, 0, "ID", 14, "\\d+", -1);
  uiListAddColumn(assignments, 1, "Name", 38, ".*", -1);
  uiListAddColumn(assignments, 2, "Typ", 38, ".*", -1);
  uiListAddColumn(assignments, 3, "Hauptzuordnung", 10, "\\d+", -1);
  const char* athletes = "#LII_WEBVER_TNSPORTLER";
  uiListAddColumn(athletes, 0, "Lokale ID", 8, "\\d+", -1);
  uiListAddColumn(athletes, 1, "Name", 60, ".*", -1);
  uiListAddColumn(athletes, 2, "Jahrgang", 16, "\\d+", -1);
  uiListAddColumn(athletes, 3, "DSV-ID", 16, "\\d+", -1);
  rt::guiSetState(g(OPT_NEU), 1);
  for (const Document& d : kDocuments) {
    rt::guiSetImage(g(d.upload), uiImageGet(&kPicUpload, 16, 16));
    rt::guiSetImage(g(d.remove), uiImageGet(&kPicDelete, 16, 16));
  }
  // The assignment's fields and the athletes' check marks belong to the meet: bound before its
  // form, they are settled before it. Another assignment, another meet, the other mode or the
  // meet's upload (whose refill empties both) asks first.
  const std::vector<std::int64_t> meetContexts = {g(LII_VERANST), g(OPT_NEU), g(OPT_BEARBEITEN), g(BUT_UPLOAD)};
  UI_FORM assignment{g(CON),
                     g(BUT_TNZUORDNUNGOK),
                     {g(STR_TNZUORDNUNGNAME), g(COM_TNZUORDNUNGTYP), g(CHE_TNZUORDNUNGHAUPT)},
                     meetContexts,
                     &webverSaveAssignmentForm};
  assignment.contexts.insert(assignment.contexts.begin(), g(LII_TNZUORDNUNG));
  uiFormBind(std::move(assignment));
  // Check marks count until the portal has them: "Auswahl speichern" only takes them into the
  // selection, which the next meet replaces. The marking buttons change them as the user's work.
  uiFormBind({g(CON),
              g(BUT_TNSPORTLERSPEICHERN),
              {g(LII_TNSPORTLER), g(BUT_MARKALL), g(BUT_MARKNO), g(BUT_MARKINV)},
              meetContexts,
              &webverSaveAthletesForm});
  // Changes to the meet's base data and documents are uploaded or let go, never dropped without a
  // word. The picture buttons put document references into the fields: a click on one is the
  // user's work on the form like typing.
  UI_FORM form{g(CON),
               g(BUT_UPLOAD),
               {g(CHE_PRIVAT), g(DAT_RMVON), g(DAT_RMBIS), g(EDT_INFO)},
               {g(LII_VERANST), g(COM_VERANST), g(OPT_NEU), g(OPT_BEARBEITEN)},
               &webverSaveForm};
  for (const Document& d : kDocuments)
    for (Id id : {d.field, d.upload, d.remove}) form.fields.push_back(g(id));
  uiFormBind(std::move(form));
  rt::guiDateSetMask(g(DAT_RMVON), "ddd dd.MM.yyyy HH:mm");
  rt::guiDateSetMask(g(DAT_RMBIS), "ddd dd.MM.yyyy HH:mm");
  const std::int64_t types = g(COM_TNZUORDNUNGTYP);
  for (int type = 1; type <= 6; ++type) rt::guiAddItem(types, -1, convQuestionKind(std::to_string(type), 4, 100));
  rt::guiSetState(types, 0);
  setCurrent(-1);
  // Options and choosers of the page: read when it acts, they store nothing by themselves.
  uiFormChoices(g(CON), {g(COM_TNGRUPPE)});
}

void webverUiEvents(UI_EVENT* event) {
  const std::int64_t gadget = uiEventGetGadget(event);
  const UiAction action = uiEventAction(event);
  if (action == UiAction::Opened) {
    if (prefsInt("Portal-Login") == 0) {
      sysStatusProgress("Es wurde keine Verbindung mit DORoze hergestellt.", -2);
      uiContainerBack(0);
      return;
    }
    // Changes whose upload failed when the page was left are still shown with their meet.
    if (!uiFormChanged(g(BUT_UPLOAD)) && !uiFormChanged(g(BUT_TNZUORDNUNGOK)) &&
        !uiFormChanged(g(BUT_TNSPORTLERSPEICHERN))) {
      selectMode(OPT_NEU);
      setCurrentMeet(COM_VERANST);
      webverListVeranstaltungen();
      webverTeilnehmerAuswahl(0);
    }
    if (uiDataChangeCheck(g(COM_TNGRUPPE), "db.ve.gruppe") == 1) webverListGruppen();
    return;
  }
  if (action == UiAction::Change) {
    if (gadget == g(LII_VERANST)) {
      setCurrentMeet(LII_VERANST);
      webverLoadVeranstaltung();
    } else if (gadget == g(COM_VERANST)) {
      setCurrentMeet(COM_VERANST);
    } else if (gadget == g(LII_TNZUORDNUNG)) {
      webverShowZuordnung();
    } else if (gadget == g(COM_TNGRUPPE)) {
      // Another group shows other rows, not other check marks.
      const bool changed = uiFormChanged(g(BUT_TNSPORTLERSPEICHERN));
      webverListTeilnehmer(0);
      if (!changed) athletesShown();
    } else if (gadget == g(LII_TNSPORTLER)) {
      ticksChanged();
    }
    return;
  }
  if (action != UiAction::Click) return;
  int kind = 0;
  if (gadget == g(OPT_NEU) || gadget == g(OPT_BEARBEITEN)) {
    selectMode(gadget == g(OPT_NEU) ? OPT_NEU : OPT_BEARBEITEN);
    webverTeilnehmerAuswahl(0);
  } else if (const Document* d = documentOf(gadget, kind)) {
    if (gadget == g(d->upload))
      webverChooseUploadFile(gadget);
    else
      webverDeleteUploadFile(gadget);
  } else if (gadget == g(BUT_UPLOAD)) {
    // The refill empties the fields: after a failed upload they keep what was typed.
    if (webverUploadVeranstaltung() == 1) webverListVeranstaltungen();
  } else if (gadget == g(BUT_TNZUORDNUNGOK) || gadget == g(BUT_TNZUORDNUNGDEL)) {
    // The refill drops the chosen assignment: after a failure the fields keep it and what was typed.
    if (webverUploadZuordnung(gadget == g(BUT_TNZUORDNUNGOK) ? 0 : 1) == 1) webverAssignmentsStored();
  } else if (gadget == g(BUT_TNSPORTLERSPEICHERN)) {
    webverTeilnehmerAuswahl(1);
  } else if (gadget == g(BUT_TNSPORTLERVERWERFEN)) {
    // The user lets the check marks go: they show the portal's participants again.
    if (rt::guiGetState(g(OPT_BEARBEITEN)) == 1 && page().baseLoaded && webverListTeilnehmer(1) == 1) {
      page().ticksUnsaved = false;
      disable({LII_TNSPORTLER, COM_TNGRUPPE, BUT_TNSPORTLERSPEICHERN}, false);
      athletesShown();
    }
  } else if (gadget == g(BUT_TNSPORTLERUPLOAD)) {
    bool unchanged = false;
    if (webverSyncTeilnahmen(false, &unchanged) == 1 || unchanged) athletesShown();
  } else if (gadget == g(BUT_MARKALL) || gadget == g(BUT_MARKNO) || gadget == g(BUT_MARKINV)) {
    uiListCheckAll(g(LII_TNSPORTLER), gadget == g(BUT_MARKALL) ? 1 : gadget == g(BUT_MARKNO) ? 0 : 2);
    ticksChanged();
  } else if (gadget == g(BUT_DATENDEFUPL) || gadget == g(BUT_DATENDEFDEL)) {
    webverUploadTrainerDefinition(webverCurrentMeet(), gadget == g(BUT_DATENDEFUPL) ? 0 : 1);
    webverCheckStarts();
  } else if (gadget == g(BUT_DATENMLDUPL) || gadget == g(BUT_DATENMLDDEL)) {
    webverUploadStarts(webverCurrentMeet(), gadget == g(BUT_DATENMLDUPL) ? 0 : 1);
    webverCheckStarts();
  } else if (gadget == g(BUT_LOESCHEN)) {
    webverDeleteVeranstaltung();
    selectMode(OPT_NEU);
    webverListVeranstaltungen();
  }
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

void webverRegister() {
  sysRegisterProc("_webverUploadRemoteFile()", &_webverUploadRemoteFile);
  sysRegisterProc("_webverDeleteRemoteFile()", &_webverDeleteRemoteFile);
}

const SysModuleHook kHooks[] = {
    {SysEvent::UiDefinition, &webverHookUiDefinition},
    {SysEvent::UiLoaded, &webverHookUiLoaded},
};

}  // namespace

extern const SysModule webverModule;
const SysModule webverModule = {kIdNames, kHooks, &webverUiEvents, &webverRegister};
