// The page "Datenbankkonfiguration": database paths, the competition database on a PostgreSQL server
// and its transfers, the cloud copy with its lock and history, backups and restore, and the database
// protocol.
#include "db/dbconfig_page.h"

#include <algorithm>
#include <cstdlib>

#include "app/ids.h"
#include "app/misc.h"
#include "app/module.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/backup.h"
#include "db/db.h"
#include "db/dbconfig.h"
#include "db/dbcopy.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "ui/dlg.h"
#include "ui/pagekit.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiForm.h"
#include "ui/uiList.h"
#include "ui/uiNumber.h"
#include "ui/uiRequester.h"
#include "ui/uiWindow.h"

// The panel chosen in the navigation list (also called dbconfigShowSection).
static int dbconfigShowPanel();
// Copies the configuration held in memory into the controls and reads no file. Text typed but not
// saved is overwritten, so it belongs to opening the page.
static int dbconfigFill();
// Returns 1 once all typed values are in the configuration in memory, 0 when a check or the user
// refused them. Writing the file is left to the caller.
static int dbconfigApply();
// The cloud fields enabled as the check box says (also called dbconfigEnableCloudFields).
static int dbconfigEnableCloud();
// The server fields enabled as the check box says.
static int dbconfigEnableServer();
// "Verbindung testen" with the typed values.
static int dbconfigTestServer();
// The competition database from the local file to the server, or back; asks before replacing a QUV
// database there.
static int dbconfigTransfer(bool toServer);
// The restore button after the tree selection (also called dbconfigRestoreSelectionChanged).
static int dbconfigTreeSelect();
// Rebuilds the history list and the status line from the functions of dbconfigCloudAccess, each of
// which may be empty.
static void dbconfigShowCloudStatus();
static void dbconfigShowProtocol();
// Restores the set or the single file selected in the tree; the row's level and item data say
// which.
static int dbconfigRestore();
static int dbconfigBackupNow();
// 0 after taking the lock over, 1 when declined or not possible.
static int dbconfigOverrideBlock();

