// The heat-file watch walked by random sequences against a small model: files of any heat arriving
// under several names, in any order and for either session, again and rewritten, half written, a desk
// typing in a lane, conflicts answered. After every step: a lane holds what the last accepted of
// file and desk says, nothing lands on a start no file or desk named, the open conflicts are the
// model's, and every new file version is taken, a conflict, or named in "Meldungen".
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "../db/writers_test.h"
#include "meet/wkprot.h"
#include "meet/wkzeitnahme.h"
#include "rt/fs.h"
#include "wkplatz_fixture.h"

namespace {

// Event 1 of the places meet: heats 1 and 2 in session 1, the final's heat 1 in session 2.
struct WatchRound {
  std::vector<std::int64_t> lanes, starts;  // start -1: a lane without start
};
const WatchRound kWatchHeat1{{1, 2, 3, 8}, {1, 3, 5, -1}};
const WatchRound kWatchHeat2{{1, 2, 8}, {2, 4, -1}};
const WatchRound kWatchFinal{{4, 5, 8}, {13, 14, -1}};

// The names a console may give; nullptr round: a name that tells no round (stored nowhere).
struct WatchName {
  const char* name;
  const WatchRound* round;
};
const WatchName kWatchNames[] = {
    {"Abschnitt1_W1-L1.txt", &kWatchHeat1},  {"W1-L1-Vorlauf.txt", &kWatchHeat1},
    {"W1-L2.txt", &kWatchHeat2},             {"Abschnitt1_W1-L2_Kopie.txt", &kWatchHeat2},
    {"Abschnitt2_W1-L1.txt", &kWatchFinal},  {"W1-L1-Finale.txt", &kWatchFinal},
    {"W1-L1.txt", nullptr},
};
constexpr int kWatchNameCount = sizeof kWatchNames / sizeof kWatchNames[0];
const std::int64_t kWatchValues[] = {6000, 6050, 6100, 5990, 6234, 5901};
constexpr int kWatchValueCount = sizeof kWatchValues / sizeof kWatchValues[0];
const std::int64_t kWatchStarts[] = {1, 3, 5, 2, 4, 13, 14};
constexpr int kWatchStartCount = sizeof kWatchStarts / sizeof kWatchStarts[0];
constexpr int kWatchLaneCount = 4;  // a lane of a file: an index into its round's lanes

// Every index of a table, drawn alike whatever the size (gen::inRange would narrow to the first).
std::vector<int> indices(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(i);
  return out;
}

struct WatchStep {
  enum Kind { Drop, Type, Answer } kind = Drop;
  int target = 0;                        // Drop: the name; Type: the start
  std::vector<std::pair<int, int>> lanes;  // Drop: (lane, value) as indices
  int value = 0;                         // Type: the value; Answer: the conflict
  bool flag = false;                     // Drop: half written first; Answer: the file's values taken
  int session = 1;                       // the session the desk shows at the looks
};

void showValue(const WatchStep& s, std::ostream& os) {
  switch (s.kind) {
    case WatchStep::Drop:
      os << "Drop " << kWatchNames[s.target].name << (s.flag ? " (half first)" : "") << " session " << s.session
         << ":";
      for (const auto& [lane, value] : s.lanes) os << " " << lane << "=" << kWatchValues[value];
      break;
    case WatchStep::Type:
      os << "Type start " << kWatchStarts[s.target] << " = " << kWatchValues[s.value];
      break;
    case WatchStep::Answer:
      os << "Answer conflict " << s.value << (s.flag ? " take" : " keep");
      break;
  }
}

rc::Gen<WatchStep> watchStep() {
  using namespace rc;
  return gen::oneOf(
      gen::map(gen::tuple(gen::elementOf(indices(kWatchNameCount)),
                          gen::container<std::vector<std::pair<int, int>>>(gen::pair(
                              gen::elementOf(indices(kWatchLaneCount)), gen::elementOf(indices(kWatchValueCount)))),
                          gen::element(false, true), gen::element(1, 2)),
               [](const auto& t) {
                 WatchStep s;
                 s.kind = WatchStep::Drop;
                 s.target = std::get<0>(t);
                 s.lanes = std::get<1>(t);
                 s.flag = std::get<2>(t);
                 s.session = std::get<3>(t);
                 return s;
               }),
      gen::map(gen::pair(gen::elementOf(indices(kWatchStartCount)), gen::elementOf(indices(kWatchValueCount))),
               [](const auto& p) {
                 WatchStep s;
                 s.kind = WatchStep::Type;
                 s.target = p.first;
                 s.value = p.second;
                 return s;
               }),
      gen::map(gen::pair(gen::element(0, 1, 2, 3), gen::element(false, true)), [](const auto& p) {
        WatchStep s;
        s.kind = WatchStep::Answer;
        s.value = p.first;
        s.flag = p.second;
        return s;
      }));
}

std::set<int> allOf(int n) {
  const std::vector<int> v = indices(n);
  return {v.begin(), v.end()};
}

// What the walk drew, over every case of a run: each kind, name, session, lane, time and answer.
struct WatchDrawn {
  std::set<int> kinds, names, sessions, lanes, values, starts, answers;
  std::set<bool> halves, takes;
  void note(const WatchStep& s) {
    kinds.insert(s.kind);
    switch (s.kind) {
      case WatchStep::Drop:
        names.insert(s.target);
        sessions.insert(s.session);
        halves.insert(s.flag);
        for (const auto& [lane, value] : s.lanes) {
          lanes.insert(lane);
          values.insert(value);
        }
        break;
      case WatchStep::Type:
        starts.insert(s.target);
        values.insert(s.value);
        break;
      case WatchStep::Answer:
        answers.insert(s.value);
        takes.insert(s.flag);
        break;
    }
  }
};

// What the watch keeps of a lane.
struct WatchKept {
  std::string name;          // the file
  std::int64_t zeit = 0;     // stored: what the file stored; conflict: what the lane held
  bool conflict = false;
  std::int64_t file = 0;     // a conflict's file value
};

struct WatchModel {
  std::map<std::int64_t, std::int64_t> held;  // end time per start; 0 none
  std::map<std::int64_t, WatchKept> kept;
  std::map<std::string, std::string> lastTaken;  // the content last taken or refused per name
  std::map<std::string, std::int64_t> versions;   // versions of a name that fits a round: each taken once

