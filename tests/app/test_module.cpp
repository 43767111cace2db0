// Module descriptors: the check that names the module of every fault, and the registration of what a
// sound table offers by name.
#include <algorithm>

#include "../common/module_test.h"
#include "app/ids.h"
#include "app/module.h"
#include "app_test.h"

namespace {

// Checks a table of module descriptors and registers what it offers: identifiers, hooks, page
// handler and further procedures. One test takes a sound table through check, registration, lookup
// by name and hook dispatch; another gives the check one broken descriptor after another and looks
// for the message and for names that must stay unregistered. The hooks and the registration
// function report back through two global counters, which the fixture sets to zero before each
// test.
int gCalls = 0;
void countingHook() {
  ++gCalls;
}
// Empty because only its address matters here: the tests compare what the lookup returns with it.
void pageHandler(UI_EVENT*) {}
int gRegistered = 0;
// Plays a module's own registration step. The name "_updateProbe()" is known afterwards only if
// registration really called this function, and the counter shows how often.
void registerMore() {
  ++gRegistered;
  sysRegisterProc("_updateProbe()", &countingHook);
}

// The seven identifiers of the block of "update", the first being its page container.
const char* const kUpdateIds[] = {"#CON_UPDATE",      "#TXT_UPDATE_A",  "#TXT_UPDATE_B", "#TXT_UPDATE_C",
                                  "#BUT_UPDATE_NEIN", "#BUT_UPDATE_JA", "#PRG_UPDATE"};

class ModuleTest : public AppTest {
 protected:
  // The counters are globals and outlive a fixture object, so counts from an earlier test in the
  // same process would spoil the exact comparisons.
  void SetUp() override {
    AppTest::SetUp();
    gCalls = 0;
    gRegistered = 0;
  }
  // Searches for a part of a message, so an expected text may stop before the message ends, as the
  // one for "portalacc" does. An empty list gives false.
  static bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
  }
};

