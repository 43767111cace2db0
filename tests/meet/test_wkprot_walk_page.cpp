// The protocol page walked by random sequences (rapidcheck) through its own controls: times typed
// into the lanes (an end time, a split, a cleared time, a time too fast, one below the split, one
// that forms no time) and taken by Tab, Enter, Shift+Tab or a click into another lane; the status
// and the disqualification's reason in the lane details; the event, heat and tab switched; every
// question answered each way; another desk storing between the steps and the page's look for its
// work; a wait for the database with its waiting window and a box after it. A small model says what
// must be stored after each step, which boxes came, what the lanes show and where the keyboard is.
// On the file and, in the "pg." run, on the server.
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "../common/real_input.h"
#include "../common/walk_draws.h"
#include "app/main.h"
#include "desks_page_test.h"
#include "meet/wkprot.h"
#include "meet/wkprot_page.h"
#include "online/http.h"
#include "ui/ui.h"
#include "ui/uiContainer.h"

namespace wkprot_walk {

using desks::DesksPageTest;
using desks::Engine;
using desks::engineName;

// The starts of the walk: event 1 (100 m Brust, heats, one split at 50 m) has heat 1 with lanes 2
// and 4, heat 2 with lane 3; event 2 (50 m Freistil, no splits) one heat with lane 5. The final of
// event 1 holds the athletes of starts 1 and 2 (the two fastest of the heats as the walk begins).
struct StartDef {
  int id, event, heat, lane, athlete;
};
const std::vector<StartDef> kStarts = {{1, 1, 1, 2, 1}, {2, 1, 1, 4, 2}, {3, 1, 2, 3, 3}, {4, 2, 3, 5, 4}};
// The heats of each event as the heat chooser lists them, by the event chooser's index.
const std::vector<std::vector<int>> kHeats = {{1, 2}, {3}};
// The heat times the walk begins with (the final is filled from them).
const std::map<int, std::int64_t> kBeginTimes = {{1, 7000}, {2, 7100}, {3, 7200}, {4, 0}};

const StartDef& startDef(int id) {
  for (const StartDef& s : kStarts)
    if (s.id == id) return s;
  return kStarts.front();
}

// The time as a lane shows it ("" for none).
std::string display(std::int64_t hundredths) {
  if (hundredths <= 0) return "";
  const std::int64_t m = hundredths / 6000, s = hundredths / 100 % 60, c = hundredths % 100;
  char text[64];
  std::snprintf(text, sizeof text, "%lld:%02lld,%02lld", static_cast<long long>(m), static_cast<long long>(s),
                static_cast<long long>(c));
  return text;
}

// What the user types into a lane: the digits, and what they mean. "" clears the field.
struct Typed {
  const char* keys;
  std::int64_t value;  // hundredths; -1 for a text that forms no time
};
const std::vector<Typed> kTyped = {
    {"10500", 6500},   // 1:05,00: faster than the others of event 1
    {"11500", 7500},   // 1:15,00: slower than the others
    {"4000", 4000},    // 0:40,00: below the split the other desk and the walk store (0:45,00 .. 0:50,00)
    {"3500", 3500},    // 0:35,00: unlikely fast for 100 m (and 50 m)
    {"4500", 4500},    // 0:45,00: a split
    {"", 0},           // cleared
    {"27500", -1},     // 2:75,00: no time
};
// How the time typed is taken.
enum class How { Tab, Enter, BackTab, ClickOther };
const std::vector<How> kHows = {How::Tab, How::Enter, How::BackTab, How::ClickOther};
const char* howName(How h) {
  switch (h) {
    case How::Tab: return "Tab";
    case How::Enter: return "Enter";
    case How::BackTab: return "Shift+Tab";
    case How::ClickOther: return "click";
  }
  return "";
}
// The answers to "changed meanwhile": "Meine Werte", "Gespeicherte Werte", "Abbrechen", Escape.
enum class Stored { Mine, Taken, Cancel, Escape };
const std::vector<Stored> kStoredAnswers = {Stored::Mine, Stored::Taken, Stored::Cancel, Stored::Escape};
const char* storedName(Stored a) {
  switch (a) {
    case Stored::Mine: return "Meine Werte";
    case Stored::Taken: return "Gespeicherte Werte";
    case Stored::Cancel: return "Abbrechen";
    case Stored::Escape: return "Escape";
  }
  return "";
}
// The status chooser's index and the status it stores: "wird gewertet", "disqualifiziert", index 3.
const std::vector<int> kStatusIndex = {0, 1, 3};
const std::vector<std::string> kReasons = {"Fehlstart", "Wende"};
// Times and statuses another desk stores.
const std::vector<std::int64_t> kElsewhereTimes = {6800, 7300, 0};
const std::vector<std::int64_t> kElsewhereStatus = {0, -1, -3};
const std::vector<std::int64_t> kElsewhereSplits = {4800, 5000};

enum class Kind {
  Type,         // into a lane, taken as drawn
  Details,      // a lane's details button
  Status,       // the status chooser of the details
  Reason,       // the reason typed into the details' editor, and the editor left
  LanesTab,     // the tab of the lanes
  Heat,         // the heat chooser
  HeatArrow,    // the heat arrow that steps
  Event,        // the event chooser
  OtherEnd,     // another desk stores an end time
  OtherStatus,  // another desk stores a status
  OtherSplit,   // another desk stores the split
  Look,         // the page's look for other desks' work
  Wait,         // a wait for the database with its waiting window (and a box after it)
};
const std::vector<Kind> kKinds = {Kind::Type,     Kind::Details,     Kind::Status,      Kind::Reason, Kind::LanesTab,
                                  Kind::Heat,     Kind::HeatArrow,   Kind::Event,       Kind::OtherEnd,
                                  Kind::OtherStatus, Kind::OtherSplit, Kind::Look,       Kind::Wait};
const char* kindName(Kind k) {
  switch (k) {
    case Kind::Type: return "Type";
    case Kind::Details: return "Details";
    case Kind::Status: return "Status";
    case Kind::Reason: return "Reason";
    case Kind::LanesTab: return "LanesTab";
    case Kind::Heat: return "Heat";
    case Kind::HeatArrow: return "HeatArrow";
    case Kind::Event: return "Event";
    case Kind::OtherEnd: return "OtherEnd";
    case Kind::OtherStatus: return "OtherStatus";
    case Kind::OtherSplit: return "OtherSplit";
    case Kind::Look: return "Look";
    case Kind::Wait: return "Wait";
  }
  return "";
}

// The boxes the page shows, told apart by their text.
enum class Box { Stored, Fast, BelowSplit, DropSplits, FromDisq, Invalid, Round, Wait, Other };
const char* boxName(Box b) {
  switch (b) {
    case Box::Stored: return "stored";
    case Box::Fast: return "fast";
    case Box::BelowSplit: return "below split";
    case Box::DropSplits: return "drop splits";
    case Box::FromDisq: return "from disqualified";
    case Box::Invalid: return "invalid";
    case Box::Round: return "round";
    case Box::Wait: return "wait";
    case Box::Other: return "other";
  }
  return "";
}
Box boxOf(const uitest::BoxInfo& box) {
  const std::string all = box.heading + "\n" + box.list;
  if (all.find("an einem anderen Arbeitsplatz") != std::string::npos) return Box::Stored;
  if (all.find("unwahrscheinlich schnell") != std::string::npos) return Box::Fast;
  if (all.find("ist kleiner als die Zwischenzeit") != std::string::npos) return Box::BelowSplit;
  if (all.find("Zwischenzeiten ebenfalls gelöscht") != std::string::npos) return Box::DropSplits;
  if (all.find("von 'disqualifiziert' auf einen anderen Status") != std::string::npos) return Box::FromDisq;
  if (all.find("Die eingegebene Zeit ist ungültig.") != std::string::npos) return Box::Invalid;
  if (all.find("Damit qualifizieren sich") != std::string::npos) return Box::Round;
  if (all.find("Verbindung zum Datenbankserver") != std::string::npos) return Box::Wait;
  return Box::Other;
}

struct Result {
  std::int64_t end = 0, status = 0, split = 0;
  std::string reason;
  bool operator==(const Result& o) const {
    return end == o.end && status == o.status && split == o.split && reason == o.reason;
  }
};
std::string resultText(int id, const Result& r) {
  return std::to_string(id) + ": " + std::to_string(r.end) + " " + std::to_string(r.status) + " " +
         std::to_string(r.split) + " [" + r.reason + "]";
}

// What a lane knows of its start: what it showed as stored (its writes compare with that), whether
// its split was skipped, and a time kept unwritten there ("Abbrechen").
struct LaneSeen {
  Result shown;
  bool skipped = false;
  std::optional<std::int64_t> kept;
  std::optional<std::int64_t> text;  // a time the field shows that is neither kept nor what it showed
  std::string display() const { return kept ? wkprot_walk::display(*kept) : text ? wkprot_walk::display(*text) : wkprot_walk::display(shown.end); }
};

struct Model {};

// The program and the model.
struct Sut {
  rt::DbConnection* other = nullptr;
  std::function<void(const std::string&)> elsewhere;
  std::map<int, Result> truth;
  std::map<int, LaneSeen> lanes;  // the starts of the heat shown
  int event = 0, heat = 0;        // the choosers' indices
  int tab = 0;                    // 0 the lanes, 2 the lane details
  std::int64_t focus = -1;        // the gadget that must hold the keyboard; -1 not said
  int detailLane = -1;            // the lane the details show
  int detailStart = -1;           // and its start (-1 none)
  Result detailShown;             // what the details showed of it
  bool lookDue = false;
  std::set<std::string> drawn;

