// The protocol page's timing tab as the desk works it: the folder and the watch switch, a heat
// file dropped into the folder stored into the lanes, the conflict chosen with its buttons, the
// messages; and the live tab's switch refusing a missing folder.
#include <QCheckBox>
#include <QTest>

#include "app/prefs.h"
#include "meet/wkprot.h"
#include "meet/wklive_page.h"
#include "meet/wkzeitnahme_page.h"
#include "meet_page_test.h"
#include "rt/fs.h"

namespace {

class WkzeitnahmePageTest : public MeetPageTest {
 protected:
  void addPageModules() override {
    for (const char* m : {"dlg", "wkprot"}) addModule(m);
  }
  void SetUp() override {
    MeetPageTest::SetUp();
    wkprotReset();
    meets();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
        " VALUES (1, 1, 1, 1, '200 m Freistil', 1, 200, 0, 2, 1)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 102500)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES"
        " (1, 1, -1, 1, 1, 2, 14000, 0, 0), (2, 2, -1, 1, 1, 4, 14000, 13000, 0), (3, 3, -1, 1, 1, 5, 14000, 0, 0)"});
    dir = dataDir() + "zeitmessung/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    rt::guiWindowActivate(kUiWinMain);
    settle();
    menu(62);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKPROT"));
    clickTab("#PAN_WKPROT", 3);
  }
  void TearDown() override {
    wkprotReset();
    MeetPageTest::TearDown();
  }
  static void toggle(const std::string& box) {
    auto* check = qobject_cast<QCheckBox*>(widget(box));
    ASSERT_NE(check, nullptr) << box;
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    settle();
  }
  static std::string row(std::int64_t start) {
    return q("SELECT endzeit, status FROM start WHERE id = " + std::to_string(start))[0];
  }

  std::string dir;
};

TEST_F(WkzeitnahmePageTest, AWatchedFileFillsTheLanesAndTheDeskChoosesTheConflict) {
  type("#STR_WKZEITNAHME_ORDNER", dir);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_WKZEITNAHME_ORDNER"), rt::kGuiTypeChange);
  pump();
  EXPECT_EQ(prefsStr("Zeitmessung-Ordner"), dir);
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(wkzeitnahmePageWatching());
  EXPECT_EQ(state("#CHE_WKZEITNAHME_BEOBACHTEN"), 1);
  EXPECT_FALSE(enabled("#STR_WKZEITNAHME_ORDNER"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "Abschnitt1_W1-L1.txt",
                                    "Bahn;Zeit;50;100;150;RZ;Status\n2;2:05,43;0:29,10;1:01,02;1:33,50;+0,68;\n"
                                    "4;2:11,00;;;;;\n5;;;;;;NA\n9;2:00,00;;;;;\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  EXPECT_EQ(row(1), "12543|0");
  EXPECT_EQ(row(3), "0|-2");
  EXPECT_EQ(q("SELECT distanz, zeit FROM zwischenzeit WHERE start = 1 ORDER BY distanz"),
            (std::vector<std::string>{"50|2910", "100|6102", "150|9350"}));
  EXPECT_EQ(q("SELECT zeit FROM reaktionszeit WHERE start = 1"), (std::vector<std::string>{"68"}));
  EXPECT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 1), (std::vector<std::string>{"Abschnitt1_W1-L1.txt"}));
  EXPECT_EQ(column("#LII_WKZEITNAHME_LAEUFE", 2),
            (std::vector<std::string>{"Wettkampf 1, Lauf 1: 2 Bahnen übernommen, 1 Konflikt, 1 Meldung"}));
  EXPECT_EQ(column("#LII_WKZEITNAHME_KONFLIKTE", 1),
            (std::vector<std::string>{"Bahn 4: gespeichert 2:10,00, Datei 2:11,00"}));
  ASSERT_EQ(items("#LII_WKZEITNAHME_MELDUNGEN").size(), 1u);
  EXPECT_NE(items("#LII_WKZEITNAHME_MELDUNGEN")[0].find("Zeile 5: Auf Bahn 9 gibt es"), std::string::npos);
  EXPECT_EQ(row(2), "13000|0");
  // The lane panel shows what was stored.
  EXPECT_EQ(text("#STR_WKPROT_BAHN2"), "2:05,43");
  clickRow("#LII_WKZEITNAHME_KONFLIKTE", 0);
  click("#BUT_WKZEITNAHME_DATEI");
  EXPECT_EQ(row(2), "13100|0");
  EXPECT_TRUE(items("#LII_WKZEITNAHME_KONFLIKTE").empty());
  EXPECT_FALSE(enabled("#BUT_WKZEITNAHME_DATEI"));
  // Taken once: further looks take nothing; by hand it is taken again (now without conflict).
  wkzeitnahmePageTick();
  EXPECT_EQ(items("#LII_WKZEITNAHME_LAEUFE").size(), 1u);
  clickRow("#LII_WKZEITNAHME_LAEUFE", 0);
  click("#BUT_WKZEITNAHME_ERNEUT");
  EXPECT_EQ(items("#LII_WKZEITNAHME_LAEUFE").size(), 2u);
  EXPECT_TRUE(items("#LII_WKZEITNAHME_KONFLIKTE").empty());
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  EXPECT_FALSE(wkzeitnahmePageWatching());
  EXPECT_TRUE(enabled("#STR_WKZEITNAHME_ORDNER"));
}

