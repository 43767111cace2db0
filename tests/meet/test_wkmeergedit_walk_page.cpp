// The start-list editor walked by random sequences (rapidcheck) through its own controls: the user
// chooses rows, picks a heat and a lane, types an entry time, saves (button, Enter) or lets the next
// step save (another row, the arrows, a heat inserted or deleted, the start deleted, the page left by
// the menu, its own menu item, the back arrow, Escape, the window's close and "Beenden"), and
// answers every question each way; between the steps another desk changes an entry time, records a
// time (the start has swum) or withdraws a start. The final has two reserves waiting. A small model
// of heats, lanes, who is where, reserve marks and which start has swum says what must be stored
// after each step, and which boxes come. On the file and, in the "pg." run, on the server.
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "../common/walk_draws.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "desks_page_test.h"
#include "meet/wkmeergedit.h"
#include "ui/pagekit.h"
#include "ui/uiContainer.h"
#include "ui/uiEvent.h"
#include "ui/uiHold.h"

namespace wkmeergedit_walk {

using desks::Engine;
using desks::engineName;

constexpr const char* kCon = "#CON_WKMEERGEDIT";
constexpr const char* kComp = "#COM_WKMEERGEDIT_WETTKAMPF";
constexpr const char* kList = "#LII_WKMEERGEDIT_WETTKAMPF";
constexpr const char* kHeat = "#COM_WKMEERGEDIT_STARTLAUF";
constexpr const char* kLane = "#COM_WKMEERGEDIT_STARTBAHN";
constexpr const char* kTime = "#STR_WKMEERGEDIT_STARTMELDEZEIT";
constexpr const char* kSave = "#BUT_WKMEERGEDIT_STARTSPEICHERN";
constexpr const char* kDeleteStart = "#BUT_WKMEERGEDIT_STARTLOESCHEN";
constexpr const char* kUp = "#BIM_WKMEERGEDIT_UP";
constexpr const char* kDown = "#BIM_WKMEERGEDIT_DOWN";
constexpr const char* kBefore = "#BUT_WKMEERGEDIT_LAUFADDV";
constexpr const char* kAfter = "#BUT_WKMEERGEDIT_LAUFADDN";
constexpr const char* kDeleteHeat = "#BUT_WKMEERGEDIT_LAUFDELETE";
constexpr long long kTitleArrow = 313;
constexpr long long kMenuExitMeet = 42;
constexpr std::int64_t kMenuPage = 55, kMenuOther = 48;
constexpr std::int64_t kFirstLane = 1, kLastLane = 4;
constexpr std::size_t kMostHeats = 4;

// The starts of the final (event 1, 100 m): ids 101 to 106.
const std::vector<std::int64_t> kStarts = {101, 102, 103, 104, 105, 106};
// Rows the user clicks: a start (0-5), a heat by number (6-8: heats 1 to 3), the row of the starts
// without heat (9).
const std::vector<int> kRows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
// The heat chosen under "Lauf:" by number (-1: "< keinem Lauf zugeordnet >"), the lane under "Bahn:".
const std::vector<std::int64_t> kHeatChoices = {-1, 1, 2, 3};
const std::vector<std::int64_t> kLaneChoices = {-1, 1, 2, 3, 4};
// Entry times typed: two ordinary ones and one the fast-time question asks about.
const std::vector<std::string> kTyped = {"1:05,00", "1:02,50", "0:30,00"};
// Entry times another desk stores.
const std::vector<std::int64_t> kElsewhere = {6600, 6700};

enum class Kind {
  Place, Row, PickHeat, PickLane, Type, Save, Arrow, InsertHeat, DeleteHeat, DeleteStart, Leave,
  OtherTime, OtherMove, OtherSwim, OtherWithdraw
};
const std::vector<Kind> kKinds = {Kind::Place, Kind::Row,        Kind::PickHeat,   Kind::PickLane,    Kind::Type,
                                  Kind::Save,       Kind::Arrow,      Kind::InsertHeat,  Kind::DeleteHeat,
                                  Kind::DeleteStart, Kind::Leave,     Kind::OtherTime,   Kind::OtherMove,
                                  Kind::OtherSwim,  Kind::OtherWithdraw};
const char* kindName(Kind k) {
  switch (k) {
    case Kind::Place: return "Place";
    case Kind::Row: return "Row";
    case Kind::PickHeat: return "PickHeat";
    case Kind::PickLane: return "PickLane";
    case Kind::Type: return "Type";
    case Kind::Save: return "Save";
    case Kind::Arrow: return "Arrow";
    case Kind::InsertHeat: return "InsertHeat";
    case Kind::DeleteHeat: return "DeleteHeat";
    case Kind::DeleteStart: return "DeleteStart";
    case Kind::Leave: return "Leave";
    case Kind::OtherTime: return "OtherTime";
    case Kind::OtherMove: return "OtherMove";
    case Kind::OtherSwim: return "OtherSwim";
    case Kind::OtherWithdraw: return "OtherWithdraw";
  }
  return "";
}
// How the page is left.
enum class Way { Menu, SameMenu, Back, Escape, Close, Beenden };
const std::vector<Way> kWays = {Way::Menu, Way::SameMenu, Way::Back, Way::Escape, Way::Close, Way::Beenden};
const char* wayName(Way w) {
  switch (w) {
    case Way::Menu: return "menu";
    case Way::SameMenu: return "own menu item";
    case Way::Back: return "back arrow";
    case Way::Escape: return "Escape";
    case Way::Close: return "window close";
    case Way::Beenden: return "Beenden";
  }
  return "";
}
bool quits(Way w) { return w == Way::Close || w == Way::Beenden; }

std::string display(std::int64_t hundredths) {
  char text[64];
  std::snprintf(text, sizeof text, "%lld:%02lld,%02lld", static_cast<long long>(hundredths / 6000),
                static_cast<long long>(hundredths / 100 % 60), static_cast<long long>(hundredths % 100));
  return text;
}
std::int64_t hundredths(const std::string& t) {
  int m = 0, s = 0, c = 0;
  std::sscanf(t.c_str(), "%d:%d,%d", &m, &s, &c);
  return m * 6000 + s * 100 + c;
}

// A start as the model holds it.
struct MStart {
  std::int64_t heat = -1, lane = -1;  // heat id, lane; -1 none
  std::int64_t time = 0;              // entry time
  bool swum = false, withdrawn = false;
  std::int64_t mark = 0;              // reserve mark
};

// The row the list has chosen.
struct Key {
  enum What { None, NoHeat, Heat, Start } what = None;
  std::int64_t id = -1;
  bool operator==(const Key& o) const { return what == o.what && id == o.id; }
};

// Heat, lane and entry time in the page's texts: "Lauf 2", "Bahn 3", "1:02,00"; none empty.
struct Texts {
  std::string heat, lane, time;
  bool operator==(const Texts& o) const { return heat == o.heat && lane == o.lane && time == o.time; }
};

struct Model {};  // the steps are drawn without state; each decides what it means when it runs

struct Sut {
  std::function<void(const std::string&)> elsewhere;  // the other desk's statement
  std::map<std::int64_t, MStart> starts;              // as they must be stored
  std::vector<std::int64_t> heats;                    // heat ids by number
  Key chosen;
  std::int64_t held = -1;         // the start the fields show (and write), -1 none
  std::int64_t fieldHeat = -1;    // heat id chosen in the fields
  std::int64_t fieldLane = -1;
  std::string fieldTime;
  Texts shown;                    // what the page showed for the held start
  std::int64_t shownHeat = -1;    // the heat id it showed
  bool due = false;               // a value picked or typed and not written
  // Heat and lane of each start as the list shows them: read with the list, not when another desk
  // stores (no look for other desks' work runs in the walk).
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> listed;
  std::set<std::string> drawn;    // kinds and values drawn, and the boxes met
  int acted = 0;                  // steps that acted on the page or the database

