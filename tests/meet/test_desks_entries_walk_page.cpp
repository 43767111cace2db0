// The entries page walked by random sequences (rapidcheck) through its own controls: the user
// chooses a row, types an entry time, takes it ("übernehmen", Insert, Enter), deletes an entry with
// Delete and answers the fast-time question and the question about another desk's change each way;
// between the steps another desk (a connection of its own) stores, deletes and enters starts, and
// the page's look for other desks' work runs. A small model says what must happen: what was typed
// and taken is stored once, another desk's change shows in the rows the user is not typing in, and
// nothing is written that the user did not ask for. On the file and, in the "pg." run, on the
// server.
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QTest>
#include <QTreeWidget>

#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "../common/real_input.h"
#include "../common/walk_draws.h"
#include "app/sys.h"
#include "desks_entries_test.h"
#include "meet/wkmeldedit_page.h"
#include "ui/pagekit.h"
#include "ui/uiContainer.h"

namespace desks_entries_walk {

using desks::Engine;
using desks::engineName;
using desks::entries_page::kAdlerStarts;
using desks::entries_page::kAthletes;
using desks::entries_page::kClub;
using desks::entries_page::kEvents;
using desks::entries_page::kTime;

// The two rows of Adler's entries: events 1 and 3 (100 m each).
const std::vector<std::int64_t> kRowEvents = {1, 3};
// Times typed: two ordinary ones and one the fast-time question asks about (0:30,00 for 100 m).
const std::vector<std::string> kTyped = {"1:05,00", "1:00,00", "0:30,00"};
// Times another desk stores.
const std::vector<std::int64_t> kElsewhere = {6000, 6200, 7000};

enum class Kind { Choose, Type, Take, DeleteKey, OtherSave, OtherDelete, OtherInsert, Look };
const std::vector<Kind> kKinds = {Kind::Choose,    Kind::Type,        Kind::Take,        Kind::DeleteKey,
                                  Kind::OtherSave, Kind::OtherDelete, Kind::OtherInsert, Kind::Look};
const char* kindName(Kind k) {
  switch (k) {
    case Kind::Choose: return "Choose";
    case Kind::Type: return "Type";
    case Kind::Take: return "Take";
    case Kind::DeleteKey: return "DeleteKey";
    case Kind::OtherSave: return "OtherSave";
    case Kind::OtherDelete: return "OtherDelete";
    case Kind::OtherInsert: return "OtherInsert";
    case Kind::Look: return "Look";
  }
  return "";
}
// How a time is taken.
enum class How { Button, Insert, Enter };
const std::vector<How> kHows = {How::Button, How::Insert, How::Enter};
const char* howName(How h) { return h == How::Button ? "übernehmen" : h == How::Insert ? "Insert" : "Enter"; }

// The time as the rows show it; "" for no entry.
std::string display(std::int64_t hundredths) {
  const std::int64_t m = hundredths / 6000, s = hundredths / 100 % 60, c = hundredths % 100;
  char text[64];
  std::snprintf(text, sizeof text, "%lld:%02lld,%02lld", static_cast<long long>(m), static_cast<long long>(s),
                static_cast<long long>(c));
  return text;
}

struct Model {};  // the steps are drawn without state; each decides what it means when it runs

// What the program and the model hold. Texts are as the rows show them: "" is no entry.
struct Sut {
  rt::DbConnection* other = nullptr;
  std::function<void(const std::string&)> elsewhere;  // the other desk's statement
  std::map<std::int64_t, std::string> truth;  // stored, by event
  std::map<std::int64_t, std::string> shown;  // what this desk's row showed as stored (its compare base)
  std::int64_t chosen = -1;                   // the event of the chosen row
  bool open = false;                          // its detail takes input
  std::optional<std::string> typed;           // typed there and not taken
  bool focusField = false;                    // the time field has the keys
  bool lookDue = false;                       // another desk stored since the last look
  std::set<std::string> drawn;                // what the walk drew: kinds and values

