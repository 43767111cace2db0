// Finals and semi-finals filled from the results of their qualifying round: who qualifies (the
// places code's ranking, only results that count), ties at the last place (swim-off or free lanes),
// two reserves, lanes by the qualifying time, a withdrawn finalist replaced by the first reserve.
// The plan is a pure function; the fill reads and writes the competition database in one
// transaction. No user interface here (questions go through the system's message boxes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "meet/wkplatz.h"

// Round codes of wettkampf.art that take part in rounds.
constexpr std::int64_t kWkfinaleTimedFinal = 0;
constexpr std::int64_t kWkfinaleHeats = 1;
constexpr std::int64_t kWkfinaleSemi = 2;
constexpr std::int64_t kWkfinaleSwimOff = 4;
constexpr std::int64_t kWkfinaleFinal = 5;

// An event of the meet as filling a round reads it.
struct WKFINALE_WETTKAMPF {
  std::int64_t iId = -1, iNr = 0;
  std::string zName;
  std::int64_t iArt = 0, iDistanz = 0, iSchwimmart = 0, iGens = 0, iAnz = 1;
  std::int64_t iAbschnitt = -1, iAbsNr = 0, iSortPos = 0;
  std::int64_t iQuali = -1;       // wettkampf.quali: the confirmed qualifying event; -1 none
  std::int64_t iQualiDef = -1;    // wettkampf.qualidef: the one the definition file named; -1 none
  std::int64_t iMaxLaeufe = 0;    // heats of a final (A and B final: 2); 0 one
  std::int64_t iFinalbahnen = 0;  // lanes a final heat fills; 0 every lane of the pool
  std::int64_t iErstebahn = 1, iLetztebahn = 8;
  std::int64_t iAnlage = -1;       // pool of the session, -1 none
  std::int64_t iSortierungRf = 0;  // 0: the fastest heat swims last
  std::int64_t iStatus = 0;
  bool round() const { return iArt == kWkfinaleFinal || iArt == kWkfinaleSemi; }
};

// The events of the meet in programme order (session number, position). 1, or 0 after a reported
// failure.
int wkfinaleQueryEvents(std::int64_t meet, std::vector<WKFINALE_WETTKAMPF>& events);
// The events of the meet that bear on the round: itself, what its link may name (its stored
// links, its number, its race: distance, stroke, gender, swimmers per start), the event `chosen`
// (-1 none) and its swim-offs, in programme order. wkfinaleQualifying finds the same link in them
// as in all events. 1, or 0 after a reported failure.
int wkfinaleQueryRoundEvents(std::int64_t meet, std::int64_t round, std::int64_t chosen,
                             std::vector<WKFINALE_WETTKAMPF>& events);

// Where the qualifying event of a round comes from.
enum class WkfinaleQuelle { Keine, Bestaetigt, Definition, Vorschlag };
struct WKFINALE_QUALI {
  std::int64_t iWettkampf = -1;  // index into the events; -1 none
  WkfinaleQuelle quelle = WkfinaleQuelle::Keine;
};
// The qualifying event of events[i]: the host's confirmed one; else the one the definition file
// named; else the round the definition numbers alike (same number: a final's semi-final, else its
// heats, else its timed final; a semi-final's heats); else the proposal: the nearest earlier heats
// (for a final a semi-final first) of the same distance, stroke, gender and swimmers per start.
WKFINALE_QUALI wkfinaleQualifying(const std::vector<WKFINALE_WETTKAMPF>& events, std::size_t i);
// The rounds linked by qualifying, for every event the index of the round it follows, -1 none: a
// final's or semi-final's qualifying event as wkfinaleQualifying finds it where the host confirmed
// it or the definition names it (so a final 103 follows heats 3 once confirmed; a proposal alone
// links nothing), a swim-off's stored final. The one link the places code's marks, the result
// list's grouping and the certificates go by.
std::vector<std::int64_t> wkfinaleLinks(const std::vector<WKFINALE_WETTKAMPF>& events);
// Where a link comes from as the link's text ends: " - bestätigt", " - laut Ausschreibung",
// " - Vorschlag"; empty for none.
std::string wkfinaleSourceText(WkfinaleQuelle quelle);
// The qualifying event of the meet's event as forms show it ("Nr. 3 - 50m Rücken weiblich
// (Vorlauf) - Vorschlag"), "kein Qualifikationswettkampf bekannt" for a final or semi-final
// without one, empty for other events or when the events cannot be read.
std::string wkfinaleQualifyingText(std::int64_t meet, std::int64_t event);
// Why q cannot be the qualifying event of f; empty when it can.
std::string wkfinaleRefusedQualifying(const WKFINALE_WETTKAMPF& f, const WKFINALE_WETTKAMPF& q);
// "Nr. 3 - 50m Rücken weiblich (Vorlauf)": how messages and choosers name an event.
std::string wkfinaleEventText(const WKFINALE_WETTKAMPF& w);

