// Master data page: the meet chooser with its default and the current meet, the three tabs with their
// forms, checks, failed writes and delete questions, and the overview documents.
#include <QHeaderView>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "meet/wkpick_page.h"
#include "meet/wkstamm_page.h"
#include "meet_page_test.h"
#include "rt/fs.h"
#include "ui/uiTypeAhead.h"
#include "../ui/user_keys.h"

namespace {

// Drives the page through its widgets, addressed by their "#..." names, and compares what they
// show with what q() reads back from the database. Most tests run meets() for the stock rows, then
// open(), then tab(); changes made with wk() come before open(), so that the page loads them.
// press() returns the message boxes that came up, its second argument naming the buttons that
// answer them. Exports are started directly or through the output menu, and answerFiles() has to
// be in place before one that asks for a file.
class WkstammPageTest : public MeetPageTest {
 protected:
  // The fatal assertion returns from this helper only; the calling test goes on, so its later
  // checks fail as well when the page did not come up.
  static void open() {
    menu(48);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKSTAMM"));
  }
  // 0 is the clubs tab, 1 the athletes, 2 the officials. Choosing the tab already in view is used
  // too, to get back to an empty form.
  static void tab(int index) { choose("#PAN_WKSTAMM", index); }
  // Looks for a part of the text in the heading or the list of each box. Without a box the answer
  // is false, so a message that failed to appear fails the check too.
  static bool saw(const std::vector<uitest::BoxInfo>& boxes, const std::string& text) {
    for (const uitest::BoxInfo& b : boxes)
      if (b.heading.find(text) != std::string::npos || b.list.find(text) != std::string::npos) return true;
    return false;
  }
  // Has pdftotext write to its standard output and collects that in blocks. A tool that is missing
  // or fails gives an empty or partial string and no error, so callers ask for the command first.
  // The path stands in single quotes and must not contain one.
  static std::string pdfText(const std::string& pdf) {
    std::string out;
    if (FILE* p = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  // Answers every file dialog with the path; counts the dialogs.
  int fileDialogs = 0;
  void answerFiles(const std::string& path) {
    // The hook runs after answerFiles() has returned, so it holds its own copy of the path. The
    // count goes through this, so the hook must not run once the test object is gone.
    rt::guiSetRequesterHook([this, path](const rt::GuiRequest&) {
      ++fileDialogs;
      rt::GuiReply reply;
      reply.files = {path};
      return reply;
    });
  }
};

TEST_F(WkstammPageTest, MeetChooserPreselectsTheNextMeetUnlessOneIsCurrent) {
  meets();
  open();
  EXPECT_NE(rt::guiWindowTitle(kUiWinMain).find("Vereinsstammdaten verwalten"), std::string::npos);
  // The rows run from the latest date down. The preselected index 1 is neither the first nor the
  // last of them, so a chooser that simply took an end of the list would fail here.
  EXPECT_EQ(items("#COM_WKSTAMM_VERANSTALTUNG"),
            (std::vector<std::string>{"01.01.2025 - Neujahr", "01.08.2024 - Sommerfest", "01.03.2024 - Frühjahr"}));
  EXPECT_EQ(state("#COM_WKSTAMM_VERANSTALTUNG"), 1);
  EXPECT_EQ(column("#LII_WKSTAMM_VEREINE", 0), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
  EXPECT_EQ(column("#LII_WKSTAMM_VEREINE", 2), (std::vector<std::string>{"Hamburger Schwimmverband", "unbekannt"}));
  EXPECT_EQ(column("#LII_WKSTAMM_VEREINE", 3), (std::vector<std::string>{"1234", "0"}));
  grab("wkstamm-vereine.png");

  // A meet chosen here stays a choice of this page.
  choose("#COM_WKSTAMM_VERANSTALTUNG", 0);
  // Index 0 is "Neujahr", whose only club is "Fremde". The -1 that follows shows that the start
  // page still has no current meet.
  EXPECT_EQ(column("#LII_WKSTAMM_VEREINE", 0), (std::vector<std::string>{"Fremde"}));
  EXPECT_EQ(startCurrentMeet(-1, -1, -1), -1);

  // The current meet of the start page wins when the chooser is filled again.
  startCurrentMeet(-1, -1, 3);
  // Opening the page again fills the chooser again, now with meet 3 as the current one. That is
  // "Frühjahr" at index 2, which has no clubs, hence the empty list.
  open();
  EXPECT_EQ(state("#COM_WKSTAMM_VERANSTALTUNG"), 2);
  EXPECT_EQ(rt::guiCountItems(id("#LII_WKSTAMM_VEREINE")), 0);
}

TEST_F(WkstammPageTest, WithoutMeetsEverythingStaysEmpty) {
  // meets() is left out on purpose: the tables are there but hold no rows.
  open();
  EXPECT_EQ(rt::guiCountItems(id("#COM_WKSTAMM_VERANSTALTUNG")), 0);
  tab(1);
  EXPECT_EQ(text("#TXT_WKSTAMM_SPOANZEINTR"), "Anzahl Einträge: 0");
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN"), (std::vector<std::string>{"< alle Vereine >"}));
  // A name alone with no meet chosen: the save must not leave an athlete that belongs to no meet.
  type("#STR_WKSTAMM_SPONAME", "Neu");
  press("#BUT_WKSTAMM_SPOSPEICHERN");
  EXPECT_EQ(q("SELECT COUNT(*) FROM sportler"), (std::vector<std::string>{"0"}));
}

// A meet without clubs: "neuen Sportler anlegen" and "neuen Kampfrichter anlegen" say why nothing is
// made, and nothing is.
TEST_F(WkstammPageTest, NewPeopleOfAMeetWithoutClubsAreRefusedWithAWord) {
  meets();
  open();
  choose("#COM_WKSTAMM_VERANSTALTUNG", 2);
  // The index above depends on the order of the chooser. This stops the test if another meet is
  // there, since one with clubs would make the checks below meaningless.
  ASSERT_NE(text("#COM_WKSTAMM_VERANSTALTUNG").find("Frühjahr"), std::string::npos);
  // The common end of both refusals. The headings are compared whole, subject plus this text, and
  // not just searched for a part of it.
  const std::string noClub = " kann nicht angelegt werden: Für diese Veranstaltung ist noch kein Verein angelegt. Bitte "
                             "legen Sie zuerst unter \"Teilnehmer bearbeiten\" auf der Registerkarte \"Vereine\" den "
                             "Verein an.";
  // Both counts in one "athletes|officials" string, taken before the attempts. Comparing it again
  // at the end covers both tables without depending on how many people meets() creates.
  const auto people = q("SELECT (SELECT COUNT(*) FROM sportler) || '|' || (SELECT COUNT(*) FROM kampfrichter)");
  tab(1);
  EXPECT_TRUE(items("#COM_WKSTAMM_SPOVEREIN").empty());
  type("#STR_WKSTAMM_SPONAME", "Neu");
  type("#STR_WKSTAMM_SPOVORNAME", "Nora");
  type("#STR_WKSTAMM_SPOGEBURT", "2010");
  auto boxes = press("#BUT_WKSTAMM_SPOSPEICHERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Sportler" + noClub);
  // A refusal leaves the form alone, so the user can create the club and need not type the person
  // again.
  EXPECT_EQ(text("#STR_WKSTAMM_SPONAME"), "Neu");
  tab(2);
  type("#STR_WKSTAMM_KARINAME", "Richter");
  type("#STR_WKSTAMM_KARIVORNAME", "Rita");
  boxes = press("#BUT_WKSTAMM_KARISPEICHERN", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Kampfrichter" + noClub);
  EXPECT_EQ(q("SELECT (SELECT COUNT(*) FROM sportler) || '|' || (SELECT COUNT(*) FROM kampfrichter)"), people);
}

TEST_F(WkstammPageTest, NewClubChecksAndEmptyContact) {
  meets();
  open();
  EXPECT_EQ(text("#BUT_WKSTAMM_VERSPEICHERN"), "neuen Verein anlegen");
  EXPECT_FALSE(enabled("#BUT_WKSTAMM_VERLOESCHEN"));
  EXPECT_EQ(items("#COM_WKSTAMM_NATION").front(), "< keine >");
  EXPECT_EQ(items("#COM_WKSTAMM_NATION")[1], "GER - Deutschland");
  EXPECT_EQ(state("#COM_WKSTAMM_NATION"), 0);
  // The plain length of the association list. The test with unknown codes compares against the
  // same 19 to see that an entry added for one club is gone again.
  EXPECT_EQ(items("#COM_WKSTAMM_LSV").size(), 19u);

  // Only the contact's name is filled in, so the missing club name is the one reason to refuse,
  // and there is typed text whose survival can be checked.
  type("#STR_WKSTAMM_VAWNAME", "getippt");
  auto boxes = press("#BUT_WKSTAMM_VERSPEICHERN", {1});
  EXPECT_TRUE(saw(boxes, "Es wird ein Vereinsname benötigt."));
  EXPECT_EQ(text("#STR_WKSTAMM_VAWNAME"), "getippt");  // the form keeps what was typed
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein"), (std::vector<std::string>{"3"}));

  type("#STR_WKSTAMM_VAWNAME", "");
  // The apostrophe has to reach the database as one character; the query below doubles it only
  // because it stands in an SQL literal.
  type("#STR_WKSTAMM_VEREINNAME", "SC O'Brien");
  press("#BUT_WKSTAMM_VERSPEICHERN");
  // The join finds a row only if a person was stored for the club, even with all contact fields
  // empty. "|0|0||" reads as no nation, association 0, DSV number 0, no name and no e-mail.
  EXPECT_EQ(q("SELECT verein.land, verein.lsv, verein.dsv, person.name, person.email FROM verein, person"
              " WHERE verein.kontakt = person.id AND verein.name = 'SC O''Brien'"),
            (std::vector<std::string>{"|0|0||"}));  // no nation chosen, none stored
  // The list was loaded again and sorted, so the new club stands first and not at the end; the
  // emptied name field is ready for the next new club.
  EXPECT_EQ(column("#LII_WKSTAMM_VEREINE", 0), (std::vector<std::string>{"SC O'Brien", "SV Nord", "TSV Süd"}));
  EXPECT_EQ(text("#STR_WKSTAMM_VEREINNAME"), "");
}

TEST_F(WkstammPageTest, ClubWithoutContactOpensAndKeepsItsNation) {
  meets();
  open();
  pick("#LII_WKSTAMM_VEREINE", "TSV Süd");
  EXPECT_EQ(text("#BUT_WKSTAMM_VERSPEICHERN"), "Änderungen speichern");
  EXPECT_TRUE(enabled("#BUT_WKSTAMM_VERLOESCHEN"));
  EXPECT_EQ(text("#STR_WKSTAMM_VEREINNAME"), "TSV Süd");
  EXPECT_EQ(text("#STR_WKSTAMM_VAWNAME"), "");
  EXPECT_EQ(items("#COM_WKSTAMM_NATION")[static_cast<std::size_t>(state("#COM_WKSTAMM_NATION"))],
            "AUT - Österreich");
  type("#STR_WKSTAMM_VAWNAME", "Neumann");
  press("#BUT_WKSTAMM_VERSPEICHERN");
  // Still two clubs in the meet: the save changed the row and did not add a second one.
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein WHERE veranstaltung = 1"), (std::vector<std::string>{"2"}));
  // The club had no contact before, so a joined row with "Neumann" proves that the save created
  // the person and linked it through kontakt.
  EXPECT_EQ(q("SELECT verein.land, person.name FROM verein, person WHERE verein.kontakt = person.id"
              " AND verein.id = 2"),
            (std::vector<std::string>{"AUT|Neumann"}));
}

// A club stored without a nation, or with a nation or regional association code the lists do not
// have, shows it as stored; saving only a new phone writes the phone and keeps both as they were.
TEST_F(WkstammPageTest, ANationTheUserDidNotTouchIsNeverWritten) {
  meets();
  // Written before open(), so the page meets these codes when it first loads the clubs.
  wk({"UPDATE verein SET land = '' WHERE id = 1", "UPDATE verein SET land = 'XK', lsv = 25 WHERE id = 2"});
  open();
  userkeys::activate();
  // shown and lsvShown are what the two combo boxes display; land and lsv are the stored codes,
  // which have to be the same after the save.
  struct Case {
    const char* club;
    const char* shown;
    const char* land;
    const char* lsvShown;
    const char* lsv;
  };
  auto chosen = [](const char* combo) {
    const long long at = state(combo);
    return at < 0 ? std::string("-") : items(combo)[static_cast<std::size_t>(at)];
  };
  // The association with code 6 stands at index 6 of the list. The cases below keep pointers into
  // this string, so it has to outlive the loop.
  const std::string nord = items("#COM_WKSTAMM_LSV")[6];
  // SV Nord comes twice: its second turn follows TSV Süd, whose extra entries "XK" and "25" must
  // neither remain selected nor shift the choice.
  for (const Case& c : {Case{"SV Nord", "< keine >", "", nord.c_str(), "6"},
                        Case{"TSV Süd", "XK", "XK", "25", "25"},
                        Case{"SV Nord", "< keine >", "", nord.c_str(), "6"}}) {
    SCOPED_TRACE(c.club);
    pick("#LII_WKSTAMM_VEREINE", c.club);
    EXPECT_EQ(chosen("#COM_WKSTAMM_NATION"), c.shown);
    EXPECT_EQ(chosen("#COM_WKSTAMM_LSV"), c.lsvShown);
    // The land code goes into the number so that the clubs get different ones: "040-1" for the
    // empty code, "040-XK1" for TSV Süd. The expected row for the latter is then "XK|25|040-XK1".
    ASSERT_TRUE(userkeys::retype(id("#STR_WKSTAMM_VAWTEL"), std::string("040-") + c.land + "1"));
    press("#BUT_WKSTAMM_VERSPEICHERN");
    EXPECT_EQ(q(std::string("SELECT verein.land, verein.lsv, person.telefon FROM verein, person"
                            " WHERE verein.kontakt = person.id AND verein.name = '") + c.club + "'"),
              (std::vector<std::string>{std::string(c.land) + "|" + c.lsv + "|040-" + c.land + "1"}));
  }
  // The stored codes of one club are not offered with the next.
  for (const std::string& item : items("#COM_WKSTAMM_NATION")) EXPECT_NE(item, "XK");
  EXPECT_EQ(items("#COM_WKSTAMM_LSV").size(), 19u);
}

TEST_F(WkstammPageTest, FailedClubWriteKeepsTheFormAndAnnouncesNothing) {
  meets();
  // Makes each insert into verein fail, so the save breaks off at the club itself while the rest
  // of the database still works.
  wk({meetFailTrigger("INSERT", "verein")});
  open();
  type("#STR_WKSTAMM_VEREINNAME", "SC West");
  type("#STR_WKSTAMM_VAWNAME", "Weber");
  // Reads the counter only to clear it, so that the check after the press sees just the
  // announcements of the failed save.
  changed("db.wk.verein");
  auto boxes = press("#BUT_WKSTAMM_VERSPEICHERN", {1});
  EXPECT_TRUE(saw(boxes, "Datenbankfehler: "));
  EXPECT_EQ(changed("db.wk.verein"), 0);
  EXPECT_EQ(text("#STR_WKSTAMM_VEREINNAME"), "SC West");
  EXPECT_EQ(text("#STR_WKSTAMM_VAWNAME"), "Weber");
  // The one person is the contact that meets() stored. A second would be "Weber", left behind by a
  // save that was not undone as a whole.
  EXPECT_EQ(q("SELECT COUNT(*) FROM person"), (std::vector<std::string>{"1"}));
}

TEST_F(WkstammPageTest, DeletingAClubAsksAndTakesItsPeople) {
  meets();
  open();
  pick("#LII_WKSTAMM_VEREINE", "SV Nord");
  auto boxes = press("#BUT_WKSTAMM_VERLOESCHEN", {2});  // "Abbrechen"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(saw(boxes, "Soll der ausgewählte Verein wirklich gelöscht werden? Es werden auch alle Sportler "
                         "dieses Vereins mit ihren Daten gelöscht."));
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Löschen", "Abbrechen"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM verein"), (std::vector<std::string>{"3"}));
  // Cancelling also drops the selection and returns the form to a new club, so the row has to be
  // picked again before the real delete.
  EXPECT_EQ(text("#BUT_WKSTAMM_VERSPEICHERN"), "neuen Verein anlegen");

