// Licences without the page: expiry rules, queries, the add with its role link, delete, extension
// and licence types, each write one transaction.
#include <tuple>

#include "../db/writers_test.h"
#include "club/velizenz.h"
#include "print/VecVi.h"
#include "rt/date.h"

namespace {

// The table sits on the edges of each colour for a today of 1 March 2024. 0 and 19700101 both mean
// no date and are red like a date already past; the expiry day itself is still orange, not red.
TEST(VelizenzRules, ExpiryColourTextAndRemainingDays) {
  // Dates are plain numbers in the form yyyymmdd, so a later day is a larger number and the rules
  // can compare them without a calendar.
  constexpr std::int64_t today = 20240301;
  struct Case {
    std::int64_t ablauf;
    int colour;
    const char* text;
  };
  // The step from orange to green lies between two neighbouring numbers: 20240400 - 99 = 20240301
  // is still today, while 20240401 - 99 = 20240302 is past it. The day 00 exists in no calendar
  // and is there to pin that arithmetic; the text just prints its parts.
  const Case cases[] = {
      {0, VELIZENZ_RED, "nicht vorhanden"},
      {19700101, VELIZENZ_RED, "nicht vorhanden"},
      {20240229, VELIZENZ_RED, "29.02.2024"},
      {20240301, VELIZENZ_ORANGE, "01.03.2024"},
      {20240400, VELIZENZ_ORANGE, "00.04.2024"},  // ablauf - 99 on the number: the month before
      {20240401, VELIZENZ_GREEN, "01.04.2024"},
      {20250301, VELIZENZ_GREEN, "01.03.2025"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(velizenzExpiryColour(c.ablauf, today), c.colour) << c.ablauf;
    EXPECT_EQ(velizenzExpiryText(c.ablauf), c.text) << c.ablauf;
  }
}

// The expiry day itself and the day after today both give 1, so the count never shows 0 for a
// licence that is still valid. The two clock changes matter because 30 March to 1 April is 47
// hours: whole days cut from elapsed seconds would give 1 instead of 2.
TEST(VelizenzRules, RemainingDaysCountCalendarDaysAcrossClockChanges) {
  const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
      {20240301, 20240301, 1},  {20240301, 20240302, 1},  {20240301, 20240311, 10},
      {20240330, 20240401, 2},  // clocks go forward on 31 March
      {20241026, 20241028, 2},  // and back on 27 October
      {20240320, 20240420, 31}, {20241231, 20250101, 1},
  };
  // The tuple holds today first, but the function takes the expiry first; swapping the two would
  // count backwards.
  for (auto [today, ablauf, days] : cases) EXPECT_EQ(velizenzRemainingDays(ablauf, today), days) << ablauf;
}

TEST(VelizenzRules, DaysTextSaysOneTagAndOtherwiseTage) {
  const std::pair<std::int64_t, const char*> cases[] = {{1, "1 Tag"}, {2, "2 Tage"}, {0, "0 Tage"}, {31, "31 Tage"}};
  for (auto [days, text] : cases) EXPECT_EQ(velizenzDaysText(days), text);
}

// Adding 10000 to the number would do for most dates, but would turn 20240229 into 20250229, a day
// that does not exist; it has to become 28 February. The other way round, 28 February 2023 stays
// the 28th in the leap year 2024. Both forms of no date come back unchanged.
TEST(VelizenzRules, ExtensionByOneYear) {
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {20240815, 20250815}, {20240229, 20250228}, {20230228, 20240228}, {20231231, 20241231},
      {0, 0},               {19700101, 19700101},
  };
  for (auto [from, to] : cases) EXPECT_EQ(velizenzExtendDate(from), to) << from;
}

// Only type 2 translates levels. A known name is matched without regard to case and stored as its
// number, an unknown one becomes "0" and is later shown as "unbekannt". With any other type tested
// here the text passes through as it is, even when it looks like a number.
TEST(VelizenzRules, OfficialLevelsStoreTheirNumber) {
  EXPECT_EQ(velizenzStufeToStore(2, "schiedsrichter"), "3");
  EXPECT_EQ(velizenzStufeToStore(2, "Sprecher"), "4");
  EXPECT_EQ(velizenzStufeToStore(2, "Oberschiedsrichter"), "0");
  EXPECT_EQ(velizenzStufeToStore(0, "schiedsrichter"), "schiedsrichter");
  EXPECT_EQ(velizenzStufeToShow(2, "3"), "Schiedsrichter");
  EXPECT_EQ(velizenzStufeToShow(2, "0"), "unbekannt");
  EXPECT_EQ(velizenzStufeToShow(1, "3"), "3");
}

