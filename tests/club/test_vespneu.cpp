// Quick new athlete without the page: what one creation writes, the refused name, the duplicate
// question, and failures of any step leaving nothing behind.
#include <functional>

#include "app/sys.h"
#include "club/veperson.h"
#include "club/vespneu.h"
#include "rt/date.h"
#include "verein_test.h"

namespace {

// Fixture for creating an athlete through vespneuCreate() with no page open. Two message handlers
// stand in for the user interface: one records the creation's messages in gathered, the other
// records each question in shown and answers it as answerNo says. A test fills a form, calls the
// creation, then compares the messages and the table contents.
class VespneuTest : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    clubs();  // club A "SV Nord" (0), club B "TSV Süd" (1); persons 0 to 4
    // tom() puts its athlete into this group 5.
    ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'G', 0, 0)"});
    sysSetMessageHandlers(
        [this](const std::string& key, const std::string& text, std::int64_t kind) {
          // Messages under other keys are dropped, so gathered can be compared as a whole list.
          // The kind goes in front of the text: 16 with the success message, 2 with the failures
          // the tests expect.
          if (key == VESPNEU_KEY) gathered.push_back(std::to_string(kind) + " " + text);
        },
        [this](const std::string& text, const std::string&, std::int64_t, std::int64_t, std::int64_t v1,
               const std::string&, std::int64_t v2, const std::string&, std::int64_t,
               const std::string&) -> std::int64_t {
          shown.push_back(text);
          // The caller gets back the value of the first or the second answer. With answerNo false
          // a question is answered by v1, and the creation can go on.
          return answerNo ? v2 : v1;
        });
  }
  void TearDown() override {
    // Both handlers hold this, so they must be gone before the fixture is destroyed; a later
    // message would otherwise call into a dead object.
    sysSetMessageHandlers({}, {});
    VereinTest::TearDown();
  }

  // Tom Meier as the acceptance form fills him in.
  static VESPNEU_FORM tom() {
    // Fills every optional part, so one creation writes to all five tables that written() counts.
    // Club 0 is a real club; -1 is the value for none.
    VESPNEU_FORM f;
    f.zName = "Meier";
    f.zVorname = "Tom";
    f.iGeschlecht = 1;
    f.iGeburtstag = 20120505;
    f.iVerein = 0;
    f.zMitgliedsnummer = "77";
    f.iGruppe = 5;
    f.iStartrecht = 0;
    f.iStartrechtVon = 20240301;
    f.zLizenznummer = "123456";
    f.iLizenzBis = 20251231;
    f.iAttestBis = 20250630;
    return f;
  }
  // Rows of the tables the creation writes, beyond the fixture's.
  std::vector<std::string> written() {
    // Gives row counts only, such as "mitglied 3", so a changed row goes unnoticed. A result means
    // something only next to one taken earlier.
    std::vector<std::string> out;
    for (const char* t : {"adresse", "sportler", "mitglied", "lizenz", "startrecht"})
      out.push_back(std::string(t) + " " + std::to_string(count(DB_CLUB, t)));
    return out;
  }

  std::vector<std::string> gathered;
  std::vector<std::string> shown;
  bool answerNo = false;
};

TEST_F(VespneuTest, CreatesEverythingTheFormAsksFor) {
  // The result is the id of the sportler row, not of the adresse row, and 0 or more means success.
  // The person's id is therefore looked up separately below.
  const std::int64_t athlete = vespneuCreate(tom());
  ASSERT_GE(athlete, 0);
  EXPECT_EQ(gathered, (std::vector<std::string>{"16 Der neue Sportler wurde erfolgreich angelegt."}));
  const std::string person = value(DB_CLUB, "SELECT id FROM adresse WHERE vorname = 'Tom'");
  ASSERT_FALSE(person.empty());
  EXPECT_EQ(q("SELECT name, geburtstag, geschlecht, land, web FROM adresse WHERE id = " + person),
            (std::vector<std::string>{"Meier|20120505|1||"}));
  // The two subqueries follow the athlete's own references, which proves that jahreslizenz points
  // to the type 0 row and attest to the type 1 row. In SQL, || with a NULL gives NULL, so
  // "1,,20250630" also shows that the certificate's code is stored as empty text.
  const std::string sportler = "SELECT aktiv, hs, ns, gruppe, "
                               "(SELECT lizenztyp || ',' || code || ',' || ablauf FROM lizenz WHERE id = jahreslizenz), "
                               "(SELECT lizenztyp || ',' || code || ',' || ablauf FROM lizenz WHERE id = attest) "
                               "FROM sportler WHERE adresse = " +
                               person;
  EXPECT_EQ(q(sportler), (std::vector<std::string>{"1|-1|-1|5|0,123456,20251231|1,,20250630"}));
  EXPECT_EQ(q("SELECT verein, nummer, beitrag FROM mitglied WHERE adresse = " + person),
            (std::vector<std::string>{"0|77|-1"}));
  EXPECT_EQ(q("SELECT verein, datumvon, datumbis FROM startrecht WHERE sportler = " + std::to_string(athlete)),
            (std::vector<std::string>{"0|20240301|0"}));
  EXPECT_EQ(count(DB_CLUB, "lizenz", "adresse = " + person), 2);
}

