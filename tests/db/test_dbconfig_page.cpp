// The page "Datenbankkonfiguration" in the real main window, and a whole start and end of the
// program with the default configuration.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "../ui/ui_test.h"
#include "../ui/wait_cancel.h"
#include "ui/ui.h"
#include "app/modules.h"
#include "app/syswait.h"
#include "db/backup.h"
#include "db/db.h"
#include "db/dbcloud.h"
#include "db/dbconfig.h"
#include "db/dbconfig_page.h"
#include "rt/date.h"
#include "rt/db.h"
#include "rt/fs.h"
#include "rt/net.h"
#include "online/http.h"
#include "rt/xml.h"
#include "rt/zip.h"
#include "tests/common/servers.h"

namespace {

using namespace uitest;

// A message waits in `added` until a box with the same key takes it.
struct Message {
  std::string key, text;
  std::int64_t kind;
};

// Works on the real main window. Most tests set the page's fields, call the page's event handler
// through send() and look at the stored values and captured boxes; `answer` decides what the user
// would have clicked.
class DbconfigPageTest : public UiTest {
 protected:
  // The club database copied to the cloud server on loopback, with the server's login.
  static DB_DATABASE& cloudOn(const std::string& user, const std::string& password, int port) {
    // Changes the live record and returns a reference to it, so a test can watch the revision and
    // the claim change during a transfer. Nothing is written to the configuration file.
    DB_DATABASE& ve = dbDatabaseVe();
    ve.iCloudActive = 1;
    ve.zCloudServer = "127.0.0.1";
    ve.zCloudUser = user;
    ve.zCloudPass = password;
    ve.iCloudPort = port;
    return ve;
  }
  void SetUp() override {
    UiTest::SetUp();
    // Databases and configuration are cleared before the modules are registered and the
    // preferences defined and validated, so no test starts with values of an earlier one.
    dbReset();
    dbconfigReset();
    sysRegisterModules();
    prefsDefine();
    prefsValidate();
  }
  void TearDown() override {
    dbcloudReset();
    dbconfigReset();
    dbReset();
    // The captured handlers hold a pointer to this fixture, so they must be gone before the object
    // is destroyed.
    sysSetMessageHandlers({}, {});
    UiTest::TearDown();
  }

  // Messages are captured instead of shown, so no box waits for a click.
  void captureMessages() {
    // The first handler collects messages and the second stands in for the message box: it takes
    // the messages with its key, files them under the heading and returns the answer at once.
    sysSetMessageHandlers(
        [this](const std::string& key, const std::string& text, std::int64_t kind) {
          added.push_back({key, text, kind});
        },
        [this](const std::string& heading, const std::string& key, std::int64_t, std::int64_t,
               std::int64_t value1, const std::string&, std::int64_t, const std::string&, std::int64_t,
               const std::string&) {
          std::vector<Message> box;
          // erase() returns the next position, so the iterator only advances when nothing was
          // removed. With waiting keys A, B, A and a box for A, the box gets two messages in their
          // order and B goes on waiting. An empty key takes nothing.
          for (auto it = added.begin(); it != added.end();) {
            if (!key.empty() && it->key == key) {
              box.push_back(*it);
              it = added.erase(it);
            } else {
              ++it;
            }
          }
          // A call that finds no messages is not recorded, so an empty `boxes` means that no
          // message reached a box. The answer is returned either way.
          if (!box.empty()) boxes.emplace_back(heading, box);
          // An answer of 0 or more is the test's choice. With -1 the box returns its own value1,
          // which is the way to agree to a restore without setting an answer.
          return answer >= 0 ? answer : value1;
        });
  }

  // Configuration, databases and the main window with the page as the program builds them.
  void openWindow() {
    // The capture comes first, so messages from reading the configuration and opening the
    // databases are caught too.
    captureMessages();
    dbconfigRead();
    // By default both kinds of backup are made at the start. They are switched off before
    // dbInit(), so the tests on the restore tree meet only the sets they make themselves.
    DBCONFIG_BACKUP& b = dbconfigBackup();
    b.iFileStart = 0;
    b.iDbStart = 0;
    dbLoadProtocolPath();
    ASSERT_EQ(dbInit(), 1);
    ASSERT_EQ(uiWindowMainOpen(), 1);
    // The window and the page's container are made visible, then the events this caused are thrown
    // away so that they do not mix with those a test posts.
    rt::guiWindowHide(kUiWinMain, false);
    uiContainerShow(g("#CON_DBCONFIG"), 0, -1);
    drain();
  }
  void drain() {
    // A wait of 0 returns at once. The loop discards events without passing them to any handler,
    // until none is left.
    while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
    }
  }
  static long long g(const char* name) { return sysLookup(name); }
  // Calls the page's handler directly and bypasses the event queue. The event carries only the
  // gadget and a type; anything else, such as a selected row, the handler has to read from the
  // gadget.
  static void send(const char* gadget, std::int64_t type = 0) {
    UI_EVENT e;
    e.ev = kUiEventGadget;
    e.ga = g(gadget);
    e.ty = type;
    dbconfigUiEvents(&e);
  }
  static void pageOpened() { send("#CON_DBCONFIG", kUiTypePageOpened); }
  // Compares the whole text and returns -1 when no row matches, so callers check the result or use
  // it as "no selection".
  static int findItem(long long gadget, const std::string& text) {
    for (int i = 0; i < rt::guiCountItems(gadget); ++i)
      if (rt::guiGetItemText(gadget, i) == text) return i;
    return -1;
  }
  // Searches from the back, so of several boxes with one heading the latest is returned. The
  // pointer leads into `boxes` and is no longer valid once that vector is cleared or grows.
  const std::vector<Message>* box(const std::string& heading) const {
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
      if (it->first == heading) return &it->second;
    return nullptr;
  }

  // Messages that no box has taken yet.
  std::vector<Message> added;
  // Boxes in the order they appeared, each with its heading and the messages it took.
  std::vector<std::pair<std::string, std::vector<Message>>> boxes;
  std::int64_t answer = -1;
};

