// The club entries page's relay, officials and coaches tabs, the portal buttons and the
// qualifying-time overview, in the real main window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "club/vemeldedit.h"
#include "club/vemeldedit_page.h"
#include "ui/entrykit.h"
#include "online/web.h"
#include "print/exp.h"
#include "print/print.h"
#include "rt/fs.h"
#include "tests/common/number_fields.h"
#include "tests/common/pdf_pages.h"
#include "tests/print/test_preview_fixture.h"
#include "tests/ui/user_keys.h"
#include "vemeldedit_fixture.h"
#include "verein_page_test.h"

namespace {

class VemeldeditRelayPage : public VereinPageTest {
 protected:
  void SetUp() override {
    vemeldeditReset();
    VereinPageTest::SetUp();
    for (const std::string& s : meldeditFixture()) club({s});
    for (const std::string& s : meldeditRelayFixture()) club({s});
  }
  void TearDown() override {
    vemeldeditReset();
    rt::guiSetRequesterHook({});
    expSetFileOpener({});
    VereinPageTest::TearDown();
  }
  std::vector<const char*> pageModules() const override { return {"vemeldedit", "print"}; }
  int fixtureToday() const override { return 20240615; }

  static void open() { menu(26); }
  static void pick(const std::string& list, int row) {
    const std::int64_t g = id(list);
    for (int r = 0; r < rt::guiCountItems(g); ++r)
      rt::guiSetItemState(g, r, (rt::guiGetItemState(g, r) & rt::kGuiItemChecked) | (r == row ? rt::kGuiItemSelected : 0));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g, rt::kGuiTypeChange);
    pump();
  }
  static void check(const std::string& list, int row, bool on) {
    const std::int64_t g = id(list);
    const unsigned state = rt::guiGetItemState(g, row) & ~rt::kGuiItemChecked;
    rt::guiSetItemState(g, row, state | (on ? rt::kGuiItemChecked : 0));
  }
  static bool checked(const std::string& list, int row) {
    return (rt::guiGetItemState(id(list), row) & rt::kGuiItemChecked) != 0;
  }
  static void setText(const std::string& gadget, const std::string& text) {
    rt::guiSetText(id(gadget), text);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  static void key(std::int64_t item) {
    uiEventPost(kUiEventMenu, kUiWinMain, item);
    pump();
  }
  static void tickBox(const std::string& gadget, bool on) {
    rt::guiSetState(id(gadget), on ? 1 : 0);
    click(gadget);
  }
  static int rowOf(const std::string& list, std::int64_t data) {
    for (int r = 0; r < rt::guiCountItems(id(list)); ++r)
      if (rt::guiGetItemData(id(list), r) == data) return r;
    return -1;
  }
  static constexpr const char* kTeams = "#LII_VEMELDEDIT_STAFFEL";
  static constexpr const char* kRelay = "#LII_VEMELDEDIT_STAFFELMELDUNG";
  static constexpr const char* kSwimmers = "#LII_VEMELDEDIT_STAFFELSCHWIMMER";
  static constexpr const char* kPosition = "#COM_VEMELDEDIT_STAFFELPOSITION";
};

// No team loaded: nothing to delete. A team is stored only with a name; the form keeps what was typed.
TEST_F(VemeldeditRelayPage, DeleteWaitsForATeamAndATeamNeedsAName) {
  open();
  EXPECT_FALSE(enabled("#BUT_VEMELDEDIT_STAFFELDEL"));
  const std::vector<std::string> stored = q("SELECT id || '|' || name FROM staffel ORDER BY id");
  for (const char* name : {"", " "}) {
    SCOPED_TRACE(std::string("name \"") + name + "\"");
    type("#STR_VEMELDEDIT_STAFFELMINJG", "2008");
    rt::guiSetText(id("#STR_VEMELDEDIT_STAFFELNAME"), name);
    const auto boxes = press("#BUT_VEMELDEDIT_STAFFELNEU", {1});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].heading, "Bitte geben Sie einen Namen für die Staffel ein.");
    EXPECT_EQ(q("SELECT id || '|' || name FROM staffel ORDER BY id"), stored);
    EXPECT_EQ(text("#STR_VEMELDEDIT_STAFFELMINJG"), "2008");
  }
  // A loaded team whose name was emptied: "ändern" is refused, the stored name stays.
  pick(kTeams, 0);
  EXPECT_TRUE(enabled("#BUT_VEMELDEDIT_STAFFELDEL"));
  rt::guiSetText(id("#STR_VEMELDEDIT_STAFFELNAME"), "");
  press("#BUT_VEMELDEDIT_STAFFELNEU", {1});
  EXPECT_EQ(q("SELECT id || '|' || name FROM staffel ORDER BY id"), stored);
}

