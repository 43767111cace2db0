// Developer-console commands: grammars, matching, each command, the number text form, listings, dumps, trace.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/dev.h"
#include "app_test.h"
#include "db/db.h"
#include "db/dblay.h"
#include "rt/db.h"
#include "rt/gui/gui.h"
#include "ui/uiContainer.h"

namespace {

const std::string kSep = "-------------------------\r\n";

class DevCommandTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dbReset();
    devReset();
    devRegister();
    devGrammars("", 1);
    opened.clear();
    devSetFileOpener([this](const std::string& path) {
      opened.push_back(path);
      return true;
    });
  }
  void TearDown() override {
    rt::guiSetRequesterHook(nullptr);
    devReset();
    dbReset();
    AppTest::TearDown();
  }
  // The club database as a fresh file with a few rows to list.
  std::int64_t openClub() {
    std::int64_t h = dbOpenFile(dataDir() + "QUV.MDB");
    dbDatabaseVe().iHandle = h;
    return h;
  }
  static std::string run(int (*cmd)(const std::string&, std::string&), const std::string& line,
                         int* accepted = nullptr) {
    std::string answer;
    int a = cmd(line, answer);
    if (accepted) *accepted = a;
    return answer;
  }

  std::vector<std::string> opened;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Grammars

TEST_F(DevCommandTest, GrammarPatternsFollowTheTokens) {
  EXPECT_EQ(
      devGrammarPattern("prefs", {{0, "(str|int|dbl)"}, {1, "(get|set|enum)"}, {2, "?#txt"}, {3, "?#txt"}}),
      "prefs (?<p0>(str|int|dbl)) (?<p1>(get|set|enum)) ?(\"(?<p2>[^\"]+)\")? ?(\"(?<p3>[^\"]+)\")?");
  EXPECT_EQ(devGrammarPattern("cstack", {{0, "(reset|pop|push)"}, {1, "?#any"}}),
            "cstack (?<p0>(reset|pop|push)) ?(?<p1>[^\\s]+)?");
  EXPECT_EQ(devGrammarPattern("recalc", {}), "recalc");
  EXPECT_GE(devGrammarSpec("dbase"), 0);
  EXPECT_EQ(devGrammarCompile("kaputt", {{0, "(offen"}}), -1);
}

TEST_F(DevCommandTest, MatchFindsTheCommandAnywhereAndFillsTwentyOneArguments) {
  struct Case {
    std::string word, line;
    int match;
    std::string a0, a1, a2, a3;
  };
  std::vector<Case> cases = {
      {"log", "log start event", 1, "start", "event", "", ""},
      {"log", "bitte log stop dbquery", 1, "stop", "dbquery", "", ""},
      {"log", "log start alles", 0, "", "", "", ""},
      {"log", "LOG start event", 0, "", "", "", ""},  // case counts
      {"prefs", "prefs int set \"Exit-Frage\" \"1\"", 1, "int", "set", "Exit-Frage", "1"},
      {"prefs", "prefs dbl enum", 1, "dbl", "enum", "", ""},
      {"cstack", "cstack push VEVEREIN", 1, "push", "VEVEREIN", "", ""},
      {"cstack", "cstack pop", 1, "pop", "", "", ""},
      {"dbase", "dbase wk q \"SELECT 1\" file", 1, "wk", "q", "SELECT 1", "file"},
      {"dbase", "dbase wk q SELECT 1", 0, "", "", "", ""},
      {"event", "event KX_Event_Gadget", 1, "KX_Event_Gadget", "", "", ""},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> args;
    EXPECT_EQ(devMatch(c.word, c.line, args), c.match) << c.line;
    if (!c.match) continue;
    EXPECT_EQ(args.size(), 21u);
    EXPECT_EQ(args["0"], c.a0) << c.line;
    EXPECT_EQ(args["1"], c.a1) << c.line;
    EXPECT_EQ(args["2"], c.a2) << c.line;
    EXPECT_EQ(args["3"], c.a3) << c.line;
    EXPECT_EQ(args["20"], "");
  }
}

TEST_F(DevCommandTest, FreedGrammarsMatchNothingAndClearTheTrace) {
  devTraceFlags = 5;
  EXPECT_GE(devGrammars("log", 0), 0);
  devGrammars("", 2);
  EXPECT_EQ(devGrammars("log", 0), -1);
  EXPECT_EQ(devTraceFlags, 0);
  int accepted = -1;
  run(devCmdLog, "log start dbquery", &accepted);
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(devTraceFlags, 0);
}

