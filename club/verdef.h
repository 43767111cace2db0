// Meet definitions in either database: the meet list, the general data of a meet with its contact
// rows, creating, deleting and duplicating a meet, its sessions, events, age-group rankings and
// qualifying times (load, check, store).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The editor database: the connection numbers of db/db.h.
constexpr int VERDEF_DB_COMPETITION = 0;
constexpr int VERDEF_DB_CLUB = 1;

// One session. Times of day are hhmmss, 0 = none; the day is yyyymmdd. A club session keeps only
// number, day, beginning, admission and warm-up; the other fields stay 0 or empty there.
struct VERDEF_ABSCHNITT {
  std::int64_t iId = -1;
  std::int64_t iNr = 0;
  std::string zName;
  std::int64_t iDatum = 0;
  std::int64_t iEinlass = 0;
  std::int64_t iEinschwimmen = 0;
  std::int64_t iKarisitzung = 0;
  std::int64_t iTechsitzung = 0;
  std::int64_t iMannsitzung = 0;
  std::int64_t iBeginn = 0;
  std::string zRelativ;
  std::int64_t iEnde = 0;
  std::int64_t iAnlage = -1;
  std::int64_t iZeitmessung = 0;
};

// One event. An event without a session has session -1 and session number 0 in both databases.
// Fields the club database does not keep stay 0 or empty there. Amounts are cents, times of day
// hhmmss, pauses minutes x 100 + seconds.
struct VERDEF_WETTKAMPF {
  std::int64_t iId = -1;
  std::int64_t iAbschnitt = -1;
  std::int64_t iAbschnittNr = 0;
  std::int64_t iSortpos = 0;  // within its session from 1; 0 not yet numbered; -1 after its session went
  std::int64_t iNr = 0;
  std::string zName;
  std::string zZusatz;
  std::int64_t iAnz = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iSchwimmart = 0;
  std::int64_t iGens = 0;
  std::int64_t iArt = 0;
  std::int64_t iBestenliste = 0;
  std::int64_t iZwischenzeiten = 0;
  std::int64_t iSortierung = 0;
  std::int64_t iSortierungRf = 0;
  std::int64_t iDoppelbahn = 0;
  std::int64_t iMaxLaeufe = 0;
  std::int64_t iMeldegeld = 0;
  std::int64_t iMeldegeldRueck = 0;
  std::int64_t iMeldegeldEnm = 0;
  std::int64_t iBeginn = 0;
  std::int64_t iEnde = 0;
  std::int64_t iPauseNach = 0;
  std::string zPauseText;
  std::int64_t iPauseLauf = 0;
};

// One age-group ranking of an event (kind and bounds: swim/wertung.h). Name, winner's title and
// the flags are kept by the competition database only.
struct VERDEF_WERTUNG {
  std::int64_t iId = -1;
  std::int64_t iSortpos = 0;
  std::int64_t iWettkampf = -1;
  std::int64_t iTyp = 0;
  std::int64_t iWertMin = 0;
  std::int64_t iWertMax = 0;
  std::string zSieger;
  std::string zName;
  std::int64_t iUnterdruecken = 0;  // 1 definition file, 2 certificates, 4 file outputs
  std::int64_t iKeinPlatz = 0;
};

// One qualifying time of an event; the time in hundredths of a second.
struct VERDEF_PFLICHTZEIT {
  std::int64_t iId = -1;
  std::int64_t iWettkampf = -1;
  std::int64_t iTyp = 0;
  std::int64_t iWertMin = 0;
  std::int64_t iWertMax = 0;
  std::int64_t iZeit = 0;
};

// One row of the meet list: the date is the meet's first day (club) or the day of session 1
// (competition), 0 when there is none.
struct VERDEF_MEET_ROW {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iDatum = 0;
  std::int64_t iBahnlaenge = 0;
};

// SQL condition true for an address row that a person or a club uses (a role, a licence,
// attendance, a club's own address or contact, or a birthday, which no contact row has). Such a row
// is never a meet's to change or share.
inline constexpr const char* kVerdefPersonOrClub =
    "(adresse.geburtstag <> 0"
    " OR EXISTS (SELECT 1 FROM sportler WHERE sportler.adresse = adresse.id)"
    " OR EXISTS (SELECT 1 FROM trainer WHERE trainer.adresse = adresse.id)"
    " OR EXISTS (SELECT 1 FROM kampfrichter WHERE kampfrichter.adresse = adresse.id)"
    " OR EXISTS (SELECT 1 FROM mitglied WHERE mitglied.adresse = adresse.id)"
    " OR EXISTS (SELECT 1 FROM lizenz WHERE lizenz.adresse = adresse.id)"
    " OR EXISTS (SELECT 1 FROM anwesenheit WHERE anwesenheit.adresse = adresse.id)"
    " OR EXISTS (SELECT 1 FROM verein WHERE verein.adresse = adresse.id OR verein.kontakt = adresse.id))";

