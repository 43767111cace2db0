// Rounds and the finish judges' order through every output: the arrival order recorded on
// "Laufdetails" parts equal times of one heat in the protocol, the result list, the certificates,
// the live pages and both result files; heats mark who went on to the final or semi-final, the
// list prints the final first, and certificates are the final's.
#include <algorithm>
#include <map>

#include "../common/dsv7_check.h"
#include "../db/writers_test.h"
#include "app/log.h"
#include "exchange/dsv.h"
#include "exchange/lenex/lenex.h"
#include "meet/wkergexp.h"
#include "meet/wkergliste.h"
#include "meet/wklive.h"
#include "meet/wkplatz.h"
#include "meet/wkprot.h"
#include "meet/wkukdexp.h"
#include "rt/fs.h"
#include "certificates_test.h"
#include "wkplatz_fixture.h"

namespace {

class WkplatzRoundsTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
    dir = dataDir() + "runden/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    sysSetMessageHandlers(nullptr, [this](const std::string& text, const std::string&, std::int64_t kind,
                                          std::int64_t, std::int64_t value1, const std::string&, std::int64_t,
                                          const std::string&, std::int64_t, const std::string&) -> std::int64_t {
      messages.push_back(std::to_string(kind) + "|" + text);
      return value1;
    });
  }
  void TearDown() override {
    sysSetMessageHandlers(nullptr, nullptr);
    WritersTest::TearDown();
  }

  static std::vector<WKPLATZ_ROUND> rounds(const std::vector<std::int64_t>& ids = {10, 11, 12, 13}) {
    std::vector<WKPLATZ_ROUND> r;
    EXPECT_EQ(wkerglisteRead(1, ids, r), 1);
    return r;
  }
  static const WKPLATZ_ROUND& round(const std::vector<WKPLATZ_ROUND>& all, std::int64_t id) {
    for (const WKPLATZ_ROUND& r : all)
      if (r.iWettkampf == id) return r;
    ADD_FAILURE() << "no round " << id;
    return all.front();
  }
  // The texts of the result list's body, one element a line.
  static std::vector<std::string> listTexts(const std::vector<WKPLATZ_ROUND>& r) {
    VECVI_DOCUMENT* doc = wkerglisteLayout(1, r);
    std::vector<std::string> out;
    for (const VECVI_AREA& b : doc->Sections.back()->Blocks)
      for (const VECVI_ELEMENT& e : b.Elements)
        if (!e.zTextRaw.empty()) out.push_back(e.zTextRaw);
    vecviFree(doc);
    return out;
  }
  static std::string livePage(const std::string& name) {
    std::vector<WKLIVE_PAGE> pages;
    EXPECT_EQ(wklivePages(1, pages), 1);
    for (const WKLIVE_PAGE& p : pages)
      if (p.zName == name) return p.zInhalt;
    ADD_FAILURE() << "no page " << name;
    return "";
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
  static std::vector<std::string> certificates(const std::vector<std::int64_t>& ids) {
    return certtest::certificates(ids, {"wettkampf", "platz", "name"});
  }

  std::string dir;
  std::vector<std::string> messages;
};

#define EXPECT_DSV7_CLEAN(path)                                                                     \
  do {                                                                                              \
    const testdsv7::CheckResult r_ = testdsv7::check({(path)});                                     \
    EXPECT_EQ(r_.exitCode, 0) << r_.output;                                                         \
    EXPECT_NE(r_.output.find(": 0 error(s), 0 warning(s), 0 other diagnostic(s)"), std::string::npos) << r_.output; \
  } while (0)

