#include "rt/db_pg.h"

#include <libpq-fe.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace rt::pg {

namespace {

// Type numbers of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;
constexpr std::size_t kPreparedLimit = 256;

// What every database gets once: the German collation of the text columns (case-insensitive,
// umlauts beside their base letters but not equal to them), LIKE with the same case folding
// (LIKE on a nondeterministic collation is refused by the server, so an operator of this schema,
// found before the built-in one on the search path, takes its place), and the SQLite functions the
// competition side's statements call (typeof, json_each of an id list, ifnull). A row inserted without an id gets the one after the highest,
// as SQLite gives its row key (quv_rowid, the default of every id column).
// Ids deleted on the server are never handed out again: another desk may still show the record,
// and a write compared by its id would land on the new one. A trigger on each table with an id
// (quv_ids_guard) notes the highest id each delete or id change frees; new ids start above it.
constexpr const char* kSetup = R"SQL(
CREATE SCHEMA IF NOT EXISTS quv_sql;
CREATE COLLATION IF NOT EXISTS quv_sql.quv_de (provider = icu, locale = 'de-u-ks-level2', deterministic = false);
CREATE OR REPLACE FUNCTION quv_sql.quv_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT lower($1 COLLATE "und-x-icu") OPERATOR(pg_catalog.~~) lower($2 COLLATE "und-x-icu") $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_notlike(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT lower($1 COLLATE "und-x-icu") OPERATOR(pg_catalog.!~~) lower($2 COLLATE "und-x-icu") $$;
DROP OPERATOR IF EXISTS quv_sql.~~ (text, text);
DROP OPERATOR IF EXISTS quv_sql.!~~ (text, text);
CREATE OPERATOR quv_sql.~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = quv_sql.quv_like, NEGATOR = OPERATOR(quv_sql.!~~));
CREATE OPERATOR quv_sql.!~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = quv_sql.quv_notlike, NEGATOR = OPERATOR(quv_sql.~~));
CREATE OR REPLACE FUNCTION quv_sql.typeof(anyelement) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN $1 IS NULL THEN 'null'
    WHEN pg_typeof($1) IN ('smallint'::regtype, 'integer'::regtype, 'bigint'::regtype, 'boolean'::regtype) THEN 'integer'
    WHEN pg_typeof($1) IN ('real'::regtype, 'double precision'::regtype, 'numeric'::regtype) THEN 'real'
    WHEN pg_typeof($1) = 'bytea'::regtype THEN 'blob' ELSE 'text' END $$;
CREATE OR REPLACE FUNCTION quv_sql.json_each(text) RETURNS TABLE (value bigint) LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT e::bigint FROM json_array_elements_text($1::json) e $$;
CREATE OR REPLACE FUNCTION quv_sql.ifnull(anycompatible, anycompatible) RETURNS anycompatible LANGUAGE sql
  IMMUTABLE PARALLEL SAFE AS $$ SELECT COALESCE($1, $2) $$;
CREATE TABLE IF NOT EXISTS quv_sql.quv_ids_retired (schemaname text NOT NULL, tabelle text NOT NULL,
  id bigint NOT NULL);
CREATE INDEX IF NOT EXISTS quv_ids_retired_by_table ON quv_sql.quv_ids_retired (schemaname, tabelle, id);
CREATE OR REPLACE FUNCTION quv_sql.quv_ids_floor(tbl text) RETURNS bigint LANGUAGE sql STABLE
  AS $$ SELECT COALESCE(MAX(id), -1) + 1 FROM quv_sql.quv_ids_retired
        WHERE schemaname = current_schema() AND tabelle = lower(tbl) $$;
