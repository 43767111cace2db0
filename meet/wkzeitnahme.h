// Heat files of the electronic timing: one text file per heat is read, matched to a heat of the
// session and stored into its lanes (end time, splits, reaction time, status); a watched folder is
// looked at again and again and every new or changed file is taken once it is complete.
// No user interface here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Times in hundredths; statuses as start.status (0 counts, -1 disqualified, -2 not started,
// -4 gave up).

// One lane line of a heat file.
struct WKZEITNAHME_LANE {
  std::int64_t iZeile = 0;  // line number in the file, from 1
  std::int64_t iBahn = 0;
  std::int64_t iZeit = 0;  // end time; 0 none
  std::vector<std::pair<std::int64_t, std::int64_t>> Splits;  // (distance, time) as the file gives them
  std::array<std::int64_t, 4> Reaktion{};                      // per leg, RZ / RZ1 first
  std::array<bool, 4> bReaktion{};
  std::int64_t iStatus = 0;
  std::vector<std::int64_t> Ersatz;  // backup times
  bool bErsatz = false;  // the end time was made from the backup times: the desk confirms it
  // The line says nothing: no time, status, backup time, split or reaction time.
  bool empty() const;
};

// A heat file as read.
struct WKZEITNAHME_FILE {
  std::string zDatei;  // file name without folder
  std::string zVersion;  // hash of the content
  std::int64_t iWettkampfNr = 0, iLaufNr = 0;
  std::int64_t iRunde = -1;                  // the round the name names (wettkampf.art); -1 none, -2 two
  std::int64_t iAbschnittNr = -1;            // the session the name names (abschnitt.nr); -1 none
  std::vector<std::int64_t> SplitDistanzen;  // split columns of the header
  bool bStaffel = false;                     // the header has RZ2 .. RZ4
  std::vector<WKZEITNAHME_LANE> Lanes;
  std::vector<std::string> Meldungen;  // German, with file and line; the lines named are not taken
};

// Event and heat number of a file name: "W<event>-L<heat>" anywhere in it, any case. False when the
// name holds none.
bool wkzeitnahmeNameNumbers(const std::string& name, std::int64_t& event, std::int64_t& heat);
// The round a file name names as wettkampf.art: a whole word after "W<event>-L<heat>" ("Vorlauf",
// "Zwischenlauf" or "Halbfinale", "Finale", "Entscheidung", "Ausschwimmen", or the English "Heats",
// "Prelim", "Semi", "Final", "Timed Final", "Swim-off"; any case). -1 none, -2 two different ones.
std::int64_t wkzeitnahmeNameRound(const std::string& name);
// The session a file name names ("Abschnitt2", "Abschnitt_2", "Session2" as a whole word anywhere):
// its number in the meet; -1 none.
std::int64_t wkzeitnahmeNameSession(const std::string& name);
// A time of a heat file: "m:ss,hh", "m:ss.hh", "ss,hh", "ss.hh", "h:mm:ss,hh", tenths ("1:05,3"),
// seconds above 59 without minutes ("75,43"); thousandths are cut. A time of 0 is no time.
bool wkzeitnahmeReadTime(const std::string& text, std::int64_t& hundredths);
// A reaction time: "0,65", "+0.65", "-0,03" (a false start); thousandths are cut.
bool wkzeitnahmeReadReaction(const std::string& text, std::int64_t& hundredths);
// The end time the swimming rules give for backup times: the middle of three, the mean of two cut to
// hundredths, the one time of one; 0 without any (times of 0 or below do not count).
std::int64_t wkzeitnahmeBackupTime(const std::vector<std::int64_t>& times);

// Reads the bytes of a heat file (UTF-8 or Latin-1, LF, CRLF or CR). 1 when the name and the header
// could be read (lines that cannot are named in Meldungen and left out), 0 when nothing of the
// file can be used (Meldungen says why).
int wkzeitnahmeParse(const std::string& name, const std::string& bytes, WKZEITNAHME_FILE& file);

