// Result files of a hosted meet: what the DSV7 lists and the LENEX file hold, the strict DSV7
// reader on every file, the round trip through the club side's result import, and the refusals.
#include "meet/wkergexp.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "../common/dsv7_check.h"
#include "../db/writers_test.h"
#include "app/log.h"
#include "app/prefs.h"
#include "club/veergimp.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "exchange/model/results.h"
#include "meet/wkplatz.h"
#include "rt/fs.h"
#include "swim/conv.h"
#include "wkplatz_fixture.h"

namespace {

// The host's athletes in the club database (same ids), with start rights for the two clubs.
std::vector<std::string> clubSide() {
  std::vector<std::string> s = {
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (101, 'SV Nord', '', 0, 0)",
      "INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (102, 'TSV Süd', '', 0, 0)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (1, 101, 6, 1234, 1, -1)",
      "INSERT INTO verein (id, adresse, lsv, vid, home, kontakt) VALUES (2, 102, 2, 5678, 0, -1)",
  };
  struct A {
    int id;
    const char *name, *vorname;
    int datum, gens, verein;
  };
  const A athletes[] = {{1, "Adler", "Bea", 20100305, 0, 1},  {2, "Berg", "Clara", 20120000, 0, 2},
                        {3, "Cox", "Dana", 20110101, 0, 1},   {4, "Dorn", "Eva", 20090101, 0, 2},
                        {5, "Eck", "Fee", 20130101, 0, 1},    {6, "Fink", "Gina", 20110101, 0, 1},
                        {7, "Gast", "Hanna", 20110101, 0, 2}, {8, "Hahn", "Ingo", 20110101, 1, 1},
                        {9, "Iltis", "Jana", 20110101, 0, 2}, {10, "Jung", "Kira", 20110101, 0, 1},
                        {11, "Kern", "Lena", 20110101, 0, 2}, {12, "Lux", "Mia", 20110101, 0, 1},
                        {21, "Alt", "Otto", 20000101, 1, 1},  {22, "Bart", "Paul", 19990101, 1, 1},
                        {23, "Colt", "Rolf", 19950101, 1, 2}, {24, "Dach", "Sven", 19940101, 1, 2}};
  for (const A& a : athletes) {
    const std::string id = std::to_string(a.id);
    s.push_back("INSERT INTO adresse (id, name, vorname, geburtstag, geschlecht) VALUES (" + id + ", '" + a.name +
                "', '" + a.vorname + "', " + std::to_string(a.datum) + ", " + std::to_string(a.gens) + ")");
    s.push_back("INSERT INTO sportler (id, adresse, gruppe, attest, jahreslizenz, hs, ns, aktiv) VALUES (" + id +
                ", " + id + ", -1, -1, -1, 0, 0, 1)");
    s.push_back("INSERT INTO startrecht (id, sportler, verein, datumvon, datumbis) VALUES (" + id + ", " + id +
                ", " + std::to_string(a.verein) + ", 20200101, 0)");
  }
  return s;
}

// An individual result as the club side takes it over: place (a status's code), time, splits.
struct Taken {
  std::int64_t platz = 0, zeit = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> splits;
  bool operator==(const Taken&) const = default;
};
using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // athlete, event number, round

std::ostream& operator<<(std::ostream& out, const Taken& t) {
  out << "Platz " << t.platz << " Zeit " << t.zeit << " Splits";
  for (const auto& [d, z] : t.splits) out << " " << d << "=" << z;
  return out;
}

class WkergexpTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
    dir = dataDir() + "ergebnisse/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    sysSetMessageHandlers(nullptr, [this](const std::string& text, const std::string&, std::int64_t kind,
                                          std::int64_t, std::int64_t value1, const std::string&, std::int64_t value2,
                                          const std::string&, std::int64_t, const std::string&) -> std::int64_t {
      messages.push_back(std::to_string(kind) + "|" + text);
      return secondButton ? value2 : value1;
    });
  }
  void TearDown() override {
    sysSetMessageHandlers(nullptr, nullptr);
    WritersTest::TearDown();
  }

  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (const rt::FsEntry& e : rt::fsList(dir)) out.push_back(e.name);
    return out;
  }

  static std::vector<std::string> records(DSV_DATA& data, const std::string& element,
                                          const std::vector<std::string>& attributes) {
    std::vector<std::string> out;
    for (int i = 0; i < dsvCountRecords(data, element); ++i) {
      std::string line;
      for (const std::string& a : attributes) line += (line.empty() ? "" : "|") + dsvGetValue(data, element, a, i);
      out.push_back(line);
    }
    return out;
  }

  // The protocol's results as a club takes them over: each start with a result in its first
  // ranking that goes into files; lenex: a time limit exceeded reads as disqualified.
  static std::map<Key, Taken> protocol(bool lenex, std::int64_t club = -1) {
    std::vector<WKPLATZ_ROUND> rounds;
    EXPECT_EQ(wkplatzQuery(1, rounds), 1);
    std::map<Key, Taken> out;
    for (const WKPLATZ_ROUND& r : rounds)
      for (const WKPLATZ_RANKING& k : r.Rankings) {
        if (!k.files()) continue;
        for (const WKPLATZ_ENTRY& e : k.Entries) {
          const WKPLATZ_START& s = r.start(e);
          if (s.bRelay || !s.bErgebnis || (club >= 0 && s.iVerein != club)) continue;
          Taken t;
          std::int64_t status = s.iStatus;
          if (lenex && status == -5) status = -1;
          t.platz = status != 0 ? status : e.iPlatz;
          t.zeit = status != 0 ? 0 : s.iZeit;
          for (const WKPLATZ_SPLIT& sp : s.Splits) t.splits.emplace_back(sp.iDistanz, sp.iZeit);
          out.emplace(Key(s.Person.iSportler, r.iNr, r.iArt), t);
        }
      }
    return out;
  }

  // What the club side's result import reads from the file: the first result of an athlete in an
  // event and round, as the import writes it.
  std::map<Key, Taken> imported(const std::string& path) {
    VEERGIMP_DATA model;
    EXPECT_EQ(veergimpReadPath(model, path), 1) << path;
    std::map<Key, Taken> out;
    for (std::size_t i = 0; i < model.mErgebnis.size(); ++i) {
      const DBVE_STRUCT_EINZELERGEBNIS& e = model.mErgebnis[i];
      Taken t{e.iPlatz, e.iZeit, {}};
      for (const VEERGIMP_ZWISCHENZEIT& z : model.mZwischenzeit)
        if (z.iErgebnis == static_cast<std::int64_t>(i)) t.splits.emplace_back(z.iDistanz, z.iZeit);
      out.emplace(Key(e.iIDSportler, e.iIDWettkampf, e.iArt), t);
    }
    return out;
  }

  std::string dir;
  std::vector<std::string> messages;
  bool secondButton = false;  // the boxes are answered with their second button ("Nein")
};

