// Tests of several desks run each desk as a program of its own: the test program started again with
// one test chosen, the desk's role and the schema of the server database in its environment.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../db/writers_test.h"
#include "rt/fs.h"
#include "rt/sys.h"

namespace testdesk {

// Runs the test `test` of this program as the desk `role` on the schema to its end; "" when it did
// its work, else what it wrote. `atMs` (milliseconds since the epoch) is the common moment desks
// started together begin at; `more` adds settings to the environment (" NAME='value'").
inline std::string run(const std::string& test, const std::string& role, const std::string& schema,
                       std::int64_t atMs = 0, const std::string& more = "") {
  char exe[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "Programm nicht gefunden";
  const std::string out = rt::sysDataDir() + "desk-" + role + "-" + schema + ".txt";
  // The desk runs its one test even when the parent is one shard of a run: gtest's shard variables
  // would deal that test to another shard and the desk would run nothing.
  const std::string cmd = "unset GTEST_SHARD_INDEX GTEST_TOTAL_SHARDS GTEST_SHARD_STATUS_FILE; QUV_DESK_ROLE=" + role + " QUV_DESK_SCHEMA=" + schema +
                          (atMs > 0 ? " QUV_DESK_AT=" + std::to_string(atMs) : std::string()) + more + " '" +
                          std::string(exe, n) + "' --gtest_filter=" + test + " >'" + out + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::string text;
  rt::fsReadFile(out, text);
  if (rc == 0 && text.find("[       OK ] " + test) != std::string::npos) return "";
  return role + ": " + text;
}

// A heat file dropped into a folder desks are watching, as a timing console writes it: whole, under
// its name at once. Written beside it under a hidden name first (the watch passes over those), since
// the temporary name of a plain atomic write still reads as a heat file's name and a desk on a busy
// machine may find it standing still for two looks.
inline bool dropHeatFile(const std::string& folder, const std::string& name, const std::string& bytes) {
  const std::string hidden = rt::fsWithSlash(folder) + "." + name + ".neu";
  if (!rt::fsWriteFileAtomic(hidden, bytes)) return false;
  return std::rename(hidden.c_str(), (rt::fsWithSlash(folder) + name).c_str()) == 0;
}

// The fixture of a desk: skipped unless started as one; the competition database in the schema
// the environment names, on the server of the tests.
class DeskFixture : public WritersTest {
 protected:
  void SetUp() override {
    const char* role = std::getenv("QUV_DESK_ROLE");
    if (!role || !*role) GTEST_SKIP() << "runs only as a desk of a test of several desks";
    role_ = role;
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    ASSERT_TRUE(onServer());
    dbDatabaseWk().zServerSchema = std::getenv("QUV_DESK_SCHEMA");
    resInit();
    ASSERT_EQ(startDatabases(), 1);
  }
  std::string role_;
};

}  // namespace testdesk