// A contact: name, first name, street, postcode, town, telephone, telefax, e-mail.
using VERDEF_CONTACT = std::array<std::string, 8>;

// The general data of a meet as the tab "Veranstaltung" shows it. Fields one database does not
// keep are left as they are by its reader and ignored by its writer.
struct VERDEF_MEET {
  std::string zName;
  std::int64_t iDatumVon = 0;
  std::int64_t iDatumBis = 0;
  std::string zOrt;
  std::int64_t iBahnlaenge = 0;
  std::string zVeranstalter;
  std::string zAusrichter;
  std::string zWebsite;
  std::string zBesonderes;
  VERDEF_CONTACT aVerantwortlicher;
  VERDEF_CONTACT aMeldeadresse;
  std::int64_t iMeldeschlussDatum = 0;
  std::int64_t iMeldeschlussZeit = 0;
  std::int64_t iMaxStarts = 0;
  std::string zBankKonto;
  std::string zBankName;
  std::string zIban;
  std::string zBic;
  std::int64_t iZeitnahme = 0;     // club: item index of the timing combo
  std::int64_t iAnzAbschnitt = 0;  // club: number of sessions written by a save
};

// One pool of the competition database.
struct VERDEF_POOL {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iBahnlaenge = 0;
  std::int64_t iErsteBahn = 0;
  std::int64_t iLetzteBahn = 0;
};

// Store operations of sessions, events, rankings and qualifying times.
constexpr int VERDEF_CHANGE = 0;
constexpr int VERDEF_ADD = 1;
constexpr int VERDEF_DELETE = 2;

// ---------------------------------------------------------------------------------------------
// Meets

// The meets of the database, latest first. 1, or 0 after a failed query (rows then empty).
int verdefQueryMeets(int database, std::vector<VERDEF_MEET_ROW>& rows);
// The list item to select for rows listed after item 0: the row just above the first meet that
// began before today (item 0 when that is the first row or when none did). With keepAMeet (the
// host's meets) a stored meet is chosen whenever there is one: when none has begun the nearest,
// when all have begun the latest.
int verdefMeetChoice(const std::vector<VERDEF_MEET_ROW>& rows, std::int64_t today, bool keepAMeet = false);
// The list text: day.month.year (empty without date), " - ", the name.
std::string verdefMeetText(const VERDEF_MEET_ROW& row);

// Inserts "Neue Veranstaltung" (club: dated today). The new id, or -1 when no id was found or the
// insert failed (reported; nothing stored).
std::int64_t verdefCreateMeet(int database, std::int64_t today);

// Reads the meet and its contact rows into the form. 1, or 0 when a query failed. A meet or contact
// row that is missing leaves its fields as they were; a contact id below 0 empties its fields.
int verdefReadMeetVe(std::int64_t meet, VERDEF_MEET& form);
int verdefReadMeetWk(std::int64_t meet, VERDEF_MEET& form);

