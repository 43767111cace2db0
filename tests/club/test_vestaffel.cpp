// The data side of the relay line-up finder: legs from texts and relay events, candidates, narrowing,
// best times, the guarded search against the plain exhaustive loop it replaces, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>

#include "app/misc.h"
#include "club/vestaffel.h"
#include "club_test.h"
#include "db/db.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The plain exhaustive loop: every index vector from (0, 1, ..., k-1) on, in the order the search
// must reproduce.

struct PlainLeg {
  // Index into the candidate vector, not the athlete's iID; describe() compares it with iSpo of
  // the real search.
  int candidate;
  std::int64_t time;
};
// One accepted line-up. Total and age are summed only after every leg has been accepted, so a
// partly filled one never reaches the results.
struct PlainLineUp {
  std::vector<PlainLeg> legs;
  std::int64_t total = 0, age = 0;
};
// Everything the plain loop yields for comparison. The result is 1 for a completed loop and 0 when
// there is no candidate or the start vector points past the last one, as with 3 candidates on 4
// legs.
struct PlainRun {
  int result = 1;
  // The count is the theoretical number that percentages refer to; passes counts the vectors
  // really visited. Passes can end below count, so the last percentage need not be 100.
  std::int64_t count = 0, passes = 0;
  std::vector<std::int64_t> shown;  // percentages in the order shown
  std::vector<PlainLineUp> lineUps;
  std::vector<std::pair<std::vector<int>, std::int64_t>> visited;  // vector and its pass number
};