  int heatId() const { return kHeats[static_cast<std::size_t>(event)][static_cast<std::size_t>(heat)]; }
  std::vector<int> heatStarts() const {
    std::vector<int> out;
    for (const StartDef& s : kStarts)
      if (s.heat == heatId()) out.push_back(s.id);
    std::sort(out.begin(), out.end(), [](int a, int b) { return startDef(a).lane < startDef(b).lane; });
    return out;
  }
  // The heat shown read anew: every lane shows its start as stored.
  void loadHeat() {
    lanes.clear();
    for (int id : heatStarts()) lanes[id].shown = truth[id];
  }
  // The details show the start on their lane, as stored now.
  void loadDetails() {
    detailStart = -1;
    for (int id : heatStarts())
      if (startDef(id).lane == detailLane) detailStart = id;
    detailShown = detailStart >= 0 ? truth[detailStart] : Result{};
    if (detailShown.status != -1) detailShown.reason.clear();
  }
  bool anyKept() const {
    for (const auto& [id, l] : lanes)
      if (l.kept) return true;
    return false;
  }
  int keptStart() const {
    for (const auto& [id, l] : lanes)
      if (l.kept) return id;
    return -1;
  }

  std::map<int, Result> stored() const {
    std::map<int, Result> out;
    const rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
    rt::DbQuery q = rt::dbQuery(*other, "SELECT id, endzeit, status, disqbem FROM start WHERE wettkampf IN (1, 2)");
    while (q && rt::dbNext(q)) {
      Result& r = out[static_cast<int>(rt::dbGetInt64(q, 0))];
      r.end = rt::dbGetInt64(q, 1);
      r.status = rt::dbGetInt64(q, 2);
      r.reason = rt::dbGetText(q, 3);
    }
    q = rt::dbQuery(*other, "SELECT start, distanz, zeit FROM zwischenzeit");
    while (q && rt::dbNext(q)) {
      Result& r = out[static_cast<int>(rt::dbGetInt64(q, 0))];
      // A split at another distance would be a fault of its own: it shows as a time no model has.
      r.split = rt::dbGetInt64(q, 1) == 50 ? rt::dbGetInt64(q, 2) : -rt::dbGetInt64(q, 1);
    }
    return out;
  }

