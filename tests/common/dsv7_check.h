// Runs the independent strict DSV7 reader (tests/tools/dsv7-check) over written files, so every
// DSV7 file the program writes is checked by a reader that shares no code with ours.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace testdsv7 {

struct CheckResult {
  int exitCode = -1;   // 0: no error or warning, 1: a file has one, 2: a file unreadable, -1: not run
  std::string output;  // every diagnostic with its line
};

// Parse and projection steps; a warning fails the file as an error does.
inline CheckResult check(const std::vector<std::string>& files) {
  QStringList args{QString::fromUtf8(QUV_DSV7_CHECK), QStringLiteral("--warnings")};
  for (const std::string& f : files) args << QString::fromStdString(f);
  QProcess node;
  node.setProcessChannelMode(QProcess::MergedChannels);
  node.start(QString::fromUtf8(QUV_NODE), args);
  CheckResult out;
  if (!node.waitForStarted(10000)) {
    out.output = "Node.js nicht startbar: " + std::string(QUV_NODE);
    return out;
  }
  node.waitForFinished(60000);
  out.output = node.readAll().toStdString();
  out.exitCode = node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
  return out;
}

// The file passes when the strict reader reports no error and no warning; the diagnostics show in the failure.
#define EXPECT_DSV7_STRICT_OK(path)                              \
  do {                                                           \
    const testdsv7::CheckResult r_ = testdsv7::check({(path)});  \
    EXPECT_EQ(r_.exitCode, 0) << r_.output;                      \
  } while (0)

}  // namespace testdsv7