// The starts with a result that no ranking of their round takes: the man in the women's event, the
// two men no Masters class covers.
const std::string kUnranked =
    "Hahn, Ingo (SV Nord) in Wettkampf 1; Alt, Otto (SV Nord) in Wettkampf 3; Dach, Sven (TSV Süd) in Wettkampf 3";

std::string content(const std::string& path) {
  std::string text;
  rt::fsReadFile(path, text);
  return text;
}

// The strict DSV7 reader: no error and no other diagnostic either.
#define EXPECT_DSV7_CLEAN(path)                                                                     \
  do {                                                                                              \
    const testdsv7::CheckResult r_ = testdsv7::check({(path)});                                     \
    EXPECT_EQ(r_.exitCode, 0) << r_.output;                                                         \
    EXPECT_NE(r_.output.find(": 0 error(s), 0 warning(s), 0 other diagnostic(s)"), std::string::npos) << r_.output; \
  } while (0)

TEST_F(WkergexpTest, WritesEveryKindUnderItsNameAndEveryDsvFilePassesTheStrictReader) {
  std::vector<std::string> written;
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex, &written), 1)
      << (messages.empty() ? "" : messages.back());
  EXPECT_EQ(files(), (std::vector<std::string>{"2024-06-02-Kiel-Pr-SVNord.dsv7", "2024-06-02-Kiel-Pr-TSVSued.dsv7",
                                               "2024-06-02-Kiel-Pr.dsv7", "2024-06-02-Kiel-Pr.lxf"}));
  EXPECT_EQ(written.size(), 4u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "4|Der Dateiexport ist abgeschlossen. 4 Dateien wurden geschrieben. Ohne passende Wertung "
                         "und daher in keiner Datei: " + kUnranked + ".");
  for (const std::string& f : files())
    if (f.ends_with(".dsv7")) EXPECT_DSV7_CLEAN(dir + f);
}

TEST_F(WkergexpTest, MeetListHoldsRankingsResultsSplitsRelaysAndOfficials) {
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1);
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
  // The ranking kept out of files (103) is missing; the final without ranking gets an open one.
  EXPECT_EQ(records(data, "wertung", {"wknr", "wkart", "wertid", "werttyp", "min", "max", "geschlecht", "name"}),
            (std::vector<std::string>{"1|E|100|JG|2010|2012|W|Jahrgang 2010-2012", "1|E|101|JG|2011|2013|W|Alter 11-13",
                                      "1|E|102|JG|0|0|W|offen ohne Platz", "2|E|120|JG|0|0|X|offen",
                                      "2|E|121|AK|100+|119+|X|AK 100-119", "3|E|130|AK|25|25|M|AK 25",
                                      "1|F|131|JG|0|0|W|offen"}));
  // Ties share a place, statuses carry their code and place 0, a start without result is left out,
  // a start goes out once per ranking it counts in.
  const std::vector<std::string> results =
      records(data, "pnergebnis", {"wknr", "wkart", "wertid", "platz", "nichtwertung", "name", "persid", "jg",
                                   "verein", "kennzahl", "zeit", "bemerkung"});
  const std::vector<std::string> event1 = {
      "1|E|100|1||Adler, Bea|1|2010|SV Nord|1234|00:01:00,00|",
      "1|E|100|1||Berg, Clara|2|2012|TSV Süd|5678|00:01:00,00|",
      "1|E|100|3||Cox, Dana|3|2011|SV Nord|1234|00:01:01,00|",
      "1|E|100|0|DS|Fink, Gina|6|2011|SV Nord|1234|00:00:58,00|Frühstart",
      "1|E|100|0|AU|Kern, Lena|11|2011|TSV Süd|5678|00:01:10,00|",
      "1|E|100|0|ZU|Lux, Mia|12|2011|SV Nord|1234|00:00:00,00|",
      "1|E|100|0|NA|Gast, Hanna|7|2011|TSV Süd|5678|00:00:00,00|",
      "1|E|100|0|AB|Jung, Kira|10|2011|SV Nord|1234|00:00:00,00|",
      "1|E|101|1||Berg, Clara|2|2012|TSV Süd|5678|00:01:00,00|",
  };
  ASSERT_GE(results.size(), event1.size());
  EXPECT_EQ(std::vector<std::string>(results.begin(), results.begin() + static_cast<long>(event1.size())), event1);
  EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const std::string& l) { return l.find("Iltis") != std::string::npos; }), 0);
  EXPECT_EQ(std::count_if(results.begin(), results.end(), [](const std::string& l) { return l.find("|102|0||") != std::string::npos; }), 5);
  EXPECT_NE(std::find(results.begin(), results.end(), "1|F|131|1||Dorn, Eva|4|2009|TSV Süd|5678|00:00:59,50|"), results.end());
  EXPECT_NE(std::find(results.begin(), results.end(), "3|E|130|1||Colt, Rolf|23|1995|TSV Süd|5678|00:00:34,00|"), results.end());
  EXPECT_EQ(records(data, "pnzwischenzeit", {"persid", "wknr", "wkart", "distanz", "zeit"}),
            (std::vector<std::string>{"1|1|E|25|00:00:14,00", "1|1|E|50|00:00:29,00", "2|1|E|50|00:00:29,50"}));
  EXPECT_EQ(records(data, "pnreaktion", {"persid", "wknr", "wkart", "art", "zeit"}),
            (std::vector<std::string>{"1|1|E|+|00:00:00,65"}));
  // A disqualified relay names the leg of the swimmer disqualified; none is recorded: 0, the team.
  EXPECT_EQ(records(data, "stergebnis", {"wknr", "wkart", "wertid", "platz", "nichtwertung", "nr", "stafid", "verein", "zeit", "startnr", "bemerkung"}),
            (std::vector<std::string>{"2|E|120|1||1|2|TSV Süd|00:01:50,00||", "2|E|120|2||1|1|SV Nord|00:02:00,00||",
                                      "2|E|120|0|DS|2|3|SV Nord|00:01:49,00|0|Wechsel zu früh",
                                      "2|E|121|1||1|1|SV Nord|00:02:00,00||"}));
  EXPECT_EQ(records(data, "staffelperson", {"stafid", "wknr", "wkart", "name", "dsvid", "startnr", "geschlecht", "jg"}),
            (std::vector<std::string>{"1|2|E|Ost, Ute|301|1|W|1980", "1|2|E|Pohl, Vera|302|2|W|1981",
                                      "1|2|E|Quast, Willi|303|3|M|1982", "1|2|E|Rau, Xaver|304|4|M|1983"}));
  EXPECT_EQ(records(data, "stzwischenzeit", {"stafid", "startnr", "distanz", "zeit"}),
            (std::vector<std::string>{"1|1|50|00:00:28,00", "1|2|100|00:00:59,00", "1|3|150|00:01:29,00"}));
  // The German titles the editor stores go out as codes; an unknown position as "ZBV".
  EXPECT_EQ(records(data, "kampfgericht", {"absnr", "position", "name", "verein"}),
            (std::vector<std::string>{"1|SR|Richter, Rita|SV Nord", "1|ZN|Stein, Sam|TSV Süd",
                                      "2|ZBV|Stein, Sam|TSV Süd"}));
  EXPECT_EQ(records(data, "verein", {"bezeichnung", "kennzahl", "lsv", "fina"}),
            (std::vector<std::string>{"SV Nord|1234|6|GER", "TSV Süd|5678|2|GER"}));
}

