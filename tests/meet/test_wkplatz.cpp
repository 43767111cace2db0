// Places from the recorded times: rankings of every round with ties, statuses, bounds, gender,
// relays, rankings without places, and what the outputs read of a start.
#include "meet/wkplatz.h"

#include "../db/writers_test.h"
#include "wkplatz_fixture.h"

namespace {

// Gives each test a database filled with the places fixture, plus helpers that run the query, find
// one ranking and turn it into short text. Tests that need exact ties build a round by hand and
// call wkplatzRank directly.
class WkplatzTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
  }

  // The default filter leaves no round out. A result of 1 means the query worked, even when no
  // rounds were found. EXPECT is used because ASSERT cannot stand in a function that returns a
  // value.
  std::vector<WKPLATZ_ROUND> query(std::int64_t meet = 1, const WKPLATZ_FILTER& filter = {}) {
    std::vector<WKPLATZ_ROUND> rounds;
    EXPECT_EQ(wkplatzQuery(meet, rounds, filter), 1);
    return rounds;
  }

  // "name:place" per entry ("name:DS" for a status, "name:-" without place or status).
  static std::vector<std::string> lines(const WKPLATZ_ROUND& round, const WKPLATZ_RANKING& ranking) {
    std::vector<std::string> out;
    // An entry holds only an index into the round's Starts and a place, so the round is needed to
    // get at the name. A place above 0 wins over a status code.
    for (const WKPLATZ_ENTRY& e : ranking.Entries) {
      const WKPLATZ_START& s = round.start(e);
      const std::string name = s.bRelay ? s.zStaffelAnzeige : s.Person.zName;
      out.push_back(name + ":" + (e.iPlatz > 0              ? std::to_string(e.iPlatz)
                                  : !s.zNichtwertung.empty() ? s.zNichtwertung
                                                             : "-"));
    }
    return out;
  }

  // The returned pointer and *round point into the caller's vector: they hold only while that
  // vector lives unchanged. With no match the result is null and *round is left as it was.
  static const WKPLATZ_RANKING* ranking(const std::vector<WKPLATZ_ROUND>& rounds, std::int64_t wettkampf,
                                        std::int64_t id, const WKPLATZ_ROUND** round = nullptr) {
    for (const WKPLATZ_ROUND& r : rounds)
      if (r.iWettkampf == wettkampf)
        for (const WKPLATZ_RANKING& k : r.Rankings)
          if (k.iId == id) {
            if (round) *round = &r;
            return &k;
          }
    return nullptr;
  }
};

TEST_F(WkplatzTest, RankingCases) {
  const std::vector<WKPLATZ_ROUND> rounds = query();
  struct Case {
    const char* what;
    std::int64_t wettkampf, ranking;
    std::vector<std::string> expected;
  };
  // A place is one more than the number of better starts: Adler and Berg tie at 1, so Cox is 3.
  // Statuses follow as DS, AU, ZU, NA, AB, which is not the order of their numeric codes. Ages
  // count from the year of the meet: 11 to 13 in 2024 gives 2024 - 13 = 2011 to 2024 - 11 = 2013.
  // The id -1 stands for the open ranking a round gets when none is stored.
  const std::vector<Case> cases = {
      {"years 2010-2012: both bounds inside, 2009 and 2013 out, the man out, a tie shares place 1 and 2 is "
       "skipped, statuses in their order, no result last",
       10,
       100,
       {"Adler:1", "Berg:1", "Cox:3", "Fink:DS", "Kern:AU", "Lux:ZU", "Gast:NA", "Jung:AB", "Iltis:-"}},
      {"ages 11-13 in 2024: born 2011 to 2013 (Adler of 2010 out)",
       10,
       101,
       {"Berg:1", "Cox:2", "Eck:3", "Fink:DS", "Kern:AU", "Lux:ZU", "Gast:NA", "Jung:AB", "Iltis:-"}},
      {"no places given: the order stays, nobody is placed",
       10,
       102,
       {"Dorn:-", "Adler:-", "Berg:-", "Cox:-", "Eck:-", "Fink:DS", "Kern:AU", "Lux:ZU", "Gast:NA", "Jung:AB",
        "Iltis:-"}},
      {"open ranking: everyone of the event's gender",
       10,
       103,
       {"Dorn:1", "Adler:2", "Berg:2", "Cox:4", "Eck:5", "Fink:DS", "Kern:AU", "Lux:ZU", "Gast:NA", "Jung:AB",
        "Iltis:-"}},
      {"a final without stored ranking ranks in one open ranking", 11, -1, {"Dorn:1", "Adler:2"}},
      {"relays open: a disqualified team is not placed, a team without name shows club and number",
       12,
       120,
       {"TSV Süd 1:1", "SV Nord Masters:2", "SV Nord II:DS"}},
      {"Masters relay class: only the team of that class", 12, 121, {"SV Nord Masters:1"}},
      {"Masters 25 (ages 25-29): born 1999 and 1995 in, 2000 and 1994 out", 13, 130, {"Colt:1", "Bart:2"}},
  };
  for (const Case& c : cases) {
    const WKPLATZ_ROUND* round = nullptr;
    const WKPLATZ_RANKING* k = ranking(rounds, c.wettkampf, c.ranking, &round);
    // The pointer is used on the next line, so a missing ranking ends the test; a wrong order only
    // fails its own case.
    ASSERT_NE(k, nullptr) << c.what;
    EXPECT_EQ(lines(*round, *k), c.expected) << c.what;
  }
}

