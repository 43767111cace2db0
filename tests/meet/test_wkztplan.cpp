// Time schedule: durations from entry times and estimates, time arithmetic past midnight and past
// 100 minutes, the computation with pauses, relative sessions and a start in the middle, writing
// and clearing in one transaction each.
#include "../db/writers_test.h"
#include "meet/wksetzen.h"
#include "meet/wkztplan.h"
#include "meet_fixture.h"
#include "meet_generator.h"

namespace {

// Clock times are packed as HHMMSS. Durations are MMSS up to 99:59 and HMMSS from 100 minutes on,
// so 1:59:01 is 15901. Addition carries at 60 and drops the day: 23:50:00 plus 20:00 gives 1000,
// which is 00:10:00.
TEST(WkztplanTimes, AdditionAndDurationForms) {
  EXPECT_EQ(wkztplanAddTime(235000, 2000), 1000);
  EXPECT_EQ(wkztplanAddTime(90000, 222), 90222);
  EXPECT_EQ(wkztplanAddTime(95959, 1), 100000);
  EXPECT_EQ(wkztplanAddTime(0, 15901), 15901);
  // The pairs sit around the change of form: 5999 s is still 99:59, stored as 9959, while 6000 s
  // becomes 1:40:00, stored as 14000. An hour is stored as 6000, not 10000, because it is below
  // 100 minutes.
  struct Case {
    std::int64_t seconds, stored;
  } cases[] = {{0, 0}, {1, 1}, {152, 232}, {5999, 9959}, {6000, 14000}, {7141, 15901}, {3600, 6000}};
  // Both directions are checked with the same pair, so a value must survive the way from seconds
  // to the packed form and back.
  for (const Case& c : cases) {
    EXPECT_EQ(wkztplanDuration(c.seconds), c.stored) << c.seconds;
    EXPECT_EQ(wkztplanSeconds(c.stored), c.seconds) << c.stored;
  }
  // A count of seconds outside one day wraps in both directions: a day plus 61 s is 00:01:01, and
  // a negative count goes back from midnight.
  EXPECT_EQ(wkztplanTimeOfDay(24 * 3600 + 61), 101);
  EXPECT_EQ(wkztplanTimeOfDay(-60), 235900);  // a minute before midnight
  // The clock text drops the seconds without rounding, while the duration text keeps them and
  // shows hours as minutes: 1:59:01 becomes 119:01.
  EXPECT_EQ(wkztplanTimeText(90222), "09:02");
  EXPECT_EQ(wkztplanDurationText(105), "01:05");
  EXPECT_EQ(wkztplanDurationText(15901), "119:01");
  // The longest duration in minutes and seconds, and the first in hours.
  EXPECT_EQ(wkztplanDurationText(9959), "99:59");
  // 10000 reads as 1:00:00, so its text is the same 60:00 that the stored form 6000 stands for.
  EXPECT_EQ(wkztplanDurationText(10000), "60:00");
}

// The estimate takes seconds per 25 m for the stroke, multiplies by a factor for the technique
// part and one for the distance, and rounds to whole seconds after each factor. The result is
// multiplied by the number of 25 m lengths and by anz. schwimmart holds both choices as stroke + 5
// * part.
TEST(WkztplanEstimate, StrokeTechniqueDistanceAndTeam) {
  struct Case {
    std::int64_t schwimmart, distanz, anz, stored;
  } cases[] = {
      {0, 100, 1, 152},          // 4 x 28 = 112 s
      {0, 200, 1, 408},          // 28 x 1.1 = 30.8 -> 31; 8 x 31 = 248 s
      {0, 50, 4, 344},           // 2 x 28 x 4 = 224 s
      {1 + 5 * 1, 50, 1, 126},   // breaststroke legs: 33 x 1.3 = 42.9 -> 43; 86 s
      {2 + 5 * 2, 200, 1, 648},  // backstroke arms: 31 x 1.5 = 46.5 -> 46 -> 50.6 -> 51; 408 s
      {3, 400, 1, 936},          // 32 x 1.13 = 36.16 -> 36; 16 x 36 = 576 s
      {4, 800, 1, 1912},         // 31 x 1.16 = 35.96 -> 36; 32 x 36 = 1152 s
      {0, 1500, 1, 3200},        // 28 x 1.16 = 32.48 -> 32; 60 x 32 = 1920 s
      {1 + 5 * 3, 25, 1, 50},    // breaststroke start part: 33 x 1.5 = 49.5 -> 50, a half up to the even
  };
  // The table holds packed durations, so the seconds are converted before comparing: 112 s becomes
  // 152. Rounding a half to the even number matters in the backstroke row: with 46.5 rounded up to
  // 47, the length would come to 52 s and the total to 416 s instead of 408 s.
  for (const Case& c : cases) {
    EXPECT_EQ(wkztplanDuration(wkztplanEstimateSeconds(c.schwimmart, c.distanz, c.anz)), c.stored)
        << c.schwimmart << " " << c.distanz;
  }
  // 3 x 28 x 1.5 (start part) = 42 per 25 m: a technique part other than legs and whole stroke.
  EXPECT_EQ(wkztplanEstimateSeconds(0 + 5 * 3, 25, 1), 42);
  // An unknown stroke counts nothing per 25 m.
  EXPECT_EQ(wkztplanEstimateSeconds(-1, 100, 1), 0);
}

// Each test starts from the meet fixture with two sessions of meet 1: session 1 at a fixed 9:00:00
// and session 2 relative to the one before. The helpers insert rows by plain SQL, so a test
// decides every pause and entry time the computation reads.
class WkztplanTest : public WritersTest {
 protected:
  // The order matters: the updates address sessions 1 and 2 by id, so the fixture rows must be
  // inserted first.
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    // The meaning of beginn depends on relativ. With an empty text it is a clock time, here
    // 9:00:00; with any text it is a gap after the previous session's end, here 30:00. The doubled
    // quotes are SQL escapes for single ones.
    wk({"UPDATE abschnitt SET beginn = 90000, ende = 0, relativ = '', einlass = 83000 WHERE id = 1",
        "UPDATE abschnitt SET beginn = 3000, ende = 0, relativ = 'nach Abschnitt 1 (''Vormittag'')' WHERE id = 2"});
  }
  static std::string num(std::int64_t v) { return std::to_string(v); }
  // Pauses are packed durations: pauselauf, 30 s by default, follows every heat, and pausenach
  // follows the whole competition. beginn and ende start at 0, so a value found there later comes
  // from the computation or from the test itself.
  static void competition(std::int64_t id, std::int64_t abschnitt, std::int64_t nr, std::int64_t sortpos,
                          std::int64_t distanz = 100, std::int64_t schwimmart = 0, std::int64_t anz = 1,
                          std::int64_t pauselauf = 30, std::int64_t pausenach = 0) {
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, distanz, schwimmart, anz, pauselauf, pausenach,"
        " pausetext, beginn, ende, gens) VALUES (" +
        num(id) + ", " + num(abschnitt) + ", " + num(nr) + ", " + num(sortpos) + ", " + num(distanz) + ", " +
        num(schwimmart) + ", " + num(anz) + ", " + num(pauselauf) + ", " + num(pausenach) + ", '', 0, 0, 2)"});
  }
  static void heat(std::int64_t id, std::int64_t wettkampf, std::int64_t nr, std::int64_t pausenach = 0) {
    wk({"INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (" + num(id) + ", " +
        num(wettkampf) + ", " + num(nr) + ", 0, 0, " + num(pausenach) + ", '')"});
  }
  // meldezeit counts hundredths of a second, so 6000 is one minute; 0 means no entry time and
  // leads to the estimate.
  static void start(std::int64_t id, std::int64_t wettkampf, std::int64_t lauf, std::int64_t meldezeit) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + num(id) +
        ", -1, -1, " + num(wettkampf) + ", " + num(lauf) + ", 1, " + num(meldezeit) + ", 0)"});
  }
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  // Two estimated 100 m freestyle heats in session 1, one heat in session 2.
  static void twoSessions() {
    competition(1, 1, 1, 1);
    heat(11, 1, 1);
    heat(12, 1, 2);
    start(1, 1, 11, 0);
    start(2, 1, 12, 0);
    competition(2, 2, 2, 1);
    heat(21, 2, 1);
    start(3, 2, 21, 0);
  }
  // A snapshot of the times and pauses in all three tables, without a filter on the meet.
  // Comparing two snapshots shows a partly written or partly cleared schedule as well as a
  // complete one.
  std::vector<std::string> times() {
    std::vector<std::string> all = q("SELECT id, beginn, ende, relativ FROM abschnitt ORDER BY id");
    for (const std::string& r : q("SELECT id, beginn, ende, pausenach, pauselauf, pausetext FROM wettkampf ORDER BY id"))
      all.push_back(r);
    for (const std::string& r : q("SELECT id, zeit, pausenach, pausetext FROM lauf ORDER BY id")) all.push_back(r);
    return all;
  }
  // The text must match a captured message exactly, in whichever box it was shown.
  bool told(const std::string& text) const {
    for (const DbCapturedShow& s : shown)
      for (const DbCapturedMessage& m : s.messages)
        if (m.text == text) return true;
    return false;
  }
};

