// Update check, download and hand-over against the loopback update server (HTTPS): offered
// versions and the change list, "Jetzt nicht", a new update manager, checked downloads and the
// start of QuvUpdate before the program ends with exit code 2.
#include <sys/stat.h>

#include <QTest>
#include <chrono>
#include <thread>

#include "online/http.h"
#include "online/update.h"
#include "online_test.h"
#include "rt/gui/gui_qt.h"
#include "tests/ui/wait_cancel.h"

namespace {

using namespace onlinetest;
using uitest::Script;

// The entries stand newest first, and the change list depends on that order: it starts at the
// offered version and stops at the installed one. With 106 offered and 100 installed, 106 and 105
// are listed, while 100 and 99 are not. The escaped tags and the {\rtf} in 1.0.6 check that server
// text stays text.
const char* kHistory = R"(<?xml version="1.0" encoding="UTF-8"?>
<versions type="updtversioninfo">
  <version id="106" str="1.0.6" date="2024-07-01"><c>Neue Meldeliste</c><c>Fehler &lt;b&gt; &amp; {\rtf} behoben</c></version>
  <version id="105" str="1.0.5" date="2024-05-12"><c>Schnellere Suche</c></version>
  <version id="100" str="1.0.0" date="2024-01-02"><c>Erste Fassung</c></version>
  <version id="99" str="0.9.9" date="2023-12-24"><c>Vorversion</c></version>
</versions>)";

// The attribute "ID" and its value "INT" are upper case and the number has a blank before it,
// while the other entries are lower case, so a test that gets an offer also needs the reader to
// accept this spelling. The location goes in without escaping; callers must pass one without & or
// <.
std::string currentXml(std::int64_t version, const std::string& location, std::int64_t size) {
  return "<?xml version=\"1.0\"?><update type=\"updtcurrentversion\"><v ID=\"INT\"> " +
         std::to_string(version) + "</v><v id=\"str\">x</v><v id=\"loc\">" + location +
         "</v><v id=\"size\">" + std::to_string(size) + "</v></update>";
}

// Calls the list builder directly with the parsed history, the offered and the installed version
// number and the installed version's display name, so neither the server nor the window takes
// part.
TEST(UpdateChangeList, RunsFromTheOfferedDownToTheInstalledVersion) {
  rt::XmlDocument doc;
  ASSERT_TRUE(rt::xmlParse(kHistory, doc));
  std::string list = updateChangeList(rt::xmlRoot(doc), 106, 100, "1.0.0");
  // A find result of 0 asks for more than presence: the heading must be the very start of the
  // list.
  EXPECT_EQ(
      list.find(
          "<p align=\"center\" style=\"font-size:10pt\">Änderungen im Vergleich zur aktuell installierten "
          "Version 1.0.0</p>"),
      0u);
  EXPECT_NE(list.find("<b>v.1.0.6</b>"), std::string::npos);
  EXPECT_NE(list.find("(01.07.2024)"), std::string::npos);
  EXPECT_NE(list.find(" – Neue Meldeliste<br>"), std::string::npos);
  EXPECT_NE(list.find("<b>v.1.0.5</b>"), std::string::npos);
  // The newer version has to come first, which a search for each entry alone would not show.
  EXPECT_LT(list.find("v.1.0.6"), list.find("v.1.0.5"));
  // The installed version itself ends the list and is not part of it; the user already has its
  // changes.
  EXPECT_EQ(list.find("v.1.0.0"), std::string::npos);
  EXPECT_EQ(list.find("v.0.9.9"), std::string::npos);
  // Texts from the server are shown as text, never as markup.
  EXPECT_NE(list.find(" – Fehler &lt;b&gt; &amp; {\\rtf} behoben<br>"), std::string::npos);

  // Installed version missing from the history: to the end; offered one missing: heading only.
  list = updateChangeList(rt::xmlRoot(doc), 105, 98, "0.9.8");
  // 98 is not in the history, so nothing stops the walk and it runs through 0.9.9. It began at
  // 105, which keeps the newer 1.0.6 out.
  EXPECT_NE(list.find("v.0.9.9"), std::string::npos);
  EXPECT_EQ(list.find("v.1.0.6"), std::string::npos);
  // 107 is not in the history either, so no entry starts the list. Version names are set in bold,
  // and without a <b> there is no entry under the heading.
  list = updateChangeList(rt::xmlRoot(doc), 107, 100, "1.0.0");
  EXPECT_EQ(list.find("<b>"), std::string::npos);
}