TEST_F(WkergexpTest, ClubListHoldsTheClubsPersonsResultsAndRelaysOnly) {
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpClubLists), 1);
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr-TSVSued.dsv7", "Vereinsergebnisliste", 7), 1);
  EXPECT_EQ(records(data, "verein", {"bezeichnung", "kennzahl"}), (std::vector<std::string>{"TSV Süd|5678"}));
  EXPECT_EQ(records(data, "person", {"name", "persid", "jg"}),
            (std::vector<std::string>{"Gast, Hanna|7|2011", "Kern, Lena|11|2011", "Berg, Clara|2|2012",
                                      "Dorn, Eva|4|2009", "Colt, Rolf|23|1995"}));
  EXPECT_EQ(records(data, "staffelergebnis", {"stafid", "wknr", "wertid", "platz", "zeit"}),
            (std::vector<std::string>{"2|2|120|1|00:01:50,00"}));
  EXPECT_EQ(records(data, "staffel", {"nr", "stafid", "werttyp", "min", "max"}),
            (std::vector<std::string>{"1|2|JG|0|0"}));
}

TEST_F(WkergexpTest, LenexFileHoldsResultsSplitsRelayPositionsAndRankings) {
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpLenex), 1);
  LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-06-02-Kiel-Pr.lxf");
  ASSERT_NE(document, nullptr);
  LENEX_ELEMENT* meet = dataFirstMeet(document);
  ASSERT_NE(meet, nullptr);
  // The age group 100 ranks its results by order, ties sharing place 1; not placed results have -1,
  // as the format writes an absent number and the real files write them.
  std::vector<std::string> ranking;
  for (LENEX_ELEMENT* s = dataFirstSession(meet); s; s = dataNext(s))
    for (LENEX_ELEMENT* e = dataFirstEvent(s); e; e = dataNext(e))
      for (LENEX_ELEMENT* g = dataFirstAgeGroup(e); g; g = dataNext(g))
        if (dataGetAttribute(g, "agegroupid") == "100")
          for (LENEX_ELEMENT* k = dataFirstRanking(g); k; k = dataNext(k))
            ranking.push_back(dataGetAttribute(k, "order") + ":" + dataGetAttribute(k, "place") + ":" +
                              dataGetAttribute(k, "resultid"));
  EXPECT_EQ(ranking, (std::vector<std::string>{"1:1:2", "2:1:3", "3:3:4", "4:-1:7", "5:-1:12", "6:-1:13", "7:-1:8",
                                               "8:-1:11"}));
  // Relay with its swimmers and splits, the disqualified start with its reason, a time limit as DSQ.
  std::map<std::string, std::string> results;
  for (LENEX_ELEMENT* c = dataFirstClub(meet); c; c = dataNext(c)) {
    for (LENEX_ELEMENT* a = dataFirstAthlete(c); a; a = dataNext(a))
      for (LENEX_ELEMENT* r = dataFirstResult(a); r; r = dataNext(r)) {
        std::string splits;
        for (LENEX_ELEMENT* sp = dataFirstSplit(r); sp; sp = dataNext(sp))
          splits += " " + dataGetAttribute(sp, "distance") + "=" + dataGetAttribute(sp, "swimtime");
        results[dataGetAttribute(a, "lastname") + dataGetAttribute(r, "eventid")] =
            dataGetAttribute(r, "swimtime") + "|" + dataGetAttribute(r, "status") + "|" +
            dataGetAttribute(r, "comment") + "|" + dataGetAttribute(r, "reactiontime") + "|" +
            dataGetAttribute(r, "lane") + splits;
      }
    for (LENEX_ELEMENT* t = dataFirstRelay(c); t; t = dataNext(t))
      for (LENEX_ELEMENT* r = dataFirstResult(t); r; r = dataNext(r)) {
        std::string line = dataGetAttribute(t, "name") + "|" + dataGetAttribute(r, "swimtime") + "|" +
                           dataGetAttribute(r, "status") + "|";
        for (LENEX_ELEMENT* p = dataFirstRelayPosition(r); p; p = dataNext(p))
          line += dataGetAttribute(p, "number") + "=" + dataGetAttribute(p, "athleteid") + " ";
        for (LENEX_ELEMENT* sp = dataFirstSplit(r); sp; sp = dataNext(sp))
          line += dataGetAttribute(sp, "distance") + "=" + dataGetAttribute(sp, "swimtime") + " ";
        results["relay" + dataGetAttribute(t, "number") + dataGetAttribute(c, "code")] = line;
      }
  }
  EXPECT_EQ(results["Adler10"], "00:01:00.00|||+65|1 25=00:00:14.00 50=00:00:29.00");
  EXPECT_EQ(results["Fink10"], "00:00:58.00|DSQ|Frühstart||3");
  EXPECT_EQ(results["Lux10"], "NT|DSQ|Zeitüberschreitung||6");
  EXPECT_EQ(results["Gast10"], "NT|DNS|||4");
  EXPECT_EQ(results["Jung10"], "NT|WDR|||5");
  EXPECT_EQ(results["Kern10"], "00:01:10.00|DNF|||6");
  EXPECT_EQ(results["relay11234"],
            "SV Nord Masters|00:02:00.00||1=31 2=32 3=33 4=34 50=00:00:28.00 100=00:00:59.00 150=00:01:29.00 ");
  EXPECT_EQ(results.count("Iltis10"), 0u);
  dataFreeDocument(document);
}