// ---------------------------------------------------------------------------------------------
// The plan

struct WKFINALE_OPTIONEN {
  std::int64_t iErstebahn = 1, iBahnen = 8;  // the pool's lanes
  std::int64_t iFinalbahnen = 0;             // lanes a heat fills; 0 or more than the pool: all
  std::int64_t iLaeufe = 1;                  // heats per ranking (2: A and B final)
  std::int64_t iSortierungRf = 0;            // 0: the fastest heat gets the highest number
  bool bAlleZulassen = false;                // tied swimmers at the cut all qualify where lanes are free
  bool bKreis = false;  // semi-finals: dealt round-robin over the heats as heats of a round are seeded
};

// A start of the final-to-be: the qualifying round's start it comes from.
struct WKFINALE_FINALIST {
  std::size_t iStart = 0;    // index into the qualifying round's Starts
  std::int64_t iZeit = 0;    // qualifying time (entry time of the final)
  std::int64_t iLauf = 0;    // heat number; 0 for a reserve
  std::int64_t iBahn = 0;    // lane; 0 for a reserve
  std::int64_t iErsatz = 0;  // 1 or 2 for the reserves
  std::int64_t iGruppe = 0;  // the ranking (position in the final's rankings) it qualified in
};

// A tie at the last qualifying place that nothing decided yet.
struct WKFINALE_GLEICH {
  std::int64_t iGruppe = 0;
  std::string zWertung;             // the ranking's name; empty for the one of a final ranked as a whole
  std::int64_t iPlatz = 0;          // the shared place
  std::vector<std::size_t> Starts;  // the tied starts (indices into the qualifying round)
  std::int64_t iPlaetze = 0;        // how many of them qualify
  bool bFrei = false;               // the free lanes of the pool take them all
  bool bErneut = false;             // a swim-off ended tied again
  bool bOhneErgebnis = false;       // a swim-off is set but has no result for them yet
  std::vector<std::size_t> Offen;   // bOhneErgebnis: the tied starts still swimming it without a result
  std::int64_t iGrenze = 0;         // 0 the last qualifying place; n the boundary below final n (1: A to B)
};

struct WKFINALE_PLAN {
  std::vector<WKFINALE_FINALIST>
      Finalisten;                       // heats by number, lanes; then the reserves; none while a tie is open
  std::vector<std::int64_t> Laeufe;     // heat numbers
  std::vector<WKFINALE_GLEICH> Gleich;  // undecided ties: nothing may be filled
  std::int64_t iPlaetze = 0;            // qualifying places (lanes x heats, every ranking)
  std::int64_t iQualifiziert = 0;       // swimmers who qualified
  bool decided() const { return Gleich.empty(); }
};

// Qualifies from the qualifying round's placed starts: per ranking of the final where it is ranked
// per age group (two or more rankings, each with bounds; a swimmer counts in the first that fits),
// else as a whole. The swim-off rounds (each ranked as the places code does) decide ties among the
// swimmers they hold, the latest first. Rankings may be empty: the final is ranked as a whole.
// A/B finals: the fastest fill the first final; a tie across that boundary is a tie to decide like
// one at the last place. Semi-finals (bKreis): as heats of a round are seeded, the qualified are
// dealt round-robin over the first three heats, lane by lane from the centre, the rest fill the
// further heats; no boundary between them.
WKFINALE_PLAN wkfinalePlan(const WKPLATZ_ROUND& quali, const std::vector<WKPLATZ_RANKING>& rankings,
                           const std::vector<const WKPLATZ_ROUND*>& swimOffs,
                           const WKFINALE_OPTIONEN& options);

// Whether the final's rankings qualify per ranking.
bool wkfinalePerRanking(const std::vector<WKPLATZ_RANKING>& rankings);

// The name of a start as messages give it: "Adler, Bea" or a relay's team.
std::string wkfinaleStartName(const WKPLATZ_START& s);
// The German text of an undecided tie.
std::string wkfinaleTieText(const WKPLATZ_ROUND& quali, const WKFINALE_GLEICH& tie);

// ---------------------------------------------------------------------------------------------
// Filling

struct WKFINALE_AUFTRAG {
  std::int64_t iVeranstaltung = -1;
  std::int64_t iWettkampf = -1;    // the final or semi-final
  std::int64_t iQuali = -1;        // the qualifying event the host chose; -1: as wkfinaleQualifying finds it
  std::int64_t iLaeufe = -1;       // heats per ranking; -1: the event's
  std::int64_t iFinalbahnen = -1;  // lanes a heat fills; -1: the event's
};

