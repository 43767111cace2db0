#include "meet/wklive.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "app/background.h"
#include "app/sys.h"
#include "online/ftp.h"
#include "print/htmltpl.h"
#include "rt/date.h"
#include "rt/net.h"

#include "db/db.h"
#include "meet/wkergliste.h"
#include "rt/fs.h"
#include "rt/sys.h"
#include "swim/conv.h"

namespace {

std::string dec(std::int64_t v) {
  return std::to_string(v);
}

// Heats of a round with whether every start of each holds a result; unseeded starts are no heat.
std::map<std::int64_t, bool> heats(const WKPLATZ_ROUND& r) {
  std::map<std::int64_t, bool> out;
  for (const WKPLATZ_START& s : r.Starts) {
    if (s.iLauf <= 0) continue;
    auto [it, fresh] = out.emplace(s.iLauf, true);
    it->second = it->second && s.bErgebnis;
  }
  return out;
}

// A page goes to a temporary file beside it and is renamed over it, so a reader (a web server on
// the folder) never sees half a page. It is not synced to the disk as the program's own files are:
// a page a crash loses is written again at the next change, and a sync per page would cost the
// desk's machine more than the pages themselves.
bool writePage(const std::string& path, const std::string& content) {
  return rt::fsWriteFileAtomic(path, content, nullptr, false, false);
}

const char* const kHead =
    "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
const char* const kStyle =
    "</title>\n<style>\n"
    "body{font-family:sans-serif;margin:0.5em auto;padding:0 0.5em;max-width:50em;line-height:1.35}\n"
    "h1{font-size:1.3em}h2{font-size:1.15em;margin-top:1.2em}h3{font-size:1em;margin:0.8em 0 0.2em}\n"
    "table{border-collapse:collapse;width:100%}td,th{padding:0.2em 0.3em;text-align:left;"
    "vertical-align:top;border-bottom:1px solid #ddd}\n"
    ".r{text-align:right;white-space:nowrap}.k{font-size:0.85em;color:#555}\n"
    "</style>\n</head>\n<body>\n";
const char* const kFoot = "</body>\n</html>\n";

std::string page(const std::string& title, const std::string& body, bool back) {
  std::string out = kHead + wkliveEscape(title) + kStyle;
  if (back) out += "<p><a href=\"index.html\">Übersicht</a></p>\n";
  return out + body + kFoot;
}

const char* const kIndex = "index.html";

std::string roundFile(const WKPLATZ_ROUND& r) {
  return "wettkampf-" + dec(r.iWettkampf) + ".html";
}

std::string clubFile(std::int64_t club) {
  return "verein-" + dec(club) + ".html";
}

std::string splitsText(const WKPLATZ_START& s) {
  std::string text;
  for (const WKPLATZ_SPLIT& sp : s.Splits)
    text += (text.empty() ? "" : " · ") + dec(sp.iDistanz) + "m: " + wkerglisteTime(sp.iZeit);
  return text;
}

// The time column as the result list shows it: the status without a place, else the time.
std::string resultText(const WKPLATZ_START& s, std::int64_t place) {
  if (place == 0 && s.iStatus != 0) return convResultStatus(dec(s.iStatus), CONV_DB, CONV_GERMAN);
  return wkerglisteTime(s.iZeit);
}

std::string resultRow(const WKPLATZ_START& s, std::int64_t place, const std::string& mark = "") {
  std::string row = "<tr><td class=\"r\">" + (place > 0 ? dec(place) + "." : std::string()) + "</td><td>" +
                    wkliveEscape(wkerglisteName(s));
  const std::string year = s.bRelay ? "" : wkerglisteYear(s.Person.iDatum);
  if (!year.empty()) row += " (" + year + ")";
  row += "<br><span class=\"k\">" + wkliveEscape(s.zVerein) + "</span>";
  const std::string splits = splitsText(s);
  if (!splits.empty()) row += "<br><span class=\"k\">" + wkliveEscape(splits) + "</span>";
  if (s.iStatus == -1 && !s.zDisqBem.empty()) row += "<br><span class=\"k\"><i>" + wkliveEscape(s.zDisqBem) + "</i></span>";
  row += "</td><td class=\"r\">" + wkliveEscape(resultText(s, place));
  if (!mark.empty()) row += " <b>" + wkliveEscape(mark) + "</b>";
  return row + "</td></tr>\n";
}

std::string roundPage(const WKPLATZ_ROUND& r, const std::vector<WKPLATZ_RANKING>& rankings) {
  const std::string title = wkerglisteTitle(r);
  std::string body = "<h1>" + wkliveEscape(title) + "</h1>\n<p>" + wkliveEscape(wkliveRoundState(r)) + "</p>\n";
  body += "<h2>Ergebnisse</h2>\n";
  bool any = false;
  for (const WKPLATZ_RANKING& w : rankings) {
    if (w.Entries.empty()) continue;
    any = true;
    body += "<h3>" + wkliveEscape(wkerglisteRanking(w)) + "</h3>\n<table>\n";
    for (const WKPLATZ_ENTRY& e : w.Entries) body += resultRow(r.start(e), e.iPlatz, wkerglisteMark(r, r.start(e)));
    body += "</table>\n";
  }
  if (!any) body += "<p>Noch keine Ergebnisse.</p>\n";
  body += "<h2>Startliste</h2>\n";
  std::int64_t heat = -1;
  for (const WKPLATZ_START& s : r.Starts) {
    if (s.iLauf <= 0) continue;
    if (s.iLauf != heat) {
      body += std::string(heat < 0 ? "" : "</table>\n") + "<h3>Lauf " + dec(s.iLauf) + "</h3>\n<table>\n";
      heat = s.iLauf;
    }
    body += "<tr><td class=\"r\">Bahn " + dec(s.iBahn) + "</td><td>" + wkliveEscape(wkerglisteName(s)) +
            "<br><span class=\"k\">" + wkliveEscape(s.zVerein) + "</span></td><td class=\"r\">" +
            wkliveEscape(wkerglisteTime(s.iMeldezeit)) + "</td></tr>\n";
  }
  if (heat >= 0) body += "</table>\n";
  return page(title, body, true);
}

}  // namespace

