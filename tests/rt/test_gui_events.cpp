// Event model: clicks, changes, timers, posted events, bindings, menus, shortcuts, key filter.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <thread>

#include "rt/gui/gui_qt.h"
#include "test_gui_util.h"

using namespace rt;
using namespace guitest;

namespace {

// Every test starts with window 0 open at 500 by 300, active, and with an emptied event queue, so
// gadgets can be put into window 0 at once and what arrives later stems from the test's own steps.
class GuiEvents : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    openWindow(0, 500, 300);
    guiWindowActivate(0);
    // Keyboard focus needs an active window. When this assertion fails, googletest skips the test
    // body, so no test goes on to type into an unfocused window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(guiWindowWidget(0)));
    drain();
  }
};

// The gadget is created with a fixed number, 327, and the real mouse click goes to its Qt widget;
// the event must come back through the wait with that number as its object.
TEST_F(GuiEvents, ClickArrivesThroughTheWait) {
  long long b = guiGadgetCreate(GuiKind::Button, 327, 0, 10, 10, 100, 30, "OK");
  drain();
  QTest::mouseClick(guiGadgetWidget(b), Qt::LeftButton);
  GuiEvent e = waitFor(kGuiEventGadget, b, 2000, kGuiTypeLeftClick);
  EXPECT_EQ(e.kind, kGuiEventGadget);
  EXPECT_EQ(e.window, 0);
  EXPECT_EQ(e.object, 327);
  // One click, one event: the mouse filter keeps to links and pictures, the button reports its own.
  EXPECT_FALSE(contains(drain(100), kGuiEventGadget, b, kGuiTypeLeftClick));
}

TEST_F(GuiEvents, UserEditsChangeButProgramWritesDoNot) {
  long long s = guiGadgetCreate(GuiKind::String, 10, 0, 10, 10, 200, 24);
  long long c = guiGadgetCreate(GuiKind::ComboBox, 11, 0, 10, 50, 200, 24);
  guiAddItem(c, -1, "a");
  guiAddItem(c, -1, "b");
  drain();
  guiSetText(s, "vom Programm");
  guiSetState(c, 1);
  // Both controls are looked up in one collected list, because draining takes the events out and a
  // second drain could no longer find them.
  std::vector<GuiEvent> quiet = drain(30);
  EXPECT_FALSE(contains(quiet, kGuiEventGadget, s, kGuiTypeChange));
  EXPECT_FALSE(contains(quiet, kGuiEventGadget, c, kGuiTypeChange));

  guiSetFocus(s);
  GuiEvent focus = waitFor(kGuiEventGadget, s, 2000, kGuiTypeFocus);
  EXPECT_EQ(focus.type, kGuiTypeFocus);
  // The key goes to whichever widget Qt has focused. The expected "vom Programmx" also shows that
  // taking the focus neither selects the old text nor moves the cursor to its start.
  QTest::keyClicks(static_cast<QWidget*>(QApplication::focusWidget()), "x");
  EXPECT_EQ(waitFor(kGuiEventGadget, s, 2000, kGuiTypeChange).type, kGuiTypeChange);
  EXPECT_EQ(guiGetText(s), "vom Programmx");
  // Moving the focus to the combo box is what makes the string gadget report its loss, so the wait
  // below is still for s and not for c.
  guiSetFocus(c);
  EXPECT_EQ(waitFor(kGuiEventGadget, s, 2000, kGuiTypeLostFocus).type, kGuiTypeLostFocus);
}