TEST_F(WkergexpTest, ClubSideImportsEveryIndividualResultAndSplitAsTheProtocolHasThem) {
  for (const std::string& s : clubSide()) ve({s});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex), 1);
  const std::map<Key, Taken> dsv = protocol(false), lenex = protocol(true);
  // 10 of event 1 (not the man, not the start without result), 2 of the final, 2 of event 3 (the two
  // men of no ranking go out nowhere).
  ASSERT_EQ(dsv.size(), 14u);
  EXPECT_EQ(imported(dir + "2024-06-02-Kiel-Pr.dsv7"), dsv);
  EXPECT_EQ(imported(dir + "2024-06-02-Kiel-Pr.lxf"), lenex);
  EXPECT_EQ(imported(dir + "2024-06-02-Kiel-Pr-SVNord.dsv7"), protocol(false, 1));
  EXPECT_EQ(imported(dir + "2024-06-02-Kiel-Pr-TSVSued.dsv7"), protocol(false, 2));
}

// Event 1 swum as heats and final: a swimmer's heat and final are two results of the meet on the
// club side, from either file, with the final naming its heats; every file passes the strict reader.
TEST_F(WkergexpTest, HeatsAndFinalAreTwoResultsOfOneMeetForTheClub) {
  wk({"UPDATE wettkampf SET art = 1 WHERE id = 10"});
  for (const std::string& s : clubSide()) ve({s});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex), 1)
      << (messages.empty() ? "" : messages.back());
  for (const std::string& f : files())
    if (f.ends_with(".dsv7")) EXPECT_DSV7_CLEAN(dir + f);
  for (const char* file : {"2024-06-02-Kiel-Pr.dsv7", "2024-06-02-Kiel-Pr.lxf", "2024-06-02-Kiel-Pr-SVNord.dsv7"}) {
    const std::map<Key, Taken> taken = imported(dir + file);
    const std::string name = file;
    EXPECT_EQ(taken, protocol(name.ends_with(".lxf"), name.find("SVNord") != std::string::npos ? 1 : -1)) << file;
    // Adler: 1:00,00 in the heats (place 1 with Berg), 59,90 in the final (place 2 behind Dorn).
    ASSERT_EQ(taken.count(Key(1, 1, 1)), 1u) << file;
    ASSERT_EQ(taken.count(Key(1, 1, 5)), 1u) << file;
    EXPECT_EQ(taken.at(Key(1, 1, 1)).zeit, 6000) << file;
    EXPECT_EQ(taken.at(Key(1, 1, 5)), (Taken{2, 5990, {}})) << file;
  }
}

TEST_F(WkergexpTest, MeetWithoutTimesWritesNothingAndSaysSo) {
  EXPECT_EQ(wkergexpWriteFiles(2, dir, kWkergexpMeetList | kWkergexpLenex), 0);
  EXPECT_TRUE(files().empty());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "2|Die Veranstaltung enthält noch keine Zeiten. Es gibt keine Ergebnisse zu exportieren; "
                         "es wurde keine Datei geschrieben.");
}

TEST_F(WkergexpTest, MeetLackingWhatTheDsvListsRequireIsNamedAndNothingWritten) {
  wk({"UPDATE veranstaltung SET veranstalter = '', ausrichter = '', verantwortlicher = -1, meldeadresse = -1"
      " WHERE id = 1"});
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpLenex), 0);
  EXPECT_EQ(messages, std::vector<std::string>{
                          "2|Den DSV-Ergebnislisten fehlen Angaben der Veranstaltung: Veranstalter, Ausrichter, "
                          "verantwortliche Person, E-Mail-Adresse der verantwortlichen Person. Bitte unter "
                          "\"Veranstaltung definieren\" ergänzen; es wurde keine Datei geschrieben."});
  EXPECT_TRUE(files().empty());
  // The LENEX file asks none of it.
  messages.clear();
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpLenex), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"2024-06-02-Kiel-Pr.lxf"});
  // The host stands in for a missing organiser, as in the definition file.
  wk({"UPDATE veranstaltung SET ausrichter = 'SV Nord', verantwortlicher = 1 WHERE id = 1"});
  messages.clear();
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1);
  EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
}

// Every kind of file names the year of birth; a relay swimmer without one is named as well.
TEST_F(WkergexpTest, AthleteWithoutBirthDateIsNamedBeforeAnyFileIsWritten) {
  wk({"UPDATE sportler SET datum = 0 WHERE id IN (3, 32)"});
  for (unsigned kinds : {kWkergexpMeetList, kWkergexpClubLists, kWkergexpLenex}) {
    messages.clear();
    EXPECT_EQ(wkergexpWriteFiles(1, dir, kinds), 0) << kinds;
    EXPECT_EQ(messages, std::vector<std::string>{
                            "2|Die Ergebnisdateien verlangen das Geburtsdatum (oder den Jahrgang) jedes Sportlers. "
                            "Es fehlt bei: Cox, Dana (SV Nord); Pohl, Vera (SV Nord). Bitte unter \"Teilnehmer "
                            "bearbeiten\" ergänzen; es wurde keine Datei geschrieben."});
  }
  EXPECT_TRUE(files().empty());
  // A known year alone is enough.
  wk({"UPDATE sportler SET datum = 20110000 WHERE id = 3", "UPDATE sportler SET datum = 19810000 WHERE id = 32"});
  messages.clear();
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1);
  EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
}

TEST_F(WkergexpTest, FolderThatCannotBeWrittenGivesMessageAndNoFile) {
  struct Case {
    std::string folder, message;
  };
  rt::fsWriteFileAtomic(dir + "eine Datei", "x");
  const std::vector<Case> cases = {
      {"/proc", "2|Im Speicherort /proc kann nicht geschrieben werden; es wurde keine Datei gespeichert."},
      {dir + "eine Datei", "2|Der Speicherort " + dir + "eine Datei ist kein vorhandener Ordner."},
      {dir + "fehlt", "2|Der Speicherort " + dir + "fehlt ist kein vorhandener Ordner."},
      {"  ", "2|Bitte einen Speicherort für die Ergebnisdateien angeben."},
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_EQ(wkergexpWriteFiles(1, c.folder, kWkergexpMeetList), 0) << c.folder;
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
  }
  EXPECT_EQ(files(), std::vector<std::string>{"eine Datei"});
  messages.clear();
  EXPECT_EQ(wkergexpWriteFiles(1, dir, 0), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"2|Bitte mindestens eine Art von Ergebnisdatei auswählen."});
}

