// Qualifying-time table editor page: choosing, editing, saving and deleting tables and values, and
// the generation of a table from a club meet's required times.
#include "page_test.h"
#include "swim/conv.h"

namespace {

// Drives the editor page through its controls and compares them with normtabList() and the files.
// The page edits a working copy: saving a value changes that copy, and only saving the table
// carries it into the list. openWithFixture() supplies one stored table, meet() the database rows
// for the generation; the page is shown after either, because showing it fills the choosers.
class NormtabPageTest : public TablePageTest {
 protected:
  std::string folder() const { return dataDir() + "listen/normtabelle/"; }
  // The file must be in place and loaded before show(), which fills the table chooser from the
  // list. A failed ASSERT leaves only this helper, and the calling test runs on.
  void openWithFixture() {
    rt::fsMakeDirs(folder());
    ASSERT_TRUE(rt::fsCopy(std::string(QUV_TEST_DATA) + "/swim/normtab-years.xml", folder() + "kader.xml"));
    ASSERT_EQ(normtabLoad(), 1);
    show("#CON_NORMTAB");
  }
  // A meet of 2024 with required times of every kind for one men's event, and events that do not
  // take part: a relay and a mixed event.
  void meet() {
    // Event 10 carries one row for each kind (typ 0 to 3, the unknown 9, and kind 0 both open and
    // with years); event 13, for women, has ages of 0. The ids do not follow the expected order,
    // so the result has to be sorted. Meet 2 has no required times at all.
    club(
        {"INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (1, 'Bezirk/Cup: Mai', "
         "20240315, 20240316, 25)",
         "INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (2, 'Ohne', 20240101, "
         "20240101, 50)",
         "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart) "
         "VALUES (10, 1, 0, 1, 2, 1, 1, 100, 1)",
         "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart) "
         "VALUES (11, 1, 0, 2, 1, 4, 1, 400, 0)",
         "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart) "
         "VALUES (12, 1, 0, 3, 3, 1, 2, 50, 0)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (1, 10, 1, 10, 12, "
         "7000)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (2, 10, 0, 0, 0, 8000)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (3, 10, 0, 20080000, "
         "20090000, 7500)",
         "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart) "
         "VALUES (13, 1, 0, 4, 4, 1, 0, 50, 0)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (4, 13, 1, 0, 0, 9000)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (5, 10, 2, 4, 3, 7100)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (6, 10, 3, 25, 30, "
         "7200)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (7, 10, 9, 1, 2, 7300)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (8, 11, 0, 0, 0, "
         "20000)",
         "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (9, 12, 0, 0, 0, "
         "3000)"});
  }
};

// With no table chosen, just the chooser and the "new" button can be used; the value fields and
// the save and delete buttons wait for a table.
TEST_F(NormtabPageTest, OpenedPageListsTablesAndStrokesWithEditingDisabled) {
  openWithFixture();
  EXPECT_EQ(items("#COM_NORMTAB_AUSWAHL"), (std::vector<std::string>{"Kader 2023"}));
  EXPECT_EQ(state("#COM_NORMTAB_AUSWAHL"), -1);
  // The position in this chooser equals the stroke code, 0 for Freistil to 8 for Delphinbeine.
  // Codes from 9 on have no entry here.
  EXPECT_EQ(items("#COM_NORMTAB_SCHWIMMART"),
            (std::vector<std::string>{"Freistil", "Brust", "Rücken", "Schmetterling", "Lagen", "Kraulbeine",
                                      "Brustbeine", "Rückenbeine", "Delphinbeine"}));
  for (const char* g : {"#STR_NORMTAB_NAME", "#BUT_NORMTAB_SPEICHERN", "#BUT_NORMTAB_LOESCHEN",
                        "#LII_NORMTAB_WERTE", "#STR_NORMTAB_WERT", "#BUT_NORMTAB_WERTSPEICHERN"})
    EXPECT_FALSE(enabled(g)) << g;
  EXPECT_TRUE(enabled("#COM_NORMTAB_AUSWAHL"));
  EXPECT_TRUE(enabled("#BUT_NORMTAB_NEU"));
}

// Also follows the two steps of choosing: a table fills the name fields and the list of values, a
// row then fills the value fields.
TEST_F(NormtabPageTest, YearsOfAnOlderFileShowAsTheirFirstAndLastDay) {
  openWithFixture();
  choose("#COM_NORMTAB_AUSWAHL", 0);
  EXPECT_EQ(text("#STR_NORMTAB_NAME"), "Kader 2023");
  EXPECT_EQ(text("#STR_NORMTAB_KURZ"), "K");
  EXPECT_TRUE(enabled("#BUT_NORMTAB_SPEICHERN"));
  EXPECT_EQ(column("#LII_NORMTAB_WERTE", 0)[0], "01.01.2010 - 31.12.2011");
  EXPECT_EQ(column("#LII_NORMTAB_WERTE", 1)[0], "100m Brust");
  EXPECT_EQ(column("#LII_NORMTAB_WERTE", 2)[0], "männlich");
  EXPECT_FALSE(enabled("#BUT_NORMTAB_WERTLOESCHEN"));  // no row chosen
  // The caption tells what the button will do: without a chosen row it adds a value, with one it
  // overwrites that row.
  EXPECT_EQ(text("#BUT_NORMTAB_WERTSPEICHERN"), "neuen Einzelwert anlegen");

  choose("#LII_NORMTAB_WERTE", 0);
  EXPECT_EQ(rt::guiDateGet(id("#DAT_NORMTAB_VON")), 20100101);
  EXPECT_EQ(rt::guiDateGet(id("#DAT_NORMTAB_BIS")), 20111231);
  // Times are kept in hundredths of a second: 6532 is 65.32 seconds, shown as 1:05,32.
  EXPECT_EQ(text("#STR_NORMTAB_WERT"), "1:05,32");
  EXPECT_EQ(text("#STR_NORMTAB_DISTANZ"), "100");
  EXPECT_EQ(state("#OPT_NORMTAB_M"), 1);
  EXPECT_EQ(state("#COM_NORMTAB_SCHWIMMART"), 1);
  EXPECT_EQ(text("#BUT_NORMTAB_WERTSPEICHERN"), "Einzelwert speichern");
  EXPECT_TRUE(enabled("#BUT_NORMTAB_WERTLOESCHEN"));
  grab("normtabellen.png");
}

TEST_F(NormtabPageTest, ValueEditsReachTheListOnlyThroughSpeichern) {
  openWithFixture();
  choose("#COM_NORMTAB_AUSWAHL", 0);
  choose("#LII_NORMTAB_WERTE", 0);
  // Digits without separators are read from the right: 32 hundredths, 05 seconds, 1 minute. The
  // field is rewritten when it is left, hence the leave() that follows.
  type("#STR_NORMTAB_WERT", "10532");
  leave("#STR_NORMTAB_WERT");
  EXPECT_EQ(text("#STR_NORMTAB_WERT"), "1:05,32");
  type("#STR_NORMTAB_WERT", "1:04,00");
  click("#BUT_NORMTAB_WERTSPEICHERN");
  EXPECT_EQ(normtabList()[0].Werte[0].iWert, 6532);  // the working copy only
  // The row count did not change: the row stays chosen, the value fields start anew.
  EXPECT_EQ(state("#LII_NORMTAB_WERTE"), 0);
  // The caption is back to adding although the row is still marked, so another edit of it needs
  // the row to be chosen again.
  EXPECT_EQ(text("#BUT_NORMTAB_WERTSPEICHERN"), "neuen Einzelwert anlegen");
  // Clears the count of changes so far, so that the check after the save sees that save alone.
  changed("normtab");
  type("#STR_NORMTAB_NAME", "Kader 2024");
  click("#BUT_NORMTAB_SPEICHERN");
  EXPECT_EQ(changed("normtab"), 1);
  ASSERT_EQ(normtabList().size(), 1u);
  EXPECT_EQ(normtabList()[0].zName, "Kader 2024");
  EXPECT_EQ(normtabList()[0].zFile, "kader.xml");  // renaming keeps the file
  // 1:04,00 is 64 seconds, so 6400 hundredths; the edit arrives together with the new name.
  EXPECT_EQ(normtabList()[0].Werte[0].iWert, 6400);
  EXPECT_EQ(items("#COM_NORMTAB_AUSWAHL"), (std::vector<std::string>{"Kader 2024"}));
  // Saving ends the editing: no table is chosen any more, and further changes need a new choice.
  EXPECT_FALSE(enabled("#BUT_NORMTAB_SPEICHERN"));
}

// A field that cannot show a stored value must not replace it. What the user leaves alone keeps
// the stored number, even where the control shows something else or nothing.
TEST_F(NormtabPageTest, EditingAValueKeepsBoundsAndStrokeTheFieldsCannotShow) {
  openWithFixture();
  // Must be set before the table is chosen, since choosing takes the working copy from the list.
  normtabList()[0].Werte[1].iSchwimmart = 9;  // Lagen-Beine: not in the stroke chooser
  choose("#COM_NORMTAB_AUSWAHL", 0);

  // Bounds 0 and -5: the dates show 1 January 1970 and nothing.
  choose("#LII_NORMTAB_WERTE", 2);
  // The control shows 1970 for the stored 0. Writing back what it shows would turn an open bound
  // into a real date.
  EXPECT_EQ(rt::guiDateGet(id("#DAT_NORMTAB_VON")), 19700101);
  type("#STR_NORMTAB_WERT", "0:09,00");
  click("#BUT_NORMTAB_WERTSPEICHERN");
  choose("#LII_NORMTAB_WERTE", 1);
  EXPECT_EQ(state("#COM_NORMTAB_SCHWIMMART"), -1);
  type("#STR_NORMTAB_DISTANZ", "400");
  click("#BUT_NORMTAB_WERTSPEICHERN");
  click("#BUT_NORMTAB_SPEICHERN");
  const PG_NORMTAB_TAB& t = normtabList()[0];
  // Still 0 and -5 although the row was saved, because neither date field was touched.
  EXPECT_EQ(t.Werte[2].iJGvon, 0);
  EXPECT_EQ(t.Werte[2].iJGbis, -5);
  EXPECT_EQ(t.Werte[2].iWert, 900);
  EXPECT_EQ(t.Werte[1].iSchwimmart, 9);
  EXPECT_EQ(t.Werte[1].iDistanz, 400);

  // A date the user changes is taken.
  choose("#COM_NORMTAB_AUSWAHL", 0);
  choose("#LII_NORMTAB_WERTE", 2);
  rt::guiDateSet(id("#DAT_NORMTAB_BIS"), 20151231);
  click("#BUT_NORMTAB_WERTSPEICHERN");
  click("#BUT_NORMTAB_SPEICHERN");
  // The bounds are judged one by one: the changed upper date is taken, the untouched lower one
  // stays 0.
  EXPECT_EQ(normtabList()[0].Werte[2].iJGvon, 0);
  EXPECT_EQ(normtabList()[0].Werte[2].iJGbis, 20151231);
}

// A new table lives in the working copy until it is saved. The first one is dropped on purpose,
// the second saved, so the list grows by exactly one.
TEST_F(NormtabPageTest, NewTableWithValuesAndDroppedWorkingCopy) {
  openWithFixture();
  click("#BUT_NORMTAB_NEU");
  EXPECT_TRUE(enabled("#STR_NORMTAB_NAME"));
  EXPECT_FALSE(enabled("#BUT_NORMTAB_WERTLOESCHEN"));
  type("#STR_NORMTAB_NAME", "Sprint");
  rt::guiDateSet(id("#DAT_NORMTAB_VON"), 20120101);
  rt::guiDateSet(id("#DAT_NORMTAB_BIS"), 20131231);
  type("#STR_NORMTAB_DISTANZ", "50");
  rt::guiSetState(id("#COM_NORMTAB_SCHWIMMART"), 3);
  rt::guiSetState(id("#OPT_NORMTAB_W"), 1);
  rt::guiSetState(id("#OPT_NORMTAB_GROESSER"), 1);
  type("#STR_NORMTAB_WERT", "0:35,10");
  click("#BUT_NORMTAB_WERTSPEICHERN");
  EXPECT_EQ(column("#LII_NORMTAB_WERTE", 0), (std::vector<std::string>{"01.01.2012 - 31.12.2013"}));
  EXPECT_EQ(state("#LII_NORMTAB_WERTE"), -1);  // a row was added: nothing chosen
  // Choosing another table asks about the unsaved new table; "Nein" drops it.
  const auto asked = answering([] { choose("#COM_NORMTAB_AUSWAHL", 0); }, {2});
  // Answers are button numbers counted from 1, so the 2 given above picks "Nein".
  ASSERT_EQ(asked.size(), 1u);
  // Heading and list are joined, so the question is found in whichever part of the box it stands.
  EXPECT_NE((asked[0].heading + asked[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(normtabList().size(), 1u);

  click("#BUT_NORMTAB_NEU");
  type("#STR_NORMTAB_NAME", "Sprint");
  rt::guiSetState(id("#OPT_NORMTAB_LENP"), 1);
  type("#STR_NORMTAB_WERT", "0:05,12");
  click("#BUT_NORMTAB_WERTSPEICHERN");  // still read as a time: the table counts as times until saved
  click("#BUT_NORMTAB_SPEICHERN");
  ASSERT_EQ(normtabList().size(), 2u);
  const PG_NORMTAB_TAB& t = normtabList()[1];
  EXPECT_EQ(t.zName, "Sprint");
  EXPECT_EQ(t.iBezug, 1);
  // Saving on the page puts the table into the list without naming a file; normtabSave() chooses
  // the name when it writes.
  EXPECT_EQ(t.zFile, "");
  ASSERT_EQ(t.Werte.size(), 1u);
  // 0:05,12 read as a time is 5 * 100 + 12 = 512.
  EXPECT_EQ(t.Werte[0].iWert, 512);
  EXPECT_EQ(items("#COM_NORMTAB_AUSWAHL"), (std::vector<std::string>{"Kader 2023", "Sprint"}));
}

// Birth dates "von" after "bis" are refused with their reason; no value is
// added, and the fields keep what was typed.
TEST_F(NormtabPageTest, AReversedBirthDateRangeIsRefusedAndAddsNoValue) {
  openWithFixture();
  click("#BUT_NORMTAB_NEU");
  type("#STR_NORMTAB_NAME", "Sprint");
  rt::guiDateSet(id("#DAT_NORMTAB_VON"), 20131231);
  rt::guiDateSet(id("#DAT_NORMTAB_BIS"), 20120101);
  type("#STR_NORMTAB_DISTANZ", "50");
  type("#STR_NORMTAB_WERT", "0:35,10");
  const auto boxes = answering([] { click("#BUT_NORMTAB_WERTSPEICHERN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Bereich „von 31.12.2013 bis 01.01.2012“ für „Geburtsdatum“ wird nicht "
                              "übernommen: „von“ liegt nach „bis“.");
  // The check comes before the working copy is changed, so a refused range leaves no row behind.
  EXPECT_TRUE(column("#LII_NORMTAB_WERTE", 0).empty());
  EXPECT_EQ(text("#STR_NORMTAB_WERT"), "0:35,10");
  // Turned the right way, the value is taken.
  rt::guiDateSet(id("#DAT_NORMTAB_BIS"), 20131231);
  EXPECT_TRUE(answering([] { click("#BUT_NORMTAB_WERTSPEICHERN"); }, {}).empty());
  // Both bounds are now the same day. Equal dates pass; just a "von" later than "bis" is refused.
  EXPECT_EQ(column("#LII_NORMTAB_WERTE", 0), (std::vector<std::string>{"31.12.2013 - 31.12.2013"}));
}

TEST_F(NormtabPageTest, DeletingATableAsksFirst) {
  openWithFixture();
  // The fields are zFile, zName, zKurz, iBezug and Werte. With the file name given, the save
  // writes "zweite.xml" and derives none from the name.
  normtabList().push_back(PG_NORMTAB_TAB{"zweite.xml", "Zweite", "", 0, {}});
  normtabSave();
  // Shown again so that the chooser includes the table added after the first show.
  show("#CON_NORMTAB");
  choose("#COM_NORMTAB_AUSWAHL", 0);
  changed("normtab");

  auto boxes = answering([] { click("#BUT_NORMTAB_LOESCHEN"); }, {2});  // "Nein"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Soll die gewählte Normtabelle wirklich gelöscht werden?");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(normtabList().size(), 2u);
  EXPECT_TRUE(rt::fsExists(folder() + "kader.xml"));
  // A refused deletion must not count as a change, or other pages would refresh for nothing.
  EXPECT_EQ(changed("normtab"), 0);

  boxes = answering([] { click("#BUT_NORMTAB_LOESCHEN"); }, {1});  // "Ja"
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_EQ(normtabList().size(), 1u);
  EXPECT_EQ(normtabList()[0].zName, "Zweite");
  // The file has to go together with the list entry; left in the folder, it would bring the table
  // back at the next load.
  EXPECT_FALSE(rt::fsExists(folder() + "kader.xml"));
  EXPECT_TRUE(rt::fsExists(folder() + "zweite.xml"));
  EXPECT_EQ(changed("normtab"), 1);
  EXPECT_EQ(items("#COM_NORMTAB_AUSWAHL"), (std::vector<std::string>{"Zweite"}));
  EXPECT_FALSE(enabled("#BUT_NORMTAB_LOESCHEN"));
}

// Bounds come from the meet's year, 2024, and the higher age gives the earlier date. Ages 10 to 12
// run from 2024 - 12 = 2012 to 2024 - 10 = 2014, youth classes D to C (10 to 13) from 2011 to
// 2014, Masters 25 to 34 from 1990 to 1999. Stored years such as 20080000 only get their first or
// last day.
TEST_F(NormtabPageTest, GenerationFromRequiredTimes) {
  meet();
  show("#CON_NORMTAB");
  // Meet 2 is missing from the chooser, as it has no required times to generate from.
  EXPECT_EQ(items("#COM_NORMTAB_PZVERANST"), (std::vector<std::string>{"15.03.2024 - Bezirk/Cup: Mai"}));
  EXPECT_EQ(state("#COM_NORMTAB_PZVERANST"), 0);
  changed("normtab");

  auto boxes = answering([] { click("#BUT_NORMTAB_PZIMPORT"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Normtabellen-Import – erfolgreich");
  EXPECT_EQ(boxes[0].list.find("Die neue Normtabelle wurde erfolgreich aus den Pflichtzeiten generiert."),
            0u);
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(changed("normtab"), 1);

  ASSERT_EQ(normtabList().size(), 1u);
  const PG_NORMTAB_TAB& t = normtabList()[0];
  EXPECT_EQ(t.zName, "Pflichtzeiten Bezirk/Cup: Mai");
  // The file name is "pz-" and the meet's name with "/" and ":" turned into "-"; the space stays.
  // It differs from zName, which begins with "Pflichtzeiten".
  EXPECT_EQ(t.zFile, "pz-Bezirk-Cup- Mai.xml");
  EXPECT_TRUE(rt::fsExists(folder() + t.zFile));
  EXPECT_EQ(items("#COM_NORMTAB_AUSWAHL"), (std::vector<std::string>{"Pflichtzeiten Bezirk/Cup: Mai"}));
  struct Expected {
    // The rows are ordered by the stored lower bound (0, 1, 4, 10, 25, 20080000), not by the
    // resulting date; that is why the unknown kind with bounds 0 comes second. An upper age of 0
    // opens the range down to 1900, a lower age of 0 ends it with 2024.
    std::int64_t wert, von, bis, distanz, schwimmart, gens;
  } expected[] = {
      // by the event's position, then the lower bound
      {8000, 19000101, 21001231, 100, 1, 1},  // kind 0, open
      {7300, 0, 0, 100, 1, 1},                // unknown kind
      {7100, 20110101, 20141231, 100, 1, 1},  // youth classes D (10) to C (13)
      {7000, 20120101, 20141231, 100, 1, 1},  // kind 1, ages 10 to 12
      {7200, 19900101, 19991231, 100, 1, 1},  // Masters 25 to 30 + 4
      {7500, 20080101, 20091231, 100, 1, 1},  // kind 0, birth years
      {9000, 19000101, 20241231, 50, 0, 0},   // kind 1 with both ages 0
  };
  // Seven rows also prove that the relay and the mixed event were left out, although both have a
  // required time.
  ASSERT_EQ(t.Werte.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(t.Werte[i].iWert, expected[i].wert) << i;
    EXPECT_EQ(t.Werte[i].iJGvon, expected[i].von) << i;
    EXPECT_EQ(t.Werte[i].iJGbis, expected[i].bis) << i;
    EXPECT_EQ(t.Werte[i].iDistanz, expected[i].distanz) << i;
    EXPECT_EQ(t.Werte[i].iSchwimmart, expected[i].schwimmart) << i;
    EXPECT_EQ(t.Werte[i].iGens, expected[i].gens) << i;
    EXPECT_EQ(t.Werte[i].iWahr, 0);
  }

  // A second generation for the same meet gets a file of its own.
  answering([] { click("#BUT_NORMTAB_PZIMPORT"); }, {1});
  ASSERT_EQ(normtabList().size(), 2u);
  // Generating again never overwrites the earlier table; the taken name gets "-2" like that of a
  // normal table.
  EXPECT_EQ(normtabList()[1].zFile, "pz-Bezirk-Cup- Mai-2.xml");
  normtabReset();
  normtabLoad();
  // Both tables return without a save in this test, so the generation itself wrote the files.
  EXPECT_EQ(normtabList().size(), 2u);
}

TEST_F(NormtabPageTest, GenerationWithoutMeetsDoesNothing) {
  show("#CON_NORMTAB");
  EXPECT_TRUE(items("#COM_NORMTAB_PZVERANST").empty());
  // Calls the generation directly: with no meet to choose it returns 0 and must not leave an empty
  // table behind.
  EXPECT_EQ(normtabFromPflichtzeiten(), 0);
  EXPECT_TRUE(normtabList().empty());
}

}  // namespace
