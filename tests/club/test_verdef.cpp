// Meet definitions in both databases: the meet list and its preselection, creating, saving and reading
// the general data with the contact rows, deleting and duplicating a meet, the sessions with their
// check, their store and what a delete leaves behind, and the events, rankings and qualifying times.
#include <gtest/gtest.h>

#include <functional>

#include "club/verdef.h"
#include "club_test.h"
#include "db/cascade.h"

namespace {

// Base fixture for tests against the club and the competition database. Most tests write rows with
// SQL or through the verdef functions, call the function under test, and then compare the stored
// rows, the working list and the collected message boxes.
class VerdefTest : public ClubDataTest {
 protected:
  // Each result row comes back as one string with its columns joined by "|". Bars inside a stored
  // text look the same as column borders, which matters when a bank text is compared.
  static std::vector<std::string> club(const std::string& sql) { return rows(DB_CLUB, sql); }
  static std::vector<std::string> comp(const std::string& sql) { return rows(DB_COMPETITION, sql); }

  // Builds a session on 10.06.2024 without setting its id. Times are HHMMSS numbers, so 140000 is
  // 14:00:00. An end of 0 means no planned end and a pool of -1 means none chosen; the session
  // checks depend on both defaults.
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
  // The ids run 0, 1, 2 while the dates run May, 10 June, 1 June. The expected list order by date
  // is therefore 1, 2, 0, which neither ascending nor descending ids would give.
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
  // The item is the list index plus one, as item 0 is the entry for a new meet. On 25.05. the May
  // meet is over and the one of 01.06. comes next; it stands at index 1, so item 2 is chosen.
  for (const auto& [today, item] : cases) EXPECT_EQ(verdefMeetChoice(meets, today), item) << today;
  // A host's editor keeps to a stored meet: the nearest when none has begun, the latest when all
  // have; otherwise as above.
  const std::pair<std::int64_t, int> host[] = {
      {20240605, 1}, {20240615, 1}, {20240101, 3}, {20240610, 1}, {20240525, 2}};
  // The third argument replaces both cases that gave 0 above. On 01.01. the nearest meet is the
  // one in May, last in the list and so item 3; on 15.06. the latest one is item 1.
  for (const auto& [today, item] : host) EXPECT_EQ(verdefMeetChoice(meets, today, true), item) << today;
  // With no stored meet there is nothing to keep to, so the host's variant also falls back to item
  // 0.
  EXPECT_EQ(verdefMeetChoice({}, 20240605, true), 0);
}

TEST_F(VerdefTest, CompetitionMeetListTakesTheDayAndPoolOfSessionOne) {
  // Session number 2 has the lower id and is inserted first, with another day and no pool. Taking
  // the first row or the lowest id would give 02.06. instead of 01.06., so the test fails unless
  // the session is picked by its number.
  wk({"INSERT INTO anlage (id, name, bahnlaenge, erstebahn, letztebahn) VALUES (3, 'Halle', 50, 1, 8)",
      "INSERT INTO veranstaltung (id, name) VALUES (0, 'Ohne Abschnitt')",
      "INSERT INTO veranstaltung (id, name) VALUES (1, 'Mit Abschnitt')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 1, 2, 20240602, -1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240601, 3)"});
  std::vector<VERDEF_MEET_ROW> meets;
  ASSERT_EQ(verdefQueryMeets(VERDEF_DB_COMPETITION, meets), 1);
  ASSERT_EQ(meets.size(), 2u);
  EXPECT_EQ(verdefMeetText(meets[0]), "01.06.2024 - Mit Abschnitt");
  // The competition meet stores no pool length here; the 50 comes from pool 3 by way of session
  // number 1.
  EXPECT_EQ(meets[0].iBahnlaenge, 50);
  // Without session number 1 there is no date. The meet is still listed, after the dated one and
  // with an empty date text.
  EXPECT_EQ(verdefMeetText(meets[1]), " - Ohne Abschnitt");
}

TEST_F(VerdefTest, NewMeetsCarryOnlyTheirFirstColumns) {
  // The return value is the id of the new row, and an empty table starts at 0. A result of 0 is
  // thus a success, and callers have to test for a negative value to find a failure.
  EXPECT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  // The given day fills both the first and the last date, and a contact of -1 says that no address
  // row is linked yet.
  EXPECT_EQ(club("SELECT name, kontakt, datumvon, datumbis FROM veranstaltung"),
            (std::vector<std::string>{"Neue Veranstaltung|-1|20240615|20240615"}));
  // A competition meet refers to two person rows, the responsible person and the entry address.
  // Creation leaves both at -1; the first save makes the rows.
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
  // The eight places are surname, first name, street, postcode, town, phone, fax and e-mail, in
  // the order of the address columns. Other tests use the indexes directly: 0 is the name and 5
  // the phone.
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
  // Three columns are selected but six parts appear, because the four bank fields are stored in
  // the single column bankverbindung with bars between them.
  EXPECT_EQ(club("SELECT meldeschlusszeit, bankverbindung, zeitnahme FROM veranstaltung WHERE id = 0"),
            (std::vector<std::string>{"93000|SV Nord|Förde Sparkasse|DE02 1234|NOLADE21KIE|2"}));
  // Reading goes into a fresh object, so each value compared below must have come from the
  // database and not from the object that was saved.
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
  // The single row with the full text also shows that the second statement inside the name was not
  // run: the table still exists.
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
  // Both references were -1 after creation, so this first save adds one row for the responsible
  // person and one for the entry address.
  EXPECT_EQ(count(DB_COMPETITION, "person"), 2);
  m.aMeldeadresse[0] = "Meldestelle";
  ASSERT_EQ(verdefWriteMeetWk(0, m), 0);
  // The second save finds both references set and updates those rows in place. If it inserted
  // instead, the count would rise to 4 and the old rows would be left without a meet.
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
  // The new meet gets id 0 and contact -1. The entry address saved next has the same values as the
  // athlete's address 5, the tempting row to reuse.
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  VERDEF_MEET m;
  m.zName = "A";
  m.aMeldeadresse = {"Meier", "Anna", "Hafenstr. 1", "24103", "Kiel", "", "", ""};
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  const std::string contact = value(DB_CLUB, "SELECT kontakt FROM veranstaltung WHERE id = 0");
  // Address 5 belongs to an athlete, so it must not be shared despite its equal values: a later
  // change of the meet's contact would otherwise alter the athlete's own data.
  EXPECT_NE(contact, "5");
  EXPECT_NE(contact, "-1");
  // Index 5 is the phone. The contact row now belongs to the meet, so the second save changes it
  // in place and the stored id stays the same.
  m.aMeldeadresse[5] = "0431 99";
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  EXPECT_EQ(value(DB_CLUB, "SELECT kontakt FROM veranstaltung WHERE id = 0"), contact);
  // The athlete's phone is still empty while the contact row has the new number, which proves that
  // the two are separate rows.
  EXPECT_EQ(club("SELECT tel FROM adresse WHERE id = 5"), (std::vector<std::string>{""}));
  EXPECT_EQ(club("SELECT tel FROM adresse WHERE id = " + contact), (std::vector<std::string>{"0431 99"}));

  // A meet whose stored contact is a club's address gets its own row; the club's stays.
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt) VALUES (1, 'B', 0, 0, 0)"});
  m.aMeldeadresse = {"SV Nord", "geändert", "", "", "", "", "", ""};
  // Contact 0 is the address of the club "SV Nord". Updating it in place would put "geändert" into
  // the club's own row, so the save has to move the meet to another address.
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
  // The fixture already holds addresses, so the count is taken as a base and the test compares the
  // difference.
  const std::int64_t addresses = count(DB_CLUB, "adresse");
  m.aMeldeadresse = {"Meldestelle", "", "", "", "", "", "", "m@example.org"};
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  ASSERT_EQ(verdefWriteMeetVe(1, m), 1);
  // Two saves with equal values add one row in total: the second meet finds the row made for the
  // first and links to it.
  EXPECT_EQ(count(DB_CLUB, "adresse"), addresses + 1);
  EXPECT_EQ(club("SELECT COUNT(DISTINCT kontakt) FROM veranstaltung"), (std::vector<std::string>{"1"}));
}