// Multiplies before dividing, which keeps each division exact because r is itself a binomial
// coefficient after every step. For binomial(9, 4) r runs 6, 21, 56, 126.
std::int64_t binomial(std::int64_t n, std::int64_t k) {
  std::int64_t r = 1;
  for (std::int64_t i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// Reference for vestaffelEnumerate: walks the index vectors like an odometer, drops those naming a
// candidate twice, checks each leg's conditions and sorts what is left by total time. It needs at
// least one leg, since the last index a[k - 1] is moved on every pass. Any change to the visiting
// order here changes which of several equally fast line-ups comes first.
PlainRun plainLoop(const std::vector<VESTAFFEL_SPORTLER>& cands, const std::vector<VESTAFFEL_STARTER>& legs,
                   std::int64_t ageMin, std::int64_t ageMax, std::int64_t year) {
  PlainRun run;
  const int n = static_cast<int>(cands.size()), k = static_cast<int>(legs.size());
  // Identical legs are interchangeable, so the loop then visits only non-decreasing vectors and
  // each set of athletes turns up once. A single leg always counts as identical.
  bool identical = true;
  for (const VESTAFFEL_STARTER& l : legs)
    identical &= l.iDistanz == legs[0].iDistanz && l.iNrSa == legs[0].iNrSa && l.iGens == legs[0].iGens &&
                 l.iJGmin == legs[0].iJGmin && l.iJGmax == legs[0].iJGmax;
  // Identical legs give the number of multisets, otherwise n to the power k: 6 candidates on 4
  // legs make 126 or 1296.
  run.count = identical ? binomial(n + k - 1, k) : static_cast<std::int64_t>(std::pow(n, k));
  // With no candidate the count is 0, so this return also keeps the percentage below from dividing
  // by zero.
  if (n == 0) {
    run.result = 0;
    return run;
  }
  std::vector<int> a(k);
  // Starting at 0, 1, 2, ... instead of all zeros leaves out only vectors with a repeated
  // candidate, but it does lower the pass number: (0, 1, 2, 3) is pass 1.
  for (int i = 0; i < k; ++i) a[i] = i;
  std::int64_t last = 0;
  for (;;) {
    ++run.passes;
    // Recorded before any check, so vectors with repeats and refused ones keep their pass number
    // too.
    run.visited.push_back({a, run.passes});
    // Integer division rounds down, and only a changed value is recorded. Of 126, pass 1 gives 0
    // and is not shown, while pass 2 gives 1 and is.
    const std::int64_t percent = run.passes * 100 / run.count;
    if (percent != last) run.shown.push_back(last = percent);
    bool repeated = false;
    for (int i = 0; i < k; ++i)
      for (int j = i + 1; j < k; ++j) repeated |= a[i] == a[j];
    if (!repeated) {
      bool all = true;
      PlainLineUp lineUp;
      for (int i = 0; i < k; ++i) {
        // Possible only when there are fewer candidates than legs, and then already in the first
        // vector, because later carries stay within n - 1. The whole run is refused, not just this
        // vector.
        if (a[i] >= n) {
          run.result = 0;
          run.lineUps.clear();
          return run;
        }
        const VESTAFFEL_SPORTLER& s = cands[a[i]];
        const VESTAFFEL_STARTER& l = legs[i];
        // A missing entry is read as time 0, and a time of 0 is refused below, so "never swum" and
        // "stored as 0" have the same effect.
        const auto it = s.mBZ.find(vestaffelTimeKey(l.iNrSa, l.iDistanz));
        const std::int64_t time = it == s.mBZ.end() ? 0 : it->second;
        if ((l.iGens == 2 || l.iGens == s.iGens) && l.iJGmin <= s.iJG && (l.iJGmax == 0 || l.iJGmax >= s.iJG) &&
            time > 0)
          lineUp.legs.push_back({a[i], time});
        else
          all = false;
      }
      if (all) {
        // Interchangeable legs are listed fastest first; the stable sort leaves equal times in
        // candidate order. Differing legs must stay in leg order, because each time belongs to its
        // own stroke and distance.
        if (identical)
          std::stable_sort(lineUp.legs.begin(), lineUp.legs.end(),
                           [](const PlainLeg& x, const PlainLeg& y) { return x.time < y.time; });
        for (const PlainLeg& l : lineUp.legs) {
          lineUp.total += l.time;
          lineUp.age += year - cands[l.candidate].iJG;
        }
        // Both bounds are inclusive, and an upper bound of 0 means no upper limit. With bounds 36
        // and 0, a total age of 36 or 50 stays and 34 goes.
        if (!(lineUp.age < ageMin || (ageMax > 0 && lineUp.age > ageMax))) run.lineUps.push_back(lineUp);
      }
    }
    // Moves on to the next vector by raising the last index; the carry below runs only when that
    // index leaves the range.
    ++a[k - 1];
    if (a[k - 1] > n - 1) {
      // Finds the rightmost index that can still grow. When none can, every position has reached n
      // - 1 and the loop is done.
      int p = k - 1;
      while (p >= 0 && !(a[p] < n - 1)) --p;
      if (p < 0) break;
      ++a[p];
      // Refills the tail after a carry. Identical legs repeat the raised value, which keeps the
      // vector non-decreasing; otherwise the tail restarts at 0, 1, 2, ... With 5 candidates, (0,
      // 1, 2, 4) is followed by (0, 1, 3, 0), and (0, 4, 4, 4) by (1, 0, 1, 2). The vectors jumped
      // over all contain a repeat, so no valid line-up is lost.
      for (int q = p + 1; q < k; ++q) a[q] = identical ? a[p] : (q == p + 1 ? 0 : a[q - 1] + 1);
    }
  }
  // Stability matters: line-ups with the same total keep the order in which the loop found them,
  // and the search is held to exactly that order.
  std::stable_sort(run.lineUps.begin(), run.lineUps.end(),
                   [](const PlainLineUp& x, const PlainLineUp& y) { return x.total < y.total; });
  return run;
}

// Copies the candidates into the shared records the search takes. The order is kept, so an index
// means the same athlete in both searches.
std::vector<std::shared_ptr<const VESTAFFEL_SPORTLER>> shared(const std::vector<VESTAFFEL_SPORTLER>& cands) {
  std::vector<std::shared_ptr<const VESTAFFEL_SPORTLER>> out;
  for (const VESTAFFEL_SPORTLER& s : cands) out.push_back(std::make_shared<const VESTAFFEL_SPORTLER>(s));
  return out;
}

// Builds a leg whose defaults accept everybody: gender 2 matches both genders, and 0 leaves a
// birth year bound open.
VESTAFFEL_STARTER leg(std::int64_t distance, std::int64_t stroke, std::int64_t gender = 2, std::int64_t from = 0,
                      std::int64_t to = 0) {
  VESTAFFEL_STARTER l;
  l.iDistanz = distance;
  l.iNrSa = stroke;
  l.iGens = gender;
  l.iJGmin = from;
  l.iJGmax = to;
  return l;
}

// A line-up as text: candidate:time per leg, total, age.
std::string describe(const std::vector<PlainLeg>& legs, std::int64_t total, std::int64_t age) {
  std::string s;
  for (const PlainLeg& l : legs) s += std::to_string(l.candidate) + ":" + std::to_string(l.time) + " ";
  return s + "= " + std::to_string(total) + " / " + std::to_string(age);
}
// Puts the plain line-ups into the same text form as the overload for the real ones, so that two
// whole lists can be compared at once, order and ties included, and a mismatch reads clearly.
std::vector<std::string> describe(const std::vector<PlainLineUp>& lineUps) {
  std::vector<std::string> out;
  for (const PlainLineUp& l : lineUps) out.push_back(describe(l.legs, l.total, l.age));
  return out;
}
// Translates the search's own line-ups into plain legs first, so both sides pass through the one
// formatting function.
std::vector<std::string> describe(const std::vector<VESTAFFEL_STAFFEL>& lineUps) {
  std::vector<std::string> out;
  for (const VESTAFFEL_STAFFEL& s : lineUps) {
    std::vector<PlainLeg> legs;
    for (const VESTAFFEL_STARTER& st : s.Starter) legs.push_back({st.iSpo, st.iZeit});
    out.push_back(describe(legs, s.iZeit, s.iGesamtalter));
  }
  return out;
}

// Random small relays: few strokes and near-equal times, so that refusals and ties are common.
struct RandomCase {
  std::vector<VESTAFFEL_SPORTLER> cands;
  std::vector<VESTAFFEL_STARTER> legs;
  std::int64_t ageMin = 0, ageMax = 0;
};

// Draws 1 to 5 legs and at least as many candidates, so the plain loop never refuses the start
// vector. About one relay in three is made of identical legs on purpose. The year bounds of a leg
// may exclude each other, for example from 2010 to 2009, and then nobody fits that leg.
RandomCase randomCase(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  RandomCase c;
  // Both ends of pick are inclusive.
  const int k = pick(1, 5);
  const int n = pick(k, 7);
  const bool identical = pick(0, 2) == 0;
  for (int i = 0; i < k; ++i) {
    if (identical && i > 0) {
      c.legs.push_back(c.legs[0]);
      continue;
    }
    c.legs.push_back(leg(pick(0, 1) ? 50 : 100, pick(0, 2), pick(0, 5) == 0 ? pick(0, 1) : 2,
                         pick(0, 4) == 0 ? pick(2006, 2010) : 0, pick(0, 4) == 0 ? pick(2009, 2013) : 0));
  }
  for (int i = 0; i < n; ++i) {
    VESTAFFEL_SPORTLER s;
    s.iID = 100 + i;
    s.iGens = pick(0, 1);
    // Birth years reach beyond the bounds drawn for the legs on either side, so both limits do
    // refuse athletes.
    s.iJG = pick(2005, 2014);
    for (int stroke = 0; stroke <= 2; ++stroke)
      for (int distance : {50, 100})
        if (pick(0, 4) > 0) s.mBZ[vestaffelTimeKey(stroke, distance)] = pick(0, 6) == 0 ? 0 : 3000 + pick(0, 4);
    c.cands.push_back(s);
  }
  if (pick(0, 3) == 0) c.ageMin = pick(0, 40);
  if (pick(0, 3) == 0) c.ageMax = pick(20, 60);
  return c;
}

// Runs both searches on the same 400 relays and demands the same count, line-ups and last
// percentage. The fixed seed makes a failing round repeatable with the same build, and the trace
// names its number.
TEST(VestaffelSearch, EqualsThePlainLoopOnRandomRelays) {
  std::mt19937 rng(36);
  int withLineUps = 0;
  for (int round = 0; round < 400; ++round) {
    const RandomCase c = randomCase(rng);
    const PlainRun plain = plainLoop(c.cands, c.legs, c.ageMin, c.ageMax, 2024);
    ASSERT_EQ(plain.result, 1);
    VESTAFFEL_PROGRESS ui;
    std::vector<std::int64_t> shown;
    ui.status = [&](const std::string&, std::int64_t percent) { shown.push_back(percent); };
    VESTAFFEL_RUN run;
    vestaffelEnumerate(shared(c.cands), c.legs, c.ageMin, c.ageMax, 2024, VESTAFFEL_KEEP, ui, run);
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(run.count, static_cast<double>(plain.count));
    EXPECT_EQ(describe(run.lineUps), describe(plain.lineUps));
    EXPECT_EQ(run.lastPercent, plain.shown.empty() ? 0 : plain.shown.back());
    EXPECT_FALSE(run.cancelled);
    // Counts the rounds with a result; without the check at the end, two searches that both found
    // nothing would also agree.
    withLineUps += !plain.lineUps.empty();

    // Keeping fewer gives the head of the same list, ties included.
    VESTAFFEL_RUN head;
    vestaffelEnumerate(shared(c.cands), c.legs, c.ageMin, c.ageMax, 2024, 3, {}, head);
    std::vector<std::string> expected = describe(plain.lineUps);
    if (expected.size() > 3) expected.resize(3);
    EXPECT_EQ(describe(head.lineUps), expected);
  }
  // The table is not trivial: most relays find something.
  EXPECT_GT(withLineUps, 200);
}

// The guarded search has to know a vector's pass number without having visited everything before
// it. Each vector the plain loop visits for up to 6 candidates and 4 legs is checked against the
// computed number. The candidates are empty records, since refused vectors are numbered as well.
TEST(VestaffelSearch, PassNumbersFollowThePlainLoop) {
  for (bool identical : {true, false}) {
    for (int n = 1; n <= 6; ++n) {
      for (int k = 1; k <= std::min(n, 4); ++k) {
        std::vector<VESTAFFEL_STARTER> legs;
        // Stroke and upper birth year vary with the leg, which makes plainLoop treat the legs as
        // different. With one leg both orders coincide: index i is pass i + 1.
        for (int i = 0; i < k; ++i) legs.push_back(leg(100, identical ? 0 : i % 3, 2, 0, identical ? 0 : i));
        const PlainRun plain = plainLoop(std::vector<VESTAFFEL_SPORTLER>(n), legs, 0, 0, 2024);
        for (const auto& [vector, pass] : plain.visited)
          ASSERT_EQ(vestaffelPassNumber(vector, n, identical), static_cast<double>(pass))
              << "n " << n << " k " << k << (identical ? " identical" : "");
      }
    }
  }
}

// The count 40 to the power 6 is beyond a signed 32-bit integer, and its text must show all digits
// without an exponent.
TEST(VestaffelSearch, CountsOfTheLoop) {
  EXPECT_EQ(vestaffelLineUpCount(6, 4, true), 126);
  EXPECT_EQ(vestaffelLineUpCount(5, 4, false), 625);
  EXPECT_EQ(vestaffelLineUpCount(40, 6, false), 4096000000.0);
  EXPECT_EQ(vestaffelCountText(4096000000.0), "4096000000");
  // Six identical candidates on four legs: 99 passes of 126, so the last percentage is 78.
  std::vector<int> last(4, 5);
  // The last vector is (5, 5, 5, 5). Starting at (0, 1, 2, 3) skips 27 of the 126 multisets: 21
  // beginning with 0, 0, five with 0, 1, 1, and (0, 1, 2, 2).
  EXPECT_EQ(vestaffelPassNumber(last, 6, true), 99);
}

// Every athlete has a time for every leg, so a full run would find 9 * 8 * 7 * 6 * 5 = 15120
// line-ups. A cancelled one must return some of them, fewer than all, and still in order of time.
TEST(VestaffelSearch, CancelKeepsWhatWasFoundSorted) {
  std::vector<VESTAFFEL_SPORTLER> cands(9);
  for (int i = 0; i < 9; ++i) {
    cands[i].iID = i;
    cands[i].iJG = 2010;
    for (int stroke = 0; stroke < 5; ++stroke) cands[i].mBZ[vestaffelTimeKey(stroke, 100)] = 3000 + (i * 7 + stroke * 3) % 11;
  }
  std::vector<VESTAFFEL_STARTER> legs;
  for (int stroke = 0; stroke < 5; ++stroke) legs.push_back(leg(100, stroke));
  VESTAFFEL_PROGRESS ui;
  ui.intervalMs = 0;
  int looks = 0;
  // True on the third call only. As looks must end at exactly 3, the search may not ask again once
  // it has been told to stop.
  ui.cancelled = [&] { return ++looks == 3; };
  VESTAFFEL_RUN run;
  vestaffelEnumerate(shared(cands), legs, 0, 0, 2024, VESTAFFEL_KEEP, ui, run);
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(looks, 3);
  const PlainRun plain = plainLoop(cands, legs, 0, 0, 2024);
  ASSERT_GT(run.lineUps.size(), 0u);
  ASSERT_LT(run.lineUps.size(), plain.lineUps.size());
  EXPECT_TRUE(std::is_sorted(run.lineUps.begin(), run.lineUps.end(),
                             [](const VESTAFFEL_STAFFEL& a, const VESTAFFEL_STAFFEL& b) { return a.iZeit < b.iZeit; }));
}

// Compares addresses, not contents: a line-up must point to the record handed in, not to a copy of
// it. Three athletes on two identical legs give three pairs.
TEST(VestaffelSearch, LineUpsShareTheAthleteRecords) {
  std::vector<VESTAFFEL_SPORTLER> cands(3);
  for (int i = 0; i < 3; ++i) {
    cands[i].iID = i;
    cands[i].mBZ["0-50"] = 3000 + i;
  }
  const auto candidates = shared(cands);
  VESTAFFEL_RUN run;
  vestaffelEnumerate(candidates, {leg(50, 0), leg(50, 0)}, 0, 0, 2024, VESTAFFEL_KEEP, {}, run);
  ASSERT_EQ(run.lineUps.size(), 3u);
  for (const VESTAFFEL_STAFFEL& s : run.lineUps)
    for (const VESTAFFEL_STARTER& st : s.Starter) EXPECT_EQ(st.sSpo.get(), candidates[st.iSpo].get());
}

// ---------------------------------------------------------------------------------------------
// Legs, narrowing, candidates and best times

TEST(VestaffelLegs, FromTheListTexts) {
  // Texts as given on the left, expected numbers on the right. An empty distance or an open side
  // of the year range becomes 0, so " - 2010" gives 0 and 2010.
  struct Case {
    const char *distance, *stroke, *gender, *years;
    std::int64_t d, s, g, from, to;
  };
  const Case cases[] = {
      {"100", "Rücken", "weiblich", "", 100, 2, 0, 0, 0},
      {"50", "Kraulbeine", "männlich", "2008 - 2012", 50, 5, 1, 2008, 2012},
      {"", "Freistil", "mixed", " - ", 0, 0, 2, 0, 0},
      {"200", "Delphinbeine", "weiblich", "2010 - ", 200, 8, 0, 2010, 0},
      {"25", "Lagen", "männlich", " - 2010", 25, 4, 1, 0, 2010},
  };
  for (const Case& c : cases) {
    const VESTAFFEL_STARTER l = vestaffelLegFromTexts(c.distance, c.stroke, c.gender, c.years);
    EXPECT_EQ(l.iDistanz, c.d) << c.stroke;
    EXPECT_EQ(l.iNrSa, c.s) << c.stroke;
    EXPECT_EQ(l.iGens, c.g) << c.gender;
    EXPECT_EQ(l.iJGmin, c.from) << c.years;
    EXPECT_EQ(l.iJGmax, c.to) << c.years;
  }
}

// A medley order is repeated from its start when there are more legs than strokes: six legs of 4
// give 2, 1, 3, 0, 2, 1. Stroke 9 uses the same pattern with each number 5 higher, and stroke 0 is
// simply repeated.
TEST(VestaffelLegs, StrokesOfRelayEvents) {
  EXPECT_EQ(vestaffelLegStrokes(4, 4), (std::vector<std::int64_t>{2, 1, 3, 0}));
  EXPECT_EQ(vestaffelLegStrokes(4, 6), (std::vector<std::int64_t>{2, 1, 3, 0, 2, 1}));
  EXPECT_EQ(vestaffelLegStrokes(9, 4), (std::vector<std::int64_t>{7, 6, 8, 5}));
  EXPECT_EQ(vestaffelLegStrokes(0, 3), (std::vector<std::int64_t>{0, 0, 0}));
}

// Narrowing may drop only athletes that no leg could use, so the widest demand counts. One leg
// open to both genders keeps everybody, and upper years 2008 and 2010 together keep athletes up to
// 2010.
TEST(VestaffelLegs, NarrowingByGenderAndBirthYears) {
  // Candidates: 0 woman 2006, 1 man 2008, 2 woman 2010, 3 man 2012.
  std::vector<VESTAFFEL_SPORTLER> all(4);
  const std::int64_t genders[] = {0, 1, 0, 1}, years[] = {2006, 2008, 2010, 2012};
  for (int i = 0; i < 4; ++i) all[i] = {i, "", "", genders[i], years[i], {}};
  struct Case {
    std::vector<VESTAFFEL_STARTER> legs;
    std::vector<std::int64_t> kept;
  };
  const Case cases[] = {
      {{leg(50, 0, 0), leg(50, 0, 0)}, {0, 2}},
      {{leg(50, 0, 1)}, {1, 3}},
      {{leg(50, 0, 0), leg(50, 0, 0), leg(50, 0, 1), leg(50, 0, 1)}, {0, 1, 2, 3}},
      {{leg(50, 0, 0), leg(50, 0, 2)}, {0, 1, 2, 3}},
      {{leg(50, 0, 2, 2008)}, {1, 2, 3}},
      {{leg(50, 0, 2, 2008), leg(50, 0, 2)}, {0, 1, 2, 3}},
      {{leg(50, 0, 2, 0, 2010)}, {0, 1, 2}},
      // One leg without an upper year keeps the younger ones for that leg.
      {{leg(50, 0, 2, 0, 2010), leg(50, 0, 2)}, {0, 1, 2, 3}},
      {{leg(50, 0, 2, 0, 2008), leg(50, 0, 2, 0, 2010)}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<VESTAFFEL_SPORTLER> cands = all;
    vestaffelNarrow(c.legs, cands);
    std::vector<std::int64_t> kept;
    for (const VESTAFFEL_SPORTLER& s : cands) kept.push_back(s.iID);
    // The pointer difference prints the index of the failing case.
    EXPECT_EQ(kept, c.kept) << &c - cases;
  }
}

// Test data for searches that go through the database. The result list behind vestaffelLineUps()
// is shared by all tests, so it is emptied before and after each one; otherwise the checks for a
// kept or emptied list could see another test's line-ups.
class VestaffelData : public ClubDataTest {
 protected:
  void SetUp() override {
    ClubDataTest::SetUp();
    vestaffelLineUps() = {};
  }
  void TearDown() override {
    vestaffelLineUps() = {};
    ClubDataTest::TearDown();
  }
  // Athlete id with address id 100 + id.
  static void athlete(int id, const std::string& name, std::int64_t birth, int gender, int active = 1, int group = -1) {
    const std::string a = std::to_string(100 + id), s = std::to_string(id);
    ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + a + ", '" + name + "', 'V" + s +
            "', " + std::to_string(birth) + ", " + std::to_string(gender) + ")",
        "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" + s + ", " + a +
            ", " + std::to_string(group) + ", -1, -1, 0, 0, " + std::to_string(active) + ")"});
  }
  // The counter is static and never reset, so ids stay unique across all calls, also those of
  // other tests.
  static void best(int athlete, int stroke, int distance, int course, std::int64_t time) {
    static int next = 0;
    ve({"INSERT INTO bestzeit (id, sportler, distanz, schwimmart, bahnlaenge, zeit, veranstaltung) VALUES (" +
        std::to_string(next++) + ", " + std::to_string(athlete) + ", " + std::to_string(distance) + ", " +
        std::to_string(stroke) + ", " + std::to_string(course) + ", " + std::to_string(time) + ", -1)"});
  }
  // Input for a hand-picked selection on the 25 m course, without age bounds unless the test sets
  // them.
  static VESTAFFEL_INPUT own(std::vector<std::int64_t> ids, std::vector<VESTAFFEL_STARTER> legs) {
    VESTAFFEL_INPUT in;
    in.iSource = VESTAFFEL_SOURCE_OWN;
    in.athletes = std::move(ids);
    in.legs = std::move(legs);
    in.iCourse = 25;
    return in;
  }
  // A search with the progress recorded.
  int search(const VESTAFFEL_INPUT& in) {
    VESTAFFEL_PROGRESS ui;
    ui.window = [this](bool open) { windows.push_back(open); };
    ui.status = [this](const std::string& text, std::int64_t) { statuses.push_back(text); };
    return vestaffelSearchLineUps(in, vestaffelLineUps(), ui);
  }
  // Both recordings grow with every search of a test; front() is therefore the first text since
  // the test began.
  std::vector<bool> windows;
  std::vector<std::string> statuses;
};

TEST_F(VestaffelData, FourIdenticalLegsAndSixAthletes) {
  for (int i = 0; i < 6; ++i) {
    athlete(i, "A" + std::to_string(i), 20100101 + i, i % 2);
    // The times are 6000, 6037, 6024, 6011, 6048 and 6035, not in athlete order, so the sorted
    // legs checked below cannot come about by chance.
    best(i, 0, 100, 25, 6000 + (i * 37) % 50);
  }
  const VESTAFFEL_STARTER free = leg(100, 0);
  ASSERT_EQ(search(own({0, 1, 2, 3, 4, 5}, {free, free, free, free})), 1);
  EXPECT_EQ(windows, (std::vector<bool>{true, false}));
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.front(), "Untersuche 126 Aufstellungen...");
  EXPECT_EQ(statuses.back(), "Untersuche 126 Aufstellungen... (78 % abgeschlossen)");
  const VESTAFFEL_LINEUPS& l = vestaffelLineUps();
  // Of the 126 combinations announced, only the 15 ways to choose four different athletes out of
  // six are line-ups.
  ASSERT_EQ(l.items.size(), 15u);
  for (const VESTAFFEL_STAFFEL& s : l.items) {
    ASSERT_EQ(s.Starter.size(), 4u);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      sum += s.Starter[i].iZeit;
      if (i) {
        EXPECT_LE(s.Starter[i - 1].iZeit, s.Starter[i].iZeit);
      }
      EXPECT_EQ(s.Starter[i].iDistanz, 100);
      EXPECT_EQ(s.Starter[i].iZeit, s.Starter[i].sSpo->mBZ.at("0-100"));
    }
    EXPECT_EQ(s.iZeit, sum);
  }
  EXPECT_TRUE(std::is_sorted(l.items.begin(), l.items.end(),
                             [](const VESTAFFEL_STAFFEL& a, const VESTAFFEL_STAFFEL& b) { return a.iZeit < b.iZeit; }));
  EXPECT_TRUE(takeBoxes().empty());
}