// Gives each test a running update server that offers 106 over an installed 100, and a program
// folder of its own for the update manager.
class UpdateTest : public OnlineTest {
 protected:
  // The portal has to run first, since its address goes into QUV_UPDATE_HOST and into the offered
  // location. The program folder is created before the update code is pointed at it.
  void SetUp() override {
    OnlineTest::SetUp();
    startPortal();
    setenv("QUV_UPDATE_HOST", portal.address().c_str(), 1);
    programDir = dataDir() + "programm/";
    ASSERT_TRUE(rt::fsMakeDirs(programDir));
    updateSetProgramDir(programDir);
    updateSetInstalledVersion(100, "1.0.0");
    updateRegisterService();
    // 5000 bytes of 'z' match the size announced in the offer below. They are no real zip archive;
    // the tests compare length and bytes and leave unpacking aside.
    archive = std::string(5000, 'z');
    fixture("update/versioninfo.xml", kHistory);
    fixture("update/quv-106.zip", archive);
    offer(106, "https://" + portal.address() + "/update/quv-106.zip", 5000);
  }
  // Folder and version were handed to the update code and do not go away with the fixture object,
  // so they are reset here before the base class cleans up.
  void TearDown() override {
    updateSetProgramDir("");
    updateSetInstalledVersion(-1, "");
    OnlineTest::TearDown();
  }
  // Replaces the version file on the server, so a test can call it again to change the offer
  // between two checks.
  void offer(std::int64_t version, const std::string& location, std::int64_t size) {
    fixture("update/current.xml", currentXml(version, location, size));
  }
  // The modules are added before the main window opens. An ASSERT in a helper leaves just the
  // helper: after a failure here the test itself runs on and is reported as failed.
  void openWindow() {
    for (const char* m : {"dlg", "web", "update"}) addModule(m);
    ASSERT_EQ(uiWindowMainOpen(), 1);
  }
  // A stand-in update manager that writes its arguments beside itself.
  void stubUpdater() {
    // Writes the argument count, a bar and the first argument, such as "1|/a b/x.zip". The text
    // goes to args.tmp first and is then renamed in the same folder, so a reader that finds
    // args.txt finds it complete.
    std::string script =
        "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
        "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
    ASSERT_TRUE(rt::fsWriteFileAtomic(programDir + "QuvUpdate", script));
    ASSERT_EQ(chmod((programDir + "QuvUpdate").c_str(), 0755), 0);
  }
  std::string waitForArgs() {
    std::string args;
    for (int i = 0; i < 500 && !rt::fsReadFile(programDir + "args.txt", args); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return args;
  }
  // Hands the pending events to the page on top, as the main loop would.
  void pump() {
    // Ends at the first empty answer of the queue. The limit of 1000 keeps events that post new
    // events from holding the test forever.
    for (int i = 0; i < 1000; ++i) {
      rt::GuiEvent e = rt::guiWaitEvent(0);
      if (e.kind == rt::kGuiEventNone) return;
      UI_EVENT ev{};
      ev.wi = e.window;
      // The one object number goes into all three fields, so the copy needs no case for the
      // event's kind.
      ev.ga = ev.me = ev.ti = e.object;
      ev.ev = e.kind;
      ev.ty = e.type;
      ev.da = e.data;
      uiEventDispatch(&ev);
    }
  }
  // Gives one entry per message, with the heading repeated: a box with two messages yields two
  // entries. Where one box ends and the next begins cannot be seen in the result.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const Box& b : boxes)
      for (const Message& m : b.messages) out.push_back(b.heading + ": " + m.text);
    return out;
  }

  // programDir ends with a slash, so file names are appended to it directly.
  std::string programDir, archive;
};

