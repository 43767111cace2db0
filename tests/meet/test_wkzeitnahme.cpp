// Heat files of the timing system: times, reaction and backup times, file names and headers read;
// files dropped into the watched folder one by one give the same places as the recorded results;
// half-written and changed files, conflicts with the desk's times, files of another meet and bad
// lines.
#include "meet/wkzeitnahme.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <map>
#include <set>
#include <tuple>

#include "../common/dsv7_check.h"
#include "desk_process.h"
#include "../db/writers_test.h"
#include "db/wkcore.h"
#include "exchange/lenex/Data.h"
#include "exchange/lenex/lenex.h"
#include "meet/wkergexp.h"
#include "meet/wkplatz.h"
#include "meet/wkprot.h"
#include "rt/fs.h"
#include "wkplatz_fixture.h"

namespace {

TEST(WkzeitnahmeRead, TimesInEveryFormAndTheRefusedOnes) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"1:02,34", 6234},  {"1:02.34", 6234},   {"59,99", 5999},     {"7.05", 705},        {"1:00:00,01", 360001},
      {"1:02,345", 6234}, {" 0:31,20 ", 3120}, {"12:00,00", 72000}, {"0:59,999", 5999},
      // seconds above 59 without minutes, tenths
      {"75,43", 7543},    {"62,00", 6200},     {"1:05,3", 6530},    {"59.9", 5990},
      // no time: the entry is refused (-1)
      {"", -1},           {"1:02", -1},        {"1:60,00", -1},     {"1:75,43", -1},
      {"1:02,3456", -1},  {"1,02,34", -1},     {"a:02,34", -1},     {"1:1:60:00,00", -1}, {"0:00,00", -1},
      {"-1:02,34", -1},   {"1:61:00,00", -1},
      // below 24 hours, as QUV shows and reads them; longer is no time
      {"23:59:59,99", 8639999}, {"24:00:00,00", -1}, {"25:00:00,00", -1}, {"99:59:59,99", -1},
  };
  for (const auto& [text, want] : cases) {
    std::int64_t t = 0;
    const bool ok = wkzeitnahmeReadTime(text, t);
    EXPECT_EQ(ok ? t : -1, want) << text;
  }
}

TEST(WkzeitnahmeRead, ReactionTimesWithSignAndFalseStart) {
  const std::tuple<const char*, bool, std::int64_t> cases[] = {
      {"0,65", true, 65}, {"+0.65", true, 65}, {"-0,03", true, -3}, {"0,00", true, 0}, {"+0,659", true, 65},
      {"1,02", true, 102}, {"", false, 0},     {"65", false, 0},    {"0,6", true, 60}, {"-0.1", true, -10},
      {"x0,65", false, 0}, {"10,00", false, 0}, {"0,", false, 0}, {",65", false, 0},
  };
  for (const auto& [text, ok, want] : cases) {
    std::int64_t t = 12345;
    EXPECT_EQ(wkzeitnahmeReadReaction(text, t), ok) << text;
    if (ok) {
      EXPECT_EQ(t, want) << text;
    }
  }
}

TEST(WkzeitnahmeRead, BackupTimesGiveTheMiddleOfThreeAndTheMeanOfTwoCut) {
  const std::pair<std::vector<std::int64_t>, std::int64_t> cases[] = {
      {{6234, 6240, 6220}, 6234}, {{6234, 6235}, 6234}, {{6235, 6238}, 6236}, {{6234}, 6234},
      {{}, 0},                    {{0, 6230, 6240}, 6235}, {{6300, 6100, 6200}, 6200},
  };
  for (const auto& [times, want] : cases) EXPECT_EQ(wkzeitnahmeBackupTime(times), want);
}

TEST(WkzeitnahmeRead, FileNamesNameEventAndHeatAnywhereInAnyCase) {
  const std::tuple<const char*, std::int64_t, std::int64_t> cases[] = {
      {"Abschnitt1_W12-L3.txt", 12, 3}, {"w1-l10.csv", 1, 10}, {"Lauf_W007-L2", 7, 2},
      {"W-L3.txt", 0, 0},               {"W12L3.txt", 0, 0},   {"W0-L1.txt", 0, 0},   {"readme.txt", 0, 0},
      {"x_w3-lx_W4-L5.txt", 4, 5},
  };
  for (const auto& [name, event, heat] : cases) {
    std::int64_t e = 0, h = 0;
    const bool ok = wkzeitnahmeNameNumbers(name, e, h);
    EXPECT_EQ(ok, event > 0) << name;
    if (ok) {
      EXPECT_EQ(std::make_pair(e, h), std::make_pair(event, heat)) << name;
    }
  }
}

TEST(WkzeitnahmeRead, SeparatorsLineEndsAndLatin1AreTakenFromTheFile) {
  const std::pair<const char*, std::string> files[] = {
      {"semicolon", "Bahn;Zeit;50;RZ;Status\n1;1:02,34;0:30,00;+0,65;\n"},
      {"tab CRLF", "Bahn\tZeit\t50\tRZ\tStatus\r\n1\t1:02,34\t0:30,00\t0,65\t\r\n"},
      {"comma", "Bahn,Zeit,50,RZ,Status\n1,1:02.34,0:30.00,+0.65,\n"},
      {"Latin-1 unknown column", "Bahn;Name;Zeit;50;RZ;Status\n1;M\xFCller;1:02,34;0:30,00;0,65;\n"},
  };
  for (const auto& [what, bytes] : files) {
    WKZEITNAHME_FILE f;
    ASSERT_EQ(wkzeitnahmeParse("W1-L1.txt", bytes, f), 1) << what;
    EXPECT_TRUE(f.Meldungen.empty()) << what << ": " << (f.Meldungen.empty() ? "" : f.Meldungen[0]);
    ASSERT_EQ(f.Lanes.size(), 1u) << what;
    EXPECT_EQ(f.Lanes[0].iZeit, 6234) << what;
    EXPECT_EQ(f.Lanes[0].Splits, (std::vector<std::pair<std::int64_t, std::int64_t>>{{50, 3000}})) << what;
    EXPECT_TRUE(f.Lanes[0].bReaktion[0]) << what;
    EXPECT_EQ(f.Lanes[0].Reaktion[0], 65) << what;
  }
}

TEST(WkzeitnahmeRead, BadLinesAreNamedWithFileAndLineAndTheRestIsTaken) {
  const std::string bytes =
      "Bahn;Zeit;RZ;Status;Ersatz1;Ersatz2;Ersatz3\n"
      "1;1:02,34;0,65;;;;\n"
      "2;1:02,xx;;;;;\n"             // no time
      "3;;;NA;;;\n"                  // not started
      "4;;;XX;;;\n"                  // unknown status
      "\n"                           // blank lines are skipped
      "5;;;;1:03,00;1:03,10;1:02,90\n"  // backup times: the middle one
      "1;1:05,00;;;;;\n"             // the lane again
      "6;1:04,00;;;;;;;9\n"          // more fields than columns
      "x;1:04,00;;;;;\n"             // no lane
      "7;1:06,00;0.7;DS;;;\n"        // reaction in tenths, like a time
      "8;1:06,00;0.;;;;\n";          // reaction without decimals
  WKZEITNAHME_FILE f;
  ASSERT_EQ(wkzeitnahmeParse("W1-L2.txt", bytes, f), 1);
  std::vector<std::int64_t> lanes;
  for (const WKZEITNAHME_LANE& l : f.Lanes) lanes.push_back(l.iBahn);
  EXPECT_EQ(lanes, (std::vector<std::int64_t>{1, 3, 5, 7}));
  EXPECT_EQ(f.Lanes[3].Reaktion[0], 70);
  EXPECT_EQ(f.Lanes[3].iZeit, 6600);
  EXPECT_EQ(f.Lanes[1].iStatus, -2);
  EXPECT_EQ(f.Lanes[2].iZeit, 6300);
  EXPECT_TRUE(f.Lanes[2].bErsatz);
  ASSERT_EQ(f.Meldungen.size(), 6u);
  const char* expected[] = {"Zeile 3:", "Zeile 5:", "Zeile 8:", "Zeile 9:", "Zeile 10:", "Zeile 12:"};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NE(f.Meldungen[i].find("Datei „W1-L2.txt“, " + std::string(expected[i])), std::string::npos)
        << f.Meldungen[i];
    EXPECT_NE(f.Meldungen[i].find("nicht übernommen"), std::string::npos) << f.Meldungen[i];
  }
  EXPECT_NE(f.Meldungen[0].find("„1:02,xx“ ist keine Zeit"), std::string::npos);
  EXPECT_NE(f.Meldungen[1].find("Status „XX“"), std::string::npos);
}

TEST(WkzeitnahmeRead, FilesNothingOfWhichCanBeUsedSaySo) {
  const std::pair<const char*, const char*> files[] = {
      {"W1-L1.txt", ""},
      {"W1-L1.txt", "\n\n"},
      {"W1-L1.txt", "Name;Verein\n1;1:02,34\n"},
      {"W1-L1.txt", "Bahn;Zeit;Zeit\n1;1:02,34;1:02,34\n"},
      {"W1-L1.txt", "Bahn;Zeit;50;050\n1;1:02,34;0:30,00;0:30,00\n"},
      {"W1-L1.txt", "Bahn;Zeit;RZ;RZ1\n1;1:02,34;0,65;0,65\n"},
      {"W1-L1.txt", "Lane;Bahn;Zeit\n1;1;1:02,34\n"},
      {"Lauf1.txt", "Bahn;Zeit\n1;1:02,34\n"},
  };
  for (const auto& [name, bytes] : files) {
    WKZEITNAHME_FILE f;
    EXPECT_EQ(wkzeitnahmeParse(name, bytes, f), 0) << bytes;
    ASSERT_EQ(f.Meldungen.size(), 1u) << bytes;
    EXPECT_NE(f.Meldungen[0].find(name), std::string::npos) << f.Meldungen[0];
  }
}

