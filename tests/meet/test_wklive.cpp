// Live results: pages built from the finished heats with the places of the result list, only
// changed pages written, a folder that cannot be written, and the background upload to a loopback
// FTP server that keeps the old pages when an upload breaks.
#include "meet/wklive.h"

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "../common/servers.h"
#include "../db/writers_test.h"
#include "app/background.h"
#include "app/sys.h"
#include "meet/wkergliste.h"
#include "meet/wkplatz.h"
#include "meet_generator.h"
#include "rt/fs.h"
#include "rt/net.h"
#include "swim/conv.h"
#include "wkplatz_fixture.h"

namespace {

class WkliveTest : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    for (const std::string& s : placesFixture()) wk({s});
    // Heat 1 of event 1 is not finished: lane 5 (start 9) holds neither time nor status.
    dir = dataDir() + "live/";
    rt::fsDeleteTree(dir);
    ASSERT_TRUE(rt::fsMakeDirs(dir));
  }
  void TearDown() override {
    wkliveUploadStop();
    WritersTest::TearDown();
  }

  static std::vector<WKPLATZ_ROUND> rounds() {
    std::vector<WKPLATZ_ROUND> r;
    EXPECT_EQ(wkplatzQuery(1, r), 1);
    return r;
  }
  static const WKPLATZ_ROUND& round(const std::vector<WKPLATZ_ROUND>& all, std::int64_t id) {
    for (const WKPLATZ_ROUND& r : all)
      if (r.iWettkampf == id) return r;
    ADD_FAILURE() << "no round " << id;
    return all.front();
  }
  static std::vector<WKLIVE_PAGE> pages() {
    std::vector<WKLIVE_PAGE> p;
    EXPECT_EQ(wklivePages(1, p), 1);
    return p;
  }
  static std::string content(const std::vector<WKLIVE_PAGE>& pages, const std::string& name) {
    for (const WKLIVE_PAGE& p : pages)
      if (p.zName == name) return p.zInhalt;
    ADD_FAILURE() << "no page " << name;
    return "";
  }
  static std::string slurp(const std::string& path) {
    std::string out;
    rt::fsReadFile(path, out);
    return out;
  }

  std::string dir;
};

// Places as (start id, place) per ranking.
std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> placesOf(const WKPLATZ_ROUND& r,
                                                                     const std::vector<WKPLATZ_RANKING>& rankings) {
  std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> out;
  for (const WKPLATZ_RANKING& w : rankings) {
    out.emplace_back();
    for (const WKPLATZ_ENTRY& e : w.Entries) out.back().emplace_back(r.start(e).iStart, e.iPlatz);
  }
  return out;
}

TEST_F(WkliveTest, OnlyFinishedHeatsCountAndOnceAllAreTheyHaveTheResultListsPlaces) {
  std::vector<WKPLATZ_ROUND> all = rounds();
  EXPECT_EQ(wkliveRoundState(round(all, 10)), "läuft");
  EXPECT_EQ(wkliveRoundState(round(all, 11)), "fertig");
  EXPECT_EQ(wkliveRoundState(round(all, 12)), "fertig");
  // Meet 2's event has a start without heat: no heat, nothing finished.
  // So far only heat 2 counts: Dorn 59.00 wins the open ranking before Berg 1:00.00.
  const auto soFar = placesOf(round(all, 10), wkliveRankingsSoFar(round(all, 10)));
  for (const auto& ranking : soFar)
    for (const auto& [start, place] : ranking) EXPECT_EQ(start % 2, 0) << "start " << start << " of heat 1";
  EXPECT_EQ(soFar[3].front(), (std::pair<std::int64_t, std::int64_t>{4, 1}));
  // Lane 5 gets its time: the heat is finished and the places are those of the result list.
  wk({"UPDATE start SET endzeit = 6400 WHERE id = 9"});
  all = rounds();
  EXPECT_EQ(wkliveRoundState(round(all, 10)), "fertig");
  for (const WKPLATZ_ROUND& r : all) {
    std::vector<WKPLATZ_RANKING> listed = r.Rankings;
    for (WKPLATZ_RANKING& w : listed) w.Entries = wkerglisteLines(r, w);
    EXPECT_EQ(placesOf(r, wkliveRankingsSoFar(r)), placesOf(r, listed)) << r.iWettkampf;
  }
  const std::string page = content(pages(), "wettkampf-10.html");
  EXPECT_NE(page.find("<td class=\"r\">1.</td><td>Adler, Bea (2010)"), std::string::npos) << page;
  EXPECT_NE(page.find("25m: 0:14,00 · 50m: 0:29,00"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"r\">disqualifiziert</td>"), std::string::npos);
}

