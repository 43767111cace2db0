// Every bound form of every page of both modes, left by every way a user leaves it, with Qt's
// synthetic events: see form_leaving.h. The pages are split into shards that run as separate cases.
#include "form_leaving.h"

namespace {

constexpr int kShards = 4;

class FormLeavingQt : public formleaving::FormLeaving, public testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  void SetUp() override { startLeaving(std::get<0>(GetParam()), fieldhands::qtHands()); }
};

TEST_P(FormLeavingQt, EveryFormIsStoredOrAskedAboutHoweverItIsLeft) {
  leave(std::get<1>(GetParam()), kShards);
}

INSTANTIATE_TEST_SUITE_P(Pages, FormLeavingQt, testing::Combine(testing::Values(0, 1), testing::Range(0, kShards)),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                           return std::string(std::get<0>(info.param) ? "Host" : "Club") + "Shard" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// A value each kind of refusal meets (a value out of its range, a required field emptied, a date
// outside what it must lie in), typed into a bound form and left by every way that asks, "Ja": the
// refusal is said, the user stays on the form with every typed value, nothing is stored.
struct Refusal {
  const char* kind;
  int mode;
  const char* page;
  const char* field;
  const char* typed;
  const char* words;  // of the refusal
};
const Refusal kRefusals[] = {
    {"range", 0, "VEGRUPPE", "#STR_VEGRUPPE_GRUPPEJGBIS", "3012", "jüngster Jahrgang"},
    {"required", 0, "VELIZENZ", "#STR_VELIZENZ_TYPNAME", "", "Bitte geben Sie einen Namen für den Lizenztyp ein."},
    {"date", 0, "VERDEF", "#DAT_VERDEF_ABSDATUM", "01.01.2099", "außerhalb der Veranstaltung"},
    {"range", 1, "WKSTAMM", "#STR_WKSTAMM_SPOGEBURT", "3012", "Geburts"},
    {"date", 1, "WKSTAMM", "#DAT_WKSTAMM_SPOGEBURT", "01.01.2099", "Geburts"},
    {"required", 1, "WKANLAGE", "#STR_WKANLAGE_NAME", "", "Es muss ein Name für die Anlage vergeben werden."},
};

class FormRefusalQt : public formleaving::FormLeaving, public testing::WithParamInterface<Refusal> {
 protected:
  void SetUp() override { startLeaving(GetParam().mode, fieldhands::qtHands()); }
};

TEST_P(FormRefusalQt, ARefusedSaveOnLeavingSaysWhyAndKeepsTheForm) {
  using namespace formleaving;
  const Refusal& r = GetParam();
  std::vector<Case> cases;
  for (Way w : {Way::Row, Way::Menu, Way::SameMenu, Way::Back, Way::AltF4, Way::CloseButton, Way::Beenden})
    cases.push_back({w, kYes, w == Way::AltF4});
  refuse(r.page, r.field, r.typed, r.words, cases);
  summary();
}

INSTANTIATE_TEST_SUITE_P(Kinds, FormRefusalQt, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.kind) + (info.param.mode ? "Host" : "Club") +
                                  std::to_string(info.index);
                         });

}  // namespace