// ---------------------------------------------------------------------------------------------
// Commands

TEST_F(DevCommandTest, PrefsGetSetAndEnum) {
  EXPECT_EQ(run(devCmdPrefs, "prefs int set \"Exit-Frage\" \"1\""), "[ok] Exit-Frage = 1");
  EXPECT_EQ(prefsInt("Exit-Frage"), 1);
  EXPECT_EQ(run(devCmdPrefs, "prefs int set \"Zahl\" \"12abc\""), "[ok] Zahl = 12");
  EXPECT_EQ(run(devCmdPrefs, "prefs int set \"Zahl\" \"nichts\""), "[ok] Zahl = 0");
  EXPECT_EQ(run(devCmdPrefs, "prefs dbl set \"Breite\" \"12.5\""), "[ok] Breite = 12.5");
  EXPECT_EQ(run(devCmdPrefs, "prefs dbl get \"Breite\""), "Breite = 12.5");
  EXPECT_EQ(run(devCmdPrefs, "prefs str set \"Ordner\" \"%TEMPVERZEICHNIS%x\""),
            "[ok] Ordner = " + prefsExpandPath("%TEMPVERZEICHNIS%x"));
  EXPECT_EQ(prefsStr("Ordner", 0, "", 1), "%TEMPVERZEICHNIS%x");  // stored as typed
  EXPECT_EQ(run(devCmdPrefs, "prefs str get \"Ordner\""),
            "Ordner = " + prefsExpandPath("%TEMPVERZEICHNIS%x"));

  prefsReset();
  prefsInt("Eins", 1, 1);
  prefsInt("Ein sehr langer Einstellungsname über dreißig Zeichen", 1, 2);
  std::string list = run(devCmdPrefs, "prefs int enum");
  EXPECT_NE(list.find("Eins                           = 1"), std::string::npos) << list;
  EXPECT_NE(list.find("Ein sehr langer Einstellungsna = 2"), std::string::npos) << list;
  EXPECT_NE(list.find("\r\n"), std::string::npos);
}

TEST_F(DevCommandTest, PasswordsAreShownMasked) {
  prefsStr("Portal-Passwort", 1, "geheim1");
  prefsStr("Portal-FTP-Passwort", 1, "");
  prefsStr("Portal-Benutzer", 1, "verein");
  EXPECT_EQ(run(devCmdPrefs, "prefs str get \"Portal-Passwort\""), "Portal-Passwort = ********");
  EXPECT_EQ(run(devCmdPrefs, "prefs str get \"Portal-FTP-Passwort\""), "Portal-FTP-Passwort = ");  // not set
  EXPECT_EQ(run(devCmdPrefs, "prefs str get \"Portal-Benutzer\""), "Portal-Benutzer = verein");
  // Setting one works; its answer does not echo it.
  EXPECT_EQ(run(devCmdPrefs, "prefs str set \"Portal-FTP-Passwort\" \"neu2\""),
            "[ok] Portal-FTP-Passwort = ********");
  EXPECT_EQ(prefsStr("Portal-FTP-Passwort"), "neu2");
  std::string list = run(devCmdPrefs, "prefs str enum");
  EXPECT_EQ(list.find("geheim1"), std::string::npos) << list;
  EXPECT_EQ(list.find("neu2"), std::string::npos) << list;
  EXPECT_NE(list.find("Portal-Passwort                = ********"), std::string::npos) << list;
  EXPECT_NE(list.find("Portal-Benutzer                = verein"), std::string::npos) << list;
}

TEST_F(DevCommandTest, CstackPushOfUnknownPageAnswersErrorAndKeepsTheStack) {
  uiContainerReset();
  std::int64_t before = uiContainerStack(3);
  int accepted = 0;
  EXPECT_EQ(run(devCmdCstack, "cstack push GIBTSNICHT", &accepted), "[Fehler] Container nicht gefunden");
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(uiContainerStack(3), before);
  EXPECT_EQ(uiContainerStack(2), -1);  // still empty
  EXPECT_EQ(run(devCmdCstack, "cstack", &accepted), "");
  EXPECT_EQ(accepted, 0);
}

