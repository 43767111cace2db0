// A round through its whole life on the competition database, as a host works it: fill, withdraw,
// move up, withdraw beyond the reserves, refill, re-seed, results, withdrawals on the withdrawals
// page. A table of scripts in the real meet's shapes (5- and 6-lane finals, per-year heats with an
// open final, a final per age group), and random command sequences against a small model.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "../db/writers_test.h"
#include "meet/wkfinale.h"
#include "meet/wkmeergedit.h"
#include "meet/wkmeldab.h"
#include "meet/wksetzen.h"

namespace {

// A swimmer of the heats: birth year and time (0: seeded, not swum yet).
struct LifeSwimmer {
  std::int64_t year = 2010;
  std::int64_t zeit = 0;
};

// The meet: a pool of `lanes` lanes, heats (event 1, number 3) of the swimmers S01, S02, ... seeded
// over heats of `lanes`, the final (event 2, number 3, art 5) in the next session.
struct LifeShape {
  std::int64_t lanes = 5;
  std::vector<LifeSwimmer> swimmers;
  std::vector<std::pair<std::int64_t, std::int64_t>> finalYears;  // the final ranked per birth years
  std::vector<std::pair<std::int64_t, std::int64_t>> heatYears;   // the heats ranked per birth years
};

std::string nameOf(std::size_t i) {
  return std::string("S") + (i < 9 ? "0" : "") + std::to_string(i + 1);
}

// n swimmers born in `year`, S01 fastest, 10 hundredths apart.
std::vector<LifeSwimmer> fieldOf(int n, std::int64_t year = 2010) {
  std::vector<LifeSwimmer> out;
  for (int i = 0; i < n; ++i) out.push_back({year, 3000 + 10 * i});
  return out;
}

class WkfinaleLifeTest : public WritersTest {
 protected:
  static std::vector<std::string> q(const std::string& sql) { return rows(DB_COMPETITION, sql); }
  static std::string str(std::int64_t v) { return std::to_string(v); }