TEST_F(WkergexpTest, RankingWithoutStartsIsNamedInTheMessage) {
  wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (131, 13, 2, 3, 80, 80, 'AK 80', '', 0, 0)"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "4|Der Dateiexport ist abgeschlossen. 1 Datei wurde geschrieben. 1 Wertung ohne Ergebnis. "
                         "Ohne passende Wertung und daher in keiner Datei: " + kUnranked + ".");
  EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
}

TEST_F(WkergexpTest, ReadBackNamesAResultTheFileDoesNotGiveBack) {
  XM_RESULTS results;
  ASSERT_EQ(wkergexpCollect(1, results), 1);
  const std::vector<WKERGEXP_FILE> list = wkergexpFiles("x", results, kWkergexpMeetList);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1);
  // The file as written, against results with one time changed.
  results.Clubs[0].Athletes[0].Results[0].iZeit += 1;
  const std::string finding = wkergexpReadBack(dir + "2024-06-02-Kiel-Pr.dsv7", list[0], results);
  EXPECT_NE(finding.find("gibt das Ergebnis von Sportler-Nr. 1 in Wettkampf 1 nicht richtig wieder"),
            std::string::npos)
      << finding;
  EXPECT_EQ(wkergexpReadBack(dir + "fehlt.dsv7", list[0], results).rfind("Die geschriebene Datei fehlt.dsv7 ", 0), 0u);
}

// The positions as the entries editor offers them and the entry imports store them (German
// titles, female forms), a code of older data, and what names no position.
TEST_F(WkergexpTest, OfficialsStoredWithTheirGermanTitlesReachTheMeetListAsCodes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Schiedsrichter", "SCH"},   {"Starter", "STA"},          {"Zielrichterobmann", "ZRO"},
      {"Zielrichterin", "ZR"},     {"Zeitnehmerobfrau", "ZNO"}, {"Zeitnehmer", "ZN"},
      {"Reservezeitnehmer", "RZN"}, {"Schwimmrichter", "SR"},   {"Wenderichterobmann", "WRO"},
      {"Wenderichterin", "WR"},    {"Auswerter", "AUS"},        {"Sprecherin", "SP"},
      {"Protokollführer", "PKF"},  {"Startordner", "STO"},      {"Wettkampfhelfer", "WKH"},
      {"Assistenzschiedsrichter", "ASCH"}, {"Sicherheitsbeauftragte", "SIB"}, {"Streckenaufsicht", "SAUF"},
      {"Ordner Versorgungsstelle", "VER"}, {" zielrichter ", "ZR"}, {"WR", "WR"}, {"sonstig", "ZBV"},
      {"", "ZBV"},                 {"Kaffeeküche", "ZBV"},
  };
  for (const auto& [stored, code] : cases) {
    wk({"UPDATE kampfrichterabschnitt SET einsatz = '" + stored + "' WHERE id = 1"});
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1) << stored;
    DSV_DATA data;
    ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
    const std::vector<std::string> lines = records(data, "kampfgericht", {"absnr", "position", "name"});
    ASSERT_FALSE(lines.empty()) << stored;
    EXPECT_EQ(lines.front(), "1|" + code + "|Richter, Rita") << stored;
  }
  EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
}

// Every position a club's entry file can name comes back as its code: the entry import stores
// its German title, the result list writes the code again.
TEST_F(WkergexpTest, EveryPositionOfAnEntryFileReachesTheMeetListAsItsCode) {
  for (const char* code : {"SCH", "STA", "ZRO", "ZR", "ZNO", "ZN", "RZN", "SR", "WRO", "WR", "AUS", "SP", "PKF",
                           "STO", "ASCH", "SIB", "SAUF", "VER"}) {
    const std::string stored = convOfficialPosition(code, CONV_DSV, CONV_GERMAN);
    ASSERT_FALSE(stored.empty()) << code;
    wk({"UPDATE kampfrichterabschnitt SET einsatz = '" + stored + "' WHERE id = 1"});
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1) << code;
    DSV_DATA data;
    ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
    const std::vector<std::string> lines = records(data, "kampfgericht", {"position", "name"});
    ASSERT_FALSE(lines.empty()) << code;
    EXPECT_EQ(lines.front(), std::string(code) + "|Richter, Rita") << stored;
  }
}

// A club's list knows no rankings of swim-offs and re-swims: their results stay in the meet list
// only, and the club's list names no ranking it lacks.
TEST_F(WkergexpTest, SwimOffGoesIntoTheMeetListAndNotIntoTheClubsList) {
  wk({"INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (14, 2, 1, 2, '100m Freistil weiblich Ausschwimmen', 1, 100, 0, 0, 4, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (6, 14, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (15, 1, -1, 14, 6, 4, 6000, 5980, 0, '', -1), (16, 2, -1, 14, 6, 5, 6000, 5990, 0, '', -1)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (7, 15, 50, 2880)"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists), 1)
      << (messages.empty() ? "" : messages.back());
  for (const std::string& f : files()) EXPECT_DSV7_CLEAN(dir + f);
  DSV_DATA meetList;
  ASSERT_EQ(dsvReadFile(meetList, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
  const std::vector<std::string> wkart = records(meetList, "pnergebnis", {"wkart", "name"});
  EXPECT_NE(std::find(wkart.begin(), wkart.end(), "A|Adler, Bea"), wkart.end());
  DSV_DATA club;
  ASSERT_EQ(dsvReadFile(club, dir + "2024-06-02-Kiel-Pr-SVNord.dsv7", "Vereinsergebnisliste", 7), 1);
  for (const char* element : {"wertung", "personenergebnis", "pnzwischenzeit"})
    for (const std::string& line : records(club, element, {"wkart"})) EXPECT_NE(line, "A") << element;
}

// LENEX: the rounds of event 1 are events of one number; the final and the swim-off name the round
// they follow, the swim-off goes out as the format's swim-off after prelims (a second one with its
// run), and the file reads back without a finding, the swim-off's results under its own round.
TEST_F(WkergexpTest, LenexRoundsNameTheirPreviousRoundAndSwimOffsTheirKind) {
  wk({"UPDATE wettkampf SET art = 1 WHERE id = 10",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (14, 2, 1, 2, '100m Freistil weiblich Ausschwimmen', 1, 100, 0, 0, 4, 0),"
      " (15, 2, 1, 3, '100m Freistil weiblich 2. Ausschwimmen', 1, 100, 0, 0, 4, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (6, 14, 1), (7, 15, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (15, 1, -1, 14, 6, 4, 6000, 5980, 0, '', -1), (16, 2, -1, 14, 6, 5, 6000, 5980, 0, '', -1),"
      " (17, 1, -1, 15, 7, 4, 6000, 5970, 0, '', -1), (18, 2, -1, 15, 7, 5, 6000, 5975, 0, '', -1)"});
  for (const std::string& s : clubSide()) ve({s});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpLenex), 1) << (messages.empty() ? "" : messages.back());
  logCreate("quvLenex");
  LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-06-02-Kiel-Pr.lxf");
  ASSERT_NE(document, nullptr);
  if (LOG_PROTOCOL* p = logProtocol("quvLenex"))
    for (const LOG_ENTRY& e : p->entries) ADD_FAILURE() << e.title << ": " << e.description;
  std::vector<std::string> events;
  for (LENEX_ELEMENT* s = dataFirstSession(dataFirstMeet(document)); s; s = dataNext(s))
    for (LENEX_ELEMENT* e = dataFirstEvent(s); e; e = dataNext(e))
      if (dataGetAttribute(e, "number") == "1")
        events.push_back(dataGetAttribute(e, "eventid") + ":" + dataGetAttribute(e, "round") + ":" +
                         dataGetAttribute(e, "preveventid") + ":" + dataGetAttribute(e, "run"));
  dataFreeDocument(document);
  EXPECT_EQ(events, (std::vector<std::string>{"10:PRE::", "11:FIN:10:", "14:SOP:10:", "15:SOP:10:2"}));
  const std::map<Key, Taken> taken = imported(dir + "2024-06-02-Kiel-Pr.lxf");
  ASSERT_EQ(taken.count(Key(1, 1, 4)), 1u);
  EXPECT_EQ(taken.count(Key(1, 1, 1)), 1u);
  EXPECT_EQ(taken.count(Key(1, 1, 5)), 1u);
}