std::string wkliveEscape(const std::string& text) {
  return htmlEscape(text);
}

std::string wkliveRoundState(const WKPLATZ_ROUND& round) {
  const std::map<std::int64_t, bool> h = heats(round);
  std::size_t done = 0;
  for (const auto& [heat, finished] : h) done += finished ? 1 : 0;
  if (done == 0) return "offen";
  return done == h.size() ? "fertig" : "läuft";
}

std::vector<WKPLATZ_RANKING> wkliveRankingsSoFar(const WKPLATZ_ROUND& round) {
  const std::map<std::int64_t, bool> h = heats(round);
  std::vector<WKPLATZ_RANKING> out = round.Rankings;
  for (WKPLATZ_RANKING& w : out) {
    // An unseeded start has no heat to wait for: its result counts as the list counts it.
    std::erase_if(w.Entries, [&](const WKPLATZ_ENTRY& e) {
      const std::int64_t heat = round.start(e).iLauf;
      if (heat <= 0) return false;
      const auto it = h.find(heat);
      return it == h.end() || !it->second;
    });
    wkplatzRank(round, w);
    w.Entries = wkerglisteLines(round, w);
  }
  return out;
}

std::vector<WKLIVE_PAGE> wklivePagesOf(const std::string& meetName, const std::vector<WKPLATZ_ROUND>& rounds) {
  std::vector<WKLIVE_PAGE> pages;
  std::string index = "<h1>" + wkliveEscape(meetName) + "</h1>\n";
  std::int64_t session = -1;
  std::map<std::int64_t, std::string> clubs;  // id -> name
  // The results so far of each round, placed once for its page and the clubs' pages.
  std::vector<std::vector<WKPLATZ_RANKING>> soFar;
  soFar.reserve(rounds.size());
  for (const WKPLATZ_ROUND& r : rounds) soFar.push_back(wkliveRankingsSoFar(r));
  // Per round the place of each start in the first ranking that lists it, for the clubs' pages.
  std::vector<std::map<std::size_t, std::int64_t>> placeOf(rounds.size());
  for (std::size_t i = 0; i < rounds.size(); ++i)
    for (const WKPLATZ_RANKING& w : soFar[i])
      for (const WKPLATZ_ENTRY& e : w.Entries) placeOf[i].emplace(e.iStart, e.iPlatz);
  // Per club the rounds and starts it has, in the order of the programme.
  std::map<std::int64_t, std::vector<std::pair<std::size_t, std::size_t>>> byClub;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    const WKPLATZ_ROUND& r = rounds[i];
    if (r.iAbschnitt != session) {
      index += std::string(session < 0 ? "" : "</table>\n") + "<h2>Abschnitt " + dec(r.iAbsNr);
      if (r.iDatum > 0) index += " am " + convDate(dec(r.iDatum), CONV_DB, CONV_GERMAN);
      index += "</h2>\n<table>\n";
      session = r.iAbschnitt;
    }
    index += "<tr><td><a href=\"" + roundFile(r) + "\">" + wkliveEscape(wkerglisteTitle(r)) +
             "</a></td><td class=\"r\">" + wkliveEscape(wkliveRoundState(r)) + "</td></tr>\n";
    pages.push_back({roundFile(r), roundPage(r, soFar[i])});
    for (std::size_t k = 0; k < r.Starts.size(); ++k) {
      const WKPLATZ_START& s = r.Starts[k];
      if (s.iVerein < 0) continue;
      clubs.emplace(s.iVerein, s.zVerein);
      byClub[s.iVerein].emplace_back(i, k);
    }
  }
  if (session >= 0) index += "</table>\n";
  if (!clubs.empty()) {
    index += "<h2>Vereine</h2>\n<ul>\n";
    std::vector<std::pair<std::string, std::int64_t>> byName;
    for (const auto& [id, name] : clubs) byName.emplace_back(name, id);
    std::sort(byName.begin(), byName.end());
    for (const auto& [name, id] : byName)
      index += "<li><a href=\"" + clubFile(id) + "\">" + wkliveEscape(name) + "</a></li>\n";
    index += "</ul>\n";
  }
  // Per club its starts, in the order of the programme, with the result so far.
  for (const auto& [club, name] : clubs) {
    std::string body = "<h1>" + wkliveEscape(name) + "</h1>\n";
    const auto& starts = byClub[club];
    for (std::size_t n = 0; n < starts.size();) {
      const std::size_t i = starts[n].first;
      const WKPLATZ_ROUND& r = rounds[i];
      body += "<h3><a href=\"" + roundFile(r) + "\">" + wkliveEscape(wkerglisteTitle(r)) + "</a></h3>\n<table>\n";
      for (; n < starts.size() && starts[n].first == i; ++n) {
        const WKPLATZ_START& s = r.Starts[starts[n].second];
        const auto placed = placeOf[i].find(starts[n].second);
        body += placed != placeOf[i].end()
                    ? resultRow(s, placed->second, wkerglisteMark(r, s))
                    : "<tr><td class=\"r\"></td><td>" + wkliveEscape(wkerglisteName(s)) + "<br><span class=\"k\">" +
                          (s.iLauf > 0 ? "Lauf " + dec(s.iLauf) + ", Bahn " + dec(s.iBahn)
                                       : std::string("nicht gesetzt")) +
                          "</span></td><td class=\"r\">" + wkliveEscape(wkerglisteTime(s.iMeldezeit)) + "</td></tr>\n";
      }
      body += "</table>\n";
    }
    pages.push_back({clubFile(club), page(name, body, true)});
  }
  // The index comes last: a write or upload cut short leaves the old index, whose pages are all there.
  pages.push_back({kIndex, page(meetName, index, false)});
  return pages;
}