// Every form consoles write, one line each: what the lane gets, or why the line is refused.
TEST(WkzeitnahmeRead, WhatConsolesWriteIsReadOrRefusedWithAReason) {
  using Splits = std::vector<std::pair<std::int64_t, std::int64_t>>;
  struct Case {
    const char* what;
    std::string bytes;
    std::int64_t zeit, status;  // of the one lane read
    Splits splits;
    std::int64_t reaction;      // -100 none
    const char* refused;        // the line's message, or nullptr
  };
  const Case cases[] = {
      {"English names", "Lane;Time;50m;Reaction;Status\n3;1:02,34;0:30,00;+0,65;\n", 6234, 0, {{50, 3000}}, 65, nullptr},
      {"25m-style headers", "Bahn;Zeit;25m;50 m;075\n3;1:02,34;0:14,00;0:30,00;0:45,00\n", 6234, 0,
       {{25, 1400}, {50, 3000}, {75, 4500}}, -100, nullptr},
      {"a split at the race distance", "Bahn;Zeit;50;100\n3;1:02,34;0:30,00;1:02,34\n", 6234, 0,
       {{50, 3000}, {100, 6234}}, -100, nullptr},
      {"DNS", "Bahn;Zeit;Status\n3;;DNS\n", 0, -2, {}, -100, nullptr},
      {"DSQ with its time", "Bahn;Zeit;Status\n3;1:02,34;dsq\n", 6234, -1, {}, -100, nullptr},
      {"DNF", "Bahn;Zeit;Status\n3;;DNF\n", 0, -4, {}, -100, nullptr},
      {"seconds above 59", "Bahn;Zeit\n3;75,43\n", 7543, 0, {}, -100, nullptr},
      {"tenths", "Bahn;Zeit\n3;1:05,3\n", 6530, 0, {}, -100, nullptr},
      {"a trailing separator", "Bahn;Zeit;\n3;1:02,34;\n", 6234, 0, {}, -100, nullptr},
      {"trailing separators beyond the header", "Bahn;Zeit\n3;1:02,34;;\n", 6234, 0, {}, -100, nullptr},
      {"a quoted name holding the separator", "Bahn;Name;Zeit\n3;\"Meier; Anna\";1:02,34\n", 6234, 0, {}, -100,
       nullptr},
      {"an unused backup button", "Bahn;Zeit;Backup1;Backup2\n3;;1:02,34;0:00,00\n", 6234, 0, {}, -100, nullptr},
      {"CR-only line ends", "Bahn;Zeit\r3;1:02,34\r", 6234, 0, {}, -100, nullptr},
      {"an unknown status", "Bahn;Zeit;Status\n3;1:02,34;XY\n", 0, 0, {}, -100, "Der Status „XY“ ist unbekannt"},
      {"four decimals", "Bahn;Zeit\n3;1:02,3456\n", 0, 0, {}, -100, "„1:02,3456“ ist keine Zeit"},
      {"more fields with values", "Bahn;Zeit\n3;1:02,34;x\n", 0, 0, {}, -100, "mehr Felder"},
      {"a reaction time in tenths", "Bahn;Zeit;RZ\n3;1:02,34;0,6\n", 6234, 0, {}, 60, nullptr},
      {"24 hours", "Bahn;Zeit\n3;24:00:00,00\n", 0, 0, {}, -100, "„24:00:00,00“ ist keine Zeit"},
      {"a split of 24 hours", "Bahn;Zeit;50\n3;1:02,34;25:00:00,00\n", 0, 0, {}, -100, "keine Zeit (Zwischenzeit 50 m)"},
  };
  for (const Case& c : cases) {
    WKZEITNAHME_FILE f;
    ASSERT_EQ(wkzeitnahmeParse("W1-L1.txt", c.bytes, f), 1) << c.what;
    if (c.refused) {
      EXPECT_TRUE(f.Lanes.empty()) << c.what;
      ASSERT_EQ(f.Meldungen.size(), 1u) << c.what;
      EXPECT_NE(f.Meldungen[0].find(c.refused), std::string::npos) << c.what << ": " << f.Meldungen[0];
      EXPECT_NE(f.Meldungen[0].find("Zeile 2"), std::string::npos) << c.what << ": " << f.Meldungen[0];
      continue;
    }
    EXPECT_TRUE(f.Meldungen.empty()) << c.what << ": " << (f.Meldungen.empty() ? "" : f.Meldungen[0]);
    ASSERT_EQ(f.Lanes.size(), 1u) << c.what;
    const WKZEITNAHME_LANE& l = f.Lanes[0];
    EXPECT_EQ(l.iBahn, 3) << c.what;
    EXPECT_EQ(l.iZeit, c.zeit) << c.what;
    EXPECT_EQ(l.iStatus, c.status) << c.what;
    EXPECT_EQ(l.Splits, c.splits) << c.what;
    EXPECT_EQ(l.bReaktion[0] ? l.Reaktion[0] : -100, c.reaction) << c.what;
  }
  // Named twice under two spellings: the header says which.
  WKZEITNAHME_FILE f;
  EXPECT_EQ(wkzeitnahmeParse("W1-L1.txt", "Bahn;50;050\n", f), 0);
  ASSERT_EQ(f.Meldungen.size(), 1u);
  EXPECT_NE(f.Meldungen[0].find("Die Spalte „050“ (wie „50“) steht zweimal"), std::string::npos) << f.Meldungen[0];
  // The round a name names.
  // The round a name names: a whole word after event and heat; -2 two rounds.
  const std::pair<const char*, std::int64_t> rounds[] = {
      {"W1-L1.txt", -1},
      {"W1-L1-Finale.txt", 5},
      {"W1-L1_final.txt", 5},
      {"W1-L1 semifinal.txt", 2},
      {"W1-L1-Zwischenlauf.txt", 2},
      {"W1-L1-heats.txt", 1},
      {"W1-L1-VORLAUF.csv", 1},
      {"W12-L1-Halbfinale.txt", 2},
      {"W3-L1-Ausschwimmen.txt", 4},
      {"W3-L1_Swim-off.txt", 4},
      {"W3-L1 Timed Final.txt", 0},
      {"W3-L1-Entscheidung.txt", 0},
      // before the numbers, or inside another word: no round
      {"Vorlauf_W1-L1.csv", -1},
      {"Landesfinale_W3-L1.txt", -1},
      {"Finale 2027_W3-L1.txt", -1},
      {"W3-L1_Landesfinale.txt", -1},
      {"W3-L1-Finalist.txt", -1},
      {"W3-L1-Semifinalisten.txt", -1},
      // two rounds: which one cannot be told
      {"W1-L1-Vorlauf-Finale.txt", -2},
      {"W1-L1-Entscheidung-Finale.txt", -2},
      {"W1-L1-Finale-Final.txt", 5},
      // one round in two words
      {"W1-L1-Semi-Final.txt", 2},
      {"W1-L1 Semi Final.txt", 2},
      {"W1-L1_semi_finals.csv", 2},
      {"W1-L1-Halb-Finale.txt", 2},
      {"W1-L1-Semi-Finale-Vorlauf.txt", -2},
      // words parted by Unicode: a no-break space, an en dash, German quotes, a Latin-1 no-break space
      {"W1-L1\u00A0Finale.txt", 5},
      {"W1-L1\u2013Finale.txt", 5},
      {"W1-L1 \u201EFinale\u201C.txt", 5},
      {"W1-L1\u2009Halbfinale\u202F.txt", 2},
      {"W1-L1\xA0" "Finale.txt", 5},
      {"W1-L1-Finalé.txt", -1},
      {"W1-L1-Finale\u00E9.txt", -1},
      // the first of two words last
      {"W1-L1-swim.txt", -1},
      {"W1-L1_Timed.txt", -1},
      {"W1-L1-Final-swim.txt", 5},
      {"W1-L1 Heats timed.txt", 1},
  };
  for (const auto& [name, round] : rounds) EXPECT_EQ(wkzeitnahmeNameRound(name), round) << name;
  // The session a name names: a whole word anywhere.
  const std::pair<const char*, std::int64_t> sessions[] = {
      {"Abschnitt2_W1-L1.txt", 2}, {"abschnitt_3-W1-L1.txt", 3}, {"W1-L1 Session10.csv", 10},
      {"W1-L1.txt", -1},           {"Abschnittsleiter_W1-L1.txt", -1}, {"Abschnitt_W1-L1.txt", -1},
      {"Abschnitt100_W1-L1.txt", 100}, {"Abschnitt1000_W1-L1.txt", -1},
      {"Abschnitt\u00A02\u2013W1-L1.txt", 2}, {"\u201EAbschnitt4\u201C W1-L1.txt", 4},
  };
  for (const auto& [name, session] : sessions) EXPECT_EQ(wkzeitnahmeNameSession(name), session) << name;
}