  pick("#LII_WKSTAMM_VEREINE", "SV Nord");
  press("#BUT_WKSTAMM_VERLOESCHEN", {1});
  EXPECT_EQ(column("#LII_WKSTAMM_VEREINE", 0), (std::vector<std::string>{"TSV Süd"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM sportler WHERE verein = 1"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM kampfrichter WHERE verein = 1"), (std::vector<std::string>{"0"}));
  // The delete takes athletes and officials but not the contact: Meier belonged to SV Nord and is
  // still in the table.
  EXPECT_EQ(q("SELECT name FROM person"), (std::vector<std::string>{"Meier"}));
}

TEST_F(WkstammPageTest, AthletesYearDuplicatesAndOrder) {
  meets();
  open();
  tab(1);
  // The number in brackets is the club's DSV number and is left out when it is 0, as for TSV Süd.
  // Only the filter has the entry for all clubs; the form's own list starts with the first real
  // club, so its indexes are one lower.
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN"),
            (std::vector<std::string>{"< alle Vereine >", "SV Nord (1234)", "TSV Süd"}));
  EXPECT_EQ(items("#COM_WKSTAMM_SPOVEREIN"), (std::vector<std::string>{"SV Nord (1234)", "TSV Süd"}));
  EXPECT_EQ(column("#LII_WKSTAMM_SPORTLER", 0), (std::vector<std::string>{"Adler, Bea", "Berg, Carl", "Cox, Dan"}));
  EXPECT_EQ(text("#TXT_WKSTAMM_SPOANZEINTR"), "Anzahl Einträge: 3");
  EXPECT_EQ(rt::guiGetAttribute(id("#STR_WKSTAMM_SPODSV"), rt::kGuiAttrMaximum), 6);

