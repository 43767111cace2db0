// Portal meets: the meet record, document names of the portal's file area, starts and coach-entry
// definitions of a meet, and the portal writes behind the page "Veranstaltungen in DORoze".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/web.h"

// What the page adds to a meet record of the club database.
struct WEBVER_PAGE_DATA {
  std::string zAusschreibung, zMeldeergebnis, zProtokoll, zAuswertung, zInfo;
  std::string zRmVon;  // "yyyy-mm-dd hh:ii:ss", empty: no start of the feedback period
  std::string zRmBis;
  std::int64_t iPrivat = 0;
};

// The remote name of a document: "v-" meet "-" code "." extension. The extension is the local
// name's text after its last "." when it is at most 10 letters and digits, else none. "" for a
// kind outside 0 to 3.
std::string webverRemoteName(std::int64_t meet, const std::string& localFile, int kind);
// True for a name this program gives a document ("v-17-as.PDF", "v-3-pr.").
bool webverIsDocumentName(const std::string& name);

// The portal's remark of a start for a place; false when the record gets none (place 0).
bool webverRemark(std::int64_t place, std::string& text);
// Birth-year bounds of an event from the first type group of its rating classes (type, lowest
// jgvon, highest jgbis, open upper bound) in the meet year; a member is set only where bounded.
void webverYearBounds(std::int64_t typ, std::int64_t lo, std::int64_t hi, bool open, std::int64_t year,
                      WEB_API_RESPONSE_LISTED& record);
// A local meet of the upload chooser.
struct WEBVER_MEET {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iDatumvon = 0;  // yyyymmdd
  std::int64_t iBahnlaenge = 0;
};
// The local meets whose ids are not listed, latest first; false after a failed query (reported).
bool webverQueryUnlistedMeets(const std::vector<std::int64_t>& listed, std::vector<WEBVER_MEET>& out);
// A group of the participants' group filter.
struct WEBVER_GROUP {
  std::int64_t iId = -1;
  std::string zName;
};
// Every group by name; false after a failed query (reported).
bool webverQueryGroups(std::vector<WEBVER_GROUP>& out);
// A local athlete of the participants' list.
struct WEBVER_ATHLETE {
  std::int64_t iId = -1;
  std::string zVorname, zName;
  std::int64_t iJahrgang = 0;
  std::string zCode;  // code of the annual licence, "" without one
};
// The athletes of the group (every athlete for group -1) by year of birth, surname and first name;
// false after a failed query (reported).
bool webverQueryAthletes(std::int64_t group, std::vector<WEBVER_ATHLETE>& out);
// The default item of the local meet list (dates yyyymmdd, newest first) for today.
int webverDefaultItem(const std::vector<std::int64_t>& dates, std::int64_t today);

// Uploads the meet: a new record with its main assignment "Teilnahme" when the portal lacks it,
// else a change. 1 when the meet record was accepted.
int webverUploadMeet(std::int64_t meet, const WEBVER_PAGE_DATA& data);
// Asks, then deletes the meet on the portal; 1 when deleted or the user said "Nein".
int webverDeleteMeet(std::int64_t meet);
// The start records of the meet's individual events, one per athlete and event.
bool webverStartRecords(std::int64_t meet, std::vector<WEB_API_RESPONSE_LISTED>& records);
// Replaces (operation 0) or removes (1) the meet's starts on the portal; athletes the portal
// lacks are uploaded first, once each. 1 on "success" or "empty".
int webverUploadStarts(std::int64_t meet, int operation);
// The coach-entry definitions of the meet's individual events of kind 0 and 1.
bool webverDefinitionRecords(std::int64_t meet, std::vector<WEB_API_RESPONSE_LISTED>& records);
int webverUploadTrainerDefinition(std::int64_t meet, int operation);
// The participation change set for the selection against the portal's participants.
WEB_API_CHANGESET webverParticipationChanges(std::int64_t meet, const std::vector<std::int64_t>& selection,
                                             const std::vector<std::int64_t>& participants);
// The distinct "idls" of a listing, in answer order.
std::vector<std::int64_t> webverParticipants(const WEB_API_RESPONSE& response);

// The FTP port of the portal's file area (21; tests point it at their server).
std::int64_t webverFtpPort();
void webverSetFtpPort(std::int64_t port);