  // Whether a write to event 1 now leaves its final with others than it holds (the athletes of starts
  // 1 and 2). A tie at the cut lets both tied in, three for the final's two: others than it holds.
  bool finalStale() const {
    std::vector<std::pair<std::int64_t, int>> ranked;
    for (int id : {1, 2, 3}) {
      const Result& r = truth.at(id);
      if (r.end > 0 && r.status == 0) ranked.push_back({r.end, id});
    }
    std::sort(ranked.begin(), ranked.end());
    if (ranked.size() > 2 && ranked[1].first == ranked[2].first) return true;
    std::set<int> planned;
    for (std::size_t i = 0; i < ranked.size() && i < 2; ++i) planned.insert(ranked[i].second);
    return planned != std::set<int>{1, 2};
  }
};

using Cmd = rc::state::Command<Model, Sut>;

// The page's controls.
std::int64_t gid(const std::string& name) { return sysLookup(name); }
std::string laneField(int lane) { return "#STR_WKPROT_BAHN" + std::to_string(lane); }
QWidget* widgetOf(const std::string& name) { return rt::guiGadgetWidget(gid(name)); }
void pump() { uitest::pumpPages(); }
void settle() {
  QTest::qWait(5);
  pump();
}
// The main window holds the keyboard again (after a box, the platform activates it a moment later)
// and what that brought is routed.
void mainBack() {
  QWidget* main = rt::guiWindowWidget(kUiWinMain);
  realinput::waitUntil([] { return !uitest::boxOpen(); }, 5000);
  // Offscreen no window manager hands the keyboard back when a box closes: it is done as one does.
  if (!main->isActiveWindow()) rt::guiWindowActivate(kUiWinMain);
  realinput::waitUntil([main] { return main->isActiveWindow(); }, 5000);
  for (int i = 0; i < 3; ++i) settle();
}
void activate() {
  realinput::activate(rt::guiWindowWidget(kUiWinMain));
  pump();
}
// What a lane's field shows, without the places the time mask holds open.
std::string laneText(int lane) {
  std::string out;
  for (char c : rt::guiGetText(gid(laneField(lane))))
    if (c != '_') out += c;
  return out.find_first_of("0123456789") == std::string::npos ? "" : out;
}
// The page's look for other desks' work, run as its timer runs it, until the condition holds (a
// bound for a loaded machine, not a pace).
bool readAnew(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    uiWindowDesksTick();
    pump();
    if (condition()) return true;
    QTest::qWait(20);
  }
  return condition();
}
void clickInto(const std::string& field) {
  activate();
  QWidget* w = widgetOf(field);
  realinput::click(w);
  settle();
}

struct Step : Cmd {
  Kind kind = *rc::gen::elementOf(kKinds);
  int slot = *rc::gen::element(0, 1);
  Typed typed = *rc::gen::elementOf(kTyped);
  How how = *rc::gen::elementOf(kHows);
  Stored stored = *rc::gen::elementOf(kStoredAnswers);
  bool fastYes = *rc::gen::element(true, false);
  bool belowYes = *rc::gen::element(true, false);
  bool dropYes = *rc::gen::element(true, false);
  bool fromDisqYes = *rc::gen::element(true, false);
  int status = *rc::gen::elementOf(kStatusIndex);
  std::string reason = *rc::gen::elementOf(kReasons);
  int start = *rc::gen::element(1, 2, 3, 4);
  std::int64_t time = *rc::gen::elementOf(kElsewhereTimes);
  std::int64_t otherStatus = *rc::gen::elementOf(kElsewhereStatus);
  std::int64_t split = *rc::gen::elementOf(kElsewhereSplits);
  int index = *rc::gen::element(0, 1);
  bool waitBox = *rc::gen::element(true, false);

  void show(std::ostream& os) const override {
    os << kindName(kind);
    switch (kind) {
      case Kind::Type:
        os << "(slot " << slot << ", \"" << typed.keys << "\", " << howName(how) << ", " << storedName(stored)
           << ", fast " << fastYes << ", below " << belowYes << ", drop " << dropYes << ")";
        break;
      case Kind::Details: os << "(slot " << slot << ", " << storedName(stored) << ")"; break;
      case Kind::Status:
        os << "(" << status << ", " << storedName(stored) << ", from disq " << fromDisqYes << ")";
        break;
      case Kind::Reason: os << "(" << reason << ", " << storedName(stored) << ")"; break;
      case Kind::LanesTab:
      case Kind::HeatArrow: os << "(" << storedName(stored) << ")"; break;
      case Kind::Heat:
      case Kind::Event: os << "(" << index << ", " << storedName(stored) << ")"; break;
      case Kind::OtherEnd: os << "(start " << start << ", " << time << ")"; break;
      case Kind::OtherStatus: os << "(start " << start << ", " << otherStatus << ")"; break;
      case Kind::OtherSplit: os << "(start " << start << ", " << split << ")"; break;
      case Kind::Look: break;
      case Kind::Wait: os << "(box " << waitBox << ")"; break;
    }
  }

  // ---- The model ----

  // A result stored for event 1 says at once when its final now holds others.
  static void roundBox(Sut& s, std::vector<Box>& boxes) {
    if (s.finalStale()) boxes.push_back(Box::Round);
  }

  // The lane's write of a time typed for its start (mode 0: Tab or Enter, 1: the field was left), as
  // the page takes it. Appends the boxes it brings. Returns: 0 nothing written and the lane shows
  // what is stored (refused, "Nein"), 1 taken (written, or nothing to write), 2 kept unwritten.
  int take(Sut& s, int id, std::int64_t value, int mode, bool splitStep, std::vector<Box>& boxes) const {
    Result& t = s.truth[id];
    LaneSeen& l = s.lanes[id];
    l.text.reset();
    // Leaving the field (mode 1) takes only what differs from what is stored now; a time kept
    // unwritten is due all the same.
    if (mode == 1 && !l.kept && value >= 0 && (splitStep ? value == 0 : value == std::max<std::int64_t>(t.end, 0))) {
      if (!splitStep && display(value) != display(l.shown.end)) l.text = value;
      return 1;
    }
    if (value < 0) {
      boxes.push_back(Box::Invalid);
      l.shown = t;
      l.kept.reset();
      l.skipped = false;
      return 0;
    }
    if (t.end < 1 && value == 0 && mode == 1) return 1;
    if (!splitStep) {
      // Nothing typed over what the lane showed: nothing written, the lane shows what is stored.
      if (display(value) == display(l.shown.end)) {
        l.kept.reset();
        if (value != t.end) {
          l.shown = t;
          l.skipped = false;
        }
        return 1;
      }
      bool drop = false;
      if (t.end > 0 && value == 0 && startDef(id).event == 1) {
        boxes.push_back(Box::DropSplits);
        drop = dropYes;
      }
      if (value != t.end && value > 0 && t.split > 0 && t.split >= value && startDef(id).event == 1) {
        boxes.push_back(Box::BelowSplit);
        if (!belowYes) {
          l.shown = t;
          l.kept.reset();
          l.skipped = false;
          return 0;
        }
      }
      const std::int64_t distance = startDef(id).event == 1 ? 100 : 50;
      if (value != t.end && value > 0 && value * 50 < 1900 * distance) {
        boxes.push_back(Box::Fast);
        if (!fastYes) {
          l.shown = t;
          l.kept.reset();
          l.skipped = false;
          return 0;
        }
      }
      // The compare: the end time typed and the status as the lane showed it.
      const bool clashEnd = t.end != l.shown.end && value != t.end;
      const bool clashStatus = t.status != l.shown.status;
      std::int64_t end = value, status = l.shown.status;
      if (clashEnd || clashStatus) {
        boxes.push_back(Box::Stored);
        if (stored == Stored::Cancel || stored == Stored::Escape) {
          l.kept = value;
          return 2;
        }
        if (stored == Stored::Taken) {
          if (clashEnd) end = t.end;
          if (clashStatus) status = t.status;
        }
      }
      t.end = end;
      t.status = status;
      if (status != -1) t.reason.clear();
      if (drop && end == 0) t.split = 0;
      l.shown = t;
      l.kept.reset();
      l.skipped = false;
      if (startDef(id).event == 1) roundBox(s, boxes);
      return 1;
    }
    // A split: asked about only when another desk stored one meanwhile.
    if (value > 0) {
      std::int64_t split = value;
      if (t.split > 0 && t.split != value) {
        boxes.push_back(Box::Stored);
        if (stored == Stored::Cancel || stored == Stored::Escape) {
          l.kept = value;
          return 2;
        }
        if (stored == Stored::Taken) split = t.split;
      }
      t.split = split;
      l.kept.reset();
    }
    // The lane goes on to the end time.
    l.skipped = true;
    return 1;
  }

