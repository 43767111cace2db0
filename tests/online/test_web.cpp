// Portal login and API requests against the loopback portal: the login request and its state in
// menu and status bar, cookies, answers parsed into response records with their messages, change sets.
#include <nlohmann/json.hpp>

#include "online/web.h"
#include "online_test.h"

namespace {

using namespace onlinetest;
using uitest::Script;

// Sets up a portal with an active account; the tests place the answers as fixtures and read back
// what the program sent.
class WebTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    startPortal();
    // A 1 as second argument writes the preference, while the short form with the name alone reads
    // it. User name and password hold a blank, a plus, an umlaut, & and =, which would break a
    // form body if sent unencoded.
    prefsInt("Portal-Aktiv", 1, 1);
    prefsStr("Portal-Server", 1, portal.address());
    prefsStr("Portal-Benutzer", 1, "sv musterstadt");
    prefsStr("Portal-Passwort", 1, "+ ä&=");
  }
  void openWindow() {
    for (const char* m : {"dlg", "web", "update"}) addModule(m);
    ASSERT_EQ(uiWindowMainOpen(), 1);
  }
  // The ".headers" fixture adds a header to the answer of the same name. The cookie it sets is the
  // session that later requests have to carry.
  void loginFixture() {
    fixture("auth-login", "{\"loginstatus\":\"success\"}");
    fixture("auth-login.headers", "Set-Cookie: sid=abc; path=/; HttpOnly");
  }
};

TEST_F(WebTest, LoginSendsEncodedCredentialsAndShowsTheLoginState) {
  openWindow();
  loginFixture();
  fixture("api-listsportler", "{\"api\":{\"meta\":{\"state\":\"success\"}}}");
  // The state before the login, to show that the changes checked below come from it: 33 offers to
  // connect, 34 and 35 cannot be chosen.
  EXPECT_EQ(rt::guiMenuItemText(kUiMenuClub, 33), "Verbinden...");
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuClub, 34));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuClub, 35));

  // Both trace kinds are switched on before the capture starts, so the login and the request after
  // it are in the captured text.
  devTraceFlags = kDevTraceHttpRequest | kDevTraceHttpAnswer;
  testing::internal::CaptureStdout();
  webMenuConnect();
  WEB_API_RESPONSE response;
  webApiRequest(&response, "api", "action=listsportler", 1);
  std::string trace = testing::internal::GetCapturedStdout();

  std::vector<testservers::Request> r = requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].requestLine, "POST /auth.php HTTP/1.1");
  // The blank becomes %20, the plus %2B, ä its two UTF-8 bytes %C3%A4, & %26 and = %3D. A bare &
  // would end the password field early, and a bare plus would be read as a blank.
  EXPECT_EQ(r[0].body, "lgtype=login&lgfrom=api&lgname=sv%20musterstadt&lgpasswort=%2B%20%C3%A4%26%3D");
  EXPECT_TRUE(statusShown("Verbindung mit DORoze erfolgreich hergestellt."));
  EXPECT_EQ(uiStatusText(), "Verbindung mit DORoze erfolgreich hergestellt.");
  EXPECT_EQ(rt::guiMenuItemText(kUiMenuClub, 33), "Trennen...");
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuClub, 34));
  EXPECT_FALSE(rt::guiMenuItemDisabled(kUiMenuClub, 35));
  EXPECT_EQ(prefsInt("Portal-Login"), 1);
  EXPECT_TRUE(boxes.empty());  // a good login shows no box

  // The next request carries the session after the program's own headers.
  EXPECT_EQ(r[1].requestLine, "GET /api.php?action=listsportler HTTP/1.1");
  // Stops the test before the fixed positions below are read from a list that is too short.
  ASSERT_GE(r[1].headers.size(), 4u);
  EXPECT_EQ(r[1].headers[1], (std::pair<std::string, std::string>{"User-Agent", "QUV " + sysVersion()}));
  EXPECT_EQ(r[1].headers[2], (std::pair<std::string, std::string>{"Accept-Charset", "utf-8"}));
  // Name and value alone go back to the server; path and HttpOnly are instructions to the client.
  // The "; " after the pair is part of the expected text.
  EXPECT_EQ(r[1].headers[3], (std::pair<std::string, std::string>{"Cookie", "sid=abc; "}));
  EXPECT_EQ(response.state, "success");

  // The trace names the request but neither the password nor the session.
  EXPECT_NE(trace.find("HTTPD: lgtype=login&lgfrom=api&lgname=sv%20musterstadt&lgpasswort=***"),
            std::string::npos);
  // Searches for the encoded password, the form in which the request body carries it. The trace
  // shows *** in its place.
  EXPECT_EQ(trace.find("%2B%20%C3%A4"), std::string::npos);
  EXPECT_EQ(trace.find("sid=abc"), std::string::npos);

  // Menu item 33 again: logout; a cookie set to "deleted" ends the session.
  fixture("auth-logout", "{}");
  fixture("auth-logout.headers", "Set-Cookie: sid=deleted");
  // The same menu call that logged in now logs out, since Portal-Login is 1.
  webMenuConnect();
  EXPECT_EQ(prefsInt("Portal-Login"), 0);
  EXPECT_EQ(rt::guiMenuItemText(kUiMenuClub, 33), "Verbinden...");
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuClub, 34));
  EXPECT_TRUE(rt::guiMenuItemDisabled(kUiMenuClub, 35));
  // A request without a record is allowed. It is sent to see which cookies are left after the
  // logout.
  webApiRequest(nullptr, "api", "action=x", 1);
  r = requests();
  // Login, list, logout and the last request make four. The fourth has no Cookie header, which
  // reads as an empty text.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].body, "lgtype=logout&lgfrom=api");
  EXPECT_EQ(r[3].header("Cookie"), "");
}