TEST_F(WkliveTest, PagesAreSelfContainedGermanHtmlWithEscapedTexts) {
  wk({"UPDATE verein SET name = 'SV <Nord> & \"Co\"' WHERE id = 1"});
  const std::vector<WKLIVE_PAGE> all = pages();
  std::set<std::string> names;
  for (const WKLIVE_PAGE& p : all) names.insert(p.zName);
  EXPECT_EQ(names, (std::set<std::string>{"index.html", "wettkampf-10.html", "wettkampf-11.html", "wettkampf-12.html",
                                          "wettkampf-13.html", "verein-1.html", "verein-2.html"}));
  for (const WKLIVE_PAGE& p : all) {
    EXPECT_EQ(p.zInhalt.rfind("<!DOCTYPE html>\n<html lang=\"de\">", 0), 0u) << p.zName;
    EXPECT_NE(p.zInhalt.find("<meta charset=\"utf-8\">"), std::string::npos) << p.zName;
    EXPECT_NE(p.zInhalt.find("name=\"viewport\""), std::string::npos) << p.zName;
    for (const char* banned : {"<script", "src=", "http:", "https:", "<link", "@import", "SV <Nord>"})
      EXPECT_EQ(p.zInhalt.find(banned), std::string::npos) << p.zName << " holds " << banned;
  }
  const std::string index = content(all, "index.html");
  EXPECT_NE(index.find("<h1>Ostseepokal</h1>"), std::string::npos);
  EXPECT_NE(index.find("SV &lt;Nord&gt; &amp; &quot;Co&quot;"), std::string::npos);
  EXPECT_NE(index.find("100m Freistil weiblich (Entscheidung)</a></td><td class=\"r\">läuft</td>"), std::string::npos) << index;
  // The club page lists the unfinished start with heat and lane and the finished one with its place.
  const std::string club = content(all, "verein-2.html");
  EXPECT_NE(club.find("Iltis, Jana<br><span class=\"k\">Lauf 1, Bahn 5</span>"), std::string::npos) << club;
  EXPECT_NE(club.find("Dorn, Eva (2009)"), std::string::npos);
}

TEST_F(WkliveTest, OnlyChangedPagesAreWrittenAndAHeatTouchesOnlyItsPagesAndTheIndex) {
  WKLIVE_STATE state;
  state.zOrdner = dir;
  std::vector<std::string> written;
  std::string error;
  ASSERT_EQ(wkliveWrite(state, pages(), written, error), 1) << error;
  EXPECT_EQ(written.size(), 7u);
  ASSERT_EQ(wkliveWrite(state, pages(), written, error), 1);
  EXPECT_TRUE(written.empty());
  // A time typed into the unfinished heat changes no page.
  wk({"UPDATE start SET endzeit = 6900 WHERE id = 7", "UPDATE start SET status = 0 WHERE id = 7"});
  ASSERT_EQ(wkliveWrite(state, pages(), written, error), 1);
  EXPECT_TRUE(written.empty()) << written.front();
  // The heat is finished: its round, the clubs of its swimmers and the index.
  wk({"UPDATE start SET endzeit = 6400 WHERE id = 9"});
  ASSERT_EQ(wkliveWrite(state, pages(), written, error), 1);
  EXPECT_EQ(std::set<std::string>(written.begin(), written.end()),
            (std::set<std::string>{"index.html", "wettkampf-10.html", "verein-1.html", "verein-2.html"}));
  EXPECT_EQ(slurp(dir + "wettkampf-10.html"), content(pages(), "wettkampf-10.html"));
  // A new run finds the pages in the folder and writes none of them again.
  WKLIVE_STATE fresh;
  fresh.zOrdner = dir;
  ASSERT_EQ(wkliveWrite(fresh, pages(), written, error), 1);
  EXPECT_TRUE(written.empty());
  for (const rt::FsEntry& e : rt::fsList(dir)) EXPECT_EQ(e.name.find(".tmp"), std::string::npos) << e.name;
}

