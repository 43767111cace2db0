// Protocol panel: grouped tree with counts, entry details, deleting, and the decision event that
// reaches the page that opened the panel.
#include <QApplication>
#include <QTest>

#include "../ui/ui_test.h"
#include "app/ids.h"
#include "app/log.h"
#include "app/log_page.h"
#include "rt/fs.h"

namespace {

using namespace uitest;

// SetUp registers this number for "#CON_IMPORTER", and the tests compare the page noted with each
// decision against it.
constexpr std::int64_t kImporterPage = 1600;

// What the importer's page received.
std::vector<std::pair<std::int64_t, std::int64_t>> gDecisions;  // page on top, object
// Notes the page on top at the moment the event is handled, not when it was posted. This lets a
// test see that the panel had already closed and the importer's page was back. Other events are
// ignored.
void importerUiEvents(UI_EVENT* e) {
  if (uiEventGetEvent(e) == kLogDecisionEvent) gDecisions.emplace_back(uiContainerStack(3), uiEventGetGadget(e));
}
// A page with a single text is enough: the panel needs an opener to return to and to send its
// decision to.
void importerHookUiDefinition() {
  uiContainerBegin("IMPORTER", "Import", 0);
  dlgGadget("text", "", "Import");
  uiContainerEnd();
}

// Looks the number up at each call, because the names are registered in SetUp and have no number
// before that.
std::int64_t g(const std::string& name) {
  return sysLookup(name);
}

// Posts the event straight to the queue instead of pressing the widget. It therefore also reaches
// the handler for a disabled button or a closed panel, which several tests use to check that the
// handler itself refuses.
void click(const std::string& name) {
  rt::guiPostEvent(rt::kGuiEventGadget, 0, g(name), rt::kGuiTypeLeftClick);
  pump();
}

// Builds a main window with the importer's page on top before each test. The panel is then opened
// over that page, as in the program, and the expected end state is that page on top again.
class LogPanelTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gDecisions.clear();
    logRegistry(2, "wkMeldImport");
    for (const char* m : {"dlg", "log", "importer"}) addModule(m);
    sysRegister("#CON_IMPORTER", kImporterPage);
    // The page's procedures are registered under their names as text, parentheses included, and
    // this happens before the window opens and the page is shown.
    sysRegisterProc("importerHookUiDefinition()", &importerHookUiDefinition);
    sysRegisterProc("importerUiEvents()", &importerUiEvents);
    prefsDefine();
    prefsValidate();
    // A fatal failure here ends SetUp, and the test body is then skipped, so no test runs without
    // a window.
    ASSERT_EQ(uiWindowMainOpen(), 1);
    rt::guiWindowHide(kUiWinMain, false);
    rt::guiWindowResize(kUiWinMain, -1, -1, 1000, 700);
    uiContainerShow(kImporterPage, 0, -1);
    pump();
  }
  void TearDown() override {
    logRegistry(2, "wkMeldImport");
    UiTest::TearDown();
  }
  // Flattens the tree to one line for each item, with two spaces before a child. The index in the
  // result is the position that guiSetState takes, group items included.
  std::vector<std::string> tree() {
    std::vector<std::string> out;
    std::int64_t t = g("#TRE_LOG_LISTE");
    for (int i = 0; i < rt::guiCountItems(t); ++i)
      out.push_back(std::string(rt::guiGetItemSublevel(t, i) ? "  " : "") + rt::guiGetItemText(t, i));
    return out;
  }
  // The kinds are added mixed, so the grouping has to do the ordering. The entry of kind 6 belongs
  // to two kinds at once, and the last three have no code, which leaves that default in use as
  // well.
  void fill() {
    logCreate("wkMeldImport");
    logAdd("wkMeldImport", "Die Datei enthält Meldungen ohne Verein.", 4, "Verein fehlt", "W12", "dsv");
    logAdd("wkMeldImport", "Zeile 7 ist kein gültiger Datensatz.", 2, "Zeile 7 fehlerhaft", "E7", "dsv");
    logAdd("wkMeldImport", "Die Zeit 1:2x,00 wurde ignoriert.", 4, "Zeit ignoriert");
    logAdd("wkMeldImport", "Fehler und Warnung zugleich", 6, "Doppelt");
    logAdd("wkMeldImport", "12 Meldungen gelesen.", 1, "Gelesen");
  }
};

