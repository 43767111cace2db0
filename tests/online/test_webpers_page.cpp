// The portal athletes page against the loopback portal: the listing with its colours, the combo
// of local athletes without a portal record, the comparison, and the four operations.
#include <gtest/gtest.h>

#include "online/webpers.h"
#include "online/webpers_page.h"
#include "test_webpers_fixture.h"
#include "app/prefs.h"
#include "ui/ui.h"
#include "tests/club/verein_fixture.h"

namespace {

using nlohmann::json;
using portaltest::PortalPageTest;

// Colours the tests expect: orange backs a record whose local ID matches no athlete, red marks
// that ID or a record changed online, and grey marks an inactive one. A colour of -1 means none
// was set.
constexpr int kOrange = rt::guiRgb(255, 139, 0);
constexpr int kRed = rt::guiRgb(201, 36, 36);
constexpr int kGrey = rt::guiRgb(120, 120, 120);

// Drives the page through its gadgets and checks three ends: what the list and editors show, what
// the portal received, and what the club database holds. Each test prepares athletes and portal
// answers first, because opening the page already sends the list request.
class WebpersPage : public PortalPageTest {
 protected:
  // The clubs' fixture (Anna 0 active, Ben 1 inactive) and four more athletes: 2 Zeller, 3 Berg,
  // 4 "Müller & Co=1" (active, group Leistung, attest), 5 Adam (inactive).
  void athletes() {
    // club() takes an initializer list, so the shared statements go in one at a time.
    for (const std::string& s : vereinFixture()) club({s});
    // Address and athlete IDs differ on purpose: athlete 4 uses address 12, while no athlete 12
    // exists. The "&", "=" and "+" in that name have a meaning in a form body, its birthday
    // 20100500 has day 0, and the licence row supplies its attest date.
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (0, 'Leistung', 2008, 2012)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (10, 'Zeller', 'Zoe', 20110101, 0)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (11, 'Berg', 'Bea', 20120202, 0)",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, land, strassenr, plz, ort, tel, fax, email, "
          "web, nation1) VALUES (12, 'Müller & Co=1', 'Max+Moritz', 20100500, 1, 'DE', 'Weg 2', '20001', "
          "'Hamburg', '040-9', '040-8', 'max@x.de', 'max.de', 'GER')",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (13, 'Adam', 'Alf', 20090909, 1)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (2, 10, -1, -1, "
          "-1, 0, 0, 1)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (3, 11, -1, -1, "
          "-1, 0, 0, 1)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (4, 12, 0, -1, "
          "-1, 0, 0, 1)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (5, 13, -1, -1, "
          "-1, 0, 0, 0)",
          "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES (0, 1, 12, '', '', 20251231)"});
  }
  // The listing of the acceptance: a record of no local athlete, one of a deleted athlete (12),
  // Anna changed online, Ben inactive.
  void listing() {
    // The record with idl -1 gets no row, so these four records make three: row 0 is idl 12, row 1
    // is Anna and row 2 is Ben. The tests choose by these indexes.
    answer("api-listsportler", "success",
           R"([{"idl":-1,"ido":90,"name":"Fremd","vorname":"X","gens":0,"aktiv":1,"updated":0},
               {"idl":12,"ido":91,"name":"Weg","vorname":"Y","gens":1,"aktiv":1,"updated":0,"plz":"1","ort":"O","adresse":"A"},
               {"idl":0,"ido":92,"name":"Meier","vorname":"Anna","gens":0,"aktiv":1,"updated":1,
                "plz":"20000","ort":"Hamburg","adresse":"Weg 1"},
               {"idl":1,"ido":93,"name":"Albers","vorname":"Ben","gens":1,"aktiv":0,"updated":0}])");
  }
  // The login has to come first, since the page leaves again without one. Answers must be set
  // before this call.
  void openPage() {
    login();
    open("#CON_WEBPERS");
  }
  // The six columns are surname, first name, address, portal ID, local ID and the mark for an
  // online change.
  std::vector<std::string> row(int r) {
    std::vector<std::string> out;
    for (int c = 0; c < 6; ++c) out.push_back(rt::guiGetItemText(g("#LII_WEBPERS_SP"), r, c));
    return out;
  }
  int color(int r, int which, int c) { return rt::guiGetItemColor(g("#LII_WEBPERS_SP"), r, which, c); }
};