// Two swim-offs of one final, both with splits: DSV keys a swim-off by number and round, so the
// meet list holds the deciding (second) one with its splits and passes the strict reader; the LENEX
// file holds both, each result and ranking under its own swim-off; neither stops the other files.
TEST_F(WkergexpTest, TwoSwimOffsOfOneFinalWithSplitsWriteEveryFile) {
  wk({"UPDATE wettkampf SET art = 1 WHERE id = 10",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (14, 2, 1, 2, '100m Freistil weiblich Ausschwimmen', 1, 100, 0, 0, 4, 0),"
      " (15, 2, 1, 3, '100m Freistil weiblich 2. Ausschwimmen', 1, 100, 0, 0, 4, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (6, 14, 1), (7, 15, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (15, 1, -1, 14, 6, 4, 6000, 5980, 0, '', -1), (16, 2, -1, 14, 6, 5, 6000, 5980, 0, '', -1),"
      " (17, 1, -1, 15, 7, 4, 6000, 5970, 0, '', -1), (18, 2, -1, 15, 7, 5, 6000, 5975, 0, '', -1)",
      "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (7, 15, 50, 2880), (8, 17, 50, 2870),"
      " (9, 16, 50, 2890), (10, 18, 50, 2885)"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex), 1)
      << (messages.empty() ? "" : messages.back());
  for (const std::string& f : files())
    if (f.size() > 5 && f.substr(f.size() - 5) == ".dsv7") EXPECT_DSV7_CLEAN(dir + f);
  DSV_DATA meetList;
  ASSERT_EQ(dsvReadFile(meetList, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
  const std::vector<std::string> events = records(meetList, "wettkampf", {"wknr", "wkart"});
  EXPECT_EQ(std::count(events.begin(), events.end(), "1|A"), 1);
  // The deciding swim-off's splits (0:28,70 and 0:28,85), one for each swimmer.
  std::vector<std::string> splits;
  for (const std::string& line : records(meetList, "pnzwischenzeit", {"wkart", "zeit"}))
    if (line.front() == 'A') splits.push_back(line.substr(line.size() - 5));
  std::sort(splits.begin(), splits.end());
  EXPECT_EQ(splits, (std::vector<std::string>{"28,70", "28,85"}));
  // LENEX: each swim-off's two results under its own event.
  LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-06-02-Kiel-Pr.lxf");
  ASSERT_NE(document, nullptr);
  std::map<std::string, int> resultsOf;
  std::function<void(const LENEX_ELEMENT*)> walk = [&](const LENEX_ELEMENT* e) {
    for (; e; e = e->pNext) {
      if (dataGetName(e) == "RESULT") ++resultsOf[dataGetAttribute(e, "eventid")];
      walk(e->pFirstChild);
    }
  };
  walk(dataGetRoot(document));
  dataFreeDocument(document);
  EXPECT_EQ(resultsOf["14"], 2);
  EXPECT_EQ(resultsOf["15"], 2);
}

// A relay goes out with every swimmer or with none; the strict reader refuses a part of a team.
// A relay swimmer without birth date whom no DSV line would name (her team lacks a leg) does not
// stop the DSV lists; the LENEX file names every athlete and still asks for it.
TEST_F(WkergexpTest, UndatedRelaySwimmerNoDsvLineNamesStopsOnlyTheLenexFile) {
  wk({"DELETE FROM staffelsportler WHERE id = 4", "UPDATE sportler SET datum = 0 WHERE id = 32"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists), 1)
      << (messages.empty() ? "" : messages.back());
  for (const std::string& f : files()) EXPECT_DSV7_CLEAN(dir + f);
  messages.clear();
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpLenex), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Pohl, Vera (SV Nord)"), std::string::npos) << messages[0];
}

// Masters meets' lists name the swimmer's class where a Masters ranking places him; other rankings
// leave it empty.
TEST_F(WkergexpTest, DsvListsNameTheMastersClassOfAMastersRanking) {
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists), 1)
      << (messages.empty() ? "" : messages.back());
  for (const std::string& f : files()) EXPECT_DSV7_CLEAN(dir + f);
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
  std::vector<std::string> masters, others;
  for (const std::string& r : records(data, "pnergebnis", {"wknr", "wertid", "name", "ak"}))
    (r.starts_with("3|") ? masters : others).push_back(r);
  EXPECT_EQ(masters, (std::vector<std::string>{"3|130|Colt, Rolf|25", "3|130|Bart, Paul|25"}));
  for (const std::string& r : others) EXPECT_TRUE(r.ends_with("|")) << r;
  DSV_DATA club;
  ASSERT_EQ(dsvReadFile(club, dir + "2024-06-02-Kiel-Pr-SVNord.dsv7", "Vereinsergebnisliste", 7), 1);
  const std::vector<std::string> persons = records(club, "person", {"name", "ak"});
  EXPECT_NE(std::find(persons.begin(), persons.end(), "Bart, Paul|25"), persons.end());
  EXPECT_NE(std::find(persons.begin(), persons.end(), "Adler, Bea|"), persons.end());
}

