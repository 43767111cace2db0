// Settings: the three typed maps with their schema, the settings file, path placeholders and text templates.
#include "app/prefs.h"

#include <charconv>
#include <cstdlib>

#include "app/misc.h"
#include "app/sys.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace {

// Keeps the settings in three maps (text, integer, double) within one static State, next to a
// schema giving each setting its type, default and dialog controls. prefsLoad builds the schema,
// reads the XML file, calls the hooks that may take old values over, then has validate fill in
// defaults and drop what the schema does not know. Saving goes through writeSettings, from a
// validated copy or from the live maps. Texts keep their placeholders in the maps and are expanded
// on reading. The text templates share the State: a standard file is read first, then a custom
// file is laid over it.
constexpr std::int64_t kNoControl = -65535;
constexpr const char* kSettingsFile = "%ANWENDUNGSDATEN%quv-settings.xml";

// The three settings maps.
struct Maps {
  // The type picks the map, so one name can sit in two maps at once; validate then removes it from
  // the map that does not fit its schema type.
  std::map<std::string, std::string> str;
  std::map<std::string, std::int64_t> num;
  std::map<std::string, double> dbl;
};

using Schema = std::map<std::string, PG_PREFS_ITEM>;

// Derives from Maps so that prefsSaveFile can take a plain copy of the three maps without the
// schema and the templates. prefsReset empties everything here except the geometry source, which
// stays installed.
struct State : Maps {
  Schema schema;
  std::vector<PG_TEXT_ITEM> texts;
  // Set by prefsReadTexts once the standard file is in; while it is false, prefsWriteTexts writes
  // nothing.
  bool standardTextsLoaded = false;
  PrefsGeometryFn geometry;
};

State& st() {
  // Built on the first call, so the state exists even when another static initialiser asks for it
  // early.
  static State s;
  return s;
}

// The search goes on behind each inserted text, so a replacement that itself contains the search
// word is not replaced again. The search word must not be empty: find would then match at every
// position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::string doubleText(double v) {
  char buf[64];
  // Gives the shortest decimal text that reads back as the same double, with a point whatever the
  // locale: 0.1 becomes "0.1". Such a text needs at most 24 characters, so the buffer cannot run
  // out and the error code needs no test.
  auto r = std::to_chars(buf, buf + sizeof(buf), v);
  return std::string(buf, r.ptr);
}

// Only collects the message under the key "prefs". Reading and writing report failure by returning
// 0, and prefsLoad, prefsSaveFile and prefsSave show what has gathered at their end.
void gather(const std::string& text) {
  sysMessageAdd("prefs", text, 2);
}

// One line of the settings table, which prefsDefine turns into a PG_PREFS_ITEM. The number of
// controls tells the form: none for a value without a dialog field, one for a text field, check
// box or combo box, several for an option group. The item has room for 11 controls.
struct SchemaRow {
  const char* name;
  const char* type;
  const char* defaultStr;
  std::int64_t defaultInt;
  std::vector<const char*> controls;  // none: no control in the dialog
  std::int64_t stateBound;
};