TEST_F(DbconfigPageTest, FillShowsTheValuesAndApplyTakesThemBack) {
  openWindow();
  // Set after the start and before the page is filled, so the field must show the record's current
  // value.
  dbDatabaseVe().zCloudPass = "geheim";
  pageOpened();
  EXPECT_EQ(rt::guiGetText(g("#STR_DBCONFIG_VEPATH")), "%ANWENDUNGSDATEN%QUV.MDB");
  EXPECT_EQ(rt::guiGetText(g("#STR_DBCONFIG_BACKUPPATH")), "%ANWENDUNGSDATEN%backup/");
  EXPECT_EQ(rt::guiGetText(g("#STR_DBCONFIG_VECLOUDPORT")), "21");
  EXPECT_EQ(rt::guiGetText(g("#STR_DBCONFIG_BACKUPANZ")), "5");
  EXPECT_EQ(rt::guiGetText(g("#STR_DBCONFIG_VECLOUDPASS")), "geheim");
  // The gadget hides the characters on the screen, while guiGetText() still returns the real text.
  EXPECT_TRUE(rt::guiGadgetFlags(g("#STR_DBCONFIG_VECLOUDPASS")) & rt::kGuiStringPassword);
  long long combo = g("#COM_DBCONFIG_VECLOUDTYPE");
  EXPECT_EQ(rt::guiGetState(combo), 0);  // a stored 0 shows "FTP"
  EXPECT_EQ(rt::guiGetItemText(combo, 0), "FTP");
  // The panel of the first navigation entry is shown, the others hidden.
  EXPECT_FALSE(rt::guiHidden(g("#CON_DBCONFIG_VE")));
  EXPECT_TRUE(rt::guiHidden(g("#CON_DBCONFIG_BACKUP")));

  // Several good values are entered together with one bad one, the interval "abc". The refusal has
  // to stop all of them, not just the bad field.
  rt::guiSetText(g("#STR_DBCONFIG_VECLOUDPORT"), "");
  rt::guiSetText(g("#STR_DBCONFIG_BACKUPANZ"), "12");
  rt::guiSetText(g("#STR_DBCONFIG_BACKUPDB"), "abc");
  rt::guiSetText(g("#STR_DBCONFIG_WKPATH"), "%ANWENDUNGSDATEN%neu.mdb");
  rt::guiSetState(g("#CHE_DBCONFIG_BACKUPST"), 0);
  // A text that is no number is refused with its field's name; nothing is taken.
  const std::string wkBefore = dbDatabaseWk().zFile;
  // Text that is no number is refused in a real window and not through the captured messages. It
  // has to be answered here or the test would wait, and `boxes` stays empty.
  const std::vector<BoxInfo> refused = answeringEveryBox([] { send("#BUT_DBCONFIG_OK"); });
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].heading + refused[0].list,
            "Der Wert „abc“ für „Datenbanken periodisch zur Laufzeit sichern“ wird nicht übernommen: erlaubt ist "
            "eine Zahl von Minuten von 0 bis 525600 oder ein leeres Feld.");
  EXPECT_EQ(dbconfigBackup().iMax, 5);
  EXPECT_EQ(dbDatabaseWk().zFile, wkBefore);
  // The refused text stays in its field so that the user can correct it.
  EXPECT_EQ(rt::guiGetText(g("#STR_DBCONFIG_BACKUPDB")), "abc");
  // Emptied, it is no interval.
  rt::guiSetText(g("#STR_DBCONFIG_BACKUPDB"), "");
  send("#BUT_DBCONFIG_OK");
  // The empty port is stored as 0. The type becomes 1 although 0 was stored before, because the
  // page showed that 0 as the first entry, "FTP", and saves what it shows.
  EXPECT_EQ(dbDatabaseVe().iCloudPort, 0);
  EXPECT_EQ(dbDatabaseVe().iCloudType, 1);
  EXPECT_EQ(dbconfigBackup().iMax, 12);
  EXPECT_EQ(dbconfigBackup().iDbInterval, 0);
  EXPECT_EQ(dbconfigBackup().iFileStart, 0);
  EXPECT_EQ(dbDatabaseWk().zFile, "%ANWENDUNGSDATEN%neu.mdb");
  EXPECT_TRUE(boxes.empty());
  // The open database is not touched.
  EXPECT_EQ(dbDatabaseWk().zPath, rt::sysDataDir() + "QUV-WK.MDB");
  // With the cloud off its port is not checked: one out of range keeps the stored port.
  ASSERT_EQ(rt::guiGetState(g("#CHE_DBCONFIG_VECLOUD")), 0);
  rt::guiSetText(g("#STR_DBCONFIG_VECLOUDPORT"), "1234567890123456");
  send("#BUT_DBCONFIG_OK");
  // The stored port is the 0 from the save before, so the oversized number was dropped without a
  // message and did not stop the save.
  EXPECT_EQ(dbDatabaseVe().iCloudPort, 0);
  // 65535 is the highest possible port, so the upper limit itself is still accepted.
  rt::guiSetText(g("#STR_DBCONFIG_VECLOUDPORT"), "65535");
  send("#BUT_DBCONFIG_OK");
  EXPECT_EQ(dbDatabaseVe().iCloudPort, 65535);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DbconfigPageTest, FocusOnTheSaveButtonAppliesNothingOnlyAClickDoes) {
  openWindow();
  pageOpened();
  // Kept as the reference: after the focus events the record must still hold exactly this path.
  const std::string configured = dbDatabaseVe().zFile;
  rt::guiSetText(g("#STR_DBCONFIG_VEPATH"), "/anderswo/QUV.MDB");
  rt::guiWindowActivate(kUiWinMain);
  rt::guiSetFocus(g("#BUT_DBCONFIG_OK"));
  // Both focus types are posted by hand, so they are sure to be in the queue. They take the normal
  // way through the event loop and not through send(), which also tests how the window passes the
  // event type on.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#BUT_DBCONFIG_OK"), kUiTypeFocus);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#BUT_DBCONFIG_OK"), kUiTypeLostFocus);
  pumpPages();
  EXPECT_EQ(dbDatabaseVe().zFile, configured);
  // Window and gadget are the same as before and only the type differs, so the type alone must
  // decide whether the values are applied.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#BUT_DBCONFIG_OK"), rt::kGuiTypeLeftClick);
  pumpPages();
  EXPECT_EQ(dbDatabaseVe().zFile, "/anderswo/QUV.MDB");
}

TEST_F(DbconfigPageTest, NavigationShowsOnePanel) {
  openWindow();
  pageOpened();
  long long nav = g("#LIV_DBCONFIG_AUSWAHL");
  ASSERT_EQ(rt::guiCountItems(nav), 4);
  EXPECT_EQ(rt::guiGetItemText(nav, 2), "Datensicherung");
  // The event has no row number, so the selection must be set before it is sent; the handler reads
  // it from the list. Row 2 is "Datensicherung", counted from 0.
  rt::guiSetState(nav, 2);
  send("#LIV_DBCONFIG_AUSWAHL");
  EXPECT_FALSE(rt::guiHidden(g("#CON_DBCONFIG_BACKUP")));
  for (const char* other : {"#CON_DBCONFIG_VE", "#CON_DBCONFIG_WK", "#CON_DBCONFIG_LOG"})
    EXPECT_TRUE(rt::guiHidden(g(other))) << other;
}

TEST_F(DbconfigPageTest, ProtocolShowsNewestLineFirstAndOnlyOnce) {
  openWindow();
  // Written after the start, so it replaces whatever the start put into the protocol and the view
  // holds exactly these three lines.
  ASSERT_TRUE(rt::fsWriteFileAtomic(rt::sysDataDir() + "PROTOKOLL.TXT", "eins\r\nzwei\r\ndrei\r\n"));
  // Opened twice on purpose: a view that was added to and not replaced would show the lines two
  // times. The file's line ends become plain line feeds and the last one produces no empty line.
  pageOpened();
  pageOpened();
  EXPECT_EQ(rt::guiGetText(g("#EDT_DBCONFIG_LOGVIEW")), "drei\nzwei\neins");
  // A missing protocol empties the view; the earlier text must not stay behind.
  rt::fsDelete(rt::sysDataDir() + "PROTOKOLL.TXT");
  pageOpened();
  EXPECT_EQ(rt::guiGetText(g("#EDT_DBCONFIG_LOGVIEW")), "");
}

