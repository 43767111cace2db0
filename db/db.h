// Database access: the club and competition databases, statements, query rows, new ids, error report,
// protocol file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rt/db.h"
#include "rt/xml.h"

// ---------------------------------------------------------------------------------------------
// Records of the two databases.

// Connection selector: 0 the competition database, 1 the club database; other values select nothing.
using DB_CONNECTION = int;
constexpr DB_CONNECTION DB_COMPETITION = 0;
constexpr DB_CONNECTION DB_CLUB = 1;

// Layout versions this program works with.
constexpr std::int64_t DB_VERSION_CLUB = 10;
constexpr std::int64_t DB_VERSION_COMPETITION = 12;

// One declared column: its name and the SQL type text used verbatim in CREATE TABLE.
struct DB_COLUMN {
  std::string zName;
  std::string zType;
};

// One declared table: its columns in declaration order, also found by name (exact).
struct DB_TABLE {
  std::string zName;
  std::vector<DB_COLUMN> mColumns;
  std::unordered_map<std::string, std::size_t> mByName;

  void add(const std::string& name, const std::string& type);
  // The column of that exact name, or nullptr.
  const DB_COLUMN* column(const std::string& name) const;
};

struct DB_DATABASE {
  std::int64_t iHandle = 0;       // open connection, 0 while none is open
  std::int64_t iVersion = 0;      // layout version, set when the database is opened
  std::string zPath;              // full path of the open file
  std::string zFile;              // configured path, placeholders allowed
  std::vector<DB_TABLE> mTables;  // declared layout in declaration order
  // The shared cloud copy (club database only).
  std::int64_t iCloudActive = 0;
  std::int64_t iCloudType = 0;
  std::string zCloudServer;
  std::string zCloudUser;
  std::string zCloudPass;
  std::int64_t iCloudPort = 21;
  rt::XmlDocument xCloudControl;  // control document while it is held; no node when none
  std::int64_t iCloudRevision = 0;
  std::int64_t iCloudOwnClaim = 0;
  // The competition database on a PostgreSQL server instead of the file (iServer 1).
  std::int64_t iServer = 0;
  std::string zServerHost;
  std::int64_t iServerPort = 5432;
  std::string zServerDatabase;
  std::string zServerUser;
  std::string zServerPass;
  // The schema of the tables; empty for the database's own (the tests give each test its own).
  std::string zServerSchema;
};

// The server of a record's settings.
rt::DbServer dbServerOf(const DB_DATABASE& d);
// Points the database at the server (its twin): the fields dbServerOf reads, and the server switch.
void dbUseServer(DB_DATABASE& d, const rt::DbServer& s);

DB_DATABASE& dbDatabaseVe();
DB_DATABASE& dbDatabaseWk();
// The record of a connection selector; nullptr for any other value.
DB_DATABASE* dbDatabase(DB_CONNECTION connection);

// ---------------------------------------------------------------------------------------------
// Statements and rows. One current connection and one row cache for the whole program: any
// executed statement empties the cache and replaces the pending query of its connection, so a
// caller reads all rows of its query before it runs anything else.

// 1 selects the club database, 0 the competition database; other values change nothing.
void dbSelect(DB_CONNECTION connection);
// The handle statements without an explicit connection run on.
std::int64_t dbCurrentConnection();

// Runs a statement: mode 0 as a query whose rows dbNextRow reads, any other mode as a statement
// without rows. connection is a database handle, or -1 for the current connection. Values from
// outside the program go in as "?" parameters (or through rt::dbQuote), never pasted raw.
// 1 when executed (or empty), 0 after a failure, which has been reported (dbErrorReport).
int dbExecute(const std::string& statement, const std::string& context = "", int mode = 0,
              std::int64_t connection = -1, const rt::DbParams& params = {});

// Fetches the next row of the current connection's query into the row cache; 0 at the end or
// without a query. Each column lands by its kind: the declared type, else the value's storage class.
int dbNextRow(int mode = 0);
// Integer columns, and floating-point columns rounded (halves to even); 0 for anything else.
std::int64_t dbGetLong(int column);
// Text columns; "" for anything else.
std::string dbGetString(int column);
// Single and double floating-point columns; 0.0 for anything else.
float dbGetFloat(int column);
void dbRowCacheClear();
// Ends the current connection's query and empties the row cache.
void dbFinishQuery();

// The smallest non-negative id not used in the table on the current connection; -1 when it
// cannot be found (reported). Ends the current connection's query.
std::int64_t dbNewId(const std::string& table);

// Sets the column to the new value wherever it holds the old one, on the club (Ve) or
// competition (Wk) database, which stays selected. 1 or 0.
int dbReplaceValueVe(const std::string& table, const std::string& column, std::int64_t oldValue,
                     std::int64_t newValue);
int dbReplaceValueWk(const std::string& table, const std::string& column, std::int64_t oldValue,
                     std::int64_t newValue);

// ---------------------------------------------------------------------------------------------
// Files.

