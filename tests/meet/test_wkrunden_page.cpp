// Rounds on the withdrawals page ("Abmeldungen bearbeiten"): heats, swim-off and final of event 1
// read apart in the competition chooser and in the list, and a final's reserve says that it is one.
#include <algorithm>
#include <set>

#include "test_wkmeldab_page.h"

namespace rundenpage {

class WkrundenPageTest : public WkmeldPageTest {
 protected:
  static constexpr const char* kList = "#LII_WKMELDAB_STARTS";
};

TEST_F(WkrundenPageTest, WithdrawalsNameTheRoundAndTheReserves) {
  entries();
  // Event 1 becomes heats, with its final (session 2) and a swim-off (session 1); Berg waits as
  // the final's first reserve, Adler swims it.
  wk({"UPDATE wettkampf SET art = 1 WHERE id = 1",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, gens, meldegeld, distanz, schwimmart, art)"
      " VALUES (7, 2, 1, 7, '100m Freistil', 1, 2, 0, 100, 0, 5), (8, 1, 1, 8, '100m Freistil', 1, 2, 0, 100, 0, 4)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status, ersatz)"
      " VALUES (20, 1, -1, 7, -1, -1, 6400, 0, 0), (21, 2, -1, 7, -1, -1, 6500, 0, 1)"});
  menu(52);
  ASSERT_EQ(uiContainerStack(3), id("#CON_WKMELDAB"));
  const std::vector<std::string> events = items("#COM_WKMELDAB_WETTKAMPF");
  EXPECT_EQ(std::set<std::string>(events.begin(), events.end()).size(), events.size()) << testing::PrintToString(events);
  for (const char* item : {"1 - 100m Freistil (Vorlauf)", "1 - 100m Freistil (Ausschwimmen)", "1 - 100m Freistil (Finale)",
                           "2 - 50m Brust (Entscheidung)"})
    EXPECT_NE(std::find(events.begin(), events.end(), item), events.end()) << item << testing::PrintToString(events);
  // Chosen, the final's rows: Adler as a finalist, Berg as the first reserve.
  const auto final = std::find(events.begin(), events.end(), "1 - 100m Freistil (Finale)");
  ASSERT_NE(final, events.end());
  choose("#COM_WKMELDAB_WETTKAMPF", static_cast<int>(final - events.begin()));
  EXPECT_EQ(column(kList, 0), (std::vector<std::string>{"Adler, Bea", "Berg, Carl"}));
  EXPECT_EQ(column(kList, 2), (std::vector<std::string>{"100m Freistil (Finale)", "100m Freistil (Finale)"}));
  const int berg = rowOfKey(kList, 21, WKMELD_START_ATHLETE);
  ASSERT_GE(berg, 0);
  EXPECT_EQ(cell(kList, berg, 4), "1. Ersatz");
  const int adler = rowOfKey(kList, 20, WKMELD_START_ATHLETE);
  ASSERT_GE(adler, 0);
  EXPECT_EQ(cell(kList, adler, 4).find("Ersatz"), std::string::npos) << "a finalist is no reserve";
}

}  // namespace rundenpage