TEST_F(WebpersPage, LoggedOutThePageReturnsAndAsksNothing) {
  // No login() here: the portal settings are complete, yet the page must not log in by itself.
  athletes();
  open("#CON_WEBPERS");
  EXPECT_TRUE(statusShown("Es wurde keine Verbindung mit DORoze hergestellt."));
  EXPECT_NE(uiContainerStack(3), g("#CON_WEBPERS"));
  // requests() also counts a login attempt, which sent() would filter out because it keeps only
  // paths with /api.php.
  EXPECT_TRUE(requests().empty());
}

TEST_F(WebpersPage, ListingColoursAndTheComboOfLocalAthletes) {
  athletes();
  listing();
  openPage();
  EXPECT_EQ(sent(), std::vector<std::string>{"action=listsportler&aktiv=1"});
  ASSERT_EQ(rt::guiCountItems(g("#LII_WEBPERS_SP")), 3);
  // idl is an athlete ID, so 12 is invalid although an address 12 exists. The address column joins
  // plz, ort and adresse: "1", "O" and "A" become "1 O, A".
  EXPECT_EQ(row(0), (std::vector<std::string>{"Weg", "Y", "1 O, A", "91", "Ungültig: 12", ""}));
  EXPECT_EQ(color(0, rt::kGuiColorBack, 0), kOrange);
  EXPECT_EQ(color(0, rt::kGuiColorFront, 4), kRed);
  // Only the ID cell of the invalid record is red; its surname keeps the default text colour.
  EXPECT_EQ(color(0, rt::kGuiColorFront, 0), -1);
  EXPECT_EQ(row(1), (std::vector<std::string>{"Meier", "Anna", "20000 Hamburg, Weg 1", "92", "0", "ja"}));
  EXPECT_EQ(color(1, rt::kGuiColorFront, 0), kRed);
  EXPECT_EQ(color(1, rt::kGuiColorBack, 0), -1);
  EXPECT_EQ(row(2)[4], "1");
  EXPECT_EQ(color(2, rt::kGuiColorFront, 2), kGrey);
  // The row carries the record's idl as item data, here 12, even if no local athlete has it.
  EXPECT_EQ(rt::guiGetItemData(g("#LII_WEBPERS_SP"), 0), 12);
  // Active local athletes without a portal record, by surname; the record of idl -1 keeps nobody out.
  EXPECT_EQ(items("#COM_WEBPERS_SPNEU"), (std::vector<std::string>{"Berg, Bea", "Müller & Co=1, Max+Moritz", "Zeller, Zoe"}));
  EXPECT_EQ(state("#COM_WEBPERS_SPNEU"), -1);
  EXPECT_FALSE(enabled("#BUT_WEBPERS_SPNEU"));
  EXPECT_EQ(webpersCurrent(), -1);

  // With inactive athletes the portal is asked for all and Adam joins the combo.
  rt::guiSetState(g("#CHE_WEBPERS_INAKTIV"), 1);
  // The box is ticked before the event is posted, so the page finds the new state when it builds
  // the query, which then has no aktiv=1.
  click("#CHE_WEBPERS_INAKTIV");
  EXPECT_EQ(sent().back(), "action=listsportler");
  // Ben is inactive too, but stays out because the listing has a record with his idl 1.
  EXPECT_EQ(items("#COM_WEBPERS_SPNEU"),
            (std::vector<std::string>{"Adam, Alf", "Berg, Bea", "Müller & Co=1, Max+Moritz", "Zeller, Zoe"}));
}

