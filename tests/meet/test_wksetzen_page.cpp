// Session and competition pickers of the seeding family, driven on combo boxes of the master data
// page: texts, order, the three identical range boxes, "all", by session, and a missing parent.
#include "meet/wkpick_page.h"
#include "meet_page_test.h"

namespace {

class WksetzenPickTest : public MeetPageTest {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    meets();
    wk({"UPDATE abschnitt SET beginn = 93000 WHERE id = 1", "UPDATE abschnitt SET beginn = 143000 WHERE id = 2",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (1, 2, 3, 1, '50 m Freistil', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (2, 1, 2, 2, '100 m Brust', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (3, 1, 1, 1, '200 m Lagen', 50, 1, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, distanz, schwimmart, gens) VALUES (4, 3, 1, 1, 'Fremd', 50, 1, 0)"});
    menu(48);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));
    meet = id("#COM_WKSTAMM_VERANSTALTUNG");
    ASSERT_EQ(wkpickChosen(meet), 1);
  }
  std::int64_t meet = -1;
};

TEST_F(WksetzenPickTest, SessionsAndCompetitionsOfTheChosenMeet) {
  const std::int64_t session = id("#COM_WKSTAMM_VEREIN");
  EXPECT_EQ(wkpickFillSessions(session, meet), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN"),
            (std::vector<std::string>{"1 - 01.08.2024, 09:30", "2 - 02.08.2024, 14:30"}));
  EXPECT_EQ(wkpickChosen(session), 1);

  // Three boxes hold the same items in session and running order.
  const std::vector<std::int64_t> three = {id("#COM_WKSTAMM_SPOVEREIN"), id("#COM_WKSTAMM_KARIVEREIN"),
                                           id("#COM_WKSTAMM_KARIDETVEREIN")};
  EXPECT_EQ(wkpickFillCompetitions(three, meet), 1);
  const std::vector<std::string> all = {"1 - 200 m Lagen", "2 - 100 m Brust", "3 - 50 m Freistil"};
  for (const char* name : {"#COM_WKSTAMM_SPOVEREIN", "#COM_WKSTAMM_KARIVEREIN", "#COM_WKSTAMM_KARIDETVEREIN"}) {
    EXPECT_EQ(items(name), all) << name;
    EXPECT_EQ(wkpickChosen(id(name)), 3) << name;
  }

  WkpickCompetitions withAll;
  withAll.bAll = true;
  EXPECT_EQ(wkpickFillCompetitions({three[0]}, meet, withAll), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_SPOVEREIN").front(), "< alle Wettkämpfe >");
  EXPECT_EQ(wkpickChosen(three[0]), -1);

  WkpickCompetitions bySession;
  bySession.iSessionCombo = session;
  rt::guiSetState(session, 1);
  EXPECT_EQ(wkpickFillCompetitions({three[1]}, meet, bySession), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_KARIVEREIN"), (std::vector<std::string>{"3 - 50 m Freistil"}));
}

TEST_F(WksetzenPickTest, WithoutAChoiceAboveThePickersSayWhatTheyKeep) {
  const std::int64_t session = id("#COM_WKSTAMM_VEREIN");
  const std::int64_t plain = id("#COM_WKSTAMM_SPOVEREIN");
  const std::int64_t kept = id("#COM_WKSTAMM_KARIVEREIN");
  WkpickCompetitions withAll;
  withAll.bAll = true;
  ASSERT_EQ(wkpickFillSessions(session, meet), 1);
  ASSERT_EQ(wkpickFillCompetitions({plain}, meet), 1);
  ASSERT_EQ(wkpickFillCompetitions({kept}, meet, withAll), 1);
  rt::guiSetState(meet, -1);
  EXPECT_EQ(wkpickFillSessions(session, meet), 0);
  EXPECT_EQ(rt::guiCountItems(session), 0);
  EXPECT_EQ(wkpickFillCompetitions({plain}, meet), 0);
  EXPECT_EQ(rt::guiCountItems(plain), 0);
  EXPECT_EQ(wkpickFillCompetitions({kept}, meet, withAll), 0);
  EXPECT_EQ(rt::guiCountItems(kept), 4);
  // A meet without sessions: an empty session box with nothing chosen.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (9, 'Leer')"});
  ASSERT_EQ(wkpickFillMeets(meet), 1);
  for (int i = 0; i < rt::guiCountItems(meet); ++i)
    if (rt::guiGetItemData(meet, i) == 9) rt::guiSetState(meet, i);
  EXPECT_EQ(wkpickFillSessions(session, meet), 1);
  EXPECT_EQ(rt::guiCountItems(session), 0);
  EXPECT_EQ(wkpickChosen(session), -1);
}

}  // namespace