TEST_F(WebTest, PortalSwitchedOffSendsNothing) {
  prefsInt("Portal-Aktiv", 1, 0);
  // The refusal comes before any traffic. webLogin gathers its message under "doroze-init" and
  // opens no box; showing it is left to the caller.
  EXPECT_EQ(webLogin(), 0);
  ASSERT_EQ(gathered.size(), 1u);
  EXPECT_EQ(gathered[0].key, "doroze-init");
  EXPECT_EQ(gathered[0].text, "Die Benutzung von DORoze wurde in den Einstellungen nicht aktiviert.");
  EXPECT_EQ(gathered[0].kind, 2);
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(prefsInt("Portal-Login"), 0);
}

// The messages pile up over four attempts, as nothing clears them in between, and are compared as
// one list in the order of the attempts.
TEST_F(WebTest, FailedLoginsGatherWhatTheServerSaid) {
  fixture("auth-login", "{\"loginstatus\":\"wrongpass\"}");
  EXPECT_EQ(webLogin(), 0);
  fixture("auth-login", "<html>Wartung</html>");
  EXPECT_EQ(webLogin(), 0);
  // This is valid JSON but an array, so it is not called unreadable. There is no loginstatus to
  // take from it, and the message ends with nothing after the colon.
  fixture("auth-login", "[\"loginstatus\"]");
  EXPECT_EQ(webLogin(), 0);
  // No server: the connection failure is named with host, port and reason, not as an unreadable answer.
  const std::string server = portal.address();
  // The address was copied beforehand, for the expected message still needs host and port after
  // the stop.
  portal.stop();
  EXPECT_EQ(webLogin(), 0);
  const std::string noConnection =
      "Keine Verbindung zu " + server + ": Der Server ist nicht erreichbar oder lehnt die Verbindung ab.";
  EXPECT_EQ(texts("doroze-init"),
            (std::vector<std::string>{"Anmeldung fehlgeschlagen, Rückgabe: wrongpass",
                                      "Server-Rückgabe nicht lesbar: <html>Wartung</html>",
                                      "Anmeldung fehlgeschlagen, Rückgabe: ", noConnection}));
  EXPECT_EQ(prefsInt("Portal-Login"), 0);

  // From the menu the problems are shown in one box.
  gathered.clear();
  webMenuConnect();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "DORoze-Anmeldung");
  ASSERT_EQ(boxes[0].messages.size(), 1u);
  EXPECT_EQ(boxes[0].messages[0].text, noConnection);
}

