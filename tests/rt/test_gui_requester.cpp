// Requesters answered by the test hook: the request as asked and the answer as returned.
#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "rt/gui/gui_qt.h"
#include "rt/sys.h"
#include "rt/sys_crash.h"
#include "test_gui_util.h"

using namespace rt;
using namespace guitest;

namespace {

// Checks the requesters in two ways. With the fixture's hook installed no dialog opens: a
// requester hands its request to the hook, which records it in asked and returns the prepared
// reply, so a test sets reply, calls the requester and then looks at both the result and the
// recorded request. Without the hook the real dialogs open and block, and a timer started
// beforehand reads and closes them from inside their event loop. The crash report tests use both
// ways, with a report file written to the temporary folder.
class GuiRequester : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Must follow the base set-up, which clears the hook. The lambda captures this, so it may not
    // outlive the fixture; the base TearDown removes it.
    guiSetRequesterHook([this](const GuiRequest& r) {
      asked.push_back(r);
      // The reply is read at the time of the call, so a test can change it between two requesters.
      return reply;
    });
  }
  std::vector<GuiRequest> asked;
  GuiReply reply;
};

TEST_F(GuiRequester, MessageRequesterReturnsTheChosenButton) {
  reply.answer = kGuiAnswerNo;
  EXPECT_EQ(guiMessageRequester("QUV", "Soll der laufende Vorgang wirklich abgebrochen werden?", kGuiRequesterYesNo,
                                kGuiIconWarning),
            kGuiAnswerNo);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, GuiRequestKind::Message);
  EXPECT_EQ(asked[0].title, "QUV");
  EXPECT_EQ(asked[0].buttons, kGuiRequesterYesNo);
  EXPECT_EQ(asked[0].icon, kGuiIconWarning);
}

TEST_F(GuiRequester, OpenFileGivesTheFirstAndThenTheOthersOneByOne) {
  // One reply with three files: the first is the return value, the other two wait for
  // guiNextSelectedFile, which gives an empty text once they are used up.
  reply.files = {"/daten/a.dsv7", "/daten/b.dsv7", "/daten/c.dsv7"};
  reply.pattern = 1;
  EXPECT_EQ(guiOpenFileRequester("QUV - Datei", "/daten/", "DSV|*.dsv7|Alle Dateien|*.*", 0, true), "/daten/a.dsv7");
  EXPECT_EQ(guiSelectedPattern(), 1);
  EXPECT_EQ(guiNextSelectedFile(), "/daten/b.dsv7");
  EXPECT_EQ(guiNextSelectedFile(), "/daten/c.dsv7");
  EXPECT_EQ(guiNextSelectedFile(), "");
  // Fetching the further files asks nobody again; there is still one request.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, GuiRequestKind::OpenFile);
  EXPECT_EQ(asked[0].patterns, "DSV|*.dsv7|Alle Dateien|*.*");
  EXPECT_TRUE(asked[0].multiple);
  // a single choice never leaves files for later
  EXPECT_EQ(guiOpenFileRequester("x", "", "", 0, false), "/daten/a.dsv7");
  // The reply still holds three files here, yet with multiple choice off the second and third are
  // dropped instead of queued.
  EXPECT_EQ(guiNextSelectedFile(), "");
  // cancelled
  reply.files.clear();
  EXPECT_EQ(guiOpenFileRequester("x", "", "", 0, true), "");
  EXPECT_EQ(guiNextSelectedFile(), "");
}

TEST_F(GuiRequester, SaveFileAndPath) {
  reply.files = {"/export/liste"};
  reply.pattern = 1;
  // The chosen name comes back as answered: no extension is added, although pattern 1 stands for
  // *.lxf.
  EXPECT_EQ(guiSaveFileRequester("Speichern", "/export/liste.csv", "CSV|*.csv|LENEX|*.lxf", 0), "/export/liste");
  EXPECT_EQ(guiSelectedPattern(), 1);
  EXPECT_EQ(asked.back().kind, GuiRequestKind::SaveFile);
  EXPECT_EQ(asked.back().startPath, "/export/liste.csv");
  reply.files = {"/home/verein"};
  EXPECT_EQ(guiPathRequester("", "/home/"), "/home/verein/") << "a folder always ends with a separator";
  // The root already ends with a separator and must not become "//".
  reply.files = {"/"};
  EXPECT_EQ(guiPathRequester("", ""), "/");
  reply.files.clear();
  // Cancelling gives an empty text without the separator, so callers can tell it from a chosen
  // folder.
  EXPECT_EQ(guiPathRequester("", "/home/"), "");
}