namespace {

// The module's control identifiers, in the order of its block of control numbers.
#define DBCONFIG_IDS(X)                                   \
  X(CON, "#CON_DBCONFIG")                                 \
  X(LIV_AUSWAHL, "#LIV_DBCONFIG_AUSWAHL")                 \
  X(CON_VE, "#CON_DBCONFIG_VE")                           \
  X(TXT_VE, "#TXT_DBCONFIG_VE")                           \
  X(TXT_VEPATH, "#TXT_DBCONFIG_VEPATH")                   \
  X(STR_VEPATH, "#STR_DBCONFIG_VEPATH")                   \
  X(BUT_VEPATH, "#BUT_DBCONFIG_VEPATH")                   \
  X(TXT_VECLOUD, "#TXT_DBCONFIG_VECLOUD")                 \
  X(CHE_VECLOUD, "#CHE_DBCONFIG_VECLOUD")                 \
  X(COM_VECLOUDTYPE, "#COM_DBCONFIG_VECLOUDTYPE")         \
  X(STR_VECLOUDSERVER, "#STR_DBCONFIG_VECLOUDSERVER")     \
  X(STR_VECLOUDUSER, "#STR_DBCONFIG_VECLOUDUSER")         \
  X(STR_VECLOUDPASS, "#STR_DBCONFIG_VECLOUDPASS")         \
  X(STR_VECLOUDPORT, "#STR_DBCONFIG_VECLOUDPORT")         \
  X(LII_VECLOUDHISTORY, "#LII_DBCONFIG_VECLOUDHISTORY")   \
  X(TXT_VECLOUDSTATUS, "#TXT_DBCONFIG_VECLOUDSTATUS")     \
  X(BUT_VECLOUDOVERRIDE, "#BUT_DBCONFIG_VECLOUDOVERRIDE") \
  X(CON_WK, "#CON_DBCONFIG_WK")                           \
  X(TXT_WK, "#TXT_DBCONFIG_WK")                           \
  X(TXT_WKPATH, "#TXT_DBCONFIG_WKPATH")                   \
  X(STR_WKPATH, "#STR_DBCONFIG_WKPATH")                   \
  X(BUT_WKPATH, "#BUT_DBCONFIG_WKPATH")                   \
  X(CON_BACKUP, "#CON_DBCONFIG_BACKUP")                   \
  X(TXT_BACKUP, "#TXT_DBCONFIG_BACKUP")                   \
  X(TXT_BACKUPPREFS, "#TXT_DBCONFIG_BACKUPPREFS")         \
  X(STR_BACKUPPATH, "#STR_DBCONFIG_BACKUPPATH")           \
  X(BUT_BACKUPPATH, "#BUT_DBCONFIG_BACKUPPATH")           \
  X(CHE_BACKUPST, "#CHE_DBCONFIG_BACKUPST")               \
  X(CHE_BACKUPDB, "#CHE_DBCONFIG_BACKUPDB")               \
  X(STR_BACKUPDB, "#STR_DBCONFIG_BACKUPDB")               \
  X(STR_BACKUPANZ, "#STR_DBCONFIG_BACKUPANZ")             \
  X(BUT_BACKUPAUS, "#BUT_DBCONFIG_BACKUPAUS")             \
  X(TXT_BACKUPRESTORE, "#TXT_DBCONFIG_BACKUPRESTORE")     \
  X(TRE_BACKUPRESTORE, "#TRE_DBCONFIG_BACKUPRESTORE")     \
  X(BUT_BACKUPRESTORE, "#BUT_DBCONFIG_BACKUPRESTORE")     \
  X(CON_LOG, "#CON_DBCONFIG_LOG")                         \
  X(TXT_LOG, "#TXT_DBCONFIG_LOG")                         \
  X(STR_LOGPATH, "#STR_DBCONFIG_LOGPATH")                 \
  X(BUT_LOGPATH, "#BUT_DBCONFIG_LOGPATH")                 \
  X(EDT_LOGVIEW, "#EDT_DBCONFIG_LOGVIEW")                 \
  X(BUT_OK, "#BUT_DBCONFIG_OK")
QUV_DECLARE_IDS(dbconfig, DBCONFIG_IDS)

// The controls of the competition database's server, in a block of their own.
namespace srv {
// This block has its own Id type and its own g(), so a server control is written
// srv::g(srv::NAME). The plain g() belongs to the block above.
#define DBSERVER_IDS(X)                             \
  X(TXT_SERVER, "#TXT_DBSERVER_SERVER")             \
  X(CHE_AKTIV, "#CHE_DBSERVER_AKTIV")               \
  X(STR_RECHNER, "#STR_DBSERVER_RECHNER")           \
  X(STR_PORT, "#STR_DBSERVER_PORT")                 \
  X(STR_DATENBANK, "#STR_DBSERVER_DATENBANK")       \
  X(STR_BENUTZER, "#STR_DBSERVER_BENUTZER")         \
  X(STR_PASSWORT, "#STR_DBSERVER_PASSWORT")         \
  X(BUT_TESTEN, "#BUT_DBSERVER_TESTEN")             \
  X(BUT_HOCHLADEN, "#BUT_DBSERVER_HOCHLADEN")       \
  X(BUT_HOLEN, "#BUT_DBSERVER_HOLEN")
QUV_DECLARE_IDS(dbserver, DBSERVER_IDS)
}  // namespace srv

// Describes the day as showTime writes it, such as 05.03.2024, with one or two digits allowed for
// day and month. The time behind it is not part of the pattern.
constexpr const char* kDatePattern = R"(\d{1,2}\.\d{1,2}\.\d{4})";

// The page record.
struct Page {
  // Holds a gadget number, not a row of the navigation list; -1 means none. dbconfigShowPanel
  // compares against it to skip needless work, so it has to go back to -1 whenever the window is
  // built again.
  std::int64_t panelShown = -1;  // the panel container shown last
  // Index 0 is the file backup, index 1 the database backup, as in dbconfigListBackups. 0 means
  // the image was not created yet.
  long long setIcons[2] = {0, 0};
  long long fileIcons[2] = {0, 0};
};

// The record is created on the first call and then shared by all functions of the page for the
// rest of the run.
Page& page() {
  static Page p;
  return p;
}

// Turns "2024-03-05;14:07:09" into "05.03.2024 14:07:09". Text that does not parse, an empty one
// included, comes back unchanged instead of being dropped.
std::string showTime(const std::string& stored) {
  rt::DateTime t;
  if (!rt::dateParse("%yyyy-%mm-%dd;%hh:%ii:%ss", stored, t)) return stored;
  return rt::dateFormat("%dd.%mm.%yyyy %hh:%ii:%ss", t);
}

// A stamp is a number whose twelve digits are year, month, day, hour, minute and second, two each:
// 240305140709 stands for 5 March of year 24, 14:07:09. If the digits form no valid time, they are
// shown themselves.
std::string stampText(std::int64_t stamp) {
  std::string digits = std::to_string(stamp);
  // As a number, a stamp of the years 00 to 09 loses its leading zeros: 90305140709 has eleven
  // digits. One zero in front makes it 090305140709 again; without it every pair would be read one
  // digit off.
  if (digits.size() < 12) digits.insert(0, 12 - digits.size(), '0');
  rt::DateTime t;
  if (!rt::dateParse("%yy%mm%dd%hh%ii%ss", digits, t)) return digits;
  return rt::dateFormat("%dd.%mm.%yyyy %hh:%ii:%ss", t);
}

// Small square icons of the restore tree: a set and a file of each kind.
long long icon(long long& slot, int rgb) {
  // The slot belongs to the page record, so refreshing the tree reuses the image. The existence
  // check creates a new one when the stored number no longer names an image.
  if (!slot || !rt::guiImageExists(slot)) slot = rt::guiImageCreate(16, 16, rgb);
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Page definition helpers

using pagekit::label;

// Fills one grid cell: the box around the button keeps it at its own size, at the right edge.
void changeButton(const std::string& gadgetId) {
  dlgSingleBox("0", "no", "right");
  dlgGadget("button", gadgetId, "ändern");
  dlgClose();
}

void boldText(const std::string& gadgetId, const std::string& text, std::int64_t colspan) {
  dlgGadget("text", gadgetId, text, "", -1, -1, colspan, -1, "class='style-bold'");
}

// Opens three nested boxes (container, vertical box, grid of three columns) that panelEnd must
// close. The container starts invisible, and dbconfigShowPanel reveals it. The argument rowExpand
// names the grid row that takes the spare height, counted from 1; an empty text names none.
void panelBegin(const std::string& container, const std::string& headingId, const std::string& heading,
                const std::string& rowExpand) {
  dlgContainer(container, "#KX_Container_Flat", "invisible='yes'");
  dlgVBox("item:3");
  dlgGadget("text", headingId, heading, "", -1, -1, -1, -1, "class='style-big'");
  dlgEmpty();
  dlgGridBox(3, "item:2", rowExpand);
}

// Closes what panelBegin opened, from the inside out. Boxes opened within the panel must be closed
// before this call, or these three calls end the wrong ones.
void panelEnd() {
  dlgClose();  // gridbox
  dlgClose();  // vbox
  dlgClose();  // container
}

// Makes exactly three cells, one full grid row. A further cell here would shift every row that
// follows.
void pathRow(const std::string& text, const std::string& stringId, const std::string& buttonId) {
  label(text);
  dlgGadget("string", stringId);
  changeButton(buttonId);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

void dbconfigHookBackupSaved() {
  // This hook can run at any time: dbconfigListBackups returns at once while the GUI is not ready
  // or the tree does not exist.
  dbconfigListBackups();
}
// Describes the layout only: the navigation list on the left, the four panels beside it, and one
// save button below that serves all of them. Rows, columns and values come later, in
// dbconfigHookUiLoaded and dbconfigFill. Each box opened needs its dlgClose in reverse order,
// because nothing but the order of calls ties a control to its box.
void dbconfigHookUiDefinition() {
  uiContainerBegin("DBCONFIG", "Datenbankkonfiguration", 1);
  dlgHBox("item:2");
  dlgGadget("listview", "#LIV_DBCONFIG_AUSWAHL", "", "", 150);
  // The four panels lie on top of each other in this box, which is why at most one of them may be
  // visible.
  dlgMultiBox();

  // Row 13 is the history list: heading, path, gap, heading, check box, five connection fields,
  // gap and caption make twelve rows before it. Adding or removing a row above the list means
  // changing this number too.
  panelBegin("#CON_DBCONFIG_VE", "#TXT_DBCONFIG_VE", "Vereinsdatenbank", "item:13");
  boldText("#TXT_DBCONFIG_VEPATH", "Basisangaben", 3);
  pathRow("Speicherpfad:", "#STR_DBCONFIG_VEPATH", "#BUT_DBCONFIG_VEPATH");
  dlgEmpty(3);
  boldText("#TXT_DBCONFIG_VECLOUD", "QUVCloudDB", 3);
  dlgGadget("checkbox", "#CHE_DBCONFIG_VECLOUD", "QUVCloudDB für die Vereinsdatenbank nutzen", "", -1, -1, 3);
  label("Verbindungstyp:");
  dlgGadget("combobox", "#COM_DBCONFIG_VECLOUDTYPE", "", "", -1, -1, 2);
  label("Server:");
  dlgGadget("string", "#STR_DBCONFIG_VECLOUDSERVER", "", "", -1, -1, 2);
  label("Benutzername:");
  dlgGadget("string", "#STR_DBCONFIG_VECLOUDUSER", "", "", -1, -1, 2);
  label("Passwort:");
  dlgGadget("string", "#STR_DBCONFIG_VECLOUDPASS", "", "#KX_String_Password", -1, -1, 2);
  label("Port:");
  dlgGadget("string", "#STR_DBCONFIG_VECLOUDPORT", "", "#KX_String_Numeric", -1, -1, 2);
  dlgEmpty(3);
  dlgGadget("text", "", "Letzte Einträge in der QUVCloudDB-Versionsgeschichte:", "", -1, -1, 3);
  dlgGadget("listicon", "#LII_DBCONFIG_VECLOUDHISTORY", "",
            "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect", -1, -1, 3);
  // The status text spans two columns and the button box fills the third, so both share the last
  // row.
  dlgGadget("text", "#TXT_DBCONFIG_VECLOUDSTATUS", "Aktueller Status: FREI", "#KX_Text_Right", -1, -1, 2);
  dlgSingleBox("0", "no", "right");
  dlgGadget("button", "#BUT_DBCONFIG_VECLOUDOVERRIDE", "Blockade überschreiben");
  dlgClose();
  panelEnd();

  panelBegin("#CON_DBCONFIG_WK", "#TXT_DBCONFIG_WK", "Wettkampfdatenbank", "");
  boldText("#TXT_DBCONFIG_WKPATH", "Basisangaben", 3);
  pathRow("Speicherpfad:", "#STR_DBCONFIG_WKPATH", "#BUT_DBCONFIG_WKPATH");
  dlgEmpty(3);
  boldText("#TXT_DBSERVER_SERVER", "Datenbankserver (mehrere Arbeitsplätze)", 3);
  dlgGadget("checkbox", "#CHE_DBSERVER_AKTIV",
            "Wettkampfdatenbank auf einem PostgreSQL-Server nutzen (wirksam nach dem nächsten Start)", "", -1, -1, 3);
  label("Rechner:");
  dlgGadget("string", "#STR_DBSERVER_RECHNER", "", "", -1, -1, 2);
  label("Port:");
  dlgGadget("string", "#STR_DBSERVER_PORT", "", "#KX_String_Numeric", -1, -1, 2);
  label("Datenbank:");
  dlgGadget("string", "#STR_DBSERVER_DATENBANK", "", "", -1, -1, 2);
  label("Benutzer:");
  dlgGadget("string", "#STR_DBSERVER_BENUTZER", "", "", -1, -1, 2);
  label("Passwort:");
  dlgGadget("string", "#STR_DBSERVER_PASSWORT", "", "#KX_String_Password", -1, -1, 2);
  label("Ausführen:");
  // The box takes the two columns right of the label and stacks the three buttons in one grid row.
  dlgVBox("no", 2);
  dlgGadget("button", "#BUT_DBSERVER_TESTEN", "Verbindung testen");
  dlgGadget("button", "#BUT_DBSERVER_HOCHLADEN", "Wettkampfdatenbank auf den Server übertragen");
  dlgGadget("button", "#BUT_DBSERVER_HOLEN", "Wettkampfdatenbank vom Server in die lokale Datei übertragen");
  dlgClose();
  panelEnd();

  // Row 7 is the restore tree: heading, path, options, button, gap and heading come before it. The
  // options count as one row because they share one vertical box.
  panelBegin("#CON_DBCONFIG_BACKUP", "#TXT_DBCONFIG_BACKUP", "Datensicherung", "item:7");
  boldText("#TXT_DBCONFIG_BACKUPPREFS", "Datensicherung", 3);
  pathRow("Pfad für Sicherungen:", "#STR_DBCONFIG_BACKUPPATH", "#BUT_DBCONFIG_BACKUPPATH");
  label("Optionen:");
  dlgVBox("no", 2);
  dlgGadget("checkbox", "#CHE_DBCONFIG_BACKUPST", "Dateien beim Programmstart sichern (Standardsicherung)");
  dlgGadget("checkbox", "#CHE_DBCONFIG_BACKUPDB", "Datenbanken beim Programmstart sichern");
  dlgHBox("no");
  dlgGadget("text", "", "Datenbanken periodisch zur Laufzeit sichern: alle");
  dlgGadget("string", "#STR_DBCONFIG_BACKUPDB", "", "#KX_String_Numeric", 50);
  // The limits 5 and 20 in these captions are plain text. The values are checked in dbconfigApply
  // through uiNumbersValid and dbconfigCheckBackup, so a changed limit has to be changed in both
  // places.
  dlgGadget("text", "", " Minuten (Minimum: 5); erst nach Neustart wirksam");
  dlgClose();
  dlgHBox("no");
  dlgGadget("text", "", "Anzahl gleichzeitig zu erhaltender Sicherungen:");
  dlgGadget("string", "#STR_DBCONFIG_BACKUPANZ", "", "#KX_String_Numeric", 50);
  dlgGadget("text", "", " (Maximum: 20)");
  dlgClose();
  dlgClose();  // vbox
  label("Ausführen:");
  dlgSingleBox("0", "no", "left", -1, -1, "colspan='2'");
  dlgGadget("button", "#BUT_DBCONFIG_BACKUPAUS", "Datensicherung jetzt durchführen");
  dlgClose();
  dlgEmpty(3);
  boldText("#TXT_DBCONFIG_BACKUPRESTORE", "Wiederherstellung", 3);
  dlgGadget("tree", "#TRE_DBCONFIG_BACKUPRESTORE", "", "#KX_Tree_AlwaysShowSelection | #KX_Tree_NoLines", -1,
            -1, 3);
  dlgSingleBox("0", "no", "right", -1, -1, "colspan='3'");
  // The caption matches the one dbconfigTreeSelect sets when nothing or a whole set is selected;
  // for a single file it is replaced.
  dlgGadget("button", "#BUT_DBCONFIG_BACKUPRESTORE", "Alle Dateien wiederherstellen");
  dlgClose();
  panelEnd();

  // Row 4 is the protocol view, after the path, the gap and the caption.
  panelBegin("#CON_DBCONFIG_LOG", "#TXT_DBCONFIG_LOG", "Datenbankprotokoll", "item:4");
  pathRow("Datenbanklogdatei:", "#STR_DBCONFIG_LOGPATH", "#BUT_DBCONFIG_LOGPATH");
  dlgEmpty(3);
  dlgGadget("text", "", "Protokollanzeige:", "", -1, -1, 3);
  dlgGadget("editor", "#EDT_DBCONFIG_LOGVIEW", "", "#KX_Editor_Readonly", -1, -1, 3);
  panelEnd();

  dlgClose();  // multibox
  dlgClose();  // hbox
  dlgSingleBox("0", "no");
  dlgGadget("button", "#BUT_DBCONFIG_OK", "Einstellungen speichern", "#KX_Button_Default", -1, 20);
  dlgClose();
  uiContainerEnd();
  // The menu items open the page before it is built.
  uiContainerAddMenu("DBCONFIG", 0);
  uiContainerAddMenu("DBCONFIG", 1);
}

// Fills the controls that need rows or columns, then binds the save button to the fields. It needs
// the gadgets to exist, and it clears each list before filling it, so running it again for a
// rebuilt window leaves no double entries.
void dbconfigHookUiLoaded() {
  long long nav = g(LIV_AUSWAHL);
  rt::guiClearItems(nav);
  static const std::pair<const char*, Id> kPanels[] = {{"Vereinsdatenbank", CON_VE},
                                                       {"Wettkampfdatenbank", CON_WK},
                                                       {"Datensicherung", CON_BACKUP},
                                                       {"Datenbankprotokoll", CON_LOG}};
  // Each row carries the gadget number of its panel as item data. dbconfigShowPanel reads that
  // number and not the row index, so the rows can be reordered here alone.
  for (const auto& [text, panel] : kPanels) {
    int item = rt::guiAddItem(nav, -1, text);
    rt::guiSetItemData(nav, item, g(panel));
  }
  // Only marks the first row. Its panel becomes visible when the page is opened and
  // dbconfigShowPanel runs.
  rt::guiSetState(nav, 0);
  long long type = g(COM_VECLOUDTYPE);
  rt::guiClearItems(type);
  // The item data 1 is what gets stored as iCloudType, and dbconfigFill finds the row again by it.
  // A further type needs a number of its own that stays the same between versions.
  rt::guiSetItemData(type, rt::guiAddItem(type, -1, "FTP"), 1);
  rt::guiSetState(type, 0);
  // The column order must match the text dbconfigShowCloudStatus joins with line breaks: download
  // time, upload time, holder, revision.
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 0, "von", 20, kDatePattern, -1);
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 1, "bis", 20, kDatePattern, -1);
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 2, "durch", 40, ".*", -1);
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 3, "Revision", 20, R"(\d+)", -1);
  rt::guiDisable(g(BUT_BACKUPRESTORE), true);
  // The window was built anew: every panel starts hidden.
  page().panelShown = -1;
  dbconfigListBackups();
  // The configuration is saved by its button and shown anew whenever the page is opened: leaving it
  // changed asks. The list of groups only shows one group's panel.
  uiFormBind({g(CON), g(BUT_OK),
              {g(STR_VEPATH), g(CHE_VECLOUD), g(COM_VECLOUDTYPE), g(STR_VECLOUDSERVER), g(STR_VECLOUDUSER),
               g(STR_VECLOUDPASS), g(STR_VECLOUDPORT), g(STR_WKPATH), srv::g(srv::CHE_AKTIV),
               srv::g(srv::STR_RECHNER), srv::g(srv::STR_PORT), srv::g(srv::STR_DATENBANK),
               srv::g(srv::STR_BENUTZER), srv::g(srv::STR_PASSWORT), g(STR_BACKUPPATH), g(CHE_BACKUPST),
               g(CHE_BACKUPDB), g(STR_BACKUPDB), g(STR_BACKUPANZ), g(STR_LOGPATH)},
              {}, [] {
                // A false result tells the form that nothing was saved. dbconfigApply has then
                // already told the user why, or the user declined.
                if (!dbconfigApply()) return false;
                // Saved at once: a crash or a kill later keeps what the user saved.
                if (dbconfigWrite()) return true;
                // At this point the new values are already in memory; what failed is writing them
                // to the file.
                sysMessageShow("Die Datenbankkonfiguration konnte nicht gespeichert werden.", "", 2, 0, 1, "OK");
                return false;
              }});
  uiFormChoices(g(CON), {g(LIV_AUSWAHL)});
}