// Live settings. The two folder defaults end in a separator.
const std::vector<SchemaRow>& liveRows() {
  // The order of controls within a row is part of the stored data: for "Export-Verhalten" 0 means
  // the first identifier and 2 the third, so reordering them changes the meaning of saved files.
  // The text default of an "int" row is not used. "Font-Hoehe" is the one integer with a default
  // other than 0, so a stored 0 becomes 9 at validation.
  static const std::vector<SchemaRow> rows = {
      {"Datenbankkonfigurationsdatei-Pfad",
       "str",
       "%ANWENDUNGSDATEN%quv-dbconfig.xml",
       0,
       {"#STR_PREFS_PATHDBCONFIG"},
       0},
      {"Download-Verzeichnis", "str", "%TEMPVERZEICHNIS%", 0, {"#STR_PREFS_PATHUPDATE"}, 0},
      {"Druck-Footer-Mitte", "str", "Druckdatum: %DRUCKDATUM%", 0, {"#STR_PREFS_DRUCKFUSSM"}, 0},
      {"Druck-Header-Mitte", "str", "", 0, {"#STR_PREFS_DRUCKKOPFM"}, 0},
      {"Druck-Header-Rechts", "str", "", 0, {"#STR_PREFS_DRUCKKOPFR"}, 0},
      {"Druck-Unterschrift", "str", "", 0, {"#STR_PREFS_DRUCKUNTERSCHR"}, 0},
      {"Einstellungsdatei-Pfad", "str", "%ANWENDUNGSDATEN%quv-settings.xml", 0, {"#STR_PREFS_PATHSET"}, 0},
      {"Exit-Frage", "int", "", 0, {"#CHE_PREFS_GENERALEXITFRAGE"}, 1},
      {"Export-Auto-Ersetzen",
       "int",
       "",
       0,
       {"#OPT_PREFS_GENERALEXPORTFRAGEN", "#OPT_PREFS_GENERALEXPORTERSETZEN"},
       1},
      {"Export-Verhalten",
       "int",
       "",
       0,
       {"#OPT_PREFS_GENERALEXPORTOEFFNEN", "#OPT_PREFS_GENERALEXPORTHINWEIS",
        "#OPT_PREFS_GENERALEXPORTNICHTS"},
       1},
      {"Fenster-H", "int", "", 0, {}, 0},
      {"Fenster-Hi", "int", "", 0, {}, 0},
      {"Fenster-Hintergrund", "int", "", 0, {"#CHE_PREFS_GENERALBACKGROUND"}, 1},
      {"Fenster-Maximiert", "int", "", 0, {}, 0},
      {"Fenster-Merken", "int", "", 0, {"#CHE_PREFS_GENERALPOSMERKEN"}, 1},
      {"Fenster-W", "int", "", 0, {}, 0},
      {"Fenster-Wi", "int", "", 0, {}, 0},
      {"Fenster-X", "int", "", 0, {}, 0},
      {"Fenster-Y", "int", "", 0, {}, 0},
      {"Font-Hoehe", "int", "", 9, {"#STR_PREFS_GENERALFONTSIZE"}, 0},
      {"Font-Schriftart", "str", "Segoe UI", 0, {"#STR_PREFS_GENERALFONTNAME"}, 0},
      {"Ländercodes-Pfad", "str", "%ANWENDUNGSDATEN%quv-finacodes.csv", 0, {"#STR_PREFS_PATHNATIONCODE"}, 0},
      {"Letzter Pfad", "str", "", 0, {}, 0},
      {"Listen-Pfad", "str", "%ANWENDUNGSDATEN%listen/", 0, {"#STR_PREFS_PATHLISTEN"}, 0},
      {"Mailaccount-Pfad", "str", "%ANWENDUNGSDATEN%quv-mailaccounts.xml", 0, {"#STR_PREFS_PATHMAIL"}, 0},
      // The contact typed for a club's entry documents, kept until it is switched off again.
      {"Meldeexport-Ansprechpartner", "str", "", 0, {}, 0},
      // Live results of the meet day: the local folder and the optional FTP target.
      {"Live-Ordner", "str", "", 0, {}, 0},
      {"Live-FTP", "int", "", 0, {}, 0},
      {"Live-FTP-Server", "str", "", 0, {}, 0},
      {"Live-FTP-Benutzer", "str", "", 0, {}, 0},
      {"Live-FTP-Passwort", "str", "", 0, {}, 0},
      {"Live-FTP-Ordner", "str", "", 0, {}, 0},
      {"Namensformat", "int", "", 0, {"#COM_PREFS_GENERALNAME"}, 1},
      {"Portal-Aktiv", "int", "", 0, {"#CHE_PREFS_WEBAKTIV"}, 1},
      {"Portal-Benutzer", "str", "", 0, {"#STR_PREFS_WEBBENUTZER"}, 0},
      {"Portal-FTP-Server", "str", "", 0, {"#STR_PREFS_WEBFTPSERVER"}, 0},
      {"Portal-FTP-Benutzer", "str", "", 0, {"#STR_PREFS_WEBFTPBENUTZER"}, 0},
      {"Portal-FTP-Passwort", "str", "", 0, {"#STR_PREFS_WEBFTPPASSWORT"}, 0},
      {"Portal-FTP-Home", "str", "", 0, {"#STR_PREFS_WEBFTPHOME"}, 0},
      {"Portal-HTTP", "int", "", 0, {"#CHE_PREFS_WEBHTTP"}, 1},
      {"Portal-Passwort", "str", "", 0, {"#STR_PREFS_WEBPASSWORT"}, 0},
      {"Portal-Server", "str", "", 0, {"#STR_PREFS_WEBSERVER"}, 0},
      {"Standard-Verzeichnis", "str", "%BENUTZERVERZEICHNIS%", 0, {"#STR_PREFS_PATHSTAND"}, 0},
      {"Start-Modus", "int", "", 0, {"#OPT_PREFS_GENERALSTARTMODEVE", "#OPT_PREFS_GENERALSTARTMODEWK"}, 1},
      {"Start-Update", "int", "", 0, {"#CHE_PREFS_GENERALSTARTUPDATE"}, 1},
      {"Textbaustein-Pfad", "str", "%ANWENDUNGSDATEN%quv-texts.xml", 0, {"#STR_PREFS_PATHTEXTS"}, 0},
      {"Textbaustein-Pfad-Eigen",
       "str",
       "%ANWENDUNGSDATEN%quv-texts-custom.xml",
       0,
       {"#STR_PREFS_PATHTEXTSCUSTOM"},
       0},
      {"Titelleiste-Version", "int", "", 0, {"#CHE_PREFS_GENERALTITELVERSION"}, 1},
      {"Update-Ignorieren", "int", "", 0, {}, 0},
      // The folder the timing system writes its heat files into.
      {"Zeitmessung-Ordner", "str", "", 0, {}, 0},
      {"Vorlagen-Pfad", "str", "%ANWENDUNGSDATEN%vorlagen/", 0, {"#STR_PREFS_PATHVL"}, 0},
  };
  return rows;
}

