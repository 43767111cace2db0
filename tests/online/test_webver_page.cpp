// The portal meets page against the loopback portal and FTP server: the meet lists, upload and
// deletion, documents in the file area, assignments, participants, starts and coach-entry
// definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "online/webpers.h"
#include "online/webver.h"
#include "online/webver_page.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "test_webpers_fixture.h"
#include "tests/club/verein_fixture.h"
#include "tests/ui/save_question.h"
#include "tests/ui/user_keys.h"
#include "tests/ui/wait_cancel.h"
#include "ui/uiForm.h"

namespace {

using nlohmann::json;
using portaltest::PortalPageTest;

constexpr int kOrange = rt::guiRgb(255, 139, 0);
constexpr int kRed = rt::guiRgb(201, 36, 36);

class WebverPage : public PortalPageTest {
 protected:
  void SetUp() override {
    PortalPageTest::SetUp();
    rt::dateSetToday(20240801);
  }
  void TearDown() override {
    rt::guiSetRequesterHook(nullptr);
    webverSetFtpPort(21);
    ftpd.stop();
    rt::dateSetToday(0);
    PortalPageTest::TearDown();
  }
  static std::string meet(int id, const std::string& name, int von, int bis) {
    return "INSERT INTO veranstaltung (id, name, datumvon, datumbis, ortname, bahnlaenge) VALUES (" +
           std::to_string(id) + ", '" + name + "', " + std::to_string(von) + ", " + std::to_string(bis) +
           ", 'Hamburg', 25)";
  }
  static std::string event(int id, int meetId, int nr, int art, int anz) {
    return "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, art, gens, laenge, schwimmart) "
           "VALUES (" +
           std::to_string(id) + ", " + std::to_string(meetId) + ", 0, " + std::to_string(nr) + ", 0, " +
           std::to_string(anz) + ", " + std::to_string(art) + ", 1, 100, 2)";
  }
  static std::string rating(int id, int eventId, int typ, int von, int bis) {
    return "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (" + std::to_string(id) + ", " +
           std::to_string(eventId) + ", 0, " + std::to_string(typ) + ", " + std::to_string(von) + ", " +
           std::to_string(bis) + ")";
  }
  // Three local meets: 1 on 01.09.2024, 2 on 01.08.2024 (today), 3 on 01.07.2024, and 17.
  void meets() {
    club({meet(1, "Herbst", 20240901, 20240901), meet(2, "Sommer", 20240801, 20240802),
          meet(3, "Juli", 20240701, 20240701), meet(17, "Pokal", 20240301, 20240301)});
  }
  // The portal holds meet 17, the deleted meet 12 and a meet of no local id.
  void portalMeets() {
    answer("api-listveranst", "success",
           R"([{"idl":17,"ido":70,"name":"Pokal","datumvon":"2024-03-01","datumbis":"2024-03-01","ort":"Hamburg",
                "datumrmvon":"0000-00-00 00:00:00","datumrmbis":"2024-02-20 18:00:00"},
               {"idl":-1,"ido":71,"name":"Fremd","datumvon":"2024-05-01","datumbis":"2024-05-01"},
               {"idl":12,"ido":72,"name":"Alt","datumvon":"2023-05-01","datumbis":"2023-05-02","ort":"Kiel",
                "datumrmvon":"2023-04-01 08:00:00","datumrmbis":"2023-04-20 18:30:00"}])");
  }
  void openPage() {
    login();
    open("#CON_WEBVER");
  }
  // Edit mode with the portal meet of that row loaded.
  void loadRow(int row) {
    click("#OPT_WEBVER_BEARBEITEN");
    choose("#LII_WEBVER_VERANST", row);
  }
  std::vector<std::string> row(const std::string& list, int r, int columns) {
    std::vector<std::string> out;
    for (int c = 0; c < columns; ++c) out.push_back(rt::guiGetItemText(g(list), r, c));
    return out;
  }
  void serveFtp(const std::string& login, const std::vector<std::string>& extra = {}) {
    ftpRoot = dataDir() + "ftproot/";
    ASSERT_TRUE(rt::fsMakeDirs(ftpRoot + "_files"));
    std::vector<std::string> args = {"--root", ftpRoot, "--user", "verein", "--password", "geheim"};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!login.empty()) {
      ASSERT_TRUE(rt::fsMakeDirs(ftpRoot + login));
      args.insert(args.end(), {"--login", login});
    }
    ASSERT_TRUE(ftpd.start("ftpd.py", args));
    webverSetFtpPort(ftpd.port());
    prefsStr("Portal-FTP-Server", 1, "127.0.0.1");
    prefsStr("Portal-FTP-Benutzer", 1, "verein");
    prefsStr("Portal-FTP-Passwort", 1, "geheim");
  }

  // The portal holds the local meets 17 and 1 (rows 0 and 1); the combo offers 2 (chosen) and 3.
  void twoPortalMeets() {
    meets();
    answer("api-listveranst", "success",
           R"([{"idl":17,"ido":70,"name":"Pokal","datumvon":"2024-03-01","datumbis":"2024-03-01",
                "datumrmvon":"0000-00-00 00:00:00","datumrmbis":"2024-02-20 18:00:00"},
               {"idl":1,"ido":71,"name":"Herbst","datumvon":"2024-09-01","datumbis":"2024-09-01",
                "datumrmvon":"0000-00-00 00:00:00","datumrmbis":"2024-08-20 18:00:00"}])");
    answer("api-listveranst-idl=17", "success",
           R"([{"idl":17,"auswertung":"","info":"Pokaltext","datumrmvon":"0000-00-00 00:00:00",
                "datumrmbis":"2024-02-20 18:00:00"}])");
    answer("api-listveranst-idl=1", "success",
           R"([{"idl":1,"auswertung":"local:v-1-aw.pdf","info":"Herbsttext","datumrmvon":"0000-00-00 00:00:00",
                "datumrmbis":"2024-08-20 18:00:00"}])");
    answer("api-listveranst-idl=2", "empty");
    answer("api-setveranst", "success");
    answer("api-settnzuord", "success");
  }
  // The page opened as the user opens it, in edit mode with meet 17 loaded by a click on its row.
  void openOnMeet17() {
    login();
    open("#CON_WEBVER");
    userkeys::activate();
    ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_BEARBEITEN")));
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 0));
    ASSERT_EQ(webverCurrentMeet(), 17);
    ASSERT_EQ(text("#EDT_WEBVER_INFO"), "Pokaltext");
  }
  // Meet 17 holds the assignments 5 "Teilnahme" (main) and 6 "Bus", meet 1 the assignment 8.
  void assignments() {
    answer("api-listtnzuord-idlv=17", "success",
           R"([{"id":5,"name":"Teilnahme","tntyp":1,"haupt":1},{"id":6,"name":"Bus","tntyp":4,"haupt":0}])");
    answer("api-listtnzuord-idlv=1", "success", R"([{"id":8,"name":"Essen","tntyp":3,"haupt":0}])");
  }
  // The club's athletes Ben (1, row 0) and Anna (0, row 1) are on the portal; Ben takes part in meet 17.
  void athletes() {
    for (const std::string& s : vereinFixture()) club({s});
    answer("api-listsportler-prop=idl|gens", "success", R"([{"idl":0,"gens":0},{"idl":1,"gens":1}])");
    answer("api-listteilnahme-idlv=17", "success", R"([{"idls":1}])");
    answer("api-listteilnahme-idlv=1", "empty");
    answer("api-setteilnahme", "success");
  }
  static bool ticked(int row) {
    return (rt::guiGetItemState(g("#LII_WEBVER_TNSPORTLER"), row) & rt::kGuiItemChecked) != 0;
  }
  // Keys typed into a field after a click into it.
  static void typeInto(const std::string& field, const std::string& typed) {
    userkeys::focus(g(field));
    ASSERT_TRUE(userkeys::type(typed));
    ASSERT_NE(text(field).find(typed), std::string::npos) << field;
  }

  testservers::Server ftpd;
  std::string ftpRoot;
};

TEST_F(WebverPage, LoggedOutThePageReturnsAndAsksNothing) {
  meets();
  open("#CON_WEBVER");
  EXPECT_TRUE(statusShown("Es wurde keine Verbindung mit DORoze hergestellt."));
  EXPECT_NE(uiContainerStack(3), g("#CON_WEBVER"));
  EXPECT_TRUE(requests().empty());
}