// ---------------------------------------------------------------------------------------------
// The page

void dbconfigUiEvents(UI_EVENT* event) {
  // Controls of both blocks arrive here, since the module of the server controls has no handler of
  // its own. The gadget number is compared in an if chain because g() gives its value only at run
  // time and cannot serve as a case label.
  const std::int64_t gadget = uiEventGetGadget(event);
  switch (uiEventAction(event)) {
    // The fields are filled before uiFormShown, so the form starts from the stored values. The two
    // enable functions read the check boxes and therefore also have to come after dbconfigFill.
    case UiAction::Opened:
      dbconfigShowPanel();
      dbconfigFill();
      uiFormShown(g(BUT_OK));
      dbconfigShowCloudStatus();
      dbconfigShowProtocol();
      dbconfigEnableCloud();
      dbconfigEnableServer();
      break;
    case UiAction::Click:
      if (gadget == g(BUT_OK)) {
        // Goes through the form and not straight to dbconfigApply, so that the function bound in
        // dbconfigHookUiLoaded both applies and writes.
        uiFormSaveButton(g(BUT_OK));
      } else if (gadget == g(BUT_VEPATH)) {
        uiRequesterFileToGadget(g(STR_VEPATH), prefsStr("Letzter Pfad"), "", 0);
      } else if (gadget == g(BUT_WKPATH)) {
        uiRequesterFileToGadget(g(STR_WKPATH), prefsStr("Letzter Pfad"), "", 0);
      } else if (gadget == g(BUT_LOGPATH)) {
        uiRequesterFileToGadget(g(STR_LOGPATH), prefsStr("Letzter Pfad"), "", 0);
      } else if (gadget == g(BUT_BACKUPPATH)) {
        uiRequesterPathToGadget(g(STR_BACKUPPATH), "");
      } else if (gadget == srv::g(srv::CHE_AKTIV)) {
        dbconfigEnableServer();
      } else if (gadget == srv::g(srv::BUT_TESTEN)) {
        dbconfigTestServer();
      } else if (gadget == srv::g(srv::BUT_HOCHLADEN)) {
        dbconfigTransfer(true);
      } else if (gadget == srv::g(srv::BUT_HOLEN)) {
        dbconfigTransfer(false);
      } else if (gadget == g(CHE_VECLOUD)) {
        dbconfigEnableCloud();
        dbconfigShowCloudStatus();
      } else if (gadget == g(BUT_VECLOUDOVERRIDE)) {
        dbconfigOverrideBlock();
      } else if (gadget == g(BUT_BACKUPAUS)) {
        dbconfigBackupNow();
      } else if (gadget == g(BUT_BACKUPRESTORE)) {
        dbconfigRestore();
      } else if (gadget == g(LIV_AUSWAHL)) {
        dbconfigShowPanel();
      }
      break;
    case UiAction::Change:
      // Choosing a panel is handled as a click and as a change of selection. When both arrive, the
      // second call ends early in dbconfigShowPanel because the panel is already shown.
      if (gadget == g(LIV_AUSWAHL))
        dbconfigShowPanel();
      else if (gadget == g(TRE_BACKUPRESTORE))
        dbconfigTreeSelect();
      break;
    default:
      break;
  }
}