// The places meet with its recorded results of session 1 written out as heat files, then cleared.
class WkzeitnahmeTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    wkprotReset();
    for (const std::string& s : placesFixture()) wk({s});
    dir = dataDir() + "zeitmessung/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    watch.zOrdner = dir;
  }
  void TearDown() override {
    wkprotReset();
    WritersTest::TearDown();
  }

  struct Placed {
    std::int64_t platz, zeit, status;
    std::vector<WKPLATZ_SPLIT> splits;
    bool operator==(const Placed&) const = default;
  };
  // Per ranking and start: place, time, status and splits of the rounds of session 1.
  static std::map<std::pair<std::int64_t, std::int64_t>, Placed> places() {
    std::vector<WKPLATZ_ROUND> rounds;
    EXPECT_EQ(wkplatzQuery(1, rounds), 1);
    std::map<std::pair<std::int64_t, std::int64_t>, Placed> out;
    for (const WKPLATZ_ROUND& r : rounds)
      for (const WKPLATZ_RANKING& k : r.Rankings)
        for (const WKPLATZ_ENTRY& e : k.Entries) {
          const WKPLATZ_START& s = r.start(e);
          out[{k.iId * 1000 + r.iWettkampf, s.iStart}] = {e.iPlatz, s.iZeit, s.iStatus, s.Splits};
        }
    return out;
  }

  // Heat files of the results session 1 holds, by file name. Withdrawn and time-limit statuses have
  // no form in the file and stay stored.
  static std::map<std::string, std::string> heatFiles() {
    std::vector<WKPLATZ_ROUND> rounds;
    EXPECT_EQ(wkplatzQuery(1, rounds), 1);
    std::map<std::string, std::string> files;
    for (const WKPLATZ_ROUND& r : rounds) {
      if (r.iAbschnitt != 1) continue;
      std::map<std::int64_t, std::vector<const WKPLATZ_START*>> heats;
      for (const WKPLATZ_START& s : r.Starts)
        if (s.iLauf > 0) heats[s.iLauf].push_back(&s);
      for (const auto& [heat, starts] : heats) {
        std::vector<std::int64_t> distances;
        for (const WKPLATZ_START* s : starts)
          for (const WKPLATZ_SPLIT& sp : s->Splits)
            if (std::find(distances.begin(), distances.end(), sp.iDistanz) == distances.end())
              distances.push_back(sp.iDistanz);
        std::sort(distances.begin(), distances.end());
        std::string text = "Bahn;Zeit";
        for (std::int64_t d : distances) text += ";" + std::to_string(d);
        text += ";RZ;Status;Ersatz1;Ersatz2\r\n";
        for (const WKPLATZ_START* s : starts) {
          if (s->iStatus == -3 || s->iStatus == -5) continue;
          text += std::to_string(s->iBahn) + ";" + (s->iZeit > 0 ? hundredths(s->iZeit) : "");
          for (std::int64_t d : distances) {
            text += ";";
            for (const WKPLATZ_SPLIT& sp : s->Splits)
              if (sp.iDistanz == d) text += hundredths(sp.iZeit);
          }
          text += ";" + (s->bReaktion ? "+0," + std::to_string(s->iReaktion) : std::string());
          text += std::string(";") + (s->iStatus == -1 ? "DS" : s->iStatus == -2 ? "NA" : s->iStatus == -4 ? "AU" : "");
          text += ";;\r\n";
        }
        files["Abschnitt1_W" + std::to_string(r.iNr) + "-L" + std::to_string(heat) + ".txt"] = text;
      }
    }
    return files;
  }

  static std::string hundredths(std::int64_t t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld,%02lld", static_cast<long long>(t / 6000),
                  static_cast<long long>(t / 100 % 60), static_cast<long long>(t % 100));
    return buf;
  }

  static void clearResults() {
    wk({"DELETE FROM zwischenzeit WHERE start IN (SELECT id FROM start WHERE lauf IN (1, 2, 4, 5))",
        "DELETE FROM reaktionszeit WHERE start IN (SELECT id FROM start WHERE lauf IN (1, 2, 4, 5))",
        "UPDATE start SET endzeit = 0, status = 0 WHERE lauf IN (1, 2, 4, 5) AND status NOT IN (-3, -5)"});
    sysDataChanged("db.wk.start");
  }

  void drop(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(rt::fsWriteFileAtomic(dir + name, bytes));
  }

  std::vector<WKZEITNAHME_REPORT> poll() {
    std::vector<WKZEITNAHME_REPORT> reports;
    std::string error;
    EXPECT_EQ(wkzeitnahmePoll(watch, 1, reports, error), 1) << error;
    return reports;
  }

  std::string row(std::int64_t start) {
    return value(DB_COMPETITION, "SELECT endzeit, status FROM start WHERE id = " + std::to_string(start));
  }

  std::string dir;
  WKZEITNAHME_WATCH watch;
};

TEST_F(WkzeitnahmeTest, FilesDroppedOneByOneGiveTheSamePlacesTimesAndSplits) {
  const auto before = places();
  const auto files = heatFiles();
  ASSERT_EQ(files.size(), 4u);  // event 1 heats 1 and 2, the relay, event 3
  clearResults();
  ASSERT_NE(places(), before);
  for (const auto& [name, bytes] : files) {
    drop(name, bytes);
    // The first look sees the file; it is taken once a second look finds it unchanged.
    EXPECT_TRUE(poll().empty()) << name;
    const std::vector<WKZEITNAHME_REPORT> reports = poll();
    ASSERT_EQ(reports.size(), 1u) << name;
    EXPECT_TRUE(reports[0].bOk) << name;
    EXPECT_TRUE(reports[0].Meldungen.empty()) << name << ": " << reports[0].Meldungen[0];
    EXPECT_TRUE(reports[0].Konflikte.empty()) << name;
    // Taken once: later looks leave it alone.
    EXPECT_TRUE(poll().empty()) << name;
  }
  EXPECT_EQ(places(), before);
  EXPECT_EQ(value(DB_COMPETITION, "SELECT start, zeit FROM reaktionszeit"), "1|65");
}

TEST_F(WkzeitnahmeTest, AReactionTimeOfZeroReachesTheResultFilesInTheirForms) {
  clearResults();
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;RZ\n1;1:00,00;0,00\n2;1:01,00;-0,02\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  const std::string out = dataDir() + "ergebnisse/";
  ASSERT_TRUE(rt::fsMakeDirs(out));
  ASSERT_EQ(wkergexpWriteFiles(1, out, kWkergexpLenex | kWkergexpMeetList), 1);
  // The DSV7 list gives it as "+" and a time of 0, which the strict reader takes.
  EXPECT_DSV7_STRICT_OK(out + "2024-06-02-Kiel-Pr.dsv7");
  LENEX_DOCUMENT* document = lenexReadFile(out + "2024-06-02-Kiel-Pr.lxf");
  ASSERT_NE(document, nullptr);
  std::map<std::string, std::string> reactions;
  for (LENEX_ELEMENT* c = dataFirstClub(dataFirstMeet(document)); c; c = dataNext(c))
    for (LENEX_ELEMENT* a = dataFirstAthlete(c); a; a = dataNext(a))
      for (LENEX_ELEMENT* r = dataFirstResult(a); r; r = dataNext(r))
        if (dataGetAttribute(r, "eventid") == "10")
          reactions[dataGetAttribute(a, "lastname")] = dataGetAttribute(r, "reactiontime");
  dataFreeDocument(document);
  EXPECT_EQ(reactions["Adler"], "+0");
  EXPECT_EQ(reactions["Cox"], "-2");
}

TEST_F(WkzeitnahmeTest, AHalfWrittenFileIsTakenOnceItStopsGrowing) {
  clearResults();
  std::string bytes = "Bahn;Zeit\n1;1:00,00\n2;1:0";
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "Abschnitt1_W1-L1.txt", bytes));
  EXPECT_TRUE(poll().empty());
  bytes += "1,00\n3;1:05,00\n";
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "Abschnitt1_W1-L1.txt", bytes));
  // Grown since the last look: not yet.
  EXPECT_TRUE(poll().empty());
  EXPECT_EQ(row(3), "0|0");
  const auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].iUebernommen, 3);
  EXPECT_EQ(row(3), "6100|0");
  EXPECT_EQ(row(5), "6500|0");
}

TEST_F(WkzeitnahmeTest, AChangedFileIsTakenAgainAndADifferentTimeBecomesAConflictForTheDesk) {
  clearResults();
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;50\n1;1:00,00;\n2;1:01,00;\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  // The desk typed lane 3 meanwhile; the changed file brings lane 3 with another time, lane 1 with
  // the same time and a split, lane 5 with backup times only.
  ASSERT_EQ(wkprotWriteEndTime(5, 6600), 1);
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;50;Ersatz1;Ersatz2;Ersatz3\n1;1:00,00;0:29,00;;;\n2;1:01,00;;;;\n"
                    "3;1:06,50;;;;\n5;;;1:04,00;1:04,20;1:04,10\n");
  poll();
  const auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  const WKZEITNAHME_REPORT& r = reports[0];
  EXPECT_EQ(r.iUebernommen, 3);  // lanes 1, 2 and 5; lane 3 waits for the desk
  ASSERT_EQ(r.Konflikte.size(), 1u);
  EXPECT_EQ(r.Konflikte[0].iStart, 5);
  EXPECT_EQ(wkzeitnahmeConflictText(r.Konflikte[0]), "Bahn 3: gespeichert 1:06,00, Datei 1:06,50");
  EXPECT_EQ(row(5), "6600|0");
  // Backup times give the middle one, to be confirmed.
  EXPECT_EQ(r.Bestaetigen, (std::vector<std::int64_t>{5}));
  EXPECT_EQ(row(9), "6410|0");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT distanz, zeit FROM zwischenzeit WHERE start = 1"), "50|2900");
  // The desk keeps its own time; the conflict is closed, so taking it afterwards stores nothing.
  ASSERT_EQ(wkzeitnahmeResolve(r.Konflikte[0], false), 1);
  EXPECT_EQ(row(5), "6600|0");
  bool changed = false;
  ASSERT_EQ(wkzeitnahmeResolve(r.Konflikte[0], true, changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(row(5), "6600|0");
}

TEST_F(WkzeitnahmeTest, FilesOfAnotherMeetOrHeatStoreNothingAndSaySo) {
  clearResults();
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"W9-L1.txt", "Bahn;Zeit\n1;1:00,00\n", "Den Wettkampf 9 gibt es in dieser Veranstaltung nicht"},
      {"W1-L7.txt", "Bahn;Zeit\n1;1:00,00\n", "Den Lauf 7 gibt es in Wettkampf 1 nicht"},
      {"Abschnitt1_W1-L1.txt", "Bahn;Zeit;50;100;150\n1;1:00,00;;;\n", "passt nicht zu Wettkampf 1 über 100 m"},
      {"W3-L1.txt", "Bahn;Zeit;RZ1;RZ2\n1;0:35,00;;\n", "kein Staffelwettkampf"},
  };
  for (const auto& [name, bytes, said] : cases) {
    WKZEITNAHME_FILE f;
    ASSERT_EQ(wkzeitnahmeParse(name, bytes, f), 1) << name;
    WKZEITNAHME_REPORT r;
    ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1) << name;
    EXPECT_FALSE(r.bOk) << name;
    ASSERT_EQ(r.Meldungen.size(), 1u) << name;
    EXPECT_NE(r.Meldungen[0].find(said), std::string::npos) << r.Meldungen[0];
    EXPECT_NE(r.Meldungen[0].find(name), std::string::npos) << r.Meldungen[0];
    EXPECT_EQ(wkzeitnahmeReportLine(r).find("nicht übernommen") != std::string::npos, true);
  }
  EXPECT_EQ(value(DB_COMPETITION, "SELECT COUNT(*) FROM start WHERE endzeit > 0 AND lauf IN (1, 2, 4, 5)"), "0");
  // The final of event 1 is in session 2: there, W1-L1 is its heat.
  WKZEITNAHME_FILE f;
  ASSERT_EQ(wkzeitnahmeParse("Abschnitt2_W1-L1.txt", "Bahn;Zeit\n4;0:59,80\n", f), 1);
  WKZEITNAHME_REPORT r;
  ASSERT_EQ(wkzeitnahmeStore(2, f, r), 1);
  EXPECT_TRUE(r.Konflikte.size() == 1 && r.Konflikte[0].iStart == 13);
}

