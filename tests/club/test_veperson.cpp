// Persons without the page: the list and its filters, loading, checking, saving and deleting a person
// with its roles, the entry points and the export building.
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/prefs.h"
#include "club/veperson.h"
#include "club/vepick.h"
#include "club_test.h"
#include "exchange/csvexp.h"
#include "print/exp.h"

namespace {

// Base for the tests that work on club data without a page. Rows 0 and 1 of adresse belong to the
// two clubs, so the first person a test adds gets id 2, and a count of adresse rows includes these
// two.
class PersonData : public ClubDataTest {
 protected:
  // Writes the row by SQL and so goes past vepersonFormSave with its trimming, its checks and its
  // duplicate question. The birth date is a number such as 20100201, with 0 for none; gender 0 is
  // female and 1 male. The address parts are stored as empty texts, which the list shows as an
  // empty address.
  void person(std::int64_t id, const std::string& name, const std::string& vorname, std::int64_t birth,
              std::int64_t gender) {
    ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, plz, ort, strassenr) VALUES (" +
        std::to_string(id) + ", " + rt::dbQuote(name) + ", " + rt::dbQuote(vorname) + ", " + std::to_string(birth) +
        ", " + std::to_string(gender) + ", '', '', '')"});
  }
  // Turns each entry into "name:roles", so one comparison covers selection, order and role mask.
  // The mask adds 1 for athlete, 2 for coach, 4 for official and 8 for member: an athlete who is
  // also a member reads "Berg:9".
  static std::vector<std::string> listed(const VEPERSON_FILTER& filter) {
    std::vector<VEPERSON_ENTRY> entries;
    EXPECT_EQ(vepersonListLoad(filter, entries), 1);
    std::vector<std::string> out;
    for (const VEPERSON_ENTRY& e : entries) out.push_back(e.zName + ":" + std::to_string(e.iRollen));
    return out;
  }
  // A new person as the form gives it: club 0 chosen in the filter.
  static VEPERSON_FORM newForm(const std::string& name, const std::string& vorname, std::int64_t birth,
                               std::int64_t gender) {
    // The ids keep their default of -1, which makes a save insert rows instead of updating them.
    // Roles stay off until a test switches them on, and the club is not part of this form but the
    // second argument of vepersonFormSave.
    VEPERSON_FORM f;
    f.zName = name;
    f.zVorname = vorname;
    f.iGeburtstag = birth;
    f.iGeschlecht = gender;
    return f;
  }
  // Fetches a stored person for editing. The form then carries the row ids, so saving it again
  // updates these rows; a test must load again after a save if it wants to see what was stored.
  VEPERSON_FORM loaded(std::int64_t id) {
    VEPERSON_FORM f;
    EXPECT_EQ(vepersonFormLoad(id, f), 1);
    return f;
  }
  std::vector<std::string> progress;
  // Each call is recorded as the operation number directly followed by its title: opening with 4
  // gives "4Person wird gelöscht", closing with 5 and no title gives "5". The callback holds this,
  // so it must not outlive the test, and the records add up until the test ends.
  VEPERSON_PROGRESS progressSeen() {
    return [this](int op, const std::string& title) { progress.push_back(std::to_string(op) + title); };
  }
};

// ---------------------------------------------------------------------------------------------
// List

