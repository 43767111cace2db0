// Test entry: every test runs with a fresh, empty data folder so no test touches real data; every
// PDF a test leaves there must show right page numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pdf_pages.h"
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
      checkPdfs();
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
      dir_.clear();
    }
    rt::dateSetToday(0);
  }

 private:
  // Reported as a failure of the test that wrote the file.
  void checkPdfs() const {
    std::error_code ec;
    bool tools = false, asked = false;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".pdf") continue;
      if (!asked) tools = testpdf::haveTools(), asked = true;
      if (!tools) return;
      EXPECT_TRUE(testpdf::pageNumbersRight(it->path().string(), false));
    }
  }

  std::string dir_;
};

}  // namespace

// Runs the tests of the program, each with a fresh data folder (main is in test_main_entry.cpp).
int quvTestMain(int argc, char** argv);
int quvTestMain(int argc, char** argv) {
  // The random tests draw the same sequences every run unless RC_PARAMS asks for others
  // (docs/testing.md): a red CI is then always the code's, never the draw's.
  setenv("RC_PARAMS", "seed=1216", 0);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshDataDir);
  return RUN_ALL_TESTS();
}