TEST_F(WkzeitnahmeTest, ALaneWithoutAStartIsNamedAndTheOtherLanesAreStored) {
  clearResults();
  drop("W3-L1.txt", "Bahn;Zeit;Status\n1;0:35,00;\n6;0:33,00;\n7;;\n2;;NA\n");
  poll();
  const auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].iUebernommen, 2);
  // Lane 7 of the file is empty: nothing to say about it.
  ASSERT_EQ(reports[0].Meldungen.size(), 1u);
  EXPECT_EQ(reports[0].Meldungen[0],
            "Datei „W3-L1.txt“, Zeile 3: Auf Bahn 6 gibt es in Lauf 1 von Wettkampf 3 keinen Start; die Zeile wird "
            "nicht übernommen.");
  EXPECT_EQ(row(21), "3500|0");
  EXPECT_EQ(row(22), "0|-2");
  EXPECT_EQ(wkzeitnahmeReportLine(reports[0]).substr(10),
            "W3-L1.txt  Wettkampf 3, Lauf 1: 2 Bahnen übernommen, 1 Meldung");
}

TEST_F(WkzeitnahmeTest, AFolderThatCannotBeReadIsSaidInGerman) {
  watch.zOrdner = dir + "fehlt";
  std::vector<WKZEITNAHME_REPORT> reports;
  std::string error;
  EXPECT_EQ(wkzeitnahmePoll(watch, 1, reports, error), 0);
  EXPECT_NE(error.find("Der Ordner der Zeitmessung „" + dir + "fehlt“"), std::string::npos) << error;
  // A file that cannot be read by hand is named too.
  WKZEITNAHME_REPORT r;
  EXPECT_EQ(wkzeitnahmeTakeFile(1, dir + "W1-L1.txt", r), 1);
  ASSERT_EQ(r.Meldungen.size(), 1u);
  EXPECT_NE(r.Meldungen[0].find("„W1-L1.txt“ kann nicht gelesen werden"), std::string::npos) << r.Meldungen[0];
}

// Session 2 gets an event of its own number; the final of event 1 (row 11) is there too.
TEST_F(WkzeitnahmeTest, FilesOfTwoSessionsAreTakenWithTheFirstChosen) {
  clearResults();
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art)"
      " VALUES (14, 2, 4, 2, '50m Rücken weiblich', 1, 50, 2, 0, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (6, 14, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (51, 5, -1, 14, 6, 2, 4000, 0, 0)",
      "UPDATE start SET endzeit = 0 WHERE lauf = 3"});
  drop("Abschnitt1_W1-L2.txt", "Bahn;Zeit\n1;1:00,00\n2;0:59,00\n");
  drop("Abschnitt2_W4-L1.txt", "Bahn;Zeit\n2;0:38,00\n");
  drop("Abschnitt2_W1-L1-Finale.txt", "Bahn;Zeit\n4;0:59,90\n5;0:59,50\n");
  drop("Startliste.pdf", "%PDF");
  // The name without event and heat is said at the first look, the complete files at the second.
  auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  const auto taken = poll();
  ASSERT_EQ(taken.size(), 3u);
  reports.insert(reports.end(), taken.begin(), taken.end());
  std::vector<std::string> meldungen;
  for (const auto& r : reports) meldungen.insert(meldungen.end(), r.Meldungen.begin(), r.Meldungen.end());
  ASSERT_EQ(meldungen.size(), 1u);
  EXPECT_NE(meldungen[0].find("„Startliste.pdf“: Der Name nennt keinen Wettkampf und Lauf"), std::string::npos);
  EXPECT_EQ(row(2), "6000|0");
  EXPECT_EQ(row(51), "3800|0");
  EXPECT_EQ(row(13), "5990|0");
  EXPECT_EQ(row(14), "5950|0");
  // The name without event and heat is said once; unchanged files are not taken again.
  EXPECT_TRUE(poll().empty());
  // Heat 1 of event 1 is in the heats (session 1) and the final (session 2): a name that names
  // neither round nor session is stored nowhere, whichever session the desk shows, and asked about.
  drop("W1-L1.txt", "Bahn;Zeit\n1;1:00,10\n4;0:59,00\n");
  poll();
  const auto asked = poll();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].bOk);
  ASSERT_EQ(asked[0].Meldungen.size(), 1u);
  EXPECT_EQ(asked[0].Meldungen[0],
            "Datei „W1-L1.txt“: Lauf 1 von Wettkampf 1 gibt es in mehreren Runden (Entscheidung in Abschnitt 1, "
            "Finale in Abschnitt 2); der Dateiname nennt weder Runde noch Abschnitt (z. B. „W1-L1-Finale.txt“ oder "
            "„Abschnitt2_W1-L1.txt“). Nichts übernommen. „Datei erneut übernehmen“ übernimmt sie in die Runde des "
            "gewählten Abschnitts.");
  std::vector<WKZEITNAHME_REPORT> reports2;
  std::string error;
  EXPECT_EQ(wkzeitnahmePoll(watch, 2, reports2, error), 1);
  EXPECT_EQ(wkzeitnahmePoll(watch, 2, reports2, error), 1);
  EXPECT_EQ(row(1), "0|0");
  EXPECT_EQ(row(13), "5990|0");
  // Taken by hand, the session the desk chose is the answer.
  WKZEITNAHME_REPORT byHand;
  ASSERT_EQ(wkzeitnahmeTakeFile(1, dir + "W1-L1.txt", byHand), 1);
  EXPECT_TRUE(byHand.bOk);
  EXPECT_EQ(row(1), "6010|0");
  EXPECT_EQ(row(13), "5990|0");
}

// A final that shares its number with its heats in one session is told apart by the name's round,
// else named as ambiguous and stored nowhere.
TEST_F(WkzeitnahmeTest, AFinalSharingItsNumberInOneSessionIsToldApartByTheRound) {
  clearResults();
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art)"
      " VALUES (15, 1, 3, 4, '50m Brust männlich Finale', 1, 50, 1, 1, 5)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (7, 15, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (61, 24, -1, 15, 7, 4, 3300, 0, 0)"});
  WKZEITNAHME_FILE f;
  WKZEITNAHME_REPORT r;
  ASSERT_EQ(wkzeitnahmeParse("W3-L1.txt", "Bahn;Zeit\n4;0:32,00\n", f), 1);
  ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1);
  EXPECT_FALSE(r.bOk);
  ASSERT_EQ(r.Meldungen.size(), 1u);
  EXPECT_NE(r.Meldungen[0].find("gibt es in mehreren Runden (Entscheidung, Finale)"), std::string::npos)
      << r.Meldungen[0];
  EXPECT_EQ(row(24), "0|0");
  EXPECT_EQ(row(61), "0|0");
  ASSERT_EQ(wkzeitnahmeParse("W3-L1-Finale.txt", "Bahn;Zeit\n4;0:32,00\n", f), 1);
  ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1);
  EXPECT_TRUE(r.bOk);
  EXPECT_EQ(row(61), "3200|0");
  EXPECT_EQ(row(24), "0|0");
  ASSERT_EQ(wkzeitnahmeParse("W3-L1-Entscheidung.txt", "Bahn;Zeit\n4;0:33,00\n", f), 1);
  ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1);
  EXPECT_EQ(row(24), "3300|0");
}

TEST_F(WkzeitnahmeTest, AFileWrittenInTwoPartsWithAPauseIsReplacedByItsSecondVersion) {
  clearResults();
  // The console paused after lane 2's time, before its status.
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;50;Status\n1;1:00,00;0:29,00;\n2;1:01,00;0:30,00;");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  EXPECT_EQ(row(3), "6100|0");
  // Meanwhile the desk corrected lane 1; the second version gives lane 1 as before.
  ASSERT_EQ(wkprotWriteEndTime(1, 5999), 1);
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;50;Status\n1;1:00,00;0:29,00;\n2;1:01,00;;DS\n3;1:05,00;0:31,00;\n");
  poll();
  const auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  // Lane 2 held what the first version stored: replaced, its split gone with it. Lane 1 was changed
  // by the desk: a conflict.
  EXPECT_EQ(row(3), "6100|-1");
  EXPECT_EQ(value(DB_COMPETITION, "SELECT COUNT(*) FROM zwischenzeit WHERE start = 3"), "0");
  EXPECT_EQ(row(5), "6500|0");
  ASSERT_EQ(reports[0].Konflikte.size(), 1u);
  EXPECT_EQ(reports[0].Konflikte[0].iStart, 1);
  EXPECT_EQ(row(1), "5999|0");
}

