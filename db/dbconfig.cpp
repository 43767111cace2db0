#include "db/dbconfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "app/ids.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/backup.h"
#include "db/db.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/gui/gui.h"
#include "rt/xml.h"
#include "ui/dlg.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiList.h"
#include "ui/uiRequester.h"
#include "ui/uiWindow.h"

namespace {

constexpr const char* kDefaultClubFile = "%ANWENDUNGSDATEN%QUV.MDB";
constexpr const char* kDefaultCompetitionFile = "%ANWENDUNGSDATEN%QUV-WK.MDB";
constexpr const char* kDefaultBackupPath = "%ANWENDUNGSDATEN%backup/";
constexpr const char* kDefaultProtocolFile = "%ANWENDUNGSDATEN%PROTOKOLL.TXT";
constexpr const char* kDatePattern = R"(\d{1,2}\.\d{1,2}\.\d{4})";

struct State {
  DBCONFIG_BACKUP backup;
  // Whether configuration values are known (read, taken over or defaulted); until then the club
  // database path counts as empty.
  bool known = false;
  std::int64_t panelShown = -1;
  DbconfigCloudAccess cloud;
  long long setIcons[2] = {0, 0};
  long long fileIcons[2] = {0, 0};
};

State& st() {
  static State s;
  return s;
}

long long id(const char* name) {
  return sysLookup(name);
}

// The integer value of a text: optional sign and leading digits; 0 for anything else.
std::int64_t toInt(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// Everything the file holds, to read into before it is accepted.
struct Values {
  std::string veFile, wkFile, logFile;
  std::int64_t cloudActive = 0, cloudType = 0, cloudPort = 0, cloudRevision = 0;
  std::string cloudServer, cloudUser, cloudPass;
  DBCONFIG_BACKUP backup;
};

Values current() {
  const DB_DATABASE& ve = dbDatabaseVe();
  Values v;
  v.veFile = ve.zFile;
  v.cloudActive = ve.iCloudActive;
  v.cloudType = ve.iCloudType;
  v.cloudServer = ve.zCloudServer;
  v.cloudUser = ve.zCloudUser;
  v.cloudPass = ve.zCloudPass;
  v.cloudPort = ve.iCloudPort;
  v.cloudRevision = ve.iCloudRevision;
  v.wkFile = dbDatabaseWk().zFile;
  v.logFile = dbProtocolFile();
  v.backup = st().backup;
  return v;
}

void commit(const Values& v) {
  DB_DATABASE& ve = dbDatabaseVe();
  ve.zFile = v.veFile;
  ve.iCloudActive = v.cloudActive;
  ve.iCloudType = v.cloudType;
  ve.zCloudServer = v.cloudServer;
  ve.zCloudUser = v.cloudUser;
  ve.zCloudPass = v.cloudPass;
  ve.iCloudPort = v.cloudPort;
  ve.iCloudRevision = v.cloudRevision;
  dbDatabaseWk().zFile = v.wkFile;
  dbSetProtocolFile(v.logFile);
  st().backup = v.backup;
}

// A file that could not be taken: the values known so far stay, the defaults when none are.
// Returns whether the defaults were set.
bool treatAsMissing() {
  if (st().known) return false;
  dbconfigDefaults();
  return true;
}

// An unusable file is kept beside itself, since the end of the run writes the configuration over it.
void rejectFile(const std::string& path, const std::string& reason) {
  treatAsMissing();
  sysMessageAdd("externalfiles", "Die Datenbankkonfiguration " + path + " wurde nicht gelesen: " + reason, 4);
  if (rt::fsCopy(path, path + ".bak", true))
    sysMessageAdd("externalfiles", "Die Datei bleibt als " + path + ".bak erhalten.", 4);
}

std::string showTime(const std::string& stored) {
  rt::DateTime t;
  if (!rt::dateParse("%yyyy-%mm-%dd;%hh:%ii:%ss", stored, t)) return stored;
  return rt::dateFormat("%dd.%mm.%yyyy %hh:%ii:%ss", t);
}

std::string stampText(std::int64_t stamp) {
  std::string digits = std::to_string(stamp);
  if (digits.size() < 12) digits.insert(0, 12 - digits.size(), '0');
  rt::DateTime t;
  if (!rt::dateParse("%yy%mm%dd%hh%ii%ss", digits, t)) return digits;
  return rt::dateFormat("%dd.%mm.%yyyy %hh:%ii:%ss", t);
}

// Small square icons of the restore tree: a set and a file of each kind.
long long icon(long long& slot, int rgb) {
  if (!slot || !rt::guiImageExists(slot)) slot = rt::guiImageCreate(16, 16, rgb);
  return slot;
}

// ---------------------------------------------------------------------------------------------
// Page definition helpers

void label(const std::string& text) {
  dlgGadget("text", "", text, "#KX_Text_Right");
}

void changeButton(const std::string& gadgetId) {
  dlgSingleBox("0", "no", "right");
  dlgGadget("button", gadgetId, "ändern");
  dlgClose();
}

void boldText(const std::string& gadgetId, const std::string& text, std::int64_t colspan) {
  dlgGadget("text", gadgetId, text, "", -1, -1, colspan, -1, "class='style-bold'");
}

void panelBegin(const std::string& container, const std::string& headingId, const std::string& heading,
                const std::string& rowExpand) {
  dlgContainer(container, "#KX_Container_Flat", "invisible='yes'");
  dlgVBox("item:3");
  dlgGadget("text", headingId, heading, "", -1, -1, -1, -1, "class='style-big'");
  dlgEmpty();
  dlgGridBox(3, "item:2", rowExpand);
}

void panelEnd() {
  dlgClose();  // gridbox
  dlgClose();  // vbox
  dlgClose();  // container
}

void pathRow(const std::string& text, const std::string& stringId, const std::string& buttonId) {
  label(text);
  dlgGadget("string", stringId);
  changeButton(buttonId);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Configuration in memory and its file

DBCONFIG_BACKUP& dbconfigBackup() {
  return st().backup;
}

void dbconfigSetCloudAccess(DbconfigCloudAccess access) {
  st().cloud = std::move(access);
}

int dbconfigDefaults() {
  DB_DATABASE& ve = dbDatabaseVe();
  ve.zFile = kDefaultClubFile;
  ve.iCloudActive = 0;
  ve.iCloudType = 0;
  ve.zCloudServer.clear();
  ve.zCloudUser.clear();
  ve.zCloudPass.clear();
  ve.iCloudPort = 21;
  dbDatabaseWk().zFile = kDefaultCompetitionFile;
  DBCONFIG_BACKUP& b = st().backup;
  b.zPath = kDefaultBackupPath;
  b.iFileStart = 1;
  b.iDbStart = 1;
  b.iMax = 5;
  b.iDbInterval = 0;
  dbSetProtocolFile(kDefaultProtocolFile);
  st().known = true;
  return 0;
}

int dbconfigRead() {
  std::string path = prefsStr("Datenbankkonfigurationsdatei-Pfad");
  if (path.empty() || !rt::fsExists(path)) {
    treatAsMissing();
    return 0;
  }
  rt::XmlDocument doc;
  std::string error;
  if (!rt::xmlParseFile(path, doc, &error)) {
    rejectFile(path, error.empty() ? "Die Datei kann nicht gelesen werden." : error);
    return 0;
  }
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root || rt::xmlAttr(root, "type") != "dbconfig" || !rt::xmlFirstChild(root)) {
    rejectFile(path, "Die Datei ist keine Datenbankkonfiguration.");
    return 0;
  }
  Values v = current();
  // The file itself must name the club database.
  v.veFile.clear();
  for (rt::XmlNode* el : rt::xmlChildren(root)) {
    const std::string& name = rt::xmlName(el);
    auto text = [el](const char* attr) { return rt::xmlAttr(el, attr); };
    auto number = [el](const char* attr) { return toInt(rt::xmlAttr(el, attr)); };
    if (name == "ve") {
      v.veFile = text("file");
      v.cloudActive = number("clouddb-active");
      v.cloudType = number("clouddb-type");
      v.cloudServer = text("clouddb-server");
      v.cloudUser = text("clouddb-user");
      v.cloudPass = text("clouddb-pass");
      v.cloudPort = number("clouddb-port");
      v.cloudRevision = number("clouddb-revision");
    } else if (name == "wk") {
      v.wkFile = text("file");
    } else if (name == "backup") {
      v.backup.zPath = text("path");
      v.backup.iFileStart = number("filestart");
      v.backup.iDbStart = number("dbstart");
      v.backup.iDbInterval = number("dbinterval");
      v.backup.iMax = number("max");
    } else if (name == "log") {
      v.logFile = text("file");
    }
  }
  // Without a club database the program could not start.
  if (v.veFile.empty()) {
    rejectFile(path, "Der Pfad für die Vereinsdatenbank fehlt.");
    return 0;
  }
  commit(v);
  st().known = true;
  return 0;
}

int dbconfigWrite() {
  std::string path = prefsStr("Datenbankkonfigurationsdatei-Pfad");
  if (path.empty()) return 0;
  const DB_DATABASE& ve = dbDatabaseVe();
  const DBCONFIG_BACKUP& b = st().backup;
  rt::XmlDocument doc = prefsEnvelope("dbconfig");
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::XmlNode* el = rt::xmlAddChild(root, "ve");
  rt::xmlSetAttr(el, "file", ve.zFile);
  rt::xmlSetAttr(el, "clouddb-active", std::to_string(ve.iCloudActive));
  rt::xmlSetAttr(el, "clouddb-type", std::to_string(ve.iCloudType));
  rt::xmlSetAttr(el, "clouddb-server", ve.zCloudServer);
  rt::xmlSetAttr(el, "clouddb-user", ve.zCloudUser);
  rt::xmlSetAttr(el, "clouddb-pass", ve.zCloudPass);
  rt::xmlSetAttr(el, "clouddb-port", std::to_string(ve.iCloudPort));
  rt::xmlSetAttr(el, "clouddb-revision", std::to_string(ve.iCloudRevision));
  el = rt::xmlAddChild(root, "wk");
  rt::xmlSetAttr(el, "file", dbDatabaseWk().zFile);
  el = rt::xmlAddChild(root, "backup");
  rt::xmlSetAttr(el, "path", b.zPath);
  rt::xmlSetAttr(el, "filestart", std::to_string(b.iFileStart));
  rt::xmlSetAttr(el, "dbstart", std::to_string(b.iDbStart));
  rt::xmlSetAttr(el, "dbinterval", std::to_string(b.iDbInterval));
  rt::xmlSetAttr(el, "max", std::to_string(b.iMax));
  el = rt::xmlAddChild(root, "log");
  rt::xmlSetAttr(el, "file", dbProtocolFile());
  rt::XmlWriteOptions options;
  options.indent = true;
  // The file holds the cloud password: it is the user's alone.
  return sysWriteFile(path, rt::xmlSerialize(doc, options), true) ? 1 : 0;
}

int migrateTakeOverPrefs() {
  Values v = current();
  v.veFile = prefsStr("Datenbank-Ve-Pfad", 0, "", 1);
  v.wkFile = prefsStr("Datenbank-Wk-Pfad", 0, "", 1);
  v.backup.zPath = prefsStr("Backup-Pfad", 0, "", 1);
  v.backup.iFileStart = prefsInt("Backup-Daten");
  v.backup.iDbStart = prefsInt("Backup-Datenbank-Start");
  v.backup.iDbInterval = prefsInt("Backup-Datenbank-Intervall");
  v.backup.iMax = prefsInt("Backup-Maximal");
  v.logFile = prefsStr("Datenbank-Protokoll-Pfad", 0, "", 1);
  commit(v);
  st().known = !v.veFile.empty();
  return 0;
}

std::vector<std::string> dbconfigCheckBackup(std::int64_t interval, std::int64_t keep) {
  std::vector<std::string> problems;
  if (interval != 0 && interval < 5)
    problems.push_back(
        "Datenbanken periodisch sichern: Bitte 0 (keine periodische Sicherung) oder mindestens 5 Minuten angeben.");
  if (keep < 1 || keep > 20)
    problems.push_back("Anzahl gleichzeitig zu erhaltender Sicherungen: Bitte eine Zahl von 1 bis 20 angeben.");
  return problems;
}

int dbconfigRestoreSafely(int kind, std::int64_t stamp, std::int64_t type, const std::string& when,
                          const std::vector<std::string>& replaced) {
  const char* key = "dbconfig-restore";
  sysMessageAdd(key, "Die Wiederherstellung ersetzt den jetzigen Stand durch die Sicherung vom " + when + ":", 4);
  for (const std::string& file : replaced) sysMessageAdd(key, "– " + file, 4);
  sysMessageAdd(key, "Der jetzige Stand wird vorher als neue Sicherung gespeichert.", 4);
  sysMessageAdd(key, "Möchten Sie fortfahren?", 4);
  if (sysMessageShow("Wiederherstellung", key, 4, 0, 1, "Ja", 0, "Nein") != 1) return -1;

  // Edits still in memory belong to the current state.
  sysCallHooks("ExternalFileSave");
  // The safety set must not push the set about to be restored out of the folder.
  std::vector<BACKUP_SET> sets;
  backupList(sets);
  std::int64_t ofKind = std::count_if(sets.begin(), sets.end(), [kind](const BACKUP_SET& b) { return b.iKind == kind; });
  DBCONFIG_BACKUP& b = st().backup;
  std::int64_t keep = b.iMax;
  b.iMax = std::max(keep, ofKind + 1);
  int saved = _backupSave(kind);
  b.iMax = keep;
  if (!saved) {
    sysMessageAdd("backup", "Ohne Sicherung des jetzigen Stands wurde nichts wiederhergestellt.", 2);
    return 0;
  }
  return _backupRestore(kind, stamp, type);
}

// ---------------------------------------------------------------------------------------------
// Hooks

void dbconfigHookBeforePrefsValidation() {
  if (!prefsStr("Datenbank-Ve-Pfad").empty()) migrateTakeOverPrefs();
}

void dbconfigHookExternalFileOpen() {
  dbconfigRead();
}

void dbconfigHookExternalFileSave() {
  dbconfigWrite();
}

void dbconfigHookBackupSaved() {
  dbconfigListBackups();
}

void dbconfigHookUiDefinition() {
  uiContainerBegin("DBCONFIG", "Datenbankkonfiguration", 1);
  dlgHBox("item:2");
  dlgGadget("listview", "#LIV_DBCONFIG_AUSWAHL", "", "", 150);
  dlgMultiBox();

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
  dlgGadget("text", "#TXT_DBCONFIG_VECLOUDSTATUS", "Aktueller Status: FREI", "#KX_Text_Right", -1, -1, 2);
  dlgSingleBox("0", "no", "right");
  dlgGadget("button", "#BUT_DBCONFIG_VECLOUDOVERRIDE", "Blockade überschreiben");
  dlgClose();
  panelEnd();

  panelBegin("#CON_DBCONFIG_WK", "#TXT_DBCONFIG_WK", "Wettkampfdatenbank", "");
  boldText("#TXT_DBCONFIG_WKPATH", "Basisangaben", 3);
  pathRow("Speicherpfad:", "#STR_DBCONFIG_WKPATH", "#BUT_DBCONFIG_WKPATH");
  panelEnd();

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
  dlgGadget("button", "#BUT_DBCONFIG_BACKUPRESTORE", "Alle Dateien wiederherstellen");
  dlgClose();
  panelEnd();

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
}

void dbconfigHookUiLoaded() {
  uiContainerAddMenu("DBCONFIG", 0);
  uiContainerAddMenu("DBCONFIG", 1);
  long long nav = id("#LIV_DBCONFIG_AUSWAHL");
  rt::guiClearItems(nav);
  static const char* const kPanels[][2] = {{"Vereinsdatenbank", "#CON_DBCONFIG_VE"},
                                           {"Wettkampfdatenbank", "#CON_DBCONFIG_WK"},
                                           {"Datensicherung", "#CON_DBCONFIG_BACKUP"},
                                           {"Datenbankprotokoll", "#CON_DBCONFIG_LOG"}};
  for (const auto& p : kPanels) {
    int item = rt::guiAddItem(nav, -1, p[0]);
    rt::guiSetItemData(nav, item, id(p[1]));
  }
  rt::guiSetState(nav, 0);
  long long type = id("#COM_DBCONFIG_VECLOUDTYPE");
  rt::guiClearItems(type);
  rt::guiSetItemData(type, rt::guiAddItem(type, -1, "FTP"), 1);
  rt::guiSetState(type, 0);
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 0, "von", 20, kDatePattern, -1);
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 1, "bis", 20, kDatePattern, -1);
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 2, "durch", 40, ".*", -1);
  uiListAddColumn("#LII_DBCONFIG_VECLOUDHISTORY", 3, "Revision", 20, R"(\d+)", -1);
  rt::guiDisable(id("#BUT_DBCONFIG_BACKUPRESTORE"), true);
  dbconfigListBackups();
}