TEST_F(WebverPage, ListsChooseTheMeetOfTodayAndMarkADeletedOne) {
  meets();
  portalMeets();
  openPage();
  EXPECT_EQ(sent().front(), "action=listveranst&typ=0");
  EXPECT_EQ(items("#COM_WEBVER_VERANST"),
            (std::vector<std::string>{"01.09.2024 - Herbst", "01.08.2024 - Sommer", "01.07.2024 - Juli"}));
  EXPECT_EQ(state("#COM_WEBVER_VERANST"), 1);
  EXPECT_EQ(webverCurrentMeet(), 2);
  EXPECT_EQ(text("#BUT_WEBVER_UPLOAD"), "neue Veranstaltung hochladen");
  EXPECT_FALSE(enabled("#LII_WEBVER_VERANST"));
  EXPECT_FALSE(enabled("#BUT_WEBVER_LOESCHEN"));

  ASSERT_EQ(rt::guiCountItems(g("#LII_WEBVER_VERANST")), 2);
  EXPECT_EQ(row("#LII_WEBVER_VERANST", 0, 6),
            (std::vector<std::string>{"Pokal", "01.03.2024", "Hamburg", "20.02.2024 (18:00)", "70", "17"}));
  EXPECT_EQ(row("#LII_WEBVER_VERANST", 1, 6),
            (std::vector<std::string>{"Alt", "01.05.2023 - 02.05.2023", "Kiel",
                                      "01.04.2023 (08:00) - 20.04.2023 (18:30)", "72", "Ungültig: 12"}));
  EXPECT_EQ(rt::guiGetItemColor(g("#LII_WEBVER_VERANST"), 1, rt::kGuiColorBack, 0), kOrange);
  EXPECT_EQ(rt::guiGetItemColor(g("#LII_WEBVER_VERANST"), 1, rt::kGuiColorFront, 5), kRed);

  // The deleted meet loads, cannot be uploaded and can be deleted.
  answer("api-listveranst-idl=12", "success",
         R"([{"idl":12,"ausschreibung":"local:v-12-as.pdf","meldeergebnis":"http://x/y.pdf","info":"Text",
              "datumrmvon":"2023-04-01 08:00:00","datumrmbis":"2023-04-20 18:30:00","privat":1}])");
  loadRow(1);
  EXPECT_EQ(webverCurrentMeet(), 12);
  EXPECT_EQ(text("#BUT_WEBVER_UPLOAD"), "Änderungen hochladen");
  EXPECT_FALSE(enabled("#BUT_WEBVER_UPLOAD"));
  EXPECT_TRUE(enabled("#BUT_WEBVER_LOESCHEN"));
  EXPECT_EQ(text("#STR_WEBVER_AUSSCHREIBUNG"), "local:v-12-as.pdf");
  EXPECT_FALSE(enabled("#BIM_WEBVER_UPLOADAS"));
  EXPECT_TRUE(enabled("#BIM_WEBVER_DELETEAS"));
  EXPECT_TRUE(enabled("#BIM_WEBVER_UPLOADME"));
  EXPECT_FALSE(enabled("#BIM_WEBVER_DELETEME"));
  EXPECT_EQ(text("#EDT_WEBVER_INFO"), "Text");
  EXPECT_EQ(state("#CHE_WEBVER_PRIVAT"), 1);
  EXPECT_EQ(rt::guiDateGet(g("#DAT_WEBVER_RMVON")), 20230401);
  EXPECT_EQ(rt::guiTimeGet(g("#DAT_WEBVER_RMBIS")), 183000);

  // "Nein" sends nothing but the page goes back to new mode; "Ja" deletes by the local id.
  answer("api-setveranst", "success");
  answers = {8};
  click("#BUT_WEBVER_LOESCHEN");
  EXPECT_TRUE(writes("setveranst").empty());
  EXPECT_EQ(state("#OPT_WEBVER_NEU"), 1);
  loadRow(1);
  answers = {9};
  click("#BUT_WEBVER_LOESCHEN");
  ASSERT_EQ(writes("setveranst").size(), 1u);
  EXPECT_EQ(writes("setveranst")[0], json::parse(R"({"delete":[{"idl":12}]})"));

  // A portal load that fails names the state.
  answer("api-listveranst-idl=17", "empty");
  loadRow(0);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().heading, "Veranstaltung in DORoze");
  ASSERT_EQ(boxes.back().messages.size(), 2u);
  EXPECT_EQ(boxes.back().messages[0].text, "Der Datenbezug zur Veranstaltung #17 aus DORoze ist fehlgeschlagen.");
  EXPECT_EQ(boxes.back().messages[1].text, "Rückgabe des Servers: empty");
}

TEST_F(WebverPage, DefaultItemFollowsToday) {
  EXPECT_EQ(webverDefaultItem({20240901, 20240801, 20240701}, 20240801), 1);
  EXPECT_EQ(webverDefaultItem({20240901, 20240815}, 20240801), 0);  // only future meets: the latest
  EXPECT_EQ(webverDefaultItem({20240701, 20240601}, 20240801), 0);  // only past meets: the most recent
  EXPECT_EQ(webverDefaultItem({20240901, 20240815, 20240701}, 20240801), 1);
}

TEST_F(WebverPage, UploadANewMeetAndChangeAKnownOne) {
  meets();
  answer("api-listveranst", "empty");
  answer("api-listveranst-idl=2", "empty");
  answer("api-setveranst", "success");
  answer("api-settnzuord", "success");
  openPage();
  ASSERT_EQ(webverCurrentMeet(), 2);
  EXPECT_EQ(rt::guiDateGet(g("#DAT_WEBVER_RMVON")), 0);
  EXPECT_EQ(rt::guiDateGet(g("#DAT_WEBVER_RMBIS")), 20240815);
  rt::guiSetText(g("#STR_WEBVER_AUSSCHREIBUNG"), "local:v-2-as.pdf");
  rt::guiSetText(g("#EDT_WEBVER_INFO"), "Bitte & danke = gut");
  rt::guiSetState(g("#CHE_WEBVER_PRIVAT"), 1);
  rt::guiDateSet(g("#DAT_WEBVER_RMBIS"), 20240820);
  rt::guiTimeSet(g("#DAT_WEBVER_RMBIS"), 200000);
  click("#BUT_WEBVER_UPLOAD");
  std::vector<json> set = writes("setveranst");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0], json::parse(R"({"insert":[{"localid":2,"bahnlaenge":25,"privat":1,"name":"Sommer",
      "datumvon":"2024-08-01","datumbis":"2024-08-02","ort":"Hamburg","ausschreibung":"local:v-2-as.pdf",
      "meldeergebnis":"","protokoll":"","auswertung":"","info":"Bitte & danke = gut",
      "datumrmbis":"2024-08-20 20:00:00"}]})"));
  std::vector<json> main = writes("settnzuord");
  ASSERT_EQ(main.size(), 1u);
  EXPECT_EQ(main[0], json::parse(R"({"insert":[{"idlv":2,"tntyp":1,"haupt":1,"name":"Teilnahme"}]})"));
  EXPECT_TRUE(statusShown("Es wurde eine neue Veranstaltung hochgeladen."));

  // A meet the portal holds goes as a change, with the feedback start when its box is ticked.
  answer("api-listveranst-idl=1", "success", R"([{"idl":1}])");
  choose("#COM_WEBVER_VERANST", 0);
  ASSERT_EQ(webverCurrentMeet(), 1);
  rt::guiDateSet(g("#DAT_WEBVER_RMVON"), 20240810);
  rt::guiTimeSet(g("#DAT_WEBVER_RMVON"), 80000);
  click("#BUT_WEBVER_UPLOAD");
  set = writes("setveranst");
  ASSERT_EQ(set.size(), 2u);
  ASSERT_TRUE(set[1].contains("edit"));
  EXPECT_FALSE(set[1].contains("insert"));
  EXPECT_EQ(set[1]["edit"][0]["idl"], 1);
  EXPECT_FALSE(set[1]["edit"][0].contains("localid"));
  EXPECT_EQ(set[1]["edit"][0]["datumrmvon"], "2024-08-10 08:00:00");
  EXPECT_EQ(writes("settnzuord").size(), 1u);  // no second main assignment
  EXPECT_TRUE(statusShown("Es wurden Informationen zu einer Veranstaltung aktualisiert."));
}

// An entry period whose start lies after its end, to the minute, is refused with its reason and
// nothing goes to the portal.
TEST_F(WebverPage, AReversedEntryPeriodIsRefusedAndUploadsNothing) {
  meets();
  answer("api-listveranst", "empty");
  answer("api-listveranst-idl=2", "empty");
  answer("api-setveranst", "success");
  openPage();
  rt::guiDateSet(g("#DAT_WEBVER_RMVON"), 20240820);
  rt::guiTimeSet(g("#DAT_WEBVER_RMVON"), 200100);
  rt::guiDateSet(g("#DAT_WEBVER_RMBIS"), 20240820);
  rt::guiTimeSet(g("#DAT_WEBVER_RMBIS"), 200000);
  const std::vector<uitest::BoxInfo> said = uitest::clickAnswering(g("#BUT_WEBVER_UPLOAD"));
  EXPECT_TRUE(writes("setveranst").empty());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].heading, "Der Bereich „von 20.08.2024 (20:01) bis 20.08.2024 (20:00)“ für „Meldezeitraum“ "
                              "wird nicht übernommen: „von“ liegt nach „bis“.");
  // The same minute is a period.
  rt::guiTimeSet(g("#DAT_WEBVER_RMVON"), 200000);
  boxes.clear();
  click("#BUT_WEBVER_UPLOAD");
  EXPECT_EQ(writes("setveranst").size(), 1u);
}

TEST_F(WebverPage, AMeetWhoseLocalMeetIsGoneIsNotUploadedAndSaysSo) {
  meets();
  answer("api-listveranst", "empty");
  answer("api-listveranst-idl=2", "empty");
  answer("api-setveranst", "success");
  openPage();
  ASSERT_EQ(webverCurrentMeet(), 2);
  club({"DELETE FROM veranstaltung WHERE id = 2"});
  boxes.clear();
  click("#BUT_WEBVER_UPLOAD");
  EXPECT_TRUE(writes("setveranst").empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die Veranstaltung #2 gibt es in der Vereinsdatenbank nicht mehr. Sie wird daher nicht hochgeladen.");
}

TEST_F(WebverPage, DocumentsGoToTheFilesFolderOfTheRootAndComeBack) {
  meets();
  portalMeets();
  answer("api-listveranst-idl=17", "success", R"([{"idl":17,"datumrmvon":"0000-00-00 00:00:00"}])");
  serveFtp("home/verein");
  openPage();
  loadRow(0);
  ASSERT_EQ(webverCurrentMeet(), 17);
  const std::string local = dataDir() + "Ausschreibung 2024.PDF";
  ASSERT_TRUE(rt::fsWriteFileAtomic(local, std::string(300, 'a')));
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {local};
    return reply;
  });
  click("#BIM_WEBVER_UPLOADAS");
  EXPECT_EQ(text("#STR_WEBVER_AUSSCHREIBUNG"), "local:v-17-as.PDF");
  EXPECT_EQ(rt::fsSize(ftpRoot + "_files/v-17-as.PDF"), 300);
  EXPECT_FALSE(rt::fsExists(ftpRoot + "home/verein/_files/v-17-as.PDF"));

  // The buttons follow the loaded meet, not the upload; the operation itself acts on the field.
  EXPECT_FALSE(enabled("#BIM_WEBVER_DELETEAS"));
  EXPECT_EQ(webverDeleteUploadFile(g("#BIM_WEBVER_DELETEAS")), 1);
  EXPECT_EQ(text("#STR_WEBVER_AUSSCHREIBUNG"), "");
  EXPECT_FALSE(rt::fsExists(ftpRoot + "_files/v-17-as.PDF"));
  EXPECT_TRUE(texts("ftp").empty());

  // A prefix in capitals still names a file of the area.
  ASSERT_TRUE(rt::fsWriteFileAtomic(ftpRoot + "_files/v-3-pr.pdf", "p"));
  EXPECT_TRUE(_webverDeleteRemoteFile("LOCAL:v-3-pr.pdf"));
  EXPECT_FALSE(rt::fsExists(ftpRoot + "_files/v-3-pr.pdf"));
}

