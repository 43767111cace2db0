// Test entry: every test runs with a fresh, empty data folder so no test touches real data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "rt/date.h"

namespace {

class FreshDataDir : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quv-test-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) {
      dir_ = made;
      setenv("QUV_DATA_DIR", (dir_ + "/").c_str(), 1);
    }
    rt::dateSetToday(0);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
      dir_.clear();
    }
    rt::dateSetToday(0);
  }

 private:
  std::string dir_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshDataDir);
  return RUN_ALL_TESTS();
}
