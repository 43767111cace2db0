// Meet definitions in both databases: the meet list and its preselection, creating, saving and reading
// the general data with the contact rows, deleting and duplicating a meet, and the sessions with their
// check, their store and what a delete leaves behind.
#include <gtest/gtest.h>

#include "club/verdef.h"
#include "club_test.h"
#include "db/cascade.h"

namespace {

class VerdefTest : public ClubDataTest {
 protected:
  static std::vector<std::string> club(const std::string& sql) { return rows(DB_CLUB, sql); }
  static std::vector<std::string> comp(const std::string& sql) { return rows(DB_COMPETITION, sql); }

  static VERDEF_ABSCHNITT session(std::int64_t nr, std::int64_t begin = 140000, std::int64_t end = 0,
                                  std::int64_t pool = -1) {
    VERDEF_ABSCHNITT s;
    s.iNr = nr;
    s.iDatum = 20240610;
    s.iBeginn = begin;
    s.iEnde = end;
    s.iAnlage = pool;
    return s;
  }
};

TEST_F(VerdefTest, MeetListPreselectsTheNextMeetByToday) {
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (0, 'Mai', 20240520, 20240520, 25)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (1, 'Juni', 20240610, 20240610, 50)",
      "INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (2, 'Pfingsten', 20240601, 20240601, 25)"});
  std::vector<VERDEF_MEET_ROW> meets;
  ASSERT_EQ(verdefQueryMeets(VERDEF_DB_CLUB, meets), 1);
  std::vector<std::string> texts;
  for (const VERDEF_MEET_ROW& m : meets) texts.push_back(verdefMeetText(m));
  EXPECT_EQ(texts, (std::vector<std::string>{"10.06.2024 - Juni", "01.06.2024 - Pfingsten", "20.05.2024 - Mai"}));
  EXPECT_EQ(meets[0].iBahnlaenge, 50);
  // The item to select (0 is "< neue Veranstaltung >").
  const std::pair<std::int64_t, int> cases[] = {
      {20240605, 1},  // the meet of 10.06. is the next one
      {20240615, 0},  // all are over
      {20240101, 0},  // none has begun
      {20240610, 1},  // a meet of today is not over
      {20240525, 2},
  };
  for (const auto& [today, item] : cases) EXPECT_EQ(verdefMeetChoice(meets, today), item) << today;
}

TEST_F(VerdefTest, CompetitionMeetListTakesTheDayAndPoolOfSessionOne) {
  wk({"INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (3, 'Halle', 50, 1, 8)",
      "INSERT INTO veranstaltung (id, name) VALUES (0, 'Ohne Abschnitt')",
      "INSERT INTO veranstaltung (id, name) VALUES (1, 'Mit Abschnitt')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 1, 2, 20240602, -1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240601, 3)"});
  std::vector<VERDEF_MEET_ROW> meets;
  ASSERT_EQ(verdefQueryMeets(VERDEF_DB_COMPETITION, meets), 1);
  ASSERT_EQ(meets.size(), 2u);
  EXPECT_EQ(verdefMeetText(meets[0]), "01.06.2024 - Mit Abschnitt");
  EXPECT_EQ(meets[0].iBahnlaenge, 50);
  EXPECT_EQ(verdefMeetText(meets[1]), " - Ohne Abschnitt");
}

TEST_F(VerdefTest, NewMeetsCarryOnlyTheirFirstColumns) {
  EXPECT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  EXPECT_EQ(club("SELECT name, kontakt, datumvon, datumbis FROM veranstaltung"),
            (std::vector<std::string>{"Neue Veranstaltung|-1|20240615|20240615"}));
  EXPECT_EQ(verdefCreateMeet(VERDEF_DB_COMPETITION, 20240615), 0);
  EXPECT_EQ(comp("SELECT name, verantwortlicher, meldeadresse FROM veranstaltung"),
            (std::vector<std::string>{"Neue Veranstaltung|-1|-1"}));
}