  // The list's refresh: a conflict the lane agrees with again closes, one whose lane changed keeps
  // what it holds now.
  void refresh() {
    for (auto& [start, k] : kept) {
      if (!k.conflict) continue;
      if (held[start] == k.file) {
        k.conflict = false;
        k.zeit = held[start];
      } else {
        k.zeit = held[start];
      }
    }
  }
  std::set<std::int64_t> open() const {
    std::set<std::int64_t> out;
    for (const auto& [start, k] : kept)
      if (k.conflict) out.insert(start);
    return out;
  }
};

class WkzeitnahmeModelTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    wkprotReset();
    for (const std::string& s : placesFixture()) wk({s});
    dir = dataDir() + "zeitmessung-modell/";
  }
  void TearDown() override {
    wkprotReset();
    WritersTest::TearDown();
  }

  // A fresh start for each sequence: the results of event 1 and what the watch kept gone.
  void fresh() {
    wk({"DELETE FROM zwischenzeit WHERE start IN (SELECT id FROM start WHERE lauf IN (1, 2, 3))",
        "DELETE FROM reaktionszeit WHERE start IN (SELECT id FROM start WHERE lauf IN (1, 2, 3))",
        "UPDATE start SET endzeit = 0, status = 0 WHERE lauf IN (1, 2, 3) AND status NOT IN (-3, -5)",
        "DELETE FROM zeitnahmebahn", "DELETE FROM zeitnahmedatei"});
    rt::fsDeleteTree(dir);
    RC_ASSERT(rt::fsMakeDirs(dir));
    watch = WKZEITNAHME_WATCH{};
    watch.zOrdner = dir;
    clock = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  }

  // Written with a time of its own: every write of the console is a later second.
  void write(const std::string& name, const std::string& bytes) {
    RC_ASSERT(rt::fsWriteFileAtomic(dir + name, bytes));
    clock += std::chrono::seconds(2);
    std::filesystem::last_write_time(dir + name, clock);
  }

  void look(int session, std::vector<WKZEITNAHME_REPORT>& all) {
    std::vector<WKZEITNAHME_REPORT> reports;
    std::string error;
    RC_ASSERT(wkzeitnahmePoll(watch, session, reports, error) == 1);
    all.insert(all.end(), reports.begin(), reports.end());
  }

  void step(const WatchStep& s, WatchModel& m) {
    switch (s.kind) {
      case WatchStep::Drop: drop(s, m); break;
      case WatchStep::Type:
        RC_ASSERT(wkprotWriteEndTime(kWatchStarts[s.target], kWatchValues[s.value]) == 1);
        m.held[kWatchStarts[s.target]] = kWatchValues[s.value];
        break;
      case WatchStep::Answer: answer(s, m); break;
    }
    RC_ASSERT(wkzeitnahmeUpdateConflicts(1) == 1);
    m.refresh();
    check(m);
  }

  void drop(const WatchStep& s, WatchModel& m) {
    const WatchName& n = kWatchNames[s.target];
    const WatchRound& r = n.round ? *n.round : kWatchHeat1;
    std::string bytes = "Bahn;Zeit\n";
    std::vector<std::pair<std::int64_t, std::int64_t>> lines;  // (start, value)
    std::set<std::int64_t> lanes;
    for (const auto& [lane, value] : s.lanes) {
      const std::size_t i = static_cast<std::size_t>(lane) % r.lanes.size();
      if (!lanes.insert(r.lanes[i]).second) continue;  // a lane once per file
      char time[32];
      std::snprintf(time, sizeof time, "%lld:%02lld,%02lld", static_cast<long long>(kWatchValues[value] / 6000),
                    static_cast<long long>(kWatchValues[value] / 100 % 60),
                    static_cast<long long>(kWatchValues[value] % 100));
      bytes += std::to_string(r.lanes[i]) + ";" + time + "\n";
      lines.emplace_back(r.starts[i], kWatchValues[value]);
    }
    std::vector<WKZEITNAHME_REPORT> reports;
    if (s.flag) {
      // The console stops half way through a line; the watch sees it growing and waits.
      write(n.name, bytes.substr(0, bytes.size() - 3));
      look(s.session, reports);
      for (const WKZEITNAHME_REPORT& rep : reports) RC_ASSERT(rep.zDatei != n.name);
    }
    write(n.name, bytes);
    look(s.session, reports);
    look(s.session, reports);
    const bool fresh = m.lastTaken[n.name] != bytes;
    m.lastTaken[n.name] = bytes;
    const auto it = std::find_if(reports.begin(), reports.end(),
                                 [&](const WKZEITNAHME_REPORT& rep) { return rep.zDatei == n.name; });
    if (!fresh) return;
    if (n.round) ++m.versions[n.name];
    // Every new version is taken (its lanes stored or conflicts) or named in "Meldungen".
    RC_ASSERT(it != reports.end());
    if (!n.round) {
      RC_ASSERT(!it->bOk);
      RC_ASSERT(!it->Meldungen.empty());
      return;
    }
    RC_ASSERT(it->bOk);
    for (const auto& [start, value] : lines) {
      if (start < 0) continue;
      std::int64_t& held = m.held[start];
      const auto k = m.kept.find(start);
      const bool owned = k != m.kept.end() && k->second.name == n.name && !k->second.conflict && k->second.zeit == held;
      if (held > 0 && held != value && !owned) {
        m.kept[start] = WatchKept{n.name, held, true, value};
      } else {
        held = value;
        m.kept[start] = WatchKept{n.name, value, false, 0};
      }
    }
  }

  void answer(const WatchStep& s, WatchModel& m) {
    std::vector<WKZEITNAHME_CONFLICT> open;
    RC_ASSERT(wkzeitnahmeConflicts(1, open) == 1);
    if (open.empty()) return;
    const WKZEITNAHME_CONFLICT& c = open[static_cast<std::size_t>(s.value) % open.size()];
    bool changed = true;
    RC_ASSERT(wkzeitnahmeResolve(c, s.flag, changed) == 1);
    RC_ASSERT(!changed);
    if (s.flag) {
      m.held[c.iStart] = m.kept[c.iStart].file;
      m.kept[c.iStart] = WatchKept{c.zDatei, m.held[c.iStart], false, 0};
    } else {
      m.kept.erase(c.iStart);
    }
  }

  void check(const WatchModel& m) {
    // Every start of the heats and the final holds what the model says; one nobody named, nothing.
    dbSelect(DB_COMPETITION);
    RC_ASSERT(dbExecute("SELECT id, endzeit, status FROM start WHERE lauf IN (1, 2, 3) ORDER BY id") == 1);
    std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> rows;
    while (dbNextRow()) rows[dbGetLong(0)] = {std::max<std::int64_t>(dbGetLong(1), 0), dbGetLong(2)};
    dbFinishQuery();
    for (const auto& [start, row] : rows) {
      const auto h = m.held.find(start);
      RC_ASSERT(row.first == (h == m.held.end() ? 0 : h->second));
      RC_ASSERT(row.second == (start == 10 ? -3 : start == 12 ? -5 : 0));
    }
    std::vector<WKZEITNAHME_CONFLICT> open;
    RC_ASSERT(wkzeitnahmeConflicts(1, open) == 1);
    std::set<std::int64_t> listed;
    for (const WKZEITNAHME_CONFLICT& c : open) {
      listed.insert(c.iStart);
      RC_ASSERT(c.Lane.iZeit == m.kept.at(c.iStart).file);
    }
    RC_ASSERT(listed == m.open());
    // A file the model says is taken is stored: each of its versions once, the last one last; a
    // name that tells no round is never stored.
    for (const WatchName& n : kWatchNames) {
      const auto v = m.versions.find(n.name);
      const std::int64_t expected = v == m.versions.end() ? 0 : v->second;
      dbSelect(DB_COMPETITION);
      RC_ASSERT(dbExecute("SELECT ok FROM zeitnahmedatei WHERE name = ? ORDER BY id", "", 0, -1,
                          {std::string(n.name)}) == 1);
      std::int64_t taken = 0, last = -1;
      while (dbNextRow()) {
        last = dbGetLong(0);
        taken += last == 1 ? 1 : 0;
      }
      dbFinishQuery();
      RC_ASSERT(taken == expected);
      if (expected > 0) RC_ASSERT(last == 1);
    }
  }

  std::string dir;
  WKZEITNAHME_WATCH watch;
  std::filesystem::file_time_type clock;
};