// A new upload of a document that breaks off on the way leaves the document that was there, byte
// for byte, and no part of the new one; the field keeps its reference and the user hears why.
TEST_F(WebverPage, ACutDocumentUploadKeepsTheDocumentThatWasThere) {
  meets();
  portalMeets();
  answer("api-listveranst-idl=17", "success",
         R"([{"idl":17,"ausschreibung":"http://x/as.pdf","datumrmvon":"0000-00-00 00:00:00"}])");
  serveFtp("", {"--break-store-after", "100000"});
  std::string old(50000, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 31 % 251);
  ASSERT_TRUE(rt::fsWriteFileAtomic(ftpRoot + "_files/v-17-as.pdf", old));
  openPage();
  loadRow(0);
  ASSERT_EQ(text("#STR_WEBVER_AUSSCHREIBUNG"), "http://x/as.pdf");
  const std::string local = dataDir() + "neu.pdf";
  ASSERT_TRUE(rt::fsWriteFileAtomic(local, std::string(400000, 'n')));
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {local};
    return reply;
  });
  boxes.clear();
  click("#BIM_WEBVER_UPLOADAS");
  EXPECT_EQ(text("#STR_WEBVER_AUSSCHREIBUNG"), "http://x/as.pdf");
  std::string kept;
  ASSERT_TRUE(rt::fsReadFile(ftpRoot + "_files/v-17-as.pdf", kept));
  EXPECT_TRUE(kept == old) << kept.size();
  EXPECT_EQ(rt::fsList(ftpRoot + "_files").size(), 1u);  // no fragment left beside it
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "FTP-Dateiübertragung");
  std::vector<std::string> said;
  // The server's reply to the broken transfer is said when it came before the connection ended.
  for (const onlinetest::Message& m : boxes[0].messages)
    if (m.text.rfind("Antwort des FTP-Servers: 426 ", 0) != 0) said.push_back(m.text);
  EXPECT_EQ(said, (std::vector<std::string>{
                      "Beim Übertragen der Datei an den FTP-Server trat ein Fehler auf.",
                      "Ein bereits vorhandenes Dokument v-17-as.pdf auf dem Server bleibt unverändert."}));
}

TEST_F(WebverPage, DocumentNamesCannotCarryCommandsOrPaths) {
  struct Case {
    const char* file;
    const char* remote;
  } cases[] = {
      {"/tmp/Ausschreibung 2024.PDF", "v-17-as.PDF"},  {"/tmp/ohne", "v-17-as."},
      {"/tmp/a.p\r\nDELE x", "v-17-as."},               {"/tmp/a.b/c", "v-17-as."},
      {"/tmp/a.abcdefghijk", "v-17-as."},               {"/tmp/a.abcdefghij", "v-17-as.abcdefghij"},
      {"/tmp/a.tar.gz", "v-17-as.gz"},                  {"/tmp/a.pd f", "v-17-as."},
  };
  for (const Case& c : cases) EXPECT_EQ(webverRemoteName(17, c.file, 0), c.remote) << c.file;
  EXPECT_EQ(webverRemoteName(17, "x.pdf", 4), "");
  EXPECT_EQ(webverRemoteName(17, "x.pdf", 3), "v-17-aw.pdf");

  // Deletion contacts the file area only for names this program gives.
  status.clear();
  for (const char* reference : {"local:../x", "local:v-1-as.pdf/../../y", "local:v--as.pdf", "local:v-1-xx.pdf",
                                "local:/_files/v-1-as.pdf", "http://x/v-1-as.pdf", "local:v-1-as.p\r\nDELE z"})
    EXPECT_FALSE(_webverDeleteRemoteFile(reference)) << reference;
  EXPECT_FALSE(statusShown("Verbindung zum FTP-Server wird hergestellt..."));
  EXPECT_TRUE(texts("ftp").empty());
  EXPECT_TRUE(webverIsDocumentName("v-17-as.PDF"));
  EXPECT_TRUE(webverIsDocumentName("v-3-aw."));
}

TEST_F(WebverPage, AssignmentsAreListedSavedAndDeleted) {
  meets();
  portalMeets();
  answer("api-listveranst-idl=17", "success", R"([{"idl":17}])");
  answer("api-listtnzuord", "success",
         R"([{"id":5,"name":"Teilnahme","tntyp":1,"haupt":1},{"id":6,"name":"Bus","tntyp":4,"haupt":0}])");
  answer("api-settnzuord", "success");
  openPage();
  loadRow(0);
  EXPECT_EQ(row("#LII_WEBVER_TNZUORDNUNG", 1, 4), (std::vector<std::string>{"6", "Bus", "Busfahrt", ""}));
  EXPECT_EQ(text("#BUT_WEBVER_TNZUORDNUNGOK"), "neue Zuordnung anlegen");
  EXPECT_FALSE(enabled("#BUT_WEBVER_TNZUORDNUNGDEL"));
  choose("#LII_WEBVER_TNZUORDNUNG", 0);
  EXPECT_EQ(text("#BUT_WEBVER_TNZUORDNUNGOK"), "Änderungen speichern");
  EXPECT_EQ(text("#STR_WEBVER_TNZUORDNUNGNAME"), "Teilnahme");
  EXPECT_EQ(state("#COM_WEBVER_TNZUORDNUNGTYP"), 0);
  EXPECT_EQ(state("#CHE_WEBVER_TNZUORDNUNGHAUPT"), 1);
  rt::guiSetText(g("#STR_WEBVER_TNZUORDNUNGNAME"), "Anmeldung");
  click("#BUT_WEBVER_TNZUORDNUNGOK");
  choose("#LII_WEBVER_TNZUORDNUNG", 1);
  click("#BUT_WEBVER_TNZUORDNUNGDEL");
  choose("#LII_WEBVER_TNZUORDNUNG", -1);
  rt::guiSetText(g("#STR_WEBVER_TNZUORDNUNGNAME"), "Essen");
  rt::guiSetState(g("#COM_WEBVER_TNZUORDNUNGTYP"), 5);
  click("#BUT_WEBVER_TNZUORDNUNGOK");
  const std::vector<json> set = writes("settnzuord");
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(set[0], json::parse(R"({"edit":[{"ido":5,"tntyp":1,"haupt":1,"name":"Anmeldung"}]})"));
  EXPECT_EQ(set[1], json::parse(R"({"delete":[{"ido":6}]})"));
  EXPECT_EQ(set[2], json::parse(R"({"insert":[{"idlv":17,"tntyp":6,"haupt":0,"name":"Essen"}]})"));
}

TEST_F(WebverPage, ParticipantsFollowTheSelection) {
  for (const std::string& s : vereinFixture()) club({s});
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Zeller', 'Zoe', 20110101, 0)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (11, 'Berg', 'Bea', 20120202, 0)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (2, 10, -1, -1, 0, 0, "
        "0, 1)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (3, 11, -1, -1, 1, 0, "
        "0, 1)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 0, 10, '', '4711', 0)",
        "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (1, 0, 11, '', '1234567', 0)"});
  meets();
  portalMeets();
  answer("api-listveranst-idl=17", "success", R"([{"idl":17}])");
  answer("api-listsportler-prop=idl|gens", "success",
         R"([{"idl":0,"gens":0},{"idl":1,"gens":1},{"idl":2,"gens":0},{"idl":3,"gens":0}])");
  answer("api-listteilnahme", "success", R"([{"idls":2},{"idls":1},{"idls":2}])");
  answer("api-setteilnahme", "success");
  openPage();
  loadRow(0);
  EXPECT_EQ(column("#LII_WEBVER_TNSPORTLER", 0), (std::vector<std::string>{"1", "0", "2", "3"}));
  EXPECT_EQ(row("#LII_WEBVER_TNSPORTLER", 2, 4), (std::vector<std::string>{"2", "Zeller, Zoe", "2011", "004711"}));
  EXPECT_EQ(rt::guiGetItemText(g("#LII_WEBVER_TNSPORTLER"), 3, 3), "123456");
  EXPECT_EQ(rt::guiGetItemText(g("#LII_WEBVER_TNSPORTLER"), 0, 3), "000000");
  auto ticked = [&](int r) { return (rt::guiGetItemState(g("#LII_WEBVER_TNSPORTLER"), r) & rt::kGuiItemChecked) != 0; };
  EXPECT_TRUE(ticked(0));
  EXPECT_FALSE(ticked(1));
  EXPECT_TRUE(ticked(2));

  // Select Anna (0), Zoe (2, a participant) and Bea (3); Ben (1) is the other participant.
  uitest::tickRow(g("#LII_WEBVER_TNSPORTLER"), 0, false);
  EXPECT_FALSE(enabled("#BUT_WEBVER_TNSPORTLERUPLOAD"));
  EXPECT_FALSE(enabled("#COM_WEBVER_TNGRUPPE"));
  uitest::tickRow(g("#LII_WEBVER_TNSPORTLER"), 1, true);
  uitest::tickRow(g("#LII_WEBVER_TNSPORTLER"), 3, true);
  click("#BUT_WEBVER_TNSPORTLERSPEICHERN");
  EXPECT_TRUE(enabled("#BUT_WEBVER_TNSPORTLERUPLOAD"));
  click("#BUT_WEBVER_TNSPORTLERUPLOAD");
  std::vector<json> set = writes("setteilnahme");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0], json::parse(R"({"insert":[{"idls":3,"idlv":17},{"idls":0,"idlv":17}],
                                   "delete":[{"idls":1,"idlv":17}]})"));

  // Dropped changes refetch the portal's participants: nothing left to send.
  click("#BUT_WEBVER_TNSPORTLERVERWERFEN");
  boxes.clear();
  click("#BUT_WEBVER_TNSPORTLERUPLOAD");
  EXPECT_EQ(writes("setteilnahme").size(), 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Es gab keine Änderungen zu bestehenden Sportlerteilnahmen.");
}

