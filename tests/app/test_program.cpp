// The programs started where no screen can be reached: a German word on the error output and a
// failing exit code, not a crash and not a silent success. A crash of the running program. QUV
// ended by the user while its database server does not answer.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rt/sys_crash.h"
#include "tests/db/db_server.h"

TEST(ProgramStart, WithoutAScreenSaysSoAndFails) {
  for (const char* program : {"QUV", "QuvUpdate"}) {
    SCOPED_TRACE(program);
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("QUV_DATA_DIR", data.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString(QUV_BIN_DIR) + "/" + program, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find(std::string(program) + " braucht eine grafische Oberfläche"), std::string::npos) << err;
    EXPECT_FALSE(QFile::exists(data.filePath("quv-crash.txt")));
  }
}

namespace {

// The lock of the instance guard in the data folder, as /proc/locks names it: held by that process.
bool holdsInstanceGuard(const QString& dataDir, qint64 pid) {
  struct stat st {};
  const std::string lock = (dataDir + "/{3B9D2E71-0C4A-4F86-A1D5-96E7C2B08F43}.lock").toStdString();
  if (::stat(lock.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("FLOCK") != std::string::npos && line.find(" " + std::to_string(pid) + " ") != std::string::npos &&
        line.find(inode) != std::string::npos)
      return true;
  return false;
}

// The children of a process with their arguments.
using testdb::childrenOf;

template <class F>
bool waitFor(F done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QThread::msleep(50);
  }
  return true;
}

}  // namespace

