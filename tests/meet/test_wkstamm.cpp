// Participants of a hosted meet: the meet default of the pickers, clubs with their contact persons,
// athletes with the birth date and the duplicate test, officials with their licence, names with an
// apostrophe, failed writes that leave nothing behind, and the records of the overviews.
#include "../db/writers_test.h"
#include "exchange/csvexp.h"
#include "meet/wkpick.h"
#include "meet/wkstamm.h"
#include "rt/date.h"
#include "meet_fixture.h"

namespace {

class WkstammTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    prefsInt("Namensformat", 1, 0);
    for (const std::string& s : meetFixture()) wk({s});
  }
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  static WKSTAMM_CLUB_FORM clubForm(const std::string& name) {
    WKSTAMM_CLUB_FORM f;
    f.zName = name;
    return f;
  }
  static WKSTAMM_ATHLETE athlete(std::int64_t club, const std::string& name, const std::string& first,
                                 std::int64_t datum, std::int64_t dsvid = 0) {
    WKSTAMM_ATHLETE a;
    a.iVerein = club;
    a.zName = name;
    a.zVorname = first;
    a.iDatum = datum;
    a.iDsvId = dsvid;
    return a;
  }
};

TEST(WkpickDefault, NearestMeetOnOrAfterToday) {
  // Listed latest first, as the query gives them; 0 is a meet without session 1.
  const std::vector<WKPICK_MEET> meets = {{1, "a", 20250101, 25}, {2, "b", 20240801, 25}, {3, "c", 20240301, 50},
                                          {4, "d", 0, 0}};
  struct Case {
    std::int64_t today;
    std::size_t expected;
  } cases[] = {
      {20240727, 1},  // the next meet after today
      {20240801, 1},  // a meet today counts as coming
      {20240802, 0},  // the only coming meet is the first
      {20230101, 2},  // all dated meets coming: the one without session 1 counts as past
      {20260101, 0},  // all past: the newest
  };
  for (const Case& c : cases) EXPECT_EQ(wkpickDefaultMeet(meets, c.today), c.expected) << c.today;
  EXPECT_EQ(wkpickDefaultMeet({}, 20240727), 0u);
  EXPECT_EQ(wkpickDefaultMeet({{5, "e", 20300101, 25}}, 20240727), 0u);
}

TEST_F(WkstammTest, MeetsLatestFirstAndClubsByName) {
  wk({"INSERT INTO veranstaltung (id, name) VALUES (4, 'Ohne Abschnitt')"});
  std::vector<WKPICK_MEET> meets;
  ASSERT_EQ(wkpickQueryMeets(meets), 1);
  std::vector<std::string> texts;
  for (const WKPICK_MEET& m : meets) texts.push_back(wkpickMeetText(m));
  EXPECT_EQ(texts, (std::vector<std::string>{"01.01.2025 - Neujahr", "01.08.2024 - Sommerfest",
                                             "01.03.2024 - Frühjahr", " - Ohne Abschnitt"}));
  EXPECT_EQ(meets[1].iBahnlaenge, 25);
  std::vector<WKPICK_CLUB> clubs;
  ASSERT_EQ(wkpickQueryClubs(1, clubs), 1);
  ASSERT_EQ(clubs.size(), 2u);
  EXPECT_EQ(wkpickClubText(clubs[0]), "SV Nord (1234)");
  EXPECT_EQ(wkpickClubText(clubs[1]), "TSV Süd");
  // The smallest number and one below the "none" of 0.
  EXPECT_EQ(wkpickClubText({7, "SC Eins", 1}), "SC Eins (1)");
  EXPECT_EQ(wkpickClubText({8, "SC Minus", -1}), "SC Minus");
  // A session's id is not its number.
  // A session timed after the one before shows its offset, not the offset as a time of day.
  wk({"INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, anlage) VALUES (9, 1, 3, 20240803, 93000, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, beginn, anlage, relativ) VALUES (10, 1, 5, 20240803, 10000,"
      " 1, '3')",
      "UPDATE abschnitt SET nr = 4 WHERE id = 1"});
  std::vector<WKPICK_SESSION> sessions;
  ASSERT_EQ(wkpickQuerySessions(1, sessions), 1);
  std::vector<std::string> picked;
  for (const WKPICK_SESSION& s : sessions) picked.push_back(std::to_string(s.iId) + ": " + wkpickSessionText(s));
  EXPECT_EQ(picked, (std::vector<std::string>{"2: 2 - 02.08.2024, 00:00", "9: 3 - 03.08.2024, 09:30",
                                              "1: 4 - 01.08.2024, 00:00", "10: 5 - 03.08.2024, +01:00"}));
}

