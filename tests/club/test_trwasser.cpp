// Water units without the page: program lines read, checked and written back, and the storage of a
// unit with its tasks, shares and attendance.
#include <cstdio>

#include "app/misc.h"
#include "club/trwasser.h"
#include "verein_test.h"

namespace {

// The classes of a task that are not 0, such as "Br=50 Fr=50 Ges=100", from the metres or fractions.
std::string parts(const TRWASSER_AUFGABE& t, bool fractions) {
  // Indexed by the same k as kTrwasserKlassen, so both must keep one order, and TRWASSER_KLASSEN
  // must not exceed these eleven names. The output follows this order and not the typed one:
  // "50%Fr 50%Br" gives "Br=50 Fr=50".
  static const char* const kNames[] = {"De", "Ru", "Br", "Fr", "HS", "NS", "Sko", "Ar", "Be", "Str", "Ges"};
  std::string out;
  for (int k = 0; k < TRWASSER_KLASSEN; ++k) {
    const float v = fractions ? t.*kTrwasserKlassen[k].anteil : t.*kTrwasserKlassen[k].meter;
    if (v == 0.0f) continue;
    char buf[32];
    // %g drops trailing zeros and keeps six significant digits, so 100 prints as "100", 12.5 as
    // "12.5", and the float nearest 0.33 still as "0.33".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    out += (out.empty() ? "" : " ") + std::string(kNames[k]) + "=" + buf;
  }
  return out;
}

// One line and all that parsing must make of it. The metres belong to a single repetition, so
// 4x100m with 50%Fr expects Fr=50 and not 200. The pointers own nothing: a message built at run
// time must outlive the table.
struct LineCase {
  const char* line;
  const char* message;  // "" for a valid task
  std::int64_t bz, wdh, meter, dauer;
  const char* anm;
  const char* metres;
  const char* fractions;
};

// A refused line still fills the task with what could be read, so refused rows have expected
// values too. Ges metres are what arms, legs and Str leave over: 50 m with 25%Be gives 50 - 12.5 =
// 37.5. The Ges fraction stays 0 unless the line itself names Ges.
TEST(TrwasserLine, ReadsEveryLineOfTheTable) {
  const std::string zone0 = "Falscher Bereich f\xC3\xBCr Belastungszone: 0";
  // Expected when strokes are named but do not add up to the length: 50%Fr covers only 50 of 100
  // m. A line that names no stroke passes.
  const std::string strokes =
      "Die Teilmeterangaben f\xC3\xBCr die Schwimmarten stimmen nicht mit der Gesamtmeteranzahl \xC3\xBC"
      "berein.";
  // The same check for the body parts: 50%Ges leaves 50 of 100 m without a part. 150%Be passes,
  // because the derived Ges of -50 brings the sum back to 100.
  const std::string body =
      "Die Teilmeterangaben f\xC3\xBCr die Teilbewegungen stimmen nicht mit der Gesamtmeteranzahl \xC3\xBC"
      "berein.";
  const LineCase cases[] = {
      {"BZ2 4x100m 50%Fr 50%Br 2min (locker)", "", 2, 4, 100, 2, "locker", "Br=50 Fr=50 Ges=100", "Br=0.5 Fr=0.5"},
      {"BZ1 400m Lg", "", 1, 1, 400, 0, "", "De=100 Ru=100 Br=100 Fr=100 Ges=400",
       "De=0.25 Ru=0.25 Br=0.25 Fr=0.25"},
      {"BZ3 8x50m Fr 25%Be", "", 3, 8, 50, 0, "", "Fr=50 Be=12.5 Ges=37.5", "Fr=1 Be=0.25"},
      {"BZ2 100m 50%Lg 50%Fr", "", 2, 1, 100, 0, "", "De=12.5 Ru=12.5 Br=12.5 Fr=62.5 Ges=100",
       "De=0.125 Ru=0.125 Br=0.125 Fr=0.625"},
      {"4x100m Fr", zone0.c_str(), 0, 4, 100, 0, "", "Fr=100 Ges=100", "Fr=1"},
      {"BZ9 4x100m Fr", zone0.c_str(), 0, 4, 100, 0, "", "Fr=100 Ges=100", "Fr=1"},
      {"BZ2 Fr", "Keine Gesamtmeteranzahl gefunden.", 2, 1, 0, 0, "", "", "Fr=1"},
      {"BZ2 0m", "Keine Gesamtmeteranzahl gefunden.", 2, 1, 0, 0, "", "", ""},  // 0 m read as no total
      {"BZ2 100m 50%Fr", strokes.c_str(), 2, 1, 100, 0, "", "Fr=50 Ges=100", "Fr=0.5"},
      {"BZ2 100m 50%Ges", body.c_str(), 2, 1, 100, 0, "", "Ges=50", "Ges=0.5"},
      {"BZ2 4 x 100m", "", 2, 1, 100, 0, "", "Ges=100", ""},
      {"BZ2 10min", "", 2, 1, 10, 10, "", "Ges=10", ""},
      {"BZ2 100m Brust", "", 2, 1, 100, 0, "", "Br=100 Ges=100", "Br=1"},
      {"BZ2 100m (Brust)", "", 2, 1, 100, 0, "Brust", "Ges=100", ""},
      {"BZ2 100m (locker Brust)", "", 2, 1, 100, 0, "locker Brust", "Br=100 Ges=100", "Br=1"},
      {"BZ2 100m 33%Fr 33%Br 34%R\xC3\xBC", "", 2, 1, 100, 0, "", "Ru=34 Br=33 Fr=33 Ges=100",
       "Ru=0.34 Br=0.33 Fr=0.33"},
      {"BZ2 100m 150%Be", "", 2, 1, 100, 0, "", "Be=150 Ges=-50", "Be=1.5"},
      {"BZ2 100m Schmetterling", "", 2, 1, 100, 0, "", "De=100 Ges=100", "De=1"},
  };
  for (const LineCase& c : cases) {
    TRWASSER_AUFGABE t;
    // Starts with a text no case expects, so a valid line passes only if the parser clears the
    // message itself.
    std::string message = "unset";
    const int valid = trwasserParseLine(c.line, t, &message);
    EXPECT_EQ(message, c.message) << c.line;
    EXPECT_EQ(valid, message.empty() ? 1 : 0) << c.line;
    EXPECT_EQ(t.iBz, c.bz) << c.line;
    EXPECT_EQ(t.iWiederholung, c.wdh) << c.line;
    EXPECT_EQ(t.iMeter, c.meter) << c.line;
    EXPECT_EQ(t.iDauer, c.dauer) << c.line;
    EXPECT_EQ(t.zAnm, c.anm) << c.line;
    EXPECT_EQ(parts(t, false), c.metres) << c.line;
    EXPECT_EQ(parts(t, true), c.fractions) << c.line;
    // Parsing hands out no database id, whether the line is valid or refused.
    EXPECT_EQ(t.iId, 0) << c.line;
  }
}

// A number beyond its rule refuses the line with the rule's message; no total overflows, not even
// from counts stored before they were checked.
TEST(TrwasserLine, NumbersBeyondTheirRulesAreRefused) {
  // The expected texts come from the same helper and rules, so these cases pin down which number
  // is quoted, under which rule and which label. The limits lie just below the refused values: 999
  // repetitions and 1000 percent are still read.
  const std::pair<const char*, std::string> cases[] = {
      {"BZ2 99999999999999999999x100m Kraul", miscNumberMessage("99999999999999999999", kMiscNumberCount, "Wiederholungen")},
      {"BZ2 1000x100m", miscNumberMessage("1000", kMiscNumberCount, "Wiederholungen")},
      // A share reads its last four digits.
      {"BZ2 100m 99999999999999999999%Fr", miscNumberMessage("9999", kMiscNumberPercent, "Anteil")},
      {"BZ2 100m 1001%Fr", miscNumberMessage("1001", kMiscNumberPercent, "Anteil")},
  };
  for (const auto& [line, message] : cases) {
    TRWASSER_AUFGABE t;
    std::string said;
    EXPECT_EQ(trwasserParseLine(line, t, &said), 0) << line;
    EXPECT_EQ(said, message) << line;
  }
  // Filled by hand to get round the parser's checks, as a row already in the database would.
  TRWASSER_AUFGABE stored;
  stored.iWiederholung = INT64_MAX;
  stored.iMeter = 100;
  stored.iDauer = INT64_MAX;
  // The count is held to 999 before it is multiplied: 999 x 100 m = 99900 m.
  EXPECT_EQ(trwasserTotalMetresText({stored}), "Gesamtmeter: 99900 m");
  // Two durations of INT64_MAX cannot be added in 64 bits. A minus sign in the text would show
  // that the sum had wrapped round.
  EXPECT_EQ(trwasserTotalMinutesText({stored, stored}).find('-'), std::string::npos);
}

// Input the grammar reads in its own way. A count needs a small x and a value above 0, otherwise
// it is 1. A comment runs from the first opening bracket to the last closing one. Str takes its
// metres from Ges: 25 m of Str leave 0, so Ges is not listed.
TEST(TrwasserLine, QuirksOfTheGrammar) {
  struct {
    const char* line;
    std::int64_t meter, wdh, dauer;
    const char* anm;
    const char* metres;
  } cases[] = {
      // Five digits: the last four; the m of a comment counts when no other number stands before an m.
      {"BZ2 12345m", 2345, 1, 0, "", "Ges=2345"},
      {"BZ2 3X50m Fr", 50, 1, 0, "", "Fr=50 Ges=50"},
      {"BZ2 0x50m", 50, 1, 0, "", "Ges=50"},
      {"BZ2 200m 2min, locker", 200, 1, 0, "", "Ges=200"},
      {"BZ2 200m ( 1 Bahn )", 200, 1, 0, " 1 Bahn ", "Ges=200"},
      {"BZ2 100m (x) [Br] (y)", 100, 1, 0, "x) [Br] (y", "Ges=100"},
      // A percentage in brackets counts, a word glued to a letter does not; Lagen twice adds up.
      {"BZ2 100m (50%Fr 50%Br)", 100, 1, 0, "50%Fr 50%Br", "Br=50 Fr=50 Ges=100"},
      {"BZ2 100m xFr", 100, 1, 0, "", "Ges=100"},
      {"BZ2 100m 50%Lg 50%Lagen", 100, 1, 0, "", "De=25 Ru=25 Br=25 Fr=25 Ges=100"},
      {"BZ2 100m Hs", 100, 1, 0, "", "Ges=100"},
      {"BZ2 100m Hauptschwimmart 50%Arme", 100, 1, 0, "", "HS=100 Ar=50 Ges=50"},
      {"bZ8 2x25m 3min Str", 25, 2, 3, "", "Str=25"},
      // The largest count and share their rules allow.
      {"BZ2 999x100m", 100, 999, 0, "", "Ges=100"},
      {"BZ2 100m 1000%Be", 100, 1, 0, "", "Be=1000 Ges=-900"},
  };
  for (const auto& c : cases) {
    TRWASSER_AUFGABE t;
    // The result is left unchecked on purpose of scope: this table is about the fields read, not
    // about acceptance.
    trwasserParseLine(c.line, t);
    EXPECT_EQ(t.iMeter, c.meter) << c.line;
    EXPECT_EQ(t.iWiederholung, c.wdh) << c.line;
    EXPECT_EQ(t.iDauer, c.dauer) << c.line;
    EXPECT_EQ(t.zAnm, c.anm) << c.line;
    EXPECT_EQ(parts(t, false), c.metres) << c.line;
  }
}

// The written form puts the classes in class order, always states the count and gives a lone
// stroke its 100%: "8x50m Fr" becomes "8x50m 100%Fr". Ges appears only if the task carries a
// fraction for it.
TEST(TrwasserLine, CanonicalLineReadsBackToTheSameTask) {
  struct {
    const char* line;
    const char* canonical;
  } cases[] = {
      {"BZ2 4x100m 50%Fr 50%Br 2min (locker)", "BZ2 4x100m 50%Br 50%Fr 2min (locker)"},
      {"BZ1 400m Lg", "BZ1 1x400m 25%De 25%R\xC3\xBC 25%Br 25%Fr"},
      {"BZ3 8x50m Fr 25%Be", "BZ3 8x50m 100%Fr 25%Be"},
      {"bz5 2x50m Hauptschwimmart 100%Ges (Bahn 3 o'clock)", "BZ5 2x50m 100%HS 100%Ges (Bahn 3 o'clock)"},
      {"BZ2 10min", "BZ2 1x10m 10min"},
  };
  for (const auto& c : cases) {
    TRWASSER_AUFGABE t;
    ASSERT_EQ(trwasserParseLine(c.line, t), 1) << c.line;
    EXPECT_EQ(trwasserFormatTask(t), c.canonical) << c.line;
    TRWASSER_AUFGABE again;
    // Writing the task that was read back must give the same text again, so selecting and
    // accepting a line repeatedly cannot make it drift. The metres are compared as well, since the
    // line holds them only as shares.
    ASSERT_EQ(trwasserParseLine(trwasserFormatTask(t), again), 1) << c.line;
    EXPECT_EQ(trwasserFormatTask(again), c.canonical) << c.line;
    EXPECT_EQ(parts(again, false), parts(t, false)) << c.line;
  }
}

// The flag of trwasserPartsText picks the group: false for the strokes, true for arms, legs, Str
// and Gesamt. Both describe one repetition.
TEST(TrwasserLine, ListTextsTotalsAndZoneColours) {
  TRWASSER_AUFGABE a, b;
  ASSERT_EQ(trwasserParseLine("BZ2 4x100m 50%Fr 50%Br 2min (locker)", a), 1);
  ASSERT_EQ(trwasserParseLine("BZ8 2x50m De 25%Ar 25%Be 3min", b), 1);
  EXPECT_EQ(trwasserPartsText(a, false), "50 m Brust; 50 m Freistil");
  EXPECT_EQ(trwasserPartsText(a, true), "100 m Gesamt");
  EXPECT_EQ(trwasserPartsText(b, false), "50 m Delphin");
  EXPECT_EQ(trwasserPartsText(b, true), "12 m Arme; 12 m Beine; 25 m Gesamt");  // 12.5 printed as C does
  // Metres are multiplied by the repetitions: 4 x 100 + 2 x 50 = 500.
  EXPECT_EQ(trwasserTotalMetresText({a, b}), "Gesamtmeter: 500 m");
  // Minutes are not multiplied: 2 + 3 = 5, although the tasks are repeated 4 and 2 times.
  EXPECT_EQ(trwasserTotalMinutesText({a, b}), "Gesamtdauer: 5 min");
  EXPECT_EQ(trwasserTotalMetresText({}), "Gesamtmeter: 0 m");
  EXPECT_EQ(trwasserZoneColour(1), 0xD6F0FB);
  EXPECT_EQ(trwasserZoneColour(2), 0xB4E3F9);  // 180, 227, 249
  EXPECT_EQ(trwasserZoneColour(8), 0x0E8CC6);
  // Zones outside 1 to 8 have no colour; -1 cannot be mistaken for one, since the colours fill
  // only the low 24 bits.
  EXPECT_EQ(trwasserZoneColour(0), -1);
  EXPECT_EQ(trwasserZoneColour(9), -1);
}

// Strokes and body parts are rounded as two separate groups, each of which must keep its sum.
// 12.5, 12.5, 12.5 and 62.5 become 13, 13, 12 and 62, which is 100 again. A group without any
// share stays at 0.
TEST(TrwasserLine, WholePercentsKeepEachGroupsSum) {
  struct {
    const char* line;
    std::vector<std::int64_t> percents;  // class order
  } cases[] = {
      // Rounding each alone would give 12/12/12/62 (98).
      {"BZ2 100m 50%Lg 50%Fr", {13, 13, 12, 62, 0, 0, 0, 0, 0, 0, 100}},
      {"BZ2 100m 33%Fr 33%Br 34%R\xC3\xBC", {0, 34, 33, 33, 0, 0, 0, 0, 0, 0, 100}},
      {"BZ3 8x50m Fr 25%Be", {0, 0, 0, 100, 0, 0, 0, 0, 25, 0, 75}},
      {"BZ2 100m 150%Be", {0, 0, 0, 0, 0, 0, 0, 0, 150, 0, -50}},
      {"BZ2 100m 29%Fr 71%Br 29%Ar", {0, 0, 71, 29, 0, 0, 0, 29, 0, 0, 71}},
      {"BZ2 100m", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100}},
  };
  for (const auto& c : cases) {
    TRWASSER_AUFGABE t;
    ASSERT_EQ(trwasserParseLine(c.line, t), 1) << c.line;
    // A parsed line leaves the Ges fraction at 0 unless it names Ges, so the remainder is filled
    // in before rounding. 25%Be gives 0.75, and 150%Be gives -0.5, hence the -50 above.
    if (t.fAnteilGes == 0.0f) t.fAnteilGes = 1.0f - t.fAnteilAr - t.fAnteilBe - t.fAnteilStr;
    std::int64_t p[TRWASSER_KLASSEN];
    trwasserSharePercents(t, p);
    EXPECT_EQ(std::vector<std::int64_t>(p, p + TRWASSER_KLASSEN), c.percents) << c.line;
  }
}

