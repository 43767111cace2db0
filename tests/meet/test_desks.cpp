// Two desks on one server database, each a program of its own (this test program run again as a
// desk): the entry desk takes late entries and withdrawals and seeds the second session while the
// protocol desk stores the first session's times; the rows at the end are those of the same work
// done in turn. And a heat's transaction cut by the server going away: nothing of it stored, said,
// and the desk goes on after the restart.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "../db/writers_test.h"
#include "desk_process.h"
#include "db/wkcore.h"
#include "exchange/model/results.h"
#include "meet/wkergexp.h"
#include "meet/wkmeldedit.h"
#include "meet/wkprot.h"
#include "meet/wksetzen.h"
#include "meet/wkzeitnahme.h"
#include "meet_generator.h"
#include "rt/fs.h"

namespace {

constexpr const char* kDeskTest = "DeskProcess.Work";

// The meet both desks work on: two sessions, seeded in the first.
std::int64_t prepareMeet() {
  MeetGenSizes sizes;
  sizes.sessions = 2;
  sizes.competitions = 8;
  sizes.starts = 160;
  sizes.clubs = 4;
  const MeetGen made = meetGenerate(127, sizes);
  if (made.meet < 0) return -1;
  wksetzenRandom().seed(127);
  WKSETZEN_AUFTRAG order;
  order.iVeranstaltung = made.meet;
  order.umfang = WksetzenUmfang::Abschnitt;
  order.iAbschnitt = made.sessions[0];
  return wksetzenSeed(order) == 1 ? made.meet : -1;
}



std::vector<std::int64_t> ids(const std::string& sql) {
  std::vector<std::int64_t> out;
  for (const std::string& r : testdb::rows(*dbConnection(dbDatabaseWk().iHandle), sql)) out.push_back(std::stoll(r));
  return out;
}

std::int64_t theMeet() {
  const std::vector<std::int64_t> meets = ids("SELECT id FROM veranstaltung ORDER BY id");
  return meets.empty() ? -1 : meets[0];
}

// The entry desk: per individual event a late entry of an athlete of the meet not in it yet (the
// first one of a fitting gender by id), every fifth start of the second session withdrawn, then the
// second session seeded.
void entryDeskWork() {
  const std::int64_t meet = theMeet();
  const std::vector<std::int64_t> events =
      ids("SELECT wettkampf.id FROM wettkampf WHERE anz = 1 ORDER BY wettkampf.abschnitt, wettkampf.nr");
  ASSERT_FALSE(events.empty());
  std::int64_t late = 0;
  for (std::int64_t event : events) {
    const std::vector<std::int64_t> who =
        ids("SELECT sportler.id FROM sportler, wettkampf WHERE wettkampf.id = " + std::to_string(event) +
            " AND (wettkampf.gens = 2 OR sportler.gens = wettkampf.gens) AND sportler.id NOT IN"
            " (SELECT sportler FROM start WHERE wettkampf = wettkampf.id) ORDER BY sportler.id");
    if (who.empty()) continue;
    const std::vector<std::int64_t> nr = ids("SELECT nr FROM wettkampf WHERE id = " + std::to_string(event));
    std::vector<WKMELDEDIT_ENTRY> rows(1);
    rows[0].bChecked = true;
    rows[0].iNr = nr.at(0);
    rows[0].iZeit = 7000 + 10 * event;
    rows[0].iWettkampf = event;
    ASSERT_EQ(wkmeldeditSaveStarts(meet, who[0], -1, rows), 1) << event;
    ++late;
  }
  ASSERT_GT(late, 3);
  const std::vector<std::int64_t> second =
      ids("SELECT start.id FROM start JOIN wettkampf ON wettkampf.id = start.wettkampf"
          " JOIN abschnitt ON abschnitt.id = wettkampf.abschnitt WHERE abschnitt.nr = 2 AND start.sportler >= 0"
          " ORDER BY start.id");
  for (std::size_t i = 0; i < second.size(); i += 5) {
    const std::string s = std::to_string(second[i]);
    const std::vector<std::string> row =
        testdb::rows(*dbConnection(dbDatabaseWk().iHandle),
                     "SELECT start.sportler, wettkampf.nr, start.meldezeit, start.wettkampf FROM start JOIN wettkampf"
                     " ON wettkampf.id = start.wettkampf WHERE start.id = " + s);
    ASSERT_EQ(row.size(), 1u);
    std::vector<std::int64_t> v;
    for (std::size_t a = 0, b; a <= row[0].size(); a = b + 1) {
      b = row[0].find('|', a);
      if (b == std::string::npos) b = row[0].size();
      v.push_back(std::stoll(row[0].substr(a, b - a)));
    }
    std::vector<WKMELDEDIT_ENTRY> rows(1);
    rows[0].bChecked = true;
    rows[0].iStart = second[i];
    rows[0].iNr = v[1];
    rows[0].iZeit = v[2];
    rows[0].iStatus = -3;
    rows[0].iWettkampf = v[3];
    ASSERT_EQ(wkmeldeditSaveStarts(meet, v[0], -1, rows), 1) << s;
  }
  wksetzenRandom().seed(128);
  WKSETZEN_AUFTRAG order;
  order.iVeranstaltung = meet;
  order.umfang = WksetzenUmfang::Abschnitt;
  order.iAbschnitt = ids("SELECT id FROM abschnitt WHERE veranstaltung = " + std::to_string(meet) + " AND nr = 2").at(0);
  ASSERT_EQ(wksetzenSeed(order), 1);
}

// The protocol desk: every start in a heat of the first session gets its end time, one start after
// the other as a desk types them, and a split at 50 m where the race is longer.
void protocolDeskWork() {
  const std::vector<std::string> starts = testdb::rows(
      *dbConnection(dbDatabaseWk().iHandle),
      "SELECT start.id, wettkampf.anz * wettkampf.distanz FROM start JOIN wettkampf ON wettkampf.id = start.wettkampf"
      " JOIN abschnitt ON abschnitt.id = wettkampf.abschnitt JOIN lauf ON lauf.id = start.lauf"
      " WHERE abschnitt.nr = 1 ORDER BY lauf.nr, wettkampf.sortpos, start.bahn, start.id");
  ASSERT_GT(starts.size(), 20u);
  for (const std::string& r : starts) {
    const std::int64_t start = std::stoll(r.substr(0, r.find('|')));
    const std::int64_t distance = std::stoll(r.substr(r.find('|') + 1));
    const std::int64_t t = 3000 + (start * 37) % 3000 + distance * 50;
    ASSERT_EQ(wkprotWriteEndTime(start, t), 1) << start;
    if (distance > 50) {
      ASSERT_EQ(wkprotWriteSplit(start, 50, t / 2 - 100), 1) << start;
    }
  }
}

// The results as the export collects them, one line per result: club, athlete or team, event,
// round, place, time, status and splits. Empty when nothing could be collected.
std::string resultsText(std::int64_t meet) {
  XM_RESULTS r;
  if (wkergexpCollect(meet, r) != 1) return "";
  std::string out;
  auto line = [&](const std::string& who, const XM_RESULT& x) {
    out += who + "|" + std::to_string(x.iWkNr) + "|" + std::to_string(x.eRound) + "|" + std::to_string(x.iPlatz) +
           "|" + std::to_string(x.iZeit) + "|" + std::to_string(x.eStatus);
    for (const XM_SPLIT& sp : x.Splits) out += "|" + std::to_string(sp.iDistanz) + ":" + std::to_string(sp.iZeit);
    out += "\n";
  };
  for (const XM_RESULT_CLUB& c : r.Clubs) {
    for (const XM_RESULT_ATHLETE& a : c.Athletes)
      for (const XM_RESULT& x : a.Results) line(c.zName + "|" + a.zName + ", " + a.zVorname, x);
    for (const XM_RESULT_RELAY& t : c.Relays)
      for (const XM_RESULT& x : t.Results) line(c.zName + "|" + std::to_string(t.iNr), x);
  }
  return out;
}

// A start stands whole in an export: a split only with its end time, and the one the protocol desk
// wrote with it. "" when every result is whole, else the first that is not.
std::string torn(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string l = text.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> f;
    for (std::size_t a = 0, b; a <= l.size(); a = b + 1) {
      b = l.find('|', a);
      if (b == std::string::npos) b = l.size();
      f.push_back(l.substr(a, b - a));
    }
    const std::int64_t t = std::stoll(f[6]);
    for (std::size_t i = 8; i < f.size(); ++i)
      if (f[i].rfind("50:", 0) == 0 && (t <= 0 || std::stoll(f[i].substr(3)) != t / 2 - 100)) return l;
  }
  return "";
}

