// Start-up: from the program's start to its main window shown and painted, as whole processes,
// against a bare Qt window of the same size (start_bare). The QUV side is start_probe, QUV's own
// main procedure ended by a hook at the end of the start. A start on a prepared data folder, and a
// first start on a new empty one (databases, settings and templates made). Wall time counts: the
// splash window's fade is part of the start.
//
// Both run on an X server of their own (Xvfb, when installed), as on a desktop: each window is
// made, mapped and exposed by a display server. Without Xvfb they run on the platform the
// environment names (the test suite's tiny run: offscreen).
//
// A started program's error output is kept and printed with its failure. A program that fails
// because its display went away (the X server ended, or could not be reached) is the
// environment's failure, not the program's: the run is tried again on a new X server, and when
// the display still fails the benchmark ends as skipped (exit code 77), not as failed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The splash window fades out for this long before the main window shows.
constexpr double kFadeMs = 500;
// The start's own work, in bare windows (see the goal in main).
constexpr double kWindows = 3.0;

std::string sibling(const char* name) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// The exit code that tells the test runner the benchmark was skipped for its environment.
constexpr int kSkippedForEnvironment = 77;

struct Run {
  double wallMs = -1, cpuMs = 0;
  int status = -1;     // exit code; -1 when ended by a signal or not started
  int signal = 0;      // the signal that ended it
  std::string errors;  // the end of its error output
};

// Failed runs: the program's own, and those whose display went away.
int programFailures = 0, environmentFailures = 0;

// An X server of the benchmark's own on a display it picks itself (so two benchmarks started at
// once never share one); stopped when the program ends.
class XServer {
 public:
  ~XServer() { stop(); }
  // ":N" once the server accepts connections; empty without Xvfb.
  const std::string& display() {
    if (!tried_) start();
    return display_;
  }
  // Whether the server started is still running and its socket is there.
  bool alive() {
    if (pid_ <= 0 || display_.empty()) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != 0) {
      pid_ = 0;
      return false;
    }
    return fs::exists(fs::path("/tmp/.X11-unix") / ("X" + display_.substr(1)));
  }
  // A new server in place of one that went away.
  void restart() {
    stop();
    tried_ = false;
    display_.clear();
  }

 private:
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
  }
  void start() {
    tried_ = true;
    std::string xvfb;
    for (const char* dir : {"/usr/bin", "/usr/local/bin"})
      if (access((std::string(dir) + "/Xvfb").c_str(), X_OK) == 0) xvfb = std::string(dir) + "/Xvfb";
    if (xvfb.empty()) return;
    // The server takes the first free display and writes its number to the pipe once it accepts
    // connections.
    int ready[2];
    if (pipe(ready) != 0) return;
    std::vector<std::string> args = {xvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    if (rc != 0) {
      pid_ = 0;
      close(ready[0]);
      return;
    }
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (c == '\n' && !number.empty() && runningNow()) {
      display_ = ":" + number;
      return;
    }
    stop();
  }
  bool runningNow() {
    int status = 0;
    return waitpid(pid_, &status, WNOHANG) == 0;
  }
  bool tried_ = false;
  pid_t pid_ = 0;
  std::string display_;
};

XServer& xserver() {
  static XServer x;
  return x;
}

