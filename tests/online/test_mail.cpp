// Mail records: placeholders of a person, resolution of categories and repeats, the one-or-many
// decision, the preset between windows, the sender's account, recipient choice rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "mail_data_test.h"

namespace {

using mailtest::MailDataFixture;
using mailtest::recipient;

class MailDataTest : public MailDataFixture {
 protected:
  void SetUp() override {
    MailDataFixture::SetUp();
    // Person 10: athlete with group, open start right and annual licence; also coach, official and
    // member. Person 11: athlete of the same group without open start right, no e-mail. Person 12:
    // coach without licence, athlete of another group.
    club({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, land, plz, ort, strassenr, tel, fax, email)"
          " VALUES (10, 'Weiß', 'Jörg', 20080214, 1, 'GER', '10115', 'Berlin', 'Hauptstr. 1', '030 1', '030 2',"
          " 'joerg@verein.de; privat@joerg.de')",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, email) VALUES (11, 'Ohne', 'Mail', 0, 0, '')",
          "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, email) VALUES (12, 'Coach', 'Chris', 0, 0, 'chris@verein.de')",
          "INSERT INTO adresse (id, name, geburtstag, geschlecht) VALUES (50, 'SV Musterstadt', 0, 0)",
          "INSERT INTO verein (id, adresse) VALUES (5, 50)",
          "INSERT INTO gruppe (id, name) VALUES (1, 'Leistung'), (2, 'Anfänger')",
          "INSERT INTO lizenz (id, lizenztyp, adresse, stufe, code, ablauf) VALUES"
          " (70, 0, 10, '', 'DSV-123', 0), (71, 3, 10, 'B', 'TR-9', 20261231), (72, 2, 10, 'D', 'KR-4', 20270630)",
          "INSERT INTO sportler (id, adresse, gruppe, jahreslizenz, aktiv) VALUES (20, 10, 1, 70, 1),"
          " (21, 11, 1, -1, 0), (22, 12, 2, -1, 1)",
          "INSERT INTO startrecht (sportler, verein, datumvon, datumbis) VALUES (20, 5, 0, 0), (21, 5, 0, 20201231)",
          "INSERT INTO trainer (adresse, gehalt, verein, lizenz, aktiv) VALUES (10, 12345, 5, 71, 1), (12, 500, 5, -1, 1)",
          "INSERT INTO kampfrichter (adresse, verein, lizenz, aktiv) VALUES (10, 5, 72, 1)",
          "INSERT INTO mitglied (adresse, nummer, beitrag, verein) VALUES (10, 77, 9900, 5)"});
  }
};