// One desk: this program run again with the role and the schema of the database in the environment.
class DeskProcess : public testdesk::DeskFixture {};

TEST_F(DeskProcess, Work) {
  // Desks started together begin at one moment, past their start-up.
  if (const char* at = std::getenv("QUV_DESK_AT"))
    std::this_thread::sleep_until(std::chrono::system_clock::time_point(std::chrono::milliseconds(std::atoll(at))));
  if (role_ == "prepare") {
    EXPECT_GE(prepareMeet(), 0);
  } else if (role_ == "entry") {
    entryDeskWork();
  } else if (role_ == "protocol") {
    protocolDeskWork();
  } else if (role_ == "export") {
    // Exports again and again until the file QUV_DESK_STOP names is there, then once more: each
    // export shows every start whole; the last one's results go to QUV_DESK_OUT.
    const std::string stop = std::getenv("QUV_DESK_STOP") ? std::getenv("QUV_DESK_STOP") : "";
    const std::int64_t meet = theMeet();
    int rounds = 0;
    for (bool last = false; !last; ++rounds) {
      last = stop.empty() || rt::fsExists(stop);
      const std::string text = resultsText(meet);
      ASSERT_FALSE(text.empty()) << rounds;
      ASSERT_EQ(torn(text), "") << rounds;
      if (last) {
        ASSERT_TRUE(rt::fsWriteFileAtomic(std::getenv("QUV_DESK_OUT"), text));
      }
    }
    std::printf("%d Exporte\n", rounds);
  } else {
    FAIL() << "unknown desk " << role_;
  }
  EXPECT_EQ(dbBoxes(), 0u) << (lastDbBox() && !lastDbBox()->messages.empty() ? lastDbBox()->messages[0].text : "");
}

class TwoDesksTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    if (!onServer()) GTEST_SKIP() << "two desks share a database server";
  }
  void TearDown() override {
    for (const rt::DbServer& s : extra_) testdb::dropServerSchema(s);
    WritersTest::TearDown();
  }

  // A second database of the test on the same server: a schema of its own.
  rt::DbServer another() {
    rt::DbServer s = server_;
    s.zSchema = testdb::freshSchema();
    extra_.push_back(s);
    return s;
  }

  // Runs a desk to its end; "" when it did its work, else what it wrote.
  static std::string desk(const std::string& role, const std::string& schema, std::int64_t atMs = 0,
                          const std::string& more = "") {
    return testdesk::run(kDeskTest, role, schema, atMs, more);
  }

  static std::vector<std::string> table(const rt::DbServer& s, const std::string& sql) {
    rt::DbHandle db = rt::dbOpenServer(s);
    EXPECT_TRUE(db);
    return db ? testdb::rows(*db, sql, true) : std::vector<std::string>{};
  }

  std::vector<rt::DbServer> extra_;
};

// What the two desks leave, the same after work side by side and in turn: the starts (heat, lane,
// entry time, status, end time), the splits and the heats.
const char* const kCompared[] = {
    "SELECT id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status FROM start ORDER BY id",
    "SELECT start, distanz, zeit FROM zwischenzeit ORDER BY start, distanz",
    "SELECT id, wettkampf, nr FROM lauf ORDER BY id",
};