  // Adler's starts as stored now, by event.
  std::map<std::int64_t, std::string> stored() const {
    std::map<std::int64_t, std::string> out;
    for (std::int64_t e : kRowEvents) out[e] = "";
    rt::DbQuery q = rt::dbQuery(*other, "SELECT wettkampf, meldezeit FROM start WHERE sportler = 1 ORDER BY id");
    while (q && rt::dbNext(q)) {
      const std::int64_t event = rt::dbGetInt64(q, 0);
      // A second start of the event would be a fault of its own: it shows as a text no row has.
      out[event] = out[event].empty() ? display(rt::dbGetInt64(q, 1)) : "zwei Starts";
    }
    return out;
  }
  void check() const { RC_ASSERT(stored() == truth); }
};

using Cmd = rc::state::Command<Model, Sut>;

// The boxes of one step: each is answered as the step drew it, and counted by kind.
struct Boxes {
  int stored = 0, fast = 0, other = 0;
  std::vector<std::string> others;
};

struct Step : Cmd {
  Kind kind = *rc::gen::elementOf(kKinds);
  std::size_t row = *rc::gen::element(std::size_t{0}, std::size_t{1});
  std::string time = *rc::gen::elementOf(kTyped);
  std::int64_t elsewhereTime = *rc::gen::elementOf(kElsewhere);
  How how = *rc::gen::elementOf(kHows);
  int answer = *rc::gen::element(1, 2, 3);  // to another desk's change: 1 mine, 2 stored, 3 cancel
  int fastAnswer = *rc::gen::element(1, 2);  // to the fast-time question: 1 "Ja", 2 "Nein"

  void show(std::ostream& os) const override {
    os << kindName(kind);
    switch (kind) {
      case Kind::Choose: os << "(row " << row << ", " << answer << ", " << fastAnswer << ")"; break;
      case Kind::Type: os << "(" << time << ")"; break;
      case Kind::Take: os << "(" << howName(how) << ", " << answer << ", " << fastAnswer << ")"; break;
      case Kind::DeleteKey: os << "(" << answer << ")"; break;
      case Kind::OtherSave:
      case Kind::OtherInsert: os << "(row " << row << ", " << elsewhereTime << ")"; break;
      case Kind::OtherDelete: os << "(row " << row << ")"; break;
      case Kind::Look: break;
    }
  }

  // The model's write of the chosen row with `mine`, as the page's save does it: nothing when it is
  // what the row showed; a question when another desk stored something else meanwhile and the user's
  // value differs from it. False when the user cancelled (nothing written, the detail stays).
  bool write(Sut& s, const std::string& mine, int& questions) const {
    const std::int64_t e = s.chosen;
    if (mine == s.shown[e]) return true;
    const bool clash = s.truth[e] != s.shown[e] && mine != s.truth[e];
    if (clash) {
      ++questions;
      if (answer == 3) return false;
      if (answer == 1) s.truth[e] = mine;
    } else {
      s.truth[e] = mine;
    }
    s.shown[e] = s.truth[e];
    return true;
  }
  // A typed time taken (by a button, a key or leaving the row): the fast-time question first when
  // the time differs from the row. False when the detail stays (cancelled, or "Nein" to the fast
  // time, after which the field shows the row again).
  bool take(Sut& s, int& questions, int& fastQuestions, bool leaving, bool& untouched) const {
    // What the field holds: the typed time, or the row's (a row without entry shows "0:00,00").
    const std::string row = s.shown[s.chosen];
    const std::string field = s.typed ? *s.typed : row.empty() ? "0:00,00" : row;
    // Nothing to write: the row shows what is stored now.
    if (field == row) {
      s.shown[s.chosen] = s.truth[s.chosen];
      return true;
    }
    // Leaving a row without entry (or Enter) does not enter it with the "0:00,00" shown; Enter leaves
    // its detail open then.
    if (leaving && row.empty() && field == "0:00,00") {
      s.typed.reset();
      s.shown[s.chosen] = s.truth[s.chosen];
      untouched = true;
      return true;
    }
    if (field == "0:30,00") {
      ++fastQuestions;
      if (fastAnswer == 2) {
        s.typed.reset();
        s.focusField = true;
        return false;
      }
    }
    if (!write(s, field, questions)) {
      s.focusField = true;
      return false;
    }
    s.typed.reset();
    return true;
  }