int wklivePages(std::int64_t meet, std::vector<WKLIVE_PAGE>& pages) {
  pages.clear();
  dbSelect(DB_COMPETITION);
  if (!dbExecute("SELECT veranstaltung.name FROM veranstaltung WHERE veranstaltung.id = ?", "", 0, -1, {meet}))
    return 0;
  std::string name = "Live-Ergebnisse";
  if (dbNextRow()) name = dbGetString(0);
  dbFinishQuery();
  std::vector<WKPLATZ_ROUND> rounds;
  if (!wkplatzQuery(meet, rounds)) return 0;
  pages = wklivePagesOf(name, rounds);
  return 1;
}

int wkliveFingerprint(std::int64_t meet, std::string& fingerprint) {
  fingerprint.clear();
  // Every value of the meet's starts the pages show or place by, whole and in a fixed order (not
  // sums, which two changes can keep: two swimmers swapping lanes, two times corrected together).
  // A text value goes in with its length, so no value can shift into its neighbour.
  const std::string starts =
      "SELECT st.id FROM start st INNER JOIN wettkampf w ON st.wettkampf = w.id INNER JOIN abschnitt a"
      " ON w.abschnitt = a.id WHERE a.veranstaltung = ?";
  struct Statement {
    std::string sql;
    int columns;  // numbers
    bool text;    // and one text after them
  };
  const Statement statements[] = {
      {"SELECT st.id, st.wettkampf, st.sportler, st.staffel, st.lauf, COALESCE(l.nr, 0), st.bahn, st.meldezeit,"
       " st.endzeit, st.einlauf, st.status, st.disqzeit, st.disqbem FROM start st LEFT JOIN lauf l ON st.lauf = l.id"
       " WHERE st.id IN (" + starts + ") ORDER BY st.id",
       12, true},
      {"SELECT z.start, z.distanz, z.zeit FROM zwischenzeit z WHERE z.start IN (" + starts +
           ") ORDER BY z.start, z.distanz, z.id",
       3, false},
      {"SELECT r.start, r.zeit FROM reaktionszeit r WHERE r.start IN (" + starts + ") ORDER BY r.start, r.id", 2, false},
      {"SELECT s.start, s.position, s.sportler FROM staffelsportler s WHERE s.start IN (" + starts +
           ") ORDER BY s.start, s.position, s.id",
       3, false},
  };
  dbSelect(DB_COMPETITION);
  for (const auto& [sql, columns, text] : statements) {
    if (!dbExecute(sql, "", 0, -1, {meet})) return 0;
    while (dbNextRow()) {
      // Numbers, and in the starts' last column the reason as text with its length.
      for (int c = 0; c < columns; ++c) fingerprint += std::to_string(dbGetLong(c)) + ",";
      if (text) {
        const std::string v = dbGetString(columns);
        fingerprint += std::to_string(v.size()) + ":" + v;
      }
      fingerprint += ';';
    }
    dbFinishQuery();
    fingerprint += '|';
  }
  return 1;
}

