// The programs started where no screen can be reached: a German word on the error output and a
// failing exit code, not a crash and not a silent success.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>

TEST(ProgramStart, WithoutAScreenSaysSoAndFails) {
  for (const char* program : {"QUV", "QuvUpdate"}) {
    SCOPED_TRACE(program);
    QTemporaryDir data;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    env.insert("QUV_DATA_DIR", data.path());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString(QUV_BIN_DIR) + "/" + program, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    const std::string err = p.readAllStandardError().toStdString();
    EXPECT_NE(err.find(std::string(program) + " braucht eine grafische Oberfläche"), std::string::npos) << err;
    EXPECT_FALSE(QFile::exists(data.filePath("quv-crash.txt")));
  }
}
