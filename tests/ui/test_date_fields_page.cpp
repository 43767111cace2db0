// Every date field of every page, typed into with text that forms no date: the field keeps the date
// it had, so nothing a page saves from it changes.
#include <QApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "../common/typed_forms.h"
#include "../meet/meet_page_test.h"
#include "rt/date.h"
#include "rt/gui/gui_qt.h"
#include "save_question.h"
#include "user_keys.h"

namespace {

// The date fields of the pages, by page.
const std::vector<std::pair<const char*, std::vector<const char*>>>& dateFields() {
  static const std::vector<std::pair<const char*, std::vector<const char*>>> fields = {
      {"VEMELDEDIT", {"#DAT_VEMELDEDIT_ZEITRAUMVON", "#DAT_VEMELDEDIT_ZEITRAUMBIS"}},
      {"TESTDOKU", {"#DAT_TESTDOKU_DATVON", "#DAT_TESTDOKU_DATBIS"}},
      {"TESTNEU", {"#DAT_TESTNEU_DATUM"}},
      {"VESPNEU",
       {"#DAT_VESPNEU_GEBURTSDATUM", "#DAT_VESPNEU_STARTRECHT", "#DAT_VESPNEU_LIZENZ", "#DAT_VESPNEU_ATTEST"}},
      {"VESTARTR", {"#DAT_VESTARTR_VON", "#DAT_VESTARTR_BIS"}},
      {"TRWASSER", {"#DAT_TRWASSER_DATUM"}},
      {"VEPERSON", {"#DAT_VEPERSON_GEBVON", "#DAT_VEPERSON_GEBBIS", "#DAT_VEPERSON_GEBURTSDATUM"}},
      {"VEGRUPPE", {"#DAT_VEGRUPPE_TRAINERVON", "#DAT_VEGRUPPE_TRAINERBIS"}},
      {"VELIZENZ", {"#DAT_VELIZENZ_ABLAUF"}},
      {"VERDEF",
       {"#DAT_VERDEF_DATUMVON", "#DAT_VERDEF_DATUMBIS", "#DAT_VERDEF_MELDESCHLUSS", "#DAT_VERDEF_ABSDATUM"}},
      {"TRAUSW", {"#DAT_TRAUSW_VON", "#DAT_TRAUSW_BIS"}},
      {"WKSETZEN", {"#DAT_WKSETZEN_DATUM"}},
      {"WKSTAMM", {"#DAT_WKSTAMM_SPOGEBURT"}},
      {"NORMTAB", {"#DAT_NORMTAB_VON", "#DAT_NORMTAB_BIS"}},
      {"ZPUNKTE", {"#DAT_ZPUNKTE_DATUMVON", "#DAT_ZPUNKTE_DATUMBIS"}},
  };
  return fields;
}

class DateFieldsTest : public MeetPageTest {
 protected:
  void SetUp() override {
    MeetPageTest::SetUp();
    // The fields are set by the test between its steps: a form so changed is let go when left.
    letGo = std::make_unique<uitest::SaveQuestionAnswerer>(2);
  }
  void TearDown() override {
    letGo.reset();
    MeetPageTest::TearDown();
  }
  std::unique_ptr<uitest::SaveQuestionAnswerer> letGo;
  void addPageModules() override {
    MeetPageTest::addPageModules();
    for (const auto& [page, fields] : dateFields()) {
      std::string module = page;
      for (char& c : module) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      addModule(module);
    }
  }
};

TEST_F(DateFieldsTest, TextThatFormsNoDateKeepsTheDateInEveryDateField) {
  // No such day, no such month, letters, and digits that form no date; then a date.
  const char* const typed[] = {"31.09.2012", "12.13.2012", "ab.cd.efgh", "99999999", "01.02.2013"};
  int fieldsSeen = 0;
  for (const auto& [page, fields] : dateFields()) {
    show(std::string("#CON_") + page);
    for (const char* field : fields) {
      const std::int64_t g = id(field);
      ASSERT_GE(g, 0) << field;
      QWidget* widget = rt::guiGadgetWidget(g);
      ASSERT_NE(widget, nullptr) << field;
      auto* edit = widget->findChild<QDateTimeEdit*>();
      if (!edit) edit = qobject_cast<QDateTimeEdit*>(widget);
      ASSERT_NE(edit, nullptr) << field;
      ++fieldsSeen;
      for (const char* bad : typed) {
        SCOPED_TRACE(std::string(field) + " <- " + bad);
        rt::guiDisable(g, false);
        ASSERT_TRUE(rt::guiDateSet(g, 20240915));
        edit->setFocus();
        // The day chosen to be typed over, as a click on it does.
        const int day = edit->displayFormat().startsWith(QStringLiteral("dddd")) ? 1 : 0;
        edit->setCurrentSectionIndex(day);
        edit->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(edit, QString::fromLatin1(bad));
        // Left (not Enter, which would press a page's default button): the typed text is read, and
        // what forms no date is refused with a message.
        const bool good = std::string(bad) == "01.02.2013";
        // Letters are no part of a date: the field takes none, so nothing was typed to refuse.
        const bool letters = std::string(bad) == "ab.cd.efgh";
        const auto boxes = uitest::answeringEveryBox([&] {
          QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
          QApplication::sendEvent(edit, &left);
          pump();
        });
        // The last text is a date: the field does read what is typed.
        EXPECT_EQ(rt::guiDateGet(g), good ? 20130201 : 20240915);
        ASSERT_EQ(boxes.size(), good || letters ? 0u : 1u);
        if (!good && !letters) {
          EXPECT_EQ(boxes[0].heading + boxes[0].list,
                    "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.");
        }
      }
    }
  }
  EXPECT_EQ(fieldsSeen, 30);
}

// A click into the middle of a date (on the month, on the year, before the day's second digit)
// gives the field the focus; a whole date typed then is that date, in every date field.
TEST_F(DateFieldsTest, AWholeDateTypedAfterAClickIntoTheDateReplacesIt) {
  struct Typed {
    const char* clickBefore;  // the text left of the click
    const char* keys;
    long long date;
  } const typed[] = {
      {"12.0", "05.11.2011", 20111105},
      {"12.03.20", "05112011", 20111105},
      {"1", "5.11.11", 20111105},
      {"12.03.2012", "01.02.2013", 20130201},
  };
  int fieldsSeen = 0;
  userkeys::activate();
  for (const auto& [page, fields] : dateFields()) {
    show(std::string("#CON_") + page);
    for (const char* field : fields) {
      const std::int64_t g = id(field);
      QWidget* widget = rt::guiGadgetWidget(g);
      ASSERT_NE(widget, nullptr) << field;
      auto* edit = widget->findChild<QDateTimeEdit*>();
      if (!edit) edit = qobject_cast<QDateTimeEdit*>(widget);
      ASSERT_NE(edit, nullptr) << field;
      auto* line = edit->findChild<QLineEdit*>();
      ASSERT_NE(line, nullptr) << field;
      int clicked = 0;
      for (const Typed& t : typed) {
        SCOPED_TRACE(std::string(field) + ": click after \"" + t.clickBefore + "\", " + t.keys);
        // A page that hid the field after a date (a meet's form) shows it again when opened anew.
        if (!edit->isVisible()) show(std::string("#CON_") + page);
        // The tabs around it clicked, from the outside in; a form that shows only with a record
        // chosen (a meet's dates) is left out.
        std::vector<std::pair<QTabWidget*, int>> tabs;
        for (QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
          if (auto* panel = qobject_cast<QTabWidget*>(p))
            for (int i = 0; i < panel->count(); ++i)
              if (panel->widget(i)->isAncestorOf(widget)) tabs.insert(tabs.begin(), {panel, i});
        for (const auto& [panel, i] : tabs)
          if (!edit->isVisible())
            QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(i).center());
        pump();
        if (!edit->isVisible()) continue;
        ++clicked;
        rt::guiDisable(g, false);
        ASSERT_TRUE(rt::guiDateSet(g, 20120312));
        // The main window active again after a box, the focus elsewhere, so that the click gives it
        // to the field.
        userkeys::activate();
        widget->window()->setFocus();
        edit->clearFocus();
        QApplication::processEvents();
        ASSERT_FALSE(edit->hasFocus());
        const QString shown = line->text();
        const int offset = static_cast<int>(shown.indexOf(QStringLiteral("12.03.2012")));
        ASSERT_GE(offset, 0) << shown.toStdString();
        const QString left = shown.left(offset) + QString::fromLatin1(t.clickBefore);
        const int x = line->fontMetrics().horizontalAdvance(left) + line->textMargins().left() + 3;
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, line->height() / 2));
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(t.keys));
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &leaving);
        pump();
        EXPECT_EQ(rt::guiDateGet(g), t.date);
      }
      if (clicked > 0) ++fieldsSeen;
    }
  }
  EXPECT_GE(fieldsSeen, 25);
}