// Compares the first and the last name with both ends of the block, so a name list that is shifted
// or too short is noticed.
TEST_F(LogPanelTest, IdentifiersFillTheBlock) {
  EXPECT_EQ(g("#CON_LOG"), idsBlockStart("log"));
  EXPECT_EQ(g("#BUT_LOG_ABBRECHEN"), idsBlockStart("log") + idsBlockCount("log") - 1);
  EXPECT_EQ(logPanelProtocol(), "");
}

TEST_F(LogPanelTest, GroupsWithCountsAndContinueReachesTheImporterPage) {
  fill();
  ASSERT_EQ(logPanel(4, "wkMeldImport", 0), 1);
  pump();
  EXPECT_EQ(uiContainerStack(3), g("#CON_LOG"));
  EXPECT_EQ(logPanelProtocol(), "wkMeldImport");
  // The groups go by the exact kind, so "Doppelt" with kind 6 appears in none of them, though
  // logCount finds it with mask 2. A group without entries is still listed, and inside a group the
  // order of adding is kept.
  EXPECT_EQ(tree(), (std::vector<std::string>{"Fehler (1)", "  Zeile 7 fehlerhaft", "Warnung (2)", "  Verein fehlt",
                                              "  Zeit ignoriert", "Erfolg (0)", "Hinweis (1)", "  Gelesen"}));
  std::int64_t t = g("#TRE_LOG_LISTE");
  // Positions count children too: "Fehler" is 0, its entry 1 and "Warnung" 2.
  EXPECT_EQ(rt::guiGetItemColor(t, 0, rt::kGuiColorFront), rt::guiRgb(201, 36, 36));
  EXPECT_EQ(rt::guiGetItemColor(t, 2, rt::kGuiColorFront), rt::guiRgb(255, 139, 0));
  EXPECT_TRUE(rt::guiGetItemState(t, 2) & rt::kGuiTreeItemExpanded);
  EXPECT_NE(rt::guiGetItemImage(t, 1), 0);
  EXPECT_FALSE(rt::guiHidden(g("#BUT_LOG_ABBRECHEN")));
  EXPECT_EQ(rt::guiGetText(g("#BUT_LOG_WEITER")), "Fortsetzen");
  EXPECT_TRUE(gDecisions.empty());
  std::string png = rt::sysTempDir() + "quv-grabs/";
  rt::fsMakeDirs(png);
  // The picture is for looking at; no expectation compares it.
  rt::guiWindowScreenshot(kUiWinMain, png + "protocol-panel.png");

  click("#BUT_LOG_WEITER");
  ASSERT_EQ(gDecisions.size(), 1u);
  // The page in the pair is the importer's, which shows that the panel left the stack before its
  // event was handled.
  EXPECT_EQ(gDecisions[0], std::make_pair(kImporterPage, kLogContinue));
  EXPECT_EQ(logPanelProtocol(), "");
  EXPECT_EQ(uiContainerStack(3), kImporterPage);
  // A second press of the closed panel's button decides nothing more.
  click("#BUT_LOG_WEITER");
  EXPECT_EQ(gDecisions.size(), 1u);
  EXPECT_EQ(uiContainerStack(3), kImporterPage);
}

