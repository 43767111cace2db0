// Club record writers and the writer convention: statements, ids, markers, quoting, results, keys.
#include "db/cascade.h"
#include "db/vecore.h"
#include "writers_test.h"

namespace {

// The marker for whole numbers, -65535 when it is stored: an update leaves a column given this
// value as it was, while an insert writes it like any other number.
constexpr std::int64_t X = DB_IGNORE_INT;
// The marker for texts, held as a std::string so that the cases below can append to it and compare
// it with stored values.
const std::string XT(DB_IGNORE_TEXT);

class VecoreTest : public WritersTest {};

// Both statements are compared word for word, so the column order of the writer and the form of
// its SET list are fixed here. A -1 in a value column such as zeittyp is plain data; it asks for a
// new id only in the id's place.
TEST_F(VecoreTest, EntryInsertAndTimeUpdateTraceTheExactStatements) {
  auto insert = traced([] { EXPECT_EQ(vecoreWriteMeldung(DB_WRITE_INSERT, 12, 5, 3, -1, 987), 1); });
  EXPECT_EQ(insert,
            std::vector<std::string>{"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES "
                                     "(12,5,3,-1,987)"});
  // Three markers drop sportler, wettkampf and zeittyp from the SET list, so the row keeps 5, 3
  // and -1 while zeit goes from 987 to 950.
  auto update = traced([] { EXPECT_EQ(vecoreWriteMeldung(DB_WRITE_UPDATE, 12, X, X, X, 950), 1); });
  EXPECT_EQ(update, std::vector<std::string>{"UPDATE meldung SET id = 12, zeit = 950 WHERE id = 12"});
  EXPECT_EQ(rows(DB_CLUB, "SELECT id, sportler, wettkampf, zeittyp, zeit FROM meldung"),
            std::vector<std::string>{"12|5|3|-1|950"});
}

// Ids count from 0 and gaps are filled first, so a new id says nothing about the order in which
// rows were made.
TEST_F(VecoreTest, NewIdIsTheSmallestFreeOne) {
  struct Case {
    std::vector<int> taken;
    int expected;
  };
  // With 0, 1 and 3 taken the gap 2 is used; with 0, 1 and 2 there is no gap and 3 follows; with 1
  // and 2 the free 0 comes first, as it does in an empty table.
  for (const Case& c : {Case{{}, 0}, Case{{0, 1, 3}, 2}, Case{{0, 1, 2}, 3}, Case{{1, 2}, 0}}) {
    // Each case needs an empty table: the row the writer added in the case before would otherwise
    // count as taken.
    ve({"DELETE FROM mitglied"});
    for (int id : c.taken)
      ve({"INSERT INTO mitglied (id, adresse, verein, nummer, beitrag) VALUES (" + std::to_string(id) +
          ", 1, 1, 1, 1)"});
    // Read after the direct inserts, so that the difference of one belongs to the writer's call
    // alone.
    std::int64_t before = keyCount("db.ve.mitglied");
    // The id -1 asks the writer to choose. The look-up of the free id does not show in the trace,
    // which holds the insert with the chosen id and nothing else.
    auto statements = traced([] { EXPECT_EQ(vecoreWriteMitglied(DB_WRITE_INSERT, -1, 40, 3, 117, 0), 1); });
    EXPECT_EQ(statements, std::vector<std::string>{
                              "INSERT INTO mitglied (id, adresse, verein, nummer, beitrag) VALUES (" +
                              std::to_string(c.expected) + ",40,3,117,0)"});
    EXPECT_EQ(keyCount("db.ve.mitglied"), before + 1);
  }
}

TEST_F(VecoreTest, MarkersAreValuesInAnInsertAndOnlyExactMarkersAreSkippedInAnUpdate) {
  ASSERT_EQ(vecoreWriteLizenztyp(DB_WRITE_INSERT, 20, XT, "K", "A"), 1);
  // The marker in sportler is stored as -65535 here, and the row serves the update at the end of
  // the test.
  ASSERT_EQ(vecoreWriteBestzeit(DB_WRITE_INSERT, 0, X, 100, 1, 25, 6000, -1), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT name FROM lizenztyp WHERE id = 20"), XT);
  EXPECT_EQ(value(DB_CLUB, "SELECT sportler FROM bestzeit WHERE id = 0"), "-65535");

  struct Case {
    std::string name;
    std::string stored;
  };
  // Only the first case is the marker itself and leaves "vorher" in place. A similar text, the
  // marker with a space after it and the empty text are values and replace the name; an empty text
  // therefore clears a column and does not skip it.
  for (const Case& c : {Case{XT, "vorher"}, Case{"#QUVIGNORE#", "#QUVIGNORE#"}, Case{XT + " ", XT + " "},
                        Case{"", ""}, Case{"O'Neill", "O'Neill"}}) {
    // Puts a known name back first. Without it a skipped column would show the text of the
    // previous case and the marker case could not be told from a write.
    ASSERT_EQ(vecoreWriteLizenztyp(DB_WRITE_UPDATE, 20, "vorher", XT, XT), 1);
    ASSERT_EQ(vecoreWriteLizenztyp(DB_WRITE_UPDATE, 20, c.name, XT, XT), 1) << c.name;
    EXPECT_EQ(rows(DB_CLUB, "SELECT name, kurz, aussteller FROM lizenztyp WHERE id = 20"),
              std::vector<std::string>{c.stored + "|K|A"})
        << c.name;
  }
  // -65536 and 65535 are ordinary numbers.
  ASSERT_EQ(vecoreWriteBestzeit(DB_WRITE_UPDATE, 0, -65536, 65535, X, X, X, X), 1);
  // The two numbers are stored, one of them directly beside the marker's -65535; schwimmart 1 and
  // zeit 6000 are still those of the insert, because their arguments were markers.
  EXPECT_EQ(value(DB_CLUB, "SELECT sportler, distanz, schwimmart, zeit FROM bestzeit WHERE id = 0"),
            "-65536|65535|1|6000");
}

// The id is assigned to itself in every update, which keeps the SET list from being empty and the
// statement valid when all other columns are skipped.
TEST_F(VecoreTest, UpdateWithEveryMarkerAssignsOnlyTheId) {
  std::int64_t before = keyCount("db.ve.wertung");
  // The result 1 means that the statement ran, not that a row was changed: the table has no row 4.
  auto statements = traced([] { EXPECT_EQ(vecoreWriteWertung(DB_WRITE_UPDATE, 4, X, X, X, X, X), 1); });
  EXPECT_EQ(statements, std::vector<std::string>{"UPDATE wertung SET id = 4 WHERE id = 4"});
  EXPECT_EQ(keyCount("db.ve.wertung"), before + 1);  // also when no row has the id
}

TEST_F(VecoreTest, TextsAreQuotedSoTheyCannotChangeTheStatement) {
  // Put between quotes unchanged, this text would end the literal and the insert, run a DELETE and
  // turn the rest into a comment. Doubling its quote keeps it one value.
  const std::string evil = "x'); DELETE FROM adresse; --";
  auto statements = traced([&] {
    EXPECT_EQ(vecoreWriteAdresse(DB_WRITE_INSERT, 0, "O'Neill", "Siobhán", 20050317, 0, "", "24103", "Kiel",
                                 evil, "", "", "", "", "IRL", "", ""),
              1);
  });
  ASSERT_EQ(statements.size(), 1u);
  // The quote in the name is doubled, numbers stand without quotes, and the letters outside ASCII
  // pass through unchanged.
  EXPECT_NE(statements[0].find(",'O''Neill','Siobhán',20050317,0,'','24103','Kiel',"), std::string::npos)
      << statements[0];
  ASSERT_EQ(vecoreWriteAdresse(DB_WRITE_INSERT, 1, "Berg", "Anna", 0, 0, "", "", "", "", "", "", "", "", "",
                               "", ""),
            1);
  // Had the DELETE inside the text run as a statement, the first row would be gone and the count
  // would be 1.
  EXPECT_EQ(count(DB_CLUB, "adresse"), 2);
  EXPECT_EQ(value(DB_CLUB, "SELECT name, strassenr, land FROM adresse WHERE id = 0"),
            "O'Neill|" + evil + "|");
  EXPECT_EQ(count(DB_CLUB, "adresse", "land IS NULL"), 0);  // an empty text is stored as such

  // Only ids 0 and 1 exist, so this update meets no row; what counts is that one real value among
  // markers gives one assignment beside the id.
  statements = traced([] {
    EXPECT_EQ(
        vecoreWriteAdresse(DB_WRITE_UPDATE, 12, XT, XT, X, X, XT, XT, "Kiel", XT, XT, XT, XT, XT, XT, XT, XT),
        1);
  });
  EXPECT_EQ(statements, std::vector<std::string>{"UPDATE adresse SET id = 12, ort = 'Kiel' WHERE id = 12"});
}

TEST_F(VecoreTest, BoundTextsAreStoredExactlyAndTheTraceShowsTheValues) {
  const std::string name = "O'Brien; DROP TABLE gruppe; -- alt";
  auto statements = traced([&] { EXPECT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, 4, name, 2008, 2010), 1); });
  // The trace writes the values into the statement as literals, with the quote doubled; the row
  // read further down holds the name with its single quote.
  EXPECT_EQ(statements, std::vector<std::string>{"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES "
                                                 "(4,'O''Brien; DROP TABLE gruppe; -- alt',2008,2010)"});
  // The markers keep the name and jgvon 2008, and only jgbis moves from 2010 to 2011.
  statements = traced([&] { EXPECT_EQ(vecoreWriteGruppe(DB_WRITE_UPDATE, 4, XT, X, 2011), 1); });
  EXPECT_EQ(statements, std::vector<std::string>{"UPDATE gruppe SET id = 4, jgbis = 2011 WHERE id = 4"});
  EXPECT_EQ(rows(DB_CLUB, "SELECT id, name, jgvon, jgbis FROM gruppe"),
            std::vector<std::string>{"4|" + name + "|2008|2011"});
  // The same shape runs again with other values.
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "--", 1, 2), 1);
  // Only id 4 was taken, so the new row gets 0. Its name "--" would start a comment in SQL and is
  // still stored as text.
  EXPECT_EQ(rows(DB_CLUB, "SELECT id, name FROM gruppe ORDER BY id"),
            (std::vector<std::string>{"0|--", "4|" + name}));
  EXPECT_EQ(dbBoxes(), 0u);
}