// An error page instead of an answer: its text is shown shortened and as plain text, and the
// status line does not go on saying that the connection is being made.
TEST_F(WebTest, ErrorPageIsShownShortAndPlainAndTheStatusIsCleared) {
  openWindow();
  std::string page =
      "<html><body><h1>Interner Fehler</h1><a href=\"http://x\">Link</a><img src=\"/etc/x.png\">";
  // 200 lines, each with a line break, make the page much longer than the 400 bytes allowed and
  // give the shortening line breaks to remove.
  for (int i = 0; i < 200; ++i) page += "<p>Zeile " + std::to_string(i) + "</p>\n";
  fixture("auth-login", page + "</body></html>");
  fixture("auth-login.status", "500");
  EXPECT_EQ(webLogin(), 0);
  ASSERT_EQ(texts("doroze-init").size(), 1u);
  const std::string shown = texts("doroze-init")[0];
  const std::string head = "Der Server antwortete mit 500: <html><body><h1>Interner Fehler</h1>";
  EXPECT_EQ(shown.substr(0, head.size()), head);
  EXPECT_LT(shown.size(), 400u);
  EXPECT_EQ(shown.find('\n'), std::string::npos);
  // The ellipsis is one character but three bytes in UTF-8, hence the 3.
  EXPECT_EQ(shown.substr(shown.size() - 3), "…");
  EXPECT_EQ(uiStatusText(), "");
  // The status line is cleared by sending a single blank; the window then reports an empty text.
  EXPECT_EQ(status.back().text, " ");
  // Without a word the status alone is named.
  fixture("auth-login", "");
  // The status fixture of 500 is still in place and only the body was emptied, so the message has
  // to do with the number alone.
  EXPECT_EQ(webLogin(), 0);
  EXPECT_EQ(texts("doroze-init").back(), "Der Server antwortete mit 500 und ohne Inhalt.");
}

TEST_F(WebTest, EnsureLoginLogsInOnlyOnce) {
  loginFixture();
  EXPECT_EQ(webEnsureLogin(), 1);
  // The second call finds the login in place and succeeds without traffic, which leaves one
  // request in the count.
  EXPECT_EQ(webEnsureLogin(), 1);
  EXPECT_EQ(requests().size(), 1u);
}

