// Result list data: what it prints of the places (no line without result, no withdrawn entry), which
// rounds are not complete yet, and one club's list and certificates with the places among everyone.
#include "meet/wkergliste.h"
#include "meet/wkukdexp.h"

#include "../db/writers_test.h"
#include "wkplatz_fixture.h"

namespace {

class WkerglisteTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
  }
  static std::vector<std::string> printed(const std::vector<WKPLATZ_ROUND>& rounds, std::int64_t ranking) {
    std::vector<std::string> out;
    for (const WKPLATZ_ROUND& r : rounds)
      for (const WKPLATZ_RANKING& k : r.Rankings)
        if (k.iId == ranking)
          for (const WKPLATZ_ENTRY& e : k.Entries)
            if (wkerglistePrinted(r.start(e))) out.push_back(wkerglisteName(r.start(e)) + ":" + std::to_string(e.iPlatz));
    return out;
  }
};

TEST_F(WkerglisteTest, PrintsOnlyResultsAndNamesTheRoundsNotComplete) {
  std::vector<WKPLATZ_ROUND> rounds;
  ASSERT_EQ(wkerglisteRead(1, {10, 11, 12, 13}, rounds), 1);
  // Iltis has no result and Jung withdrew: neither has a line; every status has one.
  EXPECT_EQ(printed(rounds, 101), (std::vector<std::string>{"Berg, Clara:1", "Cox, Dana:2", "Eck, Fee:3",
                                                            "Fink, Gina:0", "Kern, Lena:0", "Lux, Mia:0",
                                                            "Gast, Hanna:0"}));
  EXPECT_TRUE(wkerglisteHasLines(rounds));
  EXPECT_EQ(wkerglisteIncomplete(rounds),
            (std::vector<std::string>{"Wettkampf 1 - 100m Freistil weiblich (Entscheidung)"}));
  // Once Iltis has a time the event is complete; a withdrawn entry never keeps it open.
  wk({"UPDATE start SET endzeit = 6300 WHERE id = 9"});
  ASSERT_EQ(wkerglisteRead(1, {10, 11, 12, 13}, rounds), 1);
  EXPECT_TRUE(wkerglisteIncomplete(rounds).empty());
  // Meet 2: one start, no result: nothing to print, the event named as not complete.
  ASSERT_EQ(wkerglisteRead(2, {20}, rounds), 1);
  EXPECT_FALSE(wkerglisteHasLines(rounds));
  EXPECT_EQ(wkerglisteIncomplete(rounds), (std::vector<std::string>{"Wettkampf 1 - 50m Freistil weiblich (Entscheidung)"}));
}

TEST_F(WkerglisteTest, OneClubsListAndCertificatesKeepThePlacesAmongEveryone) {
  std::vector<WKPLATZ_ROUND> rounds;
  ASSERT_EQ(wkerglisteRead(1, {10, 11, 12, 13}, rounds, 2), 1);  // TSV Süd
  EXPECT_EQ(printed(rounds, 100), (std::vector<std::string>{"Berg, Clara:1", "Kern, Lena:0", "Gast, Hanna:0"}));
  EXPECT_EQ(printed(rounds, 120), (std::vector<std::string>{"TSV Süd 1:1"}));
  EXPECT_TRUE(printed(rounds, 121).empty());
  EXPECT_EQ(printed(rounds, 130), (std::vector<std::string>{"Colt, Rolf:1"}));
  // The certificates of places 1 to 2 for the club: SV Nord's swimmers get none.
  WKUKDEXP_AUFTRAG a;
  a.iMeet = 1;
  a.Wettkaempfe = {10, 11, 12, 13};
  a.iPlatzBis = 2;
  a.iVerein = 1;  // SV Nord
  std::vector<WKURKUNDE_WERTE> certificates;
  std::string meetName, error;
  ASSERT_EQ(wkukdexpCollect(a, certificates, meetName, error), 1) << error;
  for (const WKURKUNDE_WERTE& c : certificates) EXPECT_EQ(c.at("verein"), "SV Nord") << c.at("name");
  std::size_t all = certificates.size();
  a.iVerein = -1;
  ASSERT_EQ(wkukdexpCollect(a, certificates, meetName, error), 1) << error;
  EXPECT_GT(certificates.size(), all);
  // A club without a placed swimmer in the range gets a message, no certificate.
  a.iVerein = 2;
  a.iPlatzVon = a.iPlatzBis = 2;
  a.Wettkaempfe = {13};
  EXPECT_EQ(wkukdexpCollect(a, certificates, meetName, error), 0);
  EXPECT_TRUE(certificates.empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