TEST_F(WkergexpTest, RelayWithoutASwimmerForEveryLegNamesNone) {
  wk({"DELETE FROM staffelsportler WHERE id = 4"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists), 1)
      << (messages.empty() ? "" : messages.back());
  for (const std::string& f : files()) EXPECT_DSV7_CLEAN(dir + f);
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
  EXPECT_TRUE(records(data, "staffelperson", {"stafid"}).empty());
  // The team's result and splits stay.
  EXPECT_EQ(records(data, "stzwischenzeit", {"stafid"}).size(), 3u);
}

// Places count ages in the year of the round's session; so do the bounds the file gives.
TEST_F(WkergexpTest, AgeBoundsCountInTheYearOfTheRoundsSession) {
  wk({"UPDATE abschnitt SET datum = 20250102 WHERE id = 2",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (110, 11, 1, 1, 11, 13, 'Alter 11-13', '', 0, 0)"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1) << (messages.empty() ? "" : messages.back());
  EXPECT_DSV7_CLEAN(dir + "2025-01-02-Kiel-Pr.dsv7");
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "2025-01-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
  const std::vector<std::string> rankings = records(data, "wertung", {"wknr", "wkart", "wertid", "min", "max"});
  EXPECT_NE(std::find(rankings.begin(), rankings.end(), "1|E|101|2011|2013"), rankings.end());
  EXPECT_NE(std::find(rankings.begin(), rankings.end(), "1|F|110|2012|2014"), rankings.end());
}

// Only the year known gives the 1st of January; CONSTRUCTOR names the host as the user; nations
// and the contact's country as the format's codes.
TEST_F(WkergexpTest, LenexFileTakesBirthYearsCodesAndGenders) {
  wk({"UPDATE sportler SET nation1 = 'AT' WHERE id = 4", "UPDATE person SET land = 'GER' WHERE id = 1"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpLenex), 1) << (messages.empty() ? "" : messages.back());
  LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-06-02-Kiel-Pr.lxf");
  ASSERT_NE(document, nullptr);
  const LOG_PROTOCOL* protocol = logProtocol(kLenexProtocol);
  ASSERT_NE(protocol, nullptr);
  EXPECT_TRUE(protocol->entries.empty()) << protocol->entries.front().description;
  LENEX_ELEMENT* meet = dataFirstMeet(document);
  ASSERT_NE(meet, nullptr);
  std::map<std::string, std::string> athletes;
  for (LENEX_ELEMENT* c = dataFirstClub(meet); c; c = dataNext(c))
    for (LENEX_ELEMENT* a = dataFirstAthlete(c); a; a = dataNext(a))
      athletes[dataGetAttribute(a, "lastname")] = dataGetAttribute(a, "birthdate") + "|" +
                                                   dataGetAttribute(a, "firstname") + "|" +
                                                   dataGetAttribute(a, "gender") + "|" + dataGetAttribute(a, "nation");
  EXPECT_EQ(athletes["Berg"], "2012-01-01|Clara|F|GER");
  EXPECT_EQ(athletes["Cox"], "2011-01-01|Dana|F|");
  EXPECT_EQ(athletes["Dorn"], "2009-01-01|Eva|F|AUT");
  EXPECT_EQ(athletes["Adler"], "2010-03-05|Bea|F|GER");
  LENEX_ELEMENT* constructor = dataLookup(dataGetRoot(document), "/LENEX/CONSTRUCTOR");
  ASSERT_NE(constructor, nullptr);
  EXPECT_EQ(dataGetAttribute(constructor, "registration"), "SV Nord");
  const LENEX_ELEMENT* contact = dataGetContact(meet);
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(dataGetAttribute(contact, "country"), "DE");
  dataFreeDocument(document);
}

// LENEX athletes are male or female: a diverse swimmer of open events only is named before the
// LENEX file is written; the DSV lists, which know "D", take him.
TEST_F(WkergexpTest, DiverseSwimmerWithoutAGenderTheLenexFileKnowsIsNamed) {
  wk({"UPDATE sportler SET gens = 4 WHERE id = 32"});  // a swimmer of the mixed relay
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpLenex), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("nur die Geschlechter männlich und weiblich"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Pohl, Vera (SV Nord)"), std::string::npos) << messages[0];
  EXPECT_TRUE(files().empty());
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList), 1) << messages.back();
  EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
  // An athlete of another gender is written with the gender of his event where it has one.
  EXPECT_EQ(xmLenexAthleteGender(CONV_GENDER_DIVERSE, {CONV_GENDER_MIXED, CONV_GENDER_MALE}), "M");
  EXPECT_EQ(xmLenexAthleteGender(CONV_GENDER_FEMALE, {CONV_GENDER_MALE}), "F");
  EXPECT_EQ(xmLenexAthleteGender(CONV_GENDER_DIVERSE, {CONV_GENDER_ALL}), "");
}

// A swimmer without first name is named before any file is written, as one without birth date.
TEST_F(WkergexpTest, AthleteWithoutFirstNameIsNamedBeforeAnyFileIsWritten) {
  wk({"UPDATE sportler SET vorname = '' WHERE id = 3"});
  for (unsigned kinds : {kWkergexpMeetList, kWkergexpClubLists, kWkergexpLenex}) {
    messages.clear();
    EXPECT_EQ(wkergexpWriteFiles(1, dir, kinds), 0) << kinds;
    EXPECT_EQ(messages, std::vector<std::string>{"2|Die Ergebnisdateien verlangen den Vornamen jedes Sportlers. Es "
                                                 "fehlt bei: Cox (SV Nord). Bitte unter \"Teilnehmer bearbeiten\" "
                                                 "ergänzen; es wurde keine Datei geschrieben."});
  }
  EXPECT_TRUE(files().empty());
}

// Nothing of the meet goes into files: the box says so, names what fits no ranking, writes nothing.
TEST_F(WkergexpTest, MeetWhoseResultsAllStayOutOfFilesWritesNothingAndSaysWhy) {
  wk({"UPDATE standardwertung SET unterdruecken = 4",
      "INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
      " keinplatz) VALUES (110, 11, 1, 0, 0, 0, 'offen', '', 4, 0)"});
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex), 0);
  EXPECT_EQ(messages, std::vector<std::string>{
                          "2|Kein Ergebnis der Veranstaltung gehört in eine Ergebnisdatei: Jede Wertung mit "
                          "Ergebnissen ist von den Dateiausgaben ausgenommen, oder keine Zeit passt zu einer Wertung "
                          "ihres Wettkampfs. Ohne passende Wertung: " + kUnranked + ". Es wurde keine Datei geschrieben."});
  EXPECT_TRUE(files().empty());
}