  // The lane expects a split (none stored when it showed its start, none skipped since).
  static bool splitStep(const Sut& s, int id) {
    const LaneSeen& l = s.lanes.at(id);
    return startDef(id).event == 1 && l.shown.end <= 0 && l.shown.split <= 0 && !l.skipped;
  }

  // A time kept unwritten is taken again before the page shows another heat, tab or start; false when
  // the user keeps it unwritten once more (the page stays as it is).
  bool settleKept(Sut& s, std::vector<Box>& boxes) const {
    const int id = s.keptStart();
    if (id < 0) return true;
    const std::int64_t value = *s.lanes[id].kept;
    return take(s, id, value, 1, splitStep(s, id), boxes) != 2;
  }

  // The user leaves the lane that has the keyboard for another control: a lane that shows another end
  // time than is stored now (another desk's, not yet read by the look) shows the stored one.
  static void leaveLane(Sut& s, std::int64_t to) {
    if (s.focus == to) return;
    for (auto& [id, l] : s.lanes)
      if (gid(laneField(startDef(id).lane)) == s.focus && !l.kept && !splitStep(s, id) &&
          s.truth[id].end != (l.text ? *l.text : l.shown.end)) {
        l.shown = s.truth[id];
        l.skipped = false;
        l.text.reset();
      }
  }

  // The lane after (Tab) or before (Shift+Tab) the start's, round the heat.
  static std::int64_t nextLane(const Sut& s, int id, bool back) {
    std::vector<int> starts = s.heatStarts();
    const auto at = std::find(starts.begin(), starts.end(), id) - starts.begin();
    const std::size_t n = starts.size();
    const std::size_t next = back ? (static_cast<std::size_t>(at) + n - 1) % n : (static_cast<std::size_t>(at) + 1) % n;
    return gid(laneField(startDef(starts[next]).lane));
  }

