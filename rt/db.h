// Databases in the program's Access SQL form: SQLite files and PostgreSQL server databases behind one
// interface (open, statements and queries, typed reads, transactions, new ids, the layout read back).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

// One open database file. Owned through DbHandle; dbClose closes it at once, otherwise it closes
// when the last handle and the last query on it are gone.
struct DbConnection;
using DbHandle = std::shared_ptr<DbConnection>;

// Opens the file, creating an empty database when none exists. Returns an empty handle on failure
// and, when given, a German message in *error (a file that is no database says so).
DbHandle dbOpen(const std::string& path, std::string* error = nullptr);
void dbClose(DbConnection& db);
bool dbIsOpen(const DbConnection& db);
const std::string& dbPath(const DbConnection& db);

// A database on a PostgreSQL server. The password is never part of a text this layer shows.
struct DbServer {
  std::string zHost;
  std::int64_t iPort = 5432;
  std::string zDatabase;
  std::string zUser;
  std::string zPassword;
  // The schema holding the tables; empty for the database's default one. Created when missing.
  std::string zSchema;
};
// Kinds of failure, told by the engine's codes (SQLSTATE and libpq's status on the server, the
// result codes on the file), never by its words. The message of a failure is QUV's German sentence
// for its kind; the engine's own text goes to the protocol file only (dbSetDetailSink).
enum class DbError {
  None,
  Other,            // refused for another reason (a statement of the program the engine does not take)
  Lost,             // the connection to the server broke
  Timeout,          // the server did not answer within the bound
  Cancelled,        // the user ended the wait
  Locked,           // another desk or program holds what the statement needs
  PasswordRefused,  // the server refused user or password
  ServerAway,       // the server refused the connection or none runs there
  HostUnknown,      // the name of the server's computer is not known
  DatabaseMissing,  // no such database on the server
  RightsMissing,    // the user may not do this (on the server), the file may not be written
  OutOfRange,       // a value too large or of the wrong form for its field
  Refused,          // a record a rule of the table refuses (a key twice, a value missing)
  Overtaken,        // another desk's commit overtook the transaction, or the two waited on each other
  DiskFull,         // no room left for the file
  Damaged,          // the file is damaged or no database
  InputOutput,      // the file could not be read or written
};
// QUV's sentence for a kind (Other: a general one).
std::string dbErrorText(DbError kind);
// A failure before a connection exists (dbOpen, dbOpenServer).
struct DbFailure {
  DbError kind = DbError::None;
  std::string detail;  // the engine's own words, for the protocol file
};
// Where the engine's own words of each failure go (the program writes them to its protocol file);
// called on the thread that failed.
using DbDetailSink = std::function<void(const std::string& detail)>;
void dbSetDetailSink(DbDetailSink sink);

// Connects to the server database and prepares it for this layer (the German collation and the
// few functions of the Access forms, once per database). Empty handle and a German message on
// failure (its kind in *failure); dbPath then reads "postgresql://user@host:port/database".
DbHandle dbOpenServer(const DbServer& server, std::string* error = nullptr, DbFailure* failure = nullptr);

// Waiting for the server. No statement and no attempt to connect waits unbounded: the connections
// keep TCP alive (keep-alives, tcp_user_timeout), each wait lasts at most dbWaitBoundMs; then the
// statement is cancelled, and a server that does not answer the cancel either is taken as gone (the
// lost connection). The hook is called on the thread that installed it, about every 30 ms of a wait:
// Begin once a wait lasts, Idle while it lasts (the program keeps its windows drawn and answers true
// when the user chose "Abbrechen", which ends the wait as the bound would), End when it is over.
enum class DbWaitStep { Begin, Idle, End };
using DbWaitHook = std::function<bool(DbWaitStep step)>;
void dbSetWaitHook(DbWaitHook hook);
// The bound of one wait (10 s for a statement, also for an attempt to connect; tests shorten it).
void dbSetWaitBoundMs(int ms);
int dbWaitBoundMs();
// How long a server gets to answer the cancel at the bound before the connection is given up (2 s;
// tests shorten it).
void dbSetWaitGraceMs(int ms);
// From the program's end on: every wait ends within half a second and a lost connection is not made
// again, so the program ends whatever the server does.
void dbSetQuitting(bool quitting);
bool dbQuitting();
// While one lives, the waits of this thread call no hook and last at most `ms` (a look of a timer
// whether the server is back must not hold the desk); a server that leaves the cancel at the bound
// unanswered for `graceMs` (0: the usual 2 s) is given up. A connection lost while one lives is
// not made again before the outermost ends. Nested: the shortest.
class DbQuietWaits {
 public:
  explicit DbQuietWaits(int ms, int graceMs = 0);
  ~DbQuietWaits();
  DbQuietWaits(const DbQuietWaits&) = delete;
  DbQuietWaits& operator=(const DbQuietWaits&) = delete;