// A date typed after a click that no calendar has ("31.02.2026", "29.02.2027"), or with a month 13,
// is refused with a message, and the field keeps the date it had (not "no date"): a licence keeps
// its expiry, a person their birth date. A whole date typed over the whole text (Ctrl+A), from the
// start (Home) or after Tab into the field is that date.
TEST_F(DateFieldsTest, ImpossibleDatesAreRefusedAndWholeDatesTakenFromEveryStart) {
  struct Case {
    const char* how;  // "click", "ctrl-a", "home", "tab"
    const char* keys;
    long long date;  // 0: refused, the field keeps 20240915
  } const cases[] = {
      {"click", "31.02.2026", 0}, {"click", "29022027", 0},          {"click", "12.13.2026", 0},
      {"click", "29.02.2028", 20280229}, {"ctrl-a", "17.01.2027", 20270117}, {"home", "01012005", 20050101},
      {"tab", "17.01.2027", 20270117},
  };
  int fieldsSeen = 0;
  userkeys::activate();
  for (const auto& [page, fields] : dateFields()) {
    show(std::string("#CON_") + page);
    for (const char* field : fields) {
      const std::int64_t g = id(field);
      QWidget* widget = rt::guiGadgetWidget(g);
      auto* edit = widget->findChild<QDateTimeEdit*>();
      ASSERT_NE(edit, nullptr) << field;
      auto* line = edit->findChild<QLineEdit*>();
      if (!edit->isVisible()) continue;
      ++fieldsSeen;
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(field) + ": " + c.how + ", " + c.keys);
        rt::guiDisable(g, false);
        ASSERT_TRUE(rt::guiDateSet(g, 20240915));
        userkeys::activate();
        widget->window()->setFocus();
        edit->clearFocus();
        QApplication::processEvents();
        const std::string how = c.how;
        if (how == "tab") {
          edit->setFocus(Qt::TabFocusReason);
        } else {
          QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
          if (how == "ctrl-a") QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
          if (how == "home") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        }
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.keys));
        const auto boxes = uitest::answeringEveryBox([&] {
          QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
          QApplication::sendEvent(edit, &leaving);
          pump();
        });
        EXPECT_EQ(rt::guiDateGet(g), c.date ? c.date : 20240915);
        ASSERT_EQ(boxes.size(), c.date ? 0u : 1u);
        if (!c.date) {
          EXPECT_EQ(boxes[0].heading + boxes[0].list,
                    "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.");
        }
      }
    }
  }
  EXPECT_GE(fieldsSeen, 20);
}