TEST_F(VerdefTest, ASaveWithoutMeetInsertsOne) {
  VERDEF_MEET m;
  m.zName = "Ohne Id";
  m.iMaxStarts = 3;
  // Id -1 asks for an insert, and the result is the new id. An id of 0 or more that is not stored
  // is refused instead, as another test shows.
  EXPECT_EQ(verdefWriteMeetVe(-1, m), 0);
  EXPECT_EQ(club("SELECT id, name, kontakt, maxstarts FROM veranstaltung"), (std::vector<std::string>{"0|Ohne Id|-1|3"}));
  EXPECT_EQ(verdefWriteMeetWk(-1, m), 0);
  EXPECT_EQ(comp("SELECT id, name, maxstarts FROM veranstaltung"), (std::vector<std::string>{"0|Ohne Id|3"}));
  // The insert path for the competition also creates both person rows, even though no contact was
  // filled in.
  EXPECT_EQ(count(DB_COMPETITION, "person"), 2);
}

TEST_F(VerdefTest, BankFieldsAreSplitAtTheBar) {
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, bankverbindung) VALUES"
      " (0, 'A', 0, 0, -1, 'Inhaber|Bank|DE|BIC|mehr'),"
      " (1, 'B', 0, 0, -1, 'nur Inhaber')"});
  VERDEF_MEET m;
  ASSERT_EQ(verdefReadMeetVe(0, m), 1);
  // The fourth part ends at the next bar, so "mehr" does not become part of the BIC.
  EXPECT_EQ(m.zBic, "BIC");
  ASSERT_EQ(verdefReadMeetVe(1, m), 1);
  // The same object is read into again. It still held "Bank" and "BIC" from the first meet, so the
  // empty values below show that parts missing in the stored text are cleared and not left over.
  EXPECT_EQ(m.zBankKonto, "nur Inhaber");
  EXPECT_EQ(m.zBankName, "");
  EXPECT_EQ(m.zBic, "");
}

TEST_F(VerdefTest, ASeparatorInABankFieldIsRefusedAndThePurposeAfterTheFieldsIsKept) {
  const std::string stored = "Inhaber|Bank|DE02|BIC|Meldegeld TSV";
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt, bankverbindung) VALUES"
      " (0, 'A', 20240601, 20240601, -1, '" + stored + "')"});
  VERDEF_MEET m;
  ASSERT_EQ(verdefReadMeetVe(0, m), 1);
  const struct {
    // A pointer to member lets one loop put the bar into a different field each time and match it
    // with the caption expected in the message.
    std::string VERDEF_MEET::*field;
    const char* caption;
  } cases[] = {{&VERDEF_MEET::zBankKonto, "Kontoinhaber"},
               {&VERDEF_MEET::zBankName, "Kreditinstitut"},
               {&VERDEF_MEET::zIban, "IBAN"},
               {&VERDEF_MEET::zBic, "BIC"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each round starts from a copy of the loaded meet, so exactly one field holds a bar and the
    // message must name that one.
    VERDEF_MEET bad = m;
    // The name is changed as well: if the save wrote other columns before refusing, the comparison
    // with "A" below would show it.
    bad.zName = "geändert";
    bad.*c.field = "Sparkasse | Filiale";
    EXPECT_EQ(verdefWriteMeetVe(0, bad), -1);
    EXPECT_EQ(takeBoxes(), (std::vector<std::string>{"Das Zeichen \"|\" ist im Feld \"" + std::string(c.caption) +
                                                     "\" nicht möglich: es trennt die Teile der gespeicherten "
                                                     "Bankverbindung. Die Veranstaltung wurde nicht gespeichert."}));
    // Both the name and the bank text are as before, so the refusal comes before any column of the
    // meet is changed.
    EXPECT_EQ(club("SELECT name, bankverbindung FROM veranstaltung"), (std::vector<std::string>{"A|" + stored}));
    // Nor is a new meet written.
    EXPECT_EQ(verdefWriteMeetVe(-1, bad), -1);
    // Takes away the message of the second refusal. Left in place, it would be mixed with the
    // message that the next round compares.
    takeBoxes();
    EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 1);
  }

  // A save changes the four fields and keeps the purpose after them; a text of fewer fields has none.
  m.zIban = "DE99";
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  // Only the third part changes. The fifth part, "Meldegeld TSV", has no field among the four
  // written here, so it is carried over from the stored text.
  EXPECT_EQ(club("SELECT bankverbindung FROM veranstaltung"),
            (std::vector<std::string>{"Inhaber|Bank|DE99|BIC|Meldegeld TSV"}));
  // The object was loaded while the purpose was still stored. Since the next save writes no
  // purpose, that part must be taken from the text in the database at the time of saving and not
  // from the object.
  ve({"UPDATE veranstaltung SET bankverbindung = 'nur|drei|Felder'"});
  ASSERT_EQ(verdefWriteMeetVe(0, m), 0);
  EXPECT_EQ(club("SELECT bankverbindung FROM veranstaltung"), (std::vector<std::string>{"Inhaber|Bank|DE99|BIC"}));
  EXPECT_TRUE(takeBoxes().empty());

  // The competition database keeps each field in a column of its own: there the bar is a character.
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_COMPETITION, 20240615), 0);
  VERDEF_MEET wk;
  wk.zName = "Host";
  wk.zBankName = "Sparkasse | Filiale";
  // No refusal here: splitting at the bar concerns the club's joined column alone, so the check
  // must not be moved into code that both databases share.
  ASSERT_EQ(verdefWriteMeetWk(0, wk), 0);
  EXPECT_EQ(comp("SELECT bankinstitut FROM veranstaltung"), (std::vector<std::string>{"Sparkasse | Filiale"}));
}