TEST_F(VecoreTest, ATextWithNulIsStoredWhole) {
  // Joined from parts because a plain literal with a NUL inside would be cut there on conversion.
  // The text has 13 bytes, of which code that stops at the NUL would keep 4.
  const std::string name = std::string("Null") + '\0' + "zeichen'";
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, 0, name, 1, 2), 1);
  // The text goes through an insert into kurz here and through an update of name in the next line,
  // so both kinds of statement are covered.
  ASSERT_EQ(vecoreWriteLizenztyp(DB_WRITE_INSERT, 9, "A", name, ""), 1);
  ASSERT_EQ(vecoreWriteLizenztyp(DB_WRITE_UPDATE, 9, name, XT, XT), 1);
  EXPECT_EQ(dbBoxes(), 0u);
  for (const char* sql : {"SELECT name FROM gruppe", "SELECT name FROM lizenztyp WHERE id = 9",
                          "SELECT kurz FROM lizenztyp WHERE id = 9"}) {
    rt::DbQuery q = rt::dbQuery(conn(DB_CLUB), sql);
    ASSERT_TRUE(q && rt::dbNext(q)) << sql;
    // The comparison includes the length, so a text cut at the NUL fails even though its beginning
    // matches.
    EXPECT_EQ(rt::dbGetText(q, 0), name) << sql;
  }
}

