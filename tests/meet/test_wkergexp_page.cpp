// Page "Ergebnisse exportieren": the menu item, the folder chooser, the kinds of file ticked, and
// "Export" writing the files or saying in German why it wrote none.
#include <QCheckBox>

#include "meet_page_test.h"
#include "rt/fs.h"
#include "wkplatz_fixture.h"

namespace {

constexpr std::int64_t kMenuItem = 85;

// The page's folder chooser is replaced by a hook that runs inside the test process: it logs each
// request in asked and replies with whatever answer holds at that moment. The export goes to a
// real folder, dir, which files() reads back.
class WkergexpPageTest : public MeetPageTest {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
    dir = rt::sysDataDir() + "ergebnisse/";
    // Data left by an earlier run would show up in files(), so the folder is removed and made
    // anew, empty.
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    rt::guiSetRequesterHook([this](const rt::GuiRequest& r) {
      asked.push_back(r);
      rt::GuiReply reply;
      // While answer is empty the reply names no file, so a test has to fill it before it clicks
      // the folder button.
      if (!answer.empty()) reply.files = {answer};
      return reply;
    });
  }
  void TearDown() override {
    // The hook captures this, so it has to go before the fixture is destroyed.
    rt::guiSetRequesterHook(nullptr);
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkergexp");
  }

  static void open() {
    menu(kMenuItem);
    ASSERT_EQ(uiContainerStack(3), id("#CON_WKERGEXP"));
  }
  // Picks the first entry whose text contains name, so a part of the title is enough; no match
  // fails the test but does not stop it.
  static void meet(const std::string& name) {
    const std::vector<std::string> names = items("#COM_WKERGEXP_VERANSTALTUNG");
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i].find(name) != std::string::npos) return choose("#COM_WKERGEXP_VERANSTALTUNG", static_cast<int>(i));
    ADD_FAILURE() << name;
  }
  // The user's click on a check box.
  static void tick(const std::string& box) {
    auto* w = qobject_cast<QCheckBox*>(widget(box));
    ASSERT_NE(w, nullptr) << box;
    // Four pixels from the left lands on the box itself. The middle of a wide widget can lie past
    // the label, where a check box ignores clicks.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
    settle();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const rt::FsEntry& e : rt::fsList(dir)) out.push_back(e.name);
    return out;
  }

  std::string dir, answer;
  std::vector<rt::GuiRequest> asked;
};

TEST_F(WkergexpPageTest, ExportWritesTheTickedKindsIntoTheChosenFolder) {
  // Stored before open(), because the field is expected to show it as soon as the page is up.
  prefsStr("Letzter Pfad", 1, "/tmp/");
  open();
  EXPECT_EQ(rt::guiMenuItemText(kUiMenuMeet, kMenuItem), "Ergebnisse exportieren");
  // Every kind starts ticked; the folder starts at the last path.
  for (const char* box : {"#CHE_WKERGEXP_DSV", "#CHE_WKERGEXP_VEREIN", "#CHE_WKERGEXP_LENEX"})
    EXPECT_EQ(state(box), 1) << box;
  EXPECT_EQ(text("#STR_WKERGEXP_ORT"), "/tmp/");
  answer = dir;
  click("#BUT_WKERGEXP_ORT");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(text("#STR_WKERGEXP_ORT"), dir);
  meet("Ostseepokal");
  tick("#CHE_WKERGEXP_LENEX");
  EXPECT_EQ(state("#CHE_WKERGEXP_LENEX"), 0);
  const auto boxes = press("#BUT_WKERGEXP_EXPORT", {1});
  ASSERT_EQ(boxes.size(), 1u);
  // The starts no ranking takes are named: the man in the women's event, two men no class covers.
  EXPECT_EQ(boxes[0].heading, "Der Dateiexport ist abgeschlossen. 3 Dateien wurden geschrieben. Ohne passende Wertung "
                              "und daher in keiner Datei: Hahn, Ingo (SV Nord) in Wettkampf 1; Alt, Otto (SV Nord) in "
                              "Wettkampf 3; Dach, Sven (TSV Süd) in Wettkampf 3.");
  // With LENEX unticked, one file for the meet and one for each of two clubs make the 3 in the
  // message. The comparison depends on order: '-' sorts before '.', so the club files come first.
  EXPECT_EQ(files(), (std::vector<std::string>{"2024-06-02-Kiel-Pr-SVNord.dsv7", "2024-06-02-Kiel-Pr-TSVSued.dsv7",
                                               "2024-06-02-Kiel-Pr.dsv7"}));
}

TEST_F(WkergexpPageTest, MeetWithoutTimesAndFolderThatCannotBeWrittenSayWhyAndWriteNothing) {
  open();
  type("#STR_WKERGEXP_ORT", dir);
  meet("Leer");
  auto boxes = press("#BUT_WKERGEXP_EXPORT", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die Veranstaltung enthält noch keine Zeiten. Es gibt keine Ergebnisse zu exportieren; "
                              "es wurde keine Datei geschrieben.");
  meet("Ostseepokal");
  // The keys add to the text already there. As dir ends in a slash, the field now names a
  // subfolder that SetUp never made.
  keys("#STR_WKERGEXP_ORT", "fehlt");
  boxes = press("#BUT_WKERGEXP_EXPORT", {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Der Speicherort " + dir + "fehlt ist kein vorhandener Ordner.");
  // Checked once after both attempts, so it covers the meet without times as well.
  EXPECT_TRUE(files().empty());
}

}  // namespace