  // The year alone.
  type("#STR_WKSTAMM_SPONAME", "O'Brien");
  type("#STR_WKSTAMM_SPOVORNAME", "Liam");
  type("#STR_WKSTAMM_SPOGEBURT", "2010");
  press("#BUT_WKSTAMM_SPOSPEICHERN");
  // Dates are stored as yyyymmdd, and a year alone leaves month and day at zero: 2010 becomes
  // 20100000. The club is 1 because the form preselects the first in its list.
  EXPECT_EQ(q("SELECT datum, dsvid, gens, verein FROM sportler WHERE name = 'O''Brien'"),
            (std::vector<std::string>{"20100000|0|1|1"}));
  const int row = rowOf("#LII_WKSTAMM_SPORTLER", "O'Brien, Liam");
  ASSERT_GE(row, 0);
  EXPECT_EQ(column("#LII_WKSTAMM_SPORTLER", 1)[static_cast<std::size_t>(row)], "2010");
  choose("#LII_WKSTAMM_SPORTLER", row);
  EXPECT_EQ(text("#STR_WKSTAMM_SPOGEBURT"), "2010");
  // A date without month and day is no calendar date, so the date field stays unset and only the
  // year field shows the value.
  EXPECT_EQ(rt::guiDateGet(id("#DAT_WKSTAMM_SPOGEBURT")), 0);

