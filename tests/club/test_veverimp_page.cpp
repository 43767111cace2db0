// Page "Wettkampfdefinition importieren" in the real main window: reading with the protocol panel,
// preview and details, the stroke assignment, cancelling, and the take-over with its boxes.
#include "../swim/page_test.h"
#include "app/log.h"
#include "club/veverimp.h"
#include "rt/fs.h"
#include "veverimp_test.h"

namespace {

class VeverimpPageTest : public TablePageTest {
 protected:
  void SetUp() override {
    TablePageTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    veverimpDefinition() = VEVERIMP_DEFINITION();
    logRegistry(2, kVeverimpProtocol);
    // The test's own data folder: page tests run in parallel processes.
    dir = rt::sysDataDir() + "definition/";
    rt::fsMakeDirs(dir);
  }
  void TearDown() override {
    veverimpDefinition() = VEVERIMP_DEFINITION();
    TablePageTest::TearDown();
  }
  void addPageModules() override {
    for (const char* m : {"dlg", "log", "veverimp"}) addModule(m);
  }

  std::string write(const std::string& name, const std::string& text) {
    rt::fsWriteFileAtomic(dir + name, text);
    return dir + name;
  }
  static void open() {
    uiContainerMenuOpen(10);
    pump();
    ASSERT_EQ(uiContainerStack(3), id("#CON_VEVERIMP"));
  }
  static void read(const std::string& path) {
    type("#STR_VEVERIMP_DATEI", path);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEVERIMP_DATEI"), kUiTypeChange);
    pump();
    click("#BUT_VEVERIMP_OK");
  }
  // Answers the protocol panel; a protocol without findings has continued by itself.
  static void decide(const char* button) {
    if (uiContainerStack(3) == id("#CON_LOG")) click(button);
  }
  static std::vector<std::string> tree() { return items("#TRE_VEVERIMP_PROGRAMM"); }
  static std::vector<std::string> details() { return items("#LIV_VEVERIMP_WKDETAILS"); }
  static std::string q1(const std::string& sql) {
    std::string error;
    rt::DbQuery query = rt::dbQuery(*dbConnection(dbDatabaseVe().iHandle), sql, {}, &error);
    EXPECT_TRUE(query) << error;
    return query && rt::dbNext(query) ? rt::dbGetText(query, 0) : "";
  }