// Follows one offer through its life: shown, kept while buttons merely get the focus, skipped by a
// click, then replaced by a higher version.
TEST_F(UpdateTest, NewerVersionIsOfferedUntilTheUserSkipsIt) {
  openWindow();
  updateMenuCheck();
  EXPECT_TRUE(boxes.empty());
  ASSERT_EQ(uiContainerStack(3), g("#CON_UPDATE"));
  EXPECT_EQ(rt::guiGetText(g("#TXT_UPDATE_GEFUNDEN")), "Es ist eine Aktualisierung für QUV verfügbar.");
  std::string list = rt::guiGetText(g("#EDT_UPDATE_HINWEISE"));
  EXPECT_NE(list.find("Änderungen im Vergleich zur aktuell installierten Version 1.0.0"), std::string::npos);
  EXPECT_NE(list.find("v.1.0.6"), std::string::npos);
  EXPECT_NE(list.find("v.1.0.5"), std::string::npos);
  EXPECT_EQ(list.find("v.1.0.0"), std::string::npos);
  // The gadget returns what the user reads, so the escaped &lt;b&gt; of the list is back to <b>
  // here. Had it been taken as markup, the tag would be gone from the text.
  EXPECT_NE(list.find("Fehler <b> & {\\rtf} behoben"), std::string::npos);
  // The check stores location and size in the preferences together with showing the page.
  EXPECT_EQ(prefsStr("Update-Pfad"), "https://" + portal.address() + "/update/quv-106.zip");
  EXPECT_EQ(prefsInt("Update-Size"), 5000);
  EXPECT_TRUE(rt::guiHidden(g("#PRG_UPDATE")));
  // The picture is for looking at; no expectation reads it. The window is given a size and shown
  // first, and its events are handled before the grab.
  std::string png = rt::sysTempDir() + "quv-grabs/";
  rt::fsMakeDirs(png);
  rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 750);
  rt::guiWindowHide(kUiWinMain, false);
  pump();
  rt::guiWindowScreenshot(kUiWinMain, png + "update.png");
  // The focus reaching a button does nothing.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#BUT_UPDATE_INSTALLIEREN"), rt::kGuiTypeFocus);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#BUT_UPDATE_IGNORIEREN"), rt::kGuiTypeFocus);
  pump();
  EXPECT_EQ(uiContainerStack(3), g("#CON_UPDATE"));
  EXPECT_EQ(prefsInt("Update-Ignorieren"), 0);

  // "Jetzt nicht" through the page's button.
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#BUT_UPDATE_IGNORIEREN"), rt::kGuiTypeLeftClick);
  pump();
  // What is stored is the skipped version's number and not a mere yes or no; that is what lets 107
  // through further down while 106 stays quiet.
  EXPECT_EQ(prefsInt("Update-Ignorieren"), 106);
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);

  // The server still offers 106, but 106 is not above the skipped 106, so the menu check reports
  // that nothing was found.
  updateMenuCheck();
  EXPECT_EQ(boxTexts(),
            (std::vector<std::string>{"Aktualisierung: Es wurden keine Aktualisierungen gefunden."}));
  EXPECT_EQ(uiContainerStack(3), kUiStartPage);
  // A silent check says it in the status line only.
  boxes.clear();
  // The argument 1 asks for the silent check; 0, used in other tests, reports in a box.
  updateCheck(1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(statusShown("Es wurden keine neuen Aktualisierungen gefunden."));
  // A version above the skipped one is offered again.
  offer(107, "https://x/y.zip", 1);
  // 107 is above the stored 106. The made-up location does no harm, because a check reads the
  // offer and does not fetch the archive.
  updateCheck(1);
  EXPECT_EQ(uiContainerStack(3), g("#CON_UPDATE"));
}