 private:
  int previous_;
  int previousGrace_;
};

// After a wait the server left unanswered (a silent server) no statement connects again for about 3 s,
// so work the program starts by itself (a page read again when the program gives the focus back, a
// timer) fails at once instead of waiting again; a user's command (a click, a key, a menu choice)
// connects at once, and once: when one of its waits goes unanswered, its later statements fail at once
// too. So a silent server holds one user action for its bound once, not statement after statement.
// dbReachable (the look whether the server is back) is not held off. The probe tells the engine the
// user's commands: true while a command of the user runs on this thread, with its serial (a new serial
// is a new command). Asked only on the thread that installs it; other threads count as the program's
// own work.
void dbSetUserCommandProbe(std::function<bool(unsigned long long* serial)> probe);

enum class DbEngine { File, Server };
DbEngine dbEngine(const DbConnection& db);

// Whether statements can run now. On a server, between transactions, a connection the server has
// closed (a stop, a restart) is found without a statement and made again; false with the German
// message while the server cannot be reached. Background work asks before it starts, pauses while
// it is false and goes on when it is true again. A file that is open: true.
bool dbReachable(DbConnection& db, std::string* error = nullptr);

// A file: indexes made by an earlier rule of the text collation are rebuilt once (the rule's
// version is noted in the file), or a look-up along them would miss names now equal. False when it
// cannot be done now (the file read-only or busy, or a unique index the new rule finds a pair in:
// the old index stays, a later call tries again). A server, a new empty file: true, nothing done.
bool dbRebuildForCollation(DbConnection& db);

// Server: whether the server answered the last look a thread of its own made (it connects and
// leaves at once); starts the next look when none runs and waits for it at most 0.1 s, so a silent
// server holds nobody. The status line's look while the server is away asks it before connecting.
// A file: true.
bool dbServerAnswers(DbConnection& db);

// Whether another connection stored something since the last call: another desk on the server
// (its commits are announced by the server, LISTEN/NOTIFY), another program on the file (the file's
// change counter). The first call starts counting and reports nothing. Pages refresh on it. A
// connection to the server made again after it was lost counts as a change (what was stored
// meanwhile was not announced to it), so the pages read anew once the server is back.
bool dbChangedElsewhere(DbConnection& db);

// The layout as the database holds it: every table and view with its columns in their order, and
// the names of the indexes (both as stored, compared without regard to case by the callers).
struct DbSchemaTable {
  std::string name;
  std::vector<std::string> columns;
};
bool dbReadSchema(DbConnection& db, std::vector<DbSchemaTable>& tables, std::vector<std::string>& indexes,
                  std::string* error = nullptr);
bool dbTableExists(DbConnection& db, std::string_view table);
// Indexes made by CREATE INDEX that name the column; the engine drops no column they name.
std::vector<std::string> dbIndexesOnColumn(DbConnection& db, std::string_view table, std::string_view column);