  std::int64_t nr(std::int64_t heat) const {
    for (std::size_t i = 0; i < heats.size(); ++i)
      if (heats[i] == heat) return static_cast<std::int64_t>(i) + 1;
    return -1;
  }
  std::string heatText(std::int64_t heat) const { return nr(heat) < 0 ? "" : "Lauf " + std::to_string(nr(heat)); }
  static std::string laneText(std::int64_t lane) { return lane < 0 ? "" : "Bahn " + std::to_string(lane); }
  Texts storedTexts(std::int64_t start) const {
    const MStart& s = starts.at(start);
    return {heatText(s.heat), laneText(s.lane), display(s.time)};
  }
  Texts fieldTexts() const {
    return {fieldHeat == shownHeat ? shown.heat : heatText(fieldHeat), laneText(fieldLane), fieldTime};
  }
  bool anyWithoutHeat() const {
    return std::any_of(listed.begin(), listed.end(), [](const auto& s) { return s.second.first < 0; });
  }
  std::int64_t holderOf(std::int64_t start, std::int64_t heat, std::int64_t lane) const {
    if (heat < 0 || lane < 0) return -1;
    for (const auto& [id, s] : starts)
      if (id != start && s.heat == heat && s.lane == lane) return id;
    return -1;
  }
  // The fields show the start as stored: after every read of the list.
  void show(std::int64_t start) {
    held = start;
    due = false;
    if (start < 0) return;
    const MStart& s = starts.at(start);
    shown = storedTexts(start);
    shownHeat = s.heat;
    fieldHeat = s.heat;
    fieldLane = s.lane;
    fieldTime = shown.time;
  }
  // The list read anew: the chosen row by its key, the fields for a chosen start.
  void reread() {
    listed.clear();
    for (const auto& [id, a] : starts) listed[id] = {a.heat, a.lane};
    if (chosen.what == Key::Start && !starts.count(chosen.id)) chosen = {};
    if (chosen.what == Key::Heat && nr(chosen.id) < 0) chosen = {};
    if (chosen.what == Key::NoHeat && !anyWithoutHeat()) chosen = {};
    show(chosen.what == Key::Start ? chosen.id : -1);
  }

  // Heat, lane, mark and time of every start and the heats by number, as stored now.
  std::vector<std::string> stored(const std::function<std::vector<std::string>(const std::string&)>& q) const {
    std::vector<std::string> out = q(
        "SELECT start.id || ':' || COALESCE(lauf.nr, -1) || '/' || start.bahn || ' ' || start.meldezeit || ' e' ||"
        " COALESCE(start.ersatz, 0) || CASE WHEN start.endzeit > 0 THEN ' swum' ELSE '' END ||"
        " CASE WHEN start.status = -3 THEN ' withdrawn' ELSE '' END"
        " FROM start LEFT JOIN lauf ON lauf.id = start.lauf AND start.lauf >= 0 ORDER BY start.id");
    const std::vector<std::string> h = q("SELECT nr || '=' || id FROM lauf WHERE wettkampf = 1 ORDER BY nr, id");
    out.insert(out.end(), h.begin(), h.end());
    return out;
  }
  std::vector<std::string> expected() const {
    std::vector<std::string> out;
    for (const auto& [id, s] : starts)
      out.push_back(std::to_string(id) + ":" + std::to_string(nr(s.heat)) + "/" + std::to_string(s.lane) + " " +
                    std::to_string(s.time) + " e" + std::to_string(s.mark) + (s.swum ? " swum" : "") +
                    (s.withdrawn ? " withdrawn" : ""));
    for (std::size_t i = 0; i < heats.size(); ++i) out.push_back(std::to_string(i + 1) + "=" + std::to_string(heats[i]));
    return out;
  }
};

using Cmd = rc::state::Command<Model, Sut>;

// What a step did with the held start.
enum class Wrote { Nothing, Done, Kept };

// The kinds as drawn: the user's choices and saves more often than the rest, so that a sequence
// reaches a held start's write (the lane's question needs a row, a lane taken and a write).
const std::vector<Kind> kDrawnKinds = [] {
  std::vector<Kind> out;
  for (Kind k : kKinds) {
    const int times = k == Kind::Row || k == Kind::PickLane ? 3 : k == Kind::PickHeat || k == Kind::Type || k == Kind::Save ? 2 : 1;
    for (int i = 0; i < times; ++i) out.push_back(k);
  }
  return out;
}();

struct Step : Cmd {
  Kind kind = *rc::gen::elementOf(kDrawnKinds);
  int row = *rc::gen::elementOf(kRows);
  std::int64_t heatChoice = *rc::gen::elementOf(kHeatChoices);
  std::int64_t laneChoice = *rc::gen::elementOf(kLaneChoices);
  std::string time = *rc::gen::elementOf(kTyped);
  std::int64_t elsewhereTime = *rc::gen::elementOf(kElsewhere);
  std::size_t who = *rc::gen::elementOf(std::vector<std::size_t>{0, 1, 2, 3, 4, 5});
  bool enter = *rc::gen::element(false, true);   // Save: Enter in the time field, else the button
  bool down = *rc::gen::element(false, true);    // Arrow
  bool after = *rc::gen::element(false, true);   // InsertHeat
  Way way = *rc::gen::elementOf(kWays);
  bool exitQuestion = *rc::gen::element(false, true);
  int exitAnswer = *rc::gen::element(1, 2);      // "Ja", "Nein"
  int answer = *rc::gen::element(1, 2, 3);       // changed meanwhile: mine, stored, cancel
  int fastAnswer = *rc::gen::element(1, 2);      // "Ja", "Nein"
  int swapAnswer = *rc::gen::element(1, 2);      // "Tauschen", "Abbrechen"
  int deleteAnswer = *rc::gen::element(1, 2);    // "Löschen", "Abbrechen"