// The file with the N at the end is the new manager. It must take the old one's place at the start
// of a check, whatever becomes of the request after it.
TEST_F(UpdateTest, NewUpdateManagerReplacesTheOldOneEvenWithTheServerDown) {
  ASSERT_TRUE(rt::fsWriteFileAtomic(programDir + "QuvUpdate", "alt"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(programDir + "QuvUpdateN", "#!/bin/sh\nneu\n"));
  ASSERT_EQ(chmod((programDir + "QuvUpdateN").c_str(), 0755), 0);
  // With the portal stopped, the exchange cannot hang on an answer from the server.
  portal.stop();
  updateCheck(1);
  std::string content;
  ASSERT_TRUE(rt::fsReadFile(programDir + "QuvUpdate", content));
  EXPECT_EQ(content, "#!/bin/sh\nneu\n");
  EXPECT_FALSE(rt::fsExists(programDir + "QuvUpdateN"));
  struct stat info {};
  ASSERT_EQ(stat((programDir + "QuvUpdate").c_str(), &info), 0);
  // The mask drops the file type bits. The mode has to survive the exchange, or the new manager
  // could not be started.
  EXPECT_EQ(info.st_mode & 0777, 0755);
  EXPECT_EQ(rt::fsList(programDir).size(), 1u);  // no temporary copy left
  // No server: the status names the failed connection, not an unreadable answer.
  bool named = false;
  // rfind with position 0 tests whether the text starts so. The comparison ends before the port.
  for (const Status& s : status) named |= s.text.rfind("Keine Verbindung zu 127.0.0.1:", 0) == 0;
  EXPECT_TRUE(named);
  EXPECT_FALSE(statusShown("Rückgabe des Updateservers nicht lesbar."));

  // From the menu the failure is explained in the box, in German and without an XML error.
  updateCheck(0);
  // The boxes were not cleared after the silent check above, so exactly one also shows that the
  // silent check opened none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Aktualisierung");
  ASSERT_EQ(boxes[0].messages.size(), 1u);
  EXPECT_EQ(boxes[0].messages[0].text.rfind("Keine Verbindung zu 127.0.0.1:", 0), 0u) << boxes[0].messages[0].text;
  EXPECT_NE(boxes[0].messages[0].text.find("nicht erreichbar"), std::string::npos);
  EXPECT_EQ(boxes[0].messages[0].kind, 2);
}

// A check whose server does not answer shows that it waits, in the progress window over a
// disabled main window, and "Abbrechen" ends it at once without a box; the answer's page is not shown.
TEST_F(UpdateTest, WaitShowsItselfAndCanBeCancelled) {
  openWindow();
  fixture("update/current.xml.delay", "15");
  httpSetWaitDelay(0);
  bool mainDisabled = false;
  // The main window is enabled again once the check returns, so its disabled state has to be read
  // from within the wait. The canceller must exist before updateMenuCheck, which does not return
  // until the wait is over.
  uitest::WaitCanceller cancel([&] {
    mainDisabled = rt::guiWindowDisabled(kUiWinMain);
    return true;
  });
  const auto began = std::chrono::steady_clock::now();
  updateMenuCheck();
  // The limit tells a cancelled wait from one that lasted until the delayed answer came.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_EQ(cancel.title, "Suche nach Aktualisierungen");
  EXPECT_TRUE(mainDisabled);
  EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  EXPECT_FALSE(rt::guiWindowDisabled(kUiWinMain));
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(statusShown("Der Vorgang wurde abgebrochen."));
  EXPECT_NE(uiContainerStack(3), g("#CON_UPDATE"));
}

// The download waits in the same window: a silent server can be left with "Abbrechen", which is
// said as such and leaves no file and the program running.
TEST_F(UpdateTest, DownloadFromASilentServerCanBeCancelled) {
  openWindow();
  // The check runs before the delay is set: updateInstall works from the offer that the check
  // stored.
  updateMenuCheck();
  ASSERT_EQ(uiContainerStack(3), g("#CON_UPDATE"));
  fixture("update/quv-106.zip.delay", "15");
  httpSetWaitDelay(0);
  uitest::WaitCanceller cancel;
  const auto began = std::chrono::steady_clock::now();
  updateInstall();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_TRUE(cancel.clicked());
  EXPECT_EQ(cancel.title, "Aktualisierung wird heruntergeladen");
  EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  EXPECT_EQ(boxTexts(),
            (std::vector<std::string>{"Aktualisierung: Das Herunterladen der Aktualisierung wurde abgebrochen."}));
  // -1 asks for the exit code without setting one; 0 means that nobody has asked the program to
  // end.
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_TRUE(rt::fsList(dataDir() + "update/").empty());
}

// An error page instead of the version file: shown shortened, as plain text, never rendered.
TEST_F(UpdateTest, ErrorPageIsReportedShortened) {
  std::string page = "<html><h1>Fehler 500</h1><img src=\"/tmp/bild.png\"><br>";
  // Makes the page far longer than the 310 bytes allowed for the excerpt below, so it passes just
  // if the text is cut.
  page += std::string(5000, 'x');
  fixture("update/current.xml", page);
  fixture("update/current.xml.status", "500");
  updateCheck(0);
  ASSERT_EQ(boxes.size(), 1u);
  // One box holds the plain statement, the start of the page and the XML reader's reason, in this
  // order.
  ASSERT_EQ(boxes[0].messages.size(), 3u);
  EXPECT_EQ(boxes[0].messages[0].text, "Rückgabe des Updateservers nicht lesbar.");
  EXPECT_EQ(boxes[0].messages[1].text.rfind("<html><h1>Fehler 500</h1>", 0), 0u);
  EXPECT_LE(boxes[0].messages[1].text.size(), 310u);
  // The reader's fault is said in German.
  EXPECT_EQ(boxes[0].messages[2].text.rfind("XML-Fehler in Zeile 1, Spalte ", 0), 0u)
      << boxes[0].messages[2].text;
  for (const char* english : {"found", "token", "mismatched", "error"})
    EXPECT_EQ(boxes[0].messages[2].text.find(english), std::string::npos) << boxes[0].messages[2].text;
}

TEST_F(UpdateTest, WrongFilesAreReported) {
  fixture("update/current.xml", "<update type=\"anders\"/>");
  updateCheck(0);
  // The second check needs a good version file, or it would stop at the first fault again and not
  // reach the history. That history has a type, but the one of the other file.
  fixture("update/current.xml", currentXml(106, "https://x/y.zip", 1));
  fixture("update/versioninfo.xml", "<versions type=\"updtcurrentversion\"/>");
  updateCheck(0);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Aktualisierung: Fehlerhafte Update-Datei.",
                                                  "Aktualisierung: Fehlerhafte Versionsinformationsdatei."}));
}