TEST_F(VerdefTest, ClubGeneralDataSaveAndReadBackUnchanged) {
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  VERDEF_MEET m;
  m.zName = "Sprintpokal";
  m.iDatumVon = 20240705;
  m.iDatumBis = 20240707;
  m.zOrt = "Kiel";
  m.iBahnlaenge = 50;
  m.zWebsite = "https://example.org";
  m.aMeldeadresse = {"Meier", "Anna", "Hafenstr. 1", "24103", "Kiel", "0431 1", "0431 2", "anna@example.org"};
  m.iMeldeschlussDatum = 20240620;
  m.iMeldeschlussZeit = 93000;  // 09:30 is stored without its leading zero
  m.iMaxStarts = 5;
  m.zBankKonto = "SV Nord";
  m.zBankName = "Förde Sparkasse";
  m.zIban = "DE02 1234";
  m.zBic = "NOLADE21KIE";
  m.iZeitnahme = 2;
  m.iAnzAbschnitt = 0;
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  EXPECT_EQ(club("SELECT meldeschlusszeit, bankverbindung, zeitnahme FROM veranstaltung WHERE id = 0"),
            (std::vector<std::string>{"93000|SV Nord|Förde Sparkasse|DE02 1234|NOLADE21KIE|2"}));
  VERDEF_MEET back;
  ASSERT_EQ(verdefReadMeetVe(0, back), 1);
  EXPECT_EQ(back.zName, m.zName);
  EXPECT_EQ(back.iDatumVon, 20240705);
  EXPECT_EQ(back.iDatumBis, 20240707);
  EXPECT_EQ(back.zOrt, "Kiel");
  EXPECT_EQ(back.iBahnlaenge, 50);
  EXPECT_EQ(back.zWebsite, m.zWebsite);
  EXPECT_EQ(back.aMeldeadresse, m.aMeldeadresse);
  EXPECT_EQ(back.iMeldeschlussDatum, 20240620);
  EXPECT_EQ(back.iMeldeschlussZeit, 93000);
  EXPECT_EQ(back.iMaxStarts, 5);
  EXPECT_EQ(back.zBankKonto, m.zBankKonto);
  EXPECT_EQ(back.zBankName, m.zBankName);
  EXPECT_EQ(back.zIban, m.zIban);
  EXPECT_EQ(back.zBic, m.zBic);
  EXPECT_EQ(back.iZeitnahme, 2);
  // Texts go in as values: a quote is stored as typed.
  m.zName = "Pokal 'Nord'; DROP TABLE veranstaltung";
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  EXPECT_EQ(club("SELECT name FROM veranstaltung"), (std::vector<std::string>{m.zName}));
}

TEST_F(VerdefTest, CompetitionGeneralDataKeepsItsOwnPersonRows) {
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_COMPETITION, 20240615), 0);
  VERDEF_MEET m;
  m.zName = "Landesmeisterschaften";
  m.zVeranstalter = "Landesverband";
  m.zAusrichter = "SV Nord";
  m.zBesonderes = "Finals";
  m.aVerantwortlicher = {"Kurz", "Karl", "Weg 2", "20095", "Hamburg", "040 1", "", "k@example.org"};
  m.iMaxStarts = 0;
  m.zBankKonto = "LV";
  m.zIban = "DE99";
  // A fresh meet gets two person rows, also with an empty entry address.
  ASSERT_EQ(verdefWriteMeetWk(0, m), 0);
  EXPECT_EQ(count(DB_COMPETITION, "person"), 2);
  m.aMeldeadresse[0] = "Meldestelle";
  ASSERT_EQ(verdefWriteMeetWk(0, m), 0);
  EXPECT_EQ(count(DB_COMPETITION, "person"), 2);
  VERDEF_MEET back;
  ASSERT_EQ(verdefReadMeetWk(0, back), 1);
  EXPECT_EQ(back.zVeranstalter, "Landesverband");
  EXPECT_EQ(back.zAusrichter, "SV Nord");
  EXPECT_EQ(back.zBesonderes, "Finals");
  EXPECT_EQ(back.aVerantwortlicher, m.aVerantwortlicher);
  EXPECT_EQ(back.aMeldeadresse[0], "Meldestelle");
  EXPECT_EQ(back.zBankKonto, "LV");
  EXPECT_EQ(back.zIban, "DE99");
}