  void build(const LifeShape& shape) {
    wk({"INSERT INTO anlage (id, name, erstebahn, letztebahn) VALUES (1, 'Becken', 1, " + str(shape.lanes) + ")",
        "INSERT INTO veranstaltung (id, name) VALUES (1, 'Meisterschaft')",
        "INSERT INTO abschnitt (id, veranstaltung, nr, datum, anlage) VALUES (1, 1, 1, 20240601, 1),"
        " (2, 1, 2, 20240601, 1)",
        "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, sortierung,"
        " sortierungrf, status) VALUES (1, 1, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 1, 0, 0, 2),"
        " (2, 2, 3, 1, '50m Rücken weiblich', 1, 50, 3, 0, 5, 0, 0, 0)",
        "INSERT INTO verein (id, veranstaltung, name) VALUES (1, 1, 'SV Nord')"});
    std::int64_t rank = 1;
    for (const auto& [from, to] : shape.finalYears)
      wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name) VALUES (" + str(rank) +
          ", 2, " + str(rank) + ", 0, " + str(from * 10000) + ", " + str(to * 10000) + ", 'JG " + str(from) +
          "')"}),
          ++rank;
    for (const auto& [from, to] : shape.heatYears)
      wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name) VALUES (" + str(rank) +
          ", 1, " + str(rank) + ", 0, " + str(from * 10000) + ", " + str(to * 10000) + ", 'JG " + str(from) +
          "')"}),
          ++rank;
    const std::int64_t n = static_cast<std::int64_t>(shape.swimmers.size());
    for (std::int64_t h = 0; h * shape.lanes < n; ++h)
      wk({"INSERT INTO lauf (id, wettkampf, nr) VALUES (" + str(h + 1) + ", 1, " + str(h + 1) + ")"});
    for (std::int64_t i = 0; i < n; ++i) {
      const LifeSwimmer& s = shape.swimmers[static_cast<std::size_t>(i)];
      wk({"INSERT INTO sportler (id, name, vorname, gens, datum, verein) VALUES (" + str(i + 1) + ", '" +
              nameOf(static_cast<std::size_t>(i)) + "', '', 0, " + str(s.year * 10000 + 101) + ", 1)",
          "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status) VALUES (" +
              str(i + 1) + ", " + str(i + 1) + ", -1, 1, " + str(i / shape.lanes + 1) + ", " +
              str(i % shape.lanes + 1) + ", 3100, " + str(s.zeit) + ", 0)"});
    }
  }

  static WKFINALE_AUFTRAG order() {
    WKFINALE_AUFTRAG a;
    a.iVeranstaltung = 1;
    a.iWettkampf = 2;
    return a;
  }
  static std::string sportler(const std::string& name) {
    return "(SELECT id FROM sportler WHERE name = '" + name + "')";
  }
  static std::int64_t startOf(const std::string& name, std::int64_t event) {
    const std::vector<std::string> r =
        q("SELECT id FROM start WHERE wettkampf = " + str(event) + " AND sportler = " + sportler(name));
    return r.empty() ? -1 : std::stoll(r[0]);
  }

  // The final as "name@heat/lane", "name=E1" for reserves, "name-" for withdrawn starts (with
  // "@heat/lane" while they hold one), in name order.
  static std::vector<std::string> finalState() {
    std::vector<std::string> out;
    for (const std::string& r :
         q("SELECT p.name || '|' || COALESCE(CAST(l.nr AS TEXT), '-') || '|' || CAST(s.bahn AS TEXT) || '|' ||"
           " CAST(COALESCE(s.ersatz, 0) AS TEXT) || '|' || CAST(s.status AS TEXT)"
           " FROM start s JOIN sportler p ON s.sportler = p.id LEFT JOIN lauf l ON s.lauf = l.id"
           " WHERE s.wettkampf = 2 ORDER BY p.name")) {
      std::vector<std::string> c;
      std::stringstream in(r);
      for (std::string x; std::getline(in, x, '|');) c.push_back(x);
      const bool lane = c[1] != "-" && c[2] != "-1";
      std::string line = c[0];
      if (c[4] == "-3") line += "-";
      if (c[3] != "0") line += "=E" + c[3];
      if (lane) line += "@" + c[1] + "/" + c[2];
      if (c[4] != "0" && c[4] != "-3") line += "!" + c[4];
      out.push_back(line);
    }
    return out;
  }

  std::string told() const {
    std::string out;
    for (const auto& box : shown)
      for (const DbCapturedMessage& m : box.messages) out += m.text + "\n";
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// The faults found through the program, each a script

struct LifeStep {
  enum Kind { Fill, Withdraw, WithdrawAll, Enter, HeatTime, HeatStatus, FinalTime, Seed } kind;
  std::string who;               // S01 ...
  std::int64_t value = 0;        // a time or status
  std::vector<std::int64_t> ask;  // the answers to the boxes of the step, in order
};

struct LifeCase {
  const char* what;
  LifeShape shape;
  std::vector<LifeStep> steps;
  std::vector<std::string> final;  // the final after the steps
  std::vector<std::string> said;   // parts of what the boxes said
  std::vector<std::string> heats;  // "id|lauf|bahn|endzeit|status" of the heats' starts, when given
  std::vector<std::string> unsaid = {};  // parts the boxes must not say
};

LifeStep fill(std::vector<std::int64_t> ask = {}) { return {LifeStep::Fill, "", 0, std::move(ask)}; }
LifeStep withdraw(const std::string& who) { return {LifeStep::Withdraw, who, 0, {}}; }

TEST_F(WkfinaleLifeTest, TheSecondStepOfARound) {
  LifeShape five{5, fieldOf(9), {}, {}};
  LifeShape six{6, fieldOf(10), {}, {}};
  LifeShape unswum = five;
  unswum.swimmers[0].zeit = 0;  // the fastest heat not swum yet
  unswum.swimmers[1].zeit = 0;
  LifeShape perYearHeats{6, {}, {}, {{2010, 2010}, {2011, 2011}}};
  for (int i = 0; i < 10; ++i) perYearHeats.swimmers.push_back({i % 2 ? 2011 : 2010, 3000 + 10 * i});
  LifeShape perAgeFinal{5, {}, {{2010, 2010}, {2011, 2011}}, {}};
  for (int i = 0; i < 16; ++i) perAgeFinal.swimmers.push_back({i % 2 ? 2011 : 2010, 3000 + 10 * i});
  const std::vector<LifeCase> cases = {
      {"5 lanes: the reserves used up, the next placed is offered by name; a refill keeps the withdrawn out",
       five,
       {fill(), withdraw("S03"), fill({1}), withdraw("S01"), fill({1}), withdraw("S02"), fill({1}), fill({1})},
       {"S01-", "S02-", "S03-", "S04@1/3", "S05@1/4", "S06@1/2", "S07@1/5", "S08@1/1", "S09=E1"},
       {"Es ist kein Ersatz mehr da. Soll der nächste Platzierte aus Nr. 3 - 50m Rücken weiblich (Vorlauf), S08 "
        "(Platz 8, 0:30,70), auf Bahn 4 nachrücken?",
        "Abgemeldet bleiben: S03; S01; S02.", "S04: Lauf 1, Bahn 3 statt Lauf 1, Bahn 5",
        "S08: Lauf 1, Bahn 1 statt Lauf 1, Bahn 4", "S09: neu, 1. Ersatz.",
        "Abgemeldet und nicht wieder aufgenommen: S03; S01; S02."},
       {}},
      {"6 lanes: without a reserve the host leaves the lane free; the withdrawn start leaves it",
       six,
       {fill(), withdraw("S01"), fill({1}), withdraw("S02"), fill({1}), withdraw("S03"), fill({2}), fill({0})},
       {"S01-", "S02-", "S03-", "S04@1/5", "S05@1/1", "S06@1/6", "S07@1/3", "S08@1/4"},
       {"Soll der 1. Ersatz, S07, auf Bahn 3 nachrücken?", "Soll der 1. Ersatz, S08, auf Bahn 4 nachrücken?",
        "S09 (Platz 9, 0:30,80), auf Bahn 2 nachrücken?"},
       {}},
      {"the refill asked and cancelled changes nothing",
       five,
       {fill(), withdraw("S03"), fill({1}), fill({0})},
       {"S01@1/3", "S02@1/4", "S03-", "S04@1/5", "S05@1/1", "S06@1/2", "S07=E1"},
       {"S06: Lauf 1, Bahn 1 statt Lauf 1, Bahn 2", "S04: Lauf 1, Bahn 2 statt Lauf 1, Bahn 5",
        "S08: neu, 2. Ersatz"},
       {}},
      {"a re-seed of the whole meet after the final was swum moves no swum start",
       five,
       {fill(), {LifeStep::FinalTime, "S01", 2990, {}}, {LifeStep::Seed, "", 0, {1}}},
       {"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05@1/1", "S06=E1", "S07=E2"},
       {"Wettkampf Nr. 3 (50m Rücken weiblich): 9 Starts haben bereits ein Ergebnis; der Wettkampf wurde nicht "
        "neu gesetzt",
        "Wettkampf Nr. 3 (50m Rücken weiblich): 1 Start hat bereits ein Ergebnis"},
       {"1|1|1|3000|0", "2|1|2|3010|0", "3|1|3|3020|0", "4|1|4|3030|0", "5|1|5|3040|0", "6|2|1|3050|0",
        "7|2|2|3060|0", "8|2|3|3070|0", "9|2|4|3080|0"},
       // Only swum competitions are seeded: nothing to ask about.
       {"bereits Läufe gesetzt"}},
      {"a re-seed of the whole meet keeps a filled final's heats, lanes and reserves (a reserve moved up included)",
       five,
       {fill(), withdraw("S03"), fill({1}), {LifeStep::Seed, "", 0, {}}},
       {"S01@1/3", "S02@1/4", "S03-", "S04@1/5", "S05@1/1", "S06@1/2", "S07=E1"},
       {"Wettkampf Nr. 3 - 50m Rücken weiblich (Finale): Der Wettkampf wurde mit \"Finale füllen\" gefüllt und "
        "nicht neu gesetzt",
        "Es wurden keine Läufe gesetzt."},
       {"1|1|1|3000|0", "9|2|4|3080|0"},
       // Nothing left to re-seed: nothing to ask about.
       {"bereits Läufe gesetzt", "erfolgreich"}},
      {"a re-seed keeps the heats of a final per age group",
       perAgeFinal,
       {fill(), {LifeStep::Seed, "", 0, {}}},
       {"S01@1/3", "S02@2/3", "S03@1/4", "S04@2/4", "S05@1/2", "S06@2/2", "S07@1/5", "S08@2/5", "S09@1/1", "S10@2/1",
        "S11=E1", "S12=E1", "S13=E2", "S14=E2"},
       {"(Finale): Der Wettkampf wurde mit \"Finale füllen\" gefüllt"},
       {}},
      {"two finalists withdrawn at once after the reserves are used up: the next two placed, one each",
       five,
       {fill(), withdraw("S01"), fill({1}), withdraw("S02"), fill({1}), withdraw("S03"), withdraw("S04"),
        fill({1, 1})},
       {"S01-", "S02-", "S03-", "S04-", "S05@1/1", "S06@1/3", "S07@1/4", "S08@1/2", "S09@1/5"},
       {"S08 (Platz 8, 0:30,70), auf Bahn 2 nachrücken?", "S09 (Platz 9, 0:30,80), auf Bahn 5 nachrücken?"},
       {}},
      {"a withdrawn start in the heats is no heat still to swim",
       [&] {
         LifeShape s = five;
         s.swimmers[0].zeit = 0;
         return s;
       }(),
       {{LifeStep::HeatStatus, "S01", -3, {}}, fill({0})},
       {"S02@1/3", "S03@1/4", "S04@1/2", "S05@1/5", "S06@1/1", "S07=E1", "S08=E2"},
       {"wurde mit 5 Qualifizierten"},
       {},
       {"ohne Ergebnis; die Finalisten"}},
      {"heats not all swum: asked with the count; \"Nicht füllen\" (the default button) fills nothing",
       unswum,
       {fill({0})},
       {},
       {"In Nr. 3 - 50m Rücken weiblich (Vorlauf) sind noch 2 gesetzte Starts ohne Ergebnis",
        "Soll Nr. 3 - 50m Rücken weiblich (Finale) trotzdem jetzt gefüllt werden?"},
       {}},
      {"exactly one heat start not swum (the fastest perhaps): asked as well",
       [&] {
         LifeShape s = five;
         s.swimmers[0].zeit = 0;
         return s;
       }(),
       {fill({0})},
       {},
       {"In Nr. 3 - 50m Rücken weiblich (Vorlauf) ist noch 1 gesetzter Start ohne Ergebnis; die Finalisten stehen "
        "erst fest"},
       {}},
      {"heats not all swum: filled when the host says so",
       unswum,
       {fill({1})},
       {"S03@1/3", "S04@1/4", "S05@1/2", "S06@1/5", "S07@1/1", "S08=E1", "S09=E2"},
       {"sind noch 2 gesetzte Starts ohne Ergebnis", "wurde mit 5 Qualifizierten"},
       {}},
      {"\"Sportler abmelden\" after the final was won leaves every swum start and withdraws nothing swum",
       five,
       {fill(), {LifeStep::FinalTime, "S01", 2990, {}}, {LifeStep::WithdrawAll, "S01", 0, {}}},
       {"S01@1/3", "S02@1/4", "S03@1/2", "S04@1/5", "S05@1/1", "S06=E1", "S07=E2"},
       {"Starts mit Ergebnis bleiben unverändert: Nr. 3 - 50m Rücken weiblich (Vorlauf) (0:30,00), Nr. 3 - 50m "
        "Rücken weiblich (Finale) (0:29,90).",
        "Kein Start wurde abgemeldet."},
       {"1|1|1|3000|0"}},
      {"\"Sportler abmelden\" of a finalist before the final withdraws the final's start only",
       five,
       {fill(), {LifeStep::WithdrawAll, "S02", 0, {}}, fill({1})},
       {"S01@1/3", "S02-", "S03@1/2", "S04@1/5", "S05@1/1", "S06@1/4", "S07=E1"},
       {"Ein Start mit Ergebnis bleibt unverändert: Nr. 3 - 50m Rücken weiblich (Vorlauf) (0:30,10).",
        "Ein Start wurde abgemeldet."},
       {"2|1|2|3010|0"}},
      {"a disqualified start is neither withdrawn nor entered again",
       five,
       {{LifeStep::HeatStatus, "S01", -1, {}}, {LifeStep::Withdraw, "S01", 1, {}}, {LifeStep::Enter, "S01", 1, {}},
        fill()},
       {"S02@1/3", "S03@1/4", "S04@1/2", "S05@1/5", "S06@1/1", "S07=E1", "S08=E2"},
       {"Ein Start mit Ergebnis bleibt unverändert: Nr. 3 - 50m Rücken weiblich (Vorlauf) (disqualifiziert)."},
       {"1|1|1|3000|-1"}},
      {"per-year heats with an open final: the final takes the fastest of all years",
       perYearHeats,
       {fill(), withdraw("S02"), fill({1})},
       {"S01@1/3", "S02-", "S03@1/2", "S04@1/5", "S05@1/1", "S06@1/6", "S07@1/4", "S08=E1"},
       {"Soll der 1. Ersatz, S07, auf Bahn 4 nachrücken?"},
       {}},
      {"a final per age group: without a reserve the next placed of the same year is offered",
       perAgeFinal,
       {fill(), withdraw("S01"), fill({1}), withdraw("S03"), fill({1}), withdraw("S05"), fill({1})},
       {"S01-", "S02@2/3", "S03-", "S04@2/4", "S05-", "S06@2/2", "S07@1/5", "S08@2/5", "S09@1/1", "S10@2/1",
        "S11@1/3", "S12=E1", "S13@1/4", "S14=E2", "S15@1/2"},
       {"Soll der 1. Ersatz, S11, auf Bahn 3 nachrücken?", "Soll der 1. Ersatz, S13, auf Bahn 4 nachrücken?",
        "Soll der nächste Platzierte aus Nr. 3 - 50m Rücken weiblich (Vorlauf), S15 (Platz 8, 0:31,40), auf Bahn 2 "
        "nachrücken?"},
       {}},
  };
  for (const LifeCase& c : cases) {
    SCOPED_TRACE(c.what);
    wk({"DELETE FROM start", "DELETE FROM lauf", "DELETE FROM standardwertung", "DELETE FROM sportler",
        "DELETE FROM verein", "DELETE FROM wettkampf", "DELETE FROM abschnitt", "DELETE FROM veranstaltung",
        "DELETE FROM anlage"});
    build(c.shape);
    shown.clear();
    answers.clear();
    for (const LifeStep& s : c.steps) {
      const std::string title = s.kind == LifeStep::Seed ? "Läufe setzen" : "Finale füllen";
      for (std::int64_t a : s.ask) answers[title].push_back(a);
      switch (s.kind) {
        case LifeStep::Fill: EXPECT_GE(wkfinaleFill(order()), 0); break;
        case LifeStep::Withdraw:
        case LifeStep::Enter:
        case LifeStep::WithdrawAll: {
          const std::int64_t start = startOf(s.who, s.value == 1 ? 1 : 2);
          ASSERT_GE(start, 0) << s.who;
          EXPECT_EQ(wkmeldabWriteStatus(wkmeldRowKey(start, WKMELD_START_ATHLETE), s.kind == LifeStep::Enter ? 1 : 0,
                                        s.kind == LifeStep::WithdrawAll ? 1 : 0, 1),
                    1);
          break;
        }
        case LifeStep::HeatTime:
        case LifeStep::HeatStatus:
        case LifeStep::FinalTime:
          wk({"UPDATE start SET " + std::string(s.kind == LifeStep::HeatStatus ? "status" : "endzeit") + " = " +
              str(s.value) + " WHERE wettkampf = " + (s.kind == LifeStep::FinalTime ? "2" : "1") +
              " AND sportler = " + sportler(s.who)});
          break;
        case LifeStep::Seed: {
          WKSETZEN_AUFTRAG a;
          a.iVeranstaltung = 1;
          wksetzenSeed(a);
          break;
        }
      }
    }
    EXPECT_EQ(finalState(), c.final) << told();
    const std::string said = told();
    // The question before filling from unswum heats keeps by default.
    for (const auto& box : shown)
      for (const DbCapturedMessage& m : box.messages)
        if (m.text.find("gesetzte Start") != std::string::npos) {
          EXPECT_TRUE(box.asksDelete);
        }
    for (const std::string& part : c.said) EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    for (const std::string& part : c.unsaid) EXPECT_EQ(said.find(part), std::string::npos) << part << "\n" << said;
    if (!c.heats.empty()) {
      const std::vector<std::string> heats = q("SELECT s.id, l.nr, s.bahn, s.endzeit, s.status FROM start s"
                                               " LEFT JOIN lauf l ON s.lauf = l.id WHERE s.wettkampf = 1 ORDER BY s.id");
      for (const std::string& h : c.heats)
        EXPECT_NE(std::find(heats.begin(), heats.end(), h), heats.end()) << h;
    }
  }
}

// A refill that plans the same final keeps every start and heat as it is (ids included); one that
// changes a lane writes only what moves.
TEST_F(WkfinaleLifeTest, ARefillWritesOnlyWhatChanges) {
  build({5, fieldOf(9), {}, {}});
  ASSERT_EQ(wkfinaleFill(order()), 1);
  const std::vector<std::string> starts = q("SELECT * FROM start WHERE wettkampf = 2 ORDER BY id");
  const std::vector<std::string> heats = q("SELECT * FROM lauf WHERE wettkampf = 2 ORDER BY id");
  answers["Finale füllen"].push_back(1);  // "Neu füllen"
  ASSERT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(q("SELECT * FROM start WHERE wettkampf = 2 ORDER BY id"), starts);
  EXPECT_EQ(q("SELECT * FROM lauf WHERE wettkampf = 2 ORDER BY id"), heats);
  EXPECT_NE(told().find("Neu gefüllt bleibt jeder Start, wie er ist."), std::string::npos) << told();
  // A corrected heat time that moves nobody: the entry time follows, nothing else.
  wk({"UPDATE start SET endzeit = 2995 WHERE wettkampf = 1 AND sportler = 1"});
  answers["Finale füllen"].push_back(1);
  ASSERT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(q("SELECT meldezeit FROM start WHERE wettkampf = 2 AND sportler = 1"), (std::vector<std::string>{"2995"}));
  // S09 faster than all: everyone moves one lane outward, S07 leaves, S09 takes the centre.
  wk({"UPDATE start SET endzeit = 2900 WHERE wettkampf = 1 AND sportler = 9"});
  const std::vector<std::string> ids = q("SELECT sportler || ':' || id FROM start WHERE wettkampf = 2 AND sportler <> 7 ORDER BY id");
  answers["Finale füllen"].push_back(1);
  ASSERT_EQ(wkfinaleFill(order()), 1);
  EXPECT_EQ(finalState(), (std::vector<std::string>{"S01@1/4", "S02@1/2", "S03@1/5", "S04@1/1", "S05=E1", "S06=E2",
                                                    "S09@1/3"}));
  const std::vector<std::string> now = q("SELECT sportler || ':' || id FROM start WHERE wettkampf = 2 AND sportler <> 9 ORDER BY id");
  EXPECT_EQ(now, ids);  // the swimmers who stay keep their starts
}

// ---------------------------------------------------------------------------------------------
// Random command sequences against the model

// One command of the host (or the timing): what, on which start or swimmer, and the answers to
// the boxes it may show. HeatTie gives a swimmer of the heats another's time; HeatCorrect corrects a
// heat's time after the round was filled; SwimOffResult records (or takes back) a time of a swim-off,
// SwimOffOut withdraws a swimmer from a swim-off (on the withdrawals page) or marks her not started;
// EditorSwap gives a reserve the lane of a start of the round in the start-list editor ("Tauschen").
// A fill asks for the lanes of `request`: -1 the stored ones, 0 every lane, 1 and 2 one and two fewer.
struct LifeCommand {
  enum Kind {
    Fill,
    WithdrawStart,
    WithdrawSwimmer,
    EnterStart,
    HeatResult,
    FinalResult,
    SeedMeet,
    SeedFinal,
    HeatTie,
    SwimOffResult,
    EditorSwap,
    HeatCorrect,
    SwimOffOut,
    Count
  };
  int kind = Fill;
  int a = 0, b = 0;
  std::vector<int> ask;
  int request = -1;
};

const char* const kKindNames[] = {"Fill",        "WithdrawStart", "WithdrawSwimmer", "EnterStart", "HeatResult",
                                  "FinalResult", "SeedMeet",      "SeedFinal",       "HeatTie",    "SwimOffResult",
                                  "EditorSwap",  "HeatCorrect",   "SwimOffOut"};
static_assert(std::size(kKindNames) == LifeCommand::Count);

void showValue(const LifeCommand& c, std::ostream& os) {
  os << kKindNames[c.kind] << "(" << c.a << ", " << c.b << ", ask";
  for (int x : c.ask) os << " " << x;
  os << ", request " << c.request << ")";
}

}  // namespace

