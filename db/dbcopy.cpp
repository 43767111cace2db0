/*
 * Moves a competition database between a local file and a server by rebuilding the declared layout
 * in the target and refilling it row by row. Both transfers first check that the source holds a
 * QUV database and that the target may be replaced, then hand two open connections to
 * dbcopyCompetition, which runs copyTable for each declared table the source has. The layout comes
 * from the shared record dbDatabaseWk(), which also tells which database the program itself has
 * open. Failures travel up as a false or 0 result, with the message in error.
 */
#include "db/dbcopy.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "db/db.h"
#include "db/dblay.h"
#include "rt/fs.h"

namespace {

// Folds ASCII letters only, so table and column names match without regard to case; other bytes
// stay as they are.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The value of a column of the current row as the source holds it.
rt::DbValue cellOf(const rt::DbQuery& q, int col) {
  // Asked before the kind, so a NULL arrives as NULL and not as 0 or an empty text.
  if (rt::dbIsNull(q, col)) return rt::DbValue();
  switch (rt::dbColumnKind(q, col)) {
    case rt::DbKind::Integer:
    case rt::DbKind::Int64: return rt::DbValue(rt::dbGetInt64(q, col));
    case rt::DbKind::Float:
    case rt::DbKind::Double: return rt::DbValue(rt::dbGetDouble(q, col));
    default: return rt::DbValue(rt::dbGetText(q, col));
  }
}

// Copies the rows of one table. A false return can leave some rows already inserted; the caller's
// transaction has to take them back.
bool copyTable(rt::DbConnection& from, rt::DbConnection& to, const DB_TABLE& table,
               const std::vector<std::string>& sourceColumns, std::string& error) {
  // The columns both know: the target has the declared ones and the id.
  std::unordered_set<std::string> declared{"id"};
  // The info table is created without an id column, so an id in the source must not reach the
  // INSERT.
  if (table.zName == "info") declared.erase("id");
  for (const DB_COLUMN& c : table.mColumns) declared.insert(lower(c.zName));
  std::vector<std::string> columns;
  for (const std::string& c : sourceColumns)
    if (declared.count(lower(c))) columns.push_back(c);
  // With no column in common there is nothing to select; the new table stays empty and this counts
  // as success.
  if (columns.empty()) return true;
  std::string list, marks;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The names and the placeholders grow in step: the columns id and name give "id, name" and "?,
    // ?". The same list serves SELECT and INSERT, so position i means the same column in both.
    list += (i ? ", " : "") + columns[i];
    marks += i ? ", ?" : "?";
  }
  const bool hasId = declared.count("id") && std::find(columns.begin(), columns.end(), "id") != columns.end();
  rt::DbQuery q = rt::dbQuery(from, "SELECT " + list + " FROM " + table.zName + (hasId ? " ORDER BY id" : ""), {},
                              &error);
  if (!q) return false;
  const std::string insert = "INSERT INTO " + table.zName + " (" + list + ") VALUES (" + marks + ")";
  rt::DbParams values(columns.size());
  while (rt::dbNext(q)) {
    for (std::size_t i = 0; i < columns.size(); ++i) values[i] = cellOf(q, static_cast<int>(i));
    if (!rt::dbExec(to, insert, values, &error)) {
      error = "Tabelle " + table.zName + ": " + error;
      return false;
    }
  }
  // The loop also ends when reading fails, so the source is asked for an error here; otherwise a
  // table cut short would pass as complete.
  if (!rt::dbLastError(from).empty()) {
    error = rt::dbLastError(from);
    return false;
  }
  return true;
}

