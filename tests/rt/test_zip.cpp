/*
 * Packs, lists, reads and extracts ZIP archives through the rt functions, both on disk and in
 * memory. Items are packed in one call or added one by one to a writer, whose archive takes effect
 * only when it is closed. The failure tests look at the German message and at what is left on
 * disk, since a failed operation must neither touch an existing target nor leave temporary files.
 * File counts rely on a data directory that is empty when a test starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/zip.h"

namespace {

const std::string kData = std::string(QUV_TEST_DATA) + "/rt/";

// Yields values from 0 to 250, including zero bytes, in a pattern that repeats every 251 bytes. It
// therefore tests binary content and still compresses well. The largest product, 69999 * 7919,
// fits in an int.
std::string binary() {
  std::string b;
  for (int i = 0; i < 70000; ++i) b += static_cast<char>((i * 7919) % 251);
  return b;
}

std::vector<std::string> names(const std::vector<rt::ZipEntry>& entries) {
  std::vector<std::string> out;
  for (auto& e : entries) out.push_back(e.name);
  return out;
}

TEST(Zip, FilesAndBuffersRoundTripOnDiskAndInMemory) {
  const std::string dir = rt::sysDataDir();
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "QUV.MDB", binary()));
  // An item is a name in the archive, a source file and data. The data counts when the file is
  // empty, so the third item is an entry without content.
  const std::vector<rt::ZipItem> items = {
      {"quv-texts.xml", "", "<texts>Grüße</texts>"},
      {"QUV.MDB", dir + "QUV.MDB", ""},
      {"Übersicht/leer.txt", "", ""},
  };
  std::string err;
  ASSERT_TRUE(rt::zipCreate(dir + "quv-st-1.zip", items, 6, &err)) << err;
  std::string memory;
  ASSERT_TRUE(rt::zipCreateMemory(items, memory, 6, &err)) << err;

  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "memory" : "disk");
    std::vector<rt::ZipEntry> entries;
    ASSERT_TRUE(inMemory ? rt::zipListMemory(memory, entries, &err)
                         : rt::zipList(dir + "quv-st-1.zip", entries, &err))
        << err;
    EXPECT_EQ(names(entries), (std::vector<std::string>{"quv-texts.xml", "QUV.MDB", "Übersicht/leer.txt"}));
    // The listed size is that of the unpacked content.
    EXPECT_EQ(entries[1].size, 70000);
    EXPECT_FALSE(entries[1].isDir);
    for (const auto& it : items) {
      std::string content;
      ASSERT_TRUE(inMemory ? rt::zipReadMemory(memory, it.name, content, &err)
                           : rt::zipRead(dir + "quv-st-1.zip", it.name, content, &err))
          << err;
      EXPECT_EQ(content, it.file.empty() ? it.data : binary()) << it.name;
    }
  }
  // Deflate really packs: the repetitive buffer shrinks.
  EXPECT_LT(rt::fsSize(dir + "quv-st-1.zip"), 70000 / 2);
}

TEST(Zip, ReadsForeignArchiveAndItsFirstEntry) {
  std::vector<rt::ZipEntry> entries;
  std::string err, lef;
  ASSERT_TRUE(rt::zipList(kData + "meldung.lxf", entries, &err)) << err;
  EXPECT_EQ(names(entries), (std::vector<std::string>{"meldung.lef"}));
  // An empty entry name stands for the first entry, so the caller need not know what the archive
  // calls it.
  ASSERT_TRUE(rt::zipRead(kData + "meldung.lxf", "", lef, &err)) << err;
  EXPECT_NE(lef.find("Stadtmeisterschaften Köln"), std::string::npos);
  EXPECT_EQ(static_cast<std::int64_t>(lef.size()), entries[0].size);

  EXPECT_FALSE(rt::zipRead(kData + "meldung.lxf", "andere.lef", lef, &err));
  EXPECT_NE(err.find("enthält keinen Eintrag \"andere.lef\""), std::string::npos) << err;
}

TEST(Zip, UnreadableOrBrokenArchivesGiveGermanMessages) {
  const std::string dir = rt::sysDataDir();
  std::string good;
  ASSERT_TRUE(rt::fsReadFile(kData + "meldung.lxf", good));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "leer.zip", ""));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "text.zip", "Das ist kein Archiv, nur Text."));
  // A ZIP archive keeps its directory at the end, so half a file has lost it.
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "halb.zip", good.substr(0, good.size() / 2)));
  std::string flipped = good;
  // The XOR always changes the byte, whatever value it has. Only the content is damaged, so
  // listing still works and the fault shows when the entry is read.
  flipped[60] = static_cast<char>(flipped[60] ^ 0x55);  // inside the compressed data
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "kaputt.zip", flipped));
  ASSERT_TRUE(rt::fsMakeDirs(dir + "ordner.zip"));

  struct Case {
    std::string file;
    std::string message;
  };
  const Case cases[] = {
      {"fehlt.zip", "kann nicht gelesen werden"},
      {"ordner.zip", "kann nicht gelesen werden"},
      {"leer.zip", "ist kein gültiges ZIP-Archiv"},
      {"text.zip", "ist kein gültiges ZIP-Archiv"},
      {"halb.zip", "ZIP-Archiv"},
      {"kaputt.zip", "beschädigt"},
  };
  for (const Case& c : cases) {
    std::string err, out;
    std::vector<rt::ZipEntry> entries;
    bool listed = rt::zipList(dir + c.file, entries, &err);
    // Both calls write to the same err, so the message checked below is the one from reading.
    bool read = rt::zipRead(dir + c.file, "", out, &err);
    EXPECT_FALSE(read) << c.file;
    if (c.file != "kaputt.zip") {
      EXPECT_FALSE(listed) << c.file;  // the damaged one still has an intact directory
    }
    EXPECT_NE(err.find(c.message), std::string::npos) << c.file << ": " << err;
    EXPECT_FALSE(rt::zipExtractAll(dir + c.file, dir + "ziel-" + c.file, &err)) << c.file;
  }
  std::string err, out;
  // The data begins with the signature of a real entry, which alone does not make it an archive.
  EXPECT_FALSE(rt::zipReadMemory("PK\x03\x04 Unsinn", "", out, &err));
  EXPECT_EQ(err, "Die Daten sind kein gültiges ZIP-Archiv.");
  EXPECT_FALSE(rt::zipReadMemory("", "", out, &err));
}

TEST(Zip, ExtractAllBuildsFoldersAndRefusesEntriesOutsideTheTarget) {
  const std::string dir = rt::sysDataDir();
  std::string err;
  ASSERT_TRUE(rt::zipCreate(
      dir + "update.zip",
      {{"QUV", "", "programm"}, {"lists/normen.xml", "", "<n/>"}, {"lists/sub/ä.txt", "", "ä"}}, 6, &err))
      << err;
  // The target folder and the nested lists/sub do not exist yet; extraction creates them.
  ASSERT_TRUE(rt::zipExtractAll(dir + "update.zip", dir + "install", &err)) << err;
  std::string content;
  ASSERT_TRUE(rt::fsReadFile(dir + "install/lists/sub/ä.txt", content));
  EXPECT_EQ(content, "ä");
  ASSERT_TRUE(rt::fsReadFile(dir + "install/QUV", content));
  EXPECT_EQ(content, "programm");

  // A foreign archive with "../../boese.txt": nothing is written, not even the harmless entry.
  EXPECT_FALSE(rt::zipExtractAll(kData + "zipslip.zip", dir + "a/b", &err));
  EXPECT_NE(err.find("unzulässigen Pfad \"../../boese.txt\""), std::string::npos) << err;
  EXPECT_FALSE(rt::fsExists(dir + "boese.txt"));
  EXPECT_FALSE(rt::fsExists(dir + "a/b/gut.txt"));

  // Covers an absolute path, a climb hidden behind a folder (x/../../y.txt ends one level above
  // the target), a backslash and a drive letter. The good entry comes first, so its absence shows
  // that the names are checked before anything is written.
  for (const std::string bad : {"/tmp/quv-absolut.txt", "x/../../y.txt", "..\\y.txt", "C:\\Windows\\y.txt"}) {
    ASSERT_TRUE(rt::zipCreate(dir + "slip.zip", {{"ok.txt", "", "ok"}, {bad, "", "x"}}, 6, &err)) << err;
    EXPECT_FALSE(rt::zipExtractAll(dir + "slip.zip", dir + "slip", &err)) << bad;
    EXPECT_FALSE(rt::fsExists(dir + "slip/ok.txt")) << bad;
  }
  EXPECT_FALSE(rt::fsExists("/tmp/quv-absolut.txt"));
}

TEST(Zip, ExtractOneEntryReplacesTargetOnlyOnSuccess) {
  const std::string dir = rt::sysDataDir();
  std::string err, content;
  ASSERT_TRUE(rt::zipCreate(dir + "quv-db-1.zip", {{"QUV.MDB", "", "neu"}}, 6, &err)) << err;
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "QUV.MDB", "alt"));
  // The archive has no such entry, and the existing file must keep its old content.
  EXPECT_FALSE(rt::zipExtractFile(dir + "quv-db-1.zip", "QUV-WK.MDB", dir + "QUV.MDB", &err));
  ASSERT_TRUE(rt::fsReadFile(dir + "QUV.MDB", content));
  EXPECT_EQ(content, "alt");
  ASSERT_TRUE(rt::zipExtractFile(dir + "quv-db-1.zip", "QUV.MDB", dir + "QUV.MDB", &err)) << err;
  ASSERT_TRUE(rt::fsReadFile(dir + "QUV.MDB", content));
  EXPECT_EQ(content, "neu");
  // The two files are the archive and the extracted database.
  EXPECT_EQ(rt::fsList(dir).size(), 2u) << "no temporary file is left behind";
}

TEST(Zip, WriterSkipsUnreadableFileAndAbortLeavesTargetAlone) {
  const std::string dir = rt::sysDataDir();
  std::string err;
  {
    rt::ZipWriter w;
    ASSERT_TRUE(rt::zipWriterOpen(w, dir + "backup.zip", 6, &err)) << err;
    ASSERT_TRUE(rt::zipWriterAddData(w, "a.txt", "A", &err)) << err;
    // A source that cannot be read fails this one call only. The writer stays usable, and the
    // archive closes with the entries before and after it.
    EXPECT_FALSE(rt::zipWriterAddFile(w, "fehlt.txt", dir + "fehlt.txt", &err));
    EXPECT_NE(err.find("fehlt.txt"), std::string::npos) << err;
    ASSERT_TRUE(rt::zipWriterAddData(w, "b.txt", "B", &err)) << err;
    ASSERT_TRUE(rt::zipWriterClose(w, &err)) << err;
  }
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::zipList(dir + "backup.zip", entries, &err)) << err;
  EXPECT_EQ(names(entries), (std::vector<std::string>{"a.txt", "b.txt"}));

  {
    // The block ends the life of the writer before the archive is listed again, so its cleanup has
    // already run by then.
    rt::ZipWriter w;  // dropped without close: the old archive stays
    ASSERT_TRUE(rt::zipWriterOpen(w, dir + "backup.zip", 6, &err)) << err;
    ASSERT_TRUE(rt::zipWriterAddData(w, "c.txt", "C", &err));
  }
  ASSERT_TRUE(rt::zipList(dir + "backup.zip", entries, &err)) << err;
  EXPECT_EQ(entries.size(), 2u);
  EXPECT_EQ(rt::fsList(dir).size(), 1u) << "no temporary file is left behind";

  // All or nothing for whole archives.
  EXPECT_FALSE(rt::zipCreate(dir + "backup.zip", {{"x", "", "x"}, {"y", dir + "fehlt", ""}}, 6, &err));
  ASSERT_TRUE(rt::zipList(dir + "backup.zip", entries, &err)) << err;
  EXPECT_EQ(entries.size(), 2u);

  EXPECT_FALSE(rt::zipCreate(dir + "fehlt/x.zip", {{"x", "", "x"}}, 6, &err));
  EXPECT_NE(err.find("fehlt/x.zip"), std::string::npos) << err;
}

}  // namespace

namespace {

TEST(Zip, CappedReadStopsAtTheLimitWhateverTheHeaderSays) {
  const std::vector<rt::ZipItem> items = {{"gross.lef", "", std::string(100000, 'x')}};
  std::string memory, err, out;
  ASSERT_TRUE(rt::zipCreateMemory(items, memory, 6, &err)) << err;
  // The entry unpacks to 100000 bytes, far over the limit of 4096. Reading fails and hands out no
  // partial content.
  EXPECT_FALSE(rt::zipReadMemory(memory, "", out, &err, 4096));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(err.find("größer als erlaubt"), std::string::npos) << err;
  // The limit is inclusive: content of exactly that size is still read.
  ASSERT_TRUE(rt::zipReadMemory(memory, "", out, &err, 100000)) << err;
  EXPECT_EQ(out.size(), 100000u);
}

}  // namespace