// The club database keeps a meet's bank connection in one column: account holder, bank, IBAN and
// BIC, and the transfer sheet's purpose after them, joined by this separator. A field holding it
// would shift every later field when the column is read back.
inline constexpr char kVerdefBankSeparator = '|';
// Empty when no field holds the separator; else the message naming the first field that does (by
// its caption without colon). The caller adds what was not done.
std::string verdefBankSeparatorFault(std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

// Saves the form over the meet (a new meet for an id below 0) with its contact rows, all or nothing.
// The meet id, or -1 after a failure (reported; nothing written).
// Club: the contact row is updated in place only while no person or club uses it; otherwise, and
// without a row, a row of a meet with the same eight values is shared, else a new one is written
// (none for an empty name). A bank field holding the separator is refused with its message; what
// the column holds after the four fields (the transfer sheet's purpose) is kept.
std::int64_t verdefWriteMeetVe(std::int64_t meet, const VERDEF_MEET& form);
// Competition: the entry address and the responsible person are the meet's own person rows,
// created on the first save.
std::int64_t verdefWriteMeetWk(std::int64_t meet, const VERDEF_MEET& form);

// Deletes the meet with everything that hangs on it. 1, or 0 (nothing deleted).
int verdefDeleteMeetRows(int database, std::int64_t meet);

// Copies a club meet with its sessions, their events, rankings and qualifying times, all or
// nothing. The new meet's id, or -1 after a failure (nothing copied).
std::int64_t verdefDuplicateMeetVe(std::int64_t meet);

// ---------------------------------------------------------------------------------------------
// Sessions

// The sessions of the meet by number. 1, or 0 after a failed query (list then empty).
int verdefLoadSessionRows(int database, std::int64_t meet, std::vector<VERDEF_ABSCHNITT>& list);
// Sorts the list by number and checks it. Empty when it passes, else the message of the first
// fault. The pool is required only in the competition database.
std::string verdefSessionFault(std::vector<VERDEF_ABSCHNITT>& list, bool competition);
// Changes (the session with that id), adds or deletes (that id) one session of the meet, with the
// whole list checked first (the message is shown). Writes all or nothing; the list keeps its
// former contents whenever nothing was written. 1 when stored.
int verdefStoreSession(int database, std::int64_t meet, int operation, std::int64_t session,
                       const VERDEF_ABSCHNITT& form, std::vector<VERDEF_ABSCHNITT>& list);

// The pools of the competition database by name. 1, or 0 after a failed query.
int verdefQueryPools(std::vector<VERDEF_POOL>& pools);
// "Halle (Bahn 1 bis 8)".
std::string verdefPoolText(const VERDEF_POOL& pool);
// "1 - 12.05.2024": the item of a session in the events tab.
std::string verdefSessionText(const VERDEF_ABSCHNITT& session);

// ---------------------------------------------------------------------------------------------
// Events

// Numbers the events of each session that have no position (by event number, counting every event
// of the session), then reads the events in sessions by session number and position, followed by
// the events without a session. 1, or 0 after a failed statement (the list then holds what was read).
int verdefLoadEventRows(int database, std::int64_t meet, std::vector<VERDEF_WETTKAMPF>& list);
// The list's display order: by session number (events without a session first), then position;
// both sorts stable.
void verdefSortEvents(std::vector<VERDEF_WETTKAMPF>& list);
// Sorts the list by number and checks every event. Empty when all pass, else the message of the
// first fault. A number may serve two events of different kinds (a heat and its final).
std::string verdefEventFault(std::vector<VERDEF_WETTKAMPF>& list);
// Changes (the event row.iId), adds or deletes (the event row.iId) one event of the meet, with the
// whole list checked first for a change or an addition (the message is shown). Writes all or
// nothing; the list keeps its former contents whenever nothing was written. 1 when stored.
// A deleted club event leaves its rankings, results, entries and qualifying times without event; a
// deleted competition event takes its heats, qualifying times, rankings and starts with it.
int verdefStoreEvent(int database, std::int64_t meet, int operation, const VERDEF_WETTKAMPF& row,
                     std::vector<VERDEF_WETTKAMPF>& list);
// Swaps the event with its neighbour in the list (direction -1 the one before, 1 the one after)
// when both lie in the same session, and stores both positions. 1 when moved.
int verdefMoveEventRows(int database, std::int64_t meet, std::int64_t event, int direction,
                        std::vector<VERDEF_WETTKAMPF>& list);
// "4 x 100m Freistil mixed": the swimmers only for a relay.
std::string verdefEventDistanceText(const VERDEF_WETTKAMPF& e);
// "12 - 4 x 50m Lagen mixed (Finale)": the kind only when it is not "Entscheidung".
std::string verdefEventLabel(const VERDEF_WETTKAMPF& e);


// ---------------------------------------------------------------------------------------------
// Rankings and qualifying times

// Numbers the rankings without a position (per event in the order of the first bound, counting
// every ranking of the event), then reads the rankings of the meet's events. Competition: only
// events in a session of the meet. 1, or 0 after a failed statement.
int verdefLoadRankingRows(int database, std::int64_t meet, std::vector<VERDEF_WERTUNG>& list);
// Changes (row.iId), adds or deletes (row.iId) one ranking. All or nothing; the list keeps its
// former contents whenever nothing was written. 1 when stored.
int verdefStoreRanking(int database, std::int64_t meet, int operation, const VERDEF_WERTUNG& row,
                       std::vector<VERDEF_WERTUNG>& list);
// Adds copies of the source event's rankings (positions kept) to every target, all or nothing.
// 1 when copied.
int verdefCopyRankingRows(int database, std::int64_t source, const std::vector<std::int64_t>& targets);
// The display order: by position, then (stable) by event.
void verdefSortRankings(std::vector<VERDEF_WERTUNG>& list);

// Reads the qualifying times of the meet's events by event and first bound. Competition: only
// events in a session of the meet. 1, or 0 after a failed query.
int verdefLoadQualifyingRows(int database, std::int64_t meet, std::vector<VERDEF_PFLICHTZEIT>& list);
// Changes, adds or deletes one qualifying time, as verdefStoreRanking.
int verdefStoreQualifyingTime(int database, std::int64_t meet, int operation, const VERDEF_PFLICHTZEIT& row,
                              std::vector<VERDEF_PFLICHTZEIT>& list);
// The display order: by first bound, then (stable) by event.
void verdefSortQualifyingTimes(std::vector<VERDEF_PFLICHTZEIT>& list);