int wkliveWrite(WKLIVE_STATE& state, const std::vector<WKLIVE_PAGE>& pages, std::vector<std::string>& written,
                std::string& error) {
  written.clear();
  error.clear();
  if (state.zOrdner.empty() || !rt::fsIsDir(state.zOrdner)) {
    error = "Der Ordner der Live-Ergebnisse „" + state.zOrdner + "“ ist nicht vorhanden.";
    return 0;
  }
  const std::string dir = rt::fsWithSlash(state.zOrdner);
  for (const WKLIVE_PAGE& p : pages) {
    const std::size_t hash = std::hash<std::string>{}(p.zInhalt) | 1;
    auto it = state.Geschrieben.find(p.zName);
    if (it == state.Geschrieben.end()) {
      // Not written in this run: the folder may hold it from before.
      std::string there;
      const std::size_t old = rt::fsReadFile(dir + p.zName, there) ? (std::hash<std::string>{}(there) | 1) : 0;
      it = state.Geschrieben.emplace(p.zName, old).first;
    }
    if (it->second == hash) continue;
    if (!writePage(dir + p.zName, p.zInhalt)) {
      error = "Die Live-Ergebnisse können nicht in den Ordner „" + state.zOrdner + "“ geschrieben werden (Seite " +
              p.zName + ").";
      return 0;
    }
    it->second = hash;
    written.push_back(p.zName);
  }
  return 1;
}