TEST_F(LogPanelTest, DetailsOfTheSelectedEntryAndDeletingIt) {
  fill();
  logPanel(4, "wkMeldImport", 0);
  pump();
  std::int64_t t = g("#TRE_LOG_LISTE");
  // Nothing chosen: nothing to delete.
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_LOG_LOESCHEN")));
  // The selection is set from code, so the change event is posted by hand to make the panel fill
  // in the details.
  rt::guiSetState(t, 1);  // "Zeile 7 fehlerhaft"
  rt::guiPostEvent(rt::kGuiEventGadget, 0, t, rt::kGuiTypeChange);
  pump();
  EXPECT_FALSE(rt::guiDisabled(g("#BUT_LOG_LOESCHEN")));
  EXPECT_EQ(rt::guiGetText(g("#TXT_LOG_DETAIL")), "Zeile 7 fehlerhaft");
  EXPECT_EQ(rt::guiGetText(g("#STR_LOG_CODE")), "E7");
  EXPECT_EQ(rt::guiGetText(g("#STR_LOG_VON")), "dsv");
  EXPECT_EQ(rt::guiGetText(g("#EDT_LOG_BESCHREIBUNG")), "Zeile 7 ist kein gültiger Datensatz.");
  EXPECT_FALSE(rt::guiDisabled(g("#EDT_LOG_BESCHREIBUNG")));

  click("#BUT_LOG_LOESCHEN");
  // Kind 6 shares bit 2 with the mask, so the count is 1 while the tree's error group, which wants
  // the exact kind, shows 0.
  EXPECT_EQ(logCount("wkMeldImport", 2), 1);  // the entry of kind 6 is left
  EXPECT_EQ(tree().front(), "Fehler (0)");
  EXPECT_EQ(rt::guiGetText(g("#STR_LOG_CODE")), "");
  EXPECT_TRUE(rt::guiDisabled(g("#EDT_LOG_BESCHREIBUNG")));
  // Later entries are reached at their new positions.
  rt::guiSetState(t, 3);  // "Zeit ignoriert"
  rt::guiPostEvent(rt::kGuiEventGadget, 0, t, rt::kGuiTypeChange);
  pump();
  // Deleting moved this entry from place 2 to place 1 in the protocol. With the old place the
  // panel would show "Fehler und Warnung zugleich" instead.
  EXPECT_EQ(rt::guiGetText(g("#EDT_LOG_BESCHREIBUNG")), "Die Zeit 1:2x,00 wurde ignoriert.");

  // A group item shows nothing and deleting then removes nothing.
  rt::guiSetState(t, 1);  // "Warnung (2)"
  rt::guiPostEvent(rt::kGuiEventGadget, 0, t, rt::kGuiTypeChange);
  pump();
  EXPECT_EQ(rt::guiGetText(g("#TXT_LOG_DETAIL")), "");
  EXPECT_TRUE(rt::guiDisabled(g("#BUT_LOG_LOESCHEN")));
  // The posted click gets past the disabled state, so the handler itself has to notice that a
  // group is selected. Four of the five entries remain.
  click("#BUT_LOG_LOESCHEN");
  EXPECT_EQ(logProtocol("wkMeldImport")->entries.size(), 4u);
}

TEST_F(LogPanelTest, CancelAndCloseRequestPostCancel) {
  fill();
  logPanel(4, "wkMeldImport", 0);
  pump();
  click("#BUT_LOG_ABBRECHEN");
  logPanel(4, "wkMeldImport", 0);
  pump();
  // The back arrow of the title bar asks the page to close itself.
  EXPECT_EQ(uiContainerClose(), 0);
  pump();
  EXPECT_EQ(gDecisions, (std::vector<std::pair<std::int64_t, std::int64_t>>{{kImporterPage, kLogCancel},
                                                                            {kImporterPage, kLogCancel}}));
  EXPECT_EQ(uiContainerStack(3), kImporterPage);
}

// The last argument 1 leaves no choice to the user: the cancel button is hidden, the other is
// renamed, and the importer still receives the ordinary continue event.
TEST_F(LogPanelTest, CloseOnlyHasOneButtonThatContinues) {
  fill();
  logPanel(4, "wkMeldImport", 1);
  pump();
  EXPECT_TRUE(rt::guiHidden(g("#BUT_LOG_ABBRECHEN")));
  EXPECT_EQ(rt::guiGetText(g("#BUT_LOG_WEITER")), "Schließen");
  click("#BUT_LOG_WEITER");
  EXPECT_EQ(gDecisions, (std::vector<std::pair<std::int64_t, std::int64_t>>{{kImporterPage, kLogContinue}}));
}