// Persons of every kind: roles of both clubs, active and not, one without role, one without birth date.
class PersonList : public PersonData {
 protected:
  void SetUp() override {
    PersonData::SetUp();
    person(2, "Berg", "Anna", 20100201, 0);   // athlete of group 0 and member of club 1
    person(3, "Adler", "Max", 19650304, 1);   // coach of club 0
    person(4, "Cohn", "Lea", 20120505, 0);    // inactive athlete of group 1
    person(5, "Dorn", "Tim", 19800101, 1);    // no role
    person(6, "Eck", "Ute", 0, 0);            // no role, no birth date
    person(7, "Fink", "Ole", 19550707, 1);    // inactive official of club 1
    person(8, "Gans", "Ida", 19900909, 0);    // member of club 0
    // Berg has an athlete and a member row and must still appear once, with 1 + 8 = 9. The member
    // rows carry no activity flag, unlike those of athletes, coaches and officials, which is why
    // the status filter cannot narrow members.
    ve({"INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (0, 2, 0, -1, -1, "
        "-1, -1, 1)",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (1, 4, 1, -1, -1, "
        "-1, -1, 0)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 2, 11, -1, 1)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (1, 8, 12, -1, 0)",
        "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 3, -1, 0, -1, 1)",
        "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 7, 1, -1, 0)"});
  }
};

// Each case starts from a role mask and a status and changes at most a few further criteria. The
// expected lists are ordered by name, so a wrong sort order fails here too.
TEST_F(PersonList, FiltersSelectByRoleClubGroupStatusBirthDateAndGender) {
  struct Case {
    const char* what;
    VEPERSON_FILTER filter;
    std::vector<std::string> expected;
  };
  // Roles are the mask from above: 15 is all four, 6 is coach and official, 0 asks for persons
  // without a role. Status 0 is inactive, 1 active and 2 everyone. The criteria not set here keep
  // their defaults, which restrict nothing.
  auto f = [](std::int64_t roles, std::int64_t status) {
    VEPERSON_FILTER x;
    x.iRollen = roles;
    x.iStatus = status;
    return x;
  };
  // Takes the filter by value, so the change applies to a copy and the cases stay independent of
  // each other.
  auto with = [](VEPERSON_FILTER x, auto change) {
    change(x);
    return x;
  };
  // The mask in a result holds the roles that matched the filter, not every role of the person:
  // Berg is 9 under mask 15 but 1 under mask 1. With mask 0 a role outside the filter counts as
  // none, so with club 0 Fink, official of club 1, joins Dorn, while Berg stays out because
  // athletes ignore the club. Eck is missing there for want of a birth date. Both date bounds are
  // inclusive: from 20100201 still lists Berg, from 20100202 does not.
  const Case cases[] = {
      {"all roles, active: two roles listed once", f(15, 1), {"Adler:2", "Berg:9", "Gans:8"}},
      {"all roles, everyone", f(15, 2), {"Adler:2", "Berg:9", "Cohn:1", "Fink:4", "Gans:8"}},
      {"no role box: persons with a birth date and no role", f(0, 2), {"Dorn:0"}},
      {"no role box, active: inactive roles count as none", f(0, 1), {"Cohn:0", "Dorn:0", "Fink:0"}},
      {"no role box, club 0: an official of another club counts as none",
       with(f(0, 2), [](auto& x) { x.iVerein = 0; }),
       {"Dorn:0", "Fink:0"}},
      {"club filter ignored for athletes", with(f(1, 2), [](auto& x) { x.iVerein = 0; }), {"Berg:1", "Cohn:1"}},
      {"members: the status changes nothing (active)", with(f(8, 1), [](auto& x) { x.iVerein = 0; }), {"Gans:8"}},
      {"members: the status changes nothing (inactive)", with(f(8, 0), [](auto& x) { x.iVerein = 0; }), {"Gans:8"}},
      {"coaches and officials of club 1", with(f(6, 2), [](auto& x) { x.iVerein = 1; }), {"Fink:4"}},
      {"group 0 athletes", with(f(1, 2), [](auto& x) { x.iGruppe = 0; }), {"Berg:1"}},
      {"a from-date alone", with(f(15, 2), [](auto& x) { x.iGebVon = 20100101; }), {"Berg:9", "Cohn:1"}},
      {"a to-date alone", with(f(15, 2), [](auto& x) { x.iGebBis = 19700101; }), {"Adler:2", "Fink:4"}},
      {"bounds before 1970", with(f(15, 2), [](auto& x) { x.iGebVon = 19600101, x.iGebBis = 19691231; }),
       {"Adler:2"}},
      {"a from-date on a birthday", with(f(15, 2), [](auto& x) { x.iGebVon = 20100201; }), {"Berg:9", "Cohn:1"}},
      {"a from-date the day after", with(f(15, 2), [](auto& x) { x.iGebVon = 20100202; }), {"Cohn:1"}},
      {"a to-date on a birthday", with(f(15, 2), [](auto& x) { x.iGebBis = 19650304; }), {"Adler:2", "Fink:4"}},
      {"a to-date the day before", with(f(15, 2), [](auto& x) { x.iGebBis = 19650303; }), {"Fink:4"}},
      {"men only", with(f(15, 2), [](auto& x) { x.iGeschlecht = 1; }), {"Adler:2", "Fink:4"}},
      {"women only, active", with(f(15, 1), [](auto& x) { x.iGeschlecht = 0; }), {"Berg:9", "Gans:8"}},
      {"nothing matches", with(f(4, 1), [](auto& x) { x.iVerein = 0; }), {}},
  };
  // All cases run even after one fails; the text of the case tells them apart in the output.
  for (const Case& c : cases) EXPECT_EQ(listed(c.filter), c.expected) << c.what;
}

TEST_F(PersonList, BirthDateBoundsAreWrittenWithoutBlankAfterTheOperator) {
  // The default filter selects active persons and includes athletes, as the last expectation
  // shows. With only the from-date set, no condition for the upper bound may be written at all.
  VEPERSON_FILTER filter;
  filter.iGebVon = 20100101;
  // The statements run by the load are collected here and searched as text; the listed names do
  // not matter for this test.
  std::vector<std::string> sql = traced([&] { listed(filter); });
  auto has = [&](const std::string& part) {
    return std::any_of(sql.begin(), sql.end(), [&](const std::string& s) { return s.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has(" AND geburtstag >=20100101"));
  EXPECT_FALSE(has("geburtstag <="));
  EXPECT_TRUE(has("SELECT adresse.id FROM sportler, adresse WHERE sportler.adresse = adresse.id AND sportler.aktiv = 1"));
}

TEST_F(PersonList, EntriesCarryDisplayTextsAndSortByCodeUnits) {
  // Person 3 gets a town but neither postcode nor street, person 2 a full address, to show how the
  // display text treats missing parts.
  ve({"UPDATE adresse SET plz = '', ort = 'Berlin', strassenr = '', tel = '030 1', email = 'a@b.de' WHERE id = 3",
      "UPDATE adresse SET plz = '10115', ort = 'Berlin', strassenr = 'Hauptstr. 1' WHERE id = 2"});
  // The new persons have no role and are born on 01.01.2000, so the filter below finds exactly
  // them: Dorn is born in 1980, Eck has no birth date and the others have roles.
  person(10, "zeh", "a", 20000101, 1);
  person(11, "Zeh", "a", 20000101, 1);
  person(12, "Ärger", "a", 20000101, 1);
  person(13, "Meier", "Jo", 20000101, 1);
  person(14, "Meier", "Jo", 20000101, 1);
  person(15, "\xEF\xBC\xA1", "", 20000101, 1);      // U+FF21
  person(16, "\xF0\x9F\x98\x80", "", 20000101, 1);  // U+1F600: a surrogate pair sorts before U+FF21
  VEPERSON_FILTER filter;
  filter.iRollen = 0;
  filter.iStatus = 2;
  filter.iGebVon = 20000101;
  std::vector<VEPERSON_ENTRY> entries;
  ASSERT_EQ(vepersonListLoad(filter, entries), 1);
  // The id is appended because the two "MeierJo" have equal sort keys and can be told apart only
  // by it; 13 must stay before 14.
  std::vector<std::string> order;
  for (const VEPERSON_ENTRY& e : entries) order.push_back(e.zSortKey + "#" + std::to_string(e.iId));
  // Comparison goes by UTF-16 code units: "Z" (5A) comes before "z" (7A), and "Ä" (C4) after both.
  // The emoji starts with D83D, below FF21, although its UTF-8 bytes start with F0, above EF.
  // Sorting the stored bytes would therefore swap the last two entries.
  EXPECT_EQ(order, (std::vector<std::string>{"MeierJo#13", "MeierJo#14", "Zeha#11",
                                             "zeha#10", "Ärgera#12", "\xF0\x9F\x98\x80#16", "\xEF\xBC\xA1#15"}));

  filter = VEPERSON_FILTER{};
  // Status 2 is needed because person 4 is an inactive athlete and would be missing from the
  // default list of active persons.
  filter.iStatus = 2;
  ASSERT_EQ(vepersonListLoad(filter, entries), 1);
  // Looks entries up by id, so the checks below do not depend on the sort order.
  auto find = [&](std::int64_t id) { return *std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.iId == id; }); };
  EXPECT_EQ(find(2).zGeburtstag, "01.02.2010");
  EXPECT_EQ(find(2).zAdresse, "10115 Berlin, Hauptstr. 1");
  // The blank and the comma stay when only some parts are empty: no postcode and no street leave "
  // Berlin, ". Only when all three parts are empty, as for person 4 below, is the whole text
  // empty.
  EXPECT_EQ(find(3).zAdresse, " Berlin, ");
  EXPECT_EQ(find(3).zTelefon, "030 1");
  EXPECT_EQ(find(3).zEmail, "a@b.de");
  EXPECT_EQ(find(3).iGeschlecht, 1);
  EXPECT_EQ(find(4).zAdresse, "");
}

TEST_F(PersonList, GroupsAndClubsByNameWithTheHomeClub) {
  std::vector<VEPERSON_ITEM> items;
  ASSERT_EQ(vepersonReadGroups(items), 1);
  ASSERT_EQ(items.size(), 2u);
  // The first group has id 1, so the order comes from the name and not from the id.
  EXPECT_EQ(items[0].zName, "Anfänger");
  EXPECT_EQ(items[0].iId, 1);
  std::vector<VEPICK_CLUB> clubs;
  ASSERT_EQ(vepickQueryClubs(clubs), 1);
  ASSERT_EQ(clubs.size(), 2u);
  // Clubs are sorted by name as well. The home club is marked by iHome but gets no place at the
  // top: "SC Süd" comes before "SV Nord".
  EXPECT_EQ(clubs[0].zName, "SC Süd");
  EXPECT_EQ(clubs[0].iHome, 0);
  EXPECT_EQ(clubs[1].zName, "SV Nord");
  EXPECT_EQ(clubs[1].iHome, 1);
}

TEST_F(PersonList, AFailingQueryEndsWithZeroAndNothingListed) {
  // The default filter also asks for officials, so without this table one of its queries fails.
  ve({"DROP TABLE kampfrichter"});
  // The list starts with one entry on purpose: being empty afterwards proves that a failed load
  // clears what the caller passed in, and does not merely add nothing.
  std::vector<VEPERSON_ENTRY> entries{VEPERSON_ENTRY{}};
  EXPECT_EQ(vepersonListLoad(VEPERSON_FILTER{}, entries), 0);
  EXPECT_TRUE(entries.empty());
  // One failure brings one box, not a further one for each query that would have followed.
  EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Datenbankabfrage"});
}

// ---------------------------------------------------------------------------------------------
// Form check

TEST_F(PersonData, CheckTrimsFirstAndShowsTheLastFailingMessage) {
  struct Case {
    const char* name;
    const char* vorname;
    const char* email;
    std::int64_t birth;
    const char* message;  // "" passes
  };
  const char* kNames = "Es müssen mindestens Vor- und Nachname angegeben werden, um eine Person anzulegen bzw. zu ändern.";
  const char* kMail = "Die eingegebene E-Mail-Adresse kann nicht als solche interpretiert werden.";
  const char* kFuture = "Das angegebene Geburtsdatum liegt in der Zukunft.";
  // The checks run in the order names, mail, birth date, and a later failure replaces the message
  // of an earlier one: with all three wrong only the date is reported. Blanks and tabs count as
  // empty, an empty mail address is allowed. Today is 15.06.2024 in these tests, so 20240615
  // passes and 20240616 lies in the future.
  const Case cases[] = {
      {"Berg", "Anna", "", 20100101, ""},
      {"   ", "Anna", "", 20100101, kNames},
      {"Berg", " \t ", "", 20100101, kNames},
      {"Berg", "", "abc", 20100101, kMail},  // name and mail both wrong: only the mail message
      {"Berg", "Anna", "info@verein.berlin", 20100101, ""},
      {"Berg", "Anna", "x@club.online", 20100101, ""},
      {"Berg", "Anna", "Anna Berg <anna.berg@sv-nord.de>", 20100101, ""},
      {"Berg", "Anna", "anna@localhost", 20100101, kMail},
      {"Berg", "Anna", "", 20240615, ""},
      {"Berg", "Anna", "", 20240616, kFuture},
      {"", "", "abc", 20240616, kFuture},
  };
  for (const Case& c : cases) {
    VEPERSON_FORM f = newForm(c.name, c.vorname, c.birth, 1);
    f.zEmail = c.email;
    // Padded in every case, to see below that trimming happens whether or not the check passes.
    f.zOrt = "  Berlin ";
    // The form is passed by reference and trimmed in place, so the caller goes on with the cleaned
    // texts.
    int ok = vepersonFormCheck(f);
    // Fetches the texts of the boxes shown and empties the record, so each case sees only its own.
    std::vector<std::string> shown = takeBoxes();
    // An empty message marks a case that must pass without a box; otherwise exactly one box with
    // this text is expected.
    if (*c.message) {
      EXPECT_EQ(ok, 0) << c.name << "|" << c.email;
      EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name << "|" << c.email;
    } else {
      EXPECT_EQ(ok, 1) << c.name << "|" << c.email;
      EXPECT_TRUE(shown.empty()) << c.name << "|" << c.email;
    }
    EXPECT_EQ(f.zOrt, "Berlin");
  }
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST_F(PersonData, NewPersonWithApostropheReadsBackExactly) {
  // The apostrophe would end a text in SQL if it were not quoted, and the outer blanks must be
  // gone from the stored name.
  VEPERSON_FORM f = newForm(" O'Brien ", "Anna", 20100201, 0);
  f.zStrassenr = "Am Hang 3";
  f.zPlz = "10115";
  f.zOrt = "Berlin";
  f.zTel = "030 123";
  f.zFax = "030 124";
  f.zEmail = "anna@verein.berlin";
  f.zNation1 = "GER";
  f.zNation3 = "IRL";
  f.Sportler.bOn = true;
  f.Sportler.bAktiv = true;
  ASSERT_EQ(vepersonFormSave(f, 0, progressSeen()), 1);
  EXPECT_TRUE(takeBoxes().empty());
  EXPECT_EQ(progress, (std::vector<std::string>{"4Personendaten werden aktualisiert", "5"}));
  // The save writes the new ids back into the form. Person ids go on after the clubs' rows 0 and
  // 1, while the first athlete gets 0, so 0 is a valid id and -1 means none.
  EXPECT_EQ(f.iId, 2);
  EXPECT_EQ(f.Sportler.iId, 0);
  // Columns are joined by "|". The second nationality was left out, hence the empty place between
  // GER and IRL; land and web are empty too.
  EXPECT_EQ(value(DB_CLUB, "SELECT name, vorname, geburtstag, geschlecht, land, web, nation1, nation2, nation3 "
                           "FROM adresse WHERE id = 2"),
            "O'Brien|Anna|20100201|0|||GER||IRL");
  // A missing link is stored as -1: the athlete has no group, and the person has no licence to
  // link.
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv FROM sportler"),
            "2|-1|-1|-1|-1|-1|1");

  VEPERSON_FORM back = loaded(2);
  EXPECT_EQ(back.zName, "O'Brien");
  EXPECT_EQ(back.zVorname, "Anna");
  EXPECT_EQ(back.zStrassenr, "Am Hang 3");
  EXPECT_EQ(back.zPlz, "10115");
  EXPECT_EQ(back.zOrt, "Berlin");
  EXPECT_EQ(back.zTel, "030 123");
  EXPECT_EQ(back.zFax, "030 124");
  EXPECT_EQ(back.zEmail, "anna@verein.berlin");
  EXPECT_EQ(back.iGeburtstag, 20100201);
  EXPECT_EQ(back.iGeschlecht, 0);
  EXPECT_EQ(back.zNation1, "GER");
  EXPECT_EQ(back.zNation3, "IRL");
  EXPECT_TRUE(back.Sportler.bOn && back.Sportler.bAktiv);
  EXPECT_EQ(back.Sportler.iId, 0);
  EXPECT_FALSE(back.Para.bOn);
  EXPECT_EQ(back.Para.iId, -1);
  EXPECT_FALSE(back.Trainer.bOn || back.Kampfrichter.bOn || back.Mitglied.bOn);
}

TEST_F(PersonData, WithoutAClubNothingIsSavedEvenForAStoredPerson) {
  person(2, "Berg", "Anna", 20100201, 0);
  VEPERSON_FORM f = loaded(2);
  f.zName = "Neu";
  // The club is the second argument and -1 means that none is chosen. This is refused before the
  // progress window opens and before anything is written, so the stored name stays.
  EXPECT_EQ(vepersonFormSave(f, -1, progressSeen()), 0);
  EXPECT_EQ(takeBoxes(),
            std::vector<std::string>{"Zum Anlegen oder Bearbeiten einer Person muss ein Verein ausgewählt sein."});
  EXPECT_EQ(boxes.size(), 0u);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(value(DB_CLUB, "SELECT name FROM adresse WHERE id = 2"), "Berg");
}

TEST_F(PersonData, DuplicateQuestionNeinWritesNothingJaASecondPerson) {
  person(2, "Berg", "Anna", 20100201, 0);
  // The stray blanks must not hide the duplicate: the texts are trimmed before they are compared
  // with the stored person.
  VEPERSON_FORM f = newForm("Berg ", " Anna", 20100201, 0);
  f.Sportler.bOn = true;
  f.Mitglied.bOn = true;
  // Answers are button numbers counted from 1, in the order of the labels, and are used up one per
  // question.
  answers = {2};  // "Nein"
  EXPECT_EQ(vepersonFormSave(f, 0), 1);  // declined is no failure
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Es existiert bereits eine Person mit diesem Namen, Geschlecht und Geburtstag. Soll der neue Datensatz "
            "trotzdem angelegt werden?");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(boxes[0].kind, 4);
  // Since declining also returns 1, the id still being -1 is what tells a caller that no person
  // was created.
  EXPECT_EQ(f.iId, -1);
  EXPECT_EQ(count(DB_CLUB, "adresse"), 3);
  // The person comes first: when the question is declined, the role rows that were switched on are
  // not written either.
  EXPECT_EQ(count(DB_CLUB, "sportler") + count(DB_CLUB, "mitglied"), 0);

