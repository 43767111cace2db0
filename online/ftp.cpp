// FTP client of the program: connections with a home folder, folder changes, file transfers, and
// a transparent reconnect when the server dropped the connection. Failures are gathered under "ftp"
// or the key the caller names (FtpMessageKey).
#include "online/ftp.h"

#include <cctype>
#include <random>

#include "app/sys.h"
#include "app/syswait.h"
#include "rt/fs.h"
#include "rt/net.h"

namespace {

constexpr int kPollMs = 50;
// Every operation waits in the window with "Abbrechen" once it takes a moment.
constexpr const char* kWaitTitle = "Verbindung zum FTP-Server";

// Per thread: a background upload gathers under its own key while the window's transfers go on.
std::string& messageKey() {
  static thread_local std::string key = "ftp";
  return key;
}

void gather(const std::string& text) {
  sysMessageAdd(messageKey(), text, 2);
}

std::string randomLetters(std::size_t n) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += kChars[device() % (sizeof kChars - 1)];
  return out;
}

// A path split at every "/": k slashes give k + 1 parts, empty ones included.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

bool ok(int code) {
  return code >= 200 && code < 300;
}

// What the server said to the step that failed: its refusal, or why no reply came. Empty when its
// last reply was no refusal (a broken connection that left no reason).
std::string serverSays(const FTP_CONNECTION& c) {
  const std::string reply = rt::netFtpLastReply(c.iFtp);
  if (reply.empty() || reply == rt::kNetCancelled) return "";
  // Why no reply came is said in the client's own words.
  if (!std::isdigit(static_cast<unsigned char>(reply[0]))) return reply;
  if (reply[0] != '4' && reply[0] != '5') return "";
  return "Antwort des FTP-Servers: " + reply;
}

// Set by ftpUpload once it asked the server to store: only then can a file be left to remove.
thread_local bool g_storeAsked = false;

void gatherServerSays(const FTP_CONNECTION& c) {
  const std::string says = serverSays(c);
  if (!says.empty()) gather(says);
}

// The connection stands while a transfer runs or the server answers PWD; else it is renewed.
bool alive(FTP_CONNECTION& c) {
  if (rt::netFtpTransferRunning(c.iFtp)) return true;
  std::string folder;
  if (rt::netFtpPwd(c.iFtp, folder) == 257) return true;
  return ftpReconnect(c) == 1;
}

// The target as a path from the server's root: a path without leading "/" starts in the login folder.
std::string fromRoot(const FTP_CONNECTION& c, const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return folder;
  std::string login = c.zLogin;
  while (!login.empty() && login.back() == '/') login.pop_back();
  if (login.empty()) return folder;
  return folder.empty() ? login : login + "/" + folder;
}

// Runs a transfer that has been started to its end. Its text and progress replace what the
// connection said before, so the wait shows the bytes going out.
bool transfer(FTP_CONNECTION& c, const std::string& status, std::int64_t size) {
  rt::NetFtpProgress p;
  sysStatusProgress(status, size >= 0 ? 0 : -1);
  std::int64_t shown = size >= 0 ? 0 : -1;
  do {
    p = rt::netFtpPoll(c.iFtp, kPollMs);
    std::int64_t percent = -1;
    if (size > 0)
      percent = p.bytes * 100 / size;
    else if (size == 0)
      percent = p.state == rt::NetState::Running ? 0 : 100;
    if (percent != shown) {
      shown = percent;
      sysStatusProgress(status, percent);
    }
  } while (p.state == rt::NetState::Running);
  const bool done = rt::netFtpFinish(c.iFtp);
  if (p.state == rt::NetState::Cancelled) gather(rt::kNetCancelled);
  return done;
}

}  // namespace

FtpMessageKey::FtpMessageKey(std::string key) : previous_(std::move(messageKey())) {
  messageKey() = std::move(key);
}

FtpMessageKey::~FtpMessageKey() {
  messageKey() = std::move(previous_);
}