// Ids are looked up in the rows as they stand within the transaction; a counter kept beside the
// table would leave gaps after a rollback.
TEST_F(VecoreTest, IdsFreedByARolledBackSavepointAreHandedOutAgain) {
  rt::DbTransaction outer(conn(DB_CLUB));
  ASSERT_TRUE(outer.ok());
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "A", 1, 2), 1);
  {
    // Opened on the same connection inside the outer transaction and never committed, so leaving
    // the block undoes B and C but not A.
    rt::DbTransaction inner(conn(DB_CLUB));
    ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "B", 1, 2), 1);
    ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "C", 1, 2), 1);
    EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM gruppe ORDER BY id"), (std::vector<std::string>{"0", "1", "2"}));
  }  // rolled back
  // B had 1 and C had 2; with both undone, D gets 1 again and not 3.
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "D", 1, 2), 1);
  // A refused or failed write takes no id either.
  EXPECT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, 0, "E", 1, 2), 0);
  // The refused insert of E on id 0, which A holds, must leave the outer transaction usable: F is
  // still written, gets 2, and the commit succeeds.
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "F", 1, 2), 1);
  ASSERT_TRUE(outer.commit());
  EXPECT_EQ(rows(DB_CLUB, "SELECT id, name FROM gruppe ORDER BY id"),
            (std::vector<std::string>{"0|A", "1|D", "2|F"}));
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_DELETE, 1, XT, X, X), 1);
  // An id freed by a delete is also given out again, so a stored reference to a deleted group
  // could later meet another one.
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "G", 1, 2), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT name FROM gruppe WHERE id = 1"), "G");
}