// The team's form is saved by its button: a name typed and another team chosen asks; "Ja" stores
// it for the team it was typed for, "Nein" lets it go. Either way the team chosen is shown, and the
// teams list shows the name as stored at once.
TEST_F(VemeldeditRelayPage, ATeamTypedAndLeftForAnotherTeamIsAskedAbout) {
  const struct {
    int answer;  // 1 "Ja", 2 "Nein"
    const char* stored;
  } cases[] = {{1, "Staffel Nord"}, {2, "1. Mannschaft"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    club({"UPDATE staffel SET name = '1. Mannschaft' WHERE name = 'Staffel Nord'"});
    open();
    pick(kTeams, 0);
    const std::int64_t team = rt::guiGetItemData(id(kTeams), 0);
    ASSERT_EQ(text("#STR_VEMELDEDIT_STAFFELNAME"), "1. Mannschaft");
    setText("#STR_VEMELDEDIT_STAFFELNAME", "Staffel Nord");
    const auto boxes = answering([] { pick(kTeams, 1); }, {c.answer});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
    EXPECT_EQ(q("SELECT name FROM staffel WHERE id = " + std::to_string(team)), std::vector<std::string>{c.stored});
    ASSERT_GE(rowOf(kTeams, team), 0);
    EXPECT_EQ(rt::guiGetItemText(id(kTeams), rowOf(kTeams, team), 1), c.stored);
    EXPECT_EQ(text("#STR_VEMELDEDIT_STAFFELNAME"), "Masters");
    EXPECT_EQ(rt::guiGetItemText(id(kTeams), static_cast<int>(state(kTeams)), 1), "Masters");
    // Shown as stored: leaving it again asks nothing.
    EXPECT_TRUE(acting([] { pick(kTeams, 2); }).empty());
  }
}

// A new team typed and left for a listed team: "Ja" stores it, and the teams list shows it at once
// beside the team chosen.
TEST_F(VemeldeditRelayPage, ANewTeamTypedAndLeftForAListedTeamIsListedAtOnce) {
  open();
  const std::vector<std::string> before = column(kTeams, 1);
  setText("#STR_VEMELDEDIT_STAFFELNUMMER", "9");
  setText("#STR_VEMELDEDIT_STAFFELNAME", "Neue Staffel");
  const std::int64_t chosen = rt::guiGetItemData(id(kTeams), 1);
  const auto boxes = answering([] { pick(kTeams, 1); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(q("SELECT COUNT(*) FROM staffel WHERE name = 'Neue Staffel'"), std::vector<std::string>{"1"});
  std::vector<std::string> listed = column(kTeams, 1);
  EXPECT_EQ(listed.size(), before.size() + 1);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Neue Staffel"), listed.end());
  ASSERT_GE(state(kTeams), 0);
  EXPECT_EQ(rt::guiGetItemData(id(kTeams), static_cast<int>(state(kTeams))), chosen);
}

// The twin of the athletes: the page opened again waits for a team, and the team shown before,
// chosen again, fills its relay events again.
TEST_F(VemeldeditRelayPage, TheTeamShownBeforeChosenAgainAfterThePageOpensAgain) {
  open();
  pick(kTeams, 0);
  ASSERT_FALSE(rt::guiDisabled(id(kRelay)));
  ASSERT_GT(rt::guiCountItems(id(kRelay)), 0);
  open();
  EXPECT_TRUE(rt::guiDisabled(id(kRelay)));
  pick(kTeams, 0);
  EXPECT_FALSE(rt::guiDisabled(id(kRelay)));
}

TEST_F(VemeldeditRelayPage, NewTeamTakesItsNameFromTheNumberAndOffersItsBirthYears) {
  open();
  EXPECT_EQ(column(kTeams, 1), (std::vector<std::string>{"1. Mannschaft", "Masters", "Masters alt"}));
  EXPECT_EQ(column(kTeams, 2), (std::vector<std::string>{"weiblich", "weiblich", "weiblich"}));
  EXPECT_EQ(rt::guiGetItemImage(id(kTeams), 0), vemeldeditEntryIcon(true));
  EXPECT_EQ(rt::guiGetItemImage(id(kTeams), 1), vemeldeditEntryIcon(false));
  setText("#STR_VEMELDEDIT_STAFFELNUMMER", "3");
  EXPECT_EQ(text("#STR_VEMELDEDIT_STAFFELNAME"), "3. Mannschaft");
  // Going into the name selects the proposal, so typing replaces it instead of adding to it.
  {
    const std::int64_t name = id("#STR_VEMELDEDIT_STAFFELNAME");
    rt::guiEditSetSelection(name, 13, 13);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, name, rt::kGuiTypeFocus);
    pump();
    int from = -1, to = -1;
    rt::guiEditGetSelection(name, from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 13);
  }
  // A name already typed stays.
  setText("#STR_VEMELDEDIT_STAFFELNUMMER", "4");
  EXPECT_EQ(text("#STR_VEMELDEDIT_STAFFELNAME"), "3. Mannschaft");
  type("#STR_VEMELDEDIT_STAFFELMINJG", "2008");
  type("#STR_VEMELDEDIT_STAFFELMAXJG", "2011");
  click("#BUT_VEMELDEDIT_STAFFELNEU");
  EXPECT_EQ(q("SELECT nr || '|' || name || '|' || jgvon || '|' || jgbis || '|' || veranstaltung || '|' || verein "
              "FROM staffel WHERE id = 3"),
            (std::vector<std::string>{"4|3. Mannschaft|20080000|20110000|0|0"}));
  EXPECT_EQ(text("#STR_VEMELDEDIT_STAFFELNAME"), "");
  EXPECT_EQ(text("#BUT_VEMELDEDIT_STAFFELNEU"), "neue Staffel");
  EXPECT_FALSE(enabled("#BUT_VEMELDEDIT_STAFFELDEL"));

  pick(kTeams, rowOf(kTeams, 3));
  EXPECT_EQ(text("#STR_VEMELDEDIT_STAFFELMINJG"), "2008");
  EXPECT_EQ(text("#BUT_VEMELDEDIT_STAFFELNEU"), "ändern");
  EXPECT_TRUE(enabled("#BUT_VEMELDEDIT_STAFFELDEL"));
  // The open events only; the Masters relay does not fit.
  EXPECT_EQ(column(kRelay, 0), (std::vector<std::string>{"6", "9"}));
  // Not yet entered: no line-up.
  pick(kRelay, 0);
  EXPECT_EQ(rt::guiCountItems(id(kSwimmers)), 0);
  EXPECT_FALSE(enabled(kSwimmers));
  check(kRelay, 0, true);
  pick(kRelay, 0);
  EXPECT_EQ(q("SELECT wettkampf || '|' || zeit FROM meldung WHERE zeittyp = -4 AND sportler = 3"),
            (std::vector<std::string>{"5|0"}));
  EXPECT_TRUE(enabled(kSwimmers));
  EXPECT_EQ(column(kSwimmers, 2), (std::vector<std::string>{"2008", "2010"}));

  // Deleting the team takes its entries along.
  std::vector<uitest::BoxInfo> asked = answering([] { click("#BUT_VEMELDEDIT_STAFFELDEL"); }, {1});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].heading, "Soll die gewählte Staffel mit ihren Meldungen wirklich gelöscht werden?");
  EXPECT_TRUE(q("SELECT id FROM staffel WHERE id = 3").empty());
  EXPECT_TRUE(q("SELECT id FROM meldung WHERE zeittyp = -4 AND sportler = 3").empty());
  EXPECT_EQ(rt::guiCountItems(id(kTeams)), 3);
}

