// Entry documents of a club for one meet: the facts every document is filled from, the store of
// files written last, the licence and attest check, the entry template and the entry mail. The
// documents of the page are built here from plain arguments; the page reads its controls and
// hands them over.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "print/VecVi.h"

struct MAIL_MESSAGE;

// Meet and club facts by key ("wName", "vName", "_file" ...); a key that is not set reads empty.
using VEMELDEXP_INFO = std::map<std::string, std::string>;
std::string vemeldexpInfo(const VEMELDEXP_INFO& info, const std::string& key);
// The DSV ID of a licence code: its leading digits as a number, 0 without any.
std::int64_t vemeldexpLeadingInteger(const std::string& code);

// Document kinds of the default file name.
constexpr int kVemeldexpEntryList = 1;  // also entry file and mail
constexpr int kVemeldexpEntryForm = 2;
constexpr int kVemeldexpTransfer = 3;
constexpr int kVemeldexpCoachList = 4;
constexpr int kVemeldexpTemplate = 5;

// The contact person named on the documents (the page's seven contact fields).
struct VEMELDEXP_CONTACT {
  std::string zName, zVorname, zAdresse, zPLZ, zOrt, zTel, zMail;
};

// ---- Store of files written last ---------------------------------------------------------------
// Operation 3 stores the file under the key, 0 returns the stored file (a key not there is added
// empty), 2 empties the store; every other operation changes nothing. Keys "ML", "MB", "MD_DSV",
// "MD_LENEX3".
std::string vemeldexpLastFile(int operation, const std::string& key, const std::string& file = "");

// ---- Choosers and contact ----------------------------------------------------------------------
struct VEMELDEXP_MEET {
  std::int64_t iId = 0;
  std::string zName;
  std::int64_t iDatumvon = 0;
  std::int64_t iBahnlaenge = 0;
};
// Meets, newest first; preselect the one starting soonest among those not begun before today
// once a meet lies in the past, else the first. 0 when the query fails.
int vemeldexpQueryMeets(std::int64_t today, std::vector<VEMELDEXP_MEET>& out, int& preselect);

// The standard contact: the club's contact person's name with the club's own address. 0 when a
// query fails.
int vemeldexpQueryContact(std::int64_t club, VEMELDEXP_CONTACT& out);
// The contact typed for a club as one settings text, and back: false (nothing changed) for a text
// that holds none.
std::string vemeldexpContactText(std::int64_t club, const VEMELDEXP_CONTACT& contact);
bool vemeldexpContactFromText(const std::string& text, std::int64_t& club, VEMELDEXP_CONTACT& contact);

// ---- Meet and club facts -----------------------------------------------------------------------
// Fills the map for the meet and the club; the meet id, -1 for no meet or club (a negative id),
// 0 when a query fails, the meet or club is missing or the kind is not 1 to 5.
std::int64_t vemeldexpMeetInfo(int kind, std::int64_t meet, std::int64_t club, const VEMELDEXP_CONTACT& contact,
                               VEMELDEXP_INFO& info);
// The default file name of a kind from the facts; safe as a file name in a folder.
std::string vemeldexpDefaultFileName(int kind, const VEMELDEXP_INFO& info);
// The folder save-all writes into, from the typed text: a leading quote dropped; a text naming an
// existing folder is that folder; otherwise up to and including the last separator. Ends in a
// separator, or is empty.
std::string vemeldexpSaveFolder(const std::string& typed);

// ---- Licence and attest problems ---------------------------------------------------------------
constexpr std::array<const char*, 4> kVemeldexpProblemHeadings = {
    "Jahreslizenz abgelaufen", "keine Jahreslizenz", "Sportattest abgelaufen", "kein Sportattest"};
struct VEMELDEXP_PROBLEMS {
  std::array<std::vector<std::string>, 4> mChildren;  // by heading
  bool bComplete = false;                             // every athlete checked
};
// The entered athletes (individual entries, start right in force for the club, or for any club
// when club < 0) whose annual licence or sports attest is missing or expired. 0 when a query fails
// (what was found so far stays).
int vemeldexpQueryProblems(std::int64_t meet, std::int64_t club, std::int64_t today, VEMELDEXP_PROBLEMS& out);
// "Jahreslizenz abgelaufen (n)".
std::string vemeldexpProblemHeading(const VEMELDEXP_PROBLEMS& problems, int heading);