// ---- Storage -----------------------------------------------------------------------------------

class TrwasserStore : public VereinTest {
 protected:
  void SetUp() override {
    VereinTest::SetUp();
    ve({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'Leistung', 2008, 2012)",
        "INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (6, 'Anf\xC3\xA4nger', 2014, 2018)"});
    const char* names[] = {"Berg", "Cramer", "Dietz", "Ernst"};
    // Address ids are 10 + i while athlete ids are i; attendance uses the address ids. Berg,
    // Cramer and Dietz are in group 5 and Ernst in group 6; Dietz (i = 2) is the inactive one.
    for (int i = 0; i < 4; ++i)
      ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + std::to_string(10 + i) + ", '" +
              names[i] + "', 'X', 20100101, 0)",
          "INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" +
              std::to_string(i) + ", " + std::to_string(10 + i) + ", " + (i < 3 ? "5" : "6") + ", -1, -1, 0, 0, " +
              (i == 2 ? "0" : "1") + ")"});
    ve({"INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (20, 'Coach', 'C', 19800101, 1)",
        "INSERT INTO trainer (id, adresse, gehalt, verein, lizenz, aktiv) VALUES (0, 20, 0, 0, -1, 1)",
        "INSERT INTO trainerfuergruppe (id, gruppe, trainer) VALUES (0, 5, 0)"});
  }
  static std::vector<TRWASSER_AUFGABE> program(std::initializer_list<const char*> lines) {
    std::vector<TRWASSER_AUFGABE> out;
    for (const char* l : lines) {
      TRWASSER_AUFGABE t;
      // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A line
      // that fails is reported and still added.
      EXPECT_EQ(trwasserParseLine(l, t), 1) << l;
      out.push_back(t);
    }
    return out;
  }
  // Ticks for group 5: the first argument is the tick of the group itself, the pairs are address
  // id and presence. A pair with false takes away a row stored earlier.
  static TRWASSER_ANWESENHEIT ticks(bool group, std::initializer_list<std::pair<std::int64_t, bool>> athletes) {
    TRWASSER_ANWESENHEIT a;
    a.iGruppe = 5;
    a.bGruppe = group;
    a.mSportler = athletes;
    return a;
  }
};