// The German message of the last failure on this connection, empty after a success.
const std::string& dbLastError(const DbConnection& db);
// The kind of the last failure; None after a success.
DbError dbLastErrorKind(const DbConnection& db);
// Since the outermost transaction began, a statement failed because another desk's commit overtook
// it (a checked transaction on the server, dbBeginChecked) or the two waited on each other: nothing
// of the transaction can be written, and its compare runs again.
bool dbOvertaken(const DbConnection& db);
// How many statements or steps of the connection have failed so far: a read that found nothing is
// told from one that failed by the count before and after it.
std::uint64_t dbFailureCount(const DbConnection& db);
// The same for the failures of one kind.
std::uint64_t dbFailureCount(const DbConnection& db, DbError kind);
// Server: how many waits of the connection the server left unanswered (the bound and the cancel's
// grace passed without a word: a silent server). Background work pauses after one rather than
// wait for a new connection at once. A file: 0.
std::uint64_t dbUnansweredWaits(const DbConnection& db);

// A table or column name in double quotes, for statements built from names of the layout.
std::string dbQuotedName(std::string_view name);

// A value bound to a positional "?" parameter.
struct DbValue {
  std::variant<std::monostate, std::int64_t, double, std::string> v;
  DbValue() = default;
  DbValue(int x) : v(std::int64_t{x}) {}
  DbValue(std::int64_t x) : v(x) {}
  DbValue(double x) : v(x) {}
  DbValue(const char* s) : v(std::string(s)) {}
  DbValue(std::string s) : v(std::move(s)) {}
  DbValue(std::string_view s) : v(std::string(s)) {}
  // Copy and move live in db.cpp: inlined, GCC 12 takes the text alternative of a moved number for
  // "maybe uninitialized" (a false alarm at every push_back of a number into DbParams).
  DbValue(const DbValue&);
  DbValue(DbValue&&) noexcept;
  DbValue& operator=(const DbValue&);
  DbValue& operator=(DbValue&&) noexcept;
  ~DbValue();
};
using DbParams = std::vector<DbValue>;

// The one quoting function for text values pasted into a statement: O'Neill -> 'O''Neill'.
std::string dbQuote(std::string_view text);

// A key of a text under the text collation of text columns: two texts are equal there ("name = ?")
// exactly when their keys are equal, so a caller can match many rows in memory by hashing.
std::u32string dbCollationKey(std::string_view text);

// The statement as SQLite runs it: the Access-only forms rewritten outside literals (TOP n,
// "&" concatenation, text columns of CREATE TABLE / ALTER TABLE ADD given the text collation).
std::string dbRewrite(std::string_view accessSql);
// The statement as the server runs it: the same forms, the collation of the server, "?" and "?n"
// numbered "$n", and the Access column types of CREATE TABLE / ALTER TABLE ADD in the server's
// names. *paramCount gets the number of parameters the statement takes.
std::string dbRewriteServer(std::string_view accessSql, int* paramCount = nullptr);

// Runs one statement that yields no rows. false on failure (driver text in *error and dbLastError).
// A statement text containing a NUL byte is refused with a German message; texts with NUL go in
// as bound values.
bool dbExec(DbConnection& db, std::string_view sql, const DbParams& params = {},
            std::string* error = nullptr);
// Rows changed by the last INSERT, UPDATE or DELETE.
std::int64_t dbChanges(const DbConnection& db);

// Kind of a column's values as the program reads them, after Access's type names.
enum class DbKind { Null, Integer, Int64, Float, Double, Text, Blob };
// Kind named by a declared type such as "INTEGER", "TEXT(3)", "FLOAT", "LONG", "MEMO", "DATETIME";
// Null when the type names none.
DbKind dbDeclaredKind(std::string_view declaredType);

// A running query. The statement runs when the query is made (errors show at once); the rows are
// then read with dbNext. Move-only; finishing is letting it go (or dbFinish).
struct DbQueryState;
struct DbQuery {
  std::unique_ptr<DbQueryState> state;
  DbQuery();
  DbQuery(DbQuery&&) noexcept;
  DbQuery& operator=(DbQuery&&) noexcept;
  ~DbQuery();
  explicit operator bool() const { return state != nullptr; }
};

DbQuery dbQuery(DbConnection& db, std::string_view sql, const DbParams& params = {},
                std::string* error = nullptr);
// Moves to the next row; false at the end, on failure (dbLastError) and for a failed query.
bool dbNext(DbQuery& q);
void dbFinish(DbQuery& q);