  Step() = default;
  // A step of a fixed row, drawn by nothing: the kind, every answer the first.
  explicit Step(Kind k)
      : kind(k), row(0), heatChoice(-1), laneChoice(-1), time(kTyped[0]), elsewhereTime(kElsewhere[0]), who(0),
        enter(false), down(false), after(false), way(Way::Menu), exitQuestion(false), exitAnswer(1), answer(1),
        fastAnswer(1), swapAnswer(1), deleteAnswer(1) {}

  void show(std::ostream& os) const override {
    os << kindName(kind);
    switch (kind) {
      case Kind::Place:
        os << "(" << kStarts[who] << ", heat " << heatChoice << ", lane " << laneChoice << ", " << (enter ? "Enter" : "button")
           << ", answer " << answer << ", fast " << fastAnswer << ", swap " << swapAnswer << ")";
        break;
      case Kind::Row: os << "(row " << row << ", answer " << answer << ", fast " << fastAnswer << ", swap " << swapAnswer << ")"; break;
      case Kind::PickHeat: os << "(" << heatChoice << ")"; break;
      case Kind::PickLane: os << "(" << laneChoice << ")"; break;
      case Kind::Type: os << "(" << time << ")"; break;
      case Kind::Save:
        os << "(" << (enter ? "Enter" : "button") << ", answer " << answer << ", fast " << fastAnswer << ", swap "
           << swapAnswer << ")";
        break;
      case Kind::Arrow:
        os << "(" << (down ? "down" : "up") << ", answer " << answer << ", fast " << fastAnswer << ", swap "
           << swapAnswer << ")";
        break;
      case Kind::InsertHeat: os << "(" << (after ? "after" : "before") << ", answer " << answer << ")"; break;
      case Kind::DeleteHeat:
      case Kind::DeleteStart: os << "(" << deleteAnswer << ", answer " << answer << ")"; break;
      case Kind::Leave:
        os << "(" << wayName(way) << ", exit question " << exitQuestion << " " << exitAnswer << ", answer " << answer
           << ", fast " << fastAnswer << ", swap " << swapAnswer << ")";
        break;
      case Kind::OtherTime: os << "(" << kStarts[who] << ", " << elsewhereTime << ")"; break;
      case Kind::OtherMove: os << "(" << kStarts[who] << ", heat " << heatChoice << ", lane " << laneChoice << ")"; break;
      case Kind::OtherSwim:
      case Kind::OtherWithdraw: os << "(" << kStarts[who] << ")"; break;
    }
  }

  // The model's plan of a swap of `start` onto the lane of `holder`: the marks after it, or why it is
  // refused ("" none).
  static bool swapPlan(const Sut& s, std::int64_t start, std::int64_t holder, std::int64_t& startMark,
                       std::int64_t& holderMark) {
    const MStart& a = s.starts.at(start);
    const MStart& h = s.starts.at(holder);
    if (h.withdrawn) {
      // A withdrawn holder stays what it is; the start, given a lane, swims.
      startMark = 0;
      holderMark = h.mark;
      return true;
    }
    startMark = h.mark;
    holderMark = a.mark;
    // A withdrawn reserve is none; a holder that has swum keeps its lane.
    return !(a.mark > 0 && a.withdrawn) && !h.swum;
  }
  // A start placed by the editor's rule; false when refused (a box said why). `swap`: the holder of a
  // full lane swaps without a question (the arrows, "Tauschen"); otherwise the lane's question
  // comes, answered by swapAnswer.
  bool place(Sut& s, std::int64_t start, std::int64_t heat, std::int64_t lane, bool swap,
             std::vector<std::string>& boxes) const {
    MStart& a = s.starts.at(start);
    // A start that has swum in a heat and lane keeps them.
    if (a.swum && a.heat >= 0 && a.lane >= 0 && (heat != a.heat || lane != a.lane)) {
      boxes.push_back("refused: swum");
      return false;
    }
    if (heat < 0 || lane < 0) heat = lane = -1;
    const std::int64_t holder = s.holderOf(start, heat, lane);
    if (holder < 0) {
      a.heat = heat;
      a.lane = lane;
      if (heat >= 0) a.mark = 0;  // a reserve given a whole lane swims
      return true;
    }
    std::int64_t startMark = 0, holderMark = 0;
    if (!swapPlan(s, start, holder, startMark, holderMark)) {
      boxes.push_back("refused: swap");
      return false;
    }
    if (!swap) {
      boxes.push_back("swap");
      if (swapAnswer != 1) return false;
    }
    MStart& h = s.starts.at(holder);
    h.heat = a.heat;
    h.lane = a.lane;
    a.heat = heat;
    a.lane = lane;
    a.mark = startMark;
    h.mark = holderMark;
    return true;
  }

  // The write of the held start as the page does it: the fast-time question, the question about
  // another desk's change, the place by the lanes' rule.
  Wrote write(Sut& s, std::vector<std::string>& boxes) const {
    if (s.held < 0 || !s.starts.count(s.held)) return Wrote::Nothing;
    Texts mine = s.fieldTexts();
    if (mine.time != s.shown.time && hundredths(mine.time) < 3500) {
      boxes.push_back("fast");
      if (fastAnswer == 2) {
        s.fieldTime = mine.time = s.shown.time;
      }
    }
    if (mine == s.shown) return Wrote::Nothing;
    std::int64_t heat = s.fieldHeat, lane = s.fieldLane, zeit = hundredths(mine.time);
    const Texts now = s.storedTexts(s.held);
    const MStart& stored = s.starts.at(s.held);
    const bool clashHeat = now.heat != s.shown.heat && mine.heat != now.heat;
    const bool clashLane = now.lane != s.shown.lane && mine.lane != now.lane;
    const bool clashTime = now.time != s.shown.time && mine.time != now.time;
    if (clashHeat || clashLane || clashTime) {
      boxes.push_back("stored");
      if (answer == 3) return Wrote::Kept;
      if (answer == 2) {
        if (clashHeat) heat = stored.heat;
        if (clashLane) lane = stored.lane;
        if (clashTime) zeit = stored.time;
      }
    }
    if (place(s, s.held, heat, lane, false, boxes)) s.starts.at(s.held).time = zeit;
    return Wrote::Done;
  }

  // What enables the page's controls for the chosen row.
  struct Enabling {
    bool move, insert, deleteHeat, start, fields;
    bool operator==(const Enabling& o) const {
      return move == o.move && insert == o.insert && deleteHeat == o.deleteHeat && start == o.start &&
             fields == o.fields;
    }
  };
  static Enabling enablingOf(const Sut& s) {
    Enabling e{false, false, false, false, false};
    if (s.chosen.what == Key::Heat) e.move = e.insert = e.deleteHeat = true;
    if (s.chosen.what == Key::Start) {
      const auto& [heat, lane] = s.listed.at(s.chosen.id);
      e.move = lane >= 0;
      e.insert = e.deleteHeat = heat >= 0;
      e.start = true;
    }
    e.fields = e.start || (s.due && s.held >= 0);
    return e;
  }
  static Enabling enablingShown() {
    return {enabled(kUp), enabled(kBefore), enabled(kDeleteHeat), enabled(kDeleteStart), enabled(kSave)};
  }