// The birth-year fields of a relay team take a year from 1900 to 2100, or nothing, and store it as
// year x 10000; the rest is refused with a word naming the field and the team keeps its years. A
// year of 16 digits once overflowed into a negative bound.
TEST_F(VemeldeditRelayPage, RelayBirthYearsInRangeOnly) {
  open();
  const std::int64_t team = rt::guiGetItemData(id(kTeams), 0);
  club({"UPDATE staffel SET jgvon = 20080000, jgbis = 20110000 WHERE id = " + std::to_string(team)});
  struct Field {
    const char* gadget;
    const char* label;
    const char* column;
  } fields[] = {{"#STR_VEMELDEDIT_STAFFELMINJG", "Mindestjahrgang", "jgvon"},
                {"#STR_VEMELDEDIT_STAFFELMAXJG", "Maximaljahrgang", "jgbis"}};
  for (const Field& f : fields)
    for (const numfields::Case& c : numfields::yearCases()) {
      const std::string sql = std::string("SELECT ") + f.column + " FROM staffel WHERE id = " + std::to_string(team);
      const std::vector<std::string> before = q(sql);
      choose(kTeams, 0);
      ASSERT_EQ(text("#BUT_VEMELDEDIT_STAFFELNEU"), "ändern");
      type(f.gadget, c.set ? c.typed : "");
      if (!c.set) {
        EXPECT_TRUE(keys(f.gadget, c.typed).empty());
      }
      EXPECT_EQ(text(f.gadget), c.typed);
      const std::vector<uitest::BoxInfo> boxes =
          press("#BUT_VEMELDEDIT_STAFFELNEU", c.taken ? std::vector<int>{} : std::vector<int>{1});
      const std::vector<std::string> after = q(sql);
      if (c.taken) {
        EXPECT_EQ(after, (std::vector<std::string>{c.stored == "0" ? "0" : c.stored + "0000"}))
            << f.label << " " << c.typed;
        continue;
      }
      EXPECT_EQ(after, before) << f.label << " " << c.typed;
      ASSERT_EQ(boxes.size(), 1u) << f.label << " " << c.typed;
      EXPECT_NE(boxes[0].heading.find(std::string("„") + f.label + "“"), std::string::npos) << boxes[0].heading;
      // A refused save keeps what was typed; the stored year typed again lets it go for the next case.
      EXPECT_EQ(text(f.gadget), c.typed);
      type(f.gadget, std::to_string(std::stoll(before.at(0)) / 10000));
    }
  EXPECT_EQ(q("SELECT COUNT(*) FROM staffel WHERE jgvon < 0 OR jgbis < 0 OR jgvon > 21001231 OR jgbis > 21001231"),
            (std::vector<std::string>{"0"}));
}

