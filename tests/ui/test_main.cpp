// The main procedure: start-up, the main window, pages from menus, the close box and exit codes.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include <QMainWindow>
#include <QWindow>

#include "../common/servers.h"
#include "db/db.h"
#include "tests/db/db_server.h"
#include "meet/wklive.h"
#include "meet/wklive_page.h"
#include "rt/fs.h"
#include "rt/gui/gui_qt.h"
#include "ui_test.h"

namespace {

using namespace uitest;

// What the test module's hooks and page saw.
struct Seen {
  std::vector<std::string> hooks;
  std::vector<std::pair<std::int64_t, std::int64_t>> pageEvents;  // container, type of control events
  bool splashDuringStart = false;
  bool splashDrawn = false;  // on the screen while the start goes on, not only when it fades
  std::string splashText;
  bool failDefinition = false;
  std::int64_t exitQuestion = 0;
};
Seen gSeen;

constexpr std::int64_t kPage = 2500;  // container of the test page (above every block)

void uitestHookStartBegin() {
  gSeen.hooks.push_back("StartBegin");
  // Settings are not loaded yet.
  gSeen.hooks.push_back("Font=" + prefsStr("Font-Schriftart"));
}
void uitestHookExternalFileOpen() {
  gSeen.hooks.push_back("ExternalFileOpen");
  gSeen.splashDuringStart = rt::guiWindowExists(kUiWinSplash);
  gSeen.splashText = rt::guiGetText(318);
  QMainWindow* splash = rt::guiWindowWidget(kUiWinSplash);
  gSeen.splashDrawn = splash && splash->windowHandle() && splash->windowHandle()->isExposed();
  prefsInt("Exit-Frage", 1, gSeen.exitQuestion);
}
void uitestHookUiDefinition() {
  gSeen.hooks.push_back("UiDefinition");
  uiContainerBegin("UITEST", "Vereine", 2);
  dlgHBox("no");
  dlgGadget("text", "", "Name:");
  dlgGadget("string", "#STR_UITEST_NAME", "Schwimmverein Musterstadt");
  dlgGadget("button", "#BUT_UITEST_OK", "Übernehmen", "#KX_Button_Default");
  dlgClose();
  dlgGadget("listicon", "#LII_UITEST_LIST", "Verein", "#KX_ListIcon_GridLines | #KX_ListIcon_FullRowSelect");
  uiContainerEnd();
  uiContainerAddMenu("UITEST", 20);
  if (gSeen.failDefinition) dlgGadget("bogus", "");
}
void uitestHookUiLoaded() {
  gSeen.hooks.push_back("UiLoaded");
  uiContainerAddShortcut("UITEST", rt::kGuiKeyInsert, 70);
}
void uitestHookAfterWindowMainOpen() {
  gSeen.hooks.push_back("AfterWindowMainOpen");
}
void uitestHookStartFinished() {
  gSeen.hooks.push_back("StartFinished");
}
void uitestHookBeforeDbFree() {
  gSeen.hooks.push_back("BeforeDbFree");
}
void uitestHookExternalFileSave() {
  gSeen.hooks.push_back("ExternalFileSave");
}
void uitestUiEvents(UI_EVENT* e) {
  if (uiEventGetEvent(e) == kUiEventGadget && uiEventGetGadget(e) == kPage)
    gSeen.pageEvents.emplace_back(kPage, uiEventGetType(e));
}
void startPageEvents(UI_EVENT* e) {
  if (uiEventGetEvent(e) == kUiEventGadget && uiEventGetGadget(e) == kUiStartPage)
    gSeen.pageEvents.emplace_back(kUiStartPage, uiEventGetType(e));
}

class MainTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gSeen = Seen{};
    addModule("uitest");
    sysRegister("#CON_UITEST", kPage);
    sysRegister("#STR_UITEST_NAME", 2501);
    sysRegister("#BUT_UITEST_OK", 2502);
    sysRegister("#LII_UITEST_LIST", 2503);
    sysRegisterProc("uitestHookStartBegin()", &uitestHookStartBegin);
    sysRegisterProc("uitestHookExternalFileOpen()", &uitestHookExternalFileOpen);
    sysRegisterProc("uitestHookUiDefinition()", &uitestHookUiDefinition);
    sysRegisterProc("uitestHookUiLoaded()", &uitestHookUiLoaded);
    sysRegisterProc("uitestHookAfterWindowMainOpen()", &uitestHookAfterWindowMainOpen);
    sysRegisterProc("uitestHookStartFinished()", &uitestHookStartFinished);
    sysRegisterProc("uitestHookBeforeDbFree()", &uitestHookBeforeDbFree);
    sysRegisterProc("uitestHookExternalFileSave()", &uitestHookExternalFileSave);
    sysRegisterProc("uitestUiEvents()", &uitestUiEvents);
    sysRegisterProc("startUiEvents()", &startPageEvents);
    mainSetDatabaseSteps([] { return 1; }, [] { gSeen.hooks.push_back("dbFree"); });
  }
  std::string settingsFile() { return dataDir() + "quv-settings.xml"; }
};