TEST_F(VestaffelData, MedleyLegsAndFiveAthletesInLegOrderWithTiesAsFound) {
  // Everybody has the same time on every stroke: all 120 line-ups tie and keep the order found.
  for (int i = 0; i < 5; ++i) {
    athlete(i, "M" + std::to_string(i), 20090101, 0);
    for (int stroke : {2, 1, 3, 0}) best(i, stroke, 100, 25, 7000);
  }
  ASSERT_EQ(search(own({0, 1, 2, 3, 4}, {leg(100, 2), leg(100, 1), leg(100, 3), leg(100, 0)})), 1);
  EXPECT_EQ(statuses.front(), "Untersuche 625 Aufstellungen...");
  const VESTAFFEL_LINEUPS& l = vestaffelLineUps();
  ASSERT_EQ(l.items.size(), 120u);
  std::vector<std::vector<std::int64_t>> order;
  for (const VESTAFFEL_STAFFEL& s : l.items) {
    EXPECT_EQ(s.Starter[0].iNrSa, 2);
    EXPECT_EQ(s.Starter[3].iNrSa, 0);
    EXPECT_EQ(s.iZeit, 28000);
    std::vector<std::int64_t> ids;
    for (const VESTAFFEL_STARTER& st : s.Starter) ids.push_back(st.sSpo->iID);
    order.push_back(ids);
  }
  // With all totals equal, only the order found is left. Sorted id vectors prove that the sort by
  // time did not shuffle ties.
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(order.front(), (std::vector<std::int64_t>{0, 1, 2, 3}));
  EXPECT_EQ(order.back(), (std::vector<std::int64_t>{4, 3, 2, 1}));
}