  void run(const Model&, Sut& s) const override {
    s.drawn.insert(kindName(kind));
    std::vector<Box> expected;
    std::vector<Box> seen;
    std::vector<std::string> others;
    // Every box of the step is answered as the step drew it, once it holds the keyboard.
    const auto answered = [&](const std::function<void()>& act) {
      std::string answeredKey;
      uitest::Script script;
      script.unbounded();
      script.add([&] {
        if (!answeredKey.empty() && (!uitest::boxOpen() || uitest::boxKey() != answeredKey)) answeredKey.clear();
        if (!answeredKey.empty() || !uitest::boxOpen()) return false;
        const uitest::BoxInfo box = uitest::readBox();
        const Box b = boxOf(box);
        seen.push_back(b);
        answeredKey = uitest::boxKey();
        switch (b) {
          case Box::Stored:
            if (stored == Stored::Escape)
              uitest::escapeBox();
            else
              uitest::clickBox(stored == Stored::Mine ? 1 : stored == Stored::Taken ? 2 : 3);
            break;
          case Box::Fast: uitest::clickBox(fastYes ? 1 : 2); break;
          case Box::BelowSplit: uitest::clickBox(belowYes ? 1 : 2); break;
          case Box::DropSplits: uitest::clickBox(dropYes ? 1 : 2); break;
          case Box::FromDisq: uitest::clickBox(fromDisqYes ? 1 : 2); break;
          case Box::Other:
            others.push_back(box.heading + " / " + box.list);
            uitest::clickBox(1);
            break;
          default: uitest::clickBox(1); break;
        }
        return false;
      });
      script.start();
      act();
      for (int i = 0; i < 200 && uitest::boxOpen(); ++i) rt::guiWaitEvent(10);
      pump();
      mainBack();
    };

    switch (kind) {
      case Kind::Type: runType(s, expected, answered); break;
      case Kind::Details: {
        s.drawn.insert("details slot " + std::to_string(slot));
        const std::vector<int> starts = s.heatStarts();
        if (starts.empty() || s.tab != 0) return;
        tagStored(s);
        const int id = starts[static_cast<std::size_t>(slot) % starts.size()];
        const int lane = startDef(id).lane;
        leaveLane(s, gid("#BIM_WKPROT_BAHN" + std::to_string(lane)));
        const bool goes = settleKept(s, expected);
        if (goes) {
          s.tab = 2;
          s.detailLane = lane;
          s.loadDetails();
          s.focus = -1;
        } else {
          s.focus = -1;
        }
        answered([lane] {
          activate();
          realinput::click(widgetOf("#BIM_WKPROT_BAHN" + std::to_string(lane)));
          settle();
        });
        break;
      }
      case Kind::Status: runStatus(s, expected, answered); break;
      case Kind::Reason: runReason(s, expected, answered); break;
      case Kind::LanesTab: {
        if (s.tab == 0) return;
        tagStored(s);
        if (settleKept(s, expected)) {
          s.tab = 0;
          s.loadHeat();
          s.focus = -1;
        }
        answered([] {
          activate();
          realinput::clickTab(qobject_cast<QTabWidget*>(widgetOf("#PAN_WKPROT")), 0);
          settle();
        });
        break;
      }
      case Kind::Heat:
      case Kind::HeatArrow:
      case Kind::Event: {
        const bool event = kind == Kind::Event;
        s.drawn.insert(std::string(kindName(kind)) + " " + std::to_string(index));
        int toEvent = s.event, toHeat = s.heat;
        if (kind == Kind::Heat) {
          if (static_cast<std::size_t>(index) >= kHeats[static_cast<std::size_t>(s.event)].size()) return;
          toHeat = index;
        } else if (kind == Kind::HeatArrow) {
          if (kHeats[static_cast<std::size_t>(s.event)].size() < 2) return;
          toHeat = 1 - s.heat;
        } else {
          toEvent = index;
          toHeat = 0;
        }
        tagStored(s);
        const int from = s.heat;
        if (s.tab == 0)
          leaveLane(s, kind == Kind::HeatArrow ? gid(from == 0 ? "#BIM_WKPROT_NAVLAUFV" : "#BIM_WKPROT_NAVLAUFZ")
                                              : gid(event ? "#COM_WKPROT_NAVWETTKAMPF" : "#COM_WKPROT_NAVLAUF"));
        const bool goes = settleKept(s, expected);
        if (goes) {
          s.event = toEvent;
          s.heat = toHeat;
          // The lanes are read when their tab shows; the details show the chosen heat at once.
          if (s.tab == 0)
            s.loadHeat();
          else
            s.loadDetails();
        }
        s.focus = -1;
        answered([this, event, from] {
          activate();
          if (kind == Kind::HeatArrow) {
            realinput::click(widgetOf(from == 0 ? "#BIM_WKPROT_NAVLAUFV" : "#BIM_WKPROT_NAVLAUFZ"));
          } else {
            const std::string combo = event ? "#COM_WKPROT_NAVWETTKAMPF" : "#COM_WKPROT_NAVLAUF";
            widgetOf(combo)->setFocus(Qt::MouseFocusReason);
            settle();
            rt::guiSetState(gid(combo), index);
            rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, gid(combo), rt::kGuiTypeChange);
          }
          settle();
        });
        break;
      }
      case Kind::OtherEnd:
      case Kind::OtherStatus:
      case Kind::OtherSplit: {
        Result& t = s.truth[start];
        if (kind == Kind::OtherEnd) {
          s.drawn.insert("elsewhere time " + std::to_string(time));
          s.elsewhere("UPDATE start SET endzeit = " + std::to_string(time) + " WHERE id = " + std::to_string(start));
          t.end = time;
        } else if (kind == Kind::OtherStatus) {
          s.drawn.insert("elsewhere status " + std::to_string(otherStatus));
          s.elsewhere("UPDATE start SET status = " + std::to_string(otherStatus) + ", disqbem = '' WHERE id = " +
                      std::to_string(start));
          t.status = otherStatus;
          t.reason.clear();
        } else {
          if (startDef(start).event != 1) return;
          s.drawn.insert("elsewhere split " + std::to_string(split));
          s.elsewhere("DELETE FROM zwischenzeit WHERE start = " + std::to_string(start));
          std::string error;
          const std::int64_t idNew = rt::dbNewId(*s.other, "zwischenzeit", &error);
          RC_ASSERT(idNew >= 0);
          s.elsewhere("INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (" + std::to_string(idNew) + ", " +
                      std::to_string(start) + ", 50, " + std::to_string(split) + ")");
          t.split = split;
        }
        s.drawn.insert("elsewhere start " + std::to_string(start));
        s.lookDue = true;
        break;
      }
      case Kind::Look: {
        // The lanes show what is stored, the one with a time kept unwritten excepted.
        for (auto& [id, l] : s.lanes)
          if (!l.kept) {
            l.shown = s.truth[id];
            l.skipped = false;
            l.text.reset();
          }
        const std::map<int, LaneSeen> lanes = s.lanes;
        const auto show = [lanes] {
          for (const auto& [id, l] : lanes) {
            if (laneText(startDef(id).lane) != l.display()) return false;
          }
          return true;
        };
        answered([&] {
          if (s.lookDue) {
            RC_ASSERT(readAnew(show));
          } else {
            uiWindowDesksTick();
            pump();
          }
        });
        s.lookDue = false;
        break;
      }
      case Kind::Wait: {
        // The user's click into a lane (on the details: into the entry time) reads, and the read
        // waits for the database: its waiting window takes the keyboard, a failed read says so.
        s.drawn.insert(std::string("wait box ") + (waitBox ? "yes" : "no"));
        std::string target = "#STR_WKPROT_BNMELDEZEIT";
        if (s.tab == 0) {
          const std::vector<int> starts = s.heatStarts();
          target = laneField(startDef(starts[static_cast<std::size_t>(slot) % starts.size()]).lane);
        }
        if (s.tab == 0) leaveLane(s, gid(target));
        if (waitBox) expected.push_back(Box::Wait);
        const std::int64_t splitsLine = gid("#TXT_WKPROT_ZEITEN");
        unsigned long long before = 0;
        answered([&] {
          clickInto(target);
          before = rt::guiTextSetCount(splitsLine);
          httpSetWaitDelay(1);
          mainDatabaseWait(rt::DbWaitStep::Begin);
          for (int i = 0; i < 500 && uiProgressWindow(0) != 1; ++i) {
            mainDatabaseWait(rt::DbWaitStep::Idle);
            QTest::qWait(2);
          }
          RC_ASSERT(uiProgressWindow(0) == 1);
          mainDatabaseWait(rt::DbWaitStep::End);
          httpSetWaitDelay(-1);
          if (waitBox)
            uiWindowMessageBox(kUiMsgError, "", "Die Verbindung zum Datenbankserver ist unterbrochen.", 1, "OK", -1,
                               "", -1, "");
          settle();
        });
        // The keyboard is where the user clicked, and the page did not read again for the focus
        // given back.
        s.focus = gid(target);
        RC_ASSERT(rt::guiTextSetCount(splitsLine) == before);
        break;
      }
    }
    // What must have happened.
    RC_ASSERT(others == std::vector<std::string>{});
    std::vector<std::string> want, got;
    for (Box b : expected) want.push_back(boxName(b));
    for (Box b : seen) got.push_back(boxName(b));
    RC_ASSERT(got == want);
    const std::map<int, Result> now = s.stored();
    for (const auto& [id, r] : s.truth) {
      const auto it = now.find(id);
      RC_ASSERT(it != now.end());
      if (!(it->second == r)) RC_FAIL("stored " + resultText(id, it->second) + ", model " + resultText(id, r));
    }
    RC_ASSERT(rt::guiGetState(gid("#COM_WKPROT_NAVWETTKAMPF")) == s.event);
    RC_ASSERT(rt::guiGetState(gid("#COM_WKPROT_NAVLAUF")) == s.heat);
    RC_ASSERT(rt::guiGetState(gid("#PAN_WKPROT")) == s.tab);
    if (s.tab == 0)
      for (const auto& [id, l] : s.lanes) {
        const std::string want = l.display();
        if (laneText(startDef(id).lane) != want)
          RC_FAIL("lane " + std::to_string(startDef(id).lane) + " shows \"" + laneText(startDef(id).lane) +
                  "\", model \"" + want + "\"");
      }
    if (s.focus >= 0 && rt::guiGetFocus() != s.focus)
      RC_FAIL("focus " + std::to_string(rt::guiGetFocus()) + ", model " + std::to_string(s.focus) + "; " +
              uitest::focusReport());
    if (s.focus < 0) s.focus = rt::guiGetFocus();
  }

  void tagStored(Sut& s) const { s.drawn.insert(std::string("stored ") + storedName(stored)); }

  template <typename Answered>
  void runType(Sut& s, std::vector<Box>& expected, const Answered& answered) const {
    s.drawn.insert(std::string("typed \"") + typed.keys + "\"");
    s.drawn.insert(std::string("how ") + howName(how));
    s.drawn.insert("slot " + std::to_string(slot));
    if (s.tab != 0) return;
    const std::vector<int> starts = s.heatStarts();
    const int id = starts[static_cast<std::size_t>(slot) % starts.size()];
    const int lane = startDef(id).lane;
    tagStored(s);
    s.drawn.insert(std::string("fast ") + (fastYes ? "Ja" : "Nein"));
    s.drawn.insert(std::string("below ") + (belowYes ? "Ja" : "Nein"));
    s.drawn.insert(std::string("drop ") + (dropYes ? "Ja" : "Nein"));
    // Shift+Tab and a click elsewhere leave the field (mode 1), Tab and Enter take it there (mode 0).
    const How way = how == How::ClickOther && starts.size() < 2 ? How::Tab : how;
    const int mode = way == How::Tab || way == How::Enter ? 0 : 1;
    const std::int64_t field = gid(laneField(lane));
    leaveLane(s, field);
    const bool split = splitStep(s, id);
    const std::size_t boxesBefore = expected.size();
    const int result = take(s, id, typed.value, mode, split, expected);
    const bool boxed = expected.size() > boxesBefore;
    const int otherId = starts.size() < 2 ? id : starts[(static_cast<std::size_t>(slot) + 1) % starts.size()];
    if (mode == 0) {
      // Tab goes on to the next lane after an end time; after a split, a refused time, "Nein" or
      // "Abbrechen" the keys stay in the lane.
      s.focus = result == 1 && !split ? nextLane(s, id, false) : field;
    } else if (way == How::BackTab) {
      // Back a lane, unless the time forms none or was kept unwritten.
      s.focus = typed.value < 0 || result == 2 ? field : nextLane(s, id, true);
    } else {
      // The click into another lane: there, unless a box came (it gives the keys back to the lane
      // typed in).
      s.focus = boxed ? field : gid(laneField(startDef(otherId).lane));
    }
    const std::string keys = typed.keys;
    answered([=] {
      clickInto(laneField(lane));
      QWidget* w = widgetOf(laneField(lane));
      QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
      if (keys.empty())
        QTest::keyClick(w, Qt::Key_Backspace);
      else
        QTest::keyClicks(w, QString::fromStdString(keys));
      settle();
      switch (way) {
        case How::Tab: realinput::press(Qt::Key_Tab); break;
        case How::Enter: realinput::press(Qt::Key_Return); break;
        case How::BackTab: realinput::press(Qt::Key_Backtab, Qt::ShiftModifier); break;
        case How::ClickOther: realinput::click(widgetOf(laneField(startDef(otherId).lane))); break;
      }
      settle();
    });
  }

  template <typename Answered>
  void runStatus(Sut& s, std::vector<Box>& expected, const Answered& answered) const {
    s.drawn.insert("status " + std::to_string(status));
    if (s.tab != 2 || s.detailStart < 0) return;
    tagStored(s);
    s.drawn.insert(std::string("from disq ") + (fromDisqYes ? "Ja" : "Nein"));
    const int id = s.detailStart;
    Result& t = s.truth[id];
    const Result shown = s.detailShown;
    const std::int64_t code = status == 0 ? 0 : -status;
    const std::int64_t shownIndex = shown.status <= 0 && shown.status >= -5 ? -shown.status : 0;
    bool goes = settleKept(s, expected);
    if (goes && status == shownIndex) {
      // Chosen back what the details showed: they show what is stored now.
      s.detailShown = t;
      if (t.status != -1) s.detailShown.reason.clear();
    } else if (goes) {
      if (shown.status == -1 && status != 1 && !shown.reason.empty()) {
        expected.push_back(Box::FromDisq);
        goes = fromDisqYes;
      }
    }
    if (goes && status != shownIndex) {
      const std::string storedReason = t.status == -1 ? t.reason : "";
      const std::string mineReason = status == 1 ? shown.reason : "";
      const bool clashStatus = t.status != shown.status && code != t.status;
      const bool clashReason = storedReason != shown.reason && mineReason != storedReason;
      std::int64_t newStatus = code;
      std::string newReason = mineReason;
      bool written = true;
      if (clashStatus || clashReason) {
        expected.push_back(Box::Stored);
        if (stored == Stored::Cancel || stored == Stored::Escape) written = false;
        if (stored == Stored::Taken) {
          if (clashStatus) newStatus = t.status;
          if (clashReason) newReason = storedReason;
        }
      }
      if (written) {
        const bool statusWritten = newStatus != t.status;
        if (statusWritten) {
          t.status = newStatus;
          t.reason.clear();
        }
        if (newStatus == -1 && !newReason.empty() && (statusWritten || newReason != storedReason))
          t.reason = newReason;
        s.detailShown = t;
        if (t.status != -1) s.detailShown.reason.clear();
        if (startDef(id).event == 1) roundBox(s, expected);
      }
    }
    answered([this] {
      activate();
      widgetOf("#COM_WKPROT_BNSTATUS")->setFocus(Qt::MouseFocusReason);
      settle();
      rt::guiSetState(gid("#COM_WKPROT_BNSTATUS"), status);
      rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, gid("#COM_WKPROT_BNSTATUS"), rt::kGuiTypeChange);
      settle();
    });
    s.focus = -1;
  }

  template <typename Answered>
  void runReason(Sut& s, std::vector<Box>& expected, const Answered& answered) const {
    s.drawn.insert("reason " + reason);
    if (s.tab != 2 || s.detailStart < 0 || s.detailShown.status != -1) return;
    tagStored(s);
    const int id = s.detailStart;
    Result& t = s.truth[id];
    const Result before = s.detailShown;
    if (reason != before.reason) {
      const std::string storedReason = t.status == -1 ? t.reason : "";
      const bool clashReason = storedReason != before.reason && reason != storedReason;
      const bool clashStatus = t.status != before.status;
      std::string newReason = reason;
      std::int64_t newStatus = before.status;
      bool written = true;
      if (clashReason || clashStatus) {
        expected.push_back(Box::Stored);
        if (stored == Stored::Cancel || stored == Stored::Escape) written = false;
        if (stored == Stored::Taken) {
          if (clashReason) newReason = storedReason;
          if (clashStatus) newStatus = t.status;
        }
      }
      if (written) {
        if (newStatus != t.status) t.status = newStatus;
        t.reason = newReason;
        s.detailShown = t;
        if (t.status != -1) s.detailShown.reason.clear();
      }
    }
    answered([this] {
      activate();
      QWidget* editor = widgetOf("#EDT_WKPROT_BNDISQ");
      editor->setFocus(Qt::MouseFocusReason);
      settle();
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      realinput::type(reason);
      settle();
      // Leaving the editor (a click into the entry time) writes the reason.
      realinput::click(widgetOf("#STR_WKPROT_BNMELDEZEIT"));
      settle();
    });
    // A box about the reason gives the keys back to the editor; else they are where the user clicked.
    s.focus = gid(expected.empty() ? "#STR_WKPROT_BNMELDEZEIT" : "#EDT_WKPROT_BNDISQ");
  }
};