// Time and status each make a conflict; one that agrees again closes; the desk's choice is checked
// against what the lane holds at the click.
TEST_F(WkzeitnahmeTest, AConflictComparesTimeAndStatusAndIsAboutWhatIsStoredNow) {
  clearResults();
  struct Arm {
    const char* what;
    std::int64_t start;
    const char* line;
    const char* text;
  };
  const Arm arms[] = {
      {"status only", 1, "1;1:00,00;DS", "Bahn 1: gespeichert 1:00,00, Datei 1:00,00 (disqualifiziert)"},
      {"time only", 3, "2;1:01,50;", "Bahn 2: gespeichert 1:01,00, Datei 1:01,50"},
      {"both", 5, "3;1:05,50;DS", "Bahn 3: gespeichert 1:05,00, Datei 1:05,50 (disqualifiziert)"},
      {"none", 9, "5;1:07,00;", nullptr},
  };
  ASSERT_EQ(wkprotWriteEndTime(1, 6000), 1);
  ASSERT_EQ(wkprotWriteEndTime(3, 6100), 1);
  ASSERT_EQ(wkprotWriteEndTime(5, 6500), 1);
  ASSERT_EQ(wkprotWriteEndTime(9, 6700), 1);
  std::string bytes = "Bahn;Zeit;Status\n";
  for (const Arm& a : arms) bytes += std::string(a.line) + "\n";
  drop("Abschnitt1_W1-L1.txt", bytes);
  poll();
  const auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  std::vector<WKZEITNAHME_CONFLICT> open;
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  ASSERT_EQ(open.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(open[i].iStart, arms[i].start) << arms[i].what;
    EXPECT_EQ(wkzeitnahmeConflictText(open[i]), arms[i].text) << arms[i].what;
    EXPECT_EQ(open[i].zLauf, "W1-L1") << arms[i].what;
  }
  // The desk types the file's values on lane 1: the conflict closes itself.
  ASSERT_EQ(wkcoreWriteStart(1, DB_IGNORE_INT, 1, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT, DB_IGNORE_INT,
                             DB_IGNORE_INT, 6000, DB_IGNORE_INT, DB_IGNORE_INT, -1, std::string(DB_IGNORE_TEXT),
                             DB_IGNORE_INT),
            1);
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0].iStart, 3);
  // Lane 2 typed over after the conflict was listed: the choice stores nothing and shows it anew.
  const WKZEITNAHME_CONFLICT listed = open[0];
  ASSERT_EQ(wkprotWriteEndTime(3, 6170), 1);
  bool changed = false;
  ASSERT_EQ(wkzeitnahmeResolve(listed, true, changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(row(3), "6170|0");
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(wkzeitnahmeConflictText(open[0]), "Bahn 2: gespeichert 1:01,70, Datei 1:01,50");
  ASSERT_EQ(wkzeitnahmeResolve(open[0], true, changed), 1);
  EXPECT_FALSE(changed);
  EXPECT_EQ(row(3), "6150|0");
  // The console sends lane 3 with the stored values again: its conflict closes, and the conflict as
  // listed before stores nothing.
  const WKZEITNAHME_CONFLICT stale = open[1];
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;Status\n3;1:05,00;\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  EXPECT_TRUE(open.empty());
  ASSERT_EQ(wkzeitnahmeResolve(stale, true, changed), 1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(row(5), "6500|0");
}

// Listing the conflicts only reads; the update writes what the list shows: a conflict whose lane
// holds the file's values again closes, one whose lane changed keeps the new values, one untouched
// stays as it was.
TEST_F(WkzeitnahmeTest, ListingConflictsWritesNothingAndTheUpdateKeepsWhatTheLanesHold) {
  clearResults();
  ASSERT_EQ(wkprotWriteEndTime(1, 6000), 1);
  ASSERT_EQ(wkprotWriteEndTime(3, 6100), 1);
  ASSERT_EQ(wkprotWriteEndTime(5, 6500), 1);
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit\n1;1:00,50\n2;1:01,50\n3;1:05,50\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  auto kept = [this](std::int64_t start) {
    return value(DB_COMPETITION, "SELECT art, zeit, status FROM zeitnahmebahn WHERE start = " + std::to_string(start));
  };
  ASSERT_EQ(kept(1), "1|6000|0");
  ASSERT_EQ(kept(3), "1|6100|0");
  ASSERT_EQ(kept(5), "1|6500|0");
  ASSERT_EQ(wkprotWriteEndTime(1, 6050), 1);  // agrees with the file again
  ASSERT_EQ(wkprotWriteEndTime(3, 6170), 1);  // changed
  std::vector<WKZEITNAHME_CONFLICT> open;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
    ASSERT_EQ(open.size(), 2u) << pass;
    EXPECT_EQ(wkzeitnahmeConflictText(open[0]), "Bahn 2: gespeichert 1:01,70, Datei 1:01,50") << pass;
    EXPECT_EQ(wkzeitnahmeConflictText(open[1]), "Bahn 3: gespeichert 1:05,00, Datei 1:05,50") << pass;
    if (pass == 0) {
      EXPECT_EQ(kept(1), "1|6000|0");
      EXPECT_EQ(kept(3), "1|6100|0");
      ASSERT_EQ(wkzeitnahmeUpdateConflicts(1), 1);
    }
  }
  EXPECT_EQ(kept(1), "0|6050|0");
  EXPECT_EQ(kept(3), "1|6170|0");
  EXPECT_EQ(kept(5), "1|6500|0");
  // Closed, lane 1 belongs to the file again: a newer version of it replaces the time.
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit\n1;1:00,4\n2;1:01,50\n3;1:05,50\n");  // another size: seen as changed
  poll();
  ASSERT_EQ(poll().size(), 1u);
  EXPECT_EQ(row(1), "6040|0");
}

// What the watch took, its open conflicts and backup times survive a restart (a new watch).
TEST_F(WkzeitnahmeTest, ARestartTakesNoUnchangedFileAgainAndKeepsWhatTheDeskChooses) {
  clearResults();
  ASSERT_EQ(wkprotWriteEndTime(1, 6000), 1);
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;Ersatz1;Ersatz2;Ersatz3\n1;1:00,50;;;\n2;;1:01,00;1:01,20;1:01,10\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  WKZEITNAHME_WATCH restarted;
  restarted.zOrdner = dir;
  std::vector<WKZEITNAHME_REPORT> reports;
  std::string error;
  for (int look = 0; look < 3; ++look) {
    ASSERT_EQ(wkzeitnahmePoll(restarted, 1, reports, error), 1);
    EXPECT_TRUE(reports.empty()) << look;
  }
  std::vector<WKZEITNAHME_CONFLICT> open;
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].iStart, 1);
  std::vector<WKZEITNAHME_CONFIRM> confirm;
  ASSERT_EQ(wkzeitnahmeToConfirm(1, confirm), 1);
  ASSERT_EQ(confirm.size(), 1u);
  EXPECT_EQ(confirm[0].iStart, 3);
  EXPECT_EQ(confirm[0].zText,
            "Datei „Abschnitt1_W1-L1.txt“: Bahn 2 hat keine Endzeit; die Zeit aus den Ersatzzeiten (1:01,10) wurde gespeichert, "
            "bitte bestätigen.");
  ASSERT_EQ(wkzeitnahmeConfirm(3), 1);
  ASSERT_EQ(wkzeitnahmeToConfirm(1, confirm), 1);
  EXPECT_TRUE(confirm.empty());
  std::vector<WKZEITNAHME_TAKEN> taken;
  ASSERT_EQ(wkzeitnahmeTaken(1, taken), 1);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].zErgebnis, "Wettkampf 1, Lauf 1: 1 Bahn übernommen, 1 Konflikt, 1 aus Ersatzzeiten");
  // A changed file is taken after the restart.
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit\n3;1:05,00\n");
  ASSERT_EQ(wkzeitnahmePoll(restarted, 1, reports, error), 1);
  ASSERT_EQ(wkzeitnahmePoll(restarted, 1, reports, error), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(row(5), "6500|0");
}

// A lane the file stored while the desk typed in it: other values when the desk leaves it are a
// conflict, the same values none.
TEST_F(WkzeitnahmeTest, ALaneTypedOverWhileAFileCameInBecomesAConflict) {
  clearResults();
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit\n1;1:00,00\n2;1:01,00\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  bool conflict = true;
  ASSERT_EQ(wkzeitnahmeTypedOver(1, conflict), 1);
  EXPECT_FALSE(conflict);
  ASSERT_EQ(wkprotWriteEndTime(3, 6300), 1);
  ASSERT_EQ(wkzeitnahmeTypedOver(3, conflict), 1);
  EXPECT_TRUE(conflict);
  std::vector<WKZEITNAHME_CONFLICT> open;
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(wkzeitnahmeConflictText(open[0]), "Bahn 2: gespeichert 1:03,00, Datei 1:01,00");
  ASSERT_EQ(wkzeitnahmeResolve(open[0], true), 1);
  EXPECT_EQ(row(3), "6100|0");
}

// Values that look wrong wait for the desk although the lane holds nothing: an end time below a split,
// splits out of order, a finish that is not the end time. A finish alone is the end time.
TEST_F(WkzeitnahmeTest, AnEndTimeBelowASplitIsHeldForTheDesk) {
  clearResults();
  drop("Abschnitt1_W1-L1.txt",
       "Bahn;Zeit;25;50;100\n1;0:28,00;;0:29,00;\n2;1:01,00;;0:30,00;1:01,50\n3;;;0:31,00;1:05,00\n"
       "5;1:07,00;0:20,00;0:18,00;\n6;1:08,00;;0:35,00;\n");
  poll();
  const auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(row(5), "6500|0");  // the finish split alone
  EXPECT_EQ(row(11), "6800|0");
  std::vector<WKZEITNAHME_CONFLICT> open;
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(wkzeitnahmeConflictText(open[0]),
            "Bahn 1: gespeichert keine Zeit, Datei 0:28,00 – Die Endzeit ist kleiner als die Zwischenzeit bei 50 m: "
            "0:29,00");
  EXPECT_EQ(wkzeitnahmeConflictText(open[1]),
            "Bahn 2: gespeichert keine Zeit, Datei 1:01,00 – Die Zeit bei 100 m (1:01,50) ist nicht die Endzeit");
  EXPECT_EQ(wkzeitnahmeConflictText(open[2]),
            "Bahn 5: gespeichert keine Zeit, Datei 1:07,00 – Die Zwischenzeit bei 50 m (0:18,00) ist nicht größer als "
            "die bei 25 m (0:20,00)");
  EXPECT_EQ(row(1), "0|0");
  // Confirmed by the desk: stored as the file gives it.
  ASSERT_EQ(wkzeitnahmeResolve(open[0], true), 1);
  EXPECT_EQ(row(1), "2800|0");
  ASSERT_EQ(wkzeitnahmeResolve(open[1], false), 1);
  EXPECT_EQ(row(3), "0|0");
  // An end time alone is compared with the splits the desk typed.
  wk({"INSERT INTO zwischenzeit (start, distanz, zeit) VALUES (21, 25, 4000)"});
  drop("W3-L1.txt", "Bahn;Zeit\n1;0:35,00\n2;0:36,00\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  EXPECT_EQ(row(21), "0|0");
  EXPECT_EQ(row(22), "3600|0");
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(wkzeitnahmeConflictText(open[1]),
            "Bahn 1: gespeichert keine Zeit, Datei 0:35,00 – Die Endzeit ist kleiner als die Zwischenzeit bei 25 m: "
            "0:40,00");
}

}  // namespace

