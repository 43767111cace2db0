// Page "Veranstaltungen in DORoze": the club's meets on the portal with their documents,
// participation assignments, participating athletes, starts and coach-entry definitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UI_EVENT;

// The current meet (the data value of "#BUT_WEBVER_UPLOAD"), -1 for none.
std::int64_t webverCurrentMeet();
// Applies the control states of the page's mode.
void webverUpdateControls();
// Fills the portal meet list and the combo box of local meets the portal lacks.
bool webverListVeranstaltungen();
// Loads the current meet's base data from the portal and refreshes the other tabs.
bool webverLoadVeranstaltung();
int webverUploadVeranstaltung();
int webverDeleteVeranstaltung();
// Documents: the upload asks for a file; both act on the field of the pressed picture button.
int webverChooseUploadFile(std::int64_t button);
int webverDeleteUploadFile(std::int64_t button);
// Uploads a local file as a document of the meet; "local:" + remote name, or "" when not uploaded.
// Registered as "_webverUploadRemoteFile()".
std::string _webverUploadRemoteFile(std::int64_t meet, const std::string& localFile, std::int64_t kind);
// Deletes the file a document reference names from the portal's file area; true when deleted.
// Registered as "_webverDeleteRemoteFile()".
bool _webverDeleteRemoteFile(const std::string& reference);
// Participation assignments.
int webverListZuordnungen();
void webverShowZuordnung();
int webverUploadZuordnung(int operation);
// Participating athletes.
int webverListGruppen();
// 0 replaces the selection by the list (clears it without one), 1 takes the check marks, 2 copies it out.
void webverTeilnehmerAuswahl(int operation, std::vector<std::int64_t>* list = nullptr);
int webverListTeilnehmer(int reload);
int webverSyncTeilnahmen();
// The state texts of the coach-entry definitions and the starts.
int webverCheckStarts();

void webverHookUiDefinition();
void webverHookUiLoaded();
void webverUiEvents(UI_EVENT* event);
