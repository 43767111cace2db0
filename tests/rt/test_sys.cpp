#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

TEST(Sys, SharedMemoryNameIsTheUsersOwn) {
  std::string name = "quvTestUid" + std::to_string(getpid());
  EXPECT_EQ(sysShmName(name), "/" + name + "." + std::to_string(geteuid()));
  // Another user's block under the plain name (here: one this process cannot open) is no obstacle.
  std::string plain = "/dev/shm/" + name;
  ASSERT_TRUE(fsWriteFileAtomic(plain, "fremd"));
  ASSERT_EQ(::chmod(plain.c_str(), 0), 0);
  SysSharedMemory own;
  EXPECT_TRUE(sysShmCreate(name, 808, own));
  EXPECT_TRUE(fsExists("/dev/shm" + sysShmName(name)));
  sysShmClose(own);
  ::unlink(plain.c_str());
}

TEST(Sys, SharedMemoryTellsWhetherItsCreatorIsThereAndWhetherItIsWhole) {
  std::string name = "quvTestAlive" + std::to_string(getpid());
  SysSharedMemory owner, user;
  ASSERT_TRUE(sysShmCreate(name, 808, owner));
  ASSERT_TRUE(sysShmOpen(name, 808, user));
  EXPECT_TRUE(sysShmCreatorAlive(owner));
  EXPECT_TRUE(sysShmCreatorAlive(user));
  EXPECT_TRUE(sysShmIntact(user));
  // A second creator is refused while the first has the block.
  SysSharedMemory second;
  EXPECT_FALSE(sysShmCreate(name, 808, second));

  // A peer shrinks the block: both sides see it before touching the mapping.
  ASSERT_EQ(::ftruncate(user.fd, 0), 0);
  EXPECT_FALSE(sysShmIntact(user));
  EXPECT_FALSE(sysShmIntact(owner));
  ASSERT_EQ(::ftruncate(user.fd, 808), 0);
  EXPECT_TRUE(sysShmIntact(user));

  // The creator ends without removing the block (as a killed program does): the opener can tell,
  // and a new creator takes the block over.
  ::close(owner.fd);
  ::munmap(owner.data, owner.size);
  EXPECT_FALSE(sysShmCreatorAlive(user));
  SysSharedMemory next;
  ASSERT_TRUE(sysShmCreate(name, 808, next));
  EXPECT_TRUE(sysShmCreatorAlive(user));
  sysShmClose(user);
  sysShmClose(next);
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
