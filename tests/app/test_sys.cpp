// Name registry, module order, hook dispatch, instance guard, crash report, version, exit, country codes.
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "../common/module_test.h"
#include "app/ids.h"
#include "app/prefs.h"
#include "app/sys.h"
#include "app/sysend.h"
#include "app_test.h"
#include "rt/date.h"

namespace {

// Hooks are registered as plain function pointers and cannot capture a test's locals, so they
// leave their trace in this shared list.
std::vector<std::string> calls;

// The event name is read while the hook runs, so an entry such as "backup:AfterWindowMainOpen"
// also proves which event was current at that moment. The nested dispatch test depends on this.
void record(const std::string& who) {
  calls.push_back(who + ":" + sysHookEvent());
}

// Being volatile, the flag must be read again on every call, so the compiler cannot assume the
// recursion is endless and remove or reshape it.
volatile bool gDeeper = true;
// Uses up the stack for the overflow test. Each call holds at least 4096 bytes, so a stack of 8
// MiB is gone after at most 2048 calls, long before n could overflow.
struct R {
  static int deep(int n) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(n);
    if (!gDeeper) return 0;
    // Adding pad[0] after the inner call returns keeps this from being a tail call, which could be
    // turned into a loop that needs no further stack.
    return deep(n + 1) + pad[0];
  }
};

// Base fixture of the tests that need the application set up. The base SetUp runs first, then the
// trace is emptied, because the list outlives a single test and old entries would break the exact
// comparisons.
class SysTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    calls.clear();
  }
};

// ---------------------------------------------------------------------------------------------
// Registry

TEST_F(SysTest, RegistryLooksUpWithoutRegardToCase) {
  // The unary plus turns the lambda into a plain function pointer; this works only as long as the
  // lambda captures nothing.
  sysRegisterProc(
      "dlgHookAll()", +[] { record("dlg"); });
  sysRegister("#BUT_NOTIFY_1", 327);
  EXPECT_TRUE(sysIsRegistered("DLGHOOKALL()"));
  EXPECT_EQ(sysLookupProc("DLGHOOKALL()"), sysLookupProc("dlgHookAll()"));
  // A procedure also answers the plain number lookup with something other than 0, since 0 is the
  // answer for an unknown name.
  EXPECT_NE(sysLookup("dlghookall()"), 0);
  EXPECT_EQ(sysLookup("#but_notify_1"), 327);
  EXPECT_EQ(sysLookupProc("#BUT_NOTIFY_1"), nullptr);  // a constant is no procedure
}

// All three lookups must agree on an unknown name: 0, false and a null pointer, with no error
// raised.
TEST_F(SysTest, UnknownNameGivesZeroAndIsNotRegistered) {
  EXPECT_EQ(sysLookup("nieRegistriert()"), 0);
  EXPECT_FALSE(sysIsRegistered("nieRegistriert()"));
  EXPECT_EQ(sysLookupProc("nieRegistriert()"), nullptr);
}

// The two spellings share one entry, so the second call overwrites 5 with 7 instead of adding a
// neighbour that the first spelling would still find.
TEST_F(SysTest, RegisteringAgainReplacesTheValue) {
  sysRegister("#WIN_X", 5);
  sysRegister("#win_x", 7);
  EXPECT_EQ(sysLookup("#WIN_X"), 7);
}

TEST_F(SysTest, ProceduresKeepTheirSignature) {
  sysRegisterProc(
      "_backupSave()", +[](int kind) -> int { return kind + 40; });
  // The caller states the signature. It must be the one the procedure was registered with, as
  // calling through a different function type is undefined in C++.
  auto* proc = sysLookupProcAs<int(int)>("_BACKUPSAVE()");
  ASSERT_NE(proc, nullptr);
  EXPECT_EQ(proc(2), 42);
}

// ---------------------------------------------------------------------------------------------
// Module order and dispatch

TEST_F(SysTest, ModuleMapIteratesInTheDocumentedDispatchOrder) {
  moduletest::addAll();
  // The order is part of the behaviour: hooks run in this sequence, and it is neither alphabetical
  // nor the order of registration. The other dispatch tests take their expected order from this
  // list, for example csvimp, dbconfig, dlg, veergexp.
  const std::vector<std::string> expected = {
      "wkzeitnahme", "csvimp", "trausw", "portalinfo", "log", "wkmeldab", "webpers",
      "web", "normtab", "wkstartk", "wkmeldimp", "testausw", "wkverimp", "start",
      "wkstamm", "zpunkte", "wkukdvl", "wkztplan", "wkmeergedit", "wkprot", "vemeldexp",
      "dbconfig", "wkergliste", "veverein", "dbcloud", "async", "wkergexp", "csvexp",
      "portalacc", "print", "prefs", "testtyp", "testneu", "wkverexp", "vespneu",
      "verdef", "wkanlage", "veergedit", "veanw", "testedit", "veergimp", "info",
      "trdoku", "dlg", "wkukdexp", "velizenz", "vegruppe", "mail", "vestaffel",
      "vestartr", "backup", "wkmeldrueck", "testdoku", "webver", "veverimp", "wklive",
      "veperson", "wkmeldbest", "vemeldedit", "update", "wksetzen", "trwasser", "dev",
      "vemeldimp", "wkmeldedit", "wkmeergexp", "veergexp"};
  EXPECT_EQ(sysModules(), expected);
}