// A lane the file would change although it holds another time or status, or whose values the desk
// confirms first (an end time below a split): nothing of it is stored until the desk chooses.
struct WKZEITNAHME_CONFLICT {
  std::int64_t iStart = -1;
  std::int64_t iBahn = 0;
  std::int64_t iZeitAlt = 0, iStatusAlt = 0;  // what the lane held when the conflict was listed
  std::string zDatei;                         // the file
  std::string zLauf;                          // "W12-L3"
  std::string zGrund;                         // why the file's values wait without another stored value
  WKZEITNAHME_LANE Lane;                      // the file's values
};

// What storing a heat file did.
struct WKZEITNAHME_REPORT {
  std::string zDatei;
  std::string zUhrzeit;  // when it was taken, "hh:mm:ss"
  std::int64_t iWettkampfNr = 0, iLaufNr = 0;
  std::int64_t iWettkampf = -1, iLauf = -1;  // the matched round and heat; -1 none
  std::int64_t iUebernommen = 0;             // lanes stored
  std::vector<std::int64_t> Gespeichert;     // starts whose values the file stored
  std::vector<std::int64_t> Bestaetigen;     // lanes whose end time came from backup times
  std::vector<WKZEITNAHME_CONFLICT> Konflikte;
  std::vector<std::string> Meldungen;  // German: what was not taken and why
  bool bOk = false;                    // the file fitted a heat and its lines were looked at
};

// Stores a read file into the heat its event and heat numbers name in the meet of the session,
// whichever session that round is in. Where the numbers name a heat in several rounds, the round
// the name names and then the session it names decide; when they do not, nothing is stored and the
// file is named in Meldungen (taken by hand, `sessionChosen`, the round of the session decides).
// Per lane the end time, status, splits and reaction time (one transaction). A lane that holds
// another time or status becomes a conflict, unless it holds what an earlier version of the same
// file stored (the newer version replaces it); values out of order (splits included) are a conflict
// unless the lane holds them all already; a lane without a start, a file whose numbers, splits or
// reaction columns do not fit the event: named in Meldungen, nothing of it stored. What was done to
// each lane is kept with the meet. 1 when the statements ran, 0 after a reported database failure
// (nothing stored). With `takenElsewhere` (the watch) a version already taken for the meet, by this
// desk or another, is stored nothing of and not reported (set true then); the check runs in the
// storing transaction, so of two desks watching one folder only one takes a version.
int wkzeitnahmeStore(std::int64_t session, const WKZEITNAHME_FILE& file, WKZEITNAHME_REPORT& report,
                     bool sessionChosen = false, bool* takenElsewhere = nullptr);
// Reads and stores a file by its path, taken by hand: the session the desk chose tells rounds of
// one heat number apart. The report names a file that cannot be read. 1, or 0 after a reported
// database failure.
int wkzeitnahmeTakeFile(std::int64_t session, const std::string& path, WKZEITNAHME_REPORT& report);
// "Bahn 3: gespeichert 1:02,34, Datei 1:02,50 (disqualifiziert)".
std::string wkzeitnahmeConflictText(const WKZEITNAHME_CONFLICT& conflict);
// The desk's choice for a conflict, checked against what the lane holds now: when it changed since
// the conflict was listed, nothing is written and `changed` is set (the list shows it anew); when it
// holds the file's values again, the conflict closes. takeFile stores the file's values over the
// lane's, otherwise the lane keeps its own. 1, or 0 after a reported failure.
int wkzeitnahmeResolve(const WKZEITNAHME_CONFLICT& conflict, bool takeFile, bool& changed);
int wkzeitnahmeResolve(const WKZEITNAHME_CONFLICT& conflict, bool takeFile);