TEST_F(WkstammTest, NewClubWithOnlyANameGetsAnEmptyContact) {
  ASSERT_EQ(wkstammSaveClub(1, -1, clubForm("SC West")), 1);
  EXPECT_EQ(q("SELECT veranstaltung, kontakt, lsv, dsv FROM verein WHERE name = 'SC West'"),
            (std::vector<std::string>{"1|0|0|0"}));  // the smallest free person id is 0
  EXPECT_EQ(q("SELECT name, vorname, adresse, plz, ort, telefon, telefax, email FROM person WHERE id = 0"),
            (std::vector<std::string>{"|||||||"}));
  // No name: nothing written.
  EXPECT_EQ(wkstammSaveClub(1, -1, clubForm("")), 0);
  EXPECT_EQ(count(DB_COMPETITION, "verein"), 4);
  EXPECT_EQ(count(DB_COMPETITION, "person"), 2);
}

TEST_F(WkstammTest, ApostrophesAreStoredAndFound) {
  WKSTAMM_CLUB_FORM f = clubForm("O'Brien's Club");
  f.zContact[0] = "O'Brien";
  ASSERT_EQ(wkstammSaveClub(1, -1, f), 1);
  EXPECT_EQ(q("SELECT verein.name, person.name FROM verein, person WHERE verein.kontakt = person.id"
              " AND verein.id = 0"),
            (std::vector<std::string>{"O'Brien's Club|O'Brien"}));
  ASSERT_EQ(wkstammSaveAthlete(athlete(1, "O'Brien", "Liam", 20110000)), 1);
  EXPECT_EQ(wkstammAthleteExists(athlete(1, "O'Brien", "Liam", 20110000)), 1);
  EXPECT_EQ(wkstammAthleteExists(athlete(1, "O'Brien", "Liam", 20120000)), 0);
  WKSTAMM_OFFICIAL o;
  o.iVerein = 1;
  o.zName = "D'Angelo";
  o.zVorname = "Gia";
  ASSERT_EQ(wkstammSaveOfficial(o), 1);
  EXPECT_EQ(wkstammOfficialExists(o), 1);
  std::vector<WKSTAMM_ATHLETE> list;
  ASSERT_EQ(wkstammQueryAthleteList(1, 1, kWkstammSortGender, list), 1);
  bool shown = false;
  for (const WKSTAMM_ATHLETE& a : list) shown = shown || wkstammAthleteTexts(a)[0] == "O'Brien, Liam";
  EXPECT_TRUE(shown);
}

TEST_F(WkstammTest, ClubWithoutContactOpensAndSavingCreatesTheContact) {
  WKSTAMM_CLUB_FORM f;
  ASSERT_EQ(wkstammQueryClub(1, 2, f), 1);
  EXPECT_EQ(f.zName, "TSV Süd");
  EXPECT_EQ(f.zLand, "aut");
  EXPECT_EQ(f.zContact[0], "");
  f.zContact[0] = "Neu";
  ASSERT_EQ(wkstammSaveClub(1, 2, f), 1);
  EXPECT_EQ(count(DB_COMPETITION, "verein"), 3);
  EXPECT_EQ(q("SELECT person.name FROM verein, person WHERE verein.kontakt = person.id AND verein.id = 2"),
            (std::vector<std::string>{"Neu"}));
  // Saving again updates that contact instead of adding one.
  f.zContact[1] = "Nina";
  ASSERT_EQ(wkstammSaveClub(1, 2, f), 1);
  EXPECT_EQ(count(DB_COMPETITION, "person"), 2);
  // A club of another meet is not found from this one.
  EXPECT_EQ(wkstammQueryClub(1, 3, f), 0);
}

TEST_F(WkstammTest, FailedClubWriteLeavesNothingBehind) {
  wk({meetFailTrigger("INSERT", "verein")});
  ASSERT_EQ(wkstammSaveClub(1, -1, clubForm("SC West")), 0);
  EXPECT_EQ(count(DB_COMPETITION, "person"), 1);
  EXPECT_EQ(count(DB_COMPETITION, "verein"), 3);
  // An update that fails on the club keeps the contact person's old values too.
  wk({meetFailTrigger("UPDATE", "verein")});
  WKSTAMM_CLUB_FORM f;
  ASSERT_EQ(wkstammQueryClub(1, 1, f), 1);
  f.zContact[0] = "Anders";
  ASSERT_EQ(wkstammSaveClub(1, 1, f), 0);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT name FROM person WHERE id = 1"), "Meier");
}

TEST_F(WkstammTest, DeletingAClubTakesItsAthletesAndOfficialsNotTheContact) {
  ASSERT_EQ(wkstammDeleteClub(1), 1);
  EXPECT_EQ(count(DB_COMPETITION, "verein", "id = 1"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "sportler", "verein = 1"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "kampfrichter", "verein = 1"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "person", "id = 1"), 1);
  EXPECT_EQ(count(DB_COMPETITION, "sportler"), 2);
}