  // A step that commits the held start first (a context control, leaving the page): false when the
  // write was kept (cancelled) and the step does not go on.
  bool commit(Sut& s, std::vector<std::string>& boxes) const {
    if (!s.due) return true;
    const Wrote w = write(s, boxes);
    if (w == Wrote::Kept) {
      s.chosen = {Key::Start, s.held};
      return false;
    }
    s.due = false;
    // A write that ran reads the list anew.
    s.reread();
    return true;
  }

  void run(const Model&, Sut& s) const override {
    s.drawn.insert(kindName(kind));
    std::vector<std::string> boxes;  // the boxes the model says come, in order
    std::vector<std::string> seen;   // the boxes that came
    const auto answered = [&](const std::function<void()>& act) {
      uitest::Script script;
      script.unbounded();
      script.add([&] {
        if (!uitest::boxOpen() || rt::guiActiveWindow() != kUiWinMessage) return false;
        const uitest::BoxInfo box = uitest::readBox();
        const std::string text = box.title + "\n" + box.heading + "\n" + box.list;
        if (text.find("an einem anderen Arbeitsplatz") != std::string::npos) {
          seen.push_back("stored");
          uitest::clickBox(answer);
        } else if (text.find("Soll QUV wirklich beendet werden?") != std::string::npos) {
          seen.push_back("exit");
          uitest::clickBox(exitAnswer);
        } else if (box.labels == std::vector<std::string>{"Tauschen", "Abbrechen"}) {
          seen.push_back("swap");
          uitest::clickBox(swapAnswer);
        } else if (box.labels == std::vector<std::string>{"Löschen", "Abbrechen"}) {
          seen.push_back("delete");
          uitest::clickBox(deleteAnswer);
        } else if (box.labels == std::vector<std::string>{"Ja", "Nein"}) {
          seen.push_back("fast");
          uitest::clickBox(fastAnswer);
        } else if (text.find("bereits ein Ergebnis hat") != std::string::npos ||
                   text.find("abgemeldet und kein") != std::string::npos) {
          seen.push_back("refused: swap");
          uitest::clickBox(1);
        } else if (text.find("bereits ein Ergebnis: er behält Lauf und Bahn") != std::string::npos) {
          seen.push_back("refused: swum");
          uitest::clickBox(1);
        } else {
          seen.push_back("other: " + text);
          uitest::clickBox(1);
        }
        // Counted once: the next check waits for this box to go.
        return false;
      });
      script.start();
      act();
      for (int i = 0; i < 200 && uitest::boxOpen(); ++i) rt::guiWaitEvent(10);
      pump();
    };
    const std::int64_t target = kStarts[who];

    switch (kind) {
      case Kind::Place: {
        // A start moved as a user does it: its row, a heat, a lane, saved; each part checked as its own
        // step.
        for (Kind part : {Kind::Row, Kind::PickHeat, Kind::PickLane, Kind::Save}) {
          Step step(*this);
          step.kind = part;
          step.row = static_cast<int>(who);
          step.run(Model{}, s);
        }
        return;
      }
      case Kind::Row: {
        s.drawn.insert("row " + std::to_string(row));
        tagAnswers(s);
        Key to;
        if (row < 6) {
          if (!s.starts.count(kStarts[static_cast<std::size_t>(row)])) return;
          to = {Key::Start, kStarts[static_cast<std::size_t>(row)]};
        } else if (row < 9) {
          if (static_cast<std::size_t>(row - 5) > s.heats.size()) return;
          to = {Key::Heat, s.heats[static_cast<std::size_t>(row - 6)]};
        } else {
          if (!s.anyWithoutHeat()) return;
          to = {Key::NoHeat, -1};
        }
        const std::int64_t key = to.what == Key::Start  ? wkmeergeditKey(WKMEERGEDIT_START, to.id)
                                 : to.what == Key::Heat ? wkmeergeditKey(WKMEERGEDIT_HEAT, to.id)
                                                        : WKMEERGEDIT_KEY_NOHEAT;
        const int at = pagekit::rowOfRecord(id(kList), key);
        RC_ASSERT(at >= 0);
        // The row shown already: its fields keep what they hold.
        if (!(to == s.chosen)) {
          if (s.due) {
            const Wrote w = write(s, boxes);
            s.due = w == Wrote::Kept;
            if (w == Wrote::Kept) {
              s.chosen = {Key::Start, s.held};
            } else {
              s.chosen = to;
              s.reread();
            }
          } else {
            // Only the fields are read for the row; the list stays as it was read.
            s.chosen = to;
            s.show(to.what == Key::Start ? to.id : -1);
          }
        }
        answered([&] { clickRow(kList, at); });
        break;
      }
      case Kind::PickHeat: {
        s.drawn.insert("heat " + std::to_string(heatChoice));
        if (!enablingOf(s).fields || s.chosen.what != Key::Start) return;
        if (heatChoice > static_cast<std::int64_t>(s.heats.size())) return;
        const std::int64_t heat = heatChoice < 0 ? -1 : s.heats[static_cast<std::size_t>(heatChoice - 1)];
        const int index = pagekit::rowOfRecord(id(kHeat), heat);
        RC_ASSERT(index >= 0);
        s.fieldHeat = heat;
        s.due = true;
        answered([&] { pickIndex(kHeat, index); });
        break;
      }
      case Kind::PickLane: {
        s.drawn.insert("lane " + std::to_string(laneChoice));
        if (!enablingOf(s).fields || s.chosen.what != Key::Start) return;
        const int index = pagekit::rowOfRecord(id(kLane), laneChoice);
        RC_ASSERT(index >= 0);
        s.fieldLane = laneChoice;
        s.due = true;
        answered([&] { pickIndex(kLane, index); });
        break;
      }
      case Kind::Type:
        s.drawn.insert("time " + time);
        if (!enablingOf(s).fields || s.chosen.what != Key::Start) return;
        s.fieldTime = time;
        s.due = true;
        answered([&] { typeKeys(kTime, QString::fromStdString(time)); });
        break;
      case Kind::Save: {
        s.drawn.insert(enter ? "save Enter" : "save button");
        tagAnswers(s);
        if (!enablingOf(s).fields || s.chosen.what != Key::Start) return;
        const Wrote w = write(s, boxes);
        if (w == Wrote::Kept) {
          s.due = true;
        } else {
          s.reread();
        }
        answered([&] {
          if (enter) {
            rt::guiWindowActivate(kUiWinMain);
            QTest::mouseClick(widget(kTime), Qt::LeftButton);
            settle();
            QTest::keyClick(widget(kTime), Qt::Key_Return);
          } else {
            QTest::mouseClick(widget(kSave), Qt::LeftButton);
          }
          settle();
        });
        break;
      }
      case Kind::Arrow: {
        s.drawn.insert(down ? "arrow down" : "arrow up");
        tagAnswers(s);
        if (!enablingOf(s).move) return;
        if (commit(s, boxes)) {
          if (s.chosen.what == Key::Heat) {
            const std::int64_t n = s.nr(s.chosen.id);
            const std::int64_t to = down ? n + 1 : n - 1;
            if (to >= 1 && to <= static_cast<std::int64_t>(s.heats.size()))
              std::swap(s.heats[static_cast<std::size_t>(n - 1)], s.heats[static_cast<std::size_t>(to - 1)]);
          } else if (s.chosen.what == Key::Start) {
            const MStart& a = s.starts.at(s.chosen.id);
            const std::int64_t to = down ? a.lane + 1 : a.lane - 1;
            if (a.heat >= 0 && a.lane >= 0 && to >= kFirstLane && to <= kLastLane)
              place(s, s.chosen.id, a.heat, to, true, boxes);
          }
          s.reread();
        }
        answered([&] { QTest::mouseClick(widget(down ? kDown : kUp), Qt::LeftButton); settle(); });
        break;
      }
      case Kind::InsertHeat: {
        s.drawn.insert(after ? "insert after" : "insert before");
        tagAnswers(s);
        if (!enablingOf(s).insert || s.heats.size() >= kMostHeats) return;
        bool inserted = false;
        std::size_t at = 0;
        // The heat of the row after the held start's write: a start it took out of its heat has none.
        if (commit(s, boxes)) {
          // The heat of the row as the list shows it.
          const std::int64_t ref = s.chosen.what == Key::Heat ? s.chosen.id : s.listed.at(s.chosen.id).first;
          if (s.nr(ref) > 0) {
            at = static_cast<std::size_t>(s.nr(ref) - 1 + (after ? 1 : 0));
            inserted = true;
          }
        }
        answered([&] { QTest::mouseClick(widget(after ? kAfter : kBefore), Qt::LeftButton); settle(); });
        if (inserted) {
          // The new heat's id is the database's: read by its number.
          const std::vector<std::string> ids =
              q("SELECT id FROM lauf WHERE wettkampf = 1 AND nr = " + std::to_string(at + 1) + " ORDER BY id DESC");
          RC_ASSERT(!ids.empty());
          const std::int64_t fresh = std::stoll(ids.front());
          RC_ASSERT(std::find(s.heats.begin(), s.heats.end(), fresh) == s.heats.end());
          s.heats.insert(s.heats.begin() + static_cast<std::ptrdiff_t>(at), fresh);
          s.reread();
        }
        break;
      }
      case Kind::DeleteHeat: {
        s.drawn.insert("delete heat " + std::to_string(deleteAnswer));
        tagAnswers(s);
        if (!enablingOf(s).deleteHeat) return;
        if (commit(s, boxes)) {
          const std::int64_t heat = s.chosen.what == Key::Heat ? s.chosen.id : s.listed.at(s.chosen.id).first;
          if (heat >= 0) boxes.push_back("delete");
          if (heat >= 0 && deleteAnswer == 1) {
            s.heats.erase(std::find(s.heats.begin(), s.heats.end(), heat));
            for (auto& [id, a] : s.starts)
              if (a.heat == heat) a.heat = -1;
          }
          s.reread();
        }
        answered([&] { QTest::mouseClick(widget(kDeleteHeat), Qt::LeftButton); settle(); });
        break;
      }
      case Kind::DeleteStart: {
        s.drawn.insert("delete start " + std::to_string(deleteAnswer));
        tagAnswers(s);
        if (!enablingOf(s).start) return;
        if (commit(s, boxes)) {
          boxes.push_back("delete");
          if (deleteAnswer == 1) s.starts.erase(s.chosen.id);
          s.reread();
        }
        answered([&] { QTest::mouseClick(widget(kDeleteStart), Qt::LeftButton); settle(); });
        break;
      }
      case Kind::Leave: {
        s.drawn.insert(std::string("leave ") + wayName(way));
        tagAnswers(s);
        if (quits(way)) {
          s.drawn.insert(std::string("exit question ") + (exitQuestion ? "on" : "off"));
          if (exitQuestion) s.drawn.insert("exit " + std::to_string(exitAnswer));
        }
        // Escape is no key of this page: nothing is written, nothing asked, the page stays.
        bool left = false, ended = false;
        if (way != Way::Escape) {
          if (commit(s, boxes)) {
            if (quits(way)) {
              if (exitQuestion) boxes.push_back("exit");
              ended = !exitQuestion || exitAnswer == 1;
            } else {
              left = true;
            }
          }
        }
        prefsInt("Exit-Frage", 1, exitQuestion ? 1 : 0);
        sysExitReset();
        answered([&] {
          switch (way) {
            case Way::Menu: menu(kMenuOther); break;
            case Way::SameMenu: menu(kMenuPage); break;
            case Way::Back: {
              QWidget* arrow = rt::guiGadgetWidget(kTitleArrow);
              QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
              settle();
              break;
            }
            case Way::Escape: {
              rt::guiWindowActivate(kUiWinMain);
              QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : widget(kList);
              QTest::keyClick(at, Qt::Key_Escape);
              settle();
              break;
            }
            case Way::Close:
              rt::guiWindowWidget(kUiWinMain)->close();
              routeClose();
              break;
            case Way::Beenden:
              rt::guiPostEvent(kUiEventMenu, kUiWinMain, kMenuExitMeet);
              pump();
              break;
          }
        });
        const bool exited = sysExit(-1) == 1;
        sysExitReset();
        prefsInt("Exit-Frage", 1, 0);
        RC_ASSERT(exited == ended);
        // The page is left exactly when the model says; a kept write keeps it.
        if (way != Way::SameMenu) RC_ASSERT((uiContainerStack(3) != id(kCon)) == left);
        if (left || ended) {
          // Back on the page (after QUV ended: started again), the competition chosen anew.
          if (uiContainerStack(3) != id(kCon)) menu(kMenuPage);
          RC_ASSERT(uiContainerStack(3) == id(kCon));
          choose(kComp, pagekit::rowOfRecord(id(kComp), 1));
          s.reread();
        }
        break;
      }
      case Kind::OtherTime:
        s.drawn.insert("elsewhere " + std::to_string(elsewhereTime));
        s.drawn.insert("who " + std::to_string(who));
        if (!s.starts.count(target)) return;
        s.elsewhere("UPDATE start SET meldezeit = " + std::to_string(elsewhereTime) +
                    " WHERE id = " + std::to_string(target));
        s.starts.at(target).time = elsewhereTime;
        break;
      case Kind::OtherMove: {
        s.drawn.insert("who " + std::to_string(who));
        s.drawn.insert("heat " + std::to_string(heatChoice));
        s.drawn.insert("lane " + std::to_string(laneChoice));
        if (!s.starts.count(target) || heatChoice > static_cast<std::int64_t>(s.heats.size())) return;
        MStart& a = s.starts.at(target);
        // Another desk's editor moves a start that has not swum and is no reserve onto a free place.
        if (a.swum || a.mark != 0) return;
        std::int64_t heat = heatChoice < 0 ? -1 : s.heats[static_cast<std::size_t>(heatChoice - 1)];
        std::int64_t lane = laneChoice;
        if (heat < 0 || lane < 0) heat = lane = -1;
        if (s.holderOf(target, heat, lane) >= 0) return;
        s.elsewhere("UPDATE start SET lauf = " + std::to_string(heat) + ", bahn = " + std::to_string(lane) +
                    " WHERE id = " + std::to_string(target));
        a.heat = heat;
        a.lane = lane;
        break;
      }
      case Kind::OtherSwim: {
        s.drawn.insert("who " + std::to_string(who));
        if (!s.starts.count(target)) return;
        MStart& a = s.starts.at(target);
        // The protocol records a time for a start in a heat and lane, not withdrawn.
        if (a.swum || a.withdrawn || a.heat < 0 || a.lane < 0) return;
        s.elsewhere("UPDATE start SET endzeit = 5900 WHERE id = " + std::to_string(target));
        a.swum = true;
        break;
      }
      case Kind::OtherWithdraw: {
        s.drawn.insert("who " + std::to_string(who));
        if (!s.starts.count(target)) return;
        MStart& a = s.starts.at(target);
        // Only a start without a result is withdrawn.
        if (a.swum || a.withdrawn) return;
        s.elsewhere("UPDATE start SET status = -3 WHERE id = " + std::to_string(target));
        a.withdrawn = true;
        break;
      }
    }
    RC_ASSERT(seen == boxes);
    for (const std::string& b : seen) s.drawn.insert("box " + b);
    ++s.acted;
    RC_ASSERT(s.stored([](const std::string& sql) { return q(sql); }) == s.expected());
    // The page shows the row the model says, with the controls it enables, and a start's fields as
    // the model has them.
    RC_ASSERT(uiContainerStack(3) == id(kCon));
    RC_ASSERT(chosenKey() == s.chosen);
    RC_ASSERT(enablingShown() == enablingOf(s));
    if (s.chosen.what == Key::Start && s.held == s.chosen.id) {
      RC_ASSERT(pagekit::chosenRecord(id(kHeat)) == s.fieldHeat);
      RC_ASSERT(pagekit::chosenRecord(id(kLane)) == s.fieldLane);
      RC_ASSERT(text(kTime) == s.fieldTime);
    }
    RC_ASSERT(uiHoldDue(id(kTime)) == (s.due && s.held >= 0));
  }