// A runtime error of the running program: the crash file names where the program was (not the
// error handler), the program that shows the box is started with it, the exit code says it was
// no normal end, and the next start on the same data folder runs.
TEST(ProgramStart, ACrashIsReportedEndsWithTheCrashCodeAndTheNextStartRuns) {
  QTemporaryDir data;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUV_DATA_DIR", data.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");
  const QString program = QString(QUV_BIN_DIR) + "/QUV";
  const std::string crashFile = data.filePath("quv-crash.txt").toStdString();

  QProcess quv;
  quv.setProcessEnvironment(env);
  quv.start(program, {});
  ASSERT_TRUE(quv.waitForStarted(10000));
  const qint64 pid = quv.processId();
  ASSERT_TRUE(waitFor([&] { return holdsInstanceGuard(data.path(), pid); }, 30000))
      << quv.readAllStandardError().toStdString();
  QThread::msleep(500);
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSEGV), 0);

  // Offscreen the report box waits for a click that never comes: the test ends that program.
  std::vector<std::string> reporter;
  int reporterPid = 0;
  ASSERT_TRUE(waitFor(
      [&] {
        for (const auto& [child, args] : childrenOf(pid))
          if (args.size() >= 3) {
            reporterPid = child;
            reporter = args;
            return true;
          }
        return quv.state() == QProcess::NotRunning;
      },
      30000));
  ASSERT_NE(reporterPid, 0) << "kein Programm für den Bericht gestartet: " << quv.readAllStandardError().toStdString();
  EXPECT_EQ(reporter[1], rt::kSysCrashReportArg);
  EXPECT_EQ(reporter[2], crashFile);
  std::string report;
  {
    std::ifstream in(crashFile, std::ios::binary);
    report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ::kill(reporterPid, SIGKILL);

  const std::string head = "QUV hat zur Laufzeit ein Problem festgestellt und muss beendet werden.\r\n\r\n"
                           "Informationen über den Fehler:\r\n - Datei: ";
  ASSERT_EQ(report.rfind(head, 0), 0u) << report;
  const std::string unit = report.substr(head.size(), report.find("\r\n", head.size()) - head.size());
  EXPECT_FALSE(unit.empty());
  EXPECT_NE(unit, "sys.cpp");
  EXPECT_NE(unit, "sys_crash.cpp");
  EXPECT_NE(report.find(" - Typ: Invalid memory access\r\n"), std::string::npos) << report;

  ASSERT_TRUE(quv.waitForFinished(30000));
  EXPECT_EQ(quv.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(quv.exitCode(), 0);
  EXPECT_EQ(quv.exitCode(), rt::kSysCrashExitCode);
  // The box was not shown: the report went to the error output.
  EXPECT_NE(quv.readAllStandardError().toStdString().find("QUV - Laufzeitfehler"), std::string::npos);

  QProcess next;
  next.setProcessEnvironment(env);
  next.start(program, {});
  ASSERT_TRUE(next.waitForStarted(10000));
  EXPECT_TRUE(waitFor([&] { return holdsInstanceGuard(data.path(), next.processId()); }, 30000))
      << next.readAllStandardError().toStdString();
  EXPECT_EQ(next.state(), QProcess::Running);
  next.kill();
  next.waitForFinished(10000);
}

// ---------------------------------------------------------------------------------------------
// QUV on a competition database on a PostgreSQL server, ended by the user while the server does
// not answer.

namespace {

// An X server of the test's own (Xvfb on the first free display), ended with the object.
class OwnScreen {
 public:
  ~OwnScreen() {
    if (xvfb_.state() == QProcess::NotRunning) return;
    xvfb_.terminate();
    if (!xvfb_.waitForFinished(10000)) xvfb_.kill();
    xvfb_.waitForFinished(10000);
  }
  // The display (":N"), or empty with the reason.
  std::string start(std::string& why) {
    const QString program = QStandardPaths::findExecutable("Xvfb");
    if (program.isEmpty()) {
      why = "Xvfb fehlt (scripts/install-deps.sh)";
      return {};
    }
    // The server writes its display's number once it accepts connections.
    xvfb_.start(program, {"-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp", "-noreset"});
    if (!xvfb_.waitForStarted(10000)) {
      why = "Xvfb startete nicht";
      return {};
    }
    QByteArray number;
    while (!number.endsWith('\n') && xvfb_.waitForReadyRead(30000)) number += xvfb_.readAllStandardOutput();
    if (!number.endsWith('\n')) {
      why = "Xvfb meldete keine Anzeige";
      return {};
    }
    return ":" + number.trimmed().toStdString();
  }

 private:
  QProcess xvfb_;
};

// What the test asks the X server, through libxcb loaded at run time (the test program links no X
// library): the windows of a process, and the close a window manager sends.
class XLink {
 public:
  explicit XLink(const std::string& display) {
    lib_ = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib_ || !load()) return;
    c_ = connect_(display.c_str(), nullptr);
    if (c_ && hasError_(c_)) {
      disconnect_(c_);
      c_ = nullptr;
    }
  }
  ~XLink() {
    if (c_) disconnect_(c_);
    if (lib_) ::dlclose(lib_);
  }
  bool open() const { return c_ != nullptr; }

  // The top-level windows the process shows, with their sizes.
  struct Shown {
    xcb_window_t window;
    int width, height;
  };
  std::vector<Shown> windowsOf(qint64 pid) {
    std::vector<Shown> out;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    xcb_screen_t* screen = rootsIterator_(getSetup_(c_)).data;
    xcb_query_tree_reply_t* tree = queryTreeReply_(c_, queryTree_(c_, screen->root), nullptr);
    if (!tree) return out;
    const xcb_window_t* children = treeChildren_(tree);
    for (int i = 0, n = treeChildrenLength_(tree); i < n; ++i) {
      xcb_get_property_reply_t* prop =
          getPropertyReply_(c_, getProperty_(c_, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
      const bool ours = prop && propertyLength_(prop) == 4 &&
                        *static_cast<const std::uint32_t*>(propertyValue_(prop)) == static_cast<std::uint32_t>(pid);
      std::free(prop);
      if (!ours) continue;
      xcb_get_window_attributes_reply_t* attrs =
          attributesReply_(c_, attributes_(c_, children[i]), nullptr);
      const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attrs);
      xcb_get_geometry_reply_t* geometry = geometryReply_(c_, geometry_(c_, children[i]), nullptr);
      if (viewable && geometry) out.push_back({children[i], geometry->width, geometry->height});
      std::free(geometry);
    }
    std::free(tree);
    return out;
  }

  // The window manager's close of the window (WM_DELETE_WINDOW), sent at once.
  bool close(xcb_window_t window) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_generic_error_t* error = requestCheck_(
        c_, sendEventChecked_(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e)));
    std::free(error);
    return error == nullptr;
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* r =
        internAtomReply_(c_, internAtom_(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{0};
    std::free(r);
    return a;
  }
  template <class F>
  bool sym(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(lib_, name));
    return f != nullptr;
  }
  bool load() {
    return sym(connect_, "xcb_connect") && sym(disconnect_, "xcb_disconnect") &&
           sym(hasError_, "xcb_connection_has_error") && sym(getSetup_, "xcb_get_setup") &&
           sym(rootsIterator_, "xcb_setup_roots_iterator") && sym(queryTree_, "xcb_query_tree") &&
           sym(queryTreeReply_, "xcb_query_tree_reply") && sym(treeChildren_, "xcb_query_tree_children") &&
           sym(treeChildrenLength_, "xcb_query_tree_children_length") && sym(internAtom_, "xcb_intern_atom") &&
           sym(internAtomReply_, "xcb_intern_atom_reply") && sym(getProperty_, "xcb_get_property") &&
           sym(getPropertyReply_, "xcb_get_property_reply") && sym(propertyValue_, "xcb_get_property_value") &&
           sym(propertyLength_, "xcb_get_property_value_length") &&
           sym(attributes_, "xcb_get_window_attributes") &&
           sym(attributesReply_, "xcb_get_window_attributes_reply") && sym(geometry_, "xcb_get_geometry") &&
           sym(geometryReply_, "xcb_get_geometry_reply") && sym(sendEventChecked_, "xcb_send_event_checked") &&
           sym(requestCheck_, "xcb_request_check");
  }
  void* lib_ = nullptr;
  xcb_connection_t* c_ = nullptr;
  decltype(&xcb_connect) connect_ = nullptr;
  decltype(&xcb_disconnect) disconnect_ = nullptr;
  decltype(&xcb_connection_has_error) hasError_ = nullptr;
  decltype(&xcb_get_setup) getSetup_ = nullptr;
  decltype(&xcb_setup_roots_iterator) rootsIterator_ = nullptr;
  decltype(&xcb_query_tree) queryTree_ = nullptr;
  decltype(&xcb_query_tree_reply) queryTreeReply_ = nullptr;
  decltype(&xcb_query_tree_children) treeChildren_ = nullptr;
  decltype(&xcb_query_tree_children_length) treeChildrenLength_ = nullptr;
  decltype(&xcb_intern_atom) internAtom_ = nullptr;
  decltype(&xcb_intern_atom_reply) internAtomReply_ = nullptr;
  decltype(&xcb_get_property) getProperty_ = nullptr;
  decltype(&xcb_get_property_reply) getPropertyReply_ = nullptr;
  decltype(&xcb_get_property_value) propertyValue_ = nullptr;
  decltype(&xcb_get_property_value_length) propertyLength_ = nullptr;
  decltype(&xcb_get_window_attributes) attributes_ = nullptr;
  decltype(&xcb_get_window_attributes_reply) attributesReply_ = nullptr;
  decltype(&xcb_get_geometry) geometry_ = nullptr;
  decltype(&xcb_get_geometry_reply) geometryReply_ = nullptr;
  decltype(&xcb_send_event_checked) sendEventChecked_ = nullptr;
  decltype(&xcb_request_check) requestCheck_ = nullptr;
};

using testdb::ServerFrozen;

void writeText(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

std::string attr(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else out += c;
  }
  return out;
}

}  // namespace