TEST_F(VemeldeditRelayPage, MastersRelayByTotalAgeWithTheLargestQualifyingTime) {
  open();
  pick(kTeams, 1);  // born 1995: total 116
  EXPECT_EQ(column(kRelay, 0), (std::vector<std::string>{"6", "8", "9"}));
  EXPECT_EQ(column(kRelay, 5)[1], "2:20,00");
  pick(kTeams, 2);  // born 1994-1995: up to 120
  EXPECT_EQ(column(kRelay, 0), (std::vector<std::string>{"6", "9"}));
  // 2:15,00 misses the qualifying time 2:10,00: the row is red.
  pick(kTeams, 0);
  EXPECT_EQ(column(kRelay, 6)[0], "2:15,00");
  EXPECT_TRUE(checked(kRelay, 0));
  EXPECT_EQ(rt::guiGetItemColor(id(kRelay), 0, rt::kGuiColorFront, 0), VEMELDEDIT_RED);
  EXPECT_EQ(rt::guiGetItemColor(id(kRelay), 0, rt::kGuiColorBack, 6), VEMELDEDIT_RED);
  EXPECT_EQ(rt::guiGetItemColor(id(kRelay), 1, rt::kGuiColorFront, 0), VEMELDEDIT_BLACK);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_STAFFEL"), "Staffelmeldungen: 1");
}