// A heat lasts as long as its slowest entry time plus one second, so 65,33 and 70,00 give 71 s,
// stored as 111. The three arguments after the heat id are schwimmart, distanz and anz, which are
// used for the estimate only.
TEST_F(WkztplanTest, HeatDurationFromEntryTimesOrTheEstimate) {
  competition(1, 1, 1, 1);
  heat(11, 1, 1);
  heat(12, 1, 2);
  heat(13, 1, 3);
  start(1, 1, 11, 6533);
  start(2, 1, 11, 7000);
  start(3, 1, 12, 6000);
  start(4, 1, 12, 0);  // one start without entry time: the whole heat is estimated
  EXPECT_EQ(wkztplanHeatDuration(11, 0, 100, 1), 111);  // 70,00 + 1 s
  EXPECT_EQ(wkztplanHeatDuration(12, 0, 100, 1), 152);
  EXPECT_EQ(wkztplanHeatDuration(13, 0, 100, 1), 1);  // no starts
  start(5, 1, 13, 714000);                            // 1:59:00,00
  EXPECT_EQ(wkztplanHeatDuration(13, 0, 100, 1), 15901);
}

// The ids run against the expected order at every level, so a load sorted by id would fail:
// session 2 comes before session 1, competition 6 before 5 and heat 52 before 51.
TEST_F(WkztplanTest, LoadsSessionsByNumberCompetitionsByRunningOrderHeatsByNumber) {
  competition(5, 1, 3, 2);
  competition(6, 1, 1, 1);
  heat(51, 5, 2);
  heat(52, 5, 1);
  wk({"UPDATE abschnitt SET nr = 3 WHERE id = 1"});
  WKZTPLAN_ZEITPLAN plan;
  ASSERT_EQ(wkztplanLoad(1, plan), 1);
  ASSERT_EQ(plan.abschnitte.size(), 2u);
  EXPECT_EQ(plan.abschnitte[0].iId, 2);
  EXPECT_EQ(plan.abschnitte[0].zRelativ, "nach Abschnitt 1 ('Vormittag')");
  const WKZTPLAN_ABSCHNITT& a = plan.abschnitte[1];
  EXPECT_EQ(a.iEinlass, 83000);
  ASSERT_EQ(a.wettkaempfe.size(), 2u);
  EXPECT_EQ(a.wettkaempfe[0].iId, 6);
  ASSERT_EQ(a.wettkaempfe[1].laeufe.size(), 2u);
  EXPECT_EQ(a.wettkaempfe[1].laeufe[0].iId, 52);
  // Appends: the caller clears before a reload.
  ASSERT_EQ(wkztplanLoad(1, plan), 1);
  EXPECT_EQ(plan.abschnitte.size(), 4u);
  EXPECT_TRUE(statusSeen("Beziehe Informationen zum Zeitplan..."));
}

