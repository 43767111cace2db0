// Who gets a certificate, one row per arm of each rule of the choice: the place bounds (lower,
// upper, open, equal, nothing in range), the rankings (all, open, by age or year, one per start),
// a ranking kept out of certificates, a ranking without places, heats that go on to a final, the
// relays (a team, one per swimmer, a team without swimmers), one club, the meet's days and place,
// and the reads that fail.
#include "meet/wkukdexp.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

#include "../db/writers_test.h"
#include "wkplatz_fixture.h"

namespace {

struct Arm {
  const char* name;
  std::vector<std::string> setup;  // statements run on the fixture first
  WKUKDEXP_AUFTRAG order;
  std::vector<std::string> given;  // "ranking|place|name" per certificate, in order
  std::string error;               // with no certificate: a part of the message
};

WKUKDEXP_AUFTRAG places(std::int64_t from, std::int64_t to, int rankings = WKUKDEXP_ALLE) {
  WKUKDEXP_AUFTRAG a;
  a.iMeet = 1;
  a.Wettkaempfe = {10, 11, 12, 13};
  a.iPlatzVon = from;
  a.iPlatzBis = to;
  a.iWertungen = rankings;
  return a;
}
WKUKDEXP_AUFTRAG with(WKUKDEXP_AUFTRAG a, const std::function<void(WKUKDEXP_AUFTRAG&)>& change) {
  change(a);
  return a;
}

// Place 1 of every ranking that gives certificates: 101 (ages) Berg, 103 (open) Dorn, the relays' 120
// (open) TSV Süd and 121 (Masters), 130 (AK 25) Colt, the final's own open ranking Dorn.
const std::vector<std::string> kWinners = {
    "Alter 11-13|1|Berg, Clara", "intern|1|Dorn, Eva", "offen|1|TSV Süd 1", "AK 100-119|1|SV Nord Masters",
    "AK 25|1|Colt, Rolf",        "offen|1|Dorn, Eva"};

const Arm kArms[] = {
    // Place bounds.
    {"from 1 to 1", {}, places(1, 1), kWinners, ""},
    {"from 3 to 3: below and above the bounds left out",
     {},
     places(3, 3),
     {"Alter 11-13|3|Eck, Fee"},
     ""},
    {"from 2 to 2: tied places both",
     {},
     places(2, 2),
     {"Alter 11-13|2|Cox, Dana", "intern|2|Adler, Bea", "intern|2|Berg, Clara", "offen|2|SV Nord Masters",
      "AK 25|2|Bart, Paul", "offen|2|Adler, Bea"},
     ""},
    {"from 4, open upper bound",
     {},
     places(4, 0),
     {"intern|4|Cox, Dana", "intern|5|Eck, Fee"},
     ""},
    {"nothing in a closed range", {}, places(6, 7), {}, "niemand eine Platzierung von 6 bis 7 erreicht"},
    {"nothing in an open range", {}, places(6, 0), {}, "niemand eine Platzierung ab 6 erreicht"},
    // Rankings.
    {"only open rankings", {}, places(1, 1, WKUKDEXP_OFFEN), {"intern|1|Dorn, Eva", "offen|1|TSV Süd 1", "offen|1|Dorn, Eva"}, ""},
    {"only rankings by age or year",
     {},
     places(1, 1, WKUKDEXP_KLASSEN),
     {"Alter 11-13|1|Berg, Clara", "AK 100-119|1|SV Nord Masters", "AK 25|1|Colt, Rolf"},
     ""},
    {"every ranking: a start placed twice gets two",
     {},
     places(1, 2),
     {"Alter 11-13|1|Berg, Clara", "Alter 11-13|2|Cox, Dana", "intern|1|Dorn, Eva", "intern|2|Adler, Bea",
      "intern|2|Berg, Clara", "offen|1|TSV Süd 1", "offen|2|SV Nord Masters", "AK 100-119|1|SV Nord Masters",
      "AK 25|1|Colt, Rolf", "AK 25|2|Bart, Paul", "offen|1|Dorn, Eva", "offen|2|Adler, Bea"},
     ""},
    {"one per start: the first ranking that places it",
     {},
     places(1, 2, WKUKDEXP_ERSTE),
     {"Alter 11-13|1|Berg, Clara", "Alter 11-13|2|Cox, Dana", "intern|1|Dorn, Eva", "intern|2|Adler, Bea",
      "offen|1|TSV Süd 1", "offen|2|SV Nord Masters", "AK 25|1|Colt, Rolf", "AK 25|2|Bart, Paul", "offen|1|Dorn, Eva",
      "offen|2|Adler, Bea"},
     ""},
    // Ranking 100 is kept out of certificates (the row above); let in, it gives them.
    {"ranking 100 let in",
     {"UPDATE standardwertung SET unterdruecken = 0 WHERE id = 100"},
     places(1, 1, WKUKDEXP_KLASSEN),
     {"Jahrgang 2010-2012|1|Adler, Bea", "Jahrgang 2010-2012|1|Berg, Clara", "Alter 11-13|1|Berg, Clara",
      "AK 100-119|1|SV Nord Masters", "AK 25|1|Colt, Rolf"},
     ""},
    // A ranking without places gives none; given places, it gives.
    {"ranking 102 gives places",
     {"UPDATE standardwertung SET keinplatz = 0 WHERE id = 102"},
     places(1, 1, WKUKDEXP_OFFEN),
     {"offen ohne Platz|1|Dorn, Eva", "intern|1|Dorn, Eva", "offen|1|TSV Süd 1", "offen|1|Dorn, Eva"},
     ""},
    // Heats that go on to the final (ranked openly): their open ranking gives way to the final's,
    // their age ranking, which the final lacks, still gives.
    {"heats going on to the final",
     {"UPDATE wettkampf SET art = 1 WHERE id = 10"},
     places(1, 1),
     {"Alter 11-13|1|Berg, Clara", "offen|1|TSV Süd 1", "AK 100-119|1|SV Nord Masters", "AK 25|1|Colt, Rolf",
      "offen|1|Dorn, Eva"},
     ""},
    // Relays: a team; one per swimmer (a team without swimmers stays one, a single start is one).
    {"relays one per swimmer",
     {},
     with(places(1, 1), [](WKUKDEXP_AUFTRAG& a) {
       a.Wettkaempfe = {12, 13};
       a.bJeSchwimmer = true;
     }),
     {"offen|1|TSV Süd 1", "AK 100-119|1|Ost, Ute", "AK 100-119|1|Pohl, Vera", "AK 100-119|1|Quast, Willi",
      "AK 100-119|1|Rau, Xaver", "AK 25|1|Colt, Rolf"},
     ""},
    {"relays one per team",
     {},
     with(places(1, 1), [](WKUKDEXP_AUFTRAG& a) { a.Wettkaempfe = {12, 13}; }),
     {"offen|1|TSV Süd 1", "AK 100-119|1|SV Nord Masters", "AK 25|1|Colt, Rolf"},
     ""},
    // One club: its starts with the places among everyone.
    {"one club",
     {},
     with(places(1, 2), [](WKUKDEXP_AUFTRAG& a) { a.iVerein = 2; }),
     {"Alter 11-13|1|Berg, Clara", "intern|1|Dorn, Eva", "intern|2|Berg, Clara", "offen|1|TSV Süd 1",
      "AK 25|1|Colt, Rolf", "offen|1|Dorn, Eva"},
     ""},
    // Reads that give nothing.
    {"a meet without times", {}, with(places(1, 0), [](WKUKDEXP_AUFTRAG& a) {
       a.iMeet = 2;
       a.Wettkaempfe = {20};
     }), {}, "noch keine Zeiten erfasst"},
    {"the results cannot be read", {"DROP TABLE standardwertung"}, places(1, 0), {},
     "Die Ergebnisse der Veranstaltung konnten nicht gelesen werden."},
};

void PrintTo(const Arm& arm, std::ostream* os) {
  *os << arm.name;
}

class WkukdexpArms : public WritersTest, public testing::WithParamInterface<Arm> {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const std::string& s : placesFixture()) wk({s});
  }
};