TEST_F(VemeldeditRelayPage, FreePositionsAndLineUpsThatStayWithTheirEntry) {
  open();
  pick(kTeams, 0);
  pick(kRelay, 0);
  EXPECT_EQ(text("#STR_VEMELDEDIT_STAFFELMELDEZEIT"), "2:15,00");
  EXPECT_TRUE(enabled("#BUT_VEMELDEDIT_STAFFELSCHWIMMERFINDEN"));
  EXPECT_EQ(column(kSwimmers, 0), (std::vector<std::string>{"1", "3", "", "", ""}));
  EXPECT_EQ(column(kSwimmers, 2), (std::vector<std::string>{"2004", "2008", "2007", "2010", "2012"}));
  EXPECT_EQ(items(kPosition), (std::vector<std::string>{"< kein Staffelteilnehmer >", "2", "4"}));
  // The search hides Eva at 1; her position stays taken.
  setText("#STR_VEMELDEDIT_STAFFELSUCHE", "KURZ");
  EXPECT_EQ(rt::guiCountItems(id(kSwimmers)), 1);
  EXPECT_EQ(items(kPosition), (std::vector<std::string>{"< kein Staffelteilnehmer >", "2", "4"}));
  setText("#STR_VEMELDEDIT_STAFFELSUCHE", "");

  // Uta (2007) goes to 2; she stays in her row, chosen, while the line-up is edited.
  pick(kSwimmers, 2);
  EXPECT_EQ(state(kPosition), 0);
  choose(kPosition, 1);
  EXPECT_EQ(q("SELECT sportler || '@' || position FROM staffelschwimmer WHERE meldung = 1 ORDER BY position"),
            (std::vector<std::string>{"0@1", "13@2", "10@3"}));
  EXPECT_EQ(items(kPosition), (std::vector<std::string>{"< kein Staffelteilnehmer >", "4"}));
  EXPECT_EQ(column(kSwimmers, 0), (std::vector<std::string>{"1", "3", "2", "", ""}));
  EXPECT_EQ(state(kSwimmers), 2);
  // Back among the candidates.
  pick(kSwimmers, 2);
  choose(kPosition, 0);
  EXPECT_EQ(q("SELECT sportler || '@' || position FROM staffelschwimmer WHERE meldung = 1 ORDER BY position"),
            (std::vector<std::string>{"0@1", "10@3"}));

  // A second event ticked, the first retimed: the line-up still belongs to the first entry.
  check(kRelay, 1, true);
  pick(kRelay, 1);
  pick(kRelay, 0);
  type("#STR_VEMELDEDIT_STAFFELMELDEZEIT", "2:05,00");
  // Under 0:19,00 per 50 m of the 4 x 100 m: asked, "Ja".
  EXPECT_EQ(answering([] { click("#BUT_VEMELDEDIT_STAFFELMELDEZEIT"); }, {1}).size(), 1u);
  EXPECT_EQ(q("SELECT id || '|' || wettkampf || '|' || zeit FROM meldung WHERE zeittyp = -4 AND sportler = 0 "
              "ORDER BY wettkampf"),
            (std::vector<std::string>{"1|5|12500", "2|8|0"}));
  EXPECT_EQ(q("SELECT DISTINCT meldung FROM staffelschwimmer"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(rt::guiGetItemColor(id(kRelay), 0, rt::kGuiColorFront, 0), VEMELDEDIT_BLACK);
  EXPECT_EQ(q("SELECT status FROM veranstaltung WHERE id = 0"), (std::vector<std::string>{"2"}));

  // Unticking the first withdraws it with its line-up.
  check(kRelay, 0, false);
  pick(kRelay, 1);
  EXPECT_EQ(q("SELECT wettkampf FROM meldung WHERE zeittyp = -4 AND sportler = 0"), (std::vector<std::string>{"8"}));
  EXPECT_TRUE(q("SELECT id FROM staffelschwimmer").empty());
  EXPECT_EQ(column(kRelay, 6)[0], "");
}

// The team and its relay entry clicked: the swimmers not yet placed follow the placed ones in the
// German order of every other list, umlauts beside their base letters.
TEST_F(VemeldeditRelayPage, UnderTheKeysTheLineUpListsNamesInGermanOrder) {
  club({"UPDATE adresse SET name = '\xC3\x96zt\xC3\xBCrk' WHERE id = 12", "UPDATE adresse SET name = 'Wei\xC3\x9F' WHERE id = 11"});
  open();
  userkeys::activate();
  ASSERT_TRUE(userkeys::clickTab(id("#PAN_VEMELDEDIT"), 1));
  ASSERT_TRUE(userkeys::clickRow(id(kTeams), 0));
  ASSERT_TRUE(userkeys::clickRow(id(kRelay), 0));
  EXPECT_EQ(column(kSwimmers, 1), (std::vector<std::string>{"Berg, Eva", "Kurz, Anna", "Alt, Uta",
                                                            "\xC3\x96zt\xC3\xBCrk, Pia", "Wei\xC3\x9F, Lena"}));
}

TEST_F(VemeldeditRelayPage, KeysOfTheRelayTimeField) {
  open();
  pick(kTeams, 0);
  pick(kRelay, 1);
  // Down on the last row keeps it.
  key(77);
  EXPECT_EQ(state(kRelay), 1);
  type("#STR_VEMELDEDIT_STAFFELMELDEZEIT", "2:30,00");
  key(70);
  EXPECT_EQ(q("SELECT zeit FROM meldung WHERE zeittyp = -4 AND sportler = 0 AND wettkampf = 8"),
            (std::vector<std::string>{"15000"}));
  EXPECT_TRUE(checked(kRelay, 1));
  pick(kRelay, 0);
  pick(kRelay, 1);
  key(76);
  EXPECT_EQ(state(kRelay), 0);
  key(72);
  EXPECT_TRUE(q("SELECT id FROM meldung WHERE zeittyp = -4 AND sportler = 0 AND wettkampf = 5").empty());
  EXPECT_FALSE(checked(kRelay, 0));
}

TEST_F(VemeldeditRelayPage, OfficialsEnteredWithTheirDutiesAndWithdrawnInThisMeetOnly) {
  open();
  const char* officials = "#LII_VEMELDEDIT_KARI";
  const char* sessions = "#LII_VEMELDEDIT_KARIMELDUNG";
  EXPECT_EQ(column(officials, 1), (std::vector<std::string>{"Richter"}));
  EXPECT_EQ(column(officials, 3), (std::vector<std::string>{"SCH"}));
  choose("#COM_VEMELDEDIT_KARIVEREIN", 0);
  EXPECT_EQ(column(officials, 1), (std::vector<std::string>{"Richter", "Schulz"}));
  pick(officials, 0);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARI"), "Richter, Rita");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARILIZENZ"), " kein Lizenzablaufdatum hinterlegt");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_VEMELDEDIT_KARILIZENZ"), rt::kGuiColorBack), VEMELDEDIT_RED);
  EXPECT_EQ(column(sessions, 0), (std::vector<std::string>{"1 (20.06.2024)", "2 (21.06.2024)"}));
  EXPECT_FALSE(enabled(sessions));
  EXPECT_EQ(state("#CHE_VEMELDEDIT_KARIMELDUNG"), 0);

  tickBox("#CHE_VEMELDEDIT_KARIMELDUNG", true);
  EXPECT_EQ(q("SELECT kampfrichter FROM kampfrichtermeldung WHERE veranstaltung = 0"), (std::vector<std::string>{"0"}));
  EXPECT_TRUE(enabled(sessions));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARIMG"), "Kampfrichtermeldungen: 1");
  EXPECT_EQ(rt::guiGetItemImage(id(officials), 0), vemeldeditEntryIcon(true));

  pick(sessions, 1);
  EXPECT_TRUE(enabled("#COM_VEMELDEDIT_KARIEINSATZ"));
  choose("#COM_VEMELDEDIT_KARIEINSATZ", 1);
  EXPECT_EQ(q("SELECT abschnitt || '|' || einsatz FROM kampfrichterabschnitt WHERE kampfrichtermeldung <> 0"),
            (std::vector<std::string>{"1|Starter"}));
  EXPECT_EQ(column(sessions, 1)[1], "Starter");
  EXPECT_TRUE(checked(sessions, 1));

  tickBox("#CHE_VEMELDEDIT_KARIMELDUNG", false);
  EXPECT_EQ(q("SELECT veranstaltung FROM kampfrichtermeldung"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT einsatz FROM kampfrichterabschnitt"), (std::vector<std::string>{"Zeitnehmer"}));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARIMG"), "Kampfrichtermeldungen: keine");
  EXPECT_FALSE(enabled(sessions));

  // Sven's licence is valid.
  pick(officials, 1);
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARILIZENZ"), " Kampfrichterlizenz gültig bis 31.12.2025");
  EXPECT_EQ(rt::guiGetColor(id("#TXT_VEMELDEDIT_KARILIZENZ"), rt::kGuiColorBack), VEMELDEDIT_GREEN);
}