-- The id default of databases made before returned 32 bits; the defaults keep the function by its
-- number, so it goes on under another name until quv_ids_guard points each table at the new one.
DO $$ BEGIN
  IF EXISTS (SELECT 1 FROM pg_proc WHERE oid = to_regprocedure('quv_sql.quv_rowid(text)')
      AND prorettype = 'integer'::regtype) THEN
    IF to_regprocedure('quv_sql.quv_rowid32(text)') IS NOT NULL THEN
      DROP FUNCTION quv_sql.quv_rowid32(text);
    END IF;
    ALTER FUNCTION quv_sql.quv_rowid(text) RENAME TO quv_rowid32;
  END IF; END $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_rowid(tbl text) RETURNS bigint LANGUAGE plpgsql VOLATILE
  AS $$ DECLARE r bigint; BEGIN EXECUTE format('SELECT GREATEST(COALESCE(MAX(id), 0) + 1, quv_sql.quv_ids_floor(%L)) FROM %I', tbl, tbl) INTO r; RETURN r; END $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_ids_retire() RETURNS trigger LANGUAGE plpgsql
  AS $$ BEGIN
    INSERT INTO quv_sql.quv_ids_retired SELECT TG_TABLE_SCHEMA, TG_TABLE_NAME, MAX(id) FROM quv_old HAVING MAX(id) IS NOT NULL;
    RETURN NULL; END $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_ids_moved() RETURNS trigger LANGUAGE plpgsql
  AS $$ BEGIN INSERT INTO quv_sql.quv_ids_retired VALUES (TG_TABLE_SCHEMA, TG_TABLE_NAME, OLD.id); RETURN NULL; END $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_ids_guard() RETURNS integer LANGUAGE plpgsql VOLATILE
  AS $$ DECLARE t text; d text; n integer := 0; BEGIN
    FOR t IN SELECT c.relname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'id'
        AND a.attnum > 0 AND NOT a.attisdropped
      WHERE c.relnamespace = to_regnamespace(current_schema())::oid AND c.relkind = 'r'
        AND NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = c.oid AND g.tgname = 'quv_ids_retire') LOOP
      EXECUTE format('LOCK TABLE %I IN SHARE ROW EXCLUSIVE MODE', t);
      CONTINUE WHEN EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = format('%I', t)::regclass
        AND g.tgname = 'quv_ids_retire');
      EXECUTE format('CREATE TRIGGER quv_ids_retire AFTER DELETE ON %I REFERENCING OLD TABLE AS quv_old'
        ' FOR EACH STATEMENT EXECUTE FUNCTION quv_sql.quv_ids_retire()', t);
      EXECUTE format('CREATE TRIGGER quv_ids_moved AFTER UPDATE OF id ON %I FOR EACH ROW'
        ' WHEN (OLD.id IS DISTINCT FROM NEW.id) EXECUTE FUNCTION quv_sql.quv_ids_moved()', t);
      -- What was deleted before the guard is not known: no id up to the highest now comes back.
      EXECUTE format('INSERT INTO quv_sql.quv_ids_retired SELECT current_schema(), %L, MAX(id) FROM %I'
        ' HAVING MAX(id) IS NOT NULL', t, t);
      n := n + 1;
    END LOOP;
    -- Defaults still on the 32-bit function: pointed at the 64-bit one when no other desk reads the table.
    FOR t, d IN SELECT c.relname, pg_get_expr(ad.adbin, ad.adrelid) FROM pg_attrdef ad
        JOIN pg_class c ON c.oid = ad.adrelid
        JOIN pg_attribute a ON a.attrelid = ad.adrelid AND a.attnum = ad.adnum
        JOIN pg_depend dep ON dep.classid = 'pg_attrdef'::regclass AND dep.objid = ad.oid
          AND dep.refobjid = to_regprocedure('quv_sql.quv_rowid32(text)')
      WHERE c.relnamespace = to_regnamespace(current_schema())::oid AND a.attname = 'id' LOOP
      BEGIN
        EXECUTE format('LOCK TABLE %I IN ACCESS EXCLUSIVE MODE NOWAIT', t);
        EXECUTE format('ALTER TABLE %I ALTER COLUMN id SET DEFAULT %s', t, replace(d, 'quv_rowid32(', 'quv_rowid('));
      EXCEPTION WHEN lock_not_available THEN NULL;
      END;
    END LOOP;
    RETURN n; END $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_desk_here() RETURNS integer LANGUAGE plpgsql VOLATILE
  AS $$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()
        AND classid = 127128 AND objid::bigint = (hashtext(current_schema())::bigint & 4294967295) AND objsubid = 2) THEN
      PERFORM pg_advisory_lock_shared(127128, hashtext(current_schema()));
    END IF;
    RETURN 1; END $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_other_desks() RETURNS TABLE (pid integer, rechner text, seit text) LANGUAGE sql STABLE
  AS $$ SELECT a.pid, CASE WHEN a.client_addr IS NULL OR host(a.client_addr) IN ('127.0.0.1', '::1')
      THEN 'der Rechner des Servers' ELSE COALESCE(a.client_hostname, host(a.client_addr)) END,
    to_char(a.backend_start, 'DD.MM. HH24:MI')
    FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid
    WHERE l.locktype = 'advisory' AND l.classid = 127128 AND l.objsubid = 2
      AND l.objid::bigint = (hashtext(current_schema())::bigint & 4294967295) AND l.pid <> pg_backend_pid()
    ORDER BY a.backend_start $$;
CREATE OR REPLACE FUNCTION quv_sql.quv_sql_version() RETURNS integer LANGUAGE sql IMMUTABLE AS $$ SELECT 5 $$;
)SQL";

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string sqlState(const PGresult* res) {
  const char* s = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  return s ? s : "";
}

// ---------------------------------------------------------------------------------------------
// Waiting for the server

using Clock = std::chrono::steady_clock;

constexpr int kSliceMs = 30;
// After a cancel at the bound: how long a server that runs takes to answer it.
constexpr int kGraceMs = 2000;
constexpr int kQuitBoundMs = 500;

std::atomic<int> gBoundMs{10000};
std::atomic<int> gGraceMs{kGraceMs};
std::atomic<bool> gQuitting{false};

struct HookSlot {
  std::mutex mutex;
  DbWaitHook hook;
  std::thread::id owner;
};
HookSlot& hookSlot() {
  static HookSlot slot;
  return slot;
}

// The hook, when the calling thread installed it: it draws windows, so no other thread calls it.
DbWaitHook* ownHook() {
  HookSlot& h = hookSlot();
  std::lock_guard<std::mutex> lock(h.mutex);
  return h.hook && h.owner == std::this_thread::get_id() ? &h.hook : nullptr;
}

thread_local int tQuietMs = 0;
thread_local int tQuietGraceMs = 0;
// During the outermost quiet scope of this thread a server left a wait unanswered or a connection
// could not be made: none is made again in it (each attempt would wait anew, statement after
// statement).
thread_local bool tQuietLost = false;

// After a wait the server left unanswered (a silent server: a connection attempt at its bound or
// cancelled, a statement given up) no statement connects again for a few seconds, except a user's
// command (once per command: the probe below) and the question whether the server can be reached
// (dbReachable, the look that notices it is back). Work the program starts by itself then fails at
// once instead of waiting anew, statement after statement.
constexpr int kHoldOffMs = 3000;
std::atomic<long long> gSilentUntilMs{0};

long long steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The window layer's count of the user's commands, asked on the thread that installed it: a
// statement of a new command of the user connects once even while the hold-off runs, without each
// page marking its commands. A focus the program gives back, a box's answer and a timer's tick are
// no new command.
std::mutex gProbeMutex;
std::function<bool(unsigned long long*)> gProbe;
std::thread::id gProbeThread;
// The command whose wait went unanswered last (none: a wait outside a user's command).
constexpr unsigned long long kNoCommand = ~0ULL;
std::atomic<unsigned long long> gSilentCommand{kNoCommand};

