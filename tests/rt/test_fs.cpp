#include <gtest/gtest.h>
#include <sys/stat.h>

#include "rt/fs.h"
#include "rt/sys.h"

using namespace rt;

TEST(Fs, WriteReadCopyMoveDelete) {
  std::string dir = sysDataDir() + "a/b/";
  ASSERT_TRUE(fsMakeDirs(dir));
  std::string f = dir + "datei.txt";
  ASSERT_TRUE(fsWriteFileAtomic(f, "Grüße"));
  EXPECT_EQ(fsSize(f), 7);
  std::string text;
  ASSERT_TRUE(fsReadFile(f, text));
  EXPECT_EQ(text, "Grüße");
  ASSERT_TRUE(fsCopy(f, dir + "kopie.txt"));
  std::string error;
  EXPECT_FALSE(fsCopy(f, dir + "kopie.txt", false, &error));
  EXPECT_NE(error.find("existiert bereits"), std::string::npos);
  ASSERT_TRUE(fsMove(dir + "kopie.txt", dir + "neu.txt"));
  EXPECT_FALSE(fsExists(dir + "kopie.txt"));
  auto list = fsList(dir, "*.TXT");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "datei.txt");
  EXPECT_EQ(list[1].name, "neu.txt");
  EXPECT_TRUE(fsDelete(dir + "neu.txt"));
  EXPECT_FALSE(fsDelete(dir + "neu.txt", &error));
  EXPECT_TRUE(fsDeleteTree(sysDataDir() + "a"));
  EXPECT_FALSE(fsExists(dir));
}

TEST(Fs, AtomicWriteLeavesNoTempAndKeepsPrivateMode) {
  std::string f = sysDataDir() + "geheim.xml";
  ASSERT_TRUE(fsWriteFileAtomic(f, "1"));
  ASSERT_TRUE(fsSetPrivate(f));
  ASSERT_TRUE(fsWriteFileAtomic(f, "2"));
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(fsList(sysDataDir()).size(), 1u);
}

TEST(Fs, WriteIntoMissingFolderFailsWithMessage) {
  std::string error;
  EXPECT_FALSE(fsWriteFileAtomic(sysDataDir() + "fehlt/x.txt", "x", &error));
  EXPECT_NE(error.find("konnte nicht geschrieben werden"), std::string::npos);
  std::string out;
  EXPECT_FALSE(fsReadFile(sysDataDir() + "fehlt.txt", out, &error));
  EXPECT_EQ(fsSize(sysDataDir() + "fehlt.txt"), -1);
}

// Read in one go by size; files without a size (pipes, /proc) and empty ones read as well.
TEST(Fs, ReadFileOfEverySize) {
  std::string big(300 * 1024 + 7, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  for (const std::string& content : {std::string(), std::string("x"), big}) {
    std::string f = sysDataDir() + "lesen.bin";
    ASSERT_TRUE(fsWriteFileAtomic(f, content));
    std::string out = "alt";
    ASSERT_TRUE(fsReadFile(f, out));
    EXPECT_EQ(out, content);
  }
  std::string status;
  ASSERT_TRUE(fsReadFile("/proc/self/status", status));
  EXPECT_NE(status.find("VmRSS"), std::string::npos);
  std::string out, error;
  EXPECT_FALSE(fsReadFile(sysDataDir(), out, &error));  // a folder
  EXPECT_NE(error.find("konnte nicht gelesen werden"), std::string::npos);
}

TEST(Fs, PathPieces) {
  EXPECT_EQ(fsDirName("/a/b/c.tar.gz"), "/a/b/");
  EXPECT_EQ(fsFileName("/a/b/c.tar.gz"), "c.tar.gz");
  EXPECT_EQ(fsBaseName("/a/b/c.tar.gz"), "c.tar");
  EXPECT_EQ(fsExtension("/a/b/c.tar.gz"), "gz");
  EXPECT_EQ(fsExtension("/a/.hidden"), "");
  EXPECT_EQ(fsWithSlash("/a"), "/a/");
  EXPECT_EQ(fsWithSlash("/a/"), "/a/");
}

TEST(Fs, SecretWriteIsPrivateFromTheStart) {
  std::string f = sysDataDir() + "konten.xml";
  ASSERT_TRUE(fsWriteFileAtomic(f, "passwort", nullptr, true));
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string g = sysDataDir() + "offen.xml";
  ASSERT_TRUE(fsWriteFileAtomic(g, "x"));
  ASSERT_EQ(stat(g.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & 0044, 0u);  // a plain file stays readable as usual
}

TEST(Fs, UmaskIsReadWithoutChangingIt) {
  mode_t old = ::umask(027);
  EXPECT_EQ(fsUmask(), 027u);
  EXPECT_EQ(fsUmask(), 027u);
  std::string f = sysDataDir() + "neu.txt";
  ASSERT_TRUE(fsWriteFileAtomic(f, "x"));
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ::umask(old);
}
