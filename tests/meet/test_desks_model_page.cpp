// Two desks on one meet, walked by random sequences (rapidcheck): this desk reads starts, types end
// times and saves them through the program's compare and write; the other desk (a connection of its
// own) changes, deletes and enters starts meanwhile, taking its new ids as the program does. After
// every step the database holds what a small model says: no save writes over a value this desk
// never saw unless the question came first, each answer stores what it says, and a start deleted
// and followed by a new one is never taken for the one this desk showed (on the server its id is
// never handed out again; on the file, which keeps its smallest free id, the swimmer tells them
// apart). On the file and, in the "pg." run, on the server; there a second walk stops, restarts or
// silences the server between the steps (a port that takes connections and never answers): no step
// waits past its bound more than once per user action, nothing typed is lost, nothing is written
// that the user did not ask for.
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <map>
#include <memory>
#include <set>

#include "desks_page_test.h"
#include "rt/db.h"
#include "ui/uiStored.h"

namespace desks_model {

using desks::DesksPageTest;
using desks::Engine;
using desks::engineName;

struct Rec {
  std::int64_t who = 0;   // the swimmer of the start
  std::int64_t time = 0;  // its end time
  bool operator==(const Rec&) const = default;
};

struct Model {};  // the commands are drawn without state; each resolves its record when it runs

// What the walks drew (command kinds and named values), for the test that every one was reached.
std::set<std::string>& drawn() {
  static std::set<std::string> names;
  return names;
}
void note(const std::string& name) { drawn().insert(name); }

using Clock = std::chrono::steady_clock;

// The server of the outage walk: up, stopped, or silent (every process of it stopped: connections
// are taken and never answered).
enum class Away { No, Stopped, Silent };
struct Outage {
  testdb::OwnServer* own = nullptr;
  std::unique_ptr<testdb::ServerFrozen> frozen;
  Away away = Away::No;
  // The server was silent since the look last found it: the program's own reads wait for the look.
  bool silentSinceLook = false;
};

struct Sut {
  rt::DbConnection* mine = nullptr;   // this desk: the program's connection
  rt::DbConnection* other = nullptr;  // the other desk
  bool server = false;
  std::map<std::int64_t, Rec> truth;  // what is stored, by start id
  std::map<std::int64_t, Rec> shown;  // what this desk shows
  std::map<std::int64_t, std::int64_t> typed;  // what this desk typed, by start id
  std::set<std::int64_t> everUsed;             // every id a start had in this run
  Outage* outage = nullptr;                    // the outage walk's server; null in the other walk
  // The user's commands as the engine hears them: a save is a click, a read the program's own
  // work after it (a focus given back).
  testdb::UserCommands commands;

  bool away() const { return outage && outage->away != Away::No; }
  // Each command kind a case ran, tagged once in their order at its end (the distribution
  // rapidcheck prints).
  std::set<std::string> tagged;
  void tag(const std::string& kind) { tagged.insert(kind); }
  void tagAll() const {
    for (const std::string& kind : tagged) RC_TAG(kind);
  }