// The user's command running on this thread, if any.
bool userCommand(unsigned long long* serial) {
  std::function<bool(unsigned long long*)> probe;
  {
    std::lock_guard<std::mutex> lock(gProbeMutex);
    if (!gProbe || std::this_thread::get_id() != gProbeThread) return false;
    probe = gProbe;
  }
  return probe(serial);
}

// A wait the server left unanswered. The quiet scopes keep their own rule (tQuietLost).
void noteSilent() {
  if (tQuietMs > 0) return;
  gSilentUntilMs = steadyMs() + kHoldOffMs;
  unsigned long long serial = 0;
  gSilentCommand = userCommand(&serial) ? serial : kNoCommand;
}

bool heldOff(bool asked) {
  if (asked || steadyMs() >= gSilentUntilMs.load()) return false;
  unsigned long long serial = 0;
  return !(userCommand(&serial) && serial != gSilentCommand.load());
}

int boundMs() {
  int ms = gBoundMs.load();
  if (tQuietMs > 0) ms = std::min(ms, tQuietMs);
  return gQuitting.load() ? std::min(ms, kQuitBoundMs) : ms;
}

// One wait of the program for the server: the hook hears its begin, its idles and its end.
class Waiting {
 public:
  enum Outcome { Ready, Bound, Cancelled, Broken };
  Waiting() : hook_(tQuietMs > 0 ? nullptr : ownHook()) {}
  ~Waiting() {
    if (begun_) (*hook_)(DbWaitStep::End);
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

  // Waits until the socket can be read (or written) or the deadline; with `cancellable` the hook's
  // "Abbrechen" ends it.
  Outcome wait(int fd, bool forWrite, Clock::time_point deadline, bool cancellable = true) {
    if (fd < 0) return Broken;
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline) return Bound;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
      pollfd p{fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
      const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left + 1, kSliceMs)));
      if (r > 0) return Ready;
      if (r < 0 && errno != EINTR) return Broken;
      if (!hook_) continue;
      if (!begun_) {
        begun_ = true;
        (*hook_)(DbWaitStep::Begin);
      }
      if ((*hook_)(DbWaitStep::Idle) && cancellable) return Cancelled;
    }
  }

 private:
  DbWaitHook* hook_;
  bool begun_ = false;
};

// Asks the server to cancel the running statement. PQcancel connects anew and may wait for a
// silent server as long as TCP does: it runs on a thread of its own, which nobody waits for.
void sendCancel(pg_conn* conn) {
  PGcancel* cancel = PQgetCancel(conn);
  if (!cancel) return;
  std::thread([cancel] {
    char buf[256];
    PQcancel(cancel, buf, sizeof buf);
    PQfreeCancel(cancel);
  }).detach();
}

// ---------------------------------------------------------------------------------------------
// Failures in QUV's words

DbError kindOfState(const std::string& state, DbError cancelled) {
  if (state.size() != 5) return DbError::Other;
  const std::string cls = state.substr(0, 2);
  if (state == "40001" || state == "40P01") return DbError::Overtaken;
  if (state == "55P03") return DbError::Locked;
  if (state == "57014") return cancelled == DbError::None ? DbError::Timeout : cancelled;
  if (state == "42501" || state == "28000") return DbError::RightsMissing;
  if (state == "28P01") return DbError::PasswordRefused;
  if (state == "3D000") return DbError::DatabaseMissing;
  if (state == "57P03") return DbError::ServerAway;
  if (state == "53100") return DbError::DiskFull;
  if (cls == "23") return DbError::Refused;
  if (cls == "22") return DbError::OutOfRange;
  if (cls == "08" || state == "57P01" || state == "57P02") return DbError::Lost;
  return DbError::Other;
}

// The last SQLSTATE a message in libpq's verbose form names ("FATAL:  28P01: ..."): the only way
// to the code of a refusal while connecting.
std::string stateInMessage(std::string_view msg) {
  std::string found;
  for (std::size_t at = msg.find(":  "); at != std::string_view::npos; at = msg.find(":  ", at + 1)) {
    std::string_view rest = msg.substr(at + 3);
    if (rest.size() < 7 || rest[5] != ':' || rest[6] != ' ') continue;
    bool code = true;
    for (std::size_t i = 0; i < 5; ++i)
      code = code && ((rest[i] >= '0' && rest[i] <= '9') || (rest[i] >= 'A' && rest[i] <= 'Z'));
    if (code) found = std::string(rest.substr(0, 5));
  }
  return found;
}

bool connectionLost(Link& link) {
  if (link.conn && PQstatus(link.conn) == CONNECTION_OK) return false;
  link.lost = true;
  link.prepared.clear();
  return true;
}

// Notes a failure on the link: its kind, the server's words for the protocol, and the message.
void noteFailure(Link& link, DbError kind, std::string detail, std::string& error, std::string text = {}) {
  link.kind = kind;
  link.detail = trimmed(std::move(detail));
  error = text.empty() ? dbErrorText(kind) : std::move(text);
}

// A failed result (or none, when the connection broke) in QUV's words.
void noteResult(Link& link, const PGresult* res, std::string& error, DbError cancelled = DbError::None) {
  std::string detail = res ? PQresultErrorMessage(res) : "";
  if (detail.empty() && link.conn) detail = PQerrorMessage(link.conn);
  const std::string state = sqlState(res);
  DbError kind = kindOfState(state, cancelled);
  if (connectionLost(link)) kind = DbError::Lost;
  else if (state.empty() && cancelled != DbError::None) kind = cancelled;
  std::string text;
  if (kind == DbError::Other && !state.empty())
    text = "Der Datenbankserver hat die Anweisung abgelehnt (Fehlercode " + state + ").";
  noteFailure(link, kind, detail, error, text);
}