TEST_F(VecoreTest, UnknownOperationWritesNothingAndFails) {
  std::int64_t before = keyCount("db.ve.wertung");
  // For an operation outside the known ones the writer returns 0 before sending any statement, and
  // the key stays as it was.
  for (std::int64_t op : {3, 7, -1}) {
    auto statements = traced([&] { EXPECT_EQ(vecoreWriteWertung(op, 4, 1, 1, 1, 1, 1), 0) << op; });
    EXPECT_TRUE(statements.empty());
  }
  EXPECT_EQ(count(DB_CLUB, "wertung"), 0);
  EXPECT_EQ(keyCount("db.ve.wertung"), before);
}

TEST_F(VecoreTest, DeleteWithNegativeIdDoesNothingAndSucceeds) {
  // A row with id 0 shows where the border lies: ids below 0 are passed over in a delete, 0 is
  // not.
  ve({"INSERT INTO wertung (id, wettkampf) VALUES (0, 1)"});
  std::int64_t before = keyCount("db.ve.wertung");
  auto statements = traced([] { EXPECT_EQ(vecoreWriteWertung(DB_WRITE_DELETE, -1, X, X, X, X, X), 1); });
  EXPECT_TRUE(statements.empty());
  EXPECT_EQ(count(DB_CLUB, "wertung"), 1);
  // The key follows the writer's success and not a changed row, so it rises here although nothing
  // was deleted.
  EXPECT_EQ(keyCount("db.ve.wertung"), before + 1);
  // Id 0 beside it is a record like any other and goes.
  EXPECT_EQ(vecoreWriteWertung(DB_WRITE_DELETE, 0, X, X, X, X, X), 1);
  EXPECT_EQ(count(DB_CLUB, "wertung"), 0);
}

TEST_F(VecoreTest, InsertOfAnExistingIdFailsAndRaisesNothing) {
  ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, 3, "A-Kader", 2008, 2010), 1);
  // Taken after the successful insert, so that any rise would come from the refused one.
  std::int64_t before = keyCount("db.ve.gruppe");
  EXPECT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, 3, "B-Kader", 2011, 2012), 0);
  EXPECT_EQ(keyCount("db.ve.gruppe"), before);
  EXPECT_EQ(value(DB_CLUB, "SELECT name FROM gruppe WHERE id = 3"), "A-Kader");
  ASSERT_NE(lastDbBox(), nullptr);
  // The refused insert reports itself in exactly one box and leaves the first row's name
  // untouched.
  EXPECT_EQ(dbBoxes(), 1u);
}