// Swaps the visible panel for the one whose gadget number the selected row carries. Without a
// selection the number is -1.
int dbconfigShowPanel() {
  long long nav = g(LIV_AUSWAHL);
  long long selected = rt::guiGetState(nav);
  long long panel = selected >= 0 ? rt::guiGetItemData(nav, static_cast<int>(selected)) : -1;
  if (panel == page().panelShown) return 0;
  // All four are hidden first, so the code need not know which one was visible and two panels can
  // never overlap.
  for (Id p : {CON_VE, CON_WK, CON_BACKUP, CON_LOG}) rt::guiHide(g(p), true);
  if (panel >= 0 && rt::guiGadgetExists(panel)) {
    rt::guiHide(panel, false);
    uiEventPost(kUiEventGadget, kUiWinMain, panel);
    // Remembered only after the panel was really shown: when its gadget does not exist, the next
    // call tries again.
    page().panelShown = panel;
  }
  return 0;
}

// Every value comes from the configuration in memory: the two database records, the backup part
// and the protocol path. dbconfigApply is the counterpart, so a new setting needs a line in both,
// and its control has to join the field list in dbconfigHookUiLoaded.
int dbconfigFill() {
  const DB_DATABASE& ve = dbDatabaseVe();
  const DBCONFIG_BACKUP& b = dbconfigBackup();
  rt::guiSetText(g(STR_VEPATH), ve.zFile);
  const DB_DATABASE& wk = dbDatabaseWk();
  rt::guiSetText(g(STR_WKPATH), wk.zFile);
  rt::guiSetState(srv::g(srv::CHE_AKTIV), wk.iServer ? 1 : 0);
  rt::guiSetText(srv::g(srv::STR_RECHNER), wk.zServerHost);
  rt::guiSetText(srv::g(srv::STR_PORT), std::to_string(wk.iServerPort));
  rt::guiSetText(srv::g(srv::STR_DATENBANK), wk.zServerDatabase);
  rt::guiSetText(srv::g(srv::STR_BENUTZER), wk.zServerUser);
  rt::guiSetText(srv::g(srv::STR_PASSWORT), wk.zServerPass);
  rt::guiSetText(g(STR_BACKUPPATH), b.zPath);
  // Shows the path as it is stored, placeholders included. Only dbconfigShowProtocol expands it
  // for reading, so saving the page does not turn a placeholder into a fixed folder.
  rt::guiSetText(g(STR_LOGPATH), dbProtocolFile());
  rt::guiSetState(g(CHE_VECLOUD), ve.iCloudActive ? 1 : 0);
  rt::guiSetState(g(CHE_BACKUPST), b.iFileStart ? 1 : 0);
  rt::guiSetState(g(CHE_BACKUPDB), b.iDbStart ? 1 : 0);
  // Selects by the item data given in dbconfigHookUiLoaded, not by row number.
  uiSelectByData(g(COM_VECLOUDTYPE), ve.iCloudType, 0);
  rt::guiSetText(g(STR_VECLOUDSERVER), ve.zCloudServer);
  rt::guiSetText(g(STR_VECLOUDUSER), ve.zCloudUser);
  rt::guiSetText(g(STR_VECLOUDPASS), ve.zCloudPass);
  rt::guiSetText(g(STR_VECLOUDPORT), std::to_string(ve.iCloudPort));
  rt::guiSetText(g(STR_BACKUPDB), std::to_string(b.iDbInterval));
  rt::guiSetText(g(STR_BACKUPANZ), std::to_string(b.iMax));
  return 0;
}

