// Rows of the competition pickers: the meets of the competition database with the date and pool of
// their first session, the default meet for today, and the clubs of a meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A meet as the meet pickers list it.
struct WKPICK_MEET {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iDatum = 0;       // date of session 1 (yyyymmdd), 0 without one
  std::int64_t iBahnlaenge = 0;  // pool length of session 1, 0 without one
};

// A club as the club pickers list it.
struct WKPICK_CLUB {
  std::int64_t iId = -1;
  std::string zName;
  std::int64_t iDsv = 0;
};

// Every meet once, the latest session 1 first, meets without one last. 1, or 0 after a failure,
// reported under context (rows then empty).
int wkpickQueryMeets(std::vector<WKPICK_MEET>& rows, const std::string& context = "");
// Position of the meet preselected when no current meet is chosen: the one whose session 1 is the
// nearest on or after today; the first when all lie on one side of today. A meet without session 1
// counts as past.
std::size_t wkpickDefaultMeet(const std::vector<WKPICK_MEET>& rows, std::int64_t today);
// "dd.mm.yyyy - name", the date empty without session 1.
std::string wkpickMeetText(const WKPICK_MEET& meet);

// The clubs of a meet by name. 1, or 0 after a reported failure.
int wkpickQueryClubs(std::int64_t meet, std::vector<WKPICK_CLUB>& rows);
// "name (dsv)"; the name alone for a club without number.
std::string wkpickClubText(const WKPICK_CLUB& club);

// A session as the session pickers list it.
struct WKPICK_SESSION {
  std::int64_t iId = -1;
  std::int64_t iNr = 0;
  std::int64_t iDatum = 0;   // yyyymmdd
  std::int64_t iBeginn = 0;  // hhmmss; with zRelativ the time after the session it names
  std::string zRelativ;      // empty: iBeginn is a time of day
};

// A competition as the competition pickers list it.
struct WKPICK_COMPETITION {
  std::int64_t iId = -1;
  std::int64_t iNr = 0;
  std::string zName;
  std::int64_t iArt = 0;  // CONV_ROUND code of the round
  std::int64_t iLauf = 1;  // a swim-off's run among the swim-offs of its number (2: the second)
};

// The sessions of a meet by number. 1, or 0 after a reported failure.
int wkpickQuerySessions(std::int64_t meet, std::vector<WKPICK_SESSION>& rows);
// "nr - dd.mm.yyyy, hh:mm".
std::string wkpickSessionText(const WKPICK_SESSION& session);
// The competitions of a meet in session and running order, or (session set, meet ignored) of one
// session in running order. 1, or 0 after a reported failure.
int wkpickQueryCompetitions(std::int64_t meet, std::int64_t session, std::vector<WKPICK_COMPETITION>& rows);
// The round as an event's name carries it: " (Vorlauf)", " (Finale)", " (Ausschwimmen)"; empty for
// a timed final, so a meet without rounds names its events as before, unless timedFinal asks for
// " (Entscheidung)" (the result list's titles).
std::string wkpickRoundSuffix(std::int64_t art, bool timedFinal = false);
// "3 - 50m Brust weiblich (Vorlauf)": how choosers, lists, printed documents and boxes name an
// event, so that the rounds of one number (heats, final, swim-off) differ everywhere. Without a
// name "3 (Vorlauf)".
std::string wkpickEventText(std::int64_t nr, const std::string& name, std::int64_t art, bool timedFinal = false);
// The competition as the competition choosers list it (wkpickEventText); in a meet with rounds
// (meetRounds) a timed final says so too; a further swim-off of one number says its run
// ("(Ausschwimmen 2)").
std::string wkpickCompetitionText(const WKPICK_COMPETITION& competition, bool meetRounds = false);
// Whether the competitions include a round (heats, semi-final, final, swim-off, ...).
bool wkpickHasRounds(const std::vector<WKPICK_COMPETITION>& competitions);