TEST_F(WkliveTest, TheFingerprintChangesWithEveryTimeStatusSplitAndReaction) {
  std::string last;
  ASSERT_EQ(wkliveFingerprint(1, last), 1);
  // Each row changes what a page shows or how it places; the sums of the old fingerprint kept the
  // lane swap, the two times corrected together ((1+1)*3 = (2+1)*2) and the reason of equal length.
  const char* changes[] = {"UPDATE start SET endzeit = 6401 WHERE id = 9", "UPDATE start SET status = -1 WHERE id = 9",
                           "UPDATE zwischenzeit SET zeit = 2901 WHERE id = 1",
                           "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (9, 3, 50, 3000)",
                           "UPDATE reaktionszeit SET zeit = 0 WHERE id = 1",
                           "UPDATE start SET bahn = CASE id WHEN 1 THEN 3 ELSE 1 END WHERE id IN (1, 5)",
                           "UPDATE start SET endzeit = endzeit + CASE id WHEN 1 THEN 3 ELSE -2 END WHERE id IN (1, 2)",
                           "UPDATE start SET disqbem = 'Wende' WHERE id = 6",
                           "UPDATE start SET disqbem = 'Beine' WHERE id = 6",
                           "UPDATE start SET einlauf = 2 WHERE id = 13",
                           "UPDATE lauf SET nr = 7 WHERE id = 2",
                           "UPDATE staffelsportler SET position = 5 - position WHERE start = 31",
                           "UPDATE start SET sportler = 3 WHERE id = 14"};
  for (const char* change : changes) {
    wk({change});
    std::string now;
    ASSERT_EQ(wkliveFingerprint(1, now), 1);
    EXPECT_TRUE(now != last) << change;
    last = now;
  }
  // Another meet's starts do not count, and a look without a change gives the same text.
  wk({"UPDATE start SET endzeit = 3100 WHERE id = 41"});
  std::string now;
  ASSERT_EQ(wkliveFingerprint(1, now), 1);
  EXPECT_TRUE(now == last);
}

// The round's state, one row per arm: no heat finished, some, all; a start without heat is no heat.
TEST_F(WkliveTest, EachArmOfARoundsState) {
  struct Row {
    const char* what;
    const char* change;
    const char* state;
  };
  const Row rows[] = {
      {"the final's only heat waits for a lane", "UPDATE start SET endzeit = 0 WHERE id = 13", "offen"},
      {"a status finishes the lane", "UPDATE start SET status = -2 WHERE id = 13", "fertig"},
      {"an unseeded start without result keeps nothing open",
       "INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
       " VALUES (17, 3, -1, 11, -1, 0, 6000, 0, 0, '', -1)",
       "fertig"},
      {"a second heat not swum yet",
       "INSERT INTO lauf (id, wettkampf, nr) VALUES (8, 11, 2); INSERT INTO start (id, sportler, staffel, wettkampf,"
       " lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit) VALUES (18, 5, -1, 11, 8, 1, 6000, 0, 0, '', -1)",
       "läuft"},
      {"a withdrawal finishes it", "UPDATE start SET status = -3 WHERE id = 18", "fertig"},
  };
  for (const Row& r : rows) {
    for (std::string sql = r.change; !sql.empty();) {
      const std::size_t semi = sql.find("; ");
      wk({sql.substr(0, semi)});
      sql = semi == std::string::npos ? "" : sql.substr(semi + 2);
    }
    EXPECT_EQ(wkliveRoundState(round(rounds(), 11)), r.state) << r.what;
  }
}

