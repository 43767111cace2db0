// What the two engines must hold alike, run on the file and (the "pg." run, where QUV_TEST_PG names a
// server) on the server: whole numbers of 64 bits, texts stored in form C and one meaning of equal
// names, and ids: a deleted record's id never handed out again on the server while the file keeps
// the smallest free one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/db.h"
#include "rt/utf8.h"
#include "writers_test.h"

namespace {

class DbServerBothEngines : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    wk({"INSERT INTO veranstaltung (id, name) VALUES (1, 'Test')", "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV')"});
  }
  // Another desk: a connection of its own to the same competition database.
  rt::DbHandle otherDesk() {
    std::string error;
    rt::DbHandle h = onServer() ? rt::dbOpenServer(server_, &error) : rt::dbOpen(competitionPath(), &error);
    EXPECT_TRUE(h) << error;
    return h;
  }
};

TEST_F(DbServerBothEngines, ATwelveDigitRegistrationNumberIsStoredWholeAsLiteralAndAsParameter) {
  const std::int64_t number = 123456789012;
  wk({"INSERT INTO sportler (id, name, gens, datum, dsvid, verein) VALUES (1, 'Adler', 1, 2010, 123456789012, 1)"});
  std::string error;
  ASSERT_TRUE(rt::dbExec(conn(DB_COMPETITION),
                         "INSERT INTO sportler (id, name, gens, datum, dsvid, verein) VALUES (2, 'Berg', 1, 2010, ?, 1)",
                         {number + 1}, &error))
      << error;
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT dsvid FROM sportler ORDER BY id"),
            (std::vector<std::string>{"123456789012", "123456789013"}));
  // Read through the program's own row cache as a whole number.
  dbSelect(DB_COMPETITION);
  ASSERT_EQ(dbExecute("SELECT dsvid FROM sportler WHERE dsvid = ?", "", 0, -1, {number}), 1);
  ASSERT_TRUE(dbNextRow());
  EXPECT_EQ(dbGetLong(0), number);
  dbFinishQuery();
}

// The table of hard names: what one engine takes as the same name the other does too.
TEST_F(DbServerBothEngines, HardNamesAreEqualOrUnequalAlikeOnBothEngines) {
  const std::string decomposed = "Mu\xCC\x88ller";  // u + combining diaeresis
  const struct {
    const char* what;
    std::string stored, asked;
    bool equal;
  } cases[] = {
      {"decomposed umlaut", decomposed, "Müller", true},
      {"composed asks decomposed", "Müller", decomposed, true},
      {"case of an umlaut", "Müller", "MÜLLER", true},
      {"umlaut is no base letter", "Müller", "Muller", false},
      {"capital dotted I is not I", "İlayda", "Ilayda", false},
      {"capital dotted I is i with its dot", "İlayda", "i\xCC\x87layda", true},
      {"dotless i is not i", "Yıldız", "Yildiz", false},
      {"dotless i is not capital I either", "Yıldız", "YILDIZ", false},
      {"case beside a dotless i", "Yıldız", "yıLDıZ", true},
      {"ij ligature", "Ĳssel", "IJssel", true},
      {"sharp s is no ss", "Strauß", "Strauss", false},
      {"capital sharp s", "STRAẞE", "straße", true},
      {"sharp s is no single s", "Straße", "Strase", false},
      {"accent kept", "José", "Jose", false},
      // The server's German collation beyond Latin-1, Latin Extended-A, Greek and basic Cyrillic.
      {"S with comma below", "\xC8\x98TEFAN", "\xC8\x99tefan", true},
      {"Vietnamese letters", "NGUY\xE1\xBB\x84N", "Nguy\xE1\xBB\x85n", true},
      {"Vietnamese accent kept", "Nguy\xE1\xBB\x85n", "Nguyen", false},
      {"ff ligature", "Ru\xEF\xAC\x80", "Ruff", true},
      {"full-width letters", "\xEF\xBC\xA1\xEF\xBD\x8E\xEF\xBD\x8E\xEF\xBD\x81", "Anna", true},
      {"superscript two", "Lauf\xC2\xB2", "Lauf2", true},
      {"no-break space", "Anna\xC2\xA0Lena", "Anna Lena", true},
      {"zero-width space", "Anna\xE2\x80\x8BLena", "AnnaLena", true},
      {"a trailing blank counts", "Anna ", "Anna", false},
      {"AE ligature is no ae", "\xC3\x86sir", "aesir", false},
      {"Cyrillic beyond the basic letters", "\xD2\x90\xD0\xB0", "\xD2\x91\xD0\xB0", true},
  };
  std::int64_t id = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(rt::dbExec(conn(DB_COMPETITION), "INSERT INTO verein (id, veranstaltung, name) VALUES (?, 1, ?)",
                           {id, c.stored}, &error))
        << error;
    EXPECT_EQ(value(DB_COMPETITION, "SELECT COUNT(*) FROM verein WHERE id = " + std::to_string(id) + " AND name = '" +
                                        rt::utf8Nfc(c.asked) + "'"),
              c.equal ? "1" : "0")
        << "a literal in form C";
    rt::DbQuery q = rt::dbQuery(conn(DB_COMPETITION), "SELECT COUNT(*) FROM verein WHERE id = ? AND name = ?",
                                {id, c.asked}, &error);
    ASSERT_TRUE(q && rt::dbNext(q)) << error;
    EXPECT_EQ(rt::dbGetInt64(q, 0), c.equal ? 1 : 0) << "a parameter";
    // The program's own key of equal names agrees.
    EXPECT_EQ(rt::dbCollationKey(c.stored) == rt::dbCollationKey(c.asked), c.equal);
    ++id;
  }
  // Stored in form C, whatever form it came in.
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name FROM verein WHERE id = 10"), "Müller");
  // A name stored decomposed before (written as it is, not through a value) is found by the composed one.
  wk({"INSERT INTO verein (id, veranstaltung, name) VALUES (99, 1, 'Mu\xCC\x88ller-Alt')"});
  std::string error;
  rt::DbQuery q = rt::dbQuery(conn(DB_COMPETITION), "SELECT id FROM verein WHERE name = ?", {"Müller-Alt"}, &error);
  ASSERT_TRUE(q && rt::dbNext(q)) << error;
  EXPECT_EQ(rt::dbGetInt64(q, 0), 99);
}