TEST_F(DbconfigPageTest, CloudStatusHistoryAndFields) {
  openWindow();
  // The cloud functions below capture this lock by reference, so the test can change holder and
  // state later without installing the access again.
  struct Lock {
    bool blocked = false;
    std::string holder;
  } lock;
  int claims = 0, uploads = 0;
  DbconfigCloudAccess cloud;
  cloud.readHistory = [](std::vector<DBCONFIG_CLOUD_ENTRY>& out) {
    // Three rows for the list. The one without a second time shows "überschrieben" in that column.
    // The middle row has a time and still shows it, although its fourth field is 1.
    out = {{"a@pc1", "2024-07-27;15:30:12", "", 0, 7},
           {"b@pc2", "2024-07-26;08:00:00", "2024-07-26;09:15:00", 1, 6},
           {"c@pc3", "2024-07-25;08:00:00", "2024-07-25;10:00:00", 0, 5}};
    return 1;
  };
  cloud.isBlocked = [&] { return lock.blocked; };
  // Holder and time come as one text divided by "|". The page splits it, as the separate lines for
  // user and timestamp in the question below show.
  cloud.getBlock = [&] { return lock.holder + "|2024-07-27;15:30:12"; };
  cloud.identity = [] { return "ich@hier"; };
  // The comma operator counts the call and then yields 0, on which the page goes on to upload the
  // control file. The two counters show whether each step was reached.
  cloud.claim = [&](int) { return ++claims, 0; };
  cloud.putControl = [&] { return ++uploads, 1; };
  dbconfigSetCloudAccess(cloud);

  long long list = g("#LII_DBCONFIG_VECLOUDHISTORY");
  long long status = g("#TXT_DBCONFIG_VECLOUDSTATUS");
  long long override = g("#BUT_DBCONFIG_VECLOUDOVERRIDE");
  // The holder differs from the identity given above, so this is a foreign lock.
  lock = {true, "b@pc2"};
  pageOpened();
  ASSERT_EQ(rt::guiCountItems(list), 3);
  // The stored form 2024-07-27;15:30:12 is shown in German order. The columns are download time,
  // upload time, user and revision.
  EXPECT_EQ(rt::guiGetItemText(list, 0, 0), "27.07.2024 15:30:12");
  EXPECT_EQ(rt::guiGetItemText(list, 0, 1), "überschrieben");
  EXPECT_EQ(rt::guiGetItemText(list, 1, 1), "26.07.2024 09:15:00");
  EXPECT_EQ(rt::guiGetItemText(list, 2, 2), "c@pc3");
  EXPECT_EQ(rt::guiGetItemText(list, 2, 3), "5");
  EXPECT_EQ(rt::guiGetText(status), "Aktueller Status: BLOCKIERT VON b@pc2");
  // The check box is off: every cloud control is disabled, even with a foreign lock.
  for (const char* name :
       {"#COM_DBCONFIG_VECLOUDTYPE", "#STR_DBCONFIG_VECLOUDSERVER", "#STR_DBCONFIG_VECLOUDUSER",
        "#STR_DBCONFIG_VECLOUDPASS", "#STR_DBCONFIG_VECLOUDPORT", "#LII_DBCONFIG_VECLOUDHISTORY",
        "#BUT_DBCONFIG_VECLOUDOVERRIDE", "#TXT_DBCONFIG_VECLOUDSTATUS"})
    EXPECT_TRUE(rt::guiDisabled(g(name))) << name;

  // Setting the state does not replace the event: the handler is called afterwards and enables the
  // controls according to the check box and the lock.
  rt::guiSetState(g("#CHE_DBCONFIG_VECLOUD"), 1);
  send("#CHE_DBCONFIG_VECLOUD");
  EXPECT_FALSE(rt::guiDisabled(override));

  // Declined: nothing claimed, nothing uploaded.
  answer = 0;
  send("#BUT_DBCONFIG_VECLOUDOVERRIDE");
  EXPECT_EQ(claims, 0);
  EXPECT_EQ(uploads, 0);
  const std::vector<Message>* asked = box("QUVCloudDB – Blockade überschreiben");
  ASSERT_NE(asked, nullptr);
  // The size is asserted before the lines for user and time are picked by index.
  ASSERT_EQ(asked->size(), 5u);
  EXPECT_EQ((*asked)[1].text, "Benutzer: b@pc2");
  EXPECT_EQ((*asked)[2].text, "Zeitstempel: 27.07.2024 15:30:12");

  answer = 1;
  send("#BUT_DBCONFIG_VECLOUDOVERRIDE");
  EXPECT_EQ(claims, 1);
  EXPECT_EQ(uploads, 1);

  // The holder now equals this computer's identity. The lock counts as its own, so there is
  // nothing to take over and the button is disabled. Sending the check box event again makes the
  // page read the lock anew.
  lock = {true, "ich@hier"};
  send("#CHE_DBCONFIG_VECLOUD");
  EXPECT_EQ(rt::guiGetText(status), "Aktueller Status: GEÖFFNET (BLOCKIERT FÜR ANDERE)");
  EXPECT_TRUE(rt::guiDisabled(override));
  lock = {false, ""};
  send("#CHE_DBCONFIG_VECLOUD");
  EXPECT_EQ(rt::guiGetText(status), "Aktueller Status: FREI");
}