  void run(const Model&, Sut& s) const override {
    s.drawn.insert(kindName(kind));
    int questions = 0, fastQuestions = 0;
    Boxes boxes;
    const auto answered = [&](const std::function<void()>& act) {
      uitest::Script script;
      script.unbounded();
      script.add([&] {
        if (!uitest::boxOpen()) return false;
        const uitest::BoxInfo box = uitest::readBox();
        if (box.heading.find("an einem anderen Arbeitsplatz") != std::string::npos) {
          ++boxes.stored;
          uitest::clickBox(answer);
        } else if (box.heading.find("Sollen die Zeit") != std::string::npos ||
                   box.heading.find("ungewöhnlich schnell") != std::string::npos ||
                   box.labels == std::vector<std::string>{"Ja", "Nein"}) {
          ++boxes.fast;
          uitest::clickBox(fastAnswer);
        } else {
          ++boxes.other;
          boxes.others.push_back(box.heading);
          uitest::clickBox(1);
        }
        return false;
      });
      script.start();
      act();
      // The last box's answer is routed before the step ends.
      for (int i = 0; i < 50 && uitest::boxOpen(); ++i) rt::guiWaitEvent(10);
      pump();
    };
    const std::int64_t rowEvent = kRowEvents[row];
    switch (kind) {
      case Kind::Choose: {
        s.drawn.insert("row " + std::to_string(row));
        s.drawn.insert("answer " + std::to_string(answer));
        s.drawn.insert("fast " + std::to_string(fastAnswer));
        if (rowEvent == s.chosen) {
          // The row the detail belongs to: its field takes the keys (opened anew once taken).
          if (!s.open) {
            s.open = true;
            s.typed.reset();
          }
        } else {
          bool stays = false;
          bool untouched = false;
          if (s.open) stays = !take(s, questions, fastQuestions, true, untouched);
          if (!stays) {
            s.chosen = rowEvent;
            s.open = true;
            s.typed.reset();
          }
        }
        s.focusField = true;
        answered([this] { clickRow(kEvents, static_cast<int>(row)); });
        break;
      }
      case Kind::Type:
        s.drawn.insert("time " + time);
        if (!s.open) return;
        s.typed = time;
        s.focusField = true;
        answered([this] { typeKeys(kTime, QString::fromStdString(time)); });
        break;
      case Kind::Take: {
        s.drawn.insert(std::string("take ") + howName(how));
        s.drawn.insert("answer " + std::to_string(answer));
        s.drawn.insert("fast " + std::to_string(fastAnswer));
        if (!s.open) return;
        bool untouched = false;
        if (take(s, questions, fastQuestions, how == How::Enter, untouched)) {
          s.open = untouched;
          s.focusField = false;
        }
        answered([this] {
          if (how == How::Button) {
            activate();
            realinput::click(widget("#BUT_WKMELDEDIT_EINZELOK"));
            settle();
          } else {
            key(how == How::Insert ? Qt::Key_Insert : Qt::Key_Return);
          }
        });
        break;
      }
      case Kind::DeleteKey: {
        s.drawn.insert("answer " + std::to_string(answer));
        if (!s.open) return;
        // The entry goes (after the question when another desk changed it); what was typed with it.
        s.typed.reset();
        write(s, "", questions);
        // Whatever was answered, the row shows what is stored now.
        s.shown[s.chosen] = s.truth[s.chosen];
        // The row is chosen again, the keys in the list; the emptied detail takes nothing more.
        s.open = false;
        s.focusField = false;
        answered([] { key(Qt::Key_Delete); });
        break;
      }
      case Kind::OtherSave:
        s.drawn.insert("row " + std::to_string(row));
        s.drawn.insert("elsewhere " + std::to_string(elsewhereTime));
        if (s.truth[rowEvent].empty()) return;
        s.elsewhere("UPDATE start SET meldezeit = " + std::to_string(elsewhereTime) +
                    " WHERE sportler = 1 AND wettkampf = " + std::to_string(rowEvent));
        s.truth[rowEvent] = display(elsewhereTime);
        s.lookDue = true;
        break;
      case Kind::OtherDelete:
        s.drawn.insert("row " + std::to_string(row));
        if (s.truth[rowEvent].empty()) return;
        s.elsewhere("DELETE FROM start WHERE sportler = 1 AND wettkampf = " + std::to_string(rowEvent));
        s.truth[rowEvent] = "";
        s.lookDue = true;
        break;
      case Kind::OtherInsert: {
        s.drawn.insert("row " + std::to_string(row));
        s.drawn.insert("elsewhere " + std::to_string(elsewhereTime));
        if (!s.truth[rowEvent].empty()) return;
        std::string error;
        const std::int64_t id = rt::dbNewId(*s.other, "start", &error);
        RC_ASSERT(id >= 0);
        s.elsewhere("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
                    " VALUES (" +
                    std::to_string(id) + ", 1, -1, " + std::to_string(rowEvent) + ", 0, 0, " +
                    std::to_string(elsewhereTime) + ", 0, 0)");
        s.truth[rowEvent] = display(elsewhereTime);
        s.lookDue = true;
        break;
      }
      case Kind::Look: {
        // The rows show what is stored, except the one the user is at: it keeps what it showed, so
        // that its write compares with that.
        const bool atDetail = s.open && (s.typed || s.focusField);
        std::map<std::int64_t, std::string> expect;
        for (std::int64_t e : kRowEvents) {
          if (!(atDetail && e == s.chosen)) s.shown[e] = s.truth[e];
          expect[e] = s.shown[e];
        }
        // A detail open without the user at it shows its row as read now, and takes the keys.
        if (s.open && !atDetail) {
          s.typed.reset();
          s.focusField = true;
        }
        const auto rowsShow = [expect] {
          for (std::size_t r = 0; r < kRowEvents.size(); ++r) {
            const int at = pagekit::rowOfRecord(id(kEvents), kRowEvents[r]);
            if (at < 0) return false;
            const std::string time = rt::guiListColumnTexts(id(kEvents), 4).at(static_cast<std::size_t>(at));
            const bool ticked = (rt::guiGetItemState(id(kEvents), at) & rt::kGuiItemChecked) != 0;
            if (time != expect.at(kRowEvents[r]) || ticked != !expect.at(kRowEvents[r]).empty()) return false;
          }
          return true;
        };
        if (s.lookDue) {
          answered([&] {
            activate();
            RC_ASSERT(within(std::chrono::seconds(30), rowsShow));
          });
        } else {
          answered([] {
            activate();
            lookOnce();
          });
        }
        s.lookDue = false;
        RC_ASSERT(rowsShow());
        break;
      }
    }
    RC_ASSERT(boxes.others == std::vector<std::string>{});
    RC_ASSERT(boxes.stored == questions);
    RC_ASSERT(boxes.fast == fastQuestions);
    s.check();
    // The row chosen is the one the model says; its detail takes input exactly when the model says.
    RC_ASSERT(pagekit::chosenRecord(id(kEvents)) == s.chosen);
    RC_ASSERT(enabled(kTime) == s.open);
  }

