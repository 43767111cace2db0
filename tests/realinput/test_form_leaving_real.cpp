// The sweep over ways of leaving a form (tests/ui/form_leaving.h) with a user's real clicks and keys,
// sent by the test's X server, on one form page of each kind: a list with its record form (persons),
// a record opened for editing with tabs (the meet editor), a page that keeps its changes over a
// visit (a new athlete), the settings' group panels, an entries editor's relay team, the host's
// master data whose tabs are other records. The whole sweep runs with Qt's events in test_ui.
#include "../ui/form_leaving.h"

namespace {

using namespace formleaving;

// Each way once with each answer where it asks, Alt+F4 through the window manager with and without
// "Exit-Frage".
std::vector<Case> realCases() {
  return {{Way::Tab, kYes},         {Way::EscapeKey, kYes},         {Way::Row, kEscape},
          {Way::Row, kNo},          {Way::Row, kYes},               {Way::Menu, kEscape},
          {Way::Menu, kYes},        {Way::SameMenu, kEscape},       {Way::SameMenu, kNo},
          {Way::SameMenu, kYes},    {Way::Back, kNo},               {Way::AltF4, kEscape},
          {Way::AltF4, kNo, true},  {Way::AltF4, kYes},             {Way::CloseButton, kYes, true},
          {Way::Beenden, kNo},      {Way::Beenden, kYes, true}};
}

class FormLeavingReal : public FormLeaving, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override { startLeaving(GetParam(), fieldhands::realHands()); }
};

TEST_P(FormLeavingReal, EachKindOfFormIsStoredOrAskedAboutHoweverItIsLeft) {
  if (GetParam() == 0)
    leavePages({"VEPERSON", "VERDEF", "VESPNEU", "PREFS", "VEMELDEDIT"}, realCases());
  else
    leavePages({"WKSTAMM", "WKMELDEDIT", "WKANLAGE"}, realCases());
}

INSTANTIATE_TEST_SUITE_P(Pages, FormLeavingReal, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Host" : "Club"; });

}  // namespace
