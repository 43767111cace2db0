// Settings: the three typed maps with their schema, the settings file, path placeholders and text templates.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rt/xml.h"

// One setting of the schema.
struct PG_PREFS_ITEM {
  std::string type;                         // "str", "int" or "dbl"
  std::array<std::int64_t, 11> controls{};  // control numbers of the settings dialog; -65535 in [0]: none
  std::int64_t extraControls = 0;           // further controls after index 0 (option groups)
  std::int64_t stateBound = 0;              // 1: the control's state is the value; 0: its text
  std::string action;                       // "" live, "delete", or "move|<new name>"
  std::string defaultStr;
  std::int64_t defaultInt = 0;
  double defaultDbl = 0.0;
  std::array<std::string, 11> controlNames;  // identifiers of the controls, resolved into `controls`
};

// Access: mode 1 or more stores the value (result empty/0); mode 0 or less reads it (empty/0 when
// absent). Text settings come back with placeholders expanded unless raw is not 0.
std::string prefsStr(const std::string& name, int mode = 0, const std::string& value = "", int raw = 0);
std::int64_t prefsInt(const std::string& name, int mode = 0, std::int64_t value = 0);
double prefsDbl(const std::string& name, int mode = 0, double value = 0.0);
// Whether a text setting holds a password: shown only masked, wherever it is shown.
bool prefsIsSecret(const std::string& name);
// Removes a setting from the map of the type ("str", "int", "dbl"); 0.
int prefsDelete(const std::string& type, const std::string& name);
// Gives the new name the old name's value (the empty value when absent) and removes the old; 0.
int prefsRename(const std::string& type, const std::string& oldName, const std::string& newName);
// Fills the schema: 51 live and 20 obsolete settings.
void prefsDefine();
// Brings the maps into line with the schema: obsolete settings removed, missing and empty ones
// set to their defaults, unknown and wrongly typed keys dropped.
void prefsValidate();
const std::map<std::string, PG_PREFS_ITEM>& prefsSchema();
// Names present in the map of a type, in the order the settings file lists them.
std::vector<std::string> prefsNames(const std::string& type);
// Empties the maps, the schema and the templates (the program fills them once; tests start over).
void prefsReset();

// Replaces "%PROGRAMMPFAD%", "%ANWENDUNGSDATEN%", "%TEMPVERZEICHNIS%", "%BENUTZERVERZEICHNIS%",
// "%DRUCKDATUM%" and "%PROGRAMM%". A text naming a folder gets "/" for every "\".
std::string prefsExpandPath(const std::string& text);

// The "quvfile" envelope shared by the program's XML files: a document whose root carries the
// type, the version text and the time of writing.
rt::XmlDocument prefsEnvelope(const std::string& type);
// "%yyyy-%mm-%dd;%hh:%ii:%ss" of now.
std::string prefsUpdatedStamp();

// Settings file: read from "%ANWENDUNGSDATEN%quv-settings.xml"; written there and to the file
// named by "Einstellungsdatei-Pfad". 1 on success, else 0 (messages under the key "prefs").
int prefsReadFile();
int prefsWriteFile();

// Main window geometry for "Fenster-X" ... "Fenster-Hi"; the window layer provides it.
struct PrefsWindowGeometry {
  std::int64_t x = 0, y = 0, w = 0, h = 0, wi = 0, hi = 0;
};
using PrefsGeometryFn = std::function<bool(PrefsWindowGeometry&)>;
void prefsSetGeometrySource(PrefsGeometryFn source);
void prefsWindowGeometry();

// Start: schema, file, hooks "BeforePrefsValidation", validation. End: validation, geometry, file.
void prefsLoad();
void prefsSave();
// Writes the settings as they are now (with the window geometry) when the user saves them, so a
// crash or a kill loses nothing; 1 when written. The end of the run validates and writes again.
int prefsSaveFile();

// One text template.
struct PG_TEXT_ITEM {
  std::string zName;
  std::string zDesc;
  std::string zContent;
  std::int64_t iCustom = 0;
};
// The templates in the order of the standard file.
std::vector<PG_TEXT_ITEM>& prefsTexts();
// Copies the standard file shipped in that folder ("quv-texts.xml") to "Textbaustein-Pfad" when no
// file is there yet; 1 when it was copied.
int prefsInstallStandardTexts(const std::string& shippedFolder);
// The same for the country codes shipped there ("quv-finacodes.csv", to "Ländercodes-Pfad").
int prefsInstallCountryCodes(const std::string& shippedFolder);
// Copies the file of that name shipped in the folder to where the text setting points, when no
// file is there yet; 1 when it was copied.
int prefsInstallStandardFile(const std::string& shippedFolder, const std::string& fileName,
                             const std::string& setting);
// Standard file ("Textbaustein-Pfad"), then the custom file ("Textbaustein-Pfad-Eigen") laid over it.
void prefsReadTexts();
// Writes the changed templates to the custom file; 1 when saved. Nothing is written (0) when the
// standard file was not loaded, so the customisations stored there survive.
int prefsWriteTexts();
// Content of the first template of that name (exact), or empty.
std::string prefsText(const std::string& name);
void prefsHookExternalFileOpen();
void prefsHookExternalFileSave();