class WkprotWalkTest : public DesksPageTest {
 protected:
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkprot");
  }
  void SetUp() override {
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wkprotReset();
    wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, zwischenzeiten, art)"
        " VALUES (1, 1, 1, 1, '100 m Brust', 1, 100, 1, 2, 1, 1), (2, 1, 2, 2, '50 m Freistil', 1, 50, 0, 2, 4, 0)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, quali,"
        " finalbahnen, status, zwischenzeiten) VALUES (3, 1, 1, 3, '100 m Brust', 1, 100, 1, 2, 5, 1, 2, 2, 1)",
        "INSERT INTO lauf (id, wettkampf, nr, zeit) VALUES (1, 1, 1, 0), (2, 1, 2, 0), (3, 2, 1, 0), (30, 3, 1, 0)",
        "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
        " VALUES (30, 1, -1, 3, 30, 4, 7000, 0, 0), (31, 2, -1, 3, 30, 5, 7100, 0, 0)"});
  }
  void TearDown() override {
    wkprotReset();
    DesksPageTest::TearDown();
  }

  // A case begins on the starts as stored at the beginning, the page shown anew on event 1, heat 1.
  void begin(Sut& s) {
    {
      // Whatever the case before kept unwritten goes with its page ("Gespeicherte Werte", "Nein"; a
      // box with one button, such as the final's, "OK").
      uitest::Script script;
      script.unbounded();
      script.add([] {
        if (uitest::boxOpen()) uitest::clickBox(uitest::readBox().labels.size() > 1 ? 2 : 1);
        return false;
      });
      script.start();
      menu(48);
      for (int i = 0; i < 100 && uitest::boxOpen(); ++i) rt::guiWaitEvent(10);
      pump();
    }
    RC_ASSERT(uiContainerStack(3) != id("#CON_WKPROT"));
    elsewhere("DELETE FROM zwischenzeit");
    elsewhere("DELETE FROM start WHERE wettkampf IN (1, 2)");
    std::string values;
    for (const StartDef& d : kStarts)
      values += std::string(values.empty() ? "" : ", ") + "(" + std::to_string(d.id) + ", " +
                std::to_string(d.athlete) + ", -1, " + std::to_string(d.event) + ", " + std::to_string(d.heat) +
                ", " + std::to_string(d.lane) + ", 7000, " + std::to_string(kBeginTimes.at(d.id)) + ", 0, '', -1)";
    elsewhere("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem,"
              " disqzeit) VALUES " + values);
    wkprotReset();
    s.truth.clear();
    for (const StartDef& d : kStarts) s.truth[d.id].end = kBeginTimes.at(d.id);
    s.other = &other();
    s.elsewhere = [this](const std::string& sql) { elsewhere(sql); };
    activate();
    menu(62);
    RC_ASSERT(uiContainerStack(3) == id("#CON_WKPROT"));
    // Event 1, heat 1, the lanes: as the page opens, or chosen so.
    if (state("#PAN_WKPROT") != 0) choose("#PAN_WKPROT", 0);
    if (state("#COM_WKPROT_NAVWETTKAMPF") != 0) choose("#COM_WKPROT_NAVWETTKAMPF", 0);
    choose("#COM_WKPROT_NAVLAUF", 0);
    mainBack();
    RC_ASSERT(rt::guiGetText(id("#TXT_WKPROT_BAHN2N")) == "Adler, Bea");
    s.event = s.heat = s.tab = 0;
    s.loadHeat();
    s.detailLane = s.detailStart = -1;
    s.lookDue = false;
    s.focus = rt::guiGetFocus();
  }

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
      RC_CLASSIFY(s.drawn.count("stored Abbrechen") > 0, "Abbrechen");
      drawn.insert(s.drawn.begin(), s.drawn.end());
    };
    EXPECT_TRUE(rc::check("the protocol page", property));
    return drawn;
  }
};