  // The same person again, and a DSV-ID of another meet's athlete.
  const std::string duplicate = "Dieser Sportler existiert bereits in diesem Verein oder die DSV-ID ist bereits vergeben.";
  // Returns the form to a new athlete. With the row still loaded, a save would concern that same
  // record and could not be a duplicate of it.
  choose("#PAN_WKSTAMM", 1);
  type("#STR_WKSTAMM_SPONAME", "O'Brien");
  type("#STR_WKSTAMM_SPOVORNAME", "Liam");
  type("#STR_WKSTAMM_SPOGEBURT", "2010");
  EXPECT_TRUE(saw(press("#BUT_WKSTAMM_SPOSPEICHERN", {1}), duplicate));
  EXPECT_EQ(text("#STR_WKSTAMM_SPONAME"), "O'Brien");
  type("#STR_WKSTAMM_SPONAME", "Neu");
  // 222 belongs to an athlete of another meet who is not in this list, so the check on the DSV-ID
  // reaches beyond the chosen meet.
  type("#STR_WKSTAMM_SPODSV", "222");
  EXPECT_TRUE(saw(press("#BUT_WKSTAMM_SPOSPEICHERN", {1}), duplicate));
  // Five are the three from the start, the O'Brien just added and the one of the other meet;
  // neither refused save added a row.
  EXPECT_EQ(q("SELECT COUNT(*) FROM sportler"), (std::vector<std::string>{"5"}));