TEST_F(ModuleTest, ASoundModuleRegistersItsIdentifiersHooksHandlerAndProcedures) {
  // The same procedure hangs on the event itself and on All, so a single dispatch of "UiLoaded"
  // has to count 2.
  const SysModuleHook hooks[] = {{SysEvent::UiLoaded, &countingHook}, {SysEvent::All, &countingHook}};
  const SysModule update{kUpdateIds, hooks, &pageHandler, &registerMore};
  // An entry with a null descriptor is sound too: the table may name a module that declares
  // nothing.
  const SysModuleEntry table[] = {{"update", &update}, {"webpers", nullptr}};
  EXPECT_TRUE(sysModuleProblems(table).empty());
  // The old entry shows that registration empties the caller's list first; if it only appended,
  // the list could not be empty afterwards.
  std::vector<std::string> problems{"alt"};
  ASSERT_TRUE(sysModulesRegisterNames(table, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(sysLookup("#CON_UPDATE"), idsBlockStart("update"));
  // Numbers follow the position in the array: "#PRG_UPDATE" is the seventh name, index 6, hence
  // block start + 6.
  EXPECT_EQ(sysLookup("#PRG_UPDATE"), idsBlockStart("update") + 6);
  EXPECT_EQ(sysHookProcedure("update", "UiLoaded"), &countingHook);
  EXPECT_EQ(sysLookupProcAs<void(UI_EVENT*)>("updateUiEvents()"), &pageHandler);
  EXPECT_EQ(gRegistered, 1);
  EXPECT_TRUE(sysIsRegistered("_updateProbe()"));
  sysAddModule("update");
  sysCallHooks("UiLoaded");
  EXPECT_EQ(gCalls, 2);  // the hook, then "All"
}

TEST_F(ModuleTest, EveryFaultFailsNamingItsModuleAndRegistersNothing) {
  // Eight names against a block of seven; the first seven are sound, so the count alone is at
  // fault.
  const char* const tooMany[] = {"#CON_UPDATE",      "#TXT_UPDATE_A",  "#TXT_UPDATE_B", "#TXT_UPDATE_C",
                                 "#BUT_UPDATE_NEIN", "#BUT_UPDATE_JA", "#PRG_UPDATE",   "#TXT_UPDATE_D"};
  const char* const tooFew[] = {"#CON_INFO", "#PAN_INFO"};
  // The blank stands at index 1 and the message says "Nr. 1", so positions in messages count from
  // 0.
  const char* const unnamed[] = {
      "#CON_UPDATE",    "",           "#TXT_UPDATE_B", "#TXT_UPDATE_C", "#BUT_UPDATE_NEIN",
      "#BUT_UPDATE_JA", "#PRG_UPDATE"};
  const char* const foreign[] = {"#CON_UPDATE",      "#TXT_INFO_A",    "#TXT_UPDATE_B", "#TXT_UPDATE_C",
                                 "#BUT_UPDATE_NEIN", "#BUT_UPDATE_JA", "#PRG_UPDATE"};
  const char* const noContainer[] = {"#TXT_UPDATE_X",    "#TXT_UPDATE_A",  "#TXT_UPDATE_B", "#TXT_UPDATE_C",
                                     "#BUT_UPDATE_NEIN", "#BUT_UPDATE_JA", "#PRG_UPDATE"};
  // The last name differs from the third only in case, so the comparison for duplicates must
  // ignore case. Five names fill the block of "info" exactly, which keeps the count out of play.
  const char* const twice[] = {"#CON_INFO", "#PAN_INFO", "#EDT_INFO_A", "#LIV_INFO_B", "#edt_info_a"};
  const SysModuleHook hookTwice[] = {{SysEvent::UiLoaded, &countingHook},
                                     {SysEvent::UiLoaded, &countingHook}};
  const SysModuleHook noProc[] = {{SysEvent::UiDefinition, nullptr}};
  struct Case {
    const char* what;
    SysModule module;
    const char* name;
    const char* expected;
  };
  // The two "dlg" cases leave the identifiers empty, so the hook is the only thing to complain
  // about. Their messages show how a hook's name is built: module, "Hook", event, "()".
  const Case cases[] = {
      {"block too small",
       {tooMany},
       "update",
       "Modul update: 8 Bezeichner deklariert, sein Nummernblock fasst 7."},
      {"names missing", {tooFew}, "info", "Modul info: 2 Bezeichner deklariert, sein Nummernblock fasst 5."},
      {"no block",
       {kUpdateIds},
       "portalacc",
       "Modul portalacc: 7 Bezeichner deklariert, aber das Modul hat keinen"},
      {"identifier without name", {unnamed}, "update", "Modul update: Bezeichner Nr. 1 hat keinen Namen."},
      {"identifier of another module",
       {foreign},
       "update",
       "Modul update: Bezeichner #TXT_INFO_A hat nicht die Form"},
      {"handler without container",
       {noContainer, {}, &pageHandler},
       "update",
       "Modul update: hat eine Seitenprozedur updateUiEvents(), aber keinen Seitencontainer #CON_UPDATE"},
      {"identifier twice",
       {twice},
       "info",
       "Modul info: Bezeichner #edt_info_a ist schon bei Modul info deklariert."},
      {"hook twice", {{}, hookTwice}, "dlg", "Modul dlg: Hook dlgHookUiLoaded() ist zweimal eingetragen."},
      {"hook without procedure", {{}, noProc}, "dlg", "Modul dlg: Hook dlgHookUiDefinition() ohne Prozedur."},
  };
  for (const Case& c : cases) {
    // Names left by the case before would make the checks for unregistered containers meaningless.
    sysRegistryReset();
    const SysModuleEntry table[] = {{c.name, &c.module}};
    std::vector<std::string> problems;
    EXPECT_FALSE(sysModulesRegisterNames(table, &problems)) << c.what;
    EXPECT_TRUE(mentions(problems, c.expected)) << c.what << ": " << (problems.empty() ? "" : problems[0]);
    // Several broken descriptors begin with a sound container name. It would be registered here if
    // names were entered one by one before the whole table had passed.
    EXPECT_FALSE(sysIsRegistered("#CON_UPDATE")) << c.what;
    EXPECT_FALSE(sysIsRegistered("#CON_INFO")) << c.what;
  }
  // A module twice in the table.
  const SysModule empty{};
  // The second entry has no descriptor, so the repetition must be found by the module's name
  // alone.
  const SysModuleEntry twiceInTable[] = {{"dlg", &empty}, {"dlg", nullptr}};
  EXPECT_TRUE(mentions(sysModuleProblems(twiceInTable), "Modul dlg: steht zweimal in der Modultabelle."));
  // The same identifier in two modules names both.
  const char* const infoWithUpdate[] = {"#CON_INFO", "#PAN_INFO", "#EDT_INFO_A", "#LIV_INFO_B",
                                        "#EDT_INFO_C"};
  const char* const updateWithInfo[] = {"#CON_UPDATE",   "#EDT_INFO_C",      "#TXT_UPDATE_B",
                                        "#TXT_UPDATE_C", "#BUT_UPDATE_NEIN", "#BUT_UPDATE_JA",
                                        "#PRG_UPDATE"};
  const SysModule info{infoWithUpdate}, update{updateWithInfo};
  // Order matters: "info" comes first and owns the identifier, so the message is put under
  // "update" and names "info" as the earlier place.
  const SysModuleEntry both[] = {{"info", &info}, {"update", &update}};
  EXPECT_TRUE(
      mentions(sysModuleProblems(both), "Modul update: Bezeichner #EDT_INFO_C ist schon bei Modul info"));
}

// The helper needs no table: the one call both makes the hook reachable for dispatch and enters
// the module in the list that sysModules returns.
TEST_F(ModuleTest, TestHelperRegistersHooksAsTheTableDoes) {
  moduletest::add("zpunkte", {{SysEvent::ExternalFileOpen, &countingHook}});
  sysCallHooks("ExternalFileOpen");
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(sysModules(), std::vector<std::string>{"zpunkte"});
}

}  // namespace