TEST_F(TrwasserStore, NewUnitWritesTasksSharesAndAttendanceInOneGo) {
  TRWASSER_EINHEIT unit;
  // Dates are numbers of the form yyyymmdd and times hhmm, so 1830 is half past six in the
  // evening.
  unit.iDatum = 20240512;
  unit.iZeit = 1830;
  unit.iDauer = 90;
  // The apostrophe here and in the second task's comment must reach the database and come back
  // unharmed, which it would not if it ended an SQL string.
  unit.zAnm = "Bahn 3 o'clock";
  auto tasks = program({"BZ3 8x50m Fr 25%Be", "BZ1 400m Lg (it's easy)"});
  // Neither a count nor the -1 that means nothing was written, so the value proves that the call
  // set it.
  std::int64_t rows = -2;
  ASSERT_EQ(trwasserSave(unit, ticks(true, {{10, true}, {11, true}, {12, false}}), tasks, &rows), 1);
  // Ids start at 0, so 0 is a real unit and only -1 means not stored yet. The save writes the new
  // id into the caller's unit.
  EXPECT_EQ(unit.iId, 0);
  // Counts the athletes present, not the rows: the group's own row makes three in the table.
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(q("SELECT id, datum, zeit, dauer, anm, typ FROM einheit"),
            (std::vector<std::string>{"0|20240512|1830|90|Bahn 3 o'clock|0"}));
  // gesamt is the length of one repetition, 50 for 8x50m; the count stands in its own column.
  EXPECT_EQ(q("SELECT nr, bz, dauer, wiederholung, gesamt, anm FROM wasseraufgabe WHERE einheit = 0 ORDER BY nr"),
            (std::vector<std::string>{"0|3|0|8|50.0|", "1|1|0|1|400.0|it's easy"}));
  EXPECT_EQ(q("SELECT w.nr, t.be, t.ar, t.str, t.ges, t.de, t.ru, t.br, t.fr, t.sko, t.hs, t.ns"
              " FROM wasserteilarbeit t, wasseraufgabe w WHERE t.wasseraufgabe = w.id ORDER BY w.nr"),
            (std::vector<std::string>{"0|25|0|0|75|0|0|0|100|0|0|0", "1|0|0|0|100|25|25|25|25|0|0|0"}));
  // The group row has no address and an athlete's row no group. Each takes the unit's 90 minutes
  // in stunden, and the unticked 12 gets no row.
  EXPECT_EQ(q("SELECT einheit, gruppe, adresse, stunden FROM anwesenheit ORDER BY id"),
            (std::vector<std::string>{"0|5|NULL|90.0", "0|NULL|10|90.0", "0|NULL|11|90.0"}));
  // The task list got its Gesamt fractions.
  EXPECT_FLOAT_EQ(tasks[0].fAnteilGes, 0.75f);

  TRWASSER_EINHEIT loaded;
  std::vector<TRWASSER_AUFGABE> back;
  ASSERT_EQ(trwasserLoadUnit(0, loaded, back), 1);
  EXPECT_EQ(loaded.iDatum, 20240512);
  EXPECT_EQ(loaded.iZeit, 1830);
  EXPECT_EQ(loaded.iDauer, 90);
  EXPECT_EQ(loaded.zAnm, "Bahn 3 o'clock");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(parts(back[0], false), "Fr=50 Be=12.5 Ges=37.5");
  // Read back from storage the line also names Ges, because the save stored that share, although
  // it was never typed.
  EXPECT_EQ(trwasserFormatTask(back[0]), "BZ3 8x50m 100%Fr 25%Be 75%Ges");
  EXPECT_EQ(trwasserFormatTask(back[1]), "BZ1 1x400m 25%De 25%R\xC3\xBC 25%Br 25%Fr 100%Ges (it's easy)");
  EXPECT_GE(back[0].iId, 0);
  EXPECT_EQ(trwasserLoadUnit(7, loaded, back), 0);
}