TEST_F(VerdefTest, SavingAMeetThatIsNoLongerStoredWritesNothing) {
  VERDEF_MEET m;
  m.zName = "weg";
  m.aMeldeadresse[0] = "Kontakt";
  // Base count for the club's addresses. The meet below has a contact name, so a save that made
  // the contact row first would raise it.
  const std::int64_t addresses = count(DB_CLUB, "adresse");
  // No meet 7 is stored in either database. The result is -1, and the counts below show that
  // neither a meet nor a contact or person row is left behind by the failed save.
  EXPECT_EQ(verdefWriteMeetVe(7, m), -1);
  EXPECT_EQ(verdefWriteMeetWk(7, m), -1);
  EXPECT_EQ(count(DB_CLUB, "veranstaltung"), 0);
  EXPECT_EQ(count(DB_CLUB, "adresse"), addresses);
  EXPECT_EQ(count(DB_COMPETITION, "person"), 0);
  // One message for each of the two refused saves; the vector is built as two copies of the same
  // text.
  EXPECT_EQ(takeBoxes(), (std::vector<std::string>(2, "Die Veranstaltung ist nicht mehr in der Datenbank gespeichert.")));
  std::vector<VERDEF_ABSCHNITT> list;
  // The session itself is valid, so the refusal comes from the missing meet. The working list must
  // stay empty too, or the page would show a session that is not stored.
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
  // Integer division spreads the events over the sessions: e / 3 is 0 for events 0 to 2 and 1 for
  // events 3 to 5. Every event gets one ranking and one qualifying time of the same id.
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
  // The result is the id of the copy, here 1 since meet 0 is the only one stored.
  const std::int64_t copy = verdefDuplicateMeetVe(0);
  ASSERT_EQ(copy, 1);
  EXPECT_EQ(club("SELECT name, zeitnahme FROM veranstaltung WHERE id = 1"),
            (std::vector<std::string>{"Herbstpokal (dupliziert)|2"}));
  EXPECT_EQ(count(DB_CLUB, "abschnitt", "veranstaltung = 1"), 2);
  EXPECT_EQ(club("SELECT nr FROM abschnitt WHERE veranstaltung = 1 ORDER BY nr"),
            (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(count(DB_CLUB, "wettkampf", "veranstaltung = 1"), 6);
  // Counts copied events whose session is not one of the copy. It must be 0: the session ids have
  // to be translated from old to new, otherwise the copy's events would hang on sessions of the
  // original.
  EXPECT_EQ(count(DB_CLUB, "wettkampf",
                  "veranstaltung = 1 AND abschnitt NOT IN (SELECT id FROM abschnitt WHERE veranstaltung = 1)"),
            0);
  // Rankings and qualifying times refer to events by id, so they too need the new event ids. Six
  // each means one for every copied event.
  EXPECT_EQ(count(DB_CLUB, "wertung", "wettkampf IN (SELECT id FROM wettkampf WHERE veranstaltung = 1)"), 6);
  EXPECT_EQ(count(DB_CLUB, "pflichtzeit", "wettkampf IN (SELECT id FROM wettkampf WHERE veranstaltung = 1)"), 6);
  // The original keeps all seven of its events, the six in sessions and the one without, so the
  // events were copied and not moved.
  EXPECT_EQ(count(DB_CLUB, "wettkampf", "veranstaltung = 0"), 7);
}

TEST_F(VerdefTest, SessionChecksInOrder) {
  // The competition flag switches on the demand for a pool; an empty fault text means that the
  // list is accepted.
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
    // The check sorts the list it is given, so it needs a list it may change, and each case is
    // copied out of the constant table first.
    std::vector<VERDEF_ABSCHNITT> list = c.list;
    EXPECT_EQ(verdefSessionFault(list, c.competition), c.fault);
  }
  std::vector<VERDEF_ABSCHNITT> list = {session(2), session(1)};
  // Called for its side effect: the sessions go in as 2, 1 and must come out as 1, 2. Callers that
  // hold an index into the list must look it up again after the check.
  verdefSessionFault(list, false);
  EXPECT_EQ(list[0].iNr, 1);
  EXPECT_EQ(verdefSessionText(list[0]), "1 - 10.06.2024");
}

TEST_F(VerdefTest, ClubSessionsAreStoredAndARefusedOneChangesNothing) {
  ASSERT_EQ(verdefCreateMeet(VERDEF_DB_CLUB, 20240615), 0);
  std::vector<VERDEF_ABSCHNITT> list;
  // Here 1 means stored and 0 refused, unlike the meet functions, which return an id. Adding
  // passes -1 because there is no session to point to yet.
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_ADD, -1, session(1, 90000), list), 1);
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_ADD, -1, session(2, 150000), list), 1);
  // The sessions get the ids 0 and 1 in the order of adding; the working list needs these ids for
  // later changes and deletes.
  EXPECT_EQ(club("SELECT id, nr, datum, zeit FROM abschnitt ORDER BY nr"),
            (std::vector<std::string>{"0|1|20240610|90000", "1|2|20240610|150000"}));
  // The meet keeps its own number of sessions, and storing a session has to update it along with
  // the session row.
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
  // The triggers abort every write to the session table. The checks before it still pass, so the
  // failure happens inside the database, after the new list has been accepted.
  ve({"CREATE TRIGGER refuse BEFORE UPDATE ON abschnitt BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
      "CREATE TRIGGER refuse2 BEFORE DELETE ON abschnitt BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
      "CREATE TRIGGER refuse3 BEFORE INSERT ON abschnitt BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  const std::vector<int> ops = {VERDEF_CHANGE, VERDEF_ADD, VERDEF_DELETE};
  for (int op : ops) {
    // Number 5 is free, so no check refuses it and the 0 comes from the failed statement. The list
    // must then still hold the one session with number 1, for a change, an add and a delete alike.
    EXPECT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, op, list[0].iId, session(5), list), 0) << op;
    ASSERT_EQ(list.size(), 1u) << op;
    EXPECT_EQ(list[0].iNr, 1) << op;
  }
  // No trigger guards the meet table, so a count changed in spite of the failed session statement
  // would show here.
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
  // The store function works on a loaded list and a session id, so the rows are read first. The
  // session is then found by its id 4, not by its number 1.
  ASSERT_EQ(verdefLoadSessionRows(VERDEF_DB_CLUB, 0, list), 1);
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_CLUB, 0, VERDEF_DELETE, 4, {}, list), 1);
  EXPECT_TRUE(list.empty());
  // The event stays in the meet but loses both its session and its place in the session's order: 4
  // and 3 both become -1.
  EXPECT_EQ(club("SELECT abschnitt, sortpos FROM wettkampf"), (std::vector<std::string>{"-1|-1"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT anzabschnitt FROM veranstaltung"), "0");
  // Assignments of officials to the deleted session go with it; left behind, they would attach to
  // a later session that gets the same id.
  EXPECT_EQ(count(DB_CLUB, "kampfrichterabschnitt"), 0);

  // Competition meet 7: its events become events without a session.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (7, 'B')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (2, 7, 1, 20240610, 0)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (0, 2, 0, 1, 100, 0, 1)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, distanz, schwimmart, gens) VALUES (1, 2, NULL, 2, 100, 0, 1)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt) VALUES (0, 0, 2)"});
  ASSERT_EQ(verdefLoadSessionRows(VERDEF_DB_COMPETITION, 7, list), 1);
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_COMPETITION, 7, VERDEF_DELETE, 2, {}, list), 1);
  // The competition event table has no meet column, so an event without session carries the
  // negated meet id, -7 here, and the mark unzugeordnet = 1. The event whose mark was NULL is
  // treated like the one with 0, as belonging to the session.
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
  // Events 0 and 1 both have abschnitt 0 and differ in the mark alone. A delete that looked only
  // at abschnitt would give event 0 of meet 0 to meet 1.
  ASSERT_EQ(verdefStoreSession(VERDEF_DB_COMPETITION, 1, VERDEF_DELETE, 0, {}, list), 1);
  // Event 1 moves to -1, the negated id of meet 1. Event 0 keeps its mark and so stays with meet
  // 0, and event 2 in session 5 is not touched.
  EXPECT_EQ(comp("SELECT id, abschnitt, unzugeordnet FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"0|0|1", "1|-1|1", "2|5|0"}));

  // The cascade of a session delete passes them over as well.
  wk({"INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 1, 1, 20240610, 0)"});
  // The general cascade has to heed the mark as well: deleting session 0 by this path must leave
  // event 0, whose abschnitt is 0 too.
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
  // Meet 3 takes event 2 through its session 0 and event 3 through the value -3 with the mark.
  // Event 1 also has abschnitt 0, but its mark says that it belongs to meet 0, so it remains.
  ASSERT_EQ(verdefDeleteMeetRows(VERDEF_DB_COMPETITION, 3), 1);
  EXPECT_EQ(comp("SELECT id FROM wettkampf ORDER BY id"), (std::vector<std::string>{"0", "1"}));
  // Now meet 0 goes: event 0 by way of session 5, and event 1 because the negated meet id is 0 and
  // the mark is set.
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

// ---------------------------------------------------------------------------------------------
// Events, rankings and qualifying times

class VerdefEventTest : public VerdefTest {
 protected:
  // Builds an event of 100 m that passes the checks as long as its number is at least 1 and not
  // already taken. The session -1 means none. The last argument is the round: 5 is the final, and
  // 1 is used for the heat that may share a number with it.
  static VERDEF_WETTKAMPF event(std::int64_t nr, std::int64_t session = -1, std::int64_t art = 0) {
    VERDEF_WETTKAMPF e;
    e.iNr = nr;
    e.iAbschnitt = session;
    e.iAnz = 1;
    e.iDistanz = 100;
    e.iGens = 1;
    e.iArt = art;
    return e;
  }
  // Gives the event ids in list order, so one comparison covers both which events are present and
  // how they are sorted.
  static std::vector<std::int64_t> ids(const std::vector<VERDEF_WETTKAMPF>& list) {
    std::vector<std::int64_t> out;
    for (const VERDEF_WETTKAMPF& e : list) out.push_back(e.iId);
    return out;
  }
  // Club meet 0 with sessions 1 (id 0) and 2 (id 1); competition meet 0 likewise.
  static void meets() {
    // Session ids start at 0 while their numbers start at 1. An id of 0 is thus a real session
    // here, and code that took 0 for "none" would fail the tests.
    ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt) VALUES (0, 'A', 20240610, 20240610, -1)",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 20240610), (1, 0, 2, 20240610)"});
    wk({"INSERT INTO veranstaltung (id, name) VALUES (0, 'A')",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 0, 1, 20240610, 0),"
        " (1, 0, 2, 20240610, 0)"});
  }
  // Runs the same steps against the club and then the competition database, and names the database
  // when a check fails. A failed ASSERT leaves only the lambda for that database, so the other one
  // is still tested and the code after both() still runs.
  static void both(const std::function<void(int)>& f) {
    for (int database : {VERDEF_DB_CLUB, VERDEF_DB_COMPETITION}) {
      SCOPED_TRACE(database == VERDEF_DB_CLUB ? "club" : "competition");
      f(database);
    }
  }
  static DB_CONNECTION conn(int database) { return database == VERDEF_DB_CLUB ? DB_CLUB : DB_COMPETITION; }
};