TEST_F(VemeldeditRelayPage, CoachEntriesOfTheListedClubOnly) {
  open();
  const char* coaches = "#LII_VEMELDEDIT_TRAINER";
  EXPECT_EQ(column(coaches, 1), (std::vector<std::string>{"T-1"}));
  EXPECT_FALSE(checked(coaches, 0));
  check(coaches, 0, true);
  pick(coaches, 0);
  EXPECT_EQ(q("SELECT trainer FROM trainermeldung WHERE veranstaltung = 0 ORDER BY trainer"),
            (std::vector<std::string>{"0", "1"}));
  choose("#COM_VEMELDEDIT_TRAINERVEREIN", 0);
  EXPECT_EQ(column(coaches, 1), (std::vector<std::string>{"T-2", "T-1"}));
  EXPECT_TRUE(checked(coaches, 0) && checked(coaches, 1));
  check(coaches, 1, false);
  pick(coaches, 1);
  EXPECT_EQ(q("SELECT trainer FROM trainermeldung WHERE veranstaltung = 0"), (std::vector<std::string>{"1"}));
}

TEST_F(VemeldeditRelayPage, PortalNotEnabledChangesNothing) {
  open();
  prefsInt("Portal-Aktiv", 1, 0);
  const std::vector<std::string> before = q("SELECT id FROM meldung ORDER BY id");
  for (const char* button : {"#BUT_VEMELDEDIT_RM", "#BUT_VEMELDEDIT_TRAINERMELDUNG"}) {
    const auto boxes = answering([button] { click(button); }, {1});
    ASSERT_EQ(boxes.size(), 1u) << button;
    EXPECT_NE((boxes[0].title + boxes[0].heading).find("Verbindung zu DORoze fehlgeschlagen"), std::string::npos)
        << boxes[0].title << " / " << boxes[0].heading;
    EXPECT_NE((boxes[0].heading + boxes[0].list).find("Die Benutzung von DORoze wurde in den Einstellungen nicht aktiviert."),
              std::string::npos);
  }
  EXPECT_EQ(q("SELECT id FROM meldung ORDER BY id"), before);
  EXPECT_TRUE(vemeldeditPortalReturns().empty());
}