// Each refusal must return 0, show its one message and leave the earlier line-up in place,
// recognisable by its time of 1. The progress window may not open at all.
TEST_F(VestaffelData, RefusalsKeepThePreviousResult) {
  for (int i = 0; i < 3; ++i) {
    athlete(i, "R" + std::to_string(i), 20100101, 0);
    best(i, 0, 50, 25, 3000 + i);
  }
  VESTAFFEL_STAFFEL earlier;
  earlier.iZeit = 1;
  vestaffelLineUps().items = {earlier};
  const VESTAFFEL_STARTER free = leg(50, 0);
  struct Case {
    VESTAFFEL_INPUT in;
    std::string box;
  };
  // No meet is set here, which is what the message about choosing one is about.
  VESTAFFEL_INPUT entered = own({}, {free});
  entered.iSource = VESTAFFEL_SOURCE_ENTERED;
  const Case cases[] = {
      {own({0, 1, 2}, {}), "Es ist kein Staffelschwimmer angelegt."},
      {own({}, {free}), "Es ist kein Sportler ausgewählt."},
      {entered, "Bitte wählen Sie eine Veranstaltung aus."},
      {own({0, 1, 2}, {free, free, free, free}), "Es gibt nicht genügend passende Sportler für diese Staffel."},
      // Narrowing leaves nobody: men only, all candidates are women.
      {own({0, 1, 2}, {leg(50, 0, 1)}), "Es gibt nicht genügend passende Sportler für diese Staffel."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(search(c.in), 0) << c.box;
    EXPECT_EQ(takeBoxes(), std::vector<std::string>{c.box});
    ASSERT_EQ(vestaffelLineUps().items.size(), 1u);
    EXPECT_EQ(vestaffelLineUps().items[0].iZeit, 1);
  }
  EXPECT_TRUE(windows.empty());
}

// Only one athlete has a usable time for two legs. Unlike a refusal, this search has run: it
// returns 1 and the two old entries must go.
TEST_F(VestaffelData, NothingFoundEmptiesTheListWithAMessage) {
  athlete(0, "N0", 20100101, 0);
  athlete(1, "N1", 20100101, 0);
  best(0, 0, 50, 25, 3000);
  best(1, 0, 50, 25, 0);  // a time of 0 is no time
  vestaffelLineUps().items.resize(2);
  ASSERT_EQ(search(own({0, 1}, {leg(50, 0), leg(50, 0)})), 1);
  EXPECT_TRUE(vestaffelLineUps().items.empty());
  EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Es wurde keine gültige Staffelaufstellung gefunden."});
}

// A very large search needs the user's consent before it starts. "Nein" counts as a refusal: it
// returns 0, keeps the old list and opens no progress window.
TEST_F(VestaffelData, LongSearchesAskFirst) {
  for (int i = 0; i < 40; ++i) {
    athlete(i, "L" + std::to_string(i), 20100101, 0);
    // Strokes 0 to 3 get a time over 100 m, and the last two rounds add strokes 0 and 1 over 50 m,
    // which covers the six legs of the first search.
    for (int stroke = 0; stroke < 6; ++stroke) best(i, stroke % 4, stroke < 4 ? 100 : 50, 25, 6000 + i + stroke);
  }
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 40; ++i) ids.push_back(i);
  vestaffelLineUps().items.resize(1);
  answers = {2};  // "Nein"
  EXPECT_EQ(search(own(ids, {leg(100, 0), leg(100, 1), leg(100, 2), leg(100, 3), leg(50, 0), leg(50, 1)})), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Es sind 4096000000 Aufstellungen zu untersuchen. Das kann sehr lange dauern. Trotzdem suchen?");
  EXPECT_EQ(boxes[0].labels, (std::vector<std::string>{"Ja", "Nein"}));
  EXPECT_EQ(vestaffelLineUps().items.size(), 1u);
  EXPECT_TRUE(windows.empty());
  // The bound counts only the candidates each leg accepts: nobody swims 200 m, so nothing is asked;
  // the status keeps the loop's count.
  boxes.clear();
  EXPECT_EQ(search(own(ids, {leg(200, 0), leg(100, 1), leg(100, 2), leg(100, 3), leg(50, 0), leg(50, 1)})), 1);
  EXPECT_EQ(statuses.front(), "Untersuche 4096000000 Aufstellungen...");
  EXPECT_EQ(takeBoxes(), std::vector<std::string>{"Es wurde keine gültige Staffelaufstellung gefunden."});
}

// Athlete 0 is active but entered only in a relay, athlete 2 is inactive but has two individual
// entries. The meet as source must therefore give athlete 2 alone and just once, while a
// hand-picked list takes inactive athletes too.
TEST_F(VestaffelData, CandidatesBySource) {
  athlete(0, "Aktiv", 20100101, 0);
  athlete(1, "Passiv", 20100101, 1, 0);
  athlete(2, "Gemeldet", 20090101, 1, 0);
  ve({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, bahnlaenge) VALUES (0, 'Pokal', 20240620, 20240621, 25)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart) "
      "VALUES (0, 0, -1, 1, 1, 1, 2, 100, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart) "
      "VALUES (1, 0, -1, 2, 2, 1, 2, 50, 0)",
      "INSERT INTO wettkampf (id, veranstaltung, abschnitt, nr, sortpos, anz, gens, laenge, schwimmart) "
      "VALUES (2, 0, -1, 3, 3, 4, 2, 50, 0)",
      // Two individual entries of athlete 2, a relay entry of athlete 0.
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (0, 2, 0, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (1, 2, 1, -1, 0)",
      "INSERT INTO meldung (id, sportler, wettkampf, zeittyp, zeit) VALUES (2, 0, 2, -4, 0)"});
  // Sorts the ids before returning them, so these checks do not depend on the order of the query.
  auto ids = [](const VESTAFFEL_INPUT& in) {
    std::vector<VESTAFFEL_SPORTLER> out;
    EXPECT_EQ(vestaffelQueryCandidates(in, out), 1);
    std::vector<std::int64_t> r;
    for (const VESTAFFEL_SPORTLER& s : out) r.push_back(s.iID);
    std::sort(r.begin(), r.end());
    return r;
  };
  VESTAFFEL_INPUT in;
  in.iSource = VESTAFFEL_SOURCE_ACTIVE;
  EXPECT_EQ(ids(in), std::vector<std::int64_t>{0});
  in.iSource = VESTAFFEL_SOURCE_ENTERED;
  in.iMeet = 0;
  EXPECT_EQ(ids(in), std::vector<std::int64_t>{2});
  in.iSource = VESTAFFEL_SOURCE_OWN;
  in.athletes = {1, 2};
  EXPECT_EQ(ids(in), (std::vector<std::int64_t>{1, 2}));

  std::vector<VESTAFFEL_SPORTLER> listed;
  ASSERT_EQ(vestaffelQuerySelection(VESTAFFEL_FILTER_ENTERED, 0, -1, listed), 1);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].zName, "Gemeldet");
  EXPECT_EQ(listed[0].iJG, 2009);
  // Filtering by meet or group without an id for it is refused with 0, whereas the filter for all
  // needs neither and includes inactive athletes.
  EXPECT_EQ(vestaffelQuerySelection(VESTAFFEL_FILTER_ENTERED, -1, -1, listed), 0);
  EXPECT_EQ(vestaffelQuerySelection(VESTAFFEL_FILTER_GROUP, 0, -1, listed), 0);
  ASSERT_EQ(vestaffelQuerySelection(VESTAFFEL_FILTER_ALL, -1, -1, listed), 1);
  EXPECT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].zName, "Aktiv");
}