TEST_F(WkplatzTest, RoundsInProgrammeOrderWithRoundsAndRankingFlags) {
  const std::vector<WKPLATZ_ROUND> rounds = query();
  std::vector<std::string> got;
  for (const WKPLATZ_ROUND& r : rounds) {
    std::string line = std::to_string(r.iNr) + r.zWkArt + "|" + std::to_string(r.iAbsNr) + "|" +
                       std::to_string(r.iJahr) + "|";
    // Each ranking is written as its id with letters for what is switched off: u for no
    // certificates, d for no files, k for no places. So 102k is the ranking that places nobody.
    for (const WKPLATZ_RANKING& k : r.Rankings)
      line += std::to_string(k.iId) + (k.certificates() ? "" : "u") + (k.files() ? "" : "d") +
              (k.bKeinPlatz ? "k" : "") + ",";
    got.push_back(line);
  }
  // Session 1 by position, then session 2 with the final.
  EXPECT_EQ(got, (std::vector<std::string>{"1E|1|2024|100u,101,102k,103d,", "2E|1|2024|120,121,",
                                           "3E|1|2024|130,", "1F|2|2024|-1,"}));
  const WKPLATZ_RANKING* k = ranking(rounds, 10, 100);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->zSieger, "Pokalsiegerin");
  EXPECT_EQ(k->zName, "Jahrgang 2010-2012");
  EXPECT_EQ(ranking(rounds, 11, -1)->zName, "offen");
}

TEST_F(WkplatzTest, StartsCarryPersonClubTimesSplitsReactionAndDisqualification) {
  const std::vector<WKPLATZ_ROUND> rounds = query();
  const WKPLATZ_ROUND* round = nullptr;
  const WKPLATZ_RANKING* k = ranking(rounds, 10, 100, &round);
  ASSERT_NE(k, nullptr);
  // Adler and Berg share place 1, and the name order puts Adler at index 0.
  const WKPLATZ_START& adler = round->start(k->Entries[0]);
  EXPECT_EQ(adler.Person.zName + "," + adler.Person.zVorname, "Adler,Bea");
  // The birth date is one number, year, month, day: 20100305 is 5 March 2010.
  EXPECT_EQ(adler.Person.iDatum, 20100305);
  EXPECT_EQ(adler.Person.iDsvId, 111);
  EXPECT_EQ(adler.Person.zNation1, "GER");
  EXPECT_EQ(adler.zVerein + "|" + std::to_string(adler.iKennzahl) + "|" + std::to_string(adler.iLsv), "SV Nord|1234|6");
  EXPECT_EQ(adler.iZeit, 6000);
  EXPECT_EQ(adler.iLauf, 1);
  EXPECT_EQ(adler.iBahn, 1);
  EXPECT_TRUE(adler.bReaktion);
  EXPECT_EQ(adler.iReaktion, 65);
  // Splits by distance, whatever order they were recorded in.
  EXPECT_EQ(adler.Splits, (std::vector<WKPLATZ_SPLIT>{{25, 1400}, {50, 2900}}));
  // Three placed starts come first, so index 3 is the first one with a status.
  const WKPLATZ_START& fink = round->start(k->Entries[3]);
  EXPECT_EQ(fink.Person.zName, "Fink");
  EXPECT_EQ(fink.iStatus, -1);
  EXPECT_EQ(fink.zDisqBem, "Frühstart");
  EXPECT_EQ(fink.iDisqZeit, 101500);
  // A disqualification counts as a result, while Iltis, with neither time nor status, has none.
  EXPECT_TRUE(fink.bErgebnis);
  const WKPLATZ_START& iltis = round->start(k->Entries.back());
  EXPECT_FALSE(iltis.bErgebnis);

  const WKPLATZ_ROUND* relay = nullptr;
  const WKPLATZ_RANKING* open = ranking(rounds, 12, 120, &relay);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(relay->relay());
  const WKPLATZ_START& team = relay->start(open->Entries[1]);
  ASSERT_TRUE(team.bRelay);
  std::vector<std::string> swimmers;
  // Position and name are joined so that a wrong swimming order fails as well as a wrong name.
  for (const WKPLATZ_PERSON& p : team.Swimmers) swimmers.push_back(std::to_string(p.iPosition) + p.zName);
  EXPECT_EQ(swimmers, (std::vector<std::string>{"1Ost", "2Pohl", "3Quast", "4Rau"}));
  EXPECT_EQ(team.Splits.size(), 3u);
  EXPECT_EQ(team.iStaffelTyp, 4);
  EXPECT_EQ(team.zVerein, "SV Nord");
}