// dlgHookAll runs for an event even where dlg has no hook of its own, and it runs at dlg's place
// in the module order. That is why dlgAll comes after dbconfig but before veergexp.
TEST_F(SysTest, DispatchCallsEachHookThenAllAtTheModulesPlace) {
  moduletest::addAll();
  sysRegisterProc(
      "csvimpHookUiDefinition()", +[] { record("csvimp"); });
  sysRegisterProc(
      "dbconfigHookUiDefinition()", +[] { record("dbconfig"); });
  sysRegisterProc(
      "veergexpHookUiDefinition()", +[] { record("veergexp"); });
  sysRegisterProc(
      "dlgHookUiLoaded()", +[] { record("dlg"); });
  sysRegisterProc(
      "dlgHookAll()", +[] { record("dlgAll"); });
  sysCallHooks("UiDefinition");
  EXPECT_EQ(calls, (std::vector<std::string>{"csvimp:UiDefinition", "dbconfig:UiDefinition",
                                             "dlgAll:UiDefinition", "veergexp:UiDefinition"}));
  calls.clear();
  // Where dlg has both, its specific hook comes first and dlgHookAll directly after it.
  sysCallHooks("UiLoaded");
  EXPECT_EQ(calls, (std::vector<std::string>{"dlg:UiLoaded", "dlgAll:UiLoaded"}));
}

TEST_F(SysTest, StartBeginCallsOnlyDlgHookAllOnce) {
  moduletest::addAll();
  sysRegisterProc(
      "dlgHookAll()", +[] { record("dlgAll"); });
  sysCallHooks("StartBegin");
  EXPECT_EQ(calls, (std::vector<std::string>{"dlgAll:StartBegin"}));
}

// A hook may raise another event. The inner dispatch runs through all modules before the outer one
// continues, and the outer event name must be restored by then, or update would be recorded with
// BackupSaved.
TEST_F(SysTest, NestedDispatchLetsTheOuterOneGoOn) {
  moduletest::addAll();
  sysRegisterProc(
      "backupHookAfterWindowMainOpen()", +[] {
        record("backup");
        // Starts again at the first module: dbconfig stands before backup in the order and is
        // still reached by the inner event.
        sysCallHooks("BackupSaved");
      });
  sysRegisterProc(
      "dbconfigHookBackupSaved()", +[] { record("dbconfig"); });
  sysRegisterProc(
      "updateHookAfterWindowMainOpen()", +[] { record("update"); });
  sysRegisterProc(
      "dlgHookAll()", +[] { record("dlgAll"); });
  sysCallHooks("AfterWindowMainOpen");
  // dlg precedes backup in the module order, so dlgAll sees the outer event first. The two
  // BackupSaved entries then sit between backup and update.
  EXPECT_EQ(calls, (std::vector<std::string>{"dlgAll:AfterWindowMainOpen", "backup:AfterWindowMainOpen",
                                             "dbconfig:BackupSaved", "dlgAll:BackupSaved",
                                             "update:AfterWindowMainOpen"}));
}

// The dispatcher builds a name in its own spelling, so the match has to ignore case just as the
// registry does.
TEST_F(SysTest, HookNameDifferingOnlyInCaseIsFound) {
  moduletest::addAll();
  sysRegisterProc(
      "VEVEREINHOOKUILOADED()", +[] { record("veverein"); });
  sysCallHooks("UiLoaded");
  EXPECT_EQ(calls, (std::vector<std::string>{"veverein:UiLoaded"}));
  EXPECT_NE(sysHookProcedure("veverein", "UiLoaded"), nullptr);
  // A module in the map without a procedure for the event yields null and is passed over.
  EXPECT_EQ(sysHookProcedure("portalacc", "UiLoaded"), nullptr);
}

// Lookups are cached per module, including the result that there is no procedure. A hook
// registered after the first dispatch of its event stays unseen until its module is added again.
TEST_F(SysTest, RegisteringAModuleTwiceKeepsOneEntryWithAnEmptyCache) {
  moduletest::addAll();
  sysCallHooks("UiResized");  // caches "no procedure" for testausw
  sysRegisterProc(
      "testauswHookUiResized()", +[] { record("testausw"); });
  sysCallHooks("UiResized");
  EXPECT_TRUE(calls.empty());  // the cache still says none
  sysAddModule("testausw");
  // Adding the module again clears its cache but not its place: the count stays at the 67 names of
  // the dispatch order.
  EXPECT_EQ(sysModules().size(), 67u);
  sysCallHooks("UiResized");
  EXPECT_EQ(calls, (std::vector<std::string>{"testausw:UiResized"}));
}

// ---------------------------------------------------------------------------------------------
// Single instance