namespace {

// A number drawn over the whole range whatever the size: rapidcheck scales gen::inRange by the size
// (the commands are drawn at size 20, where the kinds were only Fill and WithdrawStart).
template <typename T>
rc::Gen<T> anyIn(T lo, T hi) {
  return rc::gen::resize(100, rc::gen::inRange<T>(lo, hi));
}

// Every value of [lo, hi) drawn alike at any size.
std::vector<int> valuesIn(int lo, int hi) {
  std::vector<int> v;
  for (int i = lo; i < hi; ++i) v.push_back(i);
  return v;
}

}  // namespace

namespace rc {
template <>
struct Arbitrary<LifeCommand> {
  static Gen<LifeCommand> arbitrary() {
    return gen::construct<LifeCommand>(gen::elementOf(valuesIn(0, LifeCommand::Count)), gen::elementOf(valuesIn(0, 21)),
                                       gen::elementOf(valuesIn(0, 21)),
                                       gen::container<std::vector<int>>(gen::element(0, 1, 1, 1, 2, 3)),
                                       gen::element(-1, -1, 0, 1, 2));
  }
};
}  // namespace rc

namespace {

// The model: who the host withdrew from the final (they never swim in it again unless entered
// again), whether the final was filled (the heats' results are then fixed), whether the host has
// swapped reserves by hand since the final was last filled (their marks then follow no heat time).
struct LifeModel {
  std::set<std::int64_t> withdrawn;
  bool filled = false;
  bool swapped = false;
  bool corrected = false;  // a heat's time corrected since the round was last filled
};

// The meet of a random walk: the pool's lanes, the round's, the swimmers, and equal times from the
// swimmer tieFrom on (0-based; tieSize 1: none). perAge: the swimmers are born alternately in 2010
// and 2011 (S01 2010), the final ranked per birth year, tieFrom and tieSize counted among 2010's.
// semi: the round is two semi-finals instead of a final.
struct LifeWalk {
  std::int64_t lanes, finalLanes, n, tieFrom, tieSize;
  std::vector<LifeCommand> commands;
  bool perAge = false;
  bool semi = false;
};

// What a fill must do, computed from the stored heat results and swim-offs, the withdrawals and the
// lanes asked: per ranking the qualifiers and reserves, a tie no swim-off decided (asked; `room`:
// the free lanes take every tied swimmer), or a swim-off waiting for a time.
struct LifeExpect {
  bool waiting = false, open = false, room = true;
  std::set<std::int64_t> lanes, lanesAllIn;         // swimmers in lanes: decided; all tied let in
  std::set<std::int64_t> reserves, reservesAllIn;  // the reserves
  std::int64_t fill = 0;
};

class WkfinaleModelTest : public WkfinaleLifeTest {
 protected:
  // Swum starts: id -> "lauf|bahn|status|endzeit".
  static std::map<std::int64_t, std::string> swum() {
    std::map<std::int64_t, std::string> out;
    for (const std::string& r : q("SELECT id || '#' || lauf || '|' || bahn || '|' || status || '|' || endzeit"
                                  " FROM start WHERE " + wkcoreResultConditionForTest()))
      out[std::stoll(r.substr(0, r.find('#')))] = r.substr(r.find('#') + 1);
    return out;
  }
  static std::string wkcoreResultConditionForTest() {
    return "(COALESCE(endzeit, 0) > 0 OR COALESCE(einlauf, 0) > 0 OR COALESCE(status, 0) NOT IN (0, -3))";
  }
  static std::vector<std::int64_t> ids(const std::string& sql) {
    std::vector<std::int64_t> out;
    for (const std::string& r : q(sql)) out.push_back(std::stoll(r));
    return out;
  }

