// Declared layouts of both databases, structure synchronisation, seed rows, migration chains and structure
// helpers.
#pragma once

#include <cstdint>
#include <string>

#include "db/db.h"

// Fill the declared layout of the club (36 tables) and competition (22 tables) database record;
// the list is emptied first.
void dblayDeclareClub();
void dblayDeclareCompetition();

// Bring the open database in line with its declared layout: missing tables created and seeded,
// undeclared columns noticed, the migration chain run when the stored version is older or the
// structure differs, then the indexes on the reference columns created where the file lacks them. 0 when the file holds a newer layout than this program's and was left
// untouched (message under "dbinit"), else 1.
int dblaySyncClub();
int dblaySyncCompetition();

// Seed rows of a newly created table. Club: 0 done, 1 version row failed, 8 a licence type
// failed. Competition: 1 when the version row failed, else 0.
int dblaySeedClubTable(const std::string& table);
int dblaySeedCompetitionTable(const std::string& table);

// Run the registered steps from the stored version up to the layout version and store the layout
// version, all in one transaction: a failing step leaves the database and its version row as
// they were. 1 when the new version was stored, else 0.
int dblayMigrateClub(std::int64_t storedVersion);
int dblayMigrateCompetition(std::int64_t storedVersion);

// Structure helpers on the club (1) or competition (0) database, without changing the current
// connection. A column or table already in the wanted state is left alone (1), so a step can run
// twice. 1 or 0; another selector gives 0.
int dblayAddColumn(DB_CONNECTION connection, const std::string& table, const std::string& column,
                   const std::string& type);
int dblayDropColumn(DB_CONNECTION connection, const std::string& table, const std::string& column);
int dblayDropTable(DB_CONNECTION connection, const std::string& table);

// Migration steps, called by name; 1 when every statement succeeded.
int migrateDB_VE_v008_v009();
int migrateDB_VE_v009_v010();
int migrateDB_WK_v006_v007();
int migrateDB_WK_v007_v008();
int migrateDB_WK_v008_v009();
int migrateDB_WK_v009_v010();
int migrateDB_WK_v010_v011();
int migrateDB_WK_v011_v012();

// The version stored in a version row's text: the leading digits before the first "."; 0 without.
std::int64_t dblayStoredVersion(const std::string& wert);
// The CREATE TABLE statement of a declared table.
std::string dblayCreateSql(const DB_TABLE& table);
// Whether a declared column type is a whole number the server holds in 64 bits (bigint), as the file
// does: "INTEGER" is, "YESNO" is not.
bool dblayWholeNumberOnServer(const std::string& declaredType);
// The declared table of that name, or nullptr.
const DB_TABLE* dblayTable(const DB_DATABASE& database, const std::string& name);

// Registers the migration steps under their names.
void dblayRegister();