TEST_F(WkztplanTest, ComputesHeatsCompetitionsAndRelativeSessions) {
  twoSessions();
  WKZTPLAN_ZEITPLAN plan;
  ASSERT_EQ(wkztplanLoad(1, plan), 1);
  // The arguments are the meet, the competition to start from (-1 for the whole meet), the write
  // flag and the schedule to fill, which may be null.
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, &plan), 1);
  // Each heat takes 1:52 plus a pause of 0:30, so the second starts at 9:02:22 and session 1 ends
  // at 9:04:44. Session 2 follows 30:00 later, at 9:34:44.
  EXPECT_EQ(q("SELECT id, zeit FROM lauf ORDER BY id"), (std::vector<std::string>{"11|90000", "12|90222", "21|93444"}));
  EXPECT_EQ(q("SELECT id, beginn, ende FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"1|90000|90444", "2|93444|93706"}));
  // The relative session keeps its gap of 3000 in beginn and only ende receives a clock time.
  // Writing the computed start there would turn it into a gap at the next computation.
  EXPECT_EQ(q("SELECT id, beginn, ende, relativ FROM abschnitt WHERE veranstaltung = 1 ORDER BY id"),
            (std::vector<std::string>{"1|90000|90444|", "2|3000|93706|nach Abschnitt 1 ('Vormittag')"}));
  // The window's schedule holds durations and heat ends after the call.
  const WKZTPLAN_LAUF& first = plan.abschnitte[0].wettkaempfe[0].laeufe[0];
  // iDauer is the swimming time alone, while iEnde also includes the pause after the heat, so it
  // equals the start of heat 12.
  EXPECT_EQ(first.iDauer, 152);
  EXPECT_EQ(first.iEnde, 90222);
  EXPECT_TRUE(statusSeen("Berechne Zeitplan für Wettkampf Nr. 2..."));
  // Without the write flag the database stays as it is.
  wk({"UPDATE lauf SET zeit = 0"});
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 0, nullptr), 1);
  EXPECT_EQ(q("SELECT DISTINCT zeit FROM lauf"), (std::vector<std::string>{"0"}));
}