TEST_F(MainTest, StartsWithSplashAndEndsThroughTheCloseBoxWithCode1) {
  Script script;
  bool checked = false;
  script.add([&] {
    // Once the shown window's size event is handled, the start page's list columns fit the list
    // as shown, not the hidden window they were built in.
    long long dates = sysLookup("#LII_START_TERMINE");
    int usable = rt::guiGadgetWidth(dates) - 2 * rt::guiFrameHeight() - rt::guiCountColumns(dates) -
                 rt::guiListScrollbarWidth(dates) - 6;
    // The date column is never narrower than a date; the text column gives what that takes.
    int date = std::max(usable * 20 / 100, rt::guiColumnMinWidth(dates, 0, "00.00.0000"));
    int text = rt::guiGetColumnWidth(dates, 1);
    return usable > 200 && rt::guiGetColumnWidth(dates, 0) == date && date + text <= usable &&
           date + text >= usable - 1;
  });
  script.add([&] {
    // The main window is visible with the start page, its menus and the status bar.
    EXPECT_TRUE(rt::guiWindowExists(kUiWinMain));
    EXPECT_FALSE(rt::guiWindowHidden(kUiWinMain));
    EXPECT_FALSE(rt::guiWindowExists(kUiWinSplash));
    EXPECT_TRUE(rt::guiMenuExists(kUiMenuClub));
    EXPECT_TRUE(rt::guiMenuExists(kUiMenuMeet));
    EXPECT_EQ(rt::guiMenuAttached(kUiWinMain), kUiMenuClub);
    EXPECT_EQ(rt::guiMenuItemText(kUiMenuClub, 8), "Beenden");
    EXPECT_EQ(rt::guiMenuItemText(kUiMenuClub, 5), "Über QUV " + sysVersion());
    EXPECT_EQ(rt::guiMenuItemText(kUiMenuMeet, 62), "Zentrale Protokollsteuerung");
    EXPECT_TRUE(rt::guiMenuItemExists(kUiMenuMode, 68));
    EXPECT_FALSE(rt::guiMenuItemExists(kUiMenuClub, 34));  // "Portal-Aktiv" is 0
    EXPECT_TRUE(rt::guiGadgetExists(kUiStartPage));
    EXPECT_FALSE(rt::guiHidden(kUiStartPage));
    EXPECT_TRUE(rt::guiHidden(kPage));
    EXPECT_EQ(rt::guiGetText(314), "QUV – Vereinsverwaltung und Meldeprogramm");
    EXPECT_EQ(rt::guiWindowTitle(kUiWinMain), "QUV");
    EXPECT_TRUE(rt::guiStatusBarExists(kUiStatusBar));
    EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, 327749));
    EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, 27));
    std::string png = rt::sysTempDir() + "quv-grabs/";
    rt::fsMakeDirs(png);
    EXPECT_TRUE(rt::guiWindowScreenshot(kUiWinMain, png + "main-window.png"));
    checked = true;
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(gSeen.splashDuringStart);
  EXPECT_TRUE(gSeen.splashDrawn);
  EXPECT_EQ(gSeen.splashText, "Externe Quellen laden...");
  // The page's loaded hook waits for the page to be shown first, which this run never does.
  std::vector<std::string> expected = {"StartBegin",          "Font=",         "ExternalFileOpen",
                                       "UiDefinition",        "AfterWindowMainOpen", "StartFinished",
                                       "dbFree",              "ExternalFileSave"};
  EXPECT_EQ(gSeen.hooks, expected);
  EXPECT_TRUE(rt::fsExists(settingsFile()));
  EXPECT_FALSE(rt::guiWindowExists(kUiWinMain));
  // The start page got its opened event.
  ASSERT_FALSE(gSeen.pageEvents.empty());
  EXPECT_EQ(gSeen.pageEvents.front(), std::make_pair(kUiStartPage, kUiTypePageOpened));
}