TEST_F(SysTest, SecondInstanceIsRefusedWithTheBoxText) {
  // Mode 6 takes the instance lock and gives 1 on success, 0 if it is held elsewhere. This process
  // keeps it while the child below tries.
  ASSERT_EQ(sysSingleInstance(6), 1);
  // Another process tries to start: it is told and its start ends with exit code 0.
  EXPECT_EXIT(
      {
        sysSetMessageHandlers({}, {});
        std::exit(sysSingleInstance(6) == 0 ? 0 : 3);
      },
      testing::ExitedWithCode(0),
      "Bereits geöffnet[^\n]*\n *QUV ist bereits geöffnet. Bitte nutzen Sie diese Instanz des Programms.");
  // Mode 7 gives the lock back, so the next child can take it with mode 6 and ends with 0; code 3
  // would mean it was refused.
  EXPECT_EQ(sysSingleInstance(7), 1);
  EXPECT_EXIT(std::exit(sysSingleInstance(6) == 1 ? 0 : 3), testing::ExitedWithCode(0), "");
}

TEST_F(SysTest, SecondInstanceGathersTheMessageAsError) {
  // Takes the lock directly under the name the guard uses, which lets the refusal be tested in one
  // process with the message box recorded in shown.
  int other = rt::sysLockAcquire("{3B9D2E71-0C4A-4F86-A1D5-96E7C2B08F43}");
  ASSERT_GE(other, 0);
  EXPECT_EQ(sysSingleInstance(6), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Bereits geöffnet");
  EXPECT_EQ(shown[0].key, "sys-instance");
  ASSERT_EQ(shown[0].messages.size(), 1u);
  EXPECT_EQ(shown[0].messages[0].text,
            "QUV ist bereits geöffnet. Bitte nutzen Sie diese Instanz des Programms.");
  EXPECT_EQ(shown[0].messages[0].kind, 2);
  // Once the other holder lets go, the same call succeeds: a refusal leaves nothing behind that
  // would block a later try.
  rt::sysLockRelease(other);
  EXPECT_EQ(sysSingleInstance(6), 1);
  EXPECT_EQ(sysSingleInstance(7), 1);
  // A mode other than the two used above gives 0.
  EXPECT_EQ(sysSingleInstance(3), 0);
}

// ---------------------------------------------------------------------------------------------
// Crash report

TEST_F(SysTest, CrashTextHasTheFixedForm) {
  // The whole text is compared, including the CR LF line ends, because the report is also read
  // back later to find the program's name for the title.
  EXPECT_EQ(sysCrashText("vepersonal.cpp", 120, "Invalid memory access"),
            "QUV hat zur Laufzeit ein Problem festgestellt und muss beendet werden.\r\n\r\n"
            "Informationen über den Fehler:\r\n - Datei: vepersonal.cpp\r\n - Zeile: 120\r\n"
            " - Typ: Invalid memory access\r\n\r\n"
            "Bitte notieren Sie sich diese Angaben und leiten Sie sie an die Entwickler weiter.");
  EXPECT_STREQ(sysErrorKindName(SIGSEGV, 0), "Invalid memory access");
  // A signal outside the known kinds still gets a name, so the report never has an empty type.
  EXPECT_STREQ(sysErrorKindName(SIGTERM, 0), "Unknown error code");
}

// The crash happens in a child process, and EXPECT_EXIT matches its pattern against that child's
// error output. The position was set with a full path, yet the report shows only demo.cpp.
TEST_F(SysTest, InvalidMemoryAccessIsReportedAndEndsWithTheCrashExitCode) {
  std::string crashFile = sysCrashFile();
  // The pointer itself is volatile, so the compiler cannot see that it is null and drop or replace
  // the write that has to fault.
  EXPECT_EXIT(
      {
        sysInstallErrorHandler();
        sysSetPosition("/src/app/demo.cpp", 42);
        int* volatile p = nullptr;
        *p = 1;
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode),
      "QUV - Laufzeitfehler\n.* - Datei: demo.cpp\r\n - Zeile: 42\r\n - Typ: Invalid memory access");
  // The file written by the dying child remains on disk, so the parent can compare it with the
  // same text built here.
  EXPECT_EQ(slurp(crashFile), sysCrashText("demo.cpp", 42, "Invalid memory access"));
  struct stat st {};
  ASSERT_EQ(::stat(crashFile.c_str(), &st), 0);
  // Only the owner may read or write the report.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SysTest, DivisionByZeroIsReported) {
  // The volatile zero keeps the division from being worked out at compile time. The line number is
  // matched by a pattern because it moves with each edit above it.
  EXPECT_EXIT(
      {
        sysInstallErrorHandler();
        SYS_POS();
        volatile int zero = 0;
        volatile int x = 7 / zero;
        (void)x;
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), "Datei: test_sys.cpp\r\n - Zeile: [0-9]+\r\n - Typ: Division by zero");
}

// An overflow arrives as a memory fault with no room left on the normal stack, so a report can
// appear only if the handler runs on a stack of its own.
TEST_F(SysTest, StackOverflowIsReported) {
  EXPECT_EXIT(
      {
        sysInstallErrorHandler();
        R::deep(0);
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), "Typ: Invalid memory access");
}

// With sh -c, the first argument after the script becomes $0. The crash file is appended to the
// configured arguments, so here $0 is its path and the script copies it.
TEST_F(SysTest, ReporterProgramGetsTheCrashFile) {
  std::string copy = dataDir() + "gezeigt.txt";
  // The empty pattern matches any output; the proof is the copied file compared afterwards.
  EXPECT_EXIT(
      {
        sysSetCrashReporterProgram("/bin/sh", {"-c", "cp \"$0\" '" + copy + "'"});
        sysInstallErrorHandler();
        sysSetPosition("wkprot.cpp", 7);
        std::raise(SIGILL);
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), "");
  EXPECT_EQ(slurp(copy), sysCrashText("wkprot.cpp", 7, "Illegal instruction"));
}

// The report must not be lost when the program cannot be started: the exit code stays the same and
// the text reaches the error output.
TEST_F(SysTest, MissingReporterProgramFallsBackToTheReporterFunction) {
  EXPECT_EXIT(
      {
        sysSetCrashReporterProgram("/gibt/es/nicht");
        sysInstallErrorHandler();
        std::raise(SIGBUS);
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), "QUV - Laufzeitfehler");
}

TEST_F(SysTest, ReporterProgramGetsTheOwnerWindowAfterTheCrashFile) {
  std::string args = dataDir() + "argumente.txt";
  // Here the option takes the place of $0, so $1 is the crash file and $2 the owner window. $#
  // does not count $0, which gives 2 with an owner and 1 without.
  const std::string script = "echo \"$0|$1|$2|$#\" > '" + args + "'";
  EXPECT_EXIT(
      {
        sysSetCrashReporterProgram("/bin/sh", {"-c", script, "--laufzeitfehler"});
        rt::sysCrashSetOwner(4194311);
        sysInstallErrorHandler();
        std::raise(SIGSEGV);
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), "");
  EXPECT_EQ(slurp(args), "--laufzeitfehler|" + sysCrashFile() + "|4194311|2\n");
  // Without an owner the crash file is the last argument.
  EXPECT_EXIT(
      {
        sysSetCrashReporterProgram("/bin/sh", {"-c", script, "--laufzeitfehler"});
        rt::sysCrashSetOwner(4194311);
        rt::sysCrashSetOwner(0);
        sysInstallErrorHandler();
        std::raise(SIGSEGV);
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), "");
  // Setting the owner to 0 withdraws it. No empty or "0" argument is passed: $2 is blank and the
  // count falls to 1.
  EXPECT_EQ(slurp(args), "--laufzeitfehler|" + sysCrashFile() + "||1\n");
}

// A report program that could not show the box (no display, an unreadable file) ends with a code
// other than 0: the report then goes to the error output.
TEST_F(SysTest, ReporterProgramThatFailsLeavesTheReportToTheErrorOutput) {
  EXPECT_EXIT(
      {
        sysSetCrashReporterProgram("/bin/sh", {"-c", "exit 1"});
        sysInstallErrorHandler();
        sysSetPosition("vestaffel.cpp", 12);
        std::raise(SIGFPE);
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), "QUV - Laufzeitfehler\n.* - Datei: vestaffel.cpp");
}

// The position names the code being run: a hook names where its module lists it while it runs,
// a registered procedure where it was registered; the position before comes back afterwards.
TEST_F(SysTest, DispatchRecordsWhereTheRunningProcedureWasRegistered) {
  // Static, because the hook is a lambda without captures and can reach only variables of static
  // lifetime.
  static std::string unitInHook;
  static int lineInHook = 0;
  moduletest::add("info", {{SysEvent::UiLoaded, +[] {
                              unitInHook = rt::sysCrashUnitName(rt::sysCrashPositionFile());
                              lineInHook = rt::sysCrashPositionLine();
                            }}});
  // Sets a known outer position; dispatch has to replace it during the hook and put it back
  // afterwards.
  sysSetPosition("main.cpp", 91);
  sysCallHooks("UiLoaded");
  EXPECT_EQ(unitInHook, "test_sys.cpp");
  // Greater than 0 is enough, since the exact line of the listing changes with edits.
  EXPECT_GT(lineInHook, 0);
  EXPECT_STREQ(rt::sysCrashPositionFile(), "main.cpp");
  EXPECT_EQ(rt::sysCrashPositionLine(), 91);

  // clang-format off
  sysRegisterProc("demoProzedur()", +[] {}); const int registeredAt = __LINE__;
  // clang-format on
  {
    // The entry object sets the position when it is built and restores the old one when it is
    // destroyed, so the block decides how long the procedure counts as running. The registration
    // and __LINE__ share one source line on purpose; splitting them would make the numbers differ.
    SysProcEntry entry(sysLookupProc("DEMOPROZEDUR()"));
    EXPECT_EQ(std::string(rt::sysCrashUnitName(rt::sysCrashPositionFile())), "test_sys.cpp");
    EXPECT_EQ(rt::sysCrashPositionLine(), registeredAt);
  }
  EXPECT_EQ(rt::sysCrashPositionLine(), 91);
  // A procedure nobody registered leaves the position as it is.
  {
    // This lambda is a function of its own, unknown to the registry, although its body is as empty
    // as the registered one.
    SysProcEntry entry(+[] {});
    EXPECT_STREQ(rt::sysCrashPositionFile(), "main.cpp");
  }
}

TEST_F(SysTest, CrashInsideAHookNamesTheHooksFile) {
  EXPECT_EXIT(
      {
        sysInstallErrorHandler();
        moduletest::add("info", {{SysEvent::StartFinished, +[] {
                                    volatile int* volatile p = nullptr;
                                    *p = 1;
                                  }}});
        sysSetPosition("main.cpp", 88);
        sysCallHooks("StartFinished");
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode), " - Datei: test_sys.cpp\r\n - Zeile: [1-9][0-9]*\r\n");
}

// Covers a report left on disk and shown by a later call: title and text go to the reporter
// function, then the file is deleted so that it is not shown twice.
TEST_F(SysTest, CrashReportFileIsShownLaterAndRemoved) {
  std::string path = dataDir() + "quv-crash.txt";
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, sysCrashText("a.cpp", 1, "Illegal instruction")));
  static std::string title, text;
  sysSetCrashReporter(+[](const char* t, const char* x) {
    title = t;
    text = x;
  });
  EXPECT_TRUE(sysCrashReportShow(path));
  // The reporter is taken out again, so that it does not remain in place for later tests.
  sysSetCrashReporter(nullptr);
  EXPECT_EQ(title, "QUV - Laufzeitfehler");
  EXPECT_EQ(text, sysCrashText("a.cpp", 1, "Illegal instruction"));
  EXPECT_FALSE(rt::fsExists(path));
  // With the file gone there is nothing to show, and the call says so with false.
  EXPECT_FALSE(sysCrashReportShow(path));
}