TEST_F(GuiRequester, InputAndFontRequesters) {
  reply.text = "geheim";
  EXPECT_EQ(guiInputRequester("Anmeldung", "Passwort:", "", true), "geheim");
  EXPECT_TRUE(asked.back().password);
  // The reply still carries the text "geheim", so getting the preset back shows that ok decides
  // and not the text.
  reply.ok = false;
  EXPECT_EQ(guiInputRequester("Anmeldung", "Name:", "Vorgabe"), "Vorgabe") << "cancel keeps the preset";
  GuiFontChoice font{"Segoe UI", 9, 0};
  // A cancelled font choice returns false and leaves the caller's structure as it was; an accepted
  // one overwrites face, points and style.
  EXPECT_FALSE(guiFontRequester(font));
  EXPECT_EQ(font.face, "Segoe UI");
  reply.ok = true;
  reply.font = {"DejaVu Sans", 11, kGuiFontBold};
  EXPECT_TRUE(guiFontRequester(font));
  EXPECT_EQ(font.face, "DejaVu Sans");
  EXPECT_EQ(font.points, 11);
  EXPECT_EQ(font.style, kGuiFontBold);
  EXPECT_EQ(asked.back().kind, GuiRequestKind::Font);
}

}  // namespace

namespace {

// The texts a dialog shows: labels, buttons, group titles, check boxes and column titles.
QStringList dialogTexts(QWidget* dialog) {
  QStringList out;
  for (QLabel* l : dialog->findChildren<QLabel*>()) out << l->text();
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) out << b->text();
  for (QGroupBox* g : dialog->findChildren<QGroupBox*>()) out << g->title();
  for (QHeaderView* h : dialog->findChildren<QHeaderView*>())
    if (h->model())
      for (int i = 0; i < h->model()->columnCount(); ++i) out << h->model()->headerData(i, Qt::Horizontal).toString();
  // Drops the mnemonic markers, so that a button text such as "&Abbrechen" compares equal to
  // "Abbrechen".
  for (QString& t : out) t.remove(QLatin1Char('&'));
  return out;
}

// Runs a requester without the test hook; the dialog it opens is read and cancelled.
QStringList textsOfRealDialog(const std::function<void()>& open) {
  QStringList seen;
  // open() blocks in the dialog's own event loop, so nothing after it could reach the dialog. The
  // timer fires inside that loop and does the reading.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    // The dialog may not be up at this tick; the next one looks again.
    if (!dialog) return;
    // The folder's contents are read in the background; the columns are there at once.
    seen = dialogTexts(dialog);
    // Rejecting ends the dialog's loop and lets open() return as cancelled, which is why the
    // callers expect false or an empty path.
    if (auto* d = qobject_cast<QDialog*>(dialog)) d->reject();
    poll.stop();
  });
  poll.start();
  open();
  return seen;
}

// Adds nothing to the base fixture, which leaves the requester hook empty; that is what makes the
// real dialogs open in these tests.
class GuiGermanDialogs : public GuiTest {};

TEST_F(GuiGermanDialogs, FontAndFileDialogsSpeakGerman) {
  GuiFontChoice font{"DejaVu Sans", 10, 0};
  QStringList fontTexts = textsOfRealDialog([&] { EXPECT_FALSE(guiFontRequester(font)); });
  for (const char* german : {"Schriftart", "Schriftstil", "Größe", "Effekte", "Beispiel", "Abbrechen"})
    EXPECT_TRUE(fontTexts.contains(QString::fromUtf8(german))) << german << ": " << fontTexts.join('|').toStdString();
  // contains() compares whole entries, so "Font" is found only as a text of its own and not as
  // part of a longer one. Looking for the English words as well catches a dialog that is
  // translated in part.
  for (const char* english : {"Font", "Font style", "Size", "Effects", "Sample", "Cancel"})
    EXPECT_FALSE(fontTexts.contains(QString::fromUtf8(english))) << english;

  QStringList fileTexts = textsOfRealDialog([] { EXPECT_EQ(guiOpenFileRequester("Datei öffnen", "/tmp/", "Alle Dateien|*.*"), ""); });
  for (const char* german : {"Name", "Größe", "Typ", "Änderungsdatum", "Abbrechen"})
    EXPECT_TRUE(fileTexts.contains(QString::fromUtf8(german))) << german << ": " << fileTexts.join('|').toStdString();
  for (const char* english : {"Size", "Type", "Date Modified", "Cancel"})
    EXPECT_FALSE(fileTexts.contains(QString::fromUtf8(english))) << english;
}