// The end of the program: the databases close while the last waits (the cloud copy's upload) let
// events through, and no timer started by a page ticks into them.
TEST_F(MainTest, NoTimerTicksOnceTheDatabasesClose) {
  int ticks = 0, ticksWhileClosing = 0;
  bool closing = false;
  mainSetDatabaseSteps([] { return 1; },
                       [&] {
                         closing = true;
                         const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
                         while (std::chrono::steady_clock::now() < end) rt::guiWaitEvent(20);
                       });
  Script script;
  script.add([&] {
    EXPECT_TRUE(sysTimerStart(9, 10, [&] {
      ++ticks;
      if (closing) ++ticksWhileClosing;
    }));
    return true;
  });
  script.add([&] {
    if (ticks < 3) return false;
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  EXPECT_TRUE(closing);
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(ticksWhileClosing, 0);
}

// "Beenden" while the live pages are being uploaded to a server that has fallen silent: the end
// cancels the upload and joins it before the databases close, QUV ends, and no temporary file of
// the upload is left.
TEST_F(MainTest, AQuitDuringAnUploadToASilentServerEndsQuvAndLeavesNoTemporaryFile) {
  testservers::Server silent;
  ASSERT_TRUE(silent.start("ftpd.py", {"--root", dataDir(), "--user", "live", "--password", "x", "--silent"}));
  const std::string tmp = dataDir() + "tmp/";
  ASSERT_TRUE(rt::fsMakeDirs(tmp));
  const char* was = std::getenv("TMPDIR");
  const std::string oldTmp = was ? was : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  addModule("wklive");
  sysRegisterProc("wkliveHookBeforeDbFree()", &wkliveHookBeforeDbFree);
  bool waitingAtFree = true;
  // The databases close as dbFree closes them: its BeforeDbFree hooks first.
  mainSetDatabaseSteps([] { return 1; }, [&] {
    sysCallHooks("BeforeDbFree");
    waitingAtFree = wkliveUploadPending() > 0;
    gSeen.hooks.push_back("dbFree");
  });
  Script script;
  script.add([&] {
    wkliveUploadStart({silent.address(), "live", "x", "live"});
    wkliveUploadQueue({{"index.html", "<p>1</p>"}, {"verein-1.html", "<p>2</p>"}});
    return true;
  });
  script.add([&] {
    if (wkliveUploadStatus().find("wird hergestellt") == std::string::npos) return false;
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 8);  // "Beenden"
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  EXPECT_FALSE(waitingAtFree);
  EXPECT_EQ(wkliveUploadStatus(), "");
  EXPECT_TRUE(rt::fsList(tmp).empty());
  if (was)
    setenv("TMPDIR", oldTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

// Live pages still waiting for a silent FTP server: the quit question says how many end unsent;
// with none waiting it says nothing of them.
TEST_F(MainTest, TheQuitQuestionNamesLivePagesStillWaitingToUpload) {
  testservers::Server silent;
  ASSERT_TRUE(silent.start("ftpd.py", {"--root", dataDir(), "--user", "live", "--password", "x", "--silent"}));
  addModule("wklive");
  sysRegisterProc("wkliveHookBeforeDbFree()", &wkliveHookBeforeDbFree);
  mainSetDatabaseSteps([] { return 1; }, [] { sysCallHooks("BeforeDbFree"); });
  gSeen.exitQuestion = 1;
  std::vector<BoxInfo> boxes;
  Script script;
  script.add([&] {
    wkliveUploadStart({silent.address(), "live", "x", "live"});
    wkliveUploadQueue({{"index.html", "<p>1</p>"}, {"verein-1.html", "<p>2</p>"}});
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 8);  // "Beenden"
    return true;
  });
  script.add([&] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    clickBox(2);  // "Nein"
    return true;
  });
  script.add([&] {
    if (boxOpen()) return false;
    // Nothing waits any more: the question is the plain one.
    wkliveUploadStop();
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 8);
    return true;
  });
  script.add([&] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    clickBox(1);  // "Ja"
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Soll QUV wirklich beendet werden? – Warnung");
  EXPECT_NE(boxes[0].list.find("2 Live-Ergebnisseiten warten noch auf das Hochladen"), std::string::npos)
      << boxes[0].list;
  EXPECT_EQ(boxes[1].heading, "Soll QUV wirklich beendet werden?");
  EXPECT_EQ(boxes[1].list.find("Live-Ergebnisseite"), std::string::npos) << boxes[1].list;
}

// A desk started with the local file while its server could not be reached ("Mit lokaler Datei
// starten"): the window title and the status line say so (also after the status line's other texts);
// while the server stays away nothing more is said; once it is reachable the status line says so and
// the user's next command offers to start anew: "Später" keeps the desk and asks no more, "Neu
// starten" ends QUV for its restart without the quit question.
class LocalDeskTest : public MainTest {
 protected:
  void localDeskRun(bool restart) {
    rt::DbServer server;
    if (!testdb::serverForTest(server)) return;
    gSeen.exitQuestion = 1;
    rt::DbServer away = server;
    away.iPort = testdb::closedPort();
    mainSetDatabaseSteps(
        [away] {
          dbUseServer(dbDatabaseWk(), away);
          return dbOpenAt(DB_COMPETITION, rt::sysDataDir() + "lokal.mdb");
        },
        [] { dbCloseFile(dbDatabaseWk().iHandle, dbDatabaseWk().zPath); });
    std::string title, statusAway, statusBack, statusCleared;
    std::vector<BoxInfo> boxes;
    int ticks = 0, later = 0;
    Script script;
    script.add([&] {
      title = rt::guiWindowTitle(kUiWinMain);
      // Another text, then the status line's own clearing: the desk's standing text comes back.
      uiStatusSet("Etwas anderes.");
      uiStatusClock([] { return std::int64_t{1} << 40; });
      uiStatusTimer();
      uiStatusClock(nullptr);
      statusCleared = uiStatusText();
      return true;
    });
    // Looks at the server while it is away: nothing changes.
    script.add([&] {
      uiWindowServerBackTick();
      return ++ticks >= 20;
    });
    script.add([&] {
      statusAway = uiStatusText();
      dbUseServer(dbDatabaseWk(), server);  // the server is back
      return true;
    });
    script.add([&] {
      uiWindowServerBackTick();
      if (uiStatusText().find("wieder erreichbar") == std::string::npos) return false;
      statusBack = uiStatusText();
      rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 20);  // the user's next command
      return true;
    });
    script.add([&] {
      if (!boxOpen()) return false;
      boxes.push_back(readBox());
      clickBox(restart ? 1 : 2);
      return true;
    });
    if (!restart) {
      // Looks while the server stays reachable after "Später": nothing more is looked for.
      script.add([&] {
        if (boxOpen()) return false;
        uiWindowServerBackTick();
        return ++later >= 40;
      });
      script.add([&] {
        rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 20);  // asked once only
        rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 8);   // "Beenden"
        return true;
      });
      script.add([&] {
        if (!boxOpen()) return false;
        boxes.push_back(readBox());
        clickBox(1);  // "Ja"
        return true;
      });
    }
    script.start();
    EXPECT_EQ(runMain(), 1);
    EXPECT_NE(title.find("lokale Wettkampfdatei"), std::string::npos) << title;
    EXPECT_NE(statusAway.find("Lokale Wettkampfdatei"), std::string::npos) << statusAway << "|" << statusCleared;
    EXPECT_NE(statusBack.find("Der Datenbankserver ist wieder erreichbar"), std::string::npos) << statusBack;
    ASSERT_EQ(boxes.size(), restart ? 1u : 2u);
    EXPECT_EQ(boxes[0].heading, "Der Datenbankserver ist wieder erreichbar. Soll QUV neu gestartet werden?");
    EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Neu starten", "Später"}));
    if (!restart) {
      EXPECT_EQ(boxes[1].heading, "Soll QUV wirklich beendet werden?");
    }
    EXPECT_EQ(sysRestartRequested(), restart);
    sysRestartRequest(false);
  }
};