namespace {
// A typed name without the blanks around it: a host pasted with a blank must not fail.
std::string typedName(long long gadget) {
  const std::string text = rt::guiGetText(gadget);
  const std::size_t a = text.find_first_not_of(" \t\r\n");
  // A text of blanks alone must end here: a start position of npos would make substr throw.
  if (a == std::string::npos) return "";
  // For " db01 " the first other character is at 1 and the last at 4, so 4 - 1 + 1 = 4 characters
  // are kept: "db01". Blanks inside the text stay.
  return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}

// Declared early because serverSaveConfirmed needs it; the definition follows further down, in the
// same unnamed namespace.
rt::DbServer typedServer();

// Saving the server as the competition database when a connection to it fails asks first: the
// next start would find no server.
bool serverSaveConfirmed() {
  // With the server switched off the next start does not need it, so no connection is tried.
  if (!rt::guiGetState(srv::g(srv::CHE_AKTIV))) return true;
  const rt::DbServer typed = typedServer();
  const DB_DATABASE& wk = dbDatabaseWk();
  // Unchanged settings were asked about when they were saved.
  if (wk.iServer && typed.zHost == wk.zServerHost && typed.iPort == wk.iServerPort &&
      typed.zDatabase == wk.zServerDatabase && typed.zUser == wk.zServerUser && typed.zPassword == wk.zServerPass)
    return true;
  std::string error;
  // The connection serves only as a test. A success needs no question, and on failure the error
  // text opens the message below.
  if (rt::dbOpenServer(typed, &error)) return true;
  const char* key = "dbserver-save";
  sysMessageAdd(key, error, 4);
  sysMessageAdd(key,
                "Mit diesen Angaben findet der nächste Start den Datenbankserver nicht und fragt dann, ob QUV mit "
                "der lokalen Datei starten soll. Trotzdem speichern?",
                4);
  // Only the button "Trotzdem speichern" gives 1; any other answer makes dbconfigApply stop before
  // it changes a value.
  return sysMessageAskDelete("Datenbankserver", key, 4, 1, "Trotzdem speichern", 0, "Nicht speichern") == 1;
}
}  // namespace

// Works in two steps: first all checks and questions, then all assignments. Each return of 0 lies
// before the first assignment, so a refused save leaves the configuration in memory as it was. A
// new check belongs in the first step. The two ports are checked only while their check box is on,
// because the fields are disabled otherwise and the user could not correct them.
int dbconfigApply() {
  if (!uiNumbersValid({{g(STR_BACKUPDB), kMiscNumberInterval, "Datenbanken periodisch zur Laufzeit sichern"},
                       {g(STR_BACKUPANZ), kMiscNumberCount, "Anzahl gleichzeitig zu erhaltender Sicherungen"}}) ||
      (rt::guiGetState(g(CHE_VECLOUD)) &&
       !uiNumbersValid({{g(STR_VECLOUDPORT), kMiscNumberPort, "Port"}})) ||
      (rt::guiGetState(srv::g(srv::CHE_AKTIV)) &&
       !uiNumbersValid({{srv::g(srv::STR_PORT), kMiscNumberPort, "Port"}})))
    return 0;
  std::int64_t interval = miscTextToInt(rt::guiGetText(g(STR_BACKUPDB)));
  std::int64_t keep = miscTextToInt(rt::guiGetText(g(STR_BACKUPANZ)));
  // uiNumbersValid looks at each field by itself; this check knows the gap in the interval's
  // range. An interval of 0 switches the periodic backup off and 5 is accepted, while 3 is
  // refused. All problems are collected, so one box names them together.
  std::vector<std::string> problems = dbconfigCheckBackup(interval, keep);
  if (!problems.empty()) {
    for (const std::string& p : problems) sysMessageAdd("dbconfig", p, 2);
    sysMessageShow("Datenbankkonfiguration", "dbconfig", 2, 0, 1, "OK");
    return 0;
  }
  // Comes last among the checks because it may try a connection and ask a question; values that
  // are refused anyway should not cost the user either.
  if (!serverSaveConfirmed()) return 0;
  DB_DATABASE& ve = dbDatabaseVe();
  DBCONFIG_BACKUP& b = dbconfigBackup();
  ve.zFile = rt::guiGetText(g(STR_VEPATH));
  DB_DATABASE& wk = dbDatabaseWk();
  wk.zFile = rt::guiGetText(g(STR_WKPATH));
  wk.iServer = rt::guiGetState(srv::g(srv::CHE_AKTIV)) ? 1 : 0;
  wk.zServerHost = typedName(srv::g(srv::STR_RECHNER));
  // When the text gives no number in the range, the stored port is kept. That matters while the
  // server is off, since its port was not checked above.
  wk.iServerPort =
      miscIntInRange(typedName(srv::g(srv::STR_PORT)), 0, kMiscNumberPort.hi).value_or(wk.iServerPort);
  wk.zServerDatabase = typedName(srv::g(srv::STR_DATENBANK));
  wk.zServerUser = typedName(srv::g(srv::STR_BENUTZER));
  // Not trimmed, unlike the names around it: a blank may belong to the password. typedServer does
  // the same, so the test and the saved settings agree.
  wk.zServerPass = rt::guiGetText(srv::g(srv::STR_PASSWORT));
  b.zPath = rt::guiGetText(g(STR_BACKUPPATH));
  dbSetProtocolFile(rt::guiGetText(g(STR_LOGPATH)));
  ve.iCloudActive = rt::guiGetState(g(CHE_VECLOUD)) ? 1 : 0;
  b.iFileStart = rt::guiGetState(g(CHE_BACKUPST)) ? 1 : 0;
  b.iDbStart = rt::guiGetState(g(CHE_BACKUPDB)) ? 1 : 0;
  long long combo = g(COM_VECLOUDTYPE);
  long long selected = rt::guiGetState(combo);
  // Stores the item data of the row, not its index; 0 stands for no selection.
  ve.iCloudType = selected >= 0 ? rt::guiGetItemData(combo, static_cast<int>(selected)) : 0;
  ve.zCloudServer = rt::guiGetText(g(STR_VECLOUDSERVER));
  ve.zCloudUser = rt::guiGetText(g(STR_VECLOUDUSER));
  ve.zCloudPass = rt::guiGetText(g(STR_VECLOUDPASS));
  // Checked above while the cloud is on; off, its disabled field cannot be corrected, so a port out
  // of range keeps the stored one.
  ve.iCloudPort = miscIntInRange(rt::guiGetText(g(STR_VECLOUDPORT)), 0, kMiscNumberPort.hi).value_or(ve.iCloudPort);
  // Takes the numbers checked above instead of reading the fields a second time.
  b.iDbInterval = interval;
  b.iMax = keep;
  return 1;
}