// The final's heat (lanes 4 and 5): Adler and Dorn touch at 59,50 and the judges saw Dorn first.
// Every output gives Dorn 1 and Adler 2; without the order both share place 1 everywhere.
TEST_F(WkplatzRoundsTest, TheFinishJudgesOrderReachesEveryOutput) {
  wk({"UPDATE start SET endzeit = 5950 WHERE id IN (13, 14)", "UPDATE start SET einlauf = 2 WHERE id = 13",
      "UPDATE start SET einlauf = 1 WHERE id = 14"});
  for (const bool ordered : {true, false}) {
    SCOPED_TRACE(ordered ? "order recorded" : "no order");
    if (!ordered) wk({"UPDATE start SET einlauf = 0 WHERE id IN (13, 14)"});
    const std::string adler = ordered ? "2" : "1";
    // The protocol's arrival panel.
    std::vector<std::string> order;
    ASSERT_EQ(wkprotArrivalOrder(3, order), 1);
    EXPECT_EQ(wkprotArrivalText(order), ordered ? "5 -- 4" : "4/5");
    // The result list.
    const std::vector<std::string> list = listTexts(rounds());
    const auto title = std::find(list.begin(), list.end(), "Wettkampf 1 - 100m Freistil weiblich Finale (Finale)");
    ASSERT_NE(title, list.end());
    EXPECT_EQ(std::vector<std::string>(title + 2, title + 4),
              (std::vector<std::string>{"1.", ordered ? "Dorn, Eva" : "Adler, Bea"}));  // title, ranking, place, name
    const auto adlerLine = std::find(title, list.end(), "Adler, Bea");
    ASSERT_NE(adlerLine, list.end());
    EXPECT_EQ(*(adlerLine - 1), adler + ".");
    // The certificates.
    const std::vector<std::string> c = certificates({11});
    EXPECT_NE(std::find(c.begin(), c.end(), "100m Freistil weiblich Finale (Finale):1:Dorn, Eva"), c.end());
    EXPECT_NE(std::find(c.begin(), c.end(), "100m Freistil weiblich Finale (Finale):" + adler + ":Adler, Bea"), c.end());
    // The live page.
    const std::string page = livePage("wettkampf-11.html");
    EXPECT_NE(page.find("<td class=\"r\">" + adler + ".</td><td>Adler, Bea (2010)"), std::string::npos) << page;
    EXPECT_NE(page.find("<td class=\"r\">1.</td><td>Dorn, Eva (2009)"), std::string::npos) << page;
    // Both result files.
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
    ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpLenex), 1)
        << (messages.empty() ? "" : messages.back());
    DSV_DATA data;
    ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
    const std::vector<std::string> results = records(data, "pnergebnis", {"wknr", "wkart", "platz", "name"});
    EXPECT_NE(std::find(results.begin(), results.end(), "1|F|1|Dorn, Eva"), results.end());
    EXPECT_NE(std::find(results.begin(), results.end(), "1|F|" + adler + "|Adler, Bea"), results.end());
    EXPECT_DSV7_CLEAN(dir + "2024-06-02-Kiel-Pr.dsv7");
    LENEX_DOCUMENT* document = lenexReadFile(dir + "2024-06-02-Kiel-Pr.lxf");
    ASSERT_NE(document, nullptr);
    std::vector<std::string> places;
    for (LENEX_ELEMENT* s = dataFirstSession(dataFirstMeet(document)); s; s = dataNext(s))
      for (LENEX_ELEMENT* e = dataFirstEvent(s); e; e = dataNext(e))
        if (dataGetAttribute(e, "eventid") == "11")
          for (LENEX_ELEMENT* g = dataFirstAgeGroup(e); g; g = dataNext(g))
            for (LENEX_ELEMENT* k = dataFirstRanking(g); k; k = dataNext(k))
              places.push_back(dataGetAttribute(k, "place") + ":" + dataGetAttribute(k, "resultid"));
    dataFreeDocument(document);
    // Result ids are the start ids + 1: Dorn 15, Adler 14.
    EXPECT_EQ(places, ordered ? (std::vector<std::string>{"1:15", "2:14"}) : (std::vector<std::string>{"1:14", "1:15"}));
  }
}