TEST_F(DbconfigPageTest, RestoreTreeListsASetAndRestoresOneFile) {
  openWindow();
  dbSelect(DB_CLUB);
  // A marker row tells the states apart: "alt" goes into the backup, "neu" is written afterwards,
  // and a restore must bring "alt" back.
  ASSERT_EQ(dbExecute("INSERT INTO info (typ, wert) VALUES ('Marke', 'alt')", "", 1), 1);
  ASSERT_EQ(_backupSave(1), 1);
  std::string folder = backupFolder();
  std::string made;
  // The name without its extension is kept, because a set consists of a .zip and an .xml with the
  // same base name.
  for (const rt::FsEntry& e : rt::fsList(folder, "quv-db-*.zip")) made = rt::fsBaseName(e.name);
  ASSERT_FALSE(made.empty());
  // A fixed name makes the texts predictable: 240727153012 is read as year, month, day, hour,
  // minute and second and shown as 27.07.2024 15:30:12. Both files have to be renamed or they
  // would no longer belong together.
  ASSERT_TRUE(rt::fsMove(folder + made + ".zip", folder + "quv-db-240727153012.zip"));
  ASSERT_TRUE(rt::fsMove(folder + made + ".xml", folder + "quv-db-240727153012.xml"));
  ASSERT_EQ(dbExecute("UPDATE info SET wert = 'neu' WHERE typ = 'Marke'", "", 1), 1);
  // Messages from making the backup are dropped so that they cannot be taken for those of the
  // restore.
  boxes.clear();
  added.clear();

  pageOpened();
  // Fills the tree now, with the renamed set in the folder.
  dbconfigListBackups();
  long long tree = g("#TRE_DBCONFIG_BACKUPRESTORE");
  long long button = g("#BUT_DBCONFIG_BACKUPRESTORE");
  int set = findItem(tree, "27.07.2024 15:30:12 (Datenbanksicherung)");
  ASSERT_GE(set, 0);
  // The sign tells the kinds of row apart: a set carries its stamp as a negative number, while the
  // file row below it carries 0. The sublevel of 1 places the file under its set.
  EXPECT_EQ(rt::guiGetItemData(tree, set), -240727153012LL);
  EXPECT_EQ(rt::guiGetItemText(tree, set + 1), "Vereinsdatenbank (QUV.MDB)");
  EXPECT_EQ(rt::guiGetItemSublevel(tree, set + 1), 1);
  EXPECT_EQ(rt::guiGetItemData(tree, set + 1), 0);
  EXPECT_EQ(rt::guiGetItemText(tree, set + 2), "Wettkampfdatenbank (QUV-WK.MDB)");
  // With nothing selected there is nothing to restore, so the button is disabled.
  EXPECT_TRUE(rt::guiDisabled(button));

  rt::guiSetState(tree, set);
  // The button's text follows the selection: a set row offers all files, a file row just that one.
  send("#TRE_DBCONFIG_BACKUPRESTORE", kUiTypeChange);
  EXPECT_EQ(rt::guiGetText(button), "Alle Dateien wiederherstellen");
  EXPECT_FALSE(rt::guiDisabled(button));
  rt::guiSetState(tree, set + 1);
  send("#TRE_DBCONFIG_BACKUPRESTORE", kUiTypeChange);
  EXPECT_EQ(rt::guiGetText(button), "Datei wiederherstellen");

  // `answer` is still -1, so the question gets its value1 and the restore goes ahead.
  send("#BUT_DBCONFIG_BACKUPRESTORE");
  // Question and result share this heading. box() returns the latest, which is the result.
  const std::vector<Message>* shown = box("Wiederherstellung");
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->size(), 2u);
  // The current state was kept first.
  EXPECT_EQ(shown->front().text.rfind("Neue Sicherungskopie erzeugt: " + folder + "quv-db-", 0), 0u);
  EXPECT_EQ(shown->back().text, "Der Wiederherstellungsvorgang ist abgeschlossen.");
  EXPECT_EQ(shown->back().kind, 16);
  // The club database is selected again before the query. The marker is read from the reopened
  // database and shows whether its file was really exchanged.
  dbSelect(DB_CLUB);
  ASSERT_EQ(dbExecute("SELECT wert FROM info WHERE typ = 'Marke'", "", 0), 1);
  ASSERT_EQ(dbNextRow(0), 1);
  EXPECT_EQ(dbGetString(0), "alt");
  dbFinishQuery();
}

TEST_F(DbconfigPageTest, SavingWritesTheConfigurationAtOnce) {
  openWindow();
  pageOpened();
  const std::string file = rt::sysDataDir() + "quv-dbconfig.xml";
  // The start has not written the file, so its existence after the click proves that the button
  // wrote it.
  EXPECT_FALSE(rt::fsExists(file));
  rt::guiSetText(g("#STR_DBCONFIG_BACKUPDB"), "30");
  rt::guiSetText(g("#STR_DBCONFIG_BACKUPANZ"), "7");
  rt::guiSetText(g("#STR_DBCONFIG_VECLOUDPASS"), "geheim");
  send("#BUT_DBCONFIG_OK");
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(file, doc));
  // The file is read back as XML, so the checks cover what was stored and not merely what the
  // module holds in memory.
  rt::XmlNode* backup = rt::xmlFirstChild(rt::xmlRoot(doc), "backup");
  EXPECT_EQ(rt::xmlAttr(backup, "dbinterval"), "30");
  EXPECT_EQ(rt::xmlAttr(backup, "max"), "7");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // it holds the cloud password
  EXPECT_TRUE(boxes.empty());
}

// Values the labels rule out are refused with a message naming their range; nothing is taken
// and nothing written.
TEST_F(DbconfigPageTest, BackupValuesOutsideTheirRangeAreRefused) {
  // An interval is 0 for none or at least 5 minutes, and 1 to 20 sets are kept. The rows test just
  // outside the limits, such as 4 and 21, and the limits themselves with 5, 20, 0 and 1.
  struct Case {
    const char* interval;
    const char* keep;
    bool intervalWrong, keepWrong;
  } cases[] = {
      {"3", "5", true, false},   {"0", "50", false, true}, {"4", "21", true, true},
      {"1", "0", true, true},    {"5", "20", false, false}, {"0", "1", false, false},
  };
  openWindow();
  const std::string file = rt::sysDataDir() + "quv-dbconfig.xml";
  for (const Case& c : cases) {
    // Removed for each case, so the file exists afterwards only if this case was saved.
    rt::fsDelete(file);
    // 10 and 3 are valid and occur in no row of the table, so an unchanged value cannot be
    // confused with one taken from the fields.
    dbconfigBackup().iDbInterval = 10;
    dbconfigBackup().iMax = 3;
    dbDatabaseWk().zFile = "%ANWENDUNGSDATEN%QUV-WK.MDB";
    pageOpened();
    boxes.clear();
    rt::guiSetText(g("#STR_DBCONFIG_BACKUPDB"), c.interval);
    rt::guiSetText(g("#STR_DBCONFIG_BACKUPANZ"), c.keep);
    // A valid path is entered with every case. In a refused case it must not be taken either,
    // which shows that the check covers the whole page before anything is stored.
    rt::guiSetText(g("#STR_DBCONFIG_WKPATH"), "%ANWENDUNGSDATEN%anders.mdb");
    send("#BUT_DBCONFIG_OK");
    bool refused = c.intervalWrong || c.keepWrong;
    EXPECT_EQ(rt::fsExists(file), !refused) << c.interval << " " << c.keep;
    if (!refused) {
      EXPECT_EQ(dbconfigBackup().iDbInterval, std::stoll(c.interval));
      EXPECT_EQ(dbconfigBackup().iMax, std::stoll(c.keep));
      EXPECT_TRUE(boxes.empty());
      // Accepted cases end here; the checks below apply to refused ones.
      continue;
    }
    EXPECT_EQ(dbconfigBackup().iDbInterval, 10);
    EXPECT_EQ(dbconfigBackup().iMax, 3);
    EXPECT_EQ(dbDatabaseWk().zFile, "%ANWENDUNGSDATEN%QUV-WK.MDB");
    const std::vector<Message>* shown = box("Datenbankkonfiguration");
    ASSERT_NE(shown, nullptr) << c.interval << " " << c.keep;
    // Adding the two flags gives the number of expected messages: 1 for "3" and "5", 2 for "4" and
    // "21".
    ASSERT_EQ(shown->size(), static_cast<size_t>(c.intervalWrong + c.keepWrong));
    for (const Message& m : *shown) EXPECT_EQ(m.kind, 2);
    if (c.intervalWrong) {
      // The message on the interval comes first and the one on the number of sets last. With a
      // single message, front() and back() are the same one.
      EXPECT_NE(shown->front().text.find("mindestens 5 Minuten"), std::string::npos);
    }
    if (c.keepWrong) {
      EXPECT_NE(shown->back().text.find("von 1 bis 20"), std::string::npos);
    }
  }
}

