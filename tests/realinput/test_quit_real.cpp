// Ending QUV with Alt+F4 while a club's fax is typed and not saved, with the user's real clicks and
// keys sent by the test's X server (the window manager takes Alt+F4): the form asks first; Escape
// keeps QUV open with the fax, "Ja" stores it and QUV ends.
#include <QLineEdit>
#include <QTreeWidget>

#include "../club/verein_page_test.h"
#include "../common/real_input.h"
#include "../ui/quitting.h"

namespace {

class QuitReal : public VereinPageTest {
 protected:
  void SetUp() override {
    VereinPageTest::SetUp();
    prefsInt("Exit-Frage", 1, 0);
    clubs();
    menu(20);
    realinput::activate(rt::guiGadgetWidget(id("#CON_VEVEREIN")));
    pump();
  }
  static void retype(const std::string& field, const std::string& text) {
    realinput::click(rt::guiGadgetWidget(id(field)));
    realinput::press(Qt::Key_A, Qt::ControlModifier);
    realinput::type(text);
    pump();
  }
};

TEST_F(QuitReal, AltF4AsksBeforeATypedFaxGoes) {
  auto* clubs = qobject_cast<QTreeWidget*>(rt::guiGadgetWidget(id("#LII_VEVEREIN_VEREINE")));
  ASSERT_NE(clubs, nullptr);
  realinput::clickRow(clubs, rowOf("#LII_VEVEREIN_VEREINE", "SV Nord"));
  pump();
  ASSERT_EQ(text("#STR_VEVEREIN_NAME"), "SV Nord");
  retype("#STR_VEVEREIN_FAX", "040-99");
  ASSERT_EQ(text("#STR_VEVEREIN_FAX"), "040-99");

  std::vector<uitest::BoxInfo> boxes = uitest::quitAnswering({uitest::kEscapeBox});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE((boxes[0].heading + boxes[0].list).find("Sollen sie jetzt gespeichert werden?"), std::string::npos);
  EXPECT_EQ(sysExit(-1), 0);
  EXPECT_EQ(text("#STR_VEVEREIN_FAX"), "040-99");
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-2"}));

  realinput::activate(rt::guiGadgetWidget(id("#CON_VEVEREIN")));
  boxes = uitest::quitAnswering({1});  // "Ja"
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(sysExit(-1), 1);
  EXPECT_EQ(q("SELECT fax FROM adresse WHERE id = 0"), (std::vector<std::string>{"040-99"}));
}

}  // namespace
