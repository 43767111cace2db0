// One start per lane and heat: every way a start can be moved or placed (the record writer itself,
// the placing with its question or swap, the start-list editor's save and arrows, the protocol's
// new start, an import's start without heat) tried against free, taken and doubled lanes, in an
// event of one swimmer per lane and in one of two.
#include <functional>

#include "../db/writers_test.h"
#include "db/wkcore.h"
#include "meet/wkmeergedit.h"
#include "meet/wkprot_lane.h"
#include "meet_fixture.h"

namespace {

// Stands for a column an update leaves as stored. A kept column still counts in the lane check:
// update(101, 12, kX) keeps lane 3, which start 103 holds in heat 12, so the write is refused.
constexpr std::int64_t kX = DB_IGNORE_INT;

// Event 1: one swimmer per lane, heats 11 and 12. Event 2: two per lane, heat 21.
class WklanesTest : public WritersTest {
 protected:
  // The fixture runs first because the rows here refer to ids they don't insert themselves, such
  // as athletes 1 to 4, club 2 and section 1.
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : meetFixture()) wk({s});
    // Athlete 5 gets no start here, which leaves him free for the rows that insert one. The two
    // events differ in id, number, sort position and doppelbahn: 0 allows one swimmer per lane, 1
    // allows two. Heat 21 has doppel 0 like the others, so the event's flag alone marks the pairs.
    wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (5, 'Ernst', 'Fritz', 1, 20110101, 2)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, doppelbahn)"
        " VALUES (1, 1, 1, 1, 1, 100, 0, 2, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, anz, distanz, schwimmart, gens, doppelbahn)"
        " VALUES (2, 1, 2, 2, 1, 100, 0, 2, 1)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (11, 1, 1, 0, 0, 0, '')",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (12, 1, 2, 0, 0, 0, '')",
        "INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES (21, 2, 1, 0, 0, 0, '')"});
    // Start ids are event * 100 + athlete. Heat 11 has lanes 3 and 4 taken, heat 12 only lane 3,
    // so changing heat with the lane kept fails for start 101 and works for 102. Start 104 is in
    // no heat, written as -1/-1.
    start(101, 1, 1, 11, 3);
    start(102, 2, 1, 11, 4);
    start(103, 3, 1, 12, 3);
    start(104, 4, 1, -1, -1);
    // Lane 3 is full with two swimmers, while lanes 4 and 5 hold one each and can take a second.
    start(201, 1, 2, 21, 3);
    start(202, 2, 2, 21, 3);
    start(203, 3, 2, 21, 4);
    start(204, 4, 2, 21, 5);
  }
  static std::string n(std::int64_t v) { return std::to_string(v); }
  // Inserts by plain SQL and not through wkcoreWriteStart, so the setup doesn't depend on the lane
  // check under test.
  static void start(std::int64_t id, std::int64_t sportler, std::int64_t event, std::int64_t lauf, std::int64_t bahn) {
    wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, status) VALUES (" + n(id) + ", " +
        n(sportler) + ", -1, " + n(event) + ", " + n(lauf) + ", " + n(bahn) + ", 6000, 0)"});
  }
  // Every start as "event.athlete:heat/lane", by event and athlete.
  static std::string places() {
    std::string out;
    // Sorting by event and athlete, not by id, keeps the text stable whatever id a newly inserted
    // start receives.
    for (const std::string& r : rows(DB_COMPETITION,
                                     "SELECT wettkampf || '.' || sportler || ':' || lauf || '/' || bahn FROM start"
                                     " ORDER BY wettkampf, sportler"))
      out += (out.empty() ? "" : " ") + r;
    return out;
  }
  // Changes only heat, lane and, if given, entry time, and passes on the writer's result: 1 for
  // written, 0 for refused.
  static int update(std::int64_t id, std::int64_t lauf, std::int64_t bahn, std::int64_t meldezeit = kX) {
    return wkcoreWriteStart(DB_WRITE_UPDATE, kX, id, kX, kX, lauf, bahn, meldezeit, kX, kX, kX, kX,
                            std::string(DB_IGNORE_TEXT), kX);
  }
};

// Must agree with SetUp() and with the reset statements in the test loop; a change to one needs
// the same change in the others.
const char* const kBefore = "1.1:11/3 1.2:11/4 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5";

struct Move {
  const char* what;
  const char* before;  // statement run first, or ""
  // A std::function, not a plain function pointer, because one row's lambda captures the local
  // holder.
  std::function<int()> move;
  // The value for a refusal depends on the entry point: the writer gives 0, the editor and the
  // protocol give -1. A done move gives 1.
  int result;
  const char* after;  // the places afterwards; nullptr: as before
};

