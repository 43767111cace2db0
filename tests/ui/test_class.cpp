// UI classes: the decimal and swim-time masks, text styles, nation and para fills.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "../common/typed_forms.h"
#include "app/misc.h"
#include "rt/gui/gui_qt.h"
#include "test_list_page.h"
#include "user_keys.h"

namespace {

using namespace listtest;

struct MaskCase {
  const char* text;
  int start, end;
  int time;
  const char* expected;
};

class ClassTest : public ListPageTest {
 protected:
  void post(std::int64_t gadget, std::int64_t type) {
    rt::guiPostEvent(rt::kGuiEventGadget, kUiWinMain, gadget, type);
    drain();
  }
  // Types one character at the caret position as the field would, then the change event runs.
  void typeAtEnd(std::int64_t gadget, const std::string& ch) {
    std::string text = rt::guiGetText(gadget) + ch;
    rt::guiSetText(gadget, text);
    rt::guiEditSetSelection(gadget, 1 << 20, 1 << 20);
    post(gadget, kUiTypeChange);
  }
};

TEST_F(ClassTest, MaskFormatting) {
  const MaskCase cases[] = {
      {"__:__,__1", 9, 9, 1, "__:__,_1"},
      {"__:__,_12", 9, 9, 1, "__:__,12"},
      {"__:__,123", 9, 9, 1, "__:_1,23"},
      {"__:12,345", 9, 9, 1, "_1:23,45"},
      {"_1:23,456", 9, 9, 1, "12:34,56"},
      {"12:34,567", 9, 9, 1, "_1:23:45,67"},  // seven and eight: hours
      {"_1:23:45,678", 12, 12, 1, "12:34:56,78"},
      {"12:34:56,789", 12, 12, 1, ""},        // a ninth character clears the field
      {"0:00,001", 8, 8, 1, "__:__,_1"},  // a zero time at the start is dropped
      {"12:34,56", 3, 3, 1, "12:34,56"},  // inside the text: left as typed
      {"12:3x4,56", 4, 4, 1, "12:3x4,56"},
      {"7", 0, 1, 1, "7"},         // over a selection: left as typed
      {"7", 1, 1, 1, "__:__,_7"},  // one character: formatted wherever the caret is
      {"_,__1", 5, 5, 0, "_,_1"},
      {"_,123", 5, 5, 0, "1,23"},
      {"1,234", 5, 5, 0, "12,34"},
      {"10,005", 6, 6, 0, "100,05"},
      {"0,005", 5, 5, 0, "_,_5"},           // a zero decimal at the start is dropped
      {"12,345678", 9, 9, 0, "123456,78"},  // no upper limit
      {"1,2", 2, 2, 0, "1,2"},              // caret not at the end, two characters
  };
  for (const MaskCase& c : cases)
    EXPECT_EQ(uiClassMaskFormat(c.text, c.start, c.end, c.time), c.expected) << c.text << " @" << c.start;
}

TEST_F(ClassTest, SwimTimeFieldTurnsTyped10532Into1_05_32) {
  post(kTime, kUiTypeFocus);
  EXPECT_EQ(rt::guiGetText(kTime), "__:__,__");
  EXPECT_EQ(rt::guiGetColor(kTime, rt::kGuiColorBack), rt::guiRgb(255, 228, 225));
  for (const char* d : {"1", "0", "5", "3", "2"}) typeAtEnd(kTime, d);
  EXPECT_EQ(rt::guiGetText(kTime), "_1:05,32");
  post(kTime, kUiTypeLostFocus);
  EXPECT_EQ(rt::guiGetText(kTime), "1:05,32");
  EXPECT_EQ(rt::guiGetColor(kTime, rt::kGuiColorBack), -1);
}

// A text that forms no time stays as typed when the field is left, so that saving can refuse it;
// the mask would otherwise empty it and a save would store 0. So does a time typed only partly
// into the mask, or edited inside it, whose digits alone would move to other places ("1:0_,__" is
// no 0:00,10).
TEST_F(ClassTest, SwimTimeFieldKeepsTextThatFormsNoTime) {
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "abc"},           {"_9:99,9x", "_9:99,9x"}, {"_1:75,00", "_1:75,00"}, {"10532", "1:05,32"},
      {"1:0_,__", "1:0_,__"},   {"__:12,__", "__:12,__"}, {"__:__,5_", "__:__,5_"},
      {"__:_5,32", "0:05,32"},
      // Edited inside the mask: read with its separators, not as the digits 2065 (0:20,65).
      {"_2:06,5", "2:06,50"},   {"1:2,34", "1:02,34"}};
  for (const auto& [typed, left] : cases) {
    post(kTime, kUiTypeFocus);
    rt::guiSetText(kTime, typed);
    post(kTime, kUiTypeLostFocus);
    EXPECT_EQ(rt::guiGetText(kTime), left) << typed;
  }
  // Emptied by the user's keys, the field shows again what it showed when it got the focus (a time,
  // or none); emptied by its page, which shows another record in it, it shows that record's none.
  for (const bool byPage : {false, true})
    for (const char* had : {"2:00,00", "0:00,00", ""}) {
      rt::guiSetText(kTime, had);
      post(kTime, kUiTypeFocus);
      if (byPage) {
        rt::guiSetText(kTime, "");
      } else {
        QWidget* w = rt::guiGadgetWidget(kTime);
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Backspace);
        drain();
      }
      post(kTime, kUiTypeLostFocus);
      EXPECT_EQ(rt::guiGetText(kTime), std::string(*had && !byPage ? had : "0:00,00")) << had << byPage;
    }
}