TEST_F(VespneuTest, OptionalStepsFollowTheForm) {
  VESPNEU_FORM f;
  f.zName = "Kurz";
  f.zVorname = "Kim";
  f.iVerein = -1;
  f.zMitgliedsnummer = "12";         // no club: no membership
  f.iLizenzBis = 20251231;           // a date without number: no licence
  // The start right names its own club and does not depend on membership: iVerein is -1 here, yet
  // a row for club 1 is expected, with datumvon 0.
  f.iStartrecht = 1;                 // start right without date
  const std::int64_t athlete = vespneuCreate(f);
  ASSERT_GE(athlete, 0);
  const std::string person = value(DB_CLUB, "SELECT id FROM adresse WHERE vorname = 'Kim'");
  EXPECT_EQ(count(DB_CLUB, "mitglied", "adresse = " + person), 0);
  EXPECT_EQ(count(DB_CLUB, "lizenz", "adresse = " + person), 0);
  // -1 marks a missing reference; the form leaves group and certificate at their defaults.
  EXPECT_EQ(q("SELECT gruppe, attest, jahreslizenz FROM sportler WHERE id = " + std::to_string(athlete)),
            (std::vector<std::string>{"-1|-1|-1"}));
  EXPECT_EQ(q("SELECT verein, datumvon, datumbis FROM startrecht WHERE sportler = " + std::to_string(athlete)),
            (std::vector<std::string>{"1|0|0"}));

  // A member number that is no number is refused before anything is stored; a licence number
  // without date gives ablauf 0.
  f.zVorname = "Kai";
  f.iVerein = 1;
  f.zMitgliedsnummer = "abc";
  f.zLizenznummer = "42";
  f.iLizenzBis = 0;
  f.iStartrecht = -1;
  // The same form succeeds below once the number is "7", so the member number alone causes this
  // refusal.
  EXPECT_EQ(vespneuCreate(f), -1);
  EXPECT_EQ(count(DB_CLUB, "adresse", "vorname = 'Kai'"), 0);
  f.zMitgliedsnummer = "7";
  ASSERT_GE(vespneuCreate(f), 0);
  const std::string kai = value(DB_CLUB, "SELECT id FROM adresse WHERE vorname = 'Kai'");
  EXPECT_EQ(q("SELECT nummer FROM mitglied WHERE adresse = " + kai), (std::vector<std::string>{"7"}));
  EXPECT_EQ(q("SELECT code, ablauf FROM lizenz WHERE adresse = " + kai), (std::vector<std::string>{"42|0"}));
}

