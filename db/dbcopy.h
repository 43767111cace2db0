// Copies of the competition database between the local file and a PostgreSQL server: every table of
// its layout with every row, in one transaction of the target.
#pragma once

#include <string>

#include "rt/db.h"

// Whether the database holds a QUV database (its table "info" with a version row).
bool dbcopyHoldsQuv(rt::DbConnection& db);

// Makes the competition layout in the target (declared tables made anew, a table of that name
// dropped first) and copies every row of the source's tables into it, the columns both know; all
// in one transaction of the target, so a failure leaves it as it was. 1, or 0 with a German
// message in error.
int dbcopyCompetition(rt::DbConnection& from, rt::DbConnection& to, std::string& error);

// The other desks working on the server database the connection names (each as "rechner seit
// DD.MM. HH:MM", joined by ", "): those that opened it in QUV and are still connected; this
// program's own connections are not counted. Empty on a file or when there are none.
std::string dbcopyOtherDesks(rt::DbConnection& db);

// Results of the two transfers.
constexpr int DBCOPY_FAILED = 0;
constexpr int DBCOPY_DONE = 1;
constexpr int DBCOPY_TARGET_HOLDS_QUV = 2;  // refused: the target holds a QUV database, replace not given

// The local file (full path) to the server. Refused with DBCOPY_TARGET_HOLDS_QUV while the server
// database holds a QUV database and replace is not set (the message says how many results and
// meets would go), and refused (DBCOPY_FAILED) while other desks work on it, naming them.
int dbcopyToServer(const std::string& file, const rt::DbServer& server, bool replace, std::string& error);
// The server to the local file: written to a new file beside it and renamed over it only when the
// copy is whole. Refused the same way while the file holds a QUV database.
int dbcopyToFile(const rt::DbServer& server, const std::string& file, bool replace, std::string& error);