// ---------------------------------------------------------------------------------------------
// The page

void dbconfigUiEvents(UI_EVENT* event) {
  if (uiEventGetEvent(event) != kUiEventGadget) return;
  std::int64_t g = uiEventGetGadget(event);
  std::int64_t type = uiEventGetType(event);
  if (g == id("#CON_DBCONFIG")) {
    if (type == kUiTypePageOpened) {
      dbconfigShowPanel();
      dbconfigFill();
      dbconfigShowCloudStatus();
      dbconfigShowProtocol();
      dbconfigEnableCloud();
    }
  } else if (g == id("#BUT_DBCONFIG_OK")) {
    // Saved at once: a crash or a kill later keeps what the user saved.
    if (dbconfigApply() && !dbconfigWrite())
      sysMessageShow("Die Datenbankkonfiguration konnte nicht gespeichert werden.", "", 2, 0, 1, "OK");
  } else if (g == id("#LIV_DBCONFIG_AUSWAHL")) {
    dbconfigShowPanel();
  } else if (g == id("#BUT_DBCONFIG_VEPATH")) {
    uiRequesterFileToGadget(id("#STR_DBCONFIG_VEPATH"), prefsStr("Letzter Pfad"), "", 0);
  } else if (g == id("#BUT_DBCONFIG_WKPATH")) {
    uiRequesterFileToGadget(id("#STR_DBCONFIG_WKPATH"), prefsStr("Letzter Pfad"), "", 0);
  } else if (g == id("#BUT_DBCONFIG_LOGPATH")) {
    uiRequesterFileToGadget(id("#STR_DBCONFIG_LOGPATH"), prefsStr("Letzter Pfad"), "", 0);
  } else if (g == id("#BUT_DBCONFIG_BACKUPPATH")) {
    uiRequesterPathToGadget(id("#STR_DBCONFIG_BACKUPPATH"), "");
  } else if (g == id("#CHE_DBCONFIG_VECLOUD")) {
    dbconfigEnableCloud();
    dbconfigShowCloudStatus();
  } else if (g == id("#BUT_DBCONFIG_VECLOUDOVERRIDE")) {
    dbconfigOverrideBlock();
  } else if (g == id("#BUT_DBCONFIG_BACKUPAUS")) {
    dbconfigBackupNow();
  } else if (g == id("#TRE_DBCONFIG_BACKUPRESTORE")) {
    if (type == kUiTypeChange) dbconfigTreeSelect();
  } else if (g == id("#BUT_DBCONFIG_BACKUPRESTORE")) {
    dbconfigRestore();
  }
}