TEST_F(GuiEvents, ListClicksDoubleClicksAndColumnClicks) {
  long long l = guiGadgetCreate(GuiKind::ListIcon, 12, 0, 10, 10, 300, 200, "Name");
  guiAddColumn(l, -1, "Zeit", 100);
  guiAddItem(l, -1, "Anna\n1:00,00");
  // Lets Qt work off pending show and layout events before item rectangles are read from the tree.
  QTest::qWait(10);
  drain();
  auto* tree = static_cast<QTreeWidget*>(guiGadgetWidget(l));
  // visualItemRect gives viewport coordinates, which is why the clicks go to the viewport and not
  // to the tree widget itself.
  QPoint row = tree->visualItemRect(tree->topLevelItem(0)).center();
  QTest::mouseDClick(tree->viewport(), Qt::RightButton, {}, row);
  EXPECT_EQ(waitFor(kGuiEventGadget, l, 2000, kGuiTypeRightDoubleClick).type, kGuiTypeRightDoubleClick);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row);
  // A single click has to yield both a change and a left click; with everything gathered in one
  // list, the order of the two does not matter.
  std::vector<GuiEvent> events = drain(30);
  EXPECT_TRUE(contains(events, kGuiEventGadget, l, kGuiTypeChange)) << "the user selected a row";
  EXPECT_TRUE(contains(events, kGuiEventGadget, l, kGuiTypeLeftClick));
  QHeaderView* header = tree->header();
  // The click lands 10 pixels inside the second section. Sections count from 0, so the event's
  // data is expected to be 1.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 10, 5));
  GuiEvent col = waitFor(kGuiEventGadget, l, 2000, kGuiTypeColumnClick);
  EXPECT_EQ(col.type, kGuiTypeColumnClick);
  EXPECT_EQ(col.data, 1);
}

TEST_F(GuiEvents, TimerFiresAndDoesNotPileUp) {
  ASSERT_TRUE(guiTimerAdd(0, 1, 20));
  GuiEvent e = waitFor(kGuiEventTimer, 1, 2000);
  EXPECT_EQ(e.kind, kGuiEventTimer);
  EXPECT_EQ(e.window, 0);
  // a long operation that pumps events without taking them: one timer event waits, not many
  QElapsedTimer t;
  // With a 20 ms interval the timer comes due about seven times in these 150 ms (150 / 20 = 7.5),
  // yet a single event may wait in the queue.
  t.start();
  while (t.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Counted in the queue itself: draining pumps again, and under load the timer may fire once more.
  EXPECT_EQ(guiPendingEvents(), 1u);
  // Removing the timer may leave its last event queued. The first drain throws that away, so a
  // timer event in the second one could only come from a timer still running.
  guiTimerRemove(0, 1);
  drain();
  std::vector<GuiEvent> after = drain(80);
  EXPECT_FALSE(contains(after, kGuiEventTimer, 1));
}

TEST_F(GuiEvents, PostedEventFromAnotherThreadWakesTheWait) {
  // The pause gives the main thread time to enter guiWaitEvent, so the post has to wake a sleeping
  // wait and does not just fill the queue beforehand.
  std::thread worker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    guiPostEvent(kGuiEventFirstCustomValue + 1, 0, 0, 2, 4711);
  });
  GuiEvent e;
  // Other events may arrive first and are passed over until the custom kind turns up. If a post
  // from another thread did not wake the wait, the test would hang here.
  do {
    e = guiWaitEvent(-1);  // no time-out: only the posted event can end this
  } while (e.kind != kGuiEventFirstCustomValue + 1);
  // A std::thread that is still joinable when destroyed ends the program, so the join comes before
  // the checks.
  worker.join();
  EXPECT_EQ(e.type, 2);
  EXPECT_EQ(e.data, 4711);
}

TEST_F(GuiEvents, WaitWithTimeoutReturnsNothingInTime) {
  // A leftover event would end the timed wait early and spoil the measurement.
  drain(20);
  QElapsedTimer t;
  t.start();
  GuiEvent e = guiWaitEvent(60);
  qint64 ms = t.elapsed();
  EXPECT_EQ(e.kind, kGuiEventNone);
  // The lower bound sits 5 ms under the requested 60 to allow for timer rounding; the upper one is
  // wide so that a loaded machine still passes.
  EXPECT_GE(ms, 55);
  EXPECT_LT(ms, 1000);
  EXPECT_EQ(guiWaitEvent(0).kind, kGuiEventNone);
}