  void tagAnswers(Sut& s) const {
    s.drawn.insert("answer " + std::to_string(answer));
    s.drawn.insert("fast " + std::to_string(fastAnswer));
    s.drawn.insert("swap " + std::to_string(swapAnswer));
  }

  static Key chosenKey() {
    const std::int64_t list = id(kList);
    const std::int64_t row = rt::guiGetState(list);
    if (row < 0 || row >= rt::guiCountItems(list)) return {};
    const std::int64_t key = rt::guiGetItemData(list, static_cast<int>(row));
    if (key == WKMEERGEDIT_KEY_NOHEAT) return {Key::NoHeat, -1};
    if (wkmeergeditKeyKind(key) == WKMEERGEDIT_HEAT) return {Key::Heat, wkmeergeditKeyId(key)};
    if (wkmeergeditKeyKind(key) == WKMEERGEDIT_START) return {Key::Start, wkmeergeditKeyId(key)};
    return {Key::None, key};
  }

  // The page's controls, as the page tests work them.
  static std::int64_t id(const std::string& name) { return sysLookup(name); }
  static bool enabled(const std::string& name) { return !rt::guiDisabled(id(name)); }
  static QWidget* widget(const std::string& name) { return rt::guiGadgetWidget(id(name)); }
  static std::string text(const std::string& name) { return rt::guiGetText(id(name)); }
  static void pump() { uitest::pumpPages(); }
  static void settle() {
    QTest::qWait(5);
    pump();
  }
  static void menu(std::int64_t item) {
    uiContainerMenuOpen(item);
    pump();
  }
  static void choose(const std::string& gadget, int index) {
    rt::guiSetState(id(gadget), index);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, id(gadget), rt::kGuiTypeChange);
    pump();
  }
  static void pickIndex(const std::string& combo, int index) {
    widget(combo)->setFocus(Qt::MouseFocusReason);
    settle();
    choose(combo, index);
  }
  static void clickRow(const std::string& list, int row) {
    auto* tree = qobject_cast<QTreeWidget*>(widget(list));
    QTreeWidgetItem* item = row >= 0 ? tree->topLevelItem(row) : nullptr;
    RC_ASSERT(item != nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    settle();
  }
  static void typeKeys(const std::string& field, const QString& keys) {
    QWidget* w = widget(field);
    w->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, keys);
    settle();
  }
  // The request to end QUV routed as the main loop routes it, until the window's close came through.
  static void routeClose() {
    for (int guard = 0; guard < 2000; ++guard) {
      UI_EVENT* e = uiEventWait();
      const bool closed = e->ev == kUiEventCloseWindow && e->wi == kUiWinMain;
      uiEventCloseWindow(e);
      uiEventDispatch(e);
      uiEventMenu(e);
      uiEventFree(e);
      if (closed) break;
    }
    pump();
  }
  static std::vector<std::string> q(const std::string& sql) {
    const rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
    return testdb::rows(*dbConnection(dbDatabaseWk().iHandle), sql);
  }
};