// Feeds the reader fitting and unfitting JSON types at once and checks what each one turns into.
TEST_F(WebTest, AnswerFillsTheResponseRecord) {
  loginFixture();
  ASSERT_EQ(webLogin(), 1);
  fixture(
      "api-liste",
      R"({"api":{"meta":{"servedby":"srv1","action":"liste","state":"success","listsize":3,"changesize":1.9},
              "listed":[{"id":5,"name":"X","aktiv":true,"zeit":12.7,"leer":null,"feld":[1]},"kein Objekt",{}],
              "changed":[{"text":"Sportler","count":2},7],"unbekannt":{"a":1}}})");
  WEB_API_RESPONSE r;
  // Old contents, to show that the record is replaced: "alt" has to give way to "liste" and the
  // four old entries to the three of the answer.
  r.action = "alt";
  r.listed.resize(4);
  std::string answer = webApiRequest(&r, "api", "action=liste", 0);
  EXPECT_NE(answer.find("\"servedby\":\"srv1\""), std::string::npos);
  EXPECT_EQ(r.servedby, "srv1");
  EXPECT_EQ(r.action, "liste");
  EXPECT_EQ(r.state, "success");
  EXPECT_EQ(r.listsize, 3);
  // Fractions are cut and not rounded: 1.9 becomes 1, and 12.7 in the first record becomes 12.
  EXPECT_EQ(r.changesize, 1);
  ASSERT_EQ(r.listed.size(), 3u);
  // Numbers and texts go into separate maps. The entries with true, null and an array appear in
  // neither.
  EXPECT_EQ(r.listed[0].i, (std::map<std::string, std::int64_t>{{"id", 5}, {"zeit", 12}}));
  EXPECT_EQ(r.listed[0].s, (std::map<std::string, std::string>{{"name", "X"}}));
  // The element that is no object still takes its place as an empty record, so the positions in
  // the list match those in the answer.
  EXPECT_TRUE(r.listed[1].i.empty() && r.listed[1].s.empty());
  // The change list behaves differently: the 7, which is no object, is left out, and one entry
  // remains.
  ASSERT_EQ(r.changed.size(), 1u);
  EXPECT_EQ(r.changed[0].text, "Sportler");
  EXPECT_EQ(r.changed[0].count, 2);
  // Only information was gathered: no box, the messages are dropped.
  EXPECT_TRUE(boxes.empty());
  // The gathered messages go away after the request even though no box showed them, or they would
  // turn up in the box of a later one.
  EXPECT_TRUE(texts("doroze-api").empty());
}

// Goes through the four states with the same two server messages. Error and warning open a box;
// empty and success do not.
TEST_F(WebTest, StatesGatherTheirMessages) {
  loginFixture();
  ASSERT_EQ(webLogin(), 1);
  struct Case {
    const char* state;
    // The first entry is the program's own sentence on the state, with kind 2 for an error, 4 for
    // a warning and 1 for an empty result. Success adds none, so there the server's messages come
    // first.
    std::vector<std::pair<std::string, std::int64_t>> messages;
    bool box;
  } cases[] = {
      {"error", {{"Abfrage ergab Fehler: action=s&v=1", 2}, {"Erste", 1}, {"Zweite", 1}}, true},
      {"warning", {{"Abfrage ergab Warnung: action=s&v=1", 4}, {"Erste", 1}, {"Zweite", 1}}, true},
      {"empty", {{"Abfrage ohne Ergebnis: action=s&v=1", 1}, {"Erste", 1}, {"Zweite", 1}}, false},
      {"success", {{"Erste", 1}, {"Zweite", 1}}, false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    gathered.clear();
    fixture("api-s", std::string(R"({"api":{"meta":{"state":")") + c.state +
                         R"(","message":["Erste","Zweite"]},"changed":[{"text":"Meldungen","count":0}]}})");
    WEB_API_RESPONSE r;
    webApiRequest(&r, "api", "action=s&v=1", 0);
    auto expected = c.messages;
    // The change log follows the messages. A count of 0 is still reported.
    expected.push_back({"Änderungsprotokoll: Meldungen (Anzahl: 0)", 1});
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u) << c.state;
      EXPECT_EQ(boxes[0].heading, "Anfrage an DORoze API");
      std::vector<std::pair<std::string, std::int64_t>> got;
      // Text and kind are compared as pairs and in order, so a message with the wrong kind fails
      // too.
      for (const Message& m : boxes[0].messages) got.push_back({m.text, m.kind});
      EXPECT_EQ(got, expected) << c.state;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.state;
    }
    EXPECT_TRUE(gathered.empty()) << c.state;  // shown or dropped, never left over
  }
}

