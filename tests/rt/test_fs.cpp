/*
 * Exercises the rt file functions on a real file system and checks the results partly through the
 * same functions, partly through stat(). Paths are built by appending names straight to
 * sysDataDir(), so that string has to end in a slash. Failing calls are checked by their return
 * value, several also by a piece of the German message they put into the optional error string.
 * The test that counts directory entries needs the data folder to be empty when it starts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rt/fs.h"
#include "rt/sys.h"

using namespace rt;

TEST(Fs, WriteReadCopyMoveDelete) {
  std::string dir = sysDataDir() + "a/b/";
  ASSERT_TRUE(fsMakeDirs(dir));
  std::string f = dir + "datei.txt";
  ASSERT_TRUE(fsWriteFileAtomic(f, "Grüße"));
  // The size counts bytes, not characters: three ASCII letters plus two bytes each for ü and ß in
  // UTF-8 make 7.
  EXPECT_EQ(fsSize(f), 7);
  std::string text;
  ASSERT_TRUE(fsReadFile(f, text));
  EXPECT_EQ(text, "Grüße");
  ASSERT_TRUE(fsCopy(f, dir + "kopie.txt"));
  std::string error;
  // With false as third argument an existing target is refused, and kopie.txt is there from the
  // copy above.
  EXPECT_FALSE(fsCopy(f, dir + "kopie.txt", false, &error));
  EXPECT_NE(error.find("existiert bereits"), std::string::npos);
  ASSERT_TRUE(fsMove(dir + "kopie.txt", dir + "neu.txt"));
  EXPECT_FALSE(fsExists(dir + "kopie.txt"));
  // The upper-case pattern has to match lower-case names, and the checks below rely on the result
  // being sorted by name.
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
  // Replacing the content must not bring back the usual mode: the 0600 set by fsSetPrivate has to
  // survive the second write.
  ASSERT_TRUE(fsWriteFileAtomic(f, "2"));
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A temporary file left by either write would make this 2.
  EXPECT_EQ(fsList(sysDataDir()).size(), 1u);
}

TEST(Fs, WriteIntoMissingFolderFailsWithMessage) {
  std::string error;
  EXPECT_FALSE(fsWriteFileAtomic(sysDataDir() + "fehlt/x.txt", "x", &error));
  EXPECT_NE(error.find("konnte nicht geschrieben werden"), std::string::npos);
  std::string out;
  EXPECT_FALSE(fsReadFile(sysDataDir() + "fehlt.txt", out, &error));
  // A missing file gives -1, since 0 would look like an empty one.
  EXPECT_EQ(fsSize(sysDataDir() + "fehlt.txt"), -1);
}

// Read in one go by size; files without a size (pipes, /proc) and empty ones read as well.
TEST(Fs, ReadFileOfEverySize) {
  std::string big(300 * 1024 + 7, '\0');
  // The pattern repeats every 251 bytes, which divides no power of two, so a block read twice or
  // put in the wrong place changes the content.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  for (const std::string& content : {std::string(), std::string("x"), big}) {
    std::string f = sysDataDir() + "lesen.bin";
    ASSERT_TRUE(fsWriteFileAtomic(f, content));
    // The old content shows whether the result is replaced: with the empty file "alt" must be
    // gone.
    std::string out = "alt";
    ASSERT_TRUE(fsReadFile(f, out));
    EXPECT_EQ(out, content);
  }
  std::string status;
  ASSERT_TRUE(fsReadFile("/proc/self/status", status));
  EXPECT_NE(status.find("VmRSS"), std::string::npos);
  std::string out, error;
  // Linux lets a folder be opened for reading and fails at the read itself, so a check of the
  // opening alone would miss this.
  EXPECT_FALSE(fsReadFile(sysDataDir(), out, &error));  // a folder
  EXPECT_NE(error.find("konnte nicht gelesen werden"), std::string::npos);
}

TEST(Fs, PathPieces) {
  EXPECT_EQ(fsDirName("/a/b/c.tar.gz"), "/a/b/");
  EXPECT_EQ(fsFileName("/a/b/c.tar.gz"), "c.tar.gz");
  EXPECT_EQ(fsBaseName("/a/b/c.tar.gz"), "c.tar");
  EXPECT_EQ(fsExtension("/a/b/c.tar.gz"), "gz");
  // A dot at the start of a name begins no extension.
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
  // A private folder likewise; a file of its name is no folder and fails.
  ASSERT_TRUE(fsMakeDirPrivate(sysDataDir() + "privat/"));
  ASSERT_EQ(stat((sysDataDir() + "privat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string error;
  EXPECT_FALSE(fsMakeDirPrivate(f, &error));
  EXPECT_EQ(error, "Das Verzeichnis \"" + f + "\" konnte nicht angelegt werden.");
}

TEST(Fs, UmaskIsReadWithoutChangingIt) {
  mode_t old = ::umask(027);
  EXPECT_EQ(fsUmask(), 027u);
  EXPECT_EQ(fsUmask(), 027u);
  std::string f = sysDataDir() + "neu.txt";
  ASSERT_TRUE(fsWriteFileAtomic(f, "x"));
  struct stat st {};
  ASSERT_EQ(stat(f.c_str(), &st), 0);
  // A new file asks for 0666, and 0666 without the bits of 027 leaves 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ::umask(old);
}

TEST(Fs, TemporaryNamesCarryTheProcessAndOnlyOthersLeftoversAreRemoved) {
  std::string dir = sysDataDir() + "reste/";
  ASSERT_TRUE(fsMakeDirs(dir));
  const std::string own = std::to_string(::getpid());
  EXPECT_EQ(fsTempOwner(fsFileName(fsTempName(dir + "a.xml"))), ::getpid());
  EXPECT_EQ(fsTempOwner(fsFileName(fsTempTemplate(dir + "a.xml"))), ::getpid());  // XXXXXX are letters
  struct Case {
    const char* name;
    bool removed;
  } cases[] = {
      {"quv-settings.xml.tmp-4242-3141592653", true},  // a safe write of another process
      {"quv-st-1.zip.tmp-77-aB3xYz", true},            // an archive of another process
      {"quv-settings.xml", false},
      {"notiz.tmp", false},
      {"notiz.tmp-abc", false},        // no process id
      {"x.tmp-12-", false},            // nothing after the id
      {"x.tmp-12-ab.cd", false},       // more than letters and digits
      {".tmp-12-ab", false},           // no target name
      {"x.tmp-1234567890-ab", false},  // no process id has ten digits
  };
  for (const Case& c : cases) ASSERT_TRUE(fsWriteFileAtomic(dir + c.name, "x"));
  std::string mine = fsFileName(fsTempName(dir + "eigen.xml"));
  ASSERT_TRUE(fsWriteFileAtomic(dir + mine, "x"));  // this process may be writing it right now
  ASSERT_TRUE(fsMakeDirs(dir + "ordner.tmp-99-ab"));

  // Two names in the table may go, but "quv-settings" does not begin with "quv-st-", so the
  // archive is the one removed here.
  EXPECT_EQ(fsRemoveStaleTemps(dir, "quv-st-"), 1);
  EXPECT_FALSE(fsExists(dir + "quv-st-1.zip.tmp-77-aB3xYz"));
  EXPECT_TRUE(fsExists(dir + "quv-settings.xml.tmp-4242-3141592653"));  // outside the prefix
  EXPECT_EQ(fsRemoveStaleTemps(dir), 1);
  for (const Case& c : cases) EXPECT_EQ(fsExists(dir + c.name), !c.removed) << c.name;
  EXPECT_TRUE(fsExists(dir + mine));
  // The folder's name fits the pattern with process 99, yet folders stay.
  EXPECT_TRUE(fsIsDir(dir + "ordner.tmp-99-ab"));
  EXPECT_EQ(fsRemoveStaleTemps(dir + "fehlt/"), 0);
}

TEST(Fs, ResolveFollowsExistingLinksAndFoldsDots) {
  // The base is resolved first, as it may itself lie behind a link and the expected paths below
  // are built on it.
  std::string dir = fsResolve(sysDataDir());
  ASSERT_FALSE(dir.empty());
  ASSERT_TRUE(fsMakeDirs(dir + "/echt/tief"));
  ASSERT_EQ(::symlink((dir + "/echt").c_str(), (dir + "/verweis").c_str()), 0);
  EXPECT_EQ(fsResolve(dir + "/verweis/tief/"), dir + "/echt/tief");
  // The link becomes echt, and the missing part is folded as text: echt/fehlt/../neu.txt gives
  // echt/neu.txt.
  EXPECT_EQ(fsResolve(dir + "/verweis/fehlt/../neu.txt"), dir + "/echt/neu.txt");
  EXPECT_EQ(fsResolve(dir + "/echt/./tief/.."), dir + "/echt");
  EXPECT_EQ(fsResolve(""), "");
}

// A folder moved to another file system arrives whole and leaves nothing behind.
TEST(Fs, MoveFolderAcrossFileSystems) {
  struct stat a {}, b {};
  std::string other = "/dev/shm/";
  // Different st_dev values mean two file systems, where rename() fails and the move has to copy
  // and then delete. With one file system there is nothing to test.
  if (::stat(sysDataDir().c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "kein zweites Dateisystem";
  std::string from = sysDataDir() + "ordner";
  std::string to = other + "quv-test-move-" + std::to_string(::getpid());
  ASSERT_TRUE(fsMakeDirs(from + "/unter"));
  ASSERT_TRUE(fsWriteFileAtomic(from + "/unter/datei.txt", "inhalt"));
  ASSERT_TRUE(fsMove(from, to));
  std::string got;
  EXPECT_TRUE(fsReadFile(to + "/unter/datei.txt", got));
  EXPECT_EQ(got, "inhalt");
  EXPECT_FALSE(fsExists(from));
  // The target lies outside the data folder, so the test clears it away itself.
  fsDeleteTree(to);
}