// What replacing a database loses, as the question names it: " mit 2 Veranstaltungen und 35
// Ergebnissen, die dabei verloren gehen", empty when it holds neither.
std::string whatWouldGo(rt::DbConnection& db) {
  // A count whose query fails stays 0, so the question is still asked, just without that number.
  std::int64_t meets = 0, results = 0;
  if (rt::DbQuery q = rt::dbQuery(db, "SELECT COUNT(*) FROM veranstaltung"); q && rt::dbNext(q))
    meets = rt::dbGetInt64(q, 0);
  // Rows where both columns are NULL do not count, as neither comparison is true for them.
  if (rt::DbQuery q = rt::dbQuery(db, "SELECT COUNT(*) FROM start WHERE endzeit > 0 OR status <> 0"); q && rt::dbNext(q))
    results = rt::dbGetInt64(q, 0);
  if (meets == 0 && results == 0) return "";
  const auto count = [](std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return " mit " + count(meets, "Veranstaltung", "Veranstaltungen") + " und " +
         count(results, "Ergebnis", "Ergebnissen") + ", die dabei verloren gehen";
}

}  // namespace

std::string dbcopyOtherDesks(rt::DbConnection& db) {
  if (rt::dbEngine(db) != rt::DbEngine::Server) return "";
  // The program's own competition connection on the same database is this desk, not another.
  std::int64_t own = -1;
  const DB_DATABASE& wk = dbDatabaseWk();
  if (rt::DbConnection* main = dbIsOpenHandle(wk.iHandle) ? dbConnection(wk.iHandle) : nullptr;
      main && main != &db && rt::dbEngine(*main) == rt::DbEngine::Server && rt::dbPath(*main) == rt::dbPath(db)) {
    rt::DbQuery q = rt::dbQuery(*main, "SELECT pg_backend_pid()");
    if (q && rt::dbNext(q)) own = rt::dbGetInt64(q, 0);
  }
  std::string out;
  rt::DbQuery q = rt::dbQuery(db, "SELECT pid, rechner, seit FROM quv_other_desks()");
  while (q && rt::dbNext(q)) {
    if (rt::dbGetInt64(q, 0) == own) continue;
    out += (out.empty() ? "" : ", ") + rt::dbGetText(q, 1) + " seit " + rt::dbGetText(q, 2);
  }
  return out;
}

bool dbcopyHoldsQuv(rt::DbConnection& db) {
  // Asked first, so that a database without the table is answered without running a query that
  // would fail.
  if (!rt::dbTableExists(db, "info")) return false;
  rt::DbQuery q = rt::dbQuery(db, "SELECT 1 FROM info WHERE typ = 'Version'");
  return q && rt::dbNext(q);
}

int dbcopyCompetition(rt::DbConnection& from, rt::DbConnection& to, std::string& error) {
  // The layout may not be declared yet when no competition database has been opened; without it
  // the loop below would copy nothing.
  if (dbDatabaseWk().mTables.empty()) dblayDeclareCompetition();
  const std::vector<DB_TABLE>& tables = dbDatabaseWk().mTables;
  std::vector<rt::DbSchemaTable> source;
  std::vector<std::string> ignored;
  if (!rt::dbReadSchema(from, source, ignored, &error)) return 0;
  rt::DbTransaction tx(to);
  if (!tx.ok()) {
    error = rt::dbLastError(to);
    return 0;
  }
  // Only declared tables are dropped and made anew; other tables in the target stay untouched, and
  // a declared table the source lacks ends up empty. The version row comes across with info, so a
  // copy of an older source keeps its old version and is migrated when it is next synchronised,
  // which also creates the indexes.
  for (const DB_TABLE& t : tables) {
    if (rt::dbTableExists(to, t.zName) && !rt::dbExec(to, "DROP TABLE " + t.zName, {}, &error)) return 0;
    if (!rt::dbExec(to, dblayCreateSql(t), {}, &error)) return 0;
    for (const rt::DbSchemaTable& s : source)
      if (lower(s.name) == lower(t.zName) && !copyTable(from, to, t, s.columns, error)) return 0;
  }
  // A server database notes from now on the ids its deletes free (none comes back to another desk).
  if (!rt::dbServerGuardIds(to, &error)) return 0;
  if (!tx.commit(&error)) return 0;
  return 1;
}