// Gives the connection up after a wait the server left unanswered: the lost connection.
void abandon(Link& link) {
  ++link.unanswered;
  if (tQuietMs > 0) tQuietLost = true;
  noteSilent();
  if (link.conn) PQfinish(link.conn);
  link.conn = nullptr;
  connectionLost(link);
}

// A connection statements can run on; a lost one says so in German.
bool usable(Link& link, std::string& error) {
  if (!link.opened) {
    error = "Die Datenbank ist nicht geöffnet.";
    link.kind = DbError::Other;
    return false;
  }
  if (link.lost || connectionLost(link)) {
    noteFailure(link, DbError::Lost, link.conn ? PQerrorMessage(link.conn) : "", error);
    return false;
  }
  return true;
}

// Collects what `sent` sent: the last result, or the first that failed. Null when nothing came
// (the connection broke, or the server left the bound and the cancel unanswered: then the link's
// connection is given up). *cancelled says why a cancel was sent (Timeout, Cancelled), else None.
PGresult* collect(Link& link, bool sent, DbError& cancelled) {
  cancelled = DbError::None;
  pg_conn* c = link.conn;
  if (!sent || !c) return nullptr;
  Waiting waiting;
  auto deadline = Clock::now() + std::chrono::milliseconds(boundMs());
  bool graceOver = false;
  // At the bound or the user's cancel: the server is asked to cancel, and gets a short time to say so.
  auto giveUp = [&](Waiting::Outcome o) {
    if (cancelled != DbError::None || o == Waiting::Broken) {
      graceOver = true;
      return;
    }
    cancelled = o == Waiting::Cancelled ? DbError::Cancelled : DbError::Timeout;
    sendCancel(c);
    const int grace = tQuietGraceMs > 0 ? std::min(gGraceMs.load(), tQuietGraceMs) : gGraceMs.load();
    deadline = Clock::now() + std::chrono::milliseconds(gQuitting.load() ? kQuitBoundMs / 2 : grace);
  };
  for (;;) {
    const int f = PQflush(c);
    if (f <= 0) break;
    const Waiting::Outcome o = waiting.wait(PQsocket(c), true, deadline);
    if (o == Waiting::Ready) continue;
    // Nothing went out: there is no statement to cancel.
    abandon(link);
    if (o == Waiting::Cancelled) cancelled = DbError::Cancelled;
    return nullptr;
  }
  PGresult* kept = nullptr;
  for (;;) {
    while (PQisBusy(c)) {
      const Waiting::Outcome o = waiting.wait(PQsocket(c), false, deadline, cancelled == DbError::None);
      if (o == Waiting::Ready) {
        if (!PQconsumeInput(c) && PQstatus(c) != CONNECTION_OK) break;
        continue;
      }
      giveUp(o);
      if (graceOver) {
        PQclear(kept);
        abandon(link);
        return nullptr;
      }
    }
    PGresult* r = PQgetResult(c);
    if (!r) break;
    const ExecStatusType st = PQresultStatus(r);
    const bool failed = st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY;
    const bool keptFailed = kept && PQresultStatus(kept) != PGRES_COMMAND_OK &&
                            PQresultStatus(kept) != PGRES_TUPLES_OK && PQresultStatus(kept) != PGRES_EMPTY_QUERY;
    if (keptFailed && !failed) {
      PQclear(r);
    } else {
      PQclear(kept);
      kept = r;
    }
    if (PQstatus(c) != CONNECTION_OK) break;
  }
  return kept;
}

// Runs a statement text as it is; on success the result in *keep when asked for.
bool exec(Link& link, const char* sql, std::string& error, PGresult** keep = nullptr) {
  DbError cancelled;
  PGresult* res = collect(link, link.conn && PQsendQuery(link.conn, sql) == 1, cancelled);
  const ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok) noteResult(link, res, error, cancelled);
  if (keep && ok) *keep = res;
  else PQclear(res);
  return ok;
}

constexpr int kSetupVersion = 5;

// Whether the database holds the objects of kSetup in this version.
bool setupCurrent(Link& link, std::string& error) {
  PGresult* res = nullptr;
  if (!exec(link, "SELECT to_regprocedure('quv_sql.quv_sql_version()') IS NOT NULL", error, &res)) return false;
  bool there = PQntuples(res) == 1 && std::string_view(PQgetvalue(res, 0, 0)) == "t";
  PQclear(res);
  if (!there) return false;
  res = nullptr;
  if (!exec(link, "SELECT quv_sql.quv_sql_version()", error, &res)) return false;
  bool current = PQntuples(res) == 1 && std::atoi(PQgetvalue(res, 0, 0)) >= kSetupVersion;
  PQclear(res);
  return current;
}