void FtpCloser::operator()(FTP_CONNECTION* connection) const {
  if (!connection) return;
  rt::netFtpClose(connection->iFtp);
  delete connection;
}

FtpConnection ftpConnect(std::int64_t tag, const std::string& server, const std::string& user,
                         const std::string& password, const std::string& home, std::int64_t port) {
  SysWait wait(kWaitTitle);
  if (server.empty() || user.empty() || password.empty()) {
    gather(
        "Die FTP-Verbindung konnte nicht hergestellt werden. Es müssen Server, Benutzername und Passwort für "
        "den "
        "FTP-Zugriff angegeben sein.");
    return nullptr;
  }
  sysStatusProgress("Verbindung zum FTP-Server wird hergestellt...", -1, 1);
  std::string why;
  std::int64_t id = rt::netFtpOpen(server, static_cast<int>(port), user, password, &why);
  if (id == 0) {
    gather("Beim Herstellen der Verbindung über FTP trat ein Fehler auf.");
    // What happened: no server reached, no answer, or the login refused.
    if (!why.empty()) gather(why);
    sysStatusProgress(" ", -2);
    return nullptr;
  }
  FtpConnection c(new FTP_CONNECTION{id, tag, server, user, password, home, port, ""});
  if (rt::netFtpPwd(id, c->zLogin) != 257) c->zLogin.clear();
  if (!home.empty()) {
    std::vector<std::string> parts = split(home);
    // A home with a leading "/" starts at the server's root; empty parts name no folder.
    bool fine = home[0] != '/' || ok(rt::netFtpCwd(id, "/"));
    std::string failed = fine ? "" : "/";
    for (const std::string& part : parts) {
      if (!fine) break;
      if (part.empty()) continue;
      if (!ok(rt::netFtpCwd(id, part))) {
        fine = false;
        failed = part;
      }
    }
    if (!fine) {
      gather("Der Zugriff auf das Unterverzeichnis " + home + " (Teil " + failed +
             ") auf dem FTP-Server ist nicht möglich.");
      sysStatusProgress(" ", -2);
      return nullptr;
    }
  }
  sysStatusProgress("Die Verbindung zum FTP-Server wurde erfolgreich hergestellt.", 0, 1);
  return c;
}

int ftpClose(FtpConnection& connection) {
  connection.reset();
  return 0;
}

int ftpReconnect(FTP_CONNECTION& connection) {
  rt::netFtpClose(connection.iFtp);
  FtpConnection fresh = ftpConnect(connection.iTag, connection.zServer, connection.zUser,
                                   connection.zPassword, connection.zHome, connection.iPort);
  if (!fresh) return 0;
  connection.iFtp = fresh->iFtp;
  connection.zLogin = fresh->zLogin;
  fresh->iFtp = 0;  // the handle now belongs to the caller's record
  return 1;
}

std::vector<std::string> ftpChangeDirPlan(const std::string& current, const std::string& target) {
  std::vector<std::string> plan;
  if (target == current) return plan;
  if (target.empty()) {
    std::size_t ups = 1;
    for (char ch : current)
      if (ch == '/') ++ups;
    plan.assign(ups, "CDUP");
    return plan;
  }
  std::vector<std::string> to = split(target);
  std::size_t first = 0;  // index of the first part to enter
  if (!current.empty()) {
    std::vector<std::string> from = split(current);
    first = from.size();
    for (std::size_t i = 0; i < from.size(); ++i) {
      const std::string t = i < to.size() ? to[i] : "";
      if (t != from[i]) {
        first = i;
        break;
      }
    }
    plan.assign(from.size() - first, "CDUP");
  }
  // An empty part (a leading "/", a doubled "/") names no folder to enter.
  for (std::size_t i = first; i < to.size(); ++i)
    if (!to[i].empty()) plan.push_back("CWD " + to[i]);
  return plan;
}