TEST_F(WebpersPage, ARecordOfADeletedAthleteCanOnlyBeDeleted) {
  athletes();
  listing();
  // The suffix -idl=12 makes this the answer to the request for the single record, sent when the
  // row is chosen; the plain name answers the list.
  answer("api-listsportler-idl=12", "success",
         R"([{"idl":12,"name":"Weg","vorname":"Y","geburtstag":"0000-00-00","attest":"0000-00-00","plz":"1","ort":"O"}])");
  openPage();
  choose("#LII_WEBPERS_SP", 0);
  EXPECT_EQ(webpersCurrent(), 12);
  EXPECT_EQ(text("#EDT_WEBPERS_SPLOKAL"),
            "Fehler: zu der eingetragenen lokalen ID gibt es keinen übereinstimmenden Eintrag.");
  EXPECT_EQ(rt::guiGetColor(g("#EDT_WEBPERS_SPLOKAL"), rt::kGuiColorBack), kOrange);
  // A portal date that does not parse shows nothing.
  EXPECT_EQ(text("#EDT_WEBPERS_SPONLINE"),
            "Weg, Y\nGeburtsdatum: \n\n1 O\nTelefon: \nTelefax: \nE-Mail: \nGruppe: \nkein Sportattest");
  // Copying in either direction needs an athlete on both sides; deleting needs only the portal
  // record.
  EXPECT_FALSE(enabled("#BUT_WEBPERS_SPLOKAL"));
  EXPECT_FALSE(enabled("#BUT_WEBPERS_SPONLINE"));
  EXPECT_TRUE(enabled("#BUT_WEBPERS_SPLOESCHEN"));

  // Another row brings the default background back and both editors compared.
  answer("api-listsportler-idl=0", "success",
         R"([{"idl":0,"name":"Meier","vorname":"Anna","geburtstag":"2010-05-05","attest":"2026-03-31",
              "adresse":"Weg 1","plz":"20000","ort":"Hamburg","telefon":"0401","telefax":"0402","mail":"anna@y.de",
              "gruppe":"Leistung"}])");
  choose("#LII_WEBPERS_SP", 1);
  EXPECT_EQ(rt::guiGetColor(g("#EDT_WEBPERS_SPLOKAL"), rt::kGuiColorBack), -1);
  EXPECT_EQ(text("#EDT_WEBPERS_SPONLINE"),
            "Meier, Anna\nGeburtsdatum: 05.05.2010\nWeg 1\n20000 Hamburg\nTelefon: 0401\nTelefax: 0402\n"
            "E-Mail: anna@y.de\nGruppe: Leistung\nSportattest bis: 31.03.2026");
  // The two texts differ in mail, group and attest. Locally Anna has group -1 and no attest, shown
  // as an empty group and "kein Sportattest".
  EXPECT_EQ(text("#EDT_WEBPERS_SPLOKAL"),
            "Meier, Anna\nGeburtsdatum: 05.05.2010\nWeg 1\n20000 Hamburg\nTelefon: 0401\nTelefax: 0402\n"
            "E-Mail: anna@x.de\nGruppe: \nkein Sportattest");
  for (const char* b : {"#BUT_WEBPERS_SPLOKAL", "#BUT_WEBPERS_SPONLINE", "#BUT_WEBPERS_SPLOESCHEN"})
    EXPECT_TRUE(enabled(b)) << b;
}

TEST_F(WebpersPage, NewUploadCarriesTheContactDataIntact) {
  athletes();
  // With no portal records at all, Anna is offered as well, which moves "Müller & Co=1" to index
  // 2.
  answer("api-listsportler", "empty");
  answer("api-setsportler", "success");
  openPage();
  // Every active athlete.
  ASSERT_EQ(items("#COM_WEBPERS_SPNEU"),
            (std::vector<std::string>{"Berg, Bea", "Meier, Anna", "Müller & Co=1, Max+Moritz", "Zeller, Zoe"}));
  choose("#COM_WEBPERS_SPNEU", 2);
  EXPECT_TRUE(enabled("#BUT_WEBPERS_SPNEU"));
  click("#BUT_WEBPERS_SPNEU");
  std::vector<json> set = writes("setsportler");
  ASSERT_EQ(set.size(), 1u);
  // Index 2 must lead to localid 4. An unencoded "&" would cut the data short and a "+" would
  // arrive as a blank. Birthday 20100500 is no real date and becomes "0000-00-00"; the licence's
  // 20251231 becomes "2025-12-31".
  EXPECT_EQ(set[0],
            json::parse(R"({"insert":[{"konto":-1,"localid":4,"gens":1,"aktiv":1,"name":"Müller & Co=1",
              "vorname":"Max+Moritz","geburtstag":"0000-00-00","adresse":"Weg 2","plz":"20001","ort":"Hamburg",
              "telefon":"040-9","telefax":"040-8","mail":"max@x.de","attest":"2025-12-31","gruppe":"Leistung"}]})"));
  EXPECT_TRUE(statusShown("Es wurde ein neuer Sportler hochgeladen."));
  // The list was refilled after the upload; the combo has no choice, the button keeps its state.
  EXPECT_EQ(sent().back(), "action=listsportler&aktiv=1");
  EXPECT_EQ(state("#COM_WEBPERS_SPNEU"), -1);
  EXPECT_TRUE(enabled("#BUT_WEBPERS_SPNEU"));
  click("#BUT_WEBPERS_SPNEU");
  // The button is still enabled but nothing is chosen, so the click must send nothing and the
  // count stays at 1.
  EXPECT_EQ(writes("setsportler").size(), 1u);

  // Without contact data: exactly the seven base members, by name as the quick form calls it.
  auto upload = sysLookupProcAs<std::int64_t(std::int64_t, std::int64_t)>("_webpersUploadSportler()");
  ASSERT_NE(upload, nullptr);
  EXPECT_EQ(upload(0, 0), 1);
  set = writes("setsportler");
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[1], json::parse(R"({"insert":[{"konto":-1,"localid":0,"gens":0,"aktiv":1,"name":"Meier",
                                   "vorname":"Anna","geburtstag":"2010-05-05"}]})"));
  // An athlete that does not exist sends nothing.
  EXPECT_EQ(upload(77, 1), 0);
  EXPECT_EQ(writes("setsportler").size(), 2u);
  // A refusal of the portal is 0.
  answer("api-setsportler", "error");
  // The refused upload was still sent, so it counts as the third write.
  EXPECT_EQ(upload(0, 1), 0);
  // So is a server fault without a word, and it is said; the page says no success.
  fixture("api-setsportler", "");
  // The empty body and this status together make the fault; the earlier answers all carried JSON.
  fixture("api-setsportler.status", "500");
  // Earlier messages must go first: the success text from the first upload would fail the check
  // below, and an older box would spoil the count.
  boxes.clear();
  status.clear();
  choose("#COM_WEBPERS_SPNEU", 2);
  click("#BUT_WEBPERS_SPNEU");
  // Four writes: the two successful ones, the refused one and this one. The upload for athlete 77
  // never left.
  EXPECT_EQ(writes("setsportler").size(), 4u);
  EXPECT_FALSE(statusShown("Es wurde ein neuer Sportler hochgeladen."));
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_EQ(boxes[0].messages.size(), 1u);
  EXPECT_EQ(boxes[0].messages[0].text, "Der Server antwortete mit 500 und ohne Inhalt.");
}