// Obsolete settings: removed at the first validation, after the hooks that take old values over.
const std::vector<std::pair<const char*, const char*>>& obsoleteRows() {
  // prefsDefine gives each of these the action "delete" and no control. Once validate has taken
  // them out of the schema, a key of that name that turns up later is dropped as unknown.
  static const std::vector<std::pair<const char*, const char*>> rows = {
      {"Backup-Daten", "int"},
      {"Backup-Datenbank-Start", "int"},
      {"Backup-Datenbank-Intervall", "int"},
      {"Backup-Maximal", "int"},
      {"Backup-Pfad", "str"},
      {"Protokoll-Pfad", "str"},
      {"Datenbank-Protokoll-Pfad", "str"},
      {"Datenbankdatei-Pfad", "str"},
      {"Datenbank-Ve-Pfad", "str"},
      {"Datenbank-Wk-Pfad", "str"},
      {"Portal-Account", "str"},
      {"Portal-API", "str"},
      {"Titelleiste-Verein", "int"},
      {"Updatekopie", "int"},
      {"Updatesuche", "int"},
      {"Updateverhalten", "int"},
      {"Druck-Footer-Bild", "str"},
      {"Urkundenvorlagen-Pfad", "str"},
      {"Leistungstabellen-Pfad", "str"},
      {"Zeitpunkte-Pfad", "str"},
  };
  return rows;
}

// Reads the "element" children of a map element into a map.
template <class Map, class Conv>
void readMap(const rt::XmlNode* map, Map& out, Conv conv) {
  // The old content goes first, so keys missing from the file do not survive a new read. An
  // element without a key is skipped, and of two elements with the same key the later one wins.
  out.clear();
  for (rt::XmlNode* el : rt::xmlChildren(map, "element")) {
    if (!rt::xmlHasAttr(el, "key")) continue;
    out[rt::xmlAttr(el, "key")] = conv(rt::xmlText(el));
  }
}

template <class Map, class Conv>
void writeMap(rt::XmlNode* block, const Map& in, Conv conv) {
  rt::XmlNode* map = rt::xmlAddChild(block, "map");
  for (const auto& [key, value] : in) {
    rt::XmlNode* el = rt::xmlAddChild(map, "element");
    rt::xmlSetAttr(el, "key", key);
    std::string text = conv(value);
    // An empty value still gets its element with the key, only without a text, so the name is not
    // lost from the file.
    if (!text.empty()) rt::xmlSetText(el, text);
  }
}