int dbcopyToServer(const std::string& file, const rt::DbServer& server, bool replace, std::string& error) {
  // Opening a path that does not exist can create a file, as dbcopyToFile does with its temporary
  // one, so a mistyped name is caught here.
  if (!rt::fsExists(file)) {
    error = "Die Wettkampfdatenbank " + file + " gibt es nicht.";
    return DBCOPY_FAILED;
  }
  rt::DbHandle from = rt::dbOpen(file, &error);
  if (!from) return DBCOPY_FAILED;
  if (!dbcopyHoldsQuv(*from)) {
    error = "Die Datei " + file + " ist keine Wettkampfdatenbank von QUV.";
    return DBCOPY_FAILED;
  }
  rt::DbHandle to = rt::dbOpenServer(server, &error);
  if (!to) return DBCOPY_FAILED;
  if (dbcopyHoldsQuv(*to)) {
    // The database the other desks work on is not replaced under them.
    const std::string others = dbcopyOtherDesks(*to);
    // Comes before the test of replace, so a confirmation does not override it.
    if (!others.empty()) {
      error = "Mit der Wettkampfdatenbank auf dem Server arbeiten gerade andere Arbeitsplätze (" + others +
              "); sie wird nicht ersetzt. Beenden Sie QUV dort zuerst.";
      return DBCOPY_FAILED;
    }
    if (!replace) {
      error = "Auf dem Server liegt bereits eine Wettkampfdatenbank von QUV" + whatWouldGo(*to) +
              "; sie wird nur ersetzt, wenn Sie es bestätigen.";
      return DBCOPY_TARGET_HOLDS_QUV;
    }
  }
  return dbcopyCompetition(*from, *to, error) ? DBCOPY_DONE : DBCOPY_FAILED;
}

int dbcopyToFile(const rt::DbServer& server, const std::string& file, bool replace, std::string& error) {
  if (!replace && rt::fsExists(file)) {
    rt::DbHandle existing = rt::dbOpen(file, &error);
    if (existing && dbcopyHoldsQuv(*existing)) {
      error = "Die Datei " + file +
              " enthält bereits eine Wettkampfdatenbank von QUV; sie wird nur ersetzt, wenn Sie es bestätigen.";
      return DBCOPY_TARGET_HOLDS_QUV;
    }
  }
  rt::DbHandle from = rt::dbOpenServer(server, &error);
  if (!from) return DBCOPY_FAILED;
  if (!dbcopyHoldsQuv(*from)) {
    error = "Auf dem Server liegt keine Wettkampfdatenbank von QUV.";
    return DBCOPY_FAILED;
  }
  // The program's own open file is not replaced under it.
  const DB_DATABASE& wk = dbDatabaseWk();
  // Both paths are resolved, so two spellings of the same file count as equal. This refusal holds
  // even when replace is set.
  if (dbIsOpenHandle(wk.iHandle) && rt::fsResolve(wk.zPath) == rt::fsResolve(file)) {
    error = "Die Wettkampfdatenbank " + file + " ist geöffnet und wird nicht ersetzt.";
    return DBCOPY_FAILED;
  }
  // A new file beside the target, renamed over it only when it is whole.
  const std::string temp = rt::fsTempName(file);
  // A leftover under this name would otherwise be opened as an existing database.
  rt::fsDelete(temp);
  int done = DBCOPY_FAILED;
  {
    rt::DbHandle to = rt::dbOpen(temp, &error);
    if (!to) return DBCOPY_FAILED;
    done = dbcopyCompetition(*from, *to, error) ? DBCOPY_DONE : DBCOPY_FAILED;
    // Closed before the rename below, so that the file is moved without an open connection on it.
    rt::dbClose(*to);
  }
  // The write-ahead log of an earlier file by that name must not be read as the new file's.
  if (done == DBCOPY_DONE)
    for (const char* side : {"-wal", "-shm"})
      if (rt::fsExists(file + side)) rt::fsDelete(file + side);
  // The move is tried only after a complete copy; if either fails, the temporary file is removed.
  if (done != DBCOPY_DONE || !rt::fsMove(temp, file, &error)) {
    rt::fsDelete(temp);
    return DBCOPY_FAILED;
  }
  return DBCOPY_DONE;
}
