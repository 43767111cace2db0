// Shared parts of the database benchmarks: a fresh data folder with both databases as at a first
// start, the bare engine on such a file, and medians of repeated runs.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/sys.h"
#include "db/db.h"
#include "db/dbcache.h"

namespace bench {

struct Fixture {
  std::string dir;
  // configure runs before the databases open (e.g. to point the competition database at a server),
  // closed after they are closed, before the folder goes.
  explicit Fixture(const std::function<void()>& configure = {}, std::function<void()> closed = {})
      : closed_(std::move(closed)) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quv-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    setenv("QUV_DATA_DIR", (dir + "/").c_str(), 1);
    sysSetMessageHandlers([](const std::string&, const std::string&, std::int64_t) {},
                          [](const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t,
                             const std::string&, std::int64_t, const std::string&, std::int64_t,
                             const std::string&) -> std::int64_t { return 1; });
    dbReset();
    dbRegister();
    if (configure) configure();
    if (!dbInit()) std::abort();
  }
  ~Fixture() {
    dbFree();
    dbReset();
    if (closed_) closed_();
    std::filesystem::remove_all(dir);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

 private:
  std::function<void()> closed_;
};

// The engine alone on a database file the program made (same tables and indexes), in the journal
// mode and with the page cache the program uses.
struct Bare {
  sqlite3* db = nullptr;
  explicit Bare(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    // The program's text columns and their indexes name its case-blind collation; the engine
    // cannot write them without one of that name. A plain ASCII one stands in for it.
    sqlite3_create_collation(db, "DE_NOCASE", SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                               int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                                        na < nb ? na : nb);
                               return c ? c : na - nb;
                             });
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    exec("PRAGMA cache_size = -" + std::to_string(dbCacheKiB(std::filesystem::file_size(path))));
  }
  ~Bare() { sqlite3_close(db); }
  Bare(const Bare&) = delete;
  Bare& operator=(const Bare&) = delete;
  void exec(const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), msg ? msg : "");
      std::abort();
    }
  }
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
      std::abort();
    }
    return st;
  }
  static void step(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) {
      std::fprintf(stderr, "%s: %s\n", sqlite3_sql(st), sqlite3_errmsg(sqlite3_db_handle(st)));
      std::abort();
    }
    sqlite3_reset(st);
  }
};

// A text column of the current row, copied out (empty for NULL).
inline std::string columnText(sqlite3_stmt* st, int c) {
  const unsigned char* t = sqlite3_column_text(st, c);
  return std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
}

using Clock = std::chrono::steady_clock;
inline double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

}  // namespace bench
