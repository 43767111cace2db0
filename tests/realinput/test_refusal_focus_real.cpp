// A range refused when a form is saved puts the keyboard into the field named, its whole text
// selected: the correction typed at once replaces it (club "Gruppen": "2013" refused, "2012" typed
// at once came to "20132012"), with the X server's clicks and keys.
#include <QLineEdit>

#include "../club/verein_page_test.h"
#include "../common/real_input.h"
#include "../ui/quitting.h"

namespace {

class RefusalFocusReal : public VereinPageTest {
 protected:
  std::vector<const char*> pageModules() const override { return {"vegruppe"}; }
  void SetUp() override {
    VereinPageTest::SetUp();
    club({"INSERT INTO gruppe (id, name, jgvon, jgbis) VALUES (5, 'Gruppe A', 2008, 2012)"});
    menu(22);
    ASSERT_EQ(uiContainerStack(3), id("#CON_VEGRUPPE"));
    realinput::activate(rt::guiGadgetWidget(id("#CON_VEGRUPPE")));
    choose("#COM_VEGRUPPE_AUSWAHL", 1);
  }
  // "Speichern" clicked, every box answered with its first button.
  static void save() {
    QWidget* b = rt::guiGadgetWidget(id("#BUT_VEGRUPPE_SPEICHERN"));
    boxes = uitest::answeringEveryBox([b] {
      realinput::click(b);
      pump();
    });
  }
  static inline std::vector<uitest::BoxInfo> boxes;
};

TEST_F(RefusalFocusReal, TheCorrectionTypedAtOnceReplacesTheRefusedYear) {
  auto* von = qobject_cast<QLineEdit*>(rt::guiGadgetWidget(id("#STR_VEGRUPPE_GRUPPEJGVON")));
  ASSERT_NE(von, nullptr);
  realinput::click(von);
  realinput::press(Qt::Key_A, Qt::ControlModifier);
  realinput::type(std::string("2013"));
  // "bis" typed last: the refusal names "von", a field the user did not leave the form from.
  auto* bis = qobject_cast<QLineEdit*>(rt::guiGadgetWidget(id("#STR_VEGRUPPE_GRUPPEJGBIS")));
  ASSERT_NE(bis, nullptr);
  realinput::click(bis);
  realinput::press(Qt::Key_A, Qt::ControlModifier);
  realinput::type(std::string("2012"));
  save();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].heading.find("„von“ liegt nach „bis“"), std::string::npos) << boxes[0].heading;
  EXPECT_TRUE(realinput::waitUntil([] { return rt::guiGetFocus() == id("#STR_VEGRUPPE_GRUPPEJGVON"); }));
  EXPECT_EQ(von->selectedText(), von->text());
  realinput::type(std::string("2011"));
  pump();
  EXPECT_EQ(text("#STR_VEGRUPPE_GRUPPEJGVON"), "2011");
  save();
  EXPECT_TRUE(boxes.empty()) << boxes.front().heading;
  EXPECT_EQ(q("SELECT jgvon, jgbis FROM gruppe"), (std::vector<std::string>{"2011|2012"}));
}

}  // namespace