// Runs the licence functions on a small club with fixed ids. In the role tables -1 in attest,
// jahreslizenz or lizenz means no licence linked, since 0 is a real licence id; the tests read
// these columns to see what the add and the delete did to the links.
class VelizenzData : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    // Anna is an athlete of group 1 and a coach; Bert an athlete without group; Carl only an
    // official; Dora has no birth date.
    ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (0, 'Zander', 'Anna', 20100105, 0)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (1, 'Berg', 'Bert', 20090202, 1)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (2, 'Adler', 'Carl', 19700303, 1)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (3, 'Ohne', 'Dora', 0, 0)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (1, 'Leistung', 2008, 2012)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (0, 0, 1, -1, -1, 0, "
        "0, 1)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (1, 1, -1, -1, -1, 0, "
        "0, 1)",
        "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 0, 0, -1, -1, 1)",
        "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 2, -1, -1, 1)"});
  }
  // Gives the first row with its columns joined by "|". No row gives "", so a test that expects a
  // value also fails when the row is missing.
  static std::string one(const std::string& sql) {
    auto r = rows(DB_CLUB, sql);
    return r.empty() ? "" : r[0];
  }
  // Keeps the order of the list, so one comparison checks both the filter and the sorting.
  static std::vector<std::string> names(const std::vector<VELIZENZ_ROW>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.zVorname);
    return out;
  }
};

// The types come with the new database, not from the set-up. Sorted by short form they are JL,
// Kari, SA, Trainer, which puts their ids in the order 0, 2, 1, 3; this is why index 1 has id 2
// and index 2 has id 1.
TEST_F(VelizenzData, FreshDatabaseListsTheStandardTypesByShortName) {
  std::vector<VELIZENZ_TYP> types;
  ASSERT_EQ(velizenzQueryTypes(types), 1);
  // A fatal check, because the lines below index into the vector.
  ASSERT_EQ(types.size(), 4u);
  EXPECT_EQ(types[0].zKurz + " - " + types[0].zName, "JL - DSV-Jahreslizenz");
  EXPECT_EQ(types[1].iId, 2);
  EXPECT_EQ(types[2].iId, 1);
  EXPECT_EQ(types[3].zKurz, "Trainer");
  std::vector<VELIZENZ_ENTRY> persons;
  ASSERT_EQ(velizenzQueryPersons(persons), 1);
  ASSERT_EQ(persons.size(), 3u);  // Dora has no birth date
  EXPECT_EQ(persons[0].zName, "Adler");
}

// The return value is the id of the new licence, and the first one is 0. Callers must therefore
// compare with the refused and failed constants and not test for zero.
TEST_F(VelizenzData, FirstLicenceOfAFreshDatabaseGetsIdZeroAndIsLinked) {
  EXPECT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_JAHRESLIZENZ, "", "A-1", 20240815), 0);
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "0");
  EXPECT_EQ(one("SELECT lizenztyp, adresse, code, ablauf FROM lizenz"), "0|0|A-1|20240815");
  // Each standard type links its own role record; a person without that role changes nothing.
  EXPECT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_ATTEST, "", "", 20250101), 1);
  // The ids count on across all types: this is the third licence, so it gets 2, and that number is
  // what the coach record must hold.
  EXPECT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_TRAINER, "B", "", 0), 2);
  EXPECT_EQ(velizenzAddLinked(2, VELIZENZ_TYP_KAMPFRICHTER, "3", "", 0), 3);
  // The licence is stored and gets its id although there is no athlete record to link; the count
  // at the end shows that no other athlete received the 4.
  EXPECT_EQ(velizenzAddLinked(2, VELIZENZ_TYP_JAHRESLIZENZ, "", "", 0), 4);  // Carl is no athlete
  EXPECT_EQ(one("SELECT attest, jahreslizenz FROM sportler WHERE adresse = 0"), "1|0");
  EXPECT_EQ(one("SELECT lizenz FROM trainer WHERE adresse = 0"), "2");
  EXPECT_EQ(one("SELECT lizenz FROM kampfrichter WHERE adresse = 2"), "3");
  EXPECT_EQ(count(DB_CLUB, "sportler", "jahreslizenz = 4"), 0);
}