  // Runs one command; the starts it names (the only ones a swum start may change by).
  // The swimmer's ranking in the final: her birth year in a final per birth year, else one.
  static std::int64_t groupOf(const LifeWalk& w, std::int64_t sportler) {
    return w.perAge ? std::stoll(q("SELECT datum / 10000 FROM sportler WHERE id = " + str(sportler))[0]) : 0;
  }
  // Whether the start holds a result.
  static bool hasResult(std::int64_t start) {
    return !q("SELECT id FROM start WHERE id = " + str(start) + " AND " + wkcoreResultConditionForTest()).empty();
  }

  // What a fill asking for `fill` lanes must do (see LifeExpect), from the stored heats and
  // swim-offs and the model's withdrawals.
  static LifeExpect expect(const LifeWalk& w, const LifeModel& m, std::int64_t fill) {
    LifeExpect e;
    e.fill = fill;
    const std::int64_t heats = w.semi ? 2 : 1, places = fill * heats;
    struct Row {
      std::int64_t who, zeit;
    };
    std::map<std::int64_t, std::vector<Row>> byGroup;
    for (const std::string& r : q("SELECT sportler || '|' || endzeit FROM start WHERE wettkampf = 1 AND status = 0"
                                  " AND endzeit > 0 ORDER BY endzeit, sportler")) {
      const std::int64_t who = std::stoll(r.substr(0, r.find('|')));
      if (!m.withdrawn.count(who)) byGroup[groupOf(w, who)].push_back({who, std::stoll(r.substr(r.find('|') + 1))});
    }
    // The swim-offs of the round, the latest first: sportler -> (time, status).
    std::vector<std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>>> offs;
    for (std::int64_t off : ids("SELECT w.id FROM wettkampf w JOIN abschnitt a ON w.abschnitt = a.id WHERE w.art = 4"
                                " AND w.quali = 2 ORDER BY a.nr DESC, w.sortpos DESC, w.id DESC")) {
      offs.emplace_back();
      for (const std::string& r : q("SELECT sportler || '|' || endzeit || '|' || status FROM start WHERE wettkampf = " +
                                    str(off))) {
        std::stringstream in(r);
        std::string a, b, c;
        std::getline(in, a, '|'), std::getline(in, b, '|'), std::getline(in, c, '|');
        offs.back()[std::stoll(a)] = {std::stoll(b), std::stoll(c)};
      }
    }
    for (auto& [g, rows] : byGroup) {
      std::size_t qualified = std::min<std::size_t>(rows.size(), static_cast<std::size_t>(places));
      std::size_t allIn = qualified;
      const std::size_t p = static_cast<std::size_t>(places);
      if (rows.size() > p && rows[p - 1].zeit == rows[p].zeit) {
        std::size_t first = p - 1, end = p;
        while (first > 0 && rows[first - 1].zeit == rows[p - 1].zeit) --first;
        while (end < rows.size() && rows[end].zeit == rows[p - 1].zeit) ++end;
        const std::size_t open = p - first;
        bool decided = false, waiting = false;
        for (const auto& off : offs) {
          if (!std::all_of(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(end),
                           [&](const Row& r) { return off.count(r.who) > 0; }))
            continue;
          std::vector<Row> there, gone;
          for (std::size_t i = first; i < end; ++i)
            (off.at(rows[i].who).second == 0 ? there : gone).push_back({rows[i].who, off.at(rows[i].who).first});
          std::stable_sort(there.begin(), there.end(), [](const Row& a, const Row& b) {
            return (a.zeit > 0) != (b.zeit > 0) ? a.zeit > 0 : a.zeit < b.zeit;
          });
          if (!there.empty() && there.size() <= open && there.size() + gone.size() > open) {
            decided = there.size() == open;
          } else if (std::any_of(there.begin(), there.end(), [](const Row& r) { return r.zeit <= 0; })) {
            waiting = there.size() > open;
          } else if (there.size() > open) {
            decided = there[open - 1].zeit != there[open].zeit;
          }
          if (decided) {
            // The block takes the swim-off's order: those there first, the others after them.
            std::vector<Row> block = there;
            block.insert(block.end(), gone.begin(), gone.end());
            for (std::size_t i = 0; i < block.size(); ++i) rows[first + i].who = block[i].who;
          }
          break;
        }
        if (waiting) e.waiting = true;
        if (!decided && !waiting) {
          e.open = true;
          e.room = e.room && static_cast<std::int64_t>(end - first - open) <= w.lanes - fill;
          allIn = end;
        }
      }
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < qualified) e.lanes.insert(rows[i].who);
        if (i >= qualified && i < qualified + 2) e.reserves.insert(rows[i].who);
        if (i < allIn) e.lanesAllIn.insert(rows[i].who);
        if (i >= allIn && i < allIn + 2) e.reservesAllIn.insert(rows[i].who);
      }
    }
    return e;
  }

  // The answer the k-th box of "Finale füllen" took (the boxes answer in order; without one the
  // first button).
  static std::int64_t answerOf(const LifeCommand& c, std::size_t k) {
    return k < c.ask.size() ? c.ask[k] : 1;
  }
  // The answer to the first box of "Finale füllen" holding `part`; -1 when none showed.
  std::int64_t answerTo(const LifeCommand& c, const std::string& part) const {
    std::size_t k = 0;
    for (const auto& box : shown) {
      if (box.heading != "Finale füllen") continue;
      for (const DbCapturedMessage& msg : box.messages)
        if (msg.text.find(part) != std::string::npos) return answerOf(c, k);
      ++k;
    }
    return -1;
  }

  // "Finale füllen" with the lanes the command asks for, checked against the model.
  void fillChecked(const LifeCommand& c, LifeModel& m, const LifeWalk& w) {
    WKFINALE_AUFTRAG a = order();
    const std::int64_t stored = std::stoll(q("SELECT COALESCE(finalbahnen, 0) FROM wettkampf WHERE id = 2")[0]);
    a.iFinalbahnen = c.request < 0 ? -1 : c.request == 0 ? 0 : w.lanes - c.request;
    const std::int64_t asked = a.iFinalbahnen < 0 ? stored : a.iFinalbahnen;
    const std::int64_t fill = asked > 0 && asked < w.lanes ? asked : w.lanes;
    const LifeExpect e = expect(w, m, fill);
    // Where the fill goes: a withdrawn finalist in a lane is replaced; a round holding a result is
    // never filled again; heats without a counted result fill nothing.
    const std::vector<std::string> withdrawnInLane =
        q("SELECT s.id || '|' || s.lauf || '|' || s.bahn || '|' || s.sportler FROM start s JOIN lauf l ON s.lauf = l.id"
          " WHERE s.wettkampf = 2 AND s.status = -3 AND s.bahn >= 0 AND NOT " + wkcoreResultConditionForTest() +
          " ORDER BY l.nr, s.bahn, s.id");
    const bool results = !q("SELECT id FROM start WHERE wettkampf = 2 AND " + wkcoreResultConditionForTest()).empty();
    const bool held = !q("SELECT id FROM start WHERE wettkampf = 2").empty();
    const bool counted = !q("SELECT id FROM start WHERE wettkampf = 1 AND status = 0 AND endzeit > 0").empty();
    // The reserve who must move up into the first withdrawn finalist's lane.
    std::int64_t up = -1;
    if (!withdrawnInLane.empty()) {
      const std::int64_t who = std::stoll(withdrawnInLane[0].substr(withdrawnInLane[0].rfind('|') + 1));
      for (const std::string& r : q("SELECT id || '|' || sportler FROM start WHERE wettkampf = 2 AND status = 0"
                                    " AND COALESCE(ersatz, 0) > 0 AND (lauf < 0 OR bahn < 0) AND NOT " +
                                    wkcoreResultConditionForTest() + " ORDER BY ersatz, id"))
        if (up < 0 && groupOf(w, std::stoll(r.substr(r.find('|') + 1))) == groupOf(w, who))
          up = std::stoll(r.substr(0, r.find('|')));
    }
    for (int x : c.ask) answers["Finale füllen"].push_back(x);
    const std::vector<std::string> before = q("SELECT * FROM start WHERE wettkampf = 2 ORDER BY id");
    wkfinaleFill(a);
    RC_ASSERT(!told().empty());  // whatever happens, the host is told
    m.filled = m.filled || held || !q("SELECT id FROM start WHERE wettkampf = 2").empty();
    const bool wrote = wroteFinal();
    if (!withdrawnInLane.empty()) {
      RC_TAG("fill: move up");
      RC_ASSERT(!wrote);
      std::stringstream in(withdrawnInLane[0]);
      std::string id, lauf, bahn;
      std::getline(in, id, '|'), std::getline(in, lauf, '|'), std::getline(in, bahn, '|');
      const std::vector<std::string> holder =
          q("SELECT id FROM start WHERE wettkampf = 2 AND lauf = " + lauf + " AND bahn = " + bahn);
      const std::int64_t answer = answerOf(c, 0);
      if (answer == 1 && up >= 0) {
        RC_TAG("fill: the reserve moves up");
        RC_ASSERT(holder == std::vector<std::string>{str(up)});
        RC_ASSERT(q("SELECT COALESCE(ersatz, 0) FROM start WHERE id = " + str(up)) == std::vector<std::string>{"0"});
      } else if (answer == 2) {
        RC_ASSERT(holder.empty());
      } else if (answer != 1) {
        RC_ASSERT(q("SELECT * FROM start WHERE wettkampf = 2 ORDER BY id") == before);
      }
      return;
    }
    if (results || !counted) {
      RC_ASSERT(!wrote);
      RC_ASSERT(q("SELECT * FROM start WHERE wettkampf = 2 ORDER BY id") == before);
      return;
    }
    const std::int64_t unswumAnswer = answerTo(c, " ohne Ergebnis; die Finalisten stehen erst fest");
    if (unswumAnswer >= 0 && unswumAnswer != 1) {
      RC_ASSERT(!wrote);
      return;
    }
    if (e.waiting) {
      RC_TAG("fill: the swim-off waits");
      RC_ASSERT(!wrote);
      RC_ASSERT(told().find("Das Ausschwimmen hat noch keine Ergebnisse (ohne Ergebnis: ") != std::string::npos);
      return;
    }
    const std::int64_t tieAnswer = answerTo(c, "Soll ein Ausschwimmen angesetzt werden");
    RC_ASSERT((tieAnswer >= 0) == e.open);
    const bool allIn = e.open && tieAnswer == 2 && e.room;
    if (e.open && !allIn) {
      RC_TAG(tieAnswer == 1 ? "fill: a swim-off set" : "fill: the tie left open");
      RC_ASSERT(!wrote);
      if (tieAnswer == 1) {
        // The round keeps the request the swim-off came from.
        RC_ASSERT(q("SELECT finalbahnen FROM wettkampf WHERE id = 2") == std::vector<std::string>{str(asked)});
      }
      return;
    }
    const std::int64_t refill = answerTo(c, "Sollen sie durch die Qualifizierten");
    RC_ASSERT((refill >= 0) == held);
    RC_ASSERT(wrote == (!held || refill == 1));
    if (!wrote) return;
    RC_TAG(allIn ? "fill: all tied let in" : "fill: written");
    m.corrected = false;
    // The round holds exactly the model's qualifiers in lanes and its reserves.
    const std::set<std::int64_t>& lanes = allIn ? e.lanesAllIn : e.lanes;
    const std::set<std::int64_t>& reserves = allIn ? e.reservesAllIn : e.reserves;
    const auto set = [&](const std::string& sql) {
      const std::vector<std::int64_t> v = ids(sql);
      return std::set<std::int64_t>(v.begin(), v.end());
    };
    RC_ASSERT(set("SELECT sportler FROM start WHERE wettkampf = 2 AND status = 0 AND lauf >= 0 AND bahn >= 0") == lanes);
    RC_ASSERT(set("SELECT sportler FROM start WHERE wettkampf = 2 AND status = 0 AND COALESCE(ersatz, 0) > 0") ==
              reserves);
    RC_ASSERT(told().find(" wurde mit " + str(static_cast<std::int64_t>(lanes.size())) + " Qualifizierten aus ") !=
              std::string::npos);
    // Each heat holds no more than the lanes asked, but for the tied let in.
    for (const std::string& n : q("SELECT COUNT(*) FROM start WHERE wettkampf = 2 AND lauf >= 0 AND bahn >= 0 AND"
                                  " status = 0 GROUP BY lauf"))
      RC_ASSERT(std::stoll(n) <= (allIn ? w.lanes : fill));
    // The request is kept.
    RC_ASSERT(q("SELECT finalbahnen FROM wettkampf WHERE id = 2") == std::vector<std::string>{str(asked)});
  }

  // Runs one command; the starts it names (the only ones a swum start may change by).
  std::set<std::int64_t> run(const LifeCommand& c, LifeModel& m, const LifeWalk& w) {
    answers.clear();
    shown.clear();
    const std::int64_t swimmers = w.n;
    std::set<std::int64_t> named;
    const std::vector<std::int64_t> finals = ids("SELECT id FROM start WHERE wettkampf = 2 ORDER BY id");
    const auto pick = [&](const std::vector<std::int64_t>& v) { return v.empty() ? -1 : v[static_cast<std::size_t>(c.a) % v.size()]; };
    const auto swimmerOf = [&](std::int64_t start) {
      return std::stoll(q("SELECT sportler FROM start WHERE id = " + str(start))[0]);
    };
    const auto statusOf = [&](std::int64_t start) {
      return std::stoll(q("SELECT status FROM start WHERE id = " + str(start))[0]);
    };
    switch (c.kind) {
      case LifeCommand::Fill:
        fillChecked(c, m, w);
        break;
      case LifeCommand::WithdrawStart:
      case LifeCommand::EnterStart: {
        const std::int64_t start = pick(finals);
        if (start < 0) break;
        named.insert(start);
        const std::int64_t before = statusOf(start);
        const bool swum = hasResult(start);
        RC_ASSERT(wkmeldabWriteStatus(wkmeldRowKey(start, WKMELD_START_ATHLETE), c.kind == LifeCommand::EnterStart ? 1 : 0,
                                      0, 1) == 1);
        // The withdrawal is stored: a start without a result changes between entered and withdrawn,
        // one with a result stays as it was.
        const std::int64_t want = swum ? before : c.kind == LifeCommand::EnterStart ? (before == -3 ? 0 : before) : (before == 0 ? -3 : before);
        RC_ASSERT(statusOf(start) == want);
        if (want == -3) m.withdrawn.insert(swimmerOf(start));
        if (before == -3 && want == 0) m.withdrawn.erase(swimmerOf(start));
        break;
      }
      case LifeCommand::WithdrawSwimmer: {
        const std::int64_t who = 1 + c.a % swimmers;
        const std::vector<std::int64_t> mine = ids("SELECT id FROM start WHERE sportler = " + str(who));
        named.insert(mine.begin(), mine.end());
        const std::vector<std::int64_t> inFinal =
            ids("SELECT id FROM start WHERE wettkampf = 2 AND status = 0 AND sportler = " + str(who));
        std::vector<bool> swum;
        for (std::int64_t s : inFinal) swum.push_back(hasResult(s));
        RC_ASSERT(wkmeldabWriteStatus(wkmeldRowKey(mine.front(), WKMELD_START_ATHLETE), 0, 1, 1) == 1);
        // Every start of hers without a result is withdrawn; in the round she stays withdrawn.
        for (std::size_t i = 0; i < inFinal.size(); ++i) {
          RC_ASSERT(statusOf(inFinal[i]) == (swum[i] ? 0 : -3));
          if (!swum[i]) m.withdrawn.insert(who);
        }
        break;
      }
      case LifeCommand::HeatResult:
        // The heats' results are fixed once the final is filled: a time recorded or taken back.
        if (m.filled) break;
        named.insert(1 + c.a % swimmers);
        wk({"UPDATE start SET endzeit = " + str(c.b % 3 == 0 ? 0 : 3000 + 10 * (c.a % swimmers)) + " WHERE id = " +
            str(1 + c.a % swimmers)});
        break;
      case LifeCommand::HeatCorrect: {
        // A heat's time corrected after the round was filled: the round follows it only when filled
        // again.
        if (!m.filled) break;
        const std::int64_t who = 1 + c.a % swimmers;
        named.insert(who);
        wk({"UPDATE start SET endzeit = " + str(3000 + 10 * (c.b % swimmers)) + " WHERE id = " + str(who)});
        m.corrected = true;
        break;
      }
      case LifeCommand::SwimOffOut: {
        const std::int64_t start = pick(ids("SELECT s.id FROM start s JOIN wettkampf w ON s.wettkampf = w.id"
                                            " WHERE w.art = 4 ORDER BY s.id"));
        if (start < 0) break;
        named.insert(start);
        if (c.b % 2 == 0) {
          RC_TAG("swim-off: withdrawn");
          const bool swum = hasResult(start);
          const std::int64_t before = statusOf(start);
          RC_ASSERT(wkmeldabWriteStatus(wkmeldRowKey(start, WKMELD_START_ATHLETE), 0, 0, 1) == 1);
          RC_ASSERT(statusOf(start) == (swum || before != 0 ? before : -3));
        } else {
          RC_TAG("swim-off: not started");
          wk({"UPDATE start SET status = -2, endzeit = 0 WHERE id = " + str(start)});
        }
        break;
      }
      case LifeCommand::HeatTie: {
        if (m.filled) break;
        const std::int64_t who = 1 + c.a % swimmers, other = 1 + c.b % swimmers;
        named.insert(who);
        wk({"UPDATE start SET endzeit = (SELECT o.endzeit FROM start o WHERE o.id = " + str(other) + ") WHERE id = " +
            str(who)});
        break;
      }
      case LifeCommand::SwimOffResult: {
        const std::int64_t start = pick(ids("SELECT s.id FROM start s JOIN wettkampf w ON s.wettkampf = w.id"
                                            " WHERE w.art = 4 ORDER BY s.id"));
        if (start < 0) break;
        named.insert(start);
        // Three times only, so a swim-off ends tied again now and then; 0 takes the time back.
        wk({"UPDATE start SET endzeit = " + str(c.b % 4 == 3 ? 0 : 2900 + 10 * (c.b % 3)) + " WHERE id = " +
            str(start)});
        break;
      }
      case LifeCommand::FinalResult: {
        const std::int64_t start =
            pick(ids("SELECT id FROM start WHERE wettkampf = 2 AND status = 0 AND lauf >= 0 AND bahn >= 0 ORDER BY id"));
        if (start < 0) break;
        named.insert(start);
        wk({"UPDATE start SET endzeit = " + str(2900 + c.b) + " WHERE id = " + str(start)});
        break;
      }
      case LifeCommand::EditorSwap: {
        // A reserve waiting (withdrawn or not) given the lane of any start of the final holding one.
        const std::int64_t start = pick(ids("SELECT id FROM start WHERE wettkampf = 2 AND COALESCE(ersatz, 0) > 0"
                                            " AND (lauf < 0 OR bahn < 0) ORDER BY id"));
        const std::vector<std::int64_t> lanes =
            ids("SELECT id FROM start WHERE wettkampf = 2 AND lauf >= 0 AND bahn >= 0 ORDER BY id");
        if (start < 0 || lanes.empty()) break;
        const std::int64_t holder = lanes[static_cast<std::size_t>(c.b) % lanes.size()];
        named.insert({start, holder});
        const std::vector<std::string> was = q("SELECT * FROM start ORDER BY id");
        const std::int64_t lauf = std::stoll(q("SELECT lauf FROM start WHERE id = " + str(holder))[0]);
        const std::int64_t bahn = std::stoll(q("SELECT bahn FROM start WHERE id = " + str(holder))[0]);
        const std::int64_t zeit = std::stoll(q("SELECT meldezeit FROM start WHERE id = " + str(start))[0]);
        const bool swum = hasResult(holder);
        const bool gone = statusOf(start) == -3 && statusOf(holder) != -3;
        const int done = wkmeergeditWriteStart(start, lauf, bahn, zeit, WkcoreTaken::Swap);
        // Done, or refused with its reason and nothing written; a finalist who has swum keeps her lane,
        // a withdrawn start takes nobody's.
        RC_ASSERT(done == 1 || done == 0);
        if (swum || gone) RC_ASSERT(done == 0);
        if (done == 0) {
          RC_TAG("swap refused");
          RC_ASSERT(q("SELECT * FROM start ORDER BY id") == was);
          RC_ASSERT(told().find(gone   ? " ist abgemeldet und kein "
                                : swum ? " tauscht nicht mit einem Start, der bereits ein Ergebnis hat"
                                       : " tauscht nur mit einem Start ") != std::string::npos);
        }
        m.swapped = m.swapped || done == 1;
        break;
      }
      case LifeCommand::SeedMeet:
      case LifeCommand::SeedFinal: {
        answers["Läufe setzen"].push_back(c.ask.empty() ? 1 : c.ask.front());
        WKSETZEN_AUFTRAG a;
        a.iVeranstaltung = 1;
        if (c.kind == LifeCommand::SeedFinal) {
          a.umfang = WksetzenUmfang::Wettkampf;
          a.iWettkampf = 2;
        }
        wksetzenSeed(a);
        break;
      }
    }
    return named;
  }

  // Builds the walk's meet and runs its commands, checking the invariants after each.
  void walk(const struct LifeWalk& w);

  // The invariants of a round.
  // The final's starts: id -> "status|ersatz".
  static std::map<std::int64_t, std::string> marks() {
    std::map<std::int64_t, std::string> out;
    for (const std::string& r : q("SELECT id || '#' || status || '|' || COALESCE(ersatz, 0) FROM start WHERE wettkampf = 2"))
      out[std::stoll(r.substr(0, r.find('#')))] = r.substr(r.find('#') + 1);
    return out;
  }

  // The invariants of a round. The walk's swimmers are born in 2010 (an open final) or in 2010 and
  // 2011 (a final per birth year), so a ranking of the final is a birth year.
  void check(const LifeModel& m, const std::map<std::int64_t, std::string>& before, const std::set<std::int64_t>& named,
             const std::map<std::int64_t, std::string>& marksBefore) {
    // Every swimmer once in each event: the final, each swim-off.
    RC_ASSERT(q("SELECT wettkampf, sportler FROM start GROUP BY wettkampf, sportler HAVING COUNT(*) > 1").empty());
    // The reserves waiting (not withdrawn) of each ranking carry distinct marks 1, 2, in the order of
    // their heat times unless the host swapped them by hand.
    const std::vector<std::string> reserves =
        q("SELECT (p.datum / 10000) || '|' || f.ersatz || '|' || h.endzeit FROM start f JOIN start h ON h.wettkampf = 1"
          " AND h.sportler = f.sportler JOIN sportler p ON p.id = f.sportler"
          " WHERE f.wettkampf = 2 AND COALESCE(f.ersatz, 0) > 0 AND f.status <> -3 ORDER BY p.datum / 10000, f.ersatz");
    const auto field = [](const std::string& r, int k) {
      std::stringstream in(r);
      std::string x;
      for (int i = 0; i <= k; ++i) std::getline(in, x, '|');
      return std::stoll(x);
    };
    for (std::size_t i = 0; i < reserves.size(); ++i) {
      const std::int64_t mark = field(reserves[i], 1);
      RC_ASSERT(mark >= 1 && mark <= 2);
      if (i == 0 || field(reserves[i], 0) != field(reserves[i - 1], 0)) continue;
      RC_ASSERT(mark > field(reserves[i - 1], 1));
      if (!m.swapped && !m.corrected) RC_ASSERT(field(reserves[i], 2) >= field(reserves[i - 1], 2));
    }
    // No command makes a withdrawn start a reserve: it keeps the mark it had or, put into a lane by
    // hand, none.
    const std::map<std::int64_t, std::string> marksAfter = marks();
    for (const auto& [id, was] : marksBefore)
      if (was.rfind("-3|", 0) == 0 && marksAfter.count(id) && marksAfter.at(id).rfind("-3|", 0) == 0)
        RC_ASSERT(marksAfter.at(id) == was || marksAfter.at(id) == "-3|0");
    // One start per lane.
    RC_ASSERT(q("SELECT lauf, bahn FROM start WHERE lauf >= 0 AND bahn >= 0 GROUP BY lauf, bahn HAVING COUNT(*) > 1")
                  .empty());
    // Reserves hold no lane.
    RC_ASSERT(q("SELECT id FROM start WHERE COALESCE(ersatz, 0) > 0 AND lauf >= 0 AND bahn >= 0").empty());
    // No withdrawn swimmer swims in the final; the withdrawn start stays withdrawn.
    for (std::int64_t who : m.withdrawn) {
      RC_ASSERT(q("SELECT id FROM start WHERE wettkampf = 2 AND status <> -3 AND sportler = " + str(who)).empty());
      RC_ASSERT(!q("SELECT id FROM start WHERE wettkampf = 2 AND sportler = " + str(who)).empty());
    }
    // No swum start changed heat, lane, status or time by a command that did not name it.
    const std::map<std::int64_t, std::string> after = swum();
    for (const auto& [id, was] : before)
      if (!named.count(id)) {
        const auto it = after.find(id);
        RC_ASSERT(it != after.end());
        RC_ASSERT(it->second == was);
      }
    // The model's withdrawals are the round's.
    const std::vector<std::int64_t> out = ids("SELECT sportler FROM start WHERE wettkampf = 2 AND status = -3");
    RC_ASSERT(std::set<std::int64_t>(out.begin(), out.end()) == m.withdrawn);
    // A heat's time corrected after the fill holds until the round is filled again.
    if (m.corrected) return;
    // The finalists are the best counted results of the heats: nobody placed better than a
    // swimming finalist of the same ranking is left without a start in the final.
    const std::vector<std::string> better =
        q("SELECT h.sportler FROM start h WHERE h.wettkampf = 1 AND h.status = 0 AND h.endzeit > 0"
          " AND NOT EXISTS (SELECT 1 FROM start f WHERE f.wettkampf = 2 AND f.sportler = h.sportler)"
          " AND EXISTS (SELECT 1 FROM start f JOIN start fh ON fh.wettkampf = 1 AND fh.sportler = f.sportler"
          " WHERE f.wettkampf = 2 AND f.status = 0 AND COALESCE(f.ersatz, 0) = 0 AND f.lauf >= 0 AND f.bahn >= 0"
          " AND fh.status = 0 AND fh.endzeit > h.endzeit AND " + sameYear("f.sportler", "h.sportler") + ")");
    RC_ASSERT(better.empty());
  }

  // Two swimmers of one ranking: born in the same year.
  static std::string sameYear(const std::string& a, const std::string& b) {
    return "(SELECT datum / 10000 FROM sportler WHERE id = " + a + ") = (SELECT datum / 10000 FROM sportler WHERE id = " +
           b + ")";
  }

  // Whether the last command's fill wrote the final (its plan, reserve marks included).
  bool wroteFinal() const {
    bool wrote = false;
    for (const auto& box : shown)
      for (const DbCapturedMessage& msg : box.messages)
        wrote = wrote || (msg.text.find(" wurde mit ") != std::string::npos &&
                          msg.text.find(" Qualifizierten aus ") != std::string::npos);
    return wrote;
  }

  // Right after a fill that wrote the final: a tie at the cut was not decided by the name. Of two
  // swimmers of the heats with the same counted time, one swimming in the final and one not (nor
  // withdrawn from it), the latest swim-off that holds both placed the one in the final better.
  void checkTies() {
    if (!wroteFinal()) return;
    const std::vector<std::string> pairs =
        q("SELECT a.sportler || '|' || b.sportler FROM start a JOIN start b ON b.wettkampf = 1 AND b.endzeit = a.endzeit"
          " AND b.sportler <> a.sportler AND b.status = 0"
          " WHERE a.wettkampf = 1 AND a.status = 0 AND a.endzeit > 0"
          " AND EXISTS (SELECT 1 FROM start f WHERE f.wettkampf = 2 AND f.sportler = a.sportler AND f.status = 0"
          " AND COALESCE(f.ersatz, 0) = 0 AND f.lauf >= 0 AND f.bahn >= 0)"
          " AND NOT EXISTS (SELECT 1 FROM start f WHERE f.wettkampf = 2 AND f.sportler = b.sportler"
          " AND (f.status = -3 OR (COALESCE(f.ersatz, 0) = 0 AND f.lauf >= 0 AND f.bahn >= 0)))"
          " AND " + sameYear("a.sportler", "b.sportler"));
    for (const std::string& p : pairs) {
      const std::string a = p.substr(0, p.find('|')), b = p.substr(p.find('|') + 1);
      const std::vector<std::string> off =
          q("SELECT MAX(w.id) FROM wettkampf w WHERE w.art = 4 AND w.quali = 2"
            " AND EXISTS (SELECT 1 FROM start s WHERE s.wettkampf = w.id AND s.sportler = " + a + ")"
            " AND EXISTS (SELECT 1 FROM start s WHERE s.wettkampf = w.id AND s.sportler = " + b + ")");
      RC_ASSERT(!off.empty() && off[0] != "NULL");
      const auto timeIn = [&](const std::string& who) {
        const std::vector<std::string> t =
            q("SELECT CASE WHEN status = 0 AND endzeit > 0 THEN endzeit ELSE 0 END || '|' || status"
              " FROM start WHERE wettkampf = " + off[0] + " AND sportler = " + who);
        RC_ASSERT(!t.empty());
        return std::make_pair(std::stoll(t[0].substr(0, t[0].find('|'))), std::stoll(t[0].substr(t[0].find('|') + 1)));
      };
      // The one swimming was there; the other was out of the swim-off or beaten in it.
      const auto [ta, sa] = timeIn(a);
      const auto [tb, sb] = timeIn(b);
      RC_ASSERT(sa == 0);
      RC_ASSERT(sb != 0 || (ta > 0 && tb > 0 && ta < tb));
    }
  }
};