// One row per arm of the pages' rules: which starts a round page lists as results, and where.
TEST_F(WkliveTest, EachArmOfWhatAPageListsAsAResult) {
  // Start 15: an unseeded start of the final; start 16: an unseeded start without a result.
  wk({"INSERT INTO start (id, sportler, staffel, wettkampf, lauf, bahn, meldezeit, endzeit, status, disqbem, disqzeit)"
      " VALUES (15, 3, -1, 11, -1, 0, 6000, 5900, 0, '', -1), (16, 5, -1, 11, -1, 0, 6000, 0, 0, '', -1)"});
  const std::vector<WKLIVE_PAGE> all = pages();
  const std::string event1 = content(all, "wettkampf-10.html");
  const std::string results1 = event1.substr(0, event1.find("<h2>Startliste</h2>"));
  const std::string final = content(all, "wettkampf-11.html");
  const std::string results11 = final.substr(0, final.find("<h2>Startliste</h2>"));
  struct Row {
    const char* what;
    const std::string& page;
    const char* text;
    bool shown;
  };
  const Row rows[] = {
      {"finished heat: a time is placed", results1, "1.</td><td>Dorn, Eva (2009)", true},
      {"finished heat: a status is listed", results1, "Fink, Gina (2011)", true},
      {"finished heat: a withdrawn start is no line of the list", results1, "Jung, Kira", false},
      {"finished heat: no text of a withdrawal", results1, "abgemeldet", false},
      {"unfinished heat: a time waits", results1, "Adler, Bea", false},
      {"unfinished heat: a status waits", results1, "Gast, Hanna", false},
      {"unseeded start with a result: placed as the list places it", results11, "1.</td><td>Cox, Dana (2011)", true},
      {"unseeded start without a result: no line", results11, "Eck, Fee", false},
      {"the final's heat: placed behind the unseeded start", results11, "2.</td><td>Dorn, Eva (2009)", true},
      {"the start list still lists the withdrawn start", event1, "Jung, Kira<br>", true},
  };
  for (const Row& r : rows) EXPECT_EQ(r.page.find(r.text) != std::string::npos, r.shown) << r.what << "\n" << r.page;
  // The club page: a line of the list with its place, the withdrawn start as a start only.
  const std::string club1 = content(all, "verein-1.html");
  EXPECT_NE(club1.find("1.</td><td>Cox, Dana (2011)"), std::string::npos) << club1;
  EXPECT_NE(club1.find("Jung, Kira<br><span class=\"k\">Lauf 2, Bahn 5</span>"), std::string::npos) << club1;
  EXPECT_EQ(club1.find("abgemeldet"), std::string::npos) << club1;
}

TEST_F(WkliveTest, AFolderThatCannotBeWrittenIsSaidAndKeepsItsPages) {
  WKLIVE_STATE state;
  state.zOrdner = dir + "fehlt";
  std::vector<std::string> written;
  std::string error;
  EXPECT_EQ(wkliveWrite(state, pages(), written, error), 0);
  EXPECT_EQ(error, "Der Ordner der Live-Ergebnisse „" + dir + "fehlt“ ist nicht vorhanden.");
  // A page that cannot be replaced (a folder stands under its name).
  state.zOrdner = dir;
  ASSERT_TRUE(rt::fsMakeDirs(dir + "verein-1.html"));
  EXPECT_EQ(wkliveWrite(state, pages(), written, error), 0);
  EXPECT_EQ(error.rfind("Die Live-Ergebnisse können nicht in den Ordner „" + dir + "“ geschrieben werden", 0), 0u)
      << error;
  EXPECT_TRUE(rt::fsIsDir(dir + "verein-1.html"));
  // The index waits for the pages it links to: a write cut short leaves none linking to a missing page.
  EXPECT_FALSE(rt::fsExists(dir + "index.html"));
}