TEST_F(WkzeitnahmePageTest, AMissingFolderIsSaidAndTheSwitchStaysOff) {
  type("#STR_WKZEITNAHME_ORDNER", dir + "fehlt");
  const auto boxes = acting([&] { toggle("#CHE_WKZEITNAHME_BEOBACHTEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Der Ordner der Zeitmessung „" + dir + "fehlt“ ist nicht vorhanden."),
            std::string::npos)
      << boxes[0].heading;
  EXPECT_FALSE(wkzeitnahmePageWatching());
  EXPECT_EQ(state("#CHE_WKZEITNAHME_BEOBACHTEN"), 0);
  clickTab("#PAN_WKPROT", 4);
  type("#STR_WKLIVE_ORDNER", dir + "fehlt");
  const auto live = acting([&] { toggle("#CHE_WKLIVE_AKTIV"); }, {1});
  ASSERT_EQ(live.size(), 1u);
  EXPECT_NE((live[0].heading + live[0].list).find("Der Ordner der Live-Ergebnisse"), std::string::npos)
      << live[0].heading;
  EXPECT_EQ(state("#CHE_WKLIVE_AKTIV"), 0);
}

TEST_F(WkzeitnahmePageTest, TheLiveSwitchWritesThePagesAndAHeatFileRewritesOnlyWhatChanged) {
  const std::string live = dataDir() + "live/";
  rt::fsDeleteTree(live);
  ASSERT_TRUE(rt::fsMakeDirs(live));
  clickTab("#PAN_WKPROT", 4);
  type("#STR_WKLIVE_ORDNER", live);
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_WKLIVE_ORDNER"), rt::kGuiTypeChange);
  pump();
  toggle("#CHE_WKLIVE_AKTIV");
  ASSERT_EQ(state("#CHE_WKLIVE_AKTIV"), 1);
  EXPECT_EQ(prefsStr("Live-Ordner"), live);
  EXPECT_FALSE(enabled("#STR_WKLIVE_ORDNER"));
  EXPECT_TRUE(rt::fsExists(live + "index.html"));
  EXPECT_NE(text("#TXT_WKLIVE_STAND").find("Seiten geschrieben"), std::string::npos) << text("#TXT_WKLIVE_STAND");
  std::string before;
  ASSERT_TRUE(rt::fsReadFile(live + "wettkampf-1.html", before));
  EXPECT_NE(before.find("Noch keine Ergebnisse."), std::string::npos);
  // A heat file finishes the heat: the pages show its places at the next tick.
  clickTab("#PAN_WKPROT", 3);
  type("#STR_WKZEITNAHME_ORDNER", dir);
  toggle("#CHE_WKZEITNAHME_BEOBACHTEN");
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", "Bahn;Zeit\n2;2:05,43\n4;2:10,00\n5;2:01,00\n"));
  wkzeitnahmePageTick();
  wkzeitnahmePageTick();
  ASSERT_EQ(row(3), "12100|0");
  pump();
  wklivePageTick();
  std::string after;
  ASSERT_TRUE(rt::fsReadFile(live + "wettkampf-1.html", after));
  EXPECT_NE(after.find("<td class=\"r\">1.</td>"), std::string::npos) << after;
  EXPECT_NE(after, before);
  // Nothing changed since: the next tick writes nothing.
  const std::int64_t modified = rt::fsModified(live + "index.html");
  rt::fsDelete(live + "verein-1.html");
  wklivePageTick();
  EXPECT_FALSE(rt::fsExists(live + "verein-1.html"));
  EXPECT_EQ(rt::fsModified(live + "index.html"), modified);
  clickTab("#PAN_WKPROT", 4);
  toggle("#CHE_WKLIVE_AKTIV");
  EXPECT_EQ(state("#CHE_WKLIVE_AKTIV"), 0);
  EXPECT_TRUE(enabled("#STR_WKLIVE_ORDNER"));
}

}  // namespace