// A restore asks once, naming the backup and what it replaces. "Nein" changes nothing; "Ja"
// first keeps the current state as a new set, so restoring that set undoes the restore. The set
// being restored is never pruned by the extra set.
TEST_F(DbconfigPageTest, RestoreAsksFirstAndCanBeUndone) {
  openWindow();
  // Deleting first leaves exactly one marker row however often this is called. dbQuote() turns the
  // value into an SQL literal.
  auto mark = [](const std::string& value) {
    dbSelect(DB_CLUB);
    ASSERT_EQ(dbExecute("DELETE FROM info WHERE typ = 'Marke'", "", 1), 1);
    ASSERT_EQ(dbExecute("INSERT INTO info (typ, wert) VALUES ('Marke', " + rt::dbQuote(value) + ")", "", 1), 1);
  };
  // Returns an empty text when there is no marker. The query is finished on either path, so the
  // next statement starts clean.
  auto marked = [] {
    dbSelect(DB_CLUB);
    std::string value;
    if (dbExecute("SELECT wert FROM info WHERE typ = 'Marke'", "", 0) == 1 && dbNextRow(0) == 1) value = dbGetString(0);
    dbFinishQuery();
    return value;
  };
  auto sets = [] {
    std::vector<BACKUP_SET> out;
    backupList(out);
    // Sorted by stamp, so index 0 is the oldest set whatever order the folder was listed in.
    std::sort(out.begin(), out.end(), [](const BACKUP_SET& a, const BACKUP_SET& b) { return a.iStamp < b.iStamp; });
    return out;
  };
  // The hardest setting for the restore: with only one set to keep, the extra safety set would
  // push out the very set being restored if that one were not spared.
  dbconfigBackup().iMax = 1;
  mark("alt");
  ASSERT_EQ(_backupSave(1), 1);
  std::string folder = backupFolder();
  // The pattern matches both files of the set. Each keeps its extension and gets the same fixed
  // stamp, which lies well before any set made during the test.
  for (const rt::FsEntry& e : rt::fsList(folder, "quv-db-*")) {
    std::string ext = rt::fsExtension(e.name);
    ASSERT_TRUE(rt::fsMove(folder + e.name, folder + "quv-db-240727153012." + ext));
  }
  mark("neu");
  pageOpened();
  dbconfigListBackups();
  long long tree = g("#TRE_DBCONFIG_BACKUPRESTORE");
  rt::guiSetState(tree, findItem(tree, "27.07.2024 15:30:12 (Datenbanksicherung)"));
  boxes.clear();

  answer = 0;  // "Nein"
  send("#BUT_DBCONFIG_BACKUPRESTORE");
  const std::vector<Message>* question = box("Wiederherstellung");
  ASSERT_NE(question, nullptr);
  ASSERT_EQ(question->size(), 5u);
  EXPECT_EQ(question->at(0).text,
            "Die Wiederherstellung ersetzt den jetzigen Stand durch die Sicherung vom 27.07.2024 15:30:12:");
  EXPECT_EQ(question->at(1).text, "– Vereinsdatenbank (QUV.MDB)");
  EXPECT_EQ(question->at(2).text, "– Wettkampfdatenbank (QUV-WK.MDB)");
  // A single box means that the refusal is not followed by a result message.
  EXPECT_EQ(boxes.size(), 1u);  // nothing else shown
  EXPECT_EQ(marked(), "neu");
  // Refused, the restore has not even made its safety set.
  EXPECT_EQ(sets().size(), 1u);

  answer = 1;  // "Ja"
  // Cleared so that the first question does not remain among the recorded boxes.
  boxes.clear();
  send("#BUT_DBCONFIG_BACKUPRESTORE");
  EXPECT_EQ(marked(), "alt");
  std::vector<BACKUP_SET> now = sets();
  // Two sets although the maximum is 1: the restored set was spared when the safety set was added.
  // The check also guards the index now[1] below.
  ASSERT_EQ(now.size(), 2u);  // the restored set is still there, beside the safety set
  EXPECT_EQ(now[0].iStamp, 240727153012LL);

  // Undo: the safety set brings back the state before the restore. (Renamed to an earlier
  // second: the undo's own safety set, made within the same second, would take its name.)
  for (const char* ext : {".zip", ".xml"})
    ASSERT_TRUE(rt::fsMove(folder + "quv-db-" + std::to_string(now[1].iStamp) + ext,
                           folder + "quv-db-240801000000" + ext));
  // Called directly and not through the tree, because the set was renamed by hand after the tree
  // was filled.
  ASSERT_EQ(dbconfigRestoreSafely(1, 240801000000LL, -1, "01.08.2024 00:00:00", {}), 1);
  EXPECT_EQ(marked(), "neu");
}

TEST_F(DbconfigPageTest, BackupNowMakesBothSetsListsThemAndAlwaysTellsTheUser) {
  openWindow();
  send("#BUT_DBCONFIG_BACKUPAUS");
  const std::vector<Message>* shown = box("Sicherungskopie");
  // The box must appear although everything went well; without it the user would not learn that
  // the backup was made.
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->size(), 2u);
  EXPECT_EQ(shown->at(0).text.rfind("Neue Sicherungskopie erzeugt: " + backupFolder() + "quv-st-", 0), 0u);
  EXPECT_EQ(shown->at(1).text.rfind("Neue Sicherungskopie erzeugt: " + backupFolder() + "quv-db-", 0), 0u);
  // The settings set is empty and not listed; the database set is.
  long long tree = g("#TRE_DBCONFIG_BACKUPRESTORE");
  // Three rows are one set row and its two database files. A listed settings set would add to that
  // number.
  ASSERT_EQ(rt::guiCountItems(tree), 3);
  EXPECT_NE(rt::guiGetItemText(tree, 0).find(" (Datenbanksicherung)"), std::string::npos);
}

// A whole run with the default configuration: backups at start in the created folder, the
// configuration written at the end.
class DbconfigStartTest : public UiTest {
 protected:
  void TearDown() override {
    // runMain() fills the same module state as the other tests, so it is cleared again here.
    dbconfigReset();
    dbReset();
    UiTest::TearDown();
  }
};

