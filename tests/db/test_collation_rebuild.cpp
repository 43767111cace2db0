// The start of a file whose indexes an earlier rule of the text collation made: the sync rebuilds
// them once, so that a look-up along an index finds the names the rule now takes as equal, and the
// rows stay as they were.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "db_test.h"

namespace {

// A byte-wise rule for the collation's name: the order an earlier rule made the indexes in.
void oldRule(sqlite3* raw) {
  sqlite3_create_collation(raw, "DE_NOCASE", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
    const int c = std::memcmp(a, b, static_cast<std::size_t>(std::min(na, nb)));
    return c != 0 ? c : na - nb;
  });
}

// An INSERT of a row with the given text columns, every other column that must hold a value 0.
std::string insertRow(sqlite3* raw, const std::string& table, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string cols, vals;
  for (const auto& [c, v] : values) {
    cols += (cols.empty() ? "" : ", ") + c;
    vals += (vals.empty() ? "'" : ", '") + v + "'";
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(raw, ("SELECT name FROM pragma_table_info('" + table + "') WHERE \"notnull\" AND dflt_value IS NULL").c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::string c = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (std::none_of(values.begin(), values.end(), [&](const auto& v) { return v.first == c; })) {
      cols += ", " + c;
      vals += ", 0";
    }
  }
  sqlite3_finalize(st);
  return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ");";
}

// Names whose forms the rule takes as equal but a byte-wise order sorts apart (upper and lower case
// beyond ASCII, a ligature).
struct Name {
  const char* stored;
  const char* asked;
};
const Name kNames[] = {{"Zander", "zander"},
                       {"\xC8\x98tefan", "\xC8\x99TEFAN"},
                       {"Adler", "ADLER"},
                       {"NGUY\xE1\xBB\x84N", "Nguy\xE1\xBB\x85n"},
                       {"Berg", "berg"},
                       {"Ruff", "Ru\xEF\xAC\x80"}};

class CollationRebuildTest : public DbTest {
 protected:
  int openClub() {
    dbLoadProtocolPath();
    return dbOpenClub();
  }
  // The club file as an earlier program left it: its text indexes in the order of a byte-wise rule
  // (the "earlier rule"), the rule's version `rule` noted (0: a file from before the note).
  void makeOldIndexes(int rule, bool withRows) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(clubPath().c_str(), &raw), SQLITE_OK);
    oldRule(raw);
    std::string sql = "BEGIN;";
    if (withRows) {
      int id = 1;
      for (const Name& n : kNames)
        sql += insertRow(raw, "adresse", {{"id", std::to_string(id++)}, {"name", n.stored}, {"vorname", "Vorname"}});
    }
    sql += "REINDEX DE_NOCASE; PRAGMA user_version = " + std::to_string(rule) + "; COMMIT;";
    char* msg = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &msg);
    const std::string text = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << text;
  }
  // The ids a look-up along the name index finds for each asked form, through the program's
  // connection.
  std::vector<std::string> foundAlongTheIndex() {
    std::vector<std::string> out;
    rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
    EXPECT_NE(db, nullptr);
    if (!db) return out;
    for (const Name& n : kNames) {
      rt::DbQuery q = rt::dbQuery(*db, "SELECT id FROM adresse INDEXED BY " + index() + " WHERE name = ?", {n.asked});
      std::string ids;
      while (q && rt::dbNext(q)) ids += (ids.empty() ? "" : ",") + rt::dbGetText(q, 0);
      out.push_back(ids);
    }
    return out;
  }
  static std::vector<std::string> everyOnce() {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= std::size(kNames); ++i) out.push_back(std::to_string(i));
    return out;
  }
  // The declared index over the names.
  std::string index() const {
    const std::vector<std::string> names =
        column(clubPath(), "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'adresse'"
                           " AND sql LIKE '%name%' AND sql NOT LIKE '%nation%'");
    return names.empty() ? "<keiner>" : names.front();
  }
  std::vector<std::string> rows() const {
    return column(clubPath(), "SELECT id || ' ' || name || ' ' || vorname FROM adresse ORDER BY id");
  }
  std::vector<std::string> rowsAsMade() const {
    std::vector<std::string> out;
    int id = 1;
    for (const Name& n : kNames) out.push_back(std::to_string(id++) + " " + n.stored + " Vorname");
    return out;
  }
};

// The start rebuilds the indexes of an earlier rule (a file from before the note, and one noted with
// the earlier rule 2) once: the look-ups find every other form, the rows are all there, and a later
// start (the rule's version now noted) rebuilds nothing.
TEST_F(CollationRebuildTest, TheStartRebuildsTheIndexesOfAnEarlierRuleOnceAndKeepsTheRows) {
  for (int rule : {0, 2}) {
    SCOPED_TRACE(rule);
    rt::fsDelete(clubPath());
    ASSERT_EQ(openClub(), 1);
    dbFree();
    makeOldIndexes(rule, true);
    dbReset();
    ASSERT_EQ(openClub(), 1);
    ASSERT_NE(index(), "<keiner>");
    EXPECT_EQ(column(clubPath(), "PRAGMA user_version"), std::vector<std::string>{"3"});
    EXPECT_EQ(foundAlongTheIndex(), everyOnce());
    EXPECT_EQ(rows(), rowsAsMade());
    EXPECT_EQ(column(clubPath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(dbBoxes(), 0u);
    dbFree();
    // Once: the file now notes the rule; indexes put back into the old order stay so at the next
    // start (only the note says when to rebuild: a start does not read every index).
    makeOldIndexes(3, false);
    dbReset();
    ASSERT_EQ(openClub(), 1);
    EXPECT_EQ(column(clubPath(), "PRAGMA user_version"), std::vector<std::string>{"3"});
    EXPECT_NE(foundAlongTheIndex(), everyOnce());
    EXPECT_EQ(rows(), rowsAsMade());
    dbFree();
    dbReset();
  }
}

// Both files go through the sync that rebuilds: the competition file of an earlier rule gets the note
// too, and its rows stay.
TEST_F(CollationRebuildTest, TheCompetitionFileIsRebuiltAtTheStartToo) {
  if (onServer()) GTEST_SKIP() << "the competition database is on the server: nothing to rebuild";
  ASSERT_EQ(startDatabases(), 1);
  dbFree();
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(competitionPath().c_str(), &raw), SQLITE_OK);
    oldRule(raw);
    const std::string sql = insertRow(raw, "verein", {{"id", "7"}, {"name", "\xC8\x98tefan SC"}}) +
                            "REINDEX DE_NOCASE; PRAGMA user_version = 0;";
    char* msg = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &msg);
    const std::string text = msg ? msg : "";
    sqlite3_free(msg);
    EXPECT_EQ(rc, SQLITE_OK) << text;
    sqlite3_close(raw);
  }
  dbReset();
  ASSERT_EQ(startDatabases(), 1);
  EXPECT_EQ(column(competitionPath(), "PRAGMA user_version"), std::vector<std::string>{"3"});
  EXPECT_EQ(column(competitionPath(), "SELECT name FROM verein WHERE id = 7"),
            std::vector<std::string>{"\xC8\x98tefan SC"});
  EXPECT_EQ(column(competitionPath(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

}  // namespace