// Parses a file of the program; false (no document) when it is missing or empty.
bool readDocument(const std::string& path, rt::XmlDocument& doc, bool* parseError) {
  if (parseError) *parseError = false;
  // A missing or empty file is the normal case of a first start and no parse error, so
  // prefsReadFile gathers no message for it.
  if (rt::fsSize(path) <= 0) return false;
  if (!rt::xmlParseFile(path, doc, nullptr, nullptr, true)) {
    if (parseError) *parseError = true;
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Access

std::string prefsStr(const std::string& name, int mode, const std::string& value, int raw) {
  // A write stores the text as given and a read expands it anew, so "%TEMPVERZEICHNIS%" follows
  // the folder of the current run. Callers that put the text back later, such as the settings
  // page, must read it raw or the placeholder would be replaced by a fixed path.
  if (mode >= 1) {
    st().str[name] = value;
    return "";
  }
  auto it = st().str.find(name);
  if (it == st().str.end()) return "";
  return raw ? it->second : prefsExpandPath(it->second);
}

bool prefsIsSecret(const std::string& name) {
  // Every password setting carries the word in its name ("Portal-Passwort", "Portal-FTP-Passwort").
  std::string lower = name;
  // Folds A to Z only. That is enough for the ASCII word searched below and leaves the bytes of
  // umlauts alone.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.find("passwort") != std::string::npos;
}

std::int64_t prefsInt(const std::string& name, int mode, std::int64_t value) {
  if (mode >= 1) {
    st().num[name] = value;
    return 0;
  }
  // An absent name and a stored 0 give the same result, and the lookup with find keeps a mere read
  // from adding the name to the map.
  auto it = st().num.find(name);
  return it == st().num.end() ? 0 : it->second;
}

double prefsDbl(const std::string& name, int mode, double value) {
  if (mode >= 1) {
    st().dbl[name] = value;
    return 0.0;
  }
  auto it = st().dbl.find(name);
  return it == st().dbl.end() ? 0.0 : it->second;
}

namespace {

// The type selects the map. An unknown type changes nothing, and neither does a name that is not
// there.
void deleteIn(Maps& m, const std::string& type, const std::string& name) {
  if (type == "str")
    m.str.erase(name);
  else if (type == "int")
    m.num.erase(name);
  else if (type == "dbl")
    m.dbl.erase(name);
}

// The value is copied before the old entry is erased, so renaming to the same name keeps it. When
// the old name is absent, the new one is still written, with an empty value or 0, and loses what
// it held before.
void renameIn(Maps& m, const std::string& type, const std::string& oldName, const std::string& newName) {
  auto move = [&](auto& map, auto empty) {
    auto it = map.find(oldName);
    auto value = it == map.end() ? empty : it->second;
    map.erase(oldName);
    map[newName] = value;
  };
  if (type == "str")
    move(m.str, std::string());
  else if (type == "int")
    move(m.num, std::int64_t{0});
  else if (type == "dbl")
    move(m.dbl, 0.0);
}

}  // namespace

int prefsDelete(const std::string& type, const std::string& name) {
  deleteIn(st(), type, name);
  return 0;
}

int prefsRename(const std::string& type, const std::string& oldName, const std::string& newName) {
  renameIn(st(), type, oldName, newName);
  return 0;
}

void prefsDefine() {
  auto& schema = st().schema;
  // Starting from an empty schema also brings back the obsolete entries that an earlier validation
  // has taken out.
  schema.clear();
  for (const SchemaRow& row : liveRows()) {
    PG_PREFS_ITEM item;
    item.type = row.type;
    item.defaultStr = row.defaultStr;
    item.defaultInt = row.defaultInt;
    item.stateBound = row.stateBound;
    item.controls.fill(0);
    item.controls[0] = kNoControl;
    // Counts the controls after the first: the three options of "Export-Verhalten" give 2, a
    // single check box gives 0. A row without controls gives 0 too and is told apart by kNoControl
    // in controls[0].
    item.extraControls = row.controls.empty() ? 0 : static_cast<std::int64_t>(row.controls.size()) - 1;
    for (std::size_t i = 0; i < row.controls.size(); ++i) {
      item.controlNames[i] = row.controls[i];
      // Identifiers of the settings dialog that are not registered (yet) stay without control.
      item.controls[i] = sysIsRegistered(row.controls[i]) ? sysLookup(row.controls[i]) : kNoControl;
    }
    schema[row.name] = item;
  }
  for (const auto& [name, type] : obsoleteRows()) {
    PG_PREFS_ITEM item;
    item.type = type;
    item.action = "delete";
    item.controls.fill(0);
    item.controls[0] = kNoControl;
    schema[name] = item;
  }
}

namespace {

// Validation of maps against a schema (obsolete entries leave the schema as they are handled).
void validate(Maps& s, Schema& schema) {
  for (auto it = schema.begin(); it != schema.end();) {
    const std::string name = it->first;
    PG_PREFS_ITEM& item = it->second;
    // Sums up what happened to this entry: -1 means no value was there, 0 a live value was there,
    // 1 an obsolete value was there and has been moved or deleted (one step for the action, one
    // for being found). With an action, both -1 and 1 mean the entry is done with and leaves the
    // schema; -1 without an action means the default has to be stored.
    int counter = -1;
    bool found = (item.type == "str" && s.str.count(name)) || (item.type == "int" && s.num.count(name)) ||
                 (item.type == "dbl" && s.dbl.count(name));
    if (found) {
      // The word in front of the bar: "move|X" gives "move". Without a bar find returns npos and
      // substr takes the whole text, so "delete" stays as it is and a live entry gives an empty
      // word.
      std::string word = item.action.substr(0, item.action.find('|'));
      bool acted = false;
      if (word == "move") {
        std::size_t bar = item.action.find('|');
        renameIn(s, item.type, name, bar == std::string::npos ? "" : item.action.substr(bar + 1));
        ++counter;
        acted = true;
      } else if (word == "delete") {
        deleteIn(s, item.type, name);
        ++counter;
        acted = true;
      }
      if (!acted) {
        // Empty texts and zeros count as not set and receive the default. The [] lookups add no
        // keys here, since found has shown that the name exists in the map of this type.
        if (item.type == "str" && s.str[name].empty())
          s.str[name] = item.defaultStr;
        else if (item.type == "int" && s.num[name] == 0)
          s.num[name] = item.defaultInt;
        else if (item.type == "dbl" && s.dbl[name] == 0.0)
          s.dbl[name] = item.defaultDbl;
      }
      ++counter;
    }
    if ((counter == 1 || counter == -1) && !item.action.empty()) {
      // Goes on with the iterator that erase returns, because the old one is invalid from here on;
      // the continue skips the increment below, which would miss an entry.
      it = schema.erase(it);
      continue;
    }
    if (counter == -1) {
      if (item.type == "str")
        s.str[name] = item.defaultStr;
      else if (item.type == "int")
        s.num[name] = item.defaultInt;
      else if (item.type == "dbl")
        s.dbl[name] = item.defaultDbl;
    }
    ++it;
  }
  // Runs after the walk over the schema, when the right map already holds each live setting. A key
  // in the wrong map, such as "Font-Hoehe" among the texts, goes because its schema type differs;
  // obsolete names have left the schema by now and count as unknown.
  auto prune = [&](auto& map, const char* type) {
    for (auto it = map.begin(); it != map.end();) {
      auto sit = schema.find(it->first);
      if (sit == schema.end() || sit->second.type != type)
        it = map.erase(it);
      else
        ++it;
    }
  };
  prune(s.str, "str");
  prune(s.num, "int");
  prune(s.dbl, "dbl");
}

}  // namespace

void prefsValidate() {
  validate(st(), st().schema);
}

const std::map<std::string, PG_PREFS_ITEM>& prefsSchema() {
  return st().schema;
}

std::vector<std::string> prefsNames(const std::string& type) {
  std::vector<std::string> out;
  auto collect = [&](const auto& map) {
    for (const auto& entry : map) out.push_back(entry.first);
  };
  if (type == "str")
    collect(st().str);
  else if (type == "int")
    collect(st().num);
  else if (type == "dbl")
    collect(st().dbl);
  return out;
}

void prefsReset() {
  State& s = st();
  s.str.clear();
  s.num.clear();
  s.dbl.clear();
  s.schema.clear();
  s.texts.clear();
  s.standardTextsLoaded = false;
}

// ---------------------------------------------------------------------------------------------
// Placeholders and envelope

std::string prefsExpandPath(const std::string& text) {
  static const char* const kFolders[] = {"%PROGRAMMPFAD%", "%ANWENDUNGSDATEN%", "%TEMPVERZEICHNIS%",
                                         "%BENUTZERVERZEICHNIS%"};
  bool folder = false;
  // Checked in the text as given, because after the replacement nothing shows any more that a
  // folder was named.
  for (const char* f : kFolders) folder = folder || text.find(f) != std::string::npos;
  std::string out = text;
  if (out.find('%') != std::string::npos) {
    // No separator is put between folder and rest, so "%ANWENDUNGSDATEN%listen/" relies on a data
    // folder that ends in one. The closing percent sign keeps "%PROGRAMM%" from matching inside
    // "%PROGRAMMPFAD%".
    out = replaceAll(out, "%PROGRAMMPFAD%", rt::sysProgramDir());
    out = replaceAll(out, "%ANWENDUNGSDATEN%", rt::sysDataDir());
    out = replaceAll(out, "%TEMPVERZEICHNIS%", rt::sysTempDir());
    out = replaceAll(out, "%BENUTZERVERZEICHNIS%", rt::sysHomeDir());
    out = replaceAll(out, "%DRUCKDATUM%", rt::dateFormat("%dd.%mm.%yyyy", rt::dateToday()));
    out = replaceAll(out, "%PROGRAMM%", "QUV " + sysVersion());
  }
  // Paths written on the old platform carry "\" as separator; on this one every separator is "/".
  // Texts that name no folder (footers and the like) keep theirs.
  if (folder) out = replaceAll(out, "\\", "/");
  return out;
}

std::string prefsUpdatedStamp() {
  return rt::dateFormat("%yyyy-%mm-%dd;%hh:%ii:%ss", rt::dateNow());
}

rt::XmlDocument prefsEnvelope(const std::string& type) {
  rt::XmlDocument doc = rt::xmlCreate("quvfile");
  rt::XmlNode* root = rt::xmlRoot(doc);
  rt::xmlSetAttr(root, "type", type);
  rt::xmlSetAttr(root, "quvversion", sysVersion());
  rt::xmlSetAttr(root, "updated", prefsUpdatedStamp());
  return doc;
}

// ---------------------------------------------------------------------------------------------
// Settings file

int prefsReadFile() {
  State& s = st();
  rt::XmlDocument doc;
  bool parseError = false;
  if (!readDocument(prefsExpandPath(kSettingsFile), doc, &parseError)) {
    if (parseError) gather("Beim Lesen der Einstellungsdatei trat ein Fehler auf.");
    return 0;
  }
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root) {
    gather("Beim Lesen der Einstellungsdatei trat ein Fehler auf.");
    return 0;
  }
  if (rt::xmlAttr(root, "type") != "settings") {
    gather(
        "Der Typ der einzulesenden Datei ist inkompatibel mit dem erwarteten Typ einer Einstellungsdatei.");
    return 0;
  }
  // Position decides, not the names of the blocks.
  rt::XmlNode* block = rt::xmlFirstChild(root);
  // The first three children of the root are taken as text, integer and double block, each with
  // its map as first child. The maps are replaced one after the other: if the third block is
  // missing, the result is 0 although texts and integers already come from the file.
  rt::XmlNode* map = block ? rt::xmlFirstChild(block) : nullptr;
  if (map) {
    readMap(map, s.str, [](const std::string& t) { return t; });
    block = rt::xmlNextSibling(block);
    map = block ? rt::xmlFirstChild(block) : nullptr;
  }
  if (map) {
    readMap(map, s.num, miscTextToInt);
    block = rt::xmlNextSibling(block);
    map = block ? rt::xmlFirstChild(block) : nullptr;
  }
  if (map) {
    readMap(map, s.dbl, miscTextToDouble);
    return 1;
  }
  gather("Beim Lesen der Einstellungsdatei trat ein Fehler auf.");
  return 0;
}

namespace {

int writeSettings(const Maps& s) {
  rt::XmlDocument doc = prefsEnvelope("settings");
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root) {
    gather("Beim Zusammenstellen der Einstellungsdatei trat ein Fehler auf.");
    return 0;
  }
  // The order string, integer, double is part of the file format, since prefsReadFile goes by
  // position.
  writeMap(rt::xmlAddChild(root, "string"), s.str, [](const std::string& v) { return v; });
  writeMap(rt::xmlAddChild(root, "integer"), s.num, [](std::int64_t v) { return std::to_string(v); });
  writeMap(rt::xmlAddChild(root, "double"), s.dbl, doubleText);
  rt::XmlWriteOptions options;
  options.indent = true;
  options.indentWidth = 2;
  options.newline = "\r\n";
  std::string data = rt::xmlSerialize(doc, options);

  // The file holds passwords: readable by the user only. It is always written to the fixed path
  // too, because the next start reads only that one.
  auto path = s.str.find("Einstellungsdatei-Pfad");
  // Looked up in the maps being written and not through prefsStr, because these may be the
  // validated copy of prefsSaveFile.
  std::string target = path == s.str.end() ? "" : prefsExpandPath(path->second);
  std::string fixed = prefsExpandPath(kSettingsFile);
  bool ok = sysWriteFile(fixed, data, true);
  // The write stands in front of "&& ok", so the second file is tried even when the first one
  // failed. Success needs both, and equal paths are written once.
  if (!target.empty() && target != fixed) ok = sysWriteFile(target, data, true) && ok;
  if (!ok) {
    gather("Die Einstellungsdatei konnte nicht gespeichert werden.");
    return 0;
  }
  return 1;
}

}  // namespace