// One person can hold one licence of a type. A different number and a later expiry do not make the
// second one acceptable, and the first licence and its link stay as they were.
TEST_F(VelizenzData, SecondLicenceOfATypeIsRefusedWithAMessage) {
  ASSERT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_JAHRESLIZENZ, "", "A-1", 20240815), 0);
  // Drops what was shown so far, so that the box counted below can only come from the second add.
  shown.clear();
  EXPECT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_JAHRESLIZENZ, "", "A-2", 20260101), VELIZENZ_ADD_REFUSED);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Für die ausgewählte Person gibt es bereits eine Lizenz dieses Lizenztyps.");
  EXPECT_EQ(count(DB_CLUB, "lizenz"), 1);
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "0");
}

TEST_F(VelizenzData, AFailedCheckIsNoNewIdZero) {
  // With the table renamed the query for an existing licence fails. That failure must not be read
  // as "none found, the next id is 0", because 0 would then be linked as if it were a licence.
  ve({"ALTER TABLE lizenz RENAME TO lizenz_alt"});
  EXPECT_EQ(_velizenzAddLizenz(0, 0, "", "", 0), VELIZENZ_ADD_REFUSED);
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "-1");
}

// The licence can be inserted here, but its link cannot be written. Both belong to one
// transaction, so the licence has to go as well, and the database error is shown to the user.
TEST_F(VelizenzData, AFailedLinkKeepsNoLicence) {
  ve({"ALTER TABLE sportler RENAME TO sportler_alt"});
  EXPECT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_JAHRESLIZENZ, "", "", 20240815), VELIZENZ_ADD_FAILED);
  EXPECT_EQ(count(DB_CLUB, "lizenz"), 0);
  EXPECT_NE(lastDbBox(), nullptr);
}

TEST_F(VelizenzData, AFailedWriteIsMinusOneAndLeavesTheLinkEmpty) {
  // The set-up already stores -1, so the link starts at 7 here: the -1 at the end can only have
  // been written by the failing add. The trigger lets the check for an existing licence read the
  // table and stops just the insert.
  ve({"UPDATE sportler SET jahreslizenz = 7 WHERE adresse = 0",
      "CREATE TRIGGER refuse BEFORE INSERT ON lizenz BEGIN SELECT RAISE(ABORT, 'voll'); END"});
  EXPECT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_JAHRESLIZENZ, "", "", 20240815), VELIZENZ_ADD_FAILED);
  EXPECT_EQ(count(DB_CLUB, "lizenz"), 0);
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "-1");
}