int dbconfigEnableCloud() {
  // Disabling does not empty the fields. dbconfigApply reads them all the same, so switching the
  // cloud off and saving keeps its server, user and password.
  bool off = rt::guiGetState(g(CHE_VECLOUD)) == 0;
  for (Id id : {COM_VECLOUDTYPE, STR_VECLOUDSERVER, STR_VECLOUDUSER, STR_VECLOUDPASS, STR_VECLOUDPORT,
                LII_VECLOUDHISTORY, BUT_VECLOUDOVERRIDE, TXT_VECLOUDSTATUS})
    rt::guiDisable(g(id), off);
  return 0;
}

int dbconfigEnableServer() {
  // The three buttons go with the fields, as they work on the typed server. Saving first is not
  // needed for them, only the check box.
  const bool off = rt::guiGetState(srv::g(srv::CHE_AKTIV)) == 0;
  for (srv::Id id : {srv::STR_RECHNER, srv::STR_PORT, srv::STR_DATENBANK, srv::STR_BENUTZER, srv::STR_PASSWORT,
                     srv::BUT_TESTEN, srv::BUT_HOCHLADEN, srv::BUT_HOLEN})
    rt::guiDisable(srv::g(id), off);
  return 0;
}

namespace {
// The server as the fields name it now (saved or not).
rt::DbServer typedServer() {
  rt::DbServer s;
  // The password is taken as typed: blanks may belong to it.
  s.zHost = typedName(srv::g(srv::STR_RECHNER));
  // An empty port, a 0 or one out of range becomes 5432, the usual PostgreSQL port. Callers that
  // must not silently use another port than the typed one check the field with uiNumbersValid
  // first.
  s.iPort = miscIntInRange(typedName(srv::g(srv::STR_PORT)), 1, kMiscNumberPort.hi).value_or(5432);
  s.zDatabase = typedName(srv::g(srv::STR_DATENBANK));
  s.zUser = typedName(srv::g(srv::STR_BENUTZER));
  s.zPassword = rt::guiGetText(srv::g(srv::STR_PASSWORT));
  return s;
}

// Adds the text and shows it at once under the same key. The callers pass 2 for a failure and 16
// for a success.
void serverBox(const std::string& text, std::int64_t kind) {
  sysMessageAdd("dbserver", text, kind);
  sysMessageShow("Datenbankserver", "dbserver", kind, 0, 1, "OK");
}
}  // namespace

// Tests what the fields say now and changes no setting. The port is checked first, because
// typedServer would replace an unusable one by 5432 and the result would be about a server the
// user did not name.
int dbconfigTestServer() {
  if (!uiNumbersValid({{srv::g(srv::STR_PORT), kMiscNumberPort, "Port"}})) return 0;
  std::string error;
  rt::DbHandle db = rt::dbOpenServer(typedServer(), &error);
  if (!db) {
    serverBox(error, 2);
    return 0;
  }
  serverBox("Die Verbindung zum Datenbankserver steht.", 16);
  return 1;
}

// Copies in up to two attempts. The first one may not replace anything; if it reports that the
// target already holds a QUV database, the user is asked, and only after "Ersetzen" does the
// second attempt run with permission to replace. Returns 1 when the copy was made, otherwise 0.
int dbconfigTransfer(bool toServer) {
  if (!uiNumbersValid({{srv::g(srv::STR_PORT), kMiscNumberPort, "Port"}})) return 0;
  // Takes the path from the field, saved or not, and expands its placeholders, as the copy needs a
  // real file name. The success message names this expanded path.
  const std::string file = prefsExpandPath(rt::guiGetText(g(STR_WKPATH)));
  const rt::DbServer server = typedServer();
  std::string error;
  int done = toServer ? dbcopyToServer(file, server, false, error) : dbcopyToFile(server, file, false, error);
  if (done == DBCOPY_TARGET_HOLDS_QUV) {
    // In this case the error text describes what the target holds, so it serves as the first line
    // of the question.
    sysMessageAdd("dbserver-replace", error, 4);
    sysMessageAdd("dbserver-replace",
                  toServer ? "Soll die Wettkampfdatenbank auf dem Server durch die lokale Datei ersetzt werden?"
                           : "Soll die lokale Datei durch die Wettkampfdatenbank vom Server ersetzt werden?",
                  4);
    if (sysMessageAskDelete("Datenbankserver", "dbserver-replace", 4, 1, "Ersetzen", 0, "Abbrechen") != 1) return 0;
    done = toServer ? dbcopyToServer(file, server, true, error) : dbcopyToFile(server, file, true, error);
  }
  // Covers both attempts: the second one overwrites done and error, so the message fits the
  // attempt that ran last.
  if (done != DBCOPY_DONE) {
    serverBox("Die Wettkampfdatenbank wurde nicht übertragen: " + error, 2);
    return 0;
  }
  serverBox(toServer ? "Die Wettkampfdatenbank wurde auf den Server übertragen."
                     : "Die Wettkampfdatenbank wurde vom Server in die Datei " + file + " übertragen.",
            16);
  return 1;
}