// Course 0 stands for both courses. For stroke 2 the 25 m time is 0, which is no time, so 7000
// from the 50 m course must win although 0 is smaller.
TEST_F(VestaffelData, BothCoursesTakeTheFasterTime) {
  athlete(0, "B0", 20100101, 0);
  best(0, 0, 100, 25, 6100);
  best(0, 0, 100, 50, 6300);
  best(0, 2, 100, 50, 7000);
  best(0, 2, 100, 25, 0);
  best(0, 1, 100, 25, 5000);  // no leg swims it
  for (const auto& [course, free, back] : {std::tuple{0, 6100, 7000}, std::tuple{25, 6100, 0}, std::tuple{50, 6300, 7000}}) {
    std::vector<VESTAFFEL_SPORTLER> cands(1);
    cands[0].iID = 0;
    ASSERT_EQ(vestaffelQueryBestTimes({leg(100, 0), leg(100, 2), leg(100, 0)}, course, cands), 1);
    // The index operator yields 0 for a missing key, so an expected 0 accepts an absent time as
    // well as a stored one.
    EXPECT_EQ(cands[0].mBZ["0-100"], free) << course;
    EXPECT_EQ(cands[0].mBZ["2-100"], back) << course;
    EXPECT_EQ(cands[0].mBZ.count("1-100"), 0u);
  }
}