// ---- Entry template ----------------------------------------------------------------------------
struct VEMELDEXP_GROUP {
  std::int64_t iId = 0;
  std::string zName;
};
// Training groups in the database's order. 0 when the query fails.
int vemeldexpQueryGroups(std::vector<VEMELDEXP_GROUP>& out);

struct VEMELDEXP_SESSION {
  std::int64_t iId = 0, iNr = 0, iDatum = 0, iZeit = 0;
  std::int64_t iRelativ = 0;  // 1: the start time counts from the end of the session before
};
// The sessions of a meet in the database's order. 0 when the query fails.
int vemeldexpQuerySessions(std::int64_t meet, std::vector<VEMELDEXP_SESSION>& out);

// Grey of the boxes of events outside an athlete's birth years.
constexpr std::int64_t kVemeldexpGrey = 0xFF787878;
// The template document: one section per pass, a pass being a group id or -1 for every athlete.
// nullptr when a query fails.
VECVI_DOCUMENT* vemeldexpBuildEntryTemplate(std::int64_t meet, std::int64_t club,
                                            const std::vector<std::int64_t>& passes, const VEMELDEXP_INFO& info);

// ---- Entry mail --------------------------------------------------------------------------------
// The warnings for documents not yet written, in their order.
std::vector<std::string> vemeldexpMailWarnings();
// The mail to the meet's contact: subject and text from the text templates, one recipient with
// the placeholder values, the files written last as attachments.
void vemeldexpBuildMail(const VEMELDEXP_INFO& info, MAIL_MESSAGE& mail);

// ---- Entry file --------------------------------------------------------------------------------
struct DSV_DATA;
struct LENEX_DOCUMENT;
// The club's entries, relay teams, officials and coaches as a DSV "Vereinsmeldeliste"; athletes in
// id order, relay-only athletes after the others. 1, or 0 when a query fails or an athlete has no
// person record.
// The club's nation is the stored one, else "GER" for a club of a German regional federation; the
// contact person and address are the page's contact fields where given (contact), else the club
// record's.
int vemeldexpBuildDsvEntries(std::int64_t meet, std::int64_t club, DSV_DATA& data, std::int64_t para,
                             const VEMELDEXP_CONTACT* contact = nullptr);
// The same as a LENEX 3.0 document (created empty by the caller). 1, or 0 when a query fails, the
// meet or club is missing or a relay-only swimmer has no person record.
int vemeldexpBuildLenexEntries(std::int64_t meet, std::int64_t club, LENEX_DOCUMENT* document, std::int64_t para,
                               const VEMELDEXP_CONTACT* contact = nullptr);

// File kinds by extension, in any letter case.
constexpr int kVemeldexpKindDsv = 1;    // .dsv6, .dsv7
constexpr int kVemeldexpKindLenex = 2;  // .lef, .lxf
int vemeldexpEntryFileKind(const std::string& path);
// Results of writing the entry file.
constexpr int kVemeldexpFileWritten = 1;
constexpr int kVemeldexpFileNotWritten = 0;     // not one of the four kinds
constexpr int kVemeldexpFileBuildFailed = -1;   // the content could not be gathered
constexpr int kVemeldexpFileWriteFailed = -2;   // the file could not be written
constexpr int kVemeldexpFileRefused = -3;       // read back, a record would be refused (*problem says why)
constexpr int kVemeldexpFileNoContact = -4;     // a DSV list without contact name or e-mail (*problem says
                                                // what is missing and where to give it)
constexpr int kVemeldexpFileNoFirstName = -5;   // a LENEX file naming an athlete without first name
                                                // (*problem names them and where to give it)
// Builds the file of the kind its extension names, reads it back through the program's own
// reader and only then puts it under the target name and remembers it under "MD_DSV" or
// "MD_LENEX3". A refused or failed file leaves the target as it was.
// A written DSV file whose values held ";" or a line break says in *problem (written, not an
// error) which values it wrote otherwise.
int vemeldexpWriteEntryFile(std::int64_t meet, std::int64_t club, std::int64_t para, const std::string& path,
                            const VEMELDEXP_CONTACT* contact = nullptr, std::string* problem = nullptr);
