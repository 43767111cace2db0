// Live results of the meet day: static HTML pages of the meet (an index, per event round the start
// list and the results so far, per club its swimmers' starts and results) built from the finished
// heats, written into a local folder when they changed, and uploaded to an FTP folder.
// No user interface here.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "meet/wkplatz.h"

// One page: its file name and its whole content (UTF-8 HTML5).
struct WKLIVE_PAGE {
  std::string zName;
  std::string zInhalt;
};

// A heat is finished when each of its starts holds a time or a status. Rounds' state as the index
// shows it: "offen" (no heat finished), "läuft" (some), "fertig" (all).
std::string wkliveRoundState(const WKPLATZ_ROUND& round);
// The results of a round so far: its rankings with only the starts of finished heats (and the
// unseeded starts, which wait for no heat), placed by the places code of the result list and kept
// to the lines the list prints (wkerglisteLines).
std::vector<WKPLATZ_RANKING> wkliveRankingsSoFar(const WKPLATZ_ROUND& round);

// Builds every page from the rounds of the meet: "index.html", "wettkampf-<id>.html" per round,
// "verein-<id>.html" per club with starts.
std::vector<WKLIVE_PAGE> wklivePagesOf(const std::string& meetName, const std::vector<WKPLATZ_ROUND>& rounds);
// Reads the meet and builds its pages. 1, or 0 after a reported failure.
int wklivePages(std::int64_t meet, std::vector<WKLIVE_PAGE>& pages);

// A text that changes whenever any value of the meet's starts that the pages show or place by
// changes: heat, lane, time, arrival order, status and its reason, splits, reaction times, relay
// swimmers (the start writers announce no data change). It holds the values themselves, not sums,
// so no pair of changes can keep it. 1, or 0 after a reported failure.
int wkliveFingerprint(std::int64_t meet, std::string& fingerprint);

// What was written where: the content hash of each page as last written (a hash of 0: none).
struct WKLIVE_STATE {
  std::string zOrdner;
  std::map<std::string, std::size_t> Geschrieben;
};
// Writes the pages whose content differs from what the folder holds (each to a temporary file
// renamed over the page, so a reader never sees half a page). 1 with the names written, 0 with a
// German message when the folder cannot be written (the pages there stay as they were).
int wkliveWrite(WKLIVE_STATE& state, const std::vector<WKLIVE_PAGE>& pages, std::vector<std::string>& written,
                std::string& error);

// The FTP target of the pages.
struct WKLIVE_FTP {
  std::string zServer;  // host, or host:port
  std::string zBenutzer, zPasswort, zOrdner;
};
// Uploads run on a thread of their own, so the desk never waits for the server: Start begins (or
// retargets) it, Queue hands it the pages that changed since they were last handed over (a newer
// content of a page replaces one still waiting), Stop cancels the batch in flight (its temporary
// files removed here and on the server) and joins the thread within two seconds, also when the
// server has fallen silent; false when the thread had to be left to end by itself. A new target
// stops the old one's batch first. Each page goes up under a temporary name and is renamed over
// the old one; a failure keeps the pages that are there and every page still waiting is tried
// again after `retryMs`.
void wkliveUploadStart(const WKLIVE_FTP& target, int retryMs = 10000);
void wkliveUploadQueue(const std::vector<WKLIVE_PAGE>& pages);
bool wkliveUploadStop();
// What the uploads did last, for the status line ("" before any), the pages waiting, and the
// pages uploaded since the start.
std::string wkliveUploadStatus();
std::size_t wkliveUploadPending();
std::size_t wkliveUploadDone();

// HTML text of a value: & < > " escaped.
std::string wkliveEscape(const std::string& text);
