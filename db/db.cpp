#include "db/db.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/misc.h"
#include "app/background.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "db/dbcache.h"
#include "db/dblay.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "swim/conv.h"

namespace {

constexpr const char* kDefaultClubFile = "%ANWENDUNGSDATEN%QUV.MDB";
constexpr const char* kDefaultCompetitionFile = "%ANWENDUNGSDATEN%QUV-WK.MDB";
constexpr const char* kDefaultProtocolFile = "%ANWENDUNGSDATEN%PROTOKOLL.TXT";
constexpr const char* kUnknownError = "unbekannter Datenbankfehler";
constexpr const char* kNotOpen = "Die Datenbank ist nicht geöffnet.";

// One open database file and the query whose rows are being read on it.
struct Connection {
  rt::DbHandle db;
  rt::DbQuery pending;
};

// One column of the fetched row, filed by the kind of its value.
enum class CellKind { None, Integer, Int64, Float, Double, Text };
struct Cell {
  CellKind kind = CellKind::None;
  std::int64_t i = 0;
  double d = 0.0;
  float f = 0.0f;
  std::string s;
};

DB_DATABASE freshRecord(const char* file) {
  DB_DATABASE d;
  d.zFile = file;
  return d;
}

struct State {
  DB_DATABASE ve = freshRecord(kDefaultClubFile);
  DB_DATABASE wk = freshRecord(kDefaultCompetitionFile);
  std::unordered_map<std::int64_t, Connection> connections;
  std::int64_t nextHandle = 1;
  std::int64_t current = 0;
  std::string protocolPath;
  std::string protocolFile = kDefaultProtocolFile;
  std::string lastError;
  // While imports hold the reports: how many holds live, and the last failure since the last drop.
  int holds = 0;
  std::string held;
  rt::DbError heldKind = rt::DbError::None;
  // The user's action whose failure said last that the server cannot be reached (dbErrorReport).
  std::function<DbUserAction()> userAction;
  bool awaySaid = false;
  std::uint64_t awaySaidIn = 0;
  const std::int64_t* trace = nullptr;
  // Row cache: the cells are kept between rows and only marked empty.
  std::vector<Cell> cells;
  std::size_t used = 0;
  // dbCompetitionReachable: until when a server that did not answer is not asked again, and why.
  std::chrono::steady_clock::time_point quietUntil{};
  std::string quietText;
  // The connection's count of waits the server left unanswered, as the last look found it.
  const rt::DbConnection* unansweredOf = nullptr;
  std::uint64_t unansweredSeen = 0;
  // dbServerWatchTick: the server was found away at the last look.
  bool serverAway = false;
};

State& st() {
  static State s;
  return s;
}

Connection* connectionOf(std::int64_t handle) {
  auto it = st().connections.find(handle);
  if (it == st().connections.end() || !it->second.db || !rt::dbIsOpen(*it->second.db)) return nullptr;
  return &it->second;
}

bool tracing() {
  return st().trace && (*st().trace & 1);
}

void trace(const std::string& statement) {
  std::string line = "\r\nSQL: " + statement;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// Reports a failed statement: the engine's text, or a general one when it gave none.
int failStatement(const std::string& context, const std::string& engineText,
                  rt::DbError kind = rt::DbError::Other) {
  dbErrorReport(context + (engineText.empty() ? std::string(kUnknownError) : engineText), kind);
  return 0;
}

const Cell* cell(int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= st().used) return nullptr;
  return &st().cells[column];
}

// True when the file starts like an SQLite database; an empty file counts as a new database.
bool looksLikeDatabase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // unreadable: let the engine say why
  char head[16] = {};
  in.read(head, sizeof head);
  std::streamsize n = in.gcount();
  if (n == 0) return true;
  static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                  'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
  return n == 16 && std::equal(head, head + 16, kMagic);
}

using DeclareFn = void (*)();
using SyncFn = int (*)();