// Bound procedures run while guiWaitEvent takes an event, and the event is still returned to the
// caller. Of the three posts, the one for 269 matches no binding, 313 records its type 6, and the
// menu event records -71; the minus sign tells the two procedures apart in the list.
TEST_F(GuiEvents, PostedEventsKeepOrderAndBoundProceduresSeeThem) {
  std::vector<long long> seen;
  // A -1 in a binding matches any value: this one accepts every type from gadget 313 in window 0,
  // the next one every menu event.
  long long id = guiBind(kGuiEventGadget, 0, 313, -1, [&] { seen.push_back(guiCurrentEvent().type); });
  long long any = guiBind(kGuiEventMenu, -1, -1, -1, [&] { seen.push_back(-guiCurrentEvent().object); });
  guiPostEvent(kGuiEventGadget, 0, 269, 0x40000);
  guiPostEvent(kGuiEventGadget, 0, 313, 6);
  guiPostEvent(kGuiEventMenu, 0, 71);
  GuiEvent a = guiWaitEvent(0), b = guiWaitEvent(0), c = guiWaitEvent(0);
  EXPECT_EQ(a.object, 269);
  EXPECT_EQ(a.type, 0x40000);
  EXPECT_EQ(b.object, 313);
  EXPECT_EQ(c.kind, kGuiEventMenu);
  EXPECT_EQ(seen, (std::vector<long long>{6, -71}));
  // The current event stays readable after its procedure has returned, until another one is taken.
  EXPECT_EQ(guiCurrentEvent().object, 71);
  // Both procedures hold a reference to the local vector, so they must be unbound before the test
  // ends. The post that follows shows that the list no longer grows.
  guiUnbind(id);
  guiUnbind(any);
  guiPostEvent(kGuiEventGadget, 0, 313, 6);
  guiWaitEvent(0);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GuiEvents, EventsOfAClosedWindowKeepItsNumber) {
  openWindow(3, 200, 100);
  drain();
  // The event is queued while window 3 exists and taken after it is gone. It keeps the number 3,
  // and its mouse position reads 0 because there is no window left to measure against.
  guiPostEvent(kGuiEventGadget, 3, 323, 0);
  guiWindowClose(3);
  GuiEvent e = guiWaitEvent(0);
  EXPECT_EQ(e.window, 3);
  EXPECT_FALSE(guiWindowExists(e.window));
  EXPECT_EQ(e.mouseX, 0);
  EXPECT_EQ(e.mouseY, 0);
}

TEST_F(GuiEvents, CloseRequestIsAnEventNotAClose) {
  // Closing the Qt window stands for the user's click on the close button. The window must stay
  // open and visible, since closing is left to the program that takes the event.
  guiWindowWidget(0)->close();
  GuiEvent e = waitFor(kGuiEventCloseWindow, 0, 2000);
  EXPECT_EQ(e.kind, kGuiEventCloseWindow);
  EXPECT_EQ(e.window, 0);
  EXPECT_TRUE(guiWindowExists(0));
  EXPECT_FALSE(guiWindowHidden(0));
}

TEST_F(GuiEvents, WindowSizedWhileHiddenReportsItsSizeWhenShown) {
  // Counts for window 5 alone, so size events of the fixture's window 0 cannot disturb the exact
  // numbers expected below.
  auto sizeEvents = [](const std::vector<GuiEvent>& events) {
    return std::count_if(events.begin(), events.end(),
                         [](const GuiEvent& e) { return e.kind == kGuiEventSizeWindow && e.window == 5; });
  };
  ASSERT_TRUE(guiWindowOpen(5, 0, 0, 300, 200, "", kGuiWindowInvisible));
  // The size changes from 300 by 200 to 400 by 250 while the window is invisible; the report is
  // held back until the first showing and then comes exactly once.
  guiWindowResize(5, 10, 10, 400, 250);
  EXPECT_EQ(sizeEvents(drain(50)), 0);
  guiWindowHide(5, false);
  EXPECT_EQ(sizeEvents(drain(100)), 1);
  guiWindowHide(5, true);
  guiWindowHide(5, false);  // shown again at the same size: nothing to report
  EXPECT_EQ(sizeEvents(drain(100)), 0);
  guiWindowClose(5);
}