  // The same form can be saved again because the declined save left its id at -1; the question is
  // asked anew and now answered with "Ja".
  boxes.clear();
  answers = {1};  // "Ja"
  EXPECT_EQ(vepersonFormSave(f, 0), 1);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(f.iId, 3);
  EXPECT_EQ(count(DB_CLUB, "adresse", "name = 'Berg'"), 2);
  EXPECT_EQ(count(DB_CLUB, "sportler", "adresse = 3"), 1);
  EXPECT_EQ(count(DB_CLUB, "mitglied", "adresse = 3"), 1);

  // Another gender or birth date is no duplicate.
  boxes.clear();
  // One day later than Berg's birth date is enough to make this another person, so no question
  // appears.
  VEPERSON_FORM g = newForm("Berg", "Anna", 20100202, 0);
  EXPECT_EQ(vepersonFormSave(g, 0), 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PersonData, NewAthleteLinksThePersonsLicencesOfTypesZeroAndOne) {
  person(2, "Berg", "Anna", 20100201, 0);
  person(3, "Cohn", "Lea", 20100201, 0);
  // Types 0 and 1 become jahreslizenz and attest. The ids are entered in reverse order of the
  // types, so mixing them up shows in the result, and licence 6 belongs to the other person and
  // must not be linked.
  ve({"INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (5, 1, 2, 20251231)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (4, 0, 2, 20241231)",
      "INSERT INTO lizenz (id, lizenztyp, adresse, ablauf) VALUES (6, 0, 3, 20241231)"});
  VEPERSON_FORM f = loaded(2);
  f.Sportler.bOn = true;
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  // Licence 4 has type 0 and licence 5 type 1, giving 4 and 5. The last value is 0 because bOn
  // alone creates the role without making it active.
  EXPECT_EQ(value(DB_CLUB, "SELECT jahreslizenz, attest, aktiv FROM sportler WHERE adresse = 2"), "4|5|0");
  // Without a licence of a type its link stays -1; given ids are taken as they are.
  EXPECT_EQ(_vepersonAddSportler(3, 1, -1, 9, 0, 0, 1), 1);
  // Person 3 owns licence 6 of type 0, but the 9 passed in wins over it. For attest -1 was passed
  // and there is no licence of type 1 to find, so it remains -1.
  EXPECT_EQ(value(DB_CLUB, "SELECT gruppe, jahreslizenz, attest FROM sportler WHERE id = 1"), "1|9|-1");
}

TEST_F(PersonData, ParaRowIsInsertedUpdatedAndDeletedWithoutQuestion) {
  person(2, "Berg", "Anna", 20100201, 0);
  VEPERSON_FORM f = loaded(2);
  // The para row refers to the id of the athlete row, not to the person. With both new in one
  // save, the athlete has to be stored first to supply that id.
  f.Sportler.bOn = true;
  f.Para.bOn = true;
  f.zDbsId = "123";
  // An empty number field is stored as 0 and therefore comes back as "0", not as an empty text.
  f.zIpcId = "";
  f.zLizenzjahr = "2024";
  f.zKlasseS = "S5";
  f.zKlasseB = "SB4";
  f.zKlasseL = "AB";
  f.zException = "H 12";
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT id, sportler, dbsid, ipcid, lizenzjahr, startklasses, startklasseb, startklassel, "
                           "exception FROM para"),
            "0|0|123|0|2024|S5|SB4|AB|H 12");
  // Loading again brings the para id into the form, so the next save changes the existing row.
  f = loaded(2);
  EXPECT_TRUE(f.Para.bOn);
  EXPECT_EQ(f.Para.iId, 0);
  EXPECT_EQ(f.zIpcId, "0");
  EXPECT_EQ(f.zException, "H 12");
  f.zKlasseS = "S6";
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT startklasses FROM para"), "S6");
  f = loaded(2);
  f.Para.bOn = false;
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  // The boxes were not emptied in between, so this covers all three saves: unlike the other roles,
  // the para data goes without a question.
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(count(DB_CLUB, "para"), 0);
  EXPECT_EQ(count(DB_CLUB, "sportler"), 1);
}

