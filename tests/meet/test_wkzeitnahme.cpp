// Heat files of the timing system: times, reaction and backup times, file names and headers read;
// files dropped into the watched folder one by one give the same places as the recorded results;
// half-written and changed files, conflicts with the desk's times, files of another meet and bad
// lines.
#include "meet/wkzeitnahme.h"

#include <map>
#include <tuple>

#include "../common/dsv7_check.h"
#include "../db/writers_test.h"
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
      // no time: the entry is refused (-1)
      {"", -1},           {"1:02", -1},        {"1:60,00", -1},     {"62,00", -1},        {"1:02,3", -1},
      {"1:02,3456", -1},  {"1,02,34", -1},     {"a:02,34", -1},     {"1:1:60:00,00", -1}, {"0:00,00", -1},
      {"-1:02,34", -1},   {"1:61:00,00", -1},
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
      {"1,02", true, 102}, {"", false, 0},     {"65", false, 0},    {"0,6", false, 0}, {"x0,65", false, 0},
      {"10,00", false, 0},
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
      "6;1:04,00;;;;;;;\n"           // more fields than columns
      "x;1:04,00;;;;;\n"             // no lane
      "7;1:06,00;0.7;DS;;;\n";       // reaction without hundredths
  WKZEITNAHME_FILE f;
  ASSERT_EQ(wkzeitnahmeParse("W1-L2.txt", bytes, f), 1);
  std::vector<std::int64_t> lanes;
  for (const WKZEITNAHME_LANE& l : f.Lanes) lanes.push_back(l.iBahn);
  EXPECT_EQ(lanes, (std::vector<std::int64_t>{1, 3, 5}));
  EXPECT_EQ(f.Lanes[1].iStatus, -2);
  EXPECT_EQ(f.Lanes[2].iZeit, 6300);
  EXPECT_TRUE(f.Lanes[2].bErsatz);
  ASSERT_EQ(f.Meldungen.size(), 6u);
  const char* expected[] = {"Zeile 3:", "Zeile 5:", "Zeile 8:", "Zeile 9:", "Zeile 10:", "Zeile 11:"};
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
      {"W1-L1.txt", "Lane;Time\n1;1:02,34\n"},
      {"W1-L1.txt", "Bahn;Zeit;Zeit\n1;1:02,34;1:02,34\n"},
      {"Lauf1.txt", "Bahn;Zeit\n1;1:02,34\n"},
  };
  for (const auto& [name, bytes] : files) {
    WKZEITNAHME_FILE f;
    EXPECT_EQ(wkzeitnahmeParse(name, bytes, f), 0) << bytes;
    ASSERT_EQ(f.Meldungen.size(), 1u) << bytes;
    EXPECT_NE(f.Meldungen[0].find(name), std::string::npos) << f.Meldungen[0];
  }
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
  drop("W1-L1.txt", "Bahn;Zeit;RZ\n1;1:00,00;0,00\n2;1:01,00;-0,02\n");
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
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", bytes));
  EXPECT_TRUE(poll().empty());
  bytes += "1,00\n3;1:05,00\n";
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "W1-L1.txt", bytes));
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
  drop("W1-L1.txt", "Bahn;Zeit;50\n1;1:00,00;\n2;1:01,00;\n");
  poll();
  ASSERT_EQ(poll().size(), 1u);
  // The desk typed lane 3 meanwhile; the changed file brings lane 3 with another time, lane 1 with
  // the same time and a split, lane 5 with backup times only.
  ASSERT_EQ(wkprotWriteEndTime(5, 6600), 1);
  drop("W1-L1.txt", "Bahn;Zeit;50;Ersatz1;Ersatz2;Ersatz3\n1;1:00,00;0:29,00;;;\n2;1:01,00;;;;\n"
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
  // The desk keeps its own time, then takes the file's.
  ASSERT_EQ(wkzeitnahmeResolve(r.Konflikte[0], false), 1);
  EXPECT_EQ(row(5), "6600|0");
  ASSERT_EQ(wkzeitnahmeResolve(r.Konflikte[0], true), 1);
  EXPECT_EQ(row(5), "6650|0");
}

TEST_F(WkzeitnahmeTest, FilesOfAnotherMeetOrHeatStoreNothingAndSaySo) {
  clearResults();
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"W9-L1.txt", "Bahn;Zeit\n1;1:00,00\n", "Den Wettkampf 9 gibt es in diesem Abschnitt nicht"},
      {"W1-L7.txt", "Bahn;Zeit\n1;1:00,00\n", "Den Lauf 7 gibt es in Wettkampf 1 nicht"},
      {"W1-L1.txt", "Bahn;Zeit;50;100;150\n1;1:00,00;;;\n", "passt nicht zu Wettkampf 1 über 100 m"},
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
  ASSERT_EQ(wkzeitnahmeParse("W1-L1.txt", "Bahn;Zeit\n4;0:59,80\n", f), 1);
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

}  // namespace
