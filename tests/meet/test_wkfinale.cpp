// Finals filled from their qualifying round: the plan as a table of cases (ties at the cut with and
// without a free lane, swim-offs, statuses, A and B finals, a final per age group), the qualifying
// event found, and the fill on the competition database with its questions and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../db/writers_test.h"
#include "meet/wkfinale.h"
#include "meet/wksetzen.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The plan

// A swimmer of the heats: name, birth year, time (hundredths), status.
struct Swim {
  std::string name;
  std::int64_t year = 2010;
  // Zero means no time recorded, and a zero status means nothing special happened, so a swimmer
  // with both at zero simply has no result yet. Negative values are statuses, and a time may stand
  // beside one: in the statuses case B has 2900 with status -1 and still must not qualify.
  std::int64_t zeit = 0;
  std::int64_t status = 0;
};

// Builds an already ranked round without a database. Position i in swims stays position i in
// Starts, which lines() relies on when it uses a finalist's iStart as an index into heats.Starts.
// The swimmer id is i + 1, so the first swimmer has id 1 while its start id is idBase + 0.
WKPLATZ_ROUND heatsRound(const std::vector<Swim>& swims, std::int64_t idBase = 0) {
  WKPLATZ_ROUND r;
  r.iArt = kWkfinaleHeats;
  r.iGens = 0;
  r.iJahr = 2024;
  for (std::size_t i = 0; i < swims.size(); ++i) {
    WKPLATZ_START s;
    s.iStart = idBase + static_cast<std::int64_t>(i);
    s.Person.iSportler = static_cast<std::int64_t>(i + 1);
    // Names sort like the swimmers' order, so ties keep it.
    s.Person.zName = swims[i].name;
    // The birth date is a number of year, month and day, with month and day left at zero: 2010
    // becomes 20100000. years() builds its bounds the same way, so a swimmer's date falls exactly
    // on the bound of its own year.
    s.Person.iDatum = swims[i].year * 10000;
    s.iZeit = swims[i].zeit;
    s.iStatus = swims[i].status;
    // A status counts as a result even without a time, because the swimmer is then dealt with.
    // Swimmer C with time 0 and status -2 has a result, F with 0 and 0 has none.
    s.bErgebnis = swims[i].zeit > 0 || swims[i].status != 0;
    r.Starts.push_back(s);
  }
  // One ranking without limits takes in every start. Its entries are indexes into r.Starts, so the
  // starts must be complete before it is built, and wkplatzRank has to run before the ranking is
  // copied into the round, or the copy would keep place 0 throughout.
  WKPLATZ_RANKING open;
  for (std::size_t i = 0; i < r.Starts.size(); ++i) open.Entries.push_back({i, 0});
  wkplatzRank(r, open);
  r.Rankings.push_back(open);
  return r;
}

// A swim-off among the swimmers named (their sportler ids follow the heats' order by name); a
// negative time is a status without a time (-2 not started, -3 withdrawn).
WKPLATZ_ROUND swimOff(const WKPLATZ_ROUND& heats,
                      const std::vector<std::pair<std::string, std::int64_t>>& times) {
  // Follows the order of the times given, not the heats' order. A name that no start of the heats
  // carries adds nothing, so a typing error in a case shows up as a missing swimmer rather than as
  // an error here.
  WKPLATZ_ROUND r;
  r.iGens = 0;
  r.iJahr = 2024;
  for (const auto& [name, zeit] : times)
    for (const WKPLATZ_START& h : heats.Starts)
      if (h.Person.zName == name) {
        // Copying the heats' start keeps the swimmer's id, which is what ties the swim-off entry
        // to the same person in the heats. Just the time, the status and the result mark are
        // replaced.
        WKPLATZ_START s = h;
        // One number carries either a time or a status, and max and min take it apart: 3050 gives
        // time 3050 and status 0, -3 gives time 0 and status -3, and 0 gives neither, which stands
        // for a start that is still waiting for its result.
        s.iZeit = std::max<std::int64_t>(zeit, 0);
        s.iStatus = std::min<std::int64_t>(zeit, 0);
        s.bErgebnis = zeit != 0;
        r.Starts.push_back(s);
      }
  WKPLATZ_RANKING open;
  for (std::size_t i = 0; i < r.Starts.size(); ++i) open.Entries.push_back({i, 0});
  wkplatzRank(r, open);
  r.Rankings.push_back(open);
  return r;
}

// Makes a ranking over birth years, both bounds included: years(2010, 2010, ...) runs from
// 20100000 to 20100000 and still holds the swimmers of 2010. The first year doubles as the id, so
// two rankings of one case need different first years.
WKPLATZ_RANKING years(std::int64_t from, std::int64_t to, const std::string& name) {
  WKPLATZ_RANKING r;
  r.iId = from;
  r.iTyp = 0;
  r.iWertMin = from * 10000;
  r.iWertMax = to * 10000;
  r.zName = name;
  return r;
}

// "name@heat/lane" for finalists, "name=E1" for reserves, "tie P<place> a,b k<places> frei|voll"
// for an undecided tie (with "erneut" or "ohne Ergebnis").
std::vector<std::string> lines(const WKPLATZ_ROUND& heats, const WKFINALE_PLAN& plan) {
  // Turns a plan into text so that a whole case can be compared at once and a failure shows
  // readable names. The order of the plan is kept, finalists and reserves before ties, so the
  // expected lists check the order as well as the content.
  std::vector<std::string> out;
  for (const WKFINALE_FINALIST& f : plan.Finalisten) {
    const std::string& name = heats.Starts[f.iStart].Person.zName;
    // A mark above zero makes a reserve, who is written without heat and lane. Zero means the
    // swimmer has a place in the final, so "E=E1" is E as first reserve and "D@1/4" is D in heat 1
    // on lane 4.
    out.push_back(f.iErsatz > 0 ? name + "=E" + std::to_string(f.iErsatz)
                                : name + "@" + std::to_string(f.iLauf) + "/" + std::to_string(f.iBahn));
  }
  for (const WKFINALE_GLEICH& t : plan.Gleich) {
    std::string names;
    for (std::size_t s : t.Starts) names += (names.empty() ? "" : ",") + heats.Starts[s].Person.zName;
    out.push_back("tie P" + std::to_string(t.iPlatz) + " " + names + " k" + std::to_string(t.iPlaetze) +
                  (t.bFrei ? " frei" : " voll") + (t.bErneut ? " erneut" : "") +
                  (t.bOhneErgebnis ? " ohne Ergebnis" : "") + (t.zWertung.empty() ? "" : " " + t.zWertung));
    // Appends the swimmers whose swim-off result is still missing to the line just pushed, so this
    // loop must stay behind the push_back. With D and E both waiting the line ends in "ohne
    // Ergebnis D,E"; with E alone it ends in "ohne Ergebnis E".
    for (std::size_t k = 0; k < t.Offen.size(); ++k)
      out.back() += (k ? "," : " ") + heats.Starts[t.Offen[k]].Person.zName;
  }
  return out;
}

// n swimmers "A".."" with times 100, 200, ... (fastest first).
std::vector<Swim> field(int n, std::int64_t year = 2010) {
  // Swimmer i gets the letter 'A' + i and the time 3000 + 10 * i, so field(6) runs from A with
  // 3000 to F with 3050. No two times are equal, and a case that needs a tie sets it afterwards.
  // The letters allow up to 26 swimmers.
  std::vector<Swim> s;
  for (int i = 0; i < n; ++i)
    s.push_back({std::string(1, static_cast<char>('A' + i)), year, 3000 + 10 * i, 0});
  return s;
}

