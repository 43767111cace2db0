// Cascading deletes of both databases: a row goes with the rows that depend on it, references to it become
// -1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "rt/db.h"

// Deletes the rows of a club (Ve) or competition (Wk) table whose column holds the value and, when
// the extra condition is not empty, that also meet it; each deleted row takes its dependants with
// it by the table's fixed rule. The whole call is one transaction (a savepoint inside an open one):
// 1 when everything was deleted, 0 after a reported failure, and then nothing is deleted at all.
// The data-change key "db.ve." / "db.wk." + table of every table visited is raised after success.
int dbDeleteCascadeVe(const std::string& table, const std::string& column, std::int64_t value,
                      const std::string& extraCondition);
int dbDeleteCascadeWk(const std::string& table, const std::string& column, std::int64_t value,
                      const std::string& extraCondition);

// One unit of writing on the current connection: a transaction, or a savepoint inside an open one.
// Rolled back when it ends without commit. Failures to begin or to commit are reported like a
// failed statement. Without an open database there is nothing to guard; the statements themselves
// then fail and say so.
class DbWriteUnit {
 public:
  DbWriteUnit();
  DbWriteUnit(const DbWriteUnit&) = delete;
  DbWriteUnit& operator=(const DbWriteUnit&) = delete;
  // False when the transaction could not be begun (reported).
  bool ok() const { return ok_; }
  // True when the work is kept; false after a reported failure (everything undone).
  bool commit();

 private:
  rt::DbConnection* db_ = nullptr;
  std::optional<rt::DbTransaction> tx_;
  bool ok_ = true;
};