// Sets the caption and state of the restore button. Rows on level 0 are backup sets, deeper ones
// single files of the set above them.
int dbconfigTreeSelect() {
  long long tree = g(TRE_BACKUPRESTORE);
  long long button = g(BUT_BACKUPRESTORE);
  long long selected = rt::guiGetState(tree);
  if (selected < 0) {
    rt::guiSetText(button, "Alle Dateien wiederherstellen");
    rt::guiDisable(button, true);
    return 0;
  }
  bool file = rt::guiGetItemSublevel(tree, static_cast<int>(selected)) > 0;
  rt::guiSetText(button, file ? "Datei wiederherstellen" : "Alle Dateien wiederherstellen");
  rt::guiDisable(button, false);
  return 0;
}

// Leaves the configuration untouched and fetches nothing by itself beyond calling the installed
// functions. Where none are installed, the list stays empty and the status reads FREI.
void dbconfigShowCloudStatus() {
  long long list = g(LII_VECLOUDHISTORY);
  uiListClear(list, 0);
  const DbconfigCloudAccess& cloud = dbconfigCloudAccess();
  std::vector<DBCONFIG_CLOUD_ENTRY> history;
  if (cloud.readHistory) cloud.readHistory(history);
  for (std::size_t i = 0; i < history.size(); ++i) {
    const DBCONFIG_CLOUD_ENTRY& e = history[i];
    std::string from = e.zDownload.empty() ? "" : showTime(e.zDownload);
    std::string to = e.zUpload.empty() ? "" : showTime(e.zUpload);
    // The line breaks separate the columns, in the order set up in dbconfigHookUiLoaded. A missing
    // time stays an empty column, so the ones after it do not move.
    int row = rt::guiAddItem(list, -1, from + "\n" + to + "\n" + e.zBy + "\n" + std::to_string(e.iRevision));
    if (e.iOverride == 1 && i > 0) rt::guiSetItemText(list, row - 1, "überschrieben", 1);
  }
  long long status = g(TXT_VECLOUDSTATUS);
  long long button = g(BUT_VECLOUDOVERRIDE);
  if (cloud.isBlocked && cloud.isBlocked()) {
    std::string block = cloud.getBlock ? cloud.getBlock() : "";
    // The holder stands before the bar: "PC1|2024-03-05;14:07:09" gives "PC1". Without a bar, find
    // returns npos and the whole text is taken.
    std::string holder = block.substr(0, block.find('|'));
    if (cloud.identity && holder == cloud.identity()) {
      rt::guiSetText(status, "Aktueller Status: GEÖFFNET (BLOCKIERT FÜR ANDERE)");
      rt::guiDisable(button, true);
    } else {
      rt::guiSetText(status, "Aktueller Status: BLOCKIERT VON " + holder);
      rt::guiDisable(button, false);
    }
  } else {
    rt::guiSetText(status, "Aktueller Status: FREI");
    rt::guiDisable(button, true);
  }
}

void dbconfigShowProtocol() {
  long long view = g(EDT_LOGVIEW);
  std::string data;
  // A file that is missing or cannot be read empties the view, so no protocol of an earlier path
  // stays visible.
  if (!rt::fsReadFile(prefsExpandPath(dbProtocolFile()), data)) {
    rt::guiSetText(view, "");
    return;
  }
  // Newest line first: the file is read once and its lines reversed.
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // Cuts the text at each line break. For "a\nb\n" it yields "a" and "b"; the break at the end
  // adds no empty line, because pos then equals the size. A last line without a break is taken up
  // to the end of the data.
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(pos, end - pos);
    // Files with Windows line ends leave a carriage return at the end of each piece, which would
    // show up in the view.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  std::string text;
  text.reserve(data.size());
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    // The break goes before each line but the first, so the result has none at its end. Empty
    // lines at the end of the file vanish, because the text is still empty when they are added.
    if (!text.empty()) text += '\n';
    text += *it;
  }
  rt::guiSetText(view, text);
}

// Rebuilds the whole tree, one row per backup set with its files below. The text and item data
// written here are what dbconfigRestore reads back, so both functions have to change together.
int dbconfigListBackups() {
  long long tree = g(TRE_BACKUPRESTORE);
  if (!rt::guiReady() || !rt::guiGadgetExists(tree)) return 1;
  std::vector<BACKUP_SET> sets;
  backupList(sets);
  // Oldest set first. The stable sort keeps sets with the same stamp, such as files and databases
  // saved in one second, in the order backupList gave.
  std::stable_sort(sets.begin(), sets.end(),
                   [](const BACKUP_SET& a, const BACKUP_SET& b) { return a.iStamp < b.iStamp; });
  rt::guiClearItems(tree);
  const int setRgb[2] = {0x007FFF, 0x0057D7};
  const int fileRgb[2] = {0xB3D9FF, 0xA0C0F0};
  for (const BACKUP_SET& set : sets) {
    int k = set.iKind == BACKUP_KIND_DATABASES ? 1 : 0;
    std::string text = stampText(set.iStamp) + (k ? " (Datenbanksicherung)" : " (Dateiensicherung)");
    int item = rt::guiAddItem(tree, -1, text, icon(page().setIcons[k], setRgb[k]), 0);
    // The sign carries the kind: a file backup stores 240305140709, a database backup
    // -240305140709. dbconfigRestore takes the kind from the sign and the stamp from the amount.
    rt::guiSetItemData(tree, item, k ? -set.iStamp : set.iStamp);
    for (const BACKUP_INIT& f : set.files) {
      int child = rt::guiAddItem(tree, -1, backupCategoryName(set.iKind, f.iType) + " (" + f.zImage + ")",
                                 icon(page().fileIcons[k], fileRgb[k]), 1);
      // On a file row the item data is the file's type, not a stamp. Only the row's level tells
      // the two meanings apart.
      rt::guiSetItemData(tree, child, f.iType);
    }
  }
  // The selection may be gone after the rebuild, so the restore button is brought in line with the
  // tree.
  dbconfigTreeSelect();
  return 1;
}