TEST_F(VerdefEventTest, EventChecks) {
  struct Case {
    std::vector<VERDEF_WETTKAMPF> events;
    std::string fault;
  };
  // 600 back for 500 paid breaks the rule; the copy below with 500 back for 500 paid sits on the
  // bound and is accepted.
  VERDEF_WETTKAMPF refund = event(1);
  refund.iMeldegeld = 500;
  refund.iMeldegeldRueck = 600;
  VERDEF_WETTKAMPF equal = refund;
  equal.iMeldegeldRueck = 500;
  VERDEF_WETTKAMPF noSwimmers = event(2);
  noSwimmers.iAnz = 0;
  // The first case puts number 3 between the two sevens, so duplicates have to be found when they
  // are not neighbours. In the last one a heat, a final and another heat share a number, and the
  // pair in between must not hide the second heat.
  const Case cases[] = {
      {{event(7), event(3), event(7)}, "Die Wettkampf-Nr. 7 kann nur einmal vergeben werden."},
      {{event(2), event(0)}, "Die kleinste Wettkampfnummer muss mindestens 1 sein."},
      {{refund}, "Es darf nicht mehr Meldegeld zurückerstattet werden, als gezahlt wurde."},
      {{equal}, ""},
      {{noSwimmers}, "Die Anzahl der pro Start antretenden Sportler darf nicht kleiner 1 sein."},
      // A heat and its final share their number, also around a third event of that number.
      {{event(3, -1, 1), event(3, -1, 5)}, ""},
      {{event(3, -1, 1), event(3, -1, 5), event(3, -1, 1)}, "Die Wettkampf-Nr. 3 kann nur einmal vergeben werden."},
  };
  for (const Case& c : cases) {
    // The check takes a list it may change, so it gets a copy of the constant case.
    std::vector<VERDEF_WETTKAMPF> list = c.events;
    EXPECT_EQ(verdefEventFault(list), c.fault);
  }
}

