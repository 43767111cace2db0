// Result files of a hosted meet: the results collected from the places, the DSV7
// "Wettkampfergebnisliste", a DSV7 "Vereinsergebnisliste" per club and a LENEX 3 result file, each
// written under a temporary name, read back and only then given its name. No user interface here;
// the page "Ergebnisse exportieren" lives in wkergexp_page.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct XM_RESULTS;

// Protocol of reading the written files back.
inline constexpr const char* kWkergexpProtocol = "wkErgExport";

// Kinds of file (bits).
constexpr unsigned kWkergexpMeetList = 1;   // DSV7 "Wettkampfergebnisliste"
constexpr unsigned kWkergexpClubLists = 2;  // DSV7 "Vereinsergebnisliste", one per club
constexpr unsigned kWkergexpLenex = 4;      // LENEX 3 result file (.lxf)

// The results of the meet as the files carry them: every start with a result (a time or a status)
// in a ranking not kept out of files, with its places in those rankings (the first is the one a
// club takes over), splits, reaction time, reason of a disqualification and relay swimmers; the
// meet's sessions, events and rankings (a round without stored ranking gets an open one with an id
// of its own) and its officials (positions as DSV codes). Rankings without any result are named in
// emptyRankings ("Wettkampf 3 - AK 25"), starts with a result that no ranking of their round takes
// in unranked ("Hahn, Ingo (SV Nord) in Wettkampf 1"). 1; 0 after a failed statement (reported);
// -1 when no start of the meet has a time (nothing to export).
int wkergexpCollect(std::int64_t meet, XM_RESULTS& results, std::vector<std::string>* emptyRankings = nullptr,
                    std::vector<std::string>* unranked = nullptr);

// The file names in the folder by the DSV7 naming rule: "<base>.dsv7", "<base>-<club>.dsv7" per club
// (the club's name without blanks, hyphens and dots, umlauts spelt out, 16 characters; a name
// already taken gets "-2", "-3" ...), "<base>.lxf". Club lists in the order of results.Clubs.
struct WKERGEXP_FILE {
  unsigned iKind = 0;
  std::size_t iClub = 0;  // club lists: position in results.Clubs
  std::string zName;      // file name without folder
};
std::vector<WKERGEXP_FILE> wkergexpFiles(const std::string& base, const XM_RESULTS& results, unsigned kinds);
// "<yyyy-mm-dd>-<town>-Pr" of the meet: date of session 1, the town of its pool cleaned as a club's
// name and cut to 8 characters. 1, or 0 after a reported failure.
int wkergexpBaseName(std::int64_t meet, std::string& base);

// Reads a written file back: the DSV reader without error or warning, then the club side's result
// reader must give every individual result of the file's clubs (time, status, place in its first
// ranking, splits) as written. "" when it does, else a German sentence naming the first finding.
std::string wkergexpReadBack(const std::string& path, const WKERGEXP_FILE& file, const XM_RESULTS& written);

// Writes the chosen kinds of file for the meet into the folder and tells the user the outcome.
// Every file is written and read back under a temporary folder beside the target first; only when
// all of them read back in full do they take their names, all or none (a file already there only
// after the question, unless "Export-Auto-Ersetzen"). 1 when written, 0 when nothing was (no kind
// chosen, no folder, a meet without times, no result that goes into a file, a DSV list chosen for
// a meet that lacks what the lists require: name, town, organiser, host, responsible person with
// e-mail, session dates; an athlete without birth date; the question answered "Nein"; a failure
// collecting, writing, reading back or moving); written receives the paths of the files saved.
int wkergexpWriteFiles(std::int64_t meet, const std::string& folder, unsigned kinds,
                       std::vector<std::string>* written = nullptr);