  // Neither a date nor a year of four digits.
  type("#STR_WKSTAMM_SPODSV", "");
  type("#STR_WKSTAMM_SPOGEBURT", "201");
  EXPECT_TRUE(saw(press("#BUT_WKSTAMM_SPOSPEICHERN", {1}), "Geburtsjahr"));
  EXPECT_EQ(q("SELECT COUNT(*) FROM sportler"), (std::vector<std::string>{"5"}));

  // Unknown dates first, the years alone of 2010 before 2010-03-05.
  choose("#COM_WKSTAMM_SPOSORTIERUNG", 1);
  const std::vector<std::string> byBirth = column("#LII_WKSTAMM_SPORTLER", 0);
  // Sorted by stored value: Cox 0, Berg and O'Brien both 20100000, Adler 20100305. The two in the
  // middle are equal, so only the ends are checked.
  ASSERT_EQ(byBirth.size(), 4u);
  EXPECT_EQ(byBirth.front(), "Cox, Dan");
  EXPECT_EQ(byBirth.back(), "Adler, Bea");
  choose("#COM_WKSTAMM_VEREIN", 2);
  EXPECT_EQ(column("#LII_WKSTAMM_SPORTLER", 0), (std::vector<std::string>{"Cox, Dan"}));
}

TEST_F(WkstammPageTest, AthleteFormShowsDateNationsAndDeletesWithoutBirthDate) {
  meets();
  open();
  tab(1);
  pick("#LII_WKSTAMM_SPORTLER", "Adler, Bea");
  EXPECT_EQ(rt::guiDateGet(id("#DAT_WKSTAMM_SPOGEBURT")), 20100305);
  EXPECT_FALSE(enabled("#STR_WKSTAMM_SPOGEBURT"));
  EXPECT_EQ(state("#OPT_WKSTAMM_SPOGENSW"), 1);
  EXPECT_EQ(state("#COM_WKSTAMM_SPONAT1"), 1);
  EXPECT_EQ(state("#COM_WKSTAMM_SPONAT2"), 0);
  // Index 0 is no nation, 1 GER and 2 AUT. The empty second nation keeps its place, and the save
  // below writes it back as "GER||AUT" without closing the gap.
  EXPECT_EQ(state("#COM_WKSTAMM_SPONAT3"), 2);
  EXPECT_EQ(text("#STR_WKSTAMM_SPODSV"), "111");
  // Unchecking the date gives the year field back; checking a date empties and locks it.
  rt::guiDateSet(id("#DAT_WKSTAMM_SPOGEBURT"), 0);
  choose("#DAT_WKSTAMM_SPOGEBURT", 0);
  EXPECT_TRUE(enabled("#STR_WKSTAMM_SPOGEBURT"));
  type("#STR_WKSTAMM_SPOGEBURT", "2011");
  rt::guiDateSet(id("#DAT_WKSTAMM_SPOGEBURT"), 20100305);
  // Setting the date from code is followed by a posted change event, which lets the page react as
  // to a user's change; pump() then delivers it.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#DAT_WKSTAMM_SPOGEBURT"), rt::kGuiTypeChange);
  pump();
  EXPECT_FALSE(enabled("#STR_WKSTAMM_SPOGEBURT"));
  EXPECT_EQ(text("#STR_WKSTAMM_SPOGEBURT"), "");
  press("#BUT_WKSTAMM_SPOSPEICHERN");
  // The year 2011 typed in between has left no trace: the full date was set last and is what gets
  // stored. gens 0 goes with the option checked above.
  EXPECT_EQ(q("SELECT datum, gens, nation1, nation2, nation3 FROM sportler WHERE id = 1"),
            (std::vector<std::string>{"20100305|0|GER||AUT"}));

  // An unknown birth date shows "0" and does not stand in the way of a delete.
  pick("#LII_WKSTAMM_SPORTLER", "Cox, Dan");
  EXPECT_EQ(text("#STR_WKSTAMM_SPOGEBURT"), "0");
  EXPECT_EQ(state("#COM_WKSTAMM_SPOVEREIN"), 1);
  // "0" would not pass as a year of four digits, so the delete must not run the checks that belong
  // to saving.
  auto boxes = press("#BUT_WKSTAMM_SPOLOESCHEN", {1});
  EXPECT_TRUE(saw(boxes, "Soll der ausgewählte Sportler wirklich gelöscht werden?"));
  EXPECT_EQ(q("SELECT COUNT(*) FROM sportler WHERE id = 3"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(rowOf("#LII_WKSTAMM_SPORTLER", "Cox, Dan"), -1);
}

TEST_F(WkstammPageTest, OfficialsGroupDuplicateAndLicence) {
  meets();
  open();
  tab(2);
  EXPECT_EQ(column("#LII_WKSTAMM_KAMPFRICHTER", 0), (std::vector<std::string>{"Meier, Tom", "Zorn, Uli"}));
  EXPECT_EQ(column("#LII_WKSTAMM_KAMPFRICHTER", 1), (std::vector<std::string>{"unbekannt", "Schiedsrichter"}));
  EXPECT_EQ(text("#TXT_WKSTAMM_KARIANZEINTR"), "Anzahl Einträge: 2");
  // Tom's group is stored as unknown (0): the form shows it so, and a save of his first name keeps it.
  auto group = [] {
    const long long at = state("#COM_WKSTAMM_KARIGRUPPE");
    return at < 0 ? std::string("-") : items("#COM_WKSTAMM_KARIGRUPPE")[static_cast<std::size_t>(at)];
  };
  pick("#LII_WKSTAMM_KAMPFRICHTER", "Meier, Tom");
  EXPECT_EQ(group(), "< unbekannt >");
  type("#STR_WKSTAMM_KARIVORNAME", "Thomas");
  press("#BUT_WKSTAMM_KARISPEICHERN");
  EXPECT_EQ(q("SELECT vorname, gruppe, lizenz FROM kampfrichter WHERE id = 1"),
            (std::vector<std::string>{"Thomas|0|L-7"}));
  // The form is one for a new official again: its unknown group went with Tom.
  EXPECT_EQ(group(), "Wettkampfrichter");
  EXPECT_EQ(items("#COM_WKSTAMM_KARIGRUPPE"),
            (std::vector<std::string>{"Wettkampfrichter", "Auswerter", "Schiedsrichter", "Sprecher"}));

  // The form is for a new official now, so the same name in the same club meets Thomas, as renamed
  // above, and has to be refused.
  type("#STR_WKSTAMM_KARINAME", "Meier");
  type("#STR_WKSTAMM_KARIVORNAME", "Thomas");
  EXPECT_TRUE(saw(press("#BUT_WKSTAMM_KARISPEICHERN", {1}), "Dieser Kampfrichter existiert bereits in diesem Verein."));
  EXPECT_EQ(q("SELECT COUNT(*) FROM kampfrichter"), (std::vector<std::string>{"2"}));
  // The refused save kept "Meier" in the form. Only the first name is missing here, which shows
  // that both parts are needed.
  type("#STR_WKSTAMM_KARIVORNAME", "");
  EXPECT_TRUE(saw(press("#BUT_WKSTAMM_KARISPEICHERN", {1}), "Es wird der Name des Kampfrichters benötigt."));
}

TEST_F(WkstammPageTest, ClubOverviewAsPdfCsvAndPreview) {
  meets();
  open();
  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  answerFiles(dir + "vereine.pdf");
  EXPECT_EQ(wkstammExportClubs(kExpPdf), 1);
  pump();
  ASSERT_GT(rt::fsSize(dir + "vereine.pdf"), 0);
  // Without the tool only the size check above stands; the text of the document is then not looked
  // at, and the test still passes.
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const std::string t = pdfText(dir + "vereine.pdf");
    EXPECT_NE(t.find("Vereinsübersicht"), std::string::npos);
    EXPECT_NE(t.find("Sommerfest"), std::string::npos);
    // The text extraction makes one blank of the two between the empty postcode and town; the line
    // itself holds both (the data tests read it).
    EXPECT_NE(t.find("Kontakt: , , , , Telefon: , Telefax: , E-Mail:"), std::string::npos) << t;
    EXPECT_NE(t.find("Kontakt: Meier, Anna"), std::string::npos);
  }

  answerFiles(dir + "vereine.csv");
  // CSV takes the user's way here, from the button to entry 65 of the output menu. It ends on the
  // page for the CSV settings, whose working copy is read below.
  click("#BUT_WKSTAMM_VEREXPORT");
  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 65));
  pump();
  ASSERT_EQ(uiContainerStack(3), id("#CON_CSVEXP"));
  const CSVEXP_DEFINITION* d = csvexpWorkingCopy();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->zSubject, "Vereinsübersicht");
  ASSERT_EQ(d->Columns.size(), 12u);
  EXPECT_EQ(d->Columns[0].zName, "Vereinsname");
  EXPECT_EQ(d->Columns[11].zName, "E-Mail Kontakt");
  EXPECT_EQ(d->Columns[0].Values, (std::vector<std::string>{"SV Nord", "TSV Süd"}));
  // The columns run side by side, one value per club in the same order, so a club without a
  // contact needs an empty string to keep the rows aligned.
  EXPECT_EQ(d->Columns[4].Values, (std::vector<std::string>{"Meier", ""}));

  // The printer asks for no file and opens the preview.
  uiContainerBack(0);
  pump();
  fileDialogs = 0;
  EXPECT_EQ(wkstammExportClubs(kExpPrinter), 1);
  pump();
  EXPECT_EQ(fileDialogs, 0);
  EXPECT_EQ(uiContainerStack(3), id("#CON_PRINT"));
  EXPECT_NE(printDocument(1), nullptr);
}

