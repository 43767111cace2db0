// The seeding page walked by random sequences (rapidcheck) through its own controls: the scope of
// "Läufe setzen" (the whole meet, a session, one event, a range from-to, chosen either way round),
// the remark, "Läufe setzen" before and after results, the round chooser, "Qualifikation aus:",
// "Läufe:" and "Bahnen je Lauf:" with every choice the page offers, and "Finale füllen"; every
// question answered through its buttons, each way. Between the steps the other desks work: heats,
// semi-finals, finals and swim-offs swim (times, a disqualification, corrections), starts are
// withdrawn, and the page's look for their work runs. A model of its own says what must be stored:
// after a fill exactly the finalists and reserves it computes from the stored results, the
// withdrawals and the lanes asked, on its lanes; after a seeding every entry in exactly one lane;
// the marks of the round chooser. On the file and, in the "pg." run, on the server.
#include <rapidcheck.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "../common/real_input.h"
#include "../common/walk_draws.h"
#include "app/sys.h"
#include "desks_page_test.h"
#include "meet/wkpick_page.h"
#include "meet/wksetzen_page.h"
#include "ui/pagekit.h"
#include "ui/uiContainer.h"

namespace wksetzen_walk {

using desks::DesksPageTest;
using desks::Engine;
using desks::engineName;

std::string str(std::int64_t v) {
  return std::to_string(v);
}

// The meet of a case (meet 1 of the fixture, sessions 1 and 2 in pool 1): heats (event 11, number 1)
// and a timed final over another distance (12, number 2) in session 1; in session 2 a semi-final
// (13, number 1) where the case has one, and the final (14, number 1). Swimmers S01, S02, ... (ids
// 101, ...) are entered for the heats with entry times in their order, the first five for event 12.
constexpr std::int64_t kHeats = 11, kTimed = 12, kSemi = 13, kFinal = 14;
constexpr std::int64_t kLanes = 6;  // the pool's lanes

// The roles a step names an event by; a swim-off is the latest one set.
enum Role { RHeats, RTimed, RSemi, RFinal, RSwimOff, RoleCount };
const char* const kRoleNames[] = {"heats", "timed final", "semi-final", "final", "swim-off"};

// The steps.
enum Kind { Scope, Remark, Seed, Round, Quali, Heats, Lanes, Fill, Results, Withdraw, Reopen, Look, KindCount };
const char* const kKindNames[] = {"Scope",   "Remark",   "Seed",     "Round",  "Quali", "Heats",
                                  "Lanes",   "Fill",     "Results",  "Withdraw", "Reopen", "Look"};
static_assert(std::size(kKindNames) == KindCount);

// The scope options of "Läufe setzen für" in the page's order, and their pickers.
const char* const kOptions[] = {"#OPT_WKSETZEN_ALLES", "#OPT_WKSETZEN_ABSCHNITT", "#OPT_WKSETZEN_WETTKAMPF",
                                "#OPT_WKSETZEN_WETTKAMPFFOLGE"};
const char* const kScopeNames[] = {"whole meet", "session", "event", "range"};
const std::vector<std::string> kRemarks = {"", "Probe", "Stand Freitag"};
// "Bahnen je Lauf:": 0 "alle Bahnen", then every count the 6 lanes offer.
const std::vector<std::int64_t> kLaneChoices = {0, 5, 4, 3, 2};
// Which heats of an event swim: the first, the last, all.
const char* const kWhichHeats[] = {"first heat", "last heat", "all heats"};
// Times of a heat's swimmers k = 0, 1, ... (S01 is 0): in order, reversed, pairs alike (S02 with
// S03, ...), scrambled with ties seven apart,
// in order with the first of the heat disqualified (a swim-off: in order), three alike (S01 to S03, ...).
const char* const kPatterns[] = {"in order", "reversed", "pairs tied", "scrambled", "one disqualified", "threes tied"};
std::int64_t timeOf(int pattern, std::int64_t k) {
  switch (pattern) {
    case 1: return 3300 - 10 * k;
    case 2: return 3000 + 10 * ((k + 1) / 2);
    case 3: return 3000 + 10 * ((k * 5) % 7);
    case 5: return 3000 + 10 * (k / 3);
    default: return 3000 + 10 * k;
  }
}
// The buttons of the questions, answered by their label; a label the box does not show is answered
// with the box's "Abbrechen".
const std::vector<std::string> kReseedButtons = {"Läufe setzen", "Abbrechen"};
const std::vector<std::string> kMoveUpButtons = {"Nachrücken", "Bahn frei lassen", "Abbrechen"};
const std::vector<std::string> kUnswumButtons = {"Trotzdem füllen", "Nicht füllen"};
const std::vector<std::string> kTieButtons = {"Ausschwimmen ansetzen", "Alle zulassen", "Abbrechen"};
const std::vector<std::string> kRefillButtons = {"Neu füllen", "Abbrechen"};

// One step of the host or of another desk, with every value it may use.
struct Command {
  int kind = Fill;
  int scope = 0;               // Scope: the option
  int session = 0;             // Scope: session 1 or 2
  int from = RHeats, to = RHeats;  // Scope: the event (from) or the range from-to, as roles
  int remark = 0;              // Remark: index into kRemarks
  int round = RFinal;          // Round: the round chosen
  int quali = RHeats;          // Quali: the qualifying event chosen
  int swims = RHeats;          // Results: the event that swims
  int role = RHeats;           // Withdraw: the event withdrawn from
  int heats = 1;               // Heats: 1, 2, 3
  int lanes = 0;               // Lanes: index into kLaneChoices
  int which = 2;               // Results: index into kWhichHeats
  int pattern = 0;             // Results: index into kPatterns
  int pick = 0;                // Withdraw: the start (by id among those that may be withdrawn)
  int reseed = 0, moveUp = 0, unswum = 0, tie = 0, refill = 0;  // the buttons, indices into their lists
};

std::vector<int> upTo(int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(i);
  return v;
}

std::string describe(const Command& c) {
  std::ostringstream os;
  os << kKindNames[c.kind] << "(";
  switch (c.kind) {
    case Scope:
      os << kScopeNames[c.scope];
      if (c.scope == 1) os << " " << c.session + 1;
      if (c.scope >= 2) os << " " << kRoleNames[c.from];
      if (c.scope == 3) os << " - " << kRoleNames[c.to];
      break;
    case Remark: os << "'" << kRemarks[static_cast<std::size_t>(c.remark)] << "'"; break;
    case Seed: os << kReseedButtons[static_cast<std::size_t>(c.reseed)]; break;
    case Round: os << kRoleNames[c.round]; break;
    case Quali: os << kRoleNames[c.quali]; break;
    case Heats: os << c.heats; break;
    case Lanes: os << kLaneChoices[static_cast<std::size_t>(c.lanes)]; break;
    case Fill:
      os << kMoveUpButtons[static_cast<std::size_t>(c.moveUp)] << ", " << kUnswumButtons[static_cast<std::size_t>(c.unswum)]
         << ", " << kTieButtons[static_cast<std::size_t>(c.tie)] << ", " << kRefillButtons[static_cast<std::size_t>(c.refill)];
      break;
    case Results: os << kRoleNames[c.swims] << ", " << kWhichHeats[c.which] << ", " << kPatterns[c.pattern]; break;
    case Withdraw: os << kRoleNames[c.role] << ", " << c.pick; break;
    default: break;
  }
  return os.str() + ")";
}

// A case: the pool's first lane (0 or 1), the swimmers, a semi-final or not, the final's heat order,
// what was done before the page is opened (nothing, the heats seeded, the heats seeded and swum), and
// the steps.
struct Walk {
  std::int64_t first = 1, swimmers = 8;
  bool semi = false;
  std::int64_t finalRf = 0;
  int prelude = 0, pattern = 0;  // the heats' times where they swam before
  int opening = 0;               // the steps open with fill, withdraw (once or three times), fill
  std::vector<Command> commands;
  std::int64_t finalLanes = 0, finalHeats = 0;  // the final's heats and lanes as stored before
};
const char* const kOpenings[] = {"opening: any", "opening: fill, withdraw, fill",
                                 "opening: fill, withdraw three, fill"};
const char* const kPreludes[] = {"nothing seeded", "heats seeded", "heats swum", "first heat swum"};

}  // namespace wksetzen_walk

namespace rc {
template <>
struct Arbitrary<wksetzen_walk::Command> {
  static Gen<wksetzen_walk::Command> arbitrary() {
    using namespace wksetzen_walk;
    // Fill, Results and Withdraw come more often: the rounds' life lies in them. The roles as each
    // step offers them (a round chooser holds rounds, the quali chooser no final), the qualifying
    // rounds and the final more often.
    const std::vector<int> kinds = {Scope,   Remark,  Seed,    Round,    Round,    Quali,    Heats,  Lanes,
                                    Fill,    Fill,    Fill,    Fill,     Results,  Results,  Results, Results,
                                    Withdraw, Withdraw, Withdraw, Reopen, Look};
    return gen::build<Command>(
        gen::set(&Command::kind, gen::elementOf(kinds)), gen::set(&Command::scope, gen::elementOf(upTo(4))),
        gen::set(&Command::session, gen::element(0, 1)), gen::set(&Command::from, gen::elementOf(upTo(RoleCount))),
        gen::set(&Command::to, gen::elementOf(upTo(RoleCount))),
        gen::set(&Command::remark, gen::elementOf(upTo(static_cast<int>(kRemarks.size())))),
        gen::set(&Command::round, gen::element<int>(RSemi, RFinal)),
        gen::set(&Command::quali, gen::element<int>(RHeats, RTimed, RSemi)),
        gen::set(&Command::swims, gen::element<int>(RHeats, RHeats, RHeats, RTimed, RSemi, RSemi, RFinal, RSwimOff, RSwimOff)),
        gen::set(&Command::role, gen::element<int>(RHeats, RSemi, RSemi, RFinal, RFinal, RFinal)),
        gen::set(&Command::heats, gen::element(1, 2, 3)),
        gen::set(&Command::lanes, gen::elementOf(upTo(static_cast<int>(kLaneChoices.size())))),
        gen::set(&Command::which, gen::element(0, 1, 2, 2)), gen::set(&Command::pattern, gen::element(0, 1, 2, 2, 3, 4, 5, 5)),
        gen::set(&Command::pick, gen::elementOf(upTo(12))), gen::set(&Command::reseed, gen::element(0, 1)),
        gen::set(&Command::moveUp, gen::element(0, 1, 2)), gen::set(&Command::unswum, gen::element(0, 1)),
        gen::set(&Command::tie, gen::element(0, 1, 2)), gen::set(&Command::refill, gen::element(0, 1)));
  }
};
}  // namespace rc

