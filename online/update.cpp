// Update check, download of the update archive and hand-over to the update manager QuvUpdate.
#include "online/update.h"

#include <algorithm>
#include <cstdlib>

#include "app/prefs.h"
#include "app/sys.h"
#include "online/http.h"
#include "rt/date.h"
#include "rt/fs.h"
#include "rt/net.h"
#include "rt/sys.h"
#include "ui/ui.h"

namespace {

constexpr const char* kKey = "update";
// The update server; a test or a private installation names another with QUV_UPDATE_HOST.
constexpr const char* kBuiltInHost = "update.quv-schwimmen.de";
constexpr int kPollMs = 50;

struct UpdateState {
  std::string programDir;
  std::int64_t version = -1;
  std::string versionText;
};

UpdateState& st() {
  static UpdateState s;
  return s;
}

std::string programDir() {
  return st().programDir.empty() ? rt::sysProgramDir() : rt::fsWithSlash(st().programDir);
}

std::int64_t installedVersion() {
  return st().version >= 0 ? st().version : sysVersionNumber();
}

std::string installedText() {
  return st().version >= 0 ? st().versionText : sysVersion();
}

// The leading integer of a text: blanks and a sign may stand before the digits; none gives 0.
std::int64_t leadingInt(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

std::string trim(const std::string& text) {
  std::size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}

bool startsWithHttps(const std::string& url) {
  std::string head = url.substr(0, 8);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return head == "https://";
}

void showBox() {
  sysMessageShow("Aktualisierung", kKey, -1, 0, 1, "OK");
}

// Reports a failed check: a status text when silent, else a box.
void fail(int silent, const std::string& text) {
  if (silent) {
    sysStatusProgress(text, -2);
    return;
  }
  sysMessageAdd(kKey, text, 2);
  showBox();
}

// A newer update manager left beside the program by the last update replaces the old one: copied
// beside it, then renamed over it, so an interrupted copy never leaves a broken QuvUpdate.
void installNewUpdater() {
  std::string dir = programDir();
  std::string fresh = dir + "QuvUpdateN";
  if (!rt::fsExists(fresh)) return;
  std::string temp = dir + ".QuvUpdate.neu";
  if (rt::fsCopy(fresh, temp, true) && rt::fsMove(temp, dir + "QuvUpdate")) {
    rt::fsDelete(fresh);
    return;
  }
  if (rt::fsExists(temp)) rt::fsDelete(temp);
}

// Asks the server for one of its files; its root element when it is well-formed and of the
// type, else nullptr after reporting the failure.
rt::XmlNode* readServerFile(const std::string& endpoint, const std::string& type,
                            const std::string& wrongType, int silent, rt::XmlDocument& doc) {
  std::string error;
  std::string answer = httpRequest("update", endpoint, 0, "", 0, &error);
  if (answer.empty() && !error.empty()) {
    // The user cancelled the wait: nothing to report beyond the status line.
    if (httpCancelled(error)) {
      sysStatusProgress(error, -2);
      return nullptr;
    }
    // No server reachable: say that, not that its answer was unreadable.
    if (silent) {
      sysStatusProgress(error, -2);
      return nullptr;
    }
    sysMessageAdd(kKey, error, 2);
    showBox();
    return nullptr;
  }
  if (!rt::xmlParse(answer, doc, &error)) {
    if (silent) {
      sysStatusProgress("Rückgabe des Updateservers nicht lesbar.", -2);
      return nullptr;
    }
    sysMessageAdd(kKey, "Rückgabe des Updateservers nicht lesbar.", 2);
    // What came is shown shortened and as plain text: an error page is never rendered.
    sysMessageAdd(kKey, rt::netShortText(answer), 1);
    sysMessageAdd(kKey, rt::netShortText(error), 1);
    showBox();
    return nullptr;
  }
  rt::XmlNode* root = rt::xmlRoot(doc);
  if (root && rt::xmlAttr(root, "type") == type) return root;
  fail(silent, wrongType);
  return nullptr;
}

std::string html(const std::string& text) {
  return rt::xmlEscape(text, false);
}

std::string dateText(const std::string& iso) {
  rt::DateTime dt;
  if (!rt::dateParse("%yyyy-%mm-%dd", iso, dt)) return iso;
  return rt::dateFormat("%dd.%mm.%yyyy", dt);
}

}  // namespace

std::string updateHost() {
  const char* host = std::getenv("QUV_UPDATE_HOST");
  return host && *host ? host : kBuiltInHost;
}

void updateRegisterService() {
  HTTP_SERVICE& service = httpServices()["update"];
  service.zProtocol = "https";
  service.zHost = updateHost() + "/update";
  service.mEndpoints = {{"curr", "current.xml"}, {"info", "versioninfo.xml"}};
}

std::string updateChangeList(const rt::XmlNode* history, std::int64_t offered, std::int64_t installed,
                             const std::string& installedText) {
  // Texts from the server are escaped: they are shown, never interpreted.
  std::string out =
      "<p align=\"center\" style=\"font-size:10pt\">Änderungen im Vergleich zur aktuell installierten "
      "Version " +
      html(installedText) + "</p><br>";
  const rt::XmlNode* version =
      history ? rt::xmlFindByAttr(history, "id", std::to_string(offered), true) : nullptr;
  for (; version; version = rt::xmlNextSibling(version)) {
    if (leadingInt(rt::xmlAttr(version, "id")) == installed) break;
    out += "<p style=\"font-size:10pt\"><b>v." + html(rt::xmlAttr(version, "str")) +
           "</b>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;(" +
           html(dateText(rt::xmlAttr(version, "date"))) + ")</p>";
    for (const rt::XmlNode* change : rt::xmlChildren(version))
      out += " – " + html(rt::xmlText(change)) + "<br>";
    out += "<br>";
  }
  return out;
}

void updateCheck(int silent) {
  installNewUpdater();
  rt::XmlDocument current;
  rt::XmlNode* root =
      readServerFile("curr", "updtcurrentversion", "Fehlerhafte Update-Datei.", silent, current);
  if (!root) return;
  auto value = [&](const char* id) {
    rt::XmlNode* node = rt::xmlFindByAttr(root, "id", id, true);
    return node ? rt::xmlText(node) : std::string();
  };
  std::int64_t offered = leadingInt(value("int"));
  std::string location = trim(value("loc"));
  std::int64_t size = leadingInt(value("size"));
  if (installedVersion() >= offered || prefsInt("Update-Ignorieren") >= offered) {
    if (silent) {
      sysStatusProgress("Es wurden keine neuen Aktualisierungen gefunden.", -2);
    } else {
      sysMessageAdd(kKey, "Es wurden keine Aktualisierungen gefunden.", 1);
      showBox();
    }
    return;
  }
  rt::XmlDocument history;
  rt::XmlNode* list =
      readServerFile("info", "updtversioninfo", "Fehlerhafte Versionsinformationsdatei.", silent, history);
  if (!list) return;
  std::string changes = updateChangeList(list, offered, installedVersion(), installedText());
  prefsStr("Update-Pfad", 1, location);
  prefsInt("Update-Size", 1, size);
  updatePageShow(changes, offered);
}

void updateMenuCheck() {
  updateCheck(0);
}

void updateHookAfterWindowMainOpen() {
  if (prefsInt("Start-Update") != 1) return;
  sysStatusProgress("Auf Aktualisierungen überprüfen...", -2);
  updateCheck(1);
}

int updateDownload() {
  std::string url = prefsStr("Update-Pfad", 0, "", 1);
  std::int64_t size = prefsInt("Update-Size");
  std::string folder = prefsExpandPath("%ANWENDUNGSDATEN%") + "update/";
  std::string target = folder + "update-" + rt::dateFormat("%yy%mm%dd%hh%ii%ss", rt::dateNow()) + ".zip";
  std::string temp = rt::fsTempName(target);  // a killed run's partial file goes at the next start
  updatePageProgress(0);
  bool done = false;
  bool cancelled = false;
  std::string cause;  // why the download failed, said under the failure
  // A silent server or a slow line can be left with "Abbrechen" in the wait's window.
  HttpWait wait("Aktualisierung wird heruntergeladen");
  // Only an archive from an authenticated server is taken; the folder is the user's alone.
  if (!startsWithHttps(url)) {
    cause =
        "Die Aktualisierung wird nur über eine verschlüsselte Verbindung (https) bezogen; angegeben ist \"" +
        rt::netShortText(url, 200) + "\".";
  } else if (!rt::fsMakeDirPrivate(folder)) {
    cause = "Der Ordner \"" + folder + "\" konnte nicht angelegt werden.";
  } else {
    rt::NetHttpRequest request;
    request.url = url;
    request.file = temp;
    std::int64_t id = rt::netHttpStart(request, &cause);
    if (id != 0) {
      std::int64_t shown = 0;
      rt::NetHttpProgress p;
      do {
        // The network layer lets the windows draw and asks the wait's window whether the user
        // cancelled; the window shows the same progress as the page.
        p = rt::netHttpPoll(id, kPollMs);
        std::int64_t percent =
            size > 0 ? static_cast<std::int64_t>(static_cast<double>(p.bytes) / size * 100) : 0;
        if (percent > shown) {
          shown = percent;
          updatePageProgress(percent);
          sysStatusProgress("Aktualisierung wird heruntergeladen (" + std::to_string(percent) + " %)",
                            std::min<std::int64_t>(percent, 100));
        }
      } while (p.state == rt::NetState::Running);
      rt::NetHttpAnswer answer = rt::netHttpFinish(id);
      cancelled = answer.state == rt::NetState::Cancelled;
      // An error page or an archive of another size than announced is no update.
      if (answer.state != rt::NetState::Finished)
        cause = answer.error;
      else if (answer.status >= 400)
        cause = "Der Server antwortete mit dem HTTP-Status " + std::to_string(answer.status) + ".";
      else if (size > 0 && answer.bytes != size)
        cause = "Es kamen " + std::to_string(answer.bytes) + " Bytes statt der angekündigten " +
                std::to_string(size) + " Bytes an.";
      else if (!rt::fsMove(temp, target))
        cause = "Die Datei \"" + target + "\" konnte nicht gespeichert werden.";
      else
        done = true;
    }
  }
  if (!done && rt::fsExists(temp)) rt::fsDelete(temp);
  updatePageProgress(-1);
  // The status line no longer says the download runs.
  sysStatusProgress(" ", 0);
  if (!done) {
    sysMessageAdd(kKey,
                  cancelled ? "Das Herunterladen der Aktualisierung wurde abgebrochen."
                            : "Fehler beim Herunterladen der Aktualisierung",
                  cancelled ? 4 : 2);
    if (!cancelled && !cause.empty()) sysMessageAdd(kKey, cause, 1);
    updatePageLeave();
    return 0;
  }
  prefsStr("Update-Pfad-Lokal", 1, target);
  return 1;
}

void updateInstall() {
  if (!updateDownload()) {
    showBox();
    return;
  }
  std::string dir = programDir();
  std::string updater = dir + "QuvUpdate";
  // The program ends only when the update manager runs; without it the user keeps working.
  int pid = rt::fsSize(updater) > 0
                ? rt::sysRunDetached(updater, {prefsStr("Update-Pfad-Lokal", 0, "", 1)}, dir)
                : -1;
  if (pid < 0) {
    sysMessageAdd(kKey, "Das Aktualisierungsprogramm konnte nicht gestartet werden.", 2);
    showBox();
    return;
  }
  sysExit(2);
}

void updateSetProgramDir(const std::string& dir) {
  st().programDir = dir;
}

void updateSetInstalledVersion(std::int64_t number, const std::string& text) {
  st().version = number;
  st().versionText = text;
}