// The session's settings and, once per database, the objects of kSetup.
bool prepareSession(Link& link, std::string& error) {
  // A lock another desk holds is waited for a little less than the bound: the server's own code
  // then says so, instead of a cancel.
  const std::string settings = "SET client_min_messages = warning; SET lock_timeout = '" +
                               std::to_string(std::max(100, boundMs() * 4 / 5)) + "ms'";
  if (!exec(link, settings.c_str(), error)) return false;
  PGresult* res = nullptr;
  if (!setupCurrent(link, error)) {
    if (link.kind != DbError::None) return false;
    // Desks starting at once: one makes the objects, the others wait for it and find them.
    if (!exec(link, "BEGIN; SELECT pg_advisory_xact_lock(127127)", error)) return false;
    if (!setupCurrent(link, error) && !exec(link, kSetup, error)) {
      std::string ignored;
      exec(link, "ROLLBACK", ignored);
      if (link.kind == DbError::Other)
        error = "Die Datenbank auf dem Server kann nicht für QUV eingerichtet werden.";
      return false;
    }
    if (!exec(link, "COMMIT", error)) return false;
  }
  if (!link.server.zSchema.empty()) {
    if (!exec(link, ("CREATE SCHEMA IF NOT EXISTS " + quoteName(link.server.zSchema)).c_str(), error)) return false;
    link.schema = link.server.zSchema;
  } else {
    res = nullptr;
    if (!exec(link, "SELECT current_schema()", error, &res)) return false;
    link.schema = PQntuples(res) == 1 && !PQgetisnull(res, 0, 0) ? PQgetvalue(res, 0, 0) : "";
    PQclear(res);
    if (link.schema.empty()) {
      error = "Die Datenbank auf dem Server hat kein Schema für die Tabellen.";
      link.kind = DbError::Other;
      return false;
    }
  }
  if (!exec(link, ("SET search_path = " + quoteName(link.schema) + ", quv_sql, pg_catalog").c_str(), error))
    return false;
  // Every desk hears what the others commit.
  if (!exec(link, (std::string("LISTEN ") + kChangeChannel).c_str(), error)) return false;
  // The session's mark of a working desk ends with the session; a new one holds it again.
  return !link.deskHere || exec(link, "SELECT quv_sql.quv_desk_here()", error);
}

// Whether the name of the server's computer is known (a name, or an address); a folder of a local
// socket counts as known.
bool hostKnown(const std::string& host, std::string& detail) {
  if (host.empty() || host[0] == '/' || host[0] == '@') return true;
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (found) ::freeaddrinfo(found);
  if (rc == 0) return true;
  detail = std::string("getaddrinfo: ") + ::gai_strerror(rc);
  return rc != EAI_NONAME && rc != EAI_FAIL
#ifdef EAI_NODATA
         && rc != EAI_NODATA
#endif
      ;
}

// Why connecting failed, in QUV's words: by the SQLSTATE the server sent while refusing, else by
// how far the attempt came (the server reached or not).
void noteConnectFailure(Link& link, bool reached, std::string& error) {
  const DbServer& s = link.server;
  const std::string where = s.zHost + ":" + std::to_string(s.iPort);
  const std::string detail = link.conn ? PQerrorMessage(link.conn) : "kein Speicher";
  const std::string state = stateInMessage(detail);
  DbError kind = state.empty() ? DbError::Other : kindOfState(state, DbError::None);
  if (state.empty() && !reached) kind = DbError::ServerAway;
  else if (state.empty() && s.zPassword.empty()) kind = DbError::PasswordRefused;
  std::string text;
  switch (kind) {
    case DbError::PasswordRefused:
      text = "Der Datenbankserver " + where + " hat die Anmeldung abgelehnt: Benutzer „" + s.zUser +
             "“ oder Passwort stimmen nicht.";
      break;
    case DbError::ServerAway:
      text = "Der Datenbankserver " + where + " ist nicht erreichbar: Er lehnt die Verbindung ab oder läuft nicht.";
      break;
    case DbError::DatabaseMissing:
      text = "Die Datenbank „" + s.zDatabase + "“ gibt es auf dem Datenbankserver " + where + " nicht.";
      break;
    case DbError::RightsMissing:
      text = "Der Datenbankserver " + where + " lässt den Benutzer „" + s.zUser +
             "“ für die Datenbank „" + s.zDatabase + "“ nicht zu.";
      break;
    case DbError::Other:
      text = state == "53300" ? "Der Datenbankserver " + where + " nimmt keine weiteren Verbindungen an."
                              : "Der Datenbankserver " + where + " hat die Verbindung abgelehnt.";
      break;
    default:
      break;
  }
  noteFailure(link, kind, detail, error, text);
}

bool open(Link& link, std::string& error) {
  const DbServer& s = link.server;
  link.kind = DbError::None;
  link.detail.clear();
  const std::string where = s.zHost + ":" + std::to_string(s.iPort);
  std::string detail;
  if (!hostKnown(s.zHost, detail)) {
    noteFailure(link, DbError::HostUnknown, detail, error,
                "Der Rechner „" + s.zHost + "“ ist nicht bekannt: Bitte Name oder Adresse des Datenbankservers prüfen.");
    return false;
  }
  const std::string port = std::to_string(s.iPort);
  const std::string timeout = std::to_string(std::max(1, boundMs() / 1000));
  const std::string userTimeout = std::to_string(std::max(1000, boundMs()));
  // Keep-alives find a peer gone silent (a cable cut, a sleeping laptop) within seconds, and
  // tcp_user_timeout ends a connection whose sent data stays unacknowledged for the bound.
  const char* keys[] = {"host",       "port",           "dbname",         "user",      "password",
                        "connect_timeout", "application_name", "client_encoding", "keepalives", "keepalives_idle",
                        "keepalives_interval", "keepalives_count", "tcp_user_timeout", nullptr};
  const char* values[] = {s.zHost.c_str(), port.c_str(), s.zDatabase.c_str(), s.zUser.c_str(), s.zPassword.c_str(),
                          timeout.c_str(), "QUV", "UTF8", "1", "5", "2", "3", userTimeout.c_str(), nullptr};
  link.conn = PQconnectStartParams(keys, values, 0);
  if (link.conn) PQsetErrorVerbosity(link.conn, PQERRORS_VERBOSE);
  bool reached = false;
  PostgresPollingStatusType poll = PGRES_POLLING_WRITING;
  if (!link.conn || PQstatus(link.conn) == CONNECTION_BAD) poll = PGRES_POLLING_FAILED;
  {
    Waiting waiting;
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs());
    while (poll != PGRES_POLLING_OK && poll != PGRES_POLLING_FAILED) {
      const Waiting::Outcome o = waiting.wait(PQsocket(link.conn), poll == PGRES_POLLING_WRITING, deadline);
      if (o == Waiting::Bound || o == Waiting::Cancelled) {
        PQfinish(link.conn);
        link.conn = nullptr;
        noteSilent();
        if (o == Waiting::Cancelled)
          noteFailure(link, DbError::Cancelled, "", error);
        else
          noteFailure(link, DbError::Timeout, "", error, "Der Datenbankserver " + where + " antwortet nicht.");
        return false;
      }
      poll = PQconnectPoll(link.conn);
      const ConnStatusType cs = PQstatus(link.conn);
      if (cs != CONNECTION_STARTED && cs != CONNECTION_BAD && cs != CONNECTION_NEEDED) reached = true;
    }
  }
  if (poll != PGRES_POLLING_OK || PQstatus(link.conn) != CONNECTION_OK) {
    noteConnectFailure(link, reached, error);
    if (link.conn) PQfinish(link.conn);
    link.conn = nullptr;
    return false;
  }
  // The server answers again.
  gSilentUntilMs = 0;
  PQsetErrorVerbosity(link.conn, PQERRORS_DEFAULT);
  // Statements are sent without blocking, so a wait for the server is always one of ours.
  PQsetnonblocking(link.conn, 1);
  link.prepared.clear();
  link.lost = false;
  // The server's notices (its goodbye when it stops among them) are no output of the program.
  PQsetNoticeProcessor(link.conn, [](void*, const char*) {}, nullptr);
  if (!prepareSession(link, error)) {
    if (link.conn) PQfinish(link.conn);
    link.conn = nullptr;
    return false;
  }
  return true;
}