TEST_F(WkzeitnahmeModelTest, RandomFilesDeskTypingAndAnswersKeepEveryLaneAsTheModelSays) {
  WatchDrawn drawn;
  const bool ok = rc::check("the watch against its model", [this, &drawn] {
    const auto steps = *rc::gen::resize(20, rc::gen::container<std::vector<WatchStep>>(watchStep()));
    std::set<std::string> what;
    for (const WatchStep& s : steps) {
      drawn.note(s);
      what.insert(s.kind == WatchStep::Drop     ? std::string(kWatchNames[s.target].round == &kWatchFinal ? "final"
                                                              : kWatchNames[s.target].round == &kWatchHeat2 ? "heat 2"
                                                              : kWatchNames[s.target].round            ? "heat 1"
                                                                                                        : "no round") +
                                                      (s.session == 2 ? " in session 2" : "")
                  : s.kind == WatchStep::Type ? "typed"
                                              : s.flag ? "answer take" : "answer keep");
    }
    for (const std::string& w : what) RC_CLASSIFY(true, w);
    fresh();
    WatchModel m;
    for (const WatchStep& s : steps) step(s, m);
    RC_CLASSIFY(!m.open().empty(), "conflicts left open");
  });
  EXPECT_TRUE(ok);
  // At the size CI walks, every command and every value of the tables was drawn.
  EXPECT_EQ(drawn.kinds, (std::set<int>{WatchStep::Drop, WatchStep::Type, WatchStep::Answer}));
  EXPECT_EQ(drawn.names, allOf(kWatchNameCount));
  EXPECT_EQ(drawn.sessions, (std::set<int>{1, 2}));
  EXPECT_EQ(drawn.lanes, allOf(kWatchLaneCount));
  EXPECT_EQ(drawn.values, allOf(kWatchValueCount));
  EXPECT_EQ(drawn.starts, allOf(kWatchStartCount));
  EXPECT_EQ(drawn.answers, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(drawn.halves, (std::set<bool>{false, true}));
  EXPECT_EQ(drawn.takes, (std::set<bool>{false, true}));
}

// Sequences found failing, run whatever the seed.
TEST_F(WkzeitnahmeModelTest, FixedSequencesOfTheModel) {
  const std::vector<std::vector<WatchStep>> rows = {
      // A second name for the same heat meets a lane the first stored: a conflict, not an overwrite.
      {{WatchStep::Drop, 2, {{0, 0}}, 0, false, 1}, {WatchStep::Drop, 3, {{0, 1}}, 0, false, 1},
       {WatchStep::Answer, 0, {}, 0, true, 1}},
      // A heat file rewritten while the desk shows the final's session stays out of the final.
      {{WatchStep::Drop, 0, {{3, 0}, {0, 1}}, 0, false, 1}, {WatchStep::Drop, 6, {{0, 2}}, 0, true, 2},
       {WatchStep::Drop, 0, {{0, 2}}, 0, false, 2}},
      // The desk types the file's value into a lane in conflict: it closes, and the file owns it.
      {{WatchStep::Type, 0, {}, 0, false, 1}, {WatchStep::Drop, 1, {{0, 1}}, 0, false, 1},
       {WatchStep::Type, 0, {}, 1, false, 1}, {WatchStep::Drop, 1, {{0, 2}}, 0, false, 2}},
  };
  for (std::size_t row = 0; row < rows.size(); ++row) {
    try {
      fresh();
      WatchModel m;
      for (const WatchStep& s : rows[row]) step(s, m);
    } catch (...) {
      ADD_FAILURE() << "Reihe " << row << " weicht vom Modell ab";
    }
  }
}

}  // namespace