TEST_F(VerdefTest, ClubContactIsNeverAPersonsOrAClubsRow) {
  // A person (an athlete) and the club "SV Nord" (address 0) of the fixture.
  ve({"INSERT INTO adresse (id, name, vorname, strassenr, plz, ort, tel, fax, email, geburtstag, geschlecht)"
      " VALUES (5, 'Meier', 'Anna', 'Hafenstr. 1', '24103', 'Kiel', '', '', '', 20100101, 0)",
      "INSERT INTO sportler (id, adresse, gruppe, aktiv) VALUES (0, 5, -1, 1)"});
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  VERDEF_MEET m;
  m.zName = "A";
  m.aMeldeadresse = {"Meier", "Anna", "Hafenstr. 1", "24103", "Kiel", "", "", ""};
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  const std::string contact = value(DB_CLUB, "SELECT kontakt FROM veranstaltung WHERE id = 0");
  EXPECT_NE(contact, "5");
  EXPECT_NE(contact, "-1");
  m.aMeldeadresse[5] = "0431 99";
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  EXPECT_EQ(value(DB_CLUB, "SELECT kontakt FROM veranstaltung WHERE id = 0"), contact);
  EXPECT_EQ(club("SELECT tel FROM adresse WHERE id = 5"), (std::vector<std::string>{""}));
  EXPECT_EQ(club("SELECT tel FROM adresse WHERE id = " + contact), (std::vector<std::string>{"0431 99"}));

  // A meet whose stored contact is a club's address gets its own row; the club's stays.
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt) VALUES (1, 'B', 0, 0, 0)"});
  m.aMeldeadresse = {"SV Nord", "geändert", "", "", "", "", "", ""};
  ASSERT_EQ(verdefWriteMeetVe(1, m), 1);
  EXPECT_EQ(club("SELECT vorname FROM adresse WHERE id = 0"), (std::vector<std::string>{"SVN"}));
  EXPECT_NE(value(DB_CLUB, "SELECT kontakt FROM veranstaltung WHERE id = 1"), "0");
}

TEST_F(VerdefTest, ClubMeetsShareAContactRowOfTheSameValues) {
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 1);
  VERDEF_MEET m;
  m.zName = "A";
  // No name and no stored contact: no row.
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  EXPECT_EQ(value(DB_CLUB, "SELECT kontakt FROM veranstaltung WHERE id = 0"), "-1");
  const std::int64_t addresses = count(DB_CLUB, "adresse");
  m.aMeldeadresse = {"Meldestelle", "", "", "", "", "", "", "m@example.org"};
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  ASSERT_EQ(verdefWriteMeetVe(1, m), 1);
  EXPECT_EQ(count(DB_CLUB, "adresse"), addresses + 1);
  EXPECT_EQ(club("SELECT COUNT(DISTINCT kontakt) FROM veranstaltung"), (std::vector<std::string>{"1"}));
}

TEST_F(VerdefTest, ASaveWithoutMeetInsertsOne) {
  VERDEF_MEET m;
  m.zName = "Ohne Id";
  m.iMaxStarts = 3;
  EXPECT_EQ(verdefWriteMeetVe(-1, m), 0);
  EXPECT_EQ(club("SELECT id, name, kontakt, maxstarts FROM veranstaltung"), (std::vector<std::string>{"0|Ohne Id|-1|3"}));
  EXPECT_EQ(verdefWriteMeetWk(-1, m), 0);
  EXPECT_EQ(comp("SELECT id, name, maxstarts FROM veranstaltung"), (std::vector<std::string>{"0|Ohne Id|3"}));
  EXPECT_EQ(count(DB_COMPETITION, "person"), 2);
}

