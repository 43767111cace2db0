// Attendance sheet without the page: day columns of the three modes, the coaches line with open
// assignments, and the sheet's document.
#include "club/veanw.h"
#include "print/VecVi.h"
#include "verein_test.h"

namespace {

// Runs the attendance sheet functions against a small club database, from single day lists up to a
// finished document. The fixture stores two groups, of which 5 trains on Monday and Thursday. The
// tests then check the day lists, the header columns drawn from them, the coaches line for a given
// date, and finally a whole sheet that brings these parts together. Drawn output is read back
// through texts(), which keeps the order of the elements, so the expected indexes are positions in
// the layout. A test that receives a document frees it itself.
class VeanwTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    clubs();  // Anna (athlete 0, member 1 of club A), Ben (athlete 1); Carl coach 0
    // Group 6 deliberately gets no row in gruppentage; TrainingDaysOfTheGroup uses it for the case
    // where no weekdays are known.
    ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'A', 0, 0)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (6, 'B', 0, 0)",
        "INSERT INTO gruppentage (id, gruppe, mo, di, mi, do, fr, sa, so) VALUES (0, 5, 1, 0, 0, 1, 0, 0, 0)"});
  }
  // The texts of the text cells of an area.
  static std::vector<std::string> texts(const VECVI_AREA& area) {
    std::vector<std::string> out;
    // Elements of other types are skipped, so an index into the result counts text cells only and
    // is not an index into area.Elements.
    for (const VECVI_ELEMENT& e : area.Elements)
      if (e.iType == VECVI_TEXT_CELL) out.push_back(e.zTextRaw);
    return out;
  }
};

TEST_F(VeanwTest, DaysOfTheMonth) {
  // The years cover the leap year rule: 2024 is divisible by 4, 2100 by 100 but not by 400 (28
  // days), and 2000 by 400 (29 days).
  struct Case {
    int year, month, days;
    const char* name;
  } cases[] = {{2024, 2, 29, "Februar"}, {2100, 2, 28, "Februar"}, {2000, 2, 29, "Februar"},
               {2023, 2, 28, "Februar"}, {2024, 4, 30, "April"},    {2024, 12, 31, "Dezember"},
               {2024, 1, 31, "Januar"}};
  for (const Case& c : cases) {
    EXPECT_EQ(veanwDaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_EQ(veanwMonthName(c.month), c.name) << c.month;
    // The month mode needs neither a group (-1) nor a column count (0): it yields one entry per
    // calendar day.
    const std::vector<VEANW_DAY> days = veanwDays(VEANW_MONAT, c.year, c.month, -1, 0);
    EXPECT_EQ(static_cast<int>(days.size()), c.days) << c.year << "-" << c.month;
  }
  // 0 and 13 lie just outside the months 1 to 12 and must give an empty name.
  for (int beside : {0, 13}) EXPECT_EQ(veanwMonthName(beside), "") << beside;
  // 1 February 2024 was a Thursday.
  const std::vector<VEANW_DAY> feb = veanwDays(VEANW_MONAT, 2024, 2, -1, 0);
  // Weekdays count from Sunday as 0, and index 0 is day 1: feb[3] is Sunday the 4th, feb[28] is
  // Thursday the 29th.
  EXPECT_EQ(feb[0].iWeekday, 4);
  EXPECT_EQ(feb[3].iWeekday, 0);
  EXPECT_EQ(feb[28].iWeekday, 4);
}

TEST_F(VeanwTest, TrainingDaysOfTheGroup) {
  // April 2024 begins on a Monday and has 30 days; group A trains on Monday and Thursday.
  const std::vector<VEANW_DAY> days = veanwDays(VEANW_TRAINING, 2024, 4, 5, 0);
  std::vector<int> numbers;
  for (const VEANW_DAY& d : days) {
    numbers.push_back(d.iDay);
    EXPECT_TRUE(d.iWeekday == 1 || d.iWeekday == 4) << d.iDay;
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 4, 8, 11, 15, 18, 22, 25, 29}));
  // Without a weekday row, or without a group, every day stays.
  EXPECT_EQ(veanwDays(VEANW_TRAINING, 2024, 4, 6, 0).size(), 30u);
  EXPECT_EQ(veanwDays(VEANW_TRAINING, 2024, 4, -1, 0).size(), 30u);

  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  // The header is opened before the columns are drawn, and the cells are then read from
  // doc->Header.Area.
  vecviBeginHeader(doc);
  EXPECT_EQ(veanwDayColumns(VEANW_TRAINING, 2024, 4, 5, doc, 6, 0), 9);
  const std::vector<std::string> cells = texts(doc->Header.Area);
  // One month title, 9 day numbers, 4 headings and 9 weekday names make 23 cells, so the headings
  // start at index 10 and the weekday names at 14.
  ASSERT_EQ(cells.size(), 1u + 9 + 4 + 9);
  EXPECT_EQ(cells[0], "April 2024");
  EXPECT_EQ(cells[1], "1");
  EXPECT_EQ(cells[2], "4");
  EXPECT_EQ(cells[9], "29");
  EXPECT_EQ((std::vector<std::string>(cells.begin() + 10, cells.begin() + 14)),
            (std::vector<std::string>{"Name", "Vorname", "Geb.-Datum", "Nr."}));
  EXPECT_EQ(cells[14], "Mo");
  EXPECT_EQ(cells[15], "Do");
  vecviFree(doc);
}