  // The page's controls, as the desks' tests work them.
  static std::int64_t id(const std::string& name) { return sysLookup(name); }
  static bool enabled(const std::string& name) { return !rt::guiDisabled(id(name)); }
  static QWidget* widget(const std::string& name) { return rt::guiGadgetWidget(id(name)); }
  static void pump() { uitest::pumpPages(); }
  static void settle() {
    QTest::qWait(5);
    pump();
  }
  static void activate() { desks::entries_page::activate(); }
  static void clickRow(const std::string& list, int row) { desks::entries_page::clickRow(list, row); }
  static void typeKeys(const std::string& field, const QString& keys) {
    activate();
    desks::typeOver(field, keys);
  }
  static void key(Qt::Key k) { desks::entries_page::key(k); }
  // The main window's look for other desks' work, run as its timer runs it, until the condition
  // holds (a bound for a loaded machine, not a pace).
  static bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < end) {
      lookOnce();
      held = condition();
      if (!held) QTest::qWait(20);
    }
    return held;
  }
  static void lookOnce() {
    uiWindowDesksTick();
    pump();
  }
};

// Adler (athlete 1) is entered for the events 1 (1:00,00) and 3 (1:10,00).
class DesksEntriesWalkTest : public desks::DesksEntriesFixture {
 protected:

  // A case begins on Adler's two entries as stored, the page shown anew with no row chosen.
  void begin(Sut& s) {
    // Whatever the case before left typed goes with its page, unwritten.
    {
      uitest::Script script;
      script.unbounded();
      // "Gespeicherte Werte" and "Nein" let it go.
      script.add([] {
        if (uitest::boxOpen()) uitest::clickBox(2);
        return false;
      });
      script.start();
      menu(48);
      for (int i = 0; i < 50 && uitest::boxOpen(); ++i) rt::guiWaitEvent(10);
      pump();
    }
    RC_ASSERT(uiContainerStack(3) != id("#CON_WKMELDEDIT"));
    elsewhere("DELETE FROM start");
    elsewhere(kAdlerStarts);
    s.truth = {{1, "1:00,00"}, {3, "1:10,00"}};
    s.shown = s.truth;
    RC_ASSERT(openAdler() == "");
    // What the page chose after the athlete: the model starts from it.
    s.chosen = pagekit::chosenRecord(id(kEvents));
    s.open = !rt::guiDisabled(id(kTime));
    s.typed.reset();
    s.focusField = s.open;
    s.lookDue = false;
    s.other = &other();
    s.elsewhere = [this](const std::string& sql) { elsewhere(sql); };
  }

  // Walks the page; the kinds and values drawn, over every case.
  std::set<std::string> walk() {
    std::set<std::string> drawn;
    const auto property = [&] {
      Sut s;
      begin(s);
      const auto commands =
          *rc::gen::resize(20, rc::state::gen::commands(Model{}, rc::state::gen::execOneOfWithArgs<Step>()));
      Model model;
      rc::state::runAll(commands, model, s);
      for (Kind k : kKinds)
        if (s.drawn.count(kindName(k))) RC_TAG(kindName(k));
      drawn.insert(s.drawn.begin(), s.drawn.end());
    };
    EXPECT_TRUE(rc::check("the entries page of two desks", property));
    return drawn;
  }
};

// Every kind of step and every value of the walk is drawn at the size CI runs.
const std::set<std::string> kEveryDraw = [] {
  std::set<std::string> all;
  for (Kind k : kKinds) all.insert(kindName(k));
  for (const char* r : {"row 0", "row 1"}) all.insert(r);
  for (const std::string& t : kTyped) all.insert("time " + t);
  for (std::int64_t t : kElsewhere) all.insert("elsewhere " + std::to_string(t));
  for (How h : kHows) all.insert(std::string("take ") + howName(h));
  for (int a : {1, 2, 3}) all.insert("answer " + std::to_string(a));
  for (int a : {1, 2}) all.insert("fast " + std::to_string(a));
  return all;
}();

TEST_P(DesksEntriesWalkTest, TypedTakenAndDeletedEntriesAgainstAnotherDeskStoreWhatTheModelSays) {
  if (skipped()) return;
  const std::set<std::string> drawn = walk();
  EXPECT_EQ(walkdraws::missing(kEveryDraw, drawn), std::vector<std::string>{});
}