namespace wksetzen_walk {

// The walk's meet and steps, every value drawn alike at any size; `drawn` collects what was drawn.
Walk drawWalk(std::set<std::string>* drawn = nullptr) {
  const auto note = [&](const std::string& what) {
    if (drawn) drawn->insert(what);
  };
  Walk w;
  w.first = *rc::gen::element<std::int64_t>(0, 1);
  w.swimmers = *rc::gen::element<std::int64_t>(5, 7, 8, 11, 14);
  w.semi = *rc::gen::element(false, true);
  w.finalRf = *rc::gen::element<std::int64_t>(0, 1);
  w.prelude = *rc::gen::element(0, 1, 2, 2, 3);
  w.pattern = *rc::gen::elementOf(upTo(6));
  w.finalLanes = *rc::gen::elementOf(kLaneChoices);
  w.finalHeats = *rc::gen::element<std::int64_t>(0, 1, 2, 3);
  w.commands = *rc::gen::resize(40, rc::gen::arbitrary<std::vector<Command>>());
  // Two cases of three open with a round filled, one start of it (or three) in a lane withdrawn and
  // the round filled again: the moves up lie three steps deep, the next placed behind two reserves.
  // The values of these steps are drawn as any others.
  w.opening = *rc::gen::element(0, 1, 2);
  if (w.opening > 0) {
    const std::size_t withdrawals = w.opening == 1 ? 1 : 3;
    std::vector<Command> opening =
        *rc::gen::container<std::vector<Command>>(withdrawals + 3, rc::gen::arbitrary<Command>());
    opening[0].kind = Round, opening[1].kind = Fill, opening.back().kind = Fill;
    for (std::size_t i = 2; i < 2 + withdrawals; ++i) {
      opening[i].kind = Withdraw;
      opening[i].role = opening[0].round;
      opening[i].pick -= opening[i].pick % 2;
    }
    w.commands.insert(w.commands.begin(), opening.begin(), opening.end());
  }
  note("first lane " + str(w.first));
  note("swimmers " + str(w.swimmers));
  note(w.semi ? "with semi-final" : "without semi-final");
  note("final heat order " + str(w.finalRf));
  note(kOpenings[w.opening]);
  note(kPreludes[w.prelude]);
  note("stored lanes " + str(w.finalLanes));
  note("stored heats " + str(w.finalHeats));
  note(std::string("before: times ") + kPatterns[w.pattern]);
  RC_TAG(kPreludes[w.prelude], w.semi ? "with semi-final" : "without semi-final");
  for (const Command& c : w.commands) {
    note(kKindNames[c.kind]);
    switch (c.kind) {
      case Scope:
        note(std::string("scope ") + kScopeNames[c.scope]);
        if (c.scope == 1) note("session " + str(c.session + 1));
        if (c.scope >= 2) note(std::string("from ") + kRoleNames[c.from]);
        if (c.scope == 3) note(std::string("to ") + kRoleNames[c.to]);
        break;
      case Remark: note("remark '" + kRemarks[static_cast<std::size_t>(c.remark)] + "'"); break;
      case Seed: note("seed: " + kReseedButtons[static_cast<std::size_t>(c.reseed)]); break;
      case Round: note(std::string("round ") + kRoleNames[c.round]); break;
      case Quali: note(std::string("quali ") + kRoleNames[c.quali]); break;
      case Heats: note("heats " + str(c.heats)); break;
      case Lanes: note("lanes " + str(kLaneChoices[static_cast<std::size_t>(c.lanes)])); break;
      case Fill:
        note("move up: " + kMoveUpButtons[static_cast<std::size_t>(c.moveUp)]);
        note("unswum: " + kUnswumButtons[static_cast<std::size_t>(c.unswum)]);
        note("tie: " + kTieButtons[static_cast<std::size_t>(c.tie)]);
        note("refill: " + kRefillButtons[static_cast<std::size_t>(c.refill)]);
        break;
      case Results:
        note(std::string("results of ") + kRoleNames[c.swims]);
        note(kWhichHeats[c.which]);
        note(std::string("times ") + kPatterns[c.pattern]);
        break;
      case Withdraw: note(std::string("withdraw from ") + kRoleNames[c.role]); break;
      default: break;
    }
  }
  return w;
}

// Every value the walk draws.
std::set<std::string> everyDraw() {
  std::set<std::string> all = {"first lane 0", "first lane 1", "with semi-final", "without semi-final",
                               kOpenings[0], kOpenings[1], kOpenings[2],
                               "final heat order 0", "final heat order 1"};
  for (std::int64_t n : {5, 7, 8, 11, 14}) all.insert("swimmers " + str(n));
  for (std::int64_t l : kLaneChoices) all.insert("stored lanes " + str(l));
  for (std::int64_t h : {0, 1, 2, 3}) all.insert("stored heats " + str(h));
  for (const char* p : kPreludes) all.insert(p);
  for (const char* k : kKindNames) all.insert(k);
  for (const char* s : kScopeNames) all.insert(std::string("scope ") + s);
  for (int s : {1, 2}) all.insert("session " + str(s));
  for (const char* r : kRoleNames)
    for (const char* what : {"from ", "to ", "results of "}) all.insert(what + std::string(r));
  for (int r : {RSemi, RFinal}) all.insert(std::string("round ") + kRoleNames[r]);
  for (int r : {RHeats, RTimed, RSemi}) all.insert(std::string("quali ") + kRoleNames[r]);
  for (int r : {RHeats, RSemi, RFinal}) all.insert(std::string("withdraw from ") + kRoleNames[r]);
  for (const std::string& r : kRemarks) all.insert("remark '" + r + "'");
  for (const std::string& b : kReseedButtons) all.insert("seed: " + b);
  for (int h : {1, 2, 3}) all.insert("heats " + str(h));
  for (std::int64_t l : kLaneChoices) all.insert("lanes " + str(l));
  for (const std::string& b : kMoveUpButtons) all.insert("move up: " + b);
  for (const std::string& b : kUnswumButtons) all.insert("unswum: " + b);
  for (const std::string& b : kTieButtons) all.insert("tie: " + b);
  for (const std::string& b : kRefillButtons) all.insert("refill: " + b);
  for (const char* h : kWhichHeats) all.insert(h);
  for (const char* p : kPatterns) all.insert(std::string("times ") + p), all.insert(std::string("before: times ") + p);
  return all;
}

// What the walk must meet at the size CI runs it: each question answered by each of its buttons
// (and "Alle zulassen" shown and not shown), each refusal and outcome.
std::set<std::string> everyMeeting() {
  std::set<std::string> all;
  for (const std::string& b : kReseedButtons) all.insert("asked to seed again: " + b);
  for (const std::string& b : kMoveUpButtons) all.insert("asked to move up: " + b);
  all.insert("asked to move up without a candidate");
  for (const std::string& b : kUnswumButtons) all.insert("asked about unswum heats: " + b);
  all.insert("asked about one unswum start");
  for (const std::string& b : kTieButtons) all.insert("asked about a tie: " + b);
  all.insert("asked about a tie without free lanes");
  for (const std::string& b : kRefillButtons) all.insert("asked to fill again: " + b);
  for (const char* o : {"seeded", "seeding refused: results", "seeding refused: filled", "filled", "filled all tied",
                        "fill refused: another race", "fill refused: no results", "fill refused: results",
                        "swim-off set", "swim-off waits", "reserve moved up", "next placed moved up", "lane left free",
                        "marked to fill again", "marked changed with results", "semi-final filled", "final filled from the semi-final"})
    all.insert(o);
  return all;
}

// ---------------------------------------------------------------------------------------------
// Reading what is stored

std::vector<std::string> rows(const std::string& sql) {
  const rt::DbQuietWaits quiet(rt::dbWaitBoundMs());
  return testdb::rows(*dbConnection(dbDatabaseWk().iHandle), sql);
}
std::vector<std::int64_t> fields(const std::string& row) {
  std::vector<std::int64_t> out;
  std::stringstream in(row);
  for (std::string x; std::getline(in, x, '|');) out.push_back(x.empty() || x == "NULL" ? -1 : std::stoll(x));
  return out;
}

// A start as the model reads it.
struct Start {
  std::int64_t id = -1, person = -1, heat = 0, lane = -1, ersatz = 0, status = 0, time = 0, entry = 0;
  bool result = false;
  bool inLane() const { return heat > 0 && lane >= 0; }
};
const char* const kResult = "(COALESCE(s.endzeit, 0) > 0 OR COALESCE(s.einlauf, 0) > 0 OR COALESCE(s.status, 0) NOT IN (0, -3))";

// The starts of an event, by heat number, lane and id (reserves and starts without lane first).
std::vector<Start> startsOf(std::int64_t event) {
  std::vector<Start> out;
  for (const std::string& r :
       rows("SELECT s.id, s.sportler, COALESCE(l.nr, 0), CASE WHEN s.lauf >= 0 AND l.id IS NOT NULL THEN s.bahn ELSE -1 END,"
            " COALESCE(s.ersatz, 0), s.status, COALESCE(s.endzeit, 0), COALESCE(s.meldezeit, 0), CASE WHEN " +
            std::string(kResult) + " THEN 1 ELSE 0 END FROM start s LEFT JOIN lauf l ON s.lauf = l.id WHERE s.wettkampf = " +
            str(event) + " ORDER BY COALESCE(l.nr, 0), s.bahn, s.id")) {
    const std::vector<std::int64_t> f = fields(r);
    Start s;
    s.id = f[0], s.person = f[1], s.heat = f[2], s.lane = f[3], s.ersatz = f[4], s.status = f[5], s.time = f[6];
    s.entry = f[7], s.result = f[8] != 0;
    if (s.heat == 0) s.lane = -1;
    out.push_back(s);
  }
  return out;
}

// The lane positions 1..n in the order a heat fills them: the centre, then right and left in turn.
std::vector<std::int64_t> laneOrder(std::int64_t n) {
  std::vector<std::int64_t> out;
  const std::int64_t centre = (n + 1) / 2;
  for (std::int64_t i = 0; i < n; ++i) out.push_back(i % 2 ? centre + (i + 1) / 2 : centre - i / 2);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The model

// A round's fill as the model computes it.
struct Planned {
  std::int64_t person = -1, heat = 0, lane = -1, ersatz = 0, time = 0;
};
struct Plan {
  bool decided = true, waiting = false, room = true, boundary = false;
  std::vector<std::vector<std::int64_t>> ties;  // the persons of each open tie, in the qualifying order
  std::vector<Planned> starts;                   // finalists, then the reserves
  std::set<std::int64_t> heats;                  // heat numbers
  std::int64_t qualified = 0, places = 0;
};

struct Model {
  Walk walk;
  std::vector<std::vector<std::int64_t>> programme;  // per session the events in order
  std::map<std::int64_t, int> art;                  // event -> round code
  std::map<std::int64_t, std::int64_t> session;     // event -> session (1, 2)
  std::vector<std::pair<std::int64_t, std::int64_t>> swimOffs;  // (swim-off, the round it decides), in creation
  std::set<std::int64_t> seeded;                                // events holding the seeded mark
  std::map<std::int64_t, std::int64_t> quali, storedHeats, storedLanes;  // per round as stored
  std::map<std::int64_t, std::set<std::int64_t>> withdrawn;              // per event the persons withdrawn
  std::string remark;
  // The page.
  int scope = 0;
  std::int64_t scopeSession = 1, scopeEvent = -1, rangeFrom = -1, rangeTo = -1;
  std::int64_t round = -1, chosenQuali = -1, chosenHeats = 1, chosenLanes = 0;

  std::vector<std::int64_t> events() const {
    std::vector<std::int64_t> out;
    for (const auto& s : programme) out.insert(out.end(), s.begin(), s.end());
    return out;
  }
  std::vector<std::int64_t> rounds() const {
    std::vector<std::int64_t> out;
    for (std::int64_t e : events())
      if (art.at(e) == 2 || art.at(e) == 5) out.push_back(e);
    return out;
  }
  std::int64_t latestSwimOff() const { return swimOffs.empty() ? -1 : swimOffs.back().first; }
  std::int64_t eventOf(int role) const {
    switch (role) {
      case RHeats: return kHeats;
      case RTimed: return kTimed;
      case RSemi: return walk.semi ? kSemi : -1;
      case RFinal: return kFinal;
      default: return latestSwimOff();
    }
  }
  // The qualifying event the page shows for a round: the host's confirmed one, else the one of the
  // same number (a final's semi-final first, else the heats).
  std::int64_t linkOf(std::int64_t r) const {
    if (quali.count(r) && quali.at(r) >= 0) return quali.at(r);
    if (r == kFinal && walk.semi) return kSemi;
    return kHeats;
  }
  // The round's choosers as the page shows them from what is stored.
  void resetChoices() {
    chosenQuali = linkOf(round);
    chosenHeats = std::max<std::int64_t>(1, storedHeats[round]);
    chosenLanes = storedLanes[round] >= 2 && storedLanes[round] < kLanes ? storedLanes[round] : 0;
  }

  // The places of the qualifying event q for round r: what the fill plans with `heats` heats of
  // `lanes` lanes (0: all); allIn lets every swimmer tied at the cut in where lanes are free.
  Plan plan(std::int64_t r, std::int64_t q, std::int64_t heats, std::int64_t lanes, bool allIn) const {
    Plan p;
    const bool semi = art.at(r) == 2;
    const std::int64_t fill = lanes > 0 && lanes < kLanes ? lanes : kLanes;
    const std::int64_t places = fill * heats;
    p.places = places;
    struct Placed {
      std::int64_t person, time;
    };
    std::vector<Placed> order;
    const std::set<std::int64_t> out = withdrawn.count(r) ? withdrawn.at(r) : std::set<std::int64_t>{};
    for (const Start& s : startsOf(q))
      if (s.status == 0 && s.time > 0 && !out.count(s.person)) order.push_back({s.person, s.time});
    // Equal times by name: S01, S02, ... as their ids.
    std::sort(order.begin(), order.end(),
              [](const Placed& a, const Placed& b) { return a.time != b.time ? a.time < b.time : a.person < b.person; });
    const auto timeAt = [&](std::size_t i) { return order[i].time; };
    // The latest swim-off of the round that holds the whole tie decides it, when it has a time for
    // each and the open places do not end inside a tie again.
    enum class By { None, Decided, Waiting, Again };
    const auto bySwimOff = [&](std::size_t first, std::size_t end, std::size_t open) {
      for (auto it = swimOffs.rbegin(); it != swimOffs.rend(); ++it) {
        if (it->second != r) continue;
        std::map<std::int64_t, std::int64_t> swum;
        for (const Start& s : startsOf(it->first)) swum[s.person] = s.time;
        bool held = true;
        for (std::size_t i = first; i < end; ++i) held = held && swum.count(order[i].person);
        if (!held) continue;
        std::vector<Placed> block;
        for (std::size_t i = first; i < end; ++i) block.push_back({order[i].person, swum[order[i].person]});
        if (std::any_of(block.begin(), block.end(), [](const Placed& b) { return b.time <= 0; })) return By::Waiting;
        std::sort(block.begin(), block.end(), [](const Placed& a, const Placed& b) {
          return a.time != b.time ? a.time < b.time : a.person < b.person;
        });
        if (block[open - 1].time == block[open].time) return By::Again;
        // The swim-off orders them; each keeps the qualifying time (the entry time of the round).
        const std::int64_t time = order[first].time;
        for (std::size_t i = first; i < end; ++i) order[i] = {block[i - first].person, time};
        return By::Decided;
      }
      return By::None;
    };
    std::size_t qualified = std::min<std::size_t>(order.size(), static_cast<std::size_t>(places));
    const std::size_t n = static_cast<std::size_t>(places);
    if (order.size() > n && timeAt(n - 1) == timeAt(n)) {
      std::size_t first = n - 1, end = n;
      while (first > 0 && timeAt(first - 1) == timeAt(n - 1)) --first;
      while (end < order.size() && timeAt(end) == timeAt(n - 1)) ++end;
      std::vector<std::int64_t> tied;
      for (std::size_t i = first; i < end; ++i) tied.push_back(order[i].person);
      const By by = bySwimOff(first, end, n - first);
      const bool room = static_cast<std::int64_t>(end - n) <= kLanes - fill;
      // Letting all in decides a tie its swim-off has not decided yet as well (a round filled so
      // stays as it is while the swim-off waits).
      if (by == By::Waiting && !(allIn && room)) {
        p.waiting = true;
        p.ties.push_back(tied);
      } else if (by != By::Decided) {
        if (allIn && room) {
          qualified = end;
        } else {
          p.ties.push_back(tied);
          p.room = p.room && room;
        }
      }
    }
    for (std::int64_t b = 1; !semi && b < heats; ++b) {
      const std::size_t cut = static_cast<std::size_t>(b * fill);
      if (cut >= qualified || timeAt(cut - 1) != timeAt(cut)) continue;
      std::size_t first = cut - 1, end = cut;
      while (first > 0 && timeAt(first - 1) == timeAt(cut - 1)) --first;
      while (end < qualified && timeAt(end) == timeAt(cut - 1)) ++end;
      std::vector<std::int64_t> tied;
      for (std::size_t i = first; i < end; ++i) tied.push_back(order[i].person);
      const By by = bySwimOff(first, end, cut - first);
      if (by == By::Decided) continue;
      p.ties.push_back(tied);
      p.boundary = true;
      p.room = false;
      if (by == By::Waiting) p.waiting = true;
    }
    p.decided = p.ties.empty();
    p.qualified = static_cast<std::int64_t>(qualified);
    if (!p.decided) return p;
    // Heats and lanes: a final fills its heats one after the other, the fastest first; semi-finals
    // take the swimmers in turn; swimmers let in beyond the places go to the last heat, outward.
    const std::vector<std::int64_t> lanesInOrder = laneOrder(kLanes);
    const std::size_t used = std::min<std::size_t>(
        static_cast<std::size_t>(heats),
        std::max<std::size_t>(1, (qualified + static_cast<std::size_t>(fill) - 1) / static_cast<std::size_t>(fill)));
    std::vector<std::vector<std::size_t>> inHeat(used);
    std::vector<std::pair<std::size_t, std::size_t>> where;  // (heat index, lane position)
    for (std::size_t i = 0; i < qualified; ++i) {
      std::size_t h = 0, k = 0;
      if (i >= n) {
        h = used - 1;
        k = inHeat[h].size();
      } else if (semi) {
        h = i % used;
        k = i / used;
      } else {
        h = std::min(i / static_cast<std::size_t>(fill), used - 1);
        k = inHeat[h].size();
      }
      inHeat[h].push_back(i);
      where.emplace_back(h, k);
    }
    const std::int64_t m = qualified == 0 ? 0 : static_cast<std::int64_t>(used);
    const std::int64_t rf = r == kFinal ? walk.finalRf : 0;
    for (std::size_t i = 0; i < qualified; ++i) {
      const std::int64_t h = static_cast<std::int64_t>(where[i].first);
      const std::int64_t nr = rf == 0 ? m - h : h + 1;
      p.heats.insert(nr);
      p.starts.push_back({order[i].person, nr, walk.first + lanesInOrder[where[i].second] - 1, 0, order[i].time});
    }
    for (std::size_t i = qualified; i < order.size() && i < qualified + 2; ++i)
      p.starts.push_back({order[i].person, 0, -1, static_cast<std::int64_t>(i - qualified + 1), order[i].time});
    return p;
  }

  // A filled round that its qualifying round no longer fills so: the swimmers in lanes (withdrawn
  // ones aside) differ from a fill now with what is stored, or a tie stands at the cut. "" none,
  // else the mark of the round chooser.
  std::string mark(std::int64_t r) const {
    const std::vector<Start> held = startsOf(r);
    std::set<std::int64_t> stored;
    bool results = false;
    for (const Start& s : held) {
      results = results || s.result;
      if (s.inLane() && s.status != -3) stored.insert(s.person);
    }
    if (stored.empty()) return "";
    const auto same = [&](const Plan& p) {
      if (!p.decided) return false;
      std::set<std::int64_t> planned;
      for (const Planned& x : p.starts)
        if (x.heat > 0) planned.insert(x.person);
      return planned == stored;
    };
    const std::int64_t heats = std::max<std::int64_t>(1, storedHeats.count(r) ? storedHeats.at(r) : 0);
    const std::int64_t lanes = storedLanes.count(r) ? storedLanes.at(r) : 0;
    if (same(plan(r, linkOf(r), heats, lanes, false)) || same(plan(r, linkOf(r), heats, lanes, true))) return "";
    return results ? " - Qualifikation geändert (hat Ergebnisse)" : " - neu zu füllen";
  }
};

// The starts of a round as compared: "person|heat|lane|reserve|status|entry time" (a withdrawn start's
// entry time is not compared), sorted.
std::vector<std::string> shape(const std::vector<Start>& starts) {
  std::vector<std::string> out;
  for (const Start& s : starts)
    out.push_back(str(s.person) + "|" + str(s.inLane() ? s.heat : 0) + "|" + str(s.inLane() ? s.lane : -1) + "|" +
                  str(s.ersatz) + "|" + str(s.status) + "|" + (s.status == -3 ? "x" : str(s.entry)));
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// The page

std::int64_t gid(const std::string& name) {
  return sysLookup(name);
}
QWidget* widgetOf(const std::string& name) {
  return rt::guiGadgetWidget(gid(name));
}
void pumpAll() {
  uitest::pumpPages();
}
void settleAll() {
  QTest::qWait(5);
  pumpAll();
}
void activatePage() {
  realinput::activate(widgetOf("#CON_WKSETZEN"));
}
// The item of a chooser holding the record, chosen with the mouse; false when it holds none.
bool chooseRecord(const std::string& combo, std::int64_t record) {
  const int row = pagekit::rowOfRecord(gid(combo), record);
  if (row < 0) return false;
  // The chooser takes the focus with the click that opens it; the item chosen sends the change.
  activatePage();
  widgetOf(combo)->setFocus(Qt::MouseFocusReason);
  settleAll();
  if (rt::guiGetState(gid(combo)) != row) {
    rt::guiSetState(gid(combo), row);
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, gid(combo), rt::kGuiTypeChange);
  }
  pumpAll();
  return true;
}
void clickOn(const std::string& name) {
  activatePage();
  QWidget* w = widgetOf(name);
  // An option takes a click on its mark (its widget may be wider than its text).
  if (qobject_cast<QRadioButton*>(w))
    realinput::click(w, QPoint(8, w->height() / 2));
  else
    realinput::click(w);
  settleAll();
}

// A box as the walk met it, and the button it pressed.
struct Met {
  std::vector<std::string> labels;
  std::string text, pressed;
};

// Runs the action while a script answers each box: a question by the label its list draws (the
// list's index from `answer`; a label not shown: "Abbrechen"), any other box with its only button.
std::vector<Met> answering(const std::function<void()>& action, const std::function<std::string(const Met&)>& answer) {
  std::vector<Met> met;
  std::string answered;  // the box last answered, until it has gone
  uitest::Script script;
  script.unbounded();
  script.add([&] {
    if (!answered.empty() && (!uitest::boxOpen() || uitest::boxKey() != answered)) answered.clear();
    if (!answered.empty() || !uitest::boxOpen()) return false;
    const uitest::BoxInfo box = uitest::readBox();
    Met m;
    m.labels = box.labels;
    m.text = box.heading + "\n" + box.list;
    std::string label = answer(m);
    if (std::find(m.labels.begin(), m.labels.end(), label) == m.labels.end()) label = m.labels.empty() ? "" : m.labels.back();
    m.pressed = label;
    met.push_back(m);
    answered = uitest::boxKey();
    for (long long g = 327; g <= 329; ++g)
      if (!rt::guiHidden(g) && rt::guiGetText(g) == label) {
        QTest::mouseClick(rt::guiGadgetWidget(g), Qt::LeftButton);
        break;
      }
    return false;
  });
  script.start();
  action();
  for (int i = 0; i < 100 && uitest::boxOpen(); ++i) rt::guiWaitEvent(10);
  pumpAll();
  return met;
}

bool has(const std::vector<Met>& met, const std::string& part) {
  return std::any_of(met.begin(), met.end(), [&](const Met& m) { return m.text.find(part) != std::string::npos; });
}

}  // namespace wksetzen_walk

namespace wksetzen_walk {

void showValue(const Command& c, std::ostream& os) {
  os << describe(c);
}

// Where a question's box is told apart by its buttons.
std::string questionOf(const std::vector<std::string>& labels) {
  const auto shows = [&](const char* l) { return std::find(labels.begin(), labels.end(), l) != labels.end(); };
  if (shows("Läufe setzen")) return "seed again";
  if (shows("Bahn frei lassen")) return "move up";
  if (shows("Trotzdem füllen")) return "unswum";
  if (shows("Ausschwimmen ansetzen")) return "tie";
  if (shows("Neu füllen")) return "fill again";
  return "info";
}

// A box the model expects: its question ("info" for a box with "OK" alone), its buttons and the one
// pressed, and a text it must hold.
struct Expected {
  std::string question;
  std::vector<std::string> labels;
  std::string pressed, text;
};
std::string pressedOf(const std::vector<std::string>& labels, const std::string& drawn) {
  return std::find(labels.begin(), labels.end(), drawn) != labels.end() ? drawn : "Abbrechen";
}

// The walk's world: the model, the other desk, and what was drawn and met.
struct World {
  Model m;
  std::function<void(const std::string&)> elsewhere;  // another desk's statement
  std::function<bool(const std::function<bool()>&)> lookUntil;  // the page's look until the condition holds
  std::set<std::string>* met = nullptr;
  void meet(const std::string& what) {
    met->insert(what);
    RC_TAG(what);
  }
};

std::int64_t chosenOf(const char* combo) {
  return wkpickChosen(gid(combo));
}

// The events of the scope the page is set to, in programme order.
std::vector<std::int64_t> scopeEvents(const Model& m) {
  const std::vector<std::int64_t> all = m.events();
  switch (m.scope) {
    case 1: return m.programme[static_cast<std::size_t>(m.scopeSession - 1)];
    case 2: return {m.scopeEvent};
    case 3: {
      const auto a = std::find(all.begin(), all.end(), m.rangeFrom) - all.begin();
      const auto b = std::find(all.begin(), all.end(), m.rangeTo) - all.begin();
      return std::vector<std::int64_t>(all.begin() + std::min(a, b), all.begin() + std::max(a, b) + 1);
    }
    default: return all;
  }
}

// What holds after every step.
void checkAlways(const World& w) {
  const Model& m = w.m;
  // The withdrawals are the model's.
  for (std::int64_t e : {kHeats, kTimed, kSemi, kFinal}) {
    std::set<std::int64_t> out;
    for (const Start& s : startsOf(e))
      if (s.status == -3) out.insert(s.person);
    const std::set<std::int64_t> expected = m.withdrawn.count(e) ? m.withdrawn.at(e) : std::set<std::int64_t>{};
    RC_ASSERT(out == expected);
  }
  // One start per lane, each in a heat of its own event; reserves in none; one start per swimmer and event.
  RC_ASSERT(rows("SELECT lauf, bahn FROM start WHERE lauf >= 0 AND bahn >= 0 GROUP BY lauf, bahn HAVING COUNT(*) > 1").empty());
  RC_ASSERT(rows("SELECT s.id FROM start s JOIN lauf l ON s.lauf = l.id WHERE l.wettkampf <> s.wettkampf").empty());
  RC_ASSERT(rows("SELECT id FROM start WHERE COALESCE(ersatz, 0) > 0 AND lauf >= 0 AND bahn >= 0").empty());
  RC_ASSERT(rows("SELECT wettkampf, sportler FROM start GROUP BY wettkampf, sportler HAVING COUNT(*) > 1").empty());
  // The page's choosers show what the host chose, or what is stored where the page shows it anew.
  RC_ASSERT(chosenOf("#COM_WKSETZEN_FINALE") == m.round);
  RC_ASSERT(chosenOf("#COM_WKSETZEN_QUALI") == m.chosenQuali);
  RC_ASSERT(chosenOf("#COM_WKSETZEN_FINALLAEUFE") == m.chosenHeats);
  RC_ASSERT(chosenOf("#COM_WKSETZEN_FINALBAHNEN") == m.chosenLanes);
}

// The round chooser names the model's rounds with the model's marks.
bool marksShown(const Model& m) {
  const std::int64_t combo = gid("#COM_WKSETZEN_FINALE");
  const std::vector<std::int64_t> rounds = m.rounds();
  if (rt::guiCountItems(combo) != static_cast<int>(rounds.size())) return false;
  for (int i = 0; i < rt::guiCountItems(combo); ++i) {
    const std::int64_t r = rt::guiGetItemData(combo, i);
    if (r != rounds[static_cast<std::size_t>(i)]) return false;
    const std::string text = rt::guiGetItemText(combo, i), mark = m.mark(r);
    const bool marked = text.find(" - neu zu füllen") != std::string::npos ||
                        text.find(" - Qualifikation geändert") != std::string::npos;
    if (mark.empty() ? marked : text.size() < mark.size() || text.compare(text.size() - mark.size(), mark.size(), mark) != 0)
      return false;
  }
  return true;
}
void noteMarks(World& w) {
  for (std::int64_t r : w.m.rounds()) {
    const std::string mark = w.m.mark(r);
    if (mark == " - neu zu füllen") w.meet("marked to fill again");
    if (mark == " - Qualifikation geändert (hat Ergebnisse)") w.meet("marked changed with results");
  }
}

// The overview lists the events in programme order, seeded as the model says.
void checkOverview(const Model& m) {
  const std::int64_t list = gid("#LII_WKSETZEN_LISTE");
  const std::vector<std::int64_t> all = m.events();
  RC_ASSERT(rt::guiCountItems(list) == static_cast<int>(all.size()));
  const std::vector<std::string> status = rt::guiListColumnTexts(list, 4);
  for (std::size_t i = 0; i < all.size(); ++i) {
    RC_ASSERT(rt::guiGetItemData(list, static_cast<int>(i)) == all[i]);
    RC_ASSERT(status.at(i) == (m.seeded.count(all[i]) ? "gesetzt" : "nicht gesetzt"));
  }
}

// The boxes met are the boxes expected, each answered as drawn.
void checkBoxes(const std::vector<Met>& met, const std::vector<Expected>& expected) {
  RC_ASSERT(met.size() == expected.size());
  for (std::size_t i = 0; i < met.size(); ++i) {
    const std::string question = questionOf(met[i].labels);
    RC_ASSERT(question == expected[i].question);
    if (question != "info") RC_ASSERT(met[i].labels == expected[i].labels);
    RC_ASSERT(met[i].pressed == (question == "info" ? std::string("OK") : expected[i].pressed));
    if (!expected[i].text.empty()) RC_ASSERT(met[i].text.find(expected[i].text) != std::string::npos);
  }
}

// Everything of the events as stored: starts, heats, the events' rows.
std::vector<std::string> snapshot(const std::vector<std::int64_t>& events) {
  std::vector<std::string> out;
  for (std::int64_t e : events) {
    for (const std::string& r : rows("SELECT * FROM start WHERE wettkampf = " + str(e) + " ORDER BY id")) out.push_back(r);
    for (const std::string& r : rows("SELECT * FROM lauf WHERE wettkampf = " + str(e) + " ORDER BY id")) out.push_back(r);
    for (const std::string& r : rows("SELECT * FROM wettkampf WHERE id = " + str(e))) out.push_back(r);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// The steps

void stepSeed(World& w, const Command& c) {
  Model& m = w.m;
  const std::vector<std::int64_t> scope = scopeEvents(m);
  std::vector<std::int64_t> others;
  for (std::int64_t e : m.events())
    if (std::find(scope.begin(), scope.end(), e) == scope.end()) others.push_back(e);
  const std::vector<std::string> before = snapshot(m.events()), beforeOthers = snapshot(others);
  std::map<std::int64_t, std::vector<std::string>> beforeOf;
  for (std::int64_t e : scope) beforeOf[e] = snapshot({e});
  // Left as they are: events holding a result, events a fill planned (their link stored).
  std::map<std::int64_t, std::string> refused;
  bool ask = false;
  for (std::int64_t e : scope) {
    const std::vector<Start> starts = startsOf(e);
    const bool results = std::any_of(starts.begin(), starts.end(), [](const Start& s) { return s.result; });
    const bool filled = m.art.at(e) == 4 || (m.quali.count(e) && m.quali.at(e) >= 0);
    if (results) refused[e] = "bereits ein Ergebnis";
    else if (filled) refused[e] = "mit \"Finale füllen\" gefüllt";
    ask = ask || (m.seeded.count(e) && !results && !filled);
  }
  std::vector<Expected> expected;
  const std::string answer = kReseedButtons[static_cast<std::size_t>(c.reseed)];
  if (ask) {
    const std::string range = m.scope == 3 ? "Gewählt ist die Wettkampffolge von " : "";
    expected.push_back({"seed again", kReseedButtons, answer, m.scope == 3 ? range : "Sollen die Läufe dennoch neu gesetzt werden?"});
  }
  const bool go = !ask || answer == "Läufe setzen";
  if (go) {
    const bool none = refused.size() == scope.size();
    expected.push_back({"info", {"OK"}, "OK",
                        refused.empty() ? "Die Läufe wurden erfolgreich gesetzt."
                        : none          ? "Es wurden keine Läufe gesetzt."
                                        : "Die Läufe der übrigen Wettkämpfe wurden gesetzt."});
  }
  const std::vector<Met> met = answering([] { clickOn("#BUT_WKSETZEN_OK"); }, [&](const Met& box) {
    return questionOf(box.labels) == "seed again" ? answer : std::string("OK");
  });
  checkBoxes(met, expected);
  if (ask) w.meet("asked to seed again: " + answer);
  if (!go) {
    RC_ASSERT(snapshot(m.events()) == before);
    return;
  }
  if (ask && m.scope == 3) {
    const std::string n = scope.size() == 1 ? "(1 Wettkampf)" : "(" + str(static_cast<std::int64_t>(scope.size())) + " Wettkämpfe)";
    RC_ASSERT(has(met, n));
  }
  RC_ASSERT(snapshot(others) == beforeOthers);
  for (std::int64_t e : scope) {
    if (refused.count(e)) {
      // Named, and left as it was.
      w.meet(refused[e] == "bereits ein Ergebnis" ? "seeding refused: results" : "seeding refused: filled");
      RC_ASSERT(has(met, refused[e]));
      RC_ASSERT(snapshot({e}) == beforeOf[e]);
      continue;
    }
    w.meet("seeded");
    m.seeded.insert(e);
    // Every entry in exactly one lane of the pool, a heat of at most its lanes, the heats numbered
    // 1..n with n the fewest that hold them; a withdrawn start in none. The fastest entry swims in
    // the centre lane of the heat that swims last.
    const std::vector<Start> starts = startsOf(e);
    std::vector<Start> entries;
    std::map<std::int64_t, int> perHeat;
    for (const Start& s : starts) {
      if (s.status == -3) {
        RC_ASSERT(!s.inLane());
        continue;
      }
      RC_ASSERT(s.ersatz == 0);
      RC_ASSERT(s.inLane());
      RC_ASSERT(s.lane >= m.walk.first && s.lane < m.walk.first + kLanes);
      ++perHeat[s.heat];
      entries.push_back(s);
    }
    const std::int64_t n = static_cast<std::int64_t>(entries.size());
    const std::int64_t heats = (n + kLanes - 1) / kLanes;
    RC_ASSERT(static_cast<std::int64_t>(perHeat.size()) == heats);
    RC_ASSERT(static_cast<std::int64_t>(rows("SELECT id FROM lauf WHERE wettkampf = " + str(e)).size()) == heats);
    for (const auto& [nr, count] : perHeat) RC_ASSERT(nr >= 1 && nr <= heats && count >= 1 && count <= kLanes);
    if (!entries.empty()) {
      const Start fastest = *std::min_element(entries.begin(), entries.end(), [](const Start& a, const Start& b) {
        return a.entry != b.entry ? a.entry < b.entry : a.person < b.person;
      });
      if (std::count_if(entries.begin(), entries.end(), [&](const Start& s) { return s.entry == fastest.entry; }) == 1) {
        RC_ASSERT(fastest.heat == heats);
        RC_ASSERT(fastest.lane == m.walk.first + laneOrder(kLanes)[0] - 1);
      }
    }
    const std::vector<std::string> row = rows("SELECT status, setztext FROM wettkampf WHERE id = " + str(e));
    RC_ASSERT(row.size() == 1u);
    RC_ASSERT((std::stoll(row[0].substr(0, row[0].find('|'))) & 2) == 2);
    RC_ASSERT(row[0].substr(row[0].find('|') + 1) == m.remark);
  }
  checkOverview(m);
}

// "Finale füllen" as the model says it goes, answered as the step drew.
void stepFill(World& w, const Command& c) {
  Model& m = w.m;
  const std::int64_t r = m.round, q = m.chosenQuali, heats = m.chosenHeats, lanes = m.chosenLanes;
  const std::vector<Start> held = startsOf(r), quali = startsOf(q);
  std::vector<std::int64_t> othersThanRound;
  for (std::int64_t e : m.events())
    if (e != r) othersThanRound.push_back(e);
  const std::vector<std::string> beforeOthers = snapshot(othersThanRound);
  std::vector<Expected> expected;
  std::vector<Start> after = held;  // the round as it must be stored after the step
  bool wrote = false, swimOff = false;
  Plan plan;
  std::vector<std::string> outcome;
  const std::string moveUp = kMoveUpButtons[static_cast<std::size_t>(c.moveUp)],
                    unswum = kUnswumButtons[static_cast<std::size_t>(c.unswum)],
                    tie = kTieButtons[static_cast<std::size_t>(c.tie)],
                    refill = kRefillButtons[static_cast<std::size_t>(c.refill)];
  // The qualifying round placed as the places give it: counted times by time, then by name.
  std::vector<Start> placed;
  for (const Start& s : quali)
    if (s.status == 0 && s.time > 0) placed.push_back(s);
  std::sort(placed.begin(), placed.end(),
            [](const Start& a, const Start& b) { return a.time != b.time ? a.time < b.time : a.person < b.person; });
  std::vector<Start> added;  // moved up from the qualifying round, each stored at once
  std::vector<Start> withdrawnInLane;
  for (const Start& s : held)
    if (s.status == -3 && s.inLane() && !s.result) withdrawnInLane.push_back(s);
  [&] {
    if (q == kTimed) {
      expected.push_back({"info", {"OK"}, "OK", "hat eine andere Strecke oder Schwimmart"});
      outcome.push_back("fill refused: another race");
      return;
    }
    if (!withdrawnInLane.empty()) {
      std::vector<Start*> reserves;
      for (Start& s : after)
        if (s.ersatz > 0 && s.status != -3 && !s.result) reserves.push_back(&s);
      std::stable_sort(reserves.begin(), reserves.end(), [](const Start* a, const Start* b) { return a->ersatz < b->ersatz; });
      std::set<std::int64_t> inRound;
      for (const Start& s : held) inRound.insert(s.person);
      for (const Start& gone : withdrawnInLane) {
        const Start* next = nullptr;
        if (reserves.empty())
          for (const Start& s : placed)
            if (!inRound.count(s.person)) {
              next = &s;
              break;
            }
        const bool candidate = !reserves.empty() || next;
        const std::vector<std::string> labels =
            candidate ? kMoveUpButtons : std::vector<std::string>{"Bahn frei lassen", "Abbrechen"};
        const std::string pressed = pressedOf(labels, moveUp);
        expected.push_back({"move up", labels, pressed, "ist in "});
        w.meet(candidate ? "asked to move up: " + pressed : "asked to move up without a candidate");
        if (pressed == "Abbrechen") return;
        for (Start& s : after)
          if (s.id == gone.id) s.heat = 0, s.lane = -1;
        if (pressed == "Bahn frei lassen") {
          outcome.push_back("lane left free");
          continue;
        }
        if (!reserves.empty()) {
          Start* up = reserves.front();
          for (Start* x : reserves)
            if (x != up && x->ersatz > up->ersatz) --x->ersatz;
          up->heat = gone.heat, up->lane = gone.lane, up->ersatz = 0;
          reserves.erase(reserves.begin());
          outcome.push_back("reserve moved up");
        } else {
          Start s;
          s.person = next->person, s.heat = gone.heat, s.lane = gone.lane, s.entry = next->time;
          added.push_back(s);
          inRound.insert(next->person);
          outcome.push_back("next placed moved up");
        }
      }
      return;
    }
    if (std::any_of(held.begin(), held.end(), [](const Start& s) { return s.result; })) {
      expected.push_back({"info", {"OK"}, "OK", "es wird nicht neu gefüllt, damit keines verloren geht"});
      outcome.push_back("fill refused: results");
      return;
    }
    if (placed.empty()) {
      expected.push_back({"info", {"OK"}, "OK", "hat noch keine Ergebnisse"});
      outcome.push_back("fill refused: no results");
      return;
    }
    const auto open = std::count_if(quali.begin(), quali.end(), [](const Start& s) {
      return s.inLane() && s.status == 0 && s.ersatz == 0 && !s.result;
    });
    if (open > 0) {
      const std::string pressed = pressedOf(kUnswumButtons, unswum);
      expected.push_back({"unswum", kUnswumButtons, pressed,
                          open == 1 ? "ist noch 1 gesetzter Start ohne Ergebnis" : "sind noch " + str(open) + " gesetzte Starts"});
      w.meet("asked about unswum heats: " + pressed);
      if (open == 1) w.meet("asked about one unswum start");
      if (pressed != "Trotzdem füllen") return;
    }
    plan = m.plan(r, q, heats, lanes, false);
    if (!plan.decided) {
      if (plan.waiting) {
        expected.push_back({"info", {"OK"}, "OK", "Das Ausschwimmen hat noch keine Ergebnisse"});
        outcome.push_back("swim-off waits");
        return;
      }
      const std::vector<std::string> labels =
          plan.room ? kTieButtons : std::vector<std::string>{"Ausschwimmen ansetzen", "Abbrechen"};
      const std::string pressed = pressedOf(labels, tie);
      expected.push_back({"tie", labels, pressed, "Soll ein Ausschwimmen angesetzt werden"});
      w.meet(plan.room ? "asked about a tie: " + pressed : "asked about a tie without free lanes");
      if (!plan.room) w.meet("asked about a tie: " + pressed);
      if (pressed == "Ausschwimmen ansetzen") {
        expected.push_back({"info", {"OK"}, "OK", "Das Ausschwimmen wurde als eigener Wettkampf"});
        outcome.push_back("swim-off set");
        swimOff = true;
        return;
      }
      if (pressed != "Alle zulassen") return;
      plan = m.plan(r, q, heats, lanes, true);
      RC_ASSERT(plan.decided);
      outcome.push_back("filled all tied");
    }
    if (!held.empty()) {
      const std::string pressed = pressedOf(kRefillButtons, refill);
      expected.push_back({"fill again", kRefillButtons, pressed, "Starts (ohne Ergebnis)"});
      w.meet("asked to fill again: " + pressed);
      if (pressed != "Neu füllen") return;
    }
    expected.push_back({"info", {"OK"}, "OK", "wurde mit " + str(plan.qualified) + " Qualifizierten aus "});
    wrote = true;
    outcome.push_back("filled");
    if (r == kSemi) outcome.push_back("semi-final filled");
    if (r == kFinal && q == kSemi) outcome.push_back("final filled from the semi-final");
    after.clear();
    for (Start s : held)
      if (s.status == -3) {
        s.heat = 0, s.lane = -1;
        after.push_back(s);
      }
    for (const Planned& x : plan.starts) {
      Start s;
      s.person = x.person, s.heat = x.heat, s.lane = x.lane, s.ersatz = x.ersatz, s.entry = x.time;
      after.push_back(s);
    }
  }();
  after.insert(after.end(), added.begin(), added.end());
  const std::vector<std::int64_t> swimOffsBefore = [&] {
    std::vector<std::int64_t> v;
    for (const std::string& id : rows("SELECT id FROM wettkampf WHERE art = 4 ORDER BY id")) v.push_back(std::stoll(id));
    return v;
  }();
  const std::vector<Met> met = answering([] { clickOn("#BUT_WKSETZEN_FINALE"); }, [&](const Met& box) {
    const std::string question = questionOf(box.labels);
    return question == "move up" ? moveUp : question == "unswum" ? unswum : question == "tie" ? tie
                                        : question == "fill again" ? refill : std::string("OK");
  });
  for (const std::string& o : outcome) w.meet(o);
  checkBoxes(met, expected);
  // The round holds what the model says; nothing else changed but a swim-off set.
  RC_ASSERT(shape(startsOf(r)) == shape(after));
  if (wrote) {
    std::set<std::int64_t> stored;
    for (const std::string& nr : rows("SELECT nr FROM lauf WHERE wettkampf = " + str(r))) stored.insert(std::stoll(nr));
    RC_ASSERT(stored == plan.heats);
    m.seeded.insert(r);
  }
  if (wrote || swimOff) {
    m.quali[r] = q, m.storedHeats[r] = heats, m.storedLanes[r] = lanes;
    const std::vector<std::string> row = rows("SELECT quali, maxlaeufe, finalbahnen FROM wettkampf WHERE id = " + str(r));
    RC_ASSERT(row == std::vector<std::string>{str(q) + "|" + str(heats) + "|" + str(lanes)});
  }
  std::vector<std::int64_t> swimOffsAfter;
  for (const std::string& id : rows("SELECT id FROM wettkampf WHERE art = 4 ORDER BY id")) swimOffsAfter.push_back(std::stoll(id));
  if (!swimOff) {
    RC_ASSERT(swimOffsAfter == swimOffsBefore);
  } else {
    RC_ASSERT(swimOffsAfter.size() == swimOffsBefore.size() + 1);
    const std::int64_t off = swimOffsAfter.back();
    // Its own event of the round's number, in the qualifying event's session right after it and
    // the round's swim-offs set before, deciding the round; a heat per tie, lanes from the centre.
    RC_ASSERT(rows("SELECT nr, art, quali, abschnitt FROM wettkampf WHERE id = " + str(off)) ==
              std::vector<std::string>{"1|4|" + str(r) + "|" + str(m.session.at(q))});
    std::vector<std::int64_t>& order = m.programme[static_cast<std::size_t>(m.session.at(q) - 1)];
    std::size_t at = static_cast<std::size_t>(std::find(order.begin(), order.end(), q) - order.begin());
    for (std::size_t i = at + 1; i < order.size(); ++i)
      for (const auto& [id, round] : m.swimOffs)
        if (id == order[i] && round == r) at = i;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at + 1), off);
    m.art[off] = 4, m.session[off] = m.session.at(q);
    m.swimOffs.emplace_back(off, r);
    m.seeded.insert(off);
    std::vector<Start> expectedOff;
    for (std::size_t t = 0; t < plan.ties.size(); ++t)
      for (std::size_t k = 0; k < plan.ties[t].size(); ++k) {
        Start s;
        s.person = plan.ties[t][k];
        s.heat = k < static_cast<std::size_t>(kLanes) ? static_cast<std::int64_t>(t + 1) : 0;
        s.lane = k < static_cast<std::size_t>(kLanes) ? m.walk.first + laneOrder(kLanes)[k] - 1 : -1;
        for (const Start& x : quali)
          if (x.person == s.person) s.entry = x.time;
        expectedOff.push_back(s);
      }
    RC_ASSERT(shape(startsOf(off)) == shape(expectedOff));
  }
  if (!wrote && !swimOff) {
    // Only the moves up change the round; nothing else anywhere.
    RC_ASSERT(snapshot(othersThanRound) == beforeOthers);
  }
  checkOverview(m);
  RC_ASSERT(marksShown(m));
  noteMarks(w);
}

}  // namespace wksetzen_walk

namespace wksetzen_walk {

// Keys typed into a text field after a click into it: the old text selected and typed over.
void typeInto(const std::string& field, const std::string& text) {
  activatePage();
  QWidget* f = widgetOf(field);
  realinput::click(f);
  settleAll();
  realinput::press(Qt::Key_A, Qt::ControlModifier);
  if (text.empty())
    realinput::press(Qt::Key_Delete);
  else
    realinput::type(text);
  settleAll();
}

void run(World& w, const Command& c) {
  Model& m = w.m;
  const auto refuse = [](const std::function<void()>& act) {
    const std::vector<Met> met = answering(act, [](const Met&) { return std::string("OK"); });
    RC_ASSERT(met.empty());
  };
  switch (c.kind) {
    case Scope: {
      refuse([&] { clickOn(kOptions[c.scope]); });
      m.scope = c.scope;
      // A role the meet does not hold (no semi-final, no swim-off yet) is the heats.
      const auto event = [&](int role) { return m.eventOf(role) >= 0 ? m.eventOf(role) : kHeats; };
      if (c.scope == 1) {
        m.scopeSession = c.session + 1;
        refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_ABSCHNITT", m.scopeSession)); });
      }
      if (c.scope == 2) {
        m.scopeEvent = event(c.from);
        refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_WETTKAMPF", m.scopeEvent)); });
      }
      if (c.scope == 3) {
        m.rangeFrom = event(c.from), m.rangeTo = event(c.to);
        refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_WETTKAMPFVON", m.rangeFrom)); });
        refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_WETTKAMPFBIS", m.rangeTo)); });
      }
      // Only the option's pickers take a choice.
      const char* pickers[] = {"#COM_WKSETZEN_ABSCHNITT", "#COM_WKSETZEN_WETTKAMPF", "#COM_WKSETZEN_WETTKAMPFVON",
                               "#COM_WKSETZEN_WETTKAMPFBIS"};
      const int owner[] = {1, 2, 3, 3};
      for (int i = 0; i < 4; ++i) RC_ASSERT(!rt::guiDisabled(gid(pickers[i])) == (owner[i] == c.scope));
      break;
    }
    case Remark:
      m.remark = kRemarks[static_cast<std::size_t>(c.remark)];
      refuse([&] { typeInto("#STR_WKSETZEN_BEMERKUNG", m.remark); });
      break;
    case Seed: stepSeed(w, c); break;
    case Round: {
      const std::int64_t r = m.eventOf(c.round);
      const std::vector<std::int64_t> rounds = m.rounds();
      if (std::find(rounds.begin(), rounds.end(), r) == rounds.end() || r == m.round) return;
      refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_FINALE", r)); });
      m.round = r;
      m.resetChoices();
      break;
    }
    case Quali: {
      const std::int64_t q = m.eventOf(c.quali);
      // Offered: every event but the round itself, finals and swim-offs.
      if (q < 0 || q == m.round || m.art.at(q) == 5 || m.art.at(q) == 4) {
        RC_ASSERT(pagekit::rowOfRecord(gid("#COM_WKSETZEN_QUALI"), q) < 0);
        return;
      }
      refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_QUALI", q)); });
      m.chosenQuali = q;
      break;
    }
    case Heats:
      refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_FINALLAEUFE", c.heats)); });
      m.chosenHeats = c.heats;
      break;
    case Lanes:
      refuse([&] { RC_ASSERT(chooseRecord("#COM_WKSETZEN_FINALBAHNEN", kLaneChoices[static_cast<std::size_t>(c.lanes)])); });
      m.chosenLanes = kLaneChoices[static_cast<std::size_t>(c.lanes)];
      break;
    case Fill: stepFill(w, c); break;
    case Results: {
      // Another desk records the heats' times: every start in a lane of them that is not withdrawn.
      const std::int64_t e = m.eventOf(c.swims);
      if (e < 0) return;
      std::vector<Start> swim;
      std::set<std::int64_t> heats;
      for (const Start& s : startsOf(e))
        if (s.inLane() && s.status != -3) swim.push_back(s), heats.insert(s.heat);
      if (heats.empty()) return;
      const std::int64_t heat = c.which == 0 ? *heats.begin() : *heats.rbegin();
      bool first = true;
      for (const Start& s : swim) {
        if (c.which != 2 && s.heat != heat) continue;
        const bool out = c.pattern == 4 && first && m.art.at(e) != 4;
        first = false;
        w.elsewhere("UPDATE start SET endzeit = " + str(timeOf(c.pattern, s.person - 101)) +
                    ", status = " + (out ? "-1" : "0") + " WHERE id = " + str(s.id));
      }
      w.meet(std::string("results of ") + kRoleNames[c.swims]);
      break;
    }
    case Withdraw: {
      // Another desk withdraws a start that holds no result (the withdrawals page leaves those).
      const std::int64_t e = m.eventOf(c.role);
      if (e < 0 || m.art.at(e) == 4) return;
      // An even pick takes a start in a lane where there is one, an odd one any start.
      std::vector<Start> can, inLane;
      for (const Start& s : startsOf(e))
        if (s.status == 0 && !s.result) {
          can.push_back(s);
          if (s.inLane()) inLane.push_back(s);
        }
      if (c.pick % 2 == 0 && !inLane.empty()) can = inLane;
      if (can.empty()) return;
      std::sort(can.begin(), can.end(), [](const Start& a, const Start& b) { return a.id < b.id; });
      const Start& s = can[static_cast<std::size_t>(c.pick) % can.size()];
      w.elsewhere("UPDATE start SET status = -3 WHERE id = " + str(s.id));
      m.withdrawn[e].insert(s.person);
      w.meet(std::string("withdrawn from ") + kRoleNames[c.role]);
      break;
    }
    case Reopen:
      refuse([] {
        uiContainerMenuOpen(48);
        pumpAll();
        uiContainerMenuOpen(54);
        pumpAll();
      });
      RC_ASSERT(uiContainerStack(3) == gid("#CON_WKSETZEN"));
      m.resetChoices();
      checkOverview(m);
      RC_ASSERT(marksShown(m));
      noteMarks(w);
      break;
    case Look: {
      refuse([&] { RC_ASSERT(w.lookUntil([&] { return marksShown(m); })); });
      noteMarks(w);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The fixture

class DesksSetzenWalkTest : public DesksPageTest {
 protected:
  void addPageModules() override {
    DesksPageTest::addPageModules();
    addModule("wksetzen");
  }

  // A case begins on its meet as stored, the page shown anew with the meet chosen again.
  void begin(World& world, const Walk& walk) {
    Model& m = world.m;
    m = Model{};
    m.walk = walk;
    uiContainerMenuOpen(48);
    pumpAll();
    wk({"DELETE FROM staffelsportler", "DELETE FROM start", "DELETE FROM lauf", "DELETE FROM standardwertung",
        "DELETE FROM wettkampf", "DELETE FROM sportler WHERE id > 100",
        "UPDATE anlage SET erstebahn = " + str(walk.first) + ", letztebahn = " + str(walk.first + kLanes - 1) +
            " WHERE id = 1"});
    const std::string columns =
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierung,"
        " sortierungrf, status) VALUES ";
    wk({columns + "(11, 1, 1, 1, '50m Freistil', 1, 50, 1, 0, 1, 0, 0, 0)",
        columns + "(12, 1, 2, 2, '100m Freistil', 1, 100, 1, 0, 0, 0, 0, 0)",
        columns + "(14, 2, 1, 2, '50m Freistil', 1, 50, 1, 0, 5, 0, " + str(walk.finalRf) + ", 0)",
        // The heats and lanes the host chose for the final before (the definition's, or an earlier fill's).
        "UPDATE wettkampf SET maxlaeufe = " + str(walk.finalHeats) + ", finalbahnen = " + str(walk.finalLanes) +
            " WHERE id = 14"});
    m.storedHeats[kFinal] = walk.finalHeats, m.storedLanes[kFinal] = walk.finalLanes;
    m.programme = {{kHeats, kTimed}, {kFinal}};
    if (walk.semi) {
      wk({columns + "(13, 2, 1, 1, '50m Freistil', 1, 50, 1, 0, 2, 0, 0, 0)"});
      m.programme[1].insert(m.programme[1].begin(), kSemi);
    }
    m.art = {{kHeats, 1}, {kTimed, 0}, {kSemi, 2}, {kFinal, 5}};
    m.session = {{kHeats, 1}, {kTimed, 1}, {kSemi, 2}, {kFinal, 2}};
    for (std::int64_t i = 0; i < walk.swimmers; ++i) {
      const std::string p = str(101 + i);
      wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + p + ", 'S" + (i < 9 ? "0" : "") +
              str(i + 1) + "', '', 0, 20100101, 1)",
          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" +
              str(1001 + i) + ", " + p + ", -1, 11, -1, -1, " + str(3100 + 10 * i) + ", 0, 0)"});
      if (i < 5)
        wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" +
            str(2001 + i) + ", " + p + ", -1, 12, -1, -1, " + str(7000 + 10 * i) + ", 0, 0)"});
    }
    if (walk.prelude > 0) {
      // The heats seeded in swimmers' order before the page is opened; swum in order, all or the first.
      const std::int64_t heats = (walk.swimmers + kLanes - 1) / kLanes;
      for (std::int64_t h = 0; h < heats; ++h)
        wk({"INSERT INTO lauf (id, wettkampf, nr) VALUES (" + str(501 + h) + ", 11, " + str(h + 1) + ")"});
      for (std::int64_t i = 0; i < walk.swimmers; ++i)
        wk({"UPDATE start SET lauf = " + str(501 + i / kLanes) + ", bahn = " + str(walk.first + i % kLanes) +
            ", endzeit = " + str(walk.prelude == 2 || (walk.prelude == 3 && i < kLanes) ? timeOf(walk.pattern, i) : 0) +
            ", status = " + (walk.pattern == 4 && i == 0 && walk.prelude >= 2 ? "-1" : "0") + " WHERE id = " + str(1001 + i)});
      wk({"UPDATE wettkampf SET status = 2 WHERE id = 11"});
      m.seeded.insert(kHeats);
    }
    uiContainerMenuOpen(54);
    pumpAll();
    RC_ASSERT(uiContainerStack(3) == gid("#CON_WKSETZEN"));
    // The host chooses the meet (again): every chooser of the page is read anew.
    const std::int64_t meet = gid("#COM_WKSETZEN_VERANSTALTUNG");
    rt::guiSetState(meet, pagekit::rowOfRecord(meet, 1));
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, meet, rt::kGuiTypeChange);
    pumpAll();
    RC_ASSERT(wkpickChosen(meet) == 1);
    activatePage();
    clickOn("#OPT_WKSETZEN_ALLES");
    m.scope = 0;
    typeInto("#STR_WKSETZEN_BEMERKUNG", "");
    // The round chosen is the one the page kept from the case before, else the first.
    m.round = chosenOf("#COM_WKSETZEN_FINALE");
    const std::vector<std::int64_t> rounds = m.rounds();
    RC_ASSERT(std::find(rounds.begin(), rounds.end(), m.round) != rounds.end());
    m.resetChoices();
    world.elsewhere = [this](const std::string& sql) { elsewhere(sql); };
    world.lookUntil = [this](const std::function<bool()>& condition) { return within(std::chrono::seconds(30), condition); };
    checkAlways(world);
    checkOverview(m);
    RC_ASSERT(marksShown(m));
  }