int prefsWriteFile() {
  return writeSettings(st());
}

void prefsSetGeometrySource(PrefsGeometryFn source) {
  st().geometry = std::move(source);
}

void prefsWindowGeometry() {
  PrefsWindowGeometry g;
  // Without a source, or when the source returns false, the geometry stored last stays in the
  // maps.
  if (!st().geometry || !st().geometry(g)) return;
  prefsInt("Fenster-X", 1, g.x);
  prefsInt("Fenster-Y", 1, g.y);
  prefsInt("Fenster-W", 1, g.w);
  prefsInt("Fenster-H", 1, g.h);
  prefsInt("Fenster-Wi", 1, g.wi);
  prefsInt("Fenster-Hi", 1, g.hi);
}

void prefsLoad() {
  prefsDefine();
  prefsReadFile();
  sysMessageShow("Einstellungen", "prefs", -1, 1, 1, "OK");
  // Has to run before the validation, which deletes the obsolete values the hooks may want to
  // read. After a failed read the validation fills missing settings with their defaults.
  sysCallHooks("BeforePrefsValidation");
  prefsValidate();
}

int prefsSaveFile() {
  // Comes before the copy below, otherwise the file would receive the earlier window geometry.
  prefsWindowGeometry();
  // The file holds the settings of the schema only: a validated copy goes out, while the run-time
  // values ("Portal-Login", "Update-Pfad-Lokal", ...) stay in the maps until the end of the run.
  Maps copy = st();
  // The schema is copied as well, because validate takes the obsolete entries out of the schema it
  // is given.
  Schema schema = st().schema;
  validate(copy, schema);
  int ok = writeSettings(copy);
  sysMessageShow("Einstellungen", "prefs", -1, 1, 1, "OK");
  return ok;
}