// A relay team's open age bound fits a ranking bound that reaches the birth years the meet's
// rankings name (1995, Masters 25 of event 3, to 2013, ages 11-13 of event 1), whatever rounds are
// placed; a team without statement is not placed in a youth band of such a meet.
TEST_F(WkplatzTest, AnOpenTeamBoundIsPlacedByTheYearsOfTheWholeMeet) {
  struct Case {
    const char* what;
    // Bounds are birth years followed by four zeros: 19950000 stands for 1995.
    std::int64_t min, max;
    std::vector<std::int64_t> only;  // rounds placed (empty: all)
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a band as wide as the meet", 19950000, 20130000, {}, {"TSV Süd 1:1", "SV Nord II:DS"}},
      {"the same, its round alone", 19950000, 20130000, {12}, {"TSV Süd 1:1", "SV Nord II:DS"}},
      {"a youth band", 20100000, 20130000, {}, {}},
      {"a youth band, its round alone", 20100000, 20130000, {12}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case stores its ranking under the same id 122, so the previous one has to go before the
    // insert.
    wk({"DELETE FROM standardwertung WHERE id = 122",
        "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
        " keinplatz) VALUES (122, 12, 3, 0, " + std::to_string(c.min) + ", " + std::to_string(c.max) +
            ", 'Jahrgang', '', 0, 0)"});
    WKPLATZ_FILTER filter;
    // With only round 12 asked for, the rounds whose rankings name 1995 and 2013 are left out of
    // the result. The expected lines must still be those of the full query, so the years cannot be
    // taken from the chosen rounds alone.
    filter.Wettkaempfe = c.only;
    const std::vector<WKPLATZ_ROUND> rounds = query(1, filter);
    const WKPLATZ_ROUND* round = nullptr;
    const WKPLATZ_RANKING* k = ranking(rounds, 12, 122, &round);
    // A band that fits no team is still returned, as a ranking with no entries, so null would be
    // an error even where the expected list is empty.
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(lines(*round, *k), c.expected);
  }
}

TEST_F(WkplatzTest, FilterByNumbersAndIds) {
  WKPLATZ_FILTER filter;
  // Both ends of the number range are included: 2 to 3 gives the rounds of events 12 and 13.
  filter.iNrVon = 2;
  filter.iNrBis = 3;
  std::vector<std::int64_t> got;
  for (const WKPLATZ_ROUND& r : query(1, filter)) got.push_back(r.iWettkampf);
  EXPECT_EQ(got, (std::vector<std::int64_t>{12, 13}));
  // Clears the number range, which would otherwise still apply beside the list of ids.
  filter = {};
  filter.Wettkaempfe = {11, 13};
  got.clear();
  for (const WKPLATZ_ROUND& r : query(1, filter)) got.push_back(r.iWettkampf);
  // The rounds come in programme order, not in the order of the filter: 13 is in session 1, the
  // final 11 in session 2.
  EXPECT_EQ(got, (std::vector<std::int64_t>{13, 11}));
  // Splits and swimmers of rounds left out are not read into the others.
  filter.Wettkaempfe = {12};
  const std::vector<WKPLATZ_ROUND> relay = query(1, filter);
  ASSERT_EQ(relay.size(), 1u);
  // The three starts are the three teams of the relay event.
  EXPECT_EQ(relay[0].Starts.size(), 3u);
}

TEST_F(WkplatzTest, MeetWithoutTimesAndUnknownMeet) {
  // Meet 2 has a round with an entered swimmer but no time: the ranking is built and lists her
  // without a place. An unknown meet is no error either; it gives success and an empty list.
  std::vector<WKPLATZ_ROUND> rounds = query(2);
  ASSERT_EQ(rounds.size(), 1u);
  EXPECT_FALSE(wkplatzHasTimes(rounds));
  ASSERT_EQ(rounds[0].Rankings.size(), 1u);
  EXPECT_EQ(lines(rounds[0], rounds[0].Rankings[0]), (std::vector<std::string>{"Adler:-"}));
  EXPECT_TRUE(wkplatzHasTimes(query(1)));
  EXPECT_TRUE(query(99).empty());
}

TEST_F(WkplatzTest, FailingStatementGivesNoRounds) {
  // Without the table of splits one of the reads must fail. The whole query then reports 0 and
  // hands over no partly filled rounds. It is called directly because the query() helper expects
  // success.
  wk({"DROP TABLE zwischenzeit"});
  std::vector<WKPLATZ_ROUND> rounds;
  EXPECT_EQ(wkplatzQuery(1, rounds), 0);
  EXPECT_TRUE(rounds.empty());
}

TEST_F(WkplatzTest, StatusCodes) {
  // Only -1 to -5 have a code; -6 and 1 check that values just outside that range give an empty
  // text.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, ""}, {-1, "DS"}, {-2, "NA"}, {-3, "AB"}, {-4, "AU"}, {-5, "ZU"}, {-6, ""}, {1, ""}};
  for (const auto& [status, code] : cases) EXPECT_EQ(wkplatzStatusCode(status), code) << status;
}

// A ranking built by hand: three equal times share place 1 and the next is 4th.
TEST_F(WkplatzTest, ThreeWayTieSkipsTwoPlaces) {
  WKPLATZ_ROUND round;
  // The fastest time comes last, so the ranking has to sort. S5 with 2800 is 1st, the three with
  // 2900 share place 2, and S1 follows as 1 + 4 = 5th.
  for (std::int64_t t : {3000, 2900, 2900, 2900, 2800}) {
    WKPLATZ_START& s = round.Starts.emplace_back();
    s.iStart = static_cast<std::int64_t>(round.Starts.size());
    s.Person.zName = "S" + std::to_string(s.iStart);
    s.iZeit = t;
    s.bErgebnis = true;
  }
  WKPLATZ_RANKING k;
  // Entries refer to starts by index and begin with place 0, which means not placed.
  for (std::size_t i = 0; i < round.Starts.size(); ++i) k.Entries.push_back({i, 0});
  wkplatzRank(round, k);
  EXPECT_EQ(lines(round, k), (std::vector<std::string>{"S5:1", "S2:2", "S3:2", "S4:2", "S1:5"}));
}

}  // namespace