TEST_F(ClassTest, FocusKeepsAValueAndMasksZeroOrEmpty) {
  const std::pair<const char*, const char*> timeCases[] = {
      {"10:00,00", "10:00,00"}, {"0:00,00", "__:__,__"}, {"00:00:00,00", "__:__,__"}, {"", "__:__,__"}};
  for (const auto& [before, after] : timeCases) {
    rt::guiSetText(kTime, before);
    rt::guiEditSetSelection(kTime, 1 << 20, 1 << 20);
    post(kTime, kUiTypeFocus);
    EXPECT_EQ(rt::guiGetText(kTime), after) << before;
  }
  rt::guiSetText(kDecimal, "0,00");
  post(kDecimal, kUiTypeFocus);
  EXPECT_EQ(rt::guiGetText(kDecimal), "_,__");
  typeAtEnd(kDecimal, "5");
  EXPECT_EQ(rt::guiGetText(kDecimal), "_,_5");
}

TEST_F(ClassTest, DecimalFieldFillsFromTheRightAndNormalisesOnLeaving) {
  post(kDecimal, kUiTypeFocus);
  for (const char* d : {"1", "2", "3"}) typeAtEnd(kDecimal, d);
  EXPECT_EQ(rt::guiGetText(kDecimal), "1,23");
  typeAtEnd(kDecimal, "4");
  EXPECT_EQ(rt::guiGetText(kDecimal), "12,34");
  post(kDecimal, kUiTypeLostFocus);
  EXPECT_EQ(rt::guiGetText(kDecimal), "12,34");
  rt::guiSetText(kDecimal, "");
  post(kDecimal, kUiTypeFocus);
  post(kDecimal, kUiTypeLostFocus);
  EXPECT_EQ(rt::guiGetText(kDecimal), "0,00");
}

// Every form of the shared table typed key by key into a masked field (after a click that
// selected the stored value, or a click behind it with no selection) and left: the field then reads
// as its kind's rule reads the form. A typed separator stays where the user put it ("1:05,3" is
// 1:05,30, "5,5" is 5,50).
TEST_F(ClassTest, TypedFormsComeToTheirValuesInBothMasks) {
  auto typeKeys = [this](std::int64_t field, const char* had, const typedforms::Form& form) {
    rt::guiSetText(field, had);
    if (form.overAll) {
      userkeys::focus(field);
      post(field, kUiTypeFocus);
      userkeys::key(Qt::Key_A, Qt::ControlModifier);
    } else {
      // A real click from another field, behind the stored value.
      userkeys::focus(field == kTime ? kDecimal : kTime);
      auto* line = qobject_cast<QLineEdit*>(rt::guiGadgetWidget(field));
      QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 3, line->height() / 2));
      drain();
      EXPECT_TRUE(line->hasFocus()) << form.typed;
    }
    userkeys::type(form.typed);
    drain();
    post(field, kUiTypeLostFocus);
    return rt::guiGetText(field);
  };
  for (const typedforms::Form& f : typedforms::swimTimes()) {
    const std::string left = typeKeys(kTime, "1:33,00", f);
    std::string display;
    std::int64_t hundredths = -1;
    EXPECT_EQ(miscReadTime(left, display, hundredths) ? hundredths : typedforms::kRefused, f.value)
        << f.typed << " -> " << left;
  }
  for (const typedforms::Form& f : typedforms::amounts()) {
    const std::string left = typeKeys(kDecimal, "5,00", f);
    std::int64_t cents = -1;
    EXPECT_EQ(miscAmountCents(left, cents) ? cents : typedforms::kRefused, f.value) << f.typed << " -> " << left;
  }
  // While typed: the digits, then the separators as typed; back to the mask once they are erased.
  rt::guiSetText(kTime, "");
  userkeys::focus(kTime);
  post(kTime, kUiTypeFocus);
  QWidget* w = rt::guiGadgetWidget(kTime);
  QTest::keyClicks(w, QStringLiteral("1"));
  drain();
  EXPECT_EQ(rt::guiGetText(kTime), "__:__,_1");
  for (const char* k : {":", "0", "5", ",", "3"}) {
    QTest::keyClicks(w, QString::fromLatin1(k));
    drain();
  }
  EXPECT_EQ(rt::guiGetText(kTime), "1:05,3");
  for (int i = 0; i < 4; ++i) QTest::keyClick(w, Qt::Key_Backspace);
  drain();
  EXPECT_EQ(rt::guiGetText(kTime), "1:");
  QTest::keyClick(w, Qt::Key_Backspace);
  drain();
  QTest::keyClicks(w, QStringLiteral("2"));
  drain();
  EXPECT_EQ(rt::guiGetText(kTime), "__:__,12");
  post(kTime, kUiTypeLostFocus);
  // Shown another record by its page, the field is masked again when typed into.
  rt::guiSetText(kTime, "");
  post(kTime, kUiTypeFocus);
  QTest::keyClicks(w, QStringLiteral("7,"));
  drain();
  EXPECT_EQ(rt::guiGetText(kTime), "7,");
  rt::guiSetText(kTime, "__:__,_4");
  rt::guiEditSetSelection(kTime, 1 << 20, 1 << 20);
  QTest::keyClicks(w, QStringLiteral("5"));
  drain();
  EXPECT_EQ(rt::guiGetText(kTime), "__:__,45");
}