TEST_F(VeanwTest, FreeColumnsAreUnlabelled) {
  VECVI_DOCUMENT* doc = vecviCreate("210,297", 2);
  vecviBeginHeader(doc);
  // The 12 passed in decides the number of columns here, not the 29 days of the month or the
  // training days of group 5.
  EXPECT_EQ(veanwDayColumns(VEANW_FREI, 2024, 2, 5, doc, 7, 12), 12);
  const std::vector<std::string> cells = texts(doc->Header.Area);
  ASSERT_EQ(cells.size(), 1u + 12 + 4 + 12);
  // The title is a single blank, not an empty text, so the width check on empty cells below passes
  // over it.
  EXPECT_EQ(cells[0], " ");
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(cells[static_cast<std::size_t>(i)], "") << i;
  // Index 17 is the first cell after the title, 12 column heads and 4 headings (1 + 12 + 4).
  for (std::size_t i = 17; i < cells.size(); ++i) EXPECT_EQ(cells[i], "") << i;
  for (const VECVI_ELEMENT& e : doc->Header.Area.Elements)
    if (e.iType == VECVI_TEXT_CELL && e.zTextRaw.empty()) {
      EXPECT_DOUBLE_EQ(e.dW, 7);
    }
  vecviFree(doc);
}

TEST_F(VeanwTest, CoachesLineListsOpenAssignments) {
  ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Berg', 'Dora', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Adam', 'Eva', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (11, 'Ober', 'Fritz', 0, 0)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (1, 9, 0, 0, -1, 1)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (2, 10, 0, 0, -1, 1)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (3, 11, 0, 0, -1, 1)",
      // Carl without end, Dora until 99991231, Eva ended before today, Fritz starts after today.
      "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (0, 5, 0, 20240101, 0)",
      "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (1, 5, 1, 20250615, 99991231)",
      "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (2, 5, 2, 20200101, 20250614)",
      "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (3, 5, 3, 20250616, 0)",
      "INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (4, 6, 2, 20200101, 0)"});
  std::string line;
  // The date passed in acts as today. Dora's assignment starts on that very day and counts, while
  // Eva's ended the day before and Fritz's starts the day after. The names come sorted, so Berg
  // precedes Zander although Carl's assignment has the lower id.
  ASSERT_EQ(veanwCoaches(5, 20250615, line), 1);
  EXPECT_EQ(line, "Berg, Dora; Zander, Carl");
  ASSERT_EQ(veanwCoaches(6, 20250615, line), 1);
  EXPECT_EQ(line, "Adam, Eva");
  // An assignment that ends today still holds today.
  ve({"INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (5, 7, 2, 20200101, 20250615)"});
  ASSERT_EQ(veanwCoaches(7, 20250615, line), 1);
  EXPECT_EQ(line, "Adam, Eva");
}

TEST_F(VeanwTest, SheetDocument) {
  ve({"INSERT INTO trainerfuergruppe (id, gruppe, trainer, von, bis) VALUES (0, 5, 0, 20240101, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (9, 'Berg', 'Dora', 20110707, 0)",
      "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) "
      "VALUES (2, 9, 5, -1, -1, 0, 0, 1)"});
  VEANW_SHEET sheet;
  sheet.iMode = VEANW_MONAT;
  sheet.iYear = 2024;
  sheet.iMonth = 2;
  sheet.iGroup = 5;
  sheet.zGroupName = "A";
  sheet.zTitle = "Anwesenheitsliste";
  // Anna (0) is passed before Dora (2), the reverse of the order expected on the sheet.
  sheet.Athletes = {0, 2};
  VECVI_DOCUMENT* doc = veanwSheetDocument(sheet, 20250615);
  ASSERT_NE(doc, nullptr);
  const std::vector<std::string> head = texts(doc->Header.Area);
  EXPECT_NE(std::find(head.begin(), head.end(), "Februar 2024"), head.end());
  // back() on an empty container is undefined, so these assertions end the test before the body is
  // read.
  ASSERT_FALSE(doc->Sections.empty());
  ASSERT_FALSE(doc->Sections.back()->Blocks.empty());
  const VECVI_AREA& body = doc->Sections.back()->Blocks.back();
  const std::vector<std::string> cells = texts(body);
  // Each athlete's row has 4 data cells and 29 day cells, 33 in all, which is why the second row
  // is read from index 33.
  ASSERT_EQ(cells.size(), 2u * (4 + 29));
  // By name: Berg without membership ("0"), then Meier with number 1.
  EXPECT_EQ((std::vector<std::string>(cells.begin(), cells.begin() + 4)),
            (std::vector<std::string>{"Berg", "Dora", "07.07.2011", "0"}));
  EXPECT_EQ((std::vector<std::string>(cells.begin() + 33, cells.begin() + 37)),
            (std::vector<std::string>{"Meier", "Anna", "05.05.2010", "1"}));
  // February 2024: four Saturdays and four Sundays shaded per row.
  int filled = 0;
  // The weekend days are 3, 4, 10, 11, 17, 18, 24 and 25, so two rows give 16 filled cells.
  for (const VECVI_ELEMENT& e : body.Elements)
    if (e.iType == VECVI_TEXT_CELL && e.iFill) ++filled;
  EXPECT_EQ(filled, 2 * 8);
  vecviFree(doc);

  // Other modes shade nothing; without athletes there is no sheet.
  sheet.iMode = VEANW_TRAINING;
  doc = veanwSheetDocument(sheet, 20250615);
  ASSERT_NE(doc, nullptr);
  filled = 0;
  for (const VECVI_ELEMENT& e : doc->Sections.back()->Blocks.back().Elements)
    if (e.iType == VECVI_TEXT_CELL && e.iFill) ++filled;
  EXPECT_EQ(filled, 0);
  vecviFree(doc);
  // With no athletes the result is null, so there is no document to free afterwards.
  sheet.Athletes.clear();
  EXPECT_EQ(veanwSheetDocument(sheet, 20250615), nullptr);
}

}  // namespace