class WkliveFtpTest : public WkliveTest {
 protected:
  void SetUp() override {
    WkliveTest::SetUp();
    root = dataDir() + "ftproot/";
    ASSERT_TRUE(rt::fsMakeDirs(root + "live"));
  }
  void serve(std::vector<std::string> extra = {}) {
    ftpd.stop();
    std::vector<std::string> args = {"--root", root, "--user", "live", "--password", "geh&eim"};
    args.insert(args.end(), extra.begin(), extra.end());
    ASSERT_TRUE(ftpd.start("ftpd.py", args));
    wkliveUploadStart({ftpd.address(), "live", "geh&eim", "live"}, 100);
  }
  // Waits (bounded) until nothing is waiting and a status was given, or the status says `what`.
  static bool settled(const std::string& what = "") {
    for (int i = 0; i < 300; ++i) {
      const std::string status = wkliveUploadStatus();
      if (what.empty() ? wkliveUploadPending() == 0 && !status.empty() : status.find(what) != std::string::npos)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::string root;
  testservers::Server ftpd;
};

TEST_F(WkliveFtpTest, TheServerReceivesThePagesAndKeepsTheOldOnesWhenAnUploadBreaks) {
  serve();
  std::vector<WKLIVE_PAGE> before = pages();
  wkliveUploadQueue(before);
  ASSERT_TRUE(settled()) << wkliveUploadStatus();
  EXPECT_EQ(wkliveUploadDone(), 7u);
  EXPECT_EQ(slurp(root + "live/index.html"), content(before, "index.html"));
  // Handed over again unchanged: nothing goes up.
  wkliveUploadQueue(before);
  EXPECT_EQ(wkliveUploadPending(), 0u);
  // The heat is finished, but every upload breaks off: the server keeps the pages it had, and
  // the uploader keeps trying.
  wk({"UPDATE start SET endzeit = 6400 WHERE id = 9"});
  serve({"--break-store-after", "100"});
  wkliveUploadQueue(pages());
  ASSERT_TRUE(settled("fehlgeschlagen")) << wkliveUploadStatus();
  EXPECT_NE(wkliveUploadStatus().find("Die Seiten auf dem Server bleiben"), std::string::npos);
  EXPECT_EQ(slurp(root + "live/index.html"), content(before, "index.html"));
  EXPECT_EQ(slurp(root + "live/wettkampf-10.html"), content(before, "wettkampf-10.html"));
  EXPECT_GT(wkliveUploadPending(), 0u);
  // The server works again: the new pages arrive.
  serve();
  wkliveUploadQueue(pages());
  ASSERT_TRUE(settled()) << wkliveUploadStatus();
  EXPECT_EQ(slurp(root + "live/wettkampf-10.html"), content(pages(), "wettkampf-10.html"));
  EXPECT_NE(slurp(root + "live/wettkampf-10.html"), content(before, "wettkampf-10.html"));
}

TEST_F(WkliveFtpTest, AnUploadCutShortLeavesNoIndexLinkingToMissingPages) {
  // Every upload at least as long as the largest other page breaks off; the index is shorter.
  const std::vector<WKLIVE_PAGE> all = pages();
  std::size_t largest = 0;
  for (const WKLIVE_PAGE& p : all)
    if (p.zName != "index.html") largest = std::max(largest, p.zInhalt.size());
  ASSERT_LT(content(all, "index.html").size(), largest);
  serve({"--break-store-after", std::to_string(largest)});
  wkliveUploadQueue(all);
  ASSERT_TRUE(settled("fehlgeschlagen")) << wkliveUploadStatus();
  EXPECT_FALSE(rt::fsExists(root + "live/index.html"));
  // Once every page can go up the index follows them.
  serve();
  wkliveUploadQueue(all);
  ASSERT_TRUE(settled()) << wkliveUploadStatus();
  EXPECT_EQ(slurp(root + "live/index.html"), content(all, "index.html"));
}

TEST_F(WkliveFtpTest, ASilentServerNeverHoldsUpTheCallerAndIsNamedWhileItIsWaitedFor) {
  serve({"--silent"});
  // Each call returns at once although the server never answers; the pages simply wait.
  wkliveUploadQueue(pages());
  EXPECT_EQ(wkliveUploadPending(), 7u);
  wkliveUploadQueue(pages());
  // What the upload waits for is said while it waits.
  ASSERT_TRUE(settled("wird hergestellt")) << wkliveUploadStatus();
  EXPECT_EQ(wkliveUploadStatus().rfind("Live-Ergebnisse: Verbindung zum FTP-Server " + ftpd.address(), 0), 0u);
  // The stop ends the wait for the greeting and joins the thread.
  EXPECT_TRUE(wkliveUploadStop());
  EXPECT_EQ(wkliveUploadPending(), 0u);
  EXPECT_EQ(wkliveUploadStatus(), "");
}

// A stop or a new target while a page is on its way: the transfer is cancelled, the thread joined,
// and neither the server nor the local temporary folder keeps a temporary file.
class WkliveStopTest : public WkliveFtpTest {
 protected:
  void SetUp() override {
    WkliveFtpTest::SetUp();
    const char* was = std::getenv("TMPDIR");
    oldTmp = was ? was : "";
    hadTmp = was != nullptr;
    tmp = dataDir() + "tmp/";
    ASSERT_TRUE(rt::fsMakeDirs(tmp));
    setenv("TMPDIR", tmp.c_str(), 1);
  }
  void TearDown() override {
    wkliveUploadStop();
    if (hadTmp)
      setenv("TMPDIR", oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
    WkliveFtpTest::TearDown();
  }
  // Names in the folder that hold `part`.
  static std::vector<std::string> holding(const std::string& folder, const std::string& part) {
    std::vector<std::string> out;
    for (const rt::FsEntry& e : rt::fsList(folder))
      if (e.name.find(part) != std::string::npos) out.push_back(e.name);
    return out;
  }
  // Waits (bounded) until the server holds a page's temporary file: a page is on its way.
  bool uploading() const {
    for (int i = 0; i < 300; ++i) {
      if (!holding(root + "live/", ".upload-").empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::string tmp, oldTmp;
  bool hadTmp = false;
};

TEST_F(WkliveStopTest, AStopDuringAnUploadCancelsItRemovesItsTemporaryFilesAndJoins) {
  serve({"--store-rate", "100"});
  wkliveUploadQueue(pages());
  ASSERT_TRUE(uploading());
  EXPECT_NE(wkliveUploadStatus().find("wird hochgeladen"), std::string::npos) << wkliveUploadStatus();
  EXPECT_TRUE(wkliveUploadStop());
  EXPECT_EQ(holding(root + "live/", ".upload-"), std::vector<std::string>{});
  EXPECT_EQ(holding(tmp, "quv-live-"), std::vector<std::string>{});
  EXPECT_EQ(holding(root + "live/", ".html"), std::vector<std::string>{});
}

TEST_F(WkliveStopTest, ANewTargetEndsTheOldTargetsBatchAndSendsNothingMoreThere) {
  const std::string oldRoot = root;
  testservers::Server slow;
  ASSERT_TRUE(slow.start("ftpd.py", {"--root", oldRoot, "--user", "live", "--password", "geh&eim", "--store-rate",
                                     "100"}));
  wkliveUploadStart({slow.address(), "live", "geh&eim", "live"}, 100);
  wkliveUploadQueue(pages());
  ASSERT_TRUE(uploading());
  // The second server takes the pages at full speed; the first one gets nothing more.
  root = dataDir() + "ftproot2/";
  ASSERT_TRUE(rt::fsMakeDirs(root + "live"));
  serve();
  wkliveUploadQueue(pages());
  ASSERT_TRUE(settled()) << wkliveUploadStatus();
  EXPECT_EQ(wkliveUploadDone(), 7u);
  EXPECT_EQ(holding(oldRoot + "live/", ".upload-"), std::vector<std::string>{});
  EXPECT_EQ(holding(oldRoot + "live/", ".html"), std::vector<std::string>{});
  EXPECT_EQ(holding(tmp, "quv-live-"), std::vector<std::string>{});
}

TEST(SysBackgroundTest, MessagesOfABackgroundThreadStayWithIt) {
  std::vector<std::string> kept;
  bool inside = false, after = true;
  std::thread([&] {
    {
      SysBackground background;
      inside = sysInBackground();
      sysMessageAdd("ftp", "Der Server antwortet nicht.", 2);
      sysStatus("nichts");
      kept = background.takeMessages();
    }
    after = sysInBackground();
  }).join();
  EXPECT_TRUE(inside);
  EXPECT_FALSE(after);
  EXPECT_EQ(kept, (std::vector<std::string>{"Der Server antwortet nicht."}));
  EXPECT_FALSE(sysInBackground());
}

}  // namespace

namespace {

// The pages against the result list over generated meets with random results: ties, every
// status, withdrawn starts, unseeded starts with and without a result, arrival orders, unfinished
// heats; and random later changes, each of which the fingerprint sees when it changes a page.
class WkliveGeneratedTest : public WritersTest {
 protected:
  // The rows of a round page's results: "h3:<ranking>" and "<place>|<name (year)>|<result>".
  static std::vector<std::string> pageRows(const std::string& page) {
    std::vector<std::string> out;
    const std::size_t end = page.find("<h2>Startliste</h2>");
    std::size_t at = page.find("<h2>Ergebnisse</h2>");
    while (at < end) {
      const std::size_t h3 = page.find("<h3>", at), tr = page.find("<tr><td class=\"r\">", at);
      if (std::min(h3, tr) >= end) break;
      if (h3 < tr) {
        const std::size_t close = page.find("</h3>", h3);
        out.push_back("h3:" + page.substr(h3 + 4, close - h3 - 4));
        at = close;
        continue;
      }
      const std::size_t placeEnd = page.find("</td><td>", tr);
      const std::size_t nameEnd = page.find("<br>", placeEnd);
      const std::size_t rowEnd = page.find("</td></tr>", nameEnd);
      const std::size_t result = page.rfind("<td class=\"r\">", rowEnd) + 14;
      out.push_back(page.substr(tr + 18, placeEnd - tr - 18) + "|" + page.substr(placeEnd + 9, nameEnd - placeEnd - 9) +
                    "|" + page.substr(result, rowEnd - result));
      at = rowEnd;
    }
    return out;
  }

  // The same rows as the result list has them for the starts of `shown` heats (all: every heat).
  static std::vector<std::string> listRows(const WKPLATZ_ROUND& r, const std::set<std::int64_t>* shown,
                                           bool places) {
    std::vector<std::string> out;
    for (const WKPLATZ_RANKING& w : r.Rankings) {
      std::vector<std::string> lines;
      for (const WKPLATZ_ENTRY& e : wkerglisteLines(r, w)) {
        const WKPLATZ_START& s = r.start(e);
        if (shown && s.iLauf > 0 && !shown->count(s.iLauf)) continue;
        const std::string year = s.bRelay ? "" : wkerglisteYear(s.Person.iDatum);
        const std::string place = places && e.iPlatz > 0 ? std::to_string(e.iPlatz) + "." : "";
        const std::string time = e.iPlatz == 0 && s.iStatus != 0
                                     ? convResultStatus(std::to_string(s.iStatus), CONV_DB, CONV_GERMAN)
                                     : wkerglisteTime(s.iZeit);
        lines.push_back((places ? place : "") + "|" + wkliveEscape(wkerglisteName(s)) +
                        (year.empty() ? "" : " (" + year + ")") + "|" + (places ? time : ""));
      }
      if (lines.empty()) continue;
      out.push_back("h3:" + wkliveEscape(wkerglisteRanking(w)));
      out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
  }

  // Page rows with the place and result left out where the round is not finished.
  static std::vector<std::string> withoutPlaces(std::vector<std::string> rows) {
    for (std::string& row : rows)
      if (row.rfind("h3:", 0) != 0) {
        const std::size_t a = row.find('|'), b = row.rfind('|');
        row = "|" + row.substr(a + 1, b - a - 1) + "|";
      }
    return rows;
  }

  static std::string pageOf(const std::vector<WKLIVE_PAGE>& pages, const std::string& name) {
    for (const WKLIVE_PAGE& p : pages)
      if (p.zName == name) return p.zInhalt;
    return "";
  }
};

TEST_F(WkliveGeneratedTest, PagesShowWhatTheResultListShowsAndTheFingerprintSeesEveryChange) {
  int finished = 0, partial = 0;
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    wk({"DELETE FROM start", "DELETE FROM lauf", "DELETE FROM standardwertung", "DELETE FROM staffelsportler",
        "DELETE FROM staffel", "DELETE FROM sportler", "DELETE FROM verein", "DELETE FROM wettkampf",
        "DELETE FROM abschnitt", "DELETE FROM veranstaltung", "DELETE FROM anlage"});
    MeetGenSizes z;
    z.competitions = 6;
    z.starts = 150;
    z.relayEvery = 3;
    z.withdrawnEvery = 11;
    const MeetGen m = meetGenerate(seed, z);
    ASSERT_GE(m.meet, 0);
    std::mt19937 rng(static_cast<unsigned>(seed));
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::int64_t laufId = 1, rankingId = 1;
    for (std::int64_t comp : m.competitions) {
      wk({"INSERT INTO standardwertung (id, wettkampf, sortpos, typ, wertmin, wertmax, name, sieger, unterdruecken,"
          " keinplatz) VALUES (" + std::to_string(rankingId) + ", " + std::to_string(comp) + ", 1, 0, 0, 0, 'offen', '', 0, 0),"
          " (" + std::to_string(rankingId + 1) + ", " + std::to_string(comp) + ", 2, 0, 20080000, 20110000, 'Jahrgang 2008-2011',"
          " '', 0, 0)"});
      rankingId += 2;
      // Heats of five lanes; about one start in eight stays unseeded.
      std::int64_t heat = 0, lane = 5;
      for (const std::string& id : rows(DB_COMPETITION, "SELECT id FROM start WHERE wettkampf = " +
                                                            std::to_string(comp) + " ORDER BY id")) {
        std::string set;
        if (below(8) == 0) {
          set = "lauf = -1, bahn = 0";
        } else {
          if (++lane > 5) {
            ++heat;
            lane = 1;
            wk({"INSERT INTO lauf (id, wettkampf, nr) VALUES (" + std::to_string(laufId++) + ", " +
                std::to_string(comp) + ", " + std::to_string(heat) + ")"});
          }
          set = "lauf = " + std::to_string(laufId - 1) + ", bahn = " + std::to_string(lane);
        }
        // Few distinct times, so ties within and across heats are common; every status; a few
        // starts without a result leave their heat unfinished.
        const int kind = below(13);
        const std::int64_t zeit = 3000 + 10 * below(4);
        const std::int64_t status = kind == 9 ? -1 : kind == 10 ? -2 : kind == 11 ? -4 : kind == 12 ? -5 : 0;
        set += ", endzeit = " + std::to_string(below(30) == 0 || status == -2 ? 0 : zeit);
        set += ", einlauf = " + std::to_string(below(3));
        set += ", status = CASE status WHEN -3 THEN -3 ELSE " + std::to_string(status) + " END";
        wk({"UPDATE start SET " + set + " WHERE id = " + id});
      }
    }
    std::vector<std::int64_t> comps(m.competitions.begin(), m.competitions.end());
    std::string lastPrint;
    std::vector<WKLIVE_PAGE> lastPages;
    for (int change = 0; change < 12; ++change) {
      std::vector<WKPLATZ_ROUND> rounds, list;
      ASSERT_EQ(wkplatzQuery(m.meet, rounds), 1);
      ASSERT_EQ(wkerglisteRead(m.meet, comps, list), 1);
      ASSERT_EQ(rounds.size(), list.size());
      const std::vector<WKLIVE_PAGE> pages = wklivePagesOf("Generiert", rounds);
      for (const WKPLATZ_ROUND& r : list) {
        std::set<std::int64_t> done, all;
        for (const WKPLATZ_START& s : r.Starts)
          if (s.iLauf > 0) all.insert(s.iLauf);
        for (std::int64_t h : all)
          if (std::all_of(r.Starts.begin(), r.Starts.end(),
                          [h](const WKPLATZ_START& s) { return s.iLauf != h || s.bErgebnis; }))
            done.insert(h);
        const std::vector<std::string> shown = pageRows(pageOf(pages, "wettkampf-" + std::to_string(r.iWettkampf) + ".html"));
        if (done == all) {
          ++finished;
          EXPECT_EQ(shown, listRows(r, nullptr, true)) << r.iWettkampf;
        } else {
          ++partial;
          EXPECT_EQ(withoutPlaces(shown), listRows(r, &done, false)) << r.iWettkampf;
        }
      }
      std::string print;
      ASSERT_EQ(wkliveFingerprint(m.meet, print), 1);
      if (change > 0) {
        bool same = lastPages.size() == pages.size();
        for (std::size_t i = 0; same && i < pages.size(); ++i) same = pages[i].zInhalt == lastPages[i].zInhalt;
        if (!same) {
          EXPECT_TRUE(print != lastPrint) << "change " << change;
        }
      }
      lastPrint = print;
      lastPages = pages;
      // A random change of the kinds a desk makes: two lanes swapped, two times corrected
      // together, a status, an arrival order, a time into an unfinished heat.
      const std::vector<std::string> ids = rows(DB_COMPETITION, "SELECT id FROM start ORDER BY id");
      const std::string a = ids[static_cast<std::size_t>(below(static_cast<int>(ids.size())))];
      const std::string b = ids[static_cast<std::size_t>(below(static_cast<int>(ids.size())))];
      switch (change % 5) {
        case 0:
          wk({"UPDATE start SET bahn = (SELECT SUM(bahn) FROM start WHERE id IN (" + a + ", " + b + ")) - bahn WHERE id IN (" +
              a + ", " + b + ")"});
          break;
        case 1: wk({"UPDATE start SET endzeit = endzeit + 10 WHERE id = " + a, "UPDATE start SET endzeit = endzeit - 10 WHERE id = " + b}); break;
        case 2: wk({"UPDATE start SET status = CASE status WHEN 0 THEN -1 ELSE 0 END WHERE id = " + a}); break;
        case 3: wk({"UPDATE start SET einlauf = 3 - COALESCE(einlauf, 0) WHERE id = " + a}); break;
        default: wk({"UPDATE start SET endzeit = 3010 WHERE endzeit = 0 AND status = 0 AND id >= " + a}); break;
      }
    }
  }
  // Both kinds of round were compared.
  EXPECT_GT(finished, 0);
  EXPECT_GT(partial, 0);
}

}  // namespace