// Runs wkfinalePlan on its own, without a database, once for each row of the table. A row gives
// the heats, the options, the rankings and perhaps a swim-off, and the plan is compared as the
// text made by lines(). After that, rules that hold for every plan are checked, whatever the row
// expects.
TEST(WkfinalePlan, Cases) {
  struct Case {
    const char* what;
    std::vector<Swim> heats;
    WKFINALE_OPTIONEN options;
    std::vector<WKPLATZ_RANKING> rankings;
    std::vector<std::pair<std::string, std::int64_t>> swimOff;  // empty: none set
    // In the format and order of lines(). When a tie is undecided the list holds nothing but the
    // tie, which also checks that the plan seats nobody until the tie is settled.
    std::vector<std::string> expected;
  };
  WKFINALE_OPTIONEN four;  // lanes 1-4, one final
  four.iBahnen = 4;
  // Six lanes in the pool but four places in the final leaves two lanes free. Those two decide
  // whether a tie at the cut is reported as "frei" or "voll", and they are lanes 0 and 5, since
  // the four fastest take lanes 1 to 4.
  WKFINALE_OPTIONEN fourOfSix = four;  // lanes 0-5, finals on 4 of them
  fourOfSix.iErstebahn = 0;
  fourOfSix.iBahnen = 6;
  fourOfSix.iFinalbahnen = 4;
  WKFINALE_OPTIONEN fourOfSixAll = fourOfSix;
  fourOfSixAll.bAlleZulassen = true;
  // Two finals of four lanes make eight places. By default the fastest four are put into the last
  // heat, so A swims in heat 2; abUp turns this round and puts A into heat 1.
  WKFINALE_OPTIONEN ab = four;
  ab.iLaeufe = 2;
  WKFINALE_OPTIONEN abUp = ab;
  abUp.iSortierungRf = 1;
  WKFINALE_OPTIONEN three = four;
  three.iBahnen = 3;
  // Two heats of two lanes give four places in all. bKreis deals the swimmers out to the heats in
  // turn instead of filling one heat after the other: A goes to heat 2, B to heat 1, C to heat 2
  // and D to heat 1.
  WKFINALE_OPTIONEN semis = four;  // two semi-finals of 2 lanes in a pool of 6
  semis.iBahnen = 6;
  semis.iFinalbahnen = 2;
  semis.iLaeufe = 2;
  semis.bKreis = true;
  WKFINALE_OPTIONEN semisAll = semis;
  semisAll.bAlleZulassen = true;

  // field(6) gives D, at index 3, the time 3030 and E 3040. Setting E to 3030 makes two swimmers
  // share place 4, the last place of a final on four lanes, while F stays behind them as a clear
  // sixth.
  std::vector<Swim> tieAtCut = field(6);
  tieAtCut[4].zeit = tieAtCut[3].zeit;  // D and E share place 4
  std::vector<Swim> threeAtCut = field(7);
  // The chain is assigned from right to left, so E and F both receive D's 3030. With one place
  // left for three swimmers, two are over, exactly as many as the free lanes in fourOfSix.
  // fourAtCut has three over, which is one too many.
  threeAtCut[4].zeit = threeAtCut[5].zeit = threeAtCut[3].zeit;  // D, E and F share place 4
  std::vector<Swim> fourAtCut = field(8);
  fourAtCut[4].zeit = fourAtCut[5].zeit = fourAtCut[6].zeit = fourAtCut[3].zeit;  // D to G share place 4
  std::vector<Swim> tieInside = field(6);
  tieInside[1].zeit = tieInside[0].zeit;  // A and B share place 1
  // The traps are B and G: B would be the fastest with 2900 and G has a time too, but both carry a
  // status. That leaves A, D and H, who take the lanes 2, 3 and 1 in this order, while lane 4
  // stays empty.
  std::vector<Swim> statuses = {{"A", 2010, 3000, 0},  {"B", 2010, 2900, -1}, {"C", 2010, 0, -2},
                                {"D", 2010, 3100, 0},  {"E", 2010, 0, -3},    {"F", 2010, 0, 0},
                                {"G", 2010, 3300, -4}, {"H", 2010, 3200, 0}};
  // J is the fastest by far but born in 2009. With rankings for 2010 and 2011 J belongs to neither
  // and stays out; as soon as an open ranking stands beside them the event qualifies as a whole,
  // and J takes the centre lane.
  std::vector<Swim> twoYears = {{"A", 2010, 3000, 0}, {"B", 2011, 3010, 0}, {"C", 2010, 3020, 0},
                                {"D", 2011, 3030, 0}, {"E", 2010, 3040, 0}, {"F", 2011, 3050, 0},
                                {"G", 2010, 3060, 0}, {"H", 2011, 3070, 0}, {"I", 2010, 3080, 0},
                                {"J", 2009, 2000, 0}};
  // Lanes are filled from the centre, then right and left in turn. On lanes 1 to 4 the order is 2,
  // 3, 1, 4, so A has lane 2 and D lane 4. On the pool with lanes 0 to 5 the same four lanes come
  // first, and swimmers let in beyond the four places go on to 0 and then 5.
  const std::vector<Case> cases = {
      {"the four fastest, fastest in the centre lane, then outward right and left; the next two are reserves",
       field(7),
       four,
       {},
       {},
       {"C@1/1", "A@1/2", "B@1/3", "D@1/4", "E=E1", "F=E2"}},
      {"statuses in the heats count not: disqualified, not started, withdrawn, gave up and no result stay "
       "out; "
       "fewer swimmers than lanes leave lanes free and no reserve",
       statuses,
       four,
       {},
       {},
       {"H@1/1", "A@1/2", "D@1/3"}},
      {"a tie inside the final decides nothing: both swim",
       tieInside,
       four,
       {},
       {},
       {"C@1/1", "A@1/2", "B@1/3", "D@1/4", "E=E1", "F=E2"}},
      {"a tie at the last place without a free lane is never decided silently",
       tieAtCut,
       four,
       {},
       {},
       {"tie P4 D,E k1 voll"}},
      {"a tie at the last place where the pool has free lanes: the host is asked",
       tieAtCut,
       fourOfSix,
       {},
       {},
       {"tie P4 D,E k1 frei"}},
      {"two tied left out and exactly two free lanes: the host may let them all in",
       threeAtCut,
       fourOfSix,
       {},
       {},
       {"tie P4 D,E,F k1 frei"}},
      {"all three let in take exactly the two free lanes",
       threeAtCut,
       fourOfSixAll,
       {},
       {},
       {"E@1/0", "C@1/1", "A@1/2", "B@1/3", "D@1/4", "F@1/5", "G=E1"}},
      {"three tied left out and two free lanes: no room for all",
       fourAtCut,
       fourOfSix,
       {},
       {},
       {"tie P4 D,E,F,G k1 voll"}},
      {"the host lets both in: the fifth swims on the next lane outward",
       tieAtCut,
       fourOfSixAll,
       {},
       {},
       {"E@1/0", "C@1/1", "A@1/2", "B@1/3", "D@1/4", "F=E1"}},
      {"letting both in needs a free lane: without one the tie stays",
       tieAtCut,
       [&] {
         // Called on the spot to get a copy of four with one switch changed. Permission to let
         // everyone in does not create a lane: all four lanes are taken by the four places, so the
         // expected tie still says "voll".
         WKFINALE_OPTIONEN o = four;
         o.bAlleZulassen = true;
         return o;
       }(),
       {},
       {},
       {"tie P4 D,E k1 voll"}},
      {"a swim-off decides: its winner swims, the loser is the first reserve",
       tieAtCut,
       four,
       {},
       {{"D", 3050}, {"E", 3040}},
       {"C@1/1", "A@1/2", "B@1/3", "E@1/4", "D=E1", "F=E2"}},
      {"a swim-off tied again decides nothing",
       tieAtCut,
       four,
       {},
       {{"D", 3050}, {"E", 3050}},
       {"tie P4 D,E k1 voll erneut"}},
      {"a swim-off without results yet decides nothing",
       tieAtCut,
       four,
       {},
       {{"D", 0}, {"E", 0}},
       {"tie P4 D,E k1 voll ohne Ergebnis D,E"}},
      {"a swim-off one of them withdrew from: the one there qualifies without a time",
       tieAtCut,
       four,
       {},
       {{"D", -3}, {"E", 0}},
       {"C@1/1", "A@1/2", "B@1/3", "E@1/4", "D=E1", "F=E2"}},
      {"a swim-off one of them did not start: the other qualifies",
       tieAtCut,
       four,
       {},
       {{"D", 0}, {"E", -2}},
       {"C@1/1", "A@1/2", "B@1/3", "D@1/4", "E=E1", "F=E2"}},
      {"a swim-off where one has swum and one has no time yet waits for that one",
       tieAtCut,
       four,
       {},
       {{"D", 3050}, {"E", 0}},
       {"tie P4 D,E k1 voll ohne Ergebnis E"}},
      {"three for one place, one not started: the two there still swim it out",
       threeAtCut,
       four,
       {},
       {{"D", 3050}, {"E", 0}, {"F", -2}},
       {"tie P4 D,E,F k1 voll ohne Ergebnis E"}},
      {"three for one place, two gone: the one there qualifies, the others are the reserves",
       threeAtCut,
       four,
       {},
       {{"D", -3}, {"E", 0}, {"F", -2}},
       {"C@1/1", "A@1/2", "B@1/3", "E@1/4", "D=E1", "F=E2"}},
      {"everyone tied gone from the swim-off decides nothing",
       tieAtCut,
       four,
       {},
       {{"D", -3}, {"E", -2}},
       {"tie P4 D,E k1 voll erneut"}},
      {"semi-finals: a tie at the last place where lanes are free is asked",
       tieAtCut,
       semis,
       {},
       {},
       {"tie P4 D,E k1 frei"}},
      {"semi-finals, all let in: the one beyond the places takes a free lane of the last semi-final",
       tieAtCut,
       semisAll,
       {},
       {},
       {"E@1/2", "B@1/3", "D@1/4", "A@2/3", "C@2/4", "F=E1"}},
      {"A and B final: the fastest in the A final, which swims last",
       field(11),
       ab,
       {},
       {},
       {"G@1/1", "E@1/2", "F@1/3", "H@1/4", "C@2/1", "A@2/2", "B@2/3", "D@2/4", "I=E1", "J=E2"}},
      {"A and B final counted upward: the A final is heat 1",
       field(10),
       abUp,
       {},
       {},
       {"C@1/1", "A@1/2", "B@1/3", "D@1/4", "G@2/1", "E@2/2", "F@2/3", "H@2/4", "I=E1", "J=E2"}},
      {"a final per birth year: each ranking qualifies its own, reserves per ranking; a swimmer of no "
       "ranking stays out",
       twoYears,
       three,
       {years(2010, 2010, "JG 2010"), years(2011, 2011, "JG 2011")},
       {},
       {"E@1/1", "A@1/2", "C@1/3", "F@2/1", "B@2/2", "D@2/3", "G=E1", "I=E2", "H=E1"}},
      {"a final with an open ranking beside age groups qualifies as a whole",
       twoYears,
       three,
       {years(2010, 2010, "JG 2010"), WKPLATZ_RANKING{}},
       {},
       {"B@1/1", "J@1/2", "A@1/3", "C=E1", "D=E2"}},
  };
  for (const Case& c : cases) {
    const WKPLATZ_ROUND heats = heatsRound(c.heats);
    WKPLATZ_ROUND off;
    // Holds pointers to rounds, not copies, so off has to be filled before it is added and must
    // live until the plan is made. An empty vector means that no swim-off was set, which differs
    // from a swim-off whose starts have no results.
    std::vector<const WKPLATZ_ROUND*> offs;
    if (!c.swimOff.empty()) {
      off = swimOff(heats, c.swimOff);
      offs.push_back(&off);
    }
    const WKFINALE_PLAN plan = wkfinalePlan(heats, c.rankings, offs, c.options);
    EXPECT_EQ(lines(heats, plan), c.expected) << c.what;
    // A plan is decided exactly when it has no open tie. Checking this in every row keeps
    // decided() and the list of ties from drifting apart.
    EXPECT_EQ(plan.decided(), plan.Gleich.empty()) << c.what;
    // One swimmer per lane, every lane in the pool.
    std::set<std::pair<std::int64_t, std::int64_t>> lanes;
    // Reserves are passed over because they hold no lane. For an undecided tie there is nobody to
    // check, so the loop has no effect there.
    for (const WKFINALE_FINALIST& f : plan.Finalisten)
      if (f.iErsatz == 0) {
        // insert reports false in second when the pair of heat and lane is already in the set, so
        // two swimmers on one lane fail here even if a row's expected list were wrong in the same
        // way.
        EXPECT_TRUE(lanes.insert({f.iLauf, f.iBahn}).second) << c.what;
        EXPECT_GE(f.iBahn, c.options.iErstebahn) << c.what;
        // The upper bound is excluded: with first lane 0 and six lanes the valid numbers are 0 to
        // 5. Comparing with the count alone would wrongly accept or refuse lanes in pools that
        // start at another number.
        EXPECT_LT(f.iBahn, c.options.iErstebahn + c.options.iBahnen) << c.what;
      }
  }
}

