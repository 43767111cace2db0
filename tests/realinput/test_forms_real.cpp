// The meet editor's event form under the user's real clicks and keys, sent by the test's X server:
// a fee typed into an event and left for another event, for another page by the menu, and by
// Alt+F4 is stored or asked about ("Ja" stores it for its own event, Escape keeps it on the form);
// a look at another tab of the meet keeps it without a question.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "../club/verein_page_test.h"
#include "../common/real_input.h"
#include "../ui/quitting.h"
#include "ui/uiForm.h"

namespace {

class FormsReal : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"verdef", "veverein"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    prefsInt("Exit-Frage", 1, 0);
    club({"INSERT INTO veranstaltung (id, name, datumvon, datumbis, kontakt) VALUES (0, 'Juni', 20250610, 20250610, "
          "-1)",
          "INSERT INTO abschnitt (id, veranstaltung, nr, datum) VALUES (0, 0, 1, 20250610)",
          "INSERT INTO wettkampf (id, nr, abschnitt, anz, laenge, schwimmart, gens, art, bestenliste, sortpos, "
          "veranstaltung) VALUES (0, 1, 0, 1, 100, 0, 1, 0, 0, 1, 0), (1, 2, 0, 1, 200, 0, 1, 0, 0, 2, 0)"});
    menu(9);
    ASSERT_EQ(uiContainerStack(3), id("#CON_VERDEF"));
    realinput::activate(rt::guiGadgetWidget(id("#CON_VERDEF")));
    choose("#COM_VERDEF_VERANSTALTUNG", 1);
    realinput::click(rt::guiGadgetWidget(id("#BUT_VERDEF_BEARBEITEN")));
    pump();
    ASSERT_EQ(text("#BUT_VERDEF_BEARBEITEN"), "beenden");
    tab(2);
    event(0);
  }
  static QTabWidget* panel() { return qobject_cast<QTabWidget*>(rt::guiGadgetWidget(id("#PAN_VERDEF_MAIN"))); }
  static void tab(int index) {
    ASSERT_NE(panel(), nullptr);
    realinput::clickTab(panel(), index);
    pump();
    ASSERT_EQ(state("#PAN_VERDEF_MAIN"), index);
  }
  static QTreeWidget* events() {
    return qobject_cast<QTreeWidget*>(rt::guiGadgetWidget(id("#LII_VERDEF_WETTKAEMPFE")));
  }
  static void event(int row) {
    realinput::clickRow(events(), row);
    pump();
  }
  // The inner tab of the event form that holds the fee ("Meldegeld"), clicked as the user does.
  static QTabWidget* feeTabs() {
    for (QWidget* w = rt::guiGadgetWidget(id("#STR_VERDEF_WKMGBETRAG")); w; w = w->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && tabs != panel()) return tabs;
    return nullptr;
  }
  static void feeTab(bool shown) {
    QTabWidget* tabs = feeTabs();
    ASSERT_NE(tabs, nullptr);
    int index = 0;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->widget(i)->isAncestorOf(rt::guiGadgetWidget(id("#STR_VERDEF_WKMGBETRAG")))) index = i;
    realinput::clickTab(tabs, shown ? index : 0);
    pump();
  }
  static void fee(const std::string& typed) {
    if (!rt::guiGadgetWidget(id("#STR_VERDEF_WKMGBETRAG"))->isVisible()) feeTab(true);
    realinput::click(rt::guiGadgetWidget(id("#STR_VERDEF_WKMGBETRAG")));
    realinput::press(Qt::Key_A, Qt::ControlModifier);
    realinput::type(typed);
    pump();
  }
  static std::vector<std::string> fees() { return q("SELECT meldegeld FROM wettkampf ORDER BY id"); }
  // An action of the user while the boxes it shows are answered (1 "Ja", 2 "Nein", kEscapeBox).
  static std::vector<uitest::BoxInfo> answered(const std::function<void()>& action, int answer) {
    return uitest::answeringOne(action, answer);
  }
  static bool asks(const std::vector<uitest::BoxInfo>& boxes) {
    return boxes.size() == 1 &&
           (boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?") != std::string::npos;
  }
};

TEST_F(FormsReal, ATypedFeeIsStoredOrAskedAboutOnAnotherEventAnotherPageAndAltF4) {
  const std::vector<std::string> before = fees();
  // Another tab of the event and of the meet, and back: nothing asked, the fee stays.
  fee("7,5");
  {
    uitest::Script stray;
    refuseBoxes(stray);
    feeTab(false);
    feeTab(true);
    tab(1);
    tab(2);
  }
  EXPECT_EQ(text("#STR_VERDEF_WKMGBETRAG"), "7,5");
  EXPECT_EQ(fees(), before);

  // Another event: Escape keeps the first event with the fee, "Ja" stores it for the first event.
  auto boxes = answered([] { event(1); }, uitest::kEscapeBox);
  EXPECT_TRUE(asks(boxes));
  EXPECT_EQ(state("#LII_VERDEF_WETTKAEMPFE"), 0);
  EXPECT_EQ(text("#STR_VERDEF_WKMGBETRAG"), "7,5");
  boxes = answered([] { event(1); }, 1);
  EXPECT_TRUE(asks(boxes));
  EXPECT_EQ(fees(), (std::vector<std::string>{"750", before[1]}));
  EXPECT_EQ(state("#LII_VERDEF_WETTKAEMPFE"), 1);

  // Another page by the menu: "Nein" lets the fee go.
  fee("9");
  boxes = answered([] { menu(20); }, 2);
  EXPECT_TRUE(asks(boxes));
  EXPECT_EQ(uiContainerStack(3), id("#CON_VEVEREIN"));
  EXPECT_EQ(fees(), (std::vector<std::string>{"750", before[1]}));
}