TEST_F(DevCommandTest, RuntimeCallsRegisteredProceduresOnly) {
  static int calls = 0;
  calls = 0;
  sysRegisterProc(
      "devTestProc()", +[] { ++calls; });
  EXPECT_EQ(run(devCmdRuntime, "runtime devTestProc"), "");
  EXPECT_EQ(run(devCmdRuntime, "runtime DEVTESTPROC"), "");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(run(devCmdRuntime, "runtime gibtsnicht"), "[Fehler] Runtimefunktion nicht gültig.");
  sysRegister("#KONSTANTE()", 5);
  EXPECT_EQ(run(devCmdRuntime, "runtime #KONSTANTE"), "[Fehler] Runtimefunktion nicht gültig.");
}

TEST_F(DevCommandTest, LogStartSetsAndStopClearsEachBit) {
  struct Case {
    const char* kind;
    std::int64_t bit;
  };
  for (Case c : {Case{"dbquery", 1}, Case{"httpquery", 2}, Case{"event", 4}, Case{"httpresult", 8}}) {
    devTraceFlags = 0;
    run(devCmdLog, std::string("log stop ") + c.kind);
    EXPECT_EQ(devTraceFlags, 0) << c.kind;  // stop without start leaves the trace off
    run(devCmdLog, std::string("log start ") + c.kind);
    EXPECT_EQ(devTraceFlags, c.bit) << c.kind;
    run(devCmdLog, std::string("log start ") + c.kind);
    EXPECT_EQ(devTraceFlags, c.bit) << c.kind;
    run(devCmdLog, std::string("log stop ") + c.kind);
    EXPECT_EQ(devTraceFlags, 0) << c.kind;
  }
  run(devCmdLog, "zuerst Text, dann log start event");
  EXPECT_EQ(devTraceFlags, 4);
  devTraceFlags = 0;
}

TEST_F(DevCommandTest, EventPostsRegisteredNumbersToTheMainWindow) {
  ASSERT_TRUE(rt::guiInit());
  while (rt::guiWaitEvent(0).kind != rt::kGuiEventNone) {
  }
  sysRegister("#KX_Event_Gadget", 13100);
  sysRegister("#BUT_LOG_WEITER", 321);
  run(devCmdEvent, "event KX_Event_Gadget BUT_LOG_WEITER GIBTSNICHT");
  rt::GuiEvent ev = rt::guiWaitEvent(0);
  EXPECT_EQ(ev.kind, 13100);
  EXPECT_EQ(ev.window, 0);
  EXPECT_EQ(ev.object, 321);
  EXPECT_EQ(ev.type, 0);
}

TEST_F(DevCommandTest, FileOpensTheFileNamedBySettings) {
  prefsStr("Textbaustein-Pfad", 1, "%ANWENDUNGSDATEN%quv-texts.xml");
  run(devCmdFile, "file texts");
  run(devCmdFile, "file unbekannt");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], dataDir() + "quv-texts.xml");
}

// ---------------------------------------------------------------------------------------------
// Numbers, listings, dumps

TEST_F(DevCommandTest, NumberTextForm) {
  struct Case {
    double v;
    const char* text;
  };
  for (Case c :
       {Case{12.5, "12.5"}, Case{3.0, "3"}, Case{static_cast<double>(0.1f), "0.1000000015"}, Case{-0.0, "0"},
        Case{-1.25, "-1.25"}, Case{-1e-12, "0"}, Case{1e20, "100000000000000000000"}, Case{0.0, "0"},
        Case{std::numeric_limits<double>::infinity(), "+Infinity"},
        Case{-std::numeric_limits<double>::infinity(), "-Infinity"},
        Case{std::numeric_limits<double>::quiet_NaN(), "NaN"}}) {
    EXPECT_EQ(devNumberText(c.v), c.text) << c.text;
  }
}

TEST_F(DevCommandTest, QueryListingShowsColumnsThenEachRow) {
  std::int64_t h = openClub();
  ASSERT_GT(h, 0);
  rt::DbConnection* db = dbConnection(h);
  ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE werte (i INTEGER, f SINGLE, d DOUBLE, t TEXT)"));
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO werte VALUES (7, 0.1, 2.5, 'O''Neill')"));
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO werte VALUES (-3, 3, 1e20, '')"));
  std::string listing = devQueryListing(h, "SELECT i, f, d, t, NULL AS n FROM werte");
  std::string expected = "SELECT i, f, d, t, NULL AS n FROM werte\r\n" + kSep +
                         "(0) NAME: i\r\n(1) NAME: f\r\n(2) NAME: d\r\n(3) NAME: t\r\n(4) NAME: n\r\n" +
                         kSep + kSep + "(0) 7\r\n(1) 0.1000000015\r\n(2) 2.5\r\n(3) O'Neill\r\n(4) " + kSep +
                         "(0) -3\r\n(1) 3\r\n(2) 100000000000000000000\r\n(3) \r\n(4) " + kSep + kSep;
  EXPECT_EQ(listing, expected);
}