TEST_F(WkstammTest, BirthDateFromTheForm) {
  struct Case {
    std::int64_t date;
    const char* year;
    std::int64_t expected;
  } cases[] = {
      {20100305, "", 20100305}, {20100305, "1999", 20100305}, {0, "2010", 20100000},
      {0, "201", -1},           {0, "20100", -1},             {0, "", -1},
      {0, "20a0", -1},
      // The digits on their ends and the characters beside them; a date below 0 is none.
      {0, "1999", 19990000},    {0, "20/0", -1},              {0, "20:0", -1},
      {-1, "2010", 20100000},
  };
  for (const Case& c : cases) EXPECT_EQ(wkstammBirthDate(c.date, c.year), c.expected) << c.date << " " << c.year;
}

// The host's athlete form takes a birth date or year by the rule of every birth date: none after
// today, and none after the meet's last session (meet 1 ends on 02.08.2024).
TEST_F(WkstammTest, BirthDateOrYearAfterTodayOrTheMeetIsRefused) {
  rt::dateSetToday(20261216);
  struct Case {
    std::int64_t meet, date;
    const char* message;
  } cases[] = {
      {1, 20100305, ""},
      {1, 20240000, ""},
      {1, 20240802, ""},
      {1, 20240803, "Das angegebene Geburtsdatum liegt nach der Veranstaltung."},
      {1, 20250000, "Das angegebene Geburtsdatum liegt nach der Veranstaltung."},
      {2, 20270000, "Das angegebene Geburtsdatum liegt in der Zukunft."},
      {2, 98980201, "Das angegebene Geburtsdatum liegt in der Zukunft."},
      {-1, 20270000, "Das angegebene Geburtsdatum liegt in der Zukunft."},  // no meet chosen
  };
  for (const Case& c : cases) EXPECT_EQ(wkstammBirthDateRefused(c.meet, c.date), c.message) << c.meet << " " << c.date;
  rt::dateSetToday(0);
}

TEST_F(WkstammTest, DuplicateAthletes) {
  struct Case {
    WKSTAMM_ATHLETE a;
    int expected;
  } cases[] = {
      {athlete(1, "Adler", "Bea", 20100305), 1},       // same club, name and date
      {athlete(2, "Adler", "Bea", 20100305), 0},       // another club
      {athlete(1, "Adler", "Bea", 20100000), 0},       // another date
      {athlete(2, "Neu", "Nils", 20000101, 222), 1},   // the DSV-ID of another meet's athlete
      {athlete(2, "Cox", "Dan", 0, 0), 1},             // unknown dates compare too
      {athlete(1, "Neu", "Nils", 20000101, 0), 0},     // 0 is no DSV-ID
  };
  for (const Case& c : cases) EXPECT_EQ(wkstammAthleteExists(c.a), c.expected) << c.a.zName << c.a.iVerein;
}

TEST_F(WkstammTest, AthleteListOrders) {
  ASSERT_EQ(wkstammSaveAthlete(athlete(2, "Ernst", "Fe", 20100100)), 1);
  auto names = [](int sort, std::int64_t club) {
    std::vector<WKSTAMM_ATHLETE> rows;
    EXPECT_EQ(wkstammQueryAthleteList(1, club, sort, rows), 1);
    std::vector<std::string> out;
    for (const WKSTAMM_ATHLETE& a : rows) out.push_back(a.zName);
    return out;
  };
  EXPECT_EQ(names(kWkstammSortGender, -1), (std::vector<std::string>{"Adler", "Berg", "Cox", "Ernst"}));
  // Unknown dates first, a year alone before a full date of that year.
  EXPECT_EQ(names(kWkstammSortBirth, -1), (std::vector<std::string>{"Cox", "Berg", "Ernst", "Adler"}));
  EXPECT_EQ(names(kWkstammSortClub, -1), (std::vector<std::string>{"Adler", "Berg", "Cox", "Ernst"}));
  EXPECT_EQ(names(kWkstammSortBirth, 2), (std::vector<std::string>{"Cox", "Ernst"}));
  std::vector<WKSTAMM_ATHLETE> rows;
  ASSERT_EQ(wkstammQueryAthleteList(1, 1, kWkstammSortGender, rows), 1);
  EXPECT_EQ(wkstammAthleteTexts(rows[1]), (std::vector<std::string>{"Berg, Carl", "2010", "0", "SV Nord"}));
}