namespace {

// Each wait of a background upload at most this long; after a stop its clean-up (removing the
// temporary file of the page in flight from the server) at most kCleanupMs, and the stop waits
// for the thread at most kJoinMs.
constexpr int kWaitSeconds = 20;
constexpr int kCleanupMs = 1000;
constexpr int kJoinMs = 1800;

// The uploader's state, shared by the GUI thread and the upload thread.
struct Uploader {
  std::mutex m;
  std::condition_variable cv;
  WKLIVE_FTP target;
  int retryMs = 10000;
  bool stop = false;
  bool ended = false;  // the thread is past its last step
  rt::NetStop netStop;  // ends the thread's network waits at once
  std::map<std::string, std::string> pending;     // name -> content waiting
  std::map<std::string, std::size_t> handedOver;  // name -> hash of the content last queued
  std::string status;
  std::size_t done = 0;
};

bool stopRunning(std::shared_ptr<Uploader>& owned, std::thread& runner);

struct Running {
  std::shared_ptr<Uploader> u;
  std::thread thread;
  // A program that ends without the stop still joins its upload, never leaves it to run on.
  ~Running() { stopRunning(u, thread); }
};

Running& running() {
  static Running r;
  return r;
}

const std::shared_ptr<Uploader>& uploader() {
  return running().u;
}

std::string clock() {
  const rt::DateTime t = rt::dateNow();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// A sentence added to a text that may end in its own full stop: one stop between them, never two.
std::string sentence(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
  return text;
}

void setStatus(Uploader& u, const std::string& text) {
  std::lock_guard lock(u.m);
  if (!u.stop) u.status = text;
}

std::string pagesText(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " Seite" : " Seiten");
}

void run(std::shared_ptr<Uploader> u) {
  SysBackground background;
  // No wait of a background upload lasts longer than this: a silent server is named within it.
  rt::NetStopOn stopOn(u->netStop, kWaitSeconds);
  FtpConnection conn;
  for (;;) {
    std::map<std::string, std::string> work;
    WKLIVE_FTP target;
    {
      std::unique_lock lock(u->m);
      u->cv.wait(lock, [&] { return u->stop || !u->pending.empty(); });
      if (u->stop) break;
      work = u->pending;
      target = u->target;
    }
    std::string failure;
    if (!conn) {
      setStatus(*u, "Live-Ergebnisse: Verbindung zum FTP-Server " + target.zServer + " wird hergestellt (" +
                        clock() + "), " + pagesText(work.size()) + " warten.");
      std::string host = target.zServer;
      std::int64_t port = 21;
      if (const std::size_t colon = host.rfind(':'); colon != std::string::npos) {
        port = std::atoll(host.c_str() + colon + 1);
        host.erase(colon);
      }
      conn = ftpConnect(0, host, target.zBenutzer, target.zPasswort, "", port);
      if (!conn) failure = "keine Verbindung zum FTP-Server " + target.zServer;
    }
    std::size_t sent = 0;
    // The index goes up after the pages it links to, so a cut upload leaves the old index's links working.
    std::vector<std::pair<std::string, std::string>> ordered(work.begin(), work.end());
    std::stable_partition(ordered.begin(), ordered.end(), [](const auto& p) { return p.first != kIndex; });
    for (const auto& [name, content] : ordered) {
      if (!failure.empty() || u->netStop.raised()) break;
      setStatus(*u, "Live-Ergebnisse: Seite " + std::to_string(sent + 1) + " von " + std::to_string(work.size()) +
                        " wird hochgeladen (" + clock() + ").");
      const std::string local = rt::fsCreatePrivateTemp(rt::fsWithSlash(rt::sysTempDir()) + "quv-live-", ".html");
      std::string why;
      if (local.empty() || !rt::fsWriteFileAtomic(local, content, &why)) {
        failure = "die Seite " + name + " kann nicht vorbereitet werden";
      } else if (ftpUploadReplacing(*conn, local, target.zOrdner, name) != 1) {
        failure = "die Seite " + name + " wurde nicht angenommen";
        conn.reset();  // a new connection for the next try
      } else {
        ++sent;
        std::lock_guard lock(u->m);
        // Only what went up leaves the queue; a newer content handed over meanwhile stays.
        if (auto it = u->pending.find(name); it != u->pending.end() && it->second == content) u->pending.erase(it);
        ++u->done;
      }
      if (!local.empty()) rt::fsDelete(local);
    }
    const std::vector<std::string> said = background.takeMessages();
    {
      std::unique_lock lock(u->m);
      if (u->stop) break;
      if (failure.empty()) {
        u->status = "Live-Ergebnisse: " + pagesText(sent) + " hochgeladen (" + clock() + ").";
        continue;
      }
      u->status = "Live-Ergebnisse: Hochladen fehlgeschlagen (" + clock() + "): " + failure +
                  (said.empty() ? std::string() : " – " + sentence(said.back())) +
                  ". Die Seiten auf dem Server bleiben; ein neuer Versuch folgt.";
      u->cv.wait_for(lock, std::chrono::milliseconds(u->retryMs), [&] { return u->stop; });
      if (u->stop) break;
    }
  }
  // The connection is closed (its QUIT not waited for after a stop) before the owner hears the end.
  conn.reset();
  {
    std::lock_guard lock(u->m);
    u->ended = true;
  }
  u->cv.notify_all();
}

bool stopRunning(std::shared_ptr<Uploader>& owned, std::thread& runner) {
  if (!owned) return true;
  std::shared_ptr<Uploader> u = std::move(owned);
  std::thread thread = std::move(runner);
  bool ended = false;
  {
    std::unique_lock lock(u->m);
    u->stop = true;
    u->netStop.raise(kCleanupMs);
    u->cv.notify_all();
    ended = u->cv.wait_for(lock, std::chrono::milliseconds(kJoinMs), [&] { return u->ended; });
  }
  if (!thread.joinable()) return ended;
  // The thread ends within the clean-up time; a thread past the bound (never seen) is left to end
  // on its own with its own share of the state rather than holding the program.
  if (ended)
    thread.join();
  else
    thread.detach();
  return ended;
}

}  // namespace