TEST_F(MailDataTest, PlaceholdersOfAPersonInEveryRole) {
  MAIL_RECIPIENT r = recipient(MAIL_PERSON, 10, "", 0);
  dbSelect(DB_COMPETITION);  // always the club database
  ASSERT_EQ(mailPersonPlaceholders(10, r), 1);
  EXPECT_EQ(r.zAdressat, "Jörg Weiß <joerg@verein.de; privat@joerg.de>");
  const std::map<std::string, std::string> expected = {
      {"PERS:NAME", "Weiß"}, {"PERS:VORNAME", "Jörg"}, {"PERS:GEBURTSTAG", "14.02.2008"},
      {"PERS:GESCHLECHT", "männlich"}, {"PERS:LAND", "GER"}, {"PERS:PLZ", "10115"}, {"PERS:ORT", "Berlin"},
      {"PERS:STRASSENR", "Hauptstr. 1"}, {"PERS:TELEFON", "030 1"}, {"PERS:FAX", "030 2"},
      {"PERS:EMAIL", "joerg@verein.de; privat@joerg.de"}, {"SPORTLER:GRUPPE", "Leistung"}, {"SPORTLER:AKTIV", "1"},
      {"SPORTLER:DSVID", "DSV-123"}, {"SPORTLER:VEREIN", "SV Musterstadt"}, {"TRAINER:GEHALT", "12345"},
      {"TRAINER:AKTIV", "1"}, {"TRAINER:VEREIN", "SV Musterstadt"}, {"TRAINER:LIZENZABLAUF", "31.12.2026"},
      {"TRAINER:LIZENZSTUFE", "B"}, {"TRAINER:LIZENZCODE", "TR-9"}, {"KARI:AKTIV", "1"},
      {"KARI:VEREIN", "SV Musterstadt"}, {"KARI:LIZENZABLAUF", "30.06.2027"}, {"KARI:LIZENZSTUFE", "D"},
      {"KARI:LIZENZCODE", "KR-4"}, {"MITGLIED:NUMMER", "77"}, {"MITGLIED:BEITRAG", "9900"},
      {"MITGLIED:VEREIN", "SV Musterstadt"}};
  EXPECT_EQ(r.mPlatzhalter, expected);
  // Every value has its entry in the page's list, and no entry lacks a value.
  ASSERT_EQ(mailPlaceholders().size(), 29u);
  for (const MAIL_PLACEHOLDER& p : mailPlaceholders()) {
    std::string name(p.zName);
    EXPECT_EQ(expected.count(name.substr(2, name.size() - 4)), 1u) << name;
  }

  // No open start right: nothing of the athlete; a coach without licence: nothing of the coach.
  MAIL_RECIPIENT other = recipient(MAIL_PERSON, 11, "bleibt", 0);
  ASSERT_EQ(mailPersonPlaceholders(11, other), 1);
  EXPECT_EQ(other.zAdressat, "bleibt");
  EXPECT_EQ(other.mPlatzhalter.count("SPORTLER:GRUPPE"), 0u);
  MAIL_RECIPIENT coach = recipient(MAIL_PERSON, 12, "", 0);
  ASSERT_EQ(mailPersonPlaceholders(12, coach), 1);
  EXPECT_EQ(coach.mPlatzhalter.count("TRAINER:GEHALT"), 0u);
  EXPECT_EQ(mailReplacePlaceholders("{{TRAINER:GEHALT}} {{PERS:VORNAME}}{{PERS:VORNAME}}", coach.mPlatzhalter),
            "{{TRAINER:GEHALT}} ChrisChris");

  MAIL_RECIPIENT gone = recipient(MAIL_PERSON, 999, "Alt <alt@verein.de>", 0);
  EXPECT_EQ(mailPersonPlaceholders(999, gone), 0);
  EXPECT_TRUE(gone.mPlatzhalter.empty());
  EXPECT_EQ(gone.zAdressat, "Alt <alt@verein.de>");
}

TEST_F(MailDataTest, ResolutionExpandsCategoriesInPlaceAndDropsRepeats) {
  MAIL_MESSAGE mail;
  mail.mEmpfaenger = {recipient(MAIL_TYPED, 0, "Eltern <eltern@verein.de>", 0),
                      recipient(MAIL_PERSON, 10, "Jörg Weiß <joerg@verein.de>", 2),
                      recipient(MAIL_GROUP, 1, "Leistung", 1),
                      recipient(MAIL_PERSON, 10, "Jörg Weiß <joerg@verein.de>", 0),
                      recipient(MAIL_TYPED, 0, "joerg@verein.de", 0),
                      recipient(MAIL_COACHES, 0, "Trainer", 0)};
  ASSERT_EQ(mailResolve(mail), 1);
  struct Expect {
    std::int64_t kind, id;
    std::string text;
    std::int64_t flag;
  };
  const std::vector<Expect> expected = {
      {MAIL_TYPED, 0, "Eltern <eltern@verein.de>", 1},
      {MAIL_PERSON, 10, "Jörg Weiß <joerg@verein.de>", 4},  // the first occurrence keeps its field
      {MAIL_PERSON, 11, "Mail Ohne <>", 2},                 // the group's athletes, at its place
      {MAIL_TYPED, 0, "joerg@verein.de", 1},                // typed and person differ in kind
      {MAIL_PERSON, 12, "Chris Coach <chris@verein.de>", 1},
  };
  ASSERT_EQ(mail.mEmpfaenger.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const MAIL_RECIPIENT& r = mail.mEmpfaenger[i];
    EXPECT_EQ(r.iArt, expected[i].kind) << i;
    EXPECT_EQ(r.iId, expected[i].id) << i;
    EXPECT_EQ(r.zAdressat, expected[i].text) << i;
    EXPECT_EQ(r.iFeld, expected[i].flag) << i;
  }
  EXPECT_EQ(mail.mEmpfaenger[1].mPlatzhalter.at("PERS:NAME"), "Weiß");
  EXPECT_TRUE(mail.mEmpfaenger[0].mPlatzhalter.empty());
}

