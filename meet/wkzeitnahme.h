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
  std::int64_t iWettkampfNr = 0, iLaufNr = 0;
  std::vector<std::int64_t> SplitDistanzen;  // split columns of the header
  bool bStaffel = false;                     // the header has RZ2 .. RZ4
  std::vector<WKZEITNAHME_LANE> Lanes;
  std::vector<std::string> Meldungen;  // German, with file and line; the lines named are not taken
};

// Event and heat number of a file name: "W<event>-L<heat>" anywhere in it, any case. False when the
// name holds none.
bool wkzeitnahmeNameNumbers(const std::string& name, std::int64_t& event, std::int64_t& heat);
// A time of a heat file: "m:ss,hh", "m:ss.hh", "ss,hh", "ss.hh", "h:mm:ss,hh"; thousandths are cut.
bool wkzeitnahmeReadTime(const std::string& text, std::int64_t& hundredths);
// A reaction time: "0,65", "+0.65", "-0,03" (a false start); thousandths are cut.
bool wkzeitnahmeReadReaction(const std::string& text, std::int64_t& hundredths);
// The end time the swimming rules give for backup times: the middle of three, the mean of two cut to
// hundredths, the one time of one; 0 without any (times of 0 or below do not count).
std::int64_t wkzeitnahmeBackupTime(const std::vector<std::int64_t>& times);

// Reads the bytes of a heat file (UTF-8 or Latin-1, LF or CRLF). 1 when the name and the header
// could be read (lines that cannot are named in Meldungen and left out), 0 when nothing of the
// file can be used (Meldungen says why).
int wkzeitnahmeParse(const std::string& name, const std::string& bytes, WKZEITNAHME_FILE& file);

// A lane the file would change although it holds another time or status: nothing of it is stored
// until the desk chooses.
struct WKZEITNAHME_CONFLICT {
  std::int64_t iStart = -1;
  std::int64_t iBahn = 0;
  std::int64_t iZeitAlt = 0, iStatusAlt = 0;
  WKZEITNAHME_LANE Lane;  // the file's values
};

// What storing a heat file did.
struct WKZEITNAHME_REPORT {
  std::string zDatei;
  std::string zUhrzeit;  // when it was taken, "hh:mm:ss"
  std::int64_t iWettkampfNr = 0, iLaufNr = 0;
  std::int64_t iWettkampf = -1, iLauf = -1;  // the matched round and heat; -1 none
  std::int64_t iUebernommen = 0;             // lanes stored
  std::vector<std::int64_t> Bestaetigen;     // lanes whose end time came from backup times
  std::vector<WKZEITNAHME_CONFLICT> Konflikte;
  std::vector<std::string> Meldungen;  // German: what was not taken and why
  bool bOk = false;                    // the file fitted a heat and its lines were looked at
};

// Stores a read file into the heat of the session that has its event and heat numbers: per lane the
// end time, status, splits and reaction time (one transaction). A lane that holds another time or
// status becomes a conflict; a lane without a start, a file whose numbers, splits or reaction
// columns do not fit the event: named in Meldungen, nothing of it stored. 1 when the statements ran,
// 0 after a reported database failure (nothing stored).
int wkzeitnahmeStore(std::int64_t session, const WKZEITNAHME_FILE& file, WKZEITNAHME_REPORT& report);
// Reads and stores a file by its path (taken by hand or by the watch). The report names a file that
// cannot be read. 1, or 0 after a reported database failure.
int wkzeitnahmeTakeFile(std::int64_t session, const std::string& path, WKZEITNAHME_REPORT& report);
// "Bahn 3: gespeichert 1:02,34, Datei 1:02,50 (disqualifiziert)".
std::string wkzeitnahmeConflictText(const WKZEITNAHME_CONFLICT& conflict);
// The desk's choice for a conflict: takeFile stores the file's values over the lane's, otherwise the
// lane keeps its own. 1, or 0 after a reported failure.
int wkzeitnahmeResolve(const WKZEITNAHME_CONFLICT& conflict, bool takeFile);

// The watched folder: what was seen of each file at the last look and what was taken.
struct WKZEITNAHME_WATCH {
  struct Seen {
    std::int64_t iGroesse = -1, iGeaendert = 0;  // at the last look
    std::size_t iGenommen = 0;                   // hash of the content last taken; 0 none
    bool bGenommen = false;
  };
  std::string zOrdner;
  std::map<std::string, Seen> Dateien;
};
// One look at the folder: a heat file whose size and time did not change since the last look (so
// it is complete) and whose content was not taken before is read and stored; a file still growing
// is taken at a later look. Files whose names hold no event and heat are left alone. 1 when the
// folder could be read (reports of the files taken, in name order), 0 with a German message in
// `error` when not.
int wkzeitnahmePoll(WKZEITNAHME_WATCH& watch, std::int64_t session, std::vector<WKZEITNAHME_REPORT>& reports,
                    std::string& error);

// A line of the list of heats that came in: "10:25:03  W12-L3.txt  Wettkampf 12, Lauf 3: 8 Bahnen
// übernommen, 1 Konflikt".
std::string wkzeitnahmeReportLine(const WKZEITNAHME_REPORT& report);