TEST_F(GuiEvents, MenuBarsSwapItemsFireAndCanBeDisabled) {
  // The title and item calls carry no menu number: they add to the menu created last, so each menu
  // has to be filled before the next one is created.
  ASSERT_TRUE(guiMenuCreate(0, 0));
  guiMenuTitle("&QUV");
  guiMenuItem(3, "Einstellungen");
  guiMenuBar();
  guiMenuItem(8, "Beenden");
  guiMenuTitle("&Training");
  guiMenuOpenSub("Tests");
  guiMenuItem(17, "Testdokumentation");
  guiMenuCloseSub();
  guiMenuItem(34, "Sportler");
  ASSERT_TRUE(guiMenuCreate(1, 0));
  guiMenuTitle("&QUV");
  guiMenuItem(42, "Beenden");
  // Creating menu 1 for the same window has pushed menu 0 off it, though menu 0 still exists and
  // can be attached again.
  EXPECT_EQ(guiMenuAttached(0), 1);
  guiMenuDetach(0);
  guiMenuAttach(0, 0);
  EXPECT_EQ(guiMenuAttached(0), 0);
  // Menu 0 has two titles and menu 1 just one, so the count also proves which bar is showing.
  EXPECT_EQ(guiWindowWidget(0)->menuBar()->actions().size(), 2);

  ASSERT_TRUE(guiMenuCreatePopup(3, 0));
  guiMenuItem(67, "Vereinsmodus");
  guiMenuItem(68, "Wettkampfmodus");
  guiMenuItemSetState(3, 67, true);
  EXPECT_TRUE(guiMenuItemState(3, 67));
  EXPECT_FALSE(guiMenuItemState(3, 68));

  guiMenuItemDisable(0, 34, true);
  EXPECT_TRUE(guiMenuItemDisabled(0, 34));
  EXPECT_FALSE(guiMenuTrigger(0, 34));
  EXPECT_FALSE(guiMenuItemExists(0, 35));
  drain();
  int modeCalls = 0;
  long long bind = guiBind(kGuiEventMenu, 0, 68, -1, [&] { ++modeCalls; });
  // Item 17 sits in a submenu and is found by its number all the same. The popup item 68 is fired
  // through its QAction, as a user's choice would; its event reaches the binding for window 0,
  // while item 17 leaves modeCalls untouched.
  ASSERT_TRUE(guiMenuTrigger(0, 17));
  guiMenuQAction(3, 68)->trigger();
  GuiEvent a = guiWaitEvent(0), b = guiWaitEvent(0);
  EXPECT_EQ(a.kind, kGuiEventMenu);
  EXPECT_EQ(a.object, 17);
  EXPECT_EQ(b.object, 68);
  EXPECT_EQ(modeCalls, 1);
  guiUnbind(bind);
  guiMenuItemSetText(0, 3, "Einstellungen...");
  EXPECT_EQ(guiMenuItemText(0, 3), "Einstellungen...");
}

TEST_F(GuiEvents, ShortcutsSendMenuItemsUntilRemoved) {
  long long s = guiGadgetCreate(GuiKind::String, 30, 0, 10, 10, 200, 24);
  guiSetFocus(s);
  QTest::qWait(10);
  drain();
  guiShortcutAdd(0, kGuiKeyEscape, 71);
  // Modifiers are joined to the key code with a bitwise or, and the same combined value comes back
  // as the event's data.
  guiShortcutAdd(0, 'E' | kGuiKeyShift | kGuiKeyAlt, 75);
  guiShortcutAdd(0, kGuiKeyInsert, 70);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, Qt::Key_E, Qt::ShiftModifier | Qt::AltModifier);
  const GuiEvent alt = waitFor(kGuiEventMenu, 75, 1000);
  EXPECT_EQ(alt.object, 75);
  EXPECT_EQ(alt.data, 'E' | kGuiKeyShift | kGuiKeyAlt) << "the key rides along";
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_EQ(waitFor(kGuiEventMenu, 71, 1000).data, kGuiKeyEscape);
  QTest::keyClick(focus, Qt::Key_Insert);
  EXPECT_EQ(waitFor(kGuiEventMenu, 70, 1000).data, kGuiKeyInsert);
  EXPECT_EQ(guiGetText(s), "") << "shortcut keys do not reach the control";
  guiShortcutRemove(0, kGuiKeyInsert);
  EXPECT_FALSE(guiShortcutExists(0, kGuiKeyInsert));
  QTest::keyClick(focus, Qt::Key_Insert);
  EXPECT_FALSE(contains(drain(30), kGuiEventMenu, 70));
  // plain letters still type
  QTest::keyClick(focus, Qt::Key_E);
  // E is bound with Shift and Alt only, so E without modifiers is no shortcut and types a small e.
  EXPECT_EQ(guiGetText(s), "e");
}