TEST_F(WkstammPageTest, AthleteAndOfficialOverviewsFollowTheList) {
  meets();
  open();
  tab(1);
  choose("#COM_WKSTAMM_VEREIN", 1);  // SV Nord only
  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  answerFiles(dir + "sportler.pdf");
  EXPECT_EQ(wkstammExportAthletes(kExpPdf), 1);
  pump();
  ASSERT_GT(rt::fsSize(dir + "sportler.pdf"), 0);
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) {
    const std::string t = pdfText(dir + "sportler.pdf");
    EXPECT_NE(t.find("Geburt"), std::string::npos);
    EXPECT_NE(t.find("Berg, Carl"), std::string::npos);
    EXPECT_EQ(t.find("Cox, Dan"), std::string::npos);
    // The year alone, apart from the full date 05.03.2010.
    EXPECT_TRUE(std::regex_search(t, std::regex("(^|[^.0-9])2010([^0-9]|$)"))) << t;
  }

  answerFiles(dir + "sportler.csv");
  EXPECT_EQ(wkstammExportAthletes(kExpCsv), 1);
  pump();
  const CSVEXP_DEFINITION* d = csvexpWorkingCopy();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->zSubject, "Sportlerübersicht");
  ASSERT_EQ(d->Columns.size(), 9u);
  // The overview splits the name that the list shows in one column as "Adler, Bea". Dan Cox of the
  // other club is missing because the club filter applies.
  EXPECT_EQ(d->Columns[0].Values, (std::vector<std::string>{"Adler", "Berg"}));
  EXPECT_EQ(d->Columns[3].zName, "Geburtsdatum");
  // The stored 20100305 is written out as a full date, while 20100000 gives the year alone and not
  // a date with zeros in it.
  EXPECT_EQ(d->Columns[3].Values, (std::vector<std::string>{"05.03.2010", "2010"}));

  uiContainerBack(0);
  pump();
  tab(2);
  fileDialogs = 0;
  EXPECT_EQ(wkstammExportOfficials(kExpPrinter), 1);
  pump();
  EXPECT_EQ(fileDialogs, 0);
  EXPECT_EQ(uiContainerStack(3), id("#CON_PRINT"));
}