// With no earlier end to count from, the gap is added to midnight: 0 plus 30:00 gives 3000. In the
// second part session 1 has beginn 3000 but no competitions; if its start counted, the heat would
// be at 10000.
TEST_F(WkztplanTest, FirstSessionOfTheMeetRelativeStartsAtHalfPastMidnight) {
  wk({"UPDATE abschnitt SET relativ = 'x', beginn = 3000 WHERE id = 1"});
  competition(1, 1, 1, 1);
  heat(11, 1, 1);
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  EXPECT_EQ(q("SELECT zeit FROM lauf WHERE id = 11"), (std::vector<std::string>{"3000"}));
  // Likewise a first competition in a relative session after one without competitions.
  wk({"UPDATE abschnitt SET relativ = '', ende = 0 WHERE id = 1", "UPDATE wettkampf SET abschnitt = 2"});
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  EXPECT_EQ(q("SELECT zeit FROM lauf WHERE id = 11"), (std::vector<std::string>{"3000"}));
}

// Pauses between heats belong to the competition and count towards its ende. The competition's own
// pausenach does not: it only moves the start of the next competition.
TEST_F(WkztplanTest, PausesAfterHeatsAndCompetitionsAndLongHeats) {
  competition(1, 1, 1, 1, 100, 0, 1, 30, 200);
  heat(11, 1, 1, 100);
  heat(12, 1, 2);
  start(1, 1, 11, 714000);  // 1:59:00,00 lasts 1 h 59 min 1 s
  start(2, 1, 12, 6000);
  competition(3, 1, 3, 2);
  heat(31, 3, 1);
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  // 9:00:00 + 1:59:01 + 0:30 per heat + 1:00 after heat 1 = 11:00:31; then 61 s + 0:30.
  EXPECT_EQ(q("SELECT id, zeit FROM lauf WHERE wettkampf IN (1, 3) ORDER BY id"),
            (std::vector<std::string>{"11|90000", "12|110031", "31|110402"}));
  // Competition 1 ends at 11:02:02, competition 3 starts 2 minutes later.
  EXPECT_EQ(q("SELECT id, beginn, ende FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"1|90000|110202", "3|110402|110433"}));
}

// Times carry no date, so after midnight a later heat has the smaller number. With 30:00 between
// heats, 23:59:00 plus 30:01 gives 2901, and the same again gives the end 5902. The queries
// therefore sort by id and not by zeit.
TEST_F(WkztplanTest, ScheduleWrapsPastMidnight) {
  wk({"UPDATE abschnitt SET beginn = 235900 WHERE id = 1"});
  competition(1, 1, 1, 1);
  heat(11, 1, 1);
  heat(12, 1, 2);
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  // Heats without starts last a second each.
  EXPECT_EQ(q("SELECT zeit FROM lauf ORDER BY id"), (std::vector<std::string>{"235900", "235931"}));
  wk({"UPDATE wettkampf SET pauselauf = 3000"});
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  EXPECT_EQ(q("SELECT zeit FROM lauf ORDER BY id"), (std::vector<std::string>{"235900", "2901"}));
  EXPECT_EQ(q("SELECT ende FROM wettkampf"), (std::vector<std::string>{"5902"}));
}

TEST_F(WkztplanTest, RecomputingFromTheMiddleKeepsEveryEarlierTime) {
  competition(1, 1, 1, 1, 100, 0, 1, 30, 100);
  heat(11, 1, 1);
  competition(2, 1, 2, 2);
  heat(21, 2, 1);
  competition(3, 1, 3, 3);
  heat(31, 3, 1);
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  // Earlier times set by hand stay; the chosen one follows its predecessor's end and pause.
  wk({"UPDATE wettkampf SET beginn = 111, ende = 100000 WHERE id = 1", "UPDATE lauf SET zeit = 222 WHERE id = 11"});
  // The computation starts from the stored end of competition 1, not from its heats: 10:00:00 plus
  // its pause of 1:00 gives 100100. Each heat here has no starts and takes 1 s plus 0:30, so
  // competition 3 begins at 100131.
  ASSERT_EQ(wkztplanCalcSchedule(1, 2, 1, nullptr), 1);
  EXPECT_EQ(q("SELECT id, beginn, ende FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"1|111|100000", "2|100100|100131", "3|100131|100202"}));
  EXPECT_EQ(q("SELECT zeit FROM lauf ORDER BY id"), (std::vector<std::string>{"222", "100100", "100131"}));
  // A start competition that the schedule lacks computes nothing and writes back what is there.
  wk({"UPDATE lauf SET zeit = 5 WHERE id = 31"});
  EXPECT_EQ(wkztplanCalcSchedule(1, 999, 1, nullptr), 1);
  EXPECT_EQ(q("SELECT zeit FROM lauf WHERE id = 31"), (std::vector<std::string>{"5"}));
  // No competition in the meet.
  EXPECT_EQ(wkztplanCalcSchedule(3, -1, 1, nullptr), 0);
}

TEST_F(WkztplanTest, FailingWriteLeavesTheScheduleAsItWas) {
  twoSessions();
  const std::vector<std::string> before = times();
  // Heat 21 is the last in the schedule, so a write in schedule order has already changed other
  // rows when it fails. In SQLite, ABORT undoes only the failing statement; the earlier updates go
  // only when the transaction is rolled back.
  wk({"CREATE TRIGGER fail_late BEFORE UPDATE ON lauf WHEN NEW.id = 21 BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"});
  WKZTPLAN_ZEITPLAN plan;
  ASSERT_EQ(wkztplanLoad(1, plan), 1);
  // Without the write flag the new times exist only in plan, while the database still holds zeros.
  // The two differ, so the comparison with before can notice any row that was written.
  EXPECT_EQ(wkztplanCalcSchedule(1, -1, 0, &plan), 1);
  EXPECT_EQ(wkztplanWrite(1, plan), 0);
  EXPECT_EQ(times(), before);
  EXPECT_TRUE(told("Der Zeitplan konnte nicht gespeichert werden. Die Datenbank bleibt unverändert."));
  EXPECT_EQ(dbBoxes(), 1u);
  // A failing session update likewise.
  wk({"DROP TRIGGER fail_late", meetFailTrigger("UPDATE", "abschnitt")});
  EXPECT_EQ(wkztplanWrite(1, plan), 0);
  EXPECT_EQ(times(), before);
}

TEST_F(WkztplanTest, ClearingKeepsSessionTimesAndPausesPerHeat) {
  twoSessions();
  wk({"UPDATE wettkampf SET pausenach = 200, pausetext = 'Siegerehrung' WHERE id = 1",
      "UPDATE lauf SET pausenach = 100, pausetext = 'Start' WHERE id = 11"});
  competition(9, 3, 1, 1);  // of another meet
  wk({"UPDATE wettkampf SET beginn = 1, ende = 2, pausenach = 3 WHERE id = 9"});
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  ASSERT_EQ(wkztplanClear(1), 1);
  // beginn stays in both sessions because it is the input for the next computation, a clock time
  // in one and a gap in the other. Only the computed ende goes back to 0.
  EXPECT_EQ(q("SELECT id, beginn, ende, einlass, relativ FROM abschnitt WHERE veranstaltung = 1 ORDER BY id"),
            (std::vector<std::string>{"1|90000|0|83000|", "2|3000|0|0|nach Abschnitt 1 ('Vormittag')"}));
  // pauselauf survives as a setting, whereas pausenach and pausetext are cleared along with the
  // times. Competition 9 belongs to another meet and must keep all its values.
  EXPECT_EQ(q("SELECT id, beginn, ende, pausenach, pauselauf, pausetext FROM wettkampf ORDER BY id"),
            (std::vector<std::string>{"1|0|0|0|30|", "2|0|0|0|30|", "9|1|2|3|30|"}));
  EXPECT_EQ(q("SELECT DISTINCT zeit, pausenach, pausetext FROM lauf"), (std::vector<std::string>{"0|0|"}));
  EXPECT_EQ(wkztplanClear(-1), 0);
}

TEST_F(WkztplanTest, FailingClearChangesNothing) {
  twoSessions();
  // The schedule is computed first so that there are times to lose; clearing a schedule of zeros
  // would look the same whether it failed or not.
  ASSERT_EQ(wkztplanCalcSchedule(1, -1, 1, nullptr), 1);
  const std::vector<std::string> before = times();
  wk({meetFailTrigger("UPDATE", "lauf")});
  EXPECT_EQ(wkztplanClear(1), 0);
  EXPECT_EQ(times(), before);
  EXPECT_TRUE(told("Der Zeitplan konnte nicht gelöscht werden. Die Datenbank bleibt unverändert."));
}

// Seeding with "Zeitplan berechnen" on a generated meet: every heat gets its time, and what was
// written is what the schedule window computes from the database.
class WkztplanGeneratedTest : public WritersTest {};

TEST_F(WkztplanGeneratedTest, SeedingAGeneratedMeetTimesEveryHeat) {
  MeetGenSizes z;
  z.competitions = 6;
  z.starts = 90;
  z.relayEvery = 3;
  z.noTimeEvery = 4;
  const MeetGen m = meetGenerate(5, z);
  ASSERT_GE(m.meet, 0);
  WKSETZEN_AUFTRAG a;
  a.iVeranstaltung = m.meet;
  a.bZeitplan = true;
  a.iDatum = 20250601;
  a.iZeit = 80000;
  ASSERT_EQ(wksetzenSeed(a), 1);
  auto q = [](const std::string& sql) { return rows(DB_COMPETITION, sql); };
  // Without any heats, the count of untimed heats below would be 0 as well and prove nothing.
  ASSERT_NE(q("SELECT COUNT(*) FROM lauf"), (std::vector<std::string>{"0"}));
  // A zeit of 0 stands for a heat without a time. It is also midnight, but these sessions begin at
  // 9:30 and 15:00.
  EXPECT_EQ(q("SELECT COUNT(*) FROM lauf WHERE zeit = 0"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(q("SELECT MIN(lauf.zeit) FROM lauf, wettkampf, abschnitt WHERE lauf.wettkampf = wettkampf.id"
              " AND wettkampf.abschnitt = abschnitt.id GROUP BY abschnitt.nr ORDER BY abschnitt.nr"),
            (std::vector<std::string>{"93000", "150000"}));
  // Later heats of a competition start later.
  EXPECT_EQ(q("SELECT COUNT(*) FROM lauf a, lauf b WHERE a.wettkampf = b.wettkampf AND b.nr = a.nr + 1"
              " AND b.zeit <= a.zeit"),
            (std::vector<std::string>{"0"}));
  WKZTPLAN_ZEITPLAN plan;
  ASSERT_EQ(wkztplanLoad(m.meet, plan), 1);
  // plan keeps the times as stored while the copy is recomputed without writing. Both have the
  // same sessions, competitions and heats in the same order, so one index addresses the same item
  // in each.
  WKZTPLAN_ZEITPLAN again = plan;
  ASSERT_EQ(wkztplanCalcSchedule(m.meet, -1, 0, &again), 1);
  for (std::size_t s = 0; s < plan.abschnitte.size(); ++s) {
    EXPECT_EQ(again.abschnitte[s].iEnde, plan.abschnitte[s].iEnde);
    for (std::size_t w = 0; w < plan.abschnitte[s].wettkaempfe.size(); ++w) {
      const WKZTPLAN_WETTKAMPF& was = plan.abschnitte[s].wettkaempfe[w];
      const WKZTPLAN_WETTKAMPF& now = again.abschnitte[s].wettkaempfe[w];
      EXPECT_EQ(now.iBeginn, was.iBeginn) << was.iNr;
      EXPECT_EQ(now.iEnde, was.iEnde) << was.iNr;
      for (std::size_t h = 0; h < was.laeufe.size(); ++h) EXPECT_EQ(now.laeufe[h].iZeit, was.laeufe[h].iZeit);
    }
  }
}

}  // namespace