TEST_F(GuiEvents, KeyFilterSeesKeysFirstAndMaySwallowThem) {
  long long s = guiGadgetCreate(GuiKind::String, 31, 0, 10, 10, 200, 24);
  long long other = guiGadgetCreate(GuiKind::String, 32, 0, 10, 50, 200, 24);
  guiSetFocus(s);
  QTest::qWait(10);
  std::vector<GuiKey> keys;
  int tabMode = 1;
  // Returning true swallows the key before the control sees it. M and ü are taken this way, so of
  // the three keys typed the field receives just the x.
  guiSetKeyFilter([&](const GuiKey& k) {
    keys.push_back(k);
    // keyClick sends a press and a release, and the filter is called for both: M fills keys[0] and
    // keys[1], and the press of ü is keys[2]. Releases are recorded but passed on.
    if (!k.down) return false;
    if (k.ch == 9 && tabMode) {
      guiPostEvent(kGuiEventMenu, 0, 79);
      return true;
    }
    return k.ch == 'M' || k.ch == 252;  // taken as type-ahead
  });
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, Qt::Key_M);
  QTest::keyClick(focus, Qt::Key_Udiaeresis);
  QTest::keyClick(focus, Qt::Key_X);
  EXPECT_EQ(guiGetText(s), "x");
  ASSERT_GE(keys.size(), 2u);
  EXPECT_TRUE(keys[0].down);
  EXPECT_EQ(keys[0].ch, 'M');
  EXPECT_EQ(keys[0].gadget, s);
  EXPECT_EQ(keys[0].window, 0);
  EXPECT_EQ(keys[2].ch, 252);
  QTest::keyClick(focus, Qt::Key_Tab);
  EXPECT_EQ(waitFor(kGuiEventMenu, 79, 1000).object, 79);
  EXPECT_EQ(guiGetFocus(), s) << "Tab was taken, the focus stays";
  // The filter reads tabMode by reference, so it now lets Tab through and Qt moves the focus to
  // the second field.
  tabMode = 0;
  QTest::keyClick(focus, Qt::Key_Tab);
  EXPECT_EQ(guiGetFocus(), other);
}

TEST_F(GuiEvents, CanvasMouseEventsCarryPositions) {
  long long c = guiGadgetCreate(GuiKind::Canvas, 313, 0, 20, 20, 50, 30, "", kGuiCanvasKeyboard);
  QTest::qWait(10);
  drain();
  QWidget* w = guiGadgetWidget(c);
  // Positions count from the canvas's own corner: the press is reported as 12, 7 although the
  // canvas lies at 20, 20 in the window.
  QTest::mousePress(w, Qt::LeftButton, {}, QPoint(12, 7));
  EXPECT_EQ(waitFor(kGuiEventGadget, c, 1000, kGuiTypeLeftButtonDown).type, kGuiTypeLeftButtonDown);
  EXPECT_EQ(guiCanvasMouseX(c), 12);
  EXPECT_EQ(guiCanvasMouseY(c), 7);
  QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(14, 9));
  EXPECT_EQ(waitFor(kGuiEventGadget, c, 1000, kGuiTypeLeftButtonUp).type, kGuiTypeLeftButtonUp);
  EXPECT_EQ(guiCanvasMouseX(c), 14);
  // Only a new width is given. The canvas must report the resize, and its image must have grown
  // from 50 to 80 pixels too.
  guiGadgetResize(c, -1, -1, 80, -1);
  EXPECT_EQ(waitFor(kGuiEventGadget, c, 1000, kGuiTypeResize).type, kGuiTypeResize);
  EXPECT_EQ(guiCanvasQImage(c)->width(), 80);
}