// Event 1 swum as heats (row 10) and final (row 11): the heats mark the two finalists, the list
// prints the final first, certificates are the final's only, the live page of the heats shows the
// mark, and the files pass the strict reader with the final naming its heats.
TEST_F(WkplatzRoundsTest, HeatsMarkTheFinalistsAndTheFinalComesFirst) {
  wk({"UPDATE wettkampf SET art = 1, name = '100m Freistil weiblich' WHERE id = 10"});
  std::vector<WKPLATZ_ROUND> all = rounds();
  const WKPLATZ_ROUND& heats = round(all, 10);
  EXPECT_EQ(heats.iWeiterArt, 5);
  std::vector<std::string> marked;
  for (const WKPLATZ_START& s : heats.Starts)
    if (!wkerglisteMark(heats, s).empty()) marked.push_back(s.Person.zName + ":" + wkerglisteMark(heats, s));
  EXPECT_EQ(marked, (std::vector<std::string>{"Adler:Finale", "Dorn:Finale"}));
  EXPECT_EQ(round(all, 11).iWeiterArt, 0);
  for (const WKPLATZ_START& s : round(all, 11).Starts) EXPECT_EQ(wkerglisteMark(round(all, 11), s), "");
  // The final, then its heats, where the heats stand in the programme; the rest as before.
  std::vector<std::int64_t> order;
  for (std::size_t i : wkerglisteOrder(all)) order.push_back(all[i].iWettkampf);
  EXPECT_EQ(order, (std::vector<std::int64_t>{11, 10, 12, 13}));
  const std::vector<std::string> list = listTexts(all);
  const auto final = std::find(list.begin(), list.end(), "Wettkampf 1 - 100m Freistil weiblich Finale (Finale)");
  const auto heatsTitle = std::find(list.begin(), list.end(), "Wettkampf 1 - 100m Freistil weiblich (Vorlauf)");
  ASSERT_NE(final, list.end());
  ASSERT_NE(heatsTitle, list.end());
  EXPECT_LT(final, heatsTitle);
  EXPECT_NE(std::find(heatsTitle, list.end(), "0:59,00 Finale"), list.end()) << "Dorn in the heats";
  EXPECT_NE(std::find(heatsTitle, list.end(), "1:00,00 Finale"), list.end()) << "Adler in the heats";
  EXPECT_EQ(std::find(heatsTitle, list.end(), "1:01,00 Finale"), list.end()) << "Cox did not go on";
  EXPECT_EQ(std::find(final, heatsTitle, "0:59,50 Finale"), heatsTitle) << "no mark in the final";
  // Certificates: the final's two; of the heats only the age ranking "Alter 11-13", which the final
  // (ranked openly) does not have. The heats' open ranking gives way to the final's.
  EXPECT_EQ(certificates({10, 11}),
            (std::vector<std::string>{"100m Freistil weiblich (Vorlauf):1:Berg, Clara",
                                      "100m Freistil weiblich (Vorlauf):2:Cox, Dana",
                                      "100m Freistil weiblich (Vorlauf):3:Eck, Fee",
                                      "100m Freistil weiblich Finale (Finale):1:Dorn, Eva",
                                      "100m Freistil weiblich Finale (Finale):2:Adler, Bea"}));
  // The live page of the heats marks the finalists.
  wk({"UPDATE start SET endzeit = 6300 WHERE id = 9"});  // heat 1 finished
  const std::string page = livePage("wettkampf-10.html");
  EXPECT_NE(page.find("0:59,00 <b>Finale</b></td>"), std::string::npos) << page;
  EXPECT_EQ(page.find("1:01,00 <b>"), std::string::npos) << page;
  // The files: the final names its heats; both pass the strict reader.
  ASSERT_EQ(wkergexpWriteFiles(1, dir, kWkergexpMeetList | kWkergexpClubLists | kWkergexpLenex), 1)
      << (messages.empty() ? "" : messages.back());
  DSV_DATA data;
  ASSERT_EQ(dsvReadFile(data, dir + "2024-06-02-Kiel-Pr.dsv7", "Wettkampfergebnisliste", 7), 1);
  const std::vector<std::string> events = records(data, "wettkampf", {"wknr", "wkart", "qualiwk", "qualiart"});
  EXPECT_NE(std::find(events.begin(), events.end(), "1|F|1|V"), events.end()) << testing::PrintToString(events);
  for (const rt::FsEntry& f : rt::fsList(dir))
    if (f.name.ends_with(".dsv7")) EXPECT_DSV7_CLEAN(dir + f.name);
}

