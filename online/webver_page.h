// Page "Veranstaltungen in DORoze": the club's meets on the portal with their documents,
// participation assignments, participating athletes, starts and coach-entry definitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UI_EVENT;

// The current meet (the data value of "#BUT_WEBVER_UPLOAD"), -1 for none.
std::int64_t webverCurrentMeet();
int webverDeleteUploadFile(std::int64_t button);
// Uploads a local file as a document of the meet; "local:" + remote name, or "" when not uploaded.
// Registered as "_webverUploadRemoteFile()".
std::string _webverUploadRemoteFile(std::int64_t meet, const std::string& localFile, std::int64_t kind);
// Deletes the file a document reference names from the portal's file area; true when deleted.
// Registered as "_webverDeleteRemoteFile()".
bool _webverDeleteRemoteFile(const std::string& reference);
// The state texts of the coach-entry definitions and the starts.
int webverCheckStarts();

void webverHookUiDefinition();
void webverHookUiLoaded();
void webverUiEvents(UI_EVENT* event);