int dbconfigShowPanel() {
  long long nav = id("#LIV_DBCONFIG_AUSWAHL");
  long long selected = rt::guiGetState(nav);
  long long panel = selected >= 0 ? rt::guiGetItemData(nav, static_cast<int>(selected)) : -1;
  if (panel == st().panelShown) return 0;
  for (const char* p : {"#CON_DBCONFIG_VE", "#CON_DBCONFIG_WK", "#CON_DBCONFIG_BACKUP", "#CON_DBCONFIG_LOG"})
    rt::guiHide(id(p), true);
  if (panel >= 0 && rt::guiGadgetExists(panel)) {
    rt::guiHide(panel, false);
    uiEventPost(kUiEventGadget, kUiWinMain, panel);
    st().panelShown = panel;
  }
  return 0;
}

int dbconfigFill() {
  const DB_DATABASE& ve = dbDatabaseVe();
  const DBCONFIG_BACKUP& b = st().backup;
  rt::guiSetText(id("#STR_DBCONFIG_VEPATH"), ve.zFile);
  rt::guiSetText(id("#STR_DBCONFIG_WKPATH"), dbDatabaseWk().zFile);
  rt::guiSetText(id("#STR_DBCONFIG_BACKUPPATH"), b.zPath);
  rt::guiSetText(id("#STR_DBCONFIG_LOGPATH"), dbProtocolFile());
  rt::guiSetState(id("#CHE_DBCONFIG_VECLOUD"), ve.iCloudActive ? 1 : 0);
  rt::guiSetState(id("#CHE_DBCONFIG_BACKUPST"), b.iFileStart ? 1 : 0);
  rt::guiSetState(id("#CHE_DBCONFIG_BACKUPDB"), b.iDbStart ? 1 : 0);
  uiSelectByData(id("#COM_DBCONFIG_VECLOUDTYPE"), ve.iCloudType, 0);
  rt::guiSetText(id("#STR_DBCONFIG_VECLOUDSERVER"), ve.zCloudServer);
  rt::guiSetText(id("#STR_DBCONFIG_VECLOUDUSER"), ve.zCloudUser);
  rt::guiSetText(id("#STR_DBCONFIG_VECLOUDPASS"), ve.zCloudPass);
  rt::guiSetText(id("#STR_DBCONFIG_VECLOUDPORT"), std::to_string(ve.iCloudPort));
  rt::guiSetText(id("#STR_DBCONFIG_BACKUPDB"), std::to_string(b.iDbInterval));
  rt::guiSetText(id("#STR_DBCONFIG_BACKUPANZ"), std::to_string(b.iMax));
  return 0;
}