TEST_F(WebverPage, StartsGoUpWithTheirAthletesFirst) {
  for (const std::string& s : vereinFixture()) club({s});
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Zeller', 'Zoe', 20110101, 0)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (2, 10, -1, -1, -1, 0, "
        "0, 1)",
        meet(7, "Start", 20240601, 20240602), event(70, 7, 7, 0, 1), event(71, 7, 8, 0, 1), event(72, 7, 9, 0, 4),
        event(73, 8, 7, 0, 1),
        // Anna in event 7: entry 1:05,30 and result 1:04,80, place 3; Zoe: two entries without result;
        // Anna's relay entry and a start of another meet stay out.
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 0, 70, -1, 6530)",
        "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (5, 0, 70, -2, 6480, 3)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 2, 70, -1, 7000)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (3, 2, 71, -1, 8000)",
        "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit, platz) VALUES (6, 0, 71, -2, 9000, -1)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (4, 0, 72, -4, 30000)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (5, 0, 73, -1, 100)"});
  login();
  answer("api-listsportler-prop=idl", "success", R"([{"idl":0},{"idl":1}])");
  answer("api-setsportler", "success");
  answer("api-setstart", "success");
  EXPECT_EQ(webverUploadStarts(7, 0), 1);
  EXPECT_EQ(sent(), (std::vector<std::string>{"action=listsportler&prop=idl", "POST setsportler", "POST setstart"}));
  ASSERT_EQ(writes("setsportler").size(), 1u);
  EXPECT_EQ(writes("setsportler")[0]["insert"][0]["localid"], 2);
  EXPECT_EQ(writes("setsportler")[0]["insert"][0].size(), 7u);
  const json starts = writes("setstart")[0];
  EXPECT_EQ(starts["delete"], json::parse(R"([{"idlv":7}])"));
  EXPECT_EQ(starts["insert"], json::parse(R"([
      {"localide":5,"localidm":1,"idls":0,"idlv":7,"wknr":7,"distanz":100,"sanr":2,"meldezeit":6530,"endzeit":6480,
       "bemerkung":"3. Platz"},
      {"localide":6,"localidm":-1,"idls":0,"idlv":7,"wknr":8,"distanz":100,"sanr":2,"meldezeit":-1,"endzeit":9000,
       "bemerkung":"disqualifiziert"},
      {"localide":-1,"localidm":2,"idls":2,"idlv":7,"wknr":7,"distanz":100,"sanr":2,"meldezeit":7000,"endzeit":-1,
       "bemerkung":""},
      {"localide":-1,"localidm":3,"idls":2,"idlv":7,"wknr":8,"distanz":100,"sanr":2,"meldezeit":8000,"endzeit":-1,
       "bemerkung":""}])"));

  // Removing sends only the removal record; a failed athlete listing sends nothing.
  EXPECT_EQ(webverUploadStarts(7, 1), 1);
  EXPECT_EQ(writes("setstart")[1], json::parse(R"({"delete":[{"idlv":7}]})"));
  answer("api-listsportler-prop=idl", "error");
  EXPECT_EQ(webverUploadStarts(7, 0), 0);
  EXPECT_EQ(writes("setstart").size(), 2u);

  std::string remark;
  EXPECT_FALSE(webverRemark(0, remark));
  for (auto [place, text] : std::vector<std::pair<int, std::string>>{
           {-2, "nicht angetreten"}, {-3, "abgemeldet"}, {-4, "aufgegebem"}, {-5, "Zeitlimit überschritten"},
           {-10, ""}, {-7, ""}, {12, "12. Platz"}}) {
    ASSERT_TRUE(webverRemark(place, remark));
    EXPECT_EQ(remark, text) << place;
  }
}

TEST_F(WebverPage, DefinitionsCarryBirthYearsFromTheRatingClasses) {
  club({meet(9, "Jahr", 20241115, 20241116), event(90, 9, 1, 0, 1), event(91, 9, 2, 1, 1), event(92, 9, 3, 0, 1),
        event(93, 9, 4, 5, 1), event(94, 9, 5, 0, 1), event(95, 9, 6, 0, 1), event(96, 9, 7, 0, 1),
        event(97, 9, 8, 0, 4), rating(1, 90, 1, 10, 12), rating(2, 91, 2, 3, 3), rating(3, 92, 3, 45, 45),
        rating(4, 93, 1, 10, 12), rating(5, 94, 0, 20100101, 20121231), rating(6, 96, 1, 10, 0),
        rating(7, 96, 1, 12, 14)});
  login();
  answer("api-settrmdef", "success");
  EXPECT_EQ(webverUploadTrainerDefinition(9, 0), 1);
  const json set = writes("settrmdef")[0];
  EXPECT_EQ(set["delete"], json::parse(R"([{"idlv":9}])"));
  std::map<int, std::pair<json, json>> bounds;
  for (const json& r : set["insert"]) bounds[r["nr"]] = {r.value("jgvon", json()), r.value("jgbis", json())};
  EXPECT_EQ(bounds.size(), 6u);  // no Finale, no relay
  EXPECT_EQ(bounds[1], (std::pair<json, json>{2012, 2014}));  // ages 10 to 12
  EXPECT_EQ(bounds[2], (std::pair<json, json>{2011, 2012}));  // youth class C
  EXPECT_EQ(bounds[3], (std::pair<json, json>{1975, 1979}));  // Masters 45
  EXPECT_EQ(bounds[5], (std::pair<json, json>{2010, 2012}));  // birth dates
  EXPECT_EQ(bounds[6], (std::pair<json, json>{json(), json()}));  // no rating class
  EXPECT_EQ(bounds[7], (std::pair<json, json>{json(), 2014}));    // ages from 10, open upper bound
  EXPECT_EQ(set["insert"][0], json::parse(R"({"idlv":9,"id":90,"nr":1,"distanz":100,"sanr":2,"gens":1,
                                             "jgvon":2012,"jgbis":2014})"));

  // Youth classes B to D cover the ages 10 to 15.
  WEB_API_RESPONSE_LISTED r;
  webverYearBounds(2, 2, 4, false, 2024, r);
  EXPECT_EQ(r.i, (std::map<std::string, std::int64_t>{{"jgvon", 2009}, {"jgbis", 2014}}));
  r = {};
  webverYearBounds(0, 0, 20121231, false, 2024, r);  // born up to 2012
  EXPECT_EQ(r.i, (std::map<std::string, std::int64_t>{{"jgbis", 2012}}));
  r = {};
  webverYearBounds(3, 45, 0, true, 2024, r);  // Masters from 45 on
  EXPECT_EQ(r.i, (std::map<std::string, std::int64_t>{{"jgbis", 1979}}));
  r = {};
  webverYearBounds(2, 3, 0, true, 2024, r);  // youth class C and younger
  EXPECT_EQ(r.i, (std::map<std::string, std::int64_t>{{"jgvon", 2011}}));
  r = {};
  webverYearBounds(7, 1, 2, false, 2024, r);
  EXPECT_TRUE(r.i.empty());

  EXPECT_EQ(webverUploadTrainerDefinition(9, 1), 1);
  EXPECT_EQ(writes("settrmdef")[1], json::parse(R"({"delete":[{"idlv":9}]})"));
  // Nothing left online to delete is done as well.
  answer("api-settrmdef", "empty");
  EXPECT_EQ(webverUploadTrainerDefinition(9, 1), 1);
  answer("api-settrmdef", "error");
  EXPECT_EQ(webverUploadTrainerDefinition(9, 1), 0);
}

TEST_F(WebverPage, StateTextsOfTheOnlineData) {
  meets();
  portalMeets();
  answer("api-listveranst-idl=17", "success", R"([{"idl":17}])");
  answer("api-listtrmdef", "success", "[]", R"(,"listsize":12)");
  answer("api-listtrmeld", "success", "[]", R"(,"listsize":3)");
  answer("api-liststart", "empty");
  openPage();
  loadRow(0);
  EXPECT_EQ(text("#TXT_WEBVER_DATENDEF"),
            "12 Wettkampfdefinitionen und 3 Trainermeldungen vorhanden, die überschrieben werden würden.");
  EXPECT_EQ(rt::guiGetColor(g("#TXT_WEBVER_DATENDEF"), rt::kGuiColorFront), kOrange);
  EXPECT_EQ(text("#TXT_WEBVER_DATENMLD"), "keine vorhanden.");
  EXPECT_EQ(rt::guiGetColor(g("#TXT_WEBVER_DATENMLD"), rt::kGuiColorFront), kRed);

  answer("api-listtrmeld", "empty");
  answer("api-liststart", "success", "[]", R"(,"listsize":40)");
  webverCheckStarts();
  EXPECT_EQ(text("#TXT_WEBVER_DATENDEF"), "12 Wettkampfdefinitionen vorhanden, noch keine Trainermeldungen.");
  EXPECT_EQ(text("#TXT_WEBVER_DATENMLD"), "40 Startangaben vorhanden.");
  EXPECT_EQ(rt::guiGetColor(g("#TXT_WEBVER_DATENMLD"), rt::kGuiColorFront), rt::guiRgb(85, 144, 66));

  // Back to new mode: the texts are emptied in the default colour.
  click("#OPT_WEBVER_NEU");
  EXPECT_EQ(text("#TXT_WEBVER_DATENDEF"), "");
  EXPECT_EQ(rt::guiGetColor(g("#TXT_WEBVER_DATENDEF"), rt::kGuiColorFront), -1);
}