// A cell pasted from a table brings its tab: neither a tab nor a blank takes a digit place of the
// mask ("1234\t" is 0:12,34, not 1:23,40).
TEST_F(ClassTest, APastedTabOrBlankTakesNoDigitPlace) {
  const struct {
    std::int64_t field;
    const char* pasted;
    const char* left;
  } cases[] = {{kTime, "1234\t", "0:12,34"}, {kTime, "1234 ", "0:12,34"}, {kTime, "10530\t", "1:05,30"},
               {kDecimal, "550\t", "5,50"},  {kDecimal, "550 ", "5,50"},  {kDecimal, "5.5\t", "5,50"}};
  for (const auto& c : cases) {
    rt::guiSetText(c.field, c.field == kTime ? "1:33,00" : "12,00");
    userkeys::focus(c.field);
    post(c.field, kUiTypeFocus);
    QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    userkeys::key(Qt::Key_A, Qt::ControlModifier);
    userkeys::key(Qt::Key_V, Qt::ControlModifier);
    drain();
    post(c.field, kUiTypeLostFocus);
    EXPECT_EQ(rt::guiGetText(c.field), c.left) << c.pasted;
  }
}

TEST_F(ClassTest, FillsOfNationAndParaCombos) {
  ASSERT_EQ(rt::guiCountItems(kNationPerson), 4);
  EXPECT_EQ(rt::guiGetItemText(kNationPerson, 0), "< keine >");
  EXPECT_EQ(rt::guiGetItemText(kNationPerson, 2), "AUT - Österreich");
  EXPECT_EQ(rt::guiGetState(kNationPerson), 0);
  // A club without a nation shows none, as a person does.
  ASSERT_EQ(rt::guiCountItems(kNationClub), 4);
  EXPECT_EQ(rt::guiGetText(kNationClub), "< keine >");
  EXPECT_EQ(rt::guiGetItemText(kNationClub, 1), "GER - Deutschland");
  ASSERT_EQ(rt::guiCountItems(kPara), 17);
  std::vector<std::string> para;
  for (int i = 0; i < 17; ++i) para.push_back(rt::guiGetItemText(kPara, i));
  EXPECT_EQ(std::count(para.begin(), para.end(), "6"), 0);
  EXPECT_EQ(para.back(), "+");

  for (auto [proc, prefix] :
       {std::pair{&uiClassFillParaSklB, "SB"}, {&uiClassFillParaSklL, "SM"}, {&uiClassFillParaSklS, "S"}}) {
    rt::guiClearItems(kCombo);
    proc(kCombo);
    ASSERT_EQ(rt::guiCountItems(kCombo), 15);
    EXPECT_EQ(rt::guiGetItemText(kCombo, 0), "AB");
    EXPECT_EQ(rt::guiGetItemText(kCombo, 14), std::string(prefix) + "14");
    EXPECT_EQ(rt::guiGetState(kCombo), -1);
  }
}

TEST_F(ClassTest, HeaderStyleIsBlue) {
  uiClassStyleHeader(kTime);
  EXPECT_EQ(rt::guiGetColor(kTime, rt::kGuiColorFront), rt::guiRgb(0, 127, 255));
}

}  // namespace
