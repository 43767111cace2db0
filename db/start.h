// Data of the start page: the upcoming dates of the club database, whether a database is open, and
// the meet preselected in its meet chooser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/db.h"

// One line of "Nächste Termine".
struct START_NOTICE {
  std::int64_t date = 0;  // yyyymmdd
  std::string text;
};

// True while the database of the connection is open.
bool startDatabaseOpen(DB_CONNECTION connection);
// Gathers the notices from the club database, sorted by date (stable); false when a query failed or
// the club database is not open.
bool startGatherNotices(std::vector<START_NOTICE>& out);
// The item of the meet chooser ("< keine ausgewählt >" first, then the meets latest first with their
// session-1 dates) shown while no meet is current: the nearest meet on or after today, else item 0.
std::int64_t startDefaultMeet(const std::vector<std::int64_t>& dates, std::int64_t today);