  static std::int64_t nth(const std::map<std::int64_t, Rec>& m, std::size_t k) {
    auto it = m.begin();
    std::advance(it, static_cast<long>(k % m.size()));
    return it->first;
  }
  // The database as stored now.
  std::map<std::int64_t, Rec> stored() const {
    std::map<std::int64_t, Rec> out;
    rt::DbQuery q = rt::dbQuery(*other, "SELECT id, sportler, endzeit FROM start ORDER BY id");
    while (q && rt::dbNext(q)) out[rt::dbGetInt64(q, 0)] = {rt::dbGetInt64(q, 1), rt::dbGetInt64(q, 2)};
    return out;
  }
  void checkStored() const {
    if (!away()) RC_ASSERT(stored() == truth);
  }
};

// One wait at most per user action: the bound and the cancel's grace of one wait, with room for a
// loaded machine below a second wait's bound.
constexpr int kBoundMs = 1000, kGraceMs = 200, kOneWaitMs = 1900;

using Cmd = rc::state::Command<Model, Sut>;

// Few records and few values: the desks meet on the same start and the same time often.
const std::vector<std::int64_t> kTimes = {0, 6000, 6100};
const std::vector<std::size_t> kPicks = {0, 1, 2};
const std::vector<int> kButtons = {1, 2, 3};
const std::vector<std::int64_t> kSwimmers = {1, 2, 3, 4};

std::size_t pick(const char* kind) {
  const std::size_t k = *rc::gen::elementOf(kPicks);
  note(std::string(kind) + " pick " + std::to_string(k));
  return k;
}

// This desk reads a start anew (a refresh the program makes by itself): it shows it as stored, or
// no more; while the server is away the read fails at once or within one wait, and the page keeps
// what it showed.
struct Read : Cmd {
  std::size_t k = (note("Read"), pick("Read"));
  void run(const Model&, Sut& s) const override {
    s.tag("Read");
    std::map<std::int64_t, Rec> all = s.truth;
    for (const auto& [id, r] : s.shown) all.emplace(id, r);
    if (all.empty()) return;
    const std::int64_t id = Sut::nth(all, k);
    const Clock::time_point began = Clock::now();
    std::string error;
    rt::DbQuery q = rt::dbQuery(*s.mine, "SELECT sportler, endzeit FROM start WHERE id = ?", {id}, &error);
    const bool read = static_cast<bool>(q);
    const bool found = read && rt::dbNext(q);
    RC_ASSERT(read == !s.away());
    RC_ASSERT(Clock::now() - began < std::chrono::milliseconds(kOneWaitMs));
    if (!read) return;
    if (found) {
      RC_ASSERT(s.truth.count(id) == 1u);
      s.shown[id] = {rt::dbGetInt64(q, 0), rt::dbGetInt64(q, 1)};
      RC_ASSERT(s.shown[id] == s.truth[id]);
    } else {
      RC_ASSERT(s.truth.count(id) == 0u);
      s.shown.erase(id);
      s.typed.erase(id);
    }
  }
  void show(std::ostream& os) const override { os << "Read(" << k << ")"; }
};

struct Type : Cmd {
  std::size_t k = (note("Type"), pick("Type"));
  std::int64_t time = *rc::gen::elementOf(kTimes);
  void run(const Model&, Sut& s) const override {
    s.tag("Type");
    note("Type time " + std::to_string(time));
    if (s.shown.empty()) return;
    s.typed[Sut::nth(s.shown, k)] = time;
  }
  void show(std::ostream& os) const override { os << "Type(" << k << ", " << time << ")"; }
};

// This desk saves a typed time; a question is answered with `button` (1 mine, 2 stored, 3 cancel).
struct Save : Cmd {
  std::size_t k = (note("Save"), pick("Save"));
  int button = *rc::gen::elementOf(kButtons);
  void run(const Model&, Sut& s) const override {
    s.tag("Save");
    if (s.typed.empty()) return;
    std::map<std::int64_t, Rec> typedShown;
    for (const auto& [id, t] : s.typed) typedShown[id] = s.shown.at(id);
    const std::int64_t id = Sut::nth(typedShown, k);
    const Rec shown = s.shown.at(id);
    const std::int64_t typed = s.typed.at(id);
    // What must happen: a question exactly when the start is gone or another desk changed a value
    // to something else than this desk has.
    const bool gone = !s.truth.count(id);
    const Rec now = gone ? Rec{} : s.truth.at(id);
    const bool timeClash = !gone && now.time != shown.time && typed != now.time;
    const bool whoClash = !gone && now.who != shown.who;
    const bool asked = gone || timeClash || whoClash;

    std::vector<UiStoredValue> values = {{"Endzeit", std::to_string(shown.time), std::to_string(typed), ""},
                                         {"Schwimmer", std::to_string(shown.who), std::to_string(shown.who), ""}};
    rt::DbConnection* mine = s.mine;
    std::vector<std::string> boxes, failures;
    UiStoredResult result = UiStoredResult::Failed;
    const Clock::time_point began = Clock::now();
    {
      // The user's click on "Speichern": one action, whatever its statements meet.
      s.commands.next();
      uitest::Script script;
      script.add([&] {
        if (uitest::boxOpen()) {
          const uitest::BoxInfo box = uitest::readBox();
          const bool question = std::find(box.labels.begin(), box.labels.end(), "Meine Werte") != box.labels.end();
          (question ? boxes : failures).push_back(box.heading);
          uitest::clickBox(question ? button : 1);
        }
        return false;
      });
      script.start();
      result = uiStoredWrite(
          "Start " + std::to_string(id), values,
          [&](std::vector<std::string>& stored) {
            rt::DbQuery q = rt::dbQuery(*mine, "SELECT endzeit, sportler FROM start WHERE id = ?", {id});
            if (!q || !rt::dbNext(q)) return false;
            stored = {rt::dbGetText(q, 0), rt::dbGetText(q, 1)};
            return true;
          },
          [&](bool wasGone) {
            // A start gone is not entered anew here: "Meine Werte" then writes nothing.
            if (wasGone) return true;
            return rt::dbExec(*mine, "UPDATE start SET endzeit = ?, sportler = ? WHERE id = ?",
                              {static_cast<std::int64_t>(std::stoll(values[0].mine)), static_cast<std::int64_t>(std::stoll(values[1].mine)), id});
          });
    }
    RC_ASSERT(Clock::now() - began < std::chrono::milliseconds(kOneWaitMs));
    if (s.away()) {
      // Nothing written, nothing asked, and what was typed stays typed (a failure said at most once).
      RC_ASSERT(result == UiStoredResult::Failed);
      RC_ASSERT(boxes.empty());
      RC_ASSERT(failures.size() <= 1u);
      RC_ASSERT(s.typed.count(id) == 1u);
      note("Save while away");
      return;
    }
    RC_ASSERT(failures.empty());
    RC_ASSERT(boxes.size() == (asked ? 1u : 0u));
    if (asked) note("Save answered " + std::to_string(button));
    if (asked && button == 3) {
      RC_ASSERT(result == UiStoredResult::Cancelled);
    } else {
      RC_ASSERT(result == UiStoredResult::Written);
      if (!gone) {
        Rec written{shown.who, typed};
        if (asked && button == 2) {
          if (timeClash) written.time = now.time;
          if (whoClash) written.who = now.who;
        }
        s.truth[id] = written;
        s.shown[id] = written;
      }
      s.typed.erase(id);
    }
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Save(" << k << ", " << button << ")"; }
};

// The other desk changes a start's end time.
// (While the server is away the other desk does nothing: it is another program's wait.)
struct Change : Cmd {
  std::size_t k = (note("Change"), pick("Change"));
  std::int64_t time = *rc::gen::elementOf(kTimes);
  void run(const Model&, Sut& s) const override {
    s.tag("Change");
    if (s.truth.empty() || s.away()) return;
    const std::int64_t id = Sut::nth(s.truth, k);
    RC_ASSERT(rt::dbExec(*s.other, "UPDATE start SET endzeit = ? WHERE id = ?", {time, id}));
    s.truth[id].time = time;
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Change(" << k << ", " << time << ")"; }
};

// The other desk withdraws a start.
struct Delete : Cmd {
  std::size_t k = (note("Delete"), pick("Delete"));
  void run(const Model&, Sut& s) const override {
    s.tag("Delete");
    if (s.truth.empty() || s.away()) return;
    const std::int64_t id = Sut::nth(s.truth, k);
    RC_ASSERT(rt::dbExec(*s.other, "DELETE FROM start WHERE id = ?", {id}));
    s.truth.erase(id);
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Delete(" << k << ")"; }
};

// The other desk enters a late start with the program's new id.
struct Insert : Cmd {
  std::int64_t who = (note("Insert"), *rc::gen::elementOf(kSwimmers));
  void run(const Model&, Sut& s) const override {
    s.tag("Insert");
    if (s.away()) return;
    note("Insert swimmer " + std::to_string(who));
    std::string error;
    const std::int64_t id = rt::dbNewId(*s.other, "start", &error);
    RC_ASSERT(id >= 0);
    RC_ASSERT(rt::dbExec(*s.other,
                         "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
                         " VALUES (?, ?, -1, 1, 0, 0, 0, 0, 0)",
                         {id, who}, &error));
    // On the server no id comes back that a start had in this run.
    if (s.server) RC_ASSERT(!s.everUsed.count(id));
    s.everUsed.insert(id);
    s.truth[id] = {who, 0};
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Insert(" << who << ")"; }
};

// The server comes back: started again or let go on.
bool serverBack(Outage& o) {
  o.frozen.reset();
  const bool ok = o.away != Away::Stopped || o.own->resume();
  o.away = Away::No;
  return ok;
}
// The status line's look finds it (as the main window's does once a second), so the program's own
// reads connect again.
void lookUntilBack(Sut& s) {
  const Clock::time_point until = Clock::now() + std::chrono::seconds(30);
  while (!rt::dbReachable(*s.mine) && Clock::now() < until) {
  }
  RC_ASSERT(rt::dbReachable(*s.mine));
  s.outage->silentSinceLook = false;
}

// The server stops (every connection ends; a new one is refused at once).
struct Stop : Cmd {
  Stop() { note("Stop"); }
  void run(const Model&, Sut& s) const override {
    s.tag("Stop");
    RC_ASSERT(serverBack(*s.outage));
    RC_ASSERT(s.outage->own->halt());
    s.outage->away = Away::Stopped;
  }
  void show(std::ostream& os) const override { os << "Stop"; }
};

// The server restarts between two steps: the connections made before are gone, it answers at once.
struct Restart : Cmd {
  Restart() { note("Restart"); }
  void run(const Model&, Sut& s) const override {
    s.tag("Restart");
    RC_ASSERT(serverBack(*s.outage));
    RC_ASSERT(s.outage->own->halt());
    RC_ASSERT(s.outage->own->resume());
    // After a silent server the program's own reads wait for the look; otherwise the next
    // statement connects again by itself.
    if (s.outage->silentSinceLook) lookUntilBack(s);
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Restart"; }
};

// The server goes silent: connections are taken and never answered.
struct Silent : Cmd {
  Silent() { note("Silent"); }
  void run(const Model&, Sut& s) const override {
    s.tag("Silent");
    RC_ASSERT(serverBack(*s.outage));
    s.outage->frozen = std::make_unique<testdb::ServerFrozen>(s.outage->own->postmaster());
    s.outage->away = Away::Silent;
    s.outage->silentSinceLook = true;
  }
  void show(std::ostream& os) const override { os << "Silent"; }
};

// The server is back, and the look has found it.
struct Back : Cmd {
  Back() { note("Back"); }
  void run(const Model&, Sut& s) const override {
    s.tag("Back");
    if (s.outage->away == Away::No) return;
    RC_ASSERT(serverBack(*s.outage));
    lookUntilBack(s);
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Back"; }
};

// A case begins on three starts of the swimmers 1 to 3 without a time, stored by the other desk and
// shown on this one.
void freshStarts(Sut& s) {
  RC_ASSERT(rt::dbExec(*s.other, "DELETE FROM start"));
  for (std::int64_t id = 1; id <= 3; ++id) {
    RC_ASSERT(rt::dbExec(*s.other,
                         "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
                         " VALUES (?, ?, -1, 1, 0, 0, 0, 0, 0)",
                         {id, id}));
    s.truth[id] = {id, 0};
    s.everUsed.insert(id);
  }
  s.shown = s.truth;
}

class DesksModelTest : public DesksPageTest {};

// Every command kind and every named value of a walk was drawn (at the size CI runs it).
void expectAllDrawn(const std::vector<std::string>& names) {
  for (const std::string& name : names) EXPECT_TRUE(drawn().count(name)) << "never drawn: " << name;
}
std::vector<std::string> everyName() {
  std::vector<std::string> out = {"Read", "Type", "Save", "Change", "Delete", "Insert"};
  for (const char* kind : {"Read", "Type", "Save", "Change", "Delete"})
    for (std::size_t k : kPicks) out.push_back(std::string(kind) + " pick " + std::to_string(k));
  for (std::int64_t t : kTimes) out.push_back("Type time " + std::to_string(t));
  for (int b : kButtons) out.push_back("Save answered " + std::to_string(b));
  for (std::int64_t w : kSwimmers) out.push_back("Insert swimmer " + std::to_string(w));
  return out;
}

TEST_P(DesksModelTest, TwoDesksSavingDeletingAndEnteringNeverWriteOverWhatTheSaverDidNotSee) {
  if (skipped()) return;
  rt::DbConnection& mine = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbConnection& second = other();
  const bool server = GetParam() == Engine::Server;
  drawn().clear();
  const bool ok = rc::check("two desks on one meet", [&] {
    Sut s;
    s.mine = &mine;
    s.other = &second;
    s.server = server;
    freshStarts(s);
    // Sequences of up to about sixty steps keep the run at a few seconds.
    const auto commands = *rc::gen::scale(
        0.6, rc::state::gen::commands(Model{}, rc::state::gen::execOneOfWithArgs<Read, Type, Save, Change, Delete, Insert>()));
    Model model;
    rc::state::runAll(commands, model, s);
    s.tagAll();
  });
  EXPECT_TRUE(ok);
  expectAllDrawn(everyName());
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksModelTest, testing::Values(Engine::File, Engine::Server), engineName);

// The same two desks on a server of the test's own, which stops, restarts and goes silent between
// the steps; the waits are shortened (1 s, the cancel's grace 0.2 s) so that a walk stays short.
class DesksOutageModelTest : public DesksPageTest {
 protected:
  bool ownServer() const override { return true; }
  void TearDown() override {
    rt::dbSetWaitBoundMs(10000);
    rt::dbSetWaitGraceMs(2000);
    DesksPageTest::TearDown();
  }
};

TEST_P(DesksOutageModelTest, AServerStoppedRestartedOrSilentBetweenTheStepsHoldsEachActionOnceAndLosesNothing) {
  if (skipped() || GetParam() == Engine::File) return;
  rt::DbConnection& mine = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbConnection& second = other();
  rt::dbSetWaitBoundMs(kBoundMs);
  rt::dbSetWaitGraceMs(kGraceMs);
  Outage outage;
  outage.own = &own_;
  drawn().clear();
  // Each stop and restart takes the server a while (about ten seconds a sequence): 25 sequences,
  // or QUV_OUTAGE_WALK_CASES (make test-long: 100; 3,000 would take eight hours).
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  const char* cases = std::getenv("QUV_OUTAGE_WALK_CASES");
  params.maxSuccess = cases && std::atoi(cases) > 0 ? std::atoi(cases) : 25;
  rc::detail::TestMetadata metadata;
  metadata.id = "DesksOutageModel";
  metadata.description = "two desks on one meet, the server away between the steps";
  const auto result = rc::detail::checkTestable([&] {
    Sut s;
    s.mine = &mine;
    s.other = &second;
    s.server = true;
    s.outage = &outage;
    // Each case starts with the server up and found again by the look.
    RC_ASSERT(serverBack(outage));
    lookUntilBack(s);
    freshStarts(s);
    const auto commands = *rc::gen::scale(
        0.6, rc::state::gen::commands(Model{}, rc::state::gen::execOneOfWithArgs<Read, Type, Save, Save, Change, Delete,
                                                                                  Insert, Stop, Restart, Silent, Back>()));
    Model model;
    rc::state::runAll(commands, model, s);
    // Back at the end: what is stored is what the model says, nothing the user did not ask for.
    RC_ASSERT(serverBack(outage));
    lookUntilBack(s);
    s.checkStored();
    s.tagAll();
  }, metadata, params);
  EXPECT_TRUE(serverBack(outage));
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream out;
    rc::detail::printResultMessage(result, out);
    ADD_FAILURE() << out.str();
  }
  expectAllDrawn({"Read", "Type", "Save", "Change", "Delete", "Insert", "Stop", "Restart", "Silent", "Back",
                  "Save while away"});
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksOutageModelTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace desks_model
