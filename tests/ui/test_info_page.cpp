// About page: the formatted information text, the licence list and its texts from the templates.
#include "app/ids.h"
#include "rt/fs.h"
#include "ui/info.h"
#include "ui_test.h"

namespace {

using namespace uitest;

std::int64_t g(const std::string& name) {
  return sysLookup(name);
}

// Runs the page with just the "dlg" and "info" modules added and two licence templates in memory,
// so the texts expected below are fixed here.
class InfoPageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    for (const char* m : {"dlg", "info"}) addModule(m);
    prefsDefine();
    prefsValidate();
    // The last part of the key matches the row's text in the licence list: row "Qt" finds
    // "Info-Lizenz-Qt". Only rows 0 and 1 get a template; the third row must stay without one for
    // the empty case tested below.
    prefsTexts().push_back({"Info-Lizenz-Qt", "Lizenz", "GNU Lesser General Public License, Version 3", 0});
    prefsTexts().push_back({"Info-Lizenz-SQLite", "Lizenz", "Public Domain", 0});
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 700);
    pump();
  }
  // Posts the change event itself and pumps it, so the editor can be read as soon as this returns.
  void choose(int item) {
    rt::guiSetState(g("#LIV_INFO_LIZENZEN"), item);
    rt::guiPostEvent(rt::kGuiEventGadget, 0, g("#LIV_INFO_LIZENZEN"), rt::kGuiTypeChange);
    pump();
  }
};

TEST_F(InfoPageTest, OpensFromBothMenusWithTheFormattedText) {
  // The licence editor must hold the last id of the "info" block: a block of 5 ids starting at 100
  // would end at 104. An id added behind it breaks this check.
  EXPECT_EQ(g("#EDT_INFO_LIZENZEN"), idsBlockStart("info") + idsBlockCount("info") - 1);
  rt::guiPostEvent(rt::kGuiEventMenu, 0, 39);
  pump();
  EXPECT_EQ(uiContainerStack(3), g("#CON_INFO"));
  EXPECT_EQ(rt::guiGetText(314), "Über QUV");
  // Leaves the page first; otherwise the second menu item would pass on the page still open from
  // the first.
  uiContainerBack(0);
  rt::guiPostEvent(rt::kGuiEventMenu, 0, 5);
  pump();
  EXPECT_EQ(uiContainerStack(3), g("#CON_INFO"));

  std::string text = rt::guiGetText(g("#EDT_INFO_ALLGEMEIN"));
  EXPECT_EQ(text, infoText());
  EXPECT_NE(text.find("<p align=\"center\"><b><u><span style=\"font-size:13pt\">QUV - Software für Schwimmvereine"),
            std::string::npos);
  for (const char* heading : {"entwickelt von:", "powered by:", "Danksagungen:", "Haftungsausschluss:",
                              "Versionsinformationen:"})
    EXPECT_NE(text.find(std::string("<b style=\"font-size:11pt\">") + heading + "</b>"), std::string::npos) << heading;
  // The build number is a literal here and has to change along with the one in the text.
  EXPECT_NE(text.find("Version: " + sysVersion() + "<br>Build: 125<br>vom "), std::string::npos);
  // Every library of the licence list is named among the components.
  for (const std::string& item : infoLicenceItems()) EXPECT_NE(text.find(item), std::string::npos) << item;
  std::string dir = rt::sysTempDir() + "quv-grabs/";
  rt::fsMakeDirs(dir);
  rt::guiWindowScreenshot(kUiWinMain, dir + "about.png");
}

TEST_F(InfoPageTest, LicenceTextComesFromItsTemplate) {
  uiContainerShow(g("#CON_INFO"), 0, -1);
  pump();
  std::int64_t editor = g("#EDT_INFO_LIZENZEN");
  EXPECT_TRUE(rt::guiGadgetFlags(editor) & rt::kGuiEditorReadOnly);
  EXPECT_EQ(rt::guiGetText(editor), "");  // nothing chosen yet
  ASSERT_EQ(rt::guiCountItems(g("#LIV_INFO_LIZENZEN")), static_cast<int>(infoLicenceItems().size()));
  EXPECT_EQ(rt::guiGetItemText(g("#LIV_INFO_LIZENZEN"), 0), "Qt");
  choose(0);
  EXPECT_EQ(rt::guiGetText(editor), "GNU Lesser General Public License, Version 3");
  choose(1);
  EXPECT_EQ(rt::guiGetText(editor), "Public Domain");
  choose(2);  // no template: the editor is emptied
  EXPECT_EQ(rt::guiGetText(editor), "");
  // A marker text tells "left alone" from "emptied": with no row selected the call must not touch
  // the editor, unlike a row without a template.
  rt::guiSetText(editor, "bleibt");
  rt::guiSetState(g("#LIV_INFO_LIZENZEN"), -1);
  infoLicenceText();
  EXPECT_EQ(rt::guiGetText(editor), "bleibt");
}

}  // namespace