// The importer can use one path for both cases, because an empty protocol answers with the same
// event as a pressed button. Only the return value 0 tells it that no decision will come.
TEST_F(LogPanelTest, EmptyProtocolContinuesAtOnceThroughTheQueueAndMissingOneDoesNothing) {
  logCreate("wkMeldImport");
  EXPECT_EQ(logPanel(4, "wkMeldImport", 0), 1);
  // Posted, not called: nothing has arrived before the loop runs.
  EXPECT_TRUE(gDecisions.empty());
  pump();
  EXPECT_EQ(gDecisions, (std::vector<std::pair<std::int64_t, std::int64_t>>{{kImporterPage, kLogContinue}}));
  EXPECT_EQ(uiContainerStack(3), kImporterPage);  // the panel was never shown

  EXPECT_EQ(logPanel(4, "gibtEsNicht", 0), 0);
  // The protocol exists here, so it is the unknown operation 7 that is refused.
  EXPECT_EQ(logPanel(7, "wkMeldImport", 0), 0);
  pump();
  EXPECT_EQ(gDecisions.size(), 1u);
}

// The tree still shows the old items after the protocol is gone, so an entry can be chosen that no
// longer has data. Details and deleting must look the protocol up again, and cancelling must still
// reach the importer.
TEST_F(LogPanelTest, ProtocolRemovedWhileShownLeavesThePanelUsable) {
  fill();
  logPanel(4, "wkMeldImport", 0);
  pump();
  logRegistry(2, "wkMeldImport");
  std::int64_t t = g("#TRE_LOG_LISTE");
  rt::guiSetState(t, 1);
  rt::guiPostEvent(rt::kGuiEventGadget, 0, t, rt::kGuiTypeChange);
  pump();
  EXPECT_EQ(rt::guiGetText(g("#TXT_LOG_DETAIL")), "");
  click("#BUT_LOG_LOESCHEN");
  click("#BUT_LOG_ABBRECHEN");
  EXPECT_EQ(gDecisions, (std::vector<std::pair<std::int64_t, std::int64_t>>{{kImporterPage, kLogCancel}}));
}

}  // namespace

namespace {

// Return presses "Fortsetzen", the page's default button, where the panel put the focus; the button
// with the focus ("Abbrechen" after Tab) is pressed by Return; in the details nothing is.
TEST_F(LogPanelTest, ReturnPressesTheDefaultOrTheFocusedButton) {
  // Sends a real key press to the widget with the focus, unlike click(), since the way from key to
  // button is what is tested. The assertion leaves only the lambda, so the test goes on and its
  // decision counts must catch a press that never happened.
  auto pressReturn = [] {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_Return);
    QTest::qWait(5);
    pump();
  };
  // Qt reports no focus widget while none of the application's windows is active, and the wait
  // gives the activation time to arrive.
  rt::guiWindowActivate(kUiWinMain);
  QTest::qWait(20);
  fill();
  logPanel(4, "wkMeldImport", 0);
  pump();
  pressReturn();
  ASSERT_EQ(gDecisions.size(), 1u);
  EXPECT_EQ(gDecisions[0], std::make_pair(kImporterPage, kLogContinue));

  // In the details, whose frame has a button of its own, Return presses nothing.
  logPanel(4, "wkMeldImport", 0);
  pump();
  rt::guiSetFocus(g("#STR_LOG_CODE"));
  pressReturn();
  EXPECT_EQ(gDecisions.size(), 1u);
  // The panel is still open, because Return in the details decided nothing, so it need not be
  // opened again.
  rt::guiSetFocus(g("#BUT_LOG_WEITER"));
  pressReturn();
  ASSERT_EQ(gDecisions.size(), 2u);
  EXPECT_EQ(gDecisions[1].second, kLogContinue);

  logPanel(4, "wkMeldImport", 0);
  pump();
  // Here the focused button has to win over the page's default one, or the decision would be to
  // continue.
  rt::guiSetFocus(g("#BUT_LOG_ABBRECHEN"));
  pressReturn();
  ASSERT_EQ(gDecisions.size(), 3u);
  EXPECT_EQ(gDecisions[2].second, kLogCancel);
}

}  // namespace