// The final of event 1 (100 m, lanes 1-4): heat 1 Adler (lane 1), Berg (2), Cox (3, swum 0:59,00),
// heat 2 Ernst (lane 4, the pool's last); Frank the 1st and Gold the 2nd reserve, waiting without heat and lane.
class DesksStartListWalkTest : public desks::DesksPageTest {
 protected:
  void SetUp() override {
    DesksPageTest::SetUp();
    if (HasFatalFailure() || skipped() || IsSkipped()) return;
    wk({"UPDATE anlage SET letztebahn = 4 WHERE id = 1",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, finalbahnen)"
        " VALUES (1, 1, 1, 1, '100 m Freistil', 1, 100, 0, 2, 5, 4)",
        "INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (5, 'Ernst', 'Fritz', 1, 20110101, 1),"
        " (6, 'Frank', 'Gina', 0, 20110101, 1), (7, 'Gold', 'Hans', 1, 20110101, 1)"});
  }
  void TearDown() override {
    prefsInt("Exit-Frage", 1, 0);
    sysExitReset();
    DesksPageTest::TearDown();
  }
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wkmeergedit");
  }

  // A case begins on the final as above, the page shown anew with no row chosen.
  void begin(Sut& s, std::int64_t withdrawn = -1) {
    // Whatever the case before left held goes with its page, unwritten.
    uiHoldDone(sysLookup(kTime));
    Step::menu(kMenuOther);
    RC_ASSERT(uiContainerStack(3) != sysLookup(kCon));
    resetFinal();
    s.starts = {{101, {11, 1, 6000, false, false, 0}}, {102, {11, 2, 6100, false, false, 0}},
                {103, {11, 3, 6200, true, false, 0}},  {104, {12, 4, 6300, false, false, 0}},
                {105, {-1, -1, 6400, false, false, 1}}, {106, {-1, -1, 6500, false, false, 2}}};
    s.heats = {11, 12};
    if (withdrawn >= 0) {
      elsewhere("UPDATE start SET status = -3 WHERE id = " + std::to_string(withdrawn));
      s.starts.at(withdrawn).withdrawn = true;
    }
    Step::menu(kMenuPage);
    RC_ASSERT(uiContainerStack(3) == sysLookup(kCon));
    Step::choose(kComp, pagekit::rowOfRecord(sysLookup(kComp), 1));
    Step::choose(kList, -1);
    s.chosen = {};
    s.reread();
    RC_ASSERT(Step::chosenKey() == s.chosen);
    s.elsewhere = [this](const std::string& sql) { elsewhere(sql); };
  }
  void resetFinal() {
    elsewhere("DELETE FROM start");
    elsewhere("DELETE FROM lauf");
    elsewhere("INSERT INTO lauf (id, wettkampf, nr, zeit, doppel, pausenach, pausetext) VALUES"
              " (11, 1, 1, 0, 0, 0, ''), (12, 1, 2, 0, 0, 0, '')");
    elsewhere("INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, ersatz)"
              " VALUES (101, 1, -1, 1, 11, 1, 6000, 0, 0, 0), (102, 2, -1, 1, 11, 2, 6100, 0, 0, 0),"
              " (103, 3, -1, 1, 11, 3, 6200, 5900, 0, 0), (104, 5, -1, 1, 12, 4, 6300, 0, 0, 0),"
              " (105, 6, -1, 1, -1, -1, 6400, 0, 0, 1), (106, 7, -1, 1, -1, -1, 6500, 0, 0, 2)");
  }

  // Walks the page; the kinds and values drawn, over every case.
  std::set<std::string> walk() {
    std::set<std::string> drawn;
    const auto property = [&] {
      Sut s;
      // A finalist or the 1st reserve withdrawn before the page is opened, or none.
      const std::int64_t withdrawn = *rc::gen::element<std::int64_t>(-1, 102, 104, 105);
      s.drawn.insert("withdrawn at start " + std::to_string(withdrawn));
      begin(s, withdrawn);
      const auto commands =
          *rc::gen::resize(40, rc::state::gen::commands(Model{}, rc::state::gen::execOneOfWithArgs<Step>()));
      Model model;
      rc::state::runAll(commands, model, s);
      for (Kind k : kKinds)
        if (s.drawn.count(kindName(k))) RC_TAG(kindName(k));
      RC_CLASSIFY(std::any_of(s.starts.begin(), s.starts.end(), [](const auto& a) { return a.second.swum && a.first != 103; }),
                  "another start swum");
      RC_CLASSIFY(std::any_of(s.starts.begin(), s.starts.end(), [](const auto& a) { return a.second.withdrawn; }),
                  "a start withdrawn");
      RC_CLASSIFY(s.acted < 5, "fewer than 5 steps acted");
      RC_CLASSIFY(s.acted >= 10, "10 steps or more acted");
      drawn.insert(s.drawn.begin(), s.drawn.end());
    };
    EXPECT_TRUE(rc::check("the start-list editor's page", property));
    return drawn;
  }
};

