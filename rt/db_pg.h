// The PostgreSQL engine under rt/db: connection, statements in the server's form, result rows. Used by
// rt/db.cpp only; the modules see rt/db.h alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rt/db.h"

struct pg_conn;
struct pg_result;

namespace rt::pg {

struct Link {
  pg_conn* conn = nullptr;
  bool opened = false;  // until closed, also while the connection is lost
  DbServer server;     // kept to connect again; the password is never shown
  std::string schema;  // the schema of the tables, as the server named it
  struct Prepared {
    std::string name;
    std::uint64_t lastUse = 0;
  };
  // Prepared statements by their server text and parameter types.
  std::unordered_map<std::string, Prepared> prepared;
  std::uint64_t names = 0, uses = 0;
  std::int64_t changes = 0;
  // A transaction begun by a new id outside the program's transactions: it holds the table's lock
  // until the statement that writes the row has run.
  bool idTransaction = false;
  // Tables locked for new ids in the running transaction.
  std::unordered_set<std::string> locked;
  // The connection broke; every statement fails until the transaction open then is rolled back.
  bool lost = false;
  // The running transaction wrote: its commit announces a change to the other desks.
  bool wrote = false;
  // Connected again after the connection was lost: the next look for changes reports one.
  bool reconnected = false;
  // The desk works on the database (quv_desk_here): every connection made again says so anew, or
  // another desk's transfer would replace the tables under it.
  bool deskHere = false;
  // The look whether the server answers, made on a thread of its own (answers()).
  struct Ping {
    std::atomic<bool> running{false};
    std::atomic<int> answered{-1};  // -1 not yet known, 0 no, 1 yes
  };
  std::shared_ptr<Ping> ping;
  // Waits the server left unanswered (the bound and the cancel's grace passed): a silent server.
  std::uint64_t unanswered = 0;
  // The last failure: its kind and the library's or server's own words (for the protocol file).
  DbError kind = DbError::None;
  std::string detail;
  ~Link();
};

struct Rows {
  pg_result* res = nullptr;
  int count = 0;
  ~Rows();
};

// Connects and prepares the database (once per database: the collation and the functions of the
// Access forms; per connection: the search path). *label gets the text dbPath shows.
std::unique_ptr<Link> connect(const DbServer& server, std::string& label, std::string* error,
                              DbFailure* failure = nullptr);
void disconnect(Link& link);
bool isOpen(const Link& link);

// Runs one statement in the program's Access form; rows into *rows when it yields some.
bool run(Link& link, std::string_view accessSql, const DbParams& params, std::unique_ptr<Rows>* rows,
         std::string& error);
// Runs a statement text as it is (transaction statements, locks), without parameters.
bool runPlain(Link& link, const std::string& sql, std::string& error);
// Between statements: whether the server has closed the connection meanwhile (a stop, a restart),
// found without a statement and without waiting. A lost connection counts.
bool dropped(Link& link);
// Connects again after a lost connection (only between transactions); true when connected. Shortly
// after a silent server only a user's command or an `asked` look tries (see dbSetUserCommandProbe).
bool reconnectIfLost(Link& link, std::string& error, bool asked = false);
// Marks the connection as a desk working on its database, now and on every connection made again.
bool markDeskHere(Link& link, std::string& error);
// Whether the server answered the last look of a thread of its own (PQping); starts the next one
// when none runs and waits for it only briefly: a silent server holds nobody.
bool answers(Link& link);
// The announcement of a change, carrying the connection's schema: desks hear only their own database.
std::string notifySql(const Link& link);

enum class TxState { Idle, Open, Failed, Unknown };
TxState txState(const Link& link);

int columnCount(const Rows& r);
std::string columnName(const Rows& r, int col);
DbKind columnKind(const Rows& r, int col);
std::string columnType(const Rows& r, int col);
bool isNull(const Rows& r, int row, int col);
std::string_view text(const Rows& r, int row, int col);
std::int64_t toInt64(const Rows& r, int row, int col);
double toDouble(const Rows& r, int row, int col);

// Whether another connection announced a change since the last call (notifications read without
// waiting); the connection's own announcements do not count.
bool changedElsewhere(Link& link);

// The channel of the change announcements.
constexpr const char* kChangeChannel = "quv_changes";

bool readSchema(Link& link, std::vector<DbSchemaTable>& tables, std::vector<std::string>& indexes,
                std::string& error);

// An identifier in double quotes, for names the program chose (schema names).
std::string quoteName(std::string_view name);

}  // namespace rt::pg