// Base data typed and not uploaded: another meet, the other mode or another page asks first. "Ja"
// uploads them for the meet they were typed for, "Nein" sends nothing; either way the page then
// goes where the user sent it.
TEST_F(WebverPage, TypedBaseDataLeftForAnotherMeetModeOrPageAsksBeforeItGoes) {
  enum class Way { PortalRow, LocalMeet, Mode, Page };
  struct Case {
    const char* name;
    bool edit;  // edit mode with meet 17 loaded, else new mode with local meet 2 chosen
    const char* field;
    Way way;
  } cases[] = {
      {"another portal meet", true, "#STR_WEBVER_AUSWERTUNG", Way::PortalRow},
      {"another local meet", false, "#STR_WEBVER_AUSWERTUNG", Way::LocalMeet},
      {"new mode", true, "#EDT_WEBVER_INFO", Way::Mode},
      {"edit mode", false, "#STR_WEBVER_PROTOKOLL", Way::Mode},
      {"another page", true, "#STR_WEBVER_AUSWERTUNG", Way::Page},
  };
  twoPortalMeets();
  const std::string typed = "http://x/aw.pdf";
  for (const Case& c : cases) {
    for (int button : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (button == 1 ? ", Ja" : ", Nein"));
      if (c.edit) {
        openOnMeet17();
      } else {
        login();
        open("#CON_WEBVER");
        userkeys::activate();
        ASSERT_EQ(webverCurrentMeet(), 2);
      }
      if (HasFatalFailure()) return;
      typeInto(c.field, typed);
      const std::string shown = text(c.field);
      const std::size_t before = writes("setveranst").size();
      {
        uitest::SaveQuestionAnswerer answerer(button);
        switch (c.way) {
          case Way::PortalRow: ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1)); break;
          case Way::LocalMeet:
            userkeys::focus(g("#COM_WEBVER_VERANST"));
            ASSERT_TRUE(userkeys::key(Qt::Key_Down));
            break;
          case Way::Mode:
            ASSERT_TRUE(userkeys::clickControl(g(c.edit ? "#OPT_WEBVER_NEU" : "#OPT_WEBVER_BEARBEITEN")));
            break;
          case Way::Page:
            uiContainerShow(-1, 0, -1);
            userkeys::settle();
            break;
        }
        EXPECT_EQ(answerer.asked, 1);
      }
      const std::vector<json> set = writes("setveranst");
      if (button == 1) {
        ASSERT_EQ(set.size(), before + 1);
        const char* array = c.edit ? "edit" : "insert";
        ASSERT_TRUE(set.back().contains(array)) << set.back().dump();
        const json& record = set.back()[array][0];
        EXPECT_EQ(record[c.edit ? "idl" : "localid"], c.edit ? 17 : 2);
        const std::string member = std::string(c.field) == "#EDT_WEBVER_INFO"        ? "info"
                                   : std::string(c.field) == "#STR_WEBVER_PROTOKOLL" ? "protokoll"
                                                                                     : "auswertung";
        EXPECT_EQ(record[member], shown);
      } else {
        EXPECT_EQ(set.size(), before);
      }
      // The page went where the user sent it.
      switch (c.way) {
        case Way::PortalRow:
          EXPECT_EQ(webverCurrentMeet(), 1);
          EXPECT_EQ(text("#EDT_WEBVER_INFO"), "Herbsttext");
          EXPECT_EQ(text("#STR_WEBVER_AUSWERTUNG"), "local:v-1-aw.pdf");
          break;
        case Way::LocalMeet: EXPECT_EQ(webverCurrentMeet(), 3); break;
        case Way::Mode: EXPECT_EQ(state(c.edit ? "#OPT_WEBVER_NEU" : "#OPT_WEBVER_BEARBEITEN"), 1); break;
        case Way::Page: EXPECT_NE(uiContainerStack(3), g("#CON_WEBVER")); break;
      }
    }
  }
}

// "Ja" with a portal that does not take the meet: the values stay with the meet they were typed
// for and the user is told; so after the upload button, which keeps them too.
TEST_F(WebverPage, AFailedUploadOnJaKeepsTheValuesWithTheirMeetAndSaysSo) {
  struct Failure {
    const char* name;
    std::string body, status;
  } failures[] = {
      {"portal error", R"({"api":{"meta":{"state":"error","message":["Datenbank gesperrt"]}}})", "200"},
      {"server fault", "Interner Fehler", "500"},
      {"server fault without a word", "", "500"},
  };
  twoPortalMeets();
  const std::string typed = "http://x/aw.pdf";
  const std::string said = "Die Änderungen zur Veranstaltung #17 konnten nicht hochgeladen werden. Sie bleiben erhalten.";
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    answer("api-setveranst", "success");
    fixture("api-setveranst.status", "200");
    {
      // The page is still shown with the last round's kept values: opening it again asks; "Nein"
      // lets them go, so every round starts from the stored meet.
      uitest::SaveQuestionAnswerer discard(2);
      openOnMeet17();
    }
    if (HasFatalFailure()) return;
    typeInto("#STR_WEBVER_AUSWERTUNG", typed);
    fixture("api-setveranst", f.body);
    fixture("api-setveranst.status", f.status);
    const std::size_t before = writes("setveranst").size();
    boxes.clear();
    status.clear();
    {
      uitest::SaveQuestionAnswerer answerer(1);
      ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
      EXPECT_EQ(answerer.asked, 1);
    }
    EXPECT_EQ(writes("setveranst").size(), before + 1);  // tried, not taken
    EXPECT_EQ(state("#LII_WEBVER_VERANST"), 0);
    EXPECT_EQ(webverCurrentMeet(), 17);
    EXPECT_EQ(text("#STR_WEBVER_AUSWERTUNG"), typed);
    EXPECT_EQ(text("#EDT_WEBVER_INFO"), "Pokaltext");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().heading, said);
    EXPECT_FALSE(statusShown("Es wurden Informationen zu einer Veranstaltung aktualisiert."));

    // The upload button fails alike and keeps them; so does another page, which shows them again.
    ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_UPLOAD")));
    EXPECT_EQ(text("#STR_WEBVER_AUSWERTUNG"), typed);
    EXPECT_EQ(webverCurrentMeet(), 17);
    boxes.clear();
    {
      uitest::SaveQuestionAnswerer answerer(1);
      uiContainerShow(-1, 0, -1);
      userkeys::settle();
      EXPECT_EQ(answerer.asked, 1);
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().heading, said);
    {
      // Kept on the page by the refused upload, the page opened again asks once more; "Ja" fails alike.
      uitest::SaveQuestionAnswerer again(1);
      open("#CON_WEBVER");
    }
    EXPECT_EQ(state("#OPT_WEBVER_BEARBEITEN"), 1);
    EXPECT_EQ(webverCurrentMeet(), 17);
    EXPECT_EQ(text("#STR_WEBVER_AUSWERTUNG"), typed);

    // Once the portal takes it, "Ja" uploads it for meet 17 and the page moves on.
    answer("api-setveranst", "success");
    fixture("api-setveranst.status", "200");
    {
      uitest::SaveQuestionAnswerer answerer(1);
      ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
      EXPECT_EQ(answerer.asked, 1);
    }
    const std::vector<json> set = writes("setveranst");
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back()["edit"][0]["idl"], 17);
    EXPECT_EQ(set.back()["edit"][0]["auswertung"], typed);
    EXPECT_EQ(webverCurrentMeet(), 1);
  }
}

// Looking around without typing asks nothing and sends nothing.
TEST_F(WebverPage, LeavingUnchangedBaseDataAsksNothing) {
  twoPortalMeets();
  uitest::SaveQuestionAnswerer answerer(1);
  openOnMeet17();
  ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
  EXPECT_EQ(webverCurrentMeet(), 1);
  ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 0));
  ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_NEU")));
  userkeys::focus(g("#COM_WEBVER_VERANST"));
  ASSERT_TRUE(userkeys::key(Qt::Key_Down));
  EXPECT_EQ(webverCurrentMeet(), 3);
  ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_BEARBEITEN")));
  uiContainerShow(-1, 0, -1);
  userkeys::settle();
  open("#CON_WEBVER");
  uiContainerShow(-1, 0, -1);
  userkeys::settle();
  EXPECT_EQ(answerer.asked, 0);
  EXPECT_TRUE(writes("setveranst").empty());
}

// A document put into its field by the picture button is the user's change too: it reaches the
// portal only with the meet, so another meet asks.
TEST_F(WebverPage, ADocumentUploadedButNotTheMeetAsksBeforeAnotherMeet) {
  twoPortalMeets();
  serveFtp("");
  openOnMeet17();
  if (HasFatalFailure()) return;
  const std::string local = dataDir() + "Auswertung.pdf";
  ASSERT_TRUE(rt::fsWriteFileAtomic(local, "aw"));
  rt::guiSetRequesterHook([&](const rt::GuiRequest&) {
    rt::GuiReply reply;
    reply.files = {local};
    return reply;
  });
  ASSERT_TRUE(userkeys::clickControl(g("#BIM_WEBVER_UPLOADAW")));
  ASSERT_EQ(text("#STR_WEBVER_AUSWERTUNG"), "local:v-17-aw.pdf");
  {
    uitest::SaveQuestionAnswerer answerer(1);
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
    EXPECT_EQ(answerer.asked, 1);
  }
  const std::vector<json> set = writes("setveranst");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0]["edit"][0]["idl"], 17);
  EXPECT_EQ(set[0]["edit"][0]["auswertung"], "local:v-17-aw.pdf");
  EXPECT_EQ(webverCurrentMeet(), 1);
}