  void walk(const Walk& walk, std::set<std::string>& met) {
    World world;
    world.met = &met;
    begin(world, walk);
    for (const Command& c : walk.commands) {
      run(world, c);
      checkAlways(world);
    }
  }
};

// Walks random sequences; `cases` sequences unless RC_PARAMS names a count.
bool walkRandom(const std::function<void()>& property, int cases) {
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  const char* env = std::getenv("RC_PARAMS");
  if (!env || std::string(env).find("max_success") == std::string::npos) params.maxSuccess = cases;
  rc::detail::TestMetadata metadata;
  metadata.id = "DesksSetzenWalk";
  metadata.description = "the seeding page";
  const auto result = rc::detail::checkTestable(property, metadata, params);
  if (result.template is<rc::detail::SuccessResult>()) return true;
  std::ostringstream out;
  rc::detail::printResultMessage(result, out);
  ADD_FAILURE() << out.str();
  return false;
}

// At the size CI runs the walk, every step, value and button is drawn.
TEST(WksetzenWalkDraws, EveryStepValueAndButtonIsDrawn) {
  std::set<std::string> drawn;
  EXPECT_TRUE(rc::check("the seeding walk's draws", [&] { drawWalk(&drawn); }));
  EXPECT_EQ(walkdraws::missing(everyDraw(), drawn), std::vector<std::string>{});
}