// Every kind of step and every value of the walk is drawn at the size CI runs.
const std::set<std::string> kEveryDraw = [] {
  std::set<std::string> all;
  for (Kind k : kKinds) all.insert(kindName(k));
  for (const Typed& t : kTyped) all.insert(std::string("typed \"") + t.keys + "\"");
  for (How h : kHows) all.insert(std::string("how ") + howName(h));
  for (Stored a : kStoredAnswers) all.insert(std::string("stored ") + storedName(a));
  for (const char* yesNo : {"Ja", "Nein"})
    for (const char* q : {"fast ", "below ", "drop ", "from disq "}) all.insert(std::string(q) + yesNo);
  for (int i : kStatusIndex) all.insert("status " + std::to_string(i));
  for (const std::string& r : kReasons) all.insert("reason " + r);
  for (std::int64_t t : kElsewhereTimes) all.insert("elsewhere time " + std::to_string(t));
  for (std::int64_t t : kElsewhereStatus) all.insert("elsewhere status " + std::to_string(t));
  for (std::int64_t t : kElsewhereSplits) all.insert("elsewhere split " + std::to_string(t));
  for (int i : {1, 2, 3, 4}) all.insert("elsewhere start " + std::to_string(i));
  for (const char* k : {"Heat ", "Event ", "HeatArrow "})
    for (int i : {0, 1}) all.insert(std::string(k) + std::to_string(i));
  for (int i : {0, 1}) all.insert("slot " + std::to_string(i)), all.insert("details slot " + std::to_string(i));
  for (const char* b : {"wait box yes", "wait box no"}) all.insert(b);
  return all;
}();