void WkfinaleModelTest::walk(const LifeWalk& w) {
  wk({"DELETE FROM start", "DELETE FROM lauf", "DELETE FROM standardwertung", "DELETE FROM sportler",
      "DELETE FROM verein", "DELETE FROM wettkampf", "DELETE FROM abschnitt", "DELETE FROM veranstaltung",
      "DELETE FROM anlage"});
  std::vector<LifeSwimmer> field = fieldOf(static_cast<int>(w.n));
  const std::int64_t step = w.perAge ? 2 : 1;
  for (std::int64_t i = w.tieFrom; i < w.tieFrom + w.tieSize && i * step < w.n; ++i)
    field[static_cast<std::size_t>(i * step)].zeit = field[static_cast<std::size_t>(w.tieFrom * step)].zeit;
  if (w.perAge)
    for (std::size_t i = 1; i < field.size(); i += 2) field[i].year = 2011;
  build({w.lanes, field, w.perAge ? std::vector<std::pair<std::int64_t, std::int64_t>>{{2010, 2010}, {2011, 2011}}
                                  : std::vector<std::pair<std::int64_t, std::int64_t>>{},
         {}});
  wk({"UPDATE wettkampf SET finalbahnen = " + str(w.finalLanes) + " WHERE id = 2"});
  if (w.semi) wk({"UPDATE wettkampf SET art = 2, maxlaeufe = 2 WHERE id = 2"});
  LifeModel m;
  for (const LifeCommand& c : w.commands) {
    const std::map<std::int64_t, std::string> before = swum();
    const std::map<std::int64_t, std::string> marksBefore = marks();
    const std::set<std::int64_t> named = run(c, m, w);
    if (c.kind == LifeCommand::Fill && wroteFinal()) m.swapped = false;
    check(m, before, named, marksBefore);
    if (c.kind == LifeCommand::Fill) checkTies();
  }
}