TEST_F(VerdefTest, BankFieldsAreSplitAtTheBar) {
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, bankverbindung) VALUES"
      " (0, 'A', 0, 0, -1, 'Inhaber|Bank|DE|BIC|mehr'),"
      " (1, 'B', 0, 0, -1, 'nur Inhaber')"});
  VERDEF_MEET m;
  ASSERT_EQ(verdefReadMeetVe(0, m), 1);
  EXPECT_EQ(m.zBic, "BIC");
  ASSERT_EQ(verdefReadMeetVe(1, m), 1);
  EXPECT_EQ(m.zBankKonto, "nur Inhaber");
  EXPECT_EQ(m.zBankName, "");
  EXPECT_EQ(m.zBic, "");
}

TEST_F(VerdefTest, SavingAMeetThatIsNoLongerStoredWritesNothing) {
  VERDEF_MEET m;
  m.zName = "weg";
  m.aMeldeadresse[0] = "Kontakt";
  const std::int64_t addresses = count(DB_CLUB, "adresse");
  EXPECT_EQ(verdefWriteMeetVe(7, m), -1);
  EXPECT_EQ(verdefWriteMeetWk(7, m), -1);
  EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 0);
  EXPECT_EQ(count(DB_CLUB, "adresse"), addresses);
  EXPECT_EQ(count(DB_COMPETITION, "person"), 0);
  EXPECT_EQ(takeBoxes(), (std::vector<std::string>(2, "Die Veranstaltung ist nicht mehr in der Datenbank gespeichert.")));
  std::vector<VERDEF_ABSCHNITT> list;
  EXPECT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 7, VERDEF_ADD, -1, session(1), list), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(count(DB_CLUB, "abschnitt"), 0);
  takeBoxes();
}