TEST_F(PersonData, RemovingARoleAsksAndAbbrechenKeepsIt) {
  person(2, "Berg", "Anna", 20100201, 0);
  // The athlete id 3 differs from the person id 2, so a deletion that used the wrong one of them
  // would leave rows behind.
  ve({"INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (3, 2, 0, -1, -1, -1, "
      "-1, 1)",
      "INSERT INTO para (id, sportler, dbsid) VALUES (0, 3, 1)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit) VALUES (0, 3, 100, 0, 25, 6000)",
      "INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (0, 3, 0, 0, 0)",
      "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 2, -1, 0, -1, 1)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 2, 1, -1, 1)",
      "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 2, 7, -1, 0)"});
  VEPERSON_FORM f = loaded(2);
  f.Sportler.bOn = f.Para.bOn = f.Trainer.bOn = f.Kampfrichter.bOn = f.Mitglied.bOn = false;
  // Five roles are switched off but only four questions come: the para data hangs on the athlete
  // and is kept or deleted with it.
  answers = {2, 2, 2, 2};  // "Abbrechen" everywhere
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  std::vector<std::string> asked = takeBoxes();
  const std::string tail = " wirklich entfernt werden? Es werden auch alle verknüpften Daten gelöscht.";
  // The order of the questions is fixed as athlete, official, coach, member; scripted answers
  // depend on it.
  EXPECT_EQ(asked, (std::vector<std::string>{"Soll die Zuordnung als Sportler" + tail,
                                             "Soll die Zuordnung als Kampfrichter" + tail,
                                             "Soll die Zuordnung als Trainer" + tail,
                                             "Soll die Zuordnung als Vereinsmitglied" + tail}));
  EXPECT_EQ(count(DB_CLUB, "sportler") + count(DB_CLUB, "para") + count(DB_CLUB, "trainer") +
                count(DB_CLUB, "kampfrichter") + count(DB_CLUB, "mitglied"),
            5);
  // The form still has its roles switched off, so it is loaded again to see that the kept rows
  // count as assigned.
  f = loaded(2);
  EXPECT_TRUE(f.Sportler.bOn && f.Para.bOn && f.Trainer.bOn && f.Kampfrichter.bOn && f.Mitglied.bOn);

  f.Sportler.bOn = f.Para.bOn = f.Mitglied.bOn = false;
  // Only athlete and member are asked about now, because coach and official are still switched on
  // in the reloaded form.
  answers = {1, 1};  // "Löschen"
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Löschen", "Abbrechen"}));
  EXPECT_EQ(boxes[0].kind, 4);
  // Best times and start rights refer to the athlete and must go with it, as the question
  // announces.
  EXPECT_EQ(count(DB_CLUB, "sportler") + count(DB_CLUB, "para") + count(DB_CLUB, "bestzeit") +
                count(DB_CLUB, "startrecht") + count(DB_CLUB, "mitglied"),
            0);
  EXPECT_EQ(count(DB_CLUB, "trainer") + count(DB_CLUB, "kampfrichter"), 2);
  // Deleted roles lose their id in the form too, so it no longer points at a row that is gone.
  EXPECT_EQ(f.Sportler.iId, -1);
  EXPECT_EQ(f.Mitglied.iId, -1);
}