// Fills the final from its qualifying round, asking where the host decides (a withdrawn finalist:
// the reserve, the next placed swimmer or a free lane; heats not all swum; starts already there; a
// tie at the cut). A swimmer withdrawn from the final never comes back by it. Everything in one
// transaction; refusals and failures are said in German and change nothing. 1 when filled,
// replaced, a swim-off set or cancelled by the host; 0 when refused or failed.
int wkfinaleFill(const WKFINALE_AUFTRAG& auftrag);

// Sets a swim-off for the ties: a new event of its own (round "Ausschwimmen", the final's number, in
// the qualifying event's session right after it and the final's earlier swim-offs, linked to the
// final) with a heat per tie. With laeufe and finalbahnen (0 or more) the final keeps the request the
// swim-off came from: the qualifying event, its heats and lanes. One transaction; the new event's id,
// or -1 after a reported failure.
std::int64_t wkfinaleCreateSwimOff(const WKFINALE_WETTKAMPF& final, const WKFINALE_WETTKAMPF& quali,
                                   const WKPLATZ_ROUND& qualiRound, const std::vector<WKFINALE_GLEICH>& ties,
                                   std::int64_t laeufe = -1, std::int64_t finalbahnen = -1);

// The condition of a start that counts as an entry, for the start table as a query names it: every
// start but a final's reserves, who swim only when a finalist withdraws. Entry counts, entry lists
// and fees go by it.
std::string wkfinaleEntryCondition(const std::string& table = "start");

// The reserve mark as start lists show it: "1. Ersatz", "2. Ersatz"; empty for 0. With the ranking
// of a final ranked per age group, in which the reserves are counted: "1. Ersatz (Jahrgang 2012)".
std::string wkfinaleReserveText(std::int64_t ersatz, const std::string& ranking = "");

// A reserve of a final as the start lists, the start-list editor and the boxes name it.
struct WKFINALE_RESERVE {
  std::int64_t iStart = -1;  // start.id
  std::int64_t iErsatz = 0;  // 1, 2
  std::int64_t iGruppe = 0;  // position of its ranking where the final qualifies per ranking, else 0
  std::string zText;         // wkfinaleReserveText with the ranking where there are several
};
// The ranking a reserve of the final qualified in: the first of a final ranked per age group that
// fits it (index into the round's rankings), -1 for a final ranked as a whole.
std::int64_t wkfinaleReserveGroup(const WKPLATZ_ROUND& final, const WKPLATZ_START& start);
// The reserves of the competition (starts with start.ersatz > 0 and no lane) by ranking and mark,
// read with the final's rankings. 1, or 0 after a reported failure.
int wkfinaleQueryReserves(std::int64_t competition, std::vector<WKFINALE_RESERVE>& reserves);
// The ranking of each start of the competition its reserve marks count in (wkfinaleReserveGroup)
// with the ranking's name; -1 and "" for a final ranked as a whole, a start no ranking fits or one
// not in the competition. 1, or 0 after a reported failure.
struct WKFINALE_GROUP {
  std::int64_t iGruppe = -1;
  std::string zName;
};
int wkfinaleQueryGroups(std::int64_t competition, const std::vector<std::int64_t>& starts,
                        std::vector<WKFINALE_GROUP>& groups);

// ---------------------------------------------------------------------------------------------
// A result corrected after the next round was filled

// A filled round (final or semi-final) as a corrected result bears on it.
struct WKFINALE_GEAENDERT {
  std::int64_t iWettkampf = -1;
  std::string zText;         // wkfinaleEventText
  bool bErgebnisse = false;  // it holds results, so it is no longer refilled
};
// The filled rounds (finals, semi-finals) of the meet that no longer hold whom their qualifying
// round qualifies now: their swimmers in lanes (withdrawn ones aside) differ from a fill now, or a
// tie now stands at the cut. A round not filled is never among them. 1, or 0 after a reported
// failure.
int wkfinaleStaleRounds(std::int64_t meet, std::vector<WKFINALE_GEAENDERT>& stale);
// The filled rounds that the stored result of the start changes: the rounds its event qualifies for
// (for a swim-off's start, the round it decides) that are stale now. 1, or 0 after a reported
// failure.
int wkfinaleChangedRounds(std::int64_t start, std::vector<WKFINALE_GEAENDERT>& changed);
// What the correction of a result says about the rounds it changed; empty for none.
std::string wkfinaleChangedText(const std::vector<WKFINALE_GEAENDERT>& changed);