// An overview holds exactly the rows its tab's list shows: rows the type-ahead filter hides are
// not in it, on each of the three tabs.
TEST_F(WkstammPageTest, OverviewsHoldOnlyTheRowsTheFilterLeavesInSight) {
  meets();
  open();
  const std::string dir = dataDir() + "export/";
  rt::fsMakeDirs(dir);
  struct Case {
    int tab;
    const char* list;
    const char* button;
    const char* typed;
    std::vector<std::string> names;  // the overview's first column
  };
  const Case cases[] = {
      {0, "#LII_WKSTAMM_VEREINE", "#BUT_WKSTAMM_VEREXPORT", "tsv", {"TSV Süd"}},
      {1, "#LII_WKSTAMM_SPORTLER", "#BUT_WKSTAMM_SPOEXPORT", "berg", {"Berg"}},
      {2, "#LII_WKSTAMM_KAMPFRICHTER", "#BUT_WKSTAMM_KARIEXPORT", "zorn", {"Zorn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    clickTab("#PAN_WKSTAMM", c.tab);
    // With a single row, an export that ignores the filter could not be told from one that follows
    // it.
    ASSERT_GT(rt::guiCountItems(id(c.list)), 1);
    // The click gives the list the keyboard, so that the typed letters go to its type-ahead
    // filter.
    clickRow(c.list, 0);
    ASSERT_TRUE(userkeys::type(c.typed));
    ASSERT_EQ(uiTypeAheadFiltered(id(c.list)), 1);
    answerFiles(dir + "uebersicht.csv");
    click(c.button);
    ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 65));
    pump();
    ASSERT_EQ(uiContainerStack(3), id("#CON_CSVEXP"));
    const CSVEXP_DEFINITION* d = csvexpWorkingCopy();
    ASSERT_NE(d, nullptr);
    ASSERT_FALSE(d->Columns.empty());
    EXPECT_EQ(d->Columns[0].Values, c.names);
    // Back to the master data page; the next case needs its tabs within reach.
    uiContainerBack(0);
    pump();
  }

  // Sorted by two clicks on the name column's header (descending), then filtered: the rows in
  // sight, in the order the list shows them.
  clickTab("#PAN_WKSTAMM", 1);
  auto* tree = qobject_cast<QTreeWidget*>(widget("#LII_WKSTAMM_SPORTLER"));
  ASSERT_NE(tree, nullptr);
  QHeaderView* header = tree->header();
  for (int i = 0; i < 2; ++i) {
    // Clicks five pixels inside the left edge of the name column at half the header's height. The
    // first click sorts ascending, the second descending.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    settle();
  }
  clickRow("#LII_WKSTAMM_SPORTLER", 0);
  ASSERT_TRUE(userkeys::type("r"));  // Berg and Adler, not Cox
  const std::vector<std::string> shown = userkeys::shownTexts(id("#LII_WKSTAMM_SPORTLER"), 0);
  // Checks the list itself before the export, so a failure of sorting or filtering is not mistaken
  // for one of the overview.
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_EQ(shown[0].rfind("Berg", 0), 0u) << shown[0];
  answerFiles(dir + "uebersicht.csv");
  click("#BUT_WKSTAMM_SPOEXPORT");
  ASSERT_TRUE(rt::guiMenuTrigger(kUiMenuOutput, 65));
  pump();
  const CSVEXP_DEFINITION* d = csvexpWorkingCopy();
  ASSERT_NE(d, nullptr);
  // The list starts out with Adler before Berg, so this order can only come from following the
  // sort in sight.
  EXPECT_EQ(d->Columns[0].Values, (std::vector<std::string>{"Berg", "Adler"}));
}