// Where the user goes from a changed assignment or changed check marks.
enum class Away { Assignment, Meet, Mode, Page, MeetUpload };

void goAway(Away way) {
  const auto g = [](const std::string& name) { return sysLookup(name); };
  switch (way) {
    case Away::Assignment: ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_TNZUORDNUNG"), 1)); break;
    case Away::Meet: ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1)); break;
    case Away::Mode: ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_NEU"))); break;
    case Away::Page:
      uiContainerShow(-1, 0, -1);
      userkeys::settle();
      break;
    case Away::MeetUpload: ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_UPLOAD"))); break;
  }
}

// Goes away with the save question answered by the button (1 "Ja", 2 "Nein"); it is asked once.
void goAwayAnswering(Away way, int button) {
  uitest::SaveQuestionAnswerer answerer(button);
  goAway(way);
  if (testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(answerer.asked, 1);
}

// An assignment changed and not saved: another assignment, another meet, the other mode, another
// page or the meet's upload asks first. "Ja" saves it for the assignment it was typed for, "Nein"
// sends nothing; either way the page goes where the user sent it.
TEST_F(WebverPage, AChangedAssignmentLeftAsksBeforeItGoes) {
  struct Case {
    const char* name;
    bool chosen;  // assignment 5 chosen and changed, else a new one typed
    Away way;
  } cases[] = {
      {"another assignment", true, Away::Assignment}, {"another meet", true, Away::Meet},
      {"new mode", true, Away::Mode},                 {"another page", true, Away::Page},
      {"the meet's upload", true, Away::MeetUpload},  {"a new one, another meet", false, Away::Meet},
  };
  twoPortalMeets();
  assignments();
  for (const Case& c : cases) {
    for (int button : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (button == 1 ? ", Ja" : ", Nein"));
      openOnMeet17();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 1));
      if (c.chosen) {
        ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_TNZUORDNUNG"), 0));
        ASSERT_EQ(text("#STR_WEBVER_TNZUORDNUNGNAME"), "Teilnahme");
      }
      ASSERT_TRUE(userkeys::retype(g("#STR_WEBVER_TNZUORDNUNGNAME"), "Meldung"));
      userkeys::focus(g("#COM_WEBVER_TNZUORDNUNGTYP"));
      ASSERT_TRUE(userkeys::key(Qt::Key_Down));  // "Ja-/Nein-Antwort"
      const std::size_t before = writes("settnzuord").size();
      goAwayAnswering(c.way, button);
      if (HasFatalFailure()) return;
      const std::vector<json> set = writes("settnzuord");
      if (button == 1) {
        ASSERT_EQ(set.size(), before + 1);
        EXPECT_EQ(set.back(), c.chosen
                                  ? json::parse(R"({"edit":[{"ido":5,"tntyp":2,"haupt":1,"name":"Meldung"}]})")
                                  : json::parse(R"({"insert":[{"idlv":17,"tntyp":2,"haupt":0,"name":"Meldung"}]})"));
      } else {
        EXPECT_EQ(set.size(), before);
      }
      switch (c.way) {
        case Away::Assignment:
          EXPECT_EQ(text("#STR_WEBVER_TNZUORDNUNGNAME"), "Bus");
          EXPECT_EQ(text("#BUT_WEBVER_TNZUORDNUNGOK"), "Änderungen speichern");
          break;
        case Away::Meet:
          EXPECT_EQ(webverCurrentMeet(), 1);
          EXPECT_EQ(column("#LII_WEBVER_TNZUORDNUNG", 1), (std::vector<std::string>{"Essen"}));
          EXPECT_EQ(text("#STR_WEBVER_TNZUORDNUNGNAME"), "");
          break;
        case Away::Mode: EXPECT_EQ(state("#OPT_WEBVER_NEU"), 1); break;
        case Away::Page: EXPECT_NE(uiContainerStack(3), g("#CON_WEBVER")); break;
        case Away::MeetUpload: EXPECT_EQ(writes("setveranst").back()["edit"][0]["idl"], 17); break;
      }
    }
  }
}

// "Ja" with a portal that does not take the assignment: it stays chosen with what was typed, under
// its meet, and the user is told; so after the button, which keeps it too, until the portal takes it.
TEST_F(WebverPage, AnAssignmentThePortalRefusesStaysWithItsMeetAndSaysSo) {
  twoPortalMeets();
  assignments();
  openOnMeet17();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 1));
  ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_TNZUORDNUNG"), 1));
  ASSERT_TRUE(userkeys::retype(g("#STR_WEBVER_TNZUORDNUNGNAME"), "Busfahrt Sonntag"));
  fixture("api-settnzuord", "Interner Fehler");
  fixture("api-settnzuord.status", "500");
  boxes.clear();
  {
    uitest::SaveQuestionAnswerer answerer(1);
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
    EXPECT_EQ(answerer.asked, 1);
  }
  EXPECT_EQ(writes("settnzuord").size(), 1u);  // tried, not taken
  EXPECT_EQ(webverCurrentMeet(), 17);
  EXPECT_EQ(state("#LII_WEBVER_VERANST"), 0);
  EXPECT_EQ(state("#LII_WEBVER_TNZUORDNUNG"), 1);
  EXPECT_EQ(text("#STR_WEBVER_TNZUORDNUNGNAME"), "Busfahrt Sonntag");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().heading,
            "Die Änderungen an der Teilnahmezuordnung konnten nicht hochgeladen werden. Sie bleiben erhalten.");

  // The button fails alike and keeps the assignment chosen: a second press still changes it.
  ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_TNZUORDNUNGOK")));
  EXPECT_EQ(state("#LII_WEBVER_TNZUORDNUNG"), 1);
  EXPECT_EQ(text("#STR_WEBVER_TNZUORDNUNGNAME"), "Busfahrt Sonntag");
  answer("api-settnzuord", "success");
  fixture("api-settnzuord.status", "200");
  {
    uitest::SaveQuestionAnswerer answerer(1);
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
    EXPECT_EQ(answerer.asked, 1);
  }
  const std::vector<json> set = writes("settnzuord");
  ASSERT_EQ(set.size(), 3u);
  EXPECT_EQ(set.back(), json::parse(R"({"edit":[{"ido":6,"tntyp":4,"haupt":0,"name":"Busfahrt Sonntag"}]})"));
  EXPECT_EQ(webverCurrentMeet(), 1);
}

// Check marks changed and not on the portal: another meet, the other mode, another page or the
// meet's upload asks first, also after "Auswahl speichern", which only takes them into the
// selection the next meet replaces. "Ja" uploads the selection for the meet they were set for.
TEST_F(WebverPage, ChangedCheckMarksLeftAskBeforeTheyGo) {
  struct Case {
    const char* name;
    bool taken;  // "Auswahl speichern" pressed before
    bool all;    // "alle" instead of a tick
    Away way;
  } cases[] = {
      {"another meet", false, false, Away::Meet},         {"new mode", false, false, Away::Mode},
      {"another page", false, false, Away::Page},         {"the meet's upload", false, false, Away::MeetUpload},
      {"taken, another meet", true, false, Away::Meet},   {"alle, another meet", false, true, Away::Meet},
  };
  twoPortalMeets();
  athletes();
  for (const Case& c : cases) {
    for (int button : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (button == 1 ? ", Ja" : ", Nein"));
      openOnMeet17();
      if (HasFatalFailure()) return;
      ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 2));
      ASSERT_EQ(column("#LII_WEBVER_TNSPORTLER", 0), (std::vector<std::string>{"1", "0"}));
      ASSERT_TRUE(ticked(0));
      ASSERT_FALSE(ticked(1));
      if (c.all)
        ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_MARKALL")));
      else
        ASSERT_TRUE(userkeys::clickTick(g("#LII_WEBVER_TNSPORTLER"), 1));
      ASSERT_TRUE(ticked(1));
      EXPECT_FALSE(enabled("#COM_WEBVER_TNGRUPPE"));
      if (c.taken) {
        ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_TNSPORTLERSPEICHERN")));
      }
      const std::size_t before = writes("setteilnahme").size();
      goAwayAnswering(c.way, button);
      if (HasFatalFailure()) return;
      const std::vector<json> set = writes("setteilnahme");
      if (button == 1) {
        ASSERT_EQ(set.size(), before + 1);
        EXPECT_EQ(set.back(), json::parse(R"({"insert":[{"idls":0,"idlv":17}]})"));
      } else {
        EXPECT_EQ(set.size(), before);
      }
      switch (c.way) {
        case Away::Meet:
          EXPECT_EQ(webverCurrentMeet(), 1);
          EXPECT_FALSE(ticked(0));
          EXPECT_FALSE(ticked(1));
          break;
        case Away::Mode: EXPECT_EQ(state("#OPT_WEBVER_NEU"), 1); break;
        case Away::Page: EXPECT_NE(uiContainerStack(3), g("#CON_WEBVER")); break;
        case Away::MeetUpload: EXPECT_EQ(writes("setveranst").back()["edit"][0]["idl"], 17); break;
        case Away::Assignment: break;
      }
    }
  }
}

