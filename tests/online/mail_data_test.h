// Fixture of the data tests of the mail records: both databases opened, the mail preset and the
// accounts empty, the settings defined.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "online/mail.h"
#include "tests/db/writers_test.h"

namespace mailtest {

inline MAIL_RECIPIENT recipient(std::int64_t kind, std::int64_t id, const std::string& text, std::int64_t field) {
  MAIL_RECIPIENT r;
  r.iArt = kind;
  r.iId = id;
  r.zAdressat = text;
  r.iFeld = field;
  return r;
}

inline std::vector<std::string> strings(const nlohmann::json& list) {
  std::vector<std::string> out;
  for (const auto& s : list) out.push_back(s.get<std::string>());
  return out;
}

class MailDataFixture : public WritersTest {
 protected:
  void SetUp() override {
    WritersTest::SetUp();
    prefsDefine();
    prefsValidate();
    mailPresetReset();
    mailAccounts().clear();
  }
  void TearDown() override {
    mailPresetReset();
    mailAccounts().clear();
    WritersTest::TearDown();
  }
  static void club(std::initializer_list<std::string> statements) { ve(statements); }
};

}  // namespace mailtest
