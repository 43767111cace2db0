// Requesters answered by the test hook: the request as asked and the answer as returned.
#include "test_gui_util.h"

using namespace rt;
using namespace guitest;

namespace {

class GuiRequester : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    guiSetRequesterHook([this](const GuiRequest& r) {
      asked.push_back(r);
      return reply;
    });
  }
  std::vector<GuiRequest> asked;
  GuiReply reply;
};

TEST_F(GuiRequester, MessageRequesterReturnsTheChosenButton) {
  reply.answer = kGuiAnswerNo;
  EXPECT_EQ(guiMessageRequester("QUV", "Soll der laufende Vorgang wirklich abgebrochen werden?", kGuiRequesterYesNo,
                                kGuiIconWarning),
            kGuiAnswerNo);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, GuiRequestKind::Message);
  EXPECT_EQ(asked[0].title, "QUV");
  EXPECT_EQ(asked[0].buttons, kGuiRequesterYesNo);
  EXPECT_EQ(asked[0].icon, kGuiIconWarning);
}

TEST_F(GuiRequester, OpenFileGivesTheFirstAndThenTheOthersOneByOne) {
  reply.files = {"/daten/a.dsv7", "/daten/b.dsv7", "/daten/c.dsv7"};
  reply.pattern = 1;
  EXPECT_EQ(guiOpenFileRequester("QUV - Datei", "/daten/", "DSV|*.dsv7|Alle Dateien|*.*", 0, true), "/daten/a.dsv7");
  EXPECT_EQ(guiSelectedPattern(), 1);
  EXPECT_EQ(guiNextSelectedFile(), "/daten/b.dsv7");
  EXPECT_EQ(guiNextSelectedFile(), "/daten/c.dsv7");
  EXPECT_EQ(guiNextSelectedFile(), "");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, GuiRequestKind::OpenFile);
  EXPECT_EQ(asked[0].patterns, "DSV|*.dsv7|Alle Dateien|*.*");
  EXPECT_TRUE(asked[0].multiple);
  // a single choice never leaves files for later
  EXPECT_EQ(guiOpenFileRequester("x", "", "", 0, false), "/daten/a.dsv7");
  EXPECT_EQ(guiNextSelectedFile(), "");
  // cancelled
  reply.files.clear();
  EXPECT_EQ(guiOpenFileRequester("x", "", "", 0, true), "");
  EXPECT_EQ(guiNextSelectedFile(), "");
}

TEST_F(GuiRequester, SaveFileAndPath) {
  reply.files = {"/export/liste"};
  reply.pattern = 1;
  EXPECT_EQ(guiSaveFileRequester("Speichern", "/export/liste.csv", "CSV|*.csv|LENEX|*.lxf", 0), "/export/liste");
  EXPECT_EQ(guiSelectedPattern(), 1);
  EXPECT_EQ(asked.back().kind, GuiRequestKind::SaveFile);
  EXPECT_EQ(asked.back().startPath, "/export/liste.csv");
  reply.files = {"/home/verein"};
  EXPECT_EQ(guiPathRequester("", "/home/"), "/home/verein/") << "a folder always ends with a separator";
  reply.files = {"/"};
  EXPECT_EQ(guiPathRequester("", ""), "/");
  reply.files.clear();
  EXPECT_EQ(guiPathRequester("", "/home/"), "");
}

TEST_F(GuiRequester, InputAndFontRequesters) {
  reply.text = "geheim";
  EXPECT_EQ(guiInputRequester("Anmeldung", "Passwort:", "", true), "geheim");
  EXPECT_TRUE(asked.back().password);
  reply.ok = false;
  EXPECT_EQ(guiInputRequester("Anmeldung", "Name:", "Vorgabe"), "Vorgabe") << "cancel keeps the preset";
  GuiFontChoice font{"Segoe UI", 9, 0};
  EXPECT_FALSE(guiFontRequester(font));
  EXPECT_EQ(font.face, "Segoe UI");
  reply.ok = true;
  reply.font = {"DejaVu Sans", 11, kGuiFontBold};
  EXPECT_TRUE(guiFontRequester(font));
  EXPECT_EQ(font.face, "DejaVu Sans");
  EXPECT_EQ(font.points, 11);
  EXPECT_EQ(font.style, kGuiFontBold);
  EXPECT_EQ(asked.back().kind, GuiRequestKind::Font);
}

}  // namespace