int dbconfigApply() {
  std::int64_t interval = toInt(rt::guiGetText(id("#STR_DBCONFIG_BACKUPDB")));
  std::int64_t keep = toInt(rt::guiGetText(id("#STR_DBCONFIG_BACKUPANZ")));
  std::vector<std::string> problems = dbconfigCheckBackup(interval, keep);
  if (!problems.empty()) {
    for (const std::string& p : problems) sysMessageAdd("dbconfig", p, 2);
    sysMessageShow("Datenbankkonfiguration", "dbconfig", 2, 0, 1, "OK");
    return 0;
  }
  DB_DATABASE& ve = dbDatabaseVe();
  DBCONFIG_BACKUP& b = st().backup;
  ve.zFile = rt::guiGetText(id("#STR_DBCONFIG_VEPATH"));
  dbDatabaseWk().zFile = rt::guiGetText(id("#STR_DBCONFIG_WKPATH"));
  b.zPath = rt::guiGetText(id("#STR_DBCONFIG_BACKUPPATH"));
  dbSetProtocolFile(rt::guiGetText(id("#STR_DBCONFIG_LOGPATH")));
  ve.iCloudActive = rt::guiGetState(id("#CHE_DBCONFIG_VECLOUD")) ? 1 : 0;
  b.iFileStart = rt::guiGetState(id("#CHE_DBCONFIG_BACKUPST")) ? 1 : 0;
  b.iDbStart = rt::guiGetState(id("#CHE_DBCONFIG_BACKUPDB")) ? 1 : 0;
  long long combo = id("#COM_DBCONFIG_VECLOUDTYPE");
  long long selected = rt::guiGetState(combo);
  ve.iCloudType = selected >= 0 ? rt::guiGetItemData(combo, static_cast<int>(selected)) : 0;
  ve.zCloudServer = rt::guiGetText(id("#STR_DBCONFIG_VECLOUDSERVER"));
  ve.zCloudUser = rt::guiGetText(id("#STR_DBCONFIG_VECLOUDUSER"));
  ve.zCloudPass = rt::guiGetText(id("#STR_DBCONFIG_VECLOUDPASS"));
  ve.iCloudPort = toInt(rt::guiGetText(id("#STR_DBCONFIG_VECLOUDPORT")));
  b.iDbInterval = interval;
  b.iMax = keep;
  return 1;
}

