// Start-rights page: both views after opening from the menu, the form in its two states, saving decided by
// the list selection, deleting and ending at the year end from the club's list, the buttons, the filter of
// active athletes, and the entry points registered by name; both lists under a user's hands.
#include <functional>

#include "../ui/user_keys.h"
#include "club/vestartr.h"
#include "club/vestartr_page.h"
#include "ui/uiTypeAhead.h"
#include "verein_page_test.h"

namespace {

class VestartrPageTest : public VereinPageTest {
 protected:
  void open() {
    menu(25);
    ASSERT_EQ(uiContainerStack(3), id("#CON_VESTARTR"));
  }
  static std::vector<std::string> rightsOf(int athlete) {
    return q("SELECT verein || '|' || datumvon || '|' || datumbis FROM startrecht WHERE sportler = " +
             std::to_string(athlete) + " ORDER BY id");
  }
  static void chooseAthlete(const std::string& name) {
    const std::vector<std::string> names = items("#COM_VESTARTR_SPORTLER");
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return choose("#COM_VESTARTR_SPORTLER", static_cast<int>(i));
    ADD_FAILURE() << name;
  }
};

TEST_F(VestartrPageTest, BothViewsAfterOpening) {
  clubs();
  club({vereinRight(0, 0, 0, 20230101, 0), vereinRight(1, 0, 1, 20200101, 20221231),
        vereinRight(2, 1, 0, 0, 20241231)});
  open();
  EXPECT_EQ(items("#COM_VESTARTR_SPORTLER"), (std::vector<std::string>{"Albers, Ben", "Meier, Anna"}));
  EXPECT_EQ(state("#COM_VESTARTR_SPORTLER"), 0);  // the first athlete
  EXPECT_EQ(items("#COM_VESTARTR_VEREIN"), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
  EXPECT_EQ(state("#COM_VESTARTR_VEREIN"), 0);  // the home club
  EXPECT_EQ(state("#COM_VESTARTR_SPORTLERVEREIN"), -1);  // the form starts empty
  EXPECT_EQ(text("#BUT_VESTARTR_SPOSPEICHERN"), "Neues Startrecht anlegen");
  for (const char* b : {"#BUT_VESTARTR_SPOLOESCHEN", "#BUT_VESTARTR_VEREINENDE", "#BUT_VESTARTR_VEREINLOESCHEN"})
    EXPECT_FALSE(enabled(b)) << b;

  // Ben: a right with only an end.
  EXPECT_EQ(column("#LII_VESTARTR_SPORTLER", 1), (std::vector<std::string>{"-"}));
  EXPECT_EQ(column("#LII_VESTARTR_SPORTLER", 2), (std::vector<std::string>{"31.12.2024"}));
  // Anna: the open right first.
  chooseAthlete("Meier, Anna");
  EXPECT_EQ(column("#LII_VESTARTR_SPORTLER", 0), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
  EXPECT_EQ(column("#LII_VESTARTR_SPORTLER", 1), (std::vector<std::string>{"01.01.2023", "01.01.2020"}));
  EXPECT_EQ(column("#LII_VESTARTR_SPORTLER", 2), (std::vector<std::string>{"-", "31.12.2022"}));
  EXPECT_NE(uiListItemIcon(id("#LII_VESTARTR_SPORTLER"), 0), 0);
  // The club's view: open rights first.
  EXPECT_EQ(column("#LII_VESTARTR_VEREIN", 0), (std::vector<std::string>{"Meier, Anna", "Albers, Ben"}));
  EXPECT_EQ(column("#LII_VESTARTR_VEREIN", 1), (std::vector<std::string>{"2010", "2009"}));
  EXPECT_EQ(column("#LII_VESTARTR_VEREIN", 2), (std::vector<std::string>{"01.01.2023 -", "- 31.12.2024"}));
  choose("#COM_VESTARTR_VEREIN", 1);
  EXPECT_EQ(column("#LII_VESTARTR_VEREIN", 2), (std::vector<std::string>{"01.01.2020 - 31.12.2022"}));
  grab("startrechte.png");
}

TEST_F(VestartrPageTest, FormLoadsAChosenRightAndSavesItsChanges) {
  clubs();
  club({vereinRight(0, 0, 0, 20230101, 0)});
  open();
  chooseAthlete("Meier, Anna");
  choose("#LII_VESTARTR_SPORTLER", 0);
  EXPECT_EQ(text("#BUT_VESTARTR_SPOSPEICHERN"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_VESTARTR_SPOLOESCHEN"));
  EXPECT_EQ(rt::guiDateGet(id("#DAT_VESTARTR_VON")), 20230101);
  EXPECT_EQ(rt::guiDateGet(id("#DAT_VESTARTR_BIS")), 0);  // unticked: open
  EXPECT_EQ(state("#COM_VESTARTR_SPORTLERVEREIN"), 0);

  changed("db.ve.startrecht");
  choose("#COM_VESTARTR_SPORTLERVEREIN", 1);
  rt::guiDateSet(id("#DAT_VESTARTR_BIS"), 20251231);
  click("#BUT_VESTARTR_SPOSPEICHERN");
  EXPECT_EQ(rightsOf(0), (std::vector<std::string>{"1|20230101|20251231"}));
  EXPECT_EQ(changed("db.ve.startrecht"), 1);
  // The lists come back without a selection: a new start right, its club to be chosen again.
  EXPECT_EQ(state("#LII_VESTARTR_SPORTLER"), -1);
  EXPECT_EQ(text("#BUT_VESTARTR_SPOSPEICHERN"), "Neues Startrecht anlegen");
  EXPECT_EQ(state("#COM_VESTARTR_SPORTLERVEREIN"), -1);
  EXPECT_EQ(rt::guiDateGet(id("#DAT_VESTARTR_VON")), 0);

  // Without a club nothing is saved.
  click("#BUT_VESTARTR_SPOSPEICHERN");
  EXPECT_EQ(q("SELECT COUNT(*) FROM startrecht"), (std::vector<std::string>{"1"}));
  // A new right ends no other one.
  choose("#COM_VESTARTR_SPORTLERVEREIN", 0);
  rt::guiDateSet(id("#DAT_VESTARTR_VON"), 20260101);
  click("#BUT_VESTARTR_SPOSPEICHERN");
  EXPECT_EQ(rightsOf(0), (std::vector<std::string>{"1|20230101|20251231", "0|20260101|0"}));
}

// A reversed period is refused with its reason and stores no start right; equal dates are a period.
TEST_F(VestartrPageTest, AReversedPeriodIsRefusedAndStoresNothing) {
  clubs();
  open();
  chooseAthlete("Meier, Anna");
  choose("#COM_VESTARTR_SPORTLERVEREIN", 0);
  rt::guiDateSet(id("#DAT_VESTARTR_VON"), 20261231);
  rt::guiDateSet(id("#DAT_VESTARTR_BIS"), 20260101);
  const auto boxes = answering([] { click("#BUT_VESTARTR_SPOSPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Der Bereich „von 31.12.2026 bis 01.01.2026“ für „Zeitraum“ wird nicht übernommen: „von“ liegt nach „bis“.");
  EXPECT_TRUE(rightsOf(0).empty());
  EXPECT_EQ(rt::guiDateGet(id("#DAT_VESTARTR_VON")), 20261231);
  rt::guiDateSet(id("#DAT_VESTARTR_BIS"), 20261231);
  EXPECT_TRUE(answering([] { click("#BUT_VESTARTR_SPOSPEICHERN"); }, {}).empty());
  EXPECT_EQ(rightsOf(0), (std::vector<std::string>{"0|20261231|20261231"}));
}

TEST_F(VestartrPageTest, AnotherAthleteKeepsTheFormAndGetsANewRight) {
  clubs();
  club({vereinRight(0, 0, 0, 20230101, 0)});
  open();
  chooseAthlete("Meier, Anna");
  choose("#LII_VESTARTR_SPORTLER", 0);
  // Choosing Ben reloads his list (now without selection) but not the form.
  chooseAthlete("Albers, Ben");
  EXPECT_EQ(text("#BUT_VESTARTR_SPOSPEICHERN"), "Änderungen speichern");
  EXPECT_EQ(state("#COM_VESTARTR_SPORTLERVEREIN"), 0);
  click("#BUT_VESTARTR_SPOSPEICHERN");
  EXPECT_EQ(rightsOf(0), (std::vector<std::string>{"0|20230101|0"}));
  EXPECT_EQ(rightsOf(1), (std::vector<std::string>{"0|20230101|0"}));
}

TEST_F(VestartrPageTest, YearEndAndDeleteFromTheClubsList) {
  clubs();
  club({vereinRight(0, 0, 0, 20200101, 0), vereinRight(1, 1, 0, 20250301, 0),
        vereinRight(2, 1, 0, 20220101, 20230630)});
  open();
  // Rows by end, then start: Anna's open 2020 right, Ben's open 2025 right, Ben's ended one.
  ASSERT_EQ(column("#LII_VESTARTR_VEREIN", 2),
            (std::vector<std::string>{"01.01.2020 -", "01.03.2025 -", "01.01.2022 - 30.06.2023"}));
  selectRows("#LII_VESTARTR_VEREIN", {0, 1, 2});
  EXPECT_TRUE(enabled("#BUT_VESTARTR_VEREINENDE"));
  EXPECT_TRUE(enabled("#BUT_VESTARTR_VEREINLOESCHEN"));
  changed("db.ve.startrecht");
  click("#BUT_VESTARTR_VEREINENDE");
  EXPECT_EQ(changed("db.ve.startrecht"), 1);
  EXPECT_EQ(q("SELECT id, datumvon, datumbis FROM startrecht ORDER BY id"),
            (std::vector<std::string>{"0|20200101|20241231", "1|20250301|0", "2|20220101|20230630"}));
  EXPECT_EQ(state("#LII_VESTARTR_VEREIN"), -1);

  // Deleting without a selection deletes nothing and reloads the page.
  club({"UPDATE startrecht SET datumvon = 20210101 WHERE id = 0"});
  answering([] { click("#BUT_VESTARTR_VEREINLOESCHEN"); }, {});
  EXPECT_EQ(q("SELECT COUNT(*) FROM startrecht"), (std::vector<std::string>{"3"}));
  EXPECT_EQ(column("#LII_VESTARTR_VEREIN", 2),
            (std::vector<std::string>{"01.03.2025 -", "01.01.2022 - 30.06.2023", "01.01.2021 - 31.12.2024"}));
  selectRows("#LII_VESTARTR_VEREIN", {0, 1});
  // Asked first: "Nein" keeps them.
  std::vector<uitest::BoxInfo> asked = answering([] { click("#BUT_VESTARTR_VEREINLOESCHEN"); }, {2});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].heading, "Sollen die gewählten Startrechte wirklich gelöscht werden?");
  EXPECT_EQ(q("SELECT COUNT(*) FROM startrecht"), (std::vector<std::string>{"3"}));
  selectRows("#LII_VESTARTR_VEREIN", {0, 1});
  answering([] { click("#BUT_VESTARTR_VEREINLOESCHEN"); }, {1});
  EXPECT_EQ(q("SELECT id FROM startrecht ORDER BY id"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rt::guiCountItems(id("#LII_VESTARTR_VEREIN")), 1);
}

TEST_F(VestartrPageTest, DeleteFromTheAthletesList) {
  clubs();
  club({vereinRight(0, 1, 0, 20200101, 0), vereinRight(1, 1, 1, 20190101, 20191231)});
  open();
  choose("#LII_VESTARTR_SPORTLER", 1);
  answering([] { click("#BUT_VESTARTR_SPOLOESCHEN"); }, {1});
  EXPECT_EQ(rightsOf(1), (std::vector<std::string>{"0|20200101|0"}));
  EXPECT_EQ(column("#LII_VESTARTR_SPORTLER", 0), (std::vector<std::string>{"SV Nord"}));
}

TEST_F(VestartrPageTest, OnlyActiveAthletes) {
  clubs();
  open();
  EXPECT_EQ(items("#COM_VESTARTR_SPORTLER").size(), 2u);
  rt::guiSetState(id("#CHE_VESTARTR_SPORTLERAKTIV"), 1);
  click("#CHE_VESTARTR_SPORTLERAKTIV");
  EXPECT_EQ(items("#COM_VESTARTR_SPORTLER"), (std::vector<std::string>{"Meier, Anna"}));
  EXPECT_EQ(state("#COM_VESTARTR_SPORTLER"), 0);
}

TEST_F(VestartrPageTest, ChoosersReloadOnlyAfterTheirDataChanged) {
  clubs();
  open();
  club({"UPDATE adresse SET name = 'Nord' WHERE id = 0"});
  menu(25);
  EXPECT_EQ(items("#COM_VESTARTR_VEREIN")[0], "SV Nord");  // unchanged key: no reload
  uiDataChangeAnnounce("db.ve.verein");
  menu(25);
  EXPECT_EQ(items("#COM_VESTARTR_VEREIN"), (std::vector<std::string>{"Nord", "TSV Süd"}));
}

TEST_F(VestartrPageTest, EntryPointsAreRegisteredByName) {
  clubs();
  auto add = sysLookupProcAs<std::int64_t(std::int64_t, std::int64_t, std::int64_t, std::int64_t)>(
      "_vestartrAddStartrecht()");
  auto del = sysLookupProcAs<std::int64_t(std::int64_t)>("_vestartrDeleteStartrecht()");
  ASSERT_NE(add, nullptr);
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(add(0, 0, 20240101, 0), 0);
  EXPECT_EQ(del(0), 0);
  EXPECT_EQ(q("SELECT COUNT(*) FROM startrecht"), (std::vector<std::string>{"0"}));
}

// Clicks and Ctrl+clicks on the rows, keys typed into the lists (their type-ahead filter), clicks on
// the buttons: the start rights stored after each script. The club's list acts on the selected rows
// the user sees; the athlete's form empties when the filter hides its right.
TEST_F(VestartrPageTest, UnderTheKeysTheButtonsActOnWhatIsShown) {
  clubs();
  open();
  userkeys::activate();
  auto row = [](const char* list, int r, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_TRUE(userkeys::clickRow(id(list), r, modifiers));
  };
  auto keys = [](const std::string& text) { ASSERT_TRUE(userkeys::type(text)); };
  auto button = [](const char* name) { ASSERT_TRUE(userkeys::clickControl(id(name))); };
  const struct {
    const char* what;
    std::function<void()> keys;
    std::vector<std::string> stored;  // id|from|to
  } scripts[] = {
      {"Anna and Ben selected in the club's list, filtered to Ben, deleted: only Ben's right goes",
       [&] {
         row("#LII_VESTARTR_VEREIN", 0);
         row("#LII_VESTARTR_VEREIN", 1, Qt::ControlModifier);
         keys("ALB");
         uitest::answeringEveryBox([&] { button("#BUT_VESTARTR_VEREINLOESCHEN"); });
       },
       {"0|20200101|0", "2|20190101|20191231"}},
      {"the same, ended at the year end: only Ben's right ends",
       [&] {
         row("#LII_VESTARTR_VEREIN", 0);
         row("#LII_VESTARTR_VEREIN", 1, Qt::ControlModifier);
         keys("ALB");
         button("#BUT_VESTARTR_VEREINENDE");
       },
       {"0|20200101|0", "1|20210101|20241231", "2|20190101|20191231"}},
      {"Ben's TSV right chosen, the athlete's list filtered to SV Nord: the form is empty, nothing to delete",
       [&] {
         row("#LII_VESTARTR_SPORTLER", 1);
         keys("NORD");
         EXPECT_FALSE(enabled("#BUT_VESTARTR_SPOLOESCHEN"));
         EXPECT_EQ(text("#BUT_VESTARTR_SPOSPEICHERN"), "Neues Startrecht anlegen");
       },
       {"0|20200101|0", "1|20210101|0", "2|20190101|20191231"}},
  };
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    club({"DELETE FROM startrecht", vereinRight(0, 0, 0, 20200101, 0), vereinRight(1, 1, 0, 20210101, 0),
          vereinRight(2, 1, 1, 20190101, 20191231)});
    menu(25);  // Ben first in the athletes' box; SV Nord's list: Anna, Ben
    ASSERT_EQ(column("#LII_VESTARTR_VEREIN", 0), (std::vector<std::string>{"Meier, Anna", "Albers, Ben"}));
    ASSERT_EQ(column("#LII_VESTARTR_SPORTLER", 0), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
    s.keys();
    EXPECT_EQ(q("SELECT id || '|' || datumvon || '|' || datumbis FROM startrecht ORDER BY id"), s.stored);
    uiTypeAheadList(0, 0, 1);
  }
}

}  // namespace
