#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "rt/fs.h"
#include "rt/sys.h"

using namespace rt;

TEST(Sys, DataDirFollowsEnvironment) {
  std::string dir = sysDataDir();
  EXPECT_EQ(dir, std::string(std::getenv("QUV_DATA_DIR")));
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(fsIsDir(dir));
  EXPECT_EQ(sysTempDir().back(), '/');
  EXPECT_EQ(sysHomeDir().back(), '/');
  EXPECT_TRUE(fsIsDir(sysProgramDir()));
}

TEST(Sys, SecondLockHolderIsRefused) {
  int first = sysLockAcquire("instanz");
  ASSERT_GE(first, 0);
  // flock locks belong to the open file description: a second open is a second holder.
  EXPECT_EQ(sysLockAcquire("instanz"), -1);
  sysLockRelease(first);
  int again = sysLockAcquire("instanz");
  EXPECT_GE(again, 0);
  sysLockRelease(again);
}

TEST(Sys, SharedMemoryCreateOpenRemove) {
  std::string name = "quvTest" + std::to_string(getpid());
  SysSharedMemory owner, user;
  ASSERT_TRUE(sysShmCreate(name, 808, owner));
  ASSERT_TRUE(sysShmOpen(name, 808, user));
  std::memcpy(owner.data, "hallo", 6);
  EXPECT_STREQ(static_cast<const char*>(user.data), "hallo");
  sysShmClose(user);
  sysShmClose(owner);
  SysSharedMemory gone;
  std::string error;
  EXPECT_FALSE(sysShmOpen(name, 808, gone, &error));
  EXPECT_NE(error.find("nicht vorhanden"), std::string::npos);
}

TEST(Sys, StartProgramAndSeeProcesses) {
  int pid = sysRunProgram("/bin/sh", {"-c", "exit 3"});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(sysWaitProgram(pid), 3);
  std::string error;
  EXPECT_EQ(sysRunProgram("/gibt/es/nicht", {}, &error), -1);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(sysProcessList().empty());
  EXPECT_FALSE(sysProcessRunning("kein-solcher-prozess"));
}