namespace {

// Equal places and the unplaced follow the German name order of the lists, not the bytes:
// umlauts beside their base letters, accents as the plain letter, case folded.
TEST_F(WkplatzTest, TiesAndUnplacedInGermanNameOrder) {
  struct Swimmer {
    const char* name;
    const char* first;
    std::int64_t time, status;
    bool result;
  };
  // One swimmer has 2900, six have 3000, two are disqualified and two have no result, so names
  // decide the order inside three groups. Sorted by bytes, the names with an initial umlaut would
  // fall behind Zorn, as would thal with its small letter, and Thévenaz would land behind
  // Thurnherr.
  const Swimmer swimmers[] = {
      {"Zorn", "Ida", 3000, 0, true},       {"Thurnherr", "Lea", 3000, 0, true}, {"Ärger", "Ute", 3000, 0, true},
      {"Thévenaz", "Zoé", 3000, 0, true},   {"thal", "Eva", 3000, 0, true},      {"Özal", "Ada", 2900, 0, true},
      {"Zander", "Kim", 0, 0, false},       {"Ähm", "Bo", 0, 0, false},          {"Ertl", "Ina", 0, -1, true},
      {"Äbi", "Ina", 0, -1, true},          {"Thévenaz", "Anne", 3000, 0, true},
  };
  WKPLATZ_ROUND round;
  for (const Swimmer& w : swimmers) {
    WKPLATZ_START& s = round.Starts.emplace_back();
    s.iStart = static_cast<std::int64_t>(round.Starts.size());
    s.Person.iSportler = s.iStart;
    s.Person.zName = w.name;
    s.Person.zVorname = w.first;
    s.iZeit = w.time;
    s.iStatus = w.status;
    // Filled in by hand, because these starts do not come from the query and lines() prints this
    // text for the unplaced.
    s.zNichtwertung = wkplatzStatusCode(w.status);
    s.bErgebnis = w.result;
  }
  WKPLATZ_RANKING k;
  // The entries go in backwards, so the expected order cannot simply be the order of the table
  // above.
  for (std::size_t i = round.Starts.size(); i-- > 0;) k.Entries.push_back({i, 0});
  wkplatzRank(round, k);
  EXPECT_EQ(lines(round, k),
            (std::vector<std::string>{"Özal:1", "Ärger:2", "thal:2", "Thévenaz:2", "Thévenaz:2", "Thurnherr:2",
                                      "Zorn:2", "Äbi:DS", "Ertl:DS", "Ähm:-", "Zander:-"}));
  // Equal names: by first name ("Anne" before "Zoé").
  std::vector<std::string> firsts;
  // The two Thévenaz lines look the same in the list above, so their order is checked by first
  // name.
  for (const WKPLATZ_ENTRY& e : k.Entries)
    if (round.start(e).Person.zName == "Thévenaz") firsts.push_back(round.start(e).Person.zVorname);
  EXPECT_EQ(firsts, (std::vector<std::string>{"Anne", "Zoé"}));
}

// One club's entries keep the places they got among everyone; the starts of the round stay.
TEST_F(WkplatzTest, KeepClubKeepsPlacesAmongEveryone) {
  std::vector<WKPLATZ_ROUND> rounds = query();
  const std::size_t starts = rounds[0].Starts.size();
  // Berg keeps the place 1 she shares with Adler, although Adler's entry is removed.
  wkplatzKeepClub(rounds, 2);  // TSV Süd
  const WKPLATZ_ROUND* r = nullptr;
  const WKPLATZ_RANKING* k = ranking(rounds, 10, 100, &r);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(lines(*r, *k), (std::vector<std::string>{"Berg:1", "Kern:AU", "Gast:NA", "Iltis:-"}));
  // Entries point into Starts by index; removing starts would make the remaining entries point at
  // the wrong swimmers.
  EXPECT_EQ(rounds[0].Starts.size(), starts);
  k = ranking(rounds, 12, 120, &r);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(lines(*r, *k), (std::vector<std::string>{"TSV Süd 1:1"}));
  // -1 keeps everyone.
  std::vector<WKPLATZ_ROUND> all = query();
  wkplatzKeepClub(all, -1);
  // The temporary from the second query() lives until the end of this statement, which is long
  // enough for the pointer into it.
  EXPECT_EQ(ranking(all, 10, 100)->Entries.size(), ranking(query(), 10, 100)->Entries.size());
}

}  // namespace