TEST_F(LocalDeskTest, SaysSoAndLaterKeepsItWhenTheServerIsBack) {
  localDeskRun(false);
}

TEST_F(LocalDeskTest, StartsAnewOnItsServerWhenAsked) {
  localDeskRun(true);
}

// A desk whose setting names no server, or that works on its server, is no desk on the local file.
TEST_F(MainTest, OnlyADeskOnTheLocalFileInsteadOfItsServerSaysSo) {
  rt::DbServer away;
  away.zHost = "127.0.0.1";
  away.iPort = testdb::closedPort();
  away.zDatabase = away.zUser = "quv";
  for (const bool named : {false, true}) {
    DB_DATABASE& wk = dbDatabaseWk();
    wk.iServer = 0;
    if (named) dbUseServer(wk, away);
    ASSERT_EQ(dbOpenAt(DB_COMPETITION, dataDir() + "lokal.mdb"), 1);
    EXPECT_EQ(uiWindowLocalInsteadOfServer(), named);
    dbCloseFile(wk.iHandle, wk.zPath);
    wk.iHandle = 0;
    wk.iServer = 0;
  }
}

TEST_F(MainTest, ExitQuestionNeinKeepsRunningJaEnds) {
  gSeen.exitQuestion = 1;
  Script script;
  std::vector<BoxInfo> boxes;
  script.add([&] {
    rt::guiPostEvent(rt::kGuiEventCloseWindow, kUiWinMain, 0);
    return true;
  });
  script.add([&] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    clickBox(2);  // "Nein"
    return true;
  });
  script.add([&] {
    if (boxOpen()) return false;
    EXPECT_EQ(sysExit(-1), 0);
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 8);  // "Beenden"
    return true;
  });
  script.add([&] {
    if (!boxOpen()) return false;
    boxes.push_back(readBox());
    clickBox(1);  // "Ja"
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].heading, "Soll QUV wirklich beendet werden?");
  EXPECT_EQ(boxes[0].title, "QUV – Warnung");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_TRUE(rt::fsExists(settingsFile()));
}