// A report of QuvShell is shown by the QUV beside it, which goes on running: the report and its
// title name the program that ends. QUV keeps its own fixed text.
TEST_F(SysTest, CrashReportNamesTheProgramThatEnds) {
  // The reporter program does not exist, so the fallback output shows both the title and the first
  // sentence with the name that was set.
  EXPECT_EXIT(
      {
        rt::sysCrashSetProgram("QuvShell");
        sysSetCrashReporterProgram("/gibt/es/nicht");
        sysInstallErrorHandler();
        sysSetPosition("shell.cpp", 9);
        std::raise(SIGSEGV);
      },
      testing::ExitedWithCode(rt::kSysCrashExitCode),
      "QuvShell - Laufzeitfehler\nQuvShell hat zur Laufzeit ein Problem festgestellt und muss beendet werden\\.");

  struct Case {
    const char* program;
    const char* title;
  };
  for (const Case& c : {Case{"QuvShell", "QuvShell - Laufzeitfehler"}, Case{"QuvUpdate", "QuvUpdate - Laufzeitfehler"},
                        Case{"QUV", "QUV - Laufzeitfehler"}}) {
    rt::sysCrashSetProgram(c.program);
    const std::string text = sysCrashText("a.cpp", 1, "Illegal instruction");
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // text begins with this prefix.
    EXPECT_EQ(text.rfind(std::string(c.program) + " hat zur Laufzeit ein Problem festgestellt und muss beendet "
                                                  "werden.\r\n\r\nInformationen über den Fehler:\r\n - Datei: a.cpp",
                         0),
              0u)
        << text;
    // The program that shows the report takes the title from the text.
    rt::sysCrashSetProgram("QUV");
    // The name now set is QUV, so a title of "QuvShell - Laufzeitfehler" can only have come from
    // the report text itself.
    EXPECT_EQ(rt::sysCrashTitleOf(text), c.title);
  }
  // The loop leaves QUV as the program name. Of the texts below, the last one has the full
  // sentence but nothing before it, and an empty name must also lead to the default title.
  EXPECT_STREQ(rt::sysCrashProgram(), "QUV");
  // A text that names no program gets QUV's title.
  for (const char* text : {"", "Speicherzugriffsfehler", " hat zur Laufzeit ein Problem festgestellt und muss beendet "
                                                         "werden.\r\n\r\nInformationen über den Fehler:\r\n - Datei: "})
    EXPECT_EQ(rt::sysCrashTitleOf(text), rt::kSysCrashTitle) << text;

  // A report of QuvShell shown later by QUV.
  const std::string path = dataDir() + "quv-crash.txt";
  // The text is built under one program name and shown under another, the way a file passes
  // between two programs.
  rt::sysCrashSetProgram("QuvShell");
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, sysCrashText("shell.cpp", 9, "Invalid memory access")));
  rt::sysCrashSetProgram("QUV");
  static std::string title;
  sysSetCrashReporter(+[](const char* t, const char*) { title = t; });
  EXPECT_TRUE(sysCrashReportShow(path));
  sysSetCrashReporter(nullptr);
  EXPECT_EQ(title, "QuvShell - Laufzeitfehler");
}