TEST_F(WebpersPage, OnlineDataChangesOnlyContactDataAndActiveAndIsAcknowledged) {
  athletes();
  listing();
  // Every value differs from Anna's local data, so a field taken by mistake shows up. The place
  // contains a quote and a DELETE statement, which must be stored as plain text.
  const std::string onlineAnna =
      R"([{"idl":0,"name":"Anders","vorname":"Anke","geburtstag":"2001-01-01","gens":1,"gruppe":"Fremd",
           "attest":"2030-01-01","aktiv":0,"adresse":"Gasse 3","plz":"12345",
           "ort":"X'); DELETE FROM adresse;--","telefon":"t","telefax":"f","mail":"m@n.de"}])";
  answer("api-listsportler-idl=0", "success", onlineAnna);
  answer("api-setsportler", "success");
  openPage();
  // Athlete 0 uses address 2. These columns are read before the click and must be the same after
  // it.
  const std::vector<std::string> before = q("SELECT name, vorname, geburtstag, geschlecht, land, web FROM adresse WHERE id = 2");
  choose("#LII_WEBPERS_SP", 1);
  click("#BUT_WEBPERS_SPONLINE");
  EXPECT_EQ(q("SELECT plz, ort, strassenr, tel, fax, email FROM adresse WHERE id = 2"),
            std::vector<std::string>{"12345|X'); DELETE FROM adresse;--|Gasse 3|t|f|m@n.de"});
  EXPECT_EQ(q("SELECT name, vorname, geburtstag, geschlecht, land, web FROM adresse WHERE id = 2"), before);
  // aktiv follows the portal's 0, while the group stays -1 despite the "Fremd" in the record.
  EXPECT_EQ(q("SELECT aktiv, gruppe FROM sportler WHERE id = 0"), std::vector<std::string>{"0|-1"});
  // The four addresses from athletes() and those of the shared statements are all still there, so
  // the text in ort was not run as SQL.
  EXPECT_EQ(q("SELECT COUNT(*) FROM adresse"), std::vector<std::string>{"9"});
  std::vector<json> set = writes("setsportler");
  ASSERT_EQ(set.size(), 1u);
  // The acknowledgement only resets the record's updated mark, which the listing had at 1. It
  // sends no athlete data back.
  EXPECT_EQ(set[0], json::parse(R"({"edit":[{"idl":0,"updated":0}]})"));
  EXPECT_TRUE(statusShown("Die Sportlerinformationen wurden erfolgreich aktualisiert."));
  // The page refreshed: list, then the selected athlete again.
  const std::vector<std::string> s = sent();
  // Guards the index arithmetic below, which would run out of range on a shorter list.
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[s.size() - 2], "action=listsportler&aktiv=1");
  EXPECT_EQ(s.back(), "action=listsportler&idl=0");
}