// Checks the sentence the host reads. The tied time of 3030 hundredths appears as 0:30,30, and the
// new names keep their alphabetical order, because tied swimmers are listed by name.
TEST(WkfinalePlan, TieTextNamesTheTiedAndTheirPlaces) {
  std::vector<Swim> s = field(6);
  s[4].zeit = s[3].zeit;
  s[3].name = "Dorn";
  s[4].name = "Eck";
  const WKPLATZ_ROUND heats = heatsRound(s);
  WKFINALE_OPTIONEN o;
  o.iBahnen = 4;
  const WKFINALE_PLAN plan = wkfinalePlan(heats, {}, {}, o);
  // Has to stop the test on failure, since the next check reads Gleich[0] and an empty list would
  // have no such element.
  ASSERT_EQ(plan.Gleich.size(), 1u);
  EXPECT_EQ(
      wkfinaleTieText(heats, plan.Gleich[0]),
      "Gleichstand auf Platz 4 des Vorlaufs: Dorn (0:30,30), Eck (0:30,30). Nur einer von ihnen kann sich "
      "qualifizieren.");
}

// ---------------------------------------------------------------------------------------------
// The qualifying event

TEST(WkfinaleQualifying, StoredDefinitionProposalOrNone) {
  // Builds an event from number and kind, with defaults that make it a 50 m race of stroke 3 for
  // women. Kind 1 is a heats event, 2 a semi-final and 5 a final; the later arguments are given
  // just where an event must not match the race.
  auto ev = [](std::int64_t id, std::int64_t nr, std::int64_t art, std::int64_t distanz = 50,
               std::int64_t stroke = 3, std::int64_t gens = 0) {
    WKFINALE_WETTKAMPF w;
    w.iId = id;
    w.iNr = nr;
    w.iArt = art;
    w.iDistanz = distanz;
    w.iSchwimmart = stroke;
    w.iGens = gens;
    return w;
  };
  // Heats 3 (50 back women), heats 4 (50 back men), heats 5 (100 back women), semi 103, final 103,
  // final 6 (200 back women).
  std::vector<WKFINALE_WETTKAMPF> events = {ev(1, 3, 1),   ev(2, 4, 1, 50, 3, 1), ev(3, 5, 1, 100),
                                            ev(4, 103, 2), ev(5, 103, 5),         ev(6, 6, 5, 200)};
  struct Case {
    const char* what;
    std::size_t event;
    std::int64_t expected;  // index, -1 none
    WkfinaleQuelle quelle;
  };
  // The second row shows how a proposal is found. Semi-final 103 has no earlier round with its
  // number, so the race counts: index 2 is 100 m and index 1 is for men, which leaves index 0. The
  // last two rows keep apart a final with no match and an event that is never filled, both with
  // -1.
  const std::vector<Case> cases = {
      {"a final qualifies from the semi-final of its number", 4, 3, WkfinaleQuelle::Definition},
      {"a semi-final numbered apart: the nearest earlier heats of the same race are proposed", 3, 0,
       WkfinaleQuelle::Vorschlag},
      {"a final without any earlier round of its race has none", 5, -1, WkfinaleQuelle::Keine},
      {"heats are no round to fill", 0, -1, WkfinaleQuelle::Keine},
  };
  for (const Case& c : cases) {
    const WKFINALE_QUALI q = wkfinaleQualifying(events, c.event);
    EXPECT_EQ(q.iWettkampf, c.expected) << c.what;
    EXPECT_EQ(q.quelle, c.quelle) << c.what;
  }
  // Final 103: the host's choice comes first, then the round the definition file named, then the
  // same number. A link to an event the meet no longer holds is no link.
  struct Order {
    const char* what;
    // These are event ids, while expected is an index into events. The ids run from 1 in list
    // order, so id 1 is index 0 and id 4 is index 3. Id 99 belongs to no event and plays the
    // deleted one.
    std::int64_t quali, qualiDef;  // event ids, -1 none
    std::int64_t expected;
    WkfinaleQuelle quelle;
  };
  // Each row gives one source a different answer from the next one, so a wrong order of precedence
  // cannot pass unnoticed. In the third row the host says id 1 and the file id 3; index 0 shows
  // that the host wins.
  const std::vector<Order> order = {
      {"neither: the semi-final of the same number", -1, -1, 3, WkfinaleQuelle::Definition},
      {"the file names heats 3 although semi 103 has the number", -1, 1, 0, WkfinaleQuelle::Definition},
      {"the host confirmed heats 3 over the file's heats 5", 1, 3, 0, WkfinaleQuelle::Bestaetigt},
      {"the host confirmed semi 103 over the file's heats 3", 4, 1, 3, WkfinaleQuelle::Bestaetigt},
      {"the file's event is gone: the same number", -1, 99, 3, WkfinaleQuelle::Definition},
      {"the host's event is gone: the file's", 99, 1, 0, WkfinaleQuelle::Definition},
  };
  for (const Order& c : order) {
    // Both links are written in every round, so nothing of the previous row remains although the
    // same events are used again.
    events[4].iQuali = c.quali;
    events[4].iQualiDef = c.qualiDef;
    EXPECT_EQ(wkfinaleQualifying(events, 4).iWettkampf, c.expected) << c.what;
    EXPECT_EQ(wkfinaleQualifying(events, 4).quelle, c.quelle) << c.what;
    // The links of the whole meet must agree with the single lookup, or a list of all events would
    // show another qualifying round than the one used for filling.
    EXPECT_EQ(wkfinaleLinks(events)[4], c.expected) << c.what;
  }
  events[4].iQuali = 1;
  events[4].iQualiDef = -1;
  // Another distance, stroke or gender is refused, in German.
  EXPECT_EQ(wkfinaleRefusedQualifying(events[4], events[2]),
            "Der Qualifikationswettkampf Nr. 5 (Vorlauf) hat eine andere Strecke oder Schwimmart als Nr. 103 "
            "(Finale).");
  EXPECT_NE(wkfinaleRefusedQualifying(events[4], events[1]).find("anderes Geschlecht"), std::string::npos);
  // An empty text means that the pair is accepted. The final comes first and the qualifying event
  // second, and the sentences above name them accordingly.
  EXPECT_EQ(wkfinaleRefusedQualifying(events[4], events[0]), "");
}