// The file list gives sizes the German way too: a short file in "Bytes", not "bytes".
TEST_F(GuiGermanDialogs, FileSizesReadGerman) {
  const std::string dir = sysTempDir() + "quv-groessen/";
  std::filesystem::create_directories(dir);
  { std::ofstream(dir + "Meldungen SV Nord.dsv7") << std::string(40, 'x'); }
  { std::ofstream(dir + "gross.dsv7") << std::string(1536, 'x'); }
  // File name from column 0 to size text from column 1, filled by the timer while the dialog is
  // open.
  std::map<std::string, QString> sizes;
  QTimer poll;
  poll.setInterval(20);
  // Bounds the wait: 250 ticks of 20 ms are about 5 seconds. After that the dialog is rejected
  // with the map still empty, so the test fails instead of hanging.
  int ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Qt's own file dialog gives its detail view this object name. If no such view is found the
    // model stays null and the tick limit ends the wait.
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QAbstractItemModel* model = view ? view->model() : nullptr;
    // Rows are counted below the view's root index, which is the folder shown, not the top of the
    // file system. Both files must be listed before sizes are read.
    if (model && model->rowCount(view->rootIndex()) >= 2) {
      for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
        sizes[model->index(r, 0, view->rootIndex()).data().toString().toStdString()] =
            model->index(r, 1, view->rootIndex()).data().toString();
    } else if (++ticks < 250) {
      return;  // the folder is read in the background
    }
    dialog->reject();
    poll.stop();
  });
  poll.start();
  EXPECT_EQ(guiOpenFileRequester("Datei öffnen", dir, "DSV-Dateien|*.dsv7"), "");
  // A name that was not listed yields an empty text through operator[], so it fails the comparison
  // rather than crashing.
  EXPECT_EQ(sizes["Meldungen SV Nord.dsv7"], QStringLiteral("40 Bytes"));
  // 1536 / 1024 = 1.5, written with a decimal comma.
  EXPECT_EQ(sizes["gross.dsv7"], QStringLiteral("1,5 kB"));
  std::filesystem::remove_all(dir);
}

// A face this computer does not have becomes the desktop's font, in the size asked for and
// without a style nobody asked for.
TEST_F(GuiGermanDialogs, MissingFontFaceFallsBackToTheDesktopFont) {
  // Taken before any font is loaded, as the value the fallback is compared with.
  QString desktop = QApplication::font().family();
  // Loading a face that is not installed still counts as success; the replacement shows on the
  // gadget that uses the font.
  ASSERT_TRUE(guiFontLoad(3, "Segoe UI Nirgendwo", 11));
  long long w = openWindow(20);
  long long label = guiGadgetCreate(GuiKind::Text, -1, w, 10, 10, 200, 20, "Vereinsname");
  guiSetFont(label, 3);
  QFont used = guiGadgetWidget(label)->font();
  EXPECT_EQ(used.family(), desktop);
  EXPECT_EQ(used.pointSize(), 11);
  EXPECT_FALSE(used.bold());
  EXPECT_FALSE(used.italic());
  // A face that is there stays.
  ASSERT_TRUE(guiFontLoad(4, "DejaVu Serif", 10, kGuiFontBold));
  guiSetFont(label, 4);
  // Needs DejaVu Serif on the machine. It shows that the fallback applies to missing faces and
  // does not replace a face that exists.
  EXPECT_EQ(guiGadgetWidget(label)->font().family(), "DejaVu Serif");
  EXPECT_TRUE(guiGadgetWidget(label)->font().bold());
}

}  // namespace