// Every kind of step and every value of the walk is drawn at the size CI runs.
const std::set<std::string> kEveryDraw = [] {
  std::set<std::string> all;
  for (Kind k : kKinds) all.insert(kindName(k));
  for (int r : kRows) all.insert("row " + std::to_string(r));
  for (std::int64_t h : kHeatChoices) all.insert("heat " + std::to_string(h));
  for (std::int64_t l : kLaneChoices) all.insert("lane " + std::to_string(l));
  for (const std::string& t : kTyped) all.insert("time " + t);
  for (std::int64_t t : kElsewhere) all.insert("elsewhere " + std::to_string(t));
  for (std::size_t w = 0; w < kStarts.size(); ++w) all.insert("who " + std::to_string(w));
  for (std::int64_t w : {-1, 102, 104, 105}) all.insert("withdrawn at start " + std::to_string(w));
  for (const char* x : {"save Enter", "save button", "arrow down", "arrow up", "insert after", "insert before",
                        "delete heat 1", "delete heat 2", "delete start 1", "delete start 2", "exit question on",
                        "exit question off", "exit 1", "exit 2"})
    all.insert(x);
  for (Way w : kWays) all.insert(std::string("leave ") + wayName(w));
  // Every question and refusal of the page is met.
  for (const char* b : {"stored", "fast", "swap", "delete", "exit", "refused: swum", "refused: swap"})
    all.insert(std::string("box ") + b);
  for (int a : {1, 2, 3}) all.insert("answer " + std::to_string(a));
  for (int a : {1, 2}) all.insert("fast " + std::to_string(a));
  for (int a : {1, 2}) all.insert("swap " + std::to_string(a));
  return all;
}();

TEST_P(DesksStartListWalkTest, EveryControlAndQuestionStoresWhatTheModelSays) {
  if (skipped()) return;
  const std::set<std::string> drawn = walk();
  EXPECT_EQ(walkdraws::missing(kEveryDraw, drawn), std::vector<std::string>{});
}