// ---------------------------------------------------------------------------------------------
// Filling on the database

// Meet 1, pool of lanes 1-4: heats (event 3, row 1) of six women with times, the final (event 3,
// row 2, session 2), and a 100 m heats (row 3) of another distance.
class WkfinaleTest : public WritersTest {
 protected:
  // Lays out the smallest meet that can be filled: two sessions in one pool of four lanes, heats
  // with results and an empty final of the same number. The base class has to set up first,
  // because the inserts need its database.
  void SetUp() override {
    WritersTest::SetUp();
    wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (1, 'Vierer', 1, 4)",
        "INSERT INTO veranstaltung (id, name) VALUES (1, 'Pokal')",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240601, 1),"
        " (2, 1, 2, 20240601, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, "
        "sortierungrf,"
        " status) VALUES (1, 1, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 1, 0, 2),"
        " (2, 2, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 5, 0, 0),"
        " (3, 1, 4, 2, '100m Rücken weiblich', 1, 100, 3, 0, 1, 0, 0)",
        "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV Nord')",
        "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (1, 'Adler', 'Bea', 0, "
        "20100101, 1),"
        " (2, 'Berg', 'Cleo', 0, 20100101, 1), (3, 'Cox', 'Dana', 0, 20100101, 1), (4, 'Dorn', 'Eva', 0, "
        "20100101, 1),"
        " (5, 'Eck', 'Fee', 0, 20100101, 1), (6, 'Fink', 'Gina', 0, 20100101, 1), (7, 'Gast', 'Hanna', 0, "
        "20100101, 1)",
        "INSERT INTO lauf (id, wettkampf, nr) VALUES (1, 1, 1), (2, 1, 2)"});
    // Indexed by start id minus one: start 1 has 3000 and start 6 has 3050, ten hundredths apart.
    // Start 7 has no time and gets status -2, so six swimmers can qualify: four for the lanes and
    // two as reserves.
    const int times[] = {3000, 3010, 3020, 3030, 3040, 3050, 0};
    for (int i = 1; i <= 7; ++i)
      wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) "
          "VALUES (" +
          std::to_string(i) + ", " + std::to_string(i) + ", -1, 1, " + std::to_string(1 + i % 2) + ", " +
          std::to_string(1 + i / 2) + ", 3100, " + std::to_string(times[i - 1]) + ", " +
          (i == 7 ? "-2" : "0") + ")"});
  }
  // Gives each result row as one text with its columns joined by "|", which is why the expected
  // values below look like "1|1|0|2".
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  // The defaults ask to fill event 2 without naming a qualifying event, so the fill must find the
  // link itself. A second argument stands for the host's choice.
  static WKFINALE_AUFTRAG order(std::int64_t final = 2, std::int64_t quali = -1) {
    WKFINALE_AUFTRAG a;
    a.iVeranstaltung = 1;
    a.iWettkampf = final;
    a.iQuali = quali;
    return a;
  }
  // The final's starts: name, heat, lane, entry time, reserve mark.
  static std::vector<std::string> finalists(std::int64_t final = 2) {
    // The left join keeps starts without a heat, and COALESCE shows "-" for them. Sorting by the
    // reserve mark puts reserves last; among the others a start without a heat comes first, as
    // SQLite sorts NULL before numbers. This is why a withdrawn finalist heads the list.
    return q(
        "SELECT sportler.name, COALESCE(CAST(lauf.nr AS TEXT), '-'), start.bahn, start.meldezeit, start.ersatz, "
        "start.status"
        " FROM start JOIN sportler ON start.sportler = sportler.id LEFT JOIN lauf ON start.lauf = lauf.id"
        " WHERE start.wettkampf = " +
        std::to_string(final) + " ORDER BY start.ersatz, lauf.nr, start.bahn");
  }
  // Takes every column of starts, heats and events, so comparing two snapshots shows a changed
  // link or sort position as well as a changed start. The fixed order by id keeps the comparison
  // from depending on how rows are stored.
  static std::vector<std::string> snapshot() {
    std::vector<std::string> all = q("SELECT * FROM start ORDER BY id");
    for (const std::string& r : q("SELECT * FROM lauf ORDER BY id")) all.push_back(r);
    for (const std::string& r : q("SELECT * FROM wettkampf ORDER BY id")) all.push_back(r);
    return all;
  }
};