namespace {

// The finish judges' order: equal times of one heat are parted by the recorded arrival positions
// (both recorded and different); without an order, with one position only, with the same position
// and across heats they share a place. A start beaten in its heat stays beside an equal time of
// another heat that nobody beat.
TEST_F(WkplatzTest, ArrivalOrderPartsEqualTimesOfOneHeatOnly) {
  struct Swimmer {
    const char* name;
    std::int64_t heat, time, arrival;
  };
  struct Case {
    const char* what;
    std::vector<Swimmer> swimmers;
    std::vector<std::string> expected;
  };
  // The expected places equal one, plus the faster times, plus those of the same time ahead in the
  // same heat. In the case with four equal times, Abel and Bach are unbeaten in their heats and
  // share 1, Cox has one ahead and is 2, Dorn has two and is 3. Eck is slower than all four and is
  // 5. Position 0 means none was recorded, and heat 0 means not seeded, so neither parts a tie.
  const std::vector<Case> cases = {
      {"one heat 0/0", {{"Abel", 1, 3000, 0}, {"Bach", 1, 3000, 0}}, {"Abel:1", "Bach:1"}},
      {"one heat 1/2", {{"Abel", 1, 3000, 1}, {"Bach", 1, 3000, 2}}, {"Abel:1", "Bach:2"}},
      {"one heat 2/1: the order, not the name", {{"Abel", 1, 3000, 2}, {"Bach", 1, 3000, 1}}, {"Bach:1", "Abel:2"}},
      {"two heats equal", {{"Abel", 1, 3000, 1}, {"Bach", 2, 3000, 1}}, {"Abel:1", "Bach:1"}},
      {"two heats, other positions", {{"Abel", 1, 3000, 2}, {"Bach", 2, 3000, 1}}, {"Abel:1", "Bach:1"}},
      {"one position recorded only", {{"Abel", 1, 3000, 0}, {"Bach", 1, 3000, 1}}, {"Abel:1", "Bach:1"}},
      {"a tie kept by the judges (1/1)", {{"Abel", 1, 3000, 1}, {"Bach", 1, 3000, 1}}, {"Abel:1", "Bach:1"}},
      {"unseeded starts have no heat", {{"Abel", 0, 3000, 2}, {"Bach", 0, 3000, 1}}, {"Abel:1", "Bach:1"}},
      {"other times are not touched by the order",
       {{"Abel", 1, 3100, 1}, {"Bach", 1, 3000, 2}},
       {"Bach:1", "Abel:2"}},
      {"three of one heat and one of another: places 1, 1, 2, 3, then 5",
       {{"Dorn", 1, 3000, 3}, {"Cox", 1, 3000, 2}, {"Abel", 1, 3000, 1}, {"Bach", 2, 3000, 4}, {"Eck", 2, 3100, 5}},
       {"Abel:1", "Bach:1", "Cox:2", "Dorn:3", "Eck:5"}},
      {"judges' tie then one behind: 1, 1, 3", {{"Cox", 1, 3000, 2}, {"Abel", 1, 3000, 1}, {"Bach", 1, 3000, 1}},
       {"Abel:1", "Bach:1", "Cox:3"}},
  };
  for (const Case& c : cases) {
    WKPLATZ_ROUND round;
    for (const Swimmer& w : c.swimmers) {
      WKPLATZ_START& s = round.Starts.emplace_back();
      s.iStart = static_cast<std::int64_t>(round.Starts.size());
      s.Person.iSportler = s.iStart;
      s.Person.zName = w.name;
      s.iLauf = w.heat;
      s.iZeit = w.time;
      s.iEinlauf = w.arrival;
      s.bErgebnis = true;
    }
    WKPLATZ_RANKING k;
    for (std::size_t i = 0; i < round.Starts.size(); ++i) k.Entries.push_back({i, 0});
    wkplatzRank(round, k);
    EXPECT_EQ(lines(round, k), c.expected) << c.what;
    // A ranking without places keeps that order and places nobody.
    k.bKeinPlatz = true;
    wkplatzRank(round, k);
    for (const WKPLATZ_ENTRY& e : k.Entries) EXPECT_EQ(e.iPlatz, 0) << c.what;
  }
}

// The arrival position is read with the start: a heat's order stored as "Einlauf übernehmen" stores it.
TEST_F(WkplatzTest, TheQueryReadsTheStoredArrivalOrder) {
  // Both finalists get the same time, so only the arrival can part them: start 14 is Dorn with
  // position 1, start 13 is Adler with position 2. The name order alone would put Adler first.
  wk({"UPDATE start SET endzeit = 5950, einlauf = 2 WHERE id = 13", "UPDATE start SET endzeit = 5950, einlauf = 1 WHERE id = 14"});
  const WKPLATZ_ROUND* r = nullptr;
  std::vector<WKPLATZ_ROUND> rounds = query();
  ASSERT_NE(ranking(rounds, 11, -1, &r), nullptr);
  EXPECT_EQ(lines(*r, r->Rankings[0]), (std::vector<std::string>{"Dorn:1", "Adler:2"}));
  // NULL has to read as no recorded position: the two share place 1 again and stand in name order.
  wk({"UPDATE start SET einlauf = NULL WHERE id IN (13, 14)"});
  rounds = query();
  // Assigning the new result to rounds invalidates the pointer in r, so it is looked up again
  // before use.
  ASSERT_NE(ranking(rounds, 11, -1, &r), nullptr);
  EXPECT_EQ(lines(*r, r->Rankings[0]), (std::vector<std::string>{"Adler:1", "Dorn:1"}));
}

}  // namespace
