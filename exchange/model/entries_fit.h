// Whether an entry file belongs to the meet it is imported into: the file's meet against the chosen
// one, and the file's event of a number against the meet's event of that number. The club's and
// the host's entry imports ask and refuse by the same rules and in the same words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "swim/conv.h"

// A meet as far as the comparison goes; a field left empty (0, "") is unknown.
struct XM_MEETKEY {
  std::string zName, zOrt;
  std::int64_t iDatum = 0;       // first day, yyyymmdd
  std::int64_t iBahnlaenge = 0;  // course code: metres, 100 open water
};

// The fields the file's meet differs from the chosen one in, in this order: "Name", "Ort",
// "Datum", "Bahnlänge". Names and places compare in any letter case and spacing; a field that
// either side leaves unknown does not differ.
std::vector<std::string> xmMeetDifferences(const XM_MEETKEY& file, const XM_MEETKEY& chosen);
// "\"Pokal\" (Potsdam, 15.06.2024, 50-Meter-Bahn)"; unknown parts are left out.
std::string xmMeetText(const XM_MEETKEY& meet);
// Two files name one meet: the same fields, names and places in any letter case and spacing.
bool xmMeetSame(const XM_MEETKEY& a, const XM_MEETKEY& b);
// The courses differ, both known.
bool xmCourseDiffers(std::int64_t a, std::int64_t b);
// The first line of the question before entries of another meet are taken: "Die Meldedatei a.dsv7
// ist für die Veranstaltung ... bestimmt, gewählt ist die Veranstaltung ... (abweichend: Name,
// Bahnlänge)." files: the files' names joined, "" for the one file the user chose; several: more
// than one file.
std::string xmOtherMeetText(const std::string& files, bool several, const XM_MEETKEY& file,
                            const XM_MEETKEY& chosen);
// The same for a result file: "Die Ergebnisdatei enthält Ergebnisse der Veranstaltung ..., gewählt
// ist die Veranstaltung ... (abweichend: Name)."
std::string xmOtherMeetResultsText(const XM_MEETKEY& file, const XM_MEETKEY& chosen);

// An event's race; codes as the databases keep them.
struct XM_RACE {
  std::int64_t iAnz = 1;
  std::int64_t iDistanz = 0;                 // 0 unknown
  std::int64_t iSchwimmart = 0;              // negative: a stroke no format knows
  std::int64_t iGens = CONV_GENDER_UNKNOWN;  // all and mixed are one
  std::int64_t iBahnlaenge = 0;              // the course of the event's meet; 0 unknown
};

// "100m Brust weiblich", "4 x 50m Lagen mixed".
std::string xmRaceText(const XM_RACE& race);
// "" when the file's event of the number is the meet's, else the message naming both: "Wettkampf 5
// ist 200m Rücken männlich, die Meldedatei meldet 200m Lagen weiblich", with the courses added
// when they differ. Compared are swimmers per team, distance, stroke, gender and course; what the
// file leaves unknown is not. fileSays names the file's side ("die Ergebnisdatei nennt").
std::string xmRaceMismatch(std::int64_t nr, const XM_RACE& meet, const XM_RACE& file,
                           const std::string& fileSays = "die Meldedatei meldet");

// A ranking's or a relay team's age statement as both databases keep it: kind 0 birth years
// (yyyymmdd of which the year counts), 1 ages, 2 youth classes, 3 Masters classes (class n: the ages
// n to n + 4), 4 total ages of a relay; a bound of 0 or below is open.
struct XM_AGECLASS {
  std::int64_t iTyp = 0, iMin = 0, iMax = 0;
};

// An athlete of the birth year fits the class: the age (year minus birth year) inside its bounds;
// kind 4 and others take everyone.
bool xmAthleteFits(const XM_AGECLASS& c, std::int64_t birthYear, std::int64_t year);

// "Jahrgang 2004–offen", "Alter 13–14", "Masters-Staffel 100+–offen"; "offen" for both bounds open.
std::string xmAgeClassText(const XM_AGECLASS& c);

// The birth years the meet's swimmers could have: from the earliest to the latest year any age
// ranking of the meet's events (kinds 0 to 3, individual and relay) names, each ranking's ages taken
// in the year of its event. A bound a ranking leaves open names no year: stored definitions write
// their open class as 0 ("offen"), and it widens nothing. A side no ranking names stays open (0).
// Filled by xmMeetAgesAdd, one ranking at a time.
struct XM_MEETAGES {
  std::int64_t iVon = 0, iBis = 0;  // earliest and latest birth year; 0 none named
};
void xmMeetAgesAdd(XM_MEETAGES& ages, const XM_AGECLASS& ranking, std::int64_t year);
// The same for rankings of one year.
XM_MEETAGES xmMeetAges(const std::vector<XM_AGECLASS>& rankings, std::int64_t year);

// How a relay team fits one ranking of its event, judged as the swimming rules judge it. Where the
// entry names the team's swimmers (their birth years, none 0), their ages decide: all inside the
// ranking, the team is taken (XM_RELAY_BY_SWIMMERS when its statement alone would not fit); one
// outside, it is refused. Where it names none, the statement must lie inside the ranking, taken as
// ages in the year; an open bound of the statement fits where the ranking's bound on that side
// restricts nothing the meet's swimmers could have (meet, see XM_MEETAGES): the ranking is open
// there, or its bound reaches the meet's earliest (latest) birth year. Total ages (kind 4) compare
// with a statement of kind 4 (its class named by its lower bound) or, given the swimmers per team
// (anz), with the statement's ages times anz; with the swimmers named, with the sum of their ages.
enum XM_RELAYFIT : int { XM_RELAY_REFUSED = 0, XM_RELAY_TAKEN = 1, XM_RELAY_BY_SWIMMERS = 2 };
int xmRelayFit(const XM_AGECLASS& ranking, const XM_MEETAGES& meet, const XM_AGECLASS& team,
               const std::vector<std::int64_t>& swimmerYears, std::int64_t year, std::int64_t anz = 0);

// The verdict over all rankings of the event: XM_RELAY_TAKEN with no text when one takes the team;
// XM_RELAY_BY_SWIMMERS with the warning naming statement and ranking when only the swimmers fit;
// else XM_RELAY_REFUSED with "keine passende Wertung gefunden (Staffel Jahrgang 2004–offen, Wertung
// Jahrgang 2010–2017)".
struct XM_RELAYVERDICT {
  int iFit = XM_RELAY_REFUSED;
  std::string zText;
};
XM_RELAYVERDICT xmJudgeRelay(const std::vector<XM_AGECLASS>& eventRankings, const XM_MEETAGES& meet,
                             const XM_AGECLASS& team, const std::vector<std::int64_t>& swimmerYears,
                             std::int64_t year, std::int64_t anz = 0);
