// Moves between starts and rejected entries.
#include "meet/wkmeldrueck.h"

#include "db/db.h"
#include "db/wkcore.h"
#include "meet/wkmeldab.h"
#include "rt/db.h"

namespace {

struct Entry {
  std::int64_t sportler = -1, staffel = -1, wettkampf = -1, meldezeit = 0;
};

// The entry of a start or rejection; false when the query failed or found no row.
bool readEntry(const std::string& table, std::int64_t id, Entry& e) {
  if (!dbExecute("SELECT sportler, staffel, wettkampf, meldezeit FROM " + table + " WHERE id = ?", "", 0, -1, {id}))
    return false;
  const bool found = dbNextRow() == 1;
  if (found) e = {dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3)};
  dbFinishQuery();
  return found;
}

WkmeldrueckMove reject(rt::DbConnection& db, std::int64_t startId, const std::string& remark, std::string* result) {
  Entry e;
  if (!readEntry("start", startId, e)) return WkmeldrueckMove::Failed;
  rt::DbTransaction tx(db);
  if (!tx.ok()) return WkmeldrueckMove::Failed;
  // The rejected entry keeps no time, split or status: a swum start stays a start (it can be
  // withdrawn, which keeps its result).
  std::string swum;
  if (!wkmeldStartResult(startId, swum)) return WkmeldrueckMove::Failed;
  if (!swum.empty()) {
    if (result) *result = swum;
    return WkmeldrueckMove::Swum;
  }
  const std::int64_t id = dbNewId("rueckweisung");
  if (id < 0) return WkmeldrueckMove::Failed;
  if (!dbExecute("INSERT INTO rueckweisung (id, sportler, staffel, wettkampf, meldezeit, bemerkung)"
                 " VALUES (?, ?, ?, ?, ?, ?)",
                 "", 1, -1, {id, e.sportler, e.staffel, e.wettkampf, e.meldezeit, remark}))
    return WkmeldrueckMove::Failed;
  if (!wkcoreWriteStart(DB_WRITE_DELETE, DB_IGNORE_INT, startId, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                        DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                        std::string(DB_IGNORE_TEXT), DB_IGNORE_INT))
    return WkmeldrueckMove::Failed;
  return tx.commit() ? WkmeldrueckMove::Done : WkmeldrueckMove::Failed;
}

WkmeldrueckMove accept(rt::DbConnection& db, std::int64_t rejectionId) {
  Entry e;
  if (!readEntry("rueckweisung", rejectionId, e)) return WkmeldrueckMove::Failed;
  rt::DbTransaction tx(db);
  if (!tx.ok()) return WkmeldrueckMove::Failed;
  // The writer's checks refuse a second start of the participant in the event (a failing
  // statement has been reported already); the new start carries the values an imported entry gets.
  if (!wkcoreWriteStart(DB_WRITE_INSERT, e.wettkampf, -1, e.sportler, e.staffel, -1, -1, e.meldezeit, -1, 0, -1, 0,
                        "", -1))
    return WkmeldrueckMove::Refused;
  if (!wkcoreWriteRueckweisung(DB_WRITE_DELETE, DB_IGNORE_INT, rejectionId, DB_IGNORE_INT, DB_IGNORE_INT,
                               DB_IGNORE_INT, std::string(DB_IGNORE_TEXT)))
    return WkmeldrueckMove::Failed;
  return tx.commit() ? WkmeldrueckMove::Done : WkmeldrueckMove::Failed;
}

}  // namespace

WkmeldrueckMove wkmeldrueckMoveEntry(std::int64_t startId, std::int64_t rejectionId, const std::string& remark,
                                     std::string* result) {
  if (startId < 0 && rejectionId < 0) return WkmeldrueckMove::Done;
  dbSelect(DB_COMPETITION);
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  if (!db) return WkmeldrueckMove::Failed;
  return startId >= 0 ? reject(*db, startId, remark, result) : accept(*db, rejectionId);
}

int wkmeldrueckStoreRemark(std::int64_t rejectionId, const std::string& remark) {
  if (rejectionId < 0) return 0;
  return wkcoreWriteRueckweisung(DB_WRITE_UPDATE, DB_IGNORE_INT, rejectionId, DB_IGNORE_INT, DB_IGNORE_INT,
                                 DB_IGNORE_INT, remark);
}