// The walk's meet and commands, every value drawn alike at any size and tagged; `drawn` collects
// what was drawn.
LifeWalk drawWalk(std::set<std::string>* drawn = nullptr) {
  const auto note = [&](const std::string& what) {
    if (drawn) drawn->insert(what);
  };
  LifeWalk w;
  // A pool of 5 to 7 lanes, a round of up to two lanes fewer (free lanes let tied swimmers all in);
  // every third walk a final per birth year, of twice the swimmers; every third of the others two
  // semi-finals.
  w.lanes = *rc::gen::element<std::int64_t>(5, 6, 7);
  w.finalLanes = w.lanes - *rc::gen::element<std::int64_t>(0, 1, 2);
  w.perAge = *rc::gen::element(0, 1, 2) == 0;
  w.semi = !w.perAge && *rc::gen::element(0, 1, 2) == 0;
  const std::int64_t places = w.finalLanes * (w.semi ? 2 : 1);
  w.n = (places + *rc::gen::elementOf(std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7})) * (w.perAge ? 2 : 1);
  // Equal times about the cut: from the place before the last qualifying one, 1 (no tie) to 4 alike.
  w.tieFrom = places - *rc::gen::element<std::int64_t>(0, 1, 2);
  w.tieSize = *rc::gen::element<std::int64_t>(1, 2, 3, 4);
  w.commands = *rc::gen::resize(20, rc::gen::arbitrary<std::vector<LifeCommand>>());
  const std::string round = w.perAge ? "final per birth year" : w.semi ? "semi-finals" : "final";
  RC_TAG(round);
  note(round);
  note("lanes " + std::to_string(w.lanes));
  note("free lanes " + std::to_string(w.lanes - w.finalLanes));
  note("tie " + std::to_string(w.tieSize));
  for (const LifeCommand& c : w.commands) {
    note(kKindNames[c.kind]);
    for (int x : c.ask) note("answer " + std::to_string(x));
    if (c.kind == LifeCommand::Fill) note("request " + std::to_string(c.request));
    if (c.kind == LifeCommand::SwimOffOut) note(c.b % 2 == 0 ? "swim-off withdrawn" : "swim-off not started");
  }
  return w;
}