// Writes: brings each open conflict of the meet up to what its lane holds now (one whose lane holds
// the file's values again is closed, one whose lane changed keeps what it holds now), so a newer
// version of the file finds the lane as the desk sees it. The list's reader calls it first.
// 1, or 0 after a reported failure.
int wkzeitnahmeUpdateConflicts(std::int64_t meet);
// The open conflicts of the meet as their lanes stand now, reading only: one whose lane holds the
// file's values again is left out, one whose lane changed shows what it holds now. In programme,
// heat and lane order.
int wkzeitnahmeConflicts(std::int64_t meet, std::vector<WKZEITNAHME_CONFLICT>& conflicts);
// A lane whose end time came from backup times and waits for the desk's confirmation.
struct WKZEITNAHME_CONFIRM {
  std::int64_t iStart = -1;
  std::int64_t iBahn = 0;
  std::int64_t iZeit = 0;
  std::string zDatei;
  std::string zText;  // the line of the list "Meldungen"
};
int wkzeitnahmeToConfirm(std::int64_t meet, std::vector<WKZEITNAHME_CONFIRM>& lanes);
// The desk confirms the backup time of the start. 1, or 0 after a reported failure.
int wkzeitnahmeConfirm(std::int64_t start);
// The desk left a lane it was typing in while a file stored it: when the lane now holds another time
// or status than the file stored, it becomes a conflict (true then).
int wkzeitnahmeTypedOver(std::int64_t start, bool& conflict);
// A file the watch or the desk took for the meet, as its list shows it.
struct WKZEITNAHME_TAKEN {
  std::int64_t iId = -1;
  std::string zUhrzeit, zDatei, zErgebnis;  // "Wettkampf 12, Lauf 3: 8 Bahnen übernommen"
  std::vector<std::string> Meldungen;
};
// The files taken for the meet, in the order they came in. 1, or 0 after a reported failure.
int wkzeitnahmeTaken(std::int64_t meet, std::vector<WKZEITNAHME_TAKEN>& files);
// The meet of a session; -1 none.
std::int64_t wkzeitnahmeMeet(std::int64_t session);

// The watched folder: what was seen of each file at the last look. What was taken from which file
// version is kept with the meet, so a restart takes no unchanged file again; a file refused because
// it fits no round is looked at again once another session is chosen or it changes.
struct WKZEITNAHME_WATCH {
  struct Seen {
    std::int64_t iGroesse = -1, iGeaendert = 0;  // at the last look
    std::string zVersion;                        // hash of the content last looked at; "" none
    std::int64_t iAbschnitt = -1;                // the session it was looked at for
    bool bGemeldet = false;                      // a name without event and heat was said
    std::int64_t iGelesenGroesse = -1, iGelesenGeaendert = 0;  // size and time when it was last read
    // The watch's own clock (steady, ms): when it first saw the present size and time, and when it
    // last read the file.
    std::int64_t iGesehenMs = 0, iGelesenMs = 0;
    bool bZuGross = false;                       // refused as too large for a heat file
  };
  std::string zOrdner;
  std::map<std::string, Seen> Dateien;
};
// One look at the folder: a heat file whose size and time did not change since the last look (so
// it is complete) and whose content was not taken before is read and stored; a file still growing
// is taken at a later look. A file is read again only when its size or time changed (or, refused,
// for another session); one larger than any heat file is named and not read. A look that read
// files for longer than a frame leaves the others to the next look. A file whose name holds no
// event and heat is named once. Inside an open transaction nothing is looked at. 1 when the folder
// could be read (reports of the files taken, in name order), 0 with a German message in `error`
// when not.
int wkzeitnahmePoll(WKZEITNAHME_WATCH& watch, std::int64_t session, std::vector<WKZEITNAHME_REPORT>& reports,
                    std::string& error);

// A line of the list of heats that came in: "10:25:03  W12-L3.txt  Wettkampf 12, Lauf 3: 8 Bahnen
// übernommen, 1 Konflikt".
std::string wkzeitnahmeReportLine(const WKZEITNAHME_REPORT& report);