TEST_F(WebpersPage, OnlineDataWithoutARecordOrWithAFailingWriteChangesNothing) {
  athletes();
  login();
  answer("api-setsportler", "success");
  const std::string address = "SELECT plz, ort, strassenr, tel, fax, email FROM adresse WHERE id = 2";
  const std::vector<std::string> before = q(address);

  // "success" without a record: nothing to take.
  answer("api-listsportler-idl=0", "success");
  EXPECT_EQ(webpersTakeOnlineData(0), 0);
  EXPECT_EQ(q(address), before);
  // An acknowledgement here would reset the portal's change mark although nothing was taken over.
  EXPECT_TRUE(writes("setsportler").empty());

  // The athlete's write fails: the address is not changed either, and nothing is acknowledged.
  answer("api-listsportler-idl=0", "success", R"([{"idl":0,"plz":"9","ort":"Neu","aktiv":0}])");
  // The trigger lets updates of sportler fail while adresse stays writable, so the check below
  // shows that both tables change together or not at all.
  club({vereinFailTrigger("UPDATE", "sportler", "")});
  EXPECT_EQ(webpersTakeOnlineData(0), 0);
  EXPECT_EQ(q(address), before);
  EXPECT_EQ(q("SELECT aktiv FROM sportler WHERE id = 0"), std::vector<std::string>{"1"});
  EXPECT_TRUE(writes("setsportler").empty());

  // No current athlete and an unknown one do nothing.
  EXPECT_EQ(webpersTakeOnlineData(-1), 0);
  EXPECT_EQ(webpersTakeLocalData(-1), 0);
  EXPECT_EQ(webpersDeleteSportler(-1), 0);
  EXPECT_TRUE(writes("setsportler").empty());
}

// A value of the portal's record a rule of a table refuses (a unique index here: a data conflict as
// the engine reports it) changes nothing and is said in German, not in the engine's words.
TEST_F(WebpersPage, OnlineDataTheDatabaseRefusesIsSaidAndChangesNothing) {
  athletes();
  login();
  answer("api-setsportler", "success");
  const std::string address = "SELECT plz, ort, strassenr, tel, fax, email FROM adresse WHERE id = 2";
  const std::vector<std::string> before = q(address);
  // The index covers only rows with ort 'Neu', so the repeated 'Hamburg' does not prevent its
  // creation. Address 50 takes the one allowed 'Neu', and writing it to address 2 then breaks the
  // rule.
  club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, ort) VALUES (50, 'Zorn', 'Ida', 0, 0, 'Neu')",
        "CREATE UNIQUE INDEX conflict ON adresse (ort) WHERE ort = 'Neu'"});
  answer("api-listsportler-idl=0", "success", R"([{"idl":0,"plz":"9","ort":"Neu","aktiv":0}])");
  boxes.clear();
  EXPECT_EQ(webpersTakeOnlineData(0), 0);
  EXPECT_EQ(q(address), before);
  // The record's aktiv 0 must not survive alone when the address is refused.
  EXPECT_EQ(q("SELECT aktiv FROM sportler WHERE id = 0"), std::vector<std::string>{"1"});
  EXPECT_TRUE(writes("setsportler").empty());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].heading,
            "Die Daten des Sportlers #0 aus dem Portal werden von der Vereinsdatenbank nicht angenommen "
            "(Datenkonflikt). Es wurde nichts geändert.");
}