TEST_F(WkfinaleModelTest, ARoundThroughRandomCommandsKeepsItsInvariants) {
  const bool ok = rc::check("a round's life", [this] { walk(drawWalk()); });
  EXPECT_TRUE(ok);
}

// At the size the tests run, the walk draws every command, answer, lane request, round and shape.
TEST(WkfinaleWalkDraws, EveryCommandAndValueIsDrawn) {
  std::set<std::string> drawn;
  EXPECT_TRUE(rc::check("the walk's draws", [&] { drawWalk(&drawn); }));
  std::set<std::string> all = {"final", "final per birth year", "semi-finals", "swim-off withdrawn",
                               "swim-off not started"};
  for (const char* k : kKindNames) all.insert(k);
  for (int x : {0, 1, 2, 3}) all.insert("answer " + std::to_string(x));
  for (int x : {-1, 0, 1, 2}) all.insert("request " + std::to_string(x));
  for (int x : {5, 6, 7}) all.insert("lanes " + std::to_string(x));
  for (int x : {0, 1, 2}) all.insert("free lanes " + std::to_string(x));
  for (int x : {1, 2, 3, 4}) all.insert("tie " + std::to_string(x));
  for (const std::string& a : all) EXPECT_TRUE(drawn.count(a)) << a;
}