TEST_F(VerdefTest, DuplicatingACopiesSessionsEventsRankingsAndQualifyingTimes) {
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, zeitnahme, anzabschnitt)"
      " VALUES (0, 'Herbstpokal', 20241012, 20241013, -1, 2, 2)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, zeit) VALUES (0, 0, 1, 20241012, 90000)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, zeit) VALUES (1, 0, 2, 20241013, 90000)"});
  for (int e = 0; e < 6; ++e) {
    const std::string id = std::to_string(e);
    ve({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart, sortpos) VALUES (" + id +
            ", 0, " + std::to_string(e / 3) + ", " + std::to_string(e + 1) + ", 1, 100, 0, " + id + ")",
        "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (" + id + ", " + id + ", 1, 0, 0, 0)",
        "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (" + id + ", " + id +
            ", 0, 0, 0, 6000)"});
  }
  // An event without a session is not copied.
  ve({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart) VALUES (6, 0, -1, 7, 1, 50, 0)"});
  const std::int64_t copy = verdefDuplicateMeetVe(0);
  ASSERT_EQ(copy, 1);
  EXPECT_EQ(club("SELECT name, zeitnahme FROM veranstaltung WHERE id = 1"),
            (std::vector<std::string>{"Herbstpokal (dupliziert)|2"}));
  EXPECT_EQ(count(DB_CLUB, "abschnitt", "veranstaltung = 1"), 2);
  EXPECT_EQ(club("SELECT nr FROM abschnitt WHERE veranstaltung = 1 ORDER BY nr"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(count(DB_CLUB, "wettkampf", "veranstaltung = 1"), 6);
  EXPECT_EQ(count(DB_CLUB, "wettkampf",
                  "veranstaltung = 1 AND abschnitt NOT IN (SELECT id FROM abschnitt WHERE veranstaltung = 1)"),
            0);
  EXPECT_EQ(count(DB_CLUB, "wertung", "wettkampf IN (SELECT id FROM wettkampf WHERE veranstaltung = 1)"), 6);
  EXPECT_EQ(count(DB_CLUB, "pflichtzeit", "wettkampf IN (SELECT id FROM wettkampf WHERE veranstaltung = 1)"), 6);
  EXPECT_EQ(count(DB_CLUB, "wettkampf", "veranstaltung = 0"), 7);
}

TEST_F(VerdefTest, SessionChecksInOrder) {
  struct Case {
    std::vector<VERDEF_ABSCHNITT> list;
    bool competition;
    std::string fault;
  };
  const Case cases[] = {
      {{session(2, 140000, 0, 1), session(1, 140000, 0, 1)}, true, ""},
      {{session(1), session(1)}, false, "Die Abschnitts-Nr. 1 kann nur einmal vergeben werden."},
      {{session(0), session(0)}, false, "Die Abschnitts-Nr. 0 kann nur einmal vergeben werden."},
      {{session(1)}, true, "Es muss eine Wettkampfanlage ausgewählt werden."},
      {{session(1)}, false, ""},  // a club session needs no pool
      {{session(1, 140000, 100000, 2)}, true,
       "Das Uhrzeit des Abschnittsendes darf nicht vor der des Beginns liegen."},
      {{session(1, 140000, 0, 2)}, true, ""},  // no planned end
  };
  for (const Case& c : cases) {
    std::vector<VERDEF_ABSCHNITT> list = c.list;
    EXPECT_EQ(verdefSessionFault(list, c.competition), c.fault);
  }
  std::vector<VERDEF_ABSCHNITT> list = {session(2), session(1)};
  verdefSessionFault(list, false);
  EXPECT_EQ(list[0].iNr, 1);
  EXPECT_EQ(verdefSessionText(list[0]), "1 - 10.06.2024");
}

TEST_F(VerdefTest, ClubSessionsAreStoredAndARefusedOneChangesNothing) {
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  std::vector<VERDEF_ABSCHNITT> list;
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_ADD, -1, session(1, 90000), list), 1);
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_ADD, -1, session(2, 150000), list), 1);
  EXPECT_EQ(club("SELECT id, nr, datum, zeit FROM abschnitt ORDER BY nr"),
            (std::vector<std::string>{"0|1|20240610|90000", "1|2|20240610|150000"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT anzabschnitt FROM veranstaltung"), "2");
  // A second number 1 is refused with its message and leaves list and database.
  const auto before = list.size();
  EXPECT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_ADD, -1, session(1), list), 0);
  EXPECT_EQ(takeBoxes(), (std::vector<std::string>{"Die Abschnitts-Nr. 1 kann nur einmal vergeben werden."}));
  EXPECT_EQ(list.size(), before);
  EXPECT_EQ(count(DB_CLUB, "abschnitt"), 2);
  // ... and a following change of another session is not refused on its account.
  EXPECT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_CHANGE, 1, session(3, 160000), list), 1);
  EXPECT_EQ(value(DB_CLUB, "SELECT nr FROM abschnitt WHERE id = 1"), "3");
  // Change or delete without a session does nothing.
  EXPECT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_DELETE, -1, session(1), list), 0);
  EXPECT_TRUE(takeBoxes().empty());
}

TEST_F(VerdefTest, AFailingStatementLeavesTheSessionListAsBefore) {
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  std::vector<VERDEF_ABSCHNITT> list;
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_ADD, -1, session(1), list), 1);
  ve({"CREATE TRIGGER refuse BEFORE UPDATE ON abschnitt BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
      "CREATE TRIGGER refuse2 BEFORE DELETE ON abschnitt BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
      "CREATE TRIGGER refuse3 BEFORE INSERT ON abschnitt BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  const std::vector<int> ops = {VERDEF_CHANGE, VERDEF_ADD, VERDEF_DELETE};
  for (int op : ops) {
    EXPECT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, op, list[0].iId, session(5), list), 0) << op;
    ASSERT_EQ(list.size(), 1u) << op;
    EXPECT_EQ(list[0].iNr, 1) << op;
  }
  EXPECT_EQ(value(DB_CLUB, "SELECT anzabschnitt FROM veranstaltung"), "1");
  takeBoxes();
}

