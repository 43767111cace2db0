// Time schedule of a meet: heat durations from entry times or estimated from stroke and distance,
// the start of every heat, the begin and end of every competition and session, written back and
// cleared in one transaction each.
//
// Times of day are hhmmss (0 = not set). Durations and pauses have the same form with the hours 0
// below 100 minutes (minutes x 100 + seconds, as the documents read them); a duration of 100
// minutes or more keeps its hours (1 h 59 min 1 s is 15901). The computation runs in seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WKZTPLAN_LAUF {
  std::int64_t iId = -1;
  std::int64_t iZeit = 0;
  std::int64_t iDauer = 0;  // computed duration; in memory only
  std::int64_t iEnde = 0;   // computed: after the duration and the pause per heat; in memory only
  std::int64_t iPausenach = 0;
  std::string zPausetext;
};

struct WKZTPLAN_WETTKAMPF {
  std::int64_t iId = -1;
  std::int64_t iSchwimmart = 0;
  std::int64_t iDistanz = 0;
  std::int64_t iAnz = 1;
  std::int64_t iNr = 0;
  std::int64_t iBeginn = 0;
  std::int64_t iEnde = 0;
  std::int64_t iPauselauf = 0;
  std::int64_t iPausenach = 0;
  std::string zPausetext;
  std::vector<WKZTPLAN_LAUF> laeufe;  // by heat number
};

struct WKZTPLAN_ABSCHNITT {
  std::int64_t iId = -1;
  std::int64_t iDatum = 0;
  std::int64_t iEinlass = 0;
  std::int64_t iEinschwimmen = 0;
  std::int64_t iKarisitzung = 0;
  std::int64_t iTechsitzung = 0;
  std::int64_t iMannsitzung = 0;
  std::int64_t iBeginn = 0;  // time of day, or with relativ set the time after the previous session
  std::int64_t iEnde = 0;
  std::string zRelativ;
  std::vector<WKZTPLAN_WETTKAMPF> wettkaempfe;  // in running order (sortpos)
};

struct WKZTPLAN_ZEITPLAN {
  std::vector<WKZTPLAN_ABSCHNITT> abschnitte;  // by session number
};

// hhmmss (or a duration in that form) as seconds.
std::int64_t wkztplanSeconds(std::int64_t hhmmss);
// Seconds as a duration in the stored form.
std::int64_t wkztplanDuration(std::int64_t seconds);
// Seconds as a time of day hhmmss, wrapped past midnight.
std::int64_t wkztplanTimeOfDay(std::int64_t seconds);
// "hh:mm" of a time of day; "mm:ss" of a duration, the minutes counted on past 59.
std::string wkztplanTimeText(std::int64_t hhmmss);
std::string wkztplanDurationText(std::int64_t duration);

// The time of day after the duration, hhmmss; past midnight it wraps (235000 + 2000 gives 1000).
std::int64_t wkztplanAddTime(std::int64_t time, std::int64_t duration);
// Duration of a heat: its largest entry time plus one second, or, when a start of the heat has no
// entry time, the estimate from stroke, technique, distance and swimmers per team. 0 when the query
// failed (reported).
std::int64_t wkztplanHeatDuration(std::int64_t heat, std::int64_t schwimmart, std::int64_t distanz,
                                  std::int64_t anz);
// The estimate alone, in seconds.
std::int64_t wkztplanEstimateSeconds(std::int64_t schwimmart, std::int64_t distanz, std::int64_t anz);

// Appends the schedule of the meet; 1, or 0 when a query failed (what was read stays).
int wkztplanLoad(std::int64_t meet, WKZTPLAN_ZEITPLAN& plan);
// Computes the schedule from the start competition (-1: the first of the meet); what comes before it
// keeps its times. With write 1 the whole schedule is written back. plan nullptr loads a private
// one. 1 when done, 0 when no start competition could be found or writing failed (reported).
int wkztplanCalcSchedule(std::int64_t meet, std::int64_t start, std::int64_t write, WKZTPLAN_ZEITPLAN* plan);
// Writes every session, competition and heat of the schedule in one transaction; 1, or 0 after a
// reported failure (nothing written).
int wkztplanWrite(std::int64_t meet, const WKZTPLAN_ZEITPLAN& plan);
// Clears the computed schedule of the meet (session ends, competition times and pauses after them,
// heat times and pauses) in one transaction; session times, relativ and the pauses per heat stay.
// 1, or 0 without a meet or after a reported failure (nothing changed).
int wkztplanClear(std::int64_t meet);