int dbconfigEnableCloud() {
  bool off = rt::guiGetState(id("#CHE_DBCONFIG_VECLOUD")) == 0;
  for (const char* name :
       {"#COM_DBCONFIG_VECLOUDTYPE", "#STR_DBCONFIG_VECLOUDSERVER", "#STR_DBCONFIG_VECLOUDUSER",
        "#STR_DBCONFIG_VECLOUDPASS", "#STR_DBCONFIG_VECLOUDPORT", "#LII_DBCONFIG_VECLOUDHISTORY",
        "#BUT_DBCONFIG_VECLOUDOVERRIDE", "#TXT_DBCONFIG_VECLOUDSTATUS"})
    rt::guiDisable(id(name), off);
  return 0;
}

int dbconfigTreeSelect() {
  long long tree = id("#TRE_DBCONFIG_BACKUPRESTORE");
  long long button = id("#BUT_DBCONFIG_BACKUPRESTORE");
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

void dbconfigShowCloudStatus() {
  long long list = id("#LII_DBCONFIG_VECLOUDHISTORY");
  uiListClear(list, 0);
  const DbconfigCloudAccess& cloud = st().cloud;
  std::vector<DBCONFIG_CLOUD_ENTRY> history;
  if (cloud.readHistory) cloud.readHistory(history);
  for (std::size_t i = 0; i < history.size(); ++i) {
    const DBCONFIG_CLOUD_ENTRY& e = history[i];
    std::string from = e.zDownload.empty() ? "" : showTime(e.zDownload);
    std::string to = e.zUpload.empty() ? "" : showTime(e.zUpload);
    int row = rt::guiAddItem(list, -1, from + "\n" + to + "\n" + e.zBy + "\n" + std::to_string(e.iRevision));
    if (e.iOverride == 1 && i > 0) rt::guiSetItemText(list, row - 1, "überschrieben", 1);
  }
  long long status = id("#TXT_DBCONFIG_VECLOUDSTATUS");
  long long button = id("#BUT_DBCONFIG_VECLOUDOVERRIDE");
  if (cloud.isBlocked && cloud.isBlocked()) {
    std::string block = cloud.getBlock ? cloud.getBlock() : "";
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
  long long view = id("#EDT_DBCONFIG_LOGVIEW");
  std::string data;
  if (!rt::fsReadFile(prefsExpandPath(dbProtocolFile()), data)) {
    rt::guiSetText(view, "");
    return;
  }
  // Newest line first: the file is read once and its lines reversed.
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  std::string text;
  text.reserve(data.size());
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (!text.empty()) text += '\n';
    text += *it;
  }
  rt::guiSetText(view, text);
}

int dbconfigListBackups() {
  long long tree = id("#TRE_DBCONFIG_BACKUPRESTORE");
  if (!rt::guiReady() || !rt::guiGadgetExists(tree)) return 1;
  std::vector<BACKUP_SET> sets;
  backupList(sets);
  std::stable_sort(sets.begin(), sets.end(),
                   [](const BACKUP_SET& a, const BACKUP_SET& b) { return a.iStamp < b.iStamp; });
  rt::guiClearItems(tree);
  const int setRgb[2] = {0x007FFF, 0x0057D7};
  const int fileRgb[2] = {0xB3D9FF, 0xA0C0F0};
  for (const BACKUP_SET& set : sets) {
    int k = set.iKind == BACKUP_KIND_DATABASES ? 1 : 0;
    std::string text = stampText(set.iStamp) + (k ? " (Datenbanksicherung)" : " (Dateiensicherung)");
    int item = rt::guiAddItem(tree, -1, text, icon(st().setIcons[k], setRgb[k]), 0);
    rt::guiSetItemData(tree, item, k ? -set.iStamp : set.iStamp);
    for (const BACKUP_INIT& f : set.files) {
      int child = rt::guiAddItem(tree, -1, backupCategoryName(set.iKind, f.iType) + " (" + f.zImage + ")",
                                 icon(st().fileIcons[k], fileRgb[k]), 1);
      rt::guiSetItemData(tree, child, f.iType);
    }
  }
  dbconfigTreeSelect();
  return 1;
}

int dbconfigRestore() {
  long long tree = id("#TRE_DBCONFIG_BACKUPRESTORE");
  long long selected = rt::guiGetState(tree);
  if (selected >= 0) {
    int item = static_cast<int>(selected);
    std::int64_t type = -1;
    if (rt::guiGetItemSublevel(tree, item) > 0) {
      type = rt::guiGetItemData(tree, item);
      while (item > 0 && rt::guiGetItemSublevel(tree, item) > 0) --item;
    }
    std::int64_t data = rt::guiGetItemData(tree, item);
    // What the restore replaces, as the tree names it: the one file, or every file of the set.
    std::vector<std::string> replaced;
    if (type >= 0) {
      replaced.push_back(rt::guiGetItemText(tree, static_cast<int>(selected)));
    } else {
      for (int i = item + 1; i < rt::guiCountItems(tree) && rt::guiGetItemSublevel(tree, i) > 0; ++i)
        replaced.push_back(rt::guiGetItemText(tree, i));
    }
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

int dbconfigBackupNow() {
  _backupSave(0);
  _backupSave(1);
  sysMessageShow("Sicherungskopie", "backup", -1, 0, 1, "OK");
  return 0;
}

int dbconfigOverrideBlock() {
  const DbconfigCloudAccess& cloud = st().cloud;
  if (!cloud.getBlock || !cloud.claim || !cloud.putControl) return 1;
  std::string block = cloud.getBlock();
  std::size_t bar = block.find('|');
  std::string holder = block.substr(0, bar);
  std::string time = bar == std::string::npos ? "" : block.substr(bar + 1);
  const char* key = "dbcloud-override";
  const char* heading = "QUVCloudDB – Blockade überschreiben";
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
  if (sysMessageShow(heading, key, 4, 0, 1, "Ja", 0, "Nein") != 1) return 1;
  cloud.claim(1);
  for (;;) {
    sysStatus("QUVCloudDB: Kontrolldatei aktualisieren...");
    if (cloud.putControl()) break;
    sysMessageAdd(key, "Beim Hochladen der aktualisierten Kontrolldatei ist ein Fehler aufgetreten.", 2);
    sysMessageAdd(key, "Hochladen erneut versuchen?", 1);
    if (sysMessageShow(heading, key, 2, 1, 0, "Ja", 1, "Nein") != 0) break;
  }
  dbconfigShowCloudStatus();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Registration

void dbconfigRegister() {
  idsRegisterBlock("dbconfig", {"#CON_DBCONFIG",
                                "#LIV_DBCONFIG_AUSWAHL",
                                "#CON_DBCONFIG_VE",
                                "#TXT_DBCONFIG_VE",
                                "#TXT_DBCONFIG_VEPATH",
                                "#STR_DBCONFIG_VEPATH",
                                "#BUT_DBCONFIG_VEPATH",
                                "#TXT_DBCONFIG_VECLOUD",
                                "#CHE_DBCONFIG_VECLOUD",
                                "#COM_DBCONFIG_VECLOUDTYPE",
                                "#STR_DBCONFIG_VECLOUDSERVER",
                                "#STR_DBCONFIG_VECLOUDUSER",
                                "#STR_DBCONFIG_VECLOUDPASS",
                                "#STR_DBCONFIG_VECLOUDPORT",
                                "#LII_DBCONFIG_VECLOUDHISTORY",
                                "#TXT_DBCONFIG_VECLOUDSTATUS",
                                "#BUT_DBCONFIG_VECLOUDOVERRIDE",
                                "#CON_DBCONFIG_WK",
                                "#TXT_DBCONFIG_WK",
                                "#TXT_DBCONFIG_WKPATH",
                                "#STR_DBCONFIG_WKPATH",
                                "#BUT_DBCONFIG_WKPATH",
                                "#CON_DBCONFIG_BACKUP",
                                "#TXT_DBCONFIG_BACKUP",
                                "#TXT_DBCONFIG_BACKUPPREFS",
                                "#STR_DBCONFIG_BACKUPPATH",
                                "#BUT_DBCONFIG_BACKUPPATH",
                                "#CHE_DBCONFIG_BACKUPST",
                                "#CHE_DBCONFIG_BACKUPDB",
                                "#STR_DBCONFIG_BACKUPDB",
                                "#STR_DBCONFIG_BACKUPANZ",
                                "#BUT_DBCONFIG_BACKUPAUS",
                                "#TXT_DBCONFIG_BACKUPRESTORE",
                                "#TRE_DBCONFIG_BACKUPRESTORE",
                                "#BUT_DBCONFIG_BACKUPRESTORE",
                                "#CON_DBCONFIG_LOG",
                                "#TXT_DBCONFIG_LOG",
                                "#STR_DBCONFIG_LOGPATH",
                                "#BUT_DBCONFIG_LOGPATH",
                                "#EDT_DBCONFIG_LOGVIEW",
                                "#BUT_DBCONFIG_OK"});
  sysRegisterProc("dbconfigHookBeforePrefsValidation()", &dbconfigHookBeforePrefsValidation);
  sysRegisterProc("dbconfigHookExternalFileOpen()", &dbconfigHookExternalFileOpen);
  sysRegisterProc("dbconfigHookExternalFileSave()", &dbconfigHookExternalFileSave);
  sysRegisterProc("dbconfigHookUiDefinition()", &dbconfigHookUiDefinition);
  sysRegisterProc("dbconfigHookUiLoaded()", &dbconfigHookUiLoaded);
  sysRegisterProc("dbconfigHookBackupSaved()", &dbconfigHookBackupSaved);
  sysRegisterProc("dbconfigUiEvents()", &dbconfigUiEvents);
  backupRegister();
}

void dbconfigReset() {
  backupReset();
  State& s = st();
  s.backup = DBCONFIG_BACKUP{};
  s.known = false;
  s.panelShown = -1;
  s.cloud = DbconfigCloudAccess{};
}