void prefsSave() {
  // Works on the live maps, so run-time values outside the schema are gone afterwards. The
  // geometry names belong to the schema, so adding them after the validation brings nothing
  // foreign into the file.
  prefsValidate();
  prefsWindowGeometry();
  prefsWriteFile();
  sysMessageShow("Einstellungen", "prefs", -1, 1, 1, "OK");
}

// ---------------------------------------------------------------------------------------------
// Text templates

std::vector<PG_TEXT_ITEM>& prefsTexts() {
  return st().texts;
}

int prefsInstallStandardFile(const std::string& shippedFolder, const std::string& fileName,
                             const std::string& setting) {
  const std::string target = prefsStr(setting);
  const std::string shipped = rt::fsWithSlash(shippedFolder) + fileName;
  // A file that is already there is not replaced, so the user's own version survives each start.
  // The result 0 covers an empty setting, an existing target, a missing source and a failed copy
  // alike.
  if (target.empty() || rt::fsExists(target) || !rt::fsExists(shipped)) return 0;
  if (!rt::fsMakeDirs(rt::fsDirName(target))) return 0;
  std::string data;
  if (!rt::fsReadFile(shipped, data)) return 0;
  return rt::fsWriteFileAtomic(target, data) ? 1 : 0;
}

int prefsInstallStandardTexts(const std::string& shippedFolder) {
  return prefsInstallStandardFile(shippedFolder, "quv-texts.xml", "Textbaustein-Pfad");
}