void wkliveUploadStart(const WKLIVE_FTP& target, int retryMs) {
  Running& r = running();
  if (r.u) {
    std::lock_guard lock(r.u->m);
    const bool same = r.u->target.zServer == target.zServer && r.u->target.zBenutzer == target.zBenutzer &&
                      r.u->target.zPasswort == target.zPasswort && r.u->target.zOrdner == target.zOrdner;
    if (same) {
      r.u->retryMs = retryMs;
      return;
    }
  }
  // Another target: the batch in flight for the old one ends first, nothing more goes there.
  wkliveUploadStop();
  // Pages still waiting for the server end with the program: the quit question says so.
  sysAddExitNote("wklive", [] {
    const std::size_t waiting = wkliveUploadPending();
    if (waiting == 0) return std::string();
    return waiting == 1 ? std::string("1 Live-Ergebnisseite wartet noch auf das Hochladen zum FTP-Server; nach dem "
                                      "Beenden wird sie nicht mehr hochgeladen.")
                        : std::to_string(waiting) +
                              " Live-Ergebnisseiten warten noch auf das Hochladen zum FTP-Server; nach dem Beenden "
                              "werden sie nicht mehr hochgeladen.";
  });
  r.u = std::make_shared<Uploader>();
  r.u->target = target;
  r.u->retryMs = retryMs;
  r.thread = std::thread(run, r.u);
}

void wkliveUploadQueue(const std::vector<WKLIVE_PAGE>& pages) {
  const std::shared_ptr<Uploader>& u = uploader();
  if (!u) return;
  std::lock_guard lock(u->m);
  bool any = false;
  for (const WKLIVE_PAGE& p : pages) {
    const std::size_t hash = std::hash<std::string>{}(p.zInhalt) | 1;
    std::size_t& last = u->handedOver[p.zName];
    if (last == hash) continue;
    last = hash;
    u->pending[p.zName] = p.zInhalt;
    any = true;
  }
  if (any) u->cv.notify_one();
}

bool wkliveUploadStop() {
  Running& r = running();
  return stopRunning(r.u, r.thread);
}

std::string wkliveUploadStatus() {
  const std::shared_ptr<Uploader>& u = uploader();
  if (!u) return "";
  std::lock_guard lock(u->m);
  return u->status;
}

std::size_t wkliveUploadPending() {
  const std::shared_ptr<Uploader>& u = uploader();
  if (!u) return 0;
  std::lock_guard lock(u->m);
  return u->pending.size();
}

std::size_t wkliveUploadDone() {
  const std::shared_ptr<Uploader>& u = uploader();
  if (!u) return 0;
  std::lock_guard lock(u->m);
  return u->done;
}