TEST_F(PersonData, OfficialCoachAndMemberTakeTheirClubsLicencesAndNumber) {
  person(2, "Berg", "Anna", 19800201, 0);
  // Here type 2 is the official's licence and type 3 the coach's; each role must pick its own.
  ve({"INSERT INTO lizenz (id, lizenztyp, adresse, stufe) VALUES (0, 2, 2, '3')",
      "INSERT INTO lizenz (id, lizenztyp, adresse) VALUES (1, 3, 2)"});
  VEPERSON_FORM f = loaded(2);
  // The values are row id, switched on, active and club; -1 asks for a new row. Official and
  // member go to club 1 although the save is given club 0, so the club of a role is its own and
  // not the one chosen in the filter.
  f.Kampfrichter = {-1, true, true, 1};
  f.Trainer = {-1, true, false, 0};
  f.Mitglied = {-1, true, false, 1};
  // As with the para numbers, an empty membership number is stored as 0 and read back as "0".
  f.zMitgliedsnummer = "";
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, verein, lizenz, aktiv FROM kampfrichter"), "2|1|0|1");
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, verein, lizenz, aktiv, gehalt FROM trainer"), "2|0|1|0|-1");
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, verein, nummer, beitrag FROM mitglied"), "2|1|0|-1");
  f = loaded(2);
  EXPECT_EQ(f.zMitgliedsnummer, "0");
  EXPECT_EQ(f.Kampfrichter.iVerein, 1);
  EXPECT_TRUE(f.Kampfrichter.bAktiv);

  // Updates change club, activity and number only.
  f.Kampfrichter.iVerein = 0;
  f.Kampfrichter.bAktiv = false;
  f.Trainer.bAktiv = true;
  f.Mitglied.iVerein = 0;
  f.zMitgliedsnummer = "4711";
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  // The licence links 0 and 1 and the salary of -1 survive the update; only what the form can
  // change is written.
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, verein, lizenz, aktiv FROM kampfrichter"), "2|0|0|0");
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, verein, lizenz, aktiv, gehalt FROM trainer"), "2|0|1|1|-1");
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, verein, nummer, beitrag FROM mitglied"), "2|0|4711|-1");
}