int ftpChangeDir(FTP_CONNECTION& connection, const std::string& folder) {
  SysWait wait(kWaitTitle);
  if (!alive(connection)) return 0;
  std::string current;
  if (rt::netFtpPwd(connection.iFtp, current) != 257) current.clear();
  for (const std::string& step : ftpChangeDirPlan(current, fromRoot(connection, folder))) {
    if (step == "CDUP") {
      rt::netFtpCdup(connection.iFtp);  // at the root a CDUP changes nothing; its reply does not matter
      continue;
    }
    std::string part = step.substr(4);
    if (!ok(rt::netFtpCwd(connection.iFtp, part))) {
      gather("Der Wechsel in das angegebene Subverzeichnis " + folder + " scheiterte bei " + part);
      return 0;
    }
  }
  return 1;
}

int ftpFileExists(FTP_CONNECTION& connection, const std::string& folder, const std::string& name) {
  SysWait wait(kWaitTitle);
  if (!alive(connection) || !ftpChangeDir(connection, folder)) return 0;
  std::vector<rt::NetFtpEntry> entries;
  if (!rt::netFtpList(connection.iFtp, entries)) return 0;
  for (const rt::NetFtpEntry& e : entries)
    if (e.isFile && e.name == name) return 1;
  return 0;
}

int ftpFileListed(FTP_CONNECTION& connection, const std::string& folder, const std::string& name) {
  SysWait wait(kWaitTitle);
  if (!alive(connection) || !ftpChangeDir(connection, folder)) return -1;
  std::vector<rt::NetFtpEntry> entries;
  if (!rt::netFtpList(connection.iFtp, entries)) return -1;
  for (const rt::NetFtpEntry& e : entries)
    if (e.name == name) return 1;
  return 0;
}

int ftpUpload(FTP_CONNECTION& connection, const std::string& localFile, const std::string& folder,
              const std::string& remoteName) {
  SysWait wait(kWaitTitle);
  g_storeAsked = false;
  if (!alive(connection)) return 0;
  std::int64_t size = rt::fsSize(localFile);
  if (size < 0) {
    gather("Die zum Hochladen ausgewählte Datei existiert nicht: " + localFile);
    return 0;
  }
  sysStatusProgress("Unterverzeichnis wird abgerufen...", -1, 1);
  if (!ftpChangeDir(connection, folder)) return 0;
  g_storeAsked = true;
  if (!rt::netFtpStartStore(connection.iFtp, localFile, remoteName)) {
    gather("Beim Initialisieren der FTP-Dateiübertragung trat ein Fehler auf.");
    gatherServerSays(connection);
    return 0;
  }
  if (!transfer(connection, "Datei wird übertragen...", size)) {
    gather("Beim Übertragen der Datei an den FTP-Server trat ein Fehler auf.");
    gatherServerSays(connection);
    return 0;
  }
  return 1;
}

int ftpDownload(FTP_CONNECTION& connection, const std::string& folder, const std::string& remoteName,
                const std::string& localFile) {
  SysWait wait(kWaitTitle);
  if (!alive(connection)) return 0;
  sysStatusProgress("Unterverzeichnis wird abgerufen...", -1, 1);
  if (!ftpChangeDir(connection, folder)) return 0;
  if (!rt::netFtpStartRetrieve(connection.iFtp, remoteName, localFile)) {
    gather("Beim Initialisieren der FTP-Dateiübertragung trat ein Fehler auf.");
    gatherServerSays(connection);
    return 0;
  }
  if (!transfer(connection, "Datei wird heruntergeladen...", -1)) {
    gather("Beim Herunterladen der Datei vom FTP-Server trat ein Fehler auf.");
    return 0;
  }
  return 1;
}

int ftpDeleteFile(FTP_CONNECTION& connection, const std::string& folder, const std::string& name) {
  SysWait wait(kWaitTitle);
  if (!alive(connection) || !ftpChangeDir(connection, folder)) return 0;
  if (!ok(rt::netFtpDelete(connection.iFtp, name))) {
    gather("Beim Löschen der Datei über FTP trat ein Fehler auf.");
    gatherServerSays(connection);
    return 0;
  }
  return 1;
}