// Sequences the walk found, run as fixed rows whatever the seed.
TEST_P(DesksStartListWalkTest, SequencesTheWalkFoundStoreWhatTheModelSays) {
  if (skipped()) return;
  using Edit = std::function<void(Step&)>;
  struct Row {
    const char* what;
    std::vector<std::pair<Kind, Edit>> steps;
  };
  const std::vector<Row> rows = {
      // Enter after the window's close (the quit without its question) saved nothing: a loss of the
      // time field's focus reported after the field had it back took the field's Enter away.
      {"a time written at the window's close, then another typed and saved by Enter",
       {{Kind::Row, [](Step& x) { x.row = 1; }},
        {Kind::Type, [](Step& x) { x.time = "1:02,50"; }},
        {Kind::Leave, [](Step& x) { x.way = Way::Close; }},
        {Kind::Type, [](Step& x) { x.time = "1:05,00"; }},
        {Kind::Save, [](Step& x) { x.enter = true; }}}},
      // Enter in the entry time after the page was left and opened again saved nothing: the page's
      // keys went with it, and the field that had the focus back got no focus event to add its Enter.
      {"the page left by the back arrow and opened again, a time typed and saved by Enter",
       {{Kind::Row, [](Step& x) { x.row = 1; }},
        {Kind::Save, [](Step& x) { x.enter = true; }},
        {Kind::Leave, [](Step& x) { x.way = Way::Back; }},
        {Kind::Type, [](Step& x) { x.time = "1:05,00"; }},
        {Kind::Save, [](Step& x) { x.enter = true; }}}},
      // The held write at the quit took the 2nd reserve's lane 3 without a heat (the rule of the lanes
      // gives neither then); after "Nein" to the quit's question the lane field still showed "Bahn 3",
      // nothing due: the list's change event that shows the start anew was dropped by the question.
      {"a lane without heat written at the quit, the quit's question answered Nein",
       {{Kind::Row, [](Step& x) { x.row = 5; }},
        {Kind::PickLane, [](Step& x) { x.laneChoice = 3; }},
        {Kind::Leave, [](Step& x) {
           x.way = Way::Beenden;
           x.exitQuestion = true;
           x.exitAnswer = 2;
         }}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    try {
      Sut s;
      begin(s);
      Model model;
      for (const auto& [kind, edit] : row.steps) {
        Step step(kind);
        edit(step);
        step.run(model, s);
      }
    } catch (const rc::detail::CaseResult& result) {
      ADD_FAILURE() << result.description;
    }
  }
}

// Rows the walk's rule asks for: a start that has swum in a heat and lane keeps them, whichever way
// the page would move it (another lane or heat saved, an arrow, a swap in which it is the holder);
// the box says why and nothing is written, its entry time may still change. Before, the save and
// the arrows moved Cox with his 0:59,00 onto a lane he never swam, and a swap made Berg's lane his.
TEST_P(DesksStartListWalkTest, AStartThatHasSwumKeepsItsHeatAndLane) {
  if (skipped()) return;
  struct Case {
    const char* what;
    std::int64_t start;
    std::vector<std::string> steps;  // "heat <nr>", "lane <n>", "time <t>", "save", "down", "up"
    std::string box;                 // a part of the one box that comes; "" none
    std::vector<std::string> stored;  // the final afterwards: "id:heat/lane time"
  };
  const std::vector<std::string> before = {"101:1/1 6000", "102:1/2 6100", "103:1/3 6200", "104:2/4 6300",
                                           "105:-1/-1 6400", "106:-1/-1 6500"};
  const std::string swum = "Der Start hat bereits ein Ergebnis: er behält Lauf und Bahn, auf denen er geschwommen ist.";
  const std::string holder = "Der Start tauscht nicht mit einem Start, der bereits ein Ergebnis hat: dieser behält seine Bahn.";
  const std::vector<Case> cases = {
      {"the swum start given another lane", 103, {"lane 4", "save"}, swum, before},
      {"the swum start given another heat", 103, {"heat 2", "save"}, swum, before},
      {"the swum start given no lane", 103, {"lane -1", "save"}, swum, before},
      {"the swum start moved down", 103, {"down"}, swum, before},
      {"the swum start moved up onto Berg", 103, {"up"}, swum, before},
      {"Berg moved down onto the swum start", 102, {"down"}, holder, before},
      {"Berg given the swum start's lane", 102, {"lane 3", "save"}, holder, before},
      {"the 1st reserve given the swum start's lane", 105, {"heat 1", "lane 3", "save"},
       "Der 1. Ersatz tauscht nicht mit einem Start, der bereits ein Ergebnis hat", before},
      {"the swum start's entry time alone is written", 103, {"time 1:05,00", "save"}, "",
       {"101:1/1 6000", "102:1/2 6100", "103:1/3 6500", "104:2/4 6300", "105:-1/-1 6400", "106:-1/-1 6500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uiHoldDone(id(kTime));
    menu(kMenuOther);
    resetFinal();
    menu(kMenuPage);
    ASSERT_EQ(uiContainerStack(3), id(kCon));
    choose(kComp, pagekit::rowOfRecord(id(kComp), 1));
    clickRow(kList, pagekit::rowOfRecord(id(kList), wkmeergeditKey(WKMEERGEDIT_START, c.start)));
    ASSERT_EQ(Step::chosenKey(), (Key{Key::Start, c.start}));
    std::vector<uitest::BoxInfo> boxes;
    for (const std::string& step : c.steps) {
      const std::string value = step.substr(step.find(' ') + 1);
      if (step.rfind("heat", 0) == 0)
        pickIndex(kHeat, pagekit::rowOfRecord(id(kHeat), value == "-1" ? -1 : 10 + std::stoll(value)));
      if (step.rfind("lane", 0) == 0) pickIndex(kLane, pagekit::rowOfRecord(id(kLane), std::stoll(value)));
      if (step.rfind("time", 0) == 0) typeKeys(kTime, QString::fromStdString(value));
      const auto act = [&] {
        if (step == "save") QTest::mouseClick(widget(kSave), Qt::LeftButton);
        if (step == "down") QTest::mouseClick(widget(kDown), Qt::LeftButton);
        if (step == "up") QTest::mouseClick(widget(kUp), Qt::LeftButton);
        settle();
      };
      if (step == "save" || step == "down" || step == "up") {
        const std::vector<uitest::BoxInfo> got = acting(act, c.box.empty() ? std::vector<int>{} : std::vector<int>{1});
        boxes.insert(boxes.end(), got.begin(), got.end());
      }
    }
    ASSERT_EQ(boxes.size(), c.box.empty() ? 0u : 1u);
    if (!c.box.empty()) {
      const std::string said = boxes[0].heading + "\n" + boxes[0].list;
      EXPECT_NE(said.find(c.box), std::string::npos) << said;
      EXPECT_EQ(boxes[0].labels, std::vector<std::string>{"OK"});
    }
    EXPECT_EQ(q("SELECT start.id || ':' || COALESCE(lauf.nr, -1) || '/' || start.bahn || ' ' || start.meldezeit"
                " FROM start LEFT JOIN lauf ON lauf.id = start.lauf ORDER BY start.id"),
              c.stored);
    EXPECT_EQ(q("SELECT endzeit FROM start WHERE id = 103"), std::vector<std::string>{"5900"});
    // The page shows the start as stored, nothing held.
    EXPECT_EQ(Step::chosenKey(), (Key{Key::Start, c.start}));
    EXPECT_FALSE(uiHoldDue(id(kTime)));
    EXPECT_EQ(pagekit::chosenRecord(id(kLane)),
              std::stoll(q("SELECT bahn FROM start WHERE id = " + std::to_string(c.start)).at(0)));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksStartListWalkTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace wkmeergedit_walk
