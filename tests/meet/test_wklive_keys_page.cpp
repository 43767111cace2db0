// The protocol desk keeps taking keys while the live results go to an FTP server that answers one
// byte at a time: the live switch is turned on with the server set, then a heat's times are typed
// into the lanes and stored at once, while the upload still waits for the server. The script runs
// offscreen here and through an X server in test_realinput.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include "../common/real_input.h"
#include "../common/servers.h"
#include "app/prefs.h"
#include "meet/wklive.h"
#include "meet/wkprot.h"
#include "meet_page_test.h"
#include "rt/fs.h"
#include "rt/net.h"

namespace {

class WkliveKeys : public MeetPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkprot"}) addModule(m);
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    wkprotReset();
    meets();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2, 0, 4)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
        " VALUES (1, 1, -1, 1, 1, 2, 7000, 0, 0, '', -1), (2, 2, -1, 1, 1, 3, 7000, 0, 0, '', -1)"});
    // The greeting wait of the stuck upload ends soon after the test.
    rt::netSetConnectSeconds(2);
    rt::netSetStallSeconds(2);
    root = rt::sysDataDir() + "ftproot/";
    ASSERT_TRUE(rt::fsMakeDirs(root + "live"));
    // A greeting that comes one byte at a time and never ends: the upload waits for it.
    ASSERT_TRUE(ftpd.start("ftpd.py", {"--root", root, "--user", "live", "--password", "x", "--drip"}));
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    if (realinput::real()) {
      realinput::activate(widget("#CON_WKPROT"));
    } else {
      rt::guiWindowActivate(kUiWinMain);
      settle();
    }
  }
  void TearDown() override {
    // The stop ends the upload's wait for the greeting and joins it.
    EXPECT_TRUE(wkliveUploadStop());
    ftpd.stop();
    rt::netSetConnectSeconds(0);
    rt::netSetStallSeconds(0);
    wkprotReset();
    MeetPageTest::TearDown();
  }
  static void routed() {
    if (realinput::real())
      pump();
    else
      settle();
  }
  static void tabTo(int index) {
    auto* tabs = qobject_cast<QTabWidget*>(widget("#PAN_WKPROT"));
    ASSERT_NE(tabs, nullptr);
    realinput::clickTab(tabs, index);
    routed();
  }
  // A click on the box of a check box (its row may be wider than its text).
  static void tick(const std::string& box) {
    QWidget* w = widget(box);
    realinput::click(w, QPoint(4, w->height() / 2));
    routed();
  }
  static void typeInto(const std::string& field, const std::string& text) {
    realinput::click(widget(field));
    realinput::press(Qt::Key_End);
    realinput::type(text);
    routed();
  }

  std::string root;
  testservers::Server ftpd;
};

TEST_F(WkliveKeys, TheDeskTypesTimesWhileASlowServerHoldsTheUpload) {
  tabTo(4);
  tick("#CHE_WKLIVE_FTP");
  typeInto("#STR_WKLIVE_SERVER", ftpd.address());
  typeInto("#STR_WKLIVE_BENUTZER", "live");
  typeInto("#STR_WKLIVE_PASSWORT", "x");
  typeInto("#STR_WKLIVE_FTPORDNER", "live");
  EXPECT_EQ(prefsStr("Live-FTP-Passwort"), "x");
  tick("#CHE_WKLIVE_AKTIV");
  ASSERT_EQ(state("#CHE_WKLIVE_AKTIV"), 1);
  // The pages wait for the server that is still greeting.
  ASSERT_TRUE(realinput::waitUntil([] { return wkliveUploadPending() > 0; }, 5000));
  // The tab counts them.
  auto* tabs = qobject_cast<QTabWidget*>(widget("#PAN_WKPROT"));
  ASSERT_TRUE(realinput::waitUntil(
      [&] { return tabs->tabText(4) == QString("Livetiming (%1 warten)").arg(wkliveUploadPending()); }, 5000))
      << tabs->tabText(4).toStdString();
  tabTo(0);
  QWidget* lane2 = widget("#STR_WKPROT_BAHN2");
  realinput::click(lane2);
  realinput::press(Qt::Key_End);
  routed();
  ASSERT_EQ(QApplication::focusWidget(), lane2);
  realinput::type(std::string("10543"));
  realinput::press(Qt::Key_Tab);
  routed();
  // The protocol moved on to the next lane by itself and took its time too.
  realinput::type(std::string("10610"));
  realinput::press(Qt::Key_Tab);
  routed();
  EXPECT_EQ(q("SELECT endzeit FROM start ORDER BY id"), (std::vector<std::string>{"6543", "6610"}));
  // Still nothing went up, and no box stopped the desk.
  EXPECT_GT(wkliveUploadPending(), 0u);
  EXPECT_FALSE(rt::fsExists(root + "live/index.html"));
  tabTo(4);
  tick("#CHE_WKLIVE_AKTIV");
  EXPECT_EQ(state("#CHE_WKLIVE_AKTIV"), 0);
  EXPECT_EQ(wkliveUploadPending(), 0u);
  EXPECT_EQ(tabs->tabText(4), "Livetiming");
}

// A status of any length beside the switch never widens the window on a laptop screen: it is cut,
// its whole text in the tooltip and in the status line. The tab counts the pages still waiting.
TEST_F(WkliveKeys, ALongStatusIsCutAndTheWindowKeepsTheScreensWidth) {
  rt::guiDesktopSimulate(0, 0, 1366, 768);
  rt::guiWindowResize(kUiWinMain, -1, -1, 1366, 768 - 30);
  settle();
  // A folder of a long name whose first page cannot be written (a folder holds its name).
  std::string dir = rt::sysDataDir() + "Live-Ergebnisse der Bezirksmeisterschaften im Schwimmen " +
                    std::string(80, 'x') + "/" + std::string(120, 'y') + "/";
  ASSERT_TRUE(rt::fsMakeDirs(dir + "index.html"));
  dir.pop_back();
  tabTo(4);
  typeInto("#STR_WKLIVE_ORDNER", dir);
  tick("#CHE_WKLIVE_AKTIV");
  ASSERT_EQ(state("#CHE_WKLIVE_AKTIV"), 1);
  const std::string said = text("#TXT_WKLIVE_STAND");
  ASSERT_GE(said.size(), 300u) << said;
  EXPECT_EQ(said.rfind("Die Live-Ergebnisse können nicht in den Ordner", 0), 0u) << said;
  settle();
  QWidget* win = rt::guiWindowClient(kUiWinMain)->window();
  EXPECT_LE(win->width(), 1366);
  EXPECT_LE(rt::guiGadgetWidget(id("#CON_WKPROT"))->minimumSizeHint().width(), 1366);
  auto* shown = qobject_cast<QLabel*>(widget("#TXT_WKLIVE_STAND"));
  ASSERT_NE(shown, nullptr);
  EXPECT_LT(shown->text().size(), QString::fromStdString(said).size());
  EXPECT_TRUE(shown->text().endsWith(QStringLiteral("…"))) << shown->text().toStdString();
  EXPECT_EQ(shown->toolTip().toStdString(), said);
  EXPECT_EQ(uiStatusText(), said);
  // A short text is shown whole, without a tooltip.
  tick("#CHE_WKLIVE_AKTIV");
  settle();
  EXPECT_EQ(shown->text().toStdString(), "Live-Ergebnisse sind aus.");
  EXPECT_TRUE(shown->toolTip().isEmpty());
  rt::guiDesktopSimulate(0, 0, 0, 0);
}

}  // namespace