namespace {

using Splits = std::vector<std::pair<std::int64_t, std::int64_t>>;

Splits splitsOf(std::int64_t start) {
  Splits s;
  EXPECT_EQ(wkprotQuerySplits(start, s), 1);
  return s;
}

// Heat 2 of event 1 (heats only) for lane 1 (start 2): what a file meets there, what is asked, and
// what each answer stores; the same file again afterwards changes nothing and asks nothing.
TEST_F(WkzeitnahmeTest, WhatAFileMeetsInALaneIsStoredOrAskedAndTheAnswerStoresWhatItSays) {
  struct Case {
    const char* what;
    const char* before;  // bytes of "W1-L2.txt" stored first; nullptr none
    std::int64_t typed;  // an end time the desk typed first; 0 none
    const char* name;
    const char* bytes;
    const char* conflict;  // the listed conflict, nullptr none
    const char* stored;    // lane 1 after the file
    bool take;             // the desk's answer
    const char* answered;  // lane 1 after the answer
    Splits splits;         // lane 1's splits after the answer
  };
  const Case cases[] = {
      {"a second file name for the same heat", "Bahn;Zeit\n1;1:00,00\n", 0, "Kopie_W1-L2.txt", "Bahn;Zeit\n1;1:00,50\n",
       "Bahn 1: gespeichert 1:00,00, Datei 1:00,50", "6000|0", true, "6050|0", {}},
      {"a second file name, kept", "Bahn;Zeit\n1;1:00,00\n", 0, "W1-L2_neu.txt", "Bahn;Zeit\n1;1:00,50\n",
       "Bahn 1: gespeichert 1:00,00, Datei 1:00,50", "6000|0", false, "6000|0", {}},
      {"the same file name again replaces", "Bahn;Zeit\n1;1:00,00\n", 0, "W1-L2.txt", "Bahn;Zeit\n1;1:00,50\n", nullptr,
       "6050|0", false, "6050|0", {}},
      {"splits alone out of order, taken", nullptr, 0, "W1-L2.txt", "Bahn;25;50\n1;0:20,00;0:18,00\n",
       "Bahn 1: gespeichert keine Zeit, Datei keine Zeit – Die Zwischenzeit bei 50 m (0:18,00) ist nicht größer als "
       "die bei 25 m (0:20,00)",
       "0|0", true, "0|0", {{25, 2000}, {50, 1800}}},
      {"splits alone out of order, kept", nullptr, 0, "W1-L2.txt", "Bahn;25;50\n1;0:20,00;0:18,00\n",
       "Bahn 1: gespeichert keine Zeit, Datei keine Zeit – Die Zwischenzeit bei 50 m (0:18,00) ist nicht größer als "
       "die bei 25 m (0:20,00)",
       "0|0", false, "0|0", {}},
      {"splits out of order, the lane holds the end time", nullptr, 6000, "W1-L2.txt",
       "Bahn;Zeit;25;50\n1;1:00,00;0:20,00;0:18,00\n",
       "Bahn 1: gespeichert 1:00,00, Datei 1:00,00 – Die Zwischenzeit bei 50 m (0:18,00) ist nicht größer als die "
       "bei 25 m (0:20,00)",
       "6000|0", true, "6000|0", {{25, 2000}, {50, 1800}}},
      {"splits in order, the lane holds the end time", nullptr, 6000, "W1-L2.txt",
       "Bahn;Zeit;25;50\n1;1:00,00;0:20,00;0:30,00\n", nullptr, "6000|0", false, "6000|0", {{25, 2000}, {50, 3000}}},
      {"an end time below a split, taken", nullptr, 0, "W1-L2.txt", "Bahn;Zeit;50\n1;0:28,00;0:29,00\n",
       "Bahn 1: gespeichert keine Zeit, Datei 0:28,00 – Die Endzeit ist kleiner als die Zwischenzeit bei 50 m: 0:29,00",
       "0|0", true, "2800|0", {{50, 2900}}},
  };
  for (const Case& c : cases) {
    clearResults();
    wk({"DELETE FROM zeitnahmebahn", "DELETE FROM zeitnahmedatei", "DELETE FROM zwischenzeit WHERE start = 2"});
    WKZEITNAHME_FILE f;
    WKZEITNAHME_REPORT r;
    if (c.before) {
      ASSERT_EQ(wkzeitnahmeParse("W1-L2.txt", c.before, f), 1) << c.what;
      ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1) << c.what;
      ASSERT_TRUE(r.Konflikte.empty()) << c.what;
    }
    if (c.typed) {
      ASSERT_EQ(wkprotWriteEndTime(2, c.typed), 1) << c.what;
    }
    ASSERT_EQ(wkzeitnahmeParse(c.name, c.bytes, f), 1) << c.what;
    ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1) << c.what;
    EXPECT_TRUE(r.bOk) << c.what;
    EXPECT_EQ(row(2), c.stored) << c.what;
    // What the report counts is what the list shows.
    std::vector<WKZEITNAHME_CONFLICT> open;
    ASSERT_EQ(wkzeitnahmeUpdateConflicts(1), 1);
    ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
    EXPECT_EQ(open.size(), r.Konflikte.size()) << c.what;
    if (!c.conflict) {
      EXPECT_TRUE(open.empty()) << c.what;
    } else {
      ASSERT_EQ(open.size(), 1u) << c.what;
      EXPECT_EQ(wkzeitnahmeConflictText(open[0]), c.conflict) << c.what;
      bool changed = true;
      ASSERT_EQ(wkzeitnahmeResolve(open[0], c.take, changed), 1) << c.what;
      EXPECT_FALSE(changed) << c.what;
      ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
      EXPECT_TRUE(open.empty()) << c.what;
    }
    EXPECT_EQ(row(2), c.answered) << c.what;
    EXPECT_EQ(splitsOf(2), c.splits) << c.what;
    if (!c.take) continue;
    // The file again: the lane holds every value of it, nothing is asked.
    ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1) << c.what;
    EXPECT_TRUE(r.Konflikte.empty()) << c.what;
    EXPECT_EQ(row(2), c.answered) << c.what;
    EXPECT_EQ(splitsOf(2), c.splits) << c.what;
  }
  // A conflict the desk answers by typing: it closes only once the lane holds every value of the
  // file's line (end time, status, splits, reaction time); typed the end time alone, it stays with
  // what is missing, and "Zeit der Datei übernehmen" stores the rest.
  struct Typed {
    const char* what;
    const char* bytes;     // "W1-L2.txt" over lane 1 holding 1:00,00
    std::int64_t split50;  // typed with the end time 1:00,50; 0 none
    std::int64_t rz;       // reaction time typed; -100 none
    const char* open;      // the conflict then, nullptr closed
    bool take;             // the answer
    Splits splits;         // lane 1's splits after it
    const char* reaction;  // lane 1's reaction time after it
  };
  const Typed typed[] = {
      {"an end time alone", "Bahn;Zeit\n1;1:00,50\n", 0, -100, nullptr, false, {}, ""},
      {"splits and reaction time, the end time typed", "Bahn;Zeit;50;RZ\n1;1:00,50;0:29,00;0,65\n", 0, -100,
       "Bahn 1: gespeichert 1:00,50, Datei 1:00,50 – Zwischenzeiten oder Reaktionszeit der Datei sind nicht "
       "gespeichert",
       true, {{50, 2900}}, "65"},
      {"the same, kept as typed", "Bahn;Zeit;50;RZ\n1;1:00,50;0:29,00;0,65\n", 0, -100,
       "Bahn 1: gespeichert 1:00,50, Datei 1:00,50 – Zwischenzeiten oder Reaktionszeit der Datei sind nicht "
       "gespeichert",
       false, {}, ""},
      {"the end time and the split typed, no reaction time", "Bahn;Zeit;50;RZ\n1;1:00,50;0:29,00;0,65\n", 2900,
       -100, "Bahn 1: gespeichert 1:00,50, Datei 1:00,50 – Zwischenzeiten oder Reaktionszeit der Datei sind nicht "
             "gespeichert",
       true, {{50, 2900}}, "65"},
      {"every value typed", "Bahn;Zeit;50;RZ\n1;1:00,50;0:29,00;0,65\n", 2900, 65, nullptr, false, {{50, 2900}},
       "65"},
      {"a split alone, typed with the end time", "Bahn;Zeit;50\n1;1:00,50;0:29,00\n", 2900, -100, nullptr, false,
       {{50, 2900}}, ""},
  };
  for (const Typed& t : typed) {
    clearResults();
    wk({"DELETE FROM zeitnahmebahn", "DELETE FROM zwischenzeit WHERE start = 2",
        "DELETE FROM reaktionszeit WHERE start = 2"});
    WKZEITNAHME_FILE f;
    WKZEITNAHME_REPORT r;
    ASSERT_EQ(wkprotWriteEndTime(2, 6000), 1);
    ASSERT_EQ(wkzeitnahmeParse("W1-L2.txt", t.bytes, f), 1) << t.what;
    ASSERT_EQ(wkzeitnahmeStore(1, f, r), 1) << t.what;
    ASSERT_EQ(r.Konflikte.size(), 1u) << t.what;
    ASSERT_EQ(wkprotWriteEndTime(2, 6050), 1);
    if (t.split50) {
      ASSERT_TRUE(wkprotWriteSplit(2, 50, t.split50)) << t.what;
    }
    if (t.rz != -100) wk({"INSERT INTO reaktionszeit (id, start, zeit) VALUES (900, 2, " + std::to_string(t.rz) + ")"});
    std::vector<WKZEITNAHME_CONFLICT> open;
    ASSERT_EQ(wkzeitnahmeUpdateConflicts(1), 1);
    ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
    if (!t.open) {
      EXPECT_TRUE(open.empty()) << t.what;
    } else {
      ASSERT_EQ(open.size(), 1u) << t.what;
      EXPECT_EQ(wkzeitnahmeConflictText(open[0]), t.open) << t.what;
      bool changed = true;
      ASSERT_EQ(wkzeitnahmeResolve(open[0], t.take, changed), 1) << t.what;
      EXPECT_FALSE(changed) << t.what;
      ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
      EXPECT_TRUE(open.empty()) << t.what;
    }
    EXPECT_EQ(row(2), "6050|0") << t.what;
    EXPECT_EQ(splitsOf(2), t.splits) << t.what;
    EXPECT_EQ(value(DB_COMPETITION, "SELECT zeit FROM reaktionszeit WHERE start = 2"), t.reaction) << t.what;
  }
}

