// Page "Wettkampfdefinition exportieren": chooser and tree, the parent rule and the mark buttons, and
// the export driver with its file dialog and messages.
#include "meet_page_test.h"
#include "rt/fs.h"
#include "rt/zip.h"
#include "wkverexp_fixture.h"

namespace {

class WkverexpPageTest : public MeetPageTest {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    for (const std::string& s : exportFixture()) wk({s});
    dir = rt::sysDataDir() + "export/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    prefsStr("Letzter Pfad", 1, dir);
    rt::guiSetRequesterHook([this](const rt::GuiRequest& r) {
      asked.push_back(r);
      rt::GuiReply reply;
      if (!answer.empty()) reply.files = {answer};
      reply.pattern = pattern;
      return reply;
    });
  }
  void TearDown() override {
    rt::guiSetRequesterHook(nullptr);
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkverexp");
  }

  static void open() {
    menu(46);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKVEREXP"));
  }
  // Chooses the meet by its name in the chooser.
  static void meet(const std::string& name) {
    const std::vector<std::string> names = items("#COM_WKVEREXP_VERANSTALTUNG");
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i].find(name) != std::string::npos) return choose("#COM_WKVEREXP_VERANSTALTUNG", static_cast<int>(i));
    ADD_FAILURE() << name;
  }
  static std::int64_t tree() { return id("#TRE_WKVEREXP"); }
  // "x"/"-" per item, in tree order.
  static std::string checks() {
    std::string out;
    for (int i = 0; i < rt::guiCountItems(tree()); ++i)
      out += (rt::guiGetItemState(tree(), i) & rt::kGuiTreeItemChecked) ? 'x' : '-';
    return out;
  }
  // What a click on an item's check box sends.
  static void toggle(int item) {
    const unsigned s = rt::guiGetItemState(tree(), item);
    rt::guiSetItemState(tree(), item, (s & rt::kGuiTreeItemChecked) ? 0u : rt::kGuiTreeItemChecked);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, tree(), rt::kGuiTypeChange);
    pump();
  }

  std::string dir, answer;
  int pattern = 0;
  std::vector<rt::GuiRequest> asked;
};

TEST_F(WkverexpPageTest, TreeFillsOnTheChooserAndFollowsTheParentRule) {
  startCurrentMeet(-1, -1, 1);
  open();
  // The first opening shows the tree of the meet the chooser preselects, as choosing it would.
  ASSERT_NE(text("#COM_WKVEREXP_VERANSTALTUNG").find("Ruhrpokal"), std::string::npos);
  ASSERT_EQ(rt::guiCountItems(tree()), 12);
  EXPECT_EQ(checks(), "xxxxxx-xxxxx");
  EXPECT_TRUE(rt::guiGetItemState(tree(), 0) & rt::kGuiTreeItemExpanded);
  // Opened again without a change of the meets, the tree keeps the user's marks.
  toggle(0);
  menu(48);
  open();
  EXPECT_EQ(checks(), "-------xxxxx");
  meet("Ruhrpokal");
  // Competitions without ranking and sessions without competition are items too (session 2).
  ASSERT_EQ(rt::guiCountItems(tree()), 12);
  EXPECT_EQ(rt::guiGetItemText(tree(), 0), "1. Abschnitt - 01.06.2024");
  EXPECT_EQ(rt::guiGetItemText(tree(), 1), "WK 1 - 100m Freistil weiblich");
  EXPECT_EQ(rt::guiGetItemText(tree(), 6), "Altersklasse Masters - 20(-24) - (und jünger)");
  EXPECT_EQ(rt::guiGetItemSublevel(tree(), 6), 2);
  EXPECT_EQ(rt::guiGetItemText(tree(), 8), "WK 4 - ohne Wertung");
  EXPECT_EQ(checks(), "xxxxxx-xxxxx");
  EXPECT_TRUE(rt::guiGetItemState(tree(), 0) & rt::kGuiTreeItemExpanded);

  toggle(0);  // session 1 off: all below it off
  EXPECT_EQ(checks(), "-------xxxxx");
  toggle(0);  // on again: the children stay off
  EXPECT_EQ(checks(), "x------xxxxx");
  toggle(10);  // competition of session 3 off: its ranking too
  EXPECT_EQ(checks(), "x------xxx--");

  // The mark buttons set every item and leave the parent rule alone.
  click("#BUT_WKVEREXP_MARKINV");
  EXPECT_EQ(checks(), "-xxxxxx---xx");
  click("#BUT_WKVEREXP_MARKNO");
  EXPECT_EQ(checks(), "------------");
  click("#BUT_WKVEREXP_MARKALL");
  EXPECT_EQ(checks(), "xxxxxxxxxxxx");
  // The chooser reloads the tree, marks and all.
  meet("Ruhrpokal");
  EXPECT_EQ(checks(), "xxxxxx-xxxxx");
}

TEST_F(WkverexpPageTest, ExportAsksForTheFileAndWritesByThePattern) {
  open();
  meet("Ruhrpokal");
  answer = dir + "ruhr";  // typed without extension, "LENEX-Datei (komprimiert)" chosen
  pattern = 1;
  auto boxes = answering([] { click("#BUT_WKVEREXP_EXPORT"); }, {1});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, rt::GuiRequestKind::SaveFile);
  EXPECT_EQ(asked[0].title, "QUV - Wettkampfdefinition speichern");
  EXPECT_EQ(asked[0].startPath, dir + "2024-06-02-Gelsenki-Wk");
  EXPECT_EQ(asked[0].patterns,
            "DSV-7-Datei|*.dsv7|LENEX-Datei (komprimiert)|*.lxf|LENEX-Datei (unkomprimiert)|*.lef|DSV-6-Datei|*.dsv6");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen.");
  std::vector<rt::ZipEntry> entries;
  EXPECT_TRUE(rt::zipList(dir + "ruhr.lxf", entries));
  EXPECT_EQ(entries.size(), 1u);

  // Cancelled: nothing happens.
  answer.clear();
  answering([] { click("#BUT_WKVEREXP_EXPORT"); }, {});
  EXPECT_EQ(asked.size(), 2u);
}

// No event ticked: said before a file is asked for, and nothing is written.
TEST_F(WkverexpPageTest, NothingCheckedIsSaidBeforeTheFileIsAsked) {
  open();
  meet("Ruhrpokal");
  click("#BUT_WKVEREXP_MARKNO");
  answer = dir + "leer.dsv7";
  auto boxes = answering([] { click("#BUT_WKVEREXP_EXPORT"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Es ist kein Wettkampf markiert. Bitte markieren Sie die Wettkämpfe, deren Definition exportiert werden "
            "soll.");
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(rt::fsExists(answer));
  // Sessions alone are no events either.
  toggle(0);
  ASSERT_EQ(checks().substr(0, 1), "x");
  boxes = answering([] { click("#BUT_WKVEREXP_EXPORT"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(asked.empty());
  // A name ending in .txt writes nothing and shows nothing.
  click("#BUT_WKVEREXP_MARKALL");
  answer = dir + "ruhr.txt";
  answering([] { click("#BUT_WKVEREXP_EXPORT"); }, {});
  EXPECT_FALSE(rt::fsExists(answer));
}

}  // namespace