// Rows the walk found. Delete in the entry time of a row deletes its entry and closes the detail, as
// Insert does: before, the emptied detail stayed open, and Insert then entered the deleted entry
// again as "0:00,00" (Choose(row 1), DeleteKey, Take(Insert)); leaving the row afterwards takes
// nothing either.
TEST_P(DesksEntriesWalkTest, DeleteClosesTheDetailAndNothingEntersTheDeletedEntryAgain) {
  if (skipped()) return;
  const auto starts = [] { return q("SELECT wettkampf || ':' || meldezeit FROM start WHERE sportler = 1 ORDER BY wettkampf"); };
  for (const char* then : {"Insert", "Enter", "übernehmen", "another row"}) {
    SCOPED_TRACE(then);
    elsewhere("DELETE FROM start");
    elsewhere(kAdlerStarts);
    ASSERT_EQ(openAdler(), "");
    Step::clickRow(kEvents, 1);
    ASSERT_TRUE(enabled(kTime));
    EXPECT_TRUE(acting([] { Step::key(Qt::Key_Delete); }).empty());
    EXPECT_EQ(starts(), (std::vector<std::string>{"1:6000"}));
    EXPECT_FALSE(enabled(kTime));
    EXPECT_EQ(pagekit::chosenRecord(id(kEvents)), 3);
    const std::string way = then;
    EXPECT_TRUE(acting([&way] {
                  if (way == "Insert") Step::key(Qt::Key_Insert);
                  if (way == "Enter") Step::key(Qt::Key_Return);
                  if (way == "übernehmen") {
                    Step::activate();
                    realinput::click(Step::widget("#BUT_WKMELDEDIT_EINZELOK"));
                    Step::settle();
                  }
                  if (way == "another row") Step::clickRow(kEvents, 0);
                }).empty());
    EXPECT_EQ(starts(), (std::vector<std::string>{"1:6000"}));
    menu(48);
  }
}

// Rows the walk found: the user at a row while another desk stores its time keeps the row as shown
// (its write compares with that); when the user then leaves it without writing (Insert with the time
// untouched, Delete answered "Abbrechen", another row), the row shows the other desk's time at once.
// Before, it kept the old time until the other desk stored something again (Choose(row 1),
// OtherSave(row 1, 6200), Look, Take(Insert), Look; and OtherDelete, OtherInsert, Choose, Look,
// DeleteKey(3), Look).
TEST_P(DesksEntriesWalkTest, ARowLeftWithNothingWrittenShowsWhatAnotherDeskStored) {
  if (skipped()) return;
  for (const char* way : {"Insert", "Delete Abbrechen", "another row"}) {
    SCOPED_TRACE(way);
    elsewhere("DELETE FROM start");
    elsewhere(kAdlerStarts);
    ASSERT_EQ(openAdler(), "");
    Step::clickRow(kEvents, 1);
    ASSERT_TRUE(enabled(kTime));
    elsewhere("UPDATE start SET meldezeit = 6200 WHERE id = 2");
    // The look: the row the user is at keeps what it showed.
    const auto row1 = [] { return column(kEvents, 4).at(1); };
    Step::activate();
    Step::lookOnce();
    ASSERT_TRUE(Step::within(std::chrono::seconds(30), [] { return true; }));
    EXPECT_EQ(row1(), "1:10,00");
    const std::string w = way;
    const std::vector<uitest::BoxInfo> boxes = acting(
        [&w] {
          if (w == "Insert") Step::key(Qt::Key_Insert);
          if (w == "Delete Abbrechen") Step::key(Qt::Key_Delete);
          if (w == "another row") Step::clickRow(kEvents, 0);
        },
        w == "Delete Abbrechen" ? std::vector<int>{3} : std::vector<int>{});
    EXPECT_EQ(boxes.size(), w == "Delete Abbrechen" ? 1u : 0u);
    // No further look: the row shows the stored time now, and nothing was written.
    EXPECT_EQ(row1(), "1:02,00");
    EXPECT_EQ(q("SELECT wettkampf || ':' || meldezeit FROM start WHERE sportler = 1 ORDER BY wettkampf"),
              (std::vector<std::string>{"1:6000", "3:6200"}));
    menu(48);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksEntriesWalkTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace desks_entries_walk
