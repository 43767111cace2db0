// Cascading deletes of both databases: rule tables, extra conditions, resets, keys, status, failures.
#include "db/cascade.h"
#include "db/vecore.h"
#include "db/wkcore.h"
#include "writers_test.h"

namespace {

// Fills the integer arguments a call leaves open. In the deletes below the id alone selects the
// row; it follows the mode directly, except in wkcoreWriteStart, where it comes second.
constexpr std::int64_t X = DB_IGNORE_INT;

// Tests delete either through a write function with DB_WRITE_DELETE or directly through
// dbDeleteCascadeVe and dbDeleteCascadeWk, which take table, column, value and an extra condition.
// Both return 1 on success and 0 on failure. A dependent row is either deleted too or keeps its
// place with the link set to -1, and each test checks which of the two happens.
class CascadeTest : public WritersTest {};

// Athlete 7 and relay team 7 share the number: each delete takes only its own entries.
class SameIdTest : public CascadeTest {
 protected:
  void SetUp() override {
    CascadeTest::SetUp();
    // The column meldung.sportler holds 7 in two senses: entry 0 (zeittyp -1) belongs to the
    // athlete, entry 1 (zeittyp -4) to the relay team. The line-up rows hang on entry 1, and entry
    // 2 of athlete 8 must survive both deletes.
    ve({"INSERT INTO sportler (id, adresse, aktiv) VALUES (7, 1, 1)",
        "INSERT INTO staffel (id, nr, veranstaltung, verein, gens) VALUES (7, 1, 1, 1, 2)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 7, 1, -1, 6000)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 7, 2, -4, 24000)",
        "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 8, 1, -1, 6100)",
        "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (0, 3, 1, 1)",
        "INSERT INTO staffelschwimmer (id, sportler, meldung, position) VALUES (1, 4, 1, 2)",
        "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit) VALUES (0, 7, 100, 0, "
        "25, 6000)"});
  }
};

TEST_F(SameIdTest, DeletingTheAthleteKeepsTheRelayTeamsEntriesAndLineUp) {
  ASSERT_EQ(vecoreWriteSportler(DB_WRITE_DELETE, 7, X, X, X, X, X, X, X), 1);
  // Matching on sportler = 7 alone would also take entry 1, and with it the two line-up rows
  // checked next. The zeittyp has to be part of the rule.
  EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM meldung ORDER BY id"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(count(DB_CLUB, "staffelschwimmer"), 2);
  EXPECT_EQ(count(DB_CLUB, "bestzeit"), 0);
  EXPECT_EQ(count(DB_CLUB, "staffel"), 1);
}

TEST_F(SameIdTest, DeletingTheRelayTeamKeepsTheAthletesEntries) {
  ASSERT_EQ(vecoreWriteStaffel(DB_WRITE_DELETE, 7, X, X, X, std::string(DB_IGNORE_TEXT), X, X, X), 1);
  // The mirror case: entry 1 goes, and the line-up rows follow as a second level below it, while
  // entry 0 of athlete 7 stays.
  EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM meldung ORDER BY id"), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(count(DB_CLUB, "staffelschwimmer"), 0);
  EXPECT_EQ(count(DB_CLUB, "sportler"), 1);
}

TEST_F(CascadeTest, DeletingALicenceResetsEveryLinkAndDeletesNothing) {
  // Licence 4 is linked from four columns in three tables. Referee 1 (licence 5) and the
  // jahreslizenz 6 of athlete 1 are there to show that other licences keep their links.
  ve({"INSERT INTO lizenz (id, lizenztyp, adresse) VALUES (4, 0, 1)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (0, 1, 1, 4, 1)",
      "INSERT INTO kampfrichter (id, adresse, verein, lizenz, aktiv) VALUES (1, 2, 1, 5, 1)",
      "INSERT INTO trainer (id, adresse, lizenz) VALUES (0, 1, 4)",
      "INSERT INTO sportler (id, adresse, attest, jahreslizenz) VALUES (0, 1, 4, 4)",
      "INSERT INTO sportler (id, adresse, attest, jahreslizenz) VALUES (1, 2, 4, 6)"});
  ASSERT_EQ(vecoreWriteLizenz(DB_WRITE_DELETE, 4, X, X, "", "", X), 1);
  EXPECT_EQ(count(DB_CLUB, "lizenz"), 0);
  EXPECT_EQ(rows(DB_CLUB, "SELECT lizenz FROM kampfrichter ORDER BY id"),
            (std::vector<std::string>{"-1", "5"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT lizenz FROM trainer"), "-1");
  // The two columns of sportler are reset independently: 4 and 4 become -1 and -1, while 4 and 6
  // become -1 and 6. A single update of both columns would lose the 6.
  EXPECT_EQ(rows(DB_CLUB, "SELECT attest, jahreslizenz FROM sportler ORDER BY id"),
            (std::vector<std::string>{"-1|-1", "-1|6"}));
  // Two referees, one trainer and two athletes are all still there.
  EXPECT_EQ(count(DB_CLUB, "kampfrichter") + count(DB_CLUB, "trainer") + count(DB_CLUB, "sportler"), 5);
}

TEST_F(CascadeTest, DeletingAnAddressTakesItsPersonsAndUnlinksClubsAndMeets) {
  // Address 3 is used in both ways: as the identity of an athlete, a trainer and a member, which
  // go with it, and as address or contact of clubs and a meet, which stay. The trainer's meet
  // entry and the athlete's entry hang one level deeper.
  ve({"INSERT INTO adresse (id, name, geburtstag, geschlecht) VALUES (3, 'Berg', 0, 0)",
      "INSERT INTO sportler (id, adresse) VALUES (0, 3)", "INSERT INTO trainer (id, adresse) VALUES (0, 3)",
      "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (0, 0, 1)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp) VALUES (0, 0, 1, -1)",
      "INSERT INTO mitglied (id, adresse, verein) VALUES (0, 3, 1)",
      "INSERT INTO verein (id, adresse, kontakt) VALUES (0, 3, 3)",
      "INSERT INTO verein (id, adresse, kontakt) VALUES (1, 4, 3)",
      "INSERT INTO veranstaltung (id, datumvon, datumbis, name, kontakt) VALUES (0, 1, 1, 'Pokal', 3)"});
  ASSERT_EQ(dbDeleteCascadeVe("adresse", "id", 3, ""), 1);
  for (const char* t : {"sportler", "trainer", "trainermeldung", "meldung", "mitglied"})
    EXPECT_EQ(count(DB_CLUB, t), 0) << t;
  // Club 0 used address 3 in both columns and loses both links; club 1 keeps its own address 4 and
  // loses just the contact.
  EXPECT_EQ(rows(DB_CLUB, "SELECT adresse, kontakt FROM verein ORDER BY id"),
            (std::vector<std::string>{"-1|-1", "4|-1"}));
  EXPECT_EQ(value(DB_CLUB, "SELECT kontakt FROM veranstaltung"), "-1");
}

TEST_F(CascadeTest, DeletingAClubMeetFollowsTheDeepestChainAndKeepsBestTimes) {
  // The longest chain here runs from meet to session, event, result and split time. The event
  // carries both a meet and a session, so it can be reached by two paths. Best time 0 points to
  // meet 2, best time 1 to meet 3.
  ve({"INSERT INTO veranstaltung (id, datumvon, datumbis, name) VALUES (2, 1, 1, 'Pokal')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 2, 1, 1)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart) VALUES (0, 2, 0, "
      "1, 0, 100, 0)",
      "INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 1, 0, -2, 6000)",
      "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (0, 0, 50, 2900)",
      "INSERT INTO wertung (id, wettkampf) VALUES (0, 0)",
      "INSERT INTO staffel (id, veranstaltung, verein, gens) VALUES (0, 2, 1, 2)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (0, "
      "1, 100, 0, 25, 6000, 2)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (1, "
      "1, 50, 0, 25, 2900, 3)"});
  // Taken before the delete, as the test compares the counters before and after. The event counter
  // shows that dependent tables are reported too, beyond the table named in the call.
  std::int64_t meets = keyCount("db.ve.veranstaltung"), events = keyCount("db.ve.wettkampf");
  ASSERT_EQ(
      vecoreWriteVeranstaltung(DB_WRITE_DELETE, 2, X, X, X, X, X, X, X, X, X, X, "", X, "", X, "", "", X), 1);
  for (const char* t : {"veranstaltung", "abschnitt", "wettkampf", "einzelergebnis", "zwischenergebnis",
                        "wertung", "staffel"})
    EXPECT_EQ(count(DB_CLUB, t), 0) << t;
  // The best time outlives its meet: the row stays and only its link becomes -1.
  EXPECT_EQ(rows(DB_CLUB, "SELECT veranstaltung FROM bestzeit ORDER BY id"),
            (std::vector<std::string>{"-1", "3"}));
  // Greater-than leaves open how often one cascade raises a counter.
  EXPECT_GT(keyCount("db.ve.veranstaltung"), meets);
  EXPECT_GT(keyCount("db.ve.wettkampf"), events);
  EXPECT_EQ(lastStatus(), "");  // " " after a complete run
}

TEST_F(CascadeTest, ATableWithoutRuleAndAMissingIdDeleteOnlyWhatMatches) {
  ve({"INSERT INTO wertung (id, wettkampf) VALUES (0, 1)",
      "INSERT INTO wertung (id, wettkampf) VALUES (1, 1)"});
  std::int64_t before = keyCount("db.ve.wertung");
  // Both rows share event 1, so a delete matching on the wrong column would take row 0 as well.
  EXPECT_EQ(dbDeleteCascadeVe("wertung", "id", 1, ""), 1);
  // The return value tells that the run succeeded, so an id without a match also gives 1.
  EXPECT_EQ(dbDeleteCascadeVe("wertung", "id", 99, ""), 1);
  EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM wertung"), std::vector<std::string>{"0"});
  EXPECT_EQ(keyCount("db.ve.wertung"), before + 2);  // once per call, also without a match
}

TEST_F(CascadeTest, AFailureInTheMiddleUndoesTheWholeCascade) {
  // The club has two athletes with one start each, and just the second start has a split time. The
  // trigger thus stops the cascade three levels below the club. RAISE(ABORT) itself undoes no more
  // than the failing statement, so anything done earlier has to be rolled back by the cascade's
  // own transaction.
  wk({"INSERT INTO verein (id, veranstaltung, name) VALUES (0, 0, 'SV')",
      "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (0, 'A', 0, 1, 0)",
      "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (1, 'B', 0, 1, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (0, 0, -1, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (1, 1, -1, 0)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (0, 1, 50, 3000)",
      "CREATE TRIGGER sperre BEFORE DELETE ON zwischenzeit BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  std::int64_t before = keyCount("db.wk.verein");
  EXPECT_EQ(wkcoreWriteVerein(DB_WRITE_DELETE, 0, X, "", X, "", X, X), 0);
  EXPECT_EQ(count(DB_COMPETITION, "verein"), 1);
  EXPECT_EQ(count(DB_COMPETITION, "sportler"), 2);
  EXPECT_EQ(count(DB_COMPETITION, "start"), 2);
  EXPECT_EQ(count(DB_COMPETITION, "zwischenzeit"), 1);
  // A counter that rose here would announce a change that was rolled back.
  EXPECT_EQ(keyCount("db.wk.verein"), before);
  EXPECT_EQ(dbBoxes(), 1u);
  // The status keeps naming the table at which the run stopped, in contrast to the empty status
  // after a complete one.
  EXPECT_EQ(lastStatus(), "Einträge in Datenbanktabelle zwischenzeit werden gelöscht");
  // Depth 0 means the transaction was closed on the error path too; left open, it would swallow
  // later writes into the same transaction.
  EXPECT_EQ(rt::dbTransactionDepth(conn(DB_COMPETITION)), 0);
}

TEST_F(CascadeTest, AStartTakesItsSplitTimesLegsAndReactionTimes) {
  // Start 4 is a second relay start with its own split time. It catches a delete that takes
  // dependents without looking at their start.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (3, -1, 2, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (4, -1, 5, 0)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (0, 3, 50, 3000)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 3, 100, 6200)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (2, 4, 50, 3100)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (0, 1, 3, 1)",
      "INSERT INTO reaktionszeit (id, start, zeit) VALUES (0, 3, 71)"});
  // The id 3 is the second argument after the mode here, unlike in the other write functions used
  // in these tests.
  ASSERT_EQ(wkcoreWriteStart(DB_WRITE_DELETE, X, 3, X, X, X, X, X, X, X, X, X, "", X), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM start"), std::vector<std::string>{"4"});
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM zwischenzeit"), std::vector<std::string>{"2"});
  EXPECT_EQ(count(DB_COMPETITION, "staffelsportler") + count(DB_COMPETITION, "reaktionszeit"), 0);
}

TEST_F(CascadeTest, PersonHeatAndPoolOnlyUnlink) {
  // Three independent cases share one set of rows: person 2 is responsible, entry address and club
  // contact, heat 6 holds a start, and pool 1 holds a session.
  wk({"INSERT INTO person (id, name) VALUES (2, 'Meier')",
      "INSERT INTO veranstaltung (id, name, verantwortlicher, meldeadresse) VALUES (0, 'Pokal', 2, 2)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt) VALUES (0, 0, 'SV', 2)",
      "INSERT INTO verein (id, veranstaltung, name, kontakt) VALUES (1, 0, 'TV', 3)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (6, 0, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn) VALUES (0, 1, -1, 0, 6, 4)",
      "INSERT INTO anlage (id, name) VALUES (1, 'Hallenbad')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (0, 0, 1, 1, 1)"});
  ASSERT_EQ(wkcoreWritePerson(DB_WRITE_DELETE, 2, "", "", "", "", "", "", "", ""), 1);
  // Two columns of the same row point to person 2, and both must be reset.
  EXPECT_EQ(value(DB_COMPETITION, "SELECT verantwortlicher, meldeadresse FROM veranstaltung"), "-1|-1");
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT kontakt FROM verein ORDER BY id"),
            (std::vector<std::string>{"-1", "3"}));
  ASSERT_EQ(wkcoreWriteLauf(DB_WRITE_DELETE, 6, X, X, X, X, X, ""), 1);
  // Removing the heat clears the link to it but leaves lane 4 in the start.
  EXPECT_EQ(value(DB_COMPETITION, "SELECT lauf, bahn FROM start"), "-1|4");
  ASSERT_EQ(wkcoreWriteAnlage(DB_WRITE_DELETE, 1, "", "", "", "", X, "", "", "", X, X), 1);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT anlage FROM abschnitt"), "-1");
  // One meet, two clubs and one session remain, so none of the three deletes took a row that
  // merely pointed to the deleted one.
  EXPECT_EQ(count(DB_COMPETITION, "veranstaltung") + count(DB_COMPETITION, "verein") +
                count(DB_COMPETITION, "abschnitt"),
            4);
}

TEST_F(CascadeTest, TheExtraConditionNarrowsTheSelection) {
  // Rows 1 and 3 share position 2 but differ in start, and rows 0 to 2 share start 9. Only row 1
  // meets both conditions.
  wk({"INSERT INTO staffelsportler (id, sportler, start, position) VALUES (0, 1, 9, 1)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (1, 2, 9, 2)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (2, 3, 9, 3)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (3, 2, 8, 2)"});
  auto statements =
      traced([] { EXPECT_EQ(dbDeleteCascadeWk("staffelsportler", "start", 9, "position = 2"), 1); });
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM staffelsportler ORDER BY id"),
            (std::vector<std::string>{"0", "2", "3"}));
  // The cascade first reads the matching ids, then deletes by id with the extra condition
  // repeated. The brackets keep that condition together: with "a OR b" and no brackets, AND would
  // bind to a alone and b would select rows of any start.
  EXPECT_EQ(statements,
            (std::vector<std::string>{"SELECT id FROM staffelsportler WHERE start = 9 AND (position = 2)",
                                      "DELETE FROM staffelsportler WHERE id = 1 AND (position = 2)"}));
}

TEST_F(CascadeTest, RejectionsGoWithTheirAthleteRelayTeamAndEvent) {
  // Rejection 0 belongs to athlete 4, rejection 1 to relay team 4 and rejection 2 to event 3.
  // Rejection 3 has no link to anything deleted and must be the one left over.
  wk({"INSERT INTO rueckweisung (id, sportler, staffel, wettkampf) VALUES (0, 4, -1, 1)",
      "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf) VALUES (1, -1, 4, 2)",
      "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf) VALUES (2, 5, -1, 3)",
      "INSERT INTO rueckweisung (id, sportler, staffel, wettkampf) VALUES (3, 6, -1, 9)",
      "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (4, 'A', 0, 1, 0)",
      "INSERT INTO staffel (id, gens, verein) VALUES (4, 0, 0)",
      "INSERT INTO wettkampf (id, nr, distanz, schwimmart, gens) VALUES (3, 1, 100, 0, 0)"});
  ASSERT_EQ(dbDeleteCascadeWk("sportler", "id", 4, ""), 1);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung", "id = 0"), 0);
  EXPECT_EQ(count(DB_COMPETITION, "rueckweisung", "id = 1"), 1);  // relay team 4 is not athlete 4
  ASSERT_EQ(dbDeleteCascadeWk("staffel", "id", 4, ""), 1);
  // Rejection 2 belongs to athlete 5, who is not deleted, so it can go only by way of its event.
  ASSERT_EQ(dbDeleteCascadeWk("wettkampf", "id", 3, ""), 1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM rueckweisung"), std::vector<std::string>{"3"});
}

TEST_F(CascadeTest, DeletingACompetitionMeetTakesTheEventsOfItsSessions) {
  // In this database an event names its session and not its meet, so the cascade must go through
  // abschnitt. Sessions 0 and 1 belong to meet 0 and lead to events 0 and 1; session 2 belongs to
  // meet 1 and leads to event 2. Start 0 is reachable twice, through event 0 and through athlete 0
  // of club 0.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (0, 'Pokal')",
      "INSERT INTO veranstaltung (id, name) VALUES (1, 'Cup')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (1, 0, 2, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (2, 1, 1, 1)",
      "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens) VALUES (0, 0, 1, 100, 0, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens) VALUES (1, 1, 2, 100, 0, 0)",
      "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens) VALUES (2, 2, 1, 100, 0, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (0, 1, 1)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (1, 2, 1)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt) VALUES (0, 0, 1)",
      "INSERT INTO verein (id, veranstaltung, name) VALUES (0, 0, 'SV')",
      "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (0, 'A', 0, 1, 0)",
      "INSERT INTO staffel (id, gens, verein) VALUES (0, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (0, 0, -1, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf) VALUES (1, 5, -1, 2)",
      "INSERT INTO trainermeldung (id, trainer, veranstaltung) VALUES (0, 0, 0)"});
  ASSERT_EQ(wkcoreWriteVeranstaltung(DB_WRITE_DELETE, 0, "", "", "", "", "", X, X, "", "", "", "", X, X, X, "", ""),
            1);
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM veranstaltung"), std::vector<std::string>{"1"});
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM abschnitt"), std::vector<std::string>{"2"});
  // Events 0 and 1 go with their sessions. Event 2 stays, and so do heat 1 and start 1, which
  // depend on it.
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM wettkampf"), std::vector<std::string>{"2"});
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM lauf"), std::vector<std::string>{"1"});
  EXPECT_EQ(rows(DB_COMPETITION, "SELECT id FROM start"), std::vector<std::string>{"1"});
  // Athletes and relay teams carry no meet either; they are found through their club.
  for (const char* t : {"kampfrichterabschnitt", "verein", "sportler", "staffel", "trainermeldung"})
    EXPECT_EQ(count(DB_COMPETITION, t), 0) << t;
}

// Every statement of a meet delete, of a start's checks and of the writers reads through an index:
// none scans a whole table.
TEST_F(CascadeTest, MeetDeleteAndStartChecksUseIndexesOnly) {
  // Each level gets at least one row, so the cascade has ids to follow down to split times and
  // relay legs. Event 0 is an individual event (anz 1) and event 1 a relay (anz 4), which gives
  // both kinds of start something to be checked against.
  wk({"INSERT INTO veranstaltung (id, name) VALUES (0, 'Pokal')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 1)",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (1, 0, 2, 1)",
      "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens, anz) VALUES (0, 0, 1, 100, 0, 2, 1)",
      "INSERT INTO wettkampf (id, abschnitt, nr, distanz, schwimmart, gens, anz) VALUES (1, 1, 2, 100, 0, 2, 4)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (0, 0, 1)",
      "INSERT INTO verein (id, veranstaltung, name) VALUES (0, 0, 'SV')",
      "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 0, 'TV')",
      "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (0, 'A', 0, 1, 0)",
      "INSERT INTO sportler (id, name, gens, datum, verein) VALUES (1, 'B', 1, 1, 1)",
      "INSERT INTO staffel (id, gens, verein) VALUES (0, 2, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf) VALUES (0, 0, -1, 0, 0)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf) VALUES (1, -1, 0, 1, -1)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (0, 0, 50, 3000)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (1, 1, 50, 3100)",
      "INSERT INTO staffelsportler (id, sportler, start, position) VALUES (0, 0, 1, 1)"});
  // The order matters: the start and heat writes need the meet's rows for their checks, so the
  // delete that removes them comes last.
  auto statements = traced([] {
    EXPECT_EQ(wkcoreWriteStart(DB_WRITE_INSERT, 0, -1, 1, -1, 0, 3, 6000, -1, 0, -1, 0, "", -1), 1);
    // Changes the relay start, with athlete -1 and relay team 0, so the checks for a relay team
    // are traced as well as those for an athlete.
    EXPECT_EQ(wkcoreWriteStart(DB_WRITE_UPDATE, 1, 1, -1, 0, -1, 2, X, X, X, X, X, std::string(DB_IGNORE_TEXT), X),
              1);
    EXPECT_EQ(wkcoreWriteLauf(DB_WRITE_INSERT, -1, 0, 2, 0, 0, 0, ""), 1);
    EXPECT_EQ(wkcoreWriteVeranstaltung(DB_WRITE_DELETE, 0, "", "", "", "", "", X, X, "", "", "", "", X, X, X, "", ""), 1);
  });
  // Without this lower bound an empty trace would let the loop below pass without checking
  // anything.
  EXPECT_GT(statements.size(), 20u);
  // SQLite begins a plan step with "SCAN" when it walks through a whole source and with "SEARCH"
  // when it looks rows up. A scan of json_each is accepted because it walks a list of values and
  // no stored table. A new statement or a dropped index that leads to a table scan fails here,
  // with the SQL and the plan step in the message.
  for (const std::string& sql : statements)
    for (const std::string& step : planOf(conn(DB_COMPETITION), sql))
      EXPECT_TRUE(step.rfind("SCAN ", 0) != 0 || step.find("json_each") != std::string::npos) << sql << ": " << step;
  // The start and the heat added during the trace must be gone too, as they belong to the same
  // meet.
  for (const char* t : {"veranstaltung", "abschnitt", "wettkampf", "lauf", "verein", "sportler", "staffel", "start",
                        "zwischenzeit", "staffelsportler"})
    EXPECT_EQ(count(DB_COMPETITION, t), 0) << t;
}

// Sets of several rows on every level take the same rows as one row at a time would.
TEST_F(CascadeTest, ClubMeetWithSeveralRowsPerLevel) {
  ve({"INSERT INTO veranstaltung (id, datumvon, datumbis, name) VALUES (0, 1, 1, 'Pokal')",
      "INSERT INTO veranstaltung (id, datumvon, datumbis, name) VALUES (1, 1, 1, 'Cup')"});
  // Runs on across all loops, so each result and its split time share one unique id: 0 to 11 for
  // meet 0 and 12 to 23 for meet 1.
  int result = 0;
  for (int meet = 0; meet < 2; ++meet) {
    for (int s = 0; s < 2; ++s) {
      // Meet 0 gets sessions 0 and 1, meet 1 gets sessions 2 and 3.
      int session = meet * 2 + s;
      ve({"INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (" + std::to_string(session) + ", " +
          std::to_string(meet) + ", 1, 1)"});
      for (int e = 0; e < 3; ++e) {
        // Three events per session: session 1 gives 3 to 5, session 2 gives 6 to 8. Meet 0
        // therefore owns events 0 to 5 and meet 1 events 6 to 11. Rating and entry take the id of
        // their event.
        int event = session * 3 + e;
        ve({"INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, gens, laenge, schwimmart) VALUES (" +
                std::to_string(event) + ", " + std::to_string(meet) + ", " + std::to_string(session) +
                ", 1, 0, 100, 0)",
            "INSERT INTO wertung (id, wettkampf) VALUES (" + std::to_string(event) + ", " + std::to_string(event) + ")",
            "INSERT INTO meldung (id, sportler, wettkampf, zeittyp) VALUES (" + std::to_string(event) + ", 1, " +
                std::to_string(event) + ", -1)"});
        // Two results per event, with r also serving as the athlete id.
        for (int r = 0; r < 2; ++r, ++result)
          ve({"INSERT INTO einzelergebnis (id, sportler, wettkampf, zeittyp, zeit) VALUES (" + std::to_string(result) +
                  ", " + std::to_string(r) + ", " + std::to_string(event) + ", -2, 6000)",
              "INSERT INTO zwischenergebnis (id, ergebnis, distanz, zeit) VALUES (" + std::to_string(result) + ", " +
                  std::to_string(result) + ", 50, 2900)"});
      }
    }
  }
  // The two referee rows sit on sessions 1 and 2, on either side of the border between the meets,
  // so a set that is one id too wide or too narrow shows up.
  ve({"INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt) VALUES (0, 0, 1)",
      "INSERT INTO kampfrichterabschnitt (id, kampfrichtermeldung, abschnitt) VALUES (1, 0, 2)",
      "INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (0, 1, 100, 0, "
      "25, 6000, 0)"});
  ASSERT_EQ(
      vecoreWriteVeranstaltung(DB_WRITE_DELETE, 0, X, X, X, X, X, X, X, X, X, X, "", X, "", X, "", "", X), 1);
  EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM abschnitt ORDER BY id"), (std::vector<std::string>{"2", "3"}));
  // Lowest id 6, highest 11 and six rows together mean that exactly the events of meet 1 are left,
  // without a gap.
  EXPECT_EQ(rows(DB_CLUB, "SELECT MIN(id), MAX(id), COUNT(*) FROM wettkampf"), std::vector<std::string>{"6|11|6"});
  for (const char* t : {"wertung", "meldung"})
    EXPECT_EQ(rows(DB_CLUB, std::string("SELECT MIN(id), COUNT(*) FROM ") + t), std::vector<std::string>{"6|6"}) << t;
  // Six events with two results each leave 12 rows starting at id 12, and as many split times.
  for (const char* t : {"einzelergebnis", "zwischenergebnis"})
    EXPECT_EQ(rows(DB_CLUB, std::string("SELECT MIN(id), COUNT(*) FROM ") + t), std::vector<std::string>{"12|12"})
        << t;
  EXPECT_EQ(rows(DB_CLUB, "SELECT id FROM kampfrichterabschnitt"), std::vector<std::string>{"1"});
  // Resetting links also has to work beside deletes of whole sets: the best time stays and loses
  // its meet 0.
  EXPECT_EQ(value(DB_CLUB, "SELECT veranstaltung FROM bestzeit"), "-1");
}

}  // namespace
