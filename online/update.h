// Update check, download of the update archive and hand-over to the update manager QuvUpdate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rt/xml.h"

struct UI_EVENT;

// The whole check: silent 1 reports through status texts only, 0 through the box "Aktualisierung".
void updateCheck(int silent);
// Menu items 6 and 40.
void updateMenuCheck();
void updateHookAfterWindowMainOpen();
// 1 when the archive was downloaded complete to "Update-Pfad-Lokal", else 0 (message under "update").
int updateDownload();
// Downloads, starts QuvUpdate with the archive and ends the program with exit code 2.
void updateInstall();
// "Jetzt nicht": the offered version is skipped from now on.
void updateIgnore();

// The change list (HTML) of the versions from the offered one down to the installed one, as the
// history "versioninfo.xml" lists them, newest first.
std::string updateChangeList(const rt::XmlNode* history, std::int64_t offered, std::int64_t installed,
                             const std::string& installedText);
// Host of the update server: the environment variable QUV_UPDATE_HOST, else the built-in one.
std::string updateHost();
// Writes the service "update" into the HTTP service registry.
void updateRegisterService();

// Page "UPDATE" (update_page.cpp).
const std::vector<std::string>& updateIds();
void updateHookUiDefinition();
void updateHookUiLoaded();
void updateUiEvents(UI_EVENT* event);
// Shows the page with the change list and the offered version on top of the current page.
void updatePageShow(const std::string& changeList, std::int64_t offered);
// Leaves the page for the start page.
void updatePageLeave();
// The download's progress controls: shown with the percentage and its text, or hidden (-1).
void updatePageProgress(std::int64_t percent);

// Seams for tests: the folder of the programs and the installed version (empty / -1 restore).
void updateSetProgramDir(const std::string& dir);
void updateSetInstalledVersion(std::int64_t number, const std::string& text);