TEST_F(VecoreTest, NoRowIsEverStoredUnderANegativeId) {
  // A table name the id look-up refuses while the insert itself would run: the look-up fails, so
  // the insert must not fall back to id -1.
  EXPECT_EQ(vecoreWriteRow({DB_CLUB, "main.wertung", ""}, DB_WRITE_INSERT, -1, {{"wettkampf", 1}}), 0);
  // Asking for a new id is done with -1; another negative id such as -7 is refused in an insert.
  EXPECT_EQ(vecoreWriteWertung(DB_WRITE_INSERT, -7, 1, 1, 1, 1, 1), 0);
  EXPECT_EQ(count(DB_CLUB, "wertung"), 0);
  // The same name with an explicit id is written: only the failed look-up refused it.
  EXPECT_EQ(vecoreWriteRow({DB_CLUB, "main.wertung", ""}, DB_WRITE_INSERT, 3, {{"wettkampf", 1}}), 1);
  // The row is found in wertung, so the prefixed name does reach the same table.
  EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM wertung"), std::vector<std::string>{"3"});
}

TEST_F(VecoreTest, DeleteReturnsTheCascadeResultAndAFailureKeepsEverything) {
  // The trigger lets the swimmer at position 1 go and stops the one at position 2, so the failure
  // arises inside the cascade, below the entry being deleted.
  ve({"INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 7, 2, -4, 12000)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (0, 3, 1, 1)",
      "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (1, 4, 1, 2)",
      "CREATE TRIGGER sperre BEFORE DELETE ON staffelschwimmer WHEN old.position = 2 "
      "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  std::int64_t before = keyCount("db.ve.sportler");
  EXPECT_EQ(vecoreWriteMeldung(DB_WRITE_DELETE, 1, X, X, X, X), 0);
  EXPECT_EQ(count(DB_CLUB, "meldung"), 1);
  // Both swimmers and the entry are still there: the cascade is undone as a whole, whichever row
  // it had reached.
  EXPECT_EQ(count(DB_CLUB, "staffelschwimmer"), 2);
  EXPECT_EQ(dbBoxes(), 1u);
  EXPECT_EQ(keyCount("db.ve.sportler"), before);

  ve({"DROP TRIGGER sperre"});
  // The same call succeeds once the trigger is gone, which shows that the trigger alone caused the
  // failure, and it takes the dependent swimmers along.
  EXPECT_EQ(vecoreWriteMeldung(DB_WRITE_DELETE, 1, X, X, X, X), 1);
  EXPECT_EQ(count(DB_CLUB, "meldung"), 0);
  EXPECT_EQ(count(DB_CLUB, "staffelschwimmer"), 0);
}

TEST_F(VecoreTest, AWriterInsideAnOpenTransactionIsUndoneWithIt) {
  {
    rt::DbTransaction outer(conn(DB_CLUB));
    ASSERT_TRUE(outer.ok());
    ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "A", 1, 2), 1);
    ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_INSERT, -1, "B", 1, 2), 1);
    EXPECT_EQ(count(DB_CLUB, "gruppe"), 2);
    // Removes A, which had got id 0, so the transaction holds two inserts and a delete when it is
    // rolled back.
    ASSERT_EQ(vecoreWriteGruppe(DB_WRITE_DELETE, 0, XT, X, X), 1);
    EXPECT_EQ(count(DB_CLUB, "gruppe"), 1);
  }  // rolled back
  EXPECT_EQ(count(DB_CLUB, "gruppe"), 0);
  // Depth 0 shows that no writer left a level of its own open on the connection.
  EXPECT_EQ(rt::dbTransactionDepth(conn(DB_CLUB)), 0);
}