TEST_F(DbconfigStartTest, DefaultStartMakesBackupsAndWritesTheConfiguration) {
  // Only the leftovers of earlier tests are cleared. Preferences, databases and window are left to
  // runMain(), since the start itself is under test.
  dbReset();
  dbconfigReset();
  Script script;
  script.add([&] {
    // The question at the exit is switched off first, as it would otherwise wait for an answer
    // after the close event.
    prefsInt("Exit-Frage", 1, 0);
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
    return true;
  });
  // The script has to be running before runMain(), which does not return until the window has been
  // closed.
  script.start();
  EXPECT_EQ(runMain(), 1);

  std::string folder = rt::sysDataDir() + "backup/";
  std::vector<std::string> names;
  for (const rt::FsEntry& e : rt::fsList(folder)) names.push_back(e.name);
  // Two sets of two files each: the databases and the settings, each with an .xml and a .zip. The
  // indexes below rely on the list being sorted by name.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0].rfind("quv-db-", 0), 0u);
  EXPECT_EQ(rt::fsExtension(names[0]), "xml");
  EXPECT_EQ(rt::fsExtension(names[1]), "zip");
  EXPECT_EQ(names[2].rfind("quv-st-", 0), 0u);
  std::string zip = folder + names[1];
  std::string command = "unzip -tq '" + zip + "' > /dev/null 2>&1";
  // The archive is also checked with the system's own unzip, independent of the program's ZIP
  // code. Where that tool is not installed the check is left out and the listing below still runs.
  if (std::system("command -v unzip > /dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(command.c_str()), 0) << zip;
  }
  std::vector<rt::ZipEntry> entries;
  ASSERT_TRUE(rt::zipList(zip, entries));
  // One entry for each of the two databases.
  ASSERT_EQ(entries.size(), 2u);

  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(rt::sysDataDir() + "quv-dbconfig.xml", doc));
  rt::XmlNode* root = rt::xmlRoot(doc);
  // The attributes must equal the built-in defaults, so a complete run without any input changes
  // none of them.
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "ve"), "file"), "%ANWENDUNGSDATEN%QUV.MDB");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "ve"), "clouddb-port"), "21");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "backup"), "path"), "%ANWENDUNGSDATEN%backup/");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "backup"), "filestart"), "1");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "backup"), "dbstart"), "1");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "backup"), "dbinterval"), "0");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "backup"), "max"), "5");
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(root, "log"), "file"), "%ANWENDUNGSDATEN%PROTOKOLL.TXT");
}

// The page on the cloud copy itself: its history and lock come from the server's control file,
// and a take-over lands there at once.
TEST_F(DbconfigPageTest, CloudTakeOverWritesTheServersControlFile) {
  // This folder is what the FTP server serves. The test can therefore prepare and inspect the
  // server's files directly on the disk.
  std::string root = rt::sysDataDir() + "ftproot/";
  ASSERT_TRUE(rt::fsMakeDirs(root));
  ASSERT_TRUE(rt::fsWriteFileAtomic(
      root + "control.xml",
      "<c><d id=\"database\" revision=\"4\" minversion=\"9\"/>"
      "<b id=\"blocked\" is=\"1\" by=\"b@pc2\" timestamp=\"2024-07-27;15:30:12\"/><h id=\"history\">"
      "<entry by=\"b@pc2\" download=\"2024-07-27;15:30:12\" upload=\"\" override=\"0\" "
      "revision=\"4\"/></h></c>"));
  testservers::Server ftpd;
  ASSERT_TRUE(ftpd.start("ftpd.py", {"--root", root, "--user", "verein", "--password", "pw"}));
  openWindow();
  dbcloudInstallPageAccess();
  // The lock's holder is compared with this name, so b@pc2 in the control file counts as someone
  // else.
  dbcloudSetIdentity("ich@hier");
  // The cloud is switched on after the databases were opened, so the start itself did not contact
  // the server.
  DB_DATABASE& ve = cloudOn("verein", "pw", ftpd.port());
  // The page shows what was fetched last, so the control file has to be loaded before the page is
  // opened.
  ASSERT_TRUE(dbcloudGetControl());

  pageOpened();
  long long list = g("#LII_DBCONFIG_VECLOUDHISTORY");
  long long status = g("#TXT_DBCONFIG_VECLOUDSTATUS");
  ASSERT_EQ(rt::guiCountItems(list), 1);
  EXPECT_EQ(rt::guiGetItemText(list, 0, 2), "b@pc2");
  EXPECT_EQ(rt::guiGetText(status), "Aktueller Status: BLOCKIERT VON b@pc2");

  answer = 1;
  send("#BUT_DBCONFIG_VECLOUDOVERRIDE");
  // Parsed from the server's folder, so the checks see what was uploaded and not the copy in
  // memory.
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(root + "control.xml", doc));
  rt::XmlNode* blocked = rt::xmlFindByAttr(doc.node.get(), "id", "blocked");
  EXPECT_EQ(rt::xmlAttr(blocked, "is"), "1");
  EXPECT_EQ(rt::xmlAttr(blocked, "by"), "ich@hier");
  // The take-over raises the revision from 4 to 5, puts a new entry at the front of the history
  // marked as an override, and sets the local record to the same revision.
  EXPECT_EQ(rt::xmlAttr(rt::xmlFindByAttr(doc.node.get(), "id", "database"), "revision"), "5");
  rt::XmlNode* first = rt::xmlFirstChild(rt::xmlFindByAttr(doc.node.get(), "id", "history"));
  EXPECT_EQ(rt::xmlAttr(first, "by"), "ich@hier");
  EXPECT_EQ(rt::xmlAttr(first, "override"), "1");
  EXPECT_EQ(ve.iCloudRevision, 5);
  EXPECT_EQ(ve.iCloudOwnClaim, 1);  // so the end uploads this computer's database
  // The page has refreshed itself: the old entry and the new one are listed without the page being
  // opened again.
  ASSERT_EQ(rt::guiCountItems(list), 2);
  EXPECT_EQ(rt::guiGetText(status), "Aktueller Status: GEÖFFNET (BLOCKIERT FÜR ANDERE)");
}

