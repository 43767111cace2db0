// Portal athletes: the local athlete as the portal record reads it, and the four operations that
// move an athlete between the club database and the portal ("listsportler", "setsportler").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/web.h"

// One local athlete with everything a portal record carries.
struct WEBPERS_LOCAL {
  std::int64_t iId = -1;
  std::string zName, zVorname;
  std::int64_t iGeschlecht = 0;
  std::int64_t iGeburtstag = 0;
  std::string zStrassenr, zPlz, zOrt, zTel, zFax, zEmail;
  std::int64_t iAttest = 0;  // expiry of the sports attest, 0 for none
  std::string zGruppe;
  std::int64_t iAktiv = 0;
};

// Reads the athlete (the first row when it has several attests): 1, 0 when there is no such
// athlete, -1 when the statement failed (reported).
int webpersReadLocal(std::int64_t athlete, WEBPERS_LOCAL& out);
// The same, false for both a failure and a missing athlete.
bool webpersQueryLocal(std::int64_t athlete, WEBPERS_LOCAL& out);
// Whether the club database's table (a name the program gives) holds the id: 1, 0, or -1 when the
// statement failed (reported).
int webpersLocalRecord(const std::string& table, std::int64_t id);

// Ids as "1,2,3" for an IN list: numbers only, so nothing from outside reaches the statement.
std::string webpersIdList(const std::vector<std::int64_t>& ids);

// A local athlete of the chooser of athletes the portal lacks.
struct WEBPERS_ATHLETE {
  std::int64_t iId = -1;
  std::string zName;  // formatted by the setting "Namensformat"
  std::int64_t iGeschlecht = 0;
};
// The local athletes whose ids are not listed (with inactive unset only the active ones), by
// surname and first name; false after a failed query (reported).
bool webpersQueryUnlisted(const std::vector<std::int64_t>& listed, bool inactive, std::vector<WEBPERS_ATHLETE>& out);
// A stored date as the portal writes it, "yyyy-mm-dd"; "0000-00-00" for a date that is none
// (0, day or month 00, impossible).
std::string webpersPortalDate(std::int64_t yyyymmdd);
// A portal date "yyyy-mm-dd" as "dd.mm.yyyy"; "" when it does not parse.
std::string webpersShowDate(const std::string& portalDate);
// The portal record of the athlete: the base members, and with contactData the eleven texts.
WEB_API_RESPONSE_LISTED webpersRecord(const WEBPERS_LOCAL& local, bool contactData);

// Sends the athlete to the portal as a new record; with contactData 1 also its contact data.
// 1 when the portal accepted it. Registered as "_webpersUploadSportler()".
std::int64_t _webpersUploadSportler(std::int64_t athlete, std::int64_t contactData);
// Overwrites the athlete's portal record with the local data; 1 when accepted. -1 gives 0.
int webpersTakeLocalData(std::int64_t athlete);
// Takes contact data and the active flag of the portal record into the club database (one
// transaction), then marks the portal record as seen; 1 when both went through. -1 gives 0.
int webpersTakeOnlineData(std::int64_t athlete);
// Deletes the athlete's portal record; the local athlete stays. 1 when accepted. -1 gives 0.
int webpersDeleteSportler(std::int64_t athlete);

// How often the upload was asked for since the start, and the athlete of the last call (tests).
int webpersUploadCalls();
std::int64_t webpersLastUpload();
// Registers the procedures called by name.
void webpersRegister();