TEST_F(VemeldeditRelayPage, PortalRepliesAndCoachEntries) {
  std::vector<std::string> requests;
  std::vector<WEB_API_RESPONSE_LISTED> listed;
  vemeldeditSetPortal({[] { return 1; },
                       [&](WEB_API_RESPONSE& r, const std::string& request) {
                         requests.push_back(request);
                         r.state = "success";
                         r.listed = listed;
                       }});
  open();
  auto record = [](std::map<std::string, std::int64_t> i, std::map<std::string, std::string> s = {}) {
    WEB_API_RESPONSE_LISTED l;
    l.i = std::move(i);
    l.s = std::move(s);
    return l;
  };
  listed = {record({{"idls", 0}, {"wertint", -1}}), record({{"idls", 10}, {"wertint", 1}}),
            record({{"idls", 11}, {"wertint", 0}})};
  click("#BUT_VEMELDEDIT_RM");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "action=listteilnahme&haupt=1&prop=idls|wertint&idlv=0");
  const char* athletes = "#LII_VEMELDEDIT_SCHWIMMER";
  EXPECT_EQ(rt::guiGetItemColor(id(athletes), rowOf(athletes, 0), rt::kGuiColorBack, 1), VEMELDEDIT_RED);
  EXPECT_EQ(rt::guiGetItemColor(id(athletes), rowOf(athletes, 10), rt::kGuiColorBack, 1), VEMELDEDIT_GREEN);
  EXPECT_EQ(rt::guiGetItemColor(id(athletes), rowOf(athletes, 11), rt::kGuiColorBack, 1), 0xFF8B00);
  EXPECT_EQ(rt::guiGetItemColor(id(athletes), rowOf(athletes, 12), rt::kGuiColorBack, 1), -1);
  EXPECT_EQ(vemeldeditPortalReturns().at("_veranst"), 0);

  // Eva's entry in event 2 is there, Max's in event 3 is new, event 5 is a relay.
  listed = {record({{"idls", 0}, {"wk", 2}}), record({{"idls", 1}, {"wk", 3}}), record({{"idls", 0}, {"wk", 5}})};
  auto boxes = answering([] { click("#BUT_VEMELDEDIT_TRAINERMELDUNG"); }, {1});
  EXPECT_EQ(requests.back(), "action=listtrmeld&prop=idls|wk&idlv=0");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Wettkampf #5"), std::string::npos) << boxes[0].list;
  const std::string individual = "SELECT sportler || '|' || wettkampf || '|' || zeit FROM meldung WHERE zeittyp = -1 "
                                 "ORDER BY sportler, wettkampf";
  EXPECT_EQ(q(individual), (std::vector<std::string>{"0|2|15000", "1|3|0"}));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_EINZEL"), "Einzelmeldungen: 2");
  EXPECT_EQ(rt::guiGetItemImage(id(athletes), rowOf(athletes, 1)), vemeldeditEntryIcon(true));
  boxes = answering([] { click("#BUT_VEMELDEDIT_TRAINERMELDUNG"); }, {1});
  EXPECT_EQ(q(individual), (std::vector<std::string>{"0|2|15000", "1|3|0"}));

  // An id sent as digits counts; an unknown athlete is named and skipped.
  listed = {record({{"wk", 6}}, {{"idls", "12"}}), record({{"idls", 99}, {"wk", 6}})};
  boxes = answering([] { click("#BUT_VEMELDEDIT_TRAINERMELDUNG"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sportler #99"), std::string::npos) << boxes[0].list;
  EXPECT_EQ(q(individual), (std::vector<std::string>{"0|2|15000", "1|3|0", "12|6|0"}));

  // A failing answer writes nothing.
  vemeldeditSetPortal({[] { return 1; }, [](WEB_API_RESPONSE& r, const std::string&) { r.state = "error"; }});
  boxes = answering([] { click("#BUT_VEMELDEDIT_TRAINERMELDUNG"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].title + boxes[0].heading).find("Beziehen der Trainermeldungen fehlgeschlagen"), std::string::npos);
  EXPECT_NE(boxes[0].list.find("Rückgabe des Servers: error"), std::string::npos) << boxes[0].list;
  EXPECT_EQ(q(individual).size(), 3u);
}

TEST_F(VemeldeditRelayPage, QualifyingOverviewAsPdf) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  // A Masters class-20 qualifying time in the mixed 50 Brust.
  club({"INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (10, 1, 3, 20, 20, 4000)"});
  open();
  tickBox("#CHE_VEMELDEDIT_EINZELNOSORT", true);
  ASSERT_EQ(column("#LII_VEMELDEDIT_SCHWIMMER", 1),
            (std::vector<std::string>{"Adler", "Alt", "Berg", "Kurz", "Moos", "Roth"}));
  const std::string pdf = dataDir() + "pflichtzeiten.pdf";
  rt::guiSetRequesterHook([&pdf](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {pdf};
    return reply;
  });
  expSetFileOpener([](const std::string&) { return true; });
  ASSERT_EQ(vemeldeditQualifyingOverview(kExpPdf), 1);
  const std::string text = previewtest::pdfText(pdf);
  for (const char* want : {"Pflichtzeitübersicht", "Sommerpokal", "Frauen", "Männer", "0:40,00", "1:05,43", "--"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  for (const char* name : {"Adler", "Alt", "Berg", "Kurz", "Moos", "Roth"}) {
    const std::size_t first = text.find(name);
    EXPECT_NE(first, std::string::npos) << name;
    EXPECT_EQ(text.find(name, first + 1), std::string::npos) << name << "\n" << text;
  }
  EXPECT_LT(text.find("Frauen"), text.find("Berg"));
  EXPECT_LT(text.find("Männer"), text.find("Adler"));

  // The button as the output menu calls it back after "Drucker" was chosen: the print preview.
  expOutputKind(1, kExpPrinter);
  expOutputMenuButton(1, id("#BUT_VEMELDEDIT_PFLICHTZEIT"));
  expOutputMenuPending(1, 1);
  click("#BUT_VEMELDEDIT_PFLICHTZEIT");
  EXPECT_NE(printDocument(1), nullptr);

  // Without qualifying times: the box, no file.
  rt::fsDelete(pdf);
  club({"DELETE FROM pflichtzeit"});
  const auto boxes = answering([] { EXPECT_EQ(vemeldeditQualifyingOverview(kExpPdf), 0); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].title + boxes[0].heading + boxes[0].list).find("Für diese Veranstaltung sind keine Pflichtzeiten definiert."),
            std::string::npos);
  EXPECT_FALSE(rt::fsExists(pdf));
}

// Swimmers of one gender only: the other gender's part has nothing to show and gets no page, and
// the page numbers count only the pages written.
TEST_F(VemeldeditRelayPage, QualifyingOverviewOfOneGenderOnly) {
  if (!testpdf::haveTools()) GTEST_SKIP() << "poppler-utils missing";
  club(
      {"INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (10, 1, 3, 20, 20, 4000)",
       "UPDATE adresse SET geschlecht = 0"});
  open();
  const std::string pdf = dataDir() + "frauen.pdf";
  rt::guiSetRequesterHook([&pdf](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {pdf};
    return reply;
  });
  expSetFileOpener([](const std::string&) { return true; });
  ASSERT_EQ(vemeldeditQualifyingOverview(kExpPdf), 1);
  const std::vector<std::string> pages = testpdf::pageTexts(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Frauen"), std::string::npos);
  EXPECT_NE(pages[0].find("Seite 1/1"), std::string::npos) << pages[0];
  EXPECT_TRUE(testpdf::pageNumbersRight(pdf));
}

}  // namespace

namespace {

// The relay's twin of the athletes' rule: team 0's Masters relay has the qualifying time 2:10,00; an
// entry time on it makes it, one hundredth slower misses it, and so does an entry without time.
TEST_F(VemeldeditRelayPage, RelayEntryTimeAgainstTheQualifyingTimeOnBothSidesOfIt) {
  struct Case {
    const char* time;
    bool red;
  };
  const Case cases[] = {{"2:09,99", false}, {"2:10,00", false}, {"2:10,01", true}, {"0:00,00", true}};
  open();
  pick(kTeams, 0);
  EXPECT_EQ(column(kRelay, 5)[0], "2:10,00");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    pick(kRelay, 1);
    pick(kRelay, 0);
    type("#STR_VEMELDEDIT_STAFFELMELDEZEIT", c.time);
    // A time of the 4 x 100 m under 2:32,00 is asked about first ("Ja").
    const bool fast = std::string(c.time) != "0:00,00";
    EXPECT_EQ(answering([] { click("#BUT_VEMELDEDIT_STAFFELMELDEZEIT"); }, fast ? std::vector<int>{1} : std::vector<int>{})
                  .size(),
              fast ? 1u : 0u);
    EXPECT_EQ(column(kRelay, 6)[0], c.time);
    EXPECT_EQ(rt::guiGetItemColor(id(kRelay), 0, rt::kGuiColorFront, 0) == VEMELDEDIT_RED, c.red);
    EXPECT_EQ(rt::guiGetItemColor(id(kRelay), 0, rt::kGuiColorBack, 6) == VEMELDEDIT_RED, c.red);
  }
}

// A relay's time is measured by all its legs: 1:00,00 for the 4 x 100 m relay is asked about (one
// leg's 100 m took it), "Nein" stores nothing; 2:32,00, the limit of 400 m, is stored unasked.
TEST_F(VemeldeditRelayPage, ARelayTimeIsMeasuredByAllItsLegs) {
  open();
  pick(kTeams, 0);
  pick(kRelay, 0);
  type("#STR_VEMELDEDIT_STAFFELMELDEZEIT", "1:00,00");
  auto boxes = answering([] { click("#BUT_VEMELDEDIT_STAFFELMELDEZEIT"); }, {2});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, entrykitFastTimeQuestion(6000, 400));
  EXPECT_EQ(q("SELECT zeit FROM meldung WHERE id = 1"), (std::vector<std::string>{"13500"}));
  // Just at the limit of all four legs (2:32,00 for 400 m) nothing is asked.
  pick(kRelay, 1);
  pick(kRelay, 0);
  type("#STR_VEMELDEDIT_STAFFELMELDEZEIT", "2:32,00");
  EXPECT_TRUE(answering([] { click("#BUT_VEMELDEDIT_STAFFELMELDEZEIT"); }, {}).empty());
  EXPECT_EQ(q("SELECT zeit FROM meldung WHERE id = 1"), (std::vector<std::string>{"15200"}));
}

// A swimmer given a position stays chosen in the line-up list, the first row as any other.
TEST_F(VemeldeditRelayPage, TheFirstSwimmerStaysChosenWhenGivenAPosition) {
  open();
  pick(kTeams, 0);
  pick(kRelay, 0);
  ASSERT_EQ(column(kSwimmers, 0)[0], "1");
  pick(kSwimmers, 0);
  choose(kPosition, 0);  // out of the line-up
  EXPECT_EQ(state(kSwimmers), 0);
  choose(kPosition, 1);
  EXPECT_EQ(state(kSwimmers), 0);
}

// With no official chosen there is nobody to enter: the entry box stays off and no name is shown.
TEST_F(VemeldeditRelayPage, NoOfficialChosenOffersNoEntry) {
  open();
  const char* officials = "#LII_VEMELDEDIT_KARI";
  pick(officials, 0);
  EXPECT_TRUE(enabled("#CHE_VEMELDEDIT_KARIMELDUNG"));
  pick(officials, -1);
  EXPECT_FALSE(enabled("#CHE_VEMELDEDIT_KARIMELDUNG"));
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARI"), "");
  EXPECT_EQ(text("#TXT_VEMELDEDIT_KARILIZENZ"), "");
  EXPECT_TRUE(q("SELECT id FROM kampfrichtermeldung WHERE veranstaltung = 0").empty());
}

}  // namespace