// Both triggers let licence 0 pass and stop licence 1. ABORT in SQLite takes back only its own
// statement, so a change already made to licence 0 is undone by the transaction or not at all.
TEST_F(VelizenzData, ExtensionAndDeleteAreAllOrNothing) {
  ASSERT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_JAHRESLIZENZ, "", "", 20240815), 0);
  ASSERT_EQ(velizenzAddLinked(1, VELIZENZ_TYP_JAHRESLIZENZ, "", "", 20240901), 1);
  ve({"CREATE TRIGGER stuck BEFORE UPDATE ON lizenz WHEN OLD.id = 1 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
      "CREATE TRIGGER kept BEFORE DELETE ON lizenz WHEN OLD.id = 1 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  EXPECT_EQ(velizenzExtendIds({0, 1}), 0);
  EXPECT_EQ(rows(DB_CLUB, "SELECT ablauf FROM lizenz ORDER BY id"),
            (std::vector<std::string>{"20240815", "20240901"}));
  EXPECT_EQ(velizenzDeleteIds({0, 1}), 0);
  EXPECT_EQ(count(DB_CLUB, "lizenz"), 2);
  // The link of licence 0 is part of the same transaction as its delete and must be back as well.
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 0"), "0");
}

// The four rows cover no date, today, yesterday and another type. A licence that ends today is
// still valid; one without a date counts as expired. Type 1 never shows in a list for type 0, and
// the names follow the surname: Adler, Berg, Zander.
TEST_F(VelizenzData, ListFiltersByValidityAndGroup) {
  rt::dateSetToday(20240301);
  ve({"INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 0, '', 'a', 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (1, 0, 1, '', 'b', 20240301)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (2, 0, 2, '', 'c', 20240229)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (3, 1, 1, '', 'd', 20300101)"});
  std::vector<VELIZENZ_ROW> list;
  ASSERT_EQ(velizenzQueryLizenzen(0, -1, VELIZENZ_ALLE, 20240301, list), 1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Carl", "Bert", "Anna"}));
  ASSERT_EQ(velizenzQueryLizenzen(0, -1, VELIZENZ_GUELTIG, 20240301, list), 1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Bert"}));
  ASSERT_EQ(velizenzQueryLizenzen(0, -1, VELIZENZ_ABGELAUFEN, 20240301, list), 1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Carl", "Anna"}));
  // The second argument is a group id, and -1 stands for all groups. Only Anna is in group 1; Bert
  // has no group and Carl is no athlete.
  ASSERT_EQ(velizenzQueryLizenzen(0, 1, VELIZENZ_ALLE, 20240301, list), 1);
  EXPECT_EQ(names(list), (std::vector<std::string>{"Anna"}));
  // The fixed day outlives the test object, so it is cleared before the next test runs.
  rt::dateSetToday(0);
}

// Thirty days from 1 March end on 31 March, and that day is no longer included: 30 March is in, 31
// March is out. Today is in, yesterday and a missing date are out. The rows come sorted by expiry,
// across all types, so licence 2 leads although licence 0 was inserted first.
TEST_F(VelizenzData, ExpiringLicencesLeaveTheEndDayOut) {
  ve({"INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 0, '', '', 20240330)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (1, 1, 1, '', '', 20240331)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (2, 2, 2, '', '', 20240301)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (3, 3, 0, '', '', 0)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (4, 3, 1, '', '', 20240229)"});
  std::vector<VELIZENZ_ABLAUF_ROW> rows;
  ASSERT_EQ(velizenzQueryAblaufend(30, 20240301, rows), 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].iAblauf, 20240301);
  EXPECT_EQ(rows[0].zTyp, "Kampfrichterlizenz");
  EXPECT_EQ(rows[1].iAblauf, 20240330);
  EXPECT_EQ(rows[1].zName, "Zander");
}

TEST_F(VelizenzData, DeletingAndExtendingWorkOnTheGivenLicences) {
  ASSERT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_JAHRESLIZENZ, "", "", 20240815), 0);
  ASSERT_EQ(velizenzAddLinked(0, VELIZENZ_TYP_ATTEST, "", "", 20240229), 1);
  ASSERT_EQ(velizenzAddLinked(1, VELIZENZ_TYP_JAHRESLIZENZ, "", "", 0), 2);
  // A licence without a date does not make the extension fail: it stays at 0, the others move on a
  // year and the result is still 1.
  ASSERT_EQ(velizenzExtendIds({0, 1, 2}), 1);
  EXPECT_EQ(rows(DB_CLUB, "SELECT ablauf FROM lizenz ORDER BY id"),
            (std::vector<std::string>{"20250815", "20250228", "0"}));
  // Level, number and expiry are replaced; type and person stay what they were, so no link has to
  // move.
  ASSERT_EQ(velizenzUpdateLizenz(0, "x", "C", 20300101), 1);
  EXPECT_EQ(one("SELECT lizenztyp, adresse, stufe, code, ablauf FROM lizenz WHERE id = 0"), "0|0|x|C|20300101");
  ASSERT_EQ(velizenzDeleteIds({0, 1}), 1);
  // Both of Anna's links are cleared because both licences are gone; Bert's still points to
  // licence 2.
  EXPECT_EQ(one("SELECT attest, jahreslizenz FROM sportler WHERE adresse = 0"), "-1|-1");
  EXPECT_EQ(one("SELECT jahreslizenz FROM sportler WHERE adresse = 1"), "2");
  EXPECT_EQ(count(DB_CLUB, "lizenz"), 1);
}

// An id of -1 creates a type and takes the next free id, 4 after the standard types 0 to 3. An
// existing id renames the type, which is allowed for standard types too; only their delete is
// refused.
TEST_F(VelizenzData, OnlyUserTypesCanBeDeletedAndTakeTheirLicences) {
  ASSERT_EQ(velizenzSaveTyp(-1, "Rettungsschwimmer", "DLRG", "DLRG e.V."), 1);
  EXPECT_EQ(one("SELECT id, name, kurz, aussteller FROM lizenztyp WHERE kurz = 'DLRG'"),
            "4|Rettungsschwimmer|DLRG|DLRG e.V.");
  ASSERT_EQ(velizenzSaveTyp(1, "Sportattest neu", "SA", ""), 1);
  EXPECT_EQ(one("SELECT name FROM lizenztyp WHERE id = 1"), "Sportattest neu");
  ASSERT_EQ(velizenzAddLinked(0, 4, "Silber", "", 0), 0);
  ASSERT_EQ(velizenzAddLinked(0, 1, "", "", 0), 1);
  for (std::int64_t standard : {-1, 0, 1, 2, 3}) EXPECT_EQ(velizenzDeleteTyp(standard), 0) << standard;
  EXPECT_EQ(count(DB_CLUB, "lizenztyp"), 5);
  ASSERT_EQ(velizenzDeleteTyp(4), 1);
  EXPECT_EQ(count(DB_CLUB, "lizenztyp"), 4);
  // Licence 0 was of type 4 and went with it; licence 1 of type 1 stays.
  EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM lizenz"), (std::vector<std::string>{"1"}));
}

TEST(VelizenzExport, RowsCarryTheirFontsAndTheExpiryColour) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 1);
  vecviBeginSection(doc, "", 0, 0);
  vecviBeginBlock(doc, 1);
  // Five texts to a row: person, birth date, level, number, expiry. The colour given with a row
  // applies to the last of them only.
  velizenzExportRows(doc, {{{"Zander, Anna", "05.01.2010", "", "A-1", "nicht vorhanden"}, VELIZENZ_RED},
                           {{"Berg, Bert", "02.02.2009", "", "B-2", "01.03.2024"}, VELIZENZ_ORANGE}});
  const std::vector<VECVI_ELEMENT>& cells = doc->Sections.back()->Blocks.back().Elements;
  std::vector<const VECVI_ELEMENT*> texts;
  // Two rows make ten cells. The empty level cells have no text but a width, so testing the width
  // keeps them in the count and the indexes below in step. The pointers lead into the document and
  // end with it.
  for (const VECVI_ELEMENT& e : cells)
    if (!e.zTextRaw.empty() || e.dW > 0) texts.push_back(&e);
  ASSERT_EQ(texts.size(), 10u);
  // A cell stores only the number of its font. An unknown number gives an empty font, whose name
  // fails the comparison.
  auto font = [&](const VECVI_ELEMENT* e) {
    for (const VECVI_FONT& f : doc->Fonts)
      if (f.iFont == e->iFont) return f;
    return VECVI_FONT{};
  };
  EXPECT_EQ(texts[3]->zTextRaw, "A-1");
  EXPECT_EQ(font(texts[3]).zName, "Courier New");
  EXPECT_EQ(font(texts[4]).zName, "Arial");
  EXPECT_EQ(font(texts[4]).iStyle, 256);
  // The expiry cell of the first row. The byte order is alpha, blue, green, red: 201 is C9 and 36
  // is 24.
  EXPECT_EQ(texts[4]->iTextColor, 0xFF2424C9LL);  // red 201, 36, 36 in the lowest byte
  EXPECT_EQ(texts[4]->iLn, 32);
  // The expiry cell of the second row, orange: red FF, green 8B, blue 00.
  EXPECT_EQ(texts[9]->iTextColor, 0xFF008BFFLL);
  EXPECT_EQ(texts[5]->iTextColor, 0xFF000000LL);  // black again after each row
  EXPECT_DOUBLE_EQ(texts[0]->dW, 55);
  vecviFree(doc);
}

}  // namespace
