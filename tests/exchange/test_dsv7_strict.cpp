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

// References between lines are checked in the reader's projection step, and what it finds there is
// a warning: a start naming an event the file lacks must fail the check all the same.
TEST(Dsv7StrictReader, RunsTheProjectionStepAndFailsOnAWarning) {
  QTemporaryDir dir;
  const std::string good = dir.filePath("gut.dsv7").toStdString(), bad = dir.filePath("verweis.dsv7").toStdString();
  const std::string head =
      "FORMAT:Vereinsmeldeliste;7;\nERZEUGER:QUV-Test;1.0;test@example.org;\nVERANSTALTUNG:Pokal;Potsdam;25;AUTOMATISCH;\n"
      "ABSCHNITT:1;15.06.2024;09:00;N;\nWETTKAMPF:1;E;1;1;100;F;GL;W;;;\nVEREIN:SV Nord;100;3;GER;\n"
      "ANSPRECHPARTNER:Meier, Anna;Weg 1;12345;Potsdam;GER;;;anna@example.org;\n"
      "PNMELDUNG:Meier, Anna;0;1;W;2010;;;;;;\n";
  std::ofstream(good) << head << "STARTPN:1;1;00:01:10,00;\nDATEIENDE\n";
  std::ofstream(bad) << head << "STARTPN:1;9;00:01:10,00;\nDATEIENDE\n";
  const testdsv7::CheckResult ok = testdsv7::check({good});
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  const testdsv7::CheckResult r = testdsv7::check({bad});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("warning dangling-reference"), std::string::npos) << r.output;
}