int prefsInstallCountryCodes(const std::string& shippedFolder) {
  return prefsInstallStandardFile(shippedFolder, "quv-finacodes.csv", "Ländercodes-Pfad");
}

void prefsReadTexts() {
  State& s = st();
  // The standard files come with the program; a first start puts them where the settings point.
  prefsInstallStandardTexts(rt::sysProgramDir());
  prefsInstallCountryCodes(rt::sysProgramDir());
  rt::XmlDocument doc;
  if (!readDocument(prefsStr("Textbaustein-Pfad"), doc, nullptr)) return;
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (!root || rt::xmlAttr(root, "type") != "texts") return;
  rt::XmlNode* list = rt::xmlFirstChild(root);
  if (!list) return;
  // Emptied only after the document has proved usable, so a missing file or one of another type
  // leaves the earlier list in place.
  s.texts.clear();
  for (rt::XmlNode* el : rt::xmlChildren(list, "element")) {
    PG_TEXT_ITEM item;
    item.zName = rt::xmlText(rt::xmlFirstChild(el, "zName"));
    item.zDesc = rt::xmlText(rt::xmlFirstChild(el, "zDesc"));
    item.zContent = rt::xmlText(rt::xmlFirstChild(el, "zContent"));
    item.iCustom = miscTextToInt(rt::xmlText(rt::xmlFirstChild(el, "iCustom")));
    s.texts.push_back(std::move(item));
  }
  s.standardTextsLoaded = true;

  rt::XmlDocument custom;
  if (!readDocument(prefsStr("Textbaustein-Pfad-Eigen"), custom, nullptr)) return;
  rt::XmlNode* croot = rt::xmlRoot(custom);
  if (!croot || rt::xmlAttr(croot, "type") != "texts-custom") return;
  for (rt::XmlNode* el = rt::xmlLookup(custom.node.get(), "/quvfile/list/element[1]"); el;
       el = rt::xmlNextSibling(el)) {
    std::string name = rt::xmlText(rt::xmlFirstChild(el, "zName"));
    if (name.empty()) continue;
    // The custom file can change a template but cannot add one: a name without a partner in the
    // standard list is passed over. With duplicate names the first entry is changed, which is also
    // the one prefsText returns.
    for (PG_TEXT_ITEM& item : s.texts) {
      if (item.zName != name) continue;
      item.zDesc = rt::xmlText(rt::xmlFirstChild(el, "zDesc"));
      item.zContent = rt::xmlText(rt::xmlFirstChild(el, "zContent"));
      // Set whatever the element says, so that prefsWriteTexts writes this template out again
      // instead of losing the change.
      item.iCustom = 1;
      break;
    }
  }
}