// A file already there is replaced only after the question; "Nein" leaves it and writes nothing.
TEST_F(WkergexpTest, ExistingFileIsReplacedOnlyAfterTheQuestion) {
  prefsInt("Export-Auto-Ersetzen", 1, 0);
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "2024-06-02-Kiel-Pr.dsv7", "alt"));
  secondButton = true;
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpLenex), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"4|Die Datei \"2024-06-02-Kiel-Pr.dsv7\" ist bereits vorhanden. "
                                               "Soll sie ersetzt werden?"});
  EXPECT_EQ(files(), std::vector<std::string>{"2024-06-02-Kiel-Pr.dsv7"});
  EXPECT_EQ(content(dir + "2024-06-02-Kiel-Pr.dsv7"), "alt");
  secondButton = false;
  messages.clear();
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpLenex), 1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(files(), (std::vector<std::string>{"2024-06-02-Kiel-Pr.dsv7", "2024-06-02-Kiel-Pr.lxf"}));
  EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
  // With "Export-Auto-Ersetzen" no question is asked.
  prefsInt("Export-Auto-Ersetzen", 1, 1);
  messages.clear();
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpLenex), 1);
  EXPECT_EQ(messages.size(), 1u);
  prefsInt("Export-Auto-Ersetzen", 1, 0);
}

// A file that cannot take its name after others have: those go again, the replaced one comes back.
TEST_F(WkergexpTest, FailureWhileTheFilesTakeTheirNamesLeavesTheFolderAsItWas) {
  prefsInt("Export-Auto-Ersetzen", 1, 1);
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "2024-06-02-Kiel-Pr.dsv7", "alt"));
  // The LENEX file comes last; a folder holding a file stands at its name.
  ASSERT_TRUE(rt::fsMakeDirs(dir + "2024-06-02-Kiel-Pr.lxf"));
  ASSERT_TRUE(rt::fsWriteFileAtomic(dir + "2024-06-02-Kiel-Pr.lxf/inhalt", "x"));
  EXPECT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("2|Beim Speichern der Ergebnisdateien trat ein Fehler auf.", 0), 0u) << messages[0];
  EXPECT_TRUE(messages[0].ends_with("Es wurde keine Datei gespeichert.")) << messages[0];
  EXPECT_EQ(files(), (std::vector<std::string>{"2024-06-02-Kiel-Pr.dsv7", "2024-06-02-Kiel-Pr.lxf"}));
  EXPECT_EQ(content(dir + "2024-06-02-Kiel-Pr.dsv7"), "alt");
  prefsInt("Export-Auto-Ersetzen", 1, 0);
}

// The naming rule: date, town and club cleaned and cut, names taken twice numbered.
TEST(WkergexpNames, FollowTheNamingRule) {
  XM_RESULTS results;
  for (const char* club : {"Schwimmgemeinschaft Düsseldorf-Süd e.V.", "SG Düsseldorf Süd", "", "Ärzte/Verein"})
    results.Clubs.emplace_back().zName = club;
  std::vector<std::string> names;
  for (const WKERGEXP_FILE& f :
       wkergexpFiles("2024-06-01-Muenchen-Pr", results, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex))
    names.push_back(f.zName);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "2024-06-01-Muenchen-Pr.dsv7", "2024-06-01-Muenchen-Pr-Schwimmgemeinsch.dsv7",
                       "2024-06-01-Muenchen-Pr-SGDuesseldorfSue.dsv7", "2024-06-01-Muenchen-Pr-Verein.dsv7",
                       "2024-06-01-Muenchen-Pr-Aerzte-Verein.dsv7", "2024-06-01-Muenchen-Pr.lxf"}));
}

// A relay swimmer of another club with results of his own there: one ATHLETE in the meet, under
// his own club, and the team's RELAYPOSITION names it.
TEST_F(WkergexpTest, RelaySwimmerOfAnotherClubIsWrittenOnceAndReferenced) {
  wk({"UPDATE sportler SET verein = 2, datum = 19990101 WHERE id = 34",  // AK 25 in 2024
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (25, 34, -1, 13, 5, 5, 0, 3700, 0, '', -1)"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpLenex), 1)
      << (messages.empty() ? "" : messages.back());
  EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
  LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-06-02-Kiel-Pr.lxf");
  ASSERT_NE(document, nullptr);
  LENEX_ELEMENT* meet = dataFirstMeet(document);
  ASSERT_NE(meet, nullptr);
  std::vector<std::string> clubsOf34;
  for (LENEX_ELEMENT* c = dataFirstClub(meet); c; c = dataNext(c))
    for (LENEX_ELEMENT* a = dataFirstAthlete(c); a; a = dataNext(a))
      if (dataGetAttribute(a, "athleteid") == "34") clubsOf34.push_back(dataGetAttribute(c, "name"));
  EXPECT_EQ(clubsOf34, std::vector<std::string>{"TSV Süd"});
  std::vector<std::string> legs;
  for (LENEX_ELEMENT* c = dataFirstClub(meet); c; c = dataNext(c))
    for (LENEX_ELEMENT* t = dataFirstRelay(c); t; t = dataNext(t))
      for (LENEX_ELEMENT* r = dataFirstResult(t); r; r = dataNext(r))
        for (LENEX_ELEMENT* p = dataFirstRelayPosition(r); p; p = dataNext(p)) {
          LENEX_ELEMENT* athlete = dataFindAthleteById(meet, dataTextToNumber(dataGetAttribute(p, "athleteid")));
          legs.push_back(dataGetAttribute(p, "number") + "=" +
                         (athlete ? dataGetAttribute(athlete, "lastname") : std::string("?")));
        }
  EXPECT_EQ(legs, (std::vector<std::string>{"1=Ost", "2=Pohl", "3=Quast", "4=Rau"}));
  dataFreeDocument(document);
}

// A value a DSV file cannot hold is counted in the box, without the format's element names.
TEST_F(WkergexpTest, ValueWithSemicolonIsCountedWithoutElementNames) {
  wk({"UPDATE start SET disqbem = 'Frühstart; Wende' WHERE id = 6"});
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].ends_with(" 1 Wert enthielt \";\" oder einen Zeilenumbruch, die eine DSV-Datei nicht "
                                    "aufnehmen kann; sie stehen dort mit \",\" statt \";\" und einem Leerzeichen statt "
                                    "des Zeilenumbruchs."))
      << messages[0];
  EXPECT_EQ(messages[0].find("PNERGEBNIS"), std::string::npos) << messages[0];
  for (const std::string& f : files()) EXPECT_DSV7_CLEAN(dir + f);
}

}  // namespace
