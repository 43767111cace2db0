// Every way into a field and every way out (tests/ui/field_ways.h), with Qt's events: the table of
// kinds, ways in and ways out, and the model of a masked field walked by random sequences. The same
// run through the X server's clicks and keys: tests/realinput/test_field_ways_real.cpp.
#include <QFontMetrics>

#include "field_ways.h"

namespace fieldways {

TEST_F(FieldWays, TabAndShiftTabLeaveEveryFieldAndTheValueTypedAfterTheWayInIsTaken) {
  walkTable();
}

// Four digits are a date or a time of day: a click onto the time part of a date-and-time field takes
// a time, Tab and Shift+Tab (which select a section of Qt's choosing) take a date.
TEST_F(FieldWays, FourDigitsAreATimeAfterAClickOntoTheTimeAndADateAfterTabOrShiftTab) {
  struct Case {
    In in;
    std::int64_t stored;  // from 12.03.2012 10:00
  } const cases[] = {
      {In::Click, 20120312051100},     // 05:11
      {In::Tab, 20121105100000},       // 05.11.
      {In::ShiftTab, 20121105100000},  // 05.11., though Shift+Tab selected the minutes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(inName(c.in));
    Hands h;
    showStored();
    if (c.in == In::Click) {
      // On the hour.
      auto* line = qobject_cast<QLineEdit*>(inner(kDateTime));
      ASSERT_NE(line, nullptr);
      const QString text = line->text();
      const QFontMetrics m(line->font());
      const int x = 4 + m.horizontalAdvance(text.left(text.lastIndexOf(QLatin1Char(':')) - 1));
      h.programFocus(kEnd);
      h.routed([&] { realinput::click(line, QPoint(x, line->height() / 2)); });
    } else {
      reach(h, kinds()[5], c.in);
    }
    h.type("0511");
    h.press(Qt::Key_Tab);
    EXPECT_TRUE(h.boxes.empty());
    EXPECT_EQ(read(kDateTime), c.stored) << rt::guiGetText(kDateTime);
  }
}

// The program focusing the field the user is typing in changes nothing: a click then is a second
// one and puts the caret.
TEST_F(FieldWays, TheProgramsFocusOnTheFieldBeingTypedInKeepsTheNextClickASecondOne) {
  Hands h;
  showStored();
  h.clickBehind(kNumber);
  h.type("1");
  h.programFocus(kNumber);
  h.clickBehind(kNumber);
  h.type("2");
  h.press(Qt::Key_Tab);
  EXPECT_EQ(read(kNumber), 12) << rt::guiGetText(kNumber);
}

TEST_F(FieldWays, RandomWaysIntoMaskedFieldsStoreWhatWasTypedAfterTheLastArming) {
  drawn().clear();
  walkModel(500);
  // At CI size the walk reaches every command, every field by a click, every value of every kind.
  for (const std::string& what : everyDraw()) EXPECT_TRUE(drawn().count(what)) << "never drawn: " << what;
}

// A digit Qt's editing of a section cannot place (the caret after a full year, put there by a
// second click) is refused with the field's message, never dropped without a word; the field keeps
// its value and the keyboard.
TEST_F(FieldWays, ADigitTheDateCannotPlaceIsRefusedWithItsMessage) {
  {
    const std::int64_t field = kDate;
    Hands h;
    showStored();
    const std::int64_t before = read(field);
    reach(h, kindOf(field), In::SecondClick);
    h.press(Qt::Key_End);
    h.type("3");
    ASSERT_EQ(h.boxes.size(), 1u) << rt::guiGetText(field);
    EXPECT_EQ(h.boxes[0], "Das eingegebene Datum ist ungültig. Der bisherige Wert bleibt erhalten.");
    EXPECT_EQ(read(field), before);
    realinput::waitUntil([&] { return rt::guiGetFocus() == field; }, 30000);
    EXPECT_EQ(rt::guiGetFocus(), field);
  }
}

}  // namespace fieldways