int dbColumnCount(const DbQuery& q);
std::string dbColumnName(const DbQuery& q, int col);
// Column index by name, ignoring case; -1 when there is none.
int dbColumnIndex(const DbQuery& q, std::string_view name);
// The declared type of a table column ("TEXT(3)"), empty for an expression.
std::string dbColumnDeclType(const DbQuery& q, int col);
// Kind from the declared type, else from the value in the current row.
DbKind dbColumnKind(const DbQuery& q, int col);

// Typed reads of the current row. NULL, a column that does not exist and reads without a current
// row give 0, 0.0 or "".
bool dbIsNull(const DbQuery& q, int col);
int dbGetInt(const DbQuery& q, int col);
std::int64_t dbGetInt64(const DbQuery& q, int col);
double dbGetDouble(const DbQuery& q, int col);
std::string dbGetText(const DbQuery& q, int col);
// The text of a column without a copy; valid until the query steps on or ends.
std::string_view dbGetTextView(const DbQuery& q, int col);
int dbGetInt(const DbQuery& q, std::string_view column);
std::int64_t dbGetInt64(const DbQuery& q, std::string_view column);
double dbGetDouble(const DbQuery& q, std::string_view column);
std::string dbGetText(const DbQuery& q, std::string_view column);

// Transactions; nested calls use savepoints, so an inner rollback undoes only the inner part.
bool dbBegin(DbConnection& db, std::string* error = nullptr);
bool dbCommit(DbConnection& db, std::string* error = nullptr);
bool dbRollback(DbConnection& db, std::string* error = nullptr);
int dbTransactionDepth(const DbConnection& db);
// A reading of several statements that must see one state of the database (an export while other
// desks write): a read transaction (REPEATABLE READ on the server, deferred on the file), begun
// only outside a transaction (begun says whether one was; the caller ends it with dbCommit).
bool dbBeginSnapshot(DbConnection& db, bool& begun, std::string* error = nullptr);

// A compare and write (values read, compared with what the user was shown, then written): a write
// transaction that sees no commit of another desk after its first statement. On the file it is the
// write transaction dbBegin takes; on the server REPEATABLE READ, where a write that another desk's
// commit overtook fails (dbOvertaken) instead of writing over it. Nested: a savepoint.
bool dbBeginChecked(DbConnection& db, std::string* error = nullptr);

// Begins on construction, rolls back on destruction unless committed.
class DbTransaction {
 public:
  explicit DbTransaction(DbConnection& db);
  ~DbTransaction();
  DbTransaction(const DbTransaction&) = delete;
  DbTransaction& operator=(const DbTransaction&) = delete;
  bool ok() const { return active_; }
  bool commit(std::string* error = nullptr);
  bool rollback(std::string* error = nullptr);

 private:
  DbConnection& db_;
  bool active_ = false;
};

// The statement as it runs with its values filled in as SQL literals (texts quoted), for traces;
// the text as given when it cannot be prepared.
std::string dbExpandedSql(DbConnection& db, std::string_view sql, const DbParams& params);

// The smallest non-negative id not used in the table's column "id" (0 is a real id); -1 on failure.
// The connection remembers per table an id below which every id is taken, so the common case is
// one look-up along the id index. Statements that may free ids (DELETE, an UPDATE of the id, a
// rollback, a change by another connection) make it forget.
std::int64_t dbNewId(DbConnection& db, std::string_view table, std::string* error = nullptr);
// On a server: every table of the connection's schema with an id notes from now on the ids its
// deletes and id changes free, and dbNewId hands out none of them (nor any id up to the highest of
// a table at the moment it is guarded) again; a desk may still show the deleted record. The file
// keeps the smallest free id. True on a file; false with the message when the server refuses.
bool dbServerGuardIds(DbConnection& db, std::string* error = nullptr);
// On a server: this connection is a desk working on its database (another desk's transfer or
// restore does not replace the tables under it), and so is every connection made again after a
// loss. True on a file; false with the message when the server refuses.
bool dbServerDeskHere(DbConnection& db, std::string* error = nullptr);

}  // namespace rt