TEST_F(MainTest, FailedDatabaseStartEndsWithCode0AndSavesNothing) {
  mainSetDatabaseSteps([] { return 0; }, [] { gSeen.hooks.push_back("dbFree"); });
  EXPECT_EQ(runMain(), 0);
  EXPECT_FALSE(rt::fsExists(settingsFile()));
  EXPECT_FALSE(rt::guiWindowExists(kUiWinMain));
  for (const std::string& h : gSeen.hooks) {
    EXPECT_NE(h, "dbFree");
    EXPECT_NE(h, "ExternalFileSave");
    EXPECT_NE(h, "UiDefinition");
  }
}

TEST_F(MainTest, FailedMainWindowEndsWithCode0AfterTellingTheUser) {
  gSeen.failDefinition = true;
  Script script;
  BoxInfo box;
  script.add([&] {
    if (!boxOpen()) return false;
    box = readBox();
    clickBox(1);
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 0);
  EXPECT_TRUE(script.finished());
  EXPECT_EQ(box.title, "QUV – Fehler");
  EXPECT_EQ(box.heading, "Oberfläche aus Definition erstellen – Fehler");
  EXPECT_NE(box.list.find("Die Benutzeroberfläche konnte nicht aus der Definition geladen werden."),
            std::string::npos);
  EXPECT_NE(box.list.find("Fehlercode: "), std::string::npos);
  EXPECT_FALSE(rt::fsExists(settingsFile()));
  for (const std::string& h : gSeen.hooks) EXPECT_NE(h, "ExternalFileSave");
}

TEST_F(MainTest, PageFromMenuGetsOpenedEventAndBackButtonReturns) {
  Script script;
  script.add([&] {
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 20);  // listed by the test page
    return true;
  });
  script.add([&] {
    if (gSeen.pageEvents.empty() || gSeen.pageEvents.back().first != kPage) return false;
    EXPECT_EQ(gSeen.pageEvents.back().second, kUiTypePageOpened);
    EXPECT_EQ(uiContainerStack(3), kPage);
    EXPECT_FALSE(rt::guiHidden(kPage));
    EXPECT_TRUE(rt::guiHidden(kUiStartPage));
    EXPECT_EQ(rt::guiWindowTitle(kUiWinMain), "QUV – Vereine");
    EXPECT_EQ(rt::guiGetText(314), "Vereine");
    EXPECT_TRUE(rt::guiShortcutExists(kUiWinMain, rt::kGuiKeyInsert));
    // Built on its first showing: its loaded hook ran then, once.
    EXPECT_EQ(std::count(gSeen.hooks.begin(), gSeen.hooks.end(), "UiLoaded"), 1);
    std::string png = rt::sysTempDir() + "quv-grabs/";
    rt::fsMakeDirs(png);
    EXPECT_TRUE(rt::guiWindowScreenshot(kUiWinMain, png + "page.png"));
    gSeen.pageEvents.clear();
    // The back arrow of the title bar: left button released.
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, 313, rt::kGuiTypeLeftButtonUp);
    return true;
  });
  script.add([&] {
    if (gSeen.pageEvents.empty()) return false;
    EXPECT_EQ(gSeen.pageEvents.front(), std::make_pair(kUiStartPage, kUiTypePageOpened));
    EXPECT_EQ(uiContainerStack(3), kUiStartPage);
    EXPECT_EQ(uiContainerStack(2), -1);  // the stack is empty on the start page
    EXPECT_FALSE(rt::guiShortcutExists(kUiWinMain, rt::kGuiKeyInsert));
    EXPECT_TRUE(rt::guiHidden(kPage));
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 42);  // "Beenden" of the other menu bar
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 1);
  EXPECT_TRUE(script.finished());
}

}  // namespace