TEST_F(TwoDesksTest, LateEntriesWithdrawalsAndSeedingBesideASessionsTimesGiveTheRowsOfBothInTurn) {
  const rt::DbServer apart = another();
  const rt::DbServer together = server_;
  ASSERT_EQ(desk("prepare", apart.zSchema), "");
  ASSERT_EQ(desk("prepare", together.zSchema), "");
  for (const char* sql : kCompared) ASSERT_EQ(table(apart, sql), table(together, sql)) << sql;
  const std::vector<std::string> before = table(together, kCompared[0]);
  // In turn, then side by side.
  ASSERT_EQ(desk("entry", apart.zSchema), "");
  ASSERT_EQ(desk("protocol", apart.zSchema), "");
  std::string entry, protocol;
  const std::int64_t at = std::chrono::duration_cast<std::chrono::milliseconds>(
                              (std::chrono::system_clock::now() + std::chrono::seconds(3)).time_since_epoch())
                              .count();
  std::thread a([&] { entry = desk("entry", together.zSchema, at); });
  std::thread b([&] { protocol = desk("protocol", together.zSchema, at); });
  a.join();
  b.join();
  ASSERT_EQ(entry, "");
  ASSERT_EQ(protocol, "");
  for (const char* sql : kCompared) EXPECT_EQ(table(together, sql), table(apart, sql)) << sql;
  // Nothing lost, every start where it belongs: the late entries are there, in their events and in
  // the heats of the second session; every start of a heat of the first session has its time.
  const std::vector<std::string> after = table(together, kCompared[0]);
  EXPECT_GT(after.size(), before.size() + 3);
  EXPECT_EQ(table(together,
                  "SELECT COUNT(*) FROM start JOIN wettkampf ON wettkampf.id = start.wettkampf JOIN abschnitt ON"
                  " abschnitt.id = wettkampf.abschnitt WHERE abschnitt.nr = 1 AND start.lauf >= 0 AND"
                  " start.endzeit <= 0"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(table(together,
                  "SELECT COUNT(*) FROM start JOIN wettkampf ON wettkampf.id = start.wettkampf JOIN abschnitt ON"
                  " abschnitt.id = wettkampf.abschnitt WHERE abschnitt.nr = 2 AND start.status = 0 AND"
                  " (start.lauf < 0 OR start.lauf IS NULL)"),
            std::vector<std::string>{"0"});
  EXPECT_NE(table(together, "SELECT COUNT(*) FROM start WHERE status = -3"), std::vector<std::string>{"0"});
  EXPECT_EQ(table(together,
                  "SELECT COUNT(*) FROM start s JOIN lauf l ON l.id = s.lauf WHERE l.wettkampf <> s.wettkampf"),
            std::vector<std::string>{"0"});
}

// "Ergebnisse exportieren" at one desk again and again while the protocol desk types the first
// session's times: each export shows every start whole (a split only with the end time typed with
// it), and the export after both is the one of the same work in turn.
TEST_F(TwoDesksTest, AnExportBesideTypedTimesShowsEveryStartWholeAndEqualsTheExportInTurn) {
  const rt::DbServer apart = another();
  const rt::DbServer together = server_;
  ASSERT_EQ(desk("prepare", apart.zSchema), "");
  ASSERT_EQ(desk("prepare", together.zSchema), "");
  // A first time, so that there is something to export from the start.
  wk({"UPDATE start SET endzeit = 9999 WHERE id = (SELECT MIN(id) FROM start WHERE lauf >= 0)"});
  {
    rt::DbHandle db = rt::dbOpenServer(apart);
    ASSERT_TRUE(db);
    ASSERT_TRUE(rt::dbExec(*db, "UPDATE start SET endzeit = 9999 WHERE id = (SELECT MIN(id) FROM start WHERE lauf >= 0)"));
  }
  const std::string inTurn = dataDir() + "in-turn.txt", sideBySide = dataDir() + "side-by-side.txt";
  const std::string stop = dataDir() + "stop";
  ASSERT_EQ(desk("protocol", apart.zSchema), "");
  ASSERT_EQ(desk("export", apart.zSchema, 0, " QUV_DESK_OUT='" + inTurn + "'"), "");
  const std::int64_t at = std::chrono::duration_cast<std::chrono::milliseconds>(
                              (std::chrono::system_clock::now() + std::chrono::seconds(3)).time_since_epoch())
                              .count();
  std::string exporting, protocol;
  std::thread a([&] {
    exporting = desk("export", together.zSchema, at, " QUV_DESK_OUT='" + sideBySide + "' QUV_DESK_STOP='" + stop + "'");
  });
  std::thread b([&] {
    protocol = desk("protocol", together.zSchema, at);
    rt::fsWriteFileAtomic(stop, "");
  });
  a.join();
  b.join();
  ASSERT_EQ(protocol, "");
  ASSERT_EQ(exporting, "");
  std::string x, y;
  ASSERT_TRUE(rt::fsReadFile(inTurn, x));
  ASSERT_TRUE(rt::fsReadFile(sideBySide, y));
  EXPECT_GT(x.size(), 1000u);
  EXPECT_EQ(y, x);
}

// The desk's competition database on a server of the test's own, which the test stops.
class DeskOwnServerTest : public WritersTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    if (!onServer()) GTEST_SKIP() << "the desk's database is on a server";
    if (!testdb::ownServerForTest(own_, mine_)) return;
    dbUseServer(dbDatabaseWk(), mine_);
    resInit();
    ASSERT_EQ(startDatabases(), 1);
  }
  testdb::OwnServer own_;
  rt::DbServer mine_;
};