// A time of day typed after a click ("1830", "7:05") is that time; one from 24 o'clock on, or with
// 60 minutes, is refused with a message and the field keeps its time; emptied, it keeps it too.
TEST_F(DateFieldsTest, ATimeOfDayTypedAfterAClickIsTakenOrRefused) {
  show("#CON_TRWASSER");
  userkeys::activate();
  const std::int64_t g = id("#DAT_TRWASSER_BEGINN");
  QWidget* widget = rt::guiGadgetWidget(g);
  auto* edit = widget->findChild<QDateTimeEdit*>();
  ASSERT_NE(edit, nullptr);
  auto* line = edit->findChild<QLineEdit*>();
  struct Case {
    const char* keys;
    long long time;  // -1: refused
  } const cases[] = {{"1830", 183000}, {"7:05", 70500}, {"0745", 74500}, {"2400", -1}, {"18:60", -1},
                     {"830", 83000},    {"", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    rt::guiDisable(g, false);
    ASSERT_TRUE(rt::guiTimeSet(g, 101500));
    userkeys::activate();
    widget->window()->setFocus();
    edit->clearFocus();
    QApplication::processEvents();
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(6, line->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    if (*c.keys) {
      QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.keys));
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    const auto boxes = uitest::answeringEveryBox([&] {
      QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(edit, &leaving);
      pump();
    });
    EXPECT_EQ(rt::guiTimeGet(g), c.time >= 0 ? c.time : 101500);
    ASSERT_EQ(boxes.size(), c.time == -1 ? 1u : 0u);
    if (c.time == -1) {
      EXPECT_EQ(boxes[0].heading + boxes[0].list,
                "Die eingegebene Uhrzeit ist ungültig. Der bisherige Wert bleibt erhalten.");
    }
  }
}

// Characters typed as a keyboard sends them: a character on a shifted key (":") comes after a
// press of Shift of its own, which is released after it.
void typeAsAKeyboard(const char* utf8) {
  for (QChar c : QString::fromUtf8(utf8)) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    if (c.unicode() > 127) {
      // A character no key of the test's keyboard has: sent with its text, as an input method does.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(w, &release);
      continue;
    }
    const bool shifted = c == QLatin1Char(':');
    if (shifted) QTest::keyPress(w, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClicks(w, QString(c), shifted ? Qt::ShiftModifier : Qt::NoModifier);
    if (shifted) QTest::keyRelease(w, Qt::Key_Shift, Qt::NoModifier);
  }
}

// The shared forms of a date and of a time of day typed after a click, with the Shift press of the
// colon and digits of another script: the value, or a refusal with its message and the old value.
TEST_F(DateFieldsTest, TheSharedFormsOfDatesAndTimesOfDayTypedAsAKeyboardSendsThem) {
  struct Field {
    const char* page;
    const char* field;
    bool time;
    const std::vector<typedforms::Form>& forms;
  } const fields[] = {
      {"#CON_TRWASSER", "#DAT_TRWASSER_BEGINN", true, typedforms::timesOfDay()},
      {"#CON_TRWASSER", "#DAT_TRWASSER_DATUM", false, typedforms::dates()},
  };
  for (const Field& f : fields) {
    show(f.page);
    const std::int64_t g = id(f.field);
    QWidget* widget = rt::guiGadgetWidget(g);
    auto* edit = widget->findChild<QDateTimeEdit*>();
    ASSERT_NE(edit, nullptr);
    auto* line = edit->findChild<QLineEdit*>();
    for (const typedforms::Form& form : f.forms) {
      SCOPED_TRACE(std::string(f.field) + " <- " + form.typed);
      rt::guiDisable(g, false);
      ASSERT_TRUE(f.time ? rt::guiTimeSet(g, 101500) : rt::guiDateSet(g, 20240915));
      userkeys::activate();
      widget->window()->setFocus();
      edit->clearFocus();
      QApplication::processEvents();
      QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(6, line->height() / 2));
      ASSERT_TRUE(edit->hasFocus());
      typeAsAKeyboard(form.typed);
      const auto boxes = uitest::answeringEveryBox([&] {
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &leaving);
        pump();
      });
      const bool refused = form.value == typedforms::kRefused;
      const long long value = f.time ? rt::guiTimeGet(g) : rt::guiDateGet(g);
      const long long kept = f.time ? 101500 : 20240915;
      EXPECT_EQ(value, refused ? kept : f.time ? form.value * 100 : form.value);
      ASSERT_EQ(boxes.size(), refused ? 1u : 0u);
      if (refused) {
        EXPECT_EQ(boxes[0].heading + boxes[0].list,
                  f.time ? "Die eingegebene Uhrzeit ist ungültig. Der bisherige Wert bleibt erhalten."
                         : "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.");
      }
    }
  }
}

}  // namespace