// A category looks its persons up all at once; every person must come out as the lookup of that
// person alone gives it, also where a role has several rows (the first one counts), where the
// person is in several roles, where the address row is gone, and for persons outside the category.
TEST_F(MailDataTest, CategoryPersonsMatchTheirOwnLookup) {
  club({// Person 13: athlete with open start rights at two clubs (the lower club id counts), two
        // memberships (the lower id counts), and an official; person 14: member only; person 15:
        // member without an address row; person 16: athlete only, not a member.
        "INSERT INTO adresse (id, name, geburtstag, geschlecht) VALUES (60, 'SC Nachbarort', 0, 0)",
        "INSERT INTO verein (id, adresse) VALUES (6, 60)",
        "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht, email) VALUES"
        " (13, 'Zwei', 'Rechte', 19991231, 2, 'zwei@verein.de'), (14, 'Nur', 'Mitglied', 0, 1, 'nur@verein.de'),"
        " (16, 'Nicht', 'Mitglied', 0, 1, 'nicht@verein.de')",
        "INSERT INTO sportler (id, adresse, gruppe, jahreslizenz, aktiv) VALUES (23, 13, 2, -1, 1), (24, 16, 1, -1, 1)",
        "INSERT INTO startrecht (sportler, verein, datumvon, datumbis) VALUES (23, 6, 0, 0), (23, 5, 0, 0), (24, 5, 0, 0)",
        "INSERT INTO kampfrichter (adresse, verein, lizenz, aktiv) VALUES (13, 6, 72, 0)",
        "INSERT INTO mitglied (id, adresse, nummer, beitrag, verein) VALUES (40, 13, 2, 100, 6), (31, 13, 1, 200, 5),"
        " (32, 14, 3, 300, 5), (33, 15, 4, 400, 5)"});
  for (std::int64_t kind : {MAIL_MEMBERS, MAIL_ATHLETES, MAIL_OFFICIALS}) {
    MAIL_MESSAGE mail;
    mail.mEmpfaenger = {recipient(kind, 0, "Kategorie", 1)};
    ASSERT_EQ(mailResolve(mail), 1) << kind;
    ASSERT_FALSE(mail.mEmpfaenger.empty()) << kind;
    for (const MAIL_RECIPIENT& r : mail.mEmpfaenger) {
      MAIL_RECIPIENT alone = recipient(MAIL_PERSON, r.iId, "", 0);
      mailPersonPlaceholders(r.iId, alone);
      EXPECT_EQ(r.zAdressat, alone.zAdressat) << kind << " " << r.iId;
      EXPECT_EQ(r.mPlatzhalter, alone.mPlatzhalter) << kind << " " << r.iId;
      EXPECT_EQ(r.iFeld, 2) << kind << " " << r.iId;
    }
  }
  MAIL_RECIPIENT twoRights = recipient(MAIL_PERSON, 13, "", 0);
  ASSERT_EQ(mailPersonPlaceholders(13, twoRights), 1);
  EXPECT_EQ(twoRights.mPlatzhalter.at("SPORTLER:VEREIN"), "SV Musterstadt");
  EXPECT_EQ(twoRights.mPlatzhalter.at("MITGLIED:NUMMER"), "1");
  EXPECT_EQ(twoRights.mPlatzhalter.at("KARI:VEREIN"), "SC Nachbarort");
  EXPECT_EQ(twoRights.mPlatzhalter.at("PERS:GEBURTSTAG"), "31.12.1999");

  // Every member once (13's second membership is the same address); the one without an address
  // row keeps an empty text.
  MAIL_MESSAGE members;
  members.mEmpfaenger = {recipient(MAIL_MEMBERS, 0, "Vereinsmitglieder", 0)};
  ASSERT_EQ(mailResolve(members), 1);
  std::vector<std::int64_t> ids;
  for (const MAIL_RECIPIENT& r : members.mEmpfaenger) ids.push_back(r.iId);
  std::sort(ids.begin(), ids.end());
  const std::vector<std::int64_t> expected = {10, 13, 14, 15};
  EXPECT_EQ(ids, expected);
  for (const MAIL_RECIPIENT& r : members.mEmpfaenger) {
    if (r.iId != 15) continue;
    EXPECT_TRUE(r.zAdressat.empty());
    EXPECT_TRUE(r.mPlatzhalter.empty());
  }
}

