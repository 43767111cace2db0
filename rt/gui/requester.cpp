// Requesters: message boxes with German buttons, file, folder, font and input dialogs; test hook.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QTreeView>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "rt/gui/gui_qt.h"
#include "rt/gui/internal.h"
#include "rt/fs.h"
#include "rt/sys_crash.h"

namespace rt {
using namespace guiimpl;

namespace {

// A static inside the function is built at first use, so a hook set during start-up finds it
// ready. While it is empty the requesters below open real dialogs; once set, it answers in their
// place, even without a toolkit.
GuiRequesterHook& hook() {
  static GuiRequesterHook h;
  return h;
}

// What remains of a multiple selection after its first file, in dialog order. fileResult refills
// it, guiNextSelectedFile takes from the front, and a save requester empties it.
std::deque<std::string>& moreFiles() {
  static std::deque<std::string> files;
  return files;
}

// Zero-based index of the pattern pair chosen last. A cancelled dialog leaves the earlier value
// standing.
int g_selectedPattern = 0;

// Dialogs open above the active window, or above window 0 when the program has no active one, for
// instance while another program has the focus.
QWidget* owner() {
  QWidget* w = QApplication::activeWindow();
  if (!w) w = guiWindowWidget(0);
  return w;
}

// "Name (*.csv)|*.csv|Alle Dateien|*.*" -> Qt name filters, one per pair.
QStringList nameFilters(const std::string& patterns) {
  QStringList parts = qs(patterns).split(QLatin1Char('|'));
  QStringList filters;
  // A label without its globs at the end is dropped: "A|*.a|B" gives one filter. Filter n comes
  // from pair n, which lets patternIndex and g_selectedPattern count pairs.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    int paren = name.lastIndexOf(QLatin1Char('('));
    // Qt reads the globs from the parentheses of a filter, so a pattern already in the label is
    // cut before the real one is appended: "Name (*.csv)" becomes "Name", then "Name (*.csv)"
    // again. A label that is nothing but parentheses is kept.
    if (paren > 0 && name.endsWith(QLatin1Char(')'))) name = name.left(paren).trimmed();
    QStringList globs = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& g : globs) {
      g = g.trimmed();
      // In Qt "*.*" matches just names that contain a dot; "*" shows files without an extension
      // too.
      if (g == QLatin1String("*.*")) g = QStringLiteral("*");
    }
    filters << name + QStringLiteral(" (") + globs.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  // An empty pattern string splits into one empty part, which makes no pair, so the dialog still
  // gets a filter.
  if (filters.isEmpty()) filters << QStringLiteral("Alle Dateien (*)");
  return filters;
}

// Folder and file name of a start path ("folder/" or "folder/file.txt").
void splitStart(const std::string& start, QString& dir, QString& file) {
  QString s = qs(start);
  // Both outputs stay empty, and the dialog then opens in its own default folder.
  if (s.isEmpty()) return;
  // A trailing slash marks a folder even if it does not exist; without one the path must be an
  // existing folder, otherwise its last part is taken as a file name.
  if (s.endsWith(QLatin1Char('/')) || QFileInfo(s).isDir()) {
    dir = s;
    return;
  }
  QFileInfo fi(s);
  // A bare name such as "a.txt" resolves against the current working directory.
  dir = fi.absolutePath();
  file = fi.fileName();
}

// The file list of the dialog shows the modification time ("14.12.2026 11:05") and the size ("40 Bytes",
// "1,5 kB") the German way, whatever language the desktop session has.
class GermanDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Replaces the display text of column 3 (time) and column 1 (size) of QFileSystemModel. Other
  // roles, other columns and an unexpected source model go through unchanged.
  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files && index.column() == 3) {
      const QDateTime when = files->lastModified(mapToSource(index));
      if (when.isValid()) return QLocale().toString(when, QStringLiteral("dd.MM.yyyy HH:mm"));
    }
    // Folders are left to the base class, since a byte count says nothing useful about them.
    if (role == Qt::DisplayRole && files && index.column() == 1 && !files->isDir(mapToSource(index))) {
      const qint64 size = files->size(mapToSource(index));
      if (size < 1024) return QLocale().toString(size) + (size == 1 ? QStringLiteral(" Byte") : QStringLiteral(" Bytes"));
      // The traditional format divides by 1024 but writes kB: 1536 bytes are 1.5 units. The
      // decimal sign comes from the application's default locale.
      return QLocale().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Runs the dialog until it is closed and returns the cleaned paths; an empty list means cancelled.
// Open and save share it and differ in accept mode, file mode and labels.
std::vector<std::string> runFileDialog(const std::string& title, const std::string& startPath,
                                       const std::string& patterns, int patternIndex, bool save, bool multiple) {
  QFileDialog dlg(owner(), qs(title));
  // Qt's own dialog: German throughout (the desktop's dialog follows the session's language).
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  // The dialog does not take ownership of a proxy model; as its child the proxy is deleted with
  // it.
  dlg.setProxyModel(new GermanDates(&dlg));
  QString dir, file;
  splitStart(startPath, dir, file);
  if (!dir.isEmpty()) dlg.setDirectory(dir);
  if (!file.isEmpty()) dlg.selectFile(file);
  QStringList filters = nameFilters(patterns);
  dlg.setNameFilters(filters);
  // An index outside the list leaves the dialog's own initial filter in place.
  if (patternIndex >= 0 && patternIndex < filters.size()) dlg.selectNameFilter(filters[patternIndex]);
  if (save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The dialog does not ask before an existing file is chosen, so a caller that wants the
    // question must put it itself.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Speichern"));
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // With a single selection AnyFile also accepts a typed name that does not exist yet, so the
    // caller must expect the path to be missing.
    dlg.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Öffnen"));
  }
  dlg.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
  dlg.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
  dlg.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  // Columns wide enough for their texts; the name takes what is left, in a dialog wide enough
  // for the long names club programs give their files.
  dlg.resize(std::max(dlg.width(), 820), std::max(dlg.height(), 480));
  // The detail list is found by the object name Qt gives it. If there is none, the columns keep
  // their default widths.
  if (auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for the whole header, which would otherwise set column 0 back to its
    // content width.
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  std::vector<std::string> out;
  if (dlg.exec() != QDialog::Accepted) return out;
  // The filter text is mapped back to its index; two identical filters both report the first one's
  // index, and a text not in the list counts as 0.
  g_selectedPattern = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
  if (g_selectedPattern < 0) g_selectedPattern = 0;
  for (const QString& f : dlg.selectedFiles()) out.push_back(ss(QDir::cleanPath(f)));
  return out;
}

// Clears the queue before looking at the files, so a cancelled dialog also drops the rest of an
// earlier selection. For a, b, c it returns a and queues b and c.
std::string fileResult(std::vector<std::string> files) {
  moreFiles().clear();
  if (files.empty()) return {};
  for (size_t i = 1; i < files.size(); ++i) moreFiles().push_back(files[i]);
  return files.front();
}

}  // namespace

void guiSetRequesterHook(GuiRequesterHook h) { hook() = std::move(h); }

namespace {

// The message box; a foreign owner (a window of another process, by its native id) keeps it above
// that window.
int messageBox(QWidget* parent, unsigned long long foreignOwner, const std::string& title,
               const std::string& text, int buttons, int icon) {
  // Declared before the box so that it is destroyed after it: the box must not outlive its
  // transient parent.
  std::unique_ptr<QWindow> foreign;
  // Only X11 knows windows of other processes (Wayland and the offscreen platform do not).
  if (foreignOwner && QGuiApplication::platformName() == QLatin1String("xcb"))
    foreign.reset(QWindow::fromWinId(static_cast<WId>(foreignOwner)));
  QMessageBox box(parent);
  if (foreign) {
    // Asking for the id creates the native window. Before that windowHandle() is null and the
    // foreign parent could not be set.
    box.winId();
    if (QWindow* handle = box.windowHandle()) handle->setTransientParent(foreign.get());
  }
  box.setWindowTitle(qs(title));
  // Texts may carry names and server replies: shown as they stand, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(qs(text));
  box.setIcon(icon == kGuiIconInfo ? QMessageBox::Information
              : icon == kGuiIconWarning ? QMessageBox::Warning
              : icon == kGuiIconError ? QMessageBox::Critical
              : icon == kGuiIconQuestion ? QMessageBox::Question
                                         : QMessageBox::NoIcon);
  // Pairs each button with the answer it stands for, because clickedButton() reports a pointer.
  // The box owns the buttons.
  std::vector<std::pair<QPushButton*, int>> answers;
  auto add = [&](const char* label, QMessageBox::ButtonRole role, int answer) {
    QPushButton* b = box.addButton(QString::fromUtf8(label), role);
    answers.emplace_back(b, answer);
    return b;
  };
  QPushButton* escape = nullptr;
  switch (buttons) {
    case kGuiRequesterYesNo:
      box.setDefaultButton(add("Ja", QMessageBox::YesRole, kGuiAnswerYes));
      escape = add("Nein", QMessageBox::NoRole, kGuiAnswerNo);
      break;
    case kGuiRequesterYesNoCancel:
      box.setDefaultButton(add("Ja", QMessageBox::YesRole, kGuiAnswerYes));
      add("Nein", QMessageBox::NoRole, kGuiAnswerNo);
      escape = add("Abbrechen", QMessageBox::RejectRole, kGuiAnswerCancel);
      break;
    case kGuiRequesterOkCancel:
      box.setDefaultButton(add("OK", QMessageBox::AcceptRole, kGuiAnswerOk));
      escape = add("Abbrechen", QMessageBox::RejectRole, kGuiAnswerCancel);
      break;
    // An unknown button set is treated as a plain OK box, whose single button serves both Enter
    // and Escape.
    default:
      escape = add("OK", QMessageBox::AcceptRole, kGuiAnswerOk);
      box.setDefaultButton(escape);
      break;
  }
  // Escape and the window's close button now count as this button: "Nein" for yes/no, "Abbrechen"
  // where there is one, else "OK".
  box.setEscapeButton(escape);
  box.exec();
  for (auto& [button, answer] : answers)
    if (box.clickedButton() == button) return answer;
  // No button was recorded as clicked, so the box counts as dismissed and gives the escape answer.
  for (auto& [button, answer] : answers)
    if (button == escape) return answer;
  return kGuiAnswerCancel;
}

// The message through the test hook when one is set, else the box above the program's own window
// or the foreign owner; without a toolkit the answer a box of these buttons gives when it is closed.
int message(unsigned long long foreignOwner, const std::string& title, const std::string& text, int buttons,
            int icon) {
  if (hook()) {
    GuiRequest r;
    r.kind = GuiRequestKind::Message;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    return hook()(r).answer;
  }
  if (!guiReady()) return buttons == kGuiRequesterOk ? kGuiAnswerOk : kGuiAnswerCancel;
  // A foreign owner excludes a parent of our own, since the box can stay above just one window.
  return messageBox(foreignOwner ? nullptr : owner(), foreignOwner, title, text, buttons, icon);
}

}  // namespace

int guiMessageRequester(const std::string& title, const std::string& text, int buttons, int icon) {
  return message(0, title, text, buttons, icon);
}

std::string guiOpenFileRequester(const std::string& title, const std::string& startPath, const std::string& patterns,
                                 int patternIndex, bool multiple) {
  if (hook()) {
    GuiRequest r;
    r.kind = GuiRequestKind::OpenFile;
    r.title = title;
    r.startPath = startPath;
    r.patterns = patterns;
    r.patternIndex = patternIndex;
    r.multiple = multiple;
    GuiReply reply = hook()(r);
    g_selectedPattern = reply.pattern;
    // A hook may reply with more files than a single selection allows; the surplus must not reach
    // guiNextSelectedFile.
    if (!multiple && reply.files.size() > 1) reply.files.resize(1);
    return fileResult(reply.files);
  }
  if (!guiReady()) return {};
  return fileResult(runFileDialog(title, startPath, patterns, patternIndex, false, multiple));
}

// Call after guiOpenFileRequester with multiple set, until it returns an empty string. Each call
// removes the path it returns.
std::string guiNextSelectedFile() {
  if (moreFiles().empty()) return {};
  std::string f = moreFiles().front();
  moreFiles().pop_front();
  return f;
}

std::string guiSaveFileRequester(const std::string& title, const std::string& startPath, const std::string& patterns,
                                 int patternIndex) {
  // Done before any early return, so files of an earlier open dialog cannot be taken for results
  // of this one.
  moreFiles().clear();
  if (hook()) {
    GuiRequest r;
    r.kind = GuiRequestKind::SaveFile;
    r.title = title;
    r.startPath = startPath;
    r.patterns = patterns;
    r.patternIndex = patternIndex;
    GuiReply reply = hook()(r);
    g_selectedPattern = reply.pattern;
    return reply.files.empty() ? std::string() : reply.files.front();
  }
  if (!guiReady()) return {};
  std::vector<std::string> files = runFileDialog(title, startPath, patterns, patternIndex, true, false);
  return files.empty() ? std::string() : files.front();
}

int guiSelectedPattern() { return g_selectedPattern; }

std::string guiPathRequester(const std::string& title, const std::string& startPath) {
  std::string path;
  if (hook()) {
    GuiRequest r;
    r.kind = GuiRequestKind::Path;
    r.title = title;
    r.startPath = startPath;
    GuiReply reply = hook()(r);
    if (!reply.files.empty()) path = reply.files.front();
  } else if (guiReady()) {
      path = ss(QFileDialog::getExistingDirectory(owner(), qs(title), qs(startPath)));
  }
  // An empty path stays empty and signals a cancel. Otherwise the result ends in one added slash
  // if it had none: "/home/a" becomes "/home/a/", while "/" stays. In this form splitStart
  // recognises it as a folder.
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

// The argument is both preset and result; it is changed only when the function returns true.
bool guiFontRequester(GuiFontChoice& font) {
  if (hook()) {
    GuiRequest r;
    r.kind = GuiRequestKind::Font;
    r.font = font;
    GuiReply reply = hook()(r);
    if (!reply.ok) return false;
    font = reply.font;
    return true;
  }
  if (!guiReady()) return false;
  // QFont needs a positive point size, so zero or less is replaced by 9.
  QFont preset(qs(font.face), font.points > 0 ? font.points : 9);
  preset.setBold(font.style & kGuiFontBold);
  preset.setItalic(font.style & kGuiFontItalic);
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, preset, owner(), QStringLiteral("Schriftart"));
  if (!ok) return false;
  font.face = ss(chosen.family());
  font.points = chosen.pointSize();
  // Rebuilt from bold and italic alone; other style bits the caller passed in are not carried
  // over.
  font.style = (chosen.bold() ? kGuiFontBold : 0) | (chosen.italic() ? kGuiFontItalic : 0);
  return true;
}

// Cancel returns the preset, so a caller cannot tell it from an OK without changes.
std::string guiInputRequester(const std::string& title, const std::string& message, const std::string& preset,
                              bool password) {
  if (hook()) {
    GuiRequest r;
    r.kind = GuiRequestKind::Input;
    r.title = title;
    r.text = message;
    // The request carries the preset text in startPath for this kind.
    r.startPath = preset;
    r.password = password;
    GuiReply reply = hook()(r);
    return reply.ok ? reply.text : preset;
  }
  if (!guiReady()) return preset;
  QInputDialog dlg(owner());
  dlg.setWindowTitle(qs(title));
  dlg.setLabelText(qs(message));
  dlg.setTextValue(qs(preset));
  dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
  dlg.setOkButtonText(QStringLiteral("OK"));
  dlg.setCancelButtonText(QStringLiteral("Abbrechen"));
  if (dlg.exec() != QDialog::Accepted) return preset;
  return ss(dlg.textValue());
}

// ---------------------------------------------------------------------------------------------
// Crash report

unsigned long long guiWindowNativeId(long long window) {
  QMainWindow* w = guiWindowWidget(window);
  // 0 stands for no window, which message() reads as no foreign owner. winId() creates the native
  // window if it does not exist yet.
  return w ? static_cast<unsigned long long>(w->winId()) : 0;
}

// Returns true once the report was shown and closed. The file is deleted after that, so a report
// that could not be shown, or whose box was still open when the process ended, is kept for another
// try.
bool guiShowCrashReport(const std::string& crashFile, unsigned long long nativeOwner) {
  std::string text;
  if (!fsReadFile(crashFile, text)) return false;
  if (!hook() && !guiReady()) return false;
  // The text names the program that ended: QUV shows a report of QuvShell too.
  message(nativeOwner, sysCrashTitleOf(text), text, kGuiRequesterOk, kGuiIconError);
  // Shown once: the next start does not find it again.
  fsDelete(crashFile);
  return true;
}

// Arguments are the marker, the crash file and optionally the owner's window id in decimal.
// Returns -1 when this is not such a call, so the normal start can go on, 0 when the report was
// shown and 1 on failure.
int guiCrashReportProgram(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], kSysCrashReportArg) != 0) return -1;
  if (!guiInit()) return 1;
  // Text that is no number parses to 0, and the box then opens without a foreign owner.
  unsigned long long owner = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
  return guiShowCrashReport(argv[2], owner) ? 0 : 1;
}

}  // namespace rt