TEST_P(WkukdexpArms, GivesTheCertificatesOfItsArm) {
  const Arm& arm = GetParam();
  for (const std::string& s : arm.setup) wk({s});
  std::vector<WKURKUNDE_WERTE> out;
  std::string meetName, error;
  const int ok = wkukdexpCollect(arm.order, out, meetName, error);
  std::vector<std::string> given;
  for (const WKURKUNDE_WERTE& c : out) given.push_back(c.at("wertung") + "|" + c.at("platz") + "|" + c.at("name"));
  EXPECT_EQ(given, arm.given);
  EXPECT_EQ(ok, arm.given.empty() ? 0 : 1);
  if (arm.error.empty())
    EXPECT_EQ(error, "");
  else
    EXPECT_NE(error.find(arm.error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Arms, WkukdexpArms, testing::ValuesIn(kArms), [](const testing::TestParamInfo<Arm>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});

class WkukdexpTexts : public WritersTest {};

// The meet's days and place on every certificate: two days as a range, one day alone; the pool's
// town, else the pool's name.
TEST_F(WkukdexpTexts, CertificatesNameTheMeetsDaysAndPlace) {
  for (const std::string& s : placesFixture()) wk({s});
  struct Case {
    const char* setup;
    const char* datum;
    const char* ort;
  } const cases[] = {
      {"", "01.06.2024 - 02.06.2024", "Kiel"},
      {"UPDATE abschnitt SET datum = 20240601 WHERE id = 2", "01.06.2024", "Kiel"},
      {"UPDATE anlage SET ort = '' WHERE id = 1", "01.06.2024", "Hallenbad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    if (*c.setup) wk({c.setup});
    std::vector<WKURKUNDE_WERTE> out;
    std::string meetName, error;
    ASSERT_EQ(wkukdexpCollect(places(1, 1), out, meetName, error), 1) << error;
    EXPECT_EQ(meetName, "Ostseepokal");
    for (const WKURKUNDE_WERTE& v : out) {
      EXPECT_EQ(v.at("datum"), c.datum);
      EXPECT_EQ(v.at("ort"), c.ort);
      EXPECT_EQ(v.at("veranstaltung"), "Ostseepokal");
    }
  }
}

// "{wettkampf}" names the round as the result list does, one row per round kind; a timed final keeps
// its plain name, as certificates named it before rounds. The event's addition follows, as the start
// list prints it under the name; an empty one (or blanks) adds nothing.
TEST_F(WkukdexpTexts, CertificatesNameTheRoundAndTheAddition) {
  for (const std::string& s : placesFixture()) wk({s});
  const struct {
    int art;
    const char* zusatz;
    const char* wettkampf;
  } cases[] = {{0, "", "50m Brust männlich"},
               {1, "", "50m Brust männlich (Vorlauf)"},
               {2, "", "50m Brust männlich (Zwischenlauf)"},
               {3, "", "50m Brust männlich (Nachschwimmen)"},
               {4, "", "50m Brust männlich (Ausschwimmen)"},
               {5, "", "50m Brust männlich (Finale)"},
               {0, "Pokalwertung", "50m Brust männlich, Pokalwertung"},
               {1, "Masters", "50m Brust männlich (Vorlauf), Masters"},
               {5, "Masters", "50m Brust männlich (Finale), Masters"},
               {5, "  ", "50m Brust männlich (Finale)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.art) + " " + c.zusatz);
    wk({"UPDATE wettkampf SET art = " + std::to_string(c.art) + ", zusatz = '" + c.zusatz + "' WHERE id = 13"});
    std::vector<WKURKUNDE_WERTE> out;
    std::string meetName, error;
    ASSERT_EQ(wkukdexpCollect(with(places(1, 0), [](WKUKDEXP_AUFTRAG& a) { a.Wettkaempfe = {13}; }), out, meetName,
                              error),
              1)
        << error;
    ASSERT_FALSE(out.empty());
    for (const WKURKUNDE_WERTE& v : out) EXPECT_EQ(v.at("wettkampf"), c.wettkampf);
  }
  // One event's addition stays its own: another event of the meet prints none.
  wk({"UPDATE wettkampf SET art = 0, zusatz = 'Masters' WHERE id = 13"});
  std::vector<WKURKUNDE_WERTE> out;
  std::string meetName, error;
  ASSERT_EQ(wkukdexpCollect(places(1, 1), out, meetName, error), 1) << error;
  std::set<std::string> names;
  for (const WKURKUNDE_WERTE& v : out) names.insert(v.at("wettkampf"));
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.find("Masters") != std::string::npos; }),
            1)
      << ::testing::PrintToString(names);
}

}  // namespace