int prefsWriteTexts() {
  State& s = st();
  // Without the standard list the custom file would be rewritten empty.
  if (!s.standardTextsLoaded) return 0;
  rt::XmlDocument doc = prefsEnvelope("texts-custom");
  rt::XmlNode* list = rt::xmlAddChild(rt::xmlRoot(doc), "list");
  for (const PG_TEXT_ITEM& item : s.texts) {
    // Unchanged templates stay out of the custom file and so keep following the standard file.
    if (item.iCustom == 0) continue;
    rt::XmlNode* el = rt::xmlAddChild(list, "element");
    rt::xmlSetText(rt::xmlAddChild(el, "zName"), item.zName);
    rt::xmlSetText(rt::xmlAddChild(el, "zDesc"), item.zDesc);
    rt::xmlSetText(rt::xmlAddChild(el, "zContent"), item.zContent);
    rt::xmlSetText(rt::xmlAddChild(el, "iCustom"), std::to_string(item.iCustom));
  }
  rt::XmlWriteOptions options;
  options.indent = false;
  return sysWriteFile(prefsStr("Textbaustein-Pfad-Eigen"), rt::xmlSerialize(doc, options), false) ? 1 : 0;
}

std::string prefsText(const std::string& name) {
  for (const PG_TEXT_ITEM& item : st().texts)
    if (item.zName == name) return item.zContent;
  return "";
}

void prefsHookExternalFileOpen() {
  prefsReadTexts();
}
void prefsHookExternalFileSave() {
  prefsWriteTexts();
}