TEST_F(VerdefEventTest, EventsAreStoredAndARefusedOneChangesNothing) {
  meets();
  both([&](int db) {
    std::vector<VERDEF_WETTKAMPF> list;
    VERDEF_WETTKAMPF e = event(7, 0);
    e.zName = "100m 'Kraul'";
    // The list starts empty and so does the table, so the two events receive the ids 0 and 1,
    // which the checks below rely on.
    ASSERT_EQ(verdefStoreEvent(db, 0, VERDEF_ADD, e, list), 1);
    ASSERT_EQ(verdefStoreEvent(db, 0, VERDEF_ADD, event(8, 1), list), 1);
    EXPECT_EQ(ids(list), (std::vector<std::int64_t>{0, 1}));
    // Number 7 twice: refused with the message, the list and the table as they were.
    VERDEF_WETTKAMPF twice = list[1];
    // Number and distance are both changed on a copy. After the refusal the list must show 8 and
    // 100 again; a partly applied change would show up in one of them.
    twice.iNr = 7;
    twice.iDistanz = 1500;
    EXPECT_EQ(verdefStoreEvent(db, 0, VERDEF_CHANGE, twice, list), 0);
    EXPECT_EQ(takeBoxes(), (std::vector<std::string>{"Die Wettkampf-Nr. 7 kann nur einmal vergeben werden."}));
    EXPECT_EQ(list[1].iNr, 8);
    EXPECT_EQ(list[1].iDistanz, 100);
    // Number 8 is taken by the second event, so adding is refused in the same way as changing, and
    // neither the list nor the table grows.
    EXPECT_EQ(verdefStoreEvent(db, 0, VERDEF_ADD, event(8), list), 0);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(count(conn(db), "wettkampf"), 2);
    // Empties the message collection, because the pass for the other database expects exactly one
    // message at its first refusal.
    takeBoxes();
    // A distance without a form item is stored as it is.
    twice.iNr = 9;
    twice.iDistanz = 1000;
    // The same copy is accepted once its number 9 is free, which shows that the refusals above
    // left nothing behind that blocks a later change.
    ASSERT_EQ(verdefStoreEvent(db, 0, VERDEF_CHANGE, twice, list), 1);
    const std::string distance = db == VERDEF_DB_CLUB ? "laenge" : "distanz";
    // The two databases name the distance column differently, so the query is put together for
    // each of them.
    EXPECT_EQ(value(conn(db), "SELECT nr || '|' || " + distance + " FROM wettkampf WHERE id = 1"), "9|1000");
    // Competition texts go in as values.
    if (db == VERDEF_DB_COMPETITION) {
      EXPECT_EQ(value(conn(db), "SELECT name FROM wettkampf WHERE id = 0"), e.zName);
    }
  });
  // New events are stored with position 0, meaning not yet numbered; the loading function gives
  // such events a position.
  EXPECT_EQ(club("SELECT veranstaltung, abschnitt, sortpos FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"0|0|0", "0|1|0"}));
  // The mark 0 goes with a real session id. The first event has abschnitt 0, which without the
  // mark would read like an unassigned event of meet 0.
  EXPECT_EQ(comp("SELECT abschnitt, unzugeordnet FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"0|0", "1|0"}));
}

TEST_F(VerdefEventTest, AnEventWithoutSessionIsStoredInItsDatabasesMarking) {
  // Meet id 3 keeps the two ways of storing apart: the club writes -1 for every event without
  // session, the competition the negated meet id, -3.
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt) VALUES (3, 'A', 0, 0, -1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 3, 1, 20240610)"});
  wk({"INSERT INTO veranstaltung (id, name) VALUES (3, 'A')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 3, 1, 20240610, 0)"});
  both([&](int db) {
    std::vector<VERDEF_WETTKAMPF> list;
    ASSERT_EQ(verdefStoreEvent(db, 3, VERDEF_ADD, event(1), list), 1);
    ASSERT_EQ(verdefStoreEvent(db, 3, VERDEF_ADD, event(2, 0), list), 1);
    // Loaded again as an event without session, which a change assigns to the session.
    std::vector<VERDEF_WETTKAMPF> loaded;
    ASSERT_EQ(verdefLoadEventRows(db, 3, loaded), 1);
    // Loading gives the event of the session first and the one without session after it. Putting
    // the unassigned events in front is the work of verdefSortEvents.
    ASSERT_EQ(ids(loaded), (std::vector<std::int64_t>{1, 0}));
    // In memory both databases use -1 for no session. The competition's -3 and its mark are
    // translated on loading and have to be translated back on storing.
    EXPECT_EQ(loaded[1].iAbschnitt, -1);
    EXPECT_EQ(loaded[1].iAbschnittNr, 0);
    VERDEF_WETTKAMPF moved = loaded[1];
    moved.iAbschnitt = 0;
    // The event goes into session 0 and then out again. The second step must restore the original
    // marking, and the table contents compared below show whether it did.
    ASSERT_EQ(verdefStoreEvent(db, 3, VERDEF_CHANGE, moved, loaded), 1);
    moved.iAbschnitt = -1;
    ASSERT_EQ(verdefStoreEvent(db, 3, VERDEF_CHANGE, moved, loaded), 1);
  });
  EXPECT_EQ(club("SELECT abschnitt FROM wettkampf ORDER BY id"), (std::vector<std::string>{"-1", "0"}));
  // Besides the value, the mark has to follow each move: event 0 ends at -3 with mark 1, as if it
  // had never been assigned.
  EXPECT_EQ(comp("SELECT abschnitt, unzugeordnet FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"-3|1", "0|0"}));
}

TEST_F(VerdefEventTest, LoadingNumbersMissingPositionsAndShowsUnassignedEventsFirst) {
  meets();
  // Session 1: numbers 3, 1, 2 without positions; session 2: number 5 at position 4 and 6 without;
  // one event without session.
  ve({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, gens, laenge, schwimmart, anz) VALUES"
      " (0, 0, 0, 3, 0, 1, 100, 0, 1), (1, 0, 0, 1, 0, 1, 100, 0, 1), (2, 0, 0, 2, 0, 1, 100, 0, 1),"
      " (3, 0, 1, 5, 4, 1, 100, 0, 1), (4, 0, 1, 6, 0, 1, 100, 0, 1), (5, 0, -1, 9, -1, 1, 100, 0, 1)"});
  // Competition meet 0: its event without session has abschnitt -0, the id of session 0.
  wk({"INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, distanz, schwimmart, gens, anz) VALUES"
      " (0, 0, NULL, 3, 0, 100, 0, 1, 1), (1, 0, 0, 1, 0, 100, 0, 1, 1), (2, 0, 0, 2, 0, 100, 0, 1, 1),"
      " (3, 1, 0, 5, 4, 100, 0, 1, 1), (4, 1, 0, 6, 0, 100, 0, 1, 1), (5, 0, 1, 9, -1, 100, 0, 1, 1)"});
  both([&](int db) {
    std::vector<VERDEF_WETTKAMPF> list;
    ASSERT_EQ(verdefLoadEventRows(db, 0, list), 1);
    // Loading writes as well as reads: a position of 0 is replaced by the event's place by number
    // within its session. Numbers 3, 1, 2 give 3, 1, 2. In session 2 number 6 is second and gets
    // 2, while the stored 4 is kept, as is the -1 of the unassigned event.
    EXPECT_EQ(rows(conn(db), "SELECT sortpos FROM wettkampf ORDER BY id"),
              (std::vector<std::string>{"3", "1", "2", "4", "2", "-1"}));
    verdefSortEvents(list);
    // Event 5 without session leads, then session 1 by position with 1, 2, 0. In session 2 event 4
    // at position 2 stands before event 3 at position 4, although its number is the higher one.
    EXPECT_EQ(ids(list), (std::vector<std::int64_t>{5, 1, 2, 0, 4, 3}));
    // The first event of session 2 does not move up into session 1; within a session it moves.
    EXPECT_EQ(verdefMoveEventRows(db, 0, 4, -1, list), 0);
    // Event 1 has event 5 above it in the list, but that one has no session, so there is nothing
    // to change places with.
    EXPECT_EQ(verdefMoveEventRows(db, 0, 1, -1, list), 0);
    // Event 3 is the last of the last session and cannot go down; like the other moves past an
    // edge this returns 0.
    EXPECT_EQ(verdefMoveEventRows(db, 0, 3, 1, list), 0);
    // Events 2 and 1 are neighbours in session 1, so they exchange the positions 2 and 1, in the
    // list and in the table.
    ASSERT_EQ(verdefMoveEventRows(db, 0, 2, -1, list), 1);
    EXPECT_EQ(ids(list), (std::vector<std::int64_t>{5, 2, 1, 0, 4, 3}));
    EXPECT_EQ(rows(conn(db), "SELECT sortpos FROM wettkampf WHERE id IN (1, 2) ORDER BY id"),
              (std::vector<std::string>{"2", "1"}));
  });
}

TEST_F(VerdefEventTest, ADeletedEventLeavesNothingForANewEventOfItsId) {
  meets();
  ve({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, gens, laenge, schwimmart, anz)"
      " VALUES (0, 0, 0, 1, 1, 1, 100, 0, 1)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES (0, 0, 1, 0, 0, 0)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (0, 0, 0, 0, 0, 6530)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 0, 0, -1, 0)"});
  wk({"INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, distanz, schwimmart, gens, anz)"
      " VALUES (0, 0, 0, 1, 1, 100, 0, 1, 1)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, tabelle) VALUES (0, 0, 1, 0, 0, 0, -1)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (0, 0, 0, 0, 0, 6530)"});
  both([&](int db) {
    std::vector<VERDEF_WETTKAMPF> list;
    ASSERT_EQ(verdefLoadEventRows(db, 0, list), 1);
    // Rankings and qualifying times refer to the event by id, so the delete must also deal with
    // them in the same call.
    ASSERT_EQ(verdefStoreEvent(db, 0, VERDEF_DELETE, list[0], list), 1);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(verdefStoreEvent(db, 0, VERDEF_ADD, event(1, 0), list), 1);
    // The table is empty again, so the new event gets id 0, that of the deleted one. Any row still
    // pointing to 0 would now belong to the wrong event, and both loads below would return it.
    EXPECT_EQ(list[0].iId, 0);
    std::vector<VERDEF_WERTUNG> rankings;
    std::vector<VERDEF_PFLICHTZEIT> times;
    ASSERT_EQ(verdefLoadRankingRows(db, 0, rankings), 1);
    ASSERT_EQ(verdefLoadQualifyingRows(db, 0, times), 1);
    EXPECT_TRUE(rankings.empty());
    EXPECT_TRUE(times.empty());
  });
  // The club keeps what hung on the event, without event.
  EXPECT_EQ(club("SELECT wettkampf FROM wertung UNION ALL SELECT wettkampf FROM pflichtzeit"
                 " UNION ALL SELECT wettkampf FROM meldung"),
            (std::vector<std::string>{"-1", "-1", "-1"}));
  // The competition removes the dependent rows, whereas the club above sets their event to -1 and
  // keeps them, entries included.
  EXPECT_EQ(count(DB_COMPETITION, "standardwertung"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "pflichtzeit"), 0);
}

TEST_F(VerdefEventTest, AFailingStatementLeavesTheEventListAsBefore) {
  meets();
  both([&](int db) {
    std::vector<VERDEF_WETTKAMPF> list;
    ASSERT_EQ(verdefStoreEvent(db, 0, VERDEF_ADD, event(1, 0), list), 1);
    ASSERT_EQ(verdefStoreEvent(db, 0, VERDEF_ADD, event(2, 0), list), 1);
    // The triggers are created after the two adds, which need the table open for inserts. From
    // here on each write to it is aborted.
    exec(conn(db), {"CREATE TRIGGER refuse BEFORE UPDATE ON wettkampf BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
                    "CREATE TRIGGER refuse2 BEFORE DELETE ON wettkampf BEGIN SELECT RAISE(ABORT, 'gesperrt'); END",
                    "CREATE TRIGGER refuse3 BEFORE INSERT ON wettkampf BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
    for (int op : {VERDEF_CHANGE, VERDEF_ADD, VERDEF_DELETE}) {
      VERDEF_WETTKAMPF e = list[0];
      // Number 5 is free, so the number check passes and the database has to be the one that
      // refuses.
      e.iNr = 5;
      EXPECT_EQ(verdefStoreEvent(db, 0, op, e, list), 0) << op;
      EXPECT_EQ(ids(list), (std::vector<std::int64_t>{0, 1})) << op;
      EXPECT_EQ(list[0].iNr, 1) << op;
    }
    // A move changes two positions by update, which the trigger aborts as well; the order in the
    // list must then not have changed either.
    EXPECT_EQ(verdefMoveEventRows(db, 0, 1, -1, list), 0);
    EXPECT_EQ(ids(list), (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(rows(conn(db), "SELECT nr FROM wettkampf ORDER BY id"), (std::vector<std::string>{"1", "2"}));
    takeBoxes();
  });
}

TEST_F(VerdefEventTest, EventLabels) {
  VERDEF_WETTKAMPF e = event(3);
  e.iGens = 0;
  e.iSchwimmart = 0;
  // With one swimmer per start the factor is left out, so the text is "100m" and not "1 x 100m".
  EXPECT_EQ(verdefEventLabel(e), "3 - 100m Freistil weiblich");
  e = event(12, -1, 5);
  e.iAnz = 4;
  e.iDistanz = 50;
  e.iSchwimmart = 4;
  e.iGens = 2;
  // Four swimmers add "4 x ", gender 2 reads "mixed", and round 5 appends the round in brackets.
  // The distance text below leaves out both the number and the round.
  EXPECT_EQ(verdefEventLabel(e), "12 - 4 x 50m Lagen mixed (Finale)");
  EXPECT_EQ(verdefEventDistanceText(e), "4 x 50m Lagen mixed");
}

TEST_F(VerdefEventTest, RankingsAreNumberedOnLoadAndListedByPosition) {
  meets();
  ve({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, gens, laenge, schwimmart, anz)"
      " VALUES (0, 0, 0, 1, 1, 1, 100, 0, 1), (1, 0, 0, 2, 2, 1, 100, 0, 1)",
      "INSERT INTO wertung (id, wettkampf, sortpos, typ, jgvon, jgbis) VALUES"
      " (0, 0, 0, 0, 20120000, 0), (1, 0, 0, 0, 20100000, 0), (2, 0, 5, 0, 20110000, 0), (3, 1, 0, 1, 10, 12)"});
  wk({"INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, distanz, schwimmart, gens, anz)"
      " VALUES (0, 0, 0, 1, 1, 100, 0, 1, 1), (1, 0, 0, 2, 2, 100, 0, 1, 1)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, tabelle) VALUES"
      " (0, 0, 0, 0, 20120000, 0, 'B', -1), (1, 0, 0, 0, 20100000, 0, 'A', -1), (2, 0, 5, 0, 20110000, 0, 'C', 7),"
      " (3, 1, 0, 1, 10, 12, 'D', -1)"});
  both([&](int db) {
    std::vector<VERDEF_WERTUNG> list;
    ASSERT_EQ(verdefLoadRankingRows(db, 0, list), 1);
    const std::string table = db == VERDEF_DB_CLUB ? "wertung" : "standardwertung";
    // Positions of 0 are filled by rank within the event, here following the minimum value:
    // 20100000 gets 1 and 20120000 gets 3. The ranking in between would be second but keeps its
    // stored 5. Event 1 starts again at 1.
    EXPECT_EQ(rows(conn(db), "SELECT sortpos FROM " + table + " ORDER BY id"),
              (std::vector<std::string>{"3", "1", "5", "1"}));
    verdefSortRankings(list);
    std::vector<std::int64_t> order;
    for (const VERDEF_WERTUNG& w : list) order.push_back(w.iId);
    // Sorted by event first and then by position: 1, 3 and 5 of event 0 belong to the rankings 1,
    // 0 and 2, followed by ranking 3 of event 1.
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 0, 2, 3}));
    if (db == VERDEF_DB_COMPETITION) {
      EXPECT_EQ(list[0].zName, "A");
    }

    // "Kopieren nach..." two events: each gets the rankings, keeping their positions.
    ASSERT_EQ(verdefCopyRankingRows(db, 0, {1, 0}), 1);
    ASSERT_EQ(verdefLoadRankingRows(db, 0, list), 1);
    // Four stored rankings plus three copies for each of the two targets make 10.
    EXPECT_EQ(list.size(), 10u);
    // The positions of event 0 add up to 1 + 3 + 5 = 9. With its copies that is 18 over six rows,
    // and event 1 has its own 1 plus 9, so 10 over four rows.
    EXPECT_EQ(rows(conn(db), "SELECT wettkampf, COUNT(*), SUM(sortpos) FROM " + table + " GROUP BY wettkampf"),
              (std::vector<std::string>{"0|6|18", "1|4|10"}));
  });
  // The copies also carry the table reference: event 1 has its own -1, then the copied ones,
  // ending with the 7 of the source.
  EXPECT_EQ(comp("SELECT tabelle FROM standardwertung WHERE wettkampf = 1 ORDER BY id"),
            (std::vector<std::string>{"-1", "-1", "-1", "7"}));
}

TEST_F(VerdefEventTest, RankingsAndQualifyingTimesAreStored) {
  meets();
  ve({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, gens, laenge, schwimmart, anz)"
      " VALUES (0, 0, 0, 1, 1, 1, 100, 0, 1)"});
  wk({"INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, distanz, schwimmart, gens, anz)"
      " VALUES (0, 0, 0, 1, 1, 100, 0, 1, 1)"});
  both([&](int db) {
    std::vector<VERDEF_WERTUNG> rankings;
    VERDEF_WERTUNG w;
    w.iWettkampf = 0;
    w.iSortpos = 1;
    w.iTyp = 2;
    // The minimum 4 lies above the maximum 2; storing accepts the pair as given and does not swap
    // it.
    w.iWertMin = 4;
    w.iWertMax = 2;
    w.zName = "Jugend 'D bis B'";
    w.zSieger = "Sieger";
    w.iUnterdruecken = 5;
    w.iKeinPlatz = 1;
    ASSERT_EQ(verdefStoreRanking(db, 0, VERDEF_ADD, w, rankings), 1);
    ASSERT_EQ(rankings.size(), 1u);
    // Storing gives the new ranking its id and leaves it in the list. The local object has none
    // yet and must take it over, or the change and the delete below would not find the row.
    w.iId = rankings[0].iId;
    w.iWertMax = 1;
    ASSERT_EQ(verdefStoreRanking(db, 0, VERDEF_CHANGE, w, rankings), 1);
    std::vector<VERDEF_WERTUNG> loaded;
    ASSERT_EQ(verdefLoadRankingRows(db, 0, loaded), 1);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].iWertMax, 1);
    // Name and suppression count come back from the competition only. The club gives the defaults,
    // an empty name and 0, so these values do not survive a save there.
    EXPECT_EQ(loaded[0].zName, db == VERDEF_DB_CLUB ? "" : w.zName);
    EXPECT_EQ(loaded[0].iUnterdruecken, db == VERDEF_DB_CLUB ? 0 : 5);
    ASSERT_EQ(verdefStoreRanking(db, 0, VERDEF_DELETE, w, rankings), 1);
    EXPECT_TRUE(rankings.empty());

    std::vector<VERDEF_PFLICHTZEIT> times;
    // The values are id, event, type, minimum, maximum and time, with -1 as the id of a row not
    // stored yet.
    const VERDEF_PFLICHTZEIT q{-1, 0, 3, 25, 35, 6530};
    ASSERT_EQ(verdefStoreQualifyingTime(db, 0, VERDEF_ADD, q, times), 1);
    ASSERT_EQ(verdefStoreQualifyingTime(db, 0, VERDEF_ADD, {-1, 0, 0, 0, 0, 0}, times), 1);
    std::vector<VERDEF_PFLICHTZEIT> back;
    ASSERT_EQ(verdefLoadQualifyingRows(db, 0, back), 1);
    ASSERT_EQ(back.size(), 2u);
    // The time stored first comes back second, behind the one of type 0: the load has an order of
    // its own, and an index in the working list does not carry over to a loaded one.
    EXPECT_EQ(back[1].iZeit, 6530);
    EXPECT_EQ(back[1].iWertMax, 35);
    // A failing delete keeps the working copy.
    exec(conn(db), {"CREATE TRIGGER refuse BEFORE DELETE ON pflichtzeit BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
    // The row is removed from the list only once the database has agreed; otherwise the list would
    // hold one time and the table two.
    EXPECT_EQ(verdefStoreQualifyingTime(db, 0, VERDEF_DELETE, times[0], times), 0);
    EXPECT_EQ(times.size(), 2u);
    takeBoxes();
  });
  // The one ranking was deleted again, so nothing must remain in the table.
  EXPECT_EQ(comp("SELECT typ, wertmin, wertmax, name, sieger, unterdruecken, keinplatz, tabelle FROM standardwertung"),
            std::vector<std::string>{});
  // Both times are still stored after the refused delete, listed by id and so in the order of
  // adding.
  EXPECT_EQ(club("SELECT typ, wertmin, wertmax, zeit FROM pflichtzeit ORDER BY id"),
            (std::vector<std::string>{"3|25|35|6530", "0|0|0|0"}));
}

TEST_F(VerdefEventTest, CompetitionLoadsPassEventsWithoutSessionOver) {
  // Meet 0's event without session holds abschnitt -0, the id of session 0 of meet 0.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (0, 'A')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 0, 1, 20240610, 0)",
      "INSERT INTO wettkampf (id, abschnitt, unzugeordnet, nr, sortpos, distanz, schwimmart, gens, anz)"
      " VALUES (0, 0, 0, 1, 1, 100, 0, 1, 1), (1, 0, 1, 2, 0, 100, 0, 1, 1)",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax) VALUES (0, 0, 0, 0, 0, 0),"
      " (1, 1, 0, 0, 0, 0)",
      "INSERT INTO pflichtzeit (id, wettkampf, typ, wertmin, wertmax, zeit) VALUES (0, 0, 0, 0, 0, 1), (1, 1, 0, 0, 0, 2)"});
  std::vector<VERDEF_WETTKAMPF> events;
  ASSERT_EQ(verdefLoadEventRows(VERDEF_DB_COMPETITION, 0, events), 1);
  ASSERT_EQ(ids(events), (std::vector<std::int64_t>{0, 1}));
  // The row has abschnitt 0 like a real member of session 0; the mark alone turns it into -1 in
  // memory.
  EXPECT_EQ(events[1].iAbschnitt, -1);
  // The event without session keeps position 0. Numbering applies within a session, and by its
  // abschnitt alone it would have been numbered as second in session 0.
  EXPECT_EQ(comp("SELECT sortpos FROM wettkampf ORDER BY id"), (std::vector<std::string>{"1", "0"}));
  std::vector<VERDEF_WERTUNG> rankings;
  ASSERT_EQ(verdefLoadRankingRows(VERDEF_DB_COMPETITION, 0, rankings), 1);
  // The ranking of the unassigned event is neither loaded nor, as the position 0 below shows,
  // numbered. The event itself is in the event list, so a caller may find events there without
  // rankings.
  ASSERT_EQ(rankings.size(), 1u);
  EXPECT_EQ(rankings[0].iWettkampf, 0);
  EXPECT_EQ(comp("SELECT sortpos FROM standardwertung ORDER BY id"), (std::vector<std::string>{"1", "0"}));
  std::vector<VERDEF_PFLICHTZEIT> times;
  ASSERT_EQ(verdefLoadQualifyingRows(VERDEF_DB_COMPETITION, 0, times), 1);
  ASSERT_EQ(times.size(), 1u);
  // The times are told apart by their values: 1 belongs to the event in the session, 2 to the one
  // passed over.
  EXPECT_EQ(times[0].iZeit, 1);
}