// Which round and session a name leads to, in a meet whose event 1 has heats in session 1 and its
// final in session 2 and whose event 3 is a timed final; event 5 gets heats and a semi-final.
TEST_F(WkzeitnahmeTest, TheRoundAndSessionOfANameDecideAndAnUntoldRoundIsStoredNowhere) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art)"
      " VALUES (16, 1, 5, 5, '50m Rücken', 1, 50, 2, 0, 1), (17, 2, 5, 5, '50m Rücken Zwischenlauf', 1, 50, 2, 0, 2)",
      // The semi-final's heat has the id 0 (the first free id).
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (8, 16, 1), (0, 17, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (71, 21, -1, 16, 8, 1, 0, 0, 0), (72, 21, -1, 17, 0, 1, 0, 0, 0)",
      // Event 5's swim-offs: two in session 2, one in session 1, each with its heat 1.
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art) VALUES"
      " (90, 2, 5, 6, '50m Rücken Ausschwimmen', 1, 50, 2, 0, 4), (91, 2, 5, 7, '50m Rücken Ausschwimmen', 1, 50, 2, 0, 4),"
      " (92, 1, 5, 4, '50m Rücken Ausschwimmen', 1, 50, 2, 0, 4)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (90, 90, 1), (91, 91, 1), (92, 92, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status)"
      " VALUES (93, 21, -1, 90, 90, 1, 0, 0, 0), (94, 21, -1, 91, 91, 1, 0, 0, 0), (95, 21, -1, 92, 92, 1, 0, 0, 0)"});
  struct Case {
    const char* name;
    std::int64_t session;  // the session the desk shows
    std::int64_t start;    // the start lane 1 (4 for event 1's final) lands on; -1 none
    const char* said;      // part of the message when stored nowhere
  };
  const Case cases[] = {
      {"Abschnitt1_W1-L1.txt", 2, 1, nullptr},
      {"Abschnitt2_W1-L1.txt", 1, 13, nullptr},
      {"W1-L1-Finale.txt", 1, 13, nullptr},
      {"W1-L1_Vorlauf.txt", 2, 1, nullptr},  // the heats of this event are its first round
      {"W1-L2.txt", 2, 2, nullptr},          // heat 2 is in the heats only
      {"W1-L1.txt", 1, -1, "weder Runde noch Abschnitt"},
      {"W1-L1.txt", 2, -1, "weder Runde noch Abschnitt"},
      {"W1-L1-Halbfinale.txt", 1, -1, "nennt die Runde „Zwischenlauf“; Wettkampf 1 hat keine solche Runde"},
      {"W1-L1-Vorlauf-Finale.txt", 1, -1, "nennt mehr als eine Runde"},
      {"Abschnitt3_W1-L1.txt", 1, -1, "Wettkampf 1 gibt es in Abschnitt 3, den der Dateiname nennt, nicht"},
      {"Abschnitt0_W1-L2.txt", 1, -1, "Wettkampf 1 gibt es in Abschnitt 0, den der Dateiname nennt, nicht"},
      {"Abschnitt1_W1-L1-Finale.txt", 1, -1, "Wettkampf 1 (Finale) gibt es in Abschnitt 1"},
      {"Landesfinale_W3-L1.txt", 1, 21, nullptr},
      {"W3-L1_Landesfinale.txt", 1, 21, nullptr},
      {"W3-L1_final.txt", 1, 21, nullptr},
      {"W3-L1 Timed Final.txt", 2, 21, nullptr},
      {"W5-L1-Halbfinale.txt", 1, 72, nullptr},
      {"W5-L1-Vorlauf.txt", 2, 71, nullptr},
      {"W5-L1-Finale.txt", 1, -1, "nennt die Runde „Finale“; Wettkampf 5 hat keine solche Runde"},
      // Swim-offs: a session tells one from the others; two of one session share number and heat.
      {"Abschnitt1_W5-L1-Ausschwimmen.txt", 2, 95, nullptr},
      {"W5-L1-Ausschwimmen.txt", 2, -1,
       "gibt es in mehreren Runden (Ausschwimmen in Abschnitt 1, Ausschwimmen in Abschnitt 2, Ausschwimmen in "
       "Abschnitt 2); der Dateiname nennt den Abschnitt nicht (z. B. „Abschnitt2_W5-L1-Ausschwimmen.txt“)"},
      {"Abschnitt2_W5-L1-Swim-off.txt", 2,
       -1, "2 Runden „Ausschwimmen“ von Wettkampf 5 haben einen Lauf 1 im selben Abschnitt; welche die Datei meint, "
           "ist nicht zu sagen"},
  };
  for (const Case& c : cases) {
    clearResults();
    wk({"UPDATE start SET endzeit = 0, status = 0 WHERE id IN (13, 14, 71, 72, 93, 94, 95)",
        "DELETE FROM zeitnahmebahn"});
    const std::string lanes = c.start == 13 ? "Bahn;Zeit\n4;0:41,00\n" : "Bahn;Zeit\n1;0:41,00\n";
    WKZEITNAHME_FILE f;
    WKZEITNAHME_REPORT r;
    ASSERT_EQ(wkzeitnahmeParse(c.name, lanes, f), 1) << c.name;
    ASSERT_EQ(wkzeitnahmeStore(c.session, f, r), 1) << c.name;
    EXPECT_EQ(value(DB_COMPETITION, "SELECT COALESCE(MIN(id), -1) FROM start WHERE endzeit = 4100"),
              std::to_string(c.start))
        << c.name;
    EXPECT_EQ(r.bOk, c.said == nullptr) << c.name;
    if (c.said) {
      ASSERT_EQ(r.Meldungen.size(), 1u) << c.name;
      EXPECT_NE(r.Meldungen[0].find(c.said), std::string::npos) << c.name << ": " << r.Meldungen[0];
      EXPECT_NE(r.Meldungen[0].find("Nichts übernommen"), std::string::npos) << r.Meldungen[0];
    }
  }
}

// A heat file rewritten after the desk went on to the final's session lands nowhere silently.
TEST_F(WkzeitnahmeTest, AHeatFileRewrittenInTheFinalsSessionIsNotStoredIntoTheFinal) {
  clearResults();
  wk({"UPDATE start SET endzeit = 0 WHERE lauf = 3"});
  WKZEITNAHME_REPORT r;
  drop("W1-L1.txt", "Bahn;Zeit\n4;0:59,00\n");
  // Taken by hand into the heats while the desk showed session 1.
  ASSERT_EQ(wkzeitnahmeTakeFile(1, dir + "W1-L1.txt", r), 1);
  ASSERT_TRUE(r.bOk);
  drop("W1-L1.txt", "Bahn;Zeit\n4;0:59,50\n");
  poll();
  std::vector<WKZEITNAHME_REPORT> reports;
  std::string error;
  ASSERT_EQ(wkzeitnahmePoll(watch, 2, reports, error), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].bOk);
  EXPECT_NE(reports[0].Meldungen.at(0).find("weder Runde noch Abschnitt"), std::string::npos);
  EXPECT_EQ(row(13), "0|0");
  EXPECT_EQ(row(14), "0|0");
}

// A look inside a transaction a page holds open takes nothing; rolled back, the next look takes the
// file whole. A store whose commit is rolled back with the page's work is taken again.
TEST_F(WkzeitnahmeTest, AFileArrivingInsideAPagesTransactionIsTakenWholeAfterTheRollback) {
  clearResults();
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit;50\n1;1:00,00;0:29,00\n2;1:01,00;\n3;1:05,00;\n");
  EXPECT_TRUE(poll().empty());
  rt::DbConnection* db = dbConnection(dbDatabaseWk().iHandle);
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(rt::dbBegin(*db));
  ASSERT_EQ(wkprotWriteEndTime(9, 7777), 1);  // the page's own work
  EXPECT_TRUE(poll().empty());
  EXPECT_EQ(row(1), "0|0");
  ASSERT_TRUE(rt::dbRollback(*db));
  EXPECT_EQ(row(9), "0|0");
  const auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].iUebernommen, 3);
  EXPECT_EQ(row(1), "6000|0");
  EXPECT_EQ(row(3), "6100|0");
  EXPECT_EQ(row(5), "6500|0");
  EXPECT_EQ(splitsOf(1), (Splits{{50, 2900}}));
}

// A file larger than any heat file is named once and never read; files are read again only when
// their size or time changed.
TEST_F(WkzeitnahmeTest, ALargeFileIsNamedOnceAndNotReadAndUnchangedFilesAreNotReadAgain) {
  clearResults();
  // Blank lines say nothing: the content is one lane however large the file.
  std::string big = "Bahn;Zeit\n1;1:00,00\n";
  big.append(256 * 1024 + 1 - big.size(), '\n');
  drop("Abschnitt1_W1-L2.txt", big);
  EXPECT_TRUE(poll().empty());
  auto reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_EQ(reports[0].Meldungen.size(), 1u);
  EXPECT_EQ(reports[0].Meldungen[0],
            "Datei „Abschnitt1_W1-L2.txt“: Mit 257 KB ist sie zu groß für eine Laufdatei (höchstens 256 KB); sie wird "
            "nicht gelesen.");
  EXPECT_EQ(row(2), "0|0");
  for (std::int64_t session : {1, 2, 1}) {
    std::string error;
    ASSERT_EQ(wkzeitnahmePoll(watch, session, reports, error), 1);
    EXPECT_TRUE(reports.empty()) << session;
  }
  // Exactly at the bound it is read.
  big.pop_back();
  drop("Abschnitt1_W1-L2.txt", big);
  poll();
  reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].bOk);
  EXPECT_EQ(row(2), "6000|0");
  // Read once: with its size and a time some seconds back unchanged, a content changed in place is
  // not read again; with its time changed it is.
  const std::filesystem::path path = dir + "Abschnitt1_W1-L2.txt";
  const auto modified = std::filesystem::last_write_time(path) - std::chrono::seconds(10);
  std::filesystem::last_write_time(path, modified);
  poll();
  EXPECT_TRUE(poll().empty());  // read again once for its new time, unchanged content
  std::string changed = big;
  changed.replace(changed.find("1:00,00"), 7, "1:00,50");
  drop("Abschnitt1_W1-L2.txt", changed);
  std::filesystem::last_write_time(path, modified);
  for (int look = 0; look < 3; ++look) EXPECT_TRUE(poll().empty()) << look;
  EXPECT_EQ(row(2), "6000|0");
  std::filesystem::last_write_time(path, modified + std::chrono::seconds(2));
  poll();
  ASSERT_EQ(poll().size(), 1u);
  EXPECT_EQ(row(2), "6050|0");
}

}  // namespace

namespace {

// When a file is read again: a rewrite of the same size within its second is read (its time may not
// change); a file refused for one meet's session is read again for another session; a folder of
// many files is read a frame's worth per look and every file is taken over the following looks.
TEST_F(WkzeitnahmeTest, AFileIsReadAgainWhenItMayHaveChangedAndALookTakesAFramesWorth) {
  clearResults();
  const std::filesystem::path path = dir + "Abschnitt1_W1-L2.txt";
  drop("Abschnitt1_W1-L2.txt", "Bahn;Zeit\n1;1:00,00\n");
  const auto modified = std::filesystem::last_write_time(path);
  poll();
  ASSERT_EQ(poll().size(), 1u);
  drop("Abschnitt1_W1-L2.txt", "Bahn;Zeit\n1;1:00,50\n");
  std::filesystem::last_write_time(path, modified);  // the same second
  const auto again = poll();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(row(2), "6050|0");
  // Refused for the session of another meet (no such heat there), taken for this meet's session,
  // its time long past.
  drop("Abschnitt1_W1-L1.txt", "Bahn;Zeit\n1;1:00,00\n");
  std::filesystem::last_write_time(dir + "Abschnitt1_W1-L1.txt", modified - std::chrono::hours(1));
  std::vector<WKZEITNAHME_REPORT> reports;
  std::string error;
  ASSERT_EQ(wkzeitnahmePoll(watch, 3, reports, error), 1);
  ASSERT_EQ(wkzeitnahmePoll(watch, 3, reports, error), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].bOk);
  ASSERT_EQ(wkzeitnahmePoll(watch, 1, reports, error), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].bOk);
  EXPECT_EQ(row(1), "6000|0");
  // Many files at once: no look takes them all, the looks after it take every one.
  constexpr int kFiles = 400;
  for (int n = 1; n <= kFiles; ++n) drop("Abschnitt9_W1-L" + std::to_string(n) + ".txt", "Bahn;Zeit\n1;1:00,00\n");
  poll();
  std::set<std::string> said;
  std::size_t most = 0;
  for (int look = 0; look < 2000 && said.size() < kFiles; ++look) {
    const auto r = poll();
    most = std::max(most, r.size());
    for (const auto& one : r) said.insert(one.zDatei);
  }
  EXPECT_EQ(said.size(), static_cast<std::size_t>(kFiles));
  EXPECT_LT(most, static_cast<std::size_t>(kFiles));
}