TEST_F(WkfinaleTest, FillsTheFinalFromTheHeatsWithReservesAndTheLink) {
  ASSERT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(finalists(),
            (std::vector<std::string>{"Cox|1|1|3020|0|0", "Adler|1|2|3000|0|0", "Berg|1|3|3010|0|0",
                                      "Dorn|1|4|3030|0|0", "Eck|-|-1|3040|1|0", "Fink|-|-1|3050|2|0"}));
  // The link the definition gave is stored with the heats and lanes, and the final counts as seeded.
  EXPECT_EQ(q("SELECT quali, maxlaeufe, finalbahnen, status FROM wettkampf WHERE id = 2"),
            (std::vector<std::string>{"1|1|0|2"}));
  EXPECT_TRUE(
      saw("Nr. 3 - 50m Rücken weiblich (Finale) wurde mit 4 Qualifizierten aus Nr. 3 - 50m Rücken weiblich "
          "(Vorlauf) gefüllt. 1. Ersatz: Eck, Fee. 2. Ersatz: Fink, Gina."));
  // Seeding the filled final again leaves it as it is, reserves and lanes, and says so.
  const std::vector<std::string> filled = finalists();
  // The ordinary seeding is pointed at the final that was just filled. It would otherwise sort the
  // swimmers by entry time and give reserves a lane, so it must return 0, meaning that it seeded
  // nothing, and leave the list as it is.
  WKSETZEN_AUFTRAG s;
  s.iVeranstaltung = 1;
  s.umfang = WksetzenUmfang::Wettkampf;
  s.iWettkampf = 2;
  // Messages add up in shown, so it is emptied here; otherwise a text from the fill could satisfy
  // or spoil the checks on what the seeding says.
  shown.clear();
  EXPECT_EQ(wksetzenSeed(s), 0);  // nothing seeded
  EXPECT_EQ(finalists(), filled);
  EXPECT_TRUE(saw("Wettkampf Nr. 3 - 50m Rücken weiblich (Finale): Der Wettkampf wurde mit \"Finale füllen\" "
                  "gefüllt und nicht neu gesetzt"));
  EXPECT_FALSE(saw("bereits Läufe gesetzt"));
}

// Every refusal has to return 0, name its reason and write nothing. The cases share one database,
// so each is undone at the end of the loop before the next one starts.
TEST_F(WkfinaleTest, BadInputIsSaidAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> setup;
    WKFINALE_AUFTRAG order;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"heats without results yet",
       {"UPDATE start SET endzeit = 0, status = 0 WHERE wettkampf = 1"},
       order(),
       "Der Qualifikationswettkampf Nr. 3 - 50m Rücken weiblich (Vorlauf) hat noch keine Ergebnisse; Nr. 3 - "
       "50m Rücken "
       "weiblich (Finale) wurde nicht gefüllt."},
      {"a qualifying event of another distance",
       {},
       order(2, 3),
       "Der Qualifikationswettkampf Nr. 4 - 100m Rücken weiblich (Vorlauf) hat eine andere Strecke oder "
       "Schwimmart als "
       "Nr. 3 - 50m Rücken weiblich (Finale). Das Finale wurde nicht gefüllt."},
      {"a confirmed qualifying event of another distance",
       {"UPDATE wettkampf SET quali = 3 WHERE id = 2"},
       order(),
       "Der Qualifikationswettkampf Nr. 4 - 100m Rücken weiblich (Vorlauf) hat eine andere Strecke"},
      {"the definition's qualifying event of another distance",
       {"UPDATE wettkampf SET qualidef = 3 WHERE id = 2"},
       order(),
       "Der Qualifikationswettkampf Nr. 4 - 100m Rücken weiblich (Vorlauf) hat eine andere Strecke"},
      {"heats are no round to fill", {}, order(1), "ist kein Finale und kein Zwischenlauf"},
      {"a final that already holds a result",
       {"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, endzeit, status)"
        " VALUES (50, 1, -1, 2, -1, -1, 2990, 0)"},
       order(),
       "enthält bereits 1 Ergebnis; es wird nicht neu gefüllt, damit keines verloren geht."},
      {"a session without pool",
       {"UPDATE abschnitt SET anlage = -1 WHERE id = 2"},
       order(),
       "Dem Abschnitt ist keine Anlage mit Bahnen zugeordnet"},
  };
  for (const Case& c : cases) {
    for (const std::string& s : c.setup) wk({s});
    // Taken after the case's own setup, so that the comparison covers the fill alone and not the
    // rows the case changed on purpose.
    const std::vector<std::string> before = snapshot();
    shown.clear();
    EXPECT_EQ(wkfinaleFill(c.order), 0) << c.what;
    EXPECT_EQ(snapshot(), before) << c.what;
    EXPECT_TRUE(saw(c.said)) << c.what << ": " << (told().empty() ? "" : told().front());
    // Undo the case's setup by starting the fixture's rows over.
    wk({"DELETE FROM start WHERE id = 50",
        "UPDATE start SET endzeit = 3000 + 10 * (id - 1) WHERE wettkampf = 1 AND id < 7",
        "UPDATE abschnitt SET anlage = 1", "UPDATE wettkampf SET quali = NULL, qualidef = NULL WHERE id = 2"});
  }
}

