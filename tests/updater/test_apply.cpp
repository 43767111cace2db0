// Applying an update archive on temporary installation and update folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/updater/updater_fixture.h"

namespace {

using namespace updtest;
namespace fs = std::filesystem;

// Runs applyUpdate against real files: a test fills the installation folder, packs a content list
// and its files into an archive, and checks the return value (1 applied, 0 failed), the log and
// what is left on disk. Across the tests the run shows a fixed order: all paths are checked, then
// all targets are backed up, then the entries are applied as listed, and a failure leads into the
// restore.
class ApplyUpdate : public UpdaterTest {
 protected:
  // The usual installation: two files at the top, one in a subfolder.
  void install() {
    writeFile(install_ + "QUV", "alt-programm");
    writeFile(install_ + "a.txt", "alt-a");
    writeFile(install_ + "data/liste.xml", "alt-liste");
  }
  // Wraps the entries in a content list, packs it with the given files (name in the archive,
  // content) and applies the result. A step whose "from" is not among the files is how these tests
  // make an entry fail at a chosen place.
  int apply(const std::string& entries, const std::vector<std::pair<std::string, std::string>>& files) {
    std::string list = contentList(entries);
    makeArchive(archive(), &list, files);
    return applyUpdate(archive(), update_, install_);
  }
  std::string archive() const { return update_ + "update-1.zip"; }
  // Looks at the backup folder itself, so an emptied folder that was left behind still counts as
  // not gone.
  bool backupsGone() const { return !rt::fsExists(update_ + "update-backup"); }
};

// Backups lie flat in one folder, so the subfolder has to survive in the name. Both kinds of
// separator turn into the same mark, and a name without one stays as it is. The mapping is not
// unique: a file really called data--_--liste.xml gets the same backup name as data\liste.xml.
TEST(FlattenBackupName, FolderSeparatorsBecomeMarks) {
  EXPECT_EQ(flattenBackupName("data\\liste.xml"), "data--_--liste.xml");
  EXPECT_EQ(flattenBackupName("data\\kurse.xml"), "data--_--kurse.xml");
  EXPECT_EQ(flattenBackupName("a\\b/c.txt"), "a--_--b--_--c.txt");
  EXPECT_EQ(flattenBackupName("QUV"), "QUV");
}

TEST_F(ApplyUpdate, ThreeStepsMoveTheBarAndLeaveNoBackups) {
  install();
  // Archive names use "/", targets use "\"; the third target must still land in data/liste.xml.
  // ASSERT, because the checks below mean nothing after a failed run.
  ASSERT_EQ(apply("<step from=\"neu/QUV\" to=\"QUV\"/>\n"
                  "<step from=\"neu/a.txt\" to=\"a.txt\"/>\n"
                  "<step from=\"neu/liste.xml\" to=\"data\\liste.xml\"/>\n",
                  {{"neu/QUV", "neu-programm"}, {"neu/a.txt", "neu-a"}, {"neu/liste.xml", "neu-liste"}}),
            1)
      << logText();
  // Seven counts for three steps, two per step and one more, each shown as k * 100 / 7 without the
  // fraction: 1 gives 14, 3 gives 42 (300 / 7 = 42.8), 7 gives 100.
  EXPECT_EQ(updateProgressShown(), (std::vector<int>{14, 28, 42, 57, 71, 85, 100}));
  EXPECT_EQ(readFile(install_ + "QUV"), "neu-programm");
  EXPECT_EQ(readFile(install_ + "a.txt"), "neu-a");
  EXPECT_EQ(readFile(install_ + "data/liste.xml"), "neu-liste");
  EXPECT_TRUE(backupsGone());
  EXPECT_TRUE(logged("Start der Aktualisierung"));
  EXPECT_TRUE(logged("Erzeuge Sicherungskopie für data\\liste.xml"));
  EXPECT_TRUE(logged("Entpacke Aktualisierung für data\\liste.xml"));
  // The last line is the removal of the backups: applyUpdate writes no closing success line of its
  // own.
  EXPECT_EQ(lines().back(), "Lösche Sicherungskopien");
  // The content list stays for the finish.
  EXPECT_TRUE(rt::fsExists(update_ + kUpdContentList));
}

TEST_F(ApplyUpdate, SecondStepFailingRestoresBothTargets) {
  install();
  // a.txt is already replaced when fehlt.xml turns out to be absent from the archive, so the
  // restore has real work to do.
  EXPECT_EQ(apply("<step from=\"neu/a.txt\" to=\"a.txt\"/>\n"
                  "<step from=\"fehlt.xml\" to=\"data\\liste.xml\"/>\n",
                  {{"neu/a.txt", "neu-a"}}),
            0);
  EXPECT_TRUE(logged("[FEHLER] Aktualisierung fehlgeschlagen für data\\liste.xml")) << logText();
  EXPECT_TRUE(logged("Aktualisierung wird abgebrochen"));
  EXPECT_TRUE(logged("Stelle Sicherungskopie wieder her für a.txt"));
  // The failing target is restored as well, although its own step never succeeded: its backup was
  // made before the first step ran.
  EXPECT_TRUE(logged("Stelle Sicherungskopie wieder her für data\\liste.xml"));
  EXPECT_EQ(readFile(install_ + "a.txt"), "alt-a");
  EXPECT_EQ(readFile(install_ + "data/liste.xml"), "alt-liste");
  EXPECT_TRUE(backupsGone());
}

TEST_F(ApplyUpdate, ApplyStopsAtTheFirstFailure) {
  install();
  // The failing step is in the middle. The step and the folder entry after it are valid, so only
  // the stop can keep b.txt and spaeter from appearing.
  EXPECT_EQ(apply("<step from=\"neu/a.txt\" to=\"a.txt\"/>\n"
                  "<step from=\"fehlt.xml\" to=\"data\\liste.xml\"/>\n"
                  "<step from=\"neu/b.txt\" to=\"b.txt\"/>\n"
                  "<dir add=\"spaeter\"/>\n",
                  {{"neu/a.txt", "neu-a"}, {"neu/b.txt", "neu-b"}}),
            0);
  EXPECT_FALSE(rt::fsExists(install_ + "b.txt"));
  EXPECT_FALSE(rt::fsExists(install_ + "spaeter"));
  EXPECT_FALSE(logged("Entpacke Aktualisierung für b.txt")) << logText();
  // A target that was never backed up is reported, not invented.
  EXPECT_TRUE(logged("[WARNUNG] Sicherungskopie nicht gefunden von b.txt"));
  EXPECT_EQ(readFile(install_ + "a.txt"), "alt-a");
}

// The restore of files works from backups alone. b.txt did not exist before, so it has none: the
// log warns and the new file stays, while a.txt keeps its old content. Folders created by the run
// are treated differently, see AFailureRemovesTheFoldersThisRunCreated.
TEST_F(ApplyUpdate, ANewFileNeedsNoBackupAndStaysAfterALaterFailure) {
  install();
  EXPECT_EQ(apply("<step from=\"neu/b.txt\" to=\"b.txt\"/>\n"
                  "<step from=\"fehlt\" to=\"a.txt\"/>\n",
                  {{"neu/b.txt", "neu-b"}}),
            0);
  EXPECT_FALSE(logged("Erzeuge Sicherungskopie für b.txt"));
  EXPECT_TRUE(logged("[WARNUNG] Sicherungskopie nicht gefunden von b.txt")) << logText();
  EXPECT_EQ(readFile(install_ + "b.txt"), "neu-b");
  EXPECT_EQ(readFile(install_ + "a.txt"), "alt-a");
}

TEST_F(ApplyUpdate, AFailedBackupStopsBeforeAnythingIsApplied) {
  install();
  // A folder where the backup of data\liste.xml must go: the copy cannot be made.
  rt::fsMakeDirs(update_ + "update-backup/data--_--liste.xml");
  // Both files are in the archive, so the blocked backup is the only reason to fail. It belongs to
  // the second step, yet the first is not applied either: every backup must succeed before the
  // first file is unpacked.
  EXPECT_EQ(apply("<step from=\"neu/a.txt\" to=\"a.txt\"/>\n"
                  "<step from=\"neu/liste.xml\" to=\"data\\liste.xml\"/>\n",
                  {{"neu/a.txt", "neu-a"}, {"neu/liste.xml", "neu-liste"}}),
            0);
  EXPECT_TRUE(logged("[FEHLER] Sicherungskopie fehlgeschlagen für data\\liste.xml")) << logText();
  EXPECT_TRUE(logged("Aktualisierung wird abgebrochen"));
  EXPECT_FALSE(logged("Entpacke Aktualisierung für a.txt"));
  EXPECT_EQ(readFile(install_ + "a.txt"), "alt-a");
  EXPECT_EQ(readFile(install_ + "data/liste.xml"), "alt-liste");
}

// b.txt is not installed, so this run makes no backup of it, but a leftover of that name lies in
// the backup folder. If the restore took it, b.txt would end as "alt-fremd" instead of "neu-b".
TEST_F(ApplyUpdate, StaleBackupsOfAnEarlierRunAreNeverRestored) {
  install();
  writeFile(update_ + "update-backup/b.txt", "alt-fremd");
  EXPECT_EQ(apply("<step from=\"neu/b.txt\" to=\"b.txt\"/>\n"
                  "<step from=\"fehlt\" to=\"a.txt\"/>\n",
                  {{"neu/b.txt", "neu-b"}}),
            0);
  EXPECT_EQ(readFile(install_ + "b.txt"), "neu-b");
}

// Both targets flatten to data--_--liste.xml. A second backup over the first would lose the old
// content of data\liste.xml, and a restore would write "anderes" into it. So the second backup
// counts as failed and neither step is applied.
TEST_F(ApplyUpdate, TwoTargetsOfTheSameBackupNameStopTheUpdate) {
  install();
  writeFile(install_ + "data--_--liste.xml", "anderes");
  EXPECT_EQ(apply("<step from=\"x\" to=\"data\\liste.xml\"/>\n"
                  "<step from=\"y\" to=\"data--_--liste.xml\"/>\n",
                  {{"x", "neu-x"}, {"y", "neu-y"}}),
            0);
  EXPECT_TRUE(logged("[FEHLER] Sicherungskopie fehlgeschlagen für data--_--liste.xml")) << logText();
  EXPECT_EQ(readFile(install_ + "data/liste.xml"), "alt-liste");
  EXPECT_EQ(readFile(install_ + "data--_--liste.xml"), "anderes");
}

TEST_F(ApplyUpdate, DirWithDelAndAddEmptiesItsFolder) {
  install();
  writeFile(install_ + "data/alt/tief.txt", "tief");
  // One entry carries both attributes: the deletion must come first, or the fresh folder would be
  // removed again. The nested file shows that the deletion goes through subfolders.
  EXPECT_EQ(apply("<dir del=\"data\" add=\"data\"/>\n", {}), 1) << logText();
  EXPECT_TRUE(rt::fsIsDir(install_ + "data"));
  EXPECT_TRUE(rt::fsList(install_ + "data").empty());
  EXPECT_TRUE(logged("Lösche Verzeichnis data"));
  EXPECT_TRUE(logged("Erzeuge Verzeichnis data"));
  EXPECT_TRUE(backupsGone());
}

TEST_F(ApplyUpdate, ALaterFailureBringsADeletedFolderBack) {
  install();
  writeFile(install_ + "data/alt/tief.txt", "tief");
  auto before = snapshot(install_);
  // x.txt goes into the recreated data folder before the last step fails. For the snapshots to
  // match, the restore has to remove x.txt and bring back liste.xml as well as alt/tief.txt.
  EXPECT_EQ(apply("<dir del=\"data\" add=\"data\"/>\n"
                  "<step from=\"neu/x.txt\" to=\"data\\x.txt\"/>\n"
                  "<step from=\"fehlt\" to=\"a.txt\"/>\n",
                  {{"neu/x.txt", "neu-x"}}),
            0);
  EXPECT_EQ(snapshot(install_), before) << logText();
  EXPECT_TRUE(backupsGone());
}

// A failed update takes away the folders it created, with the new files in them; a folder that was
// there before stays, and so does what it held.
TEST_F(ApplyUpdate, AFailureRemovesTheFoldersThisRunCreated) {
  install();
  writeFile(install_ + "plugins/alt.txt", "alt");
  auto before = snapshot(install_);
  // The first entry creates two levels at once, and the restore reports only the upper one, neu,
  // which takes tief and x.txt with it. The entry for plugins finds the folder already there, so
  // it does not count as created; plugins\extra does.
  EXPECT_EQ(apply("<dir add=\"neu\\tief\\\"/>\n"
                  "<step from=\"x\" to=\"neu\\tief\\x.txt\"/>\n"
                  "<dir add=\"plugins\"/>\n"
                  "<dir add=\"plugins\\extra\"/>\n"
                  "<step from=\"p\" to=\"plugins\\p.txt\"/>\n"
                  "<step from=\"fehlt\" to=\"a.txt\"/>\n",
                  {{"x", "neu-x"}, {"p", "neu-p"}}),
            0);
  auto after = snapshot(install_);
  after.erase("plugins/p.txt");  // a new file outside a new folder stays, as said in the log
  EXPECT_EQ(after, before) << logText();
  EXPECT_TRUE(logged("Lösche erzeugtes Verzeichnis neu")) << logText();
  EXPECT_TRUE(logged("Lösche erzeugtes Verzeichnis plugins/extra")) << logText();
  // Holds only because logged does not accept the mere beginning of a line: the entry for
  // plugins/extra starts with the same words.
  EXPECT_FALSE(logged("Lösche erzeugtes Verzeichnis plugins")) << logText();
  EXPECT_TRUE(backupsGone());
}

TEST_F(ApplyUpdate, AStepIntoAFolderBeforeItsDirEntryFails) {
  install();
  // A step does not create the missing folder of its target. Entries run in list order, so a
  // content list must name a new folder before the first file that goes into it.
  EXPECT_EQ(apply("<step from=\"neu/x.txt\" to=\"neu\\x.txt\"/>\n"
                  "<dir add=\"neu\"/>\n",
                  {{"neu/x.txt", "neu-x"}}),
            0);
  EXPECT_TRUE(logged("[FEHLER] Aktualisierung fehlgeschlagen für neu\\x.txt")) << logText();
  EXPECT_FALSE(rt::fsExists(install_ + "neu"));
}

TEST_F(ApplyUpdate, AddCreatesOneFolderWithoutTrailingBlanksAndSlashes) {
  install();
  // The value ends in a backslash and a blank. Both must go, or the blank could become a folder
  // name of its own; the step then proves that plugins itself is there.
  EXPECT_EQ(apply("<dir add=\"plugins\\ \"/>\n<step from=\"p\" to=\"plugins\\p.txt\"/>\n", {{"p", "neu-p"}}), 1)
      << logText();
  EXPECT_EQ(readFile(install_ + "plugins/p.txt"), "neu-p");
}

// One content list that must be refused as a whole, with the path the log has to name.
struct BadList {
  // Becomes the last part of the test's name, where gtest accepts only letters, digits and
  // underscores; it must be unique within the list.
  const char* name;
  const char* entries;
  // The path as written in the entry, backslashes and all, not a resolved form. "{OUT}" stands for
  // the outside folder here and in entries, as its place is known only at run time.
  const char* refused;
};

class RefusedPaths : public ApplyUpdate, public testing::WithParamInterface<BadList> {};

TEST_P(RefusedPaths, NothingInsideOrOutsideChanges) {
  install();
  writeFile(outside_ + "x", "draussen");
  writeFile(outside_ + "sub/y", "draussen-y");
  // link\x holds no ".." and does not start at the root, yet leads out of the installation. Only
  // resolving the link can reveal that.
  fs::create_symlink(fs::path(outside_), fs::path(install_ + "link"));
  std::string entries = GetParam().entries;
  std::string refused = GetParam().refused;
  for (std::string* s : {&entries, &refused}) {
    // 5 is the length of "{OUT}". Each search starts at the front again, so the loop ends only
    // because the outside folder's path does not contain the mark itself.
    for (std::size_t p; (p = s->find("{OUT}")) != std::string::npos;) s->replace(p, 5, outside_);
  }
  // Taken after the link and the outside files are in place, so that the comparison shows only
  // what the update did.
  auto inside = snapshot(install_), out = snapshot(outside_);
  // A valid first entry is not applied either: the check comes before anything is touched.
  EXPECT_EQ(apply("<step from=\"neu/a.txt\" to=\"a.txt\"/>\n" + entries, {{"neu/a.txt", "neu-a"}, {"x", "neu-x"}}), 0);
  EXPECT_TRUE(logged("[FEHLER] Unzulässiger Pfad in den Aktualisierungs-Inhalten: " + refused)) << logText();
  EXPECT_EQ(snapshot(install_), inside);
  EXPECT_EQ(snapshot(outside_), out);
  EXPECT_TRUE(backupsGone());
  EXPECT_FALSE(logged("Erzeuge Sicherungskopie für a.txt"));
}

// Covers "to", "from", "del" and "add". data\..\.. starts inside and climbs out only at its end;
// "." would delete the installation itself; an empty target is refused too, with nothing after the
// colon in the log.
INSTANTIATE_TEST_SUITE_P(
    ApplyUpdate, RefusedPaths,
    testing::Values(BadList{"ParentTo", "<step from=\"x\" to=\"..\\x\"/>", "..\\x"},
                    BadList{"AbsoluteTo", "<step from=\"x\" to=\"{OUT}x\"/>", "{OUT}x"},
                    BadList{"ParentDel", "<dir del=\"..\"/>", ".."},
                    BadList{"SelfDel", "<dir del=\".\"/>", "."},
                    BadList{"InnerParentDel", "<dir del=\"data\\..\\..\"/>", "data\\..\\.."},
                    BadList{"ParentAdd", "<dir add=\"..\\neu\"/>", "..\\neu"},
                    BadList{"LinkTo", "<step from=\"x\" to=\"link\\x\"/>", "link\\x"},
                    BadList{"LinkDel", "<dir del=\"link\\sub\"/>", "link\\sub"},
                    BadList{"LinkItselfDel", "<dir del=\"link\"/>", "link"},
                    BadList{"ParentFrom", "<step from=\"../x\" to=\"b.txt\"/>", "../x"},
                    BadList{"AbsoluteFrom", "<step from=\"/x\" to=\"b.txt\"/>", "/x"},
                    BadList{"EmptyTo", "<step from=\"x\" to=\"\"/>", ""}),
    [](const testing::TestParamInfo<BadList>& info) { return std::string(info.param.name); });

// The counterpart of the LinkTo case: what counts is where a link leads, not that it is one. The
// new content arrives in data/liste.xml through daten.
TEST_F(ApplyUpdate, ALinkThatStaysInsideIsAllowed) {
  install();
  fs::create_symlink(fs::path(install_ + "data"), fs::path(install_ + "daten"));
  EXPECT_EQ(apply("<step from=\"l\" to=\"daten\\liste.xml\"/>\n", {{"l", "neu-liste"}}), 1) << logText();
  EXPECT_EQ(readFile(install_ + "data/liste.xml"), "neu-liste");
}

TEST_F(ApplyUpdate, ALinkEntryIsTreatedAsMissing) {
  install();
  std::string list = contentList("<step from=\"a.txt\" to=\"a.txt\"/>\n<step from=\"ordner/\" to=\"b.txt\"/>\n");
  // The octal modes carry the Unix file type: 0100644 is a regular file, 0120777 a symbolic link
  // whose content is its target, 040755 a folder. Unpacked as a link, a.txt would point at the
  // file outside.
  std::string zip = rawZip({{kUpdContentList, list, 0100644},
                            {"a.txt", outside_ + "x", 0120777},
                            {"ordner/", "", 040755}});
  writeFile(archive(), zip);
  writeFile(outside_ + "x", "draussen");
  EXPECT_EQ(applyUpdate(archive(), update_, install_), 0);
  EXPECT_TRUE(logged("[FEHLER] Aktualisierung fehlgeschlagen für a.txt")) << logText();
  EXPECT_FALSE(fs::is_symlink(install_ + "a.txt"));
  EXPECT_EQ(readFile(install_ + "a.txt"), "alt-a");

  // A folder entry is no file either.
  updateResetLog();
  // Needs a run of its own: in the first one the link entry fails before the step with the folder
  // is reached.
  list = contentList("<step from=\"ordner/\" to=\"b.txt\"/>\n");
  writeFile(archive(), rawZip({{kUpdContentList, list, 0100644}, {"ordner/", "", 040755}}));
  EXPECT_EQ(applyUpdate(archive(), update_, install_), 0);
  EXPECT_TRUE(logged("[FEHLER] Aktualisierung fehlgeschlagen für b.txt")) << logText();
  EXPECT_FALSE(rt::fsExists(install_ + "b.txt"));
}

TEST_F(ApplyUpdate, NewFilesTakeTheEntryModeReplacedFilesKeepTheirs) {
  install();
  // Differs from the 0755 of the archive entry, so the check below can tell which of the two modes
  // won.
  fs::permissions(install_ + "a.txt", fs::perms(0600));
  std::string list = contentList("<step from=\"prog\" to=\"QuvUpdateN\"/>\n<step from=\"a\" to=\"a.txt\"/>\n"
                                 "<step from=\"s\" to=\"s.txt\"/>\n");
  // 0106777 is a regular file with set-user-ID and set-group-ID (6000) and write permission for
  // everyone. Of these bits s.txt may keep only 0755.
  writeFile(archive(), rawZip({{kUpdContentList, list, 0100644},
                               {"prog", "#!/bin/sh\n", 0100755},
                               {"a", "neu-a", 0100755},
                               {"s", "neu-s", 0106777}}));
  EXPECT_EQ(applyUpdate(archive(), update_, install_), 1) << logText();
  // permissions() includes the set-ID bits, so a leftover one would fail the comparison. As int,
  // the value compares with the octal literals.
  auto mode = [&](const std::string& name) { return static_cast<int>(fs::status(install_ + name).permissions()); };
  EXPECT_EQ(mode("QuvUpdateN"), 0755);
  EXPECT_EQ(mode("a.txt"), 0600);
  EXPECT_EQ(mode("s.txt"), 0755);
}

// One way an archive can be unusable, with the error text expected for it, given without the
// "[FEHLER] " prefix.
struct BrokenArchive {
  const char* name;
  int kind;  // 0 no zip, 1 without content list, 2 content list not XML, 3 wrong type
  const char* message;
};

class UnusableArchive : public ApplyUpdate, public testing::WithParamInterface<BrokenArchive> {};

TEST_P(UnusableArchive, OneErrorLineAndNothingTouched) {
  install();
  auto before = snapshot(install_);
  const BrokenArchive& b = GetParam();
  // The type is right and the text breaks off inside a tag, so only the parsing can fail.
  std::string notXml = "<update type=\"updtcontent\"><step from=\"a\"";
  // Well-formed and with a usable step, so that nothing but the type is a reason to refuse it.
  std::string otherType = "<update type=\"settings\"><step from=\"a\" to=\"a.txt\"/></update>";
  switch (b.kind) {
    case 0: writeFile(archive(), "kein zip"); break;
    case 1: makeArchive(archive(), nullptr, {{"a", "neu-a"}}); break;
    case 2: makeArchive(archive(), &notXml, {{"a", "neu-a"}}); break;
    default: makeArchive(archive(), &otherType, {{"a", "neu-a"}}); break;
  }
  EXPECT_EQ(applyUpdate(archive(), update_, install_), 0);
  // The error is the last line: a run that ends before the backups adds no line about aborting or
  // restoring.
  EXPECT_EQ(lines().back(), std::string("[FEHLER] ") + b.message) << logText();
  EXPECT_EQ(snapshot(install_), before);
  EXPECT_TRUE(backupsGone());
}

// The kinds are the numbers the switch above tells apart. The last argument names the tests after
// the case, as in ApplyUpdate/UnusableArchive.OneErrorLineAndNothingTouched/NoZip.
INSTANTIATE_TEST_SUITE_P(
    ApplyUpdate, UnusableArchive,
    testing::Values(BrokenArchive{"NoZip", 0, "Die Aktualisierungs-Datei konnte nicht gelesen werden."},
                    BrokenArchive{"NoContentList", 1, "Die Aktualisierungs-Inhalte konnten nicht gefunden werden."},
                    BrokenArchive{"NotXml", 2, "Die Datei der Aktualisierungs-Inhalte konnte nicht gelesen werden."},
                    BrokenArchive{"WrongType", 3, "Die Datei der Aktualisierungs-Inhalte hat den falschen Dateityp."}),
    [](const testing::TestParamInfo<BrokenArchive>& info) { return std::string(info.param.name); });

// An archive that does not exist gives the same message as a file that is no zip.
TEST_F(ApplyUpdate, MissingArchiveIsReported) {
  EXPECT_EQ(applyUpdate(update_ + "fehlt.zip", update_, install_), 0);
  EXPECT_EQ(lines().back(), "[FEHLER] Die Aktualisierungs-Datei konnte nicht gelesen werden.");
}

}  // namespace