TEST_F(VestaffelData, TotalAgeBounds) {
  // Born 2004, 2006, 2008: ages 20, 18, 16 in 2024.
  for (int i = 0; i < 3; ++i) {
    athlete(i, "T" + std::to_string(i), 20040101 + i * 20000, 0);
    best(i, 0, 50, 25, 3000 + i);
  }
  struct Case {
    const char *from, *to;
    std::vector<std::int64_t> ages;
  };
  // Ages are listed in order of total time: athletes 0 and 1 (38) are fastest, then 0 and 2 (36),
  // then 1 and 2 (34). Empty texts set no bound, and an upper bound of "0" does not either, so the
  // last case fails on its minimum of 100 alone.
  const Case cases[] = {{"", "", {38, 36, 34}}, {"36", "", {38, 36}}, {"", "36", {36, 34}}, {"100", "0", {}}};
  for (const Case& c : cases) {
    VESTAFFEL_INPUT in = own({0, 1, 2}, {leg(50, 0), leg(50, 0)});
    in.iAgeMin = miscTextToInt(c.from);
    in.iAgeMax = miscTextToInt(c.to);
    ASSERT_EQ(search(in), 1);
    std::vector<std::int64_t> ages;
    for (const VESTAFFEL_STAFFEL& s : vestaffelLineUps().items) ages.push_back(s.iGesamtalter);
    EXPECT_EQ(ages, c.ages) << c.from << " " << c.to;
    // Clears away the message that the last case raises for finding nothing.
    takeBoxes();
  }
}

}  // namespace
