// Live results: pages built from the finished heats with the places of the result list, only
// changed pages written, a folder that cannot be written, and the background upload to a loopback
// FTP server that keeps the old pages when an upload breaks.
#include "meet/wklive.h"

#include <chrono>
#include <set>
#include <thread>

#include "../common/servers.h"
#include "../db/writers_test.h"
#include "app/background.h"
#include "app/sys.h"
#include "meet/wkplatz.h"
#include "rt/fs.h"
#include "rt/net.h"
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
  for (const WKPLATZ_ROUND& r : all)
    EXPECT_EQ(placesOf(r, wkliveRankingsSoFar(r)), placesOf(r, r.Rankings)) << r.iWettkampf;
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
  const char* changes[] = {"UPDATE start SET endzeit = 6401 WHERE id = 9", "UPDATE start SET status = -1 WHERE id = 9",
                           "UPDATE zwischenzeit SET zeit = 2901 WHERE id = 1",
                           "INSERT INTO zwischenzeit (id, start, distanz, zeit) VALUES (9, 3, 50, 3000)",
                           "UPDATE reaktionszeit SET zeit = 0 WHERE id = 1"};
  for (const char* change : changes) {
    wk({change});
    std::string now;
    ASSERT_EQ(wkliveFingerprint(1, now), 1);
    EXPECT_NE(now, last) << change;
    last = now;
  }
  // Another meet's starts do not count.
  wk({"UPDATE start SET endzeit = 3100 WHERE id = 41"});
  std::string now;
  ASSERT_EQ(wkliveFingerprint(1, now), 1);
  EXPECT_EQ(now, last);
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
