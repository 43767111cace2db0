// File and folder requesters: titles, start folder, "Letzter Pfad", extensions, text fields.
#include "ui/uiRequester.h"
#include "ui_test.h"

namespace {

// Swaps the real dialog for a hook that logs each request in asked and replies from answer and
// pattern. A test sets those two, calls a requester function, then checks the result, the logged
// request and the stored "Letzter Pfad". Both values persist between calls within a test, so they
// have to be set or cleared before a call that needs something else.
class RequesterTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    prefsDefine();
    prefsValidate();
    // The two folders differ so that a logged startPath shows which preference supplied it.
    prefsStr("Standard-Verzeichnis", 1, "/home/verein/");
    prefsStr("Letzter Pfad", 1, "/alt/");
    rt::guiSetRequesterHook([this](const rt::GuiRequest& r) {
      asked.push_back(r);
      rt::GuiReply reply;
      // An empty answer leaves reply.files empty, which is how a test plays the user cancelling.
      if (!answer.empty()) reply.files = {answer};
      reply.pattern = pattern;
      return reply;
    });
  }
  std::vector<rt::GuiRequest> asked;
  std::string answer;
  int pattern = 0;
};

TEST_F(RequesterTest, OpenFileUsesPrefixDefaultsAndRemembersTheFolder) {
  answer = "/daten/meldungen/meldung.dsv7";
  EXPECT_EQ(uiRequesterOpenFile("Meldedatei öffnen", "", "", 1), answer);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, rt::GuiRequestKind::OpenFile);
  EXPECT_EQ(asked[0].title, "QUV - Meldedatei öffnen");
  EXPECT_EQ(asked[0].startPath, "/home/verein/");
  EXPECT_EQ(asked[0].patterns, "Alle Dateien|*.*");
  EXPECT_TRUE(asked[0].multiple);
  EXPECT_EQ(prefsStr("Letzter Pfad"), "/daten/meldungen/");

  answer.clear();
  EXPECT_EQ(uiRequesterOpenFile("X", "/start/", "CSV-Dateien (*.csv)|*.csv", 0), "");
  // A start folder passed by the caller wins over the preference.
  EXPECT_EQ(asked[1].startPath, "/start/");
  EXPECT_FALSE(asked[1].multiple);
  EXPECT_EQ(prefsStr("Letzter Pfad"), "/daten/meldungen/");  // cancelling changes nothing
}

struct SaveCase {
  const char* chosen;
  const char* patterns;
  // Zero-based index of the name and wildcard pair: with the DSV-7 and LENEX pairs, 1 picks *.lxf.
  int pattern;
  const char* defaultExtension;
  const char* expected;
};

TEST_F(RequesterTest, SaveAppendsTheDefaultOrTheChosenPatternsExtension) {
  // An extension already in the file name stays. Otherwise the default extension comes first, so
  // the first row gets .csv although pattern 1 is *.*; only without a default does the chosen
  // pattern count, and "*.txt;*.csv" gives its first entry, .txt.
  const SaveCase cases[] = {
      {"/d/liste", "CSV-Dateien|*.csv|Alle Dateien|*.*", 1, ".csv", "/d/liste.csv"},
      {"/d/liste.txt", "CSV-Dateien|*.csv", 0, ".csv", "/d/liste.txt"},
      {"/d/meldung", "DSV-7-Datei|*.dsv7|LENEX-Datei (komprimiert)|*.lxf", 1, "", "/d/meldung.lxf"},
      {"/d/meldung", "DSV-7-Datei|*.dsv7|LENEX-Datei (komprimiert)|*.lxf", 0, "", "/d/meldung.dsv7"},
      {"/d.x/meldung", "DSV-7-Datei|*.dsv7", 0, "",
       "/d.x/meldung.dsv7"},                                // a dot in the folder is no extension
      {"/d/liste", "Alle Dateien|*.*", 0, "", "/d/liste"},  // no wildcard in a file name
      {"/d/liste", "Texte|*.txt;*.csv", 0, "", "/d/liste.txt"},
  };
  for (const SaveCase& c : cases) {
    answer = c.chosen;
    pattern = c.pattern;
    EXPECT_EQ(uiRequesterSaveFile("Speichern", "", c.patterns, c.defaultExtension), c.expected) << c.chosen;
  }
  EXPECT_EQ(asked.back().kind, rt::GuiRequestKind::SaveFile);
  EXPECT_EQ(asked.back().title, "QUV - Speichern");
  // Left by the last row of the table; the "/d.x/" row before it had stored another folder.
  EXPECT_EQ(prefsStr("Letzter Pfad"), "/d/");
  answer.clear();
  EXPECT_EQ(uiRequesterSaveFile("Speichern", "/x/", "A|*.a", ".a"), "");
  EXPECT_EQ(prefsStr("Letzter Pfad"), "/d/");
}

TEST_F(RequesterTest, TextFieldsTakeTheChoiceOrKeepTheirText) {
  ASSERT_TRUE(rt::guiWindowOpen(30, 0, 0, 200, 100, "", rt::kGuiWindowInvisible));
  long long field = rt::guiGadgetCreate(rt::GuiKind::String, 1800, 30, 0, 0, 100, 20, "vorher");
  // answer is still empty here, so this call is a cancel.
  uiRequesterFileToGadget(field, "", "", 0);
  EXPECT_EQ(rt::guiGetText(field), "vorher");
  EXPECT_EQ(asked.back().title, "QUV - Auswählen");
  answer = "/neu/datei.csv";
  uiRequesterFileToGadget(field, "", "", 0);
  EXPECT_EQ(rt::guiGetText(field), "/neu/datei.csv");

  answer.clear();
  rt::guiSetText(field, "");
  // A marker value: the three folder choices below, cancelled or not, must leave it alone, unlike
  // file choices.
  prefsStr("Letzter Pfad", 1, "/unberuehrt/");
  uiRequesterPathToGadget(field, "");
  EXPECT_EQ(rt::guiGetText(field), "");
  EXPECT_EQ(asked.back().kind, rt::GuiRequestKind::Path);
  EXPECT_EQ(asked.back().title, "");
  EXPECT_EQ(asked.back().startPath, "/home/verein/");
  // The root already ends in a slash and gets no second one, while "/daten/ordner" below gains
  // one.
  answer = "/";
  uiRequesterPathToGadget(field, "/start/");
  EXPECT_EQ(rt::guiGetText(field), "/");
  answer = "/daten/ordner";
  uiRequesterPathToGadget(field, "/start/");
  EXPECT_EQ(rt::guiGetText(field), "/daten/ordner/");
  EXPECT_EQ(prefsStr("Letzter Pfad"), "/unberuehrt/");
  rt::guiWindowClose(30);
}

}  // namespace