// The bounds the session and event checks state, on their equal case and beside it.
TEST_F(VerdefEventTest, ChecksOnTheirBoundsAndBesideThem) {
  struct SessionCase {
    std::int64_t begin, end;
    bool fault;
  };
  // An end equal to the beginning is allowed and one second earlier, 135959 against 140000, is
  // not. A beginning of 0 is midnight, a real time, while 0 as an end would mean that none is
  // planned.
  for (const SessionCase& c : {SessionCase{140000, 140000, false}, SessionCase{140000, 135959, true},
                               SessionCase{140000, 140001, false}, SessionCase{0, 1, false},
                               SessionCase{2, 1, true}}) {
    // Pool 2 is set so that the demand for a pool cannot cause a message and the result depends on
    // the times alone.
    std::vector<VERDEF_ABSCHNITT> list = {session(1, c.begin, c.end, 2)};
    EXPECT_EQ(verdefSessionFault(list, true).empty(), !c.fault) << c.begin << "-" << c.end;
  }
  VERDEF_WETTKAMPF one = event(1);
  VERDEF_WETTKAMPF single = event(2);
  single.iAnz = 1;
  VERDEF_WETTKAMPF lower = event(3);
  lower.iMeldegeld = 500;
  // 499 back for 500 paid is just below the bound and 501 just above; the equal amount is tested
  // with the event checks further up.
  lower.iMeldegeldRueck = 499;
  VERDEF_WETTKAMPF higher = lower;
  higher.iMeldegeldRueck = 501;
  struct EventCase {
    std::vector<VERDEF_WETTKAMPF> events;
    std::string fault;
  };
  // A final may stand alone under its number, but two finals may not share one: sharing is for a
  // heat with its final, not for a final with any other event.
  const EventCase cases[] = {
      {{one}, ""},  // the smallest number allowed
      {{single}, ""},
      {{lower}, ""},
      {{higher}, "Es darf nicht mehr Meldegeld zurückerstattet werden, als gezahlt wurde."},
      // A number holding only its final, and two finals under one number.
      {{event(4, -1, 5)}, ""},
      {{event(4, -1, 5), event(4, -1, 5)}, "Die Wettkampf-Nr. 4 kann nur einmal vergeben werden."},
  };
  for (const EventCase& c : cases) {
    // As the check may reorder its list, each case hands over a copy and the table stays constant.
    std::vector<VERDEF_WETTKAMPF> list = c.events;
    EXPECT_EQ(verdefEventFault(list), c.fault);
  }
}

}  // namespace