// Works out kind, stamp and type from the selected row, lists what will be replaced and leaves the
// question and the restore to dbconfigRestoreSafely.
int dbconfigRestore() {
  long long tree = g(TRE_BACKUPRESTORE);
  long long selected = rt::guiGetState(tree);
  if (selected >= 0) {
    int item = static_cast<int>(selected);
    std::int64_t type = -1;
    if (rt::guiGetItemSublevel(tree, item) > 0) {
      // Takes the type from the file row first, because the loop below moves item up to the set it
      // belongs to. With the set in row 4 and its files in rows 5 and 6, a selected row 6 ends at
      // 4. For a set row the type stays -1, which means all files.
      type = rt::guiGetItemData(tree, item);
      while (item > 0 && rt::guiGetItemSublevel(tree, item) > 0) --item;
    }
    std::int64_t data = rt::guiGetItemData(tree, item);
    // What the restore replaces, as the tree names it: the one file, or every file of the set.
    std::vector<std::string> replaced;
    if (type >= 0) {
      replaced.push_back(rt::guiGetItemText(tree, static_cast<int>(selected)));
    } else {
      // The files of a set are the rows right below it; the next row on level 0 is the next set
      // and ends the loop.
      for (int i = item + 1; i < rt::guiCountItems(tree) && rt::guiGetItemSublevel(tree, i) > 0; ++i)
        replaced.push_back(rt::guiGetItemText(tree, i));
    }
    // Reads the row's text and cuts it before the kind: "05.03.2024 14:07:09 (Datenbanksicherung)"
    // becomes "05.03.2024 14:07:09". All tree rows are read before the restore starts, since it
    // first keeps a new backup set and a saved backup makes the hook rebuild the tree.
    std::string when = rt::guiGetItemText(tree, item);
    when = when.substr(0, when.find(" ("));
    if (dbconfigRestoreSafely(data < 0 ? 1 : 0, data < 0 ? -data : data, type, when, replaced) < 0)
      return 0;  // declined: nothing happened, nothing to tell
  }
  sysMessageShow("Wiederherstellung", "backup", -1, 0, 1, "OK");
  // Problems of the files read again after the restore.
  sysMessageShow("Laden/Speichern externer Quellen", "externalfiles", -1, 1, 1, "OK");
  return 0;
}

// Saves both kinds and then shows one box with the messages collected under "backup". The tree is
// not refreshed here; dbconfigHookBackupSaved does that.
int dbconfigBackupNow() {
  _backupSave(0);
  _backupSave(1);
  sysMessageShow("Sicherungskopie", "backup", -1, 0, 1, "OK");
  return 0;
}

// Takes over a lock held by someone else, in this order: fetch the control file, look again who
// holds the lock, ask, claim, upload, confirm. The question has to name the present holder, and
// the confirmation makes sense only after an upload.
int dbconfigOverrideBlock() {
  const DbconfigCloudAccess& cloud = dbconfigCloudAccess();
  // These three functions are indispensable. The others are tested where they are used, and a
  // missing one skips its step or counts as no lock.
  if (!cloud.getBlock || !cloud.claim || !cloud.putControl) return 1;
  const char* key = "dbcloud-override";
  const char* heading = "QUVCloudDB – Blockade überschreiben";
  // The lock shown was read at start: the take-over builds on the server's control file as it is now.
  if (cloud.refresh && !cloud.refresh()) {
    sysMessageAdd(key, "Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.", 2);
    sysMessageShow(heading, key, 2, 0, 1, "OK");
    return 1;
  }
  std::string block = cloud.getBlock();
  std::size_t bar = block.find('|');
  // Without a bar the whole text is the holder and the time stays empty; showTime then returns the
  // empty text.
  std::string holder = block.substr(0, bar);
  std::string time = bar == std::string::npos ? "" : block.substr(bar + 1);
  if (!(cloud.isBlocked && cloud.isBlocked()) || (cloud.identity && holder == cloud.identity())) {
    // The page still shows the old state, so it is drawn anew before the message explains that
    // nothing is left to take over.
    dbconfigShowCloudStatus();
    sysMessageAdd(key, "Die Datenbank wird inzwischen nicht mehr von einem anderen Benutzer blockiert.", 1);
    sysMessageShow(heading, key, 1, 0, 1, "OK");
    return 1;
  }
  sysMessageAdd(key, "Sie sind dabei, die aktuelle Blockade von:", 4);
  sysMessageAdd(key, "Benutzer: " + holder, 4);
  sysMessageAdd(key, "Zeitstempel: " + showTime(time), 4);
  sysMessageAdd(
      key,
      "aufzuheben und die Datenbank selbst zu blockieren. Alle Änderungen, die während der Blockade durch " +
          holder +
          " vorgenommen worden sind, gehen beim erneuten Hochladen der Datenbank am Programmende "
          "verloren.",
      4);
  sysMessageAdd(key, "Möchten Sie fortfahren?", 4);
  if (sysMessageAskDelete(heading, key, 4, 1, "Ja", 0, "Nein") != 1) return 1;
  // The 1 marks the claim as an override. The loop below then uploads the control file, and until
  // that has worked the server does not know of the claim.
  cloud.claim(1);
  bool uploaded = false;
  for (;;) {
    sysStatus("QUVCloudDB: Kontrolldatei aktualisieren...");
    if ((uploaded = cloud.putControl() != 0)) break;
    sysMessageAdd(key, "Beim Hochladen der aktualisierten Kontrolldatei ist ein Fehler aufgetreten.", 2);
    sysMessageAdd(key, "Hochladen erneut versuchen?", 1);
    // Here "Ja" returns 0 and "Nein" 1, the reverse of the question above, so 0 means another
    // attempt. After "Nein", uploaded stays false and the confirmation is skipped.
    if (sysMessageShow(heading, key, 2, 1, 0, "Ja", 1, "Nein") != 0) break;
  }
  // Another computer may have taken the lock at the same moment: the file read back tells who won.
  if (uploaded && cloud.confirmClaim && cloud.confirmClaim() == 0) {
    // The holder is read again because the text from before the claim names the previous one. This
    // branch runs only for a lost claim (0); an answer of -1, where the server's file was not
    // readable, shows no message.
    block = cloud.getBlock();
    sysMessageAdd(key, "Die Blockade konnte nicht übernommen werden: Ein anderer Benutzer hat die Datenbank "
                       "gleichzeitig blockiert.", 2);
    sysMessageAdd(key, "Blockierender Benutzer: " + block.substr(0, block.find('|')), 1);
    sysMessageShow(heading, key, 2, 0, 1, "OK");
  }
  // Runs after success, a lost claim and a given-up upload alike, so the page shows the lock as
  // the cloud functions now report it.
  dbconfigShowCloudStatus();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The module

namespace {

// Ties the functions to the program's events. dbconfigHookUiLoaded works on the gadgets that
// dbconfigHookUiDefinition describes, so it relies on UiDefinition coming first.
const SysModuleHook kHooks[] = {
    {SysEvent::BeforePrefsValidation, &dbconfigHookBeforePrefsValidation},
    {SysEvent::ExternalFileOpen, &dbconfigHookExternalFileOpen},
    {SysEvent::ExternalFileSave, &dbconfigHookExternalFileSave},
    {SysEvent::UiDefinition, &dbconfigHookUiDefinition},
    {SysEvent::UiLoaded, &dbconfigHookUiLoaded},
    {SysEvent::BackupSaved, &dbconfigHookBackupSaved},
    {SysEvent::StartFinished, &dbServerWatchHookStartFinished},
};

}  // namespace

// A const object at namespace scope is visible in its own source file only. This declaration with
// extern gives the definition below external linkage, so other files can refer to the module.
extern const SysModule dbconfigModule;
const SysModule dbconfigModule = {kIdNames, kHooks, &dbconfigUiEvents};
// The server controls live on this page; their block registers with the module.
extern const SysModule dbserverModule;
// Supplies only the identifiers: no hooks, and no event handler, because dbconfigUiEvents handles
// these controls as well.
const SysModule dbserverModule = {srv::kIdNames, {}, nullptr};