// ---------------------------------------------------------------------------------------------
// Version and exit

TEST_F(SysTest, VersionTextAndNumber) {
  // The middle part is padded to two digits and the date loses its century: 0, 46 and 20240727
  // give "0.46.240727".
  EXPECT_EQ(sysVersionFormat(0, 46, 20240727), "0.46.240727");
  // The number is the text read without its dots, so leading zeros vanish: "0.05.250103" becomes
  // 5250103. The padding keeps a later version larger than an earlier one.
  EXPECT_EQ(sysVersionNumberOf("0.46.240727"), 46240727);
  EXPECT_EQ(sysVersionFormat(0, 5, 20250103), "0.05.250103");
  EXPECT_EQ(sysVersionNumberOf("0.05.250103"), 5250103);
  sysVersionInit();
  EXPECT_EQ(sysVersion().substr(0, 5), "0.46.");
  // One digit, a dot, two digits, a dot and six date digits make 11 characters.
  EXPECT_EQ(sysVersion().size(), 11u);
  EXPECT_EQ(sysVersionNumber(), sysVersionNumberOf(sysVersion()));
}

TEST_F(SysTest, ExitWithoutQuestion) {
  prefsInt("Exit-Frage", 1, 0);
  // -1 only asks for the current state and changes nothing: 0 before the request, 1 after it.
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_EQ(sysExit(1), 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(sysExit(-1), 1);
}

// A "Nein" returns 0 and leaves no request standing, so a second attempt asks again and can
// succeed.
TEST_F(SysTest, ExitQuestionNoKeepsRunningYesEnds) {
  prefsInt("Exit-Frage", 1, 1);
  answer = 0;  // "Nein"
  EXPECT_EQ(sysExit(1), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Soll QUV wirklich beendet werden?");
  answer = 1;  // "Ja"
  EXPECT_EQ(sysExit(1), 1);
}

TEST_F(SysTest, ExitForUpdateNeverAsks) {
  prefsInt("Exit-Frage", 1, 1);
  // The answer would refuse, so a return of 2 with no box shown proves that the question was
  // skipped.
  answer = 0;
  EXPECT_EQ(sysExit(2), 2);
  EXPECT_TRUE(shown.empty());
}

// A restart the user chose was asked by its own question: the quit question does not follow.
TEST_F(SysTest, ExitForARestartDoesNotAskAgain) {
  prefsInt("Exit-Frage", 1, 1);
  answer = 0;  // a "Nein" would keep QUV running
  sysRestartRequest(true);
  EXPECT_EQ(sysExit(1), 1);
  EXPECT_TRUE(shown.empty());
  sysExitReset();
}

// ---------------------------------------------------------------------------------------------
// External files and country codes

TEST_F(SysTest, CountryCodesInTheThreeModes) {
  // The placeholder in the path resolves to the data folder, where the fixture file is put.
  prefsStr("Ländercodes-Pfad", 1, "%ANWENDUNGSDATEN%quv-finacodes.csv");
  fixture("quv-finacodes.csv");
  // Starts with an old entry to show that the call replaces the list rather than adding to it.
  std::vector<std::string> out{"alt"};
  ASSERT_EQ(sysListCountries(0, out), 1);
  // The byte order mark is skipped, CR LF ends a line, the empty line gives no " - " entry.
  EXPECT_EQ(out, (std::vector<std::string>{"GER - Deutschland", "AUT - Österreich", "SUI - Schweiz"}));
  // Mode 1 gives the names alone, mode 3 the codes alone, and mode 0 joins them as "code - name".
  sysListCountries(1, out);
  EXPECT_EQ(out, (std::vector<std::string>{"Deutschland", "Österreich", "Schweiz"}));
  sysListCountries(3, out);
  EXPECT_EQ(out, (std::vector<std::string>{"GER", "AUT", "SUI"}));
  // Kept for the run: a deleted file still gives the list.
  rt::fsDelete(dataDir() + "quv-finacodes.csv");
  EXPECT_EQ(sysListCountries(3, out), 1);
  EXPECT_EQ(out.size(), 3u);
  // An empty file, one holding only the mark, and a last line without its break.
  const struct {
    // Each line holds the name first and the code second; the list turns them round and puts the
    // code in capitals, so "Deutschland;ger" becomes "GER - Deutschland". The mark and the name
    // are separate literals below because D is a hex digit and would otherwise be read as part of
    // the escape before it.
    const char* text;
    std::vector<std::string> list;
  } edges[] = {
      {"", {}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF" "Deutschland;ger", {"GER - Deutschland"}},
      {"Deutschland;GER\r\nSchweiz;sui", {"GER - Deutschland", "SUI - Schweiz"}},
      {"Deutschland;GER\r\n\r\n", {"GER - Deutschland"}},
  };
  for (const auto& e : edges) {
    // Without the reset, the list kept from the previous file would be returned and the new file
    // never read.
    sysCountriesReset();
    ASSERT_TRUE(rt::fsWriteFileAtomic(dataDir() + "quv-finacodes.csv", e.text));
    // A file that exists but holds no entries still counts as read: the result is 1 with an empty
    // list, unlike a file that cannot be found.
    EXPECT_EQ(sysListCountries(0, out), 1) << e.text;
    EXPECT_EQ(out, e.list) << e.text;
  }
}

// The country codes installed beside the program reach the data folder at the first start and fill
// every nation list: the member federations by their German names and three-letter codes.
TEST_F(SysTest, ShippedCountryCodesFillTheNationLists) {
  prefsStr("Ländercodes-Pfad", 1, "%ANWENDUNGSDATEN%quv-finacodes.csv");
  // 1 means the file was copied into the data folder; the second call below finds one there and
  // gives 0.
  ASSERT_EQ(prefsInstallCountryCodes(QUV_BIN_DIR), 1);
  std::vector<std::string> out;
  ASSERT_EQ(sysListCountries(0, out), 1);
  for (const char* entry : {"GER - Deutschland", "AUT - Österreich", "SUI - Schweiz", "NED - Niederlande",
                            "FRA - Frankreich", "GBR - Großbritannien", "USA - Vereinigte Staaten"})
    EXPECT_NE(std::find(out.begin(), out.end(), entry), out.end()) << entry;
  std::vector<std::string> codes, names;
  sysListCountries(3, codes);
  sysListCountries(1, names);
  EXPECT_GT(codes.size(), 190u);
  for (const std::string& c : codes) {
    EXPECT_EQ(c.size(), 3u) << c;
    for (char ch : c) EXPECT_TRUE(ch >= 'A' && ch <= 'Z') << c;
  }
  for (const std::string& n : names) EXPECT_FALSE(n.empty());
  std::sort(codes.begin(), codes.end());
  std::sort(names.begin(), names.end());
  // After sorting, equal entries stand side by side, so finding no equal neighbours means no code
  // or name occurs twice.
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_EQ(slurp(dataDir() + "quv-finacodes.csv"), slurp(std::string(QUV_BIN_DIR) + "/quv-finacodes.csv"));
  // A file of the user's own is never replaced.
  rt::fsWriteFileAtomic(dataDir() + "quv-finacodes.csv", "Eigenland;EIG\n");
  EXPECT_EQ(prefsInstallCountryCodes(QUV_BIN_DIR), 0);
  EXPECT_EQ(slurp(dataDir() + "quv-finacodes.csv"), "Eigenland;EIG\n");
}

TEST_F(SysTest, MissingCountryFileGivesEmptyListAndZero) {
  prefsStr("Ländercodes-Pfad", 1, "%ANWENDUNGSDATEN%fehlt.csv");
  std::vector<std::string> out{"alt"};
  EXPECT_EQ(sysListCountries(0, out), 0);
  EXPECT_TRUE(out.empty());
  // The absent file is reported only through the return value; no message box appears.
  EXPECT_TRUE(shown.empty());
}

TEST_F(SysTest, ReplaceCharTurnsSeparatorsIntoNul) {
  std::string attrs = "DSN=x;DBQ=y;";
  sysReplaceChar(attrs, attrs.size(), ';', '\0');
  // The length 12 has to be given, since a string built from the bare literal would end at the
  // first NUL.
  EXPECT_EQ(attrs, std::string("DSN=x\0DBQ=y\0", 12));
  std::string part = "a;b;c";
  // Only the first two characters are looked at, so the separator at index 1 changes and the one
  // at index 3 stays.
  sysReplaceChar(part, 2, ';', ':');
  EXPECT_EQ(part, "a:b;c");
  sysReplaceChar(part, 100, ';', ':');  // a length beyond the text stops at its end
  EXPECT_EQ(part, "a:b:c");
}

TEST_F(SysTest, ExternalFilesRunTheHooksInOrderAndShowProblemsOnce) {
  moduletest::addAll();
  sysRegisterProc(
      "normtabHookExternalFileOpen()", +[] {
        record("normtab");
        // The message is only gathered under this key while the hooks run; it appears in one box
        // once the run is over.
        sysMessageAdd("externalfiles", "Die Normtabellen-Datei a.xml konnte nicht gelesen werden.", 2);
      });
  sysRegisterProc(
      "zpunkteHookExternalFileOpen()", +[] { record("zpunkte"); });
  sysRegisterProc(
      "dbconfigHookExternalFileOpen()", +[] { record("dbconfig"); });
  sysRegisterProc(
      "mailHookExternalFileOpen()", +[] { record("mail"); });
  sysRegisterProc(
      "dbconfigHookBeforePrefsValidation()", +[] { record("dbconfig"); });
  // The real prefs hooks take part in the run as well. They do not call record, so they leave no
  // entry in the expected trace.
  moduletest::add("prefs", {{SysEvent::ExternalFileOpen, &prefsHookExternalFileOpen},
                            {SysEvent::ExternalFileSave, &prefsHookExternalFileSave}});
  static std::vector<std::string> status;
  // The static list survives if the test is repeated in one process, so it is emptied by hand.
  status.clear();
  sysSetStatusHandler([](const std::string& t) { status.push_back(t); });
  static bool protocolStep = false;
  protocolStep = false;
  sysSetProtocolPathStep([] { protocolStep = true; });
  sysExternalFiles(6);
  sysSetStatusHandler({});
  sysSetProtocolPathStep({});
  // BeforePrefsValidation is finished before the first file is opened; the four open hooks then
  // follow the module order, not the order in which they were registered above.
  EXPECT_EQ(calls, (std::vector<std::string>{"dbconfig:BeforePrefsValidation", "normtab:ExternalFileOpen",
                                             "zpunkte:ExternalFileOpen", "dbconfig:ExternalFileOpen",
                                             "mail:ExternalFileOpen"}));
  EXPECT_EQ(status, (std::vector<std::string>{"Einstellungsdatei laden...", "Externe Quellen laden...",
                                              "Datenbankprotokolldatei laden..."}));
  EXPECT_TRUE(protocolStep);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].heading, "Laden/Speichern externer Quellen");
  EXPECT_EQ(shown[0].key, "externalfiles");
  ASSERT_EQ(shown[0].messages.size(), 1u);
  EXPECT_EQ(shown[0].messages[0].text, "Die Normtabellen-Datei a.xml konnte nicht gelesen werden.");
}

TEST_F(SysTest, WriteFileReplacesAtomicallyAndKeepsSecretsPrivate) {
  std::string path = dataDir() + "geheim.xml";
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, "alt"));
  ::chmod(path.c_str(), 0644);
  // The last argument marks the content as private: the mode becomes 0600 even though the old file
  // was readable by everyone.
  ASSERT_TRUE(sysWriteFile(path, "neu", true));
  EXPECT_EQ(slurp(path), "neu");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A plain file keeps the mode it had.
  std::string plain = dataDir() + "plain.txt";
  ASSERT_TRUE(rt::fsWriteFileAtomic(plain, "x"));
  ::chmod(plain.c_str(), 0640);
  ASSERT_TRUE(sysWriteFile(plain, "y", false));
  ASSERT_EQ(::stat(plain.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left behind; a folder that does not exist fails and leaves nothing.
  EXPECT_EQ(rt::fsList(dataDir(), "*.tmp-*").size(), 0u);
  std::string error;
  // The target folder is not created on the way; the call fails and puts a reason into the string.
  EXPECT_FALSE(sysWriteFile(dataDir() + "fehlt/datei.xml", "z", false, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

namespace {

// A message or status text joined from a sentence that ended in its own stop ends with one stop;
// an ellipsis stays.
TEST(SysOneStop, ADoubledStopAtTheEndLosesOne) {
  std::vector<std::string> said;
  sysSetStatusHandler([&](const std::string& text) { said.push_back(text); });
  sysSetStatusProgressHandler({});
  const std::pair<const char*, const char*> cases[] = {
      {"Gespeichert..", "Gespeichert."}, {"Gespeichert.", "Gespeichert."}, {"Ordner wählen...", "Ordner wählen..."},
      {"..", "."},                       {".", "."},                       {"a.. b", "a.. b"},
  };
  // Exactly two stops at the end lose one, so ".." becomes ".". Three stay as an ellipsis, and a
  // pair inside the text, as in "a.. b", is not touched.
  for (const auto& [text, expected] : cases) {
    said.clear();
    sysStatus(text);
    EXPECT_EQ(said, std::vector<std::string>{expected}) << text;
  }
  // The handler refers to a local list and must be gone before that list is.
  sysSetStatusHandler({});
}

// Every timer still running is stopped at once; stopped ones are not stopped twice.
TEST(SysTimers, StopAllStopsEveryRunningTimer) {
  std::vector<std::int64_t> stopped;
  // The start handler accepts each timer without running anything; the stop handler notes which
  // ids it was given.
  sysSetTimerHandlers([](std::int64_t, std::int64_t, std::function<void()>) { return true; },
                      [&](std::int64_t timer) { stopped.push_back(timer); });
  ASSERT_TRUE(sysTimerStart(3, 10, [] {}));
  ASSERT_TRUE(sysTimerStart(8, 10, [] {}));
  ASSERT_TRUE(sysTimerStart(9, 10, [] {}));
  sysTimerStop(8);
  // Drops the entry from stopping timer 8 alone, so the list shows only what the call for all
  // timers does.
  stopped.clear();
  sysTimerStopAll();
  EXPECT_EQ(stopped, (std::vector<std::int64_t>{3, 9}));
  stopped.clear();
  // The first call also forgot the timers, so a second one finds none left to stop.
  sysTimerStopAll();
  EXPECT_TRUE(stopped.empty());
  sysSetTimerHandlers({}, {});
}

}  // namespace