// Form C leaves what it cannot read as it is: nothing of a text is lost.
TEST(Utf8Nfc, ComposesAndKeepsInvalidTextWhole) {
  EXPECT_EQ(rt::utf8Nfc("Mu\xCC\x88ller"), "Müller");
  EXPECT_EQ(rt::utf8Nfc("Müller"), "Müller");
  EXPECT_EQ(rt::utf8Nfc("plain"), "plain");
  EXPECT_EQ(rt::utf8Nfc("\xFFu\xCC\x88"), "\xFFu\xCC\x88");
  EXPECT_EQ(rt::utf8Nfc("i\xCC\x87"), "i\xCC\x87");  // no composed form
  EXPECT_TRUE(rt::utf8NfcQuick("Ærøskøbing ß"));
  EXPECT_FALSE(rt::utf8NfcQuick("u\xCC\x88"));
}

// A start another desk deleted: the file gives its id to the next new record, as always; the server
// never again while a desk may still show the deleted one (nor the highest id deleted last).
TEST_F(DbServerBothEngines, ADeletedStartsIdIsNotHandedOutAgainOnTheServer) {
  for (int i = 0; i < 4; ++i)
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, endzeit, status) VALUES (" +
        std::to_string(i) + ", 1, -1, 1, 0, 0, 0)"});
  rt::DbHandle other = otherDesk();
  ASSERT_TRUE(other);
  std::string error;
  ASSERT_TRUE(rt::dbExec(*other, "DELETE FROM start WHERE id = 3", {}, &error)) << error;
  ASSERT_TRUE(rt::dbExec(*other, "DELETE FROM start WHERE id = 1", {}, &error)) << error;
  const std::int64_t next = rt::dbNewId(conn(DB_COMPETITION), "start", &error);
  ASSERT_GE(next, 0) << error;
  EXPECT_EQ(next, onServer() ? 4 : 1);
  ASSERT_TRUE(rt::dbExec(conn(DB_COMPETITION),
                         "INSERT INTO start (id, sportler, staffel, wettkampf, meldezeit, endzeit, status) VALUES (?, 1, "
                         "-1, 1, 0, 0, 0)",
                         {next}, &error))
      << error;
  // The next one after it, and the other desk's too.
  const std::int64_t after = rt::dbNewId(*other, "start", &error);
  EXPECT_EQ(after, onServer() ? 5 : 3);
  // An id moved away by an update is freed as a delete frees it.
  ASSERT_TRUE(rt::dbExec(*other, "UPDATE start SET id = 40 WHERE id = 2", {}, &error)) << error;
  ASSERT_TRUE(rt::dbExec(*other, "DELETE FROM start WHERE id = 40", {}, &error)) << error;
  EXPECT_EQ(rt::dbNewId(conn(DB_COMPETITION), "start", &error), onServer() ? 41 : 2);
}

}  // namespace
