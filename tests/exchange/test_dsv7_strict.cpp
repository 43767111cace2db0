// The strict DSV7 reader the tests check written files with must itself run and find faults;
// otherwise every check built on it would pass without looking.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "../common/dsv7_check.h"

TEST(Dsv7StrictReader, RunsAndFindsAFileWithoutItsMandatoryRecords) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("kaputt.dsv7").toStdString();
  std::ofstream(path) << "FORMAT:Vereinsmeldeliste;7;\nDATEIENDE\n";
  const testdsv7::CheckResult r = testdsv7::check({path});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("error"), std::string::npos) << r.output;
}

TEST(Dsv7StrictReader, ReportsAFileItCannotRead) {
  const testdsv7::CheckResult r = testdsv7::check({"/nonexistent/quv.dsv7"});
  EXPECT_EQ(r.exitCode, 2) << r.output;
}