TEST_F(DevCommandTest, FailingQueryListsOnlyTheStatementAndReportsTheError) {
  std::int64_t h = openClub();
  std::string listing = devQueryListing(h, "SELECT * FROM gibtsnicht");
  EXPECT_EQ(listing, "SELECT * FROM gibtsnicht\r\n" + kSep + kSep + kSep + kSep);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].key, "db");
}

TEST_F(DevCommandTest, DbaseQueryAnswersTheListingOrWritesItToAFile) {
  openClub();
  rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
  ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE info (typ TEXT, wert TEXT)"));
  ASSERT_TRUE(rt::dbExec(*db, "INSERT INTO info VALUES ('Version', '9')"));
  std::string answer = run(devCmdDbase, "dbase ve q \"SELECT typ, wert FROM info\"");
  EXPECT_EQ(answer.rfind("SELECT typ, wert FROM info\r\n" + kSep + "(0) NAME: typ\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("(1) 9\r\n"), std::string::npos);
  EXPECT_TRUE(opened.empty());

  EXPECT_EQ(run(devCmdDbase, "dbase ve q \"SELECT typ, wert FROM info\" file"), "");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(slurp(opened[0]), "\xEF\xBB\xBF" + answer);
}

TEST_F(DevCommandTest, DbaseUpdateRunsOnTheNamedDatabaseAndIsTraced) {
  openClub();
  rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
  ASSERT_TRUE(rt::dbExec(*db, "CREATE TABLE info (typ TEXT, wert TEXT)"));
  run(devCmdLog, "log start dbquery");
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(devCmdDbase, "dbase ve u \"INSERT INTO info (typ, wert) VALUES ('A', 'B')\""), "");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("SQL: INSERT INTO info (typ, wert) VALUES ('A', 'B')"), std::string::npos) << out;
  rt::DbQuery q = rt::dbQuery(*db, "SELECT COUNT(*) FROM info");
  ASSERT_TRUE(rt::dbNext(q));
  EXPECT_EQ(rt::dbGetInt(q, 0), 1);

  run(devCmdLog, "log stop dbquery");
  testing::internal::CaptureStdout();
  run(devCmdDbase, "dbase ve u \"DELETE FROM info\"");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DevCommandTest, DbdumpWritesOneCsvPerDeclaredTableWithQuotesDoubled) {
  openClub();
  dbSelect(DB_CLUB);
  dblayDeclareClub();
  dblaySyncClub();
  ASSERT_FALSE(dbDatabaseVe().mTables.empty());
  rt::DbConnection* db = dbConnection(dbDatabaseVe().iHandle);
  ASSERT_TRUE(
      rt::dbExec(*db, "INSERT INTO info (typ, wert) VALUES ('Zitat', 'Er sagte \"Hallo\"; dann ging er')"));
  std::string folder = dataDir() + "dump";
  rt::fsMakeDirs(folder);
  std::string asked;
  rt::guiSetRequesterHook([&](const rt::GuiRequest& r) {
    asked = r.title;
    rt::GuiReply reply;
    reply.files = {folder};
    return reply;
  });
  EXPECT_EQ(run(devCmdDbdump, "dbdump ve"), "");
  EXPECT_EQ(asked, "Pfad");
  for (const DB_TABLE& t : dbDatabaseVe().mTables) {
    std::string csv = slurp(folder + "/" + t.zName + ".csv");
    std::string declared;
    for (const DB_COLUMN& c : t.mColumns) declared += c.zName + ";";
    std::string first = csv.substr(0, csv.find("\r\n"));
    EXPECT_TRUE(first == declared || first == "id;" + declared) << t.zName << ": " << first;
  }
  std::string info = slurp(folder + "/info.csv");
  EXPECT_NE(info.find("\"Zitat\";\"Er sagte \"\"Hallo\"\"; dann ging er\";\r\n"), std::string::npos) << info;
}

TEST_F(DevCommandTest, DbdumpCancelledWritesNothing) {
  openClub();
  dbSelect(DB_CLUB);
  dblayDeclareClub();
  dblaySyncClub();
  std::string cwd = dataDir() + "cwd";
  rt::fsMakeDirs(cwd);
  auto before = std::filesystem::current_path();
  std::filesystem::current_path(cwd);
  rt::guiSetRequesterHook([](const rt::GuiRequest&) { return rt::GuiReply{}; });
  int accepted = 0;
  run(devCmdDbdump, "dbdump ve", &accepted);
  std::filesystem::current_path(before);
  EXPECT_EQ(accepted, 1);
  EXPECT_TRUE(rt::fsList(cwd).empty());
}