// The server goes away while the desk stores a heat file (its transaction waits on a lock another
// desk holds): nothing of the heat is stored, the desk says the connection is lost, and after the
// restart the same file is stored whole, once.
TEST_F(DeskOwnServerTest, AHeatCutByTheServerGoingAwayIsStoredWholeAfterTheRestart) {
  if (IsSkipped() || HasFatalFailure()) return;
  wk({"INSERT INTO veranstaltung (id, name) VALUES (1, 'Sommerfest')",
      "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240801, -1)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten)"
      " VALUES (1, 1, 1, 1, '200 m Freistil', 1, 200, 0, 2, 1)",
      "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 102500)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES"
      " (1, 1, -1, 1, 1, 2, 14000, 0, 0), (2, 2, -1, 1, 1, 4, 14000, 0, 0), (3, 3, -1, 1, 1, 5, 14000, 0, 0)"});
  const std::string dir = dataDir() + "zeitmessung/";
  ASSERT_TRUE(rt::fsMakeDirs(dir));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt",
                                    "Bahn;Zeit;50;100;150\n2;2:05,43;0:29,10;1:01,02;1:33,50\n"
                                    "4;2:11,00;0:30,00;1:03,00;1:37,00\n5;2:01,00;0:28,00;0:59,00;1:30,00\n"));
  auto stored = [&] {
    return std::vector<std::string>{value(DB_COMPETITION, "SELECT COUNT(*) FROM start WHERE endzeit > 0"),
                                    value(DB_COMPETITION, "SELECT COUNT(*) FROM zwischenzeit"),
                                    value(DB_COMPETITION, "SELECT COUNT(*) FROM zeitnahmebahn"),
                                    value(DB_COMPETITION, "SELECT COUNT(*) FROM zeitnahmedatei")};
  };
  // The other desk holds the table of the files taken: the heat's transaction waits at its end.
  rt::DbHandle other = rt::dbOpenServer(mine_);
  ASSERT_TRUE(other);
  ASSERT_TRUE(rt::dbBegin(*other));
  ASSERT_TRUE(rt::dbExec(*other, "LOCK TABLE zeitnahmedatei IN EXCLUSIVE MODE"));
  int took = -1;
  WKZEITNAHME_REPORT report;
  std::thread deskWork([&] { took = wkzeitnahmeTakeFile(1, dir + "W1-L1.txt", report); });
  bool waiting = false;
  for (int i = 0; i < 500 && !waiting; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    waiting = testdb::rows(*other, "SELECT COUNT(*) FROM pg_locks WHERE NOT granted") != std::vector<std::string>{"0"};
  }
  EXPECT_TRUE(waiting);
  ASSERT_TRUE(own_.halt());
  deskWork.join();
  EXPECT_EQ(took, 0);
  ASSERT_NE(lastDbBox(), nullptr);
  ASSERT_FALSE(lastDbBox()->messages.empty());
  EXPECT_NE(lastDbBox()->messages.back().text.find("Die Verbindung zum Datenbankserver ist unterbrochen"),
            std::string::npos)
      << lastDbBox()->messages.back().text;
  ASSERT_TRUE(own_.resume());
  EXPECT_EQ(stored(), (std::vector<std::string>{"0", "0", "0", "0"}));
  // The desk goes on: the same file again, stored whole.
  const std::size_t boxes = dbBoxes();
  ASSERT_EQ(wkzeitnahmeTakeFile(1, dir + "W1-L1.txt", report), 1);
  EXPECT_EQ(dbBoxes(), boxes);
  EXPECT_EQ(report.iUebernommen, 3);
  EXPECT_EQ(stored(), (std::vector<std::string>{"3", "9", "3", "1"}));
  EXPECT_EQ(value(DB_COMPETITION, "SELECT endzeit FROM start WHERE id = 1"), "12543");
}

// A server that does not answer at all (its port taken by something that accepts and stays silent):
// the first question waits for the connection's time-out, the next ones within 15 seconds answer at
// once that it cannot be reached, so background rounds do not hold the desk up.
TEST_F(DeskOwnServerTest, AServerThatDoesNotAnswerIsAskedAgainOnlyAfterAWhile) {
  if (IsSkipped() || HasFatalFailure()) return;
  std::string why;
  ASSERT_TRUE(dbCompetitionReachable(&why)) << why;
  ASSERT_TRUE(own_.halt());
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  const int yes = 1;
  ::setsockopt(silent, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(mine_.iPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 8), 0);
  using Clock = std::chrono::steady_clock;
  auto timed = [&] {
    const Clock::time_point t = Clock::now();
    EXPECT_FALSE(dbCompetitionReachable(&why));
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
  };
  EXPECT_GE(timed(), 1000);
  EXPECT_NE(why.find("Die Verbindung zum Datenbankserver ist unterbrochen"), std::string::npos) << why;
  for (int i = 0; i < 3; ++i) EXPECT_LT(timed(), 200) << i;
  EXPECT_NE(why.find("Die Verbindung zum Datenbankserver ist unterbrochen"), std::string::npos) << why;
  ::close(silent);
}

}  // namespace