TEST_F(FormsReal, AltF4AsksBeforeATypedFeeGoes) {
  const std::vector<std::string> before = fees();
  fee("3,2");
  auto boxes = uitest::quitAnswering({uitest::kEscapeBox});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_EQ(text("#STR_VERDEF_WKMGBETRAG"), "3,2");
  EXPECT_EQ(fees(), before);

  realinput::activate(rt::guiGadgetWidget(id("#CON_VERDEF")));
  boxes = uitest::quitAnswering({1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(sysExit(-1), 1);
  EXPECT_EQ(fees(), (std::vector<std::string>{"320", before[1]}));
}

// Escape on the question whether to save, then the correction typed at once: the field asked about
// comes back with its whole text selected and takes the correction in place of what it showed, also
// where the step that asked was not the typing's next (the caret moved first).
TEST_F(FormsReal, AfterEscapeOnTheQuestionTheCorrectionTypedAtOnceReplacesTheField) {
  fee("7,5");
  realinput::press(Qt::Key_Left);
  realinput::press(Qt::Key_Left);
  auto boxes = answered([] { menu(20); }, uitest::kEscapeBox);
  EXPECT_TRUE(asks(boxes));
  ASSERT_EQ(uiContainerStack(3), id("#CON_VERDEF"));
  EXPECT_TRUE(realinput::waitUntil([] { return rt::guiGetFocus() == id("#STR_VERDEF_WKMGBETRAG"); }));
  realinput::type(std::string("9"));
  pump();
  EXPECT_EQ(text("#STR_VERDEF_WKMGBETRAG"), "9");
  EXPECT_TRUE(uiFormChanged(id("#BUT_VERDEF_WKAENDERN")));
}

// The same for a date: the session's date typed, the caret moved, Escape on the question; the date
// typed at once replaces the one shown and is the one stored.
TEST_F(FormsReal, AfterEscapeOnTheQuestionADateTypedAtOnceReplacesTheDate) {
  tab(1);
  realinput::clickRow(qobject_cast<QTreeWidget*>(rt::guiGadgetWidget(id("#LII_VERDEF_ABSCHNITTE"))), 0);
  pump();
  QWidget* date = rt::guiGadgetWidget(id("#DAT_VERDEF_ABSDATUM"));
  auto* line = date->findChild<QDateTimeEdit*>()->findChild<QLineEdit*>();
  realinput::click(line, QPoint(line->width() - 4, line->height() / 2));
  realinput::type(std::string("11.06.2025"));
  realinput::press(Qt::Key_Left);
  realinput::press(Qt::Key_Left);
  pump();
  ASSERT_EQ(uiDateGet(id("#DAT_VERDEF_ABSDATUM")), 20250611) << line->text().toStdString() << " focus " << rt::guiGetFocus();
  ASSERT_TRUE(uiFormChanged(id("#BUT_VERDEF_ABSAENDERN")));
  auto boxes = answered([] { menu(20); }, uitest::kEscapeBox);
  EXPECT_TRUE(asks(boxes));
  ASSERT_EQ(uiContainerStack(3), id("#CON_VERDEF"));
  EXPECT_TRUE(realinput::waitUntil([] { return rt::guiGetFocus() == id("#DAT_VERDEF_ABSDATUM"); }));
  realinput::type(std::string("10.06.2025"));
  realinput::press(Qt::Key_Tab);
  pump();
  EXPECT_EQ(uiDateGet(id("#DAT_VERDEF_ABSDATUM")), 20250610);
}

// The blocked main window activated while the question is open (the second click of a double click
// that asked, a click into the window): the box takes the keyboard, and Escape answers it.
TEST_F(FormsReal, AClickIntoTheBlockedWindowLeavesTheKeyboardWithTheQuestion) {
  fee("7,5");
  std::vector<uitest::BoxInfo> boxes;
  bool clicked = false;
  uitest::Script script;
  script.add([&] {
    if (!uitest::boxOpen()) return false;
    boxes.push_back(uitest::readBox());
    QWidget* other = rt::guiGadgetWidget(id("#STR_VERDEF_WKNUMMER"));
    if (!other->isVisible()) other = rt::guiGadgetWidget(id("#LII_VERDEF_WETTKAEMPFE"));
    realinput::click(other, QPoint(4, 4));
    clicked = true;
    return true;
  });
  script.add([] {
    if (!realinput::waitUntil([] { return rt::guiActiveWindow() == kUiWinMessage; }, 10000)) return false;
    realinput::press(Qt::Key_Escape);
    return true;
  });
  script.add([] { return !uitest::boxOpen(); });
  script.start();
  event(1);
  EXPECT_TRUE(script.waitFinished(60000));
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(asks(boxes));
  // Escape kept the event with the fee.
  EXPECT_EQ(state("#LII_VERDEF_WETTKAEMPFE"), 0);
  EXPECT_EQ(text("#STR_VERDEF_WKMGBETRAG"), "7,5");
}

}  // namespace
