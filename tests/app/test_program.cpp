// The programs started where no screen can be reached: a German word on the error output and a
// failing exit code, not a crash and not a silent success. A crash of the running program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rt/sys_crash.h"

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
std::map<int, std::vector<std::string>> childrenOf(qint64 parent) {
  std::map<int, std::vector<std::string>> out;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream statFile(entry.path() / "stat");
    std::string stat;
    std::getline(statFile, stat);
    // "pid (comm) state ppid ...": the name may hold blanks, the closing parenthesis ends it.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    std::string state;
    qint64 ppid = 0;
    rest >> state >> ppid;
    if (ppid != parent) continue;
    std::ifstream cmd(entry.path() / "cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(cmd, arg, '\0');) args.push_back(arg);
    out[std::stoi(name)] = args;
  }
  return out;
}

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
