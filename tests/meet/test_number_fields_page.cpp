// Typed whole numbers of the host's pages, as a user types them: sixteen digits and a value just
// outside the field's range are refused with a box naming the field and the range, the field keeps
// the text and no row changes; the bound itself is stored. The relay form's bounds take the rule of
// the kind of age group chosen.
#include <functional>

#include "meet/wkmeldedit_page.h"
#include "meet_page_test.h"

namespace {

constexpr const char* kRelays = "SELECT id, nr, name, gens, typ, wertmin, wertmax FROM staffel ORDER BY id";

class NumberFieldsPageTest : public MeetPageTest {
 protected:
  void SetUp() override {
    wkmeldeditReset();
    MeetPageTest::SetUp();
  }
  void TearDown() override {
    wkmeldeditReset();
    MeetPageTest::TearDown();
  }
  void addPageModules() override {
    MeetPageTest::addPageModules();
    addModule("wkmeldedit");
  }
  // The relay form of the entries editor with a kind of age group chosen and a name, the other bound
  // (when it takes one) empty.
  static std::function<void(int)> relayForm(const char* kind, const char* other = nullptr) {
    return [=](int n) {
      click(kind);
      type("#STR_WKMELDEDIT_STAFFELNAME", "Staffel " + std::to_string(n));
      type("#STR_WKMELDEDIT_STAFFELNUMMER", std::to_string(n));
      if (other) type(other, "");
    };
  }
};

struct Field {
  int menuItem;
  int tab;              // of the page's panel, -1 without one
  const char* panel;
  const char* gadget;
  const char* label;
  const char* range;    // " von … bis …" as the box says it
  std::vector<std::string> refused;
  std::string bound;
  std::function<void(int)> fill;  // the other fields a save needs, for the n-th try
  const char* button;
  const char* stored;   // the query of everything the page may write
  const char* boundRow; // the query showing the bound stored
  std::string boundValue;
};

TEST_F(NumberFieldsPageTest, HostFieldsTakeTheirRangeOnly) {
  meets();
  const Field fields[] = {
      {48, 0, "#PAN_WKSTAMM", "#STR_WKSTAMM_VEREINDSV", "DSV-Kennzahl", " von 0 bis 999999999",
       {"1234567890123456", "1000000000"}, "999999999",
       [](int n) { type("#STR_WKSTAMM_VEREINNAME", "Verein " + std::to_string(n)); }, "#BUT_WKSTAMM_VERSPEICHERN",
       "SELECT id, name, dsv FROM verein ORDER BY id", "SELECT dsv FROM verein WHERE dsv = 999999999", "999999999"},
      // The year's lower bound: a year after today (or the meet) is no birth year.
      {48, 1, "#PAN_WKSTAMM", "#STR_WKSTAMM_SPOGEBURT", "Geburtsjahr", " von 1900 bis 2100",
       {"1234567890123456", "2101", "1899"}, "1900",
       [](int n) {
         type("#STR_WKSTAMM_SPONAME", "Neu" + std::to_string(n));
         type("#STR_WKSTAMM_SPOVORNAME", "Eva");
       },
       "#BUT_WKSTAMM_SPOSPEICHERN", "SELECT id, name, datum FROM sportler ORDER BY id",
       "SELECT datum FROM sportler WHERE datum = 19000000", "19000000"},
      {43, -1, "", "#STR_WKANLAGE_ERSTEBAHN", "Startbahnen", " von 0 bis 99", {"1234567890123456", "100"}, "98",
       [](int n) {
         type("#STR_WKANLAGE_NAME", "Halle " + std::to_string(n));
         type("#STR_WKANLAGE_LETZTEBAHN", "99");
       },
       "#BUT_WKANLAGE_SPEICHERN", "SELECT id, name, erstebahn, letztebahn FROM anlage ORDER BY id",
       "SELECT erstebahn FROM anlage WHERE erstebahn = 98", "98"},
      {43, -1, "", "#STR_WKANLAGE_LETZTEBAHN", "Startbahnen", " von 0 bis 99", {"1234567890123456", "100"}, "99",
       [](int n) {
         type("#STR_WKANLAGE_NAME", "Becken " + std::to_string(n));
         type("#STR_WKANLAGE_ERSTEBAHN", "1");
       },
       "#BUT_WKANLAGE_SPEICHERN", "SELECT id, name, erstebahn, letztebahn FROM anlage ORDER BY id",
       "SELECT letztebahn FROM anlage WHERE letztebahn = 99 AND erstebahn = 1", "99"},
      // The relay form's bounds by the kind chosen: years, ages, a Masters relay's total age "n+".
      {49, -1, "", "#COM_WKMELDEDIT_STAFFELWERTMIN", "ältester JG/Alter", " von 1900 bis 2100",
       {"1234567890123456", "1899"}, "1900",
       relayForm("#OPT_WKMELDEDIT_STAFFELWJG", "#COM_WKMELDEDIT_STAFFELWERTMAX"), "#BUT_WKMELDEDIT_STAFFELNEU",
       kRelays, "SELECT wertmin FROM staffel WHERE typ = 0 AND wertmin = 19000000", "19000000"},
      {49, -1, "", "#COM_WKMELDEDIT_STAFFELWERTMAX", "jüngster JG/Alter", " von 1900 bis 2100",
       {"1234567890123456", "2101"}, "2100",
       relayForm("#OPT_WKMELDEDIT_STAFFELWJG", "#COM_WKMELDEDIT_STAFFELWERTMIN"), "#BUT_WKMELDEDIT_STAFFELNEU",
       kRelays, "SELECT wertmax FROM staffel WHERE typ = 0 AND wertmax = 21000000", "21000000"},
      {49, -1, "", "#COM_WKMELDEDIT_STAFFELWERTMIN", "ältester JG/Alter", " von 0 bis 150", {"1234567890123456", "151"},
       "150", relayForm("#OPT_WKMELDEDIT_STAFFELWAL", "#COM_WKMELDEDIT_STAFFELWERTMAX"), "#BUT_WKMELDEDIT_STAFFELNEU",
       kRelays, "SELECT wertmin FROM staffel WHERE typ = 1 AND wertmin = 150", "150"},
      {49, -1, "", "#COM_WKMELDEDIT_STAFFELWERTMAX", "jüngster JG/Alter", " von 0 bis 150", {"1234567890123456", "151"},
       "150", relayForm("#OPT_WKMELDEDIT_STAFFELWAL", "#COM_WKMELDEDIT_STAFFELWERTMIN"), "#BUT_WKMELDEDIT_STAFFELNEU",
       kRelays, "SELECT wertmax FROM staffel WHERE typ = 1 AND wertmax = 150", "150"},
      // The upper bound of a Masters relay is off.
      {49, -1, "", "#COM_WKMELDEDIT_STAFFELWERTMIN", "ältester JG/Alter", " von 0 bis 9999",
       {"1234567890123456+", "10000+"}, "9999+", relayForm("#OPT_WKMELDEDIT_STAFFELWAM"), "#BUT_WKMELDEDIT_STAFFELNEU",
       kRelays, "SELECT wertmin FROM staffel WHERE typ = 4 AND wertmin = 9999", "9999"},
  };
  int n = 0, shown = -1;
  for (const Field& f : fields) {
    SCOPED_TRACE(f.gadget);
    std::vector<std::string> typed = f.refused;
    typed.push_back(f.bound);
    for (const std::string& t : typed) {
      // A refused form stays on its page: opening the page again would ask about its changes.
      if (shown != f.menuItem) menu(f.menuItem);
      shown = f.menuItem;
      if (f.tab >= 0) choose(f.panel, f.tab);
      f.fill(++n);
      type(f.gadget, "");
      EXPECT_TRUE(keys(f.gadget, t).empty()) << t;
      const std::vector<std::string> before = q(f.stored);
      const bool taken = t == f.bound;
      const std::vector<uitest::BoxInfo> boxes = press(f.button, taken ? std::vector<int>{} : std::vector<int>{1});
      if (taken) {
        EXPECT_TRUE(boxes.empty()) << t;
        EXPECT_EQ(q(f.boundRow), (std::vector<std::string>{f.boundValue})) << t;
        continue;
      }
      EXPECT_EQ(q(f.stored), before) << t;
      EXPECT_EQ(text(f.gadget), t);
      ASSERT_EQ(boxes.size(), 1u) << t;
      const std::string said = boxes[0].heading + boxes[0].list;
      EXPECT_NE(said.find("Der Wert „" + t + "“ für „" + f.label + "“ wird nicht übernommen"), std::string::npos)
          << said;
      EXPECT_NE(said.find(std::string(f.range)), std::string::npos) << said;
    }
  }
}

}  // namespace