TEST_F(WkstammTest, OfficialKeepsItsLicenceWhenEdited) {
  WKSTAMM_OFFICIAL o;
  ASSERT_EQ(wkstammQueryOfficial(1, o), 1);
  EXPECT_EQ(o.iGruppe, 0);
  o.iGruppe = 2;
  o.zVorname = "Thomas";
  ASSERT_EQ(wkstammSaveOfficial(o), 1);
  EXPECT_EQ(q("SELECT name, vorname, gruppe, lizenz FROM kampfrichter WHERE id = 1"),
            (std::vector<std::string>{"Meier|Thomas|2|L-7"}));
  WKSTAMM_OFFICIAL n;
  n.iVerein = 2;
  n.zName = "Meier";
  n.zVorname = "Thomas";
  EXPECT_EQ(wkstammOfficialExists(n), 0);  // the same name in another club
  ASSERT_EQ(wkstammSaveOfficial(n), 1);
  EXPECT_EQ(q("SELECT lizenz, gruppe FROM kampfrichter WHERE verein = 2 AND name = 'Meier'"),
            (std::vector<std::string>{"|1"}));
  std::vector<WKSTAMM_OFFICIAL> list;
  ASSERT_EQ(wkstammQueryOfficialList(1, 1, list), 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(wkstammOfficialTexts(list[0]), (std::vector<std::string>{"Meier, Thomas", "Auswerter", "SV Nord"}));
}

TEST_F(WkstammTest, OverviewRecordsInTheGivenOrder) {
  std::vector<WKSTAMM_RECORD> clubs;
  ASSERT_EQ(wkstammGatherRecords(WkstammOverview::Clubs, {2, 1, 42}, clubs), 1);
  ASSERT_EQ(clubs.size(), 2u);  // 42 is no club
  EXPECT_EQ(clubs[0], (WKSTAMM_RECORD{"TSV Süd", "aut", "unbekannt", "0", "", "", "", "", "", "", "", ""}));
  EXPECT_EQ(clubs[1][2], "Hamburger Schwimmverband");
  EXPECT_EQ(clubs[1][11], "anna@nord.de");
  EXPECT_EQ(wkstammContactLine(clubs[0]), "Kontakt: , , ,  , Telefon: , Telefax: , E-Mail: ");
  EXPECT_EQ(wkstammContactLine(clubs[1]),
            "Kontakt: Meier, Anna, Hafen 1, 24103 Kiel, Telefon: 0431 1, Telefax: 0431 2, E-Mail: anna@nord.de");
  // Person 0 is a contact like any other.
  wk({"INSERT INTO person (id, name, vorname, adresse, plz, ort, telefon, telefax, email)"
      " VALUES (0, 'Null', 'Otto', '', '', '', '', '', '')",
      "UPDATE verein SET kontakt = 0 WHERE id = 2"});
  std::vector<WKSTAMM_RECORD> zero;
  ASSERT_EQ(wkstammGatherRecords(WkstammOverview::Clubs, {2}, zero), 1);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0][4], "Null");
  EXPECT_EQ(zero[0][5], "Otto");

  std::vector<WKSTAMM_RECORD> athletes;
  ASSERT_EQ(wkstammGatherRecords(WkstammOverview::Athletes, {2, 1, 3}, athletes), 1);
  ASSERT_EQ(athletes.size(), 3u);
  EXPECT_EQ(athletes[0], (WKSTAMM_RECORD{"Berg", "Carl", "M", "2010", "0", "SV Nord", "GER  "}));
  EXPECT_EQ(athletes[1][3], "05.03.2010");
  EXPECT_EQ(athletes[2][3], "");
  CSVEXP_DEFINITION csv;
  wkstammOverviewCsv(WkstammOverview::Athletes, athletes, "/tmp/x.csv", csv);
  ASSERT_EQ(csv.Columns.size(), 9u);
  EXPECT_EQ(csv.Columns[3].Values, (std::vector<std::string>{"2010", "05.03.2010", ""}));
  EXPECT_EQ(csv.Columns[6].Values, (std::vector<std::string>{"GER", "GER", ""}));
  EXPECT_EQ(csv.Columns[8].Values, (std::vector<std::string>{"", "AUT", ""}));

  // An official whose club is gone stays in with an empty club.
  wk({"UPDATE kampfrichter SET verein = 77 WHERE id = 2"});
  std::vector<WKSTAMM_RECORD> officials;
  ASSERT_EQ(wkstammGatherRecords(WkstammOverview::Officials, {1, 2}, officials), 1);
  EXPECT_EQ(officials, (std::vector<WKSTAMM_RECORD>{{"Meier", "Tom", "unbekannt", "L-7", "SV Nord"},
                                                    {"Zorn", "Uli", "Schiedsrichter", "", ""}}));
  // A failing query gives no overview.
  const std::pair<WkstammOverview, const char*> failing[] = {{WkstammOverview::Officials, "kampfrichter"},
                                                             {WkstammOverview::Athletes, "sportler"},
                                                             {WkstammOverview::Clubs, "verein"}};
  for (const auto& [kind, table] : failing) {
    wk({std::string("DROP TABLE ") + table});
    EXPECT_EQ(wkstammGatherRecords(kind, {1}, officials), 0) << table;
  }
}

}  // namespace