constexpr int kCases = 60;

TEST_P(DesksSetzenWalkTest, TheSeedingPageThroughRandomStepsStoresWhatTheModelSays) {
  if (skipped()) return;
  std::set<std::string> met;
  EXPECT_TRUE(walkRandom([&] { walk(drawWalk(), met); }, kCases));
  // Every question met and answered by each of its buttons, every outcome reached.
  EXPECT_EQ(walkdraws::missing(everyMeeting(), met), std::vector<std::string>{});
}

// A step of the rows below.
Command step(int kind, const std::function<void(Command&)>& set = {}) {
  Command c;
  c.kind = kind;
  if (set) set(c);
  return c;
}

// The sequences the walk found failing, each a row.
TEST_P(DesksSetzenWalkTest, TheSequencesTheWalkFoundStayMended) {
  if (skipped()) return;
  const auto tieAnswer = [](int answer) { return [answer](Command& c) { c.tie = answer, c.refill = 0, c.unswum = 0; }; };
  const std::vector<std::pair<const char*, Walk>> rows = {
      // "Läufe:" set to two, then "Finale füllen" refused (no heat swum yet): the page showed the
      // stored "ein Finale" again, and the next fill would have planned one final.
      {"a refused fill keeps the heats and lanes chosen",
       {1, 8, false, 0, 0, 0, 0,
        {step(Round, [](Command& c) { c.round = RFinal; }), step(Heats, [](Command& c) { c.heats = 2; }),
         step(Lanes, [](Command& c) { c.lanes = 2; }), step(Fill), step(Fill)}}},
      // The same after a cancelled question: "Nicht füllen" to the heats not all swum.
      {"a cancelled fill keeps the heats and lanes chosen",
       {0, 14, false, 1, 3, 0, 0,
        {step(Round, [](Command& c) { c.round = RFinal; }), step(Lanes, [](Command& c) { c.lanes = 3; }),
         step(Fill, [](Command& c) { c.unswum = 1; }), step(Fill, [](Command& c) { c.unswum = 0; })}}},
      // A tie at the cut: the swim-off set on the page was missing from the event choosers of
      // "Läufe setzen" until another meet was chosen.
      {"a swim-off set from the page is offered by the event choosers at once",
       {1, 14, false, 0, 2, 2, 0,
        {step(Round, [](Command& c) { c.round = RFinal; }), step(Fill, tieAnswer(0)),
         step(Scope, [](Command& c) { c.scope = 2, c.from = RSwimOff; }), step(Seed, [](Command& c) { c.reseed = 0; }),
         step(Scope, [](Command& c) { c.scope = 3, c.from = RSwimOff, c.to = RHeats; }), step(Seed)}}},
      // The model's own slip, kept as a row: a finalist decided by a swim-off enters the final with
      // the heats' time, not the swim-off's.
      {"a finalist decided by a swim-off keeps the qualifying time",
       {1, 14, false, 0, 2, 2, 0,
        {step(Round, [](Command& c) { c.round = RFinal; }), step(Fill, tieAnswer(0)),
         step(Results, [](Command& c) { c.swims = RSwimOff, c.which = 2, c.pattern = 4; }), step(Fill, tieAnswer(2))}}},
      // RC_PARAMS="seed=1216 max_success=3000", the model's slips: the next placed moved up into a
      // lane stays stored when the host cancels the question about the next withdrawn finalist; a
      // round filled with every tied swimmer let in is no round to fill again while the swim-off
      // set afterwards waits for its times.
      {"a move up stays when the next question is cancelled",
       {1, 5, false, 0, 2, 4, 0,
        {step(Round, [](Command& c) { c.round = RFinal; }),
         step(Fill, [](Command& c) { c.moveUp = 2, c.unswum = 1, c.tie = 0, c.refill = 1; }),
         step(Withdraw, [](Command& c) { c.role = RFinal, c.pick = 9; }),
         step(Results, [](Command& c) { c.swims = RHeats, c.which = 1, c.pattern = 0; }),
         step(Withdraw, [](Command& c) { c.role = RFinal, c.pick = 11; }),
         step(Fill, [](Command& c) { c.moveUp = 0, c.unswum = 1, c.tie = 1, c.refill = 0; })}}},
      {"all tied let in, then a swim-off set: no mark while it waits",
       {0, 14, false, 0, 2, 2, 0,
        {step(Round, [](Command& c) { c.round = RFinal; }), step(Lanes, [](Command& c) { c.lanes = 2; }),
         step(Fill, [](Command& c) { c.moveUp = 0, c.unswum = 1, c.tie = 1, c.refill = 1; }),
         step(Fill, [](Command& c) { c.moveUp = 2, c.unswum = 1, c.tie = 0, c.refill = 1; }), step(Reopen)}}},
      // RC_PARAMS="seed=42 max_success=3000" on the server: the range "von" the heats "bis" the
      // timed final, another desk's times seen by the look, the page left and shown again: the
      // range boxes showed the first events again and "Läufe setzen" seeded another range.
      {"the page shown again keeps the range chosen",
       {0, 8, false, 0, 3, 5, 0,
        {step(Round, [](Command& c) { c.round = RFinal; }), step(Fill, [](Command& c) { c.unswum = 0, c.refill = 0; }),
         step(Fill, [](Command& c) { c.unswum = 0, c.refill = 0; }),
         step(Results, [](Command& c) { c.swims = RHeats, c.which = 2, c.pattern = 3; }),
         step(Scope, [](Command& c) { c.scope = 3, c.from = RHeats, c.to = RTimed; }), step(Look), step(Reopen),
         step(Seed, [](Command& c) { c.reseed = 0; })}}},
  };
  for (const auto& [what, walkRow] : rows) {
    SCOPED_TRACE(what);
    std::set<std::string> met;
    // A broken invariant throws rapidcheck's result.
    EXPECT_NO_THROW(walk(walkRow, met));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DesksSetzenWalkTest, testing::Values(Engine::File, Engine::Server), engineName);

}  // namespace wksetzen_walk