// A portal record without a member leaves that local value alone (an empty member is taken), and
// the pages hear of the change only when it is committed: another connection sees it then.
TEST_F(WebpersPage, OnlineDataKeepsWhatTheRecordDoesNotCarryAndAnnouncesAfterTheCommit) {
  athletes();
  login();
  // plz is new, ort is present but empty, and the other members are missing: one case each of
  // replace, clear and keep.
  answer("api-listsportler-idl=0", "success", R"([{"idl":0,"plz":"21000","ort":""}])");
  answer("api-setsportler", "success");
  const std::string file = prefsExpandPath(dbDatabaseVe().zFile);
  std::vector<std::string> seen;
  // The handler notes what a second connection reads at the moment of each announcement, then
  // passes the key on so the pages still hear of it.
  sysSetDataChangeHandler([&](const std::string& key) {
    // A separate connection sees only committed data. An announcement before the commit would
    // record the old plz 20000 instead of 21000.
    rt::DbHandle other = rt::dbOpen(file);
    rt::DbQuery query = rt::dbQuery(*other, "SELECT adresse.plz || '|' || sportler.aktiv FROM sportler INNER JOIN "
                                            "adresse ON sportler.adresse = adresse.id WHERE sportler.id = 0");
    seen.push_back(key + ":" + (query && rt::dbNext(query) ? rt::dbGetText(query, 0) : "?"));
    rt::dbFinish(query);
    rt::dbClose(*other);
    return uiDataChangeAnnounce(key);
  });
  EXPECT_EQ(webpersTakeOnlineData(0), 1);
  // The lambda refers to local variables of this test, so it must be replaced before they go out
  // of scope.
  sysSetDataChangeHandler(&uiDataChangeAnnounce);
  EXPECT_EQ(q("SELECT plz, ort, strassenr, tel, fax, email FROM adresse WHERE id = 2"),
            std::vector<std::string>{"21000||Weg 1|0401|0402|anna@x.de"});
  EXPECT_EQ(q("SELECT aktiv FROM sportler WHERE id = 0"), std::vector<std::string>{"1"});
  // The address key comes first, then the athlete key, and the first already sees the finished
  // state. aktiv is still 1 because the record has no such member.
  EXPECT_EQ(seen, (std::vector<std::string>{"db.ve.adresse:21000|1", "db.ve.sportler:21000|1"}));
}

TEST_F(WebpersPage, LocalDataOverwritesAndDeleteLeavesTheLocalAthlete) {
  athletes();
  listing();
  answer("api-listsportler-idl=0", "success", R"([{"idl":0,"name":"Meier","vorname":"Anna"}])");
  answer("api-setsportler", "success");
  openPage();
  choose("#LII_WEBPERS_SP", 1);
  click("#BUT_WEBPERS_SPLOKAL");
  std::vector<json> set = writes("setsportler");
  ASSERT_EQ(set.size(), 1u);
  // An overwrite addresses the record by idl and sends the full contact data with updated 0.
  // Missing local values go out too: no attest as "0000-00-00", no group as "", so they replace
  // what the portal had.
  EXPECT_EQ(set[0], json::parse(R"({"edit":[{"idl":0,"gens":0,"aktiv":1,"updated":0,"name":"Meier",
              "vorname":"Anna","geburtstag":"2010-05-05","adresse":"Weg 1","plz":"20000","ort":"Hamburg",
              "telefon":"0401","telefax":"0402","mail":"anna@x.de","attest":"0000-00-00","gruppe":""}]})"));
  EXPECT_TRUE(statusShown("Die Sportlerinformationen wurden erfolgreich hochgeladen."));

  // Chosen again so that the delete does not depend on what the upload left selected.
  choose("#LII_WEBPERS_SP", 1);
  click("#BUT_WEBPERS_SPLOESCHEN");
  set = writes("setsportler");
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ(set[1], json::parse(R"({"delete":[{"idl":0}]})"));
  EXPECT_TRUE(statusShown("Der Sportler wurde erfolgreich gelöscht."));
  EXPECT_EQ(q("SELECT COUNT(*) FROM sportler WHERE id = 0"), std::vector<std::string>{"1"});
}

// Plain conversions that need neither portal nor database, hence no fixture class.
TEST(WebpersDates, StoredDatesAsThePortalWritesThem) {
  struct Case {
    std::int64_t stored;
    const char* portal;
  } cases[] = {{20100505, "2010-05-05"}, {0, "0000-00-00"},        {20100500, "0000-00-00"},
               {20100005, "0000-00-00"}, {20100231, "0000-00-00"}, {-1, "0000-00-00"}};
  // A stored date is the number YYYYMMDD. A zero month or day, a day the month lacks (20100231)
  // and a negative number all give the portal's zero date.
  for (const Case& c : cases) EXPECT_EQ(webpersPortalDate(c.stored), c.portal) << c.stored;
  EXPECT_EQ(webpersShowDate("2026-03-31"), "31.03.2026");
  // In the other direction, a zero or empty date becomes an empty text, which is why the editor
  // can show "Geburtsdatum: " with nothing behind it.
  EXPECT_EQ(webpersShowDate("0000-00-00"), "");
  EXPECT_EQ(webpersShowDate(""), "");
}

}  // namespace