// The club picker's variants as other host pages call them, on this page's combo boxes.
TEST_F(WkstammPageTest, ClubPickerVariantsAndTheMeetPickersChangeEvent) {
  meets();
  open();
  const std::int64_t meet = id("#COM_WKSTAMM_VERANSTALTUNG");
  const std::int64_t combo = id("#COM_WKSTAMM_VEREIN");
  // The result is 1 when the clubs of a chosen meet were filled in and 0 when no meet is chosen,
  // even if the box was changed, as the calls further down show.
  EXPECT_EQ(wkpickFillClubs(combo, meet, WkpickAll::None), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN"), (std::vector<std::string>{"SV Nord (1234)", "TSV Süd"}));
  EXPECT_EQ(wkpickFillClubs(combo, meet, WkpickAll::WithMeet), 1);
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN"),
            (std::vector<std::string>{"< alle Vereine >", "SV Nord (1234)", "TSV Süd"}));
  // -1 stands for the entry for all clubs as well as for no selection at all, as with the meet
  // below; a caller cannot tell the two apart by it.
  EXPECT_EQ(wkpickChosen(combo), -1);
  // Without a chosen meet: "with a meet" keeps its items, "always" holds only its first item.
  rt::guiSetState(meet, -1);
  EXPECT_EQ(wkpickChosen(meet), -1);
  EXPECT_EQ(wkpickFillClubs(combo, meet, WkpickAll::WithMeet), 0);
  // The three entries are those of the fill before; this variant leaves the box untouched when
  // there is no meet.
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN").size(), 3u);
  EXPECT_EQ(wkpickFillClubs(combo, meet, WkpickAll::Always), 0);
  EXPECT_EQ(items("#COM_WKSTAMM_VEREIN"), (std::vector<std::string>{"< alle Vereine >"}));
  EXPECT_EQ(wkpickFillClubs(combo, meet, WkpickAll::None), 0);
  EXPECT_EQ(rt::guiCountItems(combo), 0);

  // The change-event variant makes the page reload what depends on the meet.
  uiListClear(id("#LII_WKSTAMM_VEREINE"), 0);
  // The selection was taken away above, so the fill has to preselect the next meet again; the
  // event waits in the queue until pump().
  EXPECT_EQ(wkpickFillMeets(meet, true), 1);
  pump();
  EXPECT_EQ(state("#COM_WKSTAMM_VERANSTALTUNG"), 1);
  EXPECT_EQ(column("#LII_WKSTAMM_VEREINE", 0), (std::vector<std::string>{"SV Nord", "TSV Süd"}));
}

}  // namespace