  std::string dir;
};

TEST_F(VeverimpPageTest, ReadPreviewAndTakeOverOnce) {
  open();
  EXPECT_FALSE(enabled("#BUT_VEVERIMP_OK"));
  EXPECT_FALSE(enabled("#BUT_VEVERIMP_EINFUEGEN"));
  EXPECT_EQ(items("#COM_VEVERIMP_VERANST"), std::vector<std::string>{"< neu importieren >"});
  read(write("pokal.dsv7", kVeverimpDsv7));
  decide("#BUT_LOG_WEITER");
  EXPECT_TRUE(enabled("#BUT_VEVERIMP_EINFUEGEN"));
  EXPECT_FALSE(enabled("#BUT_VEVERIMP_ZUOK"));  // every stroke is known
  EXPECT_EQ(text("#TXT_VEVERIMP_VNAME"), "Sommerpokal");
  EXPECT_EQ(text("#TXT_VEVERIMP_VORT"), "Ort: Kiel");
  EXPECT_EQ(text("#TXT_VEVERIMP_MSCHLUSS"), "Meldeschluss: 20.05.2024, 18:00 Uhr");
  EXPECT_EQ(tree(), (std::vector<std::string>{"2. Abschnitt - 02.06.2024", "5 - 4 x 50m Lagen mixed",
                                              "1. Abschnitt - 01.06.2024", "1 - 100m Freistil weiblich",
                                              "5 - 50m Brust männlich"}));
  EXPECT_EQ(state("#TRE_VEVERIMP_PROGRAMM"), 0);
  // A session's details, its times relative to the one before.
  choose("#TRE_VEVERIMP_PROGRAMM", 0);
  EXPECT_EQ(details(), (std::vector<std::string>{"Abschnittsnummer: 2", "Datum: 02.06.2024",
                                                 "Beginn: 10:00 h nach vorherigem Abschnitt"}));
  choose("#TRE_VEVERIMP_PROGRAMM", 3);
  EXPECT_EQ(details().front(), "Wettkampfnummer: 1");

  auto boxes = answering([] { click("#BUT_VEVERIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die Definition wurde erfolgreich importiert.");
  // A whole title, as every other box has.
  EXPECT_EQ(boxes[0].title, "QUV – Information");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM wettkampf"), "3");
  EXPECT_FALSE(enabled("#BUT_VEVERIMP_EINFUEGEN"));

  // Opened again, the new meet is offered; the same file again as a new meet is refused.
  open();
  EXPECT_EQ(items("#COM_VEVERIMP_VERANST").size(), 2u);
  read(write("pokal.dsv7", kVeverimpDsv7));
  decide("#BUT_LOG_WEITER");
  boxes = answering([] { click("#BUT_VEVERIMP_EINFUEGEN"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Es wurde auf Basis des Namens, des Ortes und des Datums mindestens eine gleiche Veranstaltung gefunden.");
  EXPECT_EQ(q1("SELECT COUNT(*) FROM veranstaltung"), "1");
}

// A LENEX meet without entry address and deadline shows neither: no lone "," for the name, no
// "Meldeschluss: , 00:00 Uhr".
TEST_F(VeverimpPageTest, MeetWithoutEntryAddressAndDeadlineShowsNeither) {
  std::string lenex = kVeverimpLenex;
  for (const std::string cut :
       {std::string(" deadline=\"2024-05-20\" deadlinetime=\"18:00\""),
        std::string("<CONTACT name=\"Meier, Anna\" city=\"Kiel\" zip=\"24103\" street=\"Hafen 1\""
                    " country=\"GER\" email=\"anna@example.org\" internet=\"https://example.org\"/>")}) {
    const std::size_t at = lenex.find(cut);
    ASSERT_NE(at, std::string::npos) << cut;
    lenex.erase(at, cut.size());
  }
  open();
  read(write("ohne.lef", lenex));
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(text("#TXT_VEVERIMP_VNAME"), "Pokal");
  EXPECT_EQ(text("#TXT_VEVERIMP_MNAME"), "");
  EXPECT_EQ(text("#TXT_VEVERIMP_MSCHLUSS"), "");
}

TEST_F(VeverimpPageTest, UnknownStrokesAreAssignedLegKicks) {
  open();
  read(write("pokal.lef", kVeverimpLenex));
  decide("#BUT_LOG_WEITER");
  EXPECT_EQ(items("#COM_VEVERIMP_ZUWK"), std::vector<std::string>{"Wettkampf 9 (2)"});
  EXPECT_EQ(items("#COM_VEVERIMP_ZUTYP"),
            (std::vector<std::string>{"Kraulbeine", "Brustbeine", "Rückenbeine", "Delphinbeine"}));
  EXPECT_TRUE(enabled("#BUT_VEVERIMP_ZUOK"));
  // Without a chosen stroke nothing changes; the only entry is then no longer chosen.
  click("#BUT_VEVERIMP_ZUOK");
  EXPECT_EQ(items("#COM_VEVERIMP_ZUWK").size(), 1u);
  EXPECT_EQ(state("#COM_VEVERIMP_ZUWK"), -1);
  choose("#COM_VEVERIMP_ZUWK", 0);
  choose("#COM_VEVERIMP_ZUTYP", 1);
  click("#BUT_VEVERIMP_ZUOK");
  EXPECT_EQ(veverimpDefinition().mWettkampf[0].iSchwimmart, 6);
  EXPECT_TRUE(items("#COM_VEVERIMP_ZUWK").empty());
  EXPECT_FALSE(enabled("#BUT_VEVERIMP_ZUOK"));
  EXPECT_FALSE(enabled("#COM_VEVERIMP_ZUTYP"));
}

TEST_F(VeverimpPageTest, CancellingEmptiesThePreviewAndLocksTheTakeOver) {
  open();
  // A line no program knows is a warning, so the panel waits for an answer.
  std::string file = kVeverimpDsv7;
  file.insert(file.find("DATEIENDE"), "UNBEKANNT:x;\r\n");
  read(write("pokal.dsv7", file));
  ASSERT_EQ(uiContainerStack(3), id("#CON_LOG"));
  decide("#BUT_LOG_ABBRECHEN");
  EXPECT_TRUE(veverimpDefinition().mWettkampf.empty());
  EXPECT_EQ(text("#TXT_VEVERIMP_VORT"), "Ort: ");
  EXPECT_TRUE(tree().empty());
  EXPECT_FALSE(enabled("#BUT_VEVERIMP_EINFUEGEN"));
}

TEST_F(VeverimpPageTest, AnotherKindOfFileIsRefusedWithAMessage) {
  open();
  type("#STR_VEVERIMP_DATEI", write("x.txt", "nichts"));
  rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id("#STR_VEVERIMP_DATEI"), kUiTypeChange);
  pump();
  auto boxes = answering([] { click("#BUT_VEVERIMP_OK"); }, {1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Die ausgewählte Datei wird nicht zum Definitionsimport unterstützt.");
  EXPECT_EQ(uiContainerStack(3), id("#CON_VEVERIMP"));
  EXPECT_FALSE(enabled("#BUT_VEVERIMP_EINFUEGEN"));
}

}  // namespace
