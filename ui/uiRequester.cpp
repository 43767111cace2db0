// File and folder requesters with the program's title prefix, start folder and "Letzter Pfad".
#include "ui/uiRequester.h"

#include <vector>

#include "app/prefs.h"
#include "rt/gui/gui.h"

namespace {

// An empty path stands for "no wish" and gives the folder from the preferences; any other path is
// passed on unchecked.
std::string startOr(const std::string& path) {
  return path.empty() ? prefsStr("Standard-Verzeichnis") : path;
}

// Remembers the folder of a chosen file, with its trailing separator.
void rememberFolder(const std::string& file) {
  // "D:/meets/a.lxf" stores "D:/meets/"; a name without a slash leaves the stored folder as it
  // was.
  std::size_t slash = file.find_last_of('/');
  if (slash != std::string::npos) prefsStr("Letzter Pfad", 1, file.substr(0, slash + 1));
}

bool hasExtension(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // The dot must lie behind the first character of the file name: "a.b/list" and "/.list" have no
  // extension, while "list." counts as having one.
  return dot != std::string::npos && dot > nameStart;
}

// Empty fields are kept, so the result always has at least one element and front() may be called
// on it.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(sep, from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// The extension of the chosen pattern pair ("*.lxf" gives ".lxf"); empty when the pattern names
// no single plain extension ("*.*", several patterns), so no wildcard ends up in a file name.
std::string patternExtension(const std::string& patterns, int chosen) {
  std::vector<std::string> fields = split(patterns, '|');
  // Labels and patterns alternate, so the pattern of pair 1 is field 2 * 1 + 1 = 3.
  std::size_t index = static_cast<std::size_t>(2 * chosen + 1);
  if (chosen < 0 || index >= fields.size() || fields[index].size() < 2) return {};
  // With several patterns in one field the first decides: "*.lxf;*.lef" gives ".lxf".
  std::string ext = split(fields[index], ';').front().substr(1);
  if (ext.size() < 2 || ext[0] != '.' || ext.find_first_of("*?") != std::string::npos) return {};
  return ext;
}

}  // namespace

std::string uiRequesterOpenFile(const std::string& title, const std::string& startPath,
                                const std::string& patterns, std::int64_t flags) {
  // The last argument is true for flags of exactly 1; this is no bit test, so 3 counts as off.
  std::string file = rt::guiOpenFileRequester(
      "QUV - " + title, startOr(startPath), patterns.empty() ? "Alle Dateien|*.*" : patterns, 0, flags == 1);
  if (file.empty()) return {};
  rememberFolder(file);
  return file;
}

std::string uiRequesterSaveFile(const std::string& title, const std::string& startPath,
                                const std::string& patterns, const std::string& defaultExtension) {
  std::string file = rt::guiSaveFileRequester("QUV - " + title, startOr(startPath), patterns, 0);
  if (file.empty()) return {};
  rememberFolder(file);
  // A typed extension is kept. A given default is appended as it stands and must bring its own
  // dot; otherwise the pattern chosen in the requester just closed decides, and may add nothing.
  if (!hasExtension(file))
    file +=
        defaultExtension.empty() ? patternExtension(patterns, rt::guiSelectedPattern()) : defaultExtension;
  return file;
}

void uiRequesterFileToGadget(std::int64_t gadget, const std::string& startPath, const std::string& patterns,
                             std::int64_t flags) {
  std::string before = rt::guiGetText(gadget);
  std::string file = uiRequesterOpenFile("Auswählen", startPath, patterns, flags);
  // After a cancel the field gets its earlier text back.
  rt::guiSetText(gadget, file.empty() ? before : file);
}

void uiRequesterPathToGadget(std::int64_t gadget, const std::string& startFolder) {
  std::string before = rt::guiGetText(gadget);
  std::string folder = rt::guiPathRequester("", startOr(startFolder));
  // The added slash lets a file name be appended directly. The test for empty keeps back() off an
  // empty string and a cancel from turning into "/".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  rt::guiSetText(gadget, folder.empty() ? before : folder);
}