TEST_P(WkprotWalkTest, TimesStatusesAndReasonsAgainstAnotherDeskStoreWhatTheModelSaysAndTheKeysStayWithTheUser) {
  if (skipped()) return;
  const std::set<std::string> drawn = walk();
  EXPECT_EQ(walkdraws::missing(kEveryDraw, drawn), std::vector<std::string>{});
}

// Rows the walk found.
// Tab after lane 2's end time goes to lane 4 when lane 3 of the heat is empty; before, it went back to
// lane 2 (only the lane right above was looked at), so Tab never reached lane 4.
TEST_P(WkprotWalkTest, TabStepsOverAnEmptyLaneToTheNextStart) {
  if (skipped()) return;
  Sut s;
  ASSERT_NO_THROW(begin(s));
  for (const auto& [from, keys, to, stored] :
       {std::tuple<int, const char*, int, const char*>{2, "10500", 4, "6500"}, {4, "11000", 2, "7000"}}) {
    SCOPED_TRACE(from);
    clickInto(laneField(from));
    QWidget* w = widgetOf(laneField(from));
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, keys);
    settle();
    EXPECT_TRUE(acting([] {
                  realinput::press(Qt::Key_Tab);
                  settle();
                }).empty());
    EXPECT_EQ(q("SELECT endzeit FROM start WHERE id = " + std::to_string(from == 2 ? 1 : 2)),
              std::vector<std::string>{stored});
    EXPECT_EQ(rt::guiGetFocus(), gid(laneField(to))) << uitest::focusReport();
  }
}

// The walk's wait after Tab: a wait later in the same action (its waiting window takes the keyboard)
// gives it back to lane 2, where Tab put it, not to lane 4 typed in before; and the page reads
// nothing again for it.
TEST_P(WkprotWalkTest, AWaitAfterTabGivesTheKeysBackWhereTabPutThem) {
  if (skipped()) return;
  Sut s;
  ASSERT_NO_THROW(begin(s));
  clickInto(laneField(4));
  QWidget* w = widgetOf(laneField(4));
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w, "10500");
  settle();
  realinput::press(Qt::Key_Tab);
  settle();
  ASSERT_EQ(rt::guiGetFocus(), gid(laneField(2)));
  const unsigned long long read = rt::guiTextSetCount(gid("#TXT_WKPROT_ZEITEN"));
  httpSetWaitDelay(1);
  mainDatabaseWait(rt::DbWaitStep::Begin);
  for (int i = 0; i < 500 && uiProgressWindow(0) != 1; ++i) {
    mainDatabaseWait(rt::DbWaitStep::Idle);
    QTest::qWait(2);
  }
  ASSERT_EQ(uiProgressWindow(0), 1);
  mainDatabaseWait(rt::DbWaitStep::End);
  httpSetWaitDelay(-1);
  mainBack();
  EXPECT_EQ(rt::guiGetFocus(), gid(laneField(2))) << uitest::focusReport();
  EXPECT_EQ(rt::guiTextSetCount(gid("#TXT_WKPROT_ZEITEN")), read);
}

// A lane without a time, clicked into as another lane's cleared time is left, lost the keys to the
// boxes that asked about that time: it showed "0:00,00" afterwards, a time nobody stored
// (Type(lane 4, "", click), Type(lane 2, "", click)).
TEST_P(WkprotWalkTest, AnEmptyLaneClickedBeforeABoxStaysEmpty) {
  if (skipped()) return;
  Sut s;
  ASSERT_NO_THROW(begin(s));
  elsewhere("UPDATE start SET endzeit = 0 WHERE id = 2");
  choose("#COM_WKPROT_NAVLAUF", 0);
  mainBack();
  ASSERT_EQ(laneText(4), "");
  clickInto(laneField(2));
  QWidget* w = widgetOf(laneField(2));
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Backspace);
  settle();
  // "Nein" to dropping the splits, "OK" to the final it changes.
  const std::vector<uitest::BoxInfo> boxes = answering(
      [] {
        realinput::click(widgetOf(laneField(4)));
        settle();
      },
      {2, 1});
  mainBack();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(q("SELECT endzeit FROM start WHERE id IN (1, 2) ORDER BY id"), (std::vector<std::string>{"0", "0"}));
  EXPECT_EQ(laneText(4), "");
  EXPECT_EQ(laneText(2), "");
}

INSTANTIATE_TEST_SUITE_P(Engines, WkprotWalkTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace wkprot_walk

