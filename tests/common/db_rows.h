// The query helper of the tests: the rows of a statement, columns joined by "|".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/db.h"

namespace testdb {

// Every row of the query; a failing statement fails the test and gives no rows. With nullMarked, a
// NULL column reads "NULL" instead of "".
inline std::vector<std::string> rows(rt::DbConnection& db, const std::string& sql, bool nullMarked = false) {
  std::vector<std::string> out;
  std::string error;
  rt::DbQuery query = rt::dbQuery(db, sql, {}, &error);
  EXPECT_TRUE(query) << sql << ": " << error;
  while (query && rt::dbNext(query)) {
    std::string line;
    for (int i = 0; i < rt::dbColumnCount(query); ++i) {
      if (i) line += '|';
      line += nullMarked && rt::dbIsNull(query, i) ? std::string("NULL") : rt::dbGetText(query, i);
    }
    out.push_back(line);
  }
  return out;
}

// The first row of the query; "" when there is none.
inline std::string firstRow(rt::DbConnection& db, const std::string& sql) {
  const std::vector<std::string> all = rows(db, sql);
  return all.empty() ? std::string() : all.front();
}

}  // namespace testdb