namespace {

std::string writeCrashFile(const std::string& name, const std::string& text) {
  const std::string path = sysTempDir() + name;
  // Binary mode keeps the \r\n of the report as they are, since the tests compare the text
  // exactly. The temporary stream closes at the end of the statement, so the file is complete when
  // the path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The report's first word is the program name, from which the box title is expected to be built.
const std::string kReport =
    "QUV hat zur Laufzeit ein Problem festgestellt und muss beendet werden.\r\n\r\n"
    "Informationen über den Fehler:\r\n - Datei: wkprot_page.cpp\r\n - Zeile: 812\r\n"
    " - Typ: Invalid memory access\r\n\r\n"
    "Bitte notieren Sie sich diese Angaben und leiten Sie sie an die Entwickler weiter.";

// The report process: started with its argument and the crash file, it shows the file in the error
// box and removes it; other arguments are no report call.
TEST_F(GuiRequester, CrashReportProgramShowsTheFileAsErrorBoxOnce) {
  const std::string path = writeCrashFile("quv-crash-bericht.txt", kReport);
  // These are variables because argv entries are char* and not const; they must live as long as
  // the vectors that point into them.
  std::string program = "QUV", arg = kSysCrashReportArg, owner = "0";
  std::vector<char*> report = {program.data(), arg.data(), const_cast<char*>(path.c_str()), owner.data(), nullptr};
  // Result codes: 0 when the report was shown, 1 when its file cannot be read any more, -1 when
  // the arguments are no report call.
  EXPECT_EQ(guiCrashReportProgram(4, report.data()), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, GuiRequestKind::Message);
  EXPECT_EQ(asked[0].title, "QUV - Laufzeitfehler");
  EXPECT_EQ(asked[0].text, kReport);
  EXPECT_EQ(asked[0].icon, kGuiIconError);
  EXPECT_EQ(asked[0].buttons, kGuiRequesterOk);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Shown once: the file is gone, the program says so with its exit code.
  EXPECT_EQ(guiCrashReportProgram(3, report.data()), 1);
  // The second call passed 3 arguments and so left out the owner; it got as far as looking for the
  // file, but no second box was asked for.
  EXPECT_EQ(asked.size(), 1u);

  std::string update = "--update";
  std::vector<char*> plain = {program.data(), nullptr};
  // Has a path in third place like a report call, but a different second argument, so it must give
  // -1 and not the 1 of a missing file.
  std::vector<char*> other = {program.data(), update.data(), const_cast<char*>(path.c_str()), nullptr};
  // The marker without a path is no report call either.
  std::vector<char*> lone = {program.data(), arg.data(), nullptr};
  EXPECT_EQ(guiCrashReportProgram(1, plain.data()), -1);
  EXPECT_EQ(guiCrashReportProgram(3, other.data()), -1);
  EXPECT_EQ(guiCrashReportProgram(2, lone.data()), -1);
  EXPECT_EQ(asked.size(), 1u);

  // QUV shows a report of QuvShell: the title names the program that ended.
  const std::string shell = "QuvShell" + kReport.substr(3);
  // Replacing the first three letters turns the opening "QUV hat" into "QuvShell hat", while
  // program.data() stays "QUV"; the title must therefore come from the file and not from argv.
  const std::string shellPath = writeCrashFile("quv-crash-shell.txt", shell);
  std::vector<char*> shellReport = {program.data(), arg.data(), const_cast<char*>(shellPath.c_str()), nullptr};
  EXPECT_EQ(guiCrashReportProgram(3, shellReport.data()), 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].title, "QuvShell - Laufzeitfehler");
  EXPECT_EQ(asked[1].text, shell);
}

}  // namespace

// The real box: the error icon, the report's title and text, kept above the owner window given
// by its native id (under X11).
TEST_F(GuiGermanDialogs, CrashReportBoxIsAnErrorBoxAboveItsOwner) {
  openWindow(10);
  const unsigned long long owner = guiWindowNativeId(10);
  ASSERT_NE(owner, 0u);
  // A window number that is not open gives 0 instead of an id.
  EXPECT_EQ(guiWindowNativeId(77), 0u);
  const std::string path = writeCrashFile("quv-crash-echt.txt", kReport);
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WId transientOwner = 0;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // Has to be read while the box is open. Both the native window handle and the transient parent
    // can be null, in which case transientOwner stays 0.
    if (QWindow* parent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr)
      transientOwner = parent->winId();
    box->accept();
    poll.stop();
  });
  poll.start();
  EXPECT_TRUE(guiShowCrashReport(path, owner));
  EXPECT_EQ(title.toStdString(), "QUV - Laufzeitfehler");
  EXPECT_EQ(text.toStdString(), kReport);
  EXPECT_EQ(icon, QMessageBox::Critical);
  // Windows of other processes exist for X11 only; elsewhere the box stands on its own.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    EXPECT_EQ(transientOwner, static_cast<WId>(owner));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}