// A person a category holds twice comes out twice with the same values (without an address both
// stay); a category without persons leaves nothing, and the walk goes on behind it.
TEST_F(MailDataTest, CategoryWithAPersonTwiceAndAnEmptyCategory) {
  club({"INSERT INTO sportler (id, adresse, gruppe, jahreslizenz, aktiv) VALUES (25, 11, 1, -1, 0)"});
  MAIL_MESSAGE mail;
  mail.mEmpfaenger = {recipient(MAIL_GROUP, 3, "Leer", 1), recipient(MAIL_GROUP, 1, "Leistung", 2),
                      recipient(MAIL_TYPED, 0, "x@verein.de", 1)};
  ASSERT_EQ(mailResolve(mail), 1);
  ASSERT_EQ(mail.mEmpfaenger.size(), 4u);
  std::vector<std::int64_t> ids;
  for (std::size_t i = 0; i < 3; ++i) {
    const MAIL_RECIPIENT& r = mail.mEmpfaenger[i];
    ids.push_back(r.iId);
    EXPECT_EQ(r.iArt, MAIL_PERSON) << i;
    EXPECT_EQ(r.iFeld, 4) << i;
    MAIL_RECIPIENT alone = recipient(MAIL_PERSON, r.iId, "", 0);
    ASSERT_EQ(mailPersonPlaceholders(r.iId, alone), 1) << i;
    EXPECT_EQ(r.zAdressat, alone.zAdressat) << i;
    EXPECT_EQ(r.mPlatzhalter, alone.mPlatzhalter) << i;
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int64_t>{10, 11, 11}));
  EXPECT_EQ(mail.mEmpfaenger[3].iArt, MAIL_TYPED);
  EXPECT_EQ(mail.mEmpfaenger[3].iFeld, 2);
}

TEST_F(MailDataTest, FailedResolutionSaysSo) {
  club({"DROP TABLE mitglied"});
  MAIL_MESSAGE mail;
  mail.mEmpfaenger = {recipient(MAIL_MEMBERS, 0, "Vereinsmitglieder", 0)};
  EXPECT_EQ(mailResolve(mail), 0);
}

TEST_F(MailDataTest, OneMailUnlessPlaceholdersOrOwnAttachments) {
  struct Case {
    std::string subject, text;
    bool ownAttachment;
    int expected;
  } cases[] = {
      {"Training", "Hallo", false, 1},          {"Hallo {{PERS:NAME}}", "", false, 0},
      {"", "Beitrag {{X}} Euro", false, 0},     {"{{}} bleibt", "{{ nur", false, 1},
      {"Training", "Hallo", true, 0},
  };
  for (const Case& c : cases) {
    MAIL_MESSAGE mail;
    mail.zBetreff = c.subject;
    mail.zNachricht = c.text;
    for (int i = 0; i < 50; ++i) mail.mEmpfaenger.push_back(recipient(MAIL_TYPED, 0, "a@b.de", 1));
    if (c.ownAttachment) mail.mEmpfaenger[7].mAnhaenge.push_back({0, "a.pdf", "/tmp/a.pdf", "", 0});
    EXPECT_EQ(mailFindPlaceholders(mail), c.expected) << c.subject << "|" << c.text;
  }
}