TEST_F(WklanesTest, EveryWayAStartMovesKeepsOneStartPerLaneAndHeat) {
  std::int64_t holder = -2;
  // Rows don't build on each other, so each expected text starts from kBefore. In a full double
  // lane only the first holder gives way: start 203 going from lane 4 to lane 3 sends 201 to lane
  // 4 and leaves 202. In the row with a doubled lane, start 104 is written back to the place it
  // already has, which is accepted although 101 is there too.
  const Move moves[] = {
      {"writer: onto a free lane", "", [] { return update(101, kX, 5); }, 1,
       "1.1:11/5 1.2:11/4 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"writer: onto a taken lane", "", [] { return update(101, kX, 4); }, 0, nullptr},
      {"writer: another heat, the lane kept and taken there", "", [] { return update(101, 12, kX); }, 0, nullptr},
      {"writer: another heat, the lane kept and free there", "", [] { return update(102, 12, kX); }, 1,
       "1.1:11/3 1.2:12/4 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"writer: a start out of every heat onto a taken lane", "", [] { return update(104, 11, 3); }, 0, nullptr},
      {"writer: a new start onto a taken lane", "",
       [] { return wkcoreWriteStart(DB_WRITE_INSERT, 1, -1, 5, -1, 12, 3, 6000, -1, 0, -1, 0, "", -1); }, 0, nullptr},
      {"import: a new start without heat", "",
       [] { return wkcoreWriteStart(DB_WRITE_INSERT, 1, -1, 5, -1, -1, -1, 6000, -1, 0, -1, 0, "", -1); }, 1,
       "1.1:11/3 1.2:11/4 1.3:12/3 1.4:-1/-1 1.5:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"writer: two per lane, a second swimmer joins", "", [] { return update(204, kX, 4); }, 1,
       "1.1:11/3 1.2:11/4 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/4"},
      {"writer: two per lane, a third is refused", "", [] { return update(203, kX, 3); }, 0, nullptr},
      {"writer: a lane doubled from before keeps its starts and their values", "UPDATE start SET lauf = 11, bahn = 3 WHERE id = 104",
       [] { return update(104, 11, 3, 5900); }, 1,
       "1.1:11/3 1.2:11/4 1.3:12/3 1.4:11/3 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"place: a taken lane is refused and its holder named", "",
       [&] { return wkcorePlaceStart(101, 11, 4, WkcoreTaken::Refuse, &holder) * 1000 + static_cast<int>(holder); },
       102, nullptr},
      {"place: a taken lane swapped", "", [] { return wkcorePlaceStart(101, 11, 4, WkcoreTaken::Swap); }, 1,
       "1.1:11/4 1.2:11/3 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"place: swapped across heats", "", [] { return wkcorePlaceStart(101, 12, 3, WkcoreTaken::Swap); }, 1,
       "1.1:12/3 1.2:11/4 1.3:11/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"place: a start without heat swaps the holder out", "",
       [] { return wkcorePlaceStart(104, 11, 3, WkcoreTaken::Swap); }, 1,
       "1.1:-1/-1 1.2:11/4 1.3:12/3 1.4:11/3 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"place: out of every heat", "", [] { return wkcorePlaceStart(101, -1, 7, WkcoreTaken::Refuse); }, 1,
       "1.1:-1/-1 1.2:11/4 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"place: two per lane, a full lane swapped with its first holder", "",
       [] { return wkcorePlaceStart(203, 21, 3, WkcoreTaken::Swap); }, 1,
       "1.1:11/3 1.2:11/4 1.3:12/3 1.4:-1/-1 2.1:21/4 2.2:21/3 2.3:21/3 2.4:21/5"},
      {"editor: another heat under \"Lauf:\" whose lane is taken", "",
       [] { return wkmeergeditWriteStart(101, 12, 3, 5000); }, -1, nullptr},
      {"editor: the same, swapped", "",
       [] { return wkmeergeditWriteStart(101, 12, 3, 5000, WkcoreTaken::Swap); }, 1,
       "1.1:12/3 1.2:11/4 1.3:11/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"editor: another heat whose lane is free", "", [] { return wkmeergeditWriteStart(102, 12, 4, 5000); }, 1,
       "1.1:11/3 1.2:12/4 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"editor: the arrow onto a taken lane swaps", "", [] { return wkmeergeditMoveStart(101, true); }, 1,
       "1.1:11/4 1.2:11/3 1.3:12/3 1.4:-1/-1 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
      {"protocol: a new start on a lane taken meanwhile", "", [] { return wkprotInsertStart(1, 11, 3, 5, -1, 6000); },
       -1, nullptr},
      {"protocol: a new start on a free lane", "", [] { return wkprotInsertStart(1, 11, 6, 5, -1, 6000); }, 1,
       "1.1:11/3 1.2:11/4 1.3:12/3 1.4:-1/-1 1.5:11/6 2.1:21/3 2.2:21/3 2.3:21/4 2.4:21/5"},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    // Puts all eight starts back, since a swap moves a second start as well, and removes the one
    // an insert row gave athlete 5. Entry times written by earlier rows stay; places() doesn't
    // show them.
    wk({"DELETE FROM start WHERE wettkampf = 1 AND sportler = 5",
        "UPDATE start SET lauf = 11, bahn = 3 WHERE id = 101", "UPDATE start SET lauf = 11, bahn = 4 WHERE id = 102",
        "UPDATE start SET lauf = 12, bahn = 3 WHERE id = 103", "UPDATE start SET lauf = -1, bahn = -1 WHERE id = 104",
        "UPDATE start SET lauf = 21, bahn = 3 WHERE id IN (201, 202)",
        "UPDATE start SET lauf = 21, bahn = 4 WHERE id = 203", "UPDATE start SET lauf = 21, bahn = 5 WHERE id = 204"});
    // An ASSERT, because after a failed reset the remaining rows would be compared with wrong
    // places. The checks below are EXPECTs, so one failing row doesn't stop the others.
    ASSERT_EQ(places(), kBefore);
    if (*m.before) wk({m.before});
    // Taken after the row's own statement, so a nullptr in after means that the move itself
    // changed nothing.
    const std::string start = places();
    EXPECT_EQ(m.move(), m.result);
    EXPECT_EQ(places(), m.after ? std::string(m.after) : start);
  }
}

}  // namespace