// A console whose clock is an hour ahead: its files are read again only until the watch has seen
// them unchanged for two seconds by its own clock, and reading one again as it was spends nothing of
// the look, so a later file is taken at the next look. A file of 0 bytes is said to be empty.
TEST_F(WkzeitnahmeTest, FilesDatedAheadHoldUpNoOtherFileAndAnEmptyFileIsSaid) {
  clearResults();
  const auto ahead = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
  // One heat file and fifteen of an event the meet does not have, all dated an hour ahead.
  const std::string first = "A01_Abschnitt1_W1-L1.txt";
  for (int n = 1; n <= 16; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "A%02d_W9-L1.txt", n);
    const std::string file = n == 1 ? first : std::string(name);
    drop(file, "Bahn;Zeit\n1;1:00,00\n");
    std::filesystem::last_write_time(dir + file, ahead);
  }
  const std::string empty = "Abschnitt1_W1-L2_leer.txt";
  drop("Abschnitt1_W1-L2.txt", "Bahn;Zeit\n1;1:01,00\n");
  drop(empty, "");
  EXPECT_TRUE(poll().empty());
  auto reports = poll();
  EXPECT_EQ(reports.size(), 16u);
  EXPECT_EQ(row(1), "6000|0");
  // The next look reads the sixteen again, as they may have changed within their second, and still
  // takes the others.
  reports = poll();
  std::set<std::string> said;
  for (const auto& r : reports) said.insert(r.zDatei);
  EXPECT_EQ(said, (std::set<std::string>{"Abschnitt1_W1-L2.txt", empty}));
  EXPECT_EQ(row(2), "6100|0");
  const std::vector<std::string> leer{"Datei „" + empty + "“: Die Datei ist leer."};
  for (const auto& r : reports)
    if (r.zDatei == empty) {
      EXPECT_FALSE(r.bOk);
      EXPECT_EQ(r.Meldungen, leer);
    }
  std::vector<WKZEITNAHME_TAKEN> taken;
  ASSERT_EQ(wkzeitnahmeTaken(1, taken), 1);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(taken.back().Meldungen, leer);
  EXPECT_TRUE(poll().empty());  // said once
  // The watch's own clock, moved by the test: first seen as they are at the last read, the files
  // dated ahead are recent, and a rewrite of the same size keeping its time is read.
  for (auto& [name, seen] : watch.Dateien) seen.iGesehenMs = seen.iGelesenMs;
  drop(first, "Bahn;Zeit\n1;1:00,10\n");
  std::filesystem::last_write_time(dir + first, ahead);
  reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].zDatei, first);
  EXPECT_TRUE(reports[0].Konflikte.empty());
  EXPECT_EQ(row(1), "6010|0");
  // Read two seconds after they were first seen, they are read no more.
  for (auto& [name, seen] : watch.Dateien) seen.iGesehenMs -= 2000;
  drop(first, "Bahn;Zeit\n1;1:00,20\n");
  std::filesystem::last_write_time(dir + first, ahead);
  for (int look = 0; look < 3; ++look) EXPECT_TRUE(poll().empty()) << look;
  EXPECT_EQ(row(1), "6010|0");
  // The empty file written: taken as any file.
  drop(empty, "Bahn;Zeit\n2;0:50,00\n");
  poll();
  reports = poll();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].bOk);
  EXPECT_EQ(row(4), "5000|0");
}

// The check for a version taken runs in the transaction that stores it: a watch that finds the
// version taken meanwhile (by another desk) stores nothing, reports nothing and keeps no second row.
TEST_F(WkzeitnahmeTest, AVersionTakenMeanwhileIsNotStoredASecondTime) {
  clearResults();
  WKZEITNAHME_FILE f;
  ASSERT_EQ(wkzeitnahmeParse("Abschnitt1_W1-L1.txt", "Bahn;Zeit;50\n1;1:00,00;0:29,00\n", f), 1);
  WKZEITNAHME_REPORT r;
  bool elsewhere = true;
  ASSERT_EQ(wkzeitnahmeStore(1, f, r, false, &elsewhere), 1);
  EXPECT_FALSE(elsewhere);
  EXPECT_TRUE(r.bOk);
  // The desk typed over it; the same version once more changes nothing.
  ASSERT_EQ(wkprotWriteEndTime(1, 6111), 1);
  ASSERT_EQ(wkzeitnahmeStore(1, f, r, false, &elsewhere), 1);
  EXPECT_TRUE(elsewhere);
  EXPECT_EQ(row(1), "6111|0");
  EXPECT_EQ(count(DB_COMPETITION, "zeitnahmedatei", "name = 'Abschnitt1_W1-L1.txt'"), 1);
  std::vector<WKZEITNAHME_CONFLICT> open;
  ASSERT_EQ(wkzeitnahmeConflicts(1, open), 1);
  EXPECT_TRUE(open.empty());
  // Another version is taken; by hand a version is taken again.
  WKZEITNAHME_FILE g;
  ASSERT_EQ(wkzeitnahmeParse("Abschnitt1_W1-L1.txt", "Bahn;Zeit;50\n1;1:00,00;0:29,50\n", g), 1);
  ASSERT_EQ(wkzeitnahmeStore(1, g, r, false, &elsewhere), 1);
  EXPECT_FALSE(elsewhere);
  ASSERT_EQ(wkzeitnahmeStore(1, g, r, true), 1);
  EXPECT_EQ(count(DB_COMPETITION, "zeitnahmedatei", "name = 'Abschnitt1_W1-L1.txt'"), 3);
}

}  // namespace

namespace {

// A desk watching the folder QUV_DESK_DIR for session 1 look after look until the file QUV_DESK_STOP
// is there, then twice more; no statement of it fails.
class WatchDesk : public testdesk::DeskFixture {};

TEST_F(WatchDesk, Watch) {
  if (const char* at = std::getenv("QUV_DESK_AT"))
    std::this_thread::sleep_until(std::chrono::system_clock::time_point(std::chrono::milliseconds(std::atoll(at))));
  WKZEITNAHME_WATCH watch;
  watch.zOrdner = std::getenv("QUV_DESK_DIR");
  const std::string stop = std::getenv("QUV_DESK_STOP");
  int after = 0, looks = 0;
  while (after < 2 && looks < 100000) {
    if (rt::fsExists(stop)) ++after;
    std::vector<WKZEITNAHME_REPORT> reports;
    std::string error;
    ASSERT_EQ(wkzeitnahmePoll(watch, 1, reports, error), 1) << error;
    ++looks;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(dbBoxes(), 0u) << (lastDbBox() && !lastDbBox()->messages.empty() ? lastDbBox()->messages[0].text : "");
}

// Two desks watching one folder on one server, versions of a dozen files (several names per heat,
// so their lanes meet) written while both look: every version is taken once, by whichever desk.
class WkzeitnahmeDesksTest : public WritersTest {};

TEST_F(WkzeitnahmeDesksTest, TwoDesksWatchingOneFolderTakeEveryVersionOnce) {
  if (!onServer()) GTEST_SKIP() << "two desks share a database server";
  for (const std::string& s : placesFixture()) wk({s});
  const std::string dir = dataDir() + "zeitmessung-zwei/";
  const std::string stop = dataDir() + "zeitmessung-zwei-fertig";
  rt::fsDeleteTree(dir);
  rt::fsDelete(stop);
  ASSERT_TRUE(rt::fsMakeDirs(dir));
  const std::int64_t at = std::chrono::duration_cast<std::chrono::milliseconds>(
                              (std::chrono::system_clock::now() + std::chrono::seconds(3)).time_since_epoch())
                              .count();
  const std::string more = " QUV_DESK_DIR='" + dir + "' QUV_DESK_STOP='" + stop + "'";
  std::string a, b;
  std::thread ta([&] { a = testdesk::run("WatchDesk.Watch", "a", server_.zSchema, at, more); });
  std::thread tb([&] { b = testdesk::run("WatchDesk.Watch", "b", server_.zSchema, at, more); });
  std::this_thread::sleep_until(std::chrono::system_clock::time_point(std::chrono::milliseconds(at)));
  constexpr int kNames = 12, kVersions = 3;
  auto takenRows = [&] { return count(DB_COMPETITION, "zeitnahmedatei", "ok = 1"); };
  for (int v = 1; v <= kVersions; ++v) {
    for (int n = 0; n < kNames; ++n) {
      const std::string name = "W1-L" + std::to_string(n % 2 + 1) + "_" + std::to_string(n) + "_Abschnitt1.txt";
      char line[64];
      std::snprintf(line, sizeof line, "Bahn;Zeit;50\n1;1:0%d,%02d;0:29,%02d\n", v, n, n);
      ASSERT_TRUE(testdesk::dropHeatFile(dir, name, line));
    }
    // Until every version written is taken (or a minute is over).
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (takenRows() < v * kNames && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(rt::fsWriteFileAtomic(stop, ""));
  ta.join();
  tb.join();
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "");
  EXPECT_EQ(rows(DB_COMPETITION,
                 "SELECT name, version, COUNT(*) FROM zeitnahmedatei WHERE ok = 1 GROUP BY name, version"
                 " HAVING COUNT(*) > 1"),
            std::vector<std::string>{});
  EXPECT_EQ(takenRows(), kVersions * kNames);
  EXPECT_EQ(count(DB_COMPETITION, "zeitnahmedatei", "ok = 0"), 0);
}

}  // namespace
