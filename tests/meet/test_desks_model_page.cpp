// Two desks on one meet, walked by random sequences (rapidcheck): this desk reads starts, types end
// times and saves them through the program's compare and write; the other desk (a connection of its
// own) changes, deletes and enters starts meanwhile, taking its new ids as the program does. After
// every step the database holds what a small model says: no save writes over a value this desk
// never saw unless the question came first, each answer stores what it says, and a start deleted
// and followed by a new one is never taken for the one this desk showed (on the server its id is
// never handed out again; on the file, which keeps its smallest free id, the swimmer tells them
// apart). On the file and, in the "pg." run, on the server.
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <map>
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

struct Sut {
  rt::DbConnection* mine = nullptr;   // this desk: the program's connection
  rt::DbConnection* other = nullptr;  // the other desk
  bool server = false;
  std::map<std::int64_t, Rec> truth;  // what is stored, by start id
  std::map<std::int64_t, Rec> shown;  // what this desk shows
  std::map<std::int64_t, std::int64_t> typed;  // what this desk typed, by start id
  std::set<std::int64_t> everUsed;             // every id a start had in this run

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
  void checkStored() const { RC_ASSERT(stored() == truth); }
};

using Cmd = rc::state::Command<Model, Sut>;

// Few records and few values: the desks meet on the same start and the same time often.
const std::vector<std::int64_t> kTimes = {0, 6000, 6100};

// This desk reads a start anew (a refresh): it shows it as stored, or no more.
struct Read : Cmd {
  std::size_t k = *rc::gen::inRange<std::size_t>(0, 3);
  void run(const Model&, Sut& s) const override {
    std::map<std::int64_t, Rec> all = s.truth;
    for (const auto& [id, r] : s.shown) all.emplace(id, r);
    if (all.empty()) return;
    const std::int64_t id = Sut::nth(all, k);
    if (s.truth.count(id)) {
      s.shown[id] = s.truth[id];
    } else {
      s.shown.erase(id);
      s.typed.erase(id);
    }
  }
  void show(std::ostream& os) const override { os << "Read(" << k << ")"; }
};

struct Type : Cmd {
  std::size_t k = *rc::gen::inRange<std::size_t>(0, 3);
  std::int64_t time = *rc::gen::elementOf(kTimes);
  void run(const Model&, Sut& s) const override {
    if (s.shown.empty()) return;
    s.typed[Sut::nth(s.shown, k)] = time;
  }
  void show(std::ostream& os) const override { os << "Type(" << k << ", " << time << ")"; }
};

// This desk saves a typed time; a question is answered with `button` (1 mine, 2 stored, 3 cancel).
struct Save : Cmd {
  std::size_t k = *rc::gen::inRange<std::size_t>(0, 3);
  int button = *rc::gen::inRange(1, 4);
  void run(const Model&, Sut& s) const override {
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
    std::vector<std::string> boxes;
    UiStoredResult result = UiStoredResult::Failed;
    {
      uitest::Script script;
      script.add([&] {
        if (uitest::boxOpen()) {
          boxes.push_back(uitest::readBox().heading);
          uitest::clickBox(button);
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
    RC_ASSERT(boxes.size() == (asked ? 1u : 0u));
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
struct Change : Cmd {
  std::size_t k = *rc::gen::inRange<std::size_t>(0, 3);
  std::int64_t time = *rc::gen::elementOf(kTimes);
  void run(const Model&, Sut& s) const override {
    if (s.truth.empty()) return;
    const std::int64_t id = Sut::nth(s.truth, k);
    RC_ASSERT(rt::dbExec(*s.other, "UPDATE start SET endzeit = ? WHERE id = ?", {time, id}));
    s.truth[id].time = time;
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Change(" << k << ", " << time << ")"; }
};

// The other desk withdraws a start.
struct Delete : Cmd {
  std::size_t k = *rc::gen::inRange<std::size_t>(0, 3);
  void run(const Model&, Sut& s) const override {
    if (s.truth.empty()) return;
    const std::int64_t id = Sut::nth(s.truth, k);
    RC_ASSERT(rt::dbExec(*s.other, "DELETE FROM start WHERE id = ?", {id}));
    s.truth.erase(id);
    s.checkStored();
  }
  void show(std::ostream& os) const override { os << "Delete(" << k << ")"; }
};

// The other desk enters a late start with the program's new id.
struct Insert : Cmd {
  std::int64_t who = *rc::gen::inRange<std::int64_t>(1, 5);
  void run(const Model&, Sut& s) const override {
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

class DesksModelTest : public DesksPageTest {};

TEST_P(DesksModelTest, TwoDesksSavingDeletingAndEnteringNeverWriteOverWhatTheSaverDidNotSee) {
  if (skipped()) return;
  rt::DbConnection& mine = *dbConnection(dbDatabaseWk().iHandle);
  rt::DbConnection& second = other();
  const bool server = GetParam() == Engine::Server;
  const bool ok = rc::check("two desks on one meet", [&] {
    Sut s;
    s.mine = &mine;
    s.other = &second;
    s.server = server;
    RC_ASSERT(rt::dbExec(second, "DELETE FROM start"));
    for (std::int64_t id = 1; id <= 3; ++id) {
      RC_ASSERT(rt::dbExec(second,
                           "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
                           " VALUES (?, ?, -1, 1, 0, 0, 0, 0, 0)",
                           {id, id}));
      s.truth[id] = {id, 0};
      s.everUsed.insert(id);
    }
    s.shown = s.truth;
    // Sequences of up to about sixty steps keep the run at a few seconds.
    const auto commands = *rc::gen::scale(
        0.6, rc::state::gen::commands(Model{}, rc::state::gen::execOneOfWithArgs<Read, Type, Save, Change, Delete, Insert>()));
    Model model;
    rc::state::runAll(commands, model, s);
  });
  EXPECT_TRUE(ok);
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksModelTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace desks_model