TEST_F(UpdateTest, BadDownloadsAreRefusedAndTheProgramStays) {
  stubUpdater();
  openWindow();
  fixture("update/kurz.zip", archive.substr(0, 4000));
  fixture("update/weg.zip.redirect", "http://127.0.0.1:9/quv.zip");
  std::string base = "https://" + portal.address() + "/update/";
  // Each failure names its cause under the box's first line.
  struct Case {
    // A size of 0 announces none, so the missing file is reported by its HTTP status. kurz.zip has
    // 4000 of 5000 announced bytes and fails on the length alone.
    std::string location;
    std::int64_t size;
    std::string cause;
  } cases[] = {
      {base + "fehlt.zip", 0, "Der Server antwortete mit dem HTTP-Status 404."},
      {base + "kurz.zip", 5000, "Es kamen 4000 Bytes statt der angekündigten 5000 Bytes an."},
      {"http://" + portal.address() + "/update/quv-106.zip", 5000,
       "Die Aktualisierung wird nur über eine verschlüsselte Verbindung (https) bezogen; angegeben ist \"http://" +
           portal.address() + "/update/quv-106.zip\"."},
      {base + "weg.zip", 5000,
       "Die Anfrage wurde an eine Adresse weitergeleitet, der nicht gefolgt wird: Eine verschlüsselte Anfrage wird "
       "nur an eine verschlüsselte Adresse (https) weitergeleitet."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    // The same version is offered in each round: a failed download must not count as skipping it.
    offer(106, c.location, c.size);
    updateMenuCheck();
    ASSERT_EQ(uiContainerStack(3), g("#CON_UPDATE")) << c.location;
    updateInstall();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Aktualisierung: Fehler beim Herunterladen der Aktualisierung",
                                                    "Aktualisierung: " + c.cause}))
        << c.location;
    EXPECT_EQ(sysExit(-1), 0);
    // After a failure the page closes and the progress bar is hidden again, so the next round
    // starts as the first did.
    EXPECT_EQ(uiContainerStack(3), kUiStartPage);
    EXPECT_TRUE(rt::guiHidden(g("#PRG_UPDATE")));
    EXPECT_TRUE(rt::fsList(dataDir() + "update/").empty()) << c.location;
  }
  EXPECT_FALSE(rt::fsExists(programDir + "args.txt"));
}