int openDatabase(DB_DATABASE& d, const std::string& path, std::int64_t version, const char* noPathText,
                 const char* createText, DeclareFn declare, SyncFn sync, const rt::DbServer* server = nullptr) {
  if (!server && path.empty()) {
    sysMessageAdd("dbinit", noPathText, 2);
    return 0;
  }
  if (!server && !rt::fsExists(path)) dbLog(createText + path, 0);
  std::int64_t handle = server ? dbOpenServerHandle(*server) : dbOpenFile(path);
  if (!dbIsOpenHandle(handle)) return 0;
  d.iHandle = handle;
  d.zPath = server ? rt::dbPath(*dbConnection(handle)) : path;
  d.iVersion = version;
  declare();
  if (!sync()) {
    // A file this program must not change (a newer layout) is closed again at once.
    dbCloseFile(handle, path);
    d.iHandle = 0;
    return 0;
  }
  if (server) return 1;
  // Only a file this program works with is switched to the write-ahead log with normal syncing:
  // each write costs an append instead of a journal and two syncs, and a crash may lose the last
  // commits but never corrupts the file.
  if (rt::DbConnection* db = dbConnection(handle)) {
    rt::dbExec(*db, "PRAGMA journal_mode = WAL");
    rt::dbExec(*db, "PRAGMA synchronous = NORMAL");
    // The engine's default cache of 2 MB holds a tenth of a club file with some 200,000 results,
    // so the evaluations read the same pages again and again. Pages are taken only as read, so a
    // small file costs no more.
    rt::dbExec(*db, "PRAGMA cache_size = -" + std::to_string(dbCacheKiB(rt::fsSize(path))));
  }
  return 1;
}

}  // namespace

std::int64_t dbCacheKiB(std::int64_t fileBytes) {
  // Room for the file and its growth in a session, from 64 MB up to 256 MB.
  const std::int64_t want = std::max<std::int64_t>(fileBytes, 0) / 1024 * 2;
  return std::clamp<std::int64_t>(want, 64 * 1024, 256 * 1024);
}

// ---------------------------------------------------------------------------------------------
// Records

void DB_TABLE::add(const std::string& name, const std::string& type) {
  mByName.emplace(name, mColumns.size());
  mColumns.push_back(DB_COLUMN{name, type});
}

const DB_COLUMN* DB_TABLE::column(const std::string& name) const {
  auto it = mByName.find(name);
  return it == mByName.end() ? nullptr : &mColumns[it->second];
}

DB_DATABASE& dbDatabaseVe() {
  return st().ve;
}
DB_DATABASE& dbDatabaseWk() {
  return st().wk;
}