// The trigger lets two starts into the final and aborts the third insert, so the failure comes in
// the middle of writing. The snapshot must then match again, which needs the heat, the first two
// starts and the event's link to be undone together.
TEST_F(WkfinaleTest, AFailedWriteLeavesNothingHalfFilled) {
  wk({"CREATE TRIGGER third BEFORE INSERT ON start WHEN NEW.wettkampf = 2 AND"
      " (SELECT COUNT(*) FROM start WHERE wettkampf = 2) >= 2 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  const std::vector<std::string> before = snapshot();
  EXPECT_EQ(wkfinaleFill(order()), 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(saw("konnte nicht gefüllt werden. Die Datenbank bleibt unverändert."));
  // The report of success contains "gefüllt." with its full stop, while the failure says "gefüllt
  // werden", so this check catches a success told by mistake and does not hit the failure text.
  EXPECT_FALSE(saw("gefüllt."));
}

TEST_F(WkfinaleTest, FillingAgainAsksFirst) {
  ASSERT_EQ(wkfinaleFill(order()), 1);
  const std::vector<std::string> filled = snapshot();
  shown.clear();
  // Answers are queued by the title of the box. Cancelling still returns 1: the return value tells
  // a refusal or failure apart from a run that ended as the host wished, so the unchanged snapshot
  // is what proves the cancel.
  answers["Finale füllen"].push_back(0);  // "Abbrechen"
  EXPECT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(snapshot(), filled);
  EXPECT_TRUE(saw("enthält bereits 6 Starts (ohne Ergebnis)."));
  // A faster time recorded in the heats, and the host fills again.
  wk({"UPDATE start SET endzeit = 2900 WHERE id = 6"});
  // Fink's new 2900 is the fastest time, so she moves from second reserve to lane 2. Adler, Berg
  // and Cox follow on lanes 3, 1 and 4, and Dorn drops from the final to first reserve.
  answers["Finale füllen"].push_back(1);
  EXPECT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(finalists(),
            (std::vector<std::string>{"Berg|1|1|3010|0|0", "Fink|1|2|2900|0|0", "Adler|1|3|3000|0|0",
                                      "Cox|1|4|3020|0|0", "Dorn|-|-1|3030|1|0", "Eck|-|-1|3040|2|0"}));
}

TEST_F(WkfinaleTest, AWithdrawnFinalistIsReplacedByTheFirstReserveAfterAsking) {
  ASSERT_EQ(wkfinaleFill(order()), 1);
  // Berg (heat 1, lane 3) withdrawn before the final.
  wk({"UPDATE start SET status = -3 WHERE wettkampf = 2 AND sportler = 2"});
  shown.clear();
  const std::vector<std::string> withdrawn = snapshot();
  // This box has other buttons than the one for filling again: here 3 cancels and 1 moves the
  // reserve up. The number is the position in the box shown, so a button added or moved changes
  // the answers in these tests.
  answers["Finale füllen"].push_back(3);  // "Abbrechen"
  EXPECT_EQ(wkfinaleFill(order()), 1);
  EXPECT_TRUE(saw("Berg, Cleo (Lauf 1, Bahn 3) ist in Nr. 3 - 50m Rücken weiblich (Finale) abgemeldet."));
  EXPECT_TRUE(saw("Soll der 1. Ersatz, Eck, Fee, auf Bahn 3 nachrücken?"));
  EXPECT_EQ(snapshot(), withdrawn);
  answers["Finale füllen"].push_back(1);  // "Nachrücken"
  // Berg keeps her start and reserve mark 0 but loses heat and lane, which frees lane 3. Eck's
  // mark changes from 1 to 0 and Fink's from 2 to 1, while the other finalists must not be seeded
  // anew.
  EXPECT_EQ(wkfinaleFill(order()), 1);
  // Eck swims in Berg's lane, the other lanes as seeded, Fink is the first reserve now.
  EXPECT_EQ(finalists(),
            (std::vector<std::string>{"Berg|-|-1|3010|0|-3", "Cox|1|1|3020|0|0", "Adler|1|2|3000|0|0",
                                      "Eck|1|3|3040|0|0", "Dorn|1|4|3030|0|0", "Fink|-|-1|3050|1|0"}));
}

// Follows one tie through its whole course: asked and cancelled, a swim-off set, no result yet,
// tied again, and decided. Each step builds on the rows the previous one left, so the steps cannot
// be reordered.
TEST_F(WkfinaleTest, ATieAtTheCutSetsASwimOffWhoseResultDecides) {
  wk({"UPDATE start SET endzeit = 3030 WHERE id = 5"});  // Dorn and Eck share place 4
  const std::vector<std::string> before = snapshot();
  answers["Finale füllen"].push_back(3);  // "Abbrechen"
  EXPECT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_TRUE(saw(
      "Gleichstand auf Platz 4 des Vorlaufs: Dorn, Eva (0:30,30), Eck, Fee (0:30,30). Nur einer von ihnen "
      "kann sich qualifizieren."));
  EXPECT_TRUE(saw("Soll ein Ausschwimmen angesetzt werden? Für alle ist keine Bahn frei."));

  answers["Finale füllen"].push_back(1);  // "Ausschwimmen ansetzen"
  EXPECT_EQ(wkfinaleFill(order()), 1);
  // The swim-off: an event of its own after the heats, linked to the final, the two in the centre.
  EXPECT_EQ(q("SELECT nr, abschnitt, sortpos, art, distanz, schwimmart, quali, status FROM wettkampf WHERE "
              "art = 4"),
            (std::vector<std::string>{"3|1|2|4|50|3|2|2"}));
  EXPECT_EQ(q("SELECT sportler, bahn, meldezeit FROM start WHERE wettkampf = (SELECT id FROM wettkampf WHERE "
              "art = 4)"
              " ORDER BY bahn"),
            (std::vector<std::string>{"4|2|3030", "5|3|3030"}));
  // Setting the swim-off must not fill the final in part, not even with the three swimmers whose
  // places are certain.
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE wettkampf = 2"), (std::vector<std::string>{"0"}));

  // Without its result the final waits.
  shown.clear();
  // Returns 0 here, unlike a cancelled question, because the fill refuses to go on while the
  // deciding times are missing.
  EXPECT_EQ(wkfinaleFill(order()), 0);
  EXPECT_TRUE(saw("Das Ausschwimmen hat noch keine Ergebnisse"));
  // Tied again: said, nothing filled, a new swim-off may be set.
  wk({"UPDATE start SET endzeit = 3025 WHERE wettkampf = (SELECT id FROM wettkampf WHERE art = 4)"});
  shown.clear();
  answers["Finale füllen"].push_back(3);
  EXPECT_EQ(wkfinaleFill(order()), 1);
  EXPECT_TRUE(
      saw("Das Ausschwimmen endete erneut mit Gleichstand: Dorn, Eva (0:30,30), Eck, Fee (0:30,30)."));
  EXPECT_EQ(q("SELECT COUNT(*) FROM start WHERE wettkampf = 2"), (std::vector<std::string>{"0"}));
  // Eck wins the swim-off: she swims the final, Dorn is the first reserve.
  wk({"UPDATE start SET endzeit = 3020 WHERE sportler = 5 AND wettkampf = (SELECT id FROM wettkampf WHERE "
      "art = 4)"});
  // No answer is needed now: Eck's 3020 beats Dorn's 3025. The swim-off decides just who gets the
  // place; the entry time in the final stays the 3030 from the heats for both of them.
  EXPECT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(finalists(),
            (std::vector<std::string>{"Cox|1|1|3020|0|0", "Adler|1|2|3000|0|0", "Berg|1|3|3010|0|0",
                                      "Eck|1|4|3030|0|0", "Dorn|-|-1|3030|1|0", "Fink|-|-1|3050|2|0"}));
}

TEST_F(WkfinaleTest, ATieWhereALaneIsFreeLetsBothIn) {
  // Lanes 0-5, finals on 4 of them.
  wk({"UPDATE anlage SET erstebahn = 0, letztebahn = 5", "UPDATE wettkampf SET finalbahnen = 4 WHERE id = 2",
      "UPDATE start SET endzeit = 3030 WHERE id = 5"});
  answers["Finale füllen"].push_back(2);  // "Alle zulassen"
  EXPECT_EQ(wkfinaleFill(order()), 1);
  EXPECT_TRUE(saw("Soll ein Ausschwimmen angesetzt werden, oder sollen alle auf freien Bahnen ins Finale?"));
  // Five swim although the final has four places: Eck takes lane 0, the next one outward after
  // lane 4. With both tied swimmers in, Fink is the first reserve and not the second.
  EXPECT_EQ(finalists(),
            (std::vector<std::string>{"Eck|1|0|3030|0|0", "Cox|1|1|3020|0|0", "Adler|1|2|3000|0|0",
                                      "Berg|1|3|3010|0|0", "Dorn|1|4|3030|0|0", "Fink|-|-1|3050|1|0"}));
}

// Semi-finals of two lanes each in a pool of six: the swimmer let in beyond the places takes a free
// lane of a semi-final, and filling again keeps every start (it failed on the doubled lane).
TEST_F(WkfinaleTest, SemiFinalsLetAllInOnFreeLanesAndFillAgain) {
  wk({"UPDATE anlage SET letztebahn = 6", "UPDATE wettkampf SET art = 2, finalbahnen = 2 WHERE id = 2",
      "UPDATE start SET endzeit = 3030 WHERE id = 5"});
  WKFINALE_AUFTRAG a = order();
  // Two semi-finals on two lanes each give four places, and Dorn and Eck share the fourth. Each
  // heat uses lanes 3 and 4 of the six, so there is a free lane beside them for the one beyond the
  // places.
  a.iLaeufe = 2;
  answers["Finale füllen"].push_back(2);  // "Alle zulassen"
  ASSERT_EQ(wkfinaleFill(a), 1);
  EXPECT_TRUE(saw("Soll ein Ausschwimmen angesetzt werden, oder sollen alle auf freien Bahnen in den Zwischenlauf?"));
  EXPECT_FALSE(saw("ins Finale"));
  const std::vector<std::string> filled = {"Eck|1|2|3030|0|0",   "Berg|1|3|3010|0|0", "Dorn|1|4|3030|0|0",
                                           "Adler|2|3|3000|0|0", "Cox|2|4|3020|0|0",  "Fink|-|-1|3050|1|0"};
  EXPECT_EQ(finalists(), filled);
  shown.clear();
  // Two boxes come one after the other: first the tie is asked again, then whether to fill anew.
  // The assignment also replaces anything left in the queue, so the order of the two numbers must
  // match the order of the boxes.
  answers["Finale füllen"] = {2, 1};  // "Alle zulassen", "Neu füllen"
  EXPECT_EQ(wkfinaleFill(a), 1);
  EXPECT_TRUE(saw("Neu gefüllt bleibt jeder Start, wie er ist.")) << told().back();
  EXPECT_FALSE(saw("konnte nicht gefüllt werden"));
  EXPECT_EQ(finalists(), filled);
}

// A tie between the A and the B final: everyone tied swims, so no lane is missing and only a
// swim-off decides which final.
TEST_F(WkfinaleTest, ATieBetweenTwoFinalsOffersOnlyASwimOff) {
  // Two finals on four lanes offer eight places for six swimmers, so Dorn and Eck swim in any
  // case. Their shared place 4 lies on the border between the finals, and the question is just
  // which of them gets the last lane of the A final.
  wk({"UPDATE start SET endzeit = 3030 WHERE id = 5"});
  WKFINALE_AUFTRAG a = order();
  a.iLaeufe = 2;
  const std::vector<std::string> before = snapshot();
  answers["Finale füllen"].push_back(3);  // "Abbrechen"
  EXPECT_EQ(wkfinaleFill(a), 1);
  EXPECT_TRUE(saw("Nur einer von ihnen kann ins A-Finale."));
  EXPECT_TRUE(saw("Soll ein Ausschwimmen angesetzt werden?"));
  EXPECT_FALSE(saw("keine Bahn frei"));
  EXPECT_FALSE(saw("freien Bahnen"));
  EXPECT_EQ(snapshot(), before);
}

// A swim-off not swum by everyone: who is there qualifies once the others withdrew or did not start;
// without the times of those there, the final waits and the box names them.
TEST_F(WkfinaleTest, ASwimOffDecidesForWhoIsThere) {
  struct Case {
    const char* what;
    std::vector<std::string> swimOff;  // updates of the swim-off's starts
    int result;
    std::vector<std::string> final;  // the final's starts afterwards
    std::string said;
  };
  // Finds the swim-off by its kind, as its id is given when it is set. This works as long as one
  // such event exists, which the cleaning at the start of each case ensures.
  const std::string off = "wettkampf = (SELECT id FROM wettkampf WHERE art = 4)";
  const std::vector<Case> cases = {
      {"Dorn withdrew from the swim-off",
       {"UPDATE start SET status = -3 WHERE sportler = 4 AND " + off},
       1,
       {"Cox|1|1|3020|0|0", "Adler|1|2|3000|0|0", "Berg|1|3|3010|0|0", "Eck|1|4|3030|0|0", "Dorn|-|-1|3030|1|0",
        "Fink|-|-1|3050|2|0"},
       "wurde mit 4 Qualifizierten"},
      {"Eck did not start",
       {"UPDATE start SET status = -2 WHERE sportler = 5 AND " + off},
       1,
       {"Cox|1|1|3020|0|0", "Adler|1|2|3000|0|0", "Berg|1|3|3010|0|0", "Dorn|1|4|3030|0|0", "Eck|-|-1|3030|1|0",
        "Fink|-|-1|3050|2|0"},
       "wurde mit 4 Qualifizierten"},
      {"nobody swam it yet",
       {},
       0,
       {},
       "Das Ausschwimmen hat noch keine Ergebnisse (ohne Ergebnis: Dorn, Eva; Eck, Fee); Nr. 3 - 50m Rücken "
       "weiblich (Finale) wurde nicht gefüllt."},
      {"Dorn swam, Eck's time is missing",
       {"UPDATE start SET endzeit = 3020 WHERE sportler = 4 AND " + off},
       0,
       {},
       "Das Ausschwimmen hat noch keine Ergebnisse (ohne Ergebnis: Eck, Fee);"},
  };
  wk({"UPDATE start SET endzeit = 3030 WHERE id = 5"});  // Dorn and Eck share place 4
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the starts of the final as well as the last case's swim-off. With starts left in the
    // final, the fill would ask about filling again and take the answer meant for the tie.
    wk({"DELETE FROM start WHERE wettkampf <> 1", "DELETE FROM lauf WHERE wettkampf <> 1",
        "DELETE FROM wettkampf WHERE art = 4"});
    answers["Finale füllen"] = {1};  // "Ausschwimmen ansetzen"
    ASSERT_EQ(wkfinaleFill(order()), 1);
    for (const std::string& u : c.swimOff) wk({u});
    shown.clear();
    // A cancelling answer lies ready in case a question does come, so the run goes on and the
    // checks below can report the unwanted box.
    answers["Finale füllen"] = {3};  // no second swim-off: nothing may ask for one
    EXPECT_EQ(wkfinaleFill(order()), c.result);
    EXPECT_EQ(finalists(), c.final);
    EXPECT_TRUE(saw(c.said)) << (told().empty() ? "" : told().back());
    EXPECT_FALSE(saw("erneut"));
    EXPECT_FALSE(saw("Soll ein Ausschwimmen"));
  }
}

// "Finale füllen" with 3 lanes, a tie, a swim-off: the final keeps the request (the qualifying
// event, heats, lanes), the swim-off swims right after the heats it decides (a second one after the
// first), before the final in the same session, and the fill after it plans 3 lanes.
TEST_F(WkfinaleTest, ASwimOffKeepsTheRequestAndSwimsRightAfterItsRound) {
  // Moves the final into the heats' session at position 3, behind the 100 m heats, so that the
  // place of the swim-off in the programme can be seen. It must push both of those events back.
  wk({"UPDATE wettkampf SET abschnitt = 1, sortpos = 3 WHERE id = 2",
      "UPDATE start SET endzeit = 3020 WHERE id = 4"});  // Cox and Dorn share place 3
  WKFINALE_AUFTRAG a = order();
  a.iFinalbahnen = 3;
  answers["Finale füllen"] = {1};
  ASSERT_EQ(wkfinaleFill(a), 1);
  // The status is still 0 because the final has no seeded starts yet, but qualifying event, heats
  // and lanes are already stored. Without this the later fill, which names no lanes, would not
  // know about the three.
  EXPECT_EQ(q("SELECT quali, maxlaeufe, finalbahnen, status FROM wettkampf WHERE id = 2"),
            (std::vector<std::string>{"1|1|3|0"}));
  const std::string first = q("SELECT id FROM wettkampf WHERE art = 4").at(0);
  // The swim-off takes position 2, the 100 m heats move from 2 to 3 and the final from 3 to 4. The
  // next check makes sure that the positions remain a row without gaps or doubles.
  EXPECT_EQ(q("SELECT id FROM wettkampf WHERE abschnitt = 1 ORDER BY sortpos"),
            (std::vector<std::string>{"1", first, "3", "2"}));
  EXPECT_EQ(q("SELECT sortpos FROM wettkampf WHERE abschnitt = 1 ORDER BY sortpos"),
            (std::vector<std::string>{"1", "2", "3", "4"}));
  // Tied again: a second swim-off, after the first.
  wk({"UPDATE start SET endzeit = 3025 WHERE wettkampf = " + first});
  answers["Finale füllen"] = {1};
  ASSERT_EQ(wkfinaleFill(order()), 1);
  EXPECT_TRUE(saw("Das Ausschwimmen endete erneut mit Gleichstand"));
  // The newest event has the highest id. The first swim-off stays in the database, so searching by
  // kind alone would now find two events.
  const std::string second = q("SELECT MAX(id) FROM wettkampf WHERE art = 4").at(0);
  ASSERT_NE(second, first);
  EXPECT_EQ(q("SELECT id FROM wettkampf WHERE abschnitt = 1 ORDER BY sortpos"),
            (std::vector<std::string>{"1", first, second, "3", "2"}));
  EXPECT_EQ(q("SELECT finalbahnen FROM wettkampf WHERE id = 2"), (std::vector<std::string>{"3"}));
  // Dorn wins the second: the final of 3 lanes, as asked before the swim-offs.
  wk({"UPDATE start SET endzeit = 3010 WHERE sportler = 4 AND wettkampf = " + second,
      "UPDATE start SET endzeit = 3015 WHERE sportler = 3 AND wettkampf = " + second});
  shown.clear();
  // Both swim-offs are present, the first still tied at 3025, so the decision has to come from the
  // second: Dorn's 3010 against Cox's 3015. Dorn takes the third place on lane 1 and Cox becomes
  // first reserve.
  ASSERT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(finalists(), (std::vector<std::string>{"Dorn|1|1|3020|0|0", "Adler|1|2|3000|0|0", "Berg|1|3|3010|0|0",
                                                   "Cox|-|-1|3020|1|0", "Eck|-|-1|3040|2|0"}));
}

// Three tied in a pool numbered from 0: the swim-off seats the third on lane 0.
TEST_F(WkfinaleTest, ASwimOffReachesLaneZero) {
  // Dorn, Eck and Fink all have 3030 and share place 4. In a pool with lanes 0 to 3 the order from
  // the centre is 1, 2, 0, so the third swimmer lands on lane number 0, which must not be taken
  // for "no lane".
  wk({"UPDATE anlage SET erstebahn = 0, letztebahn = 3", "UPDATE start SET endzeit = 3030 WHERE id IN (5, 6)"});
  answers["Finale füllen"] = {1};
  ASSERT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(q("SELECT s.sportler || '|' || s.bahn || '|' || l.nr FROM start s JOIN lauf l ON s.lauf = l.id"
              " WHERE s.wettkampf = (SELECT id FROM wettkampf WHERE art = 4) ORDER BY s.sportler"),
            (std::vector<std::string>{"4|1|1", "5|2|1", "6|0|1"}));
}

// The fill's narrow read of the heats (counted results only, no splits or marks) places them as
// the full read does: equal times parted by the arrival order, a status and a missing time left out.
TEST_F(WkfinaleTest, TheNarrowReadPlacesAsTheFullRead) {
  // Starts 1, 2 and 3 all have 3000. Start 3 arrived before start 1, so they get places 1 and 2;
  // start 2 has no arrival order and shares place 1. Three swimmers are then ahead of start 4,
  // which therefore gets place 4, and start 6 gets 5.
  wk({"UPDATE start SET endzeit = 3000, einlauf = 2 WHERE id = 1", "UPDATE start SET endzeit = 3000, einlauf = 1 WHERE id = 3",
      "UPDATE start SET endzeit = 3000 WHERE id = 2", "UPDATE start SET status = -1 WHERE id = 5",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 1, 25, 1500)"});
  // Lists start id and place for placed entries alone. Unplaced entries must be skipped, because
  // the full read holds the disqualified and the not started and the narrow one does not, though
  // both agree on the places.
  auto places = [](const std::vector<WKPLATZ_ROUND>& rounds) {
    std::vector<std::string> out;
    for (const WKPLATZ_ROUND& r : rounds)
      for (const WKPLATZ_RANKING& k : r.Rankings)
        for (const WKPLATZ_ENTRY& e : k.Entries)
          if (e.iPlatz > 0) out.push_back(std::to_string(r.start(e).iStart) + ":" + std::to_string(e.iPlatz));
    return out;
  };
  WKPLATZ_FILTER filter;
  filter.Wettkaempfe = {1};
  std::vector<WKPLATZ_ROUND> full, narrow;
  ASSERT_EQ(wkplatzQuery(1, full, filter), 1);
  filter.NurGewertet = {1};
  ASSERT_EQ(wkplatzQueryPlaces(1, narrow, filter), 1);
  EXPECT_EQ(places(narrow), places(full));
  EXPECT_EQ(places(narrow), (std::vector<std::string>{"2:1", "3:1", "1:2", "4:4", "6:5"}));
  ASSERT_EQ(narrow.size(), 1u);
  EXPECT_EQ(narrow[0].Starts.size(), 5u);  // the disqualified and the one not started are not read
  EXPECT_TRUE(narrow[0].Starts[0].Splits.empty());
}

// The fill reads only the events that bear on the final; they give the link all events give.
TEST_F(WkfinaleTest, TheFinalsOwnEventsGiveTheLinkOfAllEvents) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art) VALUES"
      " (4, 1, 5, 3, '50m Rücken männlich', 1, 50, 3, 1, 1), (5, 1, 6, 4, '50m Rücken weiblich', 1, 50, 3, 0, 1),"
      " (6, 1, 7, 5, '50m Brust weiblich', 1, 50, 1, 0, 1), (7, 2, 3, 2, '50m Rücken weiblich', 1, 50, 3, 0, 4)",
      "UPDATE wettkampf SET quali = 2 WHERE id = 7"});
  // The setups are not undone, so each case builds on the one before: number 103 from the second
  // case still holds in the later ones, and the fourth clears the definition's link so that the
  // host's stands alone. Reordering the rows changes what they test.
  const struct {
    const char* what;
    const char* setup;
    std::int64_t chosen;
  } cases[] = {
      {"the same number", "UPDATE wettkampf SET nr = 3 WHERE id = 2", -1},
      {"numbered apart: the nearest earlier heats of the race", "UPDATE wettkampf SET nr = 103 WHERE id = 2", -1},
      {"the definition's heats of another number", "UPDATE wettkampf SET qualidef = 5 WHERE id = 2", -1},
      {"the host's heats of another race", "UPDATE wettkampf SET quali = 6, qualidef = NULL WHERE id = 2", -1},
      {"the host's choice on the page", "UPDATE wettkampf SET quali = NULL WHERE id = 2", 4},
  };
  for (const auto& c : cases) {
    wk({c.setup});
    std::vector<WKFINALE_WETTKAMPF> all, own;
    ASSERT_EQ(wkfinaleQueryEvents(1, all), 1);
    ASSERT_EQ(wkfinaleQueryRoundEvents(1, 2, c.chosen, own), 1);
    EXPECT_LT(own.size(), all.size()) << c.what;
    // Gives the id of the linked event and not its index, as the same event stands at different
    // positions in the two lists. -1 means no link and -2 that the final itself is missing from
    // the list.
    auto linked = [](const std::vector<WKFINALE_WETTKAMPF>& events) {
      for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].iId == 2) {
          const WKFINALE_QUALI q = wkfinaleQualifying(events, i);
          return q.iWettkampf < 0 ? std::int64_t(-1) : events[static_cast<std::size_t>(q.iWettkampf)].iId;
        }
      return std::int64_t(-2);
    };
    EXPECT_EQ(linked(own), linked(all)) << c.what;
    // Two lists that both find nothing would also be equal, so a real link is demanded here.
    EXPECT_GE(linked(own), 0) << c.what;
    for (std::int64_t id : {std::int64_t(7), c.chosen}) {  // the swim-off and the chosen event are there
      if (id < 0) continue;
      EXPECT_TRUE(std::any_of(own.begin(), own.end(), [id](const WKFINALE_WETTKAMPF& w) { return w.iId == id; }))
          << c.what;
    }
  }
}

TEST_F(WkfinaleTest, AFinalNumberedApartTakesTheProposedHeatsTheHostConfirms) {
  wk({"UPDATE wettkampf SET nr = 103 WHERE id = 2"});
  std::vector<WKFINALE_WETTKAMPF> events;
  ASSERT_EQ(wkfinaleQueryEvents(1, events), 1);
  // The list follows session and sort position, not the id: events 1 and 3 are in the first
  // session and the final in the second, which puts the final at index 2 and its heats at index 0.
  const WKFINALE_QUALI found = wkfinaleQualifying(events, 2);
  ASSERT_EQ(found.iWettkampf, 0);
  EXPECT_EQ(found.quelle, WkfinaleQuelle::Vorschlag);
  // Naming the heats in the order is the confirmation. The fill stores them as the host's choice,
  // so the same lookup that called them a proposal must report them as confirmed after the events
  // are read again.
  ASSERT_EQ(wkfinaleFill(order(2, 1)), 1);
  ASSERT_EQ(wkfinaleQueryEvents(1, events), 1);
  EXPECT_EQ(wkfinaleQualifying(events, 2).quelle, WkfinaleQuelle::Bestaetigt);
}

}  // namespace