// Opens a database file, creating an empty database when no file is there; a file that is no
// database is refused and left as it is. Returns the handle, or 0 after reporting the failure.
std::int64_t dbOpenFile(const std::string& path);
// Closes the database of the handle; 1.
int dbCloseFile(std::int64_t handle, const std::string& path);
// Connects to a server database; the handle, or 0 after reporting the failure.
std::int64_t dbOpenServerHandle(const rt::DbServer& server);
// True while the handle names an open database.
bool dbIsOpenHandle(std::int64_t handle);
// The runtime connection of a handle (for transactions), or nullptr.
rt::DbConnection* dbConnection(std::int64_t handle);
// Whether a transaction is open on the club or the competition database (a page's save, perhaps
// showing a box in it): background work waits until it ended, so nothing it writes is rolled back
// with the page's work or committed with it.
bool dbInTransaction();
// Whether the competition database can take statements now (rt::dbReachable): on a server, a
// connection it closed is made again; false with the German message while it cannot be reached.
// Background work asks before each round and pauses meanwhile. Nothing is reported here. When an
// attempt to reach the server waited more than a second, the next 15 seconds answer false at once.
bool dbCompetitionReachable(std::string* error = nullptr);
// The look at the competition database's server every two seconds from the start on (started by the
// hook): while the server cannot be reached the status line says so; when it is back, once, and the
// connection made again lets the pages read anew. A look holds the desk for at most a second.
void dbServerWatchTick();
void dbServerWatchHookStartFinished();

// Opens the club / competition database from its configured path, declares its layout and
// brings the file to it. 1, or 0 after gathering or showing why not.
int dbOpenClub();
int dbOpenCompetition();
// The same steps for a file given by its full path (a restored file is opened again with them).
int dbOpenAt(DB_CONNECTION connection, const std::string& path);
// The same steps for the competition database on a server.
int dbOpenServerAt(const rt::DbServer& server);
// Start of both databases; 1 when both are open, 0 when the start must end (the user was told).
int dbInit();
// Closes both databases at program end, between the hooks "BeforeDbFree" and "AfterDbFree".
void dbFree();

// ---------------------------------------------------------------------------------------------
// Error report and protocol file.

// With show set: protocol line "ERROR : " + text and the box "Datenbankabfrage" with
// "Datenbankfehler: " + text, and the text is remembered. Returns the last remembered error.
std::string dbErrorReport(const std::string& text, int show = 1);
// The same for a failure of a known kind (rt::dbLastErrorKind). A server that cannot be reached
// (the connection lost, no answer within the bound, refused, the wait cancelled) is said once per
// action of the user: the further such failures of the same action go to the protocol file only,
// and the next action that fails says it again. Background work says it in the status line, in no
// box (the look at the server says there for as long as it is away). Every other kind: as above.
std::string dbErrorReport(const std::string& text, rt::DbError kind);
// Which action of the user a failure belongs to, installed by the window layer: the count of the
// user's actions so far (rt::guiActionSerial) and whether background work runs (a timer's tick).
// Without it (a program without windows) every failure is said.
struct DbUserAction {
  std::uint64_t serial = 0;
  bool background = false;
};
void dbSetUserActionSource(std::function<DbUserAction()> source);
// While one lives, a failed statement shows no box: its text goes to the protocol file and is held
// (dbHeldError), so an import can tell a data conflict of one record (dbDataConflict) from a
// failure of the database and say either in its own words. Holds nest.
class DbErrorHold {
 public:
  DbErrorHold();
  ~DbErrorHold();
  DbErrorHold(const DbErrorHold&) = delete;
  DbErrorHold& operator=(const DbErrorHold&) = delete;
};
// The text of the last failure held since the hold began or the last drop; "" for none.
const std::string& dbHeldError();
void dbDropHeldError();
// Shows the held failure as the box an unheld one gets, and drops it.
void dbShowHeldError();
// The engine's text says a rule of a table refused a value or row (unique, not null, type, too
// long), in either engine's words: a conflict of that record's data, not a failure of the database.
bool dbDataConflict(const std::string& engineText);
// setPath not 0: the text becomes the protocol file's path. 0: appends the dated line
// "(%dd.%mm.%yyyy-%hh:%ii:%ss) : " + text. 1, or 0 for an empty text, no path or a file that
// cannot be opened.
int dbLog(const std::string& text, int setPath = 0);
// The protocol file's configured path, placeholders allowed ("%ANWENDUNGSDATEN%PROTOKOLL.TXT"
// until the database configuration sets another).
void dbSetProtocolFile(const std::string& configuredPath);
const std::string& dbProtocolFile();
// The start-up step that expands the configured path and hands it to dbLog.
void dbLoadProtocolPath();

// Where the developer trace switches live (bit 1: every statement to standard output).
void dbSetTraceSource(const std::int64_t* flags);

// Registers the procedures called by name and installs the database steps of the start.
void dbRegister();
// Closes both databases and sets the records, the protocol path and the caches back to their
// start values (the program starts once; tests start over with it).
void dbReset();
