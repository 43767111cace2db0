#include "db/dbcopy.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "db/db.h"
#include "db/dblay.h"
#include "rt/fs.h"

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The value of a column of the current row as the source holds it.
rt::DbValue cellOf(const rt::DbQuery& q, int col) {
  if (rt::dbIsNull(q, col)) return rt::DbValue();
  switch (rt::dbColumnKind(q, col)) {
    case rt::DbKind::Integer:
    case rt::DbKind::Int64: return rt::DbValue(rt::dbGetInt64(q, col));
    case rt::DbKind::Float:
    case rt::DbKind::Double: return rt::DbValue(rt::dbGetDouble(q, col));
    default: return rt::DbValue(rt::dbGetText(q, col));
  }
}

bool copyTable(rt::DbConnection& from, rt::DbConnection& to, const DB_TABLE& table,
               const std::vector<std::string>& sourceColumns, std::string& error) {
  // The columns both know: the target has the declared ones and the id.
  std::unordered_set<std::string> declared{"id"};
  if (table.zName == "info") declared.erase("id");
  for (const DB_COLUMN& c : table.mColumns) declared.insert(lower(c.zName));
  std::vector<std::string> columns;
  for (const std::string& c : sourceColumns)
    if (declared.count(lower(c))) columns.push_back(c);
  if (columns.empty()) return true;
  std::string list, marks;
  for (std::size_t i = 0; i < columns.size(); ++i) {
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
  if (!rt::dbLastError(from).empty()) {
    error = rt::dbLastError(from);
    return false;
  }
  return true;
}

}  // namespace

bool dbcopyHoldsQuv(rt::DbConnection& db) {
  if (!rt::dbTableExists(db, "info")) return false;
  rt::DbQuery q = rt::dbQuery(db, "SELECT 1 FROM info WHERE typ = 'Version'");
  return q && rt::dbNext(q);
}

int dbcopyCompetition(rt::DbConnection& from, rt::DbConnection& to, std::string& error) {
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
  for (const DB_TABLE& t : tables) {
    if (rt::dbTableExists(to, t.zName) && !rt::dbExec(to, "DROP TABLE " + t.zName, {}, &error)) return 0;
    if (!rt::dbExec(to, dblayCreateSql(t), {}, &error)) return 0;
    for (const rt::DbSchemaTable& s : source)
      if (lower(s.name) == lower(t.zName) && !copyTable(from, to, t, s.columns, error)) return 0;
  }
  if (!tx.commit(&error)) return 0;
  return 1;
}

int dbcopyToServer(const std::string& file, const rt::DbServer& server, bool replace, std::string& error) {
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
  if (!replace && dbcopyHoldsQuv(*to)) {
    error = "Auf dem Server liegt bereits eine Wettkampfdatenbank von QUV; sie wird nur ersetzt, wenn Sie es bestätigen.";
    return DBCOPY_TARGET_HOLDS_QUV;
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
  if (dbIsOpenHandle(wk.iHandle) && rt::fsResolve(wk.zPath) == rt::fsResolve(file)) {
    error = "Die Wettkampfdatenbank " + file + " ist geöffnet und wird nicht ersetzt.";
    return DBCOPY_FAILED;
  }
  // A new file beside the target, renamed over it only when it is whole.
  const std::string temp = rt::fsTempName(file);
  rt::fsDelete(temp);
  int done = DBCOPY_FAILED;
  {
    rt::DbHandle to = rt::dbOpen(temp, &error);
    if (!to) return DBCOPY_FAILED;
    done = dbcopyCompetition(*from, *to, error) ? DBCOPY_DONE : DBCOPY_FAILED;
    rt::dbClose(*to);
  }
  // The write-ahead log of an earlier file by that name must not be read as the new file's.
  if (done == DBCOPY_DONE)
    for (const char* side : {"-wal", "-shm"})
      if (rt::fsExists(file + side)) rt::fsDelete(file + side);
  if (done != DBCOPY_DONE || !rt::fsMove(temp, file, &error)) {
    rt::fsDelete(temp);
    return DBCOPY_FAILED;
  }
  return DBCOPY_DONE;
}