TEST_F(VerdefTest, DeletingASessionDetachesItsEventsAndRemovesItsOfficials) {
  // Club: the events keep their meet without a session.
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, anzabschnitt) VALUES (0, 'A', 0, 0, -1, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (4, 0, 1, 20240610)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart, sortpos)"
      " VALUES (0, 0, 4, 1, 1, 100, 0, 3)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt) VALUES (0, 0, 4)"});
  std::vector<VERDEF_ABSCHNITT> list;
  ASSERT_EQ(verdefLoadSessionRows(VERDEF_DB_CLUB, 0, list), 1);
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_DELETE, 4, {}, list), 1);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(club("SELECT abschnitt, sortpos FROM wettkampf"), (std::vector<std::string>{"-1|-1"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT anzabschnitt FROM veranstaltung"), "0");
  EXPECT_EQ(count(DB_CLUB, "kampfrichterabschnitt"), 0);

  // Competition meet 7: its events become events without a session.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (7, 'B')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (2, 7, 1, 20240610, 0)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (0, 2, 0, 1, 100, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (1, 2, NULL, 2, 100, 0, 1)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt) VALUES (0, 0, 2)"});
  ASSERT_EQ(verdefLoadSessionRows(VERDEF_DB_COMPETITION, 7, list), 1);
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_COMPETITION, 7, VERDEF_DELETE, 2, {}, list), 1);
  EXPECT_EQ(comp("SELECT abschnitt, unzugeordnet, sortpos FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"-7|1|-1", "-7|1|-1"}));
  EXPECT_EQ(count(DB_COMPETITION, "kampfrichterabschnitt"), 0);
}

TEST_F(VerdefTest, SessionZeroLeavesTheUnassignedEventsOfMeetZero) {
  // Meet 0 has events without a session (abschnitt -0 = 0); meet 1 has the session with id 0.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (0, 'A'), (1, 'B')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 1, 1, 20240610, 0)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (5, 0, 1, 20240610, 0)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (0, 0, 1, 1, 100, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (1, 0, 0, 2, 100, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (2, 5, 0, 3, 100, 0, 1)"});
  std::vector<VERDEF_ABSCHNITT> list;
  ASSERT_EQ(verdefLoadSessionRows(VERDEF_DB_COMPETITION, 1, list), 1);
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_COMPETITION, 1, VERDEF_DELETE, 0, {}, list), 1);
  EXPECT_EQ(comp("SELECT id, abschnitt, unzugeordnet FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"0|0|1", "1|-1|1", "2|5|0"}));

  // The cascade of a session delete passes them over as well.
  wk({"INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 1, 1, 20240610, 0)"});
  ASSERT_EQ(dbDeleteCascadeWk("abschnitt", "id", 0, ""), 1);
  EXPECT_EQ(comp("SELECT id, abschnitt, unzugeordnet FROM wettkampf WHERE id = 0"), (std::vector<std::string>{"0|0|1"}));
}

TEST_F(VerdefTest, DeletingACompetitionMeetTakesItsEventsWithoutSession) {
  wk({"INSERT INTO veranstaltung (id, name) VALUES (0, 'A'), (3, 'B')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 3, 1, 20240610, 0)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (5, 0, 1, 20240610, 0)",
      // meet 0: one event in session 5, one without a session (abschnitt 0 like session 0 of meet 3)
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (0, 5, 0, 1, 100, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (1, 0, 1, 2, 100, 0, 1)",
      // meet 3: one event in session 0, one without a session
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (2, 0, 0, 1, 100, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (3, -3, 1, 2, 100, 0, 1)"});
  ASSERT_EQ(verdefDeleteMeetRows(VERDEF_DB_COMPETITION, 3), 1);
  EXPECT_EQ(comp("SELECT id FROM wettkampf ORDER BY id"), (std::vector<std::string>{"0", "1"}));
  ASSERT_EQ(verdefDeleteMeetRows(VERDEF_DB_COMPETITION, 0), 1);
  EXPECT_EQ(count(DB_COMPETITION, "wettkampf"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "veranstaltung"), 0);
}

TEST_F(VerdefTest, PoolsAreListedWithTheirLanes) {
  wk({"INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (0, 'Halle', 25, 1, 8)"});
  std::vector<VERDEF_POOL> pools;
  ASSERT_EQ(verdefQueryPools(pools), 1);
  ASSERT_EQ(pools.size(), 1u);
  EXPECT_EQ(verdefPoolText(pools[0]), "Halle (Bahn 1 bis 8)");
}

}  // namespace