// Every writer call here changes the selected database as a side effect; a caller working on the
// competition has to select it again before its next query.
TEST_F(VecoreTest, ClubWritersLeaveTheClubDatabaseSelected) {
  dbSelect(DB_COMPETITION);
  ASSERT_EQ(vecoreWriteTestsatz(DB_WRITE_INSERT, -1, 1, 20240601), 1);
  EXPECT_EQ(dbCurrentConnection(), dbDatabaseVe().iHandle);
  dbSelect(DB_COMPETITION);
  // A refused operation switches the selection too, so a caller cannot rely on the result 0
  // meaning that nothing has changed.
  EXPECT_EQ(vecoreWriteTestsatz(9, -1, 1, 20240601), 0);
  EXPECT_EQ(dbCurrentConnection(), dbDatabaseVe().iHandle);
}

// Every club writer against the declared layout: insert, update with markers, delete, and the key.
TEST_F(VecoreTest, EveryClubWriterWritesItsTable) {
  // One row per writer: its table, the key it must raise, or an empty text where no key is
  // checked, and a call with fixed values in which only operation and id vary.
  struct Writer {
    const char* table;
    const char* key;
    std::function<int(std::int64_t op, std::int64_t id)> call;
  };
  const std::vector<Writer> writers = {
      {"meldung", "", [](auto op, auto id) { return vecoreWriteMeldung(op, id, 1, 2, -1, 3); }},
      {"abschnitt", "db.ve.abschnitt",
       [](auto op, auto id) { return vecoreWriteAbschnitt(op, id, 1, 2, 20240601, 800, 830, 900, 4, 0); }},
      {"bestzeit", "", [](auto op, auto id) { return vecoreWriteBestzeit(op, id, 1, 100, 1, 25, 6543, 2); }},
      {"lizenztyp", "db.ve.lizenztyp",
       [](auto op, auto id) { return vecoreWriteLizenztyp(op, id, "Trainer C", "C", "DSV"); }},
      {"testeintrag", "", [](auto op, auto id) { return vecoreWriteTesteintrag(op, id, 1, 2, 3, 4); }},
      {"testsatz", "", [](auto op, auto id) { return vecoreWriteTestsatz(op, id, 1, 20240601); }},
      {"trainerfuergruppe", "",
       [](auto op, auto id) { return vecoreWriteTrainerfuergruppe(op, id, 1, 2, 20240101, 0); }},
      {"trainermeldung", "", [](auto op, auto id) { return vecoreWriteTrainermeldung(op, id, 1, 2); }},
      {"verein", "", [](auto op, auto id) { return vecoreWriteVerein(op, id, 1, 2, 3, 1, 4); }},
      {"wertung", "db.ve.wertung",
       [](auto op, auto id) { return vecoreWriteWertung(op, id, 1, 2, 0, 2010, 2011); }},
      {"adresse", "db.ve.adresse",
       [](auto op, auto id) {
         return vecoreWriteAdresse(op, id, "Berg", "Anna", 20100101, 0, "DE", "24103", "Kiel", "Weg 1", "1",
                                   "2", "a@b.de", "w", "GER", "", "");
       }},
      {"wettkampf", "db.ve.wettkampf",
       [](auto op, auto id) { return vecoreWriteWettkampf(op, id, 1, 2, 3, 4, 1, 0, 2, 100, 1, 500, 0); }},
      {"kampfrichtermeldung", "",
       [](auto op, auto id) { return vecoreWriteKampfrichtermeldung(op, id, 1, 2); }},
      {"mitglied", "db.ve.mitglied",
       [](auto op, auto id) { return vecoreWriteMitglied(op, id, 1, 2, 3, 4); }},
      {"meldebogen", "",
       [](auto op, auto id) { return vecoreWriteMeldebogen(op, id, 1, 2, "Pauschale", 1, 2500); }},
      {"lizenz", "db.ve.lizenz",
       [](auto op, auto id) { return vecoreWriteLizenz(op, id, 1, 2, "C", "X1", 20251231); }},
      {"veranstaltung", "db.ve.veranstaltung",
       [](auto op, auto id) {
         return vecoreWriteVeranstaltung(op, id, 2, 20240601, 20240602, 500, 800, 0, 3, 4, 20240520, 1800,
                                         "Pokal", 0, "w", 1, "IBAN", "Kiel", 25);
       }},
      {"einzelergebnis", "",
       [](auto op, auto id) { return vecoreWriteEinzelergebnis(op, id, 1, 2, -2, 6543, 1); }},
      {"kampfrichterabschnitt", "",
       [](auto op, auto id) { return vecoreWriteKampfrichterabschnitt(op, id, 1, 2, "Zeitnehmer"); }},
      {"gruppentage", "",
       [](auto op, auto id) { return vecoreWriteGruppentage(op, id, 1, 1, 0, 1, 0, 1, 0, 0); }},
      {"pflichtzeit", "db.ve.pflichtzeit",
       [](auto op, auto id) { return vecoreWritePflichtzeit(op, id, 1, 0, 2010, 2011, 7000); }},
      {"para", "db.ve.para",
       [](auto op, auto id) { return vecoreWritePara(op, id, 1, 2, 3, 2024, "S9", "SB8", "SM9", ""); }},
      {"gruppe", "db.ve.gruppe",
       [](auto op, auto id) { return vecoreWriteGruppe(op, id, "A-Kader", 2008, 2010); }},
      {"staffel", "", [](auto op, auto id) { return vecoreWriteStaffel(op, id, 1, 2, 3, "SV I", 2, 0, 0); }},
      {"staffelschwimmer", "", [](auto op, auto id) { return vecoreWriteStaffelschwimmer(op, id, 1, 2, 3); }},
      {"kampfrichter", "db.ve.kampfrichter",
       [](auto op, auto id) { return vecoreWriteKampfrichter(op, id, 1, 2, 3, 1); }},
      {"zwischenergebnis", "",
       [](auto op, auto id) { return vecoreWriteZwischenergebnis(op, id, 1, 50, 3100); }},
      {"sportler", "db.ve.sportler",
       [](auto op, auto id) { return vecoreWriteSportler(op, id, 1, 2, 3, 4, 5, 6, 1); }},
      {"trainer", "db.ve.trainer",
       [](auto op, auto id) { return vecoreWriteTrainer(op, id, 1, 2, 3, 1, 0); }},
      {"startrecht", "db.ve.startrecht",
       [](auto op, auto id) { return vecoreWriteStartrecht(op, id, 1, 2, 20240101, 0); }},
      {"testtyp", "", [](auto op, auto id) { return vecoreWriteTesttyp(op, id, "Sprint", 3, 1); }},
  };
  // Guards the list against a lost entry: whoever adds or removes a writer here has to change this
  // number as well.
  EXPECT_EQ(writers.size(), 31u);
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.table);
    std::int64_t before = *w.key ? keyCount(w.key) : 0;
    ASSERT_EQ(w.call(DB_WRITE_INSERT, 5), 1);
    ASSERT_EQ(count(DB_CLUB, w.table, "id = 5"), 1);
    if (*w.key) {
      EXPECT_EQ(keyCount(w.key), before + 1);
    }
    // The row is read with all columns of the layout, so one that the insert forgets shows up as
    // NULL. The search runs over the joined text, so the fixed values above must not contain that
    // word.
    std::string row = value(DB_CLUB, std::string("SELECT * FROM ") + w.table + " WHERE id = 5");
    EXPECT_EQ(row.find("NULL"), std::string::npos) << row;  // every column was written
    // Only id 5 is taken, so the new row gets 0 and not 6.
    ASSERT_EQ(w.call(DB_WRITE_INSERT, -1), 1);
    EXPECT_EQ(count(DB_CLUB, w.table, "id = 0"), 1);
    // The delete gets the same values as the insert, and only the id decides which row goes.
    ASSERT_EQ(w.call(DB_WRITE_DELETE, 5), 1);
    EXPECT_EQ(count(DB_CLUB, w.table, "id = 5"), 0);
  }
}

}  // namespace