// The sequences the walk found failing, each a row.
TEST_F(WkfinaleModelTest, TheSequencesTheWalkFoundStayMended) {
  using C = LifeCommand;
  const std::vector<std::pair<const char*, LifeWalk>> rows = {
      // S01 withdrawn from the final, the 1st reserve given S01's lane in the start-list editor:
      // S01 took the reserve's mark (a withdrawn swimmer read as a reserve). Now S01 leaves the lane
      // withdrawn and without mark.
      {"a reserve swapped onto a withdrawn holder made it a reserve",
       {5, 4, 8, 2, 1, {{C::Fill, 0, 0, {}}, {C::WithdrawStart, 0, 0, {}}, {C::EditorSwap, 0, 0, {}}}}},
      // A final per birth year: the 1st reserve of 2010 given a 2011 finalist's lane. The finalist
      // became 1st reserve too, and 2011 had two. Now the swap is refused.
      {"a reserve swapped across the rankings of a final per age group",
       {5, 4, 12, 2, 1, {{C::Fill, 0, 0, {}}, {C::EditorSwap, 0, 4, {}}}, true}},
      // RC_PARAMS="seed=1216 max_success=3000": S03 swam the final on lane 2, the 1st reserve was
      // swapped onto her lane in the start-list editor and S03 became the 1st reserve; with S01
      // withdrawn the next fill moved S03 up with her time onto S01's lane. Now the swap is refused.
      {"a reserve swapped onto a finalist who has swum",
       {5, 4, 8, 2, 1,
        {{C::Fill, 0, 0, {}}, {C::FinalResult, 0, 0, {}}, {C::WithdrawStart, 1, 0, {}}, {C::EditorSwap, 0, 0, {}},
         {C::Fill, 0, 0, {}}}}},
      // RC_PARAMS="seed=1216 max_success=3000" again: S02 swapped out of her lane became the 2nd
      // reserve, was withdrawn and kept the mark; the refill gave S09 the 2nd reserve, and S02 swapped
      // onto a lane passed her old mark to its holder: two 2nd reserves. Now the swap is refused.
      {"a withdrawn start's old mark passed on by a swap",
       {6, 6, 10, 4, 3,
        {{C::Fill, 9, 2, {}, 2}, {C::HeatCorrect, 2, 9, {}}, {C::Fill, 4, 3, {}, 1}, {C::EditorSwap, 9, 14, {}},
         {C::WithdrawStart, 14, 10, {}}, {C::Fill, 16, 2, {}}, {C::EditorSwap, 3, 4, {}}}}},
      // RC_PARAMS="seed=1216 max_success=3000", a third time: S03 and S07 out of a swim-off of four for
      // one place (S03 withdrawn, with a time recorded all the same): the reserves among those out
      // followed the places list's order of unplaced starts, not the heats'.
      {"the reserves among those out of a swim-off",
       {6, 5, 7, 4, 3,
        {{C::HeatTie, 16, 19, {}}, {C::Fill, 9, 3, {}}, {C::WithdrawSwimmer, 9, 7, {}}, {C::SwimOffResult, 17, 5, {}},
         {C::WithdrawSwimmer, 6, 14, {}}, {C::SwimOffResult, 14, 9, {}}, {C::SwimOffResult, 0, 0, {}},
         {C::Fill, 0, 7, {}, 2}}}},
      // S04 and S05 tied for the last place swim off; then a heat time corrected ties S01 with them
      // for the last two places. The swim-off, which S01 never swam, decided the new tie: S01 became
      // a reserve by it. Now the tie is asked anew (the unanswered box sets a swim-off of all three).
      {"a swim-off decided a tie it did not hold whole",
       {5, 4, 9, 2, 3,
        {{C::HeatTie, 2, 0, {}}, {C::Fill, 0, 0, {}}, {C::SwimOffResult, 0, 0, {}}, {C::SwimOffResult, 3, 0, {}},
         {C::HeatTie, 0, 3, {}}, {C::Fill, 0, 0, {}}}}},
  };
  for (const auto& [what, w] : rows) {
    SCOPED_TRACE(what);
    // A broken invariant throws rapidcheck's result.
    EXPECT_NO_THROW(walk(w));
  }
  // The final waits for the new swim-off of all three.
  EXPECT_EQ(finalState(), std::vector<std::string>{});
  EXPECT_EQ(q("SELECT p.name FROM start s JOIN sportler p ON s.sportler = p.id WHERE s.wettkampf ="
              " (SELECT MAX(id) FROM wettkampf WHERE art = 4) ORDER BY p.name"),
            (std::vector<std::string>{"S01", "S04", "S05"}));
}

}  // namespace