TEST_F(WebTest, WarningBoxCarriesTheWarningTitle) {
  loginFixture();
  ASSERT_EQ(webLogin(), 1);
  fixture("api-setveranst", R"({"api":{"meta":{"state":"warning","message":["Termin fehlt","Ort fehlt"]}}})");
  openWindow();
  // From here on the box is a window on the screen, and the list of recorded boxes no longer
  // serves; the test has to read and close it like a user.
  uiRegister();  // the real message box
  Script script;
  uitest::BoxInfo box;
  // The request does not return while the box is open, so a script started beforehand must deal
  // with it. It waits for the box and reads it before the click, since the click closes it.
  script.add([&] {
    if (!uitest::boxOpen()) return false;
    box = uitest::readBox();
    uitest::clickBox(1);
    return true;
  });
  script.start();
  WEB_API_RESPONSE r;
  webApiRequest(&r, "api", "action=setveranst&id=3", 0);
  EXPECT_TRUE(script.finished());
  // The ending "– Warnung" comes from the real box: the recorded heading of a warning in the test
  // before is without it.
  EXPECT_EQ(box.heading, "Anfrage an DORoze API – Warnung");
  EXPECT_EQ(box.labels, (std::vector<std::string>{"OK"}));
  EXPECT_NE(box.list.find("Abfrage ergab Warnung: action=setveranst&id=3"), std::string::npos);
  EXPECT_NE(box.list.find("Termin fehlt"), std::string::npos);
  EXPECT_NE(box.list.find("Ort fehlt"), std::string::npos);
}

TEST_F(WebTest, UnreadableAnswersLeaveAResetRecord) {
  loginFixture();
  ASSERT_EQ(webLogin(), 1);
  fixture("api-kaputt", "{\"api\":");
  WEB_API_RESPONSE r;
  // Leftovers of an earlier success. If they survived, a caller would take the broken answer for a
  // good one with two records.
  r.state = "success";
  r.listed.resize(2);
  // The returned text is empty although the server did send something; the text itself is found in
  // the message.
  EXPECT_EQ(webApiRequest(&r, "api", "action=kaputt", 0), "");
  EXPECT_EQ(r.state, "");
  EXPECT_TRUE(r.listed.empty());
  // The user hears that the answer could not be read.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading, "Anfrage an DORoze API");
  ASSERT_EQ(boxes[0].messages.size(), 1u);
  EXPECT_EQ(boxes[0].messages[0].text, "Server-Rückgabe nicht lesbar: {\"api\":");
  EXPECT_EQ(boxes[0].messages[0].kind, 2);
  boxes.clear();
  gathered.clear();
  // Without a record the answer comes back as it is and nothing is gathered.
  fixture("api-fehler", R"({"api":{"meta":{"state":"error"}}})");
  // The state is an error, yet without a record nobody has asked for it to be read, so the raw
  // answer is the whole result.
  EXPECT_EQ(webApiRequest(nullptr, "api", "action=fehler", 0), R"({"api":{"meta":{"state":"error"}}})");
  EXPECT_TRUE(gathered.empty());
  EXPECT_TRUE(boxes.empty());
  // A portal gone away: named with host, port and reason; nothing comes back.
  const std::string server = portal.address();
  // Now there is no answer at all, and the record is emptied in the same way as for a broken one.
  portal.stop();
  r.state = "success";
  EXPECT_EQ(webApiRequest(&r, "api", "action=listsportler", 1), "");
  EXPECT_EQ(r.state, "");  // no answer: the record is empty, not the previous request's success
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_EQ(boxes[0].messages.size(), 1u);
  EXPECT_EQ(boxes[0].messages[0].text,
            "Keine Verbindung zu " + server + ": Der Server ist nicht erreichbar oder lehnt die Verbindung ab.");
  EXPECT_TRUE(gathered.empty());
}