TEST_F(VespneuTest, RefusedAndFailedCreationsLeaveNothing) {
  const std::vector<std::string> before = written();
  struct Case {
    const char* what;
    std::string trigger;  // table whose inserts fail, "" none
    // "Neu" keeps the write failures apart from Tom Meier, whom the declined duplicate case leaves
    // in the tables.
    std::string name;
    bool declineDuplicate;
    const char* message;
  } cases[] = {
      {"blank name", "", "   ", false, "2 Name und Vorname müssen mindestens angegeben sein."},
      {"declined duplicate", "", "Meier", true, "2 Beim Anlegen der Adressinformationen trat ein Fehler auf."},
      {"address write", "adresse", "Neu", false, "2 Beim Anlegen der Adressinformationen trat ein Fehler auf."},
      {"membership write", "mitglied", "Neu", false, "2 Beim Anlegen der Mitgliedschaft trat ein Fehler auf."},
      {"licence write", "lizenz", "Neu", false, "2 Beim Anlegen der DSV-Jahreslizenz trat ein Fehler auf."},
      {"athlete write", "sportler", "Neu", false, "2 Beim Anlegen der Sportlerinformationen trat ein Fehler auf."},
      {"start right write", "startrecht", "Neu", false, "2 Beim Anlegen des Startrechts trat ein Fehler auf."},
  };
  for (const Case& c : cases) {
    if (c.declineDuplicate) {
      // Runs before the snapshot, so its rows belong to the starting state, and while answerNo is
      // still false.
      ASSERT_GE(vespneuCreate(tom()), 0);  // the person asked about
    }
    const std::vector<std::string> start = written();
    if (!c.trigger.empty()) failOn("INSERT", c.trigger);
    // Drops the success message of the creation above; the check below expects exactly one
    // message.
    gathered.clear();
    shown.clear();
    answerNo = c.declineDuplicate;
    VESPNEU_FORM f = tom();
    f.zName = c.name;
    EXPECT_EQ(vespneuCreate(f), -1) << c.what;
    EXPECT_EQ(gathered, (std::vector<std::string>{c.message})) << c.what;
    // The later the failing step, the more this proves: when startrecht fails, the address,
    // membership, licence and athlete rows must all be gone again.
    EXPECT_EQ(written(), start) << c.what;
    if (c.declineDuplicate) {
      EXPECT_EQ(shown.size(), 1u) << c.what;  // the question, before any write
    }
    // A trigger left in place would spoil the next round: with the one on adresse still active,
    // the membership case would report the address error.
    if (!c.trigger.empty()) ve({"DROP TRIGGER fail_INSERT_" + c.trigger});
    // The preparing creation at the top of a round runs before answerNo is set again, so it must
    // not find a leftover refusal.
    answerNo = false;
  }
  // Also guards the comparisons above, which would pass for nothing if written() never changed.
  EXPECT_NE(written(), before);  // only the duplicate's first creation stayed
}

// A birth date is taken by one rule on every club page it is typed on: "Neuer Sportler" refuses
// what the persons page refuses (01.02.9898 is no birth date), and writes nothing.
TEST_F(VespneuTest, BirthDatesAfterTodayAreRefusedAsOnThePersonsPage) {
  // Pins today, so that the dates below stay on their side of the limit whenever the test runs.
  rt::dateSetToday(20261216);
  // Puts both pages behind the same two calls. They report differently: the creation through
  // gathered, where the leading kind is cut off at the first space, the persons page through
  // shown.
  struct Page {
    const char* name;
    std::function<bool(std::int64_t)> saves;  // true when the birth date was taken
    std::function<std::string()> said;        // what the user was told
  };
  const Page pages[] = {
      {"Neuer Sportler", [this](std::int64_t birth) {
         VESPNEU_FORM f = tom();
         f.iGeburtstag = birth;
         // Gives each date its own licence number: 20261216 leads to 100216 and 20120505 to
         // 100505.
         f.zLizenznummer = std::to_string(100000 + birth % 1000);
         return vespneuCreate(f) >= 0;
       },
       [this] { return gathered.empty() ? std::string() : gathered.back().substr(gathered.back().find(' ') + 1); }},
      {"Personen- und Kontaktdaten", [](std::int64_t birth) {
         VEPERSON_FORM f;
         f.zName = "Meier";
         f.zVorname = "Tom";
         f.iGeburtstag = birth;
         // Only the form check runs here, so this page stores nothing even for an accepted date.
         return vepersonFormCheck(f) == 1;
       },
       [this] { return shown.empty() ? std::string() : shown.back(); }},
  };
  // Dates are numbers in the form YYYYMMDD. The two in the middle mark the limit: tomorrow,
  // 20261217, is refused, while today, 20261216, is still a valid birth date.
  const std::pair<std::int64_t, bool> dates[] = {{98980201, false}, {20261217, false}, {20261216, true}, {20120505, true}};
  for (const Page& page : pages)
    for (const auto& [birth, taken] : dates) {
      gathered.clear();
      shown.clear();
      // Taken anew for each date, because an accepted one adds rows on the first page.
      const std::vector<std::string> before = written();
      EXPECT_EQ(page.saves(birth), taken) << page.name << " " << birth;
      if (!taken) {
        EXPECT_EQ(page.said(), "Das angegebene Geburtsdatum liegt in der Zukunft.") << page.name << " " << birth;
        EXPECT_EQ(written(), before) << page.name << " " << birth;
      }
    }
  // The checks above are all EXPECT, so a failed one still reaches this line and the pinned date
  // does not carry over into later tests.
  rt::dateSetToday(0);
}

}  // namespace