// A semi-final between: the heats mark who reached it ("Q"), the semi-final who reached the final.
// A relay team is marked by its team.
TEST_F(WkplatzRoundsTest, HeatsMarkTheSemiFinalAndTheSemiFinalTheFinal) {
  wk({"UPDATE wettkampf SET art = 1 WHERE id IN (10, 12)",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (14, 2, 1, 0, '100m Freistil weiblich Zwischenlauf', 1, 100, 0, 0, 2, 0),"
      " (15, 2, 2, 5, '4 x 50m Freistil mixed Finale', 4, 50, 0, 2, 5, 0)",
      "INSERT INTO lauf (id, wettkampf, nr) VALUES (6, 14, 1), (7, 15, 1)",
      "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (51, 1, -1, 14, 6, 4, 6000, 0, 0, '', -1), (52, 3, -1, 14, 6, 5, 6100, 0, 0, '', -1),"
      " (53, -1, 2, 15, 7, 4, 11000, 0, 0, '', -1)"});
  std::vector<WKPLATZ_ROUND> all;
  ASSERT_EQ(wkplatzQuery(1, all), 1);
  auto marks = [&](std::int64_t id) {
    std::vector<std::string> out;
    const WKPLATZ_ROUND& r = round(all, id);
    for (const WKPLATZ_START& s : r.Starts)
      if (!wkerglisteMark(r, s).empty()) out.push_back(wkerglisteName(s) + ":" + wkerglisteMark(r, s));
    return out;
  };
  EXPECT_EQ(marks(10), (std::vector<std::string>{"Adler, Bea:Q", "Cox, Dana:Q"}));
  EXPECT_EQ(marks(14), (std::vector<std::string>{"Adler, Bea:Finale"}));
  EXPECT_EQ(marks(12), (std::vector<std::string>{"TSV Süd 1:Finale"}));
  // Chosen alone, the heats still know who went on.
  all = rounds({10});
  EXPECT_EQ(marks(10), (std::vector<std::string>{"Adler, Bea:Q", "Cox, Dana:Q"}));
  // The list: final, semi-final, heats of event 1 where its heats stand.
  all = rounds({10, 11, 12, 13, 14, 15});
  std::vector<std::int64_t> order;
  for (std::size_t i : wkerglisteOrder(all)) order.push_back(all[i].iWettkampf);
  EXPECT_EQ(order, (std::vector<std::int64_t>{11, 14, 10, 15, 12, 13}));
}

// A final numbered apart from its heats (101 beside heats 1): the marks, the list's grouping and
// the certificates follow the qualifying link the finals use once confirmed, not the number. A
// proposal (later heats of the same race, row 16, without starts, are the nearer one) changes no
// output until the host confirms it; a link confirmed elsewhere unlinks row 10.
TEST_F(WkplatzRoundsTest, AFinalNumberedApartFollowsItsQualifyingLink) {
  wk({"UPDATE wettkampf SET art = 1, name = '100m Freistil weiblich' WHERE id = 10",
      "UPDATE wettkampf SET nr = 101 WHERE id = 11",
      "INSERT INTO wettkampf (id, abschnitt, nr, sortpos, name, anz, distanz, schwimmart, gens, art, bestenliste)"
      " VALUES (16, 1, 4, 4, '100m Freistil weiblich', 1, 100, 0, 0, 1, 0)"});
  struct Case {
    const char* quali;  // wettkampf.quali of the final
    bool linked;        // heats 10 go on to the final
  };
  for (const Case& c : {Case{"10", true}, Case{"NULL", false}, Case{"16", false}}) {
    SCOPED_TRACE(std::string("quali ") + c.quali);
    wk({std::string("UPDATE wettkampf SET quali = ") + c.quali + " WHERE id = 11"});
    const std::vector<WKPLATZ_ROUND> all = rounds({10, 11, 12, 13, 16});
    const WKPLATZ_ROUND& heats = round(all, 10);
    std::vector<std::string> marked;
    for (const WKPLATZ_START& s : heats.Starts)
      if (!wkerglisteMark(heats, s).empty()) marked.push_back(s.Person.zName + ":" + wkerglisteMark(heats, s));
    EXPECT_EQ(marked, c.linked ? (std::vector<std::string>{"Adler:Finale", "Dorn:Finale"})
                               : std::vector<std::string>{});
    std::vector<std::int64_t> order;
    for (std::size_t i : wkerglisteOrder(all)) order.push_back(all[i].iWettkampf);
    // Unconfirmed (NULL: row 16 only proposed) the final keeps its place in the programme; confirmed
    // for row 16 it stands beside row 16.
    EXPECT_EQ(order, c.linked                          ? (std::vector<std::int64_t>{11, 10, 12, 13, 16})
                     : std::string(c.quali) == "NULL" ? (std::vector<std::int64_t>{10, 12, 13, 16, 11})
                                                       : (std::vector<std::int64_t>{10, 12, 13, 11, 16}));
    // Certificates: the final's two; the heats' open ranking ("intern") only where no final follows
    // them, their age ranking (which the final lacks) always.
    std::map<std::string, int> perRanking = certtest::count({10, 11}, {"wettkampf", "wertung"});
    EXPECT_EQ(perRanking["100m Freistil weiblich Finale (Finale):offen"], 2);
    EXPECT_GT(perRanking["100m Freistil weiblich (Vorlauf):Alter 11-13"], 0);
    EXPECT_EQ(perRanking["100m Freistil weiblich (Vorlauf):intern"] == 0, c.linked) << testing::PrintToString(perRanking);
  }
}

}  // namespace