// JSON that parses but carries no state tells nothing of the request: it is said as unreadable, the
// record stays empty (no screen takes a listed record of it), and the busy status line is cleared.
TEST_F(WebTest, AnswersWithoutAStateAreUnreadable) {
  loginFixture();
  ASSERT_EQ(webLogin(), 1);
  // Each body fails at another depth: no "api", no object, no "meta", no state, an empty state,
  // and a state that is a number. The record listed beside the empty state must not get through.
  for (const char* body : {"{}", "[1,2]", R"({"api":{}})", R"({"api":{"meta":{}}})",
                           R"({"api":{"meta":{"state":""},"listed":[{"id":1}]}})", R"({"api":{"meta":{"state":7}}})"}) {
    // Adds the body to the report of a failure, which would otherwise not tell the rounds apart.
    SCOPED_TRACE(body);
    boxes.clear();
    gathered.clear();
    fixture("api-leer", body);
    // Puts a busy text into the status line, so that the blank expected at the end must come from
    // the request clearing it.
    sysStatusProgress("Daten werden bezogen...", -1);
    WEB_API_RESPONSE r;
    r.state = "success";
    r.listed.resize(1);
    EXPECT_EQ(webApiRequest(&r, "api", "action=leer", 1), "");
    EXPECT_EQ(r.state, "");
    EXPECT_TRUE(r.listed.empty());
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0].messages.size(), 1u);
    EXPECT_EQ(boxes[0].messages[0].text, std::string("Server-Rückgabe nicht lesbar: ") + body);
    EXPECT_EQ(boxes[0].messages[0].kind, 2);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back().text, " ");
  }
}

TEST(WebChangeSet, ArraysWithAnEmptyFirstElementAreLeftOut) {
  WEB_API_CHANGESET set;
  // An empty set still gives a valid JSON object, with no arrays in it.
  EXPECT_EQ(webChangeSetJson(set), "{}");
  // The first element decides for the whole array: with it empty, "edit" is left out although the
  // second element carries an ido. "remove" with its one empty element goes the same way.
  set.edit.resize(2);
  set.edit[1].i["ido"] = 4;
  WEB_API_RESPONSE_LISTED athlete;
  athlete.i = {{"konto", -1}, {"localid", 12}};
  athlete.s = {{"name", "O'Neill & \"Söhne\""}, {"geburtstag", "2010-05-01"}};
  set.insert.push_back(athlete);
  set.remove.resize(1);
  std::string json = webChangeSetJson(set);
  // Within a record the numbers come before the texts, each group sorted by name, so geburtstag
  // stands before name although it was given after it. Quotes are escaped, while the umlaut and
  // the apostrophe stay as they are.
  EXPECT_EQ(
      json,
      R"({"insert":[{"konto":-1,"localid":12,"geburtstag":"2010-05-01","name":"O'Neill & \"Söhne\""}]})");
  // Invalid UTF-8 from the database does not stop the upload.
  athlete.s = {{"name", "M\xFCller"}};
  set.insert = {athlete};
  set.edit.clear();
  // The byte FC is ü in Latin-1 but not valid UTF-8 on its own. It is replaced by the character
  // U+FFFD, bytes EF BF BD, and the rest of the name is kept.
  EXPECT_EQ(webChangeSetJson(set),
            "{\"insert\":[{\"konto\":-1,\"localid\":12,\"name\":\"M\xEF\xBF\xBDller\"}]}");
}

TEST_F(WebTest, ConsoleCommandsReachThePortal) {
  loginFixture();
  fixture("api-ping", "pong");
  std::string answer;
  // This login comes from the console line and has the same effect as the one from the menu:
  // Portal-Login becomes 1.
  EXPECT_EQ(devCmdWeb("doroze login \"-\"", answer), 1);
  EXPECT_EQ(prefsInt("Portal-Login"), 1);
  testing::internal::CaptureStdout();
  // The quote before action=ping is not closed, and the text after it still arrives whole as the
  // query. The portal's answer is looked for on standard output, which is why it is captured
  // first.
  EXPECT_EQ(devCmdWeb("doroze api get \"action=ping", answer), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("pong"), std::string::npos);
  EXPECT_EQ(requests().back().requestLine, "GET /api.php?action=ping HTTP/1.1");
}

}  // namespace