int ftpRename(FTP_CONNECTION& connection, const std::string& folder, const std::string& from,
              const std::string& to) {
  SysWait wait(kWaitTitle);
  if (!alive(connection) || !ftpChangeDir(connection, folder)) return 0;
  if (!ok(rt::netFtpRename(connection.iFtp, from, to))) {
    gather("Beim Umbenennen der Datei über FTP trat ein Fehler auf.");
    gatherServerSays(connection);
    return 0;
  }
  return 1;
}

namespace {

// Removes what an upload left under its temporary name; also after a cancel, each wait of it at
// most two seconds (a server that fell silent is not waited for). Said only when the file is still
// there, or nobody can tell.
void removeLeftover(FTP_CONNECTION& c, const std::string& folder, const std::string& name) {
  rt::NetCleanup cleanup(2);
  int there = -1;
  {
    FtpMessageKey quiet("");
    if (ftpDeleteFile(c, folder, name) == 1) return;
    // A refusal may mean there is nothing to remove; without any reply the server is not asked again.
    const std::string reply = rt::netFtpLastReply(c.iFtp);
    if (!reply.empty() && std::isdigit(static_cast<unsigned char>(reply[0])))
      there = ftpFileListed(c, folder, name);
  }
  if (there != 0)
    gather("Die unvollständig hochgeladene Datei " + name +
           " konnte nicht vom FTP-Server entfernt werden. Sie kann gefahrlos gelöscht werden.");
}

// Renames the upload over the target. A server that renames only onto a free name gets the old
// file moved aside first and back again when the new one cannot take its place, so the old file is
// never deleted before the new one has its name. 1 renamed, 0 not (the old file is where it was,
// or said where it is).
int renameOver(FTP_CONNECTION& c, const std::string& folder, const std::string& temp,
               const std::string& target) {
  std::string refusal;
  {
    FtpMessageKey quiet("");
    if (ftpRename(c, folder, temp, target)) return 1;
    refusal = serverSays(c);
  }
  const auto refused = [&] {
    gather("Der FTP-Server hat das Umbenennen der hochgeladenen Datei in " + target + " abgelehnt.");
    if (!refusal.empty()) gather(refusal);
  };
  const bool cancelled = rt::netFtpLastReply(c.iFtp) == rt::kNetCancelled;
  if (cancelled) {
    gather(rt::kNetCancelled);
    return 0;
  }
  int exists = 0;
  {
    FtpMessageKey quiet("");
    exists = ftpFileListed(c, folder, target);
  }
  if (exists != 1) {
    refused();
    return 0;
  }
  const std::string aside = target + ".previous-" + randomLetters(8);
  bool movedAside = false;
  {
    FtpMessageKey quiet("");
    movedAside = ftpRename(c, folder, target, aside) == 1;
    if (movedAside && ftpRename(c, folder, temp, target)) {
      ftpDeleteFile(c, folder, aside);
      return 1;
    }
    if (movedAside) refusal = serverSays(c);
  }
  refused();
  if (!movedAside) return 0;
  bool restored = false;
  {
    rt::NetCleanup cleanup;
    FtpMessageKey quiet("");
    restored = ftpRename(c, folder, aside, target) == 1;
  }
  if (!restored)
    gather("Die bisherige Datei " + target + " liegt unverändert unter dem Namen " + aside +
           " auf dem FTP-Server; sie konnte nicht zurückbenannt werden.");
  return 0;
}

}  // namespace

int ftpUploadReplacing(FTP_CONNECTION& connection, const std::string& localFile, const std::string& folder,
                       const std::string& remoteName) {
  const std::string temp = remoteName + ".upload-" + randomLetters(8);
  if (!ftpUpload(connection, localFile, folder, temp)) {
    if (g_storeAsked) removeLeftover(connection, folder, temp);
    return 0;
  }
  if (renameOver(connection, folder, temp, remoteName)) return 1;
  removeLeftover(connection, folder, temp);
  return -1;
}