// A take-over builds on the server's control file as it is when the button is pressed, and reads
// it back after its upload: a rival that took the lock at the same moment wins, and this run then
// uploads nothing at its end.
TEST_F(DbconfigPageTest, CloudTakeOverRechecksTheServer) {
  auto slurp = [](const std::string& path) {
    std::string data;
    rt::fsReadFile(path, data);
    return data;
  };
  std::string root = rt::sysDataDir() + "ftproot/";
  ASSERT_TRUE(rt::fsMakeDirs(root));
  // Builds a control file with an empty history. The lock's attributes are passed as finished XML
  // text, so one helper serves for held, released and rival states.
  auto control = [](const std::string& revision, const std::string& blocked) {
    return "<c><d id=\"database\" revision=\"" + revision + "\" minversion=\"9\"/><b id=\"blocked\" " + blocked +
           "/><h id=\"history\"/></c>";
  };
  const std::string heldByB = "is=\"1\" by=\"b@pc2\" timestamp=\"2024-07-27;15:30:12\"";
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", control("4", heldByB)));
  // A recognisable text in place of a database: if this run uploaded its own copy, the comparison
  // at the end would show it.
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "QUV-VE.MDB", "Kopie von b@pc2"));
  testservers::Server ftpd;
  ASSERT_TRUE(ftpd.start("ftpd.py", {"--root", root, "--user", "verein", "--password", "pw"}));
  openWindow();
  dbcloudInstallPageAccess();
  dbcloudSetIdentity("ich@hier");
  DB_DATABASE& ve = cloudOn("verein", "pw", ftpd.port());
  // Equal to the server's revision at the beginning. The same 4 is expected at the end, since
  // neither attempt may change it.
  ve.iCloudRevision = 4;
  ASSERT_TRUE(dbcloudGetControl());
  pageOpened();
  long long status = g("#TXT_DBCONFIG_VECLOUDSTATUS");
  ASSERT_EQ(rt::guiGetText(status), "Aktueller Status: BLOCKIERT VON b@pc2");

  // b@pc2 ended meanwhile and released the copy at revision 5: nothing is asked or claimed.
  std::string released = control("5", "is=\"0\" by=\"\" timestamp=\"\"");
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", released));
  // The test would agree to any question, so the unchanged control file shows that the page read
  // the server's new state and stopped by itself.
  answer = 1;
  send("#BUT_DBCONFIG_VECLOUDOVERRIDE");
  EXPECT_EQ(slurp(root + "control.xml"), released);
  // Asserted first, as the next line follows the pointer.
  ASSERT_NE(box("QUVCloudDB – Blockade überschreiben"), nullptr);
  EXPECT_EQ(box("QUVCloudDB – Blockade überschreiben")->front().text,
            "Die Datenbank wird inzwischen nicht mehr von einem anderen Benutzer blockiert.");
  EXPECT_EQ(rt::guiGetText(status), "Aktueller Status: FREI");
  EXPECT_EQ(ve.iCloudOwnClaim, 0);

  // Held again; right after this computer uploaded its take-over, c@pc3's lands on the server.
  ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", control("6", heldByB)));
  std::string rival = control("7", "is=\"1\" by=\"c@pc3\" timestamp=\"2024-07-28;08:00:00\"");
  // Counts how far the take-over has come, judged by the status texts: 1 the control file is being
  // updated, 2 it is being transferred, 3 the next connection begins, which is the one for reading
  // it back.
  int step = 0;
  auto watch = [&](const std::string& text) {
    if (text == "QUVCloudDB: Kontrolldatei aktualisieren...") step = 1;
    if (step == 1 && text == "Datei wird übertragen...") step = 2;
    if (step == 2 && text == "Verbindung zum FTP-Server wird hergestellt...") {
      step = 3;
      // At this moment the own upload is finished and the check has not yet read the file, so the
      // rival's version replaces it exactly in between. Step 2 is needed to get here, so it
      // happens once.
      ASSERT_TRUE(rt::fsWriteFileAtomic(root + "control.xml", rival));
    }
  };
  // Status texts can arrive with or without progress, so both handlers pass them to the same
  // watcher.
  sysSetStatusHandler(watch);
  sysSetStatusProgressHandler([&](const std::string& text, std::int64_t, int) { watch(text); });
  boxes.clear();
  send("#BUT_DBCONFIG_VECLOUDOVERRIDE");
  // The window's own handlers are put back, because the watcher refers to local variables of this
  // test.
  sysSetStatusHandler([](const std::string& text) { uiStatusSet(text, -2, 0); });
  sysSetStatusProgressHandler(&uiStatusSet);
  // Without this check the test could pass although the rival's file was never put in place.
  EXPECT_EQ(step, 3);
  const std::vector<Message>* lost = nullptr;
  // Several boxes can carry this heading, so the one about the lost lock is found by its two
  // messages as well.
  for (const auto& [heading, messages] : boxes)
    if (heading == "QUVCloudDB – Blockade überschreiben" && messages.size() == 2) lost = &messages;
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ((*lost)[1].text, "Blockierender Benutzer: c@pc3");
  EXPECT_EQ(rt::guiGetText(status), "Aktueller Status: BLOCKIERT VON c@pc3");
  EXPECT_EQ(ve.iCloudOwnClaim, 0);
  // The lost take-over leaves no trace in the record: no claim and still revision 4, neither 6 nor
  // the rival's 7.
  EXPECT_EQ(ve.iCloudRevision, 4);
  // The end reports success although it transfers nothing. Without a claim of its own this run
  // must leave the rival's control file and the database copy as they are, which the next two
  // lines compare.
  EXPECT_EQ(dbcloudUploadAtEnd(), 1);
  EXPECT_EQ(slurp(root + "control.xml"), rival);
  EXPECT_EQ(slurp(root + "QUV-VE.MDB"), "Kopie von b@pc2");
}

// On the splash, before the main window opens, and at the program's end the cloud copy waiting for
// a silent server shows the wait window with "Abbrechen" (the connect time is 30 s); a cancel ends
// the transfer at once, and the box says that it failed and why.
TEST_F(DbconfigPageTest, CloudCopyOnTheSplashAndAtTheEndWaitsInAWindowThatCanBeCancelled) {
  // openWindow() is not used, because the case is a program whose main window does not exist yet.
  // The messages still have to be captured or a box would wait for a click.
  captureMessages();
  testservers::Server silent;
  ASSERT_TRUE(silent.start("ftpd.py", {"--root", dataDir(), "--user", "u", "--password", "p", "--silent"}));
  DB_DATABASE& ve = cloudOn("u", "p", silent.port());
  ve.zFile = dataDir() + "QUV.MDB";
  ve.iCloudType = 1;
  httpRegister();
  // With no delay the wait window comes up at once, so the test does not have to sit through the
  // usual pause.
  httpSetWaitDelay(0);
  answer = 1;  // "Nein" to the retry
  // Has to exist before the blocking call below, since nothing else can press the button while
  // that call waits.
  WaitCanceller cancel;
  ASSERT_FALSE(rt::guiWindowExists(kUiWinMain));
  const auto began = std::chrono::steady_clock::now();
  dbcloudHookBeforeDbInit();
  // The limit lies below the connect time of 30 s, so staying under 20 s shows that the cancel
  // ended the wait and not the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  EXPECT_TRUE(cancel.clicked());
  EXPECT_EQ(cancel.title, "QUVCloudDB: Abgleich mit dem Server");
  EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  // Looks in the latest synchronisation box for two lines, the step that failed and the cancel as
  // its reason. Their position does not matter.
  auto saysCancelled = [&](const std::string& failure) {
    const std::vector<Message>* shown = box("QUVCloudDB – Synchronisierung");
    ASSERT_NE(shown, nullptr);
    std::vector<std::string> said;
    for (const Message& m : *shown) said.push_back(m.text);
    EXPECT_NE(std::find(said.begin(), said.end(), failure), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(), "Der Vorgang wurde abgebrochen."), said.end());
  };
  saysCancelled("Beim Beziehen der Kontrolldatei ist ein Fehler aufgetreten.");

  // At the program's end the same: the wait can be left, and the end says what failed.
  boxes.clear();
  // A new canceller for the second wait; the first has already made its click.
  WaitCanceller atEnd;
  const auto ended = std::chrono::steady_clock::now();
  dbcloudHookAfterDbFree();
  EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(20));
  EXPECT_TRUE(atEnd.clicked());
  EXPECT_EQ(atEnd.title, "QUVCloudDB: Abgleich mit dem Server");
  saysCancelled("Beim Prüfen des erstmaligen Hochladens der Datenbank ist ein Fehler aufgetreten.");
  // Delay, wait handler and idle hook are set for the whole process and not for this fixture, so
  // the test takes them back itself.
  httpSetWaitDelay(-1);
  sysSetWaitHandler({});
  rt::netSetIdleHook({});
}