// Starts a program with QUV_DATA_DIR set (and the benchmark's X server, when there is one) and
// waits for it.
Run runProgram(const std::string& path, const std::string& dataDir) {
  const std::string& display = xserver().display();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.rfind("QUV_DATA_DIR=", 0) == 0) continue;
    if (!display.empty() && (v.rfind("DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
                             v.rfind("WAYLAND_DISPLAY=", 0) == 0))
      continue;
    env.push_back(v);
  }
  env.push_back("QUV_DATA_DIR=" + dataDir);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = path;
  char* argv[] = {arg0.data(), nullptr};
  // The error output goes to a file of its own, read when the program has ended.
  const std::string errorFile = (fs::path(dataDir).parent_path() / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Run r;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return r;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  r.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  std::ifstream in(errorFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  r.errors = text.str();
  constexpr std::size_t kKept = 4000;  // the end says why
  if (r.errors.size() > kKept) r.errors = "..." + r.errors.substr(r.errors.size() - kKept);
  std::error_code ignored;
  fs::remove(errorFile, ignored);
  return r;
}

// Whether a failed run failed for its display rather than for itself: the benchmark's X server
// went away, or the program could not reach it (the toolkit then ends it, often by a signal).
bool displayLost(const Run& r) {
  if (xserver().display().empty()) return false;
  if (!xserver().alive()) return true;
  for (const char* sign : {"could not connect to display", "X11 connection broke", "cannot open display"})
    if (r.errors.find(sign) != std::string::npos) return true;
  return false;
}

std::string endText(const Run& r) {
  if (r.signal != 0) return "signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
  if (r.status < 0) return "no start";
  return "exit code " + std::to_string(r.status);
}

// Runs the program; a run whose display went away is run again on a new X server, twice at most.
// A failure is counted (the program's or the environment's) and printed with the program's error
// output; the text for the benchmark's error comes back, "" after a run that ended well.
std::string runChecked(const std::string& program, const fs::path& dir, bool fresh, Run& r) {
  r = runProgram(program, dir.string());
  for (int retry = 0; r.status != 0 && retry < 2 && displayLost(r); ++retry) {
    std::fprintf(stderr, "Die Anzeige %s ging verloren (%s); neuer Versuch auf einem neuen X-Server.\n",
                 xserver().display().c_str(), endText(r).c_str());
    xserver().restart();
    if (fresh) {
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    r = runProgram(program, dir.string());
  }
  if (r.status == 0) return {};
  const bool environment = displayLost(r);
  ++(environment ? environmentFailures : programFailures);
  const std::string what = environment ? "the display went away (the environment failed, not the program): " +
                                             fs::path(program).filename().string() + " ended with " + endText(r)
                                       : "the program " + fs::path(program).filename().string() + " ended with " +
                                             endText(r);
  std::fprintf(stderr, "%s\n--- error output of the program ---\n%s\n--- end ---\n", what.c_str(),
               r.errors.empty() ? "(none)" : r.errors.c_str());
  return what;
}

fs::path scratch() {
  static const fs::path base = [] {
    std::string t = (fs::temp_directory_path() / "quv-bench-start-XXXXXX").string();
    if (!mkdtemp(t.data())) std::abort();
    return fs::path(t);
  }();
  return base;
}

void measure(benchmark::State& state, const std::string& program, bool fresh) {
  const fs::path prepared = scratch() / "daten";
  if (!fresh && !fs::exists(prepared / "QUV.MDB")) {
    fs::create_directories(prepared);
    Run first;
    const std::string failure = runChecked(sibling("start_probe"), prepared, true, first);
    if (!failure.empty()) {
      state.SkipWithError(("the first start of the prepared folder failed: " + failure).c_str());
      return;
    }
  }
  int round = 0;
  double cpu = 0;
  for (auto _ : state) {
    fs::path dir = prepared;
    if (fresh) {
      dir = scratch() / ("neu" + std::to_string(round++));
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    Run r;
    const std::string failure = runChecked(program, dir, fresh, r);
    if (!failure.empty()) {
      state.SkipWithError(failure.c_str());
      break;
    }
    state.SetIterationTime(r.wallMs / 1000.0);
    cpu += r.cpuMs;
    if (fresh) fs::remove_all(dir);
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void BM_BareWindow(benchmark::State& state) { measure(state, sibling("start_bare"), false); }
void BM_Start(benchmark::State& state) { measure(state, sibling("start_probe"), false); }
void BM_FirstStart(benchmark::State& state) { measure(state, sibling("start_probe"), true); }

}  // namespace

#define QUV_START_BENCH(fn)                                                                          \
  BENCHMARK(fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::tiny() ? 1 : 3) \
      ->Repetitions(bench::reps(5))->ComputeStatistics("min", benchMinimum)
QUV_START_BENCH(BM_BareWindow);
QUV_START_BENCH(BM_Start);
QUV_START_BENCH(BM_FirstStart);

int main(int argc, char** argv) {
  bench::initializeInterleaved(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const std::string& display = xserver().display();
  std::printf("\nAnzeige: %s\n", display.empty() ? "wie die Umgebung (kein Xvfb gefunden)" : ("Xvfb " + display).c_str());
  // The bare window is the toolkit's start and one window put on the screen and painted. QUV puts
  // two on the screen (the splash window, then the main window), builds the main window from its
  // definition with the menu bars of both modes and opens both databases: on an X server of its
  // own, where the bare window takes some 47 ms, about 60 ms more than the bare window. So three
  // bare windows and the fade, not two.
  reporter.printWallBound("Start bis Hauptfenster / leeres Qt-Fenster (+ Ausblenden)", "BM_Start/manual_time", "BM_BareWindow/manual_time",
                          kWindows, kFadeMs);
  reporter.printWallBound("Erststart (neuer Datenordner) / leeres Qt-Fenster (+ Ausblenden + 1,5 s)", "BM_FirstStart/manual_time",
                          "BM_BareWindow/manual_time", kWindows, kFadeMs + 1500);
  std::error_code ignored;
  fs::remove_all(scratch(), ignored);
  if (programFailures == 0 && environmentFailures > 0) {
    std::printf("Übersprungen: die Anzeige ging verloren, kein Fehler der Programme.\n");
    return kSkippedForEnvironment;
  }
  return reporter.exitCode();
}