TEST_F(MailDataTest, PresetIsADeepCopyThatStaysUntilForced) {
  MAIL_MESSAGE prepared;
  prepared.zBetreff = "Meldung";
  prepared.mEmpfaenger = {recipient(MAIL_TYPED, 0, "Kontakt <k@verein.de>", 0)};
  prepared.mAnhaenge = {{1, "daten.bin", "", std::string("\0\1\2", 3), 3}};
  ASSERT_EQ(mailSetPreset(0, &prepared, 0), 1);
  prepared.mAnhaenge[0].iDaten[0] = 'x';
  prepared.zBetreff = "geändert";

  MAIL_MESSAGE page;
  page.zBetreff = "alt";
  EXPECT_EQ(mailSetPreset(1, &page, 0), 1);  // pending: nothing happens
  EXPECT_EQ(page.zBetreff, "alt");
  ASSERT_EQ(mailSetPreset(2, &page, 0), 1);
  EXPECT_EQ(page.zBetreff, "Meldung");
  ASSERT_EQ(page.mAnhaenge.size(), 1u);
  EXPECT_EQ(page.mAnhaenge[0].iDaten, std::string("\0\1\2", 3));
  ASSERT_EQ(mailSetPreset(2, &page, 0), 1);  // comes back on every opening
  EXPECT_EQ(page.mEmpfaenger.size(), 1u);

  EXPECT_EQ(mailSetPreset(1, nullptr, 1), 0);
  ASSERT_EQ(mailSetPreset(1, &page, 1), 1);
  EXPECT_TRUE(page.zBetreff.empty() && page.mEmpfaenger.empty() && page.mAnhaenge.empty());
  ASSERT_EQ(mailSetPreset(2, &page, 0), 1);
  EXPECT_TRUE(page.zBetreff.empty() && page.mEmpfaenger.empty());
  EXPECT_EQ(mailSetPreset(7, &page, 0), 0);
}

// The account is found by the address itself: a longer address that merely contains another
// one is a different account, and no match means no account at all.
TEST_F(MailDataTest, SenderAccountByExactAddress) {
  PG_MAIL_ACCOUNT a, b;
  a.zName = "Kurz";
  a.zAdresse = "o@verein.de";
  b.zName = "Lang";
  b.zAdresse = "info@verein.de";
  EXPECT_EQ(mailAccountFor("Lang <info@verein.de>"), nullptr);  // no accounts
  mailAccounts() = {a, b};
  struct Case {
    std::string sender;
    const char* account;
  } cases[] = {{"Lang <info@verein.de>", "Lang"},  {"Kurz <o@verein.de>", "Kurz"},
               {"X <INFO@Verein.DE>", "Lang"},     {"info@verein.de", "Lang"},
               {"Fremd <fremd@verein.de>", nullptr}, {"", nullptr},
               {"Lang <>", nullptr}};
  for (const Case& c : cases) {
    const PG_MAIL_ACCOUNT* found = mailAccountFor(c.sender);
    if (!c.account) {
      EXPECT_EQ(found, nullptr) << c.sender;
    } else {
      ASSERT_NE(found, nullptr) << c.sender;
      EXPECT_EQ(found->zName, c.account) << c.sender;
    }
  }
}