// The cloud copy's wait window shows what the copy does, not the text another wait left in the
// status line (the update download's "100 %" just before the program ends for the update).
TEST_F(DbconfigPageTest, CloudCopyWaitShowsItsOwnText) {
  captureMessages();
  // Passes progress texts on to the status line, so the foreign text below really gets there and
  // could be picked up by the wait window.
  sysSetStatusProgressHandler([](const std::string& text, std::int64_t progress, int mode) {
    uiStatusSet(text, progress, mode);
  });
  testservers::Server silent;
  ASSERT_TRUE(silent.start("ftpd.py", {"--root", dataDir(), "--user", "u", "--password", "p", "--silent"}));
  DB_DATABASE& ve = cloudOn("u", "p", silent.port());
  ve.zFile = dataDir() + "QUV.MDB";
  ve.iCloudType = 1;
  httpRegister();
  httpSetWaitDelay(0);
  answer = 1;  // "Nein" to the retry
  // Leaves the text of another, finished wait behind, which the cloud copy must not show as its
  // own.
  sysStatusProgress("Aktualisierung wird heruntergeladen (100 %)", 100);
  std::string detail;
  WaitCanceller cancel([&] {
    // Read while the wait window is open, just before the cancel, since the window is gone once
    // the call below returns.
    detail = rt::guiGetText(322);
    return true;
  });
  dbcloudHookAfterDbFree();
  EXPECT_TRUE(cancel.clicked());
  EXPECT_EQ(cancel.title, "QUVCloudDB: Abgleich mit dem Server");
  // Only the beginning is compared, because the rest depends on the step the copy had reached.
  EXPECT_EQ(detail.rfind("QUVCloudDB: ", 0), 0u) << detail;
  httpSetWaitDelay(-1);
  sysSetWaitHandler({});
  sysSetStatusProgressHandler({});
  rt::netSetIdleHook({});
}

}  // namespace

namespace {

// The competition database's server on the page: fields, their check, the connection test and the
// private file (the transfers themselves are tested on the test server in test_dbserver.cpp).
using DbconfigPageServer = DbconfigPageTest;

TEST_F(DbconfigPageServer, FieldsAreStoredPrivatelyAndTheConnectionTestSaysWhyWithoutThePassword) {
  openWindow();
  pageOpened();
  long long on = g("#CHE_DBSERVER_AKTIV");
  EXPECT_EQ(rt::guiGetState(on), 0);  // the local file is the default
  // As long as the server is switched off, its fields cannot be edited; the check box event below
  // enables them.
  EXPECT_TRUE(rt::guiDisabled(g("#STR_DBSERVER_RECHNER")));
  EXPECT_TRUE(rt::guiGadgetFlags(g("#STR_DBSERVER_PASSWORT")) & rt::kGuiStringPassword);
  rt::guiSetState(on, 1);
  send("#CHE_DBSERVER_AKTIV");
  EXPECT_FALSE(rt::guiDisabled(g("#STR_DBSERVER_RECHNER")));
  EXPECT_FALSE(rt::guiDisabled(g("#BUT_DBSERVER_TESTEN")));
  rt::guiSetText(g("#STR_DBSERVER_RECHNER"), "127.0.0.1");
  rt::guiSetText(g("#STR_DBSERVER_PORT"), "1");  // nothing listens there on loopback
  rt::guiSetText(g("#STR_DBSERVER_DATENBANK"), "quv");
  rt::guiSetText(g("#STR_DBSERVER_BENUTZER"), "quv");
  rt::guiSetText(g("#STR_DBSERVER_PASSWORT"), "Ge'heim7");
  // The test uses what is typed in the fields. Nothing has been saved yet, and the message still
  // names the typed computer and port.
  send("#BUT_DBSERVER_TESTEN");
  const std::vector<Message>* failed = box("Datenbankserver");
  ASSERT_TRUE(failed);
  ASSERT_EQ(failed->size(), 1u);
  EXPECT_EQ(failed->front().text,
            "Der Datenbankserver 127.0.0.1:1 ist nicht erreichbar: Er lehnt die Verbindung ab oder läuft nicht.");
  EXPECT_EQ(failed->front().text.find("Ge'heim7"), std::string::npos);
  // A port out of range is refused with its field's name.
  rt::guiSetText(g("#STR_DBSERVER_PORT"), "70000");
  boxes.clear();
  const std::vector<BoxInfo> refused = answeringEveryBox([] { send("#BUT_DBCONFIG_OK"); });
  ASSERT_EQ(refused.size(), 1u);
  // Heading and list are joined because the field's name may stand in either part of the box.
  EXPECT_NE((refused[0].heading + refused[0].list).find("„Port“"), std::string::npos)
      << refused[0].heading << refused[0].list;
  EXPECT_EQ(dbDatabaseWk().iServer, 0);

  // A server the connection fails to is saved only when the user says so; declined, nothing is
  // stored and the fields keep what was typed. Blanks around the typed names are not taken.
  rt::guiSetText(g("#STR_DBSERVER_PORT"), " 5433 ");
  rt::guiSetText(g("#STR_DBSERVER_RECHNER"), " 127.0.0.1 ");
  boxes.clear();
  // 0 declines the question whether to save a server that cannot be reached.
  answer = 0;
  send("#BUT_DBCONFIG_OK");
  const std::vector<Message>* asked = box("Datenbankserver");
  ASSERT_TRUE(asked);
  // The reason and the question, in one box.
  ASSERT_EQ(asked->size(), 2u);
  EXPECT_EQ(asked->at(0).text,
            "Der Datenbankserver 127.0.0.1:5433 ist nicht erreichbar: Er lehnt die Verbindung ab oder läuft nicht.");
  EXPECT_EQ(dbDatabaseWk().iServer, 0);
  // The blanks are still in the field: trimming applies to the values that are used and stored,
  // not to what the user sees.
  EXPECT_EQ(rt::guiGetText(g("#STR_DBSERVER_RECHNER")), " 127.0.0.1 ");
  boxes.clear();
  answer = 1;
  send("#BUT_DBCONFIG_OK");
  ASSERT_TRUE(box("Datenbankserver"));
  // Another value saved with the server's as they are: asked about already, not tried again.
  rt::guiSetText(g("#STR_DBCONFIG_BACKUPANZ"), "6");
  boxes.clear();
  // Declining is set on purpose: if the page asked again, the save would stop and the maximum
  // would not become 6.
  answer = 0;
  send("#BUT_DBCONFIG_OK");
  EXPECT_FALSE(box("Datenbankserver"));
  EXPECT_EQ(dbconfigBackup().iMax, 6);
  answer = -1;
  const DB_DATABASE& wk = dbDatabaseWk();
  EXPECT_EQ(wk.iServer, 1);
  EXPECT_EQ(wk.zServerHost, "127.0.0.1");
  EXPECT_EQ(wk.iServerPort, 5433);
  EXPECT_EQ(wk.zServerPass, "Ge'heim7");
  const std::string file = rt::sysDataDir() + "quv-dbconfig.xml";
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParseFile(file, doc));
  // The password is stored in this file, so the file must be private to its owner, and the
  // protocol checked at the end must not contain it.
  EXPECT_EQ(rt::xmlAttr(rt::xmlFirstChild(rt::xmlRoot(doc), "wk"), "server-pass"), "Ge'heim7");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string protocol;
  rt::fsReadFile(rt::sysDataDir() + "PROTOKOLL.TXT", protocol);
  EXPECT_EQ(protocol.find("Ge'heim7"), std::string::npos);
}

}  // namespace