TEST_F(PersonData, AFailedLicenceQueryUndoesTheSaveAndClosesTheProgressWindow) {
  person(2, "Berg", "Anna", 19800201, 0);
  // A new coach makes the save look for a licence. Without the table this query fails in the
  // middle of the save, after the person's own data had its turn.
  ve({"DROP TABLE lizenz"});
  VEPERSON_FORM f = loaded(2);
  // The changed name shows that the whole save is undone, and not just the role whose query
  // failed.
  f.zName = "Geändert";
  f.Mitglied = {-1, true, false, 0};
  f.Trainer = {-1, true, true, 0};
  EXPECT_EQ(vepersonFormSave(f, 0, progressSeen()), 0);
  // The closing call has to come on the failing path as well, or the progress window would stay
  // open.
  EXPECT_EQ(progress, (std::vector<std::string>{"4Personendaten werden aktualisiert", "5"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT name FROM adresse WHERE id = 2"), "Berg");
  EXPECT_EQ(count(DB_CLUB, "trainer") + count(DB_CLUB, "mitglied"), 0);
  EXPECT_EQ(f.Trainer.iId, -1);  // the form keeps no id of an undone row
  EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Datenbankabfrage"});
}

TEST_F(PersonData, APersonWithoutBirthDateKeepsNone) {
  person(2, "Berg", "Anna", 0, 0);
  // No birth date is 0 in the row and in the form, and saving an unrelated change must pass the
  // check and write 0 again.
  VEPERSON_FORM f = loaded(2);
  EXPECT_EQ(f.iGeburtstag, 0);
  f.zTel = "1";
  ASSERT_EQ(vepersonFormSave(f, 0), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT geburtstag, tel FROM adresse WHERE id = 2"), "0|1");
}

TEST_F(PersonData, DeletingAsksThenTakesEverythingAndClearsTheClubContact) {
  person(2, "Berg", "Anna", 19800201, 0);
  // The person is also the contact of club 1. The club must survive the deletion, so its reference
  // has to be cleared instead.
  ve({"UPDATE verein SET kontakt = 2 WHERE id = 1",
      "INSERT INTO sportler (id, adresse, aktiv) VALUES (0, 2, 1)",
      "INSERT INTO lizenz (id, lizenztyp, adresse) VALUES (0, 0, 2)",
      "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (0, 2, 7, -1, 0)"});
  // Without a chosen person the call fails quietly: it returns 0 and asks nothing.
  EXPECT_EQ(vepersonDelete(-1, progressSeen()), 0);
  EXPECT_TRUE(boxes.empty());

  answers = {2};
  // Declining returns 1, as with the duplicate question. The question comes before the progress
  // window, so nothing is recorded below.
  EXPECT_EQ(vepersonDelete(2, progressSeen()), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Soll die gewählte Person wirklich gelöscht werden? Es werden auch alle verknüpften Daten gelöscht.");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Löschen", "Abbrechen"}));
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(count(DB_CLUB, "adresse", "id = 2"), 1);

  answers = {1};
  EXPECT_EQ(vepersonDelete(2, progressSeen()), 1);
  EXPECT_EQ(progress, (std::vector<std::string>{"4Person wird gelöscht", "5"}));
  EXPECT_EQ(count(DB_CLUB, "adresse", "id = 2"), 0);
  EXPECT_EQ(count(DB_CLUB, "sportler") + count(DB_CLUB, "lizenz") + count(DB_CLUB, "mitglied"), 0);
  // The reference is set to -1, the value for no contact, so the club does not point to a deleted
  // row.
  EXPECT_EQ(value(DB_CLUB, "SELECT kontakt FROM verein WHERE id = 1"), "-1");
  EXPECT_EQ(count(DB_CLUB, "adresse"), 2);  // the clubs' own rows stay
}

TEST_F(PersonData, EntryPointsAreRegisteredAndTrimTheirTexts) {
  vepersonRegister();
  // Entry points are registered under their name followed by "()"; a lookup has to use exactly
  // this spelling.
  EXPECT_EQ(sysLookupProcAs<decltype(_vepersonAddAdresse)>("_vepersonAddAdresse()"), &_vepersonAddAdresse);
  EXPECT_NE(sysLookupProc("_vepersonAddSportler()"), nullptr);
  EXPECT_NE(sysLookupProc("_vepersonAddMitglied()"), nullptr);
  // The texts are trimmed one by one with web as the exception: " web " is stored with its blanks,
  // as the comparison below records.
  std::int64_t id = _vepersonAddAdresse(" Dorn ", "Tim ", 19800101, 1, "D", " 10115", "Berlin ", " Weg 1", "1", "2",
                                        " t@d.de ", " web ", "GER", "", "");
  EXPECT_EQ(id, 2);
  EXPECT_EQ(value(DB_CLUB, "SELECT name, vorname, land, plz, ort, strassenr, email, web FROM adresse WHERE id = 2"),
            "Dorn|Tim|D|10115|Berlin|Weg 1|t@d.de| web ");
  // The same person untrimmed is found as a duplicate.
  answers = {2};
  // A declined duplicate returns -1 instead of an id, which callers must tell apart from the valid
  // id 0.
  EXPECT_EQ(_vepersonAddAdresse("Dorn  ", "  Tim", 19800101, 1, "", "", "", "", "", "", "", "", "", "", ""), -1);
  EXPECT_EQ(boxes.size(), 1u);
  dbSelect(DB_CLUB);
  // The arguments are person, club, number and fee, and the result is the id of the new row, 0 for
  // the first member.
  EXPECT_EQ(_vepersonAddMitglied(2, 0, 5, 30), 0);
  EXPECT_EQ(value(DB_CLUB, "SELECT adresse, verein, nummer, beitrag FROM mitglied"), "2|0|5|30");
}

// ---------------------------------------------------------------------------------------------
// Export building

VEPERSON_EXPORT exportOf(int rows) {
  // Builds the list as the page would hand it over, with even rows ticked: of four rows, 0 and 2.
  // Widths are ten times Percent, 880 against 88 in total, so both sources lead to the same
  // proportions and the tests can expect equal ratios from either.
  VEPERSON_EXPORT e;
  e.zTitle = "Kontaktdaten";
  e.Titles = {"Name", "Vorname", "Geburtstag", "Adresse", "Telefon", "E-Mail"};
  e.Widths = {90, 90, 80, 220, 200, 200};
  e.Percent = {9, 9, 8, 22, 20, 20};
  e.Spalten = e.Titles;
  e.SpaltenTicked = std::vector<bool>(6, true);
  e.zZeilenhoehe = "8";
  for (int i = 0; i < rows; ++i)
    e.Rows.push_back({i % 2 == 0, {"Name" + std::to_string(i), "Vorname" + std::to_string(i), "01.02.2010",
                                   "10115 Berlin, Weg " + std::to_string(i), "030", "p@x.de"}});
  return e;
}

// The document returned by vepersonExportDocument belongs to the caller and has to be released
// with vecviFree; this deleter does so when a test ends, also after a failed assertion.
struct DocFree {
  void operator()(VECVI_DOCUMENT* d) const { vecviFree(d); }
};
using Doc = std::unique_ptr<VECVI_DOCUMENT, DocFree>;

// Text cells of the page header after the standard header's cells, and of the body.
std::vector<const VECVI_ELEMENT*> cells(const std::vector<VECVI_ELEMENT>& elements) {
  // The result points into the given elements, so it is valid only while the document lives and
  // its element list is unchanged.
  std::vector<const VECVI_ELEMENT*> out;
  for (const VECVI_ELEMENT& e : elements)
    if (e.iType == VECVI_TEXT_CELL) out.push_back(&e);
  return out;
}

class PersonExport : public PersonData {
 protected:
  void SetUp() override {
    PersonData::SetUp();
    prefsDefine();
    prefsValidate();
  }
  static std::vector<const VECVI_ELEMENT*> titleRow(VECVI_DOCUMENT* d) {
    std::vector<const VECVI_ELEMENT*> all = cells(d->Header.Area.Elements), out;
    // The column titles share the page header with the cells of the standard header and are
    // recognised by their height of 5. If the export changes that height, this finds nothing and
    // the size checks fail.
    for (const VECVI_ELEMENT* e : all)
      if (e->dH == 5) out.push_back(e);
    return out;
  }
  static std::vector<const VECVI_ELEMENT*> body(VECVI_DOCUMENT* d) {
    // The person rows are in the last block of the last section, one cell after the other, row by
    // row.
    return cells(d->Sections.back()->Blocks.back().Elements);
  }
};

TEST_F(PersonExport, CellsFillTheUsablePageWidthInTheListsProportions) {
  Doc d(vepersonExportDocument(exportOf(4)));
  ASSERT_TRUE(d);
  EXPECT_DOUBLE_EQ(d->PageSize.dWidth, 297);
  EXPECT_DOUBLE_EQ(d->PageSize.dHeight, 210);
  // A4 landscape less both margins. The cells must fill exactly this width, whatever the pixel
  // widths of the list add up to.
  const double usable = 297 - d->Margin.dLeft - d->Margin.dRight;
  auto titles = titleRow(d.get());
  ASSERT_EQ(titles.size(), 6u);
  double sum = 0;
  for (const VECVI_ELEMENT* e : titles) sum += e->dW;
  EXPECT_NEAR(sum, usable, 1e-9);
  // The address column has 220 of 880 and the name column 90, so their ratio is 22 to 9 on paper
  // as well.
  EXPECT_NEAR(titles[3]->dW / titles[0]->dW, 22.0 / 9.0, 1e-9);
  EXPECT_EQ(titles[5]->zTextRaw, "E-Mail");
  EXPECT_EQ(titles[0]->iBorder, VECVI_BORDER_BOTTOM);
  EXPECT_EQ(titles[0]->iLn, VECVI_LN_RIGHT);
  auto rows = body(d.get());
  // Two ticked rows of six columns give twelve cells, so index 6 is the first cell of the second
  // printed row.
  ASSERT_EQ(rows.size(), 12u);  // the two ticked rows
  EXPECT_EQ(rows[0]->zTextRaw, "Name0");
  EXPECT_EQ(rows[6]->zTextRaw, "Name2");
  EXPECT_DOUBLE_EQ(rows[0]->dH, 8);
  EXPECT_EQ(rows[0]->iHAlign, VECVI_ALIGN_LEFT);
  EXPECT_EQ(rows[0]->iVAlign, VECVI_VALIGN_CENTER);
}

TEST_F(PersonExport, BeforeTheListIsLaidOutTheRegisteredPercentagesServe) {
  VEPERSON_EXPORT e = exportOf(2);
  // Widths that add up to 0 cannot be turned into shares, since dividing by their sum gives no
  // finite number; the percentages have to step in.
  e.Widths = {0, 0, 0, 0, 0, 0};
  e.zZeilenhoehe = "";
  Doc d(vepersonExportDocument(e));
  auto titles = titleRow(d.get());
  ASSERT_EQ(titles.size(), 6u);
  for (const VECVI_ELEMENT* t : titles) EXPECT_TRUE(std::isfinite(t->dW) && t->dW > 0);
  // Telephone has 20 percent and birth date 8, which gives a ratio of 2.5.
  EXPECT_NEAR(titles[4]->dW / titles[2]->dW, 20.0 / 8.0, 1e-9);
  auto rows = body(d.get());
  ASSERT_FALSE(rows.empty());
  EXPECT_DOUBLE_EQ(rows[0]->dH, 8);  // an empty height is the default
  // A height of 0 would make the rows vanish, so it is replaced by the default of 8 just like an
  // empty text; 12 below is taken as it is.
  e.zZeilenhoehe = "0";
  Doc z(vepersonExportDocument(e));
  EXPECT_DOUBLE_EQ(body(z.get())[0]->dH, 8);
  e.zZeilenhoehe = "12";
  Doc t(vepersonExportDocument(e));
  EXPECT_DOUBLE_EQ(body(t.get())[0]->dH, 12);
}

TEST_F(PersonExport, UntickedColumnsKeepTheOthersWidthsAndVordruckEmptiesAllButNames) {
  VEPERSON_EXPORT e = exportOf(2);
  // The document with all columns serves as the measure for the widths of the reduced one.
  Doc full(vepersonExportDocument(e));
  // Without columns 1 and 4 the order is 0, 2, 3, 5, so title 1 corresponds to column 2 and title
  // 3 to column 5 of the full document. The remaining columns are not stretched into the gaps.
  e.SpaltenTicked[1] = false;
  e.SpaltenTicked[4] = false;
  e.bVordruck = true;
  Doc d(vepersonExportDocument(e));
  auto all = titleRow(full.get());
  auto titles = titleRow(d.get());
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(titles[1]->zTextRaw, "Geburtstag");
  EXPECT_DOUBLE_EQ(titles[1]->dW, all[2]->dW);
  EXPECT_DOUBLE_EQ(titles[3]->dW, all[5]->dW);
  auto rows = body(d.get());
  // One of the two rows is ticked and four columns are left. In template mode its name is printed
  // and the other cells stay as empty cells, keeping the layout for filling in by hand.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0]->zTextRaw, "Name0");
  EXPECT_EQ(rows[1]->zTextRaw, "");
  EXPECT_EQ(rows[3]->zTextRaw, "");
}

TEST_F(PersonExport, CsvCarriesEveryRowAndTheTickedColumns) {
  VEPERSON_EXPORT e = exportOf(3);
  // An unticked column remains in the definition with all its values and is only marked as not
  // selected, so the six positions do not shift.
  e.SpaltenTicked[2] = false;
  // Template mode and row ticks concern the printed document; the CSV definition must be the same
  // with and without them.
  e.bVordruck = true;
  CSVEXP_DEFINITION csv;
  vepersonExportCsv(e, "/tmp/liste.csv", csv);
  EXPECT_EQ(csv.zSubject, "Personenliste");
  EXPECT_EQ(csv.zFile, "/tmp/liste.csv");
  ASSERT_EQ(csv.Columns.size(), 6u);
  const char* names[] = {"Name", "Vorname", "Geburtstag", "Adresse", "Telefon", "E-Mail"};
  for (std::size_t c = 0; c < 6; ++c) {
    EXPECT_EQ(csv.Columns[c].zName, names[c]);
    EXPECT_EQ(csv.Columns[c].iPosition, static_cast<std::int64_t>(c));
    EXPECT_EQ(csv.Columns[c].iSelected, c == 2 ? 0 : 1);
    // All three rows are expected although only 0 and 2 are ticked. The size is asserted because a
    // value of row 1 is read by index below.
    ASSERT_EQ(csv.Columns[c].Values.size(), 3u);
  }
  // The pattern describes a date such as 01.02.2010: one or two digits each for day and month,
  // four for the year.
  EXPECT_EQ(csv.Columns[2].zPattern, R"(\d{1,2}\.\d{1,2}\.\d{4})");
  EXPECT_EQ(csv.Columns[5].zDesc, "E-Mail-Adresse(n) der Person");
  EXPECT_EQ(csv.Columns[3].Values[1], "10115 Berlin, Weg 1");  // unticked row, template mode: all values
}

}  // namespace