TEST_F(TrwasserStore, SavingAgainReplacesTheProgramAndKeepsOneShareRowPerTask) {
  TRWASSER_EINHEIT unit;
  unit.iDatum = 20240512;
  unit.iDauer = 60;
  auto tasks = program({"BZ2 4x100m 50%Fr 50%Br 2min (locker)", "BZ1 400m Lg"});
  ASSERT_EQ(trwasserSave(unit, ticks(false, {}), tasks), 1);
  // The unit now carries the id from the first save, so this one updates it instead of adding a
  // second.
  ASSERT_EQ(trwasserSave(unit, ticks(false, {}), tasks), 1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM einheit"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM wasseraufgabe"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(q("SELECT COUNT(*), COUNT(DISTINCT wasseraufgabe) FROM wasserteilarbeit"),
            (std::vector<std::string>{"2|2"}));
  // Deleting the old tasks without their shares would leave rows here that point to no task.
  EXPECT_EQ(q("SELECT COUNT(*) FROM wasserteilarbeit WHERE wasseraufgabe NOT IN (SELECT id FROM wasseraufgabe)"),
            (std::vector<std::string>{"0"}));
  auto one = program({"BZ4 200m Br"});
  unit.iDauer = 45;
  ASSERT_EQ(trwasserSave(unit, ticks(false, {}), one), 1);
  EXPECT_EQ(q("SELECT bz, gesamt FROM wasseraufgabe"), (std::vector<std::string>{"4|200.0"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM wasserteilarbeit"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(q("SELECT dauer FROM einheit"), (std::vector<std::string>{"45"}));
}

TEST_F(TrwasserStore, AFailingTaskInsertLeavesTheUnitAsItWas) {
  TRWASSER_EINHEIT unit;
  unit.iDatum = 20240512;
  unit.iDauer = 60;
  unit.zAnm = "alt";
  auto tasks = program({"BZ2 4x100m 50%Fr 50%Br", "BZ1 400m Lg"});
  ASSERT_EQ(trwasserSave(unit, ticks(true, {{10, true}}), tasks), 1);
  // The ids are compared too, so deleting the tasks and inserting equal ones would still count as
  // a change.
  const auto before = q("SELECT id, einheit, nr, bz, gesamt FROM wasseraufgabe ORDER BY id");
  const auto sharesBefore = q("SELECT * FROM wasserteilarbeit ORDER BY id");

  // Only the second new task is refused. BZ3 comes before it, so the failure strikes in mid-save
  // and the work already done must be undone.
  failOn("INSERT", "wasseraufgabe", "NEW.bz = 7");
  auto changed = program({"BZ3 100m", "BZ7 100m"});
  unit.zAnm = "neu";
  unit.iDauer = 30;
  EXPECT_EQ(trwasserSave(unit, ticks(false, {{10, false}, {11, true}}), changed), 0);
  EXPECT_EQ(q("SELECT id, einheit, nr, bz, gesamt FROM wasseraufgabe ORDER BY id"), before);
  EXPECT_EQ(q("SELECT * FROM wasserteilarbeit ORDER BY id"), sharesBefore);
  EXPECT_EQ(q("SELECT dauer, anm FROM einheit"), (std::vector<std::string>{"60|alt"}));
  EXPECT_EQ(q("SELECT gruppe, adresse FROM anwesenheit ORDER BY id"), (std::vector<std::string>{"5|NULL", "NULL|10"}));
  // The failure was reported.
  EXPECT_FALSE(dbErrorReport("", 0).empty());

  // A new unit that fails keeps its provisional attendance at -1 and gets no row.
  TRWASSER_ANWESENHEIT pending = ticks(true, {{11, true}});
  // -1 stands in for the id of a unit that has none yet, so ticks can be stored before the unit
  // is.
  ASSERT_EQ(trwasserSaveAttendance(-1, pending, 30), 1);
  TRWASSER_EINHEIT fresh;
  fresh.iDatum = 20240513;
  fresh.iDauer = 30;
  EXPECT_EQ(trwasserSave(fresh, pending, changed), 0);
  EXPECT_EQ(fresh.iId, -1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM einheit"), (std::vector<std::string>{"1"}));
  // The ticks must survive the failed save, so that another attempt can still take them over.
  EXPECT_EQ(q("SELECT gruppe, adresse FROM anwesenheit WHERE einheit = -1 ORDER BY id"),
            (std::vector<std::string>{"5|NULL", "NULL|11"}));
  ASSERT_EQ(trwasserDropPendingAttendance(), 1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM anwesenheit WHERE einheit = -1"), (std::vector<std::string>{"0"}));
  // Dropping when nothing is pending counts as success as well.
  EXPECT_EQ(trwasserDropPendingAttendance(), 1);
}

TEST_F(TrwasserStore, AttendanceRowsFollowTheTicks) {
  TRWASSER_LISTE list;
  ASSERT_EQ(trwasserQueryAttendance(5, -1, list), 1);
  ASSERT_EQ(list.mSportler.size(), 3u);  // the inactive Dietz too
  EXPECT_EQ(list.mSportler[2].zName, "Dietz");
  ASSERT_EQ(list.mTrainer.size(), 1u);
  EXPECT_EQ(list.mTrainer[0].zName, "Coach");
  EXPECT_FALSE(list.bGruppe);

  // Provisional ticks of a new unit, then the switch to the other group and back.
  std::int64_t rows = -2;
  // Minutes are given separately here because no unit exists yet; each new row gets them.
  ASSERT_EQ(trwasserSaveAttendance(-1, ticks(true, {{10, true}, {11, false}, {12, true}}), 45, &rows), 1);
  EXPECT_EQ(rows, 2);
  ASSERT_EQ(trwasserQueryAttendance(5, -1, list), 1);
  EXPECT_TRUE(list.bGruppe);
  EXPECT_TRUE(list.mSportler[0].bAnwesend && !list.mSportler[1].bAnwesend && list.mSportler[2].bAnwesend);
  // Nothing changed: nothing written, no count.
  ASSERT_EQ(trwasserSaveAttendance(-1, ticks(true, {{10, true}, {11, false}, {12, true}}), 45, &rows), 1);
  EXPECT_EQ(rows, -1);
  // Unticking removes exactly that row; an existing row keeps its minutes.
  ASSERT_EQ(trwasserSaveAttendance(-1, ticks(true, {{10, true}, {11, true}, {12, false}}), 60, &rows), 1);
  EXPECT_EQ(rows, 2);
  // Berg keeps the 45 minutes of his first save, while Cramer, ticked only now, gets 60. NULL
  // sorts first, so the group row leads.
  EXPECT_EQ(q("SELECT gruppe, adresse, stunden FROM anwesenheit ORDER BY adresse"),
            (std::vector<std::string>{"5|NULL|45.0", "NULL|10|45.0", "NULL|11|60.0"}));

  TRWASSER_EINHEIT unit;
  unit.iDatum = 20240601;
  unit.iDauer = 60;
  auto tasks = program({"BZ2 100m"});
  // The save takes over the rows waiting at -1: the group, 10 and 11 then belong to the new unit
  // and none stays behind for the next one.
  ASSERT_EQ(trwasserSave(unit, ticks(true, {{10, true}, {11, true}, {12, false}}), tasks), 1);
  EXPECT_EQ(q("SELECT COUNT(*) FROM anwesenheit WHERE einheit = " + std::to_string(unit.iId)),
            (std::vector<std::string>{"3"}));
  EXPECT_EQ(q("SELECT COUNT(*) FROM anwesenheit WHERE einheit = -1"), (std::vector<std::string>{"0"}));
}

}  // namespace