// "Beenden" as the window manager's close of the main window, while the competition database's
// server is frozen (every process stopped) or gone down: QUV ends by its ordinary end (the
// settings written, the ordinary exit code, no crash) before a single wait for the server could have
// reached its bound (10 s; a wait that reaches it takes the cancel's grace on top), so no wait at
// the end waited for the server.
TEST(ProgramOnServer, BeendenEndsQuvWhateverTheServerDoes) {
  // The program's bound of one wait, the runtime layer's default as in this process.
  const qint64 kStatementBoundMs = rt::dbWaitBoundMs();
  for (const bool frozen : {true, false}) {
    SCOPED_TRACE(frozen ? "Server angehalten" : "Server heruntergefahren");
    testdb::OwnServer own;
    rt::DbServer server;
    if (!testdb::ownServerForTest(own, server)) return;
    OwnScreen screen;
    std::string why;
    const std::string display = screen.start(why);
    if (display.empty()) GTEST_SKIP() << "Keine eigene Anzeige: " << why;
    XLink x(display);
    if (!x.open()) GTEST_SKIP() << "Keine Verbindung zur eigenen Anzeige " << display << " (libxcb)";

    // The data folder of a desk: the competition database on the server, QUV started on the meet side.
    QTemporaryDir data;
    writeText(data.filePath("quv-dbconfig.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quvfile type=\"dbconfig\">\n"
              "  <ve file=\"%ANWENDUNGSDATEN%QUV.MDB\"/>\n"
              "  <wk file=\"%ANWENDUNGSDATEN%QUV-WK.MDB\" server=\"1\" server-host=\"" + attr(server.zHost) +
                  "\" server-port=\"" + std::to_string(server.iPort) + "\" server-database=\"" +
                  attr(server.zDatabase) + "\" server-user=\"" + attr(server.zUser) + "\" server-pass=\"" +
                  attr(server.zPassword) + "\"/>\n</quvfile>\n");
    const QString settings = data.filePath("quv-settings.xml");
    writeText(settings,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quvfile type=\"settings\">\n"
              "  <string><map/></string>\n"
              "  <integer><map><element key=\"Start-Modus\">1</element></map></integer>\n"
              "  <double><map/></double>\n</quvfile>\n");
    const std::string settingsBefore = [&] {
      std::ifstream in(settings.toStdString(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("WAYLAND_DISPLAY");
    env.insert("DISPLAY", QString::fromStdString(display));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QUV_DATA_DIR", data.path());
    QProcess quv;
    quv.setProcessEnvironment(env);
    quv.start(QString(QUV_BIN_DIR) + "/QUV", {});
    ASSERT_TRUE(quv.waitForStarted(10000));
    const qint64 pid = quv.processId();

    // Started: the main window is shown alone (the splash is gone), on the server's meet.
    xcb_window_t mainWindow = 0;
    ASSERT_TRUE(waitFor(
        [&] {
          const auto shown = x.windowsOf(pid);
          if (shown.size() == 1 && shown[0].width >= 640 && shown[0].height >= 480) mainWindow = shown[0].window;
          return mainWindow != 0 || quv.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_NE(mainWindow, 0u) << quv.readAllStandardError().toStdString();
    {
      std::string error;
      rt::DbHandle look = rt::dbOpenServer(server, &error);
      ASSERT_TRUE(look) << error;
      ASSERT_TRUE(waitFor(
          [&] {
            rt::DbQuery q = rt::dbQuery(*look,
                                        "SELECT COUNT(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                                        "AND datname = current_database()");
            return q && rt::dbNext(q) && rt::dbGetInt64(q, 0) >= 1;
          },
          30000));
    }

    const std::int64_t postmaster = own.postmaster();
    ASSERT_GT(postmaster, 0);
    std::unique_ptr<ServerFrozen> stopped;
    if (frozen) {
      stopped = std::make_unique<ServerFrozen>(postmaster);
      ASSERT_TRUE(stopped->ok());
    } else {
      ASSERT_TRUE(own.halt());
    }

    QElapsedTimer sinceClose;
    ASSERT_TRUE(x.close(mainWindow));
    sinceClose.start();
    const bool ended = quv.waitForFinished(static_cast<int>(kStatementBoundMs));
    const qint64 took = sinceClose.elapsed();
    stopped.reset();
    if (!ended) {
      quv.kill();
      quv.waitForFinished(10000);
    }
    EXPECT_TRUE(ended) << "QUV lief " << took << " ms nach dem Schließen noch";
    EXPECT_LT(took, kStatementBoundMs);
    EXPECT_EQ(quv.exitStatus(), QProcess::NormalExit);
    // 1: the end the user chose (2 is the end for an update).
    EXPECT_EQ(quv.exitCode(), 1) << quv.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(data.filePath("quv-crash.txt")));
    // The ordinary end wrote the settings (the file the test gave is replaced by the program's own).
    std::ifstream in(settings.toStdString(), std::ios::binary);
    const std::string settingsAfter((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(settingsAfter, settingsBefore);
    EXPECT_NE(settingsAfter.find("Start-Modus"), std::string::npos);
  }
}