// Marks let go by "Änderungen verwerfen" or uploaded, and marks that leave the portal's
// participants as they are, ask nothing.
TEST_F(WebverPage, CheckMarksLetGoOrUploadedAskNothing) {
  twoPortalMeets();
  athletes();
  uitest::SaveQuestionAnswerer answerer(1);
  for (const char* way : {"verwerfen", "hochladen", "zurueck"}) {
    SCOPED_TRACE(way);
    openOnMeet17();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 2));
    ASSERT_TRUE(userkeys::clickTick(g("#LII_WEBVER_TNSPORTLER"), 1));
    if (std::string(way) == "verwerfen") {
      ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_TNSPORTLERVERWERFEN")));
      EXPECT_FALSE(ticked(1));
      EXPECT_TRUE(enabled("#COM_WEBVER_TNGRUPPE"));
    } else if (std::string(way) == "hochladen") {
      ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_TNSPORTLERSPEICHERN")));
      ASSERT_TRUE(userkeys::clickControl(g("#BUT_WEBVER_TNSPORTLERUPLOAD")));
    } else {
      ASSERT_TRUE(userkeys::clickTick(g("#LII_WEBVER_TNSPORTLER"), 1));
    }
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
    EXPECT_EQ(webverCurrentMeet(), 1);
  }
  EXPECT_EQ(answerer.asked, 0);
  EXPECT_EQ(writes("setteilnahme"), (std::vector<json>{json::parse(R"({"insert":[{"idls":0,"idlv":17}]})")}));
}

// "Ja" with a portal that does not take the selection: the marks stay with their meet, said.
TEST_F(WebverPage, CheckMarksThePortalRefusesStayWithTheirMeetAndSaySo) {
  twoPortalMeets();
  athletes();
  answer("api-setteilnahme", "error");
  openOnMeet17();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 2));
  ASSERT_TRUE(userkeys::clickTick(g("#LII_WEBVER_TNSPORTLER"), 1));
  boxes.clear();
  {
    uitest::SaveQuestionAnswerer answerer(1);
    ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_NEU")));
    EXPECT_EQ(answerer.asked, 1);
  }
  EXPECT_EQ(writes("setteilnahme").size(), 1u);
  EXPECT_EQ(state("#OPT_WEBVER_BEARBEITEN"), 1);
  EXPECT_EQ(webverCurrentMeet(), 17);
  EXPECT_TRUE(ticked(0));
  EXPECT_TRUE(ticked(1));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().heading,
            "Die Änderungen an der Sportlerauswahl konnten nicht hochgeladen werden. Sie bleiben erhalten.");

  // Once the portal takes them, "Ja" uploads them for meet 17 and the page moves on.
  answer("api-setteilnahme", "success");
  {
    uitest::SaveQuestionAnswerer answerer(1);
    ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_NEU")));
    EXPECT_EQ(answerer.asked, 1);
  }
  const std::vector<json> set = writes("setteilnahme");
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set.back(), json::parse(R"({"insert":[{"idls":0,"idlv":17}]})"));
  EXPECT_EQ(state("#OPT_WEBVER_NEU"), 1);
}

// A meet whose base data do not come shows none of the previous meet's values, and nothing can
// send them to it: no upload of base data, assignments or athletes. It can still be deleted.
// A portal that stays silent or sends its answer one byte a second: while the meet loads, the window
// keeps answering, "Abbrechen" is offered and ends the wait within a second; the page shows nothing
// half loaded, the busy status line is cleared, and the cancel is said.
TEST_F(WebverPage, LoadingFromASilentOrSlowPortalCanBeCancelled) {
  const struct Case {
    const char* name;
    const char* extra;
    const char* value;
  } cases[] = {{"silent", ".delay", "30"}, {"one byte a second", ".drip", ""}};
  twoPortalMeets();
  assignments();
  athletes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* extra : {".delay", ".drip"})
      if (rt::fsExists(fixtures + "api-listveranst-idl=1" + extra)) rt::fsDelete(fixtures + "api-listveranst-idl=1" + extra);
    openOnMeet17();
    if (HasFatalFailure()) return;
    fixture(std::string("api-listveranst-idl=1") + c.extra, c.value);
    boxes.clear();
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now(), asked{}, clicked{};
    Clock::duration longest{};
    const std::size_t before = requests().size();
    uitest::WaitCanceller cancel([&] {
      const Clock::time_point now = Clock::now();
      longest = std::max(longest, now - last);
      last = now;
      if (asked == Clock::time_point{}) {
        const std::vector<testservers::Request> sentNow = requests();
        if (sentNow.size() > before && sentNow.back().path.find("idl=1") != std::string::npos) asked = now;
      }
      if (asked == Clock::time_point{} || now - asked < std::chrono::milliseconds(1500)) return false;
      clicked = now;
      return true;
    });
    const Clock::time_point began = Clock::now();
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
    const Clock::time_point returned = Clock::now();
    ASSERT_TRUE(cancel.clicked());
    EXPECT_EQ(cancel.title, "Daten zur Veranstaltung werden bezogen");
    EXPECT_LT(returned - began, std::chrono::seconds(20));
    EXPECT_LT(returned - clicked, std::chrono::seconds(1));
    EXPECT_LT(longest, std::chrono::seconds(1));
    EXPECT_EQ(webverCurrentMeet(), 1);
    EXPECT_EQ(text("#EDT_WEBVER_INFO"), "");
    EXPECT_FALSE(enabled("#EDT_WEBVER_INFO"));
    EXPECT_FALSE(enabled("#BUT_WEBVER_UPLOAD"));
    EXPECT_EQ(uiStatusText(), "");
    bool said = false;
    for (const onlinetest::Box& b : boxes)
      for (const onlinetest::Message& m : b.messages)
        said = said || m.text.rfind("Die Anfrage an DORoze wurde abgebrochen.", 0) == 0;
    EXPECT_TRUE(said);
    EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  }
}

// "Abbrechen" while the meet's assignments are fetched ends the load there: no further request of
// the load goes out, and the participants stay unloaded, their list empty and locked.
TEST_F(WebverPage, ACancelDuringTheLoadStartsNoFurtherRequest) {
  twoPortalMeets();
  assignments();
  athletes();
  openOnMeet17();
  if (HasFatalFailure()) return;
  fixture("api-listtnzuord-idlv=1.delay", "30");
  const auto isAssignments = [](const testservers::Request& r) {
    return r.path.find("listtnzuord") != std::string::npos && r.path.find("idlv=1") != std::string::npos &&
           r.path.find("idlv=17") == std::string::npos;
  };
  uitest::WaitCanceller cancel([&] {
    const std::vector<testservers::Request> sentNow = requests();
    return !sentNow.empty() && isAssignments(sentNow.back());
  });
  boxes.clear();
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  ASSERT_TRUE(cancel.clicked());
  const std::vector<testservers::Request> sent = requests();
  ASSERT_FALSE(sent.empty());
  EXPECT_TRUE(isAssignments(sent.back())) << sent.back().path;
  EXPECT_EQ(webverCurrentMeet(), 1);
  EXPECT_EQ(rt::guiCountItems(g("#LII_WEBVER_TNSPORTLER")), 0);
  EXPECT_FALSE(enabled("#LII_WEBVER_TNSPORTLER"));
  EXPECT_FALSE(enabled("#BUT_WEBVER_TNSPORTLERUPLOAD"));
  EXPECT_FALSE(rt::guiWindowExists(kUiWinProgress));
  // The cancel is said once, not once more for every request the load would have sent after it.
  int said = 0;
  for (const onlinetest::Box& b : boxes)
    for (const onlinetest::Message& m : b.messages)
      if (m.text.rfind("Die Anfrage an DORoze wurde abgebrochen.", 0) == 0) ++said;
  EXPECT_EQ(said, 1);
}

TEST_F(WebverPage, AMeetThatFailsToLoadShowsAndSendsNothingOfAnotherMeet) {
  struct Failure {
    const char* name;
    std::string body, status;
  } failures[] = {
      {"server fault", "Interner Fehler", "500"},
      {"unreadable answer", "<html>kaputt</html>", "200"},
      {"portal error", R"({"api":{"meta":{"state":"error","message":["Datenbank gesperrt"]}}})", "200"},
      {"not held", R"({"api":{"meta":{"state":"empty"},"listed":[]}})", "200"},
  };
  twoPortalMeets();
  assignments();
  athletes();
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    fixture("api-listveranst-idl=1", f.body);
    fixture("api-listveranst-idl=1.status", f.status);
    openOnMeet17();
    if (HasFatalFailure()) return;
    ASSERT_EQ(rt::guiCountItems(g("#LII_WEBVER_TNSPORTLER")), 2);
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
    EXPECT_EQ(webverCurrentMeet(), 1);
    EXPECT_EQ(text("#EDT_WEBVER_INFO"), "");
    EXPECT_EQ(rt::guiCountItems(g("#LII_WEBVER_TNZUORDNUNG")), 0);
    EXPECT_EQ(rt::guiCountItems(g("#LII_WEBVER_TNSPORTLER")), 0);
    EXPECT_FALSE(enabled("#BUT_WEBVER_UPLOAD"));
    EXPECT_FALSE(enabled("#EDT_WEBVER_INFO"));
    EXPECT_FALSE(enabled("#BUT_WEBVER_TNZUORDNUNGOK"));
    EXPECT_FALSE(enabled("#BUT_WEBVER_TNSPORTLERUPLOAD"));
    EXPECT_TRUE(enabled("#BUT_WEBVER_LOESCHEN"));
    // Even a click that reaches the page sends nothing.
    for (const char* button : {"#BUT_WEBVER_UPLOAD", "#BUT_WEBVER_TNSPORTLERUPLOAD"}) click(button);
    EXPECT_TRUE(writes("setveranst").empty());
    EXPECT_TRUE(writes("setteilnahme").empty());

    // Back on a meet that loads, everything works again.
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 0));
    EXPECT_EQ(text("#EDT_WEBVER_INFO"), "Pokaltext");
    EXPECT_TRUE(enabled("#BUT_WEBVER_UPLOAD"));
    EXPECT_TRUE(enabled("#EDT_WEBVER_INFO"));
  }

  // Participants that do not come leave no other meet's selection to upload either.
  answer("api-listveranst-idl=1", "success", R"([{"idl":1,"info":"Herbsttext"}])");
  fixture("api-listveranst-idl=1.status", "200");
  answer("api-listteilnahme-idlv=1", "error");
  ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_VERANST"), 1));
  EXPECT_EQ(text("#EDT_WEBVER_INFO"), "Herbsttext");
  EXPECT_EQ(rt::guiCountItems(g("#LII_WEBVER_TNSPORTLER")), 0);
  EXPECT_FALSE(enabled("#BUT_WEBVER_TNSPORTLERUPLOAD"));
  ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 1));
  ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_TNZUORDNUNG"), 0));  // the controls' states again
  EXPECT_FALSE(enabled("#BUT_WEBVER_TNSPORTLERUPLOAD"));
  click("#BUT_WEBVER_TNSPORTLERUPLOAD");
  EXPECT_TRUE(writes("setteilnahme").empty());

  // New mode empties the fields: back in edit mode no meet is chosen until one is loaded.
  ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_NEU")));
  ASSERT_TRUE(userkeys::clickControl(g("#OPT_WEBVER_BEARBEITEN")));
  EXPECT_EQ(state("#LII_WEBVER_VERANST"), -1);
  EXPECT_EQ(webverCurrentMeet(), -1);
  EXPECT_FALSE(enabled("#BUT_WEBVER_UPLOAD"));
  click("#BUT_WEBVER_UPLOAD");
  EXPECT_TRUE(writes("setveranst").empty());
}