TEST_F(MailDataTest, TreeTextsFilterAndItemValues) {
  MAIL_TREE_PERSON p{10, "Weiß", "Jörg", "joerg@verein.de; privat@joerg.de; kein-at"};
  EXPECT_EQ(mailPersonTexts(p, false),
            (std::vector<std::string>{"Jörg Weiß <joerg@verein.de>", "Jörg Weiß <privat@joerg.de>"}));
  MAIL_TREE_PERSON first{1, "", "Jörg", "j@v.de"}, last{1, "Weiß", "", "j@v.de"}, none{1, "", "", "j@v.de"};
  EXPECT_EQ(mailPersonTexts(first, false), std::vector<std::string>{"Jörg <j@v.de>"});
  EXPECT_EQ(mailPersonTexts(last, false), std::vector<std::string>{"Weiß <j@v.de>"});
  EXPECT_EQ(mailPersonTexts(none, false), std::vector<std::string>{"j@v.de"});
  EXPECT_EQ(mailPersonTexts(first, true), std::vector<std::string>{"Jörg  <j@v.de>"});
  EXPECT_TRUE(mailPersonTexts({1, "A", "B", "wort"}, false).empty());
  EXPECT_TRUE(mailPersonTexts({1, "A", "B", "a@verein"}, false).empty());

  for (const char* filter : {"", "jörgweiß", "privat@", "verein.de"}) EXPECT_TRUE(mailPersonPasses(p, filter)) << filter;
  EXPECT_FALSE(mailPersonPasses(p, "weiß jörg"));

  // Ids above 65535 keep every bit.
  for (std::int64_t id : {0LL, 5LL, 65535LL, 65536LL, 70000LL, 5000000000LL}) {
    EXPECT_EQ(mailItemId(mailItemValue(MAIL_GROUP, id)), id);
    EXPECT_EQ(mailItemKind(mailItemValue(MAIL_GROUP, id)), MAIL_GROUP);
  }
}

TEST_F(MailDataTest, AddingRecipientsFromTheTreeAndTyped) {
  MAIL_MESSAGE mail;
  const std::int64_t person = mailItemValue(MAIL_PERSON, 70000);
  EXPECT_EQ(mailAddTreeRecipient(mail, person, "Jörg Weiß <joerg@verein.de>", 0), 1);
  EXPECT_EQ(mailAddTreeRecipient(mail, person, "Jörg Weiß <joerg@verein.de>", 0), 0);
  EXPECT_EQ(mailAddTreeRecipient(mail, person, "Jörg Weiß <joerg@verein.de>", 2), 1);
  EXPECT_EQ(mailAddTreeRecipient(mail, MAIL_ATHLETES, "Sportler", 0), 1);
  EXPECT_EQ(mailAddTreeRecipient(mail, MAIL_ATHLETES, "Sportler", 0), 1);
  EXPECT_EQ(mailAddTreeRecipient(mail, -1, "Gruppen", 0), 0);
  ASSERT_EQ(mail.mEmpfaenger.size(), 4u);
  EXPECT_EQ(mail.mEmpfaenger[0].iId, 70000);

  EXPECT_EQ(mailAddTypedRecipient(mail, -1, "", 0), 0);
  EXPECT_EQ(mailAddTypedRecipient(mail, -1, "abc", 0), -1);
  EXPECT_EQ(mailAddTypedRecipient(mail, -1, "x@verein", 0), -1);
  EXPECT_EQ(mailAddTypedRecipient(mail, -1, "info@verein.berlin", 1), 1);
  EXPECT_EQ(mail.mEmpfaenger.back().iArt, MAIL_TYPED);
  EXPECT_EQ(mail.mEmpfaenger.back().iFeld, 1);
  // In place of a category it becomes typed; a person keeps kind and id.
  EXPECT_EQ(mailAddTypedRecipient(mail, 2, "Team <team@verein.de>", 2), 1);
  EXPECT_EQ(mail.mEmpfaenger[2].iArt, MAIL_TYPED);
  EXPECT_EQ(mail.mEmpfaenger[2].iId, 0);
  EXPECT_EQ(mailAddTypedRecipient(mail, 0, "Jörg <neu@verein.de>", 1), 1);
  EXPECT_EQ(mail.mEmpfaenger[0].iArt, MAIL_PERSON);
  EXPECT_EQ(mail.mEmpfaenger[0].iId, 70000);
  EXPECT_EQ(mail.mEmpfaenger[0].zAdressat, "Jörg <neu@verein.de>");
  EXPECT_EQ(mailAddTypedRecipient(mail, 99, "a@b.de", 0), 0);
}

}  // namespace