// ---------------------------------------------------------------------------------------------
// Answer files and trace

TEST_F(DevCommandTest, FileOutputWritesUniquePrivateFiles) {
  ASSERT_EQ(devFileOutput("Eins"), 1);
  ASSERT_EQ(devFileOutput("Zwei"), 1);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_NE(opened[0], opened[1]);
  for (const std::string& path : opened) {
    EXPECT_EQ(rt::fsFileName(path).rfind("quv_dev_file_", 0), 0u) << path;
    EXPECT_EQ(rt::fsExtension(path), "txt");
    struct stat st {};
    ASSERT_EQ(::stat(rt::fsDirName(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
  }
  EXPECT_EQ(slurp(opened[0]),
            "\xEF\xBB\xBF"
            "Eins");
  EXPECT_EQ(slurp(opened[1]),
            "\xEF\xBB\xBF"
            "Zwei");
}

TEST_F(DevCommandTest, HttpTraceMasksPasswords) {
  struct Case {
    std::string in, out;
  };
  std::vector<Case> cases = {
      {"lgtype=login&lgfrom=api&lgname=hans&lgpasswort=geheim",
       "lgtype=login&lgfrom=api&lgname=hans&lgpasswort=***"},
      {"https://portal.example/api.php?password=abc&x=1", "https://portal.example/api.php?password=***&x=1"},
      {"{\"user\":\"hans\",\"Passwort\": \"g\\\"eh\"}", "{\"user\":\"hans\",\"Passwort\": \"***\"}"},
      {"ftp://hans:geheim@server/pfad", "ftp://hans:***@server/pfad"},
      {"lgname=hans&passage=1", "lgname=hans&passage=***"},
      {"action=listsportler", "action=listsportler"},
  };
  for (const Case& c : cases) EXPECT_EQ(devTraceMask(c.in), c.out) << c.in;
  devTraceFlags = 2;
  testing::internal::CaptureStdout();
  devTraceHttp(2, "\r\nHTTPD: lgname=hans&lgpasswort=geheim");
  devTraceHttp(8, "\r\nHTTPR: nicht an");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\nHTTPD: lgname=hans&lgpasswort=***\r\n");
  devTraceFlags = 0;
}

TEST_F(DevCommandTest, PortalCommandNeedsAQuoteAndThePortalLayer) {
  int accepted = -1;
  run(devCmdWeb, "doroze login", &accepted);
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(run(devCmdWeb, "doroze login \"x\"", &accepted), "[Fehler] Runtimefunktion nicht gültig.");
  EXPECT_EQ(accepted, 1);

  std::vector<std::string> calls;
  DevPortal portal;
  portal.login = [&] {
    calls.push_back("login");
    return 1;
  };
  portal.apiRequest = [&](const std::string& params, int method) {
    calls.push_back("api:" + params + ":" + std::to_string(method));
    return std::string("{\"ok\":1}");
  };
  portal.ftpConnect = [&](int tag, const std::string& server, const std::string&, const std::string& password,
                          const std::string&, int port) {
    calls.push_back("ftp:" + std::to_string(tag) + ":" + server + ":" + password + ":" + std::to_string(port));
  };
  devSetPortal(portal);
  prefsStr("Portal-FTP-Server", 1, "ftp.example");
  // A password is used as typed, even where it looks like a path placeholder.
  prefsStr("Portal-FTP-Passwort", 1, "%PROGRAMM%x");
  EXPECT_EQ(run(devCmdWeb, "doroze login \"x\""), "");
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(devCmdWeb, "doroze api get \"action=listveranst"), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "{\"ok\":1}\r\n");
  EXPECT_EQ(run(devCmdWeb, "doroze ftp init \"-\""), "");
  EXPECT_EQ(run(devCmdWeb, "doroze api init \"-\"", &accepted), "");  // accepted, does nothing
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(run(devCmdWeb, "doroze logout \"-\""), "[Fehler] Runtimefunktion nicht gültig.");
  EXPECT_EQ(calls, (std::vector<std::string>{"login", "api:action=listveranst:1", "ftp:1:ftp.example:%PROGRAMM%x:21"}));
}