TEST_F(UpdateTest, UnannouncedSizeStillDownloads) {
  openWindow();
  // With 0 there is no length to compare, and the download has to succeed on what arrives.
  offer(106, "https://" + portal.address() + "/update/quv-106.zip", 0);
  updateMenuCheck();
  ASSERT_EQ(updateDownload(), 1);
  std::string local = prefsStr("Update-Pfad-Lokal", 0, "", 1);
  std::string got;
  ASSERT_TRUE(rt::fsReadFile(local, got));
  EXPECT_EQ(got, archive);
  EXPECT_EQ(rt::fsList(dataDir() + "update/").size(), 1u);  // no temporary file beside it
  EXPECT_TRUE(rt::guiHidden(g("#TXT_UPDATE_PROGRESS")));
  // The text is set back to its starting words as well as hidden, ready for the next download.
  EXPECT_EQ(rt::guiGetText(g("#TXT_UPDATE_PROGRESS")), "Warte auf Start des Downloads...");
}

TEST_F(UpdateTest, MissingUpdateManagerKeepsTheProgramRunning) {
  openWindow();
  updateMenuCheck();
  updateInstall();
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "Aktualisierung: Das Aktualisierungsprogramm konnte nicht gestartet werden."}));
  EXPECT_EQ(sysExit(-1), 0);
}

TEST_F(UpdateTest, GoodArchiveStartsTheUpdateManagerAndEndsWithCode2) {
  // The data folder's path holds a blank: the archive's path must reach QuvUpdate as one argument.
  std::string spaced = dataDir() + "Daten mit Leerzeichen/";
  ASSERT_TRUE(rt::fsMakeDirs(spaced));
  // Set before runMain, so the program takes its data folder from here. programDir was fixed in
  // SetUp and stays outside the folder with the blank.
  setenv("QUV_DATA_DIR", spaced.c_str(), 1);
  stubUpdater();
  // Puts a step that reports success and one that does nothing in place of the database work, so
  // runMain gets by without a database.
  mainSetDatabaseSteps([] { return 1; }, [] {});
  Script script;
  // A step that returns false is tried again later. This one waits for the visible main window,
  // then picks menu item 6, which leads to the update page the next step waits for.
  script.add([&] {
    if (!rt::guiWindowExists(kUiWinMain) || rt::guiWindowHidden(kUiWinMain)) return false;
    rt::guiPostEvent(rt::kGuiEventMenu, kUiWinMain, 6);
    return true;
  });
  script.add([&] {
    if (uiContainerStack(3) != g("#CON_UPDATE")) return false;
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, g("#BUT_UPDATE_INSTALLIEREN"), rt::kGuiTypeLeftClick);
    return true;
  });
  script.start();
  EXPECT_EQ(runMain(), 2);
  EXPECT_TRUE(script.finished());
  std::string args = waitForArgs();
  std::string prefix = "1|" + spaced + "update/update-";
  ASSERT_EQ(args.find(prefix), 0u) << args;
  // Drops the "1|" in front, leaving the path. Its length is then the prefix without these 2
  // characters, 12 digits of time and 4 for ".zip".
  std::string local = args.substr(2);
  EXPECT_EQ(local.size(), prefix.size() - 2 + 12 + 4);  // yymmddhhiiss.zip
  std::string got;
  ASSERT_TRUE(rt::fsReadFile(local, got));
  EXPECT_EQ(got, archive);
  struct stat info {};
  ASSERT_EQ(stat((spaced + "update").c_str(), &info), 0);
  // The folder is open to its owner alone, so other users cannot exchange the archive before
  // QuvUpdate reads it.
  EXPECT_EQ(info.st_mode & 0777, 0700);
  for (const Box& b : boxes) EXPECT_NE(b.key, "update") << b.messages.size();
}

}  // namespace