// Every write of the page against every kind of failed answer (a table over the page's writes,
// one test per write): the failure is said in German, with the status where one came; nothing
// counts as done, the lists are not refilled and what was typed stays with its meet.
struct FailedWrite {
  const char* target;   // the fixture of the write
  const char* success;  // the status text of a success, never shown here ("" when there is none)
  std::function<void()> prepare, press, kept;
};

class WebverFailedWrites : public WebverPage {
 protected:
  void SetUp() override {
    WebverPage::SetUp();
    twoPortalMeets();
    assignments();
    athletes();
    answer("api-listtrmdef", "empty");
    answer("api-liststart", "empty");
  }
  void check(const FailedWrite& w) {
    struct Reply {
      const char* name;
      std::string body, status;
      bool cut = false, cancel = false;
      std::string said;  // the start of the message shown
    };
    const std::string whole = R"({"api":{"meta":{"state":"success"},"listed":[)" + std::string(2000, ' ') + "]}}";
    const Reply replies[] = {
        {"500 without a word", "", "500", false, false, "Der Server antwortete mit 500 und ohne Inhalt."},
        {"503 with a page", "<h1>Wartung</h1>", "503", false, false, "Der Server antwortete mit 503: <h1>Wartung</h1>"},
        {"empty answer", "", "200", false, false, "Der Server schickte eine leere Antwort."},
        {"unreadable answer", "<html>kaputt", "200", false, false, "Server-Rückgabe nicht lesbar: <html>kaputt"},
        {"cut answer", whole, "200", true, false, "Die Antwort von 127.0.0.1:"},
        {"cancelled", whole, "200", false, true, "Die Anfrage an DORoze wurde abgebrochen."},
    };
    httpSetWaitDelay(0);
    for (const Reply& r : replies) {
      SCOPED_TRACE(r.name);
      answer(w.target, "success");
      for (const char* extra : {".status", ".cut", ".delay"})
        if (rt::fsExists(fixtures + w.target + extra)) rt::fsDelete(fixtures + w.target + extra);
      {
        uitest::SaveQuestionAnswerer discard(2);
        openOnMeet17();
      }
      if (HasFatalFailure()) return;
      w.prepare();
      if (HasFatalFailure()) return;
      fixture(w.target, r.body);
      fixture(std::string(w.target) + ".status", r.status);
      if (r.cut) fixture(std::string(w.target) + ".cut", "");
      if (r.cancel) fixture(std::string(w.target) + ".delay", "30");
      const std::size_t before = requests().size();
      boxes.clear();
      status.clear();
      // "Abbrechen" in the wait window, confirmed with "Ja", once the write is on its way.
      std::optional<uitest::WaitCanceller> cancel;
      if (r.cancel) cancel.emplace([&] {
        const std::vector<testservers::Request> sentNow = requests();
        return sentNow.size() > before && sentNow.back().method == "POST";
      });
      w.press();
      userkeys::settle();
      if (cancel) {
        EXPECT_TRUE(cancel->clicked());
      }
      bool said = false;
      for (const onlinetest::Box& b : boxes)
        for (const onlinetest::Message& m : b.messages)
          if (m.text.rfind(r.said, 0) == 0 && m.kind == 2) said = true;
      EXPECT_TRUE(said) << r.said;
      if (*w.success) {
        EXPECT_FALSE(statusShown(w.success));
      }
      w.kept();
      // The next case starts from the portal's values: what was typed is let go.
      uitest::SaveQuestionAnswerer discard(2);
      ASSERT_TRUE(userkeys::clickControl(g(state("#OPT_WEBVER_NEU") == 1 ? "#OPT_WEBVER_BEARBEITEN" : "#OPT_WEBVER_NEU")));
    }
  }
  static void press(const char* button) { ASSERT_TRUE(userkeys::clickControl(g(button))); }
  static void nothingTyped() {}
  const std::string typedInfo = "Bitte Badekappen mitbringen";
  // The assignment "Bus" chosen on its tab.
  static void busChosen() {
    ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 1));
    ASSERT_TRUE(userkeys::clickRow(g("#LII_WEBVER_TNZUORDNUNG"), 1));
  }
  static void onlineTab() { ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 3)); }
};


TEST_F(WebverFailedWrites, ChangesOfAKnownMeet) {
  check({"api-setveranst", "Es wurden Informationen zu einer Veranstaltung aktualisiert.",
         [&] { typeInto("#EDT_WEBVER_INFO", typedInfo); }, [] { press("#BUT_WEBVER_UPLOAD"); },
         [&] {
           EXPECT_NE(text("#EDT_WEBVER_INFO").find(typedInfo), std::string::npos);
           EXPECT_EQ(state("#LII_WEBVER_VERANST"), 0);
           EXPECT_EQ(webverCurrentMeet(), 17);
           EXPECT_TRUE(uiFormChanged(g("#BUT_WEBVER_UPLOAD")));
         }});
}

TEST_F(WebverFailedWrites, ANewMeet) {
  check({"api-setveranst", "Es wurde eine neue Veranstaltung hochgeladen.",
         [&] {
           press("#OPT_WEBVER_NEU");
           ASSERT_EQ(webverCurrentMeet(), 2);
           typeInto("#EDT_WEBVER_INFO", typedInfo);
         },
         [] { press("#BUT_WEBVER_UPLOAD"); },
         [&] {
           EXPECT_NE(text("#EDT_WEBVER_INFO").find(typedInfo), std::string::npos);
           EXPECT_EQ(webverCurrentMeet(), 2);
           EXPECT_TRUE(writes("settnzuord").empty());  // no main assignment for a meet not taken
         }});
}

TEST_F(WebverFailedWrites, AnAssignmentSaved) {
  check({"api-settnzuord", "",
         [] {
           busChosen();
           ASSERT_TRUE(userkeys::retype(g("#STR_WEBVER_TNZUORDNUNGNAME"), "Busfahrt Sonntag"));
         },
         [] { press("#BUT_WEBVER_TNZUORDNUNGOK"); },
         [] {
           EXPECT_EQ(state("#LII_WEBVER_TNZUORDNUNG"), 1);
           EXPECT_EQ(text("#STR_WEBVER_TNZUORDNUNGNAME"), "Busfahrt Sonntag");
         }});
}

TEST_F(WebverFailedWrites, AnAssignmentDeleted) {
  check({"api-settnzuord", "", busChosen, [] { press("#BUT_WEBVER_TNZUORDNUNGDEL"); },
         [] {
           EXPECT_EQ(rt::guiCountItems(g("#LII_WEBVER_TNZUORDNUNG")), 2);
           EXPECT_EQ(state("#LII_WEBVER_TNZUORDNUNG"), 1);
         }});
}

TEST_F(WebverFailedWrites, TheAthleteSelection) {
  check({"api-setteilnahme", "",
         [] {
           ASSERT_TRUE(userkeys::clickTab(g("#PAN_WEBVER"), 2));
           ASSERT_TRUE(userkeys::clickTick(g("#LII_WEBVER_TNSPORTLER"), 1));
           press("#BUT_WEBVER_TNSPORTLERSPEICHERN");
         },
         [] { press("#BUT_WEBVER_TNSPORTLERUPLOAD"); },
         [] {
           EXPECT_TRUE(ticked(0));
           EXPECT_TRUE(ticked(1));
           EXPECT_TRUE(uiFormChanged(g("#BUT_WEBVER_TNSPORTLERSPEICHERN")));
         }});
}

TEST_F(WebverFailedWrites, CoachEntryDefinitions) {
  check({"api-settrmdef", "", onlineTab, [] { press("#BUT_WEBVER_DATENDEFUPL"); }, nothingTyped});
}

TEST_F(WebverFailedWrites, Starts) {
  check({"api-setstart", "", onlineTab, [] { press("#BUT_WEBVER_DATENMLDUPL"); }, nothingTyped});
}

TEST_F(WebverFailedWrites, DeletingAMeet) {
  check({"api-setveranst", "", nothingTyped, [] { press("#BUT_WEBVER_LOESCHEN"); },
         [] { EXPECT_EQ(rt::guiCountItems(g("#LII_WEBVER_VERANST")), 2); }});
}

}  // namespace