TEST_F(GuiEvents, DragStartAndPrivateDrop) {
  long long tree = guiGadgetCreate(GuiKind::Tree, 40, 0, 10, 10, 200, 200);
  long long list = guiGadgetCreate(GuiKind::ListIcon, 41, 0, 220, 10, 200, 200, "An");
  guiAddItem(tree, -1, "Gruppe");
  guiEnableDrop(list, 0);
  QTest::qWait(10);
  drain();
  auto* t = static_cast<QTreeWidget*>(guiGadgetWidget(tree));
  QPoint at = t->visualItemRect(t->topLevelItem(0)).center();
  QTest::mousePress(t->viewport(), Qt::LeftButton, {}, at);
  // Qt starts a drag once the pointer has moved a minimum distance with the button held; 30 pixels
  // each way is well beyond the default.
  QTest::mouseMove(t->viewport(), at + QPoint(30, 30));
  EXPECT_EQ(waitFor(kGuiEventGadget, tree, 1000, kGuiTypeDragStart).type, kGuiTypeDragStart);
  QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, at + QPoint(30, 30));

  // a drop of the private type on the list becomes a drop event of the list
  auto* l = static_cast<QTreeWidget*>(guiGadgetWidget(list));
  QMimeData mime;
  // The payload is the number of the private type as text. It has to match the 0 enabled for the
  // list, and the drop event hands it back as data.
  mime.setData("application/x-quv-private", "0");
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(l->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(l->viewport(), &drop);
  GuiEvent e = waitFor(kGuiEventGadgetDrop, list, 1000);
  EXPECT_EQ(e.kind, kGuiEventGadgetDrop);
  EXPECT_EQ(e.data, 0);
  // another private type is refused
  QMimeData other;
  other.setData("application/x-quv-private", "3");
  QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &other, Qt::LeftButton, {});
  refused.ignore();
  QApplication::sendEvent(l->viewport(), &refused);
  // The drop is sent even though the drag was refused on entering, to show that the drop itself
  // checks the type again.
  QDropEvent drop2(QPointF(20, 20), Qt::CopyAction, &other, Qt::LeftButton, {});
  QApplication::sendEvent(l->viewport(), &drop2);
  EXPECT_FALSE(contains(drain(20), kGuiEventGadgetDrop, list));
}

TEST_F(GuiEvents, EventConstantsHaveTheirRegisteredNames) {
  // Looking up a missing name in the map yields 0, and since no expected value is 0, a constant
  // that was not registered fails its check.
  std::map<std::string, long long> byName;
  for (const GuiConstant& c : guiEventConstants()) byName[c.name] = c.value;
  EXPECT_EQ(byName["#KX_Event_Gadget"], 13100);
  EXPECT_EQ(byName["#KX_Event_Menu"], 13101);
  EXPECT_EQ(byName["#KX_Event_Timer"], 13110);
  EXPECT_EQ(byName["#KX_Event_CloseWindow"], 13116);
  EXPECT_EQ(byName["#KX_Event_SizeWindow"], 13118);
  EXPECT_EQ(byName["#KX_Event_FirstCustomValue"], 0x10000);
  EXPECT_EQ(byName["#KX_EventType_Change"], 768);
  EXPECT_EQ(byName["#KX_EventType_Focus"], 14000);
  EXPECT_EQ(byName["#KX_EventType_LostFocus"], 14001);
  EXPECT_EQ(byName["#KX_EventType_FirstCustomValue"], 0x40000);
}

}  // namespace