bool isWordAt(std::string_view sql, std::string_view word) {
  std::size_t i = 0;
  while (i < sql.size() && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\n' || sql[i] == '\r' || sql[i] == '('))
    ++i;
  if (sql.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    char c = sql[i + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != word[k]) return false;
  }
  return true;
}

// Statements worth keeping prepared: the ones that carry values.
bool cacheable(std::string_view sql) {
  for (std::string_view w : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "VALUES"})
    if (isWordAt(sql, w)) return true;
  return false;
}

void evictOne(Link& link) {
  auto oldest = link.prepared.end();
  for (auto it = link.prepared.begin(); it != link.prepared.end(); ++it)
    if (oldest == link.prepared.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
  if (oldest == link.prepared.end()) return;
  std::string ignored;
  exec(link, ("DEALLOCATE " + oldest->second.name).c_str(), ignored);
  link.prepared.erase(oldest);
}

std::string numberText(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

}  // namespace

Link::~Link() { disconnect(*this); }

Rows::~Rows() {
  if (res) PQclear(res);
}

std::string quoteName(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::unique_ptr<Link> connect(const DbServer& server, std::string& label, std::string* error,
                              DbFailure* failure) {
  auto link = std::make_unique<Link>();
  link->server = server;
  std::string e;
  if (server.zHost.empty() || server.zDatabase.empty() || server.zUser.empty()) {
    if (error) *error = "Für den Datenbankserver fehlen Rechner, Datenbank oder Benutzer.";
    if (failure) *failure = DbFailure{DbError::Other, ""};
    return nullptr;
  }
  if (!open(*link, e)) {
    if (error) *error = e;
    if (failure) *failure = DbFailure{link->kind, link->detail};
    return nullptr;
  }
  link->opened = true;
  label = "postgresql://" + server.zUser + "@" + server.zHost + ":" + std::to_string(server.iPort) + "/" +
          server.zDatabase + (server.zSchema.empty() ? "" : "?schema=" + server.zSchema);
  return link;
}

void disconnect(Link& link) {
  link.opened = false;
  if (link.conn) PQfinish(link.conn);
  link.conn = nullptr;
  link.prepared.clear();
  link.locked.clear();
  link.idTransaction = false;
}

bool isOpen(const Link& link) { return link.opened; }

bool dropped(Link& link) {
  if (!link.conn || link.lost) return true;
  // The server's last words (a stop or restart ends every connection) and the closed socket come
  // in two reads; neither waits.
  for (int i = 0; i < 2 && PQstatus(link.conn) == CONNECTION_OK; ++i)
    if (!PQconsumeInput(link.conn)) break;
  return connectionLost(link);
}

bool reconnectIfLost(Link& link, std::string& error, bool asked) {
  if (!link.opened) return false;
  if (link.conn && !connectionLost(link)) return true;
  if (link.conn) PQfinish(link.conn);
  link.conn = nullptr;
  link.locked.clear();
  link.idTransaction = false;
  // At the program's end nothing connects again: the end waits for no server. Nor does a quiet
  // look that has lost a connection already.
  if (gQuitting.load() || (tQuietMs > 0 && tQuietLost) || heldOff(asked)) {
    link.lost = true;
    noteFailure(link, DbError::Lost, "", error);
    return false;
  }
  if (!open(link, error)) {
    link.lost = true;
    if (tQuietMs > 0) tQuietLost = true;
    // Why it could not connect goes to the protocol; the user reads the one sentence of the lost connection.
    noteFailure(link, DbError::Lost, error + (link.detail.empty() ? "" : " " + link.detail), error);
    return false;
  }
  link.reconnected = true;
  return true;
}

bool markDeskHere(Link& link, std::string& error) {
  link.kind = DbError::None;
  if (!usable(link, error) || !exec(link, "SELECT quv_sql.quv_desk_here()", error)) return false;
  link.deskHere = true;
  return true;
}

bool answers(Link& link) {
  if (!link.ping) link.ping = std::make_shared<Link::Ping>();
  std::shared_ptr<Link::Ping> ping = link.ping;
  if (!ping->running.exchange(true)) {
    const DbServer s = link.server;
    std::thread([ping, s] {
      const std::string port = std::to_string(s.iPort);
      const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", "application_name", nullptr};
      const char* values[] = {s.zHost.c_str(), port.c_str(), s.zDatabase.c_str(), s.zUser.c_str(), "2", "QUV",
                              nullptr};
      ping->answered = PQpingParams(keys, values, 0) == PQPING_OK ? 1 : 0;
      ping->running = false;
    }).detach();
    // A server that runs answers within a few milliseconds; one that is silent is not waited for.
    const auto until = Clock::now() + std::chrono::milliseconds(100);
    while (ping->running.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ping->answered.load() == 1;
}

TxState txState(const Link& link) {
  if (!link.conn) return TxState::Idle;
  switch (PQtransactionStatus(link.conn)) {
    case PQTRANS_IDLE: return TxState::Idle;
    case PQTRANS_INTRANS:
    case PQTRANS_ACTIVE: return TxState::Open;
    case PQTRANS_INERROR: return TxState::Failed;
    default: return TxState::Unknown;
  }
}

bool runPlain(Link& link, const std::string& sql, std::string& error) {
  link.kind = DbError::None;
  if (!usable(link, error)) return false;
  return exec(link, sql.c_str(), error);
}

bool run(Link& link, std::string_view accessSql, const DbParams& params, std::unique_ptr<Rows>* rows,
         std::string& error) {
  if (rows) rows->reset();
  link.kind = DbError::None;
  if (!usable(link, error)) return false;
  int expected = 0;
  const std::string sql = dbRewriteServer(accessSql, &expected);
  if (expected != static_cast<int>(params.size())) {
    error = "Falsche Anzahl von Parametern: erwartet " + std::to_string(expected) + ", übergeben " +
            std::to_string(params.size()) + ".";
    link.kind = DbError::Other;
    return false;
  }
  // Values go as text; the server takes each one's type from where it stands, as SQLite takes a
  // column's affinity. Floating-point values say their type, since "2.5" fits no integer column.
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  std::vector<Oid> types(params.size(), 0);
  std::string signature;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const auto& v = params[i].v;
    if (auto* n = std::get_if<std::int64_t>(&v)) {
      texts[i] = std::to_string(*n);
    } else if (auto* d = std::get_if<double>(&v)) {
      texts[i] = numberText(*d);
      types[i] = kFloat8;
    } else if (auto* s = std::get_if<std::string>(&v)) {
      if (s->find('\0') != std::string::npos) {
        error = "Ein Text mit einem Nullzeichen (Zeichen 0) kann auf dem Datenbankserver nicht gespeichert werden.";
        link.kind = DbError::OutOfRange;
        return false;
      }
      texts[i] = *s;
    } else {
      continue;  // NULL
    }
    values[i] = texts[i].c_str();
  }
  for (Oid t : types) signature += t == kFloat8 ? 'd' : '-';

  PGresult* res = nullptr;
  DbError cancelled = DbError::None;
  const int n = static_cast<int>(params.size());
  if (cacheable(sql)) {
    const std::string key = sql + '\x1f' + signature;
    auto it = link.prepared.find(key);
    if (it == link.prepared.end()) {
      if (link.prepared.size() >= kPreparedLimit) evictOne(link);
      if (!link.conn) return usable(link, error);
      std::string name = "quv_s" + std::to_string(++link.names);
      PGresult* p =
          collect(link, PQsendPrepare(link.conn, name.c_str(), sql.c_str(), n, types.data()) == 1, cancelled);
      if (p && PQresultStatus(p) != PGRES_COMMAND_OK && sqlState(p) == "42P18") {
        // A value whose place names no type (SELECT ? ...): whole numbers as bigint, texts as text.
        PQclear(p);
        std::vector<Oid> typed = types;
        for (std::size_t i = 0; i < params.size(); ++i)
          if (typed[i] == 0) typed[i] = std::holds_alternative<std::int64_t>(params[i].v) ? kInt8 : kText;
        p = collect(link, PQsendPrepare(link.conn, name.c_str(), sql.c_str(), n, typed.data()) == 1, cancelled);
      }
      if (!p || PQresultStatus(p) != PGRES_COMMAND_OK) {
        noteResult(link, p, error, cancelled);
        PQclear(p);
        return false;
      }
      PQclear(p);
      it = link.prepared.emplace(key, Link::Prepared{name, 0}).first;
    }
    it->second.lastUse = ++link.uses;
    res = collect(link,
                  PQsendQueryPrepared(link.conn, it->second.name.c_str(), n, values.data(), nullptr, nullptr, 0) == 1,
                  cancelled);
  } else {
    res = collect(link,
                  PQsendQueryParams(link.conn, sql.c_str(), n, types.data(), values.data(), nullptr, nullptr, 0) == 1,
                  cancelled);
  }
  ExecStatusType st = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
    noteResult(link, res, error, cancelled);
    PQclear(res);
    return false;
  }
  const char* changed = PQcmdTuples(res);
  link.changes = changed && *changed ? std::atoll(changed) : 0;
  if (isWordAt(sql, "ALTER")) {
    // A changed column makes the server refuse a prepared statement whose rows it changes ("cached
    // plan must not change result type"): they are prepared anew.
    link.prepared.clear();
    std::string ignored;
    exec(link, "DEALLOCATE ALL", ignored);
    link.kind = DbError::None;
  }
  if (rows && st == PGRES_TUPLES_OK) {
    auto r = std::make_unique<Rows>();
    r->res = res;
    r->count = PQntuples(res);
    *rows = std::move(r);
  } else if (rows) {
    auto r = std::make_unique<Rows>();
    r->res = res;
    r->count = 0;
    *rows = std::move(r);
  } else {
    PQclear(res);
  }
  return true;
}

std::string notifySql(const Link& link) {
  std::string literal = "'";
  for (char ch : link.schema) literal += ch == '\'' ? std::string("''") : std::string(1, ch);
  return std::string("NOTIFY ") + kChangeChannel + ", " + literal + "'";
}

bool changedElsewhere(Link& link) {
  if (!link.conn || link.lost || connectionLost(link)) return false;
  const bool back = link.reconnected;
  link.reconnected = false;
  PQconsumeInput(link.conn);
  const int self = PQbackendPID(link.conn);
  bool changed = false;
  while (PGnotify* n = PQnotifies(link.conn)) {
    if (n->be_pid != self && link.schema == (n->extra ? n->extra : "")) changed = true;
    PQfreemem(n);
  }
  return changed || back;
}

int columnCount(const Rows& r) { return r.res ? PQnfields(r.res) : 0; }

std::string columnName(const Rows& r, int col) {
  const char* n = r.res ? PQfname(r.res, col) : nullptr;
  return n ? n : "";
}

DbKind columnKind(const Rows& r, int col) {
  if (!r.res || col < 0 || col >= PQnfields(r.res)) return DbKind::Null;
  switch (PQftype(r.res, col)) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8: return DbKind::Integer;
    case kFloat4: return DbKind::Float;
    case kFloat8:
    case kNumeric: return DbKind::Double;
    case kBytea: return DbKind::Blob;
    default: return DbKind::Text;
  }
}

std::string columnType(const Rows& r, int col) {
  switch (columnKind(r, col)) {
    case DbKind::Integer: return "INTEGER";
    case DbKind::Float: return "REAL";
    case DbKind::Double: return "FLOAT";
    case DbKind::Blob: return "BLOB";
    case DbKind::Text: return "TEXT";
    default: return "";
  }
}

bool isNull(const Rows& r, int row, int col) { return !r.res || PQgetisnull(r.res, row, col); }

std::string_view text(const Rows& r, int row, int col) {
  if (isNull(r, row, col)) return {};
  return std::string_view(PQgetvalue(r.res, row, col), static_cast<std::size_t>(PQgetlength(r.res, row, col)));
}

std::int64_t toInt64(const Rows& r, int row, int col) {
  if (isNull(r, row, col)) return 0;
  const char* v = PQgetvalue(r.res, row, col);
  if (PQftype(r.res, col) == kBool) return v[0] == 't' ? 1 : 0;
  if (PQftype(r.res, col) == kFloat8 || PQftype(r.res, col) == kFloat4 || PQftype(r.res, col) == kNumeric)
    return static_cast<std::int64_t>(std::strtod(v, nullptr));
  return std::strtoll(v, nullptr, 10);
}

double toDouble(const Rows& r, int row, int col) {
  if (isNull(r, row, col)) return 0.0;
  const char* v = PQgetvalue(r.res, row, col);
  if (PQftype(r.res, col) == kBool) return v[0] == 't' ? 1.0 : 0.0;
  return std::strtod(v, nullptr);
}

bool readSchema(Link& link, std::vector<DbSchemaTable>& tables, std::vector<std::string>& indexes,
                std::string& error) {
  tables.clear();
  indexes.clear();
  std::unique_ptr<Rows> rows;
  if (!run(link,
           "SELECT cl.relname, a.attname FROM pg_class cl JOIN pg_attribute a ON a.attrelid = cl.oid"
           " WHERE cl.relnamespace = to_regnamespace(current_schema())::oid AND cl.relkind IN ('r', 'v', 'p')"
           " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY cl.relname, a.attnum",
           {}, &rows, error))
    return false;
  for (int i = 0; i < rows->count; ++i) {
    std::string table(text(*rows, i, 0));
    if (tables.empty() || tables.back().name != table) tables.push_back(DbSchemaTable{table, {}});
    tables.back().columns.emplace_back(text(*rows, i, 1));
  }
  if (!run(link, "SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()", {}, &rows, error))
    return false;
  for (int i = 0; i < rows->count; ++i) indexes.emplace_back(text(*rows, i, 0));
  return true;
}

}  // namespace rt::pg

namespace rt {

void dbSetWaitHook(DbWaitHook hook) {
  pg::HookSlot& h = pg::hookSlot();
  std::lock_guard<std::mutex> lock(h.mutex);
  h.hook = std::move(hook);
  h.owner = std::this_thread::get_id();
}

void dbSetWaitBoundMs(int ms) { pg::gBoundMs = std::max(100, ms); }
int dbWaitBoundMs() { return pg::gBoundMs.load(); }
void dbSetWaitGraceMs(int ms) { pg::gGraceMs = std::max(50, ms); }
void dbSetUserCommandProbe(std::function<bool(unsigned long long* serial)> probe) {
  std::lock_guard<std::mutex> lock(pg::gProbeMutex);
  pg::gProbe = std::move(probe);
  pg::gProbeThread = std::this_thread::get_id();
}
void dbSetQuitting(bool quitting) { pg::gQuitting = quitting; }

DbQuietWaits::DbQuietWaits(int ms, int graceMs) : previous_(pg::tQuietMs), previousGrace_(pg::tQuietGraceMs) {
  const int own = std::max(1, ms);
  pg::tQuietMs = previous_ > 0 ? std::min(previous_, own) : own;
  if (graceMs > 0) pg::tQuietGraceMs = previousGrace_ > 0 ? std::min(previousGrace_, graceMs) : graceMs;
  if (previous_ == 0) pg::tQuietLost = false;
}
DbQuietWaits::~DbQuietWaits() {
  pg::tQuietMs = previous_;
  pg::tQuietGraceMs = previousGrace_;
  if (previous_ == 0) pg::tQuietLost = false;
}
bool dbQuitting() { return pg::gQuitting.load(); }

}  // namespace rt