DB_DATABASE* dbDatabase(DB_CONNECTION connection) {
  if (connection == DB_CLUB) return &st().ve;
  if (connection == DB_COMPETITION) return &st().wk;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Statements and rows

void dbSelect(DB_CONNECTION connection) {
  if (DB_DATABASE* d = dbDatabase(connection)) st().current = d->iHandle;
}

std::int64_t dbCurrentConnection() {
  return st().current;
}

int dbExecute(const std::string& statement, const std::string& context, int mode, std::int64_t connection,
              const rt::DbParams& params) {
  if (statement.empty()) return 1;
  std::int64_t handle = connection >= 0 ? connection : st().current;
  Connection* c = connectionOf(handle);
  // The trace shows what runs: bound values are filled into the statement.
  if (tracing()) trace(c && !params.empty() ? rt::dbExpandedSql(*c->db, statement, params) : statement);
  dbRowCacheClear();
  if (!c) return failStatement(context, kNotOpen);
  std::string error;
  if (mode == 0) {
    c->pending = rt::DbQuery();
    rt::DbQuery q = rt::dbQuery(*c->db, statement, params, &error);
    if (!q) return failStatement(context, error, rt::dbLastErrorKind(*c->db));
    c->pending = std::move(q);
    return 1;
  }
  if (!rt::dbExec(*c->db, statement, params, &error))
    return failStatement(context, error, rt::dbLastErrorKind(*c->db));
  return 1;
}

void dbRowCacheClear() {
  State& s = st();
  for (std::size_t i = 0; i < s.used; ++i) s.cells[i].kind = CellKind::None;
  s.used = 0;
}

int dbNextRow(int) {
  dbRowCacheClear();
  Connection* c = connectionOf(st().current);
  if (!c || !c->pending || !rt::dbNext(c->pending)) return 0;
  const rt::DbQuery& q = c->pending;
  State& s = st();
  int n = rt::dbColumnCount(q);
  if (s.cells.size() < static_cast<std::size_t>(n)) s.cells.resize(n);
  s.used = n;
  for (int i = 0; i < n; ++i) {
    Cell& x = s.cells[i];
    switch (rt::dbColumnKind(q, i)) {
      case rt::DbKind::Integer:
        x.kind = CellKind::Integer;
        x.i = rt::dbGetInt64(q, i);
        break;
      case rt::DbKind::Int64:
        x.kind = CellKind::Int64;
        x.i = rt::dbGetInt64(q, i);
        break;
      case rt::DbKind::Float:
        x.kind = CellKind::Float;
        x.f = static_cast<float>(rt::dbGetDouble(q, i));
        break;
      case rt::DbKind::Double:
        x.kind = CellKind::Double;
        x.d = rt::dbGetDouble(q, i);
        // Halves go to the even neighbour (the default rounding mode).
        x.i = static_cast<std::int64_t>(std::nearbyint(x.d));
        break;
      case rt::DbKind::Text:
        x.kind = CellKind::Text;
        x.s.assign(rt::dbGetTextView(q, i));  // keeps the cell's buffer from row to row
        break;
      default:
        x.kind = CellKind::None;
        break;
    }
  }
  return 1;
}

std::int64_t dbGetLong(int column) {
  const Cell* c = cell(column);
  return c && (c->kind == CellKind::Integer || c->kind == CellKind::Double) ? c->i : 0;
}

std::string dbGetString(int column) {
  const Cell* c = cell(column);
  return c && c->kind == CellKind::Text ? c->s : std::string();
}

float dbGetFloat(int column) {
  const Cell* c = cell(column);
  if (!c) return 0.0f;
  if (c->kind == CellKind::Float) return c->f;
  if (c->kind == CellKind::Double) return static_cast<float>(c->d);
  return 0.0f;
}

void dbFinishQuery() {
  if (Connection* c = connectionOf(st().current)) c->pending = rt::DbQuery();
  dbRowCacheClear();
}

std::int64_t dbNewId(const std::string& table) {
  dbRowCacheClear();
  Connection* c = connectionOf(st().current);
  if (!c) {
    failStatement("", kNotOpen);
    return -1;
  }
  c->pending = rt::DbQuery();
  std::string error;
  std::int64_t id = rt::dbNewId(*c->db, table, &error);
  if (id < 0) failStatement("", error, rt::dbLastErrorKind(*c->db));
  return id < 0 ? -1 : id;
}

namespace {
int replaceValue(DB_CONNECTION connection, const std::string& table, const std::string& column,
                 std::int64_t oldValue, std::int64_t newValue) {
  dbSelect(connection);
  return dbExecute("UPDATE " + table + " SET " + column + " = ? WHERE " + column + " = ?", "", 0, -1,
                   {newValue, oldValue}) == 1
             ? 1
             : 0;
}
}  // namespace

int dbReplaceValueVe(const std::string& table, const std::string& column, std::int64_t oldValue,
                     std::int64_t newValue) {
  return replaceValue(DB_CLUB, table, column, oldValue, newValue);
}

int dbReplaceValueWk(const std::string& table, const std::string& column, std::int64_t oldValue,
                     std::int64_t newValue) {
  return replaceValue(DB_COMPETITION, table, column, oldValue, newValue);
}

// ---------------------------------------------------------------------------------------------
// Files

std::int64_t dbOpenFile(const std::string& path) {
  const std::string prefix = "Fehler beim Laden der Datenbank: ";
  // An existing file that is no database (an old Access file, say) is never opened, so the
  // engine cannot mistake it for an empty one or write into it.
  if (!path.empty() && rt::fsExists(path) && !rt::fsIsDir(path) && !looksLikeDatabase(path)) {
    dbErrorReport(prefix + "Die Datei " + path + " ist keine gültige Datenbankdatei.", 1);
    return 0;
  }
  std::string error;
  rt::DbHandle db = rt::dbOpen(path, &error);
  if (!db) {
    dbErrorReport(prefix + (error.empty() ? std::string(kUnknownError) : error), 1);
    return 0;
  }
  std::int64_t handle = st().nextHandle++;
  st().connections[handle].db = std::move(db);
  return handle;
}

int dbCloseFile(std::int64_t handle, const std::string&) {
  auto it = st().connections.find(handle);
  if (it == st().connections.end()) return 1;
  if (handle == st().current) dbRowCacheClear();
  it->second.pending = rt::DbQuery();
  if (it->second.db) rt::dbClose(*it->second.db);
  st().connections.erase(it);
  return 1;
}

std::int64_t dbOpenServerHandle(const rt::DbServer& server) {
  std::string error;
  rt::DbHandle db = rt::dbOpenServer(server, &error);
  if (!db) {
    dbErrorReport("Fehler beim Laden der Datenbank: " + (error.empty() ? std::string(kUnknownError) : error), 1);
    return 0;
  }
  std::int64_t handle = st().nextHandle++;
  st().connections[handle].db = std::move(db);
  return handle;
}

rt::DbServer dbServerOf(const DB_DATABASE& d) {
  rt::DbServer s;
  s.zHost = d.zServerHost;
  s.iPort = d.iServerPort;
  s.zDatabase = d.zServerDatabase;
  s.zUser = d.zServerUser;
  s.zPassword = d.zServerPass;
  s.zSchema = d.zServerSchema;
  return s;
}

void dbUseServer(DB_DATABASE& d, const rt::DbServer& s) {
  d.iServer = 1;
  d.zServerHost = s.zHost;
  d.iServerPort = s.iPort;
  d.zServerDatabase = s.zDatabase;
  d.zServerUser = s.zUser;
  d.zServerPass = s.zPassword;
  d.zServerSchema = s.zSchema;
}

bool dbIsOpenHandle(std::int64_t handle) {
  return connectionOf(handle) != nullptr;
}

rt::DbConnection* dbConnection(std::int64_t handle) {
  Connection* c = connectionOf(handle);
  return c ? c->db.get() : nullptr;
}

bool dbInTransaction() {
  for (const std::int64_t handle : {st().ve.iHandle, st().wk.iHandle})
    if (const rt::DbConnection* c = dbConnection(handle); c && rt::dbTransactionDepth(*c) > 0) return true;
  return false;
}

bool dbCompetitionReachable(std::string* error) {
  rt::DbConnection* c = dbConnection(st().wk.iHandle);
  if (!c) {
    if (error) *error = "Die Wettkampfdatenbank ist nicht geöffnet.";
    return false;
  }
  // A server that does not answer at all (a network gone quiet) keeps each attempt to connect
  // waiting for its time-out; the rounds of background work then try again only after a while, so
  // the desk is not held up every second.
  using Clock = std::chrono::steady_clock;
  State& s = st();
  const Clock::time_point began = Clock::now();
  if (began < s.quietUntil) {
    if (error) *error = s.quietText;
    return false;
  }
  // A statement of the background work waited out its bound since the last look (a server gone
  // silent under it): the rounds pause now instead of waiting for a connection once more.
  const std::uint64_t waits = rt::dbUnansweredWaits(*c);
  const bool unanswered = s.unansweredOf == c && waits > s.unansweredSeen;
  s.unansweredOf = c;
  s.unansweredSeen = waits;
  if (unanswered && rt::dbTransactionDepth(*c) == 0) {
    s.quietUntil = began + std::chrono::seconds(15);
    s.quietText = rt::dbLastError(*c).empty() ? "Die Verbindung zum Datenbankserver ist unterbrochen." : rt::dbLastError(*c);
    if (error) *error = s.quietText;
    return false;
  }
  std::string why;
  bool ok = false;
  {
    // The look of background work: no waiting window over the desk's work.
    SysBackground quiet;
    ok = rt::dbReachable(*c, &why);
  }
  if (!ok && Clock::now() - began > std::chrono::seconds(1)) {
    s.quietUntil = Clock::now() + std::chrono::seconds(15);
    s.quietText = why;
  }
  if (error) *error = why;
  return ok;
}

namespace {
constexpr std::int64_t kServerWatchTimer = 9;  // a timer of the main window
constexpr const char* kServerAwayText =
    "Der Datenbankserver ist nicht erreichbar; QUV verbindet sich erneut, sobald er wieder erreichbar ist.";
}  // namespace

void dbServerWatchTick() {
  rt::DbConnection* c = dbConnection(st().wk.iHandle);
  if (!c || rt::dbEngine(*c) != rt::DbEngine::Server || rt::dbTransactionDepth(*c) > 0) return;
  bool reachable = false;
  if (st().serverAway) {
    // While it is away the server is first asked without a wait (a silent one holds nobody); once
    // it answers, the connection is made at once, not after the background rounds' pause.
    if (rt::dbServerAnswers(*c)) {
      st().quietUntil = {};
      rt::DbQuietWaits quiet(1000);
      reachable = dbCompetitionReachable();
    }
  } else {
    rt::DbQuietWaits quiet(1000);
    reachable = dbCompetitionReachable();
  }
  if (!reachable) {
    // Said again at every look: the status line's own timer clears older texts.
    st().serverAway = true;
    sysStatus(kServerAwayText);
    return;
  }
  if (!st().serverAway) return;
  st().serverAway = false;
  sysStatus("Der Datenbankserver ist wieder erreichbar.");
}

void dbServerWatchHookStartFinished() {
  st().serverAway = false;
  sysTimerStart(kServerWatchTimer, 1000, [] { dbServerWatchTick(); });
}

int dbOpenAt(DB_CONNECTION connection, const std::string& path) {
  if (connection == DB_CLUB)
    return openDatabase(st().ve, path, DB_VERSION_CLUB, "Der Pfad für die Vereinsdatenbank wurde nicht gefunden.",
                        "neue Datenbankdatei (Verein) erzeugen: ", &dblayDeclareClub, &dblaySyncClub);
  if (connection == DB_COMPETITION)
    return openDatabase(st().wk, path, DB_VERSION_COMPETITION,
                        "Der Pfad für die Wettkampfdatenbank wurde nicht gefunden.",
                        "neue Datenbankdatei (Wettkampf) erzeugen: ", &dblayDeclareCompetition,
                        &dblaySyncCompetition);
  return 0;
}

int dbOpenClub() {
  return dbOpenAt(DB_CLUB, prefsExpandPath(st().ve.zFile));
}

int dbOpenServerAt(const rt::DbServer& server) {
  return openDatabase(st().wk, "", DB_VERSION_COMPETITION, "", "", &dblayDeclareCompetition, &dblaySyncCompetition,
                      &server);
}

int dbOpenCompetition() {
  if (st().wk.iServer) return dbOpenServerAt(dbServerOf(st().wk));
  return dbOpenAt(DB_COMPETITION, prefsExpandPath(st().wk.zFile));
}

namespace {
// The competition database on the server at the start. When it cannot be opened the user chooses:
// try again, start with the local file this once (the setting stays, so the next start tries the
// server again), or end. 1 when a competition database is open, -1 when the user chose to end.
int openCompetitionAtStart() {
  DB_DATABASE& wk = st().wk;
  for (;;) {
    std::string why;
    {
      // The reason is part of the question, not a box of its own before it.
      DbErrorHold hold;
      if (dbOpenCompetition()) return 1;
      why = dbHeldError();
    }
    const std::string prefix = "Fehler beim Laden der Datenbank: ";
    if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
    const std::string file = prefsExpandPath(wk.zFile);
    const char* key = "dbserver-start";
    sysMessageAdd(key, "Die Wettkampfdatenbank auf dem Datenbankserver kann nicht geöffnet werden.", 4);
    if (!why.empty()) sysMessageAdd(key, why, 4);
    sysMessageAdd(key,
                  "„Mit lokaler Datei starten“ öffnet die Wettkampfdatei " + file +
                      " dieses Rechners: Die Veranstaltung auf dem Server wird dann nicht angezeigt. Der nächste "
                      "Start versucht es wieder mit dem Server.",
                  4);
    const std::int64_t choice = sysMessageShow("Datenbankserver nicht erreichbar", key, 4, 0, 1, "Erneut versuchen",
                                               2, "Mit lokaler Datei starten", 0, "Beenden");
    if (choice == 1) continue;
    if (choice != 2) return -1;
    dbLog("Der Datenbankserver war beim Start nicht erreichbar; die lokale Wettkampfdatei " + file +
              " wird benutzt.",
          0);
    return dbOpenAt(DB_COMPETITION, file);
  }
}
}  // namespace

int dbInit() {
  sysCallHooks("BeforeDbInit");
  sysStatus("Datenbankumgebung laden...");
  // The club side starts whatever the competition database's server does.
  const int opened = !dbOpenClub() ? 0 : st().wk.iServer ? openCompetitionAtStart() : dbOpenCompetition();
  if (opened > 0) {
    sysCallHooks("AfterDbInit");
    return 1;
  }
  // Ended at the question: nothing more to say.
  if (opened < 0) return 0;
  sysMessageShow("Datenbankinitialisierung", "dbinit", -1, 1, 1, "OK", -1, "", -1, "");
  return 0;
}

void dbFree() {
  sysCallHooks("BeforeDbFree");
  for (DB_DATABASE* d : {&st().ve, &st().wk}) {
    if (dbIsOpenHandle(d->iHandle)) {
      dbCloseFile(d->iHandle, d->zPath);
      d->iHandle = 0;
    }
  }
  sysCallHooks("AfterDbFree");
}

// ---------------------------------------------------------------------------------------------
// Error report and protocol file

namespace {
// Failures that say the server cannot be reached now, nothing about the statement: each statement
// of the action that follows fails the same way.
bool serverUnreachable(rt::DbError kind) {
  return kind == rt::DbError::Lost || kind == rt::DbError::Timeout || kind == rt::DbError::ServerAway ||
         kind == rt::DbError::Cancelled;
}

void showFailure(const std::string& text, rt::DbError kind) {
  State& s = st();
  if (serverUnreachable(kind) && s.userAction) {
    const DbUserAction now = s.userAction();
    if (now.background) {
      sysStatus(text);
      return;
    }
    if (s.awaySaid && s.awaySaidIn == now.serial) return;
    // Taken before the box: a failure while it is open belongs to the same action.
    s.awaySaid = true;
    s.awaySaidIn = now.serial;
  }
  sysMessageAdd("db", "Datenbankfehler: " + text, 2);
  sysMessageShow("Datenbankabfrage", "db", -1, 0, 1, "OK", -1, "", -1, "");
}
}  // namespace

std::string dbErrorReport(const std::string& text, int show) {
  return show ? dbErrorReport(text, rt::DbError::Other) : st().lastError;
}

std::string dbErrorReport(const std::string& text, rt::DbError kind) {
  State& s = st();
  s.lastError = text;
  dbLog("ERROR : " + text, 0);
  if (s.holds > 0) {
    s.held = text;
    s.heldKind = kind;
  } else {
    showFailure(text, kind);
  }
  return s.lastError;
}

void dbSetUserActionSource(std::function<DbUserAction()> source) {
  st().userAction = source;
  if (!source) {
    rt::dbSetUserCommandProbe(nullptr);
    return;
  }
  rt::dbSetUserCommandProbe([source](unsigned long long* serial) {
    const DbUserAction now = source();
    *serial = now.serial;
    return !now.background;
  });
}

DbErrorHold::DbErrorHold() {
  if (st().holds++ == 0) st().held.clear();
}

DbErrorHold::~DbErrorHold() {
  if (--st().holds == 0) st().held.clear();
}

const std::string& dbHeldError() {
  return st().held;
}

void dbDropHeldError() {
  st().held.clear();
}

void dbShowHeldError() {
  if (st().held.empty()) return;
  const std::string held = std::move(st().held);
  st().held.clear();
  showFailure(held, st().heldKind);
}

bool dbDataConflict(const std::string& text) {
  // The layer says a refused record and a value that does not fit in its own sentences, chosen by
  // the engine's code (never by the engine's words, which follow the server's language).
  for (rt::DbError kind : {rt::DbError::Refused, rt::DbError::OutOfRange})
    if (text.find(rt::dbErrorText(kind)) != std::string::npos) return true;
  return false;
}

int dbLog(const std::string& text, int setPath) {
  if (text.empty()) return 0;
  if (setPath) {
    st().protocolPath = text;
    return 1;
  }
  if (st().protocolPath.empty()) return 0;
  std::FILE* f = std::fopen(st().protocolPath.c_str(), "ab");
  if (!f) return 0;
  std::string line = rt::dateFormat("(%dd.%mm.%yyyy-%hh:%ii:%ss)", rt::dateNow()) + " : " + text + "\r\n";
  bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

void dbSetProtocolFile(const std::string& configuredPath) {
  st().protocolFile = configuredPath;
}
const std::string& dbProtocolFile() {
  return st().protocolFile;
}
void dbLoadProtocolPath() {
  dbLog(prefsExpandPath(st().protocolFile), 1);
}

void dbSetTraceSource(const std::int64_t* flags) {
  st().trace = flags;
}

// ---------------------------------------------------------------------------------------------
// Registration

void dbRegister() {
  dblayRegister();
  // The engine's own words of a failure (the server's, in its language) are for the protocol only.
  rt::dbSetDetailSink([](const std::string& detail) { dbLog("Datenbank: " + detail, 0); });
  sysSetProtocolPathStep(&dbLoadProtocolPath);
  miscSetWertungQuery([](const std::string& sql, std::vector<MiscWertungRow>& rows) {
    rows.clear();
    dbSelect(DB_CLUB);
    if (!dbExecute(sql, "", 0, -1)) return false;
    while (dbNextRow(0))
      rows.push_back(MiscWertungRow{dbGetLong(0), dbGetLong(1), dbGetLong(2), dbGetLong(3)});
    dbFinishQuery();
    return true;
  });
}

void dbReset() {
  State& s = st();
  dbRowCacheClear();
  for (auto& [handle, c] : s.connections) {
    c.pending = rt::DbQuery();
    if (c.db) rt::dbClose(*c.db);
  }
  s.connections.clear();
  s.ve = freshRecord(kDefaultClubFile);
  s.wk = freshRecord(kDefaultCompetitionFile);
  s.current = 0;
  s.quietUntil = {};
  s.quietText.clear();
  s.serverAway = false;
  s.protocolPath.clear();
  s.protocolFile = kDefaultProtocolFile;
  s.lastError.clear();
  s.held.clear();
  s.heldKind = rt::DbError::None;
  s.awaySaid = false;
  s.awaySaidIn = 0;
}
